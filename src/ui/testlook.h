#pragma once

#include "core/testengine.h"

#include <QRect>
#include <QString>
#include <QVector>

// What tells the three test windows apart: their names, captions, headings, pictures and where
// the two text boxes stand. Positions are in twips.
struct TestLook {
    struct Heading {
        QString name;
        QString text;
        QRect rect;
    };

    Direction direction = Direction::ToMine;
    QString objectName; // "Form2", "Form3", "Form4"
    QString caption;
    QString background; // picture names
    QString icon;
    QVector<Heading> headings;
    QRect englishBox;        // Textin
    QRect mineBox;           // Textit
    bool showsLesson = true; // "Lez/Num 03/57"
    QString ctrlLabel;       // what Ctrl does once the word is complete
    int clientWidth = 9000;
    int clientHeight = 6000;

    static TestLook forTest(Direction direction, int countryCode);

    // What a screen reader says in the window. The headings are spelt out letter by letter
    // for the eye; read aloud they are words ("D A L L'   I N G L E S E" is "dall'inglese").
    static QString Spoken(const QString& heading);
    // The box that shows the word and the one that takes the answer, by their headings.
    QString shownBoxName() const;
    QString answerBoxName() const;
    // A new word: "Parola 3 di 20. Dall'inglese: dog. Scrivi all'italiano." The listening test
    // says that the word was spoken and that it waits for the answer.
    QString wordAnnouncement(const QString& progress, const QString& shown) const;
};
