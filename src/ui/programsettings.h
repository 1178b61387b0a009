#pragma once

#include <QSettings>

// The program's settings, kept between runs in the user's configuration folder under the
// program's own name (~/.config/Quarvelo/Quarvelo.conf on Linux). Every choice the student
// makes that outlives a run goes here, so there is one file to find, back up or delete.
class ProgramSettings : public QSettings {
public:
    ProgramSettings();

    // The whole number stored under `key` when it is one from `min` to `max`; otherwise
    // `fallback`, so that a damaged or hand-edited file never gives an impossible setting.
    int number(const QString& key, int min, int max, int fallback) const;
};
