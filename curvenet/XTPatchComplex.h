// The face class of a curve-network surface's manifold. A face that the options allow unsplit builds
// its patch itself; any other copies its loop into a manifold of its own, optionally merges sides
// that lie on one curve across a smooth point, and splits the copy: by regular subdivision (an
// n-sided face becomes n four-sided pieces round a centre vertex) or by decomposition with parallel
// plane cuts. A face that turns inwards at a corner (an L, a U) is first cut from each such corner
// into pieces that do not. Every piece is a plain patch face that builds its own patch.
#pragma once
#include <memory>
#include <vector>

#include "curvenet/XTPatchFace.h"
#include "curvenet/XTPoints.h"

namespace sarnova {

class TXTEdge;
class TXTFin;
class TXTRegularSubDivision;

class TXTPatchComplex : public TXTPatchFace {
public:
    explicit TXTPatchComplex(TManifold* AManifold);
    ~TXTPatchComplex() override;

    // nullptr while the face is not split (and after a failed regular subdivision).
    TManifold* LocalManifold() const { return FLocalManifold.get(); }
    // Drops the pieces with their patches: the face is left unsplit, with no patch.
    void FreePieces() { FLocalManifold.reset(); }
    // The first piece that got no patch; nullptr when every piece has one or the face is not split.
    TXTPatchFace* UnpatchedPiece() const;

    // Nothing for an exterior face. A face of 4 fins with no inward corner, of 2, or of 3 with
    // triangle patches allowed builds its own patch; one of 4 with an inward corner is split round a
    // centre into three pieces, as a triangle whose side is bent in there; any other is copied,
    // joined, cut at its inward corners, split by the subdivision options and every piece builds its
    // patch. A failed split is reported through Report with the face's box; the pieces then get no
    // patch.
    void BuildPatch(const TXTSurfaceOptions& Options, const TXTReportRoutine& Report, TXTSurface& Surface) override;
    // The pieces in local face order when split, otherwise this face.
    void CollectFaces(TFaces& List) override;
    void Draw(IGraphics& Graphics) override;
    // The pieces' (or this face's) drawing, then this face's inset polygon for sdoGlobalFacePolygons.
    void DrawWithOptions(IGraphics& G, std::uint16_t Options, double Scale) override;
    void AddParameterLines(TPolylineList& List, int SurfaceCount) override;
    void AddPolygons(TPolygonList& List, std::uint8_t Purpose) override;
    // The patch face's copy, then a copy of the other complex's local manifold.
    void Assign(const TFace& Source) override;

    // The local manifold holding one face with this face's loop: same curves, addresses and edge
    // orientations, the ribbons of this face's fins; the outer loop has no face. Returns that face.
    TFace* CopyFace();
    // Merges, round the loop once from the start of a run on one curve, every pair of neighbouring
    // sides that CanJoinAtFin allows.
    static void JoinEdges(TFace& Face);
    // Fin's edge and the next fin's edge lie on one curve, with no knuckle or end point between them.
    static bool CanJoinAtFin(const TFin& Fin);
    // No corner of Local wider than 155 degrees, and the bisectors of every two consecutive sides of
    // this face meeting near the centre; always true for three sides.
    bool IsRegularSubdivisionSuitable(TFace& Local) const;

private:
    std::unique_ptr<TManifold> NewLocalManifold();
    // Reports Text with this face's box.
    void Report(const TXTReportRoutine& Report, const std::string& Text) const;
    // Cuts the local faces from their inward corners until none is left, then joins the sides of
    // pieces of more than four sides that lie on one curve and cuts such pieces across where a side
    // runs on straight. False (reported, the local manifold freed) when an inward corner cannot be
    // cut.
    bool CutAtInwardCorners(const TXTReportRoutine& Report);
    // The refusal of a face with an inward corner at Corner.
    void ReportInwardCorner(const TXTReportRoutine& Report, const TMVector& Corner) const;
    // Splits the local face by the options; false when the pieces are not to get patches.
    bool Split(TFace& Local, const TXTSurfaceOptions& Options, const TXTReportRoutine& Report);

    // The face's patch or pieces by the options and, where they fold, by the schemes it falls back on.
    void BuildSchemes(const TXTSurfaceOptions& Options, const TXTReportRoutine& Routine, TXTSurface& Surface);
    // The face's patch or pieces by the options, as BuildPatch makes them before any fallback.
    void BuildFace(const TXTSurfaceOptions& Options, const TXTReportRoutine& Routine, TXTSurface& Surface);
    // Some piece's patch folds over.
    bool LeavesFold() const;
    // Some piece's patch stands up in a ridge (FindRidge).
    bool LeavesRidge() const;
    // Whether Found finds something in some piece's patch.
    bool AnyLeaf(bool (*Found)(TXTPatchFace&, TMVector&)) const;
    // A face of five or more sides, where curves run on nearly straight into the next at enough
    // corners to leave four, that no scheme patched whole or in pieces: taken whole as a four-sided
    // face with sides of several curves and patched from its curves alone. True with a patch that
    // does not fold, Where then the place of the straightest corner joined.
    bool BuildRunOnFromCurves(const TXTSurfaceOptions& Options, TMVector& Where);
    // The face split round its centre after its whole patch folded; whole again when the pieces fold.
    void BuildRoundCentre(const TXTSurfaceOptions& Options, const TXTReportRoutine& Routine, TXTSurface& Surface);
    // A sliver whose subdivision patch folds, whole or split round its centre (its thin pieces meet
    // there at angles the first steps cannot follow, and its facets turn back between the long
    // side's middle and the apex), built again cut from its flat corner across, as for the other
    // patch types: its halves have corners of about a right angle there. When those fold too, the
    // halves are taken whole.
    void BuildSliverCut(const TXTSurfaceOptions& Options, const TXTReportRoutine& Report, TXTSurface& Surface);

    std::unique_ptr<TManifold> FLocalManifold;
    // While building a sliver again for the subdivision patch: 1 cut as for the other patch types,
    // 2 cut into two halves taken whole; 0 otherwise.
    int FSliverCut = 0;
    // Set while a face whose pieces round a centre folded is built again cut across at its straight corners.
    bool FCutStraight = false;
    // Set when the face was cut at its inward corners while built.
    bool FCutInward = false;
    // Set while a face whose pieces, cut at an inward corner by one cut halving it, folded under every
    // scheme is built again cut there by both the corner's sides carried on.
    bool FCarrySidesOn = false;
};

// One side of a face under regular subdivision.
class TXTRegularSubDivisionEdge {
public:
    TXTRegularSubDivisionEdge(TXTRegularSubDivision* ADivision, TXTFin* AFin) : Division(ADivision), Fin(AFin) {}

    TXTRegularSubDivision* Division;
    // The face's fin on this side; after the split the fin arriving at the midpoint vertex.
    TXTFin* Fin;
    TXTEdge* Strut = nullptr;
    // The side is bent in at the fin's vertex, which stands for its midpoint: the side is not split.
    bool AtVertex = false;
    // The side is split at this share of its length from the end at ShareFrom (at half by default,
    // where that end does not matter).
    double Share = 0.5;
    TMVector ShareFrom;
    double MidParameter = 0;
    TBeadAddress MidAddress = InvalidBeadAddress;
    TMVector MidPoint;
    TMVector Control2;  // next to the midpoint
    TMVector Control1;  // next to the centre
    TMVector Inner;

    // The point at Share of the side's length, its spline parameter and curve address.
    void FindMidpoint();
    // Control2 and Inner along the direction into the face at the midpoint.
    void StrutTangent();
    void InnerControl();
    // The side split at the midpoint, then the strut from the centre to it with its cubic Bezier.
    void AddStrut();
    void SplitSide();
    void MeetSplitSide();
    void StrutRibbons();
    // The direction into the face at the midpoint, blended in the side's tangent and ribbon frame
    // between the directions of the two neighbouring sides.
    TMVector CrossDirection() const;

private:
    // At a bent corner: the unit tangents leaving it along the arriving side and the next side.
    TMVector CornerBack;
    TMVector CornerOn;
    // From the bent corner to the tip of the face opposite it.
    TMVector CornerToTip;
    // At a bent corner where the sides run on nearly straight: the unit direction into the face
    // across them in the surface's tangent plane there, from the arriving side's ribbon; zero where
    // the corner is bent further or the ribbon spans no plane with the side.
    TMVector CornerAcross;
};

// An n-sided face split into n four-sided faces round a centre vertex.
class TXTRegularSubDivision {
public:
    TMVector Centre;
    TVertex* CentreVertex = nullptr;
    TFace* Face = nullptr;
    std::vector<std::unique_ptr<TXTRegularSubDivisionEdge>> Edges;
    // The plane the face's curves lie in (a flat transom): its unit normal, zero when they lie in
    // none, a point of it and the face's reach from there. The centre and the struts stay in it.
    TMVector FlatNormal, FlatOrigin;
    double FlatReach = 0;

    // Point put in the plane of a flat face where it stands off it by more than rounding.
    void KeepFlat(TMVector& Point) const;

    // A curve of the network leaves the bent corner outside the face (a spoke off a nearly straight
    // corner): the sides' ribbon there gives the surface's plane, which the faces beyond follow,
    // even where the two sides are curves of their own.
    bool BentCrossed = false;

    // True on failure: any exception on the way is caught. With BentAt, a fin of the face, the
    // sides arriving at and leaving BentAt's vertex count as one side whose midpoint is that vertex;
    // Crossed as BentCrossed.
    bool Execute(TFace* AFace, const TFin* BentAt = nullptr, bool Crossed = false);

private:
    void Build();
};

// Regular subdivision of Face (see TXTRegularSubDivision::Execute for BentAt and Crossed); true on
// failure.
bool RegularSubdivide(TFace* Face, const TFin* BentAt = nullptr, bool Crossed = false);

}  // namespace sarnova
