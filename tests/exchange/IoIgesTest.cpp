/*
 * Tests IGES export and import by building documents of arcs, circles, polylines, B-splines,
 * surfaces, meshes and planes, writing them with ExportIGES and reading them back with ImportIGES
 * or raw through TIGESFile. The file unit comes from a TUnitsAnswer that must stay alive for the
 * whole export. Tests check points, entity parameters, console lines and refusals. TOwnIges writes
 * a small IGES file record by record, whose bytes are then mutated to check that damage either
 * refuses the whole file or leaves out only named entities. A last test hands exported files to an
 * external reader when one is installed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <cstdlib>
#include <cstdio>
#include <set>
#include <random>

#include "ExchangeFixtures.h"
#include "IgesPeer.h"
#include "curvenet/GBSurfL.h"
#include "document/GBSpline.h"
#include "document/GPline.h"
#include "document/Settings.h"
#include "entities/GArc.h"
#include "entities/GBSurf.h"
#include "entities/GCircle.h"
#include "entities/GMesh.h"
#include "entities/GPlane.h"
#include "exchange/IGESEntities.h"
#include "exchange/IGESFile.h"
#include "exchange/IoIges.h"
#include "foundation/Plane.h"
#include "foundation/VkMathsIntersect.h"
#include "surfaces/SurfaceList.h"

using namespace sarnova;
using namespace sarnova::test;

namespace {

// Compares component by component with one absolute tolerance, so it suits values near unit size
// rather than very large or very small ones.
void ExpectNear(const TMVector& A, const TMVector& B, double Tol = 1e-9) {
    EXPECT_NEAR(A.X, B.X, Tol);
    EXPECT_NEAR(A.Y, B.Y, Tol);
    EXPECT_NEAR(A.Z, B.Z, Tol);
}

// A B-spline surface of 4 x 5 points, orders 4 and 3, curved in z.
std::unique_ptr<TBSplineSurface> SampleSurface(double Shift) {
    // Point (I, J) is (I + Shift, J, 0.1·I·J), so point (3, 4) has z = 1.2, and Shift lets two
    // such surfaces be told apart by the x of point (0, 0). UpdateKnots runs last, after the order
    // and every point are set.
    auto S = std::make_unique<TBSplineSurface>(4, 5);
    S->SetOrderV(3);
    for (int I = 0; I < 4; ++I)
        for (int J = 0; J < 5; ++J) S->Point(I, J).SetXYZ(I + Shift, J, 0.1 * I * J);
    S->UpdateKnots();
    return S;
}

// The arc is given by three points, start, middle and end, each wrapped as a TRPoint.
std::unique_ptr<TGeoArc> ArcThrough(const TMVector& A, const TMVector& B, const TMVector& C) {
    auto E = std::make_unique<TGeoArc>();
    E->Arc().SetStart(TRPoint(A));
    E->Arc().SetMid(TRPoint(B));
    E->Arc().SetEnd(TRPoint(C));
    return E;
}

struct TIoIges : TExchangeTest {
    // Every test in the fixture exports to the same temp file, so its name "out.igs" is what the
    // global header reports as the filename.
    std::string Path = TempFile("out.igs").string();

    template <class T>
    T& Entity(int Index) {
        // A mismatch reports the index and lets the test continue.
        auto* E = dynamic_cast<T*>(&Doc.Items(Index));
        EXPECT_NE(E, nullptr) << Index;
        return *E;
    }

    // Exports the document in Units and imports the file into a fresh document.
    void RoundTrip(TGeometryInterface& Into, TIGESUnits Units = iuMetres) {
        // Answer stays alive until the export is done, which makes that export use Units; the
        // import takes its unit from the file itself.
        TUnitsAnswer Answer(Units);
        ExportIGES(Path, Doc);
        ImportIGES(Path, Into);
    }

    // F may be saved again after more entities are added, and each save goes to its own named temp
    // file.
    std::string Save(TIGESFile& F, const char* Name) {
        const std::string P = TempFile(Name).string();
        F.SaveToFile(P);
        return P;
    }
};

}  // namespace

TEST_F(TIoIges, EverySurfaceImportsAsASurfaceOfItsOwn) {
    TIGESFile F;
    // Add returns the base entity, so it is cast to the 128 type to reach SetSurface.
    static_cast<TIGESEntity128&>(*F.Add(std::make_unique<TIGESEntity128>())).SetSurface(*SampleSurface(0));
    ImportIGES(Save(F, "one.igs"), Doc);
    ASSERT_EQ(Doc.Count(), 1);
    EXPECT_EQ(Entity<TGeoBSurf>(0).Surface().NumV(), 5);
    EXPECT_EQ(Entity<TGeoBSurf>(0).Surface().OrderV(), 3);

    // The same F, now holding two surfaces, is saved again under another name. Shift 10 makes the
    // second surface's first point x = 10, which shows that the import order follows the file
    // order.
    static_cast<TIGESEntity128&>(*F.Add(std::make_unique<TIGESEntity128>())).SetSurface(*SampleSurface(10));
    TGeometryInterface Two;
    ImportIGES(Save(F, "two.igs"), Two);
    ASSERT_EQ(Two.Count(), 2);
    auto* Second = dynamic_cast<TGeoBSurf*>(&Two.Items(1));
    ASSERT_NE(Second, nullptr);
    EXPECT_DOUBLE_EQ(Second->Surface().Point(0, 0).X, 10.0);
}

TEST_F(TIoIges, LongCurveAndBilinearSurfaceImportAsTheirControlPoints) {
    TIGESFile F;
    TBSpline Long(4);
    for (int I = 0; I < 600; ++I) Long.AddPoint(I, std::sin(I * 0.1), 0);
    // The writer stores what the curve holds; the knots of a 600-point curve do not fit the kernel,
    // so the parameters are written by hand.
    auto& C = *F.Add(std::make_unique<TIGESEntity126>());
    // These are entity 126 fields in the IGES layout: K = 599 (so 600 control points), degree M =
    // 3, then four property flags, which sets the knot count at K + M + 2 = 604.
    for (double V : {126.0, 599.0, 3.0, 0.0, 0.0, 1.0, 0.0}) C.AddRealParameter(V);
    // clamp(I − 3, 0, 597) gives four knots of 0 for I = 0..3, then 1..596, then four knots of 597
    // for I = 600..603. That makes an open knot vector.
    for (int I = 0; I < 604; ++I) C.AddRealParameter(std::clamp(I - 3, 0, 597));
    for (int I = 0; I < 600; ++I) C.AddRealParameter(1);
    for (int I = 0; I < 600; ++I)
        for (double V : {double(I), std::sin(I * 0.1), 0.0}) C.AddRealParameter(V);
    // Parameter range 0 to 597, then a normal of (0, 0, 1).
    for (double V : {0.0, 597.0, 0.0, 0.0, 1.0}) C.AddRealParameter(V);
    C.EndParameters();
    // Both orders are 2, so the surface is bilinear, and z = I·J puts point (2, 2) at z = 4, which
    // the mesh check reads back.
    TBSplineSurface Bilinear(3, 3);
    Bilinear.SetOrderU(2);
    Bilinear.SetOrderV(2);
    for (int I = 0; I < 3; ++I)
        for (int J = 0; J < 3; ++J) Bilinear.Point(I, J).SetXYZ(I, J, I * J);
    static_cast<TIGESEntity128&>(*F.Add(std::make_unique<TIGESEntity128>())).SetSurface(Bilinear);
    const std::string P = Save(F, "long.igs");
    // Console lines are captured during the import, so the two "too many points" notes can be
    // looked for.
    const auto Lines = ConsoleLinesOf([&] { ImportIGES(P, Doc); });
    ASSERT_EQ(Doc.Count(), 2);
    EXPECT_EQ(Entity<TGeoPline>(0).Polyline().Count(), 600);
    EXPECT_DOUBLE_EQ(Entity<TGeoPline>(0).Polyline().Point(599)->X, 599);
    EXPECT_EQ(Entity<TGeoMesh>(1).Net().NumU(), 3);
    EXPECT_DOUBLE_EQ(Entity<TGeoMesh>(1).Net().Point(2, 2).Z, 4);
    EXPECT_NE(std::find(Lines.begin(), Lines.end(), "Info: BSpline has too many points, polyline representation created"),
              Lines.end());
    EXPECT_NE(std::find(Lines.begin(), Lines.end(), "Info: BSpline Surface has too many points, Mesh representation created"),
              Lines.end());
}

TEST_F(TIoIges, ConsoleReportsTheGlobalHeader) {
    auto P = std::make_unique<TGeoPline>();
    P->Polyline().AddPoint(0, 0, 0);
    P->Polyline().AddPoint(1, 0, 0);
    Doc.Add(std::move(P));
    {
        TUnitsAnswer Answer(iuMillimetres);
        ExportIGES(Path, Doc);
    }
    TGeometryInterface Back;
    const auto Lines = ConsoleLinesOf([&] { ImportIGES(Path, Back); });
    ASSERT_GE(Lines.size(), 11u);
    const std::vector<std::string> Tail(Lines.end() - 11, Lines.end());
    EXPECT_EQ(Tail[1], "IGES Global Header:");
    EXPECT_EQ(Tail[2], "  Filename : out.igs");
    EXPECT_EQ(Tail[4], "  Preprocessor Version : Tavik IGES Translator 2.0");
    EXPECT_EQ(Tail[5], "  Units : MM");
    EXPECT_EQ(Tail[7], "  Organisation : Test Yard");
    EXPECT_EQ(Tail[8], "  IGESVersion  : IGES Version 5.1 [NIST91?]");
    EXPECT_EQ(Tail[9], "IGES Importing Complete");
    // The file's first 17 characters are the start section text.
    EXPECT_EQ(ReadText(Path).substr(0, 17), "Sarnova IGES File");
}

TEST_F(TIoIges, MeshExportsAsBilinearSurface) {
    // A 3 by 4 net. Its expected 128 parameters are type 128, upper indices 2 and 3 (3 by 4
    // points), and degrees 1 and 1, which makes it bilinear.
    auto M = std::make_unique<TGeoMesh>();
    M->Net().SetSize(3, 4);
    for (int I = 0; I < 3; ++I)
        for (int J = 0; J < 4; ++J) M->Net().Point(I, J).SetXYZ(I, J, 0);
    Doc.Add(std::move(M));
    TUnitsAnswer Answer(iuMetres);
    ExportIGES(Path, Doc);
    TIGESFile F;
    F.LoadFromFile(Path);
    ASSERT_EQ(F.Count(), 1);
    const std::vector<double> P = F.Items(0)->ReadParameters();
    EXPECT_EQ(std::vector<double>(P.begin(), P.begin() + 5), (std::vector<double>{128, 2, 3, 1, 1}));
    // Every record of the exported file must be exactly 80 characters.
    for (const std::string& L : ReadFileLines(Path)) EXPECT_EQ(L.size(), 80u);
}

TEST_F(TIoIges, CurvesAndSurfacesComeBack) {
    // Tilted about x; the middle point is halfway along.
    Doc.Add(ArcThrough({1, 0, 0}, {0, std::cos(0.3), std::sin(0.3)}, {-1, 0, 0}));
    auto C = std::make_unique<TGeoCircle>();
    // Unit normal (0, 1, 1)/√2, centre (1, 2, 3), radius 2.5.
    C->Circle().SetFrame(MakeCircle({1, 2, 3}, VectorNormalise({0, 1, 1}), 2.5));
    Doc.Add(std::move(C));
    auto S = std::make_unique<TGeoBSpline>();
    for (int I = 0; I < 6; ++I) S->Spline().AddPoint(I, I * I, 1);
    Doc.Add(std::move(S));
    auto Surf = std::make_unique<TGeoBSurf>();
    Surf->Surface().Assign(*SampleSurface(0));
    Doc.Add(std::move(Surf));
    auto Pl = std::make_unique<TGeoPlane>();
    Pl->Plane().SetPlane({{0, 0, 1}, 2});
    Doc.Add(std::move(Pl));

    TGeometryInterface Back;
    RoundTrip(Back);
    // The five entities come back in the order they were added, so each is looked up by the same
    // index in both documents.
    ASSERT_EQ(Back.Count(), 5);
    auto* A = dynamic_cast<TGeoArc*>(&Back.Items(0));
    ASSERT_NE(A, nullptr);
    const TArc& Original = Entity<TGeoArc>(0).Arc();
    for (int I = 0; I < 3; ++I) ExpectNear(A->Arc().GetPoint(I)->Vector(), Original.GetPoint(I)->Vector());
    auto* Circle = dynamic_cast<TGeoCircle*>(&Back.Items(1));
    ASSERT_NE(Circle, nullptr);
    const TMCircle CF = Circle->Circle().Frame(), OF = Entity<TGeoCircle>(1).Circle().Frame();
    ExpectNear(CF.Centre, OF.Centre);
    EXPECT_NEAR(CF.Radius, 2.5, 1e-9);
    // Only the absolute dot product is checked, so a circle whose normal comes back reversed still
    // passes.
    EXPECT_NEAR(std::fabs(VectorDot(CF.Normal, OF.Normal)), 1.0, 1e-9);
    auto* Spline = dynamic_cast<TGeoBSpline*>(&Back.Items(2));
    ASSERT_NE(Spline, nullptr);
    EXPECT_EQ(Spline->Spline().KnotType, ktOpen);
    // The original spline's knots are updated before it is evaluated at 1.3 beside the imported
    // one, which must carry open knots.
    Entity<TGeoBSpline>(2).Spline().UpdateKnots();
    ExpectNear(Spline->Spline().EvaluatePoint(1.3), Entity<TGeoBSpline>(2).Spline().EvaluatePoint(1.3));
    auto* BS = dynamic_cast<TGeoBSurf*>(&Back.Items(3));
    ASSERT_NE(BS, nullptr);
    ExpectNear(BS->Surface().Evaluate(0.7, 1.2), Entity<TGeoBSurf>(3).Surface().Evaluate(0.7, 1.2));
    auto* Plane = dynamic_cast<TGeoPlane*>(&Back.Items(4));
    ASSERT_NE(Plane, nullptr);
    EXPECT_NEAR(Plane->Plane().Offset(), 2, 1e-12);
}

TEST_F(TIoIges, APlaneComesInAsADocumentReadsItBack) {
    // A normal of any length in the file: the plane is saved as a document reads it, so that a save
    // after a reload writes the same text.
    auto Pl = std::make_unique<TGeoPlane>();
    // The normal (3, 4, 3) has length √34 ≈ 5.831, so the imported unit normal goes with an offset
    // near 2/5.831 ≈ 0.343.
    Pl->Plane().SetPlane({{3, 4, 3}, 2});
    Doc.Add(std::move(Pl));
    TGeometryInterface Back;
    RoundTrip(Back);
    ASSERT_EQ(Back.Count(), 1);
    auto* Imported = dynamic_cast<TGeoPlane*>(&Back.Items(0));
    ASSERT_NE(Imported, nullptr);
    EXPECT_NEAR(VectorLength(Imported->Plane().Normal()), 1, 1e-12);
    // The text of the document as imported must equal the text after a save and a reload.
    const std::string Saved = DocumentText(Back);
    const auto Path = TempFile("plane.geo");
    Back.SaveToFile(Path);
    TGeometryInterface Reloaded;
    Reloaded.LoadFromFile(Path);
    EXPECT_EQ(DocumentText(Reloaded), Saved);
    auto* Plane = dynamic_cast<TGeoPlane*>(&Reloaded.Items(0));
    ASSERT_NE(Plane, nullptr);
    // Scaling the offset back by √34 recovers 2.
    EXPECT_NEAR(Plane->Plane().Offset() * VectorLength({3, 4, 3}), 2, 1e-12);
}

// A plane in a file of another unit (its normal of nine digits, as another writer gives it) is read,
// written, read and written again: the two exports are the same records, whatever the unit.
TEST_F(TIoIges, APlaneInAnotherUnitIsWrittenBackTheSame) {
    auto Pl = std::make_unique<TGeoPlane>();
    Pl->Plane().SetPlane({{-0.841470985, 0.540302306, 0}, -0.0420735492});
    Doc.Add(std::move(Pl));
    for (TIGESUnits U : {iuMillimetres, iuInches, iuFeet, iuKilometres}) {
        // Answer covers the whole iteration. RoundTrip's own answer ends when it returns, so the
        // two later exports still use U.
        TUnitsAnswer Answer(U);
        TGeometryInterface First, Second;
        RoundTrip(First, U);
        // Both temp files are overwritten on each pass of the loop.
        const std::string A = TempFile("a.igs").string(), B = TempFile("b.igs").string();
        ExportIGES(A, First);
        ImportIGES(A, Second);
        ExportIGES(B, Second);
        // The records written from the first import must equal those written from the second, one
        // unit at a time.
        EXPECT_EQ(EntityRecords(B), EntityRecords(A)) << U;
    }
}

TEST_F(TIoIges, CoordinatesFollowTheFileUnit) {
    auto P = std::make_unique<TGeoPline>();
    P->Polyline().AddPoint(1.25, -2.5, 3.125);
    P->Polyline().AddPoint(0.001, 123.456789, 1e-7);
    Doc.Add(std::move(P));
    auto S = std::make_unique<TGeoBSpline>();
    for (int I = 0; I < 5; ++I) S->Spline().AddPoint(I * 0.3, 1.7, -I);
    Doc.Add(std::move(S));
    Doc.Add(ArcThrough({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}));
    {
        TUnitsAnswer Answer(iuMillimetres);
        ExportIGES(Path, Doc);
    }
    TIGESFile F;
    F.LoadFromFile(Path);
    EXPECT_EQ(F.GlobalSection.Units, iuMillimetres);
    EXPECT_EQ(F.GlobalSection.UnitsName, "MM");
    const std::vector<double> Pl = F.Items(0)->ReadParameters();
    // In a millimetre file, parameters 3 and 4 of the first polyline are its first point's x and
    // y: 1.25 and −2.5 metres become 1250 and −2500.
    EXPECT_DOUBLE_EQ(Pl[3], 1250.0);
    EXPECT_DOUBLE_EQ(Pl[4], -2500.0);

    // The round trip runs once for each listed unit, the user-defined one included, and each must
    // return the same geometry.
    for (TIGESUnits U : {iuInches, iuMillimetres, iuFeet, iuMiles, iuMetres, iuKilometres, iuMils, iuMicrons,
                         iuCentimetres, iuMicroinches, iuUserDefined}) {
        TGeometryInterface Back;
        RoundTrip(Back, U);
        ASSERT_EQ(Back.Count(), 3) << U;
        const TPolyline& Q = dynamic_cast<TGeoPline&>(Back.Items(0)).Polyline();
        const TPolyline& O = Entity<TGeoPline>(0).Polyline();
        for (int I = 0; I < 2; ++I) {
            const TMVector A = const_cast<TPolyline&>(Q).Point(I)->Vector(), B = const_cast<TPolyline&>(O).Point(I)->Vector();
            // The tolerance is relative to each coordinate, so 1e-7 and 123.456789 are both
            // checked at their own scale; none of these coordinates is zero.
            EXPECT_NEAR(A.X, B.X, 1e-9 * std::fabs(B.X)) << U;
            EXPECT_NEAR(A.Y, B.Y, 1e-9 * std::fabs(B.Y)) << U;
            EXPECT_NEAR(A.Z, B.Z, 1e-9 * std::fabs(B.Z)) << U;
        }
        // Spline point 4 is (4·0.3, 1.7, −4) and the arc's middle point is (0, 1, 0), both to an
        // absolute 1e-12.
        ExpectNear(dynamic_cast<TGeoBSpline&>(Back.Items(1)).Spline().Point(4)->Vector(), {1.2, 1.7, -4}, 1e-12);
        ExpectNear(dynamic_cast<TGeoArc&>(Back.Items(2)).Arc().GetPoint(1)->Vector(), {0, 1, 0}, 1e-12);
    }
}

TEST_F(TIoIges, DesignUnitsAreConverted) {
    // GDesignUnits is a global, so it is saved here and restored once the export is done, before
    // the check, so that other tests see their usual units.
    const std::uint8_t Saved = GDesignUnits;
    GDesignUnits = 2;  // millimetres
    auto P = std::make_unique<TGeoPline>();
    P->Polyline().AddPoint(1000, 0, 0);
    P->Polyline().AddPoint(0, 0, 0);
    Doc.Add(std::move(P));
    {
        TUnitsAnswer Answer(iuMetres);
        ExportIGES(Path, Doc);
    }
    GDesignUnits = Saved;
    TIGESFile F;
    F.LoadFromFile(Path);
    // A point at 1000 design units in millimetres is written as 1.0 in a metre file.
    EXPECT_DOUBLE_EQ(F.Items(0)->ReadParameters()[3], 1.0);
}

TEST_F(TIoIges, FailedImportLeavesTheDocumentAsItWas) {
    Doc.Add(ArcThrough({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}));
    const std::string Before = DocumentText(Doc);
    TGeometryInterface Source;
    // Three two-point polylines make the file that each case damages.
    for (int I = 0; I < 3; ++I) {
        auto P = std::make_unique<TGeoPline>();
        P->Polyline().AddPoint(I, 0, 0);
        P->Polyline().AddPoint(I, 1, 0);
        Source.Add(std::move(P));
    }
    {
        TUnitsAnswer Answer(iuMetres);
        ExportIGES(Path, Source);
    }
    std::vector<std::string> Lines = ReadFileLines(Path);
    struct TCase {
        const char* Name;
        std::function<void(std::vector<std::string>&)> Damage;
        std::string Expected;
    };
    const std::string Bad = TempFile("bad.igs").string();
    // A damaged entry or value leaves out only its entity, by name (DamagedEntityIsLeftOutByName).
    const TCase Cases[] = {
        // A directory record lost (a parameter record lost leaves out only its entity, by name).
        {"records missing", [](auto& L) {
             // Erases the first record with 'D' in column 73, the section letter, which removes
             // one directory record.
             L.erase(std::find_if(L.begin(), L.end(), [](const std::string& R) { return R.size() > 72 && R[72] == 'D'; }));
         }, Bad + "(" + std::to_string(Lines.size() - 1) + "): IGES Format Error (Terminate Section)"},
    };
    for (const TCase& C : Cases) {
        // Each case damages its own copy of the clean lines and writes the result to bad.igs.
        std::vector<std::string> Damaged = Lines;
        C.Damage(Damaged);
        std::string Text;
        for (const auto& L : Damaged) Text += L + "\n";
        WriteTemp("bad.igs", Text);
        std::string Error;
        // ErrorOf gives the failure message, empty when the import succeeds. A refused import must
        // still print a last console line about the import and leave Doc's text unchanged.
        const auto Console = ConsoleLinesOf([&] { Error = ErrorOf([&] { ImportIGES(Bad, Doc); }); });
        EXPECT_NE(Error.find(C.Expected), std::string::npos) << C.Name << ": " << Error;
        ASSERT_FALSE(Console.empty()) << C.Name;
        EXPECT_NE(Console.back().find("IGES import of"), std::string::npos) << C.Name;
        EXPECT_EQ(DocumentText(Doc), Before) << C.Name;
    }
}

namespace {

// A small IGES file written record by record here, not by the program: free lines, a line placed by
// a matrix (124), and a composite (102) of two lines that also come in on their own. Each curve with
// the points it comes in as and the entries it needs.
struct TOwnIges {
    // DE is the entry's directory number (its first D sequence), Needs lists the DEs of the
    // entries it depends on, and Points are the points it must import as.
    struct TCurve {
        int DE;
        std::vector<int> Needs;
        std::vector<TMVector> Points;
    };
    std::vector<std::string> Lines;
    std::vector<TCurve> Curves;

    // Pads or cuts Data to 72 columns, then adds the section letter in column 73 and a seven-digit
    // right-aligned sequence number, for 80 characters in all.
    static std::string Record(std::string Data, char Section, int Sequence) {
        Data.resize(72, ' ');
        char Number[8];
        std::snprintf(Number, sizeof Number, "%7d", Sequence);
        return Data + Section + Number;
    }

    explicit TOwnIges(unsigned Seed) {
        // The seed picks how many free lines there are and their y values, so each group of
        // mutants shares one file.
        std::mt19937 Random(Seed);
        // Each entity: type, matrix DE, parameters.
        struct TEntity {
            int Type;
            int Matrix;
            std::string Parameters;
        };
        std::vector<TEntity> Entities;
        // Default stream formatting plus a trailing "." when there is none, so 2 is written as
        // "2." and reads as a real.
        const auto Number = [](double V) {
            std::ostringstream T;
            T << V;
            std::string S = T.str();
            if (S.find('.') == std::string::npos) S += ".";
            return S;
        };
        const auto Line = [&](const TMVector& A, const TMVector& B, int Matrix = 0) {
            Entities.push_back({110, Matrix,
                                "110," + Number(A.X) + "," + Number(A.Y) + "," + Number(A.Z) + "," + Number(B.X) + "," +
                                    Number(B.Y) + "," + Number(B.Z) + ";"});
            // The n-th entity's first directory record has sequence 2n − 1, which is its DE: the
            // third entity gets DE 5.
            return 2 * static_cast<int>(Entities.size()) - 1;
        };
        // There are 3 to 5 free lines, each at x = K + 0.5, starting at y in steps of 0.25 from 0
        // to 1.75 and ending 2 higher in y at z = 1.5.
        const int Free = 3 + static_cast<int>(Random() % 3);
        for (int K = 0; K < Free; ++K) {
            const TMVector A{K + 0.5, 0.25 * static_cast<double>(Random() % 8), 0}, B{K + 0.5, A.Y + 2, 1.5};
            Curves.push_back({Line(A, B), {}, {A, B}});
        }
        // Read in the IGES 124 layout, the first row is 1, 0, 0 with translation 100, so the line
        // at (0, 5, 0)–(1, 5, 0) must import at x 100 and 101.
        Entities.push_back({124, 0, "124,1.,0.,0.,100.,0.,1.,0.,0.,0.,0.,1.,0.;"});
        const int Matrix = 2 * static_cast<int>(Entities.size()) - 1;
        Curves.push_back({Line({0, 5, 0}, {1, 5, 0}, Matrix), {Matrix}, {{100, 5, 0}, {101, 5, 0}}});
        // The members come in on their own where the composite puts them: they need it too.
        const int First = Line({20, 20, 0}, {21, 20, 0}), Second = Line({21, 20, 0}, {21, 21, 0}), Composite = First + 4;
        Curves.push_back({First, {Composite}, {{20, 20, 0}, {21, 20, 0}}});
        Curves.push_back({Second, {Composite}, {{21, 20, 0}, {21, 21, 0}}});
        Entities.push_back({102, 0, "102,2," + std::to_string(First) + "," + std::to_string(Second) + ";"});
        // The composite's points are the three distinct corners, with the shared point (21, 20, 0)
        // appearing once.
        Curves.push_back({Composite, {First, Second}, {{20, 20, 0}, {21, 20, 0}, {21, 21, 0}}});

        Lines.push_back(Record("own test file", 'S', 1));
        const std::string Global = "1H,,1H;,4Hmine,8Hmine.igs,4Hmine,4Hmine,32,38,6,308,15,4Hmine,1.,6,1HM,1,0.01,"
                                   "15H20261218.000000,1.E-6,200.,4Hmine,4Hmine,11,0;";
        int G = 0;
        // The global text is cut into 72-column pieces, numbered G1, G2 and so on.
        for (std::size_t At = 0; At < Global.size(); At += 72) Lines.push_back(Record(Global.substr(At, 72), 'G', ++G));
        // Parameters in records of at most 24 columns, cut after a delimiter: most entities take
        // several records.
        std::vector<std::vector<std::string>> Records;
        for (const TEntity& E : Entities) {
            Records.emplace_back();
            std::string Rest = E.Parameters;
            while (!Rest.empty()) {
                // Cuts just after the last ',' or ';' within the first 24 characters. For
                // "110,0.5,0.,0.,0.5,2.,1.5;" (25 characters), the last comma at or before index
                // 23 is at 20, giving "110,0.5,0.,0.,0.5,2.," and then "1.5;".
                std::size_t Cut = Rest.size() <= 24 ? Rest.size() : Rest.find_last_of(",;", 23) + 1;
                Records.back().push_back(Rest.substr(0, Cut));
                Rest.erase(0, Cut);
            }
        }
        // Pointer is the first P sequence of each entity and advances by its record count. The
        // first D record holds the type, that pointer and the matrix DE; the second holds the type
        // and the parameter line count.
        int Pointer = 1, D = 0;
        for (std::size_t I = 0; I < Entities.size(); ++I) {
            const int Count = static_cast<int>(Records[I].size());
            char One[80], Two[80];
            std::snprintf(One, sizeof One, "%8d%8d%8d%8d%8d%8d%8d%8d%8s", Entities[I].Type, Pointer, 0, 0, 0, 0, Entities[I].Matrix, 0,
                          "00000000");
            std::snprintf(Two, sizeof Two, "%8d%8d%8d%8d%8d%8s%8s%8s%8d", Entities[I].Type, 0, 0, Count, 0, "", "", "", 0);
            Lines.push_back(Record(One, 'D', ++D));
            Lines.push_back(Record(Two, 'D', ++D));
            Pointer += Count;
        }
        int P = 0;
        for (std::size_t I = 0; I < Entities.size(); ++I)
            for (const std::string& R : Records[I]) {
                char Back[16];
                // Columns 65–72 of each parameter record hold the back pointer to its entity's DE,
                // 2I + 1. The mutation test reads it back to learn which entry a damaged P record
                // belongs to.
                std::snprintf(Back, sizeof Back, "%8d", 2 * static_cast<int>(I) + 1);
                std::string Data = R;
                Data.resize(64, ' ');
                Lines.push_back(Record(Data + Back, 'P', ++P));
            }
        char T[80];
        // The terminate record counts the records in each of the S, G, D and P sections.
        std::snprintf(T, sizeof T, "S%7dG%7dD%7dP%7d", 1, G, D, P);
        Lines.push_back(Record(T, 'T', 1));
    }
};

// The points of each entity the import added after the first Skip, each a polyline's; an entity of
// another class gives none.
std::vector<std::vector<TMVector>> PolylinePoints(TGeometryList& Doc, int Skip) {
    std::vector<std::vector<TMVector>> Found;
    // One vector per entity, empty for anything that is not a polyline, so positions line up with
    // the document.
    for (int I = Skip; I < Doc.Count(); ++I) {
        Found.emplace_back();
        if (auto* L = dynamic_cast<TGeoPline*>(&Doc.Items(I)))
            for (int K = 0; K < L->Polyline().Count(); ++K) Found.back().push_back(L->Polyline().Point(K)->Vector());
    }
    return Found;
}

// Equality is exact, with no tolerance.
bool SamePoints(const std::vector<TMVector>& A, const std::vector<TMVector>& B) {
    if (A.size() != B.size()) return false;
    for (std::size_t I = 0; I < A.size(); ++I)
        if (A[I].X != B[I].X || A[I].Y != B[I].Y || A[I].Z != B[I].Z) return false;
    return true;
}

}  // namespace

// Byte mutants of a small file: never a crash. One refused is refused whole, by a message naming the
// file, the document as it was. Damage inside the fields of directory entries and parameter records
// never refuses the file: every curve whose records (and whose matrix's and members') are untouched
// comes in as written, or the console names its directory entry; the damaged ones come in, changed,
// or are left out. SARNOVA_LONG=1 runs many more.
TEST_F(TIoIges, DamagedEntityIsLeftOutByName) {
    // 600 mutants by default, 40000 when SARNOVA_LONG is set. Every 50 consecutive mutants share
    // one file, seeded by M / 50.
    const int Mutants = std::getenv("SARNOVA_LONG") ? 40000 : 600;
    const std::string Path = TempFile("mutant.igs").string();
    // Characters that matter to the parser, plus space, NUL, tab, DEL and a byte above 127.
    const std::string Alphabet = std::string("0123456789.,;+-EeDdHx ") + '\0' + "\t\x7f\xc3";
    int Refused = 0, Named = 0;
    for (int M = 0; M < Mutants; ++M) {
        const TOwnIges Own(static_cast<unsigned>(M / 50));
        // Each mutant has its own seed, so a failure can be reproduced from its number M.
        std::mt19937 Random(static_cast<unsigned>(M) * 7919u + 13u);
        std::vector<std::string> Lines = Own.Lines;
        // The first mutant of each group first checks the untouched file: one polyline per curve,
        // each found with its exact points.
        if (M % 50 == 0) {
            // The file as written, first: every curve as written, nothing left out.
            TGeometryInterface D;
            const std::string Text = [&] {
                std::string T;
                for (const auto& L : Lines) T += L + "\n";
                return T;
            }();
            WriteTemp("mutant.igs", Text);
            ImportIGES(Path, D);
            const auto Found = PolylinePoints(D, 0);
            ASSERT_EQ(Found.size(), Own.Curves.size()) << M;
            for (const auto& C : Own.Curves)
                EXPECT_TRUE(std::any_of(Found.begin(), Found.end(), [&](const auto& F) { return SamePoints(F, C.Points); })) << M << ": " << C.DE;
        }
        // 1 to 4 bytes changed; which entries they touch, and whether only fields of entries did.
        std::set<int> Touched;
        bool FieldsOnly = true, GlobalTouched = false;
        const int Bytes = 1 + static_cast<int>(Random() % 4);
        for (int B = 0; B < Bytes; ++B) {
            const std::size_t At = Random() % Lines.size(), Column = Random() % 80;
            // Section and sequence are read from the untouched lines, so a change to the sequence
            // columns does not hide which entry was hit.
            const char Section = Own.Lines[At][72];
            const int Sequence = std::atoi(Own.Lines[At].substr(73).c_str());
            // A hit on an even D record belongs to the entry that starts at the odd record before
            // it.
            if (Section == 'D') Touched.insert(Sequence % 2 == 1 ? Sequence : Sequence - 1);
            if (Section == 'P') Touched.insert(std::atoi(Own.Lines[At].substr(64, 8).c_str()));
            // FieldsOnly stays true only when every change lands in the data columns (before
            // column 73) of a D or P record.
            FieldsOnly = FieldsOnly && (Section == 'D' || Section == 'P') && Column < 72;
            GlobalTouched = GlobalTouched || Section == 'G';
            Lines[At][Column] = Alphabet[Random() % Alphabet.size()];
        }
        std::string Text;
        for (const auto& L : Lines) Text += L + "\n";
        WriteTemp("mutant.igs", Text);
        TGeometryInterface D;
        D.Add(ArcThrough({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}));
        const std::string Before = DocumentText(D);
        std::string Error;
        const auto Console = ConsoleLinesOf([&] { Error = ErrorOf([&] { ImportIGES(Path, D); }); });
        std::string Said;
        for (const auto& L : Console) Said += L + "\n";
        // A refused file must have had damage outside entry fields, must name the file, and must
        // leave the arc-only document untouched.
        if (!Error.empty()) {
            ++Refused;
            EXPECT_FALSE(FieldsOnly) << M << ": " << Error;
            EXPECT_NE(Error.find(Path), std::string::npos) << M << ": " << Error;
            EXPECT_EQ(DocumentText(D), Before) << M;
            continue;
        }
        // Damage to the global section may change the unit or the delimiters, so no point checks
        // follow.
        if (GlobalTouched) continue;  // the unit or the delimiters may have changed
        // Skip is 1 because the document already held the arc before the import.
        const auto Found = PolylinePoints(D, 1);
        std::vector<bool> Used(Found.size(), false);
        const auto NamedOnConsole = [&](int DE) {
            const std::string Entry = "directory entry " + std::to_string(DE);
            // "directory entry 1" counts only when no digit follows it, so it is not found inside
            // "directory entry 13".
            for (std::size_t At = Said.find(Entry); At != std::string::npos; At = Said.find(Entry, At + 1)) {
                const char After = At + Entry.size() < Said.size() ? Said[At + Entry.size()] : '\n';
                if (After < '0' || After > '9') return true;
            }
            return false;
        };
        std::size_t Damaged = Touched.size();
        for (const auto& C : Own.Curves) {
            // A curve is whole when neither its own entry nor any entry it needs was touched.
            const bool Whole = !Touched.contains(C.DE) &&
                               std::none_of(C.Needs.begin(), C.Needs.end(), [&](int N) { return Touched.contains(N); });
            std::size_t Match = 0;
            while (Match < Found.size() && (Used[Match] || !SamePoints(Found[Match], C.Points))) ++Match;
            if (Match < Found.size()) Used[Match] = true;
            Damaged += !Whole;
            // A whole curve that did not come in must be named on the console, or excused by the
            // surface messages, and it then counts as damaged.
            if (Whole && Match == Found.size()) {
                // A damaged entity may have become a surface, or a curve on one, that takes curves
                // as its own: those are named by kind.
                const bool Taken = Said.find("curve defining a surface") != std::string::npos ||
                                   Said.find("parameter-space curve") != std::string::npos;
                EXPECT_TRUE(NamedOnConsole(C.DE) || Taken) << M << ": curve " << C.DE << " lost without a word\n" << Said;
                ++Damaged;
            }
            // Named counts damaged curves that were left out and named by entry. It and Refused
            // must both be above zero by the end, so both outcomes occur.
            Named += !Whole && Match == Found.size() && NamedOnConsole(C.DE);
        }
        // Nothing comes in but what the file holds: each entity the import added that is none of the
        // curves as written stands for one that was damaged, or that a damaged one reaches.
        EXPECT_LE(static_cast<std::size_t>(std::count(Used.begin(), Used.end(), false)), Damaged) << M << "\n" << Said;
    }
    // The table reaches both ways out.
    EXPECT_GT(Refused, 0);
    EXPECT_GT(Named, 0);
}

TEST_F(TIoIges, PeerReadsWhatWeWrite) {
    // The test is skipped, not failed, when the external reader is absent.
    if (!HavePeer()) GTEST_SKIP() << "OpenCASCADE's IGES reader is not installed";
    struct TCase {
        const char* Name;
        std::function<void(TGeometryInterface&)> Fill;
        TIGESUnits Units;
        std::map<std::string, std::string> Expected;
    };
    const TCase Cases[] = {
        {"polyline",
         [](TGeometryInterface& D) {
             auto P = std::make_unique<TGeoPline>();
             for (int I = 0; I < 4; ++I) P->Polyline().AddPoint(I, I % 2, 0);
             D.Add(std::move(P));
         },
         // Copious data comes in as one straight B-spline edge per segment.
         iuMetres, {{"bsplinecurves", "3"}, {"box", "0 0 0 3000 1000 0"}}},
        {"arc and circle",
         [](TGeometryInterface& D) {
             D.Add(ArcThrough({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}));
             auto C = std::make_unique<TGeoCircle>();
             C->Circle().SetFrame(MakeCircle({0, 0, 5}, {1, 0, 0}, 2));
             D.Add(std::move(C));
         },
         iuMetres, {{"circles", "2"}}},
        {"spline in millimetres",
         [](TGeometryInterface& D) {
             auto S = std::make_unique<TGeoBSpline>();
             for (int I = 0; I < 6; ++I) S->Spline().AddPoint(I, 0, 0);
             D.Add(std::move(S));
         },
         iuMillimetres, {{"bsplinecurves", "1"}, {"box", "0 0 0 5000 0 0"}}},
        {"surface and mesh",
         [](TGeometryInterface& D) {
             auto S = std::make_unique<TGeoBSurf>();
             S->Surface().Assign(*SampleSurface(0));
             D.Add(std::move(S));
             auto M = std::make_unique<TGeoMesh>();
             M->Net().SetSize(3, 4);
             for (int I = 0; I < 3; ++I)
                 for (int J = 0; J < 4; ++J) M->Net().Point(I, J).SetXYZ(I + 10, J, 0);
             D.Add(std::move(M));
         },
         iuMetres, {{"faces", "2"}, {"bsplinefaces", "2"}, {"box", "0 0 0 12000 4000 1200"}}},
    };
    // The reader gives its shapes in millimetres.
    for (const TCase& C : Cases) {
        TGeometryInterface D;
        C.Fill(D);
        const std::string File = TempFile(std::string("peer-") + C.Name + ".igs").string();
        {
            TUnitsAnswer Answer(C.Units);
            ExportIGES(File, D);
        }
        auto Report = PeerReport(File);
        // PeerReport gives string values by key; status "0" and valid "1" are required for every
        // case.
        EXPECT_EQ(Report["status"], "0") << C.Name;
        EXPECT_EQ(Report["valid"], "1") << C.Name;
        for (const auto& [Key, Value] : C.Expected) {
            // Every key but "box" must match exactly.
            if (Key != "box") {
                EXPECT_EQ(Report[Key], Value) << C.Name << " " << Key;
                continue;
            }
            std::istringstream Got(Report[Key]), Want(Value);
            double G = 0, W = 0;
            // The six numbers are compared in order, relative to the wanted value but never
            // tighter than 1e-3 in absolute terms.
            for (int I = 0; I < 6; ++I) {
                Got >> G;
                Want >> W;
                // The reader widens its boxes by its own tolerance.
                EXPECT_NEAR(G, W, 1e-3 * std::max(1.0, std::fabs(W))) << C.Name << " box " << I;
            }
        }
    }
}
