/*
 * Builds patch faces and checks what each patch type yields from them: facets, surfaces, NPatches,
 * fold answers, drawn normals, exterior flags and copies. TLeafFace copies a hand-built polygon
 * face into a manifold whose factories make patch faces, then builds one patch on it. TSurfaceNet
 * instead lays curves in a curve document and lets the surface find the faces on them. Several
 * tests build twin faces or copy a surface and compare the two results bit for bit, so any change
 * that alters rounding shows up here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "curvenet/XTCoonsBrownPatch.h"
#include "curvenet/XTCurve.h"
#include "curvenet/XTEdges.h"
#include "curvenet/XTFoldCheck.h"
#include "curvenet/XTPatchComplex.h"
#include "curvenet/XTPatchFace.h"
#include "curvenet/XTSubDivisionPatch.h"
#include "foundation/PolyList.h"
#include "foundation/Polygon.h"
#include "platform/RecordingGraphics.h"
#include "surfaces/Gregory.h"
#include "surfaces/NPatchFootprint.h"
#include "surfaces/SurfaceList.h"
#include "tests/curvenet/CurveDocument.h"
#include "tests/curvenet/XTPatchFixtures.h"

using namespace sarnova;

namespace {

// A face built by hand, copied into a manifold whose faces are patch faces.
struct TLeafFace {
    // The face is made here; Face points into the copy in M, not into Source.
    test::TXTPatchFace Source;
    TManifold M;
    TXTPatchFace* Face = nullptr;
    TXTSurface Surface;

    // Delegates with a regular polygon of Sides corners as the face's corners.
    explicit TLeafFace(int Sides) : TLeafFace(test::RegularPolygon(Sides)) {}
    explicit TLeafFace(const std::vector<TMVector>& Corners) : Source(Corners) {
        // The factories are set before M.Assign so the copy creates its edges and faces through
        // them; the dynamic_cast below relies on face 0 being a TXTPatchFace.
        UseXTEdgeFactories(M);
        M.FaceFactory = [](TManifold* A) { return std::make_unique<TXTPatchFace>(A); };
        M.Assign(Source.M);
        Face = dynamic_cast<TXTPatchFace*>(M.Faces().Face(0));
    }
    // Each call starts from default options with only the patch type and subdivision depth
    // changed, and may be repeated on the same face to replace its patch.
    void Build(TXTPatchType Type, int Levels = 1) {
        TXTSurfaceOptions O;
        O.PatchType = Type;
        O.SubdivisionIterations = Levels;
        Face->BuildPatch(O, {}, Surface);
    }
};

// The names of the calls Draw made, in order, so two drawings can be compared call for call.
std::vector<std::string> DrawnBy(const std::function<void(IGraphics&)>& Draw) {
    TRecordingGraphics G;
    Draw(G);
    return G.Names();
}

// Curves and a surface resting on them.
struct TSurfaceNet : test::TCurveDocument {
    TXTSurface Surface;
    // Manager links the surface back to this document, which owns the curves it lists.
    TSurfaceNet() {
        Surface.SetName("Surf");
        Surface.Manager = this;
    }
    // The derived destructor body runs before the TCurveDocument base is destroyed, so the surface
    // lets go of curves that still exist.
    ~TSurfaceNet() override { Surface.Clear(); }
    TXTCurve* Curve(const std::string& Name, const std::vector<TMVector>& Points) {
        TXTCurve* C = Add(Name, Points);
        Surface.Curves().Add(C);
        return C;
    }
    // Four straight curves, each starting where the previous one ends, closing a 2 by 2 square in
    // z = 0.
    void Square() {
        Curve("Bottom", {{0, 0, 0}, {2, 0, 0}});
        Curve("Right", {{2, 0, 0}, {2, 2, 0}});
        Curve("Top", {{2, 2, 0}, {0, 2, 0}});
        Curve("Left", {{0, 2, 0}, {0, 0, 0}});
    }
};

}  // namespace

// Gregory and Coons give a five-sided face nothing at all; the three NPatch kinds give an NPatch
// with facets; subdivision gives one quadrilateral per corner.
TEST(XTPatchFace, FiveSidedLeafFaceGetsWhatItsPatchTypeCanBuild) {
    const struct {
        TXTPatchType Type;
        bool NPatch;
        bool Subdivision;
    } Cases[] = {
        {sptGregory, false, false},       {sptCoons, false, false},         {sptLSqrsNPatch_C0, true, false},
        {sptLSqrsNPatch_C1, true, false}, {sptGregoryNPatch, true, false}, {sptSubdivision, false, true},
    };
    for (const auto& C : Cases) {
        TLeafFace L(5);
        L.Build(C.Type);
        EXPECT_EQ(L.Face->Surface(), nullptr) << C.Type;
        EXPECT_EQ(L.Face->PatchSurface(), nullptr) << C.Type;
        EXPECT_EQ(L.Face->NPatch() != nullptr, C.NPatch) << C.Type;
        EXPECT_EQ(L.Face->SubdivisionPatch() != nullptr, C.Subdivision) << C.Type;
        const bool Polygons = C.NPatch || C.Subdivision;
        ASSERT_EQ(L.Face->Polygons() != nullptr, Polygons) << C.Type;
        if (Polygons) {
            EXPECT_GT(L.Face->Polygons()->Count(), 0) << C.Type;
            // The face's own facets, corner for corner and number for number.
            TPolygonList Fresh;
            // Facets asked for afresh must match the face's stored list vertex number for vertex
            // number, and position for position wherever a corner exists.
            L.Face->AddPolygons(Fresh, 0);
            const TPolygonList& Own = *L.Face->Polygons();
            ASSERT_EQ(Fresh.Count(), Own.Count()) << C.Type;
            for (int I = 0; I < Own.Count(); ++I)
                for (int K = 0; K < 4; ++K) {
                    ASSERT_EQ(Fresh.Polygon(I)->VertexNumber(K), Own.Polygon(I)->VertexNumber(K)) << C.Type;
                    if (Own.Polygon(I)->Corner(K) != nullptr) {
                        EXPECT_EQ(Fresh.Polygon(I)->Corner(K)->Vector(), Own.Polygon(I)->Corner(K)->Vector()) << C.Type;
                    }
                }
        }
        if (C.Subdivision) {
            EXPECT_EQ(L.Face->Polygons()->Count(), 5) << "one quadrilateral per corner";
        }
        if (C.NPatch) {
            EXPECT_EQ(L.Face->NPatch()->Edges().Count(), 5) << C.Type;
        }
        // With no patch at all, Draw must issue exactly the calls DrawInset does.
        if (!Polygons) {
            // Without a patch the face draws as its inset polygon.
            EXPECT_EQ(DrawnBy([&](IGraphics& G) { L.Face->Draw(G); }),
                      DrawnBy([&](IGraphics& G) { L.Face->DrawInset(G); }));
        }
    }
}

namespace {

// The first facet where A and B differ in a corner's number or position (bit for bit), or "" when they
// hold the same facets.
std::string FirstDifference(const TPolygonList& A, const TPolygonList& B) {
    // A count mismatch is reported before any facet is read, so the loop below never indexes past
    // the shorter list.
    if (A.Count() != B.Count()) return "counts " + std::to_string(A.Count()) + " and " + std::to_string(B.Count());
    for (int I = 0; I < A.Count(); ++I)
        for (int K = 0; K < 4; ++K) {
            const TFacetCorner *P = A.Polygon(I)->Corner(K), *Q = B.Polygon(I)->Corner(K);
            // Zeroed first, so two null corners compare equal; one null corner is caught by the
            // null test below.
            TMVector X{}, Y{};
            if (P != nullptr && Q != nullptr) X = P->Vector(), Y = Q->Vector();
            // memcmp compares bits, stricter than ==: it also tells -0.0 from 0.0.
            if ((P == nullptr) != (Q == nullptr) || A.Polygon(I)->VertexNumber(K) != B.Polygon(I)->VertexNumber(K) ||
                std::memcmp(&X, &Y, sizeof(TMVector)) != 0)
                return "facet " + std::to_string(I) + " corner " + std::to_string(K);
        }
    return "";
}

}  // namespace

// An N-sided face keeps its sector grids only until the fold check has read them; its facets are made
// when asked for, from the grids or by sampling the patch again. Either way they are the facets the
// patch gives, and the fold check answers the same, place and all, however often it looks.
TEST(XTPatchFace, NSidedFacetsAndFoldsDoNotDependOnWhetherTheGridsAreKept) {
    // Without at least one folding case, the checks on the fold's place below would never run.
    bool AnyFold = false;
    for (const TXTPatchType Type : {sptLSqrsNPatch_C0, sptLSqrsNPatch_C1, sptGregoryNPatch})
        for (const int Sides : {3, 5, 6})
            for (const bool Inward : {false, true}) {
                const std::string Case = std::to_string(Type) + " " + std::to_string(Sides) + (Inward ? " inward" : "");
                // With a corner drawn in nearly to the middle, the patch folds over it.
                std::vector<TMVector> Corners = test::RegularPolygon(Sides);
                // Corner 0 is scaled by 0.1 toward the origin, pulling it far inside the polygon.
                if (Inward) Corners[0] = VectorScale(Corners[0], 0.1);
                // Twin faces: Kept has its facets read before any fold check, Released is
                // fold-checked first.
                TLeafFace Kept(Corners);
                TLeafFace Released(Corners);
                Kept.Build(Type);
                Released.Build(Type);
                ASSERT_NE(Kept.Face->NPatch(), nullptr) << Case;
                ASSERT_FALSE(Kept.Face->SectorGrids().empty()) << Case;
                const TPolygonList* FromGrids = Kept.Face->Polygons();
                ASSERT_NE(FromGrids, nullptr) << Case;
                // Facets made from the kept grids must equal a fresh CreatePolygons from the
                // NPatch, bit for bit.
                EXPECT_EQ(FirstDifference(*FromGrids, *Kept.Face->NPatch()->CreatePolygons()), "") << Case;

                TMVector First, Again;
                // This fold check drops Released's grids, so its Polygons below must come from
                // resampling the patch.
                const bool Folds = FindFold(*Released.Face, First);
                AnyFold = AnyFold || Folds;
                EXPECT_TRUE(Released.Face->SectorGrids().empty()) << Case;
                const TPolygonList* Resampled = Released.Face->Polygons();
                ASSERT_NE(Resampled, nullptr) << Case;
                EXPECT_EQ(FirstDifference(*Resampled, *FromGrids), "") << Case;
                // Looked at afresh, without the grids.
                Released.Face->KnownFold = -1;
                EXPECT_EQ(FindFold(*Released.Face, Again), Folds) << Case;
                if (Folds) {
                    EXPECT_EQ(std::memcmp(&First, &Again, sizeof(TMVector)), 0) << Case;
                }
            }
    EXPECT_TRUE(AnyFold) << "the fixture shows the fold check's place";
}

TEST(XTPatchFace, FourSidedPatchKindsGiveTheirSurfaceAndRebuildingReplacesIt) {
    TLeafFace L(4);
    L.Build(sptGregory);
    // Gregory on four sides gives a Gregory surface, which is also the patch surface.
    ASSERT_NE(dynamic_cast<TGregorySurface*>(L.Face->Surface()), nullptr);
    EXPECT_EQ(L.Face->PatchSurface(), L.Face->Surface());
    L.Build(sptCoonsBrown);
    ASSERT_NE(dynamic_cast<TXTCoonsBrownPatch*>(L.Face->Surface()), nullptr);
    // The patch takes the face's corners.
    const TMVector P = L.Face->Surface()->Evaluate(0, 0);
    bool AtCorner = false;
    // Evaluate(0, 0) must land within 1e-9 of one of the four corners, whichever one the patch
    // starts at.
    for (const TMVector& C : test::RegularPolygon(4)) AtCorner = AtCorner || VectorDistance(P, C) < 1e-9;
    EXPECT_TRUE(AtCorner);
    // Rebuilding as an NPatch kind leaves a four-sided face with no surface.
    L.Build(sptGregoryNPatch);
    EXPECT_EQ(L.Face->Surface(), nullptr);
}

TEST(XTPatchFace, NPatchParameterLinesAreAppendedToThoseAlreadyListed) {
    TLeafFace L(5);
    L.Build(sptGregoryNPatch);
    TPolylineList Own;
    L.Face->AddParameterLines(Own, 1);
    ASSERT_GT(Own.Count(), 0);
    TPolylineList List;
    // The list already holds one polyline; adding again must keep it and append the same number of
    // lines as the empty list got.
    List.Add(std::make_unique<TPolyline>());
    L.Face->AddParameterLines(List, 1);
    EXPECT_EQ(List.Count(), Own.Count() + 1);
}

TEST(XTPatchFace, BoundaryNormalsPointAlongSuCrossSv) {
    TLeafFace L(4);
    L.Build(sptGregory);
    TRecordingGraphics G;
    L.Face->DrawBoundaryNormals(G, 1.0);
    // Four runs of 101 hairs, each hair after the first joined to the previous tip.
    ASSERT_EQ(G.Names().size(), 4u * (101 + 100));
    TSurface* S = L.Face->Surface();
    const TSurfaceDerivatives D = S->EvaluateDerivatives(S->MinU(), S->MinV());
    // With length 1.0, the first hair's vector must equal this unit normal taken at the patch's
    // (MinU, MinV) corner.
    const TMVector Right = VectorNormalise(VectorCross(D.Sv, D.Su));
    const auto& First = G.Calls.front();
    EXPECT_NEAR(VectorDistance(VectorFromTo(First.Points[0], First.Points[1]), Right), 0, 1e-9);
}

TEST(XTPatchFace, EveryEdgeOnASurfaceBoundaryCurveMakesTheFaceExterior) {
    // With all four curves flagged every face is exterior and no surface is built; with Top
    // unflagged one surface is built, yet the face finder still marks only one face Exterior.
    for (const bool AllFlagged : {true, false}) {
        TSurfaceNet N;
        N.Square();
        for (auto& C : N.Curves)
            if (AllFlagged || C->GetName() != "Top") C->SetOptions(coSurfaceBoundary);
        N.Surface.Regenerate();
        int Exterior = 0;
        for (int I = 0; I < N.Surface.Manifold().Faces().Count(); ++I) {
            TFace* F = N.Surface.Manifold().Faces().Face(I);
            // The face finder marks only the outside face.
            Exterior += F->Exterior;
            EXPECT_TRUE(dynamic_cast<TXTPatchFace*>(F)->IsExterior() || !AllFlagged);
        }
        EXPECT_EQ(Exterior, 1);
        EXPECT_EQ(N.Surface.Surfaces().Count(), AllFlagged ? 0 : 1);
    }
}

TEST(XTPatchFace, CopiedCoonsBrownFaceBuildsItsPatchOnTheCopiedEdges) {
    TSurfaceNet N;
    N.Square();
    TXTSurfaceOptions O;
    O.PatchType = sptCoonsBrown;
    N.Surface.SetOptions(O);
    N.Surface.Regenerate();
    ASSERT_EQ(N.Surface.Surfaces().Count(), 1);

    TXTSurface Copy;
    // Assign must rebuild the Coons-Brown patch, not share it: a new object, bound to the copy
    // face's own patch edges by address, giving the same point at (0.3, 0.7) within 1e-12.
    Copy.Assign(N.Surface);
    ASSERT_EQ(Copy.Surfaces().Count(), 1);
    auto* Original = dynamic_cast<TXTCoonsBrownPatch*>(N.Surface.Surfaces().Surface(0));
    auto* Made = dynamic_cast<TXTCoonsBrownPatch*>(Copy.Surfaces().Surface(0));
    ASSERT_NE(Made, nullptr);
    ASSERT_NE(Made, Original);
    auto* Face = dynamic_cast<TXTPatchFace*>(Copy.PatchFaces().Face(0));
    EXPECT_EQ(&Made->Edges(), &Face->PatchEdges());
    EXPECT_NEAR(VectorDistance(Made->Evaluate(0.3, 0.7), Original->Evaluate(0.3, 0.7)), 0, 1e-12);
    Copy.Clear();
}

TEST(XTPatchFace, CopiedSurfaceKeepsItsPatchesButNotItsNPatches) {
    const struct {
        TXTPatchType Type;
        int Sides;
        // Only the NPatch case loses its facets in the copy, since NPatches are not copied with
        // the faces.
        bool Same;  // the copy gives the original's polygons
    } Cases[] = {
        {sptGregory, 4, true},         {sptCoonsGregory, 4, true}, {sptSubdivision, 4, true},
        {sptGregory, 5, true},  // split into pieces, which are copied with the face
        {sptGregoryNPatch, 4, false},
    };
    for (const auto& C : Cases) {
        TSurfaceNet N;
        const std::vector<TMVector> Corners = test::RegularPolygon(C.Sides, 2.0);
        for (int I = 0; I < C.Sides; ++I)
            N.Curve("C" + std::to_string(I), {Corners[I], Corners[(I + 1) % C.Sides]});
        TXTSurfaceOptions O;
        O.PatchType = C.Type;
        O.SubdivisionIterations = 2;
        N.Surface.SetOptions(O);
        TPolygonList Original;
        N.Surface.AddPolygons(Original, 0);
        ASSERT_GT(Original.Count(), 0) << C.Type;

        TXTSurface Copy;
        Copy.Assign(N.Surface);
        EXPECT_EQ(Copy.Surfaces().Count(), N.Surface.Surfaces().Count()) << C.Type;
        TPolygonList Copied;
        // Facets are gathered face by face from the copy, so a face that kept no patch adds none.
        for (int I = 0; I < Copy.Manifold().Faces().Count(); ++I)
            dynamic_cast<TXTPatchFace*>(Copy.Manifold().Faces().Face(I))->AddPolygons(Copied, 0);
        EXPECT_EQ(Copied.Count() == Original.Count(), C.Same) << C.Type;
        if (C.Same) {
            // Only the first corner of the first facet is compared, within 1e-9.
            EXPECT_LT(VectorDistance(Copied.Polygon(0)->Corner(0)->Vector(), Original.Polygon(0)->Corner(0)->Vector()), 1e-9);
        } else {
            EXPECT_EQ(Copied.Count(), 0);
        }
        Copy.Clear();
    }
}
