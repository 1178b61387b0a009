/*
 * Turns a word's grades and the days between them into stability and difficulty, and stability
 * into a chance of recall or an interval. A word's first review goes through first(), a later one
 * through next(), which picks one of three stability formulas by the elapsed days and the grade.
 * The constructor works out the constants the curve and the intervals share, and the methods
 * change nothing, so one object can serve many words. Each new state is clamped before it is
 * returned, so the powers and divisions of the next step start from positive numbers.
 */
#include "core/fsrsscheduler.h"

#include <algorithm>
#include <cmath>

const FsrsScheduler::Weights FsrsScheduler::kDefaultWeights = {
    0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001,  1.8722, 0.1666, 0.796,
    1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};

namespace {

double clampStability(double s) {
    return std::clamp(s, FsrsScheduler::kMinStability, double(FsrsScheduler::kMaxIntervalDays));
}

double clampDifficulty(double d) {
    return std::clamp(d, 1.0, 10.0);
}

double g(ReviewGrade grade) {
    return double(int(grade));
}

} // namespace

// The members are initialised in the order the class declares them, and the later ones use the
// earlier: the factor needs m_w, the interval ratio needs the factor. At a retention of 0.9 the
// ratio is 1, so the interval equals the stability.
FsrsScheduler::FsrsScheduler(double desiredRetention, const Weights& weights)
    : m_w(weights), m_retention(std::clamp(desiredRetention, 0.5, 0.99)),
      m_factor(std::pow(0.9, -1.0 / m_w[20]) - 1.0),
      m_intervalPerDay((std::pow(m_retention, -1.0 / m_w[20]) - 1.0) / m_factor),
      m_easyDifficulty(rawInitialDifficulty(ReviewGrade::Easy)) {}

double FsrsScheduler::retrievability(double elapsedDays, double stability) const {
    const double t = std::max(0.0, elapsedDays);
    return std::pow(1.0 + m_factor * t / std::max(stability, kMinStability), -m_w[20]);
}

double FsrsScheduler::intervalDays(double stability) const {
    return std::max(stability, kMinStability) * m_intervalPerDay;
}

double FsrsScheduler::intervalDaysFor(double retention) const {
    return (std::pow(std::clamp(retention, 0.01, 0.999), -1.0 / m_w[20]) - 1.0) / m_factor;
}

int FsrsScheduler::nextIntervalDays(double stability) const {
    // Clamped while still a double, so a huge stability can't overflow the int. At a retention of
    // 0.9, a stability of 0.3 gives 1 day.
    return int(std::clamp(std::round(intervalDays(stability)), 1.0, double(kMaxIntervalDays)));
}

double FsrsScheduler::initialStability(ReviewGrade grade) const {
    return clampStability(m_w[int(grade) - 1]);
}

double FsrsScheduler::rawInitialDifficulty(ReviewGrade grade) const {
    // Left unclamped for the mean reversion: with the default weights, grade 4 gives 7.4133 -
    // exp(2.5002), about -4.77, where initialDifficulty gives 1.
    return m_w[4] - std::exp(m_w[5] * (g(grade) - 1.0)) + 1.0;
}

double FsrsScheduler::initialDifficulty(ReviewGrade grade) const {
    return clampDifficulty(rawInitialDifficulty(grade));
}

// Each grade moves the difficulty less the nearer it is to 10, and a little back towards the
// difficulty of a word first answered easily, so that it never sticks at the top.
double FsrsScheduler::nextDifficulty(double difficulty, ReviewGrade grade) const {
    const double delta = -m_w[6] * (g(grade) - 3.0);
    const double damped = difficulty + delta * (10.0 - difficulty) / 9.0;
    const double reverted = m_w[7] * m_easyDifficulty + (1.0 - m_w[7]) * damped;
    return clampDifficulty(reverted);
}

double FsrsScheduler::recallStability(double difficulty, double stability, double r,
                                      ReviewGrade grade) const {
    const double hardPenalty = grade == ReviewGrade::Hard ? m_w[15] : 1.0;
    const double easyBonus = grade == ReviewGrade::Easy ? m_w[16] : 1.0;
    // At r = 1 nothing grows, since exp(0) - 1 is 0; with the default weights, the further r has
    // fallen, the larger the gain.
    const double growth = std::exp(m_w[8]) * (11.0 - difficulty) * std::pow(stability, -m_w[9]) *
                          (std::exp((1.0 - r) * m_w[10]) - 1.0) * hardPenalty * easyBonus;
    return clampStability(stability * (1.0 + growth));
}

double FsrsScheduler::forgetStability(double difficulty, double stability, double r) const {
    const double longTerm = m_w[11] * std::pow(difficulty, -m_w[12]) *
                            (std::pow(stability + 1.0, m_w[13]) - 1.0) *
                            std::exp((1.0 - r) * m_w[14]);
    // A lapse never leaves the word more stable than a same-day "again" would.
    const double shortTerm = stability / std::exp(m_w[17] * m_w[18]);
    return clampStability(std::min(longTerm, shortTerm));
}

double FsrsScheduler::shortTermStability(double stability, ReviewGrade grade) const {
    // With the default weights, grade 3 at stability 10 gives 1.051 * 0.859, about 0.90; the floor
    // below raises it to 1, so the stability stays 10.
    double increase =
        std::exp(m_w[17] * (g(grade) - 3.0 + m_w[18])) * std::pow(stability, -m_w[19]);
    // Remembering a word again the same day, even with effort, never makes it less stable: only
    // forgetting it can.
    if (grade != ReviewGrade::Again)
        increase = std::max(increase, 1.0);
    return clampStability(stability * increase);
}

MemoryState FsrsScheduler::first(ReviewGrade grade) const {
    return {initialStability(grade), initialDifficulty(grade)};
}

MemoryState FsrsScheduler::next(const MemoryState& state, double elapsedDays,
                                ReviewGrade grade) const {
    MemoryState after;
    after.difficulty = nextDifficulty(state.difficulty, grade);
    if (elapsedDays < 1.0) {
        after.stability = shortTermStability(state.stability, grade);
        return after;
    }
    const double r = retrievability(elapsedDays, state.stability);
    // Both formulas take the difficulty from before this review, not the one just put in
    // after.difficulty.
    after.stability = grade == ReviewGrade::Again
                          ? forgetStability(state.difficulty, state.stability, r)
                          : recallStability(state.difficulty, state.stability, r, grade);
    return after;
}
