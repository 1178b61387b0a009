#pragma once

#include "core/vocabularyentry.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVector>

class WordMemory;

// One word of the vocabulary as its memory stands: what the statistics table shows.
struct WordStatisticsRow {
    VocabularyEntry entry;
    int reviews = 0;
    int errors = 0;
    double meanSeconds = 0;
    QDate lastReview; // null for a word never reviewed
    QDate nextReview;
    double stability = 0;   // days
    double probability = 0; // of recalling it now, 0 .. 1
    double difficulty = 0;  // 1 .. 10; 0 for a word never reviewed
};

// Every entry of the vocabulary, in its order, with its memory at the moment `now` (seconds
// since 1970, UTC).
QVector<WordStatisticsRow> WordStatisticsRows(const QVector<VocabularyEntry>& entries,
                                              const WordMemory& memory, qint64 now);

// The names of the columns, as the table and the CSV file give them.
QStringList WordStatisticsHeader();
// The texts of one row in those columns; empty cells for a word never reviewed.
QStringList WordStatisticsCells(const WordStatisticsRow& row);
// A CSV file (UTF-8, a header row) of the rows in the order given. For a spreadsheet in an
// Italian locale, as the vocabulary's export writes it: ";" between fields, a byte-order mark,
// and a decimal comma in the numbers, which such a spreadsheet reads as numbers.
QByteArray FormatWordStatisticsCsv(const QVector<WordStatisticsRow>& rows,
                                   bool forItalianSpreadsheet = false);

// The reviews due on each of the next `days` days, today first; words overdue count today.
// Only the words of the vocabulary count.
QVector<int> ReviewForecast(const QVector<VocabularyEntry>& entries, const WordMemory& memory,
                            qint64 now, int days);

// The reviews done on each of the last `days` days (today last), and how many of them were
// remembered (any grade but "again").
struct ReviewDay {
    int reviews = 0;
    int remembered = 0;
};
QVector<ReviewDay> ReviewHistory(const WordMemory& memory, qint64 now, int days);
