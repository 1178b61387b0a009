// Reading and writing a full-size vocabulary (as many entries as the list can hold), against a
// bare loop over the same file's lines. Run all three in one go so the figures compare:
//   bench_core_engfile --benchmark_filter='BM_(ReadLines|ReadEng|WriteEng)/'

#include "core/engreader.h"
#include "core/engwriter.h"
#include "core/vocabularylist.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// Times three paths over one shared file: a plain line loop as the baseline, a full parse into a
// vocabulary list, and a formatted write. The entries are generated from their index alone, so
// every run works on the same data. The first benchmark to run builds the fixture, which writes
// the file to a temporary folder; that happens before its timed loop, and the later ones reuse it.
QVector<VocabularyEntry> makeEntries(int count) {
    static const char16_t* const english[] = {u"house",         u"to go (went, gone)",
                                              u"because",       u"city",
                                              u"to be able to", u"the day after tomorrow"};
    static const char16_t* const italian[] = {u"casa (abitazione, dimora)",
                                              u"andare",
                                              u"perché",
                                              u"città",
                                              u"potere [verbo]",
                                              u"dopodomani"};
    QVector<VocabularyEntry> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        VocabularyEntry e;
        // Lessons cycle through 01 to 20, zero-padded to two digits: i = 41 gives 41 % 20 + 1 = 2,
        // so "02".
        e.lesson = QStringLiteral("%1").arg(i % 20 + 1, 2, 10, QLatin1Char('0'));
        e.criticalFlag = i % 7 == 0 ? QStringLiteral("c") : QStringLiteral(" ");
        // Texts as a saved file holds them: already tidy, so reading changes nothing.
        e.english = QString::number(i) + QLatin1Char(' ') + QString::fromUtf16(english[i % 6]);
        e.myLanguage = QString::fromUtf16(italian[i % 6]);
        entries.append(e);
    }
    return entries;
}

// One file per entry count, written once per run, in Windows-1252 as a student's file is.
struct Fixture {
    // Must stay declared before path, which is initialised from it. The folder and its files are
    // deleted with the fixture.
    QTemporaryDir dir;
    QString path;
    QVector<VocabularyEntry> entries;

    explicit Fixture(int count) : path(dir.filePath(QStringLiteral("bench.eng"))) {
        entries = makeEntries(count);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(FormatEngFile(entries, 1, EngEncoding::Windows1252));
    }

    static Fixture& get(int count) {
        // Built once, by the first call; a later call with another count would still get the first
        // fixture. This holds because every benchmark below is registered with the same count.
        static Fixture fixture(count);
        return fixture;
    }
};

void BM_ReadLines(benchmark::State& state) {
    const Fixture& fixture = Fixture::get(int(state.range(0)));
    for (auto _ : state) {
        // Opening is inside the timed loop, as it is for the full read, so the two figures
        // compare.
        QFile file(fixture.path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot open the fixture");
            return;
        }
        int lines = 0;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine();
            benchmark::DoNotOptimize(line.constData());
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
}

void BM_ReadEng(benchmark::State& state) {
    const Fixture& fixture = Fixture::get(int(state.range(0)));
    for (auto _ : state) {
        // Fresh objects in each pass, so their construction and destruction are timed too.
        VocabularyList list;
        EngReadResult result;
        QString error;
        if (!ReadEngFile(fixture.path, result, error)) {
            state.SkipWithError("cannot read the fixture");
            return;
        }
        list.setEntries(std::move(result.entries));
        // A read that succeeds but yields a different number of entries would make the timing
        // meaningless.
        if (list.count() != state.range(0)) {
            state.SkipWithError("wrong number of entries");
            return;
        }
    }
}

void BM_WriteEng(benchmark::State& state) {
    const Fixture& fixture = Fixture::get(int(state.range(0)));
    // A file of its own, so that the one the reading benchmarks use stays untouched.
    const QString out = fixture.dir.filePath(QStringLiteral("written.eng"));
    for (auto _ : state) {
        QString error;
        if (!WriteEngFile(out, fixture.entries, 1, EngEncoding::Windows1252, error)) {
            state.SkipWithError("cannot write");
            return;
        }
    }
}
} // namespace

// Arg also appends "/" and the count to the benchmark's name, which the slash ending the filter
// above matches.
BENCHMARK(BM_ReadLines)->Arg(kMaxEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEng)->Arg(kMaxEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteEng)->Arg(kMaxEntries)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
