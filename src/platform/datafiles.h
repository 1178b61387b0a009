#pragma once

#include <QString>
#include <QStringList>

// The program's own files (the guide, the sample vocabulary) are found from where the
// executable is, never from the current folder: beside it in the build tree, in
// <prefix>/share/quarvelo for an installed copy under any prefix, and last in the system's data
// folders (XDG_DATA_DIRS), for a copy whose executable was moved or linked elsewhere.

// The folders looked in, in order, for an executable in executableDir.
QStringList DataFolders(const QString& executableDir);

// The absolute path of the first file called name in DataFolders(executableDir), or empty.
// Without executableDir, the folder of the running program.
QString FindDataFile(const QString& name, const QString& executableDir = QString());
