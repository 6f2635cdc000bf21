// Real files other programs wrote, read by the program and by a peer (ezdxf for DXF, OpenCASCADE for
// IGES): what the peer finds arrives, or the console names what was left out and how many; nothing
// arrives that the peer does not find; an export is read back whole by the peer and by the program,
// and a second export gives the same records. A short set runs in CI; SARNOVA_CORPUS names a folder of
// the whole corpus (dxf/ and iges/ in it) for the long run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "ExchangeFixtures.h"
#include "IgesPeer.h"
#include "document/GBSpline.h"
#include "document/GPline.h"
#include "document/Settings.h"
#include "entities/GArc.h"
#include "entities/GCircle.h"
#include "entities/GPointList.h"
#include "exchange/IoDxf.h"
#include "foundation/Arc.h"
#include "foundation/BSpline.h"

using namespace sarnova;
using namespace sarnova::test;

namespace {

using TCorpusDifferential = TExchangeTest;

// The files of one kind: the whole corpus when SARNOVA_CORPUS names it, else the short set.
std::vector<std::string> CorpusFiles(const char* Kind) {
    const char* Whole = std::getenv("SARNOVA_CORPUS");
    const std::filesystem::path Dir = Whole ? std::filesystem::path(Whole) / Kind
                                            : std::filesystem::path(SARNOVA_SOURCE_DIR) / "tests/exchange/corpus" / Kind;
    std::vector<std::string> Files;
    for (const auto& E : std::filesystem::directory_iterator(Dir))
        if (E.is_regular_file()) Files.push_back(E.path().string());
    std::sort(Files.begin(), Files.end());
    return Files;
}

bool Holds(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

std::string Joined(const std::vector<std::string>& Lines) {
    std::string T;
    for (const std::string& L : Lines) T += L + "\n";
    return T;
}

// "<n> <Kind>" as a count of the console's "not imported" line for File.
bool NamedAsLeftOut(const std::string& Console, const std::string& File, int N, const std::string& Kind) {
    const std::string Head = "import of " + File + ": not imported: ";
    const std::size_t At = Console.find(Head);
    if (At == std::string::npos) return false;
    const std::string Line = Console.substr(At + Head.size(), Console.find('\n', At) - At - Head.size());
    const std::string Item = std::to_string(N) + " " + Kind;
    std::istringstream Items(Line);
    for (std::string Part; std::getline(Items, Part, ',');) {
        while (!Part.empty() && Part[0] == ' ') Part.erase(0, 1);
        if (Part == Item) return true;
    }
    return false;
}

// Every position a curve holds; none for surfaces (a bounded surface's base may reach past the
// bounds the peer applies).
std::vector<TMVector> CurvePositions(TGeometry& E) {
    std::vector<TMVector> P;
    if (auto* S = dynamic_cast<TGeoBSpline*>(&E)) {
        const std::unique_ptr<TPolyline> On = S->Spline().Digitise();
        for (int I = 0; I < On->Count(); ++I) P.push_back(On->Point(I)->Vector());
    } else if (auto* L = dynamic_cast<TGeoPline*>(&E)) {
        for (int I = 0; I < L->Polyline().Count(); ++I) P.push_back(L->Polyline().Point(I)->Vector());
    } else if (auto* A = dynamic_cast<TGeoArc*>(&E)) {
        for (int I = 0; I < 3; ++I) P.push_back(A->Arc().GetPoint(I)->Vector());
    } else if (auto* C = dynamic_cast<TGeoCircle*>(&E)) {
        for (int I = 1; I < 5; ++I) P.push_back(C->Circle().Point(I)->Vector());
    }
    return P;
}


}  // namespace

TEST_F(TCorpusDifferential, DrawingsGiveWhatEzdxfFindsOrNameWhatIsLeftOut) {
    if (!HavePythonModule("ezdxf")) GTEST_SKIP() << "ezdxf is not installed";
    const std::vector<std::string> Files = CorpusFiles("dxf");
    std::string Command = Python() + " '" + SARNOVA_SOURCE_DIR + "/tests/exchange/peers/ezdxf_kinds.py'";
    for (const std::string& F : Files) Command += " '" + F + "'";
    int Status = 0;
    std::istringstream Out(RunCommand(Command, Status));
    ASSERT_EQ(Status, 0);
    std::map<std::string, std::map<std::string, int>> Kinds;
    std::map<std::string, std::string> PeerErrors;
    std::string Current;
    for (std::string Line; std::getline(Out, Line);) {
        std::istringstream In(Line);
        std::string Key;
        In >> Key;
        if (Key == "file") Current = Line.substr(5);
        else if (Key == "error") PeerErrors[Current] = Line.substr(6);
        else if (Key == "kind" || Key == "repeated") {
            // Entities ezdxf drops for a repeated handle are the file's all the same: the program
            // reads them.
            std::string Kind;
            int N = 0;
            In >> Kind >> N;
            Kinds[Current][Kind] += N;
        }
    }
    // The kinds the import reads: curves one entity each, faces gathered in one, points in one.
    const std::vector<std::string> Curves = {"LINE", "ARC", "CIRCLE", "LWPOLYLINE", "POLYLINE"};
    for (const std::string& File : Files) {
        TGeometryInterface D;
        std::string Console;
        const std::string Error = ErrorOf([&] { Console = Joined(ConsoleLinesOf([&] { ImportDXF(File, D); })); });
        std::map<std::string, int>& Peer = Kinds[File];
        int Expected = 0;
        for (const std::string& K : Curves) Expected += Peer[K];
        Expected += Peer["3DFACE"] > 0;
        const bool Binary = ReadText(File).starts_with("AutoCAD Binary DXF");
        if (!Error.empty()) {
            EXPECT_TRUE(Holds(Error, File)) << Error;
            if (Binary) EXPECT_TRUE(Holds(Error, "binary DXF is not supported")) << Error;
            else if (!PeerErrors.contains(File)) EXPECT_EQ(Expected + Peer["POINT"], 0) << File << ": " << Error;
            continue;
        }
        if (PeerErrors.contains(File)) continue;
        // Entities with nothing to show are named as the document removes them.
        int Removed = 0;
        for (std::size_t At = 0; (At = Console.find("has nothing left to show", At)) != std::string::npos; ++At) ++Removed;
        int Points = 0;
        for (int I = 0; I < D.Count(); ++I) Points += dynamic_cast<TGeoPointList*>(&D.Items(I)) != nullptr;
        EXPECT_EQ(D.Count() - Points + Removed, Expected) << File << "\n" << Console;
        if (Peer["POINT"] > 0 && Points == 0)
            EXPECT_TRUE(NamedAsLeftOut(Console, File, Peer["POINT"], "POINT (all at one place: nothing to show)")) << File << "\n" << Console;
        for (const auto& [Kind, N] : Peer) {
            if (std::count(Curves.begin(), Curves.end(), Kind) || Kind == "3DFACE" || Kind == "POINT") continue;
            EXPECT_TRUE(NamedAsLeftOut(Console, File, N, Kind)) << File << ": " << N << " " << Kind << "\n" << Console;
        }
    }
}

TEST_F(TCorpusDifferential, IgesInventsNothingOpenCascadeDoesNotFindAndItsExportsComeBack) {
    if (!HavePeer()) GTEST_SKIP() << "OpenCASCADE is not installed";
    TUnitsAnswer Answer(iuMillimetres);
    for (const std::string& File : CorpusFiles("iges")) {
        TGeometryInterface D;
        std::string Console;
        const std::string Error = ErrorOf([&] { Console = Joined(ConsoleLinesOf([&] { ImportIGES(File, D); })); });
        std::map<std::string, std::string> Peer = PeerReport(File);
        if (!Error.empty()) {
            EXPECT_TRUE(Holds(Error, File)) << Error;
            continue;
        }
        // The peer's box is in millimetres.
        std::istringstream BoxText(Peer["box"]);
        TMBox Box;
        BoxText >> Box.Min.X >> Box.Min.Y >> Box.Min.Z >> Box.Max.X >> Box.Max.Y >> Box.Max.Z;
        const double S = 0.001 / MetresPerDesignUnit();
        Box.Min = VectorScale(Box.Min, S);
        Box.Max = VectorScale(Box.Max, S);
        // The peer bounds its own approximation of the shapes, within the files' resolution.
        const double Tol = 1e-4 * VectorLength(VectorFromTo(Box.Min, Box.Max)) + 1e-9;
        if (!Peer["box"].empty())
            for (int I = 0; I < D.Count(); ++I)
                for (const TMVector& P : CurvePositions(D.Items(I))) {
                    const bool In = P.X >= Box.Min.X - Tol && P.X <= Box.Max.X + Tol && P.Y >= Box.Min.Y - Tol &&
                                    P.Y <= Box.Max.Y + Tol && P.Z >= Box.Min.Z - Tol && P.Z <= Box.Max.Z + Tol;
                    EXPECT_TRUE(In) << File << ": " << D.Items(I).ClassName() << " at " << P.X << " " << P.Y << " " << P.Z;
                    if (!In) break;
                }
        // The export: the peer reads it whole, the program reads back as many entities, and writing
        // what was read back gives the same records.
        const std::string First = TempFile("corpus-first.igs").string(), Second = TempFile("corpus-second.igs").string();
        ExportIGES(First, D);
        std::map<std::string, std::string> Back = PeerReport(First);
        EXPECT_EQ(Back["status"], "0") << File;
        EXPECT_EQ(Back["valid"], "1") << File;
        TGeometryInterface Again;
        ImportIGES(First, Again);
        EXPECT_EQ(Again.Count(), D.Count()) << File;
        ExportIGES(Second, Again);
        EXPECT_EQ(EntityRecords(Second), EntityRecords(First)) << File;
    }
}
