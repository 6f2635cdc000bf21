// The hydrostatics of hulls whose figures are known analytically, on every road a hull takes: its
// facets as a whole mesh and as either half (what the hydrostatic table and the quick hydrostatics
// window show), the mesh calculation on the facets below the waterplane, its sections in any order,
// and exact B-spline surfaces from the coarsest net up. The analytic values (L 60, B 10, T 4) were
// computed by numerical integration of the shapes to 1e-9.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <numeric>
#include <random>
#include <string>

#include "AnalyticHulls.h"
#include "document/GeoFace.h"
#include "startup/RegisterClasses.h"
#include "foundation/Errors.h"
#include "naval/HullHydrostatics.h"
#include "naval/HullSelection.h"
#include "naval/VkHydro.h"

namespace sarnova::test {
namespace {

constexpr double L = 60, B = 10, T = 4;

struct TTruth {
    double Draught, Volume, LCB, VCB, WPA, LCF, BMT, BML, Wetted, CB, CP, CWP;
};

struct TField {
    const char* Name;
    double THydrostaticsData::*Got;
    double TTruth::*Want;
    // Positions along the length are compared with the length, not with themselves.
    bool Position;
};

const TField Fields[] = {
    {"volume", &THydrostaticsData::Volume, &TTruth::Volume, false},
    {"LCB", &THydrostaticsData::LCB, &TTruth::LCB, true},
    {"KB", &THydrostaticsData::VCB, &TTruth::VCB, false},
    {"WPA", &THydrostaticsData::WaterPlanArea, &TTruth::WPA, false},
    {"LCF", &THydrostaticsData::LCF, &TTruth::LCF, true},
    {"BMt", &THydrostaticsData::BMT, &TTruth::BMT, false},
    {"BMl", &THydrostaticsData::BML, &TTruth::BML, false},
    {"wetted area", &THydrostaticsData::WettedArea, &TTruth::Wetted, false},
    {"CB", &THydrostaticsData::CB, &TTruth::CB, false},
    {"CP", &THydrostaticsData::CP, &TTruth::CP, false},
    {"CWP", &THydrostaticsData::CWP, &TTruth::CWP, false},
};

struct THullCase {
    const char* Name;
    THullShape Shape;
    std::vector<TTruth> Truth;
};

const THullCase Hulls[] = {
    {"Wigley",
     THullShape::Wigley,
     {{1, 91.66666667, 0, 0.6590909091, 175, 0, 2.088068182, 343.6363636, 219.0023032, 0.3492063492, 0.6666666667, 0.6666666667},
      {2.5, 494.7916667, 0, 1.611842105, 343.75, 0, 2.931890273, 125.0526316, 475.3941047, 0.3838383838, 0.6666666667, 0.6666666667},
      {4, 1066.666667, 0, 2.5, 400, 0, 2.142857143, 67.5, 671.2296202, 0.4444444444, 0.6666666667, 0.6666666667}}},
    {"asymmetric",
     THullShape::Asym,
     {{1, 89.25781862, 4.827593348, 0.6581594139, 169.4621639, 4.632266762, 2.283125976, 309.7602013, 216.9554446, 0.3160548159, 0.596573123, 0.6000520048},
      {2.5, 475.1354459, 4.266654416, 1.606747266, 326.4403518, 3.726614539, 2.942199538, 114.5936896, 466.8653618, 0.3586879489, 0.6068578734, 0.6160886397},
      {4, 1016.291163, 3.753686209, 2.491369348, 378.6781857, 3, 2.067268032, 63.71596263, 661.2344421, 0.4234546844, 0.6168091082, 0.631130359}}},
    {"box barge",
     THullShape::Box,
     {{1, 600, 0, 0.5, 600, 0, 8.333333333, 300, 740, 1, 1, 1},
      {2.5, 1500, 0, 1.25, 600, 0, 3.333333333, 120, 950, 1, 1, 1},
      {4, 2400, 0, 2, 600, 0, 2.083333333, 75, 1160, 1, 1, 1}}},
    {"cylinder",
     THullShape::Cylinder,
     {{2, 670.942827, 0, 1.184473703, 480, 0, 3.815526297, 214.6233542, 578.7418917, 0.6988987781, 1, 1},
      {5, 2356.19449, 0, 2.877934092, 600, 0, 2.122065908, 76.39437268, 1021.017612, 0.7853981634, 1, 1},
      {8, 4041.446153, 0, 4.366563378, 480, 0, 0.6334366222, 35.63081, 1463.293333, 0.8419948929, 1, 0.8}}},
    {"spheroid",
     THullShape::Spheroid,
     {{1, 87.9645943, 0, 0.6607142857, 169.6460033, 0, 4.339285714, 156.2142857, 179.5119342, 0.4072434921, 0.5977845584, 0.7853981634},
      {5, 1570.796327, 0, 3.125, 471.238898, 0, 1.875, 67.5, 749.2328827, 0.5235987756, 0.6666666667, 0.7853981634},
      {8, 2814.867018, 0, 4.571428571, 301.5928947, 0, 0.4285714286, 15.42857143, 1156.555916, 0.5864306287, 0.6964999435, 0.5026548246}}},
};

// Every figure of R within Fraction of the analytic one (positions within Fraction of the length).
void ExpectAnalytic(const THydrostaticsData& R, const TTruth& Want, double Fraction, const std::string& What) {
    for (const TField& F : Fields) {
        const double Scale = F.Position ? L : std::fabs(Want.*F.Want);
        EXPECT_NEAR(R.*F.Got, Want.*F.Want, Fraction * Scale) << What << ", " << F.Name << " at draught " << Want.Draught;
    }
}

std::unique_ptr<TPolygonList> MeshOf(const TAnalyticHull& H, THullSide Side) {
    // Fine enough that the polyhedron is within a few hundredths of a percent of the shape.
    switch (H.Shape) {
        case THullShape::Cylinder:
            return AnalyticHullMesh(H, Side, 4, 320);
        case THullShape::Spheroid:
            return AnalyticHullMesh(H, Side, 192, 320);
        default:
            return AnalyticHullMesh(H, Side, 96, 72);
    }
}

TEST(AnalyticHulls, FacetsOfWholeAndHalfMeshesOnEitherSide) {
    const std::pair<THullSide, const char*> Sides[] = {
        {THullSide::Whole, "whole mesh"}, {THullSide::Starboard, "starboard half"}, {THullSide::Port, "port half"}};
    for (const THullCase& C : Hulls) {
        const TAnalyticHull H{C.Shape, L, B, T};
        for (auto [Side, SideName] : Sides) {
            const auto Mesh = MeshOf(H, Side);
            const THullHydrostatics Hull(Mesh.get(), "Hull");
            ASSERT_TRUE(Hull.FromFacets());
            for (const TTruth& Want : C.Truth) {
                THydrostaticsData R;
                Hull.AtDraught(Want.Draught, R);
                ExpectAnalytic(R, Want, 0.001, std::string(C.Name) + ", " + SideName + ", facets");
                EXPECT_EQ(R.Draught, Want.Draught);
                // The mesh calculation on the facets below the waterplane gives the same.
                THydrostaticsData M;
                ResetHydrostatics(M);
                MeshHydrostatics(*ClipPolygonsByPlane(*Mesh, 0, WaterplaneAtDraught(Want.Draught)), M);
                ExpectAnalytic(M, Want, 0.001, std::string(C.Name) + ", " + SideName + ", mesh calculation");
            }
        }
    }
}

TEST(AnalyticHulls, SectionListsInAnyOrder) {
    std::mt19937 Random(75);
    for (const THullCase& C : Hulls) {
        const TAnalyticHull H{C.Shape, L, B, T};
        auto Sections = AnalyticHullSections(H, 41, H.Revolved() ? 200 : 64);
        // Shuffled: the stations are taken in order of x whatever the list's order.
        TPolylineList Shuffled;
        while (Sections->Count() > 0) {
            const int J = std::uniform_int_distribution<int>(0, Sections->Count() - 1)(Random);
            Shuffled.Add(Sections->Remove(Sections->Items(J)));
        }
        Sections->TakeFrom(Shuffled);
        // The same half sections on the port side.
        const auto Port = Sections->Transformed(MirrorXZMatrix);
        const TPolylineList* Lists[] = {Sections.get(), Port.get()};
        for (const TPolylineList* List : Lists) {
            const THullHydrostatics Hull(List, "Hull");
            EXPECT_FALSE(Hull.FromFacets());
            for (const TTruth& Want : C.Truth) {
                THydrostaticsData R;
                Hull.AtDraught(Want.Draught, R);
                ExpectAnalytic(R, Want, 0.001, std::string(C.Name) + (List == Port.get() ? ", port" : "") + ", sections");
            }
        }
    }
}

// A fine end that leaves the water between two stations: V sections (45 degree deadrise) on a keel
// rising straight from a transom, so breadth, girth and area go as the distance d to where the keel
// meets the water, and d squared. The end's fit must take them exactly, moments included.
TEST(AnalyticHulls, FineEndBetweenStationsIsExact) {
    TPolylineList Sections;
    for (int I = 0; I <= 20; ++I) {
        const double X = I, Keel = X / 4, Deck = 8;
        auto S = std::make_unique<TPolyline>();
        S->AddPoint(X, 0, Keel);
        S->AddPoint(X, Deck - Keel, Deck);
        S->AddPoint(X, 0, Deck);
        Sections.Add(std::move(S));
    }
    const THullHydrostatics Hull(&Sections, "Hull");
    // The keel meets the water at x = 4 T, between stations 13 and 14.
    constexpr double Draught = 3.3;
    THydrostaticsData R;
    Hull.AtDraught(Draught, R);
    const double T = Draught;
    EXPECT_NEAR(R.Volume, 4 * T * T * T / 3, 1e-9);
    EXPECT_NEAR(R.LCB, T, 1e-9);
    EXPECT_NEAR(R.WaterPlanArea, 4 * T * T, 1e-9);
    EXPECT_NEAR(R.LCF, 4 * T / 3, 1e-9);
    EXPECT_NEAR(R.BML, 8 * T / 3, 1e-9);
    EXPECT_NEAR(R.LWL, 4 * T, 1e-9);
    // The sides are planes: girths times the slope, plus the transom.
    EXPECT_NEAR(R.WettedArea, 4 * std::sqrt(2.0) * T * T * std::sqrt(1 + 1.0 / 32) + T * T, 1e-6);
}

TEST(AnalyticHulls, WigleyBSplineSurfacesFromTheCoarsestNetUp) {
    RegisterGeometryClasses();
    const std::pair<const char*, double> Nets[] = {
        {"wigley-bspline-3x4.geo", 0.005}, {"wigley-bspline-4x6.geo", 0.001}, {"wigley-bspline-6x10.geo", 0.001}};
    for (auto [File, Fraction] : Nets) {
        TGeometryInterface Doc;
        Doc.LoadFromFile(std::filesystem::path(SARNOVA_SOURCE_DIR) / "tests" / "naval" / "data" / File);
        TGeometry* Entity = Doc.FindByName("Hull");
        ASSERT_NE(Entity, nullptr) << File;
        const auto Hull = HullHydrostaticsOfEntity(*Entity);
        ASSERT_NE(Hull, nullptr) << File;
        EXPECT_TRUE(Hull->FromFacets());
        for (const TTruth& Want : Hulls[0].Truth) {
            THydrostaticsData R;
            Hull->AtDraught(Want.Draught, R);
            ExpectAnalytic(R, Want, Fraction, File);
        }
    }
}

// A hard-chine body tapering to its end section, closed by a point a little behind it: the point adds
// its own taper (a pyramid on the end section), whatever its distance, and the curve through the
// sections before it is not lifted over the long interval before the end section (a point 0.1 behind
// added 2.6 % of the volume, 0.3 behind 0.5 %; 3 m behind a box of two sections 44 %).
TEST(AnalyticHulls, APointALittleBehindTheLastSectionAddsOnlyItsTaper) {
    const std::vector<std::pair<double, double>> Base = {{0, 0}, {1.5, 0.2}, {4, 1.5}, {5, 4}, {-5, 4}, {-4, 1.5}, {-1.5, 0.2}};
    double BaseArea = 0;
    for (std::size_t K = 0; K < Base.size(); ++K) {
        const auto& [Y0, Z0] = Base[K];
        const auto& [Y1, Z1] = Base[(K + 1) % Base.size()];
        BaseArea += (Y0 * Z1 - Y1 * Z0) / 2;
    }
    const std::vector<double> Stations = {0, 2, 4, 8, 12, 16, 20, 24, 28, 30, 32, 34, 36};
    auto Scale = [](double X) { return std::min({1.0, 0.4 + X / 8, 0.25 + (36 - X) / 8}); };
    auto Volume = [&](double Gap, double Draught) {
        TPolylineList Sections;
        for (const double X : Stations) {
            auto S = std::make_unique<TPolyline>();
            for (const auto& [Y, Z] : Base) S->AddPoint(X, Scale(X) * Y, Scale(X) * Z);
            S->SetClosed(true);
            Sections.Add(std::move(S));
        }
        auto Point = std::make_unique<TPolyline>();
        for (std::size_t K = 0; K < Base.size(); ++K) Point->AddPoint(36 + Gap, 0, 0.5);
        Sections.Add(std::move(Point));
        THydrostaticsData R;
        THullHydrostatics(&Sections, "Hull").AtDraught(Draught, R);
        return R.Volume;
    };
    // A box of two sections 10 m apart closed by a point at its keel a few metres out: the point's
    // taper lies between a pyramid's and a wedge's (the parabola through the three gave +44 % at 3 m,
    // though the weights found them spaced evenly enough).
    for (const double Gap : {1.0, 3.0, 4.5}) {
        TPolylineList Sections;
        for (const double X : {0.0, 10.0}) {
            auto S = std::make_unique<TPolyline>();
            for (TMVector V : {TMVector{X, -1, 0}, {X, 1, 0}, {X, 1, 2}, {X, -1, 2}}) S->AddVector(V);
            S->SetClosed(true);
            Sections.Add(std::move(S));
        }
        auto Point = std::make_unique<TPolyline>();
        for (int K = 0; K < 4; ++K) Point->AddPoint(10 + Gap, 0, 0);
        Sections.Add(std::move(Point));
        THydrostaticsData R;
        THullHydrostatics(&Sections, "Box").AtDraught(5, R);
        EXPECT_GE(R.Volume, (40 + 4 * Gap / 3) * (1 - 1e-9)) << "gap " << Gap;
        EXPECT_LE(R.Volume, (40 + 4 * Gap / 2) * (1 + 1e-9)) << "gap " << Gap;
    }
    const double EndArea = std::fabs(BaseArea) * Scale(36) * Scale(36);
    for (const double Draught : {2.0, 3.0, 10.0}) {
        const double Near = Volume(0.001, Draught);
        for (const double Gap : {0.07, 0.1, 0.15, 0.2, 0.3, 0.5, 1.0}) {
            // At most the pyramid on the whole end section, give or take a thousandth of the body.
            const double Added = Volume(Gap, Draught) - Near;
            EXPECT_GE(Added, -1e-3 * Near) << "gap " << Gap << ", draught " << Draught;
            EXPECT_LE(Added, EndArea * Gap / 3 + 1e-3 * Near) << "gap " << Gap << ", draught " << Draught;
        }
    }
}

// Two flat-bottomed bodies side by side at common, uneven stations, one standing higher than the other,
// so that at shallow draughts one is wet where the other is dry: listed in any order, or mirrored, the
// sections give the same figures (the flat bottom of whichever part came first at a station was taken
// for the whole station's: the waterplane 9 % and BML 34 % off in another order).
TEST(AnalyticHulls, BodiesAtCommonStationsInAnyOrderOrMirrored) {
    std::mt19937 Random(4711);
    const std::vector<double> Stations = {0, 0.33, 3.97, 19.8, 25.9, 44.3, 49.7, 52.1, 62.3, 80.25};
    auto Outline = [](double X, double Side, double Lift, double FlatShare) {
        const double U = 2 * X / 80.25 - 1, Half = 0.3 + 1.2 * (1 - U * U), Flat = FlatShare * Half, Depth = 2.5;
        std::vector<std::pair<double, double>> R = {{-Flat, 0}, {Flat, 0}, {Half, 0.6}, {Half, Depth}, {-Half, Depth}, {-Half, 0.6}};
        for (auto& [Y, Z] : R) {
            Y = Side + Y;
            Z += Lift + 0.1 * U;
        }
        return R;
    };
    auto Draw = [&](const std::vector<int>& Order, double Mirror) {
        auto List = std::make_unique<TPolylineList>();
        for (const int K : Order) {
            const double X = Stations[static_cast<std::size_t>(K) / 2];
            const bool Port = K % 2 == 1;
            auto S = std::make_unique<TPolyline>();
            auto Points = Outline(X, Port ? -8 : 8.5, Port ? 0.25 : 0, Port ? 0.3 : 0.6);
            // Mirrored, each outline runs the other way round, as a mirror image does.
            if (Mirror < 0) std::reverse(Points.begin(), Points.end());
            for (const auto& [Y, Z] : Points) S->AddPoint(X, Mirror * Y, Z);
            S->SetClosed(true);
            List->Add(std::move(S));
        }
        return List;
    };
    std::vector<int> Order(2 * Stations.size());
    std::iota(Order.begin(), Order.end(), 0);
    const auto Listed = Draw(Order, 1);
    const THullHydrostatics First(Listed.get(), "Hull");
    for (int Case = 0; Case < 8; ++Case) {
        std::shuffle(Order.begin(), Order.end(), Random);
        const double Mirror = Case % 2 == 0 ? 1 : -1;
        const auto Other = Draw(Order, Mirror);
        const THullHydrostatics Hull(Other.get(), "Hull");
        for (const double Draught : {0.05, 0.12, 0.3, 0.43, 1.0, 2.0}) {
            SCOPED_TRACE("case " + std::to_string(Case) + ", draught " + std::to_string(Draught));
            THydrostaticsData A, B;
            First.AtDraught(Draught, A);
            Hull.AtDraught(Draught, B);
            for (auto Field : {&THydrostaticsData::Volume, &THydrostaticsData::LCB, &THydrostaticsData::VCB,
                               &THydrostaticsData::WaterPlanArea, &THydrostaticsData::LCF, &THydrostaticsData::BML})
                EXPECT_NEAR(B.*Field, A.*Field, 1e-9 * std::max(1.0, std::fabs(A.*Field)));
            EXPECT_NEAR(B.TCB, Mirror * A.TCB, 1e-9);
        }
    }
}

// Two demihulls side by side in one entity are one hull of twice the demihull's displacement, on
// both roads.
// Round sections at stations spaced any way, the body closed by a point just behind its last section,
// or two stations a hair apart: a polynomial through such spacing would multiply what the hull is not
// that polynomial many times over (figures many times too large, or negative). Oracle: the smooth
// body the sections are cut from, whose section radius is a sine along its length.
TEST(AnalyticHulls, UnevenStationsAndPointEndsStayNearTheBody) {
    std::mt19937 Random(1207);
    std::uniform_real_distribution<double> Spacing(0.5, 8), Tiny(-4, -1), Phase(0, 6.3);
    constexpr int Sides = 24;
    constexpr double Axis = 6;
    // Of a whole section of radius 1.
    const double Area = Sides / 2.0 * std::sin(2 * std::numbers::pi / Sides), Girth = 2 * Sides * std::sin(std::numbers::pi / Sides);
    for (int Case = 0; Case < 60; ++Case) {
        const double Shift = Phase(Random);
        auto Radius = [Shift](double X) { return 3.5 + 1.5 * std::sin(X / 9 + Shift); };
        auto Slope = [Shift](double X) { return 1.5 / 9 * std::cos(X / 9 + Shift); };
        std::vector<double> X{0};
        const int Count = 5 + Case % 9;
        for (int I = 1; I < Count; ++I)
            // Now and then a station a hair behind the one before it.
            X.push_back(X.back() + (Random() % 4 == 0 ? std::pow(10.0, Tiny(Random)) : Spacing(Random)));
        // Closed by a point a hair behind the last section, or left open.
        const bool Point = Case % 2 == 0;
        TPolylineList Sections;
        for (std::size_t I = 0; I <= X.size() - (Point ? 0 : 1); ++I) {
            const bool End = I == X.size();
            const double At = End ? X.back() + std::pow(10.0, Tiny(Random)) : X[I], R = End ? 0 : Radius(At);
            auto S = std::make_unique<TPolyline>();
            for (int K = 0; K <= Sides / 2; ++K) {
                const double Angle = -std::numbers::pi / 2 + std::numbers::pi * K / (Sides / 2);
                S->AddPoint(At, R * std::cos(Angle), Axis + R * std::sin(Angle));
            }
            Sections.Add(std::move(S));
        }
        // The body's volume and skin, its ends included: Simpson's rule on a fine even grid.
        double Volume = 0, Skin = Area * (std::pow(Radius(0), 2) + std::pow(Radius(X.back()), 2));
        const int Steps = 2000;
        const double H = X.back() / Steps;
        for (int K = 0; K <= Steps; ++K) {
            const double R = Radius(K * H), Weight = (K == 0 || K == Steps ? 1 : K % 2 ? 4 : 2) * H / 3;
            Volume += Weight * Area * R * R;
            Skin += Weight * Girth * R * std::hypot(1.0, Slope(K * H));
        }
        const THullHydrostatics Hull(&Sections, "Hull");
        SCOPED_TRACE("case " + std::to_string(Case));
        THydrostaticsData Before;
        for (const double Draught : {3.0, 6.0, 9.0, 12.0}) {
            THydrostaticsData D;
            Hull.AtDraught(Draught, D);
            // Deeper, never less (within what the notes allow).
            EXPECT_GE(D.Volume, Before.Volume * 0.995) << "at draught " << Draught;
            EXPECT_GE(D.WettedArea, Before.WettedArea * 0.995) << "at draught " << Draught;
            Before = D;
        }
        // Near the body, the wetted area less near where the body closes over a hair.
        EXPECT_NEAR(Before.Volume, Volume, 0.03 * Volume);
        EXPECT_NEAR(Before.WettedArea, Skin, 0.15 * Skin);
        // Wholly under water the centre is the body's, at any depth: every section's on the axis.
        for (const double Draught : {12.0, 120.0, 1200.0}) {
            THydrostaticsData D;
            Hull.AtDraught(Draught, D);
            EXPECT_NEAR(D.VCB, Axis, 1e-6) << "at draught " << Draught;
            EXPECT_EQ(D.Volume, Before.Volume) << "at draught " << Draught;
        }
    }
}

// A body whose area runs straight along its length (box sections tapering in breadth) has its centre
// where the taper puts it however it is drawn: by two sections only, or with a station a hair behind
// another (an interval taken on its own once put its centre half way, or moved it by 0.3 % of the length);
// its waterplane's moment of inertia too, at three uneven stations (37 % off at 0, 8, 40).
TEST(AnalyticHulls, ATaperedBodyHasItsCentreWhereverItsStationsStand) {
    const std::vector<std::vector<double>> Layouts = {
        {0, 40}, {0, 10, 10.000001, 20, 40}, {0, 7, 7.0001, 20, 23, 40}, {0, 3, 40}, {0, 20, 20.00001, 40},
        {0, 8, 40}, {0, 35, 40}, {0, 1, 2, 3, 40}};
    auto Breadth = [](double X) { return 0.4 + 3.6 * X / 40; };
    // The area's centre along x over 0..40, and its volume at depths D.
    const double A0 = Breadth(0), A1 = Breadth(40), Centre = 40 * (A0 + 2 * A1) / (3 * (A0 + A1));
    for (const std::vector<double>& Stations : Layouts) {
        TPolylineList Sections;
        for (const double X : Stations) {
            auto S = std::make_unique<TPolyline>();
            const double B = Breadth(X) / 2;
            for (TMVector V : {TMVector{X, -B, 0}, {X, B, 0}, {X, B, 1}, {X, -B, 1}, {X, -B, 0}}) S->AddVector(V);
            Sections.Add(std::move(S));
        }
        const THullHydrostatics Hull(&Sections, "Tank");
        for (const double Draught : {0.5, 2.0}) {
            THydrostaticsData R;
            Hull.AtDraught(Draught, R);
            const double Depth = std::min(Draught, 1.0);
            // To what a station a hair from another (merged with it) leaves out.
            EXPECT_NEAR(R.Volume, 20 * (A0 + A1) * Depth, 1e-6 * 20 * (A0 + A1)) << Stations.size() << " stations, draught " << Draught;
            EXPECT_NEAR(R.LCB, Centre, 1e-4) << Stations.size() << " stations, draught " << Draught;
            if (Draught < 1) {
                EXPECT_NEAR(R.LCF, Centre, 1e-4) << Stations.size() << " stations";
                // The waterplane's moment of inertia about its centre: the breadth is straight, so
                // the integrand a cubic, which Simpson's rule on a fine grid gives exactly.
                double Inertia = 0;
                for (int K = 0; K <= 40; ++K)
                    Inertia += (K == 0 || K == 40 ? 1 : K % 2 ? 4 : 2) / 3.0 * Breadth(K) * (K - Centre) * (K - Centre);
                EXPECT_NEAR(R.BML, Inertia / R.Volume, 1e-6 * Inertia / R.Volume) << Stations.size() << " stations";
            }
        }
    }
}

TEST(AnalyticHulls, CatamaranIsTwiceItsDemihull) {
    const TAnalyticHull H{THullShape::Wigley, L, B, T};
    constexpr double Gap = 16;
    const auto Demi = AnalyticHullMesh(H, THullSide::Whole, 64, 48);
    TPolygonList Twin;
    for (double Y : {Gap / 2, -Gap / 2}) {
        auto Moved = Demi->Transformed(MatrixTranslation(0, Y, 0));
        Twin.TakeFrom(*Moved);
    }
    auto DemiSections = AnalyticHullSections(H, 41, 64);
    auto DemiWhole = CalculationSectionsOf(static_cast<const TPolylineList*>(DemiSections.get()));
    TPolylineList TwinSections;
    for (double Y : {Gap / 2, -Gap / 2})
        for (int I = 0; I < DemiWhole->Count(); ++I) TwinSections.Add(DemiWhole->Items(I)->Transformed(MatrixTranslation(0, Y, 0)));
    // The calculation sections cut from the catamaran's mesh hold both hulls at every station.
    const auto DemiCut = CalculationSectionsOf(static_cast<const TPolygonList*>(Demi.get()));
    const auto TwinCut = CalculationSectionsOf(static_cast<const TPolygonList*>(&Twin));
    ASSERT_EQ(TwinCut->Count() % 2, 0);
    const THullHydrostatics DemiCutHull(DemiCut.get(), "Demihull"), TwinCutHull(TwinCut.get(), "Catamaran");
    const THullHydrostatics DemiFacets(Demi.get(), "Demihull"), TwinFacets(&Twin, "Catamaran");
    const THullHydrostatics DemiList(DemiWhole.get(), "Demihull"), TwinList(&TwinSections, "Catamaran");
    const std::pair<const THullHydrostatics*, const THullHydrostatics*> Roads[] = {
        {&DemiFacets, &TwinFacets}, {&DemiList, &TwinList}, {&DemiCutHull, &TwinCutHull}};
    for (auto [One, Two] : Roads)
        for (double D : {1.0, 2.5, 4.0}) {
            SCOPED_TRACE(One->MethodText() + " at draught " + std::to_string(D));
            THydrostaticsData R1, R2;
            One->AtDraught(D, R1);
            Two->AtDraught(D, R2);
            for (auto Field : {&THydrostaticsData::Volume, &THydrostaticsData::WaterPlanArea,
                               &THydrostaticsData::WettedArea, &THydrostaticsData::Displacement})
                EXPECT_NEAR(R2.*Field, 2 * (R1.*Field), 0.001 * (R1.*Field) * 2);
            EXPECT_NEAR(R2.VCB, R1.VCB, 0.001 * R1.VCB);
            EXPECT_NEAR(R2.LCB, R1.LCB, 0.001 * L);
            EXPECT_NEAR(R2.TCB, 0, 1e-6);
            // The demihulls' waterplanes stand Gap / 2 off the centre plane.
            const double IT = 2 * (R1.BMT * R1.Volume + R1.WaterPlanArea * Gap * Gap / 4);
            EXPECT_NEAR(R2.BMT, IT / R2.Volume, 0.001 * IT / R2.Volume);
        }
}

// A mesh with holes under water is refused with the hull's name and the count of its open edges;
// above the holes it still floats.
TEST(AnalyticHulls, AMeshWithHolesIsRefusedBelowThem) {
    const TAnalyticHull H{THullShape::Wigley, L, B, T};
    auto Mesh = AnalyticHullMesh(H, THullSide::Whole, 32, 24);
    // Two facets of the bottom gone.
    int Dropped = 0;
    for (int I = Mesh->Count() - 1; I >= 0 && Dropped < 2; --I)
        if (PolygonCornerOrOrigin(*Mesh->Polygon(I), 0).Z < 0.3 && I % 50 == 0) {
            Mesh->Delete(I);
            ++Dropped;
        }
    ASSERT_EQ(Dropped, 2);
    const THullHydrostatics Hull(Mesh.get(), "Hull1");
    THydrostaticsData R;
    try {
        Hull.AtDraught(2, R);
        FAIL() << "a mesh with holes gave figures";
    } catch (const EError& E) {
        EXPECT_EQ(std::string(E.what()), "Hull1: the hull is not closed: 6 open edges below the waterline");
    }
    EXPECT_EQ(Hull.OpenEdgesBelow(7), 6);
    EXPECT_EQ(Hull.OpenEdgesBelow(0), 0);
}

// Two plane-faced hulls of a review drawn as sections, at draughts where the waterline is small: a
// two-chine hull whose raked transom cuts its V bottom between a dry and a wet station, and a
// submerged octagon with wedge ends whose wetted area is mostly its bottom. Each figure is the
// review's exact one to 0.1 %, or its row names it.
TEST(AnalyticHulls, ShallowWaterlinesOfPlaneFacedSectionsAreRightOrNamed) {
    RegisterGeometryClasses();
    struct TCase {
        const char* File;
        const char* Name;
        double T, Plane, Wetted;
    };
    const TCase Cases[] = {{"twochine-raked-sections.geo", "twochine_e2_plain", 0.05, 9.199, 9.781},
                           {"subwedge-sections.geo", "subwedge_e3_plain", 0.04, -1, 57.737}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.File);
        TGeometryInterface Doc;
        Doc.LoadFromFile(std::filesystem::path(SARNOVA_SOURCE_DIR) / "tests" / "naval" / "data" / C.File);
        TGeometry* Entity = Doc.FindByName(C.Name);
        ASSERT_NE(Entity, nullptr);
        const auto Hull = HullHydrostaticsOfEntity(*Entity);
        ASSERT_NE(Hull, nullptr);
        THydrostaticsData R;
        Hull->AtDraught(C.T, R);
        if (C.Plane > 0 && R.Note.find("Waterplane area") == std::string::npos) {
            EXPECT_NEAR(R.WaterPlanArea, C.Plane, 1e-3 * C.Plane) << R.Note;
        }
        if (R.Note.find("Wetted area") == std::string::npos) {
            EXPECT_NEAR(R.WettedArea, C.Wetted, 1e-3 * C.Wetted) << R.Note;
        }
    }
}

// The row at draught T of the hull Name of a file of the test data.
THydrostaticsData RowOfDataFile(const char* File, const char* Name, double T) {
    RegisterGeometryClasses();
    TGeometryInterface Doc;
    Doc.LoadFromFile(std::filesystem::path(SARNOVA_SOURCE_DIR) / "tests" / "naval" / "data" / File);
    THydrostaticsData R;
    ResetHydrostatics(R);
    TGeometry* Entity = Doc.FindByName(Name);
    EXPECT_NE(Entity, nullptr) << Name;
    if (Entity == nullptr) return R;
    const auto Hull = HullHydrostaticsOfEntity(*Entity);
    EXPECT_NE(Hull, nullptr) << Name;
    if (Hull) Hull->AtDraught(T, R);
    return R;
}

// A whole hull of one surface with a raked open transom, turned about x: its end lies in one plane,
// which leans sideways. The hull is refused, and the reason says so rather than that the end is not
// flat.
TEST(AnalyticHulls, AHeeledRakedTransomIsRefusedForLeaningSideways) {
    for (double T : {0.2, 0.5}) {
        std::string Why;
        try {
            RowOfDataFile("heeled-raked-transom.geo", "H", T);
        } catch (const EError& E) {
            Why = E.what();
        }
        EXPECT_EQ(Why, "H: the hull is not closed: its aft end at x 0.659 is open below the waterline and lies in a plane that leans sideways");
    }
}

// Hulls of a review drawn as sections with appendages at stations of their own, where the volume, the
// wetted area or the largest section comes out wrong: every figure that follows them (the metacentres
// through the volume, CM and CP through the largest section) is the review's exact one to 0.1 % or its
// row names it, and no row gives a midship coefficient above one.
TEST(AnalyticHulls, FiguresFollowingAWrongVolumeAreNamed) {
    struct TCase {
        const char* File;
        const char* Name;
        double T;
        double THydrostaticsData::*Field;
        double Exact;
    };
    using D = THydrostaticsData;
    const TCase Cases[] = {
        // Sponsons against the sides, wholly immersed.
        {"sponhull.geo", "sponhull", 3.5, &D::Volume, 944.813},
        // Pods with pointed noses under a hull: the volume noted, the metacentric radii 0.24 % off.
        {"A5s.geo", "A5s", 1.6, &D::BMT, 5.065},
        {"A5s.geo", "A5s", 1.6, &D::BML, 69.462},
        // A flat-ended keel left out of one of the hull's stations along its length.
        {"kpmA.geo", "kpmA", 2.7, &D::Volume, 708.799},
        // Pods with pointed noses beside a docking keel and a keel, at the hull's stations and their own.
        {"r00min.geo", "r00min", 1.736, &D::WettedArea, 514.678},
        {"r00min.geo", "r00min", 1.736, &D::Volume, 416.142},
        // A tank standing out of the end of a hull whose sections lie too far apart for its volume.
        {"q66.geo", "q66", 0.603, &D::Volume, 64.019},
        // A hull alone, every face plane, its ends tapering in breadth and depth at once to transoms
        // with no station between.
        {"h108min.geo", "h108min", 1.096, &D::Volume, 347.538},
        {"h108min.geo", "h108min", 1.368, &D::Volume, 450.052},
        // Surface hulls faceted for the figures: a trimmed keel with a sliver of it under water, and
        // round bottoms at 1 % of their depth.
        {"trimmed21.geo", "H", 0.0295981967, &D::Volume, 8.89879e-06},
        {"trimmed21.geo", "H", 0.0295981967, &D::BMT, 0.029994},
        {"trimmed21.geo", "H", 0.0295981967, &D::WettedArea, 0.0144721},
        {"trimmed63.geo", "H", 0.059215054, &D::Volume, 4.98984e-06},
        {"full5.geo", "H", 0.091340652, &D::WettedArea, 21.68955},
        {"full6.geo", "H", 0.0178051993, &D::WettedArea, 2.260474},
    };
    const std::string Volume = std::string(VolumeFigures) + " not to 0.1 %";
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::string(C.File) + " at " + std::to_string(C.T));
        const THydrostaticsData R = RowOfDataFile(C.File, C.Name, C.T);
        EXPECT_FALSE(R.CM > 1) << R.CM;
        if (std::fabs(R.*C.Field - C.Exact) > 1e-3 * C.Exact) {
            const bool Radius = C.Field == &D::BMT || C.Field == &D::BML;
            const bool Wetted = C.Field == &D::WettedArea;
            EXPECT_TRUE((Wetted ? R.Note.find("Wetted area not to 0.1 %") : R.Note.find(Volume)) != std::string::npos ||
                        (Radius && R.Note.find("Waterplane area, centre of flotation and metacentres not to 0.1 %") !=
                                       std::string::npos))
                << R.*C.Field << " for " << C.Exact << ": " << R.Note;
        }
    }
    // The sponsons are read at their own stations beside the hull's parallel middle: the volume is
    // the polyhedron's, and so is the largest section, which no longer counts them twice over.
    const THydrostaticsData R = RowOfDataFile("sponhull.geo", "sponhull", 3.5);
    EXPECT_NEAR(R.Volume, 944.813, 1e-3);
    EXPECT_TRUE(R.CM <= 1) << R.CM;
    EXPECT_EQ(R.Note.find("CM not given"), std::string::npos) << R.Note;
    // A flat-ended keel against the bottom at two stations of its own and two of the hull's, passing
    // one of the hull's between: the strip of bottom it lies against and its own top are not wetted,
    // and the row does not say they are (they were counted, 4 % over).
    for (const double T : {1.62, 2.999}) {
        SCOPED_TRACE(T);
        const THydrostaticsData K = RowOfDataFile("q030.geo", "Q030_keel_everyother", T);
        EXPECT_NEAR(K.WettedArea, T < 2 ? 264.960 : 362.810, 1e-3 * K.WettedArea) << K.Note;
        EXPECT_EQ(K.Note.find("faces they share are counted as wetted"), std::string::npos) << K.Note;
    }
}

// A keel box lying against a barge's flat bottom, as one facet list of two closed bodies: the faces
// they share are not wetted (the exact figures by hand: barge 20 x 6 x 2, keel 0.4 x 0.5 from x 4 to
// 16). Only the keel wet: nothing to take off.
TEST(AnalyticHulls, FacetBodiesLyingAgainstOrInEachOtherAreMeasuredOrNamed) {
    const double Cases[][3] = {{1, 184.4, 122.4}, {0.5, 158.4, 62.4}, {-0.2, 12.24, 1.44}};
    for (const auto& [T, Wetted, Volume] : Cases) {
        SCOPED_TRACE(T);
        const THydrostaticsData R = RowOfDataFile("keelA_f.geo", "keelAF", T);
        EXPECT_NEAR(R.WettedArea, Wetted, 1e-9 * Wetted) << R.Note;
        EXPECT_NEAR(R.Volume, Volume, 1e-9 * Volume) << R.Note;
        EXPECT_EQ(R.Note.find("not to 0.1 %"), std::string::npos) << R.Note;
    }
    // The keel reaching 0.3 m up into the barge: each body is measured whole, which the row names
    // where the part they share is under the water (the waterplane too where it cuts that part).
    const struct {
        double T;
        bool Body, Plane;
    } Over[] = {{-0.2, false, false}, {0.2, true, true}, {1, true, false}};
    for (const auto& C : Over) {
        SCOPED_TRACE(C.T);
        const THydrostaticsData R = RowOfDataFile("keelOver_f.geo", "keelOverF", C.T);
        EXPECT_EQ(R.Note.find(std::string(VolumeFigures) + " not to 0.1 %") != std::string::npos, C.Body) << R.Note;
        EXPECT_EQ(R.Note.find("Waterplane area, centre of flotation and metacentres not to 0.1 %") != std::string::npos, C.Plane)
            << R.Note;
        EXPECT_EQ(R.Note.find("Wetted area not to 0.1 %") != std::string::npos, C.Body) << R.Note;
    }
    // Two box pods of triangles end to end, sharing the corners of the ends they touch at: those
    // ends are not wetted (each pod 1 x 1 x 5).
    for (const auto& [T, Wetted] : {std::pair{-0.5, 21.0}, std::pair{1.0, 42.0}}) {
        SCOPED_TRACE(T);
        const THydrostaticsData R = RowOfDataFile("podtouch_f.geo", "podtouchF", T);
        EXPECT_NEAR(R.WettedArea, Wetted, 1e-9 * Wetted) << R.Note;
    }
}

// The same barge with a box of quadrilaterals against its bottom, against its side, or a little
// apart (nothing shared): figures by hand at 1 m.
TEST(AnalyticHulls, QuadrilateralBodiesLyingAgainstEachOtherShareNoWettedArea) {
    const struct {
        const char* Name;
        std::array<double, 6> Box;
        double Wetted, Volume;
        bool Inward = false;  // the box's facets face into it
    } Cases[] = {
        {"keel against the bottom", {4, 16, -0.2, 0.2, -0.5, 0}, 184.4, 122.4},
        {"keel 0.1 m below the bottom", {4, 16, -0.2, 0.2, -0.6, -0.1}, 194, 122.4},
        {"sponson against the side, cut by the waterplane", {4, 16, 3, 3.5, 0, 1.5}, 179, 126},
        // The ends they touch at share their corners: each end is a body of its own to the joins.
        {"box end to end with the barge", {20, 24, -3, 3, 0, 2}, 204, 144},
        {"box end to end with the barge, facing in", {20, 24, -3, 3, 0, 2}, 204, 144, true},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto Mesh = BoxMesh(0, 20, -3, 3, 0, 2, true);
        auto Box = BoxMesh(C.Box[0], C.Box[1], C.Box[2], C.Box[3], C.Box[4], C.Box[5], true);
        if (C.Inward) Box->FlipNormals();
        Mesh->TakeFrom(*Box);
        const THullHydrostatics Hull(THullObject(static_cast<const TPolygonList*>(Mesh.get())), "Hull");
        THydrostaticsData R;
        Hull.AtDraught(1, R);
        EXPECT_NEAR(R.WettedArea, C.Wetted, 1e-9 * C.Wetted) << R.Note;
        EXPECT_NEAR(R.Volume, C.Volume, 1e-9 * C.Volume) << R.Note;
        EXPECT_EQ(R.Note.find("not to 0.1 %"), std::string::npos) << R.Note;
    }
}

}  // namespace
}  // namespace sarnova::test
