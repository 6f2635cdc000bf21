// A facet hull's figures do not depend on the order its facets come in, and its largest section is
// the largest of the immersed body's sections, against a plain measure of sections from Green's
// theorem that shares nothing with the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "foundation/Errors.h"
#include "foundation/WideRegisters.h"
#include "foundation/Polygon.h"
#include "naval/HullHydrostatics.h"
#include "naval/HullMeshes.h"
#include "naval/LargestSectionOracle.h"
#include "naval/HydroTable.h"
#include "naval/VkHydro.h"

namespace sarnova::test {
namespace {

// The figures at each draught from one hull object, or, AsWindowsShowThem, each as the first draught
// of an object of its own that a window shows before its tables are made.
std::vector<THydrostaticsData> FiguresOf(const TPolygonList& Hull, const std::vector<double>& Draughts, bool AsWindowsShowThem = false) {
    std::vector<THydrostaticsData> Records;
    if (AsWindowsShowThem) {
        for (const double D : Draughts) {
            THullHydrostatics Object(THullObject(&Hull), "Hull");
            Object.TablesAsFarAsNeeded();
            THydrostaticsData R;
            Object.AtDraught(D, R);
            Records.push_back(R);
        }
        return Records;
    }
    const THullHydrostatics Object(THullObject(&Hull), "Hull");
    for (const double D : Draughts) {
        THydrostaticsData R;
        Object.AtDraught(D, R);
        Records.push_back(R);
    }
    return Records;
}

// Every figure of Got within Tolerance of Want's, relative, or of Floor where Want is smaller (figures
// added up in another order differ by rounding, which a figure of 0 does not scale).
void ExpectSameFigures(const std::vector<THydrostaticsData>& Got, const std::vector<THydrostaticsData>& Want, const std::vector<double>& Draughts,
                       const std::string& Where, double Floor = 0, double Tolerance = 1e-12) {
    for (std::size_t D = 0; D < Draughts.size(); ++D) {
        auto Same = [&](const char* Label, double G, double W) {
            if (std::isnan(G) && std::isnan(W)) return;
            EXPECT_NEAR(G, W, Tolerance * std::max(std::fabs(W), Floor)) << Where << " at " << Draughts[D] << ": " << Label;
        };
        for (const THydrostaticsColumn& C : HydrostaticsColumns()) Same(C.Label, Got[D].*C.Field, Want[D].*C.Field);
        Same("largest section", Got[D].MaxSectionArea, Want[D].MaxSectionArea);
    }
}

TEST(HullFacetOrder, TheSameHullInAnyFacetOrderGivesTheSameFigures) {
    const std::vector<double> Draughts{0.5137, 2.0137, 6.0137, 10.0137, 11.5137};
    struct TShape {
        std::string Name;
        int NX, NZ;
    };
    // The large hull's positions (some 136,000) are ordered in pieces, on several threads where there
    // are cores.
    for (const TShape& Shape : {TShape{"flared hull", 40, 41}, TShape{"coarse flared hull", 13, 9}, TShape{"large flared hull", 400, 170}}) {
        const auto First = FiguresOf(*FlaredHull(Shape.NX, Shape.NZ, 0), Draughts);
        // A window's first draught adds the facets up in one pass of its own: the same figures but
        // for rounding, and in any order the same to the bit.
        const auto Shown = FiguresOf(*FlaredHull(Shape.NX, Shape.NZ, 0), Draughts, true);
        ExpectSameFigures(Shown, First, Draughts, Shape.Name + " in a window", 1);
        for (const auto& [Order, Seed] : {std::pair{1, 1u}, std::pair{2, 5u}, std::pair{2, 11u}}) {
            const auto Hull = FlaredHull(Shape.NX, Shape.NZ, Order, Seed);
            const std::string Where = Shape.Name + " in order " + std::to_string(Order) + "/" + std::to_string(Seed);
            // The hull object puts the facets in an order of its own first: the same figures to the bit.
            ExpectSameFigures(FiguresOf(*Hull, Draughts), First, Draughts, Where, 0, 0);
            ExpectSameFigures(FiguresOf(*Hull, Draughts, true), Shown, Draughts, Where + " in a window", 0, 0);
        }
    }
}

// Facets that face into the body, every one or some, are turned to face out: the figures of the hull
// facing out, but for rounding, in the hull object's tables and in a window's first draught.
TEST(HullFacetOrder, FacetsFacingInGiveTheFiguresOfTheHullFacingOut) {
    const std::vector<double> Draughts{0.5137, 6.0137, 11.5137};
    const auto Out = FlaredHull(13, 9, 2, 5);
    const auto Want = FiguresOf(*Out, Draughts), WantShown = FiguresOf(*Out, Draughts, true);
    for (const int Every : {1, 3}) {
        TPolygonList In;
        In.Assign(*Out);
        for (int I = 0; I < In.Count(); I += Every) FlipPolygon(In.Polygon(I));
        const std::string Where = "one facet in " + std::to_string(Every) + " facing in";
        ExpectSameFigures(FiguresOf(In, Draughts), Want, Draughts, Where, 1);
        ExpectSameFigures(FiguresOf(In, Draughts, true), WantShown, Draughts, Where + " in a window", 1);
    }
}

// A window that names its first draught has it worked out on another core while the hull object is
// made (on a large hull): the same figures, notes and refusals to the bit as an object that worked it
// out after, whichever draught is then asked first, for hulls whose facets the object keeps as they
// come and for those it turns, mirrors or refuses.
TEST(HullFacetOrder, AFirstDraughtWorkedOutAheadGivesTheFiguresOfOneWorkedOutAfter) {
    struct TCase {
        std::string Name;
        std::unique_ptr<TPolygonList> Hull;
    };
    std::vector<TCase> Cases;
    // Some 18,000 facets each, and some 4,800: large enough to be worked out ahead.
    Cases.push_back({"flared hull", FlaredHull(100, 46)});
    Cases.push_back({"small flared hull", FlaredHull(40, 30)});
    Cases.push_back({"shuffled flared hull", FlaredHull(100, 46, 2, 7)});
    {
        // One facet in five facing in: the joins turn them, and the draught is worked out again.
        auto Hull = FlaredHull(100, 46, 2, 3);
        for (int I = 0; I < Hull->Count(); I += 5) FlipPolygon(Hull->Polygon(I));
        Cases.push_back({"flared hull with facets facing in", std::move(Hull)});
    }
    {
        // The starboard half, which its mirror image completes.
        const auto Triangles = FlaredHullTriangles(100, 46);
        auto Half = std::make_unique<TPolygonList>();
        for (const auto& C : Triangles)
            if (C[0].Y >= 0 && C[1].Y >= 0 && C[2].Y >= 0) Half->Add(TriangleFromVectors(C[0], C[1], C[2]));
        Cases.push_back({"half flared hull", std::move(Half)});
    }
    // Open along its waterline at z = 6: refused above it, with the count of its open edges.
    Cases.push_back({"Wigley hull open at the top", WigleyHull(100, 10, 6, 100, 41)});
    auto Record = [](const THullHydrostatics& Object, double Draught) {
        THydrostaticsData R;
        try {
            Object.AtDraught(Draught, R);
        } catch (const EError& E) {
            ResetHydrostatics(R);
            R.Note = std::string("refused: ") + E.what();
        }
        return R;
    };
    // Below the keel, through the hull, over the deck; each named first and then asked first or second.
    const std::vector<double> Draughts{-1, 3.0137, 6.5, 13};
    for (const TCase& C : Cases)
        for (const double Named : Draughts)
            for (const double Asked : {Named, 4.25}) {
                const std::vector<double> Order{Asked, Named, Asked};
                THullHydrostatics After(THullObject(C.Hull.get()), "Hull");
                After.TablesAsFarAsNeeded();
                THullHydrostatics Ahead(THullObject(C.Hull.get()), "Hull", Named);
                Ahead.TablesAsFarAsNeeded();
                std::vector<THydrostaticsData> Want, Got;
                for (const double D : Order) {
                    Want.push_back(Record(After, D));
                    Got.push_back(Record(Ahead, D));
                }
                const std::string Where = C.Name + ", " + std::to_string(Named) + " named, " + std::to_string(Asked) + " asked first";
                ExpectSameFigures(Got, Want, Order, Where, 0, 0);
                for (std::size_t K = 0; K < Order.size(); ++K) EXPECT_EQ(Got[K].Note, Want[K].Note) << Where;
            }
}

// Hulls opened one after another, each with its first draught worked out beside, and a large one
// whose positions are sorted on several threads, share the threads beside: the program runs no more
// threads after many hulls than after the first of each (a thread left behind at every hull would
// pile up over a session).
TEST(HullFacetOrder, HullsOpenedOneAfterAnotherShareTheThreadsBeside) {
    auto Threads = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator());
    };
    // Some 18,000 facets, and some 136,000 positions.
    const auto Hull = FlaredHull(100, 46), Large = FlaredHull(400, 170);
    auto Open = [](const TPolygonList& Facets) {
        THullHydrostatics Object(THullObject(&Facets), "Hull", 3.0137);
        Object.TablesAsFarAsNeeded();
        THydrostaticsData R;
        Object.AtDraught(3.0137, R);
        return R.Volume;
    };
    const double Volume = Open(*Hull);
    Open(*Large);
    const auto First = Threads();
    for (int K = 0; K < 8; ++K) EXPECT_EQ(Open(*Hull), Volume);
    Open(*Large);
    EXPECT_LE(Threads(), First);
}

// The window's thread may come to a hull from drawing code that left the upper halves of the wide
// vector registers in use, which makes every pass over the facets wait on them (2 to 2.5 times as
// long): the hull object, and each draught asked of it, begin by clearing them.
TEST(HullFacetOrder, AHullObjectClearsTheWideRegistersItIsGivenInUse) {
#if defined(SARNOVA_WIDE_REGISTERS)
    if (!SaysWhatRegistersAreInUse()) GTEST_SKIP() << "the processor does not say which registers are in use";
    const auto Hull = FlaredHull(100, 46);
    LeaveUpperHalvesInUse();
    THullHydrostatics Object(THullObject(Hull.get()), "Hull", 3.0137);
    EXPECT_FALSE(UpperHalvesInUse());
    for (const double Draught : {3.0137, 4.25}) {
        LeaveUpperHalvesInUse();
        THydrostaticsData R;
        Object.AtDraught(Draught, R);
        EXPECT_FALSE(UpperHalvesInUse()) << Draught;
    }
#else
    GTEST_SKIP() << "no wide vector registers";
#endif
}

// A spindle round a line along x at height 3: rings of 48 corners, each pole the corner of a fan of
// 48 triangles (many facets that begin at one corner), the bands between rings as quadrilaterals
// (0, 1, 2, 3) or, with Split, as their triangles (0, 1, 2) and (0, 2, 3). Rings rings.
std::unique_ptr<TPolygonList> Spindle(bool Split, int Rings = 23) {
    constexpr int Around = 48;
    constexpr double Length = 30, Radius = 3;
    auto At = [&](int Ring, int K) {
        const double X = Length * Ring / (Rings + 1), R = Radius * std::sin(std::numbers::pi * Ring / (Rings + 1));
        const double A = 2 * std::numbers::pi * K / Around;
        return TMVector{X, R * std::cos(A), Radius + R * std::sin(A)};
    };
    const TMVector Aft{0, 0, Radius}, Fore{Length, 0, Radius};
    auto M = std::make_unique<TPolygonList>();
    for (int K = 0; K < Around; ++K) {
        const int L = (K + 1) % Around;
        M->Add(TriangleFromVectors(Aft, At(1, L), At(1, K)));
        M->Add(TriangleFromVectors(Fore, At(Rings, K), At(Rings, L)));
        for (int Ring = 1; Ring < Rings; ++Ring) {
            const TMVector C[4] = {At(Ring, K), At(Ring, L), At(Ring + 1, L), At(Ring + 1, K)};
            if (Split) {
                M->Add(TriangleFromVectors(C[0], C[1], C[2]));
                M->Add(TriangleFromVectors(C[0], C[2], C[3]));
            } else {
                M->Add(QuadFromVectors(C[0], C[1], C[2], C[3]));
            }
        }
    }
    return M;
}

// Small, and large (65,568 facets, taken in pieces of their own), the more triangles in the later
// piece.
TEST(HullFacetOrder, FansAndQuadrilateralsGiveTheFiguresOfTheirTrianglesInAnyOrder) {
    const std::vector<double> Draughts{0.7, 3.0137, 5.5};
    for (const int Rings : {23, 1364}) {
        const std::string Size = std::to_string(Rings) + " rings, ";
        const auto First = FiguresOf(*Spindle(false, Rings), Draughts);
        const auto Shown = FiguresOf(*Spindle(false, Rings), Draughts, true);
        ExpectSameFigures(Shown, First, Draughts, Size + "in a window", 1);
        for (const unsigned Seed : {3u, 8u}) {
            const auto Shuffled = ShuffledFacets(*Spindle(true, Rings), Seed);
            ExpectSameFigures(FiguresOf(*Shuffled, Draughts), First, Draughts, Size + "seed " + std::to_string(Seed));
            ExpectSameFigures(FiguresOf(*Shuffled, Draughts, true), Shown, Draughts, Size + "seed " + std::to_string(Seed) + " in a window");
        }
    }
}

// A large hull (some 74,000 facets) with a facet that lacks a corner, early in its list or late: its
// facets are taken as they come, every one of them: only the edges to the corner taken as the
// origin, and the two its neighbours leave, are found open.
TEST(HullFacetOrder, AFacetLackingACornerEarlyOrLateLeavesNoFacetOut) {
    auto Lacking = [](bool Reversed) {
        const auto Hull = FlaredHull(200, 92, Reversed ? 1 : 0);
        auto M = std::make_unique<TPolygonList>();
        const int Odd = Reversed ? Hull->Count() / 4 : Hull->Count() - 1 - Hull->Count() / 4;
        for (int I = 0; I < Hull->Count(); ++I) {
            const TPolygon Given = *Hull->Polygon(I);
            if (I != Odd) {
                M->Add(Given);
                continue;
            }
            TPolygon Some;
            for (int K = 1; K < 3; ++K) Some.SetCorner(K, TRPoint(Given.StoredCorner(K).Vector()));
            M->Add(Some);
        }
        return M;
    };
    const auto Late = Lacking(false), Early = Lacking(true);
    ASSERT_LT(Late->Polygon(Late->Count() - 1 - Late->Count() / 4).VertexNumber(0), 0);
    ASSERT_LT(Early->Polygon(Early->Count() / 4).VertexNumber(0), 0);
    for (const auto* Hull : {Late.get(), Early.get()}) {
        std::string Refusal;
        try {
            FiguresOf(*Hull, {6.0137});
        } catch (const EError& E) {
            Refusal = E.what();
        }
        EXPECT_EQ(Refusal, "Hull: the hull is not closed: 4 open edges below the waterline") << (Hull == Late.get() ? "late" : "early");
    }
}

// A double cone along x: a ring of Around corners round the axis at height 3, each pole the corner
// of a fan of Around triangles. Floating on its axis, half of it is under water.
TEST(HullFacetOrder, FansOfAnySizeCloseTheBody) {
    constexpr double Radius = 2, Half = 5, Axis = 3;
    for (int Around = 3; Around <= 20; ++Around) {
        auto At = [&](int K) {
            const double A = 2 * std::numbers::pi * K / Around;
            return TMVector{0, Radius * std::cos(A), Axis + Radius * std::sin(A)};
        };
        TPolygonList Cone;
        for (int K = 0; K < Around; ++K) {
            Cone.Add(TriangleFromVectors({-Half, 0, Axis}, At(K + 1), At(K)));
            Cone.Add(TriangleFromVectors({Half, 0, Axis}, At(K), At(K + 1)));
        }
        const double Exact = Around / 2.0 * Radius * Radius * std::sin(2 * std::numbers::pi / Around) * Half / 3;
        for (const unsigned Seed : {0u, 7u}) {
            const auto Hull = Seed ? ShuffledFacets(Cone, Seed) : Cone.Clone();
            const auto Figures = FiguresOf(*Hull, {Axis});
            EXPECT_NEAR(Figures[0].Volume, Exact, 1e-12 * Exact) << Around << " round, seed " << Seed;
        }
    }
}

// Positions alike bit for bit (two positions a list moved onto one place, both kept) give the
// figures of the same facets on a list that keeps each position once.
TEST(HullFacetOrder, PositionsAlikeGiveTheFiguresOfEachKeptOnce) {
    const std::vector<double> Draughts{0.7, 3.0137, 5.5};
    // Quadrilaterals in order, and triangles shuffled.
    for (const auto& Whole : {Spindle(false), ShuffledFacets(*Spindle(true), 4)}) {
        // Every other facet on corners a hair along x off the shared ones (positions of their own),
        // brought onto them by a shift far along x that rounds the hair away.
        TPolygonList Apart;
        for (int I = 0; I < Whole->Count(); ++I) {
            const TFacetRef F = Whole->Polygon(I);
            TMVector C[4];
            for (int K = 0; K < F.CornerCount(); ++K) {
                C[K] = F.Corner(K)->Vector();
                if (I % 2) C[K].X = std::nextafter(C[K].X, 100.0);
            }
            Apart.Add(F.CornerCount() == 4 ? QuadFromVectors(C[0], C[1], C[2], C[3]) : TriangleFromVectors(C[0], C[1], C[2]));
        }
        const auto Alike = Apart.Transformed(MatrixTranslation(4096, 0, 0));
        TPolygonList Once;
        Once.AddCopies(Alike.get());
        ASSERT_LT(Once.VertexCount(), Alike->VertexCount());
        ExpectSameFigures(FiguresOf(*Alike, Draughts), FiguresOf(Once, Draughts), Draughts, "alike", 0, 0);
        ExpectSameFigures(FiguresOf(*Alike, Draughts, true), FiguresOf(Once, Draughts, true), Draughts, "alike in a window", 0, 0);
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
        const auto Shown = FiguresOf(*Shuffled, Shape.Draughts, true);
        for (std::size_t K = 0; K < 2 * Shape.Draughts.size(); ++K) {
            const std::size_t D = K % Shape.Draughts.size();
            const double Want = ExactLargestSection(Body, Shape.Draughts[D]);
            const THydrostaticsData& R = (K < Shape.Draughts.size() ? Records : Shown)[D];
            EXPECT_NEAR(R.MaxSectionArea, Want, 1e-9 * Want) << Shape.NX << " x " << Shape.NZ << " at " << Shape.Draughts[D];
            EXPECT_NEAR(R.CM, Want / (R.BWL * R.Draught), 1e-9) << Shape.Draughts[D];
            EXPECT_NEAR(R.CP, R.Volume / (R.LWL * Want), 1e-9) << Shape.Draughts[D];
        }
    }
}

// A hull whose corners lie at as many x as it has corners: the pieces of the sections between two
// corners of a station moved apart by a hair are steep and overlap one another by the dozen along x.
// Moved by up to a millimetre or a micrometre, in station order and shuffled, the figures do not
// depend on the order, and the largest section is no smaller than any section measured straight
// from the triangles (a quarter, half and three quarters of the way across every stretch between
// the x of corners and of crossings of the waterplane), nor much larger than the largest of them.
TEST(HullFacetOrder, CornersMovedOffTheirStationsKeepTheLargestSection) {
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    struct TCase {
        int NX, NZ;
        double Amount;
        std::vector<double> Draughts;
    };
    std::vector<TCase> Cases{{17, 12, 1e-3, {0.3, 4.5, 7.77, 11.9}}, {17, 12, 1e-6, {2.0137, 7.77}}, {30, 24, 1e-3, {1.5, 6.0137, 10.0}}};
    if (Long) Cases.push_back({60, 50, 1e-6, {1.0, 4.0, 7.0, 9.5, 11.5}});
    for (const TCase& Case : Cases) {
        const TTriangles Body = JitteredFlaredHullTriangles(Case.NX, Case.NZ, Case.Amount, 11);
        TPolygonList Ordered;
        for (const auto& C : Body) Ordered.Add(TriangleFromVectors(C[0], C[1], C[2]));
        const auto Shuffled = ShuffledFacets(Ordered, 3);
        const auto Records = FiguresOf(*Shuffled, Case.Draughts);
        const std::string Where = std::to_string(Case.NX) + " x " + std::to_string(Case.NZ) + " moved " + std::to_string(Case.Amount);
        ExpectSameFigures(FiguresOf(Ordered, Case.Draughts), Records, Case.Draughts, Where + " in station order", 1e-9);
        for (std::size_t D = 0; D < Case.Draughts.size(); ++D) {
            const double T = Case.Draughts[D];
            std::vector<double> Xs;
            for (const auto& Tri : Body)
                for (std::size_t K = 0; K < 3; ++K) {
                    const TMVector &A = Tri[K], &B = Tri[(K + 1) % 3];
                    Xs.push_back(A.X);
                    if ((A.Z - T) * (B.Z - T) < 0) Xs.push_back(A.X + (T - A.Z) / (B.Z - A.Z) * (B.X - A.X));
                }
            std::sort(Xs.begin(), Xs.end());
            double Seen = 0;
            for (std::size_t I = 0; I + 1 < Xs.size(); ++I)
                for (const double F : {0.25, 0.5, 0.75}) Seen = std::max(Seen, SectionArea(Body, Xs[I] + F * (Xs[I + 1] - Xs[I]), T));
            EXPECT_GE(Records[D].MaxSectionArea, Seen * (1 - 1e-12)) << Where << " at " << T;
            EXPECT_LE(Records[D].MaxSectionArea, Seen * (1 + 1e-3)) << Where << " at " << T;
        }
    }
}

}  // namespace
}  // namespace sarnova::test
