/*
 * Checks how reviewed words are remembered: the grade an answer earns, the FSRS formulas that turn
 * grades into stability, difficulty and a next day, and the file beside the vocabulary that keeps
 * the reviews. Tests with a _data partner run once per row of its table and compare the result
 * with a value written there. The file tests work in a temporary directory and go through record,
 * save and load, some with a file system that fails at one chosen call. Dates come from small
 * helpers that count from one fixed day in UTC, so results do not depend on the day of the run. No
 * test leaves state for another.
 */
#include "core/backupstore.h"
#include "core/companionfile.h"
#include "core/fsrsscheduler.h"
#include "core/reviewgrade.h"
#include "core/wordmemory.h"
#include "core/wordstatistics.h"
#include "support/fixtures.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The real file system, except that the rename that would put a new file in place fails, as
// a save killed just before it leaves things.
class NoRenameFileSystem : public FileSystem {
public:
    // Fails in the POSIX way, with -1 and errno set. The other calls are inherited, so a save does
    // its real work up to this last step.
    int rename(const char*, const char*) override {
        errno = EIO;
        return -1;
    }
};

// The real file system, except that reading any file fails, as a failing disk reports it.
class NoReadFileSystem : public FileSystem {
public:
    // Only reading fails. The file can still be found on disk, which makes this a different case
    // from a vocabulary that has no memory yet.
    ssize_t read(int, void*, size_t) override {
        errno = EIO;
        return -1;
    }
};

// A whole memory file with one word. After the two texts come three fields, here left empty (due
// date, stability, difficulty), and then the reviews; a line is read without those three. The
// first line is 19 bytes long with its line end, a length another test relies on to cut it off.
const QByteArray kOtherWindow = "Quarvelo ripasso 1\n"
                                "other\taltro\t\t\t\t2026-12-20T10:00:00Z I 4/10s 0e -\n";

// Only the two texts vary. The first two fields are the same for all words made here, so the tests
// tell words apart by their texts alone.
VocabularyEntry word(const QString& english, const QString& mine) {
    return {QStringLiteral("01"), QStringLiteral(" "), english, mine};
}

// 2026-12-22 at the given hour, UTC.
qint64 at(int day, int hour = 10) {
    // Negative days go back before the fixed day: at(-40) is 2026-11-12 at 10:00. Giving the time
    // as UTC keeps the time zone of the machine out of the result.
    return QDateTime(QDate(2026, 12, 22).addDays(day), QTime(hour, 0), Qt::UTC).toSecsSinceEpoch();
}

// The limit is fixed at 10 seconds, so the defaults give "good": 4 seconds is in time but more
// than a third of 10. Passing 2 seconds gives "easy", and help gives "again" whatever the time.
// Many expected due days below rest on these defaults.
Review review(qint64 when, int seconds = 4, int wrongKeys = 0, bool help = false) {
    return {when, 0, seconds, 10, wrongKeys, help};
}

} // namespace

// Qt Test runs the private slots as tests, and finds the table of a test by its name plus _data,
// so the two names must stay alike. The class has no fields: what a test needs it builds for
// itself.
class TestMemory : public QObject {
    Q_OBJECT
private slots:
    void gradesAnswers_data();
    void gradesAnswers();
    void forgettingCurve_data();
    void forgettingCurve();
    void intervalForRetention_data();
    void intervalForRetention();
    void firstReview_data();
    void firstReview();
    void nextDifficulty_data();
    void nextDifficulty();
    void stabilityAfterReview_data();
    void stabilityAfterReview();
    void sameDayRule_data();
    void sameDayRule();
    void replaysASequence();
    void namesTheFileBesideTheVocabulary_data();
    void namesTheFileBesideTheVocabulary();
    void roundTripIsExact();
    void damagedLineCostsOnlyThatLine();
    void refusesAnUnknownVersion();
    void killedSaveLeavesTheOldFile();
    void twoWindowsKeepEachOthersReviews();
    void memoryFollowsTheTexts();
    void schedulesDueWords();
    void noFileForAnEmptyMemory();
    void asPrivateAsItsVocabulary();
    void backupsKeepTheMemory();
    void aLinkSharesTheMemoryOfItsFile();
    void forecastAndHistoryByDay();
    void neverReplacesAFileItCannotRead_data();
    void neverReplacesAFileItCannotRead();
    void textsWithTabsAreTwoWords();
    void keepsWhatItCannotRead();
    void boundsWhatADamagedFileCosts();
    void acceptsAByteOrderMark();
    void aWordOnManyLinesIsOneWord();
    void findsEveryWordAfterManyChanges();
    void aLargeFileIsWrittenWhole();
};

// The rows sit on both sides of each border. Help gives "again". Reaching the limit gives "hard"
// when clean and "again" with a wrong key. In time, wrong keys count by their share of the
// letters, and a clean answer is "easy" up to a third of the limit, "good" after it.
void TestMemory::gradesAnswers_data() {
    QTest::addColumn<bool>("help");
    QTest::addColumn<int>("wrongKeys");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("letters"); // 0: not known
    QTest::addColumn<int>("grade");
    // The result is compared as a number, so these must match the values of ReviewGrade.
    const int again = 1, hard = 2, good = 3, easy = 4;
    QTest::newRow("help, fast and clean") << true << 0 << 1 << 10 << 5 << again;
    QTest::newRow("clean at the limit") << false << 0 << 10 << 10 << 5 << hard;
    QTest::newRow("clean past the limit") << false << 0 << 12 << 10 << 5 << hard;
    // Three wrong keys in 14 letters are far below half, so here it is the lateness together with
    // the errors that makes it "again".
    QTest::newRow("late with wrong keys") << false << 3 << 15 << 14 << 14 << again;
    QTest::newRow("late with a slip") << false << 1 << 10 << 10 << 8 << again;
    QTest::newRow("a slip, fast") << false << 1 << 2 << 10 << 5 << good;
    QTest::newRow("a slip, just in time") << false << 1 << 9 << 10 << 5 << good;
    // One wrong key is half of two letters and counts as forgotten, while the same slip in a word
    // of five stays "good".
    QTest::newRow("a slip in a word of two") << false << 1 << 2 << 10 << 2 << again;
    QTest::newRow("two wrong keys in eight letters") << false << 2 << 2 << 10 << 8 << hard;
    QTest::newRow("three wrong keys in eight letters") << false << 3 << 9 << 10 << 8 << hard;
    // The border itself: 4 of 8 is half and gives "again", where 3 of 8 in the row above still
    // gives "hard".
    QTest::newRow("wrong keys for half the letters") << false << 4 << 2 << 10 << 8 << again;
    QTest::newRow("twenty wrong keys in time") << false << 20 << 5 << 14 << 14 << again;
    // With 0 letters no share can be worked out, so even 20 wrong keys stop at "hard"; with 14
    // letters known, the row above gives "again".
    QTest::newRow("many wrong keys, letters unknown") << false << 20 << 5 << 10 << 0 << hard;
    QTest::newRow("clean, a third and more") << false << 0 << 4 << 10 << 5 << good;
    QTest::newRow("clean, just in time") << false << 0 << 9 << 10 << 5 << good;
    QTest::newRow("clean, within a third") << false << 0 << 3 << 10 << 5 << easy;
    QTest::newRow("clean, at once") << false << 0 << 0 << 10 << 5 << easy;
    // The third is taken exactly, without rounding: 5 seconds of 15 is just a third and "easy",
    // while 5 of 14 in the next row is past 4.67 and "good".
    QTest::newRow("a third of a longer limit") << false << 0 << 5 << 15 << 15 << easy;
    QTest::newRow("just over a third of 14") << false << 0 << 5 << 14 << 14 << good;
}

void TestMemory::gradesAnswers() {
    QFETCH(bool, help);
    QFETCH(int, wrongKeys);
    QFETCH(int, seconds);
    QFETCH(int, limit);
    QFETCH(int, letters);
    QFETCH(int, grade);
    // The braces fill the fields by position. Three neighbouring values and the last are plain
    // integers, so a changed order would still compile and only show up as wrong grades.
    QCOMPARE(int(GradeAnswer({help, wrongKeys, seconds, limit, letters})), grade);
}

// Expected values worked out from the published formulas with the default weights.
void TestMemory::forgettingCurve_data() {
    // Stability is the number of days after which the chance of recall has fallen to 90 %, which
    // the second and third rows fix. Only the ratio of days to stability counts: 30 days of 3 and
    // 100 days of 10 are both ten stabilities and give the same 0.6928.
    QTest::addColumn<double>("days");
    QTest::addColumn<double>("stability");
    QTest::addColumn<double>("expected");
    QTest::newRow("at once") << 0.0 << 1.0 << 1.0;
    QTest::newRow("after one stability") << 1.0 << 1.0 << 0.9;
    QTest::newRow("after ten stabilities") << 10.0 << 10.0 << 0.9;
    QTest::newRow("5 days of 2") << 5.0 << 2.0 << 0.8261358773620447;
    QTest::newRow("30 days of 3") << 30.0 << 3.0 << 0.6928266345726217;
    QTest::newRow("same ratio, same chance") << 100.0 << 10.0 << 0.6928266345726217;
}

void TestMemory::forgettingCurve() {
    QFETCH(double, days);
    QFETCH(double, stability);
    QFETCH(double, expected);
    // Compared within a small absolute margin, since floating-point results may differ in their
    // last bits.
    QVERIFY(qAbs(FsrsScheduler().retrievability(days, stability) - expected) < 1e-12);
}

void TestMemory::intervalForRetention_data() {
    QTest::addColumn<double>("stability");
    QTest::addColumn<double>("retention");
    QTest::addColumn<double>("days");
    QTest::addColumn<int>("wholeDays");
    QTest::newRow("90 % is the stability") << 10.0 << 0.9 << 10.0 << 10;
    QTest::newRow("80 % waits longer") << 10.0 << 0.8 << 33.159597862309816 << 33;
    QTest::newRow("95 % comes sooner") << 3.5 << 0.95 << 1.408955421964972 << 1;
    QTest::newRow("never under a day") << 0.2 << 0.9 << 0.2 << 1;
}

void TestMemory::intervalForRetention() {
    QFETCH(double, stability);
    QFETCH(double, retention);
    QFETCH(double, days);
    QFETCH(int, wholeDays);
    // The retention belongs to the scheduler, not to the call, so each row needs its own.
    const FsrsScheduler scheduler(retention);
    QVERIFY(qAbs(scheduler.intervalDays(stability) - days) < 1e-9);
    QCOMPARE(scheduler.nextIntervalDays(stability), wholeDays);
}

// With no history the grade alone sets the state. Stability rises with the grade and difficulty
// falls, down to its lower bound of 1 for "easy". The 2.3065 days of "good" and the 8.2956 of
// "easy" are the source of the due days of 2 and 8 in later tests.
void TestMemory::firstReview_data() {
    QTest::addColumn<int>("grade");
    QTest::addColumn<double>("stability");
    QTest::addColumn<double>("difficulty");
    QTest::newRow("again") << 1 << 0.212 << 6.4133;
    QTest::newRow("hard") << 2 << 1.2931 << 5.112170705601055;
    QTest::newRow("good") << 3 << 2.3065 << 2.118103970459015;
    QTest::newRow("easy, difficulty held at 1") << 4 << 8.2956 << 1.0;
}

void TestMemory::firstReview() {
    QFETCH(int, grade);
    QFETCH(double, stability);
    QFETCH(double, difficulty);
    const MemoryState s = FsrsScheduler().first(ReviewGrade(grade));
    QVERIFY(qAbs(s.stability - stability) < 1e-12);
    QVERIFY(qAbs(s.difficulty - difficulty) < 1e-12);
}

void TestMemory::nextDifficulty_data() {
    QTest::addColumn<double>("difficulty");
    QTest::addColumn<int>("grade");
    QTest::addColumn<double>("expected");
    QTest::newRow("again raises") << 5.0 << 1 << 8.341762369296838;
    QTest::newRow("good barely moves") << 5.0 << 3 << 4.9902283692968386;
    QTest::newRow("easy lowers") << 5.0 << 4 << 3.3144613692968385;
    QTest::newRow("damped near the top") << 9.5 << 1 << 9.820881769296838;
    QTest::newRow("never under 1") << 1.2 << 4 << 1.0;
}

void TestMemory::nextDifficulty() {
    QFETCH(double, difficulty);
    QFETCH(int, grade);
    QFETCH(double, expected);
    QVERIFY(qAbs(FsrsScheduler().nextDifficulty(difficulty, ReviewGrade(grade)) - expected) <
            1e-12);
}

// One table serves three methods, and the first column picks which. Columns a method does not take
// still need a value: the "short" rows have 0.0 for difficulty and retrievability, and the grade
// in the "forget" rows is not passed on.
void TestMemory::stabilityAfterReview_data() {
    QTest::addColumn<QString>("rule");
    QTest::addColumn<double>("difficulty");
    QTest::addColumn<double>("stability");
    QTest::addColumn<double>("retrievability");
    QTest::addColumn<int>("grade");
    QTest::addColumn<double>("expected");
    // The same word under three grades: from a stability of 3 days, "good" leads to 11.1, "hard"
    // to 7.9 and "easy" to 18.1.
    QTest::newRow("recall good") << "recall" << 5.0 << 3.0 << 0.9 << 3 << 11.075750106177928;
    QTest::newRow("recall hard") << "recall" << 5.0 << 3.0 << 0.9 << 2 << 7.856756113855406;
    QTest::newRow("recall easy") << "recall" << 5.0 << 3.0 << 0.9 << 4 << 18.12507237386064;
    QTest::newRow("recall late") << "recall" << 8.0 << 20.0 << 0.7 << 3 << 83.8860865544445;
    QTest::newRow("forget") << "forget" << 5.0 << 3.0 << 0.9 << 1 << 0.6968564784839522;
    // A forgotten word does not go back to the start: from 20 days it keeps 2.6, while one of 3
    // days in the row above keeps 0.7.
    QTest::newRow("forget a stable word")
        << "forget" << 8.0 << 20.0 << 0.7 << 1 << 2.625664542189846;
    QTest::newRow("forget, held by the same-day rule")
        << "forget" << 2.0 << 0.5 << 0.5 << 1 << 0.3646069764356305;
    QTest::newRow("same day again") << "short" << 0.0 << 0.212 << 0.0 << 1 << 0.08335671711031603;
    // "Hard" and "good" leave the stability of 2.3065 unchanged here: the same-day factor would
    // come out below 1 and is raised to 1.
    QTest::newRow("same day hard keeps") << "short" << 0.0 << 2.3065 << 0.0 << 2 << 2.3065;
    QTest::newRow("same day good keeps") << "short" << 0.0 << 2.3065 << 0.0 << 3 << 2.3065;
    QTest::newRow("same day easy") << "short" << 0.0 << 8.2956 << 0.0 << 4 << 13.046064691177456;
    QTest::newRow("same day good, stable") << "short" << 0.0 << 50.0 << 0.0 << 3 << 50.0;
}

void TestMemory::stabilityAfterReview() {
    QFETCH(QString, rule);
    QFETCH(double, difficulty);
    QFETCH(double, stability);
    QFETCH(double, retrievability);
    QFETCH(int, grade);
    QFETCH(double, expected);
    const FsrsScheduler s;
    // A rule other than "recall" and "forget" goes to shortTermStability, so a new word in the
    // first column needs its own branch here.
    const double got = rule == "recall"   ? s.recallStability(difficulty, stability, retrievability,
                                                              ReviewGrade(grade))
                       : rule == "forget" ? s.forgetStability(difficulty, stability, retrievability)
                                          : s.shortTermStability(stability, ReviewGrade(grade));
    // Seventeen significant digits identify a double exactly, so the printed value can be compared
    // with the table digit for digit.
    QVERIFY2(qAbs(got - expected) < 1e-9, qPrintable(QString::number(got, 'g', 17)));
}

// A second review on the same day: S' = S e^(w17 (G - 3 + w18)) S^-w19, where only a forgotten
// word may come out less stable (the factor is at least 1 from "difficile" up). The expected
// values come from that formula with the default weights; the difficulty moves as on any day.
void TestMemory::sameDayRule_data() {
    QTest::addColumn<double>("stability");
    QTest::addColumn<double>("difficulty");
    QTest::addColumn<int>("grade");
    QTest::addColumn<double>("expectedS");
    QTest::addColumn<double>("expectedD");
    // The number in the name is the bare formula: its factor at S = 100 and "hard" is about 0.45,
    // which would give 45.1. The lower bound of 1 keeps the word at 100. Difficulty has no such
    // bound and still rises from 5 to 6.67.
    QTest::newRow("stable, hard keeps (was 45.1)")
        << 100.0 << 5.0 << 2 << 100.0 << 6.665995369296838;
    QTest::newRow("stable, again lowers")
        << 100.0 << 5.0 << 1 << 26.22271415731674 << 8.341762369296838;
    QTest::newRow("stable, good keeps") << 100.0 << 5.0 << 3 << 100.0 << 4.9902283692968386;
    QTest::newRow("stable, easy raises")
        << 100.0 << 5.0 << 4 << 133.5032721130538 << 3.3144613692968385;
    // The bound holds for weak words too: the bare factor is about 0.68 and would turn 0.212 into
    // 0.143.
    QTest::newRow("fresh, hard keeps (was 0.143)")
        << 0.212 << 9.5 << 2 << 0.212 << 9.653305069296838;
    QTest::newRow("fresh, again lowers")
        << 0.212 << 9.5 << 1 << 0.08335671711031603 << 9.820881769296838;
    QTest::newRow("fresh, good raises")
        << 0.212 << 9.5 << 3 << 0.24668918777567272 << 9.485728369296838;
    QTest::newRow("fresh, easy raises")
        << 0.212 << 9.5 << 4 << 0.42437996387663374 << 9.318151669296837;
    // "Good" raises only weak words, since the factor shrinks as stability grows. At 1.5 it is
    // 1.023 and gives 1.5346; at 100, in a row above, it is held at 1.
    QTest::newRow("good, unstable, raises")
        << 1.5 << 5.0 << 3 << 1.5345873292180081 << 4.9902283692968386;
}

void TestMemory::sameDayRule() {
    QFETCH(double, stability);
    QFETCH(double, difficulty);
    QFETCH(int, grade);
    QFETCH(double, expectedS);
    QFETCH(double, expectedD);
    // Zero days since the last review is what selects the same-day rule inside next(). Going
    // through next() instead of shortTermStability() also checks that difficulty is updated along
    // with it.
    const MemoryState after = FsrsScheduler().next({stability, difficulty}, 0, ReviewGrade(grade));
    QVERIFY2(qAbs(after.stability - expectedS) < 1e-9,
             qPrintable(QString::number(after.stability, 'g', 17)));
    QVERIFY(qAbs(after.difficulty - expectedD) < 1e-9);
}

// Good on the first day, good three days later, forgotten (help) ten days after that.
void TestMemory::replaysASequence() {
    // Follows one word through the memory and the scheduler together: record() must grade the
    // answer, work out the days since the last review and update state, due day and totals.
    WordMemory memory;
    // With offset 0 a day runs from midnight to midnight UTC, the same days that at() counts.
    memory.setUtcOffset(0);
    const VocabularyEntry w = word("house", "casa");
    memory.record(w, review(at(0)));
    memory.record(w, review(at(3)));
    const WordRecord& r = memory.word(memory.indexOf(w));
    QVERIFY(qAbs(r.state.stability - 13.826903694354572) < 1e-9);
    QVERIFY(qAbs(r.state.difficulty - 2.1112142357853942) < 1e-9);
    // The interval is rounded to the nearest day: a stability of 13.83 at the default retention
    // gives 14, counted from the day of the last review and not from the first.
    QCOMPARE(r.dueDay, memory.dayOf(at(3)) + 14);
    // Help alone makes this "again"; the 12 seconds, past the limit of 10, would without it only
    // have given "hard".
    memory.record(w, review(at(13), 12, 0, true));
    // Looked up again instead of going on with r, so the checks do not rest on a reference held
    // across record().
    const WordRecord& after = memory.word(memory.indexOf(w));
    QVERIFY(qAbs(after.state.stability - 1.6661407475790255) < 1e-9);
    QVERIFY(qAbs(after.state.difficulty - 7.392238132342694) < 1e-9);
    QCOMPARE(after.dueDay, memory.dayOf(at(13))); // forgotten: again the same day
    QCOMPARE(after.errors, 1);
    // The mean takes in the forgotten review as well: (4 + 4 + 12) / 3 is 6.67 seconds.
    QCOMPARE(after.meanSeconds, (4.0 + 4.0 + 12.0) / 3.0);
}

// Only a final .eng is replaced, in upper or lower case; another extension stays and the new one
// is added after it, so notes.txt and notes.eng get different files. A vocabulary without a path
// has no memory file either.
void TestMemory::namesTheFileBesideTheVocabulary_data() {
    QTest::addColumn<QString>("vocabulary");
    QTest::addColumn<QString>("memory");
    QTest::newRow("eng") << "/d/lista.eng"
                         << "/d/lista.ripasso";
    QTest::newRow("ENG") << "/d/LISTA.ENG"
                         << "/d/LISTA.ripasso";
    QTest::newRow("other extension") << "/d/notes.txt"
                                     << "/d/notes.txt.ripasso";
    QTest::newRow("no extension") << "/d/lista"
                                  << "/d/lista.ripasso";
    QTest::newRow("eng inside the name") << "/d/a.eng.bak"
                                         << "/d/a.eng.bak.ripasso";
    QTest::newRow("no file yet") << ""
                                 << "";
}

void TestMemory::namesTheFileBesideTheVocabulary() {
    QFETCH(QString, vocabulary);
    QFETCH(QString, memory);
    QCOMPARE(WordMemory::PathFor(vocabulary), memory);
}

// Tab, line end and backslash all have a meaning in the file, so texts that contain them must be
// escaped when written and restored when read. Comparing the second writing with the first catches
// whatever the single checks do not name.
void TestMemory::roundTripIsExact() {
    WordMemory memory;
    memory.record(word("house", "casa"), review(at(0)));
    // This review is traced into the text below: two days on gives 2026-12-24, the 2 is written as
    // A, then 12 of 14 seconds, one wrong key as 1e, help as "aiuto", and "ancora" as the grade
    // that help leads to.
    memory.record(word("house", "casa"), {at(2), 2, 12, 14, 1, true});
    memory.record(word("tab\there \\ too", "riga\nnuova àèì"), {at(1), 1, 3, 10, 2, false});
    const QByteArray bytes = memory.format();
    QVERIFY(bytes.startsWith("Quarvelo ripasso 2\n"));
    QVERIFY(bytes.contains("house\tcasa\t"));
    QVERIFY(bytes.contains("2026-12-24T10:00:00Z A 12/14s 1e aiuto ancora"));

    WordMemory again;
    QStringList problems;
    QVERIFY(again.parse(bytes, problems));
    QVERIFY(problems.isEmpty());
    QCOMPARE(again.size(), 2);
    const int odd =
        again.indexOf(QStringLiteral("tab\there \\ too"), QStringLiteral("riga\nnuova àèì"));
    QVERIFY(odd >= 0);
    // Compares whole reviews, so a field lost in writing or reading shows up here and not just a
    // wrong count.
    QCOMPARE(again.word(odd).reviews,
             memory.word(memory.indexOf(word("tab\there \\ too", "riga\nnuova àèì"))).reviews);
    QCOMPARE(again.format(), bytes);
}

void TestMemory::damagedLineCostsOnlyThatLine() {
    // Each bad line fails in its own way: a month 13, an unknown letter X, a time without its
    // limit, and no fields at all. The good ones also show what is allowed: Windows line ends, a #
    // comment, empty fields and a review without the grade word at its end.
    const QByteArray bytes =
        "Quarvelo ripasso 1\r\n"
        "# a comment\r\n"
        "a\tb\t2026-12-23\t2.31\t2.12\t2026-12-22T10:00:00Z I 4/10s 0e - bene\r\n"
        "c\td\t\t\t\t2026-13-22T10:00:00Z I 4/10s 0e -\r\n"
        "e\tf\t\t\t\t2026-12-22T10:00:00Z X 4/10s 0e -\r\n"
        "g\th\t\t\t\t2026-12-22T10:00:00Z I 4s 0e -\r\n"
        "just some words\r\n"
        "i\tj\t\t\t\t2026-12-22T10:00:00Z M 4/10s 0e aiuto\r\n";
    WordMemory memory;
    QStringList problems;
    QVERIFY(memory.parse(bytes, problems));
    QCOMPARE(memory.size(), 2);
    QVERIFY(memory.indexOf(QStringLiteral("a"), QStringLiteral("b")) >= 0);
    QVERIFY(
        memory.word(memory.indexOf(QStringLiteral("i"), QStringLiteral("j"))).reviews[0].helpUsed);
    QCOMPARE(problems, QStringList({"Riga 4 del file di ripasso non leggibile: saltata.",
                                    "Riga 5 del file di ripasso non leggibile: saltata.",
                                    "Riga 6 del file di ripasso non leggibile: saltata.",
                                    "Riga 7 del file di ripasso non leggibile: saltata."}));
}

void TestMemory::refusesAnUnknownVersion() {
    QTemporaryDir dir;
    const QString vocabulary = dir.filePath("lista.eng");
    // Built from kVersion, so the file stays one version ahead when the format moves on.
    const QByteArray later = "Quarvelo ripasso " + QByteArray::number(WordMemory::kVersion + 1) +
                             "\nwhatever comes later\n";
    QVERIFY(writeFile(WordMemory::PathFor(vocabulary), later));
    WordMemory memory;
    QStringList problems;
    QString error;
    // A file from a later version does not make load() fail: it returns true with an empty memory
    // and one problem to show. The refusal comes at save(), which would otherwise replace reviews
    // this program cannot read.
    QVERIFY(memory.load(vocabulary, problems, error));
    QVERIFY(memory.isEmpty());
    QCOMPARE(problems.size(), 1);
    // Gives the memory something to write, since saving an empty one succeeds without writing a
    // file.
    memory.record(word("a", "b"), review(at(0)));
    QVERIFY(!memory.save(vocabulary, error));
    QCOMPARE(readFile(WordMemory::PathFor(vocabulary)), later);
}

void TestMemory::killedSaveLeavesTheOldFile() {
    QTemporaryDir dir;
    const QString vocabulary = dir.filePath("lista.eng");
    WordMemory memory;
    QString error;
    memory.record(word("a", "b"), review(at(0)));
    // The first save uses the real file system, so there is an old file that the failing save
    // could damage.
    QVERIFY(memory.save(vocabulary, error));
    const QByteArray before = readFile(WordMemory::PathFor(vocabulary));
    memory.record(word("c", "d"), review(at(1)));
    NoRenameFileSystem fs;
    // The new text is put in place only by the rename, so when that fails save() returns false and
    // the old file still has all its bytes.
    QVERIFY(!memory.save(vocabulary, error, fs));
    QVERIFY(error.startsWith("Il file di ripasso"));
    QCOMPARE(readFile(WordMemory::PathFor(vocabulary)), before);
}

void TestMemory::twoWindowsKeepEachOthersReviews() {
    // Two memories stand for two windows open on the same vocabulary. What is checked is that
    // save() merges with what the file holds by then, instead of writing over it.
    QTemporaryDir dir;
    const QString vocabulary = dir.filePath("lista.eng");
    QStringList problems;
    QString error;
    WordMemory first, second;
    first.record(word("old", "vecchio"), review(at(0)));
    first.record(word("gone", "andato"), review(at(0)));
    QVERIFY(first.save(vocabulary, error));
    // Read back after its own save, so both windows start from the same content of the file.
    QVERIFY(first.load(vocabulary, problems, error));
    QVERIFY(second.load(vocabulary, problems, error));

    first.record(word("old", "vecchio"), review(at(1)));
    first.take(word("gone", "andato"));
    second.record(word("old", "vecchio"), review(at(2)));
    second.record(word("new", "nuovo"), review(at(2)));
    QVERIFY(first.save(vocabulary, error));
    // The order matters: the second window read the file before the first one changed it, so this
    // save must take in a review it has never seen.
    QVERIFY(second.save(vocabulary, error));

    WordMemory read;
    QVERIFY(read.load(vocabulary, problems, error));
    // The shared review of day 0 counts once, and days 1 and 2 come from one window each.
    QCOMPARE(read.word(read.indexOf(word("old", "vecchio"))).reviews.size(), 3);
    QVERIFY(read.indexOf(word("new", "nuovo")) >= 0);
    // The second window still had the deleted word from before: it is its memory, kept.
    QVERIFY(read.indexOf(word("gone", "andato")) >= 0);
    QVERIFY(problems.isEmpty());
}

void TestMemory::memoryFollowsTheTexts() {
    WordMemory memory;
    const VocabularyEntry before = word("hose", "tubo"), after = word("house", "casa");
    memory.record(before, review(at(0)));
    memory.record(word("other", "altro"), review(at(0)));
    // The reviews move to the new texts and the old ones are no longer found, so correcting a word
    // does not make it a new one.
    memory.rename(before, after);
    QCOMPARE(memory.indexOf(before), -1);
    QCOMPARE(memory.word(memory.indexOf(after)).reviews.size(), 1);

    const std::optional<WordRecord> taken = memory.take(after);
    QVERIFY(taken);
    QCOMPARE(memory.indexOf(after), -1);
    QVERIFY(memory.indexOf(word("other", "altro")) >= 0); // the last one moved into its place
    // A record that was taken out can go back in whole, with its reviews, as undoing a deletion
    // needs.
    memory.put(*taken);
    QCOMPARE(memory.word(memory.indexOf(after)).reviews, taken->reviews);
}

void TestMemory::schedulesDueWords() {
    WordMemory memory;
    // One hour east of UTC, so that the day of a review in local time can differ from its day in
    // UTC.
    memory.setUtcOffset(3600);
    const VocabularyEntry good = word("a", "b"), forgotten = word("c", "d");
    memory.record(good, review(at(0)));                  // good: 2.3 days, due in 2
    memory.record(forgotten, review(at(0), 0, 0, true)); // again: due the same day
    const WordRecord& g = memory.word(memory.indexOf(good));
    QCOMPARE(WordMemory::dateOfDay(g.dueDay), QDate(2026, 12, 24));
    QVERIFY(!memory.isDue(g, at(1)));
    // Due is a matter of whole days: the exact interval is 2.3065 days, but the word is already
    // due at 10:00 on the second day.
    QVERIFY(memory.isDue(g, at(2)));
    QVERIFY(memory.isDue(memory.word(memory.indexOf(forgotten)), at(0, 11)));
    QCOMPARE(memory.newOnDay(at(0, 20)), 2);
    QCOMPARE(memory.newOnDay(at(0, 23)), 0); // past midnight one hour east
    // Here the chance of recall is worked out from seconds, not whole days: 2.3065 days are
    // 199281.6 seconds. The margin is wider than elsewhere because the cast drops the fraction of
    // a second.
    QVERIFY(qAbs(memory.retrievability(g, at(0) + qint64(g.state.stability * 86400)) - 0.9) < 1e-6);
    // A higher retention asks sooner.
    memory.setDesiredRetention(0.97);
    // The new retention applies to words already held: their due days are worked out again, here
    // from the 24th to the 23rd, with no new review.
    QCOMPARE(WordMemory::dateOfDay(memory.word(memory.indexOf(good)).dueDay), QDate(2026, 12, 23));
}

void TestMemory::noFileForAnEmptyMemory() {
    QTemporaryDir dir;
    const QString vocabulary = dir.filePath("lista.eng");
    WordMemory memory;
    QString error;
    QStringList problems;
    // A missing file is an ordinary start and not an error, and saving nothing succeeds without
    // leaving a file behind.
    QVERIFY(memory.load(vocabulary, problems, error));
    QVERIFY(memory.save(vocabulary, error));
    QVERIFY(!QFile::exists(WordMemory::PathFor(vocabulary)));
}

// It tells what was studied and when, so it is read by no more people than the vocabulary.
void TestMemory::asPrivateAsItsVocabulary() {
    QTemporaryDir dir;
    const QString vocabulary = dir.filePath("lista.eng");
    QVERIFY(writeFile(vocabulary, "@@ 1\r\n"));
    // Under the umask of 022 set below, a file created in the ordinary way could be read by
    // others. Only taking over the permissions of the vocabulary gives the memory the same narrow
    // ones.
    QVERIFY(QFile::setPermissions(vocabulary, QFile::ReadOwner | QFile::WriteOwner));
    // The umask belongs to the whole process. The result of the save is kept in a variable and
    // checked only after the umask is back, because a failed QVERIFY leaves the function at once
    // and would pass the changed value on to the later tests.
    const mode_t umaskBefore = ::umask(022);
    WordMemory memory;
    QString error;
    memory.record(word("a", "b"), review(at(0)));
    const bool saved = memory.save(vocabulary, error);
    ::umask(umaskBefore);
    QVERIFY2(saved, qPrintable(error));
    // On Unix Qt reports the rights of the owner and, separately, those of the current user. Here
    // they are the same person, so both pairs are expected.
    QCOMPARE(QFile::permissions(WordMemory::PathFor(vocabulary)),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

void TestMemory::backupsKeepTheMemory() {
    QTemporaryDir dir;
    // A copy is a vocabulary with its memory beside it, named by the same rule, so PathFor(copy)
    // finds the memory of a copy as it does for the original.
    BackupStore store(dir.filePath("copie"));
    const QString vocabulary = dir.filePath("lista.eng");
    QVERIFY(writeFile(vocabulary, "@@ 1\r\n"));
    QString error;
    QVERIFY(store.keepPrevious(vocabulary, error).endsWith(".eng")); // no memory: none copied
    QVERIFY(writeFile(vocabulary, "@@ 2\r\n"));
    QVERIFY(writeFile(WordMemory::PathFor(vocabulary), "Quarvelo ripasso 1\n"));
    const QString copy = store.keepPrevious(vocabulary, error);
    QVERIFY(error.isEmpty());
    QCOMPARE(readFile(WordMemory::PathFor(copy)), QByteArray("Quarvelo ripasso 1\n"));
    // Discarding a copy must remove both files, or the memory would stay behind without its
    // vocabulary.
    store.discard(copy);
    QVERIFY(!QFile::exists(WordMemory::PathFor(copy)));
    // Looks at the whole folder: the first copy was made when there was no memory, so after the
    // discard no memory file may be left at all.
    QCOMPARE(QDir(store.folderFor(vocabulary)).entryList({"*.ripasso"}).size(), 0);
}

// Through a link the vocabulary is the file it points to, for its lock and its copies, and so
// for its memory: a second name must not start a second memory the copies never see.
void TestMemory::aLinkSharesTheMemoryOfItsFile() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("studio"));
    // The link lies in another folder than its file, so a memory named after the link would end up
    // in a different place from one named after the file.
    const QString real = dir.filePath("studio/verbi.eng"), link = dir.filePath("verbi.eng");
    QVERIFY(writeFile(real, "@@ 1\r\n"));
    QVERIFY(QFile::link(real, link));
    WordMemory memory;
    QString error;
    memory.record(word("a", "b"), review(at(0)));
    QVERIFY(memory.save(link, error));
    WordMemory read;
    QStringList problems;
    // Saved through the link and read through the real path: both must lead to the same memory
    // file.
    QVERIFY(read.load(real, problems, error));
    QVERIFY(read.indexOf(word("a", "b")) >= 0);

    BackupStore store(dir.filePath("copie"));
    const QString copy = store.keepPrevious(link, error);
    QVERIFY(error.isEmpty());
    // The line end in front makes sure the match starts at the beginning of a line, where the
    // English text stands.
    QVERIFY(readFile(WordMemory::PathFor(copy)).contains("\na\tb\t"));
}

void TestMemory::forecastAndHistoryByDay() {
    WordMemory memory;
    memory.setUtcOffset(0);
    // The last of these never gets a review. It has no due day, so it must not appear in the
    // forecast.
    const QVector<VocabularyEntry> entries = {word("a", "a"), word("b", "b"), word("c", "c"),
                                              word("d", "d")};
    memory.record(entries[0], review(at(-10)));             // good 10 days ago: overdue, today
    memory.record(entries[1], review(at(0), 2));            // easy today: in 8 days
    memory.record(entries[2], review(at(-1), 12, 0, true)); // again yesterday: due since, today
    memory.record(entries[2], review(at(0), 4));            // good today, same day: in 2 days
    memory.record(word("gone", "via"), review(at(-40)));    // not in the vocabulary
    // Place i stands for i days from today, and place 0 also takes what is overdue. The word from
    // outside the vocabulary is overdue too but adds nothing, which is why place 0 holds 1 and not
    // 2.
    QVector<int> expected(30, 0);
    expected[0] = 1;
    expected[2] = 1;
    expected[8] = 1;
    QCOMPARE(ReviewForecast(entries, memory, at(0, 20), 30), expected);

    // The history runs the other way, oldest day first: place 29 is today, 28 yesterday and 19 ten
    // days ago. It counts reviews, not words, so the word reviewed yesterday and today appears on
    // both days.
    const QVector<ReviewDay> done = ReviewHistory(memory, at(0, 20), 30);
    QCOMPARE(done.size(), 30);
    QCOMPARE(done[29].reviews, 2);
    QCOMPARE(done[29].remembered, 2);
    QCOMPARE(done[28].reviews, 1);
    // Yesterday's answer needed help and was graded "again", so it counts as a review but not as
    // remembered.
    QCOMPARE(done[28].remembered, 0);
    QCOMPARE(done[19].reviews, 1);
    int total = 0;
    for (const ReviewDay& d : done)
        total += d.reviews;
    QCOMPARE(total, 4); // the one 40 days ago is out of range
}

void TestMemory::neverReplacesAFileItCannotRead_data() {
    QTest::addColumn<QByteArray>("onDisk"); // empty: kOtherWindow, read with a failing disk
    QTest::addColumn<QString>("said");
    QTest::newRow("input/output error") << QByteArray() << "non si può leggere: errore di lettura";
    // "big" is a mark for the test, which makes a file one byte over the limit, and not the
    // content itself.
    QTest::newRow("larger than the limit") << QByteArray("big") << "troppo grande";
    // Cutting 19 bytes removes the whole first line with its line end and leaves an otherwise good
    // line of a word.
    QTest::newRow("no first line")
        << QByteArray(kOtherWindow).mid(19) << "non comincia con la riga «Quarvelo ripasso 2»";
    QTest::newRow("a later version")
        << QByteArray("Quarvelo ripasso 9\nwhatever comes later\n") << "versione più recente";
}

// Whatever the file holds would go with it: it stays as it is, the reviews of this run wait
// beside it, and the next reading that can read it adds them.
void TestMemory::neverReplacesAFileItCannotRead() {
    QFETCH(QByteArray, onDisk);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString vocabulary = dir.filePath("lista.eng");
    const QString file = WordMemory::PathFor(vocabulary);
    WordMemory memory;
    memory.record(word("mine", "mia"), review(at(0)));
    NoReadFileSystem failingDisk;
    FileSystem plain;
    // Both saves below go through this one. The later loads and the last save use the ordinary
    // file system, as if the disk had recovered.
    FileSystem& fs = onDisk.isEmpty() ? static_cast<FileSystem&>(failingDisk) : plain;
    // The start of the file is good and only its size is over the limit, so it is the size alone
    // that must lead to the refusal.
    if (onDisk == "big") {
        QVERIFY(writeFile(file, kOtherWindow));
        QVERIFY(::truncate(QFile::encodeName(file).constData(), WordMemory::kMaxFileBytes + 1) ==
                0); // sparse: no disk space taken
    } else {
        QVERIFY(writeFile(file, onDisk.isEmpty() ? kOtherWindow : onDisk));
    }
    const QByteArray before = readFile(file);
    QString error;
    // save() has to read the file before it can merge with it. When that fails it writes nothing
    // there, puts its reviews in a file of their own and returns false with an error that names
    // the reason and that file.
    QVERIFY(!memory.save(vocabulary, error, fs));
    QVERIFY2(error.contains(said), qPrintable(error));
    QVERIFY2(error.contains("non è stato sovrascritto"), qPrintable(error));
    QCOMPARE(readFile(file), before);
    QStringList aside = WordMemory::SetAsidePaths(file);
    QCOMPARE(aside.size(), 1);
    QVERIFY2(error.contains(QDir::toNativeSeparators(aside[0])), qPrintable(error));
    QVERIFY(QFileInfo(aside[0]).fileName().startsWith("lista.da-unire-"));
    // The reviews are on disk, but not in the memory file, so the memory must still count as
    // unsaved.
    QVERIFY(memory.isChanged());

    // A second failure uses the same file; a review recorded since is in it too.
    memory.record(word("mine", "mia"), review(at(1)));
    QVERIFY(!memory.save(vocabulary, error, fs));
    QCOMPARE(WordMemory::SetAsidePaths(file), aside);

    // Once the file can be read, both are there, and what was set aside goes into it.
    QVERIFY(writeFile(file, kOtherWindow));
    // A fresh memory stands for the next run, which knows nothing of the reviews set aside but
    // what it finds on disk.
    WordMemory next;
    QStringList problems;
    QVERIFY(next.load(vocabulary, problems, error));
    QVERIFY(problems.isEmpty());
    QVERIFY(next.indexOf(word("other", "altro")) >= 0);
    // Both reviews come from the file set aside, while the other word checked above comes from the
    // memory file: load() joins the two.
    QCOMPARE(next.word(next.indexOf(word("mine", "mia"))).reviews.size(), 2);
    next.record(word("third", "terza"), review(at(2)));
    QVERIFY2(next.save(vocabulary, error), qPrintable(error));
    // The file set aside goes away once a save has put its reviews in the memory file. If it went
    // at loading, a crash before the save would lose them.
    QVERIFY(WordMemory::SetAsidePaths(file).isEmpty());
    WordMemory last;
    QVERIFY(last.load(vocabulary, problems, error));
    QCOMPARE(last.size(), 3);
    QCOMPARE(last.word(last.indexOf(word("mine", "mia"))).reviews.size(), 2);
}

// Joined by a bare tab, both pairs of texts would read a, b, c with tabs between. The words must
// stay apart in memory and in the file, and their different days show that neither got the other's
// review.
void TestMemory::textsWithTabsAreTwoWords() {
    QTemporaryDir dir;
    const QString vocabulary = dir.filePath("lista.eng");
    WordMemory memory;
    memory.record(word("a\tb", "c"), review(at(0)));
    memory.record(word("a", "b\tc"), review(at(1)));
    QCOMPARE(memory.size(), 2);
    QString error;
    QVERIFY(memory.save(vocabulary, error));
    WordMemory read;
    QStringList problems;
    QVERIFY(read.load(vocabulary, problems, error));
    QCOMPARE(read.size(), 2);
    QCOMPARE(read.word(read.indexOf(word("a", "b\tc"))).reviews[0].when, at(1));
    QCOMPARE(read.word(read.indexOf(word("a\tb", "c"))).reviews[0].when, at(0));
}

// A review that cannot be read costs neither the good ones beside it nor its own text; a line
// of no word stays in the file too, for a later version or a person to make sense of.
void TestMemory::keepsWhatItCannotRead() {
    QTemporaryDir dir;
    const QString vocabulary = dir.filePath("lista.eng");
    const QByteArray bad = "2026-12-23T10:00:00Z Q 4/10s 0e -";
    const QByteArray bytes = "Quarvelo ripasso 1\n"
                             "a\tb\t\t\t\t2026-12-22T10:00:00Z I 4/10s 0e -\t" +
                             bad +
                             "\t2026-12-24T10:00:00Z I 4/10s 0e -\n"
                             "not a word at all\n"
                             "c\\q\td\t\t\t\t2026-12-22T10:00:00Z I 4/10s 0e -\n"
                             "carriage returns\r\r\n";
    QVERIFY(writeFile(WordMemory::PathFor(vocabulary), bytes));
    WordMemory memory;
    QStringList problems;
    QString error;
    QVERIFY(memory.load(vocabulary, problems, error));
    QCOMPARE(memory.size(), 1);
    // The bad review does not cost the word its line, since good ones stand beside it. A line
    // whose only review is bad is skipped whole, as another test shows.
    QCOMPARE(memory.word(0).reviews.size(), 2);
    QCOMPARE(problems,
             QStringList({"Riga 2 del file di ripasso: 1 ripassi non leggibili, conservati come "
                          "sono.",
                          "Riga 3 del file di ripasso non leggibile: saltata.",
                          "Riga 4 del file di ripasso non leggibile: saltata.",
                          "Riga 5 del file di ripasso non leggibile: saltata."}));
    // A new review makes sure there is something to save, so that the file is really written
    // again.
    memory.record(word("e", "f"), review(at(3)));
    QVERIFY(memory.save(vocabulary, error));
    const QByteArray saved = readFile(WordMemory::PathFor(vocabulary));
    // In the new file the unreadable review comes after the good ones, unchanged, while a good one
    // gains its grade word.
    QVERIFY(saved.contains("\t2026-12-24T10:00:00Z I 4/10s 0e - bene\t" + bad + "\n"));
    // Lines of no word go to the end, in their old order and byte for byte.
    QVERIFY(saved.endsWith("\nnot a word at all\nc\\q\td\t\t\t\t2026-12-22T10:00:00Z I 4/10s 0e -\n"
                           "carriage returns\r\r\n"));
    // Saved again, nothing doubles.
    QVERIFY(memory.load(vocabulary, problems, error));
    memory.record(word("e", "f"), review(at(4)));
    QVERIFY(memory.save(vocabulary, error));
    const QByteArray again = readFile(WordMemory::PathFor(vocabulary));
    // save() merges with a file that already has these texts, so they could easily be added a
    // second time.
    QCOMPARE(again.count(bad), 1);
    QCOMPARE(again.count("not a word at all"), 1);
    QCOMPARE(again.count("carriage returns\r\r\n"), 1); // as it was, its own line end apart

    // The word deleted takes its unreadable review with it.
    memory.take(word("a", "b"));
    // The file still holds the word when this save reads it, so the deletion must win over the
    // merge.
    QVERIFY(memory.save(vocabulary, error));
    QVERIFY(!readFile(WordMemory::PathFor(vocabulary)).contains(bad));
}

void TestMemory::boundsWhatADamagedFileCosts() {
    QByteArray bytes = "Quarvelo ripasso 1\n";
    // Past kProblemsNamed the problems are only counted. The 500 extra lines and the one with a
    // text too long make the 501 in the last message, which itself takes one more place in the
    // list.
    const int bad = WordMemory::kProblemsNamed + 500;
    for (int i = 0; i < bad; ++i)
        bytes += "x\n";
    // One character over the longest text allowed: the line is refused although its review is
    // good. The line after it shows that reading goes on.
    bytes += QByteArray(WordMemory::kLongestText + 1, 'e') +
             "\tb\t\t\t\t2026-12-22T10:00:00Z I 4/10s 0e -\n";
    bytes += "a\tb\t\t\t\t2026-12-22T10:00:00Z I 4/10s 0e -\n";
    WordMemory memory;
    QStringList problems;
    QVERIFY(memory.parse(bytes, problems));
    QCOMPARE(memory.size(), 1);
    QCOMPARE(problems.size(), WordMemory::kProblemsNamed + 1);
    QCOMPARE(problems.last(), "... e altre 501 righe del file di ripasso non leggibili.");
}

void TestMemory::acceptsAByteOrderMark() {
    QTemporaryDir dir;
    const QString vocabulary = dir.filePath("lista.eng");
    // Some editors put these three bytes in front of UTF-8 text. They must not hide the first
    // line, and the file saved afterwards starts without them.
    QVERIFY(writeFile(WordMemory::PathFor(vocabulary), "\xEF\xBB\xBF" + kOtherWindow));
    WordMemory memory;
    QStringList problems;
    QString error;
    QVERIFY(memory.load(vocabulary, problems, error));
    QVERIFY(problems.isEmpty());
    QCOMPARE(memory.size(), 1);
    memory.record(word("mine", "mia"), review(at(0)));
    QVERIFY2(memory.save(vocabulary, error), qPrintable(error));
    QVERIFY(readFile(WordMemory::PathFor(vocabulary)).startsWith("Quarvelo ripasso 2\n"));
}

// Each line's reviews are added to the word's, the same review once.
void TestMemory::aWordOnManyLinesIsOneWord() {
    QByteArray bytes = "Quarvelo ripasso 1\n";
    // Forty lines but only five different days, so each review appears eight times and must be
    // kept once.
    for (int i = 0; i < 40; ++i)
        bytes +=
            "a\tb\t\t\t\t2026-12-" + QByteArray::number(22 + i % 5) + "T10:00:00Z I 4/10s 0e -\n";
    WordMemory memory;
    QStringList problems;
    QVERIFY(memory.parse(bytes, problems));
    QCOMPARE(memory.size(), 1);
    QCOMPARE(memory.word(0).reviews.size(), 5);
    WordMemory oneByOne;
    oneByOne.setOrigin(0); // as the file's reviews, of no computer
    for (int i = 0; i < 5; ++i)
        oneByOne.record(word("a", "b"), review(at(i)));
    QCOMPARE(memory.word(0).reviews, oneByOne.word(0).reviews);
    // The state must come out as if the five reviews had been recorded one at a time in order, so
    // repeated lines may not count towards it.
    QCOMPARE(memory.word(0).state, oneByOne.word(0).state);
}

// Makes many random changes and keeps a plain set of numbers beside the memory as the expected
// content. Taking a word out moves another into its place, so lookup by texts must keep up with
// positions that change.
void TestMemory::findsEveryWordAfterManyChanges() {
    WordMemory memory;
    QSet<int> held;
    // A fixed seed gives the same steps in each run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (int step = 0; step < 4000; ++step) {
        const int n = int(random.bounded(600));
        // The second text has only seven values, so many words share it and both texts are needed
        // to tell them apart.
        const VocabularyEntry e = word(QString::number(n), QString::number(n % 7));
        if (held.contains(n) && random.bounded(2)) {
            QVERIFY(memory.take(e));
            held.remove(n);
        } else {
            // For a word already held this adds a review and not a second word, and the set
            // likewise does not grow.
            memory.record(e, review(at(step % 30)));
            held.insert(n);
        }
    }
    QCOMPARE(memory.size(), held.size());
    for (int n = 0; n < 600; ++n) {
        // In this loop the name hides the at() that makes times.
        const int at = memory.indexOf(QString::number(n), QString::number(n % 7));
        QCOMPARE(at >= 0, held.contains(n));
        // Finding some place is not enough: an index left behind by a move would point at a
        // different word.
        if (at >= 0)
            QCOMPARE(memory.word(at).english, QString::number(n));
    }
}

void TestMemory::aLargeFileIsWrittenWhole() {
    // Several megabytes, written a piece at a time: the file must be the text, line for line,
    // and a file read again and saved unchanged must stay as it is.
    QTemporaryDir dir;
    const QString vocabulary = dir.filePath("lista.eng");
    WordMemory memory;
    for (int n = 0; n < 40000; ++n) {
        // Two texts in three have a tab, which is escaped, and an accented letter, which takes
        // more than one byte in UTF-8. Pieces of the file therefore do not line up with the
        // lengths of the texts.
        const QString english = QString::number(n) + (n % 3 ? QStringLiteral("\tà") : QString());
        memory.record(word(english, QStringLiteral("città ") + QString::number(n % 97)),
                      review(at(n % 30)));
        // One word in five gets a second review a day later, so the lines differ in length and
        // number of fields.
        if (n % 5 == 0)
            memory.record(word(english, QStringLiteral("città ") + QString::number(n % 97)),
                          review(at(n % 30 + 1)));
    }
    QString error;
    QVERIFY(memory.save(vocabulary, error));
    const QByteArray written = readFile(WordMemory::PathFor(vocabulary));
    // The shift is worked out before the comparison: the file must be larger than 2097152 bytes,
    // or it would not test writing in pieces.
    QVERIFY(written.size() > 2 << 20);
    QCOMPARE(written, memory.format());
    WordMemory again;
    QStringList problems;
    QVERIFY(again.load(vocabulary, problems, error));
    QCOMPARE(again.size(), 40000);
    // Nothing has changed since loading, so whether or not the file is written again its bytes
    // must be the same.
    QVERIFY(again.save(vocabulary, error));
    QCOMPARE(readFile(WordMemory::PathFor(vocabulary)), written);
}

// Runs the tests without a graphical application, so no display is needed. The moc file is
// included below because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestMemory)
#include "tst_core_memory.moc"
