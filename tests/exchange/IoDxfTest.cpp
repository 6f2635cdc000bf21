#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "ExchangeFixtures.h"
#include "document/GBSpline.h"
#include "document/GPline.h"
#include "entities/GArc.h"
#include "entities/GBSurf.h"
#include "entities/GCircle.h"
#include "entities/GGonList.h"
#include "entities/GMesh.h"
#include "entities/GPointList.h"
#include "entities/PointList.h"
#include "exchange/IoDxf.h"
#include "foundation/Arc.h"
#include "foundation/BSpline.h"
#include "foundation/Polygon.h"
#include "foundation/VkMathsIntersect.h"
#include "naval/GPList.h"
#include "surfaces/BSurface.h"
#include "surfaces/Surface.h"

using namespace sarnova;
using namespace sarnova::test;

namespace {

void ExpectNear(const TMVector& A, const TMVector& B, double Tol = 1e-9) {
    EXPECT_NEAR(A.X, B.X, Tol);
    EXPECT_NEAR(A.Y, B.Y, Tol);
    EXPECT_NEAR(A.Z, B.Z, Tol);
}

// An ENTITIES section holding Body, then EOF.
std::string EntitiesFile(const std::string& Body) {
    return "0\nSECTION\n2\nENTITIES\n" + Body + "0\nENDSEC\n0\nEOF\n";
}

// A 4 x 4 mesh entity of points (i, j, 0).
std::unique_ptr<TGeoMesh> GridMesh() {
    auto M = std::make_unique<TGeoMesh>();
    for (int I = 0; I < 4; ++I)
        for (int J = 0; J < 4; ++J) M->Net().Point(I, J).SetXYZ(I, J, 0);
    return M;
}

struct TIoDxf : TExchangeTest {
    void Import(const std::string& Body) { ImportDXF(WriteTemp("in.dxf", EntitiesFile(Body)), Doc); }
    template <class T>
    T& Entity(int Index) {
        auto* E = dynamic_cast<T*>(&Doc.Items(Index));
        EXPECT_NE(E, nullptr) << Index;
        return *E;
    }
    TPolyline& Pline(int Index) { return Entity<TGeoPline>(Index).Polyline(); }
};

}  // namespace

TEST(OCSMatrix, ArbitraryAxes) {
    const TMMatrix Up = OCSMatrix({0, 0, 1});
    ExpectNear(MatrixTransformPoint(Up, {1, 2, 3}), {1, 2, 3});
    // Downwards: half a turn about Y.
    const TMMatrix Down = OCSMatrix({0, 0, -1});
    ExpectNear(MatrixTransformPoint(Down, {1, 2, 3}), {-1, 2, -3});
    // Below 1/64 in x and y the world Y axis builds the system, above it the Z axis.
    ExpectNear(VectorFromMatrixColumn(OCSMatrix({0.015, 0, 1}), 1), VectorNormalise({1, 0, -0.015}), 1e-6);
    ExpectNear(VectorFromMatrixColumn(OCSMatrix({1, 0, 0}), 1), {0, 1, 0});
    ExpectNear(VectorFromMatrixColumn(OCSMatrix({1, 0, 0}), 2), {0, 0, 1});
}

TEST_F(TIoDxf, LinesArcsCirclesAndLightweightPolylines) {
    Import(
        "0\nLINE\n8\n0\n10\n1\n20\n2\n30\n3\n11\n4\n21\n5\n31\n6\n"
        "0\nARC\n10\n1\n20\n1\n40\n2\n50\n350\n51\n10\n"
        "0\nCIRCLE\n10\n0\n20\n0\n30\n5\n40\n1\n210\n0\n220\n0\n230\n-1\n"
        "0\nLWPOLYLINE\n70\n1\n38\n2\n10\n0\n20\n0\n10\n1\n20\n0\n10\n1\n20\n1\n");
    ASSERT_EQ(Doc.Count(), 4);
    EXPECT_EQ(Pline(0).Count(), 2);
    ExpectNear(Pline(0).Point(1)->Vector(), {4, 5, 6});

    TArc& A = Entity<TGeoArc>(1).Arc();
    const double Rad = 3.14159265358979 / 180;
    ExpectNear(A.GetPoint(0)->Vector(), {1 + 2 * std::cos(350 * Rad), 1 + 2 * std::sin(350 * Rad), 0});
    ExpectNear(A.GetPoint(1)->Vector(), {3, 1, 0});
    ExpectNear(A.GetPoint(2)->Vector(), {1 + 2 * std::cos(10 * Rad), 1 + 2 * std::sin(10 * Rad), 0});

    // A circle of 100 points whose ends meet, its object z 5 turned to world z -5.
    TPolyline& C = Pline(2);
    ASSERT_EQ(C.Count(), 100);
    ExpectNear(C.Point(0)->Vector(), {-1, 0, -5});
    ExpectNear(C.Point(99)->Vector(), {-1, 0, -5});

    TPolyline& L = Pline(3);
    ASSERT_EQ(L.Count(), 4);
    EXPECT_TRUE(L.IsClosed());
    ExpectNear(L.Point(2)->Vector(), {1, 1, 2});
}

TEST_F(TIoDxf, PlainPolylinesFollowTheExtrusionUnless3D) {
    const char* Vertices = "0\nVERTEX\n10\n1\n20\n2\n0\nVERTEX\n10\n3\n0\nSEQEND\n";
    Import(std::string("0\nPOLYLINE\n66\n1\n70\n0\n210\n0\n220\n0\n230\n-1\n") + Vertices +
           "0\nPOLYLINE\n66\n1\n70\n8\n210\n0\n220\n0\n230\n-1\n" + Vertices);
    ASSERT_EQ(Doc.Count(), 2);
    ExpectNear(Pline(0).Point(0)->Vector(), {-1, 2, 0});
    // A vertex without a group keeps the value of the vertex before.
    ExpectNear(Pline(0).Point(1)->Vector(), {-3, 2, 0});
    ExpectNear(Pline(1).Point(1)->Vector(), {3, 2, 0});
}

TEST_F(TIoDxf, FacesPointsAndPolyfaceMeshes) {
    Import(
        "0\n3DFACE\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n1\n22\n1\n32\n0\n13\n1\n23\n1\n33\n0\n"
        "0\n3DFACE\n12\n1\n22\n1\n13\n0\n23\n1\n"
        "0\n3DFACE\n11\n1\n22\n1\n"
        "0\nPOINT\n10\n7\n20\n8\n30\n9\n0\nPOINT\n10\n1\n"
        "0\nPOLYLINE\n66\n1\n70\n64\n71\n4\n72\n2\n"
        "0\nVERTEX\n10\n0\n20\n0\n70\n192\n0\nVERTEX\n10\n1\n0\nVERTEX\n20\n1\n0\nVERTEX\n10\n0\n"
        "0\nVERTEX\n70\n128\n71\n1\n72\n2\n73\n3\n"
        "0\nVERTEX\n71\n1\n72\n-2\n73\n3\n74\n-4\n"
        "0\nSEQEND\n");
    // The polyface, then the facets of every 3DFACE and the points as one entity each.
    ASSERT_EQ(Doc.Count(), 3);
    // Face records without group 74 are triangles; negative indices count as positive.
    TPolygonList& Mesh = Entity<TGeoPGonlist>(0).Facets();
    ASSERT_EQ(Mesh.Count(), 2);
    EXPECT_EQ(Mesh.Polygon(0)->CornerCount(), 3);
    EXPECT_EQ(Mesh.Polygon(1)->CornerCount(), 4);
    ExpectNear(Mesh.Polygon(1)->Corner(2)->Vector(), {1, 1, 0});
    ExpectNear(Mesh.Polygon(1)->Corner(3)->Vector(), {0, 1, 0});

    // A fourth corner repeating the third or the first makes a triangle.
    TPolygonList& Faces = Entity<TGeoPGonlist>(1).Facets();
    ASSERT_EQ(Faces.Count(), 3);
    EXPECT_EQ(Faces.Polygon(0)->CornerCount(), 3);
    EXPECT_EQ(Faces.Polygon(1)->CornerCount(), 4);
    ExpectNear(Faces.Polygon(1)->Corner(3)->Vector(), {0, 1, 0});
    EXPECT_EQ(Faces.Polygon(2)->CornerCount(), 3);

    EXPECT_EQ(Entity<TGeoPointList>(2).Cloud().Point(0)->Vector(), (TMVector{7, 8, 9}));

    // A face naming a vertex the mesh does not have is left out, and said.
    Doc.Clear();
    const std::string Path = WriteTemp("face.dxf",
                                       "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n66\n1\n70\n64\n"
                                       "0\nVERTEX\n10\n0\n20\n0\n70\n192\n0\nVERTEX\n10\n1\n70\n192\n0\nVERTEX\n20\n1\n70\n192\n"
                                       "0\nVERTEX\n70\n128\n71\n1\n72\n2\n73\n9\n0\nVERTEX\n70\n128\n71\n1\n72\n2\n73\n3\n"
                                       "0\nSEQEND\n0\nENDSEC\n0\nEOF\n");
    const auto Said = ConsoleLinesOf([&] { ImportDXF(Path, Doc); });
    ASSERT_EQ(Doc.Count(), 1);
    EXPECT_EQ(Entity<TGeoPGonlist>(0).Facets().Count(), 1);
    EXPECT_NE(std::find(Said.begin(), Said.end(),
                        "DXF import of " + Path + ": 1 polyface face of the POLYLINE on line 6 names a vertex the mesh does not have: left out"),
              Said.end());
}

TEST_F(TIoDxf, PolygonMeshesAndSplineFits) {
    Import(
        "0\nPOLYLINE\n66\n1\n70\n49\n71\n2\n72\n3\n"
        "0\nVERTEX\n10\n0\n70\n64\n0\nVERTEX\n10\n1\n70\n64\n0\nVERTEX\n10\n2\n70\n64\n"
        "0\nVERTEX\n20\n1\n10\n0\n70\n64\n0\nVERTEX\n10\n1\n70\n64\n0\nVERTEX\n10\n2\n70\n64\n0\nSEQEND\n"
        "0\nPOLYLINE\n66\n1\n70\n12\n75\n5\n"
        "0\nVERTEX\n10\n0\n70\n8\n0\nVERTEX\n10\n0\n70\n16\n0\nVERTEX\n10\n1\n70\n16\n0\nVERTEX\n10\n2\n20\n1\n70\n16\n"
        "0\nSEQEND\n");
    ASSERT_EQ(Doc.Count(), 2);
    TMesh& M = Entity<TGeoMesh>(0).Net();
    // M rows of N vertices are u and v; closed both ways: a line and a row repeat the first ones.
    ASSERT_EQ(M.NumU(), 3);
    ASSERT_EQ(M.NumV(), 4);
    ExpectNear(M.Point(1, 2).Vector(), {2, 1, 0});
    ExpectNear(M.Point(1, 3).Vector(), {0, 1, 0});
    ExpectNear(M.Point(2, 1).Vector(), {1, 0, 0});

    TBSpline& S = Entity<TGeoBSpline>(1).Spline();
    EXPECT_EQ(S.Count(), 3);
    EXPECT_EQ(S.GetOrder(), 3);
}

TEST_F(TIoDxf, SmoothedSurfacesRoundTrip) {
    auto B = std::make_unique<TGeoBSurf>();
    TBSplineSurface& S = B->Surface();
    S.Clear();
    S.SetSize(4, 5);
    for (int I = 0; I < 4; ++I)
        for (int J = 0; J < 5; ++J) S.Point(I, J).SetXYZ(I, J, (I - 1.5) * (J - 2) * 0.25);
    S.UpdateKnots();
    B->SetNumULine(6);
    B->SetNumVLine(7);
    Doc.Add(std::move(B));
    const std::string Path = TempFile("surface.dxf").string();
    ExportDXF(Path, Doc);
    const std::string Text = ReadText(Path);
    // Smooth (both orders 4, open knots): 7 x 8 sampled vertices, then the 20 control points.
    EXPECT_NE(Text.find(" 70\r\n20\r\n 71\r\n4\r\n 72\r\n5\r\n 73\r\n7\r\n 74\r\n8\r\n 75\r\n6\r\n"),
              std::string::npos);

    TGeometryInterface Back;
    ImportDXF(Path, Back);
    ASSERT_EQ(Back.Count(), 1);
    auto& Read = dynamic_cast<TGeoBSurf&>(Back.Items(0));
    TBSplineSurface& R = Read.Surface();
    // The same net, u and v in their places, and the line counts as they were.
    ASSERT_EQ(R.NumU(), 4);
    ASSERT_EQ(R.NumV(), 5);
    EXPECT_EQ(R.OrderU(), 4);
    EXPECT_EQ(R.OrderV(), 4);
    for (int I = 0; I < 4; ++I)
        for (int J = 0; J < 5; ++J) ExpectNear(R.Point(I, J).Vector(), S.Point(I, J).Vector());
    EXPECT_EQ(R.NumULine(), 6);
    EXPECT_EQ(R.NumVLine(), 7);
    const std::string Again = TempFile("surface-again.dxf").string();
    ExportDXF(Again, Back);
    EXPECT_EQ(ReadText(Again), Text);
}

TEST_F(TIoDxf, HeaderOnlyFileImportsNothingAndSaysSo) {
    const std::string Path =
        WriteTemp("header.dxf", "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nEOF\n");
    EXPECT_EQ(ErrorOf([&] { ImportDXF(Path, Doc); }), Path + ": nothing was imported: the file has no ENTITIES section");
    EXPECT_EQ(Doc.Count(), 0);
}

TEST_F(TIoDxf, FailuresLeaveTheDocumentAsItWas) {
    Import("0\nLINE\n10\n1\n11\n2\n");
    const std::string Before = DocumentText(Doc);
    struct TCase {
        const char* Text;
        const char* Message;
    };
    const TCase Cases[] = {
        // A blank code line before the last is a fault, not a cut.
        {"0\nSECTION\n2\nENTITIES\n0\nLINE\n \n1\n0\nENDSEC\n0\nEOF\n", "(7): '' is not a valid group code"},
        {"0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nx\n0\nENDSEC\n0\nEOF\n", "(8): Unable to convert string to number (x)"},
        // A mesh larger than the file could hold is refused before anything is allocated.
        {"0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n70\n16\n71\n100000\n72\n100000\n0\nSEQEND\n0\nENDSEC\n0\nEOF\n",
         "(6): Mesh of 100000 x 100000 vertices does not fit in the file"},
    };
    for (const TCase& C : Cases) {
        const std::string Path = WriteTemp("bad.dxf", C.Text);
        std::string Message;
        const auto Lines = ConsoleLinesOf([&] { Message = ErrorOf([&] { ImportDXF(Path, Doc); }); });
        EXPECT_EQ(Message, Path + C.Message);
        EXPECT_EQ(Lines.back(), "DXF import of " + Path + " failed: " + Message);
        EXPECT_EQ(DocumentText(Doc), Before);
    }
}

// A byte-order mark before the first group, an ENTITIES section that runs to the file's EOF group
// or to the end of its lines: what the section holds comes in and the console says where the file
// ended; an entity the end of the lines may have cut short is left out, by name. A drawing larger
// than the reader's window reads its first line again after the search for its HEADER.
TEST_F(TIoDxf, FilesThatStartOrEndUnusuallyReadWhatTheyHold) {
    const std::string Bom = "\xEF\xBB\xBF";
    const std::string Line = "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n";
    const std::string Circle = "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n1\n";
    const std::string Header = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n0\n0\nENDSEC\n";
    std::string Many;
    for (int I = 0; I < 30000; ++I) Many += Line;
    const auto CrLf = [](const std::string& Text) {
        std::string R;
        for (const char C : Text) C == '\n' ? R += "\r\n" : R += C;
        return R;
    };
    const auto Holds = [](const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; };
    const std::string Ends = "the file ends inside the ENTITIES section (no ENDSEC): read up to its end";
    struct TCase {
        const char* What;
        std::string Text;
        int Entities;
        std::vector<std::string> Said;
    };
    const TCase Cases[] = {
        {"mark", Bom + EntitiesFile(Line), 1, {}},
        {"mark, CR LF", Bom + CrLf(Header + EntitiesFile(Line + Circle)), 2, {}},
        {"EOF in the section", Header + "0\nSECTION\n2\nENTITIES\n" + Line + Circle + "0\nEOF\n", 2, {Ends}},
        {"lines end", Header + "0\nSECTION\n2\nENTITIES\n" + Line + Circle, 1,
         {Ends, "not imported: 1 CIRCLE (cut short by the end of the file)"}},
        {"no sections, EOF without ENDSEC", Line + Circle + "0\nEOF\n", 2, {}},
        {"lines end in a code", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1\n0\nARC\n10\n", 1,
         {Ends, "not imported: 1 ARC (cut short by the end of the file)"}},
        {"lines end in an entity not read", "0\nSECTION\n2\nENTITIES\n" + Line + "0\nHATCH\n8\n0\n", 1,
         {Ends, "not imported: 1 HATCH"}},
    };
    for (const TCase& C : Cases) {
        TGeometryInterface Read;
        const std::string Path = WriteTemp("unusual.dxf", C.Text);
        std::string Error;
        const auto Said = ConsoleLinesOf([&] { Error = ErrorOf([&] { ImportDXF(Path, Read); }); });
        EXPECT_EQ(Error, "") << C.What;
        EXPECT_EQ(Read.Count(), C.Entities) << C.What;
        for (const std::string& Text : C.Said)
            EXPECT_TRUE(std::any_of(Said.begin(), Said.end(), [&](const std::string& L) { return Holds(L, Text); }))
                << C.What << ": " << Text;
        if (C.Said.empty()) {
            EXPECT_FALSE(std::any_of(Said.begin(), Said.end(), [&](const std::string& L) { return Holds(L, "ENDSEC"); })) << C.What;
        }
    }
    // A HEADER after the entities sends the reader back to the first line, the window long past it:
    // read again without its mark, and the first LINE lies where it was written.
    TGeometryInterface Read;
    ImportDXF(WriteTemp("unusual.dxf", Bom + "0\nSECTION\n2\nENTITIES\n" + Many + "0\nENDSEC\n" + Header + "0\nEOF\n"), Read);
    ASSERT_EQ(Read.Count(), 30000);
    ExpectNear(dynamic_cast<TGeoPline&>(Read.Items(0)).Polyline().Point(1)->Vector(), {1, 0, 0});
}

TEST_F(TIoDxf, ExportWritesPolylinesAsVertexRecords) {
    auto P = std::make_unique<TGeoPline>();
    P->Polyline().AddPoint(0, 0, 0);
    P->Polyline().AddPoint(1, 0.5, 0);
    P->Polyline().AddPoint(2, 0, 1e-5);
    Doc.Add(std::move(P));
    const std::string Path = TempFile("pline.dxf").string();
    ExportDXF(Path, Doc);
    std::string Expected = JoinLines({"  0", "SECTION", "  2", "ENTITIES", "  0", "POLYLINE", "  8", "0", " 66", "1",
                                      " 10", "0", " 20", "0", " 30", "0", " 70", "8"},
                                     "\r\n");
    const char* Coordinates[3][3] = {{"0", "0", "0"}, {"1", "0.5", "0"}, {"2", "0", "1E-5"}};
    for (auto& C : Coordinates)
        Expected += JoinLines({"  0", "VERTEX", "  8", "0", " 10", C[0], " 20", C[1], " 30", C[2], " 70", "32"}, "\r\n");
    Expected += JoinLines({"  0", "SEQEND", "  0", "ENDSEC", "  0", "EOF"}, "\r\n");
    EXPECT_EQ(ReadText(Path), Expected);
}

TEST_F(TIoDxf, ExportOfManyMegabytesWritesEveryObjectOnceAndLeavesOutOnlyTheBadOne) {
    // Some 6 MB of text: the file is written in parts, and an object that cannot be written comes
    // after the first part is on disk.
    constexpr int Lines = 3000, Points = 24, Bad = 2100;
    const auto Point = [](int I, int K) { return TMVector{I * 0.5 + K, std::sin(I + 0.1 * K) * 7, K * 0.03125 - I}; };
    for (int I = 0; I < Lines; ++I) {
        auto P = std::make_unique<TGeoPline>();
        for (int K = 0; K < Points; ++K) {
            const TMVector V = Point(I, K);
            P->Polyline().AddPoint(V.X, V.Y, I == Bad && K == 5 ? std::nan("") : V.Z);
        }
        Doc.Add(std::move(P));
    }
    const std::string Path = TempFile("large.dxf").string();
    const auto Said = ConsoleLinesOf([&] { ExportDXF(Path, Doc); });
    ASSERT_EQ(std::count_if(Said.begin(), Said.end(), [](const std::string& L) { return L.find("left out") != std::string::npos; }), 1);
    EXPECT_GT(std::filesystem::file_size(Path), std::uintmax_t(5) << 20);
    for (const auto& Entry : std::filesystem::directory_iterator(std::filesystem::path(Path).parent_path()))
        EXPECT_EQ(Entry.path().filename().string().rfind("large.dxf.", 0), std::string::npos) << Entry.path();

    TGeometryInterface Back;
    ImportDXF(Path, Back);
    ASSERT_EQ(Back.Count(), Lines - 1);
    for (int I = 0, Read = 0; I < Lines; ++I) {
        if (I == Bad) continue;
        TPolyline& Line = dynamic_cast<TGeoPline&>(Back.Items(Read++)).Polyline();
        ASSERT_EQ(Line.Count(), Points) << I;
        for (int K = 0; K < Points; ++K) ExpectNear(Line.Point(K)->Vector(), Point(I, K));
    }
}

TEST_F(TIoDxf, ExportHandlesStartAt30ForEveryExport) {
    Doc.Add(GridMesh());
    for (int Run = 0; Run < 2; ++Run) {
        const std::string Path = TempFile("mesh.dxf").string();
        ExportDXF(Path, Doc);
        const std::string Text = ReadText(Path);
        EXPECT_NE(Text.find("POLYLINE\r\n  8\r\n0\r\n  5\r\n00030\r\n"), std::string::npos);
        EXPECT_NE(Text.find("  5\r\n00040\r\n"), std::string::npos);
    }
}

TEST_F(TIoDxf, ExportThenImportGivesTheSameGeometry) {
    auto P = std::make_unique<TGeoPline>();
    P->Polyline().AddPoint(0, 1, 2);
    P->Polyline().AddPoint(3.25, -1, 0.125);
    Doc.Add(std::move(P));
    auto A = std::make_unique<TGeoArc>();
    A->Arc().SetFrame(ArcFromAngles({1, 2, 3}, VectorNormalise({0, 1, -1}), 2, 0.3, 1.9));
    Doc.Add(std::move(A));
    auto C = std::make_unique<TGeoCircle>();
    C->Circle().SetFrame(MakeCircle({0, 0, 1}, {0, 0, 1}, 3));
    Doc.Add(std::move(C));
    auto F = std::make_unique<TGeoPGonlist>();
    F->Facets().Add(TriangleFromVectors({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    F->Facets().Add(QuadFromVectors({0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}));
    Doc.Add(std::move(F));
    auto Cloud = std::make_unique<TGeoPointList>();
    Cloud->Cloud().AddXYZ(5, 6, 7);
    Cloud->Cloud().AddXYZ(8, 9, 10);
    Doc.Add(std::move(Cloud));
    auto List = std::make_unique<TGeoPList>();
    auto Section = std::make_unique<TPolyline>();
    Section->AddPoint(0, 0, 0);
    Section->AddPoint(0, 1, 1);
    List->Polylines().Add(std::move(Section));
    Doc.Add(std::move(List));

    const std::string Path = TempFile("round.dxf").string();
    ExportDXF(Path, Doc);
    TGeometryInterface Back;
    ImportDXF(Path, Back);
    // Polyline, arc, circle (as 100 points), the list's polyline, then the facets and the points.
    ASSERT_EQ(Back.Count(), 6);
    TPolyline& Line = dynamic_cast<TGeoPline&>(Back.Items(0)).Polyline();
    ExpectNear(Line.Point(1)->Vector(), {3.25, -1, 0.125});

    const TArc& Original = dynamic_cast<TGeoArc&>(Doc.Items(1)).Arc();
    const TArc& Read = dynamic_cast<TGeoArc&>(Back.Items(1)).Arc();
    // The arc is read back running the same way, about the same normal.
    ExpectNear(Read.GetPoint(0)->Vector(), Original.GetPoint(0)->Vector(), 1e-6);
    ExpectNear(Read.GetPoint(1)->Vector(), Original.GetPoint(1)->Vector(), 1e-6);
    ExpectNear(Read.GetPoint(2)->Vector(), Original.GetPoint(2)->Vector(), 1e-6);
    ExpectNear(Read.Frame().Normal, Original.Frame().Normal, 1e-6);

    TPolyline& Circle = dynamic_cast<TGeoPline&>(Back.Items(2)).Polyline();
    ASSERT_EQ(Circle.Count(), 100);
    for (int I = 0; I < 100; I += 11) {
        const TMVector V = Circle.Point(I)->Vector();
        EXPECT_NEAR(std::hypot(V.X, V.Y), 3, 1e-9);
        EXPECT_NEAR(V.Z, 1, 1e-9);
    }
    ExpectNear(dynamic_cast<TGeoPline&>(Back.Items(3)).Polyline().Point(1)->Vector(), {0, 1, 1});
    TPolygonList& Facets = dynamic_cast<TGeoPGonlist&>(Back.Items(4)).Facets();
    ASSERT_EQ(Facets.Count(), 2);
    EXPECT_EQ(Facets.Polygon(0)->CornerCount(), 3);
    EXPECT_EQ(Facets.Polygon(1)->CornerCount(), 4);
    ExpectNear(Facets.Polygon(1)->Corner(2)->Vector(), {1, 1, 1});
    EXPECT_EQ(dynamic_cast<TGeoPointList&>(Back.Items(5)).Cloud().Point(0)->Vector(), (TMVector{5, 6, 7}));
}

// A drawing's 3DFACEs come back as one facet list and its POINTs as one cloud, after the rest: the
// export writes them there, so a document read back lists what it wrote in the order it wrote it,
// and its export gives the same file again.
TEST_F(TIoDxf, FacesAndPointsAreWrittenWhereTheImportPutsThem) {
    const auto Facets = [](double Z) {
        auto F = std::make_unique<TGeoPGonlist>();
        F->Facets().Add(TriangleFromVectors({0, 0, Z}, {1, 0, Z}, {0, 1, Z}));
        return F;
    };
    auto Cloud = std::make_unique<TGeoPointList>();
    Cloud->Cloud().AddXYZ(5, 6, 7);
    Cloud->Cloud().AddXYZ(8, 9, 10);
    auto P = std::make_unique<TGeoPline>();
    P->Polyline().AddPoint(0, 1, 2);
    P->Polyline().AddPoint(3, 4, 5);
    Doc.Add(Facets(1));
    Doc.Add(std::move(Cloud));
    Doc.Add(GridMesh());
    Doc.Add(std::move(P));
    Doc.Add(Facets(2));

    const std::string First = TempFile("first.dxf").string(), Second = TempFile("second.dxf").string();
    ExportDXF(First, Doc);
    const std::string Text = ReadText(First);
    // The mesh takes the first handle; the curves come before every face, the faces before every point.
    EXPECT_NE(Text.find("POLYLINE\r\n  8\r\n0\r\n  5\r\n00030\r\n"), std::string::npos);
    EXPECT_LT(Text.rfind("SEQEND"), Text.find("3DFACE"));
    EXPECT_LT(Text.rfind("3DFACE"), Text.find("POINT"));
    TGeometryInterface Back;
    ImportDXF(First, Back);
    ASSERT_EQ(Back.Count(), 4);
    EXPECT_NE(dynamic_cast<TGeoMesh*>(&Back.Items(0)), nullptr);
    EXPECT_NE(dynamic_cast<TGeoPline*>(&Back.Items(1)), nullptr);
    TPolygonList& Faces = Entity<TGeoPGonlist>(0).Facets();
    TPolygonList& Read = dynamic_cast<TGeoPGonlist&>(Back.Items(2)).Facets();
    ASSERT_EQ(Read.Count(), 2);
    EXPECT_EQ(Read.Polygon(0)->Corner(0)->Vector(), Faces.Polygon(0)->Corner(0)->Vector());
    EXPECT_EQ(Read.Polygon(1)->Corner(0)->Z, 2);
    EXPECT_EQ(dynamic_cast<TGeoPointList&>(Back.Items(3)).Cloud().Count(), 2);
    ExportDXF(Second, Back);
    EXPECT_TRUE(ReadText(Second) == Text);
}

TEST_F(TIoDxf, EzdxfReadsTheExportWithACleanAudit) {
    if (!HavePythonModule("ezdxf")) GTEST_SKIP() << "python3-ezdxf is not installed";
    auto P = std::make_unique<TGeoPline>();
    P->Polyline().AddPoint(0, 0, 0);
    P->Polyline().AddPoint(1, 0, 0);
    P->Polyline().AddPoint(1, 1, 0);
    Doc.Add(std::move(P));
    auto A = std::make_unique<TGeoArc>();
    A->Arc().SetFrame(ArcFromAngles({0, 0, 0}, {0, 0, -1}, 1, 0, 1));
    Doc.Add(std::move(A));
    auto C = std::make_unique<TGeoCircle>();
    C->Circle().SetFrame(MakeCircle({1, 1, 0}, {0, 0, 1}, 2));
    Doc.Add(std::move(C));
    auto F = std::make_unique<TGeoPGonlist>();
    F->Facets().Add(TriangleFromVectors({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    F->Facets().Add(TriangleFromVectors({0, 0, 0}, {1, 0, 1}, {0, 1, 0}));
    Doc.Add(std::move(F));
    auto Cloud = std::make_unique<TGeoPointList>();
    Cloud->Cloud().AddXYZ(1, 2, 3);
    Cloud->Cloud().AddXYZ(4, 5, 6);
    Doc.Add(std::move(Cloud));
    Doc.Add(GridMesh());
    auto S = std::make_unique<TGeoBSpline>();
    for (int I = 0; I < 5; ++I) S->Spline().AddPoint(I, I % 2, 0);
    Doc.Add(std::move(S));

    auto B = std::make_unique<TGeoBSurf>();
    for (int I = 0; I < 4; ++I)
        for (int J = 0; J < 4; ++J) B->Surface().Point(I, J).SetXYZ(I, J, I * J * 0.1);
    B->SetNumULine(3);
    B->SetNumVLine(2);
    Doc.Add(std::move(B));

    const std::string Path = TempFile("ezdxf.dxf").string();
    ExportDXF(Path, Doc);
    const std::string Script = TempFile("count.py").string();
    WriteTemp("count.py",
              "import sys, collections\n"
              "from ezdxf import recover\n"
              "doc, auditor = recover.readfile(sys.argv[1])\n"
              "c = collections.Counter(e.dxftype() for e in doc.modelspace())\n"
              "v = sum(len(list(e.vertices)) for e in doc.modelspace() if e.dxftype() == 'POLYLINE')\n"
              "print('errors', len(auditor.errors))\n"
              "print(' '.join('%s=%d' % (k, c[k]) for k in ['POLYLINE', '3DFACE', 'POINT', 'ARC', 'CIRCLE']), 'VERTEX=%d' % v)\n");
    int Status = 0;
    const std::string Out = RunCommand(Python() + " '" + Script + "' '" + Path + "'", Status);
    ASSERT_EQ(Status, 0) << Out;
    EXPECT_NE(Out.find("errors 0\n"), std::string::npos) << Out;
    // Four polylines: 3 vertices, the 4 x 4 mesh's 16, the spline's 101 fit and 5 control points, and
    // the surface's 4 x 3 samples and 16 control points.
    EXPECT_NE(Out.find("POLYLINE=4 3DFACE=2 POINT=2 ARC=1 CIRCLE=1 VERTEX=153"), std::string::npos) << Out;
}

// A drawing cut at any byte from its ENTITIES line to its end, lines ending in LF or CR LF, codes
// padded or not: the entities whose text ends before the cut (the next group 0's code line whole)
// come in, the one the cut falls in is named as cut short by the name the file still holds, and
// nothing is refused. The oracle works on the text as written. SARNOVA_LONG runs more drawings.
TEST_F(TIoDxf, ADrawingCutAnywhereInItsEntitiesReadsWhatComesBefore) {
    const int Seeds = std::getenv("SARNOVA_LONG") ? 30 : 2;
    for (int Seed = 1; Seed <= Seeds; ++Seed) {
        std::mt19937 Random(static_cast<unsigned>(Seed));
        const auto Number = [&] {
            std::uniform_int_distribution<int> N(-40000, 40000);
            return std::to_string(N(Random) / 8.0);
        };
        const bool Padded = Seed % 2 == 1;
        for (const std::string End : {"\n", "\r\n"}) {
            std::string Text;
            const auto Code = [&](int C) {
                const std::string Digits = std::to_string(C);
                Text += (Padded ? std::string(3 - std::min<std::size_t>(3, Digits.size()), ' ') : "") + Digits;
                const std::size_t CodeEnd = Text.size();
                Text += End;
                return CodeEnd;
            };
            const auto Value = [&](const std::string& V) { Text += V + End; };
            Code(0), Value("SECTION"), Code(2), Value("HEADER"), Code(9), Value("$ACADVER"), Code(1), Value("AC1009");
            Code(0), Value("ENDSEC"), Code(0), Value("SECTION"), Code(2);
            const std::size_t From = Text.size() + 8;
            Value("ENTITIES");
            // Each entity's code-0 line end and the start and text of its name line; ENDSEC last.
            struct TEntity {
                std::size_t CodeEnd, NameStart;
                std::string Name;
            };
            std::vector<TEntity> Entities;
            const char* Kinds[] = {"LINE", "ARC", "CIRCLE"};
            const int Count = 3 + static_cast<int>(Random() % 4);
            for (int I = 0; I <= Count; ++I) {
                const std::string Name = I == Count ? "ENDSEC" : Kinds[Random() % 3];
                const std::size_t CodeEnd = Code(0);
                Entities.push_back({CodeEnd, Text.size(), Name});
                Value(Name);
                if (I == Count) break;
                Code(8), Value("0");
                for (const int C : {10, 20, 30}) Code(C), Value(Number());
                if (Name == "LINE")
                    for (const int C : {11, 21, 31}) Code(C), Value(Number());
                else Code(40), Value(std::to_string(1 + Random() % 50));
                if (Name == "ARC") Code(50), Value(Number()), Code(51), Value(Number());
            }
            Code(0), Value("EOF");
            for (std::size_t Cut = From; Cut <= Text.size(); ++Cut) {
                const std::string What = "seed " + std::to_string(Seed) + (End == "\n" ? " LF" : " CR LF") + ", cut at " + std::to_string(Cut);
                int Whole = 0;
                std::string Named;
                for (std::size_t I = 0; I + 1 < Entities.size(); ++I) {
                    if (Cut >= Entities[I + 1].CodeEnd) ++Whole;
                    else if (Cut > Entities[I].NameStart) Named = Entities[I].Name.substr(0, Cut - Entities[I].NameStart);
                }
                const TEntity& Last = Entities.back();
                if (Cut > Last.NameStart && Cut < Last.NameStart + Last.Name.size())
                    Named = Last.Name.substr(0, Cut - Last.NameStart);
                while (!Named.empty() && (Named.back() == '\r' || Named.back() == '\n')) Named.pop_back();
                TGeometryInterface Read;
                const std::string Path = WriteTemp("cut.dxf", Text.substr(0, Cut));
                std::string Error;
                const std::string Said = [&] {
                    std::string S;
                    for (const std::string& L : ConsoleLinesOf([&] { Error = ErrorOf([&] { ImportDXF(Path, Read); }); })) S += L + "\n";
                    return S;
                }();
                if (Whole == 0 && !Error.empty()) {
                    EXPECT_NE(Error.find("nothing was imported"), std::string::npos) << What << ": " << Error;
                } else {
                    ASSERT_EQ(Error, "") << What;
                }
                EXPECT_EQ(Read.Count(), Whole) << What;
                const std::string Item = "1 " + Named + " (cut short by the end of the file)";
                const bool Says = Said.find("not imported: " + Item) != std::string::npos || Said.find(", " + Item) != std::string::npos;
                EXPECT_EQ(Says, !Named.empty()) << What << ": " << Item << "\n" << Said;
                if (HasFailure()) return;
            }
        }
    }
}
