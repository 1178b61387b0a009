#include "core/testlog.h"

#include "core/filesystem.h"

#include <QFile>
#include <QStringDecoder>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr int kFields = 9;
constexpr int kLinesBetweenPumps = 64;

// A log that is not there yet is made as private as its vocabulary: it tells what was studied
// and when.
bool openForAppend(QFile& file, const QString& vocabularyPath) {
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY,
                          ModeForFilesOf(vocabularyPath));
    if (fd < 0)
        return false;
    ::close(fd);
    return file.open(QIODevice::WriteOnly | QIODevice::Append);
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
    if (vocabularyPath.isEmpty())
        return {};
    // Cutting any four characters would give "verbi" the log "v.log", and "lista.log" its own
    // file as log; only the vocabulary's own extension makes way.
    const QLatin1String eng(".eng");
    if (vocabularyPath.endsWith(eng, Qt::CaseInsensitive))
        return vocabularyPath.chopped(eng.size()) + QLatin1String(".log");
    return vocabularyPath + QLatin1String(".log");
}

QStringList SplitTestLogLine(const QString& line) {
    QStringList fields;
    fields.reserve(kFields);
    qsizetype from = 0;
    for (int k = 1; k < kFields; ++k) {
        const qsizetype at = from <= line.size() ? line.indexOf(QLatin1Char(';'), from) : -1;
        if (at < 0) {
            fields << (from <= line.size() ? line.mid(from) : QString());
            from = line.size() + 1;
            continue;
        }
        fields << line.mid(from, at - from);
        from = at + 1;
    }
    fields << (from <= line.size() ? line.mid(from) : QString());
    return fields;
}

QStringList DecodeTestLogLines(const QByteArray& bytes) {
    QStringList lines;
    const auto decode = [](QByteArrayView raw) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8(raw);
        if (!utf8.hasError())
            return text;
        QStringDecoder cp1252("windows-1252");
        return cp1252.isValid() ? QString(cp1252(raw)) : QString::fromLatin1(raw);
    };
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        lines << decode(QByteArrayView(bytes).sliced(start, end - start));
        if (end < n && bytes[end] == '\r' && end + 1 < n && bytes[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    if (bytes.startsWith("\xEF\xBB\xBF") && !lines.isEmpty())
        lines.first().remove(0, 1);
    return lines;
}

void TestLog::setVocabularyPath(const QString& vocabularyPath) {
    m_vocabularyPath = vocabularyPath;
    m_path = TestLogPath(vocabularyPath);
    m_kept.clear();
}

void TestLog::vocabularySaved(const QString& vocabularyPath) {
    m_vocabularyPath = vocabularyPath;
    const QString saved = TestLogPath(vocabularyPath);
    if (saved != m_path) {
        // Lines of a file that could not take them stay with that file's vocabulary, which is
        // the one now saved under a new name.
        m_path = saved;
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

QVector<QStringList> TestLog::ReadTestLog(const std::function<void()>& pump) const {
    QVector<QStringList> records;
    if (!m_path.isEmpty()) {
        QFile file(m_path);
        // Opening for append creates a missing log, so the history finds an empty file.
        if (openForAppend(file, m_vocabularyPath))
            file.close();
        if (file.open(QIODevice::ReadOnly)) {
            const QStringList lines = DecodeTestLogLines(file.readAll());
            file.close();
            records.reserve(lines.size() + m_kept.size());
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (pump && i % kLinesBetweenPumps == 0)
                    pump();
                records << SplitTestLogLine(lines.at(i));
            }
        }
    }
    for (const QString& line : m_kept)
        records << SplitTestLogLine(line);
    return records;
}
