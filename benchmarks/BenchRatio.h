// Ratio counters of the benchmarks: a case times its own call in the benchmark loop and, for its
// counter, that call and a baseline again here in alternating rounds, so that a busy machine slows
// both alike. Rounds are timed in the thread's processor time, which leaves out the time the thread
// waits for a processor, and the best round of each counts.
#pragma once
#include <time.h>

#include <algorithm>
#include <limits>

namespace sarnova::bench {

inline double ThreadSeconds() {
    timespec T{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
    return static_cast<double>(T.tv_sec) + 1e-9 * static_cast<double>(T.tv_nsec);
}

// The processor time of every thread of the program, for a case that may put work on other cores:
// what the machine spends on it in all.
inline double ProcessSeconds() {
    timespec T{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &T);
    return static_cast<double>(T.tv_sec) + 1e-9 * static_cast<double>(T.tv_nsec);
}

// Wall-clock time, for a case whose work may wait on something other than its own processor time.
inline double WallSeconds() {
    timespec T{};
    clock_gettime(CLOCK_MONOTONIC, &T);
    return static_cast<double>(T.tv_sec) + 1e-9 * static_cast<double>(T.tv_nsec);
}

// Best time of Measured over best time of Baseline in Rounds alternating rounds of one call each;
// Setup runs before each call of Measured, untimed. Clock is the thread's processor time unless given.
template <typename TSetup, typename TMeasured, typename TBaseline>
double BestRatioAfter(TSetup&& Setup, TMeasured&& Measured, TBaseline&& Baseline, int Rounds = 5, double (*Clock)() = ThreadSeconds) {
    double BestMeasured = std::numeric_limits<double>::infinity();
    double BestBaseline = BestMeasured;
    for (int R = 0; R < Rounds; ++R) {
        Setup();
        double Start = Clock();
        Measured();
        BestMeasured = std::min(BestMeasured, Clock() - Start);
        Start = Clock();
        Baseline();
        BestBaseline = std::min(BestBaseline, Clock() - Start);
    }
    return BestMeasured / BestBaseline;
}

template <typename TMeasured, typename TBaseline>
double BestRatio(TMeasured&& Measured, TBaseline&& Baseline, int Rounds = 5, double (*Clock)() = ThreadSeconds) {
    return BestRatioAfter([] {}, Measured, Baseline, Rounds, Clock);
}

}  // namespace sarnova::bench
