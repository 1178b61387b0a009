#pragma once

#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>

#include <functional>

class QAudioSink;

// Samples ready for an audio output: whole frames of `format`.
struct PcmAudio {
    QAudioFormat format;
    QByteArray data;

    bool isValid() const { return format.isValid() && data.size() >= format.bytesPerFrame(); }
    qint64 durationUs() const { return format.durationForBytes(data.size()); }
};

// Where sound goes. The program uses the system's default output; a test can hand in one that
// says there is none, so the answer does not depend on the machine the test runs on.
using AudioOutputFinder = std::function<QAudioDevice()>;
QAudioDevice DefaultAudioOutput();

// Plays audio on device and returns once it has been heard. The wait runs a local event loop
// that leaves keys and clicks queued, so the window does not react to them until the sound has
// finished; timers and repaints go on. An output that stalls keeps the caller at most half a
// second past the sound's length. Returns false, at once, when there is no device, nothing to
// play, another sound is being waited for, or the output refuses the sound.
bool PlayPcmAndWait(const QAudioDevice& device, const PcmAudio& audio);

// Starts audio on device and returns at once; the sink stops and deletes itself once the sound
// has been heard (the event loop must run for it to play). nullptr when it cannot play.
QAudioSink* PlayPcmInBackground(const QAudioDevice& device, const PcmAudio& audio);
