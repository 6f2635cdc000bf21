// A file that another program changes while it is imported or opened (cut short, grown, written over,
// replaced) is refused with a message that says so, and the document is left as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "ExchangeFixtures.h"
#include "document/GPline.h"
#include "exchange/IoProteus.h"
#include "exchange/IoDxf.h"
#include "exchange/IoIges.h"
#include "exchange/IoImport.h"
#include "exchange/IoSTL.h"
#include "foundation/Errors.h"
#include "naval/GGroup.h"
#include "naval/GPList.h"
#include "platform/FileStamp.h"

namespace sarnova::test {
namespace {

namespace fs = std::filesystem;

// What the test does to the file once it has been read, before the reader looks at it again.
std::function<void(const fs::path&)> GChange;

void ChangeAfterRead(const fs::path& Name) {
    if (GChange) GChange(Name);
}

struct TChangedWhileRead : TExchangeTest {
    void SetUp() override { GAfterFileRead = ChangeAfterRead; }
    void TearDown() override {
        GAfterFileRead = nullptr;
        GChange = nullptr;
    }
};

std::string FileText(const char* Name) {
    return ReadText(std::string(SARNOVA_SOURCE_DIR) + "/tests/exchange/files/" + Name);
}

void Cut(const fs::path& Name, std::uintmax_t Bytes) { fs::resize_file(Name, fs::file_size(Name) - Bytes); }

const struct TChange {
    const char* Name;
    void (*Apply)(const fs::path&);
} Changes[] = {
    // Within the last page of the file: what was read may be short by a record or a few points.
    {"cut by 3 bytes", [](const fs::path& P) { Cut(P, 3); }},
    {"cut to half", [](const fs::path& P) { fs::resize_file(P, fs::file_size(P) / 2); }},
    {"grown by a line", [](const fs::path& P) { std::ofstream(P, std::ios::app | std::ios::binary) << "\n"; }},
    // The same size and text, written again later: the file may hold anything now.
    {"written over", [](const fs::path& P) {
         const std::string Text = ReadText(P.string());
         std::ofstream(P, std::ios::binary) << Text;
         fs::last_write_time(P, fs::last_write_time(P) + std::chrono::seconds(2));
     }},
    // Another file renamed over the name, as editors save.
    {"replaced", [](const fs::path& P) {
         const fs::path New = P.string() + ".new";
         fs::copy_file(P, New, fs::copy_options::overwrite_existing);
         fs::rename(New, P);
     }},
};

const struct TFormat {
    const char* Name;
    const char* File;
    std::string Text;
    void (*Import)(const std::string&, TGeometryList&);
} Formats[] = {
    {"IGES", "changed.igs", FileText("iges-occ-curves-mm.igs"), ImportIGES},
    {"DXF", "changed.dxf",
     JoinLines({"0", "SECTION", "2", "ENTITIES", "0", "LINE", "8", "0", "10", "0", "20", "0", "30", "0", "11", "1", "21",
                "2", "31", "3", "0", "LINE", "8", "0", "10", "1", "20", "2", "30", "3", "11", "4", "21", "4", "31", "4", "0",
                "ENDSEC", "0", "EOF"}),
     ImportDXF},
    {"STL", "changed.stl",
     JoinLines({"solid s", "facet normal 0 0 1", "outer loop", "vertex 0 0 0", "vertex 1 0 0", "vertex 0 1 0", "endloop",
                "endfacet", "endsolid s"}),
     ImportSTL},
};

TEST_F(TChangedWhileRead, ImportIsRefusedAndTheDocumentKept) {
    auto Line = std::make_unique<TGeoPline>();
    Line->Polyline().AddPoint(0, 0, 0);
    Line->Polyline().AddPoint(1, 0, 0);
    Doc.Add(std::move(Line));
    const std::string Before = DocumentText(Doc);
    for (const TFormat& F : Formats) {
        const std::string Path = WriteTemp(F.File, F.Text);
        {
            // The file as it is comes in whole.
            TGeometryInterface Whole;
            F.Import(Path, Whole);
            ASSERT_GT(Whole.Count(), 0) << F.Name;
        }
        for (const TChange& C : Changes) {
            WriteTemp(F.File, F.Text);
            GChange = C.Apply;
            std::string Error;
            const auto Console = ConsoleLinesOf([&] { Error = ErrorOf([&] { F.Import(Path, Doc); }); });
            GChange = nullptr;
            EXPECT_EQ(Error, Path + ": the file was changed while it was read") << F.Name << ", " << C.Name;
            ASSERT_FALSE(Console.empty()) << F.Name << ", " << C.Name;
            EXPECT_EQ(Console.back(), std::string(F.Name) + " import of " + Path + " failed: " + Error) << F.Name << ", " << C.Name;
            EXPECT_EQ(DocumentText(Doc), Before) << F.Name << ", " << C.Name;
        }
    }
}

TEST_F(TChangedWhileRead, AReadThatFailsOnTheChangeSaysTheFileChanged) {
    const std::string Path = WriteTemp("failing.stl", Formats[2].Text);
    const std::string Error = ErrorOf([&] {
        RunImport("STL", Path, Doc, [&](TImportedEntities&) {
            Cut(Path, 20);
            throw EConvertError(Path + "(7): the file ends before \"endsolid\"");
        });
    });
    EXPECT_EQ(Error, Path + ": the file was changed while it was read");
    // An error of the read itself is given as it is.
    WriteTemp("failing.stl", Formats[2].Text);
    EXPECT_EQ(ErrorOf([&] { RunImport("STL", Path, Doc, [&](TImportedEntities&) { throw EConvertError("bad facet"); }); }),
              "bad facet");
    EXPECT_EQ(Doc.Count(), 0);
}

// The Proteus DAM import reads two files, the DAM file and the SUS file of the hull beside it: a
// change to either refuses the import, naming the file changed.
TEST_F(TChangedWhileRead, ProteusImportIsRefusedForEitherFile) {
    // A hull and a tank in a group.
    TGeometryInterface Model;
    TGeometry* Tank = nullptr;
    for (const char* Name : {"Hull", "Tank"}) {
        auto List = std::make_unique<TGeoPList>();
        for (const double X : {0.0, 1.0}) {
            auto Section = std::make_unique<TPolyline>();
            for (const auto& [Y, Z] : {std::pair{0.0, 0.0}, {2.0, 0.0}, {2.0, 1.0}, {0.0, 1.0}, {0.0, 0.0}}) Section->AddPoint(X, Y, Z);
            List->Polylines().Add(std::move(Section));
        }
        List->SetName(Name);
        Tank = Model.Add(std::move(List));
    }
    auto Group = std::make_unique<TGeoOpenGroup>();
    Group->SetName("Tanks");
    Group->SetOwnerList(&Model);
    Group->AddMember(Tank);
    Model.Add(std::move(Group));
    const fs::path Dam = TempFile("changed.dam"), Sus = TempFile("changed.sus");
    ExportProteusDam(Dam.string(), Model);
    const std::string DamText = ReadText(Dam.string()), SusText = ReadText(Sus.string());
    {
        TGeometryInterface Whole;
        ImportProteusDam(Dam.string(), Whole);
        ASSERT_EQ(Whole.Count(), 3);
    }
    const std::string Before = DocumentText(Doc);
    for (const fs::path& Changed : {Dam, Sus})
        for (const TChange& C : Changes) {
            WriteTemp("changed.dam", DamText);
            WriteTemp("changed.sus", SusText);
            GChange = [&](const fs::path& Name) {
                if (Name == Changed) C.Apply(Name);
            };
            std::string Error;
            const auto Console = ConsoleLinesOf([&] { Error = ErrorOf([&] { ImportProteusDam(Dam.string(), Doc); }); });
            GChange = nullptr;
            EXPECT_EQ(Error, Changed.string() + ": the file was changed while it was read") << Changed << ", " << C.Name;
            ASSERT_FALSE(Console.empty()) << Changed << ", " << C.Name;
            EXPECT_EQ(Console.back(), "Proteus DAM import of " + Dam.string() + " failed: " + Error) << Changed << ", " << C.Name;
            EXPECT_EQ(DocumentText(Doc), Before) << Changed << ", " << C.Name;
        }
}

TEST_F(TChangedWhileRead, OpeningADocumentIsRefused) {
    TGeometryInterface Saved;
    auto Line = std::make_unique<TGeoPline>();
    Line->Polyline().AddPoint(0, 0, 0);
    Line->Polyline().AddPoint(1, 2, 3);
    Saved.Add(std::move(Line));
    const fs::path Path = TempFile("changed.geo");
    Saved.SaveToFile(Path);
    const std::string Text = ReadText(Path.string());
    for (const TChange& C : Changes) {
        WriteTemp("changed.geo", Text);
        GChange = C.Apply;
        TGeometryInterface Opened;
        EXPECT_EQ(ErrorOf([&] { Opened.LoadFromFile(Path); }), Path.string() + ": the file was changed while it was read") << C.Name;
        GChange = nullptr;
        EXPECT_EQ(Opened.Count(), 0) << C.Name;
        EXPECT_TRUE(Opened.GetFileName().empty()) << C.Name;
    }
    WriteTemp("changed.geo", Text);
    TGeometryInterface Opened;
    Opened.LoadFromFile(Path);
    EXPECT_EQ(DocumentText(Opened), DocumentText(Saved));
}

}  // namespace
}  // namespace sarnova::test
