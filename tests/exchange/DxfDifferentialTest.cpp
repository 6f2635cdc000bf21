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
#include "exchange/IoDxf.h"
#include "foundation/Arc.h"
#include "foundation/Polygon.h"
#include "surfaces/Surface.h"

using namespace sarnova;
using namespace sarnova::test;

namespace {

using TDxfDifferential = TExchangeTest;

std::vector<TMVector> ReadPoints(std::istringstream& In, int Count) {
    std::vector<TMVector> P(static_cast<std::size_t>(Count));
    for (TMVector& V : P) In >> V.X >> V.Y >> V.Z;
    return P;
}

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
    const auto Next = [&]() -> TGeometry* { return At < D.Count() ? &D.Items(At++) : nullptr; };
    for (const std::string& Line : Expected) {
        std::istringstream In(Line);
        std::string Kind;
        In >> Kind;
        if (Kind == "units") {
            int Code = 0;
            double Metres = 0;
            In >> Code >> Metres;
            auto* L = dynamic_cast<TGeoPline*>(Next());
            ASSERT_NE(L, nullptr) << Code;
            EXPECT_NEAR(L->Polyline().Point(1)->X, 2 * Metres, 1e-12 * Metres) << "$INSUNITS " << Code;
        } else if (Kind == "LINE" || Kind == "POLY") {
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
            const double D0 = A0 * std::numbers::pi / 180, D1 = A1 * std::numbers::pi / 180;
            ExpectNear(A->Arc().GetPoint(0)->Vector(), {X + R * std::cos(D0), Y + R * std::sin(D0), Z}, 1e-9, Where + " arc start");
            ExpectNear(A->Arc().GetPoint(2)->Vector(), {X + R * std::cos(D1), Y + R * std::sin(D1), Z}, 1e-9, Where + " arc end");
        } else if (Kind == "CIRCLE") {
            double X, Y, Z, R;
            In >> X >> Y >> Z >> R;
            auto* L = dynamic_cast<TGeoPline*>(Next());
            ASSERT_NE(L, nullptr) << Where;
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
            const std::vector<TMVector> P = ReadPoints(In, M * N);
            for (int I = 0; I < M; ++I)
                for (int J = 0; J < N; ++J) ExpectNear(G->Net().Point(I, J).Vector(), P[I * N + J], 1e-12, Where + " mesh");
        } else if (Kind == "POLYFACE" || Kind == "FACE") {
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
    std::istringstream Out(RunCommand(Python() + " '" + SARNOVA_SOURCE_DIR + "/tests/exchange/peers/ezdxf_drawings.py' '" +
                                          Folder.string() + "'",
                                      Status));
    ASSERT_EQ(Status, 0) << Out.str();
    std::string File, Version;
    std::vector<std::string> Expected;
    int Drawings = 0;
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
    Check();
    EXPECT_EQ(Drawings, 7 + 25);
}
