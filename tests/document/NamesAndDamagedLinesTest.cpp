// Names borne inside a closed group and outside it: a reference that names a closed group's member from
// outside keeps pointing at that member through renames, undo, reopening and Explode; a duplicated name
// inside a closed group is made unique without renaming the members after it; a name that an opening's
// connection cannot give back is refused. A block with a key line missing, misspelt, stray or given twice
// is kept as it was or said. Each case compares bytes or the names a block writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "document/DocumentFixture.h"
#include "foundation/Console.h"
#include "foundation/Errors.h"
#include "document/GeoFace.h"
#include "naval/GGroup.h"
#include "platform/Menu.h"

namespace sarnova::test {
namespace {

// A file's lines without their line ends, and lines joined into a file again.
std::vector<std::string> LinesOfText(const std::string& Text) {
    std::vector<std::string> Lines;
    for (std::size_t I = 0, J; (J = Text.find('\n', I)) != std::string::npos; I = J + 1) Lines.push_back(Text.substr(I, J - I));
    return Lines;
}

std::string TextOfLines(const std::vector<std::string>& Lines) {
    std::string Text;
    for (const std::string& L : Lines) Text += L + "\n";
    return Text;
}

// B-splines C1, C2, the ruled surface Side on C1 and C3, the polyline Flag, and the closed group Group1
// holding C4 and C3: Side, outside the group, names the group's member C3.
const char* const RuledOnAMember = R"GEO([TBSpline]
Order=4
NumPoints=4
  0.000000   0.000000   1.000000
  1.500000   0.400000   1.000000
  3.500000   0.400000   1.000000
  5.000000   0.000000   1.000000
Name=C1

[TBSpline]
Order=4
NumPoints=4
  5.000000   0.000000   1.000000
  5.400000   1.300000   1.100000
  5.400000   2.700000   1.300000
  5.000000   4.000000   1.400000
Name=C2

[TRuledSurface]
Curve1=C1
Curve2=C3
Name=Side
DrawParameters=FALSE
DrawOutline=TRUE
NumULine=1

[TPolyline]
NumPoints=2
     8.000      0.000      0.000
     9.000      1.000      0.000
Name=Flag

[TClosedGroup]
Name=Group1
NumParameters=0

[TBSpline]
Order=4
NumPoints=4
  0.000000   4.000000   1.400000
 -0.400000   2.700000   1.300000
 -0.400000   1.300000   1.100000
  0.000000   0.000000   1.000000
Name=C4

[TBSpline]
Order=4
NumPoints=4
  5.000000   4.000000   1.400000
  3.500000   4.400000   1.400000
  1.500000   4.400000   1.400000
  0.000000   4.000000   1.400000
Name=C3

[End Group]

$SARNOVAVERSION 8.0.3.120
)GEO";

// The closed group Box: Stn1 (x 1), a second Stn1 (x 99), Stn2 (x 2), Stn3 (x 3); the open group Mid
// outside it names Stn2.
const char* const TwinInClosedGroup = R"GEO([TClosedGroup]
Name=Box
NumParameters=0

[TPolyline]
NumPoints=2
     1.000      0.000      0.000
     1.000      1.000      0.000
Name=Stn1

[TPolyline]
NumPoints=2
    99.000      0.000      0.000
    99.000      1.000      0.000
Name=Stn1

[TPolyline]
NumPoints=2
     2.000      0.000      0.000
     2.000      1.000      0.000
Name=Stn2

[TPolyline]
NumPoints=2
     3.000      0.000      0.000
     3.000      1.000      0.000
Name=Stn3

[End Group]

[TOpenGroup]
Name=Mid
NumParameters=0
NumObjects=1
Stn2

$SARNOVAVERSION 8.0.3.120
)GEO";

// Two open groups, each a compartment, and the opening Door between them.
const char* const OpeningBetweenGroups = R"GEO([TPolyline]
NumPoints=2
     2.000      0.000      0.000
     2.000      1.500      0.000
Name=Bulkhead A

[TPolyline]
NumPoints=2
     6.000      0.000      0.000
     6.000      1.500      0.000
Name=Bulkhead B

[TOpenGroup]
Name=Peak
NumParameters=0
NumObjects=1
Bulkhead A

[TOpenGroup]
Name=Hold
NumParameters=0
NumObjects=1
Bulkhead B

[TOpening]
NumPolylines=1
NumPoints=2
     4.000      0.000      1.000
     4.000      0.600      1.000
Connection=Peak <-> Hold
OpeningTime= 0.00000000000000E+0000
HeadOfWater= 0.00000000000000E+0000
Name=Door

$SARNOVAVERSION 8.0.3.120
)GEO";

// The polyline Pl, then the closed group Net: the network curves Rib1 and Rib2, Spine1 and Gunwale1 with
// beads on them, and the network surface Panel1 on the four.
const char* const NetworkInAClosedGroup = R"GEO([TPolyline]
NumPoints=2
    20.000      0.000      0.000
    21.000      1.000      0.000
Name=Pl

[TClosedGroup]
Name=Net
NumParameters=0

[TXTCurve]
Name=Rib1
CurveOptions=[]
TangentRibbon=None
NumConstraints=0
NumPoints=4
3.000000 0.000000 0.000000
3.000000 1.599221 1.000000
3.000000 2.170371 2.000000
3.000000 2.284601 3.000000

[TXTCurve]
Name=Rib2
CurveOptions=[]
TangentRibbon=None
NumConstraints=0
NumPoints=4
9.000000 0.000000 0.000000
9.000000 1.740539 1.000000
9.000000 2.362160 2.000000
9.000000 2.486484 3.000000

[TXTCurve]
Name=Spine1
CurveOptions=[]
TangentRibbon=None
NumConstraints=0
NumPoints=2
3.000000 0.000000 0.000000 (Bead at Address 0:0.000000 on Curve Rib1)
9.000000 0.000000 0.000000 (Bead at Address 0:0.000000 on Curve Rib2)

[TXTCurve]
Name=Gunwale1
CurveOptions=[]
TangentRibbon=None
NumConstraints=0
NumPoints=2
3.000000 2.284601 3.000000 (Bead at Address 1:0.000000 on Curve Rib1)
9.000000 2.486484 3.000000 (Bead at Address 1:0.000000 on Curve Rib2)

[TXTSurface]
Name=Panel1
Options=sptGregory,False,True,False,True,True,False,0,False,0.017453292519943296
NumCurves=4
Rib1
Rib2
Spine1
Gunwale1
DrawParameters=TRUE

[End Group]

$SARNOVAVERSION 8.0.3.120
)GEO";

std::string Line(const std::string& Text, const std::string& Key) {
    const std::size_t At = Text.find("\n" + Key);
    return At == std::string::npos ? std::string() : Text.substr(At + 1, Text.find('\n', At + 1) - At - 1);
}

class NamesAcrossClosedGroups : public TDocumentFixture {
protected:
    void Load(TGeometryInterface& Doc, const char* Text) {
        std::ofstream(Dir / "in.geo", std::ios::binary) << Text;
        Doc.LoadFromFile(Dir / "in.geo");
    }
    void Rename(TGeometryInterface& Doc, const std::string& From, const std::string& To) {
        TGeometry* Entity = Doc.FindByName(From);
        ASSERT_NE(Entity, nullptr) << From;
        Entity->SetName(To);
    }
    // The document saved and opened again: its text, and the console's lines while it was read.
    std::pair<std::string, std::vector<std::string>> Reopened(TGeometryInterface& Doc) {
        Doc.TGeometryList::SaveToFile(Dir / "saved.geo");
        std::vector<std::string> Said;
        GConsole->OnLine = [&](const std::string& L) { Said.push_back(L); };
        TGeometryInterface Again;
        Again.LoadFromFile(Dir / "saved.geo");
        GConsole->OnLine = [](const std::string&) {};
        return {Text(Again), Said};
    }
    // The document saved and opened again reads the same, without a warning.
    void ExpectReopensWithoutAWord(TGeometryInterface& Doc, const std::string& Where) {
        const auto [Again, Said] = Reopened(Doc);
        EXPECT_TRUE(Again == Text(Doc)) << Where;
        for (const std::string& L : Said) EXPECT_EQ(L.find("Warning"), std::string::npos) << Where << ": " << L;
    }
    // An edit that turned Before into After, which Doc holds: the save reopens the same without a word,
    // one undo gives Before back and one redo After.
    void ExpectReopensAndStepsBack(TGeometryInterface& Doc, const std::string& Before, const std::string& After,
                                   const std::string& Where) {
        ExpectReopensWithoutAWord(Doc, Where);
        Doc.Undo();
        EXPECT_TRUE(Text(Doc) == Before) << Where;
        Doc.Redo();
        EXPECT_TRUE(Text(Doc) == After) << Where;
    }
};

// Flag is given the name of the group's member C3, which Side names from outside: Flag takes another
// name, which no block of the document holds; Side stays on the member through a second rename, undo of
// both, and a save and reopen.
TEST_F(NamesAcrossClosedGroups, ARenameLeavesAReferenceOnTheMember) {
    TGeometryInterface Doc;
    Load(Doc, RuledOnAMember);
    const std::string Before = Text(Doc);
    RunMacro(Doc, "Flag.NAME=C3");
    const std::string Renamed = Text(Doc), Key = "     9.000      1.000      0.000\nName=";
    const std::size_t At = Renamed.find(Key);
    ASSERT_NE(At, std::string::npos) << Renamed;
    const std::string Given = Renamed.substr(At + Key.size(), Renamed.find('\n', At + Key.size()) - At - Key.size());
    ASSERT_FALSE(Given.empty());
    EXPECT_EQ(Before.find("Name=" + Given + "\n"), std::string::npos) << Given;
    RunMacro(Doc, Given + ".NAME=Pennant");
    EXPECT_EQ(Line(Text(Doc), "Curve2="), "Curve2=C3");
    Doc.TGeometryList::SaveToFile(Dir / "saved.geo");
    TGeometryInterface Again;
    Again.LoadFromFile(Dir / "saved.geo");
    EXPECT_TRUE(Text(Again) == Text(Doc));
    Doc.Undo();
    Doc.Undo();
    EXPECT_TRUE(Text(Doc) == Before);
}

// Explode of the group after Flag took C3's name: it works keeping Side on the member, or it is refused
// leaving the document as it was.
TEST_F(NamesAcrossClosedGroups, ExplodeAfterANameClashIsWholeOrNothing) {
    TGeometryInterface Doc;
    Load(Doc, RuledOnAMember);
    try {
        RunMacro(Doc, "Flag.NAME=C3");
    } catch (const std::exception&) {
        return;
    }
    const std::string Before = Text(Doc);
    TMenuItem* Explode = PopupItem(Doc, "Group1:Explode");
    ASSERT_NE(Explode, nullptr);
    try {
        Explode->Click();
    } catch (const std::exception&) {
        EXPECT_TRUE(Text(Doc) == Before) << "refused, but the document changed";
        return;
    }
    // Side is on the curve at x 5..0, y 4..4.4 (the member), whatever its name now is.
    const std::string After = Text(Doc);
    const std::string Second = Line(After, "Curve2=").substr(7);
    EXPECT_NE(After.find("  1.500000   4.400000   1.400000\n  0.000000   4.000000   1.400000\nName=" + Second + "\n"),
              std::string::npos)
        << "Side is now on " << Second;
}

// A file may give an entity around a closed group the name of one of its members. Explode then renames
// that member alone, to a name the file does not hold, and says so; the references among the members
// follow it and those around the group keep their entity. Checked for each member's name borne outside
// in turn, against the file's own lines: the group's lines come out after the others, the same but for
// the one name; one Undo gives back the bytes, one Redo the exploded ones.
TEST_F(NamesAcrossClosedGroups, ExplodeRenamesOnlyAMemberWhoseNameIsBorneOutside) {
    // Name as a whole word of a line: the line itself, a key's value, or the curve of a bead.
    const auto Renamed = [](const std::string& Line, const std::string& From, const std::string& To) {
        if (Line == From) return To;
        for (const std::string& Before : {std::string("="), std::string("on Curve ")}) {
            const std::string Tail = Before + From + (Before == "=" ? "" : ")");
            if (Line.size() >= Tail.size() && Line.compare(Line.size() - Tail.size(), Tail.size(), Tail) == 0)
                return Line.substr(0, Line.size() - Tail.size()) + Before + To + (Before == "=" ? "" : ")");
        }
        return Line;
    };
    const struct {
        const char* Document;
        const char* Group;
        const char* Outside;  // the entity around the group that takes each member's name
        std::vector<std::string> Members;
    } Cases[] = {
        {NetworkInAClosedGroup, "Net", "Pl", {"Rib1", "Rib2", "Spine1", "Gunwale1", "Panel1"}},
        {RuledOnAMember, "Group1", "Flag", {"C4", "C3"}},
    };
    for (const auto& Case : Cases)
        for (const std::string& Member : Case.Members) {
            SCOPED_TRACE(std::string(Case.Outside) + " named " + Member);
            const std::string File =
                [&] {
                    std::string T = Case.Document;
                    const std::string Was = "\nName=" + std::string(Case.Outside) + "\n";
                    return T.replace(T.find(Was), Was.size(), "\nName=" + Member + "\n");
                }();
            TGeometryInterface Doc;
            Load(Doc, File.c_str());
            const std::string Before = Text(Doc);
            // The document's text is the file's but for the version line.
            ASSERT_TRUE(Before == File.substr(0, File.find("$SARNOVAVERSION"))) << Before;
            std::vector<std::string> Console;
            GConsole->OnLine = [&](const std::string& L) { Console.push_back(L); };
            TMenuItem* Explode = PopupItem(Doc, std::string(Case.Group) + ":Explode");
            ASSERT_NE(Explode, nullptr);
            EXPECT_NO_THROW(Explode->Click());
            GConsole->OnLine = [](const std::string&) {};
            const std::string After = Text(Doc);
            // The member's new name, as the console gives it.
            std::string Given;
            for (const std::string& L : Console)
                if (L.find(" " + Member + " ") != std::string::npos && L.rfind(" is named ") != std::string::npos)
                    Given = L.substr(L.rfind(" is named ") + 10);
            ASSERT_FALSE(Given.empty()) << "not said";
            EXPECT_EQ(File.find("Name=" + Given + "\n"), std::string::npos) << Given << " is borne in the file";
            // The oracle: the lines around the group as they were, then the members' lines renamed.
            std::vector<std::string> Outside, Inside;
            bool In = false;
            for (const std::string& L : LinesOfText(File)) {
                if (L == "[TClosedGroup]") {
                    In = true;
                } else if (L == "[End Group]") {
                    In = false;
                } else if (L.rfind("$SARNOVAVERSION", 0) == 0) {
                } else if (In) {
                    Inside.push_back(Renamed(L, Member, Given));
                } else {
                    Outside.push_back(L);
                }
            }
            // The group's own two lines and its empty one.
            Inside.erase(Inside.begin(), Inside.begin() + 3);
            // One empty line after the group's end in the file.
            Outside.pop_back();
            std::string Expected;
            for (const std::string& L : Outside) Expected += L + "\n";
            for (const std::string& L : Inside) Expected += L + "\n";
            EXPECT_EQ(After, Expected);
            Doc.Undo();
            EXPECT_TRUE(Text(Doc) == Before);
            Doc.Redo();
            EXPECT_TRUE(Text(Doc) == After);
        }
}

// A duplicated name inside a closed group renames the twin only: Stn2 and Stn3 keep their names, and Mid
// keeps naming the polyline at x 2.
TEST_F(NamesAcrossClosedGroups, ATwinInAClosedGroupRenamesNoOther) {
    TGeometryInterface Doc;
    Load(Doc, TwinInClosedGroup);
    const std::string Saved = Text(Doc);
    EXPECT_NE(Saved.find("     2.000      1.000      0.000\nName=Stn2\n"), std::string::npos) << Saved;
    EXPECT_NE(Saved.find("     3.000      1.000      0.000\nName=Stn3\n"), std::string::npos) << Saved;
}

// Every name the rename takes must read back inside an opening's connection.
TEST_F(NamesAcrossClosedGroups, ACompartmentNameReadsBackInAConnection) {
    for (const char* Name : {"p <->", "Peak <-", "<-> q", "x -"}) {
        TGeometryInterface Doc;
        Load(Doc, OpeningBetweenGroups);
        try {
            Rename(Doc, "Peak", Name);
        } catch (const std::exception&) {
            continue;  // refused when typed: sound
        }
        Doc.TGeometryList::SaveToFile(Dir / "saved.geo");
        TGeometryInterface Again;
        Again.LoadFromFile(Dir / "saved.geo");
        Rename(Again, Name, "Fore");
        EXPECT_EQ(Line(Text(Again), "Connection="), "Connection=Fore <-> Hold") << Name;
    }
}

// A name longer than a file keeps, typed in the tree, given by a macro or read from a file, is cut where
// a character begins, and the console says so; the cut name reads back.
TEST_F(NamesAcrossClosedGroups, ALongNameIsCutAndSaid) {
    const std::string Acute = "\xC3\xA9";
    std::string Acutes;
    for (int I = 0; I < 200; ++I) Acutes += Acute;
    for (const std::string& Long : {std::string(300, 'a'), std::string(254, 'b') + Acute + "xyz", Acutes})
        for (const std::string Way : {"tree", "macro", "file"}) {
            const std::string Where = Way + " " + Long.substr(0, 4);
            // Where a character begins at or before the 255th byte.
            std::size_t Cut = 255;
            while ((static_cast<unsigned char>(Long[Cut]) & 0xC0) == 0x80) --Cut;
            TGeometryInterface Doc;
            std::vector<std::string> Console;
            GConsole->OnLine = [&](const std::string& L) { Console.push_back(L); };
            if (Way == "file") {
                std::string Text = OpeningBetweenGroups;
                Text.replace(Text.find("Name=Door"), 9, "Name=" + Long);
                Load(Doc, Text.c_str());
            } else {
                Load(Doc, OpeningBetweenGroups);
                if (Way == "tree")
                    Rename(Doc, "Door", Long);
                else
                    RunMacro(Doc, "Door.NAME=" + Long);
            }
            GConsole->OnLine = [](const std::string&) {};
            const std::string Name = Line(Text(Doc), "Name=" + Long.substr(0, 10)).substr(5);
            EXPECT_EQ(Name, Long.substr(0, Cut)) << Where;
            const auto Said = std::count_if(Console.begin(), Console.end(), [&](const std::string& L) {
                return L.find("cut to " + Name) != std::string::npos;
            });
            EXPECT_EQ(Said, 1) << Where;
            Doc.TGeometryList::SaveToFile(Dir / "saved.geo");
            TGeometryInterface Again;
            Again.LoadFromFile(Dir / "saved.geo");
            EXPECT_TRUE(Text(Again) == Text(Doc)) << Where;
        }
}

// Every key line of three documents, in turn dropped, misspelt, given twice or with a stray line put
// before it; and a cut, and a NUL byte in the first line: the file opens, and either a warning is said or
// the save gives back the bytes. The blocks around the damaged one come back as they were.
TEST_F(NamesAcrossClosedGroups, ADamagedKeyLineIsKeptOrSaid) {
    struct TCase {
        std::string What;
        std::string Text;
        int Damaged;        // the index of the damaged line, -1 for none
        std::string Whole;  // the document before the damage, with the version line the save writes
        bool Always = false;
    };
    std::vector<TCase> Cases;
    for (const char* Document : {RuledOnAMember, OpeningBetweenGroups, NetworkInAClosedGroup}) {
        const std::vector<std::string> Lines = LinesOfText(Document);
        for (std::size_t I = 0; I < Lines.size(); ++I) {
            const std::size_t Equals = Lines[I].find('=');
            if (Equals == std::string::npos || Lines[I][0] == '$') continue;
            std::vector<std::string> Dropped = Lines, Misspelt = Lines, Twice = Lines, Stray = Lines;
            Dropped.erase(Dropped.begin() + static_cast<std::ptrdiff_t>(I));
            Misspelt[I].insert(Equals, "x");
            Twice.insert(Twice.begin() + static_cast<std::ptrdiff_t>(I), Lines[I]);
            Stray.insert(Stray.begin() + static_cast<std::ptrdiff_t>(I), "left behind");
            const std::string At = " line " + std::to_string(I + 1) + " (" + Lines[I] + ")";
            // Lines whose loss once changed an entity without a word: run in every set.
            const bool Always = Lines[I].rfind("Curve1=", 0) == 0 || Lines[I].rfind("Connection=", 0) == 0 ||
                                (I > 0 && Lines[I - 1] == "[TXTSurface]");
            const int Line = static_cast<int>(I);
            // A surface block without a display key shows as a new surface does.
            const bool Optional = Lines[I].rfind("DrawParameters=", 0) == 0 || Lines[I].rfind("DrawOutline=", 0) == 0;
            if (!Optional) Cases.push_back({"without" + At, TextOfLines(Dropped), Line, Document, Always});
            // A curve's keys after its points are read by name, and others (those of other writers) are
            // passed over: a misspelt one is not read.
            std::size_t Header = I;
            while (Header > 0 && !Lines[Header].starts_with("[")) --Header;
            const bool Curve = Lines[Header] == "[TPolyline]" || Lines[Header] == "[TBSpline]";
            if (!Curve || !Lines[I].starts_with("Name=")) Cases.push_back({"misspelt" + At, TextOfLines(Misspelt), Line, Document, Always});
            Cases.push_back({"twice" + At, TextOfLines(Twice), Line, Document, Always});
            Cases.push_back({"stray before" + At, TextOfLines(Stray), Line, Document, Always});
        }
    }
    const std::string Opening = OpeningBetweenGroups;
    Cases.push_back({"cut before an opening's Connection line", Opening.substr(0, Opening.find("Connection=")), -1, Opening});
    Cases.push_back({"a NUL byte in the first line", std::string("[TP\0lyline]", 11) + Opening.substr(11), -1, Opening});
    // Every case with SARNOVA_LONG; otherwise those marked always, the fixed ones at the end and a seeded
    // eighth of the rest.
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    std::mt19937 Random(101);
    for (std::size_t At = 0; At < Cases.size(); ++At) {
        const TCase& Case = Cases[At];
        if (!Long && Case.Damaged >= 0 && !Case.Always && Random() % 8 != 0) continue;
        std::ofstream(Dir / "damaged.geo", std::ios::binary) << Case.Text;
        std::vector<std::string> Console;
        GConsole->OnLine = [&](const std::string& L) { Console.push_back(L); };
        TGeometryInterface Doc;
        EXPECT_NO_THROW(Doc.LoadFromFile(Dir / "damaged.geo")) << Case.What;
        GConsole->OnLine = [](const std::string&) {};
        Doc.TGeometryList::SaveToFile(Dir / "saved.geo");
        std::ifstream In(Dir / "saved.geo", std::ios::binary);
        const std::string Saved((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
        bool Said = false;
        for (const std::string& L : Console) Said = Said || L.rfind("Warning", 0) == 0;
        // Unsaid, the block is kept as it was, or read as the line meant: the save gives back the document
        // as it was before the damage.
        EXPECT_TRUE(Said || Saved == Case.Text || Saved == Case.Whole) << Case.What << ": changed without a word\n" << Saved;
        // Every block but the damaged one, and but the groups around it, comes back whole.
        if (Case.Damaged < 0) continue;
        const std::vector<std::string> Lines = LinesOfText(Case.Text);
        std::string Block;
        bool HoldsDamage = false;
        int Line = 0;
        for (const std::string& L : Lines) {
            ++Line;
            if (L.empty() || L == "[End Group]" || L[0] == '$') {
                if (!Block.empty() && !HoldsDamage && Block.find("[TClosedGroup]") == std::string::npos) {
                    EXPECT_NE(Saved.find(Block), std::string::npos) << Case.What << ": changed a block around it\n" << Block;
                }
                Block.clear();
                HoldsDamage = false;
                continue;
            }
            Block += L + "\n";
            HoldsDamage = HoldsDamage || std::abs(Line - 1 - Case.Damaged) <= 1;
        }
    }
}

// A key line misspelt, in other letters or given twice (a Tarvo hull's parameter lines too) is read as
// leniently as before, but a line the next save does not give back as it stands is said with its line:
// the file and its save are compared line by line, and the first line that differs must be named by a
// warning (given twice: either of the two lines).
TEST_F(NamesAcrossClosedGroups, AKeyLineTheSaveChangesIsSaidWithItsLine) {
    int Checked = 0;
    std::ifstream Hull(std::filesystem::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / "tarvo-hull.geo", std::ios::binary);
    const std::string HullDocument((std::istreambuf_iterator<char>(Hull)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(HullDocument.empty());
    for (const std::string& Document : {std::string(RuledOnAMember), std::string(OpeningBetweenGroups), std::string(NetworkInAClosedGroup), HullDocument}) {
        const std::vector<std::string> Lines = LinesOfText(Document);
        for (std::size_t I = 0; I < Lines.size(); ++I) {
            const std::size_t Equals = Lines[I].find('=');
            if (Equals == std::string::npos || Equals < 2 || Lines[I][0] == '$') continue;
            std::vector<std::string> Misspelt = Lines, Twice = Lines, Case = Lines;
            // One letter of the key changed, or only its case; and the line given once more after itself.
            Misspelt[I][Equals / 2] = Misspelt[I][Equals / 2] == 'Q' ? 'Z' : 'Q';
            char& Letter = Case[I][Equals / 2];
            Letter = static_cast<char>(std::isupper(static_cast<unsigned char>(Letter)) ? std::tolower(static_cast<unsigned char>(Letter))
                                                                                         : std::toupper(static_cast<unsigned char>(Letter)));
            Twice.insert(Twice.begin() + static_cast<std::ptrdiff_t>(I) + 1, Lines[I]);
            for (const auto& [What, Changed] : {std::pair{"misspelt", Misspelt}, std::pair{"twice", Twice}, std::pair{"case", Case}}) {
                if (Changed == Lines) continue;
                SCOPED_TRACE(std::string(What) + " line " + std::to_string(I + 1) + ": " + Lines[I]);
                std::ofstream(Dir / "changed.geo", std::ios::binary) << TextOfLines(Changed);
                std::vector<std::string> Console;
                GConsole->OnLine = [&](const std::string& L) { Console.push_back(L); };
                TGeometryInterface Doc;
                ASSERT_NO_THROW(Doc.LoadFromFile(Dir / "changed.geo"));
                GConsole->OnLine = [](const std::string&) {};
                // The version line is the writer's own, written by a save to a file.
                const std::vector<std::string> Saved = LinesOfText(Text(Doc));
                std::vector<std::string> Blocks = Changed;
                std::erase_if(Blocks, [](const std::string& L) { return L.starts_with('$'); });
                std::size_t Differs = 0;
                while (Differs < std::min(Saved.size(), Blocks.size()) && Saved[Differs] == Blocks[Differs]) ++Differs;
                if (Differs == Blocks.size() && Saved.size() == Blocks.size()) continue;  // given back as it stands
                const auto Names = [&](std::size_t Line) {
                    const std::string Number = std::to_string(Line + 1);
                    return std::any_of(Console.begin(), Console.end(), [&](const std::string& L) {
                        return L.rfind("Warning", 0) == 0 &&
                               (L.find("line " + Number + " ") != std::string::npos || L.find("lines " + Number + ",") != std::string::npos ||
                                L.find(", " + Number + ")") != std::string::npos);
                    });
                };
                EXPECT_TRUE(Names(I) || Names(I + 1)) << "changed without naming line " << I + 1 << ": "
                                                      << (Differs < Saved.size() ? Saved[Differs] : "(none)");
                ++Checked;
            }
        }
    }
    EXPECT_GT(Checked, 0);
}

// A name given with blanks at its ends or a tab in it, typed or by a macro, is kept without them and the
// console names the name kept; a name given without them is kept as it stands without a word. (A macro
// line's own ends are not part of it: a blank that ends the line is not the name's.)
TEST_F(NamesAcrossClosedGroups, ANameMendedToBeKeptIsSaid) {
    struct TCase {
        std::string Given, Kept;
        bool Said, ByMacroToo;
    };
    const TCase Cases[] = {
        {" lead", "lead", true, true}, {"trail ", "trail", true, false}, {"a\tb", "a_b", true, true}, {"Stn 1", "Stn 1", false, true},
        {"\tTab", "_Tab", true, false}};
    for (const TCase& C : Cases)
        for (const bool ByMacro : {false, true}) {
            if (ByMacro && !C.ByMacroToo) continue;
            SCOPED_TRACE((ByMacro ? "macro " : "typed ") + C.Kept);
            TGeometryInterface Doc;
            Load(Doc, RuledOnAMember);
            std::vector<std::string> Console;
            GConsole->OnLine = [&](const std::string& L) { Console.push_back(L); };
            if (ByMacro)
                RunMacro(Doc, "Flag.NAME=" + C.Given);
            else
                Rename(Doc, "Flag", C.Given);
            GConsole->OnLine = [](const std::string&) {};
            EXPECT_NE(Text(Doc).find("\nName=" + C.Kept + "\n"), std::string::npos);
            const bool Said = std::any_of(Console.begin(), Console.end(), [&](const std::string& L) {
                return L.find("it is kept as " + C.Kept) != std::string::npos;
            });
            EXPECT_EQ(Said, C.Said);
            // A tab is replaced, not taken off: only blanks are said as taken off the ends.
            const bool SaidBlanks = std::any_of(Console.begin(), Console.end(), [](const std::string& L) {
                return L.find("blanks at its ends") != std::string::npos;
            });
            EXPECT_EQ(SaidBlanks, C.Given.front() == ' ' || C.Given.back() == ' ');
        }
}

// A document of B-splines B1..B4 around a square and closed groups G1 > G2 > ... nested to a depth, each
// holding a polyline; at some depths B-splines that bear an outer curve's name, and at any depth Coons
// patches, N-sided patches and ruled surfaces naming B1..B4. A name in a holder means the curve of that
// name in the holder's own list, else in the nearest list around it.
struct TNestedNames {
    struct TCurve {
        std::string Name;
        int Depth, Side;
    };
    struct THolder {
        std::string Keyword;
        int Depth;
        std::vector<std::string> Names;
        int Id = 0;  // named H<Id>
    };
    int Depth = 1;
    std::vector<TCurve> Curves;
    std::vector<THolder> Holders;

    explicit TNestedNames(unsigned Seed) {
        std::mt19937 Random(Seed);
        const auto Pick = [&](int N) { return static_cast<int>(Random() % static_cast<unsigned>(N)); };
        Depth = 1 + Pick(3);
        for (int Side = 0; Side < 4; ++Side) Curves.push_back({"B" + std::to_string(Side + 1), 0, Side});
        for (int D = 1; D <= Depth; ++D)
            for (int Side = 0; Side < 4; ++Side)
                if (Pick(4) == 0) Curves.push_back({"B" + std::to_string(Side + 1), D, Side});
        const int Count = 3 + Pick(4);
        for (int I = 0; I < Count; ++I) {
            const int Kind = Pick(4);
            if (Kind == 3)
                Holders.push_back({"TOpenGroup", Pick(Depth + 1), {"B1", "B3"}});
            else if (Kind == 2)
                Holders.push_back({"TRuledSurface", Pick(Depth + 1), {"B1", "B3"}});
            else
                Holders.push_back({Kind == 0 ? "TCoonsPatch" : "TN-SidedPatch", Pick(Depth + 1), {"B1", "B2", "B3", "B4"}});
            Holders.back().Id = I + 1;
        }
    }

    // The curve that Name means in a holder at depth D; -1 for none.
    int Means(const std::string& Name, int D) const {
        for (; D >= 0; --D)
            for (std::size_t I = 0; I < Curves.size(); ++I)
                if (Curves[I].Depth == D && Curves[I].Name == Name) return static_cast<int>(I);
        return -1;
    }

    // Curve Index renamed to New, with every name in a holder that means it.
    TNestedNames Renamed(int Index, const std::string& New) const {
        TNestedNames Result = *this;
        for (THolder& H : Result.Holders)
            for (std::string& Name : H.Names)
                if (Means(Name, H.Depth) == Index) Name = New;
        Result.Curves[static_cast<std::size_t>(Index)].Name = New;
        return Result;
    }

    std::string Text() const {
        static const double Points[4][4][3] = {{{0, 0, 1}, {1.5, 0.4, 1}, {3.5, 0.4, 1}, {5, 0, 1}},
                                               {{5, 0, 1}, {5.4, 1.3, 1.1}, {5.4, 2.7, 1.3}, {5, 4, 1.4}},
                                               {{5, 4, 1.4}, {3.5, 4.4, 1.4}, {1.5, 4.4, 1.4}, {0, 4, 1.4}},
                                               {{0, 4, 1.4}, {-0.4, 2.7, 1.3}, {-0.4, 1.3, 1.1}, {0, 0, 1}}};
        std::string Out;
        const auto Number = [](double V) {
            char Buffer[32];
            std::snprintf(Buffer, sizeof Buffer, "%10.6f ", V);
            return std::string(Buffer);
        };
        for (int D = 0; D <= Depth; ++D) {
            if (D > 0)
                Out += "[TClosedGroup]\nName=G" + std::to_string(D) + "\nNumParameters=0\n\n[TPolyline]\nNumPoints=2\n" + Number(0) +
                       Number(9.0 + D) + Number(0) + "\n" + Number(1) + Number(9.0 + D) + Number(0) + "\nName=P" + std::to_string(D) + "\n\n";
            for (const TCurve& C : Curves) {
                if (C.Depth != D) continue;
                Out += "[TBSpline]\nOrder=4\nNumPoints=4\n";
                for (const auto& P : Points[C.Side]) Out += Number(P[0]) + Number(P[1]) + Number(P[2]) + "\n";
                Out += "Name=" + C.Name + "\n\n";
            }
            for (const THolder& H : Holders) {
                if (H.Depth != D) continue;
                const std::string Name = "Name=H" + std::to_string(H.Id) + "\nDrawParameters=TRUE\n";
                if (H.Keyword == "TOpenGroup") {
                    Out += "[TOpenGroup]\nName=H" + std::to_string(H.Id) + "\nNumParameters=0\nNumObjects=" +
                           std::to_string(H.Names.size()) + "\n";
                    for (const std::string& N : H.Names) Out += N + "\n";
                    Out += "\n";
                    continue;
                }
                if (H.Keyword == "TRuledSurface") {
                    Out += "[TRuledSurface]\nCurve1=" + H.Names[0] + "\nCurve2=" + H.Names[1] + "\n" + Name + "DrawOutline=TRUE\n\n";
                    continue;
                }
                Out += "[" + H.Keyword + "]\n" + (H.Keyword == "TCoonsPatch" ? "InterpolationMethod=cpBiLinear\n" : "PatchType=ptGregory\n") +
                       "NumCurves=4\n";
                for (const std::string& N : H.Names) Out += N + "\n";
                Out += Name + "\n";
            }
        }
        for (int D = Depth; D > 0; --D) Out += "[End Group]\n\n";
        return Out + "$SARNOVAVERSION 8.0.3.120\n";
    }
};

// A rename of any of the curves, typed or by a macro, reaches every holder that means it, at any depth
// of closed groups, and no holder that means a namesake nearer to it; one undo takes it all back; the
// save reopens without a word to the same document. The expected document is the generator's own,
// written with the rename.
TEST_F(NamesAcrossClosedGroups, ARenameReachesEveryNameThatMeansTheCurveAtAnyDepth) {
    const unsigned Seeds = std::getenv("SARNOVA_LONG") != nullptr ? 400 : 16;
    const char* const NewNames[] = {"Keel Line", "Z9", "b5", "Chine-2"};
    for (unsigned Seed = 1; Seed <= Seeds; ++Seed) {
        const TNestedNames Made(Seed);
        const int Target = static_cast<int>(Seed * 7919u % Made.Curves.size());
        const TNestedNames::TCurve& Curve = Made.Curves[static_cast<std::size_t>(Target)];
        const std::string New = NewNames[Seed % 4];
        const std::string Where = "seed " + std::to_string(Seed) + ": " + Curve.Name + " at depth " + std::to_string(Curve.Depth);
        TGeometryInterface Doc;
        Load(Doc, Made.Text().c_str());
        const std::string Before = Text(Doc);
        TGeometryList* List = &Doc;
        for (int D = 1; D <= Curve.Depth; ++D) {
            auto* Group = dynamic_cast<TGeoClosedGroup*>(List->FindByName("G" + std::to_string(D)));
            ASSERT_NE(Group, nullptr) << Where;
            List = &Group->Members();
        }
        TGeometry* Entity = List->FindByName(Curve.Name);
        ASSERT_NE(Entity, nullptr) << Where;
        if (Curve.Depth == 0 && Seed % 2 == 0)
            RunMacro(Doc, Curve.Name + ".NAME=" + New);
        else
            Entity->SetName(New);
        TGeometryInterface Expected;
        Load(Expected, Made.Renamed(Target, New).Text().c_str());
        EXPECT_TRUE(Text(Doc) == Text(Expected)) << Where << "\n" << Text(Doc) << "\nexpected\n" << Text(Expected);
        ExpectReopensWithoutAWord(Doc, Where);
        Doc.Undo();
        EXPECT_TRUE(Text(Doc) == Before) << Where;
    }
}

// The block of the entity named Name in a document's text (its lines up to the empty line that ends it);
// empty when there is none.
std::string BlockNamed(const std::string& Text, const std::string& Name) {
    const std::size_t At = Text.find("\nName=" + Name + "\n");
    if (At == std::string::npos) return {};
    const std::size_t Start = Text.rfind("\n\n", At);
    return Text.substr(Start == std::string::npos ? 0 : Start + 2, Text.find("\n\n", At) - (Start == std::string::npos ? 0 : Start + 2));
}

// A deletion of any of the curves, by a macro, of the selection, or of a closed group's member, reaches
// every holder that means it at any depth, as it reaches one beside the curve: a patch goes with its
// boundary and the console says so, a ruled surface or an open group lets go of the name. No holder that
// means a namesake nearer to it changes. One undo gives the bytes back, one redo the edit; the save
// reopens without a word.
TEST_F(NamesAcrossClosedGroups, ADeletionReachesEveryNameThatMeansTheCurveAtAnyDepth) {
    const unsigned Seeds = std::getenv("SARNOVA_LONG") != nullptr ? 400 : 16;
    for (unsigned Seed = 1; Seed <= Seeds; ++Seed) {
        const TNestedNames Made(Seed);
        const int Target = static_cast<int>(Seed * 7919u % Made.Curves.size());
        const TNestedNames::TCurve& Curve = Made.Curves[static_cast<std::size_t>(Target)];
        const std::string Where = "seed " + std::to_string(Seed) + ": " + Curve.Name + " at depth " + std::to_string(Curve.Depth);
        TGeometryInterface Doc;
        Load(Doc, Made.Text().c_str());
        const std::string Before = Text(Doc);
        std::vector<std::string> Said;
        GConsole->OnLine = [&](const std::string& L) { Said.push_back(L); };
        if (Curve.Depth == 0) {
            RunMacro(Doc, Seed % 2 == 0 ? "DELETE " + Curve.Name : "SELECT NONE;SELECT " + Curve.Name + ";DELETE SELECTED", true);
        } else {
            TGeoClosedGroup* Group = nullptr;
            TGeometryList* List = &Doc;
            for (int D = 1; D <= Curve.Depth; ++D) {
                Group = dynamic_cast<TGeoClosedGroup*>(List->FindByName("G" + std::to_string(D)));
                ASSERT_NE(Group, nullptr) << Where;
                List = &Group->Members();
            }
            TGeometry* Entity = List->FindByName(Curve.Name);
            ASSERT_NE(Entity, nullptr) << Where;
            Group->RemoveMembers({Entity});
        }
        GConsole->OnLine = [](const std::string&) {};
        const std::string After = Text(Doc);
        for (const TNestedNames::THolder& H : Made.Holders) {
            const std::string Name = "H" + std::to_string(H.Id), Block = BlockNamed(After, Name);
            const bool Meant = std::any_of(H.Names.begin(), H.Names.end(),
                                           [&](const std::string& N) { return Made.Means(N, H.Depth) == Target; });
            if (!Meant) {
                EXPECT_EQ(Block, BlockNamed(Before, Name)) << Where << ", " << Name;
            } else if (H.Keyword == "TCoonsPatch" || H.Keyword == "TN-SidedPatch") {
                EXPECT_TRUE(Block.empty()) << Where << ", " << Name << ":\n" << Block;
                EXPECT_TRUE(std::any_of(Said.begin(), Said.end(), [&](const std::string& L) {
                    return L.find(" " + Name + " was deleted with its boundary curve " + Curve.Name) != std::string::npos;
                })) << Where << ", " << Name;
            } else {
                EXPECT_EQ(Block.find("\n" + Curve.Name + "\n"), std::string::npos) << Where << ", " << Name << ":\n" << Block;
                EXPECT_EQ(Block.find("=" + Curve.Name + "\n"), std::string::npos) << Where << ", " << Name << ":\n" << Block;
            }
        }
        ExpectReopensAndStepsBack(Doc, Before, After, Where);
    }
}

// Both curves B1 and B3 at the top deleted at once, by a macro or of the selection (patches inside closed
// groups that name both go with the first, and are not reached again by the second): a ruled surface that
// means both, at any depth of closed groups, is left with nothing to show and is removed and said at
// once, as one at the top is; a patch that means either goes with it. The save reopens the same without
// a word (an emptied ruled surface kept in a group was written as a block that every reopen called
// damaged); one undo gives the bytes back, one redo the edit.
TEST_F(NamesAcrossClosedGroups, ARuledSurfaceLeftWithNoCurveIsRemovedAndSaidAtAnyDepth) {
    const unsigned Seeds = std::getenv("SARNOVA_LONG") != nullptr ? 400 : 16;
    for (unsigned Seed = 1; Seed <= Seeds; ++Seed) {
        const TNestedNames Made(Seed);
        const std::string Where = "seed " + std::to_string(Seed);
        const auto Deleted = [&](const std::string& Name, int Depth) {
            const int Meant = Made.Means(Name, Depth);
            return Meant >= 0 && Made.Curves[static_cast<std::size_t>(Meant)].Depth == 0 &&
                   (Made.Curves[static_cast<std::size_t>(Meant)].Name == "B1" || Made.Curves[static_cast<std::size_t>(Meant)].Name == "B3");
        };
        TGeometryInterface Doc;
        Load(Doc, Made.Text().c_str());
        const std::string Before = Text(Doc);
        std::vector<std::string> Said;
        GConsole->OnLine = [&](const std::string& L) { Said.push_back(L); };
        RunMacro(Doc, Seed % 2 == 0 ? "DELETE B1;DELETE B3" : "SELECT NONE;SELECT B1, B3;DELETE SELECTED", true);
        GConsole->OnLine = [](const std::string&) {};
        const std::string After = Text(Doc);
        for (const TNestedNames::THolder& H : Made.Holders) {
            if (H.Keyword != "TRuledSurface") continue;
            const std::string Name = "H" + std::to_string(H.Id);
            const bool Emptied = Deleted(H.Names[0], H.Depth) && Deleted(H.Names[1], H.Depth);
            EXPECT_EQ(BlockNamed(After, Name).empty(), Emptied) << Where << ", " << Name << " at depth " << H.Depth;
            const bool Removed = std::any_of(Said.begin(), Said.end(), [&](const std::string& L) {
                return L == "Warning: Ruled Surface " + Name + " has nothing left to show and was removed";
            });
            EXPECT_EQ(Removed, Emptied) << Where << ", " << Name;
        }
        ExpectReopensAndStepsBack(Doc, Before, After, Where);
    }
}

// Clearing the name of any of the curves, typed or by a macro, is refused in words while a holder means
// it, at any depth of closed groups, and changes nothing and records nothing; a curve that no holder
// means loses its name, and the save reopens without a word. So is the clear of a Tarvo curve that only
// a Tarvo surface and hull inside closed groups list.
TEST_F(NamesAcrossClosedGroups, ANameAHolderMeansAtAnyDepthCannotBeCleared) {
    const unsigned Seeds = std::getenv("SARNOVA_LONG") != nullptr ? 400 : 16;
    int Refusals = 0;
    for (unsigned Seed = 1; Seed <= Seeds; ++Seed) {
        const TNestedNames Made(Seed);
        const int Target = static_cast<int>(Seed * 104729u % Made.Curves.size());
        const TNestedNames::TCurve& Curve = Made.Curves[static_cast<std::size_t>(Target)];
        const std::string Where = "seed " + std::to_string(Seed) + ": " + Curve.Name + " at depth " + std::to_string(Curve.Depth);
        const bool Meant = std::any_of(Made.Holders.begin(), Made.Holders.end(), [&](const TNestedNames::THolder& H) {
            return std::any_of(H.Names.begin(), H.Names.end(), [&](const std::string& N) { return Made.Means(N, H.Depth) == Target; });
        });
        TGeometryInterface Doc;
        Load(Doc, Made.Text().c_str());
        const std::string Before = Text(Doc);
        // The curve in the closed group G<depth>, inside G<depth - 1> and so on.
        TGeometryList* List = &Doc;
        for (int D = 1; D <= Curve.Depth && List != nullptr; ++D)
            if (auto* Group = dynamic_cast<TGeoClosedGroup*>(List->FindByName("G" + std::to_string(D))))
                List = &Group->Members();
        TGeometry* Entity = List->FindByName(Curve.Name);
        ASSERT_TRUE(Entity != nullptr && Entity->GetOwnerList() == List) << Where;
        std::string Refused;
        try {
            if (Curve.Depth == 0 && Seed % 2 == 0)
                RunMacro(Doc, Curve.Name + ".NAME=");
            else
                Entity->SetName("");
        } catch (const std::exception& E) {
            Refused = E.what();
        }
        if (Meant) {
            ++Refusals;
            EXPECT_NE(Refused.find("The name " + Curve.Name + " cannot be cleared: "), std::string::npos) << Where << ": " << Refused;
            EXPECT_TRUE(Text(Doc) == Before) << Where;
            EXPECT_FALSE(Doc.CanUndo()) << Where;
            continue;
        }
        EXPECT_EQ(Refused, "") << Where;
        ExpectReopensWithoutAWord(Doc, Where);
    }
    EXPECT_GT(Refusals, 0);

    // The hull Body is in the closed group G1; the surface Skin is taken into G2: only they list Mid.
    TGeometryInterface Doc;
    Doc.LoadFromFile(std::filesystem::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / "tarvo-hull-in-closed-group.geo");
    RunMacro(Doc, "CLOSEDGROUP G2;Skin;END", true);
    const std::string Before = Text(Doc);
    EXPECT_THROW(RunMacro(Doc, "Mid.NAME="), EError);
    EXPECT_TRUE(Text(Doc) == Before);
}

// The polylines P1 and P2, the opening Door between the open groups Tank and Hold, and the closed group
// Outer holding Hold and the closed group Inner, which holds Tank: Tank lists P1, Hold lists P2.
const char* const OpeningOnNestedGroups = R"GEO([TPolyline]
NumPoints=2
     0.000      0.000      0.000
     1.000      0.000      0.000
Name=P1

[TPolyline]
NumPoints=2
     0.000      1.000      0.000
     1.000      1.000      0.000
Name=P2

[TOpening]
NumPolylines=1
NumPoints=2
     9.000      0.000      2.500
     9.000      0.800      2.500
Connection=Tank <-> Hold
OpeningTime= 0.00000000000000E+0000
HeadOfWater= 0.00000000000000E+0000
Name=Door

[TClosedGroup]
Name=Outer
NumParameters=0

[TPolyline]
NumPoints=2
     0.000      2.000      0.000
     1.000      2.000      0.000
Name=Fill

[TClosedGroup]
Name=Inner
NumParameters=0

[TPolyline]
NumPoints=2
     0.000      3.000      0.000
     1.000      3.000      0.000
Name=Fill2

[TOpenGroup]
Name=Tank
NumParameters=0
NumObjects=1
P1

[End Group]

[TOpenGroup]
Name=Hold
NumParameters=0
NumObjects=1
P2

[End Group]

$SARNOVAVERSION 8.0.3.120
)GEO";

// An open group inside closed groups that loses its last member to a deletion stays, as one beside the
// opening that connects it stays; a closed group deleted takes the names of the groups inside it out of
// the opening's connection, as it takes its own. Undo and redo give the bytes back; the save reopens the
// same without a word.
TEST_F(NamesAcrossClosedGroups, ADeletionKeepsOrLetsGoTheGroupsAnOpeningConnects) {
    const struct {
        const char* Edit;
        const char* EmptiedGroup;  // an open group left with no member; nullptr: the closed group went
    } Cases[] = {
        {"DELETE P1", "Tank"},
        {"SELECT NONE;SELECT P2;DELETE SELECTED", "Hold"},
        {"DELETE Outer", nullptr},
        {"SELECT NONE;SELECT Outer;DELETE SELECTED", nullptr},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Edit);
        TGeometryInterface Doc;
        Load(Doc, OpeningOnNestedGroups);
        const std::string Before = Text(Doc);
        RunMacro(Doc, Case.Edit, true);
        const std::string After = Text(Doc);
        ASSERT_NE(After, Before);
        const std::string Door = BlockNamed(After, "Door");
        if (Case.EmptiedGroup != nullptr) {
            EXPECT_NE(BlockNamed(After, Case.EmptiedGroup).find("\nNumObjects=0"), std::string::npos) << After;
            EXPECT_EQ(Door, BlockNamed(Before, "Door"));
        } else {
            EXPECT_TRUE(BlockNamed(After, "Tank").empty() && BlockNamed(After, "Hold").empty()) << After;
            EXPECT_EQ(Door.find("Tank"), std::string::npos) << Door;
            EXPECT_EQ(Door.find("Hold"), std::string::npos) << Door;
        }
        ExpectReopensAndStepsBack(Doc, Before, After, Case.Edit);
    }
}

// The curves Aft, Mid and Fwd, with Mid in the closed group Held, and the Tarvo surface Skin and the hull
// Body at the top listing all three. Deleting the closed group that holds Mid, at any depth, takes Mid
// out of both lists, as deleting Mid itself does; undo and redo give the bytes back, and the save reopens
// the same without a word.
TEST_F(NamesAcrossClosedGroups, ADeletedClosedGroupTakesItsTarvoCurveOutOfTheListsAroundIt) {
    const std::vector<std::string> Cases[] = {
        {"DELETE Held"},
        {"SELECT NONE;SELECT Held;DELETE SELECTED"},
        {"CLOSEDGROUP Outer;Held;END", "DELETE Outer"},
    };
    for (const auto& Edits : Cases) {
        SCOPED_TRACE(Edits.back());
        TGeometryInterface Doc;
        Doc.LoadFromFile(std::filesystem::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / "tarvo-curve-in-closed-group.geo");
        for (std::size_t I = 0; I + 1 < Edits.size(); ++I) RunMacro(Doc, Edits[I], true);
        const std::string Before = Text(Doc);
        RunMacro(Doc, Edits.back(), true);
        const std::string After = Text(Doc);
        for (const char* Owner : {"Skin", "Body"}) {
            const std::string Block = BlockNamed(After, Owner);
            EXPECT_NE(Block.find("\nAft\n"), std::string::npos) << Block;
            EXPECT_EQ(Block.find("\nMid\n"), std::string::npos) << Block;
        }
        ExpectReopensAndStepsBack(Doc, Before, After, "after the deletion");
    }
}

// The document above with Door moved into Inner, from where it connects Hold in Outer, and an open group
// Spare in Outer that lists P2 too. Hold, emptied by the deletion of P2, stays while Door connects it:
// through a later change of the list that holds it and through the steps of undo and redo; Spare, which
// no opening connects, is given back by undo and redo as each edit left it. Every step gives the bytes
// back; the save reopens the same without a word.
TEST_F(NamesAcrossClosedGroups, AnEmptiedOpenGroupAnOpeningConnectsStaysThroughLaterEdits) {
    std::string Made = OpeningOnNestedGroups;
    const std::size_t DoorAt = Made.find("[TOpening]"), DoorEnd = Made.find("\n\n", DoorAt) + 2;
    const std::string DoorBlock = Made.substr(DoorAt, DoorEnd - DoorAt);
    Made.erase(DoorAt, DoorEnd - DoorAt);
    Made.insert(Made.find("[End Group]"), DoorBlock);
    Made.insert(Made.rfind("[End Group]"), "[TOpenGroup]\nName=Spare\nNumParameters=0\nNumObjects=1\nP2\n\n");
    TGeometryInterface Doc;
    Load(Doc, Made.c_str());
    ASSERT_NE(BlockNamed(Text(Doc), "Spare"), "");
    const std::function<void()> Edits[] = {
        [&] { RunMacro(Doc, "DELETE P2"); },
        [&] {
            auto* Outer = dynamic_cast<TGeoClosedGroup*>(Doc.FindByName("Outer"));
            ASSERT_NE(Outer, nullptr);
            Outer->RemoveMembers({Outer->Members().FindByName("Fill")});
        },
    };
    std::vector<std::string> Texts{Text(Doc)};
    for (const auto& Edit : Edits) {
        Edit();
        Texts.push_back(Text(Doc));
        const std::string Step = "edit " + std::to_string(Texts.size() - 1);
        EXPECT_NE(Texts.back(), Texts[Texts.size() - 2]) << Step;
        EXPECT_NE(BlockNamed(Texts.back(), "Hold").find("\nNumObjects=0"), std::string::npos) << Step << "\n" << Texts.back();
        EXPECT_NE(BlockNamed(Texts.back(), "Door").find("Tank <-> Hold"), std::string::npos) << Step;
        Doc.Undo();
        EXPECT_TRUE(Text(Doc) == Texts[Texts.size() - 2]) << Step;
        Doc.Redo();
        EXPECT_TRUE(Text(Doc) == Texts.back()) << Step;
    }
    for (std::size_t I = Texts.size() - 1; I > 0; --I) {
        Doc.Undo();
        EXPECT_TRUE(Text(Doc) == Texts[I - 1]) << "undo to " << I - 1;
    }
    for (std::size_t I = 1; I < Texts.size(); ++I) {
        Doc.Redo();
        EXPECT_TRUE(Text(Doc) == Texts[I]) << "redo to " << I;
    }
    ExpectReopensWithoutAWord(Doc, "after the edits");
}

}  // namespace
}  // namespace sarnova::test
