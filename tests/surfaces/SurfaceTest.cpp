/*
 * Tests the surface base, the point grid and the grid's text block. TPlaneSurface gives a
 * closed-form Evaluate, so each sampled, triangulated, line-traced or drawn point can be checked
 * against a direct evaluation. NumberedMesh encodes each point's grid position in its z value as
 * 10 i + j. Zs reads those values back with u varying fastest, so any reordering, insertion or
 * deletion shows up as a plain number sequence. The grid's point list can be shorter or longer
 * than NumU x NumV, so several tests check that reads, extents, copies and transforms treat both
 * cases alike.
 */
#include "surfaces/Surface.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "foundation/Errors.h"
#include "foundation/GeomBox.h"
#include "foundation/PolyList.h"
#include "foundation/Polygon.h"
#include "foundation/TextBlock.h"
#include "foundation/VkMathsExpect.h"
#include "platform/RecordingGraphics.h"

namespace sarnova {
namespace {

// A surface of its own kind: the plane z = u + 2 v over [0, 1] x [0, 1], shifted by Offset.
class TPlaneSurface : public TSurface {
public:
    // Shifts only x. This lets a test tell rounded from unrounded polygon corners.
    double Offset = 0;
    // For example, (0.75, 1) gives (0.75, 1, 2.75), which the sampling test expects at mesh point
    // (3, 2).
    TMVector Evaluate(double U, double V) const override { return {U + Offset, V, U + 2 * V}; }
};

// A mesh whose point (i, j) is (i, j, 10 i + j).
std::unique_ptr<TMesh> NumberedMesh(int NumU, int NumV) {
    // Point(i, j) grows the list on demand. With j in the outer loop, the list fills row by row.
    auto Mesh = std::make_unique<TMesh>(NumU, NumV);
    for (int j = 0; j < NumV; ++j)
        for (int i = 0; i < NumU; ++i) Mesh->Point(i, j).SetXYZ(i, j, 10 * i + j);
    return Mesh;
}

// The z values (10 i + j) of a numbered mesh, row by row.
std::vector<double> Zs(const TMesh& Mesh) {
    // Reads through the const Point, so it never grows the mesh being inspected.
    std::vector<double> Result;
    for (int j = 0; j < Mesh.NumV(); ++j)
        for (int i = 0; i < Mesh.NumU(); ++i) Result.push_back(Mesh.Point(i, j).Z);
    return Result;
}

// ---- The surface base ----

TEST(SurfaceTest, LineSettingsAndTheEffectivePointCount) {
    TPlaneSurface S;
    // Both line settings start at 25.
    EXPECT_EQ(S.NumULine(), 25);
    EXPECT_EQ(S.NumVLine(), 25);
    EXPECT_EQ(S.LinePointCount(), 50);
    S.SetNumULine(80);
    // Setting 80 u lines raises the effective count to 80 while the stored count stays at 50.
    EXPECT_EQ(S.LinePointCount(), 80);
    EXPECT_EQ(S.StoredLinePointCount(), 50);
}

TEST(SurfaceTest, SampleCountsByPurposeAndSurfaceCount) {
    struct TCase {
        int Purpose, Count, NU, NV;
    };
    // Each case is purpose, surface count, expected NU and NV. In the purpose-0, one-surface case,
    // NV is 30 from the setting on the next line. The last two cases expect -1 and -2, the values
    // the outputs start with, so that purpose must leave them untouched.
    const TCase Cases[] = {{0, 1, 25, 30}, {0, 2, 18, 18},  {1, 1, 32, 32},  {3, 76, 6, 6},   {4, 1, 16, 16},
                           {6, 500, 6, 6}, {7, 151, 9, 9},  {8, 100, 18, 18}, {9, 500, 64, 64}, {9, 1, 64, 64},
                           {128 + 7, 2, 27, 27}, {12, 1, -1, -2}, {12, 2, -1, -2}};
    TPlaneSurface S;
    S.SetNumVLine(30);
    for (const TCase& C : Cases) {
        // These starting values make an untouched output detectable.
        int NU = -1, NV = -2;
        S.SampleCounts(static_cast<TSamplingPurpose>(C.Purpose), C.Count, NU, NV);
        EXPECT_EQ(NU, C.NU) << C.Purpose << " " << C.Count;
        EXPECT_EQ(NV, C.NV) << C.Purpose << " " << C.Count;
    }
}

TEST(SurfaceTest, SamplingEvaluatesEvenlySpacedParameters) {
    TPlaneSurface S;
    TDigitisationParameters U, V;
    // 4 intervals give 5 parameters with a step of 0.25; 2 intervals give 3 with a step of 0.5.
    S.SampleParameters(4, 2, U, V);
    EXPECT_EQ(U, (TDigitisationParameters{0, 0.25, 0.5, 0.75, 1}));
    EXPECT_EQ(V, (TDigitisationParameters{0, 0.5, 1}));
    ExpectError([&] { S.SampleParameters(0, 2, U, V); },
                "TSurface.SampleParameters - 0 intervals in u, at least 1 needed");

    // Intervals become point counts, here 5 x 3. Point (3, 2) lies at u = 0.75 and v = 1.
    const auto Mesh = S.CreateMeshSized(4, 2);
    ASSERT_EQ(Mesh->NumU(), 5);
    ASSERT_EQ(Mesh->NumV(), 3);
    ExpectNear(Mesh->Point(3, 2).Vector(), {0.75, 1, 2.75});
    EXPECT_EQ(Mesh->Point(3, 2).W, 1.0);
    // Purpose 8 with one surface: 32 intervals.
    EXPECT_EQ(S.CreateMeshFor(8, 1)->NumU(), 33);
}

TEST(SurfaceTest, PolygonsAreTwoTrianglesPerCellAndRoundedForSections) {
    // A 3 x 2 grid has 2 x 1 cells at two triangles each, so 4 polygons.
    const auto Mesh = NumberedMesh(3, 2);
    const auto F = Mesh->CreatePolygons();
    ASSERT_EQ(F->Count(), 4);
    // Cell (1, 0): (P10, P20, P11), then (P11, P20, P21).
    const TFacetRef T = F->Polygon(2);
    ExpectNear(T->Corner(0)->Vector(), {1, 0, 10});
    ExpectNear(T->Corner(1)->Vector(), {2, 0, 20});
    ExpectNear(T->Corner(2)->Vector(), {1, 1, 11});
    ExpectNear(F->Polygon(3)->Corner(2)->Vector(), {2, 1, 21});
    // A single column has no cells, so there are no triangles.
    EXPECT_EQ(NumberedMesh(1, 5)->CreatePolygons()->Count(), 0);
    // A plain mesh is its own triangulation whatever is asked.
    EXPECT_EQ(Mesh->CreatePolygonsSized(7, 9)->Count(), 4);
    EXPECT_EQ(Mesh->CreatePolygonsFor(8, 1)->Count(), 4);

    TPlaneSurface S;
    S.Offset = 0.12345;
    S.SetNumULine(2);
    S.SetNumVLine(3);
    EXPECT_EQ(S.CreatePolygons()->Count(), 2 * 2 * 3);
    // Calculation sections (purpose 8) see coordinates on the 0.001 grid; other purposes do not.
    const auto Sections = S.CreatePolygonsFor(8, 2);
    EXPECT_EQ(Sections->Count(), 2 * 27 * 27);
    // 0.12345 lands on the 0.001 grid as 0.123.
    EXPECT_DOUBLE_EQ(Sections->Polygon(0)->Corner(0)->X, 0.123);
    EXPECT_DOUBLE_EQ(S.CreatePolygonsFor(4, 2)->Polygon(0)->Corner(0)->X, 0.12345);
}

TEST(SurfaceTest, CreateMeshSizedCopiesAPlainMeshButSamplesOtherSurfaces) {
    const auto Mesh = NumberedMesh(3, 2);
    // A plain mesh keeps its own 3 x 2 grid and z values whatever size is asked for.
    const auto Copy = Mesh->CreateMeshSized(7, 9);
    EXPECT_EQ(Copy->NumU(), 3);
    EXPECT_EQ(Copy->NumV(), 2);
    EXPECT_EQ(Zs(*Copy), Zs(*Mesh));
    EXPECT_EQ(Mesh->CreateMesh()->NumU(), 3);
}

TEST(SurfaceTest, ParameterLines) {
    // A plain mesh: every line of constant i, then every row.
    const auto Mesh = NumberedMesh(3, 2);
    // Three lines of constant i with 2 points each, then two rows with 3 points each. Items(1) is
    // i = 1 and Items(4) is row j = 1.
    const auto Lines = Mesh->CreateParameterLines();
    ASSERT_EQ(Lines->Count(), 5);
    EXPECT_EQ(Lines->Items(1)->Count(), 2);
    ExpectNear(Lines->Items(1)->Point(1)->Vector(), {1, 1, 11});
    EXPECT_EQ(Lines->Items(4)->Count(), 3);
    ExpectNear(Lines->Items(4)->Point(2)->Vector(), {2, 1, 21});

    // Other surfaces: lines at the sample positions, each of the stored point count over [0, 1].
    TPlaneSurface S;
    S.SetNumULine(2);
    S.SetNumVLine(3);
    S.SetLinePointCount(5);
    TPolylineList List;
    S.AddParameterLines(List, 0, 1);
    // 2 and 3 line settings give 3 u lines and 4 v lines. Item 1 is u = 0.5, and its point 3 of
    // five lies at v = 0.75. Item 6 is the last v line, v = 1, and its point 1 lies at u = 0.25.
    ASSERT_EQ(List.Count(), 3 + 4);
    EXPECT_EQ(List.Items(0)->Count(), 5);
    ExpectNear(List.Items(1)->Point(3)->Vector(), S.Evaluate(0.5, 0.75));
    ExpectNear(List.Items(6)->Point(1)->Vector(), S.Evaluate(0.25, 1));
    // Even a one-point count still yields a line holding one point.
    S.SetLinePointCount(1);
    TPolylineList Short;
    S.AddParameterLines(Short, 0, 1);
    EXPECT_EQ(Short.Items(0)->Count(), 1);
}

TEST(SurfaceTest, DrawingGoesThroughLineStrips) {
    TPlaneSurface S;
    S.SetNumULine(2);
    S.SetNumVLine(1);
    S.SetLinePointCount(4);
    TRecordingGraphics G;
    S.Draw(G);
    // 3 lines of constant u and 2 of constant v, each a start, 4 next and a finish.
    ASSERT_EQ(G.Calls.size(), 5u * 6);
    EXPECT_EQ(G.Calls[0].Name, "LineStartVector");
    EXPECT_EQ(G.Calls[5].Name, "LineFinish");
    ExpectNear(G.Calls[6 + 2].Points[0], S.Evaluate(0.5, 0.5));
    ExpectNear(G.Calls[18 + 3].Points[0], S.Evaluate(0.75, 0));

    TRecordingGraphics M;
    NumberedMesh(3, 2)->Draw(M);
    // A mesh draws through the point-based calls: its two-point columns first, then its
    // three-point rows.
    EXPECT_EQ(M.Names(), (std::vector<std::string>{"LineStartPoint", "LineNextPoint", "LineFinish", "LineStartPoint",
                                                   "LineNextPoint", "LineFinish", "LineStartPoint", "LineNextPoint",
                                                   "LineFinish", "LineStartPoint", "LineNextPoint", "LineNextPoint",
                                                   "LineFinish", "LineStartPoint", "LineNextPoint", "LineNextPoint",
                                                   "LineFinish"}));
    TRecordingGraphics Empty;
    // A grid with no v lines draws nothing.
    TMesh(3, 0).Draw(Empty);
    EXPECT_TRUE(Empty.Calls.empty());
}

// ---- The point grid ----

TEST(MeshTest, PointsAreStoredRowByRowAndGrowOnDemand) {
    TMesh Mesh(4, 4);
    const TRPoint& P = Mesh.Point(3, 2);
    // Point(3, 2) on a 4-wide grid is index 2 * 4 + 3 = 11, so the list grows to 12 points.
    EXPECT_EQ(Mesh.PointCount(), 12);
    ExpectNear(P.Vector(), {0, 0, 0});
    EXPECT_EQ(P.W, 1.0);
    // Reading through a const mesh never grows it.
    const TMesh& Const = Mesh;
    EXPECT_EQ(Const.Point(3, 3).W, 1.0);
    EXPECT_EQ(Mesh.PointCount(), 12);
    // Grid indices are checked against NumU x NumV, and list indices against the list.
    ExpectError([&] { Mesh.Point(0, -1); }, "TMesh.Point - Index (0, -1) outside the net of 4 x 4 points");
    ExpectError([&] { Mesh.PointByIndex(-4); }, "List index out of bounds (-4)");

    TRPoint Source(MakeVector(7, 8, 9));
    Source.Tag = 5;
    Source.W = 0.5;
    Mesh.SetPoint(2, 1, Source);
    TMesh Copy(0, 0);
    // The copy holds the full 4 x 4 grid, 16 points, although the source list held 12. Tag and W
    // carry over.
    Copy.Assign(Mesh);
    EXPECT_EQ(Copy.NumU(), 4);
    EXPECT_EQ(Copy.PointCount(), 16);
    EXPECT_EQ(Copy.Point(2, 1).Tag, 5);
    EXPECT_EQ(Copy.Point(2, 1).W, 0.5);
    // Assigning a mesh to itself keeps its points.
    Copy.Assign(Copy);
    EXPECT_EQ(Copy.Point(2, 1).Tag, 5);

    // Resizing leaves the list length alone. Clear empties the list but keeps the grid size.
    Mesh.SetSize(2, 2);
    EXPECT_EQ(Mesh.PointCount(), 12);
    Mesh.Clear();
    EXPECT_EQ(Mesh.PointCount(), 0);
    EXPECT_EQ(Mesh.NumU(), 2);
}

// Taking another mesh's grid gives what a copy of it gives, every value and no mark, for a list that
// holds the grid, falls short of it or runs past it, and for an empty grid; the other is left
// without points.
TEST(MeshTest, TakingAGridGivesWhatACopyGives) {
    const struct {
        int NumU, NumV, Points;
    } Cases[] = {{3, 2, 6}, {3, 2, 4}, {3, 2, 9}, {0, 2, 0}, {1, 1, 1}};
    for (const auto& C : Cases) {
        const auto Made = [&] {
            auto Mesh = std::make_unique<TMesh>(C.NumU, C.NumV);
            for (int K = 0; K < C.Points; ++K) {
                TRPoint& P = Mesh->PointByIndex(K);
                P.SetXYZ(K, -K, 0.5 * K);
                P.W = 1 + K;
                P.T = 0.25 * K;
                P.Tag = K % 3 - 1;
                P.Marked = K % 2 == 0;
            }
            return Mesh;
        };
        // Both targets start larger and with a set point, so any leftover state from before would
        // show.
        TMesh Copied(7, 7), Taken(7, 7);
        Copied.Point(6, 6).SetXYZ(1, 1, 1);
        Taken.Point(6, 6).SetXYZ(1, 1, 1);
        // Copied takes a fresh grid and Taken another, since TakeGrid empties its source.
        Copied.Assign(*Made());
        const auto Given = Made();
        Taken.TakeGrid(*Given);
        const std::string Case = std::to_string(C.NumU) + " x " + std::to_string(C.NumV) + ", " + std::to_string(C.Points);
        EXPECT_EQ(Given->PointCount(), 0) << Case;
        ASSERT_EQ(Taken.NumU(), Copied.NumU()) << Case;
        ASSERT_EQ(Taken.NumV(), Copied.NumV()) << Case;
        ASSERT_EQ(Taken.PointCount(), Copied.PointCount()) << Case;
        for (int K = 0; K < Copied.PointCount(); ++K) {
            // std::as_const reads past a short list without growing either mesh.
            const TRPoint &A = std::as_const(Taken).PointByIndex(K), &B = std::as_const(Copied).PointByIndex(K);
            EXPECT_TRUE(A.X == B.X && A.Y == B.Y && A.Z == B.Z && A.W == B.W && A.T == B.T && A.Tag == B.Tag &&
                        A.Marked == B.Marked)
                << Case << ", point " << K;
        }
    }
}

TEST(MeshTest, ExtentsCoverTheGridOnly) {
    auto Mesh = NumberedMesh(3, 2);
    // Index 10 lies past the 6-point grid, so the extents ignore it.
    Mesh->PointByIndex(10).SetXYZ(100, 100, 100);  // beyond the grid
    EXPECT_EQ(Mesh->GetExtents(), MakeBox(0, 0, 0, 2, 1, 21));
    EXPECT_EQ(TMesh(0, 0).GetExtents(), EmptyBox);
    // A list short of the grid: the points it lacks are read as default points.
    TMesh Short(2, 2);
    Short.Point(0, 0).SetXYZ(5, 6, 7);
    // Missing grid points count as default points at the origin, which pulls the box down to 0.
    EXPECT_EQ(Short.GetExtents(), MakeBox(0, 0, 0, 5, 6, 7));
}

TEST(MeshTest, InsertingAndDeletingLines) {
    auto Mesh = NumberedMesh(3, 2);
    Mesh->Point(1, 0).Tag = 7;
    // Each insertion is undone by a matching deletion, so after the loop the z values are back
    // where they started.
    for (const int Index : {0, 3, -1}) {
        Mesh->InsertU(Index);
        Mesh->DeleteU(Index == 0 ? 3 : Index);
        Mesh->InsertV(Index == 3 ? 2 : Index);
        Mesh->DeleteV(2);
    }
    EXPECT_EQ(Zs(*Mesh), (std::vector<double>{0, 10, 20, 1, 11, 21}));

    // The new column holds midpoints, so z is 5 between 0 and 10 and 6 between 1 and 11.
    Mesh->InsertU(1);
    ASSERT_EQ(Mesh->NumU(), 4);
    EXPECT_EQ(Zs(*Mesh), (std::vector<double>{0, 5, 10, 20, 1, 6, 11, 21}));
    // The midpoints are new points; the others keep their values.
    EXPECT_EQ(Mesh->Point(1, 0).Tag, 0);
    EXPECT_EQ(Mesh->Point(2, 0).Tag, 7);
    Mesh->InsertV(1);
    EXPECT_EQ(Zs(*Mesh), (std::vector<double>{0, 5, 10, 20, 0.5, 5.5, 10.5, 20.5, 1, 6, 11, 21}));
    Mesh->DeleteV(0);
    Mesh->DeleteU(3);
    EXPECT_EQ(Zs(*Mesh), (std::vector<double>{0.5, 5.5, 10.5, 1, 6, 11}));
    Mesh->DeleteU(0);
    Mesh->DeleteU(0);
    Mesh->DeleteU(0);
    EXPECT_EQ(Mesh->NumU(), 0);
    EXPECT_EQ(Mesh->PointCount(), 0);

    auto Two = NumberedMesh(2, 1);
    // Two columns get a midpoint column between them.
    Two->InsertU(1);
    EXPECT_EQ(Zs(*Two), (std::vector<double>{0, 5, 10}));
    auto Three = NumberedMesh(2, 3);
    // Deleting column 0 leaves column 1, whose z values are 10, 11, 12.
    Three->DeleteU(0);
    EXPECT_EQ(Zs(*Three), (std::vector<double>{10, 11, 12}));
}

TEST(MeshTest, AppendingReversingAndSwapping) {
    auto Mesh = NumberedMesh(2, 2);
    // The appended column holds default points, hence z = 0 at the end of each row.
    Mesh->AppendU();
    EXPECT_EQ(Zs(*Mesh), (std::vector<double>{0, 10, 0, 1, 11, 0}));
    Mesh->AppendV();
    EXPECT_EQ(Mesh->NumV(), 3);
    EXPECT_EQ(Zs(*Mesh), (std::vector<double>{0, 10, 0, 1, 11, 0, 0, 0, 0}));

    auto Grid = NumberedMesh(3, 2);
    Grid->Point(2, 0).Tag = 4;
    // Each row reverses, and the tag moves with its point to (0, 0).
    Grid->ReverseU();
    EXPECT_EQ(Zs(*Grid), (std::vector<double>{20, 10, 0, 21, 11, 1}));
    EXPECT_EQ(Grid->Point(0, 0).Tag, 4);
    Grid->ReverseV();
    EXPECT_EQ(Zs(*Grid), (std::vector<double>{21, 11, 1, 20, 10, 0}));
    // The transpose sets the new point (i, j) to the old point (j, i). Rows [21, 11, 1] and [20,
    // 10, 0] become three rows of two.
    Grid->SwapUV();
    EXPECT_EQ(Grid->NumU(), 2);
    EXPECT_EQ(Grid->NumV(), 3);
    EXPECT_EQ(Zs(*Grid), (std::vector<double>{21, 20, 11, 10, 1, 0}));
}

TEST(MeshTest, GridLinesAndEdges) {
    const auto Mesh = NumberedMesh(3, 2);
    const auto Line = Mesh->GridLine(0, 2);
    ASSERT_EQ(Line->Count(), 2);
    ExpectNear(Line->Point(1)->Vector(), {2, 1, 21});
    EXPECT_EQ(Mesh->GridLine(5, 0)->Count(), 0);
    // By first and last z, edge codes 0 and 2 run up columns i = 0 and i = 2, and codes 1 and 3
    // run along rows j = 0 and j = 1.
    const double Expected[4][2] = {{0, 1}, {0, 20}, {20, 21}, {1, 21}};  // z of the first and last point
    for (int Code = 0; Code < 4; ++Code) {
        const auto Edge = Mesh->EdgePolyline(Code);
        EXPECT_EQ(Edge->First()->Z, Expected[Code][0]) << Code;
        EXPECT_EQ(Edge->Last()->Z, Expected[Code][1]) << Code;
    }
    EXPECT_EQ(Mesh->EdgePolyline(7)->Count(), 3);
    EXPECT_EQ(Mesh->EdgePolyline(7)->Last()->Z, 21);
    EXPECT_EQ(Mesh->GridLines(true)->Count(), 2);
    EXPECT_EQ(Mesh->GridLines(false)->Count(), 3);
    // With false, the lines are the three columns; Items(1) is column i = 1, ending at z = 11.
    EXPECT_EQ(Mesh->GridLines(false)->Items(1)->Last()->Z, 11);
}

TEST(MeshTest, CopiesAndTransformedCopies) {
    auto Mesh = NumberedMesh(2, 2);
    Mesh->Point(1, 1).W = 3;
    const auto Moved = Mesh->CreateTransformed(MatrixTranslation(1, 0, 0));
    // A translation moves x by 1 and keeps the weight.
    ExpectNear(Moved->Point(1, 1).Vector(), {2, 1, 11});
    EXPECT_EQ(Moved->Point(1, 1).W, 3);
    EXPECT_EQ(Zs(*Mesh->Clone()), Zs(*Mesh));
}

// Transformed where they stand, the points end as a transformed copy assigned back leaves them, for a
// list that is the grid, one short of it (the rest made as default points) and one longer than it.
TEST(MeshTest, TransformPointsInPlaceAsACopyAssignedBack) {
    // The scaling makes the results inexact, so any difference between the two paths would show.
    const TMMatrix M = MatrixMultiply(MatrixTranslation(1, -2, 0.5), MatrixScaling(0.001, 0.001, 0.001));
    for (const int Extra : {0, -2, 3}) {
        auto Mesh = NumberedMesh(3, 2);
        // Enlarging the grid to 3 x 3 leaves the six-point list three short.
        if (Extra < 0) Mesh->SetSize(3, 3);
        for (int K = 0; K < Extra; ++K) Mesh->PointByIndex(6 + K).SetXYZ(7, 7, 7);
        TRPoint& P = Mesh->Point(1, 1);
        P.W = 3;
        P.T = 0.25;
        P.Tag = 5;
        P.Marked = true;
        TMesh Copy(0, 0);
        Copy.Assign(*Mesh->CreateTransformed(M));
        Mesh->TransformPoints(M);
        ASSERT_EQ(Mesh->PointCount(), Copy.PointCount()) << Extra;
        for (int K = 0; K < Copy.PointCount(); ++K) {
            const TRPoint &A = Mesh->PointByIndex(K), &B = Copy.PointByIndex(K);
            EXPECT_TRUE(A.X == B.X && A.Y == B.Y && A.Z == B.Z && A.W == B.W && A.T == B.T && A.Tag == B.Tag &&
                        A.Marked == B.Marked)
                << Extra << " " << K;
        }
        EXPECT_EQ(Mesh->Point(1, 1).W, 3);
        // Both paths clear the mark while keeping W.
        EXPECT_FALSE(Mesh->Point(1, 1).Marked);
    }
}

TEST(MeshTest, RoundToThousandth) {
    // Halves away from zero on both sides: -0.0006 goes to -0.001, and 0.0004 goes to 0.
    const std::pair<double, double> Cases[] = {{1.2347, 1.235}, {-1.2347, -1.235}, {1.2343, 1.234},
                                               {0.0004, 0},     {2, 2},            {-0.0006, -0.001}};
    for (auto [In, Out] : Cases) EXPECT_NEAR(RoundToThousandth(In), Out, 1e-12) << In;
    auto Mesh = NumberedMesh(1, 1);
    Mesh->Point(0, 0).SetXYZ(1.2347, -1.2343, 5);
    Mesh->RoundPoints();
    ExpectNear(Mesh->Point(0, 0).Vector(), {1.235, -1.234, 5});
}

// ---- The text block ----

TEST(MeshTextTest, WritesFixedColumnsAndReadsThemBack) {
    auto Mesh = NumberedMesh(2, 2);
    Mesh->Point(1, 0).SetXYZ(-1.25, 1234567.1234567, 0.0000004);
    Mesh->Point(1, 0).W = 0.3333;
    const std::string Text = SavedText(*Mesh);
    // Each coordinate has six decimals in a 13-wide column, and the weight has three. A wider
    // value such as 1234567.123457 overruns its column, and 0.0000004 prints as zero.
    EXPECT_EQ(Text,
              "NumU=2\nNumV=2\n"
              "     0.000000      0.000000      0.000000      1.000\n"
              "     0.000000      1.000000      1.000000      1.000\n"
              "    -1.250000 1234567.123457      0.000000      0.333\n"
              "     1.000000      1.000000     11.000000      1.000\n");
    TMesh Read(0, 0);
    LoadText(Read, Text);
    EXPECT_EQ(Read.NumU(), 2);
    EXPECT_EQ(Read.PointCount(), 4);
    // Read values carry only the printed precision, so writing them again reproduces Text exactly.
    ExpectNear(Read.Point(1, 0).Vector(), {-1.25, 1234567.123457, 0});
    EXPECT_EQ(Read.Point(1, 0).W, 0.333);
    EXPECT_EQ(SavedText(Read), Text);
}

TEST(MeshTextTest, ReadsFreeFormatAndRefusesBadCounts) {
    TMesh Mesh(0, 0);
    // The first two lines are read as NumU = 1 and NumV = 2 whatever their names. A point's four
    // numbers may span lines, and the text after its last number is skipped.
    LoadText(Mesh, "A=1\r\nB = 2 \r\n1 2\n3 4 extra\n 5 6 7 8\n");
    ExpectNear(Mesh.Point(0, 0).Vector(), {1, 2, 3});
    EXPECT_EQ(Mesh.Point(0, 0).W, 4);
    ExpectNear(Mesh.Point(0, 1).Vector(), {5, 6, 7});

    const std::pair<const char*, const char*> Bad[] = {{"NumU=x\nNumV=1\n", "Error in field Mesh.NumU"},
                                                       {"NumU=-2\nNumV=1\n", "Error in field Mesh.NumU"},
                                                       {"NumU=1\nNumV=\n", "Error in field Mesh.NumV"},
                                                       // A damaged count ends with the text.
                                                       {"NumU=2000000000\nNumV=2000000000\n1 2 3 1\n",
                                                        "I/O Result 100"},
                                                       {"NumU=1\nNumV=1\n1 2 x 4\n", "I/O Result 106"}};
    for (auto [Text, Message] : Bad) {
        // A target filled beforehand shows that a failed read leaves the count and z values
        // unchanged.
        auto Target = NumberedMesh(2, 2);
        ExpectError([&] { LoadText(*Target, Text); }, Message);
        // A failed read leaves the mesh as it was.
        EXPECT_EQ(Target->NumU(), 2);
        EXPECT_EQ(Zs(*Target), (std::vector<double>{0, 10, 1, 11}));
    }
}

}  // namespace
}  // namespace sarnova
