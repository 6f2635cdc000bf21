// The N-sided patch entity: offered for a closed loop of B-spline curves, its technique kept in its
// block, its lines drawn at the entity's density, and nothing answered to geometry queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EntityFixtures.h"
#include "TurnedBoundaryCurve.h"
#include "document/CurveFixtures.h"
#include "document/GBSpline.h"
#include "document/GCustomPline.h"
#include "entities/GNPatch.h"
#include "foundation/PolyList.h"
#include "platform/Menu.h"
#include "surfaces/LSqrsNPatch.h"
#include "surfaces/NPatch.h"

namespace sarnova::test {
namespace {

// The base fixture supplies the document and Add, which makes a named B-spline from a list of
// points.
class NPatchTest : public TCurveDocumentTest<TGeoBSpline> {
protected:
    // Five curves round a pentagon of radius 10, each bulging up in its middle.
    std::vector<TGeoBSpline*> AddPentagon() {
        std::vector<TMVector> Corners;
        for (int I = 0; I < 5; ++I)
            Corners.push_back({10 * std::cos(I * 2 * M_PI / 5), 10 * std::sin(I * 2 * M_PI / 5), 0});
        std::vector<TGeoBSpline*> Curves;
        for (int I = 0; I < 5; ++I) {
            const TMVector A = Corners[static_cast<std::size_t>(I)];
            const TMVector B = Corners[static_cast<std::size_t>((I + 1) % 5)];
            const auto At = [&](double T, double Z) {
                return TMVector{A.X + T * (B.X - A.X), A.Y + T * (B.Y - A.Y), Z};
            };
            // The ends stay at z = 0 and the two inner points at the thirds are raised to z = 1.
            Curves.push_back(Add({A, At(1.0 / 3, 1), At(2.0 / 3, 1), B}, "Edge" + std::to_string(I + 1)));
        }
        return Curves;
    }
    // The group menu is rebuilt from the current selection on every call; it is kept as a member
    // so the returned item stays alive until the next call. Null means the item was not offered.
    TMenuItem* PatchItem() {
        Menu = std::make_unique<TMenuItem>();
        GGeometryClasses->AddGroupMenuItems(*Menu, Doc);
        return Menu->Find("N-Sided Patch");
    }
    // Null when the document holds no N-sided patch or more than one.
    TGeoNPatch* Patch() {
        const auto Found = EntitiesOf<TGeoNPatch>(Doc);
        return Found.size() == 1 ? Found.front() : nullptr;
    }
    int ParameterPoints() {
        // Pending changes are applied first, so the lines are built from the patch's current
        // state; the result sums the points of every parameter line.
        Doc.ApplyChanges();
        TPolylineList Lines;
        Patch()->AddParameterLines(Lines);
        int Points = 0;
        for (int I = 0; I < Lines.Count(); ++I) Points += Lines.Items(I)->Count();
        return Points;
    }

    std::unique_ptr<TMenuItem> Menu;
};

TEST_F(NPatchTest, OfferedForAClosedLoopOfBSplines) {
    std::vector<TGeoBSpline*> Curves = AddPentagon();
    for (int I = 0; I < 4; ++I) Curves[static_cast<std::size_t>(I)]->SetSelected(true);
    // With four of the five curves selected they form an open chain, so no patch is offered.
    EXPECT_EQ(PatchItem(), nullptr) << "an open chain";
    Curves[4]->SetSelected(true);
    ASSERT_NE(PatchItem(), nullptr);
    // PatchItem is called again here, so the click goes to a freshly built menu.
    PatchItem()->Click();
    ASSERT_NE(Patch(), nullptr);
    Doc.ApplyChanges();
    EXPECT_TRUE(Patch()->IsValid());
    EXPECT_GT(ParameterPoints(), 0);
    // Drawn only: no geometry query finds it.
    EXPECT_EQ(QueryOf(Doc, {qkSurface, qkSurface + 1, qkSampledMesh, qkPolygonList}, true)->Count(), 0);
    EXPECT_FALSE(Patch()->PopupMenu()->Find("Convert to Mesh")->Enabled);
}

TEST_F(NPatchTest, TechniqueNamesReadAsWritten) {
    // Names are matched without regard to case; an unknown name such as Coons, or an empty line,
    // falls back to ptGregory.
    const std::pair<const char*, TNPatchTechnique> Cases[] = {
        {"PatchType=ptGregory", ptGregory},       {"PatchType=ptWeightedG0", ptWeightedG0},
        {"PatchType=PTWEIGHTEDG1", ptWeightedG1}, {"PatchType=ptSubdivision", ptSubdivision},
        {"PatchType=Coons", ptGregory},           {"", ptGregory}};
    for (auto [Line, Technique] : Cases) EXPECT_EQ(TextToPatchType(Line), Technique) << Line;
    // Every technique from ptGregory to ptSubdivision is written to text and read back as itself.
    for (TNPatchTechnique T = ptGregory; T <= ptSubdivision; ++T) EXPECT_EQ(TextToPatchType(PatchTypeToText(T)), T);
}

TEST_F(NPatchTest, EveryTechniqueSurvivesASaveAndSubdivisionBuildsNothing) {
    AddPentagon();
    const std::string Curves = "NumCurves=5\nEdge1\nEdge2\nEdge3\nEdge4\nEdge5\n";
    // The block names the curves already in the document, which is why the pentagon is added
    // before it is loaded.
    LoadDocumentText(Doc, "[TN-SidedPatch]\nPatchType=ptGregory\n" + Curves + "DrawParameters=TRUE\n\n");
    Doc.ApplyChanges();
    ASSERT_NE(Patch(), nullptr);
    const int GregoryPoints = ParameterPoints();
    EXPECT_GT(GregoryPoints, 0);

    // Clearing the undo history means the Undo below can only reach the technique changes made
    // after this point.
    Doc.GetUndoManager().Clear();
    Patch()->ChoosePatchType(ptWeightedG1);
    Doc.ApplyChanges();
    auto* LeastSquares = dynamic_cast<TLeastSquaresNPatch*>(Patch()->Patch());
    ASSERT_NE(LeastSquares, nullptr);
    // ptWeightedG1 is built as a least-squares patch with tangent continuity 1.
    EXPECT_EQ(LeastSquares->TangentContinuity, 1);
    EXPECT_TRUE(Patch()->IsValid());
    const std::string Saved = SavedText(Doc);
    // The technique is written first, followed by the curve count and the curve names in loop
    // order.
    EXPECT_NE(Saved.find("[TN-SidedPatch]\nPatchType=ptWeightedG1\n" + Curves), std::string::npos);
    Doc.Clear();
    LoadDocumentText(Doc, Saved);
    Doc.ApplyChanges();
    ASSERT_NE(dynamic_cast<TLeastSquaresNPatch*>(Patch()->Patch()), nullptr);
    EXPECT_EQ(SavedText(Doc), Saved);

    Patch()->ChoosePatchType(ptSubdivision);
    Doc.ApplyChanges();
    // Subdivision builds no patch object, so there are no parameter points and no polygon
    // representation, yet the technique is still saved.
    EXPECT_EQ(Patch()->Patch(), nullptr);
    EXPECT_EQ(ParameterPoints(), 0);
    EXPECT_EQ(Patch()->CreatePolygonRepresentation(4), nullptr);
    EXPECT_NE(SavedText(Doc).find("PatchType=ptSubdivision\n"), std::string::npos);
    // Undo takes back the choice of subdivision, returning to a valid weighted G1 patch.
    Doc.Undo();
    Doc.ApplyChanges();
    EXPECT_EQ(Patch()->GetPatchType(), ptWeightedG1);
    EXPECT_TRUE(Patch()->IsValid());
}

TEST_F(NPatchTest, OnlyTheUCountSetsTheLineDensity) {
    AddPentagon();
    LoadDocumentText(Doc, "[TN-SidedPatch]\nPatchType=ptGregory\nNumCurves=5\nEdge1\nEdge2\nEdge3\nEdge4\nEdge5\n\n");
    ASSERT_NE(Patch(), nullptr);
    const int Default = ParameterPoints();
    Patch()->SetNumVLine(5);
    // The V count leaves the drawing unchanged; only the U count sets the density, and 5 gives
    // fewer points than the default.
    EXPECT_EQ(ParameterPoints(), Default);
    Patch()->SetNumULine(5);
    EXPECT_LT(ParameterPoints(), Default);
}

TEST_F(NPatchTest, AMovedCornerPullsItsNeighbourWithinTheSameUndoStep) {
    std::vector<TGeoBSpline*> Curves = AddPentagon();
    LoadDocumentText(Doc, "[TN-SidedPatch]\nPatchType=ptWeightedG0\nNumCurves=5\nEdge1\nEdge2\nEdge3\nEdge4\nEdge5\n\n");
    Doc.ApplyChanges();
    ASSERT_TRUE(Patch()->IsValid());
    Doc.GetUndoManager().Clear();
    const std::string Saved = SavedText(Doc);
    const TMVector Corner = Curves[0]->Spline().Point(0)->Vector();

    // Coordinate 2 is z: Edge1's first point drops to -2, and Edge5's last point, which shares
    // that corner, follows with the same x and y.
    Curves[0]->SetPointCoordinate(0, 2, -2.0);
    Doc.ApplyChanges();
    EXPECT_EQ(Curves[4]->Spline().Point(3)->Vector(), (TMVector{Corner.X, Corner.Y, -2.0}));
    EXPECT_TRUE(Doc.GetUndoManager().UndoTopIsGroup()) << "the neighbour's move is recorded with the edit";
    Doc.Undo();
    Doc.ApplyChanges();
    EXPECT_EQ(SavedText(Doc), Saved);
    // Nothing can be undone after that, because the history was cleared before the edit and the
    // neighbour's move was recorded with it.
    EXPECT_FALSE(Doc.CanUndo());
}

// Edge2 lifted off the corners it shares, and a patch on the five curves, which do not close. Lowered
// back, the curves meet and the patch closes. Undoing the lowering gives every curve back where it
// stood: the patch does not pull its neighbours' ends up to Edge2's lifted ones.
TEST_F(NPatchTest, CurvesThatComeToMeetAndTheirUndoPullsNoEnd) {
    std::vector<TGeoBSpline*> Curves = AddPentagon();
    std::vector<double> Heights;
    for (int I = 0; I < 4; ++I) Heights.push_back(Curves[1]->Spline().Point(I)->Z);
    // Every point of Edge2 is raised by 1, so its ends leave the corners it shares with Edge1 and
    // Edge3.
    for (int I = 0; I < 4; ++I) Curves[1]->SetPointCoordinate(I, 2, Heights[static_cast<std::size_t>(I)] + 1);
    LoadDocumentText(Doc, "[TN-SidedPatch]\nPatchType=ptWeightedG0\nNumCurves=5\nEdge1\nEdge2\nEdge3\nEdge4\nEdge5\n\n");
    Doc.ApplyChanges();
    Doc.GetUndoManager().Clear();
    const std::string Apart = SavedText(Doc);

    // The four lowerings are grouped, so the single Undo below takes back all of them.
    InListUpdate(Doc, [&] {
        for (int I = 0; I < 4; ++I) Curves[1]->SetPointCoordinate(I, 2, Heights[static_cast<std::size_t>(I)]);
    });
    Doc.ApplyChanges();
    ASSERT_TRUE(Patch()->IsValid()) << "the curves meet";
    const std::string Met = SavedText(Doc);
    Doc.Undo();
    Doc.ApplyChanges();
    // After the undo, Edge1 and Edge3 are exactly as they were before, with no end pulled up to
    // Edge2's raised ones.
    EXPECT_EQ(SavedText(Doc), Apart);
    Doc.Redo();
    Doc.ApplyChanges();
    EXPECT_EQ(SavedText(Doc), Met);
}

// The five curves head to tail, and again with two of them laid backwards.
TEST_F(NPatchTest, ACurveTurnedThenANeighbourMovedPullsOnlyTheMovedCorners) {
    for (const bool Backwards : {false, true}) {
        SCOPED_TRACE(Backwards ? "two curves laid backwards" : "head to tail");
        // The helper receives a builder that makes the curves and the patch in whatever document
        // it is given, and returns the curves.
        ExpectTurnThenMovePullsOnlyTheMovedCorners([&](TGeometryInterface& Doc) {
            std::vector<TGeoBSpline*> Curves;
            for (int I = 0; I < 5; ++I) {
                const TMVector A{10 * std::cos(I * 2 * M_PI / 5), 10 * std::sin(I * 2 * M_PI / 5), 0};
                const TMVector B{10 * std::cos((I + 1) * 2 * M_PI / 5), 10 * std::sin((I + 1) * 2 * M_PI / 5), 0};
                std::vector<TMVector> Points;
                for (const double T : {0.0, 1.0 / 3, 2.0 / 3, 1.0})
                    Points.push_back({A.X + T * (B.X - A.X), A.Y + T * (B.Y - A.Y), T > 0 && T < 1 ? 1.0 : 0.0});
                if (Backwards && (I == 1 || I == 3)) std::reverse(Points.begin(), Points.end());
                Curves.push_back(AddCurve<TGeoBSpline>(Doc, Points, "Edge" + std::to_string(I + 1)));
            }
            LoadDocumentText(Doc, "[TN-SidedPatch]\nPatchType=ptWeightedG0\nNumCurves=5\nEdge1\nEdge2\nEdge3\nEdge4\nEdge5\n\n");
            Doc.ApplyChanges();
            return Curves;
        });
    }
}

}  // namespace
}  // namespace sarnova::test
