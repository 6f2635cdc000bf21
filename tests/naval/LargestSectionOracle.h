// A plain measure of a facet body's sections, written for the tests and sharing nothing with the
// program: the area of a section straight from the triangles it cuts, and the largest section found
// exactly between the x where the area changes its course.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "foundation/VkMaths.h"

namespace sarnova::test {

using TTriangles = std::vector<std::array<TMVector, 3>>;

// The area of the section x = X of the body the triangles (outward) close, below z = T: each
// triangle clipped below T, its piece of the outline where the plane crosses it turned so that the
// body lies on its left, and minus the integral of (z - T) dy along the pieces.
inline double SectionArea(const TTriangles& Body, double X, double T) {
    double Area = 0;
    for (const auto& Tri : Body) {
        if (!(std::min({Tri[0].X, Tri[1].X, Tri[2].X}) < X && X < std::max({Tri[0].X, Tri[1].X, Tri[2].X}))) continue;
        const TMVector U = VectorFromTo(Tri[0], Tri[1]), V = VectorFromTo(Tri[0], Tri[2]);
        const double Ny = U.Z * V.X - U.X * V.Z, Nz = U.X * V.Y - U.Y * V.X;
        std::vector<TMVector> Below;
        for (int K = 0; K < 3; ++K) {
            const TMVector &A = Tri[static_cast<std::size_t>(K)], &B = Tri[static_cast<std::size_t>((K + 1) % 3)];
            if (A.Z <= T) Below.push_back(A);
            if ((A.Z < T) != (B.Z < T) && A.Z != T && B.Z != T) {
                const double S = (T - A.Z) / (B.Z - A.Z);
                Below.push_back({A.X + S * (B.X - A.X), A.Y + S * (B.Y - A.Y), T});
            }
        }
        std::vector<TMVector> Cut;
        for (std::size_t K = 0; K < Below.size(); ++K) {
            const TMVector &A = Below[K], &B = Below[(K + 1) % Below.size()];
            if ((A.X - X) * (B.X - X) < 0) {
                const double S = (X - A.X) / (B.X - A.X);
                Cut.push_back({X, A.Y + S * (B.Y - A.Y), A.Z + S * (B.Z - A.Z)});
            }
        }
        if (Cut.size() != 2) continue;
        TMVector P = Cut[0], Q = Cut[1];
        if ((Q.Z - P.Z) * Ny - (Q.Y - P.Y) * Nz < 0) std::swap(P, Q);
        Area -= ((P.Z + Q.Z) / 2 - T) * (Q.Y - P.Y);
    }
    return Area;
}

// The largest section below z = T with From <= x <= To: between the x of the corners and of the
// points where edges cross z = T the area is a quadratic in x, fitted through three sections and its
// largest taken. Stretches shorter than 2e-9 count as steps.
inline double ExactLargestSection(const TTriangles& Body, double T, double From = -HUGE_VAL, double To = HUGE_VAL) {
    TTriangles Near;
    for (const auto& Tri : Body)
        if (std::max({Tri[0].X, Tri[1].X, Tri[2].X}) >= From && std::min({Tri[0].X, Tri[1].X, Tri[2].X}) <= To) Near.push_back(Tri);
    std::vector<double> Xs{From, To};
    for (const auto& Tri : Near)
        for (int K = 0; K < 3; ++K) {
            const TMVector &A = Tri[static_cast<std::size_t>(K)], &B = Tri[static_cast<std::size_t>((K + 1) % 3)];
            Xs.push_back(A.X);
            if ((A.Z - T) * (B.Z - T) < 0) Xs.push_back(A.X + (T - A.Z) / (B.Z - A.Z) * (B.X - A.X));
        }
    std::erase_if(Xs, [&](double X) { return !(X >= From && X <= To); });
    std::sort(Xs.begin(), Xs.end());
    double Best = 0;
    for (std::size_t I = 0; I + 1 < Xs.size(); ++I) {
        const double H = (Xs[I + 1] - Xs[I]) / 2;
        if (H < 1e-9) continue;
        const double M = Xs[I] + H, E = H * (1 - 1e-9);
        const double A0 = SectionArea(Near, M - E, T), A1 = SectionArea(Near, M, T), A2 = SectionArea(Near, M + E, T);
        // A1 + S u + K u^2 through the three.
        const double S = (A2 - A0) / (2 * E), K = (A2 + A0 - 2 * A1) / (2 * E * E);
        Best = std::max({Best, A0, A2});
        Best = std::max(Best, A1);
        // Across a short stretch the three sections' rounding swamps the curvature, and the largest is
        // as good as one of them.
        if (K < 0 && E > 1e-7 * std::max(1.0, std::fabs(M)) && std::fabs(S / (2 * K)) < E) Best = std::max(Best, A1 - S * S / (4 * K));
    }
    return Best;
}

// The largest section of a large body: sections every 1/Samples of its length (off the corners' x)
// find where the largest lie, and the exact search runs about the best three.
inline double SweptLargestSection(const TTriangles& Body, double T, int Samples = 300) {
    double X0 = HUGE_VAL, X1 = -HUGE_VAL;
    for (const auto& Tri : Body)
        for (const TMVector& P : Tri) X0 = std::min(X0, P.X), X1 = std::max(X1, P.X);
    const double H = (X1 - X0) / Samples;
    std::vector<std::pair<double, double>> Areas;
    for (int I = 0; I < Samples; ++I) {
        const double X = X0 + H * (I + 0.5 + 0.0123456789);
        Areas.push_back({SectionArea(Body, X, T), X});
    }
    std::sort(Areas.begin(), Areas.end(), std::greater<>());
    double Best = 0;
    for (std::size_t K = 0; K < 3 && K < Areas.size(); ++K)
        Best = std::max(Best, ExactLargestSection(Body, T, Areas[K].second - 1.5 * H, Areas[K].second + 1.5 * H));
    return Best;
}

}  // namespace sarnova::test
