#include "surfaces/CrossDerivative.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/Errors.h"

namespace sarnova {

namespace {

// The field may stray from the projected straight run by this fraction of its end vectors' length.
constexpr double Stray = 0.002;

// The order-2 factor from (A, A, A) to (B, B, B).
std::unique_ptr<TBSpline> Straight(double A, double B) {
    auto C = std::make_unique<TBSpline>(2);
    C->AddVector({A, A, A});
    C->AddVector({B, B, B});
    C->UpdateKnots();
    return C;
}

// Solves the symmetric positive definite system M x = R (M of size m x m, by rows, zero more than
// Band places off its diagonal) in place by Cholesky's method, which keeps to the band; false when M
// is not positive definite.
bool SolveSymmetric(std::vector<double>& M, std::vector<double>& R, std::size_t m, std::size_t Band) {
    const auto From = [Band](std::size_t j) { return j > Band ? j - Band : 0; };
    for (std::size_t j = 0; j < m; ++j) {
        double d = M[j * m + j];
        for (std::size_t k = From(j); k < j; ++k) d -= M[j * m + k] * M[j * m + k];
        if (!(d > 0)) return false;
        d = std::sqrt(d);
        M[j * m + j] = d;
        for (std::size_t i = j + 1; i < std::min(m, j + Band + 1); ++i) {
            double e = M[i * m + j];
            for (std::size_t k = From(i); k < j; ++k) e -= M[i * m + k] * M[j * m + k];
            M[i * m + j] = e / d;
        }
    }
    for (std::size_t i = 0; i < m; ++i) {
        for (std::size_t k = From(i); k < i; ++k) R[i] -= M[i * m + k] * R[k];
        R[i] /= M[i * m + i];
    }
    for (std::size_t i = m; i-- > 0;) {
        for (std::size_t k = i + 1; k < std::min(m, i + Band + 1); ++k) R[i] -= M[k * m + i] * R[k];
        R[i] /= M[i * m + i];
    }
    return true;
}

// The two fields along the side, sampled at fractions F of its range, and the targets there: the
// straight run from the start vector to the end vector, projected on the plane of the two fields.
struct TSamples {
    std::vector<double> F;
    std::vector<TMVector> P, Q, Target;
    double Scale = 0;
};

TSamples Sample(TBSpline& Tangent, TBSpline& Ribbon, double S0, double T0, double S1, double T1, int PerPoint) {
    TSamples R;
    const double Min = Tangent.MinT(), Range = Tangent.MaxT() - Tangent.MinT();
    const double XMin = Ribbon.MinT(), XRange = Ribbon.MaxT() - Ribbon.MinT();
    const auto End = [&](double F, double S, double T) {
        return VectorAdd(VectorScale(Tangent.EvaluatePoint(Min + F * Range), S),
                         VectorScale(Ribbon.EvaluatePoint(XMin + F * XRange), T));
    };
    const TMVector D0 = End(0, S0, T0), D1 = End(1, S1, T1);
    R.Scale = std::max(VectorLength(D0), VectorLength(D1));
    const int Count = std::clamp(PerPoint * Tangent.Count(), 2 * PerPoint, 50 * PerPoint);
    for (int s = 0; s < Count; ++s) {
        const double F = (s + 0.5) / Count;
        const TMVector P = Tangent.EvaluatePoint(Min + F * Range), Q = Ribbon.EvaluatePoint(XMin + F * XRange);
        const TMVector D = VectorLerp(D0, D1, F);
        const double PP = VectorDot(P, P), PQ = VectorDot(P, Q), QQ = VectorDot(Q, Q);
        const double Det = PP * QQ - PQ * PQ;
        // Where the plane is not determined the sample says nothing.
        if (!(Det > 1e-12 * PP * QQ)) continue;
        const double a = (QQ * VectorDot(P, D) - PQ * VectorDot(Q, D)) / Det;
        double b = (PP * VectorDot(Q, D) - PQ * VectorDot(P, D)) / Det;
        // The straight run cuts across a side that bends: its share across the side would die away
        // there and turn outward, and the patch folds over its own side. It keeps a quarter of the
        // share the ends give at least.
        const double Across = (1 - F) * T0 + F * T1;
        if (Across != 0 && !(b / Across >= 0.25)) b = 0.25 * Across;
        R.F.push_back(F);
        R.P.push_back(P);
        R.Q.push_back(Q);
        R.Target.push_back(VectorAdd(VectorScale(P, a), VectorScale(Q, b)));
    }
    return R;
}

// Scalar weights along the side, as splines of points (w, w, w).
struct TWeights {
    std::unique_ptr<TBSpline> A, B;
};

// The widest stray of the field A P + B Q from the targets, relative to the end vectors' length.
double Strays(TWeights& W, const TSamples& S) {
    if (!(S.Scale > 0)) return 0;
    W.A->UpdateKnots();
    W.B->UpdateKnots();
    const auto At = [](TBSpline& C, double F) { return C.EvaluatePoint(C.MinT() + F * (C.MaxT() - C.MinT())).X; };
    double Widest = 0;
    for (std::size_t j = 0; j < S.F.size(); ++j) {
        const TMVector Field = VectorAdd(VectorScale(S.P[j], At(*W.A, S.F[j])), VectorScale(S.Q[j], At(*W.B, S.F[j])));
        Widest = std::max(Widest, VectorDistance(Field, S.Target[j]) / S.Scale);
    }
    return Widest;
}

// Weights A and B of Tangent's order on evenly spaced knots, Split spans for each of Tangent's: the
// ends given, the rest the least-squares fit of A P + B Q to the targets. Throws EGeometryError when
// the knots pass the limit or the fit cannot be solved.
TWeights FittedWeights(TBSpline& Tangent, double S0, double T0, double S1, double T1, const TSamples& S, int Split) {
    // Evenly spaced: no span so short that its weight could wander between the samples.
    const int k = Tangent.GetOrder();
    int Spans = 0;
    for (int j = k + 1; j <= Tangent.Count() + 1; ++j) Spans += Tangent.Knot(j) > Tangent.Knot(j - 1);
    Spans = std::max(1, Spans) * Split;
    if (Spans + 2 * k - 1 > MaxKnots) throw EGeometryError("CrossDerivativeInPlane - Too many knots");
    const double Low = Tangent.MinT(), High = Tangent.MaxT();
    std::vector<double> Knots(static_cast<std::size_t>(k), Low);
    for (int q = 1; q < Spans; ++q) Knots.push_back(Low + q * (High - Low) / Spans);
    Knots.insert(Knots.end(), static_cast<std::size_t>(k), High);
    const int n = static_cast<int>(Knots.size()) - k;
    auto A = std::make_unique<TBSpline>(k), B = std::make_unique<TBSpline>(k);
    for (TBSpline* C : {A.get(), B.get()}) {
        C->KnotType = ktNonUniform;
        for (int i = 0; i < n; ++i) C->AddVector(ZeroVector);
        C->SetKnots(Knots);
        C->UpdateKnots();
    }
    // Unknowns a_1, b_1 .. a_(n-2), b_(n-2).
    const std::size_t m = n > 2 ? static_cast<std::size_t>(2 * (n - 2)) : 0;
    std::vector<double> M(m * m, 0.0), R(m, 0.0), Basis(static_cast<std::size_t>(n));
    const double Min = Tangent.MinT(), Range = Tangent.MaxT() - Tangent.MinT();
    for (std::size_t j = 0; j < S.F.size() && m > 0; ++j) {
        A->ComputeBasis(Min + S.F[j] * Range);
        std::size_t First = Basis.size(), Last = 0;
        for (int i = 0; i < n; ++i) {
            Basis[static_cast<std::size_t>(i)] = A->Basis(i + 1);
            if (Basis[static_cast<std::size_t>(i)] != 0) First = std::min(First, std::size_t(i)), Last = std::size_t(i);
        }
        const TMVector &P = S.P[j], &Q = S.Q[j];
        const double N0 = Basis.front(), N1 = Basis.back();
        const TMVector Known = VectorAdd(VectorScale(P, N0 * S0 + N1 * S1), VectorScale(Q, N0 * T0 + N1 * T1));
        const TMVector Rest = VectorFromTo(Known, S.Target[j]);
        // Unknown p belongs to basis function p / 2 + 1.
        const std::size_t p0 = First > 0 ? 2 * (First - 1) : 0, p1 = std::min(m, 2 * Last);
        for (std::size_t p = p0; p < p1; ++p) {
            const TMVector Vp = VectorScale(p % 2 == 0 ? P : Q, Basis[p / 2 + 1]);
            R[p] += VectorDot(Vp, Rest);
            for (std::size_t q = p0; q < p1; ++q)
                M[p * m + q] += VectorDot(Vp, VectorScale(q % 2 == 0 ? P : Q, Basis[q / 2 + 1]));
        }
    }
    // A little stiffness (second differences of the weights) and a trace of the straight weights keep
    // the fit smooth and determined where the samples cannot tell. Each kind of weight takes them by
    // its own field's size: the tangent grows with the drawing and the ribbon does not, and a
    // stiffness taken from the tangent alone held the ribbon's weights straight on a drawing in
    // millimetres, which then had another surface than the same drawing in metres.
    double Largest[2] = {0, 0};
    for (std::size_t p = 0; p < m; ++p) Largest[p % 2] = std::max(Largest[p % 2], M[p * m + p]);
    double Stiff[2], Pull[2];
    for (int c = 0; c < 2; ++c) {
        Stiff[c] = 1e-7 * (Largest[c] > 0 ? Largest[c] : 1.0);
        Pull[c] = 1e-10 * (Largest[c] > 0 ? Largest[c] : 1.0);
    }
    {
        // Weight i (0 .. n - 1) of kind c (0 for A, 1 for B): unknown 2 (i - 1) + c inside, given at the ends.
        const auto Given = [&](int i, int c) { return c == 0 ? (i == 0 ? S0 : S1) : (i == 0 ? T0 : T1); };
        for (int c = 0; c < 2; ++c)
            for (int i = 1; i + 1 < n; ++i) {
                // (w_(i-1) - 2 w_i + w_(i+1))^2 for the three weights round i.
                const int Index[3] = {i - 1, i, i + 1};
                const double Coef[3] = {1, -2, 1};
                double Fixed = 0;
                for (int e = 0; e < 3; ++e)
                    if (Index[e] == 0 || Index[e] == n - 1) Fixed += Coef[e] * Given(Index[e], c);
                for (int e = 0; e < 3; ++e) {
                    if (Index[e] == 0 || Index[e] == n - 1) continue;
                    const std::size_t p = static_cast<std::size_t>(2 * (Index[e] - 1) + c);
                    R[p] -= Stiff[c] * Coef[e] * Fixed;
                    for (int f = 0; f < 3; ++f) {
                        if (Index[f] == 0 || Index[f] == n - 1) continue;
                        M[p * m + static_cast<std::size_t>(2 * (Index[f] - 1) + c)] += Stiff[c] * Coef[e] * Coef[f];
                    }
                }
            }
    }
    for (std::size_t p = 0; p < m; ++p) {
        const int i = static_cast<int>(p / 2) + 1;
        double Xi = 0;
        for (int j = i + 1; j < i + k; ++j) Xi += Knots[static_cast<std::size_t>(j)];
        const double F = Range > 0 && k > 1 ? std::clamp((Xi / (k - 1) - Min) / Range, 0.0, 1.0) : 0.5;
        M[p * m + p] += Pull[p % 2];
        R[p] += Pull[p % 2] * (p % 2 == 0 ? (1 - F) * S0 + F * S1 : (1 - F) * T0 + F * T1);
    }
    // Weights of basis functions k or more apart never meet: unknowns 2 k apart or more.
    if (m > 0 && !SolveSymmetric(M, R, m, static_cast<std::size_t>(2 * k)))
        throw EGeometryError("CrossDerivativeInPlane - The weights cannot be fitted");
    for (int i = 0; i < n; ++i) {
        const double a = i == 0 ? S0 : i == n - 1 ? S1 : R[static_cast<std::size_t>(2 * (i - 1))];
        const double b = i == 0 ? T0 : i == n - 1 ? T1 : R[static_cast<std::size_t>(2 * (i - 1) + 1)];
        if (!std::isfinite(a) || !std::isfinite(b))
            throw EGeometryError("CrossDerivativeInPlane - The weights cannot be fitted");
        A->Point(i)->SetVector({a, a, a});
        B->Point(i)->SetVector({b, b, b});
    }
    return {std::move(A), std::move(B)};
}

// The control points of C when it is one span of order k (k equal knots at each end of a range,
// as its knots stand once brought up to date); false otherwise.
bool SingleSpan(TBSpline& C, std::vector<TMVector>& Points) {
    C.UpdateKnots();
    const int n = C.Count(), k = C.GetOrder();
    if (k < 1 || n != k || n + k > MaxKnots) return false;
    const double Lower = C.Knot(1), Upper = C.Knot(n + k);
    if (!(Lower < Upper)) return false;
    for (int i = 1; i <= k; ++i)
        if (C.Knot(i) != Lower || C.Knot(k + i) != Upper) return false;
    Points.clear();
    for (int i = 0; i < n; ++i) Points.push_back(C.Point(i)->Vector());
    return true;
}

// The product of two single spans over one range, point by point as the B-spline product forms the
// product of two Bezier segments: the same terms in the same order.
std::vector<TMVector> SpanProduct(const std::vector<TMVector>& A, const std::vector<TMVector>& B) {
    const int pA = static_cast<int>(A.size()) - 1, pB = static_cast<int>(B.size()) - 1, Degree = pA + pB;
    std::vector<TMVector> R;
    for (int i = 0; i <= Degree; ++i) {
        TMVector Q{0, 0, 0};
        for (int j = std::max(0, i - pB); j <= std::min(pA, i); ++j) {
            const TMVector& a = A[static_cast<std::size_t>(j)];
            const TMVector& b = B[static_cast<std::size_t>(i - j)];
            const double c = Binomial(static_cast<unsigned>(pA), static_cast<unsigned>(j)) *
                             Binomial(static_cast<unsigned>(pB), static_cast<unsigned>(i - j)) /
                             Binomial(static_cast<unsigned>(Degree), static_cast<unsigned>(i));
            Q = VectorAdd(Q, {c * a.X * b.X, c * a.Y * b.Y, c * a.Z * b.Z});
        }
        R.push_back(Q);
    }
    return R;
}

// S (t) Tangent (t) + T (t) Ribbon (t) with S and T running straight from S0 to S1 and from T0 to T1,
// where Tangent and Ribbon are each one span: the very curve that the B-spline product and sum of
// the two factors give (the lower product raised to the higher's order, on the knots 0 and 1), made
// without their general machinery. Null where either is not one span.
std::unique_ptr<TBSpline> StraightOnSpans(TBSpline& Tangent, TBSpline& Ribbon, double S0, double T0, double S1, double T1) {
    std::vector<TMVector> PT, PR;
    if (!SingleSpan(Tangent, PT) || !SingleSpan(Ribbon, PR)) return nullptr;
    std::vector<TMVector> A = SpanProduct({{S0, S0, S0}, {S1, S1, S1}}, PT);
    std::vector<TMVector> B = SpanProduct({{T0, T0, T0}, {T1, T1, T1}}, PR);
    // The lower order raised: its product with the constant 1 of the missing degree.
    const auto Raise = [](std::vector<TMVector>& P, std::size_t Count) {
        if (P.size() < Count) P = SpanProduct(P, std::vector<TMVector>(Count - P.size() + 1, TMVector{1, 1, 1}));
    };
    const std::size_t Count = std::max(A.size(), B.size());
    Raise(A, Count);
    Raise(B, Count);
    const int k = static_cast<int>(Count);
    if (2 * k > MaxKnots) return nullptr;
    // The settings of the straight factor the general product starts from.
    std::unique_ptr<TBSpline> Result = Straight(S0, S1);
    while (Result->Count() > 0) Result->Delete(Result->Count() - 1);
    Result->SetOrder(k);
    for (std::size_t i = 0; i < Count; ++i) Result->AddVector(VectorAdd(A[i], B[i]));
    Result->KnotType = ktNonUniform;
    std::vector<double> Knots(Count, 0.0);
    Knots.insert(Knots.end(), Count, 1.0);
    Result->SetKnots(Knots);
    return Result;
}

// The field of straight weights: StraightOnSpans where it applies, else the B-spline product and sum.
std::unique_ptr<TBSpline> StraightField(TWeights& W, TBSpline& Tangent, TBSpline& Ribbon, double S0, double T0, double S1, double T1) {
    if (std::unique_ptr<TBSpline> Made = StraightOnSpans(Tangent, Ribbon, S0, T0, S1, T1)) {
        return Made;
    }
    return W.A->Multiply(Tangent)->Sum(*W.B->Multiply(Ribbon));
}

}  // namespace

std::unique_ptr<TBSpline> CrossDerivativeInPlane(TBSpline& Tangent, TBSpline& Ribbon, double S0, double T0, double S1,
                                                 double T1) {
    Tangent.UpdateKnots();
    Ribbon.UpdateKnots();
    TWeights Best{Straight(S0, S1), Straight(T0, T1)};
    // A first look at a quarter of the samples: straight weights well within the limit there are
    // kept without the full look.
    if (Strays(Best, Sample(Tangent, Ribbon, S0, T0, S1, T1, 2)) <= Stray / 2)
        return StraightField(Best, Tangent, Ribbon, S0, T0, S1, T1);
    const TSamples S = Sample(Tangent, Ribbon, S0, T0, S1, T1, 8);
    double Least = Strays(Best, S);
    for (int Split = 1; Split <= 4 && Least > Stray; Split *= 2) {
        try {
            TWeights W = FittedWeights(Tangent, S0, T0, S1, T1, S, Split);
            if (const double D = Strays(W, S); D < Least) {
                Least = D;
                Best = std::move(W);
            }
        } catch (const EGeometryError&) {
            // Knots past the limit: what was found so far.
            break;
        }
    }
    try {
        return Best.A->Multiply(Tangent)->Sum(*Best.B->Multiply(Ribbon));
    } catch (const EGeometryError&) {
        // Fitted weights whose products pass the knot limit: the straight ones.
        return Straight(S0, S1)->Multiply(Tangent)->Sum(*Straight(T0, T1)->Multiply(Ribbon));
    }
}

const double CornerOffPlane = std::sin(3 * 3.14159265358979323846 / 180);

std::unique_ptr<TBSpline> DyingTrace(const TMVector& AtStart, const TMVector& AtEnd, double Reach) {
    return DyingTrace(AtStart, AtEnd, Reach, Reach);
}

std::unique_ptr<TBSpline> DyingTrace(const TMVector& AtStart, const TMVector& AtEnd, double StartReach, double EndReach) {
    auto S = std::make_unique<TBSpline>(4);
    S->KnotType = ktNonUniform;
    for (const TMVector& P : {AtStart, ZeroVector, ZeroVector, ZeroVector, ZeroVector, AtEnd}) S->AddVector(P);
    const double Knots[] = {0, 0, 0, 0, StartReach, 1 - EndReach, 1, 1, 1, 1};
    S->SetKnots(Knots);
    S->UpdateKnots();
    return S;
}

}  // namespace sarnova
