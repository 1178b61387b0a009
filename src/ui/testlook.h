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
};
