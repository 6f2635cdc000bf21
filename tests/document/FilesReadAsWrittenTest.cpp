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
#include "naval/GGroup.h"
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
    // A file of one block: its version line shows it is a document, and the block is kept as text.
    const std::string Solo = "\nNumPoints=2\n     0.000      0.000      0.000\n     1.000      0.000      0.000\nName=Solo\n\n"
                             "$SARNOVAVERSION 8.0.3.120\n";
    for (const std::string& First : {std::string("xTPolyline]"), std::string("[TPolyline"), std::string(" TPolyline]"),
                                     std::string("\0TPolyline]", 11)}) {
        SCOPED_TRACE(First);
        TGeometryInterface Doc;
        EXPECT_EQ(Open(Doc, First + Solo), WithoutVersion(First + Solo));
        EXPECT_TRUE(Said("stand outside any block, kept as they were"));
    }
    // Without it, a file that only looks like the lines of a block is no document.
    TGeometryInterface Doc;
    EXPECT_THROW(Open(Doc, "xTPolyline" + WithoutVersion(Solo)), EInOutError);
}

// A group whose keyword line is damaged leaves its end line without a group: that line is kept where it
// stands, so that the save gives the file back and mending the one line gives the group back.
TEST_F(FilesReadAsWritten, ADamagedGroupHeaderKeepsItsEndLine) {
    const std::string Whole = FileText(Files / "closed-group.geo");
    const std::string Rest = Whole.substr(Whole.find('\n'));
    for (const std::string First : {"xTClosedGroup]", "[TClosedGroup", "[TOpenGroup]"}) {
        SCOPED_TRACE(First);
        const std::string Text = First + Rest;
        TGeometryInterface Doc;
        EXPECT_EQ(Open(Doc, Text), WithoutVersion(Text));
        EXPECT_TRUE(Said("closes no group, kept as it was"));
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
                if (Line.starts_with("Name=")) { EXPECT_NE(First.find("\n" + Line + "\n"), std::string::npos) << Line << " is lost"; }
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

// A curve fitted to a polyline whose points all stand at one place would have nothing to show and open as
// a damaged block: each conversion refuses it in words, and the document stays as it was; a polyline of
// two places converts and reads back.
TEST_F(FilesReadAsWritten, ACurveFromPointsAtOnePlaceIsRefused) {
    for (const char* Item : {"Fit a Cubic Spline", "Fit a Cubic Interpolating BSpline ", "Create a BSpline from Points"})
        for (const bool OnePlace : {true, false}) {
            SCOPED_TRACE(std::string(Item) + (OnePlace ? ", one place" : ", two places"));
            TGeometryInterface Doc;
            RunMacro(Doc, OnePlace ? "POLYLINE Bulkhead\n1.925 0.541 0\n1.925 0.541 0\nEND" : "POLYLINE Bulkhead\n1.925 0.541 0\n2 1 0\nEND");
            const std::string Before = Text(Doc);
            TMenuItem* Create = PopupItem(Doc, std::string("Bulkhead:") + Item);
            ASSERT_NE(Create, nullptr);
            if (OnePlace) {
                try {
                    Create->Click();
                    ADD_FAILURE() << "made";
                } catch (const EGeometryError& E) {
                    EXPECT_EQ(std::string(E.what()), "Unable to create a curve from Bulkhead: its points all stand at one place");
                }
                EXPECT_EQ(Text(Doc), Before);
                continue;
            }
            Create->Click();
            ASSERT_EQ(Doc.Count(), 2);
            const std::string Made = Text(Doc);
            TGeometryInterface Again;
            EXPECT_EQ(Open(Again, Made), Made);
            EXPECT_FALSE(Said("damaged"));
        }
}

// A keyword line put anywhere in documents the program wrote: the file opens with every line in its
// place, the block the line stands in kept as the file has it (an empty line may come to stand before the
// keyword line, as before every block), and the console names the line; or the file is refused and the
// document stays empty. Nothing of the blocks after it is taken, nothing rewritten.
TEST_F(FilesReadAsWritten, AStrayKeywordLineTakesAndRewritesNothing) {
    const char* const Markers[] = {"[TPolyline]", "[TClosedGroup]", "[Bow]", "[TContours]", "[TOpening]",
                                   "[TTarvoCurve]", "[TXTCurve]", "[TOpenGroup]", "[TBSpline]"};
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    std::mt19937 Random(3101);
    int Opened = 0;
    for (const char* File : {"every-count-kind.geo", "walk-kinds.geo", "closed-group.geo", "contours-and-curve.geo"}) {
        TGeometryInterface Base;
        const std::string Whole = Open(Base, FileText(Files / File));
        std::vector<std::size_t> Starts{0};
        for (std::size_t I = 0; I < Whole.size(); ++I)
            if (Whole[I] == '\n') Starts.push_back(I + 1);
        const std::size_t Tries = Long ? Starts.size() * 3 : 12;
        for (std::size_t Try = 0; Try < Tries; ++Try) {
            const std::size_t Line = Long ? Try / 3 : Random() % Starts.size();
            const std::string Marker = Markers[Random() % std::size(Markers)];
            const std::string Before = Whole.substr(0, Starts[Line]), After = Whole.substr(Starts[Line]);
            const std::string Text = Before + Marker + "\n" + After;
            SCOPED_TRACE(std::string(File) + ": " + Marker + " on line " + std::to_string(Line + 1));
            TGeometryInterface Doc;
            std::string Saved;
            try {
                Saved = Open(Doc, Text);
            } catch (const std::exception& E) {
                EXPECT_EQ(this->Text(Doc), "") << E.what();
                continue;
            }
            // A keyword line that ends the file is a block cut short: the save closes it with its empty line.
            EXPECT_TRUE(Saved == Text || Saved == Before + "\n" + Marker + "\n" + After || (After.empty() && Saved == Text + "\n"))
                << Saved;
            // The line, or the block it stands right after (whose value it took).
            EXPECT_TRUE(Said("line " + std::to_string(Line + 1)) || Said("line " + std::to_string(Line)) ||
                        Said("Unknow Object loaded " + Marker.substr(1, Marker.size() - 2)));
            ++Opened;
        }
    }
    EXPECT_GT(Opened, 20);
}

// A block damaged by a count that is not a number, with one or two keyword lines put among its lines
// that start no block of their own: the block keeps them and the lines after them, up to its empty line,
// as one damaged block; the blocks before and after it, and a group's end line after it, stay their own,
// and the file is written back byte for byte. 24 files by default, 400 with SARNOVA_LONG=1.
TEST_F(FilesReadAsWritten, AStrayKeywordLineInADamagedBlockStaysInIt) {
    // A polyline, a B-spline, an opening and a Tarvo curve.
    const std::string Blocks[] = {
        "[TPolyline]\nNumPoints=2\n     0.000      9.000      0.000\n     1.000      9.000      0.000\nName=Rail\n\n",
        "[TBSpline]\nOrder=3\nNumPoints=3\n  0.000000   0.000000   1.000000\n  1.500000   0.400000   1.000000\n"
        "  3.500000   0.400000   1.000000\nName=Sheer\n\n",
        "[TOpening]\nNumPolylines=2\nNumPoints=2\n     8.000      0.000      2.500\n     8.000      0.800      2.500\n"
        "NumPoints=2\n     9.000      0.000      2.500\n     9.000      0.800      2.500\nConnection=Fore <-> Aft\n"
        "OpeningTime= 0.00000000000000E+0000\nHeadOfWater= 0.00000000000000E+0000\nName=Hatch\n\n",
        "[TTarvoCurve]\nName=Frame1\nSurfaceOperation=Control\nNumConstraints=0\nOrder=4\nNumPoints=4\n"
        "  4.000000   0.000000   0.000000\n  4.000000   1.200000   0.600000\n  4.000000   1.800000   1.600000\n"
        "  4.000000   2.000000   3.000000\n\n",
        "[TXTCurve]\nName=Rib2\nCurveOptions=[]\nTangentRibbon=None\nNumConstraints=0\nNumPoints=3\n"
        "9.000000 0.000000 0.000000\n9.000000 1.500000 1.000000\n9.000000 2.200000 3.000000\n\n",
    };
    const std::string Before = "[TPolyline]\nNumPoints=2\n     2.000      0.000      0.000\n     2.000      1.500      0.000\nName=Before\n\n";
    const std::string After = "[TPolyline]\nNumPoints=2\n     5.000      0.000      0.000\n     5.000      1.500      0.000\nName=After\n\n";
    const char* const Markers[] = {"[Bow]", "[Stern Tube]", "[TPolyline]", "[TBSpline]", "[ ]"};
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    std::mt19937 Random(3838);
    for (int Try = 0; Try < (Long ? 400 : 24); ++Try) {
        // The first: a polyline's keyword line whose lines after it would read as a polyline of no point.
        const bool Fixed = Try == 0;
        std::string Damaged = Fixed ? Blocks[std::size(Blocks) - 1] : Blocks[Random() % std::size(Blocks)];
        Damaged.replace(Damaged.find("NumPoints=") + 10, 1, "two");
        // The block's lines, its keyword line first and its empty line last.
        std::vector<std::string> Lines;
        for (std::size_t At = 0, End; (End = Damaged.find('\n', At)) != std::string::npos; At = End + 1)
            Lines.push_back(Damaged.substr(At, End - At));
        if (Fixed) Lines.insert(Lines.begin() + 4, "[TPolyline]");
        for (std::size_t Stray = Fixed ? 0 : 1 + Random() % 2; Stray > 0; --Stray)
            Lines.insert(Lines.begin() + 1 + static_cast<std::ptrdiff_t>(Random() % (Lines.size() - 1)),
                         Markers[Random() % std::size(Markers)]);
        std::string Block;
        for (const std::string& L : Lines) Block += L + "\n";
        const bool InGroup = Random() % 3 == 0;
        const std::string Text = Before + (InGroup ? "[TClosedGroup]\nName=G\nNumParameters=0\n\n" + Block + "[End Group]\n\n" : Block) + After;
        SCOPED_TRACE(Text);
        TGeometryInterface Doc;
        EXPECT_EQ(Open(Doc, Text), Text);
        EXPECT_TRUE(Said("damaged [" + Lines.front().substr(1, Lines.front().size() - 2) + "] block")) << Console.size();
        ASSERT_EQ(Doc.Count(), 3);
        EXPECT_EQ(Doc.Items(0).GetName(), "Before");
        EXPECT_EQ(Doc.Items(2).GetName(), "After");
        if (InGroup) {
            auto* Group = dynamic_cast<TGeoClosedGroup*>(&Doc.Items(1));
            ASSERT_NE(Group, nullptr);
            EXPECT_EQ(Group->GetMemberCount(), 1);
        }
    }
}

// The reviews' cases: a keyword line inside a Tarvo curve, an opening and a group's own lines, and a
// contour set among a group's members: each block is kept as the file has it and the line is named.
TEST_F(FilesReadAsWritten, AKeywordLineInsideABlockKeepsTheBlock) {
    const std::string Curve = "[TTarvoCurve]\nName=Frame1\nSurfaceOperation=Control\nNumConstraints=0\nOrder=4\nNumPoints=4\n"
                              "  4.000000   0.000000   0.000000\n  4.000000   1.200000   0.600000\n"
                              "  4.000000   1.800000   1.600000\n  4.000000   2.000000   3.000000\n\n";
    const std::string Opening = "[TOpening]\nNumPolylines=2\nNumPoints=2\n     8.000      0.000      2.500\n     8.000      0.800      2.500\n"
                                "NumPoints=2\n     9.000      0.000      2.500\n     9.000      0.800      2.500\n"
                                "Connection=Fore <-> Aft\nOpeningTime= 0.00000000000000E+0000\nHeadOfWater= 0.00000000000000E+0000\nName=Hatch\n\n";
    const std::string Member = "[TPolyline]\nNumPoints=2\n     0.000      9.000      0.000\n     1.000      9.000      0.000\nName=Inner1\n\n";
    const std::string Groups = "[TClosedGroup]\nName=Nest\nNumParameters=0\n\n[TClosedGroup]\nName=Box\nNumParameters=0\n\n" + Member +
                               "[End Group]\n\n" + Member.substr(0, Member.find("Inner1")) + "Inner2\n\n[End Group]\n\n";
    const std::string Contours = "[TContours]\nNumContours=2\n         1     2.000\n         2     0.750\n\n";
    const std::string After = "[TPolyline]\nNumPoints=2\n     2.000      0.000      0.000\n     2.000      1.500      0.000\nName=After\n\n";
    const auto Put = [](const std::string& Text, const std::string& Before, const std::string& Line) {
        const std::size_t At = Text.find(Before);
        return Text.substr(0, At) + Line + "\n" + Text.substr(At);
    };
    struct TCase {
        std::string Text;
        std::string Said;
    };
    const TCase Cases[] = {
        {Put(Curve, "Order=4", "[TClosedGroup]") + After, "line 5 holds \"[TClosedGroup]\" inside the block"},
        {Put(Curve, "  4.000000   1.800000", "[TPolyline]") + After, "line 9 holds \"[TPolyline]\" inside the block"},
        {Put(Opening, "NumPoints=2\n     9.000", "[TPolyline]") + After, "line 6 holds \"[TPolyline]\" inside the block"},
        {Put(Groups, "Name=Box", "[Bow]") + Contours + After, "damaged [TClosedGroup] block on line 5"},
        {Put(Groups, "Name=Box", "[TClosedGroup]") + Contours + After, "damaged [TClosedGroup] block on line 5"},
        {Put(Groups, "[End Group]", Contours.substr(0, Contours.size() - 1)) + After, "the contour settings belong to the document"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Text);
        TGeometryInterface Doc;
        EXPECT_EQ(Open(Doc, C.Text), C.Text);
        EXPECT_TRUE(Said(C.Said));
        EXPECT_NE(Doc.FindByName("After"), nullptr);
    }
}

// A network surface beside the closed group of its curves, or of a group holding that group, cannot
// reach them and shows nothing: it opens without a word and saves the same bytes, as a ruled surface
// does. Explode of the group holding the curves puts them within its reach, and it shows its patches;
// Explode of the group around that group leaves them out of reach, and it is kept.
TEST_F(FilesReadAsWritten, ANetworkSurfaceBesideTheGroupOfItsCurvesIsKept) {
    // The file holds the group G of the curves Rib7 and Spine1, then the surface Panel1.
    const std::string File = FileText(Files / "network-beside-its-curves-group.geo");
    const std::size_t Rib = File.find("[TXTCurve]"), End = File.find("[End Group]"), Surface = File.find("[TXTSurface]");
    const auto Group = [](const std::string& Name, const std::string& Members) {
        return "[TClosedGroup]\nName=" + Name + "\nNumParameters=0\n\n" + Members + "[End Group]\n\n";
    };
    const std::string Curves = File.substr(Rib, End - Rib), Panel = File.substr(Surface);
    const struct {
        std::string Text;
        std::string Exploded;
    } Cases[] = {{File, "G"}, {Group("Outer", Group("G", Curves)) + Panel, "Outer"}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        TGeometryInterface Doc;
        EXPECT_EQ(Open(Doc, Case.Text), WithoutVersion(Case.Text));
        EXPECT_FALSE(Said("Warning")) << Console.back();
        const std::string Before = Text(Doc);
        PopupItem(Doc, Case.Exploded + ":Explode")->Click();
        TGeometry* Exploded = Doc.FindByName("Panel1");
        ASSERT_NE(Exploded, nullptr);
        EXPECT_EQ(Exploded->HasNothingToShow(), Doc.FindByName("G") != nullptr);
        const std::string After = Text(Doc);
        for (int Round = 0; Round < 2; ++Round) {
            Doc.Undo();
            EXPECT_EQ(Text(Doc), Before);
            Doc.Redo();
            EXPECT_EQ(Text(Doc), After);
        }
    }
}

// Names that point nowhere, at an entity of a kind the block cannot use, or twice: the file opens as it
// stands, and the console names the block, the name and its line.
TEST_F(FilesReadAsWritten, NamesThatPointNowhereAreSaid) {
    const auto Line = [](const std::string& X, const std::string& Name) {
        return "[TPolyline]\nNumPoints=2\n     " + X + "      0.000      0.000\n     " + X + "      1.500      0.000\nName=" + Name + "\n\n";
    };
    const std::string Bulkheads = Line("2.000", "Bulkhead A") + Line("6.000", "Bulkhead B") +
                                  "[TOpenGroup]\nName=Peak\nNumParameters=0\nNumObjects=1\nBulkhead A\n\n"
                                  "[TOpenGroup]\nName=Hold\nNumParameters=0\nNumObjects=1\nBulkhead B\n\n";
    const auto Door = [](const std::string& Connection) {
        return "[TOpening]\nNumPolylines=1\nNumPoints=2\n     4.000      0.000      1.000\n     4.000      0.600      1.000\n"
               "Connection=" + Connection + "\nOpeningTime= 0.00000000000000E+0000\nHeadOfWater= 0.00000000000000E+0000\nName=Door\n\n";
    };
    const auto Rib = [](const std::string& Name, const std::string& X) {
        return "[TXTCurve]\nName=" + Name + "\nCurveOptions=[]\nTangentRibbon=None\nNumConstraints=0\nNumPoints=3\n" + X +
               ".000000 0.000000 0.000000\n" + X + ".000000 1.500000 1.000000\n" + X + ".000000 2.200000 3.000000\n\n";
    };
    const auto Spine = [](const std::string& Host) {
        return "[TXTCurve]\nName=Spine\nCurveOptions=[]\nTangentRibbon=None\nNumConstraints=0\nNumPoints=2\n"
               "3.000000 0.000000 0.000000 (Bead at Address 0:0.000000 on Curve Rib1)\n"
               "9.000000 0.000000 0.000000 (Bead at Address 0:0.000000 on Curve " + Host + ")\n\n";
    };
    const std::string Ribs = Rib("Rib1", "3") + Rib("Rib2", "9");
    // Stations St1 and St2, the second offset from Offset; a Tarvo surface on Listed.
    const auto Stations = [](const std::string& Offset, const std::string& Listed) {
        const auto Station = [](const std::string& Name, const std::string& Constraints, const std::string& X) {
            return "[TTarvoCurve]\nName=" + Name + "\nSurfaceOperation=Control\n" + Constraints + "Order=4\nNumPoints=4\n  " + X +
                   "   0.000000   0.000000\n  " + X + "   1.200000   0.600000\n  " + X + "   1.800000   1.600000\n  " + X +
                   "   2.000000   3.000000\n\n";
        };
        return Station("St1", "NumConstraints=0\n", "4.000000") +
               Station("St2", "NumConstraints=1\nTOffsetConstraint\n ReferenceCurve=" + Offset + "\n Axis=X\n", "8.000000") +
               "[TTarvoSurface]\nName=Shell\nNumCurves=2\n" + Listed + "\n\n";
    };
    const std::string Panel = "[TXTSurface]\nName=Panel\nOptions=sptGregory,False,True,False,True,True,False,0,False,0.017453292519943296\n"
                              "NumCurves=3\nRib1\nRib2\nRib1\nDrawParameters=TRUE\n\n";
    // Entities in the closed group G, the curves they rest on outside it.
    const auto InGroup = [](const std::string& Members) { return "[TClosedGroup]\nName=G\nNumParameters=0\n\n" + Members + "[End Group]\n\n"; };
    const std::string Rail = "[TXTCurve]\nName=Rail\nCurveOptions=[]\nTangentRibbon=None\nNumConstraints=1\nTXTOffsetConstraint\n"
                             " OffsetDirection=Z\n OffsetFromCurve=Rib2\nNumPoints=3\n9.000000 0.000000 1.000000\n"
                             "9.000000 1.500000 2.000000\n9.000000 2.200000 4.000000\n\n";
    struct TCase {
        std::string Text;
        std::string Said;  // with the line it names
    };
    const TCase Cases[] = {
        // A curve of a closed group that rests on a curve the group does not hold, by a bead or by its
        // offset, is kept as written, and the curve is named (the offset drifted at every save).
        {Ribs + InGroup(Spine("Rib2")), "damaged [TXTCurve] block Spine on line 25 of *: a point of the curve rests on Rib1, "
                                        "which the closed group G does not hold, object will be stored unchanged"},
        {Ribs + InGroup(Rail), "damaged [TXTCurve] block Rail on line 25 of *: the curve is offset from Rib2, which the closed "
                               "group G does not hold, object will be stored unchanged"},
        // Its host in a closed group beside it, or in the one around its own: that group is named.
        {"[TClosedGroup]\nName=F\nNumParameters=0\n\n" + Ribs + "[End Group]\n\n" + InGroup(Rail),
         "damaged [TXTCurve] block Rail on line 31 of *: the curve is offset from Rib2, which only the closed group F holds, "
         "object will be stored unchanged"},
        {"[TClosedGroup]\nName=F\nNumParameters=0\n\n" + Ribs + InGroup(Spine("Rib2")) + "[End Group]\n\n",
         "damaged [TXTCurve] block Spine on line 29 of *: a point of the curve rests on Rib1, which only the closed group F "
         "holds, object will be stored unchanged"},
        // A list of names cut short by the version line does not take that line in.
        {"[TTarvoSurface]\nName=Loft\nNumCurves=2\nSt1\n$SARNOVAVERSION 8.0.3.120\n",
         "damaged [TTarvoSurface] block on line 1 of *: NumCurves=2 on line 3 does not match the 1 lines that follow"},
        {Bulkheads + "[TOpenGroup]\nName=Mid\nNumParameters=0\nNumObjects=2\nBulkhead A\nNowhere\n\n",
         "the [TOpenGroup] block Mid on line 25 of * names Nowhere, which no block of the file bears (line 30)"},
        {Bulkheads + "[TOpenGroup]\nName=Mid\nNumParameters=0\nNumObjects=2\nBulkhead A\nBulkhead A\n\n",
         "the [TOpenGroup] block Mid on line 25 of * names Bulkhead A twice (line 30)"},
        {Bulkheads + Door("Peak <-> Ghost"), "the [TOpening] block Door on line 25 of * names Ghost, which no block of the file bears (line 30)"},
        {Bulkheads + Door("Peak <-> Bulkhead B"), "names Bulkhead B, which is a "},
        {Bulkheads + Door("Peak <-> Peak"), "the [TOpening] block Door on line 25 of * names Peak twice (line 30)"},
        {Ribs + Spine("Rib2") + Panel, "line 36 of * lists Rib1 a second time in the list of its block"},
        {Ribs + Spine("Nowhere"), "damaged [TXTCurve] block Spine on line 21 of *: a point of the curve rests on a curve that the "
                                  "document does not hold, object will be stored unchanged"},
        {Stations("St1", "St1\nGhost"), "the [TTarvoSurface] block Shell on line 26 of * names Ghost, which no block of the file bears (line 30)"},
        {Stations("Ghost", "St1\nSt2"), "the [TTarvoCurve] block St2 on line 12 of * names Ghost, which no block of the file bears (line 17)"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Text);
        TGeometryInterface Doc;
        EXPECT_EQ(Open(Doc, C.Text), WithoutVersion(C.Text));
        const std::string Path = (Dir / "in.geo").string();
        std::string Words = C.Said;
        if (const std::size_t Star = Words.find('*'); Star != std::string::npos) Words.replace(Star, 1, Path);
        EXPECT_TRUE(Said(Words)) << Words << "\n" << (Console.empty() ? "" : Console.back());
    }
}

// A curve from more points than its knots allow is refused in words the user can act on, naming the
// polyline it was to be made from; the document stays as it was.
// Sheer goes out and back over one line: Rail's middle point, offset in Z from it, stands over one of
// the two ways, and the place found nearest lies on the other, just beside it; and where it stands the
// curve turns back short of it by less than the file's last digit. Host is closed: Bead's first point,
// offset in Z, stands over a place that the search from the nearest place misses. Each stays as
// written, and a rename of the curve it rests on undoes and redoes to the bytes; so does Rail's middle
// point written a few millionths beyond where Sheer turns back, which no place of Sheer reaches.
TEST_F(FilesReadAsWritten, APointOffsetFromACurveThatPassesTwiceUnderItStaysWhereItIsWritten) {
    std::string Beyond = FileText(Files / "offset-over-a-fold.geo");
    const std::size_t Middle = Beyond.find("0.250000 -0.433013 0.500000");
    ASSERT_NE(Middle, std::string::npos);
    Beyond.replace(Middle, 27, "0.250003 -0.433018 0.500000");
    const struct {
        std::string Written;
        const char* Rename;
    } Cases[] = {
        {FileText(Files / "offset-over-a-fold.geo"), "Sheer.NAME=Q"},
        {Beyond, "Sheer.NAME=Q"},
        {"[TXTCurve]\nName=Bead\nCurveOptions=[]\nTangentRibbon=None\nNumConstraints=1\nTXTOffsetConstraint\n"
         " OffsetDirection=Z\n OffsetFromCurve=Host\nNumPoints=2\n-0.720409 0.530637 0.221337\n"
         "-0.944672 -0.388449 0.017522\n\n[TXTCurve]\nName=Host\nCurveOptions=[]\nTangentRibbon=None\n"
         "NumConstraints=0\nNumPoints=7\n0.091679 -2.318335 -2.276310\n-1.145273 2.252476 2.601889\n"
         "-0.891526 -0.350013 -0.259698\n2.544818 -0.324009 -1.119885\n0.016299 -2.981926 0.085435\n"
         "-2.236827 1.935026 -0.369488\n0.091679 -2.318335 -2.276310\n\n",
         "Host.NAME=Q"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Rename);
        TGeometryInterface Doc;
        const std::string Written = WithoutVersion(Case.Written);
        EXPECT_EQ(Open(Doc, Case.Written), Written);
        RunMacro(Doc, Case.Rename);
        const std::string Renamed = Text(Doc);
        Doc.Undo();
        EXPECT_EQ(Text(Doc), Written);
        Doc.Redo();
        EXPECT_EQ(Text(Doc), Renamed);
    }
}

TEST_F(FilesReadAsWritten, ACurveFromTooManyPointsIsRefusedNamingThePolyline) {
    std::string Macro = "POLYLINE Chine\n";
    for (int I = 0; I < 600; ++I) Macro += std::to_string(0.1 * I) + " " + std::to_string(I % 7) + " 1\n";
    const struct {
        const char* Item;
        std::string Said;  // the whole message, or its start when it ends with ": "
    } Cases[] = {
        {"Chine:Create a BSpline from Points",
         "Unable to create a B-spline from Chine: its 600 points need 604 knots, more than the limit of 499; "
         "a B-spline of order 4 takes at most 495 points (\"Change Vertex Spacing...\" gives fewer)"},
        {"Chine:Create D-Azadavaz Curve (Cubic Spline)", "Unable to create a D-Azadavaz curve from Polyline Chine: "},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Item);
        TGeometryInterface Doc;
        RunMacro(Doc, Macro + "END");
        TMenuItem* Create = PopupItem(Doc, C.Item);
        ASSERT_NE(Create, nullptr);
        const std::string Before = Text(Doc);
        try {
            Create->Click();
            ADD_FAILURE() << "made";
        } catch (const EGeometryError& E) {
            if (C.Said.ends_with(": "))
                EXPECT_EQ(std::string(E.what()).rfind(C.Said, 0), 0u) << E.what();
            else
                EXPECT_EQ(E.what(), C.Said);
        }
        EXPECT_EQ(Text(Doc), Before);
    }
}

}  // namespace
}  // namespace sarnova::test
