#pragma once

#include "core/ankipackage.h"
#include "core/importpreview.h"
#include "core/wordmemory.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// What an Anki package brings besides the entries: the review history of each word and its
// recording. Gathered whole, sounds read, before anything is written, so that a package that
// fails half way changes nothing.
struct AnkiImportExtras {
    struct Word {
        VocabularyEntry entry;
        QVector<Review> reviews;
        QString sound; // the package's name for its recording, empty for none
        QByteArray soundBytes;
    };
    QVector<Word> words;
    int reviewCount = 0;
    int recordingCount = 0;
};

// One answer in Anki as one review here with the same grade (1 ancora, 2 difficile, 3 bene,
// 4 facile) and, as far as the grade allows, the time it took. englishOnFront: the English
// field is asked by the note's first card, so its first card is a test from English.
Review ReviewFromAnki(const AnkiReview& review, bool englishOnFront);

// The reviews and recordings of the rows the preview takes.
bool CollectAnkiExtras(const ImportPreview& preview, AnkiImportExtras& extras, QString& error);
void RecordAnkiReviews(const AnkiImportExtras& extras, WordMemory& memory);
bool SaveAnkiRecordings(const AnkiImportExtras& extras, const QString& vocabularyPath,
                        QString& error);

// "--fields ENGLISH,TRANSLATION": each a field's name (any letter case) or its number from 1,
// for every note type that has it. False with an Italian reason when the text does not read
// so or no note type has such a field.
bool ChooseAnkiFields(ImportPreview& preview, const QString& names, QString& error);
