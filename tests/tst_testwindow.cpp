// The three test windows over the real main window: what the student sees after each key,
// click and tick, what is heard, and the line the closing adds to the log.

#include "core/testengine.h"
#include "support/fakes.h"
#include "support/fixtures.h"
#include "ui/form1.h"
#include "ui/historychart.h"
#include "ui/optionspanel.h"
#include "ui/testlook.h"
#include "ui/testwindow.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

// Each remembers whether the hourglass was up when it was called.
struct CursorDialogs : FakeDialogs {
    // One entry per box, in the order the boxes opened, so it can be compared with the messages
    // list index by index. Clear both together, or the two no longer match.
    QVector<bool> busy;
    std::function<void()> onMessage; // runs as each box opens
    Button Message(const QString& text, const QString& title, Icon icon, Buttons buttons) override {
        // The cursor is read before anything else happens, so the entry tells what the student
        // would see at the moment the box opens. overrideCursor() is null when no override is in
        // force.
        busy << (QApplication::overrideCursor() != nullptr);
        // The hook runs before the base class records the message, so inside it messages.size() is
        // the number of boxes already answered: 0 for the first box, 1 for the second.
        if (onMessage)
            onMessage();
        return FakeDialogs::Message(text, title, icon, buttons);
    }
};
struct CursorSpeech : FakeSpeech {
    QVector<bool> busy;
    bool SpeakText(const QString& text) override {
        // Taken while the call is in progress, since the hourglass is expected to be gone again by
        // the time the click that caused the speech returns.
        busy << (QApplication::overrideCursor() != nullptr);
        return FakeSpeech::SpeakText(text);
    }
};

// Each test gets a fresh main window, fresh fakes and a fresh folder from init(). The usual path
// is start(), a click on the window's button, typed answers, then checks on the widgets, the
// engine state and what the fakes recorded. Timer ticks are called as plain functions, so no test
// waits for real seconds.
class TestTestWindow : public QObject {
    Q_OBJECT
private:
    // The fakes are owned here by raw pointer and deleted in cleanup(). The main window works with
    // these same objects, which is how a test changes an answer or a failure while a window is
    // open.
    CursorDialogs* dialogs = nullptr;
    CursorSpeech* speech = nullptr;
    FakeSound* sound = nullptr;
    FakeWebOpener* web = nullptr;
    Form1* w = nullptr;
    // Replaced at each init(), which also removes the folder of the test before, so no log or
    // vocabulary passes from one test to the next.
    std::unique_ptr<QTemporaryDir> tmp;
    QString path;

    // Forward order over every lesson: dog, cat (critical), hound, to go.
    void open(int country = 1) {
        // The log lies beside this file under the same base name, so verbi.eng gives verbi.log.
        path = tmp->filePath(QStringLiteral("verbi.eng"));
        // The header carries the country code, and with the four data lines it makes five CRLF
        // endings, a count that closingWritesTheRunningTotals relies on to show that the file was
        // not rewritten.
        QByteArray bytes = "@@ " + QByteArray::number(country) + " 1=ita\r\n";
        for (const QString& line :
             {dataLine("01  ", "dog", "cane"), dataLine("01 c", "cat", "gatto"),
              dataLine("01  ", "hound", "cane"), dataLine("02  ", "to go (went, gone)", "andare")})
            bytes += line.toLatin1() + "\r\n";
        // A QVERIFY that fails in a helper leaves only the helper. The test is marked as failed,
        // but its caller still runs on.
        QVERIFY(writeFile(path, bytes));
        QVERIFY(w->OpenVocabularyFile(path));
        // Whatever was said while opening is dropped, so a test can count messages from zero.
        dialogs->messages.clear();
    }
    // Opens the test of the given kind and waits until its window is active, because the focus
    // checks and the keyboard tests depend on an active window. A window that stays inactive gives
    // only a warning, and the result can be null if no window was made.
    TestWindow* start(int kind) {
        w->StartTest(kind);
        TestWindow* t = w->testWindow();
        if (t && !QTest::qWaitForWindowActive(t))
            qWarning("the test window did not become active");
        return t;
    }
    // Tests closed, the first with a word answered, each adding a line to the log.
    void closeTests(int count) {
        for (int i = 0; i < count; ++i) {
            TestWindow* t = start(Form1::TestToMine);
            // One answered word is enough for all the rounds: the totals run on from window to
            // window, so later windows closed untouched still add their line. "cane" fits because
            // the first word is "dog" in each vocabulary used with this helper.
            if (i == 0) {
                t->Command1Click();
                QTest::keyClicks(t->textit(), QStringLiteral("cane"));
            }
            t->close();
        }
    }
    QString logPath() const { return tmp->filePath(QStringLiteral("verbi.log")); }
    // A folder where the log should be: nothing can be appended to it.
    bool blockLog(bool blocked) {
        // mkdir fails when the name is already taken, so block the log before a first line has
        // been written. The result says whether the change was made, and rmdir likewise works only
        // while the name is still an empty folder.
        return blocked ? QDir(tmp->path()).mkdir(QStringLiteral("verbi.log"))
                       : QDir(tmp->path()).rmdir(QStringLiteral("verbi.log"));
    }
    static QColor textColour(QLineEdit* box) { return box->palette().color(QPalette::Text); }
    QByteArray logBytes() { return readFile(tmp->filePath(QStringLiteral("verbi.log"))); }

private slots:
    void init() {
        // The fakes come first because Form1 is handed references to them when it is built.
        // cleanup() deletes the window before the fakes for the same reason.
        dialogs = new CursorDialogs;
        speech = new CursorSpeech;
        sound = new FakeSound;
        web = new FakeWebOpener;
        w = new Form1(Services{*dialogs, *speech, *sound, *web});
        w->show();
        tmp = std::make_unique<QTemporaryDir>();
        open();
        // Orders by lesson then English (cat, dog, hound, to go) unless told otherwise: keep
        // the file's order by asking for forward order over every lesson.
        w->SoundsCommand(); // sounds on
    }
    void cleanup() {
        // Deletes whatever window the member holds now, so a test may replace w with another Form1
        // built on the same fakes.
        delete w;
        delete dialogs;
        delete speech;
        delete sound;
        delete web;
    }

    void looksFollowTheTestAndTheCountry_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("country");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("headingText");
        QTest::addRow("to German") << 8 << 3 << "Form2"
                                   << "   Prova dell'Inglese al Tedesco"
                                   << "Label3"
                                   << "A L   T E D E S C O";
        // Country 0 has no language name of its own in these texts, so the general wording "alla
        // Mia Lingua" is expected.
        QTest::addRow("to another language") << 8 << 0 << "Form2"
                                             << "   Prova dall'Inglese alla Mia Lingua"
                                             << "Label3"
                                             << "A L L A   M I A   L I N G U A";
        QTest::addRow("from Italian") << 9 << 1 << "Form3"
                                      << "   Prova dall'Italiano all'Inglese"
                                      << "Label3"
                                      << "D A L L'   I T A L I A N O";
        QTest::addRow("from Spanish") << 9 << 4 << "Form3"
                                      << "   Prova dallo Spagnolo all'Inglese"
                                      << "Label2"
                                      << "A L L'   I N G L E S E";
        QTest::addRow("listening") << 10 << 2 << "Form4"
                                   << "   Comprensione Orale"
                                   << "Label1"
                                   << "S C R I V I     L O    S P E L L I N G";
    }
    void looksFollowTheTestAndTheCountry() {
        QFETCH(int, kind);
        QFETCH(int, country);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, heading);
        QFETCH(QString, headingText);
        // Set directly on the main window before the test starts, so one vocabulary file serves
        // all the countries.
        w->countryCode = country;
        TestWindow* t = start(kind);
        // The main window is hidden while a test is open and comes back when the test closes.
        QVERIFY(t && t->isVisible() && !w->isVisible());
        QCOMPARE(t->objectName(), name);
        QCOMPARE(t->windowTitle(), caption);
        QCOMPARE(t->findChild<QLabel*>(heading)->text(), headingText);
        QCOMPARE(t->command1()->text(), QStringLiteral("Vai!"));
        QCOMPARE(t->command1()->accessibleName(), QStringLiteral("Vai!"));
        QCOMPARE(t->command1()->toolTip(), QStringLiteral("Cliccami per iniziare ..."));
        QCOMPARE(t->labpunti()->text(), QStringLiteral("1000"));
        QCOMPARE(t->label4()->text(), QStringLiteral("Fatti =0 Critici =1"));
        // isHidden() looks at the widget's own state, whatever its parents do, so these checks say
        // that each control was itself hidden before the first word.
        QVERIFY(t->command2()->isHidden() && t->label5()->isHidden() && t->aiuto()->isHidden());
        QVERIFY(t->imHai()->isHidden() && t->imOhi()->isHidden());
        // Kind 8 asks for the student's language, typed into Textit. Kinds 9 and 10 ask for
        // English, typed into Textin.
        QCOMPARE(t->answerBox()->objectName(),
                 QString::fromLatin1(kind == 8 ? "Textit" : "Textin"));
        QVERIFY(!t->answerBox()->isReadOnly());
    }

    void everyKeystrokeIsChecked() {
        TestWindow* t = start(Form1::TestToMine);
        t->Command1Click();
        QCOMPARE(t->textin()->text(), QStringLiteral("dog"));
        QCOMPARE(t->lablez()->text(), QStringLiteral("Lez/Num 01/1"));
        QCOMPARE(t->command1()->text(), QStringLiteral("Traduci..."));
        QVERIFY(!t->command1()->isEnabled());
        // While a word is being answered only the first timer runs. The second takes over once the
        // word is complete, and the third runs only for a critical word.
        QVERIFY(t->timer1()->isActive() && !t->timer2()->isActive() && !t->timer3()->isActive());

        QTest::keyClicks(t->textit(), QStringLiteral("cx"));
        QCOMPARE(textColour(t->textit()), QColor(255, 0, 0));
        // Two keys but one alert: "c" begins "cane" and passes silently, "x" breaks the match and
        // sounds.
        QCOMPARE(sound->started, QStringList{"alert.wav"});
        QTest::keyClick(t->textit(), Qt::Key_Backspace); // shorter: black again, no sound
        QCOMPARE(textColour(t->textit()), QColor(Qt::black));
        QCOMPARE(sound->started.size(), 1);

        // The box holds "c" after the Backspace, so these three letters complete "cane".
        // Completion happens on the last key, with no Enter.
        QTest::keyClicks(t->textit(), QStringLiteral("ane"));
        QCOMPARE(sound->beeps, 10);
        QVERIFY(!t->label5()->isHidden());
        QCOMPARE(t->label5()->text(), QStringLiteral("Ctrl per la pronuncia"));
        QCOMPARE(t->command1()->text(), QStringLiteral("Un altro?"));
        QCOMPARE(t->command1()->accessibleName(), QStringLiteral("Un altro?"));
        QCOMPARE(t->command1()->toolTip(), QStringLiteral("Cliccami per un nuovo giro ..."));
        // The focus moves to the button on completion, so the next word can be asked for without
        // the mouse.
        QVERIFY(t->command1()->isEnabled() && t->command1()->hasFocus());
        QVERIFY(!t->timer1()->isActive() && t->timer2()->isActive());
        // One point for each letter of the accepted answer: 1000 + 4 for "cane".
        QCOMPARE(t->labpunti()->text(), QStringLiteral("1004"));
        QCOMPARE(t->label4()->text(), QStringLiteral("Fatti =1 Critici =1"));

        // Typed again, the word does not score twice.
        t->textit()->clear();
        // The answer box stays editable after completion, so the full word can come through the
        // key check a second time. Points, words done and beeps must all stay where they were.
        QTest::keyClicks(t->textit(), QStringLiteral("cane"));
        QCOMPARE(t->labpunti()->text(), QStringLiteral("1004"));
        QCOMPARE(w->engine().state().wordsDone, 1);
        QCOMPARE(sound->beeps, 10);
    }

    void slownessHelpAndWaitingShowOnTheTimers() {
        TestWindow* t = start(Form1::TestToMine);
        t->Command1Click();
        QTest::keyClicks(t->textit(), QStringLiteral("cx"));
        // Ten ticks are still within the limit of 10. The tenth costs a point, 1000 - 1 = 999, but
        // the button, the help and the beep wait for the eleventh.
        for (int i = 0; i < 10; ++i)
            t->Timer1Tick();
        QCOMPARE(t->command1()->text(), QStringLiteral("Traduci..."));
        QVERIFY(t->command2()->isHidden());
        QCOMPARE(t->labpunti()->text(), QStringLiteral("999")); // the tenth second costs one
        QCOMPARE(sound->beeps, 0);
        t->Timer1Tick();
        QCOMPARE(t->command1()->text(), QStringLiteral("Sei lento!"));
        QCOMPARE(t->windowTitle(),
                 QStringLiteral("    Prova dall'Inglese ... (Tempo Limite = 10)"));
        QVERIFY(!t->command2()->isHidden());
        QCOMPARE(sound->beeps, 1);

        t->Command2Click();
        QVERIFY(!t->aiuto()->isHidden());
        // The help keeps the letters that are right so far, adds the next one and masks the rest:
        // from "cx" against "cane" come "c", then "a", then two marks.
        QCOMPARE(t->aiuto()->text(), QStringLiteral("ca##"));
        QCOMPARE(t->labpunti()->text(), QStringLiteral("996"));
        // Asking for help gives the focus back to the answer box, so typing goes on at once.
        QVERIFY(t->textit()->hasFocus());

        // Leaves "c", a right beginning again. The key alone does not take the help away; the tick
        // that follows does.
        QTest::keyClick(t->textit(), Qt::Key_Backspace);
        t->Timer1Tick(); // right again: help hidden
        QVERIFY(t->command2()->isHidden() && t->aiuto()->isHidden());
        QTest::keyClicks(t->textit(), QStringLiteral("ane"));
        // Entries count from 1 in file order, so 1 is "dog" and 2 is "cat". Finishing after the
        // time limit marks the word critical even though the answer is right.
        QVERIFY(w->vocabulary().at(1).isCritical()); // late: now critical

        // Five ticks of waiting leave the button's text alone. The sixth changes it to "Allora?"
        // and stops the timer, so the reminder comes once per word.
        for (int i = 0; i < 5; ++i)
            t->Timer2Tick();
        QCOMPARE(t->command1()->text(), QStringLiteral("Un altro?"));
        t->Timer2Tick();
        QCOMPARE(t->command1()->text(), QStringLiteral("Allora?"));
        QVERIFY(!t->timer2()->isActive());
    }

    // Help bought for a word, then the word answered with a synonym before the next tick: the
    // next word starts with neither the button nor the help of the one before.
    void helpGoesWithItsWord() {
        TestWindow* t = start(Form1::TestToEnglish);
        t->Command1Click(); // cane: dog, or hound
        QTest::keyClicks(t->textin(), QStringLiteral("x"));
        // Eleven ticks pass the limit of ten, and the wrong "x" is still in the box, so the help
        // button is offered.
        for (int i = 0; i < 11; ++i)
            t->Timer1Tick();
        QVERIFY(!t->command2()->isHidden());
        t->Command2Click();
        // No typed letter is right, so only the first is given. The help follows "dog", the word
        // drawn, although "hound" would be accepted too.
        QCOMPARE(t->aiuto()->text(), QStringLiteral("d##"));
        QTest::keyClick(t->textin(), Qt::Key_Backspace);
        // No tick is run between the correction and the answer, so the hiding that a tick does has
        // not happened. The next draw has to clear the button, the label and its text.
        QTest::keyClicks(t->textin(), QStringLiteral("hound"));
        QCOMPARE(t->command1()->text(), QStringLiteral("Un altro?"));
        t->Command1Click();
        QVERIFY(t->command2()->isHidden());
        QVERIFY(t->aiuto()->isHidden());
        QVERIFY(t->aiuto()->text().isEmpty());
    }

    void criticalWordBlinksAndIsClearedInTime() {
        TestWindow* t = start(Form1::TestToMine);
        t->Command1Click();
        QTest::keyClicks(t->textit(), QStringLiteral("cane"));
        // Cat follows dog because the words are drawn in file order here.
        t->Command1Click(); // cat, critical
        QCOMPARE(t->textin()->text(), QStringLiteral("cat"));
        QVERIFY(t->timer3()->isActive());
        QVERIFY(t->textit()->text().isEmpty() && t->label5()->isHidden());
        t->Timer3Tick();
        // The two images take turns: the first tick shows imOhi, the second swaps it for imHai,
        // and they are never both visible.
        QVERIFY(!t->imOhi()->isHidden() && t->imHai()->isHidden());
        t->Timer3Tick();
        QVERIFY(t->imOhi()->isHidden() && !t->imHai()->isHidden());
        QTest::keyClicks(t->textit(), QStringLiteral("gatto"));
        // Answered in time, a critical word loses its mark at once, and the count on the label
        // falls from 1 to 0 as the words done rise to 2.
        QVERIFY(!w->vocabulary().at(2).isCritical());
        QCOMPARE(t->label4()->text(), QStringLiteral("Fatti =2 Critici =0"));
        QVERIFY(t->timer3()->isActive()); // it blinks until the next word
        t->Command1Click();
        QVERIFY(!t->timer3()->isActive() && t->imHai()->isHidden() && t->imOhi()->isHidden());
    }

    void ctrlPronouncesOnlyACompletedWord() {
        TestWindow* t = start(Form1::TestToEnglish);
        t->Command1Click();
        QCOMPARE(t->textit()->text(), QStringLiteral("cane"));
        // The word is not complete yet, and saying it here would give the answer away.
        QTest::keyClick(t->textin(), Qt::Key_Control);
        QVERIFY(speech->spoken.isEmpty());
        QTest::keyClicks(t->textin(), QStringLiteral("hound"));
        QTest::keyClick(t->textin(), Qt::Key_Control);
        // Ctrl says the word the student typed, "hound", and not "dog", which was the word drawn
        // for "cane".
        QCOMPARE(speech->spoken, QStringList{"hound"});
        // "hound" is the one other English for "cane": accepted, but one is no list of synonyms.
        QVERIFY(dialogs->messages.isEmpty());

        t->Command1Click();
        QTest::keyClicks(t->textin(), QStringLiteral("cat"));
        t->Command1Click();
        QTest::keyClicks(t->textin(), QStringLiteral("hound"));
        t->Command1Click(); // "andare": to go, went, gone
        QTest::keyClicks(t->textin(), QStringLiteral("went"));
        // Typing "went" leaves more than one other accepted form of "andare", so the synonyms are
        // listed. This is the only box of the whole test.
        QCOMPARE(dialogs->messages.size(), 1);
        QCOMPARE(dialogs->messages[0].title,
                 QStringLiteral("Sinonimi di:  andare (entro le Lezioni scelte)"));
        QCOMPARE(dialogs->messages[0].icon, Dialogs::Icon::Information);
        // The points follow the answer as typed, "hound", "cat", "hound" and "went", so the last
        // word brings 4 for "went" and not the length of "to go".
        QCOMPARE(t->labpunti()->text(), QStringLiteral("1017")); // 5 + 3 + 5 + 4
    }

    void listeningSaysTheWordAndShowsItsMeaningAtTheEnd() {
        TestWindow* t = start(Form1::TestListening);
        QTest::keyClick(t->textin(), Qt::Key_Control); // nothing said before the first word
        QVERIFY(speech->spoken.isEmpty());
        // Gets past the first three words. The listening test shows nothing to read, so the
        // expected answer is taken from hiddenWord().
        for (int i = 0; i < 3; ++i) {
            t->Command1Click();
            QTest::keyClicks(t->textin(), t->hiddenWord());
        }
        t->Command1Click(); // the fourth: "to go (went, gone)"
        // Only the headword is spoken; the forms in brackets are left out.
        QCOMPARE(speech->spoken.last(), QStringLiteral("to go"));
        // Neither the English nor its meaning may show until the word has been written.
        QVERIFY(t->textin()->text().isEmpty() && t->textit()->text().isEmpty());
        QCOMPARE(t->command1()->text(), QStringLiteral("Scrivi..."));
        // Unlike in the written tests, the button stays enabled during the word, because here it
        // repeats the speech, and the Ctrl hint is visible from the start.
        QVERIFY(t->command1()->isEnabled() && !t->label5()->isHidden());
        QVERIFY(t->lablez()->isHidden());

        // "Scrivi..." says it again and starts the word afresh; nothing is counted.
        QTest::keyClicks(t->textin(), QStringLiteral("to"));
        // Puts one second on the clock, so the zero checked after the repeat shows a real reset.
        t->Timer1Tick();
        const int done = w->engine().state().wordsDone;
        t->Command1Click();
        // Four words drawn and one repeat make 5. The Ctrl below makes 6, without clearing the
        // box.
        QCOMPARE(speech->spoken.size(), 5);
        QCOMPARE(speech->spoken.last(), QStringLiteral("to go"));
        QVERIFY(t->textin()->text().isEmpty());
        QCOMPARE(w->engine().state().answerSeconds, 0);
        QTest::keyClick(t->textin(), Qt::Key_Control);
        QCOMPARE(speech->spoken.size(), 6);

        QTest::keyClicks(t->textin(), QStringLiteral("to go"));
        QCOMPARE(w->engine().state().wordsDone, done + 1);
        QCOMPARE(t->textit()->text(), QStringLiteral("andare"));
        QVERIFY(!t->label5()->isHidden());
        QCOMPARE(t->label5()->text(), QStringLiteral("Ctrl per riascoltare"));
        // The key goes to the button this time, since that is where the focus lies after
        // completion. Ctrl must work there as well as in the answer box.
        QTest::keyClick(t->command1(), Qt::Key_Control);
        QCOMPARE(speech->spoken.last(), QStringLiteral("to go"));
        // No synonyms in the listening test, though "dog" and "hound" share a meaning.
        QVERIFY(dialogs->messages.isEmpty());
    }

    // F5 says what Ctrl says, when Ctrl would say it, only slower; it changes no score.
    void f5RepeatsTheWordSlowlyWhereCtrlWould_data() {
        QTest::addColumn<int>("kind");
        QTest::addRow("listening") << int(Form1::TestListening);
        QTest::addRow("to English, once complete") << int(Form1::TestToEnglish);
    }
    void f5RepeatsTheWordSlowlyWhereCtrlWould() {
        QFETCH(int, kind);
        const bool listening = kind == Form1::TestListening;
        TestWindow* t = start(kind);
        // Before the first word there is nothing to say, in either kind of test, so the key is
        // silent and the hint hidden.
        QTest::keyClick(t->textin(), Qt::Key_F5);
        QVERIFY(speech->spoken.isEmpty() && t->slowHint()->isHidden());

        t->Command1Click(); // "dog": said in the listening test, "cane" shown in the other
        QTest::keyClick(t->textin(), Qt::Key_F5);
        // In the listening test the draw says the word once and F5 says it again, 2 in all. In the
        // other test F5 stays silent while "dog" is still the answer to find.
        QCOMPARE(speech->spoken.size(), listening ? 2 : 0);
        QCOMPARE(t->slowHint()->isVisible(), listening);
        QTest::keyClicks(t->textin(), QStringLiteral("dog"));
        // A copy by value, so the later comparison is with the state before the two replays and
        // not with the live one.
        const TestState done = w->engine().state();
        QVERIFY(t->slowHint()->isVisible());
        QCOMPARE(t->slowHint()->text(), QStringLiteral("F5 per riascoltare lentamente"));

        speech->spoken.clear();
        // Words and paces are recorded side by side, so both lists are emptied to keep their
        // indexes in step.
        speech->paces.clear();
        QTest::keyClick(t->command1(), Qt::Key_F5);
        QTest::keyClick(t->command1(), Qt::Key_Control);
        QCOMPARE(speech->spoken, (QStringList{"dog", "dog"}));
        // F5 comes first at the slow pace, then Ctrl at the normal 1.0. The slow pace belongs to
        // its one replay and does not stay on for the next.
        QCOMPARE(speech->paces, (QVector<double>{SlowReplayPace, 1.0}));
        QCOMPARE(w->engine().state().points, done.points);
        QCOMPARE(w->engine().state().wordsDone, done.wordsDone);
        QVERIFY(!w->vocabulary().at(1).isCritical());

        t->Command1Click(); // the next word: hidden again until Ctrl can say it
        // The listening test can say the new word at once, so its hint stays. In the other test
        // the new word is not complete, so the hint goes.
        QCOMPARE(t->slowHint()->isVisible(), listening);
    }

    // The hint sits on Label5's line, right of it, clear of every other control.
    void slowHintMovesNothing() {
        TestWindow* t = start(Form1::TestListening);
        t->Command1Click();
        const QRect hint = t->slowHint()->geometry();
        QCOMPARE(hint.top(), t->label5()->geometry().top());
        QVERIFY(hint.left() > t->label5()->geometry().right());
        // A label narrower than its size hint would cut its text, so the hint's fixed width must
        // hold the whole sentence.
        QVERIFY(t->slowHint()->sizeHint().width() <= hint.width()); // read whole
        for (QWidget* other :
             std::initializer_list<QWidget*>{t->command1(), t->command2(), t->command3(),
                                             t->textin(), t->textit(), t->progress()})
            QVERIFY(!hint.intersects(other->geometry()));
        // The count beside it is read whole even for the longest list a vocabulary holds.
        t->progress()->setText(QStringLiteral("Parola 32767 di 32767"));
        QVERIFY(t->progress()->sizeHint().width() <= t->progress()->width());
    }

    // A text wider than its box is shown from its first character, not scrolled to its end:
    // the word shown, and the meaning shown at the end of the listening test.
    void longTextsShowFromTheirStart_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("box");
        QTest::addRow("English shown") << int(Form1::TestToMine) << "Textin";
        QTest::addRow("my language shown") << int(Form1::TestToEnglish) << "Textit";
        QTest::addRow("meaning after listening") << int(Form1::TestListening) << "Textit";
    }

    void longTextsShowFromTheirStart() {
        QFETCH(int, kind);
        QFETCH(QString, box);
        const QString english = QStringLiteral("WHAT MAKES A WOMAN WALK WEST WITH HER MOWER NOW");
        const QString mine = QStringLiteral("CHE COSA FA CAMMINARE UNA DONNA MOLTO LONTANO");
        // The entries are set directly, without a file, so the lessons must be tallied again
        // before a test starts on them.
        w->vocabulary().setEntries(entriesOf({QStringLiteral("01|%1|%2").arg(english, mine)}));
        w->TallyLessons();
        TestWindow* t = start(kind);
        t->Command1Click();
        if (kind == Form1::TestListening)
            QTest::keyClicks(t->textin(), english);
        auto* shown = t->findChild<QLineEdit*>(box);
        QVERIFY(shown && !shown->text().isEmpty());
        // Guards the test itself: a text that fits its box would be shown whole wherever the
        // cursor stood, and the check below would prove nothing.
        QVERIFY2(shown->fontMetrics().horizontalAdvance(shown->text()) > shown->width(),
                 "the text must be wider than its box");
        // QLineEdit scrolls to keep its cursor in view and setText() leaves the cursor at the end,
        // so position 0 is what brings the first letters into sight.
        QCOMPARE(shown->cursorPosition(), 0);
    }

    void voiceFailureIsToldOncePerWindow() {
        // The fake voice now reports failure on each call. The first click draws "dog" and the
        // second only repeats it, so the voice fails twice but one message is expected.
        speech->works = false;
        TestWindow* t = start(Form1::TestListening);
        t->Command1Click();
        t->Command1Click();
        QCOMPARE(dialogs->messages.size(), 1);
        QCOMPARE(dialogs->messages[0].text, QStringLiteral("Qualche malfunzionamento..."));
        QCOMPARE(dialogs->messages[0].title, QStringLiteral("Attenzione"));
        QCOMPARE(dialogs->messages[0].icon, Dialogs::Icon::Error);
        QTest::keyClicks(t->textin(), QStringLiteral("dog")); // the test goes on
        QCOMPARE(w->engine().state().wordsDone, 1);
    }

    void hourglassUntilTheWordIsSaidButNotOverAMessage() {
        TestWindow* t = start(Form1::TestListening);
        t->Command1Click();
        // Exactly one call, made with the hourglass up. By the time the click returns the pointer
        // is normal again.
        QCOMPARE(speech->busy, QVector<bool>{true});
        QVERIFY(!QApplication::overrideCursor());

        speech->works = false;
        t->Command1Click(); // "Scrivi...": said again, and this time the voice fails
        QCOMPARE(dialogs->texts(), QStringList{"Qualche malfunzionamento..."});
        // The hourglass has to be taken down before the failure message opens, not merely when the
        // click ends, or the student would answer a box under a busy pointer.
        QCOMPARE(dialogs->busy, QVector<bool>{false});
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(t->timer1()->isActive() && t->textin()->hasFocus());
    }

    // Vai! by Enter, the next word by Space, the answers typed, Ritorno reached with Tab.
    void aWholeTestByKeyboard() {
        TestWindow* t = start(Form1::TestToMine);
        // Keys are sent to whichever widget has the focus, so the test fails if the focus does not
        // move by itself from the button to the answer box and back.
        QCOMPARE(QApplication::focusWidget(), t->command1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(t->textin()->text(), QStringLiteral("dog"));
        QCOMPARE(QApplication::focusWidget(), t->textit());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("cane"));
        QCOMPARE(QApplication::focusWidget(), t->command1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(t->textin()->text(), QStringLiteral("cat"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("gatto"));
        QCOMPARE(w->engine().state().wordsDone, 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), t->command3());
        QCOMPARE(t->command3()->accessibleName(), QStringLiteral("Ritorno"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(w->isVisible());
        // Two words were answered, but the log takes one line per closed window, not one per word.
        QCOMPARE(logBytes().count("\r\n"), 1);
    }

    void wordsRunOutLeavingOnlyRitorno() {
        TestWindow* t = start(Form1::TestToMine);
        // The answers follow the file's order: dog, cat, hound, to go.
        const QStringList answers{"cane", "gatto", "cane", "andare"};
        for (const QString& answer : answers) {
            t->Command1Click();
            QTest::keyClicks(t->textit(), answer);
        }
        dialogs->messages.clear();
        // Queued before the click because the question opens inside it and takes its answer from
        // this queue.
        dialogs->answers.enqueue(Dialogs::Button::Cancel); // no restart
        t->Command1Click();
        // Declining the restart leads to a second box, which sends the student back to the main
        // window for new options.
        QCOMPARE(dialogs->texts(),
                 (QStringList{"Terminati i vocaboli scelti ... ripartenza?",
                              "Vocaboli completati\r\nScegli nuove Opzioni dalla finestra "
                              "principale del programma"}));
        QCOMPARE(dialogs->messages[1].title, QString());
        // With no word left to draw only Ritorno remains, so the draw cannot be asked for again
        // from this window.
        QVERIFY(t->command1()->isHidden() && t->command2()->isHidden());
        QVERIFY(!t->command3()->isHidden());
        QVERIFY(!t->timer2()->isActive() && !t->timer3()->isActive());
        // Prepared again for the next test.
        QCOMPARE(w->engine().state().VAlidi.size(), 4);
    }

    // At the end of the words the draw itself asks: to start again in forward order, or that
    // the critical words are done. The student reads both with the usual pointer.
    void questionsAtTheEndOfTheWordsHaveNoHourglass_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("question");
        // Here the panel's order applies, by lesson and then by English, so cat comes before dog
        // and "gatto" is the first answer. With critical words only, cat is the whole test.
        QTest::addRow("forward") << 2 << QStringList{"gatto", "cane", "cane", "andare"}
                                 << "Terminati i vocaboli scelti ... ripartenza?";
        QTest::addRow("critical only") << 4 << QStringList{"gatto"} << "Terminati i Critici ...";
    }

    void questionsAtTheEndOfTheWordsHaveNoHourglass() {
        QFETCH(int, order);
        QFETCH(QStringList, answers);
        QFETCH(QString, question);
        w->LessonsCommand(); // by lesson and English: cat, dog, hound, to go
        w->optionsPanel()->option(order)->setChecked(true);
        w->LessonsCommand();
        TestWindow* t = start(Form1::TestToMine);
        for (const QString& answer : answers) {
            t->Command1Click();
            QTest::keyClicks(t->textit(), answer);
        }
        QCOMPARE(w->engine().state().wordsDone, answers.size());
        dialogs->messages.clear();
        // Emptied together with the messages, so that the comparison below holds one entry for
        // each box of this last click.
        dialogs->busy.clear();
        dialogs->answers.enqueue(Dialogs::Button::Cancel); // no restart
        t->Command1Click();
        QVERIFY(!dialogs->texts().isEmpty());
        QCOMPARE(dialogs->texts().constFirst(), question);
        // Checks all the boxes of the click, however many there are, against a list of the same
        // length filled with false.
        QCOMPARE(dialogs->busy, QVector<bool>(dialogs->messages.size(), false));
        QVERIFY(!QApplication::overrideCursor());
    }

    void closingWritesTheRunningTotals() {
        TestWindow* t = start(Form1::TestToMine);
        // The line depends on the running totals: with no word done since the program opened the
        // vocabulary or since a reset, closing writes nothing.
        t->close(); // nothing completed in the run: no line
        QCOMPARE(w->panelState, 0);
        QVERIFY(w->isVisible());
        QVERIFY(logBytes().isEmpty());

        t = start(Form1::TestToMine);
        t->Command1Click();
        QTest::keyClicks(t->textit(), QStringLiteral("cane"));
        t->Command3Click(); // "Ritorno"
        QVERIFY(w->isVisible());
        QCOMPARE(w->panelState, 2); // the save command ran, found the return and wrote nothing
        QCOMPARE(w->returnFlag, 0);
        QVERIFY(w->isSaveEnabled());
        // The header and four words give five line endings.
        QCOMPARE(readFile(path).count("\r\n"), 5); // the vocabulary file untouched
        // The window is not gone as soon as it closes; it goes once events are processed, hence
        // the retrying check.
        QTRY_VERIFY(!w->testWindow());

        QList<QByteArray> lines = logBytes().split('\n');
        // One line ending in a newline splits into the line and an empty rest, so 2 parts mean one
        // line.
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].endsWith('\r'));
        QStringList fields = SplitTestLogLine(QString::fromUtf8(lines[0].chopped(1)));
        // A log line has nine fields, and these are the last six. The 1004 is the points total,
        // 1000 + 4 for "cane".
        QCOMPARE(fields.mid(3), (QStringList{"4", "1", " TUTTE", "1", "1004", "1"}));
        QCOMPARE(fields[1], LogTime(w->openedAt));

        // Any later window closing adds a line, even with nothing done in it.
        t = start(Form1::TestListening);
        t->close();
        QCOMPARE(logBytes().count("\r\n"), 2);

        // The history shows them, oldest first.
        w->HistoryCommand();
        const QAbstractItemModel* model = w->laStoria()->model();
        QCOMPARE(model->rowCount(), 2);
        // The second line repeats 1004 because the points carry over from the first window; the
        // listening test added none.
        QCOMPARE(model->index(1, 7).data().toString(), QStringLiteral("1004"));
        QCOMPARE(model->index(0, 5).data().toString(), QStringLiteral(" TUTTE"));
    }

    void resetStartsTheResultsAfresh() {
        TestWindow* t = start(Form1::TestToMine);
        t->Command1Click();
        QTest::keyClicks(t->textit(), QStringLiteral("cane"));
        t->close();
        w->ResetResultsCommand();
        QCOMPARE(w->engine().state().points, 1000);
        QCOMPARE(w->engine().state().wordsDone, 0);
        t = start(Form1::TestToMine);
        QCOMPARE(t->label4()->text(), QStringLiteral("Fatti =0 Critici =1"));
        // The reset put the words done back to 0, so this closing counts as a first, empty one and
        // the log keeps its single line.
        t->close(); // nothing done since the reset: no second line
        QCOMPARE(logBytes().count("\r\n"), 1);
    }

    // Lines the log refuses show in the history as not yet written, their texts as they are;
    // once the log takes them the mark goes, without the log being read again.
    void unwrittenLinesAreMarkedInTheHistory() {
        QVERIFY(blockLog(true));
        closeTests(1);
        QCOMPARE(w->testLog().keptLines().size(), 1);
        w->HistoryCommand();
        const QAbstractItemModel* model = w->laStoria()->model();
        QCOMPARE(model->rowCount(), 1);
        const QString mark =
            QStringLiteral("Non ancora scritta in ") + QDir::toNativeSeparators(logPath());
        // The nine columns match the nine fields of a log line, and the mark must be on each of
        // them, since the student may point at any cell.
        for (int column = 0; column < 9; ++column) {
            const QModelIndex cell = model->index(0, column);
            QVERIFY(cell.data(Qt::FontRole).value<QFont>().italic());
            QVERIFY(cell.data(Qt::ToolTipRole).toString().endsWith(mark));
            QCOMPARE(cell.data(Qt::AccessibleDescriptionRole).toString(), mark);
        }
        QCOMPARE(model->index(0, 7).data().toString(), QStringLiteral("1004"));
        // The tooltip keeps the cell's own text on its first line and puts the mark below it,
        // while the accessible description carries the mark alone.
        QCOMPARE(model->index(0, 7).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("1004\n") + mark);

        QVERIFY(blockLog(false));
        // Watches for a reset of the model: the rows must be updated and added in place, not
        // loaded afresh.
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        closeTests(1);
        // The kept line goes in together with the new one, so a single closing brings the log from
        // nothing to two lines.
        QCOMPARE(logBytes().count("\r\n"), 2);
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(resets.size(), 0);
        for (int row = 0; row < 2; ++row) {
            // A cell without a font of its own gives a default QFont here, which is not italic, so
            // an absent role passes as well.
            QVERIFY(!model->index(row, 0).data(Qt::FontRole).value<QFont>().italic());
            QCOMPARE(model->index(row, 0).data(Qt::ToolTipRole).toString(),
                     model->index(row, 0).data().toString());
        }
    }

    // At the end, lines the log still refuses are named once, with where they belong, and
    // the student may try again, leave without them or go back to the program.
    void exitSaysWhatTheLogCouldNotTake_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QList<Dialogs::Button>>("answers"); // to the log's question, in turn
        QTest::addColumn<bool>("freedAtFirstQuestion");
        QTest::addColumn<bool>("ended");
        using B = Dialogs::Button;
        QTest::addRow("leave without them") << 2 << QList<B>{B::No} << false << true;
        QTest::addRow("try again, taken") << 2 << QList<B>{B::Yes} << true << true;
        // With one line the singular wording is tested too. The log is still blocked after Yes, so
        // the same question comes back and No ends it.
        QTest::addRow("try again, refused, leave") << 1 << QList<B>{B::Yes, B::No} << false << true;
        QTest::addRow("dismissed: back to work") << 2 << QList<B>{B::Cancel} << false << false;
    }
    void exitSaysWhatTheLogCouldNotTake() {
        QFETCH(int, lines);
        QFETCH(QList<Dialogs::Button>, answers);
        QFETCH(bool, freedAtFirstQuestion);
        QFETCH(bool, ended);
        QVERIFY(blockLog(true));
        closeTests(lines);
        QCOMPARE(w->testLog().keptLines().size(), lines);
        dialogs->messages.clear();
        // Answers are taken in the order queued, and the question about the vocabulary comes
        // before the one about the log.
        dialogs->answers.enqueue(Dialogs::Button::No); // the vocabulary is not saved
        for (Dialogs::Button answer : answers)
            dialogs->answers.enqueue(answer);
        if (freedAtFirstQuestion)
            dialogs->onMessage = [this] {
                // One message already recorded means that the box now opening is the log's
                // question. The folder is removed before the student's Yes is returned, so the new
                // attempt succeeds.
                if (dialogs->messages.size() == 1)
                    blockLog(false);
            };
        QSignalSpy end(w, &Form1::programEnded);
        w->ExitCommand();
        // The hook is dropped as soon as the exit is over, so no later box can run it.
        dialogs->onMessage = nullptr;

        // Dismissing the question cancels the exit, so the program must not announce its end.
        QCOMPARE(end.size(), ended ? 1 : 0);
        // One box for the vocabulary and one for each answer given about the log, so "try again,
        // refused, leave" makes 3.
        QCOMPARE(dialogs->messages.size(), 1 + answers.size());
        const QString where = QDir::toNativeSeparators(logPath());
        const QString text =
            lines == 1 ? QStringLiteral("1 riga della storia delle prove non è stata scritta in "
                                        "%1.\nRiprovare? (No: uscire senza scriverla)")
                             .arg(where)
                       : QStringLiteral("%1 righe della storia delle prove non sono state scritte "
                                        "in %2.\nRiprovare? (No: uscire senza scriverle)")
                             .arg(lines)
                             .arg(where);
        // Starts from 1 because box 0 is the vocabulary's question. A repeated question must have
        // the same text as the first.
        for (int i = 1; i < dialogs->messages.size(); ++i) {
            QCOMPARE(dialogs->messages[i].text, text);
            QCOMPARE(dialogs->messages[i].title, QStringLiteral("Storia delle prove"));
            QCOMPARE(dialogs->messages[i].icon, Dialogs::Icon::Warning);
            QCOMPARE(dialogs->messages[i].buttons, Dialogs::Buttons::YesNo);
        }
        // Once the log is free all the lines must be in it; otherwise they must still be kept in
        // memory, whether the program ended or not.
        if (freedAtFirstQuestion)
            QCOMPARE(logBytes().count("\r\n"), lines);
        else
            QCOMPARE(w->testLog().keptLines().size(), lines);
        // Skipped when the log was freed, because the name then belongs to a real file and rmdir
        // would fail.
        if (!freedAtFirstQuestion)
            QVERIFY(blockLog(false));
    }

    // Two new vocabularies share the empty path of their log: the chart of the second does not
    // take the first one's lines for its own.
    void historyOfANewVocabularyIsItsOwn() {
        delete w;
        w = new Form1(Services{*dialogs, *speech, *sound, *web});
        w->show();
        for (int round = 0; round < 2; ++round) {
            w->NewCommand();
            w->vocabulary().setEntries(entriesOf({"01|dog|cane"}));
            w->TallyLessons();
            // The chart is opened only in the first round and is left open, so the second
            // vocabulary arrives while the chart still shows the first one.
            if (round == 0)
                w->ChartCommand();
            closeTests(1);
            // One point in each round. If the first vocabulary's line were taken along, the second
            // round would show 2.
            QCOMPARE(w->historyChart()->pointsSeries()->count(), 1);
        }
    }

    void newVocabularyKeepsItsLinesUntilSaved() {
        delete w;
        w = new Form1(Services{*dialogs, *speech, *sound, *web});
        w->show();
        w->NewCommand();
        w->vocabulary().setEntries(entriesOf({"01|dog|cane"}));
        w->TallyLessons();
        TestWindow* t = start(Form1::TestToMine);
        t->Command1Click();
        QTest::keyClicks(t->textit(), QStringLiteral("cane"));
        t->close();
        // Without a file name there is no log to write to, so the line waits in memory. The
        // history below must show it all the same.
        QCOMPARE(w->testLog().keptLines().size(), 1);
        w->HistoryCommand();
        QCOMPARE(w->laStoria()->model()->rowCount(), 1);
        w->HistoryCommand();

        // The path that the save dialog will return, needed because a new vocabulary has none.
        dialogs->paths.enqueue(tmp->filePath(QStringLiteral("nuovo.eng")));
        QCOMPARE(w->SaveCommand(), Form1::SaveOutcome::Saved);
        // Saving gives the log its place, nuovo.log beside nuovo.eng, and the waiting line must
        // move there: gone from memory and present once in the file.
        QVERIFY(w->testLog().keptLines().isEmpty());
        QCOMPARE(readFile(tmp->filePath(QStringLiteral("nuovo.log"))).count("\r\n"), 1);
    }
};

// Supplies a main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestTestWindow)
#include "tst_testwindow.moc"
