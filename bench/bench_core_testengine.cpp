// The work of one word of a test on a full vocabulary, every entry a candidate:
//   BM_PrepareWord/N      draw a word, cut its answer, collect its alternatives and synonyms
//                         (the synonyms of the preparation already found once)
//   BM_FirstWordAfterPreparation/N
//                         the same for the first word after the candidates were prepared,
//                         finding the synonyms of all of them
//   BM_CheckAnswer        one keystroke against 20 accepted answers
// Compare the two sizes of one benchmark:
//   bench_core_testengine --benchmark_filter='BM_(PrepareWord|FirstWord)'

#include "core/testengine.h"
#include "core/vocabularylist.h"
#include "silentdialogs.h"

#include <benchmark/benchmark.h>
#include <random>

namespace {

// A student's vocabulary: mostly distinct words, some with alternatives or a note; pairs of
// words share a translation and triples of translations share their English, so a word has
// a few synonyms whatever the size of the vocabulary.
QVector<VocabularyEntry> makeVocabulary(int count) {
    QVector<VocabularyEntry> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        VocabularyEntry e;
        e.lesson = QStringLiteral("%1").arg(i % 20 + 1, 2, 10, QLatin1Char('0'));
        e.criticalFlag = i % 9 == 0 ? QStringLiteral("c") : QStringLiteral(" ");
        e.english = i % 16 >= 4 && i % 16 <= 6 ? QStringLiteral("shared word %1").arg(i / 16)
                                               : QStringLiteral("word %1").arg(i);
        if (i % 8 < 2)
            e.myLanguage = QStringLiteral("comune %1").arg(i / 8);
        else if (i % 5 == 0)
            e.myLanguage = QStringLiteral("parola %1 (vocabolo %1, termine %1)").arg(i);
        else if (i % 11 == 0)
            e.myLanguage = QStringLiteral("parola %1 [nota]").arg(i);
        else
            e.myLanguage = QStringLiteral("parola %1").arg(i);
        entries.append(e);
    }
    return entries;
}

struct Fixture {
    VocabularyList list;
    SilentDialogs dialogs;
    std::mt19937 random{9};
    TestEngine engine{list, dialogs, [this](int n) {
                          return std::uniform_int_distribution<int>(0, n - 1)(random);
                      }};
    LessonChoice choice;

    explicit Fixture(int count) {
        list.setEntries(makeVocabulary(count));
        choice.order = 1;
        engine.PrepareSelection(choice);
    }
    // Both ways, so each word looks up its synonyms by each of its texts.
    void prepareWord(Direction direction) {
        engine.ChoiceTouched();
        engine.DrawNextWord();
        engine.ShowWord(direction);
    }
};

void BM_PrepareWord(benchmark::State& state) {
    Fixture f(int(state.range(0)));
    f.prepareWord(Direction::ToMine);
    f.prepareWord(Direction::ToEnglish);
    int i = 0;
    for (auto _ : state) {
        f.prepareWord(i++ % 2 ? Direction::ToMine : Direction::ToEnglish);
        benchmark::DoNotOptimize(f.engine.state().acceptedCount);
    }
}
BENCHMARK(BM_PrepareWord)->Arg(3277)->Arg(32767)->Unit(benchmark::kMicrosecond);

void BM_FirstWordAfterPreparation(benchmark::State& state) {
    Fixture f(int(state.range(0)));
    LessonChoice lessonOne;
    lessonOne.all = false;
    lessonOne.lesson[1] = true;
    lessonOne.order = 1;
    for (auto _ : state) {
        // A different selection in between, so the next preparation is a new one.
        state.PauseTiming();
        f.engine.PrepareSelection(lessonOne);
        state.ResumeTiming();
        f.engine.PrepareSelection(f.choice);
        f.prepareWord(Direction::ToEnglish);
        benchmark::DoNotOptimize(f.engine.state().acceptedCount);
    }
}
BENCHMARK(BM_FirstWordAfterPreparation)->Arg(3277)->Arg(32767)->Unit(benchmark::kMillisecond);

void BM_CheckAnswer(benchmark::State& state) {
    // One word with twenty translations, asked from my language: slots 1 to 20 are checked.
    QVector<VocabularyEntry> entries;
    for (int i = 1; i <= 21; ++i)
        entries.append({QStringLiteral("01"), QStringLiteral(" "),
                        QStringLiteral("the translation number %1").arg(i),
                        QStringLiteral("cane")});
    VocabularyList list;
    list.setEntries(entries);
    SilentDialogs dialogs;
    TestEngine engine(list, dialogs, [](int) { return 0; });
    LessonChoice choice;
    choice.order = 2;
    engine.PrepareSelection(choice);
    engine.DrawNextWord();
    engine.ShowWord(Direction::ToEnglish);
    if (engine.state().acceptedCount != 20)
        state.SkipWithError("expected twenty accepted answers");

    // A typo late in the word, against every answer, alternating with its correction.
    const QString wrong = QStringLiteral("the translation numbex");
    const QString right = QStringLiteral("the translation numbe");
    int i = 0;
    for (auto _ : state) {
        const AnswerChecked r = engine.CheckAnswer(i++ % 2 ? right : wrong);
        benchmark::DoNotOptimize(r.wrong);
    }
}
BENCHMARK(BM_CheckAnswer)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
