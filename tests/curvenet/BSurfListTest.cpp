// The B-spline surface list entity: its block, the lines of its surfaces, queries, explosion into
// single entities, and its creation from selected B-spline surface entities in one undo step.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "curvenet/GBSurfL.h"
#include "document/GeometryQuery.h"
#include "entities/EntityFixtures.h"
#include "entities/GBSurf.h"
#include "entities/GGonList.h"
#include "entities/GMesh.h"
#include "foundation/Polygon.h"
#include "naval/GPList.h"
#include "platform/Menu.h"
#include "surfaces/BSurfaceBuild.h"
#include "surfaces/SurfaceList.h"

namespace sarnova::test {
namespace {

// A bilinear surface over x in [X, X + 1], y in [0, 2].
std::unique_ptr<TBSplineSurface> Patch(double X) {
    // The fourth corner is raised to z = 1, so the patch is twisted rather than flat.
    return CornerPointBSplineSurface({X, 0, 0}, {X + 1, 0, 0}, {X + 1, 2, 0}, {X, 2, 1});
}

class BSurfListTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterEntityClasses(); }
    // Patches are spaced 2 apart in x (0, 2, 4 and so on), leaving a gap of 1 between them; the
    // document takes the list and the raw pointer is returned.
    TGeoBSurfList* AddList(int Count, const std::string& Name = "L") {
        auto List = std::make_unique<TGeoBSurfList>();
        for (int I = 0; I < Count; ++I) List->Surfaces().AddSurface(Patch(2 * I));
        List->SetName(Name);
        return static_cast<TGeoBSurfList*>(Doc.Add(std::move(List)));
    }
    // A single surface entity holding a copy of one patch.
    TGeoBSurf* AddSurface(double X, const std::string& Name) {
        auto E = std::make_unique<TGeoBSurf>();
        AssignBSplineSurface(E->Surface(), *Patch(X));
        E->SetName(Name);
        return static_cast<TGeoBSurf*>(Doc.Add(std::move(E)));
    }

    TGeometryInterface Doc;
};

TEST_F(BSurfListTest, BlockReadsBackWithListDisplayLines) {
    TGeoBSurfList* L = AddList(2);
    L->Surfaces().BSplineSurface(0)->SetNumULine(12);
    L->Surfaces().BSplineSurface(1)->SetLinePointCount(40);
    L->SetDrawOutline(false);
    L->SetMirrored(true);
    const std::string Text = SavedText(Doc);
    // 35 characters cover the block header line and the NumSurfaces line.
    EXPECT_EQ(Text.substr(0, 35), "[TBSplineSurfaceList]\nNumSurfaces=2");
    EXPECT_NE(Text.find("Name=L\nDrawOutline=FALSE\nDrawParameters=FALSE\nMirrored=TRUE\n\n"), std::string::npos)
        << Text;

    TGeometryInterface Read;
    LoadDocumentText(Read, Text);
    auto* R = dynamic_cast<TGeoBSurfList*>(&Read.Items(0));
    ASSERT_NE(R, nullptr);
    ASSERT_EQ(R->Surfaces().Count(), 2);
    for (int I = 0; I < 2; ++I) {
        const TSurface& S = *R->Surfaces().Surface(I);
        // Whatever the surfaces held before saving (12 U lines, 40 points), the read-back surfaces
        // carry 5, 5 and 10.
        EXPECT_EQ(S.NumULine(), 5) << I;
        EXPECT_EQ(S.NumVLine(), 5) << I;
        EXPECT_EQ(S.StoredLinePointCount(), 10) << I;
    }
    EXPECT_FALSE(R->GetDrawOutline());
    EXPECT_TRUE(R->Mirrored());
    // Saving the read-back document gives back the same text.
    EXPECT_EQ(SavedText(Read), Text);
}

TEST_F(BSurfListTest, LinesComeFromEverySurfaceAtTheEntityCounts) {
    TGeoBSurfList* L = AddList(2);
    L->Surfaces().BSplineSurface(0)->SetNumULine(9);
    TPolylineList Lines;
    L->AddParameterLines(Lines);
    // Two surfaces with 5 U and 5 V lines each, using the entity's counts rather than the first
    // surface's 9.
    EXPECT_EQ(Lines.Count(), 2 * (5 + 5));
    // The surfaces' own settings stay.
    EXPECT_EQ(L->Surfaces().Surface(0)->NumULine(), 9);
    TPolylineList Edges;
    L->AddBoundaryLines(Edges);
    // Each surface gives its 4 boundary edges.
    EXPECT_EQ(Edges.Count(), 2 * 4);
}

TEST_F(BSurfListTest, AnswersEveryQueryKind) {
    TGeoBSurfList* L = AddList(3);
    const auto Ask = [&](std::initializer_list<int> Kinds, bool CountOnly = false) { return QueryOf(Doc, Kinds, CountOnly); };
    // A count-only query for surfaces or sampled meshes counts the whole list once.
    EXPECT_EQ(Ask({qkSurface, qkSampledMesh}, true)->Count(), 1);
    // Both kinds return the list itself, under the entity's name.
    for (int Kind : {qkSurfaceList, qkSurfaceList + 1}) {
        auto Q = Ask({Kind, qkSurface});
        ASSERT_EQ(Q->Count(), 1);
        EXPECT_EQ(Q->Item(0).As<TBSplineSurfaceList>(), &L->Surfaces());
        EXPECT_EQ(Q->Item(0).Name, "L");
    }
    // This kind yields each of the three surfaces separately and unnamed.
    auto Surfaces = Ask({qkSurface + 1, qkPolygonList});
    ASSERT_EQ(Surfaces->Count(), 3);
    EXPECT_EQ(Surfaces->Item(2).As<TBSplineSurface>(), L->Surfaces().BSplineSurface(2));
    EXPECT_EQ(Surfaces->Item(2).Name, "");
    auto Meshes = Ask({qkSampledMesh, qkPolygonList});
    ASSERT_EQ(Meshes->Count(), 3);
    // The sampled meshes in the result are marked owned.
    EXPECT_TRUE(Meshes->Item(0).Owned());
    auto Facets = Ask({qkPolygonList});
    ASSERT_EQ(Facets->Count(), 1);
    EXPECT_NE(Facets->Item(0).As<TPolygonList>(), nullptr);
    // A polyline query finds nothing in the list.
    EXPECT_EQ(Ask({qkPolyline})->Count(), 0);
}

TEST_F(BSurfListTest, SectionsAreCutThroughAllSurfaces) {
    // Two pieces of a half hull of V sections, each closed by its upright ends.
    auto Hull = std::make_unique<TGeoBSurfList>();
    for (double X : {0.0, 2.0})
        Hull->Surfaces().AddSurface(CornerPointBSplineSurface({X, 0, 0}, {X + 1, 0, 0}, {X + 1, 2, 1}, {X, 2, 1}));
    Hull->SetName("L");
    auto* L = static_cast<TGeoBSurfList*>(Doc.Add(std::move(Hull)));
    // The popup command adds one polyline-list entity after the surface list.
    ClickPopupItem(*L, "Create Calculation Sections");
    ASSERT_EQ(Doc.Count(), 2);
    auto* Sections = dynamic_cast<TGeoPList*>(&Doc.Items(1));
    ASSERT_NE(Sections, nullptr);
    // Stations run over both patches, x from 0 to 3.
    const TMBox Box = Sections->Polylines().Extents();
    EXPECT_LT(Box.Min.X, 0.5);
    EXPECT_GT(Box.Max.X, 2.5);

    // The facets of both patches in one polygon list.
    ClickPopupItem(*L, "Create Polygon Mesh");
    ASSERT_EQ(Doc.Count(), 3);
    auto* Facets = dynamic_cast<TGeoPGonlist*>(&Doc.Items(2));
    ASSERT_NE(Facets, nullptr);
    const TMBox FacetBox = Facets->Facets().Extents();
    // The facets run from x = 0 at the start of the first patch to x = 3 at the end of the second.
    EXPECT_DOUBLE_EQ(FacetBox.Min.X, 0);
    EXPECT_DOUBLE_EQ(FacetBox.Max.X, 3);
}

TEST_F(BSurfListTest, ExplodeReplacesTheListInOneStep) {
    AddList(2);
    ExpectOneUndoStep(Doc, "explode", [&] { static_cast<TGeoBSurfList&>(Doc.Items(0)).Explode(); });
    static_cast<TGeoBSurfList&>(Doc.Items(0)).Explode();
    // The checks below read the document as left by the second Explode call.
    auto Surfaces = EntitiesOf<TGeoBSurf>(Doc);
    ASSERT_EQ(Surfaces.size(), 2u);
    EXPECT_EQ(Doc.Count(), 2);
    EXPECT_EQ(Surfaces[1]->GetNumULine(), 5);
    // Point (1, 1) of the second surface is the far corner (X + 1, 2, 0) of the patch at X = 2.
    EXPECT_EQ(Surfaces[1]->Surface().Point(1, 1).Vector(), (TMVector{3, 2, 0}));

    Doc.Clear();
    AddList(2)->ExplodeAsMeshes();
    auto Meshes = EntitiesOf<TGeoMesh>(Doc);
    ASSERT_EQ(Meshes.size(), 2u);
    EXPECT_EQ(Doc.Count(), 2);
    EXPECT_EQ(Meshes[0]->Net().NumU(), 5);
}

TEST_F(BSurfListTest, SelectedSurfacesBecomeOneListInOneUndoStep) {
    // Three selected surfaces at x = 0, 2 and 4, plus an unselected one that must stay out of the
    // list.
    for (int I = 0; I < 3; ++I) AddSurface(2 * I, "S" + std::to_string(I))->SetSelected(true);
    AddSurface(10, "Other");
    TMenuItem Menu;
    // A prior item shows the new entries are appended: a separator at 1 and the command at 2.
    Menu.Add("Existing");
    TGeoBSurfList::AddSelectionMenuItems(Menu, Doc);
    ASSERT_EQ(Menu.Count(), 3);
    EXPECT_EQ(Menu.Items(1).Caption, "-");
    const std::string Before = SavedText(Doc);
    // Clearing the undo history lets the Undo below revert only the merge.
    Doc.GetUndoManager().Clear();
    Menu.Items(2).Click();
    // The three merged surfaces become one list, beside the unselected surface.
    ASSERT_EQ(Doc.Count(), 2);
    auto Lists = EntitiesOf<TGeoBSurfList>(Doc);
    ASSERT_EQ(Lists.size(), 1u);
    ASSERT_EQ(Lists[0]->Surfaces().Count(), 3);
    EXPECT_EQ(Lists[0]->Surfaces().Surface(2)->NumULine(), 5);
    // The third surface starts at (4, 0, 0), the first corner of the patch at x = 4.
    EXPECT_EQ(Lists[0]->Surfaces().BSplineSurface(2)->Point(0, 0).Vector(), (TMVector{4, 0, 0}));
    Doc.Undo();
    EXPECT_EQ(SavedText(Doc), Before);

    // Another kind among the selection, or nothing selected, offers nothing.
    Doc.ClearSelection();
    TMenuItem None;
    TGeoBSurfList::AddSelectionMenuItems(None, Doc);
    EXPECT_EQ(None.Count(), 0);
    // A selected mesh next to a selected entry is a mixed selection, so no item is offered.
    Doc.Add(std::make_unique<TGeoMesh>())->SetSelected(true);
    Doc.Items(0).SetSelected(true);
    TGeoBSurfList::AddSelectionMenuItems(None, Doc);
    EXPECT_EQ(None.Count(), 0);
}

}  // namespace
}  // namespace sarnova::test
