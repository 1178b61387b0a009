// A simulated student learns 1,000 words for 60 days with a fixed number of answers a day, and
// we count the words he knows at the end (a chance of recall of at least 90 %) under each way
// of choosing the words: random, forward and critical-only orders, a five-box Leitner
// schedule, and the review order. The student answers through the program's own test engine,
// which sees only his keystrokes, his seconds and his help requests.
//
// His memory is deliberately not the model the review order schedules with:
//   - each word has a difficulty d (log-normal around 1, within 0.5 .. 2.5);
//   - a word he has met has a stability s in days and he recalls it with the chance
//     p = exp(-t / s), t the days since he last met it (an exponential forgetting curve);
//   - meeting a word for the first time he does not know it: he asks for help, reads the
//     answer and types it, and s = 1.5 / d;
//   - recalling it multiplies s by 1 + 9 (1 - p)^0.9 / d, times a log-normal noise (sigma
//     0.15): a word recalled when nearly forgotten grows far more than one recalled at once;
//   - failing it (a draw above p) he asks for help and learns it again: s = max(1.5 / d, 0.3 s);
//   - he answers faster and with fewer wrong keys the surer he is: 1 + 8 (1 - p) d seconds
//     plus noise, one wrong key with the chance 0.5 (1 - p).
// A day is one sitting at 18:00 of up to kBudget answers; the review and Leitner schedules stop
// earlier when nothing is left for the day. Known at day 60 means p >= 0.9 at 18:00 of day 60,
// a day after the last sitting.
//
//   bench_core_student                  the table, as benchmark counters
//   bench_core_student --docs=DIR       also writes DIR/ripasso-studente.md and .svg

#include "core/testengine.h"
#include "core/vocabularylist.h"
#include "core/wordmemory.h"
#include "silentdialogs.h"

#include <QFile>
#include <QString>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>

namespace {

constexpr int kWords = 1000;
constexpr int kDays = 60;
constexpr int kBudget = 100; // answers a day
constexpr int kSeeds = 5;
constexpr int kNewPerDay = TestEngine::kDefaultNewWordsPerDay;
constexpr qint64 kDay = 86400;
const qint64 kStart = QDateTime(QDate(2026, 1, 5), QTime(18, 0), Qt::UTC).toSecsSinceEpoch();

enum class Strategy { Random, Forward, Critical, Leitner, Review };
const char* const kNames[] = {"A caso", "Avanti", "Critici", "Leitner (5 scatole)", "Ripasso"};

struct Word {
    double difficulty = 1;
    double stability = 0;
    double lastSeen = 0; // in days since the start
    bool seen = false;
};

class Student {
public:
    explicit Student(unsigned seed) : m_rng(seed) {
        std::lognormal_distribution<double> d(0.0, 0.35);
        m_words.resize(kWords);
        for (Word& w : m_words)
            w.difficulty = std::clamp(d(m_rng), 0.5, 2.5);
    }

    double recall(int i, double day) const {
        const Word& w = m_words[i];
        return w.seen ? std::exp(-(day - w.lastSeen) / w.stability) : 0.0;
    }
    int known(double day) const {
        int n = 0;
        for (int i = 0; i < kWords; ++i)
            n += recall(i, day) >= 0.9;
        return n;
    }

    // Answers the word on show through the engine; returns the seconds it took.
    int answer(TestEngine& engine, int i, const QString& expected, double day) {
        Word& w = m_words[i];
        const double p = recall(i, day);
        const bool knows = uniform() < p;
        int seconds;
        if (knows) {
            std::normal_distribution<double> noise(0.0, 1.0);
            seconds =
                std::clamp(int(std::lround(1 + 8 * (1 - p) * w.difficulty + noise(m_rng))), 0, 9);
            tick(engine, seconds);
            if (uniform() < 0.5 * (1 - p)) {
                engine.CheckAnswer(expected.left(1) + QLatin1Char('#'));
                engine.CheckAnswer(expected.left(1));
            }
            type(engine, expected);
            std::lognormal_distribution<double> growth(0.0, 0.15);
            w.stability *= (1 + 9 * std::pow(1 - p, 0.9) / w.difficulty) * growth(m_rng);
        } else {
            engine.CheckAnswer(QStringLiteral("#"));
            seconds = 11;
            tick(engine, seconds);
            engine.HelpClick();
            engine.CheckAnswer(QString());
            type(engine, expected);
            const double first = 1.5 / w.difficulty;
            w.stability = w.seen ? std::max(first, 0.3 * w.stability) : first;
        }
        w.seen = true;
        w.lastSeen = day;
        return seconds;
    }

private:
    double uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(m_rng); }
    static void tick(TestEngine& engine, int n) {
        for (int k = 0; k < n; ++k)
            engine.AnswerTimerTick();
    }
    static void type(TestEngine& engine, const QString& text) {
        for (qsizetype k = 1; k <= text.size(); ++k)
            engine.CheckAnswer(text.left(k));
    }

    std::mt19937 m_rng;
    QVector<Word> m_words;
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

// One run: the words known at the start of each day 0 .. kDays.
QVector<int> simulate(Strategy strategy, unsigned seed) {
    Student student(seed);
    SilentDialogs dialogs;
    VocabularyList list;
    list.setEntries(vocabulary());
    std::mt19937 rng(seed * 7919u + 1);
    const auto random = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    TestEngine engine(list, dialogs, random);
    TestEngine forward(list, dialogs, random); // where the critical-only student goes on
    WordMemory memory;
    memory.setUtcOffset(0);
    qint64 clock = kStart;
    engine.setClock([&clock] { return clock; });
    engine.setMemory(&memory);

    // The Leitner student keeps a box (1 .. 5; 0 = not met) per word and asks, each sitting, the
    // words whose box is due, lowest box first, then new ones up to the same daily limit.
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
    prepare(forward, 2);
    if (strategy == Strategy::Random)
        prepare(engine, 1);
    else if (strategy == Strategy::Forward)
        prepare(engine, 2);

    QVector<int> knownByDay;
    for (int day = 0; day <= kDays; ++day) {
        clock = kStart + day * kDay;
        knownByDay.append(student.known(day));
        if (day == kDays)
            break;
        TestEngine* asking = &engine;
        if (strategy == Strategy::Critical) {
            prepare(engine, 4);
        } else if (strategy == Strategy::Review) {
            prepare(engine, TestEngine::kReviewOrder);
        } else if (strategy == Strategy::Leitner) {
            QVector<VocabularyEntry> chosen;
            for (int b = 1; b <= 5; ++b)
                for (int i = 0; i < kWords; ++i)
                    if (box[i] == b && day - lastDay[i] >= leitnerDays[b])
                        chosen.append(list.at(i + 1));
            for (int i = 0, fresh = 0; i < kWords && fresh < kNewPerDay; ++i)
                if (box[i] == 0)
                    chosen.append(list.at(i + 1)), ++fresh;
            todays.setEntries(chosen);
            prepare(leitner, 2);
            asking = &leitner;
        }
        for (int n = 0; n < kBudget; ++n) {
            asking->DrawNextWord();
            if (asking->state().wordsExhausted && strategy == Strategy::Critical &&
                asking == &engine) {
                asking = &forward; // no critical word left: on in forward order
                asking->DrawNextWord();
            }
            if (asking->state().wordsExhausted ||
                (strategy == Strategy::Leitner && asking->state().candidatePos == 0 && n > 0))
                break; // the day's schedule is done
            const VocabularyList& from = asking == &leitner ? todays : list;
            const VocabularyEntry e = from.at(asking->state().curEntry);
            asking->ShowWord(Direction::ToMine);
            const int i = wordIndex(e);
            const int seconds =
                student.answer(*asking, i, e.myLanguage, double(clock - kStart) / kDay);
            if (strategy == Strategy::Leitner) {
                const WordRecord& r = memory.word(memory.indexOf(e));
                const bool right = r.gradeOf(r.reviews.back()) != ReviewGrade::Again;
                box[i] = right ? std::min(box[i] + 1, 5) : 1;
                lastDay[i] = day;
            }
            clock += seconds + 3;
        }
    }
    return knownByDay;
}

// The mean over the seeds, day by day.
const std::array<QVector<double>, 5>& results() {
    static const std::array<QVector<double>, 5> all = [] {
        std::array<QVector<double>, 5> r;
        for (int s = 0; s < 5; ++s) {
            r[s] = QVector<double>(kDays + 1, 0.0);
            for (unsigned seed = 1; seed <= kSeeds; ++seed) {
                const QVector<int> run = simulate(Strategy(s), seed);
                for (int d = 0; d <= kDays; ++d)
                    r[s][d] += double(run[d]) / kSeeds;
            }
        }
        return r;
    }();
    return all;
}

void BM_StudentKnowsAtDay60(benchmark::State& state) {
    const int s = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(results());
    const auto& r = results();
    state.SetLabel(kNames[s]);
    state.counters["known"] = r[s][kDays];
    state.counters["vs_random"] = r[s][kDays] / std::max(1.0, r[0][kDays]);
}
BENCHMARK(BM_StudentKnowsAtDay60)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kSecond);

void writeDocs(const QString& folder) {
    const auto& r = results();
    QString md =
        QStringLiteral(
            "# Lo studente simulato\n\n"
            "1.000 parole, 60 giorni, al massimo %1 risposte al giorno, media di %2 studenti "
            "simulati (bench/bench_core_student.cpp descrive il modello della memoria, che non è "
            "quello usato da \"Ripasso\"). Parole sapute al giorno 60 = probabilità di ricordarle "
            "almeno del 90 %.\n\n"
            "| Sequenza | Parole sapute al giorno 60 | Rispetto ad \"A caso\" |\n|---|---:|---:|\n")
            .arg(kBudget)
            .arg(kSeeds);
    for (int s = 0; s < 5; ++s)
        md += QStringLiteral("| %1 | %2 | %3× |\n")
                  .arg(QString::fromUtf8(kNames[s]))
                  .arg(r[s][kDays], 0, 'f', 0)
                  .arg(r[s][kDays] / std::max(1.0, r[0][kDays]), 0, 'f', 2);
    md += QStringLiteral("\n![Parole sapute giorno per giorno](ripasso-studente.svg)\n");

    const int w = 640, h = 360, left = 50, bottom = 40, top = 20, right = 170;
    double maxKnown = 1;
    for (const auto& series : r)
        for (double v : series)
            maxKnown = std::max(maxKnown, v);
    maxKnown = std::ceil(maxKnown / 100.0) * 100.0;
    const auto x = [&](int d) { return left + double(w - left - right) * d / kDays; };
    const auto y = [&](double v) { return h - bottom - double(h - top - bottom) * v / maxKnown; };
    const char* const colours[] = {"#888888", "#1f77b4", "#d62728", "#ff7f0e", "#2ca02c"};
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" "
                                 "height=\"%2\" font-family=\"sans-serif\" font-size=\"12\">\n"
                                 "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n")
                      .arg(w)
                      .arg(h);
    svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\" stroke=\"black\"/>\n"
                          "<line x1=\"%1\" y1=\"%4\" x2=\"%1\" y2=\"%2\" stroke=\"black\"/>\n")
               .arg(left)
               .arg(y(0))
               .arg(x(kDays))
               .arg(y(maxKnown));
    for (int d = 0; d <= kDays; d += 10)
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\">%3</text>\n")
                   .arg(x(d))
                   .arg(h - bottom + 16)
                   .arg(d);
    for (double v = 0; v <= maxKnown; v += maxKnown / 4)
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"end\">%3</text>\n")
                   .arg(left - 6)
                   .arg(y(v) + 4)
                   .arg(v, 0, 'f', 0);
    svg +=
        QStringLiteral("<text x=\"%1\" y=\"12\">parole sapute (ricordo almeno del 90 %)</text>\n")
            .arg(left + 6);
    svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\">giorno</text>\n")
               .arg(x(kDays / 2))
               .arg(h - 6);
    for (int s = 0; s < 5; ++s) {
        QString points;
        for (int d = 0; d <= kDays; ++d)
            points += QStringLiteral("%1,%2 ").arg(x(d), 0, 'f', 1).arg(y(r[s][d]), 0, 'f', 1);
        svg += QStringLiteral("<polyline fill=\"none\" stroke=\"%1\" stroke-width=\"2\" "
                              "points=\"%2\"/>\n")
                   .arg(QLatin1String(colours[s]), points.trimmed());
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" fill=\"%3\">%4 (%5)</text>\n")
                   .arg(w - right + 10)
                   .arg(top + 20 + 18 * s)
                   .arg(QLatin1String(colours[s]), QString::fromUtf8(kNames[s]))
                   .arg(r[s][kDays], 0, 'f', 0);
    }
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
