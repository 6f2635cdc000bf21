// The section tools of the polyline-list entity: its popup and selection menus and the operations
// behind them.
#include <cstring>
#include <memory>
#include <vector>

#include "document/GCustomPline.h"
#include "document/GPline.h"
#include "document/GeometryList.h"
#include "document/GeometryRepresentation.h"
#include "document/PolylineDialogs.h"
#include "entities/GGonList.h"
#include "entities/GPointList.h"
#include "foundation/TextUtils.h"
#include "foundation/Errors.h"
#include "foundation/PolyList.h"
#include "foundation/PolyListSections.h"
#include "foundation/Polygon.h"
#include "foundation/PolygonBuild.h"
#include "foundation/PolylineResample.h"
#include "naval/GPList.h"
#include "platform/Menu.h"
#include "platform/Screen.h"

namespace sarnova {

namespace {

// Each caption is used twice: to add its menu item here and to find that item again in
// UpdateMenuItems through Root.Find. A caption changed here changes both places, so they stay in
// step.
const char* const VertexSpacingCaption = "Change Vertex Spacing...";
const char* const SectionSpacingCaption = "Change Section Spacing...";
const char* const SliceCaption = "Slice...";
const char* const WeldCaption = "Weld Polylines with Tolerance...";
const char* const ShellCaption = "Add Shell Thickness...";
const char* const WebFramesCaption = "Generate Web Frames...";
const char* const MeshCaption = "Generate Polygon Mesh";
const char* const ExtractCaption = "Extract Contours";
const char* const ContoursCaption = "Show Contours";
const char* const DirectionCaption = "Show Direction";
const char* const MirroredCaption = "Mirrored";
const char* const OutlineCaption = "Show Compartment Outline";

// This is an exact test. The centre-plane points that CloseHull inserts have Y set to exactly 0,
// so UncloseHull and UncloseDeck find them. A point at Y = 1e-12 does not count. Because -0 == 0,
// a point at -0 does count.
bool OnCentrePlane(const TRPoint& P) { return P.Y == 0; }

// The triangles closing the end section P, re-spaced as the mesh is.
std::unique_ptr<TPolygonList> CapOf(const TPolyline& P, const TPolyMeshOptions& Options) {
    // The section is cloned so that resampling it and marking it closed leave the entity's own
    // section as it was. Only the copy becomes the cap outline.
    const std::unique_ptr<TPolyline> Outline = P.Clone();
    ResampleAtKnuckles(*Outline, Options.SegmentLength, Options.KnuckleAngle);
    Outline->SetClosed(true);
    return TriangulatePolyline(*Outline);
}

}  // namespace

// Every edit passed through here runs between BeginChange and EndChange. The entity is undrawn
// before Body alters the sections and redrawn only after EndChange, so the drawing never shows a
// half-made change.
template <class F>
void TGeoPList::ChangePolylines(F Body) {
    BeginChange();
    Undraw();
    Body();
    EndChange();
    Redraw();
}

namespace {

// Whether A.Assign(B) would leave A as it is: the same points, every value of each bit for bit, and
// the same colours. W is left out: a section keeps no weight there, only the arc length that the last
// walk along it left (the file does not keep it, and the next walk sets it again).
bool HoldTheSame(const TPolylineList& A, const TPolylineList& B) {
    // The values are compared bit for bit instead of with ==. With ==, a NaN coordinate never
    // equals itself, so a list holding one would always look changed; here it counts as unchanged.
    // With ==, 0.0 and -0.0 would match; here they count as different.
    const auto Same = [](double X, double Y) { return std::memcmp(&X, &Y, sizeof(double)) == 0; };
    if (A.Count() != B.Count()) return false;
    for (int I = 0; I < A.Count(); ++I) {
        const TPolyline& P = *A.Items(I);
        const TPolyline& Q = *B.Items(I);
        if (P.Count() != Q.Count() || P.Filled != Q.Filled || P.OwnColors != Q.OwnColors || P.FillColor != Q.FillColor ||
            P.LineColor != Q.LineColor)
            return false;
        for (int J = 0; J < P.Count(); ++J) {
            const TRPoint& U = *P.Point(J);
            const TRPoint& V = *Q.Point(J);
            if (!Same(U.X, V.X) || !Same(U.Y, V.Y) || !Same(U.Z, V.Z) || !Same(U.T, V.T) || U.Tag != V.Tag)
                return false;
        }
    }
    return true;
}

}  // namespace

void TGeoPList::ReplacePolylines(const TPolylineList& Source) {
    // Sections that come back as they were are no change, and no step to undo.
    if (HoldTheSame(*FPolylines, Source)) return;
    // The whole list is assigned in one change step. Callers hand in an edited clone, so the
    // compare above can see whether the edit did anything.
    ChangePolylines([&] { FPolylines->Assign(Source); });
}

// ---- Close / Unclose ----

void TGeoPList::CloseHull() {
    // For each non-empty section, a point on the centre plane is added below the first point and
    // another after the last, keeping each end's X and Z. Example: (5,2,0)…(5,4,3) becomes
    // (5,0,0),(5,2,0)…(5,4,3),(5,0,3). An end already at Y = 0 gets no new point.
    ChangePolylines([&] {
        for (int I = 0; I < FPolylines->Count(); ++I) {
            TPolyline& P = *FPolylines->Items(I);
            // Empty sections are skipped, because Point(0) and Last() need at least one point.
            if (P.Count() == 0) continue;
            if (const TRPoint First = *P.Point(0); !OnCentrePlane(First)) P.InsertPoint(0, First.X, 0, First.Z);
            if (const TRPoint Last = *P.Last(); !OnCentrePlane(Last)) P.AddPoint(Last.X, 0, Last.Z);
        }
    });
}

void TGeoPList::UncloseHull() {
    ChangePolylines([&] {
        for (int I = 0; I < FPolylines->Count(); ++I) {
            TPolyline& P = *FPolylines->Items(I);
            // Count is checked again before the second test. Example: a one-point section at Y = 0
            // is emptied by the first Delete, and the guard then stops Last() from being read on
            // an empty section.
            if (P.Count() > 0 && OnCentrePlane(*P.Point(0))) P.Delete(0);
            if (P.Count() > 0 && OnCentrePlane(*P.Last())) P.Delete(P.Count() - 1);
        }
    });
}

void TGeoPList::ClosePolylines() {
    ChangePolylines([&] {
        // Only the closed flag changes. No points are added or removed, unlike CloseHull.
        for (int I = 0; I < FPolylines->Count(); ++I) FPolylines->Items(I)->SetClosed(true);
    });
}

void TGeoPList::UnclosePolylines() {
    // Undoable like closing.
    ChangePolylines([&] {
        for (int I = 0; I < FPolylines->Count(); ++I) FPolylines->Items(I)->SetClosed(false);
    });
}

void TGeoPList::UncloseDeck() {
    ChangePolylines([&] {
        for (int I = 0; I < FPolylines->Count(); ++I) {
            TPolyline& P = *FPolylines->Items(I);
            if (P.Count() == 0) continue;
            // The deck end is the higher one.
            if (P.Point(0)->Z < P.Last()->Z) {
                if (OnCentrePlane(*P.Last())) P.Delete(P.Count() - 1);
            } else if (OnCentrePlane(*P.Point(0))) {
                P.Delete(0);
            }
        }
    });
}

// ---- Sorting and tidying ----

void TGeoPList::SortByX() {
    // SortByX runs without a BeginChange/EndChange pair and without Redraw here. Only SortSections
    // follows the Undraw.
    Undraw();
    SortSections();
}

void TGeoPList::SortByXAndDefineStart() {
    // The sort and each section's OrientSection call share one BeginChange/EndChange pair, so they
    // count as a single change.
    ChangePolylines([&] {
        FPolylines->SortByStation();
        for (int I = 0; I < FPolylines->Count(); ++I) FPolylines->Items(I)->OrientSection();
    });
}

void TGeoPList::MakeUniqueSections() {
    // TidySections works on a clone. That lets ReplacePolylines compare the result with the
    // current sections and record nothing when the tidy changed nothing.
    const std::unique_ptr<TPolylineList> Copy = FPolylines->Clone();
    TidySections(*Copy);
    ReplacePolylines(*Copy);
}

void TGeoPList::ReversePointsOrder() {
    // Reversing is bracketed by BeginChange/EndChange, but the views are invalidated afterwards
    // instead of going through Undraw/Redraw.
    BeginChange();
    for (int I = 0; I < FPolylines->Count(); ++I) FPolylines->Items(I)->Reverse();
    EndChange();
    InvalidateViews();
}

// ---- Dialog operations ----

void TGeoPList::ChangeVertexSpacing() {
    const auto& Show = PolylineDialogs().ShowVertexDialogForList;
    // The dialog hooks are empty unless a GUI sets them. Without one, this returns quietly, and
    // UpdateMenuItems disables the matching menu item.
    if (!Show) return;
    const TVertexOptions Options = Show(*FPolylines);
    // A Mode of 0 returns before anything is cloned or changed.
    if (Options.Mode == 0) return;
    const std::unique_ptr<TPolylineList> Copy = FPolylines->Clone();
    ModifyPolylineListVertices(*Copy, Options);
    ReplacePolylines(*Copy);
}

void TGeoPList::ChangeSectionSpacing() {
    const auto& Show = PlistDialogs().ShowSectionSpacingDialog;
    if (!Show) return;
    const std::unique_ptr<TPolylineList> Copy = FPolylines->Clone();
    // The dialog edits the clone. The clone replaces the sections only when the dialog returns
    // true, so a dialog returning false leaves the entity untouched.
    if (Show(*Copy)) ReplacePolylines(*Copy);
}

void TGeoPList::Slice() {
    const auto& Show = PolylineDialogs().ShowSliceDialog;
    TGeometryList* List = GetOwnerList();
    bool Close = false;
    TMPlane Plane;
    // The dialog fills Close and Plane. The slice runs only when a hook exists, the entity has an
    // owning list, and the dialog returns true.
    if (Show && List != nullptr && Show("Polyline List", *List, true, Close, Plane)) Slice(Plane, Close);
}

void TGeoPList::Slice(const TMPlane& Plane, bool Close) {
    TGeometryList* List = GetOwnerList();
    if (List == nullptr) return;
    // Both sides are cut before anything changes, so a failure leaves the document as it was.
    std::unique_ptr<TPolylineList> Sides[] = {ClipPolylinesByPlane(*FPolylines, -1, Plane, Close, false),
                                              ClipPolylinesByPlane(*FPolylines, 1, Plane, Close, false)};
    // The new entities are added and this entity is removed inside a single InListUpdate on the
    // owning list.
    InListUpdate(*List, [&] {
        Undraw();
        for (auto& Side : Sides) {
            // A null or empty side adds no entity. Example: a plane that misses every section
            // leaves one side empty, so only one new entity is added before this one is removed.
            if (!Side || Side->Count() == 0) continue;
            auto Entity = std::make_unique<TGeoPList>();
            Entity->Polylines().Assign(*Side);
            List->Add(std::move(Entity))->Redraw();
        }
        // Nothing in the lambda touches this entity after this call.
        DeleteFromList();  // frees this entity
    });
}

void TGeoPList::WeldPolylines() {
    const auto& Query = PolylineDialogs().InputQuery;
    // The text shown in the query starts as 0.001, and the tolerance is parsed from whatever the
    // user leaves there.
    std::string Text = "0.001";
    if (!Query || !Query("Weld Polylines with Tolerance", "Max tolerance between lines:", Text)) return;
    double Tolerance = 0;
    try {
        // Surrounding spaces are trimmed first. Text such as "abc" raises EConvertError, which is
        // thrown again with the message below. Any other exception passes through unchanged.
        Tolerance = ParseFloat(Trim(Text));
    } catch (const EConvertError&) {
        throw EConvertError("Unable to convert text to number");
    }
    WeldPolylines(Tolerance);
}

void TGeoPList::WeldPolylines(double Tolerance) {
    // The hourglass cursor stays for the lifetime of HourGlass, which is until this method
    // returns.
    const THourGlassCursor HourGlass;
    const std::unique_ptr<TPolylineList> Welded = WeldPolylinesWithin(*FPolylines, Tolerance);
    TGeometryList* List = GetOwnerList();
    // Only a result of exactly one polyline, with an owning list present, replaces this entity by
    // a single polyline entity. Any other count, or no list, just replaces the sections here.
    // Example: three sections welded end to end become one TGeoPline.
    if (Welded->Count() != 1 || List == nullptr) {
        ReplacePolylines(*Welded);
        return;
    }
    InListUpdate(*List, [&] {
        Undraw();
        auto Line = std::make_unique<TGeoPline>();
        Line->Polyline().Assign(*Welded->Items(0));
        List->Add(std::move(Line));
        DeleteFromList();  // frees this entity
    });
}

void TGeoPList::AddShellThickness() {
    const auto& Show = PlistDialogs().ShowDoubleDialog;
    // Thickness starts at 0 and takes whatever the dialog leaves in it. It is applied only when
    // the dialog returns true.
    double Thickness = 0;
    if (Show && Show("Add Shell Thickness", "Shell Thickness:", "Shell Thickness", Thickness))
        AddShellThickness(Thickness);
}

void TGeoPList::AddShellThickness(double Thickness) {
    const std::unique_ptr<TPolylineList> Copy = FPolylines->Clone();
    // Each section of the clone is offset by the same Thickness, so the whole change is recorded
    // as one replacement.
    for (int I = 0; I < Copy->Count(); ++I) Copy->Items(I)->OffsetInYZ(Thickness);
    ReplacePolylines(*Copy);
}

void TGeoPList::GenerateWebFrames() {
    if (const auto& Show = PlistDialogs().ShowWebFramesDialog) {
        const TWebFrameSize Size = Show();
        // The sizes are passed on without checking for a cancel. A Depth or Thickness of 0 is then
        // turned away by the overload.
        GenerateWebFrames(Size.Depth, Size.Thickness);
    }
}

void TGeoPList::GenerateWebFrames(double Depth, double Thickness) {
    TGeometryList* List = GetOwnerList();
    // A zero Depth or Thickness, or no owning list, adds nothing.
    if (Depth == 0 || Thickness == 0 || List == nullptr) return;
    const std::unique_ptr<TPolygonList> Facets = ThickenPolylines(*FPolylines, Depth, Thickness);
    auto Entity = std::make_unique<TGeoPGonlist>();
    Entity->Facets().Assign(*Facets);
    // The web frames are added as a new polygon-list entity. This entity stays in the list.
    InListUpdate(*List, [&] { List->Add(std::move(Entity))->Redraw(); });
}

void TGeoPList::GeneratePolygonMesh() {
    const auto& Show = PlistDialogs().ShowPolyMeshDialog;
    if (!Show) return;
    const TPolyMeshOptions Options = Show();
    // Nothing is built when the dialog reports Cancelled.
    if (!Options.Cancelled) GeneratePolygonMesh(Options);
}

void TGeoPList::GeneratePolygonMesh(const TPolyMeshOptions& Options) {
    TGeometryList* List = GetOwnerList();
    if (List == nullptr) return;
    std::unique_ptr<TPolygonList> Mesh = MeshFromSections(*FPolylines, Options.SegmentLength, Options.KnuckleAngle);
    // Caps are added only when there are sections, since First() and Last() are read for them.
    if (FPolylines->Count() > 0) {
        if (Options.CapStart) {
            // Faces forward out of the first section, so its triangles turn round.
            std::unique_ptr<TPolygonList> Cap = CapOf(*FPolylines->First(), Options);
            Cap->FlipNormals();
            Mesh->TakeFrom(*Cap);
        }
        // The end cap is taken as triangulated, without flipping, unlike the start cap.
        if (Options.CapEnd) Mesh->TakeFrom(*CapOf(*FPolylines->Last(), Options));
    }
    auto Entity = std::make_unique<TGeoPGonlist>();
    Entity->Facets().Assign(*Mesh);
    InListUpdate(*List, [&] { List->Add(std::move(Entity))->Redraw(); });
}

// ---- Replacing the entity ----

void TGeoPList::Explode() {
    TGeometryList* List = GetOwnerList();
    if (List == nullptr) return;
    InListUpdate(*List, [&] {
        Undraw();
        // Each section becomes its own polyline entity. A list with no sections adds nothing and
        // is still removed.
        for (int I = 0; I < FPolylines->Count(); ++I) {
            auto Line = std::make_unique<TGeoPline>();
            Line->Polyline().Assign(*FPolylines->Items(I));
            List->Add(std::move(Line));
        }
        DeleteFromList();  // frees this entity
    });
}

void TGeoPList::ConvertToPointCloud() {
    TGeometryList* List = GetOwnerList();
    if (List == nullptr) return;
    auto Cloud = std::make_unique<TGeoPointList>();
    // The cloud is built from every section's points before the list is touched. Only the add and
    // the removal run inside InListUpdate.
    for (int I = 0; I < FPolylines->Count(); ++I) Cloud->Cloud().AddPolyline(*FPolylines->Items(I));
    InListUpdate(*List, [&] {
        List->Add(std::move(Cloud));
        DeleteFromList();  // frees this entity
    });
}

void TGeoPList::ExtractContours() {
    TGeometryList* List = GetOwnerList();
    if (List == nullptr) return;
    // The contours are brought up to date before being read. A null result adds no entity.
    Contours().Update();
    const TPolylineList* Lines = Contours().GetPolylines();
    if (Lines == nullptr) return;
    auto Entity = std::make_unique<TGeoPList>();
    Entity->Polylines().Assign(*Lines);
    InListUpdate(*List, [&] { List->Add(std::move(Entity))->Redraw(); });
}

// ---- Menus ----

void TGeoPList::AddMenuItems(TMenuItem& Root) {
    // Items whose action is empty ("-" and the submenu headings) do nothing when chosen.
    AddMenuItem("-", {});
    AddMenuItem("Close / Unclose", {});
    AddSubMenuItem("Close Hull", [this](TMenuItem&) { CloseHull(); });
    AddSubMenuItem("UnClose Hull", [this](TMenuItem&) { UncloseHull(); });
    AddSubMenuItem("-", {});
    AddSubMenuItem("Close Polylines", [this](TMenuItem&) { ClosePolylines(); });
    AddSubMenuItem("UnClose Polylines", [this](TMenuItem&) { UnclosePolylines(); });
    AddSubMenuItem("-", {});
    AddSubMenuItem("UnClose Deck", [this](TMenuItem&) { UncloseDeck(); });
    AddMenuItem("Hull Section Sort", {});
    AddSubMenuItem("By X Location", [this](TMenuItem&) { SortByX(); });
    AddSubMenuItem("By X Location && Define Section Start Point", [this](TMenuItem&) { SortByXAndDefineStart(); });
    AddMenuItem("Make Unique Sections", [this](TMenuItem&) { MakeUniqueSections(); });
    AddMenuItem("Reverse Points Order", [this](TMenuItem&) { ReversePointsOrder(); });
    AddMenuItem("-", {});
    AddMenuItem(VertexSpacingCaption, [this](TMenuItem&) { ChangeVertexSpacing(); });
    AddMenuItem(SectionSpacingCaption, [this](TMenuItem&) { ChangeSectionSpacing(); });
    AddMenuItem(SliceCaption, [this](TMenuItem&) { Slice(); });
    AddMenuItem(WeldCaption, [this](TMenuItem&) { WeldPolylines(); });
    AddMenuItem(ShellCaption, [this](TMenuItem&) { AddShellThickness(); });
    AddMenuItem(WebFramesCaption, [this](TMenuItem&) { GenerateWebFrames(); });
    AddMenuItem("-", {});
    AddMenuItem("Explode", [this](TMenuItem&) { Explode(); });
    AddMenuItem(MeshCaption, [this](TMenuItem&) { GeneratePolygonMesh(); });
    AddMenuItem("Convert to PointCloud", [this](TMenuItem&) { ConvertToPointCloud(); });
    AddMenuItem(ExtractCaption, [this](TMenuItem&) { ExtractContours(); });
    AddMenuItem("-", {});
    AddMenuItem(ContoursCaption, [this](TMenuItem&) { SetDrawContours(!DrawContours()); });
    AddMenuItem(DirectionCaption, [this](TMenuItem&) { ToggleShowDirection(); });
    AddMenuItem(MirroredCaption, [this](TMenuItem&) { SetMirrored(!Mirrored()); });
    AddMenuItem(OutlineCaption, [this](TMenuItem&) { ToggleCompartmentOutline(); });
    // Running the update here gives new items their correct enabled and checked states from the
    // start.
    UpdateMenuItems(Root);
}

void TGeoPList::UpdateMenuItems(TMenuItem& Root) {
    // The base class's update runs first, so the Set calls below override any state it gave these
    // captions.
    TGeoDraggable::UpdateMenuItems(Root);
    // A caption that Root.Find does not return is skipped. Checked defaults to false, so every
    // dialog item below is left unchecked.
    const auto Set = [&Root](const char* Caption, bool Enabled, bool Checked = false) {
        if (TMenuItem* Item = Root.Find(Caption)) {
            Item->Enabled = Enabled;
            Item->Checked = Checked;
        }
    };
    Set(MirroredCaption, true, Mirrored());
    Set(ContoursCaption, true, DrawContours());
    // Extracting needs the contours that DrawContours enables, so the item is disabled while they
    // are hidden.
    Set(ExtractCaption, DrawContours());
    Set(OutlineCaption, true, ShowAsCompartment());
    // The direction toggle is disabled while the entity is shown as a compartment.
    Set(DirectionCaption, !ShowAsCompartment(), ShowDirection);
    // The dialog operations need the dialogs, which only a GUI sets.
    Set(VertexSpacingCaption, static_cast<bool>(PolylineDialogs().ShowVertexDialogForList));
    Set(SectionSpacingCaption, static_cast<bool>(PlistDialogs().ShowSectionSpacingDialog));
    Set(SliceCaption, static_cast<bool>(PolylineDialogs().ShowSliceDialog));
    Set(WeldCaption, static_cast<bool>(PolylineDialogs().InputQuery));
    Set(ShellCaption, static_cast<bool>(PlistDialogs().ShowDoubleDialog));
    Set(WebFramesCaption, static_cast<bool>(PlistDialogs().ShowWebFramesDialog));
    Set(MeshCaption, static_cast<bool>(PlistDialogs().ShowPolyMeshDialog));
}

void TGeoPList::AddSelectionMenuItems(TMenuItem& Menu, TGeometryList& List) {
    // These items are offered only when OnlyClassSelected<TGeoPList> holds for the list.
    if (!OnlyClassSelected<TGeoPList>(List)) return;
    // A separator is added only after existing items, so the menu never starts with one.
    if (Menu.Count() > 0) Menu.Add("-");
    // The unary + turns each capture-less lambda into a plain function pointer. Each action acts
    // on the Document it is given rather than on List captured here.
    AddDocumentItem(Menu, "Show as Sections", List, +[](TGeometryList& Document) {
        ForEachSelected<TGeoPList>(Document, [](TGeoPList& E) { E.SetShowAsCompartment(false); });
    });
    AddDocumentItem(Menu, "Show as Compartments", List, +[](TGeometryList& Document) {
        ForEachSelected<TGeoPList>(Document, [](TGeoPList& E) { E.SetShowAsCompartment(true); });
    });
    Menu.Add("-");
    AddDocumentItem(Menu, "Show Polyline Directions", List, +[](TGeometryList& Document) {
        ForEachSelected<TGeoPList>(Document, [](TGeoPList& E) { E.SetShowDirection(true); });
    });
    AddDocumentItem(Menu, "Hide Polyline Directions", List, +[](TGeometryList& Document) {
        ForEachSelected<TGeoPList>(Document, [](TGeoPList& E) { E.SetShowDirection(false); });
    });
    Menu.Add("-");
    // Gathered first (ForEachSelected does): each explode frees its entity.
    AddDocumentItem(Menu, "Explode All Polylists", List, +[](TGeometryList& Document) {
        ForEachSelected<TGeoPList>(Document, [](TGeoPList& E) { E.Explode(); });
    });
}

}  // namespace sarnova
