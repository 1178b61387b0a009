#pragma once

// Two computers studying one vocabulary in a folder that two real Syncthing daemons keep
// alike: the program's core on each side opens, reviews, appends log lines, edits and saves, in
// a schedule drawn at random, with the link between them cut and joined again; afterwards
// both sides must hold the same vocabulary, memory and log, with every review, log line and
// edit of both there once.
//
// Each side edits only words of its own (added, moved to another lesson, marked, deleted), so
// that what the vocabulary must hold at the end is known; both review the shared words. A
// question about an entry changed in two ways is answered as the student who made the changes
// would, and counted.

#include "core/computertag.h"
#include "core/conflictmerger.h"
#include "core/engreader.h"
#include "core/engwriter.h"
#include "core/exchangingfilesystem.h"
#include "core/testlog.h"
#include "core/wordmemory.h"
#include "support/syncthingpair.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

namespace twocomputers {

inline QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QString lessonOf(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// What both sides must hold at the end.
struct Expected {
    QMap<QString, VocabularyEntry> entries; // by English text, those not deleted
    QStringList reviews;                    // "word when kind seconds @mark"
    QStringList logLines;
    QStringList failures;
    int questions = 0;
};

inline QString reviewId(const QString& english, const Review& r) {
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(english)
        .arg(r.when)
        .arg(r.kind)
        .arg(r.seconds)
        .arg(ComputerTag::format(r.origin));
}

inline const QStringList& sharedWords() {
    static const QStringList words = {"house", "dog", "cat", "tree", "sun", "book"};
    return words;
}

class Computer {
public:
    Computer(int side, QString folder, QString localData, qint64 clockSkew, Expected& expected)
        : m_side(side), m_letter(side == 0 ? QStringLiteral("a") : QStringLiteral("b")),
          m_folder(std::move(folder)), m_merger(std::move(localData)), m_skew(clockSkew),
          m_expected(expected) {
        m_tag = ComputerTag::forName(m_letter.toLatin1() + "-computer");
    }

    bool isOpen() const { return m_open; }
    QString vocabulary() const { return m_vocabulary; }

    void use(const QString& name) { m_vocabulary = QDir(m_folder).filePath(name); }

    // While the engine puts a conflict copy aside and the other version in its place, the file
    // is missing for a moment: the program says it cannot be read, and the student tries
    // again.
    void waitForFile() const {
        for (int i = 0; i < 100 && !QFileInfo::exists(m_vocabulary); ++i)
            SyncthingPair::pause(50);
    }

    void open() {
        waitForFile();
        merge(m_merger.mergeAll(m_vocabulary, nullptr, chooser()));
        waitForFile();
        m_read = readBytes(m_vocabulary);
        if (m_read.isEmpty()) {
            m_expected.failures << m_letter + QStringLiteral(": il vocabolario non c'è");
            return;
        }
        const EngReadResult read = ParseEngBytes(m_read);
        if (read.problemCount)
            m_expected.failures << m_letter + QStringLiteral(": vocabolario danneggiato");
        m_entries = read.entries;
        m_merger.noteRead(m_vocabulary, m_read);
        m_memory = WordMemory();
        m_memory.setOrigin(m_tag);
        QStringList problems;
        QString error;
        if (!m_memory.load(m_vocabulary, problems, error) || !problems.isEmpty())
            m_expected.failures << m_letter + QStringLiteral(": ripasso non letto: ") + error +
                                       problems.join(u' ');
        m_log.setVocabularyPath(m_vocabulary);
        m_open = true;
        trace("open");
    }

    // A word of a test completed: one review of a shared word.
    void review(QRandomGenerator& random) {
        const QString english = sharedWords()[random.bounded(int(sharedWords().size()))];
        const int at = indexOf(english);
        if (at < 0)
            return;
        // Both computers' clocks tick alike, so that reviews of one second on both happen.
        const Review r{m_clockStart + m_skew + ++m_tick,
                       random.bounded(3),
                       random.bounded(1, 4),
                       10,
                       0,
                       false,
                       m_tag};
        m_memory.record(m_entries[at], r);
        m_expected.reviews << reviewId(english, r);
    }

    void logLine(QRandomGenerator& random) {
        TestLogRecord record;
        record.date = QStringLiteral("29/12/26");
        record.startTime = QStringLiteral("10:00:00");
        record.endTime =
            QTime(10, 0).addSecs(int(m_skew + ++m_tick)).toString(QStringLiteral("HH:mm:ss"));
        record.entryCount = int(m_entries.size());
        record.lessonsTested = QStringLiteral(" %1").arg(random.bounded(1, 21));
        record.wordsDone = ++m_lines;
        record.points = 1000 + 5000 * m_side + m_lines;
        const QString line = record.toLine();
        m_log.AppendTestLog(line);
        m_expected.logLines << line;
    }

    void edit(QRandomGenerator& random) {
        QVector<int> own;
        for (int i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].english.startsWith(m_letter + QLatin1Char('-')) &&
                m_expected.entries.contains(m_entries[i].english))
                own << i;
        const int what = own.isEmpty() ? 0 : random.bounded(4);
        if (what == 0) {
            const VocabularyEntry e{lessonOf(random.bounded(1, 21)), QStringLiteral(" "),
                                    QStringLiteral("%1-%2").arg(m_letter).arg(++m_added),
                                    QStringLiteral("parola %1%2").arg(m_letter).arg(m_added)};
            m_entries.insert(random.bounded(int(m_entries.size()) + 1), e);
            m_expected.entries.insert(e.english, e);
            return;
        }
        const int at = own[random.bounded(int(own.size()))];
        VocabularyEntry& e = m_entries[at];
        if (what == 1) {
            e.lesson = lessonOf(random.bounded(1, 21));
        } else if (what == 2) {
            e.criticalFlag = e.isCritical() ? QStringLiteral(" ") : QStringLiteral("c");
        } else {
            m_expected.entries.remove(e.english);
            m_entries.removeAt(at);
            return;
        }
        m_expected.entries.insert(e.english, e);
    }

    // Saving as the program does: conflict copies merged first, then the vocabulary (merged
    // with a version brought in since it was read), its memory and its log.
    void save(SyncthingPair& pair) {
        waitForFile();
        merge(m_merger.mergeAll(m_vocabulary, &m_memory, chooser()));
        waitForFile();
        const QByteArray disk = readBytes(m_vocabulary);
        trace("saving");
        if (disk != m_read && !ConflictMerger::sameEntries(m_read, disk)) {
            m_entries = ConflictMerger::mergeReplaced(m_read, m_entries, disk, chooser());
            m_merger.noteRead(m_vocabulary, disk);
        }
        const QByteArray bytes = FormatEngFile(m_entries, 1, EngEncoding::Windows1252);
        QString error;
        if (bytes != disk) {
            // As the program saves: a version the engine brings between the reading and the
            // rename is kept as a conflict copy.
            ExchangingFileSystem fs;
            if (!WriteWholeFile(m_vocabulary, bytes, error, fs))
                m_expected.failures << m_letter + QStringLiteral(": ") + error;
            if (fs.keepUnseen(m_vocabulary, disk, bytes))
                trace("kept a displaced version");
            m_merger.noteWritten(m_vocabulary, bytes);
        }
        m_read = bytes;
        const QString memoryPath = WordMemory::PathFor(m_vocabulary);
        const QByteArray memoryBefore = readBytes(memoryPath);
        ExchangingFileSystem memoryFs;
        if (!m_memory.save(m_vocabulary, error, memoryFs))
            m_expected.failures << m_letter + QStringLiteral(": ") + error;
        else
            m_merger.noteMemoryWritten(m_vocabulary, memoryFs.written());
        memoryFs.keepUnseen(memoryPath, memoryBefore, readBytes(memoryPath));
        if (!m_log.writeKept())
            m_expected.failures << m_letter + QStringLiteral(": righe del registro non scritte");
        m_open = false;
        trace("saved");
        pair.scan(m_side);
    }

    // What opening the vocabulary would do, with nothing studied.
    void tidy(SyncthingPair& pair) {
        open();
        save(pair);
    }

private:
    int indexOf(const QString& english) const {
        for (int i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].english == english)
                return i;
        return -1;
    }

    void trace(const char* what) const {
        if (!qEnvironmentVariableIsSet("QUARVELO_TRACE"))
            return;
        QStringList words;
        for (const VocabularyEntry& e : m_entries)
            if (!sharedWords().contains(e.english))
                words << e.lesson + e.criticalFlag.trimmed() + e.english;
        std::fprintf(stderr, "%s %s [%s] disk=[%s] copies=%d\n", qPrintable(m_letter), what,
                     qPrintable(words.join(u',')), qPrintable(diskWords()),
                     int(ConflictMerger::copiesOf(m_vocabulary).size()));
    }
    QString diskWords() const {
        QStringList words;
        for (const VocabularyEntry& e : ParseEngBytes(readBytes(m_vocabulary)).entries)
            if (!sharedWords().contains(e.english))
                words << e.lesson + e.criticalFlag.trimmed() + e.english;
        return words.join(u',');
    }

    void merge(const ConflictMerger::Report& report) {
        for (const QString& line : report.merged)
            if (qEnvironmentVariableIsSet("QUARVELO_TRACE"))
                std::fprintf(stderr, "%s   merged %s\n", qPrintable(m_letter), qPrintable(line));
        for (const QString& p : report.problems)
            m_expected.failures << m_letter + QStringLiteral(": ") + p;
    }

    EntryMerge::Chooser chooser() {
        return [this](const EntryConflict& c) {
            ++m_expected.questions;
            const QString english = c.first ? c.first->english : c.second->english;
            const auto want = m_expected.entries.constFind(english);
            if (want == m_expected.entries.cend())
                return !c.first ? ConflictChoice::First : ConflictChoice::Second;
            if (c.first && *c.first == *want)
                return ConflictChoice::First;
            if (c.second && *c.second == *want)
                return ConflictChoice::Second;
            m_expected.failures << QStringLiteral("nessuna delle due versioni di ") + english +
                                       QStringLiteral(" è quella giusta");
            return ConflictChoice::Both;
        };
    }

    int m_side;
    QString m_letter;
    QString m_folder;
    QString m_vocabulary;
    ConflictMerger m_merger;
    qint64 m_skew;
    Expected& m_expected;
    quint32 m_tag = 0;
    const qint64 m_clockStart =
        QDateTime(QDate(2026, 12, 29), QTime(10, 0), Qt::UTC).toSecsSinceEpoch();
    qint64 m_tick = 0;
    int m_lines = 0;
    int m_added = 0;
    bool m_open = false;
    QByteArray m_read;
    QVector<VocabularyEntry> m_entries;
    WordMemory m_memory;
    TestLog m_log;
};

struct Outcome {
    QStringList failures;
    int questions = 0;
    int conflictCopies = 0; // merged along the way
    QString steps;          // the schedule, one letter a step
};

// One schedule: a new vocabulary made on the first computer and synced, then `steps` steps
// drawn from `seed`, then the link joined and both left to settle.
inline Outcome RunSchedule(SyncthingPair& pair, const QString& dataRoot, quint32 seed, int steps) {
    QRandomGenerator random(seed);
    Expected expected;
    Outcome outcome;
    auto broken = [&](const QString& why) {
        Outcome o = outcome;
        o.failures << why;
        return o;
    };
    const QString name = QStringLiteral("v%1.eng").arg(seed);
    // The second computer's clock is ten minutes ahead in half of the schedules.
    const qint64 skew = random.bounded(2) ? 600 : 0;
    Computer a(0, pair.folder(0), dataRoot + QStringLiteral("/a"), 0, expected);
    Computer b(1, pair.folder(1), dataRoot + QStringLiteral("/b"), skew, expected);
    Computer* sides[2] = {&a, &b};
    a.use(name);
    b.use(name);

    QVector<VocabularyEntry> start;
    for (const QString& w : sharedWords()) {
        start.append({QStringLiteral("01"), QStringLiteral(" "), w, w.toUpper()});
        expected.entries.insert(w, start.back());
    }
    QString error;
    if (!pair.isLinked() && !pair.join())
        return broken(pair.error());
    if (!WriteWholeFile(a.vocabulary(), FormatEngFile(start, 1, EngEncoding::Windows1252), error) ||
        !pair.settle())
        return broken(error + pair.error());

    auto countCopies = [&] {
        for (Computer* c : sides)
            outcome.conflictCopies += int(ConflictMerger::copiesOf(c->vocabulary()).size());
    };
    for (int step = 0; step < steps; ++step) {
        const int roll = random.bounded(100);
        Computer& c = *sides[random.bounded(2)];
        if (roll < 15) {
            outcome.steps += pair.isLinked() ? QLatin1Char('x') : QLatin1Char('j');
            if (!(pair.isLinked() ? pair.cut() : pair.join()))
                return broken(pair.error());
        } else if (roll < 25) {
            outcome.steps += QLatin1Char('s');
            if (!pair.settle())
                return broken(pair.error());
        } else if (!c.isOpen()) {
            outcome.steps += QLatin1Char('o');
            countCopies();
            c.open();
        } else if (roll < 45) {
            outcome.steps += QLatin1Char('S');
            countCopies();
            c.save(pair);
        } else {
            outcome.steps += QLatin1Char('r');
            for (int n = random.bounded(1, 4); n > 0; --n) {
                const int what = random.bounded(10);
                if (what < 5)
                    c.review(random);
                else if (what < 7)
                    c.logLine(random);
                else
                    c.edit(random);
            }
        }
    }
    for (Computer* c : sides)
        if (c->isOpen())
            c->save(pair);
    if (!pair.isLinked() && !pair.join())
        return broken(pair.error());

    // Both open the vocabulary in turn until no copy is left and both folders hold the same.
    auto filesOf = [&](int side) {
        QStringList files;
        const QDir dir(pair.folder(side));
        const QString stem = QFileInfo(name).completeBaseName();
        for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
            if (f.startsWith(stem + QLatin1Char('.')) || f.startsWith(stem + QLatin1Char(' ')))
                files << f + QLatin1Char('=') + QString::number(qHash(readBytes(dir.filePath(f))));
        return files;
    };
    // Each computer opens the vocabulary once more, as the student will next time: what it
    // finds of the other's work, and of its own, is put together then.
    if (!pair.settle())
        return broken(pair.error());
    for (Computer* c : sides) {
        countCopies();
        c->tidy(pair);
        if (!pair.settle())
            return broken(pair.error());
    }
    bool same = false;
    for (int round = 0; round < 8 && !same; ++round) {
        if (!pair.settle())
            return broken(pair.error());
        same = filesOf(0) == filesOf(1) && !ConflictMerger::hasCopies(a.vocabulary()) &&
               !ConflictMerger::hasCopies(b.vocabulary());
        if (same)
            break;
        for (Computer* c : sides) {
            if (ConflictMerger::hasCopies(c->vocabulary())) {
                countCopies();
                c->tidy(pair);
                if (!pair.settle())
                    return broken(pair.error());
            }
        }
    }
    if (!same)
        expected.failures << QStringLiteral("le due cartelle restano diverse: ") +
                                 filesOf(0).join(u' ') + QStringLiteral(" / ") +
                                 filesOf(1).join(u' ');

    // What each side holds.
    for (int side = 0; side < 2; ++side) {
        const QString vocabulary = sides[side]->vocabulary();
        const EngReadResult read = ParseEngBytes(readBytes(vocabulary));
        QMap<QString, VocabularyEntry> entries;
        for (const VocabularyEntry& e : read.entries) {
            if (entries.contains(e.english))
                expected.failures << QStringLiteral("voce doppia: ") + e.english;
            entries.insert(e.english, e);
        }
        if (read.problemCount || entries != expected.entries) {
            QStringList got, want;
            for (const VocabularyEntry& e : entries)
                got << e.lesson + e.criticalFlag + e.english;
            for (const VocabularyEntry& e : expected.entries)
                want << e.lesson + e.criticalFlag + e.english;
            expected.failures << QStringLiteral("voci %1: %2 invece di %3")
                                     .arg(side)
                                     .arg(got.join(u','), want.join(u','));
        }
        WordMemory memory;
        QStringList problems;
        if (!memory.load(vocabulary, problems, error) || !problems.isEmpty())
            expected.failures << QStringLiteral("ripasso illeggibile");
        QStringList reviews;
        for (int i = 0; i < memory.size(); ++i)
            for (const Review& r : memory.word(i).reviews)
                reviews << reviewId(memory.word(i).english, r);
        reviews.sort();
        QStringList want = expected.reviews;
        want.sort();
        if (reviews != want)
            expected.failures << QStringLiteral("ripassi %1: %2 invece di %3")
                                     .arg(side)
                                     .arg(reviews.size())
                                     .arg(want.size());
        QStringList lines = DecodeTestLogLines(readBytes(TestLogPath(vocabulary)));
        lines.sort();
        QStringList wantLines = expected.logLines;
        wantLines.sort();
        if (lines != wantLines)
            expected.failures << QStringLiteral("registro %1: %2 righe invece di %3")
                                     .arg(side)
                                     .arg(lines.size())
                                     .arg(wantLines.size());
    }
    outcome.failures = expected.failures;
    outcome.questions = expected.questions;
    return outcome;
}

} // namespace twocomputers
