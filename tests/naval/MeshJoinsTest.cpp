// How the facets of a hull mesh join: the joins of a mesh are those of its facets alone, whatever
// else its list holds.
#include "naval/MeshJoins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/Polygon.h"
#include "naval/HullMeshes.h"
#include "naval/MeshDraughts.h"

namespace sarnova::test {
namespace {

// A Moebius strip: its facets cannot all be made to face alike, and its one edge is open.
std::unique_ptr<TPolygonList> MoebiusStrip(int Segments) {
    auto M = std::make_unique<TPolygonList>();
    auto P = [](double T, double S) {
        const double R = 5 + S * std::cos(T / 2);
        return TMVector{R * std::cos(T), R * std::sin(T), S * std::sin(T / 2)};
    };
    for (int I = 0; I < Segments; ++I) {
        const double T0 = 2 * std::numbers::pi * I / Segments, T1 = 2 * std::numbers::pi * (I + 1) / Segments;
        M->Add(TriangleFromVectors(P(T0, -1), P(T1, -1), P(T1, 1)));
        M->Add(TriangleFromVectors(P(T0, -1), P(T1, 1), P(T0, 1)));
    }
    return M;
}

// A closed cone of Around facets about its apex and as many about the middle of its base, every Turn-th
// facet turned: two corners that many facets share.
std::unique_ptr<TPolygonList> Cone(int Around, int Turn) {
    auto M = std::make_unique<TPolygonList>();
    const TMVector Apex{0, 0, 8}, Middle{0, 0, 0};
    auto Rim = [Around](int I) {
        const double T = 2 * std::numbers::pi * I / Around;
        return TMVector{3 * std::cos(T), 3 * std::sin(T), 0};
    };
    for (int I = 0; I < Around; ++I) {
        M->Add(TriangleFromVectors(Rim(I), Rim(I + 1), Apex));
        M->Add(TriangleFromVectors(Rim(I + 1), Rim(I), Middle));
    }
    for (int I = 0; I < M->Count(); I += Turn) FlipPolygon(M->Polygon(I));
    return M;
}

// Mesh with the facets Split picks cut in two at the middle of their first edge, so that a neighbour
// left whole meets them in a T-junction, and every Turn-th facet turned.
std::unique_ptr<TPolygonList> Reworked(const TPolygonList& Mesh, std::mt19937& Random, double Split, int Turn) {
    auto M = std::make_unique<TPolygonList>();
    std::uniform_real_distribution<double> Unit(0, 1);
    for (int I = 0; I < Mesh.Count(); ++I) {
        const TFacetRef F = Mesh.Polygon(I);
        const TMVector A = F.StoredCorner(0).Vector(), B = F.StoredCorner(1).Vector(), C = F.StoredCorner(2).Vector();
        if (Unit(Random) < Split) {
            const TMVector Middle = VectorScale(VectorAdd(A, B), 0.5);
            M->Add(TriangleFromVectors(A, Middle, C));
            M->Add(TriangleFromVectors(Middle, B, C));
        } else {
            M->Add(TriangleFromVectors(A, B, C));
        }
    }
    for (int I = 0; I < M->Count(); I += Turn) FlipPolygon(M->Polygon(I));
    return M;
}

// Seeded meshes, open and closed, with T-junctions, turned facets, holes and a strip without inside
// and outside, joined as they are and again with thousands of positions in their list that no facet
// uses (left by facets taken out, as an edit leaves them): the joins are the same, edge for edge.
// Few open pieces among many positions are paired by another road than many among few.
TEST(MeshJoins, PositionsNoFacetUsesChangeNothing) {
    std::mt19937 Random(88);
    std::uniform_real_distribution<double> Unit(0, 1);
    std::vector<std::pair<std::string, std::unique_ptr<TPolygonList>>> Meshes;
    Meshes.emplace_back("Moebius strip", MoebiusStrip(40));
    Meshes.emplace_back("cone", Cone(96, 5));
    // A flat sheet in no order, every other facet turned: its areas either way tie, so which facets
    // turn depends on the part's frame alone, which the way the joins link the facets must not
    // change (the positions left over below make them link another way).
    {
        auto Sheet = std::make_unique<TPolygonList>();
        std::vector<std::unique_ptr<TPolygon>> Facets;
        for (int I = 0; I < 9; ++I)
            for (int J = 0; J < 5; ++J) {
                const TMVector A{double(I), double(J), 1}, B{I + 1.0, double(J), 1}, C{I + 1.0, J + 1.0, 1}, D{double(I), J + 1.0, 1};
                Facets.push_back(TriangleFromVectors(A, B, C));
                Facets.push_back(TriangleFromVectors(A, C, D));
                FlipPolygon(*Facets.back());
            }
        std::mt19937 Order(2);
        std::shuffle(Facets.begin(), Facets.end(), Order);
        for (const auto& F : Facets) Sheet->Add(*F);
        Meshes.emplace_back("sheet", std::move(Sheet));
    }
    for (int Seed = 0; Seed < 6; ++Seed) {
        const int Along = 6 + static_cast<int>(20 * Unit(Random)), Down = 3 + static_cast<int>(8 * Unit(Random));
        auto Wigley = WigleyHull(50 + 100 * Unit(Random), 10, 6, Along, Down);
        auto Box = BoxMesh(0, 20, -4, 4, 0, 5, Seed % 2 == 0);
        Box->Triangulate();
        const double Split = Seed % 3 == 0 ? 0.0 : 0.4, Holes = Seed % 2 ? 0.03 : 0.0;
        for (auto* Mesh : {&Wigley, &Box}) {
            auto M = Reworked(**Mesh, Random, Split, 3 + Seed);
            std::vector<bool> Drop(static_cast<std::size_t>(M->Count()));
            for (std::size_t I = 0; I < Drop.size(); ++I) Drop[I] = Unit(Random) < Holes;
            TPolygonList Dropped;
            M->MoveFacetsTo(Drop, Dropped);
            Meshes.emplace_back((Mesh == &Wigley ? "Wigley " : "box ") + std::to_string(Seed), std::move(M));
        }
    }
    for (const auto& [Name, Mesh] : Meshes) {
        const TMBox Box = Mesh->Extents();
        const double Step = 1e-7 * VectorDistance(Box.Min, Box.Max);
        const TMeshJoins Want = JoinFacets(*Mesh, Step, Box.Max.Z);
        // Positions far off, in facets taken out again: the list keeps them.
        TPolygonList Padded;
        Padded.Assign(*Mesh);
        std::vector<bool> Far(static_cast<std::size_t>(Mesh->Count()), false);
        for (int I = 0; I < 1300; ++I) {
            const TMVector P{1e4 + I, 2e4 - I, 3e4 + 0.5 * I};
            Padded.Add(TriangleFromVectors(P, VectorAdd(P, {1, 0, 0}), VectorAdd(P, {0, 1, 0})));
            Far.push_back(true);
        }
        TPolygonList Dropped;
        Padded.MoveFacetsTo(Far, Dropped);
        ASSERT_EQ(Padded.Count(), Mesh->Count());
        ASSERT_GE(Padded.VertexCount(), Mesh->VertexCount() + 3900) << Name;
        const TMeshJoins Got = JoinFacets(Padded, Step, Box.Max.Z);
        EXPECT_EQ(Got.Turn, Want.Turn) << Name;
        EXPECT_EQ(Got.Turned, Want.Turned) << Name;
        EXPECT_EQ(Got.Clashes, Want.Clashes) << Name;
        EXPECT_EQ(Got.Volume, Want.Volume) << Name;
        ASSERT_EQ(Got.OpenEdges.size(), Want.OpenEdges.size()) << Name;
        for (std::size_t K = 0; K < Want.OpenEdges.size(); ++K) {
            EXPECT_EQ(VectorDistance(Got.OpenEdges[K].first, Want.OpenEdges[K].first), 0) << Name << " open edge " << K;
            EXPECT_EQ(VectorDistance(Got.OpenEdges[K].second, Want.OpenEdges[K].second), 0) << Name << " open edge " << K;
        }
    }
    // The strip clashes; the cone is closed, and its turned facets (one in five) are turned back.
    EXPECT_GT(JoinFacets(*Meshes[0].second, 1e-6, 10).Clashes, 0);
    const TMeshJoins Cone = JoinFacets(*Meshes[1].second, 1e-6, 8);
    EXPECT_EQ(Cone.Clashes, 0);
    EXPECT_TRUE(Cone.OpenEdges.empty());
    ASSERT_EQ(Cone.Turned, (2 * 96 + 4) / 5);
    for (std::size_t I = 0; I < Cone.Turn.size(); ++I) EXPECT_EQ(Cone.Turn[I], I % 5 == 0) << "cone facet " << I;
}

// A facet may lack a corner, which counts as the origin: a closed box with a corner at the origin
// joins alike whether its facets there give that corner or leave it out, facets turned or not, and
// measures the same volume.
TEST(MeshJoins, CornerAFacetLacksJoinsAsTheOrigin) {
    auto Box = BoxMesh(0, 3, 0, 2, 0, 1, true);
    Box->Triangulate();
    for (const int Turn : {0, 2, 3}) {
        TPolygonList Full, Lacking;
        int Left = 0;
        for (int I = 0; I < Box->Count(); ++I) {
            TPolygon Given = *Box->Polygon(I), Some;
            if (Turn > 0 && I % Turn == 0) FlipPolygon(Given);
            for (int K = 0; K < 3; ++K)
                if (VectorLength(Given.StoredCorner(K).Vector()) > 0) Some.SetCorner(K, TRPoint(Given.StoredCorner(K).Vector()));
            Full.Add(Given);
            Lacking.Add(Some);
            for (int K = 0; K < 3; ++K) Left += Lacking.Polygon(I).VertexNumber(K) < 0 ? 1 : 0;
        }
        ASSERT_GT(Left, 0);
        // The facets' reaches are whole only where every facet has its corners.
        TFacetReaches FullReaches, LackingReaches;
        const TMeshJoins Want = JoinFacets(Full, 1e-7, 1, &FullReaches), Got = JoinFacets(Lacking, 1e-7, 1, &LackingReaches);
        EXPECT_TRUE(FullReaches.Complete) << Turn;
        EXPECT_FALSE(LackingReaches.Complete) << Turn;
        EXPECT_EQ(Got.Turn, Want.Turn) << Turn;
        EXPECT_EQ(Got.Turned, Want.Turned) << Turn;
        EXPECT_EQ(Got.Clashes, 0) << Turn;
        EXPECT_TRUE(Got.OpenEdges.empty()) << Turn;
        EXPECT_EQ(Got.Volume, Want.Volume) << Turn;
        EXPECT_FALSE(Got.Quadrilaterals) << Turn;
        if (Turn == 0) {
            EXPECT_EQ(Got.Turned, 0);
            EXPECT_NEAR(Got.Volume, 6, 1e-12);
        } else {
            EXPECT_GT(Got.Turned, 0) << Turn;
        }
    }
}

// The joins say whether a facet has four corners, so that a list of triangles need not be split.
TEST(MeshJoins, SayWhetherAFacetHasFourCorners) {
    auto Box = BoxMesh(0, 3, 0, 2, 0, 1, true);
    EXPECT_TRUE(JoinFacets(*Box, 1e-7, 1).Quadrilaterals);
    Box->Triangulate();
    EXPECT_FALSE(JoinFacets(*Box, 1e-7, 1).Quadrilaterals);
}

// Triangles two of whose corners weld into one lie along edges of a closed box and have no area (as
// where a surface's row of control points is drawn into one point): the box is still closed and one
// part, its facets on each such edge joined and none turned against the rest, whichever way it faces
// and wherever the triangles come in the list. With one on every edge, no edge of the box joins two
// of its faces but through them.
TEST(MeshJoins, TrianglesOfNoAreaOnEdgesLeaveTheBodyWhole) {
    for (const bool Every : {false, true})
        for (const bool Inward : {false, true})
            for (const bool First : {false, true}) {
                auto Box = BoxMesh(0, 3, 0, 2, 0, 1, true);
                Box->Triangulate();
                if (Inward) Box->FlipNormals();
                TPolygonList Needles;
                // A corner 1e-9 from A, which the joins weld into it.
                auto Near = [](const TMVector& A) { return TMVector{A.X, A.Y + 1e-9, A.Z}; };
                if (Every) {
                    // One on each edge of the box; a face's diagonal is left as it is.
                    std::vector<std::pair<TMVector, TMVector>> Edges;
                    for (int I = 0; I < Box->Count(); ++I)
                        for (int K = 0; K < 3; ++K) {
                            TMVector A = Box->Polygon(I)->CornerPoint(K).Vector(), B = Box->Polygon(I)->CornerPoint((K + 1) % 3).Vector();
                            const int Differ = (A.X != B.X) + (A.Y != B.Y) + (A.Z != B.Z);
                            if (Differ != 1) continue;
                            if (std::tie(B.X, B.Y, B.Z) < std::tie(A.X, A.Y, A.Z)) std::swap(A, B);
                            if (std::none_of(Edges.begin(), Edges.end(), [&](const auto& E) { return E.first == A && E.second == B; }))
                                Edges.emplace_back(A, B);
                        }
                    ASSERT_EQ(Edges.size(), 12u);
                    for (const auto& [A, B] : Edges) Needles.Add(TriangleFromVectors(A, Near(A), B));
                } else {
                    Needles.Add(TriangleFromVectors({0, 0, 0}, Near({0, 0, 0}), {3, 0, 0}));
                }
                TPolygonList Mesh;
                if (First) Mesh.AddCopies(&Needles);
                Mesh.AddCopies(Box.get());
                if (!First) Mesh.AddCopies(&Needles);
                const TMeshJoins J = JoinFacets(Mesh, 1e-7, 1);
                const std::string Case = std::string(Every ? "every edge, " : "one edge, ") + (Inward ? "inward" : "outward") +
                                         (First ? ", first" : ", last");
                EXPECT_TRUE(J.Part.empty()) << Case;
                EXPECT_TRUE(J.OpenEdges.empty()) << Case;
                EXPECT_EQ(J.Clashes, 0) << Case;
                // A box facing in is turned whole by the caller; the triangles' corners are 1e-9 apart.
                EXPECT_NEAR(J.TurnedVolume, Inward ? -6 : 6, 1e-8) << Case;
                EXPECT_EQ(J.Turned, 0) << Case;
            }
}

// The open edges of J, each from its lesser end, in one order.
std::vector<std::tuple<double, double, double, double, double, double>> SortedOpenEdges(const TMeshJoins& J) {
    std::vector<std::tuple<double, double, double, double, double, double>> E;
    for (auto [A, B] : J.OpenEdges) {
        if (std::tie(B.X, B.Y, B.Z) < std::tie(A.X, A.Y, A.Z)) std::swap(A, B);
        E.emplace_back(A.X, A.Y, A.Z, B.X, B.Y, B.Z);
    }
    std::sort(E.begin(), E.end());
    return E;
}

// Facets in no order: a corner met early is the lower end of most of its edges, and their many uses
// come in no order. A mesh joins alike whatever the order of its facets: a closed ship and an open
// half hull, some facets turned, joined with their facets in order and shuffled, turn the same
// facets and leave the same edges open.
TEST(MeshJoins, FacetsInNoOrderJoinAsInOrder) {
    std::mt19937 Random(89);
    std::vector<std::unique_ptr<TPolygonList>> Meshes;
    Meshes.push_back(FullBodiedHull(60, 10, 5, 6, 24, 12, 3));
    Meshes.push_back(WigleyHull(80, 10, 6, 30, 12));
    for (std::size_t M = 0; M < Meshes.size(); ++M) {
        const TPolygonList& Mesh = *Meshes[M];
        const int N = Mesh.Count();
        auto Centroid = [&Mesh](int I) {
            const TFacetRef F = Mesh.Polygon(I);
            TMVector C{0, 0, 0};
            for (int K = 0; K < 3; ++K) C = VectorAdd(C, F.StoredCorner(K).Vector());
            return C;
        };
        // Facet I of Mesh is Sorted's OrderedAt[I]-th and Shuffled's ShuffledAt[I]-th.
        std::vector<int> Ordered(static_cast<std::size_t>(N)), Shuffled(static_cast<std::size_t>(N));
        for (int I = 0; I < N; ++I) Ordered[static_cast<std::size_t>(I)] = Shuffled[static_cast<std::size_t>(I)] = I;
        std::sort(Ordered.begin(), Ordered.end(), [&Centroid](int A, int B) {
            const TMVector CA = Centroid(A), CB = Centroid(B);
            return std::tie(CA.X, CA.Z, CA.Y) < std::tie(CB.X, CB.Z, CB.Y);
        });
        std::shuffle(Shuffled.begin(), Shuffled.end(), Random);
        std::vector<int> OrderedAt(static_cast<std::size_t>(N)), ShuffledAt(static_cast<std::size_t>(N));
        TPolygonList InOrder, InNoOrder;
        for (int K = 0; K < N; ++K) {
            for (auto [From, At, List] : {std::tuple(&Ordered, &OrderedAt, &InOrder), std::tuple(&Shuffled, &ShuffledAt, &InNoOrder)}) {
                const int I = (*From)[static_cast<std::size_t>(K)];
                (*At)[static_cast<std::size_t>(I)] = K;
                TPolygon F = *Mesh.Polygon(I);
                if (I % 5 == 0) FlipPolygon(F);
                List->Add(F);
            }
        }
        const TMBox Box = Mesh.Extents();
        const double Step = 1e-7 * VectorDistance(Box.Min, Box.Max);
        const TMeshJoins Want = JoinFacets(InOrder, Step, Box.Max.Z), Got = JoinFacets(InNoOrder, Step, Box.Max.Z);
        EXPECT_GT(Want.Turned, 0) << M;
        EXPECT_EQ(Got.Turned, Want.Turned) << M;
        EXPECT_EQ(Got.Clashes, 0) << M;
        EXPECT_EQ(Want.Clashes, 0) << M;
        EXPECT_NEAR(Got.Volume, Want.Volume, 1e-9 * std::fabs(Want.Volume)) << M;
        for (int I = 0; I < N; ++I)
            EXPECT_EQ(Got.Turn[static_cast<std::size_t>(ShuffledAt[static_cast<std::size_t>(I)])],
                      Want.Turn[static_cast<std::size_t>(OrderedAt[static_cast<std::size_t>(I)])])
                << M << " facet " << I;
        EXPECT_EQ(SortedOpenEdges(Got), SortedOpenEdges(Want)) << M;
        EXPECT_EQ(Want.OpenEdges.empty(), M == 0) << M;
    }
}

// Welds given with the list, as the hull object gives them with its facets by their corners of least
// weld: the facets join as the same facets welded here, with the same reaches and volume, and the
// junctions of a half hull are found through the welds' positions. The welds are numbered at random.
// So they do where the facets are said to begin at those corners (their edges then paired as they are
// read), and where they are said to but do not (found out, and taken as any others).
TEST(MeshJoins, WeldsGivenJoinAsWeldedHere) {
    std::mt19937 Random(90);
    std::vector<std::pair<std::string, std::unique_ptr<TPolygonList>>> Meshes;
    Meshes.emplace_back("Moebius strip", MoebiusStrip(40));
    Meshes.emplace_back("cone", Cone(96, 5));
    Meshes.emplace_back("ship", Reworked(*FullBodiedHull(60, 10, 5, 6, 24, 12, 3), Random, 0, 7));
    Meshes.emplace_back("half hull with junctions", Reworked(*WigleyHull(80, 10, 6, 30, 12), Random, 0.3, 5));
    for (const auto& [Name, Mesh] : Meshes) {
        const TMBox Box = Mesh->Extents();
        const double Step = 1e-7 * VectorDistance(Box.Min, Box.Max);
        // Each weld cell of the mesh numbered at random.
        std::map<std::array<std::int64_t, 3>, std::uint32_t> Numbers;
        for (int V = 0; V < Mesh->VertexCount(); ++V) Numbers.emplace(WeldCell(Mesh->Vertex(V).Vector(), Step), 0);
        std::vector<std::uint32_t> Shuffled(Numbers.size());
        for (std::uint32_t K = 0; K < Shuffled.size(); ++K) Shuffled[K] = K;
        std::shuffle(Shuffled.begin(), Shuffled.end(), Random);
        std::uint32_t Next = 0;
        for (auto& Cell : Numbers) Cell.second = Shuffled[Next++];
        auto NumberOf = [&](const TFacetCorner& P) { return Numbers.at(WeldCell(P.Vector(), Step)); };
        // The facets by their corners of least weld.
        std::vector<int> ByLeast(static_cast<std::size_t>(Mesh->Count()));
        for (int I = 0; I < Mesh->Count(); ++I) ByLeast[static_cast<std::size_t>(I)] = I;
        auto Least = [&](int I) {
            const TFacetRef F = Mesh->Polygon(I);
            std::uint32_t L = NumberOf(F.StoredCorner(0));
            for (int K = 1; K < F.CornerCount(); ++K) L = std::min(L, NumberOf(F.StoredCorner(K)));
            return L;
        };
        std::stable_sort(ByLeast.begin(), ByLeast.end(), [&Least](int A, int B) { return Least(A) < Least(B); });
        // The facets so sorted as they are, and each begun at its corner of least weld.
        TPolygonList List, Begun;
        for (int K = 0; K < Mesh->Count(); ++K) {
            const int I = ByLeast[static_cast<std::size_t>(K)];
            List.Add(*Mesh->Polygon(I));
            const TFacetRef F = Mesh->Polygon(I);
            ASSERT_EQ(F.CornerCount(), 3) << Name;
            int First = 0;
            for (int C = 1; C < 3; ++C)
                if (NumberOf(F.StoredCorner(C)) < NumberOf(F.StoredCorner(First))) First = C;
            Begun.Add(TriangleFromVectors(F.StoredCorner(First).Vector(), F.StoredCorner((First + 1) % 3).Vector(),
                                          F.StoredCorner((First + 2) % 3).Vector()));
        }
        for (const auto& [Facets, Said, How] : {std::tuple(&List, false, "as they are"), std::tuple(&List, true, "said to be begun"),
                                                 std::tuple(&Begun, true, "begun")}) {
            const std::string What = Name + ", " + How;
            TPositionWelds Welds;
            Welds.Sources.assign(Numbers.size(), 0xFFFFFFFFu);
            for (int V = 0; V < Facets->VertexCount(); ++V) {
                const std::uint32_t W = NumberOf(Facets->Vertex(V));
                Welds.WeldOf.push_back(W);
                if (Welds.Sources[W] == 0xFFFFFFFFu) Welds.Sources[W] = static_cast<std::uint32_t>(V);
            }
            Welds.FacetsByFirstCorner = Said;
            TFacetReaches WantReaches, GotReaches;
            const TMeshJoins Want = JoinFacets(*Facets, Step, Box.Max.Z, &WantReaches);
            const TMeshJoins Got = JoinFacets(*Facets, Step, Box.Max.Z, &GotReaches, &Welds);
            EXPECT_EQ(Got.Clashes, Want.Clashes) << What;
            // Which facets of a strip without inside and outside turn hangs on the order they are joined in.
            if (Want.Clashes == 0) {
                EXPECT_EQ(Got.Turn, Want.Turn) << What;
                EXPECT_EQ(Got.Turned, Want.Turned) << What;
            }
            EXPECT_EQ(Got.Volume, Want.Volume) << What;
            EXPECT_EQ(Got.Quadrilaterals, Want.Quadrilaterals) << What;
            EXPECT_EQ(SortedOpenEdges(Got), SortedOpenEdges(Want)) << What;
            ASSERT_TRUE(GotReaches.Complete && WantReaches.Complete) << What;
            EXPECT_TRUE(std::equal(GotReaches.Lows.begin(), GotReaches.Lows.end(), WantReaches.Lows.begin()) &&
                        std::equal(GotReaches.Fores.begin(), GotReaches.Fores.end(), WantReaches.Fores.begin()))
                << What;
        }
    }
}

// The volume the joins give for the facets as they turn them is the volume of those facets turned,
// measured again: a closed cone with one facet in five turned, the same cone wholly inside out (which
// the joins leave as it is), a Wigley hull open at the waterplane with some facets turned, and boxes
// of quadrilaterals. An upright wall encloses nothing: the sign of its volume is not to be trusted,
// and no number is given.
TEST(MeshJoins, TurnedVolumeIsThatOfTheFacetsTurned) {
    auto Inside = Cone(48, 1);
    auto Open = WigleyHull(80, 10, 6, 30, 12);
    for (int I = 0; I < Open->Count(); I += 7) FlipPolygon(Open->Polygon(I));
    auto Quads = BoxMesh(0, 3, 0, 2, 0, 1, true);
    for (int I = 0; I < Quads->Count(); I += 2) FlipPolygon(Quads->Polygon(I));
    const std::pair<const char*, std::unique_ptr<TPolygonList>> Cases[] = {
        {"cone", Cone(96, 5)}, {"inside out", std::move(Inside)}, {"open", std::move(Open)}, {"quadrilaterals", std::move(Quads)}};
    for (const auto& [Name, Mesh] : Cases) {
        const double Top = Mesh->Extents().Max.Z;
        const TMeshJoins J = JoinFacets(*Mesh, 1e-7, Top);
        TPolygonList Turned;
        Turned.Assign(*Mesh);
        for (int I = 0; I < Turned.Count(); ++I)
            if (J.Turn[static_cast<std::size_t>(I)]) FlipPolygon(Turned.Polygon(I));
        const double Want = EnclosedVolume(Turned, Top);
        EXPECT_NEAR(J.TurnedVolume, Want, 1e-12 * std::fabs(Want)) << Name;
        EXPECT_EQ(J.Turned == 0, J.TurnedVolume == J.Volume) << Name;
    }
    TPolygonList Wall;
    Wall.Add(TriangleFromVectors({0, 0, 0}, {1, 0, 0}, {1, 0, 1}));
    Wall.Add(TriangleFromVectors({0, 0, 0}, {0, 0, 1}, {1, 0, 1}));
    const TMeshJoins J = JoinFacets(Wall, 1e-7, 1);
    EXPECT_EQ(J.Turned, 1);
    EXPECT_TRUE(std::isnan(J.TurnedVolume));
}

}  // namespace
}  // namespace sarnova::test
