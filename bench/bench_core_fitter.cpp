// Fitting the student's own weights. Simulated students whose memory is FSRS-6 with weights far
// from the defaults (bench/farstudent.h) study 1,000 words on the schedule the default weights
// give, about 10,000 reviews each; the weights fitted on the first 80 % of the reviews in time
// are judged on the rest, against the true weights and the defaults:
//
//   BM_FitMatchesTheStudent/N  held-out log loss of the true, fitted and default weights, the
//                              mean of 5 students of N reviews, and the worst fitted-minus-true
//   BM_Fit10000Reviews        the time of one fitting of 10,000 reviews on one core
//   BM_RecommendedRetention   the time to work out the retention to recommend

#include "core/fsrsfitter.h"
#include "farstudent.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <random>

namespace {

constexpr qint64 kDay = 86400;

// A student meeting kWords words, kNewPerDay a day, and coming back to each when the default
// schedule says, a day or two late now and then; a word forgotten is seen again that day.
std::vector<FitHistory> simulate(unsigned seed, int targetReviews) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    const FsrsScheduler truth(0.9, kFarWeights);
    const FsrsScheduler schedule; // the defaults, as before any fitting
    std::vector<FitHistory> all;
    int reviews = 0;
    for (int word = 0; reviews < targetReviews; ++word) {
        FitHistory h;
        qint64 day = word / 20;
        MemoryState real{}, planned{};
        for (int k = 0; day < 400 && reviews < targetReviews; ++k) {
            ReviewGrade g;
            if (k == 0) {
                const double x = u(rng);
                g = x < 0.3   ? ReviewGrade::Again
                    : x < 0.5 ? ReviewGrade::Hard
                    : x < 0.9 ? ReviewGrade::Good
                              : ReviewGrade::Easy;
            } else {
                const double days = double(day - h.back().day);
                const bool knows = u(rng) < truth.retrievability(days, real.stability);
                const double x = u(rng);
                g = !knows     ? ReviewGrade::Again
                    : x < 0.15 ? ReviewGrade::Hard
                    : x < 0.85 ? ReviewGrade::Good
                               : ReviewGrade::Easy;
            }
            const qint64 when = day * kDay + 18 * 3600 + k;
            if (k == 0) {
                real = truth.first(g);
                planned = schedule.first(g);
            } else {
                const double days = double(day - h.back().day);
                real = truth.next(real, days, g);
                planned = schedule.next(planned, days, g);
            }
            h.push_back({when, day, g});
            ++reviews;
            if (g == ReviewGrade::Again)
                continue; // again the same day
            day += schedule.nextIntervalDays(planned.stability) + (u(rng) < 0.2 ? 1 : 0);
        }
        all.push_back(std::move(h));
    }
    return all;
}

// The standard error of the mean difference in log loss between two sets of weights over the
// reviews predicted from `from` on: how far the held-out gap of one student can move by the luck
// of which reviews happen to be held out.
double standardError(const std::vector<FitHistory>& histories, const FsrsScheduler::Weights& a,
                     const FsrsScheduler::Weights& b, qint64 from) {
    const FsrsScheduler ma(0.9, a), mb(0.9, b);
    double sum = 0, squares = 0;
    int n = 0;
    for (const FitHistory& h : histories) {
        MemoryState sa = ma.first(h.front().grade), sb = mb.first(h.front().grade);
        for (size_t i = 1; i < h.size(); ++i) {
            const double days = double(h[i].day - h[i - 1].day);
            if (days >= 1.0 && h[i].when >= from) {
                const bool y = h[i].grade != ReviewGrade::Again;
                const auto loss = [y](double r) {
                    r = std::clamp(r, 1e-7, 1 - 1e-7);
                    return y ? -std::log(r) : -std::log(1 - r);
                };
                const double d = loss(ma.retrievability(days, sa.stability)) -
                                 loss(mb.retrievability(days, sb.stability));
                sum += d;
                squares += d * d;
                ++n;
            }
            sa = ma.next(sa, days, h[i].grade);
            sb = mb.next(sb, days, h[i].grade);
        }
    }
    const double mean = sum / n;
    return std::sqrt(std::max(0.0, squares / n - mean * mean) / n);
}

void BM_FitMatchesTheStudent(benchmark::State& state) {
    constexpr int kStudents = 5;
    double lossTrue = 0, lossFitted = 0, lossDefault = 0, worst = -1, vsDefaults = -1;
    double trainingGap = 0, error = 0;
    for (auto _ : state) {
        lossTrue = lossFitted = lossDefault = trainingGap = error = 0;
        worst = vsDefaults = -1;
        for (unsigned s = 1; s <= kStudents; ++s) {
            const auto histories = simulate(s, int(state.range(0)));
            // The held-out reviews: the latest fifth of those predicted.
            const std::vector<qint64> times = FsrsFitter::PredictedTimes(histories);
            const qint64 split = times[times.size() - times.size() / 5];
            const FsrsScheduler::Weights fitted = FsrsFitter::Fit(histories, split);
            const double t = FsrsFitter::Error(histories, kFarWeights, split).logLoss;
            const double f = FsrsFitter::Error(histories, fitted, split).logLoss;
            const double d =
                FsrsFitter::Error(histories, FsrsScheduler::kDefaultWeights, split).logLoss;
            lossTrue += t / kStudents;
            lossFitted += f / kStudents;
            lossDefault += d / kStudents;
            worst = std::max(worst, f - t);
            vsDefaults = std::max(vsDefaults, f - d);
            trainingGap += (FsrsFitter::Error(histories, fitted, 0, split).logLoss -
                            FsrsFitter::Error(histories, kFarWeights, 0, split).logLoss) /
                           kStudents;
            error += standardError(histories, fitted, kFarWeights, split) / kStudents;
        }
    }
    state.counters["loss_true"] = lossTrue;
    state.counters["loss_fitted"] = lossFitted;
    state.counters["loss_defaults"] = lossDefault;
    state.counters["gap_mean"] = lossFitted - lossTrue;
    state.counters["gap_worst"] = worst;
    state.counters["fitted_minus_defaults_worst"] = vsDefaults;
    // Below zero: the fitted weights explain the reviews they were fitted on better than the
    // true ones already, so what is left of the held-out gap is not for more optimising to close.
    state.counters["training_gap_mean"] = trainingGap;
    state.counters["gap_se_mean"] = error;
}
BENCHMARK(BM_FitMatchesTheStudent)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The same students fitted on their first 10,000 reviews in time and judged on all their later
// ones (about 30,000), which tells the gap the fitting leaves far more precisely than a fifth of
// a small history can: the standard error per student falls to about a third.
void BM_FitFirst10000JudgeLater(benchmark::State& state) {
    constexpr int kStudents = 10;
    double gapMean = 0, worst = -1, vsDefaults = -1, error = 0;
    int heldOut = 0, over = 0; // students whose gap is over 0.002
    for (auto _ : state) {
        gapMean = error = 0;
        worst = vsDefaults = -1;
        heldOut = over = 0;
        for (unsigned s = 1; s <= kStudents; ++s) {
            const auto histories = simulate(s, 40000);
            std::vector<qint64> all;
            for (const FitHistory& h : histories)
                for (const FitReview& r : h)
                    all.push_back(r.when);
            std::sort(all.begin(), all.end());
            const qint64 split = all[10000];
            const FsrsScheduler::Weights fitted = FsrsFitter::Fit(histories, split);
            const PredictionError t = FsrsFitter::Error(histories, kFarWeights, split);
            const double f = FsrsFitter::Error(histories, fitted, split).logLoss;
            const double d =
                FsrsFitter::Error(histories, FsrsScheduler::kDefaultWeights, split).logLoss;
            gapMean += (f - t.logLoss) / kStudents;
            worst = std::max(worst, f - t.logLoss);
            over += f - t.logLoss > 0.002;
            vsDefaults = std::max(vsDefaults, f - d);
            error += standardError(histories, fitted, kFarWeights, split) / kStudents;
            heldOut += t.reviews / kStudents;
        }
    }
    state.counters["gap_mean"] = gapMean;
    state.counters["gap_worst"] = worst;
    state.counters["fitted_minus_defaults_worst"] = vsDefaults;
    state.counters["gap_se_mean"] = error;
    state.counters["held_out"] = heldOut;
    state.counters["students_over_0.002"] = over;
}
BENCHMARK(BM_FitFirst10000JudgeLater)->Iterations(1)->Unit(benchmark::kSecond);

void BM_Fit10000Reviews(benchmark::State& state) {
    const auto histories = simulate(7, 10000);
    for (auto _ : state)
        benchmark::DoNotOptimize(FsrsFitter::Fit(histories));
    state.counters["reviews"] = FsrsFitter::CountReviews(histories);
}
BENCHMARK(BM_Fit10000Reviews)->Unit(benchmark::kMillisecond);

// Worked out when the program starts and after each fitting, on the main thread.
void BM_RecommendedRetention(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(RecommendedRetentionPercent(kFarWeights));
    state.counters["percent_far"] = RecommendedRetentionPercent(kFarWeights);
    state.counters["percent_defaults"] =
        RecommendedRetentionPercent(FsrsScheduler::kDefaultWeights);
}
BENCHMARK(BM_RecommendedRetention)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
