#include "core/engreader.h"

#include "core/textrules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace {
constexpr int kYieldEvery = 4096;

// The lesson 1 to 20 that two characters denote, or 0 when they denote none.
int lessonNumberOf(QChar tens, QChar units) {
    if (tens < u'0' || tens > u'9' || units < u'0' || units > u'9')
        return 0;
    const int n = (tens.unicode() - '0') * 10 + (units.unicode() - '0');
    return n >= 1 && n <= 20 ? n : 0;
}

// Four UTF-16 units at a time: most of a line is letters and the blanks that fill its columns.
constexpr quint64 kLanes = 0x0001000100010001ULL;
constexpr quint64 kHighBits = 0x8000800080008000ULL;

quint64 fourUnits(const QChar* p) {
    quint64 word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// True when a unit of word is below n (n at most 0x8000).
constexpr bool anyBelow(quint64 word, quint64 n) {
    return ((word - kLanes * n) & ~word & kHighBits) != 0;
}

// Where the next CR or LF is, or size when there is none.
qsizetype findLineEnd(const QChar* data, qsizetype from, qsizetype size) {
    qsizetype i = from;
    // Only the two line ends and a few control characters are below 0x0E.
    for (; i + 4 <= size; i += 4) {
        if (anyBelow(fourUnits(data + i), 0x0E))
            break;
    }
    for (; i < size; ++i) {
        if (data[i] == u'\n' || data[i] == u'\r')
            return i;
    }
    return size;
}

// TrimBlanks without making a copy.
QStringView trimBlanks(QStringView text) {
    const QChar* begin = text.data();
    const QChar* end = begin + text.size();
    constexpr quint64 kFourBlanks = kLanes * ' ';
    while (begin < end && *begin == u' ')
        ++begin;
    while (end - begin >= 4 && fourUnits(end - 4) == kFourBlanks)
        end -= 4;
    while (end > begin && end[-1] == u' ')
        --end;
    return QStringView(begin, end);
}

// What the text rules will find in a text, seen in one pass.
struct Brackets {
    bool any = false;       // any bracket: CheckBrackets has something to look at
    bool normalise = false; // an opening bracket after the first character: the only case
                            // in which NormaliseText changes the text
};

Brackets bracketsOf(const QString& text) {
    Brackets found;
    qsizetype round = -1;
    qsizetype square = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'(' && round < 0)
            round = i;
        if (c == u'[' && square < 0)
            square = i;
        if (c == u'(' || c == u')' || c == u'[' || c == u']')
            found.any = true;
    }
    // NormaliseText works on the first "(", or on the first "[" when there is no "(".
    found.normalise = round > 0 || (round < 0 && square > 0);
    return found;
}

// The country digit of a settings line, if it has one where the writer puts it.
std::optional<int> countryOf(QStringView line) {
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
    // Lessons and flags repeat on every line: sharing one string for each saves two
    // allocations per entry on a long file.
    QString lessons[21];
    for (int i = 1; i <= 20; ++i)
        lessons[i] = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    const QString blankFlag = QStringLiteral(" ");
    const QString criticalFlag = QStringLiteral("c");

    // Most lines of a long file are data lines of 105 characters.
    result.entries.reserve(qMin<qsizetype>(text.size() / 100 + 1, kMaxEntries));

    int n = 0;
    const auto readLine = [&](QStringView line) {
        ++n;
        if (yield && n % kYieldEvery == 0)
            yield();
        if (line.size() < 3 || line.startsWith(QLatin1String("##")))
            return;
        if (line.startsWith(QLatin1String("@@"))) {
            if (const auto code = countryOf(line))
                result.countryCode = code;
            return;
        }

        // Lesson, blank, flag; a short line has no flag column, which reads as a blank.
        QChar field[4] = {u' ', u' ', u' ', u' '};
        for (qsizetype i = 0; i < 4 && i < line.size(); ++i)
            field[i] = line[i];
        // A one-digit lesson, written with a blank before or after it, gets its leading "0".
        if ((field[0] == u' ') != (field[1] == u' ')) {
            field[1] = field[0] == u' ' ? field[1] : field[0];
            field[0] = u'0';
        }

        QString linin = trimBlanks(line.mid(5, 50)).toString();
        QString linit = trimBlanks(line.mid(55, 50)).toString();
        // Without any bracket both rules leave the texts as they are and find nothing wrong.
        const Brackets english = bracketsOf(linin);
        const Brackets mine = bracketsOf(linit);
        if (english.normalise)
            linin = NormaliseText(linin);
        if (mine.normalise)
            linit = NormaliseText(linit);
        const bool brackets = english.any || mine.any;

        EngLineProblem::Kind problem;
        const int lessonNumber = lessonNumberOf(field[0], field[1]);
        if (brackets && CheckBrackets(linin, linit) >= 1)
            problem = EngLineProblem::Kind::Brackets;
        else if (lessonNumber == 0)
            problem = EngLineProblem::Kind::Lesson;
        else {
            if (result.entries.size() >= kMaxEntries) {
                result.tooManyEntries = true;
                return;
            }
            const QString flag = field[3] == u' '   ? blankFlag
                                 : field[3] == u'c' ? criticalFlag
                                                    : QString(field[3]);
            result.entries.append(
                VocabularyEntry{lessons[lessonNumber], flag, std::move(linin), std::move(linit)});
            return;
        }
        result.problems.append({problem, n, QString(field, 4), linin, linit});
    };

    // The lines SplitLines gives (CR LF, LF or a lone CR ends one), found without making a
    // string of every line.
    const QChar* data = text.constData();
    const qsizetype size = text.size();
    qsizetype start = 0;
    while (start < size) {
        const qsizetype end = findLineEnd(data, start, size);
        readLine(QStringView(data + start, end - start));
        start = end + 1;
        if (end + 1 < size && data[end] == u'\r' && data[end + 1] == u'\n')
            ++start;
    }
    result.lineCount = n;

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
