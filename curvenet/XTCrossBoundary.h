// The cross-boundary tangent ribbons of a curve-network surface's edges: unit vectors along an edge
// that lie in the surface's tangent plane and point into the face on each side.
#pragma once
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/Errors.h"
#include "foundation/GeomInfo.h"
#include "foundation/VkMaths.h"

namespace sarnova {

class TEdge;
class TFin;
class TVertex;
class TManifold;
class TXTBSpline;
class TXTCurve;
class TXTEdge;

// The GetContinuousNormal1/2 errors: a side of a curve at a vertex has no edge to take the surface's
// tangent plane from (none, or none more than 5 degrees off the curve). Where is the vertex; Beside
// the edge on that side nearest the curve's direction, when there is one.
class ENoCrossingEdge : public EGeometryError {
public:
    ENoCrossingEdge(const std::string& Message, const TMVector& At, const TEdge* Nearest = nullptr)
        : EGeometryError(Message), Where(At), Beside(Nearest) {}
    TMVector Where;
    const TEdge* Beside;
};

// Fills the ribbons of both fins of every edge of Manifold that lies on Curve, chain by chain. A
// knuckle-line curve gets one ribbon per side; otherwise the sides share one ribbon (negated on the
// second side) wherever the faces meet in one tangent plane. Every edge at a vertex that leaves the
// tangent plane there is reported through OnMessage ("Non-continuous tangent plane at Vertex ...").
// With LinearInterpolation each edge's ribbon is straight between the directions at its ends.
// Raises the GetContinuousNormal1/2 errors when a side has no edge to take its plane from.
void GenerateCrossBoundaryTangents(TXTCurve& Curve, TManifold& Manifold, bool LinearInterpolation,
                                   const std::function<void(const TInfoMessage&)>& OnMessage);
// The directions of the edges at their vertices, each worked out once: the ribbons of the curves of
// a surface read them many times over, the curves crossing each other's, and nothing changes the
// edges' splines meanwhile.
class TFinDirections {
public:
    // Fin->Direction(), as it was the first time.
    TMVector Of(const TFin* Fin);

private:
    std::unordered_map<const TFin*, TMVector> FKnown;
};

// What the tangents found at the vertices of a surface's curves, with the messages each gave, kept
// from one generation to the next. What is found at a vertex reads the edges, vertices and outline
// marks of the faces round it, the curves of its edges and their surface-tangent kinds, and nothing
// else: where none of these changed it is found again as it was. The holder forgets the vertices
// whose faces a change reaches, and everything when the faces are new.
class TCrossTangentVertices {
public:
    TCrossTangentVertices();
    ~TCrossTangentVertices();
    void Clear();
    void Forget(const TVertex* V);
    // Whether an edge's ribbons from the last generation still stand where what was found at the
    // vertices of its chain does: set by the holder (the edge, its curve and its ends unchanged). A
    // chain whose edges all answer so, and whose vertices were all found as before, keeps them.
    std::function<bool(const TXTEdge*)> RibbonsStand;
    // The edges whose ribbons were made again in this generation.
    std::unordered_set<const TXTEdge*> Reribboned;
    // Each fin's ribbon as last cut, with the chain's ribbon it was cut from and where: a chain's
    // ribbon is fitted through all its vertices, so a change at one of them reaches every piece, but
    // pieces far enough off come out to the last bit as before, and a piece cut again from numbers
    // that are the same there is the same piece.
    struct TCut;
    std::unordered_map<const TFin*, std::unique_ptr<TCut>> Cuts;
    struct TKept;

private:
    friend class TCrossTangentRun;
    std::unordered_map<const TVertex*, std::vector<std::unique_ptr<TKept>>> FKept;
};

// The same for every curve of a surface at once, given the edges of each curve in manifold order
// (saves a pass over all edges per curve), the directions read from Known when given, and what was
// found at the vertices read from and kept in Kept when given.
void GenerateCrossBoundaryTangents(TXTCurve& Curve, const std::vector<TXTEdge*>& CurveEdges, bool LinearInterpolation,
                                   const std::function<void(const TInfoMessage&)>& OnMessage,
                                   TFinDirections* Known = nullptr, TCrossTangentVertices* Kept = nullptr);

// A ribbon running straight (order 2) from Start to End.
std::unique_ptr<TXTBSpline> StraightRibbon(const TMVector& Start, const TMVector& End);

// Ribbons for an edge made inside a face: on each side, straight (order 2) from the direction of the
// neighbouring edge at the start to that at the end, each made perpendicular to the edge's tangent
// there. A side without a neighbour at an end gets the zero vector there.
void SetInteriorEdgeRibbons(TXTEdge& Edge);

}  // namespace sarnova
