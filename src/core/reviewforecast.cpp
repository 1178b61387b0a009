/*
 * Finds the nearest day after today with words to review and puts it into an Italian sentence. One
 * pass over the words tracks the earliest due day and its count, then new words are weighed in for
 * tomorrow. The text step needs a time on the same day as the forecast's, or "domani" would be
 * wrong.
 */
#include "core/reviewforecast.h"

#include "core/vocabularyentry.h"
#include "core/wordmemory.h"

#include <QLocale>
#include <algorithm>
#include <limits>

NextReviews ForecastNextReviews(const QVector<const VocabularyEntry*>& words,
                                const WordMemory& memory, qint64 now, int newWordsPerDay) {
    const qint64 today = memory.dayOf(now);
    qint64 first = std::numeric_limits<qint64>::max();
    int dueThen = 0, fresh = 0;
    for (const VocabularyEntry* e : words) {
        const int w = memory.indexOf(*e);
        if (w < 0) {
            ++fresh;
            continue;
        }
        const qint64 due = memory.word(w).dueDay;
        if (due <= today)
            continue;
        // An earlier day restarts the count, and the next test then counts this word.
        if (due < first)
            first = due, dueThen = 0;
        if (due == first)
            ++dueThen;
    }
    const int newTomorrow = std::clamp(newWordsPerDay, 0, fresh);
    NextReviews forecast;
    // New words make tomorrow the first day, dropping the count of a later one: 7 words due in
    // three days and 4 new ones allowed give tomorrow with 4.
    if (newTomorrow > 0 && first > today + 1)
        first = today + 1, dueThen = 0;
    // Nothing is due later and no new word is allowed, so the forecast stays invalid.
    if (first == std::numeric_limits<qint64>::max())
        return forecast;
    forecast.day = first;
    forecast.words = dueThen + (first == today + 1 ? newTomorrow : 0);
    return forecast;
}

QString NextReviewText(const NextReviews& forecast, const WordMemory& memory, qint64 now) {
    if (!forecast.isValid())
        return {};
    const QString when =
        forecast.day == memory.dayOf(now) + 1
            ? QStringLiteral("domani")
            : QLocale(QLocale::Italian)
                  .toString(WordMemory::dateOfDay(forecast.day), QStringLiteral("dddd d MMMM"));
    return QStringLiteral("prossimo ripasso: %1, %2 %3")
        .arg(when)
        .arg(forecast.words)
        .arg(forecast.words == 1 ? QStringLiteral("parola") : QStringLiteral("parole"));
}
