#pragma once

#include "core/reviewgrade.h"

#include <array>

// Where a word stands in the student's memory: how many days it takes for the chance of
// recalling it to fall to 90 % (stability), and how hard it is to make it stay (difficulty,
// 1 to 10).
struct MemoryState {
    double stability = 0;
    double difficulty = 0;
    friend bool operator==(const MemoryState&, const MemoryState&) = default;
};

// The FSRS-6 memory model with its published default weights: from a word's grades and the days
// between them it gives the word's memory state, the chance of recalling it after some days and
// the days until that chance falls to the desired retention.
class FsrsScheduler {
public:
    using Weights = std::array<double, 21>;
    static const Weights kDefaultWeights;
    static constexpr double kDefaultRetention = 0.9;
    static constexpr double kMinStability = 0.001;
    static constexpr int kMaxIntervalDays = 36500;

    explicit FsrsScheduler(double desiredRetention = kDefaultRetention,
                           const Weights& weights = kDefaultWeights);

    double desiredRetention() const { return m_retention; }
    const Weights& weights() const { return m_w; }

    // The forgetting curve: 0.9 after exactly `stability` days, 1 at once.
    double retrievability(double elapsedDays, double stability) const;
    // Days until the chance of recall falls to the desired retention, not rounded.
    double intervalDays(double stability) const;
    // Days per day of stability until the chance of recall falls to `retention`.
    double intervalDaysFor(double retention) const;
    // The same in whole days, at least one and at most a hundred years.
    int nextIntervalDays(double stability) const;

    double initialStability(ReviewGrade grade) const;
    double initialDifficulty(ReviewGrade grade) const; // within 1 .. 10
    double nextDifficulty(double difficulty, ReviewGrade grade) const;
    double recallStability(double difficulty, double stability, double retrievability,
                           ReviewGrade grade) const;
    double forgetStability(double difficulty, double stability, double retrievability) const;
    // A second review on the same day: memory consolidates within the day by other rules.
    double shortTermStability(double stability, ReviewGrade grade) const;

    // The first review of a word, and every later one `elapsedDays` after the one before.
    MemoryState first(ReviewGrade grade) const;
    MemoryState next(const MemoryState& state, double elapsedDays, ReviewGrade grade) const;

private:
    double rawInitialDifficulty(ReviewGrade grade) const;

    Weights m_w;
    double m_retention;
    // Worked out once: a memory file is replayed through these many thousand times.
    double m_factor;         // so that the curve passes through 0.9 at t = S
    double m_intervalPerDay; // days of interval per day of stability
    double m_easyDifficulty; // the difficulty the mean reversion pulls towards
};
