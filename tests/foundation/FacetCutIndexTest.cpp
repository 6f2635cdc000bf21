#include "foundation/FacetCutIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "SphereFacets.h"
#include "VkMathsExpect.h"
#include "WigleyHull.h"
#include "foundation/Contours.h"
#include "foundation/GeomFacet.h"
#include "foundation/PolyList.h"
#include "foundation/Polygon.h"
#include "foundation/PolygonIntersect.h"
#include "foundation/Polyline.h"
#include "naval/VkHydro.h"

using namespace sarnova;

namespace {

TMPlane PlaneThrough(const TMVector& Point, const TMVector& Normal) { return {Normal, VectorDot(Normal, Point)}; }

// The one line a cut must give, closed: first and last point the same.
void ExpectOneClosedLine(const std::unique_ptr<TPolylineList>& Lines, double Length = -1) {
    ASSERT_NE(Lines, nullptr);
    ASSERT_EQ(Lines->Count(), 1);
    const TPolyline& L = *Lines->Items(0);
    ASSERT_GT(L.Count(), 3);
    ExpectNear(L.First()->Vector(), L.Last()->Vector(), 1e-4);
    if (Length >= 0) {
        EXPECT_NEAR(L.Length(), Length, 1e-3);
    }
}

void ExpectSameLines(const std::unique_ptr<TPolylineList>& A, const std::unique_ptr<TPolylineList>& B) {
    ASSERT_EQ(A == nullptr, B == nullptr);
    if (!A) return;
    ASSERT_EQ(A->Count(), B->Count());
    for (int I = 0; I < A->Count(); ++I) {
        ASSERT_EQ(A->Items(I)->Count(), B->Items(I)->Count()) << I;
        for (int K = 0; K < A->Items(I)->Count(); ++K)
            ExpectNear(A->Items(I)->Point(K)->Vector(), B->Items(I)->Point(K)->Vector(), 0);
    }
}

// The hull's sections at n + 1 stations just inside its ends, integrated along its length.
double VolumeFromStations(const TFacetCutIndex& Index, const TWigley& W, int N) {
    TPolylineList Sections;
    const double Spacing = (W.L - 2e-4) / N;
    for (int F = 0; F <= N; ++F) {
        auto S = PolygonSectionAtX(Index, -W.L / 2 + 1e-4 + F * Spacing);
        EXPECT_NE(S, nullptr) << F;
        if (!S) continue;
        EXPECT_TRUE(S->IsClosed()) << F;
        Sections.Add(std::move(S));
    }
    return Sections.SectionsVolume().Volume;
}

}  // namespace

// Planes through a sphere's poles or a hull's stem pass through vertices whose coordinates are off the
// plane only by rounding (sin(pi) is 1.2e-16, not 0), and the facets sharing such a vertex must agree
// on where it lies, or the cut loses an edge and comes out open.
TEST(PlaneCuts, PlanesThroughVerticesGiveClosedSections) {
    const double Meridian = 16 * 5 * std::sin(std::numbers::pi / 8);  // 30.61
    const auto Sphere = SphereFacets(8, 4, 5);
    const TMVector Far{1000, -2000, 300};
    const auto FarSphere = SphereFacets(8, 4, 5, Far);
    const auto FineSphere = SphereFacets(48, 24, 2);
    // A hull turned on its side: its centre plane becomes z = 0, and the keel and stem, which lay in
    // it, now lie off it by the rounding of the turn.
    const auto Hull = TWigley{}.Facets(40, 10)->Transformed(MatrixRotationAboutAxis(XAxisVector, std::numbers::pi / 2));
    struct TCase {
        std::string Name;
        const TPolygonList* Mesh;
        TMPlane Plane;
        double Length;
    };
    std::vector<TCase> Cases = {
        {"y = 0 through the poles", Sphere.get(), {YAxisVector, 0}, Meridian},
        {"x = 0 through the poles", Sphere.get(), {XAxisVector, 0}, Meridian},
        {"far from the origin", FarSphere.get(), PlaneThrough(Far, YAxisVector), Meridian},
        {"far, x", FarSphere.get(), PlaneThrough(Far, XAxisVector), Meridian},
        // Keel, stem, deck and stern, but for the corner at the stem's foot: there one triangle of each
        // side lies wholly in the plane, adds nothing, and the cut runs along its long edge.
        {"centre plane of the turned hull", Hull.get(), {ZAxisVector, 0}, 2 * 100 + 2 * 6.25 - 2.5 - 0.625 + std::hypot(2.5, 0.625)},
    };
    for (int Degrees = 0; Degrees < 180; Degrees += 15) {
        const double A = Degrees * std::numbers::pi / 180;
        const TMVector N{-std::sin(A), std::cos(A), 0};
        // Planes at multiples of 45 degrees hold two meridians of the coarse sphere.
        Cases.push_back({"coarse at " + std::to_string(Degrees), Sphere.get(), {N, 0}, Degrees % 45 == 0 ? Meridian : -1});
        Cases.push_back({"far at " + std::to_string(Degrees), FarSphere.get(), PlaneThrough(Far, N), Degrees % 45 == 0 ? Meridian : -1});
        Cases.push_back({"fine at " + std::to_string(Degrees), FineSphere.get(), {N, 0}, -1});
    }
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        ExpectOneClosedLine(IntersectPlaneWithPolygons(C.Plane, *C.Mesh), C.Length);
        const TFacetCutIndex Index(*C.Mesh, C.Plane.Normal);
        ExpectOneClosedLine(IntersectPlaneWithPolygons(C.Plane, Index), C.Length);
    }

    // The contours take the same rule.
    TContours Y0;
    Y0.AddContour(1, 0);
    const auto Contour = ContoursFromPolygons(Sphere.get(), Y0, TContourColors{});
    ExpectOneClosedLine(Contour, Meridian);
}

// The index finds the very lines the plain cut finds, for planes along it, across it, through vertex
// columns and beyond the mesh.
TEST(FacetCutIndex, CutsAsThePlainCutDoes) {
    const TWigley W;
    const auto Hull = W.Facets(40, 12);
    // Quadrilaterals are cut as their two triangles.
    TPolygonList Quads;
    Quads.Add(QuadFromVectors({0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 1}));
    Quads.Add(TriangleFromVectors({1, 0, 0}, {2, 0, 0}, {1, 1, 1}));
    const TFacetCutIndex Along(*Hull, XAxisVector);
    for (const double X : {-60.0, -50.0, -49.99, -20.0, -17.5, 0.0, 0.1234, 35.0, 50.0, 70.0}) {
        SCOPED_TRACE(X);
        const TMPlane Plane = PlaneFromDirection(3, X);
        ExpectSameLines(IntersectPlaneWithPolygons(Plane, *Hull), IntersectPlaneWithPolygons(Plane, Along));
        const auto Plain = PolygonSectionAtX(*Hull, X);
        const auto Indexed = PolygonSectionAtX(Along, X);
        ASSERT_EQ(Plain == nullptr, Indexed == nullptr);
        if (Plain) {
            ASSERT_EQ(Plain->Count(), Indexed->Count());
            for (int K = 0; K < Plain->Count(); ++K) ExpectNear(Plain->Point(K)->Vector(), Indexed->Point(K)->Vector(), 0);
        }
    }
    // Planes through and a hair beside columns of vertices whose positions no float holds: a
    // triangle that reaches past the plane by less than a float's step must still be offered to it.
    const auto Thirds = W.Facets(30, 7);
    const TFacetCutIndex ThirdsAlong(*Thirds, XAxisVector);
    for (int I = 1; I < 30; I += 2)
        for (const double Offset : {-1e-7, 0.0, 1e-7}) {
            const double X = -W.L / 2 + W.L * I / 30 + Offset;
            SCOPED_TRACE(X);
            ExpectSameLines(IntersectPlaneWithPolygons(PlaneFromDirection(3, X), *Thirds),
                            IntersectPlaneWithPolygons(PlaneFromDirection(3, X), ThirdsAlong));
        }
    // A plane the index does not run along is cut from every triangle; a reversed or scaled normal
    // is still along it.
    for (const TMPlane& Plane : {TMPlane{VectorNormalise({1, 0.3, 0.2}), 4}, TMPlane{{-2, 0, 0}, -20}, TMPlane{{0, 0, 1}, -3}})
        ExpectSameLines(IntersectPlaneWithPolygons(Plane, *Hull), IntersectPlaneWithPolygons(Plane, Along));
    const TFacetCutIndex Slanted(Quads, {1, 1, 1});
    EXPECT_EQ(Slanted.TriangleCount(), 3);
    EXPECT_TRUE(Slanted.FromQuadrilateral(1));
    EXPECT_EQ(Slanted.Facet(2), 1);
    for (const double D : {0.5, 1.0, 1.5, 2.0, 3.5})
        ExpectSameLines(IntersectPlaneWithPolygons({{1, 1, 1}, D}, Quads), IntersectPlaneWithPolygons({{1, 1, 1}, D}, Slanted));

    // Facets with a corner that is not a number are never cut, nor do they spoil the rest.
    TPolygonList Spoilt;
    Spoilt.AddCopies(Hull.get());
    Spoilt.Add(TriangleFromVectors({0, 0, 0}, {0, 1, 0}, {NAN, 0, 1}));
    const TFacetCutIndex SpoiltIndex(Spoilt, XAxisVector);
    EXPECT_DOUBLE_EQ(SpoiltIndex.Tolerance(), Along.Tolerance());
    ExpectSameLines(IntersectPlaneWithPolygons(PlaneFromDirection(3, 0), Spoilt), IntersectPlaneWithPolygons(PlaneFromDirection(3, 0), SpoiltIndex));
    ExpectSameLines(IntersectPlaneWithPolygons(PlaneFromDirection(3, 0), Spoilt), IntersectPlaneWithPolygons(PlaneFromDirection(3, 0), *Hull));

    // A position no facet uses any more (its facet deleted) is no corner: far off, it would widen
    // the tolerance and put the corners a hair off the plane on it.
    TPolygonList Unused;
    Unused.AddCopies(Thirds.get());
    Unused.Add(TriangleFromVectors({1e7, 0, 0}, {1e7, 1, 0}, {1e7, 0, 1}));
    Unused.Delete(Unused.Count() - 1);
    ASSERT_FALSE(Unused.PositionsAreTheCorners());
    const TFacetCutIndex UnusedAlong(Unused, XAxisVector);
    for (int I = 1; I < 30; I += 4)
        for (const double Offset : {-1e-7, 0.0, 1e-7}) {
            const double X = -W.L / 2 + W.L * I / 30 + Offset;
            SCOPED_TRACE(X);
            ExpectSameLines(IntersectPlaneWithPolygons(PlaneFromDirection(3, X), Unused),
                            IntersectPlaneWithPolygons(PlaneFromDirection(3, X), UnusedAlong));
        }

    // An empty mesh cuts nothing.
    const TPolygonList NoFacets;
    const TFacetCutIndex Empty(NoFacets, XAxisVector);
    EXPECT_EQ(IntersectPlaneWithPolygons(PlaneFromDirection(3, 0), Empty), nullptr);
}

// A mesh whose facets come in no order (as from a file written by another program) is cut as the
// index cuts it: through vertex columns, a hair beside them, and on a slant, with a quadrilateral, a
// corner that is not a number and a position count that is no multiple of four among the facets.
TEST(FacetCutIndex, ShuffledFacetsCutAsTheIndexCutsThem) {
    const TWigley W;
    const auto Hull = W.Facets(160, 60);
    std::vector<int> Order(static_cast<std::size_t>(Hull->Count()));
    for (int I = 0; I < Hull->Count(); ++I) Order[static_cast<std::size_t>(I)] = I;
    std::shuffle(Order.begin(), Order.end(), std::mt19937(107));
    TPolygonList Shuffled;
    TPolygon F;
    for (const int I : Order) {
        Hull->CopyInto(I, F);
        Shuffled.Add(F);
    }
    Shuffled.Add(QuadFromVectors({0, -30, 0}, {1, -30, 0}, {1, -31, 1}, {0, -31, 1}));
    Shuffled.Add(TriangleFromVectors({0, 40, 0}, {0, 41, 0}, {NAN, 40, 1}));
    if (Shuffled.VertexCount() % 4 == 0) Shuffled.Add(TriangleFromVectors({5, 40, 0}, {5, 41, 0}, {5, 40, 1}));
    ASSERT_GT(Shuffled.VertexCount(), 16384);
    ASSERT_NE(Shuffled.VertexCount() % 4, 0);
    const TFacetCutIndex Along(Shuffled, XAxisVector);
    for (int I = 0; I <= 160; I += 9)
        for (const double Offset : {-1e-7, 0.0, 1e-7}) {
            const double X = -W.L / 2 + W.L * I / 160 + Offset;
            SCOPED_TRACE(X);
            ExpectSameLines(IntersectPlaneWithPolygons(PlaneFromDirection(3, X), Shuffled),
                            IntersectPlaneWithPolygons(PlaneFromDirection(3, X), Along));
        }
    for (const TMPlane& Plane : {TMPlane{VectorNormalise({1, 0.3, 0.2}), 4}, TMPlane{{0, 0, 1}, -3}, TMPlane{{0, 1, 0}, 0}}) {
        const TFacetCutIndex Across(Shuffled, Plane.Normal);
        ExpectSameLines(IntersectPlaneWithPolygons(Plane, Shuffled), IntersectPlaneWithPolygons(Plane, Across));
    }
}

// Station sections of the Wigley hull integrate to its volume, and a finer mesh comes no farther from
// it than a coarser one: thinning the section points must not eat into the area as points multiply.
// With a fixed thinning tolerance, 100 stations of the 400,000-facet mesh came out farther off than
// those of the 257,000-facet one (-0.00303 % against -0.00269 %). On the hull a fifth that size the
// finest mesh merged the crossings either side of the keel near the ends, a whole section came out
// open and was mirrored as if it were a half one, and the volume came out 0.08 % over.
TEST(FacetCutIndex, StationSectionsOfAHullKeepItsVolume) {
    const TWigley Full;
    const TWigley Fifth{20, 2, 1.25};
    struct TRefinement {
        const TWigley& W;
        int Intervals;
        std::vector<std::pair<int, int>> Meshes;  // columns and rows, each finer than the one before
    };
    const TRefinement Cases[] = {{Full, 40, {{100, 40}, {200, 80}}},
                                 {Full, 99, {{250, 100}, {400, 160}, {500, 200}}},
                                 {Fifth, 99, {{250, 100}, {500, 200}}}};
    for (const TRefinement& Case : Cases) {
        const TWigley& W = Case.W;
        double Previous = HUGE_VAL;
        for (const auto& [Columns, Rows] : Case.Meshes) {
            SCOPED_TRACE(testing::Message() << "L " << W.L << ", " << Case.Intervals << " intervals, " << Columns
                                            << " x " << Rows);
            const auto Hull = W.Facets(Columns, Rows);
            const double Error =
                std::fabs(VolumeFromStations(TFacetCutIndex(*Hull, XAxisVector), W, Case.Intervals) - W.Volume());
            EXPECT_LT(Error, 0.001 * W.Volume());
            EXPECT_LE(Error, Previous);
            Previous = Error;
        }
    }
}

namespace {

// The cut of a triangle by the plane whose coordinate on Axis is Level, by the plain rules: each
// corner's side once, the corners on the plane in corner order, then the crossings of edges 0-1, 1-2,
// 2-0, each measured from its lower end by (x, y, z). This is an intentional copy of the cutter's
// first, loop-by-loop form, kept here to hold its faster form to the same bits.
bool ReferenceAxisCut(const TMTriangle& T, int Axis, double Level, double Tolerance, TMSegment& Segment, int* Corners) {
    auto Coordinate = [Axis](const TMVector& P) -> double { return Axis == 0 ? P.X : Axis == 1 ? P.Y : P.Z; };
    auto Side = [&](const TMVector& P) {
        const double D = Coordinate(P) - Level;
        return std::fabs(D) <= Tolerance ? 0 : D;
    };
    auto OnPlane = [&](TMVector& P) { (Axis == 0 ? P.X : Axis == 1 ? P.Y : P.Z) = Level; };
    auto Finite = [](const TMVector& V) { return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z); };
    const double D[3] = {Side(T[0]), Side(T[1]), Side(T[2])};
    int On = 0, Above = 0, Below = 0;
    for (double S : D) {
        if (S == 0) ++On;
        else if (S > 0) ++Above;
        else if (S < 0) ++Below;
        else return false;
    }
    if (On != 2 && !(Above > 0 && Below > 0)) return false;
    TMVector Points[2];
    int From[2] = {-1, -1};
    int N = 0;
    for (int K = 0; K < 3; ++K)
        if (D[K] == 0) {
            Points[N] = T[static_cast<std::size_t>(K)];
            OnPlane(Points[N]);
            From[N++] = K;
        }
    for (int K = 0; K < 3 && N < 2; ++K) {
        const int E = (K + 1) % 3;
        if (!((D[K] < 0 && D[E] > 0) || (D[K] > 0 && D[E] < 0))) continue;
        const bool Forward = std::tie(T[K].X, T[K].Y, T[K].Z) < std::tie(T[E].X, T[E].Y, T[E].Z);
        const int A = Forward ? K : E, B = Forward ? E : K;
        const TMVector& P = T[static_cast<std::size_t>(A)];
        const TMVector& Q = T[static_cast<std::size_t>(B)];
        Points[N] = VectorAdd(P, VectorScale(VectorFromTo(P, Q), D[A] / (D[A] - D[B])));
        OnPlane(Points[N]);
        ++N;
    }
    if (N != 2 || !Finite(T[0]) || !Finite(T[1]) || !Finite(T[2])) return false;
    Segment = {Points[0], Points[1]};
    Corners[0] = From[0];
    Corners[1] = From[1];
    return true;
}

std::uint64_t BitsOf(double V) { return std::bit_cast<std::uint64_t>(V); }

// What differs between the cutter's cut of T by the plane across Axis at Level (its normal Scaled
// long) and the plain rules' cut, empty where nothing does; Expected and Corners receive the plain
// rules' answer.
std::string CutDifference(const TMTriangle& T, int Axis, double Level, double Tolerance, double Scaled, bool& Expected, int Corners[2]) {
    TMVector Normal;
    (Axis == 0 ? Normal.X : Axis == 1 ? Normal.Y : Normal.Z) = Scaled;
    const double Distance = Level * Scaled;
    const double CutterLevel = Distance / Scaled;
    const TPlaneCutter Cutter({Normal, Distance}, Tolerance);
    const TMSegment Untouched{{1, 2, 3}, {4, 5, 6}};
    TMSegment Want = Untouched, Got = Untouched, GotPlain = Untouched;
    int GotCorners[2] = {7, 7};
    Corners[0] = Corners[1] = 7;
    Expected = ReferenceAxisCut(T, Axis, CutterLevel, Tolerance, Want, Corners);
    const bool Result = Cutter.Cut(T, Got, GotCorners);
    const bool Plain = Cutter.Cut(T, GotPlain);
    std::ostringstream M;
    M.precision(17);
    if (Result != Expected || Plain != Expected) M << "cut " << Result << " " << Plain << ", not " << Expected;
    const TMVector WantPoints[] = {Want.Start, Want.End}, GotPoints[] = {Got.Start, Got.End, GotPlain.Start, GotPlain.End};
    for (int K = 0; K < 4; ++K) {
        const TMVector& W = WantPoints[K % 2];
        const TMVector& G = GotPoints[K];
        if (BitsOf(G.X) != BitsOf(W.X) || BitsOf(G.Y) != BitsOf(W.Y) || BitsOf(G.Z) != BitsOf(W.Z))
            M << " point " << K << " (" << G.X << " " << G.Y << " " << G.Z << "), not (" << W.X << " " << W.Y << " " << W.Z << ")";
    }
    if (GotCorners[0] != Corners[0] || GotCorners[1] != Corners[1])
        M << " corners " << GotCorners[0] << " " << GotCorners[1] << ", not " << Corners[0] << " " << Corners[1];
    if (M.str().empty()) return "";
    M << "; axis " << Axis << ", level " << CutterLevel << ", tolerance " << Tolerance;
    for (const TMVector& P : T) M << ", (" << P.X << " " << P.Y << " " << P.Z << ")";
    return M.str();
}

}  // namespace

// The cut by a plane across an axis gives the very bits the plain rules give: the same answer, the
// same points (signs of zero too) in the same order, the same corners, for corners snapped onto the
// plane or a hair either side of the tolerance, equal corners, zeros of both signs, corners and
// levels that are not finite, and magnitudes from the tiny to the huge. SARNOVA_LONG=1 runs many
// more triangles.
TEST(PlaneCutter, AxisCutsAsThePlainRules) {
    bool Expected = false;
    int Corners[2];
    // Ends the same in x and y, one so far above the plane that its side overflows: measured from
    // its lower end (by z) the crossing is their x and y, from the other end no number.
    const double Max = std::numeric_limits<double>::max();
    const TMTriangle Overflowing{{{0, -0.0, Max}, {0, 0, -1.5e308}, {1, 1, Max}}};
    EXPECT_EQ(CutDifference(Overflowing, 2, -1e308, 0, 1, Expected, Corners), "");
    EXPECT_TRUE(Expected);

    const int Cases = std::getenv("SARNOVA_LONG") ? 5000000 : 30000;
    std::mt19937_64 Random(20261212);
    auto Uniform = [&](double Low, double High) { return std::uniform_real_distribution<double>(Low, High)(Random); };
    auto Pick = [&](int N) { return static_cast<int>(Random() % static_cast<std::uint64_t>(N)); };
    const double Scales[] = {1e-300, 1e-12, 1e-3, 1, 1e3, 1e12, 1e300};
    const double Odd[] = {NAN, -NAN, HUGE_VAL, -HUGE_VAL, 0.0, -0.0, std::numeric_limits<double>::denorm_min(), Max, -Max};
    int Cut = 0, Along = 0, Through = 0, Spoilt = 0;
    for (int Case = 0; Case < Cases; ++Case) {
        const int Axis = Pick(3);
        const double Scale = Scales[Pick(7)];
        const double Level = Pick(50) == 0 ? Odd[Pick(4)] : Pick(8) == 0 ? (Pick(2) ? 0.0 : -0.0) : Uniform(-Scale, Scale);
        const double Tolerance = Pick(4) == 0 ? 0 : Scale * std::pow(10.0, -Uniform(1, 14));
        // Corners near the plane on its axis, and anywhere across it.
        auto Coordinate = [&](bool OnAxis) -> double {
            switch (Pick(OnAxis ? 9 : 4)) {
                case 0: return Odd[Pick(9)];
                case 1: return Pick(2) ? 0.0 : -0.0;
                case 4: return Level;
                case 5: return Level + (Pick(2) ? Tolerance : -Tolerance);
                case 6: return std::nextafter(Level + (Pick(2) ? Tolerance : -Tolerance), Pick(2) ? HUGE_VAL : -HUGE_VAL);
                case 7: return Level + Uniform(-2, 2) * Tolerance;
                default: return Uniform(-Scale, Scale) * (Pick(8) == 0 ? 1e6 : 1);
            }
        };
        TMTriangle T;
        for (TMVector& P : T) {
            for (int A = 0; A < 3; ++A) (A == 0 ? P.X : A == 1 ? P.Y : P.Z) = Coordinate(A == Axis);
        }
        // Now and then two corners the same, or the same but on the axis, or the same but for the sign
        // of a zero.
        if (Pick(10) == 0) T[static_cast<std::size_t>(Pick(3))] = T[static_cast<std::size_t>(Pick(3))];
        if (Pick(10) == 0) {
            const TMVector& From = T[static_cast<std::size_t>(Pick(3))];
            TMVector& To = T[static_cast<std::size_t>(Pick(3))];
            for (int A = 0; A < 3; ++A)
                if (A != Axis) (A == 0 ? To.X : A == 1 ? To.Y : To.Z) = A == 0 ? From.X : A == 1 ? From.Y : From.Z;
        }
        if (Pick(20) == 0) {
            TMVector& P = T[static_cast<std::size_t>(Pick(3))];
            P.Y = P.Y == 0 ? -P.Y : P.Y;
        }
        // Planes across an axis either way round and at any length of normal.
        ASSERT_EQ(CutDifference(T, Axis, Level, Tolerance, Pick(3) == 0 ? -2.5 : 1, Expected, Corners), "") << "case " << Case;
        Cut += Expected;
        Along += Expected && Corners[1] >= 0;
        Through += Expected && Corners[0] >= 0 && Corners[1] < 0;
        bool Finite = true;
        for (const TMVector& P : T) Finite = Finite && std::isfinite(P.X) && std::isfinite(P.Y) && std::isfinite(P.Z);
        Spoilt += !Finite;
    }
    // Every kind of cut came up often, and so did corners that are not finite.
    EXPECT_GT(Cut, Cases / 20);
    EXPECT_GT(Along, Cases / 200);
    EXPECT_GT(Through, Cases / 200);
    EXPECT_GT(Spoilt, Cases / 20);
}

// The on-plane tolerance is that of the facets' corners, by their box (1e-10 of its largest side and
// 1e-13 of its farthest coordinate), whether the list's positions are just the corners or still keep
// positions no facet uses (facets taken out), corners that are not finite left out.
TEST(OnPlaneTolerance, IsThatOfTheFacetsCorners) {
    auto Plain = [](const TPolygonList& Mesh) {
        double Low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, High[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        for (int I = 0; I < Mesh.Count(); ++I)
            for (int K = 0; K < Mesh.Polygon(I).CornerCount(); ++K) {
                const TFacetCorner& P = PolygonCornerOrOrigin(Mesh.Polygon(I), K);
                if (!std::isfinite(P.X) || !std::isfinite(P.Y) || !std::isfinite(P.Z)) continue;
                const double C[3] = {P.X, P.Y, P.Z};
                for (int A = 0; A < 3; ++A) Low[A] = std::min(Low[A], C[A]), High[A] = std::max(High[A], C[A]);
            }
        if (!(Low[0] <= High[0])) return 0.0;
        const double Size = std::max({High[0] - Low[0], High[1] - Low[1], High[2] - Low[2]});
        const double Far = std::max({-Low[0], -Low[1], -Low[2], High[0], High[1], High[2]});
        return 1e-10 * Size + 1e-13 * Far;
    };
    std::mt19937 Random(107);
    std::uniform_real_distribution<double> Unit(-1, 1);
    for (int Case = 0; Case < 6; ++Case) {
        TPolygonList Mesh;
        const double Offset = Case * 1e3;
        for (int I = 0; I < 40; ++I) {
            const TMVector P{Offset + Unit(Random), Unit(Random), 5 * Unit(Random)};
            Mesh.Add(*TriangleFromVectors(P, VectorAdd(P, {0.1, 0, 0}), VectorAdd(P, {0, 0.1, Unit(Random)})));
        }
        if (Case >= 2) {
            // Far facets added and taken out again: their positions may stay behind.
            std::vector<bool> Far(static_cast<std::size_t>(Mesh.Count()), false);
            for (int I = 0; I < 30; ++I) {
                const TMVector P{1e6 + I, -1e6, 1e6};
                Mesh.Add(*TriangleFromVectors(P, VectorAdd(P, {1, 0, 0}), VectorAdd(P, {0, 1, 0})));
                Far.push_back(true);
            }
            TPolygonList Dropped;
            Mesh.MoveFacetsTo(Far, Dropped);
        }
        if (Case % 2 == 1) Mesh.Add(*TriangleFromVectors({HUGE_VAL, 0, 0}, {0, std::nan(""), 0}, {1, 1, 1}));
        EXPECT_EQ(OnPlaneTolerance(Mesh), Plain(Mesh)) << Case;
    }
}
