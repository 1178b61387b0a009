#pragma once

#include <QString>
#include <QVector>

class WordMemory;
struct VocabularyEntry;

// When the review order will next have words to ask, once today's are done.
struct NextReviews {
    qint64 day = 0; // as WordMemory counts days; 0 when nothing is to come
    int words = 0;  // due that day, and on the day after today the new words it will allow

    bool isValid() const { return words > 0; }
};

// The first day after today with words among `words` to review: those of the memory due then,
// and on the day after today also the new words its limit will allow (it starts afresh).
NextReviews ForecastNextReviews(const QVector<const VocabularyEntry*>& words,
                                const WordMemory& memory, qint64 now, int newWordsPerDay);

// "prossimo ripasso: domani, 12 parole", "prossimo ripasso: lunedì 4 gennaio, 1 parola";
// empty when nothing is to come.
QString NextReviewText(const NextReviews& forecast, const WordMemory& memory, qint64 now);
