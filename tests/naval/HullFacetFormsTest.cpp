// A hull given by its facets gives the figures of the polyhedron it is, whichever way the facets are
// drawn: whole, as either half, off the centre plane, partly or wholly turned inside out, with
// T-junctions, cut finer, moved and scaled from half a metre to 400 m or written in millimetres. Each
// form is checked against the exact figures of the same polyhedron from a plain separate
// integration, at draughts from 1 % of the depth to above the deck.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "PolyhedronOracle.h"
#include "foundation/Console.h"
#include "foundation/Errors.h"
#include "foundation/Polygon.h"
#include "naval/HullHydrostatics.h"
#include "naval/HullMeshes.h"
#include "naval/HydroTable.h"
#include "naval/VkHydro.h"

namespace sarnova::test {
namespace {

using polyoracle::Pt;
using Tri = std::array<Pt, 3>;
using Outline = std::vector<std::array<double, 2>>;

// A hull by its half sections: each runs over the starboard side from the keel on the centre plane
// (y = 0) to the deck on it, every station with the same number of points.
struct THullLines {
    const char* Name;
    std::vector<double> Stations;
    std::vector<Outline> Halves;
};

double Cross2(const std::array<double, 2>& O, const std::array<double, 2>& A, const std::array<double, 2>& B) {
    return (A[0] - O[0]) * (B[1] - O[1]) - (A[1] - O[1]) * (B[0] - O[0]);
}

// Ear clipping of a simple polygon, counter-clockwise: triangles of its point numbers.
std::vector<std::array<int, 3>> Ears(const Outline& P) {
    std::vector<int> Left(P.size());
    for (std::size_t I = 0; I < P.size(); ++I) Left[I] = static_cast<int>(I);
    std::vector<std::array<int, 3>> Out;
    while (Left.size() > 3) {
        const std::size_t N = Left.size();
        bool Cut = false;
        for (std::size_t I = 0; I < N && !Cut; ++I) {
            const int A = Left[(I + N - 1) % N], B = Left[I], C = Left[(I + 1) % N];
            if (Cross2(P[A], P[B], P[C]) <= 0) continue;
            bool Empty = true;
            for (int K : Left) {
                if (K == A || K == B || K == C) continue;
                if (Cross2(P[A], P[B], P[K]) >= 0 && Cross2(P[B], P[C], P[K]) >= 0 && Cross2(P[C], P[A], P[K]) >= 0)
                    Empty = false;
            }
            if (!Empty) continue;
            Out.push_back({A, B, C});
            Left.erase(Left.begin() + static_cast<std::ptrdiff_t>(I));
            Cut = true;
        }
        if (!Cut) break;
    }
    Out.push_back({Left[0], Left[1], Left[2]});
    return Out;
}

// The surface lofted through the outlines (counter-clockwise seen from ahead; Closed when the outline
// runs all round), outward, without its ends.
std::vector<Tri> Sides(const std::vector<double>& X, const std::vector<Outline>& S, bool Closed) {
    std::vector<Tri> T;
    const std::size_t M = S.front().size();
    auto P = [&](std::size_t I, std::size_t J) { return Pt{X[I], S[I][J % M][0], S[I][J % M][1]}; };
    for (std::size_t I = 0; I + 1 < X.size(); ++I)
        for (std::size_t J = 0; J < (Closed ? M : M - 1); ++J) {
            T.push_back({P(I, J), P(I + 1, J + 1), P(I + 1, J)});
            T.push_back({P(I, J), P(I, J + 1), P(I + 1, J + 1)});
        }
    return T;
}

// The two ends, outward.
void AddEnds(const std::vector<double>& X, const std::vector<Outline>& S, std::vector<Tri>& T) {
    auto P = [&](std::size_t I, int J) { return Pt{X[I], S[I][static_cast<std::size_t>(J)][0], S[I][static_cast<std::size_t>(J)][1]}; };
    const std::size_t Last = X.size() - 1;
    for (const auto& E : Ears(S.front())) T.push_back({P(0, E[0]), P(0, E[2]), P(0, E[1])});
    for (const auto& E : Ears(S.back())) T.push_back({P(Last, E[0]), P(Last, E[1]), P(Last, E[2])});
}

std::vector<Tri> Mirrored(std::vector<Tri> Tris) {
    for (Tri& T : Tris) {
        for (Pt& P : T) P[1] = -P[1];
        std::swap(T[1], T[2]);
    }
    return Tris;
}

// The starboard side and its mirror image, closed by the whole sections at the ends.
std::vector<Tri> WholeOf(const THullLines& H) {
    std::vector<Tri> T = Sides(H.Stations, H.Halves, false);
    for (const Tri& F : Mirrored(T)) T.push_back(F);
    std::vector<Outline> Whole;
    for (const Outline& Half : H.Halves) {
        Outline W = Half;
        for (std::size_t K = Half.size() - 2; K >= 1; --K) W.push_back({-Half[K][0], Half[K][1]});
        Whole.push_back(W);
    }
    AddEnds(H.Stations, Whole, T);
    return T;
}

// The starboard side with its half ends, open along the centre plane.
std::vector<Tri> HalfOf(const THullLines& H) {
    std::vector<Tri> T = Sides(H.Stations, H.Halves, false);
    AddEnds(H.Stations, H.Halves, T);
    return T;
}

polyoracle::Body BodyOf(const std::vector<Tri>& Tris) {
    polyoracle::Body B;
    for (const Tri& T : Tris) {
        const int A = B.AddPoint(T[0][0], T[0][1], T[0][2]);
        B.AddPoint(T[1][0], T[1][1], T[1][2]);
        B.AddPoint(T[2][0], T[2][1], T[2][2]);
        B.AddFacet({A, A + 1, A + 2});
    }
    return B;
}

std::unique_ptr<TPolygonList> MeshOf(const std::vector<Tri>& Tris) {
    auto M = std::make_unique<TPolygonList>();
    auto V = [](const Pt& P) { return TMVector{P[0], P[1], P[2]}; };
    for (const Tri& T : Tris) M->Add(TriangleFromVectors(V(T[0]), V(T[1]), V(T[2])));
    return M;
}

std::vector<Tri> Moved(std::vector<Tri> Tris, double Dx, double Dy, double Dz, double K = 1) {
    for (Tri& T : Tris)
        for (Pt& P : T) P = {(P[0] + Dx) * K, (P[1] + Dy) * K, (P[2] + Dz) * K};
    return Tris;
}

// Each triangle for which Pick holds cut into four at its edge midpoints.
template <class TPick>
std::vector<Tri> Split(const std::vector<Tri>& Tris, TPick Pick) {
    std::vector<Tri> Out;
    auto Mid = [](const Pt& A, const Pt& B) { return Pt{(A[0] + B[0]) / 2, (A[1] + B[1]) / 2, (A[2] + B[2]) / 2}; };
    for (const Tri& T : Tris) {
        if (!Pick(T)) {
            Out.push_back(T);
            continue;
        }
        const Pt A = Mid(T[0], T[1]), B = Mid(T[1], T[2]), C = Mid(T[2], T[0]);
        Out.push_back({T[0], A, C});
        Out.push_back({A, T[1], B});
        Out.push_back({C, B, T[2]});
        Out.push_back({A, B, C});
    }
    return Out;
}

double CentroidX(const Tri& T) { return (T[0][0] + T[1][0] + T[2][0]) / 3; }
double CentroidY(const Tri& T) { return (T[0][1] + T[1][1] + T[2][1]) / 3; }

const THullLines Hulls[] = {
    {"box barge", {0, 60}, {{{0, 0}, {6, 0}, {6, 6}, {0, 6}}, {{0, 0}, {6, 0}, {6, 6}, {0, 6}}}},
    // Hard chines, a deadrise, a transom and a keel that rises to a narrow bow.
    {"planing hull with a transom",
     {0, 8, 16, 24, 30},
     {{{0, 0}, {3, 0.6}, {3.2, 3}, {0, 3}},
      {{0, 0}, {3, 0.6}, {3.2, 3}, {0, 3}},
      {{0, 0.1}, {2.8, 0.8}, {3.1, 3}, {0, 3}},
      {{0, 0.5}, {2, 1.3}, {2.6, 3}, {0, 3}},
      {{0, 2}, {0.3, 2.4}, {0.4, 3}, {0, 3}}}},
    // Not convex: a fin keel, a hollow bilge and tumblehome.
    {"tumblehome hull with a fin keel",
     {0, 10, 20, 30, 40},
     {{{0, 0.5}, {0.3, 0.5}, {0.3, 1.5}, {1.5, 1.7}, {2, 3.5}, {1.6, 5}, {0, 5}},
      {{0, 0}, {0.3, 0}, {0.3, 1.5}, {3, 1.8}, {4, 3.5}, {3.2, 5}, {0, 5}},
      {{0, 0}, {0.3, 0}, {0.3, 1.4}, {3.2, 1.7}, {4.2, 3.5}, {3.4, 5}, {0, 5}},
      {{0, 0.2}, {0.3, 0.2}, {0.3, 1.5}, {2.6, 1.9}, {3.5, 3.5}, {2.8, 5}, {0, 5}},
      {{0, 1.2}, {0.2, 1.2}, {0.2, 1.8}, {0.4, 2}, {0.6, 3.5}, {0.5, 5}, {0, 5}}}},
};

struct TForm {
    std::string Name;
    std::vector<Tri> Facets;
    // The polyhedron the facets stand for, and how far it was moved (then scaled).
    std::vector<Tri> Body;
};

std::vector<TForm> FormsOf(const THullLines& H) {
    const std::vector<Tri> Whole = WholeOf(H), Half = HalfOf(H);
    std::vector<TForm> F;
    F.push_back({"whole", Whole, Whole});
    F.push_back({"starboard half", Half, Whole});
    F.push_back({"port half", Mirrored(Half), Whole});
    double Breadth = 0;
    for (const Outline& O : H.Halves)
        for (const auto& P : O) Breadth = std::max(Breadth, P[0]);
    F.push_back({"whole off the centre plane", Moved(Whole, 0, Breadth + 1.5, 0), Moved(Whole, 0, Breadth + 1.5, 0)});
    std::vector<Tri> Turned = Whole;
    for (Tri& T : Turned)
        if (CentroidY(T) < 0) std::swap(T[1], T[2]);
    F.push_back({"port side turned inside out", Turned, Whole});
    // Every facet facing in: the body is turned as a whole, no facet against its neighbours.
    std::vector<Tri> Inside = Whole;
    for (Tri& T : Inside) std::swap(T[1], T[2]);
    F.push_back({"whole inside out", Inside, Whole});
    std::mt19937 Random(83);
    Turned = Whole;
    for (Tri& T : Turned)
        if (Random() % 10 == 0) std::swap(T[1], T[2]);
    F.push_back({"a tenth turned at random", Turned, Whole});
    const double Middle = (H.Stations.front() + H.Stations.back()) / 2;
    F.push_back({"T-junctions", Split(Whole, [Middle](const Tri& T) { return CentroidX(T) > Middle; }), Whole});
    F.push_back({"half with T-junctions", Split(Half, [Middle](const Tri& T) { return CentroidX(T) > Middle; }), Whole});
    F.push_back({"cut finer", Split(Whole, [](const Tri&) { return true; }), Whole});
    const std::vector<Tri> Shifted = Moved(Whole, 37, 0, -2.5);
    F.push_back({"moved along and down", Shifted, Shifted});
    const double L = H.Stations.back() - H.Stations.front();
    for (double Length : {0.5, 400.0}) {
        const std::vector<Tri> Scaled = Moved(Half, 0, 0, 0, Length / L);
        F.push_back({"half scaled to " + std::to_string(Length) + " m", Scaled, Moved(Whole, 0, 0, 0, Length / L)});
    }
    F.push_back({"in millimetres", Moved(Whole, 0, 0, 0, 1000), Moved(Whole, 0, 0, 0, 1000)});
    return F;
}

struct TBounds {
    double XMin = HUGE_VAL, XMax = -HUGE_VAL, YMin = HUGE_VAL, YMax = -HUGE_VAL, ZMin = HUGE_VAL, ZMax = -HUGE_VAL;
};

TBounds BoundsOf(const std::vector<Tri>& Tris) {
    TBounds B;
    for (const Tri& T : Tris)
        for (const Pt& P : T) {
            B.XMin = std::min(B.XMin, P[0]);
            B.XMax = std::max(B.XMax, P[0]);
            B.YMin = std::min(B.YMin, P[1]);
            B.YMax = std::max(B.YMax, P[1]);
            B.ZMin = std::min(B.ZMin, P[2]);
            B.ZMax = std::max(B.ZMax, P[2]);
        }
    return B;
}

// Every figure within 0.1 % of the exact one; positions along and across within 0.1 % of the length
// and breadth, heights within 0.1 % of the height above the keel.
void ExpectFigures(const THydrostaticsData& R, const polyoracle::Figures& W, const TBounds& B, const std::string& What) {
    const double L = B.XMax - B.XMin, Beam = B.YMax - B.YMin;
    auto Near = [&](double Got, double Want, double Scale, const char* Name) {
        EXPECT_NEAR(Got, Want, 1e-3 * Scale) << What << ": " << Name;
    };
    Near(R.Volume, W.Volume, W.Volume, "volume");
    Near(R.LCB, W.LCB, L, "LCB");
    Near(R.TCB, W.TCB, Beam, "TCB");
    Near(R.VCB - B.ZMin, W.VCB - B.ZMin, W.VCB - B.ZMin, "VCB");
    Near(R.WettedArea, W.WettedArea, W.WettedArea, "wetted area");
    if (W.WhollyImmersed) {
        EXPECT_EQ(R.WaterPlanArea, 0) << What;
        EXPECT_TRUE(std::isnan(R.LCF)) << What << ": LCF " << R.LCF;
        EXPECT_EQ(R.BMT, 0) << What;
        EXPECT_EQ(R.BML, 0) << What;
        EXPECT_EQ(R.KMT, R.VCB) << What;
        EXPECT_FALSE(R.Note.empty()) << What;
        return;
    }
    EXPECT_TRUE(R.Note.empty()) << What << ": " << R.Note;
    Near(R.WaterPlanArea, W.WaterplaneArea, W.WaterplaneArea, "WPA");
    Near(R.LCF, W.LCF, L, "LCF");
    Near(R.TCF, W.TCF, Beam, "TCF");
    Near(R.BMT, W.BMT, W.BMT, "BMT");
    Near(R.BML, W.BML, W.BML, "BML");
}

TEST(HullFacetForms, EveryFormGivesTheFiguresOfItsPolyhedron) {
    for (const THullLines& H : Hulls)
        for (const TForm& F : FormsOf(H)) {
            const std::string Name = std::string(H.Name) + ", " + F.Name;
            const polyoracle::Body Body = BodyOf(F.Body);
            const TBounds B = BoundsOf(F.Body);
            const auto Mesh = MeshOf(F.Facets);
            const THullHydrostatics Hull(Mesh.get(), "Hull");
            EXPECT_EQ(Hull.TurnedFacets() > 0, F.Name.find("turned") != std::string::npos) << Name;
            // The object faces out of the body however its facets came: a draught says nothing of
            // normals pointing inwards.
            std::vector<std::string> Said;
            const auto Saved = GConsole->OnLine;
            GConsole->OnLine = [&Said](const std::string& Line) { Said.push_back(Line); };
            for (double Fraction : {0.01, 0.5, 0.99, 1.1}) {
                const double Draught = B.ZMin + Fraction * (B.ZMax - B.ZMin);
                THydrostaticsData R;
                Hull.AtDraught(Draught, R);
                ExpectFigures(R, polyoracle::Hydrostatics(Body, Draught), B, Name + " at " + std::to_string(Fraction) + " of the depth");
            }
            GConsole->OnLine = Saved;
            EXPECT_TRUE(Said.empty()) << Name << ": " << Said.front();
        }
}

// A B-spline hull gives the same figures, scaled, from a half-metre model to a ship in millimetres,
// and moved along or down.
TEST(HullFacetForms, SurfaceHullIsJudgedAtItsOwnScale) {
    constexpr double L = 100, B = 10, T = 6.25;
    struct TCase {
        double Scale, Dx, Dz;
    };
    const double Fractions[] = {0.2, 0.5, 0.97};
    // Per fraction of the depth: the figures brought back to the hull's own scale and place.
    auto FiguresOf = [&](const TCase& C) {
        auto S = WigleySurface(L * C.Scale, B * C.Scale, T * C.Scale);
        for (int I = 0; I < 7; ++I)
            for (int J = 0; J < 4; ++J) {
                S->Point(I, J).X += C.Dx;
                S->Point(I, J).Z += C.Dz;
            }
        S->UpdateKnots();
        const THullHydrostatics Hull(static_cast<TSurface*>(S.get()), "Wigley");
        std::vector<std::vector<double>> Figures;
        for (double Fraction : Fractions) {
            THydrostaticsData R;
            Hull.AtDraught(C.Dz + Fraction * T * C.Scale, R);
            const double K = C.Scale;
            Figures.push_back({R.Volume / (K * K * K), (R.LCB - C.Dx) / K, (R.VCB - C.Dz) / K, R.WaterPlanArea / (K * K),
                               (R.LCF - C.Dx) / K, R.BMT / K, R.BML / K, R.WettedArea / (K * K), R.MCT / (K * K * K)});
        }
        return Figures;
    };
    const char* Names[] = {"volume", "LCB", "VCB", "WPA", "LCF", "BMT", "BML", "wetted area", "MCT"};
    const auto Want = FiguresOf({1, 0, 0});
    for (const TCase& C : {TCase{0.006, 0, 0}, TCase{1000, 0, 0}, TCase{1, 37, -2.5}}) {
        const auto Got = FiguresOf(C);
        for (std::size_t F = 0; F < std::size(Fractions); ++F)
            for (std::size_t I = 0; I < Want[F].size(); ++I)
                EXPECT_NEAR(Got[F][I], Want[F][I], 1e-6 * (I == 1 || I == 4 ? L : std::fabs(Want[F][I])))
                    << Names[I] << " at " << Fractions[F] << " T, scale " << C.Scale << ", moved " << C.Dx << ", " << C.Dz;
    }
}

// Several bodies: a catamaran of two whole demihulls, one of them drawn as a half would be, mirrored.
TEST(HullFacetForms, TwoBodiesAddUp) {
    const THullLines& Demi = Hulls[1];
    const std::vector<Tri> Starboard = Moved(WholeOf(Demi), 0, 5, 0);
    std::vector<Tri> Both = Starboard;
    for (const Tri& T : Mirrored(Starboard)) Both.push_back(T);
    std::vector<Tri> Turned = Both;
    for (Tri& T : Turned)
        if (CentroidY(T) < 0) std::swap(T[1], T[2]);
    const polyoracle::Body Body = BodyOf(Both);
    const TBounds B = BoundsOf(Both);
    for (const auto& Facets : {Both, Turned}) {
        const auto Mesh = MeshOf(Facets);
        const THullHydrostatics Hull(Mesh.get(), "Catamaran");
        for (double Draught : {0.5, 2.0, 3.5}) {
            THydrostaticsData R;
            Hull.AtDraught(Draught, R);
            ExpectFigures(R, polyoracle::Hydrostatics(Body, Draught), B, "catamaran at " + std::to_string(Draught));
        }
    }
}

// A flat quadrilateral that is not convex (a dart, as a transom at a reflex knuckle may be) counts
// the area it covers, from whichever corner it is written: a prism of dart section whose end caps are
// one quadrilateral each.
TEST(HullFacetForms, AQuadrilateralThatIsNotConvexCountsItsOwnArea) {
    // Anticlockwise in (y, z); corner 1 is reflex. The section's area is 4.
    const Outline Dart = {{-2, 0}, {0, 1}, {2, 0}, {0, 3}};
    const double L = 12;
    auto At = [&](std::size_t K, double X) { return Pt{X, Dart[K % 4][0], Dart[K % 4][1]}; };
    // The oracle's facets: the sides, and the caps cut at the reflex corner.
    std::vector<Tri> Exact;
    for (std::size_t K = 0; K < 4; ++K) {
        Exact.push_back({At(K, 0), At(K + 1, 0), At(K + 1, L)});
        Exact.push_back({At(K, 0), At(K + 1, L), At(K, L)});
    }
    Exact.push_back({At(0, 0), At(3, 0), At(1, 0)});
    Exact.push_back({At(1, 0), At(3, 0), At(2, 0)});
    Exact.push_back({At(0, L), At(1, L), At(3, L)});
    Exact.push_back({At(1, L), At(2, L), At(3, L)});
    const polyoracle::Body Body = BodyOf(Exact);
    ASSERT_NEAR(polyoracle::Hydrostatics(Body, 10).Volume, 4 * L, 1e-9);
    const TBounds B = BoundsOf(Exact);
    for (std::size_t Start = 0; Start < 4; ++Start) {
        TPolygonList Mesh;
        auto Quad = [&Mesh](const Pt& P, const Pt& Q, const Pt& R, const Pt& S) {
            const double XYZ[12] = {P[0], P[1], P[2], Q[0], Q[1], Q[2], R[0], R[1], R[2], S[0], S[1], S[2]};
            Mesh.AddFresh(4, XYZ);
        };
        for (std::size_t K = 0; K < 4; ++K) Quad(At(K, 0), At(K + 1, 0), At(K + 1, L), At(K, L));
        Quad(At(Start, 0), At(Start + 3, 0), At(Start + 2, 0), At(Start + 1, 0));
        Quad(At(Start, L), At(Start + 1, L), At(Start + 2, L), At(Start + 3, L));
        const THullHydrostatics Hull(&Mesh, "Dart");
        for (double Draught : {0.5, 0.9, 2.0, 4.0}) {
            THydrostaticsData R;
            Hull.AtDraught(Draught, R);
            ExpectFigures(R, polyoracle::Hydrostatics(Body, Draught), B,
                          "caps from corner " + std::to_string(Start) + " at " + std::to_string(Draught));
        }
    }
}

// A hull's box is the box of its facets' corners, bit for bit: positions the list still holds for
// facets deleted do not widen it, and where zeros of both signs meet at a side the side keeps the
// sign the corners in their order give it.
TEST(HullFacetForms, BoxIsTheBoxOfTheCornersLeft) {
    auto Deleted = WigleyHull(100, 10, 6.25, 30, 12);
    Deleted->Add(TriangleFromVectors({500, 0, 0}, {501, 80, 0}, {500, 0, -40}));
    Deleted->Delete(Deleted->Count() - 1);
    // A facet on the keel's plane at z = -0 whose positions come first in the list and its corners last.
    const auto Stray = TriangleFromVectors({-1.25, 0.01, -0.0}, {1.25, 0.11, -0.0}, {0.125, 0.21, -0.0});
    auto Zeros = std::make_unique<TPolygonList>();
    Zeros->Add(Stray);
    auto Wigley = WigleyHull(100, 10, 6.25, 30, 12);
    Zeros->TakeFrom(*Wigley);
    Zeros->Delete(0);
    Zeros->Add(Stray);
    for (const TPolygonList* Mesh : {Deleted.get(), Zeros.get()}) {
        const TMBox Want = Mesh->Extents();
        const TMBox Got = THullHydrostatics(Mesh, "Hull").Extents();
        for (const auto& [G, W] : {std::pair{Got.Min, Want.Min}, std::pair{Got.Max, Want.Max}})
            for (const auto& [A, B] : {std::pair{G.X, W.X}, std::pair{G.Y, W.Y}, std::pair{G.Z, W.Z}}) {
                EXPECT_EQ(A, B);
                EXPECT_EQ(std::signbit(A), std::signbit(B));
            }
    }
}

// A whole body against the centre plane without a lid is no half: its open sheer runs along the
// centre plane only at its top.
TEST(HullFacetForms, LidlessBodyAgainstTheCentrePlaneIsWhole) {
    std::vector<Tri> Box;
    for (const Tri& T : WholeOf(Hulls[0]))
        if (!(T[0][2] == 6 && T[1][2] == 6 && T[2][2] == 6)) Box.push_back(T);
    Box = Moved(Box, 0, 6, 0);
    const auto Mesh = MeshOf(Box);
    const THullHydrostatics Hull(Mesh.get(), "Hull");
    THydrostaticsData R;
    Hull.AtDraught(3, R);
    EXPECT_NEAR(R.Volume, 2160, 1e-9);
    EXPECT_NEAR(R.TCB, 6, 1e-9);
}

// A band with a half twist has no inside and outside: its facets cannot all be turned to face out,
// and it is refused by name.
TEST(HullFacetForms, SurfaceWithoutInsideIsRefused) {
    constexpr int N = 24;
    auto P = [](int I, double S) {
        const double T = 2 * std::numbers::pi * I / N, R = 10 + 2 * S * std::cos(T / 2);
        return Pt{R * std::cos(T), R * std::sin(T), 5 + 2 * S * std::sin(T / 2)};
    };
    std::vector<Tri> Band;
    // The last step meets the first across the twist, where the two edges change places.
    for (int I = 0; I < N; ++I) {
        Band.push_back({P(I, -1), P(I + 1, -1), P(I + 1, 1)});
        Band.push_back({P(I, -1), P(I + 1, 1), P(I, 1)});
    }
    const auto Mesh = MeshOf(Band);
    try {
        const THullHydrostatics Hull(Mesh.get(), "Band");
        FAIL() << "a band with a half twist was taken for a hull";
    } catch (const EError& E) {
        EXPECT_EQ(std::string(E.what()).rfind("Band: the hull has no inside and outside", 0), 0u) << E.what();
    }
}

// A corner that is no number would turn every figure into no number: such a hull is refused by name,
// wherever the corner lies among the facets (a box of the corners forgets one that comes before
// others) and whether the facet was made so or moved there; a corner at infinity leaves the hull no
// extent.
TEST(HullFacetForms, CornersThatAreNotNumbersAreRefused) {
    const std::vector<Tri> Whole = WholeOf(Hulls[0]);
    const double NaN = std::nan("");
    struct TCase {
        std::string What;
        std::size_t Facet;
        double Value;
        bool Moved;
        std::string Message;
    };
    const std::string NotANumber = "Hull: the hull has a corner that is not a number", NoExtent = "Hull: the hull has no extent";
    const TCase Cases[] = {{"the first facet", 0, NaN, false, NotANumber},
                           {"a facet amidships", Whole.size() / 2, NaN, false, NotANumber},
                           {"the last facet", Whole.size() - 1, NaN, false, NotANumber},
                           {"a moved corner", Whole.size() / 3, NaN, true, NotANumber},
                           {"a corner at infinity", Whole.size() / 2, HUGE_VAL, false, NoExtent}};
    for (const TCase& C : Cases) {
        std::vector<Tri> Tris = Whole;
        if (!C.Moved) Tris[C.Facet][1][2] = C.Value;
        const auto Mesh = MeshOf(Tris);
        if (C.Moved) {
            const TMVector P = PolygonCornerOrOrigin(Mesh->Polygon(static_cast<int>(C.Facet)), 1).Vector();
            Mesh->Polygon(static_cast<int>(C.Facet)).MoveCorner(1, {P.X, C.Value, P.Z});
        }
        try {
            const THullHydrostatics Hull(Mesh.get(), "Hull");
            ADD_FAILURE() << C.What << ": taken for a hull";
        } catch (const EError& E) {
            EXPECT_EQ(std::string(E.what()), C.Message) << C.What;
        }
    }
}

// A mesh with a hole under water is refused by name, T-junctions or not; a hole above the water is
// no matter.
TEST(HullFacetForms, HolesBelowTheWaterAreRefused) {
    std::vector<Tri> Whole = Split(WholeOf(Hulls[0]), [](const Tri& T) { return CentroidX(T) > 30; });
    // Take out one facet of the bottom and one of the deck.
    std::vector<Tri> Holed;
    bool Bottom = false, Deck = false;
    for (const Tri& T : Whole) {
        const double Z = (T[0][2] + T[1][2] + T[2][2]) / 3;
        if (!Bottom && Z == 0 && CentroidX(T) > 30) {
            Bottom = true;
            continue;
        }
        if (!Deck && Z == 6) {
            Deck = true;
            continue;
        }
        Holed.push_back(T);
    }
    ASSERT_TRUE(Bottom && Deck);
    const auto Mesh = MeshOf(Holed);
    const THullHydrostatics Hull(Mesh.get(), "Hull1");
    THydrostaticsData R;
    try {
        Hull.AtDraught(3, R);
        FAIL() << "a hole in the bottom was not refused";
    } catch (const EError& E) {
        EXPECT_EQ(std::string(E.what()).rfind("Hull1: the hull is not closed: ", 0), 0u) << E.what();
    }
}

// Above the deck the figures that do not exist are blank in the table, and the row says why.
TEST(HullFacetForms, TableLeavesMissingFiguresBlankAndSaysWhy) {
    const auto Mesh = MeshOf(WholeOf(Hulls[0]));
    const THullHydrostatics Hull(Mesh.get(), "Hull");
    THydrostaticsTable Table;
    Table.Reset();
    for (double Draught : {3.0, 7.0}) {
        THydrostaticsData R;
        Hull.AtDraught(Draught, R);
        Table.AddRecord(R);
    }
    int LCF = -1;
    for (int C = 0; C < HydrostaticsColumnCount; ++C)
        if (Table.GetCellValue(C, 0) == TCellValue(std::string("LCF"))) LCF = C;
    ASSERT_GE(LCF, 0);
    ASSERT_TRUE(std::holds_alternative<double>(Table.GetCellValue(LCF, 1)));
    EXPECT_NEAR(std::get<double>(Table.GetCellValue(LCF, 1)), 30, 1e-9);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(Table.GetCellValue(LCF, 2)));
    EXPECT_EQ(Table.Note(1), "");
    EXPECT_EQ(Table.Note(2), "The hull is wholly immersed: it has no waterplane");
    EXPECT_TRUE(Table.HasNotes());
}

// A waterplane on a flat deck finds the deck's facets lying in it: the hull is as wholly immersed as
// just above, not given a waterplane of rounding and figures divided by it. An open hull's rim keeps
// its waterplane. On a flat bottom nothing is under water, as the sections find it, rather than a
// volume of rounding that every figure is divided by.
TEST(HullFacetForms, AWaterplaneOnTheDeckLeavesNoWaterplane) {
    const auto Mesh = MeshOf(WholeOf(Hulls[0]));
    const THullHydrostatics Hull(Mesh.get(), "Hull");
    const double Deck = Hull.Extents().Max.Z;
    THydrostaticsData Above;
    Hull.AtDraught(Deck + 1, Above);
    for (double Draught : {Deck * (1 - 1e-13), Deck, Deck * (1 + 1e-13)}) {
        THydrostaticsData R;
        Hull.AtDraught(Draught, R);
        EXPECT_EQ(R.WaterPlanArea, 0) << Draught;
        EXPECT_TRUE(std::isnan(R.LCF)) << Draught;
        EXPECT_EQ(R.Note, "The hull is wholly immersed: it has no waterplane") << Draught;
        for (double Figure : {R.Volume, R.LCB, R.VCB, R.KMT, R.KML, R.MCT}) EXPECT_TRUE(std::isfinite(Figure)) << Draught;
        EXPECT_NEAR(R.Volume, Above.Volume, 1e-9 * Above.Volume) << Draught;
        EXPECT_NEAR(R.KMT, Above.KMT, 1e-9 * Above.KMT) << Draught;
    }
    const double Bottom = Hull.Extents().Min.Z;
    for (double Draught : {Bottom - 1e-13, Bottom, Bottom + 1e-13}) {
        THydrostaticsData R;
        Hull.AtDraught(Draught, R);
        for (double Figure : {R.Volume, R.WaterPlanArea, R.LCB, R.VCB, R.KMT, R.BMT, R.KML, R.MCT}) EXPECT_EQ(Figure, 0) << Draught;
    }
    const auto Wigley = WigleyHull(100, 10, 6.25, 40, 16);
    const THullHydrostatics Open(Wigley.get(), "Wigley");
    THydrostaticsData R;
    Open.AtDraught(6.25, R);
    EXPECT_GT(R.WaterPlanArea, 600);
    EXPECT_EQ(R.Note, "");
}

// A pod drawn apart below the hull, wholly under water while the hull above is still dry: what is wet
// has no waterplane, and the row says so as over the deck (the waterplane's rounding remainder once
// gave an infinite or a made-up centre of flotation, or blanks without a word), in any facet order.
TEST(HullFacetForms, APodAloneUnderWaterHasNoWaterplane) {
    auto Both = BoxMesh(0, 10, -2, 2, 0, 2, true);
    Both->TakeFrom(*BoxMesh(2, 8, -0.5, 0.5, -3, -2, true));
    // As drawn, then as triangles shuffled and each begun at a corner of its own.
    TPolygonList Triangles;
    for (int I = 0; I < Both->Count(); ++I) {
        TMVector C[4];
        for (int K = 0; K < 4; ++K) C[K] = PolygonCornerOrOrigin(Both->Polygon(I), K).Vector();
        Triangles.Add(TriangleFromVectors(C[0], C[1], C[2]));
        Triangles.Add(TriangleFromVectors(C[0], C[2], C[3]));
    }
    for (unsigned Order = 0; Order < 4; ++Order) {
        const auto Shuffled = ShuffledFacets(Triangles, Order);
        const THullHydrostatics Hull(Order == 0 ? Both.get() : Shuffled.get(), "Hull");
        for (double Draught : {-1.7, -1.0, -0.3}) {
            THydrostaticsData R;
            Hull.AtDraught(Draught, R);
            SCOPED_TRACE("order " + std::to_string(Order) + ", draught " + std::to_string(Draught));
            EXPECT_NEAR(R.Volume, 6, 1e-9);
            EXPECT_NEAR(R.VCB, -2.5, 1e-9);
            EXPECT_NEAR(R.WettedArea, 26, 1e-9);
            EXPECT_EQ(R.WaterPlanArea, 0);
            EXPECT_TRUE(std::isnan(R.LCF) && std::isnan(R.TCF));
            EXPECT_EQ(R.KMT, R.VCB);
            EXPECT_EQ(R.Note, "The wet part of the hull is wholly immersed: it has no waterplane");
        }
    }
}

// A box drawn as facets, with what exports add to such a body: facets written twice, either way
// round; a deck or bulkhead inside it drawn as a plate of no thickness, a facet and its reverse; a
// strut standing on its deck. The figures are the body's, from closed forms, at draughts through the
// box, a hair either side of its deck and over the strut: a facet twice at the deck once gave a
// negative waterplane, a plate was wetted on both sides (+125 %), and a hair below the deck the face
// the strut stands on was wetted.
TEST(HullFacetForms, FacetsDrawnTwiceAndPlatesEncloseNothing) {
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    std::mt19937 Rng(std::getenv("SARNOVA_SEED") ? std::atoi(std::getenv("SARNOVA_SEED")) : 20261218);
    std::uniform_real_distribution<double> U(0, 1);
    for (int Case = 0; Case < (Long ? 600 : 30); ++Case) {
        const double L = 5 + 25 * U(Rng), B = 1 + 7 * U(Rng), D = 1 + 4 * U(Rng);
        const int Kind = static_cast<int>(Rng() % 5);
        // The strut: x A..A + Sl, y C..C + Sb, z D..D + Sh, standing within the deck.
        const double Sl = L * (0.1 + 0.5 * U(Rng)), Sb = B * (0.1 + 0.5 * U(Rng)), Sh = D * (0.3 + U(Rng));
        const double A = (L - Sl) * U(Rng), C = -B / 2 + (B - Sb) * U(Rng);
        const bool Strut = Kind == 4;
        // Each face as one quadrilateral or as two triangles on either diagonal.
        std::vector<std::unique_ptr<TPolygon>> Faces;
        const auto AddFaces = [&](const TPolygonList& Quads) {
            for (int I = 0; I < Quads.Count(); ++I) {
                TMVector Q[4];
                for (int K = 0; K < 4; ++K) Q[K] = PolygonCornerOrOrigin(Quads.Polygon(I), K).Vector();
                const int Way = static_cast<int>(Rng() % 3);
                if (Way == 0) {
                    Faces.push_back(QuadFromVectors(Q[0], Q[1], Q[2], Q[3]));
                    continue;
                }
                const int S = Way - 1;
                Faces.push_back(TriangleFromVectors(Q[S], Q[S + 1], Q[S + 2]));
                Faces.push_back(TriangleFromVectors(Q[S], Q[S + 2], Q[(S + 3) % 4]));
            }
        };
        AddFaces(*BoxMesh(0, L, -B / 2, B / 2, 0, D, true));
        if (Strut) AddFaces(*BoxMesh(A, A + Sl, C, C + Sb, D, D + Sh, true));
        const std::size_t Shell = Faces.size();
        // A plate inside: a deck at Level or a bulkhead at A, each facet and its reverse.
        const double Level = D * (0.2 + 0.6 * U(Rng));
        if (Kind == 2 || Kind == 3) {
            const std::array<TMVector, 4> Plate =
                Kind == 2 ? std::array<TMVector, 4>{TMVector{0, -B / 2, Level}, {L, -B / 2, Level}, {L, B / 2, Level}, {0, B / 2, Level}}
                          : std::array<TMVector, 4>{TMVector{A, -B / 2, 0}, {A, B / 2, 0}, {A, B / 2, D}, {A, -B / 2, D}};
            for (const auto& [I, J, K] : {std::array{0, 1, 2}, std::array{0, 2, 3}})
                for (bool Reverse : {false, true}) {
                    Faces.push_back(TriangleFromVectors(Plate[I], Plate[J], Plate[K]));
                    if (Reverse) FlipPolygon(*Faces.back());
                }
        }
        // Facets of the shell written twice, as they are or turned.
        if (Kind <= 1)
            for (int K = 1 + static_cast<int>(Rng() % 3); K > 0; --K) {
                const TPolygon& F = *Faces[Rng() % Shell];
                TMVector Q[4];
                for (int I = 0; I < F.CornerCount(); ++I) Q[I] = PolygonCornerOrOrigin(F, I).Vector();
                Faces.push_back(F.CornerCount() == 4 ? QuadFromVectors(Q[0], Q[1], Q[2], Q[3]) : TriangleFromVectors(Q[0], Q[1], Q[2]));
                if (Kind == 1) FlipPolygon(*Faces.back());
            }
        std::shuffle(Faces.begin(), Faces.end(), Rng);
        TPolygonList Mesh;
        for (auto& F : Faces) Mesh.Add(std::move(F));

        // The body's figures at T, from below (Above false) or from above a face lying at T.
        struct TFigures {
            double Volume, Waterplane, Wetted;
        };
        const auto Exact = [&](double T, bool Above) -> TFigures {
            const auto Under = [Above, T](double Z) { return Above ? T < Z : T <= Z; };
            const double Deck = L * B + 2 * (L + B) * D;
            if (Under(D)) return {L * B * T, L * B, L * B + 2 * (L + B) * T};
            if (!Strut) return {L * B * D, 0, Deck + L * B};
            if (Under(D + Sh)) return {L * B * D + Sl * Sb * (T - D), Sl * Sb, Deck + L * B - Sl * Sb + 2 * (Sl + Sb) * (T - D)};
            return {L * B * D + Sl * Sb * Sh, 0, Deck + L * B + 2 * (Sl + Sb) * Sh};
        };
        const THullHydrostatics Hull(&Mesh, "Hull");
        std::vector<double> Draughts{D * U(Rng), D, D * (1 - 1e-12), D * (1 + 1e-13), 1.5 * D + Sh, Level};
        if (Strut) Draughts.insert(Draughts.end(), {D + Sh * U(Rng), D + Sh, (D + Sh) * (1 - 1e-12)});
        for (double T : Draughts) {
            SCOPED_TRACE("case " + std::to_string(Case) + " kind " + std::to_string(Kind) + ", draught " + std::to_string(T) +
                         " of depth " + std::to_string(D));
            THydrostaticsData R;
            Hull.RowAtDraught(T, R);
            // At a face's level, or within the clip's rounding of it, either side's figures are the body's.
            double At = T;
            for (double Face : {D, D + Sh})
                if (std::fabs(T - Face) <= 1e-9 * Face) At = Face;
            bool Matched = false;
            for (bool Above : {false, true}) {
                const TFigures E = Exact(At, Above);
                const auto Near = [](double Value, double Exact) { return std::fabs(Value - Exact) <= 1e-8 * (1 + std::fabs(Exact)); };
                Matched = Matched || (Near(R.Volume, E.Volume) && Near(R.WaterPlanArea, E.Waterplane) && Near(R.WettedArea, E.Wetted));
            }
            EXPECT_TRUE(Matched) << "volume " << R.Volume << ", waterplane " << R.WaterPlanArea << ", wetted " << R.WettedArea
                                 << "; below " << Exact(At, false).Volume << " " << Exact(At, false).Wetted << ", above "
                                 << Exact(At, true).Volume << " " << Exact(At, true).Wetted << "; " << R.Note;
        }
    }
}

// Bodies of a facet list that cross each other with no corner inside the other are named as those
// that reach in with a corner are: a beam through both hulls of a catamaran, boxes crossing, boxes
// overlapping with their sides flush. Bodies that only touch are not.
TEST(HullFacetForms, BodiesCrossingWithNoCornerInsideAreNamed) {
    using TBox = std::array<double, 6>;
    const struct {
        const char* Name;
        std::vector<TBox> Boxes;
        double Draught;
        bool Named;
    } Cases[] = {
        {"beam through a catamaran", {{0, 30, 4, 6, 0, 3}, {0, 30, -6, -4, 0, 3}, {10, 20, -7, 7, 2, 4}}, 3.5, true},
        {"crossing boxes", {{0, 20, -2, 2, 0, 2}, {8, 10, -6, 6, 0, 2}}, 1, true},
        {"crossing low in the other", {{0, 20, -2, 2, 0, 2}, {8, 10, -6, 6, 0.5, 1.5}}, 1, true},
        {"overlapping with sides flush", {{0, 10, -1, 1, 0, 1}, {5, 15, -1, 1, 0, 1}}, 0.5, true},
        {"side by side", {{0, 10, -1, 1, 0, 1}, {10, 15, -1, 1, 0, 1}}, 0.5, false},
        {"a strut standing on a box", {{0, 10, -1, 1, 0, 1}, {3, 7, -0.3, 0.3, 1, 3}}, 2, false},
    };
    const std::string Why = "bodies of the facets reach into each other";
    for (const auto& C : Cases) {
        TPolygonList Mesh;
        for (const TBox& B : C.Boxes) Mesh.TakeFrom(*BoxMesh(B[0], B[1], B[2], B[3], B[4], B[5], true));
        const THullHydrostatics Hull(&Mesh, "Hull");
        THydrostaticsData R;
        Hull.RowAtDraught(C.Draught, R);
        EXPECT_EQ(R.Note.find(Why) != std::string::npos, C.Named) << C.Name << ": " << R.Note;
    }
}

}  // namespace
}  // namespace sarnova::test
