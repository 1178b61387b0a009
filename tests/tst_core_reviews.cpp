// Every completed word is a review in the memory of the words, and the review order asks from
// that memory: due words, least likely to be remembered first, then new ones up to a limit.

#include "core/testengine.h"
#include "core/vocabularylist.h"
#include "core/wordmemory.h"
#include "support/fakes.h"
#include "support/fixtures.h"

#include <QtTest>

namespace {

// Noon lies twelve hours from either end of the UTC day, so the few seconds that the answers add
// never move a test into another day.
const qint64 kNoon = QDateTime(QDate(2026, 12, 22), QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
constexpr qint64 kDay = 86400;

// Fixture holding one engine and all it works on. The engine is built from references to list and
// dialogs, so both are declared before it and outlive it. The clock lambda captures this, so a
// Test must not be copied or moved.
struct Test {
    VocabularyList list;
    FakeDialogs dialogs;
    WordMemory memory;
    qint64 clock = kNoon;
    // A random source stuck at 0 makes the draws repeatable.
    TestEngine engine{list, dialogs, [](int) { return 0; }};

    explicit Test(const QStringList& rows, bool withMemory = true) {
        memory.setUtcOffset(0);
        list.setEntries(entriesOf(rows));
        // Without the call the memory stays unattached, which is how a test compares the engine
        // with and without one.
        if (withMemory)
            engine.setMemory(&memory);
        // The lambda reads the member at each call, so a test moves time just by changing clock.
        engine.setClock([this] { return clock; });
    }
    void prepare(int order, const QVector<int>& lessons = {}) {
        LessonChoice choice;
        choice.order = order;
        // No lessons given means all of them; a list switches all off and ticks only the named
        // ones.
        choice.all = lessons.isEmpty();
        for (int l : lessons)
            choice.lesson[l] = true;
        engine.PrepareSelection(choice);
    }
    // Draws, shows and answers one word: `ticks` seconds, then the keys (a '#' asks for help).
    QString answer(Direction d, int ticks, const QString& keys, bool finish = true) {
        engine.DrawNextWord();
        // A null string tells the caller that the words ran out; the clock does not move then.
        if (engine.state().wordsExhausted)
            return {};
        engine.ShowWord(d);
        // All the time passes before the first key, so the keys themselves cost no seconds.
        for (int i = 0; i < ticks; ++i)
            engine.AnswerTimerTick();
        // This must precede the typing, because the check that completes the word dates the
        // review. The extra second keeps the date distinct from the measured time: 5 ticks give
        // seconds 5 but a date of kNoon + 6.
        clock += ticks + 1;
        QString typed;
        for (const QChar c : keys) {
            // Help is a click, not a character, so the text is neither changed nor checked again.
            if (c == u'#') {
                engine.HelpClick();
                continue;
            }
            // Each check gets the whole text so far, as "cx<" gives "c", "cx", "c". A '<' needs
            // some text before it, since chopping an empty string is undefined.
            typed = c == u'<' ? typed.chopped(1) : typed + c;
            engine.CheckAnswer(typed);
        }
        const VocabularyEntry& e = list.at(engine.state().curEntry);
        // Every direction but ToMine expects the English word.
        const QString expected = d == Direction::ToMine ? e.myLanguage : e.english;
        // The full answer is passed in one go, whatever was typed before; with finish false the
        // word stays incomplete.
        if (finish)
            engine.CheckAnswer(expected);
        return e.english;
    }
    // A review in the past, `daysAgo` days before now.
    void reviewed(const QString& english, const QString& mine, int daysAgo, int seconds = 4,
                  bool help = false) {
        // The lesson is fixed at 01 and the flag blank, yet tests use this for words of lessons 02
        // and 03 and for a critical one. They rely on the memory knowing a word by its two texts.
        memory.record({"01", " ", english, mine},
                      {clock - daysAgo * kDay, 0, seconds, 10, 0, help});
    }
};

} // namespace

class TestReviews : public QObject {
    Q_OBJECT
private slots:
    void recordsWhatWasMeasured_data();
    void recordsWhatWasMeasured();
    void unfinishedWordIsNoReview();
    void scoringAndFlagsUnchanged();
    void asksTheDaysNewWordsBeforeABacklog();
    void asksTheWordsWhoseAnswerTeachesMost();
    void keepsToTheChosenLessons();
    void newWordsStopAtTheDailyLimit();
    void goesOnWithTheWordsMostAtRisk();
    void forgottenWordComesBackAfterTheOthers();
    void worksWithoutMemory();
    void countsTodaysReviews();
    void tellsWhenTheNextReviewsFall();
    void progressWithinTheSelection_data();
    void progressWithinTheSelection();
};

void TestReviews::recordsWhatWasMeasured_data() {
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("keys"); // before the whole answer; '<' a backspace, '#' help
    QTest::addColumn<int>("wrongKeys");
    QTest::addColumn<bool>("help");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("grade");
    QTest::newRow("clean and quick") << 0 << 2 << "" << 0 << false << 10 << 4;
    QTest::newRow("clean") << 1 << 5 << "ho" << 0 << false << 10 << 3;
    QTest::newRow("a slip, backspaced") << 0 << 5 << "cx<" << 1 << false << 10 << 3;
    QTest::newRow("two wrong keys") << 2 << 1 << "hx<y<" << 2 << false << 10 << 2;
    QTest::newRow("late and clean") << 0 << 10 << "" << 0 << false << 10 << 2;
    QTest::newRow("help") << 1 << 11 << "x#" << 1 << true << 10 << 1;
    QTest::newRow("long word, its own limit") << 0 << 11 << "" << 0 << false << 14 << 3;
}

void TestReviews::recordsWhatWasMeasured() {
    QFETCH(int, direction);
    QFETCH(int, ticks);
    QFETCH(QString, keys);
    QFETCH(int, wrongKeys);
    QFETCH(bool, help);
    QFETCH(int, limit);
    QFETCH(int, grade);
    const bool longWord = limit > 10;
    Test t({longWord ? "01|house|casa grandiosa" : "01|house|casa"});
    t.prepare(2);
    t.answer(Direction(direction), ticks, keys);
    QCOMPARE(t.memory.size(), 1);
    const Review r = t.memory.word(0).reviews.value(0);
    QCOMPARE(r.when, kNoon + ticks + 1);
    QCOMPARE(r.kind, direction);
    QCOMPARE(r.seconds, ticks);
    QCOMPARE(r.wrongKeys, wrongKeys);
    QCOMPARE(r.helpUsed, help);
    QCOMPARE(r.timeLimit, direction == 0 ? limit : 10);
    QCOMPARE(int(t.memory.word(0).gradeOf(r)), grade);
}

void TestReviews::unfinishedWordIsNoReview() {
    Test t({"01|house|casa", "01|dog|cane"});
    t.prepare(2);
    t.answer(Direction::ToMine, 3, "ca", false);
    t.engine.OpenTestWindow(); // another window: the same word again, then completed
    t.answer(Direction::ToEnglish, 1, "");
    QCOMPARE(t.memory.size(), 1);
    QCOMPARE(t.memory.word(0).reviews.size(), 1);
    // Kind 1 shows that the review comes from the second answer; the abandoned one was kind 0.
    QCOMPARE(t.memory.word(0).reviews[0].kind, 1);
}

// The same answers with and without a memory give the same score, flags and counts.
void TestReviews::scoringAndFlagsUnchanged() {
    // The answers below cover late with a wrong key, clean, and late with help, and one word
    // starts out critical.
    const QStringList rows = {"01|house|casa", "01|c|dog|cane", "02|cat|gatto"};
    Test with(rows), without(rows, false);
    for (Test* t : {&with, &without}) {
        t->prepare(2);
        t->answer(Direction::ToMine, 12, "x");
        t->answer(Direction::ToMine, 2, "");
        t->answer(Direction::ToMine, 11, "y#");
    }
    QCOMPARE(with.engine.state().points, without.engine.state().points);
    QCOMPARE(with.list.entries(), without.list.entries());
    QCOMPARE(with.engine.state().memoC, without.engine.state().memoC);
    QCOMPARE(with.engine.countsText(), without.engine.countsText());
    // Three remembered words prove that the memory was really at work during the comparison.
    QCOMPARE(with.memory.size(), 3);
}

// With the default weights meeting a new word is worth more than any review, so the day's new
// words come first and a backlog cannot keep them out; the due words follow, the least
// remembered first, and a word not due is not asked.
void TestReviews::asksTheDaysNewWordsBeforeABacklog() {
    Test t({"01|fresh|nuovo", "01|soon|presto", "01|long ago|tempo fa", "01|later|dopo",
            "01|also new|anche nuovo"});
    t.reviewed("soon", "presto", 3);       // good, due after 2 days: overdue by one
    t.reviewed("long ago", "tempo fa", 9); // overdue by a week: less likely remembered
    t.reviewed("later", "dopo", 1, 2);     // easy: due in 8 days
    t.prepare(TestEngine::kReviewOrder);
    QStringList asked;
    for (int i = 0; i < 5; ++i)
        asked << t.answer(Direction::ToMine, 2, "");
    QCOMPARE(asked, QStringList({"fresh", "also new", "long ago", "soon", ""}));
}

// A student whose weights say a new word met is forgotten at once, and whose memory fades
// fast: his reviews come before new words, and among them the word whose answer adds most, not
// the most overdue: a word forgotten at its only meeting is nearly lost and gains little from
// one more. Weights fitted in the middle of a day apply at the next word.
void TestReviews::asksTheWordsWhoseAnswerTeachesMost() {
    Test t({"01|fresh|nuovo", "01|soon|presto", "01|long ago|tempo fa", "01|forgot|scordato",
            "01|also new|anche nuovo"});
    t.reviewed("soon", "presto", 3);
    t.reviewed("long ago", "tempo fa", 9);
    t.reviewed("forgot", "scordato", 2, 11, true); // helped: forgotten, the most overdue
    t.prepare(TestEngine::kReviewOrder);
    QCOMPARE(t.answer(Direction::ToMine, 2, ""), QStringLiteral("fresh"));
    FsrsScheduler::Weights forgetful = FsrsScheduler::kDefaultWeights;
    forgetful[0] = 0.01; // stability after a first "again", in days
    forgetful[20] = 0.8; // a steep forgetting curve
    t.memory.setWeights(forgetful);
    QStringList asked;
    for (int i = 0; i < 4; ++i)
        asked << t.answer(Direction::ToMine, 2, "");
    QCOMPARE(asked, QStringList({"long ago", "soon", "also new", "forgot"}));
}

void TestReviews::keepsToTheChosenLessons() {
    Test t({"01|one|uno", "02|two|due", "03|three|tre"});
    t.reviewed("one", "uno", 5);
    t.reviewed("three", "tre", 5);
    t.prepare(TestEngine::kReviewOrder, {2, 3});
    QCOMPARE(t.answer(Direction::ToMine, 2, ""), QStringLiteral("two"));
    QCOMPARE(t.answer(Direction::ToMine, 2, ""), QStringLiteral("three"));
    QCOMPARE(t.answer(Direction::ToMine, 2, ""), QString());
}

void TestReviews::newWordsStopAtTheDailyLimit() {
    Test t({"01|a|a", "01|b|b", "01|c|c", "01|d|d"});
    t.engine.setNewWordsPerDay(2);
    t.prepare(TestEngine::kReviewOrder);
    QCOMPARE(t.answer(Direction::ToMine, 2, ""), QStringLiteral("a"));
    QCOMPARE(t.answer(Direction::ToMine, 2, ""), QStringLiteral("b"));
    QVERIFY(t.dialogs.texts().isEmpty());
    // Today's words are done: the test goes on with further new words, and says so once.
    QCOMPARE(t.answer(Direction::ToMine, 2, ""), QStringLiteral("c"));
    QCOMPARE(t.answer(Direction::ToMine, 2, ""), QStringLiteral("d"));
    QCOMPARE(t.answer(Direction::ToMine, 2, ""), QString());
    QVERIFY(t.engine.state().wordsExhausted);
    QCOMPARE(t.dialogs.texts(), QStringList({"Parole di oggi finite: continuo con le più a rischio",
                                             "Terminate le parole da ripassare oggi ...\r\n"
                                             "prossimo ripasso: mercoledì 30 dicembre, 4 parole"}));
    QCOMPARE(t.dialogs.messages[0].title, QStringLiteral("Ripasso"));
    // The limit counts by day, whichever test or window asked them: tomorrow, two more.
    Test later({"01|a|a", "01|b|b", "01|c|c", "01|d|d"});
    later.engine.setNewWordsPerDay(2);
    later.prepare(TestEngine::kReviewOrder);
    later.answer(Direction::ToMine, 2, "");
    later.answer(Direction::ToMine, 2, "");
    later.clock += kDay;
    later.prepare(TestEngine::kReviewOrder);
    QCOMPARE(later.answer(Direction::ToMine, 2, ""), QStringLiteral("c"));
    QVERIFY(later.dialogs.texts().isEmpty());
}

// Nothing due and no new word allowed: first the words not asked today, at risk (chance under
// 95 % when aiming at 90) and due tomorrow; then the new ones; then the other words at risk,
// the likeliest to be forgotten first.
void TestReviews::goesOnWithTheWordsMostAtRisk() {
    Test t({"01|x|x", "01|y|y", "01|z|z", "01|safe|sicuro", "01|today|oggi", "01|tomorrow|domani"});
    t.reviewed("x", "x", 4, 2);             // easy: due in 8 days; 94 % now
    t.reviewed("y", "y", 5, 2);             // the same, longer ago: 93 %
    t.reviewed("tomorrow", "domani", 7, 2); // the same, due tomorrow
    t.reviewed("safe", "sicuro", 1, 2);     // 99 %: not at risk
    t.reviewed("today", "oggi", 0, 2);
    t.engine.setNewWordsPerDay(0);
    t.prepare(TestEngine::kReviewOrder);
    QStringList asked;
    for (int i = 0; i < 5; ++i)
        asked << t.answer(Direction::ToMine, 2, "");
    QCOMPARE(asked, QStringList({"tomorrow", "z", "y", "x", ""}));
    QCOMPARE(t.dialogs.texts(), QStringList({"Parole di oggi finite: continuo con le più a rischio",
                                             "Terminate le parole da ripassare oggi ...\r\n"
                                             "prossimo ripasso: martedì 29 dicembre, 1 parola"}));
}

void TestReviews::forgottenWordComesBackAfterTheOthers() {
    Test t({"01|a|a", "01|b|b", "01|c|c"});
    t.reviewed("a", "a", 10);
    t.reviewed("b", "b", 9);
    t.engine.setNewWordsPerDay(0);
    t.prepare(TestEngine::kReviewOrder);
    QCOMPARE(t.answer(Direction::ToMine, 11, "x#"), QStringLiteral("a")); // help: again
    QCOMPARE(t.engine.ProgressText(), QStringLiteral("Parola 1 di 2"));
    QCOMPARE(t.answer(Direction::ToMine, 2, ""), QStringLiteral("b"));
    QCOMPARE(t.engine.ProgressText(), QStringLiteral("Parola 2 di 2 · 1 da ripetere"));
    // Beyond today's words a new one teaches more than the word forgotten minutes ago.
    QCOMPARE(t.answer(Direction::ToMine, 2, ""), QStringLiteral("c"));
    QCOMPARE(t.engine.ProgressText(), QStringLiteral("Parola 3 di 3 · 1 da ripetere"));
    // Asked again, the word is not counted again.
    QCOMPARE(t.answer(Direction::ToMine, 2, ""), QStringLiteral("a"));
    QCOMPARE(t.engine.ProgressText(), QStringLiteral("Parola 3 di 3"));
    QCOMPARE(t.answer(Direction::ToMine, 2, ""), QString());
    // A single due word is asked again rather than nothing.
    Test one({"01|a|a"});
    one.reviewed("a", "a", 10);
    one.prepare(TestEngine::kReviewOrder);
    QCOMPARE(one.answer(Direction::ToMine, 11, "x#"), QStringLiteral("a"));
    QCOMPARE(one.answer(Direction::ToMine, 2, ""), QStringLiteral("a"));
}

void TestReviews::worksWithoutMemory() {
    Test t({"01|a|a", "01|b|b"}, false);
    t.prepare(TestEngine::kReviewOrder);
    QCOMPARE(t.answer(Direction::ToMine, 2, ""), QStringLiteral("a"));
    QCOMPARE(t.answer(Direction::ToMine, 2, ""), QStringLiteral("b"));
    // With no reviews to tell what is done, the words come round again instead of running out.
    QCOMPARE(t.answer(Direction::ToMine, 2, ""), QStringLiteral("a"));
}

void TestReviews::countsTodaysReviews() {
    Test t({"01|a|a", "01|b|b", "02|c|c", "01|d|d", "01|e|e", "01|f|f"});
    t.reviewed("a", "a", 5);
    t.reviewed("b", "b", 0);
    t.reviewed("c", "c", 5);
    t.engine.setNewWordsPerDay(4);
    LessonChoice lesson1;
    lesson1.all = false;
    lesson1.lesson[1] = true;
    // a due; b new today, so one of the four new is taken; d, e, f new.
    ReviewCounts counts = t.engine.CountReviews(lesson1);
    // No selection is prepared here: the counts come straight from the lesson choice.
    QCOMPARE(counts.due, 1);
    QCOMPARE(counts.newWords, 3);
    t.engine.setNewWordsPerDay(2);
    // A limit of 2 less the one taken by "b" leaves 1, though three words are new.
    QCOMPARE(t.engine.CountReviews(lesson1).newWords, 1);
    LessonChoice all;
    // "c" of lesson 02 joins "a".
    QCOMPARE(t.engine.CountReviews(all).due, 2);
}

void TestReviews::tellsWhenTheNextReviewsFall() {
    Test t({"01|a|a", "01|b|b", "02|c|c"});
    t.reviewed("a", "a", 0);
    t.reviewed("b", "b", 0);
    t.engine.setNewWordsPerDay(0);
    LessonChoice all;
    // Both answered well today (Tuesday 22 December): due again in two days.
    QCOMPARE(t.engine.NextReviewsText(all),
             QStringLiteral("prossimo ripasso: giovedì 24 dicembre, 2 parole"));
    // A new word can be asked tomorrow: that is the next review.
    t.engine.setNewWordsPerDay(5);
    QCOMPARE(t.engine.NextReviewsText(all), QStringLiteral("prossimo ripasso: domani, 1 parola"));
    LessonChoice lesson2;
    lesson2.all = false;
    lesson2.lesson[2] = true;
    QCOMPARE(t.engine.NextReviewsText(lesson2),
             QStringLiteral("prossimo ripasso: domani, 1 parola"));
    // Nothing to come: no new word allowed, none reviewed.
    t.engine.setNewWordsPerDay(0);
    QCOMPARE(t.engine.NextReviewsText(lesson2), QString());
    // Without a memory there is no forecast.
    Test bare({"01|a|a"}, false);
    QCOMPARE(bare.engine.NextReviewsText(all), QString());
}

void TestReviews::progressWithinTheSelection_data() {
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("draws");
    QTest::addColumn<QString>("expected");
    QTest::newRow("random") << 1 << 2 << "Parola 2 di 4";
    QTest::newRow("forward") << 2 << 3 << "Parola 3 di 4";
    // The fifth draw of four words starts a new round, so the count returns to 1.
    QTest::newRow("forward, restarted") << 2 << 5 << "Parola 1 di 4";
    QTest::newRow("backward") << 3 << 1 << "Parola 1 di 4";
    QTest::newRow("critical") << 4 << 2 << "Parola 2 di 2";
    // "a" is due and the limit admits two of the three new words, so the total is 3, not 4.
    QTest::newRow("review: one due, two new") << 5 << 2 << "Parola 2 di 3";
}

void TestReviews::progressWithinTheSelection() {
    QFETCH(int, order);
    QFETCH(int, draws);
    QFETCH(QString, expected);
    Test t({"01|c|a|a", "01|b|b", "01|c|c|c", "01|d|d"});
    t.reviewed("a", "a", 5);
    t.engine.setNewWordsPerDay(2);
    t.prepare(order);
    // Each word is completed, since an unfinished one would be asked again and the position would
    // not advance.
    for (int i = 0; i < draws; ++i)
        t.answer(Direction::ToMine, 2, "");
    QCOMPARE(t.engine.ProgressText(), expected);
}

// The dialogs are faked, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestReviews)
#include "tst_core_reviews.moc"
