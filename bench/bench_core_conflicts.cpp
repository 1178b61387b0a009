// A full vocabulary of 32,767 words kept in a synced folder, every word reviewed six times on
// both computers, then twice more on each while they were apart; the folder left the memory
// of one as a conflict copy beside that of the other:
//   BM_MergeMemoryCopy          reading the copy and merging its reviews into the memory held
//   BM_MergeMemoryCopyFewWords  the same, with the two alike but for 500 words, as after a day
//                               apart
//   BM_MergeMemoryCopyIntoFile  the whole of it as opening the vocabulary does it: read, merge,
//                               the memory file written safely, the copy put away
//   BM_MergeLogCopy             a log of 100,000 lines and a copy with 1,000 of its own

#include "core/computertag.h"
#include "core/conflictmerger.h"
#include "core/logmerge.h"
#include "core/wordmemory.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const qint64 kNow = QDateTime(QDate(2026, 12, 29), QTime(10, 0), Qt::UTC).toSecsSinceEpoch();

QVector<VocabularyEntry> fullVocabulary() {
    QVector<VocabularyEntry> entries;
    for (int i = 0; i < kMaxEntries; ++i)
        entries.append({QStringLiteral("%1").arg(i % 20 + 1, 2, 10, QLatin1Char('0')),
                        QStringLiteral(" "), QStringLiteral("english word %1").arg(i),
                        QStringLiteral("parola italiana %1").arg(i)});
    return entries;
}

// Six reviews both have, then two of each computer's own.
QByteArray memoryOf(const QVector<VocabularyEntry>& entries, quint32 origin, int shift) {
    WordMemory memory;
    memory.setOrigin(ComputerTag::forName("casa"));
    for (int i = 0; i < entries.size(); ++i)
        for (int k = 0; k < 6; ++k)
            memory.record(entries[i], {kNow - (40 - 6 * k + i % 5) * 86400, k % 3, (i + k) % 14, 10,
                                       (i * k) % 3 == 0 ? 1 : 0, (i + k) % 17 == 0});
    memory.setOrigin(origin);
    for (int i = 0; i < entries.size(); ++i)
        for (int k = 0; k < 2; ++k)
            memory.record(entries[i], {kNow - (4 - k) * 86400 + shift, k, 5, 10, 0, false});
    return memory.format();
}

struct Files {
    QTemporaryDir dir, copies;
    QString vocabulary = dir.filePath(QStringLiteral("verbi.eng"));
    QString copy =
        dir.filePath(QStringLiteral("verbi.sync-conflict-20261229-101500-ABCDEFG.ripasso"));
    QByteArray home, school;
    Files() {
        const QVector<VocabularyEntry> entries = fullVocabulary();
        home = memoryOf(entries, ComputerTag::forName("casa"), 0);
        school = memoryOf(entries, ComputerTag::forName("scuola"), 3600);
    }
    void write(const QString& path, const QByteArray& bytes) const {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
    }
};

void BM_MergeMemoryCopy(benchmark::State& state) {
    Files f;
    WordMemory held;
    QStringList problems;
    held.parse(f.home, problems);
    for (auto _ : state) {
        // The memory held, as it was before each round, is not part of the merge.
        state.PauseTiming();
        WordMemory merged = held;
        state.ResumeTiming();
        WordMemory copy;
        copy.parse(f.school, problems);
        merged.mergeFrom(copy);
        benchmark::DoNotOptimize(merged.size());
        state.PauseTiming();
        merged = WordMemory();
        state.ResumeTiming();
    }
    state.counters["copy_MB"] = double(f.school.size()) / 1e6;
}
BENCHMARK(BM_MergeMemoryCopy)->Unit(benchmark::kMillisecond);

void BM_MergeMemoryCopyFewWords(benchmark::State& state) {
    Files f;
    WordMemory held, copy;
    QStringList problems;
    held.parse(f.home, problems);
    copy.parse(f.home, problems);
    copy.setOrigin(ComputerTag::forName("scuola"));
    for (int i = 0; i < 500; ++i) {
        const WordRecord w = copy.word(i * 61 % copy.size());
        copy.record({QStringLiteral("01"), QStringLiteral(" "), w.english, w.myLanguage},
                    {kNow + i, 0, 5, 10, 0, false});
    }
    const QByteArray bytes = copy.format();
    for (auto _ : state) {
        state.PauseTiming();
        WordMemory merged = held;
        state.ResumeTiming();
        WordMemory other;
        other.parse(bytes, problems);
        merged.mergeFrom(other);
        benchmark::DoNotOptimize(merged.size());
        state.PauseTiming();
        merged = WordMemory();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MergeMemoryCopyFewWords)->Unit(benchmark::kMillisecond);

void BM_MergeMemoryCopyIntoFile(benchmark::State& state) {
    Files f;
    ConflictMerger merger(f.copies.path());
    for (auto _ : state) {
        state.PauseTiming();
        f.write(WordMemory::PathFor(f.vocabulary), f.home);
        f.write(f.copy, f.school);
        WordMemory held;
        QStringList problems;
        QString error;
        held.load(f.vocabulary, problems, error);
        state.ResumeTiming();
        const ConflictMerger::Report report = merger.mergeAll(f.vocabulary, &held);
        if (!report.problems.isEmpty() || !report.memoryWritten)
            state.SkipWithError("the merge failed");
        state.PauseTiming();
        // The copy kept is removed, or the next round would find it merged already.
        QFile::remove(merger.mergedCopiesFolder(f.vocabulary) + QStringLiteral("/unite.txt"));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MergeMemoryCopyIntoFile)->Unit(benchmark::kMillisecond);

void BM_MergeLogCopy(benchmark::State& state) {
    QByteArray log, copy;
    for (int i = 0; i < 100000; ++i)
        log +=
            "29/12/26;10:00:00;10:15:" + QByteArray::number(i) + ";32767;12; TUTTE;40;1000;3\r\n";
    copy = log;
    for (int i = 0; i < 1000; ++i) {
        log +=
            "30/12/26;10:00:00;10:15:" + QByteArray::number(i) + ";32767;12; TUTTE;40;1000;3\r\n";
        copy += "30/12/26;11:00:00;11:15:" + QByteArray::number(i) + ";32767;12; 3;40;1000;3\r\n";
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(MergeTestLogBytes(log, copy));
}
BENCHMARK(BM_MergeLogCopy)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
