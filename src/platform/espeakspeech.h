#pragma once

#include "platform/pcmplayback.h"

#include <QString>

// The English voices of libespeak-ng. The engine is loaded on first use and kept for the whole
// run; the library is not thread-safe, so only the user-interface thread may use this class.
class EspeakSpeech {
public:
    // espeak-ng's own pace, in words per minute.
    static constexpr int NormalWordsPerMinute = 175;

    // voiceData: the folder of espeak-ng's voice data (or the folder holding it); empty for the
    // one espeak-ng finds by itself. The library holds one engine for the whole process, so
    // only the first EspeakSpeech that loads decides where it is loaded from.
    explicit EspeakSpeech(QString voiceData = {});

    // Whether the engine and the voice ("en", "en-us") can be loaded. Tried once per voice.
    bool Load(const QString& voice);

    // The voice's rendering of text as 16-bit mono samples at the engine's own rate. Empty when
    // the voice cannot be loaded or the text says nothing. Needs no audio output.
    PcmAudio Synthesise(const QString& text, const QString& voice = QStringLiteral("en"),
                        int wordsPerMinute = NormalWordsPerMinute);

private:
    QString voiceData_;
};
