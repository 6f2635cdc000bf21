#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Console.h"
#include "foundation/FacetCutIndex.h"
#include "foundation/GeomFacet.h"
#include "foundation/PolyList.h"
#include "foundation/Polygon.h"
#include "foundation/PolygonIntersect.h"
#include "naval/VkHydro.h"
#include "naval/HullMeshes.h"
#include "naval/MeshSums.h"

using namespace sarnova;

namespace {

// Console lines written while F runs.
template <typename TFunc>
std::vector<std::string> ConsoleLinesOf(TFunc F) {
    std::vector<std::string> Lines;
    auto Saved = GConsole->OnLine;
    GConsole->OnLine = [&](const std::string& L) { Lines.push_back(L); };
    F();
    GConsole->OnLine = Saved;
    return Lines;
}

THydrostaticsData HydrostaticsOf(const TPolygonList& Mesh) {
    THydrostaticsData R;
    ResetHydrostatics(R);
    MeshHydrostatics(Mesh, R);
    return R;
}

// The mirror image of Mesh in the centre plane, normals still outward.
std::unique_ptr<TPolygonList> PortSide(const TPolygonList& Mesh) {
    auto M = Mesh.Transformed(MirrorXZMatrix);
    M->FlipNormals();
    return M;
}

}  // namespace

TEST(MeshHydrostatics, OpenBoxWholeAndHalf) {
    struct TCase {
        const char* Name;
        std::unique_ptr<TPolygonList> Mesh;
        double LCB, TCB, BMT;
    };
    // Centres are model coordinates, whole or half, either side; a half body has the metacentric
    // radii of the whole.
    const double BMT = (2.0 / 3 * 10) / 20;
    TCase Cases[] = {
        {"whole", BoxMesh(0, 10, -1, 1, 0, 1), 5, 0, BMT},
        {"half", BoxMesh(0, 10, 0, 1, 0, 1, false, true), 5, 0, BMT},
        {"half moved forward", BoxMesh(2, 12, 0, 1, 0, 1, false, true), 7, 0, BMT},
        {"port half moved aft", PortSide(*BoxMesh(-3, 7, 0, 1, 0, 1, false, true)), 2, 0, BMT},
    };
    for (TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const THydrostaticsData R = HydrostaticsOf(*C.Mesh);
        EXPECT_NEAR(R.Volume, 20, 1e-12);
        EXPECT_NEAR(R.Displacement, 20.5, 1e-12);
        EXPECT_NEAR(R.WaterPlanArea, 20, 1e-12);
        EXPECT_NEAR(R.MaxSectionArea, 2, 1e-12);
        EXPECT_NEAR(R.WettedArea, 44, 1e-12);
        for (double K : {R.CB, R.CP, R.CM, R.CWP}) EXPECT_NEAR(K, 1, 1e-12);
        EXPECT_NEAR(R.LWL, 10, 1e-12);
        EXPECT_NEAR(R.BWL, 2, 1e-12);
        EXPECT_NEAR(R.Draught, 1, 1e-12);
        EXPECT_NEAR(R.LCB, C.LCB, 1e-12);
        EXPECT_NEAR(R.LCF, C.LCB, 1e-12);
        EXPECT_NEAR(R.LCBPercent, 50, 1e-10);
        EXPECT_NEAR(R.LCFPercent, 50, 1e-10);
        EXPECT_NEAR(R.TCB, C.TCB, 1e-12);
        EXPECT_NEAR(R.VCB, 0.5, 1e-12);
        EXPECT_NEAR(R.TPC, 0.01 * 20 * 1.025, 1e-12);
        EXPECT_NEAR(R.BMT, C.BMT, 1e-12);
        EXPECT_NEAR(R.MinCorner.Y, -1, 1e-12);
        EXPECT_NEAR(R.MaxCorner.Y, 1, 1e-12);
        // The waterplane is the caller's.
        EXPECT_EQ(R.WaterPlane, XYPlane);
    }
}

TEST(MeshHydrostatics, WhichSideCountsAsAHalfBody) {
    // Volume of the mesh itself: a half body counts twice.
    const std::pair<double, double> Cases[] = {{-0.00005, 2 * 10.0005}, {-0.001, 10.01}};
    for (auto [Y0, Volume] : Cases) {
        const THydrostaticsData R = HydrostaticsOf(*BoxMesh(0, 10, Y0, 1, 0, 1));
        EXPECT_NEAR(R.Volume, Volume, 1e-9) << Y0;
    }
    // The half on the negative side is a half body too.
    EXPECT_NEAR(HydrostaticsOf(*BoxMesh(0, 10, -1, 0, 0, 1)).Volume, 20, 1e-12);
}

// The largest section is found where it is: at the transom of a hull that widens aft to fore, and
// every section counts whole.
TEST(MeshHydrostatics, LargestSectionAtTheTransom) {
    TPolygonList M;
    auto Face = [&](std::vector<TMVector> C, TMVector Out) { M.Add(FacetFacing(std::move(C), Out)); };
    Face({{0, -0.5, 0}, {10, -1, 0}, {10, 1, 0}, {0, 0.5, 0}}, {0, 0, -1});
    Face({{0, 0.5, 0}, {10, 1, 0}, {10, 1, 1}, {0, 0.5, 1}}, {0, 1, 0});
    Face({{0, -0.5, 0}, {10, -1, 0}, {10, -1, 1}, {0, -0.5, 1}}, {0, -1, 0});
    Face({{0, -0.5, 0}, {0, 0.5, 0}, {0, 0.5, 1}, {0, -0.5, 1}}, {-1, 0, 0});
    Face({{10, -1, 0}, {10, 1, 0}, {10, 1, 1}, {10, -1, 1}}, {1, 0, 0});
    const THydrostaticsData R = HydrostaticsOf(M);
    EXPECT_NEAR(R.Volume, 15, 1e-9);
    EXPECT_NEAR(R.MaxSectionArea, 2, 1e-6);
    EXPECT_NEAR(R.CP, 0.75, 1e-6);
}

// A box barge 48 long, open at the waterplane z = 1, made of two blocks that meet at x = 24 (a station
// of the search for the largest section) without sharing their corners there, as surface patches
// faceted apart do: the aft block, 2 wide and Depth deep, has whole faces; the forward one, 2 + 2 Gap
// wide and 1 deep, its bottom split along the centre line and its sides halfway up. An aft block
// deeper than the forward one ends at x = 24 in a face lying in the station's plane.
std::unique_ptr<TPolygonList> BargeOfTwoBlocks(double Depth, double Gap) {
    auto M = std::make_unique<TPolygonList>();
    auto Face = [&](std::vector<TMVector> C, TMVector Out) { M->Add(FacetFacing(std::move(C), Out)); };
    const double Z0 = 1 - Depth, W = 1 + Gap;
    Face({{0, -1, Z0}, {24, -1, Z0}, {24, 1, Z0}, {0, 1, Z0}}, {0, 0, -1});
    for (double Y : {-1.0, 1.0}) Face({{0, Y, Z0}, {24, Y, Z0}, {24, Y, 1}, {0, Y, 1}}, {0, Y, 0});
    Face({{0, -1, Z0}, {0, 1, Z0}, {0, 1, 1}, {0, -1, 1}}, {-1, 0, 0});
    if (Z0 < 0) Face({{24, -1, Z0}, {24, 1, Z0}, {24, 1, 0}, {24, -1, 0}}, {1, 0, 0});
    for (double Y : {-W, W}) {
        Face({{24, 0, 0}, {48, 0, 0}, {48, Y, 0}, {24, Y, 0}}, {0, 0, -1});
        Face({{24, Y, 0}, {48, Y, 0}, {48, Y, 0.5}, {24, Y, 0.5}}, {0, Y, 0});
        Face({{24, Y, 0.5}, {48, Y, 0.5}, {48, Y, 1}, {24, Y, 1}}, {0, Y, 0});
    }
    Face({{48, -W, 0}, {48, W, 0}, {48, W, 1}, {48, -W, 1}}, {1, 0, 0});
    return M;
}

// A station that falls on a seam of facets that do not share their corners, or on a face lying in its
// plane, still gives the section once.
TEST(MeshHydrostatics, LargestSectionOnASeam) {
    struct TCase {
        const char* Name;
        double Depth, Gap, MaxSection;
    };
    for (const TCase& C : {TCase{"seam", 1, 0.001, 2.002}, TCase{"step", 1.5, 0, 3}}) {
        SCOPED_TRACE(C.Name);
        const THydrostaticsData R = HydrostaticsOf(*BargeOfTwoBlocks(C.Depth, C.Gap));
        const double Volume = 24 * 2 * C.Depth + 24 * 2 * (1 + C.Gap);
        EXPECT_NEAR(R.Volume, Volume, 1e-9);
        EXPECT_NEAR(R.MaxSectionArea, C.MaxSection, 1e-6);
        EXPECT_NEAR(R.CM, C.MaxSection / (R.BWL * R.Draught), 1e-6);
        EXPECT_NEAR(R.CP, Volume / (48 * C.MaxSection), 1e-6);
    }
}

TEST(MeshHydrostatics, LidCancelsTheWaterplaneButNotTheVolume) {
    const THydrostaticsData R = HydrostaticsOf(*BoxMesh(0, 10, -1, 1, 0, 1, true));
    EXPECT_NEAR(R.Volume, 20, 1e-12);
    EXPECT_NEAR(R.WaterPlanArea, 0, 1e-12);
}

TEST(MeshHydrostatics, InwardNormalsGiveTheSameFiguresAndSaySo) {
    auto Outward = BoxMesh(0, 10, -1, 1, 0, 1);
    auto Inward = Outward->Clone();
    Inward->FlipNormals();
    const THydrostaticsData Expected = HydrostaticsOf(*Outward);
    THydrostaticsData R;
    const auto Lines = ConsoleLinesOf([&] { R = HydrostaticsOf(*Inward); });
    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_NE(Lines[0].find("inwards"), std::string::npos);
    for (auto [Got, Want] : {std::pair{R.Volume, Expected.Volume}, {R.Displacement, Expected.Displacement},
                             {R.WaterPlanArea, Expected.WaterPlanArea}, {R.MaxSectionArea, Expected.MaxSectionArea},
                             {R.LCB, Expected.LCB}, {R.VCB, Expected.VCB}, {R.BMT, Expected.BMT},
                             {R.CM, Expected.CM}, {R.CP, Expected.CP}})
        EXPECT_NEAR(Got, Want, 1e-12);
    EXPECT_TRUE(ConsoleLinesOf([&] { HydrostaticsOf(*Outward); }).empty());
}

TEST(MeshHydrostatics, EmptyMeshLeavesTheRecordAlone) {
    THydrostaticsData R;
    R.Volume = 7;
    R.KG = 3;
    TPolygonList Empty;
    MeshHydrostatics(Empty, R);
    EXPECT_EQ(R.Volume, 7);
    EXPECT_EQ(R.KG, 3);
}

TEST(MeshHydrostatics, WigleyHullMatchesItsClosedForm) {
    const double L = 100, B = 10, T = 6.25;
    const auto Mesh = WigleyHull(L, B, T, 500, 200);
    ASSERT_EQ(Mesh->Count(), 400000);
    THydrostaticsData R;
    ResetHydrostatics(R);
    R.KG = 2;
    MeshHydrostatics(*Mesh, R);
    auto ExpectWithin = [](double Got, double Want, double Fraction, const char* What) {
        EXPECT_NEAR(Got, Want, std::fabs(Want) * Fraction) << What;
    };
    ExpectWithin(R.Volume, 4 * L * B * T / 9, 0.001, "volume");
    ExpectWithin(R.VCB, 5 * T / 8, 0.001, "KB");
    ExpectWithin(R.BMT, 3 * B * B / (35 * T), 0.001, "BMT");
    ExpectWithin(R.CP, 2.0 / 3, 0.001, "CP");
    ExpectWithin(R.CWP, 2.0 / 3, 0.001, "CWP");
    EXPECT_NEAR(R.LCB, 0, 1e-3);
    EXPECT_NEAR(R.TCB, 0, 1e-9);
    EXPECT_NEAR(R.GMT, R.VCB + R.BMT - 2, 1e-12);
}

TEST(Hydrostatics, WaterplaneAtDraughtIsLevel) {
    EXPECT_EQ(WaterplaneAtDraught(2.5), (TMPlane{{0, 0, 1}, 2.5}));
}

// Bounds spare the measuring of stations that cannot be the largest, and change nothing: the same
// station wins (the first of equal ones) and the same search follows.
TEST(LargestSectionArea, StationsSkippedByTheirBoundsGiveTheSameArea) {
    const std::pair<const char*, std::function<double(double)>> Cases[] = {
        {"one peak", [](double X) { return 40 * (1 - X * X / 2500); }},
        {"a plateau", [](double) { return 12.5; }},
        {"two equal peaks", [](double X) { return std::fabs(std::sin(X / 50 * 3.14159)); }},
        {"the peak at the end", [](double X) { return X + 50; }},
        {"nothing", [](double) { return 0.0; }},
    };
    for (const auto& [Name, Area] : Cases) {
        int Plain = 0, Bounded = 0;
        const double Want = LargestSectionArea([&](double X) { ++Plain; return Area(X); }, -50, 50, 1e-4);
        // Bounds a little above the areas, as SectionAreaBound gives them.
        const double Got = LargestSectionArea([&](double X) { ++Bounded; return Area(X); }, -50, 50, 1e-4,
                                              [&](double X) { return Area(X) * 1.001 + 1e-3; });
        EXPECT_EQ(Got, Want) << Name;
        EXPECT_LE(Bounded, Plain) << Name;
        if (std::string(Name) == "one peak") {
            EXPECT_LT(Bounded, Plain - 30) << Name;
        }
    }
}

namespace {

// The segments where the station x = X cuts the facets, in their order (a quadrilateral as its
// triangles (0, 1, 2) and (0, 2, 3)).
std::vector<TMSegment> StationSegments(const TPolygonList& Mesh, double X) {
    const TPlaneCutter Cutter(PlaneFromDirection(3, X), OnPlaneTolerance(Mesh));
    std::vector<TMSegment> Segments;
    TMSegment S;
    for (int I = 0; I < Mesh.Count(); ++I) {
        const TFacetRef F = Mesh.Polygon(I);
        auto Corner = [&F](int K) { return PolygonCornerOrOrigin(F, K).Vector(); };
        if (Cutter.Cut({Corner(0), Corner(1), Corner(2)}, S)) Segments.push_back(S);
        if (F.GetShape() == 1 && Cutter.Cut({Corner(0), Corner(2), Corner(3)}, S)) Segments.push_back(S);
    }
    return Segments;
}

}  // namespace

// The bound of a station's area holds for every station of a hull, wherever the waterplane cuts it,
// and whatever order its segments are summed in (a kept station sums those wholly below a waterplane
// by their heights, then the ones the waterplane cuts).
TEST(LargestSectionArea, SegmentBoundIsNeverBelowTheArea) {
    const auto Hull = WigleyHull(100, 10, 6.25, 40, 16);
    for (double Draught : {1.0, 3.3, 6.25})
        for (double X : {-49.9, -30.0, 0.01, 12.7, 49.9}) {
            const auto Wet = ClipPolygonsByPlane(*Hull, 0, WaterplaneAtDraught(Draught));
            const std::vector<TMSegment> Segments = StationSegments(*Wet, X);
            const auto Cut = IntersectPlaneWithPolygons(PlaneFromDirection(3, X), *Wet);
            const double Area = Cut ? SectionAreaOfCut(*Cut, 1e-5) : 0;
            const double Bound = SectionAreaBound(Segments, 1e-5);
            EXPECT_GE(Bound, Area) << Draught << " " << X;
            std::vector<TMSegment> ByHeight = Segments;
            std::stable_sort(ByHeight.begin(), ByHeight.end(), [](const TMSegment& A, const TMSegment& B) {
                return std::max(A.Start.Z, A.End.Z) > std::max(B.Start.Z, B.End.Z);
            });
            TSectionBoundSums Parts;
            for (std::size_t K = 0; K < ByHeight.size(); K += 2) Parts.Add(ByHeight[K]);
            for (std::size_t K = 1; K < ByHeight.size(); K += 2) Parts.Add(ByHeight[K]);
            EXPECT_GE(Parts.Bound(1e-5), Area) << Draught << " " << X;
            // Close enough to skip most stations; x = -30 runs along a column of edges, which both
            // facets beside each give.
            if (X != -30.0) {
                EXPECT_LT(Bound, 1.01 * Area + 0.01) << Draught << " " << X;
            }
        }
}

namespace {

// The area of the segments chained the general way, as a draught of the hull object measures it.
double ChainedSectionArea(const std::vector<TMSegment>& Segments) {
    TPolygonIntersections Chains;
    for (const TMSegment& S : Segments) Chains.AddSegment(S);
    const auto Cut = Chains.ToPolylines();
    return Cut ? SectionAreaOfCut(*Cut, 1e-5) : 0;
}

// The segments of the outline through Points at the station x = 2 (closed back to its first point
// when Closed), in a shuffled order and each turned either way.
std::vector<TMSegment> OutlineSegments(const std::vector<std::pair<double, double>>& Points, bool Closed, unsigned Seed) {
    std::vector<TMSegment> Segments;
    const std::size_t N = Points.size();
    for (std::size_t K = 0; K + 1 < N + (Closed ? 1 : 0); ++K) {
        const auto& [Y0, Z0] = Points[K];
        const auto& [Y1, Z1] = Points[(K + 1) % N];
        Segments.push_back({{2, Y0, Z0}, {2, Y1, Z1}});
    }
    std::mt19937 Random(Seed);
    std::shuffle(Segments.begin(), Segments.end(), Random);
    for (TMSegment& S : Segments)
        if (Random() % 2) std::swap(S.Start, S.End);
    return Segments;
}

}  // namespace

// A section's segments that make one simple chain are measured without the chaining, to the same
// bits, ends it would merge merged alike; any others are declined and left to it.
TEST(SectionAreaOfSimpleChain, GivesTheBitsOfTheChainingOrDeclines) {
    TSimpleChainRoom Room;
    // Whole and half sections of a hull, and a round outline with points close to thinning.
    std::vector<std::pair<double, double>> Round, Half;
    for (int K = 0; K < 90; ++K) {
        const double T = 2 * 3.14159265358979 * K / 90;
        Round.emplace_back(3 * std::cos(T) + 1e-5 * (K % 3), 2 + 2 * std::sin(T));
    }
    for (int K = 0; K <= 40; ++K) Half.emplace_back(1 - (K / 40.0) * (K / 40.0), K / 40.0);
    for (unsigned Seed = 1; Seed <= 5; ++Seed)
        for (const auto& [Points, Closed] : {std::pair{Round, true}, std::pair{Half, false}}) {
            const auto Segments = OutlineSegments(Points, Closed, Seed);
            double Area = -1;
            ASSERT_TRUE(SectionAreaOfSimpleChain(Segments, Room, Area)) << Seed;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(Area), std::bit_cast<std::uint64_t>(ChainedSectionArea(Segments))) << Seed;
        }
    // The stations of a hull clipped at several waterplanes.
    const auto Hull = WigleyHull(100, 10, 6.25, 40, 16);
    int Measured = 0;
    for (double Draught : {0.3, 3.3, 6.25})
        for (double X : {-49.9, -30.0, 0.01, 12.7, 31.3}) {
            const auto Wet = ClipPolygonsByPlane(*Hull, 0, WaterplaneAtDraught(Draught));
            const std::vector<TMSegment> Segments = StationSegments(*Wet, X);
            double Area = -1;
            if (!SectionAreaOfSimpleChain(Segments, Room, Area)) continue;
            ++Measured;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(Area), std::bit_cast<std::uint64_t>(ChainedSectionArea(Segments))) << Draught << " " << X;
        }
    EXPECT_GE(Measured, 10);

    // Ends the chaining merges: measured all the same, to its bits. Branches, pieces it would weld and
    // what it would drop are left to it.
    const auto Base = OutlineSegments(Half, false, 7);
    auto With = [&Base](auto Change) {
        auto Segments = Base;
        Change(Segments);
        return Segments;
    };
    const std::vector<std::pair<const char*, std::vector<TMSegment>>> Merged = {
        {"an end within the merging tolerance of another", With([](auto& S) { S.push_back({{2, 1 + 5e-5, 0}, {2, 2, -1}}); })},
        {"a short piece at an end", With([](auto& S) { S.push_back({{2, 1, 0}, {2, 1 + 5e-5, -5e-5}}); })},
        {"a segment twice", With([](auto& S) { S.push_back(S.front()); })},
        {"the two zeros", OutlineSegments({{0.0, 0}, {1, 1}, {-0.0, 0}, {0.5, -1}}, false, 1)},
    };
    for (const auto& [What, Segments] : Merged) {
        double Area = -1;
        ASSERT_TRUE(SectionAreaOfSimpleChain(Segments, Room, Area)) << What;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(Area), std::bit_cast<std::uint64_t>(ChainedSectionArea(Segments))) << What;
    }
    const std::vector<std::pair<const char*, std::vector<TMSegment>>> Declined = {
        {"no segments", {}},
        {"two pieces", With([](auto& S) { S.push_back({{2, 5, 5}, {2, 6, 6}}); })},
        {"three segments at an end", With([](auto& S) { S.push_back({{2, 0.75, 0.5}, {2, 2, -1}}); })},
        {"an end that is no number", With([](auto& S) { S.front().Start.Y = std::nan(""); })},
        {"an end off the station", With([](auto& S) { S.front().Start.X = 2.5; })},
        {"a chain too short to keep", OutlineSegments({{0, 0}, {0.0004, 0}, {0.0004, 0.0004}}, false, 1)},
    };
    for (const auto& [What, Segments] : Declined) {
        double Area = -1;
        EXPECT_FALSE(SectionAreaOfSimpleChain(Segments, Room, Area)) << What;
    }
}

// A room carries the last chain over to the next cut, where the same segments have moved a little;
// a cut whose ends no longer meet as they did, or come within the merging tolerance of each other,
// or whose chain starts elsewhere or runs the other way, is chained afresh. Either way the area has
// the chaining's bits, and a cut measured in a fresh room is measured in the kept one too.
TEST(SectionAreaOfSimpleChain, CarriesTheLastChainOverOnlyWhereItStillHolds) {
    auto Bits = [](double V) { return std::bit_cast<std::uint64_t>(V); };
    auto Check = [&Bits](TSimpleChainRoom& Kept, const std::vector<TMSegment>& Segments, const std::string& What) {
        TSimpleChainRoom Fresh;
        double Carried = -1, Afresh = -1;
        const bool ByKept = SectionAreaOfSimpleChain(Segments, Kept, Carried);
        if (SectionAreaOfSimpleChain(Segments, Fresh, Afresh)) {
            ASSERT_TRUE(ByKept) << What;
            EXPECT_EQ(Bits(Carried), Bits(Afresh)) << What;
        }
        if (ByKept) {
            EXPECT_EQ(Bits(Carried), Bits(ChainedSectionArea(Segments))) << What;
        }
    };
    // Random outlines, closed round a centre or open from the centre plane up, their segments in one
    // shuffled order and turned either way; each step changes the points.
    for (unsigned Seed = 1; Seed <= 40; ++Seed) {
        std::mt19937 Random(Seed);
        std::uniform_real_distribution<double> Unit(0, 1);
        const bool Closed = Seed % 2 == 1;
        // Every cut of some seeds with a segment of no length besides: at a point of the chain, or
        // off it.
        const unsigned Stub = Seed % 3;
        const int Count = 8 + static_cast<int>(Random() % 120);
        std::vector<std::pair<double, double>> Base;
        for (int K = 0; K < Count; ++K) {
            if (Closed) {
                const double T = 2 * 3.14159265358979 * K / Count, R = 2 + 0.5 * std::sin(3 * T) + 0.05 * Unit(Random);
                Base.emplace_back(R * std::cos(T), 2 + R * std::sin(T));
            } else {
                const double T = static_cast<double>(K) / (Count - 1);
                Base.emplace_back((1 - T * T) * (1 + 0.02 * Unit(Random)), T);
            }
        }
        const std::size_t Segments = Closed ? Base.size() : Base.size() - 1;
        std::vector<std::size_t> Order(Segments);
        for (std::size_t K = 0; K < Segments; ++K) Order[K] = K;
        std::shuffle(Order.begin(), Order.end(), Random);
        std::vector<bool> Turned(Segments);
        for (std::size_t K = 0; K < Segments; ++K) Turned[K] = Random() % 2 == 1;
        auto Cut = [&](const std::vector<std::pair<double, double>>& Points, std::size_t OffEnd) {
            std::vector<TMSegment> S;
            for (std::size_t K = 0; K < Segments; ++K) {
                const auto& [Y0, Z0] = Points[Order[K]];
                const auto& [Y1, Z1] = Points[(Order[K] + 1) % Points.size()];
                S.push_back({{2, Y0, Z0}, {2, Y1, Z1}});
                if (Turned[K]) std::swap(S.back().Start, S.back().End);
            }
            if (Stub == 1) S.push_back({{2, Points[0].first, Points[0].second}, {2, Points[0].first, Points[0].second}});
            if (Stub == 2) S.push_back({{2, 9, 9}, {2, 9, 9}});
            // One end off the end it met: a unit in the last place, within the merging tolerance, or
            // leaving a gap.
            if (OffEnd < S.size()) {
                double& Y = S[OffEnd].Start.Y;
                Y = OffEnd % 3 == 0 ? std::nextafter(Y, HUGE_VAL) : Y + (OffEnd % 3 == 1 ? 5e-5 : 1e-3);
            }
            return S;
        };
        TSimpleChainRoom Room;
        auto Points = Base;
        for (int Step = 0; Step < 30; ++Step) {
            const std::size_t K = Random() % Points.size(), J = Random() % Points.size();
            std::size_t OffEnd = Segments;
            const unsigned Change = Random() % 8;
            switch (Change) {
            case 0:  // all of them a little along
                for (auto& [Y, Z] : Points) {
                    Y *= 1 + 1e-3 * Unit(Random);
                    Z += 1e-3 * Unit(Random);
                }
                break;
            case 1:  // one of them a little
                Points[K].first += 1e-3 * (Unit(Random) - 0.5);
                break;
            case 2:  // one within the merging tolerance of another
                Points[K] = {Points[J].first + 3e-5, Points[J].second - 4e-5};
                break;
            case 3:
                OffEnd = Random() % Segments;
                break;
            case 4:  // one the least along y, where the chain starts
                Points[K].first = std::min_element(Points.begin(), Points.end())->first - 0.1;
                break;
            case 5:  // two level at the least y, the lower in z first
                Points[K].first = Points[J].first = std::min_element(Points.begin(), Points.end())->first - 0.1;
                break;
            case 6: {  // the first point's neighbours changing places along y
                const std::size_t First = static_cast<std::size_t>(std::min_element(Points.begin(), Points.end()) - Points.begin());
                const std::size_t N = Points.size(), Before = (First + N - 1) % N, After = (First + 1) % N;
                std::swap(Points[Before].first, Points[After].first);
                break;
            }
            default:
                Points = Base;
            }
            Check(Room, Cut(Points, OffEnd), "seed " + std::to_string(Seed) + " step " + std::to_string(Step) + " change " + std::to_string(Change));
        }
    }
    // The stations of a hull, each cut after the one before, as the search for the largest section
    // cuts them: evenly along, then closing in on one place.
    const auto Hull = WigleyHull(100, 10, 6.25, 40, 16);
    for (double Draught : {3.3, 6.25}) {
        const auto Wet = ClipPolygonsByPlane(*Hull, 0, WaterplaneAtDraught(Draught));
        TSimpleChainRoom Room;
        std::vector<double> Stations;
        for (int K = 0; K <= 48; ++K) Stations.push_back(-49.9 + 99.8 * K / 48);
        for (int K = 0; K < 30; ++K) Stations.push_back(0.7 + 4 * std::pow(0.618, K) * (K % 2 ? 1 : -1));
        for (const double X : Stations) Check(Room, StationSegments(*Wet, X), std::to_string(Draught) + " " + std::to_string(X));
    }
}
