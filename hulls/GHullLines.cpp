// The base of the hull-lines entities.
#include "hulls/GHullLines.h"

#include <algorithm>
#include <cmath>

#include "document/GeometryFile.h"
#include "document/GeometryList.h"
#include "document/GeometryQuery.h"
#include "document/ShadedRenderer.h"
#include "entities/GBSurf.h"
#include "foundation/TextUtils.h"
#include "foundation/Console.h"
#include "foundation/PolyList.h"
#include "foundation/Polygon.h"
#include "foundation/TextFile.h"
#include "platform/Menu.h"
#include "surfaces/BSurface.h"
#include "surfaces/SurfaceAnalysis.h"

namespace sarnova {

namespace {

// Each caption labels its item in AddMenuItems and is also the key UpdateMenuItems finds that item
// by through Root.Find, so no two items may share one.
constexpr const char* PolygonMeshCaption = "Generate Polygon Mesh";
constexpr const char* ToBSplineCaption = "Convert to BSpline Surface";
constexpr const char* ToMeshCaption = "Convert to Mesh";
constexpr const char* ContoursCaption = "Extract Contours";
constexpr const char* SectionsCaption = "Create Calculation Sections";
constexpr const char* ExplodeCaption = "Explode Generation Curves";
constexpr const char* BoundariesCaption = "Show Boundaries";
constexpr const char* OutlineCaption = "Show Outline";
constexpr const char* ParametersCaption = "Show Parameters";
constexpr const char* ShowContoursCaption = "Show Contours";

}  // namespace

// The entity owns the generator from here on; it starts ungenerated with the boundaries switch on,
// as the member defaults set.
TGeoHullLines::TGeoHullLines(std::unique_ptr<TBSplineSurface> Generator) : FNet(std::move(Generator)) {
    SetCapabilities(GetCapabilities() | cpUndoable | cpRenderable);
}

TGeoHullLines::~TGeoHullLines() = default;

// Each target is optional; pumping pending events lets the status panel and console show the text
// while a long generation is still running.
void TGeoHullLines::ProgressText(const std::string& Text) {
    if (auto* Frame = dynamic_cast<IHullLinesFrame*>(GetFrame())) Frame->ShowStatus(Text);
    if (GConsole) GConsole->WriteLine(Text);
    if (GProcessMessages) GProcessMessages();
}

// NetCurrent is false unless a generator overrides it, so the base class regenerates on every
// call. The snapshot is taken before RunGenerator, so a throw restores the state from before this
// call and then rethrows.
void TGeoHullLines::Generate() {
    if (FGenerated && NetCurrent()) return;
    // A hull that cannot be built leaves the entity as it was: the rows typed, the net and the state.
    const Snapshot Before = Keep();
    try {
        RunGenerator();
    } catch (...) {
        TakeBack(Before);
        throw;
    }
    ShowNet(true);
}

// The snapshot is taken before the parameter is set, so a failed interactive Generate rolls back
// the edit as well, not only the generation. A non-interactive edit needs no snapshot, because it
// never generates.
void TGeoHullLines::EditParameter(int Index, double Value, bool Interactive) {
    const Snapshot Before = Interactive ? Keep() : Snapshot{};
    BeginChange();
    try {
        SetGeneratorParameter(Index, Value);
    } catch (...) {
        // EndChange also runs when the value is refused, so the BeginChange bracket stays balanced
        // before the exception propagates.
        EndChange();
        throw;
    }
    EndChange();
    if (!Interactive) {
        SetUngenerated();
        return;
    }
    try {
        Generate();
    } catch (...) {
        // The edit asked for a hull that cannot be built: it is taken back whole.
        TakeBack(Before);
        throw;
    }
}

// A clone is preferred; only when Clone returns null is the generator's text record kept instead.
// The generated flag is kept in both cases.
TGeoHullLines::Snapshot TGeoHullLines::Keep() const {
    Snapshot Kept;
    Kept.Generated = FGenerated;
    Kept.Entity = Clone();
    if (!Kept.Entity) {
        TTextWriter Out;
        FNet->SaveToText(Out);
        Kept.Record = Out.Text();
    }
    return Kept;
}

// A clone restores only the generator, through AssignGenerator; a record reloads the net. When a
// snapshot holds neither, the net stays as it is and only the flag returns. The representations,
// renderer and views are then dropped, so nothing is drawn from the failed net.
void TGeoHullLines::TakeBack(const Snapshot& Kept) {
    if (const auto* Entity = dynamic_cast<const TGeoHullLines*>(Kept.Entity.get())) {
        AssignGenerator(*Entity);
    } else if (!Kept.Record.empty()) {
        TTextReader In(Kept.Record);
        FNet->LoadFromText(In);
    }
    FGenerated = Kept.Generated;
    InvalidateRepresentations();
    FreeRenderer();
    InvalidateViews();
}

// Parameter lines scale with the control points: with LineFactor 3 and a net of 10 by 6 control
// points, this gives 30 U lines and 18 V lines.
void TGeoHullLines::ShowNet(bool Changed) {
    FNet->SetNumULine(LineFactor() * FNet->NumU());
    FNet->SetNumVLine(LineFactor() * FNet->NumV());
    FGenerated = true;
    if (Changed) EndChange();
    InvalidateRepresentations();
    FreeRenderer();
    Redraw();
}

// Clearing the flag makes GetSurface, CreateRenderer and the polygon representation return
// nothing, so the renderer already built must be freed too.
void TGeoHullLines::SetUngenerated() {
    if (!FGenerated) return;
    FGenerated = false;
    InvalidateRepresentations();
    FreeRenderer();
    InvalidateViews();
}

// RecordChange comes before the assignment, so the recorded state holds the old switch.
void TGeoHullLines::SetDrawBoundaries(bool Value) {
    if (Value == FDrawBoundaries) return;
    // The file keeps the switch: one undo step, and the document is modified.
    RecordChange();
    FDrawBoundaries = Value;
    MarkDocumentModified(*this);
    InvalidateViews();
}

// Callers get no surface while the entity is ungenerated, so they never use a net that is out of
// date.
TSurface* TGeoHullLines::GetSurface() { return FGenerated ? FNet.get() : nullptr; }

// Take a generated hull with boundaries off. If the outline is on, the curves are hidden. If
// outline, parameters and contours are all off, the curves are drawn anyway, so the hull never
// appears empty.
bool TGeoHullLines::CurvesShown() const {
    return FDrawBoundaries || !FGenerated || (!GetDrawOutline() && !GetDrawParameters() && !DrawContours());
}

// The curves are drawn first and the surface over them, and the surface only once generated.
void TGeoHullLines::Draw(IGraphics& View) {
    if (CurvesShown()) DrawCurves(View);
    if (FGenerated) TGeoSurface::Draw(View);
}

void TGeoHullLines::DrawOutline(IGraphics& View) {
    if (CurvesShown()) DrawCurves(View);
    if (FGenerated) TGeoSurface::DrawOutline(View);
}

// The simplified picture is always just the generator's curve outline, even for a generated hull.
void TGeoHullLines::DrawSimplified(IGraphics& View) { DrawCurvesOutline(View); }

// 1e33 stands for "not near": it is returned for a hidden entity or an empty pick list. The
// distance is in screen pixels to the nearest pick point. When mirrored, each point also counts
// with its Y negated.
double TGeoHullLines::DistanceToPoint(TPoint ScreenPoint, IGraphics& View) {
    if (IsHidden()) return 1e33;
    double Best = 1e33;
    const auto Points = GetPickPoints();
    auto Visit = [&](double X, double Y, double Z) {
        const TPoint S = View.WorldToScreen(X, Y, Z);
        Best = std::min(Best, std::hypot(double(S.X) - ScreenPoint.X, double(S.Y) - ScreenPoint.Y));
    };
    for (int i = 0; i < Points->Count(); ++i) {
        const TRPoint* Q = Points->Point(i);
        Visit(Q->X, Q->Y, Q->Z);
        if (Mirrored()) Visit(Q->X, -Q->Y, Q->Z);
    }
    return Best;
}

// One pick point inside the rectangle is enough. The right and bottom edges are exclusive.
bool TGeoHullLines::InRect(const TRect& Rect, IGraphics& View) {
    if (IsHidden()) return false;
    const auto Points = GetPickPoints();
    for (int i = 0; i < Points->Count(); ++i) {
        const TPoint S = View.WorldToScreenPoint(*Points->Point(i));
        if (S.X >= Rect.Left && S.X < Rect.Right && S.Y >= Rect.Top && S.Y < Rect.Bottom) return true;
    }
    return false;
}

// UpdateMenuItems runs last, because it finds the items by caption and so needs all of them added
// first.
void TGeoHullLines::AddMenuItems(TMenuItem& Root) {
    AddMenuItem("-", {});
    AddMenuItem(PolygonMeshCaption, [this](TMenuItem&) { GeneratePolygonMesh(); });
    AddMenuItem(ToBSplineCaption, [this](TMenuItem&) { ConvertToSurfaceEntity(); });
    AddMenuItem(ToMeshCaption, [this](TMenuItem&) { ConvertToMeshEntity(); });
    AddMenuItem(ContoursCaption, [this](TMenuItem&) { ExtractContours(); });
    AddMenuItem(SectionsCaption, [this](TMenuItem&) { CreateCalculationSections(); });
    AddMenuItem(ExplodeCaption, [this](TMenuItem&) { ExplodeGenerationCurves(); });
    AddGeneratorMenuItems();
    AddMenuItem("-", {});
    AddMenuItem(BoundariesCaption, [this](TMenuItem&) { SetDrawBoundaries(!FDrawBoundaries); });
    AddMenuItem(OutlineCaption, [this](TMenuItem&) { ToggleDrawOutline(); });
    AddMenuItem(ParametersCaption, [this](TMenuItem&) { ToggleDrawParameters(); });
    AddMenuItem(ShowContoursCaption, [this](TMenuItem&) { SetDrawContours(!DrawContours()); });
    AddAnalysisMenu();
    AddMenuItem(MirroredCaption(), [this](TMenuItem&) { SetMirrored(!Mirrored()); });
    UpdateMenuItems(Root);
}

// The base class updates its items first; the lines below then override any of the same captions.
void TGeoHullLines::UpdateMenuItems(TMenuItem& Root) {
    TGeoSurface::UpdateMenuItems(Root);
    const bool OthersShown = GetDrawOutline() || GetDrawParameters() || DrawContours();
    auto Set = [&Root](const char* Caption, bool Enabled) {
        if (TMenuItem* Item = Root.Find(Caption)) Item->Enabled = Enabled;
    };
    // Extract Contours needs the contours both generated and shown.
    Set(ContoursCaption, FGenerated && DrawContours());
    for (const char* Caption : {PolygonMeshCaption, ToBSplineCaption, ToMeshCaption, ShowContoursCaption,
                                OutlineCaption, ParametersCaption, ExplodeCaption, SectionsCaption})
        Set(Caption, FGenerated);
    // The boundaries switch only matters when something else is shown. Its checked state follows
    // CurvesShown for a generated hull: with nothing else shown it appears checked and disabled.
    Set(BoundariesCaption, FGenerated && OthersShown);
    auto Check = [&Root](const char* Caption, bool Checked) {
        if (TMenuItem* Item = Root.Find(Caption)) Item->Checked = Checked;
    };
    Check(BoundariesCaption, FDrawBoundaries || !OthersShown);
    Check(OutlineCaption, GetDrawOutline());
    Check(ParametersCaption, GetDrawParameters());
    Check(ShowContoursCaption, DrawContours());
    Check(MirroredCaption(), Mirrored());
}

// When no frame is registered under FrameName, the surface's default frame is used.
IGeometryFrame* TGeoHullLines::CreateFrame(void* Owner) {
    if (IGeometryFrame* Frame = CreateGeometryFrame(FrameName(), *this, Owner)) return Frame;
    return TGeoSurface::CreateFrame(Owner);
}

void TGeoHullLines::UpdateFrame() {
    if (auto* Frame = dynamic_cast<IHullLinesFrame*>(GetFrame()))
        Frame->UpdateFromEntity();
    else
        TGeoSurface::UpdateFrame();
}

// When the source is not a hull-lines entity, or AssignGenerator refuses it as another kind, only
// the base part is copied. The switches and the generated flag then stay as they were.
void TGeoHullLines::Assign(const TGeometry& Source) {
    TGeoSurface::Assign(Source);
    const auto* Other = dynamic_cast<const TGeoHullLines*>(&Source);
    if (Other == nullptr || !AssignGenerator(*Other)) return;
    FDrawBoundaries = Other->FDrawBoundaries;
    FGenerated = Other->FGenerated;
    InvalidateRepresentations();
}

// Switches are written only when on, since LoadFromText treats a missing key as off. The blank
// line closes the block.
void TGeoHullLines::SaveToText(TTextWriter& Out) {
    Out.WriteLine("[" + GetClass().GetKeyword() + "]");
    FNet->SaveToText(Out);
    WriteCommonKeys(Out, *this, ckName | ckColor);
    if (FDrawBoundaries) Out.WriteLine("DrawBoundaries=TRUE");
    const bool ParametersFirst = ParametersBeforeOutline();
    if (ParametersFirst && GetDrawParameters()) Out.WriteLine("DrawParameters=TRUE");
    if (GetDrawOutline()) Out.WriteLine("DrawOutline=TRUE");
    if (!ParametersFirst && GetDrawParameters()) Out.WriteLine("DrawParameters=TRUE");
    if (DrawContours()) Out.WriteLine("DrawContours=TRUE");
    if (Mirrored()) Out.WriteLine("Mirrored=TRUE");
    Out.WriteLine("");
}

// The net record comes first, matching the order SaveToText writes.
void TGeoHullLines::LoadFromText(TTextReader& In) {
    FNet->LoadFromText(In);
    // Reset even though the constructor default is true: a block without the key was written with
    // the switch off.
    FDrawBoundaries = false;
    // A switch the block does not name was off when it was written.
    bool Outline = false, Parameters = false, Contours = false;
    TBlockLine Line;
    while (ReadBlockLine(In, Line)) {
        // The value is compared upper-cased, so "true" and "True" also count as on.
        const bool On = UpperCase(Line.Value) == "TRUE";
        if (Line.Key == "DRAWBOUNDARIES")
            FDrawBoundaries = On;
        else if (Line.Key == "DRAWOUTLINE")
            Outline = On;
        else if (Line.Key == "DRAWPARAMETERS")
            Parameters = On;
        else if (Line.Key == "DRAWCONTOURS")
            Contours = On;
        else
            ReadCommonKey(*this, Line);
    }
    // The outline first: hiding it hides the parameter lines too.
    SetDrawOutline(Outline);
    SetDrawParameters(Parameters);
    // Contours are only ever turned on here, never off.
    if (Contours) SetDrawContours(true);
    // The flag is derived from the loaded net, not stored. A 4 by 3 net needs at least 12 points:
    // with 11, or with all X equal, the hull loads ungenerated. The extents are only computed when
    // the first two tests pass.
    FGenerated = FNet->NumU() > 0 && FNet->PointCount() >= FNet->NumU() * FNet->NumV() && [this] {
        const TMBox Box = FNet->GetExtents();
        return Box.Max.X > Box.Min.X;
    }();
    InvalidateRepresentations();
}

// While ungenerated there is nothing to sample, so no representation is made.
std::unique_ptr<TPolygonList> TGeoHullLines::CreatePolygonRepresentation(std::uint8_t Purpose) {
    if (!FGenerated) return nullptr;
    AnnouncePolygonRepresentation(*this);
    return FNet->CreatePolygonsFor(static_cast<TSamplingPurpose>(Purpose), 1);
}

void TGeoHullLines::CreateRenderer() {
    // An existing renderer is kept. ShowNet, TakeBack and SetUngenerated free it, so the next call
    // builds a fresh one with the current mirrored state.
    if (GetRenderer() != nullptr || !FGenerated) return;
    if (std::unique_ptr<IGLRenderer> Renderer = CreateGLRendererFromSurface(*FNet, Mirrored()))
        SetRenderer(std::move(Renderer));
}

void TGeoHullLines::Query(TGeometryQuery& Query) {
    // An ungenerated hull does not even count toward a query.
    if (!FGenerated) return;
    // Readers of a query match the exact class of a surface: they get a plain B-spline surface.
    if (!Query.CountOnly && (Query.Asks(qkSurface) || Query.Asks(qkSurface + 1))) {
        // The copy goes to the query as its own instance, so the reader never holds the
        // generator's net.
        auto Surface = std::make_unique<TBSplineSurface>();
        AssignBSplineSurface(*Surface, *FNet);
        Query.AddInstance(std::move(Surface), GetName());
        return;
    }
    AnswerBSplineSurfaceQuery(Query, *FNet, GetName());
}

void TGeoHullLines::AddToSurfaceAnalysis(TSurfaceAnalysis& Analysis) {
    // Only a generated net joins the analysis.
    if (FGenerated) Analysis.AddSurface(*FNet, 1);
}

}  // namespace sarnova
