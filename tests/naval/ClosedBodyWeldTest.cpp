// Closed facet bodies (boxes, wedges, lofted prisms of uneven chined sections) drawn from a seeded
// generator and handed to the hull object every way a mesh may come: facets shuffled and begun at any
// corner, all or some of them facing in, corners split a hair apart across the borders of the cells
// the corners are welded on, the whole moved far from the origin or scaled. Every figure is held
// against a plain polyhedron oracle that shares nothing with the program, and the figures of one
// body against each other.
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

#include "foundation/Errors.h"
#include "foundation/GeomFacet.h"
#include "foundation/Polygon.h"
#include "naval/HullHydrostatics.h"
#include "naval/LargestSectionOracle.h"
#include "naval/MeshJoins.h"
#include "naval/PolyhedronOracle.h"
#include "naval/VkHydro.h"

namespace sarnova::test {
namespace {

// A closed body of triangles whose corners run counter-clockwise seen from outside.
struct TSolid {
    std::string Name;
    std::vector<TMVector> Points;
    std::vector<std::array<int, 3>> Triangles;
};

// A body lofted through stations at Xs, each an outline round its centre (y, z) of the points at the
// angles Angles (counter-clockwise seen from +x) and the radii Radii[station][point]; the ends closed
// by fans from their centres. The outlines are star-shaped about their centres, so the body is a
// simple polyhedron.
TSolid Lofted(const std::string& Name, const std::vector<double>& Xs, const std::vector<std::array<double, 2>>& Centres,
              const std::vector<double>& Angles, const std::vector<std::vector<std::array<double, 2>>>& Radii) {
    TSolid S{Name, {}, {}};
    const int N = static_cast<int>(Angles.size()), Stations = static_cast<int>(Xs.size());
    for (int I = 0; I < Stations; ++I)
        for (int J = 0; J < N; ++J) {
            const auto& C = Centres[static_cast<std::size_t>(I)];
            const auto& R = Radii[static_cast<std::size_t>(I)][static_cast<std::size_t>(J)];
            const double A = Angles[static_cast<std::size_t>(J)];
            S.Points.push_back({Xs[static_cast<std::size_t>(I)], C[0] + R[0] * std::cos(A), C[1] + R[1] * std::sin(A)});
        }
    auto Id = [N](int I, int J) { return I * N + (J % N); };
    for (int I = 0; I + 1 < Stations; ++I)
        for (int J = 0; J < N; ++J) {
            // Alternating diagonals.
            if ((I + J) % 2) {
                S.Triangles.push_back({Id(I, J), Id(I + 1, J + 1), Id(I + 1, J)});
                S.Triangles.push_back({Id(I, J), Id(I, J + 1), Id(I + 1, J + 1)});
            } else {
                S.Triangles.push_back({Id(I, J), Id(I, J + 1), Id(I + 1, J)});
                S.Triangles.push_back({Id(I, J + 1), Id(I + 1, J + 1), Id(I + 1, J)});
            }
        }
    const int Aft = static_cast<int>(S.Points.size());
    S.Points.push_back({Xs.front(), Centres.front()[0], Centres.front()[1]});
    const int Fore = static_cast<int>(S.Points.size());
    S.Points.push_back({Xs.back(), Centres.back()[0], Centres.back()[1]});
    for (int J = 0; J < N; ++J) {
        S.Triangles.push_back({Aft, Id(0, J + 1), Id(0, J)});
        S.Triangles.push_back({Fore, Id(Stations - 1, J), Id(Stations - 1, J + 1)});
    }
    return S;
}

// A body of the generator: a box, a wedge (a V section, narrowing or not along its length) or a
// prism hull of three to six uneven stations of five to nine chines, of a size and place of its own.
TSolid RandomSolid(std::mt19937& Random, int Kind) {
    std::uniform_real_distribution<double> U(0, 1);
    const double L = 4 + 40 * U(Random), B = 1 + 10 * U(Random), D = 0.5 + 6 * U(Random);
    const double X0 = -30 + 60 * U(Random), Y0 = -5 + 10 * U(Random), Z0 = -3 + 6 * U(Random);
    if (Kind == 0) {
        const double Root = std::sqrt(2.0);
        const std::vector<double> Angles{-3 * std::numbers::pi / 4, -std::numbers::pi / 4, std::numbers::pi / 4, 3 * std::numbers::pi / 4};
        const std::vector<std::array<double, 2>> Corner(4, {B / 2 * Root, D / 2 * Root});
        return Lofted("box", {X0, X0 + L}, {{Y0, Z0 + D / 2}, {Y0, Z0 + D / 2}}, Angles, {Corner, Corner});
    }
    if (Kind == 1) {
        // Keel below the centre, the deck edges above it; the fore end narrower by up to a half.
        const std::vector<double> Angles{-std::numbers::pi / 2, std::numbers::pi / 6, 5 * std::numbers::pi / 6};
        const double Narrow = 1 - 0.5 * U(Random);
        auto Section = [&](double K) {
            return std::vector<std::array<double, 2>>{{0, K * D * 2 / 3}, {K * B / 2 / std::cos(std::numbers::pi / 6), K * D / 3 / std::sin(std::numbers::pi / 6)},
                                                      {K * B / 2 / std::cos(std::numbers::pi / 6), K * D / 3 / std::sin(std::numbers::pi / 6)}};
        };
        return Lofted("wedge", {X0, X0 + L}, {{Y0, Z0 + D * 2 / 3}, {Y0, Z0 + D * 2 / 3}}, Angles, {Section(1), Section(Narrow)});
    }
    const int Stations = 3 + static_cast<int>(Random() % 4), N = 5 + static_cast<int>(Random() % 5);
    std::vector<double> Xs{X0};
    for (int I = 1; I < Stations; ++I) Xs.push_back(Xs.back() + L / Stations * (0.4 + 1.2 * U(Random)));
    std::vector<double> Angles;
    for (int J = 0; J < N; ++J) Angles.push_back(2 * std::numbers::pi * (J + 0.35 * (U(Random) - 0.5)) / N);
    std::vector<std::array<double, 2>> Centres;
    std::vector<std::vector<std::array<double, 2>>> Radii;
    for (int I = 0; I < Stations; ++I) {
        Centres.push_back({Y0 + 0.1 * B * (U(Random) - 0.5), Z0 + D / 2 + 0.1 * D * (U(Random) - 0.5)});
        auto& R = Radii.emplace_back();
        for (int J = 0; J < N; ++J) R.push_back({B / 2 * (0.5 + U(Random)), D / 2 * (0.5 + U(Random))});
    }
    return Lofted("prism hull", Xs, Centres, Angles, Radii);
}

TTriangles TrianglesOf(const TSolid& S) {
    TTriangles T;
    for (const auto& F : S.Triangles)
        T.push_back({S.Points[static_cast<std::size_t>(F[0])], S.Points[static_cast<std::size_t>(F[1])], S.Points[static_cast<std::size_t>(F[2])]});
    return T;
}

// The body moved by (Dx, Dy, Dz) and then scaled by K about the origin.
TSolid Placed(TSolid S, double Dx, double Dy, double Dz, double K) {
    for (TMVector& P : S.Points) P = {(P.X + Dx) * K, (P.Y + Dy) * K, (P.Z + Dz) * K};
    return S;
}

// How the facets of a body come to the hull object.
struct TWay {
    std::string Name;
    bool Shuffle = false;
    // Every facet turned in (1), one in three (3), none (0).
    int FacingIn = 0;
};

// The body's triangles as a facet list, each with positions of its own, the way Way says; Corner,
// when given, gives the place a facet's corner takes (a corner split into pieces).
template <class TCornerOf>
std::unique_ptr<TPolygonList> MeshOf(const TSolid& S, const TWay& Way, unsigned Seed, TCornerOf&& CornerOf) {
    std::vector<std::array<TMVector, 3>> T;
    for (std::size_t F = 0; F < S.Triangles.size(); ++F) {
        std::array<TMVector, 3> C;
        for (std::size_t K = 0; K < 3; ++K) C[K] = CornerOf(F, S.Triangles[F][K]);
        T.push_back(C);
    }
    std::mt19937 Random(Seed);
    if (Way.Shuffle) {
        std::shuffle(T.begin(), T.end(), Random);
        for (auto& C : T) std::rotate(C.begin(), C.begin() + Random() % 3, C.end());
    }
    auto M = std::make_unique<TPolygonList>();
    for (std::size_t F = 0; F < T.size(); ++F) {
        auto& C = T[F];
        if (Way.FacingIn > 0 && F % static_cast<std::size_t>(Way.FacingIn) == 0) std::swap(C[1], C[2]);
        M->Add(TriangleFromVectors(C[0], C[1], C[2]));
    }
    return M;
}

std::unique_ptr<TPolygonList> MeshOf(const TSolid& S, const TWay& Way = {}, unsigned Seed = 1) {
    return MeshOf(S, Way, Seed, [&S](std::size_t, int V) { return S.Points[static_cast<std::size_t>(V)]; });
}

// The figures compared, by name, from the program's record and the oracle's, and what each is
// measured to: an amount to itself, a place to the body's size, a metacentric radius and an area to
// the greater of itself and the size or its square (the waterplane near a round top is a small
// difference of large projections, known only to their rounding).
enum class TKind { Amount, Place, Radius, Area };
struct TFigure {
    const char* Name;
    double THydrostaticsData::*Field;
    double polyoracle::Figures::*Exact;
    TKind Kind;
    double Scale(double Want, double Size) const {
        switch (Kind) {
            case TKind::Place: return Size;
            case TKind::Radius: return std::max(std::fabs(Want), Size);
            case TKind::Area: return std::max(std::fabs(Want), Size * Size);
            default: return std::fabs(Want);
        }
    }
};
const TFigure Figures[] = {
    {"volume", &THydrostaticsData::Volume, &polyoracle::Figures::Volume, TKind::Amount},
    {"LCB", &THydrostaticsData::LCB, &polyoracle::Figures::LCB, TKind::Place},
    {"TCB", &THydrostaticsData::TCB, &polyoracle::Figures::TCB, TKind::Place},
    {"VCB", &THydrostaticsData::VCB, &polyoracle::Figures::VCB, TKind::Place},
    {"waterplane area", &THydrostaticsData::WaterPlanArea, &polyoracle::Figures::WaterplaneArea, TKind::Area},
    {"LCF", &THydrostaticsData::LCF, &polyoracle::Figures::LCF, TKind::Place},
    {"TCF", &THydrostaticsData::TCF, &polyoracle::Figures::TCF, TKind::Place},
    {"BMT", &THydrostaticsData::BMT, &polyoracle::Figures::BMT, TKind::Radius},
    {"BML", &THydrostaticsData::BML, &polyoracle::Figures::BML, TKind::Radius},
    {"wetted area", &THydrostaticsData::WettedArea, &polyoracle::Figures::WettedArea, TKind::Amount},
};

double SizeOf(const TSolid& S) {
    TMBox Box = EmptyBox;
    for (const TMVector& P : S.Points) ExtendBoxXYZ(Box, P.X, P.Y, P.Z);
    return VectorDistance(Box.Min, Box.Max);
}

// Draughts through the body: at a third of it and more, at a corner's height, near the top.
std::vector<double> DraughtsOf(const TSolid& S) {
    double Low = HUGE_VAL, High = -HUGE_VAL;
    for (const TMVector& P : S.Points) Low = std::min(Low, P.Z), High = std::max(High, P.Z);
    std::vector<double> Draughts{Low + 0.3137 * (High - Low), Low + 0.5 * (High - Low), Low + 0.9713 * (High - Low)};
    // A corner's height that lies inside, not at the keel or the deck.
    for (const TMVector& P : S.Points)
        if (P.Z > Low + 0.1 * (High - Low) && P.Z < High - 0.1 * (High - Low)) {
            Draughts.push_back(P.Z);
            break;
        }
    return Draughts;
}

// The records of the hull object at the draughts.
std::vector<THydrostaticsData> RecordsOf(const TPolygonList& Mesh, const std::vector<double>& Draughts) {
    const THullHydrostatics Hull(THullObject(&Mesh), "Hull");
    std::vector<THydrostaticsData> Records;
    for (const double T : Draughts) {
        THydrostaticsData R;
        Hull.AtDraught(T, R);
        Records.push_back(R);
    }
    return Records;
}

// The records of the facet road the runner takes: the hull object's facets clipped below each
// waterplane and added up afresh as one immersed body.
std::vector<THydrostaticsData> ClippedRecordsOf(const TPolygonList& Mesh, const std::vector<double>& Draughts) {
    const THullHydrostatics Hull(THullObject(&Mesh), "Hull");
    std::vector<THydrostaticsData> Records;
    for (const double T : Draughts) {
        THydrostaticsData R;
        ResetHydrostatics(R);
        MeshHydrostatics(*ClipPolygonsBelowLevel(*Hull.Facets(), T), R, true);
        Records.push_back(R);
    }
    return Records;
}

// The triangles of a facet list as they stand.
TTriangles TrianglesOf(const TPolygonList& Mesh) {
    TTriangles T;
    for (int I = 0; I < Mesh.Count(); ++I) {
        const TFacetRef F = Mesh.Polygon(I);
        T.push_back({F.StoredCorner(0).Vector(), F.StoredCorner(1).Vector(), F.StoredCorner(2).Vector()});
    }
    return T;
}

// Every figure of the records within Tolerance of the oracle's for the body the triangles close
// (facing out), measured as TFigure says, and, with Largest, the largest section within it of the
// exact largest.
void ExpectExact(const std::vector<THydrostaticsData>& Records, const TTriangles& Triangles, const std::vector<double>& Draughts,
                 const std::string& Where, double Tolerance = 1e-9, bool Largest = true) {
    polyoracle::Body Body;
    TMBox Box = EmptyBox;
    for (const auto& T : Triangles) {
        std::vector<int> Facet;
        for (const TMVector& P : T) {
            Facet.push_back(Body.AddPoint(P.X, P.Y, P.Z));
            ExtendBoxXYZ(Box, P.X, P.Y, P.Z);
        }
        Body.AddFacet(Facet);
    }
    const double Size = VectorDistance(Box.Min, Box.Max);
    for (std::size_t D = 0; D < Draughts.size(); ++D) {
        const polyoracle::Figures Want = polyoracle::Hydrostatics(Body, Draughts[D]);
        for (const TFigure& F : Figures) {
            const double W = Want.*F.Exact;
            EXPECT_NEAR(Records[D].*F.Field, W, Tolerance * F.Scale(W, Size)) << Where << " at " << Draughts[D] << ": " << F.Name;
        }
        if (!Largest) continue;
        const double Exact = ExactLargestSection(Triangles, Draughts[D]);
        EXPECT_NEAR(Records[D].MaxSectionArea, Exact, Tolerance * Exact) << Where << " at " << Draughts[D] << ": largest section";
    }
}

void ExpectExact(const std::vector<THydrostaticsData>& Records, const TSolid& S, const std::vector<double>& Draughts,
                 const std::string& Where, double Tolerance = 1e-9) {
    ExpectExact(Records, TrianglesOf(S), Draughts, Where, Tolerance);
}

// Every figure of Got within Tolerance of Want's, measured as TFigure says.
void ExpectSame(const std::vector<THydrostaticsData>& Got, const std::vector<THydrostaticsData>& Want, double Size,
                const std::string& Where, double Tolerance) {
    for (std::size_t D = 0; D < Want.size(); ++D) {
        for (const TFigure& F : Figures) {
            const double W = Want[D].*F.Field;
            EXPECT_NEAR(Got[D].*F.Field, W, Tolerance * F.Scale(W, Size)) << Where << ": " << F.Name;
        }
        EXPECT_NEAR(Got[D].MaxSectionArea, Want[D].MaxSectionArea, Tolerance * Want[D].MaxSectionArea) << Where << ": largest section";
    }
}

int SolidCount() { return std::getenv("SARNOVA_LONG") ? 3000 : 12; }

// Shuffled, begun at any corner, facing in all or in part: the hull object's figures are those of the
// polyhedron, and the same to 1e-12 however the facets come.
TEST(ClosedBodyWeld, FacetsInAnyOrderFacingAnyWayGiveThePolyhedronsFigures) {
    std::mt19937 Random(20261216);
    const TWay Ways[] = {{"shuffled", true, 0}, {"all facing in", false, 1}, {"shuffled, one in three facing in", true, 3}};
    for (int K = 0; K < SolidCount(); ++K) {
        const TSolid S = RandomSolid(Random, K % 3);
        const std::vector<double> Draughts = DraughtsOf(S);
        const std::string Where = S.Name + " " + std::to_string(K);
        const auto First = RecordsOf(*MeshOf(S), Draughts);
        ExpectExact(First, S, Draughts, Where);
        for (const TWay& Way : Ways)
            ExpectSame(RecordsOf(*MeshOf(S, Way, static_cast<unsigned>(K) + 1), Draughts), First, SizeOf(S), Where + " " + Way.Name, 1e-12);
    }
}

// The same body moved a kilometre or more off the origin, or drawn in millimetres or at a small
// scale: each figure within 1e-9 of its own polyhedron's, and the figures the same as where it was
// drawn, moved and scaled with it.
TEST(ClosedBodyWeld, MovedOrScaledTheFiguresMoveAndScaleWithTheBody) {
    std::mt19937 Random(7);
    struct TPlace {
        double Dx, Dy, Dz, K;
    };
    const TPlace Places[] = {{1000, -700, 300, 1}, {-25000, 0, 12, 1}, {0, 0, 0, 1000}, {3, -2, 1, 0.02}, {40000, 300, -150, 1e-3}};
    for (int K = 0; K < SolidCount(); ++K) {
        const TSolid S = RandomSolid(Random, K % 3);
        const std::vector<double> Draughts = DraughtsOf(S);
        const auto Here = RecordsOf(*MeshOf(S), Draughts);
        for (const TPlace& P : Places) {
            const TSolid Moved = Placed(S, P.Dx, P.Dy, P.Dz, P.K);
            std::vector<double> There;
            for (const double T : Draughts) There.push_back((T + P.Dz) * P.K);
            const std::string Where = S.Name + " " + std::to_string(K) + " moved " + std::to_string(P.Dx) + ", " + std::to_string(P.Dy) + ", " +
                                      std::to_string(P.Dz) + " scaled " + std::to_string(P.K);
            // Where it was drawn, the figures taken back: those of the polyhedron (the oracle's own
            // second moments lose their digits far from the origin, so it measures the body where it
            // was drawn), and the same as there but for the rounding of the corners moved.
            const auto MovedMesh = MeshOf(Moved, {"shuffled", true, 0}, 3);
            std::vector<THydrostaticsData> Back = RecordsOf(*MovedMesh, There);
            // The facets clipped and added up afresh give the hull object's figures, the moment to
            // trim (its centre of gravity above the keel) among them.
            const auto Clipped = ClippedRecordsOf(*MovedMesh, There);
            ExpectSame(Clipped, Back, SizeOf(Moved), Where + " clipped", 1e-9);
            for (std::size_t D = 0; D < There.size(); ++D)
                EXPECT_NEAR(Clipped[D].MCT, Back[D].MCT, 1e-9 * std::fabs(Back[D].MCT)) << Where << " clipped at " << There[D] << ": MCT";
            for (THydrostaticsData& R : Back) {
                R.Volume /= P.K * P.K * P.K;
                R.WaterPlanArea /= P.K * P.K;
                R.WettedArea /= P.K * P.K;
                R.MaxSectionArea /= P.K * P.K;
                R.BMT /= P.K;
                R.BML /= P.K;
                R.LCB = R.LCB / P.K - P.Dx;
                R.LCF = R.LCF / P.K - P.Dx;
                R.TCB = R.TCB / P.K - P.Dy;
                R.TCF = R.TCF / P.K - P.Dy;
                R.VCB = R.VCB / P.K - P.Dz;
            }
            ExpectExact(Back, S, Draughts, Where);
            ExpectSame(Back, Here, SizeOf(S), Where, 1e-10);
        }
    }
}

// Corners of a body split into two pieces a hair apart that the weld grid puts into neighbouring
// cells, each facet at that corner taking one piece or the other: the body is as closed as drawn, its
// facets are turned alike, and its figures are those of the polyhedron (the pieces lie a hair off it).
TEST(ClosedBodyWeld, CornersSplitAcrossTheWeldCellsStillWeld) {
    std::mt19937 Random(31);
    for (int K = 0; K < SolidCount(); ++K) {
        TSolid S = RandomSolid(Random, K % 3);
        TMBox Box = EmptyBox;
        for (const TMVector& P : S.Points) ExtendBoxXYZ(Box, P.X, P.Y, P.Z);
        // The hull object welds on a grid of a ten-millionth of the body's size. A corner inside the
        // box (so that the box does not change) is moved onto a border of the grid's cells along an
        // axis, and its pieces lie a thousandth of a cell either side of it. The corners that are
        // split are some of each kind.
        const double Step = 1e-7 * VectorDistance(Box.Min, Box.Max), Hair = 1e-3 * Step;
        std::vector<int> Axis(S.Points.size(), -1);
        for (std::size_t V = 0; V < S.Points.size(); ++V) {
            TMVector& P = S.Points[V];
            double* const C[3] = {&P.X, &P.Y, &P.Z};
            const double Lo[3] = {Box.Min.X, Box.Min.Y, Box.Min.Z}, Hi[3] = {Box.Max.X, Box.Max.Y, Box.Max.Z};
            const int A = static_cast<int>(Random() % 4);
            if (A == 3 || !(*C[A] > Lo[A] + 2 * Step && *C[A] < Hi[A] - 2 * Step)) continue;
            *C[A] = (std::floor(*C[A] / Step) + 0.5) * Step;
            Axis[V] = A;
        }
        const std::vector<double> Draughts = DraughtsOf(S);
        const std::string Where = S.Name + " " + std::to_string(K) + " split";
        auto Piece = [&](std::size_t F, int V) {
            TMVector P = S.Points[static_cast<std::size_t>(V)];
            const int A = Axis[static_cast<std::size_t>(V)];
            if (A < 0) return P;
            // Which piece a facet takes is as good as random.
            const double Side = (F * 2654435761u >> 7) % 2 ? Hair : -Hair;
            (A == 0 ? P.X : A == 1 ? P.Y : P.Z) += Side;
            return P;
        };
        for (const TWay& Way : {TWay{"", false, 0}, TWay{"shuffled, one in three facing in", true, 3}}) {
            const auto Mesh = MeshOf(S, Way, static_cast<unsigned>(K) + 5, Piece);
            const TMeshJoins Joins = JoinFacets(*Mesh, Step, Box.Max.Z);
            EXPECT_TRUE(Joins.OpenEdges.empty()) << Where << " " << Way.Name << ": " << Joins.OpenEdges.size() << " open edges";
            EXPECT_EQ(Joins.Clashes, 0) << Where << " " << Way.Name;
            std::vector<THydrostaticsData> Records;
            try {
                Records = RecordsOf(*Mesh, Draughts);
            } catch (const EError& E) {
                ADD_FAILURE() << Where << " " << Way.Name << ": " << E.what();
                continue;
            }
            for (const THydrostaticsData& R : Records) EXPECT_EQ(R.Note, "") << Where << " " << Way.Name;
            // The oracle measures the body the pieces make, which lies a hair off the one drawn. Its
            // sections within a hair of a station whose corners were split along x cut the cracks
            // between the pieces and are no sections of a body: the largest section is left out.
            ExpectExact(Records, TrianglesOf(*MeshOf(S, {}, 0, Piece)), Draughts, Where + " " + Way.Name, 1e-9, false);
        }
    }
}

}  // namespace
}  // namespace sarnova::test
