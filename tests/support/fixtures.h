#pragma once

// Small builders of vocabularies and .eng files shared by the tests.

#include "core/engreader.h"
#include "core/engwriter.h"
#include "core/vocabularyentry.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVector>

// "lesson|english|mine", or "lesson|c|english|mine" for a critical entry.
inline QVector<VocabularyEntry> entriesOf(const QStringList& rows) {
    QVector<VocabularyEntry> entries;
    for (const QString& row : rows) {
        const QStringList f = row.split(QLatin1Char('|'));
        if (f.size() == 4)
            entries.append({f[0], f[1], f[2], f[3]});
        else
            entries.append({f[0], QStringLiteral(" "), f[1], f[2]});
    }
    return entries;
}

// A vocabulary of those rows as the writer writes it.
inline QByteArray engBytes(const QStringList& rows) {
    return FormatEngFile(entriesOf(rows), 1, EngEncoding::Windows1252);
}

// The rows entriesOf reads, back from the entries.
inline QStringList rowsOf(const QVector<VocabularyEntry>& entries) {
    QStringList rows;
    for (const VocabularyEntry& e : entries)
        rows << (e.isCritical() ? e.lesson + QStringLiteral("|c|") : e.lesson + QLatin1Char('|')) +
                    e.english + QLatin1Char('|') + e.myLanguage;
    return rows;
}

// A data line as the writer lays it out: lesson field, English and my language in their
// columns.
inline QString dataLine(const QString& lessonField, const QString& english, const QString& mine) {
    return lessonField + QLatin1Char(' ') + english.leftJustified(50) + mine.leftJustified(50);
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The English texts of the vocabulary file at path, as a new run would read them; empty when it
// cannot be read.
inline QStringList englishIn(const QString& path) {
    EngReadResult read;
    QString error;
    QStringList words;
    if (ReadEngFile(path, read, error))
        for (const VocabularyEntry& e : read.entries)
            words << e.english;
    return words;
}
