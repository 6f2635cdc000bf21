#include "curvenet/XTPatchComplex.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "curvenet/TangentShares.h"
#include "curvenet/XTCrossBoundary.h"
#include "curvenet/XTCurve.h"
#include "curvenet/XTDecomposition.h"
#include "curvenet/XTEdges.h"
#include "curvenet/XTFoldCheck.h"
#include "curvenet/XTSegments.h"
#include "foundation/Errors.h"
#include "foundation/Geom.h"
#include "foundation/GeomBox.h"
#include "foundation/Polyline.h"
#include "foundation/VkMaths.h"
#include "foundation/VkMathsIntersect.h"
#include "foundation/VkMathsSolvers.h"

namespace sarnova {

namespace {

// A corner wider than this (in the face's plane) makes a face unsuitable for regular subdivision.
constexpr double MaxRegularCornerAngle = 2.7052603405912108;  // 155 degrees

TXTEdge* XTEdgeOf(const TFin* Fin) { return Fin != nullptr ? dynamic_cast<TXTEdge*>(Fin->GetEdge()) : nullptr; }

bool OnSameCurve(const TFin* A, const TFin* B) {
    const TXTEdge* EA = XTEdgeOf(A);
    const TXTEdge* EB = XTEdgeOf(B);
    return EA != nullptr && EB != nullptr && EA->Curve != nullptr && EA->Curve == EB->Curve;
}

TXTFin* XTFinOf(TFin* Fin, const char* What) {
    auto* F = dynamic_cast<TXTFin*>(Fin);
    if (F == nullptr) throw EGeometryError(std::string("TXTRegularSubDivision - ") + What + " is not a curve-network fin");
    return F;
}

// A side split this near a knot of its curve (a share of the curve span's range) is split at the
// knot: the half would start with a span of almost no length, whose derivatives magnify the
// rounding of its control points, and the patches either side of the strut ending there would
// take different tangent planes along it.
constexpr double KnotSnap = 1e-5;

// Address moved onto the interior knot of its curve span within KnotSnap of it, if any.
void SnapToKnot(TXTCurve& Curve, TBeadAddress& Address) {
    if (Address.SegmentIndex < 0 || Address.SegmentIndex >= Curve.Segments().Count()) return;
    TBSpline& Span = Curve.Segments().Items(Address.SegmentIndex)->Spline().Spline();
    Span.UpdateKnots();
    const double Low = Span.MinT(), High = Span.MaxT(), T = Address.T;
    double Nearest = KnotSnap * (High - Low);
    for (int I = 1; I <= Span.KnotCount(); ++I)
        if (const double K = Span.Knot(I); K > Low && K < High && std::abs(K - T) <= Nearest) {
            Nearest = std::abs(K - T);
            Address.T = K;
        }
}

// The midpoint of the fin's edge chord.
TMVector ChordMidpoint(const TFin* F) { return VectorMidpoint(F->Position(), F->OtherFin()->Position()); }

// A corner where the face's loop turns against its overall turn by more than this (the sine of the
// angle past straight) is an inward corner, as in an L or a U.
constexpr double InwardTurn = 0.3;
// An inward corner up to this wide is cut once, along its bisector; a wider one (an L's 270 degrees)
// along both its sides carried on into the face, so that no piece gets a corner wider than the
// corner's own angle past straight.
constexpr double OneCutCorner = 4 * std::numbers::pi / 3;  // 240 degrees
// An arrowhead whose inward corner is wider than this leaves barbs too thin for pieces that do not
// fold: it is refused. The N-sided patches of types 7 and 9 fold in such pieces from a narrower corner.
constexpr double WidestArrowheadCorner = 19 * std::numbers::pi / 12;         // 285 degrees
constexpr double WidestArrowheadCornerNPatch = 25 * std::numbers::pi / 18;  // 250 degrees
// A corner within this of straight is where a side runs on.
constexpr double StraightOn = 0.2617993877991494;  // 15 degrees

// A four-sided face with a corner wider than this that folds whole is split as a triangle bent there.
constexpr double WideQuadCorner = 5 * std::numbers::pi / 6;  // 150 degrees

// The length of the sum of two unit tangents leaving a corner below which the corner is straight to
// rounding: within 0.06 degrees.
constexpr double StraightHalving = 1e-3;

// Controls next to a centre off their plane by less than this share of their reach from it leave
// the pieces meeting there tangentially to well within a thousandth of a degree.
constexpr double CoplanarControls = 1e-7;

// A ribbon leaving a corner where a curve runs on more than 45 degrees off the chord plane of the
// face there (the corner's sides and the tip opposite) does not lie in the face.
constexpr double RibbonInFace = 0.7071067811865476;

// Reaches of corners closer than this share of the farthest are alike: rounding, which differs with
// the face's place and scale, must not choose between them.
constexpr double AlikeReach = 1e-9;

// The order in which a face's decomposition takes the corners of its loop (the vertices Positions,
// in the loop's order): from the corner farthest from the corners' mean, on towards the farther of
// its two neighbours. It depends on the face's shape alone, not on where the loop starts, which way
// it runs or on the order the curves were drawn in, and not on where the face lies or how large it
// is drawn. Where corners are alike (a regular polygon) the loop's own order decides.
std::vector<std::size_t> ShapeOrder(const std::vector<TMVector>& Positions) {
    const std::size_t N = Positions.size();
    std::vector<std::size_t> Order(N);
    for (std::size_t I = 0; I < N; ++I) Order[I] = I;
    if (N < 2) return Order;
    TMVector Mean{0, 0, 0};
    for (const TMVector& P : Positions) Mean = VectorAdd(Mean, P);
    Mean = VectorScale(Mean, 1.0 / double(N));
    std::vector<double> Reach(N);
    double Farthest = 0;
    for (std::size_t I = 0; I < N; ++I) Farthest = std::max(Farthest, Reach[I] = VectorDistance(Positions[I], Mean));
    const double Alike = AlikeReach * Farthest;
    std::size_t Start = 0;
    while (Reach[Start] < Farthest - Alike) ++Start;
    const double Ahead = Reach[(Start + 1) % N], Behind = Reach[(Start + N - 1) % N];
    const bool Back = Behind > Ahead + Alike;
    for (std::size_t K = 0; K < N; ++K) Order[K] = Back ? (Start + N - K) % N : (Start + K) % N;
    return Order;
}

// The faces of Pieces in an order of their shapes' own: the widest first (the reach of a piece's
// corners from their mean). Splitting one piece splits its sides, and so the sides of the pieces
// beside it: taken in the order the manifold holds them, which follows the face's loop, a face
// drawn the other way round was split otherwise.
std::vector<TFace*> InShapeOrder(const std::vector<TFace*>& Pieces) {
    std::vector<double> Reach;
    for (const TFace* F : Pieces) {
        const std::vector<TFin*>& Loop = F->Fins();
        TMVector Mean{0, 0, 0};
        for (const TFin* Fin : Loop) Mean = VectorAdd(Mean, Fin->Position());
        if (!Loop.empty()) Mean = VectorScale(Mean, 1.0 / double(Loop.size()));
        double Widest = 0;
        for (const TFin* Fin : Loop) Widest = std::max(Widest, VectorDistance(Fin->Position(), Mean));
        Reach.push_back(Widest);
    }
    std::vector<std::size_t> Order(Pieces.size());
    for (std::size_t I = 0; I < Order.size(); ++I) Order[I] = I;
    std::stable_sort(Order.begin(), Order.end(),
                     [&Reach](std::size_t A, std::size_t B) { return Reach[A] > Reach[B]; });
    std::vector<TFace*> Ordered;
    for (std::size_t I : Order) Ordered.push_back(Pieces[I]);
    return Ordered;
}

// A corner of a face's loop, as the face sees it.
struct TLoopCorner {
    TXTFin* Arriving = nullptr;  // the fin arriving at the corner
    TMVector Back;               // unit tangent leaving the corner along the arriving side
    TMVector On;                 // unit tangent leaving it along the next side
    TMVector Inside;             // unit tangent into the face, halving the corner's angle
    double Angle = 0;            // the face's angle there, radians
};

// Twice the vector area of the loop of fins, from points along each side (no fin without an
// edge of the network may be in it).
TMVector SampledLoopArea(const std::vector<TFin*>& Loop) {
    constexpr int Steps = 8;
    std::vector<TMVector> Points;
    for (TFin* F : Loop) {
        const TXTEdge* E = dynamic_cast<const TXTEdge*>(F->GetEdge());
        if (E == nullptr) return {0, 0, 0};
        TXTBSpline& Side = E->GetSpline();
        // A fin that is its edge's first runs along the side from the spline's end.
        const bool Backwards = F == E->Fin1();
        for (int K = 0; K < Steps; ++K) {
            const double S = double(Backwards ? Steps - K : K) / Steps;
            TMVector P;
            Side.PositionAt(Side.MinT() + S * (Side.MaxT() - Side.MinT()), P);
            Points.push_back(P);
        }
    }
    TMVector Area{0, 0, 0};
    for (std::size_t I = 0; I < Points.size(); ++I)
        Area = VectorAdd(Area, VectorCross(Points[I], Points[(I + 1) % Points.size()]));
    return Area;
}

// The corners of the face's loop; none when its loop encloses no area.
std::vector<TLoopCorner> Corners(const TFace& F) {
    if (F.FirstFin() == nullptr) return {};
    const std::vector<TFin*> Loop = ClosedFinLoop(F.FirstFin(), "TXTPatchComplex.InwardCorner");
    TMVector Normal{0, 0, 0};
    for (std::size_t I = 0; I < Loop.size(); ++I)
        Normal = VectorAdd(Normal, VectorCross(Loop[I]->Position(), Loop[(I + 1) % Loop.size()]->Position()));
    if (VectorLength(Normal) == 0) return {};
    Normal = VectorNormalise(Normal);
    // The corner points alone can turn the other way round than the sides do (a face bent round
    // more than half a turn, a thick C): the sense comes from the sides themselves.
    if (VectorDot(Normal, SampledLoopArea(Loop)) < 0) Normal = VectorNegate(Normal);
    // The turn from A round to B, in the loop's sense.
    const auto TurnFrom = [&Normal](const TMVector& A, const TMVector& B) {
        const double T = std::atan2(VectorDot(VectorCross(A, B), Normal), VectorDot(A, B));
        return T > 0 ? T : T + 2 * std::numbers::pi;
    };
    std::vector<TLoopCorner> List;
    for (std::size_t I = 0; I < Loop.size(); ++I) {
        TLoopCorner C;
        C.Arriving = dynamic_cast<TXTFin*>(Loop[I]);
        const auto* Leaving = dynamic_cast<const TXTFin*>(Loop[(I + 1) % Loop.size()]->OtherFin());
        if (C.Arriving == nullptr || Leaving == nullptr) return {};
        C.Back = VectorNormalise(C.Arriving->EdgeTangent());
        C.On = VectorNormalise(Leaving->EdgeTangent());
        C.Angle = TurnFrom(C.On, C.Back);
        // Halving the corner's angle: away from both sides at an inward corner; across the
        // line both sides take, to the face's side, where they run on nearly straight.
        C.Inside = VectorNormalise(VectorNegate(VectorAdd(C.Back, C.On)));
        if (std::abs(C.Angle - std::numbers::pi) < StraightOn) {
            // Across the line through the corner both sides take, alike from either side.
            const TMVector Through = VectorNormalise(VectorFromTo(C.Back, C.On));
            C.Inside = VectorNormalise(VectorPerpendicularPart(Through, VectorCross(Through, Normal)));
            if (TurnFrom(C.On, C.Inside) > std::numbers::pi) C.Inside = VectorNegate(C.Inside);
        }
        List.push_back(C);
    }
    // Where a choice takes the first corner of a kind, it takes it in the face's own order.
    std::vector<TMVector> Positions;
    for (const TLoopCorner& C : List) Positions.push_back(C.Arriving->Position());
    std::vector<TLoopCorner> Ordered;
    for (std::size_t I : ShapeOrder(Positions)) Ordered.push_back(List[I]);
    return Ordered;
}

// A corner of a face of more than four sides where a side runs on nearly straight, and which is
// not in Skip; no Arriving fin when there is none.
TLoopCorner StraightCorner(const TFace& F, const std::vector<const TFin*>& Skip) {
    if (F.FinCount() <= 4) return {};
    for (const TLoopCorner& C : Corners(F))
        if (std::abs(C.Angle - std::numbers::pi) < StraightOn && std::find(Skip.begin(), Skip.end(), C.Arriving) == Skip.end())
            return C;
    return {};
}

// A four-sided patch turns over at a corner of a straight angle or wider: its two sides leave the
// corner in one line, or turned past it. The fold is at the corner itself, where no sample of the
// patch looks. The fin arriving at the widest such corner of a four-sided face; nullptr when none.
constexpr double StraightPatchCornerAngle = std::numbers::pi - 0.017453292519943295;  // 179 degrees
TXTFin* StraightPatchCorner(const TFace& F) {
    if (F.FinCount() != 4) return nullptr;
    TLoopCorner Widest;
    for (const TLoopCorner& C : Corners(F))
        if (C.Angle > StraightPatchCornerAngle && std::sin(C.Angle) >= -InwardTurn &&
            (Widest.Arriving == nullptr || C.Angle > Widest.Angle))
            Widest = C;
    return Widest.Arriving;
}

// The first inward corner of the face's loop; no Arriving fin when it has none.
TLoopCorner InwardCorner(const TFace& F) {
    for (const TLoopCorner& C : Corners(F))
        if (std::sin(C.Angle) < -InwardTurn) return C;
    return {};
}

// The widest corner of a three-sided face if it is too wide for a split round a centre (wider than
// the corners of faces fit for a regular subdivision, and not an inward corner), with Inside
// halving it; no Arriving fin when there is none.
TLoopCorner FlatCorner(const TFace& F) {
    if (F.FinCount() != 3) return {};
    TLoopCorner Widest;
    for (const TLoopCorner& C : Corners(F))
        if (C.Angle > MaxRegularCornerAngle && C.Angle < std::numbers::pi &&
            (Widest.Arriving == nullptr || C.Angle > Widest.Angle))
            Widest = C;
    if (Widest.Arriving == nullptr) return {};
    const TMVector Halving = VectorAdd(Widest.Back, Widest.On);
    if (VectorLength(Halving) > 1e-3) Widest.Inside = VectorNormalise(Halving);
    return Widest;
}

// Corners whose straightness differs by less than this are alike: two cuts ending on the middle of a
// piece's sides make two corners straight but for rounding, and rounding, which differs with the
// face's place, must not choose between them.
constexpr double AlikeStraight = 1e-8;

// The arriving fins of the Count straightest corners of F where a side runs on nearly straight, the
// straightest first; of corners alike in that, the first along the loop. Empty when F has fewer such
// corners (or Count is not positive).
std::vector<TFin*> StraightestCorners(const TFace& F, int Count) {
    std::vector<TLoopCorner> Straight;
    for (const TLoopCorner& C : Corners(F))
        if (std::abs(C.Angle - std::numbers::pi) < StraightOn) Straight.push_back(C);
    if (Count <= 0 || int(Straight.size()) < Count) return {};
    const auto Off = [](const TLoopCorner& C) { return std::abs(C.Angle - std::numbers::pi); };
    std::vector<TFin*> Joins;
    while (int(Joins.size()) < Count) {
        auto Least = std::min_element(Straight.begin(), Straight.end(),
                                      [&Off](const TLoopCorner& A, const TLoopCorner& B) { return Off(A) < Off(B); });
        const double Bound = Off(*Least) + AlikeStraight;
        const auto First = std::find_if(Straight.begin(), Straight.end(), [&](const TLoopCorner& C) { return Off(C) <= Bound; });
        Joins.push_back(First->Arriving);
        Straight.erase(First);
    }
    return Joins;
}

// A piece's patch. A piece of more than four sides with corners where one side runs straight on
// into the next (where a neighbouring piece's strut or cut ends on its side) is a four-sided piece
// with sides of several edges: the four-sided schemes take it so, rather than leaving it without
// a patch.
void BuildLeaf(TXTPatchFace& Piece, const TXTSurfaceOptions& Options, const TXTReportRoutine& Routine, TXTSurface& Surface) {
    Piece.BuildPatch(Options, Routine, Surface);
    const int Sides = Piece.FinCount();
    if (Options.PatchType > sptCoonsGregory || Sides <= 4) return;
    const std::vector<TFin*> Joins = StraightestCorners(Piece, Sides - 4);
    if (Joins.empty()) return;
    Piece.BuildFourSided(Options, Joins);
}

}  // namespace

// ---- TXTPatchComplex ----

TXTPatchComplex::TXTPatchComplex(TManifold* AManifold) : TXTPatchFace(AManifold) {}

TXTPatchComplex::~TXTPatchComplex() { FLocalManifold.reset(); }

std::unique_ptr<TManifold> TXTPatchComplex::NewLocalManifold() {
    auto M = std::make_unique<TManifold>();
    UseXTEdgeFactories(*M);
    M->FaceFactory = [](TManifold* A) { return std::make_unique<TXTPatchFace>(A); };
    return M;
}

void TXTPatchComplex::Report(const TXTReportRoutine& Routine, const std::string& Text) const {
    TInfoMessage M;
    M.Text = Text;
    M.Box = GetExtents();
    if (Routine) Routine(M);
}

void TXTPatchComplex::BuildPatch(const TXTSurfaceOptions& Options, const TXTReportRoutine& Routine, TXTSurface& Surface) {
    std::vector<TInfoMessage> Said, Again;
    const TXTReportRoutine Keep = [&Said](const TInfoMessage& M) { Said.push_back(M); };
    const TXTReportRoutine KeepAgain = [&Again](const TInfoMessage& M) { Again.push_back(M); };
    const auto Tell = [&Routine](const std::vector<TInfoMessage>& List) {
        if (Routine)
            for (const TInfoMessage& M : List) Routine(M);
    };
    FCutInward = false;
    FCarrySidesOn = false;
    try {
        BuildSchemes(Options, Keep, Surface);
        // A face cut at an inward corner by one cut halving it can keep a piece that folds under every
        // scheme (a hexagon bent in at two corners, whose halving cuts meet a side at a slant), where
        // the corner's sides carried on across the face divide it into pieces that do not. Faces whose
        // pieces did not fold keep their cuts.
        if (FCutInward && FLocalManifold != nullptr && LeavesFold()) {
            FCarrySidesOn = true;
            BuildSchemes(Options, KeepAgain, Surface);
            FCarrySidesOn = false;
            if (FLocalManifold != nullptr && UnpatchedPiece() == nullptr && !LeavesFold())
                Said = std::move(Again);
            else {
                Said.clear();
                BuildSchemes(Options, Keep, Surface);
            }
        }
    } catch (...) {
        // What the first build said before a scheme failed is said still, as when it is said at once.
        FCarrySidesOn = false;
        Tell(Said);
        throw;
    }
    // A face with a corner where one curve runs on into the next (a keel running into a stem that
    // leaves it at a slant, the two spanning the centre plane rather than the bottom) can be left
    // without a patch by every scheme, whole and in pieces: the designer's hull would have a hole
    // there. It is patched from its curves alone instead, and the crease said with the place.
    TMVector Where;
    if (FLocalManifold == nullptr && TXTPatchFace::Surface() == nullptr && NPatch() == nullptr &&
        SubdivisionPatch() == nullptr && BuildRunOnFromCurves(Options, Where)) {
        Said.clear();
        Report([&Said](const TInfoMessage& M) { Said.push_back(M); },
               "Face whose patch folds over at " + VectorToStr(Where) +
                   " is patched from its curves alone, with a crease along them: divide it by a curve near that point");
    }
    Tell(Said);
}

bool TXTPatchComplex::BuildRunOnFromCurves(const TXTSurfaceOptions& Options, TMVector& Where) {
    const int N = FinCount();
    // With both splits off a face of more than four sides is left without a patch by choice.
    if (IsExterior() || N < 5 || Options.PatchType == sptSubdivision ||
        (!Options.UseRegularSubdivision && !Options.UseIrregularSubdivision))
        return false;
    const std::vector<TFin*> Joins = StraightestCorners(*this, N - 4);
    if (Joins.empty()) return false;
    // A face over another, where curves cross without a point in common, is refused by the crossing.
    if (CrossedWithoutACommonPoint(*this)) return false;
    TXTSurfaceOptions Linear = Options;
    Linear.PatchType = sptLinearCoonsBezier;
    FreePieces();
    BuildFourSided(Linear, Joins);
    TMVector Fold;
    if (TXTPatchFace::Surface() != nullptr && !FindFold(*this, Fold)) {
        Where = dynamic_cast<TXTFin*>(Joins.front())->Position();
        return true;
    }
    FreePatches();
    return false;
}

void TXTPatchComplex::BuildSchemes(const TXTSurfaceOptions& Options, const TXTReportRoutine& Routine, TXTSurface& Surface) {
    // A scheme whose patch folds on a face, whole and in every split, hands the face on to one that
    // follows the same cross-boundary tangents with less of its own: an N-sided patch lays its face
    // out on a footprint polygon, which a straight corner, a knuckle's corner or sides bunched at
    // opposite ends distort past what its blend follows, and takes the four-sided Gregory patches;
    // those carry twists of their own into the face, and take the Coons-Brown patches. A face whose
    // Coons-Brown patch folds as well, whole and split (a station whose few points bulge it a hand's
    // breadth beside one a few centimetres off that does not; a transom's corner where a station
    // bunched at the chine turns within a millimetre), takes the patch of its
    // curves alone, the linear Coons patch, which follows no cross derivative: the surface has no
    // hole there but a crease along the face's curves, which is said with the place of the fold. The
    // face is refused (RefuseFoldedFace) only where the last folds too.
    TXTSurfaceOptions Scheme = Options;
    for (;;) {
        BuildFace(Scheme, Routine, Surface);
        const TXTPatchType Type = Scheme.PatchType;
        const TXTPatchType Next = Type == sptLSqrsNPatch_C0 || Type == sptLSqrsNPatch_C1 || Type == sptGregoryNPatch
                                      ? sptCoonsGregory
                                  : Type == sptGregory || Type == sptCoonsGregory ? sptCoonsBrown
                                  : Type == sptCoonsBrown                         ? sptLinearCoonsBezier
                                                                                  : Type;
        if (Next == Type) return;
        TMVector Where;
        const bool Patched = FLocalManifold != nullptr || TXTPatchFace::Surface() != nullptr || NPatch() != nullptr;
        // An N-sided scheme that makes no patch of a face or of one of its pieces (no footprint)
        // hands it on as one that folds.
        const bool NSided = Next == sptCoonsGregory;
        if (!Patched && !NSided) return;
        const bool Hole = NSided && UnpatchedPiece() != nullptr;
        if (Patched && !Hole && !(FLocalManifold != nullptr ? LeavesFold() : FindFold(*this, Where))) return;
        if (Next == sptLinearCoonsBezier) {
            // A face patched whole takes the patch of its curves alone if it has four sides; a face
            // split into pieces (a triangle round its centre, a face of five sides joined or cut
            // across where its side runs straight on) has each piece take it, the cuts between them
            // being shared curves, so the pieces meet without a gap. Every piece is looked at for a
            // fold as before: where one folds still, the face is refused. A face over another,
            // where curves cross without a point in common, is refused by the crossing.
            const bool Pieces = FLocalManifold != nullptr;
            if (!Pieces && FinCount() != 4) return;
            if (CrossedWithoutACommonPoint(*this)) return;
            if (Pieces)
                for (int I = 0; I < FLocalManifold->Faces().Count(); ++I)
                    if (auto* Piece = dynamic_cast<TXTPatchFace*>(FLocalManifold->Faces().Face(I));
                        Piece != nullptr && FindFold(*Piece, Where))
                        break;
            const std::string Crease = "Face whose patch folds over at " + VectorToStr(Where) +
                                       " is patched from its curves alone, with a crease along them: divide it by a "
                                       "curve near that point";
            Scheme.PatchType = Next;
            if (!Pieces) {
                TXTPatchFace::BuildPatch(Scheme, Routine, Surface);
                if (TXTPatchFace::Surface() != nullptr && !FindFold(*this, Where)) Report(Routine, Crease);
                return;
            }
            std::vector<TInfoMessage> Said;
            BuildFace(Scheme, [&Said](const TInfoMessage& M) { Said.push_back(M); }, Surface);
            if (FLocalManifold != nullptr && UnpatchedPiece() == nullptr && !LeavesFold()) {
                if (Routine)
                    for (const TInfoMessage& M : Said) Routine(M);
                Report(Routine, Crease);
                return;
            }
            // Folded still: the face is left as the last scheme left it, and refused as that one
            // folds.
            Scheme.PatchType = Type;
            BuildFace(Scheme, [](const TInfoMessage&) {}, Surface);
            return;
        }
        Scheme.PatchType = Next;
        FreePieces();
        FreePatches();
    }
}

void TXTPatchComplex::BuildFace(const TXTSurfaceOptions& Options, const TXTReportRoutine& Routine, TXTSurface& Surface) {
    FreePatches();
    FLocalManifold.reset();
    if (IsExterior()) return;
    const int N = FinCount();
    // A four-sided face turning inwards at a corner (an arrowhead) folds as one patch.
    const TLoopCorner ArrowheadCorner = N == 4 ? InwardCorner(*this) : TLoopCorner{};
    const bool Arrowhead = ArrowheadCorner.Arriving != nullptr;
    const bool Subdivision = Options.PatchType == sptSubdivision;
    if ((N == 4 && !Arrowhead) || (N == 3 && Options.AllowTrianglePatches && FSliverCut == 0) || N == 2) {
        TXTPatchFace::BuildPatch(Options, Routine, Surface);
        TMVector Where;
        if (Subdivision && N == 3 && Options.UseRegularSubdivision && FlatCorner(*this).Arriving != nullptr &&
            FindFold(*this, Where))
            BuildSliverCut(Options, Routine, Surface);
        else if (Options.PatchType != sptSubdivision && N >= 3 && Options.UseRegularSubdivision &&
                 (StraightPatchCorner(*this) != nullptr || FindFold(*this, Where)))
            BuildRoundCentre(Options, Routine, Surface);
        return;
    }
    // A five-sided face with a corner where one curve runs on into another (a keel running smoothly
    // into the stem) is a four-sided face with a side of two curves: the patches take it
    // whole so, where it does not fold. Split round a centre, its piece at that corner has a corner
    // of nearly a straight angle and folds.
    // A four-sided patch turns over at a corner of a straight angle or wider (at the corner itself,
    // unseen by the fold check): where two corners run on, the sides are joined at the one that is
    // that wide, and the face is split where both are.
    if (N == 5 && Options.PatchType <= sptCoonsGregory) {
        TLoopCorner Straight = StraightCorner(*this, {});
        int PastStraight = 0;
        for (const TLoopCorner& C : Corners(*this))
            if (C.Angle > StraightPatchCornerAngle && C.Angle < std::numbers::pi + StraightOn) {
                ++PastStraight;
                Straight = C;
            }
        if (Straight.Arriving != nullptr && PastStraight <= 1 && !OnSameCurve(Straight.Arriving, Straight.Arriving->NextFin)) {
            BuildFourSided(Options, Straight.Arriving);
            TMVector Where;
            if (TXTPatchFace::Surface() != nullptr && !FindFold(*this, Where)) return;
            FreePatches();
        }
    }
    TFace* Local = CopyFace();
    if (Arrowhead) {
        // It is a triangle with one side bent in at that corner: split round a centre as a triangle,
        // the bent side's midpoint being the corner itself, it falls into three four-sided pieces
        // that each take part of the corner's angle.
        const TLoopCorner Corner = InwardCorner(*Local);
        const bool NPatch = Options.PatchType == sptLSqrsNPatch_C0 || Options.PatchType == sptGregoryNPatch;
        if ((!Options.UseRegularSubdivision && !Options.UseIrregularSubdivision) || Corner.Arriving == nullptr ||
            Corner.Angle > (NPatch ? WidestArrowheadCornerNPatch : WidestArrowheadCorner) ||
            RegularSubdivide(Local, Corner.Arriving, ArrowheadCorner.Arriving->GetVertex()->EdgeCount() > 2)) {
            ReportInwardCorner(Routine, ArrowheadCorner.Arriving->Position());
            FLocalManifold.reset();
            return;
        }
        TFaces& Leaves = FLocalManifold->Faces();
        for (int I = 0; I < Leaves.Count(); ++I)
            if (auto* P = dynamic_cast<TXTPatchFace*>(Leaves.Face(I))) BuildLeaf(*P, Options, Routine, Surface);
        return;
    }
    if (Options.JoinAdjacentEdges) JoinEdges(*Local);
    Local->Validate();
    const auto Whole = [&Options](const TFace& F) {
        const int Sides = F.FinCount();
        return Sides == 4 || (Sides == 3 && Options.AllowTrianglePatches);
    };
    std::vector<TFace*> Pieces{Local};
    // A triangle with a corner of nearly a straight angle (a sliver between two curves) has no centre
    // to split round: the piece at that corner is a triangle with a bent side, and the pieces at its
    // sharp corners fold. It is first cut from that corner across to the side opposite, into two
    // triangles of about a right angle there. The split of the first round its centre divides the
    // cut at its middle; the second is then a four-sided face with one straight corner there, which
    // the patches take whole. The least-squares N-sided patches fold in that piece laid out on its
    // outline (whose straight corner leaves it spaced by chord length): the one without cross
    // derivatives lays the pieces out on the regular polygon, the one with them takes the two
    // triangles whole, as three-sided patches. The subdivision patch follows most slivers whole or
    // split round their centre, and is cut only where those fold (BuildSliverCut).
    bool CutSliver = false;
    TLoopCorner Flat{};
    if ((FSliverCut != 0 || !Whole(*Local)) && Options.UseRegularSubdivision) Flat = FlatCorner(*Local);
    const bool Sliver = Flat.Arriving != nullptr;
    if (Sliver && (!Subdivision || FSliverCut != 0)) {
        if (!CutAlong(Flat.Arriving, Flat.Inside, this)) {
            CutSliver = true;
            Pieces.clear();
            if (Options.PatchType != sptLSqrsNPatch_C1 && FSliverCut != 2)
                for (int I = 0; I < FLocalManifold->Faces().Count(); ++I) Pieces.push_back(FLocalManifold->Faces().Face(I));
        }
    }
    // Neither the pieces round a centre nor the bands cut by planes cover a face that turns inwards
    // at a corner without folding: such a face is first cut from its inward corners into pieces
    // that do not, and each piece is then split as any face.
    if (Pieces.size() == 1 && !Whole(*Local) &&
        (InwardCorner(*Local).Arriving != nullptr || (FCutStraight && StraightCorner(*Local, {}).Arriving != nullptr))) {
        if (!Options.UseRegularSubdivision && !Options.UseIrregularSubdivision) {
            ReportInwardCorner(Routine, InwardCorner(*Local).Arriving->Position());
            FLocalManifold.reset();
            return;
        }
        FCutInward = true;
        if (!CutAtInwardCorners(Routine)) return;
        Pieces.clear();
        for (int I = 0; I < FLocalManifold->Faces().Count(); ++I) Pieces.push_back(FLocalManifold->Faces().Face(I));
    }
    // In the pieces' own order: a piece split splits the sides of those beside it.
    for (TFace* Piece : InShapeOrder(Pieces))
        if (!Whole(*Piece) && !Split(*Piece, Options, Routine)) return;
    TFaces& Leaves = FLocalManifold->Faces();
    for (int I = 0; I < Leaves.Count(); ++I)
        if (auto* P = dynamic_cast<TXTPatchFace*>(Leaves.Face(I))) {
            P->RegularFootprint = CutSliver;
            BuildLeaf(*P, Options, Routine, Surface);
        }
    if (Subdivision && Sliver && FSliverCut == 0 && LeavesFold()) BuildSliverCut(Options, Routine, Surface);
    // Split round a centre, a face of more than four sides with a corner where one curve runs straight
    // on into the next (a keel running smoothly into the stem) has a piece with a straight corner,
    // which folds: it is cut across from that corner instead, into four-sided pieces.
    if (!Subdivision && !FCutStraight && !CutSliver && N > 4 && StraightCorner(*this, {}).Arriving != nullptr &&
        LeavesFold()) {
        FCutStraight = true;
        BuildFace(Options, Routine, Surface);
        FCutStraight = false;
    }
}

void TXTPatchComplex::BuildRoundCentre(const TXTSurfaceOptions& Options, const TXTReportRoutine& Routine,
                                       TXTSurface& Surface) {
    // A face patched whole whose patch folds (sides bunched at opposite ends, a corner near
    // straight) is split round its centre: each piece spans a quarter of the face's turn and of its
    // sides' unevenness. Where the pieces fold too, the face is built whole again and the surface's
    // fold check refuses it.
    FreePatches();
    // A four-sided face with a corner near a straight angle is a triangle with one side bent there:
    // split round a centre as a quad, its piece at that corner keeps the straight corner and folds;
    // split as a triangle whose bent side's midpoint is that corner, each piece takes part of it.
    TLoopCorner Widest;
    if (FinCount() == 4) {
        for (const TLoopCorner& C : Corners(*this))
            if (C.Angle > WideQuadCorner && (C.Angle < std::numbers::pi || std::sin(C.Angle) >= -InwardTurn) &&
                (Widest.Arriving == nullptr || C.Angle > Widest.Angle))
                Widest = C;
        if (Widest.Arriving != nullptr) {
            TFace* Local = CopyFace();
            const TLoopCorner Corner = Widest;
            TFin* BentAt = nullptr;
            for (const TLoopCorner& C : Corners(*Local))
                if (VectorDistance(C.Arriving->Position(), Corner.Arriving->Position()) == 0) BentAt = C.Arriving;
            if (BentAt != nullptr && !RegularSubdivide(Local, BentAt, Corner.Arriving->GetVertex()->EdgeCount() > 2)) {
                TFaces& Leaves = FLocalManifold->Faces();
                for (int I = 0; I < Leaves.Count(); ++I)
                    if (auto* P = dynamic_cast<TXTPatchFace*>(Leaves.Face(I))) BuildLeaf(*P, Options, Routine, Surface);
                // Where the triangle has a sharp tip at an end of its bent side (a foredeck whose sheer
                // a station meets forward of the last beam, the deck's tip at the stem head), the
                // split points of the other sides lie deep towards the tip opposite, and the piece at
                // the sharp tip, long and narrow, can pleat without turning over: such pieces are
                // split round the centre as any face instead.
                if (!LeavesFold() && !LeavesRidge()) return;
            }
            FLocalManifold.reset();
        }
    }
    // Split round its centre, a face with a corner of a straight angle or wider keeps that corner in
    // the piece there, which turns over at it.
    TFace* Local = StraightPatchCorner(*this) == nullptr ? CopyFace() : nullptr;
    if (Local != nullptr && !RegularSubdivide(Local)) {
        TFaces& Leaves = FLocalManifold->Faces();
        for (int I = 0; I < Leaves.Count(); ++I)
            if (auto* P = dynamic_cast<TXTPatchFace*>(Leaves.Face(I))) BuildLeaf(*P, Options, Routine, Surface);
        if (!LeavesFold()) return;
    }
    FLocalManifold.reset();
    // Where the corner is straight or a hair past it (a transom's side running on through the
    // chine's knuckle) and the triangle's pieces fold too (a side bending sharply just past that
    // corner), the face is cut across from that corner to the side opposite: the pieces either side
    // take about a right angle there, and each is split as any face.
    if (Widest.Arriving != nullptr && StraightPatchCorner(*this) == Widest.Arriving) {
        Local = CopyFace();
        TFin* CutFrom = nullptr;
        for (const TLoopCorner& C : Corners(*Local))
            if (VectorDistance(C.Arriving->Position(), Widest.Arriving->Position()) == 0) CutFrom = C.Arriving;
        bool Failed = CutFrom == nullptr;
        try {
            // In the plane of the face's own sides there: the curves meeting at a knuckle's corner
            // would tilt the cut into the neighbouring face's plane.
            Failed = Failed || CutAlong(CutFrom, Widest.Inside, nullptr);
        } catch (const std::exception&) {
            Failed = true;
        }
        TFaces& Leaves = FLocalManifold->Faces();
        // In the pieces' own order: a piece split splits the sides of those beside it.
        std::vector<TFace*> Cut;
        for (int I = 0; I < Leaves.Count(); ++I) Cut.push_back(Leaves.Face(I));
        for (TFace* Piece : InShapeOrder(Cut)) {
            const int Sides = Piece->FinCount();
            if (!Failed && !(Sides == 4 || Sides == 2 || (Sides == 3 && Options.AllowTrianglePatches)))
                Failed = RegularSubdivide(Piece);
        }
        if (!Failed) {
            for (int I = 0; I < Leaves.Count(); ++I)
                if (auto* P = dynamic_cast<TXTPatchFace*>(Leaves.Face(I))) BuildLeaf(*P, Options, Routine, Surface);
            if (!LeavesFold()) return;
        }
        FLocalManifold.reset();
    }
    TXTPatchFace::BuildPatch(Options, Routine, Surface);
    if (const TXTFin* Corner = StraightPatchCorner(*this);
        Corner != nullptr && (TXTPatchFace::Surface() != nullptr || NPatch() != nullptr)) {
        KnownFold = 1;
        KnownFoldAt = Corner->Position();
    }
}

void TXTPatchComplex::BuildSliverCut(const TXTSurfaceOptions& Options, const TXTReportRoutine& Routine, TXTSurface& Surface) {
    // Two tries: the halves as for the other patch types, the first split round its centre (with
    // triangle patches both are taken whole); then both halves whole as three-sided patches.
    for (int Stage = 1; Stage <= 2; ++Stage) {
        if (Stage == 2 && Options.AllowTrianglePatches) break;
        FSliverCut = Stage;
        BuildPatch(Options, Routine, Surface);
        if (!LeavesFold()) break;
    }
    FSliverCut = 0;
}

TXTPatchFace* TXTPatchComplex::UnpatchedPiece() const {
    if (FLocalManifold == nullptr) return nullptr;
    TFaces& Leaves = FLocalManifold->Faces();
    for (int I = 0; I < Leaves.Count(); ++I) {
        auto* Leaf = dynamic_cast<TXTPatchFace*>(Leaves.Face(I));
        if (Leaf != nullptr && Leaf->Surface() == nullptr && Leaf->NPatch() == nullptr && Leaf->SubdivisionPatch() == nullptr)
            return Leaf;
    }
    return nullptr;
}

bool TXTPatchComplex::AnyLeaf(bool (*Found)(TXTPatchFace&, TMVector&)) const {
    if (FLocalManifold == nullptr) return false;
    TFaces& Leaves = FLocalManifold->Faces();
    TMVector Where;
    for (int I = 0; I < Leaves.Count(); ++I)
        if (auto* P = dynamic_cast<TXTPatchFace*>(Leaves.Face(I)); P != nullptr && Found(*P, Where)) return true;
    return false;
}

bool TXTPatchComplex::LeavesFold() const { return AnyLeaf(FindFold); }

bool TXTPatchComplex::LeavesRidge() const { return AnyLeaf(FindRidge); }

void TXTPatchComplex::ReportInwardCorner(const TXTReportRoutine& Routine, const TMVector& Corner) const {
    Report(Routine, "Face with an inward corner at " + VectorToStr(Corner) +
                        " has no patch: divide it by a curve from that corner");
}

bool TXTPatchComplex::CutAtInwardCorners(const TXTReportRoutine& Routine) {
    TManifold& M = *FLocalManifold;
    TMVector Place;
    // Straight corners that no cut leaves from: their pieces are split as any face.
    std::vector<const TFin*> Uncut;
    bool Joined = false;
    // Every cut takes one corner out of the faces; the guard only stops a cut that would not.
    for (int Guard = 4 * M.Edges().Count(); Guard > 0; --Guard) {
        std::vector<TFace*> Pieces;
        for (int I = 0; I < M.Faces().Count(); ++I) Pieces.push_back(M.Faces().Face(I));
        Pieces = InShapeOrder(Pieces);
        TLoopCorner Corner;
        for (std::size_t I = 0; I < Pieces.size() && Corner.Arriving == nullptr; ++I) Corner = InwardCorner(*Pieces[I]);
        const bool Straight = Corner.Arriving == nullptr;
        if (Straight && !Joined) {
            // A piece may keep a corner where one curve runs straight on (where a curve leaves it
            // on the far side, or a cut ended inside a side): the piece is whole along that curve.
            for (int I = 0; I < M.Faces().Count(); ++I)
                if (TFace* Piece = M.Faces().Face(I); Piece->FinCount() > 4) {
                    // Never across a vertex a cut ends at: those sides lie in two pieces.
                    JoinEdges(*Piece);
                    Piece->Validate();
                }
            Joined = true;
        }
        // Then a piece of more than four sides is cut across where its side runs on past another
        // curve or a cut's end, in the surface's plane there, so that it falls into four-sided
        // pieces.
        for (std::size_t I = 0; I < Pieces.size() && Corner.Arriving == nullptr; ++I)
            Corner = StraightCorner(*Pieces[I], Uncut);
        if (Corner.Arriving == nullptr) {
            TurnCutRibbonsIntoCorners(M);
            return true;
        }
        Place = Corner.Arriving->Position();
        bool Failed = true;
        try {
            if (Straight || (!FCarrySidesOn && Corner.Angle <= OneCutCorner)) {
                Failed = CutAlong(Corner.Arriving, Corner.Inside, this);
            } else {
                // Carrying the arriving side on leaves that side's piece straight through the corner;
                // the next side carried back on divides it.
                Failed = CutAlong(Corner.Arriving, VectorNegate(Corner.Back), this) ||
                         CutAlong(Corner.Arriving, VectorNegate(Corner.On), this);
            }
        } catch (const std::exception&) {
            Failed = true;
        }
        if (Failed && Straight) {
            Uncut.push_back(Corner.Arriving);
            continue;
        }
        if (Failed) {
            ReportInwardCorner(Routine, Place);
            FLocalManifold.reset();
            return false;
        }
    }
    ReportInwardCorner(Routine, Place);
    FLocalManifold.reset();
    return false;
}

bool TXTPatchComplex::Split(TFace& Local, const TXTSurfaceOptions& Options, const TXTReportRoutine& Routine) {
    const auto Regular = [&]() {
        if (!RegularSubdivide(&Local)) return true;
        FLocalManifold.reset();
        Report(Routine, "Regular Subdivision Failed");
        return false;
    };
    const bool UseRegular = Options.UseRegularSubdivision;
    const bool UseIrregular = Options.UseIrregularSubdivision;
    if (UseRegular && UseIrregular) {
        if (Local.FinCount() < 4 || IsRegularSubdivisionSuitable(Local)) return Regular();
        TXTDecomposition Decomposition;
        if (Decomposition.Plan(&Local)) return Regular();
        bool Failed = true;
        try {
            Failed = Decomposition.Execute();
        } catch (const EError&) {
            // A cut the network cannot make (an edge split where it cannot be) fails the split.
        }
        if (Failed) {
            const TXTDecompositionDirection* Axis = Decomposition.Chosen();
            Report(Routine, "Decomposition Failed " + VectorToStr(Axis != nullptr ? Axis->Axis : TMVector{}));
            return false;
        }
        return true;
    }
    if (UseRegular) return Regular();
    bool Failed = false;
    if (UseIrregular) {
        try {
            Failed = Decompose(&Local);
        } catch (const EError&) {
            Failed = true;
        }
    }
    if (Failed) {
        Report(Routine, "Decomposition Failed");
        return false;
    }
    return true;
}

TFace* TXTPatchComplex::CopyFace() {
    FLocalManifold = NewLocalManifold();
    TManifold& M = *FLocalManifold;
    // The copy's loop leaves the first corner of the face's own order, so that its pieces do not
    // depend on where the face finder started the loop.
    std::vector<TFin*> Loop = ClosedFinLoop(FirstFin(), "TXTPatchComplex.CopyFace");
    const std::size_t N = Loop.size();
    std::vector<TMVector> Tails;
    for (const TFin* F : Loop) Tails.push_back(F->OtherFin()->Position());
    std::rotate(Loop.begin(), Loop.begin() + static_cast<std::ptrdiff_t>(ShapeOrder(Tails).front()), Loop.end());
    TVertex* First = M.AddVertex(Loop.front()->OtherFin()->Position());
    TVertex* Previous = First;
    std::vector<TFin*> Inner, Outer;
    for (std::size_t I = 0; I < N; ++I) {
        TFin* F = Loop[I];
        TVertex* Current = I + 1 == N ? First : M.AddVertex(F->Position());
        // The copy runs the same way as the original edge.
        const bool AlongFirst = F == F->GetEdge()->Fin1();
        TEdge* E = AlongFirst ? M.AddEdge(Current, Previous) : M.AddEdge(Previous, Current);
        TFin* In = AlongFirst ? E->Fin1() : E->Fin2();
        E->Assign(*F->GetEdge());
        In->Assign(*F);
        Inner.push_back(In);
        Outer.push_back(In->OtherFin());
        Previous = Current;
    }
    for (std::size_t I = 0; I < N; ++I) {
        TFin* Next = Inner[(I + 1) % N];
        Inner[I]->NextFin = Next;
        Next->PrevFin = Inner[I];
        TFin* Back = Outer[(I + N - 1) % N];
        Outer[I]->NextFin = Back;
        Back->PrevFin = Outer[I];
    }
    // AddFace starts the loop at the fin after the one it is given.
    TFace* Face = M.AddFace(Inner.back());
    Face->Validate();
    return Face;
}

bool TXTPatchComplex::CanJoinAtFin(const TFin& Fin) {
    const TFin* Next = Fin.NextFin;
    if (Next == nullptr || Next->GetEdge() == Fin.GetEdge() || !OnSameCurve(&Fin, Next)) return false;
    const TXTEdge* E = XTEdgeOf(&Fin);
    int A = E->StartAddress.SegmentIndex;
    int B = XTEdgeOf(Next)->StartAddress.SegmentIndex;
    if (A > B) std::swap(A, B);
    if (A == B) return true;
    const TXTSegments& Spans = E->Curve->Segments();
    if (A < 0 || B > Spans.Count()) return false;
    for (int S = A; S < B; ++S)
        if (Spans.Items(S)->Last()->State > psBreak) return false;
    return true;
}

void TXTPatchComplex::JoinEdges(TFace& Face) {
    TFin* Start = Face.FirstFin();
    if (Start == nullptr) return;
    // Start where a run of sides on one curve begins, so that the run merges from its first side.
    for (int Steps = Face.FinCount(); Steps > 0 && OnSameCurve(Start->PrevFin, Start); --Steps) Start = Start->PrevFin;
    TFin* F = Start;
    do {
        // The start fin itself is never merged away.
        while (F->NextFin != Start && CanJoinAtFin(*F)) XTEdgeOf(F)->JoinToNext(F);
        F = F->NextFin;
    } while (F != Start);
}

bool TXTPatchComplex::IsRegularSubdivisionSuitable(TFace& Local) const {
    Local.CalculateCentroidAndNormal();
    const TMVector C = Local.Centroid;
    const TMVector N = VectorNormalise(Local.Normal());
    if (Local.FinCount() == 3) return true;

    for (TFin* F : ClosedFinLoop(Local.FirstFin(), "TXTPatchComplex.IsRegularSubdivisionSuitable")) {
        const TMVector A = VectorPerpendicularPart(N, F->Direction());
        const TMVector B = VectorPerpendicularPart(N, F->NextFin->OtherFin()->Direction());
        if (VectorAngle(A, B) > MaxRegularCornerAngle) return false;
    }

    const std::vector<TFin*> Loop = ClosedFinLoop(FirstFin(), "TXTPatchComplex.IsRegularSubdivisionSuitable");
    double Reach = 1.7e308;
    for (const TFin* F : Loop) Reach = std::min(Reach, VectorDistance(C, ChordMidpoint(F)) / 2);

    const TMPlane FacePlane = PlaneFromNormalAndPoint(N, C);
    const auto Bisector = [](const TFin* F) {
        return PlaneFromNormalAndPoint(VectorNormalise(VectorFromTo(F->OtherFin()->Position(), F->Position())),
                                       ChordMidpoint(F));
    };
    for (std::size_t I = 0; I < Loop.size(); ++I) {
        const TMPlane P1 = Bisector(Loop[(I + Loop.size() - 1) % Loop.size()]);
        const TMPlane P2 = Bisector(Loop[I]);
        if (std::fabs(VectorDot(P1.Normal, P2.Normal)) == 1.0) return false;
        TMVector Meet;
        try {
            Meet = IntersectionOfThreePlanes(FacePlane, P1, P2);
        } catch (const EError&) {
            // Bisectors too close to parallel meet nowhere near the centre.
            return false;
        }
        if (VectorDistance(Meet, C) > Reach) return false;
    }
    return true;
}

void TXTPatchComplex::CollectFaces(TFaces& List) {
    if (FLocalManifold == nullptr) {
        TXTPatchFace::CollectFaces(List);
        return;
    }
    TFaces& Pieces = FLocalManifold->Faces();
    for (int I = 0; I < Pieces.Count(); ++I)
        if (auto* P = dynamic_cast<TXTPatchFace*>(Pieces.Face(I))) P->CollectFaces(List);
}

void TXTPatchComplex::Draw(IGraphics& Graphics) {
    if (FLocalManifold != nullptr)
        FLocalManifold->Faces().Draw(Graphics);
    else
        TXTPatchFace::Draw(Graphics);
}

void TXTPatchComplex::DrawWithOptions(IGraphics& G, std::uint16_t Options, double Scale) {
    if (FLocalManifold != nullptr) {
        TFaces& Pieces = FLocalManifold->Faces();
        for (int I = 0; I < Pieces.Count(); ++I)
            if (auto* P = dynamic_cast<TXTPatchFace*>(Pieces.Face(I))) P->TXTPatchFace::DrawWithOptions(G, Options, Scale);
    } else {
        TXTPatchFace::DrawWithOptions(G, Options, Scale);
    }
    if ((Options >> sdoGlobalFacePolygons) & 1u) DrawInset(G);
}

void TXTPatchComplex::AddParameterLines(TPolylineList& List, int SurfaceCount) {
    if (FLocalManifold == nullptr) {
        TXTPatchFace::AddParameterLines(List, SurfaceCount);
        return;
    }
    TFaces& Pieces = FLocalManifold->Faces();
    for (int I = 0; I < Pieces.Count(); ++I)
        if (auto* P = dynamic_cast<TXTPatchFace*>(Pieces.Face(I))) P->AddParameterLines(List, SurfaceCount);
}

void TXTPatchComplex::AddPolygons(TPolygonList& List, std::uint8_t Purpose) {
    if (FLocalManifold == nullptr) {
        TXTPatchFace::AddPolygons(List, Purpose);
        return;
    }
    TFaces& Pieces = FLocalManifold->Faces();
    for (int I = 0; I < Pieces.Count(); ++I)
        if (auto* P = dynamic_cast<TXTPatchFace*>(Pieces.Face(I))) P->AddPolygons(List, Purpose);
}

void TXTPatchComplex::Assign(const TFace& Source) {
    TXTPatchFace::Assign(Source);
    FLocalManifold.reset();
    const auto* Other = dynamic_cast<const TXTPatchComplex*>(&Source);
    if (Other == nullptr || Other->FLocalManifold == nullptr) return;
    FLocalManifold = NewLocalManifold();
    FLocalManifold->Assign(*Other->FLocalManifold);
}

// ---- Regular subdivision ----

bool RegularSubdivide(TFace* Face, const TFin* BentAt, bool Crossed) {
    TXTRegularSubDivision Division;
    return Division.Execute(Face, BentAt, Crossed);
}

namespace {

// The plane the control points of Face's sides lie in, round its loop (see FlatLoopNormal): its unit
// normal (zero for none), a point of it and the reach of the points from there.
void FlatSidesOf(TFace& Face, TMVector& Normal, TMVector& Origin, double& Reach) {
    std::vector<TMVector> Loop;
    for (TFin* F : ClosedFinLoop(Face.FirstFin(), "TXTRegularSubDivision.Execute")) {
        const TXTEdge* E = XTEdgeOf(F);
        if (E == nullptr) continue;
        // A side is walked from the spline's end when the fin is its edge's first fin.
        const bool Backwards = F == E->Fin1();
        TXTBSpline& S = E->GetSpline();
        for (int I = 0; I < S.Count(); ++I) {
            TMVector P;
            S.PointAt(Backwards ? S.Count() - 1 - I : I, P);
            Loop.push_back(P);
        }
    }
    Normal = FlatLoopNormal(Loop);
    Origin = Loop.empty() ? ZeroVector : Loop.front();
    Reach = 0;
    for (const TMVector& P : Loop) Reach = std::max(Reach, VectorDistance(Origin, P));
}

}  // namespace

bool TXTRegularSubDivision::Execute(TFace* AFace, const TFin* BentAt, bool Crossed) {
    try {
        Face = AFace;
        BentCrossed = BentAt != nullptr && Crossed;
        if (Face == nullptr) return true;
        Face->Validate();
        Edges.clear();
        for (TFin* F : ClosedFinLoop(Face->FirstFin(), "TXTRegularSubDivision.Execute")) {
            // The side leaving a bent corner is the second half of the side arriving there.
            if (BentAt != nullptr && F == BentAt->NextFin) continue;
            Edges.push_back(std::make_unique<TXTRegularSubDivisionEdge>(this, XTFinOf(F, "Side")));
            Edges.back()->AtVertex = F == BentAt;
        }
        if (BentAt != nullptr) {
            // The bent side's midpoint lies as deep towards the tip opposite as the corner does: the
            // two other sides are split half way from where the corner's foot falls on them to the
            // tip, so that the centre comes between the corner and their split points.
            const TMVector Corner = BentAt->Position();
            const TMVector Tip = BentAt->NextFin->NextFin->Position();
            for (auto& E : Edges) {
                if (E->AtVertex) continue;
                const TMVector Head = E->Fin->Position();
                E->ShareFrom = VectorDistance(Head, Tip) > 0 ? Head : E->Fin->OtherFin()->Position();
                const TMVector Side = VectorFromTo(E->ShareFrom, Tip);
                const double Foot = VectorDot(VectorFromTo(E->ShareFrom, Corner), Side) / VectorDot(Side, Side);
                // A corner nearly as deep as the tip leaves no room for the pieces there.
                if (Foot > 0.8) throw EGeometryError("TXTRegularSubDivision.Execute - Bent corner too deep");
                E->Share = std::max((1 + Foot) / 2, 0.5);
            }
        }
        FlatSidesOf(*Face, FlatNormal, FlatOrigin, FlatReach);
        const double Share = 1.0 / static_cast<double>(Edges.size());
        Centre = TMVector{};
        for (auto& E : Edges) {
            E->FindMidpoint();
            Centre = VectorAdd(Centre, VectorScale(E->MidPoint, Share));
        }
        for (auto& E : Edges) E->StrutTangent();
        Centre = TMVector{};
        for (auto& E : Edges) Centre = VectorAdd(Centre, VectorScale(E->Inner, Share));
        for (auto& E : Edges) E->InnerControl();
        if (Edges.size() >= 4) {
            // The controls next to the centre in one plane, so that the pieces meet smoothly there:
            // four of them lie in none where the face is uneven about its centre, and the pieces
            // crease along the cuts (three always lie in one). Four already in one plane are kept.
            TRPoints Controls;
            for (auto& E : Edges) Controls.Add(std::make_unique<TRPoint>(E->Control1));
            Face->CalculateCentroidAndNormal();
            TMPlane Plane = PlaneFromNormalAndPoint(VectorNormalise(Face->Normal()), Centre);
            FitPlaneToPoints(Controls, 3, Plane);
            double Off = 0, Reach = 0;
            for (auto& E : Edges) {
                Off = std::max(Off, VectorDistance(PointOnPlaneClosestToPoint(Plane, E->Control1), E->Control1));
                Reach = std::max(Reach, VectorDistance(Centre, E->Control1));
            }
            if (Edges.size() > 4 || Off > CoplanarControls * Reach)
                for (auto& E : Edges) E->Control1 = PointOnPlaneClosestToPoint(Plane, E->Control1);
        }
        // The cross directions at the sides' midpoints follow the faces beside them, which leave the
        // plane of a flat face along a knuckle (a transom's topsides): a triangle of the transom
        // split round its centre stood 4.7e-4 of its size out of the transom's plane.
        KeepFlat(Centre);
        for (auto& E : Edges) KeepFlat(E->Control1);
        Face->Validate();
        Build();
        for (auto& E : Edges) E->StrutRibbons();
        return false;
    } catch (const std::exception&) {
        return true;
    }
}

void TXTRegularSubDivision::KeepFlat(TMVector& Point) const {
    if (!(VectorLength(FlatNormal) > 0.5)) return;
    const double Off = VectorDot(VectorFromTo(FlatOrigin, Point), FlatNormal);
    if (std::fabs(Off) > FlatSides * FlatReach) Point = VectorAdd(Point, VectorScale(FlatNormal, -Off));
}

void TXTRegularSubDivision::Build() {
    CentreVertex = Face->GetManifold()->AddVertex(Centre);
    for (auto& E : Edges) E->AddStrut();
}

void TXTRegularSubDivisionEdge::FindMidpoint() {
    if (AtVertex) {
        MidPoint = Fin->GetVertex()->Position;
        // Before any strut divides the corner.
        CornerBack = VectorNormalise(Fin->EdgeTangent());
        CornerOn = VectorNormalise(XTFinOf(Fin->NextFin->OtherFin(), "Next side")->EdgeTangent());
        CornerToTip = VectorFromTo(Fin->Position(), Fin->NextFin->NextFin->Position());
        // The two sides alone span no plane there (a curve running on through a bead where
        // another ends): their sum and their cross product are the curve's bend, which stands off
        // the surface wherever the curve bends with it. The ribbon the neighbour shares gives the
        // plane, where it lies in the face: at a knuckle the ribbon at the bead follows the curve
        // ending there, off the face (a flat transom's side where the chine ends on it), and two
        // curves meeting there alone (a keel running into the stem) are no curve running on. Two
        // curves meeting nearly straight where a third leaves outside the face (a spoke off a
        // four-sided face's nearly straight corner, or off an arrowhead's inward one) share that
        // third curve's plane, which the faces beyond follow: the plane of their bend stood ten
        // degrees off it on a deck, and the pieces either side of the strut creased along both
        // sides by as much.
        CornerAcross = TMVector{};
        TXTBSpline& Ribbon = Fin->Ribbon();
        if (std::abs(std::acos(std::clamp(VectorDot(CornerBack, CornerOn), -1.0, 1.0)) - std::numbers::pi) < StraightOn &&
            Ribbon.Count() > 1 && (OnSameCurve(Fin, Fin->NextFin) || Division->BentCrossed)) {
            TMVector R;
            if (Fin == XTEdgeOf(Fin)->Fin1())
                Ribbon.FirstPoint(R);
            else
                Ribbon.LastPoint(R);
            const TMVector Across = VectorPerpendicularPart(CornerOn, R);
            const TMVector Chord = VectorNormalise(VectorPerpendicularPart(CornerOn, CornerToTip));
            if (VectorLength(Across) > 1e-3 * VectorLength(R) && VectorLength(Chord) > 0) {
                CornerAcross = VectorNormalise(Across);
                if (VectorDot(CornerAcross, CornerToTip) < 0) CornerAcross = VectorNegate(CornerAcross);
                if (VectorDot(CornerAcross, Chord) < RibbonInFace) CornerAcross = TMVector{};
            }
        }
        return;
    }
    TXTEdge* E = XTEdgeOf(Fin);
    if (E == nullptr) throw EGeometryError("TXTRegularSubDivisionEdge.FindMidpoint - Side is not a curve-network edge");
    TPolyline Samples;
    E->GetSpline().Digitise(Samples, 0);
    double Length = 0;
    for (int I = 1; I < Samples.Count(); ++I)
        Length += VectorDistance(Samples.Point(I - 1)->Vector(), Samples.Point(I)->Vector());
    if (!(Length > 0)) throw EGeometryError("TXTRegularSubDivisionEdge.FindMidpoint - Side has no length");
    // Share of the length from ShareFrom, as the spline runs.
    const bool FromStart = VectorDistance(Samples.Point(0)->Vector(), ShareFrom) <=
                           VectorDistance(Samples.Point(Samples.Count() - 1)->Vector(), ShareFrom);
    const double Target = FromStart ? Share : 1 - Share;
    double Before = 0;
    for (int I = 1; I < Samples.Count(); ++I) {
        const TRPoint* P0 = Samples.Point(I - 1);
        const TRPoint* P1 = Samples.Point(I);
        const double Segment = VectorDistance(P0->Vector(), P1->Vector());
        if (Segment > 0 && Before / Length <= Target && Target <= (Before + Segment) / Length) {
            const double F = (Length * Target - Before) / Segment;
            MidParameter = (1 - F) * P0->W + F * P1->W;
            // On the side itself, not on the chord between two samples: the strut must end where
            // the side is split.
            E->GetSpline().PositionAt(MidParameter, MidPoint);
            break;
        }
        Before += Segment;
    }
    if (E->Curve != nullptr) {
        E->Curve->NearestAddress(MidPoint, MidAddress);
        SnapToKnot(*E->Curve, MidAddress);
    }
}

TMVector TXTRegularSubDivisionEdge::CrossDirection() const {
    if (AtVertex) {
        // Halving the corner's angle, away from both sides: into the face at an inward corner.
        if (VectorLength(CornerAcross) > 0) return CornerAcross;
        const TMVector Halving = VectorNegate(VectorAdd(CornerBack, CornerOn));
        // Where the sides run on straight through the corner (a transom's side running on through
        // the chine) their sum is rounding noise, which would point the strut anywhere, and another
        // way in a drawing made larger: across the sides, to the tip's side.
        if (VectorLength(Halving) >= StraightHalving) return Halving;
        return VectorPerpendicularPart(CornerOn, CornerToTip);
    }
    TXTEdge* E = XTEdgeOf(Fin);
    const TMVector A0 = XTFinOf(Fin->PrevFin, "Previous side")->EdgeTangent();
    const TMVector A1 = XTFinOf(Fin->NextFin->OtherFin(), "Next side")->EdgeTangent();
    TXTBSpline& Side = E->GetSpline();
    TXTBSpline& Ribbon = Fin->Ribbon();
    TMVector StartTangent, EndTangent, StartRibbon, EndRibbon;
    Side.StartDerivative(StartTangent);
    Side.EndDerivative(EndTangent);
    Ribbon.FirstPoint(StartRibbon);
    Ribbon.LastPoint(EndRibbon);
    // The walk along the side begins at the spline's end when the fin is its edge's first fin.
    const bool Backwards = Fin == E->Fin1();
    const TMVector& BeginTangent = Backwards ? EndTangent : StartTangent;
    const TMVector& BeginRibbon = Backwards ? EndRibbon : StartRibbon;
    const TMVector& ArriveTangent = Backwards ? StartTangent : EndTangent;
    const TMVector& ArriveRibbon = Backwards ? StartRibbon : EndRibbon;
    double S0 = 0, T0 = 0, S1 = 0, T1 = 0;
    // A neighbour's tangent off the corner's plane by a trace of placement error is solved for in
    // the plane and the trace added back, rather than falling back to the straight blend.
    const TMVector In0 = IntoNearPlane(BeginTangent, BeginRibbon, A0, TangentPlaneTolerance);
    const TMVector In1 = IntoNearPlane(ArriveTangent, ArriveRibbon, A1, TangentPlaneTolerance);
    const bool Failed = SolveInTangentShares(BeginTangent, BeginRibbon, In0, S0, T0) ||
                        SolveInTangentShares(ArriveTangent, ArriveRibbon, In1, S1, T1);
    // The midpoint's place along the side, as a fraction of each curve's range (Along, as the
    // spline and ribbon run) and of the walk from the side's beginning (F): the blend weighs the
    // beginning's data by how far the midpoint lies from it, so that a side drawn the other way
    // round gives the same direction.
    const double Range = Side.MaxT() - Side.MinT();
    const double Along = Range > 0 ? (MidParameter - Side.MinT()) / Range : 0.5;
    const double F = Backwards ? 1 - Along : Along;
    if (Failed) return VectorLerp(A0, A1, F);
    TMVector R;
    Ribbon.PositionAt(Ribbon.MinT() + Along * (Ribbon.MaxT() - Ribbon.MinT()), R);
    TCurveDerivatives D;
    Side.Derivatives(MidParameter, D);
    const TMVector Trace = VectorLerp(VectorFromTo(In0, A0), VectorFromTo(In1, A1), F);
    return VectorAdd(VectorAdd(VectorScale(R, (1 - F) * T0 + F * T1), VectorScale(D[1], (1 - F) * S0 + F * S1)), Trace);
}

void TXTRegularSubDivisionEdge::StrutTangent() {
    const TMVector G = VectorNormalise(CrossDirection());
    const double Reach = VectorDistance(MidPoint, Division->Centre);
    Control2 = VectorAdd(MidPoint, VectorScale(G, Reach / 3));
    Inner = VectorAdd(MidPoint, VectorScale(G, Reach / 2));
}

void TXTRegularSubDivisionEdge::InnerControl() {
    Control1 = VectorScale(VectorAdd(VectorScale(Inner, 2), Division->Centre), 1.0 / 3);
}

void TXTRegularSubDivisionEdge::SplitSide() {
    if (AtVertex) return;
    TXTEdge* E = XTEdgeOf(Fin);
    TFace* Owner = Fin->GetFace();
    TEdgeSplit Split;
    if (E->ForceBezier) {
        E->SubDivideAtT(Split, MidParameter);
    } else {
        // The side's own spline split, not pieces of its curve cut anew: the face beyond keeps the
        // whole edge, made to meet its vertices, and the pieces then meet it exactly. Near a knot of
        // the spline, at the knot, as the address is, so that no piece ends in a sliver span.
        TBSpline& Side = E->GetSpline().Spline();
        Side.UpdateKnots();
        const double Low = Side.MinT(), High = Side.MaxT();
        double At = MidParameter, Nearest = KnotSnap * (High - Low);
        for (int I = 1; I <= Side.KnotCount(); ++I)
            if (const double K = Side.Knot(I); K > Low && K < High && std::abs(K - MidParameter) <= Nearest) {
                Nearest = std::abs(K - MidParameter);
                At = K;
            }
        E->SubDivideAtBead(MidAddress, Split, At);
    }
    TVertex* V = Split.NewVertex;
    for (int I = 0; I < V->EdgeCount(); ++I) {
        TFin* Arriving = V->Edge(I)->GetFin(V);
        if (Arriving->GetFace() == Owner) {
            Fin = XTFinOf(Arriving, "Split side");
            return;
        }
    }
    throw EGeometryError("TXTRegularSubDivisionEdge.SplitSide - Split side left the face");
}

void TXTRegularSubDivisionEdge::AddStrut() {
    SplitSide();
    TFace* Owner = Fin->GetFace();
    TVertex* Centre = Division->CentreVertex;
    TEdge* Made = nullptr;
    if (Centre->EdgeCount() == 0) {
        Made = Owner->AddStrutAtFin(Centre, Fin);
    } else {
        TFaceSplit Split;
        Owner->SubDivide(Centre, Fin->GetVertex(), Split);
        Made = Split.NewEdge;
    }
    Strut = dynamic_cast<TXTEdge*>(Made);
    if (Strut == nullptr) throw EGeometryError("TXTRegularSubDivisionEdge.AddStrut - Strut is not a curve-network edge");
    MeetSplitSide();
    Division->KeepFlat(Control2);
    // A cubic of its own, on no curve, as a cut's.
    Strut->ForceBezier = true;
    TXTBSpline& Spline = Strut->GetSpline();
    Spline.Clear();
    Spline.SetOrder(4);
    Spline.AddPoint(Centre->Position);
    Spline.AddPoint(Control1);
    Spline.AddPoint(Control2);
    Spline.AddPoint(MidPoint);
}

void TXTRegularSubDivisionEdge::MeetSplitSide() {
    // The split vertex sits where the curve address lies, a rounding away from MidPoint; the strut
    // ends there, leaving it in the plane of the half side's tangent and ribbon. Otherwise the
    // patches on either side find corner data that do not fit together and fall back to straight
    // cross derivatives, which leave the tangent plane.
    const TMVector Vertex = Fin->GetVertex()->Position;
    const TMVector Leg = VectorFromTo(MidPoint, Control2);
    const double Length = VectorLength(Leg);
    if (AtVertex) {
        // At a bent corner the strut leaves in the plane of the two sides there. Where they run on
        // straight through it (a smooth station where the chine ends on it) their cross product is
        // rounding noise, which would tilt the strut out of the face by as much as the noise happens
        // to point, and otherwise wherever the face is drawn: the plane of the side and the tip.
        const TMVector Bend = VectorCross(CornerBack, CornerOn);
        const TMVector Normal = VectorNormalise(VectorLength(CornerAcross) > 0 ? VectorCross(CornerOn, CornerAcross)
                                                : VectorLength(Bend) >= StraightHalving
                                                    ? Bend
                                                    : VectorCross(CornerOn, VectorPerpendicularPart(CornerOn, CornerToTip)));
        TMVector G = VectorNormalise(Leg);
        if (VectorLength(Normal) > 0.5) G = VectorNormalise(VectorPerpendicularPart(Normal, G));
        Control2 = VectorAdd(Vertex, VectorScale(G, Length));
        return;
    }
    TMVector Ribbon;
    TXTBSpline& Half = Fin->Ribbon();
    const bool AtStart = Fin == XTEdgeOf(Fin)->Fin1();  // a fin's vertex is its edge's start
    if (Half.Count() > 1) {
        if (AtStart)
            Half.FirstPoint(Ribbon);
        else
            Half.LastPoint(Ribbon);
    }
    const TMVector Normal = VectorNormalise(VectorCross(Fin->EdgeTangent(), Ribbon));
    TMVector G = VectorNormalise(Leg);
    if (VectorLength(Normal) > 0.5) G = VectorNormalise(VectorPerpendicularPart(Normal, G));
    MidPoint = Vertex;
    Control2 = VectorAdd(Vertex, VectorScale(G, Length));
}

void TXTRegularSubDivisionEdge::StrutRibbons() { SetInteriorEdgeRibbons(*Strut); }

}  // namespace sarnova
