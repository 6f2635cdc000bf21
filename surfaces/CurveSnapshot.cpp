#include "surfaces/CurveSnapshot.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>

#include "surfaces/DoublePair.h"

namespace sarnova {

void TCurveSnapshot::Clear() {
    FCount = 0;
    FOrder = 0;
    FKnots.clear();
    FPoints.clear();
    FBasis.clear();
    FReciprocals.clear();
    FExactReciprocals = false;
    FSingleSpan = false;
    FUnitSpan = false;
}

namespace {

// 1 / D when that quotient is exact, so that x * (1 / D) rounds to the very bits of x / D: D a power of
// two whose reciprocal is a double too. Zero otherwise.
double ExactReciprocal(double D) {
    int Exponent = 0;
    if (!(D > 0) || !std::isfinite(D) || std::frexp(D, &Exponent) != 0.5) return 0;
    const double R = 1.0 / D;
    return std::isfinite(R) && std::frexp(R, &Exponent) == 0.5 ? R : 0;
}

}  // namespace

void TCurveSnapshot::TakeReciprocals() {
    // The recursion divides by knot spans u[j + d] - u[j], d = 1 .. k - 1. When every such span is
    // empty or a power of two (a single span on [0, 1], halves and quarters) each division is a
    // multiplication by an exact reciprocal, which gives the same bits at a fraction of the cost.
    const int k = FOrder;
    const int m = FCount + k;
    const double* U = FKnots.data() - 1;  // U[1 .. m]
    // One span: k equal knots, then k equal knots above them.
    const auto SingleSpan = [&] {
        bool Single = FCount == k && U[1] < U[m];
        for (int i = 2; i <= k && Single; ++i) Single = U[i] == U[1] && U[k + i] == U[k + 1];
        return Single;
    };
    // A positive zero at the bottom: T - 0 is then T itself, bit for bit.
    const auto Unit = [&] { return std::bit_cast<std::uint64_t>(U[1]) == 0 && U[m] == 1.0; };
    // The sides of a patch: one span on [0, 1] of an order that Point and Points evaluate without the
    // recursion inside it (and at its end without a division). Its spans are 0 and 1, whose
    // reciprocals are exact, and none is read: the table is not kept, a few hundred bytes a side.
    if (k >= 3 && k <= 6 && SingleSpan() && Unit()) {
        FExactReciprocals = true;
        FSingleSpan = true;
        FUnitSpan = true;
        return;
    }
    FReciprocals.assign(static_cast<std::size_t>(k * (m + 1)), 0.0);
    for (int d = 1; d < k; ++d)
        for (int j = 1; j + d <= m; ++j) {
            const double Span = U[j + d] - U[j];
            // x * inf is x / 0, NaN for x = 0 included.
            const double R = Span == 0 ? HUGE_VAL : ExactReciprocal(Span);
            if (R == 0) {
                FReciprocals.clear();
                return;
            }
            FReciprocals[static_cast<std::size_t>(d * (m + 1) + j)] = R;
        }
    FExactReciprocals = true;
    FSingleSpan = SingleSpan();
    FUnitSpan = FSingleSpan && Unit();
}

void TCurveSnapshot::Take(TBSpline& C) {
    Clear();
    const int n = C.Count();
    const int k = C.GetOrder();
    if (n <= 0 || k < 1 || n + k > MaxKnots) return;
    const int m = n + k;
    FKnots = C.Knots().Front(static_cast<std::size_t>(m));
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
    TakeReciprocals();
}

TMVector TCurveSnapshot::Point(double T) {
    if (FUnitSpan && T >= 0.0 && T < 1.0) switch (FOrder) {
            case 3: return PointOnUnitSpan<3>(T);
            case 4: return PointOnUnitSpan<4>(T);
            case 5: return PointOnUnitSpan<5>(T);
            case 6: return PointOnUnitSpan<6>(T);
            default: break;
        }
    if (FSingleSpan && T >= FKnots.front() && T < FKnots.back()) switch (FOrder) {
            case 3: return ExactInteriorPoint<3>(T, 3);
            case 4: return ExactInteriorPoint<4>(T, 4);
            case 5: return ExactInteriorPoint<5>(T, 5);
            case 6: return ExactInteriorPoint<6>(T, 6);
            default: break;
        }
    return FExactReciprocals ? PointAt<true>(T) : PointAt<false>(T);
}

namespace {

// The basis values at T of one span on [0, 1] of order K into V[1 .. K] (V[K + 1] zero): for a
// parameter, or a pair of them side by side.
template <int K, typename R>
[[gnu::always_inline]] inline void UnitSpanBasis(const R& T, R* V) {
    const R S = 1.0 - T;
    for (int i = 1; i <= K + 1; ++i) V[i] = R{};
    V[K] = R{} + 1.0;
#pragma GCC unroll 8
    for (int p = 2; p <= K; ++p) {
        // Below K - p + 2 the basis is still zero; at K the next value is.
        V[K - p + 1] = S * V[K - p + 2];
#pragma GCC unroll 8
        for (int i = K - p + 2; i < K; ++i) V[i] = T * V[i] + S * V[i + 1];
        V[K] = T * V[K];
    }
}

// UnitSpanBasis<K>'s steps p = From .. To on V, S = 1 - T. Its recursion runs alike at every offset:
// after the steps up to p = J of order K, V[K - J + 1 .. K] holds the very bits the steps of order J
// give in V[1 .. J].
template <int K, int From, int To, typename R>
[[gnu::always_inline]] inline void UnitSpanSteps(const R& T, const R& S, R* V) {
#pragma GCC unroll 8
    for (int p = From; p <= To; ++p) {
        V[K - p + 1] = S * V[K - p + 2];
#pragma GCC unroll 8
        for (int i = K - p + 2; i < K; ++i) V[i] = T * V[i] + S * V[i + 1];
        V[K] = T * V[K];
    }
}

// PointsOnUnitSpan's sum of a pair's points: K points P weighted by V[1 .. K], each point of zero
// weight left out of each lane's sum where Every is false.
template <int K>
[[gnu::always_inline]] inline void SumPair(const TMVector* P, const TDoublePair* V, bool Every, TMVector& Out0, TMVector& Out1) {
    TDoublePair X = {0.0, 0.0}, Y = {0.0, 0.0}, Z = {0.0, 0.0};
    if (Every) {
#pragma GCC unroll 8
        for (int k = 1; k <= K; ++k) {
            X += V[k] * P[k - 1].X;
            Y += V[k] * P[k - 1].Y;
            Z += V[k] * P[k - 1].Z;
        }
    } else {
#pragma GCC unroll 8
        for (int k = 1; k <= K; ++k) {
            const TDoublePair b = V[k];
            const auto Weighted = b > 0.0;
            X = Weighted ? X + b * P[k - 1].X : X;
            Y = Weighted ? Y + b * P[k - 1].Y : Y;
            Z = Weighted ? Z + b * P[k - 1].Z : Z;
        }
    }
    Out0 = {X[0], Y[0], Z[0]};
    Out1 = {X[1], Y[1], Z[1]};
}

}  // namespace

template <int KA, int KB>
void TCurveSnapshot::PointsOnUnitSpans(TCurveSnapshot& A, TCurveSnapshot& B, const double* T, std::size_t Count, TMVector* OutA,
                                       TMVector* OutB) {
    // PointsOnUnitSpan of A and of B, pair by pair: B's basis steps up to KA give A's basis, shifted.
    static_assert(KA < KB && KB <= 6, "the lower order first");
    constexpr double Clear = 1e-40;
    std::size_t i = 0;
    for (; i + 1 < Count; i += 2) {
        const double t0 = T[i], t1 = T[i + 1];
        if (!(t0 >= 0.0 && t0 < 1.0 && t1 >= 0.0 && t1 < 1.0)) {
            OutA[i] = A.Point(t0);
            OutA[i + 1] = A.Point(t1);
            OutB[i] = B.Point(t0);
            OutB[i + 1] = B.Point(t1);
            continue;
        }
        const TDoublePair Tp{t0, t1};
        const TDoublePair S = 1.0 - Tp;
        TDoublePair V[KB + 2];
        for (int k = 1; k <= KB + 1; ++k) V[k] = TDoublePair{};
        V[KB] = TDoublePair{} + 1.0;
        const bool Every = t0 > Clear && t1 > Clear;
        UnitSpanSteps<KB, 2, KA>(Tp, S, V);
        SumPair<KA>(A.FPoints.data(), V + (KB - KA), Every, OutA[i], OutA[i + 1]);
        UnitSpanSteps<KB, KA + 1, KB>(Tp, S, V);
        SumPair<KB>(B.FPoints.data(), V, Every, OutB[i], OutB[i + 1]);
    }
    for (; i < Count; ++i) {
        OutA[i] = A.Point(T[i]);
        OutB[i] = B.Point(T[i]);
    }
}

void TCurveSnapshot::PointsOfBoth(TCurveSnapshot& A, TCurveSnapshot& B, const double* T, std::size_t Count, TMVector* OutA,
                                  TMVector* OutB) {
    if (A.FUnitSpan && B.FUnitSpan) {
        const int Orders = 10 * A.FOrder + B.FOrder;
        switch (Orders) {
            case 34: return PointsOnUnitSpans<3, 4>(A, B, T, Count, OutA, OutB);
            case 35: return PointsOnUnitSpans<3, 5>(A, B, T, Count, OutA, OutB);
            case 36: return PointsOnUnitSpans<3, 6>(A, B, T, Count, OutA, OutB);
            case 45: return PointsOnUnitSpans<4, 5>(A, B, T, Count, OutA, OutB);
            case 46: return PointsOnUnitSpans<4, 6>(A, B, T, Count, OutA, OutB);
            case 56: return PointsOnUnitSpans<5, 6>(A, B, T, Count, OutA, OutB);
            default: break;
        }
    }
    A.Points(T, Count, OutA);
    B.Points(T, Count, OutB);
}

void TCurveSnapshot::Points(const double* T, std::size_t Count, TMVector* Out) {
    if (FUnitSpan) switch (FOrder) {
            case 3: return PointsOnUnitSpan<3>(T, Count, Out);
            case 4: return PointsOnUnitSpan<4>(T, Count, Out);
            case 5: return PointsOnUnitSpan<5>(T, Count, Out);
            case 6: return PointsOnUnitSpan<6>(T, Count, Out);
            default: break;
        }
    for (std::size_t i = 0; i < Count; ++i) Out[i] = Point(T[i]);
}

template <int K>
void TCurveSnapshot::PointsOnUnitSpan(const double* T, std::size_t Count, TMVector* Out) {
    // PointOnUnitSpan for two parameters at a time: the same steps on both, and each point of zero
    // weight left out of each sum alone, so each gets the bits it gets alone.
    constexpr double Clear = 1e-40;
    static_assert(K <= 6, "Clear^(K - 1) must stay a normal number");
    std::size_t i = 0;
    for (; i + 1 < Count; i += 2) {
        const double t0 = T[i], t1 = T[i + 1];
        if (!(t0 >= 0.0 && t0 < 1.0 && t1 >= 0.0 && t1 < 1.0)) {
            Out[i] = Point(t0);
            Out[i + 1] = Point(t1);
            continue;
        }
        TDoublePair V[K + 2];
        UnitSpanBasis<K>(TDoublePair{t0, t1}, V);
        TDoublePair X = {0.0, 0.0}, Y = {0.0, 0.0}, Z = {0.0, 0.0};
        if (t0 > Clear && t1 > Clear) {
            // Every basis value is a sum of products of K - 1 factors t and 1 - t, none below
            // Clear^(K - 1) (1 - t is 2^-53 at least), so none is zero: each point counts.
#pragma GCC unroll 8
            for (int k = 1; k <= K; ++k) {
                const TMVector& P = FPoints[static_cast<std::size_t>(k - 1)];
                X += V[k] * P.X;
                Y += V[k] * P.Y;
                Z += V[k] * P.Z;
            }
        } else {
#pragma GCC unroll 8
            for (int k = 1; k <= K; ++k) {
                const TDoublePair b = V[k];
                const TMVector& P = FPoints[static_cast<std::size_t>(k - 1)];
                const auto Weighted = b > 0.0;
                X = Weighted ? X + b * P.X : X;
                Y = Weighted ? Y + b * P.Y : Y;
                Z = Weighted ? Z + b * P.Z : Z;
            }
        }
        Out[i] = {X[0], Y[0], Z[0]};
        Out[i + 1] = {X[1], Y[1], Z[1]};
    }
    for (; i < Count; ++i) Out[i] = Point(T[i]);
}

template <int K>
[[gnu::always_inline]] inline TMVector TCurveSnapshot::PointOnUnitSpan(double T) {
    // ExactInteriorPoint on the knots 0 (K times) and 1 (K times), 0 <= T < 1. There T - U[i] is T itself,
    // U[i + p] - T is 1 - T, and each reciprocal that meets a basis value other than zero is 1, by
    // which a multiplication changes no bit. The terms ExactInteriorPoint drops (a basis value of zero) are
    // zero here too, T and 1 - T being finite and not negative: each step is T N[i] + (1 - T) N[i + 1],
    // the same bits.
    double V[K + 2];
    UnitSpanBasis<K>(T, V);
    TMVector Result{0, 0, 0};
    AddWeightedPoints(V, 1, K, Result);
    return Result;
}

void TCurveSnapshot::AddWeightedPoints(const double* V, int First, int Last, TMVector& Result) const {
    // Term by term in the curve's order, points of zero weight left out: the curve's rounding.
    for (int i = First; i <= Last; ++i) {
        const double b = V[i];
        if (b > 0) {
            const TMVector& P = FPoints[static_cast<std::size_t>(i - 1)];
            Result.X += b * P.X;
            Result.Y += b * P.Y;
            Result.Z += b * P.Z;
        }
    }
}

template <int K>
TMVector TCurveSnapshot::ExactInteriorPoint(double T, int s) {
    // With K <= s <= n = m - K, PointAt's window is s - K + 1 .. s + 1 and each step p runs over
    // i = s - p + 1 .. s (a single span is s = K = n): the same steps, unrolled.
    const int m = FCount + K;
    const double* U = FKnots.data() - 1;  // U[1 .. m]
    double* V = FBasis.data();
#pragma GCC unroll 8
    for (int i = s - K + 1; i <= s + 1; ++i) V[i] = 0.0;
    V[s] = 1.0;
#pragma GCC unroll 8
    for (int p = 2; p <= K; ++p) {
        const double* R = FReciprocals.data() + (p - 1) * (m + 1);
#pragma GCC unroll 8
        for (int i = s - p + 1; i <= s; ++i) {
            const double Ni = V[i];
            const double Ni1 = V[i + 1];
            // Both terms are formed and the zero ones dropped after: no branch to mispredict.
            const double A = (T - U[i]) * Ni * R[i];
            const double B = (U[i + p] - T) * Ni1 * R[i + 1];
            V[i] = (Ni != 0 ? A : 0.0) + (Ni1 != 0 ? B : 0.0);
        }
    }
    TMVector Result{0, 0, 0};
    AddWeightedPoints(V, s - K + 1, s, Result);
    return Result;
}

template <bool Exact>
TMVector TCurveSnapshot::PointAt(double T) {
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
        if constexpr (Exact) {
            if (s >= k && s <= n) switch (k) {
                    case 3: return ExactInteriorPoint<3>(T, s);
                    case 4: return ExactInteriorPoint<4>(T, s);
                    case 5: return ExactInteriorPoint<5>(T, s);
                    case 6: return ExactInteriorPoint<6>(T, s);
                    default: break;
                }
        }
        const int Lo = std::max(1, s - k + 1);
        for (int i = Lo; i <= std::min(s + 1, m); ++i) V[i] = 0.0;
        V[s] = 1.0;
        for (int p = 2; p <= k; ++p) {
            const int Hi = std::min(s, m - p);
            // 1 / (U[j + p - 1] - U[j]) at R[j].
            const double* R = Exact ? FReciprocals.data() + (p - 1) * (m + 1) : nullptr;
            for (int i = std::max(1, s - p + 1); i <= Hi; ++i) {
                const double Ni = V[i];
                const double Ni1 = V[i + 1];
                double a, b;
                if constexpr (Exact) {
                    const double A = (T - U[i]) * Ni * R[i];
                    const double B = (U[i + p] - T) * Ni1 * R[i + 1];
                    a = Ni != 0 ? A : 0.0;
                    b = Ni1 != 0 ? B : 0.0;
                } else {
                    a = Ni != 0 ? (T - U[i]) * Ni / (U[i + p - 1] - U[i]) : 0.0;
                    b = Ni1 != 0 ? (U[i + p] - T) * Ni1 / (U[i + p] - U[i + 1]) : 0.0;
                }
                V[i] = a + b;
            }
        }
        First = Lo;
        Last = std::min(s, n);
    }
    AddWeightedPoints(V, First, Last, Result);
    return Result;
}

}  // namespace sarnova
