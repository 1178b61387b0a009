#pragma once

#include "platform/pcmplayback.h"
#include "platform/speech.h"

#include <QString>
#include <QVector>

// The English voice of libespeak-ng (British English, its default rate and volume), played
// through Qt Multimedia. The voice is loaded on first use and kept for the whole run; the
// library is not thread-safe, so only the user-interface thread may use this class.
class EspeakSpeech : public Speech {
public:
    // voiceData: the folder of espeak-ng's voice data (or the folder holding it); empty for the
    // one espeak-ng finds by itself. The library holds one voice for the whole process, so
    // only the first EspeakSpeech that speaks decides where it is loaded from.
    explicit EspeakSpeech(AudioOutputFinder findOutput = DefaultAudioOutput,
                          QString voiceData = {});

    // Speaks text and returns once it has been heard. False, at once, when there is no voice or
    // no audio output, or when the output refuses to play.
    bool SpeakText(const QString& text) override;

    // The voice's rendering of text as 16-bit mono samples, their rate put in *sampleRate. Empty,
    // with a rate of 0, when the voice cannot be loaded. Needs no audio output.
    QVector<qint16> Synthesise(const QString& text, int* sampleRate);

private:
    AudioOutputFinder findOutput_;
    QString voiceData_;
};
