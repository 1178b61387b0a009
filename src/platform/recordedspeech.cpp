/*
 * Plays a text's own recording when one can be decoded, and otherwise hands the text to the
 * wrapped voice.
 */
#include "platform/recordedspeech.h"

#include "platform/recordingdecoder.h"

RecordedSpeech::RecordedSpeech(Speech& voice, std::function<QString(const QString&)> recordingFor,
                               PcmOutput output)
    : m_voice(voice), m_recordingFor(std::move(recordingFor)), m_output(std::move(output)) {}

bool RecordedSpeech::playRecording(const QString& text, bool& played) {
    // Only the lookup uses the trimmed text; the voice gets it unchanged.
    const QString path = m_recordingFor ? m_recordingFor(text.trimmed()) : QString();
    if (path.isEmpty())
        return false;
    const PcmAudio audio = DecodeRecording(path);
    if (!audio.isValid())
        return false;
    // An absent output or a failed play still counts as handled: the caller returns false and the
    // voice is not tried.
    played = m_output.present() && m_output.play(audio);
    return true;
}

bool RecordedSpeech::SpeakText(const QString& text) {
    bool played = false;
    if (playRecording(text, played))
        return played;
    return m_voice.SpeakText(text);
}

bool RecordedSpeech::SpeakTextAtPace(const QString& text, double pace) {
    bool played = false;
    if (playRecording(text, played))
        return played;
    return m_voice.SpeakTextAtPace(text, pace);
}
