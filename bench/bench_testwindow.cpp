// From a click on "Vai!" to the next word on screen in a large vocabulary: the draw, the
// accepted answers and synonyms, the labels and the repaint.
#include "core/testengine.h"
#include "support/fakes.h"
#include "support/fixtures.h"
#include "ui/form1.h"
#include "ui/testwindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString makeVocabulary(const QTemporaryDir& dir, int entries) {
    const QString path = dir.filePath(QStringLiteral("grande.eng"));
    QByteArray bytes = "@@ 1 1=ita\r\n";
    for (int i = 0; i < entries; ++i) {
        // Every tenth meaning is shared, so that many words have synonyms to find.
        const QString lesson = QStringLiteral("%1  ").arg(i % 20 + 1, 2, 10, QLatin1Char('0'));
        bytes += dataLine(lesson, QStringLiteral("word number %1").arg(i),
                          QStringLiteral("parola %1 (voce)").arg(i / 10))
                     .toLatin1() +
                 "\r\n";
    }
    writeFile(path, bytes);
    return path;
}

void BM_NextWordShown(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = makeVocabulary(dir, int(state.range(0)));
    FakeDialogs dialogs;
    FakeSpeech speech;
    FakeSound sound;
    FakeWebOpener web;
    Form1 window(Services{dialogs, speech, sound, web});
    window.show();
    window.OpenVocabularyFile(path);
    window.StartTest(Form1::TestToEnglish);
    TestWindow* test = window.testWindow();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        test->Command1Click();
        test->repaint();
        benchmark::DoNotOptimize(test->textit()->text());
        state.PauseTiming();
        // Completes the word, so the next click draws a new one.
        test->textin()->setText(window.engine().state().engText);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NextWordShown)->Arg(3277)->Arg(32767)->Unit(benchmark::kMicrosecond);

} // namespace
