// The memory of the words on a full vocabulary of 32,767 entries, every word reviewed six
// times over the last weeks:
//   BM_NextReviewWord          the review order draws the next word (the memory of each
//                              candidate already found)
//   BM_FirstReviewWord         the same right after the candidates were prepared, finding the
//                              memory of each of them first
//   BM_FirstReviewWordOfADay   the first draw of a new day, which values every word again
//   BM_NextReviewWordBeyondToday  the same when today's words are done and it goes on with
//                              the words most at risk
//   BM_LoadFullMemory          reading the memory file, which is what opening such a
//                              vocabulary adds

#include "core/testengine.h"
#include "core/vocabularylist.h"
#include "core/wordmemory.h"
#include "silentdialogs.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const qint64 kNow = QDateTime(QDate(2026, 12, 22), QTime(18, 0), Qt::UTC).toSecsSinceEpoch();

QVector<VocabularyEntry> vocabulary() {
    QVector<VocabularyEntry> entries;
    for (int i = 0; i < kMaxEntries; ++i)
        entries.append({QStringLiteral("%1").arg(i % 20 + 1, 2, 10, QLatin1Char('0')),
                        QStringLiteral(" "), QStringLiteral("english word %1").arg(i),
                        QStringLiteral("parola italiana %1").arg(i)});
    return entries;
}

// Six reviews per word, a few days apart, of every grade.
void fill(WordMemory& memory, const QVector<VocabularyEntry>& entries) {
    for (int i = 0; i < entries.size(); ++i)
        for (int k = 0; k < 6; ++k)
            memory.record(entries[i], {kNow - (40 - 6 * k + i % 5) * 86400, k % 3, (i + k) % 14, 10,
                                       (i * k) % 3 == 0 ? 1 : 0, (i + k) % 17 == 0});
}

struct Fixture {
    SilentDialogs dialogs;
    VocabularyList list;
    WordMemory memory;
    TestEngine engine{list, dialogs, [](int) { return 0; }};
    Fixture() {
        list.setEntries(vocabulary());
        fill(memory, list.entries());
        engine.setMemory(&memory);
        engine.setClock([] { return kNow; });
        LessonChoice choice;
        choice.order = TestEngine::kReviewOrder;
        engine.PrepareSelection(choice);
    }
};

void BM_NextReviewWord(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        f.engine.ChoiceTouched(); // forget the word drawn, as a completed one is
        f.engine.DrawNextWord();
        benchmark::DoNotOptimize(f.engine.state().curEntry);
    }
}
BENCHMARK(BM_NextReviewWord)->Unit(benchmark::kMillisecond);

void BM_FirstReviewWord(benchmark::State& state) {
    Fixture f;
    LessonChoice choice;
    choice.order = TestEngine::kReviewOrder;
    for (auto _ : state) {
        f.engine.ClearCandidates();
        f.engine.PrepareSelection(choice);
        f.engine.ChoiceTouched();
        f.engine.DrawNextWord();
        benchmark::DoNotOptimize(f.engine.state().curEntry);
    }
}
BENCHMARK(BM_FirstReviewWord)->Unit(benchmark::kMillisecond);

// The first draw of each new day: what every word's answer is worth is worked out again, once
// a day, for the whole vocabulary, every word of which is due.
void BM_FirstReviewWordOfADay(benchmark::State& state) {
    Fixture f;
    qint64 now = kNow;
    f.engine.setClock([&now] { return now; });
    for (auto _ : state) {
        now += 86400;
        f.engine.ChoiceTouched();
        f.engine.DrawNextWord();
        benchmark::DoNotOptimize(f.engine.state().curEntry);
    }
}
BENCHMARK(BM_FirstReviewWordOfADay)->Unit(benchmark::kMillisecond);

// Nothing due today and no new word allowed: the review order goes on with the word most at
// risk, which takes a look at every word.
void BM_NextReviewWordBeyondToday(benchmark::State& state) {
    SilentDialogs dialogs;
    VocabularyList list;
    list.setEntries(vocabulary());
    WordMemory memory;
    for (const VocabularyEntry& e : list.entries()) // easy five days ago: due in eight
        memory.record(e, {kNow - 5 * 86400 - 60, 0, 2, 10, 0, false});
    TestEngine engine{list, dialogs, [](int) { return 0; }};
    engine.setMemory(&memory);
    engine.setClock([] { return kNow; });
    engine.setNewWordsPerDay(0);
    LessonChoice choice;
    choice.order = TestEngine::kReviewOrder;
    engine.PrepareSelection(choice);
    for (auto _ : state) {
        engine.ChoiceTouched();
        engine.DrawNextWord();
        benchmark::DoNotOptimize(engine.state().curEntry);
    }
    if (engine.state().curEntry == 0)
        state.SkipWithError("no word drawn");
}
BENCHMARK(BM_NextReviewWordBeyondToday)->Unit(benchmark::kMillisecond);

void BM_LoadFullMemory(benchmark::State& state) {
    QTemporaryDir dir;
    const QString vocabulary = dir.filePath(QStringLiteral("grande.eng"));
    {
        WordMemory memory;
        fill(memory, ::vocabulary());
        QString error;
        if (!memory.save(vocabulary, error))
            state.SkipWithError(qPrintable(error));
    }
    WordMemory memory;
    for (auto _ : state) {
        QStringList problems;
        QString error;
        memory.load(vocabulary, problems, error);
        benchmark::DoNotOptimize(memory.size());
    }
    state.counters["bytes"] = double(QFileInfo(WordMemory::PathFor(vocabulary)).size());
}
BENCHMARK(BM_LoadFullMemory)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
