// Generating curve-network surfaces with the default options, through the faces and cross-boundary
// tangents to every face's Gregory patch: a 10 x 10 grid of stations and longitudinals tied by beads at
// every crossing, generated from scratch; and a hull-like network of 40 stations over 12
// longitudinals, regenerated after one vertex of a longitudinal moves (stations rebuilt, then the
// whole surface), as at the next redraw after a drag.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "curvenet/CurveDocument.h"
#include "curvenet/XTGregoryPatch.h"
#include "curvenet/XTPatchEdge.h"
#include "curvenet/XTReferencePoints.h"
#include "curvenet/XTFoldCheck.h"
#include "curvenet/XTPatchFace.h"
#include "curvenet/XTSurface.h"
#include "surfaces/NPatchFootprint.h"
#include "surfaces/SurfaceList.h"

namespace {

using namespace sarnova;

// Curves of a document and one surface on all of them; the surface goes first.
struct TSurfaceNetwork : test::TCurveDocument {
    std::unique_ptr<TXTSurface> Surface = std::make_unique<TXTSurface>();
    std::vector<TXTCurve*> Longitudinal;
    std::vector<TXTCurve*> Station;

    TSurfaceNetwork() {
        Surface->SetName("Hull");
        Surface->Manager = this;
    }
    ~TSurfaceNetwork() override { Surface.reset(); }
    void ClearInfoMessages(const void*) override { Messages.clear(); }

    // Point J of Station rests on longitudinal J where the longitudinal crosses the station's plane.
    void Tie(TXTCurve& S, double X) {
        for (int J = 0; J < S.PointCount(); ++J) {
            TXTCurve& Host = *Longitudinal[static_cast<std::size_t>(J)];
            Host.Regenerate();
            TMPlane Plane = YZPlane;
            Plane.Distance = X;
            TXTSnapTarget Snap;
            Snap.Curve = &Host;
            Snap.Point = S.PointAt(J);
            Snap.Kind = skCurve;
            Host.NearestPlaneIntersection(Plane, S.PointAt(J)->GetPosition(), Snap.Address);
            Snap.WorldPosition = S.PointAt(J)->GetPosition();
            S.ApplySnap(Snap);
        }
    }
    void AddAllToSurface() {
        for (TXTCurve* C : Longitudinal) Surface->Curves().Add(C);
        for (TXTCurve* C : Station) Surface->Curves().Add(C);
    }
};

// Size longitudinals of Size points over 0 .. Size - 1 in x, a gentle camber in z; Size stations at
// x = 0 .. Size - 1, the first and last closing the ends.
void BuildGrid(TSurfaceNetwork& N, int Size = 10) {
    const double Mid = (Size - 1) / 2.0;
    const double Scale = 9.0 / (Size - 1);
    const auto Z = [&](double X, double Y) {
        return (0.05 * (X - Mid) * (X - Mid) + 0.03 * Y * Y) * Scale * Scale;
    };
    for (int J = 0; J < Size; ++J) {
        std::vector<TMVector> P;
        for (int I = 0; I < Size; ++I) P.push_back({double(I), double(J), Z(I, J)});
        N.Longitudinal.push_back(N.Add("L" + std::to_string(J), P));
    }
    for (int I = 0; I < Size; ++I) {
        std::vector<TMVector> P;
        for (int J = 0; J < Size; ++J) P.push_back({double(I), double(J), Z(I, J)});
        TXTCurve* S = N.Add("S" + std::to_string(I), P);
        N.Tie(*S, I);
        N.Station.push_back(S);
    }
    N.AddAllToSurface();
}

// Generates N's surface with Options on every pass from scratch: a surface regenerated with the
// options it was built with keeps its faces and patches, so an option the schemes do not read here
// (the twist angle, without twist compatibility) changes on every pass, the first included (N was
// generated with Options before).
void GenerateOnEveryPass(benchmark::State& State, TSurfaceNetwork& N, TXTSurfaceOptions Options) {
    const double Angle = Options.TwistCompatibilityAngle;
    int Pass = 0;
    for (auto _ : State) {
        Options.TwistCompatibilityAngle = Angle * ((++Pass % 2) ? 1.5 : 1.0);
        N.Surface->SetOptions(Options);
        N.Surface->Regenerate();
    }
    State.counters["faces"] = N.Surface->Manifold().Faces().Count();
}

void BM_GenerateTenByTenNetwork(benchmark::State& State) {
    TSurfaceNetwork N;
    BuildGrid(N);
    GenerateOnEveryPass(State, N, N.Surface->Options());
    if (!N.Surface->Generated() || N.Surface->Manifold().Faces().Count() != 82 || N.Surface->Surfaces().Count() != 81)
        State.SkipWithError("the grid did not generate its 81 patched faces and the exterior");
    State.counters["patches"] = N.Surface->Surfaces().Count();
    State.counters["edges"] = N.Surface->Manifold().Edges().Count();
}
BENCHMARK(BM_GenerateTenByTenNetwork)->Unit(benchmark::kMillisecond);

// An N x N grid generated from scratch by each patch type (the first argument the size, the second
// the type; -1 the default scheme): the work should grow with the faces.
void BM_GenerateGridFromScratch(benchmark::State& State) {
    const int Size = static_cast<int>(State.range(0));
    TSurfaceNetwork N;
    BuildGrid(N, Size);
    TXTSurfaceOptions Options = N.Surface->Options();
    if (State.range(1) >= 0) Options.PatchType = static_cast<TXTPatchType>(State.range(1));
    // The first generation also builds the stations on their beads, as after opening a document.
    N.Surface->SetOptions(Options);
    const auto Start = std::chrono::steady_clock::now();
    N.Surface->Regenerate();
    State.counters["first_ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
    GenerateOnEveryPass(State, N, Options);
    if (!N.Surface->Generated()) State.SkipWithError("the grid did not generate");
    State.counters["s_per_face"] = benchmark::Counter(N.Surface->Manifold().Faces().Count(),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_GenerateGridFromScratch)
    ->ArgsProduct({{10, 20, 40, 80}, {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}})
    ->Unit(benchmark::kMillisecond);

// The grid of the benchmark's first argument generated with the patch type of its second (-1 the
// default scheme).
void GenerateGridOfType(benchmark::State& State, TSurfaceNetwork& N) {
    BuildGrid(N, static_cast<int>(State.range(0)));
    if (State.range(1) >= 0) {
        TXTSurfaceOptions Options = N.Surface->Options();
        Options.PatchType = static_cast<TXTPatchType>(State.range(1));
        N.Surface->SetOptions(Options);
    }
    N.Surface->Regenerate();
}

// An N x N grid regenerated after one vertex of a middle longitudinal moves: the work should grow
// with the faces the moved curve touches and no faster than the network's size. The second argument
// is the patch type: -1 the default scheme, else the type (9: the Gregory N-sided patch).
void BM_RegenerateGridAfterOneCurveMoves(benchmark::State& State) {
    const int Size = static_cast<int>(State.range(0));
    TSurfaceNetwork N;
    GenerateGridOfType(State, N);
    TXTPoint* Moved = N.Longitudinal[static_cast<std::size_t>(Size / 2)]->PointAt(Size / 2);
    const TMVector Home = Moved->GetPosition();
    int Step = 0;
    long Built = 0;
    for (auto _ : State) {
        TMVector P = Home;
        P.Z += (++Step % 2) ? 0.01 : 0.0;
        Moved->SetPosition(P);
        N.Surface->Regenerate();
        Built += N.Surface->PatchesBuilt();
    }
    State.counters["built"] = double(Built) / double(std::max<long>(1, State.iterations()));
    const int Patches = (Size - 1) * (Size - 1);
    int Made = N.Surface->Surfaces().Count();
    const TXTPatchFaces& Leaves = N.Surface->GetPatchFaces();
    for (int I = 0; I < Leaves.Count(); ++I)
        // N-sided and subdivision faces hold their own patch instead of a surface.
        if (Leaves.Face(I)->NPatch() != nullptr || Leaves.Face(I)->SubdivisionPatch() != nullptr) ++Made;
    if (!N.Surface->Generated() || Made != Patches) State.SkipWithError("the grid did not generate a patch for every face");
    State.counters["patches"] = Made;
}
BENCHMARK(BM_RegenerateGridAfterOneCurveMoves)
    ->ArgsProduct({{10, 20, 40, 80}, {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}})
    ->Unit(benchmark::kMillisecond);

// The point of a smooth bilge-like sheet of Size x Size faces at face I along the ship and J across.
TMVector SheetPoint(int Size, double I, double J) {
    const double U = I / Size, V = J / Size;
    return TMVector{30 * U, 3.2 * std::sin(0.5 * std::numbers::pi * V) * (1 - 0.5 * std::pow(2 * U - 1, 6)),
                    2.5 * std::pow(V, 1.5) + 0.2 * std::sin(std::numbers::pi * U)};
}

// Point Point of C onto vertex Vertex of the curve along Row (a vertex reference).
void RestOnVertex(TSurfaceNetwork& N, TXTCurve& C, int Point, int Row, int Vertex) {
    TXTCurve& Host = *N.Longitudinal[static_cast<std::size_t>(Row)];
    Host.Regenerate();
    TXTSnapTarget Snap;
    Snap.Curve = &Host;
    Snap.Point = C.PointAt(Point);
    Snap.Kind = skVertex;
    Snap.VertexIndex = Vertex;
    Snap.WorldPosition = Host.PointAt(Vertex)->GetPosition();
    C.ApplySnap(Snap);
}

// Every curve of N on its surface, generated with the patch type Type (-1 the default scheme).
void GenerateWithType(TSurfaceNetwork& N, int Type) {
    N.AddAllToSurface();
    TXTSurfaceOptions Options = N.Surface->Options();
    if (Type >= 0) {
        Options.PatchType = static_cast<TXTPatchType>(Type);
        Options.ForceBezierEdges = Type == sptGregory;
    }
    N.Surface->SetOptions(Options);
    N.Surface->Regenerate();
}

// N x N faces on the sheet as a designer draws one: N + 1 curves along the ship, N + 1 across it,
// every vertex of those across resting on a vertex of those along, with the patch type Type.
void BuildSheet(TSurfaceNetwork& N, int Size, int Type) {
    for (int J = 0; J <= Size; ++J) {
        std::vector<TMVector> P;
        for (int I = 0; I <= Size; ++I) P.push_back(SheetPoint(Size, I, J));
        N.Longitudinal.push_back(N.Add("U" + std::to_string(J), P));
    }
    for (int I = 0; I <= Size; ++I) {
        std::vector<TMVector> P;
        for (int J = 0; J <= Size; ++J) P.push_back(SheetPoint(Size, I, J));
        TXTCurve* C = N.Add("V" + std::to_string(I), P);
        for (int J = 0; J <= Size; ++J) RestOnVertex(N, *C, J, J, I);
        N.Station.push_back(C);
    }
    GenerateWithType(N, Type);
}

// Faces of six sides laid like bricks on the sheet, N rows of N: N + 1 curves along the ship, each
// with a vertex every half face; between each two of them short curves across a face apart, those of
// one row half a face along from those of the next, and a curve across at each end. A face has a
// vertex in the middle of each side along (five sides in the first and last row, four or five at the
// ends): the N-sided schemes take it whole. The patch type is Type (-1 the default).
void BuildBricks(TSurfaceNetwork& N, int Size, int Type) {
    for (int J = 0; J <= Size; ++J) {
        std::vector<TMVector> P;
        for (int H = 0; H <= 2 * Size; ++H) P.push_back(SheetPoint(Size, H / 2.0, J));
        N.Longitudinal.push_back(N.Add("U" + std::to_string(J), P));
    }
    for (const int End : {0, 2 * Size}) {
        std::vector<TMVector> P;
        for (int J = 0; J <= Size; ++J) P.push_back(SheetPoint(Size, End / 2.0, J));
        TXTCurve* C = N.Add("End" + std::to_string(End), P);
        for (int J = 0; J <= Size; ++J) RestOnVertex(N, *C, J, J, End);
        N.Station.push_back(C);
    }
    for (int J = 0; J < Size; ++J)
        for (int H = 2 - J % 2; H < 2 * Size; H += 2) {
            TXTCurve* C = N.Add("V" + std::to_string(J) + "_" + std::to_string(H),
                                {SheetPoint(Size, H / 2.0, J), SheetPoint(Size, H / 2.0, J + 0.5),
                                 SheetPoint(Size, H / 2.0, J + 1)});
            RestOnVertex(N, *C, 0, J, H);
            RestOnVertex(N, *C, 2, J + 1, H);
            N.Station.push_back(C);
        }
    GenerateWithType(N, Type);
}

// Points of every leaf patch of the surface, 5 x 5 over each (each sector of an N-sided patch).
std::vector<TMVector> SampledPatches(TXTSurface& Surface) {
    std::vector<TMVector> Out;
    const TXTPatchFaces& Leaves = Surface.GetPatchFaces();
    for (int I = 0; I < Leaves.Count(); ++I)
        for (int A = 0; A <= 4; ++A)
            for (int B = 0; B <= 4; ++B)
                if (TSurface* S = Leaves.Face(I)->Surface())
                    Out.push_back(S->Evaluate(S->MinU() + A / 4.0 * (S->MaxU() - S->MinU()), S->MinV() + B / 4.0 * (S->MaxV() - S->MinV())));
                else if (Leaves.Face(I)->NPatch() != nullptr && Leaves.Face(I)->NPatch()->FootprintValid())
                    for (auto* Sector : Leaves.Face(I)->NPatch()->Loop()) Out.push_back(Sector->EvaluateSector(A / 4.0, B / 4.0));
    return Out;
}

// What a move of the middle vertex of the middle curve along (vertex Moved of it) costs against what
// it touches, on a network that Build made: the loop times the move; the counters give, best of three
// alternating rounds in thread time, the generation from scratch and the move in milliseconds, the
// patches the move made anew ("touched"), and "per_touched": the move over the share of the
// from-scratch time that the touched patches stand for. A move should cost at most about twice what
// it touches, and a fixed overhead besides. Faces whose patches are leaves count each leaf.
// "gap_to_scratch" is how far the surface after seven more moves lies from the one built from
// scratch on the same curves, as a share of its size: the patches a move keeps must not drift.
void MoveAgainstWhatItTouches(benchmark::State& State, TSurfaceNetwork& N, int Moved) {
    const int Size = static_cast<int>(State.range(0));
    TXTPoint* Point = N.Longitudinal[static_cast<std::size_t>(Size / 2)]->PointAt(Moved);
    const TMVector Home = Point->GetPosition();
    int Step = 0;
    const auto Move = [&] {
        TMVector P = Home;
        P.Z += (++Step % 2) ? 0.01 : 0.0;
        Point->SetPosition(P);
        N.Surface->Regenerate();
    };
    for (auto _ : State) Move();
    // From scratch: an option the schemes do not read changed, which drops every patch.
    TXTSurfaceOptions Options = N.Surface->Options();
    const double Angle = Options.TwistCompatibilityAngle;
    int Pass = 0;
    double Scratch = 1e300, Moving = 1e300;
    int Patches = 0, Touched = 0;
    for (int Round = 0; Round < 3; ++Round) {
        Options.TwistCompatibilityAngle = Angle * ((++Pass % 2) ? 1.5 : 1.0);
        N.Surface->SetOptions(Options);
        double Start = bench::ThreadSeconds();
        N.Surface->Regenerate();
        Scratch = std::min(Scratch, bench::ThreadSeconds() - Start);
        Patches = N.Surface->PatchesBuilt();
        Move();  // the first generation after new options builds its faces anew
        Start = bench::ThreadSeconds();
        Move();
        Moving = std::min(Moving, bench::ThreadSeconds() - Start);
        Touched = N.Surface->PatchesBuilt();
    }
    for (int K = 0; K < 7; ++K) Move();
    const std::vector<TMVector> Moving7 = SampledPatches(*N.Surface);
    Options.TwistCompatibilityAngle = Angle * ((++Pass % 2) ? 1.5 : 1.0);
    N.Surface->SetOptions(Options);
    const std::vector<TMVector> Scratch7 = SampledPatches(*N.Surface);
    double Gap = Moving7.size() == Scratch7.size() ? 0 : 1e300;
    TMBox Box;
    InitEmptyBox(Box);
    for (std::size_t I = 0; I < Moving7.size() && I < Scratch7.size(); ++I) {
        Gap = std::max(Gap, VectorDistance(Moving7[I], Scratch7[I]));
        ExtendBoxByVector(Scratch7[I], Box);
    }
    if (!N.Surface->Generated() || Patches < Size * Size) State.SkipWithError("the network did not generate every patch");
    State.counters["gap_to_scratch"] = Scratch7.empty() ? 0.0 : Gap / VectorDistance(Box.Min, Box.Max);
    State.counters["scratch_ms"] = 1e3 * Scratch;
    State.counters["move_ms"] = 1e3 * Moving;
    State.counters["patches"] = Patches;
    State.counters["touched"] = Touched;
    State.counters["per_touched"] = Touched > 0 ? Moving / (Scratch * Touched / Patches) : 0.0;
}

// On the sheet of N x N faces (the first argument; the second the patch type, -1 the default
// scheme, 7 to 9 the N-sided patches).
void BM_OneMoveAgainstWhatItTouches(benchmark::State& State) {
    const int Size = static_cast<int>(State.range(0));
    TSurfaceNetwork N;
    BuildSheet(N, Size, static_cast<int>(State.range(1)));
    MoveAgainstWhatItTouches(State, N, Size / 2);
}
BENCHMARK(BM_OneMoveAgainstWhatItTouches)->ArgsProduct({{20, 40, 80}, {-1, 7, 8, 9}})->Unit(benchmark::kMillisecond);

// The fold check of every N-sided patch of a sheet of 10 x 10 faces once it is built, each face
// looked at afresh (its answer forgotten): what a face built by an N-sided scheme spends beside its
// patch and facets. The argument is the patch type (7 to 9).
void BM_NPatchFoldCheck(benchmark::State& State) {
    TSurfaceNetwork N;
    BuildSheet(N, 10, static_cast<int>(State.range(0)));
    std::vector<TXTPatchFace*> Faces;
    const TXTPatchFaces& Leaves = N.Surface->GetPatchFaces();
    for (int I = 0; I < Leaves.Count(); ++I)
        if (Leaves.Face(I)->NPatch() != nullptr) Faces.push_back(Leaves.Face(I));
    if (Faces.size() != 100) State.SkipWithError("the sheet did not give every face an N-sided patch");
    long Folds = 0;
    for (auto _ : State)
        for (TXTPatchFace* F : Faces) {
            F->KnownFold = -1;
            TMVector Where;
            Folds += FindFold(*F, Where);
        }
    benchmark::DoNotOptimize(Folds);
    State.SetItemsProcessed(State.iterations() * static_cast<long>(Faces.size()));
}
BENCHMARK(BM_NPatchFoldCheck)->Arg(7)->Arg(8)->Arg(9)->Unit(benchmark::kMillisecond);

// On N rows of N bricks of six sides, under the N-sided schemes (types 7 to 9) and the default.
void BM_OneMoveOnBricksAgainstWhatItTouches(benchmark::State& State) {
    const int Size = static_cast<int>(State.range(0));
    TSurfaceNetwork N;
    BuildBricks(N, Size, static_cast<int>(State.range(1)));
    MoveAgainstWhatItTouches(State, N, Size);
}
BENCHMARK(BM_OneMoveOnBricksAgainstWhatItTouches)->ArgsProduct({{20, 40}, {-1, 7, 8, 9}})->Unit(benchmark::kMillisecond);

// An N x N grid regenerated when nothing changed (the surface marked stale, as when a curve is
// touched without being moved): every patch stays, so the pass should cost little beside a move.
void BM_RegenerateGridWithoutChange(benchmark::State& State) {
    TSurfaceNetwork N;
    GenerateGridOfType(State, N);
    long Built = 0;
    for (auto _ : State) {
        N.Surface->Changed();
        N.Surface->Regenerate();
        Built += N.Surface->PatchesBuilt();
    }
    if (!N.Surface->Generated() || Built != 0) State.SkipWithError("an unchanged grid built patches again");
    State.counters["faces"] = N.Surface->Manifold().Faces().Count();
}
BENCHMARK(BM_RegenerateGridWithoutChange)
    ->ArgsProduct({{10, 20, 40, 80}, {-1, 9}})
    ->Unit(benchmark::kMillisecond);

// Whether a Gregory patch would turn off a cross derivative by more than the limit a face is built by
// (0.005 degrees), asked of every side of the default 10 x 10 grid's faces once they are built:
// argument 0 samples every side, 1 asks the bound first, as the faces do.
void BM_GregorySideCheck(benchmark::State& State) {
    TSurfaceNetwork N;
    BuildGrid(N, 10);
    N.Surface->Regenerate();
    std::vector<TXTPatchEdge*> Sides;
    const TXTPatchFaces& Leaves = N.Surface->GetPatchFaces();
    for (int I = 0; I < Leaves.Count(); ++I)
        for (int K = 0; K < 4; ++K) Sides.push_back(&Leaves.Face(I)->PatchEdges().Edge(K));
    const bool Bound = State.range(0) != 0;
    long Past = 0;
    for (auto _ : State)
        for (TXTPatchEdge* Side : Sides) Past += Bound ? GregorySideTurnsPast(*Side, 0.005) : GregorySideTurn(*Side) > 0.005;
    benchmark::DoNotOptimize(Past);
    State.SetItemsProcessed(State.iterations() * static_cast<long>(Sides.size()));
}
BENCHMARK(BM_GregorySideCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

constexpr int HullStations = 40;
constexpr int HullLongitudinals = 12;
constexpr int HullLongitudinalPoints = 21;
constexpr double HullLength = 100.0;

double Breadth(int J, double X) {
    const double U = (X - HullLength / 2) / (HullLength / 2);
    return (1.0 + J) * (1.0 - 0.6 * U * U);
}

// The stations stand inside the longitudinals' length: the longitudinals' ends beyond the first and
// last station are loose tails that every generation eats back.
void BuildHull(TSurfaceNetwork& N) {
    for (int J = 0; J < HullLongitudinals; ++J) {
        std::vector<TMVector> P;
        for (int I = 0; I < HullLongitudinalPoints; ++I) {
            const double X = HullLength * I / (HullLongitudinalPoints - 1);
            P.push_back({X, Breadth(J, X), 0.8 * J});
        }
        N.Longitudinal.push_back(N.Add("L" + std::to_string(J), P));
    }
    for (int S = 0; S < HullStations; ++S) {
        const double X = HullLength * (S + 0.5) / HullStations;
        std::vector<TMVector> P;
        for (int J = 0; J < HullLongitudinals; ++J) P.push_back({X, Breadth(J, X), 0.8 * J});
        TXTCurve* C = N.Add("S" + std::to_string(S), P);
        N.Tie(*C, X);
        N.Station.push_back(C);
    }
    N.AddAllToSurface();
}

void BM_RegenerateHullAfterOneCurveMoves(benchmark::State& State) {
    TSurfaceNetwork N;
    BuildHull(N);
    N.Surface->Regenerate();
    TXTPoint* Moved = N.Longitudinal[0]->PointAt(HullLongitudinalPoints / 2);
    const TMVector Home = Moved->GetPosition();
    int Step = 0;
    for (auto _ : State) {
        TMVector P = Home;
        P.Y += (++Step % 2) ? 0.1 : 0.0;
        Moved->SetPosition(P);
        N.Surface->Regenerate();
    }
    const int Interior = (HullStations - 1) * (HullLongitudinals - 1);
    if (!N.Surface->Generated() || N.Surface->Manifold().Faces().Count() <= Interior ||
        N.Surface->Surfaces().Count() < Interior)
        State.SkipWithError("the hull did not generate its patched faces");
    State.counters["faces"] = N.Surface->Manifold().Faces().Count();
    State.counters["patches"] = N.Surface->Surfaces().Count();
    State.counters["edges"] = N.Surface->Manifold().Edges().Count();
    State.counters["tails"] = static_cast<double>(N.Messages.size());
}
BENCHMARK(BM_RegenerateHullAfterOneCurveMoves)->Unit(benchmark::kMillisecond);

}  // namespace
