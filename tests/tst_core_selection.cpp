// Which words a test asks and in which order: the candidates, the four orders, the restart
// questions, the pending word and what happens when the list changes under the selection.

#include "core/testengine.h"
#include "core/vocabularylist.h"
#include "support/fakes.h"

#include <QtTest>
#include <random>

namespace {

// Ten entries; 3, 8 and 9 are lesson 02, the rest lesson 01.
QVector<VocabularyEntry> tenEntries(const QList<int>& critical = {}) {
    QVector<VocabularyEntry> entries;
    // Positions count from 1, and each word carries its own number, so position 3 holds word3
    // until the list changes.
    for (int p = 1; p <= 10; ++p) {
        const bool two = p == 3 || p == 8 || p == 9;
        // An entry that is not critical has a blank as its flag, not an empty string.
        entries.append({two ? QStringLiteral("02") : QStringLiteral("01"),
                        critical.contains(p) ? QStringLiteral("c") : QStringLiteral(" "),
                        QStringLiteral("word%1").arg(p), QStringLiteral("parola%1").arg(p)});
    }
    return entries;
}

// Order 0 stands for no order button chosen, which keeps the order of the last preparation.
LessonChoice choiceOf(int order, const QList<int>& lessons = {}) {
    LessonChoice c;
    c.order = order;
    c.all = lessons.isEmpty();
    for (int n : lessons)
        c.lesson[n] = true;
    return c;
}

// Draws `count` words, forgetting each one as the options panel would; 0 stands for "ran out".
QList<int> draws(TestEngine& engine, int count) {
    QList<int> asked;
    for (int i = 0; i < count; ++i) {
        engine.DrawNextWord();
        // Zero cannot be mistaken for a word because positions start at 1. The state is read
        // before ChoiceTouched, which makes the engine forget the word.
        asked << (engine.state().wordsExhausted ? 0 : engine.state().curEntry);
        // Without this the unfinished word would be pending and every draw would return it again.
        engine.ChoiceTouched();
    }
    return asked;
}

// Index 0 is valid for any non-empty choice, so the random order becomes predictable.
TestEngine::RandomSource alwaysZero() {
    return [](int) { return 0; };
}

} // namespace

// Each slot builds its own list, dialogs and engine, in that order, because the engine is given
// references to the first two.
class TestSelection : public QObject {
    Q_OBJECT
private slots:
    void ordersRunThroughCandidates_data();
    void ordersRunThroughCandidates();
    void countsCriticalEntries();
    void everyOrderRunsOutOfAnEmptySelection_data();
    void everyOrderRunsOutOfAnEmptySelection();
    void randomNeverAsksTheSameWordTwiceInARow_data();
    void randomNeverAsksTheSameWordTwiceInARow();
    void randomDrawIsSpreadOverTheOthers();
    void unfinishedWordIsAskedAgainUntilOptionsChange();
    void criticalMarksReachTheCriticalOrderAtNextPreparation();
    void pendingWordSurvivesOnlyIfStillInPlace_data();
    void pendingWordSurvivesOnlyIfStillInPlace();
    void deletedCandidatesAreNeverAsked_data();
    void deletedCandidatesAreNeverAsked();
};

void TestSelection::ordersRunThroughCandidates_data() {
    QTest::addColumn<int>("order");
    QTest::addColumn<Dialogs::Button>("answer");
    QTest::addColumn<QList<int>>("asked");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<Dialogs::Buttons>("buttons");

    const QString restart = QStringLiteral("Terminati i vocaboli scelti ... ripartenza?");
    const QString restartTitle = QStringLiteral("Ripartenza...");
    // Lesson 02 holds 3, 8 and 9, so the fourth draw raises the question: Ok goes back to 3,
    // Cancel yields 0.
    QTest::addRow("forward, restarted") << 2 << Dialogs::Button::Ok << QList<int>{3, 8, 9, 3, 8}
                                        << restart << restartTitle << Dialogs::Buttons::OkCancel;
    QTest::addRow("forward, cancelled") << 2 << Dialogs::Button::Cancel << QList<int>{3, 8, 9, 0}
                                        << restart << restartTitle << Dialogs::Buttons::OkCancel;
    // The same series from the other end: a restart begins again at 9, not at 3.
    QTest::addRow("backward, restarted") << 3 << Dialogs::Button::Ok << QList<int>{9, 8, 3, 9, 8}
                                         << restart << restartTitle << Dialogs::Buttons::OkCancel;
    QTest::addRow("backward, cancelled") << 3 << Dialogs::Button::Cancel << QList<int>{9, 8, 3, 0}
                                         << restart << restartTitle << Dialogs::Buttons::OkCancel;
    // Critical words are never restarted, whatever the answer.
    QTest::addRow("critical") << 4 << Dialogs::Button::Ok << QList<int>{3, 8, 9, 0}
                              << QStringLiteral("Terminati i Critici ...")
                              << QStringLiteral("Cambiare le lezioni dalle Opzioni ...")
                              << Dialogs::Buttons::Ok;
}

void TestSelection::ordersRunThroughCandidates() {
    QFETCH(int, order);
    QFETCH(Dialogs::Button, answer);
    QFETCH(QList<int>, asked);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(Dialogs::Buttons, buttons);

    VocabularyList list;
    // Critical entries in both lessons, so the critical order must also honour the lessons.
    list.setEntries(tenEntries({1, 3, 8, 9}));
    FakeDialogs dialogs;
    // One reply is enough, as each row meets exactly one dialog.
    dialogs.answers.enqueue(answer);
    TestEngine engine(list, dialogs, alwaysZero());
    engine.PrepareSelection(choiceOf(order, {2}));

    QCOMPARE(draws(engine, int(asked.size())), asked);
    // The question comes once, when the series ends, and not again at the draws after the restart.
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].text, text);
    QCOMPARE(dialogs.messages[0].title, title);
    QCOMPARE(dialogs.messages[0].buttons, buttons);
    // A 0 at the end of the row means the words ran out; after a restart the flag must be down.
    QCOMPARE(engine.state().wordsExhausted, asked.last() == 0);

    // A new preparation starts the series again.
    engine.PrepareSelection(choiceOf(0, {2}));
    QVERIFY(!engine.state().wordsExhausted);
    // The order was kept through choice 0, so the backward rows begin at 9 and the others at 3.
    QCOMPARE(draws(engine, 1), QList<int>{order == 3 ? 9 : 3});
}

void TestSelection::countsCriticalEntries() {
    // Three critical entries in lesson 02 (3, 8, 9), one in lesson 01 (5).
    VocabularyList list;
    list.setEntries(tenEntries({3, 5, 8, 9}));
    FakeDialogs dialogs;
    TestEngine engine(list, dialogs, alwaysZero());

    engine.PrepareSelection(choiceOf(2, {2}));
    QCOMPARE(engine.state().criticalCount, 3);
    // memoC covers the whole list, as positions padded to four digits, while the count above takes
    // only the chosen lessons. Entry 5 is in lesson 01, so it is in memoC but not among the 3.
    QCOMPARE(engine.state().memoC, (QStringList{"0003", "0005", "0008", "0009"}));
    QCOMPARE(engine.state().VAlidi, (QVector<int>{3, 8, 9}));
    QCOMPARE(engine.countsText(), QStringLiteral("Fatti =0 Critici =3"));

    // No order chosen keeps the last one; the critical order takes the critical entries only.
    engine.PrepareSelection(choiceOf(0));
    QCOMPARE(engine.state().testOrder, 2);
    QCOMPARE(engine.state().VAlidi.size(), 10);
    // With all lessons chosen, entry 5 counts too: 3 + 1 = 4.
    QCOMPARE(engine.state().criticalCount, 4);
    engine.PrepareSelection(choiceOf(4));
    QCOMPARE(engine.state().VAlidi, (QVector<int>{3, 5, 8, 9}));
    QCOMPARE(engine.state().criticalCount, 4);
}

// No entry belongs to lesson 5. The critical row picks lesson 02, which has entries, but the only
// critical one is entry 1 in lesson 01.
void TestSelection::everyOrderRunsOutOfAnEmptySelection_data() {
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("lesson");
    QTest::addRow("random") << 1 << 5;
    QTest::addRow("forward") << 2 << 5;
    QTest::addRow("backward") << 3 << 5;
    QTest::addRow("critical, none in the lessons") << 4 << 2;
}

void TestSelection::everyOrderRunsOutOfAnEmptySelection() {
    QFETCH(int, order);
    QFETCH(int, lesson);
    VocabularyList list;
    list.setEntries(tenEntries({1}));
    FakeDialogs dialogs;
    TestEngine engine(list, dialogs, alwaysZero());
    engine.PrepareSelection(choiceOf(order, {lesson}));

    engine.DrawNextWord();
    QVERIFY(engine.state().wordsExhausted);
    QCOMPARE(engine.state().curEntry, 0);
    // No word may be left pending, or a later test would start from an entry outside the
    // selection.
    QCOMPARE(engine.state().pendingEntry, 0);
    // Nothing to restart, so nothing to ask.
    QVERIFY(dialogs.messages.isEmpty());
}

void TestSelection::randomNeverAsksTheSameWordTwiceInARow_data() {
    QTest::addColumn<QList<int>>("lessons");
    QTest::addColumn<QList<int>>("asked");
    // Lesson 03 has only entry 4; with no other word to turn to, repeating it is allowed.
    QTest::addRow("one candidate is asked again") << QList<int>{3} << QList<int>{4, 4, 4};
    QTest::addRow("two candidates alternate") << QList<int>{1} << QList<int>{1, 2, 1, 2};
    // The source always picks the first candidate that is not the last one asked: 3, then 8
    // because 3 is barred, then 3 again. Entry 9 is never reached.
    QTest::addRow("three, source stuck at zero") << QList<int>{2} << QList<int>{3, 8, 3, 8};
}

void TestSelection::randomNeverAsksTheSameWordTwiceInARow() {
    QFETCH(QList<int>, lessons);
    QFETCH(QList<int>, asked);
    VocabularyList list;
    QVector<VocabularyEntry> entries = tenEntries();
    // Lesson 01 keeps two entries, lesson 03 gets one.
    for (int p : {4, 5, 6, 7, 10})
        entries[p - 1].lesson = p == 4 ? QStringLiteral("03") : QStringLiteral("04");
    // The vector counts from 0 and positions from 1, hence p - 1 above. Moving 5, 6, 7 and 10 to
    // lesson 04 leaves lesson 01 with entries 1 and 2.
    list.setEntries(entries);
    FakeDialogs dialogs;
    TestEngine engine(list, dialogs, alwaysZero());
    engine.PrepareSelection(choiceOf(1, lessons));
    QCOMPARE(draws(engine, int(asked.size())), asked);
    // The random order has no end of series, so it never asks about a restart.
    QVERIFY(dialogs.messages.isEmpty());
}

void TestSelection::randomDrawIsSpreadOverTheOthers() {
    VocabularyList list;
    list.setEntries(tenEntries());
    FakeDialogs dialogs;
    // The fixed seed makes each run draw the same series with a given standard library.
    std::mt19937 generator(7);
    // The source must return an index from 0 to n - 1, so the upper bound of the distribution is n
    // - 1. The generator is captured by reference and must outlive the engine.
    TestEngine engine(list, dialogs, [&](int n) {
        return std::uniform_int_distribution<int>(0, n - 1)(generator);
    });
    engine.PrepareSelection(choiceOf(1));

    QMap<int, int> times;
    // No entry has position 0, so the first draw passes the comparison.
    int previous = 0;
    for (int i = 0; i < 2000; ++i) {
        engine.DrawNextWord();
        const int p = engine.state().curEntry;
        QVERIFY(p != previous);
        ++times[p];
        previous = p;
        engine.ChoiceTouched();
    }
    // A word never drawn has no key in the map, so the loop below could not notice it; the size
    // does.
    QCOMPARE(times.size(), 10);
    // 2000 draws over ten words average 200 each. Independent draws would stray from that by about
    // 13, so a band of 60 either way leaves wide room for chance but catches a lopsided draw.
    for (int n : std::as_const(times))
        QVERIFY2(n > 140 && n < 260, qPrintable(QString::number(n)));
}

void TestSelection::unfinishedWordIsAskedAgainUntilOptionsChange() {
    VocabularyList list;
    list.setEntries(tenEntries());
    FakeDialogs dialogs;
    TestEngine engine(list, dialogs, alwaysZero());
    engine.PrepareSelection(choiceOf(2, {2}));

    engine.DrawNextWord();
    QCOMPARE(engine.state().curEntry, 3);
    // The window closes without completing it; any next test asks it first.
    engine.OpenTestWindow();
    engine.DrawNextWord();
    QCOMPARE(engine.state().curEntry, 3);
    // candidatePos is an index from 0 into the candidates 3, 8, 9: asking the pending word again
    // must not advance it.
    QCOMPARE(engine.state().candidatePos, 0);

    // Completing it lets the series go on.
    engine.ShowWord(Direction::ToEnglish);
    // The word is shown towards English, so the answer is word3. Completing it is what clears the
    // pending entry.
    QVERIFY(engine.CheckAnswer(QStringLiteral("word3")).completed);
    QCOMPARE(engine.state().pendingEntry, 0);
    engine.DrawNextWord();
    QCOMPARE(engine.state().curEntry, 8);

    // A touched lesson box or order button draws afresh.
    engine.ChoiceTouched();
    engine.DrawNextWord();
    // Entry 8 was never completed, yet the series goes on to 9: the touch drops the pending word
    // but keeps the place in the series.
    QCOMPARE(engine.state().curEntry, 9);
    QCOMPARE(engine.state().lastEntry, 9);
}

void TestSelection::criticalMarksReachTheCriticalOrderAtNextPreparation() {
    VocabularyList list;
    list.setEntries(tenEntries({9}));
    FakeDialogs dialogs;
    TestEngine engine(list, dialogs, alwaysZero());
    engine.PrepareSelection(choiceOf(4));
    QCOMPARE(engine.state().VAlidi, QVector<int>{9});

    // A random test marks entry 1 critical (the source's first pick is the first candidate).
    engine.PrepareSelection(choiceOf(1));
    engine.DrawNextWord();
    QCOMPARE(engine.state().curEntry, 1);
    engine.MarkCritical();
    // The mark enters memoC at once and in order of position, ahead of the older 0009.
    QCOMPARE(engine.state().memoC, (QStringList{"0001", "0009"}));
    // Marking a word does not complete it, so it is still the one to ask next.
    QCOMPARE(engine.state().pendingEntry, 1);
    QCOMPARE(list.at(1).criticalFlag, QStringLiteral("c"));
    // The candidates of the running test stay as prepared; the new mark matters to them only at
    // the next preparation.
    QCOMPARE(engine.state().VAlidi.size(), 10);

    engine.PrepareSelection(choiceOf(4));
    QCOMPARE(engine.state().VAlidi, (QVector<int>{1, 9}));
    // After the new preparation the delta is back at 0 and the count itself includes the new mark,
    // 1 + 1 = 2.
    QCOMPARE(engine.state().criticalDelta, 0);
    QCOMPARE(engine.state().criticalCount, 2);
}

void TestSelection::pendingWordSurvivesOnlyIfStillInPlace_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("next");
    // The pending word is entry 3; if it is forgotten the forward series goes on with 8.
    QTest::addRow("entry appended") << "append" << 3;
    // The number in the text is the position to delete. Position 9 lies after the pending word,
    // which therefore does not move.
    QTest::addRow("later entry deleted") << "remove 9" << 3;
    QTest::addRow("flag set elsewhere") << "flag" << 3;
    // word3 slides to position 2, so the remembered 3 would now name word4. The expected 8 is a
    // position as well, and after the deletion it holds word9.
    QTest::addRow("earlier entry deleted") << "remove 1" << 8;
    QTest::addRow("the word itself deleted") << "remove 3" << 8;
    QTest::addRow("the word edited") << "edit" << 8;
    QTest::addRow("list sorted") << "sort" << 8;
    // The other list is the same one reversed: position 3 still exists but holds word8.
    QTest::addRow("another file opened") << "open" << 8;
}

void TestSelection::pendingWordSurvivesOnlyIfStillInPlace() {
    QFETCH(QString, change);
    QFETCH(int, next);
    VocabularyList list;
    list.setEntries(tenEntries());
    FakeDialogs dialogs;
    TestEngine engine(list, dialogs, alwaysZero());
    engine.PrepareSelection(choiceOf(2, {2}));
    engine.DrawNextWord();
    QCOMPARE(engine.state().pendingEntry, 3);

    // In the removal rows "remove " takes 7 characters, so mid(7) leaves the position. The flag
    // row marks the pending entry itself, showing that a changed flag does not make it another
    // word, while the edit row changes its English text and does.
    if (change == "append")
        list.append({"01", " ", "zebra", "zebra"});
    else if (change.startsWith("remove"))
        list.remove(change.mid(7).toInt());
    else if (change == "flag")
        list.setCriticalFlag(3, QStringLiteral("c"));
    else if (change == "edit")
        list.replace(3, {"02", " ", "word3b", "parola3"});
    else if (change == "sort")
        list.sortByColumn(VocabularyList::EnglishColumn, Qt::DescendingOrder);
    else if (change == "open") {
        QVector<VocabularyEntry> other = tenEntries();
        std::reverse(other.begin(), other.end());
        list.setEntries(other);
    }

    const bool kept = next == 3;
    // Checked before the next draw: the change of the list itself must clear both numbers, so that
    // nothing reads a wrong entry in between.
    QCOMPARE(engine.state().pendingEntry, kept ? 3 : 0);
    QCOMPARE(engine.state().curEntry, kept ? 3 : 0);
    engine.DrawNextWord();
    QCOMPARE(engine.state().curEntry, next);
}

void TestSelection::deletedCandidatesAreNeverAsked_data() {
    QTest::addColumn<int>("order");
    QTest::addColumn<QList<int>>("asked");
    // The prepared series still counts ten candidates, but after 8 it must step over the two
    // missing ones and restart at 1.
    QTest::addRow("forward") << 2 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 1};
    // The series would begin at 10, so here the missing positions come first and even the first
    // draw must skip them.
    QTest::addRow("backward") << 3 << QList<int>{8, 7, 6, 5, 4, 3, 2, 1, 8};
    // The critical order does not restart, so the ninth draw finds nothing.
    QTest::addRow("critical") << 4 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 0};
}

void TestSelection::deletedCandidatesAreNeverAsked() {
    QFETCH(int, order);
    QFETCH(QList<int>, asked);
    VocabularyList list;
    // All ten are critical, so the critical order starts with the same candidates as the other
    // two.
    list.setEntries(tenEntries({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    FakeDialogs dialogs;
    TestEngine engine(list, dialogs, alwaysZero());
    engine.PrepareSelection(choiceOf(order));
    // Two entries deleted after the preparation: positions 9 and 10 no longer exist.
    list.remove(10);
    // Deleting from the end keeps the numbers right: removing 9 first would move the tenth entry
    // into its place.
    list.remove(9);
    QCOMPARE(draws(engine, int(asked.size())), asked);
}

QTEST_GUILESS_MAIN(TestSelection)
#include "tst_core_selection.moc"
