// The memory of the words in the main window: read on opening, shown in the options panel,
// written with the vocabulary.

#include "core/engwriter.h"
#include "core/fsrsfitter.h"
#include "core/testengine.h"
#include "core/wordmemory.h"
#include "support/fixtures.h"
#include "support/mainwindowfixture.h"
#include "ui/entryedit.h"
#include "ui/historychart.h"
#include "ui/optionspanel.h"
#include "ui/programsettings.h"
#include "ui/reviewcharts.h"
#include "ui/testwindow.h"
#include "ui/wordstatisticswindow.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>
#include <memory>

// Drives the main window through the life of a vocabulary's review memory: opening the files,
// answering words, saving, editing, and reading the results back from panels, charts, tables and
// exported files. Qt Test runs init before and cleanup after each test row, so a test starts with
// a new window and an empty folder and shares nothing with the one before. The tests talk to the
// window w and to the dialogs of the fixture. An answer or path must be queued there before the
// command that asks for it, and the messages shown are read afterwards. Slots ending in _data fill
// the rows of the test with the same name.
class TstMemoryUi : public QObject, MainWindowFixture {
    Q_OBJECT
private slots:
    void init() {
        // The new folder is made before the old one is released, so two tests never share a path.
        // A failed check here keeps the test itself from running.
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        makeMainWindow();
    }
    // Runs after a failed test too, so a window never outlives its test.
    void cleanup() { deleteMainWindow(); }
    void readsTheMemoryAndCountsTodaysReviews();
    void writesTheMemoryWithTheVocabulary();
    void noMemoryFileWithoutReviews();
    void reviewsThatReachNoFileKeepSalvaOn();
    void manyDamagedLinesInOneBox_data();
    void manyDamagedLinesInOneBox();
    void settingsReachTheScheduler();
    void settingsAreThereInTheNextWindow();
    void storedSettingsOutOfRangeGiveTheDefaults_data();
    void storedSettingsOutOfRangeGiveTheDefaults();
    void editsCarryTheMemory();
    void statisticsShowTheHardestFirst();
    void statisticsFitTheScreen();
    void statisticsExportReplacesNothingUnasked();
    void statisticsExportForAnItalianSpreadsheet();
    void chartWindowShowsTheReviews();
    void testWindowCountsTheWords_data();
    void testWindowCountsTheWords();
    void todaysWorkIsInViewInTheMainWindow();
    void reviewWithNothingTodaySaysSoBeforeTheTest();

private:
    // Writes rows of "lesson|English|own language" as a vocabulary and gives its path. The name is
    // fixed: a second call in one test replaces the first list, and the memory file that belongs
    // to that path then stands beside the new words. A failed write only warns, so the test fails
    // later, when the file is opened.
    QString vocabulary(const QStringList& rows) {
        const QString path = dir->filePath(QStringLiteral("lista.eng"));
        QString error;
        if (!WriteEngFile(path, entriesOf(rows), 1, EngEncoding::Windows1252, error))
            qWarning("%s", qPrintable(error));
        return path;
    }
    // Answers one word correctly by driving the engine, without the test window's buttons. The
    // order matters: the draw sets curEntry, and the answer is then looked up in that same entry,
    // so it is right whichever word was drawn. This is how the tests give a vocabulary its first
    // review.
    void completeOneWord() {
        TestEngine& e = w->engine();
        e.OpenTestWindow();
        e.DrawNextWord();
        e.ShowWord(Direction::ToMine);
        const QString answer = w->vocabulary().at(e.state().curEntry).myLanguage;
        e.CheckAnswer(answer);
    }
    std::unique_ptr<QTemporaryDir> dir; // afresh for each test
};

void TstMemoryUi::readsTheMemoryAndCountsTodaysReviews() {
    const QString path = vocabulary({"01|house|casa", "01|dog|cane", "02|cat|gatto"});
    const QString when = QDateTime::currentDateTimeUtc().addDays(-5).toString(Qt::ISODate);
    writeFile(WordMemory::PathFor(path), ("Quarvelo ripasso 1\n"
                                          "house\tcasa\t\t\t\t" +
                                          when +
                                          " I 5/10s 0e -\n"
                                          "dog\tcane\t\t\t\tnot a review\n")
                                             .toUtf8());
    QVERIFY(w->OpenVocabularyFile(path));
    QCOMPARE(dialogs->texts(), QStringList({"Riga 3 del file di ripasso non leggibile: saltata."}));
    QCOMPARE(dialogs->messages[0].title, QStringLiteral("File di ripasso"));

    w->LessonsCommand();
    OptionsPanel* options = w->optionsPanel();
    // House was reviewed five days ago and is due. Dog lost its damaged line and counts as new
    // together with cat: 1 due, 2 new.
    QCOMPARE(options->reviewCountsLabel()->text(),
             QStringLiteral("Da ripassare oggi: 1, nuove: 2"));
    // Beside "Ricordo %", the retention this student's memory recommends; the field keeps the
    // student's own choice.
    const QString advice =
        QStringLiteral("cons. %1").arg(RecommendedRetentionPercent(FsrsScheduler::kDefaultWeights));
    QCOMPARE(options->recommendationLabel()->text(), advice);
    QVERIFY(options->recommendationLabel()->isVisible());
    QCOMPARE(options->retentionBox()->value(), 90);
    QVERIFY(options->recommendationLabel()->geometry().left() >=
            options->retentionBox()->geometry().right());
    QRadioButton* review = options->option(TestEngine::kReviewOrder);
    QVERIFY(review);
    QCOMPARE(review->text(), QStringLiteral("Ripasso"));
    // The four orders stay where they were; the fifth is below them.
    QVERIFY(review->mapTo(options, QPoint()).y() >
            options->option(4)->mapTo(options, QPoint()).y());
    review->click();
    // The click alone only marks the choice; the engine's order is checked after the panel is
    // confirmed.
    QVERIFY(options->Confirm());
    QCOMPARE(w->engine().state().testOrder, TestEngine::kReviewOrder);
    // The review order draws: first a new word, which for the default weights is worth more
    // than the review of house.
    w->engine().DrawNextWord();
    // Dog comes before cat because it is the earlier of the two new words in the list.
    QCOMPARE(w->vocabulary().at(w->engine().state().curEntry).english, QStringLiteral("dog"));
}

void TstMemoryUi::writesTheMemoryWithTheVocabulary() {
    const QString path = vocabulary({"01|house|casa", "01|dog|cane"});
    QVERIFY(w->OpenVocabularyFile(path));
    completeOneWord();
    // Saving asks for a file name, so the path is queued first.
    dialogs->paths.enqueue(path);
    QCOMPARE(w->SaveCommand(), Form1::SaveOutcome::Saved);
    const QByteArray memory = readFile(WordMemory::PathFor(path));
    QVERIFY(memory.startsWith("Quarvelo ripasso 2\n"));
    // The newline in front makes sure that the word begins a line and is not just part of another
    // one.
    QVERIFY(memory.contains("\nhouse\tcasa\t"));
    // Only words with a review get a line; dog was never answered.
    QVERIFY(!memory.contains("dog"));
}

void TstMemoryUi::noMemoryFileWithoutReviews() {
    const QString path = vocabulary({"01|house|casa"});
    QVERIFY(w->OpenVocabularyFile(path));
    dialogs->paths.enqueue(path);
    QCOMPARE(w->SaveCommand(), Form1::SaveOutcome::Saved);
    // Without reviews the save leaves no empty memory file behind, and says nothing about it.
    QVERIFY(!QFile::exists(WordMemory::PathFor(path)));
    QVERIFY(dialogs->messages.isEmpty());
}

// A memory file that refuses the reviews: "Salva" stays on and the end asks to save them;
// a save that fails again keeps the program open, and only a No ends it without them.
void TstMemoryUi::reviewsThatReachNoFileKeepSalvaOn() {
    const QString path = vocabulary({"01|house|casa", "01|dog|cane"});
    const QString memory = WordMemory::PathFor(path);
    writeFile(memory, "Quarvelo ripasso 1\n");
    // Read-only from here on: the memory can be read when the vocabulary opens, but the save
    // cannot write it.
    QVERIFY(QFile::setPermissions(memory, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    QVERIFY(w->OpenVocabularyFile(path));
    completeOneWord();
    w->CloseTestWindow();
    dialogs->paths.enqueue(path);
    w->SaveCommand();
    // One message only, with the memory file's title: the vocabulary itself gives no complaint.
    QCOMPARE(dialogs->messages.size(), 1);
    QCOMPARE(dialogs->messages[0].title, QStringLiteral("File di ripasso"));
    QVERIFY(w->isSaveEnabled());

    // Counts the ends of the program; it must stay at 0 as long as the reviews are not in the
    // file.
    QSignalSpy ended(w, &Form1::programEnded);
    dialogs->messages.clear();
    // Leaving asks two things in turn: whether to save, answered Yes, and then where, answered
    // with the path. The messages were cleared so that the question is the first one in the list.
    dialogs->answers << Dialogs::Button::Yes;
    dialogs->paths.enqueue(path);
    w->ExitCommand();
    // value(0) gives an empty text if no question came, so the test fails with a comparison
    // instead of reading past the end of the list.
    QCOMPARE(dialogs->texts().value(0), QStringLiteral("Salvare il file e l'esito delle prove ?"));
    QCOMPARE(dialogs->messages.last().title, QStringLiteral("File di ripasso"));
    QCOMPARE(ended.count(), 0);
    QVERIFY(w->isSaveEnabled());

    // Once the file takes them, "Salva" goes off as after any save.
    QVERIFY(QFile::setPermissions(memory, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    dialogs->paths.enqueue(path);
    QCOMPARE(w->SaveCommand(), Form1::SaveOutcome::Saved);
    QVERIFY(!w->isSaveEnabled());
    // Either word will do: the test is about the review reaching the file, not about which word
    // was drawn.
    QVERIFY(readFile(memory).contains("\nhouse\tcasa\t") ||
            readFile(memory).contains("\ndog\tcane\t"));
}

void TstMemoryUi::manyDamagedLinesInOneBox_data() {
    QTest::addColumn<int>("broken");
    QTest::addColumn<QString>("last");
    // The box names ten lines and sums up the rest: 25 - 10 = 15.
    QTest::newRow("all named by the reader") << 25 << "... e altre 15 righe non leggibili.";
    // Past the lines the reader names, those it only counted are told too.
    QTest::newRow("some only counted")
        << WordMemory::kProblemsNamed + 500 << "... e altre 1490 righe non leggibili.";
}

void TstMemoryUi::manyDamagedLinesInOneBox() {
    QFETCH(int, broken);
    QFETCH(QString, last);
    const QString path = vocabulary({"01|house|casa"});
    QByteArray memory = "Quarvelo ripasso 1\n";
    for (int i = 0; i < broken; ++i)
        memory += "broken\n";
    writeFile(WordMemory::PathFor(path), memory);
    QVERIFY(w->OpenVocabularyFile(path));
    QCOMPARE(dialogs->messages.size(), 1);
    const QStringList lines = dialogs->messages[0].text.split("\r\n");
    // Ten named lines and the closing one, however many are damaged.
    QCOMPARE(lines.size(), 11);
    QCOMPARE(lines[0], QStringLiteral("Riga 2 del file di ripasso non leggibile: saltata."));
    QCOMPARE(lines[10], last);
}

void TstMemoryUi::settingsReachTheScheduler() {
    QVERIFY(w->OpenVocabularyFile(vocabulary({"01|house|casa"})));
    OptionsPanel* options = w->optionsPanel();
    QCOMPARE(options->retentionBox()->value(), 90);
    QCOMPARE(options->newWordsBox()->value(), 20);
    // The boxes act at once: the scheduler and the engine are checked without the panel being
    // confirmed.
    options->retentionBox()->setValue(95);
    options->newWordsBox()->setValue(0);
    // The panel holds whole percents and the scheduler a fraction: 95 becomes 0.95.
    QCOMPARE(w->wordMemory().scheduler().desiredRetention(), 0.95);
    QCOMPARE(w->engine().newWordsPerDay(), 0);
    w->LessonsCommand();
    // House is new, but a limit of 0 new words a day leaves it out of the count.
    QCOMPARE(options->reviewCountsLabel()->text(),
             QStringLiteral("Da ripassare oggi: 0, nuove: 0"));
}

void TstMemoryUi::settingsAreThereInTheNextWindow() {
    w->optionsPanel()->retentionBox()->setValue(85);
    w->optionsPanel()->newWordsBox()->setValue(7);
    deleteMainWindow(); // the run ends
    // With true the window starts from the settings on disk, as a second run of the program would.
    makeMainWindow(true);
    QCOMPARE(w->optionsPanel()->retentionBox()->value(), 85);
    QCOMPARE(w->optionsPanel()->newWordsBox()->value(), 7);
    // Taken at start, before any vocabulary is opened or the panel touched.
    QCOMPARE(w->wordMemory().scheduler().desiredRetention(), 0.85);
    QCOMPARE(w->engine().newWordsPerDay(), 7);
}

// The limits are part of the range: 70 to 97 for the retention, 0 to 999 for the new words. One
// step past either end gives the default, 90 or 20, and not the nearest limit.
void TstMemoryUi::storedSettingsOutOfRangeGiveTheDefaults_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("retention");
    QTest::addColumn<int>("newWords");
    QTest::addRow("lowest kept") << QByteArray("[ripasso]\nricordo=70\nnuove_al_giorno=0\n") << 70
                                 << 0;
    QTest::addRow("highest kept") << QByteArray("[ripasso]\nricordo=97\nnuove_al_giorno=999\n")
                                  << 97 << 999;
    QTest::addRow("above") << QByteArray("[ripasso]\nricordo=98\nnuove_al_giorno=1000\n") << 90
                           << 20;
    QTest::addRow("below") << QByteArray("[ripasso]\nricordo=69\nnuove_al_giorno=-1\n") << 90 << 20;
    QTest::addRow("not numbers") << QByteArray("[ripasso]\nricordo=novanta\nnuove_al_giorno=\n")
                                 << 90 << 20;
    // Fractions are not rounded: 2.5 gives 20, not 2 or 3, and 0.9 is not taken for 90 %.
    QTest::addRow("fractions") << QByteArray("[ripasso]\nricordo=0.9\nnuove_al_giorno=2.5\n") << 90
                               << 20;
    // QSettings reads an INI value with commas as a list of texts, which is no number even if each
    // part is one.
    QTest::addRow("lists") << QByteArray("[ripasso]\nricordo=80, 85\nnuove_al_giorno=1, 2\n") << 90
                           << 20;
    QTest::addRow("not a settings file")
        << QByteArray("\0\xff\xfe[ripasso\n=\n\x80", 11) << 90 << 20;
}

void TstMemoryUi::storedSettingsOutOfRangeGiveTheDefaults() {
    QFETCH(QByteArray, file);
    QFETCH(int, retention);
    QFETCH(int, newWords);
    // The window from init has to go first, so that the file is written between two runs and the
    // next window reads it at its start.
    deleteMainWindow();
    const QString path = ProgramSettings().fileName();
    // The folder may not exist yet, as nothing creates it before the settings are first stored.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    writeFile(path, file);
    makeMainWindow(true);
    QCOMPARE(w->optionsPanel()->retentionBox()->value(), retention);
    QCOMPARE(w->optionsPanel()->newWordsBox()->value(), newWords);
    // Checks the scheduler as well as the box, so that a refused value cannot be hidden in the
    // panel and still be used for the intervals.
    QCOMPARE(w->wordMemory().scheduler().desiredRetention(), retention / 100.0);
    QCOMPARE(w->engine().newWordsPerDay(), newWords);
}

// Modify carries the memory to the new texts, Delete drops it, and undo and redo bring each
// back; a memory two entries share stays while one of them does.
void TstMemoryUi::editsCarryTheMemory() {
    VocabularyList list;
    // Positions count from 1. Entries 2 and 3 have the same texts in different lessons and so
    // share one memory.
    list.setEntries(entriesOf({"01|hose|tubo", "01|dog|cane", "02|dog|cane", "01|cat|gatto"}));
    WordMemory memory;
    const Review r{QDateTime::currentSecsSinceEpoch(), 0, 5, 10, 0, false, memory.origin()};
    // Entry 3 gets no review of its own: it finds the one recorded for entry 2.
    for (int p : {1, 2, 4})
        memory.record(list.at(p), r);
    // Copies taken before the edits, since positions move and texts change; the memory is looked
    // up by them later.
    const VocabularyEntry hose = list.at(1), dog = list.at(2), cat = list.at(4);
    const VocabularyEntry house{"01", " ", "house", "casa"};
    QUndoStack undo;
    // QUndoStack takes ownership of the command and runs its redo at once, so each push already
    // makes the edit.
    undo.push(new EntryEdit(list, EntryEdit::Modify, 1, hose, house, &memory));
    QCOMPARE(memory.indexOf(hose), -1);
    QVERIFY(memory.indexOf(house) >= 0);
    // Entry 4 goes before entry 2, so that the position of the second deletion is still right.
    undo.push(new EntryEdit(list, EntryEdit::Delete, 4, cat, cat, &memory));
    QCOMPARE(memory.indexOf(cat), -1);
    undo.push(new EntryEdit(list, EntryEdit::Delete, 2, dog, dog, &memory));
    QVERIFY(memory.indexOf(dog) >= 0); // the other "dog" still has it

    undo.undo();
    // The last edits are undone first: dog comes back, then cat, whose review must be the one it
    // had and not an empty memory.
    undo.undo();
    QCOMPARE(memory.word(memory.indexOf(cat)).reviews, QVector<Review>{r});
    // The third undo takes back the change of texts, and the memory returns from house to hose.
    undo.undo();
    QVERIFY(memory.indexOf(hose) >= 0);
    QCOMPARE(memory.indexOf(house), -1);
    undo.redo();
    undo.redo();
    QVERIFY(memory.indexOf(house) >= 0);
    QCOMPARE(memory.indexOf(cat), -1);
    // After two redos house and dog are left; cat is deleted again, while the deletion of dog
    // stays undone.
    QCOMPARE(memory.size(), 2);
}

void TstMemoryUi::statisticsShowTheHardestFirst() {
    const QString path = vocabulary(
        {"01|well known|noto", "01|never|mai", "02|almost lost|perso", "02|fresh, \"new\"|nuovo"});
    // Dates are counted back from now, so the probabilities that set the order do not depend on
    // the day the test runs.
    const auto ago = [](int days) {
        return QDateTime::currentDateTimeUtc().addDays(-days).toString(Qt::ISODate);
    };
    writeFile(WordMemory::PathFor(path), ("Quarvelo ripasso 1\n"
                                          "well known\tnoto\t\t\t\t" +
                                          ago(3) +
                                          " I 2/10s 0e -\n"
                                          "almost lost\tperso\t\t\t\t" +
                                          ago(30) + " I 5/10s 2e -\t" + ago(20) +
                                          " M 12/10s 0e aiuto\n"
                                          "fresh, \"new\"\tnuovo\t\t\t\t" +
                                          ago(0) + " I 5/10s 0e -\n")
                                             .toUtf8());
    QVERIFY(w->OpenVocabularyFile(path));
    w->WordStatisticsCommand();
    WordStatisticsWindow* stats = w->wordStatistics();
    QVERIFY(stats && stats->isVisible());
    // Reads a column as shown, in the current order and filter of the table, so the same lambda
    // serves after each change.
    const auto column = [&](int c) {
        QStringList texts;
        const QAbstractItemModel* m = stats->table()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            texts << m->index(r, c).data().toString();
        return texts;
    };
    // The lowest probability of being remembered comes first. The word reviewed just now stands at
    // 100, and the one never reviewed comes last with no probability at all.
    QCOMPARE(column(1), QStringList({"almost lost", "well known", "fresh, \"new\"", "never"}));
    QCOMPARE(column(3), QStringList({"2", "1", "1", "0"}));
    // Almost lost has 2 errors in the first review and 0 in the second. A word without reviews
    // shows an empty cell, not 0.
    QCOMPARE(column(4), QStringList({"2", "0", "0", ""}));
    QCOMPARE(column(9).last(), QString());
    QCOMPARE(column(9).at(2), QStringLiteral("100"));

    stats->table()->sortByColumn(3, Qt::DescendingOrder);
    QCOMPARE(column(1).first(), QStringLiteral("almost lost"));
    // The sort chosen above stays in force under the filter: 2 reviews, then 1.
    stats->lessonFilter()->setCurrentIndex(stats->lessonFilter()->findText("02"));
    QCOMPARE(column(1), QStringList({"almost lost", "fresh, \"new\""}));

    const QString csv = dir->filePath("statistiche.csv");
    dialogs->paths.enqueue(csv);
    stats->ExportCommand();
    // The export follows the table: only the rows of lesson 02, in the order shown.
    const QStringList lines = QString::fromUtf8(readFile(csv)).split("\r\n");
    QCOMPARE(lines.size(), 4); // header, two rows, the end of the last line
    QCOMPARE(lines[0], QStringLiteral("Lezione,Inglese,Mia lingua,Ripassi,Errori,Secondi medi,"
                                      "Ultimo ripasso,Prossimo ripasso,Stabilità (giorni),"
                                      "Probabilità ora (%)"));
    // The mean of 5 and 12 seconds is 8.5.
    QVERIFY(lines[1].startsWith("02,almost lost,perso,2,2,8.5,"));
    // A text with a comma or quotes is put in quotes, and the quotes inside it are doubled.
    QVERIFY(lines[2].startsWith("02,\"fresh, \"\"new\"\"\",nuovo,1,0,5.0,"));
}

// On a laptop's screen (1366 points wide, as CTest gives this program) the window keeps to the
// screen and the long texts give up width, so that every column of the memory is in view
// without scrolling; words never reviewed come in the order of the list.
void TstMemoryUi::statisticsFitTheScreen() {
    // As long as the file allows.
    const QString longText = QStringLiteral("una traduzione lunga, con spiegazioni e un esempio");
    QCOMPARE(longText.size(), 50);
    // Neither the lessons nor the words are in sorted order here, so any sorting of unreviewed
    // words would show in the comparison below.
    QVERIFY(w->OpenVocabularyFile(vocabulary(
        {"02|zebra|" + longText, "01|apple|mela", "03|" + longText.toUpper() + "|" + longText})));
    w->WordStatisticsCommand();
    WordStatisticsWindow* stats = w->wordStatistics();
    QTableView* table = stats->table();
    // Column widths are final only once the window is on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(stats));
    const QRect screen = stats->screen()->availableGeometry();
    QVERIFY2(stats->width() <= screen.width(), qPrintable(QString::number(stats->width())));
    const QHeaderView* header = table->horizontalHeader();
    const int last = WordStatisticsWindow::kProbabilityColumn;
    // The right edge of the last column: where it starts in the view plus its width. For 900 + 80
    // the view must be at least 980 wide.
    QVERIFY2(header->sectionViewportPosition(last) + header->sectionSize(last) <=
                 table->viewport()->width(),
             qPrintable(QStringLiteral("the probability is out of view: %1 + %2 > %3 in %4")
                            .arg(header->sectionViewportPosition(last))
                            .arg(header->sectionSize(last))
                            .arg(table->viewport()->width())
                            .arg(stats->width())));
    // The long translation of zebra. Its cell may be cut, so the tooltip has to give the whole
    // text.
    const QModelIndex cut = table->model()->index(0, 2);
    QCOMPARE(cut.data(Qt::ToolTipRole).toString(), cut.data().toString());

    QStringList shown, listed;
    for (int r = 0; r < table->model()->rowCount(); ++r)
        shown << table->model()->index(r, 1).data().toString();
    // The vocabulary counts from 1, the table's rows from 0.
    for (int p = 1; p <= w->vocabulary().count(); ++p)
        listed << w->vocabulary().at(p).english;
    QCOMPARE(shown, listed);
}

// The save dialog does not ask before replacing a file: the export does, and writes CSV only
// to a CSV name, so that a slip in the name cannot turn the vocabulary into a table.
void TstMemoryUi::statisticsExportReplacesNothingUnasked() {
    const QString path = vocabulary({"01|dog|cane"});
    QVERIFY(w->OpenVocabularyFile(path));
    w->WordStatisticsCommand();
    WordStatisticsWindow* stats = w->wordStatistics();
    // The bytes before the export, to show that the vocabulary was not touched.
    const QByteArray words = readFile(path);
    dialogs->messages.clear();

    // A name ending in .eng is refused with a message, before any question about replacing.
    dialogs->paths.enqueue(path);
    stats->ExportCommand();
    QCOMPARE(readFile(path), words);
    QCOMPARE(dialogs->messages.size(), 1);
    QVERIFY(dialogs->messages[0].text.startsWith("Il nome del file deve finire con .csv"));

    const QString csv = dir->filePath("statistiche.csv");
    dialogs->paths.enqueue(dir->filePath("statistiche")); // the extension is added
    stats->ExportCommand();
    QVERIFY(readFile(csv).startsWith("Lezione,"));
    // Known content in place of the first export, so that a replaced file can be told from a kept
    // one.
    QVERIFY(writeFile(csv, "mine"));
    dialogs->messages.clear();
    dialogs->answers.enqueue(Dialogs::Button::No);
    dialogs->paths.enqueue(csv);
    stats->ExportCommand();
    QCOMPARE(readFile(csv), QByteArray("mine"));
    QCOMPARE(dialogs->messages.size(), 1);
    QVERIFY(dialogs->messages[0].text.endsWith("esiste già. Sostituirlo?"));
}

// The statistics are written in the two kinds of the vocabulary's export; the student is told
// where, and the statistics stay in front.
void TstMemoryUi::statisticsExportForAnItalianSpreadsheet() {
    QVERIFY(w->OpenVocabularyFile(vocabulary({"01|house|casa", "01|dog|cane"})));
    completeOneWord();
    w->WordStatisticsCommand();
    WordStatisticsWindow* stats = w->wordStatistics();
    QVERIFY(QTest::qWaitForWindowActive(stats));
    const QString csv = dir->filePath("statistiche.csv");
    dialogs->paths.enqueue(csv);
    // The text must be the same as one of the filters offered, checked below, because the choice
    // of filter decides the separator and the decimal sign.
    dialogs->chosenFilters.enqueue(
        QStringLiteral("CSV con punto e virgola, per foglio di calcolo italiano (*.csv)"));
    // The dialogs may leave another window in front.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // The main window is in front at this point, so the check at the end passes only if the export
    // brings the statistics back.
    stats->ExportCommand();
    QCOMPARE(dialogs->fileRequests.last().filters,
             QStringList({"File CSV (*.csv)",
                          "CSV con punto e virgola, per foglio di calcolo italiano (*.csv)"}));
    const QByteArray bytes = readFile(csv);
    // The byte order mark tells a spreadsheet that the file is UTF-8. Semicolons separate the
    // fields because the comma is taken by the decimals.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBFLezione;Inglese;Mia lingua;Ripassi;Errori;"));
    // Skips the three bytes of the mark, which would otherwise stick to the first heading.
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split("\r\n");
    QCOMPARE(lines.size(), 4);
    // The answered word: its seconds and stability with a decimal comma.
    const QStringList answered = lines[1].split(';');
    QCOMPARE(answered.size(), 10);
    QCOMPARE(answered[3], QStringLiteral("1"));
    QVERIFY2(answered[5].contains(',') && answered[8].contains(','), qPrintable(lines[1]));
    QCOMPARE(dialogs->messages.last().text,
             QStringLiteral("Parole esportate: 2\r\n") + QDir::toNativeSeparators(csv));
    QCOMPARE(dialogs->messages.last().title, QStringLiteral("Statistiche delle parole"));
    // Activation comes through the event loop, so the check is repeated until it holds or time
    // runs out.
    QTRY_VERIFY(stats->isActiveWindow());
}

void TstMemoryUi::chartWindowShowsTheReviews() {
    QVERIFY(w->OpenVocabularyFile(vocabulary({"01|house|casa", "01|dog|cane"})));
    completeOneWord(); // clean and quick: easy, due in 8 days
    w->ChartCommand();
    QVERIFY(w->historyChart());
    // Wide enough for the charts side by side, and whole on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(w->historyChart()));
    const QRect screen = w->historyChart()->screen()->availableGeometry();
    // frameGeometry includes the title bar and borders, which must be on the screen too.
    QVERIFY2(screen.contains(w->historyChart()->frameGeometry()),
             qPrintable(QDebug::toString(w->historyChart()->frameGeometry())));
    auto* charts = w->historyChart()->findChild<ReviewCharts*>();
    QVERIFY(charts);
    charts->Rebuild();
    const QList<QPointF> due = charts->forecastSeries()->points();
    QCOMPARE(due.size(), ReviewCharts::kDays);
    // A point's place in the series is its distance from today in days: one word falls on day 8.
    QCOMPARE(due.at(8), QPointF(8, 1));
    // The reviews done end with today, at 0, which holds the one just made.
    QCOMPARE(charts->doneSeries()->points().last(), QPointF(0, 1));
    QCOMPARE(charts->summary()->text(),
             QStringLiteral("Nei prossimi 30 giorni: 1 ripasso (oggi 0). Negli ultimi 30 giorni: "
                            "1 ripasso, ricordate il 100 %."));
}

// Once a vocabulary has a memory, the status line says what the review order asks today, and
// follows the tests; a vocabulary without one shows no status line.
void TstMemoryUi::todaysWorkIsInViewInTheMainWindow() {
    const QString path = vocabulary({"01|house|casa", "01|dog|cane", "02|cat|gatto"});
    QVERIFY(w->OpenVocabularyFile(path));
    // A status bar that does not exist counts as not shown, so the lambda works before and after
    // the first review.
    const auto statusShown = [this] {
        const auto* bar = w->findChild<QStatusBar*>();
        return bar && bar->isVisible();
    };
    QVERIFY(!statusShown());
    completeOneWord(); // the memory's first word
    // The line is brought up to date when the selection is prepared, not by the engine's answer
    // itself.
    w->PrepareSelection();
    QVERIFY(statusShown());
    // The answered word is due only in some days, so nothing is due now; the other two are still
    // new.
    QCOMPARE(w->todaysWork()->text(), QStringLiteral("Da ripassare oggi: 0 · nuove: 2"));
    QCOMPARE(w->todaysWork()->accessibleName(), w->todaysWork()->text());

    const QString when = QDateTime::currentDateTimeUtc().addDays(-5).toString(Qt::ISODate);
    writeFile(WordMemory::PathFor(path),
              ("Quarvelo ripasso 1\nhouse\tcasa\t\t\t\t" + when + " I 5/10s 0e -\n").toUtf8());
    // Puts "Salva" off before the same path is opened again, so the review just made does not
    // count as unsaved and the file written here gives the memory.
    w->setSaveEnabled(false);
    QVERIFY(w->OpenVocabularyFile(path));
    QCOMPARE(w->todaysWork()->text(), QStringLiteral("Da ripassare oggi: 1 · nuove: 2"));
    // Nothing left for today: when the next reviews fall.
    w->optionsPanel()->newWordsBox()->setValue(0);
    // The limit takes away only the new words; the review of house stays due.
    w->PrepareSelection();
    QCOMPARE(w->todaysWork()->text(), QStringLiteral("Da ripassare oggi: 1 · nuove: 0"));

    // Another vocabulary, never reviewed: no status line.
    QVERIFY(QFile::remove(WordMemory::PathFor(path)));
    QVERIFY(w->OpenVocabularyFile(vocabulary({"01|red|rosso"})));
    QVERIFY(!statusShown());
}

// The review order with nothing due and no new word allowed opens no test window that could
// ask nothing: it says so at once, with the day of the next reviews.
void TstMemoryUi::reviewWithNothingTodaySaysSoBeforeTheTest() {
    QVERIFY(w->OpenVocabularyFile(vocabulary({"01|house|casa", "01|dog|cane"})));
    completeOneWord();
    // The answered word is not due today and the other is new, so a limit of 0 leaves nothing to
    // ask.
    w->optionsPanel()->newWordsBox()->setValue(0);
    w->LessonsCommand();
    w->optionsPanel()->option(TestEngine::kReviewOrder)->click();
    QVERIFY(w->optionsPanel()->Confirm());
    dialogs->messages.clear();
    w->StartTest(PanelShell::TestToMine);
    // No test window is made at all, and the main window stays in view behind the message.
    QVERIFY(!w->testWindow());
    QVERIFY(w->isVisible());
    QCOMPARE(dialogs->messages.size(), 1);
    QCOMPARE(dialogs->messages[0].title, QStringLiteral("Ripasso"));
    const QStringList lines = dialogs->messages[0].text.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("Oggi non c'è niente da ripassare nelle lezioni scelte: "
                                      "nessuna parola da ripassare e nessuna parola nuova."));
    // The date is left out of the check because it changes with the day; only the start and the
    // count of one word are fixed.
    QVERIFY2(lines[1].startsWith(QStringLiteral("Prossimo ripasso: ")) &&
                 lines[1].endsWith(QStringLiteral(", 1 parola.")),
             qPrintable(lines[1]));
    // A new word allowed again (the one answered was today's first): the test opens.
    w->optionsPanel()->newWordsBox()->setValue(2);
    w->StartTest(PanelShell::TestToMine);
    QVERIFY(w->testWindow());
}

void TstMemoryUi::testWindowCountsTheWords_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("from English") << int(PanelShell::TestToMine);
    QTest::newRow("listening") << int(PanelShell::TestListening);
}

void TstMemoryUi::testWindowCountsTheWords() {
    QFETCH(int, kind);
    QVERIFY(w->OpenVocabularyFile(vocabulary({"01|house|casa", "01|dog|cane", "02|cat|gatto"})));
    w->StartTest(kind);
    TestWindow* t = w->testWindow();
    QVERIFY(t);
    // Places are kept by object name before the count appears, to be compared after it is shown.
    QHash<QString, QRect> before;
    for (QWidget* other : t->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        before.insert(other->objectName(), other->geometry());
    // The first click brings up the first word; the one after the answer checks it and goes on to
    // the second.
    t->Command1Click();
    QCOMPARE(t->progress()->text(), QStringLiteral("Parola 1 di 3"));
    // The listening test asks for the English word, the other for the translation.
    t->answerBox()->setText(kind == PanelShell::TestToMine ? QStringLiteral("casa")
                                                           : QStringLiteral("house"));
    t->Command1Click();
    QCOMPARE(t->progress()->text(), QStringLiteral("Parola 2 di 3"));
    QVERIFY(t->progress()->isVisible());
    // Beside what is shown, over none of it, and nothing else moved.
    for (QWidget* other : t->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The count itself is the one widget allowed to change its place.
        if (other != t->progress())
            QCOMPARE(other->geometry(), before.value(other->objectName()));
        // Hidden widgets may lie under the count, and "bandiera" may overlap it even when shown.
        if (other != t->progress() && other->objectName() != "bandiera" && other->isVisible())
            QVERIFY2(!other->geometry().intersects(t->progress()->geometry()),
                     qPrintable(other->objectName()));
    }
    // The hint that is shown in the listening test leaves the count room too.
    if (QWidget* hint = t->findChild<QWidget*>("LabelPiano"))
        QVERIFY(!hint->geometry().intersects(t->progress()->geometry()));
    // Ends the test before cleanup deletes the main window.
    w->ReturnFromTest();
}

// Starts the Qt application and runs the slots. The class with Q_OBJECT is declared in a .cpp, so
// its moc output has to be included after it.
QTEST_MAIN(TstMemoryUi)
#include "tst_memoryui.moc"
