/*
 * Plays wave files and beeps on whatever output findOutput_ reports at the time of the call. A
 * name is resolved to a path, the path is parsed into samples, and the player gets the result,
 * either waiting for it or leaving it to sound. Beeps are only counted when asked for: a zero
 * timer turns the count into one train, and the end of that train starts the next if more were
 * counted meanwhile.
 */
#include "platform/qtsound.h"

#include "platform/wavfile.h"

#include <QAudioSink>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <utility>

// The sounds are compiled into this static library, whose resources are linked only when
// something asks for them by name.
static void InitSoundResources() {
    // The static runs the initialiser once however often this is called. Q_INIT_RESOURCE must be
    // expanded outside any namespace, so this function stays out of the anonymous one below.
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

// Only the last part of name counts here, so "sub/ding.wav" looks for ":/sounds/ding.wav".
QString bundledPath(const QString& name) {
    const QString path = BundledFolder + QFileInfo(name).fileName();
    return !name.isEmpty() && QFileInfo(path).isFile() ? path : DefaultSound;
}

// Bounds one train to about 2.5 s: 20 tones of 60 ms and 19 gaps of 70 ms.
constexpr int kMostQueuedBeeps = 20;

} // namespace

// `count` times 60 ms of a 1 kHz sine, faded in and out so that it does not click, each
// followed by 70 ms of silence so that the beeps are heard one by one.
PcmAudio QtSound::BeepTrain(int count) {
    QAudioFormat format;
    format.setSampleFormat(QAudioFormat::Int16);
    format.setChannelCount(1);
    format.setSampleRate(22050);
    // framesForDuration takes microseconds: 60000 gives 1323 frames at 22050 Hz.
    const int samples = format.framesForDuration(60000);
    const int gap = count > 1 ? format.framesForDuration(70000) : 0;
    const int fade = format.framesForDuration(5000);
    QByteArray tone(samples * 2, Qt::Uninitialized);
    auto* out = reinterpret_cast<qint16*>(tone.data());
    for (int i = 0; i < samples; ++i) {
        // Rises from 0 to 1 over the first 110 samples and falls back to 0 at the last one; sample
        // 55 is at half height.
        const double envelope = std::min({1.0, double(i) / fade, double(samples - 1 - i) / fade});
        const double wave = std::sin(2 * M_PI * 1000.0 * i / format.sampleRate());
        out[i] = qint16(qRound(wave * envelope * 0.35 * 32767));
    }
    const QByteArray silence(gap * 2, '\0');
    QByteArray data;
    data.reserve((tone.size() + silence.size()) * count);
    for (int i = 0; i < count; ++i)
        data += tone + (i + 1 < count ? silence : QByteArray());
    return {format, data};
}

QtSound::QtSound(AudioOutputFinder findOutput) : findOutput_(std::move(findOutput)) {
    InitSoundResources();
}

QString QtSound::SoundPath(const QString& name) {
    // Static, so it can run before any QtSound has been constructed.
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
    // Reached when the file found cannot be parsed; if the bundled one fails too, the result is
    // empty audio.
    return readWav(bundledPath(name)).value_or(PcmAudio{});
}

void QtSound::PlaySoundFile(const QString& name) {
    const QAudioDevice output = findOutput_();
    if (output.isNull())
        return;
    PlayPcmAndWait(output, LoadSound(name));
}

void QtSound::StartSoundFile(const QString& name) {
    const QAudioDevice output = findOutput_();
    if (output.isNull())
        return;
    // The QPointer is null once the earlier sink has been deleted, so a finished sound is not
    // stopped again.
    if (started_)
        started_->stop(); // stops and deletes itself
    started_ = PlayPcmInBackground(output, LoadSound(name));
}

void QtSound::SystemBeep() {
    const QAudioDevice output = findOutput_();
    if (output.isNull())
        return;
    // Counted even while a train sounds; the handler set in playQueuedBeeps picks these up.
    queuedBeeps_ = std::min(queuedBeeps_ + 1, kMostQueuedBeeps);
    // The beeps of one handler are gathered and played once it has returned.
    if (!beepScheduled_ && !beep_) {
        beepScheduled_ = true;
        QTimer::singleShot(0, &context_, [this] {
            beepScheduled_ = false;
            playQueuedBeeps();
        });
    }
}

void QtSound::playQueuedBeeps() {
    if (queuedBeeps_ == 0 || beep_)
        return;
    const QAudioDevice output = findOutput_();
    const int count = queuedBeeps_;
    // Cleared before the output is checked, so beeps are dropped, not saved up, when the device
    // has gone.
    queuedBeeps_ = 0;
    if (output.isNull())
        return;
    beep_ = PlayPcmInBackground(output, BeepTrain(count));
    // Qt clears QPointers before it emits destroyed, so beep_ is already null here and the guard
    // at the top lets the next train start.
    if (beep_)
        QObject::connect(beep_, &QObject::destroyed, &context_, [this] { playQueuedBeeps(); });
}
