#pragma once

// The largest vocabulary the program holds, for the benchmarks of opening and saving: 32,767
// entries, every seventh critical, every word reviewed six times, so that its memory file is
// full too.

#include "core/engwriter.h"
#include "core/vocabularyentry.h"
#include "core/wordmemory.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QVector>

inline const qint64 kBenchNow =
    QDateTime(QDate(2026, 12, 22), QTime(18, 0), Qt::UTC).toSecsSinceEpoch();

inline QVector<VocabularyEntry> FullVocabulary() {
    QVector<VocabularyEntry> entries;
    for (int i = 0; i < kMaxEntries; ++i)
        entries.append({QStringLiteral("%1").arg(i % 20 + 1, 2, 10, QLatin1Char('0')),
                        i % 7 == 0 ? QStringLiteral("c") : QStringLiteral(" "),
                        QStringLiteral("english word %1").arg(i),
                        QStringLiteral("parola italiana %1").arg(i)});
    return entries;
}

// The entries written as "pieno.eng" in the folder, with their memory beside them; its path.
inline QString MakeFullVocabulary(const QTemporaryDir& dir,
                                  const QVector<VocabularyEntry>& entries = FullVocabulary()) {
    const QString path = dir.filePath(QStringLiteral("pieno.eng"));
    QString error;
    WriteEngFile(path, entries, 1, EngEncoding::Windows1252, error);
    WordMemory memory;
    for (int i = 0; i < entries.size(); ++i)
        for (int k = 0; k < 6; ++k)
            memory.record(entries[i],
                          {kBenchNow - (40 - 6 * k + i % 5) * 86400, k % 3, (i + k) % 14, 10,
                           (i * k) % 3 == 0 ? 1 : 0, (i + k) % 17 == 0});
    memory.save(path, error);
    return path;
}
