/*
 * Implements surfaces built from named curve entities. TGeoCurveSurface holds two references that
 * accept only curve entities and mark the surface changed when a curve changes. Recalculate frees
 * the old result and calls BuildResult, which fills either FSurface (a B-spline surface) or FMesh
 * (a sampled mesh). The data object, polygons, renderer, queries and boundary lines read FSurface
 * first and FMesh only when there is no surface. TGeoExtrudedSurface extrudes its shape curve
 * (Curve1) either straight between two limits or along a path curve (Curve2), and it saves and
 * loads its keys in a fixed order.
 */
#include "entities/GExtrudedSurface.h"

#include "document/GBSpline.h"
#include "document/GCustomPline.h"
#include "document/GeometryFile.h"
#include "document/GeometryList.h"
#include "document/GeometryQuery.h"
#include "document/GeometryReference.h"
#include "document/MemberLists.h"
#include "document/ShadedRenderer.h"
#include "entities/GConversions.h"
#include "foundation/BlockCount.h"
#include "foundation/TextUtils.h"
#include "foundation/Console.h"
#include "foundation/NumberText.h"
#include "foundation/Errors.h"
#include "foundation/PolyList.h"
#include "foundation/Polygon.h"
#include "foundation/TextFile.h"
#include "platform/Menu.h"
#include "surfaces/BSurface.h"
#include "surfaces/BSurfaceBuild.h"

namespace sarnova {

namespace {

// The captions are also the keys that UpdateMenuItems uses to find the items it enables and
// checks.
constexpr const char* PolygonMeshCaption = "Generate Polygon Mesh";
constexpr const char* ToBSplineCaption = "Convert to BSpline Surface";
constexpr const char* ToMeshCaption = "Convert to Mesh";
constexpr const char* ContoursCaption = "Extract Contours";
constexpr const char* OutlineCaption = "Show Outline";
constexpr const char* ParametersCaption = "Show Parameters";
constexpr const char* ShowContoursCaption = "Show Contours";
constexpr const char* MirroredCaption = "Show Mirrored";

struct TOptionName {
    TExtrusionOptions Bit;
    const char* Name;
};
// Each option bit is paired with its saved name. Both text conversions walk this table.
constexpr TOptionName OptionNames[] = {{eoRotateWithPath, "eoRotateWithPath"},
                                       {eoOrientWithPath, "eoOrientWithPath"},
                                       {eoCentreWithPath, "eoCentreWithPath"},
                                       {eoScaleShape, "eoScaleShape"}};

TGeoBSpline* BSplineEntityOf(TGeoCustomPLine* Curve) { return dynamic_cast<TGeoBSpline*>(Curve); }

// The curve entity's own curve digitised; nullptr without one.
std::unique_ptr<TPolyline> Digitised(TGeoCustomPLine& Curve) {
    TPolyline* Points = Curve.GetPolyline();
    return Points != nullptr ? Points->Digitise() : nullptr;
}

// References hold curves by name, so an unnamed curve gets one. In a list, UnclaimedName gives a
// name not yet used, starting from "Curve1".
void NameIfUnnamed(TGeometryList* List, TGeometry& Curve) {
    if (Curve.GetName().empty()) Curve.SetName(List != nullptr ? List->UnclaimedName("Curve1") : "Curve1");
}

}  // namespace

// ---- TGeoCurveSurface ----

TGeoCurveSurface::TGeoCurveSurface()
    : FCurve1(std::make_unique<TGeometryReference>(this)), FCurve2(std::make_unique<TGeometryReference>(this)) {
    for (TGeometryReference* Reference : {FCurve1.get(), FCurve2.get()}) {
        // Only a curve makes the surface: an entity of another kind that bears the name is passed over.
        Reference->SetKind([](const TGeometry& Entity) { return dynamic_cast<const TGeoCustomPLine*>(&Entity) != nullptr; });
        Reference->OnModified = [this](TGeometry*) { CurveModified(); };
        Reference->OnDestroyed = [this](TGeometry*) { CurveDestroyed(); };
    }
    SetCapabilities(GetCapabilities() | cpUndoable | cpRenderable);
    SetDrawOutline(true);
    SetDrawParameters(true);
}

TGeoCurveSurface::~TGeoCurveSurface() {
    // The references stop watching before the results they feed go.
    FCurve1.reset();
    FCurve2.reset();
}

TGeoCustomPLine* TGeoCurveSurface::CurveOf(TGeometryReference& Reference) {
    return dynamic_cast<TGeoCustomPLine*>(Reference.GetGeometry());
}

void TGeoCurveSurface::CurveModified() { MarkChanged(); }

void TGeoCurveSurface::CurveDestroyed() { BeginChange(); }

// A B-spline result comes before a mesh, and there is never both after BuildResult.
TDataObject TGeoCurveSurface::GetDataObject() {
    if (FSurface) return TDataObject::Of(FSurface.get());
    return TDataObject::Of(FMesh.get());
}

TSurface* TGeoCurveSurface::GetSurface() {
    if (FSurface) return FSurface.get();
    return FMesh.get();
}

void TGeoCurveSurface::AddMenuItems(TMenuItem& Root) {
    AddMenuItem("-", {});
    AddMenuItem(PolygonMeshCaption, [this](TMenuItem&) { GeneratePolygonMesh(); });
    AddMenuItem(ToBSplineCaption, [this](TMenuItem&) { ConvertToSurfaceEntity(); });
    AddMenuItem(ToMeshCaption, [this](TMenuItem&) { ConvertToMeshEntity(); });
    AddMenuItem(ContoursCaption, [this](TMenuItem&) { ExtractContours(); });
    AddMenuItem("-", {});
    AddMenuItem(OutlineCaption, [this](TMenuItem&) { MenuToggleDrawOutline(); });
    AddMenuItem(ParametersCaption, [this](TMenuItem&) { MenuToggleDrawParameters(); });
    AddMenuItem(ShowContoursCaption, [this](TMenuItem&) { MenuToggleDrawContours(); });
    AddMenuItem(MirroredCaption, [this](TMenuItem&) { SetMirrored(!Mirrored()); });
    UpdateMenuItems(Root);
}

void TGeoCurveSurface::UpdateMenuItems(TMenuItem& Root) {
    TGeoSurface::UpdateMenuItems(Root);
    // Conversion to a B-spline surface needs a B-spline result, while conversion to a mesh takes
    // either kind of result.
    const bool Result = GetSurface() != nullptr;
    if (TMenuItem* Item = Root.Find(PolygonMeshCaption)) Item->Enabled = Result && IsClassRegistered(PolygonListKeyword);
    if (TMenuItem* Item = Root.Find(ToMeshCaption)) Item->Enabled = Result;
    if (TMenuItem* Item = Root.Find(ToBSplineCaption)) Item->Enabled = FSurface != nullptr;
    if (TMenuItem* Item = Root.Find(ContoursCaption)) Item->Enabled = IsClassRegistered(PolylineListKeyword);
    if (TMenuItem* Item = Root.Find(OutlineCaption)) Item->Checked = GetDrawOutline();
    if (TMenuItem* Item = Root.Find(ParametersCaption)) Item->Checked = GetDrawParameters();
    if (TMenuItem* Item = Root.Find(ShowContoursCaption)) Item->Checked = DrawContours();
    if (TMenuItem* Item = Root.Find(MirroredCaption)) Item->Checked = Mirrored();
}

// With no curve names, the base's handling applies. Otherwise the surface is rebuilt only when the
// last build missed a curve, no change is pending and every named curve can be found now, as when
// a file held the surface before its curves.
void TGeoCurveSurface::AfterListChange() {
    if (FCurve1->GetName().empty() && FCurve2->GetName().empty()) {
        TGeoSurface::AfterListChange();
        return;
    }
    // A curve named before it was read has come: the result can be built now.
    if (CurvesMissing && !IsChangePending() && !MissingCurves()) MarkChanged();
}

// Returns an empty string when a surface exists. The first named reference whose curve is not
// found gives the reason, checked in order: outside the group, then inside a closed group, then
// not in the document. When every named curve was found, the text says either that no curve is
// named or that building failed.
std::string TGeoCurveSurface::WhyNoSurface() {
    if (GetSurface() != nullptr) return {};
    const TGeometryList* List = GetOwnerList();
    for (TGeometryReference* Reference : {FCurve1.get(), FCurve2.get()}) {
        const std::string Name = Reference->GetName();
        if (Name.empty() || CurveOf(*Reference) != nullptr) continue;
        const TGeometry* Group = List != nullptr ? GroupOfMemberList(*List) : nullptr;
        if (Group != nullptr && Reference->FindGeometryOutward(Name) != nullptr)
            return "the curve " + Name + " it is made on stands outside its group " + Group->GetName();
        // A closed group's members are not in the document: the one that holds the curve is named.
        if (const TGeometryList* Root = OutermostList(List))
            for (const TGeometryList* Members : MemberListsWithin(*Root))
                if (Members != List && Members->FindByName(Name) != nullptr)
                    if (const TGeometry* Holder = GroupOfMemberList(*Members))
                        return "the curve " + Name + " it is made on stands in the closed group " + Holder->GetName();
        return "the curve " + Name + " it is made on is not in the document";
    }
    if (FCurve1->GetName().empty()) return "it names no curve";
    return "no surface could be made from its curves";
}

// Curve1 is always needed. Curve2 counts as missing only when it is named, because an empty Curve2
// means a straight extrusion.
bool TGeoCurveSurface::MissingCurves() {
    return CurveOf(*FCurve1) == nullptr || (!FCurve2->GetName().empty() && CurveOf(*FCurve2) == nullptr);
}

// Both results are freed first, so a failed build leaves no result rather than an old one.
// CurvesMissing is kept for AfterListChange.
void TGeoCurveSurface::Recalculate() {
    FSurface.reset();
    FMesh.reset();
    CurvesMissing = MissingCurves();
    BuildResult();
    TGeoSurface::Recalculate();
}

std::unique_ptr<TPolygonList> TGeoCurveSurface::MeshPolygons(TMesh& Net, std::uint8_t Purpose) {
    return Net.CreatePolygonsFor(static_cast<TSamplingPurpose>(Purpose), 1);
}

std::unique_ptr<TPolygonList> TGeoCurveSurface::CreatePolygonRepresentation(std::uint8_t Purpose) {
    AnnouncePolygonRepresentation(*this);
    if (FSurface) return FSurface->CreatePolygonsFor(static_cast<TSamplingPurpose>(Purpose), 1);
    if (FMesh) return MeshPolygons(*FMesh, Purpose);
    return nullptr;
}

void TGeoCurveSurface::UpdateFrame() {
    if (auto* Frame = dynamic_cast<IGeneratedSurfaceFrame*>(GetFrame()))
        Frame->UpdateControls();
    else
        TGeoSurface::UpdateFrame();
}

void TGeoCurveSurface::CreateRenderer() {
    if (GetRenderer() != nullptr) return;
    TSurface* Surface = GetSurface();
    if (Surface == nullptr) return;
    if (std::unique_ptr<IGLRenderer> Renderer = CreateGLRendererFromSurface(*Surface, Mirrored()))
        SetRenderer(std::move(Renderer));
}

// The result is a new object after each build, so an existing renderer is freed and made again
// over it.
void TGeoCurveSurface::UpdateRenderer() {
    if (GetRenderer() == nullptr) {
        TGeoSurface::UpdateRenderer();
        return;
    }
    // The result is a new object: the renderer is made again over it.
    FreeRenderer();
    CreateRenderer();
}

// A B-spline result is answered by the shared B-spline query. A mesh answers a sampled-mesh query
// with a reference to itself, and a polygon-list query with a new polygon list handed over as an
// instance.
void TGeoCurveSurface::Query(TGeometryQuery& Query) {
    if (FSurface) {
        AnswerBSplineSurfaceQuery(Query, *FSurface, GetName());
    } else if (FMesh) {
        if (!Query.Asks(qkSampledMesh) && !Query.Asks(qkPolygonList)) return;
        if (Query.CountOnly)
            Query.CountItem();
        else if (Query.Asks(qkSampledMesh))
            Query.AddReference(FMesh.get(), GetName());
        else
            Query.AddInstance(
                FMesh->CreatePolygonsFor(static_cast<TSamplingPurpose>(TGeometryQuery::Resolution()), 1), GetName());
    }
}

// Only a mesh result adds its own edges, one polyline for each of the four edge codes that gives
// one. Any other case uses the base's boundary lines.
void TGeoCurveSurface::AddBoundaryLines(TPolylineList& List) {
    if (FSurface || !FMesh) {
        TGeoSurface::AddBoundaryLines(List);
        return;
    }
    for (int Code = 0; Code < 4; ++Code)
        if (std::unique_ptr<TPolyline> Edge = FMesh->EdgePolyline(Code)) List.Add(std::move(Edge));
}

// Exactly two entities must be selected, and both must be curve entities.
bool TGeoCurveSurface::TwoCurvesSelected(TGeometryList& List) {
    return List.SelectedCount() == 2 && SelectedOfClass<TGeoCustomPLine>(List).size() == 2;
}

// Takes the first two selected curves in list order and names them, so that the references can
// hold them. Returns false with fewer than two.
bool TGeoCurveSurface::NameSelectedCurves(TGeometryList& List, TGeoCustomPLine*& First, TGeoCustomPLine*& Second) {
    const std::vector<TGeoCustomPLine*> Curves = SelectedOfClass<TGeoCustomPLine>(List);
    if (Curves.size() < 2) return false;
    First = Curves[0];
    Second = Curves[1];
    NameIfUnnamed(&List, *First);
    NameIfUnnamed(&List, *Second);
    return true;
}

// The keys the block may hold: the two curve keys, then the subclass's own keys, then the keys
// common to surfaces.
std::vector<std::string_view> CurveSurfaceKeys(std::span<const std::string_view> Own) {
    std::vector<std::string_view> Keys{"CURVE1", "CURVE2"};
    Keys.insert(Keys.end(), Own.begin(), Own.end());
    const std::span<const std::string_view> Common = SurfaceBlockKeys();
    Keys.insert(Keys.end(), Common.begin(), Common.end());
    return Keys;
}

// Returns the text after the first '=' passed through KeyValueText, or an empty string when the
// line has no '='. For example, "Divisions=12" passes "12".
std::string PositionalValue(const std::string& Line) {
    const std::size_t Equals = Line.find('=');
    return Equals == std::string::npos ? std::string() : std::string(KeyValueText(std::string_view(Line).substr(Equals + 1)));
}

// When ListNamesReadWhole holds, the name is read as written after the '='. Otherwise the plain
// value is used.
std::string CurveNameValue(const std::string& Line) {
    const std::size_t Equals = Line.find('=');
    return Equals == std::string::npos || !ListNamesReadWhole() ? PositionalValue(Line)
                                                                 : ListedNameAsWritten(std::string_view(Line).substr(Equals + 1));
}

// ---- Options ----

std::string ExtrusionOptionsToText(TExtrusionOptions Options) {
    // For eoRotateWithPath|eoScaleShape the loop builds "eoRotateWithPath, eoScaleShape, ". The
    // trim and the dropped comma leave "[eoRotateWithPath, eoScaleShape]", and no bits give "[]".
    std::string Text;
    for (const TOptionName& Option : OptionNames)
        if (Options & Option.Bit) Text += std::string(Option.Name) + ", ";
    Text = Trim(Text);
    if (!Text.empty() && Text.back() == ',') Text.pop_back();
    return "[" + Text + "]";
}

// Each name is found by substring search, so the brackets, separators and order do not matter.
// Unknown names are ignored.
TExtrusionOptions TextToExtrusionOptions(const std::string& Text) {
    TExtrusionOptions Options = 0;
    for (const TOptionName& Option : OptionNames)
        if (Text.find(Option.Name) != std::string::npos) Options |= Option.Bit;
    return Options;
}

// ---- TGeoExtrudedSurface ----

TGeoExtrudedSurface::TGeoExtrudedSurface() = default;
TGeoExtrudedSurface::~TGeoExtrudedSurface() = default;

// The separator is added only when the menu already holds items. The shared surface items follow
// in every case.
void TGeoExtrudedSurface::AddSelectionMenuItems(TMenuItem& Menu, TGeometryList& List) {
    if (TwoCurvesSelected(List)) {
        if (Menu.Count() > 0) Menu.Add("-");
        Menu.Add(NewGMenuItem("Extrude Surface", &List, [](TMenuItem& Sender) {
            if (TGeometryList* Document = GeometryListOf(Sender)) ExtrudeSelectedCurves(*Document);
        }));
    }
    AddSurfaceSelectionItems(GeometryClassOf<TGeoExtrudedSurface>(), Menu, List);
}

// The first selected curve becomes the shape and the second the path.
void TGeoExtrudedSurface::ExtrudeSelectedCurves(TGeometryList& List) {
    TGeoCustomPLine* Shape = nullptr;
    TGeoCustomPLine* Path = nullptr;
    if (!NameSelectedCurves(List, Shape, Path)) return;
    auto Entity = std::make_unique<TGeoExtrudedSurface>();
    Entity->Shape().SetGeometry(Shape);
    Entity->Path().SetGeometry(Path);
    List.Add(std::move(Entity));
    List.InvalidateViews();
}

// A setter returns when the value is unchanged, so no empty change is recorded. BeginChange comes
// before the assignment so that the change starts from the old value, and MarkChanged has the
// surface built again.
void TGeoExtrudedSurface::SetOptions(TExtrusionOptions Value) {
    if (Value == Options) return;
    BeginChange();
    Options = Value;
    MarkChanged();
    InvalidateViews();
}

void TGeoExtrudedSurface::SetDivisions(int Value) {
    if (Value == Divisions) return;
    BeginChange();
    Divisions = Value;
    MarkChanged();
    InvalidateViews();
}

void TGeoExtrudedSurface::SetMinExtrusion(double Value) {
    if (Value == MinExtrusion) return;
    BeginChange();
    MinExtrusion = Value;
    MarkChanged();
    InvalidateViews();
}

void TGeoExtrudedSurface::SetMaxExtrusion(double Value) {
    if (Value == MaxExtrusion) return;
    BeginChange();
    MaxExtrusion = Value;
    MarkChanged();
    InvalidateViews();
}

// Nothing happens without a path entity. Otherwise the shape and path entities change places, and
// the surface is built again.
void TGeoExtrudedSurface::SwapCurves() {
    TGeometry* PathEntity = FCurve2->GetGeometry();
    if (PathEntity == nullptr) return;
    BeginChange();
    TGeometry* ShapeEntity = FCurve1->GetGeometry();
    FCurve1->SetGeometry(PathEntity);
    FCurve2->SetGeometry(ShapeEntity);
    MarkChanged();
    InvalidateViews();
}

IGeometryFrame* TGeoExtrudedSurface::CreateFrame(void* Owner) {
    if (IGeometryFrame* Frame = CreateGeometryFrame(ExtrudedSurfaceFrameName, *this, Owner)) return Frame;
    return TGeoCurveSurface::CreateFrame(Owner);
}

// The names are copied, not the entities; each reference finds its curve by name.
void TGeoExtrudedSurface::Assign(const TGeometry& Source) {
    TGeoCurveSurface::Assign(Source);
    const auto* Other = dynamic_cast<const TGeoExtrudedSurface*>(&Source);
    if (Other == nullptr) return;
    FCurve1->SetName(Other->FCurve1->GetName());
    FCurve2->SetName(Other->FCurve2->GetName());
    Options = Other->Options;
    MinExtrusion = Other->MinExtrusion;
    MaxExtrusion = Other->MaxExtrusion;
    Divisions = Other->Divisions;
}

// The keys are written in the order LoadFromText reads them.
void TGeoExtrudedSurface::SaveToText(TTextWriter& Out) {
    Out.WriteLine("[" + GetKeyword() + "]");
    Out.WriteLine("Curve1=" + FCurve1->GetName());
    Out.WriteLine("Curve2=" + FCurve2->GetName());
    Out.WriteLine("Options=" + ExtrusionOptionsToText(Options));
    Out.WriteLine("Divisions=" + IntToStr(Divisions));
    Out.WriteLine("MinExtrusion=" + FormatDefaultReal(MinExtrusion));
    Out.WriteLine("MaxExtrusion=" + FormatDefaultReal(MaxExtrusion));
    WriteSurfaceBlockKeys(Out, *this, true);
    Out.WriteLine("");
}

// Each ReadKeyLine asks for the next key in the saved order, with Keys as the keys the block may
// hold.
void TGeoExtrudedSurface::LoadFromText(TTextReader& In) {
    static constexpr std::string_view Own[] = {"OPTIONS", "DIVISIONS", "MINEXTRUSION", "MAXEXTRUSION"};
    const std::vector<std::string_view> Keys = CurveSurfaceKeys(Own);
    FCurve1->SetName(CurveNameValue(ReadKeyLine(In, "Curve1", Keys)));
    FCurve2->SetName(CurveNameValue(ReadKeyLine(In, "Curve2", Keys)));
    Options = TextToExtrusionOptions(ReadKeyLine(In, "Options", Keys));
    // Values below 1 count as 1; a huge one would build a surface nobody can draw.
    const int DivisionsLine = In.LineNumber();
    Divisions = StrToInt(PositionalValue(ReadKeyLine(In, "Divisions", Keys)));
    if (Divisions > MaxSurfaceLineCount)
        throw EGeometryError("Divisions=" + IntToStr(Divisions) + " on line " + IntToStr(DivisionsLine) +
                             " is more than " + IntToStr(MaxSurfaceLineCount));
    MinExtrusion = ParseFloat(PositionalValue(ReadKeyLine(In, "MinExtrusion", Keys)));
    MaxExtrusion = ParseFloat(PositionalValue(ReadKeyLine(In, "MaxExtrusion", Keys)));
    ReadSurfaceBlockKeys(In, *this);
}

// Without a shape curve nothing is built. With a path named, both B-splines give a swept B-spline
// surface; otherwise both curves are digitised and swept into a mesh. Without a path, a B-spline
// shape is extruded as a B-spline surface and any other curve as a mesh, using Divisions and the
// two limits. Only a B-spline result takes the entity's parameter line counts.
void TGeoExtrudedSurface::BuildResult() {
    TGeoCustomPLine* PathCurve = CurveOf(*FCurve2);
    TGeoCustomPLine* ShapeCurve = CurveOf(*FCurve1);
    if (ShapeCurve == nullptr) return;
    TGeoBSpline* ShapeSpline = BSplineEntityOf(ShapeCurve);
    if (!FCurve2->GetName().empty()) {
        // A path that names no curve gives nothing rather than a linear extrusion nobody asked for.
        if (PathCurve == nullptr) return;
        TGeoBSpline* PathSpline = BSplineEntityOf(PathCurve);
        if (ShapeSpline != nullptr && PathSpline != nullptr) {
            FSurface = SweepBSpline(ShapeSpline->Spline(), PathSpline->Spline(), Options);
        } else {
            const std::unique_ptr<TPolyline> ShapePoints = Digitised(*ShapeCurve);
            const std::unique_ptr<TPolyline> PathPoints = Digitised(*PathCurve);
            if (ShapePoints && PathPoints) FMesh = SweepProfile(*ShapePoints, *PathPoints, Options);
        }
    } else if (ShapeSpline != nullptr) {
        FSurface = ExtrudeBSpline(ShapeSpline->Spline(), Divisions, MinExtrusion, MaxExtrusion);
    } else if (const std::unique_ptr<TPolyline> ShapePoints = Digitised(*ShapeCurve)) {
        FMesh = ExtrudePolyline(*ShapePoints, Divisions, MinExtrusion, MaxExtrusion);
    }
    if (FSurface) {
        FSurface->SetNumULine(GetNumULine());
        FSurface->SetNumVLine(GetNumVLine());
    }
}

// The curve is named first so the shape reference can hold it. The path stays empty, so the entity
// is a straight extrusion, and it is not yet in any list.
std::unique_ptr<TGeoExtrudedSurface> CreateExtrudedSurfaceFromCurve(TGeoCustomPLine& Curve) {
    NameIfUnnamed(Curve.GetOwnerList(), Curve);
    auto Entity = std::make_unique<TGeoExtrudedSurface>();
    Entity->Shape().SetGeometry(&Curve);
    return Entity;
}

}  // namespace sarnova
