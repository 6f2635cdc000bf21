// Section hydrostatics.
#include "naval/VkHydro.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "document/Settings.h"
#include "foundation/Errors.h"
#include "foundation/VkMathsIntersect.h"

namespace sarnova {

namespace {

// Design mass units per kilogram.
constexpr double MassPerKilogram[] = {0.001, 1.0, 0.0009842065276110606, 2.2046226218487757};

double SignedDistance(const TMPlane& Plane, const TMVector& P) {
    return VectorDot(Plane.Normal, P) - Plane.Distance;
}

// Weights exact for 1, x and x^2 over three sections spaced H0 and H1 (Simpson's rule when equal).
void AddThreePointWeights(double H0, double H1, double& W0, double& W1, double& W2) {
    const double D = H0 * H1 * (H0 + H1);
    const double M = (H1 * H1 - H0 * H0) / 2;
    const double N = (H0 * H0 * H0 + H1 * H1 * H1) / 3;
    const double A = (H1 * N - H1 * H1 * M) / D;
    const double C = (H0 * H0 * M + H0 * N) / D;
    W0 += A;
    W2 += C;
    W1 += H0 + H1 - A - C;
}

// Weights exact for cubics over four sections spaced H0, H1, H2, positions measured from the second.
void AddFourPointWeights(double H0, double H1, double H2, double& W0, double& W1, double& W2,
                         double& W3) {
    const double T0 = -H0;
    const double T2 = H1;
    const double T3 = H1 + H2;
    TMMatrix M = ZeroMatrix;
    double P0 = 1, P2 = 1, P3 = 1;
    for (int Row = 0; Row < 3; ++Row) {
        P0 *= T0;
        P2 *= T2;
        P3 *= T3;
        M[Row][0] = P2;
        M[Row][1] = P3;
        M[Row][2] = P0;
    }
    M[3][3] = 1;
    const TMVector Integrals{(T3 * T3 - H0 * H0) / 2, (T3 * T3 * T3 + H0 * H0 * H0) / 3,
                             (T3 * T3 * T3 * T3 - H0 * H0 * H0 * H0) / 4};
    const TMVector W = MatrixTransformPoint(MatrixInverse(M), Integrals);
    W2 += W.X;
    W3 += W.Y;
    W0 += W.Z;
    W1 += H0 + H1 + H2 - W.X - W.Y - W.Z;
}

// Values closer than this part of themselves are the same: offsets are written with six or more
// decimals, and what they give holds no more digits than that.
constexpr double SameValues = 1e-6;

// Where the body leaves the water between a wet section and the end point, the integrand is taken to
// fall to 0 as a power of the distance to that point, the power found from the section's value V at
// distance H from the end and the value VBeyond of its other neighbour at distance HBeyond (a round
// end goes as the square root, a fine end straight). Linear where the values say nothing.
double WaterlineEndPower(double H, double V, double VBeyond, double HBeyond) {
    // Values that are the same (a parallel body beyond) say nothing of the shape.
    if (!(V > 0) || !(VBeyond > V * (1 + SameValues)) || !(HBeyond > H) || !(H > 0)) return 1;
    return std::clamp(std::log(VBeyond / V) / std::log(HBeyond / H), 0.25, 3.0);
}

// A value whose square goes as d (A + B d) in the distance d to a waterline end: a round end (A > 0,
// as a waterline's breadth where a smooth hull leaves the water) and a fine one (A = 0) alike.
// A value that goes as a power of such a value (a waterline's inertia, nearly the cube of its
// breadth) is Scale times that power of it.
struct TSquareRootFit {
    double A = 0, B = 0;
    double Power = 1, Scale = 1;
    double operator()(double D) const {
        const double Root = std::sqrt(std::max(0.0, D * (A + B * D)));
        return Power == 1 ? Scale * Root : Scale * std::pow(Root, Power);
    }
};

// The fit through the value V at distance H from the end and VBeyond at HBeyond; false where the
// values do not have that shape or do not fall towards the end all the way.
bool FitSquareRoot(double H, double V, double VBeyond, double HBeyond, TSquareRootFit& F) {
    if (!(V > 0) || !(VBeyond > V * (1 + SameValues)) || !(HBeyond > H) || !(H > 0)) return false;
    const double Q1 = V * V / H, Q2 = VBeyond * VBeyond / HBeyond;
    F.B = (Q2 - Q1) / (HBeyond - H);
    F.A = Q1 - F.B * H;
    return F.A >= -1e-12 * Q1 && F.A + 2 * F.B * HBeyond >= 0;
}

// The integral of F(d) G(d) for d from D0 to D1, by Gauss-Legendre in the square root of d, which
// takes the square root out of the integrand at the end.
template <typename TG>
double IntegrateSquareRootFit(const TSquareRootFit& F, double D0, double D1, TG G) {
    static constexpr double Nodes[] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363};
    static constexpr double Weights[] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};
    const double T0 = std::sqrt(D0), T1 = std::sqrt(D1), Mid = (T0 + T1) / 2, Half = (T1 - T0) / 2;
    double Sum = 0;
    for (int K = 0; K < 8; ++K) {
        const double T = Mid + Half * (K < 4 ? -Nodes[K] : Nodes[K - 4]);
        const double D = T * T;
        Sum += Weights[K % 4] * Half * F(D) * G(D) * 2 * T;
    }
    return Sum;
}

// Where the integration weights go: the weight of each section, and optionally what it adds to the
// first and second moments along x beyond the weight times its station (and its square). Values
// that fall to a waterline end as a square root are fitted so over the last two intervals
// (SquareRootEnds), as their steep fall spoils a polynomial there too; others by a power.
struct TWeightFields {
    double TSectionProperties::*Weight;
    double TSectionProperties::*Shift = nullptr;
    double TSectionProperties::*Spread = nullptr;
    bool SquareRootEnds = false;
    // The power the values fall with at the flat-bottomed end of a planar rake (the area goes with the
    // keel's depth, its moment about the waterplane with the square).
    double RakePower = 1;
    // Whether the end of a flat-bottomed rake may open a polynomial group (not for a value that jumps
    // there, as the girth does when the flat bottom reaches the water).
    bool RakeGroups = true;
    // The shape the corners of the values are found on, where the values themselves do not run
    // straight beside one (the waterline's inertia goes with the cube of its breadth).
    double TSectionProperties::*CornerShape = nullptr;
    // Where the values go as a power of these, which fall to a waterline end as a square root (the
    // inertia of a waterline with its breadth), the square root is fitted to these and the values
    // follow it by the power their ratio and that of these give next to the end: at the ends where
    // the waterline closes over the body's top (a keel leaving the water is taken as before, which
    // measured better there on round bodies drawn coarsely).
    double TSectionProperties::*Base = nullptr;
    // Where the keel curves up from a flat bottom to a waterline end (KeelCurves), the values between
    // the end and the wet section are those of the wet section lifted along the keel: they go as the
    // keel's depth to the power KeelScale p + KeelOffset, p being how the wet section's area goes with
    // its depth (its waterline breadth times its depth over its area). Not used where KeelScale is 0.
    double KeelScale = 0, KeelOffset = 0;
    // Stations closer than this coincide (a small part of the hull's size).
    double Tolerance = 0;
    // Whether a run that is straight on one side of a section and turns at once on the other makes a
    // corner there (see ValueCorners).
    bool OneSidedCorners = false;
    // What each section's value is multiplied by in the integrand, where not 1 (the girths by the
    // hull's slope along its length): a group's sections must be spaced evenly enough for the product.
    const std::vector<double>* Factors = nullptr;
    // What the integral over each interval (between section K and K + 1) is multiplied by, where
    // not 1: the girths by the hull's slope between the two sections, which the sides, the bottom and
    // the deck each have their own of, so that a section takes each side's slope for the part of its
    // weight that lies on that side. The weights then hold the factors.
    const std::vector<double>* IntervalFactors = nullptr;
    // Where the values are the waterline's second moment about the centre plane, a third of the cubes
    // of its crossings (each stretch of water from one crossing to the next), and every crossing runs
    // straight through a group of sections (plane faces: a taper in plan, one running to a stem, a
    // body off the centre plane), the group takes the cubes of those lines, which no polynomial
    // through the values follows where the sections lie unevenly or a lone interval is taken straight.
    bool CrossingCubes = false;
};

// The integral of G(s) for s from 0 to H, by Gauss-Legendre in the square root of s over four panels,
// which takes a power of s out of the integrand at 0.
template <typename TG>
double IntegrateFromEnd(double H, TG G) {
    static constexpr double Nodes[] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363};
    static constexpr double Weights[] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};
    const double Top = std::sqrt(H);
    double Sum = 0;
    for (int Panel = 0; Panel < 4; ++Panel) {
        const double T0 = Top * Panel / 4, T1 = Top * (Panel + 1) / 4, Mid = (T0 + T1) / 2, Half = (T1 - T0) / 2;
        for (int K = 0; K < 8; ++K) {
            const double T = Mid + Half * (K < 4 ? -Nodes[K] : Nodes[K - 4]);
            Sum += Weights[K % 4] * Half * G(T * T) * 2 * T;
        }
    }
    return Sum;
}

// Where the values run straight on both sides of a section but not along one line (the corner of a
// wedge end on a station), or along a parabola on both sides but not along one (where the breadth and
// the depth of plane faces both change, the area goes with the square): a polynomial through it would
// round the corner off, so groups end there. Straight or parabolic to the precision of offsets written
// with six decimals.
template <typename TValue>
std::vector<bool> ValueCorners(const std::vector<TSectionProperties>& S, TValue Value, double Tolerance, bool OneSided = false) {
    const int N = static_cast<int>(S.size());
    std::vector<bool> Corners(S.size());
    auto X = [&S](int I) { return S[static_cast<std::size_t>(I)].Station; };
    double Largest = 0;
    for (int K = 0; K < N; ++K) Largest = std::max(Largest, std::fabs(Value(K)));
    auto Straight = [&](int A, int B, int C) {
        if (!(std::fabs(X(B) - X(A)) > Tolerance && std::fabs(X(C) - X(B)) > Tolerance)) return false;
        const double Between = Value(A) + (Value(C) - Value(A)) * (X(B) - X(A)) / (X(C) - X(A));
        return std::fabs(Between - Value(B)) <= 1e-5 * Largest;
    };
    auto Apart = [&](int A, int B, int C, int D) {
        for (int I : {A, B, C, D})
            for (int J : {A, B, C, D})
                if (I < J && !(std::fabs(X(J) - X(I)) > Tolerance)) return false;
        return true;
    };
    // The parabola through A, B and C: its slope at X(K), and whether it goes through D.
    auto Slope = [&](int A, int B, int C, int K) {
        const int P[3] = {A, B, C};
        double Sum = 0;
        for (int I = 0; I < 3; ++I) {
            const int J = P[(I + 1) % 3], L = P[(I + 2) % 3];
            Sum += Value(P[I]) * ((X(K) - X(J)) + (X(K) - X(L))) / ((X(P[I]) - X(J)) * (X(P[I]) - X(L)));
        }
        return Sum;
    };
    auto Parabolic = [&](int A, int B, int C, int D) {
        if (!Apart(A, B, C, D)) return false;
        const int P[3] = {A, B, C};
        double At = 0;
        for (int I = 0; I < 3; ++I) {
            const int J = P[(I + 1) % 3], L = P[(I + 2) % 3];
            At += Value(P[I]) * (X(D) - X(J)) * (X(D) - X(L)) / ((X(P[I]) - X(J)) * (X(P[I]) - X(L)));
        }
        return std::fabs(At - Value(D)) <= 1e-5 * Largest;
    };
    for (int K = 1; K + 1 < N && Largest > 0; ++K) {
        const double Scale = std::max(std::fabs(X(K + 1) - X(K)), std::fabs(X(K) - X(K - 1)));
        // Next to an end, one interval on that side: only the one-sided rule can tell a corner.
        if (K < 2 || K + 2 >= N) {
            if (OneSided && (K < 2 ? K + 2 < N && Straight(K, K + 1, K + 2) : K >= 2 && Straight(K - 2, K - 1, K))) {
                const double Before = (Value(K) - Value(K - 1)) / (X(K) - X(K - 1));
                const double After = (Value(K + 1) - Value(K)) / (X(K + 1) - X(K));
                Corners[static_cast<std::size_t>(K)] = std::fabs(After - Before) * Scale > 1e-3 * Largest;
            }
            continue;
        }
        if (Straight(K - 2, K - 1, K) && Straight(K, K + 1, K + 2)) {
            const double Before = (Value(K) - Value(K - 1)) / (X(K) - X(K - 1));
            const double After = (Value(K + 1) - Value(K)) / (X(K + 1) - X(K));
            Corners[static_cast<std::size_t>(K)] = std::fabs(After - Before) * Scale > 1e-3 * Largest;
            continue;
        }
        // For the areas: straight on one side and turning off that line at once on the other (a wedge
        // bow running into a raked forefoot), the values turn at K, or between K and its neighbour,
        // where a group that ends at K loses nothing. (Not for the waterline or the girths, whose
        // ends the groups and the notes take apart on their own.)
        if (OneSided && (Straight(K - 2, K - 1, K) || Straight(K, K + 1, K + 2))) {
            const double Before = (Value(K) - Value(K - 1)) / (X(K) - X(K - 1));
            const double After = (Value(K + 1) - Value(K)) / (X(K + 1) - X(K));
            Corners[static_cast<std::size_t>(K)] = std::fabs(After - Before) * Scale > 1e-3 * Largest;
            if (Corners[static_cast<std::size_t>(K)]) continue;
        }
        if (K < 3 || K + 3 >= N || !Parabolic(K - 3, K - 2, K - 1, K) || !Parabolic(K + 3, K + 2, K + 1, K)) continue;
        const double Before = Slope(K - 2, K - 1, K, K), After = Slope(K, K + 1, K + 2, K);
        Corners[static_cast<std::size_t>(K)] = std::fabs(After - Before) * Scale > 1e-3 * Largest;
    }
    return Corners;
}

// Integration weights into Fields, the groups formed from the stations and each spacing measured by
// Spacing(a, b). Groups share their end sections; they hold three sections, or four where only one
// would be left over before the last section or an interval taken on its own, and end early where a section coincides with the one before it. The interval
// up to a waterline end is a group of its own: the values Value(i) of the sections are taken to
// fall as a power of the distance to the end (WaterlineEndPower), which gives the wet section its
// weight and puts the piece's centroid and spread where that shape has them.
template <typename TSpacing, typename TValue>
void ComputeWeights(std::vector<TSectionProperties>& S, const TWeightFields& Fields, TSpacing Spacing,
                    TValue Value) {
    double TSectionProperties::*Field = Fields.Weight;
    for (TSectionProperties& R : S) {
        R.*Field = 0;
        if (Fields.Shift) R.*Fields.Shift = 0;
        if (Fields.Spread) R.*Fields.Spread = 0;
    }
    const int N = static_cast<int>(S.size());
    if (N < 2) return;
    auto X = [&S](int I) { return S[static_cast<std::size_t>(I)].Station; };
    auto W = [&S, Field](int I) -> double& { return S[static_cast<std::size_t>(I)].*Field; };
    // Whether the values next to the waterline end End, Near being the wet section next to it and
    // Far the one beyond, are fitted by a square root (F); the interval between Far and Near is then
    // a group of its own as well as the one up to the end.
    // A waterline end where the value does not fall to 0 (the flat bottom of a raked end reaches the
    // water across its whole breadth) is taken straight from the wet section.
    auto Open = [&](int End) { return Value(End) != 0; };
    auto Fitted = [&](int Near, int End, int Far, TSquareRootFit& F) {
        const double H = Spacing(Near, End);
        if (!Fields.Base)
            return Fields.SquareRootEnds && !Open(End) &&
                   FitSquareRoot(H, Value(Near), Value(Far), H + Spacing(Far, Near), F);
        if (!S[static_cast<std::size_t>(End)].OverBody) return false;
        const double B0 = S[static_cast<std::size_t>(Near)].*Fields.Base, B1 = S[static_cast<std::size_t>(Far)].*Fields.Base;
        const double V0 = Value(Near), V1 = Value(Far);
        if (!Fields.SquareRootEnds || Open(End) || !(V0 > 0) || !(V1 > V0 * (1 + SameValues)) ||
            !FitSquareRoot(H, B0, B1, H + Spacing(Far, Near), F))
            return false;
        F.Power = std::clamp(std::log(V1 / V0) / std::log(B1 / B0), 1.0, 3.0);
        F.Scale = V0 / std::pow(B0, F.Power);
        return true;
    };
    // Adds what the fitted values between distances D0 and D1 from the end give the section K at
    // distance DK, shared linearly with the section at distance DOther.
    auto AddFitted = [&](const TSquareRootFit& F, int K, double DK, double DOther, double D0, double D1,
                         double Scale) {
        const double V = Value(K);
        auto Share = [&](double D) { return DOther == DK ? 1.0 : (D - DOther) / (DK - DOther); };
        W(K) += IntegrateSquareRootFit(F, D0, D1, Share) / V;
        if (Fields.Shift)
            S[static_cast<std::size_t>(K)].*Fields.Shift +=
                Scale * IntegrateSquareRootFit(F, D0, D1, [&](double D) { return Share(D) * (DK - D); }) / V;
        if (Fields.Spread)
            S[static_cast<std::size_t>(K)].*Fields.Spread +=
                Scale * Scale *
                IntegrateSquareRootFit(F, D0, D1, [&](double D) { return Share(D) * (DK - D) * (DK - D); }) / V;
    };
    // An interval taken on its own: the values run straight between its sections, each taking half
    // and its moments drawn towards the other (a tank drawn by two sections has its centre where its
    // tapering puts it, not half way).
    auto AddStraight = [&](int A, int B) {
        const double H = Spacing(A, B);
        const double Scale = H > 0 ? (X(B) - X(A)) / H : 0;
        for (const int K : {A, B}) {
            const double Toward = K == A ? Scale : -Scale;
            W(K) += H / 2;
            if (Fields.Shift) S[static_cast<std::size_t>(K)].*Fields.Shift += H * H / 6 * Toward;
            if (Fields.Spread) S[static_cast<std::size_t>(K)].*Fields.Spread += H * H * H / 12 * Scale * Scale;
        }
    };
    // The piece between the wet section Wet and the end point End, Beyond being Wet's other neighbour.
    auto AddEndPiece = [&](int Wet, int End, int Beyond) {
        const double H = Spacing(Wet, End), HBeyond = H + Spacing(Beyond, Wet);
        // The moments along x: the spacing may be measured along an inclined waterplane.
        const double Scale = H > 0 ? (X(End) - X(Wet)) / H : 0;
        if (Open(End)) {
            AddStraight(Wet, End);
            return;
        }
        TSquareRootFit F;
        if (Fitted(Wet, End, Beyond, F)) {
            AddFitted(F, Wet, H, H, 0, H, Scale);
            return;
        }
        // (distance to the end)^P: its integral, centroid and variance over the interval.
        const TSectionProperties& E = S[static_cast<std::size_t>(End)];
        const TSectionProperties& WS = S[static_cast<std::size_t>(Wet)];
        if (Fields.KeelScale != 0 && E.KeelCurves && WS.Area > 0 && WS.Depth > 0 && Value(Wet) != 0) {
            const double Q = std::max(0.0, Fields.KeelScale * WS.WaterlineBreadth * WS.Depth / WS.Area + Fields.KeelOffset);
            auto Fall = [&](double D) {
                const double Keel = std::clamp(E.KeelRise * D + E.KeelBend * D * D, 0.0, WS.Depth);
                return std::pow(Keel / WS.Depth, Q);
            };
            W(Wet) += IntegrateFromEnd(H, Fall);
            if (Fields.Shift)
                S[static_cast<std::size_t>(Wet)].*Fields.Shift +=
                    Scale * IntegrateFromEnd(H, [&](double D) { return Fall(D) * (H - D); });
            if (Fields.Spread)
                S[static_cast<std::size_t>(Wet)].*Fields.Spread +=
                    Scale * Scale * IntegrateFromEnd(H, [&](double D) { return Fall(D) * (H - D) * (H - D); });
            return;
        }
        const double P = E.WaterlineEnd && E.KeelBreadth > 0 ? Fields.RakePower
                                                              : WaterlineEndPower(H, Value(Wet), Value(Beyond), HBeyond);
        const double Offset = H / (P + 2);
        const double Far = (P + 1) / (P + 2);
        const double Weight = H / (P + 1);
        W(Wet) += Weight;
        if (Fields.Shift) S[static_cast<std::size_t>(Wet)].*Fields.Shift += Weight * Offset * Scale;
        if (Fields.Spread)
            S[static_cast<std::size_t>(Wet)].*Fields.Spread +=
                Weight * (Offset * Offset + H * H * ((P + 1) / (P + 3) - Far * Far)) * Scale * Scale;
    };
    // The interval between Far and Near, Near being next to the end End; false where not fitted.
    auto AddBeforeEndPiece = [&](int Near, int End, int Far) {
        TSquareRootFit F;
        if (!Fitted(Near, End, Far, F)) return false;
        const double H = Spacing(Near, End), HFar = H + Spacing(Far, Near);
        const double Scale = H > 0 ? (X(End) - X(Near)) / H : 0;
        AddFitted(F, Near, H, HFar, H, HFar, Scale);
        AddFitted(F, Far, HFar, H, H, HFar, Scale);
        return true;
    };
    // The end of a flat-bottomed rake with a station on the rake before the flat begins is a
    // polynomial group's first section: the area runs straight along the rake and its moments as
    // polynomials of low degree.
    std::vector<bool> Ends(S.size());
    for (int K = 0; K < N; ++K) {
        const TSectionProperties& E = S[static_cast<std::size_t>(K)];
        Ends[static_cast<std::size_t>(K)] = E.WaterlineEnd;
        if (!Fields.RakeGroups || !E.WaterlineEnd || !(E.KeelBreadth > 0)) continue;
        const int Step = K + 1 < N && !S[static_cast<std::size_t>(K + 1)].WaterlineEnd ? 1 : -1;
        int J = K + Step;
        while (J >= 0 && J < N && !S[static_cast<std::size_t>(J)].FlatEdge && !S[static_cast<std::size_t>(J)].WaterlineEnd) J += Step;
        if (J >= 0 && J < N && S[static_cast<std::size_t>(J)].FlatEdge && std::abs(J - K) >= 2)
            Ends[static_cast<std::size_t>(K)] = false;
    }
    auto IsEnd = [&Ends](int K) { return static_cast<bool>(Ends[static_cast<std::size_t>(K)]); };
    const std::vector<bool> Corners =
        Fields.CornerShape ? ValueCorners(S, [&S, &Fields](int K) { return S[static_cast<std::size_t>(K)].*Fields.CornerShape; },
                                          Fields.Tolerance)
                           : ValueCorners(S, Value, Fields.Tolerance, Fields.OneSidedCorners);
    // Where a flat bottom begins the integrand has a kink: groups end there.
    auto IsEdge = [&S, &Corners](int K) {
        const TSectionProperties& E = S[static_cast<std::size_t>(K)];
        return E.FlatEdge || E.Kink || static_cast<bool>(Corners[static_cast<std::size_t>(K)]);
    };
    // K is wet, its neighbour on the side Step a waterline end and its other neighbour wet too.
    auto NextToFittedEnd = [&](int K, int Step) {
        const int E = K + Step, O = K - Step;
        if (!Fields.SquareRootEnds || E < 0 || E >= N || O < 0 || O >= N) return false;
        TSquareRootFit F;
        return IsEnd(E) && !IsEnd(K) && !IsEnd(O) && Fitted(K, E, O, F);
    };
    // Whether a group must end at K: the last section, or the one before an interval taken on its own.
    auto RunEndsAt = [&](int K) { return K >= N - 1 || IsEdge(K) || IsEnd(K + 1) || NextToFittedEnd(K + 1, 1); };
    // Whether the group of sections First to Last (three or four) is spaced evenly enough for its
    // polynomial: its negative weights (Simpson's rule gives the last section a negative one once an
    // interval is more than twice the next) together no more than half the group's length, which a
    // spacing up to five times the next keeps. A section just behind another at the end of a long
    // interval (a stem closing a body a millimetre behind its last full section) would otherwise
    // multiply whatever in the hull is not that polynomial many times over.
    auto EvenEnough = [&](int First, int Last) {
        double V[4] = {0, 0, 0, 0};
        if (Last - First == 2)
            AddThreePointWeights(Spacing(First, First + 1), Spacing(First + 1, Last), V[0], V[1], V[2]);
        else if (Last - First == 3)
            AddFourPointWeights(Spacing(First, First + 1), Spacing(First + 1, First + 2), Spacing(First + 2, Last),
                                V[0], V[1], V[2], V[3]);
        double Negative = 0;
        for (const double Weight : V) Negative += std::min(Weight, 0.0);
        const bool Even = -Negative <= 0.5 * Spacing(First, Last);
        // A drawn section with nothing (a point the body ends in), not a waterline's end.
        auto Point = [&](int K) { return Value(K) == 0 && !S[static_cast<std::size_t>(K)].WaterlineEnd; };
        const bool ZeroEnd = Point(First) || Point(Last);
        if (Even && !ZeroEnd) return true;
        // Values that the polynomial follows between the sections without rising far above or
        // falling far below them (a rake's area running straight, its moment as a parabola, a smooth
        // hull's) are taken exactly however the sections lie.
        auto Integrand = [&](int K) {
            return Fields.Factors ? Value(K) * (*Fields.Factors)[static_cast<std::size_t>(K)] : Value(K);
        };
        const int Count = Last - First + 1;
        double At[4] = {0, 0, 0, 0}, Values[4] = {0, 0, 0, 0};
        double Least = Integrand(First), Most = Integrand(First), Polynomial = 0, Straight = 0;
        for (int I = 0; I < Count; ++I) {
            if (I > 0) At[I] = At[I - 1] + Spacing(First + I - 1, First + I);
            Values[I] = Integrand(First + I);
            Least = std::min(Least, Values[I]);
            Most = std::max(Most, Values[I]);
            Polynomial += V[I] * Values[I];
            if (I > 0) Straight += (Values[I - 1] + Values[I]) / 2 * (At[I] - At[I - 1]);
        }
        // Room for the bulge of a smooth hull between its sections (a parallel middle body's values
        // are nearly level, and the curve through them rises a little above them; a full hull drawn
        // at few, very uneven stations is fuller than its sections run straight).
        const double Length = At[Count - 1], Largest = std::max(std::fabs(Most), std::fabs(Least)),
                     Margin = 0.25 * (Most - Least) + 0.1 * Largest;
        if (Polynomial < Length * (Least - Margin) || Polynomial > Length * (Most + Margin)) return false;
        if (!ZeroEnd) return true;
        // A group running to a section with nothing (a full section closed by a point a little
        // behind it, or a few metres behind two sections): the body turns sharply at the full
        // section, which no curve through the group follows; it keeps the area up across the long
        // interval before it (twice the body there, within the room above; +44 % on a box of two
        // sections closed by a point at its keel, however evenly spaced the weights find them). The
        // curve must stay within that room all along, and near the values run straight.
        auto Curve = [&](double T) {
            double Sum = 0;
            for (int I = 0; I < Count; ++I) {
                double Basis = 1;
                for (int J = 0; J < Count; ++J)
                    if (J != I) Basis *= (T - At[J]) / (At[I] - At[J]);
                Sum += Basis * Values[I];
            }
            return Sum;
        };
        constexpr int Samples = 16;
        for (int I = 0; I + 1 < Count; ++I)
            for (int K = 1; K < Samples; ++K) {
                const double Value = Curve(At[I] + (At[I + 1] - At[I]) * K / Samples);
                if (Value < Least - Margin || Value > Most + Margin) return false;
            }
        return std::fabs(Polynomial - Straight) <= 0.1 * Length * Largest;
    };
    // The moments of three sections spaced unevenly: the rule for the values taken with the station
    // and its square would be exact for the values times x^2 only up to a quadratic, which the second
    // moment of a straight taper already is not (its waterplane's moment of inertia 37 % off at
    // stations 0, 8, 34). Each section's moments about its own station of the parabola's share it
    // carries, exact for any parabola of values: nothing changes where the sections are evenly spaced.
    auto AddThreePointMoments = [&](int First) {
        if (!Fields.Shift && !Fields.Spread) return;
        const double H0 = Spacing(First, First + 1), H1 = Spacing(First + 1, First + 2), H = H0 + H1;
        if (!(H > 0) || std::fabs(H0 - H1) <= 1e-9 * H) return;
        const double Scale = (X(First + 2) - X(First)) / H;
        const double At[3] = {0, H0, H};
        // Three-point Gauss on each interval: exact for the quartics integrated.
        const double Nodes[3] = {-std::sqrt(0.6), 0, std::sqrt(0.6)}, Weights[3] = {5.0 / 9, 8.0 / 9, 5.0 / 9};
        for (int K = 0; K < 3; ++K) {
            double Shift = 0, Spread = 0;
            for (int Interval = 0; Interval < 2; ++Interval) {
                const double A = At[Interval], B = At[Interval + 1];
                for (int G = 0; G < 3; ++G) {
                    const double T = (A + B) / 2 + Nodes[G] * (B - A) / 2, Weight = Weights[G] * (B - A) / 2;
                    double Basis = 1;
                    for (int J = 0; J < 3; ++J)
                        if (J != K) Basis *= (T - At[J]) / (At[K] - At[J]);
                    Shift += Weight * Basis * (T - At[K]);
                    Spread += Weight * Basis * (T - At[K]) * (T - At[K]);
                }
            }
            TSectionProperties& Section = S[static_cast<std::size_t>(First + K)];
            if (Fields.Shift) Section.*Fields.Shift += Shift * Scale;
            if (Fields.Spread) Section.*Fields.Spread += Spread * Scale * Scale;
        }
    };
    // The crossings of the sections From to To (Y[K - From][J], crossing J of section K) where each of
    // them runs straight through those sections; false where they do not. A section with nothing at
    // either end (a stem or a point drawn with no crossing) takes the point its neighbours' crossings
    // run to, where they meet there.
    auto CrossingLines = [&](int From, int To, std::vector<std::vector<double>>& Y) {
        if (From < 0 || To >= N || To - From < 2) return false;
        // A section's crossings; where the waterline goes through corners of its outline, which give
        // none, those of one stretch of its breadth about its centre.
        auto CrossingsOf = [&](int K) {
            const TSectionProperties& Section = S[static_cast<std::size_t>(K)];
            std::vector<double> Across;
            for (const TWaterlineCrossing& C : Section.Crossings) Across.push_back(C.Across);
            if (Across.empty() && Section.WaterlineBreadth > 0)
                Across = {Section.WaterlineCentre - Section.WaterlineBreadth / 2, Section.WaterlineCentre + Section.WaterlineBreadth / 2};
            return Across;
        };
        auto Nothing = [&](int K) {
            const TSectionProperties& Section = S[static_cast<std::size_t>(K)];
            return Section.Crossings.empty() && Value(K) == 0 && Section.WaterlineBreadth == 0 && !Section.WaterlineEnd;
        };
        const std::size_t M = CrossingsOf(Nothing(From) ? From + 1 : From).size();
        if (M < 2 || M % 2 != 0) return false;
        std::vector<double> At(static_cast<std::size_t>(To - From + 1), 0.0);
        Y.assign(At.size(), std::vector<double>(M, NAN));
        double Widest = 0;
        for (int K = From; K <= To; ++K) {
            const TSectionProperties& Section = S[static_cast<std::size_t>(K)];
            const std::size_t I = static_cast<std::size_t>(K - From);
            if (K > From) {
                At[I] = At[I - 1] + Spacing(K - 1, K);
                if (!(At[I] - At[I - 1] > Fields.Tolerance)) return false;
            }
            if ((K == From || K == To) && Nothing(K)) continue;
            const std::vector<double> Across = CrossingsOf(K);
            if (Across.size() != M || Section.WaterlineEnd) return false;
            // The crossings must give the section's own waterline (a section with a stretch lying in
            // the water, or parts whose crossings do not pair up, has none to follow).
            double Inertia = 0, Largest = 0;
            for (std::size_t J = 0; J < M; ++J) {
                Y[I][J] = Across[J];
                Inertia += (J % 2 == 0 ? -1 : 1) * Y[I][J] * Y[I][J] * Y[I][J] / 3;
                Largest = std::max(Largest, std::fabs(Y[I][J]));
            }
            if (std::fabs(Inertia - Value(K)) > 1e-9 * Largest * Largest * Largest) return false;
            Widest = std::max(Widest, Section.WaterlineBreadth);
        }
        if (!(Widest > 0)) return false;
        // Each crossing's line through two sections that have it, and every other section on it.
        const std::size_t P = std::isnan(Y.front()[0]) ? 1 : 0, Q = std::isnan(Y.back()[0]) ? Y.size() - 2 : Y.size() - 1;
        if (!(Q > P)) return false;
        for (std::size_t J = 0; J < M; ++J)
            for (std::size_t I = 0; I < Y.size(); ++I) {
                const double Straight = Y[P][J] + (Y[Q][J] - Y[P][J]) * (At[I] - At[P]) / (At[Q] - At[P]);
                if (std::isnan(Y[I][J]))
                    Y[I][J] = Straight;
                else if (std::fabs(Straight - Y[I][J]) > 1e-5 * Widest)
                    return false;
            }
        // A section with nothing closes the waterline: its crossings meet there.
        for (const std::size_t I : {std::size_t{0}, Y.size() - 1})
            if (I != P && I != Q)
                for (std::size_t J = 1; J < M; ++J)
                    if (std::fabs(Y[I][J] - Y[I][J - 1]) > 1e-5 * Widest) return false;
        return true;
    };
    // The weights of the group from First to Last (two to four sections) where the values are the
    // cubes of the sections' crossings and each crossing runs straight through the group: the
    // polynomial's weights, scaled so that the values give the integral of the cubes of those lines.
    // A lone interval only where its crossings run on straight to the section beyond one of its
    // ends, which shows plane faces. False where that does not apply.
    auto AddCrossingCubes = [&](int First, int Last) {
        if (!Fields.CrossingCubes) return false;
        const int Count = Last - First + 1;
        std::vector<std::vector<double>> Y;
        int From = First;
        if (Count == 2) {
            if (!CrossingLines(First, Last + 1, Y) && !CrossingLines(--From, Last, Y)) return false;
        } else if (!CrossingLines(First, Last, Y)) {
            return false;
        }
        const double H = Spacing(First, Last);
        double Cubes = 0;
        for (std::size_t J = 0; J < Y.front().size(); ++J) {
            // A third of the cube of a line from A to B over H: H (A + B)(A^2 + B^2) / 12.
            const double A = Y[static_cast<std::size_t>(First - From)][J], B = Y[static_cast<std::size_t>(Last - From)][J];
            Cubes += (J % 2 == 0 ? -1 : 1) * H * (A + B) * (A * A + B * B) / 12;
        }
        double V[4] = {0, 0, 0, 0};
        if (Count == 2)
            V[0] = V[1] = H / 2;
        else if (Count == 3)
            AddThreePointWeights(Spacing(First, First + 1), Spacing(First + 1, Last), V[0], V[1], V[2]);
        else
            AddFourPointWeights(Spacing(First, First + 1), Spacing(First + 1, First + 2), Spacing(First + 2, Last),
                                V[0], V[1], V[2], V[3]);
        double Polynomial = 0;
        for (int K = 0; K < Count; ++K) Polynomial += V[K] * Value(First + K);
        if (!(Polynomial > 0) || !(Cubes > 0)) return false;
        for (int K = 0; K < Count; ++K) W(First + K) += V[K] * Cubes / Polynomial;
        return true;
    };
    // The factor of the interval from K to K + 1.
    auto IntervalFactor = [&](int K) {
        return Fields.IntervalFactors ? (*Fields.IntervalFactors)[static_cast<std::size_t>(K)] : 1.0;
    };
    // The weights of the polynomial through the sections First to Last (three or four) over each of
    // its intervals, each times that interval's factor: Gauss on each interval, exact for the
    // polynomial's basis.
    auto AddPolynomialByIntervals = [&](int First, int Last) {
        const int Count = Last - First + 1;
        double At[4] = {0, 0, 0, 0};
        for (int K = 1; K < Count; ++K) At[K] = At[K - 1] + Spacing(First + K - 1, First + K);
        const double Nodes[3] = {-std::sqrt(0.6), 0, std::sqrt(0.6)}, Weights[3] = {5.0 / 9, 8.0 / 9, 5.0 / 9};
        for (int K = 0; K < Count; ++K) {
            double Sum = 0;
            for (int Interval = 0; Interval + 1 < Count; ++Interval) {
                const double A = At[Interval], B = At[Interval + 1];
                double Part = 0;
                for (int G = 0; G < 3; ++G) {
                    const double T = (A + B) / 2 + Nodes[G] * (B - A) / 2;
                    double Basis = 1;
                    for (int J = 0; J < Count; ++J)
                        if (J != K) Basis *= (T - At[J]) / (At[K] - At[J]);
                    Part += Weights[G] * (B - A) / 2 * Basis;
                }
                Sum += Part * IntervalFactor(First + Interval);
            }
            W(First + K) += Sum;
        }
    };
    // Whether the intervals of the group First to Last have factors of their own that differ.
    auto FactorsDiffer = [&](int First, int Last) {
        if (!Fields.IntervalFactors) return false;
        for (int K = First + 1; K < Last; ++K)
            if (IntervalFactor(K) != IntervalFactor(First)) return true;
        return false;
    };
    // The group's weights (added by Add) times its intervals' factor where they share one.
    auto Scaled = [&](int First, int Last, auto Add) {
        std::vector<double> Before(static_cast<std::size_t>(Last - First + 1));
        for (int K = First; K <= Last; ++K) Before[static_cast<std::size_t>(K - First)] = W(K);
        Add();
        if (!Fields.IntervalFactors) return;
        const double F = IntervalFactor(First);
        for (int K = First; K <= Last; ++K) {
            const double Old = Before[static_cast<std::size_t>(K - First)];
            W(K) = Old + (W(K) - Old) * F;
        }
    };
    if (N == 2) {
        Scaled(0, 1, [&] { AddStraight(0, 1); });
        return;
    }
    int I = 0;
    while (true) {
        int P = I;
        for (int J = I + 1; J < N; ++J) {
            if (X(J) < X(I) + Fields.Tolerance) {
                // J coincides with the start: the later section starts the group.
                ++I;
                P = std::max(P, I);
                continue;
            }
            if (X(J) < X(J - 1) + Fields.Tolerance) break;
            // Where the body leaves the water, the hull's shape is not a polynomial through the
            // stations on either side: the interval up to that point is taken on its own.
            if ((IsEnd(J) || NextToFittedEnd(J, 1)) && J > I + 1) break;
            // Sections spaced too unevenly for one polynomial: the group ends before the odd interval.
            if (J >= I + 2 && !EvenEnough(I, J)) break;
            P = J;
            if (IsEnd(P) || IsEnd(I) || IsEdge(P) || NextToFittedEnd(P, 1) || NextToFittedEnd(I, -1)) break;
            const int Size = P - I + 1;
            if (Size == 4 || (Size == 3 && !RunEndsAt(P + 1))) break;
        }
        switch (P - I + 1) {
            case 2: {
                const bool EndAfter = IsEnd(I + 1) && I > 0;
                const bool EndBefore = IsEnd(I) && I + 2 < N;
                // Every piece here lies between I and I + 1, whichever section it weighs.
                Scaled(I, I + 1, [&] {
                    if (EndAfter && !IsEnd(I)) {
                        AddEndPiece(I, I + 1, I - 1);
                    } else if (EndBefore && !IsEnd(I + 1)) {
                        AddEndPiece(I + 1, I, I + 2);
                    } else if (!(NextToFittedEnd(I + 1, 1) && AddBeforeEndPiece(I + 1, I + 2, I)) &&
                               !(NextToFittedEnd(I, -1) && AddBeforeEndPiece(I, I - 1, I + 1)) &&
                               !AddCrossingCubes(I, I + 1)) {
                        AddStraight(I, I + 1);
                    }
                });
                break;
            }
            case 3:
                if (FactorsDiffer(I, I + 2))
                    AddPolynomialByIntervals(I, I + 2);
                else
                    Scaled(I, I + 2, [&] {
                        if (!AddCrossingCubes(I, I + 2))
                            AddThreePointWeights(Spacing(I, I + 1), Spacing(I + 1, I + 2), W(I), W(I + 1), W(I + 2));
                    });
                AddThreePointMoments(I);
                break;
            case 4:
                if (FactorsDiffer(I, I + 3))
                    AddPolynomialByIntervals(I, I + 3);
                else
                    Scaled(I, I + 3, [&] {
                        if (!AddCrossingCubes(I, I + 3))
                            AddFourPointWeights(Spacing(I, I + 1), Spacing(I + 1, I + 2), Spacing(I + 2, I + 3), W(I),
                                                W(I + 1), W(I + 2), W(I + 3));
                    });
                break;
            default:
                break;
        }
        if (P >= N - 1) break;
        I = P;
    }
}

}  // namespace

// ---- The hydrostatic result record ----

void ResetHydrostatics(THydrostaticsData& R) { R = THydrostaticsData(); }

const char* const WhollyImmersedNote = "The hull is wholly immersed: it has no waterplane";
const char* const WetPartImmersedNote = "The wet part of the hull is wholly immersed: it has no waterplane";
const char* const VolumeFigures = "Volume, centre of buoyancy, metacentres, CB, CM and CP";

void SetWhollyImmersed(THydrostaticsData& R, bool WholeHull) {
    R.WaterPlanArea = 0;
    R.CWP = 0;
    R.LCF = R.LCFPercent = R.TCF = std::nan("");
    R.BMT = R.BML = 0;
    R.KMT = R.KML = R.VCB;
    R.GMT = R.KMT - R.KG;
    R.GML = R.KML - R.KG;
    R.Note += std::string(R.Note.empty() ? "" : "; ") + (WholeHull ? WhollyImmersedNote : WetPartImmersedNote);
}

double MassOfVolume(double Density, double Volume) {
    const double Metres = MetresPerDesignUnit();
    const double Mass = GDesignMassUnit < std::size(MassPerKilogram) ? MassPerKilogram[GDesignMassUnit] : 1.0;
    return Density * Metres * Metres * Metres * Mass * Volume;
}

double DisplacementOfVolume(double Volume) { return MassOfVolume(GWaterDensity, Volume); }

double TonnesPerCentimetre(double WaterPlanArea) {
    return DisplacementOfVolume(WaterPlanArea * 0.01 / MetresPerDesignUnit());
}

// ---- Plane tests ----

double WaterplaneTolerance(const TMPlane& Plane, const std::vector<TMVector>& Points) {
    TMBox Box = EmptyBox;
    double Far = 0;
    for (const TMVector& P : Points) {
        ExtendBoxByVector(P, Box);
        Far = std::max(Far, std::fabs(Plane.Normal.X * P.X) + std::fabs(Plane.Normal.Y * P.Y) + std::fabs(Plane.Normal.Z * P.Z));
    }
    if (Points.empty()) return 0;
    return 1e-12 * (VectorDistance(Box.Min, Box.Max) + Far + std::fabs(Plane.Distance));
}

int WaterplaneSide(const TMPlane& Plane, const TMVector& P, double Tolerance) {
    const double D = SignedDistance(Plane, P);
    if (D > Tolerance) return 1;
    if (D < -Tolerance) return -1;
    return 0;
}

bool IsOnWaterplane(const TMPlane& Plane, const TMVector& P, double Tolerance) {
    return WaterplaneSide(Plane, P, Tolerance) == 0;
}

// ---- TUnderwaterSectionIterator ----

TUnderwaterSectionIterator::TUnderwaterSectionIterator(const TMPlane& Plane, IMVectorSource& Source)
    : FSource(Source.Iterator()), FPlane(Plane) {}

TMVector TUnderwaterSectionIterator::Crossing(const TMVector& A, const TMVector& B) const {
    // From the signed distances, so that points very near the plane never look parallel to it.
    const double DA = SignedDistance(FPlane, A);
    const double DB = SignedDistance(FPlane, B);
    return VectorLerp(A, B, DA / (DA - DB));
}

void TUnderwaterSectionIterator::Clip() {
    std::vector<TMVector> Points{FSource->First()};
    while (!FSource->IsLast()) Points.push_back(FSource->Next());
    // A closed outline may repeat its first point at the end; the loop closes by itself.
    if (Points.size() > 1 && VectorsEqualStrict(Points.front(), Points.back())) Points.pop_back();
    FTolerance = WaterplaneTolerance(FPlane, Points);
    FLoop.clear();
    bool Wet = false;
    for (const TMVector& P : Points) Wet = Wet || Side(P) <= 0;
    if (!Wet) {
        // Dry: one point on the plane at the section's station.
        FLoop.push_back(PointOnPlaneClosestToPoint(FPlane, {Points.back().X, 0, 0}));
        return;
    }
    // Every segment, the closing one from the last point back to the first included: the points on
    // or below the plane stay, and a segment that goes through the plane adds its crossing, so the
    // outline runs along the waterplane wherever it was above it, whichever point it starts from.
    const std::size_t N = Points.size();
    for (std::size_t I = 0; I < N; ++I) {
        const TMVector& A = Points[I];
        const TMVector& B = Points[(I + 1) % N];
        if (Side(A) <= 0) FLoop.push_back(A);
        if (Side(A) * Side(B) == -1) FLoop.push_back(Crossing(A, B));
    }
}

TMVector TUnderwaterSectionIterator::First() {
    Clip();
    FIndex = 0;
    FCurrent = FLoop.front();
    return FCurrent;
}

TMVector TUnderwaterSectionIterator::Next() {
    if (FLoop.empty()) return FCurrent;
    if (FIndex < FLoop.size()) ++FIndex;
    FCurrent = FLoop[FIndex % FLoop.size()];
    return FCurrent;
}

bool TUnderwaterSectionIterator::Finished() const { return FLoop.size() <= 1 || FIndex >= FLoop.size(); }

// ---- Per-section integrals ----

void SectionAreaProperties(IMVectorIterator& It, TSectionProperties& R) {
    // Taken about the first point, so that a section drawn far from the origin keeps its digits, with
    // what rounding can leave of the sum: an outline of no thickness (a plate, a stem) has no area
    // whatever the units it is drawn in.
    double S = 0, My = 0, Mz = 0, Rounding = 0;
    TMBox Box = EmptyBox;
    const TMVector Origin = It.First();
    TMVector P0 = Origin;
    ExtendBoxByVector(P0, Box);
    while (!It.IsLast()) {
        const TMVector P1 = It.Next();
        const double Y0 = P0.Y - Origin.Y, Z0 = P0.Z - Origin.Z, Y1 = P1.Y - Origin.Y, Z1 = P1.Z - Origin.Z;
        const double C = Y0 * Z1 - Y1 * Z0;
        S += C;
        Rounding += std::fabs(Y0 * Z1) + std::fabs(Y1 * Z0);
        My += C * (Y0 + Y1);
        Mz += C * (Z0 + Z1);
        ExtendBoxByVector(P1, Box);
        P0 = P1;
    }
    if (std::fabs(S) <= 64 * std::numeric_limits<double>::epsilon() * Rounding) S = 0;
    R.Area = std::fabs(S) / 2;
    R.CentroidY = S != 0 ? Origin.Y + My / (3 * S) : 0;
    R.CentroidZ = S != 0 ? Origin.Z + Mz / (3 * S) : 0;
    R.Extents = Box;
    R.Breadth = Box.Max.Y - Box.Min.Y;
    R.Height = Box.Max.Z - Box.Min.Z;
}

void SectionWaterlineProperties(TUnderwaterSectionIterator& It, TSectionProperties& R) {
    const TMPlane& Plane = It.Plane();
    TMVector P0 = It.First();
    R.FirstX = P0.X;
    // Across the ship within the waterplane: n x X, so Y for a level waterplane.
    const TMVector U = VectorNormalise(VectorCross(XAxisVector, Plane.Normal));
    const TMPlane CentrePlane{U, 0};
    const TMPlane StationPlane{XAxisVector, P0.X};
    R.WaterlineRef = IntersectionOfThreePlanes(Plane, CentrePlane, StationPlane);
    double L = 0, M1 = 0, M2 = 0;
    auto AddSpan = [&](double A, double B) {
        const double D = A - B;
        const double Mid = (A + B) / 2;
        L += D;
        M1 += D * Mid;
        M2 += (D / 2) * (D / 2) * (D / 2) * 2 / 3 + Mid * Mid * D;
    };
    while (!It.IsLast()) {
        const TMVector P1 = It.Next();
        if (IsOnWaterplane(Plane, P0, It.Tolerance()) && IsOnWaterplane(Plane, P1, It.Tolerance())) {
            const double S0 = VectorDot(U, P0);
            const double S1 = VectorDot(U, P1);
            if ((S0 < 0 && S1 > 0) || (S0 > 0 && S1 < 0)) {
                AddSpan(S0, 0);
                AddSpan(0, S1);
            } else {
                AddSpan(S0, S1);
            }
        }
        P0 = P1;
    }
    if (L < 0) {
        L = -L;
        M1 = -M1;
        M2 = -M2;
    }
    R.WaterlineBreadth = L;
    R.WaterlineMoment = M1;
    R.WaterlineInertia = M2;
    // Divided by the breadth, so the centre does not change sign with the direction of the outline.
    if (L > 0) R.WaterlineCentre = M1 / L;
}

double SectionPlateGirth(TUnderwaterSectionIterator& It) {
    const TMPlane& Plane = It.Plane();
    std::vector<TMVector> Loop{It.First()};
    while (!It.IsLast()) Loop.push_back(It.Next());
    // The loop ends on its first point.
    const std::size_t N = Loop.size() - 1;
    if (N < 2) return 0;
    auto Wet = [&](std::size_t I) {
        return !(IsOnWaterplane(Plane, Loop[I % N], It.Tolerance()) && IsOnWaterplane(Plane, Loop[(I + 1) % N], It.Tolerance()));
    };
    double Plate = 0;
    for (std::size_t I = 0; I < N; ++I) {
        // At corner B the outline comes from A and goes back along the same line towards C.
        const TMVector& A = Loop[(I + N - 1) % N];
        const TMVector& B = Loop[I];
        const TMVector& C = Loop[(I + 1) % N];
        if (!Wet(I + N - 1) || !Wet(I)) continue;
        const TMVector In = VectorFromTo(A, B), Out = VectorFromTo(B, C);
        const double LIn = VectorLength(In), LOut = VectorLength(Out);
        if (!(LIn > 0 && LOut > 0)) continue;
        if (VectorDot(In, Out) < 0 && VectorLength(VectorCross(In, Out)) <= 1e-9 * LIn * LOut) Plate += 2 * std::min(LIn, LOut);
    }
    return Plate;
}

double SectionWettedGirth(TUnderwaterSectionIterator& It) {
    const TMPlane& Plane = It.Plane();
    double Girth = 0;
    TMVector P0 = It.First();
    while (!It.IsLast()) {
        const TMVector P1 = It.Next();
        if (!(IsOnWaterplane(Plane, P0, It.Tolerance()) && IsOnWaterplane(Plane, P1, It.Tolerance()))) Girth += VectorDistance(P0, P1);
        P0 = P1;
    }
    return Girth;
}

double UnderwaterSectionDraught(TUnderwaterSectionIterator& It) {
    const TMPlane& Plane = It.Plane();
    double Depth = -1e33;
    Depth = std::max(Depth, -SignedDistance(Plane, It.First()));
    while (!It.IsLast()) Depth = std::max(Depth, -SignedDistance(Plane, It.Next()));
    return Depth;
}

double DrySectionDepth(const TMPlane& Plane, IMVectorSource& Section) {
    const std::unique_ptr<IMVectorIterator> It = Section.Iterator();
    double Depth = -SignedDistance(Plane, It->First());
    while (!It->IsLast()) Depth = std::max(Depth, -SignedDistance(Plane, It->Next()));
    return Depth;
}

void SectionKeelBreadth(const TMPlane& Plane, IMVectorSource& Section, TSectionProperties& R) {
    const std::unique_ptr<IMVectorIterator> It = Section.Iterator();
    std::vector<TMVector> Points{It->First()};
    while (!It->IsLast()) Points.push_back(It->Next());
    double Deepest = -1e300;
    TMBox Box = EmptyBox;
    for (const TMVector& P : Points) {
        Deepest = std::max(Deepest, -SignedDistance(Plane, P));
        ExtendBoxByVector(P, Box);
    }
    const double Size = VectorDistance(Box.Min, Box.Max);
    // The points at the greatest depth, to rounding: a flat bottom, or the keel's one point.
    double Low = 1e300, High = -1e300;
    for (const TMVector& P : Points)
        if (-SignedDistance(Plane, P) >= Deepest - 1e-9 * Size) {
            Low = std::min(Low, P.Y);
            High = std::max(High, P.Y);
        }
    R.Outline = Box;
    R.HasOutline = true;
    R.KeelBreadth = High > Low ? High - Low : 0;
    R.KeelCentre = High >= Low ? (High + Low) / 2 : 0;
}

void SectionWaterlineCrossings(const TMPlane& Plane, IMVectorSource& Section, TSectionProperties& R) {
    R.Crossings.clear();
    const std::unique_ptr<IMVectorIterator> It = Section.Iterator();
    std::vector<TMVector> Points{It->First()};
    while (!It->IsLast()) Points.push_back(It->Next());
    if (Points.size() > 1 && VectorsEqualStrict(Points.front(), Points.back())) Points.pop_back();
    const std::size_t N = Points.size();
    R.Top = -1e300;
    for (const TMVector& P : Points) R.Top = std::max(R.Top, SignedDistance(Plane, P));
    if (N < 3) return;
    const TMVector U = VectorNormalise(VectorCross(XAxisVector, Plane.Normal));
    const double Tolerance = WaterplaneTolerance(Plane, Points);
    for (std::size_t I = 0; I < N; ++I) {
        const TMVector& A = Points[I];
        const TMVector& B = Points[(I + 1) % N];
        const int SA = WaterplaneSide(Plane, A, Tolerance), SB = WaterplaneSide(Plane, B, Tolerance);
        if (SA == 0) {
            R.Crossings.clear();
            return;
        }
        if (SA * SB != -1) continue;
        const TMVector& Below = SA < 0 ? A : B;
        const TMVector& Above = SA < 0 ? B : A;
        const double DA = SignedDistance(Plane, A), DB = SignedDistance(Plane, B);
        TWaterlineCrossing C;
        C.Across = VectorDot(U, VectorLerp(A, B, DA / (DA - DB)));
        C.BelowAcross = VectorDot(U, Below);
        C.BelowHeight = SignedDistance(Plane, Below);
        C.AboveAcross = VectorDot(U, Above);
        C.AboveHeight = SignedDistance(Plane, Above);
        R.Crossings.push_back(C);
    }
    std::sort(R.Crossings.begin(), R.Crossings.end(),
              [](const TWaterlineCrossing& P, const TWaterlineCrossing& Q) { return P.Across < Q.Across; });
}

namespace {

// Points at Count equal steps of the length of the chain P (Count + 1 points, both ends kept).
std::vector<TMVector> ResampleByLength(const std::vector<TMVector>& P, int Count) {
    std::vector<double> S(P.size(), 0.0);
    for (std::size_t I = 1; I < P.size(); ++I) S[I] = S[I - 1] + VectorDistance(P[I - 1], P[I]);
    std::vector<TMVector> R;
    R.reserve(static_cast<std::size_t>(Count) + 1);
    std::size_t K = 1;
    for (int J = 0; J <= Count; ++J) {
        const double At = S.back() * J / Count;
        while (K + 1 < P.size() && S[K] < At) ++K;
        const double Span = S[K] - S[K - 1];
        R.push_back(Span > 0 ? VectorLerp(P[K - 1], P[K], std::clamp((At - S[K - 1]) / Span, 0.0, 1.0)) : P[K]);
    }
    return R;
}

// The area of the ruled strip between two resampled outlines; to a point where Q is empty.
double RuledStripArea(const std::vector<TMVector>& P, const std::vector<TMVector>& Q, const TMVector& Apex) {
    double A = 0;
    for (std::size_t K = 0; K + 1 < P.size(); ++K) {
        if (Q.empty()) {
            A += TriangleArea(P[K], P[K + 1], Apex);
        } else {
            A += TriangleArea(P[K], P[K + 1], Q[K + 1]) + TriangleArea(P[K], Q[K + 1], Q[K]);
        }
    }
    return A;
}

// The ruled strip between two loops of a body under water, each resampled from a start point of its
// own: the loops are paired from the start that gives the least strip. Their starts are their highest
// points, which neighbouring sections need not share: a sliver cut by a raked end whose top crowns by
// a hair starts in its middle where the next starts at its corner, and the strips paired from there
// ran across the body (the wetted area of a hull under water +0.26 %, without a word).
double LoopStripArea(const std::vector<TMVector>& P, const std::vector<TMVector>& Q, const TMVector& Apex) {
    double Best = RuledStripArea(P, Q, Apex);
    const std::size_t N = Q.size();
    auto Closed = [](const std::vector<TMVector>& L) {
        double Length = 0;
        for (std::size_t K = 1; K < L.size(); ++K) Length += VectorDistance(L[K - 1], L[K]);
        return L.size() > 2 && Length > 0 && VectorDistance(L.front(), L.back()) <= 1e-9 * Length;
    };
    if (P.size() != N || !Closed(P) || !Closed(Q)) return Best;
    // Where both starts lie at the same place of their loops' boxes, they are paired as they are; so
    // is a stem, a line that has no place across.
    auto Place = [](const std::vector<TMVector>& L) {
        double Y0 = L[0].Y, Y1 = L[0].Y, Z0 = L[0].Z, Z1 = L[0].Z;
        for (const TMVector& V : L) {
            Y0 = std::min(Y0, V.Y);
            Y1 = std::max(Y1, V.Y);
            Z0 = std::min(Z0, V.Z);
            Z1 = std::max(Z1, V.Z);
        }
        const double Size = (Y1 - Y0) + (Z1 - Z0);
        if (!(Y1 - Y0 > 1e-6 * Size && Z1 - Z0 > 1e-6 * Size)) return std::array<double, 2>{-1, -1};
        return std::array<double, 2>{(L[0].Y - Y0) / (Y1 - Y0), (L[0].Z - Z0) / (Z1 - Z0)};
    };
    const auto A = Place(P), B = Place(Q);
    if (A[0] < 0 || B[0] < 0 || std::fabs(A[0] - B[0]) + std::fabs(A[1] - B[1]) < 0.05) return Best;
    std::vector<TMVector> Turned(N);
    for (std::size_t Shift = 1; Shift + 1 < N; ++Shift) {
        for (std::size_t K = 0; K + 1 < N; ++K) Turned[K] = Q[(K + Shift) % (N - 1)];
        Turned[N - 1] = Turned[0];
        Best = std::min(Best, RuledStripArea(P, Turned, Apex));
    }
    return Best;
}

double MeanY(const std::vector<TMVector>& P) {
    double Y = 0;
    for (const TMVector& V : P) Y += V.Y;
    return P.empty() ? 0 : Y / static_cast<double>(P.size());
}

double MeanZ(const std::vector<TMVector>& P) {
    double Z = 0;
    for (const TMVector& V : P) Z += V.Z;
    return P.empty() ? 0 : Z / static_cast<double>(P.size());
}

// The point an outline with no partner at the next station runs to there: across, the middle of its
// own body; up and down, the waterline where the outline reaches it, else the middle of the loop (a
// body under water ending in a point).
TMVector LoneApex(const std::vector<TMVector>& P, const TSectionProperties& Other) {
    TMVector Apex = Other.WaterlineRef;
    Apex.X = Other.Station;
    Apex.Y = MeanY(P);
    double Length = 0;
    for (std::size_t K = 1; K < P.size(); ++K) Length += VectorDistance(P[K - 1], P[K]);
    const bool Loop = !P.empty() && VectorDistance(P.front(), P.back()) <= 1e-9 * Length;
    if (Loop) Apex.Z = MeanZ(P);
    return Apex;
}

// The length of a section's resampled wetted outlines.
double OutlinesLength(const TSectionProperties& S) {
    double Length = 0;
    for (const auto& Outline : S.WettedOutlines)
        for (std::size_t K = 1; K < Outline.size(); ++K) Length += VectorDistance(Outline[K - 1], Outline[K]);
    return Length;
}

// The ruled strips between the wetted outlines of two neighbouring sections, each outline paired
// with the nearest one of the other section (by the middles of the outlines), whatever order the
// bodies were drawn in; an outline left without a partner runs to its LoneApex.
double PairedStripArea(const TSectionProperties& A, const TSectionProperties& B) {
    const auto& Pa = A.WettedOutlines;
    const auto& Pb = B.WettedOutlines;
    struct TPair {
        double Distance;
        std::size_t I, J;
    };
    std::vector<TPair> Pairs;
    for (std::size_t I = 0; I < Pa.size(); ++I)
        for (std::size_t J = 0; J < Pb.size(); ++J)
            Pairs.push_back({std::hypot(MeanY(Pa[I]) - MeanY(Pb[J]), MeanZ(Pa[I]) - MeanZ(Pb[J])), I, J});
    std::stable_sort(Pairs.begin(), Pairs.end(), [](const TPair& L, const TPair& R) { return L.Distance < R.Distance; });
    std::vector<bool> TakenA(Pa.size()), TakenB(Pb.size());
    double Ruled = 0;
    for (const TPair& P : Pairs) {
        if (TakenA[P.I] || TakenB[P.J]) continue;
        TakenA[P.I] = TakenB[P.J] = true;
        Ruled += LoopStripArea(Pa[P.I], Pb[P.J], B.WaterlineRef);
    }
    for (std::size_t I = 0; I < Pa.size(); ++I)
        if (!TakenA[I]) Ruled += RuledStripArea(Pa[I], {}, LoneApex(Pa[I], B));
    for (std::size_t J = 0; J < Pb.size(); ++J)
        if (!TakenB[J]) Ruled += RuledStripArea(Pb[J], {}, LoneApex(Pb[J], A));
    return Ruled;
}

}  // namespace

void SectionWettedOutline(TUnderwaterSectionIterator& It, TSectionProperties& R) {
    const TMPlane& Plane = It.Plane();
    std::vector<TMVector> Loop{It.First()};
    while (!It.IsLast()) Loop.push_back(It.Next());
    if (Loop.size() < 3) return;
    // The loop ends on its first point; open it after its first segment in the waterplane.
    const std::size_t N = Loop.size() - 1;
    std::size_t Cut = N;
    for (std::size_t I = 0; I < N && Cut == N; ++I)
        if (IsOnWaterplane(Plane, Loop[I], It.Tolerance()) && IsOnWaterplane(Plane, Loop[I + 1], It.Tolerance())) Cut = I;
    std::vector<TMVector> Chain;
    if (Cut < N) {
        // Each run between the segments in the waterplane is a part of its own (the two hulls of a
        // tunnel drawn as one outline), wherever the loop was drawn from.
        auto InWaterplane = [&](std::size_t I) {
            return IsOnWaterplane(Plane, Loop[I % N], It.Tolerance()) && IsOnWaterplane(Plane, Loop[(I + 1) % N], It.Tolerance());
        };
        std::vector<std::vector<TMVector>> Parts;
        for (std::size_t K = 1; K <= N; ++K) {
            const std::size_t I = Cut + K;
            if (InWaterplane(I)) {
                if (Chain.size() >= 2) Parts.push_back(std::move(Chain));
                Chain.clear();
                continue;
            }
            if (Chain.empty()) Chain.push_back(Loop[I % N]);
            Chain.push_back(Loop[(I + 1) % N]);
        }
        if (Chain.size() >= 2) Parts.push_back(std::move(Chain));
        std::vector<std::vector<TMVector>> Outlines;
        for (std::vector<TMVector>& Part : Parts) {
            double Length = 0;
            for (std::size_t I = 1; I < Part.size(); ++I) Length += VectorDistance(Part[I - 1], Part[I]);
            if (!(Length > 0)) continue;
            if (Part.front().Y < Part.back().Y) std::reverse(Part.begin(), Part.end());
            Outlines.push_back(ResampleByLength(Part, WettedOutlinePoints));
        }
        // Across the ship, starboard first.
        std::stable_sort(Outlines.begin(), Outlines.end(), [](const auto& A, const auto& B) { return MeanY(A) > MeanY(B); });
        for (auto& Outline : Outlines) R.WettedOutlines.push_back(std::move(Outline));
        return;
    } else {
        // Submerged: a loop from its highest point (the starboard one of a flat top, so that the
        // loops of neighbouring sections start alike whatever point they were drawn from), turning
        // one way.
        std::size_t Top = 0;
        double S = 0;
        const double Flat = 1e-9 * (R.Breadth + R.Height);
        for (std::size_t I = 0; I < N; ++I) {
            if (Loop[I].Z > Loop[Top].Z + Flat || (Loop[I].Z >= Loop[Top].Z - Flat && Loop[I].Y > Loop[Top].Y)) Top = I;
            S += Loop[I].Y * Loop[I + 1].Z - Loop[I + 1].Y * Loop[I].Z;
        }
        for (std::size_t K = 0; K <= N; ++K) Chain.push_back(Loop[(Top + K) % N]);
        // Starboard side first, as a cut section runs.
        if (S > 0) std::reverse(Chain.begin(), Chain.end());
    }
    double Length = 0;
    for (std::size_t I = 1; I < Chain.size(); ++I) Length += VectorDistance(Chain[I - 1], Chain[I]);
    if (!(Length > 0)) return;
    R.WettedOutlines.push_back(ResampleByLength(Chain, WettedOutlinePoints));
}

// ---- TSectionsSummary ----

namespace {
[[noreturn]] void ThrowIndexError(int Index) {
    throw EError("List index out of bounds (" + std::to_string(Index) + ")");
}
}  // namespace

const TSectionProperties& TSectionsSummary::Items(int Index) const {
    if (Index < 0 || Index >= Count()) ThrowIndexError(Index);
    return FItems[static_cast<std::size_t>(Index)];
}

int TSectionsSummary::Add(const TSectionProperties& R) {
    FItems.push_back(R);
    return Count() - 1;
}

void TSectionsSummary::Insert(int Index, const TSectionProperties& R) {
    if (Index < 0 || Index > Count()) ThrowIndexError(Index);
    FItems.insert(FItems.begin() + Index, R);
}

void TSectionsSummary::Delete(int Index) {
    if (Index < 0 || Index >= Count()) ThrowIndexError(Index);
    FItems.erase(FItems.begin() + Index);
}

namespace {

// Where F, of opposite signs at Lo and Hi, is 0 between them, by bisection.
template <typename TF>
double RootBetween(TF F, double Lo, double Hi) {
    const bool PositiveAtLo = F(Lo) > 0;
    for (int I = 0; I < 60; ++I) {
        const double Mid = (Lo + Hi) / 2;
        ((F(Mid) > 0) == PositiveAtLo ? Lo : Hi) = Mid;
    }
    return (Lo + Hi) / 2;
}

// Where between the sections B and A, of depths of opposite signs, the depth is 0, as a fraction of
// the way from B to A: on the parabola through them and C where C is given and lies at its own
// station, else on the straight line.
double CrossingFraction(const TSectionProperties& B, const TSectionProperties& A, const TSectionProperties* C,
                        double Tolerance) {
    const double H = A.Station - B.Station;
    if (!(std::fabs(H) > 0)) return 0;
    const double Linear = -B.Depth / (A.Depth - B.Depth);
    if (C == nullptr || std::fabs(C->Station - A.Station) < Tolerance || std::fabs(C->Station - B.Station) < Tolerance)
        return Linear;
    // Newton's form through B, A and C, in the fraction t of the way from B to A.
    const double Tc = (C->Station - B.Station) / H;
    const double D1 = A.Depth - B.Depth;
    const double Curvature = ((C->Depth - B.Depth) / Tc - D1) / (Tc - 1);
    auto Depth = [&](double T) { return B.Depth + D1 * T + Curvature * T * (T - 1); };
    // The parabola keeps the signs at 0 and 1, so a root lies between them.
    return RootBetween(Depth, 0.0, 1.0);
}

// Whether the bottom is flat from section K on in the direction Step: K and the next section have
// the same depth (a straight keel does not curve up to the water, so no parabola through it does).
bool FlatFrom(const std::vector<TSectionProperties>& S, std::size_t K, int Step) {
    const std::ptrdiff_t Next = static_cast<std::ptrdiff_t>(K) + Step;
    if (Next < 0 || Next >= static_cast<std::ptrdiff_t>(S.size())) return false;
    const TSectionProperties& A = S[K];
    const TSectionProperties& B = S[static_cast<std::size_t>(Next)];
    return std::fabs(A.Depth - B.Depth) <= 1e-9 * std::max({A.Breadth, A.Height, B.Breadth, B.Height});
}

}  // namespace

void TSectionsSummary::InsertFlatEdges() {
    // Inserts before At the section where the flat bottom begins, at X: that of the flat side, the
    // sections Flat and the next one on in the direction Step taken straight on. False where that
    // side has no second section to take it from.
    auto InsertEdge = [this](std::ptrdiff_t Flat, int Step, std::ptrdiff_t At, double X) {
        const std::ptrdiff_t Beyond = Flat + Step;
        if (Beyond < 0 || Beyond >= Count()) return false;
        const TSectionProperties& Fb = FItems[static_cast<std::size_t>(Flat)];
        const TSectionProperties& Fc = FItems[static_cast<std::size_t>(Beyond)];
        const double Span = Fc.Station - Fb.Station;
        if (!(std::fabs(Span) > FTolerance) || Fc.WaterlineEnd) return false;
        const double F = (X - Fb.Station) / Span;
        auto Line = [F](double Vb, double Vc) { return Vb + (Vc - Vb) * F; };
        const TSectionProperties& Near = FItems[static_cast<std::size_t>(At - 1)];
        const TSectionProperties& Far = FItems[static_cast<std::size_t>(At)];
        TSectionProperties Edge = Fb;
        Edge.Station = X;
        Edge.FirstX = X;
        Edge.Area = Line(Fb.Area, Fc.Area);
        Edge.CentroidY = Line(Fb.CentroidY, Fc.CentroidY);
        Edge.CentroidZ = Line(Fb.CentroidZ, Fc.CentroidZ);
        Edge.Girth = Line(Fb.Girth, Fc.Girth);
        Edge.PlateGirth = 0;
        Edge.WaterlineBreadth = Line(Fb.WaterlineBreadth, Fc.WaterlineBreadth);
        Edge.WaterlineMoment = Line(Fb.WaterlineMoment, Fc.WaterlineMoment);
        Edge.WaterlineInertia = Line(Fb.WaterlineInertia, Fc.WaterlineInertia);
        Edge.WaterlineRef = VectorLerp(Near.WaterlineRef, Far.WaterlineRef, (X - Near.Station) / (Far.Station - Near.Station));
        Edge.Extents.Min.X = Edge.Extents.Max.X = X;
        for (auto& Outline : Edge.WettedOutlines)
            for (TMVector& P : Outline) P.X = X;
        Edge.WaterlineEnd = false;
        Edge.FlatEdge = true;
        // Where its outline goes through the water is not known; its top is taken straight on too.
        Edge.Crossings.clear();
        Edge.Top = Line(Fb.Top, Fc.Top);
        FItems.insert(FItems.begin() + At, std::move(Edge));
        return true;
    };
    // Wholly under water: no section reaches the waterplane. (A round hull cut at half its depth has no
    // waterline end either, and the two deepest stations of its keel are no flat bottom.)
    const bool Immersed = std::none_of(FItems.begin(), FItems.end(), [](const TSectionProperties& S) {
        return S.WaterlineEnd || S.WaterlineBreadth > 0;
    });
    // A raked end that leaves the water between two stations, followed by a flat bottom: the keel
    // runs straight from where it leaves the water to where the flat begins, and that point is very
    // likely between stations too. There the section is that of the flat side, taken straight on.
    for (int Step : {1, -1}) {
        for (std::size_t I = 0; I < FItems.size(); ++I) {
            const std::ptrdiff_t K = static_cast<std::ptrdiff_t>(I);
            const std::ptrdiff_t E = K - Step, B = K + Step, C = K + 2 * Step;
            if (E < 0 || B < 0 || E >= Count() || B >= Count()) continue;
            const TSectionProperties& End = FItems[static_cast<std::size_t>(E)];
            const TSectionProperties& A = FItems[I];
            if (Immersed) {
                // Wholly under water no waterline end marks the rake: the keel through the two
                // sections before the flat, taken straight on, meets the flat's depth where it begins.
                if (C < 0 || C >= Count() || A.FlatEdge || End.FlatEdge) continue;
                const TSectionProperties& Fb = FItems[static_cast<std::size_t>(B)];
                if (!FlatFrom(FItems, static_cast<std::size_t>(B), Step) || FlatFrom(FItems, I, Step) ||
                    !(A.Depth < Fb.Depth) || !(End.Depth < A.Depth) || Fb.FlatEdge)
                    continue;
                const double Run = A.Station - End.Station;
                if (!(std::fabs(Run) > FTolerance)) continue;
                // The keel is taken straight on only where nothing says it curves: a station before
                // End must lie on the same line (a cut-up stern whose keel sweeps up to the transom
                // has its flat begin at a station, or nowhere the line through two stations says).
                const std::ptrdiff_t E2 = E - Step;
                if (E2 >= 0 && E2 < Count()) {
                    const TSectionProperties& Before = FItems[static_cast<std::size_t>(E2)];
                    const double Span = End.Station - Before.Station;
                    if (!(std::fabs(Span) > FTolerance)) continue;
                    const double Size = std::max({A.Breadth, A.Height, End.Breadth, End.Height});
                    const double Straight = End.Depth - (A.Depth - End.Depth) * Span / Run;
                    if (std::fabs(Straight - Before.Depth) > 1e-6 * Size) continue;
                }
                const double X = A.Station + Run * (Fb.Depth - A.Depth) / (A.Depth - End.Depth);
                if (!((X - A.Station) * Step > FTolerance && (Fb.Station - X) * Step > FTolerance)) continue;
                if (InsertEdge(B, Step, Step > 0 ? K + 1 : K, X)) {
                    FFlatFoundUnderWater = true;
                    ++I;
                }
                continue;
            }
            if (!End.WaterlineEnd || A.WaterlineEnd || A.FlatEdge || !(A.Depth > 0)) continue;
            // The flat begins between the end and A (A on the flat), or between A, on the rake, and
            // the next section.
            std::ptrdiff_t Flat = -1, At = -1;
            double X = 0;
            if (FlatFrom(FItems, I, Step) && End.KeelSlope != 0) {
                X = End.Station + A.Depth / End.KeelSlope;
                Flat = K;
                At = Step > 0 ? K : K + 1;
                if (!((X - End.Station) * Step > FTolerance && (A.Station - X) * Step > FTolerance)) continue;
            } else if (C >= 0 && C < Count() && End.KeelSlope != 0 && FlatFrom(FItems, static_cast<std::size_t>(B), Step)) {
                const TSectionProperties& Fb = FItems[static_cast<std::size_t>(B)];
                if (Fb.WaterlineEnd || Fb.FlatEdge || !(A.Depth < Fb.Depth)) continue;
                const double Run = A.Station - End.Station;
                if (!(std::fabs(Run) > FTolerance)) continue;
                X = A.Station + Run * (Fb.Depth - A.Depth) / A.Depth;
                Flat = B;
                At = Step > 0 ? K + 1 : K;
                if (!((X - A.Station) * Step > FTolerance && (Fb.Station - X) * Step > FTolerance)) continue;
            } else {
                continue;
            }
            if (InsertEdge(Flat, Step, At, X)) ++I;
        }
        // A station where the keel turns from a rake into the flat is a kink of its own.
        for (std::size_t I = 1; I + 1 < FItems.size(); ++I) {
            const TSectionProperties& Before = FItems[Step > 0 ? I - 1 : I + 1];
            if (FlatFrom(FItems, I, Step) && !FlatFrom(FItems, I, -Step) && Before.Depth < FItems[I].Depth)
                FItems[I].FlatEdge = true;
        }
    }
}

namespace {

// Gives the section where the keel reaches the water the waterline of its flat bottom lying in the
// waterplane: a raked end of a flat-bottomed hull meets the water across its breadth.
void SetKeelWaterline(TSectionProperties& X, double KeelBreadth, double Centre) {
    if (!(KeelBreadth > 0)) return;
    X.KeelBreadth = KeelBreadth;
    X.KeelCentre = Centre;
    X.WaterlineBreadth = KeelBreadth;
    X.WaterlineCentre = Centre;
    X.WaterlineMoment = KeelBreadth * Centre;
    X.WaterlineInertia = KeelBreadth * (Centre * Centre + KeelBreadth * KeelBreadth / 12);
    X.Extents.Min.Y = Centre - KeelBreadth / 2;
    X.Extents.Max.Y = Centre + KeelBreadth / 2;
    X.Extents.Min.Z = X.Extents.Max.Z = X.WaterlineRef.Z;
}

// Where the keel of a raked end meets the water, as a fraction of the way from B to A, when the wet
// one of the two lies on a flat bottom: straight on along the keel of the dry side (Dry2 being the
// dry side's next section), whose rake ends where the flat begins. NaN where that does not apply.
double RakeCrossing(const TSectionProperties& Dry, const TSectionProperties* Dry2, const TSectionProperties& B,
                    const TSectionProperties& A, double Tolerance) {
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    if (Dry2 == nullptr || !(Dry2->Depth < 0)) return NaN;
    const double Run = Dry.Station - Dry2->Station;
    if (!(std::fabs(Run) > Tolerance)) return NaN;
    const double Slope = (Dry.Depth - Dry2->Depth) / Run;
    if (!(Slope * Run > 0)) return NaN;
    const double X = Dry.Station - Dry.Depth / Slope;
    const double T = (X - B.Station) / (A.Station - B.Station);
    return T > 0 && T < 1 ? T : NaN;
}

// Whether the keel of the dry sections from Dry on, in the direction Step away from the water, runs
// straight: the third lies on the line through the first two, to the precision of offsets written
// with six decimals. Where there is no third dry section nothing says otherwise.
bool DryKeelStraight(const std::vector<TSectionProperties>& S, std::ptrdiff_t Dry, int Step, double Tolerance) {
    const std::ptrdiff_t N = static_cast<std::ptrdiff_t>(S.size()), Dry2 = Dry + Step, Dry3 = Dry2 + Step;
    if (Dry3 < 0 || Dry3 >= N || Dry < 0 || Dry >= N) return true;
    const TSectionProperties& P = S[static_cast<std::size_t>(Dry)];
    const TSectionProperties& Q = S[static_cast<std::size_t>(Dry2)];
    const TSectionProperties& R = S[static_cast<std::size_t>(Dry3)];
    const double Run = R.Station - P.Station;
    if (!(P.Depth < 0 && Q.Depth < 0 && R.Depth < 0) || !(std::fabs(Run) > Tolerance)) return true;
    const double Between = P.Depth + (R.Depth - P.Depth) * (Q.Station - P.Station) / Run;
    return std::fabs(Between - Q.Depth) <= 1e-5 * std::max(std::fabs(P.Depth), std::fabs(R.Depth));
}

}  // namespace

void TSectionsSummary::InsertWaterlineCrossings() {
    std::vector<TSectionProperties> Out;
    Out.reserve(FItems.size());
    // FRakeCutEnd is kept from a pass before: that pass took the dry sections away.
    for (std::size_t K = 0; K < FItems.size(); ++K) {
        if (K > 0) {
            const TSectionProperties& B = FItems[K - 1];
            const TSectionProperties& A = FItems[K];
            if (((B.Depth > 0 && A.Depth < 0) || (B.Depth < 0 && A.Depth > 0)) && std::fabs(A.Station - B.Station) <= FTolerance) {
                // A station drawn twice, dry on one side and wet on the other: the body under the water
                // begins or ends there at once (a step in the keel, a body drawn against a dry one),
                // with no rake to follow to the water.
                TSectionProperties X;
                X.Station = A.Station;
                X.FirstX = A.FirstX;
                X.WaterlineRef = A.WaterlineRef;
                X.Extents.Max.X = X.Station;
                X.Extents.Min.X = X.Station;
                X.WaterlineEnd = true;
                Out.push_back(X);
            } else if ((B.Depth > 0 && A.Depth < 0) || (B.Depth < 0 && A.Depth > 0)) {
                // The wet side's next section too, where there is one: the keel curves up to the
                // waterplane, and a straight line through two stations misplaces where it meets it.
                const TSectionProperties* C = nullptr;
                if (B.Depth > 0 && K >= 2 && FItems[K - 2].Depth > 0 && !FlatFrom(FItems, K - 2, -1)) C = &FItems[K - 2];
                if (A.Depth > 0 && K + 1 < FItems.size() && FItems[K + 1].Depth > 0 && !FlatFrom(FItems, K + 1, 1))
                    C = &FItems[K + 1];
                double T = CrossingFraction(B, A, C, FTolerance);
                // A wet section on a flat bottom says nothing of the rake: that comes from the dry side,
                // straight on where its keel runs straight; a keel that curves into the flat (the run
                // of a round body into its parallel middle) meets the water on the parabola through
                // the two dry sections and the wet one.
                const std::ptrdiff_t DryAt = B.Depth < 0 ? static_cast<std::ptrdiff_t>(K) - 1 : static_cast<std::ptrdiff_t>(K);
                const int Away = B.Depth < 0 ? -1 : 1;
                const bool Straight = DryKeelStraight(FItems, DryAt, Away, FTolerance);
                const std::ptrdiff_t Dry2 = DryAt + Away;
                const TSectionProperties* Beyond =
                    Dry2 >= 0 && Dry2 < static_cast<std::ptrdiff_t>(FItems.size()) && FItems[static_cast<std::size_t>(Dry2)].Depth < 0
                        ? &FItems[static_cast<std::size_t>(Dry2)]
                        : nullptr;
                if ((B.Depth > 0 && FlatFrom(FItems, K - 1, -1)) || (A.Depth > 0 && FlatFrom(FItems, K, 1))) {
                    const double R = Straight ? RakeCrossing(B.Depth < 0 ? B : A, Beyond, B, A, FTolerance) : CrossingFraction(B, A, Beyond, FTolerance);
                    if (!std::isnan(R)) T = R;
                }
                TSectionProperties X;
                X.Station = B.Station + (A.Station - B.Station) * T;
                X.FirstX = B.FirstX + (A.FirstX - B.FirstX) * T;
                X.WaterlineRef = VectorLerp(B.WaterlineRef, A.WaterlineRef, T);
                X.Extents.Max.X = X.Station;
                X.Extents.Min.X = X.Station;
                X.WaterlineEnd = true;
                const TSectionProperties& Dry = B.Depth < 0 ? B : A;
                // The flat bottom is found from the rake only where the keel runs straight.
                X.KeelSlope = Straight ? Dry.Depth / (Dry.Station - X.Station) : 0;
                // A keel that curves up from a flat bottom: its depth on the parabola that placed the end.
                if (!Straight && Beyond && ((B.Depth > 0 && FlatFrom(FItems, K - 1, -1)) || (A.Depth > 0 && FlatFrom(FItems, K, 1)))) {
                    const TSectionProperties& Wet = B.Depth > 0 ? B : A;
                    const double Toward = Wet.Station > X.Station ? 1 : -1;
                    // Through (0, 0), the wet section and the dry one beyond, in the distance s towards the wet side.
                    const double S1 = (Wet.Station - X.Station) * Toward, S2 = (Beyond->Station - X.Station) * Toward;
                    const double D1 = Wet.Depth, D2 = Beyond->Depth;
                    if (std::fabs(S1) > FTolerance && std::fabs(S2) > FTolerance && std::fabs(S1 - S2) > FTolerance) {
                        X.KeelBend = (D1 / S1 - D2 / S2) / (S1 - S2);
                        X.KeelRise = D1 / S1 - X.KeelBend * S1;
                        X.KeelCurves = X.KeelRise > 0;
                    }
                }
                // A dry section cut flat across where the wet one is not: a raked end cuts the bottom, and
                // the waterline ends there across its breadth, not in a point.
                const TSectionProperties& WetSide = B.Depth > 0 ? B : A;
                if (Dry.KeelBreadth > 0 && !(WetSide.KeelBreadth > 0)) FRakeCutEnd = true;
                // Only a flat bottom on both sides is a flat bottom all the way to the water.
                if (B.KeelBreadth > 0 && A.KeelBreadth > 0)
                    SetKeelWaterline(X, B.KeelBreadth + (A.KeelBreadth - B.KeelBreadth) * T,
                                     B.KeelCentre + (A.KeelCentre - B.KeelCentre) * T);
                Out.push_back(X);
            }
        }
        Out.push_back(FItems[K]);
    }
    // A section whose keel just touches the water next to the body is where its waterline ends.
    for (std::size_t K = 0; K < Out.size(); ++K) {
        TSectionProperties& S = Out[K];
        if (S.WaterlineEnd || S.Area != 0 || S.Depth != 0) continue;
        const bool WetBefore = K > 0 && Out[K - 1].Area > 0, WetAfter = K + 1 < Out.size() && Out[K + 1].Area > 0;
        if (WetBefore == WetAfter) continue;
        S.WaterlineEnd = true;
        // At a step (the wet section at the same station) the body under the water begins at once: the
        // bottom touching the water there adds no waterline, as just below the draught.
        const TSectionProperties& Wet = Out[WetBefore ? K - 1 : K + 1];
        if (std::fabs(Wet.Station - S.Station) < FTolerance) {
            S.KeelBreadth = 0;
            continue;
        }
        SetKeelWaterline(S, S.KeelBreadth, S.KeelCentre);
    }
    FItems = std::move(Out);
}

void TSectionsSummary::RemoveDrySections() {
    std::erase_if(FItems, [](const TSectionProperties& R) { return R.Depth < 0; });
}

void TSectionsSummary::ComputeLengthWeights() {
    auto Spacing = [this](int A, int B) {
        return std::fabs(FItems[static_cast<std::size_t>(B)].Station - FItems[static_cast<std::size_t>(A)].Station);
    };
    TWeightFields Length{&TSectionProperties::LengthWeight, &TSectionProperties::LengthShift};
    Length.KeelScale = 1;
    Length.Tolerance = FTolerance;
    Length.OneSidedCorners = true;
    ComputeWeights(FItems, Length, Spacing, [this](int I) { return FItems[static_cast<std::size_t>(I)].Area; });
    // The moment of the area about the waterplane falls to a waterline end faster than the area (the
    // section's centroid rises to the water with it). Taken about the waterplane, not about z = 0, so
    // that the figures do not change when the hull is moved up or down.
    TWeightFields Depth{&TSectionProperties::DepthWeight, nullptr, nullptr, false, 2};
    Depth.KeelScale = Depth.KeelOffset = 1;
    Depth.Tolerance = FTolerance;
    ComputeWeights(FItems, Depth, Spacing, [this](int I) {
        const TSectionProperties& S = FItems[static_cast<std::size_t>(I)];
        return S.Area * CentroidDepth(S);
    });
}

double TSectionsSummary::CentroidDepth(const TSectionProperties& S) const {
    return -SignedDistance(WaterPlane, {S.Station, S.CentroidY, S.CentroidZ});
}

namespace {

// Where between the wet section at index Wet and its neighbour Dry, which has no waterline, the
// waterline ends: where the parabola through the squared breadths of Wet and the two wet sections
// before it meets 0 (a round end), else where the breadths run straight to 0, else half way.
double WaterlineEndStation(const std::vector<TSectionProperties>& S, int Wet, int Dry, bool& Guessed, double Tolerance) {
    const int Step = Wet - Dry;
    auto At = [&S](int K) -> const TSectionProperties& { return S[static_cast<std::size_t>(K)]; };
    auto Wetted = [&](int K) { return K >= 0 && K < static_cast<int>(S.size()) && At(K).WaterlineBreadth > 0; };
    const double X0 = At(Wet).Station, XDry = At(Dry).Station, B0 = At(Wet).WaterlineBreadth;
    // Where the body's top goes under the water: the polynomial through the heights of the tops of
    // the two sections and of their next on either side, where the top runs on smoothly across (not
    // where the body beyond is another part, a bulb below a stem).
    if (At(Wet).Top > 0 && At(Dry).Top < 0) {
        std::vector<int> Through;
        const int N = static_cast<int>(S.size());
        auto Known = [&](int K) { return K >= 0 && K < N && std::isfinite(At(K).Top); };
        bool Smooth = true;
        if (Known(Wet + Step)) {
            const double X1 = At(Wet + Step).Station;
            if (std::fabs(X1 - X0) > Tolerance) {
                const double Ahead = At(Wet).Top + (At(Wet).Top - At(Wet + Step).Top) * (XDry - X0) / (X0 - X1);
                Smooth = std::fabs(Ahead - At(Dry).Top) <= 0.5 * (At(Wet).Top - At(Dry).Top);
            }
            Through.push_back(Wet + Step);
        }
        Through.push_back(Wet);
        Through.push_back(Dry);
        if (Known(Dry - Step)) Through.push_back(Dry - Step);
        for (std::size_t I = 0; I < Through.size(); ++I)
            for (std::size_t J = I + 1; J < Through.size(); ++J)
                if (!(std::fabs(At(Through[I]).Station - At(Through[J]).Station) > Tolerance)) Smooth = false;
        if (Smooth) {
            auto Height = [&](double X) {
                double Sum = 0;
                for (const int I : Through) {
                    double L = At(I).Top;
                    for (const int J : Through)
                        if (J != I) L *= (X - At(J).Station) / (At(I).Station - At(J).Station);
                    Sum += L;
                }
                return Sum;
            };
            return RootBetween(Height, std::min(X0, XDry), std::max(X0, XDry));
        }
    }
    if (Wetted(Wet + Step) && Wetted(Wet + 2 * Step)) {
        const double X1 = At(Wet + Step).Station, X2 = At(Wet + 2 * Step).Station;
        const double B1 = At(Wet + Step).WaterlineBreadth, B2 = At(Wet + 2 * Step).WaterlineBreadth;
        const double Q0 = B0 * B0, Q1 = B1 * B1, Q2 = B2 * B2;
        if (std::fabs(X1 - X0) > Tolerance && std::fabs(X2 - X1) > Tolerance) {
            const double D01 = (Q1 - Q0) / (X1 - X0), D12 = (Q2 - Q1) / (X2 - X1), C = (D12 - D01) / (X2 - X0);
            auto Q = [&](double X) { return Q0 + D01 * (X - X0) + C * (X - X0) * (X - X1); };
            if (Q(XDry) <= 0) return RootBetween(Q, X0, XDry);
        }
    }
    if (Wetted(Wet + Step)) {
        const double B1 = At(Wet + Step).WaterlineBreadth, X1 = At(Wet + Step).Station;
        if (B1 > B0) {
            const double X = X0 + (X0 - X1) * B0 / (B1 - B0);
            if ((X - X0) * (XDry - X) >= 0) return X;
        }
    }
    Guessed = true;
    // Nothing runs smoothly: where the tops, taken straight between the two, reach the water (nearer
    // the section whose top is nearer to it), else half way.
    const double TopWet = At(Wet).Top, TopDry = At(Dry).Top;
    if (TopWet > 0 && TopDry < 0) return X0 + (XDry - X0) * TopWet / (TopWet - TopDry);
    return (X0 + XDry) / 2;
}

// The waterline's breadth, moment and inertia about the centre plane from its crossings in order
// across the ship, each pair of them a stretch of water; false where the crossings do not pair up.
bool WaterlineFromCrossings(const std::vector<double>& Across, double& Breadth, double& Moment, double& Inertia) {
    Breadth = Moment = Inertia = 0;
    if (Across.empty() || Across.size() % 2 != 0) return false;
    for (std::size_t K = 0; K + 1 < Across.size(); K += 2) {
        const double A = Across[K], B = Across[K + 1];
        Breadth += B - A;
        Moment += (B * B - A * A) / 2;
        Inertia += (B * B * B - A * A * A) / 3;
    }
    return true;
}

// Where a corner of the outlines reaches the water between the neighbouring sections A and B, the
// waterline turns a corner: the places, each a section of its waterline alone. The corner is known
// by its segment: the one the waterline goes through at A ends, above or below, where the one at B
// begins on the other side. It reaches the water where its height, taken straight between the two
// stations, is 0; every crossing's place there is taken straight from A through its own corner to B.
// The polynomial through the points (x, value) at X.
double ThroughPoints(const std::vector<std::array<double, 2>>& Points, double X) {
    double Sum = 0;
    for (std::size_t I = 0; I < Points.size(); ++I) {
        double L = Points[I][1];
        for (std::size_t J = 0; J < Points.size(); ++J)
            if (J != I) L *= (X - Points[J][0]) / (Points[I][0] - Points[J][0]);
        Sum += L;
    }
    return Sum;
}

std::vector<TSectionProperties> WaterlineCornersBetween(const TSectionProperties* Before, const TSectionProperties& A,
                                                        const TSectionProperties& B, const TSectionProperties* After,
                                                        double Tolerance) {
    std::vector<TSectionProperties> Out;
    const std::size_t N = A.Crossings.size();
    if (N < 2 || N != B.Crossings.size() || !(A.WaterlineBreadth > 0) || !(B.WaterlineBreadth > 0) || A.WaterlineEnd ||
        B.WaterlineEnd || !(B.Station - A.Station > Tolerance))
        return Out;
    // The crossings must give the sections' own waterlines.
    auto Check = [](const TSectionProperties& S) {
        std::vector<double> Across;
        for (const TWaterlineCrossing& C : S.Crossings) Across.push_back(C.Across);
        double Breadth, Moment, Inertia;
        return WaterlineFromCrossings(Across, Breadth, Moment, Inertia) &&
               std::fabs(Breadth - S.WaterlineBreadth) <= 1e-9 * S.WaterlineBreadth;
    };
    if (!Check(A) || !Check(B)) return Out;
    // Per crossing, where its corner reaches the water (as a fraction of the way from A to B) and its
    // place across there; no corner where the fraction is negative.
    std::vector<double> Fraction(N, -1), Place(N, 0);
    for (std::size_t I = 0; I < N; ++I) {
        const TWaterlineCrossing& P = A.Crossings[I];
        const TWaterlineCrossing& Q = B.Crossings[I];
        auto Distance = [](double U0, double H0, double U1, double H1) { return std::hypot(U1 - U0, H1 - H0); };
        const double Near = 0.3 * std::min(Distance(P.BelowAcross, P.BelowHeight, P.AboveAcross, P.AboveHeight),
                                           Distance(Q.BelowAcross, Q.BelowHeight, Q.AboveAcross, Q.AboveHeight));
        if (Distance(P.AboveAcross, P.AboveHeight, Q.AboveAcross, Q.AboveHeight) < Near &&
            Distance(P.BelowAcross, P.BelowHeight, Q.BelowAcross, Q.BelowHeight) < Near)
            continue;
        // The corner's place across and height at A, at B and, where their segments hold it too, at
        // the sections before and after: it runs smoothly along the hull.
        const bool Down = Distance(P.AboveAcross, P.AboveHeight, Q.BelowAcross, Q.BelowHeight) < Near;
        if (!Down && !(Distance(P.BelowAcross, P.BelowHeight, Q.AboveAcross, Q.AboveHeight) < Near)) continue;
        auto Corner = [Down](const TWaterlineCrossing& C, bool First) {
            return (First == Down) ? std::array{C.AboveAcross, C.AboveHeight} : std::array{C.BelowAcross, C.BelowHeight};
        };
        std::vector<std::array<double, 2>> Places, Heights;
        auto Take = [&](const TSectionProperties* S, bool First, const std::array<double, 2>& Expected) {
            if (!S || S->Crossings.size() != N || !(std::fabs(S->Station - A.Station) > Tolerance) ||
                !(std::fabs(S->Station - B.Station) > Tolerance))
                return;
            const auto C = Corner(S->Crossings[I], First);
            if (Distance(C[0], C[1], Expected[0], Expected[1]) >= Near) return;
            Places.push_back({S->Station, C[0]});
            Heights.push_back({S->Station, C[1]});
        };
        const auto CA = Corner(P, true), CB = Corner(Q, false);
        Places = {{A.Station, CA[0]}, {B.Station, CB[0]}};
        Heights = {{A.Station, CA[1]}, {B.Station, CB[1]}};
        Take(Before, true, CA);
        Take(After, false, CB);
        const double X = RootBetween([&](double X) { return ThroughPoints(Heights, X); }, A.Station, B.Station);
        Fraction[I] = (X - A.Station) / (B.Station - A.Station);
        Place[I] = ThroughPoints(Places, X);
        if (!(Fraction[I] > 1e-6 && Fraction[I] < 1 - 1e-6)) Fraction[I] = -1;
    }
    std::vector<double> At;
    for (const double F : Fraction)
        if (F > 0 && std::none_of(At.begin(), At.end(), [F](double G) { return std::fabs(F - G) < 1e-6; })) At.push_back(F);
    std::sort(At.begin(), At.end());
    for (const double F : At) {
        std::vector<double> Across(N);
        for (std::size_t I = 0; I < N; ++I) {
            const double UA = A.Crossings[I].Across, UB = B.Crossings[I].Across;
            const double G = Fraction[I];
            if (G < 0)
                Across[I] = UA + (UB - UA) * F;
            else if (F <= G)
                Across[I] = UA + (Place[I] - UA) * F / G;
            else
                Across[I] = Place[I] + (UB - Place[I]) * (F - G) / (1 - G);
        }
        if (!std::is_sorted(Across.begin(), Across.end())) continue;
        TSectionProperties C;
        if (!WaterlineFromCrossings(Across, C.WaterlineBreadth, C.WaterlineMoment, C.WaterlineInertia)) continue;
        for (const double U : Across) C.Crossings.push_back(TWaterlineCrossing{U});
        C.Station = A.Station + (B.Station - A.Station) * F;
        C.WaterlineRef = VectorLerp(A.WaterlineRef, B.WaterlineRef, F);
        C.Kink = true;
        Out.push_back(C);
    }
    return Out;
}

}  // namespace

void TSectionsSummary::ComputeWaterplaneWeights() {
    // Where the waterline ends between two stations while the body goes on under the water (the
    // section without a waterline still has an area), a point of no breadth marks the end for the
    // waterplane alone.
    std::vector<TSectionProperties> Plane;
    std::vector<int> Source;
    Plane.reserve(FItems.size() + 2);
    const int N = Count();
    FWaterlineCorners.clear();
    for (int K = 0; K < N; ++K) {
        if (K > 0) {
            const TSectionProperties& A = FItems[static_cast<std::size_t>(K - 1)];
            const TSectionProperties& B = FItems[static_cast<std::size_t>(K)];
            const TSectionProperties* Before = K >= 2 ? &FItems[static_cast<std::size_t>(K - 2)] : nullptr;
            const TSectionProperties* After = K + 1 < N ? &FItems[static_cast<std::size_t>(K + 1)] : nullptr;
            for (TSectionProperties& C : WaterlineCornersBetween(Before, A, B, After, FTolerance)) {
                Source.push_back(-2 - static_cast<int>(FWaterlineCorners.size()));
                Plane.push_back(C);
                FWaterlineCorners.push_back(std::move(C));
            }
            const TSectionProperties& Under = A.WaterlineBreadth > 0 ? B : A;
            if ((A.WaterlineBreadth > 0) != (B.WaterlineBreadth > 0) && !A.WaterlineEnd && !B.WaterlineEnd &&
                (Under.Area > 0 || Under.Top < 0) && B.Station - A.Station > FTolerance) {
                const double X = A.WaterlineBreadth > 0 ? WaterlineEndStation(FItems, K - 1, K, FWaterlineEndGuessed, FTolerance)
                                                        : WaterlineEndStation(FItems, K, K - 1, FWaterlineEndGuessed, FTolerance);
                TSectionProperties E;
                E.OverBody = true;
                E.Station = X;
                E.WaterlineRef = VectorLerp(A.WaterlineRef, B.WaterlineRef, (X - A.Station) / (B.Station - A.Station));
                E.WaterlineEnd = true;
                Plane.push_back(E);
                Source.push_back(-1);
            }
        }
        // What the weights need of the section, without its outlines.
        const TSectionProperties& Section = FItems[static_cast<std::size_t>(K)];
        TSectionProperties Light;
        Light.Station = Section.Station;
        Light.WaterlineRef = Section.WaterlineRef;
        Light.WaterlineBreadth = Section.WaterlineBreadth;
        Light.WaterlineInertia = Section.WaterlineInertia;
        Light.WaterlineEnd = Section.WaterlineEnd;
        Light.WaterlineCentre = Section.WaterlineCentre;
        Light.Crossings = Section.Crossings;
        Light.Area = Section.Area;
        Light.Depth = Section.Depth;
        // Where a flat bottom begins, or the values were found to turn a corner, the waterline's breadth
        // turns one too: the groups end there as the volume's do.
        Light.FlatEdge = Section.FlatEdge;
        Light.Kink = Section.Kink;
        Light.KeelCurves = Section.KeelCurves;
        Light.KeelRise = Section.KeelRise;
        Light.KeelBend = Section.KeelBend;
        Plane.push_back(Light);
        Source.push_back(K);
    }
    auto Spacing = [&Plane](int A, int B) {
        return VectorDistance(Plane[static_cast<std::size_t>(A)].WaterlineRef, Plane[static_cast<std::size_t>(B)].WaterlineRef);
    };
    TWeightFields Breadth{&TSectionProperties::WaterplaneWeight, &TSectionProperties::WaterplaneShift,
                          &TSectionProperties::WaterplaneSpread, true};
    Breadth.KeelScale = 1;
    Breadth.KeelOffset = -1;
    Breadth.Tolerance = FTolerance;
    ComputeWeights(Plane, Breadth, Spacing, [&Plane](int I) { return Plane[static_cast<std::size_t>(I)].WaterlineBreadth; });
    TWeightFields Inertia{&TSectionProperties::InertiaWeight, nullptr, nullptr, true, 1, true,
                          &TSectionProperties::WaterlineBreadth, &TSectionProperties::WaterlineBreadth};
    Inertia.KeelScale = 3;
    Inertia.KeelOffset = -3;
    Inertia.Tolerance = FTolerance;
    auto Inertias = [&Plane](int I) { return Plane[static_cast<std::size_t>(I)].WaterlineInertia; };
    // The second moment the parabolas through the moments themselves give, which the spacing is judged
    // by (the fewer sections that judge it take it so).
    FParabolasAwYY = 0;
    if (!FThinned) {
        std::vector<TSectionProperties> Parabolas = Plane;
        ComputeWeights(Parabolas, Inertia, Spacing, Inertias);
        for (const TSectionProperties& P : Parabolas) FParabolasAwYY += P.WaterlineInertia * P.InertiaWeight;
        Inertia.CrossingCubes = true;
    }
    ComputeWeights(Plane, Inertia, Spacing, Inertias);
    for (std::size_t K = 0; K < Plane.size(); ++K) {
        if (Source[K] == -1) continue;
        TSectionProperties& R = Source[K] >= 0 ? FItems[static_cast<std::size_t>(Source[K])]
                                               : FWaterlineCorners[static_cast<std::size_t>(-2 - Source[K])];
        R.WaterplaneWeight = Plane[K].WaterplaneWeight;
        R.WaterplaneShift = Plane[K].WaterplaneShift;
        R.WaterplaneSpread = Plane[K].WaterplaneSpread;
        R.InertiaWeight = Plane[K].InertiaWeight;
    }
}

namespace {

bool IsDry(const TSectionProperties& S) { return S.Depth < 0 || S.Area == 0; }

// Two sections at one station are parts of one section when their outlines lie apart.
bool ArePartsOfOneSection(const TSectionProperties& A, const TSectionProperties& B, double Tolerance) {
    if (A.Station != B.Station) return false;
    // Where the waterline ends at a step, the body begins at once: that end is no part of a section.
    if (A.WaterlineEnd || B.WaterlineEnd) return false;
    if (A.SharedArea >= 0 && B.SharedArea >= 0 && A.SharedArea != B.SharedArea) return true;
    const double Gap = 1e-5 * Tolerance;
    if (IsDry(A) || IsDry(B)) {
        // A dry outline drawn over the other is the station drawn twice, a step: the body under the
        // water begins or ends at once there.
        if (!A.HasOutline || !B.HasOutline) return true;
        const TMBox& P = A.Outline;
        const TMBox& Q = B.Outline;
        return P.Max.Y <= Q.Min.Y + Gap || Q.Max.Y <= P.Min.Y + Gap || P.Max.Z <= Q.Min.Z + Gap || Q.Max.Z <= P.Min.Z + Gap;
    }
    return A.Extents.Max.Y <= B.Extents.Min.Y + Gap || B.Extents.Max.Y <= A.Extents.Min.Y + Gap ||
           A.Extents.Max.Z <= B.Extents.Min.Z + Gap || B.Extents.Max.Z <= A.Extents.Min.Z + Gap;
}

// Whether B is the section A once more: at the same station (within a small part of the section's
// size) with the same area, centroid, waterline and extents.
bool IsRepeatOf(const TSectionProperties& A, const TSectionProperties& B) {
    const double Size = std::max({A.Breadth, A.Height, B.Breadth, B.Height});
    const double Tolerance = 1e-6 * std::max(Size, 1e-300);
    auto Same = [Tolerance](double P, double Q) { return std::fabs(P - Q) <= Tolerance; };
    return Same(A.Station, B.Station) && std::fabs(A.Area - B.Area) <= Tolerance * std::max(Size, 0.0) &&
           Same(A.CentroidY, B.CentroidY) && Same(A.CentroidZ, B.CentroidZ) &&
           Same(A.WaterlineBreadth, B.WaterlineBreadth) && Same(A.Depth, B.Depth) && Same(A.Girth, B.Girth) &&
           Same(A.Extents.Min.Y, B.Extents.Min.Y) && Same(A.Extents.Max.Y, B.Extents.Max.Y) &&
           Same(A.Extents.Min.Z, B.Extents.Min.Z) && Same(A.Extents.Max.Z, B.Extents.Max.Z) &&
           // Dry, the two hulls of a catamaran have the same figures: their outlines tell them apart.
           (!A.HasOutline || !B.HasOutline ||
            (Same(A.Outline.Min.Y, B.Outline.Min.Y) && Same(A.Outline.Max.Y, B.Outline.Max.Y) &&
             Same(A.Outline.Min.Z, B.Outline.Min.Z) && Same(A.Outline.Max.Z, B.Outline.Max.Z)));
}

// Adds the part P to the section S: areas, moments, girths and waterline integrals add.
void JoinPart(TSectionProperties& S, TSectionProperties& P) {
    const bool DryS = IsDry(S), DryP = IsDry(P);
    const double Area = S.Area + P.Area;
    if (Area != 0) {
        S.CentroidY = (S.CentroidY * S.Area + P.CentroidY * P.Area) / Area;
        S.CentroidZ = (S.CentroidZ * S.Area + P.CentroidZ * P.Area) / Area;
    }
    S.Area = Area;
    S.SharedBefore = S.SharedBefore < 0 || P.SharedBefore < 0 ? -1 : S.SharedBefore + P.SharedBefore;
    // The flat bottoms of two bodies are not one strip of waterline: a section joined from parts has
    // the flat bottom of its one wet part, whichever part came first, and none where its parts are
    // all wet or all dry.
    if (DryS && !DryP) {
        S.KeelBreadth = P.KeelBreadth;
        S.KeelCentre = P.KeelCentre;
    } else if (DryS == DryP) {
        S.KeelBreadth = 0;
    }
    if (!DryP) S.Extents = DryS ? P.Extents : UniteBoxes(S.Extents, P.Extents);
    S.Breadth = S.Extents.Max.Y - S.Extents.Min.Y;
    S.Height = S.Extents.Max.Z - S.Extents.Min.Z;
    S.WaterlineBreadth += P.WaterlineBreadth;
    S.WaterlineMoment += P.WaterlineMoment;
    S.WaterlineInertia += P.WaterlineInertia;
    if (S.WaterlineBreadth > 0) S.WaterlineCentre = S.WaterlineMoment / S.WaterlineBreadth;
    S.Depth = std::max(S.Depth, P.Depth);
    S.Girth += P.Girth;
    S.PlateGirth += P.PlateGirth;
    for (auto& Outline : P.WettedOutlines) S.WettedOutlines.push_back(std::move(Outline));
    S.Crossings.insert(S.Crossings.end(), P.Crossings.begin(), P.Crossings.end());
    S.Top = std::fmax(S.Top, P.Top);
    std::sort(S.Crossings.begin(), S.Crossings.end(),
              [](const TWaterlineCrossing& A, const TWaterlineCrossing& B) { return A.Across < B.Across; });
    std::stable_sort(S.WettedOutlines.begin(), S.WettedOutlines.end(),
                     [](const auto& A, const auto& B) { return MeanY(A) > MeanY(B); });
}

// Whether the outlines of two parts at neighbouring stations lie across and up and down from each
// other, or touch (the box of the whole outline, dry part included, where it is known): the tip of a
// body drawn as a point is its next section's partner.
bool PartsOverlap(const TSectionProperties& A, const TSectionProperties& B, double Tolerance) {
    const TMBox& P = A.HasOutline ? A.Outline : A.Extents;
    const TMBox& Q = B.HasOutline ? B.Outline : B.Extents;
    const double Gap = 1e-5 * Tolerance;
    return P.Max.Y >= Q.Min.Y - Gap && Q.Max.Y >= P.Min.Y - Gap && P.Max.Z >= Q.Min.Z - Gap && Q.Max.Z >= P.Min.Z - Gap;
}

// A body that begins or ends at a station inside the list, beside another one that goes on (the
// transom of a demihull shorter than the other): its area, waterline and girth start or stop at
// once there, which a polynomial through the joined sections would round off over the stations
// around. Such a station stands twice, the section without the parts that begin there for the side
// before it and without those that end there for the side after, and groups end there. A part
// begins where no part of the station before lies across and up and down from it.
std::vector<TSectionProperties> SplitWhereBodiesEnd(std::vector<TSectionProperties>& Out,
                                                    const std::vector<std::vector<TSectionProperties>>& Parts,
                                                    double Tolerance) {
    std::vector<TSectionProperties> R;
    R.reserve(Out.size());
    const std::size_t N = Out.size();
    for (std::size_t I = 0; I < N; ++I) {
        const auto& Own = Parts[I];
        auto Alone = [&](const TSectionProperties& P, std::size_t J) {
            return Out[J].Station != Out[I].Station &&
                   std::none_of(Parts[J].begin(), Parts[J].end(), [&P, Tolerance](const TSectionProperties& Q) { return PartsOverlap(P, Q, Tolerance); });
        };
        std::vector<bool> Begins(Own.size()), Ends(Own.size());
        bool AnyBegins = false, AnyEnds = false;
        for (std::size_t K = 0; K < Own.size() && Own.size() > 1; ++K) {
            if (!(Own[K].Area > 0)) continue;
            Begins[K] = I > 0 && Alone(Own[K], I - 1);
            Ends[K] = I + 1 < N && Alone(Own[K], I + 1);
            AnyBegins = AnyBegins || Begins[K];
            AnyEnds = AnyEnds || Ends[K];
        }
        if (!AnyBegins && !AnyEnds) {
            R.push_back(std::move(Out[I]));
            continue;
        }
        // The parts Leave does not leave out, joined; false where none is left.
        auto Without = [&](const std::vector<bool>& Leave, TSectionProperties& S) {
            bool Found = false;
            for (std::size_t K = 0; K < Own.size(); ++K) {
                if (Leave[K]) continue;
                TSectionProperties P = Own[K];
                if (Found) {
                    JoinPart(S, P);
                } else {
                    S = std::move(P);
                    Found = true;
                }
            }
            S.Kink = true;
            return Found;
        };
        TSectionProperties Before, After;
        const bool HasBefore = AnyBegins && Without(Begins, Before);
        const bool HasAfter = AnyEnds && Without(Ends, After);
        Out[I].Kink = true;
        // Made of some of the parts each, these sections share the parts both hold, which the
        // parts' own shares with the outlines before them do not say.
        Before.SharedBefore = After.SharedBefore = Out[I].SharedBefore = -1;
        if (HasBefore) R.push_back(std::move(Before));
        if (!AnyEnds || !AnyBegins) R.push_back(std::move(Out[I]));
        if (HasAfter) R.push_back(std::move(After));
    }
    return R;
}

// Whether a part under the water that is a stem (an outline of no breadth, standing up) stands where
// neither neighbouring station draws anything across and up and down from it: a body drawn at a few
// stations of its own and ending in that stem (a skeg under a flat bottom, drawn at the hull's
// stations well aft of it) is missing from the stations between, which joined at each station count
// it for nothing there. A body that touches another only along a face is not drawn by that one, and
// the stem's body is one drawn across and up and down from it at some station farther off.
// ReachesWater says whether such a stem reaches up through the water.
bool StemPassesStations(const std::vector<std::vector<TSectionProperties>>& Parts, double Tolerance, bool& ReachesWater) {
    bool Found = false;
    for (std::size_t I = 0; I < Parts.size(); ++I)
        for (const TSectionProperties& P : Parts[I]) {
            if (!P.HasOutline || !(P.Depth > 0)) continue;
            const TMBox& Stem = P.Outline;
            const double Height = Stem.Max.Z - Stem.Min.Z;
            if (!(Stem.Max.Y - Stem.Min.Y <= Tolerance) || !(Height > 1e3 * Tolerance)) continue;
            auto Draws = [&](std::size_t J) {
                return std::any_of(Parts[J].begin(), Parts[J].end(), [&](const TSectionProperties& Q) {
                    const TMBox& B = Q.HasOutline ? Q.Outline : Q.Extents;
                    return Stem.Min.Y >= B.Min.Y - Tolerance && Stem.Max.Y <= B.Max.Y + Tolerance &&
                           std::min(Stem.Max.Z, B.Max.Z) - std::max(Stem.Min.Z, B.Min.Z) > 1e-3 * Height;
                });
            };
            if ((I > 0 && Draws(I - 1)) || (I + 1 < Parts.size() && Draws(I + 1))) continue;
            // Its body is drawn farther off; a stem whose body is drawn nowhere among these sections
            // is a line that holds nothing.
            bool Elsewhere = false;
            for (std::size_t J = 0; J < Parts.size() && !Elsewhere; ++J) Elsewhere = J != I && Draws(J);
            if (Elsewhere) {
                Found = true;
                ReachesWater = ReachesWater || P.Depth < Height;
            }
        }
    return Found;
}

}  // namespace

void TSectionsSummary::JoinSectionParts() {
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const TSectionProperties& A, const TSectionProperties& B) { return A.Station < B.Station; });
    // The fewer sections that judge the spacing keep the tolerance of the whole list.
    if (!FThinned && !FItems.empty()) {
        double Size = FItems.back().Station - FItems.front().Station;
        for (const TSectionProperties& S : FItems) {
            const TMBox& Box = S.HasOutline ? S.Outline : S.Extents;
            if (Box.Max.Y >= Box.Min.Y) Size = std::max({Size, Box.Max.Y - Box.Min.Y, Box.Max.Z - Box.Min.Z});
        }
        FTolerance = StationTolerancePerSize * Size;
    }
    std::vector<TSectionProperties> Out;
    Out.reserve(FItems.size());
    // The parts each section of Out was joined from.
    std::vector<std::vector<TSectionProperties>> Parts;
    // The sections already taken at the station in hand, as they were given.
    std::vector<TSectionProperties> Taken;
    for (TSectionProperties& S : FItems) {
        // A station given twice over is one station: a second copy would split the integration.
        if (!Taken.empty() && Taken.back().Station != S.Station) Taken.clear();
        if (std::any_of(Taken.begin(), Taken.end(), [&S](const TSectionProperties& A) { return IsRepeatOf(A, S); }))
            continue;
        Taken.push_back(S);
        Taken.back().WettedOutlines.clear();
        // Apart from each part taken so far, not from the box of them all: the middle hull of a
        // trimaran lies within the box of its two floats.
        if (!Out.empty() && Out.back().Station == S.Station &&
            std::all_of(Parts.back().begin(), Parts.back().end(),
                        [this, &S](const TSectionProperties& P) { return ArePartsOfOneSection(P, S, FTolerance); })) {
            Parts.back().push_back(S);
            JoinPart(Out.back(), S);
        } else {
            Parts.push_back({S});
            Out.push_back(std::move(S));
        }
    }
    if (!FThinned) {
        bool ReachesWater = false;
        if (StemPassesStations(Parts, FTolerance, ReachesWater)) FStemPassesStations = true;
        if (ReachesWater) FStemReachesWater = true;
    }
    FItems = SplitWhereBodiesEnd(Out, Parts, FTolerance);
}

void TSectionsSummary::Prepare() {
    JoinSectionParts();
    InsertWaterlineCrossings();
    RemoveDrySections();
    InsertFlatEdges();
    ComputeLengthWeights();
}

TVolumeAndCentre TSectionsSummary::Integrate() const {
    TVolumeAndCentre R;
    double Mx = 0, My = 0, Mz = 0, Md = 0;
    for (const TSectionProperties& S : FItems) {
        const double A = S.Area * S.LengthWeight;
        R.Volume += A;
        Mx += A * S.Station + S.Area * S.LengthShift;
        My += A * S.CentroidY;
        Mz += A * S.CentroidZ;
        Md += S.Area * CentroidDepth(S) * S.DepthWeight;
    }
    if (R.Volume != 0) {
        R.X = Mx / R.Volume;
        R.Y = My / R.Volume;
        R.Z = Mz / R.Volume;
        // For a level waterplane the height of the centre follows from its depth below the water,
        // whose moment falls to the waterline's ends as the area does not. A body wholly under water
        // has no such ends, and its depths all grow with the draught: there the weights of the
        // moment would move the centre with the water above it.
        const bool Waterline = std::any_of(FItems.begin(), FItems.end(), [](const TSectionProperties& S) {
            return S.WaterlineBreadth > 0 || S.WaterlineEnd;
        });
        if (Waterline && WaterPlane.Normal.X == 0 && WaterPlane.Normal.Y == 0 && WaterPlane.Normal.Z == 1)
            R.Z = WaterPlane.Distance - Md / R.Volume;
    }
    return R;
}

double TSectionsSummary::WettedArea() const {
    const std::size_t N = FItems.size();
    // Per interval, how much the ruled strips between the outlines exceed the girths times the
    // spacing: the slope of the hull along its length.
    std::vector<double> Factor(N > 0 ? N - 1 : 0, 1.0), Spacing(Factor.size(), 0.0);
    for (std::size_t K = 0; K + 1 < N; ++K) {
        const TSectionProperties& A = FItems[K];
        const TSectionProperties& B = FItems[K + 1];
        Spacing[K] = std::fabs(B.Station - A.Station);
        // Measured on the resampled outlines themselves, whose chords cut the corners of the
        // sections a little: the strips' excess is then the slope alone.
        const double Flat = Spacing[K] * (OutlinesLength(A) + OutlinesLength(B)) / 2;
        if (!(Flat > 0)) continue;
        const double Ruled = PairedStripArea(A, B);
        // The slope can only add area; a strip that comes out smaller was not matched well.
        if (Ruled > Flat) Factor[K] = Ruled / Flat;
    }
    // The girths integrated along x, each interval's part times its own slope. Where a flat bottom
    // begins, or the values turn a corner, the section stands there twice, once for each side, and
    // the groups end there; a section's mean slope over its two intervals judges whether its group
    // is spaced evenly enough for the polynomial.
    std::vector<TSectionProperties> Girths;
    std::vector<double> Slope, IntervalSlope;
    Girths.reserve(N + 2);
    // Where the areas turn a corner the hull's faces do, and the girths with them, though no straight
    // line shows it in theirs (a side sloping in plan grows its girth as the root of a square): their
    // groups end where the areas' do.
    const std::vector<bool> AreaCorners =
        ValueCorners(FItems, [this](int K) { return FItems[static_cast<std::size_t>(K)].Area; }, FTolerance, true);
    // Where the slope changes at a section by more than a hundredth, and three times as much as at
    // the sections beside it, the faces turn a corner there (a fin or a skeg widest at a station,
    // tapering on both sides of it), which a smooth hull's slope, growing steadily towards its ends,
    // does not: the girths run straight on each side. The slope of the interval at an end of the
    // list is that of a round end as well as of a corner (it grows without bound at a round tip), and
    // is no guide but where the list holds three sections, which can tell nothing else.
    // (I may be one before the first section, wrapped round: no jump there.)
    auto Jump = [&Factor, &Spacing, N](std::size_t I) {
        return I > 0 && I < N - 1 && Spacing[I - 1] > 0 && Spacing[I] > 0 ? std::fabs(Factor[I] - Factor[I - 1]) : 0.0;
    };
    auto SlopeTurns = [&Jump, N](std::size_t I) {
        if (N != 3 && (I < 2 || I + 3 > N)) return false;
        const double Here = Jump(I), Beside = std::max(Jump(I - 1), Jump(I + 1));
        return Here > 0.01 && Here > 3 * Beside;
    };
    for (std::size_t I = 0; I < N; ++I) {
        TSectionProperties Light;
        Light.Station = FItems[I].Station;
        Light.Girth = FItems[I].Girth;
        Light.WaterlineEnd = FItems[I].WaterlineEnd;
        Light.KeelBreadth = FItems[I].KeelBreadth;
        Light.FlatEdge = FItems[I].FlatEdge;
        Light.Area = FItems[I].Area;
        Light.Depth = FItems[I].Depth;
        Light.WaterlineBreadth = FItems[I].WaterlineBreadth;
        Light.KeelCurves = FItems[I].KeelCurves;
        Light.KeelRise = FItems[I].KeelRise;
        Light.KeelBend = FItems[I].KeelBend;
        Light.Kink = FItems[I].Kink || AreaCorners[I] || SlopeTurns(I);
        if (I > 0) IntervalSlope.push_back(Factor[I - 1]);
        if ((Light.FlatEdge || Light.Kink) && I > 0 && I + 1 < N) {
            Girths.push_back(Light);
            Slope.push_back(Factor[I - 1]);
            Girths.push_back(Light);
            Slope.push_back(Factor[I]);
            // (The two stand at one station: nothing lies between them.)
            IntervalSlope.push_back(1);
            continue;
        }
        double F = 1, W = 0, Sum = 0;
        if (I > 0) {
            Sum += Factor[I - 1] * Spacing[I - 1];
            W += Spacing[I - 1];
        }
        if (I + 1 < N) {
            Sum += Factor[I] * Spacing[I];
            W += Spacing[I];
        }
        if (W > 0) F = Sum / W;
        Girths.push_back(Light);
        Slope.push_back(F);
    }
    // Up to where the body leaves the water between two stations there is no outline at the end to
    // measure the slope to: the piece takes the wet section's slope over both its sides.
    for (std::size_t J = 0; J + 1 < Girths.size(); ++J) {
        if (Girths[J].WaterlineEnd && !Girths[J + 1].WaterlineEnd) IntervalSlope[J] = Slope[J + 1];
        if (Girths[J + 1].WaterlineEnd && !Girths[J].WaterlineEnd) IntervalSlope[J] = Slope[J];
    }
    TWeightFields GirthFields{&TSectionProperties::GirthWeight, nullptr, nullptr, true, 1, false};
    GirthFields.KeelScale = 1;
    GirthFields.KeelOffset = -1;
    GirthFields.Tolerance = FTolerance;
    GirthFields.Factors = &Slope;
    GirthFields.IntervalFactors = &IntervalSlope;
    ComputeWeights(Girths, GirthFields,
                   [&Girths](int A, int B) {
                       return std::fabs(Girths[static_cast<std::size_t>(B)].Station - Girths[static_cast<std::size_t>(A)].Station);
                   },
                   [&Girths](int I) { return Girths[static_cast<std::size_t>(I)].Girth; });
    double Wetted = 0;
    for (std::size_t I = 0; I < Girths.size(); ++I) Wetted += Girths[I].Girth * Girths[I].GirthWeight;
    // The ends of the immersed body: a transom or a flat end is wet too, and so is that of a body
    // that begins or ends beside another one, where a station stands twice.
    if (N > 0) Wetted += FItems.front().Area + (N > 1 ? FItems.back().Area : 0);
    auto SameStation = [this](const TSectionProperties& A, const TSectionProperties& B) {
        return std::fabs(B.Station - A.Station) < FTolerance;
    };
    for (std::size_t K = 0; K + 1 < N; ++K) {
        const TSectionProperties& A = FItems[K];
        const TSectionProperties& B = FItems[K + 1];
        if (!SameStation(A, B)) continue;
        // Where one of the two holds the other, the face is their difference; where they lie over
        // each other in part (the sides of a well, wider at the bottom than the hull that ends
        // there), it is each but what they share.
        double Face = std::fabs(B.Area - A.Area);
        const bool Twice = (K == 0 || !SameStation(FItems[K - 1], A)) && (K + 2 >= N || !SameStation(B, FItems[K + 2]));
        if (Twice && A.SharedBefore == 0 && B.SharedBefore >= 0)
            Face = std::max(Face, A.Area + B.Area - 2 * std::min({B.SharedBefore, A.Area, B.Area}));
        Wetted += Face;
    }
    return Wetted;
}

namespace {

// Whether the section, one outline wholly under the water, has a flat top across a quarter of its
// breadth or more: an end raked over the body cuts it there.
bool TopCutFlatUnderWater(const TSectionProperties& S, double Tolerance) {
    if (!(S.Area > 0) || !(S.Breadth > 0) || S.WettedOutlines.size() != 1 || !(S.Depth > S.Height + Tolerance)) return false;
    double Y0 = 1e300, Y1 = -1e300;
    for (const TMVector& V : S.WettedOutlines.front())
        if (V.Z >= S.Extents.Max.Z - Tolerance) {
            Y0 = std::min(Y0, V.Y);
            Y1 = std::max(Y1, V.Y);
        }
    return Y1 - Y0 >= 0.25 * S.Breadth;
}

// The area of the closed loop in (y, z) between the heights Low and High.
double LoopAreaBetween(const std::vector<TMVector>& Loop, double Low, double High) {
    std::vector<TMVector> P = Loop;
    for (const int Side : {1, -1}) {
        const double Bound = Side > 0 ? Low : High;
        auto Inside = [&](const TMVector& V) { return Side * (V.Z - Bound) >= 0; };
        std::vector<TMVector> Out;
        for (std::size_t K = 0; K < P.size(); ++K) {
            const TMVector& A = P[K];
            const TMVector& B = P[(K + 1) % P.size()];
            if (Inside(A)) Out.push_back(A);
            if (Inside(A) != Inside(B)) {
                const double T = (Bound - A.Z) / (B.Z - A.Z);
                Out.push_back({A.X, A.Y + (B.Y - A.Y) * T, Bound});
            }
        }
        P = std::move(Out);
    }
    double Twice = 0;
    for (std::size_t K = 0; K < P.size(); ++K) {
        const TMVector& A = P[K];
        const TMVector& B = P[(K + 1) % P.size()];
        Twice += A.Y * B.Z - B.Y * A.Z;
    }
    return std::fabs(Twice) / 2;
}

}  // namespace

bool TSectionsSummary::RakedEndOverTopUnderWater(bool OneBody) const {
    // An end raked over the body cuts the sections beside it off at the top, across their breadth;
    // under water that cut is the wet end face, steep where the strips between the outlines, matched
    // by length, run flat along the deck and the sides, and the slope of the strips that ends where
    // the cut meets the deck is spread over the girths on both sides of it: the wetted area of a hull
    // wholly under water came out 0.1 to 0.3 % off, without a word. The sections from either end
    // whose tops lie below the highest one, wholly under the water: one of them well below it, with a
    // flat top that rises steeply to the next.
    const std::size_t N = FItems.size();
    if (N < 3) return false;
    // One outline at each station: bodies side by side or one beginning beside another are not read
    // so.
    for (std::size_t K = 0; K + 1 < N; ++K)
        if (!(FItems[K + 1].Station - FItems[K].Station > FTolerance)) return false;
    double Top = -1e300, Bottom = 1e300, Size = 0;
    for (const TSectionProperties& S : FItems) {
        if (!(S.Area > 0)) continue;
        Top = std::max(Top, S.Extents.Max.Z);
        Bottom = std::min(Bottom, S.Extents.Min.Z);
        Size = std::max(Size, S.Breadth + S.Height);
    }
    const double Tolerance = 1e-9 * Size;
    auto CutOverTop = [Tolerance](const TSectionProperties& S) { return TopCutFlatUnderWater(S, Tolerance); };
    if (OneBody && std::any_of(FItems.begin(), FItems.end(), [](const TSectionProperties& S) { return S.WettedOutlines.size() > 1; }))
        return false;
    for (const int Step : {1, -1}) {
        for (std::size_t K = 0; K + 1 < N; ++K) {
            const TSectionProperties& S = FItems[Step > 0 ? K : N - 1 - K];
            const TSectionProperties& Next = FItems[Step > 0 ? K + 1 : N - 2 - K];
            if (!(S.Area > 0)) continue;  // a stem
            if (!(S.Extents.Max.Z < Top - 1e-6 * Size)) break;
            // A deck crowned by a hair at one station leaves the others no end, and a top sloping
            // gently to the end (a pod's) is no steep face.
            const double Run = std::fabs(Next.Station - S.Station);
            if (S.Extents.Max.Z < Top - 0.01 * (Top - Bottom) && Next.Area > 0 && Next.Extents.Max.Z - S.Extents.Max.Z >= 0.5 * Run &&
                CutOverTop(S) &&
                (!OneBody || S.Extents.Min.Z <= Next.Extents.Min.Z + 0.25 * (Next.Extents.Max.Z - Next.Extents.Min.Z)))
                return true;
        }
    }
    return false;
}

std::string TSectionsSummary::UnsureFigures(double WaterplaneArea, double Volume, double Wetted) const {
    std::vector<std::string> Notes;
    // The strip from the last wet section to where the flat bottom of a raked end meets the water is
    // matched by length, not along the rake: it can miss the wetted area by a few per cent.
    if (std::any_of(FItems.begin(), FItems.end(),
                    [](const TSectionProperties& S) { return S.WaterlineEnd && S.KeelBreadth > 0; }))
        Notes.push_back("Wetted area not to 0.1 %: the flat bottom of a raked end meets the water");
    // Found between stations, the flat's start has no outline of its own: the strips on either side
    // of it are matched from the flat side's, and may miss the wetted area by a few tenths of a per cent.
    if (FFlatFoundUnderWater) Notes.push_back("Wetted area not to 0.1 %: a flat bottom begins between stations");
    if (FStemPassesStations) {
        const char* Why = ": a body ending in a stem is not drawn at the stations next to it";
        Notes.push_back(std::string(VolumeFigures) + " not to 0.1 %" + Why);
        if (WaterplaneArea > 0 && FStemReachesWater)
            Notes.push_back(std::string("Waterplane area, centre of flotation and metacentres not to 0.1 %") + Why);
        Notes.push_back(std::string("Wetted area not to 0.1 %") + Why);
    }
    // The cut meets the top between stations: the sectional area turns a corner there that no
    // station shows, and the integration rounds it off (the volume 0.1 to 0.2 % off).
    if (RakedEndOverTopUnderWater(true))
        Notes.push_back(std::string(VolumeFigures) + " not to 0.1 %: a raked end cuts the top of the body under the water");
    if (RakedEndOverTopUnderWater()) Notes.push_back("Wetted area not to 0.1 %: a raked end cuts the top of the body under the water");
    // Where a raked end cuts the bottom between a dry and a wet station, the waterline stops there
    // across its breadth; the integration lets it fall to a point. The sectional area, growing from
    // the cut across the bottom's breadth, does not fall to the end as the integration takes it
    // either (the volume 0.1 to 0.5 % off).
    if (FRakeCutEnd) {
        Notes.push_back(std::string(VolumeFigures) + " not to 0.1 %: a raked end cuts the bottom between stations");
        Notes.push_back("Waterplane area, centre of flotation and metacentres not to 0.1 %: a raked end cuts the "
                        "bottom between stations");
        Notes.push_back("Wetted area not to 0.1 %: a raked end cuts the bottom between stations");
    }
    // The same where the end section is wet: cut flat across its bottom by the rake, the next one
    // not, the rake reaching the keel somewhere between them; or cut flat across its top under the
    // water, the rake reaching the deck between them. The sectional area turns a corner there that
    // neither section shows, and may rise from the end section's to the next one's at once: where
    // that could move the volume by a thousandth, it is named. So may the wetted area: the end face
    // is taken as the end section's area, which leaves out the part of the cut the next section
    // shows beyond it (an end raked by a hair, its last section just inside the keel's end: the
    // wetted area 0.35 % short).
    const bool OneBody =
        std::all_of(FItems.begin(), FItems.end(), [](const TSectionProperties& S) { return S.WettedOutlines.size() <= 1; });
    for (const int Step : {1, -1}) {
        const std::ptrdiff_t N = static_cast<std::ptrdiff_t>(FItems.size());
        const std::ptrdiff_t E = Step > 0 ? 0 : N - 1, Next = E + Step;
        if (Next < 0 || Next >= N) break;
        const TSectionProperties& End = FItems[static_cast<std::size_t>(E)];
        const TSectionProperties& In = FItems[static_cast<std::size_t>(Next)];
        const double Run = std::fabs(In.Station - End.Station);
        // (The volume by up to the step over half the run, and as much again where the polynomial
        // through the step overshoots it: 0.11 % where the step over half the run is 0.1 %.)
        const bool MovesVolume = (In.Area - End.Area) * Run > 1e-3 * std::fabs(Volume);
        const bool MovesWetted = In.Area - End.Area > 1e-3 * std::fabs(Wetted);
        if (End.WaterlineEnd || !(End.Area > 0) || !(In.Area > End.Area) || !(Run > FTolerance) || !(MovesVolume || MovesWetted))
            continue;
        auto Say = [&](const char* Why) {
            if (MovesVolume) Notes.push_back(std::string(VolumeFigures) + " not to 0.1 %: " + Why);
            const std::string W = std::string("Wetted area not to 0.1 %: ") + Why;
            if (MovesWetted && std::find(Notes.begin(), Notes.end(), W) == Notes.end()) Notes.push_back(W);
        };
        // The cut section is the next one cut across, to within a quarter of its area, its cut steep
        // (rising or falling half the run or more): a body that narrows to its end (a pod tapering
        // out of the hull) or stands out of it inside the next outline is no cut.
        auto CutOf = [&](double Low, double High) {
            if (In.WettedOutlines.size() != 1) return false;
            const double Kept = LoopAreaBetween(In.WettedOutlines.front(), Low, High);
            return std::fabs(Kept - End.Area) <= 0.25 * End.Area;
        };
        if (End.KeelBreadth > 0 && !(In.KeelBreadth > 0) && End.Extents.Min.Z - In.Extents.Min.Z >= 0.5 * Run &&
            CutOf(End.Extents.Min.Z, In.Extents.Max.Z + 1)) {
            Say("a raked end cuts the bottom between stations");
            break;
        }
        // (A pod standing out of the end under the hull is no cut: one body only.)
        // (Where the next section reaches the water, the cut may go on steeply above it.)
        const bool Steep = In.Extents.Max.Z - End.Extents.Max.Z >= 0.5 * Run || (In.WaterlineBreadth > 0 && End.Extents.Max.Z < In.Extents.Max.Z);
        if (OneBody && Steep && TopCutFlatUnderWater(End, FTolerance) &&
            CutOf(In.Extents.Min.Z - 1, End.Extents.Max.Z)) {
            Say("a raked end cuts the top of the body under the water");
            break;
        }
    }
    // Where the outline splits in two or two join between stations (a moonpool, a second body that
    // leaves the water), the strips from an outline without a partner run to a point that is not the
    // hull's, and the girth jumps where the walls of a split begin.
    auto Across = [](const std::vector<TMVector>& P) {
        double Lo = 1e300, Hi = -1e300;
        for (const TMVector& V : P) {
            Lo = std::min(Lo, V.Y);
            Hi = std::max(Hi, V.Y);
        }
        return std::array<double, 2>{Lo, Hi};
    };
    // Whether an outline of A lies across from two or more of B's (a body ending beside another
    // overlaps none of them), where the two stations have not as many parts (a pod in a tunnel is
    // one at both).
    auto Splits = [&Across](const TSectionProperties& A, const TSectionProperties& B) {
        for (const auto& P : A.WettedOutlines) {
            const auto R = Across(P);
            int Over = 0;
            for (const auto& Q : B.WettedOutlines) {
                const auto S = Across(Q);
                if (R[0] < S[1] && S[0] < R[1]) ++Over;
            }
            if (Over >= 2) return true;
        }
        return false;
    };
    for (std::size_t K = 0; K + 1 < FItems.size(); ++K) {
        const TSectionProperties& A = FItems[K];
        const TSectionProperties& B = FItems[K + 1];
        if (std::fabs(B.Station - A.Station) > FTolerance && A.WettedOutlines.size() != B.WettedOutlines.size() &&
            (Splits(A, B) || Splits(B, A))) {
            Notes.push_back("Wetted area not to 0.1 %: the outline splits or joins between stations");
            break;
        }
    }
    // Legs that end as plates at a station inside the body: the girth drops by the plates' there at
    // once, which the integration through the stations rounds off.
    for (std::size_t K = 1; K + 1 < FItems.size(); ++K)
        if (FItems[K].Area > 0 && FItems[K].PlateGirth > 1e-6 * FItems[K].Girth) {
            Notes.push_back("Wetted area not to 0.1 %: the outline ends in plates of no thickness at a station");
            break;
        }
    // The waterline ends at an unknown point between two stations: the waterplane's figures take it
    // half way.
    if (FWaterlineEndGuessed)
        Notes.push_back("Waterplane area, centre of flotation and metacentres not to 0.1 %: the waterline ends "
                        "between stations where the body goes on under the water");
    // Wholly under water there is no waterline end to find where a rake turns into a flat bottom
    // from, only the keel through the stations before the flat: where it does not run straight into
    // the station where the flat starts (one station on the rake, or a curved one), the kink lies
    // between stations unfound and the integration rounds it off.
    if (!(WaterplaneArea > 0)) {
        const std::ptrdiff_t N = Count();
        auto At = [this](std::ptrdiff_t K) -> const TSectionProperties& { return FItems[static_cast<std::size_t>(K)]; };
        bool Missed = false;
        for (std::ptrdiff_t I = 0; I < N && !Missed; ++I) {
            for (int Step : {1, -1}) {
                const std::ptrdiff_t B = I - Step, C = I - 2 * Step;
                if (B < 0 || B >= N || !FlatFrom(FItems, static_cast<std::size_t>(I), Step) ||
                    FlatFrom(FItems, static_cast<std::size_t>(I), -Step) || !(At(B).Depth < At(I).Depth))
                    continue;
                const double Size = std::max({At(I).Breadth, At(I).Height, At(B).Breadth, At(B).Height});
                if (C < 0 || C >= N || !(std::fabs(At(B).Station - At(C).Station) > FTolerance)) {
                    Missed = true;
                    break;
                }
                const double Slope = (At(B).Depth - At(C).Depth) / (At(B).Station - At(C).Station);
                const double Straight = At(B).Depth + Slope * (At(I).Station - At(B).Station);
                // A keel that levels out as it comes (the round of a nose, a cut-up stern curving into
                // the flat) is taken well by the integration: only a rake steep enough to cut a wedge of
                // a thousandth of the volume off the corner it turns on counts. The corner's rounding
                // lies within a quarter of the spacing, its depth within the rake's slope times that.
                const double Span = std::fabs(At(I).Station - At(B).Station);
                const double Wedge = std::fabs(Slope) * Span * Span / 8 * std::max(At(I).Breadth, At(B).Breadth);
                if (std::fabs(Straight - At(I).Depth) > 1e-6 * Size && Wedge > 1e-3 * std::fabs(Volume)) {
                    Missed = true;
                    break;
                }
            }
        }
        if (Missed)
            Notes.push_back(std::string(VolumeFigures) + " not to 0.1 %: a flat bottom begins between stations");
    }
    std::string R;
    for (const std::string& Note : Notes) R += (R.empty() ? "" : "; ") + Note;
    return R;
}

void TSectionsSummary::VolumeAndCentroid(TVolumeAndCentre& R) {
    if (Count() < 2) return;
    Prepare();
    R = Integrate();
    R.Volume = std::fabs(R.Volume);
}

void HydrostaticsFromSums(const TMPlane& Plane, const TBodySums& S, THydrostaticsData& R) {
    const TMBox& Box = S.Box;
    const double V = S.Body.Volume, Aw = S.Aw;
    R.Volume = V;
    R.LCB = S.Body.X;
    R.TCB = S.Body.Y;
    R.VCB = S.Body.Z;
    R.WettedArea = S.Wetted;
    R.MaxSectionArea = S.MaxArea;

    R.LWL = Box.Max.X - Box.Min.X;
    R.BWL = Box.Max.Y - Box.Min.Y;
    R.Draught = Plane.Distance;
    R.LCBPercent = (R.LCB - Box.Min.X) / R.LWL * 100;
    R.Displacement = DisplacementOfVolume(R.Volume);

    R.WaterPlanArea = Aw;
    if (Aw != 0) {
        R.TPC = TonnesPerCentimetre(Aw);
        R.LCF = S.AwX / Aw;
        R.TCF = S.AwY / Aw;
    } else {
        R.TPC = R.LCF = R.TCF = 0;
    }
    R.LCFPercent = (R.LCF - Box.Min.X) / R.LWL * 100;

    R.IL = S.AwXX - R.LCF * R.LCF * Aw;
    R.IT = S.AwYY - R.TCF * R.TCF * Aw;
    if (V != 0) {
        R.BMT = R.IT / V;
        R.BML = R.IL / V;
    }
    R.KMT = R.VCB + R.BMT;
    R.KML = R.VCB + R.BML;
    R.GMT = R.KMT - R.KG;
    R.GML = R.KML - R.KG;
    if (!(Aw > 0) && V > 0) SetWhollyImmersed(R);

    const double Height = Box.Max.Z - Box.Min.Z;
    if (R.LWL != 0 && R.BWL != 0 && Height != 0 && S.MaxArea != 0) {
        // The centre of gravity KG above the keel, not above z = 0: the moment to trim does not change
        // when the hull is moved up or down.
        const double Keel = R.Draught - S.KeelDraught;
        R.MCT = R.Displacement * (R.GML - Keel) / (100 * R.LWL);
        R.CB = V / (R.LWL * R.BWL * Height);
        // Under water the section stands no higher than the body itself.
        R.CM = S.MaxArea / (R.BWL * std::min(S.KeelDraught, Height));
        R.CP = V / (R.LWL * S.MaxArea);
        R.CWP = Aw / (R.LWL * R.BWL);
    }
}

void TSectionsSummary::Hydrostatics(THydrostaticsData& R) {
    if (Count() < 2) return;
    if (!FThinned && FGiven.empty()) {
        JoinSectionParts();
        FGiven = FItems;
    }
    Prepare();
    ComputeWaterplaneWeights();
    TMBox Box = EmptyBox;
    for (const TSectionProperties& S : FItems) Box = UniteBoxes(Box, S.Extents);
    R.WaterPlane = WaterPlane;
    R.MinCorner = Box.Min;
    R.MaxCorner = Box.Max;

    FSums = TBodySums();
    FSums.Box = Box;
    FSums.Body = Integrate();
    auto AddWaterline = [this](const TSectionProperties& S) {
        const double U = S.WaterplaneWeight;
        FSums.Aw += S.WaterlineBreadth * U;
        FSums.AwX += S.WaterlineBreadth * (S.Station * U + S.WaterplaneShift);
        FSums.AwXX += S.WaterlineBreadth * (S.Station * S.Station * U + 2 * S.Station * S.WaterplaneShift + S.WaterplaneSpread);
        FSums.AwY += S.WaterlineMoment * U;
        FSums.AwYY += S.WaterlineInertia * S.InertiaWeight;
    };
    for (const TSectionProperties& S : FItems) {
        FSums.MaxArea = std::max(FSums.MaxArea, S.Area);
        // The draught above the keel: the greatest depth of a section below the waterplane, wherever
        // the model's z = 0 lies.
        FSums.KeelDraught = std::max(FSums.KeelDraught, S.Depth);
        AddWaterline(S);
    }
    // Where the waterline turns a corner between stations.
    for (const TSectionProperties& S : FWaterlineCorners) AddWaterline(S);
    FSums.Wetted = WettedArea();
    HydrostaticsFromSums(WaterPlane, FSums, R);
    const double V = FSums.Body.Volume, Aw = FSums.Aw;
    const std::string Unsure = UnsureFigures(Aw, V, FSums.Wetted);
    if (!Unsure.empty()) R.Note += (R.Note.empty() ? "" : "; ") + Unsure;
    const std::string Sparse = FCheckSpacing ? SparseFigures(R, nullptr) : std::string();
    if (!Sparse.empty()) R.Note += (R.Note.empty() ? "" : "; ") + Sparse;
    NameWettedAreaUnderUnsureWaterline(R);
}

void NameWettedAreaUnderUnsureWaterline(THydrostaticsData& R) {
    // In shallow water most of the wetted area is the bottom under the waterplane, whose outline is
    // the waterline: where that is not to 0.1 %, neither is the wetted area.
    if (R.Note.find("Waterplane area") != std::string::npos && R.Note.find("Wetted area") == std::string::npos &&
        2 * R.WaterPlanArea > R.WettedArea)
        R.Note += "; Wetted area not to 0.1 %: most of it lies under a waterline the sections do not give to 0.1 %";
}

void NameWettedAreaOfImmersedBody(THydrostaticsData& R) {
    // Wholly immersed, the wetted area is the whole surface of the body whose volume is not sure: whatever
    // keeps the volume from 0.1 % keeps the wetted area from it too.
    if (R.WaterPlanArea > 0 || !(R.Volume > 0) || R.Note.find("Wetted area") != std::string::npos) return;
    const std::string Volume = std::string(VolumeFigures) + " not to 0.1 %";
    std::string Wetted;
    for (std::size_t At = R.Note.find(Volume); At != std::string::npos; At = R.Note.find(Volume, At + 1)) {
        const std::size_t End = R.Note.find("; ", At);
        const std::string Why = R.Note.substr(At + Volume.size(), End == std::string::npos ? End : End - At - Volume.size());
        const std::string Note = "Wetted area not to 0.1 %" + Why;
        if (Wetted.find(Note) == std::string::npos) Wetted += "; " + Note;
    }
    R.Note += Wetted;
}

namespace {

// How far two results of one body lie apart, per group of figures, each as a fraction: the volume
// with its centre, the waterplane with its centre and metacentres, the wetted area.
struct TSpread {
    double Body = 0, Plane = 0, Wetted = 0;
    // The part of Plane the longitudinal metacentric radius moves by.
    double Longitudinal = 0;
};

// Whole: the figures of every body floating together, when R is one of them: the spread is then
// what the body's moves the whole's figures by, as a part of those.
TSpread SpreadOf(const THydrostaticsData& R, const THydrostaticsData& C, double Length, double Height,
                 const THydrostaticsData* Whole) {
    auto Part = [](double A, double B, double Scale) {
        const double D = std::fabs(A - B) / Scale;
        return Scale > 0 && std::isfinite(D) ? D : (A == B ? 0.0 : 1.0);
    };
    TSpread S;
    if (Whole == nullptr) {
        if (R.Volume > 0)
            S.Body = std::max({Part(C.Volume, R.Volume, R.Volume), Part(C.LCB, R.LCB, Length), Part(C.VCB, R.VCB, Height)});
        if (R.WaterPlanArea > 0) {
            S.Longitudinal = Part(C.BML, R.BML, R.BML);
            S.Plane = std::max({Part(C.WaterPlanArea, R.WaterPlanArea, R.WaterPlanArea), Part(C.LCF, R.LCF, Length),
                                Part(C.BMT, R.BMT, R.BMT), S.Longitudinal});
        }
        if (R.WettedArea > 0) S.Wetted = Part(C.WettedArea, R.WettedArea, R.WettedArea);
        return S;
    }
    const THydrostaticsData& W = *Whole;
    if (R.Volume > 0 && W.Volume > 0)
        S.Body = std::max({Part(C.Volume, R.Volume, W.Volume),
                           Part(C.Volume * (C.LCB - W.LCB), R.Volume * (R.LCB - W.LCB), W.Volume * Length),
                           Part(C.Volume * (C.VCB - W.VCB), R.Volume * (R.VCB - W.VCB), W.Volume * Height)});
    if (R.WaterPlanArea > 0 && W.WaterPlanArea > 0) {
        // The body's second moments about the whole waterplane's centre, and how far their change and
        // the volume's move the whole's metacentric radii.
        auto AboutWhole = [&W](const THydrostaticsData& F, double THydrostaticsData::*Moment, double THydrostaticsData::*Centre,
                               double THydrostaticsData::*WholeCentre) {
            const double Off = F.*Centre - W.*WholeCentre;
            return F.*Moment + F.WaterPlanArea * Off * Off;
        };
        auto Radius = [&](double THydrostaticsData::*Moment, double THydrostaticsData::*Centre) {
            const double Whole_ = W.*Moment;
            const double Change = (AboutWhole(C, Moment, Centre, Centre) - AboutWhole(R, Moment, Centre, Centre)) / Whole_ -
                                  (C.Volume - R.Volume) / W.Volume;
            return Whole_ > 0 && std::isfinite(Change) ? std::fabs(Change) : 1.0;
        };
        S.Longitudinal = Radius(&THydrostaticsData::IL, &THydrostaticsData::LCF);
        S.Plane = std::max({Part(C.WaterPlanArea, R.WaterPlanArea, W.WaterPlanArea),
                            Part(C.WaterPlanArea * (C.LCF - W.LCF), R.WaterPlanArea * (R.LCF - W.LCF), W.WaterPlanArea * Length),
                            Radius(&THydrostaticsData::IT, &THydrostaticsData::TCF), S.Longitudinal});
    }
    if (R.WettedArea > 0 && W.WettedArea > 0) S.Wetted = Part(C.WettedArea, R.WettedArea, W.WettedArea);
    return S;
}

// An end interval, or one between two corners (Alone), is taken on its own or nearly: its values
// run straight from one section to the other. Where the section narrows and grows shallower at once
// (an end raked and tapered in plane faces to a transom), its area is their product and bulges off
// that line by a sixth of the interval times the fullness and the two changes, which no other
// section shows. Where the body leaves the water within the interval (its bottom rises out of it,
// a dry or just touching section at the other end), the depth falls to nothing where the bottom
// meets the water, and the breadth runs on towards the dry section's until there; the waterline,
// narrowing to the bottom's breadth there, is no straighter than the breadth is: a sixth of the
// change between is taken for it. Where the interval is a group of its own (at each of its ends the
// list's end, a corner Kink names, or a neighbouring interval more than ten times longer or shorter,
// which no polynomial group spans), the second moment across the ship goes with the cube of the
// waterline's breadth, which the straight run of the sections' moments misses (see CubeBulge).
struct TLoneBulge {
    double Body = 0, Plane = 0, Inertia = 0;  // volume, waterplane area, transverse second moment
};
// How far the integration of the waterline's second moment across the ship over the interval from
// section K to the next, taken on its own, may lie from the cube of its breadth running straight
// between the sections (plane faces): the straight run of the moments overtakes it by a forty-eighth
// of the interval times the sum of the breadths and their change squared. Where a neighbouring
// interval ten times shorter or longer ends the group at a section that is no corner, the parabola
// through that neighbour's sections takes the interval instead where the values run on smoothly (a
// close pair drawn in a straight taper): its own misfit to the cubes is weighed there.
double CubeBulge(const std::vector<TSectionProperties>& Given, std::size_t K, const std::vector<bool>& Kink) {
    auto Breadth = [&Given](std::size_t I) { return Given[I].WaterlineBreadth; };
    auto At = [&Given](std::size_t I) { return Given[I].Station; };
    // The second moment of the breadth running straight from section I to the next.
    auto Exact = [&](std::size_t I) {
        const double B0 = Breadth(I), B1 = Breadth(I + 1);
        return (At(I + 1) - At(I)) * (B0 + B1) * (B0 * B0 + B1 * B1) / 48;
    };
    auto Moment = [&](std::size_t I) { return Breadth(I) * Breadth(I) * Breadth(I) / 12; };
    // The misfit of the parabola through sections First to First + 2.
    auto Parabola = [&](std::size_t First) {
        double W[3] = {0, 0, 0};
        AddThreePointWeights(At(First + 1) - At(First), At(First + 2) - At(First + 1), W[0], W[1], W[2]);
        return std::fabs(W[0] * Moment(First) + W[1] * Moment(First + 1) + W[2] * Moment(First + 2) - Exact(First) -
                         Exact(First + 1));
    };
    // Whether the group may go on across section Joint to its neighbour Beyond.
    auto GoesOn = [&](std::size_t Joint, std::size_t Beyond) {
        return !Kink[Joint] && Breadth(Beyond) > 0 && Given[Beyond].Area > 0 && std::fabs(At(Beyond) - At(Joint)) > 0;
    };
    const bool Before = K > 0 && GoesOn(K, K - 1), After = K + 2 < Given.size() && GoesOn(K + 1, K + 2);
    if (!Before && !After) return std::fabs((At(K + 1) - At(K)) * (Moment(K) + Moment(K + 1)) / 2 - Exact(K));
    return std::max(Before ? Parabola(K - 1) : 0.0, After ? Parabola(K) : 0.0);
}

TLoneBulge LoneBulge(const std::vector<TSectionProperties>& Given, const std::vector<bool>& Kink, double Tolerance) {
    TLoneBulge Bulge;
    const std::size_t N = Given.size();
    auto Across = [](const TMBox& Box) { return std::array<double, 2>{Box.Max.Y - Box.Min.Y, Box.Max.Z - Box.Min.Z}; };
    for (std::size_t K = 0; K + 1 < Given.size(); ++K) {
        const TSectionProperties& A = Given[K];
        const TSectionProperties& B = Given[K + 1];
        const double H = B.Station - A.Station;
        const bool Alone = K == 0 || K + 2 == N || (Kink[K] && Kink[K + 1]);
        if (!Alone || !(H > Tolerance)) continue;
        // Whether a group ends at section At, the interval beyond it reaching Beyond.
        auto GroupEnd = [&](std::size_t At, std::size_t Beyond) {
            const double Next = std::fabs(Given[Beyond].Station - Given[At].Station);
            return Kink[At] || std::max(Next, H) > 10 * std::min(Next, H);
        };
        const bool OwnGroup = (K == 0 || GroupEnd(K, K - 1)) && (K + 2 == N || GroupEnd(K + 1, K + 2));
        if (A.Area > 0 && B.Area > 0) {
            const double Wa = A.WaterlineBreadth, Wb = B.WaterlineBreadth;
            if (Wa > 0 && Wb > 0 && OwnGroup) Bulge.Inertia = std::max(Bulge.Inertia, CubeBulge(Given, K, Kink));
            const auto [Ba, Da] = Across(A.Extents);
            const auto [Bb, Db] = Across(B.Extents);
            if (!(Ba > 0 && Da > 0 && Bb > 0 && Db > 0)) continue;
            const double Fullness = (A.Area / (Ba * Da) + B.Area / (Bb * Db)) / 2;
            Bulge.Body = std::max(Bulge.Body, H / 6 * Fullness * std::fabs((Bb - Ba) * (Db - Da)));
            continue;
        }
        // An end of the list that is a stem (no area), the section beside it wet, in a group of two
        // intervals from a corner (a wedge bow): the parabola through the three takes the cubes of the
        // breadth running straight to nothing, and misses them as CubeBulge says.
        const bool Stem = K + 2 == N ? !(B.Area > 0) && A.Area > 0 && A.WaterlineBreadth > 0 && K >= 1 && Kink[K - 1]
                                     : !(A.Area > 0) && B.Area > 0 && B.WaterlineBreadth > 0 && K + 3 < N && Kink[K + 2];
        if (Stem) Bulge.Inertia = std::max(Bulge.Inertia, CubeBulge(Given, K, Kink));
        const TSectionProperties& Wet = A.Area > 0 ? A : B;
        const TSectionProperties& Dry = A.Area > 0 ? B : A;
        if (!(Wet.Area > 0) || Dry.Area > 0 || !Dry.HasOutline || !(Dry.Depth <= 0)) continue;
        const auto [Bw, Dw] = Across(Wet.Extents);
        const double Bd = Across(Dry.Outline)[0];
        if (!(Bw > 0 && Dw > 0 && Bd > 0)) continue;
        // The part of the interval that is under the water, the bottom rising straight.
        const double Wetted = Dw / (Dw - Dry.Depth);
        Bulge.Body = std::max(Bulge.Body, Wetted * H / 6 * Wet.Area / (Bw * Dw) * std::fabs(Wetted * (Bd - Bw)) * Dw);
        Bulge.Plane = std::max(Bulge.Plane, Wetted * H / 6 * std::fabs(Wet.WaterlineBreadth - (Bw + Wetted * (Bd - Bw))));
    }
    return Bulge;
}

// The notes for the groups of figures the sections' spacing cannot give to 0.1 %.
std::string SpacingNotesFor(const THydrostaticsData& R, bool Body, bool Plane, bool Wetted) {
    // A group already named for a reason of its own is not named twice.
    auto Named = [&R](const char* Group) { return R.Note.find(Group) != std::string::npos; };
    std::vector<std::string> Notes;
    if (Body && !Named("Volume"))
        Notes.push_back(std::string(VolumeFigures) +
                        " not to 0.1 %: the sections lie too far apart for the shape of the body under the water");
    if (R.WaterPlanArea > 0 && Plane && !Named("Waterplane area"))
        Notes.push_back("Waterplane area, centre of flotation and metacentres not to 0.1 %: the sections lie too far "
                        "apart for the shape of the waterline");
    // Wholly immersed, the wetted area is the whole surface of the body whose volume the sections
    // cannot give: it is no surer.
    if ((Wetted || Body) && !Named("Wetted area"))
        Notes.push_back("Wetted area not to 0.1 %: the sections lie too far apart for the shape of the body under the "
                        "water");
    std::string Out;
    for (const std::string& Note : Notes) Out += (Out.empty() ? "" : "; ") + Note;
    return Out;
}

}  // namespace

std::string TSectionsSummary::SparseFigures(const THydrostaticsData& R, const THydrostaticsData* Together) const {
    std::array<bool, 3> Groups = SparseGroups(R, Together);
    if (Together != nullptr) {
        // How far fewer sections move a figure tells its error to within a factor of two or so, and
        // no better where the body runs out to stems: a body whose own figures are not sure to 0.1 %
        // leaves the whole's unsure where it makes up more than a twentieth of them, however much the
        // rest dilutes its spread (a transom hull's wetted area with a skeg under it, +0.15 % of the
        // whole's, and a trimaran's volume, its floats ending in stems 1.7 % off, +0.47 %, were given
        // without a word).
        const std::array<bool, 3> Alone = SparseGroups(R, nullptr);
        const std::array<double, 3> Share{R.Volume / Together->Volume, R.WaterPlanArea / Together->WaterPlanArea,
                                          R.WettedArea / Together->WettedArea};
        for (std::size_t G = 0; G < Groups.size(); ++G) Groups[G] = Groups[G] || (Alone[G] && Share[G] > 0.05);
    }
    return SpacingNotesFor(R, Groups[0], Groups[1], Groups[2]);
}

std::array<bool, 3> TSectionsSummary::SparseGroups(const THydrostaticsData& R, const THydrostaticsData* Together) const {
    const std::size_t N = FGiven.size();
    constexpr double Tolerance = 1e-3;
    if (N < 2 || !(R.Volume > 0)) return {false, false, false};
    // The spacing is judged by how far fewer sections move the figures that parabolas through the
    // sections' values give, the waterline's second moment across the ship included, which where the
    // waterline's sides run straight between stations takes the cubes of those lines.
    THydrostaticsData Judged = R;
    Judged.IT += FParabolasAwYY - FSums.AwYY;
    Judged.BMT = Judged.IT / Judged.Volume;
    // What a spread is measured against: this body's figures, or those of all the bodies together.
    const THydrostaticsData& Scale = Together != nullptr ? *Together : Judged;
    // Where the values turn a corner among all the sections: the fewer keep those sections and end
    // their groups there, so that a body of flat faces stays exact with fewer sections as well.
    std::vector<double> KinkStations;
    const std::vector<TSectionProperties>& S = FItems;
    auto Take = [&KinkStations, &S](const std::vector<bool>& Corners) {
        for (std::size_t K = 0; K < Corners.size(); ++K)
            if (Corners[K]) KinkStations.push_back(S[K].Station);
    };
    Take(ValueCorners(S, [&S](int K) { return S[static_cast<std::size_t>(K)].Area; }, FTolerance));
    Take(ValueCorners(S, [&S](int K) { return S[static_cast<std::size_t>(K)].WaterlineBreadth; }, FTolerance));
    Take(ValueCorners(S, [&S](int K) { return S[static_cast<std::size_t>(K)].Girth; }, FTolerance));
    std::vector<bool> Kink(N);
    for (std::size_t K = 0; K < N; ++K)
        Kink[K] = FGiven[K].Kink || std::any_of(KinkStations.begin(), KinkStations.end(),
                                                [&](double X) { return std::fabs(X - FGiven[K].Station) < FTolerance; });
    // A station drawn twice, one outline within the other, is a step: the values jump there, and
    // both its sections stay. (A point drawn a hair off the last section is the end; outlines that
    // cross are no step the integration knows, and the spread says so.)
    auto Within = [this](const TSectionProperties& A, const TSectionProperties& B) {
        if (!A.HasOutline || !B.HasOutline || !(A.Outline.Max.Y > A.Outline.Min.Y && A.Outline.Max.Z > A.Outline.Min.Z))
            return false;
        const double Gap = FTolerance;
        return A.Outline.Min.Y >= B.Outline.Min.Y - Gap && A.Outline.Max.Y <= B.Outline.Max.Y + Gap &&
               A.Outline.Min.Z >= B.Outline.Min.Z - Gap && A.Outline.Max.Z <= B.Outline.Max.Z + Gap;
    };
    // Where the values turn a corner; a step only is kept as an end is, without its neighbours.
    const std::vector<bool> Corner = Kink;
    for (std::size_t K = 1; K < N; ++K)
        if (std::fabs(FGiven[K].Station - FGiven[K - 1].Station) < FTolerance &&
            (Within(FGiven[K], FGiven[K - 1]) || Within(FGiven[K - 1], FGiven[K])))
            Kink[K] = Kink[K - 1] = true;
    const double Length = std::max(Scale.LWL, FTolerance);
    double KeelDraught = 0;
    for (const TSectionProperties& P : FItems) KeelDraught = std::max(KeelDraught, P.Depth);
    // The whole's depth under the water, for the height of its centre of buoyancy.
    const double Height = Together != nullptr ? std::max(KeelDraught, Together->Draught - Together->MinCorner.Z) : KeelDraught;
    // How far the figures of the given sections that Keep says to keep, groups ending at Corners,
    // lie from these.
    auto SpreadAt = [&](auto Keep, const std::vector<bool>& Corners) {
        TSectionsSummary Fewer(WaterPlane);
        Fewer.FCheckSpacing = false;
        Fewer.FThinned = true;
        Fewer.FTolerance = FTolerance;
        for (std::size_t K = 0; K < N; ++K)
            if (Keep(K)) {
                Fewer.FItems.push_back(FGiven[K]);
                Fewer.FItems.back().Kink = Corners[K];
            }
        THydrostaticsData C;
        ResetHydrostatics(C);
        C.KG = R.KG;
        Fewer.Hydrostatics(C);
        return SpreadOf(Judged, C, Length, Height, Together);
    };
    // Too few sections to thin out: every interval is an end one, and a group of its own.
    if (N < 4) {
        const TLoneBulge Lone = LoneBulge(FGiven, std::vector<bool>(N, true), FTolerance);
        bool Body = Lone.Body / Scale.Volume > Tolerance;
        bool Plane = Lone.Plane / Scale.WaterPlanArea > Tolerance || (Scale.IT > 0 && Lone.Inertia / Scale.IT > Tolerance);
        bool Wetted = false;
        if (N == 3) {
            // Three sections cannot tell a curve through them from a body that turns a corner at the
            // middle one (a fin or a skeg of plane faces, widest there): where the broken line
            // through them lies apart from the curve the integration takes, neither is sure.
            const TSpread Broken = SpreadAt([](std::size_t) { return true; }, std::vector<bool>(N, true));
            Body = Body || Broken.Body > Tolerance;
            Plane = Plane || Broken.Plane > Tolerance;
            Wetted = Broken.Wetted > Tolerance;
        }
        return {Body, Plane, Wetted};
    }
    auto Spread = [&](auto Keep) { return SpreadAt(Keep, Kink); };
    // Where the body under the water runs out to nothing (leaves the water between two stations, or
    // ends in a point or a stem) its shape is not that of a polynomial, and the integration there is
    // no better than the sections next to the end: each of the three nearest the end is left out in
    // turn, and how far that moves a figure is weighed.
    TSpread Near;
    std::vector<double> Left;
    const std::size_t P = FItems.size();
    // The largest of each value, for the straightness of the run to an end.
    double Largest[3] = {0, 0, 0};
    auto Values = [](const TSectionProperties& W) {
        return std::array<double, 3>{W.Area, W.WaterlineBreadth, W.Girth};
    };
    for (const TSectionProperties& W : FItems)
        for (std::size_t V = 0; V < 3; ++V) Largest[V] = std::max(Largest[V], std::fabs(Values(W)[V]));
    // Whether every value runs straight from the end E through the next two sections in the direction
    // Step: a plane rake or wedge, which the integration takes exactly.
    auto Straight = [&](std::size_t E, int Step) {
        const std::ptrdiff_t A = static_cast<std::ptrdiff_t>(E) + Step, B = A + Step;
        if (B < 0 || B >= static_cast<std::ptrdiff_t>(P)) return false;
        const auto Ve = Values(FItems[E]), Va = Values(FItems[static_cast<std::size_t>(A)]),
                   Vb = Values(FItems[static_cast<std::size_t>(B)]);
        const double Run = FItems[static_cast<std::size_t>(B)].Station - FItems[E].Station;
        if (!(std::fabs(Run) > FTolerance)) return false;
        const double F = (FItems[static_cast<std::size_t>(A)].Station - FItems[E].Station) / Run;
        for (std::size_t V = 0; V < 3; ++V)
            if (std::fabs(Ve[V] + (Vb[V] - Ve[V]) * F - Va[V]) > 1e-5 * Largest[V]) return false;
        return true;
    };
    // A section with no area to speak of: an end of the body (a point drawn a hair off its place
    // has rounding for an area).
    auto Empty = [&Largest](const TSectionProperties& W) { return !(W.Area > 1e-9 * Largest[0]); };
    // The three wet sections from From on in the direction Step.
    auto LeaveOut = [&](std::ptrdiff_t From, int Step) {
        int Found = 0;
        for (std::ptrdiff_t K = From; K >= 0 && K < static_cast<std::ptrdiff_t>(P) && Found < 3; K += Step) {
            const TSectionProperties& W = FItems[static_cast<std::size_t>(K)];
            if (Empty(W)) break;
            ++Found;
            Left.push_back(W.Station);
        }
    };
    for (std::size_t E = 0; E < P; ++E) {
        if (Empty(FItems[E])) {
            for (int Step : {-1, 1})
                if (!Straight(E, Step)) LeaveOut(static_cast<std::ptrdiff_t>(E) + Step, Step);
        } else if (FItems[E].FlatEdge &&
                   std::none_of(KinkStations.begin(), KinkStations.end(), [&](double X) { return X == FItems[E].Station; })) {
            // Where a flat bottom was taken to begin, between two stations or at one where the values
            // are not seen to turn a corner: how far that holds.
            LeaveOut(static_cast<std::ptrdiff_t>(E) - 1, -1);
            LeaveOut(static_cast<std::ptrdiff_t>(E) + 1, 1);
        } else if (E + 1 < P && FItems[E + 1].Area > 0 &&
                   (FItems[E].WaterlineBreadth > 0) != (FItems[E + 1].WaterlineBreadth > 0)) {
            // The waterline ends between E and the next section while the body goes on under the
            // water: there the girths and breadths turn sharply.
            LeaveOut(static_cast<std::ptrdiff_t>(E), -1);
            LeaveOut(static_cast<std::ptrdiff_t>(E) + 1, 1);
        }
    }
    // Where the body leaves the water between a dry section and a wet one, what lies between them is
    // the shape the integration takes there: half of what the wet section would give over the whole
    // gap, unless the values are seen to run straight to the end (a plane wedge) or the dry sections'
    // clearances to run straight (a plane rake, which the integration follows to the water).
    TSpread Gap;
    for (std::size_t E = 0; E < P; ++E) {
        const TSectionProperties& End = FItems[E];
        if (!End.WaterlineEnd || !Empty(End)) continue;
        // A step, dry on one side and wet on the other: the body begins at once, no gap to guess.
        if (std::any_of(FGiven.begin(), FGiven.end(), [&](const TSectionProperties& G) {
                return G.Area > 0 && std::fabs(G.Station - End.Station) < FTolerance;
            }))
            continue;
        for (int Step : {-1, 1}) {
            if (Straight(E, Step)) continue;
            // The first wet given section on the side Step, and the last dry one on the other.
            std::size_t Wet = N, Dry = N;
            for (std::size_t K = 0; K < N; ++K) {
                const TSectionProperties& G = FGiven[K];
                const double Ahead = (G.Station - End.Station) * Step;
                if (Ahead > 0 && G.Area > 0 && (Wet == N || (G.Station - FGiven[Wet].Station) * Step < 0)) Wet = K;
                if (Ahead <= 0 && (Dry == N || (G.Station - FGiven[Dry].Station) * Step > 0)) Dry = K;
            }
            if (Wet == N || Dry == N || !(FGiven[Dry].Depth < 0)) continue;
            const std::ptrdiff_t D1 = static_cast<std::ptrdiff_t>(Dry) - Step, D2 = D1 - Step;
            if (D2 >= 0 && D2 < static_cast<std::ptrdiff_t>(N)) {
                const TSectionProperties& A = FGiven[Dry];
                const TSectionProperties& B = FGiven[static_cast<std::size_t>(D1)];
                const TSectionProperties& C = FGiven[static_cast<std::size_t>(D2)];
                const double Run = C.Station - A.Station;
                if (std::fabs(Run) > FTolerance && B.Depth < 0 && C.Depth < 0) {
                    const double Between = A.Depth + (C.Depth - A.Depth) * (B.Station - A.Station) / Run;
                    if (std::fabs(Between - B.Depth) <= 1e-5 * std::max(std::fabs(A.Depth), std::fabs(C.Depth))) continue;
                }
            }
            const TSectionProperties& W = FGiven[Wet];
            const double Reach = std::fabs(W.Station - FGiven[Dry].Station) / 2;
            Gap.Body = std::max(Gap.Body, W.Area * Reach / Scale.Volume);
            if (R.WaterPlanArea > 0) Gap.Plane = std::max(Gap.Plane, W.WaterlineBreadth * Reach / Scale.WaterPlanArea);
            if (R.WettedArea > 0) Gap.Wetted = std::max(Gap.Wetted, W.Girth * Reach / Scale.WettedArea);
        }
    }
    // Where the waterline closes over a body that goes on under the water, between a wet section and
    // one wholly under water, the same for the waterplane: its area there, and its moment of inertia
    // about the centre of flotation, which the stretch's lever weighs.
    for (std::size_t K = 0; K + 1 < N && R.WaterPlanArea > 0; ++K) {
        const TSectionProperties& A = FGiven[K];
        const TSectionProperties& B = FGiven[K + 1];
        if ((A.WaterlineBreadth > 0) == (B.WaterlineBreadth > 0) || A.WaterlineEnd || B.WaterlineEnd) continue;
        const TSectionProperties& Wet = A.WaterlineBreadth > 0 ? A : B;
        const TSectionProperties& Under = A.WaterlineBreadth > 0 ? B : A;
        if (!(Under.Area > 0 || Under.Top < 0)) continue;
        const double Piece = Wet.WaterlineBreadth * std::fabs(B.Station - A.Station) / 2;
        const double Lever = Wet.Station - Scale.LCF;
        Gap.Plane = std::max(Gap.Plane, Piece / Scale.WaterPlanArea);
        if (Scale.IL > 0) Gap.Plane = std::max(Gap.Plane, Piece * Lever * Lever / Scale.IL);
    }
    const TLoneBulge Lone = LoneBulge(FGiven, Kink, FTolerance);
    auto NearKink = [&Kink, &Corner, N](std::size_t K) {
        return Kink[K] || (K > 0 && Corner[K - 1]) || (K + 1 < N && Corner[K + 1]);
    };
    auto IsLeft = [&](std::size_t K) {
        return std::any_of(Left.begin(), Left.end(), [&](double X) { return X == FGiven[K].Station; });
    };
    // Each of the two interleaved halves of the sections (the ends, the corners and their neighbours
    // kept in both), and the larger spread of the two, per group: one half alone can fall on the
    // shape by luck.
    auto Kept = [&](std::size_t K) { return K == 0 || K + 1 == N || NearKink(K); };
    const TSpread Even = Spread([&](std::size_t K) { return K % 2 == 0 || Kept(K); });
    const TSpread Odd = Spread([&](std::size_t K) { return K % 2 == 1 || Kept(K); });
    const TSpread Whole{std::max(Even.Body, Odd.Body), std::max(Even.Plane, Odd.Plane), std::max(Even.Wetted, Odd.Wetted),
                        std::max(Even.Longitudinal, Odd.Longitudinal)};
    for (std::size_t K = 1; K + 1 < N; ++K) {
        if (Kink[K] || !IsLeft(K)) continue;
        const TSpread D = Spread([K](std::size_t J) { return J != K; });
        Near.Body = std::max(Near.Body, D.Body);
        Near.Plane = std::max(Near.Plane, D.Plane);
        Near.Wetted = std::max(Near.Wetted, D.Wetted);
    }
    // Twice as far apart the integration errs by 2^p times as much, p its order: fifteen times over a
    // smooth body, two to three times where it runs out as a root. Measured on round bodies of every
    // fullness drawn with 15 to 82 sections, the volume's error stays below a sixth of the spread of
    // the worse half, 0.6 of what leaving out one of the sections nearest an end moves it, and a tenth
    // of the gap; half as much again is allowed for hulls unlike them. The waterline's breadths and
    // the girths fall to the ends of the waterline as roots and turn where the outline's corners
    // reach the water, which the halves follow less well: a quarter of their spread is taken, with
    // four and two times what one section near an end moves them, and the whole gap.
    const bool Body = std::max({0.225 * Whole.Body, 0.9 * Near.Body, 0.15 * Gap.Body, Lone.Body / Scale.Volume}) > Tolerance;
    // The longitudinal metacentric radius weighs the waterline's ends by the square of the lever, and
    // where its corners turn between stations there the integration is of the second order alone: a
    // third of its spread, the error of such an integration at twice the spacing of the halves (a body
    // cut off by transoms in its entrance and its run: BML 0.15 % off, a quarter of the spread 0.08 %).
    const bool Plane = std::max({Whole.Plane / 4, Whole.Longitudinal / 3, 4 * Near.Plane, Gap.Plane, Lone.Plane / Scale.WaterPlanArea,
                                 Scale.IT > 0 ? Lone.Inertia / Scale.IT : 0.0}) > Tolerance;
    const bool Wetted = std::max({Whole.Wetted / 4, 2 * Near.Wetted, Gap.Wetted}) > Tolerance;
    return {Body, Plane, Wetted};
}

}  // namespace sarnova
