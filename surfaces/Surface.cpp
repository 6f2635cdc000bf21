/*
 * TSurface supplies default sampling for parametric surfaces: it picks interval counts for a
 * purpose, spreads parameter values evenly over the surface's range, evaluates points there and
 * turns them into a mesh, triangles, parameter lines or drawn curves. TMesh is a net of NumU by
 * NumV points kept in one list, point (i, j) at item i + j·NumU; the non-const accessors grow that
 * list on demand, while the const ones read past its end as default points. A surface of exact
 * class TMesh skips evaluation in those paths and works on its own points. Net edits rebuild the
 * list in grid order. Text output writes the two counts and then one line per point, i outer and j
 * inner, and LoadFromText reads that block back.
 */
#include "surfaces/Surface.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <typeinfo>

#include "foundation/Graphics.h"
#include "foundation/TextUtils.h"
#include "foundation/NumberText.h"
#include "foundation/Errors.h"
#include "foundation/GeomBox.h"
#include "foundation/PolyList.h"
#include "foundation/Polygon.h"
#include "foundation/Polyline.h"
#include "foundation/TextFile.h"

namespace sarnova {

namespace {

// Used where a flat list index is negative or does not fit an int.
[[noreturn]] void IndexError(long long Index) {
    throw EError("List index out of bounds (" + std::to_string(Index) + ")");
}

// Two triangles per grid cell, their corners copies of the grid points.
std::unique_ptr<TPolygonList> TriangulateGrid(const TMesh& Mesh) {
    // Both triangles of a cell share the diagonal from (i+1, j) to (i, j+1). A 3 x 2 net has two
    // cells and gives four triangles; a net with fewer than two points in either direction gives
    // an empty list.
    auto Result = std::make_unique<TPolygonList>();
    for (int i = 0; i + 1 < Mesh.NumU(); ++i)
        for (int j = 0; j + 1 < Mesh.NumV(); ++j) {
            Result->Add(NewTriangle(Mesh.Point(i, j), Mesh.Point(i + 1, j), Mesh.Point(i, j + 1)));
            Result->Add(NewTriangle(Mesh.Point(i, j + 1), Mesh.Point(i + 1, j), Mesh.Point(i + 1, j + 1)));
        }
    return Result;
}

// Count + 1 values evenly from Min to Max inclusive.
TDigitisationParameters EvenParameters(int Count, double Min, double Max, const char* Direction) {
    // Dividing i by Count before scaling makes the last value Max exactly: Count 4 over [0, 1]
    // gives 0, 0.25, 0.5, 0.75, 1. A Count below 1 is refused before it can divide by zero.
    if (Count < 1)
        throw EGeometryError(Format("TSurface.SampleParameters - %d intervals in %s, at least 1 needed",
                                    {Count, Direction}));
    TDigitisationParameters Result(static_cast<std::size_t>(Count) + 1);
    for (int i = 0; i <= Count; ++i)
        Result[static_cast<std::size_t>(i)] = Min + (Max - Min) * (static_cast<double>(i) / Count);
    return Result;
}

// The text after the first "=" of a key line, trimmed, as a non-negative integer.
int ReadCount(const std::string& Line, const char* Message) {
    // A line such as "NumU= 12 " gives 12; text that is not an integer, or is negative, throws
    // with Message.
    int Value = 0;
    if (!TryStrToInt(Trim(TextAfterKeyword("=", Line)), Value) || Value < 0) throw EGeometryError(Message);
    return Value;
}

}  // namespace

// ---- TSurface ----

TSurface::~TSurface() = default;

// Up to 75 surfaces give 3, up to 150 give 2, and more give 1, so large sets are sampled more
// coarsely. A count of zero or less also gives 3.
int TSurface::SampleFactor(int SurfaceCount) { return SurfaceCount <= 75 ? 3 : SurfaceCount <= 150 ? 2 : 1; }

// The exact class is compared, so classes derived from TMesh take the evaluating paths.
bool TSurface::IsPlainMesh() const { return typeid(*this) == typeid(TMesh); }

int TSurface::LinePointCount() const {
    // The largest of the stored count and the two line counts.
    return std::max({FLinePointCount, NumULine(), NumVLine()});
}

// The base surface maps every parameter pair to ZeroVector.
TMVector TSurface::Evaluate(double, double) const { return ZeroVector; }

TSurfaceDerivatives TSurface::EvaluateDerivatives(double U, double V) {
    // Only S is set; the derivative fields keep whatever TSurfaceDerivatives starts with.
    TSurfaceDerivatives D;
    D.S = Evaluate(U, V);
    return D;
}

void TSurface::EvaluateDerivativesOnGrid(std::span<const double> U, std::span<const double> V, TGridVisitor Visit,
                                         void* Context) {
    for (std::size_t J = 0; J < V.size(); ++J)
        for (std::size_t I = 0; I < U.size(); ++I)
            Visit(Context, static_cast<int>(I), static_cast<int>(J), EvaluateDerivatives(U[I], V[J]));
}

TSurfaceFirstDerivatives TSurface::EvaluateFirstDerivatives(double U, double V) {
    const TSurfaceDerivatives D = EvaluateDerivatives(U, V);
    return {D.S, D.Su, D.Sv};
}

// With one surface, purpose 0 keeps the line counts and the other known purposes use fixed counts.
// With several surfaces the purpose is taken modulo 128 and scaled by SampleFactor; for example,
// 100 surfaces for purpose 1 give 9 · 2 = 18. Purpose 9 is always 64. An unknown purpose returns
// without writing NU or NV, so callers preset them.
void TSurface::SampleCounts(TSamplingPurpose Purpose, int SurfaceCount, int& NU, int& NV) const {
    int N;
    if (SurfaceCount == 1) {
        switch (Purpose) {
            case 0:
                NU = NumULine();
                NV = NumVLine();
                return;
            case 1: N = 32; break;
            case 2: N = 16; break;
            case 3: N = 8; break;
            case 4:
            case 5:
            case 6: N = 16; break;
            case 7:
            case 8: N = 32; break;
            case 9: N = 64; break;
            default: return;
        }
    } else {
        const int f = SampleFactor(SurfaceCount);
        switch (Purpose % 128) {
            case 0: N = 6 * f; break;
            case 1: N = 9 * f; break;
            case 2: N = 6 * f; break;
            case 3: N = 3 * f; break;
            case 4:
            case 5:
            case 6: N = 6 * f; break;
            case 7:
            case 8: N = 9 * f; break;
            case 9: N = 64; break;
            default: return;
        }
    }
    NU = N;
    NV = N;
}

// The counts are intervals, so each list holds one more value than its count.
void TSurface::SampleParameters(int NU, int NV, TDigitisationParameters& UParams, TDigitisationParameters& VParams) {
    UParams = EvenParameters(NU, MinU(), MaxU(), "u");
    VParams = EvenParameters(NV, MinV(), MaxV(), "v");
}

void TSurface::SampleParametersFor(TSamplingPurpose Purpose, int SurfaceCount, TDigitisationParameters& UParams,
                                   TDigitisationParameters& VParams) {
    // Purposes without counts of their own keep the surface's line counts.
    int NU = NumULine();
    int NV = NumVLine();
    // A purpose that SampleCounts does not know keeps the line counts set above.
    SampleCounts(Purpose, SurfaceCount, NU, NV);
    SampleParameters(NU, NV, UParams, VParams);
}

void TSurface::Draw(IGraphics& G) {
    // NumULine() + 1 curves at fixed u run from V0 to V1 with m + 1 points each, and then
    // NumVLine() + 1 curves at fixed v do the same along u.
    const int m = LinePointCount();
    const double U0 = MinU(), U1 = MaxU(), V0 = MinV(), V1 = MaxV();
    for (int i = 0; i <= NumULine(); ++i) {
        const double u = U0 + (U1 - U0) * (static_cast<double>(i) / NumULine());
        G.LineStartVector(Evaluate(u, V0));
        for (int k = 1; k <= m; ++k) G.LineNextVector(Evaluate(u, V0 + (V1 - V0) * (static_cast<double>(k) / m)));
        G.LineFinish();
    }
    for (int i = 0; i <= NumVLine(); ++i) {
        const double v = V0 + (V1 - V0) * (static_cast<double>(i) / NumVLine());
        G.LineStartVector(Evaluate(U0, v));
        for (int k = 1; k <= m; ++k) G.LineNextVector(Evaluate(U0 + (U1 - U0) * (static_cast<double>(k) / m), v));
        G.LineFinish();
    }
}

void TSurface::DrawControlNet(IGraphics&) {}

// Uses the surface's own line counts as interval counts.
std::unique_ptr<TMesh> TSurface::CreateMesh() { return CreateMeshSized(NumULine(), NumVLine()); }

std::unique_ptr<TMesh> TSurface::CreateMeshFor(TSamplingPurpose Purpose, int SurfaceCount) {
    int NU = NumULine();
    int NV = NumVLine();
    SampleCounts(Purpose, SurfaceCount, NU, NV);
    return CreateMeshSized(NU, NV);
}

std::unique_ptr<TMesh> TSurface::CreateMeshSized(int NU, int NV) {
    // A plain mesh is copied whatever NU and NV are. Otherwise NU = 2 and NV = 3 give 3 x 4
    // evaluated points.
    if (IsPlainMesh()) return static_cast<const TMesh&>(*this).Clone();
    TDigitisationParameters UParams, VParams;
    SampleParameters(NU, NV, UParams, VParams);
    const int CU = static_cast<int>(UParams.size());
    const int CV = static_cast<int>(VParams.size());
    // The new mesh holds only its counts; Point adds the items as they are first reached.
    auto Result = std::make_unique<TMesh>(CU, CV);
    // Row by row, so the point list grows at its end.
    for (int j = 0; j < CV; ++j)
        for (int i = 0; i < CU; ++i)
            Result->Point(i, j).SetVector(Evaluate(UParams[static_cast<std::size_t>(i)], VParams[static_cast<std::size_t>(j)]));
    return Result;
}

void TSurface::AddParameterLines(TPolylineList& List, TSamplingPurpose Purpose, int SurfaceCount) {
    // A plain mesh ignores Purpose and SurfaceCount: it gives one line per u index and then one
    // per v index, made from copies of its points.
    if (IsPlainMesh()) {
        const TMesh& Mesh = static_cast<const TMesh&>(*this);
        for (int i = 0; i < Mesh.NumU(); ++i) List.Add(Mesh.GridLine(0, i));
        for (int j = 0; j < Mesh.NumV(); ++j) List.Add(Mesh.GridLine(1, j));
        return;
    }
    TDigitisationParameters UParams, VParams;
    SampleParametersFor(Purpose, SurfaceCount, UParams, VParams);
    // Along each line the running parameter goes from 0 to 1 in n points, whatever MinU..MaxU or
    // MinV..MaxV are. With n of 1 or less, only the start point is added.
    const int n = StoredLinePointCount();
    for (const double u : UParams) {
        auto Line = std::make_unique<TPolyline>();
        Line->AddVector(Evaluate(u, 0));
        for (int k = 1; k < n; ++k) Line->AddVector(Evaluate(u, static_cast<double>(k) / (n - 1)));
        List.Add(std::move(Line));
    }
    for (const double v : VParams) {
        auto Line = std::make_unique<TPolyline>();
        Line->AddVector(Evaluate(0, v));
        for (int k = 1; k < n; ++k) Line->AddVector(Evaluate(static_cast<double>(k) / (n - 1), v));
        List.Add(std::move(Line));
    }
}

std::unique_ptr<TPolygonList> TSurface::CreatePolygons() {
    if (IsPlainMesh()) return TriangulateGrid(static_cast<const TMesh&>(*this));
    return CreatePolygonsSized(NumULine(), NumVLine());
}

std::unique_ptr<TPolygonList> TSurface::CreatePolygonsFor(TSamplingPurpose Purpose, int SurfaceCount) {
    // A plain mesh ignores the purpose and triangulates its own points.
    if (IsPlainMesh()) return CreatePolygons();
    auto Mesh = CreateMeshFor(Purpose, SurfaceCount);
    // Calculation sections see coordinates on the 0.001 grid.
    if (Purpose == 8) Mesh->RoundPoints();
    return TriangulateGrid(*Mesh);
}

std::unique_ptr<TPolygonList> TSurface::CreatePolygonsSized(int NU, int NV) {
    if (IsPlainMesh()) return CreatePolygons();
    return TriangulateGrid(*CreateMeshSized(NU, NV));
}

// The base surface reports no extent.
TMBox TSurface::GetExtents() const { return EmptyBox; }

// ---- TMesh ----

// Not through the virtual SetSize: a derived class's override cannot run before it is constructed,
// so derived constructors call their own.
TMesh::TMesh(int ANumU, int ANumV) : FNumU(ANumU), FNumV(ANumV) {}

TMesh::~TMesh() = default;

// Through StoreSize alone: callers that need the points to match the new size fill or rebuild the
// list afterwards.
void TMesh::SetSize(int ANumU, int ANumV) { StoreSize(ANumU, ANumV); }

// Throws EError naming the index and the net's size.
void TMesh::CheckNetIndex(int I, int J) const {
    // An index off the net would reach a point of another line, or grow the list with stray points.
    if (I < 0 || I >= FNumU || J < 0 || J >= FNumV)
        throw EError(Format("TMesh.Point - Index (%d, %d) outside the net of %d x %d points", {I, J, FNumU, FNumV}));
}

// The flat index is found in 64 bits, so point (2, 1) of a net 5 wide is item 7. This version
// grows the list up to that item.
TRPoint& TMesh::Point(int I, int J) {
    CheckNetIndex(I, J);
    const long long K = I + static_cast<long long>(J) * FNumU;
    if (K > INT_MAX || K < INT_MIN) IndexError(K);
    return PointByIndex(static_cast<int>(K));
}

// On an empty list, K = 3 appends four default points and returns the last one. A negative K
// throws.
TRPoint& TMesh::PointByIndex(int K) {
    if (K < 0) IndexError(K);
    while (PointCount() <= K) FPoints.push_back(std::make_unique<TRPoint>());
    return *FPoints[static_cast<std::size_t>(K)];
}

const TRPoint& TMesh::Point(int I, int J) const {
    CheckNetIndex(I, J);
    const long long K = I + static_cast<long long>(J) * FNumU;
    if (K > INT_MAX || K < INT_MIN) IndexError(K);
    return PointByIndex(static_cast<int>(K));
}

// Items past the end of the list read as one shared default point, so reading a short list leaves
// it unchanged.
const TRPoint& TMesh::PointByIndex(int K) const {
    static const TRPoint Default;
    if (K < 0) IndexError(K);
    return K < PointCount() ? *FPoints[static_cast<std::size_t>(K)] : Default;
}

// Copies Source's data into grid point (I, J), growing the list if needed.
void TMesh::SetPoint(int I, int J, const TRPoint& Source) { Point(I, J).Assign(Source); }

// The source is read through the const PointByIndex, so items missing from its list arrive here as
// default points. The index check keeps the int loop counter within range.
void TMesh::Assign(const TMesh& Other) {
    if (&Other == this) return;
    Clear();
    StoreSize(Other.NumU(), Other.NumV());
    if (FNumU <= 0 || FNumV <= 0) return;
    // Point (i, j) is item i + j NumU of both lists: the grid's items in the order of the list, in
    // room taken at once.
    const long long Size = static_cast<long long>(FNumU) * FNumV;
    if (Size - 1 > INT_MAX) IndexError(Size - 1);
    FPoints.reserve(static_cast<std::size_t>(Size));
    for (int K = 0; K < Size; ++K) {
        FPoints.push_back(std::make_unique<TRPoint>());
        FPoints.back()->Assign(Other.PointByIndex(K));
    }
}

// When Other's list is exactly its grid, the point objects are moved over and their marks cleared;
// otherwise its points are copied through Assign. Either way Other's list ends up empty.
void TMesh::TakeGrid(TMesh& Other) {
    if (&Other == this) return;
    if (Other.NumU() <= 0 || Other.NumV() <= 0 ||
        static_cast<long long>(Other.NumU()) * Other.NumV() != static_cast<long long>(Other.PointCount())) {
        Assign(Other);
        Other.Clear();
        return;
    }
    Clear();
    StoreSize(Other.NumU(), Other.NumV());
    FPoints = std::move(Other.FPoints);
    Other.FPoints.clear();
    for (const std::unique_ptr<TRPoint>& P : FPoints) P->Marked = false;
}

// The copy is always of class TMesh, even when this object is of a derived class.
std::unique_ptr<TMesh> TMesh::Clone() const {
    auto Result = std::make_unique<TMesh>(0, 0);
    Result->Assign(*this);
    return Result;
}

// Each new point is the transform of the old one; missing old items transform as default points.
std::unique_ptr<TMesh> TMesh::CreateTransformed(const TMMatrix& M) const {
    auto Result = std::make_unique<TMesh>(FNumU, FNumV);
    for (int J = 0; J < FNumV; ++J)
        for (int I = 0; I < FNumU; ++I) Result->SetPoint(I, J, *Point(I, J).Transformed(M));
    return Result;
}

// The in-place path also resets T to 0 and clears Marked on every point.
void TMesh::TransformPoints(const TMMatrix& M) {
    const long long Size = static_cast<long long>(FNumU) * FNumV;
    // A list that is not the grid exactly (short of it, or longer) is made again as the grid.
    if (Size <= 0 || Size != PointCount()) {
        Assign(*CreateTransformed(M));
        return;
    }
    for (const std::unique_ptr<TRPoint>& P : FPoints) {
        P->SetVector(MatrixTransformPoint(M, P->Vector()));
        P->T = 0;
        P->Marked = false;
    }
}

// Reaching the last grid point grows the list to NumU·NumV items in one reservation; a longer list
// is not shortened.
void TMesh::FillGrid() {
    const long long Size = static_cast<long long>(FNumU) * FNumV;
    if (Size <= 0) return;
    if (Size > PointCount()) FPoints.reserve(static_cast<std::size_t>(Size));
    Point(FNumU - 1, FNumV - 1);
}

// The full grid is needed so that j·NumU is a real row end. For a 2 x 2 list [a b c d], j = 2
// inserts at 4 and j = 1 inserts at 2, giving [a b x c d x], which is 3 wide.
void TMesh::AppendU() {
    FillGrid();
    // From the last row back, so the earlier insertion points stay where they were.
    for (int j = FNumV; j >= 1; --j)
        FPoints.insert(FPoints.begin() + static_cast<std::ptrdiff_t>(j) * FNumU, std::make_unique<TRPoint>());
    ++FNumU;
}

// The new row goes right after the grid's last item, ahead of any items past the grid.
void TMesh::AppendV() {
    FillGrid();
    const std::ptrdiff_t End = static_cast<std::ptrdiff_t>(FNumU) * std::max(FNumV, 0);
    for (int i = 0; i < FNumU; ++i) FPoints.insert(FPoints.begin() + End + i, std::make_unique<TRPoint>());
    ++FNumV;
}

template <typename F>
void TMesh::Rebuild(int NewU, int NewV, F Source) {
    std::vector<std::unique_ptr<TRPoint>> Points;
    Points.reserve(static_cast<std::size_t>(std::max(NewU, 0)) * static_cast<std::size_t>(std::max(NewV, 0)));
    for (int J = 0; J < NewV; ++J)
        for (int I = 0; I < NewU; ++I) {
            auto P = std::make_unique<TRPoint>();
            if (const TRPoint* S = Source(I, J)) P->Assign(*S);
            Points.push_back(std::move(P));
        }
    FPoints = std::move(Points);
    StoreSize(NewU, NewV);
}

// Index must lie strictly inside the net. For NumU = 3 and Index = 1, the columns become old 0,
// the midpoint of old 0 and old 1, old 1, old 2. The midpoints are copied out first because the
// list is replaced afterwards.
void TMesh::InsertU(int Index) {
    if (!(Index > 0 && Index < FNumU)) return;
    const TMesh& Old = *this;
    std::vector<TRPoint> Middle;
    for (int J = 0; J < FNumV; ++J) Middle.push_back(*Old.Point(Index - 1, J).MidPoint(Old.Point(Index, J)));
    Rebuild(FNumU + 1, FNumV, [&](int I, int J) -> const TRPoint* {
        if (I == Index) return &Middle[static_cast<std::size_t>(J)];
        return &Old.Point(I < Index ? I : I - 1, J);
    });
}

// The same as InsertU, for rows.
void TMesh::InsertV(int Index) {
    if (!(Index > 0 && Index < FNumV)) return;
    const TMesh& Old = *this;
    std::vector<TRPoint> Middle;
    for (int I = 0; I < FNumU; ++I) Middle.push_back(*Old.Point(I, Index - 1).MidPoint(Old.Point(I, Index)));
    Rebuild(FNumU, FNumV + 1, [&](int I, int J) -> const TRPoint* {
        if (J == Index) return &Middle[static_cast<std::size_t>(I)];
        return &Old.Point(I, J < Index ? J : J - 1);
    });
}

// Any existing column can go; removing the only one leaves NumU at 0.
void TMesh::DeleteU(int Index) {
    if (!(Index >= 0 && Index <= FNumU - 1)) return;
    const TMesh& Old = *this;
    Rebuild(FNumU - 1, FNumV, [&](int I, int J) { return &Old.Point(I < Index ? I : I + 1, J); });
}

// The same as DeleteU, for rows.
void TMesh::DeleteV(int Index) {
    if (!(Index >= 0 && Index <= FNumV - 1)) return;
    const TMesh& Old = *this;
    Rebuild(FNumU, FNumV - 1, [&](int I, int J) { return &Old.Point(I, J < Index ? J : J + 1); });
}

void TMesh::ReverseU() {
    const TMesh& Old = *this;
    Rebuild(FNumU, FNumV, [&](int I, int J) { return &Old.Point(FNumU - 1 - I, J); });
}

// New row J is old row NumV − 1 − J.
void TMesh::ReverseV() {
    const TMesh& Old = *this;
    Rebuild(FNumU, FNumV, [&](int I, int J) { return &Old.Point(I, FNumV - 1 - J); });
}

// New (I, J) is old (J, I), with the counts swapped.
void TMesh::SwapUV() {
    const TMesh& Old = *this;
    Rebuild(FNumV, FNumU, [&](int I, int J) { return &Old.Point(J, I); });
}

// Direction 0 gives the points of column Index for every J, and 1 gives row Index for every I. Any
// other direction gives an empty polyline. An Index off the net throws when it is reached.
std::unique_ptr<TPolyline> TMesh::GridLine(int Direction, int Index) const {
    auto Result = std::make_unique<TPolyline>();
    if (Direction == 0)
        for (int J = 0; J < FNumV; ++J) Result->AddPointCopy(&Point(Index, J));
    else if (Direction == 1)
        for (int I = 0; I < FNumU; ++I) Result->AddPointCopy(&Point(I, Index));
    return Result;
}

// 0 is the first u column, 1 the first v row, 2 the last u column, and any other code the last v
// row.
std::unique_ptr<TPolyline> TMesh::EdgePolyline(int Code) const {
    switch (Code) {
        case 0: return GridLine(0, 0);
        case 1: return GridLine(1, 0);
        case 2: return GridLine(0, FNumU - 1);
        default: return GridLine(1, FNumV - 1);
    }
}

// AlongU gives one line per row J, running along u.
std::unique_ptr<TPolylineList> TMesh::GridLines(bool AlongU) const {
    auto Result = std::make_unique<TPolylineList>();
    if (AlongU)
        for (int J = 0; J < FNumV; ++J) Result->Add(GridLine(1, J));
    else
        for (int I = 0; I < FNumU; ++I) Result->Add(GridLine(0, I));
    return Result;
}

// Purpose 0 with one surface; for a plain mesh this is its grid lines in both directions.
std::unique_ptr<TPolylineList> TMesh::CreateParameterLines() {
    auto Result = std::make_unique<TPolylineList>();
    AddParameterLines(*Result, 0, 1);
    return Result;
}

// Every item in the list is rounded, including any past the grid; W is left as it is.
void TMesh::RoundPoints() {
    for (auto& P : FPoints) P->SetXYZ(RoundToThousandth(P->X), RoundToThousandth(P->Y), RoundToThousandth(P->Z));
}

// Drawing reads through the const view, so it never grows the list; missing items draw as default
// points.
void TMesh::Draw(IGraphics& G) {
    if (FNumU <= 0 || FNumV <= 0) return;
    const TMesh& Grid = *this;
    for (int I = 0; I < FNumU; ++I) {
        G.LineStartPoint(Grid.Point(I, 0));
        for (int J = 1; J < FNumV; ++J) G.LineNextPoint(Grid.Point(I, J));
        G.LineFinish();
    }
    for (int J = 0; J < FNumV; ++J) {
        G.LineStartPoint(Grid.Point(0, J));
        for (int I = 1; I < FNumU; ++I) G.LineNextPoint(Grid.Point(I, J));
        G.LineFinish();
    }
}

// The fast path needs the list to cover the grid, and it counts in size_t so the product cannot
// overflow. Otherwise each point comes through the const Point, with defaults for missing items.
TMBox TMesh::GetExtents() const {
    TMBox B = EmptyBox;
    if (FNumU > 0 && FNumV > 0 && static_cast<long long>(FNumU) * FNumV <= PointCount()) {
        // The whole grid is in the list: read in its order without the checks of Point, the box's
        // sides held apart.
        TBoxSides Sides(B);
        const std::size_t Count = static_cast<std::size_t>(FNumU) * static_cast<std::size_t>(FNumV);
        for (std::size_t K = 0; K < Count; ++K) {
            const TRPoint& P = *FPoints[K];
            Sides.Take(P.X, P.Y, P.Z);
        }
        return Sides.Box();
    }
    for (int J = 0; J < FNumV; ++J)
        for (int I = 0; I < FNumU; ++I) Point(I, J).AddToBox(B);
    return B;
}

// Points go out with i outer and j inner, which is not list order. Each line holds X, Y and Z with
// six decimals and W with three.
void TMesh::SaveToText(TTextWriter& F) const {
    F.WriteLine("NumU=" + IntToStr(FNumU));
    F.WriteLine("NumV=" + IntToStr(FNumV));
    for (int I = 0; I < FNumU; ++I)
        for (int J = 0; J < FNumV; ++J) {
            const TRPoint& P = Point(I, J);
            F.WriteLine(FormatWithPoint("%13.6f %13.6f %13.6f %10.3f", {P.X, P.Y, P.Z, P.W}));
        }
}

// Accepts any counts.
void TMesh::CheckLoadedSize(int, int) const {}

// Every point line is read and checked before StoreSize, so the refusal of a fifth number leaves
// the net's counts and points as they were. The values are then written to (I, J) with Point,
// which grows the list as needed.
void TMesh::LoadFromText(TTextReader& F) {
    const int NU = ReadCount(F.ReadLine(), "Error in field Mesh.NumU");
    const int NV = ReadCount(F.ReadLine(), "Error in field Mesh.NumV");
    CheckLoadedSize(NU, NV);
    // Grows with the text read, never with the counts: room for as many points as the rest of the text
    // can hold (eight characters a point line at least), so that a damaged count asks for nothing.
    std::vector<std::array<double, 4>> Values;
    Values.reserve(std::min(static_cast<std::size_t>(NU) * static_cast<std::size_t>(NV), F.Remaining() / 8));
    for (int I = 0; I < NU; ++I)
        for (int J = 0; J < NV; ++J) {
            std::array<double, 4> V;
            for (double& x : V) x = F.ReadReal();
            // A fifth number would shift every later one (a weight read as 0): refused, the block kept.
            if (BeginsWithNumber(F.ReadLineView()))
                throw EGeometryError(Format("Point line %d holds more than four numbers", {F.LastLineNumber()}));
            Values.push_back(V);
        }
    // Item I + J·NU is written in text order, jumping through the list.
    StoreSize(NU, NV);
    std::size_t k = 0;
    for (int I = 0; I < NU; ++I)
        for (int J = 0; J < NV; ++J, ++k) {
            TRPoint& P = Point(I, J);
            P.SetXYZ(Values[k][0], Values[k][1], Values[k][2]);
            P.W = Values[k][3];
        }
}

double RoundToThousandth(double X) {
    const double r = std::trunc(X / 0.001) * 0.001;
    if (std::fabs(r - X) <= 0.0005) return r;
    return r + Sign(X - r) * 0.001;
}

}  // namespace sarnova
