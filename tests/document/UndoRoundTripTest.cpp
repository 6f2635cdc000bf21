// Undo and redo on whole documents that hold every kind of entity: every edit's own step undoes to the
// text before it and redoes to the text after it, and after any series of edits undoing all of them
// gives back the saved text byte for byte, and redoing all gives back the edited text. An edit that is
// refused changes nothing: not the text, the undo and redo stacks nor the modified flag; every third
// edit follows an undo, so that there is a redo history to keep.
// SARNOVA_UNDO_EDITS sets the number of random edits a seed makes (40 by default, a few seconds);
// SARNOVA_UNDO_SEEDS sets the seeds: a count N runs seeds 1..N (5 by default), "A-B" runs seeds A..B;
// SARNOVA_LONG=1 runs 120 edits on each of seeds 1..100 unless those two say otherwise;
// SARNOVA_UNDO_DOCUMENT runs them on another document.
// SARNOVA_UNDO_LOG prints each edit as "EDIT <edit>"; SARNOVA_UNDO_CASE names a file of such edits, one a
// line, that UndoRoundTrip.FromFile runs (to cut a failing run down to the edits that show the fault).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "document/DocumentFixture.h"
#include "document/GeoFace.h"
#include "document/GeometryClasses.h"
#include "document/MemberLists.h"
#include "document/NestedPatchFiles.h"
#include "document/TestPoint.h"
#include "foundation/Console.h"
#include "foundation/MacroFile.h"
#include "foundation/PolyList.h"
#include "foundation/Polyline.h"
#include "entities/GSurface.h"
#include "foundation/TextFile.h"
#include "foundation/TextUtils.h"
#include "naval/GGroup.h"
#include "surfaces/Surface.h"
#include "platform/Menu.h"

namespace sarnova::test {
namespace {

namespace fs = std::filesystem;

const fs::path EveryKind = fs::path(SARNOVA_SOURCE_DIR) / "tests" / "golden" / "every-kind-reopen" / "input.geo";
// A curve network with its surface, a fitted Tarvo hull, compartments, groups and an opening.
// Every kind of block the document list itself reads, contour settings among them.
const fs::path WholeDocument = fs::path(SARNOVA_SOURCE_DIR) / "tests" / "golden" / "whole-document" / "input.geo";
// Three Tarvo curves, each offset in X from the one before.
const fs::path OffsetChain = fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / "offset-chain.geo";
const fs::path NetworkHull = fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / "network-hull-compartments.geo";
// The every-kind document with open groups inside open groups, a closed group inside a closed group, and
// names holding "=" (a polyline, a curve of a Coons patch, an open group).
const fs::path RichDocument = fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / "rich-document.geo";
// The network surface Panel on the curves Rib1-4, Spine and Gunwale.
const fs::path SmallNetwork = fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / "small-network.geo";
// A weighted N-sided patch Cover on the B-splines C1-C4, and polylines Q1-Q4 along them.
const fs::path WeightedPatch = fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / "weighted-patch.geo";
// A Coons patch on four B-splines.
const fs::path CoonsBoundaries = fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / "coons-boundaries.geo";
// The entities whose undo or reopening went wrong before (see EveryKindOfEditOnTheHardDocument).
const fs::path HardDocument = fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / "walk-kinds.geo";
// A polyline without a name and one named Rail.
const fs::path UnnamedCurve = fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / "unnamed-curve.geo";
// An extruded surface on the curve Chine of the closed group Grp.
const fs::path ExtrudeIntoClosedGroup = fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / "extrude-into-closed-group.geo";
// The closed group Group1 of the network curves Gunwale, Rib3 and Rib1; Gunwale has beads on the other two.
// The weighted N-sided patch of weighted-patch.geo with its edge C4 in the closed group Lid.
const fs::path PatchEdgeInClosedGroup =
    fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / "patch-edge-in-closed-group.geo";
const fs::path ClosedGroupBeads = fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / "closed-group-beads.geo";
// Three Tarvo curves and the hull on them.
const fs::path TarvoHull = fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / "tarvo-hull.geo";
// The curves of tarvo-hull.geo with Mid in the closed group Held, and a Tarvo surface Skin and the hull
// Body at the top listing all three.
const fs::path TarvoCurveInClosedGroup =
    fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / "tarvo-curve-in-closed-group.geo";
// The curves of tarvo-hull.geo, a Tarvo surface Skin on them, and the hull Body in the closed group G1.
const fs::path TarvoHullInClosedGroup =
    fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / "tarvo-hull-in-closed-group.geo";
// An N-sided patch Lid on the B-splines Edge1-Edge5.
const fs::path NSidedPatch = fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / "n-sided-gregory.geo";
// A ruled surface Side on C1 and on C3 of the closed group Group1, beside the B-spline C2 and a polyline.
const fs::path RuledCurveInClosedGroup =
    fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / "ruled-curve-in-closed-group.geo";
// The Tarvo surface Shell and the hull Barge on the Tarvo curves Frame1-3, the network surface Panel on
// the curves Rib1-4, Spine and Gunwale, and an opening.
const fs::path EveryCountKind = fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / "every-count-kind.geo";
// The Tarvo curves Frame1-3 under the surface Shell and the hull Barge: Frame2 is offset in X from Frame1
// and lies in a yaw plane, Frame3 is offset in X from Frame2. The network curve Deck is offset in Y from
// Sheer, which stands after it, and Rail in Z from Sheer.
const fs::path OffsetConstraints = fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / "offset-constraints.geo";
// The network curves Rib7 and Spine1 in the closed group G, and the network surface Panel1 on them at the
// top, out of their reach.
const fs::path NetworkBesideItsCurvesGroup =
    fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / "network-beside-its-curves-group.geo";
// The network curves Chine, Stay and Sheer, whose free points follow their beads on the ribs Rib1-3
// elastically, and the network surface Side on Rib1, Rib3 and Chine.
const fs::path ElasticNetwork = fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / "elastic-network.geo";
// The Tarvo surface Shell before its three curves Frame1, Frame2 and Frame3.
const fs::path TarvoSurfaceFirst = fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / "tarvo-surface-first.geo";

// One user action: a macro (lines joined by ';'), "POPUP <entity>:<item>", a macro that selects
// ending in ";MENU <item>", the item of the menu offered for the selection, a macro that selects ending
// in ";ADDSELECTED <group>", the Groups window's "Add Selected" of that closed group, "ADDSELECTED
// <group>:<entity>,<entity>..." the same for a group inside another one, with those entities beside it
// selected, or "RENAME <entity>\t<name>", a name typed in an entity tree.
using TEdit = std::string;

// A macro names an entity by the text before the first "." of its command's first word: a name holding
// a blank, a "." or an "=" is renamed as the entity trees rename, by the name typed.
TEdit RenameEdit(const std::string& Name, const std::string& NewName) {
    if (Name.find_first_of(" .=") == std::string::npos) return Name + ".NAME=" + NewName;
    return "RENAME " + Name + "\t" + NewName;
}

class UndoRoundTrip : public TDocumentFixture {
protected:
    // Runs the edit; false when it failed (what it did stays, as one undo step).
    bool Apply(TGeometryInterface& Doc, const TEdit& Edit) {
        try {
            if (Edit.rfind("RENAME ", 0) == 0) {
                const std::size_t Tab = Edit.find('\t');
                TGeometry* Entity = Doc.FindByName(Edit.substr(7, Tab - 7));
                if (Entity == nullptr) return false;
                Entity->SetName(Edit.substr(Tab + 1));
                return true;
            }
            if (Edit.rfind("POPUP ", 0) == 0) {
                TMenuItem* Item = PopupItem(Doc, Edit.substr(6));
                if (Item == nullptr || !Item->Enabled) return false;
                Item->Click();
                return true;
            }
            if (const std::size_t Menu = Edit.find(";MENU "); Menu != std::string::npos) {
                RunMacro(Doc, Edit.substr(0, Menu), true);
                TMenuItem Items;
                GGeometryClasses->AddGroupMenuItems(Items, Doc);
                TMenuItem* Item = Items.Find(Edit.substr(Menu + 6));
                if (Item == nullptr || !Item->Enabled) return false;
                Item->Click();
                return true;
            }
            if (Edit.rfind("ADDSELECTED ", 0) == 0) {
                // The Groups window of a group that stands inside another: the entities beside it selected.
                const std::size_t Colon = Edit.find(':');
                TGeoClosedGroup* Group = nullptr;
                for (const TGeometryList* List : MemberListsWithin(Doc))
                    if (auto* Found = dynamic_cast<TGeoClosedGroup*>(List->FindByName(Edit.substr(12, Colon - 12))))
                        Group = Found;
                if (Group == nullptr) return false;
                TGeometryList& Beside = *Group->GetOwnerList();
                std::set<std::string> Picked;
                for (std::stringstream Names(Edit.substr(Colon + 1)); Names.good();) {
                    std::string Name;
                    std::getline(Names, Name, ',');
                    Picked.insert(Name);
                }
                for (int I = 0; I < Beside.Count(); ++I) Beside.Items(I).SetSelected(Picked.contains(Beside.Items(I).GetName()));
                Group->AddSelected();
                return true;
            }
            if (const std::size_t Add = Edit.find(";ADDSELECTED "); Add != std::string::npos) {
                RunMacro(Doc, Edit.substr(0, Add), true);
                auto* Group = dynamic_cast<TGeoClosedGroup*>(Doc.FindByName(Edit.substr(Add + 13)));
                if (Group == nullptr) return false;
                Group->AddSelected();
                return true;
            }
            RunMacro(Doc, Edit, true);
            return true;
        } catch (const std::exception& E) {
            if (std::getenv("SARNOVA_UNDO_LOG") != nullptr) std::fprintf(stderr, "ERROR %s\n", E.what());
            LastError = E.what();
            return false;
        }
    }

    // The error of the last edit that failed.
    std::string LastError;

    // Edit takes Taken into a closed group, or is refused with every text of Refusal in its message when
    // that is not empty. Refused: the bytes, the undo history and Owner's surface (SetUp) stay as they
    // were. Taken: Owner's surface is Surface once grouped, redone and reopened, SetUp once undone, and
    // one undo and one redo give the bytes back.
    void ExpectTakenWholeOrRefusedInWords(TGeometryInterface& Doc, const TEdit& Edit, const std::vector<std::string>& Refusal,
                                          const std::string& Taken, const std::string& Owner,
                                          const std::vector<TMVector>& SetUp, const std::vector<TMVector>& Surface);

    // Doc saved and read back reads as it was written, and no line said on reading holds About.
    void ExpectReadsBackSayingNothingOf(TGeometryInterface& Doc, const std::string& About) {
        Doc.TGeometryList::SaveToFile(Dir / "reread.geo");
        std::vector<std::string> Said;
        GConsole->OnLine = [&](const std::string& Line) { Said.push_back(Line); };
        TGeometryInterface Again;
        Again.LoadFromFile(Dir / "reread.geo");
        GConsole->OnLine = [](const std::string&) {};
        for (const std::string& Line : Said) EXPECT_EQ(Line.find(About), std::string::npos) << Line;
        EXPECT_EQ(Text(Again), Text(Doc));
    }

    // Edit run on Doc and on Oracle (the same entities standing elsewhere) gives Doc the Oracle's part of
    // the text; the file reads back saying nothing damaged, one undo gives back the bytes before, one redo
    // the bytes after.
    void ExpectEditAsOracleInOneStep(TGeometryInterface& Doc, TGeometryInterface& Oracle, const TEdit& Edit,
                                     const std::function<std::string(const std::string&)>& Part) {
        const std::string Before = Text(Doc);
        ASSERT_TRUE(Apply(Doc, Edit)) << LastError;
        ASSERT_TRUE(Apply(Oracle, Edit)) << LastError;
        const std::string After = Text(Doc);
        EXPECT_EQ(Part(After), Part(Text(Oracle)));
        ExpectReadsBackSayingNothingOf(Doc, "damaged");
        Doc.Undo();
        EXPECT_EQ(Text(Doc), Before);
        Doc.Redo();
        EXPECT_EQ(Text(Doc), After);
    }

    // On the small network: Setup, then Edit, which takes entities into a closed group, each step undone
    // and redone to the bytes. Refused: in words, nothing changed. Taken: no error, the Beads beads and
    // every curve of the surface kept, and Taken checks where the taken entities stand.
    template <class F>
    void ExpectTakenWholeOrRefused(const TEdit& Setup, const TEdit& Edit, bool Refused, std::size_t Beads, F Taken);

    // Loads File into Doc and returns the console lines that call a block damaged, Count their number.
    static std::string LoadSayingDamaged(TGeometryInterface& Doc, const fs::path& File, int& Count) {
        std::string Damaged;
        Count = 0;
        for (const std::string& Line : LinesSaid([&] { Doc.LoadFromFile(File); }))
            if (Line.find("damaged") != std::string::npos) {
                ++Count;
                Damaged += Line + "\n";
            }
        return Damaged;
    }

    // The blocks the document read by RoundTrip called damaged: a file the program wrote itself since
    // holds no others.
    int DamagedWhenOpened = 0;

    // The document saved to a file and opened again saves the same text, and calls no more blocks damaged
    // than the file the edits started from.
    void ExpectReopensTheSame(TGeometryInterface& Doc, const std::string& When) {
        // The list's own save: the document's would end its undo history.
        Doc.TGeometryList::SaveToFile(Dir / "walk.geo");
        TGeometryInterface Again;
        int Damaged = 0;
        const std::string Said = LoadSayingDamaged(Again, Dir / "walk.geo", Damaged);
        EXPECT_LE(Damaged, DamagedWhenOpened) << "reopened " << When << ":\n" << Said;
        const std::string Reopened = Text(Again), Written = Text(Doc);
        EXPECT_TRUE(Reopened == Written) << "reopened " << When << ", differs in: " << FirstDifferingLine(Written, Reopened);
    }

    // The line of Expected where Actual first differs from it, with the block's first line.
    static std::string FirstDifferingLine(const std::string& Expected, const std::string& Actual) {
        std::size_t Differs = 0;
        while (Differs < std::min(Expected.size(), Actual.size()) && Expected[Differs] == Actual[Differs]) ++Differs;
        const std::size_t Line = Expected.rfind('\n', Differs) == std::string::npos ? 0 : Expected.rfind('\n', Differs) + 1;
        const std::size_t Block = Expected.rfind("\n[", Differs);
        const std::string Head = Block == std::string::npos ? "" : Expected.substr(Block + 1, Expected.find('\n', Block + 1) - Block - 1);
        return Head + " ... " + Expected.substr(Line, Expected.find('\n', Line) - Line);
    }

    // The member lists of the closed groups found within the document are at least those of every group
    // that stands in it, at any depth, whatever the edits did to where they stand.
    static void ExpectEveryGroupFound(const TGeometryList& Doc, const std::string& Edit) {
        const std::vector<const TGeometryList*> Found = MemberListsWithin(Doc);
        const std::set<const TGeometryList*> Within(Found.begin(), Found.end());
        std::vector<const TGeometryList*> Lists{&Doc};
        for (std::size_t L = 0; L < Lists.size(); ++L)
            for (int I = 0; I < Lists[L]->Count(); ++I)
                if (auto* Group = dynamic_cast<TGeoClosedGroup*>(&Lists[L]->Items(I))) {
                    EXPECT_TRUE(Within.contains(&Group->Members())) << Group->GetName() << " not found after " << Edit;
                    Lists.push_back(&Group->Members());
                }
    }

    // Loads File, makes edits with Next (the document, the edit number; "" when done) and applies them,
    // then undoes every step and redoes every step, comparing the saved texts.
    template <class F>
    void RoundTrip(const fs::path& File, F Next) {
        TGeometryInterface Doc;
        LoadSayingDamaged(Doc, File, DamagedWhenOpened);
        const std::string Original = Text(Doc);
        int Edits = 0;
        for (;; ++Edits) {
            const TEdit Edit = Next(Doc, Edits);
            if (Edit.empty()) break;
            if (std::getenv("SARNOVA_UNDO_LOG") != nullptr) std::fprintf(stderr, "EDIT %s\n", Edit.c_str());
            // Every third edit comes after an undo, so that a refused edit has a redo history to keep.
            // The text before that undo; an empty document's text is empty too, hence the flag.
            std::string Undone;
            bool UndidFirst = false;
            if (Edits % 3 == 2 && Doc.CanUndo()) {
                Undone = Text(Doc);
                UndidFirst = true;
                ASSERT_NO_THROW(Doc.Undo()) << "undo before " << Edit;
            }
            const TUndoManager& History = Doc.GetUndoManager();
            const int StepsBefore = History.GetUndoStack().Count();
            const int RedoBefore = History.GetRedoStack().Count();
            const bool ModifiedBefore = Doc.GetModified();
            const std::string Before = Text(Doc);
            const bool Applied = Apply(Doc, Edit);
            if (std::getenv("SARNOVA_UNDO_LOG") != nullptr) {
                if (Applied) std::fprintf(stderr, "STEPS %d\n", History.GetUndoStack().Count());
                else std::fprintf(stderr, "REFUSED %s\n", Edit.c_str());
            }
            ASSERT_EQ(History.GetGroupDepth(), 0) << "a group stays open after " << Edit;
            if (!Applied) {
                // A refusal changes nothing: not the document, its history nor its modified flag.
                EXPECT_TRUE(Text(Doc) == Before) << "refused, but changed: " << Edit;
                EXPECT_EQ(History.GetUndoStack().Count(), StepsBefore) << "refused, but a step was left: " << Edit;
                EXPECT_EQ(History.GetRedoStack().Count(), RedoBefore) << "refused, but the redo history was lost: " << Edit;
                EXPECT_EQ(Doc.GetModified(), ModifiedBefore) << "refused, but marked modified: " << Edit;
                if (UndidFirst && Doc.CanRedo()) {
                    ASSERT_NO_THROW(Doc.Redo()) << "redo after the refused " << Edit;
                    EXPECT_TRUE(Text(Doc) == Undone) << "redo after the refused " << Edit;
                }
                continue;
            }
            // One edit, one step at most: a second would leave the user undoing half of it.
            EXPECT_LE(History.GetUndoStack().Count(), StepsBefore + 1) << "more than one undo step: " << Edit;
            // An edit that recorded nothing (a selection) keeps the redo history too.
            if (History.GetUndoStack().Count() == StepsBefore && UndidFirst && Doc.CanRedo()) {
                ASSERT_NO_THROW(Doc.Redo()) << "redo after " << Edit;
                EXPECT_TRUE(Text(Doc) == Undone) << "redo after " << Edit;
            }
            // Every step on its own: one undo gives back the text before the edit, one redo the text after.
            if (History.GetUndoStack().Count() != StepsBefore + 1) continue;
            const std::string After = Text(Doc);
            ASSERT_NO_THROW(Doc.Undo()) << "undo of " << Edit;
            EXPECT_EQ(Text(Doc), Before) << "after undoing " << Edit;
            ASSERT_NO_THROW(Doc.Redo()) << "redo of " << Edit;
            EXPECT_EQ(Text(Doc), After) << "after redoing " << Edit;
            ExpectEveryGroupFound(Doc, Edit);
            // Every document the walk reaches writes whole and reads back to the same bytes.
            ExpectReopensTheSame(Doc, "after " + Edit);
        }
        ExpectReopensTheSame(Doc, "after the edits");
        // The text between every two steps, last first: redoing all must pass through each of them.
        std::vector<std::string> Between{Text(Doc)};
        while (Doc.CanUndo()) {
            // Each edit makes one step at most: more means an undo recorded a new action of its own.
            ASSERT_LT(static_cast<int>(Between.size()), Edits + 1) << "undo keeps finding steps to take back";
            ASSERT_NO_THROW(Doc.Undo()) << "undo " << Between.size();
            Between.push_back(Text(Doc));
        }
        const int Steps = static_cast<int>(Between.size()) - 1;
        EXPECT_EQ(Between.back(), Original) << "after undoing " << Steps << " steps";
        for (int Step = 1; Step <= Steps; ++Step) {
            ASSERT_NO_THROW(Doc.Redo()) << "redo " << Step;
            if (Text(Doc) == Between[static_cast<std::size_t>(Steps - Step)]) continue;
            ADD_FAILURE() << "redo " << Step << " of " << Steps << " differs from the text that its undo left, in: "
                          << FirstDifferingLine(Between[static_cast<std::size_t>(Steps - Step)], Text(Doc));
            break;
        }
        EXPECT_FALSE(Doc.CanRedo());
    }

};

// Edits whose undo and redo lost or corrupted entities before.
TEST_F(UndoRoundTrip, KnownCases) {
    // The Tarvo curve T1 offset along Y from T0, and the surface Skin on both.
    const fs::path OffsetInGroup = Dir / "offset-in-group.geo";
    std::ofstream(OffsetInGroup, std::ios::binary)
        << "[TTarvoCurve]\nName=T0\nSurfaceOperation=Control\nNumConstraints=0\nOrder=4\nNumPoints=4\n"
           "0 0 0\n1 -1 0.5\n2 1 -0.5\n3 0 0\n\n"
           "[TTarvoCurve]\nName=T1\nSurfaceOperation=Control\nNumConstraints=1\nTOffsetConstraint\n ReferenceCurve=T0\n"
           " Axis=Y\nOrder=4\nNumPoints=4\n0 2 1\n1 1 1.5\n2 3 0.5\n3 2 1\n\n"
           "[TTarvoSurface]\nName=Skin\nNumCurves=2\nT1\nT0\n\n";
    const struct {
        const char* Name;
        std::vector<TEdit> Edits;
        fs::path Document = EveryKind;
    } Cases[] = {
        {"delete a Coons boundary", {"DELETE Top"}},
        {"delete an N-sided boundary", {"DELETE Edge3"}},
        {"delete the selected boundary", {"SELECT NONE;SELECT TOP;DELETE SELECTED"}},
        {"polyline from a boundary", {"POPUP Top:Control Points to Polyline"}},
        {"Tarvo curve from a boundary", {"POPUP Top:Convert Curve to TarvoCurve"}},
        {"renames", {"Stem.NAME=StemR", "Loft.NAME=LoftR", "XTCurve1.NAME=XTCurve1R", "NetSurface.NAME=NetR"}},
        // As an entity tree renames: the entities that keep their name in an object of their own.
        {"renames typed in a tree",
         {"RENAME Bow Profile\tBow Profile 2", "RENAME Stem\tStem 2", "RENAME Loft\tLoft 2", "RENAME XTCurve1\tXT 1",
          "RENAME NetSurface\tNet 2"}},
        {"delete a network surface", {"DELETE NetSurface"}},
        {"delete a Tarvo surface", {"DELETE Loft"}},
        {"delete everything", {"DELETE ALL"}},
        {"delete a curve of the hull", {"DELETE AftBoundary"}},
        {"delete a network boundary", {"DELETE NetBottom"}},
        {"delete an offset reference", {"DELETE Midship"}},
        {"delete the hull", {"DELETE TarvoHull1"}},
        {"delete an open group", {"DELETE Tanks"}},
        {"delete a group member", {"DELETE Store"}},
        // Deck, taken into a closed group, leaves the open group that listed it and goes with its boundary.
        {"delete the boundary of a patch that a closed group took from an open group",
         {"OPENGROUP O1;Deck;Roll;END", "CLOSEDGROUP G2;Deck;END", "DELETE Top"}},
        {"open group members added and removed", {"Tanks.ADD Line Bow", "Engine.DELETE Store"}},
        {"rename the setup", {"Setup.NAME=Layout"}},
        // The renamed setup leaves at the next change of the list; undoing that change puts it back as it was.
        {"rename the setup, then a copy", {"Setup.NAME=Layout", "SELECT NONE;SELECT Line;MOVE X=1 COPY"}},
        {"a plane over a B-spline of two points", {"POPUP Line:Create a BSpline from Points",
                                                   "SELECT NONE;SELECT Roll;MIRROR XZ -3"}},
        {"move everything, then a polyline from a Tarvo curve",
         {"SELECT ALL;MOVE X=-1", "POPUP Stem:Control Points to Polyline"}},
        {"delete a bead's host", {"DELETE XTCurve2"}},
        {"scale a curve of the hull", {"SELECT NONE;SELECT AftBoundary;SCALE X=2 Y=1 Z=0.5"}},
        // A copy of a curve names the curve it offsets; it must follow that curve's later renames like
        // the original does.
        {"rename after a copy of an offset curve", {"SELECT NONE;SELECT Frame;ROTATE Z=-77.1 COPY", "Stem.NAME=StemR"}},
        // The bead on XTCurve2 stays at its place along the host through undo and redo.
        {"move a bead's host", {"SELECT NONE;SELECT XTCurve2;MOVE X=-1.8 Y=1.4"}},
        {"scale a bead's host", {"SELECT NONE;SELECT XTCurve2;SCALE X=2 Y=1 Z=0.5"}},
        // A rename changes no shape: the hull keeps its figures through the edit, its undo and redo.
        {"rename a curve of the hull", {"Midship.NAME=MidshipR"}},
        // Undo gives the copy its curves back while the curve Frame offsets is still deleted.
        {"delete the offset reference of a copied surface's curve",
         {"SELECT NONE;SELECT Loft;SCALE X=1 Y=1.2 Z=0.7 COPY", "DELETE Stem"}},
        // OldSheer's points stand as read, off its blend; the conversion applies the blend first.
        {"a polyline from a blended Tarvo curve", {"POPUP OldSheer:Control Points to Polyline"}},
        {"a B-spline from a blended Tarvo curve", {"POPUP OldSheer:Convert TarvoCurve to BSpline"}},
        // The opening that undo gives back follows the undo of its group's rename.
        {"rename a group, then delete an opening on it", {"Tanks.NAME=TanksR12", "DELETE Manhole"}},
        // C2 offsets C1, which offsets C0. After C0 is scaled, C1 stands off it until something evaluates
        // C1: neither undoing the move of C2 nor converting C2 may leave C1 moved after undo all.
        {"scale the start of an offset chain, then move its end",
         {"SELECT NONE;SELECT C0;SCALE X=1 Y=0.9 Z=1.4", "SELECT NONE;SELECT C2;MOVE X=0.3 Y=-1.2"}, OffsetChain},
        // The contour settings keep their name: the rename is refused and records nothing.
        {"rename the contour settings", {"Contours.NAME=ContoursR916"}, WholeDocument},
        {"scale the start of an offset chain, then convert its end",
         {"SELECT NONE;SELECT C0;SCALE X=1 Y=0.9 Z=1.4", "POPUP C2:Control Points to Polyline"}, OffsetChain},
        // Flattened, the hull's figures are no numbers: its undo snapshot must not go through its block.
        {"flatten Tarvo curves and their hull", {"SELECT ALL;SCALE X=1 Y=0 Z=1"}, TarvoHull},
        {"flatten everything", {"SELECT ALL;SCALE X=1 Y=0 Z=1"}, RichDocument},
        {"flatten a group of groups", {"SELECT NONE;SELECT Spaces;SELECT Outer;SCALE X=0 Y=1 Z=1"}, RichDocument},
        // The flattened copies of a hull would have no numbers to write: the flattening is refused.
        {"copy a hull, flatten the copies, flatten all, delete a copy",
         {"SELECT NONE;SELECT TarvoHull1;MOVE X=2 COPY", "SELECT ALL;SCALE X=1 Y=0 Z=1 COPY", "SELECT ALL;SCALE X=1 Y=1 Z=0",
          "DELETE TarvoHull2"},
         RichDocument},
        // Frame lies in a yaw plane through its first point and offsets Stem: reopened, it keeps the
        // points it was written with, not the last digits its constraints give from them.
        {"turn a Tarvo curve on an offset and a yaw plane", {"SELECT NONE;SELECT Frame;ROTATE Z=69.0"}, RichDocument},
        // Names made unique by NAME= stay as they are through undo and redo.
        {"rename onto a name in use", {"Line.NAME=Stem", "Stem.NAME=Line"}},
        // The surface's copy in the group finds its curves outside the group through undo and redo.
        {"a network surface taken into a closed group, then out",
         {"CLOSEDGROUP Group1;Panel;END", "POPUP Group1:Explode", "SELECT Panel,Rib3;MENU Create Closed Group",
          "SELECT Panel,Spine;MENU Create Closed Group", "DELETE Rib1", "DELETE Gunwale"},
         SmallNetwork},
        // A boundary turned end for end keeps its ends where they were: the patch joins no ends, and the
        // next edit's step holds nothing of the reversal.
        {"reverse a boundary of a weighted N-sided patch, then other edits",
         {"POPUP C3:Reverse Points Order", "POLYLINE Flag;8 0 0;9 1 0;END", "Flag.COLOR=Red", "POPUP C1:Reverse Points Order",
          "SELECT NONE;SELECT C1;MOVE Y=0.5", "Flag.COLOR=Blue"},
         WeightedPatch},
        // Flattened, the curves close no loop. Undoing the deletion of one re-creates it, and the patch
        // is made afresh from the flattened curves; redone without that, the patch kept the loop it had
        // and pulled two curves along with the moved one.
        {"flatten a weighted N-sided patch's curves, give one back, move another",
         {"SELECT NONE;SELECT C1,C2,C3,C4;SCALE X=0 Y=1 Z=1", "DELETE C4", "SELECT NONE;SELECT C3;MOVE X=1.7"},
         WeightedPatch},
        // The name an extrusion gives its unnamed curve is part of the extrusion's step.
        {"extrude an unnamed curve", {"POPUP :Extrude a Surface"}, UnnamedCurve},
        {"extrude an unnamed curve along a named one", {"SELECT NONE;SELECT Rail;SELECT ALL;MENU Extrude Surface"}, UnnamedCurve},
        // The surface names a curve of a closed group; Explode links it to the copy put out, and undoing
        // the Explode gives the name back as it was.
        {"explode a closed group holding an extruded surface's curve", {"POPUP Grp:Explode"},
         ExtrudeIntoClosedGroup},
        // Undone, the copies Explode put out go while a patch outside the group names one of them: it
        // keeps the name, which finds the group's member again.
        {"explode a closed group holding an N-sided patch's edge", {"POPUP Lid:Explode"}, PatchEdgeInClosedGroup},
        // Undone, the group's copies of its curves are freed while one has beads on the others.
        {"colour a closed group of network curves with beads on each other", {"Group1.COLOR=Red", "Group1.NAME=Zed"},
         ClosedGroupBeads},
        // The surface's copy in the group finds its curves outside it; the record of a scale that moves
        // nothing holds the group's copy away from them, and must give it back all the same.
        {"a network surface taken into a closed group without its curves, then a scale",
         {"CLOSEDGROUP G;NetSurface;END", "SELECT NONE;SELECT G;SCALE 0.5"}},
        // The undo copy of the group holds Frame away from Stem, which it is offset from: the copy is
        // made all the same, and the undo gives the curves back.
        {"a Tarvo surface and one of its curves taken into a closed group", {"CLOSEDGROUP Cg;Loft;Frame;END"}},
        // Taken after its curves, the surface lists none and shows nothing in the group: the undo of a
        // scale that moves nothing gives it back all the same.
        {"a Tarvo surface taken into a closed group after its curves, then a scale",
         {"CLOSEDGROUP Cg;Stem;Frame;Loft;END", "SELECT NONE;SELECT Cg;SCALE 0.5"}},
        // Undone, the hull was given back before Frame1 and rebuilt Frame2 at once: its offset line had no
        // curve to start from and missed the yaw plane, and the undo stopped half-way.
        {"delete a Tarvo curve another is offset from in a turned plane", {"DELETE Frame1"}, OffsetConstraints},
        // The hull's figures are those the file gave, not measured on its curves. Undone, the mirror gave
        // Frame2 back, which the next evaluation moved by a rounding; the rename's undo then gave the
        // points back, and the hull measured anew, in a step that changed nothing else.
        {"rename a curve offset from another, mirror that one, undo both", {"Frame2.NAME=Frame2R", "SELECT NONE;SELECT Frame1;MIRROR ZX -0.9"},
         OffsetConstraints},
        // Skin lists T0, linked to it, and T1 is offset from it: recorded for T1 once the curve bore its new
        // name, the group gave the surface back listing that name on the undo.
        {"rename a curve that a surface and an offset name from a closed group",
         {"CLOSEDGROUP K;Skin;T1;END", "T0.NAME=T0R2"}, OffsetInGroup},
        // Sheer is given back by the undo while Deck, before it, looks for it: Deck kept its direction
        // Y, not NONE, and its points where they were.
        {"move a network curve another is offset from, then delete it",
         {"SELECT NONE;SELECT Sheer;MOVE X=1", "DELETE Sheer", "SELECT NONE;SELECT Deck;MOVE Z=0.5"}, OffsetConstraints},
        // Flattened to x = 0, Sheer passes twice under Rail's middle point, seen along Z: undone and
        // redone, the point rests where it rested, not at the other place, which is as near.
        {"flatten a network curve so that it passes twice under a point offset from it",
         {"SELECT NONE;SELECT Sheer;ROTATE Z=10", "SELECT NONE;SELECT Sheer;SCALE X=0 Y=1 Z=1"}, OffsetConstraints},
        // Frame1 left as a point would take with it Frame2 and Frame3, which it leaves as points through
        // their offsets, and the surface Shell: refused, nothing changed. Before, they went without a
        // word; before that, Frame2 and Shell stayed, and a reopen kept Shell as a block showing nothing.
        {"flatten to a point a Tarvo curve that others are offset from",
         {"DELETE Barge", "DELETE Frame3", "SELECT NONE;SELECT Frame1;SCALE X=1 Y=0 Z=1",
          "SELECT NONE;SELECT Frame1;SCALE X=1 Y=1 Z=0"},
         OffsetConstraints},
        {"reverse a boundary of a Coons patch, then other edits",
         {"POPUP Top:Reverse Points Order", "POLYLINE Flag;8 0 0;9 1 0;END", "Flag.COLOR=Red"}, CoonsBoundaries},
        // Undone, the Explode takes Mid back into the group: the surface and the hull keep listing it, and
        // the hull keeps its figures; before, both dropped it and the hull was refitted on the other two.
        {"explode a closed group holding a curve of a Tarvo surface and hull", {"POPUP Held:Explode"},
         TarvoCurveInClosedGroup},
        // Each fit turns Mid, mirrored upside down, to run upwards again, in the mirror's step; the second
        // turn was left to the fit that the deletion of Fwd makes, outside any step, and to the reopen.
        // The surface beside the group of its curves opens as written and shows nothing; Explode puts the
        // curves within its reach, and undo takes them back into the group with the surface kept.
        {"explode the closed group of a network surface's curves, then scale",
         {"POPUP G:Explode", "SELECT ALL;SCALE 2", "DELETE Rib7"}, NetworkBesideItsCurvesGroup},
        {"delete the closed group of a network surface's curves", {"DELETE G"}, NetworkBesideItsCurvesGroup},
        // The surface itself taken apart or drawn from: the generation each asks for keeps the names of the
        // curves the group holds, so that undo gives the surface back with them.
        {"explode a network surface beside the closed group of its curves", {"POPUP Panel1:Explode"},
         NetworkBesideItsCurvesGroup},
        {"extract the edges of a network surface beside the group of its curves, then explode it as meshes",
         {"POPUP Panel1:Extract Curve Edges", "POPUP Panel1:Convert to BSpline Surface List",
          "POPUP Panel1:Explode as Surface Meshes"},
         NetworkBesideItsCurvesGroup},
        {"mirror a curve of a Tarvo surface upside down twice, then delete another",
         {"SELECT NONE;SELECT Mid;MIRROR XY 0", "SELECT NONE;SELECT Mid;MIRROR XY 0", "DELETE Fwd"},
         TarvoHullInClosedGroup},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        RoundTrip(Case.Document, [&](TGeometryInterface&, int I) {
            return I < static_cast<int>(Case.Edits.size()) ? Case.Edits[static_cast<std::size_t>(I)] : TEdit();
        });
    }
}

namespace {

// The entity blocks of a file written by the program, closed groups left out (their members taken as
// blocks of their own), each ending in its empty line.
std::vector<std::pair<std::string, std::string>> LeafBlocks(const fs::path& File) {
    std::vector<std::pair<std::string, std::string>> Blocks;  // name, text
    std::istringstream In(ReadFileText(File));
    bool InGroupHead = false;
    for (std::string Line; std::getline(In, Line);) {
        if (Line.rfind("$", 0) == 0 || Line == "[End Group]") continue;
        if (Line == "[TClosedGroup]") {
            InGroupHead = true;
            continue;
        }
        if (InGroupHead) {
            InGroupHead = !Line.empty();
            continue;
        }
        if (Line.rfind("[", 0) == 0) Blocks.emplace_back();
        if (Blocks.empty() || (Line.empty() && Blocks.back().second.ends_with("\n\n"))) continue;
        if (Line.rfind("Name=", 0) == 0 && Blocks.back().first.empty()) Blocks.back().first = Line.substr(5);
        Blocks.back().second += Line + "\n";
    }
    for (auto& [Name, Text] : Blocks)
        if (!Text.ends_with("\n\n")) Text += "\n";
    return Blocks;
}

std::string ClosedGroupText(const std::string& Name, const std::string& Members) {
    return "[TClosedGroup]\nName=" + Name + "\nNumParameters=0\n\n" + Members + "[End Group]\n\n";
}

}  // namespace

// Explode of a closed group whose members others rest on (a network, ruled, extruded, Coons, N-sided or
// Tarvo surface, a Tarvo hull), wherever the owner stands: beside the group, in a closed group beside
// it (before or after it, or one level further in), inside the exploded group in a group of its own, or
// with the curves one group further in; all its curves in the group, or one with the others beside it.
// The Explode is one step; undone it gives back the bytes, redone the bytes it made, and the file reads
// back the same; what the document no longer holds is said.
TEST_F(UndoRoundTrip, ExplodeNextToWhatRestsOnTheMembersIsOneExactStep) {
    const struct {
        const char* Kind;
        fs::path Document;
        const char* Owner;
    } Kinds[] = {
        {"network surface", SmallNetwork, "Panel"},
        {"ruled surface", RuledCurveInClosedGroup, "Side"},
        {"extruded surface", ExtrudeIntoClosedGroup, "Web"},
        {"Coons patch", CoonsBoundaries, "Deck"},
        {"N-sided patch", NSidedPatch, "Lid"},
        {"Tarvo surface", TarvoSurfaceFirst, "Shell"},
        {"Tarvo hull", TarvoHull, "Body"},
    };
    using TLayout = std::string (*)(const std::string& Curves, const std::string& Owner);
    const struct {
        const char* Name;
        TLayout Compose;
    } Layouts[] = {
        {"owner beside the group", [](const std::string& C, const std::string& O) { return ClosedGroupText("G1", C) + O; }},
        {"owner in a group after it",
         [](const std::string& C, const std::string& O) { return ClosedGroupText("G1", C) + ClosedGroupText("G2", O); }},
        {"owner in a group before it",
         [](const std::string& C, const std::string& O) { return ClosedGroupText("G2", O) + ClosedGroupText("G1", C); }},
        {"owner two groups deep beside it",
         [](const std::string& C, const std::string& O) {
             return ClosedGroupText("G1", C) + ClosedGroupText("P", ClosedGroupText("G2", O));
         }},
        {"owner in a group inside it", [](const std::string& C, const std::string& O) { return ClosedGroupText("G1", C + ClosedGroupText("G2", O)); }},
        {"curves in a group inside it", [](const std::string& C, const std::string& O) { return ClosedGroupText("G1", O + ClosedGroupText("G3", C)); }},
    };
    for (const auto& Kind : Kinds)
        // Every curve in the group, or the first alone with the others at the top before it.
        for (const bool AllIn : {true, false}) {
            std::string Curves, Outside, Owner;
            std::vector<std::string> Names;
            for (const auto& [Name, Block] : LeafBlocks(Kind.Document)) {
                (Name == Kind.Owner ? Owner : AllIn || Curves.empty() ? Curves : Outside) += Block;
                Names.push_back(Name);
            }
            ASSERT_FALSE(Owner.empty()) << Kind.Kind;
            for (const auto& Layout : Layouts) {
                SCOPED_TRACE(std::string(Kind.Kind) + ", " + Layout.Name + (AllIn ? "" : ", one curve in the group"));
                const fs::path File = Dir / "explode-layout.geo";
                std::ofstream(File, std::ios::binary) << Outside << Layout.Compose(Curves, Owner) << "$SARNOVAVERSION 8.0.3.120\n";
                RoundTrip(File, [&](TGeometryInterface&, int I) { return I == 0 ? TEdit("POPUP G1:Explode") : TEdit(); });
                // The same written as the list stands, which brings nothing up to date first (a hull refitted
                // on the curves put out is refitted in the Explode's step); nothing the file held goes
                // without a word.
                const auto ListText = [](TGeometryInterface& Doc) {
                    TTextWriter Out;
                    Doc.TGeometryList::SaveToText(Out);
                    return Out.Text();
                };
                TGeometryInterface Doc;
                Doc.LoadFromFile(File);
                const std::string Before = ListText(Doc);
                bool Applied = false;
                const std::vector<std::string> Said = LinesSaid([&] { Applied = Apply(Doc, "POPUP G1:Explode"); });
                ASSERT_TRUE(Applied) << LastError;
                EXPECT_EQ(Doc.FindByName("G1"), nullptr);
                const std::string After = ListText(Doc);
                Doc.Undo();
                EXPECT_EQ(ListText(Doc), Before);
                Doc.Redo();
                EXPECT_EQ(ListText(Doc), After);
                for (const std::string& Name : Names) {
                    const bool Kept = After.find("Name=" + Name + "\n") != std::string::npos;
                    const bool Told = std::any_of(Said.begin(), Said.end(), [&](const std::string& L) { return L.find(Name) != std::string::npos; });
                    EXPECT_TRUE(Kept || Told) << Name << " gone without a word";
                }
            }
        }
}

// What lists other entities by name (a Tarvo surface or hull its curves, an open group its members)
// keeps every name through the edit: the file lists each once, reopens without a word and reads back
// the same bytes, and undo and redo give back the texts. An edit that would drop a name is refused in
// words and changes nothing.
TEST_F(UndoRoundTrip, ListsKeepTheirNames) {
    const std::string Hull = "Name=Body\nNumCurves=3\nAft\nMid\nFwd\n", Skin = "Name=Skin\nNumCurves=3\nAft\nMid\nFwd\n";
    const std::string Shell = "Name=Shell\nNumCurves=3\nFrame1\nFrame2\nFrame3\n";
    const struct {
        const char* Name;
        std::vector<TEdit> Edits;
        fs::path Document;
        // Runs of lines the saved text holds.
        std::vector<std::string> Written;
        // Words of the refusal of the last edit; empty when every edit applies.
        std::string Refusal = {};
    } Cases[] = {
        // The curves go in before the hull that lists them, whatever their place in the block.
        {"a closed group of a hull's curves, then the hull", {"CLOSEDGROUP K;Aft;Mid;Fwd;Body;END"}, TarvoHull, {Hull}},
        {"a closed group of the hull among its curves", {"CLOSEDGROUP K;Aft;Body;Mid;Fwd;END"}, TarvoHull, {Hull}},
        {"a closed group of one curve of the hull", {"CLOSEDGROUP K;Mid;END"}, TarvoHull, {Hull}},
        {"a closed group of the curves alone", {"CLOSEDGROUP K;Aft;Mid;Fwd;END"}, TarvoHull, {Hull}},
        // Body stands in the closed group G1 and finds its curves around it.
        {"a closed group of a surface's curves, then the surface, beside a group holding the hull",
         {"CLOSEDGROUP K;Aft;Mid;Fwd;Skin;END"}, TarvoHullInClosedGroup, {Hull, Skin}},
        {"the menu's closed group of a surface that stands before its curves",
         {"SELECT NONE;SELECT Frame1,Frame2,Frame3,Shell;MENU Create Closed Group"}, TarvoSurfaceFirst, {Shell}},
        {"the Groups window's Add Selected of a curve of a surface",
         {"CLOSEDGROUP K;Frame1;END", "SELECT NONE;SELECT Frame3;ADDSELECTED K"}, TarvoSurfaceFirst, {Shell}},
        {"a B-spline from a curve of the hull", {"POPUP Mid:Convert TarvoCurve to BSpline"}, TarvoHull, {Hull},
         "TarvoCurve Mid cannot be converted: "},
        {"a polyline from a curve of a surface", {"POPUP Frame2:Convert TarvoCurve to Polyline"}, TarvoSurfaceFirst,
         {Shell}, "Shell is made on it"},
        // The same with what is made on the curve standing in a closed group, which names it without a link.
        {"a polyline from a curve of a surface in a closed group",
         {"CLOSEDGROUP K;Shell;END", "POPUP Frame2:Convert TarvoCurve to Polyline"}, TarvoSurfaceFirst, {Shell},
         "TarvoCurve Frame2 cannot be converted: TarvoSurface Shell is made on it"},
        {"a B-spline from a curve of a hull two closed groups deep",
         {"CLOSEDGROUP K;Body;END", "CLOSEDGROUP K2;K;END", "POPUP Fwd:Convert TarvoCurve to BSpline"}, TarvoHull, {Hull},
         "TarvoCurve Fwd cannot be converted: TarvoHull Body is made on it"},
        {"a B-spline from a curve of a network surface", {"POPUP Rib2:Convert to BSpline Curve"}, SmallNetwork,
         {"NumCurves=6\nRib1\nRib2\n"}, "D-Azadavaz Curve Rib2 cannot be converted: D-Azadavaz Surface Panel is made on it"},
        {"polylines from network curves, one of a surface", {"SELECT NONE;SELECT Rib1;MENU Convert XTCurves to Polylines"},
         SmallNetwork, {"NumCurves=6\nRib1\n"}, "Panel is made on it"},
        {"a polyline from a curve of a network surface in a closed group",
         {"CLOSEDGROUP K;Panel;END", "POPUP Rib2:Convert to Polyline Curve"}, SmallNetwork, {"NumCurves=6\nRib1\nRib2\n"},
         "D-Azadavaz Curve Rib2 cannot be converted: D-Azadavaz Surface Panel is made on it"},
        // A curve of a ruled, extruded, Coons or N-sided surface, at the top or in closed groups, is kept
        // from conversion as the curves of the Tarvo and network surfaces are: a ruled surface lost the
        // curve without a word, the others went with it.
        {"a polyline from a curve of a ruled surface", {"POPUP C1:Convert Curve to Polyline"}, RuledCurveInClosedGroup,
         {"Curve1=C1\n"}, "C1 cannot be converted: Ruled Surface Side is made on it"},
        {"a Tarvo curve from a curve of a ruled surface two closed groups deep",
         {"CLOSEDGROUP K;Side;END", "CLOSEDGROUP K2;K;END", "POPUP C1:Convert Curve to TarvoCurve"},
         RuledCurveInClosedGroup, {"Curve1=C1\n"}, "Side is made on it"},
        {"a polyline from the control points of a curve of an extruded surface",
         {"POPUP C2:Extrude a Surface", "POPUP C2:Control Points to Polyline"}, RuledCurveInClosedGroup, {"Curve1=C2\n"},
         "C2 cannot be converted: Extruded Surface"},
        {"a polyline from a Coons boundary", {"POPUP Top:Convert Curve to Polyline"}, CoonsBoundaries, {"Top\n"},
         "Top cannot be converted: Coons Patch"},
        {"a Tarvo curve from an N-sided boundary in a closed group",
         {"CLOSEDGROUP LidG;Lid;END", "POPUP Edge2:Convert Curve to TarvoCurve"}, NSidedPatch, {"Edge1\nEdge2\n"},
         "Edge2 cannot be converted: N-Sided Patch Lid is made on it"},
        {"an open group given a member it holds", {"OPENGROUP Holder;Aft;END", "Holder.ADD Aft Mid"}, TarvoHull,
         {"NumObjects=2\nAft\nMid\n\n"}},
        {"an open group block naming a member twice", {"OPENGROUP Holder;Aft;Mid;aft;END"}, TarvoHull,
         {"NumObjects=2\nAft\nMid\n\n"}},
        // An open group names entities of the document only: a member taken into a closed group leaves it,
        // whichever way it is taken, and undo gives it back.
        {"a closed group block of an open group's member", {"OPENGROUP Holder;Aft;Mid;END", "CLOSEDGROUP K;Aft;END"},
         TarvoHull, {"NumObjects=1\nMid\n\n"}},
        {"the menu's closed group of an open group's members",
         {"OPENGROUP Holder;Aft;Mid;Fwd;END", "SELECT NONE;SELECT Aft,Fwd;MENU Create Closed Group"}, TarvoHull,
         {"NumObjects=1\nMid\n\n"}},
        {"the Groups window's Add Selected of an open group's member",
         {"OPENGROUP Holder;Aft;Mid;END", "CLOSEDGROUP K;Fwd;END", "SELECT NONE;SELECT Mid;ADDSELECTED K"}, TarvoHull,
         {"NumObjects=1\nAft\n\n"}},
        {"a closed group of an open group's only member", {"OPENGROUP Holder;Mid;END", "CLOSEDGROUP K;Mid;END"}, TarvoHull,
         {Hull}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TGeometryInterface Doc;
        Doc.LoadFromFile(Case.Document);
        // What the last edit found.
        std::string Original = Text(Doc);
        bool Applied = true;
        for (const TEdit& Edit : Case.Edits) {
            LastError.clear();
            Original = Text(Doc);
            Applied = Apply(Doc, Edit);
        }
        if (Case.Refusal.empty()) {
            EXPECT_TRUE(Applied) << LastError;
        } else {
            EXPECT_FALSE(Applied);
            EXPECT_NE(LastError.find(Case.Refusal), std::string::npos) << LastError;
            EXPECT_TRUE(Text(Doc) == Original) << "refused, but changed";
        }
        const std::string Written = Text(Doc);
        for (const std::string& Lines : Case.Written)
            EXPECT_NE(Written.find(Lines), std::string::npos) << "no\n" << Lines << "in\n" << Written;
        Doc.TGeometryList::SaveToFile(Dir / "lists.geo");
        std::vector<std::string> Said;
        GConsole->OnLine = [&Said](const std::string& Line) { Said.push_back(Line); };
        TGeometryInterface Again;
        Again.LoadFromFile(Dir / "lists.geo");
        GConsole->OnLine = [](const std::string&) {};
        // Only what the edits made: what is made on curves standing in a closed group beside its own,
        // which it cannot reach there.
        for (const std::string& Line : Said)
            if (Line.find(" holds, apart from it: the name is kept as it stands") == std::string::npos)
                EXPECT_EQ(Line.find("arning"), std::string::npos) << Line;
        EXPECT_TRUE(Text(Again) == Written) << "reopened, differs in: " << FirstDifferingLine(Written, Text(Again));
        RoundTrip(Case.Document, [&](TGeometryInterface&, int I) {
            return I < static_cast<int>(Case.Edits.size()) ? Case.Edits[static_cast<std::size_t>(I)] : TEdit();
        });
    }
}

// A curve that went into a closed group and out again is followed by what is made on it as a reopen
// has it followed: the same later edits give the same document in the session and after a save and
// reopen in between (the hull measures again, the surface is built on every curve it lists).
TEST_F(UndoRoundTrip, OwnersFollowACurveBackFromAClosedGroup) {
    const struct {
        const char* Name;
        fs::path Document;
        std::vector<TEdit> Before, After;
    } Cases[] = {
        {"the hull's curve out of an Explode, then moved", TarvoHull, {"CLOSEDGROUP K;Mid;END", "POPUP K:Explode"},
         {"SELECT NONE;SELECT Mid;MOVE X=0.5 Y=0.25"}},
        {"two of the hull's curves out of an Explode, one moved", TarvoHull, {"CLOSEDGROUP K;Mid;Aft;END", "POPUP K:Explode"},
         {"SELECT NONE;SELECT Aft;MOVE X=0.5"}},
        {"a curve of a surface and hull read in a closed group, exploded, moved, the surface converted",
         TarvoCurveInClosedGroup, {"POPUP Held:Explode"},
         {"SELECT NONE;SELECT Mid;MOVE X=0.5 Y=0.25", "POPUP Skin:Convert to BSpline Surface"}},
        {"a curve of a surface out of an Explode, the surface converted", TarvoSurfaceFirst,
         {"CLOSEDGROUP K;Frame2;END", "POPUP K:Explode"}, {"POPUP Shell:Convert to BSpline Surface"}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TGeometryInterface Doc;
        Doc.LoadFromFile(Case.Document);
        for (const TEdit& Edit : Case.Before) ASSERT_TRUE(Apply(Doc, Edit)) << Edit << ": " << LastError;
        Doc.TGeometryList::SaveToFile(Dir / "between.geo");
        TGeometryInterface Again;
        Again.LoadFromFile(Dir / "between.geo");
        for (const TEdit& Edit : Case.After) {
            ASSERT_TRUE(Apply(Doc, Edit)) << Edit << ": " << LastError;
            ASSERT_TRUE(Apply(Again, Edit)) << Edit << ": " << LastError;
        }
        const std::string Reopened = Text(Again), Session = Text(Doc);
        EXPECT_TRUE(Session == Reopened) << "differs in: " << FirstDifferingLine(Reopened, Session);
    }
}

// A hull whose curve was taken alone into a closed group says where the curve is, also when the hull stands
// in another group beside it, and again as the step is undone and redone; the curve is whole, never called
// damaged.
TEST_F(UndoRoundTrip, AHullSaysItsCurveStandsInAClosedGroup) {
    const std::string Expected =
        "Warning: the Tarvo hull Body cannot be measured while its curve Mid stands in the closed group K: its parameters "
        "stand as they were";
    for (const TEdit& Before : {TEdit(""), TEdit("CLOSEDGROUP G;Body;END"), TEdit("CLOSEDGROUP G;Body;END;CLOSEDGROUP G2;G;END")}) {
        SCOPED_TRACE(Before);
        TGeometryInterface Doc;
        Doc.LoadFromFile(TarvoHull);
        if (!Before.empty()) RunMacro(Doc, Before, true);
        bool Applied = false;
        const std::vector<std::string> Said = LinesSaid([&] {
            Applied = Apply(Doc, "CLOSEDGROUP K;Mid;END");
            Text(Doc);
        });
        ASSERT_TRUE(Applied) << LastError;
        EXPECT_NE(std::find(Said.begin(), Said.end(), Expected), Said.end());
        const std::vector<std::string> SaidAgain = LinesSaid([&] {
            Doc.Undo();
            Doc.Redo();
            Text(Doc);
        });
        for (const std::vector<std::string>* Lines : {&Said, &SaidAgain})
            for (const std::string& Line : *Lines) EXPECT_EQ(Line.find("damaged"), std::string::npos) << Line;
    }
}

// An owner of curves (a Tarvo hull and its figures, a Tarvo or network surface, a Coons patch, a ruled or
// an extruded surface) standing in a closed group, or beside a group that holds its curve, through taking
// into groups, edits of the curve, Explode, undo and redo: the document is the one the same history gives
// with a save and reopen between its stages, and once every group is exploded the owner (converted, for a
// surface) is the one the same edits of its curves give where nothing was ever grouped.
TEST_F(UndoRoundTrip, OwnersInClosedGroupsFollowTheirCurves) {
    const TEdit MoveMid = "SELECT NONE;SELECT Mid;MOVE X=0.5 Y=0.25", MoveFrame2 = "SELECT NONE;SELECT Frame2;MOVE X=3";
    const TEdit ToBSpline = "Convert to BSpline Surface";
    // The edits of one session; a save and reopen stands between two stages. "UNDO" and "REDO" are the
    // document's own.
    using TStages = std::vector<std::vector<TEdit>>;
    const struct {
        const char* Name;
        fs::path Document;
        const char* Owner;
        TStages Stages;
        // The edits of the curves alone, on the document where nothing is grouped.
        std::vector<TEdit> Plain;
        // The owner's popup item clicked at the end on each document: a Tarvo surface's conversion, whose
        // entity is then compared in its place. Without it, the owner's block is compared.
        TEdit Probe = {};
    } Cases[] = {
        {"a hull in a closed group, its curve moved, the group exploded", TarvoHull, "Body",
         {{"CLOSEDGROUP K;Body;END", MoveMid, "POPUP K:Explode"}}, {MoveMid}},
        {"the same with a reopen before the Explode", TarvoHull, "Body",
         {{"CLOSEDGROUP K;Body;END", MoveMid}, {"POPUP K:Explode"}}, {MoveMid}},
        {"the same with a reopen after each edit", TarvoHull, "Body",
         {{"CLOSEDGROUP K;Body;END"}, {MoveMid}, {"POPUP K:Explode"}}, {MoveMid}},
        {"a hull two closed groups deep, both exploded", TarvoHull, "Body",
         {{"CLOSEDGROUP K;Body;END", "CLOSEDGROUP K2;K;END", MoveMid, "POPUP K2:Explode"}, {"POPUP K:Explode"}}, {MoveMid}},
        {"the Explode undone and redone", TarvoHull, "Body",
         {{"CLOSEDGROUP K;Body;END", MoveMid, "POPUP K:Explode", "UNDO", "REDO"}}, {MoveMid}},
        // The hull in the group finds its curves around it and follows them there: what it keeps when it
        // comes out is what the same edits give at the top, the figures the file holds included.
        {"a hull grouped and exploded, nothing else done: the file's figures stand", TarvoHull, "Body",
         {{"CLOSEDGROUP K;Body;END", "POPUP K:Explode"}}, {}},
        {"a hull in a closed group, its curve moved and the move undone", TarvoHull, "Body",
         {{"CLOSEDGROUP K;Body;END", MoveMid, "UNDO"}, {"POPUP K:Explode"}}, {}},
        {"a hull in a closed group, its curve renamed", TarvoHull, "Body",
         {{"CLOSEDGROUP K;Body;END", "Mid.NAME=Zm-[1]"}, {"POPUP K:Explode"}}, {"Mid.NAME=Zm-[1]"}},
        {"a hull in a closed group, its curve copied", TarvoHull, "Body",
         {{"CLOSEDGROUP K;Body;END", "SELECT NONE;SELECT Mid;MOVE Y=1 COPY", "POPUP K:Explode"}},
         {"SELECT NONE;SELECT Mid;MOVE Y=1 COPY"}},
        {"a hull in a closed group, its curve scaled, undone and redone", TarvoHull, "Body",
         {{"CLOSEDGROUP K;Body;END", "SELECT NONE;SELECT Mid;SCALE 1.5", "UNDO", "REDO"}, {"POPUP K:Explode"}},
         {"SELECT NONE;SELECT Mid;SCALE 1.5"}},
        {"a hull two closed groups deep, its curve deleted", TarvoHull, "Body",
         {{"CLOSEDGROUP K;Body;END", "CLOSEDGROUP K2;K;END", "DELETE Mid"}, {"POPUP K2:Explode", "POPUP K:Explode"}},
         {"DELETE Mid"}},
        {"a surface in a closed group, its curve deleted", EveryCountKind, "Shell",
         {{"CLOSEDGROUP K;Shell;END", "DELETE Frame2"}, {"POPUP K:Explode"}}, {"DELETE Frame2"}, ToBSpline},
        {"the curve moved after the Explode", TarvoHull, "Body",
         {{"CLOSEDGROUP K;Body;END", "POPUP K:Explode", MoveMid}}, {MoveMid}},
        {"the hull's curve in a closed group, exploded, then moved", TarvoHull, "Body",
         {{"CLOSEDGROUP K;Mid;END", "POPUP K:Explode", MoveMid}}, {MoveMid}},
        {"the hull with its curves in a closed group, a curve moved after the Explode", TarvoHull, "Body",
         {{"CLOSEDGROUP K;Aft;Mid;Fwd;Body;END"}, {"POPUP K:Explode", MoveMid}}, {MoveMid}},
        {"a hull in a closed group, a curve it shares with a surface moved", EveryCountKind, "Barge",
         {{"CLOSEDGROUP K;Barge;END", MoveFrame2}, {"POPUP K:Explode"}}, {MoveFrame2}},
        {"a surface's curve taken into a closed group, undone", EveryCountKind, "Shell",
         {{"CLOSEDGROUP K;Frame2;END", "UNDO"}}, {}, ToBSpline},
        {"a surface's curve taken into a closed group, undone and redone, exploded", EveryCountKind, "Shell",
         {{"CLOSEDGROUP K;Frame2;END", "UNDO", "REDO", "POPUP K:Explode"}}, {}, ToBSpline},
        {"a surface's curve in a closed group, exploded after a reopen", EveryCountKind, "Shell",
         {{"CLOSEDGROUP K;Frame2;END"}, {"POPUP K:Explode"}}, {}, ToBSpline},
        {"a surface in a closed group, its curve moved", EveryCountKind, "Shell",
         {{"CLOSEDGROUP K;Shell;END", MoveFrame2}, {"POPUP K:Explode"}}, {MoveFrame2}, ToBSpline},
        {"a network surface in a closed group, its curve moved", EveryCountKind, "Panel",
         {{"CLOSEDGROUP K;Panel;END", "SELECT NONE;SELECT Rib2;MOVE Z=0.25", "POPUP K:Explode"}},
         {"SELECT NONE;SELECT Rib2;MOVE Z=0.25"}},
        {"a Coons patch in a closed group, its boundary moved", EveryKind, "Deck",
         {{"CLOSEDGROUP K;Deck;END", "SELECT NONE;SELECT Top;MOVE Z=0.5"}, {"POPUP K:Explode"}},
         {"SELECT NONE;SELECT Top;MOVE Z=0.5"}},
        {"a ruled surface's curves in a closed group with it, exploded, moved", EveryKind, "Side",
         {{"CLOSEDGROUP K;Chine;Ruled Sheer;Side;END"}, {"POPUP K:Explode", "SELECT NONE;SELECT Chine;MOVE X=0.5"}},
         {"SELECT NONE;SELECT Chine;MOVE X=0.5"}},
        {"an extruded surface in a closed group with its curve, exploded, its curve rotated", EveryKind, "Plain",
         {{"CLOSEDGROUP K;Sheer;Keel;Plain;Scaled;END"}, {"POPUP K:Explode", "SELECT NONE;SELECT Keel;ROTATE Z=10"}},
         {"SELECT NONE;SELECT Keel;ROTATE Z=10"}},
    };
    const auto Run = [&](TGeometryInterface& Doc, const TEdit& Edit) {
        if (Edit == "UNDO") return Doc.CanUndo() && (Doc.Undo(), true);
        if (Edit == "REDO") return Doc.CanRedo() && (Doc.Redo(), true);
        return Apply(Doc, Edit);
    };
    const auto OwnerBlock = [](TGeometryInterface& Doc, const char* Owner, bool Converted) {
        // A conversion's entity is added last, in place of the owner.
        TGeometry* Entity = Converted ? (Doc.Count() > 0 ? &Doc.Items(Doc.Count() - 1) : nullptr) : Doc.FindByName(Owner);
        if (Entity == nullptr) return std::string("(none)");
        TTextWriter Out;
        Entity->SaveToText(Out);
        return Out.Text();
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TGeometryInterface Session, Plain;
        Session.LoadFromFile(Case.Document);
        Plain.LoadFromFile(Case.Document);
        auto Reopened = std::make_unique<TGeometryInterface>();
        Reopened->LoadFromFile(Case.Document);
        for (std::size_t Stage = 0; Stage < Case.Stages.size(); ++Stage) {
            if (Stage > 0) {
                Reopened->TGeometryList::SaveToFile(Dir / "stage.geo");
                Reopened = std::make_unique<TGeometryInterface>();
                Reopened->LoadFromFile(Dir / "stage.geo");
            }
            for (const TEdit& Edit : Case.Stages[Stage]) {
                ASSERT_TRUE(Run(Session, Edit)) << Edit << ": " << LastError;
                ASSERT_TRUE(Run(*Reopened, Edit)) << Edit << " after a reopen: " << LastError;
            }
        }
        for (const TEdit& Edit : Case.Plain) ASSERT_TRUE(Apply(Plain, Edit)) << Edit << ": " << LastError;
        if (!Case.Probe.empty())
            for (TGeometryInterface* Doc : {&Session, Reopened.get(), &Plain}) {
                ASSERT_TRUE(Apply(*Doc, "POPUP " + std::string(Case.Owner) + ":" + Case.Probe)) << LastError;
                ASSERT_EQ(Doc->FindByName(Case.Owner), nullptr) << "not converted";
            }
        const std::string Written = Text(Session), Read = Text(*Reopened);
        EXPECT_TRUE(Written == Read) << "differs from the reopened history in: " << FirstDifferingLine(Read, Written);
        // Every group exploded: the owner stands at the top as it does in the plain document.
        if (Written.find("[TClosedGroup]") == std::string::npos) {
            const bool Converted = !Case.Probe.empty();
            const std::string Expected = OwnerBlock(Plain, Case.Owner, Converted), Got = OwnerBlock(Session, Case.Owner, Converted);
            EXPECT_TRUE(Got == Expected) << "differs from the owner made on the same curves in: " << FirstDifferingLine(Expected, Got);
        }
    }
}

// A hull standing in a closed group follows the curves around the group while it stands there: after
// each edit of a curve its block in the group is the block the same edit gives at the top, and equals the
// block of the document reopened from a file; one undo gives the bytes back, one redo the edit's.
TEST_F(UndoRoundTrip, AHullInAClosedGroupIsMeasuredOnTheCurvesAroundIt) {
    const auto HullBlock = [](const std::string& All) {
        const std::size_t At = All.find("[TTarvoHull]");
        if (At == std::string::npos) return std::string("(none)");
        return All.substr(At, All.find("\n\n", At) - At);
    };
    for (const TEdit& Edit : {TEdit("SELECT NONE;SELECT Mid;MOVE X=0.5"), TEdit("SELECT NONE;SELECT Mid;SCALE 1.5"),
                              TEdit("DELETE Mid"), TEdit("SELECT NONE;SELECT Aft;ROTATE Z=10")}) {
        SCOPED_TRACE(Edit);
        TGeometryInterface Doc, Plain;
        Doc.LoadFromFile(TarvoHull);
        Plain.LoadFromFile(TarvoHull);
        RunMacro(Doc, "CLOSEDGROUP K;Body;END", true);
        ExpectEditAsOracleInOneStep(Doc, Plain, Edit, HullBlock);
    }
}

// A patch standing in a closed group is made on the boundary curves around the group and follows them as
// at the top: a moved or turned curve pulls its neighbours' ends to its own in the step of the edit, and
// the curves end where the same edit leaves them with the patch at the top, whatever the corners' gaps
// (joined within 1e-4, apart beyond). One undo gives back the bytes before the edit, one redo those after
// it, and the file reads back to them; a group made by a command undoes and redoes with the edit.
TEST_F(UndoRoundTrip, APatchInAClosedGroupFollowsTheCurvesAroundIt) {
    // C1-C4 around a loop, C1's end and C4's start Gap apart from the next curve's.
    const auto Curves = [](double Gap) {
        const double Points[4][4][3] = {
            {{0, 0, 0.683395}, {1.666667, 0, 0.689842}, {3.333333, 0, 0.629623}, {5, 0, 0.502737}},
            {{5 + Gap, 0, 0.502737}, {5, 1.333333, 0.613640}, {5, 2.666667, 0.657875}, {5, 4, 0.635444}},
            {{5, 4, 0.635444}, {3.333333, 4, 0.808207}, {1.666667, 4, 0.914303}, {0, 4, 0.953733}},
            {{0, 4, 0.953733}, {0, 2.666667, 0.930287}, {0, 1.333333, 0.840174}, {0, 0, 0.683395 - Gap}}};
        std::string Text;
        for (int C = 0; C < 4; ++C) {
            Text += "[TBSpline]\nOrder=4\nNumPoints=4\n";
            for (const auto& P : Points[C]) {
                char Line[80];
                std::snprintf(Line, sizeof Line, "%11.6f%11.6f%11.6f\n", P[0], P[1], P[2]);
                Text += Line;
            }
            Text += "Name=C" + std::to_string(C + 1) + "\n\n";
        }
        return Text;
    };
    const char* const Patches[] = {
        "[TCoonsPatch]\nInterpolationMethod=cpBiLinear\nNumCurves=4\nC1\nC2\nC3\nC4\nName=Deck\nDrawParameters=TRUE\n\n",
        "[TCoonsPatch]\nInterpolationMethod=cpBiCubic\nNumCurves=4\nC1\nC2\nC3\nC4\nName=Deck\nDrawParameters=TRUE\n\n",
        "[TN-SidedPatch]\nPatchType=ptGregory\nNumCurves=4\nC1\nC2\nC3\nC4\nName=Deck\nDrawParameters=TRUE\n\n"};
    const struct {
        const char* Name;
        // The document, from the curves and the patch's block.
        std::string (*Document)(const std::string& Curves, const std::string& Patch);
        TEdit Group = "";
    } Places[] = {
        {"after its curves", [](const std::string& C, const std::string& P) { return C + "[TClosedGroup]\nName=K\nNumParameters=0\n\n" + P + "[End Group]\n\n"; }},
        {"before its curves", [](const std::string& C, const std::string& P) { return "[TClosedGroup]\nName=K\nNumParameters=0\n\n" + P + "[End Group]\n\n" + C; }},
        {"two groups deep",
         [](const std::string& C, const std::string& P) {
             return C + "[TClosedGroup]\nName=K2\nNumParameters=0\n\n[TClosedGroup]\nName=K\nNumParameters=0\n\n" + P +
                    "[End Group]\n\n[End Group]\n\n";
         }},
        {"grouped by a command", [](const std::string& C, const std::string& P) { return C + P; }, "CLOSEDGROUP K;Deck;END"},
    };
    const auto CurveBlocks = [](const std::string& All) {
        std::string Blocks;
        for (std::size_t At = All.find("[TBSpline]"); At != std::string::npos; At = All.find("[TBSpline]", At + 1))
            Blocks += All.substr(At, All.find("\n\n", At) - At) + "\n";
        return Blocks;
    };
    // The patch's surface on a grid, wherever the patch stands; empty while it has none.
    const auto Surface = [](TGeometryInterface& Doc) {
        std::vector<const TGeometryList*> Lists = MemberListsWithin(Doc);
        Lists.insert(Lists.begin(), &Doc);
        std::vector<TMVector> Grid;
        for (const TGeometryList* List : Lists)
            if (auto* Patch = dynamic_cast<TGeoSurface*>(List->FindByName("Deck")); Patch != nullptr && Patch->GetSurface() != nullptr)
                for (int I = 0; I <= 4; ++I)
                    for (int J = 0; J <= 4; ++J) Grid.push_back(Patch->GetSurface()->Evaluate(I / 4.0, J / 4.0));
        return Grid;
    };
    const auto SameSurface = [](const std::vector<TMVector>& A, const std::vector<TMVector>& B) {
        if (A.size() != B.size()) return false;
        for (std::size_t I = 0; I < A.size(); ++I)
            if (VectorDistance(A[I], B[I]) > 1e-9) return false;
        return true;
    };
    const auto Load = [&](TGeometryInterface& Doc, const std::string& Text) {
        std::ofstream(Dir / "patch.geo", std::ios::binary) << Text;
        Doc.LoadFromFile(Dir / "patch.geo");
    };
    for (const double Gap : {0.0, 1e-5, 1e-4, 1e-3})
        for (const char* Patch : Patches)
            for (const auto& Place : Places)
                for (const char* Edit : {"MOVE Z=0.3", "ROTATE Z=3"})
                    for (const char* Curve : {"C1", "C2", "C3", "C4"}) {
                        SCOPED_TRACE(std::string(Place.Name) + ", gap " + std::to_string(Gap) + ", " + Edit + " of " +
                                     Curve + ", " + std::string(Patch).substr(0, 20));
                        TGeometryInterface Doc, Top;
                        Load(Doc, Place.Document(Curves(Gap), Patch));
                        Load(Top, Curves(Gap) + Patch);
                        const std::string Loaded = Text(Doc);
                        EXPECT_TRUE(SameSurface(Surface(Doc), Surface(Top))) << "not made on the curves around its group";
                        if (!Place.Group.empty()) {
                            ASSERT_TRUE(Apply(Doc, Place.Group)) << LastError;
                        }
                        const std::string Before = Text(Doc);
                        const TEdit Move = std::string("SELECT NONE;SELECT ") + Curve + ";" + Edit;
                        ASSERT_TRUE(Apply(Doc, Move)) << LastError;
                        ASSERT_TRUE(Apply(Top, Move)) << LastError;
                        const std::string After = Text(Doc);
                        EXPECT_EQ(CurveBlocks(After), CurveBlocks(Text(Top)));
                        EXPECT_TRUE(SameSurface(Surface(Doc), Surface(Top))) << "the patch did not follow the edit";
                        ExpectReadsBackSayingNothingOf(Doc, "damaged");
                        Doc.Undo();
                        EXPECT_EQ(Text(Doc), Before);
                        if (!Place.Group.empty()) {
                            Doc.Undo();
                            EXPECT_EQ(Text(Doc), Loaded);
                            Doc.Redo();
                            EXPECT_EQ(Text(Doc), Before);
                        }
                        Doc.Redo();
                        EXPECT_EQ(Text(Doc), After);
                    }
}

// Patches standing in closed groups one to three deep, one curve of each in the outermost group and three
// around it, each patch in groups of its own or all in one nest: a select-all move moves the curves around
// the groups, and the groups without the members a file gave them (members stay unselected), as the same
// patches at the top move with those curves alone selected; one undo gives back the bytes and one redo the
// moved ones, and the file reads back the same.
TEST_F(UndoRoundTrip, ASelectAllMoveOfPatchesInNestedGroupsMovesThemAsAtTheTop) {
    const auto Load = [&](TGeometryInterface& Doc, int Depth, bool OneNest = false) {
        std::ofstream(Dir / "nested.geo", std::ios::binary) << NestedPatchDocument(Depth, 3, OneNest);
        Doc.LoadFromFile(Dir / "nested.geo");
    };
    // Each curve's block, and each patch's surface on a grid, wherever they stand.
    const auto Shapes = [](TGeometryInterface& Doc) {
        std::vector<const TGeometryList*> Lists = MemberListsWithin(Doc);
        Lists.insert(Lists.begin(), &Doc);
        std::map<std::string, std::string> Found;
        for (const TGeometryList* List : Lists)
            for (int I = 0; I < List->Count(); ++I) {
                TGeometry& Entity = List->Items(I);
                std::string& Shape = Found[Entity.GetName()];
                if (auto* Patch = dynamic_cast<TGeoSurface*>(&Entity); Patch != nullptr && Patch->GetSurface() != nullptr)
                    for (int U = 0; U <= 4; ++U)
                        for (int V = 0; V <= 4; ++V) {
                            const TMVector P = Patch->GetSurface()->Evaluate(U / 4.0, V / 4.0);
                            char Point[96];
                            std::snprintf(Point, sizeof Point, "%.9f %.9f %.9f\n", P.X, P.Y, P.Z);
                            Shape += Point;
                        }
                else if (dynamic_cast<TGeoClosedGroup*>(&Entity) == nullptr) {
                    TTextWriter Out;
                    Entity.SaveToText(Out);
                    Shape = Out.Text();
                }
            }
        std::erase_if(Found, [](const auto& Named) { return Named.second.empty(); });
        return Found;
    };
    const TEdit MoveAll = "SELECT ALL;MOVE X=1";
    TGeometryInterface Top;
    Load(Top, 0);
    ASSERT_TRUE(Apply(Top, "SELECT NONE;SELECT P0c0,P0c1,P0c2,P1c0,P1c1,P1c2,P2c0,P2c1,P2c2;MOVE X=1")) << LastError;
    const auto Moved = Shapes(Top);
    ASSERT_EQ(Moved.size(), 15u);
    for (int Depth = 1; Depth <= 3; ++Depth)
        for (const bool OneNest : {false, true}) {
            SCOPED_TRACE(std::to_string(Depth) + " deep" + (OneNest ? ", one nest" : ""));
            TGeometryInterface Doc;
            Load(Doc, Depth, OneNest);
            const std::string Before = Text(Doc);
            ASSERT_TRUE(Apply(Doc, MoveAll)) << LastError;
            const std::string After = Text(Doc);
            EXPECT_EQ(Shapes(Doc), Moved);
            Doc.Undo();
            EXPECT_EQ(Text(Doc), Before);
            Doc.Redo();
            EXPECT_EQ(Text(Doc), After);
            ExpectReopensTheSame(Doc, "after the move");
        }
}

// Curves named "Edge a" and "edge A": the reader makes the second "edge A1", and the patch's list, which
// wrote "edge A" for it, means "edge A1" from then on, in a closed group (with no link to follow the
// rename) as at the top: the move of a curve pulls the same ends. A group read into a document that held
// one already keeps the names of the one before.
TEST_F(UndoRoundTrip, APatchInAClosedGroupMeansTheCaseTwinTheReaderRenamed) {
    const auto Curve = [](const char* Name, const char* Points) {
        return std::string("[TBSpline]\nOrder=4\nNumPoints=4\n") + Points + "Name=" + Name + "\n\n";
    };
    const std::string Curves =
        Curve("Edge a", "0 0 0.747291\n1.666667 0 0.632445\n3.333333 0 0.450932\n5 0 0.202753\n") +
        Curve("edge A", "5 0 0.202753\n5 1.333333 0.270221\n5 2.666667 0.271023\n5 4 0.205159\n") +
        Curve("Edge b", "5 4 0.205159\n3.333333 4 0.403691\n1.666667 4 0.535558\n0 4 0.600757\n") +
        Curve("C4", "0 4 0.600757\n0 2.666667 0.716269\n0 1.333333 0.765113\n0 0 0.747291\n");
    const std::string Patch =
        "[TCoonsPatch]\nInterpolationMethod=cpBiLinear\nNumCurves=4\nEdge a\nedge A\nEdge b\nC4\nName=Deck\nDrawParameters=TRUE\n\n";
    const std::string Group = "[TClosedGroup]\nName=K\nNumParameters=0\n\n" + Patch + "[End Group]\n\n";
    const auto CurveBlocks = [](const std::string& All) {
        std::string Blocks;
        for (std::size_t At = All.find("[TBSpline]"); At != std::string::npos; At = All.find("[TBSpline]", At + 1))
            Blocks += All.substr(At, All.find("\n\n", At) - At) + "\n";
        return Blocks;
    };
    const auto Load = [&](TGeometryInterface& Doc, const std::string& Text) {
        std::ofstream(Dir / "twins.geo", std::ios::binary) << Text;
        Doc.LoadFromFile(Dir / "twins.geo");
    };
    for (const std::string& Document : {Curves + Group, Group + Curves}) {
        SCOPED_TRACE(Document.substr(0, 14));
        TGeometryInterface Doc, Top;
        Load(Doc, Document);
        Load(Top, Curves + Patch);
        EXPECT_NE(Text(Doc).find("\nedge A1\nEdge b\n"), std::string::npos) << Text(Doc);
        ExpectEditAsOracleInOneStep(Doc, Top, "SELECT NONE;SELECT Edge b;MOVE Z=0.5", CurveBlocks);
    }
    // The patch names Edge b "EDGE B"; a file imported later gives "EDGE B" exactly, made "EDGE B1".
    TGeometryInterface Doc;
    std::string Upper = Group;
    Upper.replace(Upper.find("Edge b"), 6, "EDGE B");
    Load(Doc, Curves + Upper);
    const std::string Before = Text(Doc);
    std::ofstream(Dir / "more.geo", std::ios::binary) << Curve("EDGE B", "9 0 0\n9 1 0\n9 2 0\n9 3 0\n");
    ASSERT_TRUE(Apply(Doc, "IMPORT " + (Dir / "more.geo").string())) << LastError;
    const std::string Imported = Text(Doc);
    EXPECT_NE(Imported.find("Name=EDGE B1\n"), std::string::npos) << Imported;
    EXPECT_EQ(Imported.substr(0, Before.size()), Before);
}

// A curve flattened to a point leaves the list when the list is checked after the transform: an owner
// standing two closed groups deep follows that as it does at the top, also when the transform goes
// through its group too (the group's members brought up to date before the curve leaves). Refused at
// the top, refused here; applied, the owner's block is the top's, one undo and one redo give the bytes
// back, and a reopen says nothing is damaged.
TEST_F(UndoRoundTrip, AnOwnerInAClosedGroupFollowsACurveRemovedByTheCheck) {
    const auto Block = [](const std::string& All, const std::string& Name) {
        const std::size_t At = All.find("\nName=" + Name + "\n");
        if (At == std::string::npos) return std::string("(none)");
        const std::size_t Start = All.rfind('[', At);
        return All.substr(Start, All.find("\n\n", At) - Start);
    };
    const struct {
        const char* Name;
        fs::path Document;
        std::string Owner;
        std::string Curve;
        std::vector<TEdit> Before;
        TEdit AtTop;
        TEdit InGroup;
    } Cases[] = {
        {"a Tarvo hull", TarvoHull, "Body", "Fwd", {}, "SELECT NONE;SELECT Fwd;SCALE X=0 Y=0 Z=0",
         "SELECT NONE;SELECT Fwd,K2;SCALE X=0 Y=0 Z=0"},
        // Left with one flat curve, the hull has no figures a file can hold.
        {"a Tarvo hull left on one flat curve", TarvoHull, "Body", "Fwd",
         {"DELETE Mid", "SELECT NONE;SELECT Fwd;SCALE X=1 Y=1 Z=0"}, "SELECT ALL;SCALE X=1 Y=0 Z=1",
         "SELECT ALL;SCALE X=1 Y=0 Z=1"},
        {"a Tarvo surface", EveryCountKind, "Shell", "Frame2", {}, "SELECT NONE;SELECT Frame2;SCALE X=0 Y=0 Z=0",
         "SELECT NONE;SELECT Frame2,K2;SCALE X=0 Y=0 Z=0"},
        {"a network surface", SmallNetwork, "Panel", "Rib2", {}, "SELECT NONE;SELECT Rib2;SCALE X=0 Y=0 Z=0",
         "SELECT NONE;SELECT Rib2,K2;SCALE X=0 Y=0 Z=0"},
        {"an N-sided patch", NSidedPatch, "Lid", "Edge2", {}, "SELECT NONE;SELECT Edge2;SCALE X=0 Y=0 Z=0",
         "SELECT NONE;SELECT Edge2,K2;SCALE X=0 Y=0 Z=0"},
        {"a Coons patch", CoonsBoundaries, "Deck", "Top", {}, "SELECT NONE;SELECT Top;SCALE X=0 Y=0 Z=0",
         "SELECT NONE;SELECT Top,K2;SCALE X=0 Y=0 Z=0"},
        {"a ruled surface", RuledCurveInClosedGroup, "Side", "C1", {}, "SELECT NONE;SELECT C1;SCALE X=0 Y=0 Z=0",
         "SELECT NONE;SELECT C1,K2;SCALE X=0 Y=0 Z=0"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TGeometryInterface Top, Doc;
        Top.LoadFromFile(Case.Document);
        Doc.LoadFromFile(Case.Document);
        for (const TEdit& Edit : Case.Before) ASSERT_TRUE(Apply(Top, Edit)) << LastError;
        RunMacro(Doc, "CLOSEDGROUP K;" + Case.Owner + ";END;CLOSEDGROUP K2;K;END", true);
        for (const TEdit& Edit : Case.Before) ASSERT_TRUE(Apply(Doc, Edit)) << LastError;
        const std::string Before = Text(Doc);
        const bool AppliedAtTop = Apply(Top, Case.AtTop);
        ASSERT_EQ(Apply(Doc, Case.InGroup), AppliedAtTop) << LastError;
        const std::string After = Text(Doc);
        if (!AppliedAtTop) {
            EXPECT_EQ(After, Before);
            continue;
        }
        EXPECT_EQ(After.find("Name=" + Case.Curve + "\n"), std::string::npos);
        EXPECT_EQ(Block(After, Case.Owner), Block(Text(Top), Case.Owner));
        ExpectReadsBackSayingNothingOf(Doc, "damaged");
        Doc.Undo();
        EXPECT_EQ(Text(Doc), Before);
        Doc.Redo();
        EXPECT_EQ(Text(Doc), After);
    }
}

// Seeded random edits of the kinds a user makes.
class TEditMaker {
public:
    enum TKinds { Plain, Rich, Every };
    // Rich adds flattening scales and every display switch the file keeps; Every adds to those the
    // commands that reverse, convert and regroup, the menu of a selection of several entities, and
    // names with "-", brackets and blanks.
    explicit TEditMaker(unsigned Seed, TKinds Kinds = Plain) : Rng(Seed), Kinds(Kinds) {}

    TEdit Next(TGeometryInterface& Doc) {
        std::vector<std::string> Names;
        for (int I = 0; I < Doc.Count(); ++I)
            if (!Doc.Items(I).GetName().empty()) Names.push_back(Doc.Items(I).GetName());
        if (Names.empty()) return "SELECT NONE";
        const std::string Name = Names[Pick(Names.size())];
        const std::string Select = "SELECT NONE;SELECT " + Name + ";";
        const std::string Copy = Pick(2) == 0 ? " COPY" : "";
        switch (Pick(Kinds == Every ? 14 : Kinds == Rich ? 10 : 8)) {
            case 0:
                return Select + "MOVE X=" + Number(-2, 2) + " Y=" + Number(-2, 2) + Copy;
            case 1:
                return Select + "ROTATE Z=" + Number(-90, 90) + Copy;
            case 2:
                return Select + "SCALE X=1 Y=" + Number(0.5, 1.5) + " Z=" + Number(0.5, 1.5) + Copy;
            case 3:
                return Select + "MIRROR ZX " + Number(-1, 1) + Copy;
            case 4:
                return "DELETE " + Name;
            case 5:
                return RenameEdit(Name, Name + "R" + std::to_string(Pick(1000)));
            case 6:
                return Name + ".COLOR=" + std::to_string(Pick(0x1000000));
            case 8: {
                static const char* const Scales[] = {"SCALE X=1 Y=0 Z=1", "SCALE X=0 Y=1 Z=1", "SCALE X=1 Y=1 Z=0"};
                return (Pick(4) == 0 ? std::string("SELECT ALL;") : Select) + Scales[Pick(std::size(Scales))] + Copy;
            }
            case 9: {
                static const char* const Items[] = {"Show Boundaries", "Show Compartment Outline", "Show Blends",
                                                    "Show Construction Curves", "Show Curves", "Show Bulb Surface",
                                                    "Show Direction", "Reverse in U", "Reverse in V", "Flip U-V"};
                return "POPUP " + Name + ":" + Items[Pick(std::size(Items))];
            }
            case 10: {
                static const char* const Items[] = {"Reverse Points Order",
                                                    "Reverse Point Order",
                                                    "Negative Image",
                                                    "Explode",
                                                    "Create D-Azadavaz Curve (Polyline)",
                                                    "Create D-Azadavaz Curve (Cubic Spline)",
                                                    "Create D-Azadavaz Curve (BSpline)",
                                                    "Convert to BSpline Curve",
                                                    "Convert to Polyline Curve",
                                                    "Convert TarvoCurve to BSpline",
                                                    "Extrude Surface"};
                return "POPUP " + Name + ":" + Items[Pick(std::size(Items))];
            }
            case 11: {
                // Two to four entities, then an item of the menu offered for them.
                std::string Macro = "SELECT NONE;SELECT " + Name;
                for (std::size_t I = 0, N = 1 + Pick(3); I < N; ++I) Macro += "," + Names[Pick(Names.size())];
                static const char* const Items[] = {"Create Closed Group", "Create Open Group", "Coons Patch",
                                                    "N-Sided Patch", "Explode"};
                const std::string Item = Items[Pick(std::size(Items))];
                return Macro + ";MENU " + (Item == "Explode" ? "Explode " + Name : Item);
            }
            case 12: {
                static const char* const Forms[] = {"%-2", "%-", "-%", "% - A", "%[2]", "(%)", "% ]", "[% x"};
                std::string Form = Forms[Pick(std::size(Forms))];
                return RenameEdit(Name, Form.replace(Form.find('%'), 1, Name));
            }
            case 13:
                return "SELECT NONE;SELECT " + Name + "," + Names[Pick(Names.size())] + ";MOVE Z=" + Number(-1, 1) + Copy;
            default: {
                static const char* const Items[] = {"Show Outline",         "Show Parameters",
                                                    "Show Contours",        "Show Mesh",
                                                    "Mirrored",             "Control Points to Polyline",
                                                    "Fit a Cubic Spline",   "Create a BSpline from Points",
                                                    "Convert Curve to TarvoCurve"};
                return "POPUP " + Name + ":" + Items[Pick(std::size(Items))];
            }
        }
    }

private:
    std::size_t Pick(std::size_t Count) { return std::uniform_int_distribution<std::size_t>(0, Count - 1)(Rng); }
    std::string Number(double Low, double High) {
        const int Tenths = static_cast<int>(std::uniform_int_distribution<int>(static_cast<int>(Low * 10),
                                                                               static_cast<int>(High * 10))(Rng));
        return std::to_string(Tenths / 10) + "." + std::to_string(std::abs(Tenths % 10));
    }

    std::mt19937 Rng;
    TKinds Kinds;
};

bool LongRun() { return std::getenv("SARNOVA_LONG") != nullptr; }

int EditCount() {
    const char* Value = std::getenv("SARNOVA_UNDO_EDITS");
    return Value != nullptr ? std::atoi(Value) : LongRun() ? 120 : 40;
}

// Seeds 1..Default, 1..100 in the long run, or those SARNOVA_UNDO_SEEDS names; the short run adds Kept,
// seeds that went wrong once.
std::vector<unsigned> Seeds(unsigned Default = 5, std::initializer_list<unsigned> Kept = {}) {
    unsigned First = 1, Last = LongRun() ? 100 : Default;
    if (const char* Value = std::getenv("SARNOVA_UNDO_SEEDS")) {
        const std::string Text = Value;
        const std::size_t Dash = Text.find('-');
        if (Dash == std::string::npos) {
            Last = static_cast<unsigned>(std::atoi(Value));
        } else {
            First = static_cast<unsigned>(std::atoi(Text.substr(0, Dash).c_str()));
            Last = static_cast<unsigned>(std::atoi(Text.substr(Dash + 1).c_str()));
        }
    }
    std::vector<unsigned> Result;
    for (unsigned Seed = First; Seed <= Last; ++Seed) Result.push_back(Seed);
    if (!LongRun() && std::getenv("SARNOVA_UNDO_SEEDS") == nullptr) Result.insert(Result.end(), Kept);
    return Result;
}

fs::path Document() {
    const char* Value = std::getenv("SARNOVA_UNDO_DOCUMENT");
    return Value != nullptr ? fs::path(Value) : EveryKind;
}

TEST_F(UndoRoundTrip, RandomEdits) {
    const int Count = EditCount();
    for (unsigned Seed : Seeds()) {
        SCOPED_TRACE("seed " + std::to_string(Seed));
        TEditMaker Maker(Seed);
        RoundTrip(Document(), [&](TGeometryInterface& Doc, int I) { return I < Count ? Maker.Next(Doc) : TEdit(); });
    }
}

// Groups of groups, names with "=", flattening scales and every display switch, on the rich document:
// three seeds by default (SARNOVA_UNDO_EDITS and SARNOVA_UNDO_SEEDS as above).
TEST_F(UndoRoundTrip, RandomEditsOnARichDocument) {
    const int Count = EditCount();
    const std::vector<unsigned> Rich = Seeds(3);
    for (unsigned Seed : Rich) {
        SCOPED_TRACE("seed " + std::to_string(Seed));
        TEditMaker Maker(Seed, TEditMaker::Rich);
        RoundTrip(RichDocument, [&](TGeometryInterface& Doc, int I) { return I < Count ? Maker.Next(Doc) : TEdit(); });
    }
}

// Every kind of edit on a document of the entities whose undo or reopening went wrong before: a network
// surface in a closed group, a weighted N-sided patch, an image, openings between groups named with
// "-", names with brackets, a twin name, a surface of custom knots, an extruded surface and 600-point
// curves. Three seeds by default (SARNOVA_UNDO_EDITS and SARNOVA_UNDO_SEEDS as above).
TEST_F(UndoRoundTrip, EveryKindOfEditOnTheHardDocument) {
    const int Count = EditCount();
    const std::vector<unsigned> Chosen = Seeds(3);
    for (unsigned Seed : Chosen) {
        SCOPED_TRACE("seed " + std::to_string(Seed));
        TEditMaker Maker(Seed, TEditMaker::Every);
        RoundTrip(HardDocument, [&](TGeometryInterface& Doc, int I) { return I < Count ? Maker.Next(Doc) : TEdit(); });
    }
}

// A named entity of Doc picked by Pick, and a macro that selects it (now and then with a second one);
// false when no entity has a name.
template <class P>
bool PickNamed(TGeometryInterface& Doc, P& Pick, std::string& Name, std::string& Select) {
    std::vector<std::string> Names;
    for (int E = 0; E < Doc.Count(); ++E)
        if (!Doc.Items(E).GetName().empty()) Names.push_back(Doc.Items(E).GetName());
    if (Names.empty()) return false;
    Name = Names[Pick(Names.size())];
    Select = "SELECT NONE;SELECT " + Name;
    if (Pick(4) == 0) Select += "," + Names[Pick(Names.size())];
    return true;
}

// Moves, turns, flattenings, deletions and renames of curves that others are offset from, of the curves
// offset from them and of the surface and hull on them, one entity or two at a time: every step undoes
// and redoes to the bytes, and every document reached reopens the same. Three seeds by default
// (SARNOVA_UNDO_EDITS and SARNOVA_UNDO_SEEDS as above).
TEST_F(UndoRoundTrip, EditsAroundOffsetConstraints) {
    const int Count = EditCount();
    for (unsigned Seed : Seeds(3)) {
        SCOPED_TRACE("seed " + std::to_string(Seed));
        std::mt19937 Rng(Seed);
        const auto Pick = [&Rng](std::size_t N) { return std::uniform_int_distribution<std::size_t>(0, N - 1)(Rng); };
        const auto Number = [&Rng] { return std::to_string(std::uniform_int_distribution<int>(-20, 20)(Rng) / 10.0); };
        RoundTrip(OffsetConstraints, [&](TGeometryInterface& Doc, int I) -> TEdit {
            if (I >= Count) return {};
            std::string Name, Select;
            if (!PickNamed(Doc, Pick, Name, Select)) return "POLYLINE Flag;0 0 0;1 1 0;END";
            switch (Pick(7)) {
                case 0: return Select + ";MOVE X=" + Number() + " Y=" + Number() + " Z=" + Number();
                case 1: return Select + ";ROTATE Z=" + std::to_string(10 * static_cast<int>(Pick(18)));
                case 2: return Select + ";MIRROR ZX " + Number();
                case 3: {
                    static const char* const Flatten[] = {"SCALE X=1 Y=0 Z=1", "SCALE X=0 Y=1 Z=1", "SCALE X=1 Y=1 Z=0"};
                    return Select + ";" + Flatten[Pick(3)];
                }
                case 4: return "DELETE " + Name;
                case 5: return Select + ";MOVE X=" + Number() + " COPY";
                default: return RenameEdit(Name, Name + "R" + std::to_string(Pick(100)));
            }
        });
    }
}

// A network curve Host, open, closed (its last point on its first) or folded (out and back over the
// same points), with a curve Rail offset from it along X, Y, Z or none, a curve Rail2 offset from Rail
// along an axis,
// and a curve Tie whose first point is a bead on Host: points taken at random, as a user's file may
// hold them. Seen along the offset direction the closed and folded hosts pass over many places twice.
std::string PointsOnAHost(std::mt19937& Rng, int Kind) {
    const auto Coordinate = [&Rng] { return std::uniform_real_distribution<double>(-3, 3)(Rng); };
    const auto Point = [&] {
        char Line[80];
        std::snprintf(Line, sizeof Line, "%.6f %.6f %.6f", Coordinate(), Coordinate(), Coordinate());
        return std::string(Line);
    };
    const auto Count = [&Rng](int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(Rng); };
    std::vector<std::string> Host;
    for (int I = 0, N = Count(Kind == 2 ? 2 : 3, Kind == 2 ? 4 : 6); I < N; ++I) Host.push_back(Point());
    if (Kind == 1) Host.push_back(Host.front());
    if (Kind == 2)
        for (int I = static_cast<int>(Host.size()) - 2; I >= 0; --I) Host.push_back(Host[static_cast<std::size_t>(I)]);
    static const char* const Directions[] = {"NONE", "X", "Y", "Z"};
    const auto Curve = [](const std::string& Name, const std::string& Constraints, const std::vector<std::string>& Points) {
        std::string Block = "[TXTCurve]\nName=" + Name + "\nCurveOptions=[]\nTangentRibbon=None\n" + Constraints +
                            "NumPoints=" + std::to_string(Points.size()) + "\n";
        for (const std::string& P : Points) Block += P + "\n";
        return Block + "\n";
    };
    const auto Offset = [&](const std::string& From, int Lowest) {
        return "NumConstraints=1\nTXTOffsetConstraint\n OffsetDirection=" + std::string(Directions[Count(Lowest, 3)]) +
               "\n OffsetFromCurve=" + From + "\n";
    };
    const auto Points = [&](int Low, int High) {
        std::vector<std::string> Result;
        for (int I = 0, N = Count(Low, High); I < N; ++I) Result.push_back(Point());
        return Result;
    };
    char Bead[64];
    std::snprintf(Bead, sizeof Bead, " (Bead at Address 0:%.6f on Curve Host)", std::uniform_real_distribution<double>(0, 1)(Rng));
    std::vector<std::string> Tie = Points(2, 3);
    Tie.front() += Bead;
    // Rail2 is offset along an axis: put onto Rail, its points could all fall on one place, and the
    // curve is then kept as it was read, until an edit of Rail gives it places again. Rail put onto
    // Host may fall so too: such a document is left out (the walk counts them).
    const std::string RailBlock = Curve("Rail", Offset("Host", 0), Points(2, 5));
    const std::string HostBlock = Curve("Host", "NumConstraints=0\n", Host);
    const std::string Rail2Block = Curve("Rail2", Offset("Rail", 1), Points(2, 4));
    // Drawn last, so that the curves above are those of the same seed without it: the bead rests on the
    // host itself, or on the curve offset from it.
    if (Count(0, 1) == 1) Tie.front().replace(Tie.front().find("on Curve Host"), 13, "on Curve Rail");
    return RailBlock + HostBlock + Rail2Block + Curve("Tie", "NumConstraints=0\n", Tie);
}

// Curves whose points the program derives from another curve (offsets, offsets of offsets, beads) on
// hosts of the three kinds: the document as first opened reopens to its bytes, and so does every
// document that moves, turns, mirrors, flattens and renames reach, each step undone and redone to the
// bytes. Four documents of each kind by default, a hundred with SARNOVA_LONG=1.
TEST_F(UndoRoundTrip, PointsDerivedFromAHostReopenAndUndoAsWritten) {
    static const char* const Kinds[] = {"open", "closed", "folded"};
    const int Documents = LongRun() ? 100 : 4, Count = LongRun() ? 30 : 10;
    int LeftOut = 0;
    for (int Kind = 0; Kind < 3; ++Kind)
        for (unsigned Seed = 1; Seed <= static_cast<unsigned>(Documents); ++Seed) {
            SCOPED_TRACE(std::string(Kinds[Kind]) + " host, seed " + std::to_string(Seed));
            std::mt19937 Rng(Seed * 3 + static_cast<unsigned>(Kind));
            const fs::path File = Dir / "derived.geo";
            std::ofstream(File, std::ios::binary) << PointsOnAHost(Rng, Kind);
            const auto Number = [&Rng] { return std::to_string(std::uniform_int_distribution<int>(-20, 20)(Rng) / 10.0); };
            const auto Pick = [&Rng](std::size_t N) { return std::uniform_int_distribution<std::size_t>(0, N - 1)(Rng); };
            {
                TGeometryInterface Doc;
                LoadSayingDamaged(Doc, File, DamagedWhenOpened);
                if (DamagedWhenOpened > 0) {
                    ++LeftOut;
                    continue;
                }
                ExpectReopensTheSame(Doc, "as first opened");
            }
            RoundTrip(File, [&](TGeometryInterface& Doc, int I) -> TEdit {
                if (I >= Count) return {};
                static const char* const Names[] = {"Host", "Rail", "Rail2", "Tie", "ALL"};
                std::string Name = Names[Pick(std::size(Names))];
                if (Name != "ALL" && Doc.FindByName(Name) == nullptr) Name = "ALL";
                const std::string Select = "SELECT NONE;SELECT " + Name + ";";
                switch (Pick(9)) {
                    case 0: return Select + "MOVE X=" + Number() + " Y=" + Number() + " Z=" + Number();
                    case 1: return Select + "ROTATE Z=" + std::to_string(10 * static_cast<int>(Pick(36)));
                    case 2: return Select + "MIRROR ZX " + Number();
                    case 3: return Select + (Pick(2) == 0 ? "SCALE X=1 Y=1 Z=0" : "SCALE X=1.5 Y=0.5 Z=1");
                    case 4: return Select + "ROTATE X=" + std::to_string(10 * static_cast<int>(Pick(36)));
                    // Mirrors and half-turns that turn a curve round along its offset direction.
                    case 5: return Select + (Pick(2) == 0 ? "MIRROR XY " : "MIRROR YZ ") + Number();
                    case 6: return Select + "ROTATE " + "XYZ"[Pick(3)] + "=180";
                    // Some of the curves into a closed group, the others left outside it.
                    case 7: {
                        if (Name == "ALL") return "SELECT NONE";
                        const std::string Other = Names[Pick(4)];
                        const bool Two = Other != Name && Doc.FindByName(Other) != nullptr;
                        return "SELECT NONE;SELECT " + Name + (Two ? "," + Other : "") + ";MENU Create Closed Group";
                    }
                    default: return Name == "ALL" ? "SELECT NONE" : RenameEdit(Name, Name + "R" + std::to_string(I));
                }
            });
        }
    RecordProperty("DocumentsLeftOut", LeftOut);
    // A curve that falls onto one place is rare: the walk must not go empty.
    EXPECT_LE(LeftOut, Documents / 2) << "documents left out";
}

// Tarvo curves T0..T2 of four to six points at random places, T1 offset from T0 and T2 (when there is
// one) from T1 along an axis or a vector, their blocks in any order, and mostly a Tarvo surface Skin
// listing them in any order (its loft turns a curve drawn downwards round, and what is offset from it
// must follow). Near: each offset along a vector, its first point a few hundredths from its reference's
// and the others a few units along the same line, so that the direction, taken between the first
// points, carries the file's rounding of them far along the lines; Skin lists them all.
std::string TarvoOffsets(std::mt19937& Rng, bool Near = false) {
    const auto Count = [&Rng](int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(Rng); };
    const auto Coordinate = [&Rng] { return std::uniform_real_distribution<double>(-3, 3)(Rng); };
    const int Points = Count(4, 6), Curves = Count(2, 3);
    static const char* const Axes[] = {"X", "Y", "Z", "V"};
    std::vector<std::string> Blocks, Listed;
    std::vector<TMVector> Previous;
    for (int C = 0; C < Curves; ++C) {
        const std::string Name = "T" + std::to_string(C);
        std::string Block = "[TTarvoCurve]\nName=" + Name + "\nSurfaceOperation=Control\n";
        Block += C == 0 ? "NumConstraints=0\n"
                        : "NumConstraints=1\nTOffsetConstraint\n ReferenceCurve=T" + std::to_string(C - 1) + "\n Axis=" +
                              (Near ? "V" : Axes[Count(0, 3)]) + "\n";
        Block += "Order=4\nNumPoints=" + std::to_string(Points) + "\n";
        if (!Near) {
            for (int I = 0; I < Points; ++I) {
                char Line[80];
                std::snprintf(Line, sizeof Line, "%10.6f %10.6f %10.6f\n", Coordinate(), Coordinate(), Coordinate());
                Block += Line;
            }
        } else {
            const double X = Coordinate(), Y = Coordinate(), Z = Coordinate();
            const double Length = std::sqrt(X * X + Y * Y + Z * Z);
            const TMVector Along{X / Length, Y / Length, Z / Length};
            std::vector<TMVector> These;
            for (int I = 0; I < Points; ++I) {
                TMVector P{Coordinate(), Coordinate(), Coordinate()};
                if (C > 0) {
                    const double Distance = I == 0 ? 0.01 + 0.04 * std::uniform_real_distribution<double>(0, 1)(Rng) : 1 + std::abs(P.X);
                    P = {Previous[I].X + Distance * Along.X, Previous[I].Y + Distance * Along.Y, Previous[I].Z + Distance * Along.Z};
                }
                char Line[80];
                std::snprintf(Line, sizeof Line, "%10.6f %10.6f %10.6f\n", P.X, P.Y, P.Z);
                Block += Line;
                These.push_back(P);
            }
            Previous = These;
        }
        Blocks.push_back(Block + "\n");
        Listed.push_back(Name);
    }
    std::shuffle(Blocks.begin(), Blocks.end(), Rng);
    std::shuffle(Listed.begin(), Listed.end(), Rng);
    std::string File;
    for (const std::string& Block : Blocks) File += Block;
    if (Count(0, 3) > 0 || Near) {
        File += "[TTarvoSurface]\nName=Skin\nNumCurves=" + std::to_string(Listed.size()) + "\n";
        for (const std::string& Name : Listed) File += Name + "\n";
        File += "\n";
    }
    return File;
}

// Mirrors in every plane, half-turns and other turns, moves, copies, flattenings, deletions, renames and
// closed groups of Tarvo curves offset from one another and of the surface on them: each step undoes and
// redoes to the bytes, and every document reached reopens the same. Four documents of each kind by
// default, a hundred with SARNOVA_LONG=1 (SARNOVA_UNDO_SEEDS as above).
TEST_F(UndoRoundTrip, TarvoOffsetsReopenAndUndoAsWritten) {
    const int Count = LongRun() ? 30 : 10;
    // 52: T1, offset by a vector from T0, runs downwards whichever way it is drawn; the loft turned it
    // round at every evaluation, and every save wrote it the other way. 5021: the loft looked at T1's
    // ends before it turned T0, which T1 follows: opened again, T1 was turned the other way.
    // Near, 11, 21 and 22: the offset curves, read back, moved by what the rounding of their first
    // points explains, and the next save wrote them so; an undo gave back points the file had read
    // where the curve had since followed its reference anew.
    for (const bool Near : {false, true})
    for (unsigned Seed : Near ? Seeds(4, {11, 21, 22}) : Seeds(4, {52, 5021})) {
        const std::string Kind = Near ? "tarvo-offsets-near" : "tarvo-offsets";
        SCOPED_TRACE(Kind + ", seed " + std::to_string(Seed));
        std::mt19937 Rng(Seed);
        const fs::path File = Dir / (Kind + ".geo");
        const std::string Generated = TarvoOffsets(Rng, Near);
        std::ofstream(File, std::ios::binary) << Generated;
        // SARNOVA_UNDO_KEEP names a folder that keeps each document, to cut a failing run down.
        if (const char* Keep = std::getenv("SARNOVA_UNDO_KEEP"))
            std::ofstream(fs::path(Keep) / (Kind + "-" + std::to_string(Seed) + ".geo"), std::ios::binary) << Generated;
        {
            TGeometryInterface Doc;
            LoadSayingDamaged(Doc, File, DamagedWhenOpened);
            ExpectReopensTheSame(Doc, "as first opened");
        }
        const auto Number = [&Rng] { return std::to_string(std::uniform_int_distribution<int>(-20, 20)(Rng) / 10.0); };
        const auto Pick = [&Rng](std::size_t N) { return std::uniform_int_distribution<std::size_t>(0, N - 1)(Rng); };
        RoundTrip(File, [&](TGeometryInterface& Doc, int I) -> TEdit {
            if (I >= Count) return {};
            std::string Name, Select;
            if (!PickNamed(Doc, Pick, Name, Select)) return "SELECT NONE";
            switch (Pick(9)) {
                case 0: return Select + ";MOVE X=" + Number() + " Y=" + Number() + " Z=" + Number();
                case 1: {
                    static const char* const Planes[] = {"XY", "ZX", "YZ"};
                    return Select + ";MIRROR " + Planes[Pick(3)] + " " + Number();
                }
                case 2: return Select + ";ROTATE " + "XYZ"[Pick(3)] + "=" + (Pick(2) == 0 ? "180" : std::to_string(10 * Pick(36)));
                case 3: {
                    static const char* const Flatten[] = {"SCALE X=1 Y=0 Z=1", "SCALE X=0 Y=1 Z=1", "SCALE X=1 Y=1 Z=0"};
                    return Select + ";" + Flatten[Pick(3)];
                }
                case 4: return "DELETE " + Name;
                case 5: return Select + ";MOVE Z=" + Number() + " COPY";
                case 6: return Select + ";MENU Create Closed Group";
                case 7: return "POPUP " + Name + (Pick(2) == 0 ? ":Reverse Points Order" : ":Explode");
                default: return RenameEdit(Name, Name + "R" + std::to_string(I));
            }
        });
    }
}

// A Tarvo curve offset from one whose parent was flattened in a step that was undone and redone (a redo
// gives back the points as recorded, and leaves the curve that follows to its next evaluation): turning
// the third curve round evaluates the second on the way, and undo must give that back too.
TEST_F(UndoRoundTrip, ACurveFollowedForTheFirstTimeInAnotherCurvesStepUndoesWithIt) {
    std::mt19937 Rng(91);
    const fs::path File = Dir / "tarvo-offsets-near.geo";
    std::ofstream(File, std::ios::binary) << TarvoOffsets(Rng, true);
    const std::vector<TEdit> Edits = {"DELETE Skin",
                                      "SELECT NONE;SELECT T2,T2;MOVE Z=-0.1 COPY",
                                      "SELECT NONE;SELECT T2,T3;SCALE X=0 Y=1 Z=1",
                                      "SELECT NONE;SELECT T2;MIRROR YZ 1.3",
                                      "SELECT NONE;SELECT T3;ROTATE Z=300",
                                      "SELECT NONE;SELECT T1;MOVE X=-1.7 Y=1.4 Z=1.1",
                                      "DELETE T3",
                                      "SELECT NONE;SELECT T0;SCALE X=0 Y=1 Z=1",
                                      "POPUP T0:Reverse Points Order",
                                      "POPUP T2:Reverse Points Order"};
    RoundTrip(File, [&](TGeometryInterface&, int I) { return I < static_cast<int>(Edits.size()) ? Edits[static_cast<std::size_t>(I)] : TEdit(); });
}

// One curve C of four points at random places: a Tarvo curve, a B-spline or a network curve, all written
// with six decimals.
std::string OneCurve(std::mt19937& Rng, int Kind) {
    std::string Points = "NumPoints=4\n";
    for (int I = 0; I < 4; ++I) {
        char Line[96];
        const auto Coordinate = [&Rng] { return std::uniform_real_distribution<double>(-30, 30)(Rng); };
        std::snprintf(Line, sizeof Line, "%.3f %.3f %.3f\n", Coordinate(), Coordinate(), Coordinate());
        Points += Line;
    }
    switch (Kind) {
        case 0: return "[TTarvoCurve]\nName=C\nSurfaceOperation=Control\nNumConstraints=0\nOrder=4\n" + Points + "\n";
        case 1: return "[TBSpline]\nOrder=4\n" + Points + "Name=C\n\n";
        default: return "[TXTCurve]\nName=C\nCurveOptions=[]\nTangentRibbon=None\nNumConstraints=0\n" + Points + "\n";
    }
}

// Turns about every axis, then scales that flatten a curve along one or two axes or shrink it towards
// the size of the file's last decimal: turned first, a curve flattened to one place keeps differences
// of the last bits of a double, or of less than the file's decimals, which the file writes as one
// place. Such a curve leaves the document with the flattening, as one exactly at one place does: it was
// written and read back as a damaged block. Every step undoes, redoes and reopens as written. Eight
// curves of each kind by default, a hundred with SARNOVA_LONG=1.
TEST_F(UndoRoundTrip, ACurveFlattenedBelowTheFilesDecimalsLeaves) {
    static const char* const Kinds[] = {"Tarvo curve", "B-spline", "network curve"};
    const int Documents = LongRun() ? 100 : 8;
    for (int Kind = 0; Kind < 3; ++Kind)
        for (unsigned Seed = 1; Seed <= static_cast<unsigned>(Documents); ++Seed) {
            SCOPED_TRACE(std::string(Kinds[Kind]) + ", seed " + std::to_string(Seed));
            std::mt19937 Rng(Seed * 4 + static_cast<unsigned>(Kind));
            const fs::path File = Dir / "flattened.geo";
            std::ofstream(File, std::ios::binary) << OneCurve(Rng, Kind);
            const auto Pick = [&Rng](int N) { return std::uniform_int_distribution<int>(0, N - 1)(Rng); };
            RoundTrip(File, [&](TGeometryInterface& Doc, int I) -> TEdit {
                if (I >= 8 || Doc.FindByName("C") == nullptr) return {};
                static const char* const Scales[] = {"X=0 Y=1 Z=1", "X=1 Y=0 Z=1", "X=1 Y=1 Z=0", "X=0 Y=0 Z=1",
                                                     "X=0 Y=1 Z=0", "X=1 Y=0 Z=0", "X=0.0001 Y=0.0001 Z=0.0001",
                                                     "X=0.0000001 Y=0.0000001 Z=0.0000001"};
                if (Pick(2) == 0)
                    return std::string("SELECT NONE;SELECT C;ROTATE ") + "XYZ"[Pick(3)] + "=" + std::to_string(1 + Pick(359));
                return std::string("SELECT NONE;SELECT C;SCALE ") + Scales[Pick(static_cast<int>(std::size(Scales)))];
            });
        }
}

// Curves whose points follow another's, each edit alone: every step undoes, redoes and reopens as written.
TEST_F(UndoRoundTrip, WhatRestsOnAnEditedCurveFollowsItAsWritten) {
    const struct {
        const char* Name;
        std::string Text;
        std::vector<TEdit> Edits;
    } Cases[] = {
        // T1 offset along Z from T0, both in the surface Skin: a mirror or a half-turn of T0 makes the loft
        // turn it round, and T1, written before Skin, follows within the same step (it was written as it
        // stood, and redo and reopen then turned it round).
        {"a curve offset from one the loft turns round",
         "[TTarvoCurve]\nName=T1\nSurfaceOperation=Control\nNumConstraints=1\nTOffsetConstraint\n ReferenceCurve=T0\n Axis=Z\n"
         "Order=4\nNumPoints=4\n  0.000000   0.000000   1.000000\n  0.000000   0.299886   2.000000\n"
         "  0.000000   0.237983   3.000000\n  0.000000   0.914977   4.000000\n\n"
         "[TTarvoCurve]\nName=T0\nSurfaceOperation=Control\nNumConstraints=0\nOrder=4\nNumPoints=4\n"
         "  0.000000   0.000000   0.000000\n  0.000000   0.299886   1.000000\n  0.000000   0.237983   2.000000\n"
         "  0.000000   0.914977   3.000000\n\n[TTarvoSurface]\nName=Skin\nNumCurves=2\nT0\nT1\n\n",
         {"SELECT NONE;SELECT T0;MIRROR XY 0", "SELECT NONE;SELECT T0;ROTATE X=180",
          "SELECT NONE;SELECT T1;MIRROR XY 0;SELECT NONE;SELECT T0;ROTATE Y=180"}},
        // A bead at the start of O1, which is offset along Z from the closed H0, written a little off O1 (as
        // a hand-made file may put it), and edits of H0 that keep its start where it is but change its
        // shape. The bead was kept where the file put it, however far off its host, and the reopen then
        // took the host's place nearest to it, further along.
        {"a bead at its host's start",
         "[TXTCurve]\nName=B1\nCurveOptions=[]\nTangentRibbon=None\nNumConstraints=1\nTXTPolylineConstraint\nNumPoints=4\n"
         "25.000000 0.000000 0.000000\n20.000000 0.159972 0.968600\n26.000000 1.053609 0.984126\n"
         "20.000000 0.000000 0.000000 (Bead at Address 0:0.000000 on Curve O1)\n\n"
         "[TXTCurve]\nName=O1\nCurveOptions=[]\nTangentRibbon=None\nNumConstraints=1\nTXTOffsetConstraint\n"
         " OffsetDirection=Z\n OffsetFromCurve=H0\nNumPoints=7\n20.000000 0.000000 0.500000\n20.000000 0.053928 1.500000\n"
         "20.000000 0.682950 2.500000\n20.000000 0.798054 3.500000\n20.000000 0.563849 4.500000\n"
         "20.000000 0.614954 5.500000\n20.000000 0.000000 0.500000\n\n"
         "[TXTCurve]\nName=H0\nCurveOptions=[]\nTangentRibbon=None\nNumConstraints=0\nNumPoints=7\n"
         "20.000000 0.000000 0.000000\n20.000000 0.053928 1.000000\n20.000000 0.682950 2.000000\n"
         "20.000000 0.901003 3.000000\n20.000000 0.563849 4.000000\n20.000000 0.946432 5.000000\n"
         "20.000000 0.000000 0.000000\n\n",
         {"SELECT NONE;SELECT H0;MIRROR XY 0", "SELECT NONE;SELECT H0;ROTATE X=180",
          "SELECT NONE;SELECT H0;SCALE X=1 Y=1.5 Z=0.5"}},
    };
    for (const auto& C : Cases) {
        const fs::path File = Dir / "follows.geo";
        std::ofstream(File, std::ios::binary) << C.Text;
        for (const TEdit& Edit : C.Edits) {
            SCOPED_TRACE(std::string(C.Name) + ": " + Edit);
            RoundTrip(File, [&](TGeometryInterface&, int I) { return I == 0 ? Edit : TEdit(); });
        }
    }
}

// Any enabled item of any entity's popup menu, the internal entities' (contour settings, frames)
// among them, each followed by a rename of an entity: the run that found memory freed under a rename
// after "Reverse Points Order". Under the sanitizer build this is its walk; every step must also undo
// and redo to the bytes. Items that write files, print or open a dialog ("...") are left out. Two seeds by default
// (SARNOVA_UNDO_EDITS and SARNOVA_UNDO_SEEDS as above).
TEST_F(UndoRoundTrip, AnyPopupItemThenARename) {
    const int Count = EditCount();
    const std::vector<unsigned> Chosen = Seeds(2);
    for (const fs::path& File : {EveryKind, HardDocument})
        for (unsigned Seed : Chosen) {
            SCOPED_TRACE(File.filename().string() + ", seed " + std::to_string(Seed));
            std::mt19937 Rng(Seed);
            const auto Pick = [&Rng](std::size_t N) { return std::uniform_int_distribution<std::size_t>(0, N - 1)(Rng); };
            RoundTrip(File, [&](TGeometryInterface& Doc, int I) -> TEdit {
                if (I >= Count || Doc.Count() == 0) return TEdit();
                TGeometry& Entity = Doc.Items(static_cast<int>(Pick(static_cast<std::size_t>(Doc.Count()))));
                if (Entity.GetName().empty()) return "SELECT NONE";
                if (I % 2 == 1) return RenameEdit(Entity.GetName(), Entity.GetName() + "-" + std::to_string(I));
                std::vector<std::string> Captions;
                if (TMenuItem* Menu = Entity.PopupMenu())
                    for (int K = 0; K < Menu->Count(); ++K) {
                        const TMenuItem& Item = Menu->Items(K);
                        const std::string& C = Item.Caption;
                        if (Item.Enabled && C != "-" && Item.Count() == 0 && C.find("Export") == std::string::npos &&
                            C.find("Save") == std::string::npos && C.find("Print") == std::string::npos &&
                            C.find("...") == std::string::npos)
                            Captions.push_back(C);
                    }
                return Captions.empty() ? TEdit("SELECT NONE") : "POPUP " + Entity.GetName() + ":" + Captions[Pick(Captions.size())];
            });
        }
}

// Any entity taken into a new closed group, alone or with one or two others (a network surface without
// its curves, a patch without its boundaries, a hull without its curves), then any edit of the group or
// around it, even one that changes no byte: each step undoes and redoes to the bytes, the document
// reopens the same, and an entity the console says was removed is held nowhere in the document. Twelve
// cases a document by default, every member and edit with SARNOVA_LONG=1.
TEST_F(UndoRoundTrip, AClosedGroupsMembersComeBackWholeFromEveryEdit) {
    const TEdit Edits[] = {"SELECT NONE;SELECT Cg;SCALE 0.5",
                           "SELECT NONE;SELECT Cg;MOVE X=1.5 Y=-0.5",
                           "SELECT NONE;SELECT Cg;ROTATE Z=30",
                           "SELECT NONE;SELECT Cg;MIRROR ZX 0.5",
                           "SELECT NONE;SELECT Cg;SCALE X=1 Y=0 Z=1",
                           "SELECT NONE;SELECT Cg;MOVE X=1 COPY",
                           "SELECT ALL;MOVE Z=0.5",
                           "Cg.COLOR=Red",
                           "Cg.NAME=Cg2",
                           "POPUP Cg:Explode",
                           "DELETE Cg"};
    std::vector<std::string> Said;
    GConsole->OnLine = [&Said](const std::string& L) { Said.push_back(L); };
    for (const fs::path& File : {EveryKind, HardDocument}) {
        TGeometryInterface Names;
        Names.LoadFromFile(File);
        std::vector<std::string> Entities;
        for (int I = 0; I < Names.Count(); ++I) {
            const std::string& Name = Names.Items(I).GetName();
            // A name with "=" would be read as a parameter of the group block.
            if (!Name.empty() && Name.find('=') == std::string::npos && Names.Items(I).HasCapability(cpUndoable) &&
                dynamic_cast<TGeoClosedGroup*>(&Names.Items(I)) == nullptr && Names.FindByName(Name) == &Names.Items(I))
                Entities.push_back(Name);
        }
        std::mt19937 Rng(7);
        const auto Pick = [&Rng](std::size_t N) { return std::uniform_int_distribution<std::size_t>(0, N - 1)(Rng); };
        const std::size_t Cases = LongRun() ? Entities.size() * std::size(Edits) : 12;
        for (std::size_t Case = 0; Case < Cases; ++Case) {
            const std::string Member = LongRun() ? Entities[Case / std::size(Edits)] : Entities[Pick(Entities.size())];
            const TEdit& Edit = LongRun() ? Edits[Case % std::size(Edits)] : Edits[Pick(std::size(Edits))];
            std::string Taken = "CLOSEDGROUP Cg;" + Member;
            for (std::size_t K = 0, N = Pick(3); K < N; ++K)
                if (const std::string& Other = Entities[Pick(Entities.size())]; Other != Member) Taken += ";" + Other;
            SCOPED_TRACE(File.filename().string() + ": " + Taken + ";END, then " + Edit);
            RoundTrip(File, [&](TGeometryInterface& Doc, int I) -> TEdit {
                // What the step before said it removed is gone from every list of the document.
                std::vector<const TGeometryList*> Lists = MemberListsWithin(Doc);
                Lists.push_back(&Doc);
                for (const std::string& Line : Said)
                    for (const TGeometryList* List : Lists)
                        for (int K = 0; K < List->Count(); ++K)
                            EXPECT_NE(Line, "Warning: " + List->Items(K).DescribedName() + " has nothing left to show and was removed");
                Said.clear();
                return I == 0 ? Taken + ";END" : I == 1 ? Edit : TEdit();
            });
        }
    }
}

// A network curve whose beads rest on curves outside is refused by a group it alone is taken into, by a
// macro and by the menu, in words that name the curve, the group and why; the document stays as it was.
TEST_F(UndoRoundTrip, ABeadedCurveTakenIntoAClosedGroupAloneIsRefusedInWords) {
    for (const TEdit& Edit : {TEdit("CLOSEDGROUP G9;Spine;END"), TEdit("SELECT NONE;SELECT Spine,Panel;MENU Create Closed Group")}) {
        SCOPED_TRACE(Edit);
        TGeometryInterface Doc;
        Doc.LoadFromFile(SmallNetwork);
        const std::string Before = Text(Doc);
        std::string Error;
        try {
            if (const std::size_t Menu = Edit.find(";MENU "); Menu != std::string::npos) {
                RunMacro(Doc, Edit.substr(0, Menu), true);
                TMenuItem Items;
                GGeometryClasses->AddGroupMenuItems(Items, Doc);
                TMenuItem* Item = Items.Find(Edit.substr(Menu + 6));
                ASSERT_NE(Item, nullptr);
                // Spine rests on Rib1 to Rib4, which stay outside.
                Item->Click();
            } else {
                RunMacro(Doc, Edit, true);
            }
        } catch (const std::exception& E) {
            Error = E.what();
        }
        EXPECT_NE(Error.find("Spine cannot be taken into group "), std::string::npos) << Error;
        EXPECT_NE(Error.find(": a point of it rests on a curve that stays outside the group"), std::string::npos) << Error;
        EXPECT_EQ(Text(Doc), Before);
    }
}

// A network curve that curves or a surface staying outside rest on is refused by name, whichever way it
// is taken in and whatever goes with it, and the document stays as it was; taken with all that rests on
// it, it goes.
TEST_F(UndoRoundTrip, ANetworkCurveThatCurvesOutsideRestOnIsRefusedInWords) {
    const struct {
        TEdit Edit;
        const char* Refused;  // "" when the group is made
    } Cases[] = {
        {"CLOSEDGROUP G9;Rib3;END", "Rib3 cannot be taken into group G9: "},
        {"CLOSEDGROUP G9;Rib1;Rib4;END", "Rib1 cannot be taken into group G9: "},
        {"CLOSEDGROUP G9;Rib3;Spine;Gunwale;END", "Rib3 cannot be taken into group G9: D-Azadavaz Surface Panel rests on it"},
        {"SELECT NONE;SELECT Rib2,Panel;MENU Create Closed Group", "Rib2 cannot be taken into group "},
        {"CLOSEDGROUP G9;Rib1;Rib2;Rib3;Rib4;Spine;Gunwale;Panel;END", ""},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Edit);
        TGeometryInterface Doc;
        Doc.LoadFromFile(SmallNetwork);
        const std::string Before = Text(Doc);
        std::string Error;
        try {
            if (const std::size_t Menu = Case.Edit.find(";MENU "); Menu != std::string::npos) {
                RunMacro(Doc, Case.Edit.substr(0, Menu), true);
                TMenuItem Items;
                GGeometryClasses->AddGroupMenuItems(Items, Doc);
                TMenuItem* Item = Items.Find(Case.Edit.substr(Menu + 6));
                ASSERT_NE(Item, nullptr);
                Item->Click();
            } else {
                RunMacro(Doc, Case.Edit, true);
            }
        } catch (const std::exception& E) {
            Error = E.what();
        }
        if (*Case.Refused == '\0') {
            EXPECT_EQ(Error, "");
            const std::string After = Text(Doc);
            EXPECT_EQ(After.find("[TXTSurface]"), After.rfind("[TXTSurface]"));
            EXPECT_NE(After.find("NumCurves=6\nRib1\nRib2\nRib3\nRib4\nSpine\nGunwale\n"), std::string::npos);
            continue;
        }
        EXPECT_NE(Error.find(Case.Refused), std::string::npos) << Error;
        EXPECT_NE(Error.find(" rests on it and stays outside the group"), std::string::npos) << Error;
        EXPECT_EQ(Text(Doc), Before);
    }
}

// The entity of that name at the top or in a closed group at any depth.
TGeometry* FindAnywhere(TGeometryList& Doc, const std::string& Name) {
    for (const TGeometryList* List : MemberListsWithin(Doc))
        if (TGeometry* Found = List->FindByName(Name)) return Found;
    return Doc.FindByName(Name);
}

// The points of the surface's parameter lines; empty while it has no surface.
std::vector<TMVector> SurfaceGrid(TGeometryList& Doc, const std::string& Owner) {
    std::vector<TMVector> Points;
    Doc.ApplyChanges();
    auto* Entity = dynamic_cast<TGeoSurface*>(FindAnywhere(Doc, Owner));
    TPolylineList Lines;
    if (Entity != nullptr) Entity->AddParameterLines(Lines);
    for (int L = 0; L < Lines.Count(); ++L)
        for (int I = 0; I < Lines.Items(L)->Count(); ++I) {
            const TRPoint& P = *Lines.Items(L)->Point(I);
            Points.push_back({P.X, P.Y, P.Z});
        }
    return Points;
}

void ExpectSameGrid(const std::vector<TMVector>& A, const std::vector<TMVector>& B, const char* When) {
    ASSERT_EQ(A.size(), B.size()) << When;
    for (std::size_t I = 0; I < A.size(); ++I) EXPECT_LE(VectorDistance(A[I], B[I]), 1e-9) << When << " at " << I;
}

void UndoRoundTrip::ExpectTakenWholeOrRefusedInWords(TGeometryInterface& Doc, const TEdit& Edit,
                                                    const std::vector<std::string>& Refusal, const std::string& Taken,
                                                    const std::string& Owner, const std::vector<TMVector>& SetUp,
                                                    const std::vector<TMVector>& Surface) {
    const std::string Before = Text(Doc);
    const int Steps = Doc.GetUndoManager().GetUndoStack().Count();
    LastError.clear();
    const bool Applied = Apply(Doc, Edit);
    if (!Refusal.empty()) {
        EXPECT_FALSE(Applied);
        for (const std::string& Words : Refusal) EXPECT_NE(LastError.find(Words), std::string::npos) << LastError;
        EXPECT_TRUE(Text(Doc) == Before) << "refused, but changed";
        EXPECT_EQ(Doc.GetUndoManager().GetUndoStack().Count(), Steps);
        ExpectSameGrid(SurfaceGrid(Doc, Owner), SetUp, "refused");
        return;
    }
    ASSERT_TRUE(Applied) << LastError;
    ASSERT_NE(FindAnywhere(Doc, Taken)->GetOwnerList(), &static_cast<TGeometryList&>(Doc)) << Taken << " stayed at the top";
    ExpectSameGrid(SurfaceGrid(Doc, Owner), Surface, "grouped");
    const std::string After = Text(Doc);
    Doc.Undo();
    EXPECT_TRUE(Text(Doc) == Before) << "undone";
    ExpectSameGrid(SurfaceGrid(Doc, Owner), SetUp, "undone");
    Doc.Redo();
    EXPECT_TRUE(Text(Doc) == After) << "redone";
    ExpectSameGrid(SurfaceGrid(Doc, Owner), Surface, "redone");
    Doc.TGeometryList::SaveToFile(Dir / "grouped.geo");
    TGeometryInterface Again;
    Again.LoadFromFile(Dir / "grouped.geo");
    ExpectSameGrid(SurfaceGrid(Again, Owner), Surface, "reopened");
}

// A curve that a patch, a ruled or an extruded surface staying outside is made on is refused by name,
// whichever way it goes into a closed group (a new group, the menu's, Add Selected, with the surface in
// a group of its own one or two deep): the bytes, the undo history and the surface stay as they were.
// Taken with the surface, or into the group the surface stands in, it goes, and the surface is the same
// once grouped, undone, redone and reopened.
TEST_F(UndoRoundTrip, ACurveASurfaceOutsideIsMadeOnIsRefusedInWords) {
    const struct {
        const char* Kind;
        fs::path Document;
        TEdit Whole;  // makes the surface whole on curves at the top
        std::string Owner, Curve;
        // The surface's other curves that a closed group must hold with it: a ruled surface finds none
        // around its group.
        std::string Rest;
        // Whether the surface may stand in a closed group without its curves (it finds them around it).
        bool StandsApart;
    } Kinds[] = {
        {"Coons patch", CoonsBoundaries, "", "Deck", "Top", "", true},
        {"N-sided patch", NSidedPatch, "", "Lid", "Edge2", "", true},
        {"ruled surface", RuledCurveInClosedGroup, "POPUP Group1:Explode", "Side", "C1", ";C3", false},
        {"extruded surface", ExtrudeIntoClosedGroup, "POPUP Grp:Explode", "Web", "Chine", "", false},
    };
    const TEdit Flag = "POLYLINE Flag;8 0 0;9 1 0;END";
    for (const auto& Kind : Kinds) {
        const std::string& C = Kind.Curve;
        const std::string& O = Kind.Owner;
        const std::string With = O + Kind.Rest;
        std::string Selected = With;
        std::replace(Selected.begin(), Selected.end(), ';', ',');
        const struct {
            const char* Way;
            std::vector<TEdit> Edits;  // the last one takes the curve in
            const char* Group;         // the group refused ("" any), or nullptr when the last edit is allowed
            bool Apart = false;        // the set-up stands the surface in a closed group without the curve
        } Ways[] = {
            {"a closed group block", {"CLOSEDGROUP K;" + C + ";END"}, "K"},
            {"the menu's closed group", {Flag, "SELECT NONE;SELECT Flag," + C + ";MENU Create Closed Group"}, ""},
            {"Add Selected", {Flag + ";CLOSEDGROUP K;Flag;END", "SELECT NONE;SELECT " + C + ";ADDSELECTED K"}, "K"},
            {"Add Selected of a group inside another",
             {Flag + ";CLOSEDGROUP K2;Flag;END;CLOSEDGROUP K;K2;" + C + ";" + With + ";END", "ADDSELECTED K2:" + C},
             "K2"},
            {"the surface in a closed group", {"CLOSEDGROUP G;" + O + ";END", "CLOSEDGROUP K;" + C + ";END"}, "K", true},
            {"the surface two closed groups deep",
             {"CLOSEDGROUP G;" + O + ";END;CLOSEDGROUP G2;G;END", "CLOSEDGROUP K;" + C + ";END"}, "K", true},
            {"with the surface", {"CLOSEDGROUP K;" + C + ";" + With + ";END"}, nullptr},
            {"with the surface, the menu's", {"SELECT NONE;SELECT " + C + "," + Selected + ";MENU Create Closed Group"}, nullptr},
            {"into the group the surface stands in",
             {"CLOSEDGROUP G;" + With + ";END", "SELECT NONE;SELECT " + C + ";ADDSELECTED G"}, nullptr, true},
        };
        for (const auto& Way : Ways) {
            // A surface that cannot stand in a group apart from its curves is refused the way's set-up
            // (ASurfaceStaysWithTheCurvesItFindsOnlyBesideIt).
            if (!Kind.StandsApart && Way.Apart) continue;
            SCOPED_TRACE(std::string(Kind.Kind) + ", " + Way.Way);
            TGeometryInterface Doc;
            Doc.LoadFromFile(Kind.Document);
            if (!Kind.Whole.empty()) ASSERT_TRUE(Apply(Doc, Kind.Whole)) << LastError;
            const std::vector<TMVector> Surface = SurfaceGrid(Doc, O);
            ASSERT_GT(Surface.size(), 3u) << "no surface to start from";
            for (std::size_t I = 0; I + 1 < Way.Edits.size(); ++I) ASSERT_TRUE(Apply(Doc, Way.Edits[I])) << LastError;
            const std::vector<TMVector> SetUp = SurfaceGrid(Doc, O);
            std::vector<std::string> Refusal;
            if (Way.Group != nullptr)
                Refusal = {C + " cannot be taken into group " + (*Way.Group == '\0' ? "" : Way.Group + std::string(": ")),
                           " " + O + " rests on it and stays outside the group"};
            ExpectTakenWholeOrRefusedInWords(Doc, Way.Edits.back(), Refusal, C, O, SetUp, Surface);
        }
    }
}

// A ruled or an extruded surface finds its curves only beside it: taken into a closed group without one
// of them it is refused in words, whichever way it goes (a new group, the menu's, Add Selected, a group
// beside it inside another), and the bytes, the undo history and the surface stay as they were. Taken
// with its curves, by any of these ways, it goes and keeps its surface grouped,
// undone, redone and reopened. A file that holds one apart from its curves opens as written, and the
// surface says why it shows nothing until the group is exploded.
TEST_F(UndoRoundTrip, ASurfaceStaysWithTheCurvesItFindsOnlyBesideIt) {
    const struct {
        const char* Kind;
        fs::path Document;
        TEdit Whole;  // puts the surface and its curves at the top
        std::string Owner;
        std::vector<std::string> Curves;
    } Kinds[] = {
        {"ruled surface", RuledCurveInClosedGroup, "POPUP Group1:Explode", "Side", {"C1", "C3"}},
        {"extruded surface", ExtrudeIntoClosedGroup, "POPUP Grp:Explode", "Web", {"Chine"}},
    };
    const TEdit Flag = "POLYLINE Flag;8 0 0;9 1 0;END";
    for (const auto& Kind : Kinds) {
        const std::string& O = Kind.Owner;
        std::string Curves, Listed;
        for (const std::string& C : Kind.Curves) Curves += ";" + C, Listed += "," + C;
        const struct {
            const char* Way;
            std::vector<TEdit> Edits;  // the last one takes the surface in
            const char* Group;         // the group refused, or nullptr when the last edit is allowed
            std::string Left;          // the curve the refusal names
        } Ways[] = {
            {"a closed group block", {"CLOSEDGROUP K;" + O + ";END"}, "K", Kind.Curves.front()},
            {"a closed group block with its first curve only",
             {"CLOSEDGROUP K;" + Kind.Curves.front() + ";" + O + ";END"}, "K", Kind.Curves.back()},
            {"the menu's closed group", {Flag, "SELECT NONE;SELECT Flag," + O + ";MENU Create Closed Group"}, "Group1",
             Kind.Curves.front()},
            {"Add Selected", {Flag + ";CLOSEDGROUP K;Flag;END", "SELECT NONE;SELECT " + O + ";ADDSELECTED K"}, "K",
             Kind.Curves.front()},
            {"Add Selected of a group beside it and its curves",
             {Flag + ";CLOSEDGROUP K2;Flag;END;CLOSEDGROUP K;K2;" + O + Curves + ";END", "ADDSELECTED K2:" + O}, "K2",
             Kind.Curves.front()},
            {"with its curves", {"CLOSEDGROUP K;" + O + Curves + ";END"}, nullptr, ""},
            {"with its curves, the menu's", {"SELECT NONE;SELECT " + O + Listed + ";MENU Create Closed Group"}, nullptr, ""},
            {"with its curves, Add Selected",
             {Flag + ";CLOSEDGROUP K;Flag;END", "SELECT NONE;SELECT " + O + Listed + ";ADDSELECTED K"}, nullptr, ""},
        };
        for (const auto& Way : Ways) {
            if (Kind.Curves.size() == 1 && std::string_view(Way.Way).ends_with("first curve only")) continue;
            SCOPED_TRACE(std::string(Kind.Kind) + ", " + Way.Way);
            TGeometryInterface Doc;
            Doc.LoadFromFile(Kind.Document);
            ASSERT_TRUE(Apply(Doc, Kind.Whole)) << LastError;
            const std::vector<TMVector> Surface = SurfaceGrid(Doc, O);
            ASSERT_GT(Surface.size(), 3u) << "no surface to start from";
            for (std::size_t I = 0; I + 1 < Way.Edits.size(); ++I) ASSERT_TRUE(Apply(Doc, Way.Edits[I])) << LastError;
            std::vector<std::string> Refusal;
            if (Way.Group != nullptr)
                Refusal = {O + " cannot be taken into group " + Way.Group + ": it is made on ",
                           " " + Way.Left + ", which stays outside the group"};
            ExpectTakenWholeOrRefusedInWords(Doc, Way.Edits.back(), Refusal, O, O, Surface, Surface);
        }
        // The state made by hand: the surface's block moved into a closed group of its own.
        TGeometryInterface Whole;
        Whole.LoadFromFile(Kind.Document);
        ASSERT_TRUE(Apply(Whole, Kind.Whole)) << LastError;
        const std::string All = Text(Whole);
        const std::vector<TMVector> Surface = SurfaceGrid(Whole, O);
        const std::size_t At = All.find("\nName=" + O + "\n");
        const std::size_t Start = All.rfind("\n[", At) + 1, End = All.find("\n\n", At) + 2;
        const std::string Apart = All.substr(0, Start) + All.substr(End) + "[TClosedGroup]\nName=G\nNumParameters=0\n\n" +
                                  All.substr(Start, End - Start) + "[End Group]\n\n";
        std::ofstream(Dir / "apart.geo", std::ios::binary) << Apart;
        TGeometryInterface Doc;
        Doc.LoadFromFile(Dir / "apart.geo");
        EXPECT_TRUE(Text(Doc) == Apart) << FirstDifferingLine(Apart, Text(Doc));
        EXPECT_TRUE(SurfaceGrid(Doc, O).empty());
        auto* Apart1 = dynamic_cast<ISurfaceEntity*>(FindAnywhere(Doc, O));
        ASSERT_NE(Apart1, nullptr);
        EXPECT_EQ(Apart1->WhyNoSurface(), "the curve " + Kind.Curves.front() + " it is made on stands outside its group G");
        ASSERT_TRUE(Apply(Doc, "POPUP G:Explode")) << LastError;
        ExpectSameGrid(SurfaceGrid(Doc, O), Surface, "exploded");
    }
    // A surface at the top on a curve that stands in a closed group names the group.
    TGeometryInterface Doc;
    Doc.LoadFromFile(RuledCurveInClosedGroup);
    auto* Side = dynamic_cast<ISurfaceEntity*>(Doc.FindByName("Side"));
    ASSERT_NE(Side, nullptr);
    EXPECT_EQ(Side->WhyNoSurface(), "the curve C3 it is made on stands in the closed group Group1");
}

// The ends of the openings of a file, read from its own lines: opening name -> the two end names as
// written (an end may be empty); and the names of its groups of both kinds, at any depth, upper-cased.
struct TOpeningsOracle {
    explicit TOpeningsOracle(const std::string& File) {
        std::istringstream In(File);
        std::string Line, Kind, Connection;
        bool Named = false;
        while (std::getline(In, Line)) {
            if (Line.starts_with("[")) Kind = Line, Named = false, Connection.clear();
            if (Line.starts_with("Connection=") && Kind == "[TOpening]") Connection = Line.substr(11);
            if (!Line.starts_with("Name=") || Named) continue;
            Named = true;
            const std::string Name = Line.substr(5);
            if (Kind == "[TClosedGroup]" || Kind == "[TOpenGroup]") Groups.insert(UpperCase(Name));
            if (Kind != "[TOpening]") continue;
            for (const char* Arrow : {" <-> ", " -> ", " <- "})
                if (const std::size_t At = Connection.find(Arrow); At != std::string::npos) {
                    Ends[Name] = {Trim(Connection.substr(0, At)), Trim(Connection.substr(At + std::strlen(Arrow)))};
                    break;
                }
        }
    }
    std::map<std::string, std::array<std::string, 2>> Ends;
    std::set<std::string> Groups;
};

// Openings between groups whose groups are taken into other closed groups, with them or without, those
// groups exploded, each step undone and redone, saved and reopened (RoundTrip): no opening is lost, and
// an end keeps naming its group while that group stands anywhere in the document; it may be emptied only
// once no group of that name is left (the group it named was exploded). Four walks of 30 edits by
// default, forty of 60 with SARNOVA_LONG=1.
TEST_F(UndoRoundTrip, OpeningsKeepTheirEndsWhileTheirGroupsMove) {
    // A point's coordinate as the blocks write it.
    const auto Coordinate = [](double X) {
        char Text[16];
        std::snprintf(Text, sizeof Text, "%10.3f", X);
        return std::string(Text);
    };
    const auto Line = [&](const std::string& Name, double X) {
        const std::string At = Coordinate(X);
        return "[TPolyline]\nNumPoints=2\n" + At + "      0.000      0.000\n" + At + "      1.500      0.000\nName=" + Name + "\n\n";
    };
    const auto Opening = [&](const std::string& Name, const std::string& Connection, double X) {
        const std::string At = Coordinate(X);
        return "[TOpening]\nNumPolylines=1\nNumPoints=2\n" + At + "      0.000      1.000\n" + At +
               "      0.600      1.000\nConnection=" + Connection +
               "\nOpeningTime= 0.00000000000000E+0000\nHeadOfWater= 0.00000000000000E+0000\nName=" + Name + "\n\n";
    };
    const auto Closed = [](const std::string& Name, const std::string& Members) {
        return "[TClosedGroup]\nName=" + Name + "\nNumParameters=0\n\n" + Members + "[End Group]\n\n";
    };
    const std::string File = Line("Bulkhead A", 2) + Line("Bulkhead B", 6) + Line("Deck", 9) +
                             "[TOpenGroup]\nName=Tank-1\nNumParameters=0\nNumObjects=1\nBulkhead A\n\n" +
                             Closed("Hold", Line("Floor", 4)) + Closed("Peak", Closed("Fore-Peak", Line("Stem", 11))) +
                             Opening("Door", "Tank-1 <-> Hold", 3) + Opening("Vent", "Peak -> Sea", 10) +
                             Opening("Hatch", "Hold <-> Fore-Peak", 5) + Opening("Scuttle", "Fore-Peak <- Tank-1", 8);
    std::ofstream(Dir / "openings.geo", std::ios::binary) << File;
    const TOpeningsOracle Start(File);
    ASSERT_EQ(Start.Ends.size(), 4u);
    // Every opening of the file is there, and each end names what it named while a group of that name
    // stands anywhere, or nothing once none does.
    const auto ExpectEnds = [&](TGeometryInterface& Doc, const std::string& After) {
        const TOpeningsOracle Now(Text(Doc));
        for (const auto& [Name, Ends] : Start.Ends) {
            ASSERT_TRUE(Now.Ends.contains(Name)) << Name << " lost after " << After;
            for (int E = 0; E < 2; ++E) {
                const std::string& Was = Ends[E];
                const std::string& Is = Now.Ends.at(Name)[E];
                // With no group of the name left, a copy the Explode of that group made (the opening stood
                // in it) keeps the name, as a pasted copy does.
                const bool Stands = UpperCase(Was) == "SEA" || Now.Groups.contains(UpperCase(Was));
                EXPECT_TRUE(Is == Was || (!Stands && Is.empty())) << Name << " end " << E << " is '" << Is << "' after " << After;
            }
        }
    };
    const int Walks = LongRun() ? 40 : 4, Length = LongRun() ? 60 : 30;
    for (int Seed = 1; Seed <= Walks; ++Seed) {
        SCOPED_TRACE("seed " + std::to_string(Seed));
        std::mt19937 Random(static_cast<unsigned>(Seed) * 7919u);
        int Made = 0;
        std::string Last = "opening";
        RoundTrip(Dir / "openings.geo", [&](TGeometryInterface& Doc, int I) -> TEdit {
            ExpectEnds(Doc, Last);
            if (I >= Length) return "";
            std::vector<std::string> Top, Groups;
            for (int E = 0; E < Doc.Count(); ++E) {
                const std::string& Name = Doc.Items(E).GetName();
                if (Name.empty()) continue;
                Top.push_back(Name);
                if (dynamic_cast<TGeoClosedGroup*>(&Doc.Items(E)) != nullptr) Groups.push_back(Name);
            }
            const auto Pick = [&](const std::vector<std::string>& From) { return From[Random() % From.size()]; };
            std::string Some = Pick(Top);
            for (std::size_t More = Random() % 3; More > 0; --More)
                if (const std::string Other = Pick(Top); Some.find(Other) == std::string::npos) Some += "," + Other;
            std::string Block = Some;
            std::replace(Block.begin(), Block.end(), ',', ';');
            const unsigned Kind = Random() % 10;
            if (Kind < 3 && !Groups.empty()) Last = "POPUP " + Pick(Groups) + ":Explode";
            else if (Kind < 5) Last = "SELECT NONE;SELECT " + Some + ";MENU Create Closed Group";
            else if (Kind < 6 && !Groups.empty()) Last = "SELECT NONE;SELECT " + Some + ";ADDSELECTED " + Pick(Groups);
            else Last = "CLOSEDGROUP Box" + std::to_string(++Made) + ";" + Block + ";END";
            return Last;
        });
    }
}

// How often What stands in Text.
std::size_t Occurrences(const std::string& Text, const std::string& What) {
    std::size_t N = 0;
    for (std::size_t At = Text.find(What); At != std::string::npos; At = Text.find(What, At + 1)) ++N;
    return N;
}

// What rests on what in a curve network, read from a file's own lines: a curve rests on the curves its
// beads name, a surface on the curves it lists.
struct TNetworkOracle {
    explicit TNetworkOracle(const std::string& File) {
        std::istringstream In(File);
        std::string Line, Name;
        int Listed = 0;
        while (std::getline(In, Line)) {
            if (Line.starts_with("[")) Name.clear();
            else if (Line.starts_with("Name=") && Name.empty()) Name = Line.substr(5), RestsOn[Name];
            else if (Listed > 0) --Listed, RestsOn[Name].insert(Line);
            else if (Line.starts_with("NumCurves=")) Listed = std::stoi(Line.substr(10)), Surfaces.insert(Name);
            else if (const auto On = Line.find(" on Curve "); On != std::string::npos)
                RestsOn[Name].insert(Line.substr(On + 10, Line.size() - On - 11));
        }
        for (const auto& [Bearer, On] : RestsOn) Names.push_back(Bearer);
    }

    // Whether a closed group that holds Inside already must refuse Taken: something that stays outside
    // it rests on a taken curve, or a taken curve rests on something that stays outside (a surface may
    // leave its curves outside), or a surface in the group rests on a taken curve (it would lose it).
    bool Refused(const std::vector<std::string>& Taken, const std::set<std::string>& Inside = {}) const {
        const auto Stays = [&](const std::string& Name) {
            return std::find(Taken.begin(), Taken.end(), Name) == Taken.end() && !Inside.contains(Name);
        };
        for (const std::string& In : Taken)
            for (const std::string& Out : Names)
                if (!Surfaces.contains(In) && ((Stays(Out) && (RestsOn.at(Out).contains(In) || RestsOn.at(In).contains(Out))) ||
                                               (Inside.contains(Out) && Surfaces.contains(Out) && RestsOn.at(Out).contains(In))))
                    return true;
        return false;
    }

    std::map<std::string, std::set<std::string>> RestsOn;
    std::set<std::string> Surfaces;
    std::vector<std::string> Names;
};

template <class F>
void UndoRoundTrip::ExpectTakenWholeOrRefused(const TEdit& Setup, const TEdit& Edit, bool Refused, std::size_t Beads, F Taken) {
    std::string Before;
    LastError.clear();
    RoundTrip(SmallNetwork, [&](TGeometryInterface& Doc, int I) -> TEdit {
        if (I == 0) return Setup;
        if (I == 1) {
            Before = Text(Doc);
            return Edit;
        }
        if (I > 2) return TEdit();
        const std::string After = Text(Doc);
        if (Refused) {
            EXPECT_TRUE(After == Before) << "refused, but changed";
            EXPECT_NE(LastError.find(" cannot be taken into group "), std::string::npos) << LastError;
            EXPECT_EQ(LastError.find("ValidateReferences"), std::string::npos) << LastError;
            return TEdit();
        }
        EXPECT_EQ(LastError, "");
        EXPECT_EQ(Occurrences(After, "(Bead at Address "), Beads);
        EXPECT_EQ(Occurrences(After, "NumCurves=6\nRib1\nRib2\nRib3\nRib4\nSpine\nGunwale\n"), 1u);
        Taken(Doc, After);
        // The macro leaves the undo and redo to the walk: one more edit that changes nothing.
        return "SELECT NONE";
    });
}

// Entities of a curve network taken into a closed group every way the user can (a CLOSEDGROUP block in
// any order, "Create Closed Group", the Groups window's "Add Selected"): taken whole, every bead and
// every curve of the surface kept, or refused in words with nothing changed. The oracle reads what rests
// on what from the file's own lines: a curve rests on the curves its beads name, a surface on the curves
// it lists. Refused exactly when something left outside rests on a taken curve, or a taken curve rests
// on a curve left outside (a surface may leave its curves outside). SARNOVA_LONG=1 runs every subset.
TEST_F(UndoRoundTrip, EveryWayIntoAClosedGroupTakesANetworkWholeOrRefusesIt) {
    TGeometryInterface Read;
    Read.LoadFromFile(SmallNetwork);
    const std::string File = Text(Read);
    const TNetworkOracle Network(File);
    const std::vector<std::string>& Names = Network.Names;
    ASSERT_EQ(Names.size(), 7u);
    const auto Count = Occurrences;
    const std::size_t Beads = Count(File, "(Bead at Address ");
    const std::size_t Subsets = (1u << Names.size()) - 1;
    const std::size_t Cases = LongRun() ? 3 * Subsets : 45;
    std::mt19937 Rng(101);
    for (std::size_t Case = 0; Case < Cases; ++Case) {
        const std::size_t Way = Case % 3;
        const std::size_t Bits = LongRun() ? Case / 3 + 1 : std::uniform_int_distribution<std::size_t>(1, Subsets)(Rng);
        std::vector<std::string> Taken;
        for (std::size_t I = 0; I < Names.size(); ++I)
            if (Bits & (1u << I)) Taken.push_back(Names[I]);
        std::shuffle(Taken.begin(), Taken.end(), Rng);
        const bool Refused = Network.Refused(Taken);
        std::string Selected = "SELECT NONE;SELECT ";
        for (const std::string& Name : Taken) Selected += (&Name == &Taken.front() ? "" : ",") + Name;
        std::string Block = "CLOSEDGROUP G9";
        for (const std::string& Name : Taken) Block += ";" + Name;
        // The menu is offered for two entities or more: one goes with the polyline Tag.
        if (Way == 1 && Taken.size() < 2) Selected += ",Tag";
        const TEdit Edit = Way == 0 ? Block + ";END" : Way == 1 ? Selected + ";MENU Create Closed Group"
                                                                : Selected + ";ADDSELECTED G9";
        SCOPED_TRACE(Edit);
        // The closed group that Add Selected adds to, holding a polyline already.
        const TEdit Setup = Way == 2 ? "POLYLINE Tag;0 0 9;1 0 9;END;CLOSEDGROUP G9;Tag;END" : "POLYLINE Tag;0 0 9;1 0 9;END";
        ExpectTakenWholeOrRefused(Setup, Edit, Refused, Beads, [&](TGeometryInterface& Doc, const std::string& After) {
            // Each taken entity stands once, inside a closed group, and no longer in the document.
            for (const std::string& Name : Taken) {
                EXPECT_EQ(Doc.FindByName(Name), nullptr) << Name;
                EXPECT_EQ(Count(After, "\nName=" + Name + "\n"), 1u) << Name;
            }
        });
    }
}

// The Groups window's "Add Selected" of a closed group G9 that stands in the closed group G10 with the
// curve network: entities beside G9 are taken whole, every bead and every curve of the surface kept, or
// refused in words with nothing changed, as at the top; G9 may hold the surface already. One undo gives
// the bytes back, one redo the edit, and the file reads back the same. SARNOVA_LONG=1 runs every subset.
TEST_F(UndoRoundTrip, AddSelectedOnANestedClosedGroupTakesANetworkWholeOrRefusesIt) {
    TGeometryInterface Read;
    Read.LoadFromFile(SmallNetwork);
    const std::string File = Text(Read);
    const TNetworkOracle Network(File);
    const std::size_t Beads = Occurrences(File, "(Bead at Address ");
    const std::size_t Subsets = 1u << Network.Names.size();
    const std::size_t Cases = LongRun() ? 2 * Subsets : 40;
    std::mt19937 Rng(102);
    for (std::size_t Case = 0; Case < Cases; ++Case) {
        // G9 holds the polyline Tag, and the surface in every other case.
        const std::set<std::string> Inside = Case % 2 == 1 ? std::set<std::string>{"Panel"} : std::set<std::string>{};
        const std::size_t Bits = LongRun() ? Case / 2 : std::uniform_int_distribution<std::size_t>(1, Subsets - 1)(Rng);
        std::vector<std::string> Beside, Taken;
        for (std::size_t I = 0; I < Network.Names.size(); ++I) {
            const std::string& Name = Network.Names[I];
            if (Inside.contains(Name)) continue;
            Beside.push_back(Name);
            if (Bits & (1u << I)) Taken.push_back(Name);
        }
        if (Taken.empty()) continue;
        const bool Refused = Network.Refused(Taken, Inside);
        std::string Setup = "POLYLINE Tag;0 0 9;1 0 9;END;CLOSEDGROUP G9;Tag", Edit = "ADDSELECTED G9:";
        for (const std::string& Name : Inside) Setup += ";" + Name;
        Setup += ";END;CLOSEDGROUP G10;G9";
        for (const std::string& Name : Beside) Setup += ";" + Name;
        for (const std::string& Name : Taken) Edit += (&Name == &Taken.front() ? "" : ",") + Name;
        SCOPED_TRACE(Setup + ";END, then " + Edit);
        ExpectTakenWholeOrRefused(Setup + ";END", Edit, Refused, Beads, [&](TGeometryInterface& Doc, const std::string& After) {
            auto* Outer = dynamic_cast<TGeoClosedGroup*>(Doc.FindByName("G10"));
            auto* Inner = Outer != nullptr ? dynamic_cast<TGeoClosedGroup*>(Outer->Members().FindByName("G9")) : nullptr;
            ASSERT_NE(Inner, nullptr) << "G9 left G10";
            for (const std::string& Name : Taken) {
                EXPECT_NE(Inner->Members().FindByName(Name), nullptr) << Name;
                EXPECT_EQ(Occurrences(After, "\nName=" + Name + "\n"), 1u) << Name;
            }
        });
        // The surface in G9 is said to be there.
        if (!Inside.empty()) { EXPECT_EQ(LastError.find("Panel rests on it and stays outside"), std::string::npos) << LastError; }
    }
}

// "Add Selected" with nothing selected beside the group (a closed group at the top or inside another,
// an open group) is no edit: it records no step, so that the next undo takes back the edit before it.
TEST_F(UndoRoundTrip, AddSelectedWithNothingSelectedRecordsNoStep) {
    TGeometryInterface Doc;
    Doc.LoadFromFile(SmallNetwork);
    RunMacro(Doc, "POLYLINE Tag;0 0 9;1 0 9;END;POLYLINE Flag;0 0 8;1 0 8;END;CLOSEDGROUP G9;Tag;END;"
                  "CLOSEDGROUP G10;G9;Flag;END;OPENGROUP O1;Rib1;END;SELECT NONE", true);
    auto* Outer = dynamic_cast<TGeoClosedGroup*>(Doc.FindByName("G10"));
    ASSERT_NE(Outer, nullptr);
    const std::string Before = Text(Doc);
    const int Steps = Doc.GetUndoManager().GetUndoStack().Count();
    for (TGeoGroup* Group : {static_cast<TGeoGroup*>(Outer), dynamic_cast<TGeoGroup*>(Outer->Members().FindByName("G9")),
                             dynamic_cast<TGeoGroup*>(Doc.FindByName("O1"))}) {
        ASSERT_NE(Group, nullptr);
        SCOPED_TRACE(Group->GetName());
        Group->AddSelected();
        EXPECT_EQ(Doc.GetUndoManager().GetUndoStack().Count(), Steps);
        EXPECT_EQ(Text(Doc), Before);
    }
}

// A patch that an open group listed lets go of the open group when a closed group takes it (at the top,
// or inside another closed group), and goes with any of its boundary curves: the file reads back to the
// same bytes without a word, and one undo gives the patch back to its closed group.
TEST_F(UndoRoundTrip, AnOpenGroupLetsGoOfAPatchOfAClosedGroupDeletedWithItsBoundary) {
    for (const char* Nest : {"", ";CLOSEDGROUP G3;G2;END"})
        for (const char* Boundary : {"Top", "Bottom", "Left", "Right"}) {
            SCOPED_TRACE(std::string(Boundary) + Nest);
            TGeometryInterface Doc;
            Doc.LoadFromFile(EveryKind);
            RunMacro(Doc, std::string("OPENGROUP O1;Deck;Roll;END;CLOSEDGROUP G2;Deck;END") + Nest, true);
            const std::string Before = Text(Doc);
            ASSERT_NE(Before.find("NumObjects=1\nRoll\n"), std::string::npos);
            RunMacro(Doc, std::string("DELETE ") + Boundary, true);
            const std::string After = Text(Doc);
            EXPECT_NE(After.find("NumObjects=1\nRoll\n"), std::string::npos);
            // (The document's patch Broken names a curve it lacks, and says so at every reopen.)
            ExpectReadsBackSayingNothingOf(Doc, "block O1 ");
            Doc.Undo();
            EXPECT_EQ(Text(Doc), Before);
        }
}

// A network surface taken alone into a closed group finds its curves around the group: saved, it reads
// back whole without a word, to the same bytes; a rename of a curve reaches it, and Explode puts out a
// surface that shows the same patches at once.
TEST_F(UndoRoundTrip, ANetworkSurfaceInAClosedGroupWithoutItsCurvesReadsBackWhole) {
    const auto Patches = [](TGeometry& Surface) { return Surface.GetExtents(); };
    TGeometryInterface Doc;
    Doc.LoadFromFile(SmallNetwork);
    const TMBox Shown = Patches(*Doc.FindByName("Panel"));
    RunMacro(Doc, "CLOSEDGROUP G9;Panel;END", true);
    Doc.TGeometryList::SaveToFile(Dir / "group.geo");
    std::vector<std::string> Said;
    GConsole->OnLine = [&](const std::string& Line) { Said.push_back(Line); };
    TGeometryInterface Again;
    Again.LoadFromFile(Dir / "group.geo");
    GConsole->OnLine = [](const std::string&) {};
    for (const std::string& Line : Said) EXPECT_EQ(Line.find("Warning"), std::string::npos) << Line;
    EXPECT_EQ(Text(Again), Text(Doc));
    auto* Group = dynamic_cast<TGeoClosedGroup*>(Again.FindByName("G9"));
    ASSERT_NE(Group, nullptr);
    TGeometry* Member = Group->Members().FindByName("Panel");
    ASSERT_NE(Member, nullptr);
    EXPECT_EQ(Member->GetClass().GetKeyword(), "TXTSurface");
    RunMacro(Again, "Rib1.NAME=Bow", true);
    EXPECT_NE(Text(Again).find("NumCurves=6\nBow\nRib2\n"), std::string::npos);
    Group->Explode();
    TGeometry* Out = Again.FindByName("Panel");
    ASSERT_NE(Out, nullptr);
    const TMBox Now = Patches(*Out);
    EXPECT_NEAR(Now.Min.X, Shown.Min.X, 1e-9);
    EXPECT_NEAR(Now.Max.X, Shown.Max.X, 1e-9);
    EXPECT_NEAR(Now.Max.Y, Shown.Max.Y, 1e-9);
    EXPECT_NEAR(Now.Max.Z, Shown.Max.Z, 1e-9);
}

// A member taken out of a closed group inside another, here a boundary whose patch goes with it, is one
// step: one undo gives the bytes back, one redo the edit.
TEST_F(UndoRoundTrip, AMemberTakenOutOfANestedGroupIsOneStep) {
    TGeometryInterface Doc;
    Doc.LoadFromFile(EveryKind);
    RunMacro(Doc, "CLOSEDGROUP Inner;Deck;Bottom;Right;Top;Left;END;CLOSEDGROUP Outer;Inner;Roll;END", true);
    const std::string Before = Text(Doc);
    auto* Outer = dynamic_cast<TGeoClosedGroup*>(Doc.FindByName("Outer"));
    ASSERT_NE(Outer, nullptr);
    auto* Inner = dynamic_cast<TGeoClosedGroup*>(Outer->Members().FindByName("Inner"));
    ASSERT_NE(Inner, nullptr);
    Inner->RemoveMembers({Inner->Members().FindByName("Top")});
    const std::string After = Text(Doc);
    ASSERT_NE(After, Before);
    EXPECT_EQ(Inner->Members().FindByName("Deck"), nullptr);
    Doc.Undo();
    EXPECT_EQ(Text(Doc), Before);
    Doc.Redo();
    EXPECT_EQ(Text(Doc), After);
}

// A closed group inside another emptied of its members (the Groups window's "Delete Entities") leaves
// its group as a group at the top leaves the document: the file it saves reads back without a word and
// to the same bytes, and one undo gives the group back.
TEST_F(UndoRoundTrip, ANestedClosedGroupEmptiedLeavesAndTheFileReadsBackQuietly) {
    TGeometryInterface Doc;
    Doc.LoadFromFile(EveryKind);
    RunMacro(Doc, "CLOSEDGROUP Inner;Roll;END;CLOSEDGROUP Outer;Inner;Line;END", true);
    const std::string Before = Text(Doc);
    auto* Outer = dynamic_cast<TGeoClosedGroup*>(Doc.FindByName("Outer"));
    ASSERT_NE(Outer, nullptr);
    auto* Inner = dynamic_cast<TGeoClosedGroup*>(Outer->Members().FindByName("Inner"));
    ASSERT_NE(Inner, nullptr);
    Inner->RemoveMembers({Inner->Members().FindByName("Roll")});
    const std::string After = Text(Doc);
    EXPECT_EQ(After.find("Name=Inner\n"), std::string::npos);
    // (The document's patch Broken names a curve it lacks, and says so at every reopen.)
    ExpectReadsBackSayingNothingOf(Doc, "Inner");
    Doc.Undo();
    EXPECT_EQ(Text(Doc), Before);
}

// A patch that goes with a boundary curve around closed groups nested in each other takes with it the
// groups it leaves empty, at any depth, in the one step of the edit, as a group at the top goes: the file
// reads back without a word, one undo gives the bytes back and one redo the edit's.
TEST_F(UndoRoundTrip, ClosedGroupsEmptiedFromOutsideGoAtAnyDepth) {
    const struct {
        const char* Name;
        fs::path Document;
        TEdit Groups, Edit;
        std::vector<std::string> Gone, Kept;
    } Cases[] = {
        {"a Coons patch two groups deep", EveryKind, "CLOSEDGROUP DG;Deck;END;CLOSEDGROUP Outer;DG;Bottom;END", "DELETE Top",
         {"DG"}, {"Outer"}},
        {"a Coons patch three groups deep", EveryKind,
         "CLOSEDGROUP DG;Deck;END;CLOSEDGROUP O2;DG;END;CLOSEDGROUP O3;O2;Bottom;END", "DELETE Top", {"DG", "O2"}, {"O3"}},
        {"every group around a Coons patch", EveryKind, "CLOSEDGROUP DG;Deck;END;CLOSEDGROUP O2;DG;END", "DELETE Left",
         {"DG", "O2"}, {}},
        {"an N-sided patch two groups deep", NSidedPatch, "CLOSEDGROUP LidG;Lid;END;CLOSEDGROUP Outer;LidG;Edge1;END",
         "DELETE Edge2", {"LidG"}, {"Outer"}},
        {"an N-sided patch, its boundary deleted as selected", NSidedPatch,
         "CLOSEDGROUP LidG;Lid;END;CLOSEDGROUP Outer;LidG;Edge1;END", "SELECT NONE;SELECT Edge3;DELETE SELECTED", {"LidG"},
         {"Outer"}},
        // An open group that held only the emptied group goes with it, as it goes with a patch it held.
        {"a closed group in an open group", NSidedPatch, "CLOSEDGROUP K1;Lid;END;OPENGROUP Og;K1;END", "DELETE Edge2",
         {"K1", "Og"}, {}},
        {"two closed groups deep in an open group", NSidedPatch,
         "CLOSEDGROUP K1;Lid;END;CLOSEDGROUP K2;K1;END;OPENGROUP Og;K2;END", "DELETE Edge2", {"K1", "K2", "Og"}, {}},
        {"an open group holding more than the emptied group", NSidedPatch,
         "CLOSEDGROUP K1;Lid;END;OPENGROUP Og;K1;Edge1;END", "DELETE Edge2", {"K1"}, {"Og"}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TGeometryInterface Doc;
        Doc.LoadFromFile(Case.Document);
        RunMacro(Doc, Case.Groups, true);
        const std::string Before = Text(Doc);
        ASSERT_TRUE(Apply(Doc, Case.Edit)) << LastError;
        const std::string After = Text(Doc);
        for (const std::string& Name : Case.Gone) EXPECT_EQ(After.find("Name=" + Name + "\n"), std::string::npos) << Name;
        for (const std::string& Name : Case.Kept) EXPECT_NE(After.find("Name=" + Name + "\n"), std::string::npos) << Name;
        ExpectReadsBackSayingNothingOf(Doc, "damaged");
        Doc.Undo();
        EXPECT_EQ(Text(Doc), Before);
        Doc.Redo();
        EXPECT_EQ(Text(Doc), After);
    }
}

// A network curve turned round is the same curve: a bead resting on it, between its points or at one,
// stays where it is, and turning it round an even number of times gives the bytes back.
TEST_F(UndoRoundTrip, ANetworkCurveTurnedRoundKeepsTheBeadsOnIt) {
    const fs::path BeadBetweenPoints = fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / "bead-reverse-twice.geo";
    const struct {
        const char* Name;
        fs::path Document;
        TEdit Edit;
        // The bead's line, which stays as it is after one turn but for its address.
        std::string Bead;
    } Cases[] = {
        {"a bead between the points", BeadBetweenPoints, "POPUP Rib7:Reverse Point Order", "15.000000 0.045065 0.028161 ("},
        {"beads at the points", SmallNetwork, "POPUP Rib2:Reverse Point Order", ""},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TGeometryInterface Doc;
        Doc.LoadFromFile(Case.Document);
        const std::string Original = Text(Doc);
        ASSERT_TRUE(Apply(Doc, Case.Edit)) << LastError;
        ASSERT_NE(Text(Doc), Original);
        if (!Case.Bead.empty()) { EXPECT_NE(Text(Doc).find(Case.Bead), std::string::npos) << Text(Doc); }
        ASSERT_TRUE(Apply(Doc, Case.Edit)) << LastError;
        EXPECT_EQ(Text(Doc), Original);
        for (int I = 0; I < 18; ++I) Apply(Doc, Case.Edit);
        EXPECT_EQ(Text(Doc), Original) << "after 20 turns";
    }
}

// A curve that an undo gave back is left to be rebuilt (nothing drew or wrote it since): the beads on a
// host turned round in the next edits change what they hold all the same, and undoing the turn gives
// them back. Before, the gunwale's end on the turned rib kept the turned address and fell onto the keel.
// The steps run without writing the document in between: a write rebuilds every curve and hid the fault.
TEST_F(UndoRoundTrip, BeadsOnACurveTurnedAfterAnUndoComeBackWithTheUndo) {
    const struct {
        const char* Name;
        std::vector<TEdit> Setup;  // "UNDO" takes one step back
        TEdit Turn;
    } Cases[] = {
        {"a rename undone just before", {"Rib2.NAME=Y", "UNDO"}, "POPUP Rib1:Reverse Point Order"},
        {"two renames, one undone", {"Rib2.NAME=Y", "Y.NAME=Z", "UNDO"}, "POPUP Rib1:Reverse Point Order"},
        // The undone rename need not be the last edit: the turned curve is renamed after it.
        {"a rename undone, then the turned curve renamed", {"Rib2.NAME=Y", "UNDO", "Rib1.NAME=N95"},
         "POPUP N95:Reverse Point Order"},
        {"the turned curve's own rename undone", {"Rib1.NAME=Y", "UNDO"}, "POPUP Rib1:Reverse Point Order"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const auto SetUp = [&](TGeometryInterface& Doc) {
            Doc.LoadFromFile(SmallNetwork);
            for (const TEdit& Edit : Case.Setup)
                if (Edit == "UNDO")
                    Doc.Undo();
                else
                    ASSERT_TRUE(Apply(Doc, Edit)) << LastError;
        };
        // The oracle: the same edits, written (and so rebuilt) before the turn.
        TGeometryInterface Oracle;
        SetUp(Oracle);
        const std::string Before = Text(Oracle);
        ASSERT_TRUE(Apply(Oracle, Case.Turn)) << LastError;
        const std::string Turned = Text(Oracle);
        ASSERT_NE(Turned, Before);
        TGeometryInterface Doc;
        SetUp(Doc);
        ASSERT_TRUE(Apply(Doc, Case.Turn)) << LastError;
        Doc.Undo();
        EXPECT_EQ(Text(Doc), Before) << "after undoing the turn";
        Doc.Redo();
        EXPECT_EQ(Text(Doc), Turned) << "after redoing the turn";
    }
}

// Edits from outside closed groups nested in each other (deletions and conversions of the curves a patch
// in the innermost group is made on, an open group around them, moves, renames and deletions of the curves
// of a Tarvo hull or surface in a group): three seeds on each start by default, as above, and a seed
// that once went wrong on its start, unless SARNOVA_UNDO_SEEDS names the seeds.
TEST_F(UndoRoundTrip, RandomEditsAroundNestedClosedGroups) {
    const struct {
        fs::path Document;
        TEdit Groups;
        unsigned Known = 0;
    } Starts[] = {
        {NSidedPatch, "CLOSEDGROUP LidG;Lid;END;CLOSEDGROUP Outer;LidG;Edge1;END"},
        // Seed 8 builds the selection's menu with OldSheer selected, whose points stand off its blend.
        {EveryKind, "CLOSEDGROUP DG;Deck;END;CLOSEDGROUP O2;DG;END;CLOSEDGROUP O3;O2;Bottom;END", 8},
        {NSidedPatch, "CLOSEDGROUP K1;Lid;END;OPENGROUP Og;K1;END"},
        // Owners that follow their curves around the group they stand in.
        {EveryCountKind, "CLOSEDGROUP K;Shell;Barge;END"},
        {TarvoHull, "CLOSEDGROUP K;Body;END;CLOSEDGROUP K2;K;END"},
    };
    const int Count = EditCount();
    for (std::size_t Start = 0; Start < std::size(Starts); ++Start) {
        const fs::path File = Dir / ("nested-" + std::to_string(Start) + ".geo");
        {
            TGeometryInterface Doc;
            Doc.LoadFromFile(Starts[Start].Document);
            RunMacro(Doc, Starts[Start].Groups, true);
            Doc.TGeometryList::SaveToFile(File);
        }
        std::vector<unsigned> Chosen = Seeds(3);
        if (const unsigned Known = Starts[Start].Known;
            Known != 0 && std::getenv("SARNOVA_UNDO_SEEDS") == nullptr && std::find(Chosen.begin(), Chosen.end(), Known) == Chosen.end())
            Chosen.push_back(Known);
        for (unsigned Seed : Chosen) {
            SCOPED_TRACE(Starts[Start].Document.filename().string() + ", seed " + std::to_string(Seed));
            TEditMaker Maker(Seed, TEditMaker::Every);
            RoundTrip(File, [&](TGeometryInterface& Doc, int I) { return I < Count ? Maker.Next(Doc) : TEdit(); });
        }
    }
}

// Random runs that went wrong once, kept whatever the defaults above become.
TEST_F(UndoRoundTrip, KnownSeeds) {
    const struct {
        const char* Name;
        fs::path Document;
        unsigned Seed;
        int Edits;
    } Cases[] = {
        // An opening given back by undo, then the undo of its group's rename.
        {"opening restored before its group's rename is undone", NetworkHull, 2, 40},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TEditMaker Maker(Case.Seed);
        RoundTrip(Case.Document, [&](TGeometryInterface& Doc, int I) { return I < Case.Edits ? Maker.Next(Doc) : TEdit(); });
    }
}

// An undo that gives a curve's host its old name back tells the curve resting on it of a change: the curve
// is rebuilt with the undo, as a write would rebuild it, so that the moves of its hosts after it are
// followed one at a time by its free points and each undoes to the bytes. Before, the curve waited for a
// rebuild past the undo, and the moves of two hosts were taken as one that its free points did not follow.
TEST_F(UndoRoundTrip, ACurveAnUndoToldOfAChangeFollowsTheNextEditsAsWritten) {
    const struct {
        const char* Name;
        TEdit Renamed;
        std::vector<TEdit> Moves;
    } Cases[] = {
        {"the chine's hosts moved after one's rename was undone", "Rib1.NAME=X",
         {"SELECT NONE;SELECT Rib3;MOVE Y=0.5", "SELECT NONE;SELECT Rib1;MOVE Z=0.4"}},
        {"the sheer's outer hosts moved after the middle one's rename was undone", "Rib2.NAME=X",
         {"SELECT NONE;SELECT Rib1;MOVE Y=-0.6", "SELECT NONE;SELECT Rib3;ROTATE X=4"}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // The oracle writes (and so rebuilds) after every step.
        TGeometryInterface Oracle, Doc;
        std::vector<std::string> Written;
        for (TGeometryInterface* Each : {&Oracle, &Doc}) {
            Each->LoadFromFile(ElasticNetwork);
            ASSERT_TRUE(Apply(*Each, Case.Renamed)) << LastError;
            Each->Undo();
            if (Each == &Oracle) Written.push_back(Text(Oracle));
            for (const TEdit& Move : Case.Moves) {
                ASSERT_TRUE(Apply(*Each, Move)) << LastError;
                if (Each == &Oracle) Written.push_back(Text(Oracle));
            }
        }
        EXPECT_EQ(Text(Doc), Written.back());
        for (std::size_t Step = Case.Moves.size(); Step > 0; --Step) {
            Doc.Undo();
            EXPECT_EQ(Text(Doc), Written[Step - 1]) << "after undoing " << Case.Moves[Step - 1];
        }
    }
}

// Edits of the network documents made without writing the document between them: a write brings every
// curve up to date, while a user who draws nothing (hidden entities, a macro) leaves curves waiting for
// their rebuild from one edit to the next. Every other edit is undone one step and redone one step at
// once, every third follows an undo, some are undos alone, and the walk ends where a walk that writes
// after every edit and every step ends; undoing every step gives back the file's bytes and redoing them
// the edited ones. Three seeds on each document by default (SARNOVA_UNDO_EDITS, SARNOVA_UNDO_SEEDS and
// SARNOVA_UNDO_DOCUMENT as above; SARNOVA_UNDO_LOG prints the unwritten walks' edits).
TEST_F(UndoRoundTrip, EditsBetweenWhichNothingIsWrittenUndoAsWritten) {
    std::vector<fs::path> Documents = {ElasticNetwork,    SmallNetwork,      ClosedGroupBeads,
                                       EveryCountKind,    OffsetConstraints, TarvoCurveInClosedGroup};
    if (const char* Value = std::getenv("SARNOVA_UNDO_DOCUMENT")) Documents = {Value};
    const int Count = EditCount();
    // The walk on File with Seed, of Edits edits; Written writes after every edit and every step.
    const auto Walk = [&](const fs::path& File, unsigned Seed, int Edits, bool Written) {
        auto Doc = std::make_unique<TGeometryInterface>();
        Doc->LoadFromFile(File);
        std::mt19937 Rng(Seed);
        const auto Pick = [&](std::size_t N) { return std::uniform_int_distribution<std::size_t>(0, N - 1)(Rng); };
        const auto Number = [&] { return std::to_string(static_cast<int>(Pick(21)) - 10) + "." + std::to_string(Pick(10)); };
        // What moves the curves others rest on, renames them or turns them round: moves, renames and
        // turns of a curve, of two at once, and its colour (which its dependents do not hear of).
        const auto Next = [&]() -> TEdit {
            std::vector<std::string> Names;
            for (int I = 0; I < Doc->Count(); ++I)
                if (!Doc->Items(I).GetName().empty()) Names.push_back(Doc->Items(I).GetName());
            if (Names.empty()) return "SELECT NONE";
            const std::string Name = Names[Pick(Names.size())];
            static const char* const Axes[] = {"X", "Y", "Z"};
            switch (Pick(12)) {
                case 0:
                case 1:
                case 2:
                    return "SELECT NONE;SELECT " + Name + ";MOVE " + Axes[Pick(3)] + "=" + Number();
                case 3:
                    return "SELECT NONE;SELECT " + Name + "," + Names[Pick(Names.size())] + ";MOVE " + Axes[Pick(3)] + "=" + Number();
                case 4:
                case 5:
                    return Name + ".NAME=" + Name + "R" + std::to_string(Pick(100));
                case 6:
                    return "POPUP " + Name + ":Reverse Point Order";
                case 7:
                    return Name + ".COLOR=" + std::to_string(Pick(0x1000000));
                case 8:
                    return "SELECT NONE;SELECT " + Name + ";ROTATE X=" + Number();
                case 9:
                    return "SELECT NONE;SELECT " + Name + ";SCALE X=1 Y=1." + std::to_string(Pick(10)) + " Z=1";
                default:
                    return "UNDO";
            }
        };
        const auto Step = [&](bool Forward) {
            Forward ? Doc->Redo() : Doc->Undo();
            if (Written) Text(*Doc);
        };
        for (int I = 0; I < Edits; ++I) {
            const TEdit Edit = Next();
            if (!Written && std::getenv("SARNOVA_UNDO_LOG") != nullptr) std::fprintf(stderr, "EDIT %s\n", Edit.c_str());
            if (Edit == "UNDO") {
                if (Doc->CanUndo()) Step(false);
                continue;
            }
            const bool UndidFirst = I % 3 == 2 && Doc->CanUndo();
            if (UndidFirst) Step(false);
            const int Before = Doc->GetUndoManager().GetUndoStack().Count();
            const bool Applied = Apply(*Doc, Edit);
            if (Applied && Written) Text(*Doc);
            if (Doc->GetUndoManager().GetUndoStack().Count() != Before + 1) {
                // Nothing recorded: the step undone first is redone, so that no redo history is left.
                if (UndidFirst && Doc->CanRedo()) Step(true);
                continue;
            }
            // Half the steps undone and redone at once: a step undone for the first time may leave what
            // it set off waiting for a rebuild, which its redo then records; undone later, it must not.
            if (Pick(2) == 0) continue;
            Step(false);
            Step(true);
        }
        return Doc;
    };
    for (const fs::path& File : Documents)
        for (unsigned Seed : Seeds(3)) {
            SCOPED_TRACE(File.filename().string() + ", seed " + std::to_string(Seed));
            const std::string Original = Text(*Walk(File, Seed, 0, true));
            const std::string Expected = Text(*Walk(File, Seed, Count, true));
            const bool Parted = Text(*Walk(File, Seed, Count, false)) != Expected;
            // Every step undone, then every step redone, nothing written in between.
            const auto Doc = Walk(File, Seed, Count, false);
            int Steps = 0;
            while (Doc->CanUndo() && Steps <= 2 * Count) {
                Doc->Undo();
                ++Steps;
            }
            const std::string Undone = Text(*Doc);
            EXPECT_TRUE(Undone == Original) << "after undoing " << Steps << " steps, in: " << FirstDifferingLine(Original, Undone);
            // Back to where the walk ended, which may have left steps to redo.
            for (int I = 0; I < Steps; ++I) Doc->Redo();
            const std::string Redone = Text(*Doc);
            EXPECT_TRUE(Redone == Expected) << "after redoing " << Steps << " steps, in: " << FirstDifferingLine(Expected, Redone);
            if (!Parted) continue;
            // The first edit after which the unwritten walk parts from the written one.
            int Edits = 1;
            while (Edits < Count && Text(*Walk(File, Seed, Edits, false)) == Text(*Walk(File, Seed, Edits, true))) ++Edits;
            ADD_FAILURE() << "unwritten, the walk parts from the written one at edit " << Edits << ", in: "
                          << FirstDifferingLine(Text(*Walk(File, Seed, Edits, true)), Text(*Walk(File, Seed, Edits, false)));
        }
}

TEST_F(UndoRoundTrip, FromFile) {
    const char* File = std::getenv("SARNOVA_UNDO_CASE");
    if (File == nullptr) GTEST_SKIP();
    std::vector<TEdit> Edits;
    std::ifstream In(File);
    for (std::string Line; std::getline(In, Line);)
        if (!Line.empty()) Edits.push_back(Line);
    RoundTrip(Document(), [&](TGeometryInterface&, int I) {
        return I < static_cast<int>(Edits.size()) ? Edits[static_cast<std::size_t>(I)] : TEdit();
    });
}

// Deleting one of its two curves leaves the lofted surface Loft without a surface (converting one is
// refused): every popup menu still opens, and a plane still finds its surface intersections (the empty
// surface has none).
TEST_F(UndoRoundTrip, PopupsAfterALoftLostItsCurves) {
    TGeometryInterface Doc;
    Doc.LoadFromFile(EveryKind);
    ASSERT_TRUE(Apply(Doc, "DELETE Frame"));
    for (int I = 0; I < Doc.Count(); ++I) EXPECT_NO_THROW(Doc.Items(I).PopupMenu()) << Doc.Items(I).GetName();
    TMenuItem* Item = PopupItem(Doc, "Skew:Show Surface Intersections");
    ASSERT_NE(Item, nullptr);
    EXPECT_NO_THROW(Item->Click());
    EXPECT_TRUE(PopupItem(Doc, "Skew:Show Surface Intersections")->Checked);
}

// Offering a menu is no edit: the selection's menu and an entity's popup menu leave the document as
// it was, a Tarvo curve whose points stand as read off its blend (OldSheer) among them.
TEST_F(UndoRoundTrip, OpeningAMenuChangesNothing) {
    for (const fs::path& File : {EveryKind, HardDocument}) {
        SCOPED_TRACE(File.filename().string());
        TGeometryInterface Doc;
        Doc.LoadFromFile(File);
        const std::string Original = Text(Doc);
        for (int I = 0; I < Doc.Count(); ++I) {
            TGeometry& Entity = Doc.Items(I);
            Doc.SelectOnly(&Entity);
            TMenuItem Items;
            GGeometryClasses->AddGroupMenuItems(Items, Doc);
            Entity.PopupMenu();
            ASSERT_TRUE(Text(Doc) == Original) << "after the menus of " << Entity.GetName() << ", differs in: "
                                               << FirstDifferingLine(Original, Text(Doc));
        }
        EXPECT_FALSE(Doc.CanUndo());
    }
}

// A macro that fails half-way leaves what it did before the failure, as one step that one undo takes
// back whole.
TEST_F(UndoRoundTrip, AFailedMacroIsOneStep) {
    TGeometryInterface Doc;
    Doc.LoadFromFile(EveryKind);
    const std::string Original = Text(Doc);
    EXPECT_FALSE(Apply(Doc, "SELECT NONE;SELECT Line;MOVE X=1;DELETE Top;Stem.NAME=StemR;NOSUCHCOMMAND;MOVE X=2"));
    EXPECT_EQ(Doc.GetUndoManager().GetGroupDepth(), 0);
    ASSERT_NE(Text(Doc), Original);
    ASSERT_TRUE(Doc.CanUndo());
    Doc.Undo();
    EXPECT_EQ(Text(Doc), Original);
    EXPECT_FALSE(Doc.CanUndo());
}

// A command that changes nothing leaves no undo step: the document's bytes and its undo history stand,
// and the step undone before it is still there to redo. A change too small for the file's digits, or
// members of a closed group that trade places, is a change all the same and keeps its step.
TEST_F(UndoRoundTrip, ACommandThatChangesNothingLeavesNoStep) {
    const fs::path Files = fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files";
    const fs::path Opening = Files / "opening-between-groups.geo";
    const fs::path PolylineList = Files / "polyline-list.geo";
    const fs::path Shapes = Files / "commands-changing-nothing.geo";
    const TEdit Tick = "POLYLINE Tick;1 1 0;2 2 0;END";
    // Made by the menu, the members selected within the group: moving the group moves them.
    const TEdit Rails = Tick + ";POLYLINE Low;0 0 0;4 0 0;END;POLYLINE High;0 1 0;4 1 0;END;SELECT Low,High;MENU Create Closed Group";
    // A polyline of 120 points in x = 1, too long to be told from its first points alone; the other
    // leaves that plane at its last point only.
    const auto Long = [&Tick](const char* LastX) {
        TEdit Edit = Tick + ";POLYLINE Long";
        for (int I = 0; I < 119; ++I) Edit += ";1 " + std::to_string(I) + " 0";
        return Edit + ";" + LastX + " 119 0;END";
    };
    const struct {
        const char* Name;
        fs::path Document;
        TEdit Edit;
        // Whether the edit changes the document (below the written digits, it may write the same text).
        bool Changes = false;
        // Made first and kept; then "Tick.COLOR=Red" is made and undone, a step to redo.
        TEdit Kept = "POLYLINE Tick;1 1 0;2 2 0;END";
        // Whether the macro reader takes the command at all (a move by 0 it refuses before it runs).
        bool Runs = true;
    } Cases[] = {
        {"flip the normal of an opening of one polyline", Opening, "POPUP Door:Flip Normal"},
        {"a closed group of two open groups", Opening, "SELECT Peak,Hold;MENU Create Closed Group"},
        {"close a polyline of two points", Opening, "POPUP Bulkhead A:Close"},
        {"make unique sections with none doubled", PolylineList, "POPUP Tank:Make Unique Sections"},
        {"move a closed group holding an open group by 0", Opening, "SELECT Box;MOVE X=0", false,
         Tick + ";CLOSEDGROUP Box;Peak;END", false},
        {"scale a closed group holding an open group by 0", Opening, "SELECT Box;SCALE 0", false,
         Tick + ";CLOSEDGROUP Box;Peak;END"},
        {"move a polyline by 0", Opening, "SELECT Tick;MOVE X=0 Y=0 Z=0", false, Tick, false},
        {"give a polyline the colour it has", Opening, "Tick.COLOR=Blue", false, Tick + ";Tick.COLOR=Blue"},
        {"move a polyline below the written digits", Opening, "SELECT Tick;MOVE X=0.0004", true},
        {"turn a polyline below the written digits", Opening, "SELECT Tick;ROTATE Z=0.0025", true},
        {"mirror two rails of a closed group onto each other", Opening, "SELECT Group1;MIRROR ZX 0.5", true, Rails},
        // Commands whose result is their input, value for value.
        {"flip the normal of an opening of two like sections", Shapes, "POPUP Twin:Flip Normal"},
        {"flip the normal of an opening of two unlike sections", Shapes, "POPUP Hatch:Flip Normal", true},
        {"reverse a polyline of one point", Shapes, "POPUP Dot:Reverse Points Order"},
        {"mirror a polyline in the plane it lies in", Shapes, "SELECT NONE;SELECT Tri;MIRROR YZ 1"},
        {"mirror a polyline in a plane a millionth of a micron off", Shapes, "SELECT NONE;SELECT Tri;MIRROR YZ 1.000000000001",
         true},
        {"turn everything by whole turns", Shapes, "SELECT ALL;ROTATE X=720 Z=-360"},
        {"turn everything by a turn and a bit", Shapes, "SELECT ALL;ROTATE Z=360.0000001", true},
        {"mirror a long polyline in the plane it lies in", Opening, "SELECT NONE;SELECT Long;MIRROR YZ 1", false, Long("1")},
        {"mirror a long polyline that leaves the plane at its end", Opening, "SELECT NONE;SELECT Long;MIRROR YZ 1", true,
         Long("1.5")},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TGeometryInterface Doc;
        Doc.LoadFromFile(Case.Document);
        ASSERT_TRUE(Apply(Doc, Case.Kept)) << LastError;
        ASSERT_TRUE(Apply(Doc, "Tick.COLOR=Red")) << LastError;
        const std::string Done = Text(Doc);
        Doc.Undo();
        const std::string Before = Text(Doc);
        const TUndoManager& History = Doc.GetUndoManager();
        const int Steps = History.GetUndoStack().Count();
        ASSERT_EQ(History.GetRedoStack().Count(), 1);
        EXPECT_EQ(Apply(Doc, Case.Edit), Case.Runs) << LastError;
        if (Case.Changes) {
            // Its own step: undone, the document as it was, and the step before still there.
            ASSERT_EQ(History.GetUndoStack().Count(), Steps + 1);
            EXPECT_FALSE(Doc.CanRedo());
            Doc.Undo();
            EXPECT_EQ(Text(Doc), Before);
            EXPECT_NE(Doc.FindByName("Tick"), nullptr);
            continue;
        }
        EXPECT_EQ(Text(Doc), Before);
        EXPECT_EQ(History.GetUndoStack().Count(), Steps);
        if (!Doc.CanRedo()) {
            ADD_FAILURE() << "the redo history was lost";
            continue;
        }
        Doc.Redo();
        EXPECT_EQ(Text(Doc), Done);
    }
}

// A command that changes nothing, run while an undone deletion waits to be redone, leaves the redo
// able to find the entity the undo brought back.
TEST_F(UndoRoundTrip, ANoChangeAfterAnUndoneDeletionKeepsTheRedo) {
    TGeometryInterface Doc;
    Doc.LoadFromFile(fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / "commands-changing-nothing.geo");
    const std::string Original = Text(Doc);
    ASSERT_TRUE(Apply(Doc, "DELETE Tri")) << LastError;
    const std::string Deleted = Text(Doc);
    Doc.Undo();
    ASSERT_TRUE(Apply(Doc, "SELECT NONE;SELECT Tri;MIRROR YZ 1")) << LastError;
    EXPECT_EQ(Text(Doc), Original);
    ASSERT_TRUE(Doc.CanRedo());
    Doc.Redo();
    EXPECT_EQ(Text(Doc), Deleted);
    Doc.Undo();
    EXPECT_EQ(Text(Doc), Original);
    // And a real change made then still undoes to the document the undo brought back.
    ASSERT_TRUE(Apply(Doc, "SELECT NONE;SELECT Tri;MIRROR YZ 2")) << LastError;
    Doc.Undo();
    EXPECT_EQ(Text(Doc), Original);
    Doc.Redo();
    ASSERT_TRUE(Apply(Doc, "SELECT NONE;SELECT Tri;MIRROR YZ 2")) << LastError;
    EXPECT_EQ(Text(Doc), Original);
}

// The display switches that the file keeps are changes of the document: each marks it modified and is
// one undo step.
TEST_F(UndoRoundTrip, DisplaySwitchesAreUndoableChanges) {
    int Switched = 0;
    std::set<std::string> Kept;
    for (const fs::path& File : {EveryKind, fs::path(SARNOVA_SOURCE_DIR) / "examples" / "ship.geo",
                                 fs::path(SARNOVA_SOURCE_DIR) / "examples" / "compartments.geo"}) {
    TGeometryInterface Doc;
    Doc.LoadFromFile(File);
    const std::string Original = Text(Doc);
    for (int I = 0; I < Doc.Count(); ++I) {
        TGeometry& Entity = Doc.Items(I);
        for (const char* Caption : {"Show Outline", "Show Parameters", "Show Contours", "Show Mesh", "Show Boundaries",
                                    "Show Compartment Outline", "Show Blends", "Show Construction Curves", "Show Curves",
                                    "Show Bulb Surface"}) {
            TMenuItem* Menu = Entity.PopupMenu();
            TMenuItem* Item = Menu != nullptr ? Menu->Find(Caption) : nullptr;
            if (Item == nullptr || !Item->Enabled) continue;
            SCOPED_TRACE(Entity.GetName() + ": " + Caption);
            Doc.SetModified(false);
            Item->Click();
            if (Text(Doc) == Original) continue;  // a switch the file does not keep
            ++Switched;
            Kept.insert(Caption);
            EXPECT_TRUE(Doc.GetModified());
            ASSERT_TRUE(Doc.CanUndo());
            Doc.Undo();
            EXPECT_EQ(Text(Doc), Original);
        }
    }
    }
    EXPECT_GT(Switched, 10);
    for (const char* Caption : {"Show Boundaries", "Show Compartment Outline", "Show Blends"})
        EXPECT_TRUE(Kept.contains(Caption)) << Caption;
}

// A name given by BOX or NAME= is unique in the document, as an added entity's is: the saved file
// reopens without renames, and undo and redo give the names back as they were.
TEST_F(UndoRoundTrip, NamesGivenByBoxAndNameAreUnique) {
    TGeometryInterface Doc;
    Doc.LoadFromFile(EveryKind);
    const std::string Original = Text(Doc);
    RunMacro(Doc, "BOX Line;L 1;W 1;H 1;END;BOX Line;L 2;W 1;H 1;END;Stem.NAME=Cloud;Cloud.NAME=cloud;Bow.NAME=Bow", true);
    for (const char* Name : {"Line1", "Line2", "Cloud1"}) EXPECT_NE(Doc.FindByName(Name), nullptr) << Name;
    const std::string Edited = Text(Doc);
    int Steps = 0;
    for (; Doc.CanUndo(); ++Steps) Doc.Undo();
    EXPECT_EQ(Text(Doc), Original);
    for (int Step = 0; Step < Steps; ++Step) Doc.Redo();
    EXPECT_EQ(Text(Doc), Edited);
    TGeometryInterface Reopened;
    const fs::path Saved = fs::temp_directory_path() / "names-unique.geo";
    Doc.SaveToFile(Saved);
    Reopened.LoadFromFile(Saved);
    fs::remove(Saved);
    EXPECT_EQ(Text(Reopened), Edited);
}

}  // namespace
}  // namespace sarnova::test
