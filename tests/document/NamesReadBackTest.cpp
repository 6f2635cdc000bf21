// Names as the document's files keep them: a name borne twice in a file costs no other entity its name,
// and every name a user may give reads back from every list that holds names, or is refused with a
// message that says what is not allowed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "document/DocumentFixture.h"
#include "document/GeoFace.h"
#include "document/GeometryFile.h"
#include "foundation/Console.h"
#include "foundation/Errors.h"
#include "foundation/Polyline.h"
#include "foundation/TextUtils.h"
#include "naval/GGroup.h"
#include "platform/Menu.h"

namespace sarnova::test {
namespace {

namespace fs = std::filesystem;

const fs::path Files = fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files";

class NamesReadBack : public TDocumentFixture {
protected:
    // The document saved, reopened from that file, and saved again.
    std::string Reopened(TGeometryInterface& Doc) {
        Doc.SaveToFile(Dir / "named.geo");
        TGeometryInterface Again;
        Again.LoadFromFile(Dir / "named.geo");
        return Text(Again);
    }
    // The document of Path as saved; Said gets what its loading said.
    static std::string LoadedText(const fs::path& Path, std::vector<std::string>& Said) {
        GConsole->OnLine = [&](const std::string& L) { Said.push_back(L); };
        TGeometryInterface Doc;
        Doc.LoadFromFile(Path);
        GConsole->OnLine = [](const std::string&) {};
        return Text(Doc);
    }
    static double FirstX(TGeometryInterface& Doc, const std::string& Name) {
        TGeometry* Entity = Doc.FindByName(Name);
        return Entity != nullptr && Entity->GetPointCount() > 0 ? Entity->GetPoint(0)->X : -1;
    }
};

TEST_F(NamesReadBack, ATwinTakesAFreeNameAndNoOtherEntityIsRenamed) {
    std::vector<std::string> Console;
    GConsole->OnLine = [&](const std::string& L) { Console.push_back(L); };
    TGeometryInterface Doc;
    Doc.LoadFromFile(Files / "twin-names.geo");
    // Each name stays with the entity that bore it; the twin at x 99 takes a name no block gives.
    for (const auto& [Name, X] : {std::pair<const char*, double>{"Frame4", 10}, {"Frame5", 12}, {"Frame6", 14}, {"Frame7", 16}})
        EXPECT_EQ(FirstX(Doc, Name), X) << Name;
    ASSERT_EQ(Doc.Count(), 6);
    const std::string Twin = Doc.Items(1).GetName();
    EXPECT_EQ(Twin, "Frame8");
    std::vector<std::string> Warnings;
    for (const std::string& L : Console)
        if (L.rfind("Warning", 0) == 0) Warnings.push_back(L);
    ASSERT_EQ(Warnings.size(), 1u) << (Console.empty() ? "" : Console[0]);
    EXPECT_EQ(Warnings[0].rfind("Warning: the name Frame4 of the [TPolyline] block on line 7 ", 0), 0u) << Warnings[0];
    EXPECT_NE(Warnings[0].find("Frame8"), std::string::npos) << Warnings[0];
    // The group lists what it listed.
    const std::string Saved = Text(Doc);
    EXPECT_NE(Saved.find("NumObjects=2\nFrame5\nFrame6\n"), std::string::npos);
    EXPECT_EQ(Reopened(Doc), Saved);
}

// A file holding "Keel" and "keel": the second is renamed as it is read, and each open group keeps the
// entity its line named in the file (by its letters, exactly), wherever the group stands in the file; the
// save reopens to the same bytes.
TEST_F(NamesReadBack, AnOpenGroupKeepsTheCaseTwinItNamed) {
    const auto Polyline = [](const char* Name, int X) {
        return "[TPolyline]\nNumPoints=2\n    " + std::to_string(X) + ".000      0.000      0.000\n    " + std::to_string(X) +
               ".000      2.000      1.000\nName=" + Name + "\n\n";
    };
    const auto Group = [](const char* Name, const char* Member) {
        return std::string("[TOpenGroup]\nName=") + Name + "\nNumParameters=0\nNumObjects=1\n" + Member + "\n\n";
    };
    const std::string Entities = Polyline("Keel", 10) + Polyline("keel", 99);
    const std::string Groups = Group("Hold", "keel") + Group("Peak", "Keel");
    for (const bool GroupsFirst : {false, true}) {
        SCOPED_TRACE(GroupsFirst ? "groups first" : "entities first");
        std::ofstream(Dir / "case-twins.geo", std::ios::binary) << (GroupsFirst ? Groups + Entities : Entities + Groups);
        TGeometryInterface Doc;
        Doc.LoadFromFile(Dir / "case-twins.geo");
        for (const auto& [Group, X] : {std::pair<const char*, double>{"Hold", 99}, {"Peak", 10}}) {
            TGeometry* Listed = nullptr;
            if (auto* Open = dynamic_cast<TGeoOpenGroup*>(Doc.FindByName(Group)); Open != nullptr && Open->GetMemberCount() == 1)
                Listed = Open->GetMember(0);
            ASSERT_NE(Listed, nullptr) << Group;
            EXPECT_EQ(Listed->GetPoint(0)->X, X) << Group << " holds " << Listed->GetName();
        }
        const std::string Saved = Text(Doc);
        EXPECT_EQ(Reopened(Doc), Saved);
    }
}

// Rib1 and Rib2 network curves, Keel resting on both (a bead on Rib1, the given point on Rib2), then a
// later Rib2 at x 12 with five points, placed before or after Keel.
std::string NetworkWithALaterRib2(const std::string& OnRib2, bool TwinFirst) {
    const std::string Rib1 = "[TXTCurve]\nName=Rib1\nCurveOptions=[]\nTangentRibbon=None\nNumConstraints=0\nNumPoints=3\n"
                             "3.000000 0.000000 0.000000\n3.000000 1.000000 1.000000\n3.000000 1.400000 3.000000\n\n";
    const std::string Rib2 = "[TXTCurve]\nName=Rib2\nCurveOptions=[]\nTangentRibbon=None\nNumConstraints=0\nNumPoints=3\n"
                             "9.000000 0.000000 0.000000\n9.000000 1.500000 1.000000\n9.000000 2.200000 3.000000\n\n";
    const std::string Twin = "[TXTCurve]\nName=Rib2\nCurveOptions=[]\nTangentRibbon=None\nNumConstraints=0\nNumPoints=5\n"
                             "12.000000 0.000000 0.000000\n12.000000 1.500000 1.000000\n12.000000 2.000000 2.000000\n"
                             "12.000000 2.200000 3.000000\n12.000000 2.200000 4.000000\n\n";
    const std::string Keel = "[TXTCurve]\nName=Keel\nCurveOptions=[]\nTangentRibbon=None\nNumConstraints=0\nNumPoints=2\n"
                             "3.000000 1.400000 3.000000 (Bead at Address 1:0.000000 on Curve Rib1)\n" + OnRib2 + "\n\n";
    return Rib1 + Rib2 + (TwinFirst ? Twin + Keel : Keel + Twin);
}

TEST_F(NamesReadBack, APointOnALaterNamesakeStaysOnIt) {
    struct TCase {
        const char* Point;  // Keel's second point, naming Rib2
        const char* Host;   // the curve it must rest on after reading: the first Rib2 or its renamed twin
    };
    const TCase Cases[] = {
        {"12.000000 2.200000 4.000000 (Bead at Address 1:0.000000 on Curve Rib2)", "Rib3"},
        {"12.000000 2.000000 2.000000 (Vertex 2 on Curve Rib2)", "Rib3"},
        {"9.000000 2.200000 3.000000 (Bead at Address 1:0.000000 on Curve Rib2)", "Rib2"},
        {"9.000000 1.500000 1.000000 (Vertex 1 on Curve Rib2)", "Rib2"},
    };
    for (const TCase& C : Cases)
        for (const bool TwinFirst : {true, false}) {
            SCOPED_TRACE(std::string(C.Point) + (TwinFirst ? ", twin before Keel" : ", twin after Keel"));
            std::ofstream(Dir / "net.geo", std::ios::binary) << NetworkWithALaterRib2(C.Point, TwinFirst);
            std::vector<std::string> Console;
            GConsole->OnLine = [&](const std::string& L) { Console.push_back(L); };
            TGeometryInterface Doc;
            Doc.LoadFromFile(Dir / "net.geo");
            GConsole->OnLine = [](const std::string&) {};
            // Only the twin is renamed, each curve keeps its points, and Keel rests where it was written.
            ASSERT_EQ(Doc.Count(), 4);
            const std::string Saved = Text(Doc);
            const std::string Head = "CurveOptions=[]\nTangentRibbon=None\nNumConstraints=0\n";
            EXPECT_NE(Saved.find("Name=Rib2\n" + Head + "NumPoints=3\n9.000000"), std::string::npos) << Saved;
            EXPECT_NE(Saved.find("Name=Rib3\n" + Head + "NumPoints=5\n12.000000"), std::string::npos) << Saved;
            EXPECT_EQ(Saved.find("damaged"), std::string::npos);
            std::string Point(C.Point);
            Point.replace(Point.find("Curve Rib2"), 10, std::string("Curve ") + C.Host);
            EXPECT_NE(Saved.find(Point), std::string::npos) << Saved;
            for (const std::string& L : Console) EXPECT_EQ(L.find("damaged"), std::string::npos) << L;
            const bool Moved = std::string(C.Host) != "Rib2";
            EXPECT_EQ(std::count_if(Console.begin(), Console.end(),
                                    [](const std::string& L) { return L.find("rests on the later Rib2") != std::string::npos; }),
                      Moved ? 1 : 0);
            // Reopened, and an edit undone, the file is the same.
            EXPECT_EQ(Reopened(Doc), Saved);
            RunMacro(Doc, "Rib1.COLOR=Red");
            Doc.Undo();
            EXPECT_EQ(Text(Doc), Saved);
        }
}

// A network curve whose bead names the curve itself, under a name the file also gives to an entity before
// it (in the same or another letter case): the curve is renamed as it is read and its bead could only rest
// on itself. The block is kept as written, said to be damaged, and the file reopens to the same bytes.
TEST_F(NamesReadBack, ABeadOnItsOwnCurveRenamedAsReadIsKeptDamaged) {
    for (const char* Before : {"Rib", "rib"}) {
        SCOPED_TRACE(Before);
        std::ofstream(Dir / "self.geo", std::ios::binary)
            << "[TPolyline]\nNumPoints=2\n 0 0 0\n 0 1 0\nName=" << Before
            << "\n\n[TXTCurve]\nName=Rib\nCurveOptions=[]\nTangentRibbon=None\nNumConstraints=0\nNumPoints=2\n"
               "3 0 0 (Bead at Address 0:0.000000 on Curve Rib)\n9 0 0\n\n";
        std::vector<std::string> Said;
        const std::string Saved = LoadedText(Dir / "self.geo", Said);
        EXPECT_TRUE(std::any_of(Said.begin(), Said.end(), [](const std::string& L) { return L.find("damaged [TXTCurve]") != std::string::npos; }));
        EXPECT_NE(Saved.find("NumPoints=2\n3 0 0 (Bead at Address 0:0.000000 on Curve Rib)\n"), std::string::npos) << Saved;
        TGeometryInterface Doc;
        Doc.LoadFromFile(Dir / "self.geo");
        EXPECT_EQ(Reopened(Doc), Saved);
    }
}

// A name longer than a file keeps is cut where it is read, in the curve's own block and in every list
// that names it alike: the Coons patch, the group and the network surface hold the curve after reopen.
TEST_F(NamesReadBack, ANameCutToTheFilesLengthStaysInEveryList) {
    const std::string Long(260, 'K'), Cut(255, 'K'), LongN(260, 'N'), CutN(255, 'N');
    const auto Curve = [](const std::string& Kind, const std::string& Name, double X0, double Y0, double X1, double Y1) {
        const auto P = [](double X, double Y) { return std::to_string(X) + " " + std::to_string(Y) + " 0.000000\n"; };
        if (Kind == "[TXTCurve]")
            return Kind + "\nName=" + Name + "\nCurveOptions=[]\nTangentRibbon=None\nNumConstraints=0\nNumPoints=2\n" + P(X0, Y0) + P(X1, Y1) + "\n";
        return Kind + "\nOrder=2\nNumPoints=2\n" + P(X0, Y0) + P(X1, Y1) + "Name=" + Name + "\n\n";
    };
    std::string Text;
    for (const std::string Kind : {"[TBSpline]", "[TXTCurve]"}) {
        const double X = Kind == "[TBSpline]" ? 0 : 10;
        const std::string Tag = Kind == "[TBSpline]" ? "B" : "N";
        Text += Curve(Kind, Kind == "[TBSpline]" ? Long : LongN, X, 0, X + 4, 0) + Curve(Kind, Tag + "2", X + 4, 0, X + 4, 4) +
                Curve(Kind, Tag + "3", X + 4, 4, X, 4) + Curve(Kind, Tag + "4", X, 4, X, 0);
    }
    Text += "[TCoonsPatch]\nInterpolationMethod=cpBiLinear\nNumCurves=4\n" + Long + "\nB2\nB3\nB4\nName=PA\nDrawParameters=TRUE\n\n";
    Text += "[TOpenGroup]\nName=G\nNumParameters=0\nNumObjects=1\n" + Long + "\n\n";
    Text += "[TXTSurface]\nName=Net\nNumCurves=4\n" + LongN + "\nN2\nN3\nN4\n\n";
    std::ofstream(Dir / "long.geo", std::ios::binary) << Text;
    std::vector<std::string> Said;
    const std::string Saved = LoadedText(Dir / "long.geo", Said);
    EXPECT_EQ(Saved.find(Long), std::string::npos);
    EXPECT_EQ(Saved.find(LongN), std::string::npos);
    for (const std::string& List : {"NumCurves=4\n" + Cut + "\nB2\n", "NumObjects=1\n" + Cut + "\n", "NumCurves=4\n" + CutN + "\nN2\n"})
        EXPECT_NE(Saved.find(List), std::string::npos) << List.substr(0, 12);
    TGeometryInterface Doc;
    Doc.LoadFromFile(Dir / "long.geo");
    Said = LinesSaid([&] { EXPECT_EQ(Reopened(Doc), Saved); });
    for (const std::string& L : Said) EXPECT_EQ(L.rfind("Warning", 0), std::string::npos) << L;
}

TEST_F(NamesReadBack, TypedNamesReadBackFromEveryListOrAreRefused) {
    const std::string Long(270, 'x');
    const struct {
        std::string Typed;
        std::string Borne;  // empty: refused
    } Cases[] = {
        {"Peak-3", "Peak-3"},   {"Void - A", "Void - A"}, {"-Fwd", "-Fwd"},
        {"Deck 2  ", "Deck 2"}, {"  Aft", "Aft"},         {Long, std::string(255, 'x')},
        {"Hold", "Hold1"},      {"[Bow]", ""},            {" [End Group] ", ""},
        {"Bow]", "Bow]"},       {"[Bow", "[Bow"},         {"NumObjects=2", ""},
        {"Name = X", ""},       {"East=2", "East=2"},     {"A <-> B", ""},
        {"Fwd -> Aft", ""},     {"X <- Y", ""},           {"A<->B", "A<->B"},
        {"$SARNOVAVERSION 99", ""}, {"Q$SARNOVAVERSION", ""}, {"x $sarnovaversion 1", "x $sarnovaversion 1"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE("typed \"" + C.Typed + "\"");
        TGeometryInterface Doc;
        Doc.LoadFromFile(Files / "opening-between-groups.geo");
        const std::string Before = Text(Doc);
        TGeometry& Peak = *Doc.FindByName("Peak");
        TGeometry& Bulkhead = *Doc.FindByName("Bulkhead A");
        if (C.Borne.empty()) {
            try {
                Peak.SetName(C.Typed);
                ADD_FAILURE() << "accepted";
            } catch (const EError& E) {
                EXPECT_NE(std::string(E.what()).find("cannot be used: a name may not "), std::string::npos) << E.what();
            }
            EXPECT_THROW(Bulkhead.SetName(C.Typed), EError);
            // Given by a macro, too.
            EXPECT_THROW(RunMacro(Doc, "Peak.NAME=" + C.Typed, true), std::exception);
            EXPECT_EQ(Text(Doc), Before);
            continue;
        }
        // A group's name in the opening's connection, a member's name in its group's list.
        Peak.SetName(C.Typed);
        Bulkhead.SetName(C.Typed);
        EXPECT_EQ(Peak.GetName(), C.Borne);
        EXPECT_NE(Bulkhead.GetName(), Peak.GetName()) << "one name borne twice";
        const std::string Saved = Text(Doc);
        EXPECT_NE(Saved.find("Connection=" + C.Borne + " <-> Hold\n"), std::string::npos) << Saved;
        EXPECT_EQ(Reopened(Doc), Saved);
    }
}

// The warnings of Console that Base does not say too, compared without file names and line numbers (a
// variant of a document says the same of the blocks it shares, on other lines), and for a name that points
// nowhere by what is said of the name (the block that holds it may be renamed). The digits of names count:
// "Stem1 ... is named Stem2" is not "Stem ... is named Stem1".
std::vector<std::string> NewWarnings(const std::vector<std::string>& Console, const std::vector<std::string>& Base) {
    // What a warning about a name says of it, or the whole warning.
    const auto Gist = [](std::string L) {
        if (const std::size_t Names = L.find(" names "); Names != std::string::npos) L.erase(0, Names);
        if (const std::size_t Of = L.find(" of /"); Of != std::string::npos) L.erase(Of, L.find_first_of(" :", Of + 4) - Of);
        for (const char* Word : {"line ", "lines ", " to "})
            for (std::size_t At = 0; (At = L.find(Word, At)) != std::string::npos;) {
                At += std::strlen(Word);
                std::size_t End = At;
                while (End < L.size() && std::isdigit(static_cast<unsigned char>(L[End])) != 0) ++End;
                L.erase(At, End - At);
            }
        return L;
    };
    std::vector<std::string> Said;
    for (const std::string& L : Console)
        if (L.rfind("Warning", 0) == 0) Said.push_back(L);
    for (const std::string& L : Base)
        if (const auto Found = std::find_if(Said.begin(), Said.end(), [&](const std::string& S) { return Gist(S) == Gist(L); });
            Found != Said.end())
            Said.erase(Found);
    return Said;
}

// One entity of every kind renamed as the entity trees rename, to names that would break a file: too
// long, reading as a key of the list that holds it, blanks at the ends, or a name another entity bears
// in other letter case. Each is refused with a message, or the document saved reopens to the same bytes
// without a warning (an entity whose own object keeps its name writes the name the document holds).
TEST_F(NamesReadBack, EveryKindTakesOnlyNamesThatReadBack) {
    // The name of the first named entity of every kind the file holds.
    const auto OneOfEachKind = [](const fs::path& Path) {
        TGeometryInterface Doc;
        Doc.LoadFromFile(Path);
        std::vector<std::string> Kinds, Names;
        for (int I = 0; I < Doc.Count(); ++I) {
            TGeometry& Entity = Doc.Items(I);
            const std::string Kind = Entity.GetClass().GetKeyword();
            if (Entity.GetName().empty() || Kind == "TContours" || Kind == "TFrames" ||
                std::find(Kinds.begin(), Kinds.end(), Kind) != Kinds.end())
                continue;
            Kinds.push_back(Kind);
            Names.push_back(Entity.GetName());
        }
        return Names;
    };
    for (const char* File : {"walk-kinds.geo", "every-count-kind.geo"}) {
        std::vector<std::string> FileSays;
        {
            GConsole->OnLine = [&](const std::string& L) { FileSays.push_back(L); };
            TGeometryInterface Plain;
            Plain.LoadFromFile(Files / File);
            FileSays.clear();
            Reopened(Plain);
            GConsole->OnLine = [](const std::string&) {};
        }
        for (const std::string& Given : {std::string(300, 'y'), std::string("Name=X"), std::string("DrawParameters=TRUE"),
                                         std::string("NumParameters=3"), std::string(" ApplyBulb = False"),
                                         std::string(" Stn 1 "), std::string("taken"), std::string(),
                                         std::string("A <-> B"), std::string("A$SARNOVAVERSION 1.0")}) {
            SCOPED_TRACE(std::string(File) + ", typed \"" + Given.substr(0, 20) + "\"");
            std::vector<std::string> Chosen = OneOfEachKind(Files / File);
            TGeometryInterface Doc;
            Doc.LoadFromFile(Files / File);
            for (std::size_t I = 0; I < Chosen.size(); ++I) {
                TGeometry* Entity = Doc.FindByName(Chosen[I]);
                ASSERT_NE(Entity, nullptr) << Chosen[I];
                std::string Typed = Given;
                if (Given == "taken") {
                    // The next chosen entity's name, in other letter case.
                    Typed = Chosen[(I + 1) % Chosen.size()];
                    for (char& C : Typed) C = static_cast<char>(std::islower(static_cast<unsigned char>(C)) ? std::toupper(C) : std::tolower(C));
                }
                const std::string Before = Text(Doc);
                try {
                    Entity->SetName(Typed);
                } catch (const EError& E) {
                    EXPECT_NE(std::string(E.what()).find(Given.empty() ? "cannot be cleared" : "cannot be used"),
                              std::string::npos)
                        << E.what();
                    EXPECT_EQ(Text(Doc), Before) << "refused, but changed";
                    continue;
                }
                Chosen[I] = Entity->GetName();
                EXPECT_LE(Chosen[I].size(), 255u);
            }
            std::vector<std::string> Console;
            GConsole->OnLine = [&](const std::string& L) { Console.push_back(L); };
            const std::string Saved = Text(Doc);
            EXPECT_EQ(Reopened(Doc), Saved);
            GConsole->OnLine = [](const std::string&) {};
            // Nothing but what the file says of itself (a connection to groups it does not hold).
            const std::vector<std::string> Warnings = NewWarnings(Console, FileSays);
            EXPECT_TRUE(Warnings.empty()) << Warnings.front();
        }
    }
}

// The top-level blocks of a saved document, each with its empty line (a closed group with its members
// and its [End Group] line), and what stands between them.
std::vector<std::string> TopLevelBlocks(const std::string& Text) {
    std::vector<std::string> Blocks;
    int Depth = 0;
    for (std::size_t Start = 0; Start < Text.size();) {
        const std::size_t End = std::min(Text.find('\n', Start), Text.size() - 1) + 1;
        const std::string Line = Text.substr(Start, End - Start - (Text[End - 1] == '\n' ? 1 : 0));
        if (Depth == 0 && (Blocks.empty() || (Line.size() > 1 && Line[0] == '[' && Blocks.back().ends_with("\n\n"))))
            Blocks.emplace_back();
        Blocks.back() += Text.substr(Start, End - Start);
        if (Line == "[TClosedGroup]") ++Depth;
        if (Line == "[End Group]") --Depth;
        Start = End;
    }
    return Blocks;
}

// A named block written again after its namesake, anywhere later in the file: only the copy is renamed,
// the console says so once, every reference by name stays with the first bearer, so that the file less
// the copy's block is the document as it was, and reopening gives the same bytes.
TEST_F(NamesReadBack, ATwinAfterItsNamesakeChangesNoOtherBlock) {
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    std::mt19937 Rng(1101);
    int Checked = 0;
    for (const char* File : {"rich-document.geo", "walk-kinds.geo", "every-count-kind.geo", "network-hull-compartments.geo"}) {
        std::vector<std::string> BaseConsole;
        const std::string BaseText = LoadedText(Files / File, BaseConsole);
        const std::vector<std::string> Blocks = TopLevelBlocks(BaseText);
        std::vector<std::size_t> Named;
        for (std::size_t I = 0; I < Blocks.size(); ++I)
            if (Blocks[I].find("\nName=") != std::string::npos && Blocks[I].rfind("$SARNOVA", 0) != 0) Named.push_back(I);
        std::shuffle(Named.begin(), Named.end(), Rng);
        if (!Long && Named.size() > 6) Named.resize(6);
        for (const std::size_t I : Named) {
            // The copy goes after a later block, or last.
            const std::size_t At = std::uniform_int_distribution<std::size_t>(I + 1, Blocks.size())(Rng);
            std::string Changed;
            for (std::size_t J = 0; J <= Blocks.size(); ++J) {
                if (J == At) Changed += Blocks[I];
                if (J < Blocks.size()) Changed += Blocks[J];
            }
            // The version line stays last.
            if (At == Blocks.size() && Blocks.back().rfind("$SARNOVA", 0) == 0) {
                Changed.clear();
                for (std::size_t J = 0; J + 1 < Blocks.size(); ++J) Changed += Blocks[J];
                Changed += Blocks[I] + Blocks.back();
            }
            const std::size_t NameAt = Blocks[I].find("\nName=") + 6;
            const std::string Name = Blocks[I].substr(NameAt, Blocks[I].find('\n', NameAt) - NameAt);
            SCOPED_TRACE(std::string(File) + ": " + Name + " again before block " + std::to_string(At));
            std::ofstream(Dir / "twin.geo", std::ios::binary) << Changed;
            std::vector<std::string> Console;
            GConsole->OnLine = [&](const std::string& L) { Console.push_back(L); };
            TGeometryInterface Doc;
            ASSERT_NO_THROW(Doc.LoadFromFile(Dir / "twin.geo"));
            GConsole->OnLine = [](const std::string&) {};
            // What the document says anyway (a name no block bears), what the copy says of its own names,
            // and the rename of the copy.
            std::vector<std::string> Said = NewWarnings(Console, BaseConsole);
            std::erase_if(Said, [&](const std::string& L) {
                return L.find("Warning: the [") == 0 && L.find("] block " + Name) != std::string::npos;
            });
            ASSERT_EQ(Said.size(), 1u) << (Said.empty() ? "nothing said" : Said[1]);
            EXPECT_EQ(Said[0].rfind("Warning: the name " + Name + " of the [", 0), 0u) << Said[0];
            const std::string NamedAs = "the entity is named ";
            const std::string Given = Said[0].substr(Said[0].rfind(NamedAs) + NamedAs.size());
            const std::string Saved = Text(Doc);
            std::string Less;
            bool Found = false;
            for (const std::string& Block : TopLevelBlocks(Saved)) {
                if (!Found && Block.find("\nName=" + Given + "\n") != std::string::npos) {
                    Found = true;
                    continue;
                }
                Less += Block;
            }
            EXPECT_TRUE(Found) << Given;
            EXPECT_EQ(Less, BaseText);
            EXPECT_EQ(Reopened(Doc), Saved);
            ++Checked;
        }
    }
    EXPECT_GT(Checked, 20);
}

// The names that only one kind of entity can answer in a saved document: the curves of Tarvo surfaces
// and hulls (Tarvo curves), of network surfaces and the hosts of network points (network curves), the
// ends of openings (groups) and the boundaries of Coons and N-sided patches (B-splines). A name that a
// list taking any kind also holds (an open group's, a ruled or extruded surface's curve) is left out.
std::vector<std::string> NamesOfOneKind(const std::string& Text) {
    std::vector<std::string> Lines;
    for (std::size_t I = 0, J; (J = Text.find('\n', I)) != std::string::npos; I = J + 1) Lines.push_back(Text.substr(I, J - I));
    std::vector<std::string> Meant, Any;
    std::string Keyword;
    for (std::size_t I = 0; I < Lines.size(); ++I) {
        const std::string& L = Lines[I];
        if (L.size() > 1 && L[0] == '[') Keyword = L;
        const auto ListAfter = [&](std::vector<std::string>& Into) {
            const int N = std::atoi(L.substr(L.find('=') + 1).c_str());
            for (int K = 1; K <= N && I + K < Lines.size(); ++K) Into.push_back(Lines[I + K]);
        };
        if (L.rfind("NumCurves=", 0) == 0 &&
            (Keyword == "[TTarvoSurface]" || Keyword == "[TTarvoHull]" || Keyword == "[TXTSurface]" ||
             Keyword == "[TCoonsPatch]" || Keyword == "[TN-SidedPatch]"))
            ListAfter(Meant);
        if (L.rfind("NumObjects=", 0) == 0) ListAfter(Any);
        if (L.rfind("Curve1=", 0) == 0 || L.rfind("Curve2=", 0) == 0) Any.push_back(L.substr(7));
        if (const std::size_t On = L.find(" on Curve "); On != std::string::npos && L.back() == ')')
            Meant.push_back(L.substr(On + 10, L.size() - On - 11));
        if (L.rfind("Connection=", 0) == 0)
            for (const char* Way : {" <-> ", " -> ", " <- "})
                if (const std::size_t At = L.find(Way); At != std::string::npos) {
                    for (const std::string& End : {L.substr(11, At - 11), L.substr(At + std::strlen(Way))})
                        if (End != "Sea") Meant.push_back(End);
                    break;
                }
    }
    std::vector<std::string> Names;
    for (const std::string& Name : Meant)
        if (std::find(Any.begin(), Any.end(), Name) == Any.end() && std::find(Names.begin(), Names.end(), Name) == Names.end())
            Names.push_back(Name);
    return Names;
}

// Name written with another name where it stands as a whole name: a line of its own, the value of a key
// that names an entity, a connection's end or a point's host. A name that is only part of another ("Bow"
// of "Bow Profile") stays, and so does a group's parameter line ("Line=Aft"), which names nothing.
bool IsNameKey(const std::string& Key) {
    for (const char* Named : {"Name", "Curve1", "Curve2", "ReferenceCurve", "OffsetFromCurve"})
        if (Key == Named) return true;
    return false;
}

std::string Renamed(const std::string& Text, const std::string& Name, const std::string& As) {
    std::string Out;
    for (std::size_t I = 0, J; (J = Text.find('\n', I)) != std::string::npos; I = J + 1) {
        std::string L = Text.substr(I, J - I);
        const auto EndsWith = [&](const std::string& Tail) { return L.size() >= Tail.size() && L.compare(L.size() - Tail.size(), Tail.size(), Tail) == 0; };
        if (L == Name) {
            L = As;
        } else if (L.rfind("Connection=", 0) == 0) {
            for (const char* Way : {" <-> ", " -> ", " <- "})
                if (const std::size_t At = L.find(Way); At != std::string::npos) {
                    std::string From = L.substr(11, At - 11), To = L.substr(At + std::strlen(Way));
                    L = "Connection=" + (From == Name ? As : From) + Way + (To == Name ? As : To);
                    break;
                }
        } else if (EndsWith(" on Curve " + Name + ")")) {
            L.replace(L.size() - Name.size() - 1, Name.size(), As);
        } else if (const std::size_t Equals = L.find('=');
                   Equals != std::string::npos && L.substr(Equals + 1) == Name && IsNameKey(Trim(L.substr(0, Equals)))) {
            L = L.substr(0, Equals + 1) + As;
        }
        Out += L + "\n";
    }
    return Out + Text.substr(Text.rfind('\n') + 1);
}

// The name a file's reading gave a twin, as the reader says it.
std::string NameGivenToTwin(const std::vector<std::string>& Said) {
    const std::string Marker = "the entity is named ";
    std::string Given;
    for (const std::string& L : Said)
        if (const std::size_t At = L.find(Marker); At != std::string::npos) Given = L.substr(At + Marker.size());
    return Given;
}

// An entity of another kind put before the block of a name that a reference can only mean one kind by:
// the namesake is renamed (said once), and every such reference follows it, so that the save less the
// twin's block, with the namesake's old name, is the document as it was; reopening gives the same bytes.
TEST_F(NamesReadBack, ATwinOfAnotherKindBeforeItsNamesakeTakesNoReference) {
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    std::mt19937 Rng(2101);
    int Checked = 0;
    for (const char* File : {"rich-document.geo", "every-count-kind.geo", "network-hull-compartments.geo", "walk-kinds.geo"}) {
        std::vector<std::string> BaseConsole;
        const std::string BaseText = LoadedText(Files / File, BaseConsole);
        const std::vector<std::string> Blocks = TopLevelBlocks(BaseText);
        std::vector<std::string> Names = NamesOfOneKind(BaseText);
        std::shuffle(Names.begin(), Names.end(), Rng);
        if (!Long && Names.size() > 4) Names.resize(4);
        for (const std::string& Name : Names) {
            std::size_t Own = Blocks.size();
            for (std::size_t I = 0; I < Blocks.size() && Own == Blocks.size(); ++I) {
                const std::size_t NameAt = Blocks[I].find("\nName=");
                if (NameAt != std::string::npos && Blocks[I].compare(NameAt + 6, Name.size() + 1, Name + "\n") == 0) Own = I;
            }
            if (Own == Blocks.size()) continue;  // a member of a closed group
            const std::string Kind = Blocks[Own].substr(0, Blocks[Own].find('\n'));
            const bool Polyline = Kind == "[TBSpline]" || Rng() % 2 == 0;
            const std::string Twin = Polyline ? "[TPolyline]\nNumPoints=2\n     7.000      7.000      7.000\n     8.000      8.000      8.000\nName=" + Name + "\n\n"
                                              : "[TBSpline]\nOrder=2\nNumPoints=2\n  7.000000   7.000000   7.000000\n  8.000000   8.000000   8.000000\nName=" + Name + "\n\n";
            const std::size_t At = std::uniform_int_distribution<std::size_t>(0, Own)(Rng);
            std::string Changed;
            for (std::size_t J = 0; J < Blocks.size(); ++J) Changed += (J == At ? Twin : "") + Blocks[J];
            SCOPED_TRACE(std::string(File) + ": " + Twin.substr(0, Twin.find('\n')) + " " + Name + " before block " + std::to_string(At));
            std::ofstream(Dir / "twin.geo", std::ios::binary) << Changed;
            std::vector<std::string> Console;
            GConsole->OnLine = [&](const std::string& L) { Console.push_back(L); };
            TGeometryInterface Doc;
            ASSERT_NO_THROW(Doc.LoadFromFile(Dir / "twin.geo"));
            GConsole->OnLine = [](const std::string&) {};
            // Said: what the document says anyway, and the rename of the namesake.
            const std::vector<std::string> Said = NewWarnings(Console, BaseConsole);
            ASSERT_EQ(Said.size(), 1u) << (Said.empty() ? "nothing said" : Said[1]);
            EXPECT_EQ(Said[0].rfind("Warning: the name " + Name + " of the " + Kind + " block", 0), 0u) << Said[0];
            std::string Given;
            const std::string NamedAs = "the entity is named ";
            for (const std::string& L : Console)
                if (L.rfind("Warning: the name " + Name + " of the " + Kind, 0) == 0 && L.rfind(NamedAs) != std::string::npos)
                    Given = L.substr(L.rfind(NamedAs) + NamedAs.size());
            const std::string Saved = Text(Doc);
            const std::size_t TwinAt = Saved.find(Twin);
            ASSERT_NE(TwinAt, std::string::npos);
            EXPECT_EQ(Renamed(Saved.substr(0, TwinAt) + Saved.substr(TwinAt + Twin.size()), Given, Name), BaseText) << Given;
            EXPECT_EQ(Reopened(Doc), Saved);
            ++Checked;
        }
    }
    EXPECT_GT(Checked, 8);
}

// A point cloud gives a long name first, then a network curve the surface lists gives it whole too: the
// curve is renamed (said) and the surface's list follows it, as with a short name; never the cloud.
TEST_F(NamesReadBack, ALongNameOfAnotherKindBeforeItsNamesakeTakesNoReference) {
    std::vector<std::string> Said;
    const std::string Saved = LoadedText(Files / "long-name-cloud-first.geo", Said);
    EXPECT_NE(Saved.find("NumCurves=4\n" + std::string(254, 'A') + "1\n" + std::string(255, 'B') + "\n"), std::string::npos);
    EXPECT_NE(Saved.find("[TXTCurve]\nName=" + std::string(254, 'A') + "1\n"), std::string::npos);
    TGeometryInterface Doc;
    Doc.LoadFromFile(Files / "long-name-cloud-first.geo");
    EXPECT_EQ(Reopened(Doc), Saved);
}

// Names that differ only by case: a list binds the curve whose block gave exactly the name it lists (a
// curve "frame2" before "Frame2" keeps its name, "Frame2" is renamed Frame4 and both lists follow it), and
// one in another case only where no block gives the name as listed.
TEST_F(NamesReadBack, AListBindsTheCurveNamedAsItIsWritten) {
    std::ifstream In(Files / "tarvo-case-decoy.geo", std::ios::binary);
    const std::string Decoy{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    const std::size_t Real = Decoy.find("[TTarvoCurve]\nName=Frame1");
    ASSERT_NE(Real, std::string::npos);
    std::string Listed = Decoy.substr(Real);
    for (std::size_t At; (At = Listed.find("Frame1\nFrame2\nFrame3")) != std::string::npos;) Listed.replace(At + 7, 6, "FRAME2");
    const struct {
        const char* Name;
        std::string Text;
        const char* Lists;  // what Shell and Barge list once read
    } Cases[] = {
        {"a curve in another case before the one listed", Decoy, "Frame1\nFrame4\nFrame3\n"},
        {"a list in another case than its curve", Listed, "Frame1\nFrame2\nFrame3\n"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        std::ofstream(Dir / "case.geo", std::ios::binary) << Case.Text;
        TGeometryInterface Doc;
        Doc.LoadFromFile(Dir / "case.geo");
        const std::string Saved = Text(Doc);
        for (const char* Owner : {"Shell", "Barge"})
            EXPECT_NE(Saved.find(std::string("Name=") + Owner + "\nNumCurves=3\n" + Case.Lists), std::string::npos) << Owner << "\n" << Saved;
        EXPECT_EQ(Reopened(Doc), Saved);
    }
}

// Every list that holds Name holds the entity that bears it: renamed as the entity tree renames, the
// entity takes each of them along (a list that holds another entity, or none, keeps the old name), and
// one undo gives the document back.
void ExpectListsFollow(TGeometryInterface& Doc, const std::string& Name, const std::string& Probe) {
    SCOPED_TRACE("\"" + Name + "\"");
    const std::string Before = TDocumentFixture::Text(Doc);
    TGeometry* Entity = Doc.FindByName(Name);
    ASSERT_NE(Entity, nullptr);
    ASSERT_EQ(Entity->GetName(), Name);
    Entity->SetName(Probe);
    EXPECT_EQ(TDocumentFixture::Text(Doc), Renamed(Before, Name, Probe));
    Doc.Undo();
    EXPECT_EQ(TDocumentFixture::Text(Doc), Before);
}

// Names with blanks at their ends, or of blanks alone, as a file written elsewhere may give them: each
// block keeps its name as written and each list binds the entity named exactly as it lists it, so that
// no name becomes another's twin; a list that names no entity exactly binds the one whose name differs
// by its blanks alone. Nothing is said, and the document reopens to the same bytes.
TEST_F(NamesReadBack, NamesWithBlanksAtTheirEndsStayWithTheirEntities) {
    const auto Spline = [](const std::string& Name, double X) {
        std::string Block = "[TBSpline]\nOrder=2\nNumPoints=2\n";
        for (const double Y : {0.0, 4.0}) Block += "  " + std::to_string(X) + "   " + std::to_string(Y) + "   0.000000\n";
        return Block + "Name=" + Name + "\n\n";
    };
    const auto Tarvo = [](const std::string& Name, double X) {
        std::string Block = "[TTarvoCurve]\nName=" + Name + "\nSurfaceOperation=Control\nNumConstraints=0\nOrder=4\nNumPoints=4\n";
        for (const double Z : {0.0, 1.0, 2.0, 3.0}) Block += " " + std::to_string(X) + "   " + std::to_string(1 + Z / 3) + "   " + std::to_string(Z) + "\n";
        return Block + "\n";
    };
    const auto Listing = [](const std::string& Head, const std::vector<std::string>& Names, const std::string& Tail) {
        std::string Block = Head + std::to_string(Names.size()) + "\n";
        for (const std::string& N : Names) Block += N + "\n";
        return Block + Tail + "\n";
    };
    const auto Coons = [&](const std::string& Name, const std::vector<std::string>& Curves) {
        return Listing("[TCoonsPatch]\nInterpolationMethod=cpBiLinear\nNumCurves=", Curves, "Name=" + Name + "\nDrawParameters=TRUE\n");
    };
    const auto Group = [&](const std::string& Name, const std::vector<std::string>& Members) {
        return Listing("[TOpenGroup]\nName=" + Name + "\nNumParameters=0\nNumObjects=", Members, "");
    };
    // Four B-splines around a square from (X, 0) to (X + 4, 4), the first named First.
    const auto Square = [&](const std::string& First, const std::string& Tag, double X) {
        const std::string Corner[] = {std::to_string(X), std::to_string(X + 4)};
        const auto Edge = [&](const std::string& Name, int A, int B, int C, int D) {
            return "[TBSpline]\nOrder=2\nNumPoints=2\n  " + Corner[A] + "   " + std::to_string(B * 4.0) + "   0.000000\n  " + Corner[C] +
                   "   " + std::to_string(D * 4.0) + "   0.000000\nName=" + Name + "\n\n";
        };
        return Edge(First, 0, 0, 1, 0) + Edge(Tag + "2", 1, 0, 1, 1) + Edge(Tag + "3", 1, 1, 0, 1) + Edge(Tag + "4", 0, 1, 0, 0);
    };
    const std::string TarvoLists = "[TTarvoSurface]\nName=Shell\nNumCurves=3\nFrame1\nframe2\nFrame3\n\n"
                                   "[TTarvoHull]\nVersion=TarvoHull2S\nName=Barge\nNumCurves=3\nFrame1\nframe2\nFrame3\n"
                                   "NumParameters=10\nDraught=1.2;\nLOA=16;\nDWL=16;\nLBP=20;\nBWL=2.97904441565201;\nD=3;\n"
                                   "DISP=32.8984097531393;\nCB=0.561142074106049;\nCP=0.940930261546131;\nLCB=11.7911986979141;\n"
                                   "ApplyBulb=False\nDrawParameters=TRUE\n\n";
    const struct {
        const char* Name;
        std::string Text;
        std::vector<std::string> Named;  // each bound by every list that names it
        const char* Listed;              // what the save lists
    } Cases[] = {
        {"a Tarvo curve written with a blank, listed without", Tarvo("Frame1", 4) + Tarvo("frame2 ", 12) + Tarvo("Frame3", 20) + TarvoLists,
         {"frame2 "}, "NumCurves=3\nFrame1\nframe2 \nFrame3\n"},
        {"B-splines Stn1 and \" Stn1\" in patches and groups",
         Square("Stn1", "A", 0) + Square(" Stn1", "B", 10) + Coons("PA", {"Stn1", "A2", "A3", "A4"}) +
             Coons("PB", {" Stn1", "B2", "B3", "B4"}) + Group("Fwd", {"Stn1"}) + Group("Aft", {" Stn1"}),
         {"Stn1", " Stn1"}, "NumCurves=4\n Stn1\nB2\n"},
        {"Tarvo curves \"Frame2 \" and Frame2 in one surface",
         Tarvo("Frame2 ", 4) + Tarvo("Frame2", 12) + Tarvo("Frame3", 20) + "[TTarvoSurface]\nName=Shell\nNumCurves=3\nFrame2 \nFrame2\nFrame3\n\n",
         {"Frame2 ", "Frame2"}, "NumCurves=3\nFrame2 \nFrame2\nFrame3\n"},
        {"names of blanks alone in Tarvo, Coons, N-sided and group lists",
         Tarvo("Frame1", 4) + Tarvo("  ", 12) + Tarvo("Frame3", 20) + "[TTarvoSurface]\nName=Shell\nNumCurves=3\nFrame1\n  \nFrame3\n\n" +
             Square("   ", "C", 0) + Coons(" Deck", {"   ", "C2", "C3", "C4"}) +
             Listing("[TN-SidedPatch]\nPatchType=ptGregory\nNumCurves=", {"   ", "C2", "C3", "C4"}, "Name=Cover \nDrawParameters=TRUE\n") +
             Spline(" ", 30) + Spline("    ", 40) + Group("G", {" ", "    "}),
         {"  ", "   ", " ", "    "}, "NumObjects=2\n \n    \n"},
        {"a B-spline written with a tab at its end, listed without",
         Square("Stn1\t", "A", 0) + Coons("PA", {"Stn1", "A2", "A3", "A4"}) + Group("Fwd", {"Stn1"}), {"Stn1"},
         "NumObjects=1\nStn1\n"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        std::ofstream(Dir / "blanks.geo", std::ios::binary) << Case.Text;
        std::vector<std::string> Said;
        std::string Saved = LoadedText(Dir / "blanks.geo", Said);
        for (const std::string& L : Said) EXPECT_NE(L.rfind("Warning", 0), 0u) << L;
        EXPECT_NE(Saved.find(Case.Listed), std::string::npos) << Saved;
        TGeometryInterface Doc;
        Doc.LoadFromFile(Dir / "blanks.geo");
        EXPECT_EQ(Reopened(Doc), Saved);
        for (const std::string& Name : Case.Named) ExpectListsFollow(Doc, Name, "Probe");
    }
    // What is made on the curve keeps it from being replaced.
    std::ofstream(Dir / "tarvo.geo", std::ios::binary) << Tarvo("Frame1", 4) + Tarvo("frame2 ", 12) + Tarvo("Frame3", 20) + TarvoLists;
    TGeometryInterface Doc;
    Doc.LoadFromFile(Dir / "tarvo.geo");
    const std::string Before = Text(Doc);
    TMenuItem* Convert = PopupItem(Doc, "frame2 :Convert TarvoCurve to BSpline");
    ASSERT_NE(Convert, nullptr);
    EXPECT_THROW(Convert->Click(), EError);
    EXPECT_EQ(Text(Doc), Before);
}

// A generated loop over documents of every kind that holds names in lists: named entities are renamed in
// the file to names with blanks at their ends, of blanks alone, and names that differ from each other by
// their blanks and letter case alone. The file reads without a word, saves to its own bytes, reopens to
// them, and every list still holds the entity it named.
TEST_F(NamesReadBack, GeneratedNamesWithBlanksReadBackInEveryList) {
    const int Rounds = std::getenv("SARNOVA_LONG") != nullptr ? 40 : 6;
    // Apart, so that the twins leave the other rounds' names as they were.
    std::mt19937 Rng(1919), TwinRng(255);
    int Checked = 0, Twins = 0;
    // Two listed names alike in their first 255 bytes, twins made by the cut: the later block is renamed as
    // a twin, and every list keeps the entity it named, the later one under its new name. The save is the
    // file with the earlier name cut and the later one renamed, wherever each stood: in a closed group or
    // around it too. The same file with CR LF line ends, with its lists spelling the names in small
    // letters, or with tabs after them, saves the same; with one twin's block moved after every list that
    // names it, the same with that block last.
    const std::string Q(254, 'Q');
    const std::pair<std::string, std::string> Ways[] = {
        {Q + "Q1", Q + "Q2"}, {Q + "Q", Q + "Qx"}, {Q + "\xc3\xa9" "1", Q + "\xc3\xa9" "2"}, {Q + " 1", Q + " 2"}};
    const auto CheckTwins = [&](const std::string& File, const std::string& BaseText, const std::vector<std::string>& BaseConsole,
                                std::vector<std::string>& Names) {
        for (std::size_t Way = 0; Way < std::size(Ways); ++Way) {
            std::shuffle(Names.begin(), Names.end(), TwinRng);
            const auto& [One, Two] = Ways[Way];
            SCOPED_TRACE(File + ", twins at the cut, way " + std::to_string(Way) + ": " + Names[0] + ", " + Names[1]);
            const std::string Text = Renamed(Renamed(BaseText, Names[0], One), Names[1], Two);
            std::ofstream(Dir / "twins.geo", std::ios::binary) << Text;
            std::vector<std::string> Console;
            const std::string Saved = LoadedText(Dir / "twins.geo", Console);
            const std::string Twin = NameGivenToTwin(NewWarnings(Console, BaseConsole));
            // Members of two closed groups apart keep their names, each in its own group.
            if (Twin.empty()) continue;
            const auto TwinsRenamed = [&](const std::string& Written) {
                const bool OneFirst = Written.find("Name=" + One + "\n") < Written.find("Name=" + Two + "\n");
                const std::string &First = OneFirst ? One : Two, &Later = OneFirst ? Two : One;
                return Renamed(Renamed(Written, Later, Twin), First, std::string(KeyValueText(First)));
            };
            EXPECT_EQ(Saved, TwinsRenamed(Text));
            TGeometryInterface Doc;
            Doc.LoadFromFile(Dir / "twins.geo");
            EXPECT_EQ(Reopened(Doc), Saved);
            ++Twins;
            std::string Crlf, Small = Text, Tabbed;
            for (const char C : Text) Crlf += C == '\n' ? std::string("\r\n") : std::string(1, C);
            // A tab after the name of a Curve1= or Curve2= line, as after a Name= line, is no part of it.
            for (std::size_t I = 0, J; (J = Text.find('\n', I)) != std::string::npos; I = J + 1)
                Tabbed += Text.substr(I, J - I) + (Text.compare(I, 7, "Curve1=") == 0 || Text.compare(I, 7, "Curve2=") == 0 ? "\t\n" : "\n");
            Tabbed += Text.substr(Text.rfind('\n') + 1);
            for (const std::string& Name : {One, Two}) {
                Small = Renamed(Small, Name, LowerCase(Name));
                for (std::size_t At; (At = Small.find("\nName=" + LowerCase(Name) + "\n")) != std::string::npos;)
                    Small.replace(At + 6, Name.size(), Name);
            }
            // One twin's block after every block (the later one's unless it stands in a closed group).
            std::string Moved;
            for (const std::string& Name : {Text.find("Name=" + One + "\n") < Text.find("Name=" + Two + "\n") ? Two : One,
                                            Text.find("Name=" + One + "\n") < Text.find("Name=" + Two + "\n") ? One : Two}) {
                const std::size_t At = Text.find("\nName=" + Name + "\n"), Start = Text.rfind("\n\n", At) + 2,
                                  End = Text.find("\n\n", At) + 2, Last = Text.rfind("$SARNOVAVERSION");
                const auto Count = [&](const std::string& Line) {
                    std::size_t N = 0;
                    for (std::size_t I = Text.find(Line); I < Start; I = Text.find(Line, I + 1)) ++N;
                    return N;
                };
                if (!Moved.empty() || Last == std::string::npos || Count("\n[TClosedGroup]\n") != Count("\n[End Group]\n")) continue;
                Moved = Text.substr(0, Start) + Text.substr(End, Last - End) + Text.substr(Start, End - Start) + Text.substr(Last);
            }
            for (const auto& [Variant, Written, Expected] :
                 {std::tuple<const char*, std::string, std::string>{"CR LF", Crlf, Saved}, {"small letters in lists", Small, Saved},
                  {"tabs after curve names", Tabbed == Text ? "" : Tabbed, Saved},
                  {"a twin's block last", Moved, Moved.empty() ? "" : TwinsRenamed(Moved)}}) {
                if (Written.empty()) continue;
                std::ofstream(Dir / "twins.geo", std::ios::binary) << Written;
                std::vector<std::string> Said;
                EXPECT_EQ(LoadedText(Dir / "twins.geo", Said), Expected) << Variant;
            }
        }
    };
    for (const char* File : {"rich-document.geo", "walk-kinds.geo", "every-count-kind.geo", "network-hull-compartments.geo"}) {
        std::vector<std::string> BaseConsole;
        const std::string BaseText = LoadedText(Files / File, BaseConsole);
        // Names that lists hold and blocks bear, the special sets aside: those only one kind can answer,
        // and the members of open groups.
        std::vector<std::string> Listed = NamesOfOneKind(BaseText), Lines;
        for (std::size_t I = 0, J; (J = BaseText.find('\n', I)) != std::string::npos; I = J + 1) Lines.push_back(BaseText.substr(I, J - I));
        for (std::size_t I = 0; I < Lines.size(); ++I)
            if (Lines[I].rfind("NumObjects=", 0) == 0)
                for (std::size_t K = 1, N = std::stoul(Lines[I].substr(11)); K <= N && I + K < Lines.size(); ++K) Listed.push_back(Lines[I + K]);
        std::vector<std::string> Names;
        for (const std::string& Name : Listed)
            if (!Name.empty() && Name != "Contours" && Name != "Frames" && BaseText.find("\nName=" + Name + "\n") != std::string::npos &&
                std::find(Names.begin(), Names.end(), Name) == Names.end())
                Names.push_back(Name);
        ASSERT_GE(Names.size(), 3u) << File;
        for (int Round = 0; Round < Rounds; ++Round) {
            std::shuffle(Names.begin(), Names.end(), Rng);
            // One stem written several ways: no two are one name, letter case aside, but all are one
            // name without their blanks.
            const std::string Stem = "Qz" + std::to_string(Round + 1);
            std::vector<std::string> Ways = {" " + Stem, Stem + " ", "  " + UpperCase(Stem) + " ", "   ", " ", Stem};
            std::shuffle(Ways.begin(), Ways.end(), Rng);
            std::string Text = BaseText;
            std::vector<std::string> Given;
            for (std::size_t I = 0; I < std::min(Names.size(), Ways.size()); ++I) {
                Text = Renamed(Text, Names[I], Ways[I]);
                Given.push_back(Ways[I]);
            }
            SCOPED_TRACE(std::string(File) + ", round " + std::to_string(Round));
            std::ofstream(Dir / "blanks.geo", std::ios::binary) << Text;
            std::vector<std::string> Console;
            const std::string Saved = LoadedText(Dir / "blanks.geo", Console);
            const std::vector<std::string> Said = NewWarnings(Console, BaseConsole);
            EXPECT_TRUE(Said.empty()) << Said.front();
            EXPECT_EQ(Saved, Text);
            TGeometryInterface Doc;
            Doc.LoadFromFile(Dir / "blanks.geo");
            EXPECT_EQ(Reopened(Doc), Saved);
            // A member of a closed group is renamed within its group, which the entity tree shows apart.
            for (const std::string& Name : Given)
                if (Doc.FindByName(Name) != nullptr) ExpectListsFollow(Doc, Name, "Probe" + std::to_string(Round));
            ++Checked;
        }
        // Every listed name made longer than a file keeps, each its own in its first 255 bytes: cut
        // alike in the block that bears it and in every list that holds it, and nothing said when the
        // save is reopened.
        for (int Round = 0; Round < 2; ++Round) {
            std::shuffle(Names.begin(), Names.end(), Rng);
            SCOPED_TRACE(std::string(File) + ", long names, round " + std::to_string(Round));
            std::string Text = BaseText, Cut = BaseText;
            std::vector<std::string> Given;
            for (std::size_t I = 0; I < Names.size(); ++I) {
                const std::string Long = "Lz" + std::to_string(Round) + std::to_string(I) + std::string(250 + 7 * I, 'w') + "tail";
                Text = Renamed(Text, Names[I], Long);
                Cut = Renamed(Cut, Names[I], Long.substr(0, 255));
                Given.push_back(Long.substr(0, 255));
            }
            std::ofstream(Dir / "long.geo", std::ios::binary) << Text;
            std::vector<std::string> Console;
            const std::string Saved = LoadedText(Dir / "long.geo", Console);
            for (const std::string& L : NewWarnings(Console, BaseConsole))
                EXPECT_NE(L.find("holds a name longer than the 255 bytes a file keeps"), std::string::npos) << L;
            EXPECT_EQ(Saved, Cut);
            TGeometryInterface Doc;
            Doc.LoadFromFile(Dir / "long.geo");
            Console = LinesSaid([&] { EXPECT_EQ(Reopened(Doc), Saved); });
            const std::vector<std::string> Said = NewWarnings(Console, BaseConsole);
            EXPECT_TRUE(Said.empty()) << Said.front();
            for (const std::string& Name : Given)
                if (Doc.FindByName(Name) != nullptr) ExpectListsFollow(Doc, Name, "Probe");
            ++Checked;
        }
        CheckTwins(File, BaseText, BaseConsole, Names);
    }
    // A patch in a closed group two deep naming a curve around the groups and one beside it: the twin is
    // renamed whichever group it stands in, or none.
    std::vector<std::string> BaseConsole, Names = {"Bottom", "Top"};
    const int TwinsBefore = Twins;
    CheckTwins("patch-in-nested-group.geo", LoadedText(Files / "patch-in-nested-group.geo", BaseConsole), BaseConsole, Names);
    EXPECT_EQ(Twins - TwinsBefore, 4);
    EXPECT_EQ(Checked, 4 * (Rounds + 2));
    EXPECT_GE(Twins, 8);
}

// Two Tarvo curves whose names are alike up to the cut: the later block is renamed as a twin, and the
// Tarvo surface's and hull's lists each keep the curve they named, the later one under its new name. A
// long name that no block gives is kept cut, as before.
TEST_F(NamesReadBack, TwoLongNamesAlikeUpToTheCutStayApartInTarvoLists) {
    std::ifstream In(Files / "every-count-kind.geo", std::ios::binary);
    const std::string Base{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    const std::string Stem(255, 'L');
    std::string Text = Renamed(Renamed(Base, "Frame1", Stem + "one"), "Frame2", Stem + "two");
    const std::size_t Surface = Text.find("Name=Shell\nNumCurves=3\n");
    ASSERT_NE(Surface, std::string::npos);
    Text.replace(Text.find("\nFrame3\n", Surface), 8, "\n" + std::string(300, 'G') + "\n");
    std::ofstream(Dir / "twins.geo", std::ios::binary) << Text;
    std::vector<std::string> Said;
    const std::string Saved = LoadedText(Dir / "twins.geo", Said);
    // Each curve's own name line says its cut, as other kinds' do.
    EXPECT_EQ(std::count_if(Said.begin(), Said.end(),
                            [](const std::string& L) { return L.find("holds a name longer than the 255 bytes a file keeps") != std::string::npos; }),
              2);
    const std::string Twin = NameGivenToTwin(Said);
    ASSERT_FALSE(Twin.empty());
    EXPECT_NE(Saved.find("Name=Shell\nNumCurves=3\n" + Stem + "\n" + Twin + "\n" + std::string(255, 'G') + "\n"), std::string::npos);
    EXPECT_NE(Saved.find("Name=Barge\nNumCurves=3\n" + Stem + "\n" + Twin + "\nFrame3\n"), std::string::npos);
}

// A name typed with a blank in front keeps every character the cut allows: the blank goes first.
TEST_F(NamesReadBack, ABlankInFrontOfALongTypedNameCostsNoCharacter) {
    TGeometryInterface Doc;
    Doc.LoadFromFile(Files / "opening-between-groups.geo");
    RunMacro(Doc, "Peak.NAME= " + std::string(300, 'p'));
    EXPECT_NE(Doc.FindByName(std::string(255, 'p')), nullptr);
}

// The contour set is found by its name: a rename would take it out of the document. It is refused,
// also after an edit that left a list change pending, and the set stays as it was.
TEST_F(NamesReadBack, TheContourSetIsNotRenamed) {
    TGeometryInterface Doc;
    Doc.LoadFromFile(Files / "contours-and-curve.geo");
    const std::string Before = Text(Doc);
    TMenuItem* Reverse = PopupItem(Doc, "Fairing:Reverse Points Order");
    ASSERT_NE(Reverse, nullptr);
    Reverse->Click();
    TGeometry* Contours = Doc.FindByName("Contours");
    ASSERT_NE(Contours, nullptr);
    EXPECT_THROW(Contours->SetName("Levels"), EError);
    EXPECT_THROW(RunMacro(Doc, "Contours.NAME=Levels"), EError);
    const std::string Saved = Text(Doc);
    EXPECT_NE(Saved.find("[TContours]"), std::string::npos);
    // The refusals recorded nothing: one undo takes the reversal back.
    Doc.Undo();
    EXPECT_EQ(Text(Doc), Before);
    Doc.Redo();
    EXPECT_EQ(Reopened(Doc), Saved);
}

// The names a document's blocks give on their own "Name=" lines, each borne once, as a generator may
// rewrite them (Renamed): the sets apart, and no name that a line of another kind could also read as.
std::vector<std::string> NamesBorneOnce(const std::string& Text) {
    std::vector<std::string> Names;
    for (std::size_t At = 0; (At = Text.find("\nName=", At)) != std::string::npos; ++At) {
        const std::size_t From = At + 6;
        const std::string Name = Text.substr(From, Text.find('\n', From) - From);
        std::size_t Lines = 0;
        for (std::size_t I = 0, J; (J = Text.find('\n', I)) != std::string::npos; I = J + 1)
            if (Text.compare(I, J - I, Name) == 0 || Text.compare(I, J - I, "Name=" + Name) == 0) ++Lines;
        if (Name.size() < 3 || Name == "Contours" || Name == "Frames" || Name.find_first_of("=[] \t") != std::string::npos ||
            Text.find("\nName=" + Name + "\n", From) != std::string::npos || Lines == 0 ||
            std::find(Names.begin(), Names.end(), Name) != Names.end())
            continue;
        Names.push_back(Name);
    }
    return Names;
}

// Where two documents' texts part: the line number and what each holds around the first byte that differs.
std::string WhereTheyPart(const std::string& A, const std::string& B) {
    std::size_t At = 0, Line = 1;
    while (At < A.size() && At < B.size() && A[At] == B[At]) Line += A[At++] == '\n';
    const std::size_t From = At < 40 ? 0 : At - 40;
    return A == B ? std::string() : "line " + std::to_string(Line) + ": \"" + A.substr(From, 80) + "\" / \"" + B.substr(From, 80) + "\"";
}

// Text with its line ends made CR LF (1), CR alone (2) or each chosen at random among the three (3).
std::string WithLineEnds(const std::string& Text, int Way, std::mt19937& Rng) {
    if (Way == 0) return Text;
    std::string Out;
    for (const char C : Text) {
        if (C != '\n') {
            Out += C;
            continue;
        }
        // A CR alone before an empty line ending in LF would read as one CR LF: the empty line ends in CR too.
        const int End = Way != 3 ? Way : Out.ends_with('\r') ? 2 : static_cast<int>(Rng() % 3);
        Out += End == 0 ? "\n" : End == 1 ? "\r\n" : "\r";
    }
    return Out;
}

// Documents generated from the kinds' fixtures: named entities of every kind renamed in the file to
// names longer than a file keeps (a character of two bytes, blanks, a tab or a control character at the
// cut or after it), to two names alike up to the cut, to names with a tab or a control character inside, with
// arrows or "-" that openings write, and to names that read as a block's keyword line or an opening's
// connection, with every kind of line end. Every name a file cannot keep is said with its line; a name the
// file keeps reads back as written; the save reopens to the same bytes without a word, and every list
// holds the entity it held: the save is the fixture's own with each name as it was kept.
TEST_F(NamesReadBack, GeneratedDocumentsKeepOrSayEveryName) {
    const int Rounds = std::getenv("SARNOVA_LONG") != nullptr ? 150 : 20;
    std::mt19937 Rng(3101);
    const char* Fixtures[] = {"rich-document.geo", "every-count-kind.geo", "network-hull-compartments.geo", "walk-kinds.geo",
                              "patch-in-nested-group.geo", "opening-between-groups.geo"};
    struct TBase {
        std::string Text;
        std::vector<std::string> Console, Names;
    };
    std::vector<TBase> Bases;
    for (const char* File : Fixtures) {
        TBase Base;
        Base.Text = LoadedText(Files / File, Base.Console);
        Base.Names = NamesBorneOnce(Base.Text);
        Bases.push_back(std::move(Base));
    }
    int Kept = 0;
    for (int Round = 0; Round < Rounds; ++Round) {
        const std::size_t Pick = Rng() % Bases.size();
        const TBase& Base = Bases[Pick];
        std::vector<std::string> Names = Base.Names;
        std::shuffle(Names.begin(), Names.end(), Rng);
        Names.resize(std::min<std::size_t>(Names.size(), 2 + Rng() % 5));
        const std::string Tag = "R" + std::to_string(Round) + "n";
        std::string Written = Base.Text, Expected = Base.Text;
        // What each new name is kept as; empty where the reader names it (a twin's second bearer).
        std::vector<std::pair<std::string, std::string>> Given;
        std::vector<std::string> AsWritten;  // each name as the file gives it, in Given's order
        std::string Twin;  // the second of two names alike up to the cut
        bool Refused = false;
        for (std::size_t I = 0; I < Names.size(); ++I) {
            const std::string Stem = Tag + std::to_string(I);
            std::string New, Keep;
            switch (Rng() % 7) {
                case 0:  // longer than a file keeps, cut inside a character of two bytes or after it, or before blanks
                    if (Rng() % 3 == 0) {
                        New = Stem + std::string(255 - Stem.size(), 'w') + std::string(1 + Rng() % 3, ' ');
                        Keep = New.substr(0, 255);
                        break;
                    }
                    New = Stem + std::string(250 - Stem.size(), 'w') + (Rng() % 2 ? "\xc3\xa9" : "ab") + "\xc3\xa9tail";
                    Keep = std::string(KeyValueText(New));
                    break;
                case 1:  // a tab or a control character at the cut or after it
                    New = Stem + std::string(255 - Stem.size() + Rng() % 2, 'c') + (Rng() % 2 ? "\t" : "\x01") + "end";
                    Keep = NameWithoutControls(std::string(KeyValueText(New)));
                    break;
                case 2:  // a tab or a control character inside
                    New = Stem + (Rng() % 2 ? "\tx" : "\x1by");
                    Keep = NameWithoutControls(New);
                    break;
                case 3:  // what openings write, where it can be read back
                    New = std::vector<std::string>{"-" + Stem, Stem + "-3", Stem + " - A", Stem + "<->x", "x->" + Stem}[Rng() % 5];
                    Keep = New;
                    break;
                case 4:  // two names alike up to the cut
                    if (Twin.empty() && I + 1 < Names.size()) {
                        const std::string Head = Stem + std::string(255 - Stem.size(), 't');
                        Twin = Head + "two";
                        Written = Renamed(Renamed(Written, Names[I], Head + "one"), Names[I + 1], Twin);
                        // The block that gives the name first keeps it cut; the later one is renamed.
                        const bool OneFirst = Written.find("\nName=" + Head + "one") < Written.find("\nName=" + Twin);
                        Given.emplace_back(Names[I], OneFirst ? Head : "");
                        Given.emplace_back(Names[I + 1], OneFirst ? "" : Head);
                        AsWritten.push_back(Head + "one");
                        AsWritten.push_back(Twin);
                        ++I;
                        continue;
                    }
                    [[fallthrough]];
                case 5:  // a name a block's keyword line or an opening's connection would read otherwise
                    if (Round % 2 == 0) {
                        New = std::vector<std::string>{"[" + Stem + "]", "[End Group]", Stem + " <-> B", "A -> " + Stem}[Rng() % 4];
                        Refused = true;
                        break;
                    }
                    [[fallthrough]];
                default:
                    New = Stem + "-" + Names[I];
                    Keep = New;
            }
            Given.emplace_back(Names[I], Keep);
            AsWritten.push_back(New);
            Written = Renamed(Written, Names[I], New);
        }
        const int Parts = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        const int Ends = static_cast<int>(Rng() % 4);
        SCOPED_TRACE(std::string(Fixtures[Pick]) + ", round " + std::to_string(Round) + ", line ends " + std::to_string(Ends));
        std::ofstream(Dir / "generated.geo", std::ios::binary) << WithLineEnds(Written, Ends, Rng);
        // A folder to keep every generated document in, to look at one that fails.
        if (const char* Keep = std::getenv("SARNOVA_KEEP_GENERATED"); Keep != nullptr)
            fs::copy_file(Dir / "generated.geo", fs::path(Keep) / ("generated-" + std::to_string(Round) + ".geo"),
                          fs::copy_options::overwrite_existing);
        std::vector<std::string> Console;
        const std::string Saved = LoadedText(Dir / "generated.geo", Console);
        const std::vector<std::string> Said = NewWarnings(Console, Base.Console);
        // Said with the line of the block's own "Name=" line, where the block gives it on one (a block kept
        // damaged around a refused name keeps the name as written, and another block may say it).
        const auto SaidOf = [&](const std::string& Kept, const std::string& New) {
            const std::size_t At = Refused ? std::string::npos : Written.find("\nName=" + New + "\n");
            const std::string Line =
                At == std::string::npos ? "line " : "line " + std::to_string(std::count(Written.begin(), Written.begin() + At, '\n') + 2) + " ";
            return std::any_of(Said.begin(), Said.end(), [&](const std::string& L) {
                return L.find(Kept) != std::string::npos && L.find(Line) != std::string::npos;
            });
        };
        for (const auto& [Old, Keep] : Given) {
            std::string Now = Keep;
            // Twins in two closed groups apart keep their names, each in its own group.
            if (Now.empty()) Now = NameGivenToTwin(Said);
            if (Now.empty()) Now = Twin.substr(0, 255);
            Expected = Renamed(Expected, Old, Now);
        }
        // Every name kept otherwise than written is said, with its line: cut, or a control character kept as "_".
        for (std::size_t I = 0; I < Given.size(); ++I) {
            const std::string& Keep = Given[I].second;
            if (Keep.size() >= 250 || Keep.find('_') != std::string::npos) {
                EXPECT_TRUE(SaidOf(Keep, AsWritten[I])) << "not said: " << Keep.substr(0, 20) << " (" << Keep.size() << " bytes), said: " << Said.size();
            }
        }
        if (Refused) {
            // A name the file cannot give back is said as it is read, and the document reopens the same.
            EXPECT_TRUE(std::any_of(Said.begin(), Said.end(), [](const std::string& L) { return L.find("may not") != std::string::npos; }))
                << (Said.empty() ? "nothing said" : Said.front());
        } else {
            EXPECT_TRUE(Saved == Expected) << WhereTheyPart(Saved, Expected);
        }
        TGeometryInterface Doc;
        Doc.LoadFromFile(Dir / "generated.geo");
        std::vector<std::string> Again;
        Again = LinesSaid([&] {
            const std::string Back = Reopened(Doc);
            EXPECT_TRUE(Back == Saved) << WhereTheyPart(Back, Saved);
        });
        // A block that names a refused name as written stays damaged, and says so again.
        const std::vector<std::string> Reopen = NewWarnings(Again, Refused ? Console : Base.Console);
        EXPECT_TRUE(Reopen.empty()) << Reopen.front();
        Kept += ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() == Parts;
    }
    EXPECT_EQ(Kept, Rounds);
}

// A document imported into one that holds the same names, its own or another's, itself generated with
// names alike up to the cut and line ends of every kind: each imported entity whose name the document
// holds takes a free name, said with its line, and every list of the imported file follows it, so that
// the document is its own blocks followed by the file's with the new names. One undo gives back the
// document's bytes, one redo the import's; the save reopens to the same bytes without a word.
TEST_F(NamesReadBack, AnImportedDocumentKeepsItsListsOnItsOwnEntities) {
    const int Rounds = std::getenv("SARNOVA_LONG") != nullptr ? 60 : 10;
    std::mt19937 Rng(4101);
    const char* Fixtures[] = {"rich-document.geo", "every-count-kind.geo", "network-hull-compartments.geo", "walk-kinds.geo",
                              "patch-in-nested-group.geo", "opening-between-groups.geo", "twin-names.geo"};
    for (int Round = 0; Round < Rounds; ++Round) {
        const char* Into = Fixtures[Rng() % std::size(Fixtures)];
        const char* From = Rng() % 2 ? Into : Fixtures[Rng() % std::size(Fixtures)];
        std::vector<std::string> Ignored;
        std::string Imported = LoadedText(Files / From, Ignored);
        // Two names alike up to the cut, now and then.
        if (std::vector<std::string> Names = NamesBorneOnce(Imported); Round % 3 == 1 && Names.size() >= 2) {
            std::shuffle(Names.begin(), Names.end(), Rng);
            const std::string Head(255, 'h');
            Imported = Renamed(Renamed(Imported, Names[0], Head + "1"), Names[1], Head + "2");
        }
        const int Ends = static_cast<int>(Rng() % 4);
        SCOPED_TRACE(std::string(From) + " into " + Into + ", round " + std::to_string(Round) + ", line ends " + std::to_string(Ends));
        std::ofstream(Dir / "imported.geo", std::ios::binary) << WithLineEnds(Imported, Ends, Rng);
        // The file as an open reads it: what it says of itself, and its save.
        std::vector<std::string> OwnSaid;
        const std::string Alone = LoadedText(Dir / "imported.geo", OwnSaid);
        TGeometryInterface Doc;
        std::vector<std::string> Own = LinesSaid([&] { Doc.LoadFromFile(Files / Into); });
        Own.insert(Own.end(), OwnSaid.begin(), OwnSaid.end());
        const std::string Before = Text(Doc);
        const std::vector<std::string> Said = LinesSaid([&] { RunMacro(Doc, "IMPORT " + (Dir / "imported.geo").string()); });
        const std::string After = Text(Doc);
        // Each rename said, with its block's line: the name given and the new one. A group's parameter lines
        // ("Line=Aft") are text of its own, not names: kept apart while the names are replaced.
        std::string Expected = Alone;
        for (std::size_t At; (At = Expected.find("\nLine=")) != std::string::npos;) Expected.replace(At, 6, "\n\x01Line\x01");
        const std::string Marker = " is borne by an entity of the document, the imported entity is named ";
        for (const std::string& L : Said)
            if (const std::size_t At = L.find(Marker); At != std::string::npos) {
                const std::string Prefix = "Warning: the name ";
                const std::size_t Of = L.rfind(" of the [", At);
                ASSERT_NE(Of, std::string::npos) << L;
                EXPECT_NE(L.find("] block on line "), std::string::npos) << L;
                Expected = Renamed(Expected, L.substr(Prefix.size(), Of - Prefix.size()), L.substr(At + Marker.size()));
            }
        for (std::size_t At; (At = Expected.find("\n\x01Line\x01")) != std::string::npos;) Expected.replace(At, 7, "\nLine=");
        // A document keeps one frames table and one setup: the file's second one does not join it.
        for (const std::string Single : {"[TFrames]\n", "[TSetup]\n"}) {
            if (!Before.starts_with(Single) && Before.find("\n" + Single) == std::string::npos) continue;
            std::string Joining;
            for (const std::string& Block : TopLevelBlocks(Expected))
                if (!Block.starts_with(Single)) Joining += Block;
            Expected = Joining;
        }
        EXPECT_TRUE(After == Before + Expected) << WhereTheyPart(After, Before + Expected);
        Doc.Undo();
        EXPECT_TRUE(Text(Doc) == Before) << WhereTheyPart(Text(Doc), Before);
        Doc.Redo();
        EXPECT_TRUE(Text(Doc) == After) << WhereTheyPart(Text(Doc), After);
        const std::vector<std::string> Reopen = LinesSaid([&] {
            const std::string Back = Reopened(Doc);
            EXPECT_TRUE(Back == After) << WhereTheyPart(Back, After);
        });
        // Nothing but what the document and the file say of themselves.
        const std::vector<std::string> New = NewWarnings(Reopen, Own);
        EXPECT_TRUE(New.empty()) << New.front();
    }
}

// An entity in a closed group that names entities which only a closed group beside it holds cannot reach
// them, whatever its kind: it is said as the file is read, once for each name, whether the groups stand
// one after the other either way or each inside another group, and nothing else is bound instead.
TEST_F(NamesReadBack, ANameOnlyAGroupApartHoldsIsSaid) {
    const auto Spline = [](const std::string& Name, int X0, int Y0, int X1, int Y1) {
        return "[TBSpline]\nOrder=2\nNumPoints=2\n  " + std::to_string(X0) + ".000000   " + std::to_string(Y0) + ".000000   0.000000\n  " +
               std::to_string(X1) + ".000000   " + std::to_string(Y1) + ".000000   0.000000\nName=" + Name + "\n\n";
    };
    const auto Group = [](const std::string& Name, const std::string& Members) {
        return "[TClosedGroup]\nName=" + Name + "\nNumParameters=0\n\n" + Members + "[End Group]\n\n";
    };
    // The blocks of the Tarvo and network kinds, each by its name, as the program wrote them.
    std::ifstream In(Files / "every-count-kind.geo", std::ios::binary);
    const std::string Kinds{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    const auto Blocks = [&](std::initializer_list<const char*> Names) {
        std::string Found;
        for (const char* Name : Names) {
            const std::size_t At = Kinds.find("\nName=" + std::string(Name) + "\n"), Before = Kinds.rfind("\n\n", At);
            const std::size_t Start = Before == std::string::npos ? 0 : Before + 2;
            Found += Kinds.substr(Start, Kinds.find("\n\n", At) + 2 - Start);
        }
        return Found;
    };
    const std::string Edges = Spline("C1", 0, 0, 4, 0) + Spline("C2", 4, 0, 4, 4) + Spline("C3", 4, 4, 0, 4) + Spline("C4", 0, 4, 0, 0);
    std::string OffsetFromFrame1 = Blocks({"Frame2"});
    OffsetFromFrame1.replace(OffsetFromFrame1.find("NumConstraints=0"), 16, "NumConstraints=1\nTOffsetConstraint\n ReferenceCurve=Frame1\n Axis=X");
    struct TCase {
        std::string Curves, Holder;
        std::vector<std::string> Apart;
    };
    const TCase Cases[] = {
        {Edges, "[TCoonsPatch]\nInterpolationMethod=cpBiLinear\nNumCurves=4\nC1\nC2\nC3\nC4\nName=Lid\nDrawParameters=TRUE\n\n", {"C1", "C2", "C3", "C4"}},
        {Edges, "[TN-SidedPatch]\nPatchType=ptGregory\nNumCurves=4\nC1\nC2\nC3\nC4\nName=Lid\nDrawParameters=TRUE\nNumULine=6\n\n", {"C1", "C2", "C3", "C4"}},
        {Edges, "[TRuledSurface]\nCurve1=C1\nCurve2=C3\nName=Lid\nDrawParameters=FALSE\nDrawOutline=TRUE\nNumULine=1\n\n", {"C1", "C3"}},
        {Edges,
         "[TExtrudedSurface]\nCurve1=C1\nCurve2=C2\nOptions=[]\nDivisions=0\nMinExtrusion=-2.50000000000000E+0000\n"
         "MaxExtrusion= 1.00000000000000E+0001\nName=Lid\nDrawParameters=TRUE\nDrawOutline=FALSE\nNumULine=12\n\n",
         {"C1", "C2"}},
        {Blocks({"Rib1", "Rib2", "Rib3", "Rib4", "Spine", "Gunwale"}), Blocks({"Panel"}), {"Rib1", "Rib2", "Rib3", "Rib4", "Spine", "Gunwale"}},
        {Blocks({"Frame1", "Frame2", "Frame3"}), Blocks({"Shell"}), {"Frame1", "Frame2", "Frame3"}},
        {Blocks({"Frame1", "Frame2", "Frame3"}), Blocks({"Barge"}), {"Frame1", "Frame2", "Frame3"}},
        {Blocks({"Frame1"}), OffsetFromFrame1, {"Frame1"}},
    };
    for (const TCase& Case : Cases) {
        const std::string Keyword = Case.Holder.substr(0, Case.Holder.find('\n'));
        // With the first name around both groups as well, the holders that look outward mean that one.
        for (const auto& [Text, Inner] : {std::pair<std::string, std::string>{Group("Edges", Case.Curves) + Group("Cover", Case.Holder), "Cover"},
                                          {Group("Cover", Case.Holder) + Group("Edges", Case.Curves), "Cover"},
                                          {Group("Outer", Group("Edges", Case.Curves)) + Group("Cover", Group("Inner", Case.Holder)), "Inner"}}) {
            SCOPED_TRACE(Keyword + " in " + Inner + (Text.starts_with("[TClosedGroup]\nName=Cover") ? ", before the curves" : ""));
            std::ofstream(Dir / "apart.geo", std::ios::binary) << Text;
            std::vector<std::string> Said;
            const std::string Saved = LoadedText(Dir / "apart.geo", Said);
            std::vector<std::string> Named;
            for (const std::string& L : Said)
                if (const std::size_t At = L.find(", which only the closed group Edges holds");
                    L.rfind("Warning: the " + Keyword + " block ", 0) == 0 && L.find(" in the closed group " + Inner + " of ") != std::string::npos &&
                    At != std::string::npos)
                    Named.push_back(L.substr(L.find(" names ") + 7, At - L.find(" names ") - 7));
            EXPECT_EQ(Named, Case.Apart);
            EXPECT_EQ(Saved, Text);
        }
    }
    // With a C1 around both groups, the patch means that one, as a list finds names outward.
    std::ofstream(Dir / "apart.geo", std::ios::binary) << Spline("C1", 7, 7, 7, 9) + Group("Edges", Edges) + Group("Cover", Cases[0].Holder);
    std::vector<std::string> Said;
    LoadedText(Dir / "apart.geo", Said);
    EXPECT_EQ(std::count_if(Said.begin(), Said.end(), [](const std::string& L) { return L.find("only the closed group Edges") != std::string::npos; }), 3);
    EXPECT_TRUE(std::none_of(Said.begin(), Said.end(), [](const std::string& L) { return L.find(" names C1,") != std::string::npos; }));
}

// A file of an older build whose names hold the version line's marker, in every list that holds names:
// each bearer is renamed as its name would be typed now (the "$" kept as "_"), said once, and every list
// follows it; nothing reads as damaged. The oracle is the same document renamed by hand.
TEST_F(NamesReadBack, AnOlderFilesNameHoldingTheVersionMarkerIsMendedInEveryList) {
    const auto Lines = [](const std::string& Text) {
        std::vector<std::string> All;
        for (std::size_t At = 0; At < Text.size();) {
            const std::size_t End = std::min(Text.find('\n', At), Text.size());
            All.push_back(Text.substr(At, End - At));
            At = End + 1;
        }
        return All;
    };
    for (const char* File : {"walk-kinds.geo", "every-count-kind.geo", "opening-between-groups.geo"}) {
        SCOPED_TRACE(File);
        TGeometryInterface Doc;
        Doc.LoadFromFile(Files / File);
        const std::string Plain = Text(Doc);
        const std::vector<std::string> PlainLines = Lines(Plain);
        // The names a list holds whole, written nowhere but on lines of their own or after a key's "=".
        std::vector<std::string> Names;
        for (int I = 0; I < Doc.Count(); ++I) {
            const std::string Name = Doc.Items(I).GetName();
            if (Name.empty() || std::count(PlainLines.begin(), PlainLines.end(), Name) == 0) continue;
            std::size_t Uses = 0, Whole = 0;
            for (std::size_t At = Plain.find(Name); At != std::string::npos; At = Plain.find(Name, At + 1)) ++Uses;
            for (const std::string& L : PlainLines) Whole += L == Name || L.ends_with("=" + Name);
            if (Uses == Whole) Names.push_back(Name);
        }
        ASSERT_FALSE(Names.empty());
        // As the older build wrote the names: marker and all.
        std::string Older;
        for (const std::string& L : Lines(Plain)) {
            std::string Line = L;
            for (const std::string& Name : Names)
                if (Line == Name)
                    Line = "$SARNOVAVERSION " + Name;
                else if (Line.ends_with("=" + Name))
                    Line = Line.substr(0, Line.size() - Name.size()) + "$SARNOVAVERSION " + Name;
            Older += Line + "\n";
        }
        {
            std::ofstream(Dir / "older.geo", std::ios::binary) << Older;
        }
        for (const std::string& Name : Names) Doc.FindByName(Name)->SetName("_SARNOVAVERSION " + Name);
        std::vector<std::string> Said;
        const std::string Read = LoadedText(Dir / "older.geo", Said);
        EXPECT_EQ(Read, Text(Doc));
        std::size_t Mended = 0;
        for (const std::string& L : Said) {
            EXPECT_EQ(L.find("damaged"), std::string::npos) << L;
            Mended += L.find("the entity is named _SARNOVAVERSION") != std::string::npos;
        }
        EXPECT_EQ(Mended, Names.size());
    }
}

// A name given on a block's keyword line of a macro is refused, as NAME= refuses it, when the document's
// file could not give it back; nothing of the block is made, and no member is taken into a group.
TEST_F(NamesReadBack, AMacroBlockNameTheFileCannotKeepIsRefused) {
    for (const std::string& Name : {std::string("[Bow]"), std::string("[End Group]"), std::string("Tank <-> 1"), std::string("NumObjects=2"),
                                    std::string("$SARNOVAVERSION 1")})
        for (const std::string& Block : {"POLYLINE " + Name + "\n1 1 0\n2 2 0\nEND", "OPENGROUP " + Name + "\nBulkhead A\nEND",
                                         "CLOSEDGROUP " + Name + "\nBulkhead A\nEND"}) {
            SCOPED_TRACE(Block.substr(0, Block.find('\n')));
            TGeometryInterface Doc;
            Doc.LoadFromFile(Files / "opening-between-groups.geo");
            const std::string Before = Text(Doc);
            try {
                RunMacro(Doc, Block);
                ADD_FAILURE() << "accepted";
            } catch (const std::exception& E) {
                EXPECT_NE(std::string(E.what()).find("cannot be used: a name may not"), std::string::npos) << E.what();
            }
            EXPECT_EQ(Text(Doc), Before);
        }
}

}  // namespace
}  // namespace sarnova::test
