#pragma once

#include "core/fsrsscheduler.h"

#include <QtGlobal>
#include <limits>
#include <vector>

class WordMemory;

// One review as the fitting sees it: when it was, on which local day, and its grade.
struct FitReview {
    qint64 when = 0; // seconds since 1970, UTC
    qint64 day = 0;  // local day, as the memory counts them
    ReviewGrade grade = ReviewGrade::Good;
};
using FitHistory = std::vector<FitReview>; // one word's reviews, oldest first

// How well some weights foretell the recalls of a set of reviews: the mean log loss of the
// predicted chance of recall over the reviews made a day or more after the one before.
struct PredictionError {
    double logLoss = 0;
    int reviews = 0;
};

// What one fitting found, and whether its weights are worth taking.
struct FitOutcome {
    FsrsScheduler::Weights weights{};
    int reviews = 0;         // every review read
    int trainingReviews = 0; // predicted reviews the weights were fitted on
    int heldOutReviews = 0;  // later predicted reviews they were judged on
    double lossInUse = 0;    // held-out log loss of the weights in use
    double lossFitted = 0;   // and of the new ones
    bool better = false;     // the new ones foretell the held-out reviews better
};

// The student's own FSRS-6 weights, found from his reviews: the log loss of the predicted
// recalls, plus a pull towards the published defaults that weighs less the more reviews there
// are, is minimised with Adam on exact gradients (forward-mode derivatives through every step
// of the memory model), within the bounds each weight keeps in the published model.
class FsrsFitter {
public:
    struct Options {
        int epochs = 0;         // 0: enough for about 300 optimiser steps
        int batchReviews = 512; // reviews per step, whole words at a time
        double learningRate = 4e-2;
        double pull = 1.0;    // strength of the pull towards the defaults: 1, as published
        double heldOut = 0.2; // the latest share of the reviews kept to judge the fit
        unsigned seed = 1;    // the order words are visited in
    };

    // Every word's reviews in the memory, graded as the memory grades them.
    static std::vector<FitHistory> HistoriesOf(const WordMemory& memory);
    static int CountReviews(const std::vector<FitHistory>& histories);
    // The times of the reviews a model predicts (those on a later day than the review before),
    // earliest first: where a time-ordered split between fitting and judging is drawn.
    static std::vector<qint64> PredictedTimes(const std::vector<FitHistory>& histories);

    // The log loss of the reviews made at or after `from` (and before `to`), each predicted
    // from all the reviews before it.
    static PredictionError Error(const std::vector<FitHistory>& histories,
                                 const FsrsScheduler::Weights& weights, qint64 from = 0,
                                 qint64 to = std::numeric_limits<qint64>::max());

    // Weights fitted to the reviews made before `until`.
    static FsrsScheduler::Weights Fit(const std::vector<FitHistory>& histories,
                                      qint64 until = std::numeric_limits<qint64>::max());
    static FsrsScheduler::Weights Fit(const std::vector<FitHistory>& histories, qint64 until,
                                      const Options& options);

    // Fitted on the earlier reviews and judged, against the weights in use, on the later ones.
    static FitOutcome FitAndJudge(const std::vector<FitHistory>& histories,
                                  const FsrsScheduler::Weights& inUse, const Options& options);
    static FitOutcome FitAndJudge(const std::vector<FitHistory>& histories,
                                  const FsrsScheduler::Weights& inUse);

    // The weights brought within their bounds.
    static void Clip(FsrsScheduler::Weights& w);
};

// The retention worth aiming at for a student whose memory the weights describe: the one, in
// whole percent from `lowest` to `highest`, at which simulated study of new words over the
// next `days` days gives the most words known (a chance of recall of at least 90 %, counted
// day by day over the last month) for each answer given; a word forgotten costs a second
// answer the same day.
int RecommendedRetentionPercent(const FsrsScheduler::Weights& weights, int lowest = 70,
                                int highest = 97, int days = 120);
