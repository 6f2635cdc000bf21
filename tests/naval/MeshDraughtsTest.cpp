// The hydrostatics of a facet body at many draughts from its facets sorted by height, against the
// whole mesh clipped at each waterplane and integrated in one pass: the same figures to 1e-9.
#include "naval/MeshDraughts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "foundation/LargeBlocks.h"
#include "foundation/Polygon.h"
#include "naval/HullHydrostatics.h"
#include "naval/HullMeshes.h"
#include "naval/HydroTable.h"
#include "naval/MeshJoins.h"
#include "naval/VkHydro.h"

namespace sarnova::test {
namespace {

// A body of revolution about the x axis whose radius swells twice along its length (a bulb and a
// body), so that sections come in several wet arcs near the top, with its axis at Z.
std::unique_ptr<TPolygonList> BulbousBody(int Around, int Along, double Z) {
    auto M = std::make_unique<TPolygonList>();
    auto P = [&](int I, int J) {
        const double X = -10 + 20.0 * J / Along, Theta = 2 * std::numbers::pi * I / Around;
        const double R = std::sqrt(std::max(0.0, 1 - X * X / 100)) * (2 + std::sin(X));
        return TMVector{X, R * std::cos(Theta), Z + R * std::sin(Theta)};
    };
    for (int J = 0; J < Along; ++J)
        for (int I = 0; I < Around; ++I) {
            M->Add(TriangleFromVectors(P(I, J), P(I, J + 1), P(I + 1, J + 1)));
            M->Add(TriangleFromVectors(P(I, J), P(I + 1, J + 1), P(I + 1, J)));
        }
    return M;
}

// The bulbous body turned about the vertical: its rings run aslant, so that most facets have their
// three corners at three stations and add three steps to the sections' area, not two.
std::unique_ptr<TPolygonList> TurnedBulbousBody(int Around, int Along, double Z) {
    const auto Body = BulbousBody(Around, Along, Z);
    const double C = std::cos(0.3), S = std::sin(0.3);
    auto M = std::make_unique<TPolygonList>();
    for (int I = 0; I < Body->Count(); ++I) {
        TMVector P[3];
        for (int K = 0; K < 3; ++K) {
            const TMVector Q = PolygonCornerOrOrigin(Body->Polygon(I), K).Vector();
            P[K] = {C * Q.X - S * Q.Y, S * Q.X + C * Q.Y, Q.Z};
        }
        M->Add(TriangleFromVectors(P[0], P[1], P[2]));
    }
    return M;
}

// The Wigley hull with a thin fin under its keel made of four facets as long as most of the hull:
// facets far longer than the others, which a station finds however far their ends lie from it.
std::unique_ptr<TPolygonList> WigleyWithFin(double L, double B, double T) {
    auto M = WigleyHull(L, B, T, 60, 24);
    const TMVector Aft{-0.4 * L, 0, 0}, Fore{0.4 * L, 0, 0}, Starboard{0, 0.03 * B, -0.15 * T},
        Port{0, -0.03 * B, -0.15 * T};
    const TMVector Centre{0, 0, -0.1 * T};
    for (const auto& Face : {std::vector<TMVector>{Aft, Fore, Starboard}, {Aft, Port, Fore}, {Aft, Starboard, Port},
                             {Fore, Port, Starboard}}) {
        const TMVector Middle = VectorScale(VectorAdd(VectorAdd(Face[0], Face[1]), Face[2]), 1.0 / 3);
        M->Add(FacetFacing(Face, VectorFromTo(Centre, Middle)));
    }
    return M;
}

// The Wigley hull with one corner amidships that is no number: the stations by it can be ordered by
// no height.
std::unique_ptr<TPolygonList> WigleyWithAnOddCorner(double L, double B, double T) {
    const auto Wigley = WigleyHull(L, B, T, 60, 24);
    auto M = std::make_unique<TPolygonList>();
    for (int I = 0; I < Wigley->Count(); ++I) {
        TMVector P[3];
        for (int K = 0; K < 3; ++K) P[K] = PolygonCornerOrOrigin(Wigley->Polygon(I), K).Vector();
        if (I == 60 * 24 + 7) P[0].Z = std::nan("");
        M->Add(TriangleFromVectors(P[0], P[1], P[2]));
    }
    return M;
}

void ExpectSameFigures(const TPolygonList& Body, double Draught, const std::string& Name) {
    auto Triangles = Body.Clone();
    Triangles->Triangulate();
    const TMeshDraughts Draughts(*Triangles);
    THydrostaticsData Got, Want;
    ResetHydrostatics(Got);
    ResetHydrostatics(Want);
    const bool Wet = Draughts.AtDraught(Draught, Got);
    const auto Clipped = ClipPolygonsByPlane(Body, 0, WaterplaneAtDraught(Draught));
    ASSERT_EQ(Wet, Clipped && Clipped->Count() > 0) << Name << " at " << Draught;
    if (!Wet) return;
    MeshHydrostatics(*Clipped, Want);
    const std::pair<const char*, double THydrostaticsData::*> Fields[] = {
        {"LWL", &THydrostaticsData::LWL}, {"BWL", &THydrostaticsData::BWL},
        {"Draught", &THydrostaticsData::Draught}, {"Volume", &THydrostaticsData::Volume},
        {"LCB", &THydrostaticsData::LCB}, {"TCB", &THydrostaticsData::TCB}, {"VCB", &THydrostaticsData::VCB},
        {"CB", &THydrostaticsData::CB}, {"CM", &THydrostaticsData::CM}, {"CP", &THydrostaticsData::CP},
        {"CWP", &THydrostaticsData::CWP}, {"WettedArea", &THydrostaticsData::WettedArea},
        {"MaxSectionArea", &THydrostaticsData::MaxSectionArea}, {"WaterPlanArea", &THydrostaticsData::WaterPlanArea},
        {"BMT", &THydrostaticsData::BMT}, {"BML", &THydrostaticsData::BML}, {"LCF", &THydrostaticsData::LCF},
        {"LCFPercent", &THydrostaticsData::LCFPercent}, {"MCT", &THydrostaticsData::MCT}};
    // A body lying flat in the waterplane has no volume and no depth: only its areas are figures.
    // A body wholly under water has no waterplane: its centre of flotation is rounding noise.
    const bool Flat = std::fabs(Want.Volume) < 1e-9;
    const bool Submerged = std::fabs(Want.WaterPlanArea) < 1e-9;
    for (const auto& [Field, Member] : Fields) {
        const double G = Got.*Member, W = Want.*Member;
        if (!std::isfinite(W) && (Flat || G == W || (std::isnan(G) && std::isnan(W)))) continue;
        if (Submerged && std::string(Field).starts_with("LCF")) continue;
        if (Flat && std::string(Field).find("Area") == std::string::npos && std::string(Field) != "Volume") continue;
        EXPECT_NEAR(G, W, 1e-9 * std::max(1.0, std::fabs(W))) << Name << " " << Field << " at draught " << Draught;
    }
}

TEST(MeshDraughts, EveryDraughtGivesTheFiguresOfTheClippedMesh) {
    constexpr double L = 100, B = 10, T = 6.25;
    const auto Wigley = WigleyHull(L, B, T, 60, 24);
    // Quadrilaterals, a lid, and draughts at the very heights of the bottom, the lid and no facet.
    const auto Box = BoxMesh(0, 20, -4, 4, 0, 5, true);
    const auto HalfBox = BoxMesh(0, 20, 0, 4, 0, 5, true, true);
    const auto Bulb = BulbousBody(48, 40, 0);
    const auto Finned = WigleyWithFin(L, B, T);
    const auto Turned = TurnedBulbousBody(48, 40, 0);
    // Walls of tall facets about a moonpool, which end at the waterplane or wholly below it, and a
    // bottom of little deadrise: draughts through its bilge and through a row of the walls' corners.
    const auto Barge = MoonpoolBarge(14, 8, 4);
    const struct {
        std::string Name;
        const TPolygonList* Body;
        std::vector<double> Draughts;
    } Cases[] = {
        {"Wigley", Wigley.get(), {0.01, T / 24, 1.0, 3.3, T / 2, 6.2, T}},
        {"box", Box.get(), {-1, 0, 1e-12, 2.5, 5 - 1e-12, 5, 6}},
        {"half box", HalfBox.get(), {0.5, 4.999}},
        {"bulbous body", Bulb.get(), {-2.5, -1, 0, 0.7, 1.9, 2.9, 3.5}},
        {"Wigley with a long fin", Finned.get(), {-0.5, 0.01, 3.3, T}},
        {"turned bulbous body", Turned.get(), {-2.5, 0, 1.9, 3.5}},
        {"barge with a moonpool", Barge.get(), {0.2, 0.4, 0.4 + 7.6 / 4, 4, 7.9}},
    };
    for (const auto& C : Cases)
        for (double D : C.Draughts) ExpectSameFigures(*C.Body, D, C.Name);
}

// A barge meshed between three stations, its side facets long, that widens towards the bow and
// grows shallower: its sections change along x, and the waterline crosses the side facets'
// diagonals between the stations.
std::unique_ptr<TPolygonList> SkewedBarge() {
    const auto Box = ExtrudedPrism({{-8, 0}, {8, 0}, {8, 6}, {-8, 6}}, 80, 2, 40);
    auto Barge = std::make_unique<TPolygonList>();
    for (int I = 0; I < Box->Count(); ++I) {
        std::array<TMVector, 3> C;
        for (int K = 0; K < 3; ++K) {
            const TMVector P = PolygonCornerOrOrigin(Box->Polygon(I), K).Vector();
            C[static_cast<std::size_t>(K)] = {P.X, P.Y * (1 + 0.3 * P.X / 80), P.Z * (1 - 0.25 * P.X / 80)};
        }
        Barge->Add(TriangleFromVectors(C[0], C[1], C[2]));
    }
    return Barge;
}

// The largest section of one body asked at draught after draught, up and down, is the one the
// one-off calculation of the clipped mesh finds (both the largest of the quadratics the area makes
// along x, up to rounding): what the object keeps from draught to draught never leaves a stretch out.
// Sections that change little along the length (a full-bodied ship's middle body, whose stretches
// nearly tie) and a Wigley hull's that change slowly near the largest are where one would.
TEST(MeshDraughts, TheLargestSectionIsThatOfTheClippedMeshDraughtAfterDraught) {
    struct TCase {
        std::string Name;
        std::unique_ptr<TPolygonList> Body;
        double Depth;
    };
    TCase Cases[] = {{"Wigley", WigleyHull(100, 10, 6.25, 60, 24), 6.25},
                     {"skewed Wigley", WigleyHull(100, 10, 6.25, 40, 16, 0.6), 6.25},
                     {"full-bodied ship", FullBodiedHull(120, 18, 8, 10, 40, 20, 3), 10},
                     {"bulbous body", BulbousBody(32, 24, 0), 3.2},
                     {"skewed barge", SkewedBarge(), 6}};
    std::mt19937 Random(89);
    std::uniform_real_distribution<double> Unit(0, 1);
    for (const TCase& C : Cases) {
        auto Triangles = C.Body->Clone();
        Triangles->Triangulate();
        const TMeshDraughts Asked(*Triangles, true);
        for (int K = 0; K < 14; ++K) {
            // Below the first asked, then above all asked so far, then anywhere.
            const double D = K < 2 ? C.Depth * (0.6 - 0.3 * K) : K < 6 ? C.Depth * (0.2 + 0.2 * (K - 2)) : C.Depth * Unit(Random);
            THydrostaticsData Got, Want;
            ResetHydrostatics(Got);
            ResetHydrostatics(Want);
            const auto Clipped = ClipPolygonsByPlane(*C.Body, 0, WaterplaneAtDraught(D));
            if (!Asked.AtDraught(D, Got) || !Clipped || Clipped->Count() == 0) continue;
            MeshHydrostatics(*Clipped, Want);
            EXPECT_NEAR(Got.MaxSectionArea, Want.MaxSectionArea, 1e-12 * Want.MaxSectionArea)
                << C.Name << " at " << D << ": " << Got.MaxSectionArea << " against " << Want.MaxSectionArea;
        }
    }
}

// The largest section of a prism along x is its section below the waterplane, at every x: here
// worked out by clipping the outline at the waterline and taking its area by the shoelace. Prisms
// meshed between a few stations have their side facets reach from one station to the next, so that
// the stretches of the sections' area span most of the hull's facets; asked in a table from the
// keel up, then down again and anywhere, in the facets' order and shuffled.
TEST(MeshDraughts, TheLargestSectionOfAPrismIsItsSectionBelowTheWaterplane) {
    using TOutline = std::vector<std::array<double, 2>>;
    auto AreaBelow = [](const TOutline& Outline, double T) {
        TOutline Kept;
        for (std::size_t I = 0; I < Outline.size(); ++I) {
            const auto &P = Outline[I], &Q = Outline[(I + 1) % Outline.size()];
            if (P[1] <= T) Kept.push_back(P);
            if ((P[1] < T) != (Q[1] < T) && P[1] != T && Q[1] != T) Kept.push_back({P[0] + (T - P[1]) / (Q[1] - P[1]) * (Q[0] - P[0]), T});
        }
        double Twice = 0;
        for (std::size_t I = 0; I < Kept.size(); ++I) {
            const auto &P = Kept[I], &Q = Kept[(I + 1) % Kept.size()];
            Twice += P[0] * Q[1] - Q[0] * P[1];
        }
        return std::fabs(Twice) / 2;
    };
    struct TCase {
        std::string Name;
        TOutline Outline;
        int Bays, Girth;
    };
    const TCase Cases[] = {{"box barge between three stations", {{-8, 0}, {8, 0}, {8, 6}, {-8, 6}}, 2, 60},
                           {"box barge between its ends", {{-8, 0}, {8, 0}, {8, 6}, {-8, 6}}, 1, 45},
                           {"chined prism", {{0, 0}, {7, 1.5}, {7, 5}, {-7, 5}, {-7, 1.5}}, 3, 40},
                           {"flared prism", {{-5, 0}, {5, 0}, {7.5, 6}, {-7.5, 6}}, 2, 50},
                           {"box barge of few facets", {{-8, 0}, {8, 0}, {8, 6}, {-8, 6}}, 2, 5}};
    std::mt19937 Random(23);
    std::uniform_real_distribution<double> Unit(0, 1);
    for (const TCase& C : Cases) {
        const auto Prism = ExtrudedPrism(C.Outline, 80, C.Bays, C.Girth);
        double Depth = 0;
        for (const auto& P : C.Outline) Depth = std::max(Depth, P[1]);
        std::vector<double> Draughts;
        for (int I = 1; I <= 20; ++I) Draughts.push_back(Depth * I / 20.5);
        for (int I = 19; I >= 1; I -= 3) Draughts.push_back(Depth * I / 20.5);
        for (int I = 0; I < 8; ++I) Draughts.push_back(Depth * Unit(Random));
        for (const bool Shuffled : {false, true}) {
            const auto Triangles = Shuffled ? ShuffledFacets(*Prism, 3) : Prism->Clone();
            const TMeshDraughts Asked(*Triangles, true);
            for (const double D : Draughts) {
                THydrostaticsData Got;
                ResetHydrostatics(Got);
                ASSERT_TRUE(Asked.AtDraught(D, Got)) << C.Name << " at " << D;
                const double Want = AreaBelow(C.Outline, D);
                EXPECT_NEAR(Got.MaxSectionArea, Want, 1e-12 * Want) << C.Name << (Shuffled ? " shuffled" : "") << " at " << D;
            }
        }
    }
}

// Every figure of a record, and those the section search gives, equal bit for bit (a NaN matches a
// NaN of the same bits).
// Bit for bit, or where Relative is given, each figure within Relative of the other's size (at least
// 1): figures added up in another order differ by rounding, and where the waterplane is rounding
// alone (a body wholly under water) so is the centre of flotation, which is then not compared.
// The centre of flotation is the waterplane's moment over its area, both sums of the plan areas of
// the facets below, which cancel to the waterplane's: where that is a sliver of the body's plan (a
// draught just under a rounded top), the rounding of the plan is the waterplane's times the ratio
// of the two, and the centre's with it.
void ExpectSameBits(const THydrostaticsData& Got, const THydrostaticsData& Want, const std::string& Where, double Relative = 0) {
    auto Within = [](double A, double B, double Relative) {
        if (Relative > 0) return (std::isnan(A) && std::isnan(B)) || std::fabs(A - B) <= Relative * std::max(1.0, std::fabs(B));
        return std::bit_cast<std::uint64_t>(A) == std::bit_cast<std::uint64_t>(B);
    };
    auto Same = [&Within, Relative](double A, double B) { return Within(A, B, Relative); };
    const bool NoWaterplane = Relative > 0 && std::fabs(Want.WaterPlanArea) <= 1e-9 * std::max(1.0, std::fabs(Want.Volume));
    const double Sliver = std::max(1.0, Want.LWL * Want.BWL / std::fabs(Want.WaterPlanArea));
    for (const THydrostaticsColumn& C : HydrostaticsColumns()) {
        const bool Flotation = C.Field == &THydrostaticsData::LCF || C.Field == &THydrostaticsData::LCFPercent;
        if (NoWaterplane && Flotation) continue;
        EXPECT_TRUE(Within(Got.*C.Field, Want.*C.Field, Flotation ? Relative * Sliver : Relative))
            << Where << " " << C.Label << ": " << Got.*C.Field << " against " << Want.*C.Field;
    }
    for (const auto& [Name, Field] : {std::pair{"MaxSectionArea", &THydrostaticsData::MaxSectionArea},
                                      std::pair{"LWL", &THydrostaticsData::LWL}, std::pair{"BWL", &THydrostaticsData::BWL}})
        EXPECT_TRUE(Same(Got.*Field, Want.*Field)) << Where << " " << Name << ": " << Got.*Field << " against " << Want.*Field;
}

// One body asked at draught after draught, up and down and again, or for a whole table, keeps the
// sections it cut and the room it worked in for the next draughts: every record is the very one a
// body asked only once gives.
TEST(MeshDraughts, DraughtAfterDraughtGivesWhatAFirstDraughtGives) {
    struct TCase {
        std::string Name;
        std::unique_ptr<TPolygonList> Body;
        std::vector<double> Draughts;
    };
    std::vector<TCase> Cases;
    // One just above the first, which adds up the facets of more groups by height than it needs.
    const std::vector<double> Walk{1.0, 1.05, 3.3, 2.0, 6.0, 3.3, 0.5, 1.0, 5.2};
    Cases.push_back({"Wigley", WigleyHull(100, 10, 6.25, 60, 24), Walk});
    // Its length changes with the draught, and so do its stations.
    Cases.push_back({"bulbous body", BulbousBody(48, 40, 0), Walk});
    Cases.push_back({"turned bulbous body", TurnedBulbousBody(48, 40, 0), Walk});
    // Draughts typed one after another into a window, whose searches for the largest section ask
    // for more stations than an object keeps: it keeps those it goes on asking for.
    std::vector<double> Typed;
    for (int I = 1; I <= 60; ++I) Typed.push_back(6.25 * (0.1 + 0.85 * std::fmod(0.618034 * I, 1.0)));
    Cases.push_back({"skewed Wigley asked many draughts", WigleyHull(100, 10, 6.25, 40, 16, 0.6), Typed});
    // Facets far taller and longer than the others, which the searches of a waterplane's and a
    // station's facets take apart.
    Cases.push_back({"Wigley with a long fin", WigleyWithFin(100, 10, 6.25), Walk});
    Cases.push_back({"Wigley with a corner that is no number", WigleyWithAnOddCorner(100, 10, 6.25), Walk});
    // Corners a little off the stations: steep pieces of the sections' area start and end at nearly
    // every corner, in every layer of the steps, and layers above carry those below at shared x.
    auto Jittered = std::make_unique<TPolygonList>();
    for (const auto& C : JitteredFlaredHullTriangles(17, 12, 1e-3, 5)) Jittered->Add(TriangleFromVectors(C[0], C[1], C[2]));
    Cases.push_back({"flared hull with its corners off the stations", std::move(Jittered), Walk});
    // Long side facets between three stations: the stretches of the sections' area span hundreds of
    // facets each.
    Cases.push_back({"chined prism", ExtrudedPrism({{0, 0}, {7, 1.5}, {7, 5}, {-7, 5}, {-7, 1.5}}, 80, 2, 40), {1.0, 1.05, 3.3, 2.0, 4.9, 3.3, 0.5, 1.0, 4.2}});
    // Seeded bodies asked as a table asks them: draughts from the keel up in even steps, the first
    // below the keel and the last over the top.
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    std::mt19937 Random(71);
    std::uniform_real_distribution<double> Unit(0, 1);
    for (int Seed = 0; Seed < (Long ? 24 : 2); ++Seed) {
        const double L = 20 + 180 * Unit(Random), B = L * (0.08 + 0.1 * Unit(Random)), T = B * (0.3 + 0.5 * Unit(Random));
        const int Along = 12 + static_cast<int>(60 * Unit(Random)), Down = 4 + static_cast<int>(24 * Unit(Random));
        TCase Wigley{"seeded Wigley " + std::to_string(Seed), WigleyHull(L, B, T, Along, Down), {}};
        const int Count = Long ? 50 : 12;
        for (int I = 0; I <= Count + 1; ++I) Wigley.Draughts.push_back(T * (I - 0.5) / Count);
        Cases.push_back(std::move(Wigley));
        const double Z = Unit(Random) * 2 - 1;
        TCase Bulb{"seeded bulbous body " + std::to_string(Seed),
                   BulbousBody(8 + static_cast<int>(40 * Unit(Random)), 6 + static_cast<int>(40 * Unit(Random)), Z), {}};
        for (int I = 0; I <= Count + 1; ++I) Bulb.Draughts.push_back(Z - 3.2 + 6.4 * (I - 0.5) / Count);
        Cases.push_back(std::move(Bulb));
    }
    for (const TCase& C : Cases) {
        auto Triangles = C.Body->Clone();
        Triangles->Triangulate();
        const TMeshDraughts Asked(*Triangles);
        // As a window asks them: the first draught in one pass over the facets, which adds them up in
        // another order (the same figures within rounding), then the tables made (Completed), or
        // never (Partial: draughts typed before they are made, each in one pass too), or a piece of
        // them at a time, a draught typed between pieces (Stepped: pieces of 40 facets, so that the
        // passes over the facets stop and go on, and the draughts between them make tables and
        // layers of their own meanwhile).
        TMeshDraughts Completed(*Triangles), Partial(*Triangles), Stepped(*Triangles);
        Completed.TablesAsFarAsNeeded();
        Partial.TablesAsFarAsNeeded();
        Stepped.TablesAsFarAsNeeded();
        bool SteppedWhole = false;
        for (std::size_t K = 0; K < C.Draughts.size(); ++K) {
            const double D = C.Draughts[K];
            const TMeshDraughts Fresh(*Triangles);
            THydrostaticsData Want;
            ResetHydrostatics(Want);
            const bool Wet = Fresh.AtDraught(D, Want);
            for (const auto& [Road, Object] : std::array<std::pair<const char*, const TMeshDraughts*>, 4>{
                     {{"asked", &Asked}, {"completed", &Completed}, {"partial", &Partial}, {"stepped", &Stepped}}}) {
                THydrostaticsData Got;
                ResetHydrostatics(Got);
                ASSERT_EQ(Object->AtDraught(D, Got), Wet) << C.Name << " at " << D;
                const bool Whole = Object == &Asked || (K > 0 && Object == &Completed) || (Object == &Stepped && SteppedWhole);
                ExpectSameBits(Got, Want, C.Name + " at " + std::to_string(D) + " (" + Road + ")", Whole ? 0 : 1e-12);
            }
            if (K == 0) Completed.CompleteTables();
            if (!SteppedWhole) SteppedWhole = Stepped.CompleteTablesStep(40);
        }
        // Pieces past the last give what the last gave.
        while (!SteppedWhole) SteppedWhole = Stepped.CompleteTablesStep(40);
        for (const double D : C.Draughts) {
            THydrostaticsData Got, Want;
            ResetHydrostatics(Got);
            ResetHydrostatics(Want);
            ASSERT_EQ(Stepped.AtDraught(D, Got), Completed.AtDraught(D, Want)) << C.Name << " at " << D;
            ExpectSameBits(Got, Want, C.Name + " stepped at " + std::to_string(D));
        }
    }
}

// Tables handed the facets' reaches that the joins read on their way give what tables that read the
// corners themselves give, bit for bit: among them a corner that is no number, facets far longer
// than the others, and corners at zero of either sign, where the first of equal ones counts.
TEST(MeshDraughts, TablesGivenTheReachesOfTheJoinsGiveTheirOwnFigures) {
    std::vector<std::pair<std::string, std::unique_ptr<TPolygonList>>> Cases;
    Cases.emplace_back("Wigley", WigleyHull(100, 10, 6.25, 60, 24));
    Cases.emplace_back("bulbous body", BulbousBody(48, 40, 0));
    Cases.emplace_back("Wigley with a long fin", WigleyWithFin(100, 10, 6.25));
    Cases.emplace_back("Wigley with a corner that is no number", WigleyWithAnOddCorner(100, 10, 6.25));
    auto Zeros = std::make_unique<TPolygonList>();
    for (const double Z : {0.0, -0.0})
        for (const double X : {0.0, -0.0}) {
            Zeros->Add(TriangleFromVectors({X, 0, Z}, {1, 0, -Z}, {X, 1, 1}));
            Zeros->Add(TriangleFromVectors({1, 1, Z}, {-X, 0, -Z}, {X, 1, -Z}));
        }
    Cases.emplace_back("corners at zero of either sign", std::move(Zeros));
    for (const auto& [Name, Body] : Cases) {
        auto Triangles = Body->Clone();
        Triangles->Triangulate();
        const TMBox Box = Triangles->Extents();
        TFacetReaches Reaches;
        JoinFacets(*Triangles, 1e-7, Box.Max.Z, &Reaches);
        ASSERT_TRUE(Reaches.Complete) << Name;
        const TMeshDraughts Read(*Triangles, true, Box, TFacetReaches{}), Given(*Triangles, true, Box, std::move(Reaches));
        for (const double D : {-1.0, 0.0, 0.5, 1.0, 3.3, 6.0, 9.0}) {
            THydrostaticsData Got, Want;
            ResetHydrostatics(Got);
            ResetHydrostatics(Want);
            ASSERT_EQ(Given.AtDraught(D, Got), Read.AtDraught(D, Want)) << Name << " at " << D;
            ExpectSameBits(Got, Want, Name + " at " + std::to_string(D));
        }
    }
}

// Hull objects are made again and again (at every edit of the hull), and the next finds its tables
// in memory the last one filled (the heap keeps what it is given back): a hull object made where
// others of other hulls were gives figure for figure, bit for bit, what it gave when first made. The
// hulls' tables take hundreds of kilobytes each, and the hulls take every road of the joins: facets
// turned on an open hull and on a closed one, and a half hull completed by its mirror image. A hull
// whose list still keeps positions far off, left by facets taken out, gives the same figures too.
TEST(MeshDraughts, HullObjectsMadeWhereOthersWereGiveTheirOwnFigures) {
    auto Turned = [](std::unique_ptr<TPolygonList> M, int Every) {
        for (int I = 0; I < M->Count(); I += Every) FlipPolygon(M->Polygon(I));
        return M;
    };
    const struct {
        std::string Name;
        std::unique_ptr<TPolygonList> Hull;
        std::vector<double> Draughts;
    } Hulls[] = {
        {"Wigley", WigleyHull(100, 10, 6.25, 100, 100), {0.5, 3.3, 6.0}},
        {"Wigley, facets turned", Turned(WigleyHull(90, 12, 5, 120, 90), 5), {1.0, 4.9}},
        {"bulbous body, facets turned", Turned(BulbousBody(160, 130, 0), 3), {-1.5, 0.2, 3.4}},
        {"half bulbous body", ClipPolygonsByPlane(*BulbousBody(170, 120, 1), 1, XZPlane), {0.0, 2.0, 3.9}},
    };
    struct TFigures {
        int Turned = 0, Open = 0;
        std::vector<THydrostaticsData> Records;
    };
    auto FiguresOf = [](const TPolygonList& Hull, const std::vector<double>& Draughts) {
        const THullHydrostatics Object(THullObject(&Hull), "Hull");
        TFigures F{Object.TurnedFacets(), Object.OpenEdgesBelow(1e9), {}};
        for (const double D : Draughts) {
            THydrostaticsData R;
            Object.AtDraught(D, R);
            F.Records.push_back(R);
        }
        return F;
    };
    KeepFreedHeapMemory();
    std::vector<TFigures> First;
    for (const auto& H : Hulls) First.push_back(FiguresOf(*H.Hull, H.Draughts));
    EXPECT_GT(First[1].Turned, 0);
    EXPECT_GT(First[2].Turned, 0);
    // The hull with positions no facet uses: facets far off added and taken out again.
    auto Padded = [](const TPolygonList& Hull) {
        auto M = std::make_unique<TPolygonList>();
        M->Assign(Hull);
        std::vector<bool> Far(static_cast<std::size_t>(Hull.Count()), false);
        for (int I = 0; I < 50; ++I) {
            const TMVector P{1e4 + I, -2e4, 3e4};
            M->Add(TriangleFromVectors(P, VectorAdd(P, {1, 0, 0}), VectorAdd(P, {0, 1, 0})));
            Far.push_back(true);
        }
        TPolygonList Dropped;
        M->MoveFacetsTo(Far, Dropped);
        return M;
    };
    for (const auto& [K, Pad] : std::vector<std::pair<std::size_t, bool>>{{3, false}, {1, false}, {0, false}, {2, false}, {2, true}, {0, true}}) {
        const TFigures Again = FiguresOf(Pad ? *Padded(*Hulls[K].Hull) : *Hulls[K].Hull, Hulls[K].Draughts);
        EXPECT_EQ(Again.Turned, First[K].Turned) << Hulls[K].Name;
        EXPECT_EQ(Again.Open, First[K].Open) << Hulls[K].Name;
        for (std::size_t D = 0; D < Again.Records.size(); ++D)
            ExpectSameBits(Again.Records[D], First[K].Records[D], Hulls[K].Name + " at " + std::to_string(Hulls[K].Draughts[D]));
    }
}

// Facets ordered by height as a stable sort orders them, whatever the heights: rows of equal heights,
// spread ones, signed zeros, one far off that crowds the rest into a few places of the range, ranges
// too wide or too narrow to scale, and a subset of the facets.
TEST(MeshDraughts, FacetsAreOrderedByHeightAsAStableSortOrdersThem) {
    std::mt19937 Random(88);
    std::uniform_real_distribution<double> Unit(0, 1);
    const std::function<double(int)> Cases[] = {
        [&](int) { return std::floor(Unit(Random) * 200) * 6.25 / 200; },
        [&](int) { return Unit(Random) * 6.25 - 1; },
        [&](int I) { return I % 3 == 0 ? 0.0 : I % 3 == 1 ? -0.0 : Unit(Random) - 0.5; },
        [&](int I) { return I == 7 ? 1e12 : Unit(Random) * 1e-3; },
        [&](int I) { return I % 2 ? 1e308 : -1e308 * Unit(Random); },
        [&](int I) { return I % 2 ? 0.0 : 5e-324; },
        [&](int) { return 2.5; },
    };
    for (std::size_t C = 0; C < std::size(Cases); ++C)
        for (const int N : {1, 5, 3000}) {
            std::vector<double> Heights(static_cast<std::size_t>(N));
            for (int I = 0; I < N; ++I) Heights[static_cast<std::size_t>(I)] = Cases[C](I);
            for (const int Every : {1, 3}) {
                std::vector<int> Numbers;
                for (int I = 0; I < N; I += Every) Numbers.push_back(I);
                std::vector<int> Want = Numbers;
                std::stable_sort(Want.begin(), Want.end(), [&](int A, int B) {
                    return Heights[static_cast<std::size_t>(A)] < Heights[static_cast<std::size_t>(B)];
                });
                std::vector<double> Sorted;
                SortByHeight(Heights, Numbers, Sorted);
                ASSERT_EQ(Numbers, Want) << "case " << C << ", " << N << " facets, every " << Every;
                ASSERT_EQ(Sorted.size(), Want.size());
                for (std::size_t K = 0; K < Want.size(); ++K)
                    ASSERT_EQ(Sorted[K], Heights[static_cast<std::size_t>(Want[K])]) << "case " << C << " at " << K;
            }
        }
}

// The value std::nth_element puts in place, whatever the numbers: runs of a few values (as facets'
// lengths come), spread ones, signed zeros, subnormals, one far off, all equal, and numbers in order
// either way or organ-pipe fashion, which starve a split by the middle of three; at the first place,
// the last and in between.
TEST(MeshDraughts, TheNthNumberIsWhatNthElementFinds) {
    std::mt19937 Random(89);
    std::uniform_real_distribution<double> Unit(0, 1);
    const std::function<double(int, int)> Cases[] = {
        [&](int, int) { return 0.125 * (1 + std::floor(Unit(Random) * 4)) + (Unit(Random) < 0.5 ? 1e-17 : 0); },
        [&](int, int) { return Unit(Random) * 6.25; },
        [&](int I, int) { return I % 3 == 0 ? 0.0 : I % 3 == 1 ? -0.0 : Unit(Random); },
        [&](int I, int) { return I % 2 ? 0.0 : 5e-324 * (1 + I % 5); },
        [&](int I, int) { return I == 7 ? 1e300 : Unit(Random) * 1e-3; },
        [&](int, int) { return 2.5; },
        [&](int I, int) { return static_cast<double>(I); },
        [&](int I, int N) { return static_cast<double>(N - I); },
        [&](int I, int N) { return static_cast<double>(std::min(I, N - I)); },
    };
    for (std::size_t C = 0; C < std::size(Cases); ++C)
        for (const int N : {1, 2, 5, 3000}) {
            std::vector<double> Numbers(static_cast<std::size_t>(N));
            for (int I = 0; I < N; ++I) Numbers[static_cast<std::size_t>(I)] = Cases[C](I, N);
            for (const std::size_t K : {std::size_t{0}, Numbers.size() * 9 / 10, Numbers.size() - 1}) {
                std::vector<double> Want = Numbers, Given = Numbers;
                std::nth_element(Want.begin(), Want.begin() + static_cast<std::ptrdiff_t>(K), Want.end());
                ASSERT_EQ(NthOfNumbers(Given, K), Want[K]) << "case " << C << ", " << N << " numbers, place " << K;
            }
        }
}

}  // namespace
}  // namespace sarnova::test
