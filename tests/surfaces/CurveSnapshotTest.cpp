// A copied curve must evaluate to the very bits the curve gives: random curves of orders 1 to 8 with
// open, periodic and non-uniform knots (repeated knots included), at random parameters, at every knot
// and just outside the range.
#include "surfaces/CurveSnapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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
            ASSERT_TRUE(S.Ready()) << Name;
            EXPECT_EQ(S.MinT(), C.MinT()) << Name;
            EXPECT_EQ(S.MaxT(), C.MaxT()) << Name;
            std::vector<double> Ts;
            for (int I = 1; I <= C.KnotCount(); ++I) Ts.push_back(C.Knot(I));
            const double Span = C.Knot(C.KnotCount()) - C.Knot(1);
            Ts.push_back(C.Knot(1) - 0.1 * Span - 1e-3);
            Ts.push_back(C.Knot(C.KnotCount()) + 0.1 * Span + 1e-3);
            for (int I = 0; I < 40; ++I)
                Ts.push_back(std::uniform_real_distribution<double>(C.Knot(1), C.Knot(C.KnotCount()))(Random));
            // Taken in a shuffled order, so that values left by one evaluation would show in the next.
            std::shuffle(Ts.begin(), Ts.end(), Random);
            for (const double T : Ts) {
                const TMVector Expected = C.EvaluatePoint(T);
                const TMVector Got = S.Point(T);
                EXPECT_TRUE(SameBits(Expected, Got)) << Name << " at t = " << T;
            }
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
