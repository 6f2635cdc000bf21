// Faults an independent look at the documents found: a count that does not fit its list, names the
// entity tree gives that the file cannot give back, and undo steps that are not exact. Each case loads a
// document the program wrote, edits it through the program's own paths and compares bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/DocumentFixture.h"
#include "document/GeoFace.h"
#include "document/GeometryClasses.h"
#include "entities/GNPatch.h"
#include "foundation/Console.h"
#include "platform/Menu.h"

namespace sarnova::test {
namespace {

const char* const PeriodicSurface = R"GEO([TBSplineSurface]
KnotType=Periodic
KnotU=[0 1 2 3 4 5 6 7]
KnotV=[0 0.5 1 1.5 2 2.5]
MinUParameter=2
MinVParameter=0.5
MaxUParameter=5
MaxVParameter=2
OrderU=3
OrderV=2
NumU=5
NumV=4
     0.000000      0.000000      0.000000      1.000
     0.000000      1.000000      0.500000      1.000
     0.000000      2.000000      1.000000      1.000
     0.000000      3.000000      1.500000      1.000
     1.000000      0.000000      0.250000      1.000
     1.000000      1.000000      0.750000      1.000
     1.000000      2.000000      1.250000      1.000
     1.000000      3.000000      1.750000      1.000
     2.000000      0.000000      0.000000      1.000
     2.000000      1.000000      0.500000      1.000
     2.000000      2.000000      1.000000      1.000
     2.000000      3.000000      1.500000      1.000
     3.000000      0.000000      0.250000      1.000
     3.000000      1.000000      0.750000      1.000
     3.000000      2.000000      1.250000      1.000
     3.000000      3.000000      1.750000      1.000
     4.000000      0.000000      0.000000      1.000
     4.000000      1.000000      0.500000      1.000
     4.000000      2.000000      1.000000      1.000
     4.000000      3.000000      1.500000      1.000
Name=Hull
NumULine=12

$SARNOVAVERSION 8.0.3.120
)GEO";
const char* const SmallNetwork = R"GEO([TXTCurve]
Name=Rib1
CurveOptions=[]
TangentRibbon=None
NumConstraints=0
NumPoints=4
3.000000 0.000000 0.000000
3.000000 0.980000 1.000000
3.000000 1.330000 2.000000
3.000000 1.400000 3.000000

[TXTCurve]
Name=Rib2
CurveOptions=[]
TangentRibbon=None
NumConstraints=0
NumPoints=4
9.000000 0.000000 0.000000
9.000000 1.540000 1.000000
9.000000 2.090000 2.000000
9.000000 2.200000 3.000000

[TXTCurve]
Name=Rib3
CurveOptions=[]
TangentRibbon=None
NumConstraints=0
NumPoints=4
15.000000 0.000000 0.000000
15.000000 1.610000 1.000000
15.000000 2.185000 2.000000
15.000000 2.300000 3.000000

[TXTCurve]
Name=Rib4
CurveOptions=[]
TangentRibbon=None
NumConstraints=0
NumPoints=4
21.000000 0.000000 0.000000
21.000000 1.050000 1.000000
21.000000 1.425000 2.000000
21.000000 1.500000 3.000000

[TXTCurve]
Name=Spine
CurveOptions=[]
TangentRibbon=None
NumConstraints=0
NumPoints=4
3.000000 0.000000 0.000000 (Bead at Address 0:0.000000 on Curve Rib1)
9.000000 0.000000 0.000000 (Bead at Address 0:0.000000 on Curve Rib2)
15.000000 0.000000 0.000000 (Bead at Address 0:0.000000 on Curve Rib3)
21.000000 0.000000 0.000000 (Bead at Address 0:0.000000 on Curve Rib4)

[TXTCurve]
Name=Gunwale
CurveOptions=[]
TangentRibbon=None
NumConstraints=0
NumPoints=4
3.000000 1.400000 3.000000 (Bead at Address 1:0.000000 on Curve Rib1)
9.000000 2.200000 3.000000 (Bead at Address 1:0.000000 on Curve Rib2)
15.000000 2.300000 3.000000 (Bead at Address 1:0.000000 on Curve Rib3)
21.000000 1.500000 3.000000 (Bead at Address 1:0.000000 on Curve Rib4)

[TXTSurface]
Name=Panel
Options=sptGregory,False,True,False,True,True,False,0,False,0.017453292519943296
NumCurves=6
Rib1
Rib2
Rib3
Rib4
Spine
Gunwale
DrawParameters=TRUE

$SARNOVAVERSION 8.0.3.120
)GEO";
const char* const CoonsBoundaries = R"GEO([TBSpline]
Order=4
NumPoints=4
  0.000000   0.000000   0.000000
  3.000000   0.000000   1.000000
  7.000000   0.000000   1.000000
 10.000000   0.000000   0.000000
Name=Bottom

[TBSpline]
Order=4
NumPoints=4
 10.000000   0.000000   0.000000
 10.000000   3.000000   1.000000
 10.000000   7.000000   1.000000
 10.000000  10.000000   0.000000
Name=Right

[TBSpline]
Order=4
NumPoints=4
 10.000000  10.000000   0.000000
  7.000000  10.000000   1.000000
  3.000000  10.000000   1.000000
  0.000000  10.000000   0.000000
Name=Top

[TBSpline]
Order=4
NumPoints=4
  0.000000  10.000000   0.000000
  0.000000   7.000000   1.000000
  0.000000   3.000000   1.000000
  0.000000   0.000000   0.000000
Name=Left

[TCoonsPatch]
InterpolationMethod=cpBiCubic
NumCurves=4
Bottom
Right
Top
Left
Name=Deck
DrawParameters=FALSE
NumVLine=10

$SARNOVAVERSION 8.0.3.120
)GEO";
const char* const ExtrusionIntoClosedGroup = R"GEO([TClosedGroup]
Name=Grp
NumParameters=0

[TPolyline]
NumPoints=3
     0.000      0.000      0.000
     4.000      0.000      1.000
     8.000      0.000      1.500
Name=Chine

[End Group]

[TExtrudedSurface]
Curve1=Chine
Curve2=
Options=[eoRotateWithPath, eoOrientWithPath, eoCentreWithPath, eoScaleShape]
Divisions=1
MinExtrusion= 0.00000000000000E+0000
MaxExtrusion= 1.00000000000000E+0001
Name=Web
DrawParameters=TRUE
DrawOutline=TRUE

$SARNOVAVERSION 8.0.3.120
)GEO";
const char* const UnnamedCurve = R"GEO([TBSpline]
Order=4
NumPoints=2
 12.000000   0.000000   0.000000
 12.000000   2.000000   1.000000

$SARNOVAVERSION 8.0.3.120
)GEO";

const char* const OpenGroupMemberInClosed = R"GEO([TClosedGroup]
Name=Outer
NumParameters=0

[TPolyline]
NumPoints=2
     0.000      0.000      0.000
     1.000      0.000      0.000
Name=P1

[TPolyline]
NumPoints=2
     0.000      3.000      0.000
     1.000      3.000      0.000
Name=P4

[End Group]

[TOpenGroup]
Name=Side
NumParameters=0
NumObjects=1
P4

$SARNOVAVERSION 8.0.3.120
)GEO";
const char* const ClosedGroupOfBeadedCurves = R"GEO([TClosedGroup]
Name=Group1
NumParameters=0

[TXTCurve]
Name=Gunwale
CurveOptions=[]
TangentRibbon=None
NumConstraints=1
TXTPolylineConstraint
NumPoints=4
3.000000 1.400000 3.000000 (Bead at Address 1:0.000000 on Curve Rib1)
9.000000 2.200000 3.000000
15.000000 2.300000 3.000000 (Bead at Address 1:0.000000 on Curve Rib3)
21.000000 1.500000 3.000000

[TXTCurve]
Name=Rib3
CurveOptions=[]
TangentRibbon=None
NumConstraints=0
NumPoints=4
15.000000 0.000000 0.000000
15.000000 1.610000 1.000000
15.000000 2.185000 2.000000
15.000000 2.300000 3.000000

[TXTCurve]
Name=Rib1
CurveOptions=[]
TangentRibbon=None
NumConstraints=0
NumPoints=4
3.000000 0.000000 0.000000
3.000000 0.980000 1.000000
3.000000 1.330000 2.000000
3.000000 1.400000 3.000000

[End Group]

$SARNOVAVERSION 8.0.3.120
)GEO";

class FoundDocumentFaults : public TDocumentFixture {
protected:
    // Loads Text from a file; the console lines of the load are kept in Said.
    void Load(TGeometryInterface& Doc, const std::string& Contents) {
        std::ofstream(Dir / "in.geo", std::ios::binary) << Contents;
        Said.clear();
        GConsole->OnLine = [this](const std::string& L) { Said.push_back(L); };
        Doc.LoadFromFile(Dir / "in.geo");
        GConsole->OnLine = [](const std::string&) {};
    }
    // The bytes a save writes (keeping the undo history).
    std::string Bytes(TGeometryInterface& Doc) {
        Doc.TGeometryList::SaveToFile(Dir / "out.geo");
        std::ifstream In(Dir / "out.geo", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(In), {});
    }
    bool Warned() const {
        return std::any_of(Said.begin(), Said.end(), [](const std::string& L) { return L.rfind("Warning", 0) == 0; });
    }
    // Saves Doc, reopens the file and gives the reopened text; Said holds what the reopen said.
    std::string Reopened(TGeometryInterface& Doc) {
        TGeometryInterface Again;
        Load(Again, Bytes(Doc));
        return Bytes(Again);
    }
    static std::string Replace(std::string S, const std::string& From, const std::string& To) {
        const auto At = S.find(From);
        return At == std::string::npos ? S : S.replace(At, From.size(), To);
    }
    std::vector<std::string> Said;
};

// An order that does not fit the knot list of a periodic surface is a count like any other.
TEST_F(FoundDocumentFaults, PeriodicSurfaceOrderThatDoesNotFitItsKnotsIsKeptAndNamed) {
    for (const char* Change : {"OrderU=1", "OrderU=2", "OrderU=4", "OrderU=5", "OrderV=1", "OrderV=3", "OrderV=4"}) {
        const std::string Key = std::string(Change).substr(0, 6);
        const std::string Was = Key == "OrderU" ? "OrderU=3" : "OrderV=2";
        const std::string Changed = Replace(PeriodicSurface, Was, Change);
        SCOPED_TRACE(Change);
        TGeometryInterface Doc;
        Load(Doc, Changed);
        EXPECT_TRUE(Warned()) << "nothing said";
        EXPECT_EQ(Bytes(Doc), Changed);
    }
}

// Names the entity tree gives (SetName) to curves that other blocks list must read back, and a name taken
// by another entity, in any case, must not be given twice.
TEST_F(FoundDocumentFaults, TreeNamesOfListedCurvesReadBack) {
    struct TCase { const char* Document; const char* Entity; std::string Name; };
    const std::vector<TCase> Cases = {
        {SmallNetwork, "Rib2", "rib3"},       {SmallNetwork, "Rib2", "Rib3"},
        {SmallNetwork, "Rib2", ""},           {SmallNetwork, "Rib2", "Stn 1 "},
        {SmallNetwork, "Rib1", "Name=X"},     {SmallNetwork, "Rib2", std::string(300, 'y')},
        {CoonsBoundaries, "Left", "Name=X"},  {CoonsBoundaries, "Left", "DrawParameters=TRUE"},
        {CoonsBoundaries, "Left", ""},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::string(C.Entity) + " -> \"" + C.Name.substr(0, 20) + "\"");
        TGeometryInterface Doc;
        Load(Doc, C.Document);
        TGeometry* E = Doc.FindByName(C.Entity);
        ASSERT_NE(E, nullptr);
        try {
            E->SetName(C.Name);
        } catch (const std::exception&) {
            continue;  // refused with a message: fine
        }
        const std::string Written = Bytes(Doc);
        EXPECT_EQ(Reopened(Doc), Written);
        EXPECT_FALSE(Warned()) << (Said.empty() ? "" : Said.front());
    }
}

// One menu command and its Undo give back the bytes, whatever the command reaches outside the entity it
// was given: an extrusion's curve, an unnamed curve, an open group's member inside a closed group.
TEST_F(FoundDocumentFaults, AMenuCommandThenUndoGivesBackTheBytes) {
    struct TCase { const char* Document; const char* Item; };
    for (const TCase& C : {TCase{ExtrusionIntoClosedGroup, "Grp:Explode"}, TCase{UnnamedCurve, ":Extrude a Surface"},
                           TCase{OpenGroupMemberInClosed, "Outer:Explode"}}) {
        SCOPED_TRACE(C.Item);
        TGeometryInterface Doc;
        Load(Doc, C.Document);
        const std::string Before = Bytes(Doc);
        TMenuItem* Command = PopupItem(Doc, C.Item);
        ASSERT_NE(Command, nullptr);
        Command->Click();
        Doc.Undo();
        EXPECT_EQ(Bytes(Doc), Before);
    }
}

// A name that a block still gives for an entity no longer there (the opening's "Hold", whose group was
// renamed in the file) is not given to another entity by a rename, typed or by macro, nor by the name
// a command makes up: the opening would follow that entity through an undo and bind to it on the next
// reading. The rename, its undo and its redo give the bytes.
TEST_F(FoundDocumentFaults, ARenameNeverTakesTheNameOfAnEntityThatIsGone) {
    std::ifstream File(std::filesystem::path(SARNOVA_SOURCE_DIR) / "tests/document/files/opening-between-groups.geo",
                       std::ios::binary);
    const std::string Dangling = Replace(std::string(std::istreambuf_iterator<char>(File), {}), "Name=Hold\n", "Name=Aft\n");
    struct TCase { const char* Macro; const char* Entity; const char* Typed; };
    for (const TCase& C : {TCase{"Aft.NAME=Hold", nullptr, nullptr}, TCase{"Peak.NAME=hold", nullptr, nullptr},
                           TCase{nullptr, "Aft", "Hold"}, TCase{nullptr, "Bulkhead A", "HOLD"}}) {
        SCOPED_TRACE(C.Macro != nullptr ? C.Macro : C.Typed);
        TGeometryInterface Doc;
        Load(Doc, Dangling);
        const std::string Before = Bytes(Doc);
        if (C.Macro != nullptr)
            RunMacro(Doc, C.Macro);
        else
            Doc.FindByName(C.Entity)->SetName(C.Typed);
        const std::string Renamed = Bytes(Doc);
        ASSERT_NE(Renamed, Before) << "nothing renamed";
        // The opening still names Hold, which no entity bears.
        EXPECT_NE(Renamed.find(" <-> Hold\n"), std::string::npos);
        std::string Upper = Renamed;
        std::transform(Upper.begin(), Upper.end(), Upper.begin(), [](unsigned char Ch) { return std::toupper(Ch); });
        EXPECT_EQ(Upper.find("\nNAME=HOLD\n"), std::string::npos) << "an entity took the name Hold";
        EXPECT_EQ(Reopened(Doc), Renamed);
        Doc.Undo();
        EXPECT_EQ(Bytes(Doc), Before);
        Doc.Redo();
        EXPECT_EQ(Bytes(Doc), Renamed);
    }
}

// Every name a rename gives, by macro or typed, is one no other entity of the file bears, inside a closed
// group or outside it: the file then names each entity once, reopens as written, undoes to its bytes,
// and an Explode of the group keeps every reference on the entity it named.
TEST_F(FoundDocumentFaults, ARenameNeverTakesANameBorneInsideOrAroundAGroup) {
    std::ifstream File(std::filesystem::path(SARNOVA_SOURCE_DIR) / "tests/document/files/ruled-curve-in-closed-group.geo",
                       std::ios::binary);
    const std::string Document(std::istreambuf_iterator<char>(File), {});
    // The names the file's blocks give, and the references of its surfaces, as lines.
    const auto Lines = [](const std::string& Text, const std::string& Key) {
        std::vector<std::string> Found;
        for (std::size_t At = Text.find("\n" + Key); At != std::string::npos; At = Text.find("\n" + Key, At + 1))
            Found.push_back(Text.substr(At + 1, Text.find('\n', At + 1) - At - 1));
        return Found;
    };
    const auto Unique = [](std::vector<std::string> Names) {
        for (std::string& N : Names) std::transform(N.begin(), N.end(), N.begin(), [](unsigned char C) { return std::toupper(C); });
        std::sort(Names.begin(), Names.end());
        return std::adjacent_find(Names.begin(), Names.end()) == Names.end();
    };
    std::vector<std::string> Names;
    for (const std::string& Line : Lines(Document, "Name=")) Names.push_back(Line.substr(5));
    ASSERT_TRUE(Unique(Lines(Document, "Name=")));
    for (const char* Renamed : {"Flag", "Side"})
        for (std::size_t I = 0; I < Names.size(); ++I) {
            // Typed and by macro in turn.
            const std::string& Taken = Names[I];
            const bool Typed = I % 2 == 1;
            SCOPED_TRACE(std::string(Renamed) + (Typed ? " typed " : " by macro ") + Taken);
            TGeometryInterface Doc;
            Load(Doc, Document);
            const std::string Before = Bytes(Doc);
            Said.clear();
            GConsole->OnLine = [this](const std::string& L) { Said.push_back(L); };
            if (Typed)
                Doc.FindByName(Renamed)->SetName(Taken);
            else
                RunMacro(Doc, std::string(Renamed) + ".NAME=" + Taken);
            GConsole->OnLine = [](const std::string&) {};
            // Another entity bears every name taken but the entity's own: the name given instead is said.
            const bool InUse = std::any_of(Said.begin(), Said.end(), [](const std::string& L) {
                return L.find(" is in use, ") != std::string::npos;
            });
            EXPECT_EQ(InUse, Taken != Renamed);
            const std::string After = Bytes(Doc);
            EXPECT_TRUE(Unique(Lines(After, "Name="))) << After;
            EXPECT_EQ(Reopened(Doc), After);
            TMenuItem* Explode = PopupItem(Doc, "Group1:Explode");
            ASSERT_NE(Explode, nullptr);
            Explode->Click();
            const std::string Exploded = Bytes(Doc);
            EXPECT_TRUE(Unique(Lines(Exploded, "Name="))) << Exploded;
            EXPECT_EQ(Lines(Exploded, "Curve"), Lines(After, "Curve"));
            Doc.Undo();
            Doc.Undo();
            EXPECT_EQ(Bytes(Doc), Before);
        }
}

// A name borne twice inside a closed group renames the twin alone, to a name the file does not hold,
// wherever the twin stands among the members: every other line is read and written as it was.
TEST_F(FoundDocumentFaults, ATwinInAClosedGroupRenamesOnlyItself) {
    const auto Polyline = [](int X, const std::string& Name) {
        // As the writer sets a coordinate: right-aligned in ten places.
        const std::string Digits = std::to_string(X) + ".000";
        const std::string At = std::string(10 - Digits.size(), ' ') + Digits;
        return "[TPolyline]\nNumPoints=2\n" + At + "      0.000      0.000\n" + At + "      1.000      0.000\nName=" + Name +
               "\n\n";
    };
    const std::string Twin = Polyline(99, "Stn1");
    const std::string Members[] = {Polyline(1, "Stn1"), Polyline(2, "Stn2"), Polyline(3, "Stn3")};
    for (int At = 1; At <= 3; ++At) {
        SCOPED_TRACE("twin after member " + std::to_string(At));
        std::string Text = "[TClosedGroup]\nName=Box\nNumParameters=0\n\n";
        for (int I = 0; I < 3; ++I) Text += Members[I] + (I + 1 == At ? Twin : "");
        Text += "[End Group]\n\n[TOpenGroup]\nName=Mid\nNumParameters=0\nNumObjects=1\nStn2\n\n$SARNOVAVERSION 8.0.3.120\n";
        TGeometryInterface Doc;
        Load(Doc, Text);
        const std::string Saved = Bytes(Doc);
        // Line by line: only the twin's name differs, and says so.
        std::vector<std::string> Was, Now;
        for (std::size_t I = 0, J; (J = Text.find('\n', I)) != std::string::npos; I = J + 1) Was.push_back(Text.substr(I, J - I));
        for (std::size_t I = 0, J; (J = Saved.find('\n', I)) != std::string::npos; I = J + 1) Now.push_back(Saved.substr(I, J - I));
        ASSERT_EQ(Was.size(), Now.size()) << Saved;
        std::vector<std::string> Changed;
        for (std::size_t I = 0; I < Was.size(); ++I)
            if (Was[I] != Now[I]) Changed.push_back(Was[I] + " -> " + Now[I]);
        ASSERT_EQ(Changed.size(), 1u) << Saved;
        EXPECT_EQ(Changed[0].rfind("Name=Stn1 -> Name=", 0), 0u) << Changed[0];
        EXPECT_EQ(Text.find("\n" + Changed[0].substr(13) + "\n"), std::string::npos) << "a name the file holds: " << Changed[0];
        EXPECT_NE(Saved.find("    99.000      1.000      0.000\n" + Changed[0].substr(13) + "\n"), std::string::npos);
        EXPECT_TRUE(Warned());
        EXPECT_EQ(Reopened(Doc), Saved);
    }
}

// Deleting a boundary curve deletes its patch too, and the console names what went with it; nothing
// is said when the patch goes with the curve by the user's own choice, or when the document is closed.
TEST_F(FoundDocumentFaults, DeletingABoundaryCurveNamesThePatchThatGoesWithIt) {
    std::ifstream WeightedFile(std::filesystem::path(SARNOVA_SOURCE_DIR) / "tests/document/files/weighted-patch.geo",
                               std::ios::binary);
    const std::string WeightedPatch(std::istreambuf_iterator<char>(WeightedFile), {});
    struct TCase { std::string Document; const char* Selected; const char* Patch; bool Said; };
    for (const TCase& C : {TCase{CoonsBoundaries, "Left", "Deck", true}, TCase{WeightedPatch, "C3", "Cover", true},
                           TCase{CoonsBoundaries, "Left,Deck", "Deck", false}, TCase{WeightedPatch, "Cover,C1,C2", "Cover", false}}) {
        SCOPED_TRACE(C.Selected);
        TGeometryInterface Doc;
        Load(Doc, C.Document);
        const std::string Before = Bytes(Doc);
        RunMacro(Doc, std::string("SELECT NONE;SELECT ") + C.Selected, true);
        Said.clear();
        GConsole->OnLine = [this](const std::string& L) { Said.push_back(L); };
        Doc.DeleteSelected();
        GConsole->OnLine = [](const std::string&) {};
        EXPECT_EQ(Doc.FindByName(C.Patch), nullptr);
        const std::string Curve = std::string(C.Selected).substr(0, std::string(C.Selected).find(','));
        const bool Named = std::any_of(Said.begin(), Said.end(), [&](const std::string& L) {
            return L.find(C.Patch) != std::string::npos && L.find(Curve) != std::string::npos;
        });
        EXPECT_EQ(Named, C.Said) << (Said.empty() ? "nothing said" : Said.front());
        Doc.Undo();
        EXPECT_EQ(Bytes(Doc), Before);
    }
    // Closed, a document whose patch stands before its curves frees a curve while the patch is there.
    const std::string Coons = CoonsBoundaries;
    const std::size_t Deck = Coons.find("[TCoonsPatch]"), Version = Coons.find("$SARNOVAVERSION");
    TGeometryInterface Doc;
    Load(Doc, Coons.substr(Deck, Version - Deck) + Coons.substr(0, Deck) + Coons.substr(Version));
    ASSERT_NE(Doc.FindByName("Deck"), nullptr);
    Said.clear();
    GConsole->OnLine = [this](const std::string& L) { Said.push_back(L); };
    Doc.Clear();
    GConsole->OnLine = [](const std::string&) {};
    EXPECT_TRUE(Said.empty()) << Said.front();
}

// Grouping some of a patch's curves without the patch would leave it unable to find them: the grouping
// is refused in words naming the patch, and the document and the patch stay as they were.
TEST_F(FoundDocumentFaults, GroupingSomeOfAPatchsCurvesKeepsThePatch) {
    std::ifstream WeightedFile(std::filesystem::path(SARNOVA_SOURCE_DIR) / "tests/document/files/weighted-patch.geo",
                               std::ios::binary);
    const std::string WeightedPatch(std::istreambuf_iterator<char>(WeightedFile), {});
    struct TCase { std::string Document; const char* Curves; const char* Patch; };
    for (const TCase& C : {TCase{CoonsBoundaries, "Left,Right", "Coons Patch Deck"},
                           TCase{WeightedPatch, "C1,C2", "N-Sided Patch Cover"}, TCase{WeightedPatch, "C3,Q1", "N-Sided Patch Cover"}}) {
        SCOPED_TRACE(C.Curves);
        TGeometryInterface Doc;
        Load(Doc, C.Document);
        const std::string Before = Bytes(Doc);
        RunMacro(Doc, std::string("SELECT NONE;SELECT ") + C.Curves, true);
        TMenuItem Items;
        GGeometryClasses->AddGroupMenuItems(Items, Doc);
        TMenuItem* Group = Items.Find("Create Closed Group");
        ASSERT_NE(Group, nullptr);
        std::string Refusal;
        try {
            Group->Click();
        } catch (const std::exception& E) {
            Refusal = E.what();
        }
        EXPECT_NE(Refusal.find(std::string(": ") + C.Patch + " rests on it and stays outside the group"), std::string::npos)
            << Refusal;
        EXPECT_EQ(Bytes(Doc), Before);
        // The patch is still made on its curves (an N-sided patch has no extents of its own).
        if (auto* Patch = dynamic_cast<TGeoNPatch*>(Doc.FindByName("Cover")))
            EXPECT_TRUE(Patch->IsValid());
        else if (TGeometry* Deck = Doc.FindByName("Deck"))
            EXPECT_GT(Deck->GetExtents().Max.X, Deck->GetExtents().Min.X);
        else
            ADD_FAILURE() << "no patch";
    }
}

// Every file the program writes ends with a line end: a last line without one was cut, whatever it
// holds, and the reader says so with its number; the version line alone without one is no cut.
TEST_F(FoundDocumentFaults, AFileCutInsideItsLastLineSaysSo) {
    const std::string Whole = "[TPolyline]\nNumPoints=2\n     0.000      0.000      0.000\n     8.500      2.250      1.875\nName=Deckline\n\n";
    struct TCase { std::string Text; int CutLine; };  // 0: not cut
    for (const TCase& C : {TCase{Whole.substr(0, Whole.size() - 5), 5}, TCase{Whole.substr(0, Whole.find("1.875") + 3), 4},
                           TCase{Whole + "$SARNOVAVERSION 8.0.3.120", 0}, TCase{Whole + "$SARNOVAVERSION 8.0.3.120\n", 0},
                           TCase{Whole + "$SARNOVAVERSION 8.0.", 7}, TCase{Whole + "$SARNOVAVERSION 8.0", 7},
                           TCase{Whole + "$SARNOVAVERSION", 7}}) {
        SCOPED_TRACE(C.Text.substr(C.Text.size() - 12));
        TGeometryInterface Doc;
        Load(Doc, C.Text);
        EXPECT_EQ(Warned(), C.CutLine > 0);
        if (C.CutLine > 0) {
            EXPECT_NE(Said.back().find("ends inside line " + std::to_string(C.CutLine) + ","), std::string::npos) << Said.back();
        }
    }
}

// A B-spline made from fewer points than the cubic order takes the order of its points, and reopens
// without a word.
TEST_F(FoundDocumentFaults, ABSplineFromTwoOrThreePointsTakesTheirOrder) {
    for (const char* Points : {"0 0 0;4 1 0", "0 0 0;4 1 0;8 0 1"}) {
        SCOPED_TRACE(Points);
        TGeometryInterface Doc;
        RunMacro(Doc, std::string("POLYLINE Chine;") + Points + ";END", true);
        TMenuItem* Convert = PopupItem(Doc, "Chine:Create a BSpline from Points");
        ASSERT_NE(Convert, nullptr);
        Convert->Click();
        const std::string Written = Bytes(Doc);
        const int Count = std::string(Points).find(';', 7) == std::string::npos ? 2 : 3;
        EXPECT_NE(Written.find("Order=" + std::to_string(Count) + "\n"), std::string::npos) << Written;
        EXPECT_EQ(Reopened(Doc), Written);
        EXPECT_FALSE(Warned()) << Said.front();
    }
}

// Today this ends the test program (an exception leaves a destructor during the Undo): run it alone.
TEST_F(FoundDocumentFaults, UndoOfAChangeOfAClosedGroupOfBeadedNetworkCurvesGivesBackTheBytes) {
    TGeometryInterface Doc;
    Load(Doc, ClosedGroupOfBeadedCurves);
    const std::string Before = Bytes(Doc);
    RunMacro(Doc, "Group1.COLOR=Red");
    Doc.Undo();
    EXPECT_EQ(Bytes(Doc), Before);
}

}  // namespace
}  // namespace sarnova::test
