#include "surfaces/CurveSnapshot.h"

#include <algorithm>

namespace sarnova {

void TCurveSnapshot::Clear() {
    FCount = 0;
    FOrder = 0;
    FKnots.clear();
    FPoints.clear();
    FBasis.clear();
}

void TCurveSnapshot::Take(TBSpline& C) {
    Clear();
    const int n = C.Count();
    const int k = C.GetOrder();
    if (n <= 0 || k < 1 || n + k > MaxKnots) return;
    const TKnotArray& Knots = C.Knots();
    const int m = n + k;
    FKnots.resize(static_cast<std::size_t>(m));
    for (int i = 0; i < m; ++i) FKnots[static_cast<std::size_t>(i)] = Knots[static_cast<std::size_t>(i)];
    // Knots out of order take the full recursion in the curve; they are left to it.
    for (int i = 1; i < m; ++i)
        if (!(FKnots[static_cast<std::size_t>(i - 1)] <= FKnots[static_cast<std::size_t>(i)])) {
            FKnots.clear();
            return;
        }
    FPoints.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) FPoints[static_cast<std::size_t>(i)] = C.Point(i)->Vector();
    FBasis.assign(static_cast<std::size_t>(m + 2), 0.0);
    FCount = n;
    FOrder = k;
    FMinT = C.MinT();
    FMaxT = C.MaxT();
}

TMVector TCurveSnapshot::Point(double T) {
    // The windowed Cox-de Boor recursion of the curve on sorted knots, then the sum of the points
    // with a positive basis value, term by term in the same order: the same rounding.
    const int n = FCount;
    const int k = FOrder;
    const int m = n + k;
    const double* U = FKnots.data() - 1;  // U[1 .. m]
    double* V = FBasis.data();
    TMVector Result{0, 0, 0};
    int First, Last;
    if (!(T >= U[1] && T < U[m])) {
        if (!(T == U[m])) return Result;
        First = Last = n;
        V[n] = 1.0;
    } else {
        int s = 0;
        for (int Count = m; Count > 0;) {
            const int Half = Count / 2;
            if (!(T < U[s + Half + 1])) {
                s += Half + 1;
                Count -= Half + 1;
            } else {
                Count = Half;
            }
        }
        const int Lo = std::max(1, s - k + 1);
        for (int i = Lo; i <= std::min(s + 1, m); ++i) V[i] = 0.0;
        V[s] = 1.0;
        for (int p = 2; p <= k; ++p) {
            const int Hi = std::min(s, m - p);
            for (int i = std::max(1, s - p + 1); i <= Hi; ++i) {
                const double Ni = V[i];
                const double Ni1 = V[i + 1];
                const double a = Ni != 0 ? (T - U[i]) * Ni / (U[i + p - 1] - U[i]) : 0.0;
                const double b = Ni1 != 0 ? (U[i + p] - T) * Ni1 / (U[i + p] - U[i + 1]) : 0.0;
                V[i] = a + b;
            }
        }
        First = Lo;
        Last = std::min(s, n);
    }
    for (int i = First; i <= Last; ++i) {
        const double b = V[i];
        if (b > 0) {
            const TMVector& P = FPoints[static_cast<std::size_t>(i - 1)];
            Result.X += b * P.X;
            Result.Y += b * P.Y;
            Result.Z += b * P.Z;
        }
    }
    return Result;
}

}  // namespace sarnova
