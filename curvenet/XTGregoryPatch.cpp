#include "curvenet/XTGregoryPatch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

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

namespace {

constexpr int MaxBoundOrder = 5;
// Bezier points, indexed by int as the degrees that reach them; room for a product of two segments.
struct TBoundPoints {
    std::array<TMVector, 2 * MaxBoundOrder> P{};
    TMVector& operator[](int I) { return P[static_cast<std::size_t>(I)]; }
};

// The control points of S when it is one Bezier segment of order 2 to 5 (as many points as its order,
// that many knots at each end); returns how many, 0 for any other curve.
int BezierPoints(TBSpline& S, TBoundPoints& P) {
    const int k = S.GetOrder();
    if (k < 2 || k > MaxBoundOrder || S.Count() != k) return 0;
    S.UpdateKnots();
    const TKnotArray& Knots = S.Knots();
    const auto K = static_cast<std::size_t>(k);
    const double Lo = Knots[0], Hi = Knots[2 * K - 1];
    if (!(Lo < Hi)) return 0;
    for (std::size_t I = 0; I < K; ++I)
        if (Knots[I] != Lo || Knots[K + I] != Hi) return 0;
    for (int I = 0; I < k; ++I) P[I] = S.Point(I)->Vector();
    return k;
}

// N over K for N up to 6.
double Binomial(int N, int K) {
    static constexpr double Table[7][7] = {{1}, {1, 1}, {1, 2, 1}, {1, 3, 3, 1}, {1, 4, 6, 4, 1}, {1, 5, 10, 10, 5, 1}, {1, 6, 15, 20, 15, 6, 1}};
    return Table[N][K];
}

}  // namespace

// The patch's cubic differs from a quartic cross derivative X by w c, w = s^2 (1 - s)^2 <= 1/16 and c
// the quartic's fourth difference (nothing for a cubic), so the patch's normal A x X moves by w A x c;
// a normal n moved by e turns by at most asin(|e| / |n|). |A x c| is bounded by its Bezier points,
// and |A x X| from below by the least of its Bezier points along their mean direction.
double GregorySideTurnBound(TXTPatchEdge& Side) {
    constexpr double None = std::numeric_limits<double>::infinity();
    if (Side.Collapsed != 0) return 0;
    TBoundPoints C, X, A;
    const int m = BezierPoints(Side.Curve().Spline(), C), p = BezierPoints(Side.CrossDerivative().Spline(), X);
    if (m < 2 || m > 4 || p < 2) return None;
    // The tangent A by the legs of the side, its derivative up to a positive factor.
    const int q = m - 2, r = p - 1;
    for (int I = 0; I <= q; ++I) A[I] = VectorFromTo(C[I], C[I + 1]);
    // A x X as one Bezier segment of degree q + r.
    TBoundPoints N;
    TMVector Mean = ZeroVector;
    for (int K = 0; K <= q + r; ++K) {
        const double Share = 1 / Binomial(q + r, K);
        for (int I = std::max(0, K - r); I <= std::min(q, K); ++I)
            N[K] = VectorAdd(N[K], VectorScale(VectorCross(A[I], X[K - I]), Binomial(q, I) * Binomial(r, K - I) * Share));
        Mean = VectorAdd(Mean, N[K]);
    }
    const double MeanLength = VectorLength(Mean);
    if (!(MeanLength > 0)) return None;
    double Least = None, LongestA = 0, LongestX = 0;
    for (int K = 0; K <= q + r; ++K) Least = std::min(Least, VectorDot(N[K], Mean));
    Least /= MeanLength;
    for (int I = 0; I <= q; ++I) LongestA = std::max(LongestA, VectorDot(A[I], A[I]));
    for (int J = 0; J <= r; ++J) LongestX = std::max(LongestX, VectorDot(X[J], X[J]));
    // Far enough from a tangent along the cross derivative that rounding in the samples is nothing.
    if (!(Least > 1e-6 * std::sqrt(LongestA * LongestX))) return None;
    double Moved = 0;
    if (p == 5) {
        const TMVector c = VectorAdd(VectorAdd(VectorAdd(X[0], VectorScale(X[1], -4)), VectorScale(X[2], 6)),
                                     VectorAdd(VectorScale(X[3], -4), X[4]));
        for (int I = 0; I <= q; ++I) Moved = std::max(Moved, VectorLength(VectorCross(A[I], c)) / 16);
    }
    if (!(Moved < Least)) return None;
    return std::asin(Moved / Least) * 180 / 3.14159265358979323846;
}

bool GregorySideTurnsPast(TXTPatchEdge& Side, double Limit) {
    // The bound with room to spare for rounding in the samples.
    if (GregorySideTurnBound(Side) <= Limit / 2) return false;
    return GregorySideTurn(Side) > Limit;
}

std::unique_ptr<TGregorySurface> BuildGregoryPatch(TXTPatchEdges& Edges) {
    TXTGregoryPatch Patch(Edges);
    Patch.Build();
    return CloneGregorySurface(*Patch.Surface());
}

}  // namespace sarnova
