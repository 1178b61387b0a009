/*
 * Derives a neighbouring file's path from the vocabulary's by text alone, so neither file needs to
 * exist.
 */
#include "core/companionfile.h"

QString CompanionFilePath(const QString& vocabularyPath, const QString& extension) {
    if (vocabularyPath.isEmpty())
        return {};
    static const QString eng = QStringLiteral(".eng");
    if (vocabularyPath.endsWith(eng, Qt::CaseInsensitive))
        return vocabularyPath.left(vocabularyPath.size() - eng.size()) + extension;
    return vocabularyPath + extension;
}
