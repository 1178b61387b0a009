#pragma once

#include "core/fsrsfitter.h"

#include <random>

// A student whose memory follows `truth` meets 20 words a day and comes back to each when the
// default schedule says; a word forgotten is seen again the same day. Reviews at 18:00 UTC.
inline std::vector<FitHistory> SimulatedReviews(const FsrsScheduler::Weights& truth, int count,
                                                unsigned seed = 1) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    const FsrsScheduler memory(0.9, truth), plan;
    std::vector<FitHistory> all;
    for (int word = 0, made = 0; made < count; ++word) {
        FitHistory h;
        qint64 day = 20000 + word / 20;
        MemoryState real{}, planned{};
        for (int k = 0; k < 30 && made < count; ++k, ++made) {
            ReviewGrade g = ReviewGrade::Again;
            const double days = h.empty() ? 0 : double(day - h.back().day);
            if (!h.empty() && u(rng) < memory.retrievability(days, real.stability))
                g = u(rng) < 0.2 ? ReviewGrade::Hard : ReviewGrade::Good;
            real = h.empty() ? memory.first(g) : memory.next(real, days, g);
            planned = h.empty() ? plan.first(g) : plan.next(planned, days, g);
            h.push_back({day * 86400 + 18 * 3600 + k, day, g});
            if (g != ReviewGrade::Again)
                day += plan.nextIntervalDays(planned.stability);
        }
        all.push_back(std::move(h));
    }
    return all;
}

// Weights unlike the defaults: words stick more slowly at first and forgetting is steeper.
inline const FsrsScheduler::Weights kUnusualWeights = {0.6,  1.8,  4.5, 14.0, 7.2,  0.45, 1.6,
                                                       0.04, 2.2,  0.3, 1.2,  1.1,  0.12, 0.45,
                                                       1.2,  0.35, 2.6, 0.3,  0.25, 0.12, 0.45};
