// DXF against ezdxf: drawings it writes in every version from R12 to R2018, and in every unit, are
// imported with each coordinate it put in, and what the import does not read is named; drawings we
// write it reads with the coordinates we wrote.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

#include "ExchangeFixtures.h"
#include "document/GBSpline.h"
#include "document/GPline.h"
#include "entities/GArc.h"
#include "entities/GGonList.h"
#include "entities/GMesh.h"
#include "foundation/GeomFacet.h"
#include "exchange/IoDxf.h"
#include "foundation/Arc.h"
#include "foundation/Polygon.h"
#include "surfaces/Surface.h"

using namespace sarnova;
using namespace sarnova::test;

namespace {

using TDxfDifferential = TExchangeTest;

// Reads Count points in order, as x y z triples, from the rest of a printed line.
std::vector<TMVector> ReadPoints(std::istringstream& In, int Count) {
    std::vector<TMVector> P(static_cast<std::size_t>(Count));
    for (TMVector& V : P) In >> V.X >> V.Y >> V.Z;
    return P;
}

// Each axis is compared separately, so a failure names the axis and the place that was checked.
void ExpectNear(const TMVector& A, const TMVector& B, double Tol, const std::string& Where) {
    EXPECT_NEAR(A.X, B.X, Tol) << Where;
    EXPECT_NEAR(A.Y, B.Y, Tol) << Where;
    EXPECT_NEAR(A.Z, B.Z, Tol) << Where;
}

// One drawing: its import against the lines ezdxf printed for it.
void CheckDrawing(const std::string& File, const std::string& Version, const std::vector<std::string>& Expected) {
    TGeometryInterface D;
    const std::vector<std::string> Console = ConsoleLinesOf([&] { ImportDXF(File, D); });
    std::string Said;
    for (const std::string& L : Console) Said += L + "\n";
    const std::string Where = Version;
    int At = 0;
    // Past the end, Next returns nullptr. The dynamic_cast then gives null and the ASSERT_NE
    // fails, instead of reading out of range.
    const auto Next = [&]() -> TGeometry* { return At < D.Count() ? &D.Items(At++) : nullptr; };
    for (const std::string& Line : Expected) {
        std::istringstream In(Line);
        std::string Kind;
        In >> Kind;
        if (Kind == "units") {
            int Code = 0;
            double Metres = 0;
            // The line gives the unit code and how many metres one unit is. The drawing's second
            // point has X = 2 units, so the import, which scales to metres, must give 2 * Metres,
            // within a tolerance relative to Metres.
            In >> Code >> Metres;
            auto* L = dynamic_cast<TGeoPline*>(Next());
            ASSERT_NE(L, nullptr) << Code;
            EXPECT_NEAR(L->Polyline().Point(1)->X, 2 * Metres, 1e-12 * Metres) << "$INSUNITS " << Code;
        } else if (Kind == "LINE" || Kind == "POLY") {
            // A LINE always has two points, while a POLY states its point count first.
            int N = 2;
            if (Kind == "POLY") In >> N;
            auto* L = dynamic_cast<TGeoPline*>(Next());
            ASSERT_NE(L, nullptr) << Where << " " << Line;
            const std::vector<TMVector> P = ReadPoints(In, N);
            ASSERT_EQ(L->Polyline().Count(), N) << Where << " " << Line;
            for (int I = 0; I < N; ++I) ExpectNear(L->Polyline().Point(I)->Vector(), P[I], 1e-12, Where + " " + Line);
        } else if (Kind == "ARC") {
            double X, Y, Z, R, A0, A1;
            In >> X >> Y >> Z >> R >> A0 >> A1;
            auto* A = dynamic_cast<TGeoArc*>(Next());
            ASSERT_NE(A, nullptr) << Where;
            // Angles are given in degrees. The arc's GetPoint(0) and GetPoint(2) must be the
            // points at those angles. For example, centre (0,0,0), R 1 and A0 = 90 give a start of
            // (0,1,0).
            const double D0 = A0 * std::numbers::pi / 180, D1 = A1 * std::numbers::pi / 180;
            ExpectNear(A->Arc().GetPoint(0)->Vector(), {X + R * std::cos(D0), Y + R * std::sin(D0), Z}, 1e-9, Where + " arc start");
            ExpectNear(A->Arc().GetPoint(2)->Vector(), {X + R * std::cos(D1), Y + R * std::sin(D1), Z}, 1e-9, Where + " arc end");
        } else if (Kind == "CIRCLE") {
            double X, Y, Z, R;
            In >> X >> Y >> Z >> R;
            auto* L = dynamic_cast<TGeoPline*>(Next());
            ASSERT_NE(L, nullptr) << Where;
            // A circle is imported as a polyline of more than 8 points. Each point lies at radius
            // R from the centre in XY and at the centre's Z.
            ASSERT_GT(L->Polyline().Count(), 8);
            for (int I = 0; I < L->Polyline().Count(); ++I) {
                const TMVector P = L->Polyline().Point(I)->Vector();
                EXPECT_NEAR(std::hypot(P.X - X, P.Y - Y), R, 1e-9) << Where;
                EXPECT_NEAR(P.Z, Z, 1e-12) << Where;
            }
        } else if (Kind == "MESH") {
            int M, N;
            In >> M >> N;
            auto* G = dynamic_cast<TGeoMesh*>(Next());
            ASSERT_NE(G, nullptr) << Where;
            ASSERT_EQ(G->Net().NumU(), M);
            ASSERT_EQ(G->Net().NumV(), N);
            // Mesh points are printed row by row, so point (I, J) is at P[I * N + J].
            const std::vector<TMVector> P = ReadPoints(In, M * N);
            for (int I = 0; I < M; ++I)
                for (int J = 0; J < N; ++J) ExpectNear(G->Net().Point(I, J).Vector(), P[I * N + J], 1e-12, Where + " mesh");
        } else if (Kind == "POLYFACE" || Kind == "FACE") {
            // A POLYFACE states its face count, and each face is a triangle. A FACE is a single
            // quad.
            int Faces = 1, Corners = 4;
            if (Kind == "POLYFACE") {
                In >> Faces;
                Corners = 3;
            }
            auto* G = dynamic_cast<TGeoPGonlist*>(Next());
            ASSERT_NE(G, nullptr) << Where << " " << Kind;
            ASSERT_EQ(G->Facets().Count(), Faces) << Where;
            const std::vector<TMVector> P = ReadPoints(In, Faces * Corners);
            for (int F = 0; F < Faces; ++F) {
                ASSERT_EQ(G->Facets().Polygon(F)->CornerCount(), Corners) << Where;
                for (int K = 0; K < Corners; ++K)
                    ExpectNear(G->Facets().Polygon(F)->Corner(K)->Vector(), P[F * Corners + K], 1e-12, Where + " " + Kind);
            }
        } else if (Kind == "SKIP") {
            std::string What;
            In >> What;
            // Paper-space is matched by the stem "paper-space entit", which covers both singular
            // and plural. Other names need a leading space so they do not match the tail of a
            // longer word.
            EXPECT_NE(Said.find(What == "paper-space" ? "paper-space entit" : " " + What), std::string::npos)
                << Where << ": " << What << " not named\n" << Said;
        }
    }
    EXPECT_EQ(At, D.Count()) << Where << ": more entities than the drawing holds";
}

}  // namespace

TEST_F(TDxfDifferential, WhatEzdxfWritesArrivesWithEveryCoordinate) {
    if (!HavePythonModule("ezdxf")) GTEST_SKIP() << "python3-ezdxf is not installed";
    const auto Folder = TempFile("ezdxf-drawings");
    std::filesystem::create_directories(Folder);
    int Status = 0;
    // The peer script writes the drawings into Folder. For each drawing it prints "file <path>
    // <version>", followed by the lines that drawing must produce.
    std::istringstream Out(RunCommand(Python() + " '" + SARNOVA_SOURCE_DIR + "/tests/exchange/peers/ezdxf_drawings.py' '" +
                                          Folder.string() + "'",
                                      Status));
    ASSERT_EQ(Status, 0) << Out.str();
    std::string File, Version;
    std::vector<std::string> Expected;
    int Drawings = 0;
    // Checks the drawing gathered so far. File is empty before the first "file" line, so the first
    // call does nothing.
    const auto Check = [&] {
        if (File.empty()) return;
        CheckDrawing(File, Version, Expected);
        ++Drawings;
    };
    for (std::string Line; std::getline(Out, Line);) {
        if (Line.starts_with("file ")) {
            Check();
            std::istringstream In(Line.substr(5));
            In >> File >> Version;
            Expected.clear();
        } else {
            Expected.push_back(Line);
        }
    }
    // The last drawing has no "file" line after it, so it is checked here.
    Check();
    // The count guards against a script that prints fewer drawings: without it, those drawings
    // would pass unchecked.
    EXPECT_EQ(Drawings, 7 + 25);
}

TEST_F(TDxfDifferential, EzdxfReadsEveryCoordinateWeWrite) {
    if (!HavePythonModule("ezdxf")) GTEST_SKIP() << "python3-ezdxf is not installed";
    auto Line = std::make_unique<TGeoPline>();
    // Values from sin and steps of 1e-5 have long binary expansions, so they check that no digits
    // are lost in the written text.
    for (int I = 0; I < 5; ++I) Line->Polyline().AddPoint(0.125 * I, std::sin(I), 1e-5 * I);
    auto Mesh = std::make_unique<TGeoMesh>();
    for (int I = 0; I < 4; ++I)
        for (int J = 0; J < 4; ++J) Mesh->Net().Point(I, J).SetXYZ(I + 10, J, 0.5 * I * J);
    auto Facets = std::make_unique<TGeoPGonlist>();
    Facets->Facets().Add(QuadFromVectors({0, 0, 3}, {1, 0, 3}, {1, 1, 3.5}, {0, 1, 3}));
    auto Arc = std::make_unique<TGeoArc>();
    Arc->Arc().SetFrame(ArcFromAngles({2, 3, 0}, {0, 0, -1}, 1.5, 0.5, 2));
    // The arc's end points are taken before the arc is moved into Doc.
    const TMVector Start = Arc->Arc().GetPoint(0)->Vector(), End = Arc->Arc().GetPoint(2)->Vector();
    Doc.Add(std::move(Line));
    Doc.Add(std::move(Mesh));
    Doc.Add(std::move(Facets));
    Doc.Add(std::move(Arc));
    const std::string Path = TempFile("ours.dxf").string();
    ExportDXF(Path, Doc);
    // ezdxf's recover reader audits the file while loading it. The script prints each coordinate
    // with %r, which gives enough digits for the value to read back exactly.
    WriteTemp("coordinates.py",
              "import sys, math\n"
              "from ezdxf import recover\n"
              "doc, auditor = recover.readfile(sys.argv[1])\n"
              "print('errors', len(auditor.errors), 'fixes', len(auditor.fixes))\n"
              "for e in doc.modelspace():\n"
              "    t = e.dxftype()\n"
              "    if t == 'POLYLINE':\n"
              "        print(t, ' '.join('%r %r %r' % tuple(v.dxf.location) for v in e.vertices))\n"
              "    elif t == '3DFACE':\n"
              "        print(t, ' '.join('%r %r %r' % tuple(e.dxf.get(k)) for k in ('vtx0', 'vtx1', 'vtx2', 'vtx3')))\n"
              "    elif t == 'ARC':\n"
              "        s, f = e.start_point, e.end_point\n"
              "        print(t, '%r %r %r %r %r %r' % (s.x, s.y, s.z, f.x, f.y, f.z))\n");
    int Status = 0;
    std::istringstream Out(RunCommand(Python() + " '" + TempFile("coordinates.py").string() + "' '" + Path + "'", Status));
    ASSERT_EQ(Status, 0) << Out.str();
    std::string Line1;
    std::getline(Out, Line1);
    // The first printed line must report no audit errors and no fixes.
    EXPECT_EQ(Line1, "errors 0 fixes 0");
    std::vector<std::vector<TMVector>> Polylines, Faces;
    std::vector<TMVector> Arcs;
    for (std::string L; std::getline(Out, L);) {
        std::istringstream In(L);
        std::string Kind;
        In >> Kind;
        std::vector<TMVector> P;
        // Reads x y z triples until the line runs out.
        for (TMVector V; In >> V.X >> V.Y >> V.Z;) P.push_back(V);
        if (Kind == "POLYLINE") Polylines.push_back(P);
        else if (Kind == "3DFACE") Faces.push_back(P);
        else if (Kind == "ARC") Arcs = P;
    }
    // The polyline, then the mesh as a polygon mesh of 16 vertices, m by n.
    ASSERT_EQ(Polylines.size(), 2u);
    ASSERT_EQ(Polylines[0].size(), 5u);
    for (int I = 0; I < 5; ++I) ExpectNear(Polylines[0][I], {0.125 * I, std::sin(I), 1e-5 * I}, 1e-14, "polyline");
    ASSERT_EQ(Polylines[1].size(), 16u);
    for (int I = 0; I < 4; ++I)
        for (int J = 0; J < 4; ++J) ExpectNear(Polylines[1][I * 4 + J], {I + 10.0, double(J), 0.5 * I * J}, 1e-14, "mesh");
    ASSERT_EQ(Faces.size(), 1u);
    const TMVector Quad[] = {{0, 0, 3}, {1, 0, 3}, {1, 1, 3.5}, {0, 1, 3}};
    for (int K = 0; K < 4; ++K) ExpectNear(Faces[0][K], Quad[K], 1e-14, "3DFACE");
    ASSERT_EQ(Arcs.size(), 2u);
    // The tolerance here is looser than for the other checks, because ezdxf rebuilds the arc's end
    // points from the centre, radius and angles instead of reading them.
    ExpectNear(Arcs[0], Start, 1e-9, "arc start");
    ExpectNear(Arcs[1], End, 1e-9, "arc end");
}
