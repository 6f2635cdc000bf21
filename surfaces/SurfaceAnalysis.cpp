#include "surfaces/SurfaceAnalysis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <typeinfo>

#include "document/Geometry.h"
#include "foundation/Console.h"
#include "foundation/NumberText.h"
#include "foundation/Errors.h"
#include "foundation/GeomFacet.h"
#include "foundation/Polygon.h"
#include "foundation/VkMathsSolvers.h"
#include "surfaces/Surface.h"
#include "surfaces/SurfaceList.h"

namespace sarnova {

TSurfaceAnalysis* GSurfaceAnalysis = nullptr;

namespace {

// Values within this of zero count as neither curved one way nor the other.
constexpr double ClearlyNonZero = 1e-5;

[[noreturn]] void ThrowIndexError(int Index) {
    throw EError("List index out of bounds (" + std::to_string(Index) + ")");
}

// The curvatures and the light cosine at one sample. n = Sv x Su is the unnormalised normal, so the
// fundamental forms come out scaled by |n| and |n|^2, which the divisions take out again. A zero
// normal (a singular first fundamental form) gives zeros, and so does a result that overflows there.
void MeasurePoint(const TSurfaceDerivatives& D, const TMVector& UnitLight, TSurfaceAnalysisPoint& P) {
    P.Position = D.S;
    const TMVector n = VectorCross(D.Su, D.Sv);
    const double Length = std::sqrt(VectorDot(n, n));  // VectorLength, inline
    if (!(Length > 0)) return;
    const double L = VectorDot(n, D.Suu), M = VectorDot(n, D.Suv), N = VectorDot(n, D.Svv);
    const double E = VectorDot(D.Su, D.Su), F = VectorDot(D.Su, D.Sv), G = VectorDot(D.Sv, D.Sv);
    const double Length2 = Length * Length;
    const double Gaussian = (L * N - M * M) / (Length2 * Length2);
    const double Mean = (L * G - 2 * M * F + N * E) / (2 * Length2 * Length);
    const double Cosine = std::clamp(VectorDot(UnitLight, VectorScale(n, 1 / Length)), -1.0, 1.0);
    P.GaussianCurvature = std::isfinite(Gaussian) ? Gaussian : 0;
    P.MeanCurvature = std::isfinite(Mean) ? Mean : 0;
    P.LightCosine = std::isfinite(Cosine) ? Cosine : 0;
}

// Taubin's estimate of the curvature tensor at vertex Vi from the triangles of the fins ending there
// and the normal curvatures along its edges. A vertex without area around it, and edges of no
// length, add nothing, so the values stay finite.
void MeasureVertex(const TVertex& Vi, const TMVector& UnitLight, TSurfaceAnalysisPoint& P) {
    P.Position = Vi.Position;
    // The fin of an edge ending at Vi, when it lies in a face loop; c is twice its triangle's area
    // along its normal.
    const auto FaceFin = [&](const TEdge& E, TMVector& c) -> bool {
        const TFin* F = E.GetFin(&Vi);
        if (F->GetFace() == nullptr || F->NextFin == nullptr || F->PrevFin == nullptr) return false;
        const TMVector Previous = F->PrevFin->Position();
        const TMVector Next = F->NextFin->Position();
        c = VectorCross(VectorFromTo(Previous, Vi.Position), VectorFromTo(Previous, Next));
        return true;
    };

    TMVector Sum, c;
    double Area = 0;
    for (int K = 0; K < Vi.EdgeCount(); ++K)
        if (FaceFin(*Vi.Edge(K), c)) {
            const double a = VectorLength(c) / 2;
            Sum = VectorAdd(Sum, VectorScale(VectorNormalise(c), a));
            Area += a;
        }
    const TMVector N = VectorNormalise(Sum);
    P.LightCosine = VectorDot(UnitLight, N);
    if (!(Area > 0)) return;

    TMMatrix M;  // all zero
    for (int K = 0; K < Vi.EdgeCount(); ++K) {
        const TEdge& E = *Vi.Edge(K);
        if (!FaceFin(E, c)) continue;
        const TVertex* Vj = E.OtherVertex(&Vi);
        if (Vj == nullptr) continue;
        const TMVector e = VectorFromTo(Vi.Position, Vj->Position);
        const double Length2 = VectorDot(e, e);
        if (!(Length2 > 0)) continue;
        const TMVector T = VectorNormalise(VectorPerpendicularPart(N, e));  // P e, P = I - N N^T
        const double Kappa = 2 * VectorDot(N, VectorFromTo(Vj->Position, Vi.Position)) / Length2;
        const double w = VectorLength(c) / 2 / Area;
        const double t[3] = {T.X, T.Y, T.Z};
        for (int r = 0; r < 3; ++r)
            for (int s = 0; s < 3; ++s) M[r][s] += w * Kappa * t[r] * t[s];
    }

    // The Householder reflection that takes N to the first axis: the tangent-plane part of the tensor
    // is then its lower 2 x 2 block.
    const TMVector X{1, 0, 0};
    const TMVector Plus = VectorAdd(X, N), Minus = VectorFromTo(N, X);
    const TMVector W = VectorNormalise(VectorLength(Plus) >= VectorLength(Minus) ? Plus : Minus);
    const double w[3] = {W.X, W.Y, W.Z};
    double Q[3][3], QM[3][3];
    for (int r = 0; r < 3; ++r)
        for (int s = 0; s < 3; ++s) Q[r][s] = (r == s ? 1 : 0) - 2 * w[r] * w[s];
    for (int r = 0; r < 3; ++r)
        for (int s = 0; s < 3; ++s) QM[r][s] = Q[0][r] * M[0][s] + Q[1][r] * M[1][s] + Q[2][r] * M[2][s];
    TMMatrix A;
    for (int r = 0; r < 3; ++r)
        for (int s = 0; s < 3; ++s) A[r][s] = QM[r][0] * Q[0][s] + QM[r][1] * Q[1][s] + QM[r][2] * Q[2][s];
    std::array<double, 4> D{};
    TMMatrix V;
    int Rotations = 0;
    Jacobi(A, 3, D, V, Rotations);

    const double k1 = 3 * D[1] - D[2], k2 = 3 * D[2] - D[1];
    P.MeanCurvature = (k1 + k2) / 2;
    P.GaussianCurvature = k1 * k2;
}

// One side of a curvature's scale (the clearly negative or the clearly positive values, as
// magnitudes): the end of the scale is the magnitude Rank(m) places below the largest of the side's m
// values (0 the largest). It is found without gathering every value: a sample of the points gives a
// band of magnitudes that should hold it, the sweep counts the values above the band and gathers those
// inside it, and the end is selected among the gathered ones. When the band missed (the sample misled),
// the side is swept again and every value gathered.
class TScaleSide {
public:
    // Rank(m) for the negative side (m/20 beyond ten values) or the positive side ((m - 1)/20).
    explicit TScaleSide(bool Positive) : FPositive(Positive) {}

    std::size_t Rank(std::size_t m) const {
        const std::size_t K = FPositive ? (m > 0 ? m - 1 : 0) : m;
        return K > 10 ? K / 20 : 0;
    }

    // The band from the side's magnitudes among a sample of every Stride-th point (reordered here).
    void Bracket(std::vector<double>& Sample, int Stride) {
        FTop = std::numeric_limits<double>::infinity();
        FBottom = 0;
        const std::size_t n = Sample.size();
        // Too few to say much: every value is gathered.
        if (n < 200) return;
        const auto Expected = static_cast<std::size_t>(static_cast<double>(n) / 20);
        // Four standard deviations of the sample's count above the end, and a few values more.
        const auto Margin = static_cast<std::size_t>(4 * std::sqrt(static_cast<double>(Expected)) + 4);
        const auto Greater = std::greater<double>();
        if (Expected > Margin) {
            auto At = Sample.begin() + static_cast<std::ptrdiff_t>(Expected - Margin);
            std::nth_element(Sample.begin(), At, Sample.end(), Greater);
            FTop = *At;
        }
        if (Expected + Margin < n) {
            auto At = Sample.begin() + static_cast<std::ptrdiff_t>(Expected + Margin);
            std::nth_element(Sample.begin(), At, Sample.end(), Greater);
            FBottom = *At;
        }
        // About 2 Margin Stride values fall inside the band.
        FGathered.reserve(3 * Margin * static_cast<std::size_t>(Stride));
    }

    void Add(double Magnitude) {
        ++FCount;
        if (Magnitude > FTop)
            ++FAbove;
        else if (Magnitude >= FBottom)
            FGathered.push_back(Magnitude);
    }

    std::size_t Count() const { return FCount; }

    // The end, when the band held it.
    bool Select(double& End) {
        if (FCount == 0) return true;
        const std::size_t K = Rank(FCount);
        if (K < FAbove || K - FAbove >= FGathered.size()) return false;
        const auto At = FGathered.begin() + static_cast<std::ptrdiff_t>(K - FAbove);
        std::nth_element(FGathered.begin(), At, FGathered.end(), std::greater<double>());
        End = *At;
        return true;
    }

    // Ready for a sweep that gathers every value of the side.
    void GatherAll() {
        FTop = std::numeric_limits<double>::infinity();
        FBottom = 0;
        FCount = FAbove = 0;
        FGathered.clear();
    }

private:
    bool FPositive;
    double FTop = std::numeric_limits<double>::infinity();
    double FBottom = 0;
    std::size_t FCount = 0;
    std::size_t FAbove = 0;
    std::vector<double> FGathered;
};

// The level mapping of one curvature (Value of each point). Only two order statistics of the sorted
// values matter (the scale ends), so they are selected in linear time instead of sorting, from a
// small part of the values (TScaleSide).
class TLevelScale {
public:
    TLevelScale(const TSurfaceAnalysisPoints& Points, double TSurfaceAnalysisPoint::*Value) : FValue(Value) {
        // Every 17th point: a stride that no common grid size is a multiple of.
        constexpr int Stride = 17;
        std::vector<double> Negative, Positive;
        for (int K = 0; K < Points.Count(); K += Stride) {
            const double c = Points.Items(K)->*Value;
            if (c < -ClearlyNonZero)
                Negative.push_back(-c);
            else if (c > ClearlyNonZero)
                Positive.push_back(c);
        }
        FNegative.Bracket(Negative, Stride);
        FPositive.Bracket(Positive, Stride);
    }

    void Add(const TSurfaceAnalysisPoint& P) {
        const double c = P.*FValue;
        if (c < -ClearlyNonZero)
            FNegative.Add(-c);
        else if (c > ClearlyNonZero)
            FPositive.Add(c);
    }

    // Beyond about ten values on a side, the outer 5 % of that side saturate.
    void Finish(const TSurfaceAnalysisPoints& Points) {
        // The end of Side's scale (its values Sign times the curvature); when the band missed, the
        // side swept again with every value gathered.
        const auto EndOf = [&](TScaleSide& Side, double Sign) {
            double End = 0;
            if (!Side.Select(End)) {
                Side.GatherAll();
                Points.ForEach([&](const TSurfaceAnalysisPoint* P) {
                    if (const double m = Sign * (P->*FValue); m > ClearlyNonZero) Side.Add(m);
                });
                Side.Select(End);
            }
            return End;
        };
        const double NegativeEnd = EndOf(FNegative, -1), PositiveEnd = EndOf(FPositive, 1);
        Lo = FNegative.Count() > 0 ? -NegativeEnd : 0;
        Hi = PositiveEnd;
        BothSides = FNegative.Count() > 0 && FPositive.Count() > 0;
    }

    void Apply(TSurfaceAnalysisPoint& P, double TSurfaceAnalysisPoint::*Level) const {
        const double c = P.*FValue;
        if (c < -ClearlyNonZero)
            P.*Level = c < Lo ? -1 : -std::sqrt((c + ClearlyNonZero) / (Lo + ClearlyNonZero));
        else if (c > ClearlyNonZero)
            P.*Level = c > Hi ? 1 : std::sqrt((c - ClearlyNonZero) / (Hi - ClearlyNonZero));
        else if (BothSides)
            P.*Level = 0;
    }

private:
    double TSurfaceAnalysisPoint::*FValue;
    TScaleSide FNegative{false};
    TScaleSide FPositive{true};
    double Lo = 0, Hi = 0;
    bool BothSides = false;
};

void NormaliseLevels(const TSurfaceAnalysisPoints& Points, double TSurfaceAnalysisPoint::*Value,
                     double TSurfaceAnalysisPoint::*Level) {
    if (Points.Count() < 4) return;
    TLevelScale Scale(Points, Value);
    Points.ForEach([&](const TSurfaceAnalysisPoint* P) { Scale.Add(*P); });
    Scale.Finish(Points);
    Points.ForEach([&](TSurfaceAnalysisPoint* P) { Scale.Apply(*P, Level); });
}

// The colour of a point in a curvature mode.
TColor LevelColor(TColorInterpolationMode Model, std::uint8_t Mode, const TSurfaceAnalysisPoint& P) {
    return ZeroCentredColor(Model, -1, 1, Mode == samGaussian ? P.GaussianLevel : P.MeanLevel);
}

}  // namespace

// ---- Lists ----

TSurfaceAnalysisPoint* TSurfaceAnalysisPoints::Items(int Index) const {
    if (Index < 0 || Index >= Count()) ThrowIndexError(Index);
    const auto I = static_cast<std::size_t>(Index);
    // The last run starting at or before the item.
    const auto After = std::upper_bound(FRuns.begin(), FRuns.end(), I,
                                        [](std::size_t K, const TRun& Run) { return K < Run.Start; });
    return At(static_cast<std::size_t>(After - FRuns.begin()) - 1, I);
}

void TSurfaceAnalysisPoints::Add(TSurfaceAnalysisPoint* P) {
    if (FRuns.empty() || FRuns.back().First != nullptr) FRuns.push_back({nullptr, FCount, FSingles.size()});
    FSingles.push_back(P);
    ++FCount;
}

void TSurfaceAnalysisPoints::AddBlock(TSurfaceAnalysisPoint* First, std::size_t N) {
    if (N == 0) return;
    FRuns.push_back({First, FCount, 0});
    FCount += N;
}

void TSurfaceAnalysisPoints::Clear() {
    FRuns.clear();
    FSingles.clear();
    FCount = 0;
}

TSurfaceAnalysisSurface* TSurfaceAnalysisSurfaces::Items(int Index) const {
    if (Index < 0 || Index >= Count()) ThrowIndexError(Index);
    return FItems[static_cast<std::size_t>(Index)].get();
}

void TSurfaceAnalysisSurfaces::DrawAll(IGraphics& G) const {
    for (const auto& S : FItems) S->Draw(G);
}

void TSurfaceAnalysisSurfaces::DrawAllUncolored(IGraphics& G) const {
    for (const auto& S : FItems) S->DrawUncolored(G);
}

void TSurfaceAnalysisSurfaces::ResampleAll() const {
    for (const auto& S : FItems) S->Resample();
}

// ---- Parameters ----

void TSurfaceAnalysisCurvatureParameters::Changed() {
    if (FAnalysis.GetMode() == samGaussian || FAnalysis.GetMode() == samMean) FAnalysis.Invalidate();
}

void TSurfaceAnalysisCurvatureParameters::SetShadingModel(TColorInterpolationMode Value) {
    if (Value == FShadingModel) return;
    FShadingModel = Value;
    Changed();
}

void TSurfaceAnalysisCurvatureParameters::SetLayersCount(int Value) {
    if (Value == FLayersCount) return;
    FLayersCount = Value;
    Changed();
}

void TSurfaceAnalysisCurvatureParameters::SetLayers(bool Value) {
    if (Value == FLayers) return;
    FLayers = Value;
    Changed();
}

void TSurfaceAnalysisIsoPhotesParameters::Changed() {
    if (FAnalysis.GetMode() == samZebra) FAnalysis.Invalidate();
}

void TSurfaceAnalysisIsoPhotesParameters::SetZebraVector(const TMVector& Value) {
    if (VectorsEqual(Value, FZebraVector)) return;
    FZebraVector = Value;
    Changed();
}

void TSurfaceAnalysisIsoPhotesParameters::SetZebraBand1Color(TColor Value) {
    if (Value == FZebraBand1Color) return;
    FZebraBand1Color = Value;
    Changed();
}

void TSurfaceAnalysisIsoPhotesParameters::SetZebraBand2Color(TColor Value) {
    if (Value == FZebraBand2Color) return;
    FZebraBand2Color = Value;
    Changed();
}

void TSurfaceAnalysisIsoPhotesParameters::SetZebraBands(int Value) {
    if (Value == FZebraBands) return;
    FZebraBands = Value;
    Changed();
}

// ---- Analysis surfaces ----

void TSurfaceAnalysisSurface::AddTriangles(TPolygonList& List) const {
    ForEachTriangle(
        [](void* Context, const TRPoint& A, const TRPoint& B, const TRPoint& C) {
            auto F = NewTriangle(A, B, C);
            F->SetColor(0x0000FF);
            static_cast<TPolygonList*>(Context)->Add(std::move(F));
        },
        &List);
}

namespace {

// The room of the last analysis that went (its largest point block), for the next analysis made: a
// large grid analysed for the first time then writes into memory the program already has. Fresh memory
// costs more than the analysis's own arithmetic there. One block at a time, and only while no
// analysis holds it.
struct TKeptRoom {
    TLargeVector<TSurfaceAnalysisPoint> Block;
};

// Never freed: analyses that go at the program's end may still hand their room over.
TKeptRoom& KeptRoom() {
    static TKeptRoom* const Room = new TKeptRoom;
    return *Room;
}

// The larger of the two stays in Kept; the other goes.
template <typename T>
void KeepLarger(TLargeVector<T>& Kept, TLargeVector<T>& Given) {
    if (Given.capacity() > Kept.capacity()) std::swap(Kept, Given);
    Kept.clear();
}

// Room from the kept set when it is larger than what Store has.
template <typename T>
void TakeLarger(TLargeVector<T>& Store, TLargeVector<T>& Kept) {
    if (Kept.capacity() > Store.capacity()) std::swap(Store, Kept);
}

}  // namespace

TSurfaceAnalysisMesh::TSurfaceAnalysisMesh(TSurfaceAnalysis& Analysis, TSurface& S, int NU, int NV)
    : TSurfaceAnalysisSurface(Analysis), FSurface(&S), FNU(std::max(NU, 0)), FNV(std::max(NV, 0)),
      FPoints(Analysis.TakeSpareBlock()) {
    if (FNU == 0 || FNV == 0) FNU = FNV = 0;
    Resample();
}

void TSurfaceAnalysisMesh::Resample() {
    if (GConsole)
        GConsole->WriteLine(
            Format("Generating Analysis Surface %dx%d (%s)", {FNU, FNV, ClassNameOf(typeid(*FSurface))}));
    const std::size_t Count = static_cast<std::size_t>(FNU) * static_cast<std::size_t>(FNV);
    // The block is kept when the size is unchanged; every point is made anew as it is measured.
    FPoints.clear();
    FPoints.reserve(Count);
    const TMVector Light = VectorNormalise(FAnalysis.IsoPhotesParameters().GetZebraVector());
    // Evaluation brings derived state up to date (a B-spline's knots, on which its range depends), so
    // one is made before the range is read.
    if (Count > 0) FSurface->EvaluateDerivatives(FSurface->MinU(), FSurface->MinV());
    const double U0 = FSurface->MinU(), U1 = FSurface->MaxU();
    const double V0 = FSurface->MinV(), V1 = FSurface->MaxV();
    // A single sample in a direction sits at its start rather than at 0/0.
    const auto Fraction = [](int K, int N) { return N > 1 ? static_cast<double>(K) / (N - 1) : 0.0; };
    std::vector<double> U(static_cast<std::size_t>(FNU)), V(static_cast<std::size_t>(FNV));
    for (int i = 0; i < FNU; ++i) U[static_cast<std::size_t>(i)] = U0 + (U1 - U0) * Fraction(i, FNU);
    for (int j = 0; j < FNV; ++j) V[static_cast<std::size_t>(j)] = V0 + (V1 - V0) * Fraction(j, FNV);
    // The grid comes row by row (i runs fastest), the order of the block, so that a large grid is
    // written in one sweep.
    struct TContext {
        TLargeVector<TSurfaceAnalysisPoint>& Points;
        TMVector Light;
    } Context{FPoints, Light};
    try {
        FSurface->EvaluateDerivativesOnGrid(
            U, V,
            [](void* C, int, int, const TSurfaceDerivatives& D) {
                auto& X = *static_cast<TContext*>(C);
                MeasurePoint(D, X.Light, X.Points.emplace_back());
            },
            &Context);
    } catch (...) {
        // The grid stays whole for drawing; the points not measured are at their defaults.
        FPoints.resize(Count);
        throw;
    }
    // Listed only once all are measured, so a failed evaluation leaves no point of this mesh listed.
    FAnalysis.Points().AddBlock(FPoints.data(), FPoints.size());
}

void TSurfaceAnalysisMesh::GiveBlockTo(TLargeVector<TSurfaceAnalysisPoint>& Spare) { KeepLarger(Spare, FPoints); }

void TSurfaceAnalysisMesh::ForEachTriangle(TTriangleVisitor Visit, void* Context) const {
    TRPoint Corners[4];
    const auto Corner = [&](int K, int I, int J) {
        const TSurfaceAnalysisPoint& P = Point(I, J);
        Corners[K].SetVector(P.Position);
        Corners[K].W = FAnalysis.WeightOf(P);
    };
    for (int i = 0; i + 1 < FNU; ++i)
        for (int j = 0; j + 1 < FNV; ++j) {
            Corner(0, i, j);
            Corner(1, i, j + 1);
            Corner(2, i + 1, j);
            Corner(3, i + 1, j + 1);
            Visit(Context, Corners[0], Corners[1], Corners[2]);
            Visit(Context, Corners[1], Corners[3], Corners[2]);
        }
}

TSurfaceAnalysisManifold::TSurfaceAnalysisManifold(TSurfaceAnalysis& Analysis, TManifold& M)
    : TSurfaceAnalysisSurface(Analysis), FSource(&M), FManifold(std::make_unique<TManifold>()) {
    FManifold->VertexFactory = [](TManifold* Owner) {
        return std::make_unique<TSurfaceAnalysisManifoldVertex>(Owner);
    };
    CopyAndMeasure();
}

void TSurfaceAnalysisManifold::CopyAndMeasure() {
    if (FManifold->Assign(*FSource) != 0)
        throw EGeometryError("TSurfaceAnalysisPolygons.Create - Manifold Failed to copy");
    const TMVector Light = VectorNormalise(FAnalysis.IsoPhotesParameters().GetZebraVector());
    const TVertexContainer& Vertices = FManifold->Vertices();
    for (int I = 0; I < Vertices.Count(); ++I) {
        auto& V = static_cast<TSurfaceAnalysisManifoldVertex&>(*Vertices.Vertex(I));
        MeasureVertex(V, Light, V.Point);
    }
}

void TSurfaceAnalysisManifold::ListPoints() {
    TSurfaceAnalysisPoints& List = FAnalysis.Points();
    const TVertexContainer& Vertices = FManifold->Vertices();
    for (int I = 0; I < Vertices.Count(); ++I)
        List.Add(&static_cast<TSurfaceAnalysisManifoldVertex&>(*Vertices.Vertex(I)).Point);
}

void TSurfaceAnalysisManifold::Resample() {
    CopyAndMeasure();
    ListPoints();
}

void TSurfaceAnalysisManifold::ForEachTriangle(TTriangleVisitor Visit, void* Context) const {
    TRPoint Corners[3];
    const auto Corner = [&](int K, const TFin* F) {
        if (F == nullptr || F->GetVertex() == nullptr) return false;
        const TSurfaceAnalysisPoint& P = static_cast<const TSurfaceAnalysisManifoldVertex&>(*F->GetVertex()).Point;
        Corners[K].SetVector(P.Position);
        Corners[K].W = FAnalysis.WeightOf(P);
        return true;
    };
    const TFaceContainer& Faces = FManifold->Faces();
    for (int I = 0; I < Faces.Count(); ++I) {
        const TFace& Face = *Faces.Face(I);
        const TFin* f = Face.FirstFin();
        if (f == nullptr || f->NextFin == nullptr) continue;
        // A copied loop is closed; the count still bounds the walk.
        const TFin* q = f->NextFin->NextFin;
        for (int Steps = Face.FinCount(); q != nullptr && q != f && Steps > 0; q = q->NextFin, --Steps)
            if (Corner(0, f) && Corner(1, q->PrevFin) && Corner(2, q))
                Visit(Context, Corners[0], Corners[1], Corners[2]);
    }
}

// ---- The analysis ----

TSurfaceAnalysis::TSurfaceAnalysis() = default;

TSurfaceAnalysis::~TSurfaceAnalysis() {
    if (GSurfaceAnalysis == this) GSurfaceAnalysis = nullptr;
    Clear();
    TKeptRoom& Room = KeptRoom();
    KeepLarger(Room.Block, FSpareBlock);
}

TLargeVector<TSurfaceAnalysisPoint> TSurfaceAnalysis::TakeSpareBlock() {
    TakeLarger(FSpareBlock, KeptRoom().Block);
    return std::exchange(FSpareBlock, {});
}

void TSurfaceAnalysis::SetMode(std::uint8_t Mode) {
    if (Mode == FMode) return;
    FMode = Mode;
    FDirty = true;
}

bool TSurfaceAnalysis::ShowsBands() const { return FMode == samZebra || FCurvatureParameters.GetLayers(); }

double TSurfaceAnalysis::WeightOf(const TSurfaceAnalysisPoint& P) const {
    switch (FMode) {
        case samGaussian: return P.GaussianLevel;
        case samMean: return P.MeanLevel;
        default: return P.LightCosine;
    }
}

void TSurfaceAnalysis::Clear() {
    FPoints.Clear();
    // The largest point block of the meshes that go is kept for the next sampling: analysing again
    // after an edit then writes into memory the program already has instead of a fresh block.
    for (const auto& S : FSurfaces)
        if (auto* Mesh = dynamic_cast<TSurfaceAnalysisMesh*>(S.get())) Mesh->GiveBlockTo(FSpareBlock);
    FSurfaces.Clear();
    FDirty = true;
}

void TSurfaceAnalysis::BeginUpdate() {
    if (FUpdating) throw EGeometryError("TSurfaceAnalysis.BeginUpdate - Already Updating");
    Clear();
    FUpdating = true;
}

void TSurfaceAnalysis::EndUpdate() {
    if (!FUpdating) throw EGeometryError("TSurfaceAnalysis.EndUpdate - Not Updating");
    FUpdating = false;
    Recalculate();
}

void TSurfaceAnalysis::AddSurface(TSurface& S, int SurfaceCount) {
    if (!FUpdating) Clear();
    int NU = 0, NV = 0;
    S.SampleCounts(5, SurfaceCount, NU, NV);
    AddMesh(S, NU, NV);
    if (!FUpdating) Recalculate();
}

void TSurfaceAnalysis::AddSurfaces(const TBSplineSurfaceList& L) {
    if (!FUpdating) Clear();
    for (int I = 0; I < L.Count(); ++I) {
        TSurface& S = *L.Surface(I);
        int NU = 0, NV = 0;
        S.SampleCounts(5, L.Count(), NU, NV);
        AddMesh(S, NU, NV);
    }
    if (!FUpdating) Recalculate();
}

void TSurfaceAnalysis::AddManifold(TManifold& M) {
    // Copied before anything is cleared, so a failed copy leaves the analysis as it was.
    auto S = std::make_unique<TSurfaceAnalysisManifold>(*this, M);
    if (!FUpdating) Clear();
    FDirty = true;
    S->ListPoints();
    FSurfaces.Add(std::move(S));
    if (!FUpdating) Recalculate();
}

void TSurfaceAnalysis::AddMesh(TSurface& S, int NU, int NV) {
    FDirty = true;
    FSurfaces.Add(std::make_unique<TSurfaceAnalysisMesh>(*this, S, NU, NV));
}

void TSurfaceAnalysis::Recalculate() {
    if (FPoints.Count() < 4) {
        ColorPoints();
        return;
    }
    // NormaliseGaussian, NormaliseMean and ColorPoints in two sweeps over the points instead of
    // seven: a large grid does not stay in the cache from one sweep to the next.
    TLevelScale Gaussian(FPoints, &TSurfaceAnalysisPoint::GaussianCurvature);
    TLevelScale Mean(FPoints, &TSurfaceAnalysisPoint::MeanCurvature);
    FPoints.ForEach([&](const TSurfaceAnalysisPoint* P) {
        Gaussian.Add(*P);
        Mean.Add(*P);
    });
    Gaussian.Finish(FPoints);
    Mean.Finish(FPoints);
    const bool Colored = FMode == samGaussian || FMode == samMean;
    const TColorInterpolationMode Model = FCurvatureParameters.GetShadingModel();
    FPoints.ForEach([&](TSurfaceAnalysisPoint* P) {
        Gaussian.Apply(*P, &TSurfaceAnalysisPoint::GaussianLevel);
        Mean.Apply(*P, &TSurfaceAnalysisPoint::MeanLevel);
        if (Colored) P->Color = LevelColor(Model, FMode, *P);
    });
}

void TSurfaceAnalysis::NormaliseGaussian() {
    NormaliseLevels(FPoints, &TSurfaceAnalysisPoint::GaussianCurvature, &TSurfaceAnalysisPoint::GaussianLevel);
}

void TSurfaceAnalysis::NormaliseMean() {
    NormaliseLevels(FPoints, &TSurfaceAnalysisPoint::MeanCurvature, &TSurfaceAnalysisPoint::MeanLevel);
}

void TSurfaceAnalysis::ColorPoints() {
    if (FMode != samGaussian && FMode != samMean) return;
    const TColorInterpolationMode Model = FCurvatureParameters.GetShadingModel();
    FPoints.ForEach([&](TSurfaceAnalysisPoint* P) { P->Color = LevelColor(Model, FMode, *P); });
}

}  // namespace sarnova
