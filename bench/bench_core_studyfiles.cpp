// A full vocabulary's files (32,767 entries, every word reviewed six times, so its memory file
// is full too) opened and saved through StudyFiles alone, without a window:
//   BM_OpenStudyFiles      the lock, the .eng read and stamped from the bytes read, the memory
//   BM_SaveStudyFiles      the changed-file check, the copy, the .eng written and stamped from
//                          the bytes written, the memory merged and written
//   BM_StampBySecondRead   what a stamp costs when it reads the file again, as opening and
//                          saving each did before
//   BM_StampOfBytes        what it costs now, taken of the bytes already read or written
#include "core/studyfiles.h"
#include "fullvocabulary.h"
#include "silentdialogs.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
void BM_OpenStudyFiles(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = MakeFullVocabulary(dir);
    SilentDialogs dialogs;
    for (auto _ : state) {
        StudyFiles files(dialogs, BackupStore(dir.filePath(QStringLiteral("copie"))));
        const auto read = files.open(path, path);
        if (!read)
            state.SkipWithError("not opened");
        files.loadMemory();
        benchmark::DoNotOptimize(files.memory().size());
    }
}
BENCHMARK(BM_OpenStudyFiles)->Unit(benchmark::kMillisecond);

void BM_SaveStudyFiles(benchmark::State& state) {
    QTemporaryDir dir;
    const QVector<VocabularyEntry> entries = FullVocabulary();
    const QString path = MakeFullVocabulary(dir, entries);
    SilentDialogs dialogs;
    StudyFiles files(dialogs, BackupStore(dir.filePath(QStringLiteral("copie"))));
    files.open(path, path);
    files.loadMemory();
    for (auto _ : state)
        if (!files.save(path, entries, 1, [] { return QString(); }).saved())
            state.SkipWithError("not saved");
}
BENCHMARK(BM_SaveStudyFiles)->Unit(benchmark::kMillisecond);

void BM_StampBySecondRead(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = MakeFullVocabulary(dir);
    for (auto _ : state)
        benchmark::DoNotOptimize(FileStamp::of(path).hash());
}
BENCHMARK(BM_StampBySecondRead)->Unit(benchmark::kMillisecond);

void BM_StampOfBytes(benchmark::State& state) {
    const QByteArray bytes = FormatEngFile(FullVocabulary(), 1, EngEncoding::Windows1252);
    for (auto _ : state)
        benchmark::DoNotOptimize(FileStamp::ofBytes(QStringLiteral("pieno.eng"), bytes).hash());
}
BENCHMARK(BM_StampOfBytes)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
