// A B-spline's knots and control points copied into plain arrays, for inner loops that evaluate the
// same curve at many parameters (the sides of the N-sided patches, sampled over their whole domain).
// It gives the very values TBSpline::EvaluatePoint gives on the curve as it stood when taken.
#pragma once
#include <cstddef>
#include <vector>

#include "foundation/BSpline.h"

namespace sarnova {

class TCurveSnapshot {
public:
    // Copies C's knots as they stand and its points. Empty (Ready false) when C cannot be evaluated
    // this way: no points, order below 1, beyond the knot limit, or knots out of order.
    void Take(TBSpline& C);
    void Clear();
    bool Ready() const { return FOrder > 0; }
    double MinT() const { return FMinT; }
    double MaxT() const { return FMaxT; }
    // The curve point at T, as TBSpline::EvaluatePoint; only when Ready. Allocates nothing.
    TMVector Point(double T);
    // Point at each of Count parameters into Out: the same bits, without a call per parameter on the
    // sides of a patch (one span on [0, 1]).
    void Points(const double* T, std::size_t Count, TMVector* Out);
    // A.Points into OutA and B.Points into OutB at the same parameters, the same bits. Where both are
    // one span on [0, 1] and A's order is the lower (a patch side and its cross derivative), the
    // basis of A's order is the one B's takes on its way: it is worked out once for both.
    static void PointsOfBoth(TCurveSnapshot& A, TCurveSnapshot& B, const double* T, std::size_t Count, TMVector* OutA,
                             TMVector* OutB);

private:
    template <bool Exact>
    TMVector PointAt(double T);
    // PointAt<true> of order K where T lies in span s away from the ends (K <= s <= n), a single
    // span among them: the same steps, their bounds fixed.
    template <int K>
    TMVector ExactInteriorPoint(double T, int s);
    template <int K>
    TMVector PointOnUnitSpan(double T);
    template <int K>
    void PointsOnUnitSpan(const double* T, std::size_t Count, TMVector* Out);
    template <int KA, int KB>
    static void PointsOnUnitSpans(TCurveSnapshot& A, TCurveSnapshot& B, const double* T, std::size_t Count, TMVector* OutA,
                                  TMVector* OutB);
    // Adds V[i] times point i - 1 to Result for i = First .. Last where V[i] > 0.
    void AddWeightedPoints(const double* V, int First, int Last, TMVector& Result) const;
    void TakeReciprocals();

    int FCount = 0;
    int FOrder = 0;
    double FMinT = 0;
    double FMaxT = 0;
    std::vector<double> FKnots;     // u[1 .. n + k] at 0 .. n + k - 1
    std::vector<TMVector> FPoints;  // control points 0 .. n - 1
    std::vector<double> FBasis;     // N[i] at i, 0 .. n + k + 1
    // With FExactReciprocals, 1 / (u[j + d] - u[j]) at d (n + k + 1) + j, each exact; empty for a unit
    // span of order 3 to 6, which reads none.
    std::vector<double> FReciprocals;
    bool FExactReciprocals = false;
    // Exact reciprocals and a single span of order k: k knots at MinT, k at MaxT.
    bool FSingleSpan = false;
    // That span is [0, 1] (the sides of a patch once their knots are scaled).
    bool FUnitSpan = false;
};

}  // namespace sarnova
