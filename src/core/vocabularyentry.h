#pragma once

#include <QString>

// One line of the vocabulary: a lesson, a critical mark and the two texts.
struct VocabularyEntry {
    QString lesson;             // "01" .. "20"
    QString criticalFlag = " "; // "c" = critical; anything else is not
    QString english;
    QString myLanguage;

    bool isCritical() const { return criticalFlag == QLatin1String("c"); }

    // The lesson read as a number, 0 when it is not a whole number.
    int lessonNumber() const {
        bool ok = false;
        const int n = lesson.trimmed().toInt(&ok);
        return ok ? n : 0;
    }

    friend bool operator==(const VocabularyEntry&, const VocabularyEntry&) = default;
};

// Every position in the program is a signed 16-bit number, so the list never grows past this.
inline constexpr int kMaxEntries = 32767;
