#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Console.h"
#include "foundation/GeomFacet.h"
#include "foundation/PolyList.h"
#include "foundation/Polygon.h"
#include "naval/MeshSums.h"
#include "naval/VkHydro.h"
#include "naval/HullMeshes.h"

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

// A closed body is wholly immersed: no waterplane, and no figure that divides by it, said in the note.
TEST(MeshHydrostatics, LidCancelsTheWaterplaneButNotTheVolume) {
    for (double X0 : {0.0, -7.0, 1000.0}) {
        const THydrostaticsData R = HydrostaticsOf(*BoxMesh(X0, X0 + 10, -1, 1, 0, 1, true));
        EXPECT_NEAR(R.Volume, 20, 1e-9);
        EXPECT_EQ(R.WaterPlanArea, 0);
        EXPECT_TRUE(std::isnan(R.LCF) && std::isnan(R.TCF)) << R.LCF;
        EXPECT_EQ(R.BMT, 0);
        EXPECT_EQ(R.BML, 0);
        EXPECT_NEAR(R.KMT, 0.5, 1e-9);
        EXPECT_TRUE(std::isfinite(R.MCT) && std::isfinite(R.GML) && std::isfinite(R.CWP));
        EXPECT_EQ(R.Note, WhollyImmersedNote);
    }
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

// Steep pieces of the section's area (those of facets whose edges run nearly across the ship) in
// runs where each begins before the last has ended, so that some are open all along a run: the area
// the walk follows along x keeps no rounding of the pieces that have ended, however long the run,
// and none of a run once it is over. Each piece is a bump K u (L - u), a few micrometres long with K
// up to 1e13 (its terms far beyond its value), over a section of 100; the area of every stretch the
// walk keeps is measured afresh from the pieces open across it, in long double.
TEST(SectionWalk, LongRunsOfOverlappingSteepPiecesLeaveNoRoundingBehind) {
    struct TBump {
        double From, To, K;
    };
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    std::mt19937 Random(43);
    std::uniform_real_distribution<double> Unit(0, 1);
    for (int Seed = 0; Seed < (Long ? 40 : 4); ++Seed) {
        const int Count = Long ? 12000 : 3000;
        std::vector<TBump> Bumps;
        double X = 10 * Unit(Random);
        for (int I = 0; I < Count; ++I) {
            // A run ends now and then, and another begins a little farther on.
            if (I % (Count / 3) == 0 && I > 0) X += 1e-4;
            const double L = (1 + 2 * Unit(Random)) * 1e-6;
            Bumps.push_back({X, X + L, -std::pow(10.0, 11 + 2 * Unit(Random))});
            X += L * (0.3 + 0.4 * Unit(Random));
        }
        struct TEvent {
            double X, V, S, K;
            int Opens;
        };
        std::vector<TEvent> Events;
        for (const TBump& B : Bumps) {
            const double L = B.To - B.From, S = -B.K * L;
            Events.push_back({B.From, 0, S, B.K, 1});
            Events.push_back({B.To, -(S * L + B.K * L * L), -(S + 2 * B.K * L), -B.K, -1});
        }
        std::stable_sort(Events.begin(), Events.end(), [](const TEvent& P, const TEvent& Q) { return P.X < Q.X; });
        TSectionWalk Walk;
        for (std::size_t I = 0; I < Events.size();) {
            const double At = Events[I].X;
            Walk.MoveTo(At);
            if (I == 0) Walk.Step(100, 0, 0);
            for (; I < Events.size() && Events[I].X == At; ++I) Walk.SteepStep(Events[I].V, Events[I].S, Events[I].K, Events[I].Opens);
        }
        ASSERT_EQ(Walk.Count(), TSectionWalk::Kept);
        for (int C = 0; C < Walk.Count(); ++C) {
            const auto& Kept = Walk.Stretch(C);
            const long double Middle = (static_cast<long double>(Kept.From) + Kept.To) / 2, W = static_cast<long double>(Kept.To) - Kept.From;
            long double V = 100, S = 0, K = 0;
            for (const TBump& B : Bumps)
                if (B.From < Middle && Middle < B.To) {
                    const long double U = static_cast<long double>(Kept.From) - B.From, L = static_cast<long double>(B.To) - B.From;
                    V += B.K * U * (U - L);
                    S += B.K * (2 * U - L);
                    K += B.K;
                }
            long double Largest = std::max(V, V + S * W + K * W * W);
            if (const long double U = -S / (2 * K); K < 0 && U > 0 && U < W) Largest = std::max(Largest, V + S * U + K * U * U);
            EXPECT_NEAR(Kept.Area, static_cast<double>(Largest), 1e-11 * static_cast<double>(Largest))
                << "seed " << Seed << ", stretch " << C << " from " << Kept.From;
        }
    }
}
