/*
 * Checks TCircle, TArc, the DrawCircle and DrawArc routines, and the values a DXF or IGES file
 * placed an arc or circle with. A TCircle holds five points, the centre and four quadrant handles.
 * SetFrame lays them from a TMCircle frame, and Frame reads them back as one. A TArc holds start,
 * mid and end points and finds its frame through them. Save and load go through text blocks, and
 * many checks are exact, since points, extents and polylines must match bit for bit across saves
 * and reopenings.
 */
#include "foundation/Arc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <random>
#include <utility>

#include "TextBlock.h"
#include "VkMathsExpect.h"
#include "foundation/Polyline.h"
#include "platform/RecordingGraphics.h"

using namespace sarnova;

namespace {

constexpr double Pi = std::numbers::pi;

// Builds a circle whose five points are laid from frame F.
std::unique_ptr<TCircle> CircleFrom(const TMCircle& F) {
    auto C = std::make_unique<TCircle>();
    C->SetFrame(F);
    return C;
}

// Compares all five handles, centre included, within Tol; a Tol of 0 demands equal points.
void ExpectSamePoints(const TCircle& A, const TCircle& B, double Tol) {
    for (int I = 0; I < 5; ++I) ExpectNear(A.Point(I)->Vector(), B.Point(I)->Vector(), Tol);
}

}  // namespace

// ---- TCircle ----

TEST(Circle, SetFrameLaysTheQuadrantHandles) {
    const auto C = CircleFrom(MakeCircle({1, 2, 3}, {0, 0, 1}, 2));
    // Point 0 is the centre, and points 1 to 4 lie 2 away along -X, -Y, +X and +Y. Then (P2 - P0)
    // x (P1 - P0) = (0,-2,0) x (-2,0,0) = (0,0,-4), which is why the normal comes back as
    // (0,0,-1).
    const TMVector Expected[] = {{1, 2, 3}, {-1, 2, 3}, {1, 0, 3}, {3, 2, 3}, {1, 4, 3}};
    for (int I = 0; I < 5; ++I) ExpectNear(C->Point(I)->Vector(), Expected[I]);
    EXPECT_DOUBLE_EQ(C->Radius(), 2);
    const TMCircle F = C->Frame();
    ExpectNear(F.Centre, {1, 2, 3});
    EXPECT_DOUBLE_EQ(F.Radius, 2);
    ExpectNear(F.Normal, {0, 0, -1});  // (P2 - P0) x (P1 - P0)
    ExpectNear(C->Normal(), {0, 0, -1});
}

// The circle's points are worked out from a table of the angles of a full turn: for circles of every
// size, place and tilt they must be, bit for bit, the points cos and sin give at angles i 2 pi / 100,
// since documents and files hold boxes and polylines made from them.
TEST(Circle, PointsAreThoseOfTheAnglesOfAFullTurnToTheLastBit) {
    // The seed comes from SARNOVA_SEED when it is set, else 105, so a failing run can be repeated.
    std::mt19937_64 Random(std::getenv("SARNOVA_SEED") ? std::strtoull(std::getenv("SARNOVA_SEED"), nullptr, 10) : 105);
    std::uniform_real_distribution<double> Coordinate(-1e4, 1e4), Unit(-1, 1), Exponent(-6, 6);
    // SARNOVA_LONG widens the sweep from 200 circles to 20000.
    const int Circles = std::getenv("SARNOVA_LONG") ? 20000 : 200;
    for (int K = 0; K < Circles; ++K) {
        TMVector N{Unit(Random), Unit(Random), Unit(Random)};
        // Every third circle gets an axis normal, alternating +Z and -Z, alongside the random
        // tilts.
        if (K % 3 == 0) N = {0, 0, K % 2 ? 1.0 : -1.0};
        // Skips random normals too short to give a direction.
        if (VectorLength(N) < 1e-3) continue;
        const TMCircle F = MakeCircle({Coordinate(Random), Coordinate(Random), Coordinate(Random)}, N,
                                      std::pow(10.0, Exponent(Random)));
        const auto C = CircleFrom(F);
        // Points are checked against the frame the circle reports, not against F, so the check
        // follows the axes the circle itself uses.
        const TMCircle G = C->Frame();
        const auto L = C->AsPolyline();
        ASSERT_EQ(L->Count(), 101);
        TMBox Box;
        // The box starts inverted so that the first point sets both corners.
        Box.Min = {1e300, 1e300, 1e300};
        Box.Max = {-1e300, -1e300, -1e300};
        for (int I = 0; I <= 100; ++I) {
            // The angle is computed as I * 2pi / 100 in exactly this order; another order of
            // operations can round differently, and the comparisons below allow no difference at
            // all.
            const double A = I * (2 * Pi) / 100;
            const double Cos = G.Radius * std::cos(A), Sin = G.Radius * std::sin(A);
            const double P[3] = {G.Centre.X + G.XAxis.X * Cos + G.YAxis.X * Sin, G.Centre.Y + G.XAxis.Y * Cos + G.YAxis.Y * Sin,
                                 G.Centre.Z + G.XAxis.Z * Cos + G.YAxis.Z * Sin};
            ASSERT_EQ(L->Point(I)->X, P[0]) << K << " " << I;
            ASSERT_EQ(L->Point(I)->Y, P[1]) << K << " " << I;
            ASSERT_EQ(L->Point(I)->Z, P[2]) << K << " " << I;
            Box.Min = {std::min(Box.Min.X, P[0]), std::min(Box.Min.Y, P[1]), std::min(Box.Min.Z, P[2])};
            Box.Max = {std::max(Box.Max.X, P[0]), std::max(Box.Max.Y, P[1]), std::max(Box.Max.Z, P[2])};
        }
        const TMBox B = C->Extents();
        // The extents must be exactly the smallest and largest coordinates of the 101 points.
        ASSERT_EQ(B.Min, Box.Min) << K;
        ASSERT_EQ(B.Max, Box.Max) << K;
    }
}

TEST(Circle, ExtentsAndPolylineFollowTheFrame) {
    const auto C = CircleFrom(MakeCircle({1, 2, 3}, {0, 0, 1}, 2));
    const TMBox B = C->Extents();
    // A circle in the plane z = 3 has a box with no depth: both corners lie at z = 3.
    ExpectNear(B.Min, {-1, 0, 3});
    ExpectNear(B.Max, {3, 4, 3});
    const auto L = C->AsPolyline();
    ASSERT_EQ(L->Count(), 101);
    // With 101 points and the last returning to the first, the polyline closes the circle.
    ExpectNear(L->First()->Vector(), L->Last()->Vector());
    ExpectNear(L->Point(25)->Vector(), {1, 4, 3});  // a quarter turn along the frame's axes -X, Y
    // Every tenth point lies at the radius, 2, from the centre.
    for (int I = 0; I <= 100; I += 10) EXPECT_NEAR(VectorDistance(L->Point(I)->Vector(), {1, 2, 3}), 2, 1e-12);

    const auto Control = C->ControlPolyline();
    ASSERT_EQ(Control->Count(), 5);
    // The control polyline is the five handles in order.
    for (int I = 0; I < 5; ++I) EXPECT_EQ(Control->Point(I)->Vector(), C->Point(I)->Vector());
}

TEST(Circle, SaveAndLoadGiveBackTheSamePointsFacingTheSameSide) {
    const TMCircle Frames[] = {MakeCircle({1, 2, 3}, {0, 0, 1}, 2), MakeCircle({0, 0, 0}, {0, 0, -1}, 1),
                               MakeCircle({1234.567, -2000.25, 3000.125}, {1, 2, 3}, 0.1),
                               MakeCircle({-5, 7, 0.3}, {-0.3, 0.1, -0.9}, 12.75),
                               MakeCircle({0.1, 0.2, 0.3}, {1, 0, 0}, 1.0 / 3)};
    for (const TMCircle& F : Frames) {
        const auto Original = CircleFrom(F);
        const std::string Text = SavedText(*Original);
        TCircle Copy;
        LoadText(Copy, Text);
        // Positions may differ in the last digits after passing through text, hence the tolerance
        // of 1e-9; the normal must still face the same side.
        ExpectSamePoints(Copy, *Original, 1e-9);
        ExpectNear(Copy.Normal(), Original->Normal(), 1e-12);
        // Saving the loaded copy gives the same text as the original.
        EXPECT_EQ(SavedText(Copy), Text);

        // Once read, the points survive any number of cycles exactly.
        TCircle Again;
        LoadText(Again, SavedText(Copy));
        for (int I = 0; I < 5; ++I) EXPECT_EQ(Again.Point(I)->Vector(), Copy.Point(I)->Vector());
    }
}

TEST(Circle, WritesTheNormalThePointsWerePlacedFrom) {
    const auto C = CircleFrom(MakeCircle({1, 2, 3}, {0, 0, 1}, 2));
    // The normal written is the one given to MakeCircle, (0,0,1), although Normal() reports
    // (0,0,-1) from the handles.
    EXPECT_EQ(SavedText(*C), "Radius=2\nCentre=(1,2,3)\nNormal=(0,0,1)\n");
}

TEST(Circle, ReadsTheLinesAsGivenByPosition) {
    // A block whose normal is the one Frame reports lays the circle from that normal.
    TCircle C;
    LoadText(C, "Radius=2\nCentre=(1,2,3)\nNormal=(0,0,-1)\n");
    // Read with normal (0,0,-1), handle 1 stays at -X but handle 2 moves to +Y, and the handles'
    // normal turns to (0,0,1).
    ExpectNear(C.Point(1)->Vector(), {-1, 2, 3});
    ExpectNear(C.Point(2)->Vector(), {1, 4, 3});
    ExpectNear(C.Normal(), {0, 0, 1});

    TCircle Keys;
    // Keys are not read: the lines count by position, so R, C and N serve, and '1,5' is taken as
    // 1.5.
    LoadText(Keys, "R=1,5\nC=(0,0,0)\nN=(1, 0, 0)\n");
    EXPECT_DOUBLE_EQ(Keys.Radius(), 1.5);
    // A centre of two coordinates fails on the missing third, whose text is empty.
    ExpectError([&] { LoadText(Keys, "Radius=1\nCentre=(0,0)\nNormal=(0,0,1)\n"); },
                "Unable to convert string to number ()");
}

TEST(Circle, WritesTheRadiusAsADistanceAndTheNormalAsAUnitVector) {
    TCircle C;
    LoadText(C, "Radius=2\nCentre=(1,2,3)\nNormal=(0,0,5)\n");
    // The normal is scaled to unit length: (0,0,5) is written as (0,0,1), and (0,-3,4), of length
    // 5, as (0,-0.6,0.8).
    EXPECT_EQ(SavedText(C), "Radius=2\nCentre=(1,2,3)\nNormal=(0,0,1)\n");
    LoadText(C, "Radius=0.5\nCentre=(0,0,0)\nNormal=(0,-3,4)\n");
    EXPECT_EQ(SavedText(C), "Radius=0.5\nCentre=(0,0,0)\nNormal=(0,-0.6,0.8)\n");

    // Neither a negative radius nor a normal of no length lays a circle.
    ExpectError([&] { LoadText(C, "Radius=-2\nCentre=(0,0,0)\nNormal=(0,0,1)\n"); }, "Circle radius -2 is negative");
    ExpectError([&] { LoadText(C, "Radius=2\nCentre=(0,0,0)\nNormal=(0,0,0)\n"); }, "Circle normal is not a direction");
}

TEST(Circle, AHandMovedCircleIsWrittenAsItsOwnCircle) {
    auto C = CircleFrom(MakeCircle({0, 0, 0}, {0, 0, 1}, 1));
    TCircle Read;
    LoadText(Read, SavedText(*C));
    Read.SetPoint(1, {-3, 0, 0});  // only that handle moves
    // The opposite handle 3 stays at (1,0,0).
    ExpectNear(Read.Point(3)->Vector(), {1, 0, 0});
    // The saved radius is 3, the moved handle's distance from the centre.
    EXPECT_EQ(SavedText(Read), "Radius=3\nCentre=(0,0,0)\nNormal=(0,0,1)\n");
}

TEST(Circle, RadiusAndCentreEditsKeepTheSideTheCircleFaces) {
    auto C = CircleFrom(MakeCircle({1, 2, 3}, {0, 0, 1}, 2));
    // A negative radius is taken as its size, 3; handle 2 moves to 3 below the centre in Y, and
    // the normal keeps its side.
    C->SetRadius(-3);
    EXPECT_DOUBLE_EQ(C->Radius(), 3);
    ExpectNear(C->Point(2)->Vector(), {1, -1, 3});
    ExpectNear(C->Normal(), {0, 0, -1});
    C->SetRadius(3);
    ExpectNear(C->Point(2)->Vector(), {1, -1, 3});

    // Moving the centre carries the four handles with it, keeping radius 3.
    C->SetPoint(0, {0, 0, 0});
    const TMVector Expected[] = {{0, 0, 0}, {-3, 0, 0}, {0, -3, 0}, {3, 0, 0}, {0, 3, 0}};
    for (int I = 0; I < 5; ++I) ExpectNear(C->Point(I)->Vector(), Expected[I]);
}

TEST(Circle, IndicesOfPointsAndOppositeHandles) {
    TCircle C;
    EXPECT_EQ(C.PointCount(), 5);
    // Handles 1 and 3 are opposite, as are 2 and 4; the centre and indices out of range give -1.
    const std::pair<int, int> Opposite[] = {{0, -1}, {1, 3}, {2, 4}, {3, 1}, {4, 2}, {5, -1}, {-1, -1}};
    for (auto [Index, Other] : Opposite) EXPECT_EQ(C.OppositePoint(Index), Other) << Index;
    // Point and SetPoint both report out-of-range indices under the name TCircle.Point.
    ExpectError([&] { C.Point(5); }, "TCircle.Point - Index 5 out of bounds, only 0..4 allowed");
    ExpectError([&] { C.SetPoint(-1, {}); }, "TCircle.Point - Index -1 out of bounds, only 0..4 allowed");
}

TEST(Circle, TransformedAndAssignCarryThePoints) {
    const auto C = CircleFrom(MakeCircle({1, 2, 3}, {0, 0, 1}, 2));
    // A translation of 10 in X moves the centre and keeps the radius.
    const auto T = C->Transformed(MatrixTranslation(10, 0, 0));
    ExpectNear(T->Frame().Centre, {11, 2, 3});
    EXPECT_DOUBLE_EQ(T->Radius(), 2);
    TCircle Copy;
    Copy.Assign(*C);
    // Assign copies the points exactly.
    ExpectSamePoints(Copy, *C, 0);
}

TEST(Circle, ARotatedCircleReadsBackToTheSameTextOnEveryReopen) {
    // The normal written after a rotation has all 15 digits; read again it must be written as read.
    for (const double Angle : {0.3, 1.0, 2.5, 0.1, 0.7, 1.9, 3.0})
        for (const TMVector Axis : {TMVector{1, 0, 0}, TMVector{1, 2, 3}, TMVector{-0.3, 0.7, 0.2}, TMVector{0, 1, 0},
                                    TMVector{0.5, 0.5, 0}, TMVector{3, -1, 2}}) {
            // Rotates a circle about each axis by each angle; the text written must stay the same
            // through two reopenings.
            const auto Rotated =
                CircleFrom(MakeCircle({1, 2, 3}, {0, 0, 1}, 2))->Transformed(MatrixRotationAboutAxis(Axis, Angle));
            const std::string Text = SavedText(*Rotated);
            TCircle Reopened;
            LoadText(Reopened, Text);
            EXPECT_EQ(SavedText(Reopened), Text) << Angle;
            TCircle Again;
            LoadText(Again, SavedText(Reopened));
            EXPECT_EQ(SavedText(Again), Text) << Angle;
        }
}

// ---- TArc ----

TEST(Arc, FrameThroughThreePointsAndBack) {
    TArc A;
    // Start, mid and end lie on the unit circle about the origin, spanning half a turn.
    A.SetStart(TRPoint({1, 0, 0}));
    A.SetMid(TRPoint({0, 1, 0}));
    A.SetEnd(TRPoint({-1, 0, 0}));
    const TMArc F = A.Frame();
    ExpectNear(F.Centre, {0, 0, 0});
    EXPECT_NEAR(F.Radius, 1, 1e-12);
    EXPECT_NEAR(F.Sweep, Pi, 1e-12);
    // The mid point is spoiled first, so SetFrame must restore it, and the end, from the frame
    // alone.
    A.SetMid(TRPoint({5, 5, 5}));
    A.SetFrame(F);
    ExpectNear(A.GetPoint(1)->Vector(), {0, 1, 0});
    ExpectNear(A.GetPoint(2)->Vector(), {-1, 0, 0});
}

TEST(Arc, ThreePointsOfATiltedCircleGiveItsCentreAndRadius) {
    const TMCircle Circle = MakeCircle({1, 2, 3}, {1, -2, 0.5}, 5);
    // On(A) is the point of the tilted circle at angle A, measured from its XAxis towards its
    // YAxis.
    const auto On = [&](double A) {
        return VectorSum3(Circle.Centre, VectorScale(Circle.XAxis, 5 * std::cos(A)),
                          VectorScale(Circle.YAxis, 5 * std::sin(A)));
    };
    TArc A;
    A.SetStart(TRPoint(On(0.2)));
    A.SetMid(TRPoint(On(1.5)));
    A.SetEnd(TRPoint(On(4)));
    const TMArc F = A.Frame();
    ExpectNear(F.Centre, {1, 2, 3}, 1e-9);
    EXPECT_NEAR(F.Radius, 5, 1e-9);
    // The sweep from 0.2 to 4, passing through 1.5, is 3.8.
    EXPECT_NEAR(F.Sweep, 3.8, 1e-9);

    const auto L = A.AsPolyline();
    ASSERT_EQ(L->Count(), 101);
    ExpectNear(L->First()->Vector(), On(0.2), 1e-9);
    // Point 50 is halfway along: 0.2 + 3.8 / 2 = 2.1.
    ExpectNear(L->Point(50)->Vector(), On(2.1), 1e-9);
    ExpectNear(L->Last()->Vector(), On(4), 1e-9);
    const TMBox B = A.Extents();
    // Every polyline point lies in the extents.
    for (int I = 0; I <= 100; ++I) EXPECT_TRUE(VectorInBox(L->Point(I)->Vector(), B));
}

TEST(Arc, CollinearPointsHaveRadiusZero) {
    TArc A;
    A.SetStart(TRPoint({0, 0, 0}));
    A.SetMid(TRPoint({1, 1, 1}));
    A.SetEnd(TRPoint({2, 2, 2}));
    // Three points on one line give radius 0, yet AsPolyline still gives 101 points.
    EXPECT_EQ(A.Frame().Radius, 0);
    EXPECT_EQ(A.AsPolyline()->Count(), 101);
}

TEST(Arc, PointsByIndex) {
    TArc A;
    EXPECT_EQ(A.PointCount(), 3);
    // A default arc's points are at the origin; only point 2 gets a tag.
    A.GetPoint(2)->Tag = 7;
    const auto Control = A.ControlPolyline();
    EXPECT_EQ(Control->Point(2)->Tag, 7);  // clones, not just positions
    ExpectError([&] { A.GetPoint(3); }, "TArc.GetPoint - Index 3 out of bounds, only 0..2 allowed");
    ExpectError([&] { A.GetPoint(-1); }, "TArc.GetPoint - Index -1 out of bounds, only 0..2 allowed");

    const auto T = A.Transformed(MatrixTranslation(1, 2, 3));
    // Transformed moves the positions but does not carry the tag.
    EXPECT_EQ(T->GetPoint(2)->Vector(), (TMVector{1, 2, 3}));
    EXPECT_EQ(T->GetPoint(2)->Tag, 0);
}

TEST(Arc, TextUnderAnyKeysAndSaveLoadSave) {
    TArc A;
    // Keys are ignored and the points are read by position; the third line reads back as (-1, 0,
    // 0.5).
    LoadText(A, "First=(1,0,0)\n(0,1,0)\nwhatever (-1, 0 ,0,5) \n");
    EXPECT_EQ(A.GetPoint(2)->Vector(), (TMVector{-1, 0, 0.5}));
    const std::string Text = SavedText(A);
    // The points are written back under the keys StartPoint, MidPoint and EndPoint.
    EXPECT_EQ(Text, "StartPoint=(1,0,0)\nMidPoint=(0,1,0)\nEndPoint=(-1,0,0.5)\n");
    // A mid point with awkward digits must survive a save and load with its text unchanged.
    A.SetMid(TRPoint({1.0 / 3, 2e-7, -123456.789012345}));
    TArc B;
    LoadText(B, SavedText(A));
    EXPECT_EQ(SavedText(B), SavedText(A));
}

TEST(Arc, DrawingRoutinesRunOneStripOf101Points) {
    const TMCircle Circle = MakeCircle({0, 0, 0}, {0, 0, 1}, 1);
    TRecordingGraphics G;
    DrawCircle(Circle, G);
    // One LineStartVector, 100 LineNextVector and one LineFinish make 102 calls for 101 points.
    ASSERT_EQ(G.Calls.size(), 102u);
    EXPECT_EQ(G.Calls.front().Name, "LineStartVector");
    EXPECT_EQ(G.Calls[100].Name, "LineNextVector");
    EXPECT_EQ(G.Calls.back().Name, "LineFinish");
    // The last point drawn meets the first, closing the circle.
    ExpectNear(G.Calls[100].Points.at(0), G.Calls[0].Points.at(0));
    ExpectNear(G.Calls[25].Points.at(0), {0, -1, 0});  // a quarter turn from XAxis = -X towards YAxis = -Y

    // An arc on the same circle with radius 2 and a quarter turn of sweep, starting on XAxis,
    // which is -X.
    TMArc Arc{Circle.Centre, Circle.XAxis, Circle.YAxis, Circle.Normal, 2, 0, Pi / 2};
    TRecordingGraphics H;
    DrawArc(Arc, H);
    ASSERT_EQ(H.Calls.size(), 102u);
    ExpectNear(H.Calls[0].Points.at(0), {-2, 0, 0});
    // A quarter turn from -X towards YAxis, which is -Y, ends at (0,-2,0).
    ExpectNear(H.Calls[100].Points.at(0), {0, -2, 0});
}

// The values a file placed an arc or a circle with come back only for that file's format, only while
// the points are those they gave, and travel with Assign; for each format and each shape, and for
// placements the identity (which is not kept), a move, and the identity written with a negative zero
// (which comes back with its sign, as the file gave it).
TEST(PlacedValues, ComeBackForTheirFormatWhileThePointsStand) {
    TMMatrix NegativeZero = IdentityMatrix;
    // Setting [0][1] to -0.0 leaves an identity matrix whose bytes differ; memcmp below tells the
    // two apart where == on doubles would not.
    NegativeZero[0][1] = -0.0;
    const std::pair<const char*, TMMatrix> Placements[] = {
        {"identity", IdentityMatrix}, {"move", MatrixTranslation(1, 2, 3)}, {"negative zero", NegativeZero}};
    for (const auto& Case : Placements) {
        SCOPED_TRACE(Case.first);
        const TMMatrix& Placement = Case.second;
        // Builds the same set of values for a given format on every call, so the values set and
        // the values expected can be compared.
        const auto Values = [&Placement](TPlacedArcFormat Format) {
            TPlacedArcValues V;
            V.Format = Format;
            V.Placement = Placement;
            V.Centre = {1.5, -2.25, 0.125};
            V.Start = {4, 5, 6};
            V.End = {7, 8, 9};
            V.Extrusion = {0, 0.6, -0.8};
            V.Radius = 3.75;
            V.StartAngle = 350;
            V.EndAngle = -10;
            V.UnitsPerDesignUnit = 1000;
            return V;
        };
        const auto Expect = [](const std::optional<TPlacedArcValues>& Got, const TPlacedArcValues& Want) {
            ASSERT_TRUE(Got);
            EXPECT_EQ(Got->Format, Want.Format);
            EXPECT_EQ(Got->Centre, Want.Centre);
            EXPECT_EQ(Got->UnitsPerDesignUnit, Want.UnitsPerDesignUnit);
            // DXF values are compared on extrusion, radius and angles; IGES values are compared on
            // start, end and the placement's bytes.
            if (Want.Format == TPlacedArcFormat::DXF) {
                EXPECT_EQ(Got->Extrusion, Want.Extrusion);
                EXPECT_EQ(Got->Radius, Want.Radius);
                EXPECT_EQ(Got->StartAngle, Want.StartAngle);
                EXPECT_EQ(Got->EndAngle, Want.EndAngle);
            } else {
                EXPECT_EQ(Got->Start, Want.Start);
                EXPECT_EQ(Got->End, Want.End);
                EXPECT_EQ(std::memcmp(&Got->Placement, &Want.Placement, sizeof(TMMatrix)), 0);
            }
        };
        for (const TPlacedArcFormat Format : {TPlacedArcFormat::DXF, TPlacedArcFormat::IGES}) {
            SCOPED_TRACE(Format == TPlacedArcFormat::DXF ? "DXF" : "IGES");
            const TPlacedArcFormat Other = Format == TPlacedArcFormat::DXF ? TPlacedArcFormat::IGES : TPlacedArcFormat::DXF;
            TArc A;
            // Values are set on an arc already laid from a frame; before that it has none for
            // either format.
            A.SetFrame(ArcFromAngles({1, 2, 3}, {0, 0, -1}, 2, 0.25, 2.5));
            EXPECT_FALSE(A.PlacedValues(Format));
            A.SetPlacedValues(Values(Format));
            Expect(A.PlacedValues(Format), Values(Format));
            // Values set for one format are not returned for the other.
            EXPECT_FALSE(A.PlacedValues(Other));
            TArc Copy;
            Copy.Assign(A);
            Expect(Copy.PlacedValues(Format), Values(Format));
            // Any point moved, by as little as a digit: the values no longer describe the arc.
            for (int I = 0; I < 3; ++I) {
                TArc Moved;
                Moved.Assign(A);
                // Raising one Y by the smallest step a double allows is enough to drop the values.
                Moved.GetPoint(I)->Y = std::nextafter(Moved.GetPoint(I)->Y, 1e300);
                EXPECT_FALSE(Moved.PlacedValues(Format)) << "point " << I;
            }
            // Placed again by the other format: only that one's values stand.
            Copy.SetPlacedValues(Values(Other));
            EXPECT_FALSE(Copy.PlacedValues(Format));
            Expect(Copy.PlacedValues(Other), Values(Other));

            auto C = CircleFrom(MakeCircle({1, 2, 3}, {0, 0, 1}, 2));
            C->SetPlacedValues(Values(Format));
            Expect(C->PlacedValues(Format), Values(Format));
            TCircle CircleCopy;
            CircleCopy.Assign(*C);
            Expect(CircleCopy.PlacedValues(Format), Values(Format));
            // Moving a handle of the original drops its values, but not those its copy took with
            // Assign.
            C->Point(4)->Z += 1e-9;
            EXPECT_FALSE(C->PlacedValues(Format));
            EXPECT_TRUE(CircleCopy.PlacedValues(Format));
        }
    }
}
