#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <tuple>
#include <utility>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "curvenet/XTCurve.h"
#include "curvenet/XTEdges.h"
#include "curvenet/XTPatchFace.h"
#include "curvenet/XTReferencePoints.h"
#include "curvenet/XTSurface.h"
#include "foundation/Console.h"
#include "foundation/Errors.h"
#include "foundation/PolyList.h"
#include "foundation/TextFile.h"
#include "tests/foundation/WideRegisters.h"
#include "platform/RecordingGraphics.h"
#include "surfaces/BSurface.h"
#include "surfaces/NPatchFootprint.h"
#include "surfaces/SurfaceList.h"
#include "tests/curvenet/CurveDocument.h"
#include "tests/curvenet/SurfaceDocument.h"
#include "tests/curvenet/FaceLoopNumbers.h"
#include "tests/curvenet/PatchGap.h"

using namespace sarnova;

namespace {

// Curves and one surface of a document; the surface goes first, as it rests on the curves.
struct TNetwork : test::TSurfaceDocument {
    std::vector<std::string> Console;

    explicit TNetwork(std::unique_ptr<TXTSurface> S = std::make_unique<TXTSurface>()) : TSurfaceDocument("Surf", std::move(S)) {
        GConsole->OnLine = [this](const std::string& L) { Console.push_back(L); };
    }
    ~TNetwork() override { GConsole->OnLine = nullptr; }

    TXTCurve& Named(const std::string& Name) { return *static_cast<TXTCurve*>(FindNode(Name)); }
    std::vector<std::string> Texts() const {
        std::vector<std::string> T;
        for (const TInfoMessage& M : Messages) T.push_back(M.Text);
        return T;
    }
    TManifold& M() { return Surface->Manifold(); }
    void Generate() { Surface->Regenerate(); }
};

// Point Index of Holder becomes a bead on Host at Host's place nearest to it.
void BeadOn(TXTCurve& Holder, int Index, TXTCurve& Host) {
    Host.Regenerate();
    TXTSnapTarget S;
    S.Curve = &Host;
    S.Point = Holder.PointAt(Index);
    S.WorldPosition = Holder.PointAt(Index)->GetPosition();
    Host.NearestAddress(S.WorldPosition, S.Address);
    S.Kind = skCurve;
    Holder.ApplySnap(S);
    ASSERT_NE(dynamic_cast<TXTBead*>(Holder.PointAt(Index)), nullptr);
}

// Point Index of Holder repeats point Vertex of Host.
void RepeatVertex(TXTCurve& Holder, int Index, TXTCurve& Host, int Vertex) {
    TXTSnapTarget S;
    S.Curve = &Host;
    S.Point = Holder.PointAt(Index);
    S.WorldPosition = Host.PointAt(Vertex)->GetPosition();
    S.VertexIndex = Vertex;
    S.Kind = skVertex;
    Holder.ApplySnap(S);
    ASSERT_NE(dynamic_cast<TXTPointIndexReference*>(Holder.PointAt(Index)), nullptr);
}

// The square 0..2 x 0..2, its sides as four curves whose ends meet at the corners.
void Square(TNetwork& N) {
    N.Curve("Bottom", {{0, 0, 0}, {2, 0, 0}});
    N.Curve("Right", {{2, 0, 0}, {2, 2, 0}});
    N.Curve("Top", {{2, 2, 0}, {0, 2, 0}});
    N.Curve("Left", {{0, 2, 0}, {0, 0, 0}});
}

void Triangle(TNetwork& N, const TMVector& LastEnd = {0, 0, 0}) {
    N.Curve("A", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    N.Curve("B", {{2, 0, 0}, {1, 2, 0}});
    N.Curve("C", {{1, 2, 0}, LastEnd});
}

int InteriorFaces(TManifold& M) {
    int N = 0;
    for (int I = 0; I < M.Faces().Count(); ++I) N += M.Faces().Face(I)->IsExterior() ? 0 : 1;
    return N;
}

}  // namespace

TEST(XTSurfaceGeneration, CrossingCurvesAreCutAtTheirBeadIntoEdgesMeetingInOneVertex) {
    // A window: the square, and a cross whose arms end on its sides and whose upright rests on the
    // bar at the middle.
    TNetwork N;
    Square(N);
    TXTCurve* Bar = N.Curve("Bar", {{0, 1, 0}, {2, 1, 0}});
    TXTCurve* Upright = N.Curve("Upright", {{1, 0, 0}, {1, 1, 0}, {1, 2, 0}});
    BeadOn(*Bar, 0, N.Named("Left"));
    BeadOn(*Bar, 1, N.Named("Right"));
    BeadOn(*Upright, 0, N.Named("Bottom"));
    BeadOn(*Upright, 1, *Bar);
    BeadOn(*Upright, 2, N.Named("Top"));
    N.Generate();

    EXPECT_TRUE(N.Texts().empty()) << N.Texts().front();
    EXPECT_TRUE(N.Surface->Generated());
    EXPECT_EQ(N.M().Vertices().Count(), 9);
    EXPECT_EQ(N.M().Edges().Count(), 12);
    EXPECT_EQ(InteriorFaces(N.M()), 4);
    TVertex* Centre = N.M().Vertices().FindByPosition({1, 1, 0});
    ASSERT_NE(Centre, nullptr);
    ASSERT_EQ(Centre->EdgeCount(), 4);
    // Two pieces of each of the crossing curves, each piece running between consecutive cut points.
    int OnBar = 0, OnUpright = 0;
    for (int I = 0; I < 4; ++I) {
        auto* E = static_cast<TXTEdge*>(Centre->Edge(I));
        OnBar += E->Curve == Bar;
        OnUpright += E->Curve == Upright;
        EXPECT_EQ(E->StartAddress.SegmentIndex, E->EndAddress.SegmentIndex);
        EXPECT_LT(E->StartAddress.T, E->EndAddress.T);
        TMVector Start;
        E->Curve->F(E->StartAddress, Start);
        EXPECT_LT(VectorDistance(Start, E->Fin1()->GetVertex()->Position), 1e-6) << "start address at the first fin";
    }
    EXPECT_EQ(OnBar, 2);
    EXPECT_EQ(OnUpright, 2);
}

TEST(XTSurfaceGeneration, TriangleGivesThreeEdgesAndTwoFacesBetweenConsoleLines) {
    TNetwork N;
    Triangle(N);
    int Generated = 0, Regenerated = 0;
    N.Surface->OnGenerated = [&](TXTSurface*) { ++Generated; };
    N.Surface->OnRegenerated = [&](TXTSurfaceBase*) {
        EXPECT_EQ(Generated, 1) << "OnGenerated comes first";
        ++Regenerated;
    };
    N.Generate();
    EXPECT_TRUE(N.Messages.empty());
    EXPECT_EQ(N.M().Vertices().Count(), 3);
    EXPECT_EQ(N.M().Edges().Count(), 3);
    EXPECT_EQ(N.M().Faces().Count(), 2);
    EXPECT_EQ(InteriorFaces(N.M()), 1);
    EXPECT_TRUE(N.Surface->Generated());
    EXPECT_TRUE(N.Surface->IsUpToDate());
    EXPECT_EQ(Regenerated, 1);
    ASSERT_EQ(N.Console.size(), 2u);
    EXPECT_EQ(N.Console[0].front(), '[');
    EXPECT_NE(N.Console[0].find("] Begin Generating Surface: Surf"), std::string::npos) << N.Console[0];
    EXPECT_NE(N.Console[1].find("] End Generating Surface: Surf"), std::string::npos) << N.Console[1];
    // Every edge is a Bezier edge by the default options, unless its curve piece spans several
    // cubics (the Bezier would leave the curve), and its fins carry ribbons.
    auto* E = static_cast<TXTEdge*>(N.M().Edges().Edge(0));
    EXPECT_TRUE(E->ForceBezier || E->GetSpline().Count() > 4);
    EXPECT_GT(E->XTFin1()->Ribbon().Count(), 1);

    // Up to date: nothing runs again.
    N.Generate();
    EXPECT_EQ(Regenerated, 1);
    EXPECT_EQ(N.Console.size(), 2u);
}

TEST(XTSurfaceGeneration, TwoCurvesMeetingAtBothEndsReportTheThreeCurvesMessage) {
    TNetwork N;
    N.Curve("Upper", {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
    N.Curve("Lower", {{0, 0, 0}, {1, -1, 0}, {2, 0, 0}});
    int Generated = 0, Regenerated = 0;
    N.Surface->OnGenerated = [&](TXTSurface*) { ++Generated; };
    N.Surface->OnRegenerated = [&](TXTSurfaceBase*) { ++Regenerated; };
    N.Generate();
    EXPECT_EQ(N.Texts(), std::vector<std::string>{"Atleast three curves/edges are required to generate a surface"});
    EXPECT_EQ(N.Messages[0].Sender, N.Surface.get());
    EXPECT_EQ(N.M().Edges().Count(), 2);
    EXPECT_EQ(N.M().Faces().Count(), 0);
    EXPECT_FALSE(N.Surface->Generated());
    EXPECT_EQ(Generated, 0);
    EXPECT_EQ(Regenerated, 1);
    // Not retried until something changes; a change clears the last generation's messages.
    EXPECT_TRUE(N.Surface->IsUpToDate());
    ASSERT_EQ(N.Console.size(), 1u) << "no end line";
    N.Curve("Chord", {{0, 0, 0}, {2, 0, 0}});
    EXPECT_FALSE(N.Surface->IsUpToDate());
    N.Generate();
    // Only the arcs' forced Bezier edges are reported now.
    for (const std::string& T : N.Texts()) EXPECT_NE(T.find(" replaced by one Bezier"), std::string::npos) << T;
    EXPECT_TRUE(N.Surface->Generated());
    // Three edges between two vertices close into three faces.
    EXPECT_EQ(N.M().Faces().Count(), 3);
}

TEST(XTSurfaceGeneration, LooseTailIsEatenBackOneEdgeAndOneMessageAtATime) {
    TNetwork N;
    Triangle(N);
    N.Curve("Tail1", {{0, 0, 0}, {-1, 0, 0}});
    N.Curve("Tail2", {{-1, 0, 0}, {-2, -1, 0.5}});
    N.Generate();
    ASSERT_EQ(N.Texts(), (std::vector<std::string>{
                             "Tail2 ignored between [-1.000, 0.000, 0.000] - [-2.000, -1.000, 0.500]",
                             "Tail1 ignored between [0.000, 0.000, 0.000] - [-1.000, 0.000, 0.000]"}));
    const TMBox& Box = N.Messages[0].Box;
    EXPECT_EQ(Box.Min, (TMVector{-2, -1, 0}));
    EXPECT_EQ(Box.Max, (TMVector{-1, 0, 0.5}));
    EXPECT_EQ(N.M().Vertices().Count(), 3);
    EXPECT_EQ(N.M().Edges().Count(), 3);
    EXPECT_EQ(InteriorFaces(N.M()), 1);
    EXPECT_TRUE(N.Surface->Generated());
}

// Cut points are one vertex within a ten-thousandth of the network's size on every axis (the
// diagonal of its curves' box), whatever the size: the triangle drawn as a model, in metres or in
// millimetres joins its corners alike.
constexpr double SharedVertexShare = 1e-4;

TEST(XTSurfaceGeneration, CutPointsCloserThanTheToleranceOnEveryAxisShareAVertex) {
    const struct {
        TMVector End;  // in tolerances
        bool Shared;
    } Cases[] = {
        {{0, 0, 0}, true},
        {{0.98, -0.98, 0.98}, true},
        {{0, 0, 1.02}, false},
        {{-1.02, 0, 0}, false},
    };
    for (const double Scale : {1e-3, 1.0, 1e3}) {
        const double Tolerance = SharedVertexShare * Scale * std::hypot(2.0, 2.0);
        for (const auto& C : Cases) {
            SCOPED_TRACE("scale " + std::to_string(Scale) + ", end " + std::to_string(C.End.X) + " " + std::to_string(C.End.Z));
            TNetwork N;
            N.Curve("A", {{0, 0, 0}, {Scale, 0, 0}, {2 * Scale, 0, 0}});
            N.Curve("B", {{2 * Scale, 0, 0}, {Scale, 2 * Scale, 0}});
            N.Curve("C", {{Scale, 2 * Scale, 0}, {C.End.X * Tolerance, C.End.Y * Tolerance, C.End.Z * Tolerance}});
            N.Generate();
            EXPECT_EQ(N.Surface->Generated(), C.Shared);
            EXPECT_EQ(N.M().Edges().Count(), C.Shared ? 3 : 0);
            // Unshared, the three pieces are a loose chain eaten from both ends, then too few are left.
            EXPECT_EQ(N.Messages.size(), C.Shared ? 0u : 4u);
        }
    }
}

TEST(XTSurfaceGeneration, PiecesShorterThanTheToleranceMakeNoEdge) {
    // A stub curve shorter than the tolerance: both its ends are the corner's vertex, so it makes no
    // edge and leaves nothing dangling.
    const double Tolerance = SharedVertexShare * std::hypot(2.0, 2.0);
    TNetwork N;
    Triangle(N);
    N.Curve("Stub", {{2, 0, 0}, {2 + 0.6 * Tolerance, 0.4 * Tolerance, -0.8 * Tolerance}});
    N.Generate();
    EXPECT_TRUE(N.Messages.empty()) << N.Texts().front();
    EXPECT_EQ(N.M().Vertices().Count(), 3);
    EXPECT_EQ(N.M().Edges().Count(), 3);
    EXPECT_TRUE(N.Surface->Generated());
}

TEST(XTSurfaceGeneration, CutParametersFollowBeadsOfSurfaceCurvesAndRepeatedBeadsOfOthers) {
    // Host in the surface; Outside holds a bead on it; Repeater repeats that bead.
    const struct {
        const char* What;
        bool OutsideListed, RepeaterListed;
        bool Cut;
    } Cases[] = {
        {"bead of a surface curve", true, false, true},
        {"a surface curve repeats the bead of an outside curve", false, true, true},
        {"both listed", true, true, true},
        {"the bead's curve is not in the surface", false, false, false},
    };
    for (const auto& C : Cases) {
        TNetwork N;
        TXTCurve* Host = N.Curve("Host", {{0, 0, 0}, {4, 0, 0}});
        TXTCurve* Outside = N.Add("Outside", {{1, -1, 0}, {1, 0, 0}, {1, 1, 0}});
        TXTCurve* Repeater = N.Add("Repeater", {{1, 0, 0}, {1, 0, 2}});
        BeadOn(*Outside, 1, *Host);
        RepeatVertex(*Repeater, 0, *Outside, 1);
        if (C.OutsideListed) N.Surface->Curves().Add(Outside);
        if (C.RepeaterListed) N.Surface->Curves().Add(Repeater);
        Repeater->Regenerate();
        TBeadAddress Bead;
        static_cast<TXTBead*>(Outside->PointAt(1))->GetBeadAddress(Bead);
        const TXTSegment* Span = Host->Segments().Items(0);
        std::vector<double> T;
        N.Surface->CutParameters(T, *Host, 0);
        const std::vector<double> Expected = C.Cut ? std::vector<double>{Span->MinT(), Bead.T, Span->MaxT()}
                                                   : std::vector<double>{Span->MinT(), Span->MaxT()};
        EXPECT_EQ(T, Expected) << C.What;
    }
}

TEST(XTSurfaceGeneration, CutParametersOfASpanStartAndEndOnceWhenABeadSitsOnAnEnd) {
    TNetwork N;
    TXTCurve* Host = N.Curve("Host", {{0, 0, 0}, {4, 0, 0}});
    TXTCurve* AtStart = N.Curve("AtStart", {{0, 0, 0}, {0, 2, 0}});
    TXTCurve* Twice1 = N.Curve("Twice1", {{3, 0, 0}, {3, 2, 0}});
    TXTCurve* Twice2 = N.Curve("Twice2", {{3, 0, 0}, {3, -2, 0}});
    BeadOn(*AtStart, 0, *Host);
    BeadOn(*Twice1, 0, *Host);
    BeadOn(*Twice2, 0, *Host);
    const TXTSegment* Span = Host->Segments().Items(0);
    std::vector<double> T;
    N.Surface->CutParameters(T, *Host, 0);
    ASSERT_EQ(T.size(), 3u);
    EXPECT_EQ(T.front(), Span->MinT());
    EXPECT_GT(T[1], Span->MinT());
    EXPECT_EQ(T.back(), Span->MaxT());
}

TEST(XTSurfaceRegeneration, ChangesMakeItStaleAndAFailedGenerationIsTriedAgain) {
    TNetwork N;
    Triangle(N);
    N.Generate();
    ASSERT_TRUE(N.Surface->IsUpToDate());
    // A moved curve point reaches the surface through the node graph.
    N.Named("A").PointAt(1)->SetPosition({1, -0.5, 0});
    EXPECT_FALSE(N.Surface->IsUpToDate());
    N.Generate();
    TXTSurfaceOptions O = N.Surface->Options();
    O.ForceBezierEdges = false;
    N.Surface->SetOptions(O);
    EXPECT_FALSE(N.Surface->IsUpToDate());
    N.Generate();
    EXPECT_FALSE(static_cast<TXTEdge*>(N.M().Edges().Edge(0))->ForceBezier);

    // Without a manager a report raises: the surface stays stale and the hooks are not called.
    N.Curve("Tail", {{0, 0, 0}, {-1, 0, 0}});
    N.Surface->Manager = nullptr;
    int Regenerated = 0;
    N.Surface->OnRegenerated = [&](TXTSurfaceBase*) { ++Regenerated; };
    try {
        N.Generate();
        ADD_FAILURE() << "no exception";
    } catch (const EError& E) {
        EXPECT_STREQ(E.what(), "Tail ignored between [0.000, 0.000, 0.000] - [-1.000, 0.000, 0.000]");
    }
    EXPECT_FALSE(N.Surface->IsUpToDate());
    EXPECT_EQ(Regenerated, 0);
    N.Surface->Manager = &N;
    N.Generate();
    EXPECT_TRUE(N.Surface->IsUpToDate());
    EXPECT_EQ(Regenerated, 1);
}

// Each patch sampled on a 5 x 5 grid, the points in order: what a surface looks like, whichever side
// its patches start at.
std::vector<TMVector> PatchPoints(TXTSurface& S) {
    std::vector<TMVector> P;
    for (int I = 0; I < S.Surfaces().Count(); ++I)
        for (int U = 0; U <= 4; ++U)
            for (int V = 0; V <= 4; ++V) P.push_back(S.Surfaces().Surface(I)->Evaluate(U / 4.0, V / 4.0));
    std::sort(P.begin(), P.end(), [](const TMVector& A, const TMVector& B) {
        return std::tie(A.X, A.Y, A.Z) < std::tie(B.X, B.Y, B.Z);
    });
    return P;
}

// A regeneration that reads its curves as the last one read them keeps every edge and patch and
// gives the same messages again; whatever the generation reads that changed (a name a message
// shows, a point, the curve list) makes it build as a new surface on the curves does.
TEST(XTSurfaceRegeneration, NothingChangedKeepsEverythingAndAnyChangeBuildsAgain) {
    const struct {
        const char* Name;
        std::function<void(TNetwork&)> Edit;
        bool Kept;
    } Cases[] = {
        {"marked stale", [](TNetwork& N) { N.Surface->Changed(); }, true},
        {"point set where it is",
         [](TNetwork& N) { N.Named("A").PointAt(1)->SetPosition(N.Named("A").PointAt(1)->GetPosition()); }, true},
        {"tail renamed", [](TNetwork& N) { N.Named("Tail2").SetName("Stern"); N.Surface->Changed(); }, false},
        {"point moved", [](TNetwork& N) { N.Named("A").PointAt(1)->SetPosition({1, -0.5, 0.3}); }, false},
        {"diagonal taken off", [](TNetwork& N) { N.Surface->Curves().Delete(4); }, false},
    };
    for (const auto& C : Cases) {
        TNetwork N;
        // Two triangles on the diagonal D, a loose tail, every curve bowed so that ribbons matter.
        N.Curve("A", {{0, 0, 0}, {1, -0.2, 0.3}, {2, 0, 0}});
        N.Curve("B", {{2, 0, 0}, {2.2, 1, 0.2}, {2, 2, 0}});
        N.Curve("C", {{2, 2, 0}, {1, 2.2, 0.4}, {0, 2, 0}});
        N.Curve("E", {{0, 2, 0}, {-0.2, 1, 0.1}, {0, 0, 0}});
        N.Curve("D", {{0, 0, 0}, {1, 1, 0.5}, {2, 2, 0}});
        N.Curve("Tail2", {{0, 0, 0}, {-1, -1, 0}});
        N.Generate();
        ASSERT_TRUE(N.Surface->Generated()) << C.Name;
        std::vector<const TSurface*> Before;
        for (int I = 0; I < N.Surface->Surfaces().Count(); ++I) Before.push_back(N.Surface->Surfaces().Surface(I));
        ASSERT_GE(Before.size(), 2u) << C.Name;
        const std::vector<std::string> TextsBefore = N.Texts();
        const std::vector<TMVector> PointsBefore = PatchPoints(*N.Surface);
        N.Console.clear();
        C.Edit(N);
        ASSERT_FALSE(N.Surface->IsUpToDate()) << C.Name;
        N.Generate();
        std::vector<const TSurface*> After;
        for (int I = 0; I < N.Surface->Surfaces().Count(); ++I) After.push_back(N.Surface->Surfaces().Surface(I));
        if (C.Kept) {
            EXPECT_EQ(After, Before) << C.Name;
            EXPECT_EQ(N.Surface->PatchesBuilt(), 0) << C.Name;
        }
        ASSERT_EQ(N.Console.size(), 2u) << C.Name;
        EXPECT_NE(N.Console[0].find("Begin Generating Surface: Surf"), std::string::npos) << C.Name;
        EXPECT_NE(N.Console[1].find("End Generating Surface: Surf"), std::string::npos) << C.Name;
        const std::vector<std::string> Texts = N.Texts();
        const std::vector<TMVector> Points = PatchPoints(*N.Surface);
        // Each change shows in the messages or the surface, so keeping the old one would be seen.
        if (!C.Kept) {
            EXPECT_TRUE(Texts != TextsBefore || Points != PointsBefore) << C.Name;
        }
        // The same curves under a new surface, generated from scratch.
        N.Messages.clear();
        auto Fresh = std::make_unique<TXTSurface>();
        Fresh->SetName("Surf");
        Fresh->Manager = &N;
        for (int I = 0; I < N.Surface->Curves().Count(); ++I) Fresh->Curves().Add(N.Surface->Curves().Curve(I));
        Fresh->Regenerate();
        EXPECT_EQ(Texts, N.Texts()) << C.Name;
        const std::vector<TMVector> Expected = PatchPoints(*Fresh);
        ASSERT_EQ(Points.size(), Expected.size()) << C.Name;
        for (std::size_t I = 0; I < Points.size(); ++I)
            EXPECT_LE(VectorDistance(Points[I], Expected[I]), 1e-12) << C.Name << " sample " << I;
        Fresh.reset();
    }
}

// Curves U0 .. along a sheet of Across x Along faces, Step points of each to a face, and V0 .. across
// it; point J of curve V I is put on curve U J by Rest (where U J has its vertex I * Step). At gives
// the sheet's point at faces I along and J across. Returns the curves along.
std::vector<TXTCurve*> DrawSheet(TNetwork& N, int Across, int Along, int Step, const std::function<TMVector(double, double)>& At,
                                 const std::function<void(TXTCurve&, int, TXTCurve&, int)>& Rest) {
    std::vector<TXTCurve*> U;
    for (int J = 0; J <= Along; ++J) {
        std::vector<TMVector> P;
        for (int I = 0; I <= Across * Step; ++I) P.push_back(At(double(I) / Step, J));
        U.push_back(N.Curve("U" + std::to_string(J), P));
        U.back()->Regenerate();
    }
    for (int I = 0; I <= Across; ++I) {
        std::vector<TMVector> P;
        for (int J = 0; J <= Along; ++J) P.push_back(At(I, J));
        TXTCurve* C = N.Curve("V" + std::to_string(I), P);
        for (int J = 0; J <= Along; ++J) Rest(*C, J, *U[std::size_t(J)], I * Step);
    }
    return U;
}

// The patch type Type (-1 the default scheme), without Bezier edges.
void SetPatchType(TNetwork& N, int Type) {
    if (Type < 0) return;
    TXTSurfaceOptions O = N.Surface->Options();
    O.PatchType = static_cast<TXTPatchType>(Type);
    O.ForceBezierEdges = false;
    N.Surface->SetOptions(O);
}

// A new surface on N's curves with its surface's options, generated from scratch.
std::unique_ptr<TXTSurface> BuiltFromScratch(TNetwork& N) {
    auto Fresh = std::make_unique<TXTSurface>();
    Fresh->SetName("Surf");
    Fresh->Manager = &N;
    Fresh->SetOptions(N.Surface->Options());
    for (int I = 0; I < N.Surface->Curves().Count(); ++I) Fresh->Curves().Add(N.Surface->Curves().Curve(I));
    Fresh->Regenerate();
    return Fresh;
}

// A sheet of faces, the curves across it resting on the vertices of those along it. A point moved on
// the middle curve along reaches every face along that curve and every curve across it, by amounts
// that die away to rounding some twenty faces off: on a sheet of 48 x 48 faces those beyond keep
// their patches (a third of the faces are built again; three quarters when the inputs had to be
// equal to the last bit). The surface is still the one a generation from scratch gives, to rounding, under the
// default scheme and the N-sided ones.
TEST(XTSurfaceRegeneration, AMoveRebuildsTheFacesItReachesAndGivesTheSurfaceFromScratch) {
    const struct {
        int Size, Type;
        bool Local;
    } Cases[] = {{48, -1, true}, {10, sptGregoryNPatch, false}};
    for (const auto& [Size, Type, Local] : Cases) {
        const std::string Name = "type " + std::to_string(Type);
        TNetwork N;
        const auto At = [Size](int I, int J) {
            const double U = double(I) / Size, V = double(J) / Size;
            return TMVector{30 * U, 3.2 * std::sin(1.5 * V) * (1 - 0.5 * std::pow(2 * U - 1, 6)), 2.5 * V * std::sqrt(V) + 0.2 * std::sin(3 * U)};
        };
        const std::vector<TXTCurve*> Along = DrawSheet(N, Size, Size, 1, At, RepeatVertex);
        SetPatchType(N, Type);
        N.Generate();
        const int Patched = N.Surface->PatchesBuilt();
        ASSERT_EQ(Patched, Size * Size + 1) << Name;  // and the outline
        TXTPoint* Moved = Along[Size / 2]->PointAt(Size / 2);
        const TMVector Home = Moved->GetPosition();
        for (const double Lift : {0.01, 0.0}) {
            Moved->SetPosition({Home.X, Home.Y, Home.Z + Lift});
            N.Generate();
            EXPECT_GT(N.Surface->PatchesBuilt(), 0) << Name;
            if (Local) {
                EXPECT_LT(2 * N.Surface->PatchesBuilt(), Patched) << Name;
            }
            std::unique_ptr<TXTSurface> Fresh = BuiltFromScratch(N);
            const double Widest = test::WidestPatchGap(*N.Surface, *Fresh);
            ASSERT_GE(Widest, 0) << Name;
            EXPECT_LE(Widest, 1e-10) << Name << " lift " << Lift;
            Fresh.reset();
        }
    }
}

// Where the ribbons of two surfaces on the same curves differ to the bit, edge by edge (the same
// numbering): "" where they do not.
std::string RibbonDifference(TXTSurface& Kept, TXTSurface& Fresh) {
    TEdges& A = Kept.Manifold().Edges();
    TEdges& B = Fresh.Manifold().Edges();
    if (A.Count() != B.Count()) return "edge counts " + std::to_string(A.Count()) + " and " + std::to_string(B.Count());
    const auto Bits = [](double X) { return std::bit_cast<std::uint64_t>(X); };
    for (int I = 0; I < A.Count(); ++I) {
        auto* E = static_cast<TXTEdge*>(A.Edge(I));
        auto* F = static_cast<TXTEdge*>(B.Edge(I));
        for (int Side = 1; Side <= 2; ++Side) {
            TBSpline& R = (Side == 1 ? E->XTFin1() : E->XTFin2())->Ribbon().Spline();
            TBSpline& Q = (Side == 1 ? F->XTFin1() : F->XTFin2())->Ribbon().Spline();
            const std::string Where = "edge " + std::to_string(I) + " side " + std::to_string(Side);
            if (R.Count() != Q.Count() || R.GetOrder() != Q.GetOrder()) return Where + ": another shape of ribbon";
            R.UpdateKnots();
            Q.UpdateKnots();
            for (int K = 1; K <= R.KnotCount(); ++K)
                if (Bits(R.Knot(K)) != Bits(Q.Knot(K))) return Where + ": knot " + std::to_string(K);
            for (int J = 0; J < R.Count(); ++J) {
                const TRPoint& P = *std::as_const(R).Point(J);
                const TRPoint& O = *std::as_const(Q).Point(J);
                if (Bits(P.X) != Bits(O.X) || Bits(P.Y) != Bits(O.Y) || Bits(P.Z) != Bits(O.Z) || Bits(P.W) != Bits(O.W))
                    return Where + ": point " + std::to_string(J);
            }
        }
    }
    return "";
}

// Sheets drawn by the test's own generator: a few curves along, curves across resting on them by
// vertex references or by beads (one or two points of the curves along to a face), under the default
// scheme, a four-sided and two N-sided ones. After each of a few moves of a point of a curve along,
// anywhere on the sheet and sometimes back home, the surface brought up to date has the messages and
// patches of a surface built from scratch on the same curves, to rounding, and the same faces: the
// same loops in the same order, each from the same fin and the same way round, with the same vertex
// normals, and the same ribbons to the bit. The update keeps the faces as the finder found them
// before, and the finder, which weighs edge lengths, finds the loops of a moved sheet from other edges
// first: every move is compared.
// Long strips follow the sheets (2-3 faces across, 50-56 along; on about half of them the curves
// along have a point mid-face, so that faces are split into pieces; the second curve across is
// knuckled on every other strip): a move there reaches faces far along by rounding alone, and a face
// split into pieces is built again on inputs a rounding apart, not kept.
TEST(XTSurfaceRegeneration, MovesAnywhereGiveTheSurfaceOfABuildFromScratch) {
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    std::mt19937 Random(104);
    const auto Uniform = [&Random](double A, double B) { return std::uniform_real_distribution<double>(A, B)(Random); };
    const auto Pick = [&Random](int A, int B) { return std::uniform_int_distribution<int>(A, B)(Random); };
    const int Types[] = {-1, sptCoonsGregory, sptLSqrsNPatch_C0, sptGregoryNPatch};
    const int Sheets = Long ? 40 : 8;
    const int StripTypes[] = {-1, sptCoonsGregory, sptGregoryNPatch};
    for (int Case = 0; Case < Sheets + (Long ? 12 : 2); ++Case) {
        const bool Strip = Case >= Sheets;
        const int Type = Strip ? StripTypes[(Case - Sheets) % 3] : Types[Case % 4];
        const int Along = Strip ? Pick(50, 56) : Pick(2, Long ? 10 : 5), Across = Strip ? Pick(2, 3) : Pick(2, Long ? 10 : 5);
        const int Step = Pick(1, 2);
        const double Length = Strip ? Uniform(3, 12) : Uniform(2, 40), Breadth = Strip ? Uniform(20, 60) : Uniform(1, 8);
        const double Rise = Uniform(0.2, 3), Bow = Uniform(0, 0.5);
        const auto At = [&](double I, double J) {
            const double U = I / Across, V = J / Along;
            return TMVector{Length * U, Breadth * std::sin(1.4 * V) * (1 - 0.4 * std::pow(2 * U - 1, 4)),
                            Rise * V * V + Bow * std::sin(3 * U)};
        };
        const std::string Name = "case " + std::to_string(Case) + " type " + std::to_string(Type) + ", " +
                                 std::to_string(Across) + " x " + std::to_string(Along);
        TNetwork N;
        const std::vector<TXTCurve*> U =
            DrawSheet(N, Across, Along, Step, At, [&Pick](TXTCurve& C, int J, TXTCurve& Host, int Vertex) {
                if (Pick(0, 1) == 0)
                    RepeatVertex(C, J, Host, Vertex);
                else
                    BeadOn(C, J, Host);
            });
        if (Strip && Case % 2 == 1) N.Named("V1").SetRibbonKind(rkKnuckle);
        SetPatchType(N, Type);
        N.Generate();
        ASSERT_TRUE(N.Surface->Generated()) << Name;
        for (int Move = 0; Move < 3; ++Move) {
            TXTPoint* Moved = U[std::size_t(Pick(0, Along))]->PointAt(Pick(0, Across * Step));
            const TMVector Home = Moved->GetPosition();
            const double Face = Strip ? Breadth / Along : Length / Across;
            Moved->SetPosition({Home.X + Uniform(-0.05, 0.05) * Face, Home.Y + Uniform(-0.1, 0.1) * Face,
                                Home.Z + Uniform(-0.3, 0.3) * Face});
            N.Generate();
            if (Pick(0, 2) == 0) {
                Moved->SetPosition(Home);
                N.Generate();
            }
            const std::string Where = Name + ", move " + std::to_string(Move);
            const std::vector<std::string> Texts = N.Texts();
            N.Messages.clear();
            std::unique_ptr<TXTSurface> Fresh = BuiltFromScratch(N);
            EXPECT_EQ(N.Surface->Generated(), Fresh->Generated()) << Where;
            EXPECT_EQ(test::FaceLoopNumbers(N.Surface->Manifold()), test::FaceLoopNumbers(Fresh->Manifold())) << Where;
            TVertices& Kept = N.Surface->Manifold().Vertices();
            TVertices& Built = Fresh->Manifold().Vertices();
            ASSERT_EQ(Kept.Count(), Built.Count()) << Where;
            for (int I = 0; I < Kept.Count(); ++I)
                EXPECT_LE(VectorDistance(Kept.Vertex(I)->Normal, Built.Vertex(I)->Normal), 1e-11) << Where << ", vertex " << I;
            EXPECT_EQ(Texts, N.Texts()) << Where;
            EXPECT_EQ(N.Surface->GetPatchFaces().Count(), Fresh->GetPatchFaces().Count()) << Where;
            EXPECT_EQ(RibbonDifference(*N.Surface, *Fresh), "") << Where;
            const double Widest = test::WidestPatchGap(*N.Surface, *Fresh);
            ASSERT_GE(Widest, 0) << Where;
            EXPECT_LE(Widest, 1e-11 * Length) << Where;
            Fresh.reset();
            N.Messages.clear();
        }
    }
}

// Long strips drawn by the test's own generator: a few curves across resting on many along (by
// vertex references, some by beads), under the default scheme, a four-sided and an N-sided one, the
// curves across smooth or knuckled. A point moved on a curve along reaches the ribbons of every curve
// across all the way along, by amounts that fade to nothing some twenty-five faces off, where they
// come out to the bit as they were. After each of a few moves, sometimes back home, the ribbons on
// both sides of every edge are to the bit those of a surface built from scratch, and so, to
// rounding, are the patches.
TEST(XTSurfaceRegeneration, RibbonsFarFromAMoveAreThoseOfABuildFromScratch) {
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    std::mt19937 Random(38);
    const auto Uniform = [&Random](double A, double B) { return std::uniform_real_distribution<double>(A, B)(Random); };
    const auto Pick = [&Random](int A, int B) { return std::uniform_int_distribution<int>(A, B)(Random); };
    const int Types[] = {-1, sptCoonsGregory, sptGregoryNPatch};
    for (int Case = 0; Case < (Long ? 24 : 3); ++Case) {
        const int Across = Pick(2, 4), Along = Pick(Long ? 40 : 55, Long ? 90 : 65), Step = Pick(1, 2);
        const double Length = Uniform(3, 12), Breadth = Uniform(20, 60), Rise = Uniform(0.5, 8), Bow = Uniform(0, 0.5);
        const std::string Name = "strip " + std::to_string(Case) + ", " + std::to_string(Across) + " x " + std::to_string(Along);
        TNetwork N;
        const std::vector<TXTCurve*> U = DrawSheet(
            N, Across, Along, Step,
            [&](double I, double J) {
                const double V = J / Along;
                return TMVector{Length * I / Across, Breadth * V, Rise * std::sin(2.5 * V) + Bow * std::sin(3 * I / Across) * (1 + V)};
            },
            [&Pick](TXTCurve& C, int J, TXTCurve& Host, int Vertex) { Pick(0, 3) == 0 ? BeadOn(C, J, Host) : RepeatVertex(C, J, Host, Vertex); });
        if (Case % 2 == 1) N.Named("V1").SetRibbonKind(rkKnuckle);
        SetPatchType(N, Types[Case % 3]);
        N.Generate();
        for (int Move = 0; Move < 3; ++Move) {
            TXTPoint* Moved = U[std::size_t(Pick(0, Along))]->PointAt(Pick(0, Across * Step));
            const TMVector Home = Moved->GetPosition();
            Moved->SetPosition(VectorAdd(Home, {Uniform(-0.05, 0.05), Uniform(-0.1, 0.1), Uniform(-0.3, 0.3)}));
            N.Generate();
            if (Pick(0, 2) == 0) {
                Moved->SetPosition(Home);
                N.Generate();
            }
            const std::string Where = Name + ", move " + std::to_string(Move);
            ASSERT_TRUE(N.Surface->Generated()) << Where;
            std::unique_ptr<TXTSurface> Fresh = BuiltFromScratch(N);
            EXPECT_EQ(RibbonDifference(*N.Surface, *Fresh), "") << Where;
            const double Widest = test::WidestPatchGap(*N.Surface, *Fresh);
            EXPECT_TRUE(Widest >= 0 && Widest <= 1e-11 * Breadth) << Where << ": " << Widest;
        }
    }
}

// Tubes drawn by the test's own generator: closed rings round an axis, each leaning and swelling
// its own way, and curves along the tube through the rings' points (by vertex references or beads),
// each with a point between every two rings. The rings' loops are where the tube ends, so the faces
// are the finder's to say after every move. After each of a few moves of any point (a crossing or
// not, sometimes back home) the surface brought up to date is the one built from scratch.
TEST(XTSurfaceRegeneration, MovesOnClosedRingsGiveTheSurfaceOfABuildFromScratch) {
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    std::mt19937 Random(1041);
    const auto Uniform = [&Random](double A, double B) { return std::uniform_real_distribution<double>(A, B)(Random); };
    const auto Pick = [&Random](int A, int B) { return std::uniform_int_distribution<int>(A, B)(Random); };
    for (int Case = 0; Case < (Long ? 24 : 4); ++Case) {
        const int Type = Case % 2 == 0 ? -1 : sptGregoryNPatch;
        const int Rings = Pick(3, Long ? 7 : 4), Around = 2 * Pick(3, Long ? 7 : 4);
        const double Pitch = Uniform(0.5, 4), Radius = Uniform(1, 3), Swell = Uniform(0, 0.4), Lean = Uniform(0, 0.3);
        const auto At = [&](double A, double Ring) {
            const double R = Radius * (1 + Swell * std::sin(1.3 * Ring));
            return TMVector{R * std::cos(A), R * std::sin(A), Pitch * Ring + Lean * std::cos(A + Ring)};
        };
        const std::string Name = "case " + std::to_string(Case) + " type " + std::to_string(Type) + ", " +
                                 std::to_string(Rings) + " rings of " + std::to_string(Around);
        TNetwork N;
        std::vector<TXTCurve*> Curves;
        for (int K = 0; K < Rings; ++K) {
            std::vector<TMVector> P;
            for (int I = 0; I <= Around; ++I) P.push_back(At(2 * std::numbers::pi * (I % Around) / Around, K));
            Curves.push_back(N.Curve("Ring" + std::to_string(K), P));
            Curves.back()->Regenerate();
        }
        const bool ByVertex = Pick(0, 1) == 0;
        for (int G = 0; G < Around; G += Pick(1, 2)) {
            std::vector<TMVector> P;
            for (int H = 0; H <= 2 * (Rings - 1); ++H) P.push_back(At(2 * std::numbers::pi * G / Around, H / 2.0));
            TXTCurve* C = N.Curve("Along" + std::to_string(G), P);
            for (int K = 0; K < Rings; ++K)
                if (ByVertex)
                    RepeatVertex(*C, 2 * K, *Curves[std::size_t(K)], G);
                else
                    BeadOn(*C, 2 * K, *Curves[std::size_t(K)]);
            Curves.push_back(C);
        }
        SetPatchType(N, Type);
        N.Generate();
        ASSERT_TRUE(N.Surface->Generated()) << Name << ": " << (N.Messages.empty() ? "" : N.Messages.front().Text);
        const double Size = Pitch * Rings + 2 * Radius;
        for (int Move = 0; Move < 4; ++Move) {
            TXTCurve* C = Curves[std::size_t(Pick(0, int(Curves.size()) - 1))];
            TXTPoint* Moved = C->PointAt(Pick(0, C->PointCount() - 2));
            const TMVector Home = Moved->GetPosition();
            const double Step = 0.1 * std::min(Pitch, Radius);
            Moved->SetPosition({Home.X + Uniform(-Step, Step), Home.Y + Uniform(-Step, Step), Home.Z + Uniform(-Step, Step)});
            N.Generate();
            if (Pick(0, 2) == 0) {
                Moved->SetPosition(Home);
                N.Generate();
            }
            EXPECT_EQ(test::DifferenceFromScratch(*N.Surface, N, 1e-12 * Size), "")
                << Name << ", move " << Move << " of a point of " << C->GetName();
        }
    }
}

// A closed tube of five rings of eight points, uneven ovals bent along, and a curve along it through
// every ring's point (a vertex reference on each ring): its faces are the finder's to say. A crossing
// nudged by a hair keeps the faces without the finder, which would only have found them again; one
// moved a fifth of the rings' spacing is looked at by the finder anew. Either way the surface is the
// one built from scratch, under the default scheme and the N-sided Gregory one.
TEST(XTSurfaceRegeneration, ANudgedCrossingOfAClosedTubeKeepsItsFacesWithoutTheFinder) {
    for (const int Type : {-1, int(sptGregoryNPatch)}) {
        TNetwork N;
        constexpr int Rings = 5, Around = 8;
        const auto On = [](int Point, double Ring) {
            const double A = 2 * std::numbers::pi * Point / Around;
            // Uneven, so that no two lengths the finder compares come out equal: a tie, which the
            // finder breaks by the numbering, a nudge could break the other way.
            const double Uneven = 0.07 * std::sin(3.1 * Point + 1.7 * Ring);
            return TMVector{(2 + 0.3 * Ring + Uneven) * std::cos(A), 1.4 * std::sin(A) + 0.1 * Ring * Ring, 1.7 * Ring + 0.2 * std::sin(A + Ring)};
        };
        std::vector<TXTCurve*> Ring;
        for (int K = 0; K < Rings; ++K) {
            std::vector<TMVector> P;
            for (int I = 0; I <= Around; ++I) P.push_back(On(I % Around, K));
            Ring.push_back(N.Curve("R" + std::to_string(K), P));
            Ring.back()->Regenerate();
        }
        for (int I = 0; I < Around; ++I) {
            std::vector<TMVector> P;
            for (int K = 0; K < Rings; ++K) P.push_back(On(I, K));
            TXTCurve* C = N.Curve("A" + std::to_string(I), P);
            for (int K = 0; K < Rings; ++K) RepeatVertex(*C, K, *Ring[std::size_t(K)], I);
        }
        SetPatchType(N, Type);
        N.Generate();
        ASSERT_TRUE(N.Surface->Generated()) << Type;
        TXTPoint* Crossing = Ring[2]->PointAt(3);
        const TMVector Home = Crossing->GetPosition();
        for (const auto& [Lift, Finds] : {std::pair{1e-7, false}, std::pair{0.35, true}}) {
            Crossing->SetPosition({Home.X, Home.Y, Home.Z + Lift});
            N.Generate();
            EXPECT_EQ(N.Surface->FinderRan(), Finds) << Type << ", lift " << Lift;
            EXPECT_EQ(test::DifferenceFromScratch(*N.Surface, N, 1e-12 * 10), "") << Type << ", lift " << Lift;
        }
    }
}

// An L of three cells in a sheet of three by three, each side its own curve of nine points: the
// shortest loops miss the L, and the faces are the loops the order of the curves round the vertices
// gives. One side is reshaped by its point next to a vertex, the vertices staying where they are to
// the last bit. Swung along the sheet, it leaves the vertex in another order among its neighbours,
// and a build from scratch finds other faces; lifted off the sheet, the order stays and the faces are
// kept without the finder. Either way, and back home, the surface brought up to date is the one
// built from scratch.
TEST(XTSurfaceRegeneration, ACurveReshapedBetweenUnmovedVerticesGivesTheFacesOfABuildFromScratch) {
    const auto Shape = [](double X, double Y) { return TMVector{X, Y, 0.08 * X * X - 0.05 * (Y - 1) * (Y - 1) + 0.02 * X * Y}; };
    TNetwork N;
    std::map<std::string, TXTCurve*> Side;
    const auto Draw = [&](const std::string& Name, double X0, double Y0, double DX, double DY) {
        if (Name == "H1_1" || Name == "V1_1") return;  // the cells joined into the L
        std::vector<TMVector> P;
        for (int I = 0; I < 9; ++I) P.push_back(Shape(X0 + I / 8.0 * DX, Y0 + I / 8.0 * DY));
        Side[Name] = N.Curve(Name, P);
    };
    for (int J = 0; J <= 3; ++J)
        for (int I = 0; I < 3; ++I) Draw("H" + std::to_string(I) + "_" + std::to_string(J), I, J, 1, 0);
    for (int I = 0; I <= 3; ++I)
        for (int J = 0; J < 3; ++J) Draw("V" + std::to_string(I) + "_" + std::to_string(J), I, J, 0, 1);
    N.Generate();
    ASSERT_TRUE(N.Surface->Generated());
    const std::vector<std::vector<int>> Drawn = test::FaceLoopNumbers(N.M());
    // The side up from the L's corner at (2, 1).
    TXTPoint* Moved = Side["V2_1"]->PointAt(1);
    const TMVector Home = Moved->GetPosition(), Corner = Side["V2_1"]->PointAt(0)->GetPosition();
    // Each from the one before: whether a build from scratch finds other faces than those drawn, and
    // whether the order round the vertex is another than the last time the finder ran.
    const struct {
        const char* Name;
        TMVector To;
        bool OtherFaces, OtherOrder;
    } Cases[] = {{"lifted", VectorAdd(Corner, {0, 0, 0.3}), false, false},
                 {"swung along the sheet", VectorAdd(Corner, {0.3, 0, 0}), true, true},
                 {"home again", Home, false, true},
                 {"swung back and down", VectorAdd(Corner, {0, -0.3, 0}), true, true},
                 {"home", Home, false, true}};
    for (const auto& Case : Cases) {
        Moved->SetPosition(Case.To);
        N.Generate();
        EXPECT_EQ(N.Surface->FinderRan(), Case.OtherOrder) << Case.Name;
        EXPECT_EQ(test::DifferenceFromScratch(*N.Surface, N, 1e-9), "") << Case.Name;
        EXPECT_EQ(test::FaceLoopNumbers(N.M()) != Drawn, Case.OtherFaces) << Case.Name;
        N.Messages.clear();
    }
}

// Ruled sheets drawn by the test's own generator: the straight lines of both families of a saddle
// z = k x y, unevenly spaced, with some inner pieces of the lines left out, so that faces of six
// sides or more with straight corners, L-shaped faces and T-junctions lie beside plain quads. The
// finder may close the outline and leave such a face open, and a move can turn which loop it leaves
// open, and with it the way every face runs and the order of the faces. After each of a few moves of
// a crossing, sometimes back home, the surface brought up to date is the one built from scratch:
// the same faces the same way round, and the patches, sampled leaf by leaf, to rounding.
TEST(XTSurfaceRegeneration, MovesOnRuledSheetsWithPiecesLeftOutGiveTheSurfaceOfABuildFromScratch) {
    const int Types[] = {-1, sptCoonsGregory, sptGregoryNPatch};
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    std::mt19937 Random(1104);
    const auto Uniform = [&Random](double A, double B) { return std::uniform_real_distribution<double>(A, B)(Random); };
    const auto Pick = [&Random](int A, int B) { return std::uniform_int_distribution<int>(A, B)(Random); };
    for (int Case = 0; Case < (Long ? 90 : 12); ++Case) {
        const int Type = Long ? Types[Case % 3] : -1;
        const int NX = Pick(3, 6), NY = Pick(3, 6);
        const double Size = Uniform(2, 20), Twist = Uniform(0.2, 1.2) / Size;
        // The lines' places, unevenly spaced.
        std::vector<double> X{0}, Y{0};
        for (int I = 0; I < NX; ++I) X.push_back(X.back() + Size / NX * Uniform(0.6, 1.4));
        for (int J = 0; J < NY; ++J) Y.push_back(Y.back() + Size / NY * Uniform(0.6, 1.4));
        const auto At = [&](int I, int J) { return TMVector{X[std::size_t(I)], Y[std::size_t(J)], Twist * X[std::size_t(I)] * Y[std::size_t(J)]}; };
        // Which pieces are drawn: Along[I][J] joins (I, J) to (I, J + 1), Across[I][J] (I, J) to (I + 1, J).
        // The outline stays whole; an inner piece goes where no crossing is then left with one piece,
        // and the pieces still hang together.
        std::vector<std::vector<char>> Along(std::size_t(NX + 1), std::vector<char>(std::size_t(NY), 1));
        std::vector<std::vector<char>> Across(std::size_t(NX), std::vector<char>(std::size_t(NY + 1), 1));
        // Calls Visit(I, J, Drawn) for the crossings next to (I, J), Drawn whether the piece there is.
        const auto Beside = [&](int I, int J, const std::function<void(int, int, bool)>& Visit) {
            if (J < NY) Visit(I, J + 1, Along[std::size_t(I)][std::size_t(J)] != 0);
            if (J > 0) Visit(I, J - 1, Along[std::size_t(I)][std::size_t(J - 1)] != 0);
            if (I < NX) Visit(I + 1, J, Across[std::size_t(I)][std::size_t(J)] != 0);
            if (I > 0) Visit(I - 1, J, Across[std::size_t(I - 1)][std::size_t(J)] != 0);
        };
        const auto Degree = [&](int I, int J) {
            int D = 0;
            Beside(I, J, [&D](int, int, bool Drawn) { D += Drawn ? 1 : 0; });
            return D;
        };
        const auto Connected = [&]() {
            std::vector<char> Seen(std::size_t((NX + 1) * (NY + 1)), 0);
            std::vector<std::pair<int, int>> Stack{{0, 0}};
            Seen[0] = 1;
            while (!Stack.empty()) {
                const auto [I, J] = Stack.back();
                Stack.pop_back();
                Beside(I, J, [&](int A, int B, bool Drawn) {
                    if (Drawn && !Seen[std::size_t(A * (NY + 1) + B)]) {
                        Seen[std::size_t(A * (NY + 1) + B)] = 1;
                        Stack.push_back({A, B});
                    }
                });
            }
            for (int I = 0; I <= NX; ++I)
                for (int J = 0; J <= NY; ++J)
                    if (Degree(I, J) > 0 && !Seen[std::size_t(I * (NY + 1) + J)]) return false;
            return true;
        };
        const int Leave = Pick(1, std::max(1, (NX - 1) * NY / 3 + (NY - 1) * NX / 3));
        for (int Tries = 0, Left = 0; Left < Leave && Tries < 200; ++Tries) {
            const bool OnAlong = Pick(0, 1) == 0;
            const int I = OnAlong ? Pick(1, NX - 1) : Pick(0, NX - 1), J = OnAlong ? Pick(0, NY - 1) : Pick(1, NY - 1);
            char& Piece = OnAlong ? Along[std::size_t(I)][std::size_t(J)] : Across[std::size_t(I)][std::size_t(J)];
            if (!Piece) continue;
            Piece = 0;
            const int EndI = OnAlong ? I : I + 1, EndJ = OnAlong ? J + 1 : J;
            if (Degree(I, J) == 1 || Degree(EndI, EndJ) == 1 || !Connected())
                Piece = 1;
            else
                ++Left;
        }
        // Every unbroken run of pieces is one curve with a point at each crossing; the lines across
        // rest on the lines along wherever both pass.
        const std::string Name = "case " + std::to_string(Case) + " type " + std::to_string(Type) + ", " + std::to_string(NX) +
                                 " x " + std::to_string(NY);
        TNetwork N;
        std::map<std::pair<int, int>, std::pair<TXTCurve*, int>> OnAlong;
        std::vector<std::pair<TXTCurve*, int>> Crossings;
        // Calls Draw(Line, From, To) for every unbroken run of the pieces Drawn(Line, K) of each line.
        const auto Runs = [](int Lines, int Pieces, const std::function<bool(int, int)>& Drawn,
                             const std::function<void(int, int, int)>& Draw) {
            for (int L = 0; L <= Lines; ++L)
                for (int K = 0; K < Pieces; ++K) {
                    if (!Drawn(L, K)) continue;
                    const int From = K;
                    while (K < Pieces && Drawn(L, K)) ++K;
                    Draw(L, From, K);
                }
        };
        Runs(NX, NY, [&](int I, int J) { return Along[std::size_t(I)][std::size_t(J)] != 0; }, [&](int I, int From, int To) {
            std::vector<TMVector> P;
            for (int J = From; J <= To; ++J) P.push_back(At(I, J));
            TXTCurve* C = N.Curve("A" + std::to_string(I) + "_" + std::to_string(From), P);
            C->Regenerate();
            for (int J = From; J <= To; ++J) OnAlong[{I, J}] = {C, J - From};
        });
        Runs(NY, NX, [&](int J, int I) { return Across[std::size_t(I)][std::size_t(J)] != 0; }, [&](int J, int From, int To) {
            std::vector<TMVector> P;
            for (int I = From; I <= To; ++I) P.push_back(At(I, J));
            TXTCurve* C = N.Curve("B" + std::to_string(J) + "_" + std::to_string(From), P);
            for (int I = From; I <= To; ++I)
                if (const auto It = OnAlong.find({I, J}); It != OnAlong.end()) {
                    RepeatVertex(*C, I - From, *It->second.first, It->second.second);
                    Crossings.push_back(It->second);
                }
        });
        SetPatchType(N, Type);
        N.Generate();
        ASSERT_TRUE(N.Surface->Generated()) << Name << ": " << (N.Messages.empty() ? "" : N.Messages.front().Text);
        for (int Move = 0; Move < 6; ++Move) {
            const auto [C, K] = Crossings[std::size_t(Pick(0, int(Crossings.size()) - 1))];
            TXTPoint* Moved = C->PointAt(K);
            const TMVector Home = Moved->GetPosition();
            const double Step = 0.15 * Size / std::max(NX, NY);
            Moved->SetPosition(VectorAdd(Home, {Uniform(-Step, Step), Uniform(-Step, Step), Uniform(-Step, Step)}));
            N.Generate();
            if (Pick(0, 3) == 0) {
                Moved->SetPosition(Home);
                N.Generate();
            }
            EXPECT_EQ(test::DifferenceFromScratch(*N.Surface, N, 1e-11 * Size), "")
                << Name << ", move " << Move << " of point " << K << " of " << C->GetName();
            N.Messages.clear();
        }
    }
}

TEST(XTSurfaceRegeneration, CurveNamesThatFindNoNodeAreDroppedAndNamedOnTheConsole) {
    TNetwork N;
    Triangle(N);
    N.Surface->Curves().AddByName("Ghost");
    N.Generate();
    ASSERT_EQ(N.Surface->Curves().Count(), 3);
    EXPECT_EQ(N.Console.front(), "Surface Surf: curve Ghost not found, removed from the surface's curves");
    EXPECT_TRUE(N.Surface->Generated());
}

namespace {

// A face that builds a one-bilinear-patch "surface" and logs what the surface asks of it.
class TLoggingFace : public TFace, public IXTPatchFace {
public:
    explicit TLoggingFace(TManifold* M, std::vector<std::string>& Log) : TFace(M), FLog(Log) {}
    void BuildPatch(const TXTSurfaceOptions& Options, const TXTReportRoutine& Report, TXTSurface&) override {
        FLog.push_back("build " + std::to_string(Index()) + " " + SurfacePatchTypeToText(Options.PatchType));
        Patch.reset();
        if (IsExterior()) return;
        Patch = std::make_unique<TBSplineSurface>();
        if (Options.PatchType == sptCoons) {
            TInfoMessage M;
            M.Text = "patched " + std::to_string(Index());
            Report(M);
        }
    }
    void CollectFaces(TFaces& List) override { List.Add(this); }
    TSurface* PatchSurface() const override { return Patch.get(); }
    void DrawWithOptions(IGraphics&, std::uint16_t Options, double) override {
        FLog.push_back("draw " + std::to_string(Options));
    }
    void AddParameterLines(TPolylineList&, int SurfaceCount) override {
        FLog.push_back("lines of " + std::to_string(SurfaceCount));
    }
    void AddPolygons(TPolygonList&, std::uint8_t Purpose) override { FLog.push_back("polygons " + std::to_string(Purpose)); }
    int Index() const { return Container() ? Container()->IndexOf(this) : -1; }

    std::unique_ptr<TBSplineSurface> Patch;

private:
    std::vector<std::string>& FLog;
};

class TLoggingSurface : public TXTSurface {
public:
    std::vector<std::string> Log;

protected:
    std::unique_ptr<TFace> NewFace(TManifold* M) override { return std::make_unique<TLoggingFace>(M, Log); }
};

}  // namespace

TEST(XTSurfaceFaces, EveryFaceBuildsItsPatchInOrderAndTheSurfacesAreCollected) {
    auto Owned = std::make_unique<TLoggingSurface>();
    TLoggingSurface& S = *Owned;
    TNetwork N(std::move(Owned));
    Square(N);
    TXTSurfaceOptions O;
    O.PatchType = sptCoons;
    S.SetOptions(O);
    N.Generate();
    ASSERT_EQ(N.M().Faces().Count(), 2);
    EXPECT_EQ(S.Log, (std::vector<std::string>{"build 0 sptCoons", "build 1 sptCoons"}));
    // Reports of the faces go to the surface's messages.
    ASSERT_EQ(N.Messages.size(), 1u);
    EXPECT_EQ(N.Messages[0].Sender, &S);
    EXPECT_EQ(S.PatchFaces().Count(), 2);
    ASSERT_EQ(S.Surfaces().Count(), 1);
    for (int I = 0; I < 2; ++I) {
        auto* F = static_cast<TLoggingFace*>(N.M().Faces().Face(I));
        if (F->Patch) {
            EXPECT_EQ(S.Surfaces().Surface(0), F->Patch.get());
        }
    }

    // Subdivision patches hold polygons: the faces are collected, no surface.
    O.PatchType = sptSubdivision;
    S.SetOptions(O);
    N.Generate();
    EXPECT_EQ(S.PatchFaces().Count(), 2);
    EXPECT_EQ(S.Surfaces().Count(), 0);

    // Output goes to every face with the surface count.
    S.Log.clear();
    TRecordingGraphics G;
    S.DrawWithOptions(G, 1u << sdoSurfaces, 1.0);
    EXPECT_EQ(S.Log, (std::vector<std::string>{"draw 128", "draw 128"}));
    O.PatchType = sptGregory;
    S.SetOptions(O);
    TPolylineList Lines;
    S.AddParameterLines(Lines);
    EXPECT_EQ(S.Log.back(), "lines of 1");
}

TEST(XTSurfaceFaces, DrawingWithOptionsDrawsOnlyWhatItsBitsAsk) {
    const struct {
        std::uint16_t Bits;
        int Handles;
        bool Lines;
    } Cases[] = {
        {0, 0, false},
        {1u << sdoVertices, 4, false},
        {1u << sdoEdges, 0, true},
        // The patch face draws its four sides.
        {1u << sdoLocalEdges, 0, true},
    };
    for (const auto& C : Cases) {
        TNetwork N;
        Square(N);
        TRecordingGraphics G;
        N.Surface->DrawWithOptions(G, C.Bits, 0.1);
        EXPECT_TRUE(N.Surface->IsUpToDate()) << "regenerated first";
        const auto Names = G.Names();
        EXPECT_EQ(std::count(Names.begin(), Names.end(), "EditHandle"), C.Handles) << C.Bits;
        EXPECT_EQ(!Names.empty() && C.Handles == 0, C.Lines) << C.Bits;
    }
}

// Drawing libraries may leave the upper halves of the wide registers in use; the generation asked
// for by a drawing must not run with them so (every instruction of its arithmetic would wait on them).
TEST(XTSurfaceGeneration, AGenerationAskedForWhileDrawingClearsTheWideRegistersFirst) {
#if defined(SARNOVA_WIDE_REGISTERS)
    if (!test::SaysWhatRegistersAreInUse()) GTEST_SKIP() << "the processor does not say which registers are in use";
    TNetwork N;
    Square(N);
    TRecordingGraphics G;
    test::LeaveUpperHalvesInUse();
    N.Surface->DrawWithOptions(G, 1u << sdoEdges, 0.1);
    EXPECT_FALSE(test::UpperHalvesInUse());
    EXPECT_TRUE(N.Surface->IsUpToDate());
    EXPECT_EQ(InteriorFaces(N.M()), 1);
#else
    GTEST_SKIP() << "no wide registers here";
#endif
}

TEST(XTSurfaceText, TheBlockReadsBackWithOrWithoutItsOptionsLine) {
    TNetwork N;
    Square(N);
    N.Surface->SetOptions(soCoonsBezier);
    TTextWriter W;
    N.Surface->SaveToText(W);
    EXPECT_EQ(W.Text(), "Name=Surf\nOptions=" + SurfaceOptionsToText(soCoonsBezier) +
                            "\nNumCurves=4\nBottom\nRight\nTop\nLeft\n");

    // Read before its curves exist: the names resolve at the first regeneration.
    test::TCurveDocument Later;
    TXTSurface Copy;
    Copy.Manager = &Later;
    TTextReader R(W.Text());
    Copy.LoadFromText(R);
    EXPECT_EQ(Copy.GetName(), "Surf");
    EXPECT_TRUE(SameSurfaceOptions(Copy.Options(), soCoonsBezier));
    Later.Add("Left", {{0, 2, 0}, {0, 0, 0}});
    Later.Add("Top", {{2, 2, 0}, {0, 2, 0}});
    Later.Add("Right", {{2, 0, 0}, {2, 2, 0}});
    Later.Add("Bottom", {{0, 0, 0}, {2, 0, 0}});
    Copy.Regenerate();
    EXPECT_TRUE(Copy.Generated());
    EXPECT_EQ(Copy.Manifold().Edges().Count(), 4);
    TTextWriter Again;
    Copy.SaveToText(Again);
    EXPECT_EQ(Again.Text(), W.Text());

    // Without the options line the options stay as they were and the second line is the count.
    TXTSurface Plain;
    Plain.SetOptions(soSubdivision);
    TTextReader R2("Name=P\nNumCurves=2\nA\nB\n");
    Plain.LoadFromText(R2);
    EXPECT_TRUE(SameSurfaceOptions(Plain.Options(), soSubdivision));
    ASSERT_EQ(Plain.Curves().Count(), 2);
    EXPECT_EQ(Plain.Curves().Reference(1).GetName(), "B");

    TXTSurface Bad;
    TTextReader R3("Name=P\nNumCurves=two\n");
    EXPECT_THROW(Bad.LoadFromText(R3), EConvertError);
    // A damaged count stops at the end of the text instead of adding empty names for ever.
    TXTSurface Short;
    TTextReader R4("Name=P\nNumCurves=2000000000\nA\nB");
    try {
        Short.LoadFromText(R4);
        ADD_FAILURE() << "read past the end";
    } catch (const EError& E) {
        EXPECT_STREQ(E.what(), "TXTSurfaceBase.LoadFromText - The list of curve names ends early");
    }

    // An entry that does not resolve keeps its name in the block.
    TXTSurface Unresolved;
    Unresolved.Curves().AddByName("Gone");
    TTextWriter W2;
    Unresolved.SaveToText(W2);
    EXPECT_NE(W2.Text().find("NumCurves=1\nGone\n"), std::string::npos);
}

TEST(XTSurfaceText, ExportWithCurvesWritesTheCurvesThenTheSurface) {
    const std::filesystem::path Dir = std::filesystem::temp_directory_path() / "xtsurface-export";
    std::filesystem::create_directories(Dir);
    TNetwork N;
    Square(N);
    N.Surface->ExportWithCurves(Dir / "square.geo");
    const std::vector<std::string> Lines = ReadFileLines(Dir / "square.geo");

    // Read back as a document would: the curves, then the surface on them.
    test::TCurveDocument Doc;
    TXTSurface Copy;
    Copy.Manager = &Doc;
    TTextReader R(ReadFileText(Dir / "square.geo"));
    std::vector<std::string> Keywords;
    while (!R.Eof()) {
        const std::string Keyword = R.ReadLine();
        if (Keyword.empty()) continue;
        Keywords.push_back(Keyword);
        if (Keyword == "[TXTCurve]") {
            Doc.Add("", {}, false)->LoadFromText(R);
        } else {
            Copy.LoadFromText(R);
        }
    }
    EXPECT_EQ(Keywords, (std::vector<std::string>{"[TXTCurve]", "[TXTCurve]", "[TXTCurve]", "[TXTCurve]", "[TXTSurface]"}));
    EXPECT_EQ(Lines.back(), "");
    ASSERT_EQ(Doc.Curves.size(), 4u);
    EXPECT_EQ(Doc.Curves[2]->GetName(), "Top");
    EXPECT_EQ(test::Saved(*Doc.Curves[2]), test::Saved(N.Named("Top")));
    Copy.Regenerate();
    EXPECT_EQ(Copy.Manifold().Edges().Count(), 4);

    // The generated manifold of the square: four vertices and edges, the inside and outside faces.
    N.Generate();
    N.M().SaveToFile(Dir / "square.man");
    int V = 0, E = 0, F = 0;
    for (const std::string& L : ReadFileLines(Dir / "square.man")) {
        V += L.starts_with("V ");
        E += L.starts_with("E ");
        F += L.starts_with("F");
    }
    EXPECT_EQ(std::vector<int>({V, E, F}), std::vector<int>({4, 4, 2}));

    // A failed write raises and leaves no file.
    EXPECT_THROW(N.Surface->ExportWithCurves(Dir / "missing" / "x.geo"), EInOutError);
    EXPECT_FALSE(std::filesystem::exists(Dir / "missing" / "x.geo"));
    std::filesystem::remove_all(Dir);
}

TEST(XTSurfaceFaces, ACopyRestsOnTheSameCurvesWithItsOwnManifold) {
    TNetwork N;
    Square(N);
    N.Surface->Curves().AddByName("Gone");
    TMBox Box;
    N.Surface->GetExtents(Box);
    EXPECT_EQ(Box.Min, (TMVector{0, 0, 0}));
    EXPECT_EQ(Box.Max, (TMVector{2, 2, 0}));
    N.Generate();
    TPolylineList Lines;
    N.Surface->AddEdgeCurves(Lines);
    EXPECT_EQ(Lines.Count(), 4);

    TXTSurface Copy;
    Copy.Manager = &N;
    Copy.Assign(*N.Surface);
    ASSERT_EQ(Copy.Curves().Count(), 4);
    EXPECT_EQ(Copy.Curves().Curve(3), &N.Named("Left"));
    EXPECT_EQ(Copy.Manifold().Edges().Count(), 4);
    EXPECT_EQ(Copy.Manifold().Faces().Count(), 2);
    auto* E = static_cast<TXTEdge*>(Copy.Manifold().Edges().Edge(0));
    EXPECT_EQ(E->Curve, &N.Named("Bottom"));
    EXPECT_NE(E, N.M().Edges().Edge(0));
}
