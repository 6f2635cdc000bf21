// The curve-network curve entity in a document: its block, its node found by name, expressions,
// queries, conversions, the one-step undo of its toggles and its drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "curvenet/GXTCurve.h"
#include "curvenet/XTReferencePoints.h"
#include "document/GBSpline.h"
#include "document/GPline.h"
#include "document/GeoFace.h"
#include "document/GeometryQuery.h"
#include "foundation/BSpline.h"
#include "foundation/ColorNames.h"
#include "foundation/Errors.h"
#include "platform/Menu.h"
#include "tests/document/CurveFixtures.h"
#include "tests/document/DragPoints.h"
#include "tests/document/FakeView.h"

namespace sarnova::test {
namespace {

// A straight two-point network curve named XTCurve2, running from (0, 2, 0) to (4, 2, 0) with no
// constraints. It serves as the host that the holder's bead rests on, so tests load it before
// HolderBlock.
const char* const HostBlock =
    "[TXTCurve]\n"
    "Name=XTCurve2\n"
    "CurveOptions=[]\n"
    "TangentRibbon=None\n"
    "NumConstraints=0\n"
    "NumPoints=2\n"
    "0.000000 2.000000 0.000000\n"
    "4.000000 2.000000 0.000000\n";

// XTCurve1 is a three-point curve whose middle point is written as a bead on XTCurve2, by the
// host's name. Its stored position (1, 2, 0) lies a quarter of the way from (0, 2, 0) to (4, 2,
// 0), which agrees with the 0.25 in its address.
const char* const HolderBlock =
    "[TXTCurve]\n"
    "Name=XTCurve1\n"
    "CurveOptions=[]\n"
    "TangentRibbon=None\n"
    "NumConstraints=0\n"
    "NumPoints=3\n"
    "1.000000 0.000000 0.000000\n"
    "1.000000 2.000000 0.000000 (Bead at Address 0:0.250000 on Curve XTCurve2)\n"
    "1.000000 4.000000 1.000000\n";

// Each test gets a fresh document, Doc. SetUp runs RegisterTestClasses before any block is read or
// any entity is made.
class GXTCurveTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestClasses(); }

    // The text is read straight into Doc. A bead names its host, so callers put HostBlock ahead of
    // HolderBlock.
    void Load(const std::string& Text) {
        TTextReader In(Text);
        Doc.LoadFromText(In);
    }
    // Returns null when no entity has that name, or when the entity found is not a network curve,
    // because of the dynamic_cast.
    TGeoXTCurve* Curve(const std::string& Name) { return dynamic_cast<TGeoXTCurve*>(Doc.FindByName(Name)); }
    // The curve is built with its two points before it is handed to the document. The returned
    // pointer stays owned by Doc and is only valid while Doc keeps the entity.
    TGeoXTCurve* AddLine(const TMVector& A, const TMVector& B) {
        auto C = std::make_unique<TGeoXTCurve>();
        C->Curve().AddPointAt(A);
        C->Curve().AddPointAt(B);
        return static_cast<TGeoXTCurve*>(Doc.Add(std::move(C)));
    }

    TGeometryInterface Doc;
};

// A curve made outside any document names itself and its node alike. A rename is passed through to
// the node. With no document to search, FindNode and Nodes both give null.
TEST_F(GXTCurveTest, ANewCurveAndItsNodeShareTheNameAndRenamesReachTheNode) {
    TGeoXTCurve C;
    EXPECT_EQ(C.GetName(), "XTCurve1");
    EXPECT_EQ(C.Curve().GetName(), "XTCurve1");
    C.SetName("Sheer");
    EXPECT_EQ(C.Curve().GetName(), "Sheer");
    EXPECT_EQ(C.FindNode("Sheer"), nullptr) << "outside a document no node is found";
    EXPECT_EQ(C.Nodes(), nullptr);
    EXPECT_EQ(C.GetHintText(), "Left Click to Select, Shift to Select by region, Ctrl to add to previous selection, "
                               "Delete to remove points, 'A' to add points, ESC to cancel snapping");
}

// The reader takes "COLOR = clRed" despite its case and spaces, and drops the unknown "Foo=1". The
// writer then puts a single "Color=clRed" line straight after the curve's points.
TEST_F(GXTCurveTest, BlocksReadAndWriteBackWithTheColourAfterTheCurve) {
    // The colour line follows the curve directly; other keys are passed over.
    Load(std::string(HostBlock) + "Foo=1\nCOLOR = clRed\n\n" + HolderBlock + "\n");
    // Both blocks became entities, and Foo=1 made no entity of its own.
    ASSERT_EQ(Doc.Count(), 2);
    EXPECT_EQ(Curve("XTCurve2")->GetColor(), StringToColor("clRed"));
    EXPECT_EQ(SavedText(Doc), std::string(HostBlock) + "Color=clRed\n\n" + HolderBlock + "\n")
        << "a recoloured curve keeps its colour";
}

// A bead whose host cannot be found does not stop the curve being read or written. Only rebuilding
// it fails.
TEST_F(GXTCurveTest, ACurveWhoseHostIsMissingIsWrittenAsItHoldsItself) {
    // Outside a document the bead's host cannot be found: the curve cannot be regenerated, and is
    // written all the same, the bead by its host's name.
    TGeoXTCurve C;
    // The reader is handed the block without its "[TXTCurve]" header line. The expected output
    // below shows that SaveToText writes the header back.
    TTextReader In(std::string(HolderBlock).substr(std::string("[TXTCurve]\n").size()) + "\n");
    C.LoadFromText(In);
    EXPECT_THROW(C.Curve().Regenerate(), EError);
    TTextWriter Out;
    C.SaveToText(Out);
    EXPECT_EQ(Out.Text(), std::string(HolderBlock) + "\n");
}

// Node lookup is by entity name and ignores case: "xtcurve2" finds XTCurve2. Nodes lists the
// network curves in document order, so the host, loaded first, is item 0.
TEST_F(GXTCurveTest, NodesAreFoundByEntityNameInDocumentOrder) {
    Load(std::string(HostBlock) + "\n" + HolderBlock + "\n");
    TGeoXTCurve* Holder = Curve("XTCurve1");
    EXPECT_EQ(Holder->FindNode("xtcurve2"), &Curve("XTCurve2")->Curve());
    EXPECT_EQ(Holder->FindNode("Nobody"), nullptr);
    const std::unique_ptr<TXTNodeList> Nodes = Holder->Nodes();
    ASSERT_NE(Nodes, nullptr);
    ASSERT_EQ(Nodes->Count(), 2);
    EXPECT_EQ(Nodes->Items(0), &Curve("XTCurve2")->Curve());
    // The bead follows its host.
    Curve("XTCurve2")->Transform(MatrixTranslation(0, 0, 1));
    Holder->Curve().Regenerate();
    EXPECT_NEAR(Holder->Curve().PointAt(1)->GetPosition().Z, 1, 1e-9);
}

TEST_F(GXTCurveTest, ExpressionsGiveACoordinateWhereAnotherHasAValue) {
    TGeoXTCurve* C = AddLine({0, 0, 0}, {1, 0, 2});
    struct TCase {
        const char* Text;
        double Value;
        const char* Error;
    };
    // Y is 0 all along the line, so FY(1) has no abscissa to find. GX is not a known function, and
    // W is not a known coordinate. Each failure is checked by its exact message.
    const TCase Cases[] = {
        {"FX(0.5).Z", 1, nullptr},
        {"FZ(1).X", 0.5, nullptr},
        {"FX(0.25 * 2).X", 0.5, nullptr},
        {"FY(1).X", 0, "Abscissa out of range (FY(1).X)"},
        {"GX(0.5).Z", 0, "TGeoXTCurve.Expression - Correct Function component not found GX(0.5).Z"},
        {"FX(0.5).W", 0, "TGeoXTCurve.Expression - Correct Coordinate component not found FX(0.5).W"},
    };
    for (const TCase& T : Cases) {
        if (T.Error == nullptr) {
            EXPECT_NEAR(C->Expression(T.Text), T.Value, 1e-6) << T.Text;
        } else {
            try {
                C->Expression(T.Text);
                ADD_FAILURE() << T.Text << " raised nothing";
            } catch (const EError& E) {
                EXPECT_EQ(std::string(E.what()), T.Error);
            }
        }
    }
}

// The inner Deck.FX(0.5).X is 0.5, since Deck runs from X 0 to 0.5. The outer FX(0.5).Z on C is
// therefore 1, and the ".X" inside the argument does not choose the coordinate.
TEST_F(GXTCurveTest, TheCoordinateIsTheOneAfterTheArgument) {
    TGeoXTCurve* C = AddLine({0, 0, 0}, {1, 0, 2});
    TGeoXTCurve* Deck = AddLine({0, 0, 0}, {0.5, 0, 0});
    Deck->SetName("Deck");
    // The argument names a coordinate too: only the suffix after it counts.
    EXPECT_NEAR(C->Expression("FX(Deck.FX(0.5).X).Z"), 1, 1e-6);
}

// A B-spline query makes a new spline that the query owns. A polyline query hands back the curve's
// own polyline without ownership.
TEST_F(GXTCurveTest, QueriesGiveAnOwnedBSplineOrThePolylineAndNothingForAPoint) {
    TGeoXTCurve* C = AddLine({0, 0, 0}, {1, 0, 2});
    TGeometryQuery Splines;
    Splines.Kinds = QueryKinds({qkBSplineCurve});
    C->Query(Splines);
    ASSERT_EQ(Splines.Count(), 1);
    EXPECT_TRUE(Splines.Item(0).Owned());
    EXPECT_NE(Splines.Item(0).As<TBSpline>(), nullptr);
    TGeometryQuery Lines;
    Lines.Kinds = QueryKinds({qkPolyline});
    C->Query(Lines);
    ASSERT_EQ(Lines.Count(), 1);
    EXPECT_FALSE(Lines.Item(0).Owned());
    EXPECT_EQ(Lines.Item(0).As<TPolyline>(), &C->Curve().Polyline());

    // A curve with one point yields no B-spline, and converting it leaves the document with its
    // two entities.
    TGeoXTCurve* Single = static_cast<TGeoXTCurve*>(Doc.Add(std::make_unique<TGeoXTCurve>()));
    Single->Curve().AddPointAt({0, 0, 0});
    TGeometryQuery None;
    None.Kinds = QueryKinds({qkBSplineCurve});
    Single->Query(None);
    EXPECT_EQ(None.Count(), 0);
    Doc.GetUndoManager().Clear();
    Single->ConvertToBSpline();
    EXPECT_EQ(Doc.Count(), 2) << "a curve of one point is not converted";
}

// Turning the host into a B-spline frees the holder's bead where it stood. The whole conversion is
// recorded as one undo step.
TEST_F(GXTCurveTest, ConvertingAHostFreesTheBeadsInOneUndoStep) {
    Load(std::string(HostBlock) + "\n" + HolderBlock + "\n");
    Curve("XTCurve1")->Curve().Regenerate();
    ExpectOneUndoStep(Doc, "conversion", [&] { Curve("XTCurve2")->PopupMenu()->Find("Convert to BSpline Curve")->Click(); });
    Curve("XTCurve2")->PopupMenu()->Find("Convert to BSpline Curve")->Click();
    ASSERT_EQ(Doc.Count(), 2);
    // With two entities left and the spline at index 1, the spline takes the place after the
    // holder.
    EXPECT_NE(dynamic_cast<TGeoBSpline*>(&Doc.Items(1)), nullptr);
    // The former bead is now a plain point and keeps the host's Y of 2.
    TXTPoint* Former = Curve("XTCurve1")->Curve().PointAt(1);
    EXPECT_EQ(dynamic_cast<TXTReferencePoint*>(Former), nullptr);
    EXPECT_NEAR(Former->GetPosition().Y, 2, 1e-9);
}

// A third point is added so that the curve offers every toggle listed. Each caption's click must
// record exactly one step.
TEST_F(GXTCurveTest, EachToggleIsOneUndoStep) {
    TGeoXTCurve* C = AddLine({0, 0, 0}, {1, 0, 2});
    C->Curve().AddPointAt({2, 0, 2});
    for (const char* Caption : {"Cubic Spline Knot Vector based on Chord Length", "Force Curve to be Surface Boundary",
                                "Polyline Curve", "Cubic Spline Curve", "Reverse Point Order"})
        ExpectOneUndoStep(Doc, Caption, [&] { C->PopupMenu()->Find(Caption)->Click(); });
    // Item 4 of the ribbon submenu is clicked through the same helper, and the ribbon kind then
    // reads rkNone.
    ExpectOneUndoStep(Doc, "ribbon", [&] { C->PopupMenu()->Find("Surface Tangent Constraint")->Items(4).Click(); });
    EXPECT_EQ(C->Curve().GetRibbonKind(), rkNone);
}

// "Unlink Point" is offered only while exactly one selected point is a bead. Enabled is only
// refreshed by UpdateMenuItems, so each selection change is followed by a call to it.
TEST_F(GXTCurveTest, UnlinkIsOfferedForOneSelectedBead) {
    Load(std::string(HostBlock) + "\n" + HolderBlock + "\n");
    TGeoXTCurve* Holder = Curve("XTCurve1");
    Holder->Curve().Regenerate();
    Holder->SetEditing(true);
    TMenuItem* Unlink = Holder->PopupMenu()->Find("Unlink Point");
    Holder->Curve().PointAt(1)->Selected = true;
    Holder->UpdateMenuItems(*Holder->PopupMenu());
    EXPECT_TRUE(Unlink->Enabled);
    // Selecting a free point as well as the bead makes two selected points, and the item is
    // disabled.
    Holder->Curve().PointAt(2)->Selected = true;
    Holder->UpdateMenuItems(*Holder->PopupMenu());
    EXPECT_FALSE(Unlink->Enabled);
    Holder->Curve().PointAt(2)->Selected = false;
    // With only the bead selected again, the click turns it into a point that is not a reference.
    Unlink->Click();
    EXPECT_EQ(dynamic_cast<TXTReferencePoint*>(Holder->Curve().PointAt(1)), nullptr);
}

// "Polyline Curves" appears only when every selected curve has the same polyline state. Once A is
// toggled, the two curves differ and the item is gone.
TEST_F(GXTCurveTest, PolylineCurvesAreOfferedOnlyForASharedState) {
    TGeoXTCurve* A = AddLine({0, 0, 0}, {1, 0, 2});
    TGeoXTCurve* B = AddLine({0, 1, 0}, {1, 1, 2});
    A->SetSelected(true);
    B->SetSelected(true);
    TMenuItem Menu;
    TGeoXTCurve::AddSelectionMenuItems(Menu, Doc);
    ASSERT_NE(Menu.Find("Polyline Curves"), nullptr);
    Menu.Find("Polyline Curves")->Click();
    EXPECT_EQ(TXTPolylineConstraint::CurveState(A->Curve()), csPresent);
    A->TogglePolyline();
    TMenuItem Mixed;
    TGeoXTCurve::AddSelectionMenuItems(Mixed, Doc);
    EXPECT_EQ(Mixed.Find("Polyline Curves"), nullptr);
    // Both selected network curves are replaced by polylines, so the count stays at 2.
    Mixed.Find("Convert XTCurves to Polylines")->Click();
    ASSERT_EQ(Doc.Count(), 2);
    EXPECT_NE(dynamic_cast<TGeoPline*>(&Doc.Items(0)), nullptr);
    EXPECT_NE(dynamic_cast<TGeoPline*>(&Doc.Items(1)), nullptr);
}

// A polyline becomes a new network curve through its menu. The polyline stays in the document and
// loses its selection. The new curve keeps the polyline's points and carries a polyline
// constraint.
TEST_F(GXTCurveTest, PolylinesAndOpenCubicBSplinesBecomeNetworkCurves) {
    TGeoPline* P = AddPline(Doc, {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}}, "P");
    P->SetSelected(true);
    P->PopupMenu()->Find("Create D-Azadavaz Curve (Polyline)")->Click();
    ASSERT_EQ(Doc.Count(), 2) << "the polyline stays";
    EXPECT_FALSE(P->GetSelected());
    auto* C = dynamic_cast<TGeoXTCurve*>(&Doc.Items(1));
    ASSERT_NE(C, nullptr);
    ASSERT_EQ(C->Curve().PointCount(), 3);
    EXPECT_EQ(C->Curve().PointAt(2)->GetPosition().Z, 1);
    EXPECT_EQ(TXTPolylineConstraint::CurveState(C->Curve()), csPresent);

    auto B = std::make_unique<TGeoBSpline>();
    for (const TMVector& V : std::vector<TMVector>{{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}}) B->Spline().AddVector(V);
    TGeoBSpline* Spline = static_cast<TGeoBSpline*>(Doc.Add(std::move(B)));
    ExpectOneUndoStep(Doc, "B-spline conversion",
                      [&] { Spline->PopupMenu()->Find("Create D-Azadavaz Curve (BSpline)")->Click(); });
    Spline = dynamic_cast<TGeoBSpline*>(&Doc.Items(2));  // the undo brought back a copy
    ASSERT_NE(Spline, nullptr);
    // After undo, the returned B-spline set to order 3 is no longer offered for conversion, and a
    // direct call also adds nothing.
    Spline->SetOrderFromMenu(3);
    Spline->UpdateMenuItems(*Spline->PopupMenu());
    EXPECT_FALSE(Spline->PopupMenu()->Find("Create D-Azadavaz Curve (BSpline)")->Enabled);
    Spline->ConvertToXTCurve();
    EXPECT_EQ(Doc.Count(), 3) << "only a curve of order 4 converts";
}

// The recording list counts "TGeoXTCurveUpdate" messages. Messages from adding the points are
// cleared first, so the one counted message comes from building the display polyline.
TEST_F(GXTCurveTest, EveryRebuildIsAnnouncedAndAChangeShowsInThePicture) {
    TRecordingList List;
    auto* C = static_cast<TGeoXTCurve*>(List.Add(std::make_unique<TGeoXTCurve>()));
    C->Curve().AddPointAt({0, 0, 0});
    C->Curve().AddPointAt({1, 0, 0});
    List.Messages.clear();
    ASSERT_NE(C->DisplayPolyline(), nullptr);
    EXPECT_EQ(C->DisplayPolyline()->Point(0)->Z, 0);
    EXPECT_EQ(std::count(List.Messages.begin(), List.Messages.end(), "TGeoXTCurveUpdate"), 1);
    // A moved point reaches the cached picture.
    C->Transform(MatrixTranslation(0, 0, 3));
    EXPECT_EQ(C->DisplayPolyline()->Point(0)->Z, 3);
    EXPECT_EQ(std::count(List.Messages.begin(), List.Messages.end(), "TGeoXTCurveUpdate"), 2);
}

// Widest starts at the normal width of 1. An rkNone curve never goes past it, while an rkKnuckle
// ribbon curve sets width 3 at some point in the draw.
TEST_F(GXTCurveTest, ARibbonCurveIsDrawnWide) {
    TGeoXTCurve* C = AddLine({0, 0, 0}, {1, 0, 2});
    for (std::uint8_t Kind : {rkNone, rkKnuckle}) {
        C->Curve().SetRibbonKind(Kind);
        TPlanView View;
        C->Draw(View);
        double Widest = 1;
        for (const TGraphicsCall& Call : View.Calls)
            if (Call.Name == "SetLineWidth") Widest = std::max(Widest, Call.Size);
        EXPECT_EQ(Widest, Kind == rkNone ? 1 : 3);
        // Whatever width was used, Draw leaves the view at width 1 for whatever is drawn next.
        EXPECT_EQ(View.LineWidth, 1) << "width back to normal";
    }
}

// A vertex dragged to within a few pixels of another curve's end and let go there rests on it; after
// Esc it lands as a free vertex; a place along the host makes a bead. A bead pulled away from every
// curve shows the detach cursor and lands free; moved along its host it stays a bead.
TEST_F(GXTCurveTest, DraggedVertexRestsWhereTheViewSnappedIt) {
    struct TCase {
        const char* What;
        bool Bead;  // the dragged vertex starts as a bead on the host
        TMVector To;
        bool Escape;
        const char* Expected;  // class of the dragged vertex after the drag
        TCursor Cursor;        // while held at To
    };
    // The host runs from (0, 2) to (8, 2), so (8.3, 2.2) lies near its end and (4, 2.1) near its
    // middle. (2, -5) is far from both curves.
    const TCase Cases[] = {
        {"onto the host's end", false, {8.3, 2.2, 0}, false, "TXTPointIndexReference", crSnapPending},
        {"onto the host's middle", false, {4, 2.1, 0}, false, "TXTBead", crSnapPending},
        {"Esc first", false, {8.3, 2.2, 0}, true, "TXTPoint", crDefault},
        {"far from every curve", false, {2, -5, 0}, false, "TXTPoint", crDefault},
        {"bead along its host", true, {3, 2.2, 0}, false, "TXTBead", crDefault},
        {"bead pulled away", true, {2, -5, 0}, false, "TXTPoint", crDetachPending},
    };
    // Only the curve-network and plain point and curve snaps are on, so what a case finds depends
    // on those four kinds alone.
    TTestSettings Settings;
    Settings->SnapOptions.reset();
    Settings->SnapOptions.set(stCurveNetPoint).set(stPoint).set(stCurveNetCurve).set(stCurve);
    for (const TCase& C : Cases) {
        TRecordingList List;
        List.SetProjectOptions(po3DEditing | poObjectSnap);
        auto* Host = static_cast<TGeoXTCurve*>(List.Add(std::make_unique<TGeoXTCurve>()));
        Host->Curve().AddPointAt({0, 2, 0});
        Host->Curve().AddPointAt({8, 2, 0});
        auto* Dragged = static_cast<TGeoXTCurve*>(List.Add(std::make_unique<TGeoXTCurve>()));
        // A bead case starts at (2, 2, 0), a quarter of the host's length from (0, 2, 0) to (8, 2,
        // 0), matching address 0.25.
        const TMVector From = C.Bead ? TMVector{2, 2, 0} : TMVector{1, -2, 0};
        Dragged->Curve().AddPointAt(From);
        Dragged->Curve().AddPointAt({1, -6, 0});
        // The bead is made directly through ApplySnap rather than by a drag, so each case starts
        // from a known point class.
        if (C.Bead) {
            TXTSnapTarget S;
            S.Curve = &Host->Curve();
            S.Point = Dragged->Curve().PointAt(0);
            S.WorldPosition = From;
            S.Address = MakeBeadAddress(0, 0.25);
            S.Kind = skCurve;
            Dragged->Curve().ApplySnap(S);
            ASSERT_NE(dynamic_cast<TXTBead*>(Dragged->Curve().PointAt(0)), nullptr);
        }
        TFakeView View;
        Dragged->SetEditing(true);
        View.SetEditorInterface(Dragged);
        // Px turns a world X and Y into the fake view's pixel, and the press, moves and release
        // all use it.
        const TPoint To = Px(C.To.X, C.To.Y);
        View.Press(mbLeft, Px(From.X, From.Y).X, Px(From.X, From.Y).Y);
        View.Move(To.X, To.Y);
        // Escape comes between two moves to the same pixel. The second move shows the cursor state
        // after the escape, and that is the state checked.
        if (C.Escape) View.KeyDown(VK_ESCAPE);
        View.Move(To.X, To.Y);
        EXPECT_EQ(View.Cursor, C.Cursor) << C.What;
        View.Release(mbLeft, To.X, To.Y);
        TXTPoint* P = Dragged->Curve().PointAt(0);
        EXPECT_EQ(ClassNameOf(typeid(*P)), C.Expected) << C.What;
        // Any reference point the drag leaves must point at the host's node.
        if (auto* R = dynamic_cast<TXTReferencePoint*>(P)) {
            EXPECT_EQ(R->GetTargetNode(), &Host->Curve()) << C.What;
        }
        // The view lets go of the curve before this case's list, which owns it, is destroyed.
        View.SetEditorInterface(nullptr);
    }
}

// Selections of {1}, {0, 1, 2} and all four points leave 3, 2 and 2 vertices. Deleting never takes
// a curve below two vertices.
TEST_F(GXTCurveTest, DeleteKeepsTwoVerticesAndInsertAddsAFreeOneEachInOneUndoStep) {
    struct TCase {
        std::vector<int> Selected;
        int Left;
    };
    for (const TCase& C : {TCase{{1}, 3}, TCase{{0, 1, 2}, 2}, TCase{{0, 1, 2, 3}, 2}}) {
        TGeoXTCurve* Curve = AddLine({0, 0, 0}, {1, 0, 0});
        Curve->Curve().AddPointAt({2, 0, 0});
        Curve->Curve().AddPointAt({3, 0, 0});
        ExpectOneUndoStep(Doc, "delete", [&] {
            for (int I : C.Selected) Curve->Curve().PointAt(I)->Selected = true;
            Curve->DeleteSelectedPoints();
            EXPECT_EQ(Curve->Curve().PointCount(), C.Left);
        });
        // Each case's curve is removed, so the next case starts with only its own curve in Doc.
        Doc.DeleteGeometry(Curve);
    }
    // Nothing selected, or two vertices left: nothing happens and nothing is recorded.
    TGeoXTCurve* Two = AddLine({0, 0, 0}, {1, 0, 0});
    // The undo history is cleared, so CanUndo staying false proves the refused delete recorded
    // nothing.
    Doc.GetUndoManager().Clear();
    Two->Curve().PointAt(0)->Selected = true;
    Two->DeleteSelectedPoints();
    EXPECT_EQ(Two->Curve().PointCount(), 2);
    EXPECT_FALSE(Doc.CanUndo());

    TPlanView View;
    TGeoXTCurve* Long = AddLine({0, 0, 0}, {100, 0, 0});
    // A click at (50, 3) next to the middle of the 100-long line previews two segments to the new
    // place and one handle for it.
    Long->DrawInsertPointPreview({50, 3}, 0, View);
    std::vector<std::string> Preview;
    for (const TGraphicsCall& Call : View.Calls)
        if (Call.Name == "LineVectors" || Call.Name == "EditHandle") Preview.push_back(Call.Name);
    EXPECT_EQ(Preview, (std::vector<std::string>{"LineVectors", "LineVectors", "EditHandle"}));
    // The helper takes its step back, so the click is repeated. The new vertex is free and lands
    // at X 50 on the line.
    ExpectOneUndoStep(Doc, "insert", [&] { Long->InsertPointClick({50, 3}, 0, View); });
    Long->InsertPointClick({50, 3}, 0, View);
    ASSERT_EQ(Long->Curve().PointCount(), 3);
    EXPECT_EQ(Long->Curve().PointAt(1)->State, psFree);
    EXPECT_NEAR(Long->Curve().PointAt(1)->GetPosition().X, 50, 1e-6);
}

// Renumbering the vertices moves the vertex references of the curves resting on this one; undo gives
// them their old vertices back in the same step.
TEST_F(GXTCurveTest, UndoingARenumberingRestoresTheVertexReferencesOnIt) {
    // Each edit changes the index of the host vertex at (50, 0, 0). Deleting vertex 0 makes it
    // index 0, and inserting at 25 makes it index 2.
    TPlanView View;
    const std::pair<const char*, std::function<void(TGeoXTCurve&)>> Edits[] = {
        {"delete", [](TGeoXTCurve& H) {
             H.Curve().PointAt(0)->Selected = true;
             H.DeleteSelectedPoints();
         }},
        {"insert", [&View](TGeoXTCurve& H) { H.InsertPointClick({25, 3}, 0, View); }},
        {"insert above", [](TGeoXTCurve& H) { H.InsertVertexAbove(0); }},
    };
    for (const auto& [What, Edit] : Edits) {
        Doc.Clear();
        // The host's vertices sit at X 0, 50 and 100. The holder's first point is pinned to vertex
        // 1, which is at (50, 0, 0).
        TGeoXTCurve* Host = AddLine({0, 0, 0}, {50, 0, 0});
        Host->Curve().AddPointAt({100, 0, 0});
        TGeoXTCurve* Holder = AddLine({50, 0, 0}, {50, 40, 0});
        TXTSnapTarget S;
        S.Curve = &Host->Curve();
        S.Point = Holder->Curve().PointAt(0);
        S.VertexIndex = 1;
        S.Kind = skVertex;
        Holder->Curve().ApplySnap(S);
        // The helper undoes the edit. Rebuilding the holder afterwards must land it back on (50,
        // 0, 0), showing the reference got its old vertex back.
        ExpectOneUndoStep(Doc, What, [&] { Edit(*Host); });
        Holder->Curve().Regenerate();
        EXPECT_NEAR(VectorDistance(Holder->Curve().PointAt(0)->GetPosition(), {50, 0, 0}), 0, 1e-9) << What;
    }
}

// Only Curve is asked for snaps. Network and Other exist only to act as askers, chosen by AskedBy
// from the Askers array.
TEST_F(GXTCurveTest, OffersVerticesAndThePlaceNearestToOtherEntitiesOnly) {
    struct TCase {
        const char* What;
        int AskedBy;  // 0 a polyline, 1 a network curve, 2 the curve creator
        std::vector<int> Kinds;
        bool EndSelected;
        TPoint Pixel;
        std::uint8_t ExpectedKind;  // 255: nothing offered
        double ExpectedX;
    };
    // Pixel (98, 2) is near Curve's end at X 100, and (40, 2) is near its middle. A selected end,
    // snap kinds without the network kinds, or a network curve or the creator asking, leaves
    // nothing offered.
    const TCase Cases[] = {
        {"vertex", 0, {stCurveNetPoint, stPoint}, false, {98, 2}, stPoint, 100},
        {"selected vertex", 0, {stCurveNetPoint, stPoint}, true, {98, 2}, 255, 0},
        {"curve", 0, {stCurveNetCurve, stCurve}, false, {40, 2}, stCurve, 40},
        {"without the network kinds", 0, {stPoint, stCurve}, false, {98, 2}, 255, 0},
        {"asked by a network curve", 1, {stCurveNetPoint, stPoint, stCurveNetCurve, stCurve}, false, {98, 2}, 255, 0},
        {"asked by the curve creator", 2, {stCurveNetPoint, stPoint, stCurveNetCurve, stCurve}, false, {98, 2}, 255, 0},
    };
    TTestSettings Settings;
    TPlanView View;
    TGeoXTCurve* Curve = AddLine({0, 0, 0}, {100, 0, 0});
    TGeoXTCurve* Network = AddLine({0, 50, 0}, {100, 50, 0});
    TGeoPline* Other = AddPline(Doc, {{0, 80, 0}, {10, 80, 0}}, "Other");
    TGeoXTCurveCreator Creator(Doc);
    TGeometryObject* const Askers[] = {Other, Network, &Creator};
    for (const TCase& C : Cases) {
        Settings->SnapOptions.reset();
        for (int K : C.Kinds) Settings->SnapOptions.set(K);
        Curve->Curve().PointAt(1)->Selected = C.EndSelected;
        // When nothing is found, BestKind keeps the 255 that the cases expect.
        TGeometrySnapInfo Request(C.Pixel, &View, Askers[C.AskedBy], {0, 0, 0});
        Curve->AddSnapPoints(Request);
        EXPECT_EQ(Request.BestKind, C.ExpectedKind) << C.What;
        if (Request.Found()) {
            EXPECT_EQ(Request.SnapTarget, Curve) << C.What;
            EXPECT_NEAR(Request.BestPoint.X, C.ExpectedX, 1.0) << C.What;
        }
    }
}

// A drag that ends snapped to another curve's end still takes one undo step, and undo brings the
// saved text back exactly.
TEST_F(GXTCurveTest, ASnappedDragIsOneUndoStep) {
    TTestSettings Settings;
    Settings->SnapOptions.reset();
    Settings->SnapOptions.set(stCurveNetPoint).set(stPoint);
    Doc.SetProjectOptions(po3DEditing | poObjectSnap);
    AddLine({0, 2, 0}, {8, 2, 0});
    TGeoXTCurve* Dragged = AddLine({1, -2, 0}, {1, -6, 0});
    TFakeView View;
    Dragged->SetEditing(true);
    View.SetEditorInterface(Dragged);
    Doc.GetUndoManager().Clear();
    const std::string Before = SavedText(Doc);
    View.Press(mbLeft, Px(1, -2).X, Px(1, -2).Y);
    // (8.2, 2.1) is near the first line's end at (8, 2), so the released point becomes a vertex
    // reference.
    View.Move(Px(8.2, 2.1).X, Px(8.2, 2.1).Y);
    View.Release(mbLeft, Px(8.2, 2.1).X, Px(8.2, 2.1).Y);
    EXPECT_NE(dynamic_cast<TXTPointIndexReference*>(Dragged->Curve().PointAt(0)), nullptr);
    // The view lets go of the entity before undo may replace it.
    View.SetEditorInterface(nullptr);
    Doc.Undo();
    EXPECT_EQ(SavedText(Doc), Before);
    // After one undo nothing is left to undo, so the whole drag was a single step.
    EXPECT_FALSE(Doc.CanUndo());
}

// Whatever the number of points, a network curve is made only when it can be built, so that what is
// written reads back: a curve that cannot be built is refused with the kernel's message and the
// document stays as it was; one that can is written and reads back to the same text.
TEST_F(GXTCurveTest, LongCurvesAreMadeOnlyWhenTheyReadBack) {
    // The point counts sit around the limit of 499 named in the refusal message. The test accepts
    // either a refusal or a curve that reads back.
    const struct {
        const char* Item;
        int Points;
    } Cases[] = {{"Create D-Azadavaz Curve (Cubic Spline)", 497}, {"Create D-Azadavaz Curve (Cubic Spline)", 498},
                 {"Create D-Azadavaz Curve (Cubic Spline)", 799}, {"Create D-Azadavaz Curve (Polyline)", 799},
                 {"Create D-Azadavaz Curve (Polyline)", 600}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Item) + ", " + std::to_string(Case.Points) + " points");
        Doc.Clear();
        auto Line = std::make_unique<TGeoPline>();
        for (int I = 0; I < Case.Points; ++I) Line->Polyline().AddVector({0.1 * I, std::sin(0.05 * I), 1.2});
        Line->SetName("Chine");
        TGeoPline* P = static_cast<TGeoPline*>(Doc.Add(std::move(Line)));
        const std::string Before = SavedText(Doc);
        bool Refused = false;
        try {
            P->PopupMenu()->Find(Case.Item)->Click();
        } catch (const EGeometryError& Error) {
            Refused = true;
            EXPECT_NE(std::string(Error.what()).find("more than the limit of 499"), std::string::npos) << Error.what();
        }
        // A refused creation must leave the document's text unchanged.
        if (Refused) {
            EXPECT_EQ(SavedText(Doc), Before);
            continue;
        }
        const std::string Made = SavedText(Doc);
        TGeometryInterface Again;
        TTextReader In(Made);
        Again.LoadFromText(In);
        EXPECT_EQ(SavedText(Again), Made);
        // Taking the polyline shape off leaves a free curve of the same points: refused when it
        // cannot be built, and then nothing changes.
        auto* Curve = dynamic_cast<TGeoXTCurve*>(&Doc.Items(Doc.Count() - 1));
        ASSERT_NE(Curve, nullptr);
        if (TXTPolylineConstraint::CurveState(Curve->Curve()) != csPresent) continue;
        // With a step to redo: the refusal keeps it, as it keeps the undo history and the modified flag.
        Curve->SetColor(0x123456);
        const std::string Coloured = SavedText(Doc);
        Doc.Undo();
        const TUndoManager& History = Doc.GetUndoManager();
        const int Steps = History.GetUndoStack().Count(), Redo = History.GetRedoStack().Count();
        Doc.SetModified(false);
        try {
            // Taking off the polyline shape may be refused. The catch block checks that the text,
            // both stacks and the flag are as before, and that redo still restores the colour.
            Curve->TogglePolyline();
        } catch (const EGeometryError&) {
            EXPECT_TRUE(SavedText(Doc) == Made) << "a refused change is taken back";
            EXPECT_EQ(History.GetUndoStack().Count(), Steps);
            EXPECT_EQ(History.GetRedoStack().Count(), Redo);
            EXPECT_FALSE(Doc.GetModified());
            Doc.Redo();
            EXPECT_TRUE(SavedText(Doc) == Coloured) << "redo after the refusal";
            continue;
        }
        // When the toggle succeeds, the free curve must also be written and read back to the same
        // text.
        const std::string Toggled = SavedText(Doc);
        TGeometryInterface Third;
        TTextReader In3(Toggled);
        Third.LoadFromText(In3);
        EXPECT_EQ(SavedText(Third), Toggled);
    }
}

}  // namespace
}  // namespace sarnova::test
