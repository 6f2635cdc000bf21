#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "curvenet/PatchEdgeFixtures.h"
#include "curvenet/XTGregoryPatch.h"
#include "curvenet/XTPatchEdge.h"
#include "curvenet/XTSurfaceOptions.h"
#include "foundation/VkMaths.h"

using namespace sarnova;
using namespace sarnova::test;

TEST(GregoryPatch, SidesOfOneBicubicPatchGiveThatPatch) {
    const auto Net = SampleNet();
    TXTPatchEdges Edges;
    SetBicubicSides(Edges, Net);
    auto G = BuildGregoryPatch(Edges);
    auto B = BicubicPatch(Net);
    for (double U : {0.0, 0.2, 0.5, 0.9, 1.0})
        for (double V : {0.0, 0.1, 0.6, 1.0}) EXPECT_LT(VectorDistance(G->Evaluate(U, V), B->Evaluate(U, V)), 1e-9) << U << " " << V;
}

TEST(GregoryPatch, MeetsTheEndsOfSidesOfManyControlPoints) {
    TCurvedQuad F;
    TXTPatchEdges Edges;
    Edges.Build(*F.Face, TXTSurfaceOptions{});
    ASSERT_GT(Edges.Edge(0).PointCount(), 4);
    auto G = BuildGregoryPatch(Edges);
    const TMVector C00 = Edges.Edge(0).StartPoint(), C10 = Edges.Edge(0).EndPoint();
    const TMVector C01 = Edges.Edge(2).StartPoint(), C11 = Edges.Edge(2).EndPoint();
    EXPECT_LT(VectorDistance(G->Evaluate(0, 0), C00), 1e-9);
    EXPECT_LT(VectorDistance(G->Evaluate(1, 0), C10), 1e-9);
    EXPECT_LT(VectorDistance(G->Evaluate(0, 1), C01), 1e-9);
    EXPECT_LT(VectorDistance(G->Evaluate(1, 1), C11), 1e-9);
    // The boundary leaves each corner along its side.
    const TSurfaceDerivatives D = G->EvaluateDerivatives(0, 0);
    TMVector Start;
    Edges.Edge(0).Curve().StartDerivative(Start);
    EXPECT_LT(VectorDistance(D.Su, Start), 1e-9);
}

TEST(GregoryPatch, ATriangleGivesAPatchWithSide1AtItsCorner) {
    TPatchFaceFixture F({{0, 0, 0}, {4, 0, 0}, {4, 1, 0.5}}, {0, 1, 2});
    TXTPatchEdges Edges;
    Edges.Build(*F.Face, TXTSurfaceOptions{});
    auto G = BuildGregoryPatch(Edges);
    const TMVector Corner = Edges.Edge(1).StartPoint();
    for (double V : {0.0, 0.4, 1.0}) EXPECT_LT(VectorDistance(G->Evaluate(0, V), Corner), 1e-9);
    EXPECT_LT(VectorDistance(G->Evaluate(1, 0.5), SideAt(Edges.Edge(3), 0.5)), 1e-9);
}

namespace {

// Point S of the Bezier segment on P, by de Casteljau.
TMVector PointAlong(std::vector<TMVector> P, double S) {
    for (std::size_t Level = P.size(); Level > 1; --Level)
        for (std::size_t I = 0; I + 1 < Level; ++I) P[I] = VectorLerp(P[I], P[I + 1], S);
    return P.front();
}

// The widest angle, in degrees, between the plane of a Bezier side's tangent with its cross
// derivative X and the one with the cubic Hermite segment of X's end values and end derivatives,
// at Samples + 1 even fractions.
double DenseTurn(const std::vector<TMVector>& Side, const std::vector<TMVector>& X, int Samples) {
    std::vector<TMVector> Legs;
    for (std::size_t I = 0; I + 1 < Side.size(); ++I) Legs.push_back(VectorFromTo(Side[I], Side[I + 1]));
    const double p = double(X.size() - 1);
    const TMVector T0 = VectorScale(VectorFromTo(X[0], X[1]), p), T1 = VectorScale(VectorFromTo(X[X.size() - 2], X.back()), p);
    double Widest = 0;
    for (int K = 0; K <= Samples; ++K) {
        const double S = double(K) / Samples;
        const double H0 = 2 * S * S * S - 3 * S * S + 1, H1 = -2 * S * S * S + 3 * S * S;
        const double G0 = S * S * S - 2 * S * S + S, G1 = S * S * S - S * S;
        const TMVector Cubic = {H0 * X[0].X + H1 * X.back().X + G0 * T0.X + G1 * T1.X,
                                H0 * X[0].Y + H1 * X.back().Y + G0 * T0.Y + G1 * T1.Y,
                                H0 * X[0].Z + H1 * X.back().Z + G0 * T0.Z + G1 * T1.Z};
        const TMVector Along = PointAlong(Legs, S);
        const TMVector Own = VectorCross(Along, PointAlong(X, S)), Patch = VectorCross(Along, Cubic);
        const double Angle = std::atan2(VectorLength(VectorCross(Own, Patch)), VectorDot(Own, Patch));
        Widest = std::max(Widest, Angle * 180 / 3.14159265358979323846);
    }
    return Widest;
}

}  // namespace

// Random sides of one to three degrees with cross derivatives of one segment of degree 1 to 4 or of
// several spans, straying from a cubic by a millionth to their whole size: the quick answer whether
// the Gregory patch turns past a limit is the sampled one, for limits at and about the sampled
// turn; and the bound holds along the whole side (against de Casteljau at 500 fractions).
TEST(GregorySideTurn, TheQuickAnswerIsTheSampledOneAndItsBoundHoldsAlongTheSide) {
    std::mt19937 Random(85);
    const auto Uniform = [&Random](double A, double B) { return std::uniform_real_distribution<double>(A, B)(Random); };
    const auto Jitter = [&](const TMVector& V, double Size) {
        return TMVector{V.X + Uniform(-Size, Size), V.Y + Uniform(-Size, Size), V.Z + Uniform(-Size, Size)};
    };
    int Bounded = 0, Quick = 0;
    for (int Case = 0; Case < 300; ++Case) {
        const int SideOrder = std::uniform_int_distribution<int>(2, 4)(Random);
        const int CrossOrder = std::uniform_int_distribution<int>(2, 5)(Random);
        const bool Spans = Case % 5 == 4 && CrossOrder >= 3;
        const double Stray = std::pow(10.0, Uniform(-6, 0));
        std::vector<TMVector> Side, Cross;
        for (int I = 0; I < SideOrder; ++I) Side.push_back(Jitter({3.0 * I / (SideOrder - 1), 0, 0}, 0.3));
        // Across the side; every tenth case nearly along it, where no bound is to be had.
        const TMVector Base = Case % 10 == 7 ? TMVector{1, 1e-9, 0} : TMVector{0, 1, 0.2};
        for (int I = 0; I < CrossOrder + (Spans ? 2 : 0); ++I) Cross.push_back(Jitter(Base, Stray));
        TXTPatchEdges Edges;
        TXTPatchEdge& E = Edges.Edge(0);
        E.Curve().Assign(*MakeSpline(Side, SideOrder));
        E.CrossDerivative().Assign(*MakeSpline(Cross, CrossOrder));
        const double Turn = GregorySideTurn(E), Bound = GregorySideTurnBound(E);
        const std::string Name = "case " + std::to_string(Case) + ", turn " + std::to_string(Turn);
        // Limits well above rounding: a cubic cross derivative turns the patch by nothing but that.
        std::vector<double> Limits = {0.005};
        if (Turn > 1e-6) Limits.insert(Limits.end(), {Turn * 0.999, Turn * 1.001, Turn / 3, Turn * 3});
        for (const double Limit : Limits)
            EXPECT_EQ(GregorySideTurnsPast(E, Limit), Turn > Limit) << Name << ", limit " << Limit;
        if (Spans || !std::isfinite(Bound)) {
            EXPECT_TRUE(Spans || Case % 10 == 7 || Stray > 0.01) << Name << ": no bound";
            continue;
        }
        ++Bounded;
        Quick += Bound <= 0.0025;
        EXPECT_GE(Bound, DenseTurn(Side, Cross, 500) * (1 - 1e-9) - 1e-9) << Name;
    }
    // The cases of small stray are answered without sampling.
    EXPECT_GT(Bounded, 180);
    EXPECT_GT(Quick, 120);
}
