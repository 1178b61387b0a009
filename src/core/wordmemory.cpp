#include "core/wordmemory.h"

#include "core/companionfile.h"
#include "core/computertag.h"
#include "core/engwriter.h"
#include "core/filesystem.h"

#include <QDateTime>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kDaySeconds = 86400;
constexpr qint64 kUnixEpochJulianDay = 2440588;
constexpr qint64 kMaxFileBytes = 256 * 1024 * 1024;
const QString kHeader = QStringLiteral("Quarvelo ripasso ");
const char kKinds[] = {'I', 'M', 'A'};

QString escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool unescaped(const QString& text, QString& out) {
    if (!text.contains(u'\\')) {
        out = text;
        return true;
    }
    out.clear();
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (++i == text.size())
            return false;
        switch (text[i].unicode()) {
        case u'\\':
            out += u'\\';
            break;
        case u't':
            out += u'\t';
            break;
        case u'n':
            out += u'\n';
            break;
        case u'r':
            out += u'\r';
            break;
        default:
            return false;
        }
    }
    return true;
}

// The reviews are plain ASCII, read straight from the bytes: a full file holds a great many.
bool digits(QByteArrayView s, int& value) {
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
    secs = (date.toJulianDay() - kUnixEpochJulianDay) * kDaySeconds + h * 3600 + mi * 60 + se;
    return true;
}

QString formatTime(qint64 secs) {
    return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC).toString(Qt::ISODate);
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

QString formatReview(const Review& r) {
    return formatTime(r.when) + QLatin1Char(' ') + QLatin1Char(kKinds[std::clamp(r.kind, 0, 2)]) +
           QLatin1Char(' ') + QString::number(r.seconds) + QLatin1Char('/') +
           QString::number(r.timeLimit) + QLatin1String("s ") + QString::number(r.wrongKeys) +
           QLatin1String(r.helpUsed ? "e aiuto " : "e - ") + GradeName(r.grade()) +
           (r.origin ? QLatin1Char(' ') + ComputerTag::format(r.origin) : QString());
}

// Reviews of one second made on two computers go in the order of their marks, so that both
// computers write the same file.
bool reviewBefore(const Review& a, const Review& b) {
    if (a.when != b.when)
        return a.when < b.when;
    return a.kind != b.kind ? a.kind < b.kind : a.origin < b.origin;
}

} // namespace

QString WordMemory::PathFor(const QString& vocabularyPath) {
    // Beside the file itself: a vocabulary opened through a link, or by two names, has one
    // memory, the one its lock guards and its copies keep.
    const QString canonical = QFileInfo(vocabularyPath).canonicalFilePath();
    return CompanionFilePath(canonical.isEmpty() ? vocabularyPath : canonical,
                             QStringLiteral(".ripasso"));
}

QString WordMemory::Key(const QString& english, const QString& myLanguage) {
    return english + QLatin1Char('\t') + myLanguage;
}

WordMemory::WordMemory(double desiredRetention)
    : m_scheduler(desiredRetention), m_utcOffset(QDateTime::currentDateTime().offsetFromUtc()),
      m_origin(ComputerTag::local()) {}

void WordMemory::setDesiredRetention(double retention) {
    m_scheduler = FsrsScheduler(retention);
    for (WordRecord& w : m_words)
        update(w);
}

qint64 WordMemory::dayOf(qint64 secs) const {
    const qint64 local = secs + m_utcOffset;
    return local >= 0 ? local / kDaySeconds : -((-local + kDaySeconds - 1) / kDaySeconds);
}

QDate WordMemory::dateOfDay(qint64 day) {
    return QDate::fromJulianDay(day + kUnixEpochJulianDay);
}

int WordMemory::indexOf(const QString& english, const QString& myLanguage) const {
    return m_index.value(Key(english, myLanguage), -1);
}

double WordMemory::retrievability(const WordRecord& word, qint64 now) const {
    if (word.isNew())
        return 0;
    const double days = double(now - word.reviews.back().when) / double(kDaySeconds);
    return m_scheduler.retrievability(days, word.state.stability);
}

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
        const ReviewGrade grade = r.grade();
        word.state = i == 0 ? m_scheduler.first(grade)
                            : m_scheduler.next(word.state, double(day - previousDay), grade);
        previousDay = day;
        seconds += r.seconds;
        if (grade == ReviewGrade::Again || grade == ReviewGrade::Hard)
            ++word.errors;
    }
    word.lastDay = previousDay;
    word.meanSeconds = double(seconds) / double(word.reviews.size());
    word.dueDay = word.reviews.back().grade() == ReviewGrade::Again
                      ? word.lastDay
                      : word.lastDay + m_scheduler.nextIntervalDays(word.state.stability);
}

void WordMemory::mergeReviews(WordRecord& into, const QVector<Review>& reviews) const {
    // A review of the same second is added after those already there, unless it is one of them.
    for (const Review& r : reviews) {
        const auto [from, to] =
            std::equal_range(into.reviews.begin(), into.reviews.end(), r, reviewBefore);
        if (std::find(from, to, r) == to)
            into.reviews.insert(to, r);
    }
}

int WordMemory::add(WordRecord record) {
    const QString key = Key(record.english, record.myLanguage);
    const int at = m_index.value(key, -1);
    if (at >= 0) {
        mergeReviews(m_words[at], record.reviews);
        update(m_words[at]);
        return at;
    }
    update(record);
    ++m_revision;
    m_words.append(std::move(record));
    m_index.insert(key, int(m_words.size() - 1));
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
    if (Key(from.english, from.myLanguage) == Key(to.english, to.myLanguage))
        return;
    std::optional<WordRecord> record = take(from);
    if (!record)
        return;
    record->english = to.english;
    record->myLanguage = to.myLanguage;
    put(*record);
}

std::optional<WordRecord> WordMemory::take(const VocabularyEntry& entry) {
    const QString key = Key(entry.english, entry.myLanguage);
    const int at = m_index.value(key, -1);
    if (at < 0)
        return std::nullopt;
    WordRecord taken = std::move(m_words[at]);
    m_index.remove(key);
    const int last = int(m_words.size() - 1);
    if (at != last) {
        m_words[at] = std::move(m_words[last]);
        m_index[Key(m_words[at].english, m_words[at].myLanguage)] = at;
    }
    m_words.removeLast();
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
    m_index.clear();
    m_dropped.clear();
    m_changed = false;
}

QByteArray WordMemory::format() const {
    QString text = kHeader + QString::number(kVersion) + QLatin1Char('\n');
    text += QStringLiteral("# inglese\tmia lingua\tprossimo ripasso\tstabilità (giorni)\t"
                           "difficoltà (1-10)\tripassi: data e ora UTC, prova (I dall'Inglese, "
                           "M all'Inglese, A ascolto), secondi/limite, tasti errati, aiuto, "
                           "voto\n");
    // In the order of the texts, so that two saves of the same memory give the same file.
    QVector<const WordRecord*> sorted;
    sorted.reserve(m_words.size());
    for (const WordRecord& w : m_words)
        sorted.append(&w);
    std::sort(sorted.begin(), sorted.end(), [](const WordRecord* a, const WordRecord* b) {
        return a->english != b->english ? a->english < b->english : a->myLanguage < b->myLanguage;
    });
    for (const WordRecord* w : sorted) {
        text += escaped(w->english) + QLatin1Char('\t') + escaped(w->myLanguage) +
                QLatin1Char('\t') + dateOfDay(w->dueDay).toString(Qt::ISODate) + QLatin1Char('\t') +
                QString::number(w->state.stability, 'f', 2) + QLatin1Char('\t') +
                QString::number(w->state.difficulty, 'f', 2);
        for (const Review& r : w->reviews)
            text += QLatin1Char('\t') + formatReview(r);
        text += QLatin1Char('\n');
    }
    return text.toUtf8();
}

bool WordMemory::parse(const QByteArray& bytes, QStringList& problems) {
    clear();
    const QByteArrayView all(bytes);
    const qsizetype lineCount = all.count('\n') + 1;
    m_words.reserve(lineCount);
    m_index.reserve(lineCount);
    const QByteArray header = kHeader.toUtf8();
    bool headerSeen = false;
    int number = 0;
    for (qsizetype start = 0; start <= all.size();) {
        qsizetype end = all.indexOf('\n', start);
        if (end < 0)
            end = all.size();
        QByteArrayView line = all.sliced(start, end - start);
        start = end + 1;
        ++number;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        if (!headerSeen) {
            int version = 0;
            if (!line.startsWith(header) || !digits(line.sliced(header.size()), version) ||
                version < 1 || version > kVersion) {
                problems << QStringLiteral("Il file di ripasso non è di una versione conosciuta.");
                return false;
            }
            headerSeen = true;
            continue;
        }
        // Fields one after the other, without a list of them.
        qsizetype from = 0;
        int field = 0;
        bool ok = true;
        WordRecord record;
        record.reviews.reserve(8);
        while (ok && from <= line.size()) {
            qsizetype stop = line.indexOf('\t', from);
            if (stop < 0)
                stop = line.size();
            const QByteArrayView text = line.sliced(from, stop - from);
            if (field == 0)
                ok =
                    unescaped(QString::fromUtf8(text), record.english) && !record.english.isEmpty();
            else if (field == 1)
                ok = unescaped(QString::fromUtf8(text), record.myLanguage);
            else if (field >= 5) {
                Review r;
                ok = parseReview(text, r);
                record.reviews.append(r);
            }
            ++field;
            from = stop + 1;
        }
        ok = ok && field >= 5;
        if (!ok || record.reviews.isEmpty()) {
            problems << QStringLiteral("Riga %1 del file di ripasso non leggibile: saltata.")
                            .arg(number);
            continue;
        }
        std::stable_sort(record.reviews.begin(), record.reviews.end(), reviewBefore);
        add(std::move(record));
    }
    if (!headerSeen && !bytes.trimmed().isEmpty()) {
        problems << QStringLiteral("Il file di ripasso non è di una versione conosciuta.");
        clear();
        return false;
    }
    return true;
}

bool WordMemory::load(const QString& vocabularyPath, QStringList& problems, QString& error) {
    clear();
    const QString path = PathFor(vocabularyPath);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return true;
    QByteArray bytes;
    QString reason;
    if (!ReadWholeFile(path, kMaxFileBytes, bytes, reason)) {
        error = QStringLiteral("Il file di ripasso %1 non si può leggere: %2").arg(path, reason);
        return false;
    }
    parse(bytes, problems);
    m_changed = false;
    return true;
}

bool WordMemory::merge(const QString& vocabularyPath, QStringList& problems, QString& error) {
    WordMemory other;
    other.m_utcOffset = m_utcOffset;
    if (!other.load(vocabularyPath, problems, error))
        return false;
    mergeFrom(other);
    return true;
}

void WordMemory::mergeFrom(const WordMemory& other) {
    for (const WordRecord& w : other.m_words) {
        m_dropped.remove(Key(w.english, w.myLanguage));
        add(w);
        m_changed = true;
    }
}

bool WordMemory::save(const QString& vocabularyPath, QString& error, FileSystem& fs) {
    const QString path = PathFor(vocabularyPath);
    if (path.isEmpty())
        return true;
    const bool exists = QFileInfo::exists(path);
    if (!exists && m_words.isEmpty())
        return true;
    if (exists) {
        QByteArray bytes;
        QString reason;
        QStringList problems;
        WordMemory onDisk;
        onDisk.m_utcOffset = m_utcOffset;
        if (ReadWholeFile(path, kMaxFileBytes, bytes, reason) && !onDisk.parse(bytes, problems)) {
            // A file of a later version is not ours to overwrite.
            error = QStringLiteral("Il file di ripasso %1 è di una versione più recente: non è "
                                   "stato sovrascritto.")
                        .arg(path);
            return false;
        }
        for (const WordRecord& w : onDisk.m_words)
            if (!m_dropped.contains(Key(w.english, w.myLanguage)))
                add(w);
    }
    QString reason;
    // Made as private as the vocabulary: it tells what was studied and when.
    if (!WriteWholeFile(path, format(), reason, fs, nullptr, ModeForFilesOf(vocabularyPath))) {
        error = QStringLiteral("Il file di ripasso %1 non è stato salvato: %2").arg(path, reason);
        return false;
    }
    m_dropped.clear();
    m_changed = false;
    return true;
}
