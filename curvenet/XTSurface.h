// Curve-network surfaces: a surface node resting on a list of curves, and the surface that, on every
// regeneration, cuts its curves at their mutual attachments into the edges of a manifold, drops the
// loose ends, finds the faces, fits the cross-boundary tangents along every curve, has every face build
// its patch and collects the patch surfaces for drawing, rendering and export.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "curvenet/FaceFinder.h"
#include "curvenet/XTNode.h"
#include "curvenet/XTPoints.h"
#include "curvenet/XTSurfaceOptions.h"
#include "foundation/GeomInfo.h"
#include "surfaces/Manifold.h"

namespace sarnova {

class TPolygonList;
class TPolylineList;
class TPositionIndex;
class TSurface;
class TSurfaces;
class TXTCrossingIndex;
class TCrossTangentVertices;
class TXTCurve;
class TXTPatchFace;
class TXTReferencePoint;
class TXTSurface;

// How the pipeline hands a problem on: the surface's own ReportInfo.
using TXTReportRoutine = std::function<void(const TInfoMessage&)>;

// A surface's definition curves, by name.
class TXTCurveReferences : public TXTNodeReferences {
public:
    using TXTNodeReferences::TXTNodeReferences;

    // The entry's target when it is a curve; nullptr when it resolves to nothing or to another node.
    TXTCurve* Curve(int Index) const;
    // The union of the extents of the entries that are curves; the empty box without any.
    void GetExtents(TMBox& Box) const;
};

// The surface node: curve list, options, text block and the regeneration protocol. Nothing is built
// when a curve or an option changes; the next Regenerate (from drawing, from the entity asking for
// its surfaces) generates the whole surface anew.
class TXTSurfaceBase : public TXTNode {
public:
    TXTSurfaceBase();
    ~TXTSurfaceBase() override;

    // Whether a curve name that finds no curve now is kept all the same, because not every curve
    // it may name can be looked for (set by the entity that holds the surface).
    std::function<bool()> KeepsUnfoundNames;

    // Called after every regeneration, also one that a message stopped.
    std::function<void(TXTSurfaceBase*)> OnRegenerated;

    TXTCurveReferences& Curves() { return *FCurves; }
    const TXTCurveReferences& Curves() const { return *FCurves; }
    // The patch surfaces of the last generation; they belong to the patch faces.
    TSurfaces& Surfaces() { return *FSurfaces; }
    const TSurfaces& Surfaces() const { return *FSurfaces; }
    bool Generated() const { return FGenerated; }
    const TXTSurfaceOptions& Options() const { return FOptions; }
    // Stores the whole record, then Changed.
    void SetOptions(const TXTSurfaceOptions& Options);

    // Nothing when up to date; otherwise the inputs (unresolved names dropped, stale curves rebuilt),
    // Generate, DoChange, and up to date. An exception on the way leaves the surface stale, so the
    // next use tries again.
    void Regenerate() override;
    bool IsUpToDate() const override { return FUpToDate; }
    // Stale, then the dependents and OnChange.
    void Changed() override;
    // Reads the block SaveToText writes; a block without an "Options" line keeps the options. A
    // malformed curve count raises EConvertError, a text that ends before the count's names EError.
    // The names resolve on first use, so the curves may come later in the document.
    void LoadFromText(TTextReader& F) override;
    // "Name=", "Options=", "NumCurves=" and one curve name per line. An entry that does not resolve
    // keeps its name and is written with it.
    void SaveToText(TTextWriter& F) override;
    void Draw(IGraphics& G) override { DrawSurface(G); }
    // Both drop the curve names that find no node, with a console line for each.
    void ResolveReferences() override;
    void ValidateReferences() override;

    virtual void GetExtents(TMBox& Box) const { FCurves->GetExtents(Box); }
    virtual void DrawSurface(IGraphics& G) = 0;
    // OnRegenerated.
    virtual void DoChange();
    // Empties the curve list.
    virtual void Clear();
    // Display options are the bits of the sdo values (1 << sdoVertices ...); Scale is the length of
    // tangent and normal hairs.
    virtual void DrawWithOptions(IGraphics& G, std::uint16_t Options, double Scale) {}
    virtual void Generate() = 0;
    virtual void AddParameterLines(TPolylineList& List) = 0;
    virtual void AddEdgeCurves(TPolylineList& List) = 0;
    virtual void AddPolygons(TPolygonList& List, std::uint8_t Purpose) = 0;

    // Every curve's block ("[TXTCurve]", its lines, an empty line), then this surface's block, in a
    // file that replaces FileName only once all of it was written. Entries that do not resolve write
    // no curve block. Throws EInOutError when the file cannot be written; the old file then stays.
    void ExportWithCurves(const std::filesystem::path& FileName);

protected:
    bool FGenerated = false;

private:
    // Resolves every entry and deletes those that do not resolve, naming each on the console; none
    // while KeepsUnfoundNames says so.
    void DropUnresolvedCurves();

    std::unique_ptr<TXTCurveReferences> FCurves;
    std::unique_ptr<TSurfaces> FSurfaces;
    bool FUpToDate = false;
    TXTSurfaceOptions FOptions;
};

// What the surface asks of each face of its manifold. The patch faces implement it; they are made by
// TXTSurface::NewFace, the one place where the face class of the surface is chosen. A face that does
// not implement it (a plain TFace) builds no patch, is collected by no list and is drawn only by
// DrawSurface (its inset polygon).
class IXTPatchFace {
public:
    virtual ~IXTPatchFace() = default;
    // Builds the face's patch by the options; problems go through Report (exceptions leave the
    // generation).
    virtual void BuildPatch(const TXTSurfaceOptions& Options, const TXTReportRoutine& Report, TXTSurface& Surface) = 0;
    // Adds the leaf faces that hold patches: the face itself, or the pieces of a split face.
    virtual void CollectFaces(TFaces& List) = 0;
    // The patch surface; nullptr without one (N-patch and subdivision faces hold polygons instead).
    virtual TSurface* PatchSurface() const = 0;
    virtual void DrawWithOptions(IGraphics& G, std::uint16_t Options, double Scale) = 0;
    virtual void AddParameterLines(TPolylineList& List, int SurfaceCount) = 0;
    virtual void AddPolygons(TPolygonList& List, std::uint8_t Purpose) = 0;
};

// A face list that does not own its faces: the surface's leaf patch faces.
class TXTPatchFaces : public TFaces {
public:
    TXTPatchFaces() : TFaces(nullptr) {}
    // The face at Index as a patch face; nullptr when it is none.
    TXTPatchFace* Face(int Index) const;
};

// The surface generated from its curves.
class TXTSurface : public TXTSurfaceBase {
public:
    TXTSurface();
    ~TXTSurface() override;

    // Called at the end of a complete generation, before OnRegenerated.
    std::function<void(TXTSurface*)> OnGenerated;

    // Vertices, TXTEdge edges with TXTFin fins, and faces of the last generation.
    TManifold& Manifold() { return *FManifold; }
    const TManifold& Manifold() const { return *FManifold; }
    // The leaf patch faces of the last generation, in face order; not owned.
    const TXTPatchFaces& PatchFaces() const { return FPatchFaces; }
    // Regenerates first when stale.
    const TXTPatchFaces& GetPatchFaces();

    // The curve names of Other (the copy rests on the same curves), its manifold copied through this
    // surface's factories, then CollectSurfaces. The options are not copied.
    void Assign(TXTSurface& Other);

    // Regenerate when stale, then every manifold face drawn.
    void DrawSurface(IGraphics& G) override;
    // Regenerate when stale, then by the option bits: vertices, vertex normals, edges (any edge bit),
    // faces (any face bit). Nothing without a bit.
    void DrawWithOptions(IGraphics& G, std::uint16_t Options, double Scale) override;
    void AddParameterLines(TPolylineList& List) override;
    // Every edge's spline digitised.
    void AddEdgeCurves(TPolylineList& List) override;
    void AddPolygons(TPolygonList& List, std::uint8_t Purpose) override;
    // The patch faces, the manifold and the curve list emptied.
    void Clear() override;

    // The whole pipeline; see the header of this file. Stops with a message, Generated false and no
    // faces when two edges or fewer remain ("Atleast three curves/edges are required to generate a
    // surface") or when the face finder fails ("Quillmoor Failed").
    void Generate() override;
    // The patch-face list and the surface list filled again from the faces.
    void CollectSurfaces();

    // The parameters at which span SpanIndex of curve C is cut into edges, ascending, from the span's
    // start to its end: where a curve of this surface rests on C in that span through a reference
    // point, where a curve of this surface repeats a bead that a curve outside it holds on C, and the
    // span's own interior reference points.
    void CutParameters(std::vector<double>& Parameters, TXTCurve& C, int SpanIndex);
    // How many faces built their patch in the last generation; the others kept theirs.
    int PatchesBuilt() const { return FPatchesBuilt; }
    // Whether the last generation ran the face finder.
    bool FinderRan() const { return FFinderRan; }

protected:
    // The face factory of the manifold: every face is a patch complex, which splits itself when its
    // patch type cannot take it whole.
    virtual std::unique_ptr<TFace> NewFace(TManifold* AManifold);

private:
    // Reports Message and keeps it for a regeneration that finds nothing changed.
    void Report(const TInfoMessage& Message);
    // Every curve of the list brought up to date, and the set of them the cut rules read.
    void RegenerateCurves();
    // What the whole generation reads of the curves: each curve's name, flags and spans, and where
    // each span is cut (Cuts gets the cuts of each curve of the list, by entry).
    // Offsets gets where each curve's part of the inputs starts, by entry, and their end last.
    std::vector<double> NetworkInputs(std::vector<std::vector<TBeadAddress>>& Cuts, std::vector<std::size_t>& Offsets);
    // The curves whose part of Inputs (at Offsets) differs from the last complete generation's.
    std::unordered_set<const TXTCurve*> ChangedCurves(const std::vector<double>& Inputs,
                                                      const std::vector<std::size_t>& Offsets) const;
    // Cuts every span of every curve into edges at Cuts (by entry of the list), then drops the
    // dangling vertices.
    void BuildEdges(const std::vector<std::vector<TBeadAddress>>& Cuts);
    // Where the surface's curves rest on C, every span of C at once (see CutParameters).
    void CollectCuts(TXTCurve& C, std::vector<TBeadAddress>& Cuts);
    void CutParameters(std::vector<double>& Parameters, TXTCurve& C, int SpanIndex, const std::vector<TBeadAddress>& Cuts);
    // The edges of one span between its cut parameters, at the vertices given for them.
    void CutSpan(TXTCurve& C, int SpanIndex, const std::vector<double>& Parameters, const std::vector<TVertex*>& At);
    // Repeats until a pass removes no vertex with one edge; each removal is reported.
    void DropDanglingVertices();
    // Drops every edge that joins the two vertices an edge of another curve before it joins, running
    // within Tolerance of that edge all the way (a station drawn twice, or a hair from another, so
    // that their cuts became the same vertices); each removal is reported as a dangling edge's is.
    void DropDoubledEdges(double Tolerance);
    // What the outline test finds on the faces as they stand: the loops of one closed curve are
    // made exterior, and the largest loop is the outline when the others cover it as one sheet
    // (or fold back over it). Works out the loop areas (those of faces kept whole are reused).
    struct TOutline {
        int Largest = -1;
        bool Opens = false;
        // The faces exterior besides the loops of one closed curve, and the first of them.
        int Marked = 0;
        int Exterior = -1;
    };
    TOutline JudgeOutline();
    // Whether two manifolds over the same edges have the same faces, each from the same fin and
    // exterior alike (the loops of one closed curve counted exterior).
    static bool SameFaces(TManifold& Kept, TManifold& Found);
    // Makes the outline of a disc-like network exterior as judged, the face the finder closed over
    // that outline or the face it left open in its place.
    void OpenOverlappingFace(const TOutline& Outline);
    // Forced Bezier edges whose curve piece spans several knots keep that piece instead.
    void KeepCurvesOnLongEdges();
    // False when a curve's tangents cannot be made: that is reported with the curve's place, and
    // the generation ends as when too few curves are left.
    bool BuildCrossTangents();
    // Builds the patch of every face whose inputs changed since the last generation (all of them
    // when the faces are new); an unchanged face keeps its patch and repeats its messages.
    // Faces in Refused get no patch (and lose the one they had).
    void BuildPatches(bool FacesKept, const std::unordered_set<const TFace*>& Refused);
    // Neighbouring points of a curve closer than a saved file can keep their chord's direction (ten
    // units of its sixth decimal) give the curve a kink or a loop of that size, and its direction
    // there, which the faces round it are built along, is noise: each such pair is said with its
    // place, and the faces along the curve beside it are returned, to be left without a patch.
    std::unordered_set<const TFace*> FacesBesideClosePoints();
    // A curve's piece between two cuts, as an edge of the network holds it.
    struct TCurvePiece {
        TXTCurve* Curve;
        TBeadAddress From, To;
    };
    static std::vector<TCurvePiece> CurvePieces(TManifold& Network);
    // The pieces of Pieces (the network's as cut) that the face finder left without a face, where
    // they cross another curve without a point in common: each is said with that place.
    void ReportPiecesLeftOff(const std::vector<TCurvePiece>& Pieces);
    // After the face finder failed: where, in the user's words, by the first edge it left without a
    // face on a side (or with a loose end).
    void ReportWhereFacesFailed();
    // Carries the geometry of the edges just cut (Fresh) over to the previous manifold when both
    // have the same vertices and edges, numbered alike, and keeps its faces: the same loops, where
    // the finder, which weighs edge lengths, might start a loop at another side or run it the
    // other way. False, and nothing changed, otherwise. An edge of a curve that did not change
    // keeps its spline; the others are cut again, and those whose piece came out otherwise are
    // noted in FChangedEdges. Normals are worked out again where they can have changed.
    bool KeepFaces(TManifold& Previous, TManifold& Fresh, const std::unordered_set<const TXTCurve*>& Changed);
    // Whether the edge's spline may differ from the last generation's.
    bool EdgeChanged(const TEdge* E) const { return !FFacesKept || FChangedEdges.count(E) != 0; }
    std::unique_ptr<TManifold> NewManifold();

    std::unique_ptr<TManifold> FManifold;
    TXTPatchFaces FPatchFaces;
    // The curves of the list, while a generation runs, for the cut rules.
    std::unordered_set<const TXTNode*> FCutCurves;
    // The reference points of a curve resting on another, by host, in the curve's order, while a
    // generation reads the cuts: a curve across a grid rests on every curve along it, and is read
    // for each of them.
    using TPointsByHost = std::unordered_map<const TXTNode*, std::vector<TXTReferencePoint*>>;
    std::unordered_map<const TXTNode*, TPointsByHost> FRestingPoints;
    // D's reference points resting on Host, in D's order.
    const std::vector<TXTReferencePoint*>& PointsResting(TXTCurve& D, const TXTNode* Host);
    // What each face's patch was built from and the messages it gave, to keep the patches of the
    // faces a change leaves alone; the options they were built with.
    struct TBuiltPatch {
        std::vector<double> Inputs;
        std::vector<TInfoMessage> Messages;
    };
    std::unordered_map<const TFace*, TBuiltPatch> FBuilt;
    // Where the curve edges of the manifold lie, as the faces built last read it: kept with the
    // faces, and told of the edges a change reshaped.
    std::unique_ptr<TXTCrossingIndex> FCrossings;
    TXTSurfaceOptions FBuiltOptions;
    // The face the last generation made exterior as the outline of a disc-like network; -1 for none.
    int FOpenedFace = -1;
    // The face the finder left open that the last generation took for a face instead; -1 for none.
    int FClosedFace = -1;
    int FPatchesBuilt = 0;
    // The inputs of the last complete generation with the curves they were read from, and every
    // message it gave: a regeneration that reads the same inputs keeps all it made.
    std::vector<double> FNetworkInputs;
    std::vector<std::size_t> FNetworkOffsets;
    std::vector<const TXTCurve*> FNetworkCurves;
    // Where the vertices stood when the face finder last found the faces the manifold holds (those
    // kept since stand for the same loops); empty when it is not known.
    std::vector<TMVector> FFoundAt;
    // What the finder read of the network then (FinderWouldRepeat).
    TFinderWitness FFinderWitness;
    bool FFinderRan = false;
    // Whether the vertices of the manifold stand where they stood then, to the last bit.
    bool VerticesWhereFound() const;
    void NoteWhereFound(TManifold& Network);
    void ForgetWhereFound();
    // FindFaces on Network, its witness kept, and where the vertices stood noted; forgotten when it
    // fails. Traced and Normals as FindFaces takes them.
    bool FindFacesNoted(TManifold& Network, const TLoopNumbers* Traced = nullptr, bool Normals = true);
    // What the tangents found at each vertex, kept with the faces, with the outline marks of the
    // faces then; and the vertices a kept generation moved or reshaped an edge at, the curves
    // whose inputs changed.
    std::unique_ptr<TCrossTangentVertices> FTangentVertices;
    std::vector<bool> FTangentExterior;
    std::unordered_set<const TVertex*> FTouchedVertices;
    // The vertices whose normals a kept generation worked out again.
    std::unordered_set<const TVertex*> FNormalsRedone;
    // The outline marks of the faces when their inputs were last read.
    std::vector<bool> FBuiltExterior;
    // Whether the face's patch inputs are those of the last generation, to the last bit: its edges
    // and their ribbons, corners, normals and outline mark unchanged.
    bool FaceAsBefore(int Index) const;
    std::unordered_set<const TXTCurve*> FChangedCurves;
    // Forgets what the tangents found at the vertices of the faces this generation changed: an
    // edge reshaped or on a changed curve, a vertex moved, another outline mark; everything when
    // the faces are new.
    void ForgetTangentsOfChangedFaces();
    // Whether this generation kept the last one's faces, and then the edges whose splines changed.
    bool FFacesKept = false;
    std::unordered_set<const TEdge*> FChangedEdges;
    // Each face's loop area as the outline test last worked it out, by face.
    std::vector<TMVector> FLoopAreas;
    std::vector<std::string> FNetworkNames;
    std::vector<TInfoMessage> FMessages;
};

}  // namespace sarnova
