/*
 * Turns text into 16-bit mono samples with the voices linked in from flite. Load and Synthesise
 * both go through voiceNamed, which registers a voice on first request and keeps the pointer in a
 * static table without a lock, hence the thread check at the start of each.
 */
#include "platform/flitevoices.h"

#include <flite/flite.h>

#include <QCoreApplication>
#include <QHash>
#include <QThread>

#include <cstring>
#include <memory>

extern "C" {
// Declared here by hand; C linkage lets the names match the library's symbols.
cst_voice* register_cmu_us_kal16(const char* voxdir);
cst_voice* register_cmu_us_rms(const char* voxdir);
cst_voice* register_cmu_us_awb(const char* voxdir);
cst_voice* register_cmu_us_slt(const char* voxdir);
}

namespace {

using Register = cst_voice* (*)(const char*);

Register registerFor(const QString& voice) {
    if (voice == QLatin1String("kal16"))
        return register_cmu_us_kal16;
    if (voice == QLatin1String("rms"))
        return register_cmu_us_rms;
    if (voice == QLatin1String("awb"))
        return register_cmu_us_awb;
    if (voice == QLatin1String("slt"))
        return register_cmu_us_slt;
    return nullptr;
}

void assertOneThread() {
    // Passes when no application object exists, and checks nothing in builds where Q_ASSERT is
    // disabled.
    Q_ASSERT(!QCoreApplication::instance() ||
             QThread::currentThread() == QCoreApplication::instance()->thread());
}

// The library keeps its voices per process, so they are kept per process here too; a voice
// that failed is not tried again.
cst_voice* voiceNamed(const QString& name) {
    static bool initialised = false;
    static QHash<QString, cst_voice*> loaded;
    // A stored null is a hit as well: it records a failed registration. Unknown names return
    // before the insert and are never stored.
    if (const auto found = loaded.constFind(name); found != loaded.cend())
        return *found;
    const Register make = registerFor(name);
    if (!make)
        return nullptr;
    if (!initialised) {
        // Must run once before the first voice is registered.
        flite_init();
        initialised = true;
    }
    cst_voice* voice = make(nullptr);
    loaded.insert(name, voice);
    return voice;
}

struct WaveDeleter {
    void operator()(cst_wave* w) const { delete_wave(w); }
};

} // namespace

bool FliteVoices::Load(const QString& voice) {
    assertOneThread();
    return voiceNamed(voice) != nullptr;
}

PcmAudio FliteVoices::Synthesise(const QString& voice, const QString& text, double stretch) {
    assertOneThread();
    PcmAudio audio;
    cst_voice* v = voiceNamed(voice);
    if (!v || text.trimmed().isEmpty())
        return audio;
    // The features are the voice's own and last, so each call sets the pace it wants.
    feat_set_float(v->features, "duration_stretch", float(stretch));
    const QByteArray utf8 = text.toUtf8();
    // The wave belongs to the caller; the deleter frees it on every return below.
    const std::unique_ptr<cst_wave, WaveDeleter> wave(flite_text_to_wave(utf8.constData(), v));
    if (!wave || wave->num_samples <= 0 || wave->num_channels != 1)
        return audio;
    audio.format.setSampleFormat(QAudioFormat::Int16);
    audio.format.setChannelCount(1);
    audio.format.setSampleRate(wave->sample_rate);
    // This constructor copies the bytes, so the result outlives the wave. The size is in bytes:
    // 16000 samples make 32000.
    audio.data = QByteArray(reinterpret_cast<const char*>(wave->samples),
                            qsizetype(wave->num_samples) * qsizetype(sizeof(qint16)));
    return audio;
}
