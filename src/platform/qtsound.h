#pragma once

#include "platform/pcmplayback.h"
#include "platform/sound.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QAudioSink;

// Wave files and the beep through Qt Multimedia. With no audio output every call returns at
// once and does nothing.
class QtSound : public Sound {
public:
    explicit QtSound(AudioOutputFinder findOutput = DefaultAudioOutput);

    void PlaySoundFile(const QString& name) override;
    void StartSoundFile(const QString& name) override;
    // A short tone of our own, started and left to play: the desktop bell is silent on most
    // Linux desktops and absent under Wayland. Beeps asked for in one go (the ten of a word
    // completed) are played as one train of separate beeps; beeps asked for while a train
    // sounds follow it.
    void SystemBeep() override;

    // The file PlaySoundFile plays for name: the one in the current folder when there is one,
    // else the bundled sound of that name, else the bundled alert.
    static QString SoundPath(const QString& name);
    // The samples PlaySoundFile plays for name: those of SoundPath(name), or of the bundled sound
    // when that file is not a wave file we can play.
    static PcmAudio LoadSound(const QString& name);
    // The samples of `count` beeps in a row, each heard on its own.
    static PcmAudio BeepTrain(int count);

private:
    void playQueuedBeeps();

    AudioOutputFinder findOutput_;
    QPointer<QAudioSink> beep_;
    QPointer<QAudioSink> started_;
    QObject context_; // ends the pending beeps' calls with this object
    int queuedBeeps_ = 0;
    bool beepScheduled_ = false;
};
