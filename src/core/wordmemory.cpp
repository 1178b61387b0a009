#include "core/wordmemory.h"

#include "core/companionfile.h"
#include "core/computertag.h"
#include "core/engwriter.h"
#include "core/filesystem.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kDaySeconds = 86400;
constexpr qint64 kUnixEpochJulianDay = 2440588;
const QString kHeader = QStringLiteral("Quarvelo ripasso ");
// The position of a letter is the value of Review::kind, and saved files hold the letters: another
// order would turn the reviews already written into those of another test.
const char kKinds[] = {'I', 'M', 'A'};

// The special characters are all ASCII, so their bytes are escaped as they are in UTF-8.
void appendEscaped(QByteArray& out, const QString& text) {
    // Most texts are ASCII: written straight, without a UTF-8 copy of each.
    const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype size = text.size();
    if (std::all_of(units, units + size, [](char16_t u) { return u < 0x80; })) {
        const qsizetype at = out.size();
        out.resize(at + 2 * size);
        char* p = out.data() + at;
        for (qsizetype i = 0; i < size; ++i) {
            const char c = char(units[i]);
            switch (c) {
            case '\\':
                *p++ = '\\';
                *p++ = '\\';
                break;
            case '\t':
                *p++ = '\\';
                *p++ = 't';
                break;
            case '\n':
                *p++ = '\\';
                *p++ = 'n';
                break;
            case '\r':
                *p++ = '\\';
                *p++ = 'r';
                break;
            default:
                *p++ = c;
            }
        }
        out.resize(p - out.constData());
        return;
    }
    const QByteArray bytes = text.toUtf8();
    for (const char c : bytes) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

bool unescaped(QByteArrayView text, QString& out) {
    if (!text.contains('\\')) {
        out = QString::fromUtf8(text);
        return true;
    }
    QByteArray plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\') {
            plain += c;
            continue;
        }
        if (++i == text.size())
            return false;
        switch (text[i]) {
        case '\\':
            plain += '\\';
            break;
        case 't':
            plain += '\t';
            break;
        case 'n':
            plain += '\n';
            break;
        case 'r':
            plain += '\r';
            break;
        default:
            return false;
        }
    }
    out = QString::fromUtf8(plain);
    return true;
}

// The reviews are plain ASCII, read straight from the bytes: a full file holds a great many.
bool digits(QByteArrayView s, int& value) {
    // Nine digits at most: 999999999 still fits an int, so the sum below cannot overflow. Signs
    // and blanks are refused.
    if (s.isEmpty() || s.size() > 9)
        return false;
    value = 0;
    for (const char c : s) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// "2026-12-22T11:30:05Z"
bool parseTime(QByteArrayView s, qint64& secs) {
    // The length is tested first, since the fixed positions after it are read without any other
    // check.
    if (s.size() != 20 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' ||
        s[16] != ':' || s[19] != 'Z')
        return false;
    int y, mo, d, h, mi, se;
    if (!digits(s.sliced(0, 4), y) || !digits(s.sliced(5, 2), mo) || !digits(s.sliced(8, 2), d) ||
        !digits(s.sliced(11, 2), h) || !digits(s.sliced(14, 2), mi) || !digits(s.sliced(17, 2), se))
        return false;
    const QDate date(y, mo, d);
    if (!date.isValid() || h > 23 || mi > 59 || se > 59)
        return false;
    // "1970-01-02T00:00:05Z" gives (2440589 - 2440588) * 86400 + 5 = 86405.
    secs = (date.toJulianDay() - kUnixEpochJulianDay) * kDaySeconds + h * 3600 + mi * 60 + se;
    return true;
}

void appendTwo(QByteArray& out, int value) {
    out += char('0' + value / 10);
    out += char('0' + value % 10);
}

// The numbers of a great many reviews, written without a text made for each, as
// QByteArray::number writes them.
char* putNumber(char* p, qint64 value) {
    char digits[24];
    int n = 0;
    quint64 rest = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        digits[n++] = char('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0)
        *p++ = '-';
    while (n > 0)
        *p++ = digits[--n];
    return p;
}

void appendNumber(QByteArray& out, qint64 value) {
    char text[24];
    out.append(text, putNumber(text, value) - text);
}

char* putTwo(char* p, int value) {
    *p++ = char('0' + value / 10);
    *p++ = char('0' + value % 10);
    return p;
}

// "2026-12-24" for a day counted from 1970.
void appendDate(QByteArray& out, qint64 day) {
    const QDate date = QDate::fromJulianDay(day + kUnixEpochJulianDay);
    int year, month, dayOfMonth;
    date.getDate(&year, &month, &dayOfMonth);
    if (year < 0 || year > 9999) {
        out += date.toString(Qt::ISODate).toLatin1();
        return;
    }
    char text[10];
    char* p = putTwo(putTwo(text, year / 100), year % 100);
    *p++ = '-';
    p = putTwo(p, month);
    *p++ = '-';
    p = putTwo(p, dayOfMonth);
    out.append(text, p - text);
}

// "2.31": two decimals, for the reader's eye.
void appendHundredths(QByteArray& out, double value) {
    if (!std::isfinite(value) || std::abs(value) > 1e15) {
        out += QByteArray::number(value, 'f', 2);
        return;
    }
    qint64 hundredths = std::llround(value * 100);
    if (hundredths < 0) {
        out += '-';
        hundredths = -hundredths;
    }
    appendNumber(out, hundredths / 100);
    out += '.';
    appendTwo(out, int(hundredths % 100));
}

void appendTime(QByteArray& out, qint64 secs) {
    const qint64 days = secs >= 0 ? secs / kDaySeconds : -((-secs + kDaySeconds - 1) / kDaySeconds);
    const qint64 rest = secs - days * kDaySeconds;
    const QDate date = QDate::fromJulianDay(days + kUnixEpochJulianDay);
    int year, month, day;
    date.getDate(&year, &month, &day);
    if (year < 0 || year > 9999) {
        out += QDateTime::fromSecsSinceEpoch(secs, Qt::UTC).toString(Qt::ISODate).toUtf8();
        return;
    }
    char text[20];
    char* p = putTwo(putTwo(text, year / 100), year % 100);
    *p++ = '-';
    p = putTwo(p, month);
    *p++ = '-';
    p = putTwo(p, day);
    *p++ = 'T';
    p = putTwo(p, int(rest / 3600));
    *p++ = ':';
    p = putTwo(p, int(rest / 60 % 60));
    *p++ = ':';
    p = putTwo(p, int(rest % 60));
    *p++ = 'Z';
    out.append(text, p - text);
}

// "5/10s": seconds taken and the limit; "0e": wrong keys.
bool parseCount(QByteArrayView s, char unit, int& value) {
    return s.size() >= 2 && s.back() == unit && digits(s.chopped(1), value);
}

// The next word of a review, up to a blank; `from` moves past it.
QByteArrayView nextPart(QByteArrayView text, qsizetype& from) {
    while (from < text.size() && text[from] == ' ')
        ++from;
    const qsizetype start = from;
    while (from < text.size() && text[from] != ' ')
        ++from;
    return text.sliced(start, from - start);
}

bool parseReview(QByteArrayView text, Review& review) {
    qsizetype from = 0;
    if (!parseTime(nextPart(text, from), review.when))
        return false;
    const QByteArrayView kindPart = nextPart(text, from);
    const char letter = kindPart.size() == 1 ? kindPart[0] : '\0';
    const auto kind = std::find(std::begin(kKinds), std::end(kKinds), letter);
    if (kind == std::end(kKinds))
        return false;
    review.kind = int(kind - std::begin(kKinds));
    const QByteArrayView time = nextPart(text, from);
    const qsizetype slash = time.indexOf('/');
    if (slash < 1 || !digits(time.first(slash), review.seconds) ||
        !parseCount(time.sliced(slash + 1), 's', review.timeLimit) || review.timeLimit < 1 ||
        !parseCount(nextPart(text, from), 'e', review.wrongKeys))
        return false;
    const QByteArrayView help = nextPart(text, from);
    if (help == "aiuto")
        review.helpUsed = true;
    else if (help == "-")
        review.helpUsed = false;
    else
        return false;
    // The grade name that may follow is for the reader; it is worked out from the rest. The
    // computer's mark comes last.
    for (QByteArrayView part = nextPart(text, from); !part.isEmpty(); part = nextPart(text, from))
        if (part.startsWith('@') && !(review.origin = ComputerTag::parse(part)))
            return false;
    return true;
}

void appendReview(QByteArray& out, const Review& r, ReviewGrade grade) {
    appendTime(out, r.when);
    char text[64];
    char* p = text;
    *p++ = ' ';
    *p++ = kKinds[std::clamp(r.kind, 0, 2)];
    *p++ = ' ';
    p = putNumber(p, r.seconds);
    *p++ = '/';
    p = putNumber(p, r.timeLimit);
    *p++ = 's';
    *p++ = ' ';
    p = putNumber(p, r.wrongKeys);
    out.append(text, p - text);
    out += r.helpUsed ? "e aiuto " : "e - ";
    // Four names, spelt once rather than for each of a great many reviews.
    static const QByteArray names[] = {
        GradeName(ReviewGrade::Again).toUtf8(), GradeName(ReviewGrade::Hard).toUtf8(),
        GradeName(ReviewGrade::Good).toUtf8(), GradeName(ReviewGrade::Easy).toUtf8()};
    out += names[std::clamp(int(grade) - 1, 0, 3)];
    if (r.origin) {
        out += ' ';
        out += ComputerTag::format(r.origin).toLatin1();
    }
}

// Reviews of one second made on two computers go in the order of their marks, so that both
// computers write the same file.
bool reviewBefore(const Review& a, const Review& b) {
    if (a.when != b.when)
        return a.when < b.when;
    return a.kind != b.kind ? a.kind < b.kind : a.origin < b.origin;
}

auto fullOrder(const Review& r) {
    return std::tie(r.when, r.kind, r.seconds, r.timeLimit, r.wrongKeys, r.helpUsed, r.origin);
}

// Sorted by time, reviews of the same second in the order they came; one of two equal reviews
// goes.
void sortAndDeduplicate(QVector<Review>& reviews) {
    if (reviews.size() < 2)
        return;
    std::stable_sort(reviews.begin(), reviews.end(), reviewBefore);
    auto out = reviews.begin();
    for (auto it = reviews.begin(); it != reviews.end();) {
        auto end = it + 1;
        while (end != reviews.end() && !reviewBefore(*it, *end))
            ++end;
        const auto first = out;
        if (end - it <= 16) {
            for (auto p = it; p != end; ++p)
                if (std::find(first, out, *p) == out)
                    *out++ = *p;
        } else {
            std::vector<Review> same(it, end);
            std::sort(same.begin(), same.end(),
                      [](const Review& a, const Review& b) { return fullOrder(a) < fullOrder(b); });
            out = std::copy(same.begin(), std::unique(same.begin(), same.end()), out);
        }
        it = end;
    }
    reviews.erase(out, reviews.end());
}

// The lines that can be words (those of five tabs at least), counted a piece at a time.
struct WordLineCount {
    qsizetype lines = 0;
    int tabs = 0; // in the line so far, up to five
    // memchr rather than a test of every byte: this pass reads the whole file before the
    // reading proper, and a merge at each save pays for it.
    void add(QByteArrayView piece) {
        const char* p = piece.data();
        const char* const end = p + piece.size();
        while (p < end) {
            const auto* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            const char* const lineEnd = nl ? nl : end;
            while (tabs < 5) {
                const auto* tab =
                    static_cast<const char*>(std::memchr(p, '\t', size_t(lineEnd - p)));
                if (!tab)
                    break;
                ++tabs;
                p = tab + 1;
            }
            if (!nl)
                return; // the line goes on in the next piece
            lines += tabs == 5;
            tabs = 0;
            p = nl + 1;
        }
    }
    qsizetype finish() { return lines + (tabs == 5); }
};

// Gives each line of the file to `take`, read a piece at a time so that no copy of the whole
// file is held; a line longer than WordMemory::kLongestLine is given empty, as overlong.
// `take` returns false to stop. False, with an Italian reason, when the file cannot be read.
template <typename Take>
bool forEachLine(const QString& path, FileSystem& fs, Take take, QString& reason) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = fs.open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
    if (fd < 0) {
        const int error = errno;
        reason =
            error == EACCES || error == EPERM
                ? QStringLiteral("non si hanno i permessi per leggerlo.")
                : QStringLiteral("non è stato possibile aprirlo (%1).").arg(SystemErrorText(error));
        return false;
    }
    struct stat st;
    if (fs.fstat(fd, &st) != 0) {
        reason =
            QStringLiteral("non è stato possibile esaminarlo (%1).").arg(SystemErrorText(errno));
        fs.close(fd);
        return false;
    }
    reason = NotPlainFileReason(st.st_mode);
    if (reason.isEmpty() && st.st_size > WordMemory::kMaxFileBytes)
        reason =
            QStringLiteral("è troppo grande: più di %1 MB.").arg(WordMemory::kMaxFileBytes >> 20);
    if (!reason.isEmpty()) {
        fs.close(fd);
        return false;
    }
    constexpr qsizetype kPiece = 1 << 20;
    QByteArray buffer;
    qsizetype kept = 0; // bytes of an unfinished line at the start of the buffer
    bool overlong = false;
    qint64 total = 0;
    bool going = true;
    while (going) {
        if (buffer.size() < kept + kPiece)
            buffer.resize(kept + kPiece);
        const ssize_t n = fs.read(fd, buffer.data() + kept, size_t(kPiece));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            reason = QStringLiteral("errore di lettura (%1).").arg(SystemErrorText(errno));
            fs.close(fd);
            return false;
        }
        total += n;
        if (total > WordMemory::kMaxFileBytes) {
            reason = QStringLiteral("è troppo grande: più di %1 MB.")
                         .arg(WordMemory::kMaxFileBytes >> 20);
            fs.close(fd);
            return false;
        }
        const QByteArrayView all(buffer.constData(), kept + n);
        qsizetype start = 0;
        if (n == 0) {
            if (kept > 0 || overlong)
                take(overlong ? QByteArrayView() : all, overlong);
            break;
        }
        for (qsizetype end; going && (end = all.indexOf('\n', start)) >= 0; start = end + 1) {
            going = take(overlong ? QByteArrayView() : all.sliced(start, end - start), overlong);
            overlong = false;
        }
        kept = all.size() - start;
        if (overlong || kept > WordMemory::kLongestLine) {
            overlong = true;
            kept = 0;
        } else if (start > 0) {
            std::memmove(buffer.data(), buffer.constData() + start, size_t(kept));
        }
        if (buffer.size() > 2 * (kept + kPiece))
            buffer.resize(kept + kPiece);
    }
    fs.close(fd);
    return true;
}

// Gives the file to `take` a piece at a time, as forEachLine reads it.
template <typename Take>
bool forEachPiece(const QString& path, FileSystem& fs, Take take, QString& reason) {
    const int fd = fs.open(QFile::encodeName(path).constData(),
                           O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
    struct stat st;
    if (fd < 0 || fs.fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = QStringLiteral("non è stato possibile aprirlo (%1).").arg(SystemErrorText(errno));
        if (fd >= 0)
            fs.close(fd);
        return false;
    }
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const ssize_t n = fs.read(fd, buffer.data(), size_t(buffer.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            reason = QStringLiteral("errore di lettura (%1).").arg(SystemErrorText(errno));
            fs.close(fd);
            return false;
        }
        if (n == 0)
            break;
        total += n;
        if (total > WordMemory::kMaxFileBytes)
            break; // the reading proper says so
        take(QByteArrayView(buffer.constData(), n));
    }
    fs.close(fd);
    return true;
}

// "20261229T213300Z", and a number after it when that name is taken.
const QRegularExpression& setAsideStamp() {
    static const QRegularExpression stamp(QStringLiteral("^\\d{8}T\\d{6}Z(-\\d+)?$"));
    return stamp;
}
const QString kSetAsideMark = QStringLiteral(".da-unire-");
const QString kMemoryExtension = QStringLiteral(".ripasso");

} // namespace

QString WordMemory::PathFor(const QString& vocabularyPath) {
    // Beside the file itself: a vocabulary opened through a link, or by two names, has one
    // memory, the one its lock guards and its copies keep.
    const QString canonical = QFileInfo(vocabularyPath).canonicalFilePath();
    return CompanionFilePath(canonical.isEmpty() ? vocabularyPath : canonical, kMemoryExtension);
}

QString WordMemory::Key(const QString& english, const QString& myLanguage) {
    // A separator could be part of either text (a tab is one, as the vocabulary keeps it):
    // the length of the first tells where the second begins.
    return QString::number(english.size()) + QLatin1Char(':') + english + myLanguage;
}

QStringList WordMemory::SetAsidePaths(const QString& memoryPath) {
    const QFileInfo info(memoryPath);
    QString base = info.fileName();
    if (!base.endsWith(kMemoryExtension))
        return {};
    base.chop(kMemoryExtension.size());
    const QString prefix = base + kSetAsideMark;
    QStringList paths;
    const QDir folder = info.dir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (!name.startsWith(prefix) || !name.endsWith(kMemoryExtension))
            continue;
        const QString stamp =
            name.mid(prefix.size(), name.size() - prefix.size() - kMemoryExtension.size());
        if (setAsideStamp().match(stamp).hasMatch())
            paths << folder.filePath(name);
    }
    return paths;
}

WordMemory::WordMemory(double desiredRetention)
    : m_scheduler(desiredRetention), m_utcOffset(QDateTime::currentDateTime().offsetFromUtc()),
      m_origin(ComputerTag::local()) {}

void WordMemory::setDesiredRetention(double retention) {
    m_scheduler = FsrsScheduler(retention, m_scheduler.weights());
    for (WordRecord& w : m_words)
        update(w);
}

void WordMemory::setWeights(const FsrsScheduler::Weights& weights) {
    m_scheduler = FsrsScheduler(m_scheduler.desiredRetention(), weights);
    for (WordRecord& w : m_words)
        update(w);
}

// Rounds down before 1970 too, where plain division would round towards zero. With offset 0,
// second -1 gives -((1 + 86399) / 86400) = -1, not day 0. With an offset of 3600, second 84600
// (23:30 UTC) is already in day 1.
qint64 WordMemory::dayOf(qint64 secs) const {
    const qint64 local = secs + m_utcOffset;
    return local >= 0 ? local / kDaySeconds : -((-local + kDaySeconds - 1) / kDaySeconds);
}

QDate WordMemory::dateOfDay(qint64 day) {
    return QDate::fromJulianDay(day + kUnixEpochJulianDay);
}

qsizetype WordMemory::homeSlot(const QString& english, const QString& myLanguage) const {
    return qsizetype(qHashMulti(0, english, myLanguage) & size_t(m_slots.size() - 1));
}

void WordMemory::reserveIndex(qsizetype words) {
    qsizetype room = 16;
    while (room < 2 * words)
        room *= 2;
    if (room <= m_slots.size())
        return;
    m_slots.fill(-1, room);
    for (int i = 0; i < int(m_words.size()); ++i)
        placeIndex(i);
}

void WordMemory::placeIndex(int index) {
    if (2 * m_words.size() > m_slots.size()) {
        reserveIndex(m_words.size()); // places every word, this one too
        return;
    }
    const qsizetype mask = m_slots.size() - 1;
    qsizetype slot = homeSlot(m_words.at(index).english, m_words.at(index).myLanguage);
    while (m_slots.at(slot) >= 0)
        slot = (slot + 1) & mask;
    m_slots[slot] = index;
}

void WordMemory::eraseIndex(int index) {
    const qsizetype mask = m_slots.size() - 1;
    qsizetype slot = homeSlot(m_words.at(index).english, m_words.at(index).myLanguage);
    while (m_slots.at(slot) != index)
        slot = (slot + 1) & mask;
    // The words after it in the same run move back where their search would still find them.
    for (qsizetype next = slot;;) {
        next = (next + 1) & mask;
        const int other = m_slots.at(next);
        if (other < 0)
            break;
        const qsizetype home = homeSlot(m_words.at(other).english, m_words.at(other).myLanguage);
        const bool stays =
            slot <= next ? (slot < home && home <= next) : (slot < home || home <= next);
        if (!stays) {
            m_slots[slot] = other;
            slot = next;
        }
    }
    m_slots[slot] = -1;
}

void WordMemory::moveIndex(int from, int to) {
    const qsizetype mask = m_slots.size() - 1;
    qsizetype slot = homeSlot(m_words.at(from).english, m_words.at(from).myLanguage);
    while (m_slots.at(slot) != from)
        slot = (slot + 1) & mask;
    m_slots[slot] = to;
}

int WordMemory::indexOf(const QString& english, const QString& myLanguage) const {
    if (m_slots.isEmpty())
        return -1;
    const qsizetype mask = m_slots.size() - 1;
    for (qsizetype slot = homeSlot(english, myLanguage);; slot = (slot + 1) & mask) {
        const int at = m_slots.at(slot);
        if (at < 0)
            return -1;
        const WordRecord& w = m_words.at(at);
        if (w.english == english && w.myLanguage == myLanguage)
            return at;
    }
}

// Counts the exact time since the last review, so 36 hours are 1.5 days, while update counts the
// gaps between reviews in whole local days.
double WordMemory::retrievability(const WordRecord& word, qint64 now) const {
    if (word.isNew())
        return 0;
    const double days = double(now - word.reviews.back().when) / double(kDaySeconds);
    return m_scheduler.retrievability(days, word.state.stability);
}

// A word becomes due at the start of its local day, not at the hour of its last review, and stays
// due until it is reviewed.
bool WordMemory::isDue(const WordRecord& word, qint64 now) const {
    return !word.isNew() && word.dueDay <= dayOf(now);
}

int WordMemory::newOnDay(qint64 now) const {
    const qint64 today = dayOf(now);
    return int(std::count_if(m_words.cbegin(), m_words.cend(), [&](const WordRecord& w) {
        return !w.isNew() && dayOf(w.reviews.front().when) == today;
    }));
}

// The reviews replayed through the scheduler. A word forgotten at its last review is due again
// the same day, so that it comes back before the day's practice ends.
void WordMemory::update(WordRecord& word) const {
    word.errors = 0;
    word.meanSeconds = 0;
    if (word.reviews.isEmpty()) {
        word.state = {};
        return;
    }
    qint64 seconds = 0;
    qint64 previousDay = 0;
    for (qsizetype i = 0; i < word.reviews.size(); ++i) {
        const Review& r = word.reviews.at(i);
        const qint64 day = dayOf(r.when);
        const ReviewGrade grade = word.gradeOf(r);
        word.state = i == 0 ? m_scheduler.first(grade)
                            : m_scheduler.next(word.state, double(day - previousDay), grade);
        previousDay = day;
        seconds += r.seconds;
        if (grade == ReviewGrade::Again || grade == ReviewGrade::Hard)
            ++word.errors;
    }
    word.lastDay = previousDay;
    word.meanSeconds = double(seconds) / double(word.reviews.size());
    word.dueDay = word.gradeOf(word.reviews.back()) == ReviewGrade::Again
                      ? word.lastDay
                      : word.lastDay + m_scheduler.nextIntervalDays(word.state.stability);
}

void WordMemory::mergeReviews(QVector<Review>& into, const QVector<Review>& reviews) {
    // A review of the same second goes after those already there, unless it is one of them.
    if (reviews.size() > 4) {
        into.append(reviews);
        sortAndDeduplicate(into);
        return;
    }
    for (const Review& r : reviews) {
        const auto [from, to] = std::equal_range(into.begin(), into.end(), r, reviewBefore);
        if (std::find(from, to, r) == to)
            into.insert(to, r);
    }
}

void WordMemory::addUnreadableReviews(const QString& key, QByteArrayView fields) {
    if (fields.isEmpty())
        return;
    QByteArray& kept = m_unreadableReviews[key];
    if (kept.isEmpty()) {
        kept = fields.toByteArray();
        return;
    }
    if (kept == fields)
        return;
    // "\tone\ttwo": each field once.
    const QList<QByteArray> have = kept.split('\t');
    for (const QByteArray& field : fields.toByteArray().split('\t'))
        if (!field.isEmpty() && !have.contains(field))
            kept += '\t' + field;
}

int WordMemory::add(WordRecord record) {
    const int at = indexOf(record.english, record.myLanguage);
    if (at >= 0) {
        mergeReviews(m_words[at].reviews, record.reviews);
        update(m_words[at]);
        return at;
    }
    update(record);
    ++m_revision;
    m_words.append(std::move(record));
    placeIndex(int(m_words.size() - 1));
    return int(m_words.size() - 1);
}

void WordMemory::record(const VocabularyEntry& entry, const Review& review) {
    WordRecord record;
    record.english = entry.english;
    record.myLanguage = entry.myLanguage;
    record.reviews = {review};
    if (!review.origin)
        record.reviews.front().origin = m_origin;
    m_dropped.remove(Key(entry.english, entry.myLanguage));
    add(std::move(record));
    m_changed = true;
}

void WordMemory::rename(const VocabularyEntry& from, const VocabularyEntry& to) {
    if (from.english == to.english && from.myLanguage == to.myLanguage)
        return;
    const QString fromKey = Key(from.english, from.myLanguage);
    const QByteArray unreadable = m_unreadableReviews.value(fromKey);
    std::optional<WordRecord> record = take(from);
    if (!record)
        return;
    record->english = to.english;
    record->myLanguage = to.myLanguage;
    put(*record);
    addUnreadableReviews(Key(to.english, to.myLanguage), unreadable);
}

std::optional<WordRecord> WordMemory::take(const VocabularyEntry& entry) {
    const int at = indexOf(entry.english, entry.myLanguage);
    if (at < 0)
        return std::nullopt;
    const QString key = Key(entry.english, entry.myLanguage);
    eraseIndex(at);
    const int last = int(m_words.size() - 1);
    WordRecord taken = std::move(m_words[at]);
    if (at != last) {
        moveIndex(last, at);
        m_words[at] = std::move(m_words[last]);
    }
    m_words.removeLast();
    m_unreadableReviews.remove(key);
    ++m_revision;
    m_dropped.insert(key);
    m_changed = true;
    return taken;
}

void WordMemory::put(const WordRecord& record) {
    m_dropped.remove(Key(record.english, record.myLanguage));
    add(record);
    m_changed = true;
}

void WordMemory::clear() {
    ++m_revision;
    m_words.clear();
    m_slots.clear();
    m_dropped.clear();
    m_unreadableReviews.clear();
    m_unreadableLines.clear();
    m_refusal = Refusal::None;
    m_problemsNotNamed = 0;
    m_changed = false;
}

// The file's text, made a piece at a time, so that a save need not hold it whole.
class WordMemory::Writing {
public:
    explicit Writing(const WordMemory& memory) : m_memory(memory) {
        // In the order of the texts, so that two saves of the same memory give the same file.
        m_sorted.reserve(memory.m_words.size());
        for (const WordRecord& w : memory.m_words)
            m_sorted.append(&w);
        const auto before = [](const WordRecord* a, const WordRecord* b) {
            const int english = a->english.compare(b->english);
            return english != 0 ? english < 0 : a->myLanguage < b->myLanguage;
        };
        // Words read from a file this program wrote are in order already.
        if (!std::is_sorted(m_sorted.cbegin(), m_sorted.cend(), before))
            std::sort(m_sorted.begin(), m_sorted.end(), before);
    }

    // Bytes it takes at most, for a text made whole.
    qsizetype room() const {
        qsizetype room = 512 + m_memory.m_unreadableLines.size();
        for (const WordRecord* w : m_sorted)
            room += 3 * (w->english.size() + w->myLanguage.size()) + 30 + 48 * w->reviews.size();
        return room;
    }

    // Adds to `out` until it holds `enough` bytes or the text is all there; false once it is.
    bool appendTo(QByteArray& out, qsizetype enough) {
        if (m_next == 0 && !m_headDone) {
            out += kHeader.toUtf8() + QByteArray::number(kVersion) + '\n';
            out += QStringLiteral("# inglese\tmia lingua\tprossimo ripasso\tstabilità (giorni)\t"
                                  "difficoltà (1-10)\tripassi: data e ora UTC, prova (I "
                                  "dall'Inglese, M all'Inglese, A ascolto), secondi/limite, tasti "
                                  "errati, aiuto, voto\n")
                       .toUtf8();
            m_headDone = true;
        }
        const QHash<QString, QByteArray>& unreadable = m_memory.m_unreadableReviews;
        for (; m_next < m_sorted.size() && out.size() < enough; ++m_next) {
            const WordRecord* w = m_sorted.at(m_next);
            appendEscaped(out, w->english);
            out += '\t';
            appendEscaped(out, w->myLanguage);
            out += '\t';
            appendDate(out, w->dueDay);
            out += '\t';
            appendHundredths(out, w->state.stability);
            out += '\t';
            appendHundredths(out, w->state.difficulty);
            for (const Review& r : w->reviews) {
                out += '\t';
                appendReview(out, r, w->gradeOf(r));
            }
            if (!unreadable.isEmpty())
                out += unreadable.value(Key(w->english, w->myLanguage));
            out += '\n';
        }
        if (m_next < m_sorted.size())
            return true;
        out += m_memory.m_unreadableLines;
        return false;
    }

private:
    const WordMemory& m_memory;
    QVector<const WordRecord*> m_sorted;
    qsizetype m_next = 0;
    bool m_headDone = false;
};

QByteArray WordMemory::format() const {
    Writing writing(*this);
    QByteArray text;
    text.reserve(writing.room());
    writing.appendTo(text, std::numeric_limits<qsizetype>::max());
    return text;
}

bool WordMemory::writeFile(const QString& path, const QString& vocabularyPath, FileSystem& fs,
                           QString& reason) const {
    Writing writing(*this);
    constexpr qsizetype kPiece = 1 << 20;
    bool more = true;
    // Made as private as the vocabulary: it tells what was studied and when.
    return WriteWholeFile(
        path,
        [&](QByteArray& piece) {
            if (!more)
                return false;
            piece.resize(0);
            piece.reserve(kPiece + 4096);
            more = writing.appendTo(piece, kPiece);
            return true;
        },
        reason, fs, nullptr, ModeForFilesOf(vocabularyPath));
}

struct WordMemory::Reading {
    explicit Reading(QStringList& p) : problems(p) {}
    QStringList& problems;
    qsizetype number = 0;
    qsizetype unnamed = 0; // problems past those named
    int next = 0;          // the word after the last one found again
    bool headerSeen = false;
    bool textSeen = false; // anything but blank lines
    bool merging = false;  // into words held, which stay; words deleted here are not taken
    // Written out only for the problems named: a damaged file may have millions.
    template <typename Text> void problem(Text text) {
        if (problems.size() < kProblemsNamed)
            problems << text();
        else
            ++unnamed;
    }
};

void WordMemory::readLine(Reading& reading, QByteArrayView line, bool overlong) {
    const qsizetype number = ++reading.number;
    if (number == 1 && line.startsWith("\xEF\xBB\xBF"))
        line = line.sliced(3);          // a byte-order mark, as some editors put
    const QByteArrayView asRead = line; // kept so when it cannot be read
    if (line.endsWith('\r'))
        line.chop(1);
    if (!overlong && line.trimmed().isEmpty())
        return;
    reading.textSeen = true;
    if (!overlong && line.startsWith('#'))
        return;
    if (!reading.headerSeen) {
        const QByteArray header = kHeader.toUtf8();
        int version = 0;
        if (overlong || !line.startsWith(header))
            m_refusal = Refusal::NoHeader;
        else if (!digits(line.sliced(header.size()), version) || version < 1 || version > kVersion)
            m_refusal = Refusal::UnknownVersion;
        reading.headerSeen = true;
        return;
    }
    const auto unreadable = [&] {
        if (overlong || asRead.size() > kLongestKeptLine) {
            reading.problem([&] {
                return QStringLiteral("Riga %1 del file di ripasso non leggibile e lunga più di "
                                      "%2 MB: non sarà conservata.")
                    .arg(number)
                    .arg(kLongestKeptLine >> 20);
            });
            return;
        }
        reading.problem([&] {
            return QStringLiteral("Riga %1 del file di ripasso non leggibile: saltata.")
                .arg(number);
        });
        m_unreadableLines += asRead;
        m_unreadableLines += '\n';
    };
    // A word's line has its two texts, three fields for the eye and a review at least.
    const qsizetype tabs = overlong ? 0 : line.count('\t');
    if (overlong || tabs < 5)
        return unreadable();
    // Fields one after the other, without a list of them.
    WordRecord record;
    QByteArray bad;
    qsizetype from = 0;
    int field = 0;
    bool ok = true;
    record.reviews.reserve(tabs - 4);
    while (ok && from <= line.size()) {
        qsizetype stop = line.indexOf('\t', from);
        if (stop < 0)
            stop = line.size();
        const QByteArrayView text = line.sliced(from, stop - from);
        if (field == 0)
            ok = text.size() <= kLongestText && unescaped(text, record.english) &&
                 !record.english.isEmpty();
        else if (field == 1)
            ok = text.size() <= kLongestText && unescaped(text, record.myLanguage);
        else if (field >= 5) {
            Review r;
            if (parseReview(text, r)) {
                record.reviews.append(r);
            } else {
                bad += '\t';
                bad += text;
            }
        }
        ++field;
        from = stop + 1;
    }
    if (!ok || field < 5 || record.reviews.isEmpty())
        return unreadable();
    if (reading.merging && !m_dropped.isEmpty() &&
        m_dropped.contains(Key(record.english, record.myLanguage)))
        return;
    if (!bad.isEmpty()) {
        reading.problem([&] {
            return QStringLiteral("Riga %1 del file di ripasso: %2 ripassi non leggibili, "
                                  "conservati come sono.")
                .arg(number)
                .arg(bad.count('\t'));
        });
        addUnreadableReviews(Key(record.english, record.myLanguage), bad);
    }
    // A word on several lines gets its reviews together; each word is worked out once, at
    // the end.
    // A file read again is mostly in the order of the words held: the one after the last
    // found is tried first, before the table.
    int at = -1;
    if (reading.next > 0 && reading.next < m_words.size()) {
        const WordRecord& w = m_words.at(reading.next);
        if (w.english == record.english && w.myLanguage == record.myLanguage)
            at = reading.next;
    }
    if (at < 0)
        at = indexOf(record.english, record.myLanguage);
    if (at >= 0) {
        reading.next = at + 1;
        // A file read again at a save mostly repeats the reviews held: one equal to a review
        // already there would go at the end anyway, and is not added only to grow the list.
        // Looked for among a few only, so that a word of a great many stays quick to read.
        QVector<Review>& have = m_words[at].reviews;
        for (const Review& r : std::as_const(record.reviews)) {
            if (have.size() > 16 || std::find(have.cbegin(), have.cend(), r) == have.cend())
                have.append(r);
        }
        return;
    }
    m_words.append(std::move(record));
    placeIndex(int(m_words.size() - 1));
}

// The file's lines into the reading, up to the first that refuses the file.
bool WordMemory::readLines(Reading& reading, const QString& path, FileSystem& fs, QString& reason) {
    return forEachLine(
        path, fs,
        [&](QByteArrayView line, bool overlong) {
            readLine(reading, line, overlong);
            return m_refusal == Refusal::None;
        },
        reason);
}

void WordMemory::finishReading(Reading& reading) {
    if (!reading.merging)
        m_problemsNotNamed = reading.unnamed;
    if (reading.unnamed > 0)
        reading.problems << QStringLiteral("... e altre %1 righe del file di ripasso non "
                                           "leggibili.")
                                .arg(reading.unnamed);
    if (!reading.headerSeen && reading.textSeen)
        m_refusal = Refusal::NoHeader;
    if (m_refusal != Refusal::None) {
        const Refusal refusal = m_refusal;
        QStringList& problems = reading.problems;
        // Merging, nothing was taken yet: the first line that is no comment says it.
        if (!reading.merging) {
            clear();
            m_problemsNotNamed = reading.unnamed;
        }
        m_refusal = refusal;
        problems << (refusal == Refusal::NoHeader
                         ? QStringLiteral("Il file di ripasso non comincia con la riga «%1%2»: "
                                          "non è stato letto.")
                               .arg(kHeader)
                               .arg(kVersion)
                         : QStringLiteral("Il file di ripasso non è di una versione conosciuta."));
        return;
    }
    for (WordRecord& w : m_words) {
        sortAndDeduplicate(w.reviews);
        update(w);
    }
    ++m_revision;
}

bool WordMemory::parse(const QByteArray& bytes, QStringList& problems) {
    clear();
    const QByteArrayView all(bytes);
    WordLineCount count;
    count.add(all);
    const qsizetype words = count.finish();
    m_words.reserve(words);
    reserveIndex(words);
    Reading reading(problems);
    for (qsizetype start = 0; start <= all.size() && m_refusal == Refusal::None;) {
        qsizetype end = all.indexOf('\n', start);
        if (end < 0)
            end = all.size();
        if (end == all.size() && start == end)
            break;
        const QByteArrayView line = all.sliced(start, end - start);
        readLine(reading, line, line.size() > kLongestLine);
        start = end + 1;
    }
    finishReading(reading);
    return m_refusal == Refusal::None;
}

bool WordMemory::readFile(const QString& path, FileSystem& fs, QStringList& problems,
                          QString& reason) {
    clear();
    // Counted first, so that the words are held in room of their own size: a list grown as it
    // is read, or cut to size after, would be held twice over for a moment.
    WordLineCount count;
    if (!forEachPiece(
            path, fs, [&](QByteArrayView piece) { count.add(piece); }, reason))
        return false;
    const qsizetype words = count.finish();
    m_words.reserve(words);
    reserveIndex(words);
    Reading reading(problems);
    const bool read = readLines(reading, path, fs, reason);
    if (!read) {
        clear();
        return false;
    }
    finishReading(reading);
    // Room left by a word on several lines was never touched; only a great deal of it is
    // given back.
    if (m_words.size() < m_words.capacity() / 2)
        m_words.squeeze();
    return true;
}

bool WordMemory::mergeFile(const QString& path, FileSystem& fs, QString& reason, Refusal& refusal) {
    const Refusal own = m_refusal;
    m_refusal = Refusal::None;
    QByteArray heldLines = std::move(m_unreadableLines);
    m_unreadableLines.clear(); // those of the file, as it is now, are written back
    QStringList ignored;
    Reading reading(ignored);
    reading.merging = true;
    const bool read = readLines(reading, path, fs, reason);
    if (read)
        finishReading(reading);
    refusal = m_refusal;
    m_refusal = own;
    if (!read || refusal != Refusal::None) {
        m_unreadableLines = std::move(heldLines);
        // Reviews taken before the reading failed are the file's: they stay, worked out.
        for (WordRecord& w : m_words) {
            sortAndDeduplicate(w.reviews);
            update(w);
        }
        return read;
    }
    m_changed = true;
    return true;
}

void WordMemory::readSetAside(const QString& memoryPath, QStringList& problems,
                              QVector<SetAside>* seen) {
    const bool skipDropped = seen != nullptr; // for a save: words deleted here stay deleted
    for (const QString& path : SetAsidePaths(memoryPath)) {
        struct stat st;
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        WordMemory aside;
        aside.m_utcOffset = m_utcOffset;
        QStringList ignored;
        QString reason;
        if (!aside.readFile(path, FileSystem::system(), ignored, reason) ||
            aside.m_refusal != Refusal::None) {
            problems << QStringLiteral("I ripassi messi da parte in %1 non si possono leggere: "
                                       "il file resta dov'è.")
                            .arg(QDir::toNativeSeparators(path));
            continue;
        }
        for (WordRecord& w : aside.m_words) {
            const QString key = Key(w.english, w.myLanguage);
            if (skipDropped && m_dropped.contains(key))
                continue;
            addUnreadableReviews(key, aside.m_unreadableReviews.value(key));
            add(std::move(w));
        }
        if (seen)
            seen->append({path, qint64(st.st_size),
                          qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                          quint64(st.st_ino)});
    }
}

bool WordMemory::load(const QString& vocabularyPath, QStringList& problems, QString& error,
                      FileSystem& fs) {
    clear();
    const QString path = PathFor(vocabularyPath);
    if (path.isEmpty())
        return true;
    if (QFileInfo::exists(path)) {
        QString reason;
        if (!readFile(path, fs, problems, reason)) {
            error =
                QStringLiteral("Il file di ripasso %1 non si può leggere: %2").arg(path, reason);
            return false;
        }
    }
    if (m_refusal == Refusal::None)
        readSetAside(path, problems, nullptr);
    m_changed = false;
    return true;
}

bool WordMemory::merge(const QString& vocabularyPath, QStringList& problems, QString& error) {
    WordMemory other;
    other.m_utcOffset = m_utcOffset;
    const bool loaded = other.load(vocabularyPath, problems, error);
    m_problemsNotNamed = other.m_problemsNotNamed;
    if (!loaded)
        return false;
    for (WordRecord& w : other.m_words) {
        const QString key = Key(w.english, w.myLanguage);
        m_dropped.remove(key);
        addUnreadableReviews(key, other.m_unreadableReviews.value(key));
        add(std::move(w));
        m_changed = true;
    }
    return true;
}

void WordMemory::mergeFrom(const WordMemory& other) {
    for (const WordRecord& w : other.m_words) {
        // A word the two computers left alike needs no working out again.
        const int at = indexOf(w.english, w.myLanguage);
        if (at >= 0 && m_words.at(at).reviews == w.reviews &&
            !other.m_unreadableReviews.contains(Key(w.english, w.myLanguage)))
            continue;
        const QString key = Key(w.english, w.myLanguage);
        m_dropped.remove(key);
        addUnreadableReviews(key, other.m_unreadableReviews.value(key));
        add(w);
        m_changed = true;
    }
}

QString WordMemory::setAside(const QString& memoryPath, const QString& vocabularyPath,
                             FileSystem& fs, QString& reason) {
    QString path = m_setAsidePath;
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        QString base = memoryPath;
        base.chop(kMemoryExtension.size());
        const QString stamp =
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
        path = base + kSetAsideMark + stamp + kMemoryExtension;
        for (int n = 2; QFileInfo::exists(path); ++n)
            path = base + kSetAsideMark + stamp + QStringLiteral("-%1").arg(n) + kMemoryExtension;
    }
    if (!writeFile(path, vocabularyPath, fs, reason))
        return {};
    m_setAsidePath = path;
    return path;
}

bool WordMemory::save(const QString& vocabularyPath, QString& error, FileSystem& fs) {
    m_setAsideBySave = false;
    const QString path = PathFor(vocabularyPath);
    if (path.isEmpty())
        return true;
    const bool exists = QFileInfo::exists(path);
    if (!exists && m_words.isEmpty() && m_unreadableLines.isEmpty())
        return true;
    QStringList problems;
    QVector<SetAside> seen;
    if (exists) {
        // Read straight into the words held, so that the file is not held a second time.
        QString why;
        QString reason;
        Refusal refusal = Refusal::None;
        if (!mergeFile(path, fs, reason, refusal))
            why = QStringLiteral("non si può leggere: %1").arg(reason);
        else if (refusal == Refusal::NoHeader)
            why = QStringLiteral("non comincia con la riga «%1%2», che lo dice un file di "
                                 "ripasso:")
                      .arg(kHeader)
                      .arg(kVersion);
        else if (refusal == Refusal::UnknownVersion)
            why = QStringLiteral("è di una versione più recente o sconosciuta:");
        if (!why.isEmpty()) {
            // What it holds would be lost with it: the file stays, and this memory waits
            // beside it for the next reading.
            error = QStringLiteral("Il file di ripasso %1 %2 non è stato sovrascritto.")
                        .arg(QDir::toNativeSeparators(path), why);
            QString asideReason;
            const QString aside = setAside(path, vocabularyPath, fs, asideReason);
            if (aside.isEmpty())
                error += QStringLiteral(" Nemmeno i ripassi di questa sessione si sono potuti "
                                        "mettere da parte: %1")
                             .arg(asideReason);
            else
                error += QStringLiteral(" I ripassi di questa sessione sono stati messi da parte "
                                        "in %1 e vi saranno aggiunti alla prossima lettura.")
                             .arg(QDir::toNativeSeparators(aside));
            m_setAsideBySave = !aside.isEmpty();
            m_changed = true;
            return false;
        }
    }
    readSetAside(path, problems, &seen);
    QString reason;
    if (!writeFile(path, vocabularyPath, fs, reason)) {
        error = QStringLiteral("Il file di ripasso %1 non è stato salvato: %2").arg(path, reason);
        return false;
    }
    // What was set aside is in the file now; a file set aside again since it was read stays.
    for (const SetAside& s : std::as_const(seen)) {
        struct stat st;
        const QByteArray name = QFile::encodeName(s.path);
        if (::stat(name.constData(), &st) == 0 && qint64(st.st_size) == s.size &&
            qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec == s.modified &&
            quint64(st.st_ino) == s.inode)
            fs.unlink(name.constData());
    }
    m_setAsidePath.clear();
    m_dropped.clear();
    m_changed = false;
    return true;
}
