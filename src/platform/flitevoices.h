#pragma once

#include "platform/pcmplayback.h"

#include <QString>

// The voices of libflite, built into the program. Each voice is loaded on first use and kept
// for the whole run; the library is not thread-safe, so only the thread that runs the
// application (the user-interface thread) may use this class.
class FliteVoices {
public:
    // Whether the voice ("kal16", "rms", "awb", "slt") is one of them and could be loaded.
    static bool Load(const QString& voice);

    // The voice's rendering of text as 16-bit mono samples at its own rate (16 kHz for those
    // above); `stretch` lengthens every sound (2 is half as fast). Empty when the voice cannot
    // be loaded or the text says nothing.
    static PcmAudio Synthesise(const QString& voice, const QString& text, double stretch = 1.0);
};
