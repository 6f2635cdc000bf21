/*
 * Makes and keeps the N-sided patch entity: a loop of document B-spline curves filled by a patch
 * object that NewPatch picks by technique. Gregory is the default, and subdivision makes no patch
 * object. Recalculate compares the patch's edge curves with the entity's curves in order. When
 * they match it updates the patch in place; otherwise it rebuilds the patch over them. It then
 * sets FValid, which gates the data object, the parameter lines and the polygons. The technique is
 * written as a PatchType line at the head of the text block and is read back before the curves.
 */
#include "entities/GNPatch.h"

#include "document/GBSpline.h"
#include "document/GCustomPline.h"
#include "document/GeometryList.h"
#include "document/GeometryQuery.h"
#include "document/UndoStep.h"
#include "entities/GConversions.h"
#include "foundation/TextUtils.h"
#include "foundation/Console.h"
#include "foundation/Errors.h"
#include "foundation/PolyList.h"
#include "foundation/Polygon.h"
#include "foundation/TextFile.h"
#include "platform/Menu.h"
#include "surfaces/GregoryNPatch.h"
#include "surfaces/LSqrsNPatch.h"
#include "surfaces/NPatch.h"
#include "surfaces/NPatchFootprint.h"

namespace sarnova {

namespace {

constexpr const char* PolygonMeshCaption = "Generate Polygon Mesh";
constexpr const char* ToMeshCaption = "Convert to Mesh";
constexpr const char* ContoursCaption = "Extract Contours";
constexpr const char* ParametersCaption = "Show Parameters";
constexpr const char* ShowContoursCaption = "Show Contours";
constexpr const char* MirroredCaption = "Show Mirrored";

struct TTechniqueName {
    const char* Name;
    const char* Caption;
};
// Indexed by technique value, so the order must match ptGregory through ptSubdivision; the
// functions below fall back to the first entry for any larger value.
constexpr TTechniqueName TechniqueNames[] = {{"ptGregory", "Gregory N-Sided"},
                                             {"ptWeightedG0", "G0 Weighted Least-Squares"},
                                             {"ptWeightedG1", "G1 Weighted Least-Squares"},
                                             {"ptSubdivision", "Subdivision (Brennick)"}};

// The patch object of a technique; nullptr for subdivision, which has none.
std::unique_ptr<TNPatch> NewPatch(TNPatchTechnique Technique) {
    // The two least-squares techniques share one patch class and differ only in TangentContinuity,
    // 1 for G1 and 0 for G0; ptSubdivision and any value past it reach default.
    switch (Technique) {
        case ptGregory: return std::make_unique<TGregoryNPatch>();
        case ptWeightedG0:
        case ptWeightedG1: {
            auto Patch = std::make_unique<TLeastSquaresNPatch>();
            Patch->TangentContinuity = Technique == ptWeightedG1 ? 1 : 0;
            return Patch;
        }
        default: return nullptr;
    }
}

}  // namespace

std::string PatchTypeToText(TNPatchTechnique Technique) {
    // Out-of-range values are written as the Gregory name, e.g. 7 gives "ptGregory".
    return Technique <= ptSubdivision ? TechniqueNames[Technique].Name : TechniqueNames[0].Name;
}

TNPatchTechnique TextToPatchType(const std::string& Text) {
    const std::string Upper = UpperCase(Text);
    // Names are tried in table order and may appear anywhere in the upper-cased text, so
    // "PatchType=ptWeightedG1" gives ptWeightedG1, and text naming none falls through to
    // ptGregory.
    for (TNPatchTechnique T = ptGregory; T <= ptSubdivision; ++T)
        if (Upper.find(UpperCase(TechniqueNames[T].Name)) != std::string::npos) return T;
    return ptGregory;
}

std::string PatchTypeCaption(TNPatchTechnique Technique) {
    return Technique <= ptSubdivision ? TechniqueNames[Technique].Caption : TechniqueNames[0].Caption;
}

// The Gregory object made here matches Technique's default, so a later SetPatchType(ptGregory)
// returns early without replacing it.
TGeoNPatch::TGeoNPatch() : FPatch(NewPatch(ptGregory)) {}

TGeoNPatch::~TGeoNPatch() {
    // The curve list is emptied before the patch object is released.
    FCurves.Clear();
    FPatch.reset();
}

bool TGeoNPatch::CanMakePatch(TGeometryList& List) {
    TBSplines Curves;
    for (TGeoBSpline* Curve : SelectedBSplines(List)) Curves.Add(&Curve->Spline());
    // An empty selection is refused before the closure test is asked.
    return Curves.Count() > 0 && NPatchCurvesClosed(Curves);
}

void TGeoNPatch::AddSelectionMenuItems(TMenuItem& Menu, TGeometryList& List) {
    if (CanMakePatch(List)) {
        // A separator is added only when the menu already holds items, so the menu never starts
        // with one.
        if (Menu.Count() > 0) Menu.Add("-");
        Menu.Add(NewGMenuItem("N-Sided Patch", &List, [](TMenuItem& Sender) {
            if (TGeometryList* Document = GeometryListOf(Sender))
                MakeFromSelection(*Document, std::make_unique<TGeoNPatch>());
        }));
    }
    AddSurfaceSelectionItems(GeometryClassOf<TGeoNPatch>(), Menu, List);
}

void TGeoNPatch::SetPatchType(TNPatchTechnique Value) {
    // Out-of-range values and the current technique are ignored, so a repeated choice neither
    // rebuilds the patch nor marks the entity changed.
    if (Value > ptSubdivision || Value == Technique) return;
    FValid = false;
    // For ptSubdivision this leaves FPatch null; Recalculate then only forgets the curves and
    // FValid stays false.
    FPatch = NewPatch(Value);
    if (FPatch) FPatch->SetDetectChanges(true);
    Technique = Value;
    MarkChanged();
}

void TGeoNPatch::ChoosePatchType(TNPatchTechnique Value) {
    // The same guard runs before BeginChange, so an ignored choice opens no change step.
    if (Value > ptSubdivision || Value == Technique) return;
    BeginChange();
    Undraw();
    SetPatchType(Value);
    Redraw();
}

// An empty data object when no patch was built, which includes subdivision.
TDataObject TGeoNPatch::GetDataObject() { return FValid ? TDataObject::Of(FPatch.get()) : TDataObject{}; }

void TGeoNPatch::AddMenuItems(TMenuItem& Root) {
    AddMenuItem("-", {});
    AddMenuItem(PolygonMeshCaption, [this](TMenuItem&) { GeneratePolygonMesh(); });
    // What a mesh of the patch would be is not settled: the item stays disabled.
    AddMenuItem(ToMeshCaption, {});
    AddMenuItem(ContoursCaption, [this](TMenuItem&) { ExtractContours(); });
    AddMenuItem("-", {});
    AddMenuItem(ParametersCaption, [this](TMenuItem&) { MenuToggleDrawParameters(); });
    AddMenuItem(ShowContoursCaption, [this](TMenuItem&) { MenuToggleDrawContours(); });
    AddMenuItem(MirroredCaption, [this](TMenuItem&) { SetMirrored(!Mirrored()); });
    // Sets the enabled and checked states of the items just added.
    UpdateMenuItems(Root);
}

void TGeoNPatch::UpdateMenuItems(TMenuItem& Root) {
    TGeoSurface::UpdateMenuItems(Root);
    // The base update runs first, so the state set here is the one left.
    if (TMenuItem* Item = Root.Find(ToMeshCaption)) Item->Enabled = false;
    if (TMenuItem* Item = Root.Find(ParametersCaption)) Item->Checked = GetDrawParameters();
    if (TMenuItem* Item = Root.Find(ShowContoursCaption)) Item->Checked = DrawContours();
    if (TMenuItem* Item = Root.Find(MirroredCaption)) Item->Checked = Mirrored();
}

void TGeoNPatch::ForgetCurves() {
    // Subdivision has no patch object, so only the validity flag changes.
    if (FPatch) FPatch->Clear();
    FValid = false;
}

void TGeoNPatch::TakeTurnedCurves() {
    if (!FPatch) return;
    std::vector<const TBSpline*> Held;
    // Gathers the curve each patch edge holds, in edge order; the patch takes turned curves only
    // when NamesHeldCurves accepts that set, and a patch with no edges is left alone.
    for (int I = 0; I < FPatch->Edges().Count(); ++I) Held.push_back(FPatch->Edges().Items(I)->Curve());
    if (!Held.empty() && NamesHeldCurves(Held)) FPatch->TakeTurnedCurves();
}

void TGeoNPatch::Recalculate() {
    const std::vector<TGeoBSpline*> Entities = CurveEntities();
    // Read by WhyNoSurface to explain a patch whose bounding curves are no longer found.
    CurvesMissing = Entities.empty();
    FValid = false;
    if (!FPatch || Entities.empty()) {
        ForgetCurves();
    } else {
        // The patch is reused only when it holds the same spline objects in the same order: four
        // edges against four entities with matching addresses keeps it, while a fifth entity or a
        // reordered loop sends it to SetBoundaryCurves below.
        bool Same = FPatch->Edges().Count() == static_cast<int>(Entities.size());
        for (int I = 0; Same && I < FPatch->Edges().Count(); ++I)
            Same = FPatch->Edges().Items(I)->Curve() == &Entities[static_cast<std::size_t>(I)]->Spline();
        // An undo or redo step gives every curve back as it was: a patch that would pull one curve's end
        // to another's is made afresh from them instead, as a reopen makes it.
        if (Same && FPatch->IsClosed() && !FPatch->CurvesToJoin().empty() && CurvesGivenBack()) Same = false;
        CurvesUndone = false;
        try {
            if (Same && FPatch->IsClosed()) {
                bool Changed = false;
                // RegenerateMovingCurves runs the callback; Changed records whether Update altered
                // the patch, so the curves are invalidated only then.
                RegenerateMovingCurves(Entities, FPatch->CurvesToJoin(), [&] { Changed = FPatch->Update(); });
                if (Changed) InvalidateCurves();
                // The loop is what its curves make now, whatever it was made from: a patch whose curves
                // were re-created by an undo (and so made afresh) and one whose were not must answer
                // the next edit alike.
                Same = FPatch->LoopStandsAsBuilt();
            }
            if (!Same || !FPatch->IsClosed()) {
                TBSplines Curves;
                for (TGeoBSpline* Entity : Entities) Curves.Add(&Entity->Spline());
                // Regenerating is raised only for SetBoundaryCurves and is lowered again in the
                // catch if that call throws, so the flag never stays set after a failure.
                Regenerating = true;
                FPatch->SetBoundaryCurves(Curves);
                Regenerating = false;
            }
            auto* Footprint = dynamic_cast<TFootprintNPatch*>(FPatch.get());
            // A footprint patch must also report its footprint valid; other patch types need only
            // a closed loop.
            FValid = FPatch->IsClosed() && (Footprint == nullptr || Footprint->FootprintValid());
        } catch (const std::exception& Error) {
            Regenerating = false;
            // A failure is written to the console when one exists and leaves FValid false; the
            // views and the base recalculation below still run.
            if (GConsole) GConsole->WriteLine(Error.what());
        }
    }
    InvalidateViews();
    TGeoCurveLoopSurface::Recalculate();
}

void TGeoNPatch::AddParameterLines(TPolylineList& List) {
    if (!FValid) return;
    // The sector grid density is taken from NumULine each time lines are asked for, before the
    // patch builds them.
    if (auto* Footprint = dynamic_cast<TFootprintNPatch*>(FPatch.get())) Footprint->SectorGridDensity = GetNumULine();
    FPatch->AddParameterLines(List);
}

IGeometryFrame* TGeoNPatch::CreateFrame(void* Owner) {
    if (IGeometryFrame* Frame = CreateGeometryFrame(NPatchFrameName, *this, Owner)) return Frame;
    return TGeoCurveLoopSurface::CreateFrame(Owner);
}

void TGeoNPatch::Assign(const TGeometry& Source) {
    // The base copy always runs; a source that is not an N-sided patch stops there.
    TGeoCurveLoopSurface::Assign(Source);
    const auto* Other = dynamic_cast<const TGeoNPatch*>(&Source);
    if (Other == nullptr) return;
    AssignCurves(*Other);
    // The technique is set after the curves; SetPatchType does nothing when it already matches the
    // source's.
    SetPatchType(Other->Technique);
}

void TGeoNPatch::SaveToText(TTextWriter& Out) {
    Out.WriteLine("[" + GetKeyword() + "]");
    // Written with PatchTypeToText, the form TextToPatchType reads back.
    Out.WriteLine("PatchType=" + PatchTypeToText(Technique));
    SaveCurves(Out);
    WriteSurfaceBlockKeys(Out, *this, false);
    Out.WriteLine("");
}

void TGeoNPatch::LoadFromText(TTextReader& In) {
    const std::string Line = In.ReadLine();
    // TextToPatchType gives ptGregory both for a real Gregory line and for an unknown name:
    // "PatchType=ptCoons" therefore throws below, while "PatchType=" and "PatchType=ptGregory"
    // both load as Gregory.
    const TNPatchTechnique Read = TextToPatchType(Line);
    // A technique this program does not know would be read as Gregory's and written so: the block is kept
    // as the file has it instead. No value at all is Gregory's.
    if (Read == ptGregory && UpperCase(Line).find("PTGREGORY") == std::string::npos && !TrimmedView(TextAfterKeyword("=", Line)).empty())
        throw EGeometryError("line " + std::to_string(In.LastLineNumber()) + " holds \"" + Line.substr(0, 60) +
                             "\", which is none of ptGregory, ptWeightedG0, ptWeightedG1, ptSubdivision");
    // The technique is set before the curves and surface keys are read.
    SetPatchType(Read);
    LoadCurves(In);
    ReadSurfaceBlockKeys(In, *this);
}

std::string TGeoNPatch::WhyNoSurface() {
    // Empty text means a surface exists.
    if (FValid) return {};
    if (CurvesMissing) return "a curve it is bounded by is not in the document";
    // Not built can mean open corners, a footprint that does not fit or a technique that makes no
    // surface of its own: say no more than is known.
    return "no surface could be made from its boundary curves";
}

std::unique_ptr<TPolygonList> TGeoNPatch::CreatePolygonRepresentation(std::uint8_t) {
    // Announced even when nothing follows; an unbuilt patch returns null, and the purpose argument
    // is not used.
    AnnouncePolygonRepresentation(*this);
    return FValid ? FPatch->CreatePolygons() : nullptr;
}

}  // namespace sarnova
