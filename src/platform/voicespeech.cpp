#include "platform/voicespeech.h"

#include "platform/flitevoices.h"
#include "platform/loudness.h"
#include "platform/resample.h"
#include "platform/voicecatalogue.h"

#include <algorithm>
#include <utility>

namespace {

// The slowest a word is ever said, whatever the speed and the replay ask: slower than this a
// voice drawls each sound until the word no longer sounds like itself.
constexpr double SlowestPace = 0.3;

} // namespace

PcmOutput DefaultPcmOutput() {
    return {[] { return !DefaultAudioOutput().isNull(); },
            [](const PcmAudio& audio) {
                const QAudioDevice device = DefaultAudioOutput();
                // Every voice comes at one rate; an output that cannot take it gets its own.
                if (!device.isNull() && !device.isFormatSupported(audio.format))
                    return PlayPcmAndWait(
                        device, ResampleMono16(audio, device.preferredFormat().sampleRate()));
                return PlayPcmAndWait(device, audio);
            }};
}

VoiceSpeech::VoiceSpeech(PcmOutput output, QString espeakData)
    : output_(std::move(output)),
      espeak_(std::move(espeakData)), choice_{VoiceInfo::defaultVoice().name, 100} {}

bool VoiceSpeech::loads(const QString& voice) {
    const VoiceInfo* info = VoiceInfo::find(voice);
    if (!info)
        return false;
    return info->engine == VoiceInfo::Engine::Flite ? FliteVoices::Load(info->engineName)
                                                    : espeak_.Load(info->engineName);
}

bool VoiceSpeech::Choose(const VoiceChoice& choice) {
    choice_.speedPercent = std::clamp(choice.speedPercent, MinSpeedPercent, MaxSpeedPercent);
    const VoiceInfo* info = VoiceInfo::find(choice.voice);
    if (info && loads(info->name)) {
        choice_.voice = info->name;
        return true;
    }
    choice_.voice = VoiceInfo::defaultVoice().name;
    return false;
}

PcmAudio VoiceSpeech::Synthesise(const QString& text, double pace) {
    const VoiceInfo* info = VoiceInfo::find(choice_.voice);
    if (!info)
        return {};
    const double speed = std::max(SlowestPace, choice_.speedPercent / 100.0 * pace);
    PcmAudio audio =
        info->engine == VoiceInfo::Engine::Flite
            ? FliteVoices::Synthesise(info->engineName, text, 1.0 / speed)
            : espeak_.Synthesise(text, info->engineName,
                                 int(EspeakSpeech::NormalWordsPerMinute * speed + 0.5));
    // Every voice as loud as the others, in the player and in the files alike.
    return NormaliseLoudness(ResampleMono16(audio, SampleRate));
}

bool VoiceSpeech::SpeakText(const QString& text) {
    return SpeakTextAtPace(text, 1.0);
}

bool VoiceSpeech::SpeakTextAtPace(const QString& text, double pace) {
    if (!loads(choice_.voice) || !output_.present())
        return false;
    const PcmAudio audio = Synthesise(text, pace);
    if (!audio.isValid())
        return true; // nothing to say, and nothing went wrong
    return output_.play(audio);
}
