/*
 * Joins vocabulary entries to their review memory and turns the result into rows, text cells and
 * CSV, and counts reviews by local day for a forecast and a history. Rows feed the cells and the
 * cells feed the CSV, so the header, the cells and the CSV's decimal columns must keep one column
 * order. Nothing here changes the memory.
 */
#include "core/wordstatistics.h"

#include "core/vocabularyexport.h"
#include "core/wordmemory.h"

QVector<WordStatisticsRow> WordStatisticsRows(const QVector<VocabularyEntry>& entries,
                                              const WordMemory& memory, qint64 now) {
    QVector<WordStatisticsRow> rows;
    rows.reserve(entries.size());
    for (const VocabularyEntry& e : entries) {
        WordStatisticsRow row;
        row.entry = e;
        // A word without memory gives -1 and keeps the row's defaults; it is still appended, so
        // row i belongs to entry i.
        const int w = memory.indexOf(e);
        if (w >= 0) {
            const WordRecord& r = memory.word(w);
            row.reviews = int(r.reviews.size());
            row.errors = r.errors;
            row.meanSeconds = r.meanSeconds;
            row.lastReview = WordMemory::dateOfDay(r.lastDay);
            row.nextReview = WordMemory::dateOfDay(r.dueDay);
            row.stability = r.state.stability;
            // The one figure that depends on `now`; the others were worked out when the memory was
            // updated.
            row.probability = memory.retrievability(r, now);
            row.difficulty = r.state.difficulty;
        }
        rows.append(row);
    }
    return rows;
}

QStringList WordStatisticsHeader() {
    return {QStringLiteral("Lezione"),
            QStringLiteral("Inglese"),
            QStringLiteral("Mia lingua"),
            QStringLiteral("Ripassi"),
            QStringLiteral("Errori"),
            QStringLiteral("Secondi medi"),
            QStringLiteral("Ultimo ripasso"),
            QStringLiteral("Prossimo ripasso"),
            QStringLiteral("Stabilità (giorni)"),
            QStringLiteral("Probabilità ora (%)")};
}

QStringList WordStatisticsCells(const WordStatisticsRow& row) {
    QStringList cells = {row.entry.lesson, row.entry.english, row.entry.myLanguage,
                         QString::number(row.reviews)};
    // Six empty cells after the four above keep the row as wide as the ten headers.
    if (row.reviews == 0)
        return cells << QString() << QString() << QString() << QString() << QString() << QString();
    // QString::number writes a decimal point in any locale, which the CSV code relies on; a
    // probability of 0.873 becomes "87".
    return cells << QString::number(row.errors) << QString::number(row.meanSeconds, 'f', 1)
                 << row.lastReview.toString(Qt::ISODate) << row.nextReview.toString(Qt::ISODate)
                 << QString::number(row.stability, 'f', 1)
                 << QString::number(row.probability * 100, 'f', 0);
}

QByteArray FormatWordStatisticsCsv(const QVector<WordStatisticsRow>& rows,
                                   bool forItalianSpreadsheet) {
    const QLatin1Char separator(forItalianSpreadsheet ? ';' : ',');
    // Takes the cells by value because it rewrites decimals in place; header cells pass false and
    // stay untouched.
    const auto line = [&](QStringList cells, bool numbers) {
        QStringList fields;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            // The mean seconds and the stability have decimals.
            if (numbers && forItalianSpreadsheet && (c == 5 || c == 8))
                cells[c].replace(QLatin1Char('.'), QLatin1Char(','));
            fields << CsvField(cells.at(c));
        }
        return fields.join(separator) + QLatin1String("\r\n");
    };
    QString text = line(WordStatisticsHeader(), false);
    for (const WordStatisticsRow& row : rows)
        text += line(WordStatisticsCells(row), true);
    return (forItalianSpreadsheet ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
}

QVector<int> ReviewForecast(const QVector<VocabularyEntry>& entries, const WordMemory& memory,
                            qint64 now, int days) {
    QVector<int> due(std::max(0, days), 0);
    const qint64 today = memory.dayOf(now);
    for (const VocabularyEntry& e : entries) {
        const int w = memory.indexOf(e);
        if (w < 0)
            continue;
        // Due on day 100 with today 103 gives -3, raised to 0; with 7 days, an offset of 7 falls
        // outside and is not counted.
        const qint64 offset = std::max<qint64>(0, memory.word(w).dueDay - today);
        if (offset < due.size())
            ++due[offset];
    }
    return due;
}

QVector<ReviewDay> ReviewHistory(const WordMemory& memory, qint64 now, int days) {
    QVector<ReviewDay> history(std::max(0, days));
    // With today 20000 and 7 days, the first day is 19994 and today lands in slot 6, the last.
    const qint64 first = memory.dayOf(now) - days + 1;
    // Goes through the memory itself, so words no longer in the vocabulary count too, unlike in
    // the forecast.
    for (int i = 0; i < memory.size(); ++i)
        for (const Review& r : memory.word(i).reviews) {
            const qint64 at = memory.dayOf(r.when) - first;
            if (at < 0 || at >= history.size())
                continue;
            ++history[at].reviews;
            // Graded through the word, since the grade takes the length of the expected answer
            // into account.
            if (memory.word(i).gradeOf(r) != ReviewGrade::Again)
                ++history[at].remembered;
        }
    return history;
}
