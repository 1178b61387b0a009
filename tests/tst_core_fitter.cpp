#include "core/fsrsfitter.h"
#include "support/simulatedreviews.h"

#include <QTest>
#include <cmath>

class TestFitter : public QObject {
    Q_OBJECT
private slots:
    void errorIsTheLogLossOfTheForgettingCurve();
    void fitsAnUnusualStudent();
    void tooFewReviewsChangeNothing();
    void recommendsARetentionInRange();
};

// Good on day 0, then remembered 3 days later and forgotten 10 days after that: the first
// review predicts nothing, the same-day one neither; the others are judged with the chance
// the scheduler gives.
void TestFitter::errorIsTheLogLossOfTheForgettingCurve() {
    const FsrsScheduler s;
    const FitHistory h = {{0, 0, ReviewGrade::Good},
                          {100, 0, ReviewGrade::Good},
                          {3 * 86400, 3, ReviewGrade::Good},
                          {13 * 86400, 13, ReviewGrade::Again}};
    MemoryState m = s.next(s.first(ReviewGrade::Good), 0, ReviewGrade::Good);
    const double r1 = s.retrievability(3, m.stability);
    m = s.next(m, 3, ReviewGrade::Good);
    const double r2 = s.retrievability(10, m.stability);
    const PredictionError e = FsrsFitter::Error({h}, FsrsScheduler::kDefaultWeights);
    QCOMPARE(e.reviews, 2);
    QVERIFY(qAbs(e.logLoss - (-std::log(r1) - std::log(1 - r2)) / 2) < 1e-12);
    // Only the later one, from its time on.
    const PredictionError later = FsrsFitter::Error({h}, FsrsScheduler::kDefaultWeights, 86400 * 5);
    QCOMPARE(later.reviews, 1);
    QVERIFY(qAbs(later.logLoss + std::log(1 - r2)) < 1e-12);
}

// Fitted on the earlier reviews, judged on the later ones: better than the defaults, close to
// the truth, and adopted.
void TestFitter::fitsAnUnusualStudent() {
    const auto reviews = SimulatedReviews(kUnusualWeights, 6000);
    const FitOutcome out = FsrsFitter::FitAndJudge(reviews, FsrsScheduler::kDefaultWeights);
    QVERIFY(out.better);
    QCOMPARE(out.reviews, 6000);
    QVERIFY(out.heldOutReviews > 500);
    QVERIFY2(out.lossFitted < out.lossInUse - 0.005,
             qPrintable(QStringLiteral("%1 %2").arg(out.lossFitted).arg(out.lossInUse)));
    QVERIFY(out.weights != FsrsScheduler::kDefaultWeights);
    std::vector<qint64> times;
    for (const FitHistory& h : reviews)
        for (size_t i = 1; i < h.size(); ++i)
            if (h[i].day > h[i - 1].day)
                times.push_back(h[i].when);
    std::sort(times.begin(), times.end());
    const qint64 split = times[times.size() - size_t(std::lround(times.size() * 0.2))];
    const double truth = FsrsFitter::Error(reviews, kUnusualWeights, split).logLoss;
    QVERIFY2(out.lossFitted < truth + 0.01, qPrintable(QString::number(out.lossFitted - truth)));
    // Without the pull towards the defaults, the fit explains the reviews it was fitted on at
    // least as well as the weights that made them: a wrong derivative or a stalled optimiser
    // would leave it short of them there.
    FsrsFitter::Options free;
    free.pull = 0;
    const FsrsScheduler::Weights fitted = FsrsFitter::Fit(reviews, split, free);
    const double trained = FsrsFitter::Error(reviews, fitted, 0, split).logLoss;
    const double trueTrained = FsrsFitter::Error(reviews, kUnusualWeights, 0, split).logLoss;
    QVERIFY2(trained <= trueTrained, qPrintable(QString::number(trained - trueTrained)));
    // The same reviews give the same weights, to the last bit.
    QCOMPARE(FsrsFitter::Fit(reviews, split, free), fitted);
    // Every weight stays within the bounds of the model.
    FsrsScheduler::Weights clipped = out.weights;
    FsrsFitter::Clip(clipped);
    QCOMPARE(clipped, out.weights);
}

void TestFitter::tooFewReviewsChangeNothing() {
    const auto reviews = SimulatedReviews(kUnusualWeights, 40);
    const FitOutcome out = FsrsFitter::FitAndJudge(reviews, kUnusualWeights);
    QVERIFY(!out.better);
    QCOMPARE(out.weights, kUnusualWeights);
    QCOMPARE(out.heldOutReviews, 0);
}

void TestFitter::recommendsARetentionInRange() {
    const int forDefaults = RecommendedRetentionPercent(FsrsScheduler::kDefaultWeights);
    QVERIFY(forDefaults >= 70 && forDefaults <= 97);
    QCOMPARE(RecommendedRetentionPercent(FsrsScheduler::kDefaultWeights), forDefaults);
    const int narrow = RecommendedRetentionPercent(kUnusualWeights, 85, 88);
    QVERIFY(narrow >= 85 && narrow <= 88);
}

QTEST_GUILESS_MAIN(TestFitter)
#include "tst_core_fitter.moc"
