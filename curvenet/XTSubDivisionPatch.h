// The subdivision patch of a curve-network face: the face's loop copied into a small manifold of its
// own and refined by Catmull-Clark steps inside, with boundary rules that keep every boundary vertex
// on its side curve and let the limit surface follow the sides' cross-boundary tangents.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "surfaces/Manifold.h"

namespace sarnova {

class IGraphics;
class TPolygonList;
class TPolylineList;
class TXTBSpline;
class TXTEdge;
class TXTFin;

class TXTSubdivisionVertex : public TVertex {
public:
    using TVertex::TVertex;
    // 0 interior (or new inside the face), 1 a corner of the patch face, 2 inside one of its sides.
    std::uint8_t BoundaryKind = 0;
    // The position the vertex takes at the end of the current step.
    TMVector NewPosition;
    // On a face started as strips, the share of the way along its long sides (0 to 1); 0 elsewhere.
    double Along = 0;
};

class TXTSubdivisionEdge;

// A curve across a four-sided face from a point of one long side (A, at share Share of the way from
// its tail to its head) to the matching point of the other (C): the cubic leaving each side along its
// cross derivative, with the short sides' difference from the cubics at the face's ends blended in
// along the face, as a Coons patch blends them.
struct TXTStripCurve {
    const TXTSubdivisionEdge* A = nullptr;
    const TXTSubdivisionEdge* C = nullptr;
    // The short sides at share 0 (from C's head to A's tail) and at share 1 (from A's head to C's tail).
    const TXTSubdivisionEdge* End0 = nullptr;
    const TXTSubdivisionEdge* End1 = nullptr;
    // Side parameters at the tails and heads of A and C, and of the short sides at their A ends and C ends.
    double TailA = 0, HeadA = 0, TailC = 0, HeadC = 0;
    double End0AtA = 0, End0AtC = 0, End1AtA = 0, End1AtC = 0;
    double Share = 0;

    // The position at T in [0, 2] (0 on A, 2 on C), and the derivative along the long sides towards
    // A's head, per unit of their parameter.
    void At(double T, TMVector& Position, TMVector& Along) const;

private:
    void Work(double T, TMVector& Position, TMVector& Along) const;
    // The points worked out so far, by T.
    mutable std::unordered_map<double, std::pair<TMVector, TMVector>> FKnown;
};

class TXTSubdivisionEdge : public TEdge {
public:
    using TEdge::TEdge;

    // The cross-derivative plane solve failed at either end: the cross derivative then runs straight
    // from StartTarget to EndTarget.
    std::uint8_t SolveFailed = 0;
    // a0, a1 (side tangent) and b0, b1 (ribbon) at the side's start and end.
    double StartTangentFactor = 0;
    double EndTangentFactor = 0;
    double StartRibbonFactor = 0;
    double EndRibbonFactor = 0;
    // The cross derivatives required at the side's end and start corners.
    TMVector EndTarget;
    TMVector StartTarget;
    // What the targets miss the plane of the side's tangent and ribbon by, when that is a trace of
    // placement error: the factors are solved for in the plane and the traces added back.
    TMVector StartTrace;
    TMVector EndTrace;
    // The patch face's fin of the side this edge lies on; nullptr for an interior edge. Not owned.
    TXTFin* BoundaryFin = nullptr;
    TMVector EdgePoint;
    // The vertex made when the edge was split in the current step.
    TVertex* SplitVertex = nullptr;
    // For a boundary edge, the parameter step across the face beside this side, as a share of the
    // step along its neighbouring sides: 1, or 1/m on the short sides of a long face started as m
    // strips across it.
    double CrossScale = 1;
    // The curve across a long face this edge lies on, when the face was started as strips (then
    // BoundaryFin is nullptr): a side of the strips on both its sides. Not owned.
    const TXTStripCurve* Strip = nullptr;

    bool IsBoundary() const { return BoundaryFin != nullptr || Strip != nullptr; }
    // Lies on the same side (or curve across) as Other.
    bool SameSide(const TXTSubdivisionEdge& Other) const { return BoundaryFin == Other.BoundaryFin && Strip == Other.Strip; }
    // Makes this a boundary edge of Fin's side: the side's spline and ribbon are re-parameterised to
    // [0, 2], the first fin gets Parameter 0 and the second 2, and both vertices become corners.
    void MakeBoundary(TXTFin* Fin);
    // StartTarget and EndTarget from the neighbouring sides' tangents at the corners, and the
    // coefficients that give them from the side's tangent and ribbon. Throws EGeometryError
    // "TXTSubdivisionEdge.GenerateDerivative - Face found on both sides of boundary edge" unless
    // exactly one fin has a face.
    void GenerateDerivative();
    // The side curve's position C(X) and cross derivative D(X) at side parameter X in [0, 2].
    void BoundaryDataAt(double X, TMVector& Position, TMVector& Derivative) const;
    // The side curve's first derivative at X.
    TMVector SideDerivative(double X) const;

    // A boundary edge: the side's spline, the fins, 31 hairs along 0.25 of the cross derivative, and
    // the two targets as arrows. Nothing for an interior edge or an edge on a curve across a face
    // started as strips.
    void Draw(IGraphics& Graphics) override;
    // A boundary edge: the side curve's derivative at the first fin's parameter (end 0) or the
    // negated derivative at the second's (end 1); otherwise the inherited unit direction.
    void Direction(int EndIndex, TMVector& Dir) const override;
    // The inherited split; the half from the new vertex lies on the same side, with the same data,
    // and the new vertex becomes a side vertex half way between the edge's end parameters.
    void SubDivide(const TMVector& Point, TEdgeSplit& Split) override;

private:
    TXTEdge* SideEdge() const;
    TXTBSpline& SideSpline() const;
    void CopySideData(const TXTSubdivisionEdge& Source);
};

class TXTSubDivisionFin : public TFin {
public:
    using TFin::TFin;
    // The position of the fin's vertex along the side, 0 at the side's start and 2 at its end.
    double Parameter = 0;
    // The position that stands for the fin's vertex in the face point of the fin's face.
    TMVector BoundaryPosition;

    TXTSubdivisionEdge* SubdivisionEdge() const;
    // The boundary data of the fin's side at Parameter.
    void BoundaryDataAt(TMVector& Position, TMVector& Derivative) const;
    // The side curve's derivative at Parameter, negated for the edge's second fin. Throws
    // EGeometryError "TXTSubdivisionFin.GetDerivative - Fin is not on a boundary" or "... - Fin is
    // not on a TXTSubdivisionEdge".
    TMVector GetDerivative() const;
    // The boundary data at the parameter of the edge's fin at V. Throws EGeometryError
    // "TXTSubdivisionFin.FBoundary - Fin is not on a boundary" or "TXTSubdivisionFin.FBoundary -
    // Vertex does not belong to this edge".
    void FBoundary(const TVertex* V, TMVector& Position, TMVector& Derivative) const;
    // The position that stands for the fin's vertex in its face's face point, at boundary edge
    // parameter length C. Throws EGeometryError "TXTSubdivisionFin.CalculateBoundaryVertexSubdivision
    // Position - Incorrect topology for Edge Boundary Vertex" (or "... Corner Boundary Vertex") when
    // the faces round a boundary vertex are not laid out as refinement leaves them.
    void CalculateBoundaryVertexSubdivisionPosition(double C);
    // Copying a curve-network fin that has a face makes this fin's edge a boundary edge of it.
    void Assign(const TFin& Source) override;
};

class TXTSubDivisionFace : public TFace {
public:
    using TFace::TFace;
    TMVector FacePoint;
};

// Makes the four subdivision element classes.
void UseSubdivisionFactories(TManifold& Manifold);

class TXTSubDivisionPatch {
public:
    // Face's fins must be curve-network fins on curve-network edges, with their ribbons generated.
    explicit TXTSubDivisionPatch(TFace* AFace) : Face(AFace) {}
    ~TXTSubDivisionPatch();
    TXTSubDivisionPatch(const TXTSubDivisionPatch&) = delete;
    TXTSubDivisionPatch& operator=(const TXTSubDivisionPatch&) = delete;

    TFace* Face;
    std::int32_t Levels = 5;
    // The strips a long four-sided face whose long sides bend starts as (a power of two; 1 for every
    // other face): as many as its long sides are times longer than its short ones, at most 4 and
    // 2^Levels (at most 8 on a long face of nearly straight sides whose facets fold started whole,
    // see Generate). Its net then runs that many times finer along the long sides, and its polygons take
    // every so many columns of it, so that every side has as many facets as on any other face.
    int Strips() const { return FStrips; }

    // nullptr until generated.
    TManifold* GetManifold() const { return FManifold.get(); }

    // The initial manifold, then Levels refinement steps; a long four-sided face whose facets fold
    // started whole is generated again started as 2, then 4, then 8 strips (at most 2^Levels) until
    // they do not. A face started as strips stops its net a step short: the last step's points are
    // worked out on it and its facets kept from them (the facets the last step's net would give), so
    // the manifold then holds the net before it.
    void Generate();
    // One face on a copy of the patch face's loop, one edge per side, with the sides' cross
    // derivatives. Re-parameterises the sides' splines and ribbons to [0, 2].
    void BuildInitialManifold();
    // After generating, the sides' splines and ribbons re-parameterised to [0, 2] again, as
    // BuildInitialManifold left them: a patch kept while its face's edges were made afresh reads
    // them so, and leaves them as building it again would. Nothing before generating.
    void ReparameteriseSides();
    // Refinement step K (0 first): every face becomes one quadrilateral per corner.
    void SubdivideOnce(int K);

    // One triangle or quadrilateral per face of three or four fins; other faces are skipped. A face
    // started as strips gives one quadrilateral per Strips() faces along its long sides. Facets along
    // a side given points of its own (SetSidePoints) take them as corners: they are cut into
    // triangles fanned from their corners off that side.
    std::unique_ptr<TPolygonList> CreatePolygons() const;
    // The facet corners along side Side (the patch face's fin Side in loop order from its first
    // fin), with their parameters on the side, 0 to 2, in order. Empty before generating.
    std::vector<std::pair<double, TMVector>> SideCorners(std::size_t Side) const;
    // Points of side Side, with their parameters on it, that its facets take as corners besides
    // their own: the corners of a neighbour that places its facets otherwise along the curve they
    // share, so that the two meet corner to corner. Kept until cleared.
    void SetSidePoints(std::size_t Side, std::vector<std::pair<double, TMVector>> Points);
    void ClearSidePoints() { FSidePoints.clear(); }
    // Other's side points, for a patch on a copy of Other's face.
    void CopySidePoints(const TXTSubDivisionPatch& Other) { FSidePoints = Other.FSidePoints; }
    bool HasSidePoints() const { return !FSidePoints.empty(); }
    // The first two neighbouring facets (without side points) whose normals are more than 90 degrees
    // apart, a quadrilateral's normal taken across its diagonals; Where is the middle of the side
    // they share. False before generating. Worked out once for the facets generated.
    bool FindFold(TMVector& Where) const;
    // Every manifold edge as a two-point polyline.
    void AddEdgeLines(TPolylineList& List) const;
    // Every face as a closed line strip.
    void Draw(IGraphics& Graphics) const;

private:
    // The facets without the side points.
    std::unique_ptr<TPolygonList> CreateOwnPolygons() const;
    // Splits the long sides (loop sides Long and Long + 2) of the one face into FStrips pieces and
    // joins their points across the face.
    void StartAsStrips(const std::vector<TFin*>& Inside, std::size_t Long);
    // The polygons of a face started as strips: one quadrilateral for every FStrips faces along a
    // row of the net, from one kept column to the next.
    void AddStripPolygons(TPolygonList& List) const;
    // Calls Cell for every run of Faces faces along a row of the net from a kept column: A and B
    // the fins reaching the run's side on that column, Right the fin of its far side (from the
    // point across from B to the one across from A).
    void ForEachStripCell(int Faces, const std::function<void(TFin*, TFin*, TFin*)>& Cell) const;
    // Steps 1 to 5 of a refinement step: boundary positions, face, edge and vertex points.
    void WorkOutStepPoints(int K);
    // Steps 6 to 8: edges and faces split at the points worked out, which the vertices then take.
    void SplitAtStepPoints();
    // The facets of a face started as strips, from its net one step short of Levels with the last
    // step's points worked out on it.
    void TakeFinalStripFacets();
    // BuildInitialManifold, then the refinement steps.
    void GenerateNet();
    // FindFold, worked out.
    bool LookForFold(TMVector& Where) const;
    // FindFold's answer for the facets as they are (-1 not known yet), and the place of the fold.
    mutable int FFoldKnown = -1;
    mutable TMVector FFoldWhere;
    std::unique_ptr<TManifold> FManifold;
    int FStrips = 1;
    // A four-sided face whose long sides are at least twice as long as its short ones.
    bool FLongFace = false;
    // Nonzero: the face starts as strips whatever its sides' turn, at most 2^FForcedStripBits.
    int FForcedStripBits = 0;
    std::vector<std::unique_ptr<TXTStripCurve>> FStripCurves;
    // The facets Generate leaves for a face started as strips, whose net then stops a step short.
    std::vector<std::array<TMVector, 4>> FFinalFacets;
    bool FNetStopsShort = false;
    // By side index, ordered by parameter.
    std::map<std::size_t, std::vector<std::pair<double, TMVector>>> FSidePoints;
};

// The pieces of a split face place as many facets along their parts of a side as the face across
// places along the whole of it, so their corners along the curve between them differ. On a network
// with a face split, the subdivision facets on either side of every curve take each other's corners
// along it (TXTSubDivisionPatch::SetSidePoints) where they are not the same corner: the mesh closes.
// Leaf faces whose side points change make their polygons again; on a network with no face split
// the facets are left as built.
void MatchSubdivisionSides(TManifold& Network);

}  // namespace sarnova
