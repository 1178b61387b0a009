// What the check before a save costs: the stamp taken when a vocabulary is read, and the
// comparison a save makes with the file on disk, for a full vocabulary (32,767 lines of 107
// bytes, about 3.5 MB) and for the largest file the program reads (64 MB).
//   bench_core_filestamp --benchmark_filter='BM_Stamp'

#include "core/engreader.h"
#include "core/filestamp.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {
struct Fixture {
    QTemporaryDir dir;
    QString path;

    explicit Fixture(qint64 size) : path(dir.filePath(QStringLiteral("bench.eng"))) {
        QByteArray bytes(size, ' ');
        for (qint64 i = 0; i < size; i += 7)
            bytes[i] = char('a' + i % 26);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    static Fixture& get(qint64 size) {
        static std::map<qint64, std::unique_ptr<Fixture>> fixtures;
        auto& fixture = fixtures[size];
        if (!fixture)
            fixture = std::make_unique<Fixture>(size);
        return *fixture;
    }
};

void BM_StampTaken(benchmark::State& state) {
    const Fixture& fixture = Fixture::get(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(FileStamp::of(fixture.path));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_StampCompared(benchmark::State& state) {
    const Fixture& fixture = Fixture::get(state.range(0));
    const FileStamp stamp = FileStamp::of(fixture.path);
    for (auto _ : state)
        benchmark::DoNotOptimize(stamp.changeOnDisk());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
} // namespace

BENCHMARK(BM_StampTaken)->Arg(32767 * 107)->Arg(kMaxEngFileBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StampCompared)->Arg(32767 * 107)->Arg(kMaxEngFileBytes)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
