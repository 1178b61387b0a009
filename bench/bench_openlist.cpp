// Opening a large vocabulary in the main window until its list is on screen.
#include "support/fakes.h"
#include "ui/form1.h"

#include <QApplication>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
QString makeVocabulary(const QTemporaryDir& dir, int entries) {
    const QString path = dir.filePath(QStringLiteral("grande.eng"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("@@ 1 1=ita 2=fra 3=ger 4=spa 0=others\r\n");
    for (int i = 0; i < entries; ++i) {
        // Columns have fixed widths: the lesson takes two characters, the flag sits at offset 3,
        // the English text at 5 and the translation at 55. The longest texts, 17 and 26 characters
        // for i = 32766, stay below the 50 they are padded to, so nothing shifts.
        const QString line =
            QStringLiteral("%1 %2 %3%4\r\n")
                .arg(i % 20 + 1, 2, 10, QLatin1Char('0'))
                .arg(i % 7 == 0 ? QLatin1Char('c') : QLatin1Char(' '))
                .arg(QStringLiteral("word number %1").arg(i).leftJustified(50))
                .arg(QStringLiteral("parola numero %1 (voce)").arg(i).leftJustified(50));
        file.write(line.toLatin1());
    }
    // Leaving the function destroys the QFile, which flushes and closes it before anyone reads the
    // path.
    return path;
}

void BM_OpenAndShowList(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = makeVocabulary(dir, int(state.range(0)));
    FakeDialogs dialogs;
    FakeSpeech speech;
    FakeSound sound;
    FakeWebOpener web;
    for (auto _ : state) {
        // Each round gets a new window, already shown and with its events handled, so only opening
        // and listing are timed.
        state.PauseTiming();
        auto window = std::make_unique<Form1>(Services{dialogs, speech, sound, web});
        window->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();

        window->OpenVocabularyFile(path);
        window->ReadingCommand();
        // Paints at once, so the drawing counts too.
        window->listaVoci()->viewport()->repaint();
        benchmark::DoNotOptimize(window->vocabulary().count());

        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenAndShowList)->Arg(32767)->Unit(benchmark::kMillisecond);
} // namespace
