#include "foundation/PolygonIntersect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <compare>
#include <random>
#include <numbers>
#include <vector>

#include "VkMathsExpect.h"
#include "foundation/Errors.h"
#include "foundation/PolyList.h"
#include "foundation/Polygon.h"
#include "foundation/Polyline.h"

using namespace sarnova;

namespace {

using TPoints = std::vector<TMVector>;

const TMPlane ZPlane{{0, 0, 1}, 0};

TPoints PointsOf(const TPolyline& P) {
    TPoints Result;
    for (int I = 0; I < P.Count(); ++I) Result.push_back(P.Point(I)->Vector());
    return Result;
}

// The polylines of a cut as point lists; none for no result.
std::vector<TPoints> Lines(const std::unique_ptr<TPolylineList>& List) {
    std::vector<TPoints> Result;
    if (List)
        for (int I = 0; I < List->Count(); ++I) Result.push_back(PointsOf(*List->Items(I)));
    return Result;
}

std::vector<TPoints> Chain(TPolygonIntersections& Cut) { return Lines(Cut.ToPolylines()); }

// Every coordinate of the lines by its bits, line after line.
std::vector<std::uint64_t> Bits(const std::vector<TPoints>& Lines) {
    std::vector<std::uint64_t> Result;
    for (const TPoints& L : Lines)
        for (const TMVector& P : L)
            for (const double V : {P.X, P.Y, P.Z}) Result.push_back(std::bit_cast<std::uint64_t>(V));
    return Result;
}

void ExpectPoints(const TPoints& Actual, const TPoints& Expected, double Tol = 1e-12) {
    ASSERT_EQ(Actual.size(), Expected.size());
    for (std::size_t I = 0; I < Actual.size(); ++I) {
        SCOPED_TRACE(I);
        ExpectNear(Actual[I], Expected[I], Tol);
    }
}

// The box [Lo, Hi]^3 as 12 triangles, two per face split along a diagonal, normals outward.
void AddCube(TPolygonList& Mesh, double Lo, double Hi) {
    auto P = [&](int I) { return TMVector{I & 1 ? Hi : Lo, I & 2 ? Hi : Lo, I & 4 ? Hi : Lo}; };
    const int Faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& F : Faces) {
        Mesh.Add(TriangleFromVectors(P(F[0]), P(F[1]), P(F[2])));
        Mesh.Add(TriangleFromVectors(P(F[0]), P(F[2]), P(F[3])));
    }
}

// A sphere of radius R about the origin from Slices x Stacks quadrilaterals (triangles at the poles).
void AddSphere(TPolygonList& Mesh, double R, int Slices, int Stacks) {
    auto P = [&](int I, int J) {
        const double Theta = 2 * std::numbers::pi * I / Slices, Phi = std::numbers::pi * J / Stacks;
        return TMVector{R * std::sin(Phi) * std::cos(Theta), R * std::sin(Phi) * std::sin(Theta), -R * std::cos(Phi)};
    };
    for (int J = 0; J < Stacks; ++J)
        for (int I = 0; I < Slices; ++I) {
            if (J == 0)
                Mesh.Add(TriangleFromVectors(P(I, 0), P(I + 1, 1), P(I, 1)));
            else if (J == Stacks - 1)
                Mesh.Add(TriangleFromVectors(P(I, J), P(I + 1, J), P(I, J + 1)));
            else
                Mesh.Add(QuadFromVectors(P(I, J), P(I + 1, J), P(I + 1, J + 1), P(I, J + 1)));
        }
}

bool IsClosed(const TPoints& P) { return P.size() > 2 && VectorsEqualStrict(P.front(), P.back()); }

// A closed outline of the unit square: its four corners, and no other point but the seam, where the
// chaining started (a point where a face diagonal was cut, which as an end point is kept).
void ExpectSquareOutline(const TPoints& Loop) {
    EXPECT_TRUE(IsClosed(Loop));
    ASSERT_EQ(Loop.size(), 6u);
    int Corners = 0;
    for (std::size_t I = 1; I + 1 < Loop.size(); ++I) {
        const TMVector& P = Loop[I];
        EXPECT_NEAR(std::min(P.X, 1 - P.X), 0, 1e-12);
        EXPECT_NEAR(std::min(P.Y, 1 - P.Y), 0, 1e-12);
        Corners += (P.X == 0 || P.X == 1) && (P.Y == 0 || P.Y == 1);
    }
    EXPECT_EQ(Corners, 4);
}

}  // namespace

TEST(IntersectPlaneWithPolygons, NoCutGivesNothing) {
    TPolygonList Cube;
    AddCube(Cube, 0, 1);
    EXPECT_EQ(IntersectPlaneWithPolygons({{0, 0, 1}, 2}, Cube), nullptr);
    EXPECT_EQ(IntersectPlaneWithPolygons(ZPlane, TPolygonList()), nullptr);
}

TEST(IntersectPlaneWithPolygons, SliceOfAClosedBoxIsOneClosedOutline) {
    TPolygonList Cube;
    AddCube(Cube, 0, 1);
    // Half height of a general plane and of an axis plane (which is cut by exact comparison).
    for (const TMPlane& Plane : {TMPlane{{0, 0, 1}, 0.5}, TMPlane{VectorNormalise({0, 0.001, 1}), 0.5}}) {
        const auto Result = Lines(IntersectPlaneWithPolygons(Plane, Cube));
        ASSERT_EQ(Result.size(), 1u);
        ExpectSquareOutline(Result[0]);
    }
}

TEST(IntersectPlaneWithPolygons, QuadrilateralsAreCutAsBothTriangles) {
    // An upright strip of three 1 x 2 quadrilaterals, open at both ends.
    TPolygonList Strip;
    for (int I = 0; I < 3; ++I) Strip.Add(QuadFromVectors({I + 0.0, 0, -1}, {I + 1.0, 0, -1}, {I + 1.0, 0, 1}, {I + 0.0, 0, 1}));
    const auto Result = Lines(IntersectPlaneWithPolygons(ZPlane, Strip));
    ASSERT_EQ(Result.size(), 1u);
    // One open line from end to end; the inner points are collinear and dropped.
    ExpectPoints(Result[0], {{0, 0, 0}, {3, 0, 0}});
}

TEST(IntersectPlaneWithPolygons, AFacetInThePlaneAddsNothingAndSharedEdgesCountOnce) {
    // A floor facet in z = 0 with a facet rising from its first edge and one hanging from it.
    TPolygonList Mesh;
    Mesh.Add(TriangleFromVectors({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    Mesh.Add(TriangleFromVectors({1, 0, 0}, {0, 0, 0}, {0.5, -1, 1}));
    Mesh.Add(TriangleFromVectors({0, 0, 0}, {1, 0, 0}, {0.5, -1, -1}));
    for (const TMPlane& Plane : {ZPlane, TMPlane{{0, 0, -1}, 0}}) {
        const auto Result = Lines(IntersectPlaneWithPolygons(Plane, Mesh));
        ASSERT_EQ(Result.size(), 1u);
        ExpectPoints(Result[0], {{0, 0, 0}, {1, 0, 0}});
    }
}

TEST(TPolygonIntersections, EndsCloserThanTheToleranceShareAVertex) {
    struct TCase {
        double Gap;
        std::size_t Lines;
    };
    for (const TCase& Case : {TCase{0, 1}, TCase{5e-5, 1}, TCase{9.9e-5, 1}, TCase{2e-4, 2}}) {
        SCOPED_TRACE(Case.Gap);
        // The gap in every coordinate, so each axis has to agree.
        TPolygonIntersections Cut;
        Cut.AddSegment({{0, 0, 0}, {1, 0, 0}});
        Cut.AddSegment({{1 + Case.Gap, Case.Gap, -Case.Gap}, {1, 1, 0}});
        const auto Result = Chain(Cut);
        EXPECT_EQ(Result.size(), Case.Lines);
        if (Case.Lines == 1) ExpectPoints(Result[0], {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    }
    // The first position seen at a place is the one kept, whatever the order of the search cells.
    TIntersectionVertices Vertices;
    TIntersectionVertex* First = Vertices.FindOrAdd({0.00019, 0, 0});
    Vertices.FindOrAdd({0.00021, 0.00015, 0});
    EXPECT_EQ(Vertices.FindOrAdd({0.0002, 0.00008, 0}), First);
    EXPECT_EQ(Vertices.Count(), 2);
}

TEST(TPolygonIntersections, ShortLinesAreDropped) {
    TPolygonIntersections Cut;
    Cut.AddSegment({{0, 0, 0}, {0.0005, 0, 0}});
    Cut.AddSegment({{5, 0, 0}, {5.0005, 0, 0}});
    Cut.AddSegment({{5.0005, 0, 0}, {5.0005, 0.0006, 0}});
    const auto Result = Chain(Cut);
    ASSERT_EQ(Result.size(), 1u);
    EXPECT_EQ(Result[0].size(), 3u);
    ExpectNear(Result[0][0], {5, 0, 0});
}

TEST(TPolygonIntersections, BranchesEndChainsButNotTheChaining) {
    // A Y of three lines meeting at (1, 0, 0), and a separate line that sorts after it.
    TPolygonIntersections Cut;
    Cut.AddSegment({{0, 0, 0}, {1, 0, 0}});
    Cut.AddSegment({{1, 0, 0}, {2, 1, 0}});
    Cut.AddSegment({{2, -1, 0}, {1, 0, 0}});
    Cut.AddSegment({{7, 0, 0}, {8, 0, 0}});
    Cut.AddSegment({{8, 0, 0}, {8, 1, 0}});
    const auto Result = Chain(Cut);
    ASSERT_EQ(Result.size(), 3u);
    // The first chain runs through the branch along two of its lines; the third line is kept too.
    ASSERT_EQ(Result[0].size(), 3u);
    ExpectNear(Result[0][1], {1, 0, 0});
    ASSERT_EQ(Result[1].size(), 2u);
    EXPECT_TRUE(VectorsEqual(Result[1][0], {1, 0, 0}) || VectorsEqual(Result[1][1], {1, 0, 0}));
    ExpectPoints(Result[2], {{7, 0, 0}, {8, 0, 0}, {8, 1, 0}});
}

TEST(TPolygonIntersections, SortEdgesOrientsAndRemovesDuplicatesAndDegenerateEdges) {
    TPolygonIntersections Cut;
    Cut.AddSegmentUnchecked({1, 0, 0}, {0, 0, 0});
    Cut.AddSegmentUnchecked({0, 0, 0}, {1, 0, 0});
    Cut.AddSegmentUnchecked({0, 0, 0}, {0.00005, 0, 0});  // merges into one vertex: no edge
    TIntersectionVertex* A = Cut.Vertices.FindOrAdd({0, 0, 0});
    Cut.Edges.Add(A, A);
    Cut.AddSegmentUnchecked({0, 1, 0}, {0, 0, 0});
    EXPECT_EQ(Cut.Edges.Count(), 4);
    Cut.Edges.SortEdges();
    ASSERT_EQ(Cut.Edges.Count(), 2);
    EXPECT_EQ(Cut.Edges.Edge(0)->V1, A);
    ExpectNear(Cut.Edges.Edge(0)->V2->Position, {0, 1, 0});
    ExpectNear(Cut.Edges.Edge(1)->V2->Position, {1, 0, 0});
    EXPECT_EQ(A->Degree(), 2);

    ExpectError([&] { Cut.Edges.Edge(1)->OtherVertex(Cut.Edges.Edge(0)->V2); },
                "TIntersectionEdge.OtherVertex - Edge do not connect to specified vertex");
    // AddSegment asks for an existing edge first.
    Cut.AddSegment({{1, 0, 0}, {0, 0, 0}});
    EXPECT_EQ(Cut.Edges.Count(), 2);
}

TEST(IntersectPlaneWithPolygons, SlicesOfASphereAreClosedCircles) {
    TPolygonList Sphere;
    AddSphere(Sphere, 2, 48, 24);
    for (double Z : {-1.5, -0.3, 0.0, 1.0}) {
        SCOPED_TRACE(Z);
        const auto Result = Lines(IntersectPlaneWithPolygons({{0, 0, 1}, Z}, Sphere));
        ASSERT_EQ(Result.size(), 1u);
        EXPECT_TRUE(IsClosed(Result[0]));
        EXPECT_GT(Result[0].size(), 48u);
        for (const TMVector& P : Result[0]) EXPECT_NEAR(P.Z, Z, 1e-12);
    }
}

TEST(IntersectPolygonLists, CutsTwoMeshes) {
    TPolygonList Cube;
    AddCube(Cube, 0, 1);
    // A plate far larger than the cube: no corner of it lies near the cube, and it is one quadrilateral.
    TPolygonList Plate;
    Plate.Add(QuadFromVectors({-10, -10, 0.5}, {10, -10, 0.5}, {10, 10, 0.5}, {-10, 10, 0.5}));
    const auto Result = Lines(IntersectPolygonLists(Cube, Plate));
    ASSERT_EQ(Result.size(), 1u);
    ExpectSquareOutline(Result[0]);

    TPolygonList Sphere;
    AddSphere(Sphere, 2, 48, 24);
    const auto Ring = Lines(IntersectPolygonLists(Sphere, Plate));
    ASSERT_EQ(Ring.size(), 1u);
    EXPECT_TRUE(IsClosed(Ring[0]));

    TPolygonList Far;
    AddCube(Far, 5, 6);
    EXPECT_EQ(IntersectPolygonLists(Cube, Far), nullptr);
}

TEST(IntersectFacets, CommonSegmentOfTwoTriangles) {
    const auto A = TriangleFromVectors({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
    const auto B = TriangleFromVectors({0.5, 0.5, -1}, {0.5, 0.5, 1}, {3, 0.5, 0});
    const auto Cut = IntersectFacets(*A, *B);
    ASSERT_NE(Cut, nullptr);
    ASSERT_EQ(Cut->Count(), 2);
    const auto Quad = QuadFromVectors({0.5, -1, -1}, {0.5, 3, -1}, {0.5, 3, 1}, {0.5, -1, 1});
    EXPECT_EQ(IntersectFacets(*A, *Quad), nullptr);
    EXPECT_EQ(IntersectFacets(*A, *TriangleFromVectors({0, 0, 5}, {1, 0, 5}, {0, 1, 5})), nullptr);
}

TEST(TPolygonIntersections, SortEdgesKeepsTheOrderOfAStableSortByTheEnds) {
    // Edges on a coarse grid, so that many share one end or both (duplicates), with both zeros and in
    // some rounds a NaN: the order of the survivors is compared with a stable sort of the edges by
    // their oriented ends.
    // The weak order of doubles: the two zeros alike, a NaN after everything.
    const auto Less = [](const TMVector& A, const TMVector& B) {
        if (const auto C = std::weak_order(A.X, B.X); C != 0) return C < 0;
        if (const auto C = std::weak_order(A.Y, B.Y); C != 0) return C < 0;
        return std::weak_order(A.Z, B.Z) < 0;
    };
    for (int Round = 0; Round < 20; ++Round) {
        std::mt19937 Random(900 + Round);
        const auto Grid = [&] {
            const double Values[] = {0.0, -0.0, 1, 2, -1};
            return TMVector{Values[Random() % 5], Values[Random() % 5], Values[Random() % 5] * 0.5};
        };
        TPolygonIntersections Cut;
        for (int K = 0; K < 200; ++K) Cut.AddSegmentUnchecked(Grid(), Grid());
        if (Round % 2 == 1) {
            // Edges to a place with a NaN, which only a direct link makes.
            TIntersectionVertex* Odd = Cut.Vertices.FindOrAdd({std::nan(""), 1, 0});
            for (int K = 0; K < 5; ++K) Cut.Edges.Add(Cut.Vertices.FindOrAdd(Grid()), Odd);
        }
        struct TOriented {
            TMVector A, B;
            const TIntersectionEdge* Edge;
        };
        std::vector<TOriented> Expected;
        for (int K = 0; K < Cut.Edges.Count(); ++K) {
            TMVector A = Cut.Edges.Edge(K)->V1->Position, B = Cut.Edges.Edge(K)->V2->Position;
            if (Less(B, A)) std::swap(A, B);
            Expected.push_back({A, B, Cut.Edges.Edge(K)});
        }
        std::stable_sort(Expected.begin(), Expected.end(), [&](const TOriented& E, const TOriented& F) {
            return Less(E.A, F.A) || (!Less(F.A, E.A) && Less(E.B, F.B));
        });
        // The first of every run of edges joining the same two places survives.
        Expected.erase(std::unique(Expected.begin(), Expected.end(),
                                   [](const TOriented& E, const TOriented& F) {
                                       return VectorsEqual(E.A, F.A) && VectorsEqual(E.B, F.B);
                                   }),
                       Expected.end());
        Cut.Edges.SortEdges();
        ASSERT_EQ(Cut.Edges.Count(), static_cast<int>(Expected.size())) << Round;
        for (int K = 0; K < Cut.Edges.Count(); ++K) ASSERT_EQ(Cut.Edges.Edge(K), Expected[std::size_t(K)].Edge) << Round << " " << K;
    }
}

// Seeded walks over a coarse lattice, some places nudged by less than the merging distance (both
// zeros among them), give paths, loops, branches and open ends with merged positions. The chains are
// those of the edges gone through the sort: the same cut with one segment doubled, which the sort
// deletes again, is chained alike to the last bit.
TEST(TPolygonIntersections, ChainsStartWhereTheSortedEdgesStartThem) {
    int Branched = 0;
    for (int Round = 0; Round < 60; ++Round) {
        std::mt19937 Random(5100 + Round);
        std::uniform_real_distribution<double> Unit(0, 1);
        auto Place = [&](int I, int J) {
            TMVector P{0.5 * I, 0.5 * J, Round % 3 == 0 ? -0.0 : 0.0};
            if (Unit(Random) < 0.3) P = {P.X + (Unit(Random) - 0.5) * 8e-5, P.Y + (Unit(Random) - 0.5) * 8e-5, P.Z};
            return P;
        };
        std::vector<TMSegment> Segments;
        const int Walks = 1 + static_cast<int>(Unit(Random) * 4);
        for (int W = 0; W < Walks; ++W) {
            int I = static_cast<int>(Unit(Random) * 6), J = static_cast<int>(Unit(Random) * 6);
            TMVector At = Place(I, J);
            for (int Step = 3 + static_cast<int>(Unit(Random) * 20); Step > 0; --Step) {
                const int Way = static_cast<int>(Unit(Random) * 4);
                I = std::clamp(I + (Way == 0) - (Way == 1), 0, 5);
                J = std::clamp(J + (Way == 2) - (Way == 3), 0, 5);
                const TMVector Next = Place(I, J);
                Segments.push_back({At, Next});
                At = Next;
            }
        }
        TPolygonIntersections Plain, Sorted;
        for (const TMSegment& S : Segments) {
            Plain.AddSegment(S);
            Sorted.AddSegment(S);
        }
        if (Plain.Edges.Count() == 0) continue;
        ASSERT_NE(Plain.Edges.FirstIfNoneToDelete(), nullptr) << Round;
        Sorted.AddSegmentUnchecked(Plain.Edges.Edge(0)->V2->Position, Plain.Edges.Edge(0)->V1->Position);
        ASSERT_EQ(Sorted.Edges.FirstIfNoneToDelete(), nullptr) << Round;
        const std::vector<TPoints> Got = Chain(Plain), Want = Chain(Sorted);
        ASSERT_EQ(Got.size(), Want.size()) << Round;
        for (std::size_t K = 0; K < Got.size(); ++K) EXPECT_EQ(Bits({Got[K]}), Bits({Want[K]})) << Round << " line " << K;
        Branched += Got.size() > 1;
    }
    // Most rounds chain several lines, whose starts the order decides.
    EXPECT_GT(Branched, 30);
}

// Chaining again chains only the edges added since: lines made before are not made twice, and with
// nothing added nothing is left.
TEST(TPolygonIntersections, ChainingAgainTakesOnlyTheEdgesAddedSince) {
    TPolygonIntersections Cut;
    Cut.AddSegment({{0, 0, 0}, {1, 0, 0}});
    Cut.AddSegment({{1, 0, 0}, {2, 0, 1}});
    ASSERT_EQ(Chain(Cut).size(), 1u);
    EXPECT_TRUE(Chain(Cut).empty());
    Cut.AddSegment({{6, 5, 5}, {5, 5, 5}});
    const std::vector<TPoints> Again = Chain(Cut);
    ASSERT_EQ(Again.size(), 1u);
    ExpectPoints(Again[0], {{5, 5, 5}, {6, 5, 5}});
    EXPECT_TRUE(Chain(Cut).empty());
}

// One cut object serves cut after cut, cleared in between, as the stations of a draught are measured:
// seeded walks over a lattice, some places nudged by less than the merging distance, now many
// hundreds of segments (several blocks of vertices and edges, crossings where a vertex holds more
// than two edges), now a few, chain in it to the last bit as they chain in a cut made for them.
TEST(TPolygonIntersections, ACutClearedAndUsedAgainChainsAsAFreshOne) {
    std::mt19937 Random(8804);
    std::uniform_real_distribution<double> Unit(0, 1);
    TPolygonIntersections Kept;
    int Large = 0, Crossed = 0;
    for (int Round = 0; Round < 24; ++Round) {
        const int Side = Round % 3 == 0 ? 4 : 40;
        auto Place = [&](int I, int J) {
            TMVector P{0.5 * I, 0.25 * J, 0.1 * (I % 3)};
            if (Unit(Random) < 0.2) P = {P.X + (Unit(Random) - 0.5) * 8e-5, P.Y + (Unit(Random) - 0.5) * 8e-5, P.Z};
            return P;
        };
        std::vector<TMSegment> Segments;
        int I = 0, J = 0;
        TMVector At = Place(I, J);
        for (int Step = static_cast<int>((1 + Unit(Random)) * Side * Side); Step > 0; --Step) {
            const int Way = static_cast<int>(Unit(Random) * 4);
            I = std::clamp(I + (Way == 0) - (Way == 1), 0, Side - 1);
            J = std::clamp(J + (Way == 2) - (Way == 3), 0, Side - 1);
            const TMVector Next = Place(I, J);
            Segments.push_back({At, Next});
            At = Next;
        }
        TPolygonIntersections Fresh;
        Kept.Clear();
        for (const TMSegment& S : Segments) {
            Kept.AddSegment(S);
            Fresh.AddSegment(S);
        }
        ASSERT_EQ(Kept.Vertices.Count(), Fresh.Vertices.Count()) << Round;
        ASSERT_EQ(Kept.Edges.Count(), Fresh.Edges.Count()) << Round;
        for (int K = 0; K < Fresh.Vertices.Count(); ++K) Crossed += Fresh.Vertices.Vertex(K)->Degree() > 2;
        Large += Fresh.Vertices.Count() > 300;
        EXPECT_EQ(Bits(Chain(Kept)), Bits(Chain(Fresh))) << Round;
    }
    EXPECT_GT(Large, 8);
    EXPECT_GT(Crossed, 100);
}
