#include "platform/espeakspeech.h"

#include <espeak-ng/espeak_ng.h>

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstring>
#include <utility>

namespace {

enum class VoiceState { NotLoaded, Ready, Unavailable };

// libespeak-ng keeps one engine per process, so its state here is per process too.
VoiceState voiceState = VoiceState::NotLoaded;
int voiceRate = 0;
QVector<qint16>* collecting = nullptr;

// In synchronous mode espeak-ng hands the samples to this callback, in pieces, before
// espeak_ng_Synthesize returns; a null piece marks the end.
int collectSamples(short* samples, int count, espeak_EVENT*) {
    if (samples && count > 0 && collecting) {
        const qsizetype start = collecting->size();
        collecting->resize(start + count);
        std::memcpy(collecting->data() + start, samples, size_t(count) * sizeof(qint16));
    }
    return 0; // go on
}

// Tried once: missing voice data will not appear during the run, and each try costs time.
bool loadVoice(const QString& voiceData) {
    if (voiceState != VoiceState::NotLoaded)
        return voiceState == VoiceState::Ready;
    voiceState = VoiceState::Unavailable;

    const QByteArray path = QFile::encodeName(voiceData);
    espeak_ng_InitializePath(path.isEmpty() ? nullptr : path.constData());
    // The old espeak_Initialize ends the process when the data is missing; this one reports it.
    // (It also sets the C library's LC_CTYPE to a UTF-8 locale, which Qt does not rely on.)
    espeak_ng_ERROR_CONTEXT context = nullptr;
    espeak_ng_STATUS status = espeak_ng_Initialize(&context);
    espeak_ng_ClearErrorContext(&context);
    if (status == ENS_OK)
        status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
    if (status == ENS_OK)
        status = espeak_ng_SetVoiceByName("en");
    if (status != ENS_OK)
        return false;

    espeak_SetSynthCallback(collectSamples);
    voiceRate = espeak_ng_GetSampleRate();
    voiceState = VoiceState::Ready;
    return true;
}

} // namespace

EspeakSpeech::EspeakSpeech(AudioOutputFinder findOutput, QString voiceData)
    : findOutput_(std::move(findOutput)), voiceData_(std::move(voiceData)) {}

QVector<qint16> EspeakSpeech::Synthesise(const QString& text, int* sampleRate) {
    Q_ASSERT(!QCoreApplication::instance() ||
             QThread::currentThread() == QCoreApplication::instance()->thread());
    QVector<qint16> samples;
    *sampleRate = 0;
    if (!loadVoice(voiceData_))
        return samples;
    *sampleRate = voiceRate;
    if (text.trimmed().isEmpty())
        return samples;

    // The text is spoken as it stands, with neither SSML tags nor phoneme codes in [[ ]]: it is
    // the user's vocabulary, not instructions to the voice.
    const QByteArray utf8 = text.toUtf8();
    collecting = &samples;
    espeak_ng_Synthesize(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                         espeakCHARS_UTF8, nullptr, nullptr);
    collecting = nullptr;
    return samples;
}

bool EspeakSpeech::SpeakText(const QString& text) {
    if (!loadVoice(voiceData_))
        return false;
    const QAudioDevice output = findOutput_();
    if (output.isNull())
        return false;
    int rate = 0;
    const QVector<qint16> samples = Synthesise(text, &rate);
    if (samples.isEmpty())
        return true; // nothing to say, and nothing went wrong

    PcmAudio audio;
    audio.format.setSampleFormat(QAudioFormat::Int16);
    audio.format.setChannelCount(1);
    audio.format.setSampleRate(rate);
    audio.data = QByteArray(reinterpret_cast<const char*>(samples.constData()),
                            samples.size() * qsizetype(sizeof(qint16)));
    return PlayPcmAndWait(output, audio);
}
