// A copied curve must evaluate to the very bits the curve gives, one parameter or a batch at a time:
// random curves of orders 1 to 8 with open, periodic and non-uniform knots (repeated knots included),
// at random parameters, at every knot and just outside the range.
#include "surfaces/CurveSnapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>

namespace sarnova {
namespace {

bool SameBits(const TMVector& A, const TMVector& B) {
    return std::memcmp(&A.X, &B.X, sizeof(double)) == 0 && std::memcmp(&A.Y, &B.Y, sizeof(double)) == 0 &&
           std::memcmp(&A.Z, &B.Z, sizeof(double)) == 0;
}

std::unique_ptr<TBSpline> RandomCurve(std::mt19937& Random, TKnotType Type) {
    const auto Uniform = [&Random](double A, double B) { return std::uniform_real_distribution<double>(A, B)(Random); };
    const int Order = std::uniform_int_distribution<int>(1, 8)(Random);
    const int Count = std::uniform_int_distribution<int>(std::max(1, Order - 1), Order + 10)(Random);
    auto Result = std::make_unique<TBSpline>(Order);
    TBSpline& C = *Result;
    for (int I = 0; I < Count; ++I) C.AddVector({Uniform(-5, 5), Uniform(-5, 5), Uniform(-5, 5)});
    C.KnotType = Type;
    if (Type == ktNonUniform) {
        // Rising knots with runs of equal ones.
        std::vector<double> Knots{0};
        for (int I = 1; I < Count + Order; ++I)
            Knots.push_back(Knots.back() + (Uniform(0, 1) < 0.3 ? 0.0 : Uniform(0.01, 2)));
        C.SetKnots(Knots);
    }
    C.UpdateKnots();
    return Result;
}

// S's answers at all of Ts at once are C's own, each; again from the second parameter on, so that
// parameters the batch takes together pair up differently (one inside the span beside one outside).
void ExpectBatchOfCurvesOwnBits(TBSpline& C, TCurveSnapshot& S, const std::vector<double>& Ts, const std::string& Name) {
    for (std::size_t From = 0; From < 2 && From < Ts.size(); ++From) {
        std::vector<TMVector> Got(Ts.size() - From);
        S.Points(Ts.data() + From, Got.size(), Got.data());
        for (std::size_t I = 0; I < Got.size(); ++I)
            EXPECT_TRUE(SameBits(C.EvaluatePoint(Ts[From + I]), Got[I])) << Name << " in a batch at t = " << Ts[From + I];
    }
}

// S evaluated at every knot of C, just outside its range and at random parameters, in a shuffled
// order (so that values left by one evaluation would show in the next), against C's own values.
void ExpectCurvesOwnBits(TBSpline& C, TCurveSnapshot& S, std::mt19937& Random, const std::string& Name) {
    ASSERT_TRUE(S.Ready()) << Name;
    EXPECT_EQ(S.MinT(), C.MinT()) << Name;
    EXPECT_EQ(S.MaxT(), C.MaxT()) << Name;
    std::vector<double> Ts;
    for (int I = 1; I <= C.KnotCount(); ++I) Ts.push_back(C.Knot(I));
    const double Span = C.Knot(C.KnotCount()) - C.Knot(1);
    Ts.push_back(C.Knot(1) - 0.1 * Span - 1e-3);
    Ts.push_back(C.Knot(C.KnotCount()) + 0.1 * Span + 1e-3);
    for (int I = 0; I < 40; ++I) Ts.push_back(std::uniform_real_distribution<double>(C.Knot(1), C.Knot(C.KnotCount()))(Random));
    std::shuffle(Ts.begin(), Ts.end(), Random);
    for (const double T : Ts) {
        const TMVector Expected = C.EvaluatePoint(T);
        const TMVector Got = S.Point(T);
        EXPECT_TRUE(SameBits(Expected, Got)) << Name << " at t = " << T;
    }
    ExpectBatchOfCurvesOwnBits(C, S, Ts, Name);
}

TEST(CurveSnapshotTest, GivesTheCurvesOwnBits) {
    std::mt19937 Random(85);
    for (const TKnotType Type : {ktOpen, ktPeriodic, ktNonUniform})
        for (int Case = 0; Case < 60; ++Case) {
            const auto Owned = RandomCurve(Random, Type);
            TBSpline& C = *Owned;
            TCurveSnapshot S;
            S.Take(C);
            const std::string Name = KnotTypeName(Type) + " order " + std::to_string(C.GetOrder()) + ", " +
                                     std::to_string(C.Count()) + " points, case " + std::to_string(Case);
            ExpectCurvesOwnBits(C, S, Random, Name);
        }
}

// Knot spans that are all powers of two (or empty) are divided by exactly; one span of order k has a
// path of its own. Every order on such knots, and spans of a third beside them, give the curve's bits.
TEST(CurveSnapshotTest, PowerOfTwoSpansGiveTheCurvesOwnBits) {
    std::mt19937 Random(68);
    // Interior knot runs between the end knots 0 and Top, each repeated to the order at the ends.
    struct TKnots {
        std::string Name;
        std::vector<double> Inner;
        double Top;
    };
    const TKnots Cases[] = {{"one span on [0, 1]", {}, 1},
                            {"one span on [0, 4]", {}, 4},
                            {"one span of a third", {}, 1.0 / 3},
                            {"halves", {0.5}, 1},
                            {"quarters with a double knot", {0.25, 0.5, 0.5, 0.75}, 1},
                            {"spans of 1, 2 and 1", {1, 3}, 4},
                            {"a third beside halves", {0.5, 1.0 / 3 + 0.5}, 1.5}};
    for (const TKnots& K : Cases)
        for (int Order = 1; Order <= 8; ++Order) {
            std::vector<double> Knots(static_cast<std::size_t>(Order), 0.0);
            Knots.insert(Knots.end(), K.Inner.begin(), K.Inner.end());
            Knots.insert(Knots.end(), static_cast<std::size_t>(Order), K.Top);
            TBSpline C(Order);
            const int Count = static_cast<int>(Knots.size()) - Order;
            for (int I = 0; I < Count; ++I)
                C.AddVector({std::uniform_real_distribution<double>(-5, 5)(Random), std::uniform_real_distribution<double>(-5, 5)(Random),
                             std::uniform_real_distribution<double>(-5, 5)(Random)});
            C.KnotType = ktNonUniform;
            C.SetKnots(Knots);
            C.UpdateKnots();
            TCurveSnapshot S;
            S.Take(C);
            ExpectCurvesOwnBits(C, S, Random, K.Name + ", order " + std::to_string(Order));
        }
}

// One span on [0, 1] of orders 3 to 6 (the sides of the N-sided patches) takes a path of its own, one
// parameter or a batch at a time: the curve's bits at many parameters, the ends and the smallest steps
// from them included.
TEST(CurveSnapshotTest, OneSpanOnTheUnitIntervalGivesTheCurvesOwnBits) {
    std::mt19937 Random(1133);
    std::uniform_real_distribution<double> Coordinate(-50, 50), Unit(0, 1);
    for (int Order = 3; Order <= 6; ++Order)
        for (int Case = 0; Case < 8; ++Case) {
            TBSpline C(Order);
            for (int I = 0; I < Order; ++I) C.AddVector({Coordinate(Random), Coordinate(Random), Coordinate(Random)});
            C.UpdateKnots();
            ASSERT_EQ(C.Knot(1), 0.0);
            ASSERT_EQ(C.Knot(C.KnotCount()), 1.0);
            TCurveSnapshot S;
            S.Take(C);
            std::vector<double> Ts{0.0, -0.0, std::numeric_limits<double>::denorm_min(), 1e-300, 0.5,
                                   std::nextafter(1.0, 0.0), 1.0, std::nextafter(1.0, 2.0), -1e-300};
            for (int I = 0; I < 500; ++I) Ts.push_back(Unit(Random));
            for (const double T : Ts)
                EXPECT_TRUE(SameBits(C.EvaluatePoint(T), S.Point(T))) << "order " << Order << ", case " << Case << " at t = " << T;
            ExpectBatchOfCurvesOwnBits(C, S, Ts, "order " + std::to_string(Order) + ", case " + std::to_string(Case));
        }
}

TEST(CurveSnapshotTest, LeavesWhatItCannotCopyToTheCurve) {
    TBSpline Empty(4);
    TCurveSnapshot S;
    S.Take(Empty);
    EXPECT_FALSE(S.Ready());

    // Knots out of order take the curve's full recursion: not copied.
    TBSpline Unsorted(3);
    for (int I = 0; I < 4; ++I) Unsorted.AddVector({double(I), 0, 0});
    Unsorted.KnotType = ktCustom;
    Unsorted.SetKnots(std::vector<double>{0, 0, 0, 2, 1, 3, 3, 3});
    S.Take(Unsorted);
    EXPECT_FALSE(S.Ready());

    // A good curve after a bad one is copied; Clear empties it again.
    std::mt19937 Random(1);
    S.Take(*RandomCurve(Random, ktOpen));
    EXPECT_TRUE(S.Ready());
    S.Clear();
    EXPECT_FALSE(S.Ready());
}

}  // namespace
}  // namespace sarnova
