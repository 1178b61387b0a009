// Answering a word: each keystroke checked, completion and its score, the critical flag, help,
// and the three timers, driven one tick at a time.

#include "core/acceptedanswers.h"
#include "core/engreader.h"
#include "core/testengine.h"
#include "core/vocabularylist.h"
#include "support/fakes.h"
#include "support/fixtures.h"

#include <QtTest>

namespace {

// A vocabulary, an engine over all of it in forward order, and its first word on screen.
struct Test {
    // The members are built in declaration order, and the engine's constructor is handed both list
    // and dialogs, so engine must stay last. The engine works on this same list, which is why
    // tests can read a critical flag from list.at() after an answer.
    VocabularyList list;
    FakeDialogs dialogs;
    // The callback ignores its argument and returns 0, so nothing the engine takes from it varies
    // between runs.
    TestEngine engine{list, dialogs, [](int) { return 0; }};

    // The entries go in first because PrepareSelection() chooses among them; the window, the draw
    // and the showing follow in that order. A row reads lesson, English text, own-language text,
    // with an optional "c" after the lesson for a critical word. With "01|cane|dog",
    // Direction::ToMine therefore shows "cane" and expects "dog".
    Test(const QStringList& rows, Direction direction, bool sounds = true) {
        list.setEntries(entriesOf(rows));
        engine.setSoundsOn(sounds);
        LessonChoice choice;
        choice.order = 2;
        engine.PrepareSelection(choice);
        engine.OpenTestWindow();
        engine.DrawNextWord();
        engine.ShowWord(direction);
    }
    // Types the text one character at a time; returns the last check.
    AnswerChecked type(const QString& text) {
        // An empty text makes no check at all and gives back a default result. Typing starts from
        // one letter each time, so after earlier input the engine sees the box jump back to a
        // single character.
        AnswerChecked last;
        for (qsizetype i = 1; i <= text.size(); ++i)
            last = engine.CheckAnswer(text.left(i));
        return last;
    }
    // The result of each tick is dropped here. A test that needs the beeps, caption or button of a
    // tick calls AnswerTimerTick() itself.
    void ticks(int n) {
        for (int i = 0; i < n; ++i)
            engine.AnswerTimerTick();
    }
    // This reads the engine's current state, so a value wanted for a later comparison has to be
    // copied before the engine is driven further.
    const TestState& s() const { return engine.state(); }
};

// The sample's words that share a translation, each group by the word they share.
const QList<QPair<QString, QStringList>>& sampleGroups() {
    // The tests here read just the word lists; the first half of a pair only labels its group. The
    // words must equal the English text in esempio.eng to the letter, brackets included, because
    // positionOf() compares whole strings.
    static const QList<QPair<QString, QStringList>> groups{
        {"ciao", {"hello", "hi", "bye"}},
        {"casa", {"house", "home"}},
        {"chiudere", {"to close", "to shut"}},
        {"cominciare", {"to begin (began, begun)", "to start"}},
        {"fare", {"to do (did, done)", "to make"}},
        {"finire", {"to finish", "to end"}},
        {"negozio", {"shop", "store"}},
        {"perdere", {"to miss", "to lose"}},
        {"tartaruga", {"tortoise", "turtle"}},
    };
    return groups;
}

// The sample is read on first use and then shared by the rows and tests that ask for it. Callers
// get a const reference; a test that lets an engine loose on the words needs a list of its own.
const VocabularyList& sample() {
    static VocabularyList list;
    // After a failed read the list stays empty, so the next call tries the file again. The failure
    // shows up later as a word that positionOf() cannot find.
    if (list.count() == 0) {
        EngReadResult read;
        QString error;
        if (ReadEngFile(QStringLiteral(QUARVELO_SOURCE_DIR "/examples/esempio.eng"), read, error))
            list.setEntries(read.entries);
    }
    return list;
}

// Gives the position of the first entry with exactly this English text. Positions in the list
// count from 1, which leaves 0 free to mean that the word is not there.
int positionOf(const VocabularyList& list, const QString& english) {
    for (int p = 1; p <= list.count(); ++p)
        if (list.at(p).english == english)
            return p;
    return 0;
}

} // namespace

// A slot ending in _data fills the table for the slot of the same name without the suffix, and Qt
// Test runs that slot once per row. The names and types in QFETCH must match the columns added
// there. Each test builds its own engine, so no score or flag passes from one to the next.
class TestTestEngine : public QObject {
    Q_OBJECT
private slots:
    void checksEachKeystroke_data();
    void checksEachKeystroke();
    void ownAnswerAcceptedBesideAlikeSynonyms_data();
    void ownAnswerAcceptedBesideAlikeSynonyms();
    void completionScoresAndReports();
    void synonymsMessageNeedsTwoAcceptedAnswers_data();
    void synonymsMessageNeedsTwoAcceptedAnswers();
    void listeningExpectsTheSpokenWordOnly();
    void everySynonymListedIsAccepted();
    void criticalFlagFollowsTheAnswer_data();
    void criticalFlagFollowsTheAnswer();
    void slownessCostsPointsAndBeeps_data();
    void slownessCostsPointsAndBeeps();
    void limitFollowsTheAnswerBeingTyped();
    void slowCaptionAfterTenSeconds_data();
    void slowCaptionAfterTenSeconds();
    void waitAndBlinkTimers();
    void helpRevealsTypedLength_data();
    void helpRevealsTypedLength();
    void helpButtonShownToSlowWrongAnswers();
    void pointsStayWithinTheirRange();
    void blinkingWordIsNotMarkedAgainAfterHelp();
    void criticalKeysFollowASort();
    void resultsStartAfresh();
};

void TestTestEngine::checksEachKeystroke_data() {
    QTest::addColumn<QStringList>("vocabulary");
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<bool>("sounds");
    QTest::addColumn<QStringList>("changes"); // successive contents of the answer box
    // Per change: '.' black, 'r' red and silent, 'a' red with the alert, 'c' completed in
    // black, 'x' completed in red with the alert.
    QTest::addColumn<QString>("outcomes");

    // Most rows below reuse this entry: "cane" is on screen and "dog" is the answer to type.
    const QStringList dog{"01|cane|dog"};
    const auto M = Direction::ToMine;
    const auto E = Direction::ToEnglish;
    QTest::addRow("dog") << dog << M << true << QStringList{"d", "do", "dog"} << "..c";
    // The alert sounds when wrong text has grown, not when it shrinks: "dx" and "dxy" are each
    // longer than the text before and sound it, while going back from "dxy" to "dx" stays red in
    // silence.
    QTest::addRow("wrong letter, then mended")
        << dog << M << true << QStringList{"d", "dx", "dxy", "dx", "d", "do", "dog"} << ".aar..c";
    QTest::addRow("sounds off") << dog << M << false << QStringList{"d", "dx", "dog"} << ".rc";
    // "dy" is as long as "dx", so it is still wrong but the alert does not sound a second time.
    QTest::addRow("same length, replaced")
        << dog << M << true << QStringList{"d", "dx", "dy"} << ".ar";
    // The two results are independent: the extra blank does not prevent completion, but the text
    // no longer matches letter by letter, so the word is completed in red.
    QTest::addRow("trailing blank") << dog << M << true << QStringList{"dog "} << "x";
    QTest::addRow("case counts") << QStringList{"01|cane|Dog"} << M << true
                                 << QStringList{"d", "D", "Do", "Dog"} << "a..c";
    // With an empty expected answer, an empty box counts as right but not as complete, while a
    // single blank completes it in the same way as "dog " above.
    QTest::addRow("empty box never completes")
        << QStringList{"01|cane|"} << M << true << QStringList{"", " "} << ".x";
    // When the text starts with a bracket, the brackets are part of what must be typed: "c" is
    // already wrong and only the closing bracket completes the word.
    QTest::addRow("bracket first, typed whole")
        << QStringList{"01|dog|(cane)"} << M << true << QStringList{"c", "", "(", "(cane", "(cane)"}
        << "a...c";

    // hound and puppy in slots 1 and 2, dog in slot 0 and as the fallback.
    const QStringList three{"01|dog|cane", "01|hound|cane", "01|puppy|cane"};
    QTest::addRow("follows puppy")
        << three << E << true << QStringList{"p", "pu", "puppy"} << "..c";
    QTest::addRow("follows hound")
        << three << E << true << QStringList{"h", "hou", "hound"} << "..c";
    QTest::addRow("falls back to dog")
        << three << E << true << QStringList{"d", "do", "dog"} << "..c";
    // Emptying the box lets go of the answer that "h" was following, so "p" is then judged against
    // "puppy".
    QTest::addRow("switches answer")
        << three << E << true << QStringList{"h", "", "p", "puppy"} << "...c";
    // "hounds" begins with an accepted answer but runs past it, and is wrong like any other stray
    // text.
    QTest::addRow("strays from all")
        << three << E << true << QStringList{"h", "hx", "hounds"} << ".aa";
    // Both "dog" and "doggy" are accepted. Typing "dog" completes the word at once although it is
    // also the start of the longer one.
    QTest::addRow("shorter answer first wins") << QStringList{"01|dog (doggy)|cane"} << E << true
                                               << QStringList{"d", "do", "dog"} << "..c";
}

void TestTestEngine::checksEachKeystroke() {
    QFETCH(QStringList, vocabulary);
    QFETCH(Direction, direction);
    QFETCH(bool, sounds);
    QFETCH(QStringList, changes);
    QFETCH(QString, outcomes);

    // One engine takes the whole row, because an outcome depends on the text before it: the alert
    // compares lengths between successive contents.
    Test t(vocabulary, direction, sounds);
    for (int i = 0; i < changes.size(); ++i) {
        const AnswerChecked r = t.engine.CheckAnswer(changes[i]);
        // The outcomes string needs one character for each change, since it is indexed by the same
        // counter.
        const QChar want = outcomes.at(i);
        const QString where = QStringLiteral("after \"%1\"").arg(changes[i]);
        QVERIFY2(r.wrong == (want == u'r' || want == u'a' || want == u'x'), qPrintable(where));
        QVERIFY2(r.playAlert == (want == u'a' || want == u'x'), qPrintable(where));
        QVERIFY2(r.completed == (want == u'c' || want == u'x'), qPrintable(where));
        QCOMPARE(t.s().answerWrong, r.wrong ? 1 : 0);
        // The length is that of the box as typed, trailing blank included, so "dog " counts 4.
        QCOMPARE(t.s().typedLength, changes[i].size());
    }
}

void TestTestEngine::ownAnswerAcceptedBesideAlikeSynonyms_data() {
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<QString>("asked"); // the English text of the entry on test
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");

    const auto M = Direction::ToMine;
    const auto E = Direction::ToEnglish;
    // The way, the word asked and the text typed all go into the tag, so that a failing row can be
    // told from its neighbours.
    const auto name = [](const char* way, const QString& asked, const QString& typed) {
        return QStringLiteral("%1 %2: %3").arg(QLatin1String(way), asked, typed);
    };
    // Every word of every group, both ways: its own answer and each of its alternatives.
    for (const auto& group : sampleGroups())
        for (const QString& english : group.second) {
            const VocabularyEntry& e = sample().at(positionOf(sample(), english));
            for (const auto& [direction, way, text] :
                 {std::tuple{M, "to mine", e.myLanguage}, std::tuple{E, "to English", e.english}}) {
                // AlternativePieces() must give at least one piece, because the first is
                // overwritten with the answer ExpectedAnswer() finds for the whole text. The
                // remaining pieces are kept as alternatives that must be accepted too.
                QStringList answers = AlternativePieces(text);
                answers[0] = ExpectedAnswer(text);
                for (const QString& answer : answers)
                    QTest::newRow(qPrintable(name(way, english, answer)))
                        << direction << english << answer << true;
            }
        }
    // The synonyms stay as they were: the other words translating the shown one are accepted,
    // a word that only shares an alternative or a note is not.
    const QList<std::tuple<QString, QString, bool>> synonyms{
        {"hi", "hello", true},
        {"hi", "bye", true},
        {"bye", "hello", true},
        {"hello", "hi", false},
        {"house", "home", true},
        {"home", "house", true},
        {"to close", "to shut", true},
        {"to shut", "to close", true},
        {"to begin (began, begun)", "to start", true},
        {"to start", "to begin", true},
        {"to do (did, done)", "to make", true},
        {"to make", "to do", true},
        {"to finish", "to end", true},
        {"to end", "to finish", true},
        {"shop", "store", true},
        {"store", "shop", true},
        {"to miss", "to lose", false},
        {"to lose", "to miss", false},
        {"tortoise", "turtle", true},
        {"turtle", "tortoise", true},
    };
    // Acceptance is not symmetric, so both ways round are listed: asked "hi", "hello" is accepted,
    // but asked "hello", "hi" is refused.
    for (const auto& [asked, typed, accepted] : synonyms)
        QTest::newRow(qPrintable(name("synonym", asked, typed))) << E << asked << typed << accepted;
    // The listening test accepts the spoken word alone.
    QTest::newRow("listening tortoise") << Direction::Listening << "tortoise"
                                        << "tortoise" << true;
    // "turtle" is accepted for "tortoise" when translating, as the synonym rows say. Here the same
    // pair must fail, and it does at the second letter, since "tu" does not begin "tortoise".
    QTest::newRow("listening turtle") << Direction::Listening << "tortoise"
                                      << "turtle" << false;
}

void TestTestEngine::ownAnswerAcceptedBesideAlikeSynonyms() {
    QFETCH(Direction, direction);
    QFETCH(QString, asked);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);

    VocabularyList list;
    // The engine writes critical flags into the list it is given, so it gets a list of its own and
    // the shared sample keeps its entries for the following rows.
    list.setEntries(sample().entries());
    const int position = positionOf(list, asked);
    // Stops here if the sample could not be read or no longer holds the word, before the drawing
    // loop looks for a position that cannot come up.
    QVERIFY(position > 0);
    FakeDialogs dialogs;
    TestEngine engine(list, dialogs, [](int) { return 0; });
    LessonChoice choice;
    choice.order = 2;
    engine.PrepareSelection(choice);
    engine.OpenTestWindow();
    // Drawing again in the middle of a word repeats that word, so ChoiceTouched() comes before
    // each draw to let the selection move on without an answer. The limit of list.count() draws
    // ends the loop if the word does not turn up, and the comparison below then fails.
    for (int i = 0; i < list.count() && engine.state().curEntry != position; ++i) {
        engine.ChoiceTouched();
        engine.DrawNextWord();
    }
    QCOMPARE(engine.state().curEntry, position);
    engine.ShowWord(direction);

    // Accepted: black at every letter, and the last one completes the word.
    AnswerChecked r;
    // One red letter spoils the whole attempt, even if later letters turn black again. A refused
    // answer may fail either way, by going red or by not completing, which is why the two are
    // joined before the comparison with accepted.
    bool everBlack = true;
    for (qsizetype i = 1; i <= typed.size(); ++i) {
        r = engine.CheckAnswer(typed.left(i));
        everBlack = everBlack && !r.wrong;
    }
    QCOMPARE(everBlack && r.completed, accepted);
}

void TestTestEngine::completionScoresAndReports() {
    Test t({"01|cane|dog", "01|gatto|cat"}, Direction::ToMine);
    QCOMPARE(t.engine.countsText(), QStringLiteral("Fatti =0 Critici =0"));
    QVERIFY(!t.type("do").completed);
    // While the word is unfinished, pendingEntry holds its position; completion sets it back to 0,
    // as checked further down.
    QCOMPARE(t.s().pendingEntry, 1);

    const AnswerChecked r = t.engine.CheckAnswer(QStringLiteral("dog"));
    QVERIFY(r.completed);
    QCOMPARE(r.beeps, 10);
    QCOMPARE(r.button, (ButtonLook{"Un altro?", Face::Laughing, "Cliccami per un nuovo giro ..."}));
    // The score starts at 1000 and the prize is the length of the answer, so "dog" gives 1003 and
    // "cat" then gives 1006.
    QCOMPARE(r.points, 1003);
    QCOMPARE(r.counts, QStringLiteral("Fatti =1 Critici =0"));
    QVERIFY(!r.showSynonyms);
    QCOMPARE(t.s().pendingEntry, 0);
    QCOMPARE(t.s().wordsDone, 1);

    // Without sounds: the same score, no beeps.
    t.engine.setSoundsOn(false);
    t.engine.DrawNextWord();
    t.engine.ShowWord(Direction::ToMine);
    const AnswerChecked quiet = t.type("cat");
    QVERIFY(quiet.completed);
    QCOMPARE(quiet.beeps, 0);
    QCOMPARE(quiet.points, 1006);
    QCOMPARE(quiet.counts, QStringLiteral("Fatti =2 Critici =0"));
}

void TestTestEngine::synonymsMessageNeedsTwoAcceptedAnswers_data() {
    QTest::addColumn<QStringList>("vocabulary");
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("text"); // empty: no message
    QTest::addColumn<QString>("title");

    // The message lists the single entry with no leading carriage return, whereas the next row,
    // with several entries, has one before each line.
    QTest::addRow("own alternatives")
        << QStringList{"01|dog (hound, puppy)|cane"} << Direction::ToEnglish << "hound"
        << "(Lez.01)   dog (hound, puppy) = cane"
        << "Sinonimi di:  cane (entro le Lezioni scelte)";
    QTest::addRow("two synonyms")
        << QStringList{"01|dog|cane", "02|hound|cane", "03|puppy|cane"} << Direction::ToEnglish
        << "dog"
        << "\r(Lez.01)   dog = cane\r(Lez.02)   hound = cane\r(Lez.03)   puppy = cane"
        << "Sinonimi di:  cane (entro le Lezioni scelte)";
    // One alternative in brackets is enough to bring up the message, and the title names the word
    // shown, here the English one.
    QTest::addRow("to my language")
        << QStringList{"01|dog|cane (cagnolino)"} << Direction::ToMine << "cane"
        << "(Lez.01)   dog = cane (cagnolino)"
        << "Sinonimi di:  dog (entro le Lezioni scelte)";
    // A single synonym from another entry does not bring up the message, although "hound" would be
    // accepted as well.
    QTest::addRow("one synonym") << QStringList{"01|dog|cane", "02|hound|cane"}
                                 << Direction::ToEnglish << "dog"
                                 << ""
                                 << "";
}

void TestTestEngine::synonymsMessageNeedsTwoAcceptedAnswers() {
    QFETCH(QStringList, vocabulary);
    QFETCH(Direction, direction);
    QFETCH(QString, answer);
    QFETCH(QString, text);
    QFETCH(QString, title);

    Test t(vocabulary, direction);
    const AnswerChecked r = t.type(answer);
    QVERIFY(r.completed);
    QCOMPARE(r.showSynonyms, !text.isEmpty());
    QCOMPARE(r.synonymsText, r.showSynonyms ? text : QString());
    // When no message is due the title must be empty too. Null and empty strings compare equal in
    // Qt, so the blank columns match either.
    QCOMPARE(r.synonymsTitle, title);
    // The prize is the answer just completed, whichever it was.
    QCOMPARE(r.points, 1000 + answer.size());
}

void TestTestEngine::listeningExpectsTheSpokenWordOnly() {
    // The word before had synonyms; the listening test accepts only the spoken word.
    Test t({"01|dog (hound, puppy)|cane", "01|to go (went, gone)|andare   "}, Direction::ToEnglish);
    QVERIFY(t.type("hound").completed);
    t.engine.OpenTestWindow();
    t.engine.DrawNextWord();
    const WordShown shown = t.engine.ShowWord(Direction::Listening);
    QCOMPARE(shown.shownText, QString());
    QCOMPARE(shown.button, (ButtonLook{"Scrivi...", Face::Neutral, "Cliccami per iniziare ..."}));
    // The listening test keeps the text before the bracket and drops the blanks at the end. An
    // acceptedCount of 0 shows that "hound" and "puppy", left from the word before, are gone.
    QCOMPARE(t.s().engText, QStringLiteral("to go"));
    QCOMPARE(t.s().mineText, QStringLiteral("andare"));
    QCOMPARE(t.s().acceptedCount, 0);

    // "went" stands in the entry's brackets, but it is not the word spoken, so it is refused here.
    QVERIFY(t.type("went").wrong);
    // Clears the box, so that the wrong text does not linger when the next word is typed.
    t.engine.CheckAnswer(QString());
    const AnswerChecked r = t.type("to go");
    QVERIFY(r.completed);
    QVERIFY(!r.showSynonyms);

    // Asking again in the middle of a word repeats it and restarts its seconds.
    t.engine.DrawNextWord();
    t.engine.ShowWord(Direction::Listening);
    t.ticks(3);
    t.engine.DrawNextWord();
    t.engine.ShowWord(Direction::Listening);
    // The selection holds two words, so the draw after the second came round to entry 1, and the
    // draw in mid-word stayed there. The two words done are "hound" and "to go"; a repeated word
    // adds nothing.
    QCOMPARE(t.s().curEntry, 1);
    QCOMPARE(t.s().answerSeconds, 0);
    QCOMPARE(t.s().wordsDone, 2);
}

void TestTestEngine::criticalFlagFollowsTheAnswer_data() {
    QTest::addColumn<bool>("critical"); // when shown
    QTest::addColumn<int>("ticks");     // before completion
    QTest::addColumn<bool>("help");     // asked after the ticks
    QTest::addColumn<bool>("tickAfterHelp");
    QTest::addColumn<bool>("criticalAfter");
    QTest::addColumn<int>("points");

    // A five-letter word, limit 10 seconds, prize 5.
    QTest::addRow("in time stays clear") << false << 9 << false << false << false << 1005;
    // Ticks 10, 11 and 12 cost a point each and the prize gives back 5: 1000 - 3 + 5 = 1002. The
    // word becomes critical because its latest tick still cost something.
    QTest::addRow("twelve ticks: two points net") << false << 12 << false << false << true << 1002;
    QTest::addRow("completed at the limit") << false << 10 << false << false << true << 1004;
    QTest::addRow("critical in time is cleared") << true << 5 << false << false << false << 1005;
    QTest::addRow("critical late stays") << true << 11 << false << false << true << 1003;
    // Help on a five-letter word costs 2, half its length rounded down, so the score is 1000 - 2 +
    // 5 = 1003. With no tick in between, that cost is still the last penalty, and it marks the
    // word.
    QTest::addRow("help, completed at once") << false << 0 << true << false << true << 1003;
    // The tick within the limit sets the last penalty back to 0, so the word stays clear. The
    // points paid for the help are not returned.
    QTest::addRow("help, then a tick in time") << false << 0 << true << true << false << 1003;
}

void TestTestEngine::criticalFlagFollowsTheAnswer() {
    QFETCH(bool, critical);
    QFETCH(int, ticks);
    QFETCH(bool, help);
    QFETCH(bool, tickAfterHelp);
    QFETCH(bool, criticalAfter);
    QFETCH(int, points);

    // The second entry is critical in every row, so the total of critical words starts at 1 or 2
    // and a count wrongly reset to zero would be noticed.
    Test t({QStringLiteral("01|%1cane|horse").arg(critical ? "c|" : ""), "01|c|gatto|cat"},
           Direction::ToMine);
    // memoC holds the positions of the critical words as four-digit strings, so the first entry
    // appears as "0001". It has to agree with the flag in the list, and both are checked again
    // after the answer.
    QCOMPARE(t.s().memoC.contains("0001"), critical);
    const int before = t.s().criticalCount;
    t.ticks(ticks);
    if (help)
        t.engine.HelpClick();
    if (tickAfterHelp)
        t.ticks(1);
    const AnswerChecked r = t.type("horse");
    QVERIFY(r.completed);

    QCOMPARE(t.list.at(1).isCritical(), criticalAfter);
    QCOMPARE(t.s().memoC.contains("0001"), criticalAfter);
    QCOMPARE(r.points, points);
    QCOMPARE(t.s().lastPenalty, 0);
    const int change = int(criticalAfter) - int(critical);
    // The delta runs opposite to the count: a word newly marked gives -1 and a word cleared gives
    // 1.
    QCOMPARE(t.s().criticalDelta, -change);
    QCOMPARE(r.counts, QStringLiteral("Fatti =1 Critici =%1").arg(before + change));
}

void TestTestEngine::slownessCostsPointsAndBeeps_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("lost");
    QTest::addColumn<int>("lastPenalty");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<QString>("caption");

    // The limit is the length of the answer in seconds, but at least 10: "horse" has 5 letters and
    // gets 10, "hippopotamuses" has 14 and gets 14.
    const QString ten = "    Prova dall'Inglese ... (Tempo Limite = 10)";
    QTest::addRow("within the limit") << "horse" << 9 << 0 << 0 << 0 << ten;
    QTest::addRow("at the limit: a point, no beep") << "horse" << 10 << 1 << 1 << 0 << ten;
    QTest::addRow("past the limit: beeps") << "horse" << 12 << 3 << 1 << 2 << ten;
    // A tick costs the seconds passed divided by the limit, rounded down. Ticks 10 to 19 cost 1
    // each and tick 20 costs 2, which makes 12. The beeps start one tick after the limit, so ticks
    // 11 to 20 give 10.
    QTest::addRow("twice the limit") << "horse" << 20 << 12 << 2 << 10 << ten;
    const QString fourteen = "    Prova dall'Inglese ... (Tempo Limite = 14)";
    QTest::addRow("long word, within") << "hippopotamuses" << 13 << 0 << 0 << 0 << fourteen;
    QTest::addRow("long word, at its limit") << "hippopotamuses" << 14 << 1 << 1 << 0 << fourteen;
    QTest::addRow("long word, past") << "hippopotamuses" << 15 << 2 << 1 << 1 << fourteen;
}

void TestTestEngine::slownessCostsPointsAndBeeps() {
    QFETCH(QString, answer);
    QFETCH(int, ticks);
    QFETCH(int, lost);
    QFETCH(int, lastPenalty);
    QFETCH(int, beeps);
    QFETCH(QString, caption);

    Test t({"01|x|" + answer}, Direction::ToMine);
    AnswerTick last;
    int beeped = 0;
    for (int i = 0; i < ticks; ++i) {
        last = t.engine.AnswerTimerTick();
        beeped += last.beeps;
    }
    QCOMPARE(t.s().answerSeconds, ticks);
    // The points come from the last tick's result, so a row needs at least one tick.
    QCOMPARE(last.points, 1000 - lost);
    QCOMPARE(t.s().lastPenalty, lastPenalty);
    QCOMPARE(beeped, beeps);
    QCOMPARE(last.windowCaption, caption);
}

void TestTestEngine::limitFollowsTheAnswerBeingTyped() {
    Test t({"01|cane|dog (a very long alternative)"}, Direction::ToMine);
    t.ticks(1);
    QCOMPARE(t.s().timeLimit, 10);
    t.type("a v");
    // The limit is read after a further tick, once the text typed has singled out the longer
    // alternative.
    t.ticks(1);
    QCOMPARE(t.s().timeLimit, 23); // "a very long alternative"
    t.engine.CheckAnswer("d");
    const AnswerTick tick = t.engine.AnswerTimerTick();
    QCOMPARE(t.s().timeLimit, 10);
    QVERIFY(tick.windowCaption.endsWith(" ... (Tempo Limite = 10)"));
}

void TestTestEngine::slowCaptionAfterTenSeconds_data() {
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("completeFirst");
    QTest::addColumn<QString>("caption"); // after eleven ticks

    const QString long16 = "sixteen letters!";
    QTest::addRow("translation") << Direction::ToMine << "horse" << false << "Sei lento!";
    // The limit for this answer is 16 seconds, yet the caption changes at the eleventh tick: it
    // depends on ten seconds having passed, not on the limit.
    QTest::addRow("limit past ten") << Direction::ToMine << long16 << false << "Sei lento!";
    QTest::addRow("to English") << Direction::ToEnglish << "horse" << false << "Sei lento!";
    QTest::addRow("listening keeps its caption")
        << Direction::Listening << "horse" << false << "Scrivi...";
    QTest::addRow("completed before") << Direction::ToMine << "horse" << true << "Un altro?";
}

void TestTestEngine::slowCaptionAfterTenSeconds() {
    QFETCH(Direction, direction);
    QFETCH(QString, answer);
    QFETCH(bool, completeFirst);
    QFETCH(QString, caption);

    // Both sides of the entry hold the same text, so the expected answer is the same whichever
    // direction the row uses.
    Test t({"01|" + answer + "|" + answer}, direction);
    if (completeFirst)
        QVERIFY(t.type(answer).completed);
    for (int i = 1; i <= 11; ++i) {
        const AnswerTick tick = t.engine.AnswerTimerTick();
        // The change comes once, at the eleventh tick.
        QCOMPARE(tick.button.has_value(), i == 11 && caption == "Sei lento!");
    }
    QCOMPARE(t.s().button.caption, caption);
    if (caption == "Sei lento!")
        QCOMPARE(t.s().button.face, Face::Sad);
}

void TestTestEngine::waitAndBlinkTimers() {
    Test t({"01|c|cane|dog", "01|gatto|cat"}, Direction::ToMine);
    QVERIFY(t.s().blinking);
    // The pictures alternate from the first half second, starting with Ohi.
    QCOMPARE(t.engine.BlinkTimerTick(), BlinkPicture::Ohi);
    QCOMPARE(t.engine.BlinkTimerTick(), BlinkPicture::Hai);
    QCOMPARE(t.engine.BlinkTimerTick(), BlinkPicture::Ohi);

    QVERIFY(t.type("dog").completed);
    // Five ticks pass with nothing to show; the sixth changes the button and asks for the timer to
    // be stopped.
    for (int i = 1; i <= 5; ++i) {
        const WaitTick tick = t.engine.WaitTimerTick();
        QVERIFY(!tick.button && !tick.stopTimer);
    }
    const WaitTick sixth = t.engine.WaitTimerTick();
    QCOMPARE(sixth.button,
             (ButtonLook{"Allora?", Face::Smiling, "Cliccami per un nuovo giro ..."}));
    QVERIFY(sixth.stopTimer);

    // A new word starts the blink count again; a word that is not critical does not blink.
    t.engine.DrawNextWord();
    const WordShown next = t.engine.ShowWord(Direction::ToMine);
    QVERIFY(!next.blink);
    // The label gives the lesson and then the entry's position in the list.
    QCOMPARE(next.lessonLabel, QStringLiteral("Lez/Num 01/2"));
    QCOMPARE(next.shownText, QStringLiteral("gatto"));
    QCOMPARE(next.button,
             (ButtonLook{"Traduci...", Face::Neutral, "Cliccami per un nuovo giro ..."}));
    QCOMPARE(t.s().blinkTicks, 0);
}

void TestTestEngine::helpRevealsTypedLength_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("help");
    QTest::addColumn<int>("cost");
    // Help uncovers as many letters as were typed, right or wrong: "gud" has three, so "goo"
    // appears and the rest is masked. The cost is half the whole length, blank included: 12 / 2 =
    // 6.
    QTest::addRow("good morning") << "good morning"
                                  << "gud"
                                  << "goo# #######" << 6;
    // Half of one letter rounds down to 0.
    QTest::addRow("one letter is free") << "a"
                                        << ""
                                        << "#" << 0;
    QTest::addRow("typed as long or longer") << "dog"
                                             << "dxgxx"
                                             << "dog" << 1;
    QTest::addRow("blanks and question marks kept") << "what? no"
                                                    << ""
                                                    << "####? ##" << 4;
}

void TestTestEngine::helpRevealsTypedLength() {
    QFETCH(QString, answer);
    QFETCH(QString, typed);
    QFETCH(QString, help);
    QFETCH(int, cost);

    Test t({"01|x|" + answer}, Direction::ToMine);
    t.type(typed);
    const HelpShown shown = t.engine.HelpClick();
    QCOMPARE(shown.text, help);
    QCOMPARE(shown.points, 1000 - cost);
    QCOMPARE(t.s().lastPenalty, cost);
    // Every request costs again.
    QCOMPARE(t.engine.HelpClick().points, 1000 - 2 * cost);
}

void TestTestEngine::helpButtonShownToSlowWrongAnswers() {
    Test t({"01|x|horse"}, Direction::ToMine);
    t.type("hx");
    t.ticks(9);
    // This is the tenth tick; the button needs more than ten seconds as well as wrong text.
    // Correcting the text to "h" takes it away again.
    QVERIFY(!t.engine.AnswerTimerTick().showHelpButton); // ten seconds: not yet
    QVERIFY(t.engine.AnswerTimerTick().showHelpButton);
    t.engine.CheckAnswer("h");
    QVERIFY(!t.engine.AnswerTimerTick().showHelpButton);
}

void TestTestEngine::pointsStayWithinTheirRange() {
    Test t({"01|x|" + QString(50, u'a')}, Direction::ToMine);
    // Word after word of 50 points; the score stops at the top.
    for (int i = 0; i < 700; ++i) {
        t.engine.CheckAnswer(QString(50, u'a'));
        t.engine.DrawNextWord();
        t.engine.ShowWord(Direction::ToMine);
    }
    QCOMPARE(t.s().points, 32767);

    // An idle user loses more every tick; the score stops at the bottom.
    t.engine.DrawNextWord();
    t.engine.ShowWord(Direction::ToMine);
    // The limit for 50 letters is 50 seconds, and the cost per tick grows by 1 every 50 ticks.
    // Over 3000 ticks that comes to 88560 points, more than the 65535 between the two ends of the
    // range.
    t.ticks(3000);
    QCOMPARE(t.s().points, -32768);
    QCOMPARE(t.engine.HelpClick().points, -32768);
}

void TestTestEngine::resultsStartAfresh() {
    Test t({"01|c|cane|dog", "01|gatto|cat"}, Direction::ToMine);
    t.ticks(20);
    QVERIFY(t.type("dog").completed);
    // Twenty ticks cost 12 and "dog" earns 3, leaving 991, so the return to 1000 below is a real
    // change.
    QVERIFY(t.s().points != 1000);
    QCOMPARE(t.s().wordsDone, 1);

    // A new practice period restores the points alone; the words done are kept until
    // ResetResults().
    t.engine.StartPracticePeriod();
    QCOMPARE(t.s().points, 1000);
    QCOMPARE(t.s().wordsDone, 1);

    t.ticks(20);
    LessonChoice choice;
    t.engine.ResetResults(choice);
    QCOMPARE(t.s().points, 1000);
    QCOMPARE(t.s().wordsDone, 0);
    QCOMPARE(t.s().criticalDelta, 0);
    // "dog" was finished at twice its limit, so it kept its critical flag. Resetting the results
    // does not touch the flags, and the count stays at 1.
    QCOMPARE(t.engine.countsText(), QStringLiteral("Fatti =0 Critici =1"));
}

void TestTestEngine::everySynonymListedIsAccepted() {
    // Both English words translate "cane": whichever is asked, the other is accepted too.
    Test t({"01|dog|cane", "01|hound|cane"}, Direction::ToEnglish);
    QVERIFY(t.type("hound").completed);
    t.engine.DrawNextWord();
    t.engine.ShowWord(Direction::ToEnglish);
    QCOMPARE(t.s().mineText, QStringLiteral("cane"));
    QVERIFY(t.s().synonymLines.contains(QLatin1String("dog = cane")));
    QVERIFY(t.type("dog").completed);
}

QTEST_GUILESS_MAIN(TestTestEngine)
#include "tst_core_testengine.moc"

void TestTestEngine::blinkingWordIsNotMarkedAgainAfterHelp() {
    // A critical word answered in time loses its mark. The box stays editable, but help asked
    // after that and the word typed again neither mark it again nor score it a second time.
    Test t({"01|c|cavallo|horse"}, Direction::ToMine);
    QVERIFY(t.s().blinking);
    QVERIFY(t.type("horse").completed);
    QVERIFY(!t.list.at(1).isCritical());
    // Taken after the prize, so the later comparison shows just what happened once the word was
    // completed.
    const int points = t.s().points;
    t.engine.HelpClick();
    QVERIFY(t.engine.CheckAnswer(QStringLiteral("hors")).wrong == false);
    // A second completion would find the help's cost as the last penalty and mark the word
    // critical again. The letters are still checked, though, as the wrong "horsx" shows.
    QVERIFY(!t.engine.CheckAnswer(QStringLiteral("horse")).completed);
    QVERIFY(t.engine.CheckAnswer(QStringLiteral("horsx")).wrong);
    QVERIFY(!t.list.at(1).isCritical());
    QVERIFY(t.s().memoC.isEmpty());
    QCOMPARE(t.s().wordsDone, 1);
    QCOMPARE(t.s().points, points - 2); // the help's cost, and no second prize

    // The next word shown can be completed again.
    t.engine.DrawNextWord();
    t.engine.ShowWord(Direction::ToMine);
    QVERIFY(t.type("horse").completed);
    QCOMPARE(t.s().wordsDone, 2);
}

void TestTestEngine::criticalKeysFollowASort() {
    Test t({"01|zebra|zebra", "01|c|asino|donkey", "01|mucca|cow"}, Direction::ToMine);
    QCOMPARE(t.s().memoC, QStringList{"0002"});
    t.list.sortByColumn(VocabularyList::EnglishColumn, Qt::AscendingOrder); // asino, mucca, zebra
    // No engine method is called between the sort and this check, so the keys must follow the list
    // by themselves: "asino" moves from position 2 to 1.
    QCOMPARE(t.s().memoC, QStringList{"0001"});
    LessonChoice choice;
    choice.order = 2;
    // Prepares the selection again after the sort, so that the draws start from the new first
    // position.
    t.engine.PrepareSelection(choice);
    t.engine.DrawNextWord(); // asino, critical, answered in time
    t.engine.ShowWord(Direction::ToMine);
    QVERIFY(t.type("donkey").completed);
    QVERIFY(!t.list.at(1).isCritical());
    t.engine.DrawNextWord(); // mucca, answered late
    t.engine.ShowWord(Direction::ToMine);
    t.ticks(12);
    QVERIFY(t.type("cow").completed);
    QVERIFY(t.list.at(2).isCritical());
    // The same key stood for "asino" before the sort; now it stands for "mucca", which took 12
    // ticks against a limit of 10.
    QCOMPARE(t.s().memoC, QStringList{"0002"});
}
