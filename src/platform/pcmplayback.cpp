#include "platform/pcmplayback.h"

#include <QAudioSink>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMediaDevices>
#include <QTimer>

#include <algorithm>

namespace {

// The most an output that stalls may keep a caller waiting past the sound's own length.
constexpr qint64 GraceMs = 500;
// The output is asked for a short buffer: once it has taken the last samples, only about this
// much is still to be heard. Stopping a sink drops what it still holds, so the wait covers it.
constexpr qint64 BufferMs = 100;
// What the sound server and the hardware add after the buffer.
constexpr qint64 DeviceLatencyMs = 40;

bool waiting = false;

QAudioSink* startSink(const QAudioDevice& device, const PcmAudio& audio) {
    if (device.isNull() || !audio.isValid())
        return nullptr;
    auto* sink = new QAudioSink(device, audio.format);
    sink->setBufferSize(audio.format.bytesForDuration(BufferMs * 1000));
    auto* source = new QBuffer(sink);
    source->setData(audio.data);
    source->open(QIODevice::ReadOnly);
    sink->start(source);
    if (sink->error() != QAudio::NoError || sink->state() == QAudio::StoppedState) {
        // Deleted later rather than now: a sink's destructor may process pending events, and
        // the caller is in the middle of an event handler.
        sink->deleteLater();
        return nullptr;
    }
    return sink;
}

qint64 lengthMs(const PcmAudio& audio) {
    return audio.durationUs() / 1000;
}

// From the moment the sink has taken the last samples: how long until they have been heard.
qint64 tailMs(const QAudioSink* sink) {
    const qint64 buffered = sink->format().durationForBytes(sink->bufferSize()) / 1000;
    return std::clamp<qint64>(buffered, 0, GraceMs) + DeviceLatencyMs;
}

// When, counted from the start, the sound will have been heard, given that the sink took the
// last samples at idleAtMs: never before its whole length has gone by, never after the grace.
qint64 heardAtMs(const QAudioSink* sink, qint64 length, qint64 idleAtMs) {
    return std::min(std::max(idleAtMs, length) + tailMs(sink), length + GraceMs);
}

void finish(QAudioSink* sink) {
    sink->stop();
    sink->deleteLater();
}

} // namespace

QAudioDevice DefaultAudioOutput() {
    return QMediaDevices::defaultAudioOutput();
}

bool PlayPcmAndWait(const QAudioDevice& device, const PcmAudio& audio) {
    // A timer slot that wants a sound while one is being waited for would stretch that wait
    // beyond its bound; one sound at a time keeps every wait short.
    if (waiting)
        return false;
    QAudioSink* sink = startSink(device, audio);
    if (!sink)
        return false;
    waiting = true;

    const qint64 length = lengthMs(audio);
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer done;
    done.setSingleShot(true);
    done.setTimerType(Qt::PreciseTimer); // a coarse timer may end the wait 5% early
    QObject::connect(&done, &QTimer::timeout, &loop, &QEventLoop::quit);
    done.start(int(length + GraceMs));

    bool failed = false;
    QObject::connect(sink, &QAudioSink::stateChanged, &loop, [&](QAudio::State state) {
        if (state == QAudio::StoppedState) {
            failed = sink->error() != QAudio::NoError;
            loop.quit();
        } else if (state == QAudio::IdleState) {
            const qint64 now = clock.elapsed();
            done.start(int(std::max<qint64>(0, heardAtMs(sink, length, now) - now)));
        }
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);

    QObject::disconnect(sink, nullptr, &loop, nullptr);
    finish(sink);
    waiting = false;
    return !failed;
}

QAudioSink* PlayPcmInBackground(const QAudioDevice& device, const PcmAudio& audio) {
    QAudioSink* sink = startSink(device, audio);
    if (!sink)
        return nullptr;
    const qint64 length = lengthMs(audio);
    QElapsedTimer clock;
    clock.start();
    QObject::connect(
        sink, &QAudioSink::stateChanged, sink, [sink, length, clock](QAudio::State state) {
            if (state == QAudio::StoppedState) {
                sink->deleteLater();
            } else if (state == QAudio::IdleState) {
                const qint64 now = clock.elapsed();
                QTimer::singleShot(int(std::max<qint64>(0, heardAtMs(sink, length, now) - now)),
                                   sink, [sink] { finish(sink); });
            }
        });
    QTimer::singleShot(int(length + GraceMs), sink, [sink] { finish(sink); });
    return sink;
}
