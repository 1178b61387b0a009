// The editor on a full vocabulary, each step from the user's action until the list has been
// repainted: add (with its scan for duplicates), modify, delete, and a header sort.
#include "support/fakes.h"
#include "support/fixtures.h"
#include "ui/editorpanel.h"
#include "ui/form1.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int kFull = 32767;

// The file lies in dir, so the path is good only while the caller keeps that directory.
QString makeVocabulary(const QTemporaryDir& dir, int entries) {
    const QString path = dir.filePath(QStringLiteral("grande.eng"));
    QByteArray bytes = "@@ 1 1=ita 2=fra 3=ger 4=spa 0=others\r\n";
    for (int i = 0; i < entries; ++i) {
        // i = 0 gives "01 c" and i = 1 gives "02" with two blanks; after lesson 20 the numbers
        // start again at 01.
        const QString lesson = QStringLiteral("%1 %2")
                                   .arg(i % 20 + 1, 2, 10, QLatin1Char('0'))
                                   .arg(i % 7 == 0 ? QLatin1Char('c') : QLatin1Char(' '));
        // 7919 shares no factor with 32767 or 32766, the two sizes used here, so the words are all
        // distinct yet out of order: with 32767 entries the numbers run 0, 7919, 15838, 23757,
        // 31676, 6828. A sort by them has real work to do.
        bytes += dataLine(lesson, QStringLiteral("word number %1").arg((i * 7919) % entries),
                          QStringLiteral("parola numero %1 (voce)").arg(i))
                     .toLatin1() +
                 "\r\n";
    }
    writeFile(path, bytes);
    return path;
}

// One window with the editor open on `entries` entries (one fewer, so an add fits).
struct Session {
    // Members are destroyed in reverse order, so the window goes before the fakes it was given and
    // before the directory that holds its file.
    QTemporaryDir dir;
    FakeDialogs dialogs;
    FakeSpeech speech;
    FakeSound sound;
    FakeWebOpener web;
    std::unique_ptr<Form1> window;
    // Borrowed from the window, and set only after EditorCommand().
    EditorPanel* editor = nullptr;

    explicit Session(int entries) {
        window = std::make_unique<Form1>(Services{dialogs, speech, sound, web});
        window->resize(1000, 700);
        window->show();
        window->OpenVocabularyFile(makeVocabulary(dir, entries));
        window->EditorCommand();
        editor = window->editorPanel();
        // Handles what showing and loading left pending, so that it is not charged to the first
        // timed round.
        QCoreApplication::processEvents();
    }
    // repaint() paints before it returns; update() would leave the painting to the event loop,
    // outside the timed stretch.
    void repaint() { window->listaVoci()->viewport()->repaint(); }
    void fill(const QString& english) {
        editor->field(QStringLiteral("LEZ"))->setText(QStringLiteral("05"));
        editor->field(QStringLiteral("INGL"))->setText(english);
        editor->field(QStringLiteral("ITAL"))->setText(QStringLiteral("parola nuova"));
    }
};

void BM_AddEntry(benchmark::State& state) {
    Session s(kFull - 1);
    if (state.range(0)) // the list keeps itself sorted: the entry goes to its place
        s.window->listaVoci()->horizontalHeader()->sectionClicked(2);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The counter gives a word that makeVocabulary() never writes, so it matches none of the
        // loaded ones.
        s.fill(QStringLiteral("brand new %1").arg(n++));
        state.ResumeTiming();
        s.editor->workButton(QStringLiteral("Cadd"))->click();
        s.repaint();
        state.PauseTiming();
        s.editor->Undo(); // back to 32,766 for the next round
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddEntry)->Arg(0)->Arg(1)->ArgName("sorted")->Unit(benchmark::kMillisecond);

void BM_ModifyEntry(benchmark::State& state) {
    Session s(kFull);
    if (state.range(0))
        s.window->listaVoci()->horizontalHeader()->sectionClicked(2);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Row 32767 / 2 = 16383 is picked again by position each round, because in a sorted list
        // the entry changed before may have moved. The counter below makes each round a real
        // change of text.
        s.editor->ListaVociClicked(s.window->vocabulary().index(kFull / 2, 0));
        s.fill(QStringLiteral("changed %1").arg(n++));
        state.ResumeTiming();
        s.editor->ModifyClicked();
        s.repaint();
    }
}
BENCHMARK(BM_ModifyEntry)->Arg(0)->Arg(1)->ArgName("sorted")->Unit(benchmark::kMillisecond);

void BM_DeleteEntry(benchmark::State& state) {
    Session s(kFull);
    for (auto _ : state) {
        state.PauseTiming();
        s.editor->ListaVociClicked(s.window->vocabulary().index(10, 0));
        state.ResumeTiming();
        s.editor->workButton(QStringLiteral("Ccan"))->click();
        s.repaint();
        state.PauseTiming();
        // Puts the entry back, so every round deletes from a full list.
        s.editor->Undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteEntry)->Unit(benchmark::kMillisecond);

void BM_HeaderSort(benchmark::State& state) {
    Session s(kFull);
    QHeaderView* header = s.window->listaVoci()->horizontalHeader();
    const int column = int(state.range(0));
    for (auto _ : state) {
        // Nothing is reset between rounds: each sort starts from the order the one before it left.
        emit header->sectionClicked(column);
        s.repaint();
    }
}
BENCHMARK(BM_HeaderSort)->Arg(0)->Arg(2)->Arg(3)->ArgName("column")->Unit(benchmark::kMillisecond);
} // namespace
