#include "platform/espeakspeech.h"

#include <espeak-ng/espeak_ng.h>

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QThread>

#include <algorithm>
#include <utility>

namespace {

enum class EngineState { NotLoaded, Ready, Unavailable };

// libespeak-ng keeps one engine per process, so its state here is per process too.
EngineState engineState = EngineState::NotLoaded;
int engineRate = 0;
QString currentVoice;
QHash<QString, bool> voiceLoads; // voice -> could be set, for the voices tried
QByteArray* collecting = nullptr;

// In synchronous mode espeak-ng hands the samples to this callback, in pieces, before
// espeak_ng_Synthesize returns; a null piece marks the end.
int collectSamples(short* samples, int count, espeak_EVENT*) {
    if (samples && count > 0 && collecting)
        collecting->append(reinterpret_cast<const char*>(samples),
                           qsizetype(count) * qsizetype(sizeof(qint16)));
    return 0; // go on
}

// Tried once: missing voice data will not appear during the run, and each try costs time.
bool loadEngine(const QString& voiceData) {
    if (engineState != EngineState::NotLoaded)
        return engineState == EngineState::Ready;
    engineState = EngineState::Unavailable;

    const QByteArray path = QFile::encodeName(voiceData);
    espeak_ng_InitializePath(path.isEmpty() ? nullptr : path.constData());
    // The old espeak_Initialize ends the process when the data is missing; this one reports it.
    // (It also sets the C library's LC_CTYPE to a UTF-8 locale, which Qt does not rely on.)
    espeak_ng_ERROR_CONTEXT context = nullptr;
    espeak_ng_STATUS status = espeak_ng_Initialize(&context);
    espeak_ng_ClearErrorContext(&context);
    if (status == ENS_OK)
        status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
    if (status != ENS_OK)
        return false;

    espeak_SetSynthCallback(collectSamples);
    engineRate = espeak_ng_GetSampleRate();
    engineState = EngineState::Ready;
    return true;
}

bool setVoice(const QString& voice) {
    if (voice == currentVoice)
        return true;
    if (const auto tried = voiceLoads.constFind(voice); tried != voiceLoads.cend() && !*tried)
        return false;
    const bool ok = espeak_ng_SetVoiceByName(voice.toUtf8().constData()) == ENS_OK;
    voiceLoads.insert(voice, ok);
    if (ok)
        currentVoice = voice;
    return ok;
}

} // namespace

EspeakSpeech::EspeakSpeech(QString voiceData) : voiceData_(std::move(voiceData)) {}

bool EspeakSpeech::Load(const QString& voice) {
    Q_ASSERT(!QCoreApplication::instance() ||
             QThread::currentThread() == QCoreApplication::instance()->thread());
    return loadEngine(voiceData_) && setVoice(voice);
}

PcmAudio EspeakSpeech::Synthesise(const QString& text, const QString& voice, int wordsPerMinute) {
    PcmAudio audio;
    if (!Load(voice) || text.trimmed().isEmpty())
        return audio;
    // The engine's own limits; outside them it would refuse the pace and keep the last one.
    espeak_SetParameter(espeakRATE, std::clamp(wordsPerMinute, 80, 450), 0);

    // The text is spoken as it stands, with neither SSML tags nor phoneme codes in [[ ]]: it is
    // the user's vocabulary, not instructions to the voice.
    const QByteArray utf8 = text.toUtf8();
    collecting = &audio.data;
    espeak_ng_Synthesize(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                         espeakCHARS_UTF8, nullptr, nullptr);
    collecting = nullptr;
    if (audio.data.isEmpty())
        return audio;
    audio.format.setSampleFormat(QAudioFormat::Int16);
    audio.format.setChannelCount(1);
    audio.format.setSampleRate(engineRate);
    return audio;
}
