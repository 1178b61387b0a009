#pragma once

#include <QString>

// Which voice speaks, and how fast: speedPercent 100 is the voice's own pace, 50 half as fast.
struct VoiceChoice {
    QString voice;
    int speedPercent = 100;

    bool operator==(const VoiceChoice&) const = default;
};

// The replay for a student who did not catch a word: this much of the chosen speed.
inline constexpr double SlowReplayPace = 0.6;

// The English voice. SpeakText returns once the whole text has been heard (or at once, with
// false, when there is no voice or no audio device).
class Speech {
public:
    virtual ~Speech() = default;
    virtual bool SpeakText(const QString& text) = 0;
    // The same at `pace` times the chosen speed (below 1 is slower).
    virtual bool SpeakTextAtPace(const QString& text, double pace) = 0;

    virtual VoiceChoice Choice() const = 0;
    // Takes the voice and speed for what is said from now on. A voice that cannot be loaded (or
    // is not known) gives way to the default voice, at the speed asked for, and false is
    // returned, so that the caller can say so.
    virtual bool Choose(const VoiceChoice& choice) = 0;
};
