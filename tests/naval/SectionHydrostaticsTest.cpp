#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <random>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "foundation/PolyList.h"
#include "foundation/PolylineFixtures.h"
#include "foundation/VkMathsExpect.h"
#include "foundation/Errors.h"
#include "naval/HydroTable.h"
#include "naval/SACurve.h"
#include "naval/SectionHydrostatics.h"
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

// Outlines that together enclose a hole leave the water's share of the section unknown: every figure
// is refused, in the hydrostatic table and the volumes report alike, and the note says where and which
// outlines, in the same words in either list order. Before, these gave 80 for 1100 and 160 for 280. (A
// box drawn inside the hull at three of its stations is a tank: see TanksDrawnAtTheHullsStationsLeaveItWhole.)
TEST(PolylineListSections, OutlinesEnclosingAHoleOrLyingInsideAnotherAreRefusedByName) {
    const std::vector<double> Every{0, 10, 20, 30, 40};
    struct TCase {
        const char* Name;
        std::vector<double> Stations;
        TStationOutlines At;
        const char* Note;  // the outlines from the bottom up, whatever order the list has them in
    };
    const std::vector<TCase> Cases = {
        {"three plates under the bottom", Every,
         [](double X, TPolylineList& L) {
             Hull(X, L);
             L.Add(Box(X, -2, -1.5, -2, 0));
             L.Add(Box(X, 1.5, 2, -2, 0));
             L.Add(Box(X, -2, 2, -2, -1.5));
         },
         "The sections cannot be measured: at station 0 the outlines from y -2 to 2, z -2 to -1.5, from y -2 to -1.5, "
         "z -2 to 0, from y 1.5 to 2, z -2 to 0 and from y -4 to 4, z 0 to 3 enclose a hole between them"},
        {"the walls of a tube", Every,
         [](double X, TPolylineList& L) {
             L.Add(Box(X, -2, -1.5, 0, 4));
             L.Add(Box(X, 1.5, 2, 0, 4));
             L.Add(Box(X, -2, 2, 0, 0.5));
             L.Add(Box(X, -2, 2, 3.5, 4));
         },
         "The sections cannot be measured: at station 0 the outlines from y -2 to 2, z 0 to 0.5, from y -2 to -1.5, "
         "z 0 to 4, from y 1.5 to 2, z 0 to 4 and from y -2 to 2, z 3.5 to 4 enclose a hole between them"},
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
                EXPECT_EQ(R.Note, C.Note);
            }
            try {
                L.SectionsVolume();
                ADD_FAILURE() << "no refusal";
            } catch (const EError& E) {
                EXPECT_STREQ(E.what(), C.Note);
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
         330},
        {"a tank inside the hull at stations of its own", {0, 10, 15, 20, 30, 45},
         [](double X, TPolylineList& L) {
             if (std::fmod(X, 15) == 0) L.Add(Box(X, -4, 4, 0, 3));
             else L.Add(Box(X, -1, 1, 1, 2));
         },
         360},
        {"a box across the hull's corner ending where a keel goes on", {0, 25, 50},
         [](double X, TPolylineList& L) {
             L.Add(Box(X, -5, 5, 1, 5));
             L.Add(Box(X, -3, -1, -0.25, 1));
             if (X < 50) L.Add(Box(X, 4, 7, 0.25, 1.5));
         },
         181.25},
        {"the sides of a well over a flared hull, drawn only at its ends, the hull first at both", Quarters,
         [&Flare](double X, TPolylineList& L) {
             L.Add(Flare(X));
             if (X == 15 || X == 30) {
                 L.Add(Box(X, -4, -1.5, 0, 4));
                 L.Add(Box(X, 1.5, 4, 0, 4));
             }
         },
         30 * 6.25 + 15 * 2 * 2.5},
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
            EXPECT_NEAR(R.Volume, C.Volume, 1e-9 * C.Volume) << R.Note;
            EXPECT_EQ(R.Note, "");
        }
}

// The sides of a well, square, begin where a flared hull ends and end where it goes on: at the bottom
// they stand out of the hull's end faces, and what stands out is wet, as is what of the hull's end
// faces they do not cover (the wetted area took the corners away, silently: 286.5 for 298.5).
TEST(PolylineListSections, WellSidesStandingOutOfTheHullsEndFacesAreWetThere) {
    const auto Flare = [](double X) {
        return MakePolyline({{X, -3, 0}, {X, 3, 0}, {X, 4, 4}, {X, -4, 4}, {X, -3, 0}});
    };
    for (const bool HullFirst : {true, false})
        for (const bool Reversed : {false, true}) {
            SCOPED_TRACE(std::string(HullFirst ? "the hull" : "the sides") + " listed first at a station" +
                         (Reversed ? ", the list from the bow" : ""));
            const auto Owned = Drawn({0, 5, 10, 12, 14, 19, 24},
                                     [&](double X, TPolylineList& L) {
                                         const bool Hull = X <= 10 || X >= 14, Sides = X >= 10 && X <= 14;
                                         if (Hull && HullFirst) L.Add(Flare(X));
                                         if (Sides) {
                                             L.Add(Box(X, -4, -2, 0, 4));
                                             L.Add(Box(X, 2, 4, 0, 4));
                                         }
                                         if (Hull && !HullFirst) L.Add(Flare(X));
                                     },
                                     Reversed);
            for (const double T : {2.0, 5.0}) {
                SCOPED_TRACE("draught " + std::to_string(T));
                // Below the water (or the deck): the hull's section, one side's, and what a side
                // shares with the hull.
                const double D = std::min(T, 4.0), Hull = 6 * D + D * D / 4, Side = 2 * D, Common = D + D * D / 8;
                const double HullGirth = 6 + 2 * std::hypot(D, D / 4) + (T > 4 ? 8 : 0), SideGirth = 2 + 2 * D + (T > 4 ? 2 : 0);
                // The hull's bottom and sides over 20 and its two ends; the sides' over 4; and at each
                // end of the well, the end faces but what they share.
                const double Wetted = 20 * HullGirth + 2 * Hull + 2 * 4 * SideGirth + 2 * (Hull + 2 * Side - 2 * 2 * Common);
                THydrostaticsData R;
                Owned->HydrostaticSummary(TMPlane{{0, 0, 1}, T}, R);
                EXPECT_NEAR(R.Volume, 20 * Hull + 2 * 4 * Side, 1e-9 * R.Volume) << R.Note;
                EXPECT_NEAR(R.WettedArea, Wetted, 1e-9 * Wetted) << R.Note;
                EXPECT_EQ(R.Note.find("Wetted"), std::string::npos) << R.Note;
            }
        }
}

// Bodies drawn at stations of their own that touch each other (two keels against a flat bottom):
// their volumes add up, and the faces they share are not wetted.
TEST(PolylineListSections, TouchingBodiesAtStationsOfTheirOwnShareNoWettedFaces) {
    TPolylineList L;
    for (double X : {0.0, 33.0}) L.Add(Box(X, -5.75, 5.75, 0, 6));
    for (double X : {9.0, 26.25}) {
        L.Add(Box(X, -4, -3.5, -0.5, 0));
        L.Add(Box(X, 3.5, 4, -0.5, 0));
    }
    THydrostaticsData R;
    L.HydrostaticSummary(TMPlane{{0, 0, 1}, 1}, R);
    EXPECT_NEAR(R.Volume, 33 * 11.5 + 2 * 17.25 * 0.25, 1e-9 * R.Volume);
    // The hull's bottom, sides and ends, and each keel's bottom, sides and ends, but for the strips
    // of the hull's bottom the keels' tops lie against.
    const double Hull = 33 * 11.5 + 2 * 33 + 2 * 11.5, Keel = 0.5 * 17.25 + 2 * 0.5 * 17.25 + 2 * 0.5 * 0.5;
    EXPECT_NEAR(R.WettedArea, Hull + 2 * Keel - 2 * 0.5 * 17.25, 1e-9 * R.WettedArea) << R.Note;
    EXPECT_EQ(R.Note, "");
}

// ---- Box bodies at stations of their own, against the exact union of the boxes ----

struct TBoxBody {
    double X0, X1, Y0, Y1, Z0, Z1;
    std::vector<double> Stations;  // where its outline is drawn, X0 and X1 among them
};

struct TUnionFigures {
    double Volume = 0, LCB = 0, WaterplaneArea = 0, WettedArea = 0;
};

// The figures of the union of the boxes below the waterplane z = T, from the cells between every
// face of every box and the waterplane.
TUnionFigures UnionBelow(const std::vector<TBoxBody>& Bodies, double T) {
    std::vector<double> Xs, Ys, Zs{T};
    for (const TBoxBody& B : Bodies) {
        Xs.insert(Xs.end(), {B.X0, B.X1});
        Ys.insert(Ys.end(), {B.Y0, B.Y1});
        for (double Z : {B.Z0, B.Z1})
            if (Z < T) Zs.push_back(Z);
    }
    for (auto* V : {&Xs, &Ys, &Zs}) {
        std::sort(V->begin(), V->end());
        V->erase(std::unique(V->begin(), V->end()), V->end());
    }
    const std::size_t NX = Xs.size() - 1, NY = Ys.size() - 1, NZ = Zs.size() - 1;  // Zs ends at T
    auto Full = [&](std::ptrdiff_t I, std::ptrdiff_t J, std::ptrdiff_t K) {
        if (I < 0 || J < 0 || K < 0 || I >= static_cast<std::ptrdiff_t>(NX) || J >= static_cast<std::ptrdiff_t>(NY) ||
            K >= static_cast<std::ptrdiff_t>(NZ))
            return false;
        const double X = (Xs[I] + Xs[I + 1]) / 2, Y = (Ys[J] + Ys[J + 1]) / 2, Z = (Zs[K] + Zs[K + 1]) / 2;
        return std::any_of(Bodies.begin(), Bodies.end(), [&](const TBoxBody& B) {
            return B.X0 < X && X < B.X1 && B.Y0 < Y && Y < B.Y1 && B.Z0 < Z && Z < B.Z1;
        });
    };
    TUnionFigures R;
    double Moment = 0;
    for (std::ptrdiff_t I = -1; I <= static_cast<std::ptrdiff_t>(NX); ++I)
        for (std::ptrdiff_t J = -1; J <= static_cast<std::ptrdiff_t>(NY); ++J)
            for (std::ptrdiff_t K = -1; K < static_cast<std::ptrdiff_t>(NZ); ++K) {
                const bool In = Full(I, J, K);
                const double DX = I >= 0 && I < static_cast<std::ptrdiff_t>(NX) ? Xs[I + 1] - Xs[I] : 0;
                const double DY = J >= 0 && J < static_cast<std::ptrdiff_t>(NY) ? Ys[J + 1] - Ys[J] : 0;
                const double DZ = K >= 0 ? Zs[K + 1] - Zs[K] : 0;
                if (In) {
                    R.Volume += DX * DY * DZ;
                    Moment += DX * DY * DZ * (Xs[I] + Xs[I + 1]) / 2;
                    if (K + 1 == static_cast<std::ptrdiff_t>(NZ)) R.WaterplaneArea += DX * DY;
                }
                // The faces towards the next cell along each axis, where one side is full and the
                // other not (the waterplane above the last cell is no face).
                if (K >= 0 && In != Full(I + 1, J, K) && I + 1 <= static_cast<std::ptrdiff_t>(NX) - 1 + 1)
                    R.WettedArea += DY * DZ;
                if (K >= 0 && In != Full(I, J + 1, K)) R.WettedArea += DX * DZ;
                if (K + 1 < static_cast<std::ptrdiff_t>(NZ) && In != Full(I, J, K + 1)) R.WettedArea += DX * DY;
            }
    R.LCB = R.Volume > 0 ? Moment / R.Volume : 0;
    return R;
}

// The area below z = T of the union of the boxes' sections just aft of station X (Side -1) or just
// forward of it (Side 1).
double UnionSectionBelow(const std::vector<TBoxBody>& Bodies, double T, double X, int Side) {
    std::vector<const TBoxBody*> There;
    std::vector<double> Ys, Zs{T};
    for (const TBoxBody& B : Bodies)
        if (Side < 0 ? B.X0 < X && X <= B.X1 : B.X0 <= X && X < B.X1) {
            There.push_back(&B);
            Ys.insert(Ys.end(), {B.Y0, B.Y1});
            Zs.insert(Zs.end(), {B.Z0, B.Z1});
        }
    std::sort(Ys.begin(), Ys.end());
    std::sort(Zs.begin(), Zs.end());
    double Area = 0;
    for (std::size_t J = 0; J + 1 < Ys.size(); ++J)
        for (std::size_t K = 0; K + 1 < Zs.size() && Zs[K + 1] <= T; ++K) {
            const double Y = (Ys[J] + Ys[J + 1]) / 2, Z = (Zs[K] + Zs[K + 1]) / 2;
            if (std::any_of(There.begin(), There.end(), [&](const TBoxBody* B) { return B->Y0 < Y && Y < B->Y1 && B->Z0 < Z && Z < B->Z1; }))
                Area += (Ys[J + 1] - Ys[J]) * (Zs[K + 1] - Zs[K]);
        }
    return Area;
}

// The boxes' outlines at their stations, each loop from a corner of its own and either way round, in
// a shuffled list.
void ShuffledOutlines(const std::vector<TBoxBody>& Bodies, std::mt19937& Random, TPolylineList& List) {
    std::vector<std::unique_ptr<TPolyline>> Outlines;
    for (const TBoxBody& B : Bodies)
        for (double X : B.Stations) {
            std::vector<TMVector> Corners{{X, B.Y0, B.Z0}, {X, B.Y1, B.Z0}, {X, B.Y1, B.Z1}, {X, B.Y0, B.Z1}};
            std::rotate(Corners.begin(), Corners.begin() + Random() % 4, Corners.end());
            if (Random() % 2) std::reverse(Corners.begin(), Corners.end());
            auto P = std::make_unique<TPolyline>();
            for (const TMVector& V : Corners) P->AddVector(V);
            P->AddVector(Corners.front());
            Outlines.push_back(std::move(P));
        }
    std::shuffle(Outlines.begin(), Outlines.end(), Random);
    for (auto& P : Outlines) List.Add(std::move(P));
}

// The same, shuffled by a generator of its own seeded with Seed.
void ShuffledOutlines(const std::vector<TBoxBody>& Bodies, unsigned Seed, TPolylineList& List) {
    std::mt19937 Random(Seed);
    ShuffledOutlines(Bodies, Random, List);
}

std::string Drawing(const std::vector<TBoxBody>& Bodies) {
    std::string R;
    for (const TBoxBody& B : Bodies) {
        R += "\n  x " + std::to_string(B.X0) + ".." + std::to_string(B.X1) + " y " + std::to_string(B.Y0) + ".." +
             std::to_string(B.Y1) + " z " + std::to_string(B.Z0) + ".." + std::to_string(B.Z1) + " at";
        for (double X : B.Stations) R += " " + std::to_string(X);
    }
    return R;
}

// How a drawing of box bodies measured against their union.
struct TUnionRows {
    int Right = 0, Off = 0, Named = 0, Refused = 0;
    int RightButNamed = 0;  // right, with a figure named all the same
};

// Whether the row is refused: every figure blank and the note saying why; counted in Count.
bool RefusedByName(const THydrostaticsData& R, int& Count) {
    if (!std::isnan(R.Volume)) return false;
    ++Count;
    EXPECT_EQ(R.Note.rfind("The sections cannot be measured: ", 0), 0u) << R.Note;
    return true;
}

// The list's figures at draught T against the union of the boxes, and its sectional-area curve: the
// area under the curve is the volume. Figures not to Within (1e-9 by default) must be named in the note.
void CompareWithUnion(TPolylineList& List, const std::vector<TBoxBody>& Bodies, double T, double L, TUnionRows& Rows,
                      bool MayBeGuessed = false, double Within = 1e-9) {
    SCOPED_TRACE("draught " + std::to_string(T));
    const TUnionFigures U = UnionBelow(Bodies, T);
    if (!(U.Volume > 0)) return;
    THydrostaticsData R;
    List.HydrostaticSummary(TMPlane{{0, 0, 1}, T}, R);
    if (RefusedByName(R, Rows.Refused)) return;
    const bool Volume = std::fabs(R.Volume - U.Volume) <= Within * U.Volume && std::fabs(R.LCB - U.LCB) <= Within * L;
    const double WaterplaneOff = std::fabs(R.WaterPlanArea - U.WaterplaneArea);
    const bool Waterplane = WaterplaneOff <= 1e-9 * U.Volume || (Within > 1e-9 && WaterplaneOff <= Within * U.WaterplaneArea);
    const bool Wetted = std::fabs(R.WettedArea - U.WettedArea) <= Within * U.WettedArea;
    const bool Named = (Volume || R.Note.find("Volume, centre of buoyancy, metacentres, CB, CM and CP not to 0.1 %") != std::string::npos) &&
                       (Waterplane || R.Note.find("Waterplane area, centre of flotation and metacentres not to 0.1 %") != std::string::npos) &&
                       (Wetted || R.Note.find("Wetted area not to 0.1 %") != std::string::npos);
    ++(Volume && Waterplane && Wetted ? Rows.Right : Named ? Rows.Named : Rows.Off);
    if (Volume && Waterplane && Wetted && R.Note.find(" not to 0.1 %") != std::string::npos) ++Rows.RightButNamed;
    // Where every body is drawn on both sides of each gap, or the gap at the bodies' own stations is no
    // wider than their steps, none is guessed to go on across one.
    if (!MayBeGuessed) { EXPECT_EQ(R.Note.find("may as well be two bodies"), std::string::npos) << R.Note; }
    EXPECT_TRUE(Named) << "V " << R.Volume << " for " << U.Volume << ", LCB " << R.LCB << " for " << U.LCB << ", WPA "
                       << R.WaterPlanArea << " for " << U.WaterplaneArea << ", WSA " << R.WettedArea << " for "
                       << U.WettedArea << "; " << R.Note;
    // The curve has no note: where the volume is said to rest on a guess of where a body is, so does it.
    if (!Volume || R.Note.find("Volume, centre of buoyancy, metacentres, CB, CM and CP not to 0.1 %: a body drawn at") != std::string::npos) return;
    const TSectionAreaCurve Curve = SectionAreaCurve(List, T, safFullArea);
    double Area = 0;
    for (std::size_t K = 0; K + 1 < Curve.Points.size(); ++K)
        Area += (Curve.Points[K].Value + Curve.Points[K + 1].Value) / 2 * (Curve.Points[K + 1].Station - Curve.Points[K].Station);
    EXPECT_NEAR(Area, U.Volume, Within * U.Volume) << "area under the sectional-area curve";
}

// Check run on the bodies' outlines listed in three shuffled orders, each loop from a corner of its own.
template <typename TCheck>
void InThreeOrders(const std::vector<TBoxBody>& Bodies, TCheck Check) {
    for (unsigned Seed = 0; Seed < 3; ++Seed) {
        SCOPED_TRACE("order " + std::to_string(Seed));
        TPolylineList List;
        ShuffledOutlines(Bodies, Seed, List);
        Check(List);
    }
}

// A hull 8 wide and 3 deep, and bodies drawn at stations of their own over it, against it, inside it
// or apart from it (sponsons, keels, skegs, tanks, pods), or the hull parted by a well or a step:
// every figure is the union's, in any list order and from any loop start, or the sections are
// refused by name. They are measured for most. The sectional-area curve is the union's too.
TEST(PolylineListSections, BoxBodiesAtStationsOfTheirOwnAreTheirUnion) {
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    const int Exact = 60, Cases = Long ? 600 : Exact;
    int Rows = 0, Refused = 0;
    TUnionRows Beyond;
    for (int Seed = 0; Seed < Cases; ++Seed) {
        SCOPED_TRACE("seed " + std::to_string(Seed));
        std::mt19937 Random(static_cast<unsigned>(Seed));
        auto Uniform = [&Random](double Lo, double Hi, double Step = 0.25) {
            return std::round(std::uniform_real_distribution<double>(Lo, Hi)(Random) / Step) * Step;
        };
        const double L = Uniform(20, 60, 1);
        const int Intervals = 2 + static_cast<int>(Random() % 3);
        std::vector<double> HullStations;
        for (int I = 0; I <= Intervals; ++I) HullStations.push_back(L * I / Intervals);
        auto Own = [&](double X0, double X1) {
            std::vector<double> S{X0, X1};
            if (Random() % 2) S.insert(S.begin() + 1, Uniform(X0 + 0.5, X1 - 0.5, 0.125));
            return S;
        };
        std::vector<TBoxBody> Bodies;
        const int Form = static_cast<int>(Random() % 3);  // 0 one hull, 1 a well, 2 a step
        if (Form == 0) {
            Bodies.push_back({0, L, -4, 4, 0, 3, HullStations});
        } else {
            const double A = Uniform(L / 4, L / 2), B = Form == 1 ? Uniform(A + 2, 3 * L / 4) : A;
            std::vector<double> Aft{0}, Fore{B};
            for (double X : HullStations) {
                if (X > 0 && X < A) Aft.push_back(X);
                if (X > B && X < L) Fore.push_back(X);
            }
            Aft.push_back(A);
            Fore.push_back(L);
            Bodies.push_back({0, A, -4, 4, 0, 3, Aft});
            if (Form == 1) {
                const double W = Uniform(0.5, 2);
                Bodies.push_back({A, B, -4, -W, 0, 3, Own(A, B)});
                Bodies.push_back({A, B, W, 4, 0, 3, Bodies.back().Stations});
                Bodies.push_back({B, L, -4, 4, 0, 3, Fore});
            } else {
                Bodies.push_back({B, L, -4, 4, -Uniform(0.25, 1), 3, Fore});
            }
        }
        const int Extras = 1 + static_cast<int>(Random() % 3);
        for (int E = 0; E < Extras; ++E) {
            const double X0 = Uniform(-2, L / 2, 0.125), X1 = Uniform(X0 + 2, L + 2, 0.125);
            const double Y = Uniform(-3, 2.5);
            switch (Random() % 5) {
                case 0: {  // a sponson over either side
                    const double Z0 = Uniform(0.25, 1.5), Z1 = Uniform(Z0 + 0.5, 3.5);
                    if (Random() % 2)
                        Bodies.push_back({X0, X1, 4 - Uniform(0.25, 1), 4 + Uniform(0.5, 2), Z0, Z1, Own(X0, X1)});
                    else
                        Bodies.push_back({X0, X1, -4 - Uniform(0.5, 2), -4 + Uniform(0.25, 1), Z0, Z1, Own(X0, X1)});
                    break;
                }
                case 1:  // a keel against the bottom
                    Bodies.push_back({X0, X1, Y, Y + 0.5, -Uniform(0.5, 1.5), 0, Own(X0, X1)});
                    break;
                case 2:  // a skeg into it
                    Bodies.push_back({X0, X1, Y, Y + 0.75, -Uniform(0.5, 1.5), 0.5, Own(X0, X1)});
                    break;
                case 3:  // a tank inside it
                    Bodies.push_back({X0, X1, Y, Y + 1, 1, 2, Own(X0, X1)});
                    break;
                default:  // a pod apart under it
                    Bodies.push_back({X0, X1, Y, Y + 1, -3, -2, Own(X0, X1)});
            }
        }
        SCOPED_TRACE(Drawing(Bodies));
        TPolylineList List;
        ShuffledOutlines(Bodies, Random, List);
        for (int Draught = 0; Draught < 3; ++Draught) {
            const double T = Uniform(-1.25, 3.75, 0.0625) + 0.03125;
            SCOPED_TRACE("draught " + std::to_string(T));
            const TUnionFigures U = UnionBelow(Bodies, T);
            if (!(U.Volume > 0)) continue;
            if (Seed >= Exact) {
                // Drawings beyond those this test was written with: each figure within 0.1 % or named.
                CompareWithUnion(List, Bodies, T, L, Beyond, true, 1e-3);
                continue;
            }
            THydrostaticsData R;
            List.HydrostaticSummary(TMPlane{{0, 0, 1}, T}, R);
            ++Rows;
            if (RefusedByName(R, Refused)) continue;
            EXPECT_NEAR(R.Volume, U.Volume, 1e-9 * U.Volume) << R.Note;
            EXPECT_NEAR(R.LCB, U.LCB, 1e-9 * L) << R.Note;
            EXPECT_NEAR(R.WaterPlanArea, U.WaterplaneArea, 1e-9 * U.Volume) << R.Note;
            EXPECT_NEAR(R.WettedArea, U.WettedArea, 1e-9 * U.WettedArea) << R.Note;
            // Each point of the curve is the section on one side of its station (both where a body
            // begins or ends there).
            for (const TSectionAreaPoint& P : SectionAreaCurve(List, T, safFullArea).Points) {
                const double Aft = UnionSectionBelow(Bodies, T, P.Station, -1), Fore = UnionSectionBelow(Bodies, T, P.Station, 1);
                EXPECT_NEAR(P.Value, std::fabs(P.Value - Aft) < std::fabs(P.Value - Fore) ? Aft : Fore, 1e-9 * U.Volume)
                    << "curve at " << P.Station << ": " << Aft << " aft, " << Fore << " forward";
            }
        }
        const TUnionFigures Whole = UnionBelow(Bodies, 100);
        try {
            const double Volume = List.SectionsVolume().Volume;
            if (Seed < Exact || SectionsVolumeNote(List).find("Volume, centre of buoyancy") == std::string::npos) {
                EXPECT_NEAR(Volume, Whole.Volume, (Seed < Exact ? 1e-9 : 1e-3) * Whole.Volume) << SectionsVolumeNote(List);
            }
        } catch (const EError&) {
        }
    }
    EXPECT_LT(Refused, Rows / 4) << Refused << " of " << Rows << " rows refused";
    if (Long)
        std::printf("beyond the first %d drawings: %d right (%d of them named), %d off, %d named, %d refused\n", Exact, Beyond.Right,
                    Beyond.RightButNamed, Beyond.Off, Beyond.Named, Beyond.Refused);
    EXPECT_LT(Beyond.Refused, (Beyond.Right + Beyond.Named + Beyond.Off) / 4 + 1);
}

// Two like pods under a hull, one pod's last station and the other's first far apart: one pod drawn
// sparsely there or two pods apart. Where no station is drawn between, or the hull's station between
// passes pods drawn at stations of their own (as a keel drawn closely at its ends), they are read as
// one, and every figure says it may be off, in the table and the volumes report; where the hull is
// drawn at the pods' stations and at one between without them, far apart, they are two pods, and
// as one pod left out of that station is drawn just so, the note says they may as well be one.
// Parted where they may as well be one, the note says that.
TEST(PolylineListSections, LikeBodiesWithNoStationBetweenAreSaidToBeGuessed) {
    const struct {
        const char* Name;
        std::vector<double> HullStations;
        bool TwoPods;
    } Cases[] = {{"no station between", {0, 40}, false},
                 {"a hull station between, pods at their own", {0, 20, 40}, false},
                 {"the hull drawn at the pods' stations and between", {0, 12, 14, 16, 20, 24, 26, 28, 40}, true}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TPolylineList L;
        for (double X : C.HullStations) L.Add(Box(X, -4, 4, 0, 3));
        for (double X : {12.0, 14.0, 16.0, 24.0, 26.0, 28.0}) L.Add(Box(X, -0.5, 0.5, -2, -1));
        THydrostaticsData R;
        L.HydrostaticSummary(TMPlane{{0, 0, 1}, 1}, R);
        const std::string Guessed = "a body drawn at stations 16 and 24 is taken to go on between them, where it is not "
                                    "drawn; it may as well be two bodies";
        if (C.TwoPods) {
            // Following the hull's stations on both sides of the one it leaves out, the pods are drawn
            // as one pod left out of that station would be: read as two, the note says so.
            EXPECT_NEAR(R.Volume, 40 * 8 + 2 * 4, 1e-9) << R.Note;
            EXPECT_EQ(SectionsVolumeNote(L), "Volume, centre of buoyancy, metacentres, CB, CM and CP not to 0.1 %: a body drawn at "
                                             "stations 16 and 24 is taken to end at the one and begin again at the other, where "
                                             "another is drawn between; it may as well be one body");
            continue;
        }
        EXPECT_NEAR(R.Volume, 40 * 8 + 16, 1e-9) << R.Note;
        for (const char* Figures : {"Volume, centre of buoyancy, metacentres, CB, CM and CP", "Waterplane area, centre of flotation and metacentres", "Wetted area"})
            EXPECT_NE(R.Note.find(std::string(Figures) + " not to 0.1 %: " + Guessed), std::string::npos) << R.Note;
        EXPECT_EQ(SectionsVolumeNote(L), "Volume, centre of buoyancy, metacentres, CB, CM and CP not to 0.1 %: " + Guessed);
    }
    // Pods of one lane at stations of their own, passing the hull's, with a pod of the other lane
    // between them: read as two pods, as one keel drawn closely at its ends with a pod beside its
    // middle would be, and the note says so the other way round.
    TPolylineList L;
    for (double X = 0; X <= 16; X += 2) L.Add(Box(X, -4, 4, 0, 3));
    for (double X : {1.0, 3.0, 5.0, 11.0, 13.0, 15.0}) L.Add(Box(X, -3, -2, -2, -1));
    for (double X = 6; X <= 10; ++X) L.Add(Box(X, 1, 2, -2, -1));
    THydrostaticsData R;
    L.HydrostaticSummary(TMPlane{{0, 0, 1}, 1}, R);
    EXPECT_NEAR(R.Volume, 16 * 8 + 3 * 4, 1e-9) << R.Note;
    const std::string Parted = "a body drawn at stations 5 and 11 is taken to end at the one and begin again at the other, "
                               "where another is drawn between; it may as well be one body";
    for (const char* Figures : {"Volume, centre of buoyancy, metacentres, CB, CM and CP", "Waterplane area, centre of flotation and metacentres", "Wetted area"})
        EXPECT_NE(R.Note.find(std::string(Figures) + " not to 0.1 %: " + Parted), std::string::npos) << R.Note;
    EXPECT_EQ(SectionsVolumeNote(L), "Volume, centre of buoyancy, metacentres, CB, CM and CP not to 0.1 %: " + Parted);

    // A keel at every station of the hull but a half station drawn for the hull alone: a keel left out
    // there or two keels, one step apart. Parted, as two pods there would be, the note says so.
    TPolylineList K;
    for (double X = 0; X <= 12; ++X) K.Add(Box(X, -4, 4, 0, 3));
    K.Add(Box(5.5, -4, 4, 0, 3));
    for (double X = 0; X <= 12; ++X) K.Add(Box(X, -0.5, 0.5, -2, -1));
    THydrostaticsData RK;
    K.HydrostaticSummary(TMPlane{{0, 0, 1}, 1}, RK);
    EXPECT_NEAR(RK.Volume, 12 * 8 + 11, 1e-9) << RK.Note;
    const std::string Keel = "a body drawn at stations 5 and 6 is taken to end at the one and begin again at the other, "
                             "where another is drawn between; it may as well be one body";
    for (const char* Figures : {"Volume, centre of buoyancy, metacentres, CB, CM and CP", "Waterplane area, centre of flotation and metacentres", "Wetted area"})
        EXPECT_NE(RK.Note.find(std::string(Figures) + " not to 0.1 %: " + Keel), std::string::npos) << RK.Note;

    // A keel at every other station of a hull drawn unevenly: one keel at stations of its own passing
    // the hull's between, or two keels far apart. It goes on, as an appendage drawn at its own
    // stations does, and the note says it may be two.
    TPolylineList E;
    for (double X : {0.0, 0.5, 1.0, 3.0, 5.0, 5.5, 6.0}) E.Add(Box(X, -4, 4, 0, 3));
    for (double X : {0.0, 1.0, 5.0, 6.0}) E.Add(Box(X, -0.5, 0.5, -2, -1));
    THydrostaticsData RE;
    E.HydrostaticSummary(TMPlane{{0, 0, 1}, 1}, RE);
    EXPECT_NEAR(RE.Volume, 6 * 8 + 6, 1e-9) << RE.Note;
    EXPECT_NE(RE.Note.find("Volume, centre of buoyancy, metacentres, CB, CM and CP not to 0.1 %: a body drawn at stations 1 and 5 is taken to go on between "
                           "them, where it is not drawn; it may as well be two bodies"),
              std::string::npos)
        << RE.Note;
}

// An appendage drawn at stations of its own and at some of the hull's, left out of a hull station
// between two of its own: it goes on past that station (the figures are the polyhedron's of the
// appendage drawn whole), and the note names the stations it is taken to go on between, as it may as
// well be two. A pod apart under the barge, a keel against its bottom, and two pods in a row each
// drawn at its two ends with a hull station in the gap between them; and pods or keels in a row,
// evenly drawn at their ends and at the hull's stations beside a gap that passes one, or at steps of
// their own beside it.
TEST(PolylineListSections, AppendagesLeftOutOfAHullStationGoOnAndSaySo) {
    std::vector<double> EveryMetre;
    for (double X = 0; X <= 16; ++X) EveryMetre.push_back(X);
    const std::vector<double> EveryTwoMetres{0, 2, 4, 6, 8, 10, 12, 14, 16};
    const struct {
        const char* Name;
        std::vector<double> Hull, Body;
        std::array<double, 4> Across;  // the appendage's y0 y1 z0 z1
        double T, Volume;
        const char* Between;
    } Cases[] = {
        {"pod, under water", {0, 10, 15, 20, 30}, {5, 10, 20, 25}, {-1, 1, -2, -1}, -0.5, 2 * 20, "10 and 20"},
        {"pod, the barge in the water", {0, 10, 15, 20, 30}, {5, 10, 20, 25}, {-1, 1, -2, -1}, 0.25, 8 * 30 * 0.25 + 2 * 20, "10 and 20"},
        {"keel against the bottom", {0, 10, 15, 20, 30}, {5, 10, 20, 25}, {-1.5, 1.5, -1, 0}, 0.25, 8 * 30 * 0.25 + 3 * 20, "10 and 20"},
        {"two pods in a row", {0, 4, 8, 12, 16, 20}, {2, 7, 9, 14}, {-0.5, 0.5, -1.5, -0.5}, -0.7, 0.8 * 12, "7 and 9"},
        // Each also drawn at the hull's stations beside the gap, all evenly spaced.
        {"two pods in a row at the hull's stations too", {0, 11, 14, 17, 20}, {9.5, 11, 13, 15, 17, 18.5}, {-0.5, 0.5, -1.5, -1}, -1.2, 0.3 * 9, "13 and 15"},
        {"two keels in a row at the hull's stations too", {0, 11, 14, 17, 20}, {9.5, 11, 13, 15, 17, 18.5}, {-0.5, 0.5, -0.5, 0}, 1, 8 * 20 + 0.5 * 9, "13 and 15"},
        {"three pods in a row at the hull's stations too", {0, 11, 14, 17, 20, 23, 26, 30}, {9.5, 11, 13, 15, 17, 19, 21, 23, 24.5},
         {-0.5, 0.5, -1.5, -1}, -1.2, 0.3 * 15, "13 and 15, 19 and 21"},
        // Drawn at their ends only, more sparsely than the hull, with the hull drawn at the gap's ends.
        {"two pods in a row at their ends, the gap's ends at the hull's", EveryMetre, {4, 8, 11, 11.6}, {-0.5, 0.5, -1.5, -0.5}, -0.7, 0.8 * 7.6, "8 and 11"},
        {"the same, one hull station in the gap", EveryMetre, {4, 8, 10, 10.6}, {-0.5, 0.5, -1.5, -0.5}, -0.7, 0.8 * 6.6, "8 and 10"},
        // The gap the keel may end at is named, not the step after it.
        {"a keel at its ends, then at its own steps", EveryMetre, {2, 4, 7, 8.25, 9.5, 10.75, 12}, {-0.5, 0.5, -1.5, -0.5}, -0.7, 0.8 * 10, "4 and 7"},
        // Where the step beside the gap passes more of the hull's stations than the gap does, either
        // may be where the body is not, and both are named.
        {"pods in a row at their own steps, the step before the gap the longer", EveryTwoMetres, {2.74, 5.78, 8.82, 11, 12},
         {-0.5, 0.5, -1.5, -0.5}, -0.7, 0.8 * 9.26, "5.78 and 8.82, 8.82 and 11"},
        {"pods in a row at their own steps, the gap passing none of the hull's", EveryTwoMetres, {2.5, 2.5 + 2.0 / 3, 2.5 + 4.0 / 3, 4.5, 6, 6.5, 7},
         {-0.5, 0.5, -1.5, -0.5}, -0.7, 0.8 * 4.5, "3.83333 and 4.5, 4.5 and 6"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TPolylineList L;
        for (double X : C.Hull) L.Add(Box(X, -4, 4, 0, 4));
        for (double X : C.Body) L.Add(Box(X, C.Across[0], C.Across[1], C.Across[2], C.Across[3]));
        THydrostaticsData R;
        L.HydrostaticSummary(TMPlane{{0, 0, 1}, C.T}, R);
        EXPECT_NEAR(R.Volume, C.Volume, 1e-9 * C.Volume) << R.Note;
        const std::string Guessed = std::string("a body drawn at stations ") + C.Between +
                                    " is taken to go on between them, where it is not drawn; it may as well be two bodies";
        for (const char* Figures : {"Volume, centre of buoyancy, metacentres, CB, CM and CP", "Waterplane area, centre of flotation and metacentres", "Wetted area"})
            EXPECT_NE(R.Note.find(std::string(Figures) + " not to 0.1 %: " + Guessed), std::string::npos) << R.Note;
        EXPECT_NE(SectionsVolumeNote(L).find(Guessed), std::string::npos) << SectionsVolumeNote(L);
        // No other pair of stations is named.
        EXPECT_EQ(SectionsVolumeNote(L).find("a body drawn at stations", SectionsVolumeNote(L).find(Guessed) + 1), std::string::npos)
            << SectionsVolumeNote(L);
    }
}

// A pod drawn at stations of its own and at some of a barge's, passing stations of the barge's
// drawn without it: a gap in the barge's stations it follows on both sides, however many it leaves
// out, may as well be the pod going on as two pods in a row, and a gap between stations of its own
// in no order as well two pods as one. The reading keeps its figures, and the note says which
// stations it is not sure of; a pod at even stations of its own that pass more of the barge's than
// they meet is read without a word.
TEST(PolylineListSections, PodsPassingTheHullsStationsAnywhereAreGuessed) {
    const struct {
        const char* Name;
        double Step;  // the barge's stations, 0 to 20
        std::vector<double> Pod;
        double Volume;     // at T -1.2, the pods only
        const char* Note;  // "" for none
    } Cases[] = {
        {"a barge station left out, the barge's beside it", 1, {4.5, 6, 7, 9, 10, 15.5}, 0.3 * 9,
         "a body drawn at stations 7 and 9 is taken to end at the one and begin again at the other, where another is drawn between; it may as well be one body"},
        {"two barge stations left out", 1, {4.5, 6, 7, 10, 11, 15.5}, 0.3 * 8,
         "a body drawn at stations 7 and 10 is taken to end at the one and begin again at the other, where another is drawn between; it may as well be one body"},
        {"stations of its own in no order", 2, {3.1, 3.3, 4.2, 6.9, 9.7, 11.2, 11.5, 12.6, 14.6}, 0.3 * 11.5,
         "a body drawn at stations 3.3 and 4.2, 4.2 and 6.9, 6.9 and 9.7 (and 2 more pairs) is taken to go on between them, where it is not drawn; it may as well be two bodies"},
        {"the barge's stations only", 1, {4, 5, 6, 7, 9, 10, 11}, 0.3 * 5,
         "a body drawn at stations 7 and 9 is taken to end at the one and begin again at the other, where another is drawn between; it may as well be one body"},
        {"even stations of its own", 2, {3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5, 10.5, 11.5, 12.5, 13.5, 14.5}, 0.3 * 11, ""},
        {"even stations of its own, now and then a barge's", 2.5, {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 0.3 * 10, ""},
        {"its own ends and every barge station but one", 1, {4.5, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 15.5}, 0.3 * 9,
         "a body drawn at stations 9 and 11 is taken to end at the one and begin again at the other, where another is drawn between; it may as well be one body"},
        {"its own ends and every barge station but three in a row", 1, {4.5, 5, 6, 7, 11, 12, 13, 14, 15, 15.5}, 0.3 * 7,
         "a body drawn at stations 7 and 11 is taken to end at the one and begin again at the other, where another is drawn between; it may as well be one body"},
        {"its own ends and every barge station but four in a row", 1, {4.5, 5, 6, 7, 12, 13, 14, 15, 15.5}, 0.3 * 6,
         "a body drawn at stations 7 and 12 is taken to end at the one and begin again at the other, where another is drawn between; it may as well be one body"},
        {"its two ends and a barge station beside each, nine in a row left out", 1, {0.5, 1, 11, 11.5}, 0.3 * 1,
         "a body drawn at stations 1 and 11 is taken to end at the one and begin again at the other, where another is drawn between; it may as well be one body"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TPolylineList L;
        for (double X = 0; X <= 20 + 1e-9; X += C.Step) L.Add(Box(X, -3, 3, 0, 2));
        for (double X : C.Pod) L.Add(Box(X, -0.5, 0.5, -1.5, -1));
        THydrostaticsData R;
        L.HydrostaticSummary(TMPlane{{0, 0, 1}, -1.2}, R);
        EXPECT_NEAR(R.Volume, C.Volume, 1e-9) << R.Note;
        if (*C.Note == 0) {
            EXPECT_EQ(R.Note.find("it may as well be"), std::string::npos) << R.Note;
            continue;
        }
        for (const char* Figures : {"Volume, centre of buoyancy, metacentres, CB, CM and CP", "Wetted area"})
            EXPECT_NE(R.Note.find(std::string(Figures) + " not to 0.1 %: " + C.Note), std::string::npos) << R.Note;
    }
}

// The boxes' outlines, shuffled a few ways, measured right at each draught (the first one's note
// shown where they are not).
void ExpectTheUnionAt(const std::vector<TBoxBody>& Bodies, std::initializer_list<double> Draughts, double L, bool MayBeGuessed = false) {
    for (unsigned Seed = 0; Seed < 4; ++Seed) {
        std::mt19937 Random(Seed);
        TPolylineList List;
        ShuffledOutlines(Bodies, Random, List);
        TUnionRows Rows;
        for (double T : Draughts) CompareWithUnion(List, Bodies, T, L, Rows, MayBeGuessed);
        THydrostaticsData R;
        List.HydrostaticSummary(TMPlane{{0, 0, 1}, *Draughts.begin()}, R);
        EXPECT_EQ(Rows.Right, static_cast<int>(Draughts.size())) << R.Note << Drawing(Bodies);
    }
}

// A chamfered hull whose ends taper and rise to the deck alike at both ends, with a keel drawn at its
// own stations and one of the hull's: the two ends are the hull's, not one body drawn at its ends
// passing over the hull (the hull's own volume was lost: V 413.1 for 564.8, WPA 335 for 467.5, silently).
TEST(PolylineListSections, AHullsLikeRaisedEndsAreTheHullsBesideAKeel) {
    const auto Chamfered = [](double X, double Half, double Bottom) {
        const double Chine = Half / 4;
        return MakePolyline({{X, 0, Bottom}, {X, Half - Chine, Bottom}, {X, Half, Bottom + Chine}, {X, Half, 3.3},
                             {X, -Half, 3.3}, {X, -Half, Bottom + Chine}, {X, Chine - Half, Bottom}, {X, 0, Bottom}});
    };
    for (const std::vector<double>& Keel : {std::vector<double>{14.4, 19.4, 21}, std::vector<double>{14.4, 21}})
        for (const bool Reversed : {false, true}) {
            SCOPED_TRACE(std::to_string(Keel.size()) + " keel stations" + (Reversed ? ", list reversed" : ""));
            const auto Owned = Drawn({0, 12, 14.4, 19.4, 21, 37, 50},
                                     [&](double X, TPolylineList& L) {
                                         const bool End = X == 0 || X == 50;
                                         if (X == 0 || X == 12 || X == 19.4 || X == 37 || X == 50)
                                             L.Add(Chamfered(X, End ? 0.7 : 6, End ? 1 : 0));
                                         if (std::find(Keel.begin(), Keel.end(), X) != Keel.end()) L.Add(Box(X, -0.5, 0.5, -0.4, 0));
                                     },
                                     Reversed);
            THydrostaticsData R;
            Owned->HydrostaticSummary(TMPlane{{0, 0, 1}, 1.5}, R);
            // Waterlines straight between stations: 12 wide over 25, tapering to 1.4 over 12 and 13.
            EXPECT_NEAR(R.WaterPlanArea, 12 * 25 + 13.4 / 2 * 25, 1e-9) << R.Note;
            // The volume's exact figure is 564.781; five hull stations cannot give it to 0.1 %, and say so.
            EXPECT_GT(R.Volume, 0.98 * 564.781) << R.Note;
            EXPECT_NE(R.Note.find("Volume, centre of buoyancy"), std::string::npos) << R.Note;
        }
}

// A keel against the bottom of a box hull that tapers in plan to a narrow end, drawn at the hull's
// stations and at one of its own, or at its own ends and some of the hull's: the narrow end goes on
// into the hull's next station as a wide end would, the keel's figures are exact and the hull's are
// those it has alone. Before,
// each was refused ("station 4 is drawn twice ..." or "... drawn over the outline ...").
TEST(PolylineListSections, AKeelUnderAHullTaperingToItsEndIsMeasured) {
    for (const double End : {0.3, 0.5})
        for (const std::vector<double>& Keel : {std::vector<double>{2, 4, 6, 8, 10, 11.25}, std::vector<double>{2, 4, 8, 11.25},
                                                std::vector<double>{4, 6, 8, 10, 11.25}}) {
            SCOPED_TRACE("end " + std::to_string(End) + ", keel from " + std::to_string(Keel.front()) + " at " + std::to_string(Keel.size()) + " stations");
            TPolylineList L;
            for (double X = 0; X <= 16; X += 2) L.Add(Box(X, X == 0 ? -End : -2, X == 0 ? End : 2, 0.6, 2.5));
            for (double X : Keel) L.Add(Box(X, -0.3, 0.3, 0, 0.6));
            const double KeelLength = Keel.back() - Keel.front();
            THydrostaticsData R;
            L.HydrostaticSummary(TMPlane{{0, 0, 1}, 0.3}, R);
            EXPECT_NEAR(R.Volume, 0.6 * 0.3 * KeelLength, 1e-9) << R.Note;
            EXPECT_NEAR(R.WaterPlanArea, 0.6 * KeelLength, 1e-9) << R.Note;
            // The hull in the water too: read as it is alone, the keel added to it.
            TPolylineList Alone;
            for (int I = 0; I < 9; ++I) Alone.Add(L.Items(I)->Clone());
            THydrostaticsData H;
            Alone.HydrostaticSummary(TMPlane{{0, 0, 1}, 1.2}, H);
            L.HydrostaticSummary(TMPlane{{0, 0, 1}, 1.2}, R);
            EXPECT_NEAR(R.Volume, H.Volume + 0.6 * 0.6 * KeelLength, 1e-9) << R.Note;
            EXPECT_NEAR(R.WaterPlanArea, H.WaterPlanArea, 1e-9) << R.Note;
        }
}

// Two keels under a barge drawn at 2 m stations, meeting end to end at a station of their own (the
// loop drawn twice there) or a millimetre apart, each drawn at its ends and at some of the barge's
// stations or none: every figure is their union's, in any list order and from any loop start. The fore
// one drawn at its ends alone a millimetre after the aft one's end may as well be a keel drawn closely
// at its start, beginning where the aft one's last station of its own is: that step is named.
TEST(PolylineListSections, KeelsMeetingEndToEndAreTheirUnion) {
    std::vector<double> Barge;
    for (double X = 0; X <= 20; X += 2) Barge.push_back(X);
    const struct {
        const char* Name;
        std::vector<double> Aft, Fore;  // the keels' stations, meeting at 13
        bool Guessed;                   // the aft one's last step named where they are apart
    } Cases[] = {{"the aft one at a barge station", {9.5, 12, 13}, {13, 16.5}, false},
                 {"the fore one at a barge station", {9.5, 13}, {13, 14, 16.5}, false},
                 {"both at barge stations", {9.5, 12, 13}, {13, 14, 16.5}, false},
                 {"the aft one beginning at a barge station", {10, 12, 13}, {13, 16.5}, false},
                 {"at their own stations only", {9.5, 11, 13}, {13, 15, 16.5}, false},
                 {"the aft one's last step across a barge station", {9.5, 11.5, 13}, {13, 16.5}, true}};
    for (const auto& C : Cases)
        for (const double Gap : {0.0, 0.001}) {
            SCOPED_TRACE(std::string(C.Name) + ", " + std::to_string(Gap) + " apart");
            std::vector<double> Fore = C.Fore;
            Fore.front() += Gap;
            const std::vector<TBoxBody> Bodies{{0, 20, -3, 3, 0, 2, Barge},
                                               {C.Aft.front(), 13, -0.5, 0.5, -0.5, 0, C.Aft},
                                               {13 + Gap, C.Fore.back(), -0.5, 0.5, -0.5, 0, Fore}};
            ExpectTheUnionAt(Bodies, {-0.3, 1.0, 2.5}, 20, Gap > 0 && C.Guessed);
        }
}

// Two keels in a row under a box hull drawn at even stations, the fore one beginning where the aft one
// ends or a hair after it (1 mm to 5 cm), the meeting place at a hull station or between two, the hull
// stepping in breadth there or not (the station drawn twice), the keels alike or not, against the
// bottom or hanging free, each drawn at its ends and at the hull's stations it passes or at stations
// of its own: every figure is within 0.1 % of the union's, or the note names it (the sections cannot
// tell two keels a hair apart from one keel drawn at stations a hair apart). SARNOVA_KEEL_ROWS_FROM
// sets the first seed, to measure on seeds the test was not written against.
TEST(PolylineListSections, KeelsInARowAcrossAGapAreTheirUnionOrNamed) {
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    const char* const Base = std::getenv("SARNOVA_KEEL_ROWS_FROM");
    const unsigned From = Base ? static_cast<unsigned>(std::strtoul(Base, nullptr, 10)) : 0u;
    const int Cases = Long ? 1200 : 300;
    const char* Forms[] = {"a 1 mm gap", "a gap of a few mm to 5 cm", "meeting", "under a step, a 1 mm gap", "under a step, meeting"};
    std::vector<TUnionRows> Rows(std::size(Forms));
    for (int Seed = 0; Seed < Cases; ++Seed) {
        std::mt19937 Random(From + static_cast<unsigned>(Seed));
        auto Uniform = [&Random](double Lo, double Hi, double Step = 0.25) {
            return std::round(std::uniform_real_distribution<double>(Lo, Hi)(Random) / Step) * Step;
        };
        const int Form = Seed % static_cast<int>(std::size(Forms));
        SCOPED_TRACE(std::string(Forms[Form]) + ", seed " + std::to_string(From + static_cast<unsigned>(Seed)));
        const double L = Uniform(20, 48, 1);
        const int Intervals = 6 + static_cast<int>(Random() % 7);
        const double Step = L / Intervals;
        std::vector<double> HullStations;
        for (int I = 0; I <= Intervals; ++I) HullStations.push_back(L * I / Intervals);
        // Where the keels meet: at a hull station or between two, away from the ends.
        const int I = 2 + static_cast<int>(Random() % static_cast<unsigned>(Intervals - 3));
        const double M = Random() % 2 ? HullStations[static_cast<std::size_t>(I)] : HullStations[static_cast<std::size_t>(I)] + Uniform(0.1, 0.9, 0.05) * Step;
        const double Gap = Form == 0 || Form == 3 ? 0.001 : Form == 1 ? std::array{0.002, 0.005, 0.01, 0.05}[Random() % 4] : 0.0;
        const bool Stepped = Form >= 3;
        std::vector<TBoxBody> Bodies;
        if (Stepped) {
            // The hull narrows (or widens) at M, drawn twice there.
            const double Fore = Random() % 2 ? Uniform(2.5, 3.75) : Uniform(4.25, 5);
            std::vector<double> Aft, Ahead{M};
            for (double X : HullStations) (X < M ? Aft : Ahead).push_back(X);
            Aft.push_back(M);
            Ahead.erase(std::unique(Ahead.begin(), Ahead.end()), Ahead.end());
            Bodies.push_back({0, M, -4, 4, 0, 3, Aft});
            Bodies.push_back({M, L, -Fore, Fore, 0, 3, Ahead});
        } else {
            Bodies.push_back({0, L, -4, 4, 0, 3, HullStations});
        }
        // Each keel's stations: its ends and the hull's stations it passes, or stations of its own.
        auto KeelStations = [&](double X0, double X1) {
            std::vector<double> S{X0};
            if (Random() % 2) {
                for (double X : HullStations)
                    if (X > X0 + 1e-9 && X < X1 - 1e-9) S.push_back(X);
            } else {
                const int Between = static_cast<int>(Random() % 3);
                for (int K = 1; K <= Between; ++K) S.push_back(X0 + (X1 - X0) * K / (Between + 1));
            }
            S.push_back(X1);
            return S;
        };
        const double A0 = M - Uniform(1.5, 3, 0.125) * Step, B1 = std::min(L - 0.5, M + Gap + Uniform(1.5, 3, 0.125) * Step);
        const bool Alike = Random() % 2;
        const double Y = Uniform(-2, 1.5), W = Uniform(0.25, 1), Z0 = -Uniform(0.5, 1.5);
        const double W2 = Alike ? W : Uniform(0.25, 1), Z02 = Alike ? Z0 : -Uniform(0.5, 1.5);
        const double Z1 = Random() % 2 ? 0.0 : Uniform(std::max(Z0, Z02) + 0.25, -0.125, 0.125);
        Bodies.push_back({A0, M, Y, Y + W, Z0, Z1, KeelStations(A0, M)});
        Bodies.push_back({M + Gap, B1, Y, Y + W2, Z02, Z1, KeelStations(M + Gap, B1)});
        TPolylineList List;
        SCOPED_TRACE(Drawing(Bodies));
        ShuffledOutlines(Bodies, Random, List);
        for (double T : {Uniform(std::max(Z0, Z02) + 0.0625, -0.0625, 0.0625) + 0.03125, Uniform(0.5, 2.5, 0.0625) + 0.03125, 3.5})
            CompareWithUnion(List, Bodies, T, L, Rows[static_cast<std::size_t>(Form)], true, 1e-3);
    }
    for (std::size_t F = 0; F < Rows.size(); ++F) {
        if (Long)
            std::printf("%s: %d right (%d of them named), %d off, %d named, %d refused\n", Forms[F], Rows[F].Right, Rows[F].RightButNamed,
                        Rows[F].Off, Rows[F].Named, Rows[F].Refused);
        EXPECT_EQ(Rows[F].Refused, 0) << Forms[F];
    }
}

// Two tanks in a row inside a box hull drawn at few stations, a step apart with no station between,
// the one offset across from the other, each drawn at its ends and some at a station of its own past
// one of the hull's: the hull keeps its figures (read as one body tapering into the tanks, it lost two
// thirds of its volume, with only "the sections lie too far apart" said).
TEST(PolylineListSections, TanksInARowInsideAHullLeaveItWhole) {
    const struct {
        const char* Name;
        std::vector<double> Hull, Aft, Fore;
        double ForeY;
    } Cases[] = {{"the fore tank past a hull station", {0, 14.5, 29}, {2.75, 11.125}, {12.125, 20.125, 24}, 0.75},
                 {"both past one", {0, 14.5, 29}, {2.75, 6, 11.125}, {12.125, 20.125, 24}, 0.75},
                 {"at their ends only", {0, 14.5, 29}, {2.75, 11.125}, {12.125, 24}, 0.75},
                 {"offset the other way", {0, 7, 14.5, 29}, {2.75, 11.125}, {12.125, 20.125, 24}, 1.75}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const std::vector<TBoxBody> Bodies{{0, 29, -4, 4, 0, 3, C.Hull},
                                           {2.75, 11.125, 1.25, 2.25, 1, 2, C.Aft},
                                           {12.125, 24, C.ForeY, C.ForeY + 1, 1, 2, C.Fore},
                                           {4.625, 7.25, 0.25, 1, -0.75, 0.5, {4.625, 7.25}}};
        std::mt19937 Random(7);
        TPolylineList List;
        ShuffledOutlines(Bodies, Random, List);
        TUnionRows Rows;
        for (double T : {0.28125, 1.53125, 3.53125}) {
            CompareWithUnion(List, Bodies, T, 29, Rows, true, 1e-3);
            THydrostaticsData R;
            List.HydrostaticSummary(TMPlane{{0, 0, 1}, T}, R);
            EXPECT_NEAR(R.Volume, UnionBelow(Bodies, T).Volume, 1e-9 * R.Volume) << R.Note;
        }
        EXPECT_EQ(Rows.Off + Rows.Refused, 0);
    }
}

// The figures of a box hull 8 wide and 3 deep, L long, at draught T, whatever tanks lie inside it:
// exact, with no figure said to be off, and the sectional-area curve the box's.
void ExpectTheBoxHull(TPolylineList& List, const THydrostaticsData& R, double L, double T) {
    SCOPED_TRACE("draught " + std::to_string(T));
    const double Draught = std::min(T, 3.0);
    EXPECT_NEAR(R.Volume, 8 * L * Draught, 1e-9 * L * 24) << R.Note;
    EXPECT_NEAR(R.LCB, L / 2, 1e-9 * L) << R.Note;
    EXPECT_NEAR(R.VCB, Draught / 2, 1e-9) << R.Note;
    EXPECT_NEAR(R.WaterPlanArea, T < 3 ? 8 * L : 0, 1e-9 * L * 8) << R.Note;
    EXPECT_NEAR(R.WettedArea, 8 * L + 2 * (L + 8) * Draught + (T < 3 ? 0 : 8 * L), 1e-9 * L * 24) << R.Note;
    if (T < 3) {
        EXPECT_NEAR(R.CM, 1, 1e-9) << R.Note;
    }
    EXPECT_EQ(R.Note.find(" not "), std::string::npos) << R.Note;
    for (const TSectionAreaPoint& P : SectionAreaCurve(List, T, safFullArea).Points)
        EXPECT_NEAR(P.Value, 8 * Draught, 1e-9 * L) << "curve at " << P.Station;
}

// Two or three tanks inside a box hull drawn at a few even stations, in a row across gaps or meeting
// at stations the hull is not drawn at, side by side or over each other, each drawn at its ends and
// at none or some stations of its own, and some at the hull's stations within them or ending at its
// stations, its end station among them: the hull is the whole, every figure exact and nothing said.
// Three tanks meeting where the hull is not drawn were read as one tank across the middle one's
// length and the hull as the tanks there: WPA +0.19 %, CB above 1, and notes of raked ends.
TEST(PolylineListSections, TanksAnywhereInsideAHullLeaveItExact) {
    const int Cases = std::getenv("SARNOVA_LONG") ? 600 : 40;
    int Rows = 0, Refused = 0;
    for (int Seed = 0; Seed < Cases; ++Seed) {
        std::mt19937 Random(static_cast<unsigned>(Seed));
        // Where a tank meets the hull's stations, drawn apart, so that the tanks are drawn as before.
        std::mt19937 AtHull(static_cast<unsigned>(Seed) + 90001);
        // Evenly between Lo and Hi, to a multiple of Step.
        auto Uniform = [Draw = std::uniform_real_distribution<double>(), &Random](double Lo, double Hi, double Step = 0.125) mutable {
            return std::round((Lo + (Hi - Lo) * Draw(Random)) / Step) * Step;
        };
        const double L = Uniform(20, 48, 1);
        std::vector<TBoxBody> Bodies{{0, L, -4, 4, 0, 3, {}}};
        for (int I = 0, N = 3 + static_cast<int>(Random() % 6); I <= N; ++I) Bodies[0].Stations.push_back(L * I / N);
        const int Tanks = 2 + static_cast<int>(Random() % 2);
        double X = Uniform(0.5, L / 3);
        const std::vector<double> Hull = Bodies[0].Stations;
        for (int K = 0; K < Tanks; ++K) {
            double X1 = std::min(X + Uniform(1, L / 3), L - 0.5);
            if (X1 < X + 0.5) break;
            // It begins at the hull's aft end, or ends at the hull station nearest its end.
            if (K == 0 && AtHull() % 4 == 0) X = 0;
            const double Nearest =
                *std::min_element(Hull.begin(), Hull.end(), [X1](double A, double B) { return std::fabs(A - X1) < std::fabs(B - X1); });
            if (AtHull() % 3 == 0 && Nearest > X + 0.5 && Nearest < L) X1 = Nearest;
            std::vector<double> S{X};
            for (int Own = static_cast<int>(Random() % 3); Own > 0; --Own) S.push_back(Uniform(X + 0.125, X1 - 0.125, 0.0625));
            S.push_back(X1);
            if (AtHull() % 2)
                for (double H : Hull)
                    if (H > X && H < X1) S.push_back(H);
            std::sort(S.begin(), S.end());
            S.erase(std::unique(S.begin(), S.end()), S.end());
            const double Y = Uniform(-3.5, 2), Z = Uniform(0.25, 1.75);
            Bodies.push_back({X, X1, Y, Y + Uniform(0.5, 1.5), Z, Z + Uniform(0.5, 1), S});
            // The next one meets it, starts a gap after it, or lies beside it along part of its length.
            switch (Random() % 3) {
                case 0: X = X1; break;
                case 1: X = X1 + Uniform(0.125, 3); break;
                default: X = Uniform(X + 0.25, X1 - 0.25);
            }
            if (X > L - 1.5) break;
        }
        SCOPED_TRACE("seed " + std::to_string(Seed) + Drawing(Bodies));
        TPolylineList List;
        ShuffledOutlines(Bodies, Random, List);
        for (double T : {Uniform(0.25, 2.75, 0.0625) + 0.03125, 1.53125, 3.5}) {
            SCOPED_TRACE("draught " + std::to_string(T));
            THydrostaticsData R;
            List.HydrostaticSummary(TMPlane{{0, 0, 1}, T}, R);
            ++Rows;
            // Two tanks beginning at one station of their own, in other lanes, are not read yet.
            if (RefusedByName(R, Refused)) {
                if (std::getenv("SARNOVA_LONG")) std::printf("refused: seed %d%s\n%s\n", Seed, Drawing(Bodies).c_str(), R.Note.c_str());
                continue;
            }
            ExpectTheBoxHull(List, R, L, T);
        }
        try {
            EXPECT_NEAR(List.SectionsVolume().Volume, 24 * L, 1e-9 * L);
            EXPECT_EQ(SectionsVolumeNote(List), "");
        } catch (const EError&) {
        }
    }
    if (std::getenv("SARNOVA_LONG")) std::printf("tanks inside a hull: %d rows, %d refused\n", Rows, Refused);
    EXPECT_LE(10 * Refused, Rows);
}

// A tank drawn at a station of the hull and at one other, alone or beside tanks in its lane or
// meeting it at that station, inside a box hull: the hull's figures, exact and without a word (the
// tank's outline at its own station, the only one left of it once those inside the hull's at its
// station were set aside, was a body of one section, and the sections were refused).
TEST(PolylineListSections, ATankDrawnAtAHullStationAndOneOtherLeavesTheHullWhole) {
    auto Hull = [](double L, int N) {
        TBoxBody B{0, L, -4, 4, 0, 3, {}};
        for (int I = 0; I <= N; ++I) B.Stations.push_back(L * I / N);
        return B;
    };
    const struct {
        const char* Name;
        std::vector<TBoxBody> Bodies;
    } Cases[] = {
        {"its fore end at a hull station", {Hull(23, 8), {4.125, 10.875, -3.375, -2.75, 0.5, 1.25, {4.125, 5.25, 10.3125, 10.875}}, {12.75, 14.375, -2.5, -2, 1.125, 2, {12.75, 14.375}}}},
        {"its aft end at one, a hull station between", {Hull(25, 5), {1, 9.125, -3.125, -2.25, 0.375, 1.375, {1, 9.125}}, {10, 18.125, 0.875, 1.75, 0.875, 1.375, {10, 18.125}}}},
        {"beside another in its lane", {Hull(31, 4), {15.875, 24.875, -0.125, 1.375, 0.875, 1.75, {15.875, 21.25, 23.6875, 24.875}}, {16.375, 23.25, -3.375, -2.375, 1.25, 2.125, {16.375, 23.25}}}},
        {"two meeting at a hull station", {Hull(30, 6), {3.625, 10, -2.875, -2.125, 0.375, 1.25, {3.625, 4.0625, 10}}, {10, 19.75, -2.375, -1.5, 0.5, 1.5, {10, 12.375, 19.75}}}},
        {"a like tank aft in its lane", {Hull(39, 8), {5.375, 6.875, -1, 0.25, 1.375, 2.375, {5.375, 6.4375, 6.5, 6.875}}, {9.75, 11.25, -1.125, 0.125, 1.75, 2.375, {9.75, 11.25}}, {10.5, 12.875, -2.875, -2.125, 0.5, 1.25, {10.5, 11.875, 12.875}}}},
        {"drawn closely at its end, a like tank on in its lane", {Hull(28, 7), {5.5, 8, 1.375, 2.125, 0.75, 1.75, {5.5, 6, 7.625, 8}}, {13.875, 16.625, 1, 2.125, 1, 1.5, {13.875, 14.3125, 14.8125, 16.625}}}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const double L = C.Bodies.front().X1;
        for (unsigned Seed = 0; Seed < 3; ++Seed) {
            TPolylineList List;
            ShuffledOutlines(C.Bodies, Seed, List);
            for (double T : {1.53125, 3.5}) {
                THydrostaticsData R;
                List.HydrostaticSummary(TMPlane{{0, 0, 1}, T}, R);
                ExpectTheBoxHull(List, R, L, T);
            }
            EXPECT_NEAR(List.SectionsVolume().Volume, 24 * L, 1e-9 * L);
        }
    }
}

// A tank drawn inside a box hull at two or more of the hull's stations, its end station among them or
// not, with or without a station of its own: the hull's figures, exact and without a word. Drawn at
// two of them, the hull lost that step (V -25 %, CB 0.750, no note); at the end station, one of the
// hull's and one of its own, V -19 % said to come of sections too far apart and a raked end's flat
// bottom; at three, or at the end station and one, the sections were refused.
TEST(PolylineListSections, TanksDrawnAtTheHullsStationsLeaveItWhole) {
    const TBoxBody Hull{0, 20, -4, 4, 0, 3, {0, 5, 10, 15, 20}};
    auto Tank = [](double X0, double X1, std::vector<double> Stations) { return TBoxBody{X0, X1, -0.5, -0.25, 0.75, 1.625, Stations}; };
    const struct {
        const char* Name;
        std::vector<TBoxBody> Tanks;
    } Cases[] = {
        {"at two of its stations", {Tank(5, 10, {5, 10})}},
        {"at three", {Tank(5, 15, {5, 10, 15})}},
        {"at two and one of its own", {Tank(5, 12, {5, 10, 12})}},
        {"at the end station and one", {Tank(0, 5, {0, 5})}},
        {"at the end station, one and one of its own", {Tank(0, 7, {0, 5, 7})}},
        {"at its own, the end station between", {Tank(13, 20, {13, 15, 17.5, 20})}},
        {"along the whole hull at its ends", {Tank(0, 20, {0, 20})}},
        {"two meeting at a station of the hull's", {Tank(5, 10, {5, 10}), Tank(10, 15, {10, 15})}},
        {"two in other lanes", {Tank(5, 10, {5, 10}), {5, 15, 1, 2, 1, 2, {5, 10, 15}}}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        std::vector<TBoxBody> Bodies{Hull};
        Bodies.insert(Bodies.end(), C.Tanks.begin(), C.Tanks.end());
        for (unsigned Seed = 0; Seed < 3; ++Seed) {
            TPolylineList List;
            ShuffledOutlines(Bodies, Seed, List);
            for (double T : {0.5, 1.53125, 3.5}) {
                THydrostaticsData R;
                List.HydrostaticSummary(TMPlane{{0, 0, 1}, T}, R);
                ExpectTheBoxHull(List, R, 20, T);
            }
            EXPECT_NEAR(List.SectionsVolume().Volume, 24 * 20, 1e-9);
        }
    }
}

// A tank inside a box hull standing out of its end and drawn at the hull's end station, or at stations
// of the hull's next to it: the union, every figure exact and nothing said, as where it is drawn at
// stations of its own only. The sections were refused ("lies inside the outline from y -4 to 4").
// Two tanks out of an end, one in the other's lane and drawn at the end station, are each read as
// itself: linked across their lanes, they were read as one tank tapering from one to the other past
// the end (V -0.37 %, LCB 0.2 % of L off, without a word), then refused by name. Drawn over one
// another inside the hull at stations of their own only, what the hull and both share is counted
// once (refused: "what they share there cannot be worked out"). A tank drawn at two stations past the
// end and one inside: the hull's end was read as narrowing to it and the sections refused.
TEST(PolylineListSections, ATankStandingOutOfAnEndDrawnAtItsStationIsTheUnion) {
    const TBoxBody Hull{0, 20, -4, 4, 0, 3, {0, 5, 10, 15, 20}};
    auto Tank = [](double X0, double X1, std::vector<double> Stations) { return TBoxBody{X0, X1, -0.25, 0.75, 1.25, 1.875, Stations}; };
    const TBoxBody Hull3{0, 20, -4, 4, 0, 3, {0, 10, 20}};
    const TBoxBody Upper{-0.5, 7.5, -3, -2.5, 0.5, 1.5, {-0.5, 7.5}}, Lower{-1.5, 0.75, -3.5, -2, 0.25, 0.75, {-1.5, 0, 0.75}};
    auto Mirrored = [](TBoxBody B) {
        B = {20 - B.X1, 20 - B.X0, B.Y0, B.Y1, B.Z0, B.Z1, B.Stations};
        for (double& X : B.Stations) X = 20 - X;
        std::reverse(B.Stations.begin(), B.Stations.end());
        return B;
    };
    const struct {
        const char* Name;
        std::vector<TBoxBody> Bodies;
    } Cases[] = {
        {"at its own, two of the hull's and one past the fore end", {Hull, Tank(12, 22, {12, 15, 20, 22})}},
        {"at the hull's, the end among them", {Hull, Tank(15, 22, {15, 20, 22})}},
        {"at the end station", {Hull, Tank(17.5, 22, {17.5, 20, 22})}},
        {"at its own only", {Hull, Tank(12, 22, {12, 22})}},
        {"aft, at the hull's", {Hull, Tank(-2, 5, {-2, 0, 5})}},
        {"aft, at the hull's and its own", {Hull, Tank(-2, 8, {-2, 0, 5, 8})}},
        {"two aft, the lower at the end station, the upper in its lane at its ends", {Hull3, Upper, Lower}},
        {"the same fore", {Hull3, Mirrored(Upper), Mirrored(Lower)}},
        {"one out of each end, their lanes crossing inside, each at the end station",
         {Hull, {-0.25, 4.25, -0.625, 0.75, 0.25, 2.625, {-0.25, 0, 4.25}}, {16.25, 21.875, -0.25, 0.875, 0.5, 1.125, {16.25, 20, 21.875}}}},
        {"one in the other's lane, the outer at the end station and past it, the inner past it only",
         {{0, 38, -4, 4, 0, 3, {0, 9.5, 22.5625, 24.9375, 38}},
          {33.75, 39.375, -3.125, -2.25, 0.375, 1.125, {33.75, 38, 38.9375, 39.375}},
          {32.875, 39.25, -2.625, -2.25, 0.375, 0.75, {32.875, 38.8125, 39.25}}}},
        {"aft, at two of its own past the end and one inside",
         {{0, 29, -4, 4, 0, 3, {0, 1.0625, 58.0 / 7, 12.1875, 116.0 / 7, 17.5625, 22.0625, 29}},
          {-1.5, 7.875, -0.5, 0.5, 0.75, 1.75, {-1.5, -0.5, 7.875}}}},
        {"two over one another, each at stations of its own only",
         {{0, 22, -4, 4, 0, 3, {0, 5.5, 7.5, 10.125, 22}},
          {20.75, 22.625, -2.375, -2, 0.875, 1.625, {20.75, 22.625}},
          {16.125, 22.75, -2.375, -1.5, 0.625, 1.125, {16.125, 19.625, 22.75}}}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        InThreeOrders(C.Bodies, [&](TPolylineList& List) {
            TUnionRows Rows;
            for (double T : {0.5, 1.53125, 3.5}) CompareWithUnion(List, C.Bodies, T, 22, Rows);
            EXPECT_EQ(Rows.Right, 3);
            EXPECT_EQ(Rows.RightButNamed, 0);
            EXPECT_NEAR(List.SectionsVolume().Volume, UnionBelow(C.Bodies, 100).Volume, 1e-9 * 480);
        });
    }
}

// Numbers drawn evenly from a seeded generator, snapped to a step.
struct TSnapped {
    std::mt19937 Random;
    std::uniform_real_distribution<double> Draw;
    double operator()(double Lo, double Hi, double Step = 0.125) { return std::round((Lo + (Hi - Lo) * Draw(Random)) / Step) * Step; }
};

// A box hull 8 wide and 3 deep from 0 to L, drawn at its ends and N - 1 stations between, each evenly
// spaced or anywhere.
TBoxBody BoxHullAtStations(double L, int N, TSnapped& Uniform) {
    TBoxBody Hull{0, L, -4, 4, 0, 3, {0, L}};
    for (int I = 1; I < N; ++I) Hull.Stations.push_back(Uniform.Random() % 2 ? L * I / N : Uniform(0.5, L - 0.5, 0.0625));
    std::sort(Hull.Stations.begin(), Hull.Stations.end());
    Hull.Stations.erase(std::unique(Hull.Stations.begin(), Hull.Stations.end()), Hull.Stations.end());
    return Hull;
}

// A tank drawn at its ends only, and one station of its own, the hull's within it (the hull's end
// stations among them or not), or both.
void DrawTankAtStations(TBoxBody& Tank, const TBoxBody& Hull, TSnapped& Uniform) {
    const unsigned How = Uniform.Random() % 8;
    if (How & 1) Tank.Stations.push_back(Uniform(Tank.X0 + 0.0625, Tank.X1 - 0.0625, 0.0625));
    if (How & 2)
        for (double X : Hull.Stations)
            if (X > Tank.X0 && X < Tank.X1 && ((How & 4) || (X != Hull.X0 && X != Hull.X1))) Tank.Stations.push_back(X);
    std::sort(Tank.Stations.begin(), Tank.Stations.end());
    Tank.Stations.erase(std::unique(Tank.Stations.begin(), Tank.Stations.end()), Tank.Stations.end());
}

// Tanks standing out of either end of a box hull at even or uneven stations, drawn at their ends and
// at none, one or some stations of their own or the hull's, the hull's end station among them or not:
// every figure within 0.1 % of the union's or named; drawn at the end station, where the tank is known
// to go on past it, exact and nothing said; drawn at a station of the hull's, none refused (42 of 146
// such drawings were). Drawn at stations of its own only, the hull's end may as well narrow to the
// tank: that is named, or the sections are refused by name.
TEST(PolylineListSections, TanksStandingOutOfAnEndAreTheUnionOrNamed) {
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    TUnionRows Own, AtTheHulls, AtTheEnd;
    for (int Seed = 0, Cases = Long ? 1500 : 30; Seed < Cases; ++Seed) {
        TSnapped Uniform{std::mt19937(static_cast<unsigned>(Seed) + 47000), {}};
        std::mt19937& Random = Uniform.Random;
        const double L = Uniform(16, 40, 1);
        const int N = 3 + static_cast<int>(Random() % 6);
        const TBoxBody Hull = BoxHullAtStations(L, N, Uniform);
        const bool Fore = Random() % 2;
        const double X0 = Fore ? Uniform(0.6 * L, L - 0.25) : -Uniform(0.25, 2), X1 = Fore ? L + Uniform(0.25, 2) : Uniform(0.25, 0.4 * L);
        const double Y = Uniform(-3.5, 2.5), Z = Uniform(0.25, 1.5);
        TBoxBody Tank{X0, X1, Y, Y + Uniform(0.25, 1), Z, Z + Uniform(0.25, 1.25), {X0, X1}};
        DrawTankAtStations(Tank, Hull, Uniform);
        auto Drawn = [&Tank](double X) { return std::find(Tank.Stations.begin(), Tank.Stations.end(), X) != Tank.Stations.end(); };
        const bool EndStation = Drawn(Fore ? L : 0);
        const bool HullStation = std::any_of(Hull.Stations.begin(), Hull.Stations.end(), Drawn);
        TUnionRows& Rows = EndStation ? AtTheEnd : HullStation ? AtTheHulls : Own;
        const std::vector<TBoxBody> Bodies{Hull, Tank};
        SCOPED_TRACE("seed " + std::to_string(Seed) + Drawing(Bodies));
        TPolylineList List;
        ShuffledOutlines(Bodies, Random, List);
        for (double T : {Uniform(0.25, 2.75, 0.0625) + 0.03125, 3.5}) {
            const int Refused = Rows.Refused;
            CompareWithUnion(List, Bodies, T, L, Rows, false, EndStation ? 1e-9 : 1e-3);
            if (Long && Rows.Refused > Refused) std::printf("refused: seed %d%s\n", Seed, Drawing(Bodies).c_str());
        }
    }
    if (Long)
        std::printf("tanks out of an end at their own stations: %d right (%d named), %d named, %d refused; at the hull's: %d right (%d "
                    "named), %d named, %d refused; at the end station: %d right (%d named), %d refused\n",
                    Own.Right, Own.RightButNamed, Own.Named, Own.Refused, AtTheHulls.Right, AtTheHulls.RightButNamed, AtTheHulls.Named,
                    AtTheHulls.Refused, AtTheEnd.Right, AtTheEnd.RightButNamed, AtTheEnd.Refused);
    EXPECT_EQ(Own.Off + AtTheHulls.Off + AtTheHulls.Refused, 0);
    EXPECT_EQ(AtTheEnd.Off + AtTheEnd.Named + AtTheEnd.Refused + AtTheEnd.RightButNamed, 0);
}

// Two tanks standing out of the same end of a box hull in lanes of their own, one tank through the
// bottom standing out of an end, two tanks in lanes that overlap (one above the other or nested), or
// one out of each end in any lanes, each drawn at its ends and at none, one or some stations of its own
// or the hull's, the end station among them or not: every figure within 0.1 % of the union's, or
// named, or the sections refused by name. Drawn at a station of the hull's, in lanes of their own,
// none is refused, and through the bottom, at both ends or in lanes that overlap few are (66 of 800
// such drawings through the bottom or at both ends were, and 284 of 734 draughts in lanes that overlap).
// SARNOVA_TANKS_OUT_FROM sets the first seed.
TEST(PolylineListSections, TanksOutOfAnEndInLanesOrThroughTheBottomAreTheUnion) {
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    const char* const Base = std::getenv("SARNOVA_TANKS_OUT_FROM");
    const int From = Base ? static_cast<int>(std::strtol(Base, nullptr, 10)) : 0;
    const char* Kinds[] = {"two in lanes of their own", "one through the bottom", "two in lanes that overlap", "one out of each end"};
    // Each kind drawn at a station of the hull's (or its end station) or at stations of their own only.
    TUnionRows Rows[4][2];
    for (int Seed = From, Cases = Long ? 1500 : 45; Seed < From + Cases; ++Seed) {
        TSnapped Uniform{std::mt19937(static_cast<unsigned>(Seed) + 91000), {}};
        std::mt19937& Random = Uniform.Random;
        const double L = Uniform(16, 40, 1);
        const TBoxBody Hull = BoxHullAtStations(L, 2 + static_cast<int>(Random() % 6), Uniform);
        const int Kind = static_cast<int>(Random() % 4);
        const bool Forward = Random() % 2;
        std::vector<TBoxBody> Bodies{Hull};
        bool AtTheHulls = false;
        // Lanes across: apart for the first kind, overlapping for the third.
        const double Y0 = Uniform(-3.75, -1), Y1 = Kind == 0 ? Uniform(Y0 + 1.25, 2.5) : Kind == 2 ? Uniform(Y0 - 0.5, Y0 + 0.75) : Uniform(-3.75, 2.5);
        for (int T = 0; T < (Kind == 1 ? 1 : 2); ++T) {
            const bool Fore = Kind == 3 ? T == 1 : Forward;
            const double X0 = Fore ? Uniform(0.6 * L, L - 0.25) : -Uniform(0.25, 2), X1 = Fore ? L + Uniform(0.25, 2) : Uniform(0.25, 0.4 * L);
            const double Y = T == 0 ? Y0 : Y1, Z = Kind == 1 ? -Uniform(0.25, 1) : Uniform(0.25, 1.75);
            TBoxBody Tank{X0, X1, Y, Y + Uniform(0.25, 1), Z, Kind == 1 ? Uniform(0.5, 2.5) : Z + Uniform(0.25, 1), {X0, X1}};
            DrawTankAtStations(Tank, Hull, Uniform);
            AtTheHulls = AtTheHulls || std::any_of(Tank.Stations.begin(), Tank.Stations.end(), [&Hull](double X) {
                             return std::find(Hull.Stations.begin(), Hull.Stations.end(), X) != Hull.Stations.end();
                         });
            Bodies.push_back(Tank);
        }
        SCOPED_TRACE("seed " + std::to_string(Seed) + ", " + Kinds[Kind] + Drawing(Bodies));
        TUnionRows& Row = Rows[Kind][AtTheHulls ? 0 : 1];
        TPolylineList List;
        ShuffledOutlines(Bodies, Random, List);
        for (double T : {Uniform(0.25, 2.75, 0.0625) + 0.03125, 3.5}) {
            const int Refused = Row.Refused;
            CompareWithUnion(List, Bodies, T, L, Row, true, 1e-3);
            if (Long && Row.Refused > Refused) std::printf("refused: seed %d, %s%s\n", Seed, Kinds[Kind], Drawing(Bodies).c_str());
        }
    }
    for (int Kind = 0; Kind < 4; ++Kind)
        for (int At = 0; At < 2; ++At) {
            const TUnionRows& R = Rows[Kind][At];
            if (Long)
                std::printf("%s, %s: %d right (%d named), %d named, %d off, %d refused\n", Kinds[Kind],
                            At == 0 ? "at a station of the hull's" : "at their own stations only", R.Right, R.RightButNamed, R.Named, R.Off,
                            R.Refused);
            EXPECT_EQ(R.Off, 0) << Kinds[Kind];
        }
    EXPECT_EQ(Rows[0][0].Refused, 0);
    // A few drawings through the bottom or at both ends, crossing lanes inside the hull, are refused by name.
    for (int Kind : {1, 3}) {
        const TUnionRows& R = Rows[Kind][0];
        EXPECT_LE(50 * R.Refused, R.Right + R.Named + R.Off) << Kinds[Kind];
    }
    // Tanks over one another inside the hull are read each as itself, and what they share with the hull
    // and each other taken away once (two in five such drawings were refused).
    for (const TUnionRows& R : Rows[2]) { EXPECT_LE(20 * R.Refused, R.Right + R.Named + R.Off) << Kinds[2]; }
}

// A tank crossing a step of the hull and standing out of its aft end: the whole volume the sections
// give is off (+0.22 %), and the volumes report says so as the hydrostatics under water do, in the
// same words to the end (the other reading was cut off at its "; ").
TEST(PolylineListSections, TheVolumesNoteNamesWhatTheHydrostaticsUnderWaterName) {
    const std::vector<TBoxBody> Bodies{{0, 11.25, -4, 4, 0, 3, {0, 23.0 / 3, 11.25}},
                                       {11.25, 23, -4, 4, -0.75, 3, {11.25, 46.0 / 3, 23}},
                                       {-0.125, 17.5, -0.5, 0.5, 1, 2, {-0.125, 15.5, 17.5}}};
    std::mt19937 Random(319);
    TPolylineList List;
    ShuffledOutlines(Bodies, Random, List);
    const double Whole = UnionBelow(Bodies, 100).Volume;
    if (std::fabs(List.SectionsVolume().Volume - Whole) > 1e-3 * Whole) {
        EXPECT_NE(SectionsVolumeNote(List).find("Volume, centre of buoyancy, metacentres, CB, CM and CP not to 0.1 %"), std::string::npos)
            << List.SectionsVolume().Volume << " for " << Whole;
    }
    // With a keel under the step and a pod under the whole, in any order.
    std::vector<TBoxBody> More = Bodies;
    More.insert(More.begin() + 2, {{11.5, 18.75, 0.75, 1.25, -0.5, 0, {11.5, 18.75}}, {-1.375, 24, 1.25, 2.25, -3, -2, {-1.375, 24}}});
    for (unsigned Seed = 0; Seed < 3; ++Seed) {
        TPolylineList L;
        ShuffledOutlines(More, Seed, L);
        THydrostaticsData R;
        L.HydrostaticSummary(TMPlane{{0, 0, 1}, 100}, R);
        const std::string Volume = "Volume, centre of buoyancy, metacentres, CB, CM and CP not to 0.1 %: the end between stations -0.125 and 0 "
                                   "is taken to narrow to a body drawn past it; the body may as well stand out of an end cut off flat";
        EXPECT_NE(R.Note.find(Volume), std::string::npos) << R.Note;
        EXPECT_EQ(SectionsVolumeNote(L), Volume);
    }
}

// A tank inside a box hull standing out of its aft end, drawn at a station of its own past the end:
// the hull's end is read as narrowing to the tank's outline there (up to +4 % in volume). The note
// says so, not that a flat bottom begins between stations or nothing at all.
TEST(PolylineListSections, AnEndNarrowingToATankStandingOutOfItIsNamed) {
    const std::vector<TBoxBody> Stepped{{0, 11.25, -4, 4, 0, 3, {0, 23.0 / 3, 11.25}}, {11.25, 23, -4, 4, -0.75, 3, {11.25, 46.0 / 3, 23}}};
    const TBoxBody Flat{0, 23, -4, 4, 0, 3, {0, 23.0 / 3, 11.25, 46.0 / 3, 23}};
    const struct {
        const char* Name;
        std::vector<TBoxBody> Bodies;
        const char* End;
    } Cases[] = {
        {"a stepped hull, a keel and a pod beside",
         {Stepped[0], Stepped[1], {11.5, 18.75, 0.75, 1.25, -0.5, 0, {11.5, 18.75}}, {-1.375, 24, 1.25, 2.25, -3, -2, {-1.375, 24}},
          {-0.125, 17.5, -0.5, 0.5, 1, 2, {-0.125, 15.5, 17.5}}},
         "-0.125 and 0"},
        {"a flat hull, two metres out", {Flat, {-2, 17.5, -0.5, 0.5, 1, 2, {-2, 15.5, 17.5}}}, "-2 and 0"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TPolylineList List;
        TUnionRows Rows;
        ShuffledOutlines(C.Bodies, 319u, List);
        for (double T : {1.53125, 3.71875}) CompareWithUnion(List, C.Bodies, T, 23, Rows, true, 1e-3);
        EXPECT_EQ(Rows.Off, 0);
        THydrostaticsData R;
        List.HydrostaticSummary(TMPlane{{0, 0, 1}, 3.71875}, R);
        EXPECT_NE(R.Note.find(std::string("Volume, centre of buoyancy, metacentres, CB, CM and CP not to 0.1 %: the end between stations ") + C.End +
                              " is taken to narrow to a body drawn past it"),
                  std::string::npos)
            << R.Note;
        EXPECT_EQ(R.Note.find("a flat bottom begins between stations"), std::string::npos) << R.Note;
    }
}

// Two or three keels in a chain under a box hull, each drawn at its ends and at none or one station of
// its own, across gaps of a few centimetres to a few metres with or without a hull station in them,
// or a 1 mm gap at one joint and a wider one at another; alike or not, against the bottom or hanging
// free: every figure is within 0.1 % of the union's, or the note names it. Alike keels across a gap
// no shorter than the steps on both sides of it and no longer than both are drawn just as one keel at
// stations of its own would be, and are that keel. SARNOVA_KEEL_CHAINS_FROM sets the first
// seed, to measure on seeds the test was not written against.
TEST(PolylineListSections, KeelsInAChainAcrossGapsAreTheirUnionOrNamed) {
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    const char* const Base = std::getenv("SARNOVA_KEEL_CHAINS_FROM");
    const unsigned From = Base ? static_cast<unsigned>(std::strtoul(Base, nullptr, 10)) : 0u;
    const int Cases = Long ? 1500 : 150;
    const char* Forms[] = {"no hull station in the gaps", "a hull station in a gap", "a 1 mm gap and a wider one"};
    std::vector<TUnionRows> Rows(std::size(Forms));
    for (int Seed = 0; Seed < Cases; ++Seed) {
        std::mt19937 Random(From + static_cast<unsigned>(Seed));
        auto Uniform = [&Random](double Lo, double Hi, double Step = 0.125) {
            return std::round(std::uniform_real_distribution<double>(Lo, Hi)(Random) / Step) * Step;
        };
        const int Form = Seed % static_cast<int>(std::size(Forms));
        SCOPED_TRACE(std::string(Forms[Form]) + ", seed " + std::to_string(From + static_cast<unsigned>(Seed)));
        const double L = Uniform(20, 48, 1);
        const int Intervals = 4 + static_cast<int>(Random() % 9);
        const double Step = L / Intervals;
        std::vector<double> HullStations;
        for (int I = 0; I <= Intervals; ++I) HullStations.push_back(L * I / Intervals);
        std::vector<TBoxBody> Bodies{{0, L, -4, 4, 0, 3, HullStations}};
        auto HullStationIn = [&](double A, double B) {
            return std::any_of(HullStations.begin(), HullStations.end(), [&](double X) { return X > A + 1e-9 && X < B - 1e-9; });
        };
        const int Keels = 2 + static_cast<int>(Random() % 2);
        const bool Alike = Random() % 2;
        const double Y = Uniform(-2.5, 1.5), Z1 = Random() % 2 ? 0.0 : -Uniform(0.125, 0.25);
        double X = Uniform(0.5, L / 4);
        double W = Uniform(0.25, 1), Z0 = Z1 - Uniform(0.5, 1.25);
        bool Made = true;
        for (int K = 0; K < Keels && Made; ++K) {
            const double Length = Uniform(0.75, 2.5) * Step;
            const double X1 = X + Length;
            if (X1 > L - 0.5) {
                Made = K >= 2;
                break;
            }
            std::vector<double> S{X};
            if (Random() % 2) S.push_back(Uniform(X + 0.25, X1 - 0.25, 0.0625));
            S.push_back(X1);
            Bodies.push_back({X, X1, Y, Y + W, Z0, Z1, S});
            if (!Alike) {
                W = Uniform(0.25, 1);
                Z0 = Z1 - Uniform(0.5, 1.25);
            }
            // The gap to the next: inside one hull step, across a hull station, or a hair.
            double Gap = 0;
            if (Form == 2 && K == 0) {
                Gap = 0.001;
            } else {
                const double Next = *std::upper_bound(HullStations.begin(), HullStations.end(), X1);
                for (int Try = 0; Try < 20; ++Try) {
                    Gap = Uniform(0.0625, 2.5 * Step, 0.0625);
                    if (HullStationIn(X1, X1 + Gap) == (Form == 1)) break;
                    if (Form == 0 && Next - X1 > 0.125) Gap = Uniform(0.0625, Next - X1 - 0.0625, 0.0625);
                }
                Made = Made && HullStationIn(X1, X1 + Gap) == (Form == 1);
            }
            X = X1 + Gap;
        }
        if (!Made || Bodies.size() < 3) continue;
        TPolylineList List;
        SCOPED_TRACE(Drawing(Bodies));
        ShuffledOutlines(Bodies, Random, List);
        // Alike keels across a gap drawn as one keel at stations of its own would be are that keel,
        // where its steps are alike or no hull station lies in the gap: drawn at unlike steps, keels
        // across a gap a hull station lies in are their union or named.
        std::vector<double> Steps;
        for (std::size_t K = 1; K < Bodies.size(); ++K)
            for (std::size_t J = 0; J < Bodies[K].Stations.size(); ++J)
                Steps.push_back(Bodies[K].Stations[J] - (J > 0 ? Bodies[K].Stations[J - 1] : K > 1 ? Bodies[K - 1].Stations.back() : NAN));
        Steps.erase(Steps.begin());
        const bool LikeSteps = *std::max_element(Steps.begin(), Steps.end()) <= 1.2 * *std::min_element(Steps.begin(), Steps.end());
        std::vector<TBoxBody> Measured{Bodies[0], Bodies[1]};
        for (std::size_t K = 2; K < Bodies.size(); ++K) {
            const std::vector<double>&A = Bodies[K - 1].Stations, &F = Bodies[K].Stations;
            const double Before = A.back() - A[A.size() - 2], Gap = F.front() - A.back(), After = F[1] - F.front();
            if (Alike && Gap >= std::min(Before, After) && Gap <= std::max(Before, After) && (LikeSteps || !HullStationIn(A.back(), F.front())))
                Measured.back().X1 = Bodies[K].X1;
            else
                Measured.push_back(Bodies[K]);
        }
        for (double T : {Z1 - 0.0625 - 0.03125, Uniform(0.25, 2.5, 0.0625) + 0.03125, 3.5}) {
            const int Refused = Rows[static_cast<std::size_t>(Form)].Refused;
            CompareWithUnion(List, Measured, T, L, Rows[static_cast<std::size_t>(Form)], true, 1e-3);
            if (Long && Rows[static_cast<std::size_t>(Form)].Refused > Refused)
                std::printf("refused: seed %u%s\n", From + static_cast<unsigned>(Seed), Drawing(Bodies).c_str());
        }
    }
    for (std::size_t F = 0; F < Rows.size(); ++F) {
        if (Long)
            std::printf("%s: %d right (%d of them named), %d off, %d named, %d refused\n", Forms[F], Rows[F].Right, Rows[F].RightButNamed,
                        Rows[F].Off, Rows[F].Named, Rows[F].Refused);
        // A few drawings the sections cannot be read from are refused by name.
        EXPECT_LE(50 * Rows[F].Refused, Rows[F].Right + Rows[F].Named + Rows[F].Off) << Forms[F];
    }
}

// Keels in a chain under a hull with a station of the hull's in each gap, the first and the last of
// one outline and a wider or deeper one between: the first is not joined to the last past the other
// (one body lying over the middle keel, refused, where the sections give the union).
TEST(PolylineListSections, AKeelPassingAnotherIsNotJoinedToTheNextOfItsOutline) {
    std::vector<double> Hull34, Hull36;
    for (int I = 0; I <= 12; ++I) Hull34.push_back(34.0 * I / 12);
    for (int I = 0; I <= 11; ++I) Hull36.push_back(36.0 * I / 11);
    const struct {
        const char* Name;
        std::vector<TBoxBody> Bodies;
    } Cases[] = {
        {"the middle one wider and deeper",
         {{0, 34, -4, 4, 0, 3, Hull34},
          {2.5, 7.5, -2, -1.375, -0.625, 0, {2.5, 7.5}},
          {9.75, 13.25, -2, -1, -0.875, 0, {9.75, 13.25}},
          {20.25, 27, -2, -1.375, -0.625, 0, {20.25, 24.25, 27}}}},
        {"the middle one narrower and deeper",
         {{0, 36, -4, 4, 0, 3, Hull36},
          {7.5, 15.25, 1, 1.875, -0.625, 0, {7.5, 12.9375, 15.25}},
          {21.25, 25.25, 1, 1.25, -1, 0, {21.25, 23.375, 25.25}},
          {29, 33, 1, 1.875, -0.625, 0, {29, 33}}}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        InThreeOrders(C.Bodies, [&](TPolylineList& List) {
            TUnionRows Rows;
            for (double T : {-0.09375, 1.53125, 3.5}) CompareWithUnion(List, C.Bodies, T, C.Bodies[0].X1, Rows, true, 1e-3);
            EXPECT_EQ(Rows.Refused + Rows.Off, 0);
        });
    }
}

// Two alike keels under a box hull drawn at its own stations, the aft one drawn closely at its end
// (8.625 and 9.054) and the fore one 1.94 m on: one keel or two, the gap may lie on either side of the
// close pair. Wholly under water the filled gap moves the volume by 0.215 %, and only the wetted area
// was named, for the close pair alone.
TEST(PolylineListSections, AKeelDrawnCloselyAtItsEndMayEndOnEitherSide) {
    std::vector<double> Hull;
    for (int I = 0; I <= 7; ++I) Hull.push_back(26.0 * I / 7);
    const std::vector<TBoxBody> Bodies{{0, 26, -4, 4, 0, 3, Hull},
                                       {1.625, 9.0 + 3.0 / 56, 0.875, 1.5, -1.375, -0.25, {1.625, 8.625, 9.0 + 3.0 / 56}},
                                       {10.0 + 111.0 / 112, 16.0 + 11.0 / 112, 0.875, 1.5, -1.375, -0.25, {10.0 + 111.0 / 112, 16.0 + 11.0 / 112}}};
    std::mt19937 Random(205);
    TPolylineList List;
    ShuffledOutlines(Bodies, Random, List);
    TUnionRows Rows;
    for (double T : {-0.75, 1.5, 3.5}) CompareWithUnion(List, Bodies, T, 26, Rows, true, 1e-3);
    THydrostaticsData R;
    List.HydrostaticSummary(TMPlane{{0, 0, 1}, 3.5}, R);
    EXPECT_NE(R.Note.find("9.05357 and 10.9911"), std::string::npos) << R.Note;
}

// Alike keels in a row under a box hull, each drawn at stations of its own, the gap between two of
// them no shorter than the step beside it and no longer than the other: drawn just as one keel at
// unlike steps, across a gap a hull station lies in or not. Filled without a word, the volume was
// +21.6 % with the keels alone wet, and +1.9 %; the note names the gap. So it does where the aft keel's
// last step is short (read as two keels in a row there, the gap after it went unnamed: +0.18 % at
// 1.5 m), for two pods each drawn at its ends only (+34 % with the pods alone wet) or at one station
// between as well (+33 %), and for keels drawn at their ends at like steps whose gap alone passes a
// hull station.
TEST(PolylineListSections, AlikeKeelsAtUnlikeStepsAcrossAGapAreNamed) {
    const struct {
        const char* Name;
        std::vector<TBoxBody> Bodies;
        double Keels;  // a draught with the keels alone wet
        const char* Gap;
    } Cases[] = {
        {"a hull station in the gap",
         {{0, 24, -4, 4, 0, 3, {0, 3, 6, 9, 12, 15, 18, 21, 24}},
          {2, 5.375, -0.875, -0.125, -0.75, 0, {2, 3.1875, 5.375}},
          {7.5625, 10.9375, -0.875, -0.125, -0.75, 0, {7.5625, 10.9375}},
          {10.9385, 14.3135, -0.875, -0.125, -0.75, 0, {10.9385, 14.3135}}},
         -0.59375, "5.375 and 7.5625"},
        {"no hull station in the gap",
         {{0, 34, -4, 4, 0, 3, {0, 34.0 / 6, 68.0 / 6, 17, 136.0 / 6, 170.0 / 6, 34}},
          {0.625, 13.375, -1.375, -0.75, -0.875, 0, {0.625, 12.875, 13.375}},
          {13.875, 82.0 / 3, -1.375, -0.75, -0.875, 0, {13.875, 14.9375, 82.0 / 3}}},
         -0.21875, "13.375 and 13.875"},
        {"a short last step before a gap a hull station lies in",
         {{0, 25, -4, 4, 0, 3, {0, 5, 10, 15, 20, 25}},
          {8.5, 9.5, 1.5, 2.5, -0.625, 0, {8.5, 9.375, 9.5}},
          {10.5, 11.5, 1.5, 2.5, -0.625, 0, {10.5, 11.5}}},
         -0.3125, "9.5 and 10.5"},
        {"pods at their ends only, the gap as long as the step before",
         {{0, 22, -4, 4, 0, 3, {0, 5.5, 11, 16.5, 22}},
          {1.25, 2.75, -1, -0.375, -0.875, -0.25, {1.25, 2.75}},
          {4.25, 7.125, -1, -0.375, -0.875, -0.25, {4.25, 7.125}}},
         -0.46875, "2.75 and 4.25"},
        {"pods at their ends and one station between, closer towards the end",
         {{0, 30, -4, 4, 0, 3, {0, 7.875, 13.375, 30}},
          {9.5, 13.375, -1, -0.375, -0.875, -0.25, {9.5, 13.375}},
          {16, 20.125, -1, -0.375, -0.875, -0.25, {16, 18.625, 20.125}}},
         -0.46875, "13.375 and 16"},
        {"keels at their ends only at like steps, a hull station in the gap alone",
         {{0, 24, -4, 4, 0, 3, {0, 6, 12, 18, 24}},
          {9.25, 11.125, 1.5, 2.5, -0.625, 0, {9.25, 11.125}},
          {13.0625, 15.0625, 1.5, 2.5, -0.625, 0, {13.0625, 15.0625}}},
         -0.3125, "11.125 and 13.0625"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TPolylineList List;
        ShuffledOutlines(C.Bodies, 5u, List);
        TUnionRows Rows;
        for (double T : {C.Keels, 1.34375, 3.5}) CompareWithUnion(List, C.Bodies, T, C.Bodies.front().X1, Rows, true, 1e-3);
        EXPECT_EQ(Rows.Off, 0);
        THydrostaticsData R;
        List.HydrostaticSummary(TMPlane{{0, 0, 1}, C.Keels}, R);
        const std::size_t Volume = R.Note.find("Volume, centre of buoyancy, metacentres, CB, CM and CP not to 0.1 %: a body drawn at stations ");
        EXPECT_NE(Volume, std::string::npos) << R.Note;
        EXPECT_NE(R.Note.find(C.Gap, Volume), std::string::npos) << R.Note;
    }
}

// Box pods under a barge drawn every metre: two in a row meeting at a barge station, and two side by
// side along the same length beside them, each drawn at its ends and every barge station it passes.
// Every figure is their union's; they touch, and lie over nothing.
TEST(PolylineListSections, PodsSideBySideBesidePodsEndToEndAreTheirUnion) {
    std::vector<double> Barge, Row, Aft{4.5}, Fore{10};
    for (double X = 0; X <= 20; ++X) Barge.push_back(X);
    for (double X = 5; X <= 15; ++X) (X <= 10 ? Aft : Fore).push_back(X);
    Fore.push_back(15.5);
    Row = Aft;
    Row.insert(Row.end(), Fore.begin() + 1, Fore.end());
    const std::vector<TBoxBody> Bodies{{0, 20, -3, 3, 0, 2, Barge},          {4.5, 10, -0.5, 0.5, -1.5, -1, Aft},
                                       {10, 15.5, -0.5, 0.5, -1.5, -1, Fore}, {4.5, 15.5, 1, 2, -1.5, -1, Row},
                                       {4.5, 15.5, 2, 3, -1.5, -1, Row}};
    ExpectTheUnionAt(Bodies, {-1.2, 1.2}, 20);
}

// Like bodies apart along the length of a hull are bodies apart, not one body joined across the
// stations between, where a station between is drawn without them: two pods in a row under the hull,
// bulbs hanging free at both ends, each drawn at the hull's stations, also where the hull alone is
// drawn at one station more between them however close, and pods beside the hull; pods in one lane
// with another pod beside the gap. Drawn at stations of their own, two pods in a row or two bulbs are
// one body drawn closely at its ends as well (a keel): read as one, they are said to be guessed, as is
// a keel drawn so with a pod beside its middle, and pods in a lane whose gap is no wider than their
// steps. A keel or a pod at two or more stations of its own between two of the hull's, a catamaran
// with its hulls at stations of their own, a keel at the hull's stations where the hull has a wide
// step or at every other one of them, stay one body each, and nothing is said.
TEST(PolylineListSections, LikeBodiesApartAlongAHullAreNotJoined) {
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    const int Cases = Long ? 640 : 64;
    const char* Forms[] = {"pods in a row",         "bulbs at both ends", "pods in a lane",
                           "keel between stations", "catamaran",          "pods at the hull's stations, one between",
                           "keel close at its ends, a pod beside",        "keel at the hull's stations"};
    std::vector<TUnionRows> Rows(std::size(Forms));
    for (int Seed = 0; Seed < Cases; ++Seed) {
        std::mt19937 Random(static_cast<unsigned>(Seed) + 7000u);
        auto Uniform = [&Random](double Lo, double Hi, double Step = 0.25) {
            return std::round(std::uniform_real_distribution<double>(Lo, Hi)(Random) / Step) * Step;
        };
        const int Form = Seed % static_cast<int>(std::size(Forms));
        SCOPED_TRACE(std::string(Forms[Form]) + ", seed " + std::to_string(Seed));
        const double L = Uniform(24, 48, 1);
        const int Intervals = 9 + static_cast<int>(Random() % 5);
        std::vector<double> HullStations;
        for (int I = 0; I <= Intervals; ++I) HullStations.push_back(L * I / Intervals);
        const double Step = L / Intervals;
        // A pod's stations: its ends and one or two between, or the hull's from one to another.
        const bool AtTheHulls = Random() % 2;
        auto Stations = [&](double X0, double X1, double Widest = 1e9) {
            std::vector<double> S{X0};
            const int Between = static_cast<int>(Random() % 3) + static_cast<int>(std::ceil((X1 - X0) / Widest)) - 1;
            for (int I = 1; I <= Between; ++I) S.push_back(X0 + (X1 - X0) * I / (Between + 1));
            S.push_back(X1);
            return S;
        };
        auto HullsFrom = [&](int I0, int I1) {
            return std::vector<double>(HullStations.begin() + I0, HullStations.begin() + I1 + 1);
        };
        // Hanging free, or against the bottom at stations of their own (the sectional-area curve of a
        // pod against the bottom at the hull's stations still slopes to the next station).
        const double Y = Uniform(-3, 2), Z0 = Uniform(-2.5, -0.75), Z1 = AtTheHulls || Random() % 2 ? Uniform(Z0 + 0.5, -0.25) : 0.0;
        std::vector<TBoxBody> Bodies;
        bool MayBeGuessed = Form <= 1 && !AtTheHulls;
        if (Form == 4) {
            const double W = Uniform(2, 4);
            Bodies.push_back({0, L, -W - 2, -W, 0, 2, HullStations});
            std::vector<double> Own;
            for (double X : HullStations) Own.push_back(std::min(L, X + Step / 2));
            Own.insert(Own.begin(), 0);
            Own.erase(std::unique(Own.begin(), Own.end()), Own.end());
            Bodies.push_back({0, L, W, W + 2, 0, 2, Own});
        } else {
            Bodies.push_back({0, L, -4, 4, 0, 3, HullStations});
        }
        if (Form == 0) {
            // Two pods, a hull station or more between them.
            if (AtTheHulls) {
                const int A0 = 1 + static_cast<int>(Random() % 2), A1 = A0 + 1 + static_cast<int>(Random() % 2);
                const int B0 = A1 + 2 + static_cast<int>(Random() % 2), B1 = std::min(Intervals - 1, B0 + 1 + static_cast<int>(Random() % 2));
                Bodies.push_back({HullStations[A0], HullStations[A1], Y, Y + 1, Z0, Z1, HullsFrom(A0, A1)});
                Bodies.push_back({HullStations[B0], HullStations[B1], Y, Y + 1, Z0, Z1, HullsFrom(B0, B1)});
            } else {
                const int Gap = 1 + static_cast<int>(Random() % 3);  // the hull's stations between
                const double A0 = Uniform(0.5, Step), A1 = HullStations[2] - Uniform(0.25, Step / 2);
                const double B0 = HullStations[2 + Gap - 1] + Uniform(0.25, Step / 2), B1 = std::min(L - 0.5, B0 + Uniform(2, 3 * Step));
                // Their stations closer together than half the gap: where they lie as far apart as
                // the gap, they may as well be one pod drawn at stations of its own.
                Bodies.push_back({A0, A1, Y, Y + 1, Z0, Z1, Stations(A0, A1, (B0 - A1) / 2)});
                Bodies.push_back({B0, B1, Y, Y + 1, Z0, Z1, Stations(B0, B1, (B0 - A1) / 2)});
            }
        } else if (Form == 1) {
            // Bulbs below the hull, not touching it, past its ends or within them.
            const double Z = Uniform(-2.5, -1.5), Top = Uniform(Z + 0.5, -0.25);
            if (AtTheHulls) {
                const int N = 1 + static_cast<int>(Random() % 2);
                Bodies.push_back({0, HullStations[N], -1, 1, Z, Top, HullsFrom(0, N)});
                Bodies.push_back({HullStations[Intervals - N], L, -1, 1, Z, Top, HullsFrom(Intervals - N, Intervals)});
            } else {
                const double Reach = Uniform(2, 4);
                Bodies.push_back({-Reach, Reach / 2, -1, 1, Z, Top, Stations(-Reach, Reach / 2)});
                Bodies.push_back({L - Reach / 2, L + Reach, -1, 1, Z, Top, Stations(L - Reach / 2, L + Reach)});
            }
        } else if (Form == 2) {
            // Two pods in one lane and a pod in another lane between them, drawn where neither of the two is.
            const double A0 = Uniform(0.5, L / 6), A1 = A0 + Uniform(2, L / 6), C0 = A1 + Uniform(1, 3), C1 = C0 + Uniform(2, L / 6);
            const double B0 = C1 + Uniform(1, 3), B1 = std::min(L - 0.25, B0 + Uniform(2, L / 6));
            const double Other = Y < -0.5 ? Y + 2 : Y - 2;
            Bodies.push_back({A0, A1, Y, Y + 1, Z0, Z1, Stations(A0, A1)});
            Bodies.push_back({C0, C1, Other, Other + 1, Z0, Z1, Stations(C0, C1)});
            Bodies.push_back({B0, B1, Y, Y + 1, Z0, Z1, Stations(B0, B1)});
            Bodies.front().Stations = {0, L};
            // Where the gap is no wider than the pods' steps beside it, they may as well be one body;
            // and a pod at four like stations of its own between two of the hull's may as well be two
            // in a row, each drawn at its ends.
            const std::vector<double>&A = Bodies[1].Stations, &B = Bodies[3].Stations;
            MayBeGuessed = !(B0 - A1 > 1.5 * std::max(A1 - A[A.size() - 2], B[1] - B0)) ||
                           std::any_of(Bodies.begin() + 1, Bodies.end(), [](const TBoxBody& P) { return P.Stations.size() == 4; });
        } else if (Form == 3) {
            // A keel (or a pod) at two or more stations of its own between two of the hull's.
            const int I = 1 + static_cast<int>(Random() % (Intervals - 2));
            const double X0 = HullStations[I] + Uniform(0, Step / 3), X1 = HullStations[I + 1] - Uniform(0, Step / 3);
            Bodies.push_back({X0, X1, Y, Y + 1, Z0, Z1, Stations(X0, X1)});
        } else if (Form == 5) {
            // Two pods at the hull's stations, the hull alone drawn at one more between them anywhere in
            // the step (an uneven step), under the hull or beside it, hanging free.
            const int A0 = 1 + static_cast<int>(Random() % 2), A1 = A0 + 1 + static_cast<int>(Random() % 2);
            const int B0 = A1 + 1, B1 = B0 + 1 + static_cast<int>(Random() % 2);
            const double Across = Random() % 2 ? Uniform(4.25, 6) : Y, Top = Uniform(Z0 + 0.5, -0.25);
            Bodies.push_back({HullStations[A0], HullStations[A1], Across, Across + 1, Z0, Top, HullsFrom(A0, A1)});
            Bodies.push_back({HullStations[B0], HullStations[B1], Across, Across + 1, Z0, Top, HullsFrom(B0, B1)});
            std::vector<double>& Hull = Bodies.front().Stations;
            Hull.insert(Hull.begin() + B0, HullStations[A1] + Uniform(0.05, 0.95, 0.05) * Step);
        } else if (Form == 6) {
            // A keel at stations of its own, close together at its ends, a pod in another lane at
            // stations of its own beside its middle, and the hull's stations between where neither is.
            auto Own = [&](double X) {
                for (double H : HullStations)
                    if (std::fabs(X - H) < 0.05) return X + 0.125;
                return X;
            };
            const double A = Uniform(0.5, L / 4), B = Uniform(0.6 * L, L - 0.5), E = Uniform(0.5, 2);
            const int M = 1 + static_cast<int>(Random() % 3);
            std::vector<double> Keel;
            for (int I = 0; I <= M; ++I) Keel.push_back(Own(A + E * I / M));
            for (int I = M; I >= 0; --I) Keel.push_back(Own(B - E * I / M));
            Bodies.push_back({Keel.front(), Keel.back(), Y, Y + 1, Z0, Z1, Keel});
            const double C0 = Own(Keel[static_cast<std::size_t>(M)] + Uniform(0.5, 2)),
                         C1 = Own(Keel[static_cast<std::size_t>(M) + 1] - Uniform(0.5, 2));
            std::vector<double> Pod = Stations(C0, C1);
            for (double& X : Pod) X = Own(X);
            const double Other = Y < -0.5 ? Y + 2 : Y - 2;
            Bodies.push_back({Pod.front(), Pod.back(), Other, Other + 1, Z0, Z1, Pod});
            MayBeGuessed = true;
        } else if (Form == 7) {
            // A keel at just the hull's stations, where the hull has one wide step, or at every other
            // station of the hull.
            std::vector<double> Keel;
            if (Random() % 2) {
                const int I = 3 + static_cast<int>(Random() % 2), Wide = 1 + static_cast<int>(Random() % 2);
                std::vector<double>& Hull = Bodies.front().Stations;
                Hull.erase(Hull.begin() + I + 1, Hull.begin() + I + 1 + Wide);
                Keel.assign(Hull.begin() + I - 2, Hull.begin() + I + 3);
            } else {
                const int I = 1 + static_cast<int>(Random() % 2), N = 2 + static_cast<int>(Random() % 2);
                for (int K = 0; K <= N; ++K) Keel.push_back(HullStations[static_cast<std::size_t>(I + 2 * K)]);
            }
            Bodies.push_back({Keel.front(), Keel.back(), Y, Y + 1, Z0, Z1, Keel});
        }
        TPolylineList List;
        SCOPED_TRACE(Drawing(Bodies));
        ShuffledOutlines(Bodies, Random, List);
        for (double T : {Uniform(-0.5, 0.75, 0.0625) + 0.03125, Uniform(1, 2.75, 0.0625) + 0.03125})
            CompareWithUnion(List, Bodies, T, L, Rows[static_cast<std::size_t>(Form)], MayBeGuessed);
    }
    for (std::size_t F = 0; F < Rows.size(); ++F) {
        if (Long)
            std::printf("%s: %d right, %d off, %d named, %d refused\n", Forms[F], Rows[F].Right, Rows[F].Off, Rows[F].Named, Rows[F].Refused);
        EXPECT_EQ(Rows[F].Refused, 0) << Forms[F];
    }
}

// A keel drawn at stations of its own, closely at its two ends and nowhere between, with a body in
// another lane drawn in its gap (a sponson beside the hull, a pod under it, a docking keel against its
// bottom) at the hull's stations there, at stations of its own, or at every other station of the hull:
// the keel is one keel, the other body one body, and every figure is the union's or named in the note,
// also with the hull wholly under water.
TEST(PolylineListSections, AKeelDrawnCloselyAtItsEndsGoesOnPastABodyInAnotherLane) {
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    const char* Others[] = {"sponson", "pod", "docking keel"};
    const char* Ways[] = {"at the hull's stations", "at stations of its own", "at every other station of the hull"};
    std::vector<TUnionRows> Rows(std::size(Others) * std::size(Ways));
    const int Cases = static_cast<int>(Rows.size()) * (Long ? 60 : 6);
    for (int Seed = 0; Seed < Cases; ++Seed) {
        std::mt19937 Random(static_cast<unsigned>(Seed) + 9000u);
        auto Uniform = [&Random](double Lo, double Hi, double Step = 0.25) {
            return std::round(std::uniform_real_distribution<double>(Lo, Hi)(Random) / Step) * Step;
        };
        const std::size_t Other = static_cast<std::size_t>(Seed) % std::size(Others), Way = static_cast<std::size_t>(Seed) / std::size(Others) % std::size(Ways);
        SCOPED_TRACE(std::string(Others[Other]) + " " + Ways[Way] + ", seed " + std::to_string(Seed));
        const int Intervals = 10 + static_cast<int>(Random() % 4);
        const double L = Intervals * Uniform(1, 4, 0.5);
        std::vector<double> HullStations;
        for (int I = 0; I <= Intervals; ++I) HullStations.push_back(L * I / Intervals);
        const double Step = L / Intervals;
        std::vector<TBoxBody> Bodies{{0, L, -4, 4, 0, 3, HullStations}};
        // The keel from one of the hull's stations to another four to six steps on, or from a little
        // past them, drawn at steps of a tenth to a quarter of the hull's at each end.
        const int I0 = 1 + static_cast<int>(Random() % 3), I1 = I0 + 4 + static_cast<int>(Random() % 3);
        const double Dense = Step * Uniform(0.1, 0.25, 0.05), Past = Random() % 2 ? 0 : Dense / 2;
        const int M = 2 + static_cast<int>(Random() % 2);
        std::vector<double> Keel;
        for (int K = 0; K <= M; ++K) Keel.push_back(HullStations[static_cast<std::size_t>(I0)] + Past + K * Dense);
        for (int K = M; K >= 0; --K) Keel.push_back(HullStations[static_cast<std::size_t>(I1)] - Past - K * Dense);
        const double Y = Random() % 2 ? -0.5 : Uniform(-3.5, -2.5), KeelBottom = -Uniform(0.5, 1.5);
        const double KeelTop = Random() % 2 ? 0.0 : KeelBottom + 0.25;  // against the bottom or hanging free
        Bodies.push_back({Keel.front(), Keel.back(), Y, Y + 1, KeelBottom, KeelTop, Keel});
        // The other body, in the keel's gap and in a lane of its own.
        std::vector<double> Gap;  // the hull's stations in the keel's gap
        for (double X : HullStations)
            if (X > Keel[static_cast<std::size_t>(M)] + 1e-9 && X < Keel[static_cast<std::size_t>(M) + 1] - 1e-9) Gap.push_back(X);
        std::vector<double> At;
        if (Way == 0) {
            At = Gap;
        } else if (Way == 1) {
            for (std::size_t K = 0; K + 1 < Gap.size(); ++K) At.push_back(Gap[K] + Step * Uniform(0.25, 0.75, 0.125));
        } else {
            for (std::size_t K = Random() % 2; K < Gap.size(); K += 2) At.push_back(Gap[K]);
            if (At.size() < 2) At = {Gap.front(), Gap.back()};
        }
        if (Other == 0)
            Bodies.push_back({At.front(), At.back(), 4, 4 + Uniform(0.5, 1.5), Uniform(0.25, 1), Uniform(1.5, 2.5), At});
        else if (Other == 1)
            Bodies.push_back({At.front(), At.back(), 1.5, 2.5, -Uniform(2, 2.5), -Uniform(0.5, 1.5), At});
        else
            Bodies.push_back({At.front(), At.back(), 2, 2.5, -Uniform(0.5, 1), 0, At});
        TPolylineList List;
        SCOPED_TRACE(Drawing(Bodies));
        ShuffledOutlines(Bodies, Random, List);
        for (double T : {Uniform(-0.5, 0.75, 0.0625) + 0.03125, Uniform(1, 2.75, 0.0625) + 0.03125, Uniform(3.25, 4.5, 0.0625) + 0.03125})
            CompareWithUnion(List, Bodies, T, L, Rows[Other * std::size(Ways) + Way], true);
    }
    for (std::size_t R = 0; R < Rows.size(); ++R) {
        const std::string Name = std::string(Others[R / std::size(Ways)]) + " " + Ways[R % std::size(Ways)];
        if (Long) std::printf("%s: %d right, %d off, %d named, %d refused\n", Name.c_str(), Rows[R].Right, Rows[R].Off, Rows[R].Named, Rows[R].Refused);
        EXPECT_EQ(Rows[R].Off + Rows[R].Refused, 0) << Name;
    }
}

// A waterline on a flat deck: the wetted area is that of a draught just below (the union's), and the
// note says the deck is wetted just above it, where the body is wholly immersed; a deck that touches
// the waterline at one station only (a sheer) or lies above it says nothing. A box barge and a
// catamaran with keels at stations of their own.
TEST(PolylineListSections, AWaterlineOnTheDeckIsNamed) {
    const std::string Deck = "Wetted area not to 0.1 %: the waterline lies on the deck, which is wetted at any draught above it";
    const std::vector<TBoxBody> Barge{{0, 10, -1, 1, 0, 2, {0, 2.5, 5, 7.5, 10}}};
    const std::vector<TBoxBody> Cat{{0, 24, -5, -3, 0, 3, {0, 6, 12, 18, 24}},
                                    {0, 24, 3, 5, 0, 3, {0, 3, 9, 15, 21, 24}},
                                    {4, 18, -4.25, -3.75, -0.7, 0, {4, 11, 18}},
                                    {5, 19, 3.75, 4.25, -0.7, 0, {5, 5.5, 19}}};
    const struct {
        const char* Name;
        const std::vector<TBoxBody>& Bodies;
        double T;
        bool OnDeck;
    } Cases[] = {{"barge at its deck", Barge, 2, true},     {"barge below its deck", Barge, 1.999, false},
                 {"catamaran at its deck", Cat, 3, true},   {"catamaran below its deck", Cat, 2.5, false}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        std::mt19937 Random(5);
        TPolylineList List;
        ShuffledOutlines(C.Bodies, Random, List);
        const TUnionFigures U = UnionBelow(C.Bodies, C.T);
        THydrostaticsData R;
        List.HydrostaticSummary(TMPlane{{0, 0, 1}, C.T}, R);
        EXPECT_NEAR(R.Volume, U.Volume, 1e-9 * U.Volume) << R.Note;
        EXPECT_NEAR(R.WettedArea, U.WettedArea, 1e-9 * U.WettedArea) << R.Note;
        EXPECT_EQ(R.Note.find(Deck) != std::string::npos, C.OnDeck) << R.Note;
        // Just above the deck, wholly immersed, the deck is wetted.
        const TUnionFigures Above = UnionBelow(C.Bodies, C.T + 0.01);
        List.HydrostaticSummary(TMPlane{{0, 0, 1}, C.T + 0.01}, R);
        EXPECT_NEAR(R.WettedArea, Above.WettedArea, 1e-9 * Above.WettedArea) << R.Note;
    }
    // A sheer: the deck rises from the waterline at the middle station to both ends.
    TPolylineList Sheer;
    for (double X : {0.0, 5.0, 10.0}) Sheer.Add(Box(X, -1, 1, 0, 2 + std::fabs(X - 5) / 5));
    THydrostaticsData R;
    Sheer.HydrostaticSummary(TMPlane{{0, 0, 1}, 2}, R);
    EXPECT_EQ(R.Note.find(Deck), std::string::npos) << R.Note;
}

// Appendages whose sections do not tell one body from two, read one way and named: pods in a row at an
// evenly drawn hull's stations, one of them left out of a hull station of its own row; pods in a row
// each drawn at its ends and the hull's stations with no hull station in the gap; two pods in a row
// against the bottom's corner, passing a hull station drawn without them; a long pod drawn sparsely
// in a lane beside a short pod in another. Each gave figures off by up to 50 % without a word (V 3.6
// for 2.4, 2.7 for 2.1, 989.8 for 980.4, 287.0 for 291.2); now every figure not the union's is named,
// and where the union's, nothing is said of the pods (a keel drawn every metre under a hull drawn
// every three).
TEST(PolylineListSections, AppendagesThatMayBeOneBodyOrTwoSaySo) {
    std::vector<double> Even, Three;
    for (double X = 0; X <= 20; X += 2) Even.push_back(X);
    for (double X = 0; X <= 18; X += 3) Three.push_back(X);
    std::vector<double> Metre, Sixteen, TwoAndAHalf;
    for (double X = 0; X <= 18; ++X) Metre.push_back(X);
    for (double X = 0; X <= 16; ++X) Sixteen.push_back(X);
    for (double X = 2.5; X <= 15; X += 2.5) TwoAndAHalf.push_back(X);
    const struct {
        const char* Name;
        std::vector<TBoxBody> Bodies;
        double T;
        const char* Note;  // "" for none
    } Cases[] = {
        {"a pod left out of a hull station of its own row",
         {{0, 20, -4, 4, 0, 4, Even}, {4, 8, -0.5, 0.5, -1.5, -1, {4, 8}}, {12, 16, -0.5, 0.5, -1.5, -1, {12, 14, 16}}},
         -1.2,
         "a body drawn at stations 8 and 12 is taken to go on between them, where it is not drawn; it may as well be two bodies"},
        {"no hull station in the gap",
         {{0, 20, -4, 4, 0, 4, {0, 11, 17, 20}}, {9.5, 13, -0.5, 0.5, -1.5, -1, {9.5, 11, 13}}, {15, 18.5, -0.5, 0.5, -1.5, -1, {15, 17, 18.5}}},
         -1.2,
         "a body drawn at stations 13 and 15 is taken to go on between them, where it is not drawn; it may as well be two bodies"},
        {"pods against the bottom's corner",
         {{0, 47, -4, 4, 0, 3, {0, 7.25, 15.75, 22.875, 30.75, 40.5, 47}},
          {2.5, 19.75, -5, -4, -1.25, 0, {2.5, 12.125, 19.75}},
          {29.75, 41.125, -5.25, -4, -0.5, 0, {29.75, 30.75, 36.25, 40.5, 41.125}}},
         2.53125,
         "a body drawn at stations 12.125 and 19.75, 19.75 and 29.75 is taken to go on between them, where it is not drawn; it may "
         "as well be two bodies"},
        {"a long pod beside a short one in another lane",
         {{0, 34, -4, 4, 0, 3, {0, 8.5, 17, 25.5, 34}}, {8.75, 11.125, -0.25, 1, -1.75, -0.75, {8.75, 11.125}},
          {7, 22.5, 3, 3.5, -2.5, -1.5, {7, 8.5, 17, 22.5}}},
         1.03125,
         "a body drawn at stations 8.5 and 17 is taken to end at the one and begin again at the other, where another is drawn "
         "between; it may as well be one body"},
        {"a keel every metre under a hull every three", {{0, 18, -4, 4, 0, 4, Three}, {0, 18, -0.5, 0.5, -1.5, -1, Metre}}, 1, ""},
        // Each drawn at its ends only under a hull drawn every metre, the two pods' four stations are
        // no more one pod's than two (V 1.368 for 0.918 at T 0.3, silently).
        {"pods in a row at their ends only, hull stations in the gap",
         {{0, 16, -2, 2, 0.6, 2.5, Sixteen}, {4, 8.5, -0.3, 0.3, 0, 0.6, {4, 8.5}}, {11, 11.6, -0.3, 0.3, 0, 0.6, {11, 11.6}}},
         0.3,
         "a body drawn at stations 8.5 and 11 is taken to go on between them, where it is not drawn; it may as well be two bodies"},
        {"a keel every two and a half metres under a hull every metre",
         {{0, 16, -2, 2, 0.6, 2.5, Sixteen}, {2.5, 15, -0.3, 0.3, 0, 0.6, TwoAndAHalf}}, 0.3, ""},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        std::mt19937 Random(3);
        TPolylineList List;
        ShuffledOutlines(C.Bodies, Random, List);
        TUnionRows Rows;
        CompareWithUnion(List, C.Bodies, C.T, C.Bodies.front().X1, Rows, true);
        THydrostaticsData R;
        List.HydrostaticSummary(TMPlane{{0, 0, 1}, C.T}, R);
        if (*C.Note == 0) {
            EXPECT_EQ(Rows.Right, 1);
            EXPECT_EQ(R.Note.find("may as well be"), std::string::npos) << R.Note;
            continue;
        }
        for (const char* Figures : {"Volume, centre of buoyancy, metacentres, CB, CM and CP", "Waterplane area, centre of flotation and metacentres", "Wetted area"})
            EXPECT_NE(R.Note.find(std::string(Figures) + " not to 0.1 %: " + C.Note), std::string::npos) << R.Note;
    }
}

// A chined hull ending in stems, and a keel against its flat bottom drawn at some of the hull's
// stations and two of its own, the last between the hull's last full section and the stem: the keel
// touches the hull, nothing is drawn over anything, and the two are measured each along its own
// stations: the volume and waterplane are the hull's and the keel's, the wetted area theirs but the
// faces they share (refused before: "station 12 is drawn twice, a body ending there and another
// beginning", the hull's section between its last full one and the stem not known).
TEST(PolylineListSections, AKeelAgainstTheBottomOfAHullEndingInStemsIsMeasured) {
    auto Hull = [](double X, TPolylineList& L) {
        const double B = 3 * (1 - std::pow(X / 8 - 1, 2)), W = 0.3 + 0.35 * B;
        if (B == 0)
            L.Add(MakePolyline({{X, 0, 0}, {X, 0, 3}}));
        else
            L.Add(MakePolyline({{X, -W, 0}, {X, W, 0}, {X, B, 0.8}, {X, B, 3}, {X, -B, 3}, {X, -B, 0.8}, {X, -W, 0}}));
    };
    const std::vector<double> HullStations{0, 2, 4, 6, 8, 10, 12, 14, 16}, KeelStations{9.5, 10, 12, 14, 15};
    const auto Alone = Drawn(HullStations, Hull);
    const auto Keel = Drawn(KeelStations, [](double X, TPolylineList& L) { L.Add(Box(X, -0.2, 0.2, -1.5, 0)); });
    const auto Whole = Drawn(HullStations, Hull);
    Whole->AddCopies(*Keel);
    for (double T : {0.5, 2.0}) {
        SCOPED_TRACE("draught " + std::to_string(T));
        THydrostaticsData R, H, K;
        Whole->HydrostaticSummary(TMPlane{{0, 0, 1}, T}, R);
        Alone->HydrostaticSummary(TMPlane{{0, 0, 1}, T}, H);
        Keel->HydrostaticSummary(TMPlane{{0, 0, 1}, T}, K);
        EXPECT_NEAR(R.Volume, H.Volume + 0.4 * 1.5 * 5.5, 1e-9 * R.Volume) << R.Note;
        EXPECT_NEAR(R.WaterPlanArea, H.WaterPlanArea, 1e-9 * R.WaterPlanArea) << R.Note;
        EXPECT_NEAR(R.WettedArea, H.WettedArea + K.WettedArea - 2 * 0.4 * 5.5, 1e-9 * R.WettedArea) << R.Note;
    }
}

// ---- One hull, any drawing ----

// A round hull (sections of a parabolic half breadth, either closed by small ends or ending in stems
// on the centre plane, at even or uneven stations) and appendages at stations of their own, some of
// them the hull's: a fin keel reaching into the hull, a keel touching its keel line, a tapering fin,
// pods apart, a tank inside. Each outline as a list of (y, z) at its station.
struct TDrawnOutline {
    double X;
    std::vector<std::array<double, 2>> Points;
};

std::vector<TDrawnOutline> RoundHullWithAppendages(unsigned Seed) {
    std::mt19937 Random(Seed);
    auto Uniform = [&Random](double Lo, double Hi, double Step = 0.25) {
        return std::round(std::uniform_real_distribution<double>(Lo, Hi)(Random) / Step) * Step;
    };
    using TLoop = std::vector<std::array<double, 2>>;
    auto Octagon = [](double Y, double Z, double R) {
        TLoop Loop;
        for (int K = 0; K < 8; ++K) Loop.push_back({Y + R * std::cos((K + 0.5) * M_PI / 4), Z + R * std::sin((K + 0.5) * M_PI / 4)});
        return Loop;
    };
    auto BoxLoop = [](double Y0, double Y1, double Z0, double Z1) { return TLoop{{Y0, Z0}, {Y1, Z0}, {Y1, Z1}, {Y0, Z1}}; };
    std::vector<TDrawnOutline> R;
    const double L = Uniform(20, 60, 1), B = Uniform(2, 5), T = Uniform(1.5, 3), H = T + Uniform(0.5, 2);
    const int N = 6 + static_cast<int>(Random() % 12), M = 3 + static_cast<int>(Random() % 5);
    const bool Uneven = Random() % 2, Stems = Random() % 2;
    std::vector<double> Stations;
    for (int I = 0; I <= N; ++I) {
        const double X = L * I / N;
        Stations.push_back(Uneven && I > 0 && I < N ? std::round((X + Uniform(-0.3, 0.3, 0.01) * L / N) * 100) / 100 : X);
    }
    for (double X : Stations) {
        const double Half = B * std::max(0.0, 1 - std::pow(2 * X / L - 1, 2));
        if (Half == 0) {
            R.push_back({X, Stems ? TLoop{{0, 0}, {0, H}} : BoxLoop(-0.05 * B, 0.05 * B, 0.5 * T, H)});
            continue;
        }
        TLoop Loop;
        for (int K = 0; K <= M; ++K) Loop.push_back({Half * (1 - std::pow(1 - double(K) / M, 2)), T * K / M});
        Loop.push_back({Half, H});
        Loop.push_back({-Half, H});
        for (int K = M; K >= 1; --K) Loop.push_back({-Half * (1 - std::pow(1 - double(K) / M, 2)), T * K / M});
        R.push_back({X, Loop});
    }
    for (int E = static_cast<int>(Random() % 4); E > 0; --E) {
        const int Kind = static_cast<int>(Random() % 6);
        const double X0 = Uniform(0.1 * L, 0.6 * L, 0.125), X1 = Uniform(X0 + 2, std::min(X0 + 0.4 * L, 0.95 * L), 0.125);
        std::vector<double> Own{X0, X1};
        for (double X : Stations)
            if (X > X0 && X < X1 && Random() % 3) Own.push_back(X);
        if (Random() % 2) Own.push_back(Uniform(X0 + 0.5, X1 - 0.5, 0.125));
        std::sort(Own.begin(), Own.end());
        Own.erase(std::unique(Own.begin(), Own.end()), Own.end());
        const double Y = Uniform(-B / 2, B / 2), Depth = Uniform(1, 2);
        for (double X : Own) {
            const double W = 0.3 + 0.2 * std::sin(M_PI * (X - X0) / (X1 - X0));
            const TLoop Loops[] = {BoxLoop(-0.2, 0.2, -Depth, 0.3), BoxLoop(-0.2, 0.2, -1.5, 0), Octagon(0, -2, 0.6),
                                   TLoop{{-W / 2, -1.5}, {W / 2, -1.5}, {W, 0.4}, {-W, 0.4}}, Octagon(Y, -1.5, 0.4),
                                   BoxLoop(Y / 4 - 0.2, Y / 4 + 0.2, T / 2, T / 2 + 0.4)};
            R.push_back({X, Loops[Kind]});
        }
    }
    return R;
}

// The outlines as a list in the order given, each loop from the point and in the direction given.
std::unique_ptr<TPolylineList> ListOf(const std::vector<TDrawnOutline>& Outlines, const std::vector<std::size_t>& Order,
                                      const std::vector<std::size_t>& Starts, const std::vector<bool>& Backwards) {
    auto L = std::make_unique<TPolylineList>();
    for (std::size_t I : Order) {
        std::vector<std::array<double, 2>> Points = Outlines[I].Points;
        if (Points.size() > 2) std::rotate(Points.begin(), Points.begin() + static_cast<std::ptrdiff_t>(Starts[I] % Points.size()), Points.end());
        if (Backwards[I]) std::reverse(Points.begin(), Points.end());
        if (Points.size() > 2) Points.push_back(Points.front());
        auto P = std::make_unique<TPolyline>();
        for (const auto& Q : Points) P->AddPoint(Outlines[I].X, Q[0], Q[1]);
        L->Add(std::move(P));
    }
    return L;
}

// A chined 12 m hull with a transom, drawn every metre: its wetted area at T 0.9 is 38.68984 (its
// sides y = W(x) g(z) by Gauss-Legendre, W and g straight between the corners at x 3 and 8 and at the
// chine, plus the flat bottom and the transom), which the sections give to 0.1 % or say they do not.
// A skeg or a keel against its flat bottom, drawn at stations of its own, dilutes the hull's error
// in the whole's: whatever the hull's own note says of its wetted area, the whole's says too.
TEST(PolylineListSections, AnAppendageLeavesTheHullsSpacingNote) {
    auto Chined = [](double X) {
        const double W = 2.5 * std::clamp(std::min(0.5 + 0.5 * X / 3, (12 - X) / 4), 0.0, 1.0);
        return MakePolyline({{X, 0, 0.6}, {X, 0.6 * W, 0.6}, {X, W, 1.4}, {X, W, 2.5}, {X, -W, 2.5}, {X, -W, 1.4}, {X, -0.6 * W, 0.6}, {X, 0, 0.6}});
    };
    const std::string Wetted = "Wetted area not to 0.1 %";
    bool HullSays = false;
    for (const double HalfBreadth : {0.0, 0.08, 0.3}) {
        SCOPED_TRACE("appendage half breadth " + std::to_string(HalfBreadth));
        TPolylineList L;
        for (int X = 0; X <= 12; ++X) L.Add(Chined(X));
        if (HalfBreadth > 0)
            for (const double X : {3.0, 6.0, 9.0}) L.Add(Box(X, -HalfBreadth, HalfBreadth, 0, 0.6));
        THydrostaticsData R;
        L.HydrostaticSummary(TMPlane{{0, 0, 1}, 0.9}, R);
        const bool Says = R.Note.find(Wetted) != std::string::npos;
        if (HalfBreadth == 0) {
            HullSays = Says;
            EXPECT_TRUE(Says || std::fabs(R.WettedArea - 38.68984) <= 1e-3 * 38.68984) << R.WettedArea << ": " << R.Note;
        } else if (HullSays) {
            EXPECT_TRUE(Says) << R.Note;
        }
    }
}

// The same hull drawn in any order, its loops from any point and either way round, gives the same
// figures and the same notes, in the table, the volumes report and the sectional-area curve; refused,
// it is refused in the same words. (A fin keel at stations of its own reaching into the hull was read
// from the list's order at the stations both are drawn at: V 43.77 or 39.25, WSA 163.9 or 153.5, by
// the order alone; the notes came in the order of the bodies in the list.)
TEST(PolylineListSections, OneHullGivesTheSameFiguresInAnyDrawingOrder) {
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    const unsigned Cases = Long ? 400 : 40;
    for (unsigned Seed = 0; Seed < Cases; ++Seed) {
        SCOPED_TRACE("seed " + std::to_string(Seed));
        const std::vector<TDrawnOutline> Outlines = RoundHullWithAppendages(Seed);
        const std::size_t N = Outlines.size();
        std::vector<std::size_t> Order(N), Starts(N, 0);
        std::iota(Order.begin(), Order.end(), 0);
        const auto First = ListOf(Outlines, Order, Starts, std::vector<bool>(N, false));
        std::mt19937 Random(Seed + 100u);
        for (int Variant = 0; Variant < 3; ++Variant) {
            std::shuffle(Order.begin(), Order.end(), Random);
            std::vector<bool> Backwards(N);
            for (std::size_t I = 0; I < N; ++I) {
                Starts[I] = Random();
                Backwards[I] = Random() % 2;
            }
            const auto Other = ListOf(Outlines, Order, Starts, Backwards);
            for (double T : {0.6, 1.4}) {
                THydrostaticsData A, B;
                First->HydrostaticSummary(TMPlane{{0, 0, 1}, T}, A);
                Other->HydrostaticSummary(TMPlane{{0, 0, 1}, T}, B);
                for (const THydrostaticsColumn& Column : HydrostaticsColumns()) {
                    const double P = A.*Column.Field, Q = B.*Column.Field;
                    if (!(std::isnan(P) && std::isnan(Q))) {
                        EXPECT_NEAR(P, Q, 1e-12 * std::max(1.0, std::fabs(P))) << Column.Label << " at " << T << "; " << A.Note;
                    }
                }
                EXPECT_EQ(A.Note, B.Note) << "at " << T;
                if (std::isnan(A.Volume)) continue;
                const TSectionAreaCurve CA = SectionAreaCurve(*First, T, safFullArea), CB = SectionAreaCurve(*Other, T, safFullArea);
                ASSERT_EQ(CA.Points.size(), CB.Points.size());
                for (std::size_t K = 0; K < CA.Points.size(); ++K) EXPECT_EQ(CA.Points[K].Value, CB.Points[K].Value);
            }
            EXPECT_EQ(SectionsVolumeNote(*First), SectionsVolumeNote(*Other));
            try {
                EXPECT_EQ(First->SectionsVolume().Volume, Other->SectionsVolume().Volume);
            } catch (const EError& E) {
                ExpectError([&] { Other->SectionsVolume(); }, E.what());
            }
        }
    }
}

}  // namespace
}  // namespace sarnova
