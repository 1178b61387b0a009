#pragma once

#include <QList>
#include <QString>

// The voices the program offers, each with the name the command line and the settings use and
// the title the student reads.
struct VoiceInfo {
    enum class Engine { Flite, Espeak };
    QString name;  // "kal16", "en-us"...
    QString title; // "Kal (americano, 16 kHz)"
    Engine engine = Engine::Flite;
    QString engineName; // the engine's own name for it

    // Every voice, in the order the choice lists them; the default first.
    static const QList<VoiceInfo>& all();
    // The voice of that name (case does not count), or nullptr.
    static const VoiceInfo* find(const QString& name);
    static const VoiceInfo& defaultVoice();
};

// The speeds a student may choose, in percent of the voice's own.
inline constexpr int MinSpeedPercent = 50;
inline constexpr int MaxSpeedPercent = 150;
