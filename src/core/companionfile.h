#pragma once

#include <QString>

// A file that goes with a vocabulary and lies beside it: a final ".eng", in any letter case,
// gives way to the extension; any other name keeps its own and gets the extension added, so
// that "notes.txt" and "notes.txt.eng" never share one. Empty for a vocabulary with no file.
QString CompanionFilePath(const QString& vocabularyPath, const QString& extension);
