#include "foundation/FacetCutIndex.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <tuple>
#include <utility>

#include "foundation/AxisCoordinate.h"
#include "foundation/Polygon.h"

namespace sarnova {

namespace {

// Rounding in a mesh built from angles or transforms stays within a few thousand units in the last
// place of its coordinates; features are drawn at 1e-4 and above.
constexpr double SizeFraction = 1e-10;
constexpr double MagnitudeFraction = 1e-13;
// How many facets ahead a pass over a mesh asks for the memory it will read.
constexpr int PrefetchDistance = 8;

bool IsFinite(const TMVector& V) { return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z); }


// The float next to V on its lower (upper) side, or V itself when a float holds it; beyond the float
// range the largest float or an infinity. Extents kept this way are a little wide, never short.
float FloatBelow(double V) {
    if (V > std::numeric_limits<float>::max()) return std::numeric_limits<float>::max();
    if (V < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    const float F = static_cast<float>(V);
    if (!(static_cast<double>(F) > V)) return F;
    // One step down, by the bits rather than a library call.
    if (F > 0) return std::bit_cast<float>(std::bit_cast<std::uint32_t>(F) - 1);
    if (F < 0) return std::bit_cast<float>(std::bit_cast<std::uint32_t>(F) + 1);
    return -std::numeric_limits<float>::denorm_min();
}
float FloatAbove(double V) { return -FloatBelow(-V); }

// A corner the facet does not have counts as the origin, as in the facet measures.
TMVector CornerOf(const TFacetRef& F, int I) { return F.StoredCorner(I).Vector(); }

}  // namespace

void PrefetchFacet(const TFacetRef& F) {
    for (int K = 0; K < F.CornerCount(); ++K) {
        __builtin_prefetch(&F.StoredCorner(K));
        __builtin_prefetch(&F.StoredCorner(K).Z);
    }
}

// ---- Tolerance ----

void TCutTolerance::Add(const TMVector& P) {
    if (!IsFinite(P)) return;
    FLow = {std::min(FLow.X, P.X), std::min(FLow.Y, P.Y), std::min(FLow.Z, P.Z)};
    FHigh = {std::max(FHigh.X, P.X), std::max(FHigh.Y, P.Y), std::max(FHigh.Z, P.Z)};
}

double TCutTolerance::Tolerance() const {
    if (!(FLow.X <= FHigh.X)) return 0;
    const double Size = std::max({FHigh.X - FLow.X, FHigh.Y - FLow.Y, FHigh.Z - FLow.Z});
    const double Magnitude = std::max({-FLow.X, -FLow.Y, -FLow.Z, FHigh.X, FHigh.Y, FHigh.Z});
    const double Result = SizeFraction * Size + MagnitudeFraction * Magnitude;
    return std::isfinite(Result) ? Result : 0;
}

double OnPlaneTolerance(const TPolygonList& Mesh) {
    TCutTolerance T;
    // The box of the corners is that of the positions where these are the corners: each is read
    // once, in the order it is kept, rather than at every facet that shares it.
    if (Mesh.PositionsAreTheCorners()) {
        // The box of the finite ones, kept in locals: its corners give the same tolerance.
        double Low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, High[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        for (int V = 0; V < Mesh.VertexCount(); ++V) {
            const TFacetCorner& P = Mesh.Vertex(V);
            if (!std::isfinite(P.X) || !std::isfinite(P.Y) || !std::isfinite(P.Z)) continue;
            Low[0] = std::min(Low[0], P.X), Low[1] = std::min(Low[1], P.Y), Low[2] = std::min(Low[2], P.Z);
            High[0] = std::max(High[0], P.X), High[1] = std::max(High[1], P.Y), High[2] = std::max(High[2], P.Z);
        }
        if (Low[0] <= High[0]) {
            T.Add({Low[0], Low[1], Low[2]});
            T.Add({High[0], High[1], High[2]});
        }
        return T.Tolerance();
    }
    for (int I = 0; I < Mesh.Count(); ++I) {
        const TFacetRef F = Mesh.Polygon(I);
        for (int K = 0; K < F.CornerCount(); ++K) T.Add(CornerOf(F, K));
    }
    return T.Tolerance();
}

// ---- One plane ----

TPlaneCutter::TPlaneCutter(const TMPlane& Plane, double Tolerance) : FPlane(Plane) {
    const TMVector& N = Plane.Normal;
    if (N.Y == 0 && N.Z == 0 && N.X != 0) FAxis = 0;
    if (N.X == 0 && N.Z == 0 && N.Y != 0) FAxis = 1;
    if (N.X == 0 && N.Y == 0 && N.Z != 0) FAxis = 2;
    if (FAxis >= 0) {
        FLevel = Plane.Distance / AxisCoordinate(N, FAxis);
        FTolerance = Tolerance;
        // A corner is on the plane where |D| <= Tolerance, or D is 0: where D lies in [-Beyond, Beyond].
        FBeyond = Tolerance >= 0 ? Tolerance + 0.0 : 0.0;
    } else {
        // Side measures in units of the normal's length.
        FTolerance = Tolerance * VectorLength(N);
    }
}

namespace {

// The cut of a triangle by a plane, each corner's signed distance from it given by Side (0 within
// the tolerance, not a number for a corner that is not finite) and each point found on it handed to
// OnPlane, which sets its coordinate on the plane's axis where the plane has one.
template <class TSide, class TOnPlane>
[[gnu::always_inline]] inline bool CutBy(const TMTriangle& T, TMSegment& Segment, int* Corners, TSide&& Side, TOnPlane&& OnPlane) {
    const double D[3] = {Side(T[0]), Side(T[1]), Side(T[2])};
    int On = 0, Above = 0, Below = 0;
    for (double S : D) {
        if (S == 0) ++On;
        else if (S > 0) ++Above;
        else if (S < 0) ++Below;
        else return false;  // not a number
    }
    // Along an edge, or across: not in the plane, missing it, or touching it at one corner.
    if (On != 2 && !(Above > 0 && Below > 0)) return false;
    TMVector Points[2];
    int From[2] = {-1, -1};
    int N = 0;
    for (int K = 0; K < 3; ++K)
        if (D[K] == 0) {
            Points[N] = T[static_cast<std::size_t>(K)];
            OnPlane(Points[N]);
            From[N++] = K;
        }
    for (int K = 0; K < 3 && N < 2; ++K) {
        const int E = (K + 1) % 3;
        if (!((D[K] < 0 && D[E] > 0) || (D[K] > 0 && D[E] < 0))) continue;
        // Measured from the lower end, so that the two triangles sharing an edge find the same point
        // to the last bit whichever way round they hold it.
        const bool Forward = std::tie(T[K].X, T[K].Y, T[K].Z) < std::tie(T[E].X, T[E].Y, T[E].Z);
        const int A = Forward ? K : E, B = Forward ? E : K;
        const TMVector& P = T[static_cast<std::size_t>(A)];
        const TMVector& Q = T[static_cast<std::size_t>(B)];
        Points[N] = VectorAdd(P, VectorScale(VectorFromTo(P, Q), D[A] / (D[A] - D[B])));
        OnPlane(Points[N]);
        ++N;
    }
    // A corner that is not finite spoils the triangle, whichever corners the cut uses.
    if (N != 2 || !IsFinite(T[0]) || !IsFinite(T[1]) || !IsFinite(T[2])) return false;
    Segment.Start = Points[0];
    Segment.End = Points[1];
    if (Corners) {
        Corners[0] = From[0];
        Corners[1] = From[1];
    }
    return true;
}

// How the plane meets a triangle, by which corners lie above it and which below (a bit a corner), as
// CutBy's rules have it: the two points of the cut, each the crossing of the edge between corners
// Low and High or, where they are the same, a corner on the plane. A crossing's Low is its end below
// the plane. The points come in CutBy's order: corners on the plane in corner order, then crossings
// of edges 0-1, 1-2, 2-0. Eight bytes, so that a case is found with a shift.
struct alignas(8) TCutCase {
    bool Cuts = false;
    std::uint8_t Low[2] = {0, 0};
    std::uint8_t High[2] = {0, 0};
};

// The case of every pair of masks, Above * 8 + Below.
constexpr std::array<TCutCase, 64> MakeCutCases() {
    std::array<TCutCase, 64> Cases{};
    for (unsigned Above = 0; Above < 8; ++Above)
        for (unsigned Below = 0; Below < 8; ++Below) {
            if ((Above & Below) != 0) continue;
            auto Has = [](unsigned Mask, unsigned K) { return (Mask >> K & 1) != 0; };
            auto Count = [&Has](unsigned Mask) { return Has(Mask, 0) + Has(Mask, 1) + Has(Mask, 2); };
            const unsigned On = 7 & ~(Above | Below);
            // Along an edge, or across: not in the plane, missing it, or touching it at one corner.
            if (Count(On) != 2 && !(Above != 0 && Below != 0)) continue;
            TCutCase& Case = Cases[Above * 8 + Below];
            Case.Cuts = true;
            int N = 0;
            for (unsigned K = 0; K < 3; ++K)
                if (Has(On, K)) {
                    Case.Low[N] = Case.High[N] = static_cast<std::uint8_t>(K);
                    ++N;
                }
            for (unsigned K = 0; K < 3 && N < 2; ++K) {
                const unsigned E = (K + 1) % 3;
                if (!(Has(Below, K) && Has(Above, E)) && !(Has(Above, K) && Has(Below, E))) continue;
                Case.Low[N] = static_cast<std::uint8_t>(Has(Below, K) ? K : E);
                Case.High[N] = static_cast<std::uint8_t>(Has(Below, K) ? E : K);
                ++N;
            }
        }
    return Cases;
}
constexpr std::array<TCutCase, 64> CutCases = MakeCutCases();

// CutBy for a plane normal to an axis, at Level along it, without its loops: the corners' sides are
// taken once, the case looked up, and only the points it needs made. Beyond is how far off the plane
// a corner must lie to be off it (the tolerance, 0 for one below 0 or not a number).
template <int Axis>
[[gnu::always_inline]] inline bool CutAcross(const TMTriangle& T, TMSegment& Segment, int* Corners, double Level, double Beyond) {
    const double D[3] = {AxisCoordinate(T[0], Axis) - Level, AxisCoordinate(T[1], Axis) - Level, AxisCoordinate(T[2], Axis) - Level};
    // A corner that is not finite spoils the triangle, whichever corners the cut uses, and a level
    // that is not finite cuts nothing. Mostly the sum of them all is finite, which settles it.
    auto Finite = [&T, Level] {
        const double Sum = T[0].X + T[0].Y + T[0].Z + T[1].X + T[1].Y + T[1].Z + T[2].X + T[2].Y + T[2].Z + Level;
        return Sum - Sum == 0 || (IsFinite(T[0]) && IsFinite(T[1]) && IsFinite(T[2]) && std::isfinite(Level));
    };
    // The crossing of the edge between corner A, below the plane, and corner B, above it, measured
    // from its lower end by (x, y, z), so that the two triangles sharing an edge find the same point to
    // the last bit whichever way round they hold it. The ends' coordinates on the axis differ and
    // decide before the later ones: across x the lower end is A.
    auto Crossing = [&T, &D, Level](int A, int B) {
        const TMVector* P = &T[static_cast<std::size_t>(A)];
        const TMVector* Q = &T[static_cast<std::size_t>(B)];
        if constexpr (Axis != 0) {
            const bool Forward = Axis == 1 ? P->X < Q->X || (P->X == Q->X && P->Y < Q->Y)
                                           : P->X < Q->X || (P->X == Q->X && (P->Y < Q->Y || (P->Y == Q->Y && P->Z < Q->Z)));
            if (!Forward) {
                std::swap(P, Q);
                std::swap(A, B);
            }
        }
        const double S = D[A] / (D[A] - D[B]);
        return TMVector{Axis == 0 ? Level : P->X + (Q->X - P->X) * S, Axis == 1 ? Level : P->Y + (Q->Y - P->Y) * S,
                        Axis == 2 ? Level : P->Z + (Q->Z - P->Z) * S};
    };
    // Mostly no corner lies within the tolerance, and the signs tell the sides: the cut, if any,
    // crosses two edges.
    if (std::min({std::fabs(D[0]), std::fabs(D[1]), std::fabs(D[2])}) > Beyond) {
        const unsigned Below = unsigned(std::signbit(D[0])) | unsigned(std::signbit(D[1])) << 1 | unsigned(std::signbit(D[2])) << 2;
        if (Below == 0 || Below == 7) return false;
        const TCutCase& Case = CutCases[(7 & ~Below) * 8 + Below];
        const TMVector Start = Crossing(Case.Low[0], Case.High[0]), End = Crossing(Case.Low[1], Case.High[1]);
        // Finite sides mean finite corners and level on the axis; the two crossings use every
        // corner, and come out not finite where a corner's other coordinates are not (a crossing's
        // fraction S lies in [0, 1]: an infinite end gives an infinity, or 0 times one). So a
        // finite sum of these settles it.
        double Sum = D[0] + D[1] + D[2];
        if constexpr (Axis != 0) Sum += Start.X + End.X;
        if constexpr (Axis != 1) Sum += Start.Y + End.Y;
        if constexpr (Axis != 2) Sum += Start.Z + End.Z;
        if (!(Sum - Sum == 0) && !Finite()) return false;
        Segment = {Start, End};
        if (Corners) Corners[0] = Corners[1] = -1;
        return true;
    }
    // A side that is no number counts as on the plane here: it comes of a corner or a level that is
    // not finite, which Finite turns away.
    const unsigned Above = unsigned(D[0] > Beyond) | unsigned(D[1] > Beyond) << 1 | unsigned(D[2] > Beyond) << 2;
    const unsigned Below = unsigned(D[0] < -Beyond) | unsigned(D[1] < -Beyond) << 1 | unsigned(D[2] < -Beyond) << 2;
    const TCutCase& Case = CutCases[Above * 8 + Below];
    if (!Case.Cuts || !Finite()) return false;
    auto Point = [&](int K) {
        if (Case.Low[K] != Case.High[K]) return Crossing(Case.Low[K], Case.High[K]);
        TMVector P = T[Case.Low[K]];
        AxisCoordinate(P, Axis) = Level;
        return P;
    };
    Segment = {Point(0), Point(1)};
    if (Corners) {
        Corners[0] = Case.Low[0] == Case.High[0] ? Case.Low[0] : -1;
        Corners[1] = Case.Low[1] == Case.High[1] ? Case.Low[1] : -1;
    }
    return true;
}

// The cuts Cut does not make itself, kept apart so that it needs no frame of its own.
template <int Axis>
[[gnu::noinline]] bool CutAcrossApart(const TMTriangle& T, TMSegment& Segment, int* Corners, double Level, double Beyond) {
    return CutAcross<Axis>(T, Segment, Corners, Level, Beyond);
}
[[gnu::noinline]] bool CutSlanted(const TPlaneCutter& Cutter, const TMTriangle& T, TMSegment& Segment, int* Corners) {
    return CutBy(T, Segment, Corners, [&Cutter](const TMVector& P) { return Cutter.Side(P); }, [](TMVector&) {});
}

}  // namespace

bool TPlaneCutter::Cut(const TMTriangle& T, TMSegment& Segment, int* Corners) const {
    // Stations first: they are the most cut.
    if (FAxis == 0) return CutAcross<0>(T, Segment, Corners, FLevel, FBeyond);
    if (FAxis == 1) return CutAcrossApart<1>(T, Segment, Corners, FLevel, FBeyond);
    if (FAxis == 2) return CutAcrossApart<2>(T, Segment, Corners, FLevel, FBeyond);
    return CutSlanted(*this, T, Segment, Corners);
}

// ---- Many parallel planes ----

TFacetCutIndex::TFacetCutIndex(const TPolygonList& Mesh, const TMVector& Direction)
    : FMesh(&Mesh), FDirection(VectorLength(Direction) > 0 ? Direction : XAxisVector) {
    const std::size_t Facets = static_cast<std::size_t>(Mesh.Count());
    FRange.reserve(Facets);
    double Low = HUGE_VAL, High = -HUGE_VAL, ExtentSum = 0, Cuttable = 0;
    // The box of the finite corners, for the tolerance, kept here rather than through a call a corner.
    TMVector BoxLow{HUGE_VAL, HUGE_VAL, HUGE_VAL}, BoxHigh{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    auto Finite = [&](const TMVector& P) {
        if (!IsFinite(P)) return false;
        BoxLow = {std::min(BoxLow.X, P.X), std::min(BoxLow.Y, P.Y), std::min(BoxLow.Z, P.Z)};
        BoxHigh = {std::max(BoxHigh.X, P.X), std::max(BoxHigh.Y, P.Y), std::max(BoxHigh.Z, P.Z)};
        return true;
    };
    const TMVector N = FDirection;
    auto Take = [&](bool AllFinite, const TMVector& A, const TMVector& B, const TMVector& C) {
        std::array<float, 2> R{1, 0};
        if (AllFinite) {
            const double DA = VectorDot(N, A), DB = VectorDot(N, B), DC = VectorDot(N, C);
            const double Least = std::min({DA, DB, DC}), Greatest = std::max({DA, DB, DC});
            if (std::isfinite(Least) && std::isfinite(Greatest)) {
                R = {FloatBelow(Least), FloatAbove(Greatest)};
                Low = std::min(Low, Least);
                High = std::max(High, Greatest);
                ExtentSum += Greatest - Least;
                ++Cuttable;
            }
        }
        FRange.push_back(R);
    };
    const int Count = Mesh.Count();
    for (int I = 0; I < Count; ++I) {
        // Facets are large and scattered: asking for one a few ahead keeps several reads in flight.
        if (I + PrefetchDistance < Count) PrefetchFacet(Mesh.Polygon(I + PrefetchDistance));
        const TFacetRef F = Mesh.Polygon(I);
        const TMVector C0 = CornerOf(F, 0), C1 = CornerOf(F, 1), C2 = CornerOf(F, 2);
        const bool Finite0 = Finite(C0), Finite1 = Finite(C1), Finite2 = Finite(C2);
        Take(Finite0 && Finite1 && Finite2, C0, C1, C2);
        if (F.GetShape() == 1) {
            const TMVector C3 = CornerOf(F, 3);
            Take(Finite0 && Finite2 && Finite(C3), C0, C2, C3);
            // The first quadrilateral: every triangle from here on needs its facet's number.
            if (FCode.empty()) {
                FCode.reserve(Facets + Facets / 4);
                for (std::uint32_t K = 0; K < static_cast<std::uint32_t>(I); ++K) FCode.push_back(4 * K);
            }
            FCode.push_back(4 * static_cast<std::uint32_t>(I) + 1);
            FCode.push_back(4 * static_cast<std::uint32_t>(I) + 3);
        } else if (!FCode.empty()) {
            FCode.push_back(4 * static_cast<std::uint32_t>(I));
        }
    }
    TCutTolerance Scale;
    Scale.Add(BoxLow);
    Scale.Add(BoxHigh);
    FTolerance = Scale.Tolerance();
    if (!(Low <= High)) {  // nothing can be cut
        FSlabStart.assign(1, 0);
        return;
    }
    const double Length = VectorLength(FDirection);
    // The cutter's tolerance along the direction, and room for the rounding of a plane's level.
    FMargin = 2 * FTolerance * Length + 1e-12 * std::max(std::fabs(Low), std::fabs(High));
    FLow = Low - FMargin;
    const double Span = High + FMargin - FLow;
    // Slabs about as wide as the triangles are long: each triangle sits in one or two of them, and the
    // slabs hold about twice the triangles whatever their shape.
    const double MeanExtent = ExtentSum / Cuttable;
    double Slabs = MeanExtent > 0 ? std::ceil(Span / MeanExtent) : 1;
    Slabs = std::clamp(Slabs, 1.0, Cuttable);
    FSlabsPerUnit = Span > 0 ? Slabs / Span : 1;
    const std::size_t K = static_cast<std::size_t>(Slabs);
    FSlabStart.assign(K + 1, 0);
    // Every extent lies above FLow, so truncation finds the slab (and a level a rounding below FLow
    // the first); the library's floor would cost a call per end.
    const double LastSlab = Slabs - 1;
    auto Clamped = [&](double Level) {
        const double S = (Level - FLow) * FSlabsPerUnit;
        return static_cast<std::size_t>(static_cast<std::int64_t>(S > 0 ? std::min(S, LastSlab) : 0.0));
    };
    // Count, then fill: every slab's members in one array, ascending.
    for (const auto& R : FRange)
        if (R[0] <= R[1])
            for (std::size_t B = Clamped(R[0] - FMargin), E = Clamped(R[1] + FMargin); B <= E; ++B) ++FSlabStart[B + 1];
    for (std::size_t B = 1; B <= K; ++B) FSlabStart[B] += FSlabStart[B - 1];
    FSlabMembers.resize(FSlabStart[K]);
    std::vector<std::uint32_t> Fill(FSlabStart.begin(), FSlabStart.end() - 1);
    for (std::size_t I = 0; I < FRange.size(); ++I) {
        const auto& R = FRange[I];
        if (R[0] <= R[1])
            for (std::size_t B = Clamped(R[0] - FMargin), E = Clamped(R[1] + FMargin); B <= E; ++B)
                FSlabMembers[Fill[B]++] = static_cast<int>(I);
    }
}

void TFacetCutIndex::Prefetch(int I) const {
    const std::uint32_t C = FCode.empty() ? 4 * static_cast<std::uint32_t>(I) : Code(I);
    PrefetchFacet(FMesh->Polygon(static_cast<int>(C >> 2)));
}

TMTriangle TFacetCutIndex::Triangle(int I) const {
    const std::uint32_t C = FCode.empty() ? 4 * static_cast<std::uint32_t>(I) : Code(I);
    const TFacetRef F = FMesh->Polygon(static_cast<int>(C >> 2));
    // A quadrilateral's second triangle is (0, 2, 3).
    if ((C & 3) == 3) return {CornerOf(F, 0), CornerOf(F, 2), CornerOf(F, 3)};
    return {CornerOf(F, 0), CornerOf(F, 1), CornerOf(F, 2)};
}

std::size_t TFacetCutIndex::Slab(double Level) const {
    const std::size_t K = FSlabStart.size() - 1;
    const double S = std::floor((Level - FLow) * FSlabsPerUnit);
    // A level that is not a number has no slab; one beyond the ends looks at the end slab, whose
    // triangles' extents then turn it away.
    if (K == 0 || std::isnan(S)) return K;
    return static_cast<std::size_t>(std::clamp(S, 0.0, static_cast<double>(K - 1)));
}

bool TFacetCutIndex::Parallel(const TMVector& Normal) const {
    const double Cross = VectorLength(VectorCross(Normal, FDirection));
    return VectorLength(Normal) > 0 && Cross <= 1e-13 * VectorLength(Normal) * VectorLength(FDirection);
}

bool TFacetCutIndex::LevelOf(const TMPlane& Plane, double& Level) const {
    if (!Parallel(Plane.Normal)) return false;
    // Normal = k Direction: the plane is Direction . P = Distance / k.
    const double K = VectorDot(Plane.Normal, FDirection) / VectorDot(FDirection, FDirection);
    Level = Plane.Distance / K;
    return std::isfinite(Level);
}

}  // namespace sarnova
