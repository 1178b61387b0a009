#pragma once

#include "core/vocabularyentry.h"
#include "core/wordmemory.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// A vocabulary as a package for Anki in its oldest version ("collection.anki2", schema 11),
// the one every Anki since 2.1 and other flashcard programs read: one note per entry with the
// fields "English" and "Italiano" (a card each way), one deck per lesson ("NAME::Lezione 01"),
// the memory's reviews as Anki's review log (a test from English on the first card, to
// English on the second) and each word's recording as the package's media, played from the
// English field.
struct AnkiExportInput {
    QVector<VocabularyEntry> entries;
    const WordMemory* memory = nullptr; // none: no reviews
    QString vocabularyPath;             // where the recordings are found; empty for none
    QString deckName;                   // the top deck, the vocabulary's name
    qint64 now = 0;                     // seconds since 1970: the package's time
};

struct AnkiExportReport {
    int notes = 0;
    int reviews = 0;
    int recordings = 0;
};

// The package's bytes; false with an Italian reason when a recording cannot be read or the
// package cannot be made.
bool FormatAnkiPackage(const AnkiExportInput& input, QByteArray& package, QString& error,
                       AnkiExportReport* report = nullptr);
