#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/PolyList.h"
#include "foundation/PolylineFixtures.h"
#include "foundation/VkMathsExpect.h"
#include "foundation/Errors.h"
#include "naval/VkHydro.h"

namespace sarnova {
namespace {

// Closed rectangle section at station X, y from -1 to 1 and z from 0 to 2.
std::unique_ptr<TPolyline> Rectangle(double X) {
    return MakePolyline({{X, -1, 0}, {X, 1, 0}, {X, 1, 2}, {X, -1, 2}, {X, -1, 0}});
}

TEST(PolylineListSections, BoxBargeHydrostatics) {
    // A box barge of eleven rectangle sections 2 x 2 from x = 0 to 10.
    TPolylineList L;
    for (int X = 0; X <= 10; ++X) L.Add(Rectangle(X));
    const TMPlane Waterline{{0, 0, 1}, 1};
    TVolumeAndCentre V = L.UnderwaterVolume(Waterline);
    EXPECT_NEAR(V.Volume, 20, 1e-9);
    EXPECT_NEAR(V.X, 5, 1e-9);
    EXPECT_NEAR(V.Z, 0.5, 1e-9);
    V = L.SectionsVolume();
    EXPECT_NEAR(V.Volume, 40, 1e-9);
    EXPECT_NEAR(V.Z, 1, 1e-9);
    THydrostaticsData H;
    L.HydrostaticSummary(Waterline, H);
    EXPECT_NEAR(H.Volume, 20, 1e-9);
    EXPECT_NEAR(H.WaterPlanArea, 20, 1e-9);
    // Bottom and sides, and the two immersed ends.
    EXPECT_NEAR(H.WettedArea, 44, 1e-9);
    auto Summary = L.SectionsSummary(Waterline);
    ASSERT_EQ(Summary->Count(), 11);
    EXPECT_NEAR(Summary->Items(1).LengthWeight, 4.0 / 3, 1e-12);
    EXPECT_NEAR(Summary->Items(5).WaterlineBreadth, 2, 1e-12);
    L.Add(std::make_unique<TPolyline>());
    ExpectError([&] { L.UnderwaterVolume(Waterline); }, "TRPointsIterator.Create - no points");
}

// A box outline at station X, y from Y0 to Y1 and z from Z0 to Z1.
std::unique_ptr<TPolyline> Box(double X, double Y0, double Y1, double Z0, double Z1) {
    return MakePolyline({{X, Y0, Z0}, {X, Y1, Z0}, {X, Y1, Z1}, {X, Y0, Z1}, {X, Y0, Z0}});
}

using TStationOutlines = std::function<void(double X, TPolylineList& L)>;

std::unique_ptr<TPolylineList> Drawn(const std::vector<double>& Stations, const TStationOutlines& At, bool Reversed = false) {
    TPolylineList Forward;
    auto L = std::make_unique<TPolylineList>();
    for (double X : Stations) At(X, Forward);
    for (int I = 0; I < Forward.Count(); ++I) L->Add(Forward.Items(Reversed ? Forward.Count() - 1 - I : I)->Clone());
    return L;
}

// A hull 40 long, 8 wide and 3 deep, and what else each station holds.
void Hull(double X, TPolylineList& L) { L.Add(Box(X, -4, 4, 0, 3)); }

// Outlines that together enclose a hole leave the water's share of the section unknown, and an outline
// drawn inside another along the length is neither a body of its own nor a hole: every figure is
// refused, in the hydrostatic table and the volumes report alike, and the note says where and which
// outlines, in either list order. Before, these gave 80 for 1100, 160 for 280 and 630 for 960.
TEST(PolylineListSections, OutlinesEnclosingAHoleOrLyingInsideAnotherAreRefusedByName) {
    const std::vector<double> Every{0, 10, 20, 30, 40};
    struct TCase {
        const char* Name;
        std::vector<double> Stations;
        TStationOutlines At;
        const char* Note;  // in the list's order
    };
    const std::vector<TCase> Cases = {
        {"three plates under the bottom", Every,
         [](double X, TPolylineList& L) {
             Hull(X, L);
             L.Add(Box(X, -2, -1.5, -2, 0));
             L.Add(Box(X, 1.5, 2, -2, 0));
             L.Add(Box(X, -2, 2, -2, -1.5));
         },
         "The sections cannot be measured: at station 0 the outlines from y -4 to 4, z 0 to 3, from y -2 to -1.5, "
         "z -2 to 0, from y 1.5 to 2, z -2 to 0 and from y -2 to 2, z -2 to -1.5 enclose a hole between them"},
        {"the walls of a tube", Every,
         [](double X, TPolylineList& L) {
             L.Add(Box(X, -2, -1.5, 0, 4));
             L.Add(Box(X, 1.5, 2, 0, 4));
             L.Add(Box(X, -2, 2, 0, 0.5));
             L.Add(Box(X, -2, 2, 3.5, 4));
         },
         "The sections cannot be measured: at station 0 the outlines from y -2 to -1.5, z 0 to 4, from y 1.5 to 2, "
         "z 0 to 4, from y -2 to 2, z 0 to 0.5 and from y -2 to 2, z 3.5 to 4 enclose a hole between them"},
        {"a box inside the hull at three stations", Every,
         [](double X, TPolylineList& L) {
             Hull(X, L);
             if (X > 0 && X < 40) L.Add(Box(X, -1, 1, 1, 2));
         },
         "The sections cannot be measured: at stations 10 and 20 the outline from y -1 to 1, z 1 to 2 lies inside "
         "the outline from y -4 to 4, z 0 to 3"},
    };
    for (const TCase& C : Cases)
        for (const bool Reversed : {false, true}) {
            SCOPED_TRACE(std::string(C.Name) + (Reversed ? ", list reversed" : ""));
            const auto Owned = Drawn(C.Stations, C.At, Reversed);
            TPolylineList& L = *Owned;
            for (double T : {-1.0, 1.5, 100.0}) {
                THydrostaticsData R;
                L.HydrostaticSummary(TMPlane{{0, 0, 1}, T}, R);
                EXPECT_EQ(R.Draught, T);
                EXPECT_TRUE(std::isnan(R.Volume) && std::isnan(R.LCB) && std::isnan(R.WaterPlanArea) &&
                            std::isnan(R.WettedArea) && std::isnan(R.BMT) && std::isnan(R.Displacement));
                if (!Reversed) {
                    EXPECT_EQ(R.Note, C.Note);
                }
                EXPECT_EQ(R.Note.rfind("The sections cannot be measured: at station", 0), 0u) << R.Note;
            }
            try {
                L.SectionsVolume();
                ADD_FAILURE() << "no refusal";
            } catch (const EError& E) {
                if (!Reversed) {
                    EXPECT_STREQ(E.what(), C.Note);
                }
            }
        }
}

// What is measured as before: a station drawn twice with the second outline inside the first is a step
// in the bottom; outlines that would close a hole in one order and fill it in another, and two plates
// that leave it open below, are their union.
TEST(PolylineListSections, AStepAndAFilledHoleAreMeasured) {
    const std::vector<double> Every{0, 10, 20, 30, 40};
    auto Plates = [](double X, TPolylineList& L) {
        L.Add(Box(X, -2, -1.5, -2, 0));
        L.Add(Box(X, 1.5, 2, -2, 0));
    };
    struct TCase {
        const char* Name;
        std::vector<double> Stations;
        TStationOutlines At;
        double Volume;  // over the top
    };
    const std::vector<TCase> Cases = {
        {"a step in the bottom at 20", Every,
         [](double X, TPolylineList& L) {
             if (X <= 20) Hull(X, L);
             if (X >= 20) L.Add(Box(X, -4, 4, 1, 3));
         },
         20 * 24 + 20 * 16},
        {"the hole filled last", Every,
         [&](double X, TPolylineList& L) {
             Hull(X, L);
             Plates(X, L);
             L.Add(Box(X, -2, 2, -2, -1.5));
             L.Add(Box(X, -1.5, 1.5, -1.5, 0));
         },
         40 * (24 + 8)},
        {"the hole filled first", Every,
         [&](double X, TPolylineList& L) {
             L.Add(Box(X, -1.5, 1.5, -1.5, 0));
             Hull(X, L);
             Plates(X, L);
             L.Add(Box(X, -2, 2, -2, -1.5));
         },
         40 * (24 + 8)},
        {"two plates open below", Every,
         [&](double X, TPolylineList& L) {
             Hull(X, L);
             Plates(X, L);
         },
         40 * (24 + 2)},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const auto Owned = Drawn(C.Stations, C.At);
        TPolylineList& L = *Owned;
        THydrostaticsData R;
        L.HydrostaticSummary(TMPlane{{0, 0, 1}, 100}, R);
        EXPECT_NEAR(R.Volume, C.Volume, 1e-9 * C.Volume);
        EXPECT_EQ(R.Note, "The hull is wholly immersed: it has no waterplane");
        EXPECT_NEAR(L.SectionsVolume().Volume, C.Volume, 1e-9 * C.Volume);
    }
}

// A pod standing in the tunnel of a catamaran drawn as one outline, and a pipe in a well open below:
// the box of the one lies within the other's, but they share no area, so they are parts of one section
// at each station, not a station drawn twice (which halved the ship: 73.1 for 146.3).
TEST(PolylineListSections, ABodyInATunnelIsPartOfTheSection) {
    const std::vector<double> Stations{0, 15, 30, 45};
    struct TCase {
        const char* Name;
        TStationOutlines At;
        double Draught, Volume, WaterplaneArea;
    };
    auto Catamaran = [](double X, TPolylineList& L) {
        L.Add(MakePolyline({{X, -8, 0}, {X, -6, 0}, {X, -6, 2}, {X, 6, 2}, {X, 6, 0}, {X, 8, 0}, {X, 8, 4}, {X, -8, 4}, {X, -8, 0}}));
        L.Add(Box(X, -0.5, 0.5, 0.5, 1.25));
    };
    auto Well = [](double X, TPolylineList& L) {
        L.Add(MakePolyline({{X, -5, 0}, {X, -1.5, 0}, {X, -1.5, 3}, {X, 1.5, 3}, {X, 1.5, 0}, {X, 5, 0}, {X, 5, 4}, {X, -5, 4}, {X, -5, 0}}));
        L.Add(Box(X, -0.25, 0.25, -1, 2));
    };
    const std::vector<TCase> Cases = {
        {"catamaran and pod, the pod piercing the water", Catamaran, 0.75, 45 * (4 * 0.75 + 0.25), 45 * 5},
        {"catamaran and pod wholly immersed", Catamaran, 5, 45 * (64 - 24 + 0.75), 0},
        {"well and pipe", Well, 0.75, 45 * (7 * 0.75 + 0.5 * 1.75), 45 * 7.5},
        {"well and pipe wholly immersed", Well, 5, 45 * (40 - 9 + 1.5), 0},
    };
    for (const TCase& C : Cases)
        for (const bool Reversed : {false, true}) {
            SCOPED_TRACE(std::string(C.Name) + (Reversed ? ", list reversed" : ""));
            const auto Owned = Drawn(Stations, C.At, Reversed);
            THydrostaticsData R;
            Owned->HydrostaticSummary(TMPlane{{0, 0, 1}, C.Draught}, R);
            EXPECT_NEAR(R.Volume, C.Volume, 1e-9 * C.Volume);
            EXPECT_NEAR(R.LCB, 22.5, 1e-9 * 45);
            EXPECT_NEAR(R.WaterPlanArea, C.WaterplaneArea, 1e-9 * 45 * 16);
        }
    for (const TStationOutlines& At : {TStationOutlines(Catamaran), TStationOutlines(Well)}) {
        const TVolumeAndCentre V = Drawn(Stations, At)->SectionsVolume();
        EXPECT_NEAR(V.X, 22.5, 1e-9 * 45);
    }
}

// A station drawn twice, where one body ends and another begins, is read from the stations beside it:
// the outlines the station before goes on into are its side before, whichever order the list has
// them in. Where the outlines cannot be read so, or a body drawn over another begins or ends where
// the others go on, the sections are refused by name rather than measured wrongly.
TEST(PolylineListSections, BodiesBeginningOrEndingBesideOthersAreReadOrRefused) {
    const std::vector<double> Quarters{0, 15, 30, 45};
    const auto Flare = [](double X) {
        return MakePolyline({{X, -3, 0}, {X, 3, 0}, {X, 4, 4}, {X, -4, 4}, {X, -3, 0}});
    };
    struct TCase {
        const char* Name;
        std::vector<double> Stations;
        TStationOutlines At;
        double Volume;  // at draught 1; 0 where refused
    };
    const std::vector<TCase> Cases = {
        {"a well drawn only at its ends, the hull's outline on its own side", Quarters,
         [](double X, TPolylineList& L) {
             if (X <= 15) L.Add(Box(X, -4, 4, 0, 4));
             if (X == 15 || X == 30) {
                 L.Add(Box(X, -4, -1.5, 0, 4));
                 L.Add(Box(X, 1.5, 4, 0, 4));
             }
             if (X >= 30) L.Add(Box(X, -4, 4, 0, 4));
         },
         45 * 8 - 15 * 3},
        {"a step, the deeper part listed first", {0, 10, 20, 30, 40},
         [](double X, TPolylineList& L) {
             if (X >= 20) L.Add(Box(X, -4, 4, -1, 3));
             if (X <= 20) L.Add(Box(X, -4, 4, 0, 3));
         },
         20 * 8 + 20 * 16},
        {"a sponson over the hull's side at stations of its own", {0, 10, 15, 20, 25, 30, 40},
         [](double X, TPolylineList& L) {
             if (std::fmod(X, 10) == 0) L.Add(Box(X, -4, 4, 0, 3));
             if (X >= 15 && X <= 25) L.Add(Box(X, 3, 5, 0, 2));
         },
         0},
        {"a tank inside the hull at stations of its own", {0, 10, 15, 20, 30, 45},
         [](double X, TPolylineList& L) {
             if (std::fmod(X, 15) == 0) L.Add(Box(X, -4, 4, 0, 3));
             else L.Add(Box(X, -1, 1, 1, 2));
         },
         0},
        {"a box across the hull's corner ending where a keel goes on", {0, 25, 50},
         [](double X, TPolylineList& L) {
             L.Add(Box(X, -5, 5, 1, 5));
             L.Add(Box(X, -3, -1, -0.25, 1));
             if (X < 50) L.Add(Box(X, 4, 7, 0.25, 1.5));
         },
         0},
        {"the sides of a well over a flared hull, drawn only at its ends, the hull first at both", Quarters,
         [&Flare](double X, TPolylineList& L) {
             L.Add(Flare(X));
             if (X == 15 || X == 30) {
                 L.Add(Box(X, -4, -1.5, 0, 4));
                 L.Add(Box(X, 1.5, 4, 0, 4));
             }
         },
         0},
    };
    for (const TCase& C : Cases)
        for (const bool Reversed : {false, true}) {
            SCOPED_TRACE(std::string(C.Name) + (Reversed ? ", list reversed" : ""));
            const auto Owned = Drawn(C.Stations, C.At, Reversed);
            THydrostaticsData R;
            Owned->HydrostaticSummary(TMPlane{{0, 0, 1}, 1}, R);
            if (C.Volume == 0) {
                EXPECT_TRUE(std::isnan(R.Volume) && std::isnan(R.WettedArea));
                EXPECT_EQ(R.Note.rfind("The sections cannot be measured: ", 0), 0u) << R.Note;
                ExpectError([&] { Owned->SectionsVolume(); }, R.Note.c_str());
                continue;
            }
            // The step listed from the bow is read from the stations beside it; the well's ends only
            // in the list's order, where the hull's outline is the same on both sides.
            if (Reversed && C.Stations == Quarters) {
                EXPECT_TRUE(std::isnan(R.Volume)) << R.Volume;
                continue;
            }
            EXPECT_NEAR(R.Volume, C.Volume, 1e-9 * C.Volume) << R.Note;
            EXPECT_EQ(R.Note, "");
        }
}

// Bodies drawn at stations of their own that touch each other (two keels against a flat bottom):
// their volumes add up, and the note says the faces they share are counted as wetted.
TEST(PolylineListSections, TouchingBodiesAtStationsOfTheirOwnNameTheWettedArea) {
    TPolylineList L;
    for (double X : {0.0, 33.0}) L.Add(Box(X, -5.75, 5.75, 0, 6));
    for (double X : {9.0, 26.25}) {
        L.Add(Box(X, -4, -3.5, -0.5, 0));
        L.Add(Box(X, 3.5, 4, -0.5, 0));
    }
    THydrostaticsData R;
    L.HydrostaticSummary(TMPlane{{0, 0, 1}, 1}, R);
    EXPECT_NEAR(R.Volume, 33 * 11.5 + 2 * 17.25 * 0.25, 1e-9 * R.Volume);
    EXPECT_NE(R.Note.find("bodies drawn at stations of their own touch each other"), std::string::npos) << R.Note;
}

}  // namespace
}  // namespace sarnova
