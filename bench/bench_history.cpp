// The history of tests and its chart on logs of many lines: opening the history, opening the
// chart, showing the history again while the chart is open, and closing a test while it is
// open. Each step is timed until what it changed has been drawn; "longest_stop_ms" is the
// longest single stretch the window spent without returning to its event loop.
#include "support/fixtures.h"
#include "support/mainwindowfixture.h"
#include "ui/browsepanel.h"
#include "ui/form1.h"
#include "ui/historychart.h"
#include "ui/testwindow.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QChartView>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

struct Fixture : MainWindowFixture {
    QTemporaryDir dir;
    Form1*& window = w;
    QString vocabulary;

    explicit Fixture(int lines) {
        vocabulary = dir.filePath(QStringLiteral("storia.eng"));
        writeFile(vocabulary,
                  "@@ 1 1=ita\r\n" + dataLine("01  ", "dog", "cane").toLatin1() + "\r\n");
        QByteArray log;
        log.reserve(qsizetype(lines) * 56);
        for (int i = 0; i < lines; ++i)
            log += QStringLiteral("22/12/2026;10:%1:00;10:%2:30;371;%3; 3 7;%4;%5;%6\r\n")
                       .arg(i % 60, 2, 10, QLatin1Char('0'))
                       .arg((i + 7) % 60, 2, 10, QLatin1Char('0'))
                       .arg(i % 40)
                       .arg(i + 1)
                       .arg(1000 + (i * 37) % 400 - 200)
                       .arg(i % 13)
                       .toLatin1();
        writeFile(dir.filePath(QStringLiteral("storia.log")), log);
        makeMainWindow();
        window->OpenVocabularyFile(vocabulary);
        settle();
    }
    ~Fixture() { deleteMainWindow(); }

    // Lets the window handle what is pending, the end of a reading included.
    qint64 settle() {
        qint64 longest = 0;
        QElapsedTimer step;
        do {
            step.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            longest = std::max(longest, step.nsecsElapsed());
        } while (window->browsePanel()->historyLoading());
        return longest;
    }

    void draw() {
        window->laStoria()->viewport()->repaint();
        if (HistoryChart* chart = window->historyChart(); chart && chart->isVisible())
            chart->findChild<QChartView*>()->viewport()->repaint();
    }

    // Runs one step as the student would meet it, and returns its longest stop.
    qint64 timed(const std::function<void()>& step) {
        QElapsedTimer call;
        call.start();
        step();
        qint64 longest = call.nsecsElapsed();
        longest = std::max(longest, settle());
        call.start();
        draw();
        return std::max(longest, call.nsecsElapsed());
    }

    // A test in which one word is answered, so that its closing writes a line.
    TestWindow* testWithOneWord() {
        window->StartTest(Form1::TestToMine);
        TestWindow* test = window->testWindow();
        test->Command1Click();
        test->textit()->setText(QStringLiteral("cane"));
        return test;
    }
};

void report(benchmark::State& state, qint64 longest) {
    state.counters["longest_stop_ms"] = double(longest) / 1e6;
    state.counters["lines"] = double(state.range(0));
}

void BM_OpenHistory(benchmark::State& state) {
    Fixture f(int(state.range(0)));
    qint64 longest = 0;
    for (auto _ : state) {
        longest = std::max(longest, f.timed([&] { f.window->HistoryCommand(); }));
        benchmark::DoNotOptimize(f.window->laStoria()->model()->rowCount());
        state.PauseTiming();
        f.window->HistoryCommand();
        f.settle();
        state.ResumeTiming();
    }
    report(state, longest);
}

void BM_OpenChart(benchmark::State& state) {
    qint64 longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto f = std::make_unique<Fixture>(int(state.range(0)));
        f->window->HistoryCommand();
        f->settle();
        state.ResumeTiming();
        longest = std::max(longest, f->timed([&] { f->window->ChartCommand(); }));
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
    }
    report(state, longest);
}

void BM_ReopenHistoryWithChart(benchmark::State& state) {
    Fixture f(int(state.range(0)));
    f.window->ChartCommand();
    f.settle();
    f.window->HistoryCommand(); // hidden, the chart stays open
    f.settle();
    qint64 longest = 0;
    for (auto _ : state) {
        longest = std::max(longest, f.timed([&] { f.window->HistoryCommand(); }));
        state.PauseTiming();
        f.window->HistoryCommand();
        f.settle();
        state.ResumeTiming();
    }
    report(state, longest);
}

void BM_CloseTestWithChart(benchmark::State& state) {
    Fixture f(int(state.range(0)));
    f.window->ChartCommand();
    f.settle();
    qint64 longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TestWindow* test = f.testWithOneWord();
        f.settle();
        state.ResumeTiming();
        longest = std::max(longest, f.timed([&] { test->close(); }));
    }
    report(state, longest);
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_OpenHistory)->Apply(sizes);
BENCHMARK(BM_OpenChart)->Apply(sizes);
BENCHMARK(BM_ReopenHistoryWithChart)->Apply(sizes);
BENCHMARK(BM_CloseTestWithChart)->Apply(sizes);

} // namespace
