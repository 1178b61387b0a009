#pragma once

#include "core/lessonchoice.h"
#include "core/vocabularyentry.h"
#include "core/wordstatistics.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <array>
#include <optional>

class TestLogLines;
class WordMemory;

// What goes on paper: a word list, a written test, fold-over flashcards or the student's
// progress. The window and --pdf fill one of these and hand it to the same layouts.
enum class PrintKind { List, Test, Cards, Progress };
// Which side of each word a written test shows; the other is left blank to be written.
enum class PrintDirection { FromEnglish, ToEnglish, Mixed };

// What the progress sheet shows besides the hardest words.
struct PrintProgress {
    QVector<int> points;   // "Risult.Prova" of each test in the history, oldest first
    QVector<int> critical; // "'Cs'" of each test
    QString historySummary;
    QVector<int> forecast; // reviews due on each of the next days, today first
    QString forecastSummary;
    QVector<WordStatisticsRow> hardest; // the words least likely to be remembered, first
};

struct PrintJob {
    PrintKind kind = PrintKind::List;
    QString title;                    // the vocabulary's file name, for the page headings
    QString myLanguageHeader;         // the translation's column heading
    QVector<VocabularyEntry> entries; // the words chosen, in the order they are printed
    PrintDirection direction = PrintDirection::FromEnglish;
    quint32 seed = 1; // for the sides of a mixed test
    QString student;  // the progress sheet's name; empty when not given
    QDate date;
    PrintProgress progress;

    // Whether the test shows the English of the entry at that index (the translation is
    // written); for a mixed test each side is drawn from the seed, so preview and print agree.
    QVector<bool> testShowsEnglish() const;
};

// The names --pdf takes and the captions the print dialog shows, in the order of the kinds.
QString PrintKindName(PrintKind kind);    // "elenco", "verifica", "schede", "progressi"
QString PrintKindCaption(PrintKind kind); // "Elenco", "Verifica", "Schede", "Progressi"
std::optional<PrintKind> PrintKindFromName(const QString& name);
QString PrintDirectionCaption(PrintDirection direction);

// "1,3-5" as lesson boxes (index 1..20); none for a text that is not such a list, with an
// Italian reason.
std::optional<std::array<bool, 21>> ParseLessonList(const QString& text, QString& reason);
// The lessons of the options panel's choice as the same boxes.
std::array<bool, 21> LessonsOf(const LessonChoice& choice);

// The entries of the lessons chosen: for the list and the cards by lesson and, within one, in
// the list's order; for a test in the options panel's order (1 random, 2 forward, 3 backward,
// 4 critical only, 5 the least likely to be remembered first).
QVector<VocabularyEntry> EntriesToPrint(const QVector<VocabularyEntry>& entries,
                                        const std::array<bool, 21>& lessons, PrintKind kind,
                                        int order, quint32 seed, const WordMemory* memory,
                                        qint64 now);

// The progress sheet's figures for the entries chosen, from the memory and the history.
PrintProgress ProgressToPrint(const QVector<VocabularyEntry>& entries, const WordMemory& memory,
                              const TestLogLines& history, qint64 now);

// The student's name for the progress sheet, as last given in the print dialog.
QString SavedStudentName();
void SaveStudentName(const QString& name);

// The heading of the translation's column for the country of a vocabulary, as the main list
// shows it.
QString MyLanguageHeaderOf(int countryCode);
