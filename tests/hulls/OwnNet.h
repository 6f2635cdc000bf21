// A B-spline net evaluated by this header's own Cox-de Boor recursion, nothing of the program's
// evaluation: points of a surface and the volume its skin holds, for tests that measure hulls.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "surfaces/BSurface.h"

namespace sarnova::test {

struct TOwnPoint {
    double X, Y, Z;
};

inline std::vector<double> Basis(const std::vector<double>& Knots, int Order, int Count, double T) {
    const double Last = Knots[static_cast<std::size_t>(Count)];
    std::vector<double> B(Knots.size() - 1, 0.0);
    for (std::size_t I = 0; I + 1 < Knots.size(); ++I)
        B[I] = (Knots[I] <= T && T < Knots[I + 1]) || (T == Last && Knots[I] < Last && Knots[I + 1] == Last) ? 1 : 0;
    for (int P = 1; P < Order; ++P)
        for (std::size_t I = 0; I + static_cast<std::size_t>(P) + 1 < Knots.size(); ++I) {
            const double A = Knots[I + static_cast<std::size_t>(P)] - Knots[I];
            const double C = Knots[I + static_cast<std::size_t>(P) + 1] - Knots[I + 1];
            B[I] = (A > 0 ? (T - Knots[I]) / A * B[I] : 0) +
                   (C > 0 ? (Knots[I + static_cast<std::size_t>(P) + 1] - T) / C * B[I + 1] : 0);
        }
    B.resize(static_cast<std::size_t>(Count));
    return B;
}

// The net's point at (Tu, Tv) of its parameter range.
inline TOwnPoint NetPoint(const TBSplineSurface& S, double Tu, double Tv) {
    const int NU = S.NumU(), NV = S.NumV(), KU = S.OrderU(), KV = S.OrderV();
    std::vector<double> U(static_cast<std::size_t>(NU + KU)), V(static_cast<std::size_t>(NV + KV));
    for (std::size_t I = 0; I < U.size(); ++I) U[I] = S.KnotU(static_cast<int>(I) + 1);
    for (std::size_t I = 0; I < V.size(); ++I) V[I] = S.KnotV(static_cast<int>(I) + 1);
    const std::vector<double> Bu = Basis(U, KU, NU, Tu), Bv = Basis(V, KV, NV, Tv);
    double X = 0, Y = 0, Z = 0, W = 0;
    for (int I = 0; I < NU; ++I)
        for (int J = 0; J < NV; ++J) {
            const TRPoint& Q = S.Point(I, J);
            const double F = Bu[static_cast<std::size_t>(I)] * Bv[static_cast<std::size_t>(J)] * Q.W;
            X += F * Q.X, Y += F * Q.Y, Z += F * Q.Z, W += F;
        }
    return {X / W, Y / W, Z / W};
}

// N + 1 x N + 1 points spread evenly over the parameter range, U outer.
inline std::vector<TOwnPoint> SampleNet(const TBSplineSurface& S, int N) {
    const int NU = S.NumU(), NV = S.NumV(), KU = S.OrderU(), KV = S.OrderV();
    std::vector<double> U(static_cast<std::size_t>(NU + KU)), V(static_cast<std::size_t>(NV + KV));
    for (std::size_t I = 0; I < U.size(); ++I) U[I] = S.KnotU(static_cast<int>(I) + 1);
    for (std::size_t I = 0; I < V.size(); ++I) V[I] = S.KnotV(static_cast<int>(I) + 1);
    // The basis functions that are not nought at each parameter value: (index, value).
    const auto NonZero = [](const std::vector<double>& B) {
        std::vector<std::pair<int, double>> Out;
        for (std::size_t I = 0; I < B.size(); ++I)
            if (B[I] != 0) Out.emplace_back(static_cast<int>(I), B[I]);
        return Out;
    };
    std::vector<std::vector<std::pair<int, double>>> Bv;
    for (int C = 0; C <= N; ++C)
        Bv.push_back(NonZero(Basis(V, KV, NV, V[static_cast<std::size_t>(KV - 1)] + (V[static_cast<std::size_t>(NV)] - V[static_cast<std::size_t>(KV - 1)]) * C / N)));
    std::vector<TOwnPoint> Out;
    for (int A = 0; A <= N; ++A) {
        const auto Bu = NonZero(Basis(U, KU, NU, U[static_cast<std::size_t>(KU - 1)] + (U[static_cast<std::size_t>(NU)] - U[static_cast<std::size_t>(KU - 1)]) * A / N));
        for (int C = 0; C <= N; ++C) {
            double X = 0, Y = 0, Z = 0, W = 0;
            for (const auto& [I, FI] : Bu)
                for (const auto& [J, FJ] : Bv[static_cast<std::size_t>(C)]) {
                    const TRPoint& Q = S.Point(I, J);
                    const double F = FI * FJ * Q.W;
                    X += F * Q.X, Y += F * Q.Y, Z += F * Q.Z, W += F;
                }
            Out.push_back({X / W, Y / W, Z / W});
        }
    }
    return Out;
}

// The volume a half hull's skin holds below the waterplane z = Draught and ahead of x = From, both
// sides: the side-view integral of the half-breadth over the skin sampled at N + 1 x N + 1 points,
// two flat triangles a cell, each clipped exactly at the waterplane and at x = From.
inline double OwnVolume(const TBSplineSurface& S, double Draught, double From, int N) {
    const std::vector<TOwnPoint> P = SampleNet(S, N);
    const auto At = [&](int A, int C) { return P[static_cast<std::size_t>(A) * static_cast<std::size_t>(N + 1) + static_cast<std::size_t>(C)]; };
    // The part of a polygon on the kept side of a plane (Keep(p) >= 0), Keep linear.
    const auto Clip = [](const std::vector<TOwnPoint>& In, auto Keep) {
        std::vector<TOwnPoint> Out;
        for (std::size_t I = 0; I < In.size(); ++I) {
            const TOwnPoint& A = In[I];
            const TOwnPoint& B = In[(I + 1) % In.size()];
            const double KA = Keep(A), KB = Keep(B);
            if (KA >= 0) Out.push_back(A);
            if ((KA >= 0) != (KB >= 0)) {
                const double T = KA / (KA - KB);
                Out.push_back({A.X + T * (B.X - A.X), A.Y + T * (B.Y - A.Y), A.Z + T * (B.Z - A.Z)});
            }
        }
        return Out;
    };
    double Sum = 0;
    for (int A = 0; A < N; ++A)
        for (int C = 0; C < N; ++C) {
            const TOwnPoint Q00 = At(A, C), Q10 = At(A + 1, C), Q01 = At(A, C + 1), Q11 = At(A + 1, C + 1);
            for (const std::vector<TOwnPoint>& Triangle : {std::vector<TOwnPoint>{Q00, Q10, Q11}, std::vector<TOwnPoint>{Q00, Q11, Q01}}) {
                const std::vector<TOwnPoint> Part = Clip(Clip(Triangle, [&](const TOwnPoint& Q) { return Draught - Q.Z; }),
                                                         [&](const TOwnPoint& Q) { return Q.X - From; });
                // y is linear over the flat triangle: each fan triangle holds its area times its
                // corners' mean y.
                for (std::size_t K = 1; K + 1 < Part.size(); ++K) {
                    const TOwnPoint &U = Part[0], &V = Part[K], &W = Part[K + 1];
                    const double Area = ((V.X - U.X) * (W.Z - U.Z) - (W.X - U.X) * (V.Z - U.Z)) / 2;
                    Sum += Area * (U.Y + V.Y + W.Y) / 3;
                }
            }
        }
    return 2 * std::fabs(Sum);
}

}  // namespace sarnova::test
