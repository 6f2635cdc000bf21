// The cross-boundary derivative of a side, on sides drawn at random: curved, with control points
// crowding together, and a cross tangent that turns along the side. Checked against a plain
// projection of the run between the end vectors on each point's tangent plane, computed here.
#include "surfaces/CrossDerivative.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <random>
#include <string>
#include <utility>

namespace sarnova {
namespace {

struct TSide {
    std::unique_ptr<TBSpline> Tangent, Ribbon;
    double S0, T0, S1, T1;
};

// A cubic side of 5 to 9 control points round an arc, their gaps differing up to thirty-fold, and a
// cross tangent of three control points leaning out of the side's plane by up to 40 degrees.
TSide RandomSide(unsigned Seed) {
    std::mt19937 Random(Seed);
    const auto Uniform = [&Random](double A, double B) { return std::uniform_real_distribution<double>(A, B)(Random); };
    const int Points = std::uniform_int_distribution<int>(5, 9)(Random);
    std::vector<double> Run{0};
    for (int I = 1; I < Points; ++I) Run.push_back(Run.back() + std::pow(30.0, Uniform(0, 1)));
    TBSpline W(4);
    const double Bend = Uniform(0.2, 1.5);
    for (double R : Run) {
        const double A = Bend * R / Run.back();
        W.AddVector({8 * std::sin(A), 8 * (1 - std::cos(A)), Uniform(-0.05, 0.05)});
    }
    W.UpdateKnots();
    TSide S;
    S.Tangent = W.Derivative();
    S.Ribbon = std::make_unique<TBSpline>(3);
    for (int I = 0; I < 3; ++I) {
        const double Lean = Uniform(-0.7, 0.7);
        S.Ribbon->AddVector({Uniform(-0.2, 0.2), std::sin(Lean), std::cos(Lean)});
    }
    S.Ribbon->UpdateKnots();
    S.S0 = Uniform(-1, 1), S.T0 = Uniform(0.5, 3), S.S1 = Uniform(-1, 1), S.T1 = Uniform(0.5, 3);
    return S;
}

TMVector At(TBSpline& C, double F) {
    C.UpdateKnots();
    return C.EvaluatePoint(C.MinT() + F * (C.MaxT() - C.MinT()));
}

TEST(CrossDerivative, StaysInTheTangentPlaneMeetsItsEndsAndKeepsToTheRunBetweenThem) {
    int Fitted = 0;
    for (unsigned Seed = 1; Seed <= 40; ++Seed) {
        TSide S = RandomSide(Seed);
        const std::string Name = "seed " + std::to_string(Seed);
        const std::unique_ptr<TBSpline> C = CrossDerivativeInPlane(*S.Tangent, *S.Ribbon, S.S0, S.T0, S.S1, S.T1);
        const TMVector D0 = VectorAdd(VectorScale(At(*S.Tangent, 0), S.S0), VectorScale(At(*S.Ribbon, 0), S.T0));
        const TMVector D1 = VectorAdd(VectorScale(At(*S.Tangent, 1), S.S1), VectorScale(At(*S.Ribbon, 1), S.T1));
        const double Size = std::max(VectorLength(D0), VectorLength(D1));
        EXPECT_LE(VectorDistance(At(*C, 0), D0), 1e-9 * Size) << Name;
        EXPECT_LE(VectorDistance(At(*C, 1), D1), 1e-9 * Size) << Name;
        double Straight = 0, Stray = 0, Change = 0;
        for (int K = 1; K < 200; ++K) {
            const double F = K / 200.0;
            const TMVector Wd = At(*S.Tangent, F), X = At(*S.Ribbon, F);
            const TMVector Normal = VectorNormalise(VectorCross(Wd, X));
            const TMVector Field = At(*C, F);
            EXPECT_LE(std::abs(VectorDot(Field, Normal)), 1e-9 * Size) << Name << " at " << F;
            const TMVector Run = VectorLerp(D0, D1, F);
            const TMVector Projected = VectorFromTo(VectorScale(Normal, VectorDot(Run, Normal)), Run);
            const TMVector Linear =
                VectorAdd(VectorScale(Wd, (1 - F) * S.S0 + F * S.S1), VectorScale(X, (1 - F) * S.T0 + F * S.T1));
            Straight = std::max(Straight, VectorDistance(Linear, Projected) / Size);
            Stray = std::max(Stray, VectorDistance(Field, Projected) / Size);
            Change = std::max(Change, VectorDistance(Field, Linear) / Size);
        }
        // Straight weights that keep to the run are kept; the others stray ten to seventy per cent
        // on these sides, and the fitted field at least five times less.
        if (Straight <= 0.002) {
            EXPECT_LE(Change, 1e-12) << Name;
        } else {
            EXPECT_LT(Stray, Straight / 5) << Name;
            ++Fitted;
        }
    }
    EXPECT_GE(Fitted, 30) << "sides whose straight weights stray";
}

// A straight side of even speed with a fixed cross tangent: the straight weights give the run itself,
// and the field is theirs.
TEST(CrossDerivative, AnEvenSideInOnePlaneKeepsTheStraightWeights) {
    TBSpline W(4);
    for (int I = 0; I < 4; ++I) W.AddVector({2.0 * I, 0, 0});
    W.UpdateKnots();
    const std::unique_ptr<TBSpline> Tangent = W.Derivative();
    TBSpline Ribbon(2);
    Ribbon.AddVector({0, 1, 0});
    Ribbon.AddVector({0, 1, 0});
    Ribbon.UpdateKnots();
    const std::unique_ptr<TBSpline> C = CrossDerivativeInPlane(*Tangent, Ribbon, 0.3, 2, -0.2, 3);
    for (const double F : {0.0, 0.2, 0.5, 0.9, 1.0}) {
        const TMVector Linear =
            VectorAdd(VectorScale(At(*Tangent, F), 0.3 - 0.5 * F), VectorScale(At(Ribbon, F), 2 + F));
        EXPECT_LE(VectorDistance(At(*C, F), Linear), 1e-12) << F;
    }
}

// A side whose straight weights are kept (a straight side drawn at even speed, a ribbon that does not
// turn) gives the very curve of the B-spline product and sum of its straight weights and its two
// fields, to the bit: for sides and ribbons of one span of every order the schemes meet, their orders
// equal or not, on any parameter range, drawn at random.
TEST(CrossDerivative, StraightWeightsGiveTheProductsAndSumOfTheFieldsToTheBit) {
    std::mt19937 Random(39);
    const auto Uniform = [&Random](double A, double B) { return std::uniform_real_distribution<double>(A, B)(Random); };
    const auto Bits = [](double X) { return std::bit_cast<std::uint64_t>(X); };
    for (int SideOrder = 2; SideOrder <= 6; ++SideOrder)
        for (int RibbonOrder = 1; RibbonOrder <= 5; ++RibbonOrder)
            for (int Draw = 0; Draw < 3; ++Draw) {
                const std::string Name = "side order " + std::to_string(SideOrder) + ", ribbon order " + std::to_string(RibbonOrder) +
                                         ", draw " + std::to_string(Draw);
                const TMVector Along{Uniform(-3, 3), Uniform(-3, 3), Uniform(-3, 3)}, Start{Uniform(-9, 9), Uniform(-9, 9), Uniform(-9, 9)};
                TBSpline W(SideOrder);
                for (int I = 0; I < SideOrder; ++I) W.AddVector(VectorAdd(Start, VectorScale(Along, I)));
                W.UpdateKnots();
                if (Draw > 0) W.Reparameterise(Uniform(-5, 0), Uniform(1, 40));
                const std::unique_ptr<TBSpline> Tangent = W.Derivative();
                const TMVector Across = VectorCross(Along, {Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)});
                TBSpline Ribbon(RibbonOrder);
                for (int I = 0; I < RibbonOrder; ++I) Ribbon.AddVector(Across);
                Ribbon.UpdateKnots();
                const double S0 = Uniform(-1, 1), T0 = Uniform(0.5, 3), S1 = Uniform(-1, 1), T1 = Uniform(0.5, 3);
                const std::unique_ptr<TBSpline> C = CrossDerivativeInPlane(*Tangent, Ribbon, S0, T0, S1, T1);
                TBSpline A(2), B(2);
                A.AddVector({S0, S0, S0});
                A.AddVector({S1, S1, S1});
                B.AddVector({T0, T0, T0});
                B.AddVector({T1, T1, T1});
                A.UpdateKnots();
                B.UpdateKnots();
                const std::unique_ptr<TBSpline> Expected = A.Multiply(*Tangent)->Sum(*B.Multiply(Ribbon));
                ASSERT_EQ(C->GetOrder(), Expected->GetOrder()) << Name;
                ASSERT_EQ(C->Count(), Expected->Count()) << Name;
                C->UpdateKnots();
                Expected->UpdateKnots();
                for (int K = 1; K <= C->KnotCount(); ++K) EXPECT_EQ(Bits(C->Knot(K)), Bits(Expected->Knot(K))) << Name << ", knot " << K;
                for (int I = 0; I < C->Count(); ++I) {
                    const TMVector P = std::as_const(*C).Point(I)->Vector(), Q = std::as_const(*Expected).Point(I)->Vector();
                    EXPECT_TRUE(Bits(P.X) == Bits(Q.X) && Bits(P.Y) == Bits(Q.Y) && Bits(P.Z) == Bits(Q.Z)) << Name << ", point " << I;
                }
            }
}

}  // namespace
}  // namespace sarnova
