// A simulated student learns 1,000 words for 60 days, then studies nothing for 30, and we
// measure what he knows under three ways of choosing the words: random order, a five-box
// Leitner schedule and the review order (Ripasso). Every order gets the same kBudget answers a
// day; a day ends early only when the order has nothing left to ask, and the table shows the
// answers each used. The student answers through the program's own test engine, which sees
// only his keystrokes, his seconds and his help requests.
//
// His memory is, in turn, one of four models, none of them the scheduler's own (FSRS-6 with
// the default weights); each word has a difficulty d, log-normal around 1 within 0.5 .. 2.5:
//   - Esponenziale: p = exp(-t / s); first meeting s = 1.5 / d; a recall multiplies s by
//     1 + 9 (1 - p)^0.9 / d (log-normal noise, sigma 0.15); a lapse s = max(1.5 / d, 0.3 s);
//   - Potenza: p = (1 + t / s)^(-0.3 d), a long tail; first s = 1; a recall multiplies s by
//     1 + 6 (1 - p)^0.8 s^-0.2 / d; a lapse s = max(1, 0.5 s);
//   - Tracce (ACT-R): every meeting leaves a trace that decays as age^-a, a = 0.25 e^m + 0.2 d
//     with m the activation when it was laid (spaced meetings decay slower); the activation is
//     the log of the summed traces and p = 1 / (1 + e^((0.4 - m) / 0.35)), ages in days;
//   - FSRS lontano: FSRS-6 with weights far from the defaults (bench/farstudent.h), a student
//     unlike the average; recalled words grade "bene" in his memory, "difficile" when p < 0.6.
// Meeting a word for the first time he does not know it. Not knowing a word he types a wrong
// key, waits, asks for help and types the answer. Knowing it he thinks 1 + 6 (1 - p) d seconds
// (noise 1 s) and types at his own speed, 0.35 .. 0.9 s a letter (a slow typist may finish past
// the limit); he slips on a key with the chance 0.12 whatever he knows and puts it right at
// once, and when unsure (chance 0.6 (1 - p)) types two wrong keys before finding the answer.
// A day is one sitting at 18:00. Known means p >= 0.9 at 18:00 of day 60 (a day after the last
// sitting); the sums of p are at day 60 and at day 90, after 30 days without study.
//
// Ripasso is the program's: the student's own weights are fitted as the program fits them
// (after every 100 new reviews, at most once a day, adopted only when they foretell the later
// reviews better), and he keeps Ricordo % at its default, 90. A second Ripasso student takes,
// at every adoption, the retention the program recommends for those weights ("cons. N").
//
// Outside the comparison, three oracles that see his true memory (the model's own state) answer
// the same budget through the same engine, to show how much room there is for any order.
//
// The same runs check the grades: FSRS-6 weights are fitted to the reviews Ripasso recorded,
// once with the four grades and once with right/wrong only, and both are judged on the same
// later reviews (log loss of the recall of the next review), in two time-ordered folds.
//
//   bench_core_student                  the tables, as benchmark counters
//   bench_core_student --docs=DIR       also writes DIR/ripasso-studente.md and .svg

#include "core/fsrsfitter.h"
#include "core/testengine.h"
#include "core/vocabularylist.h"
#include "core/wordmemory.h"
#include "farstudent.h"
#include "silentdialogs.h"

#include <QFile>
#include <QString>
#include <array>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <thread>

namespace {

constexpr int kWords = 1000;
constexpr int kDays = 60;
constexpr int kRestDays = 30;
constexpr int kBudget = 100; // answers a day, for every order
constexpr int kSeeds = 5;
constexpr qint64 kDay = 86400;
const qint64 kStart = QDateTime(QDate(2026, 1, 5), QTime(18, 0), Qt::UTC).toSecsSinceEpoch();

// The last is Ripasso for a student who takes the retention the program recommends from his
// fitted weights ("cons. N" beside Ricordo %) instead of keeping 90. The two oracles see the
// student's true memory, which no program can, and stand outside the comparison: they show how
// far any order could go. Each answer they ask the word whose answer now most raises, in
// expectation, the recall at day 90 (the second: at day 60 plus day 90) with no further study.
enum class Strategy {
    Random,
    Leitner,
    Review,
    ReviewAdvised,
    Oracle,
    Oracle60And90,
    OracleThreshold
};
constexpr int kStrategies = 4; // the orders compared
constexpr int kOrders = 7;     // and the oracles
// The third oracle asks, each answer, the word likeliest recalled of those whose true recall has
// fallen below a threshold, else a new one; it is run at each of these and the best is kept.
constexpr std::array kThresholds = {0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.85, 0.9, 0.95};
const char* const kNames[] = {"A caso",
                              "Leitner (5 scatole)",
                              "Ripasso",
                              "Ripasso, ricordo consigliato",
                              "Oracolo (giorno 90)",
                              "Oracolo (giorni 60 + 90)",
                              "Oracolo a soglia"};

enum class ModelKind { Exponential, Power, Traces, FarFsrs };
constexpr int kModels = 4;
const char* const kModelNames[] = {"Esponenziale", "Potenza", "Tracce (ACT-R)", "FSRS lontano"};

struct Word {
    double difficulty = 1;
    bool seen = false;
    double stability = 0;                          // the exponential and power models, in days
    double lastSeen = 0;                           // days since the start
    std::vector<std::pair<double, double>> traces; // the trace model: (day laid, decay)
    MemoryState fsrs;                              // the far FSRS model
};

constexpr double kGrowthSigma = 0.15; // the noise of a recall's growth, exponential model
const double kMeanGrowth = std::exp(kGrowthSigma * kGrowthSigma / 2);

class Student {
public:
    Student(ModelKind kind, unsigned seed) : m_kind(kind), m_rng(seed), m_far(0.9, kFarWeights) {
        std::lognormal_distribution<double> d(0.0, 0.35);
        m_words.resize(kWords);
        for (Word& w : m_words)
            w.difficulty = std::clamp(d(m_rng), 0.5, 2.5);
        m_secondsPerLetter = 0.35 + 0.55 * uniform();
    }

    double recall(int i, double day) const { return recallOf(m_words[size_t(i)], day); }
    bool met(int i) const { return m_words[size_t(i)].seen; }

    // What answering word i at `day` adds, in expectation, to the sum of its recall at the
    // `targets` days when it is not studied again: his true memory, which no program sees, with
    // the mean growth of a recall instead of a random one. A word not met yet is met.
    double gain(int i, double day, std::initializer_list<double> targets) const {
        const Word& w = m_words[size_t(i)];
        const double p = recallOf(w, day);
        Word recalled = w, lapsed = w;
        update(recalled, p, true, day, kMeanGrowth);
        update(lapsed, p, false, day, 1.0);
        double g = 0;
        for (double t : targets)
            g += p * recallOf(recalled, t) + (1 - p) * recallOf(lapsed, t) - recallOf(w, t);
        return g;
    }

    // Answers the word on show through the engine; returns the seconds it took.
    int answer(TestEngine& engine, int i, const QString& expected, double day) {
        Word& w = m_words[size_t(i)];
        const double p = recall(i, day);
        const bool knows = uniform() < p;
        int seconds;
        if (knows) {
            std::normal_distribution<double> noise(0.0, 1.0);
            const double think = 1 + 6 * (1 - p) * w.difficulty + noise(m_rng);
            seconds = std::clamp(
                int(std::lround(think + m_secondsPerLetter * double(expected.size()))), 0, 20);
            tick(engine, seconds);
            if (uniform() < 0.6 * (1 - p)) { // unsure: two wrong keys, then found
                engine.CheckAnswer(expected.left(1) + QStringLiteral("#"));
                engine.CheckAnswer(expected.left(1) + QStringLiteral("##"));
                engine.CheckAnswer(expected.left(1));
            }
            if (uniform() < 0.12) { // a slip, put right at once
                engine.CheckAnswer(expected.left(2) + QLatin1Char('#'));
                engine.CheckAnswer(expected.left(2));
            }
            type(engine, expected);
        } else {
            engine.CheckAnswer(QStringLiteral("#"));
            seconds = 11;
            tick(engine, seconds);
            engine.HelpClick();
            engine.CheckAnswer(QString());
            type(engine, expected);
        }
        learn(w, p, knows, day);
        return seconds;
    }

private:
    double activation(const Word& w, double day) const {
        double sum = 0;
        for (const auto& [laid, decay] : w.traces)
            sum += std::pow(std::max(day - laid, 0.01), -decay);
        return sum > 0 ? std::log(sum) : -10.0;
    }

    double recallOf(const Word& w, double day) const {
        if (!w.seen)
            return 0.0;
        const double t = std::max(0.0, day - w.lastSeen);
        switch (m_kind) {
        case ModelKind::Exponential:
            return std::exp(-t / w.stability);
        case ModelKind::Power:
            return std::pow(1 + t / w.stability, -0.3 * w.difficulty);
        case ModelKind::Traces:
            return 1 / (1 + std::exp((0.4 - activation(w, day)) / 0.35));
        case ModelKind::FarFsrs:
            return m_far.retrievability(t, w.fsrs.stability);
        }
        return 0;
    }

    void learn(Word& w, double p, bool knows, double day) {
        // The random part of a recall's growth, drawn only where the model has one.
        const double growth = m_kind == ModelKind::Exponential && w.seen && knows
                                  ? std::lognormal_distribution<double>(0.0, kGrowthSigma)(m_rng)
                                  : 1.0;
        update(w, p, knows, day, growth);
    }

    // The memory after an answer; `growth` multiplies a recall's growth in the exponential model.
    void update(Word& w, double p, bool knows, double day, double growth) const {
        switch (m_kind) {
        case ModelKind::Exponential:
            if (!w.seen || !knows) {
                const double first = 1.5 / w.difficulty;
                w.stability = w.seen ? std::max(first, 0.3 * w.stability) : first;
            } else {
                w.stability *= (1 + 9 * std::pow(1 - p, 0.9) / w.difficulty) * growth;
            }
            break;
        case ModelKind::Power:
            if (!w.seen)
                w.stability = 1;
            else if (!knows)
                w.stability = std::max(1.0, 0.5 * w.stability);
            else
                w.stability *=
                    1 + 6 * std::pow(1 - p, 0.8) * std::pow(w.stability, -0.2) / w.difficulty;
            break;
        case ModelKind::Traces: {
            const double m = w.traces.empty() ? -10.0 : activation(w, day);
            w.traces.push_back({day, 0.25 * std::exp(std::min(m, 3.0)) + 0.2 * w.difficulty});
            break;
        }
        case ModelKind::FarFsrs: {
            const ReviewGrade g = !knows    ? ReviewGrade::Again
                                  : p < 0.6 ? ReviewGrade::Hard
                                            : ReviewGrade::Good;
            w.fsrs = w.seen ? m_far.next(w.fsrs, std::floor(day) - std::floor(w.lastSeen), g)
                            : m_far.first(ReviewGrade::Again);
            break;
        }
        }
        w.seen = true;
        w.lastSeen = day;
    }

    double uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(m_rng); }
    static void tick(TestEngine& engine, int n) {
        for (int k = 0; k < n; ++k)
            engine.AnswerTimerTick();
    }
    static void type(TestEngine& engine, const QString& text) {
        for (qsizetype k = 1; k <= text.size(); ++k)
            engine.CheckAnswer(text.left(k));
    }

    ModelKind m_kind;
    std::mt19937 m_rng;
    FsrsScheduler m_far;
    double m_secondsPerLetter = 0.5;
    std::vector<Word> m_words;
};

QVector<VocabularyEntry> vocabulary() {
    QVector<VocabularyEntry> entries;
    for (int i = 0; i < kWords; ++i)
        entries.append({QStringLiteral("%1").arg(i % 20 + 1, 2, 10, QLatin1Char('0')),
                        QStringLiteral(" "), QStringLiteral("word%1").arg(i),
                        QStringLiteral("parola%1").arg(i)});
    return entries;
}

int wordIndex(const VocabularyEntry& e) {
    return e.english.mid(4).toInt();
}

struct Run {
    QVector<double> knownByDay; // words with p >= 0.9 at the start of each day 0 .. kDays
    double known60 = 0, sum60 = 0, sum90 = 0;
    int answers = 0;
    std::vector<FitHistory> reviews; // as the engine recorded them
};

Run simulate(ModelKind model, Strategy strategy, unsigned seed, double threshold = 0) {
    Student student(model, seed * 104729u + unsigned(model));
    SilentDialogs dialogs;
    VocabularyList list;
    list.setEntries(vocabulary());
    std::mt19937 rng(seed * 7919u + 1);
    const auto random = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    TestEngine engine(list, dialogs, random);
    WordMemory memory;
    memory.setUtcOffset(0);
    int fittedAt = 0; // answers when the weights were last fitted
    qint64 clock = kStart;
    engine.setClock([&clock] { return clock; });
    engine.setMemory(&memory);

    // The Leitner student keeps a box (1 .. 5; 0 = not met) per word and asks, each sitting,
    // the words whose box is due, lowest box first, then new ones while answers are left.
    std::vector<int> box(kWords, 0), lastDay(kWords, 0);
    const int leitnerDays[] = {0, 1, 2, 4, 8, 16};
    VocabularyList todays;
    TestEngine leitner(todays, dialogs, random);
    leitner.setClock([&clock] { return clock; });
    leitner.setMemory(&memory);

    LessonChoice choice;
    const auto prepare = [&](TestEngine& e, int order) {
        choice.order = order;
        e.PrepareSelection(choice);
        e.OpenTestWindow();
    };
    if (strategy == Strategy::Random)
        prepare(engine, 1);

    Run run;
    for (int day = 0; day <= kDays; ++day) {
        clock = kStart + day * kDay;
        run.knownByDay.append(0);
        for (int i = 0; i < kWords; ++i)
            run.knownByDay.back() += student.recall(i, day) >= 0.9;
        if (day == kDays)
            break;
        TestEngine* asking = &engine;
        int planned = kBudget;
        const bool oracle = strategy == Strategy::Oracle || strategy == Strategy::Oracle60And90 ||
                            strategy == Strategy::OracleThreshold;
        if (strategy == Strategy::Review || strategy == Strategy::ReviewAdvised) {
            // As the program does: the student's own weights, fitted after every 100 new
            // reviews and at most once a day, taken only when they foretell better.
            if (run.answers - fittedAt >= 100) {
                fittedAt = run.answers;
                const FitOutcome out = FsrsFitter::FitAndJudge(FsrsFitter::HistoriesOf(memory),
                                                               memory.scheduler().weights());
                if (out.better) {
                    memory.setWeights(out.weights);
                    if (strategy == Strategy::ReviewAdvised)
                        memory.setDesiredRetention(RecommendedRetentionPercent(out.weights) /
                                                   100.0);
                }
            }
            prepare(engine, TestEngine::kReviewOrder);
        } else if (strategy == Strategy::Leitner) {
            QVector<VocabularyEntry> chosen;
            for (int b = 1; b <= 5; ++b)
                for (int i = 0; i < kWords; ++i)
                    if (box[size_t(i)] == b && day - lastDay[size_t(i)] >= leitnerDays[b])
                        chosen.append(list.at(i + 1));
            for (int i = 0; i < kWords && chosen.size() < kBudget; ++i)
                if (box[size_t(i)] == 0)
                    chosen.append(list.at(i + 1));
            todays.setEntries(chosen);
            prepare(leitner, 2);
            asking = &leitner;
            planned = std::min(kBudget, int(chosen.size())); // each once, in box order
        }
        for (int n = 0; n < planned; ++n) {
            int chosen = -1; // the oracle's word
            if (oracle) {
                // The word worth most now, asked alone through the engine as Leitner asks his.
                const double now = double(clock - kStart) / kDay, end = kDays + kRestDays;
                int best = 0;
                double bestGain = -1;
                if (strategy == Strategy::OracleThreshold) {
                    // The word that has fallen below the threshold and is still the likeliest
                    // recalled; none, a new word; no new words left, the likeliest forgotten.
                    int fresh = -1, weakest = 0;
                    double weakestP = 2;
                    best = -1;
                    for (int i = 0; i < kWords; ++i) {
                        if (!student.met(i)) {
                            fresh = fresh < 0 ? i : fresh;
                            continue;
                        }
                        const double p = student.recall(i, now);
                        if (p < threshold && p > bestGain) {
                            bestGain = p;
                            best = i;
                        }
                        if (p < weakestP) {
                            weakestP = p;
                            weakest = i;
                        }
                    }
                    best = best >= 0 ? best : fresh >= 0 ? fresh : weakest;
                }
                for (int i = 0; i < kWords && strategy != Strategy::OracleThreshold; ++i) {
                    const double g = strategy == Strategy::Oracle
                                         ? student.gain(i, now, {end})
                                         : student.gain(i, now, {double(kDays), end});
                    if (g > bestGain) {
                        bestGain = g;
                        best = i;
                    }
                }
                chosen = best;
                todays.setEntries({list.at(best + 1)});
                prepare(leitner, 2);
                asking = &leitner;
            }
            asking->DrawNextWord();
            if (asking->state().wordsExhausted)
                break; // nothing left to ask today
            const VocabularyList& from = asking == &leitner ? todays : list;
            const VocabularyEntry e = from.at(asking->state().curEntry);
            asking->ShowWord(Direction::ToMine);
            const int i = wordIndex(e);
            if (oracle && i != chosen)
                throw std::logic_error("the engine did not ask the oracle's word");
            const int seconds =
                student.answer(*asking, i, e.myLanguage, double(clock - kStart) / kDay);
            ++run.answers;
            if (strategy == Strategy::Leitner) {
                const WordRecord& r = memory.word(memory.indexOf(e));
                const bool right = r.gradeOf(r.reviews.back()) != ReviewGrade::Again;
                box[size_t(i)] = right ? std::min(box[size_t(i)] + 1, 5) : 1;
                lastDay[size_t(i)] = day;
            }
            clock += seconds + 3;
        }
    }
    run.known60 = run.knownByDay.back();
    for (int i = 0; i < kWords; ++i) {
        run.sum60 += student.recall(i, kDays);
        run.sum90 += student.recall(i, kDays + kRestDays);
    }
    if (strategy == Strategy::Review)
        run.reviews = FsrsFitter::HistoriesOf(memory);
    return run;
}

struct Measure {
    double mean = 0, spread = 0; // over the seeds; spread is the standard deviation
};
Measure measure(const std::vector<double>& xs) {
    Measure m;
    for (double x : xs)
        m.mean += x / double(xs.size());
    for (double x : xs)
        m.spread += (x - m.mean) * (x - m.mean) / double(std::max<size_t>(1, xs.size() - 1));
    m.spread = std::sqrt(m.spread);
    return m;
}

struct Cell {
    Measure known60, sum60, sum90, answers;
    QVector<double> knownByDay;
};
struct GradeCheck {
    double fourGrades = 0, rightWrong = 0; // held-out log loss, the mean over the seeds
    // Four grades minus right/wrong over the same reviews: the mean over the seeds of each
    // seed's difference, and the standard error of that mean.
    double difference = 0, differenceError = 0;
    int heldOut = 0;
    // The student's own weights, where his memory is FSRS-6, fed the same two versions of his
    // answers: what the grades are worth to the very model that made his memory.
    bool hasTruth = false;
    double truthFour = 0, truthRightWrong = 0;
};
struct Results {
    std::array<std::array<Cell, kOrders>, kModels> cells;
    std::array<GradeCheck, kModels> grades;
    std::array<double, kModels> threshold{}; // the threshold oracle's best
    std::array<std::array<double, kThresholds.size()>, kModels> sweep{}; // its sum at day 90
};

// Two time-ordered folds per seed, so that two fifths of the reviews are judged rather than one:
// fitted on the first three fifths of the predicted reviews and judged on the fourth, then
// fitted on the first four and judged on the last. Both versions of the answers are judged on
// the very same reviews, so their difference is paired; its error comes from how much it varies
// between the seeds (independent students), not from the reviews of one, which share one fit.
GradeCheck checkGrades(const std::vector<std::vector<FitHistory>>& perSeed,
                       const FsrsScheduler::Weights* truth) {
    GradeCheck check;
    check.hasTruth = truth != nullptr;
    std::vector<double> differences;
    for (const auto& histories : perSeed) {
        std::vector<FitHistory> binary = histories;
        for (FitHistory& h : binary)
            for (FitReview& r : h)
                if (r.grade != ReviewGrade::Again)
                    r.grade = ReviewGrade::Good;
        const std::vector<qint64> times = FsrsFitter::PredictedTimes(histories);
        const size_t fifth = times.size() / 5;
        const qint64 folds[] = {times[times.size() - 2 * fifth], times[times.size() - fifth],
                                std::numeric_limits<qint64>::max()};
        double four = 0, two = 0, truthFour = 0, truthTwo = 0;
        int judged = 0;
        for (int f = 0; f < 2; ++f) {
            const qint64 from = folds[f], to = folds[f + 1];
            const PredictionError e4 =
                FsrsFitter::Error(histories, FsrsFitter::Fit(histories, from), from, to);
            const PredictionError e2 =
                FsrsFitter::Error(binary, FsrsFitter::Fit(binary, from), from, to);
            four += e4.logLoss * e4.reviews;
            two += e2.logLoss * e2.reviews;
            if (truth) {
                truthFour += FsrsFitter::Error(histories, *truth, from, to).logLoss * e4.reviews;
                truthTwo += FsrsFitter::Error(binary, *truth, from, to).logLoss * e4.reviews;
            }
            judged += e4.reviews;
        }
        const double n = double(std::max(1, judged)), seeds = double(perSeed.size());
        check.fourGrades += four / n / seeds;
        check.rightWrong += two / n / seeds;
        check.truthFour += truthFour / n / seeds;
        check.truthRightWrong += truthTwo / n / seeds;
        check.heldOut += judged;
        differences.push_back((four - two) / n);
    }
    const Measure d = measure(differences);
    check.difference = d.mean;
    check.differenceError = d.spread / std::sqrt(double(std::max<size_t>(1, differences.size())));
    return check;
}

const Results& results() {
    static const Results all = [] {
        Results r;
        // Every run is independent of the others (its own student, list, engine and memory),
        // so they run side by side; the tables do not depend on how many threads there are.
        // The columns: every order but the threshold oracle, then that at each threshold.
        constexpr int kColumns = kOrders - 1 + int(kThresholds.size());
        std::vector<Run> runs(size_t(kModels * kColumns * kSeeds));
        std::atomic<size_t> nextRun{0};
        std::vector<std::thread> threads;
        for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t)
            threads.emplace_back([&] {
                for (size_t k; (k = nextRun++) < runs.size();) {
                    const int column = int(k) / kSeeds % kColumns;
                    const int s = std::min(column, kOrders - 1);
                    runs[k] = simulate(ModelKind(int(k) / (kColumns * kSeeds)), Strategy(s),
                                       unsigned(k % kSeeds) + 1,
                                       s == column ? 0.0 : kThresholds[size_t(column - s)]);
                }
            });
        for (std::thread& t : threads)
            t.join();
        for (int m = 0; m < kModels; ++m) {
            std::vector<std::vector<FitHistory>> reviews;
            const auto cellOf = [&](int column) {
                std::vector<double> k60, s60, s90, used;
                Cell cell;
                cell.knownByDay = QVector<double>(kDays + 1, 0.0);
                for (unsigned seed = 1; seed <= kSeeds; ++seed) {
                    Run& run = runs[size_t((m * kColumns + column) * kSeeds) + seed - 1];
                    k60.push_back(run.known60);
                    s60.push_back(run.sum60);
                    s90.push_back(run.sum90);
                    used.push_back(run.answers);
                    for (int d = 0; d <= kDays; ++d)
                        cell.knownByDay[d] += run.knownByDay[d] / kSeeds;
                    if (Strategy(column) == Strategy::Review)
                        reviews.push_back(std::move(run.reviews));
                }
                cell.known60 = measure(k60);
                cell.sum60 = measure(s60);
                cell.sum90 = measure(s90);
                cell.answers = measure(used);
                return cell;
            };
            for (int s = 0; s < kOrders - 1; ++s)
                r.cells[size_t(m)][size_t(s)] = cellOf(s);
            // The threshold with the highest mean sum at day 90, chosen on these same students.
            Cell& best = r.cells[size_t(m)][size_t(Strategy::OracleThreshold)];
            for (size_t t = 0; t < kThresholds.size(); ++t) {
                const Cell c = cellOf(kOrders - 1 + int(t));
                r.sweep[size_t(m)][t] = c.sum90.mean;
                if (t == 0 || c.sum90.mean > best.sum90.mean) {
                    best = c;
                    r.threshold[size_t(m)] = kThresholds[t];
                }
            }
            r.grades[size_t(m)] =
                checkGrades(reviews, ModelKind(m) == ModelKind::FarFsrs ? &kFarWeights : nullptr);
        }
        return r;
    }();
    return all;
}

void BM_Student(benchmark::State& state) {
    const int m = int(state.range(0)), s = int(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(results());
    const Cell& c = results().cells[size_t(m)][size_t(s)];
    state.SetLabel(std::string(kModelNames[m]) + " / " + kNames[s]);
    state.counters["known60"] = c.known60.mean;
    state.counters["known60_sd"] = c.known60.spread;
    state.counters["sum60"] = c.sum60.mean;
    state.counters["sum90"] = c.sum90.mean;
    state.counters["sum90_sd"] = c.sum90.spread;
    state.counters["answers"] = c.answers.mean;
}
BENCHMARK(BM_Student)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kModels - 1, 1),
                   benchmark::CreateDenseRange(0, kOrders - 1, 1)})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

void BM_GradesPredictRecall(benchmark::State& state) {
    const int m = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(results());
    const GradeCheck& g = results().grades[size_t(m)];
    state.SetLabel(kModelNames[m]);
    state.counters["logloss_4_grades"] = g.fourGrades;
    state.counters["logloss_right_wrong"] = g.rightWrong;
    state.counters["four_minus_right_wrong"] = g.difference;
    state.counters["four_minus_right_wrong_se"] = g.differenceError;
    if (g.hasTruth) {
        state.counters["true_weights_4_grades"] = g.truthFour;
        state.counters["true_weights_right_wrong"] = g.truthRightWrong;
    }
}
BENCHMARK(BM_GradesPredictRecall)->DenseRange(0, kModels - 1)->Iterations(1);

QString number(double x, int decimals = 0) {
    return QString::number(x, 'f', decimals);
}
QString withSpread(const Measure& m) {
    return number(m.mean) + QStringLiteral(" ± ") + number(m.spread);
}

// How far an order could go: the oracles see the student's true memory.
QString oracleSection(const Results& r) {
    QString md =
        QStringLiteral(
            "\n## Fin dove si può arrivare\n\n"
            "Gli \"oracoli\" vedono la memoria vera dello studente, cioè lo stato del modello che "
            "la "
            "simula, che nessun programma può vedere: mostrano quanto margine c'è, non sono rivali "
            "di \"Ripasso\" e restano fuori dal confronto qui sopra. Hanno le stesse %1 risposte "
            "al "
            "giorno, rispondono attraverso lo stesso motore del test e con gli stessi studenti. "
            "\"Oracolo (giorno 90)\" chiede a ogni risposta la parola la cui risposta adesso alza "
            "di "
            "più il ricordo atteso al giorno 90 se poi non la si studia più (ricordata o no, con "
            "la "
            "crescita media e senza caso; anche incontrare una parola nuova è una risposta); "
            "\"Oracolo (giorni 60 + 90)\" fa lo stesso per la somma dei ricordi ai giorni 60 e 90. "
            "Sono scelte avide, una risposta alla volta, e non un limite dimostrato: "
            "\"Oracolo a soglia\" chiede invece, tra le parole il cui ricordo vero è sceso sotto "
            "una "
            "soglia, quella più probabile da ricordare, altrimenti una nuova, altrimenti la più "
            "dimenticata, e tiene per ogni memoria la soglia migliore al giorno 90, scelta su "
            "questi "
            "stessi studenti.\n\n"
            "| Memoria | Sequenza | Risposte usate | Sapute al giorno 60 | Somma al giorno 60 | "
            "Somma al giorno 90 | / la migliore tra A caso e Leitner, giorno 90 |\n"
            "|---|---|---:|---:|---:|---:|---:|\n")
            .arg(kBudget);
    std::array<double, kOrders> ratioSums{};
    for (int m = 0; m < kModels; ++m) {
        const auto& row = r.cells[size_t(m)];
        const double bestSum90 = std::max(1.0, std::max(row[0].sum90.mean, row[1].sum90.mean));
        for (int s = kStrategies; s < kOrders; ++s) {
            const Cell& c = row[size_t(s)];
            QString name = QString::fromUtf8(kNames[s]);
            if (Strategy(s) == Strategy::OracleThreshold)
                name += QStringLiteral(" %1").arg(number(r.threshold[size_t(m)], 2));
            const double ratio = c.sum90.mean / bestSum90;
            ratioSums[size_t(s)] += ratio / kModels;
            md += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7× |\n")
                      .arg(QString::fromUtf8(kModelNames[m]), name, number(c.answers.mean),
                           withSpread(c.known60), withSpread(c.sum60), withSpread(c.sum90),
                           number(ratio, 2));
        }
    }
    md += QStringLiteral("\nMedia sui modelli del rapporto al giorno 90: %1× per \"%2\", %3× per "
                         "\"%4\", %5× per \"%6\".\n")
              .arg(number(ratioSums[size_t(Strategy::Oracle)], 2),
                   QString::fromUtf8(kNames[int(Strategy::Oracle)]),
                   number(ratioSums[size_t(Strategy::Oracle60And90)], 2),
                   QString::fromUtf8(kNames[int(Strategy::Oracle60And90)]),
                   number(ratioSums[size_t(Strategy::OracleThreshold)], 2),
                   QString::fromUtf8(kNames[int(Strategy::OracleThreshold)]));
    md += QStringLiteral(
        "\nLa scelta avida guarda una risposta sola: nella memoria \"Esponenziale\" una parola "
        "incontrata oggi e mai più vale quasi zero al giorno 90, e così una risposta in più a una "
        "parola appena vista, quindi l'oracolo avido ripete senza fine le poche parole già forti e "
        "non ne impara altre; con le \"Tracce\" resta sotto \"A caso\". La soglia, che non guarda "
        "avanti, fa meglio dappertutto: il margine che "
        "c'è è almeno il suo, e gli oracoli avidi ne danno solo una stima per difetto.\n");
    md += QStringLiteral("\nLa somma al giorno 90 di \"Oracolo a soglia\", soglia per soglia:\n\n"
                         "| Memoria |");
    QString rule = QStringLiteral("|---|");
    for (double t : kThresholds) {
        md += QStringLiteral(" %1 |").arg(number(t, 2));
        rule += QStringLiteral("---:|");
    }
    md += QLatin1Char('\n') + rule + QLatin1Char('\n');
    for (int m = 0; m < kModels; ++m) {
        md += QStringLiteral("| %1 |").arg(QString::fromUtf8(kModelNames[m]));
        for (double v : r.sweep[size_t(m)])
            md += QStringLiteral(" %1 |").arg(number(v));
        md += QLatin1Char('\n');
    }
    return md;
}

void writeDocs(const QString& folder) {
    const Results& r = results();
    QString md = QStringLiteral(
                     "# Lo studente simulato\n\n"
                     "1.000 parole, %1 giorni di studio e poi %2 senza, %3 risposte al giorno "
                     "per ogni sequenza (una giornata finisce prima solo quando la sequenza non "
                     "ha più nulla da chiedere), %4 studenti simulati per ogni modello della "
                     "memoria, nessuno dei quali è quello usato da \"Ripasso\" "
                     "(bench/bench_core_student.cpp li descrive). Media ± deviazione standard "
                     "sugli studenti. *Sapute* = probabilità di ricordarle almeno del 90 %; "
                     "*somma* = somma delle probabilità di ricordo di tutte le parole. \"Ripasso\" "
                     "tiene Ricordo % a 90; \"Ripasso, ricordo consigliato\" prende il "
                     "ricordo consigliato dai propri pesi (\"cons. N\") ogni volta che "
                     "i pesi cambiano.\n\n"
                     "| Memoria | Sequenza | Risposte usate | Sapute al giorno 60 | Somma al "
                     "giorno 60 | Somma al giorno 90 |\n|---|---|---:|---:|---:|---:|\n")
                     .arg(kDays)
                     .arg(kRestDays)
                     .arg(kBudget)
                     .arg(kSeeds);
    double ratioSum = 0, advisedRatioSum = 0;
    QString verdicts;
    for (int m = 0; m < kModels; ++m) {
        for (int s = 0; s < kStrategies; ++s) {
            const Cell& c = r.cells[size_t(m)][size_t(s)];
            md += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |\n")
                      .arg(QString::fromUtf8(kModelNames[m]), QString::fromUtf8(kNames[s]),
                           number(c.answers.mean), withSpread(c.known60), withSpread(c.sum60),
                           withSpread(c.sum90));
        }
        const auto& row = r.cells[size_t(m)];
        const double bestKnown = std::max(row[0].known60.mean, row[1].known60.mean);
        const double bestSum90 = std::max(1.0, std::max(row[0].sum90.mean, row[1].sum90.mean));
        const double ratio = row[2].sum90.mean / bestSum90;
        const double advisedRatio = row[3].sum90.mean / bestSum90;
        ratioSum += ratio / kModels;
        advisedRatioSum += advisedRatio / kModels;
        verdicts += QStringLiteral("| %1 | %2 | %3 | %4× | %5 | %6× |\n")
                        .arg(QString::fromUtf8(kModelNames[m]), number(row[2].known60.mean),
                             number(bestKnown), number(ratio, 2), number(row[3].known60.mean),
                             number(advisedRatio, 2));
    }
    md += QStringLiteral("\n| Memoria | Ripasso, sapute al giorno 60 | La migliore tra A caso e "
                         "Leitner | Ripasso / la migliore, somma al giorno 90 | Ripasso col "
                         "ricordo consigliato, sapute al giorno 60 | Ripasso col ricordo "
                         "consigliato / la migliore, somma al giorno 90 |\n"
                         "|---|---:|---:|---:|---:|---:|\n") +
          verdicts +
          QStringLiteral("\nMedia sui modelli del rapporto al giorno 90: %1× con Ricordo 90 %, "
                         "%2× col ricordo consigliato.\n")
              .arg(number(ratioSum, 2), number(advisedRatioSum, 2));

    md += oracleSection(r);

    md +=
        QStringLiteral("\n## I voti\n\nI pesi di FSRS-6 adattati alle risposte registrate da "
                       "\"Ripasso\", una volta con i quattro voti e una volta con solo "
                       "giusto/sbagliato, e giudicati sugli stessi ripassi: adattati ai primi tre "
                       "quinti dei ripassi (in ordine di tempo) e giudicati sul quarto, poi "
                       "adattati ai primi quattro e giudicati sull'ultimo (log loss del ricordo "
                       "alla risposta successiva; più basso è meglio). La differenza è quattro "
                       "voti meno giusto/sbagliato, media sugli studenti ± errore standard:\n\n"
                       "| Memoria | Quattro voti | Solo giusto/sbagliato | Differenza | Risposte "
                       "giudicate |\n|---|---:|---:|---:|---:|\n");
    QString truths;
    for (int m = 0; m < kModels; ++m) {
        const GradeCheck& g = r.grades[size_t(m)];
        md += QStringLiteral("| %1 | %2 | %3 | %4 ± %5 | %6 |\n")
                  .arg(QString::fromUtf8(kModelNames[m]), number(g.fourGrades, 4),
                       number(g.rightWrong, 4),
                       (g.difference >= 0 ? QStringLiteral("+") : QString()) +
                           number(g.difference, 4),
                       number(g.differenceError, 4))
                  .arg(g.heldOut);
        if (g.hasTruth)
            truths += QStringLiteral("\nCon i pesi veri dello studente \"%1\", sugli stessi "
                                     "ripassi: %2 con i quattro voti, %3 con solo "
                                     "giusto/sbagliato. La sua memoria cambia con il voto che si "
                                     "dà lui (\"bene\", o \"difficile\" quando p < 0.6), non "
                                     "con come scrive la risposta, e la difficoltà di una parola "
                                     "allunga solo il tempo per pensarci: i voti registrati dicono "
                                     "poco di più sulla sua memoria%4.\n")
                          .arg(QString::fromUtf8(kModelNames[m]), number(g.truthFour, 4),
                               number(g.truthRightWrong, 4),
                               g.truthFour < g.truthRightWrong
                                   ? QString()
                                   : QStringLiteral(", e perfino il modello che l'ha fatta prevede "
                                                    "peggio se li riceve"));
    }
    md += truths;
    md += QStringLiteral("\n![Parole sapute giorno per giorno](ripasso-studente.svg)\n");

    // The chart: words known day by day, one panel per memory model.
    const int pw = 300, ph = 200, left = 45, top = 30, gap = 40;
    const int w = left + 2 * (pw + gap) + 150, h = top + 2 * (ph + gap) + 20;
    const char* const colours[] = {"#888888", "#ff7f0e", "#2ca02c", "#1f77b4"};
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" "
                                 "height=\"%2\" font-family=\"sans-serif\" font-size=\"12\">\n"
                                 "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
                                 "<text x=\"%3\" y=\"16\">parole sapute (ricordo almeno del 90 "
                                 "%), giorno per giorno</text>\n")
                      .arg(w)
                      .arg(h)
                      .arg(left);
    for (int m = 0; m < kModels; ++m) {
        const double ox = left + (m % 2) * (pw + gap), oy = top + (m / 2) * (ph + gap);
        double maxKnown = 1;
        for (int s = 0; s < kStrategies; ++s)
            for (double v : r.cells[size_t(m)][size_t(s)].knownByDay)
                maxKnown = std::max(maxKnown, v);
        maxKnown = std::ceil(maxKnown / 100.0) * 100.0;
        const auto x = [&](int d) { return ox + double(pw) * d / kDays; };
        const auto y = [&](double v) { return oy + ph - double(ph) * v / maxKnown; };
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" font-weight=\"bold\">%3</text>\n")
                   .arg(ox + 4)
                   .arg(oy + 12)
                   .arg(QString::fromUtf8(kModelNames[m]));
        svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\" stroke=\"black\"/>\n"
                              "<line x1=\"%1\" y1=\"%4\" x2=\"%1\" y2=\"%2\" stroke=\"black\"/>\n")
                   .arg(ox)
                   .arg(y(0))
                   .arg(x(kDays))
                   .arg(y(maxKnown));
        for (int d = 0; d <= kDays; d += 20)
            svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\">%3</text>\n")
                       .arg(x(d))
                       .arg(oy + ph + 14)
                       .arg(d);
        for (double v = 0; v <= maxKnown; v += maxKnown / 2)
            svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"end\">%3</text>\n")
                       .arg(ox - 4)
                       .arg(y(v) + 4)
                       .arg(v, 0, 'f', 0);
        for (int s = 0; s < kStrategies; ++s) {
            QString points;
            const QVector<double>& series = r.cells[size_t(m)][size_t(s)].knownByDay;
            for (int d = 0; d <= kDays; ++d)
                points +=
                    QStringLiteral("%1,%2 ").arg(x(d), 0, 'f', 1).arg(y(series[d]), 0, 'f', 1);
            svg += QStringLiteral("<polyline fill=\"none\" stroke=\"%1\" stroke-width=\"2\" "
                                  "points=\"%2\"/>\n")
                       .arg(QLatin1String(colours[s]), points.trimmed());
        }
    }
    for (int s = 0; s < kStrategies; ++s)
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" fill=\"%3\">%4</text>\n")
                   .arg(left + 2 * (pw + gap))
                   .arg(top + 20 + 18 * s)
                   .arg(QLatin1String(colours[s]), QString::fromUtf8(kNames[s]));
    svg += QStringLiteral("</svg>\n");

    for (const auto& [name, text] : {std::pair{QStringLiteral("ripasso-studente.md"), md},
                                     std::pair{QStringLiteral("ripasso-studente.svg"), svg}}) {
        QFile f(folder + QLatin1Char('/') + name);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(text.toUtf8());
    }
}

} // namespace

int main(int argc, char** argv) {
    QString docs;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--docs=", 7) == 0) {
            docs = QString::fromLocal8Bit(argv[i] + 7);
            std::memmove(argv + i, argv + i + 1, sizeof(char*) * size_t(argc - i));
            --argc;
            --i;
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!docs.isEmpty())
        writeDocs(docs);
    return 0;
}
