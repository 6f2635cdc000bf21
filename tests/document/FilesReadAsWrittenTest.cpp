// Files that must open as they stand and save back the same bytes, or say what is wrong with them: a
// damaged first line, a stray line in a block kept as it was read, a file cut inside a group, B-splines
// of fewer points than their order; and what the program makes it must read again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "document/DocumentFixture.h"
#include "document/GeoFace.h"
#include "foundation/Console.h"
#include "foundation/Errors.h"
#include "platform/Menu.h"

namespace sarnova::test {
namespace {

namespace fs = std::filesystem;

const fs::path Files = fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files";

std::string FileText(const fs::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), {}};
}

// The text without its version line, as SaveToText writes it.
std::string WithoutVersion(std::string Text) {
    const std::size_t At = Text.find("$SARNOVAVERSION");
    return At == std::string::npos ? Text : Text.substr(0, At);
}

class FilesReadAsWritten : public TDocumentFixture {
protected:
    // Opens Text from a file; the console's lines are kept in Console.
    std::string Open(TGeometryInterface& Doc, const std::string& Text) {
        std::ofstream(Dir / "in.geo", std::ios::binary) << Text;
        Console.clear();
        GConsole->OnLine = [this](const std::string& L) { Console.push_back(L); };
        Doc.LoadFromFile(Dir / "in.geo");
        GConsole->OnLine = [](const std::string&) {};
        return this->Text(Doc);
    }
    bool Said(const std::string& Words) const {
        for (const std::string& L : Console)
            if (L.find(Words) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> Console;
};

TEST_F(FilesReadAsWritten, ADamagedFirstLineCostsOnlyItsBlock) {
    const std::string Whole = FileText(Files / "three-blocks.geo");
    const std::string Rest = Whole.substr(Whole.find('\n'));
    for (const std::string First : {"[TBSpline", "TBSpline]", "[TBSpline];", " [TBSpline]x", "Batten\n[TBSpline]"}) {
        SCOPED_TRACE(First);
        const std::string Text = First + Rest;
        TGeometryInterface Doc;
        const std::string Saved = Open(Doc, Text);
        EXPECT_NE(Doc.FindByName("Waterline"), nullptr);
        EXPECT_NE(Doc.FindByName("Deckline"), nullptr);
        EXPECT_EQ(Saved, WithoutVersion(Text));
    }
}

TEST_F(FilesReadAsWritten, AStrayLineInAKeptBlockIsWrittenOnce) {
    TGeometryInterface Doc;
    const std::string Text = FileText(Files / "one-point-stray-line.geo");
    std::string Saved = Open(Doc, Text);
    EXPECT_EQ(Saved, WithoutVersion(Text));
    for (int Save = 0; Save < 3; ++Save) {
        TGeometryInterface Again;
        EXPECT_EQ(Open(Again, Saved), Saved) << "save " << Save + 2;
    }
}

TEST_F(FilesReadAsWritten, AFileCutInsideAGroupSaysSo) {
    const std::string Whole = FileText(Files / "closed-group.geo");
    for (const std::size_t Cut : {std::size_t(167), std::size_t(177), std::size_t(280)}) {
        TGeometryInterface Doc;
        Open(Doc, Whole.substr(0, Cut));
        EXPECT_TRUE(Said("ends before the [End Group] line")) << Cut;
    }
    TGeometryInterface Doc;
    Open(Doc, Whole);
    EXPECT_FALSE(Said("[End Group]"));
}

// A file cut short anywhere says so and names a line, unless it ends between two whole blocks outside
// every group (it is then a whole document of fewer blocks); nothing whole before the cut is lost; and
// what the first save writes reopens as written, a group cut inside (nested or not) included.
TEST_F(FilesReadAsWritten, AFileCutAnywhereSaysSoAndItsSaveReadsBack) {
    const std::string Nested = "[TClosedGroup]\nName=Outer\nNumParameters=0\n\n"
                               "[TPolyline]\nNumPoints=2\n     0.000      0.000      0.000\n     1.000      0.000      0.000\nName=P1\n\n"
                               "[TClosedGroup]\nName=Inner\nNumParameters=0\n\n"
                               "[TPolyline]\nNumPoints=2\n     0.000      1.000      0.000\n     1.000      1.000      0.000\nName=P2\n\n"
                               "[End Group]\n\n"
                               "[TPolyline]\nNumPoints=2\n     0.000      3.000      0.000\n     1.000      3.000      0.000\nName=P3\n\n"
                               "[End Group]\n\n"
                               "[TPolyline]\nNumPoints=2\n     0.000      5.000      0.000\n     1.000      5.000      0.000\nName=After\n\n"
                               "$SARNOVAVERSION 8.0.3.120\n";
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    std::mt19937 Random(101);
    for (const std::string& Whole : {Nested, FileText(Files / "closed-group.geo"), FileText(Files / "opening-between-groups.geo"),
                                     FileText(Files / "coons-boundaries.geo")}) {
        std::vector<std::size_t> Cuts;
        for (std::size_t At = 1; At < std::min(Whole.size(), Whole.find("$SARNOVAVERSION")); ++At) Cuts.push_back(At);
        if (!Long && Cuts.size() > 40) {
            std::shuffle(Cuts.begin(), Cuts.end(), Random);
            Cuts.resize(40);
        }
        for (const std::size_t At : Cuts) {
            const std::string Cut = Whole.substr(0, At);
            SCOPED_TRACE("cut after byte " + std::to_string(At) + ": ..." + Cut.substr(Cut.size() - std::min<std::size_t>(Cut.size(), 24)));
            // The groups open where the cut falls, and the whole lines before it.
            int Groups = 0;
            std::vector<std::string> Lines;
            for (std::size_t From = 0, End; (End = Cut.find('\n', From)) != std::string::npos; From = End + 1) {
                Lines.push_back(Cut.substr(From, End - From));
                if (Lines.back() == "[TClosedGroup]") ++Groups;
                if (Lines.back() == "[End Group]") --Groups;
            }
            const bool BetweenBlocks = Groups == 0 && Cut.ends_with("\n\n");
            TGeometryInterface Doc;
            std::string First;
            try {
                First = Open(Doc, Cut);
            } catch (const std::exception& E) {
                // Too little of the file is left to be a document: refused with a message.
                EXPECT_LT(At, Whole.find("\n\n")) << E.what();
                continue;
            }
            EXPECT_EQ(Said(" line "), !BetweenBlocks) << (Console.empty() ? "nothing said" : Console.back());
            for (const std::string& Line : Lines)
                if (Line.starts_with("Name=")) EXPECT_NE(First.find("\n" + Line + "\n"), std::string::npos) << Line << " is lost";
            TGeometryInterface Again;
            EXPECT_EQ(Open(Again, First + "$SARNOVAVERSION 8.0.3.120\n"), First);
        }
    }
}

TEST_F(FilesReadAsWritten, BSplinesOfFewerPointsThanTheirOrderAreKeptAndNamed) {
    const std::pair<int, int> Cases[] = {{6, 3}, {5, 3}, {4, 3}, {7, 3}, {5, 4}, {3, 2}, {5, 2}, {4, 4}};
    for (const auto& [Order, Points] : Cases) {
        SCOPED_TRACE("order " + std::to_string(Order) + ", " + std::to_string(Points) + " points");
        std::string Counts = "Order=" + std::to_string(Order) + "\nNumPoints=" + std::to_string(Points) + "\n";
        for (int I = 0; I < Points; ++I) Counts += "  " + std::to_string(I) + ".000000   1.000000   0.000000\n";
        // The same curve as a plain B-spline and as a parametric hull's curve.
        const std::string Texts[] = {"[TBSpline]\n" + Counts + "Name=Strake\n\n",
                                     "[TTarvoCurve]\nName=Strake\nSurfaceOperation=Control\nNumConstraints=0\n" + Counts + "\n"};
        for (const std::string& Text : Texts) {
            Console.clear();
            TGeometryInterface Doc;
            EXPECT_EQ(Open(Doc, Text), Text);
            EXPECT_EQ(Said("fewer than its order " + std::to_string(Order)), Points < Order) << Text;
            EXPECT_EQ(Said(" Strake of line 1 has"), Points < Order) << Text;
        }
    }
}

// What "Create a BSpline from Points" makes must open again: a curve whose knots pass the reader's
// limit is refused when it is made, and the document stays as it was.
TEST_F(FilesReadAsWritten, ABSplineFromPointsIsMadeOnlyWhenItReadsBack) {
    for (const int Points : {495, 496, 700}) {
        SCOPED_TRACE(Points);
        std::string Macro = "POLYLINE Chine\n";
        for (int I = 0; I < Points; ++I) Macro += std::to_string(0.1 * I) + " " + std::to_string(I % 7) + " 1\n";
        Macro += "END";
        TGeometryInterface Doc;
        RunMacro(Doc, Macro);
        const std::string Before = Text(Doc);
        TMenuItem* Create = PopupItem(Doc, "Chine:Create a BSpline from Points");
        ASSERT_NE(Create, nullptr);
        if (Points + 4 > 499) {
            try {
                Create->Click();
                ADD_FAILURE() << "made";
            } catch (const EGeometryError& E) {
                EXPECT_NE(std::string(E.what()).find("limit of 499"), std::string::npos) << E.what();
            }
            EXPECT_EQ(Text(Doc), Before);
            continue;
        }
        Create->Click();
        ASSERT_EQ(Doc.Count(), 2);
        Doc.SaveToFile(Dir / "long.geo");
        TGeometryInterface Again;
        Console.clear();
        GConsole->OnLine = [this](const std::string& L) { Console.push_back(L); };
        Again.LoadFromFile(Dir / "long.geo");
        GConsole->OnLine = [](const std::string&) {};
        EXPECT_FALSE(Said("damaged"));
        EXPECT_EQ(Text(Again), Text(Doc));
    }
}

}  // namespace
}  // namespace sarnova::test
