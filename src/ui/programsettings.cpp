/*
 * Opens the settings under one fixed name and reads whole numbers with a range check.
 */
#include "ui/programsettings.h"

namespace {
const QString kName = QStringLiteral("Quarvelo");
}

ProgramSettings::ProgramSettings() : QSettings(kName, kName) {}

int ProgramSettings::number(const QString& key, int min, int max, int fallback) const {
    bool ok = false;
    // A missing key gives an empty text, which fails toInt and so yields the fallback.
    const int stored = value(key).toString().trimmed().toInt(&ok);
    return ok && stored >= min && stored <= max ? stored : fallback;
}
