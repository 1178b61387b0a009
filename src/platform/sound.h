#pragma once

#include <QString>

class Sound {
public:
    virtual ~Sound() = default;
    // Plays a wave file named without a folder, looked up in the current folder; a bundled
    // sound of that name (or a default one) when there is none. Returns when it has finished.
    virtual void PlaySoundFile(const QString& name) = 0;
    // The same sound, started and left to play: a keystroke must not wait for it. A sound
    // started this way while the previous one still plays cuts that one short.
    virtual void StartSoundFile(const QString& name) = 0;
    // A short beep; returns at once. Beeps asked for in a row are heard one after the other,
    // each on its own.
    virtual void SystemBeep() = 0;
};
