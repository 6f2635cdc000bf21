// A file damaged by hand or by a bad disk: a stray line where a block's empty line belongs or among its
// lines, a key line with a letter lost. Opening and saving it keeps every line it held, or says which line
// it drops. A name borne twice: the twin's new name is one that no line of the file names, so that every
// list of names goes on naming what it named. Documents are generated from a seed; SARNOVA_LONG runs many
// more, SARNOVA_SEED another set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "document/DocumentFixture.h"
#include "foundation/Console.h"

namespace sarnova::test {
namespace {

class StrayLinesAndTwinNames : public TDocumentFixture {
protected:
    static unsigned FirstSeed() { return std::getenv("SARNOVA_SEED") ? static_cast<unsigned>(std::atoi(std::getenv("SARNOVA_SEED"))) : 1; }
    static int Rounds(int Short, int Long) { return std::getenv("SARNOVA_LONG") ? Long : Short; }

    static std::vector<std::string> SplitLines(const std::string& Text) {
        std::vector<std::string> Lines;
        std::size_t At = 0;
        for (std::size_t End; (End = Text.find('\n', At)) != std::string::npos; At = End + 1) Lines.push_back(Text.substr(At, End - At));
        if (At < Text.size()) Lines.push_back(Text.substr(At));
        return Lines;
    }
    static std::string JoinLines(const std::vector<std::string>& Lines) {
        std::string Text;
        for (const std::string& L : Lines) Text += L + "\n";
        return Text;
    }
    static std::string Trimmed(const std::string& S) {
        const std::size_t B = S.find_first_not_of(" \t\r");
        return B == std::string::npos ? std::string() : S.substr(B, S.find_last_not_of(" \t\r") - B + 1);
    }
    static std::string Upper(std::string S) {
        for (char& C : S) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
        return S;
    }
    std::string FileText(const std::string& Name) const {
        std::ifstream In(std::filesystem::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / Name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    }

    // The numbers of the lines that warnings name: "line 5 ", "lines 3 to 7", "(lines 3, 4)".
    static std::set<int> LinesNamed(const std::vector<std::string>& Said) {
        std::set<int> Named;
        for (const std::string& L : Said) {
            if (L.rfind("Warning", 0) != 0) continue;
            for (std::size_t At = 0; (At = L.find("line", At)) != std::string::npos;) {
                At += 4;
                if (At < L.size() && L[At] == 's') ++At;
                if (At >= L.size() || L[At] != ' ') continue;
                std::size_t P = At + 1;
                int Previous = -1;
                bool Range = false;
                while (P < L.size() && std::isdigit(static_cast<unsigned char>(L[P]))) {
                    int N = 0;
                    while (P < L.size() && std::isdigit(static_cast<unsigned char>(L[P]))) N = N * 10 + (L[P++] - '0');
                    for (int K = Range ? Previous + 1 : N; K <= N; ++K) Named.insert(K);
                    Previous = N;
                    Range = L.compare(P, 4, " to ") == 0;
                    if (Range || L.compare(P, 2, ", ") == 0) P += Range ? 4 : 2;
                    else break;
                }
            }
        }
        return Named;
    }

    // The file Text opened and saved: the saved text and what was said.
    std::pair<std::string, std::vector<std::string>> OpenedAndSaved(const std::string& Text) {
        std::ofstream(Dir / "damaged.geo", std::ios::binary) << Text;
        TGeometryInterface Doc;
        std::vector<std::string> Said = LinesSaid([&] { EXPECT_NO_THROW(Doc.LoadFromFile(Dir / "damaged.geo")); });
        Doc.TGeometryList::SaveToFile(Dir / "saved.geo");
        std::ifstream In(Dir / "saved.geo", std::ios::binary);
        return {std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()), Said};
    }
};

// Program-written documents of every kind, each damaged at one line a round: a stray line ("x", "]", "-",
// "=", "0", "[", a word) in the place of a block's empty line, at the top, inside a closed group or
// before the version line; a stray line before a block's last line; a letter taken out of a key. Every
// line of the damaged file stands in its save, or a warning names it; a damaged line (the stray one, the
// key line) stands in the save as it stood, or the warning says the key it is read as.
TEST_F(StrayLinesAndTwinNames, NoLineOfADamagedFileIsLostWithoutAWord) {
    const std::vector<std::string> Documents = {"rich-document.geo", "every-count-kind.geo", "opening-between-groups.geo",
                                                "closed-group-beads.geo", "weighted-patch.geo", "walk-kinds.geo"};
    const std::vector<std::string> Strays = {"x", "]", "-", "=", "0", "[", "left behind"};
    const int Count = Rounds(60, 3000);
    std::mt19937 Rng(FirstSeed());
    int Checked = 0;
    for (int Round = 0; Round < Count; ++Round) {
        const std::string& Name = Documents[Rng() % Documents.size()];
        std::vector<std::string> Lines = SplitLines(FileText(Name));
        ASSERT_FALSE(Lines.empty()) << Name;
        // Candidates for each kind of damage.
        std::vector<std::size_t> EmptyLines, LastLines, KeyLines;
        for (std::size_t I = 1; I + 1 < Lines.size(); ++I) {
            const bool Blank = Trimmed(Lines[I]).empty();
            if (Blank && !Trimmed(Lines[I - 1]).empty()) EmptyLines.push_back(I);
            if (!Blank && Trimmed(Lines[I + 1]).empty() && Lines[I][0] != '[' && !Trimmed(Lines[I - 1]).empty() && Lines[I - 1][0] != '[')
                LastLines.push_back(I);
            const std::size_t Equals = Lines[I].find('=');
            if (!Blank && Equals != std::string::npos && Equals >= 4 && Lines[I][0] != '$' &&
                std::all_of(Lines[I].begin(), Lines[I].begin() + static_cast<std::ptrdiff_t>(Equals),
                            [](char C) { return std::isalpha(static_cast<unsigned char>(C)) != 0; }))
                KeyLines.push_back(I);
        }
        const int Kind = static_cast<int>(Rng() % 3);
        const std::string Stray = Strays[Rng() % Strays.size()];
        std::size_t Damaged = 0;
        std::string What;
        if (Kind == 0) {
            Damaged = EmptyLines[Rng() % EmptyLines.size()];
            Lines[Damaged] = Stray;
            What = "\"" + Stray + "\" in the place of the empty line";
        } else if (Kind == 1) {
            Damaged = LastLines[Rng() % LastLines.size()];
            Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(Damaged), Stray);
            What = "\"" + Stray + "\" before the block's last line";
        } else {
            Damaged = KeyLines[Rng() % KeyLines.size()];
            const std::size_t Letter = Rng() % Lines[Damaged].find('=');
            What = "a letter taken out of \"" + Lines[Damaged] + "\"";
            Lines[Damaged].erase(Letter, 1);
        }
        const int Number = static_cast<int>(Damaged) + 1;
        SCOPED_TRACE(Name + ", round " + std::to_string(Round) + ": line " + std::to_string(Number) + " " + What);
        const std::string Text = JoinLines(Lines);
        const auto [Saved, Said] = OpenedAndSaved(Text);
        std::set<std::string> SavedLines;
        for (const std::string& L : SplitLines(Saved)) SavedLines.insert(Trimmed(L));
        // A line is said when a warning names it or another line of its block (which it then tells of:
        // a count that follows a parameter kept beside the one the block has).
        const std::set<int> Named = LinesNamed(Said);
        std::set<int> BlocksNamed;
        std::vector<int> BlockOf(Lines.size());
        for (std::size_t I = 0, Block = 0; I < Lines.size(); ++I) {
            if (Trimmed(Lines[I]).empty()) ++Block;
            BlockOf[I] = static_cast<int>(Block);
            if (Named.contains(static_cast<int>(I) + 1)) BlocksNamed.insert(BlockOf[I]);
        }
        for (std::size_t I = 0; I < Lines.size(); ++I) {
            const std::string L = Trimmed(Lines[I]);
            if (L.empty() || L[0] == '$') continue;
            EXPECT_TRUE(SavedLines.contains(L) || BlocksNamed.contains(BlockOf[I]))
                << "line " << I + 1 << " \"" << L << "\" is lost without a word";
        }
        // The damaged line itself: kept as it stood and said, or read as a key of the block and said so.
        const bool Kept = SavedLines.contains(Trimmed(Lines[Damaged]));
        const bool ReadAs = std::any_of(Said.begin(), Said.end(), [&](const std::string& L) {
            return L.find("line " + std::to_string(Number) + " ") != std::string::npos &&
                   (L.find("read as") != std::string::npos || L.find("writes as") != std::string::npos);
        });
        EXPECT_TRUE(Kept || ReadAs) << "the damaged line is not kept";
        // A file that the save changes is not changed without a word.
        const bool Warned = std::any_of(Said.begin(), Said.end(), [](const std::string& L) { return L.rfind("Warning", 0) == 0; });
        EXPECT_TRUE(Warned || Saved == Text) << "the file changes without a word";
        // What the save wrote opens again as it was written.
        const auto [Again, SaidAgain] = OpenedAndSaved(Saved);
        EXPECT_TRUE(Again == Saved) << "the save does not read back as written";
        ++Checked;
    }
    EXPECT_EQ(Checked, Count);
}

// Generated documents of polylines, open groups, openings between groups and closed groups, whose names
// are drawn from a few, so that twins are common and lists name blocks that the file holds, blocks that
// it holds twice, and names no block bears. Each twin takes a name that no line of the file names; every
// other block keeps its name; every name of a list means in the save the block it meant in the file (the
// first of its list to bear it), or still none.
TEST_F(StrayLinesAndTwinNames, ATwinTakesNoNameThatTheFileLists) {
    const std::vector<std::string> CurveNames = {"A", "A1", "Stn1", "Stn2", "b"};
    const std::vector<std::string> Unborne = {"A2", "A3", "Stn3", "B1", "Stn4"};
    const std::vector<std::string> GroupNames = {"Peak", "Peak1", "Hold"};
    const int Count = Rounds(40, 2000);
    std::mt19937 Rng(FirstSeed() + 100);
    const auto Point = [](double X, double Y, double Z) {
        char Buffer[64];
        std::snprintf(Buffer, sizeof Buffer, "%10.3f %10.3f %10.3f", X, Y, Z);
        return std::string(Buffer);
    };
    for (int Round = 0; Round < Count; ++Round) {
        // Blocks in file order: kind, name, the list they hold, the list they stand in (0 the file's, 1 the
        // closed group's) and an identity written into their geometry.
        struct TBlock {
            std::string Kind, Name;
            std::vector<std::string> Listed;
            int List = 0;
        };
        std::vector<TBlock> Blocks;
        std::string Text;
        int X = 1;
        const auto Pick = [&](const std::vector<std::string>& From) { return From[Rng() % From.size()]; };
        const auto AddCurve = [&](int List) {
            const std::string Name = Pick(CurveNames);
            Text += "[TPolyline]\nNumPoints=2\n" + Point(X, 0, 0) + "\n" + Point(X, 1, 0) + "\nName=" + Name + "\n\n";
            Blocks.push_back({"TPolyline", Name, {}, List});
            ++X;
        };
        const auto AddGroup = [&] {
            const std::string Name = Pick(GroupNames);
            std::vector<std::string> Members;
            for (int I = 0, N = 1 + static_cast<int>(Rng() % 3); I < N; ++I) {
                const std::string Member = Rng() % 3 == 0 ? Pick(Unborne) : Pick(CurveNames);
                if (std::none_of(Members.begin(), Members.end(), [&](const std::string& M) { return Upper(M) == Upper(Member); }))
                    Members.push_back(Member);
            }
            Text += "[TOpenGroup]\nName=" + Name + "\nNumParameters=0\nNumObjects=" + std::to_string(Members.size()) + "\n";
            for (const std::string& M : Members) Text += M + "\n";
            Text += "\n";
            Blocks.push_back({"TOpenGroup", Name, Members, 0});
        };
        const auto AddOpening = [&] {
            const std::string From = Rng() % 3 == 0 ? "Peak2" : Pick(GroupNames);
            std::string To = Pick(GroupNames);
            if (Upper(To) == Upper(From)) To = "Void";
            Text += "[TOpening]\nNumPolylines=1\nNumPoints=2\n" + Point(X, 0, 1) + "\n" + Point(X, 0.6, 1) + "\nConnection=" + From + " <-> " + To +
                    "\nOpeningTime= 0.00000000000000E+0000\nHeadOfWater= 0.00000000000000E+0000\nName=Door" + std::to_string(X) + "\n\n";
            Blocks.push_back({"TOpening", "Door" + std::to_string(X), {From, To}, 0});
            ++X;
        };
        // Now and then an empty closed group first, which is kept as its block stands (it has nothing to
        // show) after its twins were renamed: the lists that name it go on naming it.
        if (std::mt19937 Empty(FirstSeed() + 700 + static_cast<unsigned>(Round)); Empty() % 3 == 0) {
            const std::string Name = Empty() % 2 == 0 ? GroupNames[Empty() % GroupNames.size()] : CurveNames[Empty() % CurveNames.size()];
            Text += "[TClosedGroup]\nName=" + Name + "\nNumParameters=0\n\n[End Group]\n\n";
            Blocks.push_back({"TClosedGroup", Name, {}, 0});
        }
        for (int I = 0, N = 3 + static_cast<int>(Rng() % 5); I < N; ++I) AddCurve(0);
        for (int I = 0, N = 1 + static_cast<int>(Rng() % 3); I < N; ++I) AddGroup();
        if (Rng() % 2 == 0) AddOpening();
        if (Rng() % 2 == 0) {
            Text += "[TClosedGroup]\nName=Pontoon\nNumParameters=0\n\n";
            Blocks.push_back({"TClosedGroup", "Pontoon", {}, 0});
            for (int I = 0, N = 2 + static_cast<int>(Rng() % 3); I < N; ++I) AddCurve(1);
            Text += "[End Group]\n\n";
        }
        for (int I = 0, N = static_cast<int>(Rng() % 3); I < N; ++I) AddCurve(0);
        Text += "$SARNOVAVERSION 8.0.3.120\n";
        SCOPED_TRACE("round " + std::to_string(Round) + "\n" + Text);

        // Every name a line of the file gives or lists.
        std::set<std::string> FileNames;
        for (const TBlock& B : Blocks) {
            FileNames.insert(Upper(B.Name));
            for (const std::string& L : B.Listed) FileNames.insert(Upper(L));
        }
        const auto [Saved, Said] = OpenedAndSaved(Text);
        // The blocks' names in the save, in file order.
        std::vector<std::string> SavedNames;
        for (const std::string& L : SplitLines(Saved))
            if (L.rfind("Name=", 0) == 0) SavedNames.push_back(L.substr(5));
        ASSERT_EQ(SavedNames.size(), Blocks.size()) << Saved;
        std::set<std::string> Seen[2];
        for (std::size_t I = 0; I < Blocks.size(); ++I) {
            const bool Twin = !Seen[Blocks[I].List].insert(Upper(Blocks[I].Name)).second;
            if (!Twin) {
                EXPECT_EQ(SavedNames[I], Blocks[I].Name) << "a block that is no twin is renamed";
                continue;
            }
            EXPECT_NE(Upper(SavedNames[I]), Upper(Blocks[I].Name)) << "a twin keeps its name";
            EXPECT_FALSE(FileNames.contains(Upper(SavedNames[I]))) << "the twin " << Blocks[I].Name << " takes " << SavedNames[I]
                                                                   << ", which the file names";
        }
        // Every name of a list means the same block in the file and in the save: the first of the file's
        // own list to bear it, by its place in the file.
        const auto Meant = [&](const std::vector<std::string>& Names, const std::string& Name) {
            for (std::size_t I = 0; I < Blocks.size(); ++I)
                if (Blocks[I].List == 0 && Upper(Names[I]) == Upper(Name)) return static_cast<int>(I);
            return -1;
        };
        std::vector<std::string> FileOrder;
        for (const TBlock& B : Blocks) FileOrder.push_back(B.Name);
        for (const TBlock& B : Blocks)
            for (const std::string& L : B.Listed) EXPECT_EQ(Meant(SavedNames, L), Meant(FileOrder, L)) << B.Name << " lists " << L;
        // The lists are written as the file gave them.
        for (const TBlock& B : Blocks)
            for (const std::string& L : B.Listed)
                EXPECT_NE(Saved.find(B.Kind == "TOpening" ? L : "\n" + L + "\n"), std::string::npos) << B.Name << " lists " << L;
    }
}

// Every kind of list: in documents with groups open and closed, openings, Coons and N-sided patches, ruled
// and extruded surfaces and networks, the block that bears a name ending in a number (X) is given another,
// so that X is held by lists only, and two polylines are added whose name's next number is X. The twin
// takes another name: no block of the save bears X, and every line that named X names it still.
TEST_F(StrayLinesAndTwinNames, ATwinPassesOverANameThatOnlyAListHolds) {
    const std::vector<std::string> Documents = {"rich-document.geo", "coons-boundaries.geo", "weighted-patch.geo", "small-network.geo",
                                                "closed-group-beads.geo", "opening-between-groups.geo", "every-count-kind.geo"};
    struct TCase {
        std::string Document, Name;
    };
    std::vector<TCase> Cases;
    for (const std::string& Document : Documents)
        for (const std::string& L : SplitLines(FileText(Document)))
            if (L.rfind("Name=", 0) == 0 && L.size() > 6 && std::isdigit(static_cast<unsigned char>(L.back())) != 0 &&
                std::isalpha(static_cast<unsigned char>(L[5])) != 0)
                Cases.push_back({Document, L.substr(5)});
    std::mt19937 Rng(FirstSeed() + 200);
    std::shuffle(Cases.begin(), Cases.end(), Rng);
    Cases.resize(std::min<std::size_t>(Cases.size(), static_cast<std::size_t>(Rounds(40, 100000))));
    int Checked = 0;
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Document + ": " + Case.Name);
        std::size_t Digits = Case.Name.size();
        while (Digits > 0 && std::isdigit(static_cast<unsigned char>(Case.Name[Digits - 1])) != 0) --Digits;
        const long Number = std::stol(Case.Name.substr(Digits));
        const std::string Before = Case.Name.substr(0, Digits) + (Number > 1 ? std::to_string(Number - 1) : "");
        // A line names X: the whole line (a list), a key's value, an end of a connection, the curve of a bead.
        const auto Names = [&](const std::string& Line) {
            const std::string L = Trimmed(Line);
            return L.rfind("Name=", 0) != 0 && (L == Case.Name || L.ends_with("=" + Case.Name) || L.ends_with("<-> " + Case.Name) ||
                                                L.find("=" + Case.Name + " <->") != std::string::npos || L.ends_with(" " + Case.Name + ")"));
        };
        std::vector<std::string> Lines = SplitLines(FileText(Case.Document));
        int Naming = 0;
        for (std::string& L : Lines) {
            if (L == "Name=" + Case.Name) L = "Name=" + Case.Name + "x";
            Naming += Names(L);
        }
        if (Naming == 0) continue;
        ++Checked;
        ASSERT_FALSE(Lines.empty() || Lines.back().rfind("$", 0) != 0);
        const std::string Version = Lines.back();
        Lines.pop_back();
        for (int I = 0; I < 2; ++I) {
            const std::string X = std::to_string(100 + I);
            for (const std::string& L : std::vector<std::string>{"[TPolyline]", "NumPoints=2", "   " + X + ".000      0.000      0.000", "   " + X + ".000      1.000      0.000",
                                         "Name=" + Before, ""})
                Lines.push_back(L);
        }
        Lines.push_back(Version);
        const auto [Saved, Said] = OpenedAndSaved(JoinLines(Lines));
        int NamingAfter = 0;
        for (const std::string& L : SplitLines(Saved)) {
            EXPECT_NE(Upper(L), Upper("Name=" + Case.Name)) << "a block takes the name that only lists hold";
            NamingAfter += Names(L);
        }
        EXPECT_EQ(NamingAfter, Naming) << "the lines that name " << Case.Name << " changed";
    }
    EXPECT_GT(Checked, 0);
}

// A hull block of the older layout (fullness fore and aft, curve lines that carry their continuity and
// flat lengths, a value the newer layout dropped) is converted by its reader as a whole: none of its lines
// is taken for a damaged one, the hull opens as a hull and takes edits, and its figures come from the lines.
TEST_F(StrayLinesAndTwinNames, AHullOfTheOlderLayoutOpensAsAHull) {
    struct TCase {
        std::vector<std::string> Block;
        std::string VolumeF, VolumeA, TangentF, TangentA;
    };
    const std::vector<TCase> Cases = {
        {{"FullnessF=0.4", "FullnessA=0.6", "NumCurves=3", "Ranges,ctFlat,Left,25", "Yawed,ctTangent", "OldOne,ctFlat,Right,30", "Unused=1",
          "ApplyBulb=FALSE", "DrawCurves=TRUE"},
         "40", "60", "25", "30"},
        {{"FullnessF=0.375", "FullnessA=0.625", "NumCurves=2", "Ranges,ctTangent", "OldOne,ctTangent", "Unused=0", "ApplyBulb=FALSE"},
         "37.5", "62.5", "20", "20"},
        {{"FullnessF=0.5", "FullnessA=0.5", "NumCurves=3", "Ranges", "Yawed", "OldOne", "Spare=7", "ApplyBulb=FALSE", "DrawCurves=FALSE"},
         "50", "50", "20", "20"},
        {{"FullnessF=0.25", "FullnessA=0.75", "NumCurves=2", "OldOne,ctFlat,Left,12.5", "Ranges,ctFlat,Right,7.5", "0", "ApplyBulb=FALSE"},
         "25", "75", "12.5", "7.5"},
    };
    std::vector<std::string> File = SplitLines(FileText("tarvo-hull-with-old-curve.geo"));
    const auto Hull = std::find(File.begin(), File.end(), "[TTarvoHull]");
    ASSERT_NE(Hull, File.end());
    const auto HullEnd = std::find(Hull, File.end(), "");
    ASSERT_NE(HullEnd, File.end());
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Block[3]);
        std::vector<std::string> Lines(File.begin(), Hull + 1);
        Lines.insert(Lines.end(), Case.Block.begin(), Case.Block.end());
        Lines.insert(Lines.end(), HullEnd, File.end());
        std::ofstream(Dir / "old.geo", std::ios::binary) << JoinLines(Lines);
        TGeometryInterface Doc;
        const std::vector<std::string> Said = LinesSaid([&] {
            EXPECT_NO_THROW(Doc.LoadFromFile(Dir / "old.geo"));
            RunMacro(Doc, "TarvoHull1.D=9");
        });
        for (const std::string& L : Said) {
            EXPECT_EQ(L.find("damaged ["), std::string::npos) << L;
            EXPECT_EQ(L.find("not found"), std::string::npos) << L;
        }
        TGeometry* Entity = Doc.FindByName("TarvoHull1");
        ASSERT_NE(Entity, nullptr);
        EXPECT_EQ(Entity->GetClass().GetKeyword(), "TTarvoHull");
        const std::vector<std::string> Saved = SplitLines(Text(Doc));
        const auto Has = [&](const std::string& L) { return std::find(Saved.begin(), Saved.end(), L) != Saved.end(); };
        EXPECT_TRUE(Has("Version=TarvoHull2S"));
        EXPECT_TRUE(Has("D=9;"));
        EXPECT_TRUE(Has("VolumeF%=" + Case.VolumeF + ";"));
        EXPECT_TRUE(Has("VolumeA%=" + Case.VolumeA + ";"));
        EXPECT_TRUE(Has("TangentF%=" + Case.TangentF + ";"));
        EXPECT_TRUE(Has("TangentA%=" + Case.TangentA + ";"));
        EXPECT_EQ(std::count(Saved.begin(), Saved.end(), "[TTarvoHull]"), 1);
    }
}

// A twin renamed as it is read and then kept as its block stands (an empty closed group has nothing to
// show) is written under the name its block gave: a connection that names that name is written as the
// file has it, not moved to the twin's new name, which no block of the save would bear.
TEST_F(StrayLinesAndTwinNames, AListKeepsItsNameWhenTheTwinItFollowedIsKeptAsItStands) {
    const std::vector<std::string> Polyline = {"[TPolyline]", "NumPoints=2", "     0.000      0.000      0.000", "     1.000      0.000      0.000",
                                               "Name=Hold", ""};
    const std::vector<std::string> Group = {"[TClosedGroup]", "Name=Hold", "NumParameters=0", "", "[End Group]", ""};
    const std::vector<std::string> Peak = {"[TOpenGroup]", "Name=Peak", "NumParameters=0", "NumObjects=1", "Hold", ""};
    const auto Opening = [](const std::string& Connection) {
        return std::vector<std::string>{"[TOpening]", "NumPolylines=1", "NumPoints=2", "     4.000      0.000      1.000",
                                        "     4.000      0.600      1.000", "Connection=" + Connection, "OpeningTime= 0.00000000000000E+0000",
                                        "HeadOfWater= 0.00000000000000E+0000", "Name=Door", ""};
    };
    const auto Joined = [](const std::vector<std::vector<std::string>>& Blocks) {
        std::vector<std::string> Lines;
        for (const auto& B : Blocks) Lines.insert(Lines.end(), B.begin(), B.end());
        Lines.push_back("$SARNOVAVERSION 8.0.3.120");
        return JoinLines(Lines);
    };
    const std::vector<std::string> Files = {
        Joined({Polyline, Group, Peak, Opening("Peak <-> Hold")}),
        Joined({Polyline, Group, Peak, Opening("Hold <-> Peak")}),
        Joined({Polyline, Peak, Opening("Peak <-> Hold"), Group}),
        FileText("twin-then-empty-closed-group.geo"),
    };
    for (const std::string& File : Files) {
        SCOPED_TRACE(File);
        const auto ConnectionsOf = [](const std::string& Text) {
            std::vector<std::string> Found;
            for (const std::string& L : SplitLines(Text))
                if (L.rfind("Connection=", 0) == 0) Found.push_back(L);
            return Found;
        };
        const auto [Saved, Said] = OpenedAndSaved(File);
        ASSERT_FALSE(ConnectionsOf(File).empty());
        EXPECT_EQ(ConnectionsOf(Saved), ConnectionsOf(File));
        // The blocks that bear a name a connection holds are written under it as often as the file has
        // them: the kept group too.
        for (const std::string& Connection : ConnectionsOf(File)) {
            const std::string Ends = Connection.substr(Connection.find('=') + 1);
            for (const std::string& End : {Ends.substr(0, Ends.find(" <-> ")), Ends.substr(Ends.find(" <-> ") + 5)}) {
                const std::string Line = "Name=" + End;
                const std::vector<std::string> In = SplitLines(File), Out = SplitLines(Saved);
                EXPECT_EQ(std::count(Out.begin(), Out.end(), Line), std::count(In.begin(), In.end(), Line)) << Line;
            }
        }
        EXPECT_EQ(OpenedAndSaved(Saved).first, Saved);
    }
}

// Tarvo curves whose constraints bear the names of the older format (in any case) are read as the same
// curves: no line of them is taken for a damaged one, and the save is the one of the file with the
// current names.
TEST_F(StrayLinesAndTwinNames, ConstraintsUnderTheirOlderNamesAreReadAsConstraints) {
    const std::vector<std::pair<std::string, std::string>> Older = {{"TStraightConstraint", "TStraightModifier"},
                                                                    {"TBlendConstraint", "TCurveModifier"},
                                                                    {"TKnuckleConstraint", "TKnuckleModifier"},
                                                                    {"TPlaneConstraint", "TPlaneModifier"},
                                                                    {"TOffsetConstraint", "TOffsetModifier"}};
    const std::string File = FileText("tarvo-hull-with-old-curve.geo");
    const auto [Expected, SaidFirst] = OpenedAndSaved(File);
    for (const bool Lower : {false, true}) {
        std::vector<std::string> Lines = SplitLines(File);
        int Renamed = 0;
        for (std::string& L : Lines)
            for (const auto& [Current, Old] : Older)
                if (L == Current) {
                    L = Old;
                    if (Lower) std::transform(L.begin(), L.end(), L.begin(), [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
                    ++Renamed;
                }
        ASSERT_EQ(Renamed, 6);  // two plane constraints
        const auto [Saved, Said] = OpenedAndSaved(JoinLines(Lines));
        for (const std::string& L : Said) EXPECT_EQ(L.find("damaged ["), std::string::npos) << L;
        EXPECT_EQ(Saved, Expected) << (Lower ? "lower case" : "as written");
    }
}

// One line of a program-written document damaged in a round: the document's lines, the damaged line's
// index and what was done, for the trace.
struct TDamage {
    std::vector<std::string> Lines;
    std::size_t Line = 0;
    std::string What;
};

class DamagedValueLines : public StrayLinesAndTwinNames {
protected:
    // Count rounds of one damage each, drawn from the documents by Damage (false when the document offers
    // no place for it). The damaged line stands in the save after the line before it, a warning names a
    // line of its block, and the save reads back as written.
    void ExpectKeptAndSaid(const std::vector<std::string>& Documents, int Count, unsigned Seed,
                           const std::function<bool(std::mt19937&, TDamage&)>& Damage) {
        std::mt19937 Rng(FirstSeed() + Seed);
        int Checked = 0;
        for (int Round = 0; Round < Count * 4 && Checked < Count; ++Round) {
            const std::string& Name = Documents[Rng() % Documents.size()];
            TDamage D{SplitLines(FileText(Name)), 0, {}};
            ASSERT_FALSE(D.Lines.empty()) << Name;
            if (!Damage(Rng, D)) continue;
            ++Checked;
            SCOPED_TRACE(Name + ", round " + std::to_string(Round) + ": line " + std::to_string(D.Line + 1) + " " + D.What);
            std::size_t First = D.Line, Last = D.Line;
            while (First > 0 && D.Lines[First][0] != '[') --First;
            while (Last + 1 < D.Lines.size() && !Trimmed(D.Lines[Last + 1]).empty()) ++Last;
            const auto [Saved, Said] = OpenedAndSaved(JoinLines(D.Lines));
            // (A block whose reader stops before the line leaves it to stand on its own, after an empty line.)
            EXPECT_TRUE(Saved.find(D.Lines[D.Line - 1] + "\n" + D.Lines[D.Line] + "\n") != std::string::npos ||
                        Saved.find(D.Lines[D.Line - 1] + "\n\n" + D.Lines[D.Line] + "\n") != std::string::npos)
                << "the line is not kept";
            const std::set<int> Named = LinesNamed(Said);
            EXPECT_TRUE(Named.lower_bound(static_cast<int>(First) + 1) != Named.upper_bound(static_cast<int>(Last) + 1))
                << "no warning names the block";
            EXPECT_TRUE(OpenedAndSaved(Saved).first == Saved) << "the save does not read back as written";
        }
        EXPECT_EQ(Checked, Count);
    }
    // The indices of the lines "Key=value" whose key Accept takes, outside groups' own lines.
    template <class F>
    static std::vector<std::size_t> KeyLines(const std::vector<std::string>& Lines, F Accept) {
        std::vector<std::size_t> Found;
        for (std::size_t I = 1; I < Lines.size(); ++I) {
            const std::size_t Equals = Lines[I].find('=');
            if (Equals != std::string::npos && Equals > 0 && Lines[I][0] != '$' && Accept(Lines[I].substr(0, Equals), Lines[I].substr(Equals + 1)))
                Found.push_back(I);
        }
        return Found;
    }
    const std::vector<std::string> Documents = {"rich-document.geo", "every-count-kind.geo", "weighted-patch.geo", "walk-kinds.geo"};
};

// A line of numbers put after a block's last key line, before its empty line, which no reader takes.
TEST_F(DamagedValueLines, ANumberLineAfterTheLastKeyIsKept) {
    const std::vector<std::string> Numbers = {"0", "7", "-1.5", "1 2 3", "2.5e3 0"};
    ExpectKeptAndSaid(Documents, Rounds(30, 2000), 300, [&](std::mt19937& Rng, TDamage& D) {
        std::vector<std::size_t> Places;
        for (std::size_t I = 1; I < D.Lines.size(); ++I)
            if (Trimmed(D.Lines[I]).empty() && D.Lines[I - 1].find('=') != std::string::npos && D.Lines[I - 1][0] != '[') Places.push_back(I);
        if (Places.empty()) return false;
        D.Line = Places[Rng() % Places.size()];
        D.What = Numbers[Rng() % Numbers.size()];
        D.Lines.insert(D.Lines.begin() + static_cast<std::ptrdiff_t>(D.Line), D.What);
        return true;
    });
}

// A kind value none of whose names the reader knows (a letter of it made a digit or a dash), or the line
// made "0": read as the default kind and written so before.
TEST_F(DamagedValueLines, AKindValueTheReaderDoesNotKnowIsKept) {
    const std::map<std::string, std::vector<std::string>> Kinds = {
        {"SurfaceOperation", {"CONTROL", "TANGENT", "PANELBREAK"}},
        {"TangentRibbon", {"NONE", "KNUCKLE", "X", "Y", "Z", "NORMALTOCURVE", "TANGENTIALTOCURVE"}},
        {"InterpolationMethod", {"BILINEAR", "BICUBIC"}},
        {"PatchType", {"PTGREGORY", "PTWEIGHTEDG0", "PTWEIGHTEDG1", "PTSUBDIVISION"}}};
    ExpectKeptAndSaid(Documents, Rounds(20, 1000), 400, [&](std::mt19937& Rng, TDamage& D) {
        const std::vector<std::size_t> Places = KeyLines(D.Lines, [&](const std::string& Key, const std::string&) { return Kinds.contains(Key); });
        if (Places.empty()) return false;
        D.Line = Places[Rng() % Places.size()];
        std::string& L = D.Lines[D.Line];
        const std::size_t Equals = L.find('=');
        const std::vector<std::string>& Names = Kinds.at(L.substr(0, Equals));
        if (Rng() % 4 == 0) {
            L = "0";
        } else {
            // Letters of the value changed until it holds none of the names.
            for (int Tries = 0; Tries < 20; ++Tries) {
                L[Equals + 1 + Rng() % (L.size() - Equals - 1)] = "-9"[Rng() % 2];
                const std::string Value = Upper(L.substr(Equals + 1));
                if (std::none_of(Names.begin(), Names.end(), [&](const std::string& N) { return Value.find(N) != std::string::npos; })) break;
            }
        }
        D.What = "made \"" + L + "\"";
        return true;
    });
}

// A switch whose value is neither TRUE nor FALSE (a letter lost, two swapped, one changed), read as FALSE
// and written so before; a set of options with a name misspelt or one no block has, whose bit was lost; a
// network surface's options with its patch type or a switch misspelt, read as the default.
TEST_F(DamagedValueLines, ASwitchOrOptionTheReaderDoesNotKnowIsKept) {
    ExpectKeptAndSaid(Documents, Rounds(30, 2000), 500, [&](std::mt19937& Rng, TDamage& D) {
        const std::vector<std::size_t> Places = KeyLines(D.Lines, [](const std::string& Key, const std::string& Value) {
            return Key != "Name" && (Upper(Value) == "TRUE" || Upper(Value) == "FALSE" || Value.rfind("spt", 0) == 0 ||
                                     (Value.size() > 2 && Value[0] == '[' && std::isalpha(static_cast<unsigned char>(Value[1]))));
        });
        if (Places.empty()) return false;
        D.Line = Places[Rng() % Places.size()];
        std::string& L = D.Lines[D.Line];
        const std::size_t Start = L.find('=') + 1;
        if (L.compare(Start, 3, "spt") == 0) {
            // A network surface's options: its patch type, then switches among other fields.
            const std::size_t Switch = Rng() % 2 == 0 ? Start : L.find(Rng() % 2 == 0 ? ",False" : ",True") + 1;
            std::swap(L[Switch + 1], L[Switch + 2]);
        } else if (L[Start] == '[') {
            if (Rng() % 2 == 0)
                L.erase(Start + 1 + Rng() % (L.find_first_of(",]", Start) - Start - 1), 1);
            else
                L.insert(L.size() - 1, ", coRuled");
        } else if (const int How = static_cast<int>(Rng() % 3); How == 0) {
            L.pop_back();
        } else if (How == 1) {
            std::swap(L[Start + 1], L[Start + 2]);
        } else {
            L[Start + 2] = 'I';
        }
        D.What = "made \"" + L + "\"";
        return true;
    });
}

// Color=, a key any block may hold, in the place of one of the block's own key lines with its value: a
// reader that takes its lines in their order read it as that key (NumPoints=2, the hull's name), and the
// save wrote the key back with the value, without a word. Either it is said, or the key is not written.
TEST_F(DamagedValueLines, AColorLineInThePlaceOfAKeyIsNotReadAsThatKey) {
    std::mt19937 Rng(FirstSeed() + 600);
    const int Count = Rounds(30, 2000);
    int Checked = 0;
    for (int Round = 0; Round < Count * 4 && Checked < Count; ++Round) {
        const std::string& Name = Documents[Rng() % Documents.size()];
        std::vector<std::string> Lines = SplitLines(FileText(Name));
        const std::vector<std::size_t> Places = KeyLines(Lines, [](const std::string& Key, const std::string&) {
            return Key != "Color" && std::all_of(Key.begin(), Key.end(), [](char C) { return std::isalpha(static_cast<unsigned char>(C)) != 0; });
        });
        const std::size_t At = Places[Rng() % Places.size()];
        const std::string Key = Lines[At].substr(0, Lines[At].find('='));
        // The block's keyword line, and the key standing once in it.
        std::size_t First = At, Last = At;
        while (First > 0 && Lines[First][0] != '[') --First;
        while (Last + 1 < Lines.size() && !Trimmed(Lines[Last + 1]).empty()) ++Last;
        if (Lines[First] == "[TClosedGroup]" || Lines[First] == "[TOpenGroup]" ||
            std::count_if(Lines.begin() + static_cast<std::ptrdiff_t>(First), Lines.begin() + static_cast<std::ptrdiff_t>(Last) + 1,
                          [&](const std::string& L) { return L.rfind(Key + "=", 0) == 0; }) != 1)
            continue;
        ++Checked;
        const int Nth = static_cast<int>(std::count(Lines.begin(), Lines.begin() + static_cast<std::ptrdiff_t>(First), Lines[First]));
        Lines[At] = "Color=" + Lines[At].substr(Key.size() + 1);
        SCOPED_TRACE(Name + ", round " + std::to_string(Round) + ": line " + std::to_string(At + 1) + " made " + Lines[At]);
        const auto [Saved, Said] = OpenedAndSaved(JoinLines(Lines));
        const std::set<int> Named = LinesNamed(Said);
        if (Named.lower_bound(static_cast<int>(First) + 1) != Named.upper_bound(static_cast<int>(Last) + 1)) continue;
        // Not said: the same block of the save (the Nth of its keyword) holds no line of the key.
        const std::vector<std::string> Out = SplitLines(Saved);
        auto Block = Out.begin();
        for (int N = -1; N < Nth && Block != Out.end(); ++Block) N += *Block == Lines[First];
        for (; Block != Out.end() && !Trimmed(*Block).empty(); ++Block) EXPECT_NE(Block->rfind(Key + "=", 0), 0u) << "read as " << *Block;
    }
    EXPECT_EQ(Checked, Count);
}

}  // namespace
}  // namespace sarnova::test
