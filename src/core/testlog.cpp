#include "core/testlog.h"

#include "core/companionfile.h"
#include "core/filesystem.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Opened without waiting, then taken only when it is a plain file: a pipe or a device put in
// the log's place would otherwise hold the window in open() for good, or take the lines
// anywhere. A log that nobody may write was made read-only on purpose and takes no line, as a
// save would not replace it, also for root, whom the system lets write it. -1 when refused.
int openPlainFile(const QString& path, int flags, mode_t mode = 0) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0)
        return -1;
    struct stat st;
    const bool writing = (flags & O_ACCMODE) != O_RDONLY;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (writing && (st.st_mode & 0222) == 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A log that is not there yet is made as private as its vocabulary: it tells what was studied
// and when.
bool openForAppend(QFile& file, const QString& vocabularyPath) {
    const int fd = openPlainFile(file.fileName(), O_WRONLY | O_APPEND | O_CREAT,
                                 ModeForFilesOf(vocabularyPath));
    if (fd < 0)
        return false;
    if (file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    return false;
}

bool openForReading(QFile& file) {
    const int fd = openPlainFile(file.fileName(), O_RDONLY);
    if (fd < 0)
        return false;
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    return false;
}
} // namespace

QString TestLogRecord::toLine() const {
    const QChar sep = QLatin1Char(';');
    return date + sep + startTime + sep + endTime + sep + QString::number(entryCount) + sep +
           QString::number(criticalInVocabulary) + sep + lessonsTested + sep +
           QString::number(wordsDone) + sep + QString::number(points) + sep +
           QString::number(criticalInSelection);
}

QString LessonsTested(const std::array<int, 21>& lessonState) {
    QString text;
    for (int lesson = 1; lesson <= 20; ++lesson)
        if (lessonState[lesson] == 2)
            text += QLatin1Char(' ') + QString::number(lesson);
    return text.isEmpty() ? QStringLiteral(" TUTTE") : text;
}

QString LogDate(const QDate& date, const QLocale& locale) {
    return locale.toString(date, QLocale::ShortFormat);
}

QString LogTime(const QTime& time, const QLocale& locale) {
    if (!time.isValid())
        return {};
    // The long format has the seconds but also a time zone, which a time of day does not need.
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    format = format.trimmed();
    if (!format.contains(QLatin1Char('s')))
        format = QStringLiteral("HH:mm:ss");
    return locale.toString(time, format);
}

QString TestLogPath(const QString& vocabularyPath) {
    // Cutting any four characters would give "verbi" the log "v.log", and "lista.log" its own
    // file as log; only the vocabulary's own extension makes way.
    return CompanionFilePath(vocabularyPath, QStringLiteral(".log"));
}

QStringList SplitTestLogLine(const QString& line) {
    TestLogLines one;
    one.append(line);
    return one.fields(0);
}

QStringList DecodeTestLogLines(const QByteArray& bytes) {
    const TestLogLines decoded = TestLogLines::decode(bytes);
    QStringList lines;
    lines.reserve(decoded.size());
    for (qsizetype row = 0; row < decoded.size(); ++row)
        lines << decoded.line(row).toString();
    return lines;
}

void TestLog::setVocabularyPath(const QString& vocabularyPath) {
    m_vocabularyPath = vocabularyPath;
    m_path = TestLogPath(vocabularyPath);
    m_kept.clear();
    ++m_identity;
}

void TestLog::vocabularySaved(const QString& vocabularyPath) {
    m_vocabularyPath = vocabularyPath;
    const QString saved = TestLogPath(vocabularyPath);
    if (saved != m_path) {
        // Lines of a file that could not take them stay with that file's vocabulary, which is
        // the one now saved under a new name.
        m_path = saved;
        ++m_identity;
    }
    writeKept();
}

bool TestLog::AppendTestLog(const QString& line) {
    m_kept << line;
    return writeKept();
}

bool TestLog::writeKept() {
    if (m_path.isEmpty() || m_kept.isEmpty())
        return m_kept.isEmpty();
    QFile file(m_path);
    if (!openForAppend(file, m_vocabularyPath))
        return false;
    // Each line in one write, flushed before the next, so a line is whole or absent.
    while (!m_kept.isEmpty()) {
        const QByteArray bytes = m_kept.first().toUtf8() + "\r\n";
        if (file.write(bytes) != bytes.size() || !file.flush())
            break;
        m_kept.removeFirst();
    }
    file.close();
    return m_kept.isEmpty() && file.error() == QFileDevice::NoError;
}

TestLogLines TestLog::ReadTestLog() const {
    return ReadLines(m_path, m_vocabularyPath, m_kept);
}

TestLogLines TestLog::ReadLines(const QString& logPath, const QString& vocabularyPath,
                                const QStringList& kept, const std::atomic_bool* cancel) {
    TestLogLines lines;
    if (!logPath.isEmpty()) {
        // Opening for append creates a missing log, so the history finds an empty file.
        if (QFile file(logPath); openForAppend(file, vocabularyPath))
            file.close();
        if (QFile file(logPath); openForReading(file)) {
            lines = TestLogLines::decode(file.readAll(), cancel);
            file.close();
        }
    }
    for (const QString& line : kept)
        lines.append(line);
    return lines;
}
