#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "curvenet/PatchEdgeFixtures.h"
#include "curvenet/XTCoonsBrownPatch.h"
#include "curvenet/XTCoonsGregoryPatch.h"
#include "curvenet/XTPatchEdge.h"
#include "curvenet/XTSurfaceOptions.h"
#include "foundation/VkMaths.h"

using namespace sarnova;
using namespace sarnova::test;

namespace {

// The sides of the sample bicubic patch, side 1's cross derivative bent inside so that its twist
// estimates disagree with those of sides 0 and 2; side 2 given seven control points.
void SetDisagreeingSides(TXTPatchEdges& Edges) {
    SetBicubicSides(Edges, SampleNet());
    TXTBSpline& D1 = Edges.Edge(1).CrossDerivative();
    for (int I : {1, 2}) {
        TMVector V;
        D1.PointAt(I, V);
        D1.SetPoint(I, VectorAdd(V, {0.4 * I, -0.3, 0.5}));
    }
    TXTBSpline& C2 = Edges.Edge(2).Curve();
    C2.Spline().RefineKnots(std::vector<double>{0.3, 0.6, 0.8});
}

struct TKind {
    const char* Name;
    std::function<std::unique_ptr<TSurface>(TXTPatchEdges&)> Make;
};

const TKind Kinds[] = {
    {"Coons-Brown", [](TXTPatchEdges& E) { return std::make_unique<TXTCoonsBrownPatch>(E); }},
    {"Coons-Gregory", [](TXTPatchEdges& E) { return std::make_unique<TXTCoonsGregoryPatch>(E); }},
};

void ExpectNear(const TMVector& A, const TMVector& B, double Tol, const std::string& What) {
    EXPECT_LT(VectorDistance(A, B), Tol) << What << ": (" << A.X << ", " << A.Y << ", " << A.Z << ") vs (" << B.X
                                         << ", " << B.Y << ", " << B.Z << ")";
}

}  // namespace

TEST(AnalyticPatches, EverySideKeepsItsPositionAndCrossDerivative) {
    for (const TKind& K : Kinds) {
        TXTPatchEdges Edges;
        SetDisagreeingSides(Edges);
        auto S = K.Make(Edges);
        for (double T : {0.05, 0.3, 0.5, 0.71, 0.95}) {
            // (u, v) on each side, and the sign that turns the side's cross derivative into dS/du or dS/dv.
            const struct {
                int Side;
                double U, V;
                bool AcrossU;
                double Sign;
            } Sides[] = {{0, T, 0, false, 1}, {1, 0, T, true, 1}, {2, T, 1, false, -1}, {3, 1, T, true, -1}};
            for (const auto& C : Sides) {
                TMVector P, D;
                Edges.Edge(C.Side).PointAt(T, P, D);
                const std::string What = std::string(K.Name) + " side " + std::to_string(C.Side) + " at " + std::to_string(T);
                ExpectNear(S->Evaluate(C.U, C.V), P, 1e-12, What);
                const TSurfaceDerivatives SD = S->EvaluateDerivatives(C.U, C.V);
                ExpectNear(SD.S, P, 1e-12, What);
                ExpectNear(VectorScale(C.AcrossU ? SD.Su : SD.Sv, C.Sign), D, 1e-9, What);
            }
        }
    }
}

TEST(AnalyticPatches, DerivativesMatchFiniteDifferencesWithTheCachesInterleaved) {
    constexpr double H = 1e-5;
    for (const TKind& K : Kinds) {
        TXTPatchEdges Edges;
        SetDisagreeingSides(Edges);
        auto S = K.Make(Edges);
        for (double U : {0.02, 0.3, 0.5, 0.9})
            for (double V : {0.01, 0.45, 0.8, 0.97}) {
                const std::string What = std::string(K.Name) + " at " + std::to_string(U) + ", " + std::to_string(V);
                const TSurfaceDerivatives D = S->EvaluateDerivatives(U, V);
                // Values and derivatives asked in turn, as sampling and shading do.
                const TMVector Pu1 = S->Evaluate(U + H, V), Pu0 = S->Evaluate(U - H, V);
                const TMVector Pv1 = S->Evaluate(U, V + H), Pv0 = S->Evaluate(U, V - H);
                ExpectNear(S->Evaluate(U, V), D.S, 1e-12, What + " S");
                ExpectNear(VectorScale(VectorFromTo(Pu0, Pu1), 0.5 / H), D.Su, 1e-6, What + " Su");
                ExpectNear(VectorScale(VectorFromTo(Pv0, Pv1), 0.5 / H), D.Sv, 1e-6, What + " Sv");
                const TSurfaceDerivatives Du1 = S->EvaluateDerivatives(U + H, V), Du0 = S->EvaluateDerivatives(U - H, V);
                const TSurfaceDerivatives Dv1 = S->EvaluateDerivatives(U, V + H), Dv0 = S->EvaluateDerivatives(U, V - H);
                ExpectNear(VectorScale(VectorFromTo(Du0.Su, Du1.Su), 0.5 / H), D.Suu, 1e-6, What + " Suu");
                ExpectNear(VectorScale(VectorFromTo(Dv0.Sv, Dv1.Sv), 0.5 / H), D.Svv, 1e-6, What + " Svv");
                ExpectNear(VectorScale(VectorFromTo(Du0.Sv, Du1.Sv), 0.5 / H), D.Suv, 1e-6, What + " Suv");
                ExpectNear(VectorScale(VectorFromTo(Dv0.Su, Dv1.Su), 0.5 / H), D.Suv, 1e-6, What + " Svu");
            }
    }
}

TEST(CoonsBrownPatch, AtACornerEvaluateGivesTheFirstLoftAndDerivativesTheSecond) {
    TXTPatchEdges Edges;
    SetBicubicSides(Edges, SampleNet());
    // Side 1 starts beside the corner of side 0.
    const TMVector Side0Start = Edges.Edge(0).StartPoint();
    const TMVector Side1Start = VectorAdd(Side0Start, {0, 0, 0.25});
    Edges.Edge(1).SetStartPoint(Side1Start);
    TXTCoonsBrownPatch S(Edges);
    EXPECT_EQ(S.NumULine(), 10);
    EXPECT_EQ(S.NumVLine(), 10);
    EXPECT_EQ(S.StoredLinePointCount(), 25);
    ExpectNear(S.Evaluate(0, 0), Side0Start, 1e-12, "Evaluate");
    const TSurfaceDerivatives D = S.EvaluateDerivatives(0, 0);
    ExpectNear(D.S, Side1Start, 1e-12, "EvaluateDerivatives");
    ExpectNear(D.Sv, Tangent(Edges.Edge(1).Curve(), false), 1e-9, "L2 along side 1");
}

TEST(CoonsBrownPatch, SidesOfOneBicubicPatchGiveThatPatch) {
    const auto Net = SampleNet();
    TXTPatchEdges Edges;
    SetBicubicSides(Edges, Net);
    TXTCoonsBrownPatch S(Edges);
    auto B = BicubicPatch(Net);
    for (double U : {0.0, 0.25, 0.6, 1.0})
        for (double V : {0.1, 0.5, 0.9}) ExpectNear(S.Evaluate(U, V), B->Evaluate(U, V), 1e-12, "bicubic");
}

TEST(CoonsGregoryPatch, EachTwistIsZeroOnlyAtItsCornerAndTakesTheCrossingSidesEstimateBesideIt) {
    TXTPatchEdges Edges;
    SetDisagreeingSides(Edges);
    TXTCoonsGregoryPatch S(Edges);
    const auto Twist00 = [&](double U, double V) {
        S.Evaluate(U, V);
        return S.CornerMatrix()[2][2];
    };
    EXPECT_EQ(Twist00(0, 0), ZeroVector);
    const TMVector A0 = Edges.Edge(0).DerivativesAt(0)[5];
    const TMVector B1 = Edges.Edge(1).DerivativesAt(0)[5];
    ASSERT_GT(VectorDistance(A0, B1), 0.1);
    // Beside side 0 the estimate of side 1, which runs across it, and the other way round.
    ExpectNear(Twist00(1e-4, 1e-12), B1, 1e-3, "near side 0");
    ExpectNear(Twist00(1e-12, 1e-4), A0, 1e-3, "near side 1");
    EXPECT_GT(VectorLength(Twist00(1e-20, 1e-20)), 0.1);
}

// A flat face whose two sides meeting at one corner have their control points crowded towards it,
// as a station drawn through points bunched to the chine and fitted at even parameters: along each
// the speed falls a thousandfold into that corner. Followed as their curves run, the lines of both
// Hermite lofts crowd into the corner from two sides at once and the patch turned over beside it.
// Followed by length, the sides run at nearly one speed, the patch's tangents at each corner are
// the sides' own, its derivatives those of the values, and its normal keeps to one side of the
// face's plane.
TEST(AnalyticPatches, SidesCrowdedIntoOneCornerAreFollowedByLengthAndTheFlatPatchDoesNotFold) {
    TPatchFaceFixture F({{0, 0, 0}, {3, 0, 0}, {3, 2, 0}, {0, 2, 0}}, {0, 1, 2, 3});
    std::vector<TMVector> Bottom, Right;
    for (int K = 0; K <= 11; ++K) {
        const double Share = (1 - std::pow(0.5, K)) / (1 - std::pow(0.5, 11));
        Bottom.push_back({3 * Share, 0, 0});
        Right.push_back({3, 2 * (1 - Share), 0});
    }
    std::reverse(Right.begin(), Right.end());
    F.SetSpline(0, 1, Bottom);
    F.SetSpline(1, 2, Right);
    TXTSurfaceOptions Options;
    Options.PatchType = sptCoonsGregory;
    for (const TKind& K : Kinds) {
        TXTPatchEdges Edges;
        Edges.Build(*F.Face, Options);
        for (int Side = 0; Side < 4; ++Side) {
            TXTPatchEdge& E = Edges.Edge(Side);
            double Slowest = 1e300, Fastest = 0;
            for (int I = 0; I <= 50; ++I) {
                const double Speed = VectorLength(E.EvenDerivativesAt(I / 50.0)[1]);
                Slowest = std::min(Slowest, Speed);
                Fastest = std::max(Fastest, Speed);
            }
            EXPECT_LT(Fastest, 1.5 * Slowest) << "side " << Side;
            // Curve and cross derivative by finite differences of their values.
            constexpr double H = 1e-6;
            for (double S : {0.003, 0.2, 0.5, 0.93}) {
                const TXTPatchEdgeDerivatives D = E.EvenDerivativesAt(S), D1 = E.EvenDerivativesAt(S + H),
                                              D0 = E.EvenDerivativesAt(S - H);
                const std::string What = "side " + std::to_string(Side) + " at " + std::to_string(S);
                for (std::size_t J : {0u, 1u, 4u, 5u, 6u}) {
                    const TMVector Difference = VectorScale(VectorFromTo(D0[J], D1[J]), 0.5 / H);
                    ExpectNear(Difference, D[J + 1], 1e-4 * (1 + VectorLength(D[J + 1])), What + " derivative " + std::to_string(J + 1));
                }
            }
        }
        auto S = K.Make(Edges);
        const TSurfaceDerivatives Corner = S->EvaluateDerivatives(0, 0);
        ExpectNear(Corner.Su, Edges.Edge(0).EvenDerivativesAt(0)[1], 1e-9, std::string(K.Name) + " Su at the corner");
        ExpectNear(Corner.Sv, Edges.Edge(1).EvenDerivativesAt(0)[1], 1e-9, std::string(K.Name) + " Sv at the corner");
        ExpectNear(Corner.Sv, Edges.Edge(0).EvenDerivativesAt(0)[4], 1e-9, std::string(K.Name) + " side 0's cross derivative");
        int Up = 0, Down = 0;
        constexpr double H = 1e-6;
        for (int I = 1; I < 60; ++I)
            for (int J = 1; J < 60; ++J) {
                const double U = I / 60.0, V = J / 60.0;
                const TMVector Su = VectorFromTo(S->Evaluate(U - H, V), S->Evaluate(U + H, V));
                const TMVector Sv = VectorFromTo(S->Evaluate(U, V - H), S->Evaluate(U, V + H));
                const double Z = Su.X * Sv.Y - Su.Y * Sv.X;
                (Z > 0 ? Up : Down) += 1;
            }
        EXPECT_TRUE(Up == 0 || Down == 0) << K.Name << ": " << Up << " normals up, " << Down << " down";
    }
}
