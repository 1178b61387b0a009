// Import of an Anki package as large as a vocabulary can be: 32,767 notes with 100,000
// reviews, read from the legacy and from the newest (zstd, schema 18) kind of package, through
// the preview, the reviews into the memory and the entries written as a vocabulary. The
// memory counter is the reading's peak resident memory over the unpacked database's size.
// Then the text of a field that is all one mark that never ends, as a damaged or hostile
// package may hold.

#include "../tests/support/ankifixture.h"
#include "core/ankiexport.h"
#include "core/ankiimport.h"
#include "core/ankipackage.h"
#include "core/ankitext.h"
#include "core/engwriter.h"
#include "core/importpreview.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int kReviews = 100000;

// The legacy package made over into the newest kind: the same database, zstd-compressed.
QByteArray latestOf(const QByteArray& legacy) {
    using namespace anki_fixture;
    return zipOf({{QStringLiteral("collection.anki21b"), zstd(entryOf(legacy, "collection.anki2"))},
                  {QStringLiteral("meta"), QByteArray("\x08\x03", 2)}});
}

// The package our own export writes for a full vocabulary with that many reviews.
const QByteArray& bigPackage() {
    static const QByteArray package = [] {
        QVector<VocabularyEntry> entries;
        entries.reserve(kMaxEntries);
        for (int i = 0; i < kMaxEntries; ++i)
            entries.append({QStringLiteral("%1").arg(i % 20 + 1, 2, 10, QLatin1Char('0')), " ",
                            QStringLiteral("word number %1").arg(i),
                            QStringLiteral("parola <b>%1</b> & più").arg(i)});
        WordMemory memory;
        const qint64 start = 1600000000;
        for (int r = 0; r < kReviews; ++r)
            memory.record(entries[r % kMaxEntries],
                          Review{start + qint64(r / kMaxEntries) * 86400 * 3 + r, r % 2, 1 + r % 9,
                                 10, r % 5 == 0 ? 1 : 0, r % 11 == 0});
        QByteArray bytes;
        QString error;
        FormatAnkiPackage({entries, &memory, {}, "grande", start + 86400 * 30}, bytes, error);
        return bytes;
    }();
    return package;
}

qint64 statusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(strlen(field))).trimmed().split(' ').first().toLongLong();
    return 0;
}

void importPackage(benchmark::State& state, bool latest) {
    const QByteArray package = latest ? latestOf(bigPackage()) : bigPackage();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grande.apkg"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(package);
    file.close();
    double peakOverDatabase = 0;
    for (auto _ : state) {
        // The peak is counted from here: the kernel forgets the earlier one.
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        clear.close();
        const qint64 before = statusKb("VmRSS:");
        ImportPreview preview;
        QString error;
        if (!preview.loadFile(path, error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        AnkiImportExtras extras;
        CollectAnkiExtras(preview, extras, error);
        WordMemory memory;
        RecordAnkiReviews(extras, memory);
        const QByteArray eng = FormatEngFile(preview.entries(), 1, EngEncoding::Windows1252);
        const QByteArray memoryFile = memory.format();
        benchmark::DoNotOptimize(eng.size() + memoryFile.size());
        if (preview.rows().size() != kMaxEntries || extras.reviewCount != kReviews) {
            state.SkipWithError("not every note or review came in");
            return;
        }
        const qint64 peak = statusKb("VmHWM:");
        peakOverDatabase =
            std::max(peakOverDatabase,
                     double(peak - before) * 1024 / double(preview.ankiPackage()->databaseBytes));
        state.counters["database_MB"] = double(preview.ankiPackage()->databaseBytes) / 1e6;
    }
    state.counters["package_MB"] = double(package.size()) / 1e6;
    state.counters["peak_over_database"] = peakOverDatabase;
}

void BM_ImportLegacyPackage(benchmark::State& state) {
    importPackage(state, false);
}
void BM_ImportLatestPackage(benchmark::State& state) {
    importPackage(state, true);
}
BENCHMARK(BM_ImportLegacyPackage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportLatestPackage)->Unit(benchmark::kMillisecond)->Iterations(3);

// The text of the largest field a package may hold, made only of a mark that never ends: "&"
// (0), "<" (1) or "[sound:" (2). Each is text, found in one pass over the field.
void BM_FieldTextOfMarksThatNeverEnd(benchmark::State& state) {
    const QString mark = QStringList{"&", "<", "[sound:"}.at(int(state.range(0)));
    const QString html = mark.repeated(int(AnkiPackage::kMaxFieldBytes / mark.size()));
    for (auto _ : state)
        benchmark::DoNotOptimize(AnkiFieldText(html));
    state.counters["field_MB"] = double(html.size()) / (1 << 20);
}
BENCHMARK(BM_FieldTextOfMarksThatNeverEnd)
    ->ArgName("mark")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
} // namespace

BENCHMARK_MAIN();
