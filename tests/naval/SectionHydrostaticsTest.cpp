#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <memory>
#include <string>
#include <vector>

#include "foundation/PolyList.h"
#include "foundation/PolylineFixtures.h"
#include "foundation/VkMathsExpect.h"
#include "foundation/Errors.h"
#include "naval/SACurve.h"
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

// A hull 8 wide and 3 deep, and bodies drawn at stations of their own over it, against it, inside it
// or apart from it (sponsons, keels, skegs, tanks, pods), or the hull parted by a well or a step:
// every figure is the union's, in any list order and from any loop start, or the sections are
// refused by name. They are measured for most. The sectional-area curve is the union's too.
TEST(PolylineListSections, BoxBodiesAtStationsOfTheirOwnAreTheirUnion) {
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    const int Cases = Long ? 600 : 60;
    int Rows = 0, Refused = 0;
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
        // The outlines, each loop from a corner of its own and either way round, in a shuffled list.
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
        std::string Drawing;
        for (const TBoxBody& B : Bodies) {
            Drawing += "\n  x " + std::to_string(B.X0) + ".." + std::to_string(B.X1) + " y " + std::to_string(B.Y0) + ".." +
                       std::to_string(B.Y1) + " z " + std::to_string(B.Z0) + ".." + std::to_string(B.Z1) + " at";
            for (double X : B.Stations) Drawing += " " + std::to_string(X);
        }
        SCOPED_TRACE(Drawing);
        TPolylineList List;
        for (auto& P : Outlines) List.Add(std::move(P));
        for (int Draught = 0; Draught < 3; ++Draught) {
            const double T = Uniform(-1.25, 3.75, 0.0625) + 0.03125;
            SCOPED_TRACE("draught " + std::to_string(T));
            const TUnionFigures U = UnionBelow(Bodies, T);
            if (!(U.Volume > 0)) continue;
            THydrostaticsData R;
            List.HydrostaticSummary(TMPlane{{0, 0, 1}, T}, R);
            ++Rows;
            if (std::isnan(R.Volume)) {
                ++Refused;
                EXPECT_EQ(R.Note.rfind("The sections cannot be measured: ", 0), 0u) << R.Note;
                continue;
            }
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
            EXPECT_NEAR(List.SectionsVolume().Volume, Whole.Volume, 1e-9 * Whole.Volume);
        } catch (const EError&) {
        }
    }
    EXPECT_LT(Refused, Rows / 4) << Refused << " of " << Rows << " rows refused";
}

}  // namespace
}  // namespace sarnova
