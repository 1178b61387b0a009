#include "core/fsrsfitter.h"

#include "core/wordmemory.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

namespace {

constexpr int kN = 21;
using Weights = FsrsScheduler::Weights;

// How far each weight is known to vary between students, as published with the defaults (standard
// deviations). The pull towards the defaults is the negative log of a normal distribution of
// this width around each: half the square of the distance measured in these.
constexpr std::array<double, kN> kSpread = {6.43, 9.66, 17.58, 27.85, 0.57, 0.28, 0.6,
                                            0.12, 0.39, 0.18,  0.33,  0.3,  0.09, 0.16,
                                            0.57, 0.25, 1.03,  0.31,  0.32, 0.14, 0.27};

// The bounds of the published model. Days of stability at most a hundred for a first review.
constexpr std::array<std::pair<double, double>, kN> kBounds = {
    {{0.001, 100},  {0.001, 100},  {0.001, 100}, {0.001, 100}, {1, 10},      {0.001, 4},
     {0.001, 4},    {0.001, 0.75}, {0, 4.5},     {0, 0.8},     {0.001, 3.5}, {0.001, 5},
     {0.001, 0.25}, {0.001, 0.9},  {0, 4},       {0, 1},       {1, 6},       {0, 2},
     {0, 2},        {0.01, 0.8},   {0.1, 0.8}}};

constexpr double kMinS = FsrsScheduler::kMinStability;
constexpr double kMaxS = FsrsScheduler::kMaxIntervalDays;
constexpr double kTiny = 1e-7; // a predicted chance is kept this far from 0 and 1

// A number with its derivatives by every weight, so that the gradient of the loss comes out
// of the same arithmetic as the loss.
struct Dual {
    double v = 0;
    std::array<double, kN> d{};

    Dual() = default;
    Dual(double value) : v(value) {} // a constant
    static Dual weight(const Weights& w, int k) {
        Dual x(w[k]);
        x.d[k] = 1;
        return x;
    }
};

Dual operator+(Dual a, const Dual& b) {
    a.v += b.v;
    for (int k = 0; k < kN; ++k)
        a.d[k] += b.d[k];
    return a;
}
Dual operator-(Dual a, const Dual& b) {
    a.v -= b.v;
    for (int k = 0; k < kN; ++k)
        a.d[k] -= b.d[k];
    return a;
}
Dual operator*(const Dual& a, const Dual& b) {
    Dual r(a.v * b.v);
    for (int k = 0; k < kN; ++k)
        r.d[k] = a.d[k] * b.v + b.d[k] * a.v;
    return r;
}
Dual operator/(const Dual& a, const Dual& b) {
    Dual r(a.v / b.v);
    const double inv = 1.0 / b.v;
    for (int k = 0; k < kN; ++k)
        r.d[k] = (a.d[k] - r.v * b.d[k]) * inv;
    return r;
}
// f(a) with f'(a) given.
Dual chain(const Dual& a, double value, double slope) {
    Dual r(value);
    for (int k = 0; k < kN; ++k)
        r.d[k] = a.d[k] * slope;
    return r;
}
Dual exp(const Dual& a) {
    const double e = std::exp(a.v);
    return chain(a, e, e);
}
// a^b for a > 0: exp(b ln a).
Dual pow(const Dual& a, const Dual& b) {
    const double la = std::log(a.v);
    const double value = std::exp(b.v * la);
    Dual r(value);
    const double da = b.v * value / a.v, db = value * la;
    for (int k = 0; k < kN; ++k)
        r.d[k] = a.d[k] * da + b.d[k] * db;
    return r;
}
[[maybe_unused]] double value(double x) {
    return x;
}
double value(const Dual& x) {
    return x.v;
}
using std::exp;
using std::pow;

// A bound cuts the derivative: past it, the weights no longer move the result.
template <class T> T clampTo(const T& x, double lo, double hi) {
    if (value(x) < lo)
        return T(lo);
    if (value(x) > hi)
        return T(hi);
    return x;
}
template <class T> const T& smaller(const T& a, const T& b) {
    return value(b) < value(a) ? b : a;
}

// The memory model, written once for plain numbers and for numbers with derivatives. It must
// give what FsrsScheduler gives.
template <class T> struct Model {
    std::array<T, kN> w;
    T factor, easyDifficulty;

    explicit Model(const Weights& weights) {
        for (int k = 0; k < kN; ++k) {
            if constexpr (std::is_same_v<T, Dual>)
                w[k] = Dual::weight(weights, k);
            else
                w[k] = weights[k];
        }
        factor = pow(T(0.9), T(-1.0) / w[20]) - T(1.0);
        easyDifficulty = w[4] - exp(w[5] * T(3.0)) + T(1.0);
    }

    T recall(double days, const T& s) const {
        return pow(T(1.0) + factor * T(days) / s, T(0.0) - w[20]);
    }

    void first(ReviewGrade grade, T& s, T& d) const {
        const int g = int(grade);
        s = clampTo(w[g - 1], kMinS, kMaxS);
        d = clampTo(w[4] - exp(w[5] * T(double(g - 1))) + T(1.0), 1.0, 10.0);
    }

    void next(double days, ReviewGrade grade, T& s, T& d) const {
        const double g = double(int(grade));
        const T delta = T(0.0) - w[6] * T(g - 3.0);
        const T damped = d + delta * (T(10.0) - d) / T(9.0);
        const T newD = clampTo(w[7] * easyDifficulty + (T(1.0) - w[7]) * damped, 1.0, 10.0);
        T newS;
        if (days < 1.0) {
            T increase = exp(w[17] * (T(g - 3.0) + w[18])) * pow(s, T(0.0) - w[19]);
            if (grade != ReviewGrade::Again && value(increase) < 1.0)
                increase = T(1.0);
            newS = s * increase;
        } else {
            const T r = recall(days, s);
            if (grade == ReviewGrade::Again) {
                const T longTerm = w[11] * pow(d, T(0.0) - w[12]) *
                                   (pow(s + T(1.0), w[13]) - T(1.0)) * exp((T(1.0) - r) * w[14]);
                const T shortTerm = s / exp(w[17] * w[18]);
                newS = smaller(longTerm, shortTerm);
            } else {
                T growth = exp(w[8]) * (T(11.0) - d) * pow(s, T(0.0) - w[9]) *
                           (exp((T(1.0) - r) * w[10]) - T(1.0));
                if (grade == ReviewGrade::Hard)
                    growth = growth * w[15];
                else if (grade == ReviewGrade::Easy)
                    growth = growth * w[16];
                newS = s * (T(1.0) + growth);
            }
        }
        s = clampTo(newS, kMinS, kMaxS);
        d = newD;
    }
};

bool recalled(ReviewGrade g) {
    return g != ReviewGrade::Again;
}

// The log loss of one prediction, with its derivative by the chance.
double loss(double r, bool y, double* slope = nullptr) {
    r = std::clamp(r, kTiny, 1.0 - kTiny);
    if (slope)
        *slope = y ? -1.0 / r : 1.0 / (1.0 - r);
    return y ? -std::log(r) : -std::log(1.0 - r);
}

// Adds to `grad` the derivatives of the summed loss of the word's reviews before `until`;
// gives the number of predictions.
int wordGradient(const Model<Dual>& m, const FitHistory& h, qint64 until,
                 std::array<double, kN>& grad) {
    if (h.empty() || h.front().when >= until)
        return 0;
    Dual s, d;
    m.first(h.front().grade, s, d);
    int n = 0;
    for (size_t i = 1; i < h.size() && h[i].when < until; ++i) {
        const double days = double(h[i].day - h[i - 1].day);
        if (days >= 1.0) {
            const Dual r = m.recall(days, s);
            double slope = 0;
            loss(r.v, recalled(h[i].grade), &slope);
            if (r.v > kTiny && r.v < 1.0 - kTiny)
                for (int k = 0; k < kN; ++k)
                    grad[k] += slope * r.d[k];
            ++n;
        }
        m.next(days, h[i].grade, s, d);
    }
    return n;
}

int predictedBefore(const FitHistory& h, qint64 until) {
    int n = 0;
    for (size_t i = 1; i < h.size() && h[i].when < until; ++i)
        n += h[i].day - h[i - 1].day >= 1;
    return n;
}

// The first stabilities straight from the words' second reviews: each is the stability whose
// forgetting curve best fits them, which gives the optimiser a start near where it must go
// (these four weights vary between students far more than the others).
void startFromFirstReviews(const std::vector<FitHistory>& histories, qint64 until, Weights& w) {
    std::array<std::vector<std::pair<double, bool>>, 4> seen;
    for (const FitHistory& h : histories) {
        if (h.size() < 2 || h[1].when >= until)
            continue;
        const double days = double(h[1].day - h[0].day);
        if (days >= 1.0)
            seen[int(h[0].grade) - 1].push_back({days, recalled(h[1].grade)});
    }
    const FsrsScheduler m(FsrsScheduler::kDefaultRetention, w);
    for (int g = 0; g < 4; ++g) {
        if (seen[g].size() < 10)
            continue;
        const auto cost = [&](double logS) {
            const double s = std::exp(logS);
            double sum = 0;
            for (const auto& [days, y] : seen[g])
                sum += loss(m.retrievability(days, s), y);
            const double off = (s - w[g]) / kSpread[g];
            return sum + off * off / 2;
        };
        double lo = std::log(0.01), hi = std::log(100.0);
        for (int step = 0; step < 60; ++step) { // golden section
            const double a = hi - (hi - lo) * 0.618, b = lo + (hi - lo) * 0.618;
            if (cost(a) < cost(b))
                hi = b;
            else
                lo = a;
        }
        w[g] = std::exp((lo + hi) / 2);
    }
    // Stabilities keep the order of their grades.
    for (int g = 1; g < 4; ++g)
        w[g] = std::max(w[g], w[g - 1]);
}

} // namespace

void FsrsFitter::Clip(Weights& w) {
    for (int k = 0; k < kN; ++k)
        w[k] = std::clamp(w[k], kBounds[k].first, kBounds[k].second);
}

std::vector<FitHistory> FsrsFitter::HistoriesOf(const WordMemory& memory) {
    std::vector<FitHistory> all;
    all.reserve(size_t(memory.size()));
    for (int i = 0; i < memory.size(); ++i) {
        const WordRecord& word = memory.word(i);
        if (word.reviews.isEmpty())
            continue;
        FitHistory h;
        h.reserve(size_t(word.reviews.size()));
        for (const Review& r : word.reviews)
            h.push_back({r.when, memory.dayOf(r.when), word.gradeOf(r)});
        all.push_back(std::move(h));
    }
    return all;
}

int FsrsFitter::CountReviews(const std::vector<FitHistory>& histories) {
    return std::accumulate(histories.cbegin(), histories.cend(), 0,
                           [](int n, const FitHistory& h) { return n + int(h.size()); });
}

PredictionError FsrsFitter::Error(const std::vector<FitHistory>& histories, const Weights& w,
                                  qint64 from, qint64 to) {
    // Judged by the scheduler itself, so that what is adopted is what will schedule.
    const FsrsScheduler m(FsrsScheduler::kDefaultRetention, w);
    double sum = 0;
    int n = 0;
    for (const FitHistory& h : histories) {
        if (h.empty())
            continue;
        MemoryState state = m.first(h.front().grade);
        for (size_t i = 1; i < h.size() && h[i].when < to; ++i) {
            const double days = double(h[i].day - h[i - 1].day);
            if (days >= 1.0 && h[i].when >= from) {
                sum += loss(m.retrievability(days, state.stability), recalled(h[i].grade));
                ++n;
            }
            state = m.next(state, days, h[i].grade);
        }
    }
    return {n > 0 ? sum / n : 0.0, n};
}

Weights FsrsFitter::Fit(const std::vector<FitHistory>& histories, qint64 until) {
    return Fit(histories, until, Options());
}

Weights FsrsFitter::Fit(const std::vector<FitHistory>& histories, qint64 until,
                        const Options& options) {
    const Weights& defaults = FsrsScheduler::kDefaultWeights;
    Weights w = defaults;
    startFromFirstReviews(histories, until, w);
    Clip(w);

    // Words in batches of about `batchReviews` predictions.
    std::vector<int> words;
    std::vector<int> predicted(histories.size());
    int total = 0;
    for (size_t i = 0; i < histories.size(); ++i) {
        predicted[i] = predictedBefore(histories[i], until);
        total += predicted[i];
        if (predicted[i] > 0)
            words.push_back(int(i));
    }
    if (total == 0)
        return w;
    const int batches = std::max(1, (total + options.batchReviews - 1) / options.batchReviews);
    const int epochs =
        options.epochs > 0 ? options.epochs : std::clamp((300 + batches - 1) / batches, 5, 300);
    const int steps = epochs * batches;

    std::array<double, kN> m1{}, m2{};
    const double beta1 = 0.9, beta2 = 0.999, eps = 1e-8;
    std::mt19937 rng(options.seed);
    int step = 0;
    for (int epoch = 0; epoch < epochs; ++epoch) {
        std::shuffle(words.begin(), words.end(), rng);
        size_t next = 0;
        while (next < words.size()) {
            std::array<double, kN> grad{};
            int n = 0;
            const Model<Dual> model(w);
            while (next < words.size() && (n < options.batchReviews || n == 0)) {
                n += wordGradient(model, histories[size_t(words[next])], until, grad);
                ++next;
            }
            if (n == 0)
                continue;
            ++step;
            // The loss of the batch per prediction, and the pull per prediction of the whole.
            const double rate =
                options.learningRate * 0.5 * (1.0 + std::cos(M_PI * double(step - 1) / steps));
            for (int k = 0; k < kN; ++k) {
                const double off = (w[k] - defaults[k]) / kSpread[k];
                const double g = grad[k] / n + options.pull * off / kSpread[k] / double(total);
                m1[k] = beta1 * m1[k] + (1 - beta1) * g;
                m2[k] = beta2 * m2[k] + (1 - beta2) * g * g;
                const double mHat = m1[k] / (1 - std::pow(beta1, step));
                const double vHat = m2[k] / (1 - std::pow(beta2, step));
                w[k] -= rate * mHat / (std::sqrt(vHat) + eps);
            }
            Clip(w);
        }
    }
    return w;
}

std::vector<qint64> FsrsFitter::PredictedTimes(const std::vector<FitHistory>& histories) {
    std::vector<qint64> times;
    for (const FitHistory& h : histories)
        for (size_t i = 1; i < h.size(); ++i)
            if (h[i].day > h[i - 1].day)
                times.push_back(h[i].when);
    std::sort(times.begin(), times.end());
    return times;
}

FitOutcome FsrsFitter::FitAndJudge(const std::vector<FitHistory>& histories, const Weights& inUse) {
    return FitAndJudge(histories, inUse, Options());
}

FitOutcome FsrsFitter::FitAndJudge(const std::vector<FitHistory>& histories, const Weights& inUse,
                                   const Options& options) {
    FitOutcome out;
    out.weights = inUse;
    out.reviews = CountReviews(histories);
    const std::vector<qint64> times = PredictedTimes(histories);
    const size_t held = size_t(std::lround(double(times.size()) * options.heldOut));
    // Too few to tell one set of weights from another.
    if (times.size() < 50 || held < 10)
        return out;
    const qint64 split = times[times.size() - held];
    const Weights fitted = Fit(histories, split, options);
    const PredictionError before = Error(histories, inUse, split);
    const PredictionError after = Error(histories, fitted, split);
    out.trainingReviews = int(times.size() - held);
    out.heldOutReviews = after.reviews;
    out.lossInUse = before.logLoss;
    out.lossFitted = after.logLoss;
    out.better = after.logLoss < before.logLoss;
    if (out.better)
        out.weights = fitted;
    return out;
}

int RecommendedRetentionPercent(const Weights& weights, int lowest, int highest, int days) {
    constexpr int kWordsSimulated = 400;
    const int measuredFrom = days - 30; // known words are counted over the last month
    const FsrsScheduler memory(FsrsScheduler::kDefaultRetention, weights);
    int best = lowest;
    double bestValue = -1;
    for (int percent = lowest; percent <= highest; ++percent) {
        const FsrsScheduler plan(percent / 100.0, weights);
        std::mt19937 rng(12345); // the same draws for every retention
        std::uniform_real_distribution<double> u(0, 1);
        double answers = 0, known = 0;
        // Counts the days of [from, to) in the measured month on which the word is known.
        const auto countKnown = [&](int from, int to, double stability) {
            for (int d = std::max(from, measuredFrom); d < std::min(to, days); ++d)
                known += memory.retrievability(d - from, stability) >= 0.9;
        };
        for (int word = 0; word < kWordsSimulated; ++word) {
            // Met on a day of the first month, then reviewed whenever due until the end.
            int day = word % 30;
            MemoryState s = memory.first(ReviewGrade::Good);
            answers += 1;
            for (;;) {
                const int next = day + plan.nextIntervalDays(s.stability);
                countKnown(day, next, s.stability);
                if (next >= days)
                    break;
                if (u(rng) < memory.retrievability(next - day, s.stability)) {
                    s = memory.next(s, next - day, ReviewGrade::Good);
                    answers += 1;
                } else { // forgotten: seen again the same day
                    s = memory.next(memory.next(s, next - day, ReviewGrade::Again), 0,
                                    ReviewGrade::Good);
                    answers += 2;
                }
                day = next;
            }
        }
        const double value = known / answers;
        if (value > bestValue)
            bestValue = value, best = percent;
    }
    return best;
}
