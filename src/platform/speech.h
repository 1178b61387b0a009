#pragma once

#include <QString>

// The English voice. SpeakText returns once the whole text has been heard (or at once, with
// false, when there is no voice or no audio device).
class Speech {
public:
    virtual ~Speech() = default;
    virtual bool SpeakText(const QString& text) = 0;
};
