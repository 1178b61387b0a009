/*
 * Drives a complete Form1 main window through its commands, menu items, toolbar buttons and keys,
 * and checks the panelState number, what is enabled, the captions and the files on disk. Qt Test
 * runs init before and cleanup after each test, so a test begins with its own window and a
 * temporary folder with the same small vocabulary. Answers, choices and paths must be queued in
 * the fakes before the command that asks for them; the fakes record each question, and the test
 * reads those records afterwards. Most tests load the vocabulary through openSample, which empties
 * the records so that counts start at zero.
 */
#include "core/engreader.h"
#include "core/vocabularylock.h"
#include "support/fakes.h"
#include "support/fixtures.h"
#include "support/mainwindowfixture.h"
#include "ui/countryframe.h"
#include "ui/editorpanel.h"
#include "ui/form1.h"
#include "ui/guidewindow.h"
#include "ui/mnemonickeeper.h"
#include "ui/optionspanel.h"
#include "ui/rulesframe.h"
#include "ui/testwindow.h"
#include "ui/units.h"

#include <QLineEdit>

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {
// Joins the lines as Latin-1 with a CRLF after each one, the last included, so a later append
// begins on a line of its own. By default a failed QVERIFY in a helper marks the test as failed
// but returns from the helper alone; the caller runs on.
void writeLines(const QString& path, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& l : lines)
        bytes += l.toLatin1() + "\r\n";
    QVERIFY(writeFile(path, bytes));
}
} // namespace

// QObject has to stay the first base, because moc requires it. The names used below without a
// declaration here, such as dialogs, web, sound and speech, come from MainWindowFixture.
class MainWindowTest : public QObject, protected MainWindowFixture {
    Q_OBJECT
private:
    // Assigning a new one in init deletes the folder of the test before, which by then no window
    // has open, since cleanup has already run.
    std::unique_ptr<QTemporaryDir> tmp; // a fresh folder for every test
    // Full path of verbi.eng inside tmp. The file is written anew by init, so a test may change or
    // delete it freely.
    QString sample;

    // Reads the flag of the action itself. Qt does not pass the disabled state of a menu on to the
    // actions inside it, so a test that cares about both has to ask for both.
    bool enabled(const char* name) { return w->menu(QString::fromLatin1(name))->isEnabled(); }

    // Loads the sample through the Open command, path dialog included, and leaves a window with a
    // vocabulary and no panel open. It empties the recorded messages and file requests but not the
    // queues, so a test queues its own answers after this call.
    void openSample() {
        dialogs->paths.enqueue(sample);
        w->OpenCommand();
        // The file has six lines, but the "@@" header and the "##" comment do not count as
        // entries.
        QCOMPARE(w->vocabulary().count(), 4);
        dialogs->messages.clear();
        dialogs->fileRequests.clear();
    }

    // What another program does to the open file: a word added, or the file gone.
    void changeBehindTheWindow(const QString& how) {
        // A value that matches none of the branches leaves the file as it is; the data row
        // "untouched" relies on that.
        if (how == QLatin1String("deleted")) {
            QVERIFY(QFile::remove(sample));
        } else if (how == QLatin1String("beta added")) {
            // The old content ends in CRLF, so beta becomes a fifth line and is the last word when
            // the file is read back.
            QVERIFY(writeFile(sample, readFile(sample) +
                                          dataLine("01  ", "beta", "Beta").toLatin1() + "\r\n"));
        } else if (how == QLatin1String("same bytes")) {
            // The file is really written again, so its time may change while its content does not.
            // This separates a comparison of bytes from a comparison of file times.
            QVERIFY(writeFile(sample, readFile(sample)));
        }
    }

    // Builds the expected text of the question asked before a changed file is replaced; the second
    // argument is the Italian phrase for what happened to it. Both values go in with a single arg
    // call, so a "%2" that happened to be in the path would not be filled in.
    QString changedQuestion(const QString& what) const {
        return QStringLiteral("Il file\r\n%1\r\n%2 da un altro programma dopo l'apertura.")
            .arg(QDir::toNativeSeparators(sample), what);
    }

private slots:
    // The window is made first and the sample written last; nothing is opened here, so each test
    // sees the window as it is at program start until it loads a file itself.
    void init() {
        makeMainWindow();
        tmp = std::make_unique<QTemporaryDir>();
        sample = tmp->filePath(QStringLiteral("verbi.eng"));
        // Each line tests something in the reader. "@@ 3" sets the country, the "c" after 03 marks
        // dog as critical, the bare "3" of house must become lesson 03, and tree(oak,pine) lacks
        // the spaces that the stored form has. Several tests count on this content: four entries,
        // one critical, lessons 3 and 7.
        writeLines(sample, {QStringLiteral("@@ 3 1=ita 2=fra 3=ger 4=spa 0=others"),
                            QStringLiteral("## comment"), dataLine("03 c", "dog", "Hund"),
                            dataLine("07  ", "cat", "Katze"), dataLine("3   ", "house", "Haus"),
                            dataLine("07  ", "tree(oak,pine)", "Baum")});
    }

    // Qt Test calls this after a failed test as well. The window goes while its folder still
    // exists, as tmp is replaced no sooner than the next init.
    void cleanup() { deleteMainWindow(); }

    // The README names the three tests in the order of the Prova menu, each with the tooltip of
    // its toolbar button, 8 to 10.
    void theReadmeNamesTheTestsAsTheMenuAndTheToolbarDo() {
        // QUARVELO_SOURCE_DIR is a string literal set by the build, which the compiler joins to
        // the file name. The README is read from the source tree, so a change of caption or
        // tooltip has to be made there too.
        const QString readme =
            QString::fromUtf8(readFile(QStringLiteral(QUARVELO_SOURCE_DIR "/README.md")));
        const QList<QAction*> items = w->menu(QStringLiteral("menuTest"))->menu()->actions();
        // Starts below zero so that a match at position 0 would still count as coming after it.
        qsizetype at = -1;
        for (int i = 0; i < 3; ++i) {
            // The mnemonic mark is taken out before the search, so the first item is looked for as
            // **Mia lingua -> Inglese** followed by the opening bracket and the quoted tooltip of
            // button 8.
            const QString named =
                QStringLiteral("**%1** (\"%2\"")
                    .arg(items.at(i)->text().remove(QLatin1Char('&')), w->button(8 + i)->toolTip());
            const qsizetype found = readme.indexOf(named);
            // One comparison covers two failures: indexOf gives -1 for a text that is missing, and
            // a text out of order gives a position before the previous one. Neither is greater
            // than at.
            QVERIFY2(found > at, qPrintable(named));
            at = found;
        }
    }

    // Key to the numbers used throughout: buttons 3, 4, 6 and 7 open the panel whose panelState
    // has the same number, button 10 gives state 10, but the two translation tests are crossed,
    // button 8 giving state 9 and button 9 giving state 8. State 0 means that no panel is open.
    void startsWithOnlyFileAndHelp() {
        QCOMPARE(w->windowTitle(), QStringLiteral("   Quarvelo v.9.1"));
        QVERIFY(enabled("menuFile") && enabled("menuNuovo") && enabled("menuApri"));
        QVERIFY(enabled("menuFine") && enabled("menuHelp"));
        // The name goes in as the message of QVERIFY2, so a failure tells which menu was wrong and
        // not just that one of them was.
        for (const char* name : {"menuSalva", "menuView", "menuEdit", "menuTest", "menuOptions"})
            QVERIFY2(!enabled(name), name);
        QVERIFY(w->button(1)->isEnabled() && w->button(11)->isEnabled());
        for (int i = 2; i <= 10; ++i)
            QVERIFY(!w->button(i)->isEnabled());
        QCOMPARE(w->button(9)->toolTip(), QStringLiteral("Dall' Inglese"));
        QCOMPARE(w->menu(QStringLiteral("menuLezioni"))->shortcut(), QKeySequence(Qt::Key_F2));
        QCOMPARE(w->menu(QStringLiteral("menuIstruzioni"))->shortcut(), QKeySequence(Qt::Key_F1));
        QVERIFY(w->sfondo()->isVisible());
        QVERIFY(!w->optionsPanel()->isVisible() && !w->rulesFrame()->isVisible());
        QCOMPARE(w->soundsOn, 0);
        QCOMPARE(w->panelState, 0);
    }

    void openReadsTheFileAndEnablesTheVocabulary() {
        dialogs->paths.enqueue(sample);
        w->OpenCommand();
        QCOMPARE(dialogs->fileRequests.size(), 1);
        QCOMPARE(dialogs->fileRequests[0].title, QStringLiteral("Scegli il file da aprire"));
        QCOMPARE(dialogs->fileRequests[0].filters,
                 QStringList{QStringLiteral("Files eng (*.eng)")});
        QVERIFY(dialogs->messages.isEmpty());

        const VocabularyList& list = w->vocabulary();
        QCOMPARE(list.count(), 4);
        // at counts from 1, so at(1) is dog, the first word of the file, and at(3) is house.
        QCOMPARE(list.at(1).lesson, QStringLiteral("03"));
        QVERIFY(list.at(1).isCritical());
        // House was written as "3   ". It must come out padded to two digits, or it would not
        // share lesson 03 with dog nor sort beside it.
        QCOMPARE(list.at(3).lesson, QStringLiteral("03"));
        // The reader puts a space before the parenthesis and after the comma; the file had
        // tree(oak,pine).
        QCOMPARE(list.at(4).english, QStringLiteral("tree (oak, pine)"));

        // The 3 comes from the "@@ 3" header. It has to reach three places together: the code, the
        // heading of the third column and the option ticked in the country frame.
        QCOMPARE(w->countryCode, 3);
        QCOMPARE(list.headerData(3, Qt::Horizontal).toString(), QStringLiteral("TEDESCO"));
        QVERIFY(w->countryFrame()->option(QStringLiteral("opGer"))->isChecked());
        QCOMPARE(w->vocabularyPath, sample);
        QCOMPARE(w->lastFolder, QFileInfo(sample).absolutePath());

        OptionsPanel* options = w->optionsPanel();
        QVERIFY(options->ckles(0)->isChecked());
        // Box 0 stands for all lessons and starts ticked; boxes 1 to 20 are the single lessons. A
        // box is enabled just when the file has words of that lesson, here 3 and 7, and loading
        // ticks none of them.
        for (int i = 1; i <= 20; ++i) {
            QCOMPARE(options->ckles(i)->text(), QStringLiteral("N.%1").arg(i));
            QCOMPARE(options->ckles(i)->isEnabled(), i == 3 || i == 7);
            QVERIFY(!options->ckles(i)->isChecked());
        }
        // lessonState holds 0 for a lesson without words, 1 for one that can be chosen and, as
        // lessonBoxesFollowTheUsersClicks shows, 2 once it is chosen.
        QCOMPARE(w->lessonState[3], 1);
        QCOMPARE(w->lessonState[5], 0);
        QCOMPARE(w->lessonClickLive, 1);

        // A successful open turns Open itself off, on the menu and on the toolbar, while the other
        // commands come on.
        QVERIFY(!enabled("menuApri") && !w->button(1)->isEnabled());
        for (const char* name : {"menuSalva", "menuView", "menuEdit", "menuTest", "menuOptions"})
            QVERIFY2(enabled(name), name);
        for (int i = 2; i <= 10; ++i)
            QVERIFY(w->button(i)->isEnabled() && !w->button(i)->isChecked());
        QCOMPARE(w->panelState, 0);
    }

    void openReportsEveryRefusedLineAndKeepsTheRest() {
        // The second line leaves a parenthesis open and the third has lesson 25, above the 20
        // lessons there are boxes for. The good lines around them show that a refused line does
        // not stop the reading. There is no "@@" header here, and the file opens all the same.
        writeLines(sample,
                   {dataLine("01  ", "one", "uno"), dataLine("01  ", "house", "casa (abitazione"),
                    dataLine("25  ", "two", "due"), dataLine("01  ", "three", "tre")});
        dialogs->paths.enqueue(sample);
        w->OpenCommand();
        QCOMPARE(w->vocabulary().count(), 2);
        QCOMPARE(dialogs->messages.size(), 2);
        QCOMPARE(dialogs->messages[0].title, QStringLiteral("Riga ignorata ..."));
        QCOMPARE(dialogs->messages[0].icon, Dialogs::Icon::Error);
        // The line number counts from 1 over the lines of the file. The lesson is quoted as the
        // whole four-character field, which is why two spaces follow 01.
        QCOMPARE(dialogs->messages[0].text,
                 QStringLiteral("La riga nr. 2 usa male le parentesi o le virgole\r\n\r\n"
                                "  Lezione = 01  \r\n  Inglese = house\r\n"
                                "  Italiano= casa (abitazione"));
        QVERIFY(dialogs->messages[1].text.startsWith(QStringLiteral("La riga nr. 3 ")));
    }

    // Past the first few refused lines one message counts the others: a file of thousands of
    // bad lines must not mean thousands of boxes to click.
    void openCountsTheRefusedLinesBeyondTheFirstFew() {
        QStringList lines{dataLine("01  ", "one", "uno")};
        for (int i = 0; i < kLineMessages + 3; ++i)
            lines << dataLine("01  ", "house", "casa (abitazione");
        writeLines(sample, lines);
        QVERIFY(w->OpenVocabularyFile(sample));
        QCOMPARE(w->vocabulary().count(), 1);
        // Of the kLineMessages + 3 refused lines the first kLineMessages get a box each, and one
        // more box reports the 3 that are left.
        QCOMPARE(dialogs->messages.size(), kLineMessages + 1);
        for (int i = 0; i < kLineMessages; ++i)
            QVERIFY(dialogs->messages[i].text.startsWith(
                QStringLiteral("La riga nr. %1 usa male").arg(i + 2)));
        const auto& summary = dialogs->messages.constLast();
        QCOMPARE(summary.title, QStringLiteral("Righe ignorate ..."));
        QCOMPARE(summary.icon, Dialogs::Icon::Error);
        QCOMPARE(summary.buttons, Dialogs::Buttons::Ok);
        // %1 occurs twice in this text, in the sentence and in the command to run, and the one arg
        // call fills both.
        QCOMPARE(summary.text,
                 QStringLiteral("Il file\r\n%1\r\nha altre 3 righe ignorate, che usano male le "
                                "parentesi o le virgole o hanno un numero di lezione non valido."
                                "\r\nL'elenco delle righe: quarvelo --check \"%1\"")
                     .arg(sample));
    }

    void fileNamedRelativeToTheStartFolderKeepsItsPlace() {
        const QString before = QDir::currentPath();
        // The current folder belongs to the whole process. It is changed so that a relative name
        // such as sub/rel.eng means something, and put back at the end because the next init
        // deletes this folder.
        QDir::setCurrent(tmp->path());
        QDir().mkdir(QStringLiteral("sub"));
        QVERIFY(QFile::copy(sample, QStringLiteral("sub/rel.eng")));
        QVERIFY(w->OpenVocabularyFile(QStringLiteral("sub/rel.eng")));
        // Opening a file also makes its folder the current one, as the next check shows. Were the
        // path kept as sub/rel.eng, it would from then on point to sub/sub/rel.eng, so it has to
        // be made absolute before the folder changes.
        QCOMPARE(w->vocabularyPath, tmp->filePath(QStringLiteral("sub/rel.eng")));
        QCOMPARE(QDir::currentPath(), tmp->filePath(QStringLiteral("sub")));
        QVERIFY(QFileInfo::exists(w->vocabularyPath));
        QDir::setCurrent(before);
    }

    void cancelledOrFailedOpenChangesNothing() {
        // The path queue is empty, which the fake answers as a dialog closed without a choice. The
        // command still leaves its own number, 1, in panelState.
        w->OpenCommand(); // dialog cancelled
        QCOMPARE(w->panelState, 1);
        QVERIFY(enabled("menuApri") && !enabled("menuSalva"));

        // A folder passes the dialog but cannot be read as a file, so this takes the failure path:
        // one error box that names the path, and the menus as they were at the start.
        dialogs->paths.enqueue(tmp->path()); // a folder, not a file
        w->OpenCommand();
        QCOMPARE(dialogs->messages.size(), 1);
        QCOMPARE(dialogs->messages[0].icon, Dialogs::Icon::Error);
        QVERIFY(dialogs->messages[0].text.contains(QDir::toNativeSeparators(tmp->path())));
        QVERIFY(enabled("menuApri") && !enabled("menuSalva") && !enabled("menuTest"));
        QVERIFY(w->vocabularyPath.isEmpty());
    }

    void panelCommandsCloseThePanelThatIsOpen() {
        openSample();
        w->ReadingCommand();
        QCOMPARE(w->panelState, 4);
        QVERIFY(w->button(4)->isChecked());
        QCOMPARE(MnemonicKeeper::Plain(w->menu(QStringLiteral("menuLeggi"))->text()),
                 QStringLiteral("Chiudi lettura"));
        // An open panel turns off the test menu and the other view commands, but the toolbar stays
        // usable; that is the way from one panel straight to the next.
        QVERIFY(!enabled("menuTest") && !enabled("menuAscolta"));
        QCOMPARE(w->label1()->text(), QStringLiteral("Totale voci = 4"));
        QCOMPARE(w->label8()->text(), QStringLiteral("Solo i Critici (1)"));
        QVERIFY(w->listaVoci()->isVisible() && !w->sfondo()->isVisible());

        // The history button closes the reading list first.
        w->button(3)->trigger();
        QCOMPARE(w->panelState, 3);
        QVERIFY(!w->button(4)->isChecked() && w->button(3)->isChecked());
        QCOMPARE(MnemonicKeeper::Plain(w->menu(QStringLiteral("menuLeggi"))->text()),
                 QStringLiteral("Mostra per lettura"));
        QCOMPARE(MnemonicKeeper::Plain(w->menu(QStringLiteral("menuStoria"))->text()),
                 QStringLiteral("Nascondi la storia delle prove"));
        QVERIFY(w->laStoria()->isVisible() && !w->listaVoci()->isVisible());

        // The same command again closes its own panel and restores the menus.
        w->HistoryCommand();
        QCOMPARE(w->panelState, 0);
        QVERIFY(!w->button(3)->isChecked());
        for (const char* name : {"menuView", "menuEdit", "menuOptions", "menuToEng", "menuToMine"})
            QVERIFY2(enabled(name), name);
        QVERIFY(w->sfondo()->isVisible());

        w->ListeningCommand();
        // These captions differ from those of the reading list in a space and in one letter. Both
        // are compared to the character, so code that shares one text between the two panels would
        // fail here.
        QCOMPARE(w->label1()->text(), QStringLiteral("Totale voci =4"));
        QCOMPARE(w->label8()->text(), QStringLiteral("Soli i Critici (1)"));
        // Ticking the box swaps the full list for listaCri, which has a single row because dog
        // alone is critical.
        w->chkCri()->click();
        QVERIFY(w->listaCri()->isVisible() && !w->listaVoci()->isVisible());
        QCOMPARE(w->listaCri()->model()->rowCount(), 1);
        w->EditorCommand();
        QCOMPARE(w->panelState, 6);
        QVERIFY(!w->button(5)->isChecked() && w->button(6)->isChecked());
        // Going on to another panel unticks the box, so the critical-only choice does not carry
        // over into the editor.
        QVERIFY(!w->chkCri()->isChecked());
        QCOMPARE(MnemonicKeeper::Plain(w->menu(QStringLiteral("menuAggiorna"))->text()),
                 QStringLiteral("Chiudi aggiornamento"));
        w->LessonsCommand();
        QCOMPARE(w->panelState, 7);
        QVERIFY(!w->button(6)->isChecked() && w->button(7)->isChecked());
        // The options panel is the one that turns the File menu off as well. Help stays on.
        QVERIFY(!enabled("menuFile") && enabled("menuHelp"));
        w->button(7)->trigger();
        QCOMPARE(w->panelState, 0);
        QVERIFY(!w->button(7)->isChecked() && enabled("menuFile"));
    }

    // The country frame, the rules and the instructions page take panelState over without
    // closing the panel under them. A toolbar button pressed next still closes that panel:
    // never two panels at once, and no menu enabled under the one left open.
    void aPanelLeftOpenUnderAFrameIsClosedByTheNextCommand_data() {
        // under names what is open below the frame, and button is the toolbar button pressed next:
        // up to 7 it opens a panel, above 7 it starts a test.
        QTest::addColumn<QString>("under");
        QTest::addColumn<int>("button");
        QTest::addRow("country chosen after New, then reading") << "new" << 4;
        QTest::addRow("rules over the listening list, then editor") << "listening" << 6;
        QTest::addRow("instructions over the editor, then options") << "editor" << 7;
        QTest::addRow("rules over the reading list, then a test") << "reading" << 8;
    }

    void aPanelLeftOpenUnderAFrameIsClosedByTheNextCommand() {
        QFETCH(QString, under);
        QFETCH(int, button);
        // Collects the panel buttons that are checked, as a list and not as a count, so that a
        // failure shows which panels the window believes are open.
        const auto pressed = [this] {
            QList<int> list;
            for (int i = 3; i <= 7; ++i)
                if (w->button(i)->isChecked())
                    list << i;
            return list;
        };
        if (under == QLatin1String("new")) {
            w->NewCommand();
            w->countryFrame()->option(QStringLiteral("opIta"))->click();
            // Choosing a country has written 12 over the 6 of the editor, though the editor that
            // New opened is still there below the frame.
            QCOMPARE(w->panelState, 12);
            w->countryFrame()->command2()->click();
        } else {
            openSample();
            if (under == QLatin1String("listening"))
                w->ListeningCommand();
            else if (under == QLatin1String("reading"))
                w->ReadingCommand();
            else
                w->EditorCommand();
            // Two ways of losing the number of the open panel. The instructions leave 11 behind,
            // with no frame to close; the rules, opened and closed again, leave 0, which otherwise
            // means that nothing is open.
            if (under == QLatin1String("editor")) {
                w->InstructionsCommand();
                QCOMPARE(w->panelState, 11);
            } else {
                w->RulesCommand();
                w->rulesFrame()->command6()->click();
                QCOMPARE(w->panelState, 0);
            }
        }
        // The pressed button still tells of the panel below, although panelState no longer does.
        QCOMPARE(pressed().size(), 1);

        w->button(button)->trigger();
        // A panel button must end as the single one pressed; after a test has started, none may
        // be.
        QCOMPARE(pressed(), button <= 7 ? QList<int>{button} : QList<int>{});
        QCOMPARE(MnemonicKeeper::Plain(w->menu(QStringLiteral("menuLeggi"))->text()),
                 button == 4 ? QStringLiteral("Chiudi lettura")
                             : QStringLiteral("Mostra per lettura"));
        QCOMPARE(MnemonicKeeper::Plain(w->menu(QStringLiteral("menuAscolta"))->text()),
                 QStringLiteral("Mostra per l'ascolto"));
        QCOMPARE(MnemonicKeeper::Plain(w->menu(QStringLiteral("menuAggiorna"))->text()),
                 button == 6 ? QStringLiteral("Chiudi aggiornamento")
                             : QStringLiteral("Aggiorna vocaboli"));
        // isHidden looks at the field's own state, where isVisible would also depend on its
        // parents. When a test starts the main window is hidden, and isVisible would then be false
        // whether or not the editor had been closed.
        QCOMPARE(w->editorPanel()->field(QStringLiteral("LEZ"))->isHidden(), button != 6);
        if (button > 7) {
            // Button 8 gives state 9, the crossed numbering. The main window is hidden now, so the
            // closing steps below do not apply.
            QCOMPARE(w->panelState, 9); // "All' Inglese"
            return;
        }
        QCOMPARE(w->panelState, button);

        // Its own command closes it and every menu is usable again.
        w->button(button)->trigger();
        QCOMPARE(w->panelState, 0);
        QVERIFY(pressed().isEmpty());
        for (const char* name : {"menuFile", "menuView", "menuEdit", "menuTest", "menuOptions",
                                 "menuLeggi", "menuAscolta"})
            QVERIFY2(enabled(name), name);
        QVERIFY(w->sfondo()->isVisible());
    }

    // A screen reader names every control by what it shows: a button by its caption (its
    // tooltip comes as the description), a pictured toolbar button by its tooltip, the bare
    // critical-only box by the label beside it.
    void everyControlIsNamedByWhatItShows() {
        // The reading list has to be open first, because it writes the label from which the
        // critical-only box takes its name.
        openSample();
        w->ReadingCommand();
        // A control without an accessible interface gives an empty name, so the comparison fails
        // with a readable message instead of the test crashing on a null pointer.
        const auto nameOf = [](QObject* o) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(o);
            return face ? face->text(QAccessible::Name) : QString();
        };
        int buttons = 0;
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            // Toolbar buttons show a picture, so their name must be the tooltip of the action
            // behind them. They are checked here and not counted below.
            if (auto* tool = qobject_cast<QToolButton*>(b); tool && tool->defaultAction()) {
                QCOMPARE(nameOf(b), tool->defaultAction()->toolTip());
                continue;
            }
            // Buttons without a text cannot be compared with one. The critical-only box is such a
            // case and is checked by hand after the loop.
            if (b->text().isEmpty())
                continue;
            QCOMPARE(nameOf(b), QString(b->text()).remove(QLatin1Char('&')));
            if (!b->toolTip().isEmpty()) {
                QCOMPARE(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Description),
                         b->toolTip());
            }
            ++buttons;
        }
        // A lower bound on the buttons really compared. Without it the test would pass even if
        // findChildren found nothing or the loop skipped them all.
        QVERIFY(buttons >= 30); // work area, frames, lesson boxes, order and country buttons
        QCOMPARE(nameOf(w->chkCri()), QStringLiteral("Solo i Critici (1)"));
        // The listening list words the label differently, and the accessible name has to follow
        // the change.
        w->ListeningCommand();
        QCOMPARE(nameOf(w->chkCri()), QStringLiteral("Soli i Critici (1)"));
    }

    // The frames take the keyboard when they open and give it back to the work under them.
    void framesTakeTheKeyboardAndGiveItBack() {
        // QApplication::focusWidget gives a widget only while a window of the application is
        // active, so the window is activated and waited for before anything is asked about the
        // focus.
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->NewCommand();
        QLineEdit* lesson = w->editorPanel()->field(QStringLiteral("LEZ"));
        // New opens the editor with the country frame over it, yet the keyboard goes to the lesson
        // field, where typing starts. Closing the frame must leave it there.
        QCOMPARE(QApplication::focusWidget(), lesson);
        w->countryFrame()->command2()->click();
        QCOMPARE(QApplication::focusWidget(), lesson);
        // Ccome opens the instructions frame of the editor. Here the keyboard moves to the button
        // that closes it, and returns to the lesson field afterwards.
        w->editorPanel()->workButton(QStringLiteral("Ccome"))->click();
        QCOMPARE(QApplication::focusWidget(), w->editorPanel()->command1());
        w->editorPanel()->command1()->click();
        QCOMPARE(QApplication::focusWidget(), lesson);
        w->RulesCommand();
        QCOMPARE(QApplication::focusWidget(), w->rulesFrame()->command6());
        w->rulesFrame()->command6()->click();
        QCOMPARE(QApplication::focusWidget(), lesson);
        // The same command closes the editor again, so the country frame now opens over a bare
        // window and has to take the keyboard itself. No country has been chosen in this test, and
        // the focus lands on opOth.
        w->EditorCommand();
        w->CountryCommand();
        QCOMPARE(QApplication::focusWidget(), w->countryFrame()->option(QStringLiteral("opOth")));
        w->countryFrame()->command2()->click();
        QTest::keySequence(w, QKeySequence(Qt::Key_F2));
        QCOMPARE(w->panelState, 7);
        QCOMPARE(QApplication::focusWidget(), w->optionsPanel()->ckles(0));
        // Closed, the panel keeps no key: a Space does not untick the hidden "Tutte".
        w->optionsPanel()->command5()->click();
        // The key goes to whatever holds the focus after closing, as a real key press would. If
        // that were still the hidden box, the Space would toggle it and the next check would fail.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(w->optionsPanel()->ckles(0)->isChecked());
        QVERIFY(QApplication::focusWidget()->isVisible());
        w->ListeningCommand();
        QCOMPARE(QApplication::focusWidget(), w->listaVoci());
    }

    // Alt and a letter open every menu, a letter runs every item: each has one underlined
    // letter of its own in its menu, also once a caption has changed. The captions read as
    // ever, to the eye less the underline and to a screen reader exactly.
    void everyMenuAndItemHasALetterOfItsOwn() {
        openSample();
        // Kept as a lambda because it runs twice: on the captions as loaded, and after two
        // commands have put other captions in their place.
        const auto check = [this] {
            // The menu bar is a group like each menu below it. Letters have to differ within a
            // group; two menus may use the same one, since just one is open at a time.
            QList<QList<QAction*>> groups{w->menuBar()->actions()};
            for (QAction* top : w->menuBar()->actions())
                groups << top->menu()->actions();
            for (const QList<QAction*>& group : groups) {
                QSet<QChar> letters;
                for (QAction* item : group) {
                    if (item->isSeparator())
                        continue;
                    // mnemonic turns "&File" into Alt+F and gives an empty sequence for a caption
                    // without a mark.
                    const QKeySequence letter = QKeySequence::mnemonic(item->text());
                    QVERIFY2(!letter.isEmpty(), qPrintable(item->text()));
                    // key() leaves out the Alt, and the letter is put in lower case so that F and
                    // f count as the same letter.
                    const QChar key = QChar(letter[0].key()).toLower();
                    QVERIFY2(!letters.contains(key), qPrintable(item->text()));
                    letters.insert(key);
                    const QString plain = MnemonicKeeper::Plain(item->text());
                    QVERIFY(!plain.contains(QLatin1Char('&')));
                    // Exactly one character may go: "&File" has five and "File" four. A second
                    // mark, or other text lost on the way, would make the difference larger.
                    QCOMPARE(plain.size(), item->text().size() - 1);
                }
            }
        };
        check();
        QCOMPARE(MnemonicKeeper::Plain(w->menu(QStringLiteral("menuFile"))->text()),
                 QStringLiteral("File"));
        QCOMPARE(w->menu(QStringLiteral("menuFile"))->text(), QStringLiteral("&File"));
        w->ReadingCommand(); // "Chiudi lettura"
        w->SoundsCommand();  // "SI suoni"
        check();

        // A screen reader reads the captions without the mark.
        QMenu* test = w->menu(QStringLiteral("menuTest"))->menu();
        QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(test);
        QVERIFY(menu && menu->childCount() > 0);
        QCOMPARE(menu->child(0)->text(QAccessible::Name), QStringLiteral("Mia lingua -> Inglese"));
    }

    void altAndALetterRunAMenuItem() {
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key_F, Qt::AltModifier);
        QMenu* file = w->menu(QStringLiteral("menuFile"))->menu();
        // The menu appears through the event loop, so the check is repeated until it holds or the
        // time runs out.
        QTRY_VERIFY(file->isVisible());
        // The letter is read from the caption and not written here, so the test still holds if the
        // item is given another letter. Inside an open menu it is pressed without Alt.
        const QKeySequence open =
            QKeySequence::mnemonic(w->menu(QStringLiteral("menuApri"))->text());
        QTest::keyClick(file, Qt::Key(open[0].key()));
        // No path is queued, so the dialog counts as cancelled; its having been asked for is
        // enough to show that the item ran.
        QTRY_COMPARE(dialogs->fileRequests.size(), 1);
        QCOMPARE(dialogs->fileRequests[0].title, QStringLiteral("Scegli il file da aprire"));
    }

    // Tab leads out of a table to the next control; the arrows move between its rows.
    void tabLeavesTheTables() {
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        openSample();
        // Both panels show the same table, listaVoci, but with different controls around it, so
        // Tab has to find a visible neighbour in each case.
        for (const bool editor : {true, false}) {
            editor ? w->EditorCommand() : w->ReadingCommand();
            QTableView* table = w->listaVoci();
            table->setFocus();
            QTest::keyClick(table, Qt::Key_Down);
            QVERIFY(table->hasFocus());
            QTest::keyClick(table, Qt::Key_Tab);
            QWidget* next = QApplication::focusWidget();
            QVERIFY(next && next != table && next->isVisible());
            // Calling the command again closes the panel, so the second round starts with none
            // open.
            editor ? w->EditorCommand() : w->ReadingCommand();
        }
    }

    // Escape closes each frame as its OK does; Enter confirms it too, whichever of its boxes
    // has the keyboard, the options panel above all.
    void escapeAndEnterCloseTheFrames_data() {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("focus"); // the object in the frame that has the keyboard
        // Key_Return is the main Enter key and Key_Enter the one on the keypad; both occur in the
        // rows for the options panel because a user may press either.
        QTest::addRow("options, Escape") << "FrameOpzioni" << int(Qt::Key_Escape) << "Ckles0";
        QTest::addRow("options, Enter on a lesson box")
            << "FrameOpzioni" << int(Qt::Key_Return) << "Ckles3";
        QTest::addRow("options, Enter on an order")
            << "FrameOpzioni" << int(Qt::Key_Enter) << "Option3";
        QTest::addRow("rules, Escape") << "FrameRegole" << int(Qt::Key_Escape) << "Command6";
        QTest::addRow("rules, Enter") << "FrameRegole" << int(Qt::Key_Return) << "Command6";
        QTest::addRow("country, Escape") << "FrameNazione" << int(Qt::Key_Escape) << "opIta";
        QTest::addRow("instructions, Escape")
            << "FrameAggiorna" << int(Qt::Key_Escape) << "Command1";
    }

    void escapeAndEnterCloseTheFrames() {
        QFETCH(QString, frame);
        QFETCH(int, key);
        QFETCH(QString, focus);
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        openSample();
        if (frame == QLatin1String("FrameOpzioni"))
            w->LessonsCommand();
        else if (frame == QLatin1String("FrameRegole"))
            w->RulesCommand();
        else if (frame == QLatin1String("FrameNazione"))
            w->CountryCommand();
        else {
            // The instructions frame belongs to the editor, so the editor has to be opened before
            // its button can be pressed.
            w->EditorCommand();
            w->editorPanel()->workButton(QStringLiteral("Ccome"))->click();
        }
        auto* shown = w->findChild<QFrame*>(frame);
        QVERIFY(shown && shown->isVisible());
        // The target is looked up inside the frame itself, which also proves that the keyboard
        // starts from a control of that frame.
        auto* target = shown->findChild<QWidget*>(focus);
        QVERIFY(target);
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));
        QVERIFY(!shown->isVisible());
        // Closing the options panel also has to give back the File menu and release button 7. The
        // instructions frame is left out of both state checks, because the editor stays open below
        // it.
        if (frame == QLatin1String("FrameOpzioni")) {
            QCOMPARE(w->panelState, 0);
            QVERIFY(w->menu(QStringLiteral("menuFile"))->isEnabled());
            QVERIFY(!w->button(7)->isChecked());
        } else if (frame != QLatin1String("FrameAggiorna")) {
            QCOMPARE(w->panelState, 0);
        }
    }

    // Escape closes a frame also while the keyboard is in the work under it; two frames open
    // close one Escape at a time.
    void escapeClosesTheFramesOverTheEditor() {
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->NewCommand(); // the editor, and the country frame over it
        w->editorPanel()->workButton(QStringLiteral("Ccome"))->click();
        QLineEdit* lesson = w->editorPanel()->field(QStringLiteral("LEZ"));
        lesson->setFocus();
        QVERIFY(w->countryFrame()->isVisible() && w->editorPanel()->frameAggiorna()->isVisible());
        // The first Escape goes to the field under the frames, the second to whatever has the
        // keyboard by then. The order in which the two frames close is left open; after two
        // presses both must be gone.
        QTest::keyClick(lesson, Qt::Key_Escape);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!w->countryFrame()->isVisible());
        QVERIFY(!w->editorPanel()->frameAggiorna()->isVisible());
        QVERIFY(w->button(6)->isChecked()); // the editor stays open
        QVERIFY(lesson->isVisible());
        // Enter in a field is the editor's, not a frame's.
        w->CountryCommand();
        lesson->setFocus();
        QTest::keyClick(lesson, Qt::Key_Return);
        QVERIFY(w->countryFrame()->isVisible());
    }

    // The layout follows the client size (toolbar included) whenever the window changes size:
    // the tables under the title, the frames flush under the toolbar, the work area at the
    // bottom with the sizes of its controls.
    void layoutFollowsTheWindowSize_data() {
        // A width of 0 means that the window keeps the size it was made with.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("editor");
        QTest::addRow("design size") << 0 << 0 << false;
        QTest::addRow("design size, editor open") << 0 << 0 << true;
        QTest::addRow("large, editor open") << 1100 << 800 << true;
    }

    void layoutFollowsTheWindowSize() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, editor);
        openSample();
        if (editor)
            w->EditorCommand();
        if (width > 0)
            w->resize(width, height);
        // The layout is given in points and measured in pixels. near allows two pixels of
        // difference for the rounding in the conversions.
        const auto pt = [](double points) { return Units::fromPoints(points); };
        const auto near = [](int actual, int expected) { return qAbs(actual - expected) <= 2; };
        auto* bar = w->findChild<QToolBar*>(QStringLiteral("BottBar"));
        QVERIFY(bar);
        const int t = bar->height();
        const int cw = w->clientWidth();
        const int ch = w->clientHeight();
        // The client height includes the toolbar, and the central widget begins below it. The
        // positions below are therefore offset by t.
        QCOMPARE(ch, t + w->centralWidget()->height());
        // A control's place in the client area, whose top is the toolbar's.
        const auto place = [&](QWidget* c) {
            // mapTo gives a place relative to the whole window, menu bar included. Taking away the
            // y of the toolbar moves the origin to the top of the client area.
            return QRect(c->mapTo(w, QPoint(0, 0)) - QPoint(0, bar->y()), c->size());
        };

        const QRect list = place(w->listaVoci());
        QVERIFY2(near(list.left(), pt(5)) && near(list.top(), t + pt(17)),
                 qPrintable(QStringLiteral("%1,%2").arg(list.left()).arg(list.top())));
        QVERIFY(near(list.width(), cw - pt(15)));
        // QRect::bottom is the last row inside the rectangle, top + height - 1, hence the extra 1.
        // In a client area 500 high, a list ending at row 489 leaves 500 - 489 - 1 = 10. With the
        // editor open the gap is 40 points, which makes room for its fields and buttons.
        QVERIFY(near(ch - list.bottom() - 1, pt(editor ? 40 : 10)));
        const QHeaderView* header = w->listaVoci()->horizontalHeader();
        // Compared exactly, so the order of the integer operations matters: 603 * 2 / 5 is 241,
        // while 603 / 5 * 2 would be 240.
        QCOMPARE(header->sectionSize(2), (list.width() - pt(25)) * 2 / 5);
        QCOMPARE(header->sectionSize(3),
                 list.width() - header->sectionSize(0) - header->sectionSize(1));
        QCOMPARE(place(w->listaCri()).topLeft(), list.topLeft());
        QCOMPARE(place(w->laStoria()).width(), list.width());
        QVERIFY(near(place(w->label1()).right() + 1, list.width()));

        // The frames are closed at this point; their position must be right even while they are
        // hidden. The type of the list is spelled out because the four pointers are of different
        // classes.
        for (QWidget* frame :
             std::initializer_list<QWidget*>{w->optionsPanel(), w->rulesFrame(), w->countryFrame(),
                                             w->editorPanel()->frameAggiorna()})
            QCOMPARE(place(frame).topLeft(), QPoint(0, t));

        struct Control {
            const char* name;
            double left, width, height; // points; left < 0: placed after the one before
        };
        // The order of the rows matters for Ccome: its -1 means 5 points after the right edge of
        // the row before it, which has to be Cpul.
        const Control controls[] = {
            {"LEZ", 5, 20.25, 15},      {"CRI", 30, 12.75, 18},     {"INGL", 47.25, 189, 15},
            {"ITAL", 237, 230.25, 15},  {"Ccan", 6, 12.75, 12.75},  {"Cmod", 24, 12.75, 12.75},
            {"Cadd", 42, 12.75, 12.75}, {"Cpul", 60, 84.75, 12.75}, {"Ccome", -1, 12.75, 12.75},
        };
        const int fieldTop = ch - pt(22);
        QRect before;
        for (const Control& c : controls) {
            // field gives null for a name that is not a field, and the name is then tried as a
            // work button. Which of the two it was also decides the expected row: buttons sit 15
            // points above the fields.
            QWidget* widget = w->editorPanel()->field(QString::fromLatin1(c.name));
            const bool isField = widget;
            if (!widget)
                widget = w->editorPanel()->workButton(QString::fromLatin1(c.name));
            QVERIFY2(widget, c.name);
            const QRect r = place(widget);
            QVERIFY2(near(r.top(), isField ? fieldTop : fieldTop - pt(15)), c.name);
            QVERIFY2(near(r.left(), c.left < 0 ? before.right() + 1 + pt(5) : pt(c.left)), c.name);
            QVERIFY2(near(r.width(), pt(c.width)) && near(r.height(), pt(c.height)), c.name);
            // Remembered for the next round, where a control with a negative left is measured from
            // it.
            before = r;
        }
    }

    void optionsPanelSortsTheListByLessonThenEnglish() {
        openSample();
        // Opening the panel is enough to sort the list; no order is chosen here. The file has dog,
        // cat, house, tree, and lesson 03 has to bring house up before cat.
        w->LessonsCommand();
        QStringList order;
        for (const VocabularyEntry& e : w->vocabulary().entries())
            order << e.lesson + e.english;
        QCOMPARE(order, (QStringList{"03dog", "03house", "07cat", "07tree (oak, pine)"}));
    }

    void lessonBoxesFollowTheUsersClicks() {
        openSample();
        w->LessonsCommand();
        OptionsPanel* options = w->optionsPanel();
        // Choosing one lesson unticks box 0, which stands for all of them, and moves that lesson
        // from state 1 to 2.
        QTest::mouseClick(options->ckles(3), Qt::LeftButton);
        QVERIFY(options->ckles(3)->isChecked() && !options->ckles(0)->isChecked());
        QCOMPARE(w->lessonState[3], 2);
        QTest::mouseClick(options->ckles(7), Qt::LeftButton);
        // Box 0 takes the single choices back: both boxes are unticked and their states return
        // from 2 to 1, still present in the file but not chosen.
        QTest::mouseClick(options->ckles(0), Qt::LeftButton);
        QVERIFY(options->ckles(0)->isChecked());
        QVERIFY(!options->ckles(3)->isChecked() && !options->ckles(7)->isChecked());
        QCOMPARE(w->lessonState[3], 1);
        QCOMPARE(w->lessonState[7], 1);

        // Nothing chosen: confirming asks, Cancel keeps the panel open.
        QTest::mouseClick(options->ckles(0), Qt::LeftButton);
        QVERIFY(!options->ckles(0)->isChecked());
        dialogs->answers.enqueue(Dialogs::Button::Cancel);
        options->command5()->click();
        QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Scelta vuota ... asunto 'Avanti'")});
        QCOMPARE(dialogs->messages[0].title, QStringLiteral("Rifare la scelta..."));
        QCOMPARE(w->panelState, 7);
        QVERIFY(options->isVisible());
        options->command5()->click(); // OK falls back to forward order and closes
        QCOMPARE(w->panelState, 0);
        QVERIFY(options->option(2)->isChecked());
        QVERIFY(!options->isVisible());
    }

    void rulesAndCountryFrames() {
        w->RulesCommand();
        // The rules and the instructions share state 11.
        QCOMPARE(w->panelState, 11);
        QVERIFY(w->rulesFrame()->isVisible());
        const QStringList lines = w->rulesFrame()->label7()->text().split(QStringLiteral("\r\n"));
        // The rules are one label with CRLF between the lines, so the number of lines and the
        // exact text, trailing space included, are fixed here.
        QCOMPARE(lines.size(), 15);
        QCOMPARE(lines[10], QStringLiteral("  - da 2 a 3 volte il tempo limite: "));
        // The frame has to fit into the window with 40 pixels to spare at its design size, or its
        // closing button could fall outside.
        QVERIFY(w->clientHeight() - 40 >= w->rulesFrame()->height());
        w->rulesFrame()->command6()->click();
        QCOMPARE(w->panelState, 0);
        QVERIFY(!w->rulesFrame()->isVisible());

        openSample();
        w->CountryCommand();
        QVERIFY(w->countryFrame()->isVisible());
        w->countryFrame()->option(QStringLiteral("opFra"))->click();
        // The sample had set country 3. A click on the option changes the code and the column
        // heading at once, before the frame is closed.
        QCOMPARE(w->countryCode, 2);
        QCOMPARE(w->panelState, 12);
        QCOMPARE(w->vocabulary().headerData(3, Qt::Horizontal).toString(),
                 QStringLiteral("FRANCESE"));
        w->countryFrame()->command2()->click();
        QCOMPARE(w->panelState, 0);
    }

    void instructionsOpenTheGuideAndSoundsToggle() {
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key_F1);
        // The fake browser records the address instead of opening it. The state stays at 11
        // afterwards, since there is no frame whose closing would reset it.
        QCOMPARE(web->opened.size(), 1);
        QCOMPARE(w->panelState, 11);
        w->SoundsCommand();
        // soundsOn is -1 while sounds are on and 0 while they are off, so it should not be
        // compared with 1.
        QCOMPARE(w->soundsOn, -1);
        QCOMPARE(MnemonicKeeper::Plain(w->menu(QStringLiteral("menuSuoni"))->text()),
                 QStringLiteral("SI suoni"));
        w->SoundsCommand();
        QCOMPARE(w->soundsOn, 0);
        QCOMPARE(MnemonicKeeper::Plain(w->menu(QStringLiteral("menuSuoni"))->text()),
                 QStringLiteral("NO suoni"));
    }

    // With no browser on the desktop, F1 shows the same guide in a window of the program's
    // own; a guide that is an address elsewhere is said to need one.
    void instructionsWithoutABrowser() {
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        // The fake now reports that nothing could be opened, but it still records the attempt,
        // which shows that the browser is tried before the program's own window.
        web->opens = false;
        const QString page = QStringLiteral(QUARVELO_SOURCE_DIR "/docs/istruzioni.html");
        // The environment variable names the guide to use. It is read again at each command, which
        // is why the two later settings take effect in the same window.
        qputenv("QUARVELO_ISTRUZIONI", page.toUtf8());
        QTest::keyClick(w, Qt::Key_F1);
        QCOMPARE(web->opened, QStringList{page});
        GuideWindow* guide = w->guideWindow();
        QVERIFY(guide && guide->isVisible());
        QCOMPARE(guide->windowTitle(), QStringLiteral("Istruzioni generali"));
        QCOMPARE(guide->browser()->source(), QUrl::fromLocalFile(page));
        QVERIFY(guide->browser()->toPlainText().contains(QStringLiteral("Ripasso")));
        QVERIFY(dialogs->messages.isEmpty());
        guide->close();

        qputenv("QUARVELO_ISTRUZIONI", "https://example.org/istruzioni.html");
        w->InstructionsCommand();
        // The variable belongs to the process, so it is removed again; otherwise later tests would
        // look for the guide in the wrong place.
        qunsetenv("QUARVELO_ISTRUZIONI");
        // The guide missing from where the program looks for it.
        qputenv("QUARVELO_ISTRUZIONI", "/nessuna/cartella/istruzioni.html");
        w->InstructionsCommand();
        qunsetenv("QUARVELO_ISTRUZIONI");
        // Two refusals with two texts: a web address needs a browser, while a local path that does
        // not exist is reported as a missing file. The guide window closed above must not come
        // back for either.
        QCOMPARE(dialogs->texts(), QStringList({"Le istruzioni non si possono aprire: non c'è un "
                                                "browser per mostrare la pagina\r\n"
                                                "https://example.org/istruzioni.html",
                                                "Le istruzioni non si possono aprire: il file "
                                                "/nessuna/cartella/istruzioni.html non c'è."}));
        QVERIFY(!guide->isVisible());
    }

    void standardKeysBesideF1AndF2_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QKeySequence>("key");
        QTest::addRow("new") << "menuNuovo" << QKeySequence(QKeySequence::New);
        QTest::addRow("open") << "menuApri" << QKeySequence(QKeySequence::Open);
        QTest::addRow("save") << "menuSalva" << QKeySequence(QKeySequence::Save);
        QTest::addRow("quit") << "menuFine" << QKeySequence(Qt::CTRL | Qt::Key_Q);
        QTest::addRow("help") << "menuIstruzioni" << QKeySequence(QKeySequence::HelpContents);
        QTest::addRow("help keeps F1") << "menuIstruzioni" << QKeySequence(Qt::Key_F1);
        QTest::addRow("lessons keep F2") << "menuLezioni" << QKeySequence(Qt::Key_F2);
    }

    void standardKeysBesideF1AndF2() {
        QFETCH(QString, action);
        QFETCH(QKeySequence, key);
        // A standard key without a binding on the platform gives an empty sequence, which would
        // make the next check meaningless.
        QVERIFY(!key.isEmpty());
        QVERIFY(w->menu(action)->shortcuts().contains(key));
        // Window context limits the key to the main window. mainWindowKeysStayOutOfTheTestWindow
        // checks the effect of this in another window of the program.
        QCOMPARE(w->menu(action)->shortcutContext(), Qt::WindowShortcut);
    }

    void standardKeysRunTheirCommands() {
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        dialogs->paths.enqueue(sample);
        QTest::keySequence(w, QKeySequence::Open);
        QCOMPARE(w->vocabulary().count(), 4);
        // The single queued path was used up by Open, so this save dialog is cancelled. It is
        // still recorded, and the save flag tells it from an open dialog.
        QTest::keySequence(w, QKeySequence::Save);
        QCOMPARE(dialogs->fileRequests.size(), 2);
        QVERIFY(dialogs->fileRequests[1].save);
        // Open is used once per run: its key does nothing more.
        QTest::keySequence(w, QKeySequence::Open);
        QCOMPARE(dialogs->fileRequests.size(), 2);
    }

    // A panel that disables a menu disables its items' keys as well: the key neither closes the
    // panel nor runs a command over it. "Aiuto", which no panel disables, keeps F1.
    void keysOfADisabledMenuDoNothing_data() {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<int>("stateAfter");
        // The counter-example: with no panel open the key does work and leads to state 7. In the
        // other rows the state must stay that of the panel already open.
        QTest::addRow("F2 with no panel") << "" << QKeySequence(Qt::Key_F2) << 7;
        QTest::addRow("F2 in the editor") << "editor" << QKeySequence(Qt::Key_F2) << 6;
        QTest::addRow("F2 in the reading list") << "reading" << QKeySequence(Qt::Key_F2) << 4;
        QTest::addRow("new in the options") << "options" << QKeySequence(QKeySequence::New) << 7;
        QTest::addRow("save in the options") << "options" << QKeySequence(QKeySequence::Save) << 7;
        QTest::addRow("quit in the options")
            << "options" << QKeySequence(Qt::CTRL | Qt::Key_Q) << 7;
    }

    void keysOfADisabledMenuDoNothing() {
        QFETCH(QString, panel);
        QFETCH(QKeySequence, key);
        QFETCH(int, stateAfter);
        openSample();
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        if (panel == QLatin1String("editor"))
            w->EditorCommand();
        else if (panel == QLatin1String("reading"))
            w->ReadingCommand();
        else if (panel == QLatin1String("options"))
            w->LessonsCommand();
        // Catches the quit key, whose effect would show neither in the messages nor in the file
        // requests.
        QSignalSpy ended(w, &Form1::programEnded);

        QTest::keySequence(w, key);
        QCOMPARE(w->panelState, stateAfter);
        QCOMPARE(w->optionsPanel()->isVisible(), stateAfter == 7);
        QVERIFY(dialogs->messages.isEmpty());
        QVERIFY(dialogs->fileRequests.isEmpty());
        QCOMPARE(ended.count(), 0);

        // Whatever panel is open, F1 must still reach the guide.
        QTest::keySequence(w, QKeySequence(Qt::Key_F1));
        QCOMPARE(web->opened.size(), 1);
    }

    // The main window's keys are its own: in a test window they neither open, save nor end
    // anything (Ctrl alone, which speaks there, is no shortcut at all).
    void mainWindowKeysStayOutOfTheTestWindow() {
        openSample();
        // TestToMine is the test from English, state 8, the one that button 9 starts.
        w->StartTest(Form1::TestToMine);
        TestWindow* t = w->testWindow();
        QVERIFY(t);
        QApplication::setActiveWindow(t);
        QVERIFY(QTest::qWaitForWindowActive(t));
        t->Command1Click();
        for (const QKeySequence& key :
             {QKeySequence(QKeySequence::Open), QKeySequence(QKeySequence::Save),
              QKeySequence(QKeySequence::New), QKeySequence(Qt::CTRL | Qt::Key_Q),
              QKeySequence(Qt::Key_F1), QKeySequence(Qt::Key_F2)})
            QTest::keySequence(t->textin(), key);
        QVERIFY(dialogs->fileRequests.isEmpty());
        QVERIFY(dialogs->messages.isEmpty());
        QVERIFY(web->opened.isEmpty());
        QVERIFY(t->isVisible());
        QCOMPARE(w->panelState, 8);
    }

    void saveWritesOnceAndNeverOnTheReturnFromATest() {
        openSample();
        // The return from a test passes through Save without writing.
        w->returnFlag = 1;
        QCOMPARE(w->SaveCommand(), Form1::SaveOutcome::NotNeeded);
        QCOMPARE(w->returnFlag, 0);
        QCOMPARE(w->panelState, 2);
        QVERIFY(dialogs->fileRequests.isEmpty() && enabled("menuSalva"));

        // An extension in capitals counts as already there: the name stays LISTA.ENG and no second
        // .eng is added.
        dialogs->paths.enqueue(tmp->filePath(QStringLiteral("LISTA.ENG")));
        QCOMPARE(w->SaveCommand(), Form1::SaveOutcome::Saved);
        QCOMPARE(dialogs->fileRequests[0].filters,
                 (QStringList{QStringLiteral("Files eng (*.eng)"),
                              QStringLiteral("Tutti i file (*.*)")}));
        QCOMPARE(w->vocabularyPath, tmp->filePath(QStringLiteral("LISTA.ENG")));
        QCOMPARE(w->panelState, 0);
        QVERIFY(!enabled("menuSalva") && !w->button(2)->isEnabled());
        // After a save that wrote, Save is off, and calling the command directly gives NotNeeded
        // without opening a dialog. The number of requests therefore stays at 1.
        QCOMPARE(w->SaveCommand(), Form1::SaveOutcome::NotNeeded); // nothing left to save
        QCOMPARE(dialogs->fileRequests.size(), 1);
    }

    void saveDialogCancelledKeepsEverything() {
        openSample();
        QCOMPARE(w->SaveCommand(), Form1::SaveOutcome::Cancelled);
        QCOMPARE(dialogs->fileRequests.size(), 1);
        // The dialog proposes the path of the open file, so confirming it saves in place.
        QCOMPARE(dialogs->fileRequests[0].defaultName, sample);
        QCOMPARE(w->panelState, 2);
        QVERIFY(enabled("menuSalva"));
    }

    void testStartClosesThePanelAndHidesTheMainWindow_data() {
        // From the history only the toolbar starts the translation tests (their menu items are
        // off there), so the buttons are what a user would press.
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("state");
        QTest::addRow("my language to English") << 8 << 9;
        QTest::addRow("English to my language") << 9 << 8;
        QTest::addRow("listening") << 10 << 10;
    }

    void testStartClosesThePanelAndHidesTheMainWindow() {
        QFETCH(int, button);
        QFETCH(int, state);
        openSample();
        // Saving first turns Save off. Without this step the last check could not tell that
        // starting the test turned it on again.
        dialogs->paths.enqueue(tmp->filePath(QStringLiteral("salvato.eng")));
        QCOMPARE(w->SaveCommand(), Form1::SaveOutcome::Saved);
        w->HistoryCommand();
        w->button(button)->trigger();
        QCOMPARE(w->panelState, state);
        TestWindow* testWindow = w->testWindow();
        QVERIFY(testWindow);
        // The test windows are Form2 to Form4, numbered by the state less 6: state 8 is Form2,
        // state 9 Form3 and state 10 Form4.
        QCOMPARE(testWindow->objectName(), QStringLiteral("Form%1").arg(state - 6));
        QVERIFY(!w->isVisible() && testWindow->isVisible());
        QVERIFY(!w->laStoria()->isVisible() && !w->button(3)->isChecked());
        // A test is unsaved work again, on the menu and on the toolbar alike.
        QVERIFY(enabled("menuSalva") && w->button(2)->isEnabled());
    }

    void newStartsAnEmptyVocabularyInTheEditor() {
        w->NewCommand();
        QCOMPARE(w->panelState, 6);
        QVERIFY(w->button(6)->isChecked());
        QCOMPARE(MnemonicKeeper::Plain(w->menu(QStringLiteral("menuAggiorna"))->text()),
                 QStringLiteral("Chiudi aggiornamento"));
        QVERIFY(w->countryFrame()->isVisible());
        // The path stays empty until the first save names a file. New turns Open off just as
        // opening a file does, and with no words none of the lesson boxes can be used.
        QVERIFY(w->vocabularyPath.isEmpty());
        QVERIFY(!enabled("menuApri") && enabled("menuSalva"));
        for (int i = 1; i <= 20; ++i)
            QVERIFY(!w->optionsPanel()->ckles(i)->isEnabled() &&
                    !w->optionsPanel()->ckles(i)->isChecked());
    }

    void exitRunsItsStepsInOrder() {
        // One log for questions, dialogs and sounds, to see the order they come in.
        struct Logged : FakeDialogs {
            QStringList* log;
            Button Message(const QString& t, const QString& ti, Icon i, Buttons b) override {
                *log << t;
                return FakeDialogs::Message(t, ti, i, b);
            }
            QString SaveFile(const QString& t, const QString& f, const QString& d,
                             const QStringList& fl, QString* chosen = nullptr) override {
                *log << t;
                return FakeDialogs::SaveFile(t, f, d, fl, chosen);
            }
        };
        struct LoggedSound : FakeSound {
            QStringList* log;
            void PlaySoundFile(const QString& name) override { *log << name; }
        };
        QStringList log;
        Logged logged;
        logged.log = &log;
        LoggedSound clap;
        clap.log = &log;
        // Services refers to the fakes, so they are declared before the window and are destroyed
        // after it.
        Form1 window(Services{logged, *speech, clap, *web});
        logged.paths.enqueue(sample);
        dialogs->paths.clear();
        window.OpenVocabularyFile(sample);
        window.SoundsCommand();
        QSignalSpy ended(&window, &Form1::programEnded);
        // The first Yes is for quitting and the second for saving. The path queue is then emptied,
        // so that both save dialogs are cancelled and the exit runs through its full course.
        logged.answers << Dialogs::Button::Yes << Dialogs::Button::Yes;
        logged.paths.clear();
        window.close();
        // The save is offered twice, with the clapping between the two. Cancelling the second one
        // lets the program end.
        QCOMPARE(log, (QStringList{"Finire davvero ?", "Salvare il file e l'esito delle prove ?",
                                   "Scegli il file da salvare", "clap.wav",
                                   "Scegli il file da salvare"}));
        QCOMPARE(ended.count(), 1);
    }

    void exitQuestionDismissedGoesBackToWork() {
        openSample();
        QSignalSpy ended(w, &Form1::programEnded);
        // ExitCommand goes straight to the question about saving. The question whether to quit at
        // all comes just from closing the window, so tests that call close need one more answer.
        dialogs->answers << Dialogs::Button::Cancel; // Escape at "save first?"
        w->ExitCommand();
        QCOMPARE(ended.count(), 0);
        QVERIFY(enabled("menuSalva"));
        QVERIFY(dialogs->fileRequests.isEmpty());
    }

    void exitWithoutVocabularyAsksNothing() {
        QSignalSpy ended(w, &Form1::programEnded);
        w->SoundsCommand();
        // Without a vocabulary there is nothing to lose, so neither question is asked. The
        // clapping still plays, because sounds were turned on.
        w->ExitCommand();
        QVERIFY(dialogs->messages.isEmpty());
        QCOMPARE(sound->played, QStringList{QStringLiteral("clap.wav")});
        QCOMPARE(ended.count(), 1);
    }

    void closeAnsweredNoChangesNothing() {
        openSample();
        w->ReadingCommand();
        QSignalSpy ended(w, &Form1::programEnded);
        dialogs->answers.enqueue(Dialogs::Button::No);
        // close returns false when the window refuses the close event, which is what a No has to
        // lead to.
        QVERIFY(!w->close());
        QCOMPARE(dialogs->messages.size(), 1);
        QCOMPARE(dialogs->messages[0].text, QStringLiteral("Finire davvero ?"));
        QCOMPARE(dialogs->messages[0].title, w->windowTitle());
        QCOMPARE(dialogs->messages[0].buttons, Dialogs::Buttons::YesNo);
        QCOMPARE(w->panelState, 4);
        QVERIFY(enabled("menuSalva"));
        QCOMPARE(w->vocabulary().count(), 4);
        QCOMPARE(ended.count(), 0);
    }

    void exitAnsweringNoToSaveWritesNothing() {
        openSample();
        const QByteArray before = readFile(sample);
        QSignalSpy ended(w, &Form1::programEnded);
        // Yes to quitting, No to saving. The file is compared byte by byte afterwards, as even a
        // rewrite with the same words could change its form.
        dialogs->answers << Dialogs::Button::Yes << Dialogs::Button::No;
        w->close();
        QCOMPARE(dialogs->texts(),
                 (QStringList{QStringLiteral("Finire davvero ?"),
                              QStringLiteral("Salvare il file e l'esito delle prove ?")}));
        QCOMPARE(dialogs->messages[1].title, QStringLiteral("Attenzione !"));
        QCOMPARE(dialogs->messages[1].icon, Dialogs::Icon::None);
        QVERIFY(dialogs->fileRequests.isEmpty());
        QCOMPARE(ended.count(), 1);
        QCOMPARE(readFile(sample), before);
    }

    void exitSaveCancelledTwiceEndsWithoutWriting() {
        openSample();
        QSignalSpy ended(w, &Form1::programEnded);
        dialogs->answers << Dialogs::Button::Yes;
        w->ExitCommand();
        // With no path queued both dialogs are cancelled. This counts as a decision not to save:
        // the program ends and the folder holds just the sample.
        QCOMPARE(dialogs->fileRequests.size(), 2);
        QCOMPARE(dialogs->fileRequests[0].title, QStringLiteral("Scegli il file da salvare"));
        QCOMPARE(dialogs->fileRequests[0].defaultName, sample);
        QCOMPARE(ended.count(), 1);
        QCOMPARE(QDir(tmp->path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("verbi.eng")});
    }

    void exitSaveThatFailsKeepsTheProgramRunning() {
        openSample();
        QSignalSpy ended(w, &Form1::programEnded);
        dialogs->answers << Dialogs::Button::Yes;
        // The folder's name already ends in .eng, so the name reaches the disk unchanged and the
        // write fails there, since a folder cannot be written as a file.
        const QString folder = tmp->filePath(QStringLiteral("cartella.eng"));
        QVERIFY(QDir().mkdir(folder));
        dialogs->paths.enqueue(folder);
        w->ExitCommand();
        // A failed write is not a refusal to save: the program stays open, Save stays on and
        // vocabularyPath keeps the old file instead of the one that could not be written.
        QCOMPARE(ended.count(), 0);
        QVERIFY(enabled("menuSalva"));
        QCOMPARE(dialogs->messages.last().icon, Dialogs::Icon::Error);
        QCOMPARE(w->vocabularyPath, sample);
    }

    void exitSaveWritesTheChosenFile() {
        openSample();
        QSignalSpy ended(w, &Form1::programEnded);
        dialogs->answers << Dialogs::Button::Yes;
        // The name has no extension; the save adds .eng, and the file is read back under that
        // name. Because the first dialog succeeds, the second is not shown.
        dialogs->paths.enqueue(tmp->filePath(QStringLiteral("copia")));
        w->ExitCommand();
        QCOMPARE(ended.count(), 1);
        QCOMPARE(dialogs->fileRequests.size(), 1);
        EngReadResult read;
        QString error;
        QVERIFY(ReadEngFile(tmp->filePath(QStringLiteral("copia.eng")), read, error));
        QCOMPARE(read.entries, w->vocabulary().entries());
        QCOMPARE(read.countryCode, std::optional<int>(3));
        QVERIFY(!enabled("menuSalva"));
    }

    // Another program wrote to the open file (a second window, an editor, a synced folder):
    // the save asks before replacing it, and each answer keeps every word somewhere.
    void saveAsksBeforeReplacingAnotherProgramsChanges_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("choice"); // 0 overwrite, 1 another name, 2 cancel, -1 closed
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("fileAfter");  // the words of verbi.eng
        QTest::addColumn<QStringList>("otherAfter"); // those of altro.eng; empty: not made
        using O = Form1::SaveOutcome;
        // Both lists share the four sample words. alpha is added in the window and beta in the
        // file, so the last word tells which version a file holds.
        const QStringList ours{"dog", "cat", "house", "tree (oak, pine)", "alpha"};
        const QStringList theirs{"dog", "cat", "house", "tree (oak, pine)", "beta"};
        QTest::addRow("overwritten") << "beta added" << 0 << int(O::Saved) << ours << QStringList();
        QTest::addRow("saved under another name")
            << "beta added" << 1 << int(O::Saved) << theirs << ours;
        // Withheld is not the same as Cancelled. A save dialog cancelled at exit lets the program
        // end, whereas a declined question about a changed file keeps it running.
        QTest::addRow("cancelled")
            << "beta added" << 2 << int(O::Withheld) << theirs << QStringList();
        QTest::addRow("box closed")
            << "beta added" << -1 << int(O::Withheld) << theirs << QStringList();
        QTest::addRow("deleted, written again")
            << "deleted" << 0 << int(O::Saved) << ours << QStringList();
        QTest::addRow("deleted, cancelled")
            << "deleted" << 2 << int(O::Withheld) << QStringList() << QStringList();
    }

    void saveAsksBeforeReplacingAnotherProgramsChanges() {
        QFETCH(QString, change);
        QFETCH(int, choice);
        QFETCH(int, outcome);
        QFETCH(QStringList, fileAfter);
        QFETCH(QStringList, otherAfter);
        openSample();
        // Added after opening and without touching the file, so that the window and the disk both
        // have something the other lacks.
        w->vocabulary().append({QStringLiteral("01"), QStringLiteral(" "), QStringLiteral("alpha"),
                                QStringLiteral("Alpha")});
        changeBehindTheWindow(change);
        const QString other = tmp->filePath(QStringLiteral("altro.eng"));
        // Both paths are queued in each row, but the second is used just when the answer is to
        // save under another name.
        dialogs->paths << sample << other;
        dialogs->choices << choice;

        QCOMPARE(int(w->SaveCommand()), outcome);
        QCOMPARE(dialogs->messages.size(), 1);
        const FakeDialogs::Shown& asked = dialogs->messages.first();
        QCOMPARE(asked.text, changedQuestion(change == QLatin1String("deleted")
                                                 ? QStringLiteral("è stato cancellato o spostato")
                                                 : QStringLiteral("è stato modificato")));
        QCOMPARE(asked.choices, (QStringList{"Sovrascrivi", "Salva con un altro nome", "Annulla"}));
        QCOMPARE(asked.defaultChoice, 1); // Enter keeps both versions
        QCOMPARE(asked.icon, Dialogs::Icon::Warning);
        // englishIn gives the words found in a file. An empty list stands for a file that is not
        // there, both for the deleted sample and for an altro.eng that was not made.
        QCOMPARE(englishIn(sample), fileAfter);
        QCOMPARE(englishIn(other), otherAfter);
        // The second dialog is the ordinary save dialog, as the first.
        QCOMPARE(dialogs->fileRequests.size(), choice == 1 ? 2 : 1);
        QCOMPARE(dialogs->fileRequests.last().title, QStringLiteral("Scegli il file da salvare"));

        if (outcome == int(Form1::SaveOutcome::Withheld)) {
            // Nothing written: the work is still open and unsaved, the question comes again.
            QVERIFY(enabled("menuSalva"));
            QCOMPARE(w->panelState, 2);
            QCOMPARE(w->vocabulary().count(), 5);
            // The second path was not used and would otherwise be taken by the next dialog instead
            // of the sample.
            dialogs->paths.clear();
            dialogs->paths << sample;
            QCOMPARE(w->SaveCommand(), Form1::SaveOutcome::Withheld);
            QCOMPARE(dialogs->messages.size(), 2);
            return;
        }
        QVERIFY(!enabled("menuSalva"));
        QCOMPARE(w->vocabularyPath, choice == 1 ? other : sample);
        // What was saved is what the next save compares with: no question without a change.
        dialogs->messages.clear();
        // A successful save turns Save off, and the command would return NotNeeded without
        // comparing anything. Turning it on by hand makes it write again.
        w->setSaveEnabled(true);
        dialogs->paths << w->vocabularyPath;
        QCOMPARE(w->SaveCommand(), Form1::SaveOutcome::Saved);
        QVERIFY(dialogs->messages.isEmpty());
    }

    void saveAsksNothingWhenTheBytesAreTheSame_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("toAnotherFile");
        QTest::addRow("untouched") << "" << false;
        QTest::addRow("written again with the same bytes") << "same bytes" << false;
        // A file chosen in the dialog is replaced as always; only the one read is compared.
        QTest::addRow("the changed file is not the one saved") << "beta added" << true;
    }

    void saveAsksNothingWhenTheBytesAreTheSame() {
        QFETCH(QString, change);
        QFETCH(bool, toAnotherFile);
        openSample();
        changeBehindTheWindow(change);
        // In the last row the file that changed is the one that was opened, while the save goes
        // elsewhere and replaces nothing of the other program's, so there is no question.
        dialogs->paths << (toAnotherFile ? tmp->filePath(QStringLiteral("altro.eng")) : sample);
        QCOMPARE(w->SaveCommand(), Form1::SaveOutcome::Saved);
        QVERIFY(dialogs->messages.isEmpty());
    }

    void anotherNameThatIsTheChangedFileAsksAgain() {
        openSample();
        changeBehindTheWindow(QStringLiteral("beta added"));
        // The second dialog is answered with the same changed file. Choosing another name must not
        // be a way round the question, so it is asked again, and this time cancelled.
        dialogs->paths << sample << sample;
        dialogs->choices << 1 << 2;
        QCOMPARE(w->SaveCommand(), Form1::SaveOutcome::Withheld);
        QCOMPARE(dialogs->messages.size(), 2);
        QCOMPARE(englishIn(sample).last(), QStringLiteral("beta"));
    }

    // The exit's save goes through the same question; not replacing the file there must not
    // end the program with the work unsaved, whichever way the student declined.
    void exitKeepsTheWorkWhenTheChangedFileIsNotReplaced_data() {
        QTest::addColumn<int>("choice");
        QTest::addRow("cancelled") << 2;
        QTest::addRow("another name, then its dialog cancelled") << 1;
        QTest::addRow("box closed") << -1;
    }

    void exitKeepsTheWorkWhenTheChangedFileIsNotReplaced() {
        QFETCH(int, choice);
        openSample();
        changeBehindTheWindow(QStringLiteral("beta added"));
        const QByteArray theirs = readFile(sample);
        QSignalSpy ended(w, &Form1::programEnded);
        dialogs->answers << Dialogs::Button::Yes; // "Salvare il file e l'esito delle prove ?"
        dialogs->paths << sample;
        // With choice 1 a second save dialog opens, and as the single path is already used it is
        // cancelled. That has to count as declining to replace the file, not as an ordinary
        // cancelled save.
        dialogs->choices << choice;
        w->ExitCommand();
        QCOMPARE(ended.count(), 0);
        QVERIFY(enabled("menuSalva"));
        QCOMPARE(readFile(sample), theirs);
        // The work is still open in the window, so its lock on the file has to be kept as well.
        QVERIFY(w->fileGuard().lock().holds(sample));

        // Overwriting is the student's own choice, and then the program ends.
        dialogs->answers << Dialogs::Button::Yes;
        dialogs->paths << sample;
        dialogs->choices << 0;
        w->ExitCommand();
        QCOMPARE(ended.count(), 1);
        // Four words: the window's version has replaced the file, and the beta of the other
        // program is gone. The lock file is removed when the program ends.
        QCOMPARE(englishIn(sample).size(), 4);
        QVERIFY(!QFileInfo::exists(VocabularyLock::lockPathFor(sample)));
    }

    void openingAFileOpenElsewhereSaysWhoHasItAndAsks_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("opened");
        QTest::addRow("opened all the same") << int(Dialogs::Button::Yes) << true;
        QTest::addRow("left alone") << int(Dialogs::Button::No) << false;
        QTest::addRow("box closed") << int(Dialogs::Button::Cancel) << false;
    }

    void openingAFileOpenElsewhereSaysWhoHasItAndAsks() {
        QFETCH(int, answer);
        QFETCH(bool, opened);
        VocabularyLock elsewhere; // another holder of the lock, as another program would be
        // A second lock object within the same process counts as a foreign holder. This is why the
        // expected message names this very program and its own process number.
        QCOMPARE(elsewhere.hold(sample), VocabularyLock::Outcome::Held);
        dialogs->paths << sample;
        dialogs->answers << Dialogs::Button(answer);
        w->OpenCommand();
        QCOMPARE(dialogs->messages.size(), 1);
        // The path and the program name are filled in together by the first arg call, the process
        // number by the second.
        QCOMPARE(dialogs->messages[0].text,
                 QStringLiteral("Il file\r\n%1\r\nè già aperto in un altro programma (%2, processo "
                                "%3, su questo computer).\r\nAprirlo lo stesso? Se l'altro "
                                "programma lo modifica, prima di salvare verrà chiesto che cosa "
                                "fare.")
                     .arg(QDir::toNativeSeparators(sample),
                          QFileInfo(QCoreApplication::applicationFilePath()).fileName())
                     .arg(QCoreApplication::applicationPid()));
        QCOMPARE(dialogs->messages[0].title, QStringLiteral("File già aperto"));
        QCOMPARE(dialogs->messages[0].buttons, Dialogs::Buttons::YesNo);
        QCOMPARE(w->vocabulary().count(), opened ? 4 : 0);
        QCOMPARE(enabled("menuApri"), !opened); // a refused Open is a cancelled one
        QCOMPARE(w->panelState, 0);
        // Holds for both answers: a file opened all the same is used without the lock, which still
        // belongs to the other holder.
        QVERIFY(!w->fileGuard().lock().isHeld());
        if (!opened)
            return;
        // Once the other program has let it go, the next save takes the lock.
        elsewhere.release();
        dialogs->paths << sample;
        // The bytes on disk have not changed since opening, so the save asks nothing, and it takes
        // the lock that is now free.
        QCOMPARE(w->SaveCommand(), Form1::SaveOutcome::Saved);
        QVERIFY(w->fileGuard().lock().holds(sample));
    }

    // The lock goes with the vocabulary: to the file a save names, away with a new vocabulary.
    void theLockFollowsTheVocabulary() {
        const QString lockOf = VocabularyLock::lockPathFor(sample);
        openSample();
        QVERIFY(QFileInfo::exists(lockOf));
        // Hidden, so that a folder listing shows the vocabulary alone.
        QCOMPARE(QDir(tmp->path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("verbi.eng")});
        const QString other = tmp->filePath(QStringLiteral("altro.eng"));
        dialogs->paths << other;
        QCOMPARE(w->SaveCommand(), Form1::SaveOutcome::Saved);
        // Saving under another name moves the lock: the old file is free for others at once, and
        // the new one is held.
        QVERIFY(!QFileInfo::exists(lockOf));
        QVERIFY(w->fileGuard().lock().holds(other));
        // A new vocabulary has no file yet, so nothing is held and the lock file of the last one
        // must be gone from the disk.
        w->NewCommand();
        QVERIFY(!w->fileGuard().lock().isHeld());
        QVERIFY(!QFileInfo::exists(VocabularyLock::lockPathFor(other)));
    }
};

// Supplies the main function, which creates the application object and runs the private slots as
// tests. The moc file is included after it because a class with Q_OBJECT defined in a .cpp needs
// its generated code in the same file.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
