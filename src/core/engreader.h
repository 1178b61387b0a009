#pragma once

#include "core/engformat.h"
#include "core/reportlines.h"
#include "core/vocabularyentry.h"

#include <QString>
#include <QVector>
#include <functional>
#include <optional>

// A data line the reader refused, with what the user needs to find and mend it.
struct EngLineProblem {
    enum class Kind { Brackets, Lesson };
    Kind kind = Kind::Brackets;
    int lineNumber = 0;  // physical line, counting every kind of line from 1
    QString lessonField; // the first four characters as read (lesson, blank, flag)
    QString english;     // as normalised
    QString myLanguage;  // as normalised

    // Short reason, e.g. for a line of a report.
    QString reason() const;
    // The text of the message box shown when the file is opened.
    QString messageText() const;
    static QString messageTitle() { return QStringLiteral("Riga ignorata ..."); }
};

// Opening a file shows a message for each of its first few refused lines; one more message
// counts the rest, which nobody would click through one by one.
inline constexpr int kLineMessages = 5;
QString SkippedLinesMessage(int more, const QString& path);
inline QString SkippedLinesTitle() {
    return QStringLiteral("Righe ignorate ...");
}

// A data line kept with one of its texts as it stands in the file: tidying that text would
// have made it longer than the column it has to be written back in.
struct EngLineNote {
    int lineNumber = 0;
    bool english = true;  // which text: the English one or the one in my language
    int tidiedLength = 0; // in characters

    // Short description, e.g. for a line of a report.
    QString reason() const;
};

struct EngReadResult {
    QVector<VocabularyEntry> entries;
    QVector<EngLineProblem> problems; // the first kListedLines refused lines, in file order
    int problemCount = 0;             // every refused line
    QVector<EngLineNote> notes;       // entries kept, each with a text left untidied
    std::optional<int> countryCode;   // from the last usable settings line
    EngEncoding encoding = EngEncoding::Windows1252;
    int lineCount = 0;
    bool tooManyEntries = false; // more than the list can hold: nothing was kept
};

// Parses the text of a .eng file. `yield` (optional) is called every few thousand lines so a
// window can keep painting during a long read.
EngReadResult ParseEngText(const QString& text, const std::function<void()>& yield = {});
EngReadResult ParseEngBytes(const QByteArray& bytes, const std::function<void()>& yield = {});

// The largest .eng file read: a full vocabulary takes a few megabytes, so anything near this is
// not one, and reading it would only fill the memory.
inline constexpr qint64 kMaxEngFileBytes = 64 * 1024 * 1024;

// Reads the file at path. On failure returns false and sets `error` to an Italian message
// naming the file; `result` is then untouched.
bool ReadEngFile(const QString& path, EngReadResult& result, QString& error,
                 const std::function<void()>& yield = {});
// The same, leaving in bytesRead the bytes the reading found in the file, so that a stamp of
// what was read needs no second reading.
bool ReadEngFile(const QString& path, EngReadResult& result, QString& error,
                 const std::function<void()>& yield, QByteArray* bytesRead);

// The message shown when a file holds more entries than the list can take.
QString TooManyEntriesMessage(const QString& path);
