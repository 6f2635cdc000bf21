#include "curvenet/XTPatchFace.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "curvenet/XTBezierCoonsPatch.h"
#include "curvenet/XTCoonsBrownPatch.h"
#include "curvenet/XTCoonsGregoryPatch.h"
#include "curvenet/XTCoonsPatch.h"
#include "curvenet/XTCurve.h"
#include "curvenet/XTEdges.h"
#include "curvenet/XTGregoryPatch.h"
#include "curvenet/XTPatchEdge.h"
#include "curvenet/XTSubDivisionPatch.h"
#include "foundation/BSpline.h"
#include "foundation/Errors.h"
#include "foundation/Graphics.h"
#include "foundation/PolyList.h"
#include "foundation/Polygon.h"
#include "surfaces/BSurface.h"
#include "surfaces/CrossDerivative.h"
#include "surfaces/Gregory.h"
#include "surfaces/GregoryNPatch.h"
#include "surfaces/LSqrsNPatch.h"

namespace sarnova {

namespace {

// A knot inside the spline's range repeated Order - 1 times or more: its derivative may jump there.
bool CornerInside(TBSpline& S) {
    if (S.Count() < 2) return false;
    S.UpdateKnots();
    const int Order = S.GetOrder(), Knots = S.Count() + Order;
    const double Lo = S.MinT(), Hi = S.MaxT();
    for (int I = 1; I <= Knots;) {
        int Same = 1;
        while (I + Same <= Knots && S.Knot(I + Same) == S.Knot(I)) ++Same;
        if (S.Knot(I) > Lo && S.Knot(I) < Hi && Same >= Order - 1) return true;
        I += Same;
    }
    return false;
}

}  // namespace

namespace {

// Degrees by which a Gregory patch may turn off the tangent plane along a side: two neighbours
// turning opposite ways still meet within a hundredth of a degree.
constexpr double GregorySideTurnLimit = 0.005;

// Moves every polygon of From to the end of To, in their order.
void AppendPolygons(TPolygonList& To, std::unique_ptr<TPolygonList> From) {
    if (From == nullptr) return;
    From->MoveFacetsTo(std::vector<bool>(static_cast<std::size_t>(From->Count()), true), To);
}

// Moves every polyline of From to the end of To, in their order.
void AppendPolylines(TPolylineList& To, TPolylineList& From) {
    std::vector<std::unique_ptr<TPolyline>> Taken;
    while (From.Count() > 0) Taken.push_back(From.Remove(From.Items(From.Count() - 1)));
    for (auto It = Taken.rbegin(); It != Taken.rend(); ++It) To.Add(std::move(*It));
}

// The room of the last sector grids given back: the next face's build samples into it, so that face
// after face reuses the same memory instead of taking fresh pages. Never destroyed: a face freed as
// the program ends may give its grids back after every static is gone.
std::vector<TMVector>& SpareSectorGrids() {
    static auto* Spare = new std::vector<TMVector>();
    return *Spare;
}

// Grids emptied, their room kept as the spare where it is the larger.
void GiveBackGrids(std::vector<TMVector>& Grids) {
    Grids.clear();
    if (Grids.capacity() > SpareSectorGrids().capacity()) Grids.swap(SpareSectorGrids());
    Grids = std::vector<TMVector>();
}

}  // namespace

TXTPatchFace::TXTPatchFace(TManifold* AManifold) : TFace(AManifold), FPatchEdges(std::make_unique<TXTPatchEdges>()) {}

TXTPatchFace::~TXTPatchFace() {
    // The Coons-Brown and Coons-Gregory surfaces read the patch edges: they go first.
    FreePatches();
    FPatchEdges.reset();
}

void TXTPatchFace::FreePatches() {
    KnownFold = -1;
    FSurface.reset();
    FNPatch.reset();
    FPolygons.reset();
    GiveBackGrids(FSectorGrids);
    FSectorGridDensity = 0;
    FSubdivisionPatch.reset();
}

TPolygonList* TXTPatchFace::Polygons() const {
    if (FPolygons != nullptr || FSubdivisionPatch != nullptr) return FPolygons.get();
    if (!FSectorGrids.empty()) {
        FPolygons = TFootprintNPatch::PolygonsFromSectorGrids(FSectorGrids, FSectorGridDensity);
    } else if (FNPatch != nullptr) {
        // The build sampled the patch once already: it samples so again.
        try {
            FPolygons = FNPatch->CreatePolygons();
        } catch (const EError&) {
            FPolygons.reset();
        }
    }
    return FPolygons.get();
}

void TXTPatchFace::ReleaseSectorGrids() {
    // A face copied from another holds no N-patch to sample again: it keeps its facets instead.
    if (FSectorGrids.empty()) return;
    if (FNPatch == nullptr) Polygons();
    GiveBackGrids(FSectorGrids);
    // Nor does the patch need its sides' copies for fast sampling until it is sampled again.
    if (FNPatch != nullptr) FNPatch->ReleaseSnapshots();
}

bool TXTPatchFace::IsExterior() const {
    if (Exterior != 0) return true;
    if (FirstFin() == nullptr) return false;
    auto It = FinIterator();
    while (It->MoveNext()) {
        const auto* E = dynamic_cast<const TXTEdge*>(It->Current()->GetEdge());
        if (E == nullptr || E->Curve == nullptr || (E->Curve->Options() & coSurfaceBoundary) == 0) return false;
    }
    return true;
}

bool TXTPatchFace::HasForeignFin() const {
    auto It = FinIterator();
    while (It->MoveNext())
        if (dynamic_cast<TXTFin*>(It->Current()) == nullptr) return true;
    return false;
}

void TXTPatchFace::BuildPatch(const TXTSurfaceOptions& Options, const TXTReportRoutine&, TXTSurface&) {
    FreePatches();
    const TXTPatchType Type = Options.PatchType;
    if (Type <= sptCoonsGregory) {
        const int N = FinCount();
        if (N >= 2 && N <= 4) BuildFourSided(Options);
        return;
    }
    switch (Type) {
        case sptSubdivision:
            FSubdivisionPatch = std::make_unique<TXTSubDivisionPatch>(this);
            FSubdivisionPatch->Levels = Options.SubdivisionIterations;
            FSubdivisionPatch->Generate();
            FPolygons = FSubdivisionPatch->CreatePolygons();
            break;
        case sptLSqrsNPatch_C0:
            BuildNPatch(BuildLeastSquaresC0());
            break;
        case sptLSqrsNPatch_C1:
            BuildNPatch(BuildLeastSquaresC1());
            break;
        case sptGregoryNPatch:
            BuildNPatch(BuildGregoryNPatch());
            break;
        default:
            break;
    }
}

void TXTPatchFace::BuildFourSided(const TXTSurfaceOptions& Options, TFin* JoinAt) {
    BuildFourSided(Options, JoinAt != nullptr ? std::vector<TFin*>{JoinAt} : std::vector<TFin*>{});
}

void TXTPatchFace::BuildFourSided(const TXTSurfaceOptions& Options, const std::vector<TFin*>& Joins) {
    FreePatches();
    const TXTPatchType Type = Options.PatchType;
    FPatchEdges->Build(*this, Options, Joins);
    // The Coons and Gregory schemes take each side as one cubic: a side of several cubics
    // would be left. Such a face is built by the scheme of the same kind that follows its sides
    // whole, so the surface stays on its curves.
    TXTPatchType Scheme = Type;
    if (Type == sptCoons || Type == sptGregory)
        for (const TFin* Fin : Fins())
            if (!IsSingleCubic(static_cast<TXTEdge*>(Fin->GetEdge())->GetSpline().Spline()))
                Scheme = Type == sptCoons ? sptCoonsBrown : sptCoonsGregory;
    // The Gregory patch carries each side's cross derivative as one cubic as well: a cross
    // derivative of higher degree or of several spans (weights fitted along a side whose points
    // crowd) leaves the patch's tangent plane off the one the neighbour shares along the curve.
    // Where it turns by more than half the tolerance of a seam, the face follows it whole too.
    bool GregoryStandsIn = false;
    if (Scheme == sptGregory)
        for (int K = 0; K < FPatchEdges->Count() && !GregoryStandsIn; ++K)
            if (GregorySideTurnsPast(FPatchEdges->Edge(K), GregorySideTurnLimit)) {
                Scheme = sptCoonsGregory;
                GregoryStandsIn = true;
            }
    switch (Scheme) {
        case sptLinearCoonsBezier:
        case sptCubicCoonsBezier:
            FSurface = BuildBezierCoonsPatch(*FPatchEdges, Type == sptCubicCoonsBezier);
            break;
        case sptCoons:
            FSurface = BuildCoonsPatch(*FPatchEdges);
            break;
        case sptGregory:
            FSurface = BuildGregoryPatch(*FPatchEdges);
            break;
        case sptCoonsBrown:
            FSurface = std::make_unique<TXTCoonsBrownPatch>(*FPatchEdges);
            break;
        default: {
            auto Patch = std::make_unique<TXTCoonsGregoryPatch>(*FPatchEdges);
            Patch->GregoryStandsIn = GregoryStandsIn;
            // A side followed at even speed carries the joints of its map into the twists, which
            // would fold the patch in thin bands before them; so does a cross derivative whose
            // own derivative jumps at a knot inside the side (a cut's, joined of pieces): the
            // patch turned over in a band a hundred-thousandth wide across it.
            for (int K = 0; K < FPatchEdges->Count(); ++K)
                Patch->SmoothTwists = Patch->SmoothTwists || FPatchEdges->Edge(K).EvenSpeed() ||
                                      CornerInside(FPatchEdges->Edge(K).CrossDerivative().Spline());
            FSurface = std::move(Patch);
            break;
        }
    }
}

void TXTPatchFace::BuildNPatch(std::unique_ptr<TFootprintNPatch> Patch) {
    // A loop that does not close, or whose footprint has no sectors, gives the face no patch.
    if (Patch == nullptr || !Patch->FootprintValid()) return;
    // Nor does one whose sectors' lines meet at their corners but run parallel somewhere inside
    // (a loop bent inwards at two corners can lay its foci in line with the centre): the sector
    // has no points there.
    // The facets are made from the grids when something asks for them (the display, a query): the
    // fold check reads the grids.
    try {
        if (FSectorGrids.capacity() == 0) FSectorGrids.swap(SpareSectorGrids());
        Patch->SampleSectorGrids(FSectorGrids);
    } catch (const EError&) {
        GiveBackGrids(FSectorGrids);
        return;
    }
    FSectorGridDensity = std::max(Patch->SectorGridDensity, 1);
    FNPatch = std::move(Patch);
}

namespace {

// The sides of a face's loop end where the network's vertices joined their cut points, which lie
// apart by what the cuts and a bead's stored place leave: a share of the network's size, in
// whatever unit it is drawn. Ends of neighbouring sides closer than twice the widest such gap of
// the loop meet.
double LoopCornerTolerance(const std::vector<TBSpline*>& Sides) {
    const std::size_t N = Sides.size();
    double Widest = 0, Size = 0;
    for (std::size_t I = 0; I < N; ++I) {
        const TBSpline* A = Sides[I];
        const TBSpline* B = Sides[(I + 1) % N];
        if (A == nullptr || B == nullptr || A->Count() == 0 || B->Count() == 0) continue;
        const TMVector A0 = A->First()->Vector(), A1 = A->Last()->Vector();
        const TMVector B0 = B->First()->Vector(), B1 = B->Last()->Vector();
        Size = std::max(Size, VectorDistance(A0, A1));
        Widest = std::max(Widest, std::min({VectorDistance(A0, B0), VectorDistance(A0, B1), VectorDistance(A1, B0),
                                            VectorDistance(A1, B1)}));
    }
    return std::max(2 * Widest, 1e-12 * Size);
}

}  // namespace

void TXTPatchFace::FillNPatch(TFootprintNPatch& Patch, bool Ribbons) {
    // The corners of a network's faces as the four-sided patches take them: a neighbour's tangent a
    // few degrees off the plane of a side and its ribbon is fitted in the plane, and what stands out
    // dies away near the corner, so that the patch keeps the ribbon's plane along the side.
    Patch.CornerOffPlane = CornerOffPlane;
    Patch.TraceReach = CornerTraceReach;
    std::vector<TBSpline*> Sides;
    std::vector<const TBSpline*> Crossing;
    auto It = FinIterator();
    while (It->MoveNext()) {
        auto* F = static_cast<TXTFin*>(It->Current());
        auto* E = static_cast<TXTEdge*>(F->GetEdge());
        Sides.push_back(&E->GetSpline().Spline());
        Crossing.push_back(Ribbons ? &F->Ribbon().Spline() : nullptr);
    }
    Patch.CornerTolerance = LoopCornerTolerance(Sides);
    for (std::size_t I = 0; I < Sides.size(); ++I) Patch.AddBoundaryCurve(Sides[I], Crossing[I]);
}

std::unique_ptr<TFootprintNPatch> TXTPatchFace::BuildLeastSquaresC0() {
    if (HasForeignFin()) return nullptr;
    auto Patch = std::make_unique<TLeastSquaresNPatch>();
    FillNPatch(*Patch, false);
    Patch->TangentContinuity = 0;
    // The outline projected on its plane, not the regular polygon: with plain distance weights the
    // far sides pull at a corner to first order, and on a regular polygon a sharp corner of a curved
    // face (a 30 degree corner on a square's 90) then folds the patch.
    Patch->FootprintType = RegularFootprint ? 0 : 2;
    Patch->Update();
    return Patch;
}

std::unique_ptr<TFootprintNPatch> TXTPatchFace::BuildLeastSquaresC1() {
    if (HasForeignFin()) return nullptr;
    auto Patch = std::make_unique<TLeastSquaresNPatch>();
    FillNPatch(*Patch, true);
    Patch->TangentContinuity = 1;
    Patch->FootprintType = 2;
    Patch->Update();
    return Patch;
}

std::unique_ptr<TFootprintNPatch> TXTPatchFace::BuildGregoryNPatch() {
    if (HasForeignFin()) return nullptr;
    auto Patch = std::make_unique<TGregoryNPatch>();
    FillNPatch(*Patch, true);
    Patch->FootprintType = 0;
    Patch->Update();
    return Patch;
}

void TXTPatchFace::Draw(IGraphics& Graphics) {
    if (FSurface != nullptr || FNPatch != nullptr || FSubdivisionPatch != nullptr)
        DrawPatch(Graphics);
    else
        TFace::Draw(Graphics);
}

void TXTPatchFace::DrawPatch(IGraphics& Graphics) {
    if (FSurface != nullptr)
        FSurface->Draw(Graphics);
    else if (FNPatch != nullptr)
        FNPatch->Draw(Graphics);
    else if (FSubdivisionPatch != nullptr)
        FSubdivisionPatch->Draw(Graphics);
}

void TXTPatchFace::DrawWithOptions(IGraphics& G, std::uint16_t Options, double Scale) {
    const auto Has = [Options](TXTSurfaceDrawOption O) { return ((Options >> O) & 1u) != 0; };
    if (Has(sdoSurfaces)) DrawPatch(G);
    if (Has(sdoSurfacePolygons) && FSurface != nullptr) FSurface->DrawControlNet(G);
    if (Has(sdoSurfaceNormals)) DrawBoundaryNormals(G, Scale);
    if (Has(sdoLocalFacePolygons)) DrawInset(G);
    if (Has(sdoLocalEdges)) {
        if (FNPatch != nullptr)
            FNPatch->DrawBoundary(G);
        else
            FPatchEdges->DrawCurves(G);
    }
    if (Has(sdoLocalEdgeTangents)) {
        if (FNPatch != nullptr)
            FNPatch->DrawCrossTangents(G, Scale);
        else
            FPatchEdges->DrawRibbons(G, Scale);
    }
    if (Has(sdoLocalEdgeDerivatives)) {
        if (FNPatch != nullptr)
            FNPatch->DrawCrossDerivatives(G);
        else
            FPatchEdges->DrawCrossDerivatives(G);
    }
    if (Has(sdoLocalEdgeNormals)) FPatchEdges->DrawNormals(G, Scale);
}

void TXTPatchFace::DrawBoundaryNormals(IGraphics& G, double Scale) {
    if (FSurface == nullptr) return;
    TDigitisationParameters Us, Vs;
    FSurface->SampleParameters(100, 100, Us, Vs);
    const auto Run = [&](bool AlongV, double Fixed, const TDigitisationParameters& Params) {
        TMVector Previous;
        for (std::size_t I = 0; I < Params.size(); ++I) {
            const TSurfaceDerivatives D =
                AlongV ? FSurface->EvaluateDerivatives(Fixed, Params[I]) : FSurface->EvaluateDerivatives(Params[I], Fixed);
            const TMVector N = VectorNormalise(VectorCross(D.Sv, D.Su));
            const TMVector Tip = VectorAdd(D.S, VectorScale(N, Scale));
            G.LineVectors(D.S, Tip);
            if (I > 0) G.LineVectors(Previous, Tip);
            Previous = Tip;
        }
    };
    Run(true, FSurface->MinU(), Vs);
    Run(true, FSurface->MaxU(), Vs);
    Run(false, FSurface->MinV(), Us);
    Run(false, FSurface->MaxV(), Us);
}

void TXTPatchFace::AddParameterLines(TPolylineList& List, int SurfaceCount) {
    if (FSurface != nullptr) {
        FSurface->AddParameterLines(List, 0, SurfaceCount);
    } else if (FNPatch != nullptr) {
        // The N-patch starts its list afresh; the lines of the faces before this one must stay.
        TPolylineList Lines;
        FNPatch->AddParameterLines(Lines);
        AppendPolylines(List, Lines);
    } else if (FSubdivisionPatch != nullptr) {
        FSubdivisionPatch->AddEdgeLines(List);
    }
}

void TXTPatchFace::AddPolygons(TPolygonList& List, std::uint8_t Purpose) {
    if (FSurface != nullptr)
        AppendPolygons(List, FSurface->CreatePolygonsFor(Purpose, 1));
    else if (FNPatch != nullptr) {
        // The facets the build sampled, made from its grids or by sampling the patch again, which
        // gives the very same ones; not kept for a list that takes copies.
        if (FPolygons != nullptr)
            List.AddCopies(FPolygons.get());
        else if (!FSectorGrids.empty())
            List.AddCopies(TFootprintNPatch::PolygonsFromSectorGrids(FSectorGrids, FSectorGridDensity).get());
        else
            List.AddCopies(FNPatch->CreatePolygons().get());
    }
    else if (FSubdivisionPatch != nullptr)
        AppendPolygons(List, FSubdivisionPatch->CreatePolygons());
}

void TXTPatchFace::Assign(const TFace& Source) {
    TFace::Assign(Source);
    const auto* Other = dynamic_cast<const TXTPatchFace*>(&Source);
    if (Other == nullptr) return;
    FreePatches();
    RegularFootprint = Other->RegularFootprint;
    FPatchEdges->Assign(*Other->FPatchEdges);
    if (const auto* B = dynamic_cast<const TBSplineSurface*>(Other->FSurface.get()))
        FSurface = CloneBSplineSurface(*B);
    else if (const auto* Gr = dynamic_cast<const TGregorySurface*>(Other->FSurface.get()))
        FSurface = CloneGregorySurface(*Gr);
    else if (dynamic_cast<const TXTCoonsBrownPatch*>(Other->FSurface.get()) != nullptr)
        FSurface = std::make_unique<TXTCoonsBrownPatch>(*FPatchEdges);
    else if (const auto* CG = dynamic_cast<const TXTCoonsGregoryPatch*>(Other->FSurface.get())) {
        auto Patch = std::make_unique<TXTCoonsGregoryPatch>(*FPatchEdges);
        Patch->GregoryStandsIn = CG->GregoryStandsIn;
        Patch->SmoothTwists = CG->SmoothTwists;
        FSurface = std::move(Patch);
    }
    // N-patches are not copied: their facets are, made now where the other face has not made them.
    if (Other->FNPatch != nullptr) Other->Polygons();
    if (Other->FPolygons != nullptr) FPolygons = Other->FPolygons->Clone();
    if (Other->FSubdivisionPatch != nullptr) {
        FSubdivisionPatch = std::make_unique<TXTSubDivisionPatch>(this);
        FSubdivisionPatch->Levels = Other->FSubdivisionPatch->Levels;
        FSubdivisionPatch->Generate();
        FSubdivisionPatch->CopySidePoints(*Other->FSubdivisionPatch);
    }
}

void TXTPatchFace::RemakeSubdivisionPolygons() {
    KnownFold = -1;
    if (FSubdivisionPatch != nullptr) FPolygons = FSubdivisionPatch->CreatePolygons();
}

TXTPatchFace* TXTPatchFaces::Face(int Index) const { return dynamic_cast<TXTPatchFace*>(TFaces::Face(Index)); }

}  // namespace sarnova
