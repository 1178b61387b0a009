#include "core/engreader.h"

#include "core/textrules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
constexpr int kYieldEvery = 4096;

bool isValidLesson(const QString& lesson) {
    if (lesson.size() != 2 || !lesson.at(0).isDigit() || !lesson.at(1).isDigit())
        return false;
    const int n = lesson.toInt();
    return n >= 1 && n <= 20;
}

// The country digit of a settings line, if it has one where the writer puts it.
std::optional<int> countryOf(const QString& line) {
    if (line.size() < 4)
        return std::nullopt;
    const QChar c = line.at(3);
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
        return std::nullopt;
    return c.unicode() - '0';
}
} // namespace

QString EngLineProblem::reason() const {
    return kind == Kind::Brackets ? QStringLiteral("usa male le parentesi o le virgole")
                                  : QStringLiteral("ha un numero di lezione non valido");
}

QString EngLineProblem::messageText() const {
    return QStringLiteral("La riga nr. %1 %2\r\n\r\n  Lezione = %3\r\n  Inglese = %4\r\n  "
                          "Italiano= %5")
        .arg(QString::number(lineNumber), reason(), lessonField, english, myLanguage);
}

EngReadResult ParseEngText(const QString& text, const std::function<void()>& yield) {
    EngReadResult result;
    const QStringList lines = SplitLines(text);
    result.lineCount = int(lines.size());
    int n = 0;
    for (const QString& line : lines) {
        ++n;
        if (yield && n % kYieldEvery == 0)
            yield();
        if (line.size() < 3 || line.startsWith(QLatin1String("##")))
            continue;
        if (line.startsWith(QLatin1String("@@"))) {
            if (const auto code = countryOf(line))
                result.countryCode = code;
            continue;
        }

        // Lesson, blank, flag; a short line has no flag column, which reads as a blank.
        QString lessonField = line.left(4);
        lessonField.resize(4, QLatin1Char(' '));
        QString lesson = TrimBlanks(lessonField.left(2));
        if (lesson.size() == 1) {
            lesson.prepend(QLatin1Char('0'));
            lessonField = lesson + lessonField.mid(2);
        } else {
            lesson = lessonField.left(2);
        }

        QString linin = TrimBlanks(line.mid(5, 50));
        QString linit = TrimBlanks(line.mid(55, 50));
        NormaliseTexts(linin, linit);

        EngLineProblem::Kind problem;
        if (CheckBrackets(linin, linit) >= 1)
            problem = EngLineProblem::Kind::Brackets;
        else if (!isValidLesson(lesson))
            problem = EngLineProblem::Kind::Lesson;
        else {
            if (result.entries.size() >= kMaxEntries) {
                result.tooManyEntries = true;
                continue;
            }
            result.entries.append({lesson, lessonField.right(1), linin, linit});
            continue;
        }
        result.problems.append({problem, n, lessonField, linin, linit});
    }
    if (result.tooManyEntries)
        result.entries.clear();
    return result;
}

EngReadResult ParseEngBytes(const QByteArray& bytes, const std::function<void()>& yield) {
    const EngEncoding encoding = DetectEncoding(bytes);
    EngReadResult result = ParseEngText(DecodeEng(bytes, encoding), yield);
    result.encoding = encoding;
    return result;
}

bool ReadEngFile(const QString& path, EngReadResult& result, QString& error,
                 const std::function<void()>& yield) {
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(path);
    QString reason;
    QFile file(path);
    if (!info.exists())
        reason = QStringLiteral("il file non esiste.");
    else if (info.isDir())
        reason = QStringLiteral("è una cartella, non un file.");
    else if (!file.open(QIODevice::ReadOnly))
        reason = QStringLiteral("non si hanno i permessi per leggerlo.");
    if (reason.isEmpty()) {
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            reason = QStringLiteral("errore di lettura.");
        else {
            result = ParseEngBytes(bytes, yield);
            return true;
        }
    }
    error = QStringLiteral("Impossibile aprire il file\r\n%1\r\n%2").arg(shown, reason);
    return false;
}

QString TooManyEntriesMessage(const QString& path) {
    return QStringLiteral("Il file\r\n%1\r\ncontiene più di %2 voci, il massimo che il programma "
                          "può tenere.\r\nIl file non è stato aperto.")
        .arg(QDir::toNativeSeparators(path))
        .arg(kMaxEntries);
}
