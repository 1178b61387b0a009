#include "core/engreader.h"

#include "core/filesystem.h"
#include "core/textrules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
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

QString EngLineNote::reason() const {
    return QStringLiteral("testo %1 lasciato com'è nel file: sistemato avrebbe %2 caratteri, più "
                          "dei %3 della sua colonna")
        .arg(english ? QStringLiteral("inglese") : QStringLiteral("in mia lingua"))
        .arg(tidiedLength)
        .arg(kEngTextWidth);
}

QString EngLineProblem::messageText() const {
    return QStringLiteral("La riga nr. %1 %2\r\n\r\n  Lezione = %3\r\n  Inglese = %4\r\n  "
                          "Italiano= %5")
        .arg(QString::number(lineNumber), reason(), lessonField, english, myLanguage);
}

namespace {
// Reads a file line by line, in the order they come, into an EngReadResult.
class LineParser {
public:
    // wide: a line may hold characters beyond the 16-bit range, which take two UTF-16 units
    // but one column.
    LineParser(const std::function<void()>& yield, qsizetype expectedLines, bool wide)
        : m_yield(yield), m_wide(wide) {
        for (int i = 1; i <= 20; ++i)
            m_lessons[i] = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        m_result.entries.reserve(qMin<qsizetype>(expectedLines, kMaxEntries));
    }

    void read(QStringView line);

    EngReadResult finish(EngEncoding encoding) {
        m_result.lineCount = m_lineNumber;
        m_result.encoding = encoding;
        if (m_result.tooManyEntries) {
            m_result.entries.clear();
            m_result.notes.clear();
        }
        return std::move(m_result);
    }

private:
    // The text as tidied, or as it stands when tidying would make it too long for its column.
    QString tidied(const QString& text, bool english);
    qsizetype advance(QStringView line, qsizetype from, qsizetype columns) const {
        return m_wide ? AdvanceCharacters(line, from, columns) : qMin(from + columns, line.size());
    }

    const std::function<void()>& m_yield;
    const bool m_wide;
    EngReadResult m_result;
    int m_lineNumber = 0;
    // Lessons and flags repeat on every line: sharing one string for each saves two
    // allocations per entry on a long file.
    QString m_lessons[21];
    const QString m_blankFlag = QStringLiteral(" ");
    const QString m_criticalFlag = QStringLiteral("c");
};

void LineParser::read(QStringView line) {
    const int n = ++m_lineNumber;
    if (m_yield && n % kYieldEvery == 0)
        m_yield();
    if (line.size() < 3 || line.startsWith(QLatin1String("##")))
        return;
    if (line.startsWith(QLatin1String("@@"))) {
        if (const auto code = countryOf(line))
            m_result.countryCode = code;
        return;
    }

    // Lesson, blank, flag, one column each; a short line has no flag column, which reads as a
    // blank.
    QStringView field[4];
    qsizetype at = 0;
    for (QStringView& column : field) {
        const qsizetype next = advance(line, at, 1);
        column = next > at ? line.sliced(at, next - at) : QStringView(u" ");
        at = next;
    }
    // A one-digit lesson, written with a blank before or after it, gets its leading "0".
    const auto isBlank = [](QStringView column) { return column.size() == 1 && column[0] == u' '; };
    if (isBlank(field[0]) != isBlank(field[1])) {
        field[1] = isBlank(field[0]) ? field[1] : field[0];
        field[0] = u"0";
    }
    const int lessonNumber =
        field[0].size() == 1 && field[1].size() == 1 ? lessonNumberOf(field[0][0], field[1][0]) : 0;
    // Once the listed problems are full, a line refused for its lesson is only counted, whatever
    // its texts.
    if (lessonNumber == 0 && m_result.problems.size() >= kListedLines) {
        ++m_result.problemCount;
        return;
    }

    const qsizetype englishAt = advance(line, at, 1);
    const qsizetype mineAt = advance(line, englishAt, kEngTextWidth);
    const qsizetype end = advance(line, mineAt, kEngTextWidth);
    QString linin = trimBlanks(line.sliced(englishAt, mineAt - englishAt)).toString();
    QString linit = trimBlanks(line.sliced(mineAt, end - mineAt)).toString();
    // Without any bracket both rules leave the texts as they are and find nothing wrong.
    const BracketScan english = ScanBrackets(linin);
    const BracketScan mine = ScanBrackets(linit);
    if (english.tidies)
        linin = tidied(linin, true);
    if (mine.tidies)
        linit = tidied(linit, false);
    const bool brackets = english.any || mine.any;

    EngLineProblem::Kind problem;
    if (brackets && CheckBrackets(linin, linit) >= 1)
        problem = EngLineProblem::Kind::Brackets;
    else if (lessonNumber == 0)
        problem = EngLineProblem::Kind::Lesson;
    else {
        if (m_result.entries.size() >= kMaxEntries) {
            m_result.tooManyEntries = true;
            return;
        }
        const QString flag = isBlank(field[3])  ? m_blankFlag
                             : field[3] == u"c" ? m_criticalFlag
                                                : field[3].toString();
        m_result.entries.append(
            VocabularyEntry{m_lessons[lessonNumber], flag, std::move(linin), std::move(linit)});
        return;
    }
    // The notes belong to entries that are kept.
    while (!m_result.notes.isEmpty() && m_result.notes.constLast().lineNumber == n)
        m_result.notes.removeLast();
    ++m_result.problemCount;
    if (m_result.problems.size() >= kListedLines)
        return;
    QString lessonField;
    for (const QStringView column : field)
        lessonField.append(column);
    m_result.problems.append({problem, n, lessonField, std::move(linin), std::move(linit)});
}

// Tidying adds blanks before the bracket and after commas, and so can make a text that filled
// its 50 columns longer than they can hold: such a text could then never be saved. It is kept as
// it stands in the file instead (its alternatives still split on the commas), and noted.
QString LineParser::tidied(const QString& text, bool english) {
    QString t = NormaliseText(text);
    const qsizetype length = m_wide ? CharacterCount(t) : t.size();
    if (length <= kEngTextWidth)
        return t;
    m_result.notes.append({m_lineNumber, english, int(length)});
    return text;
}

// Calls read(begin, end) for each line as SplitLines finds them: CR LF, LF or a lone CR ends
// one, and a line end at the very end adds no empty line. Unit is QChar or char, and
// findEnd(from) gives the next CR or LF at or after from, or size.
template <typename Unit, typename FindEnd, typename Read>
void forEachLine(const Unit* data, qsizetype size, FindEnd findEnd, Read read) {
    qsizetype start = 0;
    while (start < size) {
        const qsizetype end = findEnd(start);
        read(start, end);
        start = end + 1;
        if (end + 1 < size && data[end] == Unit('\r') && data[end + 1] == Unit('\n'))
            ++start;
    }
}

// Where the next CR or LF byte is, or size when there is none.
qsizetype findLineEndByte(const char* data, qsizetype from, qsizetype size) {
    qsizetype i = from;
    // Eight bytes at a time: only the two line ends and a few control characters are below
    // 0x0E. (These bytes are never part of a longer UTF-8 sequence.)
    constexpr quint64 kBytes = 0x0101010101010101ULL;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, sizeof word);
        if (((word - kBytes * 0x0E) & ~word & (kBytes * 0x80)) != 0)
            break;
    }
    for (; i < size; ++i) {
        if (data[i] == '\n' || data[i] == '\r')
            return i;
    }
    return size;
}
} // namespace

EngReadResult ParseEngText(const QString& text, const std::function<void()>& yield) {
    // Most lines of a long file are data lines of 105 characters.
    LineParser parser(yield, text.size() / 100 + 1, true);
    const QChar* data = text.constData();
    forEachLine(
        data, text.size(), [&](qsizetype from) { return findLineEnd(data, from, text.size()); },
        [&](qsizetype begin, qsizetype end) {
            parser.read(QStringView(data + begin, end - begin));
        });
    return parser.finish(EngEncoding::Windows1252);
}

// Decodes one line at a time into the same buffer rather than the whole file at once: a long
// file then needs no second copy of itself in memory. Gives the lines DecodeEng and SplitLines
// would give.
EngReadResult ParseEngBytes(const QByteArray& bytes, const std::function<void()>& yield) {
    const EngEncoding encoding = DetectEncoding(bytes);
    QByteArrayView all(bytes);
    // DecodeEng drops the byte-order mark, and Qt's UTF-8 decoding one more right after it.
    for (int i = 0; i < 2 && encoding == EngEncoding::Utf8 && all.startsWith("\xEF\xBB\xBF"); ++i)
        all = all.sliced(3);

    // Each line on its own, as if it were the whole file: a byte-order mark inside the text is
    // kept as a character, and a broken sequence is replaced where it stands.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                    QStringConverter::Flag::ConvertInitialBom);
    QString line;
    // Windows-1252 has no character beyond the 16-bit range.
    LineParser parser(yield, all.size() / 100 + 1, encoding == EngEncoding::Utf8);
    const char* data = all.data();
    forEachLine(
        data, all.size(), [&](qsizetype from) { return findLineEndByte(data, from, all.size()); },
        [&](qsizetype begin, qsizetype end) {
            const QByteArrayView bytesOfLine = all.sliced(begin, end - begin);
            line.resize(encoding == EngEncoding::Utf8 ? utf8.requiredSpace(bytesOfLine.size())
                                                      : bytesOfLine.size());
            QChar* out = line.data();
            if (encoding == EngEncoding::Utf8)
                line.truncate(utf8.appendToBuffer(out, bytesOfLine) - out);
            else
                line.truncate(DecodeWindows1252(bytesOfLine, out) - out);
            parser.read(line);
        });
    return parser.finish(encoding);
}

bool ReadEngFile(const QString& path, EngReadResult& result, QString& error,
                 const std::function<void()>& yield) {
    return ReadEngFile(path, result, error, yield, nullptr);
}

bool ReadEngFile(const QString& path, EngReadResult& result, QString& error,
                 const std::function<void()>& yield, QByteArray* bytesRead) {
    QByteArray bytes;
    QString reason;
    if (ReadWholeFile(path, kMaxEngFileBytes, bytes, reason)) {
        result = ParseEngBytes(bytes, yield);
        if (bytesRead)
            *bytesRead = std::move(bytes);
        return true;
    }
    error = QStringLiteral("Impossibile aprire il file\r\n%1\r\n%2")
                .arg(QDir::toNativeSeparators(path), reason);
    return false;
}

QString SkippedLinesMessage(int more, const QString& path) {
    return QStringLiteral(
               "Il file\r\n%1\r\nha altre %2 righe ignorate, che usano male le parentesi o "
               "le virgole o hanno un numero di lezione non valido.\r\nL'elenco delle "
               "righe: quarvelo --check \"%1\"")
        .arg(QDir::toNativeSeparators(path), QString::number(more));
}

QString TooManyEntriesMessage(const QString& path) {
    return QStringLiteral("Il file\r\n%1\r\ncontiene più di %2 voci, il massimo che il programma "
                          "può tenere.\r\nIl file non è stato aperto.")
        .arg(QDir::toNativeSeparators(path), QString::number(kMaxEntries));
}
