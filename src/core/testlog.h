#pragma once

#include "core/testloglines.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <atomic>

// One line of the history of tests: running totals of the run at the moment a test window
// closed, not the result of that one test.
struct TestLogRecord {
    QString date;
    QString startTime; // when the vocabulary was opened or started; empty if never
    QString endTime;
    int entryCount = 0;
    int criticalInVocabulary = 0;
    QString lessonsTested; // " 3 7", or " TUTTE"
    int wordsDone = 0;
    int points = 0;
    int criticalInSelection = 0;

    // The nine fields joined by ";", without the line end.
    QString toLine() const;
};

// " 1 10 20" for the lessons chosen one by one (state 2), " TUTTE" when none is.
QString LessonsTested(const std::array<int, 21>& lessonState);
// The date and the times of a line in the regional formats; times always carry seconds.
QString LogDate(const QDate& date, const QLocale& locale = QLocale::system());
QString LogTime(const QTime& time, const QLocale& locale = QLocale::system());
// The log beside a vocabulary: a final ".eng" (any letter case) becomes ".log", any other name
// gets ".log" added ("verbi" -> "verbi.log", "lista.log" -> "lista.log.log"), so the log is
// never the vocabulary itself. Empty for a vocabulary that has no file yet.
QString TestLogPath(const QString& vocabularyPath);
// Always nine fields: the first eight up to each ";", the ninth the rest of the line with any
// further ";". A line with fewer separators gets its missing fields empty.
QStringList SplitTestLogLine(const QString& line);
// The lines of a log file: CR LF, LF or CR ends a line, a last line may lack its end. Each
// line is read as UTF-8, or as Windows-1252 when its bytes are not valid UTF-8.
QStringList DecodeTestLogLines(const QByteArray& bytes);

// The log of the current vocabulary. A line that cannot be written yet (a vocabulary with no
// file, a folder that refuses it) is kept and written at the next chance: the next append or
// the next save of the vocabulary. The history shows kept lines after those of the file.
class TestLog {
public:
    // Another vocabulary: lines kept for the one before have no file to go to and are dropped.
    void setVocabularyPath(const QString& vocabularyPath);
    // The vocabulary was saved (maybe under a new name): kept lines go to its log now.
    void vocabularySaved(const QString& vocabularyPath);
    QString path() const { return m_path; }
    // Changes whenever the log becomes that of another vocabulary, or of the same one under
    // another name (two new vocabularies share the empty path), so that what was read of the
    // one before is not taken for this one's.
    quint64 identity() const { return m_identity; }

    // Appends the line after any kept ones; false when something is still kept.
    bool AppendTestLog(const QString& line);
    // Writes the kept lines; false when some could not be written.
    bool writeKept();
    const QStringList& keptLines() const { return m_kept; }

    // Every line of the file, oldest first, then the kept ones. A missing file is created
    // empty.
    TestLogLines ReadTestLog() const;
    // The same for a log, its vocabulary and kept lines taken earlier, on any thread; stops
    // early when *cancel turns true.
    static TestLogLines ReadLines(const QString& logPath, const QString& vocabularyPath,
                                  const QStringList& kept,
                                  const std::atomic_bool* cancel = nullptr);
    const QString& vocabularyPath() const { return m_vocabularyPath; }

private:
    QString m_vocabularyPath;
    QString m_path;
    quint64 m_identity = 0;
    QStringList m_kept;
};
