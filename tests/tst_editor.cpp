/*
 * Drives the main window with synthesized keys and clicks, then checks the vocabulary, the
 * editor's buttons and status, the messages and the undo steps. Before each test, init builds a
 * new window and a temporary directory. openWith then writes rows to a .eng file and loads it
 * through the window, and the helpers type into fields or click rows and headers. Fakes stand in
 * for dialogs and speech: they record what was shown or spoken, and answers or paths must be
 * queued before the step that asks for them. Entry positions count from 1, with 0 for no
 * selection, while view rows count from 0.
 */
#include "core/engreader.h"
#include "core/testengine.h"
#include "support/fakes.h"
#include "support/fixtures.h"
#include "support/mainwindowfixture.h"
#include "ui/browsepanel.h"
#include "ui/editorpanel.h"
#include "ui/form1.h"
#include "ui/mnemonickeeper.h"
#include "ui/narrowheaderview.h"
#include "ui/optionspanel.h"
#include "ui/units.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>
#include <memory>

// The vocabulary editor as a user drives it: typing in its fields, clicking its buttons, the
// entries of the lists and their headers.
class EditorTest : public QObject, protected MainWindowFixture {
    Q_OBJECT
private:
    // Fetched again from each new window in init, so it must not be kept or used once cleanup has
    // run.
    EditorPanel* ed = nullptr;
    // Replaced in init, not in cleanup: the directory of one test outlives its window and is
    // removed when the next test assigns a new one.
    std::unique_ptr<QTemporaryDir> tmp;

    // The four names used with it are LEZ for the lesson, CRI for the critical flag, INGL for the
    // English text and ITAL for the text in the user's language, whichever language that is.
    QLineEdit* f(const char* name) { return ed->field(QString::fromLatin1(name)); }
    QPushButton* b(const char* name) { return ed->workButton(QString::fromLatin1(name)); }
    // The letters stand for delete, modify and add, in that order. "..A" is the state with nothing
    // selected, "C.." an entry selected and untouched, "CM." a selected entry after a key in a
    // field.
    QString buttons() { // "CMA" with a dot for each disabled one
        QString s;
        s += b("Ccan")->isEnabled() ? 'C' : '.';
        s += b("Cmod")->isEnabled() ? 'M' : '.';
        s += b("Cadd")->isEnabled() ? 'A' : '.';
        return s;
    }
    // isVisible is also false when a parent is hidden, so with the editor closed this gives an
    // empty string whatever text the label still holds.
    QString status() { return ed->label2()->isVisible() ? ed->label2()->text() : QString(); }
    QStringList english(const VocabularyList& list) {
        QStringList t;
        for (const VocabularyEntry& e : list.entries())
            t << e.english;
        return t;
    }

    // Opens a vocabulary of the given rows and the editor on it.
    void openWith(const QStringList& rows, bool openEditor = true) {
        // With this first line the fourth column is headed ITALIANO, which
        // countryChangeDropsTheLanguageMarker relies on before it switches to code 2.
        QByteArray bytes = "@@ 1 1=ita 2=fra 3=ger 4=spa 0=others\r\n";
        // Lesson and flag are joined by a blank, and a row given without a flag has a blank for
        // it. "02|dog|cane" therefore starts its line with "02" and two blanks.
        for (const VocabularyEntry& e : entriesOf(rows))
            bytes += dataLine(e.lesson + ' ' + e.criticalFlag, e.english, e.myLanguage).toUtf8() +
                     "\r\n";
        const QString path = tmp->filePath(QStringLiteral("voci.eng"));
        QVERIFY(writeFile(path, bytes));
        QVERIFY(w->OpenVocabularyFile(path));
        // Whatever loading reported is dropped, so a test that counts messages sees just those
        // from its own steps.
        dialogs->messages.clear();
        // The panel commands are toggles: a second EditorCommand closes the editor again, which
        // later tests do before they open the reading list.
        if (openEditor)
            w->EditorCommand();
    }
    void type(const char* field, const QString& text) {
        // Real key events are used because the editor reacts to keys: they offer "M", hide the
        // status and trim the lesson. Setting the text directly would leave those reactions
        // untested. Delete on the selected text also leaves an empty field when the new text is
        // empty.
        f(field)->setFocus();
        f(field)->selectAll();
        QTest::keyClick(f(field), Qt::Key_Delete);
        QTest::keyClicks(f(field), text);
    }
    // The flag field is left as it is, so an entry selected before keeps its flag. The keyboard
    // ends up in ITAL, which is why callers send Return there.
    void typeEntry(const QString& lesson, const QString& eng, const QString& mine) {
        type("LEZ", lesson);
        type("INGL", eng);
        type("ITAL", mine);
    }
    // The row counts from 0, so row 1 selects position 2. The click goes to the viewport because
    // that is the widget of an item view that receives the mouse, and the row has to be scrolled
    // into view for its centre to lie inside it. Column 2 is the English text.
    void clickRow(QTableView* view, int row, int column = 2) {
        const QRect cell = view->visualRect(view->model()->index(row, column));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }
    void clickHeader(QTableView* view, int section) {
        QHeaderView* header = view->horizontalHeader();
        // The middle of the section is hit, well away from its edges, where a press would start
        // resizing the column instead of clicking it.
        const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }

private slots:
    void init() {
        makeMainWindow();
        w->resize(900, 600);
        w->show();
        QApplication::setActiveWindow(w);
        // QApplication::focusWidget returns null until a window of the program is active, and many
        // tests compare it with a field, so nothing may start before this wait succeeds.
        QVERIFY(QTest::qWaitForWindowActive(w));
        ed = w->editorPanel();
        tmp = std::make_unique<QTemporaryDir>();
    }

    void cleanup() { deleteMainWindow(); }

    // One long session in which each step starts from the state the one before left: select, edit,
    // modify, clear, delete, add again. Inserting a step in the middle changes what the later
    // checks see.
    void buttonsFollowEachStepOfAnEditingSession() {
        openWith({"02|dog|cane", "03|cat|gatto"});
        QCOMPARE(buttons(), QStringLiteral("..A"));
        // Loading writes "Totale voci = N", while adding and deleting write "Numero voci =N". The
        // wording therefore shows whether the count was updated since the file was opened.
        QCOMPARE(w->label1()->text(), QStringLiteral("Totale voci = 2"));

        clickRow(w->listaVoci(), 1);
        QCOMPARE(ed->nOld, 2);
        QCOMPARE(buttons(), QStringLiteral("C.."));
        QCOMPARE(f("LEZ")->text(), QStringLiteral("03"));
        QCOMPARE(f("CRI")->text(), QStringLiteral(" "));
        QCOMPARE(f("INGL")->text(), QStringLiteral("cat"));
        QCOMPARE(f("ITAL")->text(), QStringLiteral("gatto"));

        // A key in a field while an entry is selected offers "M"; Tab alone does not.
        f("INGL")->setFocus();
        QTest::keyClick(f("INGL"), Qt::Key_Tab);
        QCOMPARE(buttons(), QStringLiteral("C.."));
        QTest::keyClick(f("INGL"), Qt::Key_End); // the text is shown from its start
        QTest::keyClicks(f("INGL"), QStringLiteral("s"));
        QCOMPARE(buttons(), QStringLiteral("CM."));
        // Switched off first so that the later check proves that the modify itself turned saving
        // on again. The same is done before the delete.
        w->setSaveEnabled(false);
        b("Cmod")->click();
        QCOMPARE(status(), QStringLiteral("Modifica - OK"));
        QCOMPARE(buttons(), QStringLiteral("C.."));
        // Positions in the vocabulary count from 1, so at(2) is the entry shown in view row 1, now
        // "cats" in place of "cat".
        QCOMPARE(w->vocabulary().at(2).english, QStringLiteral("cats"));
        QCOMPARE(ed->nOld, 2);
        QVERIFY(w->isSaveEnabled());
        QCOMPARE(w->label1()->text(), QStringLiteral("Totale voci = 2")); // no count change

        // A key hides the status text.
        QTest::keyClicks(f("ITAL"), QStringLiteral("x"));
        QCOMPARE(status(), QString());

        b("Cpul")->click();
        QCOMPARE(buttons(), QStringLiteral("..A"));
        QCOMPARE(ed->nOld, 0);
        for (const char* name : {"LEZ", "CRI", "INGL", "ITAL"})
            QVERIFY(f(name)->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), f("LEZ"));
        // Typing with nothing selected never offers "M".
        QTest::keyClicks(f("LEZ"), QStringLiteral("2"));
        QCOMPARE(buttons(), QStringLiteral("..A"));

        // The lesson field still holds the "2" typed with nothing selected; selecting an entry
        // overwrites the fields with its own texts.
        clickRow(w->listaVoci(), 0);
        w->setSaveEnabled(false);
        b("Ccan")->click();
        QCOMPARE(english(w->vocabulary()), QStringList{"cats"});
        QCOMPARE(buttons(), QStringLiteral("..A"));
        QCOMPARE(ed->nOld, 0);
        QCOMPARE(status(), QStringLiteral("Cancellazione - OK"));
        QCOMPARE(w->label1()->text(), QStringLiteral("Numero voci =1"));
        QVERIFY(w->isSaveEnabled());
        // The deleted entry's texts stay, and "A" puts it back (at the end).
        QCOMPARE(f("INGL")->text(), QStringLiteral("dog"));
        b("Cadd")->click();
        QCOMPARE(english(w->vocabulary()), (QStringList{"cats", "dog"}));
        QCOMPARE(w->label1()->text(), QStringLiteral("Numero voci =2"));

        // Delete and modify with nothing selected do nothing and say nothing.
        b("Ccan")->click();
        // click() on a disabled button does nothing by itself, so it can't show how the handlers
        // behave. They are called directly to prove that they too stop when nothing is selected.
        ed->ModifyClicked();
        ed->DeleteClicked();
        QCOMPARE(w->vocabulary().count(), 2);
        QVERIFY(dialogs->messages.isEmpty());
    }

    // With nothing typed, Tab goes through the fields as they stand on screen, left to right;
    // typing a lesson leads on past the flag (the test above).
    void tabFollowsTheFieldsOnScreen() {
        w->NewCommand();
        QCOMPARE(QApplication::focusWidget(), f("LEZ"));
        QStringList order{QStringLiteral("LEZ")};
        int x = f("LEZ")->x();
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* next = QApplication::focusWidget();
            // Two things are checked: each Tab must move further right, and the names gathered
            // must come out in the expected order. A field moved on screen without its place in
            // the tab chain, or the reverse, fails one of them.
            QVERIFY(next && next->x() > x);
            x = next->x();
            order << next->objectName();
        }
        QCOMPARE(order, (QStringList{"LEZ", "CRI", "INGL", "ITAL"}));
    }

    void enterAddsASeriesOfWords() {
        w->NewCommand();
        QCOMPARE(w->panelState, 6);
        QCOMPARE(QApplication::focusWidget(), f("LEZ"));
        QTest::keyClicks(f("LEZ"), QStringLiteral("4"));
        QTest::keyClick(f("LEZ"), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f("INGL")); // the flag is skipped
        QTest::keyClicks(f("INGL"), QStringLiteral("red"));
        QTest::keyClick(f("INGL"), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f("ITAL"));
        QTest::keyClicks(f("ITAL"), QStringLiteral("rosso"));
        // With nothing selected, Return adds. It keeps the lesson, empties both texts and puts the
        // keyboard back in the English field, so the next word of the same lesson can be typed
        // without the mouse.
        QTest::keyClick(f("ITAL"), Qt::Key_Return);
        QCOMPARE(status(), QStringLiteral("Aggiunta - OK"));
        QCOMPARE(QApplication::focusWidget(), f("INGL"));
        QTest::keyClicks(f("INGL"), QStringLiteral("to go(went,gone)"));
        QTest::keyClick(f("INGL"), Qt::Key_Tab);
        QTest::keyClicks(f("ITAL"), QStringLiteral("andare"));
        // The Enter key of the number pad is a different key code from Return, so both are tried.
        QTest::keyClick(f("ITAL"), Qt::Key_Enter);

        const VocabularyList& list = w->vocabulary();
        QCOMPARE(list.count(), 2);
        // The stored lesson is padded to two digits, "4" becoming "04", while the field goes on
        // showing "4" as it was typed.
        QCOMPARE(list.at(1), (VocabularyEntry{"04", " ", "red", "rosso"}));
        // The text is put in order when it is stored: "to go(went,gone)" gains a blank before the
        // bracket and one after the comma.
        QCOMPARE(list.at(2).english, QStringLiteral("to go (went, gone)"));
        QCOMPARE(f("LEZ")->text(), QStringLiteral("4"));
        QVERIFY(f("INGL")->text().isEmpty() && f("ITAL")->text().isEmpty());
        QCOMPARE(w->label1()->text(), QStringLiteral("Numero voci =2"));
        QVERIFY(dialogs->messages.isEmpty());

        // Enter on a selected entry stores it again even unchanged.
        clickRow(w->listaVoci(), 0);
        // The same key now modifies instead of adding, because an entry is selected: the count
        // stays at 2 and the entry remains selected.
        f("ITAL")->setFocus();
        QTest::keyClick(f("ITAL"), Qt::Key_Return);
        QCOMPARE(status(), QStringLiteral("Modifica - OK"));
        QCOMPARE(list.count(), 2);
        QCOMPARE(buttons(), QStringLiteral("C.."));
    }

    void keysKeepLessonAndFlagInShapeAndColourLongTexts() {
        openWith({"01|a|b"});
        f("LEZ")->setFocus();
        // The first three keys give "1", "12" and "123". Before the fourth, the field is cut to
        // its last two, "23", and the 4 then makes "234". The field can thus show three digits for
        // a moment.
        QTest::keyClicks(f("LEZ"), QStringLiteral("1234"));
        QCOMPARE(f("LEZ")->text(), QStringLiteral("234")); // cut to the last two before a key
        f("CRI")->setFocus();
        QTest::keyClicks(f("CRI"), QStringLiteral("c"));
        QCOMPARE(f("CRI")->text(), QStringLiteral(" c")); // empty became a blank first
        // The next letter takes the place of the one before and the leading blank stays, so the
        // result is " x" and not " cx".
        QTest::keyClicks(f("CRI"), QStringLiteral("x"));
        QCOMPARE(f("CRI")->text(), QStringLiteral(" x"));

        const auto red = [](QLineEdit* e) {
            return e->palette().color(QPalette::Text) == QColor(Qt::red);
        };
        // The English text turns red at 48 characters and the other one at 51, so 47 and 50 are
        // the longest that keep their colour. The "length" row of the refusals uses the same 48.
        type("INGL", QString(47, QLatin1Char('e')));
        QVERIFY(!red(f("INGL")));
        QTest::keyClicks(f("INGL"), QStringLiteral("e"));
        QVERIFY(red(f("INGL")));
        type("ITAL", QString(50, QLatin1Char('m')));
        QVERIFY(!red(f("ITAL")));
        QTest::keyClicks(f("ITAL"), QStringLiteral("m"));
        QVERIFY(red(f("ITAL")));
        // Emptying the fields takes the red away as well; otherwise a short new text would start
        // out marked as too long.
        b("Cpul")->click();
        QVERIFY(!red(f("INGL")) && !red(f("ITAL")));
    }

    // Each row breaks a single rule and leaves the rest valid, so the message and the field that
    // gets the keyboard can be tied to that rule. In "missing" the text is three blanks, which
    // count as no text at all.
    void refusalsLeaveEverythingAsItWas_data() {
        QTest::addColumn<QString>("lesson");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addRow("range") << "21"
                               << "word"
                               << "Nr Lezione fuori dai limiti"
                               << "LEZ";
        QTest::addRow("missing") << "3"
                                 << "   "
                                 << "Qualche dato è mancante"
                                 << "INGL";
        QTest::addRow("length") << "3" << QString(48, 'e') << "Lunghezza errata in qualche campo"
                                << "INGL";
        QTest::addRow("brackets") << "3"
                                  << "a (b"
                                  << "Errore nell'uso delle parentesi"
                                  << "INGL";
    }

    void refusalsLeaveEverythingAsItWas() {
        QFETCH(QString, lesson);
        QFETCH(QString, english);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        openWith({"01|a|b"});
        // The first pass has nothing selected, so Return tries to add; the second has the entry
        // selected, so Return tries to modify. Both ways must refuse alike.
        for (bool selected : {false, true}) {
            dialogs->messages.clear();
            if (selected)
                clickRow(w->listaVoci(), 0);
            typeEntry(lesson, english, QStringLiteral("mine"));
            // Read after the typing, because typing on a selected entry has already switched "M"
            // on. The refusal must keep that state, not the one before the edit.
            const QString before = buttons();
            QTest::keyClick(f("ITAL"), Qt::Key_Return);
            QCOMPARE(dialogs->texts(), QStringList{message});
            QCOMPARE(dialogs->messages[0].title, QString()); // the program's name
            QCOMPARE(dialogs->messages[0].icon, Dialogs::Icon::None);
            QCOMPARE(dialogs->messages[0].buttons, Dialogs::Buttons::Ok);
            QCOMPARE(buttons(), before);
            QCOMPARE(w->vocabulary().entries(), entriesOf({"01|a|b"}));
            // The refused text stays in its field so that the user can correct it, and no status
            // is shown, unlike after a No to the duplicate question.
            QCOMPARE(f("INGL")->text(), english);
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
            QCOMPARE(status(), QString());
        }
    }

    void duplicatesAskOncePerExactMatch_data() {
        QTest::addColumn<QString>("english");
        QTest::addColumn<QList<int>>("answers"); // Dialogs::Button
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("added");
        const int yes = int(Dialogs::Button::Yes), no = int(Dialogs::Button::No);
        // The comparison is exact: "House" differs from the stored "house" by a capital, so it is
        // added without a question.
        QTest::addRow("other case asks nothing") << "House" << QList<int>{} << 0 << true;
        QTest::addRow("one match, No") << "house" << QList<int>{no} << 1 << false;
        QTest::addRow("two matches, Yes to both") << "car" << QList<int>{yes, yes} << 2 << true;
        // "car" is in the list twice, so it can be asked about twice. A Yes to the first match
        // isn't enough: the No to the second cancels the add, and the list stays at 3 entries.
        QTest::addRow("two matches, No to the second")
            << "car" << QList<int>{yes, no} << 2 << false;
    }

    void duplicatesAskOncePerExactMatch() {
        QFETCH(QString, english);
        QFETCH(QList<int>, answers);
        QFETCH(int, questions);
        QFETCH(bool, added);
        openWith({"02|house|casa", "05|car|auto", "07|car|macchina"});
        // The answers must be waiting before the click, because the questions are asked while the
        // click is being handled.
        for (int a : answers)
            dialogs->answers.enqueue(Dialogs::Button(a));
        typeEntry("9", english, "nuova");
        b("Cadd")->click();
        QCOMPARE(dialogs->messages.size(), questions);
        for (const auto& m : dialogs->messages) {
            QCOMPARE(m.title, QStringLiteral("DUPLICATO ..."));
            QCOMPARE(m.buttons, Dialogs::Buttons::YesNo);
        }
        if (english == QLatin1String("house"))
            QCOMPARE(dialogs->messages[0].text,
                     QStringLiteral("Voce già presente in Lez.= 02\r\n Eng.= house\r\n"
                                    " Oth.= casa\r\n\r\n Aggiungere egualmente?"));
        if (questions == 2)
            QVERIFY(dialogs->messages[1].text.contains(QStringLiteral("Oth.= macchina")));
        QCOMPARE(w->vocabulary().count(), added ? 4 : 3);
        QCOMPARE(status(), added ? QStringLiteral("Aggiunta - OK")
                                 : QStringLiteral("Aggiunta - NON ESEGUITA"));
        // The texts are emptied after an add that went through and kept after one that was called
        // off.
        QCOMPARE(f("INGL")->text().isEmpty(), added);
    }

    void listClicksSpeakInTheListeningListAndTheCriticalList() {
        openWith({"01|dog|cane", "01|c|cat|gatto"}, false);
        // The reading list's main table says nothing: a click selects.
        w->ReadingCommand();
        // The editor is closed here, yet a click in the reading list still sets its selected
        // position.
        clickRow(w->listaVoci(), 0);
        QVERIFY(speech->spoken.isEmpty());
        QCOMPARE(ed->nOld, 1);
        w->chkCri()->click();
        clickRow(w->listaCri(), 0);
        QCOMPARE(speech->spoken, QStringList{"cat"});
        w->ReadingCommand();

        w->ListeningCommand();
        // Reset by hand, because the click in the reading list left it at 1. Only then does the 0
        // checked below show that a click in the listening list speaks without selecting.
        ed->nOld = 0;
        clickRow(w->listaVoci(), 0, 0);
        QCOMPARE(speech->spoken, (QStringList{"cat", "dog"}));
        QCOMPARE(ed->nOld, 0);
        // Enter on the current row does what a click does.
        w->listaVoci()->setFocus();
        w->listaVoci()->setCurrentIndex(w->vocabulary().index(1, 0));
        QTest::keyClick(w->listaVoci(), Qt::Key_Return);
        QCOMPARE(speech->spoken.last(), QStringLiteral("cat"));
        QVERIFY(dialogs->messages.isEmpty());

        // The fake voice now fails. The two lists word their message differently, the critical one
        // with a blank before the dots, so the exact text tells which list reported the failure.
        speech->works = false;
        clickRow(w->listaVoci(), 1);
        QCOMPARE(dialogs->texts(), QStringList{"Qualche malfunzionamento..."});
        QCOMPARE(dialogs->messages[0].title, QStringLiteral("Attenzione"));
        QCOMPARE(dialogs->messages[0].icon, Dialogs::Icon::Error);
        w->chkCri()->click();
        clickRow(w->listaCri(), 0);
        QCOMPARE(dialogs->texts().last(), QStringLiteral("Qualche malfunzionamento ..."));
        QCOMPARE(dialogs->messages.size(), 2);
    }

    void headerClicksSortAndEmptyTheWorkArea() {
        openWith({"03|pear|pera", "01|Apple|mela", "02|fig|fico"});
        clickRow(w->listaVoci(), 0);
        QCOMPARE(buttons(), QStringLiteral("C.."));
        clickHeader(w->listaVoci(), 2);
        QCOMPARE(english(w->vocabulary()), (QStringList{"Apple", "fig", "pear"}));
        QCOMPARE(w->vocabulary().headerData(2, Qt::Horizontal).toString(),
                 QStringLiteral("INGLESE>"));
        // The selection is a position, and after a sort the same position may hold another entry.
        // The header click therefore drops the selection along with the texts.
        QCOMPARE(buttons(), QStringLiteral("..A"));
        QCOMPARE(ed->nOld, 0);
        QVERIFY(f("INGL")->text().isEmpty());
        QVERIFY(w->listaVoci()->selectionModel()->selectedRows().isEmpty());

        clickHeader(w->listaVoci(), 2);
        QCOMPARE(english(w->vocabulary()), (QStringList{"pear", "fig", "Apple"}));
        typeEntry("4", "grape", "uva");
        QTest::keyClick(f("ITAL"), Qt::Key_Return);
        // The list is in descending order now, so "grape" is placed between "pear" and "fig"
        // instead of at the end.
        QCOMPARE(english(w->vocabulary()), (QStringList{"pear", "grape", "fig", "Apple"}));

        // Modifying keeps the list in order and the entry selected where it went.
        clickRow(w->listaVoci(), 3);
        // Row 3 is "Apple", the last one. As "zucchini" it belongs first in descending order, so
        // the selection has to follow it from position 4 to position 1, which is view row 0.
        type("INGL", QStringLiteral("zucchini"));
        b("Cmod")->click();
        QCOMPARE(english(w->vocabulary()).first(), QStringLiteral("zucchini"));
        QCOMPARE(ed->nOld, 1);
        QCOMPARE(w->listaVoci()->selectionModel()->selectedRows().value(0).row(), 0);

        // Sorting the critical list leaves the main list alone.
        w->EditorCommand();
        w->ReadingCommand();
        w->chkCri()->click();
        clickHeader(w->listaCri(), 0);
        // The critical list keeps its own order and its own header markers, so a click there must
        // not show up in the main list.
        QCOMPARE(w->browsePanel()->criticalList().headerText(0), QStringLiteral("L>"));
        QCOMPARE(w->vocabulary().headerText(0), QStringLiteral("L"));
        w->ReadingCommand();

        // The options panel sorts by lesson and English and ends the automatic sorting.
        w->LessonsCommand();
        w->LessonsCommand();
        QCOMPARE(english(w->vocabulary()), (QStringList{"zucchini", "fig", "pear", "grape"}));
        w->EditorCommand();
        typeEntry("1", "apricot", "albicocca");
        b("Cadd")->click();
        // By lesson and English "apricot" would come first, ahead of "zucchini" in the same
        // lesson. It lands at the end because new entries are no longer placed in order.
        QCOMPARE(english(w->vocabulary()).last(), QStringLiteral("apricot"));
    }

    void countryChangeDropsTheLanguageMarker() {
        openWith({"01|a|b"}, false);
        w->ReadingCommand();
        clickHeader(w->listaVoci(), 3);
        QCOMPARE(w->vocabulary().headerText(3), QStringLiteral("ITALIANO>"));
        w->countryCode = 2;
        w->ApplyCountry();
        QCOMPARE(w->vocabulary().headerText(3), QStringLiteral("FRANCESE"));
    }

    void emptyListAndEmptySpaceBreakNothing() {
        w->NewCommand();
        // There is no row under this point, so the click reaches a handler that has no entry to
        // select.
        QTest::mouseClick(w->listaVoci()->viewport(), Qt::LeftButton, {}, QPoint(30, 30));
        clickHeader(w->listaVoci(), 2);
        ed->DeleteClicked();
        QCOMPARE(buttons(), QStringLiteral("..A"));
        QCOMPARE(w->vocabulary().count(), 0);

        typeEntry("1", "one", "uno");
        b("Cadd")->click();
        clickRow(w->listaVoci(), 0);
        // Below the rows: the selection stays as it is.
        QTest::mouseClick(w->listaVoci()->viewport(), Qt::LeftButton, {},
                          QPoint(30, w->listaVoci()->viewport()->height() - 5));
        QCOMPARE(ed->nOld, 1);
        QCOMPARE(w->listaVoci()->selectionModel()->selectedRows().size(), 1);
        b("Ccan")->click();
        // Deleting the only entry leaves an empty list and the same buttons as a new vocabulary.
        QCOMPARE(w->vocabulary().count(), 0);
        QCOMPARE(buttons(), QStringLiteral("..A"));
        QCOMPARE(w->label1()->text(), QStringLiteral("Numero voci =0"));
    }

    // An entry brought into the work area shows its texts from their first character, even
    // where they are wider than their fields.
    void longTextsShowFromTheirStartInTheFields() {
        openWith({"01|WHAT MAKES A WOMAN WALK WEST WITH HER MOWER NOW|"
                  "CHE COSA FA CAMMINARE UNA DONNA MOLTO LONTANO ORA"});
        clickRow(w->listaVoci(), 0);
        QCOMPARE(ed->nOld, 1);
        for (const char* name : {"INGL", "ITAL"}) {
            QLineEdit* field = f(name);
            // A precondition, not the result: if the text fitted its field, it would show from its
            // start anyway and the cursor check would prove nothing. QLineEdit puts the cursor at
            // the end when a text is set and scrolls to keep it in view, so position 0 is what
            // brings the start into sight.
            QVERIFY2(field->fontMetrics().horizontalAdvance(field->text()) > field->width(), name);
            QCOMPARE(field->cursorPosition(), 0);
        }
    }

    void undoAndRedoTakeChangesBackAndForth() {
        openWith({"01|one|uno", "01|two|due", "01|three|tre"});
        QAction* undo = w->menu(QStringLiteral("menuAnnulla"));
        QAction* redo = w->menu(QStringLiteral("menuRipeti"));
        QCOMPARE(MnemonicKeeper::Plain(undo->text()), QStringLiteral("Annulla"));
        QCOMPARE(MnemonicKeeper::Plain(redo->text()), QStringLiteral("Ripeti"));
        QCOMPARE(undo->shortcut(), QKeySequence(QKeySequence::Undo));
        QVERIFY(redo->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
        QVERIFY(!undo->isEnabled() && !redo->isEnabled());

        // Three changes are made in this order: delete "two", modify "one", add "four". Undo must
        // take them back from the last to the first.
        clickRow(w->listaVoci(), 1);
        b("Ccan")->click();
        clickRow(w->listaVoci(), 0);
        type("INGL", QStringLiteral("ONE"));
        b("Cmod")->click();
        typeEntry("2", "four", "quattro");
        // The modified entry is still selected, so it has to be let go before "A" is offered. The
        // text typed and thrown away changes no entry and must leave no step behind: the first
        // undo below takes back the add.
        b("Cpul")->click();
        typeEntry("2", "four", "quattro");
        b("Cadd")->click();
        QCOMPARE(english(w->vocabulary()), (QStringList{"ONE", "three", "four"}));
        QVERIFY(undo->isEnabled());

        w->setSaveEnabled(false);
        QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier); // the add
        QCOMPARE(english(w->vocabulary()), (QStringList{"ONE", "three"}));
        QVERIFY(w->isSaveEnabled());
        QCOMPARE(w->label1()->text(), QStringLiteral("Numero voci =2"));
        // Undo also lets go of any selection, since the positions may have shifted.
        QCOMPARE(buttons(), QStringLiteral("..A"));
        undo->trigger(); // the modify
        QCOMPARE(english(w->vocabulary()), (QStringList{"one", "three"}));
        undo->trigger(); // the delete: back in its place
        QCOMPARE(english(w->vocabulary()), (QStringList{"one", "two", "three"}));
        QVERIFY(!undo->isEnabled() && redo->isEnabled());

        // Both redo shortcuts are tried, one step each. The redone delete and modify are then
        // there to be undone after the sort, while the add still waits to be redone.
        QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(english(w->vocabulary()), (QStringList{"one", "three"}));
        QTest::keyClick(w, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(english(w->vocabulary()), (QStringList{"ONE", "three"}));

        // After a sort the entries are found by their texts.
        clickHeader(w->listaVoci(), 2);
        QCOMPARE(english(w->vocabulary()), (QStringList{"ONE", "three"}));
        clickHeader(w->listaVoci(), 2);
        // "ONE" was modified at position 1 and now stands at position 2. Undoing by position would
        // change "three" instead.
        QCOMPARE(english(w->vocabulary()), (QStringList{"three", "ONE"}));
        undo->trigger();
        QCOMPARE(english(w->vocabulary()), (QStringList{"three", "one"}));
        undo->trigger(); // the deleted entry goes to its sorted place
        // The entry was deleted from position 2 but returns at position 1, where descending order
        // puts "two" before "three".
        QCOMPARE(english(w->vocabulary()), (QStringList{"two", "three", "one"}));

        // Not while another panel holds the list, and never across vocabularies.
        w->EditorCommand();
        w->ReadingCommand();
        QVERIFY(!redo->isEnabled());
        QTest::keyClick(w, Qt::Key_Y, Qt::ControlModifier);
        // The shortcut has to be dead as well as the menu entry: had it worked, the delete would
        // have been made again and 2 entries would be left.
        QCOMPARE(w->vocabulary().count(), 3);
        w->ReadingCommand();
        QVERIFY(redo->isEnabled());
        redo->trigger(); // the editor is closed: the lessons are tallied again
        QCOMPARE(w->vocabulary().count(), 2);
        w->NewCommand();
        // A new vocabulary empties the undo steps, since they describe entries of the list that
        // was open before.
        QVERIFY(!undo->isEnabled() && !redo->isEnabled());
        QCOMPARE(ed->undoStack()->count(), 0);
    }

    // In a field, Ctrl+Z takes back the last change of the list, not the field's typing, and
    // Ctrl+Shift+Z or Ctrl+Y make it again, whichever field has the keyboard.
    void undoKeysInTheFieldsActOnTheList() {
        openWith({"01|dog|cane"});
        // Both texts are the same word, so it would show in either field if the field's own undo
        // answered the key.
        typeEntry("1", "zebra", "zebra");
        QTest::keyClick(f("ITAL"), Qt::Key_Return);
        QCOMPARE(english(w->vocabulary()), (QStringList{"dog", "zebra"}));
        QCOMPARE(QApplication::focusWidget(), f("INGL"));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(english(w->vocabulary()), QStringList{"dog"});
        QVERIFY(f("INGL")->text().isEmpty()); // "zebra" is not typed back into the field

        // Keys are sent to a different field each time, because a line edit has undo and redo of
        // its own and would otherwise take these shortcuts before the window does.
        QTest::keyClick(f("LEZ"), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(english(w->vocabulary()), (QStringList{"dog", "zebra"}));
        QTest::keyClick(f("ITAL"), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(f("CRI"), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(english(w->vocabulary()), (QStringList{"dog", "zebra"}));

        // With nothing more to take back the key does nothing, to the list or to the field.
        QTest::keyClick(f("INGL"), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(english(w->vocabulary()), QStringList{"dog"});
        QTest::keyClicks(f("INGL"), QStringLiteral("horse"));
        QTest::keyClick(f("INGL"), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(english(w->vocabulary()), QStringList{"dog"});
        // The undo steps are used up, but the key must not fall through to the field, whose own
        // undo would remove some of "horse".
        QCOMPARE(f("INGL")->text(), QStringLiteral("horse"));
    }

    // A list of more entries than positions can count would save a file that never opens.
    void aFullListTakesNoMoreEntries() {
        openWith({"01|a|b"});
        const QString full = QStringLiteral("Il vocabolario ha già 32767 voci, il massimo che il "
                                            "programma può tenere: la voce non è stata aggiunta.");
        // The list is filled through the model, not the editor, which is quick and records no undo
        // steps.
        w->vocabulary().setEntries(QVector<VocabularyEntry>(kMaxEntries, entriesOf({"01|w|x"})[0]));
        typeEntry("2", "new", "nuovo");
        QTest::keyClick(f("ITAL"), Qt::Key_Return);
        QCOMPARE(dialogs->texts(), QStringList{full});
        QCOMPARE(dialogs->messages[0].buttons, Dialogs::Buttons::Ok);
        QCOMPARE(w->vocabulary().count(), kMaxEntries);
        // The texts stay after the refusal, so the user can make room and add them without typing
        // again.
        QCOMPARE(f("INGL")->text(), QStringLiteral("new"));
        QCOMPARE(f("ITAL")->text(), QStringLiteral("nuovo"));
        QCOMPARE(buttons(), QStringLiteral("..A"));
        QCOMPARE(status(), QString());

        // Room for one: taken, and then the list is full again.
        dialogs->messages.clear();
        clickRow(w->listaVoci(), 0);
        // The delete leaves one place free and nothing selected, so "A" can take the new word. The
        // count goes from 32767 to 32766 and back, and the next add is refused.
        b("Ccan")->click();
        typeEntry("2", "new", "nuovo");
        b("Cadd")->click();
        QCOMPARE(status(), QStringLiteral("Aggiunta - OK"));
        QCOMPARE(w->vocabulary().count(), kMaxEntries);
        typeEntry("2", "newer", "nuovissimo");
        b("Cadd")->click();
        QCOMPARE(dialogs->texts(), QStringList{full});
        QCOMPARE(w->vocabulary().count(), kMaxEntries);

        // Taking back the add and then the delete brings the deleted entry back; had something
        // else filled the list in between, it is refused.
        dialogs->messages.clear();
        ed->Undo();
        QCOMPARE(w->vocabulary().count(), kMaxEntries - 1);
        // Appending through the model fills the place without the editor knowing, so the undo of
        // the delete finds the list full.
        w->vocabulary().append(entriesOf({"03|other|altro"})[0]);
        ed->Undo();
        QCOMPARE(dialogs->texts(), QStringList{full});
        QCOMPARE(w->vocabulary().count(), kMaxEntries);
        // A refused undo keeps its step, so it can be tried again once there is room.
        QVERIFY(ed->undoStack()->canUndo());
        // append put the other entry last, so position kMaxEntries is that entry; removing it lets
        // the same undo go through.
        w->vocabulary().remove(kMaxEntries);
        ed->Undo();
        QCOMPARE(w->vocabulary().count(), kMaxEntries);
        ed->Redo();
        QCOMPARE(w->vocabulary().count(), kMaxEntries - 1);
        w->vocabulary().append(entriesOf({"03|other|altro"})[0]);
        // The same refusal on the way forward: the redone delete freed a place, the append took
        // it, and the add must not push the list past its limit.
        ed->Redo(); // the add
        QCOMPARE(w->vocabulary().count(), kMaxEntries);
        QCOMPARE(dialogs->texts(), (QStringList{full, full}));
    }

    void testEngineNeverAsksAMovedOrDeletedWord() {
        openWith({"01|one|uno", "01|two|due", "01|three|tre", "01|four|quattro"});
        TestEngine& engine = w->engine();
        LessonChoice choice;
        choice.order = 2; // forward: the first draw is the first entry
        engine.PrepareSelection(choice);
        engine.DrawNextWord();
        // A position in the vocabulary, with 0 for none. Because it is a position and not a text,
        // each change to the list can make it point at another word.
        const int drawn = engine.state().pendingEntry;
        QVERIFY(drawn >= 1);
        const QString word = w->vocabulary().at(drawn).english;

        // A change after it leaves it where it is.
        clickRow(w->listaVoci(), 3);
        // Row 3 is "four", behind the drawn entry, so no position up to the drawn one shifts.
        b("Ccan")->click();
        QCOMPARE(engine.state().pendingEntry, drawn);
        // Deleting it (or anything before it) forgets it.
        clickRow(w->listaVoci(), drawn - 1);
        b("Ccan")->click();
        QCOMPARE(engine.state().pendingEntry, 0);

        engine.DrawNextWord();
        const int next = engine.state().pendingEntry;
        QVERIFY(next >= 1);
        QVERIFY(w->vocabulary().at(next).english != word);
        // Moved by a sort, by an add in sorted place or by a modify: forgotten or still right.
        clickHeader(w->listaVoci(), 2);
        clickHeader(w->listaVoci(), 2);
        // The second header click left the list in descending order, so "aaa" is placed at its end
        // and not at its start.
        typeEntry("1", "aaa", "x");
        b("Cadd")->click();
        const int p = engine.state().pendingEntry;
        // Either outcome is allowed: the word may be forgotten or still be known by a position
        // inside the list. What must not happen is a position beyond the end, and the next draw
        // has to give a real entry again.
        QVERIFY(p == 0 || w->vocabulary().isValidPosition(p));
        engine.DrawNextWord();
        QVERIFY(w->vocabulary().isValidPosition(engine.state().pendingEntry));
    }

    void narrowColumnsAndTheInstructions() {
        openWith({"01|a|b"});
        for (QTableView* view : {w->listaVoci(), w->listaCri()}) {
            QCOMPARE(view->horizontalHeader()->sectionSize(0), Units::fromPoints(12));
            QCOMPARE(view->horizontalHeader()->sectionSize(1), Units::fromPoints(10));
            // A sort marker stays readable there: the whole header text fits its section.
            auto* header = qobject_cast<NarrowHeaderView*>(view->horizontalHeader());
            QVERIFY(header);
            for (const QString& text : {QStringLiteral("L>"), QStringLiteral("C<")}) {
                // Both texts are measured against section 1, the narrower of the two at 10 points,
                // less 2 pixels of margin. What fits there also fits the 12 points of section 0.
                const int room = header->sectionSize(1) - 2;
                const QFont font = NarrowHeaderView::fittingFont(header->font(), text, room);
                QVERIFY(QFontMetricsF(font).horizontalAdvance(text) <= room);
                // The font may be made smaller to fit but not larger than the header's own.
                QVERIFY(font.pointSizeF() <= header->font().pointSizeF());
            }
            // And it is drawn: both narrow sections show ink once their headers carry markers.
            auto* list = qobject_cast<VocabularyList*>(view->model());
            // Called on the model directly, as these sections are so narrow; one click each gives
            // both headers a ">" marker.
            list->HeaderClicked(0);
            list->HeaderClicked(1);
            view->show();
            // The header is painted into an image, since a font that fits on paper doesn't prove
            // that the text is drawn at all.
            const QImage look = header->grab().toImage();
            for (int section = 0; section < 2; ++section) {
                int ink = 0;
                for (int x = header->sectionViewportPosition(section) + 2;
                     x <
                     header->sectionViewportPosition(section) + header->sectionSize(section) - 2;
                     ++x)
                    for (int y = 2; y < look.height() - 2; ++y)
                        ink += qGray(look.pixel(x, y)) < 96;
                QVERIFY2(ink > 0, qPrintable(list->headerText(section)));
            }
            view->hide();
        }
        w->resize(300, 200);
        b("Ccome")->click();
        QFrame* frame = ed->frameAggiorna();
        QVERIFY(frame->isVisible());
        const QStringList lines = ed->label5()->text().split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 10);
        QCOMPARE(lines[0],
                 QStringLiteral("Per SCEGLIERE una voce esistente, clic sul suo nr di Lezione"));
        QCOMPARE(lines[9],
                 QStringLiteral("   Consiglio: usare l'Invio se si aggiunge una serie di voci."));
        // The window was just made 300 by 200, so it must leave room for the whole frame once the
        // instructions are open, with 30 points of height to spare.
        QVERIFY(w->clientHeight() - Units::fromPoints(30) >= frame->height());
        QVERIFY(w->clientWidth() >= frame->width());
        ed->command1()->click();
        QVERIFY(!frame->isVisible());
    }

    void editsSurviveSaveAndReopen() {
        openWith({"01|one|uno"});
        typeEntry("2", "two", "due");
        QTest::keyClick(f("ITAL"), Qt::Key_Return);
        const QString path = tmp->filePath(QStringLiteral("dopo.eng"));
        // The save asks for a path even though the vocabulary came from a file, so one has to be
        // queued. It is a new name, and the result can't be mistaken for the file openWith wrote.
        dialogs->paths.enqueue(path);
        QCOMPARE(w->SaveCommand(), Form1::SaveOutcome::Saved);
        EngReadResult read;
        QString error;
        // Read straight from disk instead of through the window, so the check covers what was
        // written and not what is still in memory. The typed "2" comes back as "02", with a blank
        // flag.
        QVERIFY(ReadEngFile(path, read, error));
        QCOMPARE(read.entries, entriesOf({"01|one|uno", "02|two|due"}));
    }
};

// Builds a full QApplication, which widgets need; QTEST_GUILESS_MAIN would give just a
// QCoreApplication.
QTEST_MAIN(EditorTest)
#include "tst_editor.moc"
