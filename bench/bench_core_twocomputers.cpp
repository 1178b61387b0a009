// Two computers studying one vocabulary through two real Syncthing daemons on 127.0.0.1 (see
// tests/support/twocomputers.h): 200 randomized schedules of opening, reviews, log lines, edits
// and saves, online and with the link cut, each checked at the end for a vocabulary, memory
// and log alike on both sides with nothing lost or doubled. Counters: schedules that failed,
// conflict copies the engine made and the program merged, questions put to the student.
// QUARVELO_SCHEDULES sets another number of schedules, QUARVELO_FIRST_SEED the first one's seed.

#include "support/twocomputers.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

void BM_TwoComputerSchedules(benchmark::State& state) {
    if (SyncthingPair::program().isEmpty()) {
        state.SkipWithError("syncthing is not installed");
        return;
    }
    SyncthingPair pair;
    if (!pair.start()) {
        state.SkipWithError(qPrintable(pair.error()));
        return;
    }
    QTemporaryDir data;
    // QUARVELO_FIRST_SEED runs again the schedules from one that failed.
    quint32 seed = quint32(qEnvironmentVariableIntValue("QUARVELO_FIRST_SEED"));
    seed = seed ? seed - 1 : 1000;
    int failed = 0, copies = 0, questions = 0;
    for (auto _ : state) {
        const twocomputers::Outcome outcome =
            twocomputers::RunSchedule(pair, data.path(), ++seed, 14);
        copies += outcome.conflictCopies;
        questions += outcome.questions;
        if (!outcome.failures.isEmpty()) {
            ++failed;
            std::fprintf(stderr, "schedule %u (%s):\n  %s\n", seed, qPrintable(outcome.steps),
                         qPrintable(outcome.failures.join(QStringLiteral("\n  "))));
        }
    }
    state.counters["failed"] = failed;
    state.counters["conflict_copies"] = copies;
    state.counters["questions"] = questions;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int schedules = qEnvironmentVariableIntValue("QUARVELO_SCHEDULES");
    benchmark::RegisterBenchmark("BM_TwoComputerSchedules", BM_TwoComputerSchedules)
        ->Iterations(schedules > 0 ? schedules : 200)
        ->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
