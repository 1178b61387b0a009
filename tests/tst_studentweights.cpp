/*
 * Checks how a student's own memory weights are fitted from recorded reviews, stored in the
 * settings and reported. A helper writes simulated reviews into a word memory saved for a
 * temporary path; the tests note that path as opened, call checkSoon() with a chosen date and wait
 * for the work to end. Results are then read back through static functions backed by the program
 * settings, the state the tests share.
 */
#include "core/vocabularylist.h"
#include "core/wordmemory.h"
#include "support/fakes.h"
#include "support/simulatedreviews.h"
#include "ui/programsettings.h"
#include "ui/studentweights.h"
#include "ui/wordstatisticswindow.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A vocabulary whose memory holds the simulated reviews, graded as the memory grades them.
QString vocabularyWithReviews(const QTemporaryDir& dir, const QString& name, int count) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
    f.close();
    WordMemory memory;
    // A fixed offset keeps the recorded days independent of the time zone of the machine running
    // the test.
    memory.setUtcOffset(0);
    const auto histories = SimulatedReviews(kUnusualWeights, count);
    for (size_t w = 0; w < histories.size(); ++w)
        for (const FitReview& r : histories[w]) {
            // This review is left as it is for grades other than Again and Hard. Those two are
            // produced indirectly, by help used or by time spent, since the memory works out the
            // grade itself.
            Review review{r.when, 0, 4, 10, 0, false};
            if (r.grade == ReviewGrade::Again)
                review.helpUsed = true;
            else if (r.grade == ReviewGrade::Hard)
                review.seconds = 10; // clean but at the limit
            // The index of the history names the word, so all reviews of history 0 fall on w0/p0
            // and form one sequence.
            memory.record({"01", " ", QStringLiteral("w%1").arg(w), QStringLiteral("p%1").arg(w)},
                          review);
        }
    QString error;
    if (!memory.save(path, error))
        qWarning("%s", qPrintable(error));
    return path;
}

} // namespace

class TestStudentWeights : public QObject {
    Q_OBJECT
private slots:
    // Weights, remembered paths and the date of the last fit outlive a StudentWeights object, so
    // each test must start from empty settings.
    void init() { ProgramSettings().clear(); }
    void fitsOnceEnoughReviewsAndOncePerDay();
    void fewReviewsKeepTheDefaults();
    void damagedSettingGivesTheDefaults();
};

void TestStudentWeights::fitsOnceEnoughReviewsAndOncePerDay() {
    QTemporaryDir dir;
    const QString path = vocabularyWithReviews(dir, QStringLiteral("a.eng"), 4000);
    StudentWeights weights;
    QSignalSpy adopted(&weights, &StudentWeights::weightsChanged);
    weights.noteOpened(path);
    weights.noteOpened(dir.filePath(QStringLiteral("gone.eng"))); // skipped: no memory file
    QCOMPARE(StudentWeights::RememberedPaths().size(), 2);
    QVERIFY(StudentWeights::Summary().contains(QStringLiteral("quelli predefiniti")));
    // The date is passed in, so the once-a-day rule can be tested without depending on the clock.
    const QDate today(2027, 3, 1);
    weights.checkSoon(today);
    QVERIFY(weights.isBusy());
    // The fit goes on after checkSoon() returns; the signal count and the stored weights are
    // settled only after this wait.
    weights.waitForDone();
    QVERIFY(!weights.isBusy());
    QCOMPARE(adopted.count(), 1);
    QVERIFY(StudentWeights::HasOwn());
    const FsrsScheduler::Weights own = StudentWeights::Stored();
    QCOMPARE(adopted.at(0).at(0).value<FsrsScheduler::Weights>(), own);
    QVERIFY(own != FsrsScheduler::kDefaultWeights);
    const QString summary = StudentWeights::Summary();
    // The expected text stops at "0," because the decimals of the loss depend on the fit; only a
    // value below one is required.
    QVERIFY2(summary.startsWith(QStringLiteral(
                 "Parametri della memoria: i tuoi, adattati su 4000 risposte. Ultimo "
                 "adattamento, su 4000 risposte: errore di previsione (log loss) 0,")),
             qPrintable(summary));
    QVERIFY(summary.endsWith(QStringLiteral(", adottati.")));

    // The same day, nothing more; the next day, too few new reviews.
    weights.checkSoon(today);
    QVERIFY(!weights.isBusy());
    weights.checkSoon(today.addDays(1));
    weights.waitForDone();
    QCOMPARE(adopted.count(), 1);
    // The date is still that of the first fit, so the next day's check, which adopted nothing, did
    // not move it.
    QCOMPARE(ProgramSettings().value(QStringLiteral("ripasso/ultimo_adattamento")).toDate(), today);

    // The window of the statistics says which weights are in use.
    VocabularyList list;
    WordMemory memory;
    FakeDialogs dialogs;
    WordStatisticsWindow window(list, memory, dialogs);
    // The list and memory given to the window are empty, so the label can match only by drawing on
    // the stored settings.
    QCOMPARE(window.weightsLabel()->text(), summary);
    QCOMPARE(window.weightsLabel()->accessibleName(), summary);
}

void TestStudentWeights::fewReviewsKeepTheDefaults() {
    QTemporaryDir dir;
    StudentWeights weights;
    QSignalSpy adopted(&weights, &StudentWeights::weightsChanged);
    // Sixty reviews, against 4000 in the test above, are too few for weights to be adopted.
    weights.noteOpened(vocabularyWithReviews(dir, QStringLiteral("a.eng"), 60));
    weights.checkSoon(QDate(2027, 3, 1));
    weights.waitForDone();
    QCOMPARE(adopted.count(), 0);
    QVERIFY(!StudentWeights::HasOwn());
    QCOMPARE(StudentWeights::Stored(), FsrsScheduler::kDefaultWeights);
}

void TestStudentWeights::damagedSettingGivesTheDefaults() {
    // The first text has only three values. The other two have 21 each but begin with one that is
    // not a number or with 500, so a right count alone is not enough.
    for (const char* text : {"1 2 3", "nan 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20",
                             "500 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20"}) {
        ProgramSettings().setValue(QStringLiteral("ripasso/pesi"), QString::fromLatin1(text));
        QCOMPARE(StudentWeights::Stored(), FsrsScheduler::kDefaultWeights);
        // A setting that is present but unusable must also not count as the student's own weights.
        QVERIFY(!StudentWeights::HasOwn());
    }
}

QTEST_MAIN(TestStudentWeights)
#include "tst_studentweights.moc"
