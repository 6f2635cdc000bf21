// A facet hull's figures do not depend on the order its facets come in, and its largest section is
// the largest of the immersed body's sections, against a plain measure of sections from Green's
// theorem that shares nothing with the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/Polygon.h"
#include "naval/HullHydrostatics.h"
#include "naval/HullMeshes.h"
#include "naval/HydroTable.h"
#include "naval/VkHydro.h"

namespace sarnova::test {
namespace {

using TTriangles = std::vector<std::array<TMVector, 3>>;

// The area of the section x = X of the body the triangles (outward) close, below z = T: each
// triangle clipped below T, its piece of the outline where the plane crosses it turned so that the
// body lies on its left, and minus the integral of (z - T) dy along the pieces.
double SectionArea(const TTriangles& Body, double X, double T) {
    double Area = 0;
    for (const auto& Tri : Body) {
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

// The largest section below z = T: between the x of the corners and of the points where edges cross
// z = T the area is a quadratic in x, fitted through three sections and its largest taken.
double ExactLargestSection(const TTriangles& Body, double T) {
    std::vector<double> Xs;
    for (const auto& Tri : Body)
        for (int K = 0; K < 3; ++K) {
            const TMVector &A = Tri[static_cast<std::size_t>(K)], &B = Tri[static_cast<std::size_t>((K + 1) % 3)];
            Xs.push_back(A.X);
            if ((A.Z - T) * (B.Z - T) < 0) Xs.push_back(A.X + (T - A.Z) / (B.Z - A.Z) * (B.X - A.X));
        }
    std::sort(Xs.begin(), Xs.end());
    double Best = 0;
    for (std::size_t I = 0; I + 1 < Xs.size(); ++I) {
        const double H = (Xs[I + 1] - Xs[I]) / 2;
        if (H < 1e-9) continue;
        const double M = Xs[I] + H, E = H * (1 - 1e-9);
        const double A0 = SectionArea(Body, M - E, T), A1 = SectionArea(Body, M, T), A2 = SectionArea(Body, M + E, T);
        // A1 + S u + K u^2 through the three.
        const double S = (A2 - A0) / (2 * E), K = (A2 + A0 - 2 * A1) / (2 * E * E);
        Best = std::max({Best, A0, A2});
        if (K < 0 && std::fabs(S / (2 * K)) < E) Best = std::max(Best, A1 - S * S / (4 * K));
    }
    return Best;
}

std::vector<THydrostaticsData> FiguresOf(const TPolygonList& Hull, const std::vector<double>& Draughts) {
    const THullHydrostatics Object(THullObject(&Hull), "Hull");
    std::vector<THydrostaticsData> Records;
    for (const double D : Draughts) {
        THydrostaticsData R;
        Object.AtDraught(D, R);
        Records.push_back(R);
    }
    return Records;
}

TEST(HullFacetOrder, TheSameHullInAnyFacetOrderGivesTheSameFigures) {
    const std::vector<double> Draughts{0.5137, 2.0137, 6.0137, 10.0137, 11.5137};
    struct TShape {
        std::string Name;
        int NX, NZ;
    };
    for (const TShape& Shape : {TShape{"flared hull", 40, 41}, TShape{"coarse flared hull", 13, 9}}) {
        const auto First = FiguresOf(*FlaredHull(Shape.NX, Shape.NZ, 0), Draughts);
        for (const auto& [Order, Seed] : {std::pair{1, 1u}, std::pair{2, 5u}, std::pair{2, 11u}}) {
            const auto Other = FiguresOf(*FlaredHull(Shape.NX, Shape.NZ, Order, Seed), Draughts);
            for (std::size_t D = 0; D < Draughts.size(); ++D) {
                auto Same = [&](const char* Label, double G, double W) {
                    if (std::isnan(G) && std::isnan(W)) return;
                    EXPECT_NEAR(G, W, 1e-12 * std::fabs(W))
                        << Shape.Name << " in order " << Order << "/" << Seed << " at " << Draughts[D] << ": " << Label;
                };
                for (const THydrostaticsColumn& C : HydrostaticsColumns()) Same(C.Label, Other[D].*C.Field, First[D].*C.Field);
                Same("largest section", Other[D].MaxSectionArea, First[D].MaxSectionArea);
            }
        }
    }
}

TEST(HullFacetOrder, TheLargestSectionIsTheLargestOfTheBody) {
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    struct TShape {
        int NX, NZ;
        std::vector<double> Draughts;
    };
    std::vector<TShape> Shapes{{40, 41, {2.0137, 6.0137, 10.0137, 11.5137}}, {17, 12, {0.3, 4.5, 7.77}}};
    if (Long) Shapes.push_back({80, 82, {1.0, 3.0, 6.0137, 9.0, 10.0137, 11.9}});
    for (const TShape& Shape : Shapes) {
        const TTriangles Body = FlaredHullTriangles(Shape.NX, Shape.NZ);
        const auto Shuffled = FlaredHull(Shape.NX, Shape.NZ, 2, 7);
        const auto Records = FiguresOf(*Shuffled, Shape.Draughts);
        for (std::size_t D = 0; D < Shape.Draughts.size(); ++D) {
            const double Want = ExactLargestSection(Body, Shape.Draughts[D]);
            const THydrostaticsData& R = Records[D];
            EXPECT_NEAR(R.MaxSectionArea, Want, 1e-9 * Want) << Shape.NX << " x " << Shape.NZ << " at " << Shape.Draughts[D];
            EXPECT_NEAR(R.CM, Want / (R.BWL * R.Draught), 1e-9) << Shape.Draughts[D];
            EXPECT_NEAR(R.CP, R.Volume / (R.LWL * Want), 1e-9) << Shape.Draughts[D];
        }
    }
}

}  // namespace
}  // namespace sarnova::test
