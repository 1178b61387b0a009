/*
 * Builds an ordered list of candidate folders from the executable's folder and the system's data
 * locations, then returns the first regular file found in them.
 */
#include "platform/datafiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef QUARVELO_DATA_FROM_BIN
#define QUARVELO_DATA_FROM_BIN "../share/quarvelo"
#endif

QStringList DataFolders(const QString& executableDir) {
    QStringList folders{
        QDir::cleanPath(executableDir),
        QDir::cleanPath(executableDir + QStringLiteral("/" QUARVELO_DATA_FROM_BIN))};
    for (const QString& base :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString folder = QDir::cleanPath(base + QStringLiteral("/quarvelo"));
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

QString FindDataFile(const QString& name, const QString& executableDir) {
    const QString from =
        executableDir.isEmpty() ? QCoreApplication::applicationDirPath() : executableDir;
    if (from.isEmpty())
        return {};
    for (const QString& folder : DataFolders(from)) {
        const QFileInfo file(QDir(folder), name);
        // A folder of that name does not count, and the search goes on.
        if (file.isFile())
            return file.canonicalFilePath();
    }
    return {};
}
