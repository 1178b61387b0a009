#pragma once

#include "platform/speech.h"
#include "platform/voicespeech.h"

#include <functional>

// The voice, except for a word that has a recording of its own: that word is heard as recorded, in
// the listening test, the lists and the slow replay alike (the replay at the recording's own pace).
// A recording that cannot be decoded gives way to the voice.
class RecordedSpeech : public Speech {
public:
    // recordingFor: the file of a text's recording, asked each time; empty for none.
    RecordedSpeech(Speech& voice, std::function<QString(const QString&)> recordingFor,
                   PcmOutput output = DefaultPcmOutput());

    bool SpeakText(const QString& text) override;
    bool SpeakTextAtPace(const QString& text, double pace) override;
    VoiceChoice Choice() const override { return m_voice.Choice(); }
    bool Choose(const VoiceChoice& choice) override { return m_voice.Choose(choice); }

private:
    // True when the text has a recording, with `played` whether it was heard.
    bool playRecording(const QString& text, bool& played);

    Speech& m_voice;
    std::function<QString(const QString&)> m_recordingFor;
    PcmOutput m_output;
};
