// The wetted area of a union of prisms, written for the tests and sharing nothing with the program.
//
// Each body has a constant convex cross-section (a closed loop in (y, z), either way round) from X0 to
// X1 along the ship. Bodies may overlap, nest or touch. The union's wetted area below the waterplane
// z = T is the area of its boundary there, the waterplane itself left out:
//  - the sides: between two neighbouring body ends the union's section is fixed, and the sides are that
//    length times the part of the section's outline below T. Each edge of each loop is cut where any
//    other loop's edges cross or touch it; a piece counts where the point just outside it (along its
//    outward normal) lies in no other loop, and a piece two loops share facing the same way counts
//    once. Faces bodies share, facing each other, are not wetted;
//  - the ends: at each body end the face across the ship is wet where the union's section just aft
//    differs from the one just forward (their symmetric difference below T), integrated across by
//    two-point Gauss rules on fine steps between every corner's y.
// Points exactly at z = T are dry.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace prismoracle {

using TYZ = std::array<double, 2>;

struct Loop {
    std::vector<TYZ> Points;
    double Sign = 1;  // +1 counter-clockwise seen from +x (y right, z up), -1 clockwise
};

inline Loop MakeLoop(const std::vector<TYZ>& Points) {
    double A = 0;
    for (std::size_t I = 0; I < Points.size(); ++I) {
        const TYZ& P = Points[I];
        const TYZ& Q = Points[(I + 1) % Points.size()];
        A += P[0] * Q[1] - Q[0] * P[1];
    }
    return {Points, A > 0 ? 1.0 : -1.0};
}

// Whether P lies strictly inside the convex loop.
inline bool Inside(const Loop& L, const TYZ& P) {
    const std::size_t N = L.Points.size();
    for (std::size_t I = 0; I < N; ++I) {
        const TYZ& A = L.Points[I];
        const TYZ& B = L.Points[(I + 1) % N];
        const double Cross = (B[0] - A[0]) * (P[1] - A[1]) - (B[1] - A[1]) * (P[0] - A[0]);
        if (!(L.Sign * Cross > 0)) return false;
    }
    return true;
}

// The outward unit normal of the loop's edge from A to B.
inline TYZ Outward(const Loop& L, const TYZ& A, const TYZ& B) {
    const double Dy = B[0] - A[0], Dz = B[1] - A[1], Len = std::hypot(Dy, Dz);
    return {L.Sign * Dz / Len, -L.Sign * Dy / Len};
}

// Whether P lies on an edge of the loop whose outward normal is N.
inline bool OnEdgeFacing(const Loop& L, const TYZ& P, const TYZ& N, double Tol) {
    const std::size_t Count = L.Points.size();
    for (std::size_t I = 0; I < Count; ++I) {
        const TYZ& A = L.Points[I];
        const TYZ& B = L.Points[(I + 1) % Count];
        if (A == B) continue;
        const TYZ M = Outward(L, A, B);
        if (M[0] * N[0] + M[1] * N[1] < 1 - 1e-9) continue;
        const double Dy = B[0] - A[0], Dz = B[1] - A[1], Len2 = Dy * Dy + Dz * Dz;
        const double S = ((P[0] - A[0]) * Dy + (P[1] - A[1]) * Dz) / Len2;
        if (S < 0 || S > 1) continue;
        if (std::hypot(A[0] + S * Dy - P[0], A[1] + S * Dz - P[1]) <= Tol) return true;
    }
    return false;
}

// The length of the union's outline below T: Loops is the section at one place along the ship.
inline double OutlineBelow(const std::vector<Loop>& Loops, double T) {
    constexpr double Nudge = 1e-7, Tol = 1e-9;
    double Length = 0;
    for (std::size_t K = 0; K < Loops.size(); ++K) {
        const Loop& L = Loops[K];
        const std::size_t N = L.Points.size();
        for (std::size_t I = 0; I < N; ++I) {
            const TYZ A = L.Points[I], B = L.Points[(I + 1) % N];
            if (A == B || (A[1] >= T && B[1] >= T)) continue;
            const double Dy = B[0] - A[0], Dz = B[1] - A[1], Len = std::hypot(Dy, Dz);
            // The part below T, and the places other loops cut or touch it.
            double S0 = 0, S1 = 1;
            if (A[1] >= T) S0 = (T - A[1]) / Dz;
            if (B[1] >= T) S1 = (T - A[1]) / Dz;
            std::vector<double> Cuts{S0, S1};
            for (std::size_t J = 0; J < Loops.size(); ++J) {
                if (J == K) continue;
                const auto& Q = Loops[J].Points;
                for (std::size_t M = 0; M < Q.size(); ++M) {
                    const TYZ& C = Q[M];
                    const TYZ& D = Q[(M + 1) % Q.size()];
                    // C itself where it lies on the edge.
                    const double Along = ((C[0] - A[0]) * Dy + (C[1] - A[1]) * Dz) / (Len * Len);
                    const double Off = ((C[0] - A[0]) * Dz - (C[1] - A[1]) * Dy) / Len;
                    if (std::fabs(Off) <= Tol) Cuts.push_back(Along);
                    // Where C-D crosses the edge.
                    const double Ey = D[0] - C[0], Ez = D[1] - C[1], Den = Dy * Ez - Dz * Ey;
                    if (Den == 0) continue;
                    const double S = ((C[0] - A[0]) * Ez - (C[1] - A[1]) * Ey) / Den;
                    const double U = ((C[0] - A[0]) * Dz - (C[1] - A[1]) * Dy) / Den;
                    if (U >= 0 && U <= 1) Cuts.push_back(S);
                }
            }
            std::sort(Cuts.begin(), Cuts.end());
            const TYZ Normal = Outward(L, A, B);
            for (std::size_t C = 0; C + 1 < Cuts.size(); ++C) {
                const double P0 = std::max(Cuts[C], S0), P1 = std::min(Cuts[C + 1], S1);
                if (!(P1 > P0)) continue;
                const double Mid = (P0 + P1) / 2;
                const TYZ At{A[0] + Mid * Dy, A[1] + Mid * Dz};
                const TYZ Out{At[0] + Nudge * Normal[0], At[1] + Nudge * Normal[1]};
                bool Wet = true;
                for (std::size_t J = 0; J < Loops.size() && Wet; ++J) {
                    if (J == K) continue;
                    if (Inside(Loops[J], Out)) Wet = false;
                    // Shared with an earlier loop, facing the same way: counted there.
                    if (J < K && OnEdgeFacing(Loops[J], At, Normal, Tol)) Wet = false;
                }
                if (Wet) Length += (P1 - P0) * Len;
            }
        }
    }
    return Length;
}

// The runs of z below T the loops cover along the line at Y, joined where they overlap.
inline std::vector<TYZ> RunsAt(const std::vector<Loop>& Loops, double Y, double T) {
    std::vector<TYZ> Runs;
    for (const Loop& L : Loops) {
        double Lo = 1e300, Hi = -1e300;
        const std::size_t N = L.Points.size();
        for (std::size_t I = 0; I < N; ++I) {
            const TYZ& P = L.Points[I];
            const TYZ& Q = L.Points[(I + 1) % N];
            if (Y < std::min(P[0], Q[0]) || Y > std::max(P[0], Q[0])) continue;
            if (P[0] == Q[0]) {
                Lo = std::min({Lo, P[1], Q[1]});
                Hi = std::max({Hi, P[1], Q[1]});
            } else {
                const double Z = P[1] + (Q[1] - P[1]) * (Y - P[0]) / (Q[0] - P[0]);
                Lo = std::min(Lo, Z);
                Hi = std::max(Hi, Z);
            }
        }
        Hi = std::min(Hi, T);
        if (Lo < Hi) Runs.push_back({Lo, Hi});
    }
    std::sort(Runs.begin(), Runs.end());
    std::vector<TYZ> Joined;
    for (const TYZ& R : Runs) {
        if (!Joined.empty() && R[0] <= Joined.back()[1])
            Joined.back()[1] = std::max(Joined.back()[1], R[1]);
        else
            Joined.push_back(R);
    }
    return Joined;
}

inline double Length(const std::vector<TYZ>& Runs) {
    double S = 0;
    for (const TYZ& R : Runs) S += R[1] - R[0];
    return S;
}

// The area below T of the symmetric difference of two sections.
inline double DifferenceBelow(const std::vector<Loop>& Aft, const std::vector<Loop>& Fore, double T) {
    std::vector<double> Ys;
    for (const auto* Side : {&Aft, &Fore})
        for (const Loop& L : *Side)
            for (const TYZ& P : L.Points) Ys.push_back(P[0]);
    std::sort(Ys.begin(), Ys.end());
    Ys.erase(std::unique(Ys.begin(), Ys.end()), Ys.end());
    auto At = [&](double Y) {
        const std::vector<TYZ> A = RunsAt(Aft, Y, T), B = RunsAt(Fore, Y, T);
        double Common = 0;
        for (const TYZ& P : A)
            for (const TYZ& Q : B) Common += std::max(0.0, std::min(P[1], Q[1]) - std::max(P[0], Q[0]));
        return Length(A) + Length(B) - 2 * Common;
    };
    double Area = 0;
    constexpr int Steps = 64;
    for (std::size_t J = 0; J + 1 < Ys.size(); ++J) {
        const double H = (Ys[J + 1] - Ys[J]) / Steps;
        for (int K = 0; K < Steps; ++K) {
            const double Mid = Ys[J] + (K + 0.5) * H, Off = H / (2 * std::sqrt(3.0));
            Area += H / 2 * (At(Mid - Off) + At(Mid + Off));
        }
    }
    return Area;
}

// The wetted area below T of the union of the bodies; TBody has X0, X1 and a convex Loop of (y, z).
template <typename TBody>
double UnionWettedArea(const std::vector<TBody>& Bodies, double T) {
    std::vector<double> Xs;
    for (const TBody& B : Bodies) Xs.insert(Xs.end(), {B.X0, B.X1});
    std::sort(Xs.begin(), Xs.end());
    Xs.erase(std::unique(Xs.begin(), Xs.end()), Xs.end());
    auto SectionAt = [&](double X) {
        std::vector<Loop> Loops;
        for (const TBody& B : Bodies)
            if (B.X0 < X && X < B.X1) Loops.push_back(MakeLoop(B.Loop));
        return Loops;
    };
    double Wet = 0;
    std::vector<Loop> Before;  // the section aft of the current end
    for (std::size_t I = 0; I < Xs.size(); ++I) {
        const std::vector<Loop> After = I + 1 < Xs.size() ? SectionAt((Xs[I] + Xs[I + 1]) / 2) : std::vector<Loop>{};
        Wet += DifferenceBelow(Before, After, T);
        if (I + 1 < Xs.size()) Wet += (Xs[I + 1] - Xs[I]) * OutlineBelow(After, T);
        Before = After;
    }
    return Wet;
}

}  // namespace prismoracle
