// The curve-network surface entity in a document: grouping curves into a surface, its block, the
// undo steps of its settings, copies, regeneration after a macro move, the manifold export and the
// rules of its queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "curvenet/GBSurfL.h"
#include "curvenet/GXTCurve.h"
#include "curvenet/GXTSurface.h"
#include "document/ShadedRenderer.h"
#include "entities/GBSurf.h"
#include "entities/GGregory.h"
#include "entities/GMesh.h"
#include "document/GBSpline.h"
#include "foundation/Polygon.h"
#include "naval/GPList.h"
#include "surfaces/SurfaceList.h"
#include "tests/entities/EntityFixtures.h"
#include "document/GeoFace.h"
#include "document/GeometryQuery.h"
#include "foundation/Console.h"
#include "foundation/MacroFile.h"
#include "foundation/TextFile.h"
#include "platform/Menu.h"
#include "platform/RecordingGraphics.h"
#include "platform/ScriptedUserDialogs.h"
#include "tests/DialogsScope.h"
#include "tests/document/CurveFixtures.h"

namespace sarnova::test {
namespace {

namespace fs = std::filesystem;

// A shaded renderer that counts what the entity gives it.
class TCountingRenderer : public IGLRenderer {
public:
    // Static counters shared by every instance, so the test can read them through the class after
    // the entity owns the renderer; ClearInstances is the only member that resets them.
    static inline int Surfaces = 0;
    static inline int Polygons = 0;
    TMBox GetBounds() override { return {}; }
    void Render(IGraphics&) override {}
    void SetMirrored(bool) override {}
    void Rebuild() override {}
    void SetMaterial(TColor, TColor, double) override {}
    void AddSurface(TSurface&, int) override { ++Surfaces; }
    void AddSurfaces(const TSurfaces& List) override { Surfaces += List.Count(); }
    // Counts calls that bring a non-empty list, not the polygons in it: a list of several hundred
    // polygons adds one, an empty list adds nothing, because the bool converts to 1 or 0.
    void AddPolygons(const TPolygonList& List, bool) override { Polygons += List.Count() > 0; }
    // Zeroing both counters here is how the test sees that a change emptied the renderer.
    void ClearInstances() override { Surfaces = Polygons = 0; }
    int InstanceCount() const override { return Surfaces + Polygons; }
};

// Each test gets a fresh document in Doc; SetUp registers the test classes before any entity is
// made.
class GXTSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestClasses(); }

    // Builds a two-point curve, hands ownership to the document and returns the pointer the
    // document stores, which stays valid while the document holds the curve.
    TGeoXTCurve* AddCurve(const std::string& Name, const TMVector& A, const TMVector& B) {
        auto C = std::make_unique<TGeoXTCurve>();
        C->SetName(Name);
        C->Curve().AddPointAt(A);
        C->Curve().AddPointAt(B);
        return static_cast<TGeoXTCurve*>(Doc.Add(std::move(C)));
    }
    // The square 0..2 x 0..2 as four curves meeting at the corners, all selected.
    void AddSquare() {
        // A braced list is evaluated left to right, so the document holds Bottom, Right, Top, Left
        // in that order, and all four are added before any is selected.
        for (TGeoXTCurve* C : {AddCurve("Bottom", {0, 0, 0}, {2, 0, 0}), AddCurve("Right", {2, 0, 0}, {2, 2, 0}),
                               AddCurve("Top", {2, 2, 0}, {0, 2, 0}), AddCurve("Left", {0, 2, 0}, {0, 0, 0})})
            C->SetSelected(true);
    }
    // The selection is cleared and the undo history emptied after grouping, so a test starts with
    // four curves and the surface, no selection and nothing to undo.
    TGeoXTSurface* GroupSquare() {
        AddSquare();
        TGeoXTSurface* S = TGeoXTSurface::CreateGroup(Doc);
        Doc.ClearSelection();
        Doc.GetUndoManager().Clear();
        return S;
    }
    // The caption of the one item the selection menu offers for the surface, or empty.
    bool OffersGroup() {
        // A fresh menu is built on each call from the document's current selection; the result is
        // true when the group item is in it.
        TMenuItem Menu;
        TGeoXTSurface::AddSelectionMenuItems(Menu, Doc);
        return Menu.Find("Create XTSurface Group") != nullptr;
    }

    // The lines of the file that the popup item Caption writes, its name chosen in the save dialog.
    static std::vector<std::string> Export(TGeoXTSurface& S, const std::string& Caption, const std::string& Extension) {
        // The process id in the name keeps test processes that run at once from writing the same
        // temporary file.
        const fs::path File = fs::temp_directory_path() / ("xtsurface-" + std::to_string(::getpid()) + Extension);
        {
            // The scripted dialogs answer the save dialog the click opens with File; the scope
            // ends before the file is read.
            TDialogsScope Scope;
            Scope.Dialogs.ChooseFile(File.string());
            ClickPopupItem(S, Caption);
        }
        // If nothing was written the stream fails, the loop never runs and the result is empty;
        // removing a file that does not exist does not throw.
        std::ifstream In(File);
        std::vector<std::string> Lines;
        for (std::string Line; std::getline(In, Line);) Lines.push_back(Line);
        fs::remove(File);
        return Lines;
    }

    TGeometryInterface Doc;
};

// The network classes show their own names where others show the keyword's; an entity asks its class.
TEST(XTClassDescriptions, NetworkClassesNameThemselvesOthersFollowTheirKeyword) {
    const std::pair<const TGeometryClass*, const char*> Cases[] = {
        {&GeometryClassOf<TGeoXTCurve>(), "D-Azadavaz Curve"},
        {&GeometryClassOf<TGeoXTSurface>(), "D-Azadavaz Surface"},
        {&GeometryClassOf<TGeoBSurfList>(), "BSpline Surface List"},
    };
    // Each class answers from its own description; the last check shows an entity built on its own
    // gives its class's text.
    for (const auto& [Class, Description] : Cases) EXPECT_EQ(Class->GetDescription(), Description);
    EXPECT_EQ(TGeoXTSurface().GetDescription(), "D-Azadavaz Surface");
}

TEST_F(GXTSurfaceTest, GroupIsOfferedForNetworkCurvesOnlyAndTakesThemInListOrder) {
    TGeoXTCurve* A = AddCurve("A", {0, 0, 0}, {1, 0, 0});
    AddCurve("B", {1, 0, 0}, {0, 1, 0});
    TGeoXTCurve* C = AddCurve("C", {0, 1, 0}, {0, 0, 0});
    // With no selection the group item is still offered.
    EXPECT_TRUE(OffersGroup()) << "nothing selected";
    // C is selected before A, so the order in the new surface shows that curves are taken in
    // document order, not in selection order.
    C->SetSelected(true);
    A->SetSelected(true);
    EXPECT_TRUE(OffersGroup());

    TMenuItem Menu;
    TGeoXTSurface::AddSelectionMenuItems(Menu, Doc);
    Menu.Find("Create XTSurface Group")->Click();
    // The new surface is appended, so it is the document's last item; its name is the first
    // automatic one.
    auto* S = dynamic_cast<TGeoXTSurface*>(&Doc.Items(Doc.Count() - 1));
    ASSERT_NE(S, nullptr);
    EXPECT_EQ(S->GetName(), "XTSurface1");
    ASSERT_EQ(S->Surface().Curves().Count(), 2);
    EXPECT_EQ(S->Surface().Curves().Items(0)->GetName(), "A");
    EXPECT_EQ(S->Surface().Curves().Items(1)->GetName(), "C");
    EXPECT_TRUE(S->GetDrawParameters());

    S->SetSelected(true);
    // Once a surface is part of the selection the item is withheld.
    EXPECT_FALSE(OffersGroup()) << "a surface among the selection";
}

TEST_F(GXTSurfaceTest, CurvesJoinASurfaceThroughTheirMenusAndTheFrameCommands) {
    TGeoXTSurface* S = GroupSquare();
    TGeoXTCurve* Extra = AddCurve("Diagonal", {0, 0, 0}, {2, 2, 0});
    // Clearing again leaves only the insertion to be counted as an undo step.
    Doc.GetUndoManager().Clear();

    // The curve's popup lists the surfaces that can take it; a curve already in it is not offered.
    TMenuItem* Insert = Extra->PopupMenu()->Find("Insert into Surface");
    ASSERT_NE(Insert, nullptr);
    // Updating fills the submenu with one item per surface that can take the curve, captioned by
    // the surface's name.
    Extra->UpdateMenuItems(*Extra->PopupMenu());
    ASSERT_EQ(Insert->Count(), 1);
    EXPECT_TRUE(Insert->Enabled);
    EXPECT_EQ(Insert->Items(0).Caption, "XTSurface1");
    ExpectOneUndoStep(Doc, "insert", [&] { Insert->Items(0).Click(); });

    auto* Bottom = dynamic_cast<TGeoXTCurve*>(Doc.FindByName("Bottom"));
    // Bottom already belongs to the surface, so its submenu stays empty and the item is disabled.
    Bottom->UpdateMenuItems(*Bottom->PopupMenu());
    EXPECT_EQ(Bottom->PopupMenu()->Find("Insert into Surface")->Count(), 0);
    EXPECT_FALSE(Bottom->PopupMenu()->Find("Insert into Surface")->Enabled);

    // Removing a curve by name is expected to record one undo step.
    ExpectOneUndoStep(Doc, "remove", [&] { S->RemoveCurve("Bottom"); });
    S->RemoveCurve("Diagonal");
    S->AddCurve("Nothing");
    EXPECT_EQ(S->Surface().Curves().Count(), 4) << "unknown names and curves not in the list change nothing";
}

TEST_F(GXTSurfaceTest, EachSettingIsOneUndoStepAndCopiesKeepTheScheme) {
    TGeoXTSurface* S = GroupSquare();
    // Draw options are a bit mask, one bit per sdo flag.
    const std::uint16_t Vertices = 1u << sdoVertices;
    ExpectOneUndoStep(Doc, "draw options", [&] { S->SetDrawOptions(Vertices); });
    ExpectOneUndoStep(Doc, "preset", [&] { S->SetOptions(soSubdivision); });
    S->SetDrawOptions(Vertices | (1u << sdoEdges));
    // A preset changed by hand, so the copy has to carry the whole options and not only which
    // preset was chosen.
    TXTSurfaceOptions Custom = soCoonsBezier;
    Custom.SubdivisionIterations = 3;
    S->SetOptions(Custom);
    Doc.GetUndoManager().Clear();
    // The same mask as before is set again after the history is emptied, which must leave nothing
    // to undo.
    S->SetDrawOptions(Vertices | (1u << sdoEdges));
    EXPECT_FALSE(Doc.CanUndo()) << "an unchanged set records nothing";

    // Copy and paste with its curves through a clipboard document; the copy rests on curves by name.
    Doc.SelectAll();
    TGeometryInterface Clipboard;
    // The surface and its curves are copied out into a second document and then copied back whole,
    // so the pasted surface is appended last.
    Clipboard.TransferFrom(Doc, tmCopySelected, true);
    Doc.TransferFrom(Clipboard, tmCopyAll, false);
    auto* Pasted = dynamic_cast<TGeoXTSurface*>(&Doc.Items(Doc.Count() - 1));
    ASSERT_NE(Pasted, nullptr);
    ASSERT_NE(Pasted, S);
    EXPECT_TRUE(SameSurfaceOptions(Pasted->Surface().Options(), Custom)) << SurfaceOptionsToText(Pasted->Surface().Options());
    EXPECT_EQ(Pasted->DrawOptions(), Vertices | (1u << sdoEdges));
    ASSERT_EQ(Pasted->Surface().Curves().Count(), 4);
    // A non-null first curve shows the pasted surface found its curves by name in the document.
    EXPECT_NE(Pasted->Surface().Curves().Curve(0), nullptr);
}

TEST_F(GXTSurfaceTest, BlocksWithoutDrawOptionsOrWithTheSwitchOffReadBack) {
    TGeoXTSurface* S = GroupSquare();
    S->SetDrawParameters(false);
    TTextWriter W;
    S->SaveToText(W);
    // With the switch off the block writes only the FALSE line and no DrawOptions line.
    EXPECT_NE(W.Text().find("DrawParameters=FALSE\n"), std::string::npos);
    EXPECT_EQ(W.Text().find("DrawOptions="), std::string::npos);

    TGeoXTSurface Read;
    // The block's first line is skipped so the reader starts at the settings.
    TTextReader R(W.Text().substr(W.Text().find('\n') + 1));
    Read.LoadFromText(R);
    EXPECT_FALSE(Read.GetDrawParameters());
    // A block without a DrawOptions line reads back as an empty mask.
    EXPECT_EQ(Read.DrawOptions(), 0);
    EXPECT_EQ(Read.Surface().Curves().Count(), 4);
}

TEST_F(GXTSurfaceTest, MovingACurveByMacroRegeneratesOnceAndOneUndoRestoresBoth) {
    TGeoXTSurface* S = GroupSquare();
    int Generations = 0;
    // The callback counts each regeneration of the underlying surface.
    S->Surface().OnRegenerated = [&](TXTSurfaceBase*) { ++Generations; };
    // Asking for the data first brings the surface up to date, so the snapshot and the count start
    // from a settled state.
    S->GetDataObject();
    const std::string Before = SavedText(Doc);
    Generations = 0;

    const fs::path File = fs::temp_directory_path() / ("xtsurface-move-" + std::to_string(::getpid()) + ".cmd");
    // Moving Top by one in Y takes it from y = 2 to y = 3, which is the box maximum expected after
    // the macro.
    std::ofstream(File) << "SELECT Top\nMOVE X=0 Y=1 Z=0\n";
    TMacroFile Macro;
    Macro.LoadFromFile(File);
    Doc.RunMacro(Macro);
    fs::remove(File);
    S->GetDataObject();
    // The second request finds the surface up to date, so the count stays at one.
    S->GetDataObject();
    EXPECT_EQ(Generations, 1);
    TMBox Box = S->GetExtents();
    EXPECT_DOUBLE_EQ(Box.Max.Y, 3.0) << "the box follows the moved curve";

    // One undo restores the saved text exactly and leaves nothing more to undo, so the whole macro
    // was one step.
    Doc.Undo();
    EXPECT_EQ(SavedText(Doc), Before);
    EXPECT_FALSE(Doc.CanUndo());
    Box = S->GetExtents();
    EXPECT_DOUBLE_EQ(Box.Max.Y, 2.0);
}

TEST_F(GXTSurfaceTest, ExportManifoldWritesTheSquaresVerticesEdgesAndBothFaces) {
    TGeoXTSurface* S = GroupSquare();
    int V = 0, E = 0, F = 0;
    // Each line is counted by its leading tag; the bool from starts_with adds 1 or 0.
    for (const std::string& Line : Export(*S, "Export Manifold...", ".man")) {
        V += Line.starts_with("V ");
        E += Line.starts_with("E ");
        F += Line.starts_with("F ");
    }
    // The square gives four corners and four sides, and its one face is written on both sides,
    // hence two faces.
    EXPECT_EQ(V, 4);
    EXPECT_EQ(E, 4);
    EXPECT_EQ(F, 2);

    TDialogsScope Scope;
    // The file dialog is answered with a cancel.
    Scope.Dialogs.CancelFileDialog();
    ClickPopupItem(*S, "Export Manifold...");  // cancelled: nothing happens, nothing asked again
    EXPECT_TRUE(Scope.Dialogs.Shown.empty());
}

TEST_F(GXTSurfaceTest, QueriesAnswerByPatchType) {
    TGeoXTSurface* S = GroupSquare();
    // Each query asks for one kind only, as a single bit, and counts matches without collecting
    // them.
    const auto Count = [&](int Kind) {
        TGeometryQuery Q;
        Q.Kinds = 1u << Kind;
        Q.CountOnly = true;
        Doc.Query(Q, false);
        return Q.Count();
    };
    struct Case {
        TXTSurfaceOptions Options;
        int Kind;
        int Expected;
    };
    // qkSurface + 1 is the kind the later tests read back as a B-spline surface: Gregory answers
    // both, Coons only the list and mesh kinds, Subdivision only polygon lists.
    const Case Cases[] = {
        {soGregoryBezier, qkSurface, 1},       {soGregoryBezier, qkSurface + 1, 1},
        {soCoonsBezier, qkSurface + 1, 0},     {soCoonsBezier, qkSurfaceList, 1},
        {soCoonsBezier, qkSampledMesh, 1},     {soSubdivision, qkSurface, 0},
        {soSubdivision, qkSampledMesh, 0},     {soSubdivision, qkPolygonList, 1},
    };
    for (const Case& C : Cases) {
        S->SetOptions(C.Options);
        EXPECT_EQ(Count(C.Kind), C.Expected) << SurfaceOptionsPresetCaption(C.Options) << " kind " << C.Kind;
    }
}

TEST_F(GXTSurfaceTest, ConvertingWithoutBSplinePatchesKeepsTheSurface) {
    TGeoXTSurface* S = GroupSquare();
    // The subdivision scheme has no B-spline patches, so conversion has nothing to build; the
    // surface stays and no undo step is recorded.
    S->SetOptions(soSubdivision);
    Doc.GetUndoManager().Clear();
    const std::string Name = S->GetName();
    S->ConvertToBSplineSurfaceList();
    EXPECT_TRUE(Doc.ContainsName(Name));
    EXPECT_FALSE(Doc.CanUndo());
}

TEST_F(GXTSurfaceTest, CurveLookupsFindSurfacesByNameAndTheNodesOfTheDocument) {
    TGeoXTSurface* S = GroupSquare();
    S->SetName("Hull");
    // Renaming the entity renames the surface it wraps.
    EXPECT_EQ(S->Surface().GetName(), "Hull");
    EXPECT_EQ(S->FindNode("Hull"), &S->Surface());
    // FindCurve finds curves only; the surface's own name gives null.
    EXPECT_NE(S->FindCurve("Top"), nullptr);
    EXPECT_EQ(S->FindCurve("Hull"), nullptr);
    // Five nodes: the four curves and the surface.
    EXPECT_EQ(S->Nodes()->Count(), 5);
    auto* Top = dynamic_cast<TGeoXTCurve*>(Doc.FindByName("Top"));
    EXPECT_EQ(Top->FindNode("Hull"), &S->Surface());
    EXPECT_TRUE(S->Surface().IsUpToDate()) << "looked up by name, the surface is brought up to date";

    // Inside an update that shows the hourglass asking for the data regenerates nothing; a plain one does.
    S->Surface().Changed();
    Doc.BeginUpdate(ufHourGlass);
    S->GetDataObject();
    EXPECT_FALSE(S->Surface().IsUpToDate());
    Doc.EndUpdate();
    Doc.BeginUpdate(0);
    S->GetDataObject();
    EXPECT_TRUE(S->Surface().IsUpToDate());
    Doc.EndUpdate();
}

TEST_F(GXTSurfaceTest, TheSubdivisionPresetGivesPolygonsToTheRendererAndThePolygonQuery) {
    TGeoXTSurface* S = GroupSquare();
    // The popup menu is built first, as the frame's preset button does through the entity.
    S->PopupMenu();  // the frame's preset button does this, through the entity
    S->SetOptions(soSubdivision);
    EXPECT_EQ(S->Surface().Options().SubdivisionIterations, 5);
    // The factory is installed only while the display state switches to rendered, then removed;
    // the renderer already made stays with the entity.
    RegisterGLRenderer([](bool) -> std::unique_ptr<IGLRenderer> { return std::make_unique<TCountingRenderer>(); });
    S->SetDisplayState(dsRendered);
    RegisterGLRenderer({});
    ASSERT_NE(S->GetRenderer(), nullptr);
    EXPECT_EQ(TCountingRenderer::Surfaces, 0);
    EXPECT_EQ(TCountingRenderer::Polygons, 1) << "the one face's polygons";

    auto Polygons = QueryOf(Doc, {qkPolygonList});
    ASSERT_EQ(Polygons->Count(), 1);
    const TPolygonList* List = Polygons->Item(0).As<TPolygonList>();
    ASSERT_NE(List, nullptr);
    // Five rounds of subdivision of the one face give well over a hundred polygons.
    EXPECT_GT(List->Count(), 100) << "five subdivisions of one face";
    EXPECT_EQ(Polygons->Item(0).Name, "XTSurface1");
    // The subdivision scheme offers no surface and no sampled mesh.
    EXPECT_EQ(QueryOf(Doc, {qkSurface, qkSampledMesh})->Count(), 0);

    // A change empties the renderer before the patches it points at go; the next update fills it.
    S->Surface().Changed();
    // Changed clears the renderer's instances, so its count drops to zero before the patches are
    // regenerated.
    EXPECT_EQ(TCountingRenderer::Polygons, 0);

    // Back to patches: the renderer is filled anew, nothing of the polygons stays.
    S->SetOptions(soGregoryBezier);
    EXPECT_EQ(TCountingRenderer::Surfaces, 1);
    EXPECT_EQ(TCountingRenderer::Polygons, 0);
    // Back to the normal display state so the renderer is released before the test ends.
    S->SetDisplayState(dsNormal);
}

TEST_F(GXTSurfaceTest, ExplodeAndConvertReplaceTheSurfaceInOneUndoStep) {
    TGeoXTSurface* S = GroupSquare();
    ExpectOneUndoStep(Doc, "explode", [&] {
        ClickPopupItem(*S, "Explode");
        // The Gregory patch takes the surface's place as the document's fifth item, after the four
        // curves.
        ASSERT_EQ(Doc.Count(), 5);
        auto* Patch = dynamic_cast<TGeoGregorySurface*>(&Doc.Items(4));
        ASSERT_NE(Patch, nullptr) << "one Gregory surface for the Gregory-type square";
        EXPECT_EQ(Patch->GetNumULine(), 5);
    });
    // By now the explode step has been undone, so the fifth item is the surface again and the
    // pointer is taken afresh.
    S = dynamic_cast<TGeoXTSurface*>(&Doc.Items(4));
    ASSERT_NE(S, nullptr);
    S->SetOptions(soCoonsBezier);
    ExpectOneUndoStep(Doc, "convert", [&] {
        ClickPopupItem(*S, "Convert to BSpline Surface List");
        ASSERT_EQ(Doc.Count(), 5);
        auto* List = dynamic_cast<TGeoBSurfList*>(&Doc.Items(4));
        ASSERT_NE(List, nullptr);
        EXPECT_EQ(List->Surfaces().Count(), 1);
    });
    auto* Restored = dynamic_cast<TGeoXTSurface*>(&Doc.Items(4));
    ASSERT_NE(Restored, nullptr);
    // The surface brought back by undoing the conversion keeps the Coons patch type it had.
    EXPECT_EQ(Restored->Surface().Options().PatchType, sptCoons) << "the undone surface keeps its scheme";
}

// Explode makes entities of B-spline and Gregory patches only: a surface with a patch of another
// kind, or with no patch, stays whole and unchanged, and the console says why. It was deleted,
// taking every other patch with it (six of a hull's seven), or everything when it had no patch.
TEST_F(GXTSurfaceTest, ExplodeKeepsASurfaceWithPatchesNoEntityHoldsAndSaysWhy) {
    // Five sides joined end to end; the modulo closes the loop, the last side running from P[4]
    // back to P[0].
    const auto Pentagon = [this] {
        const TMVector P[] = {{0, 0, 0}, {2, 0, 0}, {2.6, 1.4, 0}, {1, 2.4, 0}, {-0.6, 1.4, 0}};
        for (int K = 0; K < 5; ++K) AddCurve("Side" + std::to_string(K), P[K], P[(K + 1) % 5])->SetSelected(true);
    };
    // Two parallel lines enclose no face, so the surface built from them has no patch.
    const auto Lines = [this] {
        AddCurve("A", {0, 0, 0}, {2, 0, 0})->SetSelected(true);
        AddCurve("B", {0, 1, 0}, {2, 1, 0})->SetSelected(true);
    };
    TXTSurfaceOptions NSided = soGregoryBezier;
    NSided.PatchType = sptGregoryNPatch;
    NSided.ForceBezierEdges = false;
    const struct {
        const char* Name;
        std::function<void()> Draw;
        // A reference is enough here: the presets and NSided outlive the loop.
        const TXTSurfaceOptions& Options;
        const char* Said;
    } Cases[] = {
        {"square, subdivided", [this] { AddSquare(); }, soSubdivision, "1 of its 1 patches are neither B-spline nor Gregory surfaces"},
        {"pentagon, one N-sided patch", Pentagon, NSided, "5 of its 5 patches are neither B-spline nor Gregory surfaces"},
        {"two lines, no face", Lines, soGregoryBezier, "it has no patch"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Each case starts from an empty document.
        Doc.Clear();
        Case.Draw();
        TGeoXTSurface* S = TGeoXTSurface::CreateGroup(Doc);
        ASSERT_NE(S, nullptr);
        Doc.ClearSelection();
        S->SetOptions(Case.Options);
        Doc.GetUndoManager().Clear();
        const int Count = Doc.Count();
        std::vector<std::string> Console;
        // The console is captured only around the click and then detached, so later output does
        // not write into the vector after it goes out of scope.
        GConsole->OnLine = [&](const std::string& Line) { Console.push_back(Line); };
        ClickPopupItem(*S, "Explode");
        GConsole->OnLine = nullptr;
        // No entity is added or removed, and no undo step is recorded.
        EXPECT_EQ(Doc.Count(), Count);
        EXPECT_EQ(Doc.FindByName(S->GetName()), S) << "the surface stays";
        EXPECT_FALSE(Doc.CanUndo());
        // The expected line is built from the entity's described name followed by the reason the
        // case gives.
        const std::string Said = S->DescribedName() + " is not exploded: " + Case.Said;
        EXPECT_NE(std::find(Console.begin(), Console.end(), Said), Console.end()) << Said << "\n" << (Console.empty() ? "" : Console.back());
    }
}

TEST_F(GXTSurfaceTest, CalculationSectionsAndQueriesReachThePatches) {
    TGeoXTSurface* S = GroupSquare();
    ClickPopupItem(*S, "Create Calculation Sections");
    // The sections are appended after the four curves and the surface.
    ASSERT_EQ(Doc.Count(), 6);
    auto* Sections = dynamic_cast<TGeoPList*>(&Doc.Items(5));
    ASSERT_NE(Sections, nullptr);
    const TMBox Box = Sections->Polylines().Extents();
    // The sections reach across the square, from below x = 0.5 to above x = 1.5.
    EXPECT_LT(Box.Min.X, 0.5);
    EXPECT_GT(Box.Max.X, 1.5);

    auto Surfaces = QueryOf(Doc, {qkSurface});
    ASSERT_EQ(Surfaces->Count(), 1);
    // The surface kind is answered with an unnamed item.
    EXPECT_EQ(Surfaces->Item(0).Name, "");
    auto BSplines = QueryOf(Doc, {qkSurface + 1});
    ASSERT_EQ(BSplines->Count(), 1) << "the Gregory patch converted";
    EXPECT_NE(BSplines->Item(0).As<TBSplineSurface>(), nullptr);
    // The converted B-spline belongs to the query result.
    EXPECT_TRUE(BSplines->Item(0).Owned());
    auto List = QueryOf(Doc, {qkSurfaceList});
    ASSERT_EQ(List->Count(), 1);
    // The surface list carries the entity's name.
    EXPECT_EQ(List->Item(0).Name, "XTSurface1");
    EXPECT_GT(S->CreatePolygonRepresentation(4)->Count(), 0);
}

TEST_F(GXTSurfaceTest, ExportsTakeEveryGregoryFaceEvenOneNoBSplineHolds) {
    // A bottom of several spans: the Gregory scheme builds that face whole by its Coons-Gregory
    // patch, which no B-spline holds; an export asking for B-splines or meshes gets its mesh.
    TGeoXTCurve* Bottom = AddCurve("Bottom", {0, 0, 0}, {0.5, 0, 0.1});
    // Three more points give the bottom several spans and lift it out of the plane.
    for (const TMVector& P : {TMVector{1, 0, -0.1}, TMVector{1.5, 0, 0.2}, TMVector{2, 0, 0}}) Bottom->Curve().AddPointAt(P);
    for (TGeoXTCurve* C : {Bottom, AddCurve("Right", {2, 0, 0}, {2, 2, 0}), AddCurve("Top", {2, 2, 0}, {0, 2, 0}),
                           AddCurve("Left", {0, 2, 0}, {0, 0, 0})})
        C->SetSelected(true);
    TGeoXTSurface* S = TGeoXTSurface::CreateGroup(Doc);
    ASSERT_NE(S, nullptr);
    S->SetOptions(soGregoryBezier);
    // Asked for B-splines or meshes, the face that no B-spline holds comes back as a mesh.
    auto Exported = QueryOf(Doc, {qkSurface + 1, qkSampledMesh});
    ASSERT_EQ(Exported->Count(), 1);
    EXPECT_NE(Exported->Item(0).As<TMesh>(), nullptr);
    EXPECT_EQ(QueryOf(Doc, {qkSurface + 1})->Count(), 0) << "a face no B-spline holds is not made one";
}

TEST_F(GXTSurfaceTest, EdgesAndMeshesComeOutOfTheLastGeneration) {
    TGeoXTSurface* S = GroupSquare();
    ClickPopupItem(*S, "Extract Curve Edges");
    // Nine items: the four curves, the surface and one B-spline curve for each of its four edges.
    ASSERT_EQ(Doc.Count(), 9) << "one B-spline curve per edge, the surface stays";
    for (int I = 5; I < 9; ++I) EXPECT_NE(dynamic_cast<TGeoBSpline*>(&Doc.Items(I)), nullptr);

    S->SetOptions(soCoonsBezier);
    const std::string Name = S->GetName();
    ClickPopupItem(*S, "Explode as Surface Meshes");
    // Exploding as meshes removes the surface and appends a mesh, so the count stays nine and the
    // mesh is last.
    EXPECT_FALSE(Doc.ContainsName(Name)) << "the surface is gone";
    ASSERT_EQ(Doc.Count(), 9);
    EXPECT_NE(dynamic_cast<TGeoMesh*>(&Doc.Items(8)), nullptr);
}

TEST_F(GXTSurfaceTest, SelectedCurvePointsDragThroughTheSurface) {
    TGeoXTSurface* S = GroupSquare();
    S->GetDataObject();
    // Eight points: the two ends of each of the four sides.
    ASSERT_EQ(S->GetPointCount(), 8) << "both ends of every side";
    TXTPoint* Moved = S->Editor().Points(3);
    TXTPoint* Still = S->Editor().Points(2);
    const TMVector From = Moved->GetPosition();
    const TMVector StillAt = Still->GetPosition();
    Moved->Selected = true;
    TRecordingGraphics View;
    // As the view drags: the entity's change bracket round the drag. Undo gives the curve back.
    ExpectOneUndoStep(Doc, "drag", [&] {
        // The dragging flag and the BeginChange/EndChange pair bracket the drag as the view does,
        // so the whole drag is one undo step.
        S->SetState(S->GetState() | gsDragging);
        S->BeginChange();
        S->BeginDrag({0, 0}, From, View, 0, {});
        S->Drag({0, 0}, From, View, 0, {0, 0, 0.5});
        // Each drag gives its offset from the start: the 0.5 step and then the 1 step leave the
        // point raised by 1, not by 1.5.
        S->Drag({0, 0}, From, View, 0, {0, 0, 1});
        S->EndDrag({0, 0}, From, View, 0, {0, 0, 1});
        S->SetState(S->GetState() & ~gsDragging);
        S->EndChange();
        EXPECT_DOUBLE_EQ(Moved->GetPosition().Z, From.Z + 1) << "from the start, not step on step";
        // Only the selected point moves; an unselected one keeps its height.
        EXPECT_DOUBLE_EQ(Still->GetPosition().Z, StillAt.Z);
    });

    ExpectOneUndoStep(Doc, "typed coordinate", [&] { S->SetPointCoordinate(2, 1, 7.5); });
}

TEST_F(GXTSurfaceTest, SeveralSelectedCurvesJoinASurfaceFromTheSelectionMenuInOneStep) {
    TGeoXTSurface* S = GroupSquare();
    // Two curves are taken out and the history emptied, so the two are free to be inserted again.
    S->RemoveCurve("Top");
    S->RemoveCurve("Left");
    Doc.GetUndoManager().Clear();
    for (const char* Name : {"Top", "Left"}) Doc.FindByName(Name)->SetSelected(true);
    TMenuItem Menu;
    // The curve class's selection menu offers the one surface that can take the selected curves.
    TGeoXTCurve::AddSelectionMenuItems(Menu, Doc);
    TMenuItem* Insert = Menu.Find("Insert into Surface");
    ASSERT_NE(Insert, nullptr);
    ASSERT_EQ(Insert->Count(), 1);
    ExpectOneUndoStep(Doc, "insert both", [&] {
        // One click inserts both curves in one step, bringing the surface back to four curves.
        Insert->Items(0).Click();
        EXPECT_EQ(S->Surface().Curves().Count(), 4);
    });
}

TEST_F(GXTSurfaceTest, ExportSurfaceAndCurvesWritesTheCurvesThenTheSurface) {
    TGeoXTSurface* S = GroupSquare();
    std::vector<std::string> Blocks;
    // Only block headers, the lines starting with a bracket, are kept, so the check is on the
    // order of the blocks.
    for (const std::string& Line : Export(*S, "Export Surface and Curves...", ".geo"))
        if (Line.starts_with("[")) Blocks.push_back(Line);
    EXPECT_EQ(Blocks, (std::vector<std::string>{"[TXTCurve]", "[TXTCurve]", "[TXTCurve]", "[TXTCurve]", "[TXTSurface]"}));
}

}  // namespace
}  // namespace sarnova::test
