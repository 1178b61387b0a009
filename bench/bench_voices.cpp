// The voices: one word of the sample vocabulary synthesised by each, and in the listening test
// the time from a click on "Vai!" to the first samples handed to the player (the word drawn,
// synthesised and brought to the output's rate).
#include "platform/voicecatalogue.h"
#include "platform/voicespeech.h"
#include "support/fakes.h"
#include "ui/form1.h"
#include "ui/testwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <benchmark/benchmark.h>

#include <optional>

namespace {

PcmOutput silentOutput() {
    return {[] { return false; }, [](const PcmAudio&) { return false; }};
}

void BM_SynthesiseWord(benchmark::State& state) {
    const VoiceInfo& voice = VoiceInfo::all().at(state.range(0));
    state.SetLabel(voice.name.toStdString());
    VoiceSpeech speech(silentOutput());
    if (!speech.Choose({voice.name, 100})) {
        state.SkipWithError("voice not available");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(speech.Synthesise(QStringLiteral("grandmother")));
}
BENCHMARK(BM_SynthesiseWord)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_VaiToFirstSample(benchmark::State& state) {
    const VoiceInfo& voice = VoiceInfo::all().at(state.range(0));
    state.SetLabel(voice.name.toStdString());
    QElapsedTimer clock;
    std::optional<qint64> handedAtNs;
    VoiceSpeech speech({[] { return true; },
                        [&](const PcmAudio&) {
                            handedAtNs = clock.nsecsElapsed();
                            return true;
                        }});
    speech.Choose({voice.name, 100});
    FakeDialogs dialogs;
    FakeSound sound;
    FakeWebOpener web;
    Form1 window(Services{dialogs, speech, sound, web});
    window.show();
    window.OpenVocabularyFile(QStringLiteral(QUARVELO_SOURCE_DIR "/examples/esempio.eng"));
    window.StartTest(Form1::TestListening);
    TestWindow* test = window.testWindow();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        handedAtNs.reset();
        clock.start();
        test->Command1Click();
        if (!handedAtNs) {
            state.SkipWithError("nothing was handed to the player");
            return;
        }
        state.SetIterationTime(double(*handedAtNs) / 1e9);
        // Completes the word, so the next click draws a new one.
        test->textin()->setText(window.engine().state().engText);
    }
}
BENCHMARK(BM_VaiToFirstSample)
    ->DenseRange(0, 5)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

} // namespace
