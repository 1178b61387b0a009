#pragma once

#include <QString>

class Sound {
public:
    virtual ~Sound() = default;
    // Plays a wave file named without a folder, looked up in the current folder; a bundled
    // sound of that name (or a default one) when there is none. Returns when it has finished.
    virtual void PlaySoundFile(const QString& name) = 0;
    // A short beep; returns at once.
    virtual void SystemBeep() = 0;
};
