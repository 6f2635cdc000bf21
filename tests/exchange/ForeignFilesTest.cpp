// Files written by other programs: what they hold arrives, nothing else does, and what is left out is
// named on the console (or the file is refused naming the line).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <numeric>
#include <random>
#include <sstream>
#include <tuple>

#include "ExchangeFixtures.h"
#include "document/GPline.h"
#include "document/Settings.h"
#include "entities/GArc.h"
#include "entities/GBSurf.h"
#include "entities/GCircle.h"
#include "entities/GGonList.h"
#include "entities/GMesh.h"
#include "entities/GPlane.h"
#include "entities/GPointList.h"
#include "entities/PointList.h"
#include "exchange/ExchangeText.h"
#include "exchange/IoAnsys.h"
#include "exchange/IoCSV.h"
#include "exchange/IoDxf.h"
#include "exchange/IoIV.h"
#include "exchange/IGESFile.h"
#include "exchange/IoIges.h"
#include "foundation/Arc.h"
#include "exchange/IoProteus.h"
#include "exchange/IoSTL.h"
#include "exchange/IoSrf.h"
#include "exchange/IoSus.h"
#include "foundation/Polygon.h"
#include "IgesPeer.h"
#include "naval/GPList.h"
#include "surfaces/Surface.h"

using namespace sarnova;
using namespace sarnova::test;

namespace {

using TForeignFiles = TExchangeTest;

std::string FileOf(const char* Name) { return std::string(SARNOVA_SOURCE_DIR) + "/tests/exchange/files/" + Name; }

// The console lines of Run joined, one per line.
template <class F>
std::string ConsoleOf(F Run) {
    std::string Text;
    for (const std::string& L : ConsoleLinesOf(Run)) Text += L + "\n";
    return Text;
}

bool Holds(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

}  // namespace

TEST_F(TForeignFiles, NothingIsInventedFromWhatOnlyPlacesOrFramesGeometry) {
    // A B-rep face: the loop's curve lies in the surface's parameter space, not in the model.
    const std::string Iges = ConsoleOf([&] { ImportIGES(FileOf("iges-brep-trimmed-face.igs"), Doc); });
    ASSERT_EQ(Doc.Count(), 1);
    EXPECT_NE(dynamic_cast<TGeoBSurf*>(&Doc.Items(0)), nullptr);
    EXPECT_TRUE(Holds(Iges, "1 parameter-space curve")) << Iges;
    EXPECT_TRUE(Holds(Iges, "1 face (type 510)")) << Iges;
    EXPECT_TRUE(Holds(Iges, "1 loop (type 508)")) << Iges;

    // The sheet border of a drawing lies in paper space.
    TGeometryInterface Drawing;
    const std::string Dxf = ConsoleOf([&] { ImportDXF(FileOf("dxf-paper-space-border.dxf"), Drawing); });
    ASSERT_EQ(Drawing.Count(), 1);
    EXPECT_EQ(dynamic_cast<TGeoPline&>(Drawing.Items(0)).Polyline().Count(), 2) << "the model-space LINE";
    EXPECT_TRUE(Holds(Dxf, "1 paper-space entity")) << Dxf;
}

TEST_F(TForeignFiles, InventorSeparatorsEndTheirCoordinatesAndNamedNodesAreShared) {
    ImportInventor(FileOf("iv-separator-scope.iv"), Doc);
    ASSERT_EQ(Doc.Count(), 1);
    // The facets as corner lists, in whatever order the list keeps them.
    const auto CornersOf = [](const TPolygonList& Facets) {
        std::vector<std::vector<TMVector>> All;
        for (int F = 0; F < Facets.Count(); ++F) {
            All.emplace_back();
            for (int K = 0; K < Facets.Polygon(F)->CornerCount(); ++K) All.back().push_back(Facets.Polygon(F)->Corner(K)->Vector());
        }
        std::sort(All.begin(), All.end(), [](const auto& A, const auto& B) {
            return std::tie(A[0].X, A[0].Y, A[0].Z, A[1].X, A[1].Y) < std::tie(B[0].X, B[0].Y, B[0].Z, B[1].X, B[1].Y);
        });
        return All;
    };
    const std::vector<std::vector<TMVector>> Expected = {
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{0, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{5, 5, 5}, {6, 5, 5}, {6, 6, 5}}};
    EXPECT_EQ(CornersOf(dynamic_cast<TGeoPGonlist&>(Doc.Items(0)).Facets()), Expected);

    // DEF names a node; USE gives it again (here after a Separator with points of its own).
    const std::string Text =
        "#Inventor V2.1 ascii\n"
        "Separator {\n"
        "  DEF Pts Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0 ] }\n"
        "  DEF Red Material { diffuseColor 1 0 0 }\n"
        "  Separator { Coordinate3 { point [ 7 7 7, 8 8 8, 9 9 9 ] } }\n"
        "  Coordinate3 { point [ 4 4 4, 5 5 5, 6 6 6 ] }\n"
        "  USE Pts\n"
        "  IndexedLineSet { coordIndex [ 0, 1, 2, -1 ] }\n"
        "  USE Elsewhere\n"
        "}\n";
    TGeometryInterface Shared;
    const std::string Console = ConsoleOf([&] { ImportInventor(WriteTemp("shared.iv", Text), Shared); });
    ASSERT_EQ(Shared.Count(), 1);
    const TPolyline& Line = *dynamic_cast<TGeoPList&>(Shared.Items(0)).Polylines().Items(0);
    ASSERT_EQ(Line.Count(), 3);
    EXPECT_EQ(Line.Point(1)->Vector(), (TMVector{1, 0, 0}));
    EXPECT_TRUE(Holds(Console, "1 shared node (USE)")) << Console;

    TGeometryInterface Named;
    ImportInventor(FileOf("iv-def-coordinate3.iv"), Named);
    ASSERT_EQ(Named.Count(), 2);
    EXPECT_EQ(CornersOf(dynamic_cast<TGeoPGonlist&>(Named.Items(1)).Facets()),
              (std::vector<std::vector<TMVector>>{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}},
                                                  {{0, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                                                  {{5, 5, 5}, {6, 5, 5}, {6, 6, 5}}}));
    EXPECT_EQ(dynamic_cast<TGeoPList&>(Named.Items(0)).Polylines().Items(0)->Count(), 4);
}

TEST_F(TForeignFiles, DrawingsKeepElevationsAndUnits) {
    ImportDXF(FileOf("dxf-r12-polyline-elevation.dxf"), Doc);
    ASSERT_EQ(Doc.Count(), 1);
    const TPolyline& Waterline = dynamic_cast<TGeoPline&>(Doc.Items(0)).Polyline();
    ASSERT_EQ(Waterline.Count(), 4);
    for (int I = 0; I < 4; ++I) EXPECT_EQ(Waterline.Point(I)->Z, 2.5) << I;
    EXPECT_EQ(Waterline.Point(1)->X, 5);

    // US survey feet, and two bulges counted once each.
    TGeometryInterface Survey;
    const std::string Console = ConsoleOf([&] { ImportDXF(FileOf("dxf-survey-feet-bulges.dxf"), Survey); });
    EXPECT_TRUE(Holds(Console, "2 polyline bulges (drawn straight)")) << Console;
    EXPECT_TRUE(Holds(Console, "the drawing is in US survey feet")) << Console;
    ASSERT_GE(Survey.Count(), 1);

    // The four survey units convert; a code no table names is said and left as it is.
    const std::pair<int, double> Units[] = {
        {21, 1200.0 / 3937}, {22, 100.0 / 3937}, {23, 3600.0 / 3937}, {24, 6336000.0 / 3937}, {99, 1}};
    // The HEADER section holds wherever it stands: before the ENTITIES, or after them.
    const std::string Header = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n", Entities =
        "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n1\n20\n0\n30\n0\n11\n2\n21\n0\n31\n0\n0\nENDSEC\n";
    for (const bool HeaderLast : {false, true})
        for (const auto& [Code, Metres] : Units) {
            const std::string H = Header + std::to_string(Code) + "\n0\nENDSEC\n";
            const std::string Text = (HeaderLast ? Entities + H : H + Entities) + "0\nEOF\n";
            TGeometryInterface D;
            const std::string Said = ConsoleOf([&] { ImportDXF(WriteTemp("units.dxf", Text), D); });
            ASSERT_EQ(D.Count(), 1);
            EXPECT_NEAR(dynamic_cast<TGeoPline&>(D.Items(0)).Polyline().Point(1)->X, 2 * Metres, 1e-12 * Metres)
                << Code << (HeaderLast ? " header last" : "");
            if (Code == 99) {
                EXPECT_TRUE(Holds(Said, "$INSUNITS 99 names no unit")) << Said;
            }
        }
}

TEST_F(TForeignFiles, DroppedDataIsRefusedOrSaid) {
    // A negative count is refused, naming its line.
    const std::string Sus = ErrorOf([&] { ImportSus(FileOf("sus-b-count-negative.sus"), Doc); });
    EXPECT_TRUE(Holds(Sus, "a count cannot be negative (-4)\r\nLine: 262")) << Sus;
    EXPECT_EQ(Doc.Count(), 0);

    // A stray line between the blocks is named; the time simulation's blocks are no stray lines.
    std::string Text = ReadText(FileOf("sus-b-count-negative.sus"));
    Text.replace(Text.find("\nB\n        -4\n"), 15, "\nstray words\nB\n         4\n");
    Text += "C\n0\nD\n1\n0.0 0.0\n";
    TGeometryInterface Compartments;
    const std::string Stray = ConsoleOf([&] { ImportSus(WriteTemp("stray.sus", Text), Compartments); });
    EXPECT_EQ(Compartments.Count(), 5) << "the hull and 4 compartments";
    EXPECT_TRUE(Holds(Stray, "not imported: 1 line that starts no block (from line 261)")) << Stray;

    // A DAM file of garbage is refused, though its companion SUS file holds a valid hull.
    const std::string Dam = ErrorOf([&] { ImportProteusDam(FileOf("dam-garbage.dam"), Doc); });
    EXPECT_TRUE(Holds(Dam, "the DAM file holds no DAM, GROUP or OPENING record (line 2: 'this is not")) << Dam;
    EXPECT_EQ(Doc.Count(), 0);

    // Runs of one point become a point list.
    const std::string Csv = ConsoleOf([&] { ImportCSVPolylines(FileOf("csv-points-between-blank-lines.csv"), Doc); });
    ASSERT_EQ(Doc.Count(), 1);
    const TPointCloud& Cloud = dynamic_cast<TGeoPointList&>(Doc.Items(0)).Cloud();
    ASSERT_EQ(Cloud.Count(), 3);
    EXPECT_EQ(Cloud.Point(2)->Vector(), (TMVector{7, 8, 9}));
    EXPECT_TRUE(Holds(Csv, "3 runs of one point imported as a point list")) << Csv;

    // Files read as they stream in refuse what is no regular file rather than wait on it.
    const auto Pipe = TempFile("pipe.csv");
    std::filesystem::remove(Pipe);
    ASSERT_EQ(mkfifo(Pipe.c_str(), 0600), 0);
    for (const auto Import : {ImportCSVPolylines, ImportAnsys, ImportSTL})
        EXPECT_TRUE(Holds(ErrorOf([&] { Import(Pipe.string(), Doc); }), "Not a regular file"));
    std::filesystem::remove(Pipe);

    // A cut script: what it holds, and the warning.
    TGeometryInterface Ansys;
    const std::string Cut = ConsoleOf([&] { ImportAnsys(FileOf("ansys-cut-half.ans"), Ansys); });
    EXPECT_GT(Ansys.Count(), 0);
    EXPECT_TRUE(Holds(Cut, "ends without FINISH, SAVE or /EXIT")) << Cut;
    const std::string Whole = "/PREP7\nK,1,0,0,0\nK,2,1,0,0\nL,1,2\nL,1,9\nK,3,1\nFINISH\n";
    TGeometryInterface Complete;
    const std::string Said = ConsoleOf([&] { ImportAnsys(WriteTemp("whole.ans", Whole), Complete); });
    EXPECT_EQ(Complete.Count(), 1);
    EXPECT_FALSE(Holds(Said, "FINISH")) << Said;
    EXPECT_TRUE(Holds(Said, "1 geometry command (wrong number of fields), 1 geometry command (naming an undefined point)"))
        << Said;
}

TEST_F(TForeignFiles, SurfaceExportsWriteTheKnotsInUseAndLeaveOutOnlyWhatCannotBeWritten) {
    // A document just opened has not worked its knots out yet.
    Doc.LoadFromFile(FileOf("srf-plate-after-load.geo"));
    TMesh Long(600, 2);
    for (int I = 0; I < 600; ++I)
        for (int J = 0; J < 2; ++J) Long.Point(I, J).SetXYZ(I, J, 0);
    auto Mesh = std::make_unique<TGeoMesh>();
    Mesh->Net().Assign(Long);
    Mesh->SetName("LongMesh");
    Doc.Add(std::move(Mesh));
    const std::string Path = TempFile("plate.srf").string();
    const std::string Console = ConsoleOf([&] { ExportSrf(Path, Doc); });
    EXPECT_TRUE(Holds(Console, "SRF export to " + Path + ": LongMesh left out: ")) << Console;
    const std::string Text = ReadText(Path);
    EXPECT_TRUE(Holds(Text, "\n1\nPlate\n")) << Text;
    EXPECT_TRUE(Holds(Text, "\n3, 3\n4, 3\n0, 0, 0, 1, 2, 2, 2\n0, 0, 0, 1, 1, 1\n")) << Text;

    // IGES leaves the same mesh out by its name; an unnamed item is named by its place and kind.
    Doc.Items(1).SetName("");
    const std::string IgesPath = TempFile("plate.igs").string();
    const std::string Iges = ConsoleOf([&] {
        TUnitsAnswer Metres(iuMetres);
        ExportIGES(IgesPath, Doc);
    });
    EXPECT_TRUE(Holds(Iges, "IGES export to " + IgesPath + ": unnamed item 2 (TMesh) left out: ")) << Iges;
}

TEST_F(TForeignFiles, CustomKnotCurvesKeepTheirRangeThroughIgesTrips) {
    // The quarter circle of OpenCASCADE's file is rational (weights 1, 0.707, 1): it comes in as
    // points on the circle of radius 1 mm about (0, 0, 5) mm.
    const std::string Original = FileOf("iges-occ-curves-mm.igs");
    const std::string Said = ConsoleOf([&] { ImportIGES(Original, Doc); });
    EXPECT_TRUE(Holds(Said, ": 1 rational B-spline curve(s) come in as polylines through points on them")) << Said;
    const double Mm = 0.001 / MetresPerDesignUnit();
    int Quarters = 0;
    for (int I = 0; I < Doc.Count(); ++I) {
        const TMBox B = Doc.Items(I).GetExtents();
        auto* L = dynamic_cast<TGeoPline*>(&Doc.Items(I));
        if (!L || std::fabs(B.Min.Z - 5 * Mm) > 1e-12 || std::fabs(B.Max.Z - 5 * Mm) > 1e-12) continue;
        ++Quarters;
        ASSERT_GT(L->Polyline().Count(), 8);
        for (int J = 0; J < L->Polyline().Count(); ++J) {
            const TRPoint& P = *L->Polyline().Point(J);
            EXPECT_NEAR(std::hypot(P.X, P.Y), Mm, 1e-9 * Mm) << J;
            EXPECT_GE(std::min(P.X, P.Y), -1e-12) << J;
        }
    }
    EXPECT_EQ(Quarters, 1);

    // The same quarter with its weights 1, a parabola of range [0, pi / 2]: the range is read back
    // after each trip.
    std::string Text = ReadText(Original);
    const std::size_t Weight = Text.find("0.707106781");
    ASSERT_NE(Weight, std::string::npos);
    Text.replace(Weight, 11, "1.000000000");
    std::string From = WriteTemp("occ-curves-polynomial.igs", Text);
    for (int Trip = 0; Trip < 3; ++Trip) {
        TGeometryInterface D;
        ImportIGES(From, D);
        const std::string To = TempFile("trip" + std::to_string(Trip) + ".igs").string();
        {
            TUnitsAnswer Millimetres(iuMillimetres);
            ExportIGES(To, D);
        }
        TIGESFile F;
        F.LoadFromFile(To);
        int Curves = 0;
        for (int I = 0; I < F.Count(); ++I) {
            if (F.Items(I)->EntityType != 126) continue;
            const std::vector<double> P = F.Items(I)->ReadParameters();
            const int K = static_cast<int>(P[1]), M = static_cast<int>(P[2]);
            const double Start = P[static_cast<std::size_t>(12 + 5 * K + M + 1)], End = P[static_cast<std::size_t>(12 + 5 * K + M + 2)];
            if (Curves++ == 1) {
                EXPECT_NEAR(Start, 0, 1e-12) << Trip;
                EXPECT_NEAR(End, 1.570796327, 1e-9) << Trip;
            }
        }
        EXPECT_EQ(Curves, 2);
        From = To;
    }
}

namespace {

// An IGES file of entities given as type, use flag and parameters: the members of composite curves
// named by their place in the list (0-based: directory entry 2 i + 1).
struct TIgesEntry {
    int Type;
    int Use;
    std::vector<double> Parameters;
    // The directory entry of the entity's matrix (124); 0 for none.
    int Matrix = 0;
    int Form = 0;
};

std::string IgesFileOf(const std::vector<TIgesEntry>& Entries, const std::string& Name) {
    TIGESFile File;
    File.StartLines = {"test"};
    for (const TIgesEntry& E : Entries) {
        TIGESEntity& Added = *File.Add(std::make_unique<TIGESEntity>(E.Type));
        Added.Status.EntityUse = E.Use;
        Added.Status.Subordinate = E.Use == 5 ? 1 : 0;
        Added.TransformationMatrix = E.Matrix;
        Added.FormNumber = E.Form;
        for (double V : E.Parameters) {
            if (V == std::floor(V)) Added.AddIntegerParameter(static_cast<long long>(V));
            else Added.AddRealParameter(V);
        }
        Added.EndParameters();
    }
    const std::string Path = TempFile(Name).string();
    File.SaveToFile(Path);
    return Path;
}

int DE(int Index) { return 2 * Index + 1; }

// The number the console puts before Words ("...: 3 curve(s) come in twice"); 0 when not said.
int CountSaid(const std::string& Console, const std::string& Words) {
    const std::size_t At = Console.find(Words);
    if (At == std::string::npos) return 0;
    std::size_t From = At;
    while (From > 0 && std::isdigit(static_cast<unsigned char>(Console[From - 1]))) --From;
    return From == At ? -1 : std::stoi(Console.substr(From, At - From));
}

}  // namespace

TEST_F(TForeignFiles, CurvesReachedOnlyAsParameterCurvesStayOutWhateverTheirOwnFlag) {
    // The real case: OpenCASCADE 5.2 writes a trimmed face whose parameter-space composite's 15
    // members carry no parametric use flag. Only the surface and the model-space composite with its
    // 15 members arrive, all on the part (x 3..63, y 411..432, z 178..218 mm, in metres here).
    const std::string Console = ConsoleOf([&] { ImportIGES(FileOf("iges-composite-pspace-members.igs"), Doc); });
    EXPECT_EQ(Doc.Count(), 17) << Console;
    for (int I = 0; I < Doc.Count(); ++I) {
        const TMBox B = Doc.Items(I).GetExtents();
        EXPECT_GT(B.Min.Z, 0.17) << I << " " << Doc.Items(I).ClassName();
        EXPECT_GT(B.Min.Y, 0.4) << I << " " << Doc.Items(I).ClassName();
    }
    EXPECT_TRUE(Holds(Console, "16 parameter-space curve")) << Console;
    EXPECT_TRUE(Holds(Console, "bounds not applied: 1 trimmed surface (type 144)")) << Console;

    // The same structure generated: a model-space line always arrives; a composite named as a
    // parameter-space curve (by a curve on a surface, a boundary or a loop) stays out with its
    // members, flagged or not, down to a composite inside it; a member shared with a model-space
    // composite arrives.
    const std::vector<double> Surface = {128, 1, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1,
                                         0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 1, 0, 1};
    for (const int Flag : {0, 5})
        for (const int Referrer : {142, 141, 508}) {
            // 0 surface, 1 model line, 2-3 members, 4 inner composite of 3, 5 composite of 2 and 4,
            // 6 model-space composite of 3 and 1, 7 the referrer.
            std::vector<TIgesEntry> E = {{128, 0, Surface},
                                         {110, 0, {110, 0, 0, 0, 5, 0, 0}},
                                         {110, Flag, {110, 0, 0, 0, 1, 0, 0}},
                                         {110, Flag, {110, 1, 0, 0, 1, 1, 0}},
                                         {102, Flag, {102, 1, double(DE(3))}},
                                         {102, 5, {102, 2, double(DE(2)), double(DE(4))}},
                                         {102, 0, {102, 2, double(DE(3)), double(DE(1))}}};
            if (Referrer == 142) E.push_back({142, 0, {142, 0, double(DE(0)), double(DE(5)), 0, 1}});
            if (Referrer == 141) E.push_back({141, 0, {141, 1, 1, double(DE(0)), 1, 0, 1, 1, double(DE(5))}});
            if (Referrer == 508) E.push_back({508, 0, {508, 1, 0, 0, 1, 1, 1, 0, double(DE(5))}});
            E[5].Use = Flag;
            TGeometryInterface D;
            const std::string Said = ConsoleOf([&] { ImportIGES(IgesFileOf(E, "pspace.igs"), D); });
            const std::string Case = std::to_string(Referrer) + " flag " + std::to_string(Flag);
            // The surface, the model line, the shared member, the model-space composite.
            EXPECT_EQ(D.Count(), 4) << Case << "\n" << Said;
            EXPECT_TRUE(Holds(Said, "3 parameter-space curve")) << Case << "\n" << Said;
        }
}

namespace {

// A rational quadratic B-spline (type 126) of radius R about the origin in z = 0 through the given
// number of quarters from (R, 0, 0) counter-clockwise, as writers give circles and arcs.
std::vector<double> RationalArc(int Quarters, double R) {
    const double Corners[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
    const int N = 2 * Quarters + 1;
    std::vector<double> P = {126, double(N - 1), 2, 0, 0, 0, 0, 0, 0, 0};
    for (int Q = 1; Q < Quarters; ++Q) P.insert(P.end(), {double(Q), double(Q)});
    P.insert(P.end(), 3, double(Quarters));
    for (int I = 0; I < N; ++I) P.push_back(I % 2 ? std::sqrt(0.5) : 1);
    for (int I = 0; I < N; ++I) P.insert(P.end(), {R * Corners[I][0], R * Corners[I][1], 0});
    P.insert(P.end(), {0, double(Quarters), 0, 0, 1});
    return P;
}

}  // namespace

TEST_F(TForeignFiles, RationalCurvesComeInOnTheirCurveAndSurfaceDefiningCurvesStayOut) {
    // Entity 0 is a model-space line in every case but the rational ones.
    const TIgesEntry Model = {110, 0, {110, 0, 0, 0, 5, 0, 0}};
    const TIgesEntry Line1 = {110, 0, {110, 0, 1, 0, 1, 1, 0}}, Line2 = {110, 0, {110, 0, 2, 0, 1, 2, 0}};
    const TIgesEntry Generatrix = {126, 0, {126, 3, 3, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1,
                                            1, 0, 0, 2, 1, 0, 3, 0, 0, 4, 1, 0, 0, 1, 0, 0, 1}};
    struct TCase {
        const char* What;
        std::vector<TIgesEntry> Entries;
        int Count;     // entities in the document
        int Defining;  // curves named as defining a surface
        int Rational;  // rational curves named
    };
    const std::vector<TCase> Cases = {
        {"ruled surface's rails", {Model, Line1, Line2, {118, 0, {118, double(DE(1)), double(DE(2)), 0, 0}}}, 1, 2, 0},
        {"revolution's axis and generatrix", {Model, Line1, Generatrix, {120, 0, {120, double(DE(1)), double(DE(2)), 0, 1}}}, 1, 2, 0},
        {"tabulated cylinder's composite directrix",
         {Model, Line1, Line2, {102, 0, {102, 2, double(DE(1)), double(DE(2))}}, {122, 0, {122, double(DE(3)), 0, 0, 1}}},
         1, 3, 0},
        {"directrix member shared with a model-space composite",
         {Model, Line1, Line2, {102, 0, {102, 2, double(DE(1)), double(DE(2))}}, {122, 0, {122, double(DE(3)), 0, 0, 1}},
          {102, 0, {102, 1, double(DE(1))}}},
         3, 2, 0},
        {"rail that is a curve on a surface's model-space curve",
         {Model, Line1, Line2, {118, 0, {118, double(DE(1)), double(DE(2)), 0, 0}},
          {142, 0, {142, 0, double(DE(3)), 0, double(DE(1)), 1}}},
         2, 1, 0},
        {"rational whole circle", {{126, 0, RationalArc(4, 35)}}, 1, 0, 1},
        {"rational quarter in a model-space composite", {{126, 0, RationalArc(1, 35)}, {102, 0, {102, 1, double(DE(0))}}}, 2, 0, 1},
    };
    for (const TCase& C : Cases) {
        TGeometryInterface D;
        const std::string Said = ConsoleOf([&] { ImportIGES(IgesFileOf(C.Entries, "defining.igs"), D); });
        EXPECT_EQ(D.Count(), C.Count) << C.What << "\n" << Said;
        EXPECT_EQ(Holds(Said, std::to_string(C.Defining) + (C.Defining == 1 ? " curve" : " curves") + " defining a surface"),
                  C.Defining > 0)
            << C.What << "\n" << Said;
        EXPECT_EQ(Holds(Said, ": " + std::to_string(C.Rational) + " rational B-spline curve(s) come in as polylines"), C.Rational > 0)
            << C.What << "\n" << Said;
        EXPECT_FALSE(Holds(Said, "weights other than 1")) << C.What << "\n" << Said;
        if (C.Rational == 0) continue;
        // Every point on the circle (in the document's unit: as far from the centre as the first).
        for (int I = 0; I < D.Count(); ++I) {
            auto* L = dynamic_cast<TGeoPline*>(&D.Items(I));
            ASSERT_NE(L, nullptr) << C.What;
            TPolyline& On = L->Polyline();
            ASSERT_GT(On.Count(), 8) << C.What;
            const double R = std::hypot(On.Point(0)->X, On.Point(0)->Y);
            for (int J = 0; J < On.Count(); ++J)
                EXPECT_NEAR(std::hypot(On.Point(J)->X, On.Point(J)->Y), R, 1e-9 * R) << C.What << " " << I << " " << J;
        }
    }
}

namespace {

// A rational B-spline curve as a file gives it, evaluated from the definition: the Cox-de Boor
// basis on half-open knot intervals, [u_i, u_i+1) for the curve at T, (u_i, u_i+1] for its limit
// from below.
struct TRationalCurve {
    int Degree = 3;
    std::vector<double> Knots, Weights;
    std::vector<TMVector> Poles;
    double V0 = 0, V1 = 0;

    double Basis(int I, int P, double T, bool FromBelow) const {
        if (P == 0) {
            const double A = Knots[std::size_t(I)], B = Knots[std::size_t(I) + 1];
            return (FromBelow ? A < T && T <= B : A <= T && T < B) ? 1.0 : 0.0;
        }
        double Sum = 0;
        const double L = Knots[std::size_t(I + P)] - Knots[std::size_t(I)];
        const double R = Knots[std::size_t(I + P + 1)] - Knots[std::size_t(I + 1)];
        if (L > 0) Sum += (T - Knots[std::size_t(I)]) / L * Basis(I, P - 1, T, FromBelow);
        if (R > 0) Sum += (Knots[std::size_t(I + P + 1)] - T) / R * Basis(I + 1, P - 1, T, FromBelow);
        return Sum;
    }

    TMVector At(double T, bool FromBelow) const {
        TMVector Sum{0, 0, 0};
        double W = 0;
        for (int I = 0; I < int(Poles.size()); ++I) {
            const double B = Basis(I, Degree, T, FromBelow) * Weights[std::size_t(I)];
            Sum = VectorAdd(Sum, VectorScale(Poles[std::size_t(I)], B));
            W += B;
        }
        return VectorScale(Sum, 1 / W);
    }

    std::vector<double> Parameters() const {
        std::vector<double> P = {126, double(Poles.size() - 1), double(Degree), 0, 0, 0, 0};
        P.insert(P.end(), Knots.begin(), Knots.end());
        P.insert(P.end(), Weights.begin(), Weights.end());
        for (const TMVector& Q : Poles) P.insert(P.end(), {Q.X, Q.Y, Q.Z});
        P.insert(P.end(), {V0, V1, 0, 0, 1});
        return P;
    }
};

}  // namespace

TEST_F(TForeignFiles, RationalCurvesComeInPieceByPieceWhereTheyJump) {
    // Random rational curves of degrees 1 to 5 whose inner knots repeat up to once more than the
    // order, on their knots' whole range or a narrower one, some placed by a matrix: each piece
    // between two jumps (a knot repeated as often as the order) is a polyline of its own that runs
    // from the piece's start to its end, its points on the curve.
    std::mt19937 Random(105);
    const auto Uniform = [&](double A, double B) { return std::uniform_real_distribution<double>(A, B)(Random); };
    const auto Between = [&](int A, int B) { return std::uniform_int_distribution<int>(A, B)(Random); };
    const int Rounds = std::getenv("SARNOVA_LONG") ? 600 : 40;
    int Jumps = 0;
    for (int Round = 0; Round < Rounds; ++Round) {
        TRationalCurve C;
        C.Degree = Between(1, 5);
        const int Order = C.Degree + 1;
        const double Span = std::pow(10.0, Between(-6, 3)), Start = Between(0, 1) ? 0.0 : Uniform(-2, 2) * Span;
        C.Knots.assign(std::size_t(Order), Start);
        std::vector<double> Inner;
        for (int K = Between(0, 4); K > 0; --K) Inner.push_back(Uniform(0.05, 0.95));
        std::sort(Inner.begin(), Inner.end());
        for (double K : Inner)
            for (int M = Between(1, Order + (Between(0, 3) == 0)); M > 0; --M) C.Knots.push_back(Start + K * Span);
        C.Knots.insert(C.Knots.end(), std::size_t(Order), Start + Span);
        const std::size_t N = C.Knots.size() - std::size_t(Order);
        for (std::size_t I = 0; I < N; ++I) {
            C.Poles.push_back({Uniform(-100, 100), Uniform(-100, 100), Uniform(-100, 100)});
            C.Weights.push_back(Uniform(0.25, 4));
        }
        double T0 = Start, T1 = Start + Span;
        if (Between(0, 2) == 0) {
            T0 = Start + Uniform(0, 0.4) * Span;
            T1 = Start + Uniform(0.6, 1) * Span;
            C.V0 = T0, C.V1 = T1;
        } else {
            C.V0 = T0, C.V1 = T1;
        }
        std::vector<TIgesEntry> Entries;
        TMMatrix Placed = IdentityMatrix;
        if (Between(0, 3) == 0) {
            const double A = Uniform(0, 6.28), B = Uniform(0, 6.28);
            const TMVector X{std::cos(A), std::sin(A), 0}, Z{std::sin(A) * std::sin(B), -std::cos(A) * std::sin(B), std::cos(B)};
            const TMVector Y = VectorCross(X, Z), Move{Uniform(-500, 500), Uniform(-500, 500), Uniform(-500, 500)};
            std::vector<double> M = {124};
            for (int R = 0; R < 3; ++R) {
                const double Row[4] = {(&X.X)[R], (&Y.X)[R], (&Z.X)[R], (&Move.X)[R]};
                for (int K = 0; K < 4; ++K) {
                    Placed[R][K] = Row[K];
                    M.push_back(Row[K]);
                }
            }
            Entries.push_back({124, 0, M});
        }
        Entries.push_back({126, 0, C.Parameters(), Entries.empty() ? 0 : DE(0)});
        const auto OnCurve = [&](double T, bool FromBelow) {
            const TMVector P = C.At(T, FromBelow);
            TMVector Q;
            for (int R = 0; R < 3; ++R) (&Q.X)[R] = Placed[R][0] * P.X + Placed[R][1] * P.Y + Placed[R][2] * P.Z + Placed[R][3];
            return Q;
        };
        // The pieces as the definition gives them: each knot interval of the range sampled in 8
        // steps per order, a piece ending where its limit and the next interval's start differ.
        std::vector<std::vector<TMVector>> Expected;
        std::vector<double> Breaks = {T0};
        for (double K : C.Knots)
            if (K > Breaks.back() && K < T1) Breaks.push_back(K);
        Breaks.push_back(T1);
        const int Steps = 8 * Order;
        for (std::size_t B = 0; B + 1 < Breaks.size(); ++B) {
            const TMVector First = OnCurve(Breaks[B], false);
            if (Expected.empty() || VectorLength(VectorFromTo(Expected.back().back(), First)) > 1e-9) Expected.push_back({First});
            for (int J = 1; J <= Steps; ++J)
                Expected.back().push_back(J == Steps ? OnCurve(Breaks[B + 1], true)
                                                     : OnCurve(Breaks[B] + (Breaks[B + 1] - Breaks[B]) * J / Steps, false));
        }
        Jumps += int(Expected.size()) - 1;

        TGeometryInterface D;
        const std::string Said = ConsoleOf([&] { ImportIGES(IgesFileOf(Entries, "rational-jump.igs"), D); });
        std::ostringstream Case;
        Case << "round " << Round << " degree " << C.Degree << " span " << Span << " range " << T0 << " .. " << T1 << "\n" << Said;
        ASSERT_EQ(D.Count(), int(Expected.size())) << Case.str();
        EXPECT_EQ(Holds(Said, "1 of them jump where a knot repeats as often as the order: their pieces come in as " +
                                  std::to_string(Expected.size()) + " polylines"),
                  Expected.size() > 1)
            << Case.str();
        for (int I = 0; I < D.Count(); ++I) {
            TPolyline& Got = dynamic_cast<TGeoPline&>(D.Items(I)).Polyline();
            const std::vector<TMVector>& Want = Expected[std::size_t(I)];
            ASSERT_EQ(Got.Count(), int(Want.size())) << Case.str() << " piece " << I;
            for (int J = 0; J < Got.Count(); ++J) {
                const TMVector Off = VectorFromTo(Got.Point(J)->Vector(), Want[std::size_t(J)]);
                ASSERT_LE(VectorLength(Off), 1e-6) << Case.str() << " piece " << I << " point " << J;
            }
        }
    }
    EXPECT_GT(Jumps, Rounds / 8) << "too few curves that jump to tell";
}

TEST_F(TForeignFiles, BSplinesWhoseKnotsDecreaseAreLeftOutAndCurvesRunningRoundTheirSeamAreSaid) {
    // A cubic through six points; with Periodic, a closed one of seven points wrapped by three, on
    // knots -3 .. 10 (its own range 0 .. 7).
    const auto Curve = [](std::vector<double> Knots, double V0, double V1, bool Periodic) {
        std::vector<TMVector> Poles;
        if (Periodic)
            for (int I = 0; I < 10; ++I) Poles.push_back({50 * std::cos(2 * std::numbers::pi * (I % 7) / 7), 50 * std::sin(2 * std::numbers::pi * (I % 7) / 7), 5.0 * (I % 2)});
        else
            Poles = {{0, 0, 0}, {30, 40, 0}, {60, -20, 10}, {90, 30, -10}, {120, 0, 5}, {150, 20, 0}};
        std::vector<double> P = {126, double(Poles.size() - 1), 3, 0, Periodic ? 1.0 : 0.0, 1, Periodic ? 1.0 : 0.0};
        P.insert(P.end(), Knots.begin(), Knots.end());
        P.insert(P.end(), Poles.size(), 1.0);
        for (const TMVector& Q : Poles) P.insert(P.end(), {Q.X, Q.Y, Q.Z});
        P.insert(P.end(), {V0, V1, 0, 0, 1});
        return TIgesEntry{126, 0, P};
    };
    std::vector<double> Round;
    for (int K = -3; K <= 10; ++K) Round.push_back(K);
    const std::vector<double> Clamped = {0, 0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1, 1}, Decreasing = {0, 0, 0, 0, 2.0 / 3, 1.0 / 3, 1, 1, 1, 1};
    // A surface of 2 x 3 points, degrees 1 and 1, whose knots in v run 0 0 1 0.5 1.
    std::vector<double> Surface = {128, 1, 2, 1, 1, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0.5, 1, 1, 1, 1, 1, 1, 1};
    for (int J = 0; J < 3; ++J)
        for (int I = 0; I < 2; ++I) Surface.insert(Surface.end(), {double(I), double(J), 0.5 * I * J});
    Surface.insert(Surface.end(), {0, 1, 0, 1});
    const struct {
        const char* What;
        TIgesEntry Entry;
        int Count;
        const char* Said;  // nullptr: nothing said
    } Cases[] = {
        {"periodic, its range round the seam", Curve(Round, 5, 9, true), 1, "1 periodic B-spline curve(s) come in cut at the end of their knots"},
        {"periodic, its range below the seam", Curve(Round, -2, 3, true), 1, "1 periodic B-spline curve(s) come in cut"},
        {"periodic, on its own range", Curve(Round, 1, 6, true), 1, nullptr},
        {"not periodic, its range past its knots", Curve(Clamped, -0.5, 1.5, false), 1, nullptr},
        {"knots that decrease", Curve(Decreasing, 0.1, 0.9, false), 0, "not imported: 1 B-spline curve (type 126) whose knots decrease"},
        {"surface knots that decrease in v", {128, 0, Surface}, 0, "not imported: 1 B-spline surface (type 128) whose knots decrease"},
    };
    const TIgesEntry Line = {110, 0, {110, 0, 0, 0, 5, 0, 0}};
    for (const auto& C : Cases) {
        TGeometryInterface D;
        const std::string Said = ConsoleOf([&] { ImportIGES(IgesFileOf({Line, C.Entry}, "knots.igs"), D); });
        EXPECT_EQ(D.Count(), 1 + C.Count) << C.What << "\n" << Said;
        EXPECT_EQ(Holds(Said, "periodic") || Holds(Said, "decrease"), C.Said != nullptr) << C.What << "\n" << Said;
        if (C.Said) {
            EXPECT_TRUE(Holds(Said, C.Said)) << C.What << "\n" << Said;
        }
    }
    // A file of such a curve alone brings nothing and says why.
    const std::string Refused = ErrorOf([&] { ImportIGES(IgesFileOf({Curve(Decreasing, 0.1, 0.9, false)}, "decrease.igs"), Doc); });
    EXPECT_TRUE(Holds(Refused, "nothing was imported: not imported: 1 B-spline curve (type 126) whose knots decrease")) << Refused;
    EXPECT_EQ(Doc.Count(), 0);
}

TEST_F(TForeignFiles, BilinearSurfacesComeInPlacedAndOnTheirRange) {
    // A surface of degrees 1 and 1 over a 4 x 3 net (x 0 .. 120, y 0 .. 60, z alternating 0 and 10)
    // is its net: it comes in where the entity's matrix puts it and on the range the file gives.
    const auto Net = [](int I, int J) { return TMVector{40.0 * I, 30.0 * J, 10.0 * ((I + J) % 2)}; };
    const auto Surface = [&](double U0, double U1, double V0, double V1) {
        std::vector<double> P = {128, 3, 2, 1, 1, 0, 0, 1, 0, 0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 0, 0, 0.5, 1, 1};
        P.insert(P.end(), 12, 1.0);
        for (int J = 0; J < 3; ++J)
            for (int I = 0; I < 4; ++I) {
                const TMVector Q = Net(I, J);
                P.insert(P.end(), {Q.X, Q.Y, Q.Z});
            }
        P.insert(P.end(), {U0, U1, V0, V1});
        return P;
    };
    // The surface at (u, v) from its hat functions.
    const auto At = [&](double U, double V) {
        const auto Hat = [](double T, double Peak, double Step) { return std::max(0.0, 1 - std::fabs(T - Peak) / Step); };
        TMVector Sum{0, 0, 0};
        for (int I = 0; I < 4; ++I)
            for (int J = 0; J < 3; ++J) Sum = VectorAdd(Sum, VectorScale(Net(I, J), Hat(U, I / 3.0, 1 / 3.0) * Hat(V, J / 2.0, 0.5)));
        return Sum;
    };
    const double C = std::cos(0.7), S = std::sin(0.7);
    const struct {
        const char* What;
        std::vector<TIgesEntry> Entries;
        std::vector<double> U, V;  // the parameters of the lines that come in
        bool Placed;
    } Cases[] = {
        {"whole", {{128, 0, Surface(0, 1, 0, 1)}}, {0, 1.0 / 3, 2.0 / 3, 1}, {0, 0.5, 1}, false},
        {"placed by a matrix",
         {{124, 0, {124, C, -S, 0, 100, S, C, 0, -50, 0, 0, 1, 20}}, {128, 0, Surface(0, 1, 0, 1), DE(0)}},
         {0, 1.0 / 3, 2.0 / 3, 1}, {0, 0.5, 1}, true},
        {"narrowed in u", {{128, 0, Surface(0.25, 0.75, 0, 1)}}, {0.25, 1.0 / 3, 2.0 / 3, 0.75}, {0, 0.5, 1}, false},
        {"narrowed in both", {{128, 0, Surface(0.1, 0.2, 0.6, 0.9)}}, {0.1, 0.2}, {0.6, 0.9}, false},
        {"a range past the net", {{128, 0, Surface(-1, 2, 0, 1)}}, {0, 1.0 / 3, 2.0 / 3, 1}, {0, 0.5, 1}, false},
    };
    for (const auto& K : Cases) {
        TGeometryInterface D;
        const std::string Said = ConsoleOf([&] { ImportIGES(IgesFileOf(K.Entries, "bilinear.igs"), D); });
        ASSERT_EQ(D.Count(), 1) << K.What << "\n" << Said;
        const TMesh& M = dynamic_cast<TGeoMesh&>(D.Items(0)).Net();
        ASSERT_EQ(M.NumU(), int(K.U.size())) << K.What;
        ASSERT_EQ(M.NumV(), int(K.V.size())) << K.What;
        // In the document's unit: the file is in metres, as the document.
        for (int I = 0; I < M.NumU(); ++I)
            for (int J = 0; J < M.NumV(); ++J) {
                TMVector Want = At(K.U[std::size_t(I)], K.V[std::size_t(J)]);
                if (K.Placed) Want = {C * Want.X - S * Want.Y + 100, S * Want.X + C * Want.Y - 50, Want.Z + 20};
                EXPECT_LE(VectorLength(VectorFromTo(M.Point(I, J).Vector(), Want)), 1e-9) << K.What << " " << I << " " << J;
            }
    }
}

TEST_F(TForeignFiles, IgesKindsLeftOutAreNamedInWords) {
    // Kinds real files hold that this import does not read, beside a line that comes in: named as a
    // user of the writing program knows them, in the order met; a type no writer is known to use by
    // its number.
    const TIgesEntry Line = {110, 0, {110, 0, 0, 0, 5, 0, 0}}, Point = {116, 0, {116, 1, 2, 3, 0}};
    const std::vector<TIgesEntry> Mixed = {
        Line, {104, 0, {104, 1, 0, 1, 0, 0, -1, 0, 1, 0, -1, 0}}, Point, Point, Point,
        {120, 0, {120, 0, 0, 0, 6.28}}, {122, 0, {122, 0, 0, 0, 1}}, {140, 0, {140, 0, 0, 1, 0, 2, 0}},
        {123, 0, {123, 0, 0, 1}}, {314, 0, {314, 50, 50, 50}}, {406, 0, {406, 1, 2}}, {406, 0, {406, 1, 3}},
        {5001, 0, {5001, 1}}};
    TGeometryInterface D;
    const std::string Said = ConsoleOf([&] { ImportIGES(IgesFileOf(Mixed, "kinds.igs"), D); });
    EXPECT_EQ(D.Count(), 1) << Said;
    EXPECT_TRUE(Holds(Said, "not imported: 1 conic arc (type 104), 3 points (type 116), 1 surface of revolution (type 120), "
                            "1 tabulated cylinder (type 122), 1 offset surface (type 140), 1 direction (type 123), "
                            "1 colour definition (type 314), 2 properties (type 406), 1 type 5001 entity\n"))
        << Said;
    EXPECT_TRUE(Holds(ConsoleOf([&] { ImportIGES(IgesFileOf({Line, Mixed[5], Mixed[5]}, "kinds2.igs"), D); }),
                      "not imported: 2 surfaces of revolution (type 120)\n"));

    // A file of points alone brings nothing and says so; the document stays as it was.
    const int Before = D.Count();
    const std::string Refused = ErrorOf([&] { ImportIGES(IgesFileOf({Point, Point, Point}, "points.igs"), D); });
    EXPECT_TRUE(Holds(Refused, "nothing was imported: not imported: 3 points (type 116)")) << Refused;
    EXPECT_EQ(D.Count(), Before);
}

namespace {

// A rational B-spline surface (type 128) of the given number of quarters of a cylinder of radius R
// about the z axis, from z = 0 to H: a rational quadratic across u, a line along v. With Weight
// given, every weight is that one (and the surface no cylinder).
std::vector<double> RationalCylinder(int Quarters, double R, double H, double Weight = 0) {
    const double Corners[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
    const int N = 2 * Quarters + 1;
    std::vector<double> P = {128, double(N - 1), 1, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int Q = 1; Q < Quarters; ++Q) P.insert(P.end(), {double(Q), double(Q)});
    P.insert(P.end(), 3, double(Quarters));
    P.insert(P.end(), {0, 0, 1, 1});
    for (int J = 0; J < 2; ++J)
        for (int I = 0; I < N; ++I) P.push_back(Weight > 0 ? Weight : I % 2 ? std::sqrt(0.5) : 1);
    for (int J = 0; J < 2; ++J)
        for (int I = 0; I < N; ++I) P.insert(P.end(), {R * Corners[I][0], R * Corners[I][1], H * J});
    P.insert(P.end(), {0, double(Quarters), 0, 1});
    return P;
}

}  // namespace

TEST_F(TForeignFiles, RationalSurfacesComeInOnTheirSurface) {
    // A cylinder written as a rational surface comes in as a mesh through points on it, named; one
    // whose weights are all the same is a plain surface; a B-rep face whose surface comes in whole
    // says its bounds are not applied.
    const struct {
        const char* What;
        std::vector<TIgesEntry> Entries;
        int Quarters;  // 0: no mesh
        bool Face;
    } Cases[] = {
        {"quarter", {{128, 0, RationalCylinder(1, 3, 2)}}, 1, false},
        {"whole", {{128, 0, RationalCylinder(4, 3, 2)}}, 4, false},
        {"weights all 2", {{128, 0, RationalCylinder(2, 3, 2, 2)}}, 0, false},
        {"face of a B-rep", {{128, 0, RationalCylinder(2, 3, 2)}, {510, 0, {510, double(DE(0)), 0, 0}}}, 2, true},
    };
    for (const auto& C : Cases) {
        TGeometryInterface D;
        const std::string Said = ConsoleOf([&] { ImportIGES(IgesFileOf(C.Entries, "rational.igs"), D); });
        ASSERT_EQ(D.Count(), 1) << C.What << "\n" << Said;
        EXPECT_EQ(Holds(Said, ": 1 rational B-spline surface(s) come in as meshes through points on them"), C.Quarters > 0)
            << C.What << "\n" << Said;
        EXPECT_EQ(Holds(Said, "bounds not applied: 1 face (type 510)"), C.Face) << C.What << "\n" << Said;
        EXPECT_FALSE(Holds(Said, "weights other than 1") && C.Quarters > 0) << C.What << "\n" << Said;
        if (C.Quarters == 0) {
            EXPECT_NE(dynamic_cast<TGeoBSurf*>(&D.Items(0)), nullptr) << C.What;
            continue;
        }
        auto* M = dynamic_cast<TGeoMesh*>(&D.Items(0));
        ASSERT_NE(M, nullptr) << C.What;
        // Every point on the cylinder (in the document's unit, as its first), from its start to its
        // end angle and bottom to top; the net fine enough for the eye.
        const TMesh& Net = M->Net();
        ASSERT_GE(Net.NumU(), 4 * C.Quarters + 1) << C.What;
        const double R = std::hypot(Net.Point(0, 0).X, Net.Point(0, 0).Y), H = Net.Point(0, Net.NumV() - 1).Z;
        double Turned = 0;
        for (int I = 0; I < Net.NumU(); ++I)
            for (int J = 0; J < Net.NumV(); ++J) {
                const TRPoint& P = Net.Point(I, J);
                EXPECT_NEAR(std::hypot(P.X, P.Y), R, 1e-9 * R) << C.What << " " << I << " " << J;
                EXPECT_NEAR(P.Z, H * J / (Net.NumV() - 1), 1e-9 * H) << C.What << " " << I << " " << J;
                if (I > 0 && J == 0) {
                    const TRPoint& Q = Net.Point(I - 1, 0);
                    Turned += std::atan2(Q.X * P.Y - Q.Y * P.X, Q.X * P.X + Q.Y * P.Y);
                }
            }
        EXPECT_NEAR(Turned, C.Quarters * std::numbers::pi / 2, 1e-9) << C.What;
        EXPECT_GT(R, 0) << C.What;
    }
}

TEST_F(TForeignFiles, APlaneBoundedByACurveSaysItsBoundIsNotApplied) {
    // A 50 x 30 rectangle (a closed composite of four lines) bounds the plane z = 0 in forms 1 (the
    // piece inside) and -1 (a hole); form 0 is the whole plane. The document's plane has no bound.
    const std::vector<TIgesEntry> Rectangle = {
        {110, 0, {110, 0, 0, 0, 50, 0, 0}}, {110, 0, {110, 50, 0, 0, 50, 30, 0}},
        {110, 0, {110, 50, 30, 0, 0, 30, 0}}, {110, 0, {110, 0, 30, 0, 0, 0, 0}},
        {102, 0, {102, 4, double(DE(0)), double(DE(1)), double(DE(2)), double(DE(3))}}};
    const auto Plane = [&](int Form, double Bound) {
        std::vector<TIgesEntry> E = Rectangle;
        E.push_back({108, 0, {108, 0, 0, 1, 0, Bound, 0, 0, 0, 0}, 0, Form});
        return E;
    };
    const struct {
        const char* What;
        std::vector<TIgesEntry> Entries;
        bool Said;
    } Cases[] = {
        {"form 1", Plane(1, DE(4)), true},
        {"form -1", Plane(-1, DE(4)), true},
        {"form 0", Plane(0, 0), false},
    };
    for (const auto& C : Cases) {
        TGeometryInterface D;
        const std::string Said = ConsoleOf([&] { ImportIGES(IgesFileOf(C.Entries, "plane.igs"), D); });
        int Planes = 0;
        for (int I = 0; I < D.Count(); ++I) Planes += dynamic_cast<TGeoPlane*>(&D.Items(I)) != nullptr;
        EXPECT_EQ(Planes, 1) << C.What << "\n" << Said;
        EXPECT_EQ(Holds(Said, "bounds not applied: 1 bounded plane (type 108)"), C.Said) << C.What << "\n" << Said;
    }
}

TEST_F(TForeignFiles, BSplineCurvesOfAnEmptyRangeComeInOverTheirKnots) {
    // A line from (0, 0, 0) to (1, 1, 0) over the knots [K0, K1], its range V0 .. V1. Some writers
    // leave the range at [0, 0]: the B-rep edges of a real file, whose peer reads them whole. The
    // line then runs over its knots, also as a composite's member; one whose knots hold no range
    // either is left out and named. A range past the knots is held to them.
    const auto Line = [](double K0, double K1, double V0, double V1) {
        return TIgesEntry{126, 0, {126, 1, 1, 0, 0, 1, 0, K0, K0, K1, K1, 1, 1, 0, 0, 0, 1, 1, 0, V0, V1, 0, 0, 1}};
    };
    const TIgesEntry Model = {110, 0, {110, 0, 0, 0, 5, 0, 0}};
    const TIgesEntry Composite = {102, 0, {102, 2, double(DE(0)), double(DE(1))}};
    const std::string Named = "1 B-spline curve (type 126) of an empty range";
    const struct {
        std::vector<TIgesEntry> Entries;
        int Count;
        bool LeftOut;
    } Cases[] = {{{Model, Line(-1, 0, 0, 0)}, 2, false},
                 {{Model, Line(-1, 0, 0.5, -0.5)}, 2, false},
                 {{Model, Line(-1, 0, -2, 0.5)}, 2, false},
                 {{Model, Line(-1, 0, -0.5, 0)}, 2, false},
                 {{Model, Line(0, 0, 0, 0)}, 1, true},
                 {{Model, Line(-1, 0, 0, 0), Composite}, 3, false},
                 {{Model, Line(0, 0, 0, 0), Composite}, 2, true}};
    for (const auto& C : Cases) {
        TGeometryInterface D;
        std::string Said;
        const std::string Error = ErrorOf([&] { Said = ConsoleOf([&] { ImportIGES(IgesFileOf(C.Entries, "no-range.igs"), D); }); });
        EXPECT_EQ(Error, "") << C.Count;
        ASSERT_EQ(D.Count(), C.Count) << Said;
        EXPECT_EQ(Holds(Said, Named), C.LeftOut) << Said;
        for (int I = 0; I < D.Count(); ++I) EXPECT_GT(D.Items(I).GetExtents().Max.X, D.Items(I).GetExtents().Min.X) << I;
        // The line or the composite that holds it, last in, ends at (1, 1, 0).
        if (C.LeftOut) continue;
        TGeometry& Last = D.Items(D.Count() - 1);
        const TMVector End = Last.GetPoint(Last.GetPointCount() - 1)->Vector();
        EXPECT_NEAR(VectorLength(VectorFromTo(End, {1, 1, 0})), 0, 1e-5) << C.Count;  // a range held 1e-6 inside
    }
}

TEST_F(TForeignFiles, MembersOfACompositePlacedByAMatrixComeInWhereTheCompositePutsThem) {
    // The composite turned a quarter about z and moved; its arc member has a matrix of its own (a lift
    // of 1), its line none. Each member comes in on its own too: its ends are corners of the
    // composite's points, and an export read back puts the arc at the same place.
    const std::vector<TIgesEntry> Entries = {
        {124, 0, {124, 0, -1, 0, 10, 1, 0, 0, 0, 0, 0, 1, 2}},
        {124, 0, {124, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1}},
        {100, 0, {100, 0, 0, 0, 5, 0, 0, 5}, DE(1)},
        {110, 0, {110, 0, 5, 1, -20, 5, 1}},
        {102, 0, {102, 2, double(DE(2)), double(DE(3))}, DE(0)},
    };
    ImportIGES(IgesFileOf(Entries, "placed-composite.igs"), Doc);
    ASSERT_EQ(Doc.Count(), 3);
    const auto Ends = [](TGeometry& G) {
        const int N = G.GetPointCount();
        return std::vector<TMVector>{G.GetPoint(0)->Vector(), G.GetPoint(N - 1)->Vector()};
    };
    TGeometry* Composite = nullptr;
    for (int I = 0; I < Doc.Count(); ++I)
        if (Doc.Items(I).GetPointCount() > 3) Composite = &Doc.Items(I);
    ASSERT_NE(Composite, nullptr);
    for (int I = 0; I < Doc.Count(); ++I) {
        if (&Doc.Items(I) == Composite) continue;
        for (const TMVector& End : Ends(Doc.Items(I))) {
            double Nearest = 1e30;
            for (int K = 0; K < Composite->GetPointCount(); ++K)
                Nearest = std::min(Nearest, VectorLength(VectorFromTo(End, Composite->GetPoint(K)->Vector())));
            EXPECT_LT(Nearest, 1e-9) << Doc.Items(I).ClassName() << " end " << End.X << " " << End.Y << " " << End.Z;
        }
    }
    const std::string Path = TempFile("placed-composite-out.igs").string();
    ExportIGES(Path, Doc);
    TGeometryInterface Back;
    ImportIGES(Path, Back);
    bool ArcBack = false;
    for (int I = 0; I < Back.Count(); ++I)
        if (auto* A = dynamic_cast<TGeoArc*>(&Back.Items(I))) {
            ArcBack = true;
            for (int I0 = 0; I0 < Doc.Count(); ++I0)
                if (auto* Was = dynamic_cast<TGeoArc*>(&Doc.Items(I0))) {
                    for (int K = 0; K < 3; ++K)
                        EXPECT_LT(VectorLength(VectorFromTo(A->Arc().GetPoint(K)->Vector(), Was->Arc().GetPoint(K)->Vector())), 1e-9) << K;
                }
        }
    EXPECT_TRUE(ArcBack);
}

TEST_F(TForeignFiles, AMemberOfNestedCompositesComesInWhereTheOutermostPutsIt) {
    // Composites nested up to three deep, each with or without a matrix, their lines with or without
    // one, in a shuffled directory order, some with a member they cannot join (a conic). Every line
    // comes in on its own as well as in its composite: it stands where its own matrix, then each
    // composite's from the inside out, put it. A composite comes in on its own when it can be joined
    // and no composite listing it was; the console counts the lines in a composite that came in and
    // the composites that came in as part of another.
    const int Rounds = std::getenv("SARNOVA_LONG") ? 300 : 25;
    for (int Round = 0; Round < Rounds; ++Round) {
        std::mt19937 Rng(7100 + Round);
        std::uniform_real_distribution<double> U(-1, 1);
        struct TMatrix { double M[3][4]; };
        // A rotation (a unit quaternion's) and a shift.
        const auto RandomMatrix = [&] {
            double Q[4], N = 0;
            for (double& V : Q) {
                V = U(Rng);
                N += V * V;
            }
            N = std::sqrt(N);
            const double A = Q[0] / N, B = Q[1] / N, C = Q[2] / N, D = Q[3] / N;
            return TMatrix{{{A * A + B * B - C * C - D * D, 2 * (B * C - A * D), 2 * (B * D + A * C), 100 * U(Rng)},
                            {2 * (B * C + A * D), A * A - B * B + C * C - D * D, 2 * (C * D - A * B), 100 * U(Rng)},
                            {2 * (B * D - A * C), 2 * (C * D + A * B), A * A - B * B - C * C + D * D, 100 * U(Rng)}}};
        };
        const auto Apply = [](const TMatrix& T, const std::array<double, 3>& P) {
            std::array<double, 3> R{};
            for (int I = 0; I < 3; ++I) R[I] = T.M[I][0] * P[0] + T.M[I][1] * P[1] + T.M[I][2] * P[2] + T.M[I][3];
            return R;
        };
        // Nodes: lines, composites and matrices; a node's parent composite, or -1.
        struct TNode {
            int Type = 0;
            int Parent = -1;
            int Matrix = -1;
            std::vector<int> Members;
            std::array<double, 3> A{}, B{};
            TMatrix T{};
        };
        std::vector<TNode> Nodes;
        const auto Add = [&](int Type, int Parent) {
            TNode N;
            N.Type = Type;
            N.Parent = Parent;
            Nodes.push_back(N);
        };
        const auto MaybeMatrix = [&] {
            if (Rng() % 2 == 0) return -1;
            Add(124, -1);
            Nodes.back().T = RandomMatrix();
            return static_cast<int>(Nodes.size()) - 1;
        };
        const auto Composite = [&](auto& Self, int Parent, int Depth) -> int {
            const int Me = static_cast<int>(Nodes.size());
            Add(102, Parent);
            Nodes[static_cast<std::size_t>(Me)].Matrix = MaybeMatrix();
            const int Count = 2 + static_cast<int>(Rng() % 2);
            for (int K = 0; K < Count; ++K) {
                int Member;
                if (Depth < 3 && Rng() % 3 == 0) {
                    Member = Self(Self, Me, Depth + 1);
                } else {
                    Member = static_cast<int>(Nodes.size());
                    Add(110, Me);
                    Nodes.back().A = {10 * U(Rng), 10 * U(Rng), 10 * U(Rng)};
                    Nodes.back().B = {10 * U(Rng), 10 * U(Rng), 10 * U(Rng)};
                    Nodes[static_cast<std::size_t>(Member)].Matrix = MaybeMatrix();
                }
                Nodes[static_cast<std::size_t>(Me)].Members.push_back(Member);
            }
            if (Rng() % 6 == 0) {
                Nodes[static_cast<std::size_t>(Me)].Members.push_back(static_cast<int>(Nodes.size()));
                Add(104, Me);
            }
            return Me;
        };
        for (int K = 1 + static_cast<int>(Rng() % 3); K > 0; --K) Composite(Composite, -1, 1);
        std::vector<int> Place(Nodes.size());
        std::iota(Place.begin(), Place.end(), 0);
        std::shuffle(Place.begin(), Place.end(), Rng);
        std::vector<TIgesEntry> Entries(Nodes.size());
        for (std::size_t I = 0; I < Nodes.size(); ++I) {
            const TNode& N = Nodes[I];
            TIgesEntry& E = Entries[static_cast<std::size_t>(Place[I])];
            E = {N.Type, 0, {double(N.Type)}, N.Matrix < 0 ? 0 : DE(Place[static_cast<std::size_t>(N.Matrix)])};
            if (N.Type == 124)
                for (const auto& Row : N.T.M) E.Parameters.insert(E.Parameters.end(), Row, Row + 4);
            if (N.Type == 110) {
                E.Parameters.insert(E.Parameters.end(), N.A.begin(), N.A.end());
                E.Parameters.insert(E.Parameters.end(), N.B.begin(), N.B.end());
            }
            if (N.Type == 102) {
                E.Parameters.push_back(double(N.Members.size()));
                for (const int M : N.Members) E.Parameters.push_back(DE(Place[static_cast<std::size_t>(M)]));
            }
            if (N.Type == 104) E.Parameters.insert(E.Parameters.end(), {1, 0, 1, 0, 0, -1, 0, 1, 0, 0, 1});
        }
        TGeometryInterface D;
        const std::string Said = ConsoleOf([&] { ImportIGES(IgesFileOf(Entries, "nested-placed.igs"), D); });
        // A composite fails with a conic among its members or a composite member that fails.
        std::vector<bool> Fails(Nodes.size(), false);
        for (std::size_t I = Nodes.size(); I-- > 0;)
            if (Nodes[I].Type == 104 || (Nodes[I].Type == 102 && Fails[I]))
                for (int P = Nodes[I].Parent; P >= 0 && !Fails[static_cast<std::size_t>(P)]; P = Nodes[static_cast<std::size_t>(P)].Parent)
                    Fails[static_cast<std::size_t>(P)] = true;
        int Count = 0, Twice = 0, Nested = 0;
        for (std::size_t I = 0; I < Nodes.size(); ++I) {
            const int P = Nodes[I].Parent;
            if (Nodes[I].Type == 110) {
                ++Count;
                Twice += !Fails[static_cast<std::size_t>(P)];
            }
            if (Nodes[I].Type == 102 && !Fails[I]) {
                const bool InParent = P >= 0 && !Fails[static_cast<std::size_t>(P)];
                Count += !InParent;
                Nested += InParent;
            }
        }
        EXPECT_EQ(D.Count(), Count) << "round " << Round << "\n" << Said;
        EXPECT_EQ(CountSaid(Said, " curve(s) come in twice"), Twice) << "round " << Round << "\n" << Said;
        EXPECT_EQ(CountSaid(Said, " composite curve(s) listed by others come in as part of those"), Nested) << "round " << Round << "\n" << Said;
        EXPECT_EQ(CountSaid(Said, " composite curves (type 102) with a conic arc (type 104) member") +
                      CountSaid(Said, " composite curve (type 102) with a conic arc (type 104) member"),
                  static_cast<int>(std::count(Fails.begin(), Fails.end(), true)))
            << "round " << Round << "\n" << Said;
        std::vector<std::array<std::array<double, 3>, 2>> Lines;
        for (int I = 0; I < D.Count(); ++I)
            if (auto* P = dynamic_cast<TGeoPline*>(&D.Items(I)); P && P->Polyline().Count() == 2) {
                const TRPoint &A = *P->Polyline().Point(0), &B = *P->Polyline().Point(1);
                Lines.push_back({{{A.X, A.Y, A.Z}, {B.X, B.Y, B.Z}}});
            }
        for (const TNode& N : Nodes) {
            if (N.Type != 110) continue;
            std::array<double, 3> A = N.A, B = N.B;
            for (const TNode* At = &N; At; At = At->Parent < 0 ? nullptr : &Nodes[static_cast<std::size_t>(At->Parent)])
                if (At->Matrix >= 0) {
                    A = Apply(Nodes[static_cast<std::size_t>(At->Matrix)].T, A);
                    B = Apply(Nodes[static_cast<std::size_t>(At->Matrix)].T, B);
                }
            const auto Near = [](const std::array<double, 3>& P, const std::array<double, 3>& Q) {
                return std::fabs(P[0] - Q[0]) + std::fabs(P[1] - Q[1]) + std::fabs(P[2] - Q[2]) < 1e-9;
            };
            const bool Found = std::any_of(Lines.begin(), Lines.end(), [&](const auto& L) {
                return (Near(L[0], A) && Near(L[1], B)) || (Near(L[0], B) && Near(L[1], A));
            });
            EXPECT_TRUE(Found) << "round " << Round << ": a line expected from (" << A[0] << ", " << A[1] << ", " << A[2]
                               << ") to (" << B[0] << ", " << B[1] << ", " << B[2] << ")\n" << Said;
        }
    }
}

TEST_F(TForeignFiles, AParameterSectionWithAStrayLineOrRecordsOutOfOrderOrLostReadsAllItCan) {
    // A file of lines, copious data and a composite, its parameter section damaged at a seeded place:
    // a line that is no record put in, a record repeated, two records swapped, a record lost. Each
    // record is taken by its sequence number: the document is the one of the whole file (but for the
    // entity whose record is lost and the composite holding it), and the console names the damage by
    // its line or entity.
    const int Rounds = std::getenv("SARNOVA_LONG") ? 200 : 12;
    for (int Round = 0; Round < Rounds; ++Round) {
        std::mt19937 Rng(8300 + Round);
        std::uniform_real_distribution<double> U(-50, 50);
        std::vector<TIgesEntry> Entries;
        for (int K = 0; K < 6; ++K) {
            if (Rng() % 2) {
                Entries.push_back({110, 0, {110, U(Rng), U(Rng), U(Rng), U(Rng), U(Rng), U(Rng)}});
            } else {
                std::vector<double> P = {106, 2, 5};
                for (int I = 0; I < 15; ++I) P.push_back(U(Rng));
                Entries.push_back({106, 0, P});
            }
        }
        Entries.push_back({102, 0, {102, 2, double(DE(0)), double(DE(1))}});
        const std::string Path = IgesFileOf(Entries, "whole.igs");
        std::vector<std::string> Lines;
        {
            std::ifstream In(Path);
            for (std::string L; std::getline(In, L);) Lines.push_back(L);
        }
        std::vector<std::size_t> Records;
        for (std::size_t I = 0; I < Lines.size(); ++I)
            if (Lines[I].size() >= 73 && Lines[I][72] == 'P') Records.push_back(I);
        const std::size_t At = Records[Rng() % Records.size()];
        const int Kind = Round % 4;
        std::string Said;
        int Lost = 0;
        if (Kind == 0) {
            std::string Junk(1 + Rng() % 89, ' ');
            for (char& C : Junk) C = static_cast<char>(' ' + Rng() % 95);
            Junk[0] = 'J';
            // A character "P" in column 73 and digits after it would make it a record.
            if (Junk.size() > 72) Junk[72] = 'x';
            Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(At), Junk);
            Said = "(" + std::to_string(At + 1) + "): a line in the parameter section that is no parameter record";
        } else if (Kind == 1) {
            Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(At), Lines[At]);
            Said = "(" + std::to_string(At + 2) + "): parameter record " + std::to_string(At - Records.front() + 1) + " again";
        } else if (Kind == 2) {
            std::size_t Other = At;
            while (Other == At) Other = Records[Rng() % Records.size()];
            std::swap(Lines[At], Lines[Other]);
            Said = "parameter records out of order";
        } else {
            // A record lost: its entity (and the composite, when it is a member) is left out by name.
            Lost = std::stoi(Lines[At].substr(64, 8));
            Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(At));
            Said = "directory entry " + std::to_string(Lost) + " (type " + std::to_string(Entries[std::size_t(Lost / 2)].Type) +
                   "): parameter record " + std::to_string(At - Records.front() + 1) + " is missing";
        }
        std::string Text;
        for (const std::string& L : Lines) Text += L + "\n";
        TGeometryInterface Whole, Damaged;
        ImportIGES(Path, Whole);
        std::string Error;
        const std::string Console =
            ConsoleOf([&] { Error = ErrorOf([&] { ImportIGES(WriteTemp("damaged.igs", Text), Damaged); }); });
        ASSERT_EQ(Error, "") << "round " << Round << "\n" << Console;
        EXPECT_TRUE(Holds(Console, Said)) << "round " << Round << ": " << Said << "\n" << Console;
        // The entities in the file's order, but for the lost one and the composite holding it.
        std::vector<int> Kept;
        const bool LostMember = Lost == DE(0) || Lost == DE(1);
        for (int I = 0; I < Whole.Count(); ++I)
            if (Lost == 0 || (DE(I) != Lost && !(I == Whole.Count() - 1 && (LostMember || Lost == DE(I))))) Kept.push_back(I);
        ASSERT_EQ(Damaged.Count(), static_cast<int>(Kept.size())) << "round " << Round << "\n" << Console;
        for (int J = 0; J < Damaged.Count(); ++J) {
            const int I = Kept[static_cast<std::size_t>(J)];
            auto &A = dynamic_cast<TGeoPline&>(Whole.Items(I)).Polyline(), &B = dynamic_cast<TGeoPline&>(Damaged.Items(J)).Polyline();
            ASSERT_EQ(A.Count(), B.Count()) << "round " << Round << ", entity " << I;
            for (int K = 0; K < A.Count(); ++K) EXPECT_TRUE(A.Point(K)->IsEqual(*B.Point(K))) << "round " << Round << ", entity " << I;
        }
    }
}

TEST_F(TForeignFiles, EntitiesReadFarFromWhereTheyStandComeInWhole) {
    // The import gives back the file's text of the entities it has converted. A composite at the end
    // of a large file names members at its start, and an arc there is placed by a matrix at the
    // start too: each must still find them, as must a composite at the start naming a member at the
    // end. Between them copious data of some hundred kilobytes.
    std::vector<TIgesEntry> Entries = {
        {124, 0, {124, 1, 0, 0, 10, 0, 1, 0, 20, 0, 0, 1, 30}},
        {110, 0, {110, 0, 0, 0, 1, 0, 0}},
        {110, 0, {110, 1, 0, 0, 1, 1, 0}},
        {110, 0, {110, 1, 1, 0, 0, 1, 0}},
    };
    const int Early = static_cast<int>(Entries.size());
    Entries.push_back({102, 0, {102, 2, 0, 0}});  // members set below
    constexpr int Padding = 120, Points = 200;
    for (int K = 0; K < Padding; ++K) {
        std::vector<double> P = {106, 2, Points};
        for (int I = 0; I < Points; ++I) {
            P.push_back(K + I * 0.0123456789);
            P.push_back(-K - I * 0.0987654321);
            P.push_back(0.5 + I * 0.00314159265);
        }
        Entries.push_back({106, 0, P});
    }
    const int Late = static_cast<int>(Entries.size());
    Entries.push_back({110, 0, {110, 7, 7, 7, 8, 7, 7}});
    Entries.push_back({102, 0, {102, 3, double(DE(1)), double(DE(2)), double(DE(3))}});
    Entries.push_back({100, 0, {100, 0, 0, 0, 5, 0, 0, 5}, DE(0)});
    Entries[static_cast<std::size_t>(Early)].Parameters = {102, 2, double(DE(Late)), double(DE(1))};
    const std::string Path = IgesFileOf(Entries, "far-apart.igs");
    ASSERT_GT(std::filesystem::file_size(Path), 800'000u);
    std::string Error;
    const std::string Said = ConsoleOf([&] { Error = ErrorOf([&] { ImportIGES(Path, Doc); }); });
    ASSERT_EQ(Error, "") << Said;
    // Three lines, a composite, the padding, a line, a composite and an arc.
    ASSERT_EQ(Doc.Count(), 3 + 1 + Padding + 3) << Said;
    // A composite's points run from the first piece's start to the last piece's end, each on a piece.
    const auto Expect = [&](TGeometry& G, const std::vector<std::pair<TMVector, TMVector>>& Members, const char* What) {
        const int N = G.GetPointCount();
        ASSERT_GE(N, 2) << What;
        EXPECT_LT(VectorLength(VectorFromTo(G.GetPoint(0)->Vector(), Members.front().first)), 1e-12) << What;
        EXPECT_LT(VectorLength(VectorFromTo(G.GetPoint(N - 1)->Vector(), Members.back().second)), 1e-12) << What;
        for (int I = 0; I < N; ++I) {
            const TMVector P = G.GetPoint(I)->Vector();
            double Nearest = 1e30;
            for (const auto& [A, B] : Members) {
                const TMVector AB = VectorFromTo(A, B);
                const double T = std::clamp(VectorDot(VectorFromTo(A, P), AB) / VectorDot(AB, AB), 0.0, 1.0);
                Nearest = std::min(Nearest, VectorLength(VectorFromTo(P, VectorAdd(A, VectorScale(AB, T)))));
            }
            EXPECT_LT(Nearest, 1e-12) << What << " point " << I;
        }
    };
    // Its members do not meet: the composite joins them straight.
    Expect(Doc.Items(3), {{{7, 7, 7}, {8, 7, 7}}, {{8, 7, 7}, {0, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}}, "composite at the start");
    TGeometry& Padded = Doc.Items(4 + Padding - 1);
    ASSERT_EQ(Padded.GetPointCount(), Points);
    EXPECT_NEAR(Padded.GetPoint(Points - 1)->X, Padding - 1 + (Points - 1) * 0.0123456789, 1e-12);
    Expect(Doc.Items(Doc.Count() - 2), {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}, {{1, 1, 0}, {0, 1, 0}}},
           "composite at the end");
    auto* Arc = dynamic_cast<TGeoArc*>(&Doc.Items(Doc.Count() - 1));
    ASSERT_NE(Arc, nullptr);
    EXPECT_LT(VectorLength(VectorFromTo(Arc->Arc().GetPoint(0)->Vector(), {15, 20, 30})), 1e-12);
    EXPECT_LT(VectorLength(VectorFromTo(Arc->Arc().GetPoint(2)->Vector(), {10, 25, 30})), 1e-12);
}

TEST_F(TForeignFiles, ACompositeCurveWithAMemberOfAnotherKindLeavesOnlyItselfOut) {
    // A composite member is joined like any curve, and comes in as part of the composite alone; a
    // point member adds nothing and is named; a composite with a member it cannot join (a conic) or
    // that holds itself is left out by name: the rest of the file comes in either way. The console
    // counts the curves that came in both on their own and in a composite that came in.
    const std::vector<TMVector> Bend = {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}};
    const std::vector<TIgesEntry> Cycle = {{102, 0, {102, 1, 3}}, {102, 0, {102, 1, 1}}, {110, 0, {110, 0, 0, 0, 0, 0, 7}}};
    struct TCase {
        std::string Path;
        int Count;                       // entities imported
        int Composite;                   // the index of the composite among them; -1: none
        std::vector<TMVector> Points;    // its points
        const char* Said;                // the console's "not imported" line; nullptr: none
        int Twice;                       // curves said to come in twice
        int Nested;                      // composites said to come in as part of others
    } Cases[] = {
        {FileOf("iges-nested-composite.igs"), 4, 2, Bend, nullptr, 2, 1},
        {FileOf("iges-free-composite-in-composite.igs"), 4, 3, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, nullptr, 3, 1},
        {FileOf("iges-composite-with-point.igs"), 3, 1, {{0, 0, 0}, {10, 0, 0}},
         "not imported: 1 point (type 116), 1 point (type 116) as a member of a composite curve\n", 1, 0},
        {FileOf("iges-composite-with-conic.igs"), 2, -1, {},
         "not imported: 1 conic arc (type 104), 1 composite curve (type 102) with a conic arc (type 104) member\n", 0, 0},
        {IgesFileOf(Cycle, "cycle.igs"), 1, -1, {}, "not imported: 2 composite curves (type 102) in a loop of members\n", 0, 0},
        // The line's only composites sit in loops: it comes in once.
        {FileOf("iges-composites-in-loops.igs"), 1, -1, {}, "not imported: 3 composite curves (type 102) in a loop of members\n", 0, 0},
    };
    for (const TCase& C : Cases) {
        TGeometryInterface Doc;
        std::string Error;
        const std::string Said = ConsoleOf([&] { Error = ErrorOf([&] { ImportIGES(C.Path, Doc); }); });
        ASSERT_EQ(Error, "") << C.Path << "\n" << Said;
        ASSERT_EQ(Doc.Count(), C.Count) << C.Path << "\n" << Said;
        if (C.Said) {
            EXPECT_TRUE(Holds(Said, C.Path + ": " + C.Said)) << Said;
        } else {
            EXPECT_FALSE(Holds(Said, "not imported")) << Said;
        }
        EXPECT_EQ(CountSaid(Said, " curve(s) come in twice"), C.Twice) << Said;
        EXPECT_EQ(CountSaid(Said, " composite curve(s) listed by others come in as part of those"), C.Nested) << Said;
        if (C.Composite < 0) continue;
        // The files are in millimetres, the document in metres.
        auto* Joined = dynamic_cast<TGeoPline*>(&Doc.Items(C.Composite));
        ASSERT_NE(Joined, nullptr) << C.Path;
        const TPolyline& Got = Joined->Polyline();
        ASSERT_EQ(Got.Count(), static_cast<int>(C.Points.size())) << C.Path << "\n" << DocumentText(Doc);
        for (int I = 0; I < Got.Count(); ++I)
            EXPECT_LT(VectorDistance(VectorScale(Got.Point(I)->Vector(), 1000), C.Points[static_cast<std::size_t>(I)]), 1e-12)
                << C.Path << " " << I;
    }
    // A trimmed surface whose model-space curve nests two composites: the surface and the curves.
    TGeometryInterface Doc;
    const std::string Path = FileOf("iges-trimmed-model-curve-nested-composite.igs");
    const std::string Said = ConsoleOf([&] { ImportIGES(Path, Doc); });
    EXPECT_GT(Doc.Count(), 0) << Said;
    EXPECT_FALSE(Holds(Said, "failed")) << Said;
}

TEST_F(TForeignFiles, IgesOfEightyColumnRecordsWithoutLineEndsReadsAsWithThem) {
    // OpenCASCADE's PRO19800.igs with its line ends taken out.
    const std::string Run = ReadText(FileOf("iges-80-column-records.igs"));
    ASSERT_EQ(Run.size(), 48u * 80u);
    std::string Lines;
    for (std::size_t At = 0; At < Run.size(); At += 80) Lines += Run.substr(At, 80) + "\r\n";
    TGeometryInterface WithEnds;
    ImportIGES(WriteTemp("pro19800.igs", Lines), WithEnds);
    ImportIGES(FileOf("iges-80-column-records.igs"), Doc);
    // Six curves, of which two only define a surface of revolution (its axis and generatrix).
    EXPECT_EQ(Doc.Count(), 4);
    EXPECT_EQ(DocumentText(Doc), DocumentText(WithEnds));
    // Blank lines between the records (a file passed through a mail tool), with line ends or without.
    for (const bool Ends : {true, false}) {
        std::string Spaced = "\n";
        for (std::size_t At = 0; At < Run.size(); At += 80)
            Spaced += Run.substr(At, 80) + (Ends ? "\n" : "") + (At % 560 == 0 ? "\n  \r\n" : "");
        TGeometryInterface Blank;
        ImportIGES(WriteTemp("pro19800-blank.igs", Spaced), Blank);
        EXPECT_EQ(DocumentText(Blank), DocumentText(WithEnds)) << Ends;
    }
    // Cut inside its last parameter record, with line ends or without: refused alike, saying where
    // the file ends, and the document keeps what it held.
    const std::string Before = DocumentText(Doc);
    const std::string Cut = Run.substr(0, 46 * 80 + 30);
    for (const char* End : {"", "\n", "\r\n", "\r"}) {
        std::string Text;
        for (std::size_t At = 0; At < Cut.size(); At += 80) Text += Cut.substr(At, 80) + (At + 80 < Cut.size() ? End : "");
        const std::string Path = WriteTemp("pro19800-cut.igs", Text);
        const std::string Error = ErrorOf([&] { ImportIGES(Path, Doc); });
        EXPECT_TRUE(Holds(Error, Path + "(46): IGES file ends inside its parameter section (no terminate record): directory entry "))
            << PrintableText(End) << ": " << Error;
        EXPECT_EQ(DocumentText(Doc), Before) << PrintableText(End);
    }
}

TEST_F(TForeignFiles, IgesGlobalRecordsOpeningWithTheSeparatorReadAsLaidOutPlainly) {
    // OpenCASCADE's bug24012_line.igs with its global section laid out again: a record ends after a
    // text parameter, blanks to column 72, and the next opens with the separator.
    const std::string Fixture = FileOf("iges-global-separator-opens-record.igs");
    TIGESFile File;
    File.LoadFromFile(Fixture);
    const TIGESGlobalSection& G = File.GlobalSection;
    EXPECT_EQ(G.FileName, "Filename.iges");
    EXPECT_EQ(G.NativeSystemID, "Open CASCADE 6.6");
    EXPECT_EQ(G.PreprocessorVersion, "Open CASCADE IGES processor 6.6");
    EXPECT_EQ(G.Units, iuMillimetres);
    EXPECT_EQ(G.Author, "admin");
    EXPECT_EQ(G.IGESVersion, 11);
    EXPECT_DOUBLE_EQ(G.MaxCoordinate, 14.241881);
    // The same file with the global section as OpenCASCADE wrote it.
    std::string Plain = ReadText(Fixture);
    const std::size_t From = Plain.find('\n') + 1, To = Plain.find("G0000004") + 9;
    Plain.replace(From, To - From,
                  ",,31HOpen CASCADE IGES processor 6.6,13HFilename.iges,                  G0000001\n"
                  "16HOpen CASCADE 6.6,31HOpen CASCADE IGES processor 6.6,32,308,15,308,15,G0000002\n"
                  ",1.,2,2HMM,1,0.01,15H20130605.132007,1E-007,14.241881,5Hadmin,,11,0,    G0000003\n"
                  "15H20130605.132007,;                                                    G0000004\n");
    const std::string PlainPath = WriteTemp("bug24012-plain.igs", Plain);
    TGeometryInterface Laid;
    ImportIGES(PlainPath, Laid);
    ImportIGES(Fixture, Doc);
    EXPECT_EQ(Doc.Count(), 1);
    EXPECT_EQ(DocumentText(Doc), DocumentText(Laid));
    if (!HavePeer()) GTEST_SKIP() << "OpenCASCADE's reader is not built";
    const auto Peer = PeerReport(Fixture);
    EXPECT_EQ(Peer.at("status"), "0");
    EXPECT_EQ(Peer, PeerReport(PlainPath));
}

namespace {


// Imports From and exports the document to To, in a fresh document.
void Trip(const std::string& From, const std::string& To) {
    TGeometryInterface D;
    ImportIGES(From, D);
    ExportIGES(To, D);
}

}  // namespace

TEST_F(TForeignFiles, IgesReadAndWrittenAgainGivesTheSameRecords) {
    // Three circles and a quarter arc placed by matrices of 8-digit rotations (30 degrees about x, a
    // vertical plane at 55 degrees): written, read and written again in the document's unit.
    // The file is in millimetres: written in metres its values are carried into metres, in
    // millimetres they stay as read.
    for (const TIGESUnits Units : {iuMetres, iuMillimetres}) {
        TUnitsAnswer Answer(Units);
        const std::string A = TempFile("trip-a.igs").string(), B = TempFile("trip-b.igs").string(),
                          C = TempFile("trip-c.igs").string();
        Trip(FileOf("iges-tilted-circles.igs"), A);
        Trip(A, B);
        Trip(B, C);
        const std::vector<std::string> First = EntityRecords(A);
        // A matrix and an arc for each of the four: two directory lines each and a parameter line.
        ASSERT_GE(First.size(), 24u) << IGESUnitName(Units);
        for (const std::string& Again : {B, C}) {
            const std::vector<std::string> Records = EntityRecords(Again);
            ASSERT_EQ(Records.size(), First.size()) << IGESUnitName(Units);
            for (std::size_t I = 0; I < First.size(); ++I) ASSERT_EQ(Records[I], First[I]) << IGESUnitName(Units);
        }
    }
}

namespace {

struct TShape {
    TMVector Centre, U, V;  // U, V: in-plane unit axes
    double Radius, Start, Sweep;
    bool Full;
};

TMVector OnShape(const TShape& S, double T) {
    return {S.Centre.X + S.Radius * (S.U.X * std::cos(T) + S.V.X * std::sin(T)),
            S.Centre.Y + S.Radius * (S.U.Y * std::cos(T) + S.V.Y * std::sin(T)),
            S.Centre.Z + S.Radius * (S.U.Z * std::cos(T) + S.V.Z * std::sin(T))};
}

}  // namespace

TEST_F(TForeignFiles, IgesArcsAndCirclesWrittenReadAndWrittenAgainGiveTheSameBytes) {
    // Arcs and circles of small radii far from the origin, short sweeps, tilted planes: written in
    // either unit, read and written again, the records do not change, and what is read back lies
    // where the shapes were (checked against points worked out here from the angles).
    std::mt19937 Random(105);
    const int Rounds = std::getenv("SARNOVA_LONG") ? 200 : 6;
    const auto Uniform = [&](double Lo, double Hi) { return std::uniform_real_distribution<double>(Lo, Hi)(Random); };
    for (int Round = 0; Round < Rounds; ++Round)
        for (const TIGESUnits Units : {iuMetres, iuMillimetres}) {
            TUnitsAnswer Answer(Units);
            TGeometryInterface D;
            std::vector<TShape> Shapes;
            for (int I = 0; I < 12; ++I) {
                const double Far = std::pow(10.0, Uniform(-1, 4));
                TShape S{{Uniform(-Far, Far), Uniform(-Far, Far), Uniform(-Far, Far)}, {}, {},
                         std::pow(10.0, Uniform(-4, 1)), Uniform(-3, 3), std::pow(10.0, Uniform(-4, 0.7)), I % 3 == 0};
                const TMVector N = VectorNormalise({Uniform(-1, 1), Uniform(-1, 1), Uniform(0.05, 1)});
                // VectorCross(A, B) is B x A: U = A x N, V = N x U.
                S.U = VectorNormalise(VectorCross(std::fabs(N.X) < 0.9 ? TMVector{1, 0, 0} : TMVector{0, 1, 0}, N));
                S.V = VectorCross(S.U, N);
                if (S.Full) {
                    auto C = std::make_unique<TGeoCircle>();
                    C->Circle().SetFrame(MakeCircle(S.Centre, N, S.Radius));
                    D.Add(std::move(C));
                } else {
                    auto A = std::make_unique<TGeoArc>();
                    A->Arc().SetStart(TRPoint(OnShape(S, S.Start)));
                    A->Arc().SetMid(TRPoint(OnShape(S, S.Start + S.Sweep / 2)));
                    A->Arc().SetEnd(TRPoint(OnShape(S, S.Start + S.Sweep)));
                    D.Add(std::move(A));
                }
                Shapes.push_back(S);
            }
            const std::string A = TempFile("gen-a.igs").string(), B = TempFile("gen-b.igs").string(),
                              C = TempFile("gen-c.igs").string();
            ExportIGES(A, D);
            Trip(A, B);
            Trip(B, C);
            const std::string Case = "round " + std::to_string(Round) + " in " + IGESUnitName(Units);
            const std::vector<std::string> First = EntityRecords(A);
            ASSERT_EQ(EntityRecords(B), First) << Case;
            ASSERT_EQ(EntityRecords(C), First) << Case;
            // Read back: each arc passes through its start and end, each circle has its centre and
            // radius, to the digits a file keeps.
            TGeometryInterface Back;
            ImportIGES(C, Back);
            ASSERT_EQ(Back.Count(), static_cast<int>(Shapes.size())) << Case;
            for (int I = 0; I < Back.Count(); ++I) {
                const TShape& S = Shapes[I];
                const double Tol = 1e-9 * (S.Radius + VectorLength(S.Centre));
                const auto Near = [&](const TMVector& P, const TMVector& Q) { return VectorLength(VectorFromTo(P, Q)) <= Tol; };
                if (S.Full) {
                    auto* G = dynamic_cast<TGeoCircle*>(&Back.Items(I));
                    ASSERT_TRUE(G) << Case << " shape " << I;
                    EXPECT_TRUE(Near(G->Circle().Point(0)->Vector(), S.Centre)) << Case << " shape " << I;
                    EXPECT_NEAR(G->Circle().Radius(), S.Radius, Tol) << Case << " shape " << I;
                } else {
                    auto* G = dynamic_cast<TGeoArc*>(&Back.Items(I));
                    ASSERT_TRUE(G) << Case << " shape " << I;
                    EXPECT_TRUE(Near(G->Arc().GetPoint(0)->Vector(), OnShape(S, S.Start))) << Case << " shape " << I;
                    EXPECT_TRUE(Near(G->Arc().GetPoint(2)->Vector(), OnShape(S, S.Start + S.Sweep))) << Case << " shape " << I;
                }
            }
        }
}

namespace {

// A DXF arc as a drawing gives it: centre in the object coordinate system of its extrusion, radius,
// and angles in degrees.
struct TDxfArc {
    TMVector Centre, Extrusion;
    double Radius, Start, End;
};

TMVector Cross(const TMVector& A, const TMVector& B) {
    return {A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X};
}

TMVector Unit(const TMVector& V) {
    const double L = std::sqrt(V.X * V.X + V.Y * V.Y + V.Z * V.Z);
    return {V.X / L, V.Y / L, V.Z / L};
}

// The point at Degrees on the arc, in the drawing's world coordinates times Scale, by the arbitrary
// axis rule that lays a DXF object coordinate system.
TMVector OnDxfArc(const TDxfArc& A, double Degrees, double Scale) {
    const TMVector N = Unit(A.Extrusion);
    const bool NearZ = std::fabs(N.X) < 1.0 / 64 && std::fabs(N.Y) < 1.0 / 64;
    const TMVector Ax = Unit(Cross(NearZ ? TMVector{0, 1, 0} : TMVector{0, 0, 1}, N));
    const TMVector Ay = Unit(Cross(N, Ax));
    const double T = Degrees * std::numbers::pi / 180;
    const double X = A.Centre.X + A.Radius * std::cos(T), Y = A.Centre.Y + A.Radius * std::sin(T), Z = A.Centre.Z;
    return {Scale * (Ax.X * X + Ay.X * Y + N.X * Z), Scale * (Ax.Y * X + Ay.Y * Y + N.Y * Z),
            Scale * (Ax.Z * X + Ay.Z * Y + N.Z * Z)};
}

}  // namespace

TEST_F(TForeignFiles, DxfArcsReadAndWrittenAgainGiveTheSameBytes) {
    // Arcs of small radii far from the origin, across 0 degrees, with ends more than a turn apart
    // (an arc spans less than one), about tilted extrusions and ones
    // within the arbitrary axis rule's limit of z, with and without a drawing unit: imported,
    // exported, imported and exported again, the two exports are the same bytes. Each arc is read
    // back where the drawing put it (worked out here from its values), also through an IGES file
    // (the values an arc was read with belong to its format), and a moved arc is written where it
    // was moved to.
    std::mt19937 Random(1055);
    const int Rounds = std::getenv("SARNOVA_LONG") ? 200 : 4;
    const auto Uniform = [&](double Lo, double Hi) { return std::uniform_real_distribution<double>(Lo, Hi)(Random); };
    const auto Text = [](double V) {
        char Buffer[32];
        std::snprintf(Buffer, sizeof Buffer, "%.17g", V);
        return std::string(Buffer);
    };
    struct TUnit {
        int Code;  // $INSUNITS, 0 for none
        double Metres;
    };
    for (int Round = 0; Round < Rounds; ++Round)
        for (const TUnit U : {TUnit{0, 0}, TUnit{4, 0.001}, TUnit{1, 0.0254}, TUnit{6, 1}}) {
            const double Scale = U.Code == 0 ? 1.0 : U.Metres / MetresPerDesignUnit();
            std::vector<TDxfArc> Arcs;
            std::string Body;
            for (int I = 0; I < 12; ++I) {
                const double Far = std::pow(10.0, Uniform(-1, 4));
                // Extrusions in 1/256ths: the digits a drawing gives, which its reader takes whole.
                const auto Part = [&](int Limit) { return std::uniform_int_distribution<int>(-Limit, Limit)(Random) / 256.0; };
                TMVector Ext{0, 0, 1};
                if (I % 3 == 1) Ext = {Part(256), Part(256), Part(256)};
                else if (I % 3 == 2) Ext = {Part(3), Part(3), Part(1) < 0 ? -1.0 : 1.0};
                if (Ext == TMVector{0, 0, 0}) Ext.Z = 1;
                const double Start = Uniform(-400, 400);
                const TDxfArc A{{Uniform(-Far, Far), Uniform(-Far, Far), Uniform(-Far, Far)}, Ext,
                                std::pow(10.0, Uniform(-4, 1)), Start, Start + Uniform(-350, 1000)};
                Arcs.push_back(A);
                Body += "0\nARC\n8\n0\n10\n" + Text(A.Centre.X) + "\n20\n" + Text(A.Centre.Y) + "\n30\n" +
                        Text(A.Centre.Z) + "\n40\n" + Text(A.Radius) + "\n50\n" + Text(A.Start) + "\n51\n" +
                        Text(A.End) + "\n210\n" + Text(Ext.X) + "\n220\n" + Text(Ext.Y) + "\n230\n" + Text(Ext.Z) + "\n";
                if (I % 4 == 0)
                    Body += "0\nCIRCLE\n8\n0\n10\n" + Text(A.Centre.X) + "\n20\n" + Text(A.Centre.Y) + "\n40\n" +
                            Text(A.Radius) + "\n210\n" + Text(Ext.X) + "\n220\n" + Text(Ext.Y) + "\n230\n" + Text(Ext.Z) + "\n";
            }
            const std::string Header =
                U.Code == 0 ? "" : "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n" + std::to_string(U.Code) + "\n0\nENDSEC\n";
            const std::string Drawing =
                WriteTemp("arcs.dxf", Header + "0\nSECTION\n2\nENTITIES\n" + Body + "0\nENDSEC\n0\nEOF\n");
            const std::string Case = "round " + std::to_string(Round) + ", $INSUNITS " + std::to_string(U.Code);

            TGeometryInterface Read, Again, Third;
            ImportDXF(Drawing, Read);
            const std::string A = TempFile("arcs-a.dxf").string(), B = TempFile("arcs-b.dxf").string(),
                              C = TempFile("arcs-c.dxf").string();
            ExportDXF(A, Read);
            ImportDXF(A, Again);
            ExportDXF(B, Again);
            ImportDXF(B, Third);
            ExportDXF(C, Third);
            // The first line where an export differs from the first, if any.
            const auto Differs = [&](const std::string& Path) {
                std::istringstream First(ReadText(A)), Again(ReadText(Path));
                std::string L1, L2;
                for (int Line = 1;; ++Line) {
                    const bool More1 = static_cast<bool>(std::getline(First, L1)), More2 = static_cast<bool>(std::getline(Again, L2));
                    if (!More1 && !More2) return std::string();
                    if (More1 != More2 || L1 != L2) return "line " + std::to_string(Line) + ": " + L1 + " / " + L2;
                }
            };
            ASSERT_EQ(Differs(B), "") << Case;
            ASSERT_EQ(Differs(C), "") << Case;

            // Through IGES, in metres and millimetres.
            std::vector<TGeometryInterface> Backs(3);
            ImportDXF(C, Backs[0]);
            for (const TIGESUnits Units : {iuMetres, iuMillimetres}) {
                TUnitsAnswer Answer(Units);
                const std::string Iges = TempFile("arcs.igs").string();
                ExportIGES(Iges, Read);
                ImportIGES(Iges, Backs[Units == iuMetres ? 1 : 2]);
            }
            for (std::size_t K = 0; K < Backs.size(); ++K) {
                std::vector<const TArc*> Found;
                for (int I = 0; I < Backs[K].Count(); ++I)
                    if (auto* G = dynamic_cast<TGeoArc*>(&Backs[K].Items(I))) Found.push_back(&G->Arc());
                ASSERT_EQ(Found.size(), Arcs.size()) << Case << " back " << K;
                for (std::size_t I = 0; I < Arcs.size(); ++I) {
                    const TDxfArc& Arc = Arcs[I];
                    const double Tol = 1e-9 * Scale * (Arc.Radius + VectorLength(Arc.Centre));
                    const double Span = std::fmod(std::fmod(Arc.End - Arc.Start, 360) + 360, 360);
                    for (const auto& [Point, Degrees] :
                         {std::pair{0, Arc.Start}, std::pair{1, Arc.Start + Span / 2}, std::pair{2, Arc.End}})
                        EXPECT_LE(VectorLength(VectorFromTo(Found[I]->GetPoint(Point)->Vector(), OnDxfArc(Arc, Degrees, Scale))), Tol)
                            << Case << " back " << K << " arc " << I << " point " << Point;
                }
            }

            // Moved, the first arc is written from its points.
            auto& First = dynamic_cast<TGeoArc&>(Third.Items(0));
            First.Transform(MatrixTranslation(1, 2, 3));
            ExportDXF(C, Third);
            TGeometryInterface Moved;
            ImportDXF(C, Moved);
            const TMVector Was = OnDxfArc(Arcs[0], Arcs[0].Start, Scale);
            EXPECT_LE(VectorLength(VectorFromTo(dynamic_cast<TGeoArc&>(Moved.Items(0)).Arc().GetPoint(0)->Vector(),
                                                {Was.X + 1, Was.Y + 2, Was.Z + 3})),
                      1e-9 * (1 + VectorLength(Was)))
                << Case;
        }
}

TEST_F(TForeignFiles, DrawingsReadAsTheirPeersReadThem) {
    const std::string Line = "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n2\n31\n0\n";
    const std::string Circle = "0\nCIRCLE\n8\n0\n10\n5\n20\n5\n30\n0\n40\n1\n";
    const std::string Text = "0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n1\n1\nFRAME 12\n";
    const std::string Point = "0\nPOINT\n8\n0\n10\n12.5\n20\n-3.25\n30\n1.75\n";
    // Curves with nothing to show: a LINE whose ends meet, a CIRCLE of radius 0, an LWPOLYLINE of one
    // vertex.
    const std::string Empty = "0\nLINE\n8\n0\n10\n3\n20\n4\n30\n0\n11\n3\n21\n4\n31\n0\n0\nCIRCLE\n8\n0\n10\n5\n20\n5\n30\n0\n40\n0\n"
                              "0\nLWPOLYLINE\n8\n0\n90\n1\n70\n0\n10\n7\n20\n7\n";
    const auto Section = [](const std::string& Body) { return "0\nSECTION\n2\nENTITIES\n" + Body + "0\nENDSEC\n"; };
    // A text of three columns in a frame, as a 2007 drawing gives it: the further columns and the
    // frame's lines are entities the text names by handle (in either letter case), after or before it.
    const auto Frame = [](const char* Handle) {
        return std::string("0\nLWPOLYLINE\n5\n") + Handle + "\n8\n0\n90\n2\n70\n1\n10\n0\n20\n0\n10\n4\n20\n0\n";
    };
    const auto Column = [](const char* Handle) { return std::string("0\nMTEXT\n5\n") + Handle + "\n8\n0\n10\n0\n20\n0\n1\nmore\n"; };
    const std::string Columns =
        "0\nMTEXT\n5\n2D\n8\n0\n10\n0\n20\n0\n1\ntext\n1001\nACAD\n1000\nACAD_MTEXT_TEXT_BORDERS_BEGIN\n1070\n80\n"
        "1005\n6e\n1005\n6F\n1000\nACAD_MTEXT_TEXT_BORDERS_END\n1000\nACAD_MTEXT_COLUMNS_BEGIN\n1070\n47\n1070\n3\n"
        "1005\n71\n1005\n72\n1000\nACAD_MTEXT_COLUMNS_END\n";
    const std::string Header = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n";
    struct TCase {
        const char* What;
        std::string File;
        int Count;           // entities imported; 0: refused
        const char* Said;    // on the console or in the refusal
    };
    const TCase Cases[] = {
        {"two ENTITIES sections", Section(Text + Text) + Section(Line + Line + Line + Circle) + "0\nEOF\n", 4, "2 TEXT"},
        {"the second holds the circles", Section(Line) + Header + Section(Circle + Circle) + "0\nEOF\n", 3, nullptr},
        {"text after EOF", Section(Line + Circle) + "0\nEOF\nwritten by the yard's plotter\nsheet 3 of 7\n", 2, nullptr},
        // A drawing's points come in as one cloud, a lone one or several at one place too.
        {"a lone POINT", Section(Point) + "0\nEOF\n", 1, nullptr},
        {"a LINE and a POINT", Section(Line + Point) + "0\nEOF\n", 2, nullptr},
        {"two POINTs at one place", Section(Point + Line + Point) + "0\nEOF\n", 2, nullptr},
        {"curves with nothing to show", Section(Empty + Line) + "0\nEOF\n", 1,
         "not imported: 1 LINE (nothing to show), 1 CIRCLE (nothing to show), 1 LWPOLYLINE (nothing to show)"},
        {"nothing but curves with nothing to show", Section(Empty) + "0\nEOF\n", 0, "1 CIRCLE (nothing to show)"},
        {"a text's columns and frame", Section(Column("72") + Line + Columns + Frame("6E") + Frame("6F") + Frame("70") + Column("71")) + "0\nEOF\n",
         2, "not imported: 1 MTEXT\n"},
    };
    for (const TCase& C : Cases) {
        TGeometryInterface D;
        const std::string Path = WriteTemp("drawing.dxf", C.File);
        std::string Said;
        const std::string Error = ErrorOf([&] { Said = ConsoleOf([&] { ImportDXF(Path, D); }); });
        EXPECT_EQ(D.Count(), C.Count) << C.What << "\n" << Error << Said;
        EXPECT_EQ(Error.empty(), C.Count > 0) << C.What << ": " << Error;
        if (C.Said) {
            EXPECT_TRUE(Holds(Said + Error, C.Said) && Holds(Said + Error, "drawing.dxf")) << C.What << "\n" << Error << Said;
        }
        // What is left out is named with the file, never dropped by the document after.
        EXPECT_FALSE(Holds(Said, "nothing left to show")) << C.What << "\n" << Said;
    }
    // Points at two places make a point cloud.
    TGeometryInterface Cloud;
    ImportDXF(WriteTemp("points.dxf", Section(Point + "0\nPOINT\n8\n0\n10\n1\n20\n2\n30\n3\n") + "0\nEOF\n"), Cloud);
    ASSERT_EQ(Cloud.Count(), 1);
    EXPECT_EQ(dynamic_cast<TGeoPointList&>(Cloud.Items(0)).Cloud().Count(), 2);

    // trimesh's binary R12 drawing.
    const std::string Binary = ErrorOf([&] { ImportDXF(FileOf("dxf-binary-r12.dxf"), Doc); });
    EXPECT_TRUE(Holds(Binary, "dxf-binary-r12.dxf: binary DXF is not supported")) << Binary;
    EXPECT_EQ(Doc.Count(), 0);
}
