/*
 * Implements the polyline entity of a geometry document: reading its macro block, building its
 * popup and selection menus, and running the operations those menus start. Entity operations such
 * as break, slice and the conversions build new entities with NewPline. They add them to the owner
 * list inside an InListUpdate bracket and delete this entity last, so no member is touched after
 * it is freed. Operations on several polylines collect the selected ones in list order through
 * SelectedPolylines and share the join and weld helpers of the anonymous namespace. AddMenuItems
 * builds the popup items and UpdateMenuItems sets their state by finding them again through the
 * same caption constants.
 */
#include "document/GPline.h"

#include <vector>

#include "document/GeoFace.h"
#include "document/GeometryClasses.h"
#include "document/GeometryFile.h"
#include "document/GeometryQuery.h"
#include "foundation/BSpline.h"
#include "foundation/KnotArray.h"
#include "foundation/TextUtils.h"
#include "foundation/Errors.h"
#include "foundation/MacroFile.h"
#include "foundation/PolyList.h"
#include "foundation/PolyListSections.h"
#include "foundation/Polyline.h"
#include "foundation/PolylineResample.h"
#include "foundation/SlotPool.h"
#include "platform/Menu.h"

namespace sarnova {

namespace {

// The captions of the popup-menu items whose state follows the entity.
const char* const StraightenCaption = "Straighen Points";
const char* const CloseCaption = "Close";
const char* const SetFirstCaption = "Set Point as First";
const char* const BreakCaption = "Break";
const char* const SliceCaption = "Slice...";
const char* const VertexCaption = "Change Vertex Spacing...";
const char* const DirectionCaption = "Show Direction";
const char* const CurvatureCaption = "Show Curvature";

// The conversions into the other polyline-backed curves, offered once their classes are registered.
struct TConversion {
    // Caption is the text of the menu item; Keyword is looked up in the class registry when the
    // menu is built and again when the item is chosen.
    const char* Caption;
    const char* Keyword;
};
// Their order here is their order in the popup menu; an entry whose class is not registered adds
// no item.
constexpr TConversion Conversions[] = {
    {"Fit a Cubic Spline", "TCSpline"},
    {"Fit a Cubic Interpolating BSpline ", "TCBSpline"},
    {"Create a BSpline from Points", "TBSpline"},
};

// Null when there is no registry at all, or when the class found does not have this keyword. The
// keywords are compared ignoring case, so "tbspline" matches "TBSpline".
const TGeometryClass* RegisteredClass(const std::string& Keyword) {
    if (!GGeometryClasses) return nullptr;
    const TGeometryClass& Class = GGeometryClasses->FindClass(Keyword);
    return UpperCase(Class.GetKeyword()) == UpperCase(Keyword) ? &Class : nullptr;
}

// The points are copied into a new pooled entity; the caller owns it until it is passed to a
// list's Add.
std::unique_ptr<TGeoPline> NewPline(const TPolyline& Points) {
    auto Entity = std::make_unique<TGeoPline>();
    Entity->Polyline().Assign(Points);
    return Entity;
}

std::vector<TGeoPline*> SelectedPolylines(const TGeometryList& List) { return SelectedOfClass<TGeoPline>(List); }

// The view of a document that has one.
IOpenGLView* DocumentView(TGeometryList* List) {
    // Only a list that is a TGeometryInterface carries a view; any other list gives null.
    auto* Document = dynamic_cast<TGeometryInterface*>(List);
    return Document != nullptr ? Document->View : nullptr;
}

// Replaces the first two selected polylines by Join of them, unless that gives nothing.
template <class F>
void JoinFirstTwoSelected(TGeometryList& List, F Join) {
    // Only the first two in list order are used; any further selected polylines stay as they are.
    const std::vector<TGeoPline*> Selected = SelectedPolylines(List);
    if (Selected.size() < 2) return;
    TGeoPline* A = Selected[0];
    TGeoPline* B = Selected[1];
    // Join runs before the bracket, so a null result returns with the list and the selection
    // unchanged.
    std::unique_ptr<TPolyline> Joined = Join(A->Polyline(), B->Polyline());
    if (!Joined) return;
    // A and B are dangling after their deletion; the new entity is built from Joined, which this
    // function still owns.
    InListUpdate(List, [&] {
        List.DeleteGeometry(A);
        List.DeleteGeometry(B);
        List.Add(NewPline(*Joined));
    });
    List.InvalidateViews();
}

// Replaces the selected polylines by Weld of copies of them.
template <class F>
void WeldSelected(TGeometryList& List, F Weld) {
    TPolylineList Copies;
    // Weld works on clones, so it never reads from the entities, which DeleteSelected frees inside
    // the bracket.
    for (TGeoPline* P : SelectedPolylines(List)) Copies.Add(P->Polyline().Clone());
    const std::unique_ptr<TPolylineList> Welded = Weld(Copies);
    InListUpdate(List, [&] {
        // DeleteSelected removes every selected entity; the menu offers the welds only when every
        // selected entity is a polyline.
        List.DeleteSelected();
        if (Welded)
            for (int I = 0; I < Welded->Count(); ++I) List.Add(NewPline(*Welded->Items(I)));
    });
}

}  // namespace

// ---- TGeoPline ----

TGeoPline::TGeoPline() {
    // Undoable is added to whatever capabilities the base already set.
    SetCapabilities(GetCapabilities() | cpUndoable);
}

TGeoPline::~TGeoPline() = default;

// Allocated from the pool for TGeoPline; the matching operator delete below returns the slot to
// that pool, with the same Size.
void* TGeoPline::operator new(std::size_t Size) { return PooledNew<TGeoPline>(Size); }

void TGeoPline::operator delete(void* P, std::size_t Size) noexcept { PooledDelete<TGeoPline>(P, Size); }

void TGeoPline::AddCreateMenuItems(TMenuItem& Menu, TGeometryList& List) {
    // The lambda is kept as a factory: the creator is made for the document only when the item is
    // chosen.
    AddCreatorItem(Menu, "Polyline", GetImageIndex(), List, [](TGeometryList& Document) -> std::unique_ptr<TGeoDraggableCreator> {
        return std::make_unique<TGeoPolylineCreator>(Document);
    });
}

void TGeoPline::AddSelectionMenuItems(TMenuItem& Menu, TGeometryList& List) {
    // Any selected entity that is not a polyline leaves the menu untouched.
    if (!OnlyClassSelected<TGeoPline>(List)) return;
    // A separator only when earlier items are already in the menu, so the menu never starts with
    // one.
    if (Menu.Count() > 0) Menu.Add("-");
    AddDocumentItem(Menu, "Convert to PointCloud", List, ConvertSelectedToPointCloud);
    // With exactly two selected, the pair operations are offered; with one, three or more, only
    // the multiple welds are.
    if (List.SelectedCount() == 2) {
        AddDocumentItem(Menu, "Weld Polylines", List, WeldSelectedPolylines);
        AddDocumentItem(Menu, "Bridge Polylines", List, BridgeSelectedPolylines);
        // The document and its view are looked up again at click time, when the view may differ
        // from the one at menu time.
        TMenuItem& Item = Menu.Add(NewGMenuItem("Break Polylines at visual intersections", &List, [](TMenuItem& Sender) {
            TGeometryList* Document = GeometryListOf(Sender);
            if (IOpenGLView* View = DocumentView(Document))
                BreakSelectedAtVisualIntersections(*Document, View->GetCamera().ViewPlane());
        }));
        // The cut is seen along the view's direction: without a view there is none.
        Item.Enabled = DocumentView(&List) != nullptr;
    } else {
        AddDocumentItem(Menu, "Weld Multiple Polylines", List, WeldMultiplePolylines);
        // Enabled only when an input-query hook is installed, since this item asks for the
        // tolerance.
        AddDocumentItem(Menu, "Weld Multiple Polylines with Tolerance...", List, WeldMultiplePolylinesWithTolerance,
                        static_cast<bool>(PolylineDialogs().InputQuery));
    }
    Menu.Add("-");
    AddDocumentItem(Menu, "Reverse Points Order", List, ReverseSelectedPolylines);
    Menu.Add("-");
    AddDocumentItem(Menu, "Show Polyline Direction", List, ShowSelectedDirections);
    AddDocumentItem(Menu, "Hide Polyline Direction", List, HideSelectedDirections);
}

bool TGeoPline::CreateFromMacro(TMacroFile& Macro, TGeometryList& List) {
    const std::string Line = Macro.GetCurrentLine();
    // The whole first word must be POLYLINE, so a line starting with "POLYLINE1" is not taken.
    if (UpperCase(ExtractWord(Line, 1)) != "POLYLINE") return false;
    // The trimmed line without its first eight characters (the keyword) goes through KeyValueText
    // and is trimmed again to give the name.
    const std::string Name = Trim(std::string(KeyValueText(std::string_view(Trim(Line)).substr(8))));
    // A block without its END is reported where its points begin.
    const int BlockLine = Macro.GetCursor();

    auto Entity = std::make_unique<TGeoPline>();
    TPolyline& Points = Entity->Polyline();
    bool Close = false;
    bool Ended = false;
    while (!Macro.Eof()) {
        // Upper-cased, so "end" and "close" match in any case.
        const std::string Text = UpperCase(Macro.NextLine());
        if (Text == "END") {
            Ended = true;
            break;
        }
        // The file's last line is never a point: a block must end with END.
        if (Macro.Eof()) break;
        // CLOSE anywhere in a line only sets a flag, which is applied after the loop, so its place
        // among the point lines does not matter.
        if (LineHasWord("CLOSE", Text)) {
            Close = true;
            continue;
        }
        const double X = List.EvaluateMacroNumber(ExtractWord(Text, 1), Macro);
        const double Y = List.EvaluateMacroNumber(ExtractWord(Text, 2), Macro);
        // The third coordinate is optional: "1 2" gives the point (1, 2, 0), while "1 2 3" gives
        // (1, 2, 3).
        const double Z = WordCount(Text) > 2 ? List.EvaluateMacroNumber(ExtractWord(Text, 3), Macro) : 0;
        Points.AddPoint(X, Y, Z);
    }
    // The error names the block and the line saved before its points were read.
    if (!Ended) Macro.ErrorAtLine("No END for POLYLINE " + Name, BlockLine);
    if (Close) Points.SetClosed(true);
    Entity->SetName(Name);
    AddSayingRename(List, std::move(Entity));
    return true;
}

int TGeoPline::FirstMarkedPoint() {
    // Marks count only in edit mode; outside it the result is -1 even when points are marked.
    if (!Editing()) return -1;
    for (int I = 0; I < Points.Count(); ++I)
        if (Points.Point(I)->Marked) return I;
    return -1;
}

void TGeoPline::SetPointAsFirst() {
    const int N = FirstMarkedPoint();
    if (N < 0) return;
    // The rotation runs inside ChangeAndRedraw. With N = 2, the third point becomes the first.
    ChangeAndRedraw([&] { Points.RotateStart(N); });
}

void TGeoPline::Break() {
    const int N = FirstMarkedPoint();
    TGeometryList* List = GetOwnerList();
    // Nothing happens without a marked point or an owner list.
    if (N < 0 || List == nullptr) return;
    // Both pieces hold the marked point. With 5 points and N = 2, they are points 0–2 and 2–4.
    std::unique_ptr<TGeoPline> Before = NewPline(*SubPolyline(Points, 0, N));
    std::unique_ptr<TGeoPline> After = NewPline(*SubPolyline(Points, N, Points.Count() - 1));
    // Both pieces were built from Points before the bracket; inside it this entity is deleted
    // last, after its pieces are in the list.
    InListUpdate(*List, [&] {
        List->Add(std::move(Before));
        List->Add(std::move(After));
        List->DeleteGeometry(this);  // frees this entity
    });
}

void TGeoPline::Slice(const TMPlane& Plane, bool CloseIfClosed) {
    TGeometryList* List = GetOwnerList();
    if (List == nullptr) return;
    InListUpdate(*List, [&] {
        // Side -1 and side 1 are asked for separately; pieces of side -1 come first in the list.
        std::unique_ptr<TPolylineList> Pieces = SplitPolylineByPlane(Points, -1, Plane, CloseIfClosed, false);
        std::unique_ptr<TPolylineList> Positive = SplitPolylineByPlane(Points, 1, Plane, CloseIfClosed, false);
        // A side that gives no list counts as empty; TakeFrom then moves the other side's pieces
        // in after them.
        if (!Pieces) Pieces = std::make_unique<TPolylineList>();
        if (Positive) Pieces->TakeFrom(*Positive);
        for (int I = 0; I < Pieces->Count(); ++I) List->Add(NewPline(*Pieces->Items(I)));
        // Nothing after this line may use a member, because this entity no longer exists.
        List->DeleteGeometry(this);  // frees this entity
    });
}

void TGeoPline::ChangeVertexSpacing(const TVertexOptions& Options) {
    // Options with Mode 0 return at once, with no change bracket opened.
    if (Options.Mode == 0) return;
    // Rebuilt aside first: a re-spacing that fails leaves the polyline and the undo history alone.
    const std::unique_ptr<TPolyline> Copy = Points.Clone();
    ModifyPolylineVertices(*Copy, Options);
    BeginChange();
    // Undraw comes before Assign, so the old shape is erased from the views while it is still the
    // one held.
    Undraw();
    Points.Assign(*Copy);
    MarkChanged();
    InvalidateViews();
    EndChange();
}

void TGeoPline::ConvertToCurveClass(const std::string& Keyword) {
    const TGeometryClass* Class = RegisteredClass(Keyword);
    TGeometryList* List = GetOwnerList();
    if (Class == nullptr || List == nullptr) return;
    std::unique_ptr<TGeometry> Entity = Class->Create();
    auto* Curve = dynamic_cast<TGeoCustomPLine*>(Entity.get());
    // A class that is not polyline-backed, or that has no curve, adds nothing.
    if (Curve == nullptr || Curve->GetCurve() == nullptr) return;
    TPolyline& Target = *Curve->GetCurve();
    while (Target.Count() > 0) Target.Delete(Target.Count() - 1);
    Target.AddCopies(Points);
    // Through fewer points than its order, the curve takes the order of its points, as one drawn does.
    if (auto* Spline = dynamic_cast<TBSpline*>(&Target); Spline != nullptr && Spline->Count() >= 2 && Spline->Count() < Spline->GetOrder())
        Spline->SetOrder(Spline->Count());
    // A B-spline of more points than its knots allow could be written but never read again.
    if (const auto* Spline = dynamic_cast<const TBSpline*>(&Target);
        Spline != nullptr && static_cast<long long>(Spline->Count()) + Spline->GetOrder() > MaxKnots) {
        // The exception is thrown before Add: the new entity is destroyed with Entity and the list
        // is unchanged.
        const int Order = Spline->GetOrder();
        throw EGeometryError("Unable to create a B-spline from " + (GetName().empty() ? std::string("the polyline") : GetName()) +
                             ": its " + std::to_string(Spline->Count()) + " points need " +
                             std::to_string(Spline->Count() + Order) + " knots, more than the limit of " +
                             std::to_string(MaxKnots) + "; a B-spline of order " + std::to_string(Order) + " takes at most " +
                             std::to_string(MaxKnots - Order) + " points (\"" + VertexCaption + "\" gives fewer)");
    }
    // A curve whose points all stand at one place has nothing to show: its file would keep it as damaged.
    if (Entity->HasNothingToShow())
        throw EGeometryError("Unable to create a curve from " + (GetName().empty() ? std::string("the polyline") : GetName()) +
                             ": its points all stand at one place");
    // Add returns the added entity, which is drawn at once; this polyline stays in the list.
    List->Add(std::move(Entity))->Redraw();
}

void TGeoPline::CreateXTCurveFrom(TXTCurveShape Shape) {
    TGeometryList* List = GetOwnerList();
    if (List == nullptr) return;
    std::unique_ptr<TGeometry> Curve;
    // The curve is created inside NamingTheCurveOnKnotLimit, given this entity and the phrase used
    // in its message.
    NamingTheCurveOnKnotLimit(*this, "create a D-Azadavaz curve from", [&] { Curve = CreateXTCurve(Points, Shape); });
    if (!Curve) return;
    // Deselected only once a curve exists; a failed creation leaves the selection as it was.
    SetSelected(false);
    List->Add(std::move(Curve))->Redraw();
}

void TGeoPline::ConvertToPointCloud() {
    TGeometryList* List = GetOwnerList();
    if (List == nullptr) return;
    // The cloud is built from this polyline's points alone, before ReplaceInList frees this
    // entity.
    std::unique_ptr<TGeometry> Cloud = CreatePointCloud({&Points});
    if (!Cloud) return;
    ReplaceInList(std::move(Cloud));
    // List was saved in a local before the replacement, because GetOwnerList can no longer be
    // called on the freed entity.
    List->InvalidateViews();
}

void TGeoPline::AddMenuItems(TMenuItem& Root) {
    // An item with "-" and no handler is a separator.
    AddMenuItem("-", {});
    AddMenuItem(StraightenCaption, [this](TMenuItem&) { StraightenPoints(); });
    AddMenuItem(CloseCaption, [this](TMenuItem&) { ToggleClosed(); });
    AddMenuItem(SetFirstCaption, [this](TMenuItem&) { SetPointAsFirst(); });
    AddMenuItem(BreakCaption, [this](TMenuItem&) { Break(); });
    AddMenuItem(SliceCaption, [this](TMenuItem&) {
        // No slice hook means nothing happens. Close and Plane are filled in by the dialog, and
        // Slice runs only when the dialog returns true.
        const auto& Show = PolylineDialogs().ShowSliceDialog;
        TGeometryList* List = GetOwnerList();
        bool Close = false;
        TMPlane Plane;
        if (Show && List != nullptr && Show("Polyline", *List, true, Close, Plane)) Slice(Plane, Close);
    });
    AddMenuItem("Reverse Points Order", [this](TMenuItem&) { ReversePoints(); });
    AddMenuItem(VertexCaption, [this](TMenuItem&) {
        // The dialog's options go straight to ChangeVertexSpacing; without a hook the item does
        // nothing.
        if (const auto& Show = PolylineDialogs().ShowVertexDialogForPolyline) ChangeVertexSpacing(Show(Points));
    });
    bool Converting = false;
    for (const TConversion& C : Conversions)
        if (RegisteredClass(C.Keyword) != nullptr) {
            // The flag gives one separator before the first registered conversion and none when no
            // conversion class is registered.
            if (!Converting) AddMenuItem("-", {});
            Converting = true;
            // Copied into a std::string so the lambda holds its own keyword.
            const std::string Keyword = C.Keyword;
            AddMenuItem(C.Caption, [this, Keyword](TMenuItem&) { ConvertToCurveClass(Keyword); });
        }
    AddMenuItem("-", {});
    // Both curve-network items and their separator appear only when such a curve can be created.
    if (CanCreateXTCurve()) {
        AddMenuItem("Create D-Azadavaz Curve (Cubic Spline)",
                    [this](TMenuItem&) { CreateXTCurveFrom(TXTCurveShape::CubicSpline); });
        AddMenuItem("Create D-Azadavaz Curve (Polyline)",
                    [this](TMenuItem&) { CreateXTCurveFrom(TXTCurveShape::Polyline); });
        AddMenuItem("-", {});
    }
    AddMenuItem("Convert to PointCloud", [this](TMenuItem&) { ConvertToPointCloud(); });
    AddMenuItem(ExtrudeSurfaceCaption, [this](TMenuItem&) { ExtrudeSurface(); });
    AddMenuItem("-", {});
    AddMenuItem(DirectionCaption, [this](TMenuItem&) { ToggleShowDirection(); });
    AddMenuItem(CurvatureCaption, [this](TMenuItem&) { ToggleDrawCurvature(); });
    // States are set right after building, so the menu shows them at once.
    UpdateMenuItems(Root);
}

void TGeoPline::UpdateMenuItems(TMenuItem& Root) {
    const auto Set = [&Root](const char* Caption, auto Apply) {
        // A caption missing from the menu is skipped, so items never added cause no error.
        if (TMenuItem* Item = Root.Find(Caption)) Apply(*Item);
    };
    const int Marked = MarkedPointCount();
    // Straightening needs at least three marked points.
    Set(StraightenCaption, [&](TMenuItem& I) { I.Enabled = Marked > 2; });
    Set(CloseCaption, [&](TMenuItem& I) { I.Checked = Points.IsClosed(); });
    // Set first and Break need exactly one marked point; with two marked, both are disabled.
    Set(SetFirstCaption, [&](TMenuItem& I) { I.Enabled = Marked == 1; });
    Set(BreakCaption, [&](TMenuItem& I) { I.Enabled = Marked == 1; });
    Set(SliceCaption, [&](TMenuItem& I) { I.Enabled = static_cast<bool>(PolylineDialogs().ShowSliceDialog); });
    Set(VertexCaption, [&](TMenuItem& I) { I.Enabled = static_cast<bool>(PolylineDialogs().ShowVertexDialogForPolyline); });
    Set(DirectionCaption, [&](TMenuItem& I) { I.Checked = GetShowDirection(); });
    Set(CurvatureCaption, [&](TMenuItem& I) { I.Checked = DrawCurvature(); });
}

void TGeoPline::AfterListChange() {
    // Only a polyline that is unnamed or has no points goes on to the base class's handling.
    if (!GetName().empty() && Points.Count() > 0) return;
    TGeoCustomPLine::AfterListChange();
}

void TGeoPline::Transform(const TMMatrix& M) {
    BeginChange();
    Points.TransformPoints(M);
    EndChange();
}

void TGeoPline::Assign(const TGeometry& Source) {
    TGeoCustomPLine::Assign(Source);
    // The base copies the common state; points are copied only from another TGeoPline.
    if (const auto* Other = dynamic_cast<const TGeoPline*>(&Source)) Points.Assign(Other->Points);
}

void TGeoPline::Query(TGeometryQuery& Query) {
    // Queries for other kinds are ignored.
    if (!Query.Asks(qkPolyline)) return;
    // In a counting pass only the count grows; otherwise the polyline itself is handed out under
    // this entity's name.
    if (Query.CountOnly)
        Query.CountItem();
    else
        Query.AddReference(&Points, GetName());
}

void TGeoPline::HandleMessage(TGeoMessage& Message) {
    TGeoCustomPLine::HandleMessage(Message);
    // The base handles the message first; a polyline-select request then also selects this entity.
    if (dynamic_cast<TGeoSelectPolylines*>(&Message) != nullptr) SetSelected(true);
}

void TGeoPline::DrawShapes(IGraphics& View, bool InColour) {
    // The direction arrow shows in and out of edit mode; everything after it shows only in edit
    // mode.
    if (GetShowDirection()) Points.DrawDirection(View);
    if (!Editing()) return;
    // In an outline the colour is left as the caller set it.
    if (InColour) View.SetLineColor(Colors().ControlPolygonColor());
    Points.DrawControlPolygon(View);
    DrawPointHandles(View, Points, InColour);
}

void TGeoPline::Draw(IGraphics& View) {
    // The base draws first, so the handles lie on top of the curve.
    TGeoCustomPLine::Draw(View);
    DrawShapes(View, true);
}

void TGeoPline::DrawOutline(IGraphics& View) {
    TGeoCustomPLine::DrawOutline(View);
    DrawShapes(View, false);
}

// ---- TGeoPolylineCreator ----

TGeoPolylineCreator::TGeoPolylineCreator(TGeometryList& List)
    : TGeoDraggableLineCreator(List, std::make_unique<TPolyline>()) {}

void TGeoPolylineCreator::CreateGeometry() {
    // The clicked points are copied into a new entity, and Add's result is drawn.
    GetDocumentList().Add(NewPline(GetPoints()))->Redraw();
}

// ---- Operations on the selected polylines ----

void WeldSelectedPolylines(TGeometryList& List) {
    JoinFirstTwoSelected(List, [](const TPolyline& A, const TPolyline& B) { return A.JoinAtNearestEnds(B); });
}

void BridgeSelectedPolylines(TGeometryList& List) {
    JoinFirstTwoSelected(List, [](const TPolyline& A, const TPolyline& B) { return A.MergeLoop(B); });
}

void BreakSelectedAtVisualIntersections(TGeometryList& List, const TMPlane& Plane) {
    const std::vector<TGeoPline*> Selected = SelectedPolylines(List);
    // Fewer than two selected polylines do nothing.
    if (Selected.size() < 2) return;
    TGeoPline* A = Selected[0];
    TGeoPline* B = Selected[1];
    // Each polyline is cut by the other; both cuts are made before either original is deleted.
    const std::unique_ptr<TPolylineList> PiecesA = SplitPolylineByPolyline(A->Polyline(), B->Polyline(), Plane);
    const std::unique_ptr<TPolylineList> PiecesB = SplitPolylineByPolyline(B->Polyline(), A->Polyline(), Plane);
    InListUpdate(List, [&] {
        // A's pieces are added before B's; a null list of pieces adds nothing.
        for (const TPolylineList* Pieces : {PiecesA.get(), PiecesB.get()})
            if (Pieces != nullptr)
                for (int I = 0; I < Pieces->Count(); ++I) List.Add(NewPline(*Pieces->Items(I)));
        List.DeleteGeometry(A);
        List.DeleteGeometry(B);
    });
    List.InvalidateViews();
}

void WeldMultiplePolylines(TGeometryList& List) {
    WeldSelected(List, [](const TPolylineList& Copies) { return WeldAllPolylines(Copies); });
}

void WeldMultiplePolylinesWithin(TGeometryList& List, double Tolerance) {
    WeldSelected(List, [Tolerance](const TPolylineList& Copies) { return WeldPolylinesWithin(Copies, Tolerance); });
}

void WeldMultiplePolylinesWithTolerance(TGeometryList& List) {
    const auto& Query = PolylineDialogs().InputQuery;
    // This text is what the query shows at first.
    std::string Text = "0.001";
    if (!Query || !Query("Weld Multiple Polylines with Tolerance", "Max tolerance between lines:", Text)) return;
    // "," is as good a decimal separator as "." here; a text that is no number is passed over.
    double Tolerance = 0;
    try {
        Tolerance = ParseFloat(Text);
    } catch (const EConvertError&) {
        return;
    }
    WeldMultiplePolylinesWithin(List, Tolerance);
}

void ReverseSelectedPolylines(TGeometryList& List) {
    InListUpdate(List, [&] {
        // All reversals share one update bracket.
        for (TGeoPline* P : SelectedPolylines(List)) P->ReversePoints();
    });
}

void ConvertSelectedToPointCloud(TGeometryList& List) {
    std::vector<const TPolyline*> Polylines;
    // These point at the live polylines, which stay valid while the cloud is built before the
    // bracket.
    for (TGeoPline* P : SelectedPolylines(List)) Polylines.push_back(&P->Polyline());
    std::unique_ptr<TGeometry> Cloud = CreatePointCloud(Polylines);
    if (!Cloud) return;
    // The bracket's end redraws the views; the cloud itself may be gone by then, when the validation
    // after the change finds all its points in one place.
    InListUpdate(List, [&] {
        List.DeleteSelected();
        List.Add(std::move(Cloud));
    });
}

void ShowSelectedDirections(TGeometryList& List) {
    // Each entity is changed on its own, with no update bracket.
    for (TGeoPline* P : SelectedPolylines(List)) P->SetShowDirection(true);
}

void HideSelectedDirections(TGeometryList& List) {
    for (TGeoPline* P : SelectedPolylines(List)) P->SetShowDirection(false);
}

}  // namespace sarnova
