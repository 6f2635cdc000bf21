#include "curvenet/XTGregoryPatch.h"

#include <algorithm>
#include <cmath>

#include "curvenet/XTBSpline.h"
#include "curvenet/XTPatchEdge.h"
#include "foundation/BSpline.h"
#include "surfaces/CoonsPatch.h"

namespace sarnova {

namespace {

constexpr double OneThird = 0.3333333333333333;
constexpr double OneNinth = 0.1111111111111111;

// A side seen as one cubic Bezier segment: its end points, the inner Bezier points from its end
// derivatives, and the offsets of the inner points across it from its cross derivative's ends.
struct TBezierSide {
    TMVector First, Second, Third, Last;
    TMVector StartOffset, EndOffset;
};

TBezierSide BezierSide(TXTPatchEdge& E) {
    TBezierSide B;
    TXTBSpline& C = E.Curve();
    TXTBSpline& D = E.CrossDerivative();
    TMVector Start, End, D0, D1;
    C.FirstPoint(B.First);
    C.LastPoint(B.Last);
    C.StartDerivative(Start);
    C.EndDerivative(End);
    B.Second = VectorAdd(B.First, VectorScale(Start, OneThird));
    B.Third = VectorFromTo(VectorScale(End, OneThird), B.Last);
    D.FirstPoint(D0);
    D.LastPoint(D1);
    B.StartOffset = VectorAdd(VectorScale(D0, OneThird), VectorScale(E.StartTwistEstimate(), OneNinth));
    B.EndOffset = VectorFromTo(VectorScale(E.EndTwistEstimate(), OneNinth), VectorScale(D1, OneThird));
    return B;
}

}  // namespace

void TXTGregoryPatch::Build() {
    FSurface = std::make_unique<TGregorySurface>();
    FSurface->SetLinePointCount(20);
    MakeBSplinesCompatible(FEdges.Edge(0).Curve().Spline(), FEdges.Edge(2).Curve().Spline(), 4);
    MakeBSplinesCompatible(FEdges.Edge(1).Curve().Spline(), FEdges.Edge(3).Curve().Spline(), 4);
    const TBezierSide S0 = BezierSide(FEdges.Edge(0));
    const TBezierSide S1 = BezierSide(FEdges.Edge(1));
    const TBezierSide S2 = BezierSide(FEdges.Edge(2));
    const TBezierSide S3 = BezierSide(FEdges.Edge(3));
    // The corners come from sides 0 and 2; sides 1 and 3 give their inner Bezier points only.
    const std::pair<int, TMVector> Points[] = {
        {0, S0.First},
        {1, S0.Second},
        {2, S0.Third},
        {3, S0.Last},
        {4, S1.Second},
        {8, S1.Third},
        {7, S3.Second},
        {11, S3.Third},
        {12, S2.First},
        {13, S2.Second},
        {14, S2.Third},
        {15, S2.Last},
        {16, VectorAdd(S0.Second, S0.StartOffset)},
        {17, VectorAdd(S0.Third, S0.EndOffset)},
        {18, VectorAdd(S2.Second, S2.StartOffset)},
        {19, VectorAdd(S2.Third, S2.EndOffset)},
        {5, VectorAdd(S1.Second, S1.StartOffset)},
        {9, VectorAdd(S1.Third, S1.EndOffset)},
        {6, VectorAdd(S3.Second, S3.StartOffset)},
        {10, VectorAdd(S3.Third, S3.EndOffset)},
    };
    for (const auto& [Index, P] : Points) FSurface->ControlPoint(Index).SetVector(P);
}

double GregorySideTurn(TXTPatchEdge& Side) {
    if (Side.Collapsed != 0 || Side.CrossDerivative().Count() < 2 || Side.Curve().Count() < 2) return 0;
    const TXTBSpline& D = Side.CrossDerivative();
    // The patch's cross derivative: the cubic Hermite segment of the ends, in the side's fraction.
    const double Range = D.MaxT() - D.MinT();
    const TMVector D0 = Side.DerivativesAt(0)[4], D1 = Side.DerivativesAt(1)[4];
    const TMVector T0 = VectorScale(Side.StartTwistEstimate(), Range), T1 = VectorScale(Side.EndTwistEstimate(), Range);
    constexpr int Samples = 16;
    TBSpline& Curve = Side.Curve().Spline();
    TBSpline& Derivative = Side.CrossDerivative().Spline();
    double Widest = 0;
    for (int K = 1; K < Samples; ++K) {
        const double S = double(K) / Samples, S2 = S * S, S3 = S2 * S;
        const TMVector Cubic = VectorAdd(
            VectorAdd(VectorScale(D0, 1 - 3 * S2 + 2 * S3), VectorScale(D1, 3 * S2 - 2 * S3)),
            VectorAdd(VectorScale(T0, S3 - 2 * S2 + S), VectorScale(T1, S3 - S2)));
        // Only the side's tangent and the cross derivative's value are read.
        const TMVector Along = Curve.FirstDerivatives(Curve.MinT() + (Curve.MaxT() - Curve.MinT()) * S)[1];
        const TMVector Cross = Derivative.EvaluatePoint(Derivative.MinT() + (Derivative.MaxT() - Derivative.MinT()) * S);
        const TMVector Own = VectorCross(Along, Cross), Patch = VectorCross(Along, Cubic);
        if (!(VectorLength(Own) > 0 && VectorLength(Patch) > 0)) continue;
        const double Turn = std::atan2(VectorLength(VectorCross(Own, Patch)), VectorDot(Own, Patch));
        Widest = std::max(Widest, Turn * 180 / 3.14159265358979323846);
    }
    return Widest;
}

std::unique_ptr<TGregorySurface> BuildGregoryPatch(TXTPatchEdges& Edges) {
    TXTGregoryPatch Patch(Edges);
    Patch.Build();
    return CloneGregorySurface(*Patch.Surface());
}

}  // namespace sarnova
