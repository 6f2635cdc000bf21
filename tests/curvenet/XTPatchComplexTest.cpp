#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "curvenet/XTConstraints.h"
#include "curvenet/XTCurve.h"
#include "curvenet/XTEdges.h"
#include "curvenet/XTPatchComplex.h"
#include "curvenet/XTReferencePoints.h"
#include "curvenet/XTSnapQuery.h"
#include "surfaces/Gregory.h"
#include "surfaces/SurfaceList.h"
#include "tests/curvenet/CurveDocument.h"
#include "tests/curvenet/XTPatchFixtures.h"

using namespace sarnova;

namespace {

struct TSplitNet : test::TCurveDocument {
    TXTSurface Surface;
    explicit TSplitNet(const TXTSurfaceOptions& Options = {}) {
        Surface.SetName("Surf");
        Surface.Manager = this;
        Surface.SetOptions(Options);
    }
    ~TSplitNet() override { Surface.Clear(); }
    TXTCurve* Curve(const std::string& Name, const std::vector<TMVector>& Points) {
        TXTCurve* C = Add(Name, Points);
        Surface.Curves().Add(C);
        return C;
    }
    // Closed loop of straight curves through the corners.
    void Loop(const std::vector<TMVector>& Corners) {
        for (std::size_t I = 0; I < Corners.size(); ++I)
            Curve("C" + std::to_string(I), {Corners[I], Corners[(I + 1) % Corners.size()]});
    }
    // The leaf faces without the outside face, which the list also holds.
    const TFaces& Generate() {
        Surface.Regenerate();
        Inside.Clear();
        const TFaces& All = Surface.PatchFaces();
        for (int I = 0; I < All.Count(); ++I)
            if (!All.Face(I)->IsExterior()) Inside.Add(All.Face(I));
        return Inside;
    }
    TXTPatchFaces Inside;
    std::vector<std::string> Texts() const {
        std::vector<std::string> T;
        for (const TInfoMessage& M : Messages) T.push_back(M.Text);
        return T;
    }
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
}

TXTSurfaceOptions With(bool Regular, bool Irregular, bool Triangles = false, bool Join = false) {
    TXTSurfaceOptions O;
    O.UseRegularSubdivision = Regular;
    O.UseIrregularSubdivision = Irregular;
    O.AllowTrianglePatches = Triangles;
    O.JoinAdjacentEdges = Join;
    return O;
}

int CountWithSides(const TFaces& Faces, int Sides) {
    int N = 0;
    for (int I = 0; I < Faces.Count(); ++I) N += Faces.Face(I)->FinCount() == Sides ? 1 : 0;
    return N;
}

}  // namespace

TEST(XTPatchComplex, TriangleOfCurvesIsPatchedWholeOrAsThreeQuadrilaterals) {
    const struct {
        TXTSurfaceOptions Options;
        int Pieces;
        int Surfaces;
    } Cases[] = {
        {With(true, true), 3, 3},           // fewer than four sides: regular subdivision
        {With(true, false), 3, 3},
        {With(true, true, true), 1, 1},     // triangle patches allowed
        {With(false, false), 1, 1},         // no split: the four-sided kinds take three sides too
    };
    for (const auto& C : Cases) {
        TSplitNet N(C.Options);
        N.Loop({{0, 0, 0}, {2, 0, 0}, {1, 2, 0}});
        const TFaces& Pieces = N.Generate();
        EXPECT_TRUE(N.Surface.Generated());
        ASSERT_EQ(Pieces.Count(), C.Pieces);
        if (C.Pieces == 3) {
            EXPECT_EQ(CountWithSides(Pieces, 4), 3);
        }
        EXPECT_EQ(N.Surface.Surfaces().Count(), C.Surfaces);
    }
}

TEST(XTPatchComplex, RegularPentagonBecomesFiveQuadrilateralsRoundItsCentreWithGregoryPatches) {
    // Bezier sides are split at the midpoint's parameter, curve pieces at its curve address.
    for (const bool Bezier : {true, false}) {
        TXTSurfaceOptions O;
        O.ForceBezierEdges = Bezier;
        TSplitNet N(O);
        N.Loop(test::RegularPolygon(5, 2.0));
        const TFaces& Pieces = N.Generate();
        ASSERT_EQ(Pieces.Count(), 5);
        EXPECT_EQ(CountWithSides(Pieces, 4), 5);
        ASSERT_EQ(N.Surface.Surfaces().Count(), 5);
        for (int I = 0; I < 5; ++I) EXPECT_NE(dynamic_cast<TGregorySurface*>(N.Surface.Surfaces().Surface(I)), nullptr);
        // The pieces meet at the centre vertex.
        auto* Complex = dynamic_cast<TXTPatchComplex*>(N.Surface.Manifold().Faces().Face(0));
        if (Complex->IsExterior()) Complex = dynamic_cast<TXTPatchComplex*>(N.Surface.Manifold().Faces().Face(1));
        ASSERT_NE(Complex->LocalManifold(), nullptr);
        TVertices& V = Complex->LocalManifold()->Vertices();
        int Centre = 0;
        for (int I = 0; I < V.Count(); ++I) {
            if (V.Vertex(I)->EdgeCount() == 5) {
                ++Centre;
                EXPECT_LT(VectorLength(V.Vertex(I)->Position), 1e-9);
            }
        }
        EXPECT_EQ(Centre, 1);
        EXPECT_EQ(V.Count(), 11);
        // Every piece's patch keeps to its piece's side: a corner of the surface is a loop vertex.
        for (int I = 0; I < 5; ++I) {
            const TMVector P = N.Surface.Surfaces().Surface(I)->Evaluate(0, 0);
            double Nearest = 1e9;
            for (int J = 0; J < V.Count(); ++J) Nearest = std::min(Nearest, VectorDistance(P, V.Vertex(J)->Position));
            EXPECT_LT(Nearest, 1e-6);
        }
    }
}

TEST(XTPatchComplex, SidesOnOneCurveJoinAcrossASmoothPointButNotAcrossAKnuckle) {
    // The square's bottom curve is cut where a loose stem rests on it, or at its knuckle: the face
    // has five sides, two of them on the bottom curve.
    const struct {
        bool Knuckle;
        bool Join;
        int Pieces;
    } Cases[] = {{false, false, 5}, {false, true, 1}, {true, true, 5}};
    for (const auto& C : Cases) {
        // The straight corner on the bottom keeps a face from suiting regular subdivision, so only
        // that is allowed here.
        TSplitNet N(With(true, false, false, C.Join));
        TXTCurve* Bottom = N.Curve("Bottom", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
        N.Curve("Right", {{2, 0, 0}, {2, 2, 0}});
        N.Curve("Top", {{2, 2, 0}, {0, 2, 0}});
        N.Curve("Left", {{0, 2, 0}, {0, 0, 0}});
        if (C.Knuckle) {
            auto K = std::make_unique<TXTKnuckleConstraint>();
            K->Vertex = 1;
            Bottom->Constraints().Add(std::move(K));
        } else {
            TXTCurve* Stem = N.Curve("Stem", {{1.2, 0, 0}, {1.2, -1, 0}});
            BeadOn(*Stem, 0, *Bottom);
        }
        const TFaces& Pieces = N.Generate();
        ASSERT_EQ(Pieces.Count(), C.Pieces) << C.Knuckle << C.Join;
        EXPECT_EQ(CountWithSides(Pieces, 4), C.Pieces);
        EXPECT_EQ(N.Surface.Surfaces().Count(), C.Pieces);
    }
}

TEST(XTPatchComplex, FaceThatCannotBeDecomposedIsReportedWithItsBoxAndTheRestIsPatched) {
    // A square with a triangle on its right side; only decomposition may split.
    TSplitNet N(With(false, true));
    N.Loop({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
    N.Curve("Low", {{2, 0, 0}, {3, 1, 0}});
    N.Curve("High", {{3, 1, 0}, {2, 2, 0}});
    N.Generate();
    EXPECT_TRUE(N.Surface.Generated());
    ASSERT_EQ(N.Texts(), std::vector<std::string>{"Decomposition Failed"});
    const TMBox& Box = N.Messages[0].Box;
    EXPECT_NEAR(Box.Min.X, 2, 1e-9);
    EXPECT_NEAR(Box.Max.X, 3, 1e-9);
    EXPECT_NEAR(Box.Max.Y, 2, 1e-9);
    EXPECT_EQ(N.Surface.Surfaces().Count(), 1) << "the square still gets its patch";
}

TEST(XTPatchComplex, BothSplitsOffLeaveAManySidedFaceWithoutPatch) {
    TSplitNet N(With(false, false));
    N.Loop(test::RegularPolygon(6, 2.0));
    const TFaces& Pieces = N.Generate();
    ASSERT_EQ(Pieces.Count(), 1);
    EXPECT_EQ(Pieces.Face(0)->FinCount(), 6);
    EXPECT_EQ(N.Surface.Surfaces().Count(), 0);
    EXPECT_TRUE(N.Messages.empty());
}

// A hand-built face whose copy is a patch complex.
struct THandComplex {
    test::TXTPatchFace Hand;
    TManifold M;
    TXTPatchComplex* Face = nullptr;
    explicit THandComplex(const std::vector<TMVector>& Corners, test::TXTPatchFace::TSideShape Shape = {})
        : Hand(Corners, std::move(Shape)) {
        UseXTEdgeFactories(M);
        M.FaceFactory = [](TManifold* A) { return std::make_unique<TXTPatchComplex>(A); };
        M.Assign(Hand.M);
        Face = dynamic_cast<TXTPatchComplex*>(M.Faces().Face(0));
    }
};

TEST(XTPatchComplex, FailedRegularSubdivisionIsReportedAndLeavesTheFaceWhole) {
    // The sides lie on no curve and are not Bezier edges, so they cannot be split.
    THandComplex H(test::RegularPolygon(5));
    std::vector<TInfoMessage> Reported;
    TXTSurface Surface;
    H.Face->BuildPatch(With(true, false), [&](const TInfoMessage& M) { Reported.push_back(M); }, Surface);
    ASSERT_EQ(Reported.size(), 1u);
    EXPECT_EQ(Reported[0].Text, "Regular Subdivision Failed");
    EXPECT_NEAR(Reported[0].Box.Max.X, 1, 1e-12);
    EXPECT_EQ(H.Face->LocalManifold(), nullptr);
    TXTPatchFaces Leaves;
    H.Face->CollectFaces(Leaves);
    ASSERT_EQ(Leaves.Count(), 1);
    EXPECT_EQ(Leaves.Face(0), H.Face);
    EXPECT_EQ(H.Face->PatchSurface(), nullptr);
}

TEST(XTPatchComplex, WideCornerMakesAFaceUnsuitableForRegularSubdivision) {
    // Corner angles of a regular hexagon are 120 degrees; pushing one corner out flattens its
    // neighbours' corners past 155 degrees.
    const struct {
        double Push;
        bool Suitable;
    } Cases[] = {{1.0, true}, {0.1, false}};
    for (const auto& C : Cases) {
        std::vector<TMVector> Corners = test::RegularPolygon(6, 2.0);
        Corners[0] = VectorScale(Corners[0], C.Push);
        THandComplex H(Corners);
        TXTPatchComplex* Face = H.Face;
        TFace* Local = Face->CopyFace();
        EXPECT_EQ(Local->FinCount(), 6);
        EXPECT_EQ(Face->IsRegularSubdivisionSuitable(*Local), C.Suitable) << C.Push;
    }
}

TEST(XTPatchComplex, BisectorsThatDoNotMeetMakeAFaceUnsuitableInsteadOfFailing) {
    // A twisted quadrilateral whose normal lies in the plane of the two chords at its first corner,
    // so the face plane and their bisector planes share a direction; the sides bow out of that
    // plane there, so the corner itself is narrow.
    const TMVector B{1, 0, 0};
    const std::vector<TMVector> Corners{B, {1, 0, 1}, {0, 1, -1}, {0, 0, 0}};
    THandComplex H(Corners, [&](const TMVector& P, const TMVector& Q) {
        const TMVector Bow = VectorsEqual(P, B) || VectorsEqual(Q, B) ? TMVector{0, 0.5, 0} : TMVector{};
        return std::vector<TMVector>{P, VectorAdd(VectorLerp(P, Q, 1.0 / 3), Bow), VectorAdd(VectorLerp(P, Q, 2.0 / 3), Bow), Q};
    });
    TFace* Local = H.Face->CopyFace();
    bool Suitable = true;
    EXPECT_NO_THROW(Suitable = H.Face->IsRegularSubdivisionSuitable(*Local));
    EXPECT_FALSE(Suitable);
}

TEST(XTPatchComplex, FaceUnsuitableForRegularSubdivisionIsDecomposedWhenBothSplitsAreOn) {
    // An elongated hexagon whose long sides each bend by only 10 degrees at their middle corner.
    const double Bend = 0.0875;  // tan(5 degrees)
    const std::vector<TMVector> Corners{{0, 0, 0}, {2, -2 * Bend, 0}, {4, 0, 0}, {4, 1, 0}, {2, 1 + 2 * Bend, 0}, {0, 1, 0}};
    const struct {
        bool Regular;
        int Pieces;
    } Cases[] = {{true, 6}, {false, 2}};
    for (const auto& C : Cases) {
        TSplitNet N(C.Regular ? With(true, false) : With(true, true));
        N.Loop(Corners);
        const TFaces& Pieces = N.Generate();
        EXPECT_TRUE(N.Messages.empty()) << N.Texts().front();
        // Decomposed: one cut from bent corner to bent corner, in the plane x = 2.
        ASSERT_EQ(Pieces.Count(), C.Pieces) << C.Regular;
        EXPECT_EQ(CountWithSides(Pieces, 4), Pieces.Count());
        EXPECT_EQ(N.Surface.Surfaces().Count(), Pieces.Count());
    }
}

TEST(XTPatchComplex, FaceBentRoundMoreThanHalfATurnHasNoInwardCorner) {
    // A thick C: an annular sector of 300 degrees, four sides meeting at right angles. Its corner
    // points alone turn the other way round than its sides do.
    const double Sweep = 300 * std::numbers::pi / 180;
    const auto At = [](double R, double A) { return TMVector{R * std::cos(A), R * std::sin(A), 0}; };
    const auto Arc = [&](double R, bool Back) {
        std::vector<TMVector> P;
        for (int I = 0; I <= 12; ++I) P.push_back(At(R, Sweep * (Back ? 12 - I : I) / 12));
        return P;
    };
    for (const bool Regular : {false, true}) {
        TSplitNet N(With(Regular, Regular));
        N.Curve("Outer", Arc(2, false));
        N.Curve("End", {At(2, Sweep), At(1, Sweep)});
        N.Curve("Inner", Arc(1, true));
        N.Curve("Start", {At(1, 0), At(2, 0)});
        const TFaces& Pieces = N.Generate();
        EXPECT_GE(Pieces.Count(), 1);
        // Not refused for an inward corner. Its sides, each carried as one cubic, bound a patch
        // that turns over near the outer side: that is refused as a fold, with its place.
        for (const std::string& Text : N.Texts()) EXPECT_EQ(Text.find("inward corner"), std::string::npos) << Text;
        if (N.Messages.empty())
            EXPECT_EQ(N.Surface.Surfaces().Count(), Pieces.Count()) << Regular;
        else
            EXPECT_EQ(N.Texts().front().rfind("Face whose patch folds over at [", 0), 0u) << N.Texts().front();
    }
}

// A side split round a centre is split at its midpoint's curve address; where the side's middle
// point is a knot the address falls a hair from it, and the half cut there began with a span of
// almost no length, whose derivatives carry the rounding of its control points magnified: the patches
// either side of the strut took tangent planes a twentieth of a degree apart. Every half is cut at
// the knot instead.
TEST(XTPatchComplex, SidesSplitNextToAKnotOfTheirCurveAreSplitAtTheKnot) {
    for (const int Points : {3, 5, 9}) {
        TSplitNet N(With(true, false));
        const std::vector<TMVector> Corners = {{0, 0, 0}, {3, 0, 0.4}, {1.2, 2.5, 0.1}};
        for (std::size_t I = 0; I < 3; ++I) {
            const TMVector A = Corners[I], B = Corners[(I + 1) % 3];
            std::vector<TMVector> P;
            for (int K = 0; K < Points; ++K) {
                const double F = double(K) / (Points - 1);
                P.push_back(VectorAdd(VectorLerp(A, B, F), {0, 0, 0.0005 * F * F * (1 - F)}));
            }
            N.Curve("C" + std::to_string(I), P);
        }
        ASSERT_EQ(N.Generate().Count(), 3) << Points;
        for (int I = 0; I < N.Surface.Manifold().Faces().Count(); ++I) {
            auto* Complex = dynamic_cast<TXTPatchComplex*>(N.Surface.Manifold().Faces().Face(I));
            if (Complex == nullptr || Complex->LocalManifold() == nullptr) continue;
            TEdges& Edges = Complex->LocalManifold()->Edges();
            for (int J = 0; J < Edges.Count(); ++J) {
                auto* E = dynamic_cast<TXTEdge*>(Edges.Edge(J));
                if (E == nullptr || E->Curve == nullptr) continue;
                TBSpline& S = E->GetSpline().Spline();
                S.UpdateKnots();
                const double Range = S.MaxT() - S.MinT();
                for (int K = 1; K <= S.KnotCount(); ++K) {
                    const double Away = std::min(S.Knot(K) - S.MinT(), S.MaxT() - S.Knot(K));
                    EXPECT_TRUE(Away <= 0 || Away > 1e-5 * Range) << Points << " points: knot " << S.Knot(K) << " in " << S.MinT() << " .. " << S.MaxT();
                }
            }
        }
    }
}
