// A full vocabulary's files (32,767 entries, every word reviewed six times, so its memory file
// is full too) opened and saved through StudyFiles alone, without a window:
//   BM_OpenStudyFiles      the lock, the .eng read and stamped from the bytes read, the memory
//   BM_SaveStudyFiles      the changed-file check, the copy, the .eng written and stamped from
//                          the bytes written, the memory merged and written
//   BM_StampBySecondRead   what a stamp costs when it reads the file again, as opening and
//                          saving each did before
//   BM_StampOfBytes        what it costs now, taken of the bytes already read or written
#include "core/studyfiles.h"
#include "silentdialogs.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
const qint64 kNow = QDateTime(QDate(2026, 12, 22), QTime(18, 0), Qt::UTC).toSecsSinceEpoch();

QVector<VocabularyEntry> fullVocabulary() {
    QVector<VocabularyEntry> entries;
    for (int i = 0; i < kMaxEntries; ++i)
        entries.append({QStringLiteral("%1").arg(i % 20 + 1, 2, 10, QLatin1Char('0')),
                        i % 7 == 0 ? QStringLiteral("c") : QStringLiteral(" "),
                        QStringLiteral("english word %1").arg(i),
                        QStringLiteral("parola italiana %1").arg(i)});
    return entries;
}

QString makeFullVocabulary(const QTemporaryDir& dir, const QVector<VocabularyEntry>& entries) {
    const QString path = dir.filePath(QStringLiteral("pieno.eng"));
    QString error;
    WriteEngFile(path, entries, 1, EngEncoding::Windows1252, error);
    WordMemory memory;
    for (int i = 0; i < entries.size(); ++i)
        for (int k = 0; k < 6; ++k)
            memory.record(entries[i], {kNow - (40 - 6 * k + i % 5) * 86400, k % 3, (i + k) % 14, 10,
                                       (i * k) % 3 == 0 ? 1 : 0, (i + k) % 17 == 0});
    memory.save(path, error);
    return path;
}

void BM_OpenStudyFiles(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = makeFullVocabulary(dir, fullVocabulary());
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
    const QVector<VocabularyEntry> entries = fullVocabulary();
    const QString path = makeFullVocabulary(dir, entries);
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
    const QString path = makeFullVocabulary(dir, fullVocabulary());
    for (auto _ : state)
        benchmark::DoNotOptimize(FileStamp::of(path).hash());
}
BENCHMARK(BM_StampBySecondRead)->Unit(benchmark::kMillisecond);

void BM_StampOfBytes(benchmark::State& state) {
    const QByteArray bytes = FormatEngFile(fullVocabulary(), 1, EngEncoding::Windows1252);
    for (auto _ : state)
        benchmark::DoNotOptimize(FileStamp::ofBytes(QStringLiteral("pieno.eng"), bytes).hash());
}
BENCHMARK(BM_StampOfBytes)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
