/*
 * Provides the machinery shared by surface entities. Representations rebuild the parameter lines,
 * the boundary lines and the curvature or zebra analysis by asking the owning entity through
 * ISurfaceEntity. TSurfaceDisplay holds these representations and the owner's state bits they
 * follow, and it turns the owner into other entities (polygon lists, contour lists, calculation
 * sections, B-spline or mesh entities) by adding to the owner list or replacing the owner there.
 * Conversion commands check first and throw EError with a reason before the document changes. The
 * block keys of the text format are written and read here, and TGeoSurface and
 * TGeoDraggableSurface draw, pick and copy through the display.
 */
#include "entities/GSurface.h"

#include <functional>

#include "document/GCustomPline.h"
#include "document/GeoFace.h"
#include "document/GeometryFile.h"
#include "document/GeometryList.h"
#include "document/GeometryQuery.h"
#include "document/Settings.h"
#include "entities/CalculationSectionMakers.h"
#include "entities/GBSurf.h"
#include "entities/GConversions.h"
#include "entities/GMesh.h"
#include "foundation/TextUtils.h"
#include "foundation/Console.h"
#include "foundation/NumberText.h"
#include "foundation/Errors.h"
#include "foundation/GeomBox.h"
#include "foundation/TextFile.h"
#include "foundation/PolyList.h"
#include "foundation/Polygon.h"
#include "platform/Menu.h"
#include "surfaces/BSurface.h"
#include "surfaces/Surface.h"
#include "surfaces/SurfaceAnalysis.h"

namespace sarnova {

namespace {

// These captions both build the analysis menu and find its items again in UpdateAnalysisMenu, so
// the two uses must stay identical.
constexpr const char* AnalysisCaption = "Show Surface Analysis";
// A mode is the index into this array: 0 is Gaussian, 1 is mean curvature and 2 is zebra, matching
// the loops that run from 0 to 2.
constexpr const char* AnalysisModeCaptions[] = {"Gaussian Curvature", "Mean Curvature", "Zebra (Isophotes)"};
constexpr const char* AnalysisOffCaption = "Off";

// The owner's side of a representation; nullptr for an entity that is no surface.
ISurfaceEntity* SurfaceOwner(TGeometry& Geometry) { return dynamic_cast<ISurfaceEntity*>(&Geometry); }

// Fills List by Add, then, for a mirrored owner, appends the lines reflected in y = 0.
template <class F>
void FillLines(TGeometry& Owner, std::unique_ptr<TPolylineList>& List, F Add) {
    if (!List) List = std::make_unique<TPolylineList>();
    List->Clear();
    Add(*List);
    if (Owner.Mirrored()) {
        // The mirror is built from the lines Add produced and then appended, so a mirrored owner
        // with 3 lines ends up with 6.
        std::unique_ptr<TPolylineList> Mirror = List->Transformed(MatrixMirror(2, 0));
        List->TakeFrom(*Mirror);
    }
}

// A command that would make something of the owner's surface refuses in words when there is none (a
// patch whose curves do not meet at a corner), rather than doing nothing: What follows the entity's
// name ("cannot be converted").
void RefuseWithoutSurface(TGeometry& Owner, const std::string& What) {
    ISurfaceEntity* Surface = SurfaceOwner(Owner);
    // An owner that is no surface entity, or that gives an empty reason, passes without an
    // exception.
    const std::string Why = Surface != nullptr ? Surface->WhyNoSurface() : std::string();
    if (!Why.empty()) throw EError(Owner.DescribedName() + " " + What + ": " + Why);
}

// A B-spline surface entity is read back only when each direction has at least as many points as
// its order. A generated surface can fall short (a lofted surface over curves of three points takes
// order 4 along them, or one of its curves is out of reach): its copy would be a file the program
// refuses, so the conversion is refused instead, before anything changes. Short across its curves
// while one it names is out of reach, it names that curve, which the user can bring back.
void RefuseUnreadableCopy(TGeometry& Owner, const TBSplineSurface& Spline) {
    // U is checked first and is the direction across the curves. For example, 3 points in U
    // against order 4 throws. It uses the owner's missing-curve reason when there is one,
    // otherwise the point counts. V never asks the owner for a reason.
    const auto Check = [&](const char* Direction, int Points, int Order, bool AcrossCurves) {
        if (Points >= Order) return;
        ISurfaceEntity* Surface = AcrossCurves ? SurfaceOwner(Owner) : nullptr;
        if (const std::string Why = Surface != nullptr ? Surface->WhyCurveLacking() : std::string(); !Why.empty())
            throw EError(Owner.DescribedName() + " cannot be converted: " + Why);
        throw EError(Owner.DescribedName() + " cannot be converted: its surface has " + IntToStr(Points) + " points in " +
                     Direction + ", fewer than its order " + IntToStr(Order));
    };
    Check("U", Spline.NumU(), Spline.OrderU(), true);
    Check("V", Spline.NumV(), Spline.OrderV(), false);
}

}  // namespace


ISurfaceEntity::~ISurfaceEntity() = default;

// The top bit of Bands is masked off, so 0x85 counts as 5 and gives 72. Any width other than 1, 2,
// 5 or 10 gives 0.
int ZebraStripeCount(std::uint8_t Bands) {
    switch (Bands & 0x7F) {
        case 1: return 180;
        case 2: return 90;
        case 5: return 72;
        case 10: return 36;
        default: return 0;
    }
}

// The counts are changed only for this one call. Both counts and the stored line point count go
// back to their saved values whether AddParameterLines returns or throws, so the surface's own
// settings are never left altered.
void AddSurfaceLines(TSurface& Surface, TPolylineList& List, int NU, int NV) {
    const int SavedU = Surface.NumULine();
    const int SavedV = Surface.NumVLine();
    const int SavedPoints = Surface.StoredLinePointCount();
    Surface.SetNumULine(NU);
    Surface.SetNumVLine(NV);
    try {
        Surface.AddParameterLines(List, 0, 1);
    } catch (...) {
        Surface.SetNumULine(SavedU);
        Surface.SetNumVLine(SavedV);
        Surface.SetLinePointCount(SavedPoints);
        throw;
    }
    Surface.SetNumULine(SavedU);
    Surface.SetNumVLine(SavedV);
    Surface.SetLinePointCount(SavedPoints);
}

// ---- Representations ----

void TParametersRepresentation::Rebuild() {
    ISurfaceEntity* Owner = SurfaceOwner(GetGeometry());
    if (Owner == nullptr) return;
    // The list is cleared even when the parameter-line bit is off, so turning the bit off empties
    // the drawn lines on the next rebuild.
    FillLines(GetGeometry(), Polylines, [&](TPolylineList& List) {
        if ((GetGeometry().GetState() & gsParameterLines) != 0) Owner->AddParameterLines(List);
    });
}

void TOutlineRepresentation::Rebuild() {
    ISurfaceEntity* Owner = SurfaceOwner(GetGeometry());
    if (Owner == nullptr) return;
    FillLines(GetGeometry(), Polylines, [&](TPolylineList& List) { Owner->AddBoundaryLines(List); });
}

TSurfaceAnalysisRepresentation::TSurfaceAnalysisRepresentation(TGeometry& AGeometry)
    : TGeometryRepresentation(AGeometry), FAnalysis(std::make_unique<TSurfaceAnalysis>()) {
    // The analysis is not shown until it is turned on through TSurfaceDisplay.
    StoreVisible(false);
}

TSurfaceAnalysisRepresentation::~TSurfaceAnalysisRepresentation() = default;

// The settings are copied into the analysis parameters on every draw, so a changed setting shows
// on the next draw without a rebuild.
void TSurfaceAnalysisRepresentation::DoDraw(IGraphics& View) {
    const TSarnovaSettings& Settings = CurrentSettings();
    auto& Curvature = FAnalysis->CurvatureParameters();
    Curvature.SetShadingModel(static_cast<TColorInterpolationMode>(Settings.CurvatureShadingModel));
    Curvature.SetLayers(Settings.CurvatureLayers);
    Curvature.SetLayersCount(Settings.CurvatureLayersCount);
    auto& Zebra = FAnalysis->IsoPhotesParameters();
    Zebra.SetZebraVector(Settings.ZebraVector);
    Zebra.SetZebraBand1Color(Settings.ZebraBand1Color);
    Zebra.SetZebraBand2Color(Settings.ZebraBand2Color);
    // Widths without a stripe count of their own keep the count the analysis has.
    if (const int Stripes = ZebraStripeCount(Settings.ZebraBands); Stripes > 0) Zebra.SetZebraBands(Stripes);
    FAnalysis->Draw(View);
}

void TSurfaceAnalysisRepresentation::DoDrawOutline(IGraphics& View) { FAnalysis->DrawUncolored(View); }

// The owner fills the analysis with its surface; a non-surface owner leaves it as it was.
void TSurfaceAnalysisRepresentation::Rebuild() {
    if (ISurfaceEntity* Owner = SurfaceOwner(GetGeometry())) Owner->AddToSurfaceAnalysis(*FAnalysis);
}

// ---- TSurfaceDisplay ----

TSurfaceDisplay::TSurfaceDisplay(TGeometry& AOwner)
    : Owner(AOwner), Analysis(std::make_unique<TSurfaceAnalysisRepresentation>(AOwner)) {}

TSurfaceDisplay::~TSurfaceDisplay() = default;

// Sets or clears Bit in the owner's state without touching the other bits.
void TSurfaceDisplay::SetFlag(std::uint16_t Bit, bool Value) {
    Owner.SetState(Value ? (Owner.GetState() | Bit) : (Owner.GetState() & ~Bit));
}

// Does nothing without an outline representation. Hiding the outline also clears the
// parameter-line bit, but it does not change the parameter representation's visibility.
void TSurfaceDisplay::SetDrawOutline(bool Show) {
    if (!Outline) return;
    Outline->SetVisible(Show);
    if (!Outline->GetVisible()) SetFlag(gsParameterLines, false);
    Outline->Invalidate();
    Owner.UpdateFrame();
}

// The gsCurvature bit and the analysis visibility change together, and nothing happens when the
// state already matches.
void TSurfaceDisplay::SetShowAnalysis(bool Show) {
    if (GetShowAnalysis() == Show) return;
    SetFlag(gsCurvature, Show);
    Analysis->SetVisible(Show);
    Owner.InvalidateViews();
    Owner.UpdateFrame();
}

// There are three cases. If the analysis is hidden, the mode is set and the analysis shown. If it
// is shown in another mode, the mode switches and the analysis is rebuilt. If it is already shown
// in the same mode, nothing happens.
void TSurfaceDisplay::ShowAnalysisMode(std::uint8_t Mode) {
    if (!GetShowAnalysis()) {
        Analysis->Analysis().SetMode(Mode);
        SetShowAnalysis(true);
    } else if (Analysis->Analysis().GetMode() != Mode) {
        Analysis->Analysis().SetMode(Mode);
        Analysis->Invalidate();
        Owner.InvalidateViews();
        Owner.UpdateFrame();
    }
}

void TSurfaceDisplay::HideAnalysis() {
    if (GetShowAnalysis()) SetShowAnalysis(false);
}

// Each mode's item calls ShowAnalysisMode with its index, and "Off" hides the analysis.
TMenuItem* TSurfaceDisplay::AddAnalysisMenu() {
    TMenuItem* Item = Owner.AddMenuItem(AnalysisCaption, {});
    for (std::uint8_t Mode = 0; Mode < 3; ++Mode)
        Owner.AddSubMenuItem(AnalysisModeCaptions[Mode], [this, Mode](TMenuItem&) { ShowAnalysisMode(Mode); });
    Owner.AddSubMenuItem(AnalysisOffCaption, [this](TMenuItem&) { HideAnalysis(); });
    return Item;
}

// A null item, for a menu built without the analysis entry, leaves everything alone. Otherwise the
// parent item and the current mode are checked while the analysis is shown, and only "Off" is
// checked while it is hidden.
void TSurfaceDisplay::UpdateAnalysisMenu(TMenuItem* Item) const {
    if (Item == nullptr) return;
    const bool Shown = GetShowAnalysis();
    const std::uint8_t Mode = Analysis->Analysis().GetMode();
    Item->Checked = Shown;
    for (std::uint8_t M = 0; M < 3; ++M)
        if (TMenuItem* Sub = Item->Find(AnalysisModeCaptions[M])) Sub->Checked = Shown && Mode == M;
    if (TMenuItem* Off = Item->Find(AnalysisOffCaption)) Off->Checked = !Shown;
}

// The analysis representation is created in the constructor, so only the line representations need
// a null check.
void TSurfaceDisplay::InvalidateAll() {
    if (Parameters) Parameters->Invalidate();
    if (Outline) Outline->Invalidate();
    Analysis->Invalidate();
}

void TSurfaceDisplay::DrawHighlighted(IGraphics& View) {
    if (!Outline) return;
    DrawHighlightOverlay(Owner, View, [&] { Outline->DrawAlways(View); });
}

// Visible parameter lines, with their bit set, always win. Otherwise ContoursFirst chooses between
// contours and a visible outline, falling back to the other one. The result is nullptr when none
// of them applies.
TPolylistRepresentation* TSurfaceDisplay::HitRepresentation(bool ContoursFirst) const {
    if (Parameters && Parameters->GetVisible() && GetDrawParameters()) return Parameters.get();
    TPolylistRepresentation* Contours = Owner.DrawContours() ? &Owner.Contours() : nullptr;
    TPolylistRepresentation* Lines = Outline && Outline->GetVisible() ? Outline.get() : nullptr;
    if (ContoursFirst) return Contours != nullptr ? Contours : Lines;
    return Lines != nullptr ? Lines : Contours;
}

// Outside a list nothing happens and Replacement is destroyed on return. Inside a list the owner
// is removed and the replacement added within a single list update.
void TSurfaceDisplay::ReplaceOwner(std::unique_ptr<TGeometry> Replacement) {
    TGeometryList* List = Owner.GetOwnerList();
    if (List == nullptr) return;
    InListUpdate(*List, [&] {
        Owner.DeleteFromList();
        List->Add(std::move(Replacement));
    });
}

// The refusal throws before any facets are built. An empty result adds nothing to the list.
void TSurfaceDisplay::GeneratePolygonMesh() {
    TGeometryList* List = Owner.GetOwnerList();
    if (List == nullptr) return;
    RefuseWithoutSurface(Owner, "cannot make a polygon mesh");
    const std::unique_ptr<TPolygonList> Facets = Owner.CreatePolygonRepresentation(0);
    if (!Facets) return;
    InListUpdate(*List, [&] { AddPolygonListEntity(*List, *Facets); });
}

// The contours are brought up to date first, so the new entity holds the current lines. The clone
// lets the new entity keep its own lines, and the copy's styles are reset on request.
void TSurfaceDisplay::ExtractContours(bool ResetStyles) {
    TGeometryList* List = Owner.GetOwnerList();
    if (List == nullptr) return;
    RefuseWithoutSurface(Owner, "has no contours to extract");
    Owner.Contours().Update();
    const TPolylineList* Lines = Owner.Contours().GetPolylines();
    if (Lines == nullptr) return;
    const std::unique_ptr<TPolylineList> Copy = Lines->Clone();
    if (ResetStyles) Copy->ResetStyles();
    InListUpdate(*List, [&] { AddPolylineListEntity(*List, *Copy); });
}

namespace {

// An EError from the maker is thrown again with the owner's name in front. No owner list, no
// maker, or no sections at all adds nothing.
template <typename THull>
void AddCalculationSections(TGeometry& Owner, THull& Hull,
                            const std::function<std::unique_ptr<TPolylineList>(THull&)>& Maker) {
    TGeometryList* List = Owner.GetOwnerList();
    if (List == nullptr || !Maker) return;
    std::unique_ptr<TPolylineList> Sections;
    try {
        Sections = Maker(Hull);
    } catch (const EError& Error) {
        throw EError(Owner.GetName() + ": " + Error.what());
    }
    if (!Sections || Sections->Count() == 0) return;
    InListUpdate(*List, [&] { AddPolylineListEntity(*List, *Sections); });
}

}  // namespace

// The owner is checked for a surface only when it sits in a list, and a null Surface adds nothing.
void TSurfaceDisplay::CreateCalculationSections(TSurface* Surface) {
    if (Owner.GetOwnerList() != nullptr) RefuseWithoutSurface(Owner, "cannot make calculation sections");
    if (Surface != nullptr) AddCalculationSections(Owner, *Surface, CalculationSectionMakers().OfSurface);
}

// Unlike the single-surface overload, this one does not check the owner's reason for lacking a
// surface.
void TSurfaceDisplay::CreateCalculationSections(TSurfaces* Surfaces) {
    if (Surfaces != nullptr) AddCalculationSections(Owner, *Surfaces, CalculationSectionMakers().OfSurfaces);
}

// ---- TGeoSurface ----

TGeoSurface::TGeoSurface() {
    // Both line representations exist from construction onwards, so TGeoSurface's methods use them
    // without null checks.
    Display.Parameters = std::make_unique<TParametersRepresentation>(*this);
    Display.Outline = std::make_unique<TOutlineRepresentation>(*this);
}

TGeoSurface::~TGeoSurface() = default;

// The change is recorded before anything moves. Showing makes the parameter representation
// visible, while hiding only clears the bit that Rebuild and HitRepresentation test.
void TGeoSurface::SetDrawParameters(bool Show) {
    if (GetDrawParameters() == Show) return;
    RecordChange();
    Undraw();
    Display.SetFlag(gsParameterLines, Show);
    if (Show) Display.Parameters->SetVisible(true);
    Display.Parameters->Invalidate();
    Redraw();
    UpdateFrame();
}

// Count refers to one of the display's line counts. Both line sets depend on it, so both are
// invalidated between the undraw and the redraw.
void TGeoSurface::SetLineCount(int& Count, int Value) {
    Undraw();
    Count = Value;
    Display.Parameters->Invalidate();
    Display.Outline->Invalidate();
    Redraw();
}

// The box comes from the surface when there is one, otherwise from the cached parameter lines. A
// mirrored entity widens the box to be symmetric in y.
TMBox TGeoSurface::CalculateExtents() {
    TMBox Box;
    if (TSurface* Surface = GetSurface())
        Box = Surface->GetExtents();
    else if (const TPolylineList* Lines = Display.Parameters->GetPolylines())
        Box = Lines->Extents();
    return Mirrored() ? CopyBoxSymmetricY(Box) : Box;
}

// Only another TGeoSurface passes on its visibility, its line counts and its parameter-line bit.
void TGeoSurface::Assign(const TGeometry& Source) {
    TGeometry::Assign(Source);
    const auto* Other = dynamic_cast<const TGeoSurface*>(&Source);
    if (Other == nullptr) return;
    Display.Parameters->SetVisible(Other->Display.Parameters->GetVisible());
    Display.Outline->SetVisible(Other->Display.Outline->GetVisible());
    Display.NumULine = Other->Display.NumULine;
    Display.NumVLine = Other->Display.NumVLine;
    Display.SetFlag(gsParameterLines, Other->GetDrawParameters());
}

// 1e33 stands for "nowhere near" when nothing can be hit.
double TGeoSurface::DistanceToPoint(TPoint ScreenPoint, IGraphics& View) {
    TPolylistRepresentation* Hit = Display.HitRepresentation(true);
    return Hit != nullptr ? Hit->DistanceToPoint(ScreenPoint, View) : 1e33;
}

bool TGeoSurface::InRect(const TRect& Rect, IGraphics& View) {
    TPolylistRepresentation* Hit = Display.HitRepresentation(false);
    return Hit != nullptr && Hit->InRect(Rect, View);
}


// Outline, parameter lines and analysis are always passed the view, whereas the contours draw only
// when they are switched on.
void TGeoSurface::Draw(IGraphics& View) {
    // With neither parameter lines nor contours the outline is all there is to see.
    if ((GetState() & (gsParameterLines | gsContours)) == 0) Display.Outline->SetVisible(true);
    Display.Parameters->Draw(View);
    Display.Outline->Draw(View);
    Display.Analysis->Draw(View);
    if (DrawContours()) Contours().Draw(View);
}

void TGeoSurface::DrawOutline(IGraphics& View) {
    Display.Parameters->DrawOutline(View);
    Display.Outline->DrawOutline(View);
    Display.Analysis->DrawOutline(View);
    if (DrawContours()) Contours().DrawOutline(View);
}

void TGeoSurface::DrawSimplified(IGraphics& View) { DrawBox(View); }

// A select-surfaces message selects every surface entity that receives it, after the base
// handling.
void TGeoSurface::HandleMessage(TGeoMessage& Message) {
    TGeometry::HandleMessage(Message);
    if (dynamic_cast<TGeoSelectSurfaces*>(&Message) != nullptr) SetSelected(true);
}

// True only for a TGeoSurface whose surface is a TMesh; a null Entity gives false.
bool TGeoSurface::HasMeshSurface(TGeometry* Entity) {
    auto* Surface = dynamic_cast<TGeoSurface*>(Entity);
    return Surface != nullptr && dynamic_cast<TMesh*>(Surface->GetSurface()) != nullptr;
}

// The order matters: first the refusal for a missing surface, then a surface that is not a
// B-spline goes to the mesh conversion, and a B-spline is checked for a readable copy before the
// new entity is built and put in the owner's place.
void TGeoSurface::ConvertToSurfaceEntity() {
    if (GetOwnerList() == nullptr) return;
    RefuseWithoutSurface(*this, "cannot be converted");
    auto* Spline = dynamic_cast<TBSplineSurface*>(GetSurface());
    if (Spline == nullptr) {
        ConvertToMeshEntity();
        return;
    }
    RefuseUnreadableCopy(*this, *Spline);
    auto Entity = std::make_unique<TGeoBSurf>();
    AssignBSplineSurface(Entity->Surface(), *Spline);
    Display.ReplaceOwner(std::move(Entity));
}

// The message says whether there is no surface at all or a surface that is not a mesh net.
void TGeoSurface::ConvertToMeshEntity() {
    if (GetOwnerList() == nullptr) return;
    RefuseWithoutSurface(*this, "cannot be converted");
    TSurface* Surface = GetSurface();
    auto* Net = dynamic_cast<TMesh*>(Surface);
    if (Net == nullptr)
        throw EError(DescribedName() + " cannot be converted: " +
                     (Surface == nullptr ? "it has no surface" : "its surface has no net of points"));
    auto Mesh = std::make_unique<TGeoMesh>();
    Mesh->Net().Assign(*Net);
    Display.ReplaceOwner(std::move(Mesh));
}

// The name is appended with a dot only when it is not empty, for example "TGeoRuledSurface.Hull".
void AnnouncePolygonRepresentation(const TGeometry& Entity) {
    const std::string Name = Entity.GetName();
    if (GConsole)
        GConsole->WriteLine("  Creating Polygon Representation of " + Entity.ClassName() +
                            (Name.empty() ? "" : "." + Name) + "...");
}

// Both qkSurface and qkSurface + 1 count as surface queries. A count-only query just counts.
// Otherwise, in order of preference, the query gets a reference to the surface, a sampled mesh or
// polygons, sampled at the global query resolution.
void AnswerBSplineSurfaceQuery(TGeometryQuery& Query, TSurface& Surface, const std::string& Name) {
    const bool AsSurface = Query.Asks(qkSurface) || Query.Asks(qkSurface + 1);
    if (!AsSurface && !Query.Asks(qkSampledMesh) && !Query.Asks(qkPolygonList)) return;
    const auto Purpose = static_cast<TSamplingPurpose>(TGeometryQuery::Resolution());
    if (Query.CountOnly)
        Query.CountItem();
    else if (AsSurface)
        Query.AddReference(&Surface, Name);
    else if (Query.Asks(qkSampledMesh))
        Query.AddInstance(Surface.CreateMeshFor(Purpose, 1), Name);
    else
        Query.AddInstance(Surface.CreatePolygonsFor(Purpose, 1), Name);
}

// DrawParameters is always written, DrawOutline only when asked, and DrawContours only when on.
// Each line count is written only when it differs from 25.
void WriteSurfaceBlockKeys(TTextWriter& Out, TGeoSurface& Entity, bool WithOutline) {
    WriteCommonKeys(Out, Entity, ckName | ckColor);
    Out.WriteLine(Entity.GetDrawParameters() ? "DrawParameters=TRUE" : "DrawParameters=FALSE");
    if (WithOutline) Out.WriteLine(Entity.GetDrawOutline() ? "DrawOutline=TRUE" : "DrawOutline=FALSE");
    if (Entity.DrawContours()) Out.WriteLine("DrawContours=TRUE");
    WriteCommonKeys(Out, Entity, ckMirrored);
    if (Entity.GetNumULine() != 25) Out.WriteLine("NumULine=" + IntToStr(Entity.GetNumULine()));
    if (Entity.GetNumVLine() != 25) Out.WriteLine("NumVLine=" + IntToStr(Entity.GetNumVLine()));
}

// Only an owner list that is a TGeometryInterface is marked as modified.
void MarkDocumentModified(TGeometry& Entity) {
    if (auto* Document = dynamic_cast<TGeometryInterface*>(Entity.GetOwnerList())) Document->SetModified(true);
}

int SurfaceLineCount(const TBlockLine& Line, const char* Name, int LineNo) {
    int Count = 0;
    if (!TryStrToInt(Line.Value, Count) || Count < 1 || Count > MaxSurfaceLineCount)
        throw EGeometryError(std::string(Name) + "=" + Line.Value + " on line " + std::to_string(LineNo) +
                             " is outside 1 to " + std::to_string(MaxSurfaceLineCount));
    return Count;
}

// These are the upper-case forms that ReadSurfaceBlockKeys and ReadCommonKey compare against.
std::span<const std::string_view> SurfaceBlockKeys() {
    static constexpr std::string_view Keys[] = {"DRAWPARAMETERS", "DRAWOUTLINE", "DRAWCONTOURS", "NUMULINE",
                                                "NUMVLINE",       "NAME",        "MIRRORED",     "COLOR"};
    return Keys;
}

// A DRAW key is true only for "TRUE" in any letter case; any other value reads as false. Outline
// and parameters are applied once the block is read, outline first: hiding the outline clears the
// parameter-line bit, so the parameter setting has the last word.
void ReadSurfaceBlockKeys(TTextReader& In, TGeoSurface& Entity) {
    std::optional<bool> Parameters;
    std::optional<bool> Outline;
    TBlockLine Line;
    while (ReadBlockLine(In, Line)) {
        const bool True = UpperCase(Line.Value) == "TRUE";
        if (Line.Key == "DRAWPARAMETERS")
            Parameters = True;
        else if (Line.Key == "DRAWOUTLINE")
            Outline = True;
        else if (Line.Key == "DRAWCONTOURS")
            Entity.SetDrawContours(True);
        else if (Line.Key == "NUMULINE")
            Entity.SetNumULine(SurfaceLineCount(Line, "NumULine", In.LastLineNumber()));
        else if (Line.Key == "NUMVLINE")
            Entity.SetNumVLine(SurfaceLineCount(Line, "NumVLine", In.LastLineNumber()));
        else if (!ReadCommonKey(Entity, Line))
            SayKeyPassedOver(In, Line);
    }
    if (Outline) Entity.SetDrawOutline(*Outline);
    if (Parameters) Entity.SetDrawParameters(*Parameters);
}

namespace {

// "Convert to Surfaces" and "Convert to Surfaces Meshes...", for a selection whose every entity has a
// mesh surface.
void AddConvertSelectionItems(TMenuItem& Menu, TGeometryList& List) {
    // Each converted entity leaves the list, so the index stays where it is.
    const auto ConvertWith = [](void (TGeoSurface::*Convert)()) {
        // Each menu item gets its own handler, bound to the conversion it was made with.
        return [Convert](TMenuItem& Sender) {
            TGeometryList* Document = GeometryListOf(Sender);
            if (Document == nullptr) return;
            // One surface that cannot be converted refuses the whole command before any is.
            if (Convert == &TGeoSurface::ConvertToSurfaceEntity)
                for (int I = 0; I < Document->Count(); ++I) {
                    TGeometry& G = Document->Items(I);
                    if (!G.GetSelected() || !TGeoSurface::HasMeshSurface(&G)) continue;
                    if (auto* Spline = dynamic_cast<TBSplineSurface*>(static_cast<TGeoSurface&>(G).GetSurface()))
                        RefuseUnreadableCopy(G, *Spline);
                }
            InListUpdate(*Document, [&] {
                for (int I = 0; I < Document->Count();) {
                    TGeometry& G = Document->Items(I);
                    if (G.GetSelected() && TGeoSurface::HasMeshSurface(&G))
                        (static_cast<TGeoSurface&>(G).*Convert)();
                    else
                        ++I;
                }
            });
            // The views are redrawn once, after every conversion is done.
            Document->InvalidateViews();
        };
    };
    Menu.Add(NewGMenuItem("Convert to Surfaces", &List, ConvertWith(&TGeoSurface::ConvertToSurfaceEntity)));
    Menu.Add(NewGMenuItem("Convert to Surfaces Meshes...", &List, ConvertWith(&TGeoSurface::ConvertToMeshEntity)));
}

}  // namespace

// The items appear only when something is selected and every selected entity is of Class; the scan
// stops at the first mismatch. For example, with two selected ruled surfaces of which only one has
// a mesh surface, only "Create Polygons" is added.
void TGeoSurface::AddSurfaceSelectionItems(const TGeometryClass& Class, TMenuItem& Menu, TGeometryList& List) {
    bool AllOfClass = List.SelectedCount() > 0;
    bool AllConvertible = AllOfClass;
    for (int I = 0; I < List.Count() && AllOfClass; ++I) {
        TGeometry& G = List.Items(I);
        if (!G.GetSelected()) continue;
        AllOfClass = G.ClassName() == Class.ClassName();
        AllConvertible = AllConvertible && AllOfClass && HasMeshSurface(&G);
    }
    if (!AllOfClass) return;
    if (Menu.Count() > 0) Menu.Add("-");
    if (AllConvertible) AddConvertSelectionItems(Menu, List);
    Menu.Add(NewGMenuItem("Create Polygons", &List, [](TMenuItem& Sender) {
        TGeometryList* Document = GeometryListOf(Sender);
        if (Document == nullptr) return;
        // The count is read anew each step: the new polygon lists join the list, but are no surfaces.
        InListUpdate(*Document, [&] {
            for (int I = 0; I < Document->Count(); ++I) {
                auto* Surface = dynamic_cast<TGeoSurface*>(&Document->Items(I));
                if (Surface != nullptr && Surface->GetSelected()) Surface->GeneratePolygonMesh();
            }
        });
        Document->InvalidateViews();
    }));
}

// ---- TGeoDraggableSurface ----

TGeoDraggableSurface::TGeoDraggableSurface() { SetDrawParameters(true); }

TGeoDraggableSurface::~TGeoDraggableSurface() = default;

// Unlike TGeoSurface, the line representations are made here rather than in the constructor, so
// this class's methods check them for null. Both start visible.
void TGeoDraggableSurface::CreateLineRepresentations() {
    Display.Parameters = std::make_unique<TParametersRepresentation>(*this);
    Display.Outline = std::make_unique<TOutlineRepresentation>(*this);
    Display.Parameters->SetVisible(true);
    Display.Outline->SetVisible(true);
}

// When the bit already matches, only the representation's visibility is brought in line, and no
// change is recorded. Otherwise the change is recorded, and the views are invalidated instead of
// undrawn and redrawn.
void TGeoDraggableSurface::SetDrawParameters(bool Show) {
    if (GetDrawParameters() == Show) {
        if (Display.Parameters) Display.Parameters->SetVisible(Show);
        return;
    }
    RecordChange();
    Display.SetFlag(gsParameterLines, Show);
    if (Display.Parameters) {
        if (Show) Display.Parameters->SetVisible(true);
        Display.Parameters->Invalidate();
    }
    InvalidateViews();
    UpdateFrame();
}

// The parameter setting goes through SetDrawParameters, so the bit and the representation's
// visibility stay in step.
void TGeoDraggableSurface::Assign(const TGeometry& Source) {
    TSurfaceEntity<TGeoDraggable>::Assign(Source);
    const auto* Other = dynamic_cast<const TGeoDraggableSurface*>(&Source);
    if (Other == nullptr) return;
    SetDrawParameters(Other->GetDrawParameters());
    // Copies (undo, paste) keep the line counts, which not every block saves.
    Display.NumULine = Other->Display.NumULine;
    Display.NumVLine = Other->Display.NumVLine;
}

// Between lets a subclass put its own items between "Generate Polygon Mesh" and "Extract
// Contours"; an empty one adds nothing.
void TGeoDraggableSurface::AddConversionMenuItems(const std::function<void()>& Between) {
    AddMenuItem("Generate Polygon Mesh", [this](TMenuItem&) { GeneratePolygonMesh(); });
    if (Between) Between();
    AddMenuItem("Extract Contours", [this](TMenuItem&) { ExtractContours(); });
    AddMenuItem("Create Calculation Sections", [this](TMenuItem&) { CreateCalculationSections(); });
}

void TGeoDraggableSurface::AddDisplayMenuItems() {
    AddMenuItem("Show Parameters", [this](TMenuItem&) { MenuToggleDrawParameters(); });
    AddMenuItem("Show Contours", [this](TMenuItem&) { MenuToggleDrawContours(); });
    AddAnalysisMenu();
    AddMenuItem("Mirrored", [this](TMenuItem&) { SetMirrored(!Mirrored()); });
}

// "Extract Contours" needs the contours to be shown and polyline lists to be registered. Sections
// need polyline lists, and the polygon mesh needs polygon lists to be registered.
void TGeoDraggableSurface::UpdateDisplayMenuItems(TMenuItem& Root) {
    const bool Lists = IsClassRegistered(PolylineListKeyword);
    if (TMenuItem* Item = Root.Find("Extract Contours")) Item->Enabled = DrawContours() && Lists;
    if (TMenuItem* Item = Root.Find("Create Calculation Sections")) Item->Enabled = Lists;
    if (TMenuItem* Item = Root.Find("Generate Polygon Mesh")) Item->Enabled = IsClassRegistered(PolygonListKeyword);
    if (TMenuItem* Item = Root.Find("Show Parameters")) Item->Checked = GetDrawParameters();
    if (TMenuItem* Item = Root.Find("Show Contours")) Item->Checked = DrawContours();
    if (TMenuItem* Item = Root.Find("Mirrored")) Item->Checked = Mirrored();
    UpdateAnalysisMenu(Root.Find(AnalysisCaption));
}

// Unlike TGeoSurface::SetLineCount, no representation is invalidated here directly.
void TGeoDraggableSurface::SetLineCount(int& Count, int Value) {
    Undraw();
    Count = Value;
    // Applied at once (no undo record), so that the surface draws with the new count while edited.
    EndChange();
    Redraw();
}



// The base pick is also used for an entity outside a list, and when no representation can be hit.
double TGeoDraggableSurface::DistanceToPoint(TPoint ScreenPoint, IGraphics& View) {
    // In large documents the cached lines cost too much to rebuild for every pick.
    if (GetOwnerList() == nullptr || GetOwnerList()->Count() >= 500) return TGeoDraggable::DistanceToPoint(ScreenPoint, View);
    TPolylistRepresentation* Hit = Display.HitRepresentation(true);
    return Hit != nullptr ? Hit->DistanceToPoint(ScreenPoint, View) : TGeoDraggable::DistanceToPoint(ScreenPoint, View);
}

// The same rules apply as for picking, with contours tried first, whereas TGeoSurface::InRect
// tries the lines first.
bool TGeoDraggableSurface::InRect(const TRect& Rect, IGraphics& View) {
    if (GetOwnerList() == nullptr || GetOwnerList()->Count() >= 500) return TGeoDraggable::InRect(Rect, View);
    TPolylistRepresentation* Hit = Display.HitRepresentation(true);
    return Hit != nullptr ? Hit->InRect(Rect, View) : TGeoDraggable::InRect(Rect, View);
}


}  // namespace sarnova
