#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Errors.h"
#include "foundation/Polygon.h"
#include "foundation/VkMathsExpect.h"
#include "surfaces/AllocationCounter.h"
#include "surfaces/GregoryNPatch.h"
#include "surfaces/LSqrsNPatch.h"
#include "surfaces/PatchFixtures.h"
#include "surfaces/Surface.h"

namespace sarnova {
namespace {

// A scheme under test: how it is made and what it must give on a side.
struct TScheme {
    std::string Name;
    std::function<std::unique_ptr<TFootprintNPatch>()> Make;
    bool Gregory;
};

std::vector<TScheme> Schemes() {
    const auto LSq = [](std::uint8_t Continuity, std::uint8_t Type) {
        return [=] {
            auto P = std::make_unique<TLeastSquaresNPatch>();
            P->TangentContinuity = Continuity;
            P->FootprintType = Type;
            return std::unique_ptr<TFootprintNPatch>(std::move(P));
        };
    };
    const auto Gregory = [](std::uint8_t Type) {
        return [=] {
            auto P = std::make_unique<TGregoryNPatch>();
            P->FootprintType = Type;
            return std::unique_ptr<TFootprintNPatch>(std::move(P));
        };
    };
    return {{"LSq C0", LSq(0, 0), false},   {"LSq C1", LSq(1, 0), false},       {"LSq C1 projected", LSq(1, 2), false},
            {"Gregory", Gregory(0), true}, {"Gregory chord", Gregory(1), true}, {"Gregory projected", Gregory(2), true}};
}

std::vector<std::vector<std::unique_ptr<TBSpline>>> Loops(double Lift) {
    std::vector<std::vector<std::unique_ptr<TBSpline>>> L;
    L.push_back(TriangleLoop(Lift));
    L.push_back(SquareLoop(Lift));
    L.push_back(LoopCurves({{0, 0, 0}, {4, 0, 0}, {5, 3, 0}, {2, 5, 0}, {-1, 3, 0}}, Lift));
    return L;
}

// On side E (dE = 0) the least-squares patch is W_E at E's side position, and the Gregory patch W_E
// at dP / (dP + dN).
void ExpectMeetsSides(TFootprintNPatch& Patch, bool Gregory, const std::string& What) {
    ASSERT_TRUE(Patch.FootprintValid()) << What;
    for (TFootprintNPatchEdge* E : Patch.Loop()) {
        const TMVector C0 = E->PreviousEdge()->DomainCorner, C1 = E->DomainCorner;
        for (const double s : {0.05, 0.3, 0.5, 0.77, 0.95}) {
            const TMVector R = Patch.EvaluateDomainPoint(VectorLerp(C0, C1, s));
            const double dP = E->PreviousEdge()->SideDistance, dN = E->NextEdge()->SideDistance;
            const double t = Gregory ? dP / (dP + dN) : E->SidePosition;
            ExpectNear(R, E->WorkingCurve()->EvaluatePoint(t), 1e-12);
            if (Patch.FootprintType == 0) {
                EXPECT_NEAR(t, s, 1e-12) << What;
            }
        }
    }
}

TEST(NPatchSchemesTest, PatchesMeetTheirSides) {
    for (const TScheme& S : Schemes()) {
        int N = 3;
        for (const auto& Curves : Loops(0.4)) {
            auto Patch = S.Make();
            ASSERT_TRUE(Patch->SetBoundaryCurves(SplineList(Curves)));
            ExpectMeetsSides(*Patch, S.Gregory, S.Name + " " + std::to_string(N++));
        }
    }
    // The working curves are the caller's, over [0, 1]: side 0 of the square at 0.3 is the first
    // curve at 0.6 of its range [0, 2].
    const auto Square = SquareLoop(0.4);
    TGregoryNPatch Patch;
    Patch.SetBoundaryCurves(SplineList(Square));
    ExpectNear(Patch.EvaluateDomainPoint({-0.7, 0.3, 0}), Square[0]->EvaluatePoint(0.6), 1e-12);
}

// Curves cut where they cross may miss each other at a corner by a little: a Gregory patch still
// keeps to each of its own curves, so a neighbouring patch on the same curve meets it.
TEST(NPatchSchemesTest, GregoryPatchesMeetSidesThatMissEachOtherAtTheCorners) {
    for (const TScheme& S : Schemes()) {
        if (!S.Gregory) continue;
        for (const std::vector<TMVector>& Corners : std::vector<std::vector<TMVector>>{
                 {{0, 0, 0}, {4, 0, 0}, {2, 3, 0}}, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, {{0, 0, 0}, {4, 0, 0}, {5, 3, 0}, {2, 5, 0}, {-1, 3, 0}}}) {
            std::vector<std::unique_ptr<TBSpline>> Curves;
            for (std::size_t k = 0; k < Corners.size(); ++k) {
                const TMVector& A = Corners[k];
                const TMVector Miss = VectorScale({2e-8, -1e-8, 3e-8}, double(k + 1));
                const TMVector B = VectorAdd(Corners[(k + 1) % Corners.size()], Miss);
                Curves.push_back(SideCurve(A, B, VectorNormalise({B.Y - A.Y, A.X - B.X, 0}), 0.4));
            }
            auto Patch = S.Make();
            ASSERT_TRUE(Patch->SetBoundaryCurves(SplineList(Curves))) << S.Name;
            ExpectMeetsSides(*Patch, true, S.Name + " " + std::to_string(Corners.size()) + " sides");
        }
    }
}

TEST(NPatchSchemesTest, CornersGiveTheBoundaryCorners) {
    for (const TScheme& S : Schemes())
        for (const auto& Curves : Loops(0.4)) {
            auto Patch = S.Make();
            Patch->SetBoundaryCurves(SplineList(Curves));
            for (TFootprintNPatchEdge* E : Patch->Loop())
                ExpectNear(Patch->EvaluateDomainPoint(E->DomainCorner), E->WorkingCurve()->Last()->Vector(), 1e-9);
            Patch->SectorGridDensity = 4;
            const auto Triangles = Patch->CreatePolygons();
            EXPECT_EQ(Triangles->Count(), static_cast<int>(Curves.size()) * 2 * 16);
            for (int i = 0; i < Triangles->Count(); ++i)
                for (int c = 0; c < 3; ++c) EXPECT_TRUE(std::isfinite(VectorLength(Triangles->Polygon(i)->Corner(c)->Vector()))) << S.Name;
        }
}

// The patch's triangles are each sector's sample grid triangulated as a mesh and moved into one list,
// facet for facet and corner for corner, shared corners shared alike; its parameter lines are the
// grid's rows and columns. Each grid point is the patch's value at the sector point, bit for bit.
void ExpectSectorGrids(TFootprintNPatch& Patch, const std::string& What) {
    const int m = Patch.SectorGridDensity;
    TPolygonList Expected;
    std::vector<TMVector> Lines;
    for (TFootprintNPatchEdge* E : Patch.Loop()) {
        TMesh Mesh(m + 1, m + 1);
        for (int j = 0; j <= m; ++j)
            for (int i = 0; i <= m; ++i) Mesh.Point(i, j).SetVector(E->EvaluateSector(double(i) / m, double(j) / m));
        Expected.TakeFrom(*Mesh.CreatePolygons());
        for (int Direction = 0; Direction < 2; ++Direction)
            for (int k = 0; k <= m; ++k)
                for (int i = 0; i <= m; ++i)
                    Lines.push_back(Direction == 0 ? Mesh.Point(k, i).Vector() : Mesh.Point(i, k).Vector());
    }
    const auto Got = Patch.CreatePolygons();
    ASSERT_EQ(Got->Count(), Expected.Count()) << What;
    for (int i = 0; i < Got->Count(); ++i)
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(Got->Polygon(i)->VertexNumber(c), Expected.Polygon(i)->VertexNumber(c)) << What << " facet " << i;
            EXPECT_EQ(Got->Polygon(i)->Corner(c)->Vector(), Expected.Polygon(i)->Corner(c)->Vector()) << What << " facet " << i;
        }
    TPolylineList Drawn;
    Patch.AddParameterLines(Drawn);
    std::size_t Next = 0;
    for (int l = 0; l < Drawn.Count(); ++l)
        for (int i = 0; i < Drawn.Items(l)->Count(); ++i) {
            ASSERT_LT(Next, Lines.size()) << What;
            EXPECT_EQ(Drawn.Items(l)->Point(i)->Vector(), Lines[Next++]) << What << " line " << l << " point " << i;
        }
    EXPECT_EQ(Next, Lines.size()) << What;
}

TEST(NPatchSchemesTest, TrianglesAndLinesAreTheSectorGrids) {
    for (const TScheme& S : Schemes())
        for (const auto& Curves : Loops(0.4)) {
            auto Patch = S.Make();
            Patch->SetBoundaryCurves(SplineList(Curves));
            Patch->SectorGridDensity = 3;
            ExpectSectorGrids(*Patch, S.Name);
        }
}

// Whole sector grids are sampled a grid at a time: random loops of 3 to 8 curved sides, and straight-sided
// quadrilaterals whose sides have parallel, nearly parallel and converging neighbours, under every
// scheme, give each grid point's own bits.
// A loop of N sides round the origin: corners 2 to 5 from it, each turned by up to 0.3 of its share
// of the turn and lifted by up to 1, the sides bowed by up to 0.8.
std::vector<std::unique_ptr<TBSpline>> RandomLoop(std::mt19937& Random, int N) {
    const auto Uniform = [&Random](double A, double B) { return std::uniform_real_distribution<double>(A, B)(Random); };
    std::vector<TMVector> Corners;
    for (int k = 0; k < N; ++k) {
        const double a = 2 * 3.141592653589793 * (k + Uniform(-0.3, 0.3)) / N;
        const double r = Uniform(2, 5);
        Corners.push_back({r * std::cos(a), r * std::sin(a), Uniform(-1, 1)});
    }
    return LoopCurves(Corners, Uniform(-0.8, 0.8));
}

TEST(NPatchSchemesTest, SectorGridsOfRandomLoopsAreTheirPointsOwnBits) {
    std::mt19937 Random(4085);
    std::vector<std::vector<std::unique_ptr<TBSpline>>> Cases;
    for (int Case = 0; Case < 12; ++Case) Cases.push_back(RandomLoop(Random, 3 + Case % 6));
    for (const std::array<TMVector, 4>& Q : {std::array<TMVector, 4>{{{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {0, 1, 0}}},
                                             {{{0, 0, 0}, {2.5, 0, 0}, {1.8, 1, 0}, {0.7, 1, 0}}},
                                             {{{0, 0, 0}, {2, 0, 0}, {2.51, 1, 0}, {0.5, 1.012, 0}}}}) {
        Cases.emplace_back();
        for (int k = 0; k < 4; ++k) Cases.back().push_back(MakeCurve({Q[k], Q[(k + 1) % 4]}, 2));
    }
    for (std::size_t Case = 0; Case < Cases.size(); ++Case)
        for (const TScheme& S : Schemes()) {
            auto Patch = S.Make();
            ASSERT_TRUE(Patch->SetBoundaryCurves(SplineList(Cases[Case])));
            // Odd and even point counts per sector.
            Patch->SectorGridDensity = 3 + static_cast<int>(Case % 2);
            ExpectSectorGrids(*Patch, S.Name + ", case " + std::to_string(Case));
        }
}

// Regular footprints of one side count and density share their domain samples across patches: a
// patch sampled after others of other counts and densities (more than are kept at once) still gets
// its own values.
TEST(NPatchSchemesTest, SharedDomainSamplesServeEveryPatchOfTheirFootprint) {
    for (int Round = 0; Round < 2; ++Round)
        for (int N = 3; N <= 12; ++N) {
            std::vector<TMVector> Corners;
            for (int k = 0; k < N; ++k) {
                const double a = 2 * 3.141592653589793 * k / N;
                Corners.push_back({4 * std::cos(a), 3 * std::sin(a), 0.1 * k});
            }
            const auto Curves = LoopCurves(Corners, 0.3 + 0.1 * Round);
            for (const TScheme& S : Schemes()) {
                auto Patch = S.Make();
                if (Patch->FootprintType != 0) continue;
                ASSERT_TRUE(Patch->SetBoundaryCurves(SplineList(Curves))) << S.Name << " " << N;
                // Dense grids are sampled afresh, not kept: the last round's Gregory patch of twelve
                // sides at 28.
                Patch->SectorGridDensity = Round == 1 && N == 12 && S.Gregory ? 28 : 2 + (N + Round) % 3;
                ExpectSectorGrids(*Patch, S.Name + " " + std::to_string(N) + " sides, round " + std::to_string(Round));
            }
        }
}

bool SameBits(const TMVector& A, const TMVector& B) {
    return std::bit_cast<std::uint64_t>(A.X) == std::bit_cast<std::uint64_t>(B.X) &&
           std::bit_cast<std::uint64_t>(A.Y) == std::bit_cast<std::uint64_t>(B.Y) &&
           std::bit_cast<std::uint64_t>(A.Z) == std::bit_cast<std::uint64_t>(B.Z);
}

// A sector read at a set of places all at once gives, place by place, the bits EvaluateSector gives
// there: every scheme, loops of 3 to 9 sides, each set's places on the sides, at the corners and a hair
// inside, read by patch after patch (the regular footprints' share kept from the first) and by more
// sets than are kept at once.
TEST(NPatchSchemesTest, SectorsReadAtASetOfPlacesGiveEvaluateSectorsBits) {
    std::mt19937 Random(7121);
    const auto Uniform = [&Random](double A, double B) { return std::uniform_real_distribution<double>(A, B)(Random); };
    std::vector<TFootprintNPatch::TSectorSamples> Sets(10);
    for (TFootprintNPatch::TSectorSamples& Set : Sets) {
        for (const double Edge : {0.0, 1.0, 1e-5, 1 - 1e-5})
            for (int K = 0; K <= 4; ++K) {
                Set.A.push_back(Edge);
                Set.B.push_back(K / 4.0);
                Set.A.push_back(K / 4.0);
                Set.B.push_back(Edge);
            }
        for (int K = 0; K < 40; ++K) {
            Set.A.push_back(Uniform(0, 1));
            Set.B.push_back(Uniform(0, 1));
        }
    }
    for (int Round = 0; Round < 2; ++Round)
        for (int Case = 0; Case < 14; ++Case) {
            const auto Curves = RandomLoop(Random, 3 + Case % 7);
            for (const TScheme& S : Schemes()) {
                auto Patch = S.Make();
                ASSERT_TRUE(Patch->SetBoundaryCurves(SplineList(Curves)));
                const TFootprintNPatch::TSectorSamples& Set = Sets[std::size_t(Case + Round) % Sets.size()];
                std::vector<TMVector> Read(Set.A.size());
                for (std::size_t K = 0; K < Patch->Loop().size(); ++K) {
                    Patch->EvaluateSectorSamples(K, Set, Read.data());
                    for (std::size_t P = 0; P < Read.size(); ++P)
                        ASSERT_TRUE(SameBits(Read[P], Patch->Loop()[K]->EvaluateSector(Set.A[P], Set.B[P])))
                            << S.Name << ", case " << Case << ", round " << Round << ", sector " << K << " at ("
                            << Set.A[P] << ", " << Set.B[P] << ")";
                }
            }
        }
}

// The Gregory blend of a sector's samples runs four lanes at a time where the processor can and two
// where it cannot: both give the bits of the patch evaluated point by point, on random loops of 3 to 8
// sides, on loops whose sides miss each other at the corners, and on thin faces whose short sides'
// ribbons fade part way and fully.
TEST(NPatchSchemesTest, GregoryBlendsOnFourLanesAndOnTwoGiveThePointsOwnBits) {
    std::mt19937 Random(5309);
    const auto Uniform = [&Random](double A, double B) { return std::uniform_real_distribution<double>(A, B)(Random); };
    std::vector<std::vector<std::unique_ptr<TBSpline>>> Cases;
    for (int N = 3; N <= 8; ++N) Cases.push_back(RandomLoop(Random, N));
    for (const int N : {3, 4, 5}) {
        std::vector<TMVector> Corners;
        for (int k = 0; k < N; ++k) Corners.push_back({4 * std::cos(6.283185307179586 * k / N), 3 * std::sin(6.283185307179586 * k / N), 0});
        Cases.emplace_back();
        for (int k = 0; k < N; ++k) {
            const TMVector& A = Corners[std::size_t(k)];
            const TMVector B = VectorAdd(Corners[std::size_t(k + 1) % Corners.size()], {Uniform(-3e-8, 3e-8), Uniform(-3e-8, 3e-8), Uniform(-3e-8, 3e-8)});
            Cases.back().push_back(SideCurve(A, B, VectorNormalise({B.Y - A.Y, A.X - B.X, 0}), Uniform(-0.5, 0.5)));
        }
    }
    for (const double Length : {25.0, 40.0}) Cases.push_back(LoopCurves({{0, 0, 0}, {Length, 0, 0.3}, {Length, 1, 0}, {0, 1, 0.2}}, 0.3));
    TFootprintNPatch::TSectorSamples Set;
    for (int K = 0; K < 60; ++K) {
        Set.A.push_back(K < 10 ? K / 9.0 : Uniform(0, 1));
        Set.B.push_back(K < 10 ? 1 - K / 9.0 : Uniform(0, 1));
    }
    for (std::size_t Case = 0; Case < Cases.size(); ++Case) {
        std::vector<TMVector> Grids[2];
        for (const bool Four : {true, false}) {
            TGregoryNPatch::BlendFourLanes = Four;
            TGregoryNPatch Patch;
            ASSERT_TRUE(Patch.SetBoundaryCurves(SplineList(Cases[Case])));
            Patch.SectorGridDensity = 5;
            const std::string What = "case " + std::to_string(Case) + (Four ? ", four lanes" : ", two lanes");
            ExpectSectorGrids(Patch, What);
            Patch.SampleSectorGrids(Grids[Four]);
            std::vector<TMVector> Read(Set.A.size());
            for (std::size_t K = 0; K < Patch.Loop().size(); ++K) {
                Patch.EvaluateSectorSamples(K, Set, Read.data());
                for (std::size_t P = 0; P < Read.size(); ++P)
                    ASSERT_TRUE(SameBits(Read[P], Patch.Loop()[K]->EvaluateSector(Set.A[P], Set.B[P]))) << What << ", sector " << K;
            }
        }
        TGregoryNPatch::BlendFourLanes = true;
        ASSERT_EQ(Grids[0].size(), Grids[1].size());
        for (std::size_t P = 0; P < Grids[0].size(); ++P) ASSERT_TRUE(SameBits(Grids[0][P], Grids[1][P])) << "case " << Case << " at " << P;
    }
}

// A side keeping its answers gives the very bits it gives without: parameters read many times over, in
// a shuffled order, more of them than its table holds (so that it starts afresh), points alone before
// points with cross derivatives, and a cross derivative made anew while the answers are kept.
TEST(NPatchSchemesTest, SidesKeepingTheirAnswersGiveTheirOwnBits) {
    TGregoryNPatch Patch;
    ASSERT_TRUE(Patch.SetBoundaryCurves(SplineList(LoopCurves({{0, 0, 0}, {4, 0, 1}, {5, 3, 0}, {1, 4, 2}}, 0.5))));
    TFootprintNPatchEdge& E = *Patch.Loop()[1];
    std::mt19937 Random(85);
    std::vector<double> Ts;
    for (int I = 0; I < 300; ++I) Ts.push_back(std::uniform_real_distribution<double>(-0.1, E.MaxT() + 0.1)(Random));
    Ts.push_back(0.0);
    Ts.push_back(-0.0);
    Ts.push_back(E.MaxT());
    const auto Expected = [&](double T) {
        TMVector P, C;
        E.PointAndCross(T, P, C);
        return std::pair{P, C};
    };
    std::vector<std::pair<TMVector, TMVector>> Fresh;
    for (const double T : Ts) Fresh.push_back(Expected(T));
    for (const std::size_t Slots : {64, 1024}) {
        SCOPED_TRACE(Slots);
        E.KeepSideSamples(true, Slots);
        for (int Round = 0; Round < 3; ++Round) {
            std::vector<std::size_t> Order(Ts.size());
            for (std::size_t I = 0; I < Order.size(); ++I) Order[I] = I;
            std::shuffle(Order.begin(), Order.end(), Random);
            for (const std::size_t I : Order) {
                // Points alone first in the first round: the cross derivative is filled in later.
                if (Round == 0) {
                    EXPECT_TRUE(SameBits(E.WorkingPoint(Ts[I]), Fresh[I].first)) << Ts[I];
                }
                TMVector P, C;
                E.PointAndCross(Ts[I], P, C);
                EXPECT_TRUE(SameBits(P, Fresh[I].first)) << Ts[I];
                EXPECT_TRUE(SameBits(C, Fresh[I].second)) << Ts[I];
            }
        }
        E.KeepSideSamples(false);
    }
    // The cross derivative made anew (its ends follow the neighbours' tangents, moved here) while the
    // answers are kept: the new curve's values, not the kept ones.
    E.KeepSideSamples(true, 1024);
    for (const double T : Ts) Expected(T);
    TBSpline& Before = *E.PreviousEdge()->WorkingCurve();
    TRPoint& Bent = *Before.Point(Before.Count() - 2);
    Bent.SetVector(VectorAdd(Bent.Vector(), {0.5, -0.5, 1}));
    E.GenerateCrossDerivative();
    std::vector<std::pair<TMVector, TMVector>> Kept;
    for (const double T : Ts) Kept.push_back(Expected(T));
    E.KeepSideSamples(false);
    bool Changed = false;
    for (std::size_t I = 0; I < Ts.size(); ++I) {
        const auto Now = Expected(Ts[I]);
        EXPECT_TRUE(SameBits(Kept[I].second, Now.second)) << Ts[I];
        Changed = Changed || !SameBits(Now.second, Fresh[I].second);
    }
    EXPECT_TRUE(Changed);
}

// A side read at many parameters at once gives what it gives at each alone: parameters inside, at and
// beyond the ends of its range, with and without kept answers (which a batch of distinct parameters
// passes by).
TEST(NPatchSchemesTest, SidesReadInBatchesGiveTheirOwnBits) {
    TLeastSquaresNPatch Patch;
    ASSERT_TRUE(Patch.SetBoundaryCurves(SplineList(LoopCurves({{0, 0, 0}, {4, 0, 1}, {5, 3, 0}, {1, 4, 2}}, 0.5))));
    TFootprintNPatchEdge& E = *Patch.Loop()[2];
    std::mt19937 Random(68);
    std::vector<double> Ts{0.0, -0.0, E.MaxT(), -0.25, E.MaxT() + 0.25};
    for (int I = 0; I < 301; ++I) Ts.push_back(std::uniform_real_distribution<double>(-0.1, E.MaxT() + 0.1)(Random));
    for (const bool Kept : {false, true}) {
        if (Kept) E.KeepSideSamples(true, 64);
        std::vector<TMVector> Points(Ts.size()), Crosses(Ts.size()), Alone(Ts.size());
        std::vector<TMVector> DistinctPoints(Ts.size()), DistinctCrosses(Ts.size());
        E.PointsAndCrosses(Ts.data(), Ts.size(), Points.data(), Crosses.data());
        E.DistinctPointsAndCrosses(Ts.data(), Ts.size(), DistinctPoints.data(), DistinctCrosses.data());
        E.WorkingPoints(Ts.data(), Ts.size(), Alone.data());
        for (std::size_t I = 0; I < Ts.size(); ++I) {
            TMVector P, C;
            E.PointAndCross(Ts[I], P, C);
            EXPECT_TRUE(SameBits(Points[I], P)) << Kept << " at " << Ts[I];
            EXPECT_TRUE(SameBits(Crosses[I], C)) << Kept << " at " << Ts[I];
            EXPECT_TRUE(SameBits(DistinctPoints[I], P) && SameBits(DistinctCrosses[I], C)) << Kept << " at " << Ts[I];
            EXPECT_TRUE(SameBits(Alone[I], E.WorkingPoint(Ts[I]))) << Kept << " at " << Ts[I];
        }
        E.KeepSideSamples(false);
    }
}

TEST(NPatchSchemesTest, PlanarBoundaryGivesAPlanarPatch) {
    for (const TScheme& S : Schemes())
        for (const auto& Curves : Loops(0)) {
            auto Patch = S.Make();
            Patch->SetBoundaryCurves(SplineList(Curves));
            Patch->SectorGridDensity = 5;
            const auto Triangles = Patch->CreatePolygons();
            ASSERT_GT(Triangles->Count(), 0);
            for (int i = 0; i < Triangles->Count(); ++i)
                for (int c = 0; c < 3; ++c) EXPECT_NEAR(Triangles->Polygon(i)->Corner(c)->Z, 0, 1e-12) << S.Name;
        }
}

TEST(NPatchSchemesTest, AffineInTheBoundary) {
    // Inside, the weights are positive and sum to one: moving the boundary moves the patch.
    const TMVector Shift{3, -1, 2};
    for (const TScheme& S : Schemes()) {
        const auto Curves = SquareLoop(0.4);
        auto Moved = SquareLoop(0.4);
        for (auto& C : Moved)
            for (int i = 0; i < C->Count(); ++i) C->Point(i)->SetVector(VectorAdd(C->Point(i)->Vector(), Shift));
        auto A = S.Make(), B = S.Make();
        A->SetBoundaryCurves(SplineList(Curves));
        B->SetBoundaryCurves(SplineList(Moved));
        // The same sector points (a projected footprint moves with the boundary).
        for (const auto& [a, b] : {std::pair{0.0, 1.0}, {0.3, 0.6}, {0.8, 0.1}})
            for (int k = 0; k < 4; ++k)
                ExpectNear(B->Loop()[static_cast<std::size_t>(k)]->EvaluateSector(a, b),
                           VectorAdd(A->Loop()[static_cast<std::size_t>(k)]->EvaluateSector(a, b), Shift), 1e-12);
    }
    // A straight-sided square: the centre of the domain is the centre of the square.
    std::vector<std::unique_ptr<TBSpline>> Straight;
    const TMVector Corners[4] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    for (int k = 0; k < 4; ++k) Straight.push_back(MakeCurve({Corners[k], Corners[(k + 1) % 4]}, 2));
    for (const TScheme& S : Schemes()) {
        auto P = S.Make();
        P->SetBoundaryCurves(SplineList(Straight));
        ExpectNear(P->EvaluateDomainPoint(P->DomainCentre), {2, 2, 0}, 1e-12);
    }
}

// Flat quadrilaterals with straight sides. In a projected footprint sides count as parallel within a
// tolerance (about 0.8 degrees): a trapezoid has sides with one parallel and one converging neighbour,
// and a quadrilateral whose sides only nearly meet that tolerance has neighbours that are "parallel"
// without being so (a face of a curved hull, projected). Every sector still runs along its sides and
// neighbouring sectors meet, so the sampled patch keeps to the boundary and, flat, reproduces the
// quadrilateral itself.
TEST(NPatchSchemesTest, SectorsOfFlatQuadrilateralsKeepToTheirSides) {
    const struct {
        const char* Name;
        std::array<TMVector, 4> Corners;
    } Quads[] = {
        {"trapezoid", {{{0, 0, 0}, {2.5, 0, 0}, {1.8, 1, 0}, {0.7, 1, 0}}}},
        {"top tilted by half a degree", {{{0, 0, 0}, {2.5, 0, 0}, {1.8, 1.01, 0}, {0.7, 1, 0}}}},
        {"nearly a parallelogram", {{{0, 0, 0}, {2, 0, 0}, {2.51, 1, 0}, {0.5, 1.012, 0}}}},
    };
    for (const auto& [Name, Corners] : Quads) {
        std::vector<std::unique_ptr<TBSpline>> Straight;
        for (int k = 0; k < 4; ++k) Straight.push_back(MakeCurve({Corners[k], Corners[(k + 1) % 4]}, 2));
        // How far P lies from side k (beyond its ends counts), and on which side of it: positive inside.
        const auto OffSide = [&](const TMVector& P, int k) {
            const TMVector A = Corners[k], B = Corners[(k + 1) % 4];
            const TMVector D = VectorFromTo(A, B);
            const double T = VectorDot(VectorFromTo(A, P), D) / VectorDot(D, D);
            return VectorDistance(P, VectorAdd(A, VectorScale(D, T))) + std::max(0.0, -T) + std::max(0.0, T - 1);
        };
        const auto Inside = [&](const TMVector& P) {
            for (int k = 0; k < 4; ++k) {
                const TMVector A = Corners[k], B = Corners[(k + 1) % 4];
                if (VectorCross(VectorFromTo(A, P), VectorFromTo(A, B)).Z < -1e-12) return false;  // (B - A) x (P - A)
            }
            return true;
        };
        for (const TScheme& S : Schemes()) {
            auto P = S.Make();
            ASSERT_TRUE(P->SetBoundaryCurves(SplineList(Straight)));
            const std::string What = std::string(Name) + ", " + S.Name;
            for (std::size_t k = 0; k < 4; ++k) {
                TFootprintNPatchEdge& E = *P->Loop()[k];
                for (const double t : {0.0, 0.2, 0.5, 0.9, 1.0}) {
                    // B = 0 runs along the edge's own side, A = 1 along the next one.
                    EXPECT_LT(OffSide(E.EvaluateSector(t, 0), int(k)), 1e-12) << What << " side " << k << " at " << t;
                    EXPECT_LT(OffSide(E.EvaluateSector(1, t), int((k + 1) % 4)), 1e-12)
                        << What << " side " << k << " at " << t;
                    // Inside, the patch is the flat quadrilateral.
                    const TMVector Q = E.EvaluateSector(t, 0.5);
                    EXPECT_NEAR(Q.Z, 0, 1e-12) << What;
                    EXPECT_TRUE(Inside(Q)) << What;
                }
                // Neighbouring sectors share their edge through the centre.
                TFootprintNPatchEdge& X = *E.NextEdge();
                for (const double t : {0.25, 0.75})
                    EXPECT_LT(VectorDistance(E.EvaluateSector(t, 1), X.EvaluateSector(0, 1 - t)), 1e-12) << What;
            }
        }
    }
}

// A flat pentagon whose top corner is pushed up (convex), lies on the line (a curve running on
// through a T-junction) or is pushed in. Projected as it is, the straight corner leaves sectors of no
// width and the inward one folds them; such outlines are spaced by chord length, while a convex one
// keeps its projection. Either way the patch keeps to its sides and does not fold.
TEST(NPatchSchemesTest, ProjectedFootprintsOfOutlinesThatAreNotConvex) {
    const struct {
        double Lift;
        bool Projected;
    } Cases[] = {{0.3, true}, {-0.1, false}, {0, false}, {1e-5, false}};
    for (const auto& [Lift, Projected] : Cases) {
        const std::vector<TMVector> Corners = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {2, 4 + Lift, 0}, {0, 4, 0}};
        std::vector<std::unique_ptr<TBSpline>> Straight;
        for (std::size_t k = 0; k < 5; ++k) Straight.push_back(MakeCurve({Corners[k], Corners[(k + 1) % 5]}, 2));
        TLeastSquaresNPatch P;
        P.TangentContinuity = 1;
        P.FootprintType = 2;
        ASSERT_TRUE(P.SetBoundaryCurves(SplineList(Straight)));
        ASSERT_TRUE(P.FootprintValid()) << Lift;
        const TFootprintNPatchEdge& First = *P.Loop()[0];
        EXPECT_EQ(VectorDistance(First.DomainCorner, First.EndVertex()->Position) < 1e-12, Projected) << Lift;
        ExpectMeetsSides(P, false, "lift " + std::to_string(Lift));
        // Every cell of the sector grids turns the same way, none is flat.
        constexpr int m = 8;
        int Left = 0, Right = 0;
        for (TFootprintNPatchEdge* E : P.Loop())
            for (int i = 0; i < m; ++i)
                for (int j = 0; j < m; ++j) {
                    const TMVector A = E->EvaluateSector(double(i) / m, double(j) / m);
                    const TMVector U = VectorFromTo(A, E->EvaluateSector(double(i + 1) / m, double(j) / m));
                    const TMVector V = VectorFromTo(A, E->EvaluateSector(double(i) / m, double(j + 1) / m));
                    const double Turn = VectorCross(V, U).Z;  // (U x V).Z
                    Left += Turn > 1e-9;
                    Right += Turn < -1e-9;
                }
        EXPECT_EQ(std::max(Left, Right), 5 * m * m) << Lift;
    }
}

TEST(NPatchSchemesTest, LeastSquaresC1) {
    const auto Curves = SquareLoop(0.4);
    TLeastSquaresNPatch C1;
    C1.TangentContinuity = 1;
    C1.TangentWeight = 0;
    C1.SetBoundaryCurves(SplineList(Curves));
    // With no tangent weight: the side curves blended with squared weights.
    const TMVector Q{0.3, -0.2, 0};
    const TMVector R = C1.EvaluateDomainPoint(Q);
    TMVector Sum{0, 0, 0};
    double Total = 0;
    for (TFootprintNPatchEdge* E : C1.Loop()) {
        double w = 1;
        for (TFootprintNPatchEdge* F : C1.Loop())
            if (F != E) w *= F->SideDistance * F->SideDistance;
        Sum = VectorAdd(Sum, VectorScale(E->WorkingCurve()->EvaluatePoint(E->SidePosition), w));
        Total += w;
    }
    ExpectNear(R, VectorScale(Sum, 1 / Total), 1e-12);
    // The tangent term bends the inside of the patch, not its sides.
    C1.TangentWeight = 1;
    EXPECT_GT(VectorDistance(C1.EvaluateDomainPoint(Q), R), 1e-3);
    ExpectMeetsSides(C1, false, "C1");
}

TEST(NPatchSchemesTest, EvaluationAllocatesNothing) {
    const auto Curves = SquareLoop(0.4);
    for (const TScheme& S : Schemes()) {
        auto P = S.Make();
        P->SetBoundaryCurves(SplineList(Curves));
        P->EvaluateDomainPoint({0.1, 0.1, 0});
        const long Before = AllocationCount();
        TMVector Sum{0, 0, 0};
        for (int a = 0; a <= 8; ++a)
            for (int b = 0; b <= 8; ++b) Sum = VectorAdd(Sum, P->Loop()[0]->EvaluateSector(a / 8.0, b / 8.0));
        EXPECT_EQ(AllocationCount() - Before, 0) << S.Name;
        EXPECT_TRUE(std::isfinite(Sum.X));
    }
}

// The side values the schemes read are the curves' own, bit for bit, whatever was read before: fresh
// and repeated parameters, 0 right after the first read, the ends and beyond them.
TEST(NPatchSchemesTest, SideValuesAreTheCurvesOwn) {
    const auto Curves = SquareLoop(0.4);
    for (const TScheme& S : Schemes()) {
        auto P = S.Make();
        ASSERT_TRUE(P->SetBoundaryCurves(SplineList(Curves))) << S.Name;
        for (TFootprintNPatchEdge* E : P->Loop()) {
            TBSpline& W = *E->WorkingCurve();
            TBSpline& C = *E->CrossDerivativeCurve();
            for (const double T : {0.3, 0.0, 0.3, 0.7, 0.0, 0.7, 1.0, 0.25, 1.5, -0.5, 0.3}) {
                TMVector Point, Cross;
                E->PointAndCross(T, Point, Cross);
                const double Held = std::clamp(T, W.MinT(), W.MaxT());
                const TMVector WantPoint = W.EvaluatePoint(Held), WantCross = C.EvaluatePoint(Held);
                EXPECT_TRUE(Point.X == WantPoint.X && Point.Y == WantPoint.Y && Point.Z == WantPoint.Z)
                    << S.Name << " at " << T;
                EXPECT_TRUE(Cross.X == WantCross.X && Cross.Y == WantCross.Y && Cross.Z == WantCross.Z)
                    << S.Name << " at " << T;
            }
        }
    }
}

TEST(NPatchSchemesTest, ChangeDetectionKeepsThePatchOnItsCurves) {
    for (const TScheme& S : Schemes()) {
        auto Curves = SquareLoop(0.4);
        Curves[2]->Reverse();
        auto Patch = S.Make();
        Patch->SetDetectChanges(true);
        ASSERT_TRUE(Patch->SetBoundaryCurves(SplineList(Curves)));
        ExpectMeetsSides(*Patch, S.Gregory, S.Name);
        // An inner control point and a corner move: the patch follows both at once.
        Curves[1]->Point(2)->SetXYZ(5, 2, 1);
        Curves[0]->First()->SetXYZ(-0.5, -0.5, 0.5);
        EXPECT_TRUE(Patch->Update());
        ExpectNear(Patch->Loop()[1]->WorkingCurve()->Point(2)->Vector(), {5, 2, 1});
        ExpectMeetsSides(*Patch, S.Gregory, S.Name + " moved");
        ExpectNear(Patch->EvaluateDomainPoint(Patch->Loop()[3]->DomainCorner), {-0.5, -0.5, 0.5}, 1e-9);
    }
}

// A side split from its curve a rounding error short of a knot ends in a sliver span, where its
// second derivative is rounding noise (tenths here). The Gregory patch takes its corner twists from
// the cross derivatives and carries them along the neighbouring sides: it stays tangent to every
// side's cross derivative all the same.
TEST(NPatchSchemesTest, GregoryPatchesStayTangentNextToSidesEndingInASliver) {
    auto Long = MakeCurve({{-2, 0, 0}, {-1, 0, 0.3}, {0, 0, 0.1}, {1, 0, -0.2}, {2, 0, 0.4}, {3, 0, 0.1}, {4, 0, 0.2}});
    const double Knot = Long->Knot(6), Range = Long->MaxT() - Long->MinT();
    std::vector<std::unique_ptr<TBSpline>> Curves;
    std::unique_ptr<TBSpline> Before, Sliver;
    Long->Split(Knot - 2e-8 * Range, Before, Sliver);
    Curves.push_back(std::move(Sliver));
    Curves[0]->UpdateKnots();
    ASSERT_LT(Curves[0]->Knot(5), 1e-7);
    const TMVector A = Curves[0]->First()->Vector(), B = Curves[0]->Last()->Vector();
    Curves.push_back(SideCurve(B, {4, 4, 0}, {1, 0, 0}, 0.4));
    Curves.push_back(SideCurve({4, 4, 0}, {0, 4, 0}, {0, 1, 0}, 0.4));
    Curves.push_back(SideCurve({0, 4, 0}, A, {-1, 0, 0}, 0.4));
    // A cross tangent along the sliver side that meets its neighbours' tangents at the corners.
    TNPatch Plain;
    ASSERT_TRUE(Plain.SetBoundaryCurves(SplineList(Curves)));
    TNPatchEdge& P0 = *Plain.Edges().Items(0);
    const TMVector D0 = P0.PreviousEdge()->EndTangent(), D1 = P0.NextEdge()->StartTangent();
    const TMVector W0 = P0.WorkingCurve()->Derivatives(0)[1], W1 = P0.WorkingCurve()->Derivatives(1)[1];
    const auto X = MakeCurve({VectorAdd(D0, VectorScale(W0, 0.5)), {0, 1, 0.5}, VectorAdd(D1, VectorScale(W1, -0.25))}, 3);

    TGregoryNPatch Patch;
    Patch.AddBoundaryCurve(Curves[0].get(), X.get());
    for (std::size_t k = 1; k < Curves.size(); ++k) Patch.AddBoundaryCurve(Curves[k].get(), nullptr);
    Patch.Update();
    ASSERT_TRUE(Patch.FootprintValid());
    const double H = 1e-6;
    for (TFootprintNPatchEdge* E : Patch.Loop()) {
        const TMVector C0 = E->PreviousEdge()->DomainCorner, C1 = E->DomainCorner;
        const TMVector Along = VectorFromTo(C0, C1);
        const TMVector In = VectorNormalise(VectorFromTo(VectorMidpoint(C0, C1), Patch.DomainCentre));
        for (const double s : {0.1, 0.3, 0.5, 0.7, 0.9}) {
            // On a regular footprint, side position s reads the side at s.
            const TMVector Q = VectorLerp(C0, C1, s);
            const TMVector Du = VectorFromTo(Patch.EvaluateDomainPoint(VectorAdd(Q, VectorScale(Along, -H))),
                                             Patch.EvaluateDomainPoint(VectorAdd(Q, VectorScale(Along, H))));
            const TMVector Dn = VectorFromTo(Patch.EvaluateDomainPoint(Q), Patch.EvaluateDomainPoint(VectorAdd(Q, VectorScale(In, H))));
            const TMVector Plane = VectorCross(E->WorkingCurve()->Derivatives(s)[1], E->CrossDerivativeCurve()->EvaluatePoint(s));
            const double Sine = VectorLength(VectorCross(VectorNormalise(VectorCross(Du, Dn)), VectorNormalise(Plane)));
            EXPECT_LT(Sine, 1e-5) << s;
        }
    }
}

TEST(NPatchSchemesTest, LoopsWithoutAFootprintAreRefused) {
    std::vector<std::unique_ptr<TBSpline>> Lens;
    Lens.push_back(MakeCurve({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, 3));
    Lens.push_back(MakeCurve({{0, 0, 0}, {1, -1, 0}, {2, 0, 0}}, 3));
    for (const TScheme& S : Schemes()) {
        auto Patch = S.Make();
        EXPECT_TRUE(Patch->SetBoundaryCurves(SplineList(Lens)));
        EXPECT_FALSE(Patch->FootprintValid());
        ExpectError([&] { Patch->EvaluateDomainPoint(ZeroVector); },
                    "TFootprintNPatch - The patch has no usable footprint (an open loop, fewer than three sides or "
                    "coincident corners)");
        EXPECT_EQ(Patch->CreatePolygons()->Count(), 0);
    }
}

}  // namespace
}  // namespace sarnova
