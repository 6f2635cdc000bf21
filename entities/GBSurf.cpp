/*
 * Implements the B-spline surface entity, the model side of its New Surface dialog, and its drag
 * creator. The entity owns one TBSplineSurface in FSurface and hands it to the mesh base as its
 * net, so the base's editing, drawing and line representations work on the same points this file
 * reshapes. Edits to the net go through BeginChange/EndChange, most of them between Undraw and
 * Redraw; order changes first need open knots, asked for through CanChangeNet. Periodic knots are
 * treated as giving no parameter range, so edges, boundary and parameter lines and editing
 * iso-lines are skipped for them. Loading gathers knot lines found after the net in FLateKnotLines
 * while FReading is set, then checks and applies them once the base loader returns.
 */
#include "entities/GBSurf.h"

#include <algorithm>

#include "document/GBSpline.h"
#include "document/GCustomPline.h"
#include "document/GeometryClasses.h"
#include "document/GeometryFile.h"
#include "document/GeometryList.h"
#include "document/GeometryQuery.h"
#include "document/Settings.h"
#include "document/ShadedRenderer.h"
#include "entities/GMesh.h"
#include "foundation/BSpline.h"
#include "foundation/TextUtils.h"
#include "foundation/NumberText.h"
#include "foundation/Errors.h"
#include "foundation/MacroFile.h"
#include "foundation/Polyline.h"
#include "foundation/PolyList.h"
#include "foundation/Polygon.h"
#include "foundation/PolylineOps.h"
#include "foundation/TextFile.h"
#include "platform/Menu.h"
#include "surfaces/BSurface.h"
#include "surfaces/BSurfaceBuild.h"
#include "surfaces/SurfaceAnalysis.h"

namespace sarnova {

namespace {

// The captions are used both to build the menu items and to find them again in UpdateMenuItems, so
// the two must match.
constexpr const char* SurfaceOrderCaption = "Surface Order";
// The order matters: index K-3 stands for order K for K from 3 to 6, index 4 for forced Bezier,
// and SurfaceOrderClick reads the order from each caption's first character.
constexpr const char* OrderCaptions[] = {"3 (Quadratic)", "4 (Cubic)", "5", "6", "Bezier"};
constexpr const char* KnuckleCaptions[] = {"Knuckle in U", "Knuckle in V"};
constexpr const char* SubDivideCaptions[] = {"Sub Divide U", "Sub Divide V"};

// Both tables are indexed by the edge code 0 to 3 that EdgeCurve and FillEdgeToCenterline take.
constexpr const char* EdgeNames[] = {"MinUEdge", "MinVEdge", "MaxUEdge", "MaxVEdge"};
constexpr const char* FillNames[] = {"U=0", "V=0", "U=Max", "V=Max"};

// Matched case-insensitively, against the first word of the line only.
constexpr const char* MacroKeyword = "CORNERPOINTSURFACE";

// A surface named "Hull" gives "Hull." and an unnamed one gives "", so the names of derived
// entities never start with a dot.
std::string NamePrefix(const TGeometry& G) { return G.GetName().empty() ? "" : G.GetName() + "."; }

// The smaller net dimension sets the segment count, e.g. a 4 by 7 net uses BSplineSegmentCount(4).
int SegmentCountFor(const TBSplineSurface& S) { return BSplineSegmentCount(std::min(S.NumU(), S.NumV())); }

// Replaces every selected entity of class From, from the last to the first, by what Make gives.
template <class From, class F>
void ReplaceSelected(TGeometryList& List, F Make) {
    InListUpdate(List, [&] {
        for (int I = List.Count() - 1; I >= 0; --I) {
            TGeometry& G = List.Items(I);
            auto* Entity = dynamic_cast<From*>(&G);
            if (Entity == nullptr || !G.GetSelected()) continue;
            // The replacement is made while the entity is still in the list; G must not be touched
            // after DeleteFromList.
            std::unique_ptr<TGeometry> Replacement = Make(*Entity);
            List.Add(std::move(Replacement));
            G.DeleteFromList();
        }
    });
    // The views are invalidated once, after every replacement is done.
    List.InvalidateViews();
}

std::unique_ptr<TGeoMesh> MeshEntityOf(const TMesh& Net) {
    // The new mesh entity gets a copy of the given net's points.
    auto Mesh = std::make_unique<TGeoMesh>();
    Mesh->Net().Assign(Net);
    return Mesh;
}

}  // namespace

// ---- The dialog's model side ----

std::string NewSurfaceInputError(const TNewSurfaceInput& In) {
    // The checks run in this order and the first that fails is reported, e.g. NumU 3 with OrderU
    // 4, and NumV 5 with OrderV 4, gives the U-direction message; an empty string means the input
    // is accepted.
    if (In.OrderU > In.NumU && In.OrderV > In.NumV)
        return "The order cannot be more than the number of control polygon points (Complexity) in both the U and V "
               "directions";
    if (In.OrderU > In.NumU)
        return "The order cannot be more than the number of control polygon points (Complexity) in the U Direction";
    if (In.OrderV > In.NumV)
        return "The order cannot be more than the number of control polygon points (Complexity) in the V Direction";
    if (In.NumU < 2 || In.NumV < 2) return "The number of control polygon points (Complexity) must be at least 2";
    if (In.OrderU < 2 || In.OrderV < 2) return "The order must be at least 2";
    // A direction's knot count is its point count plus its order, so both directions must stay
    // within MaxKnots.
    if (In.NumU + In.OrderU > MaxKnots || In.NumV + In.OrderV > MaxKnots)
        return "The number of control polygon points and the order cannot together be more than " +
               IntToStr(MaxKnots);
    return {};
}

std::unique_ptr<TBSplineSurface> NewSurfaceFromInput(const TNewSurfaceInput& In) {
    // Needs NumU and NumV of at least 2, as NewSurfaceInputError demands, since each is divided by
    // its count minus 1.
    auto S = std::make_unique<TBSplineSurface>(In.NumU, In.NumV);
    S->SetOrderU(In.OrderU);
    S->SetOrderV(In.OrderV);
    for (int J = 0; J < In.NumV; ++J)
        for (int I = 0; I < In.NumU; ++I) {
            const double FU = static_cast<double>(I) / (In.NumU - 1);
            const double FV = static_cast<double>(J) / (In.NumV - 1);
            S->Point(I, J).SetVector({In.Length * FU, In.Breadth * FV, In.Depth * FV});
        }
    return S;
}

TNewSurfaceDialog& NewBSplineSurfaceDialog() {
    // A single dialog function for the program; it is empty until set, which AddCreateMenuItems
    // checks before calling it.
    static TNewSurfaceDialog Dialog;
    return Dialog;
}

void AssignBSplineSurface(TBSplineSurface& Target, const TBSplineSurface& Source) {
    // Assigning a surface to itself changes nothing, not even the Bezier flag.
    if (&Target == &Source) return;
    if (Source.KnotType != ktPeriodic) {
        Target.Assign(Source);
    } else {
        Target.TMesh::Assign(Source);
        Target.SetOrderU(Source.OrderU());
        Target.SetOrderV(Source.OrderV());
        Target.SetKnotsU(Source.KnotsU());
        Target.SetKnotsV(Source.KnotsV());
        Target.KnotType = ktPeriodic;
        Target.MinUParameter = Source.MinUParameter;
        Target.MaxUParameter = Source.MaxUParameter;
        Target.MinVParameter = Source.MinVParameter;
        Target.MaxVParameter = Source.MaxVParameter;
    }
    // A copy of the entity (undo, paste) keeps the Bezier choice the menu shows.
    if (Source.GetForcedBezier())
        Target.SetForcedBezier(true);
    else if (Target.GetForcedBezier())
        Target.SetForcedBezier(false);
}

// ---- TGeoBSurf ----

TGeoBSurf::TGeoBSurf() : FSurface(std::make_unique<TBSplineSurface>(4, 4)) {
    // The base gets a pointer to the surface that FSurface owns, so the net must live as long as
    // the entity.
    SetNet(FSurface.get());
    // Undoable and renderable are added to whatever capabilities the base already gives.
    SetCapabilities(GetCapabilities() | cpUndoable | cpRenderable);
    CreateLineRepresentations();
}

TGeoBSurf::~TGeoBSurf() = default;

void TGeoBSurf::AddCreateMenuItems(TMenuItem& Menu, TGeometryList& List) {
    TMenuItem& Item = Menu.Add(NewGMenuItem("BSpline Surface...", &List, [](TMenuItem& Sender) {
        TGeometryList* Document = GeometryListOf(Sender);
        const TNewSurfaceDialog& Dialog = NewBSplineSurfaceDialog();
        // Nothing is added when the menu has no document or no dialog is set, or when the dialog
        // gives no surface.
        if (Document == nullptr || !Dialog) return;
        std::unique_ptr<TBSplineSurface> Made = Dialog();
        if (!Made) return;
        auto Entity = std::make_unique<TGeoBSurf>();
        AssignBSplineSurface(Entity->Surface(), *Made);
        Document->Add(std::move(Entity));
        Document->RefreshViews();
    }));
    Item.ImageIndex = GetImageIndex();
    AddCreatorItem(Menu, "Drag BSpline Surface", GetImageIndex(), List,
                   [](TGeometryList& Document) -> std::unique_ptr<TGeoDraggableCreator> {
                       return std::make_unique<TGeoBSurfaceCreator>(Document);
                   });
}

void TGeoBSurf::AddSelectionMenuItems(TMenuItem& Menu, TGeometryList& List) {
    bool HasMesh = false;
    bool HasSurface = false;
    // The scan stops as soon as both a mesh and a surface have been found among the selected
    // entities.
    for (int I = 0; I < List.Count() && !(HasMesh && HasSurface); ++I) {
        TGeometry& G = List.Items(I);
        if (!G.GetSelected()) continue;
        if (dynamic_cast<TGeoMesh*>(&G) != nullptr)
            HasMesh = true;
        else if (dynamic_cast<TGeoBSurf*>(&G) != nullptr)
            HasSurface = true;
    }
    if (HasMesh) {
        if (Menu.Count() > 0) Menu.Add("-");
        Menu.Add(NewGMenuItem("Convert Meshes to 2nd Order BSplineSurfaces", &List, [](TMenuItem& Sender) {
            if (TGeometryList* Document = GeometryListOf(Sender))
                ReplaceSelected<TGeoMesh>(*Document, [](TGeoMesh& Mesh) {
                    auto Entity = std::make_unique<TGeoBSurf>();
                    // The mesh's points become the control net, and order 2 in both directions
                    // keeps the surface on its flat facets.
                    Entity->Surface().TMesh::Assign(Mesh.Net());
                    Entity->Surface().SetOrderU(2);
                    Entity->Surface().SetOrderV(2);
                    return Entity;
                });
        }));
    }
    if (HasSurface) {
        if (Menu.Count() > 0) Menu.Add("-");
        Menu.Add(NewGMenuItem("Convert BSpline Surface Representation to Meshes", &List, [](TMenuItem& Sender) {
            if (TGeometryList* Document = GeometryListOf(Sender))
                ReplaceSelected<TGeoBSurf>(*Document, [](TGeoBSurf& Surface) {
                    TBSplineSurface& S = Surface.Surface();
                    // The surface is sampled at the entity's own U and V line counts.
                    return MeshEntityOf(*S.CreateMeshSized(Surface.GetNumULine(), Surface.GetNumVLine()));
                });
        }));
        Menu.Add(NewGMenuItem("Convert BSpline Surface Control Polygons to Meshes", &List, [](TMenuItem& Sender) {
            if (TGeometryList* Document = GeometryListOf(Sender))
                ReplaceSelected<TGeoBSurf>(*Document, [](TGeoBSurf& Surface) { return MeshEntityOf(Surface.Surface()); });
        }));
    }
}

bool TGeoBSurf::CreateFromMacro(TMacroFile& Macro, TGeometryList& List) {
    const std::string Line = Trim(Macro.GetCurrentLine());
    // Only the whole first word: a command on an entity named "CornerPointSurface1" is not one.
    if (UpperCase(ExtractWord(Line, 1)) != MacroKeyword) return false;
    // The name is whatever follows the keyword, e.g. "CORNERPOINTSURFACE Deck" names the surface
    // "Deck".
    const std::string Name = Trim(Line.substr(std::string_view(MacroKeyword).size()));
    // The cursor has already passed the command line, so one back points reports at the command
    // itself.
    const int CommandLine = Macro.GetCursor() - 1;
    std::vector<TMVector> Points;
    bool Ended = false;
    while (!Macro.Eof()) {
        const std::string U = UpperCase(Macro.NextLine());
        // A blank line at the end of the file ends the points as well.
        if (U.empty() && Macro.Eof()) break;
        if (U == "END") {
            Ended = true;
            break;
        }
        TMVector P;
        P.X = List.EvaluateMacroNumber(ExtractWord(U, 1), Macro);
        P.Y = List.EvaluateMacroNumber(ExtractWord(U, 2), Macro);
        // Each line is "X Y [Z]", and Z is 0 when only two words are given.
        P.Z = WordCount(U) > 2 ? List.EvaluateMacroNumber(ExtractWord(U, 3), Macro) : 0.0;
        Points.push_back(P);
    }
    if (!Ended) Macro.ErrorAtLine("No END for CORNERPOINTSURFACE " + Name, CommandLine);
    if (Points.size() != 4) Macro.ErrorAtLine("Four points expected for CORNERPOINTSURFACE " + Name, CommandLine);
    // The four points are passed on in the order the macro lists them.
    const std::unique_ptr<TBSplineSurface> Corners = CornerPointBSplineSurface(Points[0], Points[1], Points[2], Points[3]);
    auto Entity = std::make_unique<TGeoBSurf>();
    AssignBSplineSurface(Entity->Surface(), *Corners);
    Entity->SetName(Name);
    // The new surface shows 4 lines in each direction.
    Entity->SetNumULine(4);
    Entity->SetNumVLine(4);
    AddSayingRename(List, std::move(Entity));
    return true;
}

void TGeoBSurf::AddMenuItems(TMenuItem& Root) {
    AddMenuItem("-", {});
    AddMenuItem(SurfaceOrderCaption, {});
    // Every order caption becomes a submenu item under Surface Order, and each one calls
    // SurfaceOrderClick, which decides by its caption.
    for (const char* Caption : OrderCaptions) AddSubMenuItem(Caption, [this](TMenuItem& Sender) { SurfaceOrderClick(Sender); });
    AddMenuItem("-", {});
    AddMenuItem(KnuckleCaptions[0], [this](TMenuItem&) { KnuckleUClick(); });
    AddMenuItem(KnuckleCaptions[1], [this](TMenuItem&) { KnuckleVClick(); });
    AddMenuItem("-", {});
    AddMenuItem(SubDivideCaptions[0], [this](TMenuItem&) { SubDivideU(); });
    AddMenuItem(SubDivideCaptions[1], [this](TMenuItem&) { SubDivideV(); });
    AddMenuItem("Reverse in U", [this](TMenuItem&) { ReverseU(); });
    AddMenuItem("Reverse in V", [this](TMenuItem&) { ReverseV(); });
    AddMenuItem("Flip U-V", [this](TMenuItem&) { SwapUV(); });
    AddMenuItem("-", {});
    AddMenuItem("Extract Edges", [this](TMenuItem&) { ExtractEdges(); });
    AddMenuItem("Fill Edges to Centerline", [this](TMenuItem&) { FillEdgesToCenterline(); });
    AddConversionMenuItems([this] {
        AddMenuItem("Convert to Surface Mesh", [this](TMenuItem&) { ConvertToSurfaceMesh(); });
        AddMenuItem("Control Points to Mesh", [this](TMenuItem&) { ControlPointsToMesh(); });
    });
    AddMenuItem("-", {});
    AddDisplayMenuItems();
    // The checks and enabled states are set as soon as the items exist.
    UpdateMenuItems(Root);
}

void TGeoBSurf::UpdateMenuItems(TMenuItem& Root) {
    TGeoCustomMesh::UpdateMenuItems(Root);
    UpdateDisplayMenuItems(Root);
    UpdateKnuckleItems(Root);
    // Subdividing and choosing an order are offered only for open knots.
    const bool Open = FSurface->KnotType == ktOpen;
    for (const char* Caption : SubDivideCaptions)
        if (TMenuItem* Item = Root.Find(Caption)) Item->Enabled = Open;
    if (TMenuItem* Orders = Root.Find(SurfaceOrderCaption)) {
        Orders->Enabled = Open;
        const TBSplineSurface& S = *FSurface;
        const bool Bezier = S.GetForcedBezier();
        for (int K = 3; K <= 6; ++K)
            if (TMenuItem* Item = Orders->Find(OrderCaptions[K - 3])) {
                // Order K is checked only when both directions have order K and Bezier is not
                // forced.
                Item->Checked = !Bezier && S.OrderU() == K && S.OrderV() == K;
                // Order K needs at least K points in each direction, e.g. a 4 by 5 net enables
                // only 3 and 4.
                Item->Enabled = S.NumU() > K - 1 && S.NumV() > K - 1;
            }
        if (TMenuItem* Item = Orders->Find(OrderCaptions[4])) {
            Item->Checked = Bezier;
            // Bezier needs more than two points in the whole net.
            Item->Enabled = S.NumU() * S.NumV() > 2;
        }
    }
}

std::vector<std::pair<int, int>> TGeoBSurf::SelectedNetPoints() {
    std::vector<std::pair<int, int>> Result;
    // Outside editing there is no selection of net points; when editing, the pairs come in order
    // of I, then J.
    if (!Editing()) return Result;
    for (int I = 0; I < FSurface->NumU(); ++I)
        for (int J = 0; J < FSurface->NumV(); ++J)
            if (FSurface->Point(I, J).Marked) Result.emplace_back(I, J);
    return Result;
}

void TGeoBSurf::UpdateKnuckleItems(TMenuItem& Root) {
    TMenuItem* Items[2] = {Root.Find(KnuckleCaptions[0]), Root.Find(KnuckleCaptions[1])};
    // Both items start disabled and unchecked, so a state from an earlier selection does not
    // linger.
    for (TMenuItem* Item : Items)
        if (Item != nullptr) {
            Item->Enabled = false;
            Item->Checked = false;
        }
    if (!Editing()) return;
    const std::vector<std::pair<int, int>> Selected = SelectedNetPoints();
    const int S = static_cast<int>(Selected.size());
    for (int Direction = 0; Direction < 2; ++Direction) {
        TMenuItem* Item = Items[Direction];
        if (Item == nullptr) continue;
        const auto Index = [Direction](const std::pair<int, int>& P) { return Direction == 0 ? P.first : P.second; };
        const int Order = Direction == 0 ? FSurface->OrderU() : FSurface->OrderV();
        const bool AllOnKnuckle = S > 0 && std::all_of(Selected.begin(), Selected.end(), [&](const auto& P) {
            return Direction == 0 ? FSurface->IsKnuckleU(Index(P)) : FSurface->IsKnuckleV(Index(P));
        });
        // An existing knuckle is selected exactly when the selection holds order minus 1 points,
        // all on a knuckle, e.g. three such points at order 4; it is then shown checked so it can
        // be removed.
        if (Order == S + 1 && AllOnKnuckle) {
            Item->Enabled = true;
            Item->Checked = true;
        } else if (S == 1) {
            const int I = Index(Selected[0]);
            Item->Enabled = Direction == 0 ? FSurface->CanKnuckleU(I) : FSurface->CanKnuckleV(I);
        }
    }
}

void TGeoBSurf::KnuckleClick(int Direction) {
    const std::vector<std::pair<int, int>> Selected = SelectedNetPoints();
    if (Selected.empty()) return;
    const auto Index = [Direction](const std::pair<int, int>& P) { return Direction == 0 ? P.first : P.second; };
    const auto Set = [&](int I, bool On) {
        Direction == 0 ? FSurface->SetKnuckleU(I, On) : FSurface->SetKnuckleV(I, On);
    };
    const int S = static_cast<int>(Selected.size());
    if (S == 1) {
        const int I = Index(Selected[0]);
        const bool Can = Direction == 0 ? FSurface->CanKnuckleU(I) : FSurface->CanKnuckleV(I);
        BeginChange();
        // For a single point the knuckle is set to what CanKnuckle gives, so a line that cannot
        // take one has its knuckle cleared.
        Set(I, Can);
        EndChange();
        InvalidateViews();
        return;
    }
    const int Order = Direction == 0 ? FSurface->OrderU() : FSurface->OrderV();
    const bool AllOnKnuckle = std::all_of(Selected.begin(), Selected.end(), [&](const auto& P) {
        return Direction == 0 ? FSurface->IsKnuckleU(Index(P)) : FSurface->IsKnuckleV(Index(P));
    });
    // With more than one point, only a selection that is exactly a whole knuckle can be changed,
    // and then only cleared.
    if (Order != S + 1 || !AllOnKnuckle) return;
    // Ordered by i, then j: in V the first selected point in that order names the line.
    const int I = Index(Selected[0]);
    BeginChange();
    Set(I, false);
    EndChange();
    InvalidateViews();
}

void TGeoBSurf::KnuckleUClick() { KnuckleClick(0); }

void TGeoBSurf::KnuckleVClick() { KnuckleClick(1); }

void TGeoBSurf::SurfaceOrderClick(TMenuItem& Sender) {
    // The first character as the menu shows it: an accelerator marker is not part of it.
    const std::string& Caption = Sender.Caption;
    // "&4 (Cubic)" gives '4' and so order 4, and "Bezier" gives 'B' and so 0 for forced Bezier;
    // any other caption is ignored.
    const std::size_t At = Caption.find_first_not_of('&');
    if (At == std::string::npos) return;
    const char First = Caption[At];
    if (First >= '3' && First <= '6')
        SetSurfaceOrder(First - '0');
    else if (First == 'B')
        SetSurfaceOrder(0);
}

void TGeoBSurf::SetSurfaceOrder(int Order) {
    TBSplineSurface& S = *FSurface;
    // An order above the point count leaves nothing to draw; the menu does not offer it.
    if (Order != 0 && (Order < 2 || Order > S.NumU() || Order > S.NumV())) return;
    // When CanChangeNet refuses, the surface is left exactly as it was and no change is begun.
    if (!CanChangeNet()) return;
    BeginChange();
    Undraw();
    if (Order == 0) {
        S.SetForcedBezier(true);
    } else {
        S.SetOrderU(Order);
        S.SetOrderV(Order);
    }
    // Any order change leaves the knots open.
    S.KnotType = ktOpen;
    EndChange();
    Redraw();
}

void TGeoBSurf::SetDirectionOrder(int Direction, int Order) {
    TBSplineSurface& S = *FSurface;
    // The order is checked against its own direction only, e.g. NumV 3 accepts 2 or 3 in V.
    if (Order < 2 || Order > (Direction == 0 ? S.NumU() : S.NumV())) return;
    if (!CanChangeNet()) return;
    BeginChange();
    Undraw();
    Direction == 0 ? S.SetOrderU(Order) : S.SetOrderV(Order);
    S.KnotType = ktOpen;
    EndChange();
    Redraw();
}

std::vector<std::string> OrderChoices(int Count) {
    static const char* const Named[] = {"2 (Linear)", "3 (Quadratic)", "4 (Cubic)"};
    std::vector<std::string> Result;
    for (int N = 2; N <= Count; ++N)
        Result.push_back(N == Count ? IntToStr(N) + " (Bezier)" : N <= 4 ? Named[N - 2] : IntToStr(N));
    return Result;
}

void TGeoBSurf::ReplaceSurface(std::unique_ptr<TBSplineSurface> Refined) {
    // A null result leaves the surface untouched and begins no change.
    if (!Refined) return;
    BeginChange();
    Undraw();
    AssignBSplineSurface(*FSurface, *Refined);
    EndChange();
    Redraw();
}

// Direction 0 is U and 1 is V, as in the knuckle and order methods.
void TGeoBSurf::SubDivideU() { ReplaceSurface(FSurface->SubDivide(0)); }

void TGeoBSurf::SubDivideV() { ReplaceSurface(FSurface->SubDivide(1)); }

void AddEdgeCurveEntities(TGeometry& Entity, const std::function<std::unique_ptr<TBSpline>(int)>& EdgeCurve) {
    TGeometryList* List = Entity.GetOwnerList();
    // An entity in no list gives no edges.
    if (List == nullptr) return;
    const std::string Prefix = NamePrefix(Entity);
    InListUpdate(*List, [&] {
        // Each of the four edges becomes a new B-spline curve entity, named from the surface and
        // the edge code, e.g. "Hull.MinUEdge".
        for (int Code = 0; Code < 4; ++Code) {
            const std::unique_ptr<TBSpline> Edge = EdgeCurve(Code);
            auto Curve = std::make_unique<TGeoBSpline>();
            Curve->Spline().Assign(*Edge);
            Curve->SetName(Prefix + EdgeNames[Code]);
            List->Add(std::move(Curve))->Redraw();
        }
    });
}

void TGeoBSurf::ExtractEdges() {
    AddEdgeCurveEntities(*this, [this](int Code) { return FSurface->EdgeCurve(Code); });
}

void TGeoBSurf::FillEdgesToCenterline() {
    TGeometryList* List = GetOwnerList();
    // Nothing is made for a surface in no list.
    if (List == nullptr) return;
    const std::string Prefix = NamePrefix(*this);
    InListUpdate(*List, [&] {
        for (int Code = 0; Code < 4; ++Code) {
            // Each edge code gives a new surface entity, e.g. code 2 named "Hull.U=Max".
            const std::unique_ptr<TBSplineSurface> Filled = FSurface->FillEdgeToCenterline(Code);
            auto Entity = std::make_unique<TGeoBSurf>();
            AssignBSplineSurface(Entity->Surface(), *Filled);
            Entity->SetName(Prefix + FillNames[Code]);
            List->Add(std::move(Entity))->Redraw();
        }
    });
}

void TGeoBSurf::ConvertToSurfaceMesh() {
    // A surface in no list is not converted.
    if (GetOwnerList() == nullptr) return;
    std::unique_ptr<TGeoMesh> Mesh = MeshEntityOf(*FSurface->CreateMeshSized(GetNumULine(), GetNumVLine()));
    Display.ReplaceOwner(std::move(Mesh));
}

void TGeoBSurf::ControlPointsToMesh() {
    if (GetOwnerList() == nullptr) return;
    Display.ReplaceOwner(MeshEntityOf(*FSurface));
}

void TGeoBSurf::Recalculate() {
    // The counts are pushed into the surface before the base recalculates from it.
    FSurface->SetLinePointCount(SegmentCountFor(*FSurface));
    FSurface->SetNumULine(GetNumULine());
    FSurface->SetNumVLine(GetNumVLine());
    TGeoCustomMesh::Recalculate();
}

void TGeoBSurf::AddSnapPoints(TGeometrySnapInfo& Request) {
    TGeoCustomMesh::AddSnapPoints(Request);
    // A periodic surface has no parameter range to trace its edges over.
    if (!Request.SnapTypes().test(stSurfaceEdge) || Editing() || Request.View == nullptr ||
        FSurface->KnotType == ktPeriodic)
        return;
    for (int Code = 0; Code < 4; ++Code) {
        const std::unique_ptr<TPolyline> Edge = FSurface->EdgeCurve(Code)->Digitise();
        // An edge that digitises to no points offers nothing.
        if (Edge->Count() == 0) continue;
        const std::unique_ptr<TRPoint> Nearest = PolylineNearestScreenPoint(Request.ScreenPoint, *Edge, *Request.View);
        // From each edge, the point nearest the mouse on screen is offered as a surface-edge snap.
        Request.TryRPoint(*Nearest, stSurfaceEdge, this);
    }
}

void TGeoBSurf::Transform(const TMMatrix& M) {
    BeginChange();
    FSurface->TransformInPlace(M);
    EndChange();
}

void TGeoBSurf::Assign(const TGeometry& Source) {
    TGeoCustomMesh::Assign(Source);
    const auto* Other = dynamic_cast<const TGeoBSurf*>(&Source);
    // A source that is not a B-spline surface gives only what the base Assign copies.
    if (Other == nullptr) return;
    AssignBSplineSurface(*FSurface, *Other->FSurface);
}

bool SurfaceAnalysisShownNow(const TGeometry& Entity) {
    // Analysis is never shown while dragging; while editing it is shown only when the setting asks
    // for it.
    if ((Entity.GetState() & gsDragging) != 0) return false;
    return CurrentSettings().ShowSurfaceCurvatureWhileEditing || !Entity.Editing();
}

bool SurfaceLinesShownWhileEditing(const TGeometry& Entity, bool DrawParameters) {
    // Surface lines show while editing when parameters are drawn, when there are no contours, or
    // when the contour setting is off.
    return DrawParameters || !Entity.DrawContours() || !CurrentSettings().ShowSurfaceContoursWhileEditing;
}

bool TGeoBSurf::ShowAnalysisNow() const { return SurfaceAnalysisShownNow(*this); }

bool TGeoBSurf::ShowLinesWhileEditing() const { return SurfaceLinesShownWhileEditing(*this, GetDrawParameters()); }

void TGeoBSurf::Draw(IGraphics& View) {
    // The analysis is drawn first, then the net or the outline, with contours last on top.
    if (ShowAnalysisNow()) AnalysisRepresentation().Draw(View);
    if (Editing()) {
        DrawEditNet(View);
    } else {
        OutlineRepresentation()->Draw(View);
        ParametersRepresentation()->Draw(View);
    }
    if (DrawContours()) Contours().Draw(View);
}

void TGeoBSurf::DrawOutline(IGraphics& View) {
    if (ShowAnalysisNow()) AnalysisRepresentation().DrawOutline(View);
    if (Editing()) {
        // Plain means no colour changes, so the lines take whatever colour the caller set.
        DrawEditLines(View, true);
    } else {
        OutlineRepresentation()->Draw(View);
        ParametersRepresentation()->DrawOutline(View);
    }
    if (DrawContours()) Contours().DrawOutline(View);
}

void TGeoBSurf::DrawEditNet(IGraphics& View) { DrawEditLines(View, false); }

void TGeoBSurf::DrawEditLines(IGraphics& View, bool Plain) {
    TBSplineSurface& S = *FSurface;
    const TGeometryColors& C = Colors();
    const auto Color = [&](TColor Value) {
        if (!Plain) View.SetLineColor(Value);
    };
    const auto Handle = [&](const TRPoint& P, TColor Normal) {
        Color(P.Marked ? C.SelectColor() : Normal);
        View.EditHandlePoint(P, 0);
    };
    // Periodic knots give no parameter range: only the net is drawn.
    const bool Lines = S.KnotType != ktPeriodic;
    const std::uint8_t EditView = GetEditView();
    // The UV view shows the whole net with a handle on every control point.
    if (EditView == mvUV) {
        Color(C.DrawColor());
        if (Lines && ShowLinesWhileEditing()) S.Draw(View);
        Color(C.ControlPolygonColor());
        S.DrawControlNet(View);
        for (int K = 0; K < S.NumU() * S.NumV(); ++K) Handle(S.PointByIndex(K), C.ControlPolygonColor());
        return;
    }
    const bool InU = EditView == mvU;
    const int Count = InU ? S.NumU() : S.NumV();
    const int Edited = GetEditIndex();
    const TColor LineColor = InU ? C.ControlPolygonColor() : C.DrawColor();
    // Index P maps to parameter P/(Count-1), e.g. Count 5 and P 2 give 0.5.
    const auto Fraction = [Count](int P) { return Count > 1 ? static_cast<double>(P) / (Count - 1) : 0.0; };
    if (Lines) {
        S.UpdateKnots();
        // While dragging, only the edited row's iso-line is drawn; otherwise every row's is, with
        // the edited one in the draw colour.
        if ((GetState() & gsDragging) != 0) {
            Color(LineColor);
            S.DrawIsoLine(InU ? 0 : 1, Fraction(Edited), View);
        } else {
            for (int P = 0; P < Count; ++P) {
                Color(P == Edited ? C.DrawColor() : C.ControlPolygonColor());
                S.DrawIsoLine(InU ? 0 : 1, Fraction(P), View);
            }
        }
    }
    const int Along = InU ? S.NumV() : S.NumU();
    // In U, the edited row holds points (Edited, K) for K along V; in V, it holds points (K,
    // Edited) for K along U.
    const auto At = [&](int K) -> TRPoint& { return InU ? S.Point(Edited, K) : S.Point(K, Edited); };
    Color(LineColor);
    for (int K = 0; K < Along; ++K) K == 0 ? View.LineStartPoint(At(K)) : View.LineNextPoint(At(K));
    // The row's polyline is finished only when it has at least one point.
    if (Along > 0) View.LineFinish();
    for (int K = 0; K < Along; ++K) Handle(At(K), LineColor);
}

void TGeoBSurf::CreateRenderer() {
    // The renderer is made once; when the surface gives none, no renderer is set.
    if (GetRenderer() != nullptr) return;
    std::unique_ptr<IGLRenderer> Renderer = CreateGLRendererFromSurface(*FSurface, Mirrored());
    if (Renderer) SetRenderer(std::move(Renderer));
}

void TGeoBSurf::Query(TGeometryQuery& Query) { AnswerBSplineSurfaceQuery(Query, *FSurface, GetName()); }

void TGeoBSurf::HandleMessage(TGeoMessage& Message) {
    TGeoCustomMesh::HandleMessage(Message);
    // A request for either B-spline surfaces or surfaces in general selects it.
    if (dynamic_cast<TGeoSelectBSplineSurfaces*>(&Message) != nullptr ||
        dynamic_cast<TGeoSelectSurfaces*>(&Message) != nullptr)
        SetSelected(true);
}

void TGeoBSurf::AddToSurfaceAnalysis(TSurfaceAnalysis& Analysis) { Analysis.AddSurface(*FSurface, 1); }

void TGeoBSurf::AddBoundaryLines(TPolylineList& List) {
    // Periodic surfaces add no boundary lines or parameter lines.
    if (FSurface->KnotType != ktPeriodic) TGeoCustomMesh::AddBoundaryLines(List);
}

void TGeoBSurf::AddParameterLines(TPolylineList& List) {
    if (FSurface->KnotType != ktPeriodic) TGeoCustomMesh::AddParameterLines(List);
}

void TGeoBSurf::EndDrag(TPoint ScreenPoint, const TMVector& Point, IGraphics& View, TShiftState Shift,
                        const TMVector& Offset) {
    TGeoCustomMesh::EndDrag(ScreenPoint, Point, View, Shift, Offset);
    // After a drag, the line point count is set again from the net's size.
    FSurface->SetLinePointCount(SegmentCountFor(*FSurface));
}

// Open knots pass at once; otherwise AskToOpenKnots decides.
bool TGeoBSurf::CanChangeNet() { return FSurface->KnotType == ktOpen || AskToOpenKnots("Surface"); }

void TGeoBSurf::OpenKnots() { FSurface->KnotType = ktOpen; }

void TGeoBSurf::SetEditView(std::uint8_t View) {
    // For the UV view the line point count becomes 10, and the U and V line counts end as the
    // entity's own counts either way.
    if (View == mvUV) {
        FSurface->SetNumULine(10);
        FSurface->SetNumVLine(10);
        FSurface->SetLinePointCount(10);
    }
    FSurface->SetNumULine(GetNumULine());
    FSurface->SetNumVLine(GetNumVLine());
    TGeoCustomMesh::SetEditView(View);
}

void TGeoBSurf::SaveExtraKeys(TTextWriter& Out) {
    // A count of 25 is not written out.
    if (GetNumULine() != 25) Out.WriteLine("NumULine=" + IntToStr(GetNumULine()));
    if (GetNumVLine() != 25) Out.WriteLine("NumVLine=" + IntToStr(GetNumVLine()));
}

void TGeoBSurf::LoadFromText(TTextReader& In) {
    FLateKnotLines.clear();
    // FReading lets LoadExtraKey report line numbers; it is cleared on both a throw and a normal
    // return.
    FReading = &In;
    try {
        TGeoCustomMesh::LoadFromText(In);
    } catch (...) {
        FReading = nullptr;
        throw;
    }
    FReading = nullptr;
    if (FLateKnotLines.empty()) return;
    const int First = FLateKnotLines.front().second;
    const std::string Where = "the knot lines after the net (line " + std::to_string(First) + ")";
    // Knot lines after the net are accepted only while the knots read before it are still open.
    if (FSurface->KnotType != ktOpen) throw EGeometryError("The knots are given twice: before the net and in " + Where);
    // Put in the order of the lines before a net, each once.
    std::string Text;
    for (std::size_t K = 0; K < std::size(SurfaceKnotLineKeys); ++K) {
        const auto It = std::find_if(FLateKnotLines.begin(), FLateKnotLines.end(),
                                     [&](const auto& L) { return L.first.Key == SurfaceKnotLineKeys[K]; });
        if (It == FLateKnotLines.end())
            throw EGeometryError(std::string(SurfaceKnotLineNames[K]) + " is missing from " + Where);
        // Each key is written once, in the order of SurfaceKnotLineKeys, as "Name=value", one per
        // line.
        Text += std::string(SurfaceKnotLineNames[K]) + "=" + It->first.Value + "\n";
    }
    FLateKnotLines.clear();
    try {
        FSurface->LoadKnotLinesAfterNet(Text);
    } catch (const std::exception& E) {
        // A failure while applying the knots names where they were found.
        throw EGeometryError(std::string(E.what()) + " in " + Where);
    }
}

bool TGeoBSurf::LoadExtraKey(const TBlockLine& Line) {
    // A knot key is stored, not applied; a second line with the same key throws with both line
    // numbers.
    if (std::find(std::begin(SurfaceKnotLineKeys), std::end(SurfaceKnotLineKeys), Line.Key) != std::end(SurfaceKnotLineKeys)) {
        const int LineNo = FReading != nullptr ? FReading->LastLineNumber() : 0;
        for (const auto& [Seen, At] : FLateKnotLines)
            if (Seen.Key == Line.Key)
                throw EGeometryError("The knot line on line " + std::to_string(LineNo) + " repeats the one on line " +
                                     std::to_string(At));
        FLateKnotLines.emplace_back(Line, LineNo);
        return true;
    }
    const bool U = Line.Key == "NUMULINE";
    if (!U && Line.Key != "NUMVLINE") return false;
    const int Count = StrToInt(Line.Value);
    // NumULine and NumVLine must lie between 1 and MaxSurfaceLineCount; any other key is left for
    // the base by returning false.
    if (Count < 1 || Count > MaxSurfaceLineCount)
        throw EGeometryError(std::string("Error in field BSplineSurface.") + (U ? "NumULine" : "NumVLine"));
    U ? SetNumULine(Count) : SetNumVLine(Count);
    return true;
}

// ---- TGeoBSurfaceCreator ----

void TGeoBSurfaceCreator::CreateGeometry() {
    const auto& C = GetCorners();
    // The creator's corners are passed in the order 0, 3, 2, 1.
    const std::unique_ptr<TBSplineSurface> Corners = CornerPointBSplineSurface(C[0], C[3], C[2], C[1]);
    auto Entity = std::make_unique<TGeoBSurf>();
    AssignBSplineSurface(Entity->Surface(), *Corners);
    GetDocumentList().Add(std::move(Entity))->Redraw();
}

}  // namespace sarnova
