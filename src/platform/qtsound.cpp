#include "platform/qtsound.h"

#include "platform/wavfile.h"

#include <QAudioSink>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <utility>

// The sounds are compiled into this static library, whose resources are linked only when
// something asks for them by name.
static void InitSoundResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(sounds);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

const QString BundledFolder = QStringLiteral(":/sounds/");
const QString DefaultSound = QStringLiteral(":/sounds/alert.wav");

std::optional<PcmAudio> readWav(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ParseWav(file.readAll());
}

QString bundledPath(const QString& name) {
    const QString path = BundledFolder + QFileInfo(name).fileName();
    return !name.isEmpty() && QFileInfo(path).isFile() ? path : DefaultSound;
}

// 60 ms of a 1 kHz sine, faded in and out so that it does not click.
PcmAudio beepTone() {
    QAudioFormat format;
    format.setSampleFormat(QAudioFormat::Int16);
    format.setChannelCount(1);
    format.setSampleRate(22050);
    const int samples = format.framesForDuration(60000);
    const int fade = format.framesForDuration(5000);
    QByteArray data(samples * 2, Qt::Uninitialized);
    auto* out = reinterpret_cast<qint16*>(data.data());
    for (int i = 0; i < samples; ++i) {
        const double envelope = std::min({1.0, double(i) / fade, double(samples - 1 - i) / fade});
        const double wave = std::sin(2 * M_PI * 1000.0 * i / format.sampleRate());
        out[i] = qint16(qRound(wave * envelope * 0.35 * 32767));
    }
    return {format, data};
}

} // namespace

QtSound::QtSound(AudioOutputFinder findOutput) : findOutput_(std::move(findOutput)) {
    InitSoundResources();
}

QString QtSound::SoundPath(const QString& name) {
    InitSoundResources();
    if (!name.isEmpty()) {
        const QFileInfo local(QDir::current(), name);
        if (local.isFile())
            return local.absoluteFilePath();
    }
    return bundledPath(name);
}

PcmAudio QtSound::LoadSound(const QString& name) {
    const QString path = SoundPath(name);
    if (std::optional<PcmAudio> audio = readWav(path))
        return *audio;
    return readWav(bundledPath(name)).value_or(PcmAudio{});
}

void QtSound::PlaySoundFile(const QString& name) {
    const QAudioDevice output = findOutput_();
    if (output.isNull())
        return;
    PlayPcmAndWait(output, LoadSound(name));
}

void QtSound::SystemBeep() {
    if (beep_)
        return;
    const QAudioDevice output = findOutput_();
    if (output.isNull())
        return;
    static const PcmAudio tone = beepTone();
    beep_ = PlayPcmInBackground(output, tone);
}
