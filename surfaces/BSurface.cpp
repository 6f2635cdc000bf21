#include "surfaces/BSurface.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/AxisCoordinate.h"
#include "foundation/Graphics.h"
#include "foundation/TextUtils.h"
#include "foundation/NumberText.h"
#include "foundation/Errors.h"
#include "foundation/PolyList.h"
#include "foundation/TextFile.h"

namespace sarnova {

namespace {

// Degrees up to this one evaluate derivatives in stack buffers.
constexpr int StackDegree = 15;

const char* const NoRange = "Undefinied Parameter range for BSpline Surface";

void CheckDirection(long long Points, long long Order, const char* Direction) {
    if (Points + Order > MaxKnots)
        throw EGeometryError(Format("TBSplineSurface - %d control points of order %d in %s need %d knots, more "
                                    "than the limit of %d",
                                    {Points, Order, Direction, Points + Order, MaxKnots}));
}

void CheckKnotIndex(int I) {
    if (I < 1 || I > MaxKnots)
        throw EGeometryError(Format("TBSplineSurface - Knot %d lies outside the %d knots", {I, MaxKnots}));
}

// Knot I (1-based), 0 outside the array (a degenerate order may point there).
double KnotAt(const TKnotArray& Knots, int I) {
    return I >= 1 && I <= MaxKnots ? Knots[static_cast<std::size_t>(I - 1)] : 0.0;
}

// One end of a parameter range: the knot, narrowed by the stored limit for Custom knots.
double RangeEnd(TKnotType Type, double Knot, double Limit, bool Lower) {
    switch (Type) {
        case ktOpen:
        case ktNonUniform: return Knot;
        case ktCustom: return Lower ? std::max(Limit, Knot) : std::min(Limit, Knot);
        default: throw EGeometryError(NoRange);
    }
}

// Rebuilds or tidies one knot vector of n points of order k.
void UpdateKnotVector(TKnotType Type, int n, int k, TKnotArray& Knots) {
    const auto U = [&Knots](int I) -> double& { return Knots[static_cast<std::size_t>(I - 1)]; };
    const int m = n + k;
    switch (Type) {
        case ktOpen:
            if (m < 1) return;
            U(1) = 0;
            for (int i = 2; i <= m; ++i) U(i) = k < i && i < n + 2 ? U(i - 1) + 1 : U(i - 1);
            break;
        case ktNonUniform:
        case ktCustom:
            // Min and max as the runtime has them: a NaN knot gives way to its neighbour.
            for (int i = k - 1; i >= 1; --i) U(i) = U(i) < U(i + 1) ? U(i) : U(i + 1);
            for (int i = std::max(k + 1, 2); i <= m; ++i) U(i) = U(i) > U(i - 1) ? U(i) : U(i - 1);
            break;
        case ktPeriodic:
            break;
    }
}

// The knots of a reversed direction of N knots, mirrored about the middle of the vector so that they
// keep their range: u'(i) = u(1) + u(N) - u(N + 1 - i), the end values trading places exactly. A
// parameter t becomes u(1) + u(N) - t, so the limits Min and Max of the range trade places the same
// way. A mirrored value is rounded to 14 significant digits of the vector's larger end, far below
// any spacing of knots but far above the rounding of the sum, so that a second reversal gives back
// knots and limits as they were typed or read rather than a rounding away from them.
void ReverseDirection(TKnotArray& Knots, int N, double& Min, double& Max) {
    const TKnotArray Old = Knots;
    const double First = Old[0], Last = Old[static_cast<std::size_t>(N - 1)];
    const double Scale = std::max(std::fabs(First), std::fabs(Last));
    const int Decimals = Scale > 0 && std::isfinite(Scale) ? std::clamp(13 - static_cast<int>(std::floor(std::log10(Scale))), 0, 300) : -1;
    const auto Rounded = [Decimals](double T) {
        char Text[400];
        double Result = T;
        if (Decimals < 0 || !std::isfinite(T)) return T;
        const auto Written = std::to_chars(Text, Text + sizeof Text, T, std::chars_format::fixed, Decimals);
        if (Written.ec == std::errc() && std::from_chars(Text, Written.ptr, Result).ec == std::errc()) return Result;
        return T;
    };
    const auto Mirror = [&](double T) { return T == First ? Last : T == Last ? First : Rounded((First + Last) - T); };
    for (int i = 1; i <= N; ++i) Knots[static_cast<std::size_t>(i - 1)] = Mirror(Old[static_cast<std::size_t>(N - i)]);
    const double OldMin = Min;
    Min = Mirror(Max);
    Max = Mirror(OldMin);
}

// A text after "=", trimmed, as a real with full precision.
double ReadLimit(const std::string& Line, const char* Message) {
    double Value = 0;
    if (!TryStrToFloat(Trim(TextAfterKeyword("=", Line)), Value)) throw EGeometryError(Message);
    return Value;
}

int ReadOrder(const std::string& Line, const char* Message) {
    int Value = 0;
    if (!TryStrToInt(Trim(TextAfterKeyword("=", Line)), Value) || Value < 0) throw EGeometryError(Message);
    return Value;
}

// The basis functions of every parameter of one direction, computed once for a grid of samples.
struct TBasisTable {
    struct TSpan {
        int First = 1;
        int Last = 0;
        std::size_t Offset = 0;
    };
    std::vector<TSpan> Spans;
    std::vector<double> Values;

    TBasisTable(int n, int k, const TKnotArray& Knots, bool Sorted, const TDigitisationParameters& Params) {
        TBasisValues N;
        Spans.reserve(Params.size());
        for (const double t : Params) {
            TSpan S;
            CoxDeBoorBasis(n, k, Knots, Sorted, t, N, S.First, S.Last);
            S.Offset = Values.size();
            for (int i = S.First; i <= S.Last; ++i) Values.push_back(N[static_cast<std::size_t>(i)]);
            Spans.push_back(S);
        }
    }
    const double* At(std::size_t Index) const { return Values.data() + Spans[Index].Offset; }
};

// A table of basis derivatives, rows 0 to 2, on the stack for ordinary degrees.
class TDerivativeTable {
public:
    explicit TDerivativeTable(int Degree) : FWidth(static_cast<std::size_t>(std::max(Degree, 0)) + 1) {
        if (Degree > StackDegree) {
            FHeap.resize(3 * FWidth);
            FData = FHeap.data();
        }
    }
    std::span<double> Span() { return {FData, 3 * FWidth}; }
    double At(int Row, int Column) const { return FData[static_cast<std::size_t>(Row) * FWidth + static_cast<std::size_t>(Column)]; }

private:
    std::size_t FWidth;
    std::array<double, 3 * (StackDegree + 1)> FStack;
    std::vector<double> FHeap;
    double* FData = FStack.data();
};

}  // namespace

// ---- Construction and settings ----

TBSplineSurface::TBSplineSurface(int ANumU, int ANumV) : TMesh(ANumU, ANumV) { TBSplineSurface::SetSize(ANumU, ANumV); }

void TBSplineSurface::SetSize(int ANumU, int ANumV) {
    StoreSize(ANumU, ANumV);
    FOrderU = 4;
    FOrderV = 4;
    SetNumULine(25);
    SetNumVLine(25);
    SetLinePointCount(50);
    KnotType = ktOpen;
}

void TBSplineSurface::SetOrderU(int K) {
    if (K < 0) throw EGeometryError(Format("TBSplineSurface - Order %d is negative", {K}));
    if (K == 0) throw EGeometryError("TBSplineSurface - Order 0 has no basis functions");
    CheckDirection(NumU(), K, "U");
    FForcedBezier = false;
    FOrderU = K;
}

void TBSplineSurface::SetOrderV(int K) {
    if (K < 0) throw EGeometryError(Format("TBSplineSurface - Order %d is negative", {K}));
    if (K == 0) throw EGeometryError("TBSplineSurface - Order 0 has no basis functions");
    CheckDirection(NumV(), K, "V");
    FForcedBezier = false;
    FOrderV = K;
}

void TBSplineSurface::SetForcedBezier(bool B) {
    if (B) {
        CheckDirection(NumU(), NumU(), "U");
        CheckDirection(NumV(), NumV(), "V");
        FOrderU = NumU();
        FOrderV = NumV();
    }
    FForcedBezier = B;
}

std::string TBSplineSurface::KnotTypeString() const { return KnotTypeName(KnotType); }

void TBSplineSurface::KnotTypeByString(std::string_view Text) {
    if (!KnotTypeFromText(Text, KnotType)) throw EGeometryError("TBSplineSurface.KnotTypeByString - Unknown knotType");
}

double TBSplineSurface::KnotU(int I) const {
    CheckKnotIndex(I);
    return FKnotsU[static_cast<std::size_t>(I - 1)];
}

double TBSplineSurface::KnotV(int I) const {
    CheckKnotIndex(I);
    return FKnotsV[static_cast<std::size_t>(I - 1)];
}

void TBSplineSurface::SetKnotU(int I, double Value) {
    CheckKnotIndex(I);
    FKnotsU[static_cast<std::size_t>(I - 1)] = Value;
    KnotsChanged();
}

void TBSplineSurface::SetKnotV(int I, double Value) {
    CheckKnotIndex(I);
    FKnotsV[static_cast<std::size_t>(I - 1)] = Value;
    KnotsChanged();
}

void TBSplineSurface::SetKnotsU(const TKnotArray& Knots) {
    FKnotsU = Knots;
    KnotsChanged();
}

void TBSplineSurface::SetKnotsV(const TKnotArray& Knots) {
    FKnotsV = Knots;
    KnotsChanged();
}

void TBSplineSurface::CheckKnotLimits() const {
    CheckDirection(NumU(), FOrderU, "U");
    CheckDirection(NumV(), FOrderV, "V");
}

void TBSplineSurface::CheckLoadedSize(int ANumU, int ANumV) const {
    CheckDirection(ANumU, FOrderU, "U");
    CheckDirection(ANumV, FOrderV, "V");
    if (FForcedBezier && KnotType == ktOpen) {
        CheckDirection(ANumU, ANumU, "U");
        CheckDirection(ANumV, ANumV, "V");
    }
}

// ---- Knot vectors and range ----

void TBSplineSurface::UpdateKnotsU() {
    if (KnotType == ktOpen && FForcedBezier) SetForcedBezier(true);
    CheckDirection(NumU(), FOrderU, "U");
    const TBuiltKnots Wanted{NumU(), FOrderU, KnotType};
    if (FBuiltU == Wanted) return;
    UpdateKnotVector(KnotType, NumU(), FOrderU, FKnotsU);
    FSortedU = -1;
    FBuiltU = Wanted;
}

void TBSplineSurface::UpdateKnotsV() {
    if (KnotType == ktOpen && FForcedBezier) SetForcedBezier(true);
    CheckDirection(NumV(), FOrderV, "V");
    const TBuiltKnots Wanted{NumV(), FOrderV, KnotType};
    if (FBuiltV == Wanted) return;
    UpdateKnotVector(KnotType, NumV(), FOrderV, FKnotsV);
    FSortedV = -1;
    FBuiltV = Wanted;
}

void TBSplineSurface::UpdateKnots() {
    UpdateKnotsU();
    UpdateKnotsV();
}

double TBSplineSurface::MinU() const { return RangeEnd(KnotType, KnotAt(FKnotsU, FOrderU), MinUParameter, true); }

double TBSplineSurface::MaxU() const { return RangeEnd(KnotType, KnotAt(FKnotsU, NumU() + 1), MaxUParameter, false); }

double TBSplineSurface::MinV() const { return RangeEnd(KnotType, KnotAt(FKnotsV, FOrderV), MinVParameter, true); }

double TBSplineSurface::MaxV() const { return RangeEnd(KnotType, KnotAt(FKnotsV, NumV() + 1), MaxVParameter, false); }

// ---- Evaluation ----

bool TBSplineSurface::SortedU() const {
    if (FSortedU < 0) FSortedU = SortedKnotRun(FKnotsU);
    return FSortedU >= NumU() + FOrderU;
}

bool TBSplineSurface::SortedV() const {
    if (FSortedV < 0) FSortedV = SortedKnotRun(FKnotsV);
    return FSortedV >= NumV() + FOrderV;
}

bool TBSplineSurface::CanEvaluate() const {
    return FOrderU >= 1 && FOrderV >= 1 && NumU() >= FOrderU && NumV() >= FOrderV && NumU() > 1 && NumV() > 1;
}

namespace {

// The points of Net weighted by the products of the bases Nu (CountU of them, of the points FirstU ..,
// 1-based) and Nv (CountV, of FirstV ..), bases that are not above 0 skipped; the sums kept in
// locals, which no point read can alias, so that they stay in registers. Fixed counts (orders 2 to 8
// each way) let the compiler unroll the loops; the arithmetic is the same.
template <int FixedU = -1, int FixedV = -1>
TMVector SumWeighted(const TMesh& Net, const double* Nu, int FirstU, int CountU, const double* Nv, int FirstV, int CountV) {
    const int CU = FixedU >= 0 ? FixedU : CountU, CV = FixedV >= 0 ? FixedV : CountV;
    double X = 0, Y = 0, Z = 0;
    const bool Whole = Net.PointCount() >= static_cast<long long>(Net.NumU()) * Net.NumV();
#pragma GCC unroll 8
    for (int B = 0; B < CV; ++B) {
        const int j = FirstV + B;
        const double b = Nv[B];
        if (!(b > 0)) continue;
#pragma GCC unroll 8
        for (int A = 0; A < CU; ++A) {
            const int i = FirstU + A;
            const double a = Nu[A];
            if (!(a > 0)) continue;
            const double c = a * b;
            const TRPoint& P = Whole && i <= Net.NumU() && j <= Net.NumV() ? Net.GridPoint(i - 1, j - 1) : Net.Point(i - 1, j - 1);
            X += c * P.X;
            Y += c * P.Y;
            Z += c * P.Z;
        }
    }
    return {X, Y, Z};
}

}  // namespace

namespace {

// SumWeighted for every pair of counts 2 to 8, entry 7 (CountU - 2) + CountV - 2: each a function of
// its own, unrolled for its counts.
using TSumWeighted = TMVector (*)(const TMesh&, const double*, int, int, const double*, int, int);
template <std::size_t... I>
constexpr std::array<TSumWeighted, sizeof...(I)> SumWeightedTable(std::index_sequence<I...>) {
    return {&SumWeighted<static_cast<int>(I / 7) + 2, static_cast<int>(I % 7) + 2>...};
}
constexpr auto FixedSumWeighted = SumWeightedTable(std::make_index_sequence<49>{});

}  // namespace

TMVector TBSplineSurface::SumNet(const double* Nu, int FirstU, int LastU, const double* Nv, int FirstV,
                                 int LastV) const {
    // Orders 2 to 8 each way unrolled, the two orders alike or not.
    const int CountU = LastU - FirstU + 1, CountV = LastV - FirstV + 1;
    if (CountU >= 2 && CountU <= 8 && CountV >= 2 && CountV <= 8)
        return FixedSumWeighted[static_cast<std::size_t>(7 * (CountU - 2) + CountV - 2)](*this, Nu, FirstU, CountU, Nv, FirstV, CountV);
    return SumWeighted(*this, Nu, FirstU, CountU, Nv, FirstV, CountV);
}

namespace {

// T, or the end of [Lo, Hi] it lies past by rounding alone: a parameter worked out as the range's start
// plus the whole range can land a step past its end, where every basis function is zero and the point
// would be the origin. Parameters further out stay as they are.
double WithinRounding(double T, double Lo, double Hi) {
    const double Tolerance = 1e-12 * std::max({std::fabs(Lo), std::fabs(Hi), Hi - Lo});
    if (T > Hi && T <= Hi + Tolerance) return Hi;
    if (T < Lo && T >= Lo - Tolerance) return Lo;
    return T;
}

// T within rounding of the knots the basis runs over, u[1] .. u[N + Order].
double OnKnots(double T, int N, int Order, const TKnotArray& Knots) {
    if (N <= 0 || Order < 1 || N + Order > MaxKnots) return T;
    return WithinRounding(T, Knots[0], Knots[static_cast<std::size_t>(N + Order - 1)]);
}

// T within rounding of the range of the knot spans, u[Order] .. u[N + 1].
double OnSpans(double T, int N, int Order, const TKnotArray& Knots) {
    if (Order < 1 || N < Order || N + 1 > MaxKnots) return T;
    return WithinRounding(T, Knots[static_cast<std::size_t>(Order - 1)], Knots[static_cast<std::size_t>(N)]);
}

}  // namespace

TMVector TBSplineSurface::Evaluate(double U, double V) const {
    CheckKnotLimits();
    U = OnKnots(U, NumU(), FOrderU, FKnotsU);
    V = OnKnots(V, NumV(), FOrderV, FKnotsV);
    TBasisValues Nu, Nv;
    int FirstU, LastU, FirstV, LastV;
    CoxDeBoorBasis(NumU(), FOrderU, FKnotsU, SortedU(), U, Nu, FirstU, LastU);
    CoxDeBoorBasis(NumV(), FOrderV, FKnotsV, SortedV(), V, Nv, FirstV, LastV);
    if (FirstU > LastU || FirstV > LastV) return ZeroVector;
    return SumNet(&Nu[static_cast<std::size_t>(FirstU)], FirstU, LastU, &Nv[static_cast<std::size_t>(FirstV)], FirstV,
                  LastV);
}

void TBSplineSurface::EvaluationBases(int Direction, std::span<const double> T, TEvaluationBases& Bases) const {
    CheckKnotLimits();
    const bool AlongU = Direction == 0;
    const int N = AlongU ? NumU() : NumV(), Order = AlongU ? FOrderU : FOrderV;
    const TKnotArray& Knots = AlongU ? FKnotsU : FKnotsV;
    const bool Sorted = AlongU ? SortedU() : SortedV();
    Bases = {};
    Bases.At.reserve(T.size());
    Bases.First.reserve(T.size());
    Bases.Last.reserve(T.size());
    TBasisValues Values;
    for (const double t : T) {
        int First, Last;
        CoxDeBoorBasis(N, Order, Knots, Sorted, OnKnots(t, N, Order, Knots), Values, First, Last);
        Bases.At.push_back(Bases.Values.size());
        Bases.First.push_back(First);
        Bases.Last.push_back(Last);
        for (int i = First; i <= Last; ++i) Bases.Values.push_back(Values[static_cast<std::size_t>(i)]);
    }
}

TMVector TBSplineSurface::EvaluateFrom(const TEvaluationBases& Bu, std::size_t I, const TEvaluationBases& Bv,
                                       std::size_t J) const {
    if (Bu.First[I] > Bu.Last[I] || Bv.First[J] > Bv.Last[J]) return ZeroVector;
    return SumNet(Bu.Values.data() + Bu.At[I], Bu.First[I], Bu.Last[I], Bv.Values.data() + Bv.At[J], Bv.First[J],
                  Bv.Last[J]);
}

namespace {

// The span of T and its basis functions with their derivatives up to Count; false outside the range.
bool SpanBases(int N, int Order, const TKnotArray& Knots, double T, int Count, int& Span, std::span<double> D) {
    Span = FindKnotSpan(N, Order - 1, Knots, T);
    if (Span < 0) return false;
    // The levels asked for whatever the point counts; levels above the degree come out zero.
    BasisFunctionDerivativesInto(Span, Order - 1, Count, Knots, T, D);
    return true;
}

}  // namespace

bool TBSplineSurface::DerivativeBases(double U, double V, int Count, int& SpanU, int& SpanV, std::span<double> Du,
                                      std::span<double> Dv) {
    UpdateKnots();
    const int n = NumU(), k = FOrderU, nv = NumV(), kv = FOrderV;
    if (k < 1 || kv < 1 || n < k || nv < kv) return false;
    return SpanBases(n, k, FKnotsU, OnSpans(U, n, k, FKnotsU), Count, SpanU, Du) &&
           SpanBases(nv, kv, FKnotsV, OnSpans(V, nv, kv, FKnotsV), Count, SpanV, Dv);
}

namespace {

// S, Su and Sv, and for TSurfaceDerivatives the second derivatives too, from the basis tables of the
// spans: each row of control points (b = 0 .. q) summed with the u bases first, the rows then with the
// v bases, so that a point is weighted by three numbers rather than six products; a coordinate at a
// time, so that the sums stay in registers. The grid is read directly when the list holds all of it.
// Every caller sums the same way, so they agree bit for bit. A fixed degree (FixedP, FixedQ) lets the
// compiler unroll the loops of bicubic patches; the arithmetic is the same.
template <typename TResult, int FixedP = -1, int FixedQ = -1, typename TTable>
TResult SumSpanDerivatives(const TMesh& Net, int SpanU, int PArg, int SpanV, int QArg, const TTable& Du, const TTable& Dv) {
    constexpr bool Second = std::is_same_v<TResult, TSurfaceDerivatives>;
    const int p = FixedP >= 0 ? FixedP : PArg, q = FixedQ >= 0 ? FixedQ : QArg;
    const bool Whole = Net.PointCount() >= static_cast<long long>(Net.NumU()) * Net.NumV();
    // The points of the spans, row by row, looked up once.
    constexpr int Room = (StackDegree + 1) * (StackDegree + 1);
    const TRPoint* StackPoints[FixedP >= 0 && FixedQ >= 0 ? (FixedP + 1) * (FixedQ + 1) : Room];
    std::vector<const TRPoint*> HeapPoints;
    const TRPoint** Points = StackPoints;
    if ((p + 1) * (q + 1) > Room) {
        HeapPoints.resize(static_cast<std::size_t>((p + 1) * (q + 1)));
        Points = HeapPoints.data();
    }
#pragma GCC unroll 8
    for (int b = 0; b <= q; ++b)
#pragma GCC unroll 8
        for (int a = 0; a <= p; ++a) {
            const int I = SpanU - p - 1 + a, J = SpanV - q - 1 + b;
            Points[b * (p + 1) + a] = Whole ? &Net.GridPoint(I, J) : &Net.Point(I, J);
        }
    double Sums[6][3];
#pragma GCC unroll 3
    for (int c = 0; c < 3; ++c) {
        double S = 0, Su = 0, Sv = 0, Suu = 0, Svv = 0, Suv = 0;
#pragma GCC unroll 8
        for (int b = 0; b <= q; ++b) {
            double R0 = 0, R1 = 0, R2 = 0;
#pragma GCC unroll 8
            for (int a = 0; a <= p; ++a) {
                const double X = AxisCoordinate(*Points[b * (p + 1) + a], c);
                R0 += Du.At(0, a) * X;
                R1 += Du.At(1, a) * X;
                if constexpr (Second) R2 += Du.At(2, a) * X;
            }
            const double V0 = Dv.At(0, b), V1 = Dv.At(1, b);
            S += V0 * R0;
            Su += V0 * R1;
            Sv += V1 * R0;
            if constexpr (Second) {
                Suu += V0 * R2;
                Svv += Dv.At(2, b) * R0;
                Suv += V1 * R1;
            }
        }
        Sums[0][c] = S, Sums[1][c] = Su, Sums[2][c] = Sv, Sums[3][c] = Suu, Sums[4][c] = Svv, Sums[5][c] = Suv;
    }
    auto Vector = [&Sums](int K) { return TMVector{Sums[K][0], Sums[K][1], Sums[K][2]}; };
    if constexpr (Second)
        return {Vector(0), Vector(1), Vector(2), Vector(3), Vector(4), Vector(5)};
    else
        return {Vector(0), Vector(1), Vector(2)};
}

// SumSpanDerivatives for every pair of degrees 1 to 7, entry 7 (p - 1) + q - 1: each a function of
// its own, unrolled for its degrees.
template <typename TResult, typename TTable>
using TSumSpans = TResult (*)(const TMesh&, int, int, int, int, const TTable&, const TTable&);
template <typename TResult, typename TTable, std::size_t... I>
constexpr std::array<TSumSpans<TResult, TTable>, sizeof...(I)> SumSpansTable(std::index_sequence<I...>) {
    return {&SumSpanDerivatives<TResult, static_cast<int>(I / 7) + 1, static_cast<int>(I % 7) + 1, TTable>...};
}
template <typename TResult, typename TTable>
constexpr auto FixedSumSpans = SumSpansTable<TResult, TTable>(std::make_index_sequence<49>{});

// SumSpanDerivatives, unrolled where each direction has an order from 2 to 8.
template <typename TResult, typename TTable>
TResult SumSpans(const TMesh& Net, int SpanU, int p, int SpanV, int q, const TTable& Du, const TTable& Dv) {
    if (p >= 1 && p <= 7 && q >= 1 && q <= 7)
        return FixedSumSpans<TResult, TTable>[static_cast<std::size_t>(7 * (p - 1) + q - 1)](Net, SpanU, p, SpanV, q, Du, Dv);
    return SumSpanDerivatives<TResult>(Net, SpanU, p, SpanV, q, Du, Dv);
}

}  // namespace

TSurfaceDerivatives TBSplineSurface::EvaluateDerivatives(double U, double V) {
    TDerivativeTable Du(FOrderU - 1), Dv(FOrderV - 1);
    int su = 0, sv = 0;
    if (!DerivativeBases(U, V, 2, su, sv, Du.Span(), Dv.Span())) return {};
    return SumSpans<TSurfaceDerivatives>(*this, su, FOrderU - 1, sv, FOrderV - 1, Du, Dv);
}

namespace {

// Rows 0 to 2 of basis derivatives kept in a larger block.
struct TDerivativeRows {
    const double* Data;
    std::size_t Width;
    double At(int Row, int Column) const { return Data[static_cast<std::size_t>(Row) * Width + static_cast<std::size_t>(Column)]; }
};

// The spans and basis tables of a list of parameters of one direction; a span of -1 where none holds.
struct TDirectionBases {
    std::vector<int> Spans;
    std::vector<double> Values;
    std::size_t Width = 0;

    TDirectionBases(int N, int Order, const TKnotArray& Knots, std::span<const double> Params)
        : Spans(Params.size(), -1), Values(3 * Params.size() * static_cast<std::size_t>(Order)), Width(static_cast<std::size_t>(Order)) {
        for (std::size_t K = 0; K < Params.size(); ++K)
            SpanBases(N, Order, Knots, OnSpans(Params[K], N, Order, Knots), 2, Spans[K],
                      std::span<double>(&Values[3 * Width * K], 3 * Width));
    }
    TDerivativeRows Rows(std::size_t K) const { return {&Values[3 * Width * K], Width}; }
};

}  // namespace

void TBSplineSurface::EvaluateDerivativesOnGrid(std::span<const double> U, std::span<const double> V,
                                                TGridVisitor Visit, void* Context) {
    UpdateKnots();
    const int n = NumU(), k = FOrderU, nv = NumV(), kv = FOrderV;
    if (k < 1 || kv < 1 || n < k || nv < kv) {
        // No basis anywhere: every point is zero, as EvaluateDerivatives answers.
        for (std::size_t J = 0; J < V.size(); ++J)
            for (std::size_t I = 0; I < U.size(); ++I) Visit(Context, static_cast<int>(I), static_cast<int>(J), {});
        return;
    }
    const TDirectionBases Bu(n, k, FKnotsU, U), Bv(nv, kv, FKnotsV, V);
    const int p = k - 1, q = kv - 1;
    for (std::size_t J = 0; J < V.size(); ++J) {
        const int sv = Bv.Spans[J];
        const TDerivativeRows Dv = Bv.Rows(J);
        for (std::size_t I = 0; I < U.size(); ++I) {
            const int su = Bu.Spans[I];
            if (su < 0 || sv < 0) {
                Visit(Context, static_cast<int>(I), static_cast<int>(J), {});
                continue;
            }
            Visit(Context, static_cast<int>(I), static_cast<int>(J),
                  SumSpans<TSurfaceDerivatives>(*this, su, p, sv, q, Bu.Rows(I), Dv));
        }
    }
}

TSurfaceFirstDerivatives TBSplineSurface::EvaluateFirstDerivatives(double U, double V) {
    TDerivativeTable Du(FOrderU - 1), Dv(FOrderV - 1);
    int su = 0, sv = 0;
    if (!DerivativeBases(U, V, 1, su, sv, Du.Span(), Dv.Span())) return {};
    return SumSpans<TSurfaceFirstDerivatives>(*this, su, FOrderU - 1, sv, FOrderV - 1, Du, Dv);
}

// ---- Sampling and drawing ----

void TBSplineSurface::SampleCounts(TSamplingPurpose Purpose, int SurfaceCount, int& NU, int& NV) const {
    const int n = NumU(), m = NumV();
    int a, b;  // the factors of n and m
    if (SurfaceCount == 1) {
        switch (Purpose) {
            case 0:
                NU = NumULine();
                NV = NumVLine();
                return;
            case 1: a = 4; break;
            case 2: a = 2; break;
            case 3: a = 1; break;
            case 4:
            case 5:
                NU = BSplineSegmentCount(n);
                NV = BSplineSegmentCount(m);
                return;
            case 6: a = 4; break;
            case 7: a = 10; break;
            case 8: a = 4; break;
            case 9: a = 10; break;
            default: return;
        }
        NU = a * n;
        NV = a * m;
        return;
    }
    const int f = SampleFactor(SurfaceCount);
    switch (Purpose % 128) {
        case 0:
            NU = NV = f * n;
            return;
        case 1:
        case 5:
        case 7:
        case 8: a = b = 2 * f; break;
        case 2:
        case 4:
        case 6: a = b = f; break;
        case 3:
            NU = f * n / 2;
            NV = f * m / 2;
            return;
        case 9: a = b = 10; break;
        default: return;
    }
    NU = a * n;
    NV = b * m;
}

void TBSplineSurface::SampleParameters(int NU, int NV, TDigitisationParameters& UParams,
                                       TDigitisationParameters& VParams) {
    // A net too small for its orders (a lofted surface whose curves are gone) has no points to sample.
    if (!CanEvaluate()) {
        UParams.clear();
        VParams.clear();
        return;
    }
    UpdateKnots();
    UParams = ParameterisationArray(NumU(), FOrderU, NU, true, FKnotsU, MinU(), MaxU());
    VParams = ParameterisationArray(NumV(), FOrderV, NV, true, FKnotsV, MinV(), MaxV());
}

std::unique_ptr<TMesh> TBSplineSurface::CreateMeshSized(int NU, int NV) {
    TDigitisationParameters UParams, VParams;
    SampleParameters(NU, NV, UParams, VParams);
    const TBasisTable Bu(NumU(), FOrderU, FKnotsU, SortedU(), UParams);
    const TBasisTable Bv(NumV(), FOrderV, FKnotsV, SortedV(), VParams);
    const int CU = static_cast<int>(UParams.size());
    const int CV = static_cast<int>(VParams.size());
    auto Result = std::make_unique<TMesh>(CU, CV);
    for (int j = 0; j < CV; ++j) {
        const auto& SV = Bv.Spans[static_cast<std::size_t>(j)];
        for (int i = 0; i < CU; ++i) {
            const auto& SU = Bu.Spans[static_cast<std::size_t>(i)];
            Result->Point(i, j).SetVector(SumNet(Bu.At(static_cast<std::size_t>(i)), SU.First, SU.Last,
                                                 Bv.At(static_cast<std::size_t>(j)), SV.First, SV.Last));
        }
    }
    return Result;
}

void TBSplineSurface::DrawLine(IGraphics& G, int Direction, double At, const TDigitisationParameters& Along) {
    for (std::size_t i = 0; i < Along.size(); ++i) {
        const TMVector P = Direction == 0 ? Evaluate(At, Along[i]) : Evaluate(Along[i], At);
        if (i == 0)
            G.LineStartVector(P);
        else
            G.LineNextVector(P);
    }
    G.LineFinish();
}

void TBSplineSurface::Draw(IGraphics& G) {
    if (!CanEvaluate()) return;
    UpdateKnots();
    const double U0 = MinU(), U1 = MaxU(), V0 = MinV(), V1 = MaxV();
    const auto ULines = ParameterisationArray(NumU(), FOrderU, NumULine(), true, FKnotsU, U0, U1);
    const auto VLines = ParameterisationArray(NumV(), FOrderV, NumVLine(), true, FKnotsV, V0, V1);
    const auto UPts = ParameterisationArray(NumU(), FOrderU, LinePointCount(), true, FKnotsU, U0, U1);
    const auto VPts = ParameterisationArray(NumV(), FOrderV, LinePointCount(), true, FKnotsV, V0, V1);
    for (const double u : ULines) DrawLine(G, 0, u, VPts);
    for (const double v : VLines) DrawLine(G, 1, v, UPts);
}

void TBSplineSurface::DrawControlNet(IGraphics& G) { TMesh::Draw(G); }

void TBSplineSurface::DrawIsoLine(int Direction, double Fraction, IGraphics& G) {
    if (Direction != 0 && Direction != 1) return;
    if (!CanEvaluate()) return;
    UpdateKnots();
    if (Direction == 0) {
        const auto VPts = ParameterisationArray(NumV(), FOrderV, LinePointCount(), true, FKnotsV, MinV(), MaxV());
        DrawLine(G, 0, MinU() + URange() * Fraction, VPts);
    } else {
        const auto UPts = ParameterisationArray(NumU(), FOrderU, LinePointCount(), true, FKnotsU, MinU(), MaxU());
        DrawLine(G, 1, MinV() + VRange() * Fraction, UPts);
    }
}

void TBSplineSurface::AddParameterLines(TPolylineList& List, TSamplingPurpose Purpose, int SurfaceCount) {
    if (!CanEvaluate()) return;
    UpdateKnots();
    int NU = NumULine();
    int NV = NumVLine();
    SampleCounts(Purpose, SurfaceCount, NU, NV);
    const double U0 = MinU(), U1 = MaxU(), V0 = MinV(), V1 = MaxV();
    const auto ULines = ParameterisationArray(NumU(), FOrderU, NU, true, FKnotsU, U0, U1);
    const auto VLines = ParameterisationArray(NumV(), FOrderV, NV, true, FKnotsV, V0, V1);
    const auto UPts = ParameterisationArray(NumU(), FOrderU, LinePointCount(), true, FKnotsU, U0, U1);
    const auto VPts = ParameterisationArray(NumV(), FOrderV, LinePointCount(), true, FKnotsV, V0, V1);
    for (const double u : ULines) {
        auto Line = std::make_unique<TPolyline>();
        for (const double v : VPts) Line->AddVector(Evaluate(u, v));
        List.Add(std::move(Line));
    }
    for (const double v : VLines) {
        auto Line = std::make_unique<TPolyline>();
        for (const double u : UPts) Line->AddVector(Evaluate(u, v));
        List.Add(std::move(Line));
    }
}

// ---- Copies, edges and reshaping ----

std::unique_ptr<TBSpline> TBSplineSurface::EdgeCurve(int Code) {
    UpdateKnots();
    const bool AlongV = Code != 1 && Code != 3;
    // The range first: a Periodic surface has none and throws before anything is built.
    const double Lower = AlongV ? MinV() : MinU();
    const double Upper = AlongV ? MaxV() : MaxU();
    auto Curve = std::make_unique<TBSpline>(4);
    if (AlongV) {
        const int i = Code == 0 ? 0 : NumU() - 1;
        for (int j = 0; j < NumV(); ++j) Curve->AddPointCopy(&static_cast<const TMesh&>(*this).Point(i, j));
    } else {
        const int j = Code == 1 ? 0 : NumV() - 1;
        for (int i = 0; i < NumU(); ++i) Curve->AddPointCopy(&static_cast<const TMesh&>(*this).Point(i, j));
    }
    Curve->SetOrder(AlongV ? FOrderV : FOrderU);
    Curve->KnotType = KnotType;
    const TKnotArray& Knots = AlongV ? FKnotsV : FKnotsU;
    Curve->SetKnotArray(Knots);
    Curve->MinTParameter = Lower;
    Curve->MaxTParameter = Upper;
    return Curve;
}

template <class TPoints>
void TBSplineSurface::AssignShape(const TBSplineSurface& Other, const TPoints& Points) {
    const double OtherMaxU = Other.MaxU(), OtherMaxV = Other.MaxV(), OtherMinU = Other.MinU(), OtherMinV = Other.MinV();
    Points();
    FOrderU = Other.FOrderU;
    FOrderV = Other.FOrderV;
    FKnotsU = Other.FKnotsU;
    FKnotsV = Other.FKnotsV;
    KnotType = Other.KnotType;
    MaxUParameter = OtherMaxU;
    MaxVParameter = OtherMaxV;
    MinUParameter = OtherMinU;
    MinVParameter = OtherMinV;
    KnotsChanged();
}

void TBSplineSurface::Assign(const TBSplineSurface& Other) {
    if (&Other == this) return;
    AssignShape(Other, [&] { TMesh::Assign(Other); });
}

void TBSplineSurface::TakeSurface(TBSplineSurface& Other) {
    if (&Other == this) return;
    AssignShape(Other, [&] { TMesh::TakeGrid(Other); });
}

std::unique_ptr<TBSplineSurface> CloneBSplineSurface(const TBSplineSurface& S) {
    auto Result = std::make_unique<TBSplineSurface>(0, 0);
    Result->Assign(S);
    return Result;
}

std::unique_ptr<TBSplineSurface> TBSplineSurface::CreateTransformed(const TMMatrix& M) const {
    auto Result = std::make_unique<TBSplineSurface>(NumU(), NumV());
    for (int J = 0; J < NumV(); ++J)
        for (int I = 0; I < NumU(); ++I) Result->SetPoint(I, J, *Point(I, J).Transformed(M));
    Result->SetOrderU(FOrderU);
    Result->SetOrderV(FOrderV);
    Result->SetKnotsU(FKnotsU);
    Result->SetKnotsV(FKnotsV);
    Result->KnotType = KnotType;
    Result->MaxUParameter = MaxUParameter;
    Result->MaxVParameter = MaxVParameter;
    Result->MinUParameter = MinUParameter;
    Result->MinVParameter = MinVParameter;
    return Result;
}

void TBSplineSurface::TransformInPlace(const TMMatrix& M) {
    const bool Forced = FForcedBezier;
    try {
        SetOrderU(FOrderU);
        SetOrderV(FOrderV);
    } catch (...) {
        FForcedBezier = Forced;
        throw;
    }
    if (KnotType != ktPeriodic) {
        const double Low = MinU(), High = MaxU(), LowV = MinV(), HighV = MaxV();
        MinUParameter = Low;
        MaxUParameter = High;
        MinVParameter = LowV;
        MaxVParameter = HighV;
    }
    TMesh::TransformPoints(M);
    KnotsChanged();
}

void TBSplineSurface::ReverseU() {
    // Every kind but Open keeps knots of its own: they run backwards with the points, and the limits
    // of a Custom range are mirrored with them, so that the shape stays where it was.
    const bool Stored = KnotType != ktOpen;
    if (Stored) CheckDirection(NumU(), FOrderU, "U");
    TMesh::ReverseU();
    if (Stored) ReverseDirection(FKnotsU, NumU() + FOrderU, MinUParameter, MaxUParameter);
    KnotsChanged();
}

void TBSplineSurface::ReverseV() {
    const bool Stored = KnotType != ktOpen;
    if (Stored) CheckDirection(NumV(), FOrderV, "V");
    TMesh::ReverseV();
    if (Stored) ReverseDirection(FKnotsV, NumV() + FOrderV, MinVParameter, MaxVParameter);
    KnotsChanged();
}

void TBSplineSurface::SwapUV() {
    TMesh::SwapUV();
    std::swap(FOrderU, FOrderV);
    // Open knots are rebuilt from the counts; swapped with the rest they change nothing.
    std::swap(MaxUParameter, MaxVParameter);
    std::swap(MinUParameter, MinVParameter);
    std::swap(FKnotsU, FKnotsV);
    KnotsChanged();
}

// ---- Text block ----

namespace {

// One direction's knots as read: its points, order, the knots the lines gave (-1 for none).
struct TReadKnots {
    int Points, Order, Given;
    const TKnotArray* Knots;
};

void CheckSurfaceKnots(bool Periodic, const TReadKnots& U, const TReadKnots& V) {
    for (const auto& [What, D] : {std::pair{"B-spline surface U", U}, std::pair{"B-spline surface V", V}}) {
        // Periodic knots are made from the counts, but they are written all the same, as many as the
        // points and the order need: another count is a damaged list or a damaged order.
        if (Periodic && D.Given >= 0 && D.Given != D.Points + D.Order)
            throw EGeometryError(Format("%s has %d knots where %d points of order %d need %d",
                                        {What, D.Given, D.Points, D.Order, D.Points + D.Order}));
        CheckReadKnots(What, D.Points, D.Order, Periodic ? -1 : D.Given, *D.Knots);
    }
}

}  // namespace

void TBSplineSurface::SaveToText(TTextWriter& F) const {
    CheckKnotLimits();
    if (KnotType != ktOpen) {
        // A Periodic surface has no range of its own; the knots it spans are written, so that it
        // reads back as it was rather than failing the save.
        const bool Periodic = KnotType == ktPeriodic;
        const double Lower[2] = {Periodic ? KnotAt(FKnotsU, FOrderU) : MinU(), Periodic ? KnotAt(FKnotsV, FOrderV) : MinV()};
        const double Upper[2] = {Periodic ? KnotAt(FKnotsU, NumU() + 1) : MaxU(),
                                 Periodic ? KnotAt(FKnotsV, NumV() + 1) : MaxV()};
        F.WriteLine("KnotType=" + KnotTypeString());
        F.WriteLine("KnotU=" + KnotArrayText(FKnotsU, NumU() + FOrderU));
        F.WriteLine("KnotV=" + KnotArrayText(FKnotsV, NumV() + FOrderV));
        F.WriteLine("MinUParameter=" + FloatToStrWithPoint(Lower[0]));
        F.WriteLine("MinVParameter=" + FloatToStrWithPoint(Lower[1]));
        F.WriteLine("MaxUParameter=" + FloatToStrWithPoint(Upper[0]));
        F.WriteLine("MaxVParameter=" + FloatToStrWithPoint(Upper[1]));
    }
    if (FForcedBezier) F.WriteLine("ForcedBezier");
    F.WriteLine("OrderU=" + IntToStr(FOrderU));
    F.WriteLine("OrderV=" + IntToStr(FOrderV));
    TMesh::SaveToText(F);
}

void TBSplineSurface::ReadKnotLines(const std::string& TypeLine, TTextReader& F, int& GivenU, int& GivenV) {
    KnotTypeByString(TypeLine);
    GivenU = ReadKnotArrayText(F.ReadLine(), FKnotsU, "TBSplineSurface.LoadFromText");
    KnotsChanged();
    GivenV = ReadKnotArrayText(F.ReadLine(), FKnotsV, "TBSplineSurface.LoadFromText");
    KnotsChanged();
    MinUParameter = ReadLimit(F.ReadLine(), "Error in field BSplineSurface.MinUParameter");
    MinVParameter = ReadLimit(F.ReadLine(), "Error in field BSplineSurface.MinVParameter");
    MaxUParameter = ReadLimit(F.ReadLine(), "Error in field BSplineSurface.MaxUParameter");
    MaxVParameter = ReadLimit(F.ReadLine(), "Error in field BSplineSurface.MaxVParameter");
}

void TBSplineSurface::LoadKnotLinesAfterNet(const std::string& Lines) {
    TTextReader F(Lines);
    int GivenU = -1;
    int GivenV = -1;
    ReadKnotLines(F.ReadLine(), F, GivenU, GivenV);
    CheckSurfaceKnots(KnotType == ktPeriodic, {NumU(), FOrderU, GivenU, &FKnotsU}, {NumV(), FOrderV, GivenV, &FKnotsV});
}

void TBSplineSurface::LoadFromText(TTextReader& F) {
    std::string Line = F.ReadLine();
    int GivenU = -1;
    int GivenV = -1;
    if (UpperCase(Line).find("KNOTTYPE") != std::string::npos) {
        ReadKnotLines(Line, F, GivenU, GivenV);
        Line = F.ReadLine();
    }
    if (Line == "ForcedBezier") {
        // The orders follow on the next lines, so only the flag is set here.
        FForcedBezier = true;
        Line = F.ReadLine();
    }
    FOrderU = ReadOrder(Line, "Error in field BSplineSurface.OrderU");
    FOrderV = ReadOrder(F.ReadLine(), "Error in field BSplineSurface.OrderV");
    TMesh::LoadFromText(F);
    CheckSurfaceKnots(KnotType == ktPeriodic, {NumU(), FOrderU, GivenU, &FKnotsU}, {NumV(), FOrderV, GivenV, &FKnotsV});
}

}  // namespace sarnova
