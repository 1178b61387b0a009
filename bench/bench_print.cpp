// Printing a vocabulary of 32,767 entries, the most a file holds: each kind as a PDF ("pages",
// "pdf_mb", and "peak_rss_mb", the most memory the process has held so far), the preview's
// drawing on a printer, and the window's "Esporta PDF…", whose "longest_stop_ms" is the longest
// single stretch the window spent away from its event loop while the PDF was made.
#include "support/fixtures.h"
#include "support/mainwindowfixture.h"
#include "ui/printcommands.h"
#include "ui/printlayout.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

constexpr int kEntries = kMaxEntries;

double peakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Texts of every length a file allows, a long one now and then, one word in eight critical.
QVector<VocabularyEntry> manyEntries() {
    QVector<VocabularyEntry> entries;
    entries.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        const QString lesson = QStringLiteral("%1").arg(1 + i * 20 / kEntries, 2, 10, QChar('0'));
        QString english = QStringLiteral("word number %1").arg(i);
        QString mine = QStringLiteral("parola numero %1").arg(i);
        if (i % 50 == 0) {
            english = english.leftJustified(48, QLatin1Char('x'));
            mine = QStringLiteral("una traduzione lunga che va a capo %1").arg(i);
        }
        entries.append(
            {lesson, i % 8 == 0 ? QStringLiteral("c") : QStringLiteral(" "), english, mine});
    }
    return entries;
}

PrintJob jobOf(PrintKind kind) {
    PrintJob job;
    job.kind = kind;
    job.title = QStringLiteral("grande.eng");
    job.myLanguageHeader = QStringLiteral("ITALIANO");
    job.entries = manyEntries();
    job.direction = PrintDirection::Mixed;
    job.seed = 7;
    return job;
}

void BM_Pdf(benchmark::State& state) {
    const PrintJob job = jobOf(PrintKind(state.range(0)));
    int pages = 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = RenderPdf(job, &pages);
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["pages"] = pages;
    state.counters["pdf_mb"] = bytes / 1e6;
    state.counters["peak_rss_mb"] = peakRssMb();
}
BENCHMARK(BM_Pdf)
    ->ArgName("kind")
    ->Arg(int(PrintKind::List))
    ->Arg(int(PrintKind::Test))
    ->Arg(int(PrintKind::Cards))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// What the preview and the printer do on every change of paper: lay out and draw every page,
// while the window's event loop goes on ("longest_stop_ms" between two turns of it).
void BM_PreviewDrawing(benchmark::State& state) {
    const PrintJob job = jobOf(PrintKind::List);
    QTemporaryDir dir;
    qint64 longest = 0;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("anteprima.pdf")));
        QElapsedTimer gap;
        gap.start();
        QTimer beat;
        beat.setInterval(1);
        QObject::connect(&beat, &QTimer::timeout,
                         [&] { longest = std::max(longest, gap.restart()); });
        beat.start();
        PrintCommands::DrawWithoutStopping(job, printer);
    }
    state.counters["longest_stop_ms"] = double(longest);
    state.counters["peak_rss_mb"] = peakRssMb();
}
BENCHMARK(BM_PreviewDrawing)->Unit(benchmark::kMillisecond)->Iterations(1);

struct Fixture : MainWindowFixture {
    QTemporaryDir dir;
    Form1*& window = w;
    FakeDialogs*& answers = dialogs;
    Fixture() {
        const QString path = dir.filePath(QStringLiteral("grande.eng"));
        QByteArray bytes = "@@ 1 1=ita\r\n";
        for (const VocabularyEntry& e : manyEntries())
            bytes += dataLine(e.lesson + QLatin1Char(' ') + e.criticalFlag, e.english,
                              e.myLanguage.left(50))
                         .toLatin1() +
                     "\r\n";
        writeFile(path, bytes);
        makeMainWindow();
        w->OpenVocabularyFile(path);
        QCoreApplication::processEvents();
    }
    ~Fixture() { deleteMainWindow(); }
};

void BM_ExportFromTheWindow(benchmark::State& state) {
    Fixture f;
    auto* print = f.window->findChild<PrintCommands*>(QStringLiteral("PrintCommands"));
    qint64 longest = 0;
    for (auto _ : state) {
        bool done = false;
        const auto connection =
            QObject::connect(print, &PrintCommands::exportFinished, [&done](bool) { done = true; });
        f.answers->paths.enqueue(f.dir.filePath(QStringLiteral("schede.pdf")));
        QElapsedTimer stop;
        stop.start();
        print->ExportPdf(print->jobFor(PrintKind::Cards, PrintDirection::FromEnglish, {}));
        longest = std::max(longest, stop.elapsed());
        while (!done) {
            stop.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            longest = std::max(longest, stop.elapsed());
            QThread::msleep(1);
        }
        QObject::disconnect(connection);
    }
    state.counters["longest_stop_ms"] = double(longest);
    state.counters["peak_rss_mb"] = peakRssMb();
}
BENCHMARK(BM_ExportFromTheWindow)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

namespace {
// The laying out alone, the part of a print that measures every text.
void BM_LayOutOnly(benchmark::State& state) {
    const PrintJob job = jobOf(PrintKind(state.range(0)));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    writer.setResolution(600);
    for (auto _ : state) {
        const std::unique_ptr<PrintLayout> layout = MakePrintLayout(job);
        layout->paginate(writer);
        state.counters["pages"] = layout->pageCount();
    }
}
BENCHMARK(BM_LayOutOnly)
    ->ArgName("kind")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
} // namespace
