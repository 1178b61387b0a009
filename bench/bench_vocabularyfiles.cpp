// Opening and saving a full vocabulary (32,767 entries, every word reviewed six times, so its
// memory file is full too) through the main window, as "Apri" and "Salva" do:
//   BM_OpenFullVocabulary   the lock, the reading of the .eng, its stamp, its memory and log
//   BM_SaveFullVocabulary   the changed-file check, the copy, the write of the .eng and of the
//                           memory, the new stamp
#include "core/engwriter.h"
#include "core/wordmemory.h"
#include "fullvocabulary.h"
#include "support/fakes.h"
#include "ui/form1.h"

#include <QApplication>
#include <QDateTime>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
struct Window {
    FakeDialogs dialogs;
    FakeSpeech speech;
    FakeSound sound;
    FakeWebOpener web;
    Form1 form{Services{dialogs, speech, sound, web}};
};

void BM_OpenFullVocabulary(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = MakeFullVocabulary(dir);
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
    const QString path = MakeFullVocabulary(dir);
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
