// The search for the nearest value of a refused row, on trials whose boundary is known: with a
// measure of how far each trial misses, and without one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "hulls/Halvorn.h"
#include "hulls/RowRefusal.h"

namespace sarnova {
namespace {

TEST(RowRefusal, NearestValueSteeredByTheMissesIsAsNearInFewerTrials) {
    // One row: the hull builds up to Limit. The miss is linear, flat then jumping (a target met
    // with room to spare until it suddenly is not), or not measured at all (a fold, say).
    const struct {
        const char* Shape;
        double From, Value, Limit;
    } Cases[] = {{"linear", 1.35, 5.4, 2.8983}, {"step", 0.57, 0.6, 0.58112}, {"step", 0.57, 0.7, 0.58112},
                 {"linear", 10, 2, 7.3311},     {"none", 1.35, 5.4, 2.8983},   {"step", 30, 80, 61.07}};
    int Steered = 0, Halved = 0;
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::string(C.Shape) + " to " + MessageNumber(C.Value));
        const bool Up = C.Value > C.From;
        const auto Builds = [&](double V) { return Up ? V <= C.Limit : V >= C.Limit; };
        const auto Miss = [&](double V) {
            const double Beyond = (Up ? V - C.Limit : C.Limit - V) / std::fabs(C.Value - C.From);
            if (std::string(C.Shape) == "linear") return Beyond;
            if (std::string(C.Shape) == "step") return Beyond > 0 ? 1 + 50 * Beyond : -0.3;
            return std::numeric_limits<double>::quiet_NaN();
        };
        int Trials = 0;
        TRowTrials T;
        T.Builds = [&](const TTypedRows& Rows) { return ++Trials, Builds(Rows.back().second); };
        T.ValueWith = [&](const TTypedRows&, int) -> std::optional<double> { return C.From; };
        T.Name = [](int) { return std::string("Row"); };
        T.Step = [](double V) { return std::pow(10.0, std::floor(std::log10(std::fabs(V))) - 2); };
        T.Halvings = 6;
        const std::optional<double> ByHalving = NearestBuildable({}, 0, C.Value, T);
        Halved += Trials;
        Trials = 0;
        T.MeasuredSoon = [&](const TTypedRows& Rows, double& M) {
            ++Trials;
            M = Miss(Rows.back().second);
            return Builds(Rows.back().second);
        };
        const std::optional<double> BySteering = NearestBuildable({}, 0, C.Value, T);
        Steered += Trials;
        ASSERT_TRUE(ByHalving && BySteering);
        EXPECT_TRUE(Builds(*BySteering)) << *BySteering;
        // As near as halving, give or take one step the message shows.
        EXPECT_LE(std::fabs(*BySteering - C.Limit), std::fabs(*ByHalving - C.Limit) + T.Step(C.Limit) * (1 + 1e-9))
            << *BySteering << " against " << *ByHalving;
    }
    std::printf("trials: steered %d, halved %d\n", Steered, Halved);
    EXPECT_LT(Steered, Halved);
}

// Far off, the values that build may lie in runs with gaps between (a length that builds small and
// again huge, but not between): the value named is in the run nearest the one typed, when that run
// spans more than a sixteenth of the way by ratio, and builds.
TEST(RowRefusal, FarOffTheNearestRunOfValuesThatBuildIsNamed) {
    const struct {
        double From, Value, Low, High;
    } Cases[] = {{100, 1e9, 2e8, 6e8}, {100, 1e9, 1e5, 3e5}, {100, 1e-9, 1e-6, 1e-5}, {2, 1e20, 1e14, 1e16}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(MessageNumber(C.From) + " to " + MessageNumber(C.Value));
        // The value it has builds, and so does the run [Low, High].
        const auto Builds = [&](double V) { return V == C.From || (V >= C.Low && V <= C.High) || (C.Value > C.From ? V <= 4 * C.From : V >= C.From / 4); };
        TRowTrials T;
        T.Builds = [&](const TTypedRows& Rows) { return Builds(Rows.back().second); };
        T.ValueWith = [&](const TTypedRows&, int) -> std::optional<double> { return C.From; };
        T.Name = [](int) { return std::string("Row"); };
        T.Step = [](double V) { return std::pow(10.0, std::floor(std::log10(std::fabs(V))) - 4); };
        const std::optional<double> Nearest = NearestBuildable({}, 0, C.Value, T);
        ASSERT_TRUE(Nearest);
        EXPECT_TRUE(Builds(*Nearest)) << *Nearest;
        EXPECT_GE(*Nearest, C.Low) << *Nearest;
        EXPECT_LE(*Nearest, C.High) << *Nearest;
    }
}

}  // namespace
}  // namespace sarnova
