// The surface over a curve network is a property of the curves, not of how they were drawn: the same
// curves listed in another order, or some of them drawn the other way round, give the same patches.
// Faces of three to eight sides (some with an inward corner) on randomly bent sheets, and small
// hulls with stations resting on the keel and the sheer, each built twice: as drawn, and shuffled
// with about half the curves reversed. Every patch of the one must have a twin in the other, sampled
// on a grid in any of the square's turns and flips. A short seeded set runs by default;
// SARNOVA_LONG=1 runs many more.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "curvenet/XTCurve.h"
#include "curvenet/XTPatchFace.h"
#include "curvenet/XTSurface.h"
#include "foundation/GeomBox.h"
#include "surfaces/NPatchFootprint.h"
#include "surfaces/Surface.h"
#include "tests/curvenet/SurfaceDocument.h"

using namespace sarnova;

namespace drawing_order {

constexpr double Pi = 3.14159265358979323846;

// A curve as drawn, and the points of other curves that rest on it (beads).
struct TCurvePlan {
    std::string Name;
    std::vector<TMVector> Points;
};
struct TBeadPlan {
    std::size_t Holder;  // curve whose point rests on Host
    int Index;           // that point, in Holder's order as first drawn
    std::size_t Host;
};
struct TNetworkPlan {
    std::vector<TCurvePlan> Curves;
    std::vector<TBeadPlan> Beads;
    std::string Name;
};

using TRandom = std::mt19937;

double Uniform(TRandom& R, double A, double B) { return std::uniform_real_distribution<double>(A, B)(R); }

// The surface of the network with the curves in Order, those marked in Reversed drawn backwards.
void Build(test::TSurfaceDocument& D, const TNetworkPlan& Plan, const std::vector<std::size_t>& Order,
           const std::vector<bool>& Reversed) {
    std::vector<TXTCurve*> Made(Plan.Curves.size(), nullptr);
    for (std::size_t K : Order) {
        std::vector<TMVector> P = Plan.Curves[K].Points;
        if (Reversed[K]) std::reverse(P.begin(), P.end());
        Made[K] = D.Curve(Plan.Curves[K].Name, P);
    }
    for (const TBeadPlan& B : Plan.Beads) {
        TXTCurve& Holder = *Made[B.Holder];
        test::RestOn(Holder, Reversed[B.Holder] ? Holder.PointCount() - 1 - B.Index : B.Index, *Made[B.Host]);
    }
}

// A plan polygon of Sides corners round the origin, radius about Radius, at random angles; with an
// inward corner the corner between two others is pulled in past their chord.
std::vector<std::pair<double, double>> Polygon(TRandom& R, int Sides, bool Inward, double Radius) {
    std::vector<double> Angles;
    for (int K = 0; K < Sides; ++K) Angles.push_back(2 * Pi * (K + Uniform(R, -0.25, 0.25)) / Sides);
    std::vector<std::pair<double, double>> P;
    for (int K = 0; K < Sides; ++K) {
        const double Reach = Radius * Uniform(R, 0.8, 1.2);
        P.push_back({Reach * std::cos(Angles[std::size_t(K)]), Reach * std::sin(Angles[std::size_t(K)])});
    }
    if (Inward) {
        // Corner 0 drawn in to a third of its distance: the chord between its neighbours passes outside it.
        P[0] = {P[0].first * Uniform(R, 0.2, 0.35), P[0].second * Uniform(R, 0.2, 0.35)};
    }
    return P;
}

// One face on a randomly bent sheet, each side a curve of its own of 4 to 8 points.
TNetworkPlan RandomFace(unsigned Seed, int Sides, bool Inward) {
    TRandom R(Seed * 7919u + unsigned(Sides) * 31u + (Inward ? 1u : 0u));
    const double Scale = std::array{1.0, 5.0, 40.0}[Seed % 3];
    const double A = Uniform(R, -0.1, 0.1), B = Uniform(R, -0.1, 0.1), C = Uniform(R, -0.05, 0.05);
    const auto Sheet = [&](double X, double Y) {
        return TMVector{Scale * X, Scale * Y, Scale * (A * X * X + B * Y * Y + C * X * Y)};
    };
    const auto Corners = Polygon(R, Sides, Inward, 1.0);
    TNetworkPlan Plan;
    Plan.Name = "face seed " + std::to_string(Seed) + ", " + std::to_string(Sides) + " sides" + (Inward ? ", inward" : "");
    for (int K = 0; K < Sides; ++K) {
        const auto [X0, Y0] = Corners[std::size_t(K)];
        const auto [X1, Y1] = Corners[std::size_t((K + 1) % Sides)];
        const int Points = std::uniform_int_distribution<int>(4, 8)(R);
        // Bowed a little out of the straight line in plan.
        const double Bow = Uniform(R, -0.08, 0.08);
        TCurvePlan Curve{"S" + std::to_string(K), {}};
        for (int I = 0; I < Points; ++I) {
            const double T = double(I) / (Points - 1), Off = Bow * std::sin(Pi * T);
            Curve.Points.push_back(Sheet(X0 + T * (X1 - X0) - Off * (Y1 - Y0), Y0 + T * (Y1 - Y0) + Off * (X1 - X0)));
        }
        Plan.Curves.push_back(std::move(Curve));
    }
    return Plan;
}

// A small half hull: a keel running on into a stem that meets the sheer, a transom, and 2 to 4
// stations whose ends rest on the keel and the sheer.
TNetworkPlan RandomHull(unsigned Seed) {
    TRandom R(Seed * 104729u + 17u);
    const double Length = Uniform(R, 8, 30), Beam = Length * Uniform(R, 0.15, 0.25), Depth = Length * Uniform(R, 0.08, 0.12);
    const int Stations = std::uniform_int_distribution<int>(2, 4)(R);
    const double Rise = Uniform(R, 0.3, 0.8) * Depth;
    const auto Keel = [&](double X) { return TMVector{X, 0, Rise * std::pow(X / Length, 3)}; };
    const auto Sheer = [&](double X) {
        const double S = X / Length;
        return TMVector{X, Beam * std::sqrt(std::max(0.0, 1 - S * S)) * (1 - 0.2 * S), Depth * (1 + 0.15 * S * S)};
    };
    TNetworkPlan Plan;
    Plan.Name = "hull seed " + std::to_string(Seed);
    TCurvePlan K{"Keel", {}}, S{"Sheer", {}};
    const int Points = std::uniform_int_distribution<int>(6, 10)(R);
    for (int I = 0; I < Points; ++I) {
        const double X = Length * double(I) / (Points - 1);
        K.Points.push_back(Keel(X));
        S.Points.push_back(Sheer(X));
    }
    // The stem runs on from the keel, a few degrees off its line, up to the sheer's end.
    TCurvePlan Stem{"Stem", {}};
    const TMVector Foot = K.Points.back();
    const double Reach = Length * Uniform(R, 0.04, 0.08), Height = 1.15 * Depth - Foot.Z;
    for (int I = 0; I < 5; ++I) {
        const double A = I / 4.0 * Pi / 2;
        Stem.Points.push_back({Foot.X + Reach * std::sin(A), 0, Foot.Z + Height * (1 - std::cos(A))});
    }
    S.Points.back() = Stem.Points.back();
    Plan.Curves.push_back(std::move(K));
    Plan.Curves.push_back(std::move(S));
    Plan.Curves.push_back(std::move(Stem));
    const auto Section = [&](const std::string& Name, double X) {
        TCurvePlan C{Name, {}};
        const TMVector Foot = Keel(X), Top = Sheer(X);
        const double Flare = Uniform(R, 0.7, 1.0);
        for (int I = 0; I < 5; ++I) {
            const double T = I / 4.0;
            C.Points.push_back({X, Top.Y * std::pow(std::sin(T * Pi / 2), Flare), Foot.Z + T * (Top.Z - Foot.Z)});
        }
        return C;
    };
    Plan.Curves.push_back(Section("Transom", 0));
    for (int I = 1; I <= Stations; ++I) {
        const double X = Length * (I + Uniform(R, -0.3, 0.3)) / (Stations + 1);
        Plan.Curves.push_back(Section("St" + std::to_string(I), X));
        const std::size_t Station = Plan.Curves.size() - 1;
        Plan.Beads.push_back({Station, 0, 0});
        Plan.Beads.push_back({Station, 4, 1});
    }
    return Plan;
}

// A patch's samples: a 5 x 5 grid over its parameters, as a set of points.
using TSamples = std::vector<TMVector>;

// Every patch of the surface sampled (each sector of an N-sided patch as a patch of its own);
// Unpatched counts the faces left without one.
std::vector<TSamples> Sample(test::TSurfaceDocument& D, int& Unpatched) {
    D.Surface->Regenerate();
    std::vector<TSamples> All;
    Unpatched = 0;
    const TXTPatchFaces& Leaves = D.Surface->GetPatchFaces();
    for (int I = 0; I < Leaves.Count(); ++I) {
        TXTPatchFace* F = Leaves.Face(I);
        if (F == nullptr) continue;
        if (TSurface* S = F->PatchSurface()) {
            TSamples& P = All.emplace_back();
            for (int U = 0; U <= 4; ++U)
                for (int V = 0; V <= 4; ++V)
                    P.push_back(S->Evaluate(S->MinU() + U / 4.0 * (S->MaxU() - S->MinU()), S->MinV() + V / 4.0 * (S->MaxV() - S->MinV())));
        } else if (TFootprintNPatch* N = F->NPatch(); N != nullptr && N->FootprintValid()) {
            for (TFootprintNPatchEdge* E : N->Loop()) {
                TSamples& P = All.emplace_back();
                for (int U = 0; U <= 4; ++U)
                    for (int V = 0; V <= 4; ++V) P.push_back(E->EvaluateSector(U / 4.0, V / 4.0));
            }
        } else {
            ++Unpatched;
        }
    }
    return All;
}

// How far the samples of A lie from those of the nearest patch of List, as sets: a patch whose
// parameters run another way round (its face's loop starting elsewhere) has the same samples.
double Twin(const TSamples& A, const std::vector<TSamples>& List) {
    double Best = 1e300;
    for (const TSamples& B : List) {
        double Worst = 0;
        for (const TMVector& P : A) {
            double Nearest = 1e300;
            for (const TMVector& Q : B) Nearest = std::min(Nearest, VectorDistance(P, Q));
            Worst = std::max(Worst, Nearest);
        }
        Best = std::min(Best, Worst);
    }
    return Best;
}

double Size(const TNetworkPlan& Plan) {
    TMBox Box;
    InitEmptyBox(Box);
    for (const TCurvePlan& C : Plan.Curves)
        for (const TMVector& P : C.Points) ExtendBoxByVector(P, Box);
    return VectorDistance(Box.Min, Box.Max);
}

// The network drawn as specified and drawn again shuffled with some curves reversed (two redrawings
// from Seed) gives the same patches under the scheme Type.
void ExpectSameSurfaceRedrawn(const TNetworkPlan& Plan, unsigned Seed, int Type) {
    const std::size_t N = Plan.Curves.size();
    std::vector<std::size_t> Order(N);
    for (std::size_t I = 0; I < N; ++I) Order[I] = I;
    test::TSurfaceDocument First;
    First.SetScheme(Type);
    Build(First, Plan, Order, std::vector<bool>(N, false));
    int FirstHoles = 0;
    const std::vector<TSamples> A = Sample(First, FirstHoles);
    // The N-sided patch fits its footprint taking the sides from where the loop starts, which
    // rounds differently: its sectors agree to some 1e-10 of the size.
    const double Tolerance = (Type == sptGregoryNPatch ? 1e-9 : 1e-12) * Size(Plan);
    TRandom R(Seed);
    for (int Round = 0; Round < 2; ++Round) {
        std::shuffle(Order.begin(), Order.end(), R);
        std::vector<bool> Reversed(N);
        for (std::size_t I = 0; I < N; ++I) Reversed[I] = std::bernoulli_distribution(0.5)(R);
        test::TSurfaceDocument Again;
        Again.SetScheme(Type);
        Build(Again, Plan, Order, Reversed);
        int Holes = 0;
        const std::vector<TSamples> B = Sample(Again, Holes);
        const std::string Name = Plan.Name + ", type " + std::to_string(Type) + ", redrawing " + std::to_string(Round);
        EXPECT_EQ(Holes, FirstHoles) << Name;
        ASSERT_EQ(B.size(), A.size()) << Name;
        double Worst = 0;
        for (const TSamples& P : A) Worst = std::max(Worst, Twin(P, B));
        for (const TSamples& P : B) Worst = std::max(Worst, Twin(P, A));
        EXPECT_LE(Worst, Tolerance) << Name << ": patches " << Worst / Size(Plan) << " of the size apart";
    }
}

bool Long() { return std::getenv("SARNOVA_LONG") != nullptr; }

}  // namespace drawing_order

using namespace drawing_order;

// Triangles (split round a centre), faces of five to eight sides (cut across), and four- and
// five-sided faces with an inward corner (cut from it), under the default scheme and under the
// Coons-Brown and N-sided Gregory patches.
TEST(XTSurfaceDrawingOrder, AFaceGivesTheSamePatchesWhateverOrderAndDirectionItsCurvesWereDrawnIn) {
    const unsigned Seeds = Long() ? 40 : 3;
    const std::vector<int> Types = Long() ? std::vector<int>{-1, sptCoonsBrown, sptGregoryNPatch} : std::vector<int>{-1};
    struct TShape {
        int Sides;
        bool Inward;
    };
    for (const TShape Shape : {TShape{3, false}, TShape{4, true}, TShape{5, false}, TShape{5, true}, TShape{6, false},
                               TShape{7, false}, TShape{8, false}})
        for (unsigned Seed = 1; Seed <= Seeds; ++Seed)
            for (int Type : Types) {
                const TNetworkPlan Plan = RandomFace(Seed, Shape.Sides, Shape.Inward);
                ExpectSameSurfaceRedrawn(Plan, Seed, Type < 0 ? int(TXTSurfaceOptions().PatchType) : Type);
            }
}

// A hull whose stations rest on the keel and the sheer; the forefoot, where the keel runs on into
// the stem, has a corner of nearly a straight angle.
TEST(XTSurfaceDrawingOrder, AHullGivesTheSamePatchesWhateverOrderAndDirectionItsCurvesWereDrawnIn) {
    const unsigned Seeds = Long() ? 80 : 6;
    for (unsigned Seed = 1; Seed <= Seeds; ++Seed)
        ExpectSameSurfaceRedrawn(RandomHull(Seed), Seed + 1000, int(TXTSurfaceOptions().PatchType));
}
