#include "curvenet/XTSurface.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "curvenet/FaceFinder.h"
#include "curvenet/XTCrossBoundary.h"
#include "curvenet/XTCurve.h"
#include "curvenet/XTEdges.h"
#include "curvenet/XTFoldCheck.h"
#include "curvenet/XTPatchComplex.h"
#include "curvenet/XTReferencePoints.h"
#include "curvenet/XTSubDivisionPatch.h"
#include "document/Geometry.h"
#include "document/GeometryFile.h"
#include "foundation/BlockCount.h"
#include "foundation/TextUtils.h"
#include "foundation/Console.h"
#include "foundation/NumberText.h"
#include "foundation/Errors.h"
#include "foundation/PolyList.h"
#include "foundation/Polygon.h"
#include "foundation/PositionIndex.h"
#include "foundation/TextFile.h"
#include "foundation/VectorRegisters.h"
#include "surfaces/SurfaceList.h"

namespace sarnova {

namespace {

// Cut points of different curves closer than this share of the network's size (the diagonal of its
// curves' box) on every axis are one vertex: 0.005 on a network 50 units across. What rounding and
// a file's six decimals of a bead's address leave between a bead and its host's cut there is a few
// hundred-millionths of the size; the cut points a designer draws apart lie hundredths of it apart.
// A share, not a length: the same network drawn as a model, in metres or in millimetres joins its
// cut points alike (a fixed length ran a model's stations together and let a hull drawn in
// millimetres drop its stations' feet).
constexpr double VertexShare = 1e-4;
constexpr double VertexTolerance = 0.005;  // for a network of no size
// Where joining would take a piece of a curve away: a millionth of the size, some thirty times what
// rounding leaves between a bead and its host's cut.
constexpr double FineVertexShare = 1e-6;

double VertexToleranceFor(const TMBox& Box) {
    const double Size = VectorDistance(Box.Min, Box.Max);
    if (!(Size > 0) || !std::isfinite(Size)) return VertexTolerance;
    return VertexShare * Size;
}

void WriteConsole(const std::string& Line) {
    if (GConsole) GConsole->WriteLine(Line);
}

// The local time in the user's long time format.
std::string TimeText() {
    const std::time_t Now = std::time(nullptr);
    std::tm Local{};
    localtime_r(&Now, &Local);
    char Text[64];
    const std::size_t Length = std::strftime(Text, sizeof Text, "%X", &Local);
    return std::string(Text, Length);
}

// The text after the first "=", at most 255 characters; the whole line without one.
std::string ValueOf(const std::string& Line) {
    const std::size_t Eq = Line.find('=');
    return (Eq == std::string::npos ? Line : Line.substr(Eq + 1)).substr(0, 255);
}

IXTPatchFace* PatchFaceOf(TFace* Face) { return dynamic_cast<IXTPatchFace*>(Face); }

}  // namespace

// ---- TXTCurveReferences ----

TXTCurve* TXTCurveReferences::Curve(int Index) const { return dynamic_cast<TXTCurve*>(Items(Index)); }

void TXTCurveReferences::GetExtents(TMBox& Box) const {
    InitEmptyBox(Box);
    for (int I = 0; I < Count(); ++I)
        if (TXTCurve* C = Curve(I)) Box = UniteBoxes(Box, C->Extents());
}

// ---- TXTSurfaceBase ----

TXTSurfaceBase::TXTSurfaceBase()
    : FCurves(std::make_unique<TXTCurveReferences>(this)), FSurfaces(std::make_unique<TSurfaces>()) {}

TXTSurfaceBase::~TXTSurfaceBase() {
    // The curves must not hear from a half-destroyed surface.
    NotifyDestroying();
    FSurfaces.reset();
    FCurves.reset();
}

void TXTSurfaceBase::SetOptions(const TXTSurfaceOptions& Options) {
    FOptions = Options;
    Changed();
}

void TXTSurfaceBase::Changed() {
    FUpToDate = false;
    TXTNode::Changed();
}

void TXTSurfaceBase::Regenerate() {
    if (FUpToDate) return;
    // Mostly asked for while drawing, after the drawing libraries may have left the wide registers'
    // upper halves in use: the whole generation would wait on them (a network took 1.14 to 1.19
    // times as long).
    ClearUpperVectorHalves();
    TXTNode::Regenerate();
    Generate();
    DoChange();
    FUpToDate = true;
}

void TXTSurfaceBase::DoChange() {
    if (OnRegenerated) OnRegenerated(this);
}

void TXTSurfaceBase::Clear() { FCurves->Clear(); }

void TXTSurfaceBase::DropUnresolvedCurves() {
    // Every entry is looked for, so that the ones found follow their curves from now on.
    const bool Keep = KeepsUnfoundNames && KeepsUnfoundNames();
    for (int I = FCurves->Count() - 1; I >= 0; --I) {
        if (I >= FCurves->Count() || FCurves->Items(I) || Keep) continue;
        if (IsKeptName && IsKeptName(FCurves->Reference(I).GetName())) continue;
        WriteConsole("Surface " + GetName() + ": curve " + FCurves->Reference(I).GetName() +
                     " not found, removed from the surface's curves");
        FCurves->Delete(I);
    }
}

void TXTSurfaceBase::ResolveReferences() { DropUnresolvedCurves(); }

void TXTSurfaceBase::ValidateReferences() { DropUnresolvedCurves(); }

void TXTSurfaceBase::SaveToText(TTextWriter& F) {
    F.WriteLine("Name=" + GetName());
    F.WriteLine("Options=" + SurfaceOptionsToText(FOptions));
    F.WriteLine("NumCurves=" + std::to_string(FCurves->Count()));
    // A name a file's list held whole that no curve bears is written as a file keeps a name: cut.
    for (int I = 0; I < FCurves->Count(); ++I) F.WriteLine(std::string(KeyValueText(FCurves->Reference(I).GetName())));
}

void TXTSurfaceBase::LoadFromText(TTextReader& F) {
    static constexpr std::string_view Keys[] = {"NAME", "OPTIONS", "NUMCURVES"};
    SetName(ValueOf(ReadKeyLine(F, "Name", Keys)));
    // The options line is left out by older files.
    const TTextReader::TMark Start = F.Mark();
    if (const std::string Line = F.ReadLine(); Line.find("Options") != std::string::npos) {
        // A field the reader would take for its default is kept as the file has it, with its block.
        if (const std::string Field = SurfaceOptionsFieldNotRead(ValueOf(Line)); !Field.empty())
            throw EGeometryError("line " + std::to_string(F.LastLineNumber()) + " holds \"" + Line.substr(0, 60) + "\", where " +
                                 Field.substr(0, 60) + " is no value of its field");
        FOptions = ReadSurfaceOptions(ValueOf(Line), GetName());
    } else {
        F.Restore(Start);
    }
    const int N = StrToInt(ValueOf(ReadKeyLine(F, "NumCurves", Keys)));
    for (int I = 0; I < N; ++I) {
        // A damaged count must not read on for ever past the end of the text.
        if (F.Eof()) throw EError("TXTSurfaceBase.LoadFromText - The list of curve names ends early");
        // Cut as a curve's own name is when it is read (ValueOf), so that a long name still names it; whole
        // while the file is read, so that two long names alike up to the cut mean two curves.
        FCurves->AddByName(ListNamesReadWhole() ? F.ReadLine() : F.ReadLine().substr(0, 255));
    }
}

void TXTSurfaceBase::ExportWithCurves(const std::filesystem::path& FileName) {
    TTextWriter F;
    for (int I = 0; I < FCurves->Count(); ++I) {
        TXTNode* C = FCurves->Items(I);
        if (!C) continue;
        F.WriteLine("[" + ClassNameOf(typeid(*C)) + "]");
        C->SaveToText(F);
        F.WriteLine("");
    }
    F.WriteLine("[" + ClassNameOf(typeid(*this)) + "]");
    SaveToText(F);
    F.WriteLine("");
    F.SaveToFile(FileName);
}

// ---- TXTSurface ----

TXTSurface::TXTSurface() : FManifold(NewManifold()) {}

std::unique_ptr<TManifold> TXTSurface::NewManifold() {
    auto M = std::make_unique<TManifold>();
    UseXTEdgeFactories(*M);
    // Edges take the Bezier flag the options have when they are made.
    M->EdgeFactory = [this](TManifold* Owner) {
        auto E = std::make_unique<TXTEdge>(Owner);
        E->ForceBezier = Options().ForceBezierEdges;
        return E;
    };
    M->FaceFactory = [this](TManifold* Owner) { return NewFace(Owner); };
    return M;
}

TXTSurface::~TXTSurface() {
    NotifyDestroying();
    FPatchFaces.Clear();
    Surfaces().Clear();
    FManifold.reset();
}

std::unique_ptr<TFace> TXTSurface::NewFace(TManifold* AManifold) { return std::make_unique<TXTPatchComplex>(AManifold); }

const TXTPatchFaces& TXTSurface::GetPatchFaces() {
    if (!IsUpToDate()) Regenerate();
    return FPatchFaces;
}

void TXTSurface::Assign(TXTSurface& Other) {
    Curves().AssignNames(Other.Curves());
    FPatchFaces.Clear();
    Surfaces().Clear();
    FBuilt.clear();
    FCrossings.reset();
    FTangentVertices.reset();
    ForgetWhereFound();
    FNetworkInputs.clear();
    FOpenedFace = FClosedFace = -1;
    FManifold->Assign(*Other.FManifold);
    CollectSurfaces();
}

void TXTSurface::Clear() {
    FPatchFaces.Clear();
    Surfaces().Clear();
    FBuilt.clear();
    FCrossings.reset();
    FTangentVertices.reset();
    ForgetWhereFound();
    FNetworkInputs.clear();
    FOpenedFace = FClosedFace = -1;
    FManifold->Clear();
    TXTSurfaceBase::Clear();
}

void TXTSurface::Generate() {
    FFinderRan = false;
    WriteConsole("[" + TimeText() + "] Begin Generating Surface: " + GetName());
    ClearInfoMessages();
    RegenerateCurves();
    std::vector<std::vector<TBeadAddress>> Cuts;
    std::vector<std::size_t> Offsets;
    std::vector<double> Inputs = NetworkInputs(Cuts, Offsets);
    if (FGenerated && FBuiltOptions == Options() && !FNetworkInputs.empty() && Inputs == FNetworkInputs) {
        // Nothing the surface is made of changed: every face, edge and patch stands as it is, and
        // the messages of the generation that made them are given again.
        FPatchesBuilt = 0;
        for (const TInfoMessage& M : FMessages) ReportInfo(M);
        WriteConsole("[" + TimeText() + "] End Generating Surface: " + GetName());
        if (OnGenerated) OnGenerated(this);
        return;
    }
    const std::unordered_set<const TXTCurve*> Changed = ChangedCurves(Inputs, Offsets);
    FChangedCurves = Changed;
    FNetworkInputs.clear();
    FMessages.clear();
    FPatchesBuilt = 0;
    FPatchFaces.Clear();
    Surfaces().Clear();
    // After a change of the curves alone the faces usually stay: the previous manifold is kept
    // aside until the new edges show whether they do.
    std::unique_ptr<TManifold> Previous;
    if (FGenerated && FBuiltOptions == Options()) {
        Previous = std::move(FManifold);
        FManifold = NewManifold();
    } else {
        FCrossings.reset();
        FManifold->Clear();
        FBuilt.clear();
    }
    FGenerated = false;
    FBuiltOptions = Options();

    BuildEdges(Cuts);
    FChangedEdges.clear();
    bool FacesKept = Previous != nullptr && KeepFaces(*Previous, *FManifold, Changed);
    FFacesKept = FacesKept;
    // The network as cut now, its faces not yet found.
    std::unique_ptr<TManifold> Fresh;
    if (FacesKept) {
        Fresh = std::move(FManifold);
        FManifold = std::move(Previous);
        // The outline face is judged again from the new shapes.
        if (FOpenedFace >= 0 && FOpenedFace < FManifold->Faces().Count())
            FManifold->Faces().Face(FOpenedFace)->Exterior = 0;
        if (FClosedFace >= 0 && FClosedFace < FManifold->Faces().Count())
            FManifold->Faces().Face(FClosedFace)->Exterior = 1;
    } else {
        FCrossings.reset();
        Previous.reset();
        FBuilt.clear();
    }
    FOpenedFace = FClosedFace = -1;
    if (FManifold->Edges().Count() <= 2) {
        TInfoMessage M;
        M.Text = "Atleast three curves/edges are required to generate a surface";
        Report(M);
        return;
    }
    // The curves' pieces as cut, to tell which the face finder leaves without a face.
    std::vector<TCurvePiece> Pieces;
    std::optional<TOutline> Outline;
    // Whether the finder has run on this generation's network, and whether it failed.
    bool Found = false, FinderFailed = false;
    if (FacesKept) {
        Outline = JudgeOutline();
        // The finder reads the network through its numbering (the same, since the faces are kept),
        // the straight lengths of its edges, and the loops the order of the edges round the vertices
        // gives: where the shortest loops miss a face (an L, a U) it takes those loops for the faces.
        // That order follows the directions in which the curves leave the vertices, so a curve
        // reshaped between vertices that stay where they are (a point moved mid-span) can change the
        // loops, and with them the faces, though no length changed: where the loops are not those
        // the finder traced when it last ran, it runs again. Otherwise, with every vertex where it
        // stood when the finder found the faces kept, every length is the same to the last bit, and
        // the finder, which is deterministic, would take the same seeds in the same order, grow the
        // same shortest-path trees and close the same loops from the same fins: its answer is the
        // faces kept. It reads nothing else of the curves' shapes, nor the vertex normals, which it
        // only sets at its end. Keeping the numbering and the order of the crossings along every
        // curve is not enough: the lengths order the seeds, the trees and the candidate loops, and
        // on a network whose loops are not all forced (the one loop left open on a disc, a short
        // loop through every vertex of a small closed network, a loop touching a face found before)
        // other lengths close other loops.
        // Nor is it needed where the finder, run on the network as it now stands, would repeat step
        // by step the run that last found the faces (FinderWouldRepeat, which says why: the same
        // numbering, the same loops round the vertices, and lengths so near those read then that
        // none of the run's comparisons turns). It would find the faces that run found, which are
        // the faces kept: taken from that run, or found the same by it. Only a nudge passes: two
        // values the run compares can lie a ten-thousandth of an edge apart.
        // Traced once, on the faces kept, which have the numbering of the network as now cut and its
        // edges' shapes, and whose unchanged edges need not be cut again to give their directions:
        // where they also take the edges round each vertex in the order the network cut now does
        // (which the trace reads), the loops are those of that network, and the witness and the
        // finder are handed them instead of cutting every edge of it again.
        // The loop the finder leaves open counts even where the outline is judged afresh and opened
        // whichever loop that is: the faces take their directions, first fins and order from it
        // (SettleFaceLoops), and a face's patch is built from its fins in their order: a face of
        // five sides or more run the other way round can come out millimetres off. A move that turns
        // which loop stays open must give the faces of a build from scratch.
        const TLoopNumbers Traced = TraceLoopNumbers(*FManifold);
        std::optional<bool> NumberedAsCut;
        const auto FreshLoops = [&]() -> const TLoopNumbers* {
            if (!NumberedAsCut) NumberedAsCut = NumberedAlike(*FManifold, *Fresh);
            return *NumberedAsCut ? &Traced : nullptr;
        };
        if (!TracedAsWitnessed(Traced, FFinderWitness) ||
            (!VerticesWhereFound() && !FinderWouldRepeat(*Fresh, FFinderWitness, FreshLoops()))) {
            // Which loop a build from scratch leaves open, and which loops it takes where the curves
            // leave the vertices in another order, is the finder's to say on the network as it now
            // stands: where it says otherwise than the faces kept, they go, and the surface is the
            // one the saved file reopens to.
            Pieces = CurvePieces(*Fresh);
            // The normals are set only where its faces are taken: working them out reads every
            // edge's shape.
            FinderFailed = FindFacesNoted(*Fresh, FreshLoops(), false);
            if (FinderFailed || !SameFaces(*FManifold, *Fresh)) {
                if (!FinderFailed)
                    for (int I = 0; I < Fresh->Vertices().Count(); ++I) Fresh->Vertices().Vertex(I)->UpdateNormal();
                FManifold = std::move(Fresh);
                FacesKept = FFacesKept = false;
                FBuilt.clear();
                FCrossings.reset();
                FLoopAreas.clear();
                Outline.reset();
                Found = true;
            }
        }
        Fresh.reset();
    }
    if (!FacesKept && !Found) Pieces = CurvePieces(*FManifold);
    if (!FacesKept && !Found) FinderFailed = FindFacesNoted(*FManifold);
    if (!FacesKept && FinderFailed) {
        TInfoMessage M;
        M.Text = "Quillmoor Failed";
        Report(M);
        ReportWhereFacesFailed();
        return;
    }
    if (!FacesKept) ReportPiecesLeftOff(Pieces);
    OpenOverlappingFace(Outline ? *Outline : JudgeOutline());
    KeepCurvesOnLongEdges();
    if (!BuildCrossTangents()) return;
    BuildPatches(FacesKept, FacesBesideClosePoints());
    if (Options().PatchType == sptSubdivision) MatchSubdivisionSides(*FManifold);
    CollectSurfaces();
    FGenerated = true;
    FNetworkInputs = std::move(Inputs);
    FNetworkOffsets = std::move(Offsets);
    WriteConsole("[" + TimeText() + "] End Generating Surface: " + GetName());
    if (OnGenerated) OnGenerated(this);
}

bool TXTSurface::VerticesWhereFound() const {
    const TVertices& Vertices = FManifold->Vertices();
    if (FFoundAt.size() != static_cast<std::size_t>(Vertices.Count())) return false;
    for (int I = 0; I < Vertices.Count(); ++I) {
        const TMVector& P = Vertices.Vertex(I)->Position;
        const TMVector& Q = FFoundAt[static_cast<std::size_t>(I)];
        if (!(P.X == Q.X && P.Y == Q.Y && P.Z == Q.Z)) return false;
    }
    return true;
}

void TXTSurface::ForgetWhereFound() {
    FFoundAt.clear();
    FFinderWitness = TFinderWitness();
}

bool TXTSurface::FindFacesNoted(TManifold& Network, const TLoopNumbers* Traced, bool Normals) {
    FFinderRan = true;
    const bool Failed = FindFaces(Network, true, &FFinderWitness, Traced, Normals);
    if (Failed)
        ForgetWhereFound();
    else
        NoteWhereFound(Network);
    return Failed;
}

void TXTSurface::NoteWhereFound(TManifold& Network) {
    FFoundAt.clear();
    for (int I = 0; I < Network.Vertices().Count(); ++I) FFoundAt.push_back(Network.Vertices().Vertex(I)->Position);
}

std::vector<TXTSurface::TCurvePiece> TXTSurface::CurvePieces(TManifold& Network) {
    std::vector<TCurvePiece> Pieces;
    for (int I = 0; I < Network.Edges().Count(); ++I)
        if (auto* E = dynamic_cast<TXTEdge*>(Network.Edges().Edge(I)); E != nullptr && E->Curve != nullptr)
            Pieces.push_back({E->Curve, E->StartAddress, E->EndAddress});
    return Pieces;
}

void TXTSurface::ReportPiecesLeftOff(const std::vector<TCurvePiece>& Pieces) {
    const std::vector<TCurvePiece> Kept = CurvePieces(*FManifold);
    if (Kept.size() == Pieces.size()) return;
    const auto Same = [](const TCurvePiece& A, const TCurvePiece& B) {
        return A.Curve == B.Curve && A.From == B.From && A.To == B.To;
    };
    std::optional<TXTCrossingIndex> Index;
    const TXTReportRoutine Routine = [this](const TInfoMessage& M) { Report(M); };
    for (const TCurvePiece& P : Pieces) {
        if (std::any_of(Kept.begin(), Kept.end(), [&](const TCurvePiece& K) { return Same(K, P); })) continue;
        if (!Index) Index.emplace(*FManifold);
        ReportCurveLeftOff(*P.Curve, P.From, P.To, *Index, Routine);
    }
}

namespace {

bool SameSpline(const TBSpline& A, const TBSpline& B) {
    if (A.GetOrder() != B.GetOrder() || A.Count() != B.Count() || A.KnotType != B.KnotType) return false;
    for (int K = 1; K <= A.KnotCount(); ++K)
        if (!(A.Knot(K) == B.Knot(K))) return false;
    for (int I = 0; I < A.Count(); ++I) {
        const TRPoint& P = *A.Point(I);
        const TRPoint& Q = *B.Point(I);
        if (!(P.X == Q.X && P.Y == Q.Y && P.Z == Q.Z && P.W == Q.W)) return false;
    }
    return true;
}

}  // namespace

bool TXTSurface::KeepFaces(TManifold& Previous, TManifold& Fresh, const std::unordered_set<const TXTCurve*>& Changed) {
    TVertices& OldVertices = Previous.Vertices();
    TVertices& NewVertices = Fresh.Vertices();
    TEdges& OldEdges = Previous.Edges();
    TEdges& NewEdges = Fresh.Edges();
    if (OldVertices.Count() != NewVertices.Count() || OldEdges.Count() != NewEdges.Count()) return false;
    std::unordered_map<const TVertex*, const TVertex*> Counterpart;
    for (int I = 0; I < NewVertices.Count(); ++I) Counterpart[NewVertices.Vertex(I)] = OldVertices.Vertex(I);
    for (int I = 0; I < NewEdges.Count(); ++I) {
        auto* A = static_cast<TXTEdge*>(OldEdges.Edge(I));
        auto* B = static_cast<TXTEdge*>(NewEdges.Edge(I));
        if (A->Curve != B->Curve || Counterpart[B->Fin1()->GetVertex()] != A->Fin1()->GetVertex() ||
            Counterpart[B->Fin2()->GetVertex()] != A->Fin2()->GetVertex())
            return false;
    }
    // A subdivision patch re-parameterises its sides in place, and joined edges read beyond their
    // own pieces: every edge is cut again for them.
    const bool KeepUnchanged = Options().PatchType != sptSubdivision && !Options().JoinAdjacentEdges;
    std::unordered_set<const TVertex*> Moved;
    for (int I = 0; I < NewVertices.Count(); ++I) {
        TVertex* V = OldVertices.Vertex(I);
        const TMVector P = NewVertices.Vertex(I)->Position;
        if (!(V->Position.X == P.X && V->Position.Y == P.Y && V->Position.Z == P.Z)) Moved.insert(V);
        V->Position = P;
    }
    for (int I = 0; I < NewEdges.Count(); ++I) {
        auto* A = static_cast<TXTEdge*>(OldEdges.Edge(I));
        auto* B = static_cast<TXTEdge*>(NewEdges.Edge(I));
        // The piece of a curve that did not change, between the same addresses, comes out as it
        // did. An edge whose Bezier flag the last generation took back (a piece of several spans)
        // is cut again: what comes before reads the piece as the flag of the options makes it.
        const bool Same = KeepUnchanged && A->Curve != nullptr && Changed.count(A->Curve) == 0 &&
                          A->StartAddress == B->StartAddress && A->EndAddress == B->EndAddress &&
                          A->ForceBezier == B->ForceBezier && A->HasSpline();
        if (!Same) {
            std::unique_ptr<TXTBSpline> Before = A->HasSpline() ? A->GetSpline().Clone() : nullptr;
            const bool WasForced = A->ForceBezier;
            A->ForceBezier = B->ForceBezier;
            A->StartAddress = B->StartAddress;
            A->EndAddress = B->EndAddress;
            A->InvalidateSpline();
            if (!KeepUnchanged || Before == nullptr || !SameSpline(Before->Spline(), A->GetSpline().Spline()) ||
                WasForced != A->ForceBezier)
                FChangedEdges.insert(A);
        }
        // The ribbons stay: the tangents make those again that can have changed.
    }
    // The normals follow the new positions, as the face finder leaves them. A normal is worked out
    // from the directions of the edges at its vertex and, at a vertex of two edges, the corners of
    // a face there: where none of these changed it stays.
    FNormalsRedone.clear();
    std::unordered_set<const TVertex*>& Touched = FTouchedVertices;
    Touched = Moved;
    for (const TEdge* E : FChangedEdges)
        for (const TFin* F : {E->Fin1(), E->Fin2()})
            if (F->GetVertex() != nullptr) Touched.insert(F->GetVertex());
    const auto FaceTouched = [&](const TFace* Face) {
        if (Face == nullptr) return false;
        for (const TFin* F : Face->Fins())
            if (Touched.count(F->GetVertex()) != 0) return true;
        return false;
    };
    for (int I = 0; I < OldVertices.Count(); ++I) {
        TVertex* V = OldVertices.Vertex(I);
        bool Again = !KeepUnchanged || Touched.count(V) != 0;
        if (!Again && V->EdgeCount() == 2) {
            const TEdge* First = V->FirstEdge();
            Again = First == nullptr || FaceTouched(First->Fin1()->GetFace()) || FaceTouched(First->Fin2()->GetFace());
        }
        if (Again) {
            V->UpdateNormal();
            FNormalsRedone.insert(V);
        }
    }
    if (!KeepUnchanged)
        for (int I = 0; I < OldEdges.Count(); ++I) FChangedEdges.insert(OldEdges.Edge(I));
    return true;
}

std::unordered_set<const TXTCurve*> TXTSurface::ChangedCurves(const std::vector<double>& Inputs,
                                                              const std::vector<std::size_t>& Offsets) const {
    std::unordered_set<const TXTCurve*> Changed;
    const bool Comparable = !FNetworkInputs.empty() && FNetworkOffsets.size() == Offsets.size();
    for (std::size_t I = 0; I + 1 < Offsets.size(); ++I) {
        const TXTCurve* C = FNetworkCurves[I];
        if (C == nullptr) continue;
        const bool Same = Comparable && Offsets[I + 1] - Offsets[I] == FNetworkOffsets[I + 1] - FNetworkOffsets[I] &&
                          std::equal(Inputs.begin() + static_cast<std::ptrdiff_t>(Offsets[I]),
                                     Inputs.begin() + static_cast<std::ptrdiff_t>(Offsets[I + 1]),
                                     FNetworkInputs.begin() + static_cast<std::ptrdiff_t>(FNetworkOffsets[I]));
        if (!Same) Changed.insert(C);
    }
    return Changed;
}

void TXTSurface::Report(const TInfoMessage& Message) {
    FMessages.push_back(Message);
    ReportInfo(Message);
}

void TXTSurface::RegenerateCurves() {
    FCutCurves.clear();
    FRestingPoints.clear();
    for (int I = 0; I < Curves().Count(); ++I)
        if (TXTCurve* C = Curves().Curve(I)) {
            C->Regenerate();
            FCutCurves.insert(C);
        }
}

void TXTSurface::BuildEdges(const std::vector<std::vector<TBeadAddress>>& Cuts) {
    TMBox Box;
    Curves().GetExtents(Box);
    const double Tolerance = VertexToleranceFor(Box);
    // Every cut point of every span, in the order the spans are cut.
    struct TSpanCuts {
        TXTCurve* Curve;
        int Span;
        std::vector<double> Parameters;
        std::size_t First;  // the number of its first cut point
    };
    std::vector<TSpanCuts> Spans;
    std::vector<TMVector> Places;
    std::vector<const TXTCurve*> CurveOf;
    for (int I = 0; I < Curves().Count(); ++I) {
        TXTCurve* C = Curves().Curve(I);
        if (!C) continue;
        const std::vector<TBeadAddress>& CurveCuts = Cuts[static_cast<std::size_t>(I)];
        for (int S = 0; S < C->Segments().Count(); ++S) {
            TSpanCuts Cut{C, S, {}, Places.size()};
            CutParameters(Cut.Parameters, *C, S, CurveCuts);
            TXTSegment* Span = C->Segments().Items(S);
            Span->Update();
            // A span cut nowhere but at one place gives no edge, and no vertex.
            if (Cut.Parameters.size() < 2) continue;
            for (const double T : Cut.Parameters) {
                TMVector P;
                Span->PositionAt(T, P);
                Places.push_back(P);
                CurveOf.push_back(C);
            }
            Spans.push_back(std::move(Cut));
        }
    }
    // Cut points of different curves within the tolerance are one vertex, numbered as they come.
    TPositionIndex Shared(Tolerance);
    std::vector<int> Joined(Places.size());
    for (std::size_t K = 0; K < Places.size(); ++K) Joined[K] = Shared.FindOrAdd(Places[K]);
    // But where one curve has two cuts in one such vertex, apart by more than rounding leaves
    // between a bead and its host's cut, and two edges come to join the same two vertices, joining
    // takes the curve's piece between its cuts away and makes the two curves beside it one edge
    // twice over: two stations drawn a few millimetres apart on a large hull ran together so at
    // keel, chine and sheer, and no face of the network could be found. There the cut points are
    // joined only within the finer tolerance, and the thin strip between the two curves keeps its
    // faces. Elsewhere such a join stays (a stub shorter than the tolerance makes no edge; a line
    // ending on a curve beside where another crosses it meets that crossing).
    const double Fine = std::min(Tolerance, FineVertexShare * VectorDistance(Box.Min, Box.Max));
    std::vector<bool> Split(static_cast<std::size_t>(Shared.Count()), false);
    {
        std::vector<bool> Collapses(Split.size(), false);
        std::unordered_map<const TXTCurve*, std::vector<std::pair<int, std::size_t>>> ByCurve;
        for (std::size_t K = 0; K < Places.size(); ++K) ByCurve[CurveOf[K]].push_back({Joined[K], K});
        for (auto& [Curve, Cut] : ByCurve) {
            std::sort(Cut.begin(), Cut.end());
            for (std::size_t A = 0; A < Cut.size(); ++A)
                for (std::size_t B = A + 1; B < Cut.size() && Cut[B].first == Cut[A].first; ++B)
                    if (!VectorsEqualWithin(Places[Cut[A].second], Places[Cut[B].second], Fine))
                        Collapses[static_cast<std::size_t>(Cut[A].first)] = true;
        }
        if (std::find(Collapses.begin(), Collapses.end(), true) != Collapses.end()) {
            std::map<std::pair<int, int>, int> Joins;
            for (const TSpanCuts& Cut : Spans)
                for (std::size_t I = Cut.First; I + 1 < Cut.First + Cut.Parameters.size(); ++I)
                    if (Joined[I] != Joined[I + 1]) ++Joins[std::minmax(Joined[I], Joined[I + 1])];
            for (const auto& [Ends, Count] : Joins)
                if (Count > 1)
                    for (const int End : {Ends.first, Ends.second})
                        if (Collapses[static_cast<std::size_t>(End)]) Split[static_cast<std::size_t>(End)] = true;
        }
    }
    // The vertices, numbered in the order their first cut point comes.
    std::vector<TVertex*> VertexOf(Places.size(), nullptr);
    if (std::find(Split.begin(), Split.end(), true) == Split.end()) {
        for (std::size_t K = 0; K < Places.size(); ++K) {
            const int Number = Joined[K];
            VertexOf[K] = Number == FManifold->Vertices().Count() ? FManifold->AddVertex(Places[K]) : FManifold->Vertices().Vertex(Number);
        }
    } else {
        TPositionIndex Apart(Fine);
        std::vector<TVertex*> Whole(static_cast<std::size_t>(Shared.Count()), nullptr);
        std::vector<TVertex*> Part;
        for (std::size_t K = 0; K < Places.size(); ++K) {
            const std::size_t Number = static_cast<std::size_t>(Joined[K]);
            std::size_t Own = 0;
            if (Split[Number]) {
                Own = static_cast<std::size_t>(Apart.FindOrAdd(Places[K]));
                if (Own == Part.size()) Part.push_back(nullptr);
            }
            TVertex*& V = Split[Number] ? Part[Own] : Whole[Number];
            if (V == nullptr) V = FManifold->AddVertex(Places[K]);
            VertexOf[K] = V;
        }
    }
    for (const TSpanCuts& Cut : Spans)
        CutSpan(*Cut.Curve, Cut.Span, Cut.Parameters,
                std::vector<TVertex*>(VertexOf.begin() + static_cast<std::ptrdiff_t>(Cut.First),
                                      VertexOf.begin() + static_cast<std::ptrdiff_t>(Cut.First + Cut.Parameters.size())));
    DropDoubledEdges(Tolerance);
    DropDanglingVertices();
    // Removed tails leave holes in the containers, which would make every index lookup of the face
    // finder a tree walk.
    FManifold->Pack();
}

void TXTSurface::CollectCuts(TXTCurve& C, std::vector<TBeadAddress>& Cuts) {
    Cuts.clear();
    // Outside a generation (a caller asking directly) the list is read as it stands.
    std::unordered_set<const TXTNode*> Local;
    const std::unordered_set<const TXTNode*>* Listed = &FCutCurves;
    if (FCutCurves.empty()) {
        for (int I = 0; I < Curves().Count(); ++I)
            if (TXTCurve* L = Curves().Curve(I)) Local.insert(L);
        Listed = &Local;
    }
    const auto InSurface = [Listed](const TXTNode* N) { return Listed->count(N) != 0; };
    const auto Take = [&](const TBeadAddress& A) { Cuts.push_back(A); };

    const TXTReferences& Dependents = C.Dependents();
    for (int I = 0; I < Dependents.Count(); ++I) {
        auto* D = dynamic_cast<TXTCurve*>(Dependents.OwnerOf(I));
        if (!D) continue;
        if (InSurface(D)) {
            for (TXTReferencePoint* R : PointsResting(*D, &C)) {
                TBeadAddress A;
                R->GetBeadAddress(A);
                Take(A);
            }
            continue;
        }
        // A surface curve that repeats a bead this outside curve holds on C.
        const TXTReferences& Further = D->Dependents();
        for (int J = 0; J < Further.Count(); ++J) {
            auto* E = dynamic_cast<TXTCurve*>(Further.OwnerOf(J));
            if (!E || !InSurface(E)) continue;
            for (int P = 0; P < E->PointCount(); ++P) {
                auto* R = dynamic_cast<TXTPointIndexReference*>(E->PointAt(P));
                if (!R || R->GetTargetNode() != D) continue;
                auto* Bead = dynamic_cast<TXTBead*>(R->ReferencedVertex());
                if (!Bead || Bead->GetTargetNode() != &C) continue;
                TBeadAddress A;
                Bead->GetBeadAddress(A);
                Take(A);
            }
        }
    }
}

const std::vector<TXTReferencePoint*>& TXTSurface::PointsResting(TXTCurve& D, const TXTNode* Host) {
    static const std::vector<TXTReferencePoint*> None;
    // Outside a generation (a caller asking directly) the curve is read as it stands.
    if (FCutCurves.empty()) FRestingPoints.clear();
    const auto [It, New] = FRestingPoints.try_emplace(&D);
    if (New)
        for (int P = 0; P < D.PointCount(); ++P)
            if (auto* R = dynamic_cast<TXTReferencePoint*>(D.PointAt(P)))
                if (const TXTNode* Target = R->GetTargetNode()) It->second[Target].push_back(R);
    const auto Found = It->second.find(Host);
    return Found == It->second.end() ? None : Found->second;
}

void TXTSurface::CutParameters(std::vector<double>& Parameters, TXTCurve& C, int SpanIndex) {
    std::vector<TBeadAddress> Cuts;
    CollectCuts(C, Cuts);
    CutParameters(Parameters, C, SpanIndex, Cuts);
}

void TXTSurface::CutParameters(std::vector<double>& Parameters, TXTCurve& C, int SpanIndex,
                               const std::vector<TBeadAddress>& Cuts) {
    Parameters.clear();
    TXTSegment* Span = C.Segments().Items(SpanIndex);
    const double MinT = Span->MinT();
    const double MaxT = Span->MaxT();
    for (const TBeadAddress& A : Cuts) {
        if (A.SegmentIndex != SpanIndex || A.T == MinT || A.T == MaxT) continue;
        if (Parameters.empty() || A.T != Parameters.back()) Parameters.push_back(A.T);
    }
    Span->AddCutParameters(Parameters);
    std::sort(Parameters.begin(), Parameters.end());
    Parameters.erase(std::unique(Parameters.begin(), Parameters.end()), Parameters.end());
    if (Parameters.empty() || Parameters.front() > MinT) Parameters.insert(Parameters.begin(), MinT);
    if (MaxT > Parameters.back()) Parameters.push_back(MaxT);
}

void TXTSurface::CutSpan(TXTCurve& C, int SpanIndex, const std::vector<double>& Parameters, const std::vector<TVertex*>& At) {
    for (std::size_t I = 0; I + 1 < Parameters.size(); ++I) {
        TVertex* V0 = At[I];
        TVertex* V1 = At[I + 1];
        if (V0 == V1) continue;
        auto* E = static_cast<TXTEdge*>(FManifold->AddEdge(V0, V1));
        E->Curve = &C;
        E->StartAddress = {SpanIndex, Parameters[I]};
        E->EndAddress = {SpanIndex, Parameters[I + 1]};
    }
}

namespace {

// Count + 1 points of the edge's piece of its curve, evenly in its span's parameter.
std::vector<TMVector> EdgePoints(const TXTEdge& E, int Count) {
    std::vector<TMVector> P(static_cast<std::size_t>(Count + 1));
    TXTSegment* Span = E.Curve->Segments().Items(E.StartAddress.SegmentIndex);
    for (int K = 0; K <= Count; ++K)
        Span->PositionAt(E.StartAddress.T + (E.EndAddress.T - E.StartAddress.T) * K / Count, P[static_cast<std::size_t>(K)]);
    return P;
}

// Whether every point of Points lies within Tolerance of the polyline Line.
bool WithinOfLine(const std::vector<TMVector>& Points, const std::vector<TMVector>& Line, double Tolerance) {
    for (const TMVector& P : Points) {
        bool Near = false;
        for (std::size_t K = 0; K + 1 < Line.size() && !Near; ++K) {
            const TMVector D = VectorFromTo(Line[K], Line[K + 1]);
            const double Along = VectorDot(D, D);
            const double T = Along > 0 ? std::clamp(VectorDot(VectorFromTo(Line[K], P), D) / Along, 0.0, 1.0) : 0.0;
            Near = VectorDistance(VectorAddScaled(Line[K], T, D), P) <= Tolerance;
        }
        if (!Near) return false;
    }
    return true;
}

}  // namespace

void TXTSurface::DropDoubledEdges(double Tolerance) {
    // Two edges joining the same two vertices along one line are one curve drawn twice: no face lies
    // between them, and the face finder, finding none, would give up on the whole network. The later
    // curve's edge goes; the surface passes through the earlier one.
    TEdges& Edges = FManifold->Edges();
    std::map<std::pair<const TVertex*, const TVertex*>, std::vector<TXTEdge*>> ByEnds;
    std::vector<TXTEdge*> Doubled;
    constexpr int Steps = 32;
    for (int I = 0; I < Edges.Count(); ++I) {
        auto* E = dynamic_cast<TXTEdge*>(Edges.Edge(I));
        if (E == nullptr || E->Curve == nullptr || E->Fin1() == nullptr || E->Fin2() == nullptr) continue;
        const TVertex* A = E->Fin1()->GetVertex();
        const TVertex* B = E->Fin2()->GetVertex();
        if (A == nullptr || B == nullptr || A == B) continue;
        std::vector<TXTEdge*>& Alike = ByEnds[std::minmax(A, B)];
        const auto Runs = [&](const TXTEdge* F) {
            if (F->Curve == E->Curve) return false;
            const std::vector<TMVector> P = EdgePoints(*E, Steps), Q = EdgePoints(*F, Steps);
            return WithinOfLine(P, Q, Tolerance) && WithinOfLine(Q, P, Tolerance);
        };
        if (std::any_of(Alike.begin(), Alike.end(), Runs))
            Doubled.push_back(E);
        else
            Alike.push_back(E);
    }
    for (TXTEdge* E : Doubled) {
        const TMVector A = E->Fin1()->Position();
        const TMVector B = E->Fin2()->Position();
        TInfoMessage M;
        M.Text = FormatWithPoint("%s ignored between [%0.3f, %0.3f, %0.3f] - [%0.3f, %0.3f, %0.3f]",
                                 {E->Curve->GetName(), A.X, A.Y, A.Z, B.X, B.Y, B.Z});
        InitEmptyBox(M.Box);
        ExtendBoxByVector(A, M.Box);
        ExtendBoxByVector(B, M.Box);
        Report(M);
        FManifold->DeleteEdge(E);
    }
}

void TXTSurface::DropDanglingVertices() {
    // Every pass of the rule removes the last vertex of one edge in container order and starts again;
    // the candidates are kept in that order instead, so a long loose tail costs no rescans. Removing
    // a vertex keeps the order of the others.
    TVertices& Vertices = FManifold->Vertices();
    std::unordered_map<const TVertex*, int> Order;
    std::set<std::pair<int, TVertex*>> Dangling;
    for (int I = Vertices.Count() - 1; I >= 0; --I) {
        TVertex* V = Vertices.Vertex(I);
        if (V->EdgeCount() == 0) {
            FManifold->DeleteVertex(V);
            continue;
        }
        Order[V] = I;
        if (V->EdgeCount() == 1) Dangling.insert({I, V});
    }
    while (!Dangling.empty()) {
        TVertex* V = std::prev(Dangling.end())->second;
        Dangling.erase(std::prev(Dangling.end()));
        auto* E = static_cast<TXTEdge*>(V->Edge(0));
        const TMVector A = E->Fin1()->Position();
        const TMVector B = E->Fin2()->Position();
        TInfoMessage M;
        M.Text = FormatWithPoint("%s ignored between [%0.3f, %0.3f, %0.3f] - [%0.3f, %0.3f, %0.3f]",
                                 {E->Curve ? E->Curve->GetName() : std::string(), A.X, A.Y, A.Z, B.X, B.Y, B.Z});
        InitEmptyBox(M.Box);
        ExtendBoxByVector(A, M.Box);
        ExtendBoxByVector(B, M.Box);
        Report(M);
        TVertex* Other = E->OtherVertex(V);
        // The far end goes with the edge when this was its only edge.
        const bool OtherGoes = Other == nullptr || Other == V || Other->EdgeCount() == 1;
        if (OtherGoes && Other != nullptr) Dangling.erase({Order[Other], Other});
        FManifold->DeleteVertex(V);
        if (!OtherGoes && Other->EdgeCount() == 1) Dangling.insert({Order[Other], Other});
    }
}

namespace {

// Twice the vector area of a face's loop, its edges followed along their curves (a loop of two
// curved edges, a lens, has an area its two corners do not show).
TMVector LoopArea(TFace& F) {
    std::vector<TMVector> P;
    for (TFin* Fin : F.Fins()) {
        auto* E = static_cast<TXTEdge*>(Fin->GetEdge());
        TBSpline& S = E->GetSpline().Spline();
        S.UpdateKnots();
        // The spline runs from the first fin's vertex to the second's; a fin arrives at its vertex.
        const bool Forward = Fin == E->Fin2();
        constexpr int Steps = 8;
        for (int K = 0; K < Steps; ++K) {
            const double T = double(Forward ? K : Steps - K) / Steps;
            P.push_back(S.EvaluatePoint(S.MinT() + T * (S.MaxT() - S.MinT())));
        }
    }
    TMVector A{0, 0, 0};
    for (std::size_t I = 0; I < P.size(); ++I) A = VectorAdd(A, VectorCross(P[(I + 1) % P.size()], P[I]));
    return A;
}

// How the face turns at its corners about the vertex normals: each corner adds the sine of its
// angle, signed by the normal the faces round the vertex set. Straight corners add nothing.
double CornerTurn(TFace& F) {
    double Turn = 0;
    for (TFin* Fin : F.Fins()) {
        TVertex* V = Fin->GetVertex();
        TEdge* P = Fin->GetEdge();
        TEdge* Q = V != nullptr ? V->NextEdge(P) : nullptr;
        if (Q == nullptr || Q == P) continue;
        const TMVector A = VectorNormalise(P->GetFin(V)->Direction());
        const TMVector B = VectorNormalise(Q->GetFin(V)->Direction());
        Turn += VectorDot(V->Normal, VectorCross(A, B));
    }
    return Turn;
}

// The faces of a surface all turn one way round their corners, however the surface curves; the
// outer loop of a disc folds back over the faces at each of its bent corners and turns the other
// way. The faces of a closed body all turn alike, so none of them is taken for an outline.
bool FoldsBackOverTheOthers(TFaces& Faces, std::size_t Outline) {
    const double Turn = CornerTurn(*Faces.Face(static_cast<int>(Outline)));
    if (Turn == 0) return false;
    for (int I = 0; I < Faces.Count(); ++I)
        if (static_cast<std::size_t>(I) != Outline && CornerTurn(*Faces.Face(I)) * Turn >= 0) return false;
    return true;
}

}  // namespace

namespace {

// A loop of one closed curve alone, such as the end of a tube, is where the surface ends.
bool ClosedCurveLoop(const TFace* F) {
    const TXTCurve* Curve = static_cast<const TXTEdge*>(F->FirstFin()->GetEdge())->Curve;
    return Curve != nullptr && std::all_of(F->Fins().begin(), F->Fins().end(), [Curve](const TFin* Fin) {
               return static_cast<const TXTEdge*>(Fin->GetEdge())->Curve == Curve;
           });
}

}  // namespace

TXTSurface::TOutline TXTSurface::JudgeOutline() {
    TFaces& Faces = FManifold->Faces();
    TOutline Outline;
    for (int I = 0; I < Faces.Count(); ++I) {
        TFace* F = Faces.Face(I);
        if (ClosedCurveLoop(F)) F->Exterior = 1;
    }
    for (int I = 0; I < Faces.Count(); ++I) {
        if (Faces.Face(I)->IsExterior() && Outline.Marked++ == 0) Outline.Exterior = I;
    }
    // The finder closes the open boundary of a disc-like network (a ring of faces round a hole, a
    // lens on a square) into one more face, lying over all the others: the loop is where the surface
    // ends, not a face of it. Or it takes the outline for a face and leaves a face with inward
    // corners (a U round other faces) as the open boundary. The largest face is that loop when the
    // others, seen from it, cover it as a single sheet facing the other way.
    // The areas of the last generation hold for the faces kept with all their edges.
    std::vector<TMVector> Known = std::move(FLoopAreas);
    FLoopAreas.clear();
    if (!FFacesKept || Known.size() != static_cast<std::size_t>(Faces.Count())) Known.clear();
    if (Faces.Count() < 3) return Outline;
    std::vector<TMVector> Area;
    std::size_t Largest = 0;
    for (int I = 0; I < Faces.Count(); ++I) {
        TFace* F = Faces.Face(I);
        const bool Kept = !Known.empty() && std::none_of(F->Fins().begin(), F->Fins().end(), [this](const TFin* Fin) {
            return EdgeChanged(Fin->GetEdge());
        });
        Area.push_back(Kept ? Known[static_cast<std::size_t>(I)] : LoopArea(*F));
        if (VectorLength(Area.back()) > VectorLength(Area[Largest])) Largest = Area.size() - 1;
    }
    FLoopAreas = Area;
    Outline.Largest = static_cast<int>(Largest);
    TMVector Others{0, 0, 0};
    double Sheet = 0;
    for (std::size_t I = 0; I < Area.size(); ++I)
        if (I != Largest) {
            Others = VectorAdd(Others, Area[I]);
            Sheet += VectorLength(Area[I]);
        }
    const double Size = VectorLength(Area[Largest]);
    // A closed body shows its faces from every side: the sum of the others' areas is then much
    // smaller than their total.
    const bool FlatSheet = Sheet > 0 && VectorLength(Others) >= 0.7 * Sheet && VectorDot(Others, Area[Largest]) < 0 &&
                           Size >= 0.7 * Sheet;
    Outline.Opens = FlatSheet || FoldsBackOverTheOthers(Faces, Largest);
    return Outline;
}

bool TXTSurface::SameFaces(TManifold& Kept, TManifold& Found) {
    TFaces& A = Kept.Faces();
    TFaces& B = Found.Faces();
    if (A.Count() != B.Count()) return false;
    const auto Key = [](const TFin* F) { return std::pair{F->GetEdge()->Index(), F == F->GetEdge()->Fin1()}; };
    for (int I = 0; I < A.Count(); ++I) {
        TFace* P = A.Face(I);
        TFace* Q = B.Face(I);
        if (P->IsExterior() != (Q->IsExterior() || ClosedCurveLoop(Q)) || P->FinCount() != Q->FinCount()) return false;
        const std::vector<TFin*>& X = P->Fins();
        const std::vector<TFin*>& Y = Q->Fins();
        for (std::size_t K = 0; K < X.size(); ++K)
            if (Key(X[K]) != Key(Y[K])) return false;
    }
    return true;
}

void TXTSurface::OpenOverlappingFace(const TOutline& Outline) {
    if (Outline.Largest < 0 || Outline.Marked > 1 || Outline.Largest == Outline.Exterior || !Outline.Opens) return;
    TFaces& Faces = FManifold->Faces();
    Faces.Face(Outline.Largest)->Exterior = 1;
    FOpenedFace = Outline.Largest;
    if (Outline.Exterior >= 0) {
        Faces.Face(Outline.Exterior)->Exterior = 0;
        FClosedFace = Outline.Exterior;
    }
}

namespace {

// The edge's curve piece lies inside one knot span of one curve span: it is a single cubic (or
// less), which the Bezier repeats exactly. Saves cutting the piece out on every regeneration.
bool WithinOneSpan(TXTEdge& E) {
    const TBeadAddress& A = E.StartAddress;
    const TBeadAddress& B = E.EndAddress;
    if (A.SegmentIndex != B.SegmentIndex || A.SegmentIndex < 0 || A.SegmentIndex >= E.Curve->Segments().Count())
        return false;
    const TBSpline& S = E.Curve->Segments().Items(A.SegmentIndex)->Spline().Spline();
    const double Lo = std::min(A.T, B.T), Hi = std::max(A.T, B.T);
    // The span's knots within the distance a piece's ends are snapped to them are its ends.
    const double Tolerance = TBSpline::KnotSnapTolerance * (S.MaxT() - S.MinT());
    // The knots run upwards: the first one past Lo's snap distance is the only one to ask (the
    // pieces of a curve of many points would each read all its knots).
    int First = 1, Past = S.KnotCount() + 1;
    while (First < Past) {
        const int Mid = First + (Past - First) / 2;
        if (S.Knot(Mid) > Lo + Tolerance)
            Past = Mid;
        else
            First = Mid + 1;
    }
    if (First <= S.KnotCount() && S.Knot(First) < Hi - Tolerance) return false;
    return S.GetOrder() <= 4;
}

}  // namespace

void TXTSurface::KeepCurvesOnLongEdges() {
    // A forced Bezier edge stands for its curve piece by one cubic through its ends with their end
    // tangents. A piece of several spans is no cubic, and that Bezier would leave the curve: such an
    // edge keeps its curve's piece, so the surface lies on its curves.
    TEdges& Edges = FManifold->Edges();
    for (int I = 0; I < Edges.Count(); ++I) {
        auto* E = static_cast<TXTEdge*>(Edges.Edge(I));
        if (!E->ForceBezier || E->Curve == nullptr || WithinOneSpan(*E)) continue;
        if (IsSingleCubic(E->Curve->SubCurve(E->StartAddress, E->EndAddress)->Spline())) continue;
        E->ForceBezier = false;
        E->InvalidateSpline();
        // Made again as the last generation made it, but from a spline cut anew.
        FChangedEdges.insert(E);
    }
}

bool TXTSurface::BuildCrossTangents() {
    const TXTReportRoutine Routine = [this](const TInfoMessage& M) { Report(M); };
    std::unordered_map<const TXTCurve*, std::vector<TXTEdge*>> EdgesOf;
    TEdges& Edges = FManifold->Edges();
    for (int I = 0; I < Edges.Count(); ++I)
        if (auto* E = dynamic_cast<TXTEdge*>(Edges.Edge(I)); E != nullptr && E->Curve != nullptr)
            EdgesOf[E->Curve].push_back(E);
    static const std::vector<TXTEdge*> None;
    TFinDirections Known;
    ForgetTangentsOfChangedFaces();
    for (int I = 0; I < Curves().Count(); ++I)
        if (TXTCurve* C = Curves().Curve(I)) {
            const auto It = EdgesOf.find(C);
            const std::vector<TXTEdge*>& Along = It == EdgesOf.end() ? None : It->second;
            try {
                GenerateCrossBoundaryTangents(*C, Along, Options().LinearTangentInterpolation, Routine, &Known,
                                              FTangentVertices.get());
            } catch (const EGeometryError& E) {
                FTangentVertices.reset();
                // A vertex where no curve runs across the one whose tangents are being made (a station
                // dragged to run along another, a curve starting along the keel): said with the
                // curve's place, the generation ends.
                TInfoMessage M;
                if (const auto* Where = dynamic_cast<const ENoCrossingEdge*>(&E)) {
                    WriteConsole(E.what());
                    const auto* Beside = dynamic_cast<const TXTEdge*>(Where->Beside);
                    if (Beside != nullptr && Beside->Curve != nullptr && Beside->Curve != C)
                        M.Text = C->GetName() + " and " + Beside->Curve->GetName() + " leave " + VectorToStr(Where->Where) +
                                 " within 5 degrees of each other, with no curve across them on that side: the "
                                 "surface's tangent plane there cannot be found, and the surface has no patches; "
                                 "move them apart there or draw a curve across them";
                    else
                        M.Text = "No curve leaves " + C->GetName() + " at " + VectorToStr(Where->Where) +
                                 " on one of its sides more than 5 degrees off it: the surface's tangent plane "
                                 "there cannot be found, and the surface has no patches; draw a curve across it there";
                } else {
                    M.Text = E.what();
                }
                for (const TXTEdge* Edge : Along) {
                    ExtendBoxByVector(Edge->Fin1()->Position(), M.Box);
                    ExtendBoxByVector(Edge->Fin2()->Position(), M.Box);
                }
                Report(M);
                return false;
            }
        }
    FTangentExterior.clear();
    for (int I = 0; I < FManifold->Faces().Count(); ++I) FTangentExterior.push_back(FManifold->Faces().Face(I)->IsExterior());
    return true;
}

void TXTSurface::ForgetTangentsOfChangedFaces() {
    TFaces& Faces = FManifold->Faces();
    if (!FFacesKept || !FTangentVertices || FTangentExterior.size() != static_cast<std::size_t>(Faces.Count())) {
        FTangentVertices = std::make_unique<TCrossTangentVertices>();
        return;
    }
    FTangentVertices->Reribboned.clear();
    FTangentVertices->RibbonsStand = [this](const TXTEdge* E) {
        return FChangedEdges.count(E) == 0 && (E->Curve == nullptr || FChangedCurves.count(E->Curve) == 0) &&
               FTouchedVertices.count(E->Fin1()->GetVertex()) == 0 && FTouchedVertices.count(E->Fin2()->GetVertex()) == 0;
    };
    for (int I = 0; I < Faces.Count(); ++I) {
        TFace* Face = Faces.Face(I);
        bool Changed = Face->IsExterior() != FTangentExterior[static_cast<std::size_t>(I)];
        for (const TFin* Fin : Face->Fins()) {
            if (Changed) break;
            const auto* E = static_cast<const TXTEdge*>(Fin->GetEdge());
            Changed = FTouchedVertices.count(Fin->GetVertex()) != 0 || FChangedEdges.count(E) != 0 ||
                      (E->Curve != nullptr && FChangedCurves.count(E->Curve) != 0);
        }
        if (Changed)
            for (const TFin* Fin : Face->Fins()) FTangentVertices->Forget(Fin->GetVertex());
    }
}

namespace {

void AppendSpline(std::vector<double>& Inputs, TBSpline& S) {
    S.UpdateKnots();
    Inputs.push_back(S.GetOrder());
    Inputs.push_back(S.Count());
    for (int K = 1; K <= S.KnotCount(); ++K) Inputs.push_back(S.Knot(K));
    for (int I = 0; I < S.Count(); ++I) {
        const TRPoint& P = *std::as_const(S).Point(I);
        Inputs.insert(Inputs.end(), {P.X, P.Y, P.Z, P.W});
    }
}

// How many numbers AppendSpline adds for S.
std::size_t SplineInputSize(TBSpline& S) {
    S.UpdateKnots();
    return 2 + static_cast<std::size_t>(S.KnotCount()) + 4 * static_cast<std::size_t>(S.Count());
}

// How many numbers AppendPatchInputs adds for F.
std::size_t PatchInputSize(TFace& F) {
    std::size_t Size = 2;
    for (TFin* Fin : F.Fins()) {
        auto* E = static_cast<TXTEdge*>(Fin->GetEdge());
        Size += 9 + SplineInputSize(E->GetSpline().Spline()) + SplineInputSize(E->XTFin1()->Ribbon().Spline()) +
                SplineInputSize(E->XTFin2()->Ribbon().Spline());
    }
    return Size;
}

// Everything a face's patch is built from, appended to Inputs: its corners, its edges' splines and
// the ribbons on both sides of them, the Bezier flags and the boundary marks of the curves.
void AppendPatchInputs(std::vector<double>& Inputs, TFace& F) {
    Inputs.insert(Inputs.end(), {double(F.IsExterior()), double(F.FinCount())});
    for (TFin* Fin : F.Fins()) {
        auto* E = static_cast<TXTEdge*>(Fin->GetEdge());
        const TMVector P = Fin->Position();
        const TMVector Normal = Fin->GetVertex() != nullptr ? Fin->GetVertex()->Normal : TMVector{};
        Inputs.insert(Inputs.end(), {P.X, P.Y, P.Z, Normal.X, Normal.Y, Normal.Z, double(Fin == E->Fin1()), double(E->ForceBezier),
                                     E->Curve != nullptr ? double(E->Curve->Options()) : -1.0});
        AppendSpline(Inputs, E->GetSpline().Spline());
        AppendSpline(Inputs, E->XTFin1()->Ribbon().Spline());
        AppendSpline(Inputs, E->XTFin2()->Ribbon().Spline());
    }
}

// Whether a face's inputs now are those its patch was built from. The ribbons are splines through
// the directions at every vertex of a curve, and a curve's spline one through all its points: a
// move anywhere on a curve reaches every face along it and every curve crossing it, by amounts that
// die away to rounding a few faces off. Those are no change (the patch's sides differ by less than
// a millionth of a micron), and the patch stays; the inputs it is measured against stay those it
// was built from, so that such differences cannot add up over many moves.
// A face split into pieces is kept only on inputs equal to the last bit: the pieces' sides are cut
// from the curves themselves by address, beyond what the inputs hold of the face's edges, and on
// long strips whose faces have a point mid-side a face split again on inputs a rounding apart gave
// pieces millimetres apart from those it was kept with.
bool SameInputs(const std::vector<double>& Then, const double* Now, std::size_t Count, bool Exactly) {
    if (Then.size() != Count) return false;
    if (Exactly) return std::equal(Then.begin(), Then.end(), Now);
    double Scale = 1;
    for (const double V : Then) Scale = std::max(Scale, std::fabs(V));
    const double Tolerance = 1e-12 * Scale;
    for (std::size_t I = 0; I < Then.size(); ++I)
        if (!(std::fabs(Then[I] - Now[I]) <= Tolerance)) return false;
    return true;
}

// Whether the face's patch is made of the patches of its pieces.
bool SplitIntoPieces(const TFace& F) {
    const auto* Complex = dynamic_cast<const TXTPatchComplex*>(&F);
    return Complex != nullptr && Complex->LocalManifold() != nullptr;
}

}  // namespace

std::vector<double> TXTSurface::NetworkInputs(std::vector<std::vector<TBeadAddress>>& Cuts, std::vector<std::size_t>& Offsets) {
    std::vector<double> Inputs;
    Offsets.clear();
    std::vector<const TXTCurve*> Listed;
    std::vector<std::string> Names;
    std::vector<double> Parameters;
    Cuts.assign(static_cast<std::size_t>(Curves().Count()), {});
    for (int I = 0; I < Curves().Count(); ++I) {
        TXTCurve* C = Curves().Curve(I);
        Listed.push_back(C);
        Offsets.push_back(Inputs.size());
        if (!C) continue;
        Names.push_back(C->GetName());
        CollectCuts(*C, Cuts[static_cast<std::size_t>(I)]);
        Inputs.insert(Inputs.end(), {double(C->Options()), double(C->GetRibbonKind()), double(C->Segments().Count())});
        for (int S = 0; S < C->Segments().Count(); ++S) {
            TXTSegment* Span = C->Segments().Items(S);
            TBSpline& Spline = Span->Spline().Spline();
            Inputs.insert(Inputs.end(), {double(Spline.KnotType), Spline.MinTParameter, Spline.MaxTParameter});
            AppendSpline(Inputs, Spline);
            CutParameters(Parameters, *C, S, Cuts[static_cast<std::size_t>(I)]);
            Inputs.push_back(double(Parameters.size()));
            Inputs.insert(Inputs.end(), Parameters.begin(), Parameters.end());
        }
    }
    Offsets.push_back(Inputs.size());
    FCutCurves.clear();
    FRestingPoints.clear();
    // Another curve at the place of one that went, or a curve renamed, reads differently.
    if (Listed != FNetworkCurves || Names != FNetworkNames) {
        FNetworkCurves = std::move(Listed);
        FNetworkNames = std::move(Names);
        FNetworkInputs.clear();
    }
    return Inputs;
}

void TXTSurface::ReportWhereFacesFailed() {
    // The first edge the finder left without a face on a side, or a vertex it left on one edge.
    TEdges& Edges = FManifold->Edges();
    for (int I = 0; I < Edges.Count(); ++I) {
        auto* E = dynamic_cast<TXTEdge*>(Edges.Edge(I));
        if (E == nullptr) continue;
        const TFin* Fins[2] = {E->Fin1(), E->Fin2()};
        bool Open = false;
        for (const TFin* F : Fins)
            Open = Open || F == nullptr || F->GetVertex() == nullptr || F->PrevFin == nullptr || F->NextFin == nullptr ||
                   F->GetFace() == nullptr;
        const bool Loose = (E->Fin1() != nullptr && E->Fin1()->GetVertex() != nullptr && E->Fin1()->GetVertex()->EdgeCount() < 2) ||
                           (E->Fin2() != nullptr && E->Fin2()->GetVertex() != nullptr && E->Fin2()->GetVertex()->EdgeCount() < 2);
        if (!Open && !Loose) continue;
        if (E->Fin1() == nullptr || E->Fin2() == nullptr || E->Fin1()->GetVertex() == nullptr || E->Fin2()->GetVertex() == nullptr)
            continue;
        const TMVector A = E->Fin1()->Position();
        const TMVector B = E->Fin2()->Position();
        TInfoMessage M;
        M.Text = "The curves do not close into faces along " + (E->Curve != nullptr ? E->Curve->GetName() : std::string("a curve")) +
                 " between " + VectorToStr(A) + " and " + VectorToStr(B) +
                 ": the surface has no patches; look there for curves that run very close together or nearly meet";
        InitEmptyBox(M.Box);
        ExtendBoxByVector(A, M.Box);
        ExtendBoxByVector(B, M.Box);
        Report(M);
        return;
    }
}

std::unordered_set<const TFace*> TXTSurface::FacesBesideClosePoints() {
    // Ten units of the sixth decimal a file keeps: a chord that short turns by up to some 8 degrees
    // when it is saved and read again. On a network smaller than ten metres across the bound is a
    // millionth of its size: a small model keeps its finely spaced points.
    TMBox Box;
    InitEmptyBox(Box);
    for (int I = 0; I < Curves().Count(); ++I)
        if (TXTCurve* C = Curves().Curve(I))
            for (int J = 0; J < C->PointCount(); ++J) ExtendBoxByVector(C->PointAt(J)->GetPosition(), Box);
    const double Size = Box.Min.X <= Box.Max.X ? VectorDistance(Box.Min, Box.Max) : 0;
    const double Apart = std::min(1e-5, 1e-6 * Size);
    const int Decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(Apart) - 1e-9)), 1, 15);
    std::unordered_map<const TXTCurve*, std::vector<std::pair<TBeadAddress, TBeadAddress>>> Pairs;
    std::vector<TInfoMessage> Said;
    for (int I = 0; I < Curves().Count(); ++I) {
        TXTCurve* C = Curves().Curve(I);
        if (C == nullptr || Pairs.count(C) != 0) continue;
        auto& Along = Pairs[C];
        for (int J = 1; J < C->PointCount(); ++J) {
            const TMVector A = C->PointAt(J - 1)->GetPosition();
            const TMVector B = C->PointAt(J)->GetPosition();
            // Points drawn at one place have no chord to turn: the curve takes them as it always has.
            const double Distance = VectorDistance(A, B);
            if (!(Distance > 0 && Distance < Apart)) continue;
            TBeadAddress From, To;
            C->AddressOfPoint(J - 1, From);
            C->AddressOfPoint(J, To);
            if (!IsValidAddress(From) || !IsValidAddress(To)) continue;
            if (AddressLess(To, From)) std::swap(From, To);
            Along.push_back({From, To});
            TInfoMessage M;
            M.Text = FormatWithPoint("Points %d and %d of %s at [%0.2f, %0.2f, %0.2f] are closer than %.*f to each other: "
                                     "the faces beside them have no patch; move them apart or delete one of them",
                                     {J - 1, J, C->GetName(), (A.X + B.X) / 2, (A.Y + B.Y) / 2, (A.Z + B.Z) / 2, Decimals, Apart});
            InitEmptyBox(M.Box);
            ExtendBoxByVector(A, M.Box);
            ExtendBoxByVector(B, M.Box);
            Said.push_back(M);
        }
    }
    std::unordered_set<const TFace*> Refused;
    if (Said.empty()) return Refused;
    TEdges& Edges = FManifold->Edges();
    for (int I = 0; I < Edges.Count(); ++I) {
        auto* E = dynamic_cast<TXTEdge*>(Edges.Edge(I));
        if (E == nullptr || E->Curve == nullptr) continue;
        const auto It = Pairs.find(E->Curve);
        if (It == Pairs.end()) continue;
        TBeadAddress From = E->StartAddress, To = E->EndAddress;
        if (AddressLess(To, From)) std::swap(From, To);
        for (const auto& [A, B] : It->second) {
            if (AddressLess(To, A) || AddressLess(B, From)) continue;
            for (TFin* Fin : {static_cast<TFin*>(E->Fin1()), static_cast<TFin*>(E->Fin2())})
                if (Fin != nullptr && Fin->GetFace() != nullptr) Refused.insert(Fin->GetFace());
        }
    }
    for (const TInfoMessage& M : Said) Report(M);
    return Refused;
}

bool TXTSurface::FaceAsBefore(int Index) const {
    // The tangents keep their findings (and the ribbons with them) only with the faces, and only
    // from a generation that made them: a fresh record has made every ribbon again.
    if (!FFacesKept || !FTangentVertices || !FTangentVertices->RibbonsStand) return false;
    const TFace* Face = FManifold->Faces().Face(Index);
    if (static_cast<std::size_t>(Index) >= FBuiltExterior.size() || Face->IsExterior() != FBuiltExterior[static_cast<std::size_t>(Index)])
        return false;
    for (const TFin* Fin : Face->Fins()) {
        const auto* E = static_cast<const TXTEdge*>(Fin->GetEdge());
        if (FChangedEdges.count(E) != 0 || FTangentVertices->Reribboned.count(E) != 0 ||
            (E->Curve != nullptr && FChangedCurves.count(E->Curve) != 0) || FNormalsRedone.count(Fin->GetVertex()) != 0 ||
            FTouchedVertices.count(Fin->GetVertex()) != 0)
            return false;
    }
    return true;
}

void TXTSurface::BuildPatches(bool FacesKept, const std::unordered_set<const TFace*>& Refused) {
    TFaces& Faces = FManifold->Faces();
    // Joining edges reads the curves' spans beyond the face's own edges: every patch is built then.
    // The N-sided patches keep copies of what they read.
    if (!FacesKept || Options().JoinAdjacentEdges) FBuilt.clear();
    FPatchesBuilt = 0;
    // A subdivision patch re-parameterises its sides' splines and ribbons in place, sides its
    // neighbours share: every face's inputs are read before any patch is built.
    // Face I's in Read[I], each sized once: every face's are read at every update. A face built
    // anew keeps its list as read (moved, not copied: the network's inputs are held once, not twice
    // over, at the end of a build from scratch).
    // A face whose inputs are, to the last bit, those of the last generation is judged as it was
    // then (kept, against the inputs it was built from): they are not read.
    std::vector<char> AsBefore(static_cast<std::size_t>(Faces.Count()));
    if (FacesKept && !Options().JoinAdjacentEdges)
        for (int I = 0; I < Faces.Count(); ++I) {
            const auto It = FBuilt.find(Faces.Face(I));
            AsBefore[static_cast<std::size_t>(I)] = It != FBuilt.end() && !It->second.Inputs.empty() && FaceAsBefore(I);
        }
    std::vector<std::vector<double>> Read(static_cast<std::size_t>(Faces.Count()));
    for (int I = 0; I < Faces.Count(); ++I)
        if (PatchFaceOf(Faces.Face(I)) != nullptr && !AsBefore[static_cast<std::size_t>(I)]) {
            std::vector<double>& Inputs = Read[static_cast<std::size_t>(I)];
            Inputs.reserve(PatchInputSize(*Faces.Face(I)));
            AppendPatchInputs(Inputs, *Faces.Face(I));
        }
    // Made when the first face is built: a pass that keeps every patch reads no edge. The faces
    // kept keep it too, told of the edges this pass reshaped; it is made anew with new faces.
    if (!FacesKept) FCrossings.reset();
    if (FCrossings) FCrossings->Refresh(FChangedEdges);
    for (int I = 0; I < Faces.Count(); ++I) {
        TFace* Face = Faces.Face(I);
        IXTPatchFace* F = PatchFaceOf(Face);
        if (F == nullptr) continue;
        if (Refused.count(Face) != 0) {
            if (auto* Split = dynamic_cast<TXTPatchComplex*>(Face)) {
                Split->FreePieces();
                Split->FreePatches();
            }
            FBuilt.erase(Face);
            continue;
        }
        std::vector<double>& Inputs = Read[static_cast<std::size_t>(I)];
        TBuiltPatch& Built = FBuilt[Face];
        if (!Built.Inputs.empty() && (AsBefore[static_cast<std::size_t>(I)] || SameInputs(Built.Inputs, Inputs.data(), Inputs.size(), SplitIntoPieces(*Face)))) {
            for (const TInfoMessage& M : Built.Messages) Report(M);
            // It reads its sides through the fins, whose splines and ribbons are new.
            if (auto* P = dynamic_cast<TXTPatchFace*>(Face); P != nullptr && P->SubdivisionPatch() != nullptr)
                P->SubdivisionPatch()->ReparameteriseSides();
            continue;
        }
        Built.Inputs.clear();
        Built.Messages.clear();
        const TXTReportRoutine Routine = [this, &Built](const TInfoMessage& M) {
            Built.Messages.push_back(M);
            Report(M);
        };
        // A face over another, where curves cross without a point in common, gets no patch under any
        // scheme, whether its patch would fold or not.
        if (!FCrossings) FCrossings = std::make_unique<TXTCrossingIndex>(*FManifold);
        bool Failed = RefuseCrossedFace(*F, *FCrossings, Routine);
        // A scheme that fails on one face costs that face alone, said with its place.
        try {
            if (!Failed) F->BuildPatch(Options(), Routine, *this);
        } catch (const EError& E) {
            WriteConsole(E.what());
            RefuseUnbuiltFace(*F, Routine);
            Failed = true;
        }
        if (!Failed && !RefuseFoldedFace(*F, Routine) && Built.Messages.empty())
            ReportUnpatchedPiece(*F, Options(), Routine);
        ++FPatchesBuilt;
        Built.Inputs = std::move(Inputs);
    }
    FBuiltExterior.clear();
    for (int I = 0; I < Faces.Count(); ++I) FBuiltExterior.push_back(Faces.Face(I)->IsExterior());
}

void TXTSurface::CollectSurfaces() {
    Surfaces().Clear();
    FPatchFaces.Clear();
    TFaces& Faces = FManifold->Faces();
    for (int I = 0; I < Faces.Count(); ++I)
        if (IXTPatchFace* F = PatchFaceOf(Faces.Face(I))) F->CollectFaces(FPatchFaces);
    // Subdivision patches hold polygons, not surfaces.
    if (Options().PatchType == sptSubdivision) return;
    for (int I = 0; I < FPatchFaces.Count(); ++I)
        if (IXTPatchFace* F = PatchFaceOf(FPatchFaces.TFaces::Face(I)))
            if (TSurface* S = F->PatchSurface()) Surfaces().Add(S);
}

void TXTSurface::DrawSurface(IGraphics& G) {
    if (!IsUpToDate()) Regenerate();
    FManifold->Faces().Draw(G);
}

void TXTSurface::DrawWithOptions(IGraphics& G, std::uint16_t Options, double Scale) {
    if (!IsUpToDate()) Regenerate();
    const auto Any = [Options](std::initializer_list<TXTSurfaceDrawOption> Bits) {
        for (TXTSurfaceDrawOption B : Bits)
            if ((Options >> B) & 1u) return true;
        return false;
    };
    TVertices& Vertices = FManifold->Vertices();
    if (Any({sdoVertices}))
        for (int I = 0; I < Vertices.Count(); ++I) Vertices.Vertex(I)->Draw(G);
    if (Any({sdoVertexNormals}))
        for (int I = 0; I < Vertices.Count(); ++I) Vertices.Vertex(I)->DrawNormal(G);
    if (Any({sdoEdges, sdoEdgeTangents, sdoEdgeSurfaceTangents, sdoEdgeSurfaceNormals})) {
        TEdges& Edges = FManifold->Edges();
        for (int I = 0; I < Edges.Count(); ++I)
            if (auto* E = dynamic_cast<TXTEdge*>(Edges.Edge(I))) E->DrawWithOptions(G, Options, Scale);
    }
    if (Any({sdoGlobalFacePolygons, sdoSurfaces, sdoSurfacePolygons, sdoSurfaceNormals, sdoLocalEdges,
             sdoLocalEdgeTangents, sdoLocalEdgeDerivatives, sdoLocalEdgeNormals, sdoLocalFacePolygons})) {
        TFaces& Faces = FManifold->Faces();
        for (int I = 0; I < Faces.Count(); ++I)
            if (IXTPatchFace* F = PatchFaceOf(Faces.Face(I))) F->DrawWithOptions(G, Options, Scale);
    }
}

void TXTSurface::AddParameterLines(TPolylineList& List) {
    if (!IsUpToDate()) Regenerate();
    TFaces& Faces = FManifold->Faces();
    for (int I = 0; I < Faces.Count(); ++I)
        if (IXTPatchFace* F = PatchFaceOf(Faces.Face(I))) F->AddParameterLines(List, Surfaces().Count());
}

void TXTSurface::AddEdgeCurves(TPolylineList& List) {
    if (!IsUpToDate()) Regenerate();
    TEdges& Edges = FManifold->Edges();
    for (int I = 0; I < Edges.Count(); ++I)
        if (auto* E = dynamic_cast<TXTEdge*>(Edges.Edge(I))) List.Add(E->GetSpline().Spline().Digitise());
}

void TXTSurface::AddPolygons(TPolygonList& List, std::uint8_t Purpose) {
    if (!IsUpToDate()) Regenerate();
    TFaces& Faces = FManifold->Faces();
    for (int I = 0; I < Faces.Count(); ++I)
        if (IXTPatchFace* F = PatchFaceOf(Faces.Face(I))) F->AddPolygons(List, Purpose);
}

}  // namespace sarnova
