// Every count the program writes, of every kind and nesting, changed in a file the program wrote: the
// block that holds it is kept as it was with a warning that names the line, and the next save gives back
// every byte of the changed file, so that no neighbour and no owner (a surface or a hull listing the
// curve, a group listing the member) loses or changes anything. SARNOVA_LONG=1 changes every count of
// the files; CI changes a short seeded sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <iterator>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "document/DocumentFixture.h"
#include "document/GeoFace.h"
#include "foundation/Console.h"

namespace sarnova::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> SplitLines(const std::string& Text) {
    std::vector<std::string> Lines;
    std::size_t Start = 0;
    for (std::size_t End; (End = Text.find('\n', Start)) != std::string::npos; Start = End + 1)
        Lines.push_back(Text.substr(Start, End - Start));
    return Lines;
}

// The index of the first line that starts with Start (Lines.size() when none does).
std::size_t FirstLineStarting(const std::vector<std::string>& Lines, const std::string& Start) {
    return static_cast<std::size_t>(
        std::find_if(Lines.begin(), Lines.end(), [&](const std::string& L) { return L.rfind(Start, 0) == 0; }) - Lines.begin());
}

std::string JoinLines(const std::vector<std::string>& Lines) {
    std::string Text;
    for (const std::string& L : Lines) Text += L + "\n";
    return Text;
}

class EveryCount : public TDocumentFixture {
protected:
    std::string Own(const fs::path& Source) {
        TGeometryInterface Doc;
        Doc.LoadFromFile(Source);
        return Text(Doc);
    }
    // Loads Changed, saved as a file, into Doc; gives what the console said.
    std::vector<std::string> LoadChanged(TGeometryInterface& Doc, const std::vector<std::string>& Changed) {
        std::ofstream(Dir / "changed.geo", std::ios::binary) << JoinLines(Changed);
        std::vector<std::string> Console;
        GConsole->OnLine = [&](const std::string& L) { Console.push_back(L); };
        EXPECT_NO_THROW(Doc.LoadFromFile(Dir / "changed.geo"));
        GConsole->OnLine = [](const std::string&) {};
        return Console;
    }
    // Changed, loaded, is kept as it was, with a warning of a damaged block that holds Named.
    void ExpectKeptAndNamed(const std::vector<std::string>& Changed, const std::string& Named) {
        TGeometryInterface Doc;
        const std::vector<std::string> Console = LoadChanged(Doc, Changed);
        EXPECT_TRUE(std::any_of(Console.begin(), Console.end(), [&](const std::string& L) {
            return L.find("Warning: damaged [") == 0 && L.find(Named) != std::string::npos;
        })) << "not named: " << Named;
        EXPECT_TRUE(SplitLines(Text(Doc)) == Changed) << "the block is not kept as it was";
    }
};

TEST_F(EveryCount, AChangedCountCostsItsBlockOnlyAndIsNamed) {
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    const fs::path Files = fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files";
    // A count line as the writers write them: the key, "=", a whole number.
    const std::regex CountLine(R"(^(Num(?!ULine|VLine)[A-Za-z]*|NumberofPolygons|NumberOfVectors|Count)=(-?[0-9]+)$)");
    std::mt19937 Rng(101);
    int Checked = 0;
    // two-curve-network.geo: a curve damaged costs the curve resting on it by a bead, and the surface
    // on both is kept with them.
    for (const char* Name : {"every-count-kind.geo", "tarvo-hull.geo", "n-sided-gregory.geo", "closed-group-as-saved.geo",
                             "rich-document.geo", "network-hull-compartments.geo", "two-curve-network.geo"}) {
        const std::string Text = Own(Files / Name);
        const std::vector<std::string> Lines = SplitLines(Text);
        std::vector<std::size_t> Counts;
        for (std::size_t I = 0; I < Lines.size(); ++I)
            if (std::regex_match(Lines[I], CountLine)) Counts.push_back(I);
        ASSERT_FALSE(Counts.empty()) << Name;
        std::shuffle(Counts.begin(), Counts.end(), Rng);
        if (!Long) {
            // One count of every key of every kind of block, nested blocks among them (the block a count
            // belongs to is the last one opened above it), then others up to 14.
            std::vector<std::size_t> Short, Rest;
            std::vector<std::string> Kinds;
            for (const std::size_t At : Counts) {
                std::size_t Head = At;
                while (Head > 0 && (Lines[Head].empty() || Lines[Head][0] != '[' || Lines[Head].rfind("[End", 0) == 0)) --Head;
                const std::string Kind = Lines[Head] + Lines[At].substr(0, Lines[At].find('='));
                if (std::find(Kinds.begin(), Kinds.end(), Kind) != Kinds.end()) {
                    Rest.push_back(At);
                } else {
                    Kinds.push_back(Kind);
                    Short.push_back(At);
                }
            }
            for (std::size_t I = 0; I < Rest.size() && Short.size() < 14; ++I) Short.push_back(Rest[I]);
            Counts = Short;
        }
        for (const std::size_t At : Counts) {
            std::smatch M;
            std::regex_match(Lines[At], M, CountLine);
            const long long Was = std::stoll(M[2]);
            for (const long long Now : {Was + 1, Was - 1}) {
                std::vector<std::string> Changed = Lines;
                Changed[At] = M[1].str() + "=" + std::to_string(Now);
                const std::string ChangedText = JoinLines(Changed);
                SCOPED_TRACE(std::string(Name) + " line " + std::to_string(At + 1) + ": " + Changed[At]);
                std::ofstream(Dir / "changed.geo", std::ios::binary) << ChangedText;
                std::vector<std::string> Console;
                GConsole->OnLine = [&](const std::string& L) { Console.push_back(L); };
                TGeometryInterface Doc;
                ASSERT_NO_THROW(Doc.LoadFromFile(Dir / "changed.geo"));
                GConsole->OnLine = [](const std::string&) {};
                EXPECT_TRUE(std::any_of(Console.begin(), Console.end(), [](const std::string& L) {
                    return L.find("Warning: damaged [") == 0 && L.find(" on line ") != std::string::npos;
                })) << "nothing said";
                // Every byte back (the first line that differs is shown).
                const std::vector<std::string> Back = SplitLines(this->Text(Doc));
                std::size_t Differs = 0;
                while (Differs < std::min(Back.size(), Changed.size()) && Back[Differs] == Changed[Differs]) ++Differs;
                EXPECT_TRUE(Back == Changed) << "line " << Differs + 1 << " differs: "
                                             << (Differs < Back.size() ? Back[Differs] : "(none)") << " for "
                                             << (Differs < Changed.size() ? Changed[Differs] : "(none)");
                ++Checked;
            }
        }
    }
    EXPECT_GT(Checked, 0);
}

// What the owners of a damaged block hold (the names in their lists, the keys of their parameters)
// stays when the user edits the document: an edit of every entity, undone, gives the file back; done,
// it changes numbers only. A Tarvo hull that lists a curve kept as damaged keeps the parameters of
// that curve's controls (TangentF%, VolumeF%), which it cannot measure without it.
TEST_F(EveryCount, AnEditChangesNothingADamagedBlocksOwnersHold) {
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    const fs::path Files = fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files";
    const std::regex CountLine(R"(^(Num(?!ULine|VLine)[A-Za-z]*|Count)=(-?[0-9]+)$)");
    // The oracle's view of a file: its lines with every number that stands on its own put as "#", and
    // the lines of numbers only left out. A list that loses a name, or a hull a parameter, differs.
    const auto Held = [](const std::vector<std::string>& Lines) {
        static const std::regex Number(R"((^|[\s=;,(])[-+]?[0-9]*\.?[0-9]+([eE][-+]?[0-9]+)?(?=$|[\s;,)]))");
        static const std::regex OnlyNumbers(R"(^[#\s;,()]*$)");
        std::vector<std::string> Kept;
        for (const std::string& L : Lines) {
            std::string Put = std::regex_replace(L, Number, "$1#");
            if (!std::regex_match(Put, OnlyNumbers)) Kept.push_back(std::move(Put));
        }
        std::sort(Kept.begin(), Kept.end());
        return Kept;
    };
    std::mt19937 Rng(1012);
    int Checked = 0;
    for (const char* Name : {"rich-document.geo", "network-hull-compartments.geo", "tarvo-hull-with-old-curve.geo"}) {
        const std::vector<std::string> Lines = SplitLines(Own(Files / Name));
        // Counts of the blocks that other blocks name: Tarvo curves, network curves, B-splines, groups.
        std::vector<std::size_t> Counts;
        std::string Kind;
        for (std::size_t I = 0; I < Lines.size(); ++I) {
            if (!Lines[I].empty() && Lines[I][0] == '[') Kind = Lines[I];
            if (std::regex_match(Lines[I], CountLine) &&
                (Kind == "[TTarvoCurve]" || Kind == "[TXTCurve]" || Kind == "[TBSpline]" || Kind == "[TOpenGroup]"))
                Counts.push_back(I);
        }
        ASSERT_FALSE(Counts.empty()) << Name;
        std::shuffle(Counts.begin(), Counts.end(), Rng);
        if (!Long) {
            // Three counts of each kind of block (one under the sanitizer).
#if defined(__SANITIZE_ADDRESS__)
            constexpr int PerKind = 1;
#else
            constexpr int PerKind = 3;
#endif
            std::vector<std::size_t> Short;
            std::map<std::string, int> OfKind;
            for (const std::size_t At : Counts) {
                std::size_t Head = At;
                while (Lines[Head].empty() || Lines[Head][0] != '[') --Head;
                if (++OfKind[Lines[Head]] <= PerKind) Short.push_back(At);
            }
            Counts = Short;
        }
        for (const std::size_t At : Counts) {
            std::smatch M;
            std::regex_match(Lines[At], M, CountLine);
            for (const long long Now : {std::stoll(M[2]) + 1, std::stoll(M[2]) - 1}) {
                std::vector<std::string> Changed = Lines;
                Changed[At] = M[1].str() + "=" + std::to_string(Now);
                SCOPED_TRACE(std::string(Name) + " line " + std::to_string(At + 1) + ": " + Changed[At]);
                std::ofstream(Dir / "changed.geo", std::ios::binary) << JoinLines(Changed);
                TGeometryInterface Doc;
                ASSERT_NO_THROW(Doc.LoadFromFile(Dir / "changed.geo"));
                ASSERT_TRUE(SplitLines(Text(Doc)) == Changed) << "not kept on reading";
                try {
                    RunMacro(Doc, "SELECT ALL;MOVE X=1", true);
                } catch (const std::exception&) {
                    // A move the document refuses leaves it as it was.
                    EXPECT_TRUE(SplitLines(Text(Doc)) == Changed) << "a refused move changed the document";
                    continue;
                }
                const std::vector<std::string> Moved = SplitLines(Text(Doc));
                const std::vector<std::string> Before = Held(Changed), After = Held(Moved);
                std::vector<std::string> Lost;
                std::set_difference(Before.begin(), Before.end(), After.begin(), After.end(), std::back_inserter(Lost));
                EXPECT_TRUE(Before == After) << "the move changed more than numbers; lost first: "
                                             << (Lost.empty() ? "(nothing)" : Lost.front());
                if (Doc.CanUndo()) {
                    ASSERT_NO_THROW(Doc.Undo());
                    EXPECT_TRUE(SplitLines(Text(Doc)) == Changed) << "the undo does not give the file back";
                }
                ++Checked;
            }
        }
    }
    EXPECT_GT(Checked, 0);
}

// A curve that others are offset from, kept as damaged, leaves them as written: a network curve keeps
// the direction it was given (not NONE for want of the other curve), a Tarvo curve its offset and plane;
// a move of all of them and its undo give the file back.
TEST_F(EveryCount, ACurveOthersAreOffsetFromKeptAsDamagedLeavesThem) {
    const fs::path File = fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / "offset-constraints.geo";
    const std::vector<std::string> Lines = SplitLines(Own(File));
    // Sheer: Deck in Y and Rail in Z; Frame1: Frame2 in X in a yaw plane; Frame2: Frame3 in X.
    for (const char* Name : {"Sheer", "Frame1", "Frame2"}) {
        const auto Named = std::find(Lines.begin(), Lines.end(), std::string("Name=") + Name);
        ASSERT_NE(Named, Lines.end()) << Name;
        const auto Count = std::find_if(Named, Lines.end(), [](const std::string& L) { return L.rfind("NumPoints=", 0) == 0; });
        ASSERT_NE(Count, Lines.end()) << Name;
        const int Points = std::stoi(Count->substr(10));
        for (const int Now : {Points - 1, Points + 1}) {
            std::vector<std::string> Changed = Lines;
            Changed[static_cast<std::size_t>(Count - Lines.begin())] = "NumPoints=" + std::to_string(Now);
            SCOPED_TRACE(std::string(Name) + " NumPoints=" + std::to_string(Now));
            ExpectKeptAndNamed(Changed, "NumPoints=" + std::to_string(Now));
            TGeometryInterface Doc;
            LoadChanged(Doc, Changed);
            try {
                RunMacro(Doc, "SELECT ALL;MOVE X=1 Z=0.5", true);
            } catch (const std::exception&) {
            }
            if (Doc.CanUndo()) {
                ASSERT_NO_THROW(Doc.Undo());
            }
            EXPECT_TRUE(SplitLines(Text(Doc)) == Changed) << "the move and its undo do not give the file back";
        }
    }
}

// A Tarvo hull one of whose curves is kept as damaged cannot be measured. An edit that would measure it
// again keeps its parameters: a move of the whole document moves its stations (the figures that are x
// positions) by the move and leaves every other figure as it stood, a move or a deletion of one of its
// other curves leaves them all, and the console says so once. A parameter given to it is refused and changes nothing. Each
// listed curve of three documents' hulls is damaged in turn (one of each hull in CI). The curve is
// deleted as selected: DELETE takes names apart at blanks ("Bow Profile").
TEST_F(EveryCount, AHullWithADamagedCurveKeepsItsFiguresThroughAnEdit) {
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    const fs::path Files = fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files";
    const std::vector<std::string> Stations = {"LBP", "LCB", "PDF", "PDA", "PMBF", "PMBA"};
    // The hull block's name, listed curves and parameters (name and value, in order).
    struct THullBlock {
        std::string Name;
        std::vector<std::string> Curves;
        std::vector<std::pair<std::string, double>> Parameters;
    };
    const auto HullOf = [](const std::vector<std::string>& Lines) {
        THullBlock Hull;
        std::size_t I = std::find(Lines.begin(), Lines.end(), "[TTarvoHull]") - Lines.begin();
        for (; I < Lines.size() && !Lines[I].empty(); ++I) {
            const std::string& L = Lines[I];
            if (L.rfind("Name=", 0) == 0 && Hull.Name.empty()) Hull.Name = L.substr(5);
            if (L.rfind("NumCurves=", 0) == 0)
                for (int K = std::stoi(L.substr(10)); K > 0; --K) Hull.Curves.push_back(Lines[++I]);
            if (L.rfind("NumParameters=", 0) == 0)
                for (int K = std::stoi(L.substr(14)); K > 0; --K) {
                    const std::string& P = Lines[++I];
                    const std::size_t Eq = P.find('=');
                    Hull.Parameters.emplace_back(P.substr(0, Eq), std::stod(P.substr(Eq + 1)));
                }
        }
        return Hull;
    };
    const auto ExpectFigures = [&](const THullBlock& Before, const THullBlock& After, double Shift) {
        ASSERT_EQ(After.Parameters.size(), Before.Parameters.size());
        for (std::size_t K = 0; K < Before.Parameters.size(); ++K) {
            const auto& [Name, Was] = Before.Parameters[K];
            const bool Station = std::find(Stations.begin(), Stations.end(), Name) != Stations.end();
            const double Expected = Was + (Station ? Shift : 0);
            EXPECT_EQ(After.Parameters[K].first, Name);
            EXPECT_NEAR(After.Parameters[K].second, Expected, 1e-9 * std::max(1.0, std::fabs(Expected))) << Name;
        }
    };
    int Checked = 0;
    for (const char* File : {"tarvo-hull.geo", "rich-document.geo", "network-hull-compartments.geo"}) {
        const std::vector<std::string> Lines = SplitLines(Own(Files / File));
        const THullBlock Hull = HullOf(Lines);
        ASSERT_GE(Hull.Curves.size(), 3u) << File;
        for (std::size_t C = 0; C < Hull.Curves.size() && (Long || C < 1); ++C) {
            const std::string& Damaged = Hull.Curves[(C + 1) % Hull.Curves.size()];
            const std::string& Intact = Hull.Curves[(C + 2) % Hull.Curves.size()];
            std::vector<std::string> Changed = Lines;
            const std::size_t Named = std::find(Changed.begin(), Changed.end(), "Name=" + Damaged) - Changed.begin();
            std::size_t Count = Named;
            while (Count < Changed.size() && Changed[Count].rfind("NumPoints=", 0) != 0) ++Count;
            ASSERT_LT(Count, Changed.size()) << Damaged;
            Changed[Count] = "NumPoints=" + std::to_string(std::stoi(Changed[Count].substr(10)) - 1);
            SCOPED_TRACE(std::string(File) + ": " + Damaged + " damaged");
            std::ofstream(Dir / "changed.geo", std::ios::binary) << JoinLines(Changed);
            for (const std::string& Edit :
                 {std::string("SELECT ALL;MOVE X=1.25"), "SELECT " + Intact + ";MOVE Z=0.5", "SELECT " + Intact + ";DELETE SELECTED",
                  Hull.Name + ".LBP=50"}) {
                TGeometryInterface Doc;
                ASSERT_NO_THROW(Doc.LoadFromFile(Dir / "changed.geo"));
                ASSERT_TRUE(SplitLines(Text(Doc)) == Changed);
                std::vector<std::string> Console;
                GConsole->OnLine = [&](const std::string& L) { Console.push_back(L); };
                bool Refused = false;
                try {
                    RunMacro(Doc, Edit, true);
                } catch (const std::exception&) {
                    Refused = true;
                }
                GConsole->OnLine = [](const std::string&) {};
                const std::vector<std::string> After = SplitLines(Text(Doc));
                if (Edit.find(".LBP=") != std::string::npos) {
                    EXPECT_TRUE(Refused) << Edit;
                    EXPECT_TRUE(After == Changed) << Edit;
                    continue;
                }
                ASSERT_FALSE(Refused) << Edit;
                ExpectFigures(HullOf(Changed), HullOf(After), Edit.find("MOVE X") != std::string::npos ? 1.25 : 0);
                const auto Said = std::count_if(Console.begin(), Console.end(), [&](const std::string& L) {
                    return L.find(Hull.Name + " cannot be measured while its curve " + Damaged + " is damaged") != std::string::npos;
                });
                EXPECT_EQ(Said, 1) << Edit;
                ++Checked;
            }
        }
    }
    EXPECT_GT(Checked, 0);
}

// A value the block cannot keep (a surface's parameter limit outside the range of its knots, a bow
// shape that is neither of the two) is replaced on reading: the warning names the line, what it held
// and what the block keeps. A value it can keep is read without a word and written back as it stands.
TEST_F(EveryCount, AValueReplacedOnReadingIsSaidWithItsLine) {
    const fs::path Files = fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files";
    const struct {
        const char* File;
        std::string Was, Now, Kept;  // Kept: empty when the value is kept as written
    } Cases[] = {
        // Custom knots: a limit inside the knots' range is the surface's own, one outside is cut to it.
        {"walk-kinds.geo", "MinVParameter=0", "MinVParameter=-1", "MinVParameter=0"},
        {"walk-kinds.geo", "MaxVParameter=2", "MaxVParameter=3", "MaxVParameter=2"},
        {"walk-kinds.geo", "MinUParameter=2.2", "MinUParameter=2.4", ""},
        // Non-uniform knots in a list of surfaces: the range is the knots'.
        {"rich-document.geo", "MaxUParameter=1", "MaxUParameter=0.5", "MaxUParameter=1"},
        {"rich-document.geo", "BowShape=0", "BowShape=-1", "BowShape=0"},
        {"rich-document.geo", "BowShape=0", "BowShape=2", "BowShape=0"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::string(C.File) + ": " + C.Now);
        std::vector<std::string> Lines = SplitLines(Own(Files / C.File));
        const auto At = std::find(Lines.begin(), Lines.end(), C.Was);
        ASSERT_NE(At, Lines.end()) << "the file's layout changed";
        const int Line = static_cast<int>(At - Lines.begin()) + 1;
        *At = C.Now;
        TGeometryInterface Doc;
        const std::vector<std::string> Console = LoadChanged(Doc, Lines);
        const std::vector<std::string> Back = SplitLines(Text(Doc));
        const std::string Said = "Warning: line " + std::to_string(Line) + " of ";
        const auto Warning = std::find_if(Console.begin(), Console.end(), [&](const std::string& L) {
            return L.rfind(Said, 0) == 0 && L.find(" holds " + C.Now + ",") != std::string::npos;
        });
        if (C.Kept.empty()) {
            EXPECT_EQ(Warning, Console.end()) << *Warning;
            EXPECT_TRUE(Back == Lines) << "not written back as read";
        } else {
            ASSERT_NE(Warning, Console.end()) << "nothing said";
            EXPECT_NE(Warning->find("it is read as " + C.Kept), std::string::npos) << *Warning;
            ASSERT_EQ(Back.size(), Lines.size());
            EXPECT_EQ(Back[static_cast<std::size_t>(Line - 1)], C.Kept);
        }
    }
}

// A hull block that lost its bulb switch: the parameter count is checked all the same, against the
// lines up to the display switches or to the block's end.
TEST_F(EveryCount, HullParametersAreCountedWithoutTheBulbSwitch) {
    const std::vector<std::string> Lines =
        SplitLines(Own(fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / "tarvo-hull.geo"));
    const std::size_t Count = FirstLineStarting(Lines, "NumParameters="), Bulb = FirstLineStarting(Lines, "ApplyBulb=");
    ASSERT_LT(Bulb, Lines.size());
    ASSERT_EQ(Lines[Bulb + 1].rfind("DrawParameters=", 0), 0u) << "the file's layout changed";
    for (const std::size_t Dropped : {std::size_t(1), std::size_t(2)})
        for (const int Change : {1, -1}) {
            std::vector<std::string> Changed = Lines;
            const int Was = std::stoi(Changed[Count].substr(14));
            Changed[Count] = "NumParameters=" + std::to_string(Was + Change);
            Changed.erase(Changed.begin() + static_cast<std::ptrdiff_t>(Bulb),
                          Changed.begin() + static_cast<std::ptrdiff_t>(Bulb + Dropped));
            SCOPED_TRACE(Changed[Count] + ", " + std::to_string(Dropped) + " lines after the parameters dropped");
            ExpectKeptAndNamed(Changed, "NumParameters=" + std::to_string(Was + Change) + " on line " + std::to_string(Count + 1));
        }
}

// A parameter line whose name became another parameter's (a letter lost: "PMBA" read as "PMB") is a
// damaged hull block, kept as it was: not a second value for the other, nor the lost one made up anew.
TEST_F(EveryCount, AHullParameterGivenTwiceKeepsItsBlock) {
    const std::vector<std::string> Lines =
        SplitLines(Own(fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / "tarvo-hull.geo"));
    const std::size_t First = FirstLineStarting(Lines, "NumParameters=");
    ASSERT_LT(First, Lines.size());
    const int N = std::stoi(Lines[First].substr(14));
    const auto NameOf = [&](int I) {
        const std::string& L = Lines[First + 1 + static_cast<std::size_t>(I)];
        return L.substr(0, L.find('='));
    };
    // Each line named as the one before it, and the last as the first (in either case).
    for (const auto& [At, As] : std::vector<std::pair<int, std::string>>{{1, NameOf(0)}, {N - 1, NameOf(N - 2)}, {N - 1, "draught"}}) {
        std::vector<std::string> Changed = Lines;
        std::string& L = Changed[First + 1 + static_cast<std::size_t>(At)];
        L = As + L.substr(L.find('='));
        SCOPED_TRACE(L);
        ExpectKeptAndNamed(Changed, "given twice");
    }
}

// A damaged closed group that holds a group of a kind this version does not know is kept to its own end
// line, past the inner group's.
TEST_F(EveryCount, AGroupAroundAGroupOfAnUnknownKindKeepsItsEnd) {
    const std::vector<std::string> Lines =
        SplitLines(Own(fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / "unknown-group-nested.geo"));
    const std::size_t At = FirstLineStarting(Lines, "NumParameters=");
    ASSERT_LT(At, Lines.size());
    for (const char* Count : {"NumParameters=1", "NumParameters=-1", "NumParameters=5"}) {
        std::vector<std::string> Changed = Lines;
        Changed[At] = Count;
        SCOPED_TRACE(Count);
        ExpectKeptAndNamed(Changed, "[TClosedGroup]");
    }
}

// The orders of a surface of periodic knots count its knot lists too: an order that does not fit them is
// a damaged block, kept as it was, not knots cut or filled with 0.
TEST_F(EveryCount, PeriodicKnotsAreCountedByTheOrders) {
    const std::vector<std::string> Lines =
        SplitLines(Own(fs::path(SARNOVA_SOURCE_DIR) / "tests" / "golden" / "bsurface-periodic-load-save" / "input.geo"));
    for (const std::string Key : {"OrderU=", "OrderV="}) {
        const std::size_t At = FirstLineStarting(Lines, Key);
        ASSERT_LT(At, Lines.size()) << Key;
        const int Was = std::stoi(Lines[At].substr(Key.size()));
        for (const int Now : {Was - 1, Was + 1}) {
            if (Now < 1) continue;
            std::vector<std::string> Changed = Lines;
            Changed[At] = Key + std::to_string(Now);
            SCOPED_TRACE(Changed[At]);
            ExpectKeptAndNamed(Changed, "knots where");
        }
    }
}

}  // namespace
}  // namespace sarnova::test
