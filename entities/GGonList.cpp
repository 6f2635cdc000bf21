/*
 * Implements the polygon list entity, whose facets live in one owned TPolygonList (FFacets) shared
 * by every command, menu, draw, save and query path. Edits follow one bracket: BeginChange,
 * Undraw, change the facets, FacetsChanged, Redraw, EndChange. Commands that make new entities
 * (slice, sections, contours, combine, intersect) build their results first and then add them to
 * the owner list inside InListUpdate. Drawing either shows the whole list, its contours or its
 * box, or, while editing, each facet with handles. FEdgesKey is renewed whenever the facets may
 * have changed, so that kept edge lines are not reused stale.
 */
#include "entities/GGonList.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "document/GCustomPline.h"
#include "document/GPline.h"
#include "document/GeometryFile.h"
#include "document/GeometryList.h"
#include "document/GeometryQuery.h"
#include "document/GeometryRepresentation.h"
#include "document/PolylineDialogs.h"
#include "document/ShadedRenderer.h"
#include "entities/CalculationSectionMakers.h"
#include "entities/GConversions.h"
#include "entities/GSurface.h"
#include "foundation/BlockCount.h"
#include "foundation/DesktopRects.h"
#include "foundation/PlainListText.h"
#include "foundation/GeomBox.h"
#include "foundation/PolyList.h"
#include "foundation/PolygonIntersect.h"
#include "foundation/TextFile.h"
#include "platform/Menu.h"

namespace sarnova {

namespace {

const char* const AddCaption = "Add Polygons";
const char* const MergeCaption = "Merge Polygons";
const char* const SplitCaption = "Split Polygons";
const char* const MoveCaption = "Move to new Polygon List";
const char* const SliceCaption = "Slice...";
const char* const SectionsCaption = "Create Calculation Sections";
const char* const ExtractCaption = "Extract Contours";
const char* const NormalsCaption = "Show Normals";
const char* const PolygonsCaption = "Show Polygons";
const char* const ContoursCaption = "Show Contours";

// True for polygon list entities and for any entity that implements ISurfaceEntity; both can give
// a polygon representation for intersection.
bool IsSurfaceOrFacets(TGeometry& G) {
    return dynamic_cast<TGeoPGonlist*>(&G) != nullptr || dynamic_cast<ISurfaceEntity*>(&G) != nullptr;
}

// The selected entities that are surfaces or polygon lists, in document order.
std::vector<TGeometry*> SelectedSurfaces(const TGeometryList& List) {
    std::vector<TGeometry*> Result;
    for (int I = 0; I < List.Count(); ++I)
        if (TGeometry& G = List.Items(I); G.GetSelected() && IsSurfaceOrFacets(G)) Result.push_back(&G);
    return Result;
}

// Starts from EmptyBox and grows it by each corner, so a facet with no corners yields EmptyBox.
TMBox FacetBox(const TFacetRef& F) {
    TMBox B = EmptyBox;
    for (int C = 0; C < F.CornerCount(); ++C) ExtendBoxByVector(F.Corner(C)->Vector(), B);
    return B;
}

}  // namespace

// The facets list exists from construction; the three capabilities are added to whatever the base
// already set.
TGeoPGonlist::TGeoPGonlist() : FFacets(std::make_unique<TPolygonList>()) {
    SetCapabilities(GetCapabilities() | cpUndoable | cpInsertPointKey | cpRenderable);
}

const char* TGeoPGonlist::HintText() const {
    return "Standard Select Options + Delete to remove polygons, Ctrl+M to Merge Polygons, Ctrl+K to Split Polygons";
}

TGeoPGonlist::~TGeoPGonlist() = default;

// ---- Commands ----

void TGeoPGonlist::ToggleShowNormals() {
    // Undraw before the flag changes erases the picture as it was drawn, and Redraw afterwards
    // draws it with the new setting.
    Undraw();
    FFacets->ShowNormals = !FFacets->ShowNormals;
    Redraw();
}

void TGeoPGonlist::ToggleShowPolygons() {
    Undraw();
    FShowPolygons = !FShowPolygons;
    Redraw();
}

void TGeoPGonlist::FlipNormals() {
    BeginChange();
    Undraw();
    // While editing, only the selected facets are flipped, one by one; otherwise the whole list
    // flips at once.
    if (Editing()) {
        for (int I = 0; I < FFacets->Count(); ++I)
            if (TFacetRef F = FFacets->Polygon(I); F.GetSelected()) FlipPolygon(F);
    } else {
        FFacets->FlipNormals();
    }
    Redraw();
    EndChange();
}

// The triangulated copy goes through ReplaceFacets, so it gets the same change bracket as any
// other replacement.
void TGeoPGonlist::ConvertToTriangles() { ReplaceFacets(*FFacets->TriangulatedCopy()); }

void TGeoPGonlist::ReplaceFacets(const TPolygonList& Source) {
    BeginChange();
    Undraw();
    FFacets->Assign(Source);
    // Called after the assignment and before Redraw, so the redraw sees the facets in their new
    // state.
    FacetsChanged();
    Redraw();
    EndChange();
}

void TGeoPGonlist::Slice(const TMPlane& Plane) {
    TGeometryList* List = GetOwnerList();
    if (List == nullptr) return;
    // Both halves are made before anything changes, so a failure leaves the document as it was.
    std::unique_ptr<TPolygonList> Halves[] = {ClipPolygonsByPlane(*FFacets, 255, Plane),
                                              ClipPolygonsByPlane(*FFacets, 1, Plane)};
    InListUpdate(*List, [&] {
        for (auto& Half : Halves) {
            auto Entity = std::make_unique<TGeoPGonlist>();
            // A half that came back null still becomes an entity, an empty one, so a slice always
            // adds two entities.
            if (Half) Entity->FFacets->Assign(*Half);
            List->Add(std::move(Entity));
        }
        // Nothing after this line may touch members: only the locals Halves and List are used
        // inside the lambda.
        List->DeleteGeometry(this);  // frees this entity
    });
}

void TGeoPGonlist::CreateCalculationSections() {
    TGeometryList* List = GetOwnerList();
    if (List == nullptr) return;
    // Without a registered maker, or when it returns null, nothing is added and the list is left
    // untouched.
    const auto& Maker = CalculationSectionMakers().OfMesh;
    const std::unique_ptr<TPolylineList> Sections = Maker ? Maker(*FFacets) : nullptr;
    if (Sections) InListUpdate(*List, [&] { AddPolylineListEntity(*List, *Sections); });
}

void TGeoPGonlist::ExtractContours() {
    TGeometryList* List = GetOwnerList();
    if (List == nullptr) return;
    // Contours are updated first, so the extracted polylines match the current facets; the views
    // are invalidated even when none were added.
    Contours().Update();
    if (const TPolylineList* Lines = Contours().GetPolylines()) AddPolylineListEntity(*List, *Lines);
    List->InvalidateViews();
}

void TGeoPGonlist::CombineSelected(TGeometryList& List) {
    // Only runs when every selected entity is a polygon list; facets are copied in the order
    // SelectedOfClass returns them.
    if (!OnlyClassSelected<TGeoPGonlist>(List)) return;
    auto Combined = std::make_unique<TGeoPGonlist>();
    for (TGeoPGonlist* Entity : SelectedOfClass<TGeoPGonlist>(List)) Combined->FFacets->AddCopies(Entity->FFacets.get());
    TGeometry* Added = nullptr;
    // Deleting the originals and adding the combined entity happen in one list update; the redraw
    // waits until the update has finished.
    InListUpdate(List, [&] {
        List.DeleteSelected();
        Added = List.Add(std::move(Combined));
    });
    if (Added != nullptr) Added->Redraw();
}

void TGeoPGonlist::IntersectSelected(TGeometryList& List) {
    // Needs exactly two selected entities, and SelectedSurfaces must find both to be surfaces or
    // polygon lists.
    if (List.SelectedCount() != 2) return;
    const std::vector<TGeometry*> Pair = SelectedSurfaces(List);
    if (Pair.size() < 2) return;
    const std::unique_ptr<TPolygonList> A = Pair[0]->CreatePolygonRepresentation(9);
    const std::unique_ptr<TPolygonList> B = Pair[1]->CreatePolygonRepresentation(9);
    if (!A || !B) return;
    // Both representations are triangulated before IntersectPolygonLists is called.
    A->Triangulate();
    B->Triangulate();
    // Under the hourglass, which the bracket takes away again also when the intersection fails.
    InListUpdate(List, [&] {
        const std::unique_ptr<TPolylineList> Lines = IntersectPolygonLists(*A, *B);
        if (!Lines || Lines->Count() == 0) return;
        // Several intersection lines become one polyline list entity; a single line becomes a
        // plain polyline entity.
        if (Lines->Count() > 1) {
            AddPolylineListEntity(List, *Lines);
            return;
        }
        auto Line = std::make_unique<TGeoPline>();
        Line->Polyline().Assign(*Lines->Items(0));
        List.Add(std::move(Line))->Redraw();
    });
}

// ---- Menus ----

void TGeoPGonlist::AddSelectionMenuItems(TMenuItem& Menu, TGeometryList& List) {
    const bool AllFacets = OnlyClassSelected<TGeoPGonlist>(List);
    const bool Pair = SelectedSurfaces(List).size() == 2;
    if (!AllFacets && !Pair) return;
    // A separator is added only when other items already stand in the menu.
    if (Menu.Count() > 0) Menu.Add("-");
    if (AllFacets) AddDocumentItem(Menu, "Combine Polygon Groups", List, CombineSelected);
    if (Pair) AddDocumentItem(Menu, "Intersection Between Surfaces", List, IntersectSelected);
}

void TGeoPGonlist::AddMenuItems(TMenuItem& Root) {
    AddMenuItem("-", {});
    AddMenuItem(AddCaption, [this](TMenuItem&) { AddPolygons(); })->ShortCut = TextToShortCut("Ctrl+R");
    AddMenuItem(MergeCaption, [this](TMenuItem&) { MergeSelected(); })->ShortCut = TextToShortCut("Ctrl+M");
    AddMenuItem(SplitCaption, [this](TMenuItem&) { SplitSelected(); })->ShortCut = TextToShortCut("Ctrl+K");
    AddMenuItem(MoveCaption, [this](TMenuItem&) { MoveToNewPolygonList(); });
    AddMenuItem("-", {});
    AddMenuItem("Flip Normals", [this](TMenuItem&) { FlipNormals(); });
    AddMenuItem("Convert to Triangles", [this](TMenuItem&) { ConvertToTriangles(); });
    AddMenuItem(SliceCaption, [this](TMenuItem&) {
        const auto& Show = PolylineDialogs().ShowSliceDialog;
        TGeometryList* List = GetOwnerList();
        bool Close = false;
        TMPlane Plane;
        // Nothing happens when no GUI registered the slice dialog, the entity has no owner list,
        // or the dialog is cancelled; the Close output is not used.
        if (Show && List != nullptr && Show("Polygon List", *List, false, Close, Plane)) Slice(Plane);
    });
    AddMenuItem("-", {});
    AddMenuItem(SectionsCaption, [this](TMenuItem&) { CreateCalculationSections(); });
    AddMenuItem(ExtractCaption, [this](TMenuItem&) { ExtractContours(); });
    AddMenuItem("-", {});
    AddMenuItem(NormalsCaption, [this](TMenuItem&) { ToggleShowNormals(); });
    AddMenuItem(PolygonsCaption, [this](TMenuItem&) { ToggleShowPolygons(); });
    AddMenuItem(ContoursCaption, [this](TMenuItem&) { SetDrawContours(!DrawContours()); });
    // Called last so the new items start with correct enabled and checked states.
    UpdateMenuItems(Root);
}

void TGeoPGonlist::UpdateMenuItems(TMenuItem& Root) {
    TGeoDraggable::UpdateMenuItems(Root);
    // Sections and contour extraction add polyline list entities, so both stay disabled when that
    // class is not registered.
    const bool Lists = IsClassRegistered(PolylineListKeyword);
    const auto Set = [&Root](const char* Caption, bool Enabled, bool Checked = false) {
        if (TMenuItem* Item = Root.Find(Caption)) {
            Item->Enabled = Enabled;
            Item->Checked = Checked;
        }
    };
    const int Selected = FFacets->SelectedCount();
    Set(AddCaption, Editing());
    Set(MergeCaption, Editing() && CanMerge());
    Set(SplitCaption, Editing() && Selected > 0);
    // Enabled only when some but not all facets are selected, e.g. 3 of 5; moving all or none
    // would leave one list empty.
    Set(MoveCaption, Editing() && Selected > 0 && Selected < FFacets->Count());
    // Normals can only be toggled while polygons are shown, because they are drawn with the
    // polygons.
    Set(NormalsCaption, FShowPolygons, FFacets->ShowNormals);
    Set(PolygonsCaption, true, FShowPolygons);
    Set(ContoursCaption, true, DrawContours());
    Set(ExtractCaption, DrawContours() && Lists);
    Set(SectionsCaption, Lists && FFacets->Count() > 0);
    Set(SliceCaption, static_cast<bool>(PolylineDialogs().ShowSliceDialog));
}

// ---- Overrides ----

TMBox TGeoPGonlist::GetSelectionExtents(IGraphics&) {
    // With no selected facet the result stays EmptyBox.
    TMBox B = EmptyBox;
    for (int I = 0; I < FFacets->Count(); ++I)
        if (const TFacetRef F = FFacets->Polygon(I); F.GetSelected()) B = UniteBoxes(B, FacetBox(F));
    return B;
}

IGeometryFrame* TGeoPGonlist::CreateFrame(void* Owner) {
    // Falls back to the base class's frame when no frame is registered under GGonFrameName.
    if (IGeometryFrame* Frame = CreateGeometryFrame(GGonFrameName, *this, Owner)) return Frame;
    return TGeoDraggable::CreateFrame(Owner);
}

void TGeoPGonlist::UpdateFrame() {
    if (IGeometryFrame* Frame = GetFrame()) Frame->Refresh();
}

void TGeoPGonlist::Transform(const TMMatrix& M) {
    BeginChange();
    // The facets are replaced by a transformed copy rather than moved in place.
    FFacets->Assign(*FFacets->Transformed(M));
    FacetsChanged();
    EndChange();
}

void TGeoPGonlist::Assign(const TGeometry& Source) {
    TGeoDraggable::Assign(Source);
    // Facets are copied only from another polygon list; any other source gives only the base
    // class's properties.
    if (const auto* Other = dynamic_cast<const TGeoPGonlist*>(&Source)) {
        FFacets->Assign(*Other->FFacets);
        FacetsChanged();
    }
}

// Only corners count, so a click in the middle of a large facet measures to its nearest corner;
// with no facets the result stays at 1e33, the same value a hidden entity returns.
double FacetCornerDistance(const TPolygonList& Facets, TPoint ScreenPoint, IGraphics& View) {
    double Best = 1e33;
    for (int I = 0; I < Facets.Count(); ++I) {
        const TFacetRef F = Facets.Polygon(I);
        for (int C = 0; C < F.CornerCount(); ++C) {
            const TPoint P = View.WorldToScreenPoint(F.Corner(C)->AsPoint());
            Best = std::min(Best, PixelDistance(P, ScreenPoint));
        }
    }
    return Best;
}

bool FacetCornerInRect(const TPolygonList& Facets, const TRect& Rect, IGraphics& View) {
    for (int I = 0; I < Facets.Count(); ++I) {
        const TFacetRef F = Facets.Polygon(I);
        for (int C = 0; C < F.CornerCount(); ++C) {
            const TPoint P = View.WorldToScreenPoint(F.Corner(C)->AsPoint());
            // Left and top edges are inside, right and bottom edges are not: with Left 0 and Right
            // 10, a corner at X 10 is outside.
            if (P.X >= Rect.Left && P.X < Rect.Right && P.Y >= Rect.Top && P.Y < Rect.Bottom) return true;
        }
    }
    return false;
}

double TGeoPGonlist::DistanceToPoint(TPoint ScreenPoint, IGraphics& View) {
    return IsHidden() ? 1e33 : FacetCornerDistance(*FFacets, ScreenPoint, View);
}

bool TGeoPGonlist::InRect(const TRect& Rect, IGraphics& View) {
    return !IsHidden() && FacetCornerInRect(*FFacets, Rect, View);
}

void TGeoPGonlist::Recalculate() {
    // Renewing the key stops the kept edge lines of the old facets from being reused in
    // DrawFacetLines.
    FEdgesKey.Renew();
    TGeoDraggable::Recalculate();
}

void TGeoPGonlist::InvalidateRepresentations() {
    FEdgesKey.Renew();
    TGeoDraggable::InvalidateRepresentations();
}

void TGeoPGonlist::DrawFacetLines(IGraphics& View) {
    // While a change is pending, corners may still move in place without a word: drawn as they are.
    // Normals are shown seldom enough to be drawn as they are too.
    if (View.KeepsLines() && !IsChangePending() && !FFacets->ShowNormals)
        View.KeptLines(FEdgesKey, [this](IGraphics& G) { FFacets->DrawDistinctEdges(G); });
    else
        FFacets->Draw(View);
}

void TGeoPGonlist::DrawFacets(IGraphics& View, bool InColour) {
    if (!Editing()) {
        if (FShowPolygons) DrawFacetLines(View);
        if (DrawContours()) {
            if (InColour)
                Contours().Draw(View);
            else
                Contours().DrawOutline(View);
        }
        // With neither polygons nor contours shown, the box is drawn so the entity stays visible.
        if (!FShowPolygons && !DrawContours()) DrawBox(View);
        return;
    }
    const TMBox B = GetExtents();
    // Normal arrows are 1% of the largest extent: a box 200 by 50 by 10 gives arrows of length 2.
    const double Arrow = 0.01 * std::max({B.Max.X - B.Min.X, B.Max.Y - B.Min.Y, B.Max.Z - B.Min.Z});
    if (InColour) View.SetLineColor(Colors().DrawColor());
    // The selected facets last, so that their edges and handles stay on top.
    for (const bool Selected : {false, true})
        for (int I = 0; I < FFacets->Count(); ++I) {
            const TFacetRef F = FFacets->Polygon(I);
            if (F.GetSelected() != Selected) continue;
            if (InColour && Selected) View.SetLineColor(Colors().SelectColor());
            const int N = F.CornerCount();
            // The modulo closes each facet: with 4 corners, the last edge runs from corner 3 back
            // to corner 0.
            for (int C = 0; C < N; ++C) View.LinePoints(F.Corner(C)->AsPoint(), F.Corner((C + 1) % N)->AsPoint());
            if (FFacets->ShowNormals) {
                const TMVector Centre = PolygonCentroid(F);
                View.VectorPoints(TRPoint(Centre), TRPoint(PolygonNormal(F)), Arrow, true);
            }
            if (!Selected) continue;
            for (int C = 0; C < N; ++C) {
                // Marked corners get the select colour, the others the draw colour.
                if (InColour) View.SetLineColor(F.CornerMarked(C) ? Colors().SelectColor() : Colors().DrawColor());
                View.EditHandlePoint(F.Corner(C)->AsPoint(), 0);
            }
            // Resets the colour after the handles so the next selected facet's edges are drawn in
            // the select colour.
            if (InColour) View.SetLineColor(Colors().SelectColor());
        }
}

void TGeoPGonlist::Draw(IGraphics& View) { DrawFacets(View, true); }

void TGeoPGonlist::DrawOutline(IGraphics& View) { DrawFacets(View, false); }

void TGeoPGonlist::SaveToText(TTextWriter& Out) {
    // Header, facets, name and colour keys, then the blank line that ends the block.
    Out.WriteLine("[" + GetKeyword() + "]");
    FFacets->SaveToText(Out);
    WriteCommonKeys(Out, *this, ckName | ckColor);
    Out.WriteLine("");
}

void TGeoPGonlist::LoadFromText(TTextReader& In) {
    // Renewed before reading so no edge lines kept for the previous facets are drawn for the
    // loaded ones.
    FEdgesKey.Renew();
    // A block as the program writes it is read in one pass; any other is checked line by line first.
    if (!LoadPlainFacetLines(In, *FFacets)) {
        CheckListCount(In);
        FFacets->LoadFromText(In);
    }
    ReadNameAndColorLines(In, *this, false);
}

// The purpose is ignored; the caller gets its own copy, independent of FFacets.
std::unique_ptr<TPolygonList> TGeoPGonlist::CreatePolygonRepresentation(std::uint8_t) { return FFacets->Clone(); }

void TGeoPGonlist::CreateRenderer() {
    if (GetRenderer() != nullptr) return;
    // Nothing when no GUI registered a renderer (headless runs): the facets keep drawing as lines.
    if (std::unique_ptr<IGLRenderer> Renderer = CreateGLRendererFromPolygons(*FFacets, false, Mirrored()))
        SetRenderer(std::move(Renderer));
}

void TGeoPGonlist::Query(TGeometryQuery& Query) {
    // Only polygon-list queries are answered; in count mode one item is counted, otherwise FFacets
    // itself is referenced under the entity's name.
    if (!Query.Asks(qkPolygonList)) return;
    if (Query.CountOnly)
        Query.CountItem();
    else
        Query.AddReference(FFacets.get(), GetName());
}

void TGeoPGonlist::HandleMessage(TGeoMessage& Message) {
    TGeoDraggable::HandleMessage(Message);
    // After the base has handled the message, a polygon selection message also selects the entity.
    if (dynamic_cast<TGeoSelectPolygons*>(&Message) != nullptr) SetSelected(true);
}

}  // namespace sarnova
