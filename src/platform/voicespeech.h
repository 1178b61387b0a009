#pragma once

#include "platform/espeakspeech.h"
#include "platform/pcmplayback.h"
#include "platform/speech.h"

#include <functional>

// Where spoken samples go. `present` is asked before anything is synthesised, so that a machine
// without sound fails at once; `play` returns once the samples have been heard.
struct PcmOutput {
    std::function<bool()> present;
    std::function<bool(const PcmAudio&)> play;
};
// The system's default output, through the program's player.
PcmOutput DefaultPcmOutput();

// The program's voice: one of the voices of the catalogue at the chosen speed, synthesised in
// this process and played through the program's own player. Flite and espeak-ng are both
// single-threaded, so only the user-interface thread may use it.
class VoiceSpeech : public Speech {
public:
    // The rate every voice is brought to: the output's and the audio files'.
    static constexpr int SampleRate = 16000;

    // espeakData: where espeak-ng's voice data lies, empty for its own search.
    explicit VoiceSpeech(PcmOutput output = DefaultPcmOutput(), QString espeakData = {});

    bool SpeakText(const QString& text) override;
    bool SpeakTextAtPace(const QString& text, double pace) override;
    VoiceChoice Choice() const override { return choice_; }
    bool Choose(const VoiceChoice& choice) override;

    // The chosen voice's rendering of text, 16-bit mono at SampleRate, at `pace` times the
    // chosen speed, at the loudness every voice shares (kSpeechLevel). Empty when the text says
    // nothing. Needs no audio output.
    PcmAudio Synthesise(const QString& text, double pace = 1.0);

private:
    bool loads(const QString& voice);

    PcmOutput output_;
    EspeakSpeech espeak_;
    VoiceChoice choice_;
};
