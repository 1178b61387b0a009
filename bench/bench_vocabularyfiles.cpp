// Opening and saving a full vocabulary (32,767 entries, every word reviewed six times, so its
// memory file is full too) through the main window, as "Apri" and "Salva" do:
//   BM_OpenFullVocabulary   the lock, the reading of the .eng, its stamp, its memory and log
//   BM_SaveFullVocabulary   the changed-file check, the copy, the write of the .eng and of the
//                           memory, the new stamp
#include "core/engwriter.h"
#include "core/wordmemory.h"
#include "support/fakes.h"
#include "ui/form1.h"

#include <QApplication>
#include <QDateTime>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
const qint64 kNow = QDateTime(QDate(2026, 12, 22), QTime(18, 0), Qt::UTC).toSecsSinceEpoch();

QString makeFullVocabulary(const QTemporaryDir& dir) {
    QVector<VocabularyEntry> entries;
    for (int i = 0; i < kMaxEntries; ++i)
        entries.append({QStringLiteral("%1").arg(i % 20 + 1, 2, 10, QLatin1Char('0')),
                        i % 7 == 0 ? QStringLiteral("c") : QStringLiteral(" "),
                        QStringLiteral("english word %1").arg(i),
                        QStringLiteral("parola italiana %1").arg(i)});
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

struct Window {
    FakeDialogs dialogs;
    FakeSpeech speech;
    FakeSound sound;
    FakeWebOpener web;
    Form1 form{Services{dialogs, speech, sound, web}};
};

void BM_OpenFullVocabulary(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = makeFullVocabulary(dir);
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<Window>();
        state.ResumeTiming();
        if (!window->form.OpenVocabularyFile(path))
            state.SkipWithError("not opened");
        benchmark::DoNotOptimize(window->form.vocabulary().count());
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenFullVocabulary)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SaveFullVocabulary(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = makeFullVocabulary(dir);
    // The copies go to a scratch folder, not to the user's own.
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit());
    Window window;
    window.form.OpenVocabularyFile(path);
    for (auto _ : state) {
        state.PauseTiming();
        window.form.setSaveEnabled(true);
        window.dialogs.paths.enqueue(path);
        state.ResumeTiming();
        if (window.form.SaveCommand() != Form1::SaveOutcome::Saved)
            state.SkipWithError("not saved");
    }
}
BENCHMARK(BM_SaveFullVocabulary)->Unit(benchmark::kMillisecond)->Iterations(10);
} // namespace
