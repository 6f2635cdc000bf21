#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "foundation/PolyList.h"
#include "naval/VkHydro.h"

#include "LoopFromAnyCorner.h"

// A hull drawn as sections is one body however its sections repeat along it: a hull that narrows
// and widens again has like sections at stations apart, and each section goes on into the next
// station's, not into its like one further on. The hulls here have half-breadths f(x) g(z), f and g
// straight between their corners, every corner of f a station; the exact figures are plain integrals
// of f and g written here.

namespace sarnova {
namespace repeatedsections {

constexpr const char* VolumeNamed = "Volume, centre of buoyancy, metacentres, CB, CM and CP not to 0.1 %";

using TCorners = std::vector<std::array<double, 2>>;

double At(const TCorners& F, double X) {
    for (std::size_t K = 0; K + 1 < F.size(); ++K)
        if (X >= F[K][0] && X <= F[K + 1][0]) return F[K][1] + (F[K + 1][1] - F[K][1]) * (X - F[K][0]) / (F[K + 1][0] - F[K][0]);
    return 0;
}

// Volume and its moment about x = 0 below z = T.
std::array<double, 2> Exact(const TCorners& F, const TCorners& G, double T) {
    double F0 = 0, F1 = 0, G0 = 0;
    for (std::size_t K = 0; K + 1 < F.size(); ++K) {
        const auto [X0, A] = F[K];
        const auto [X1, C] = F[K + 1];
        F0 += (X1 - X0) * (A + C) / 2;
        F1 += (X1 - X0) * (A * (2 * X0 + X1) + C * (X0 + 2 * X1)) / 6;
    }
    for (std::size_t K = 0; K + 1 < G.size(); ++K) {
        const double Z0 = G[K][0], Z1 = std::min(G[K + 1][0], T);
        if (Z1 > Z0) G0 += (Z1 - Z0) * (At(G, Z0) + At(G, Z1)) / 2;
    }
    return {2 * F0 * G0, 2 * F1 * G0};
}

// The hull's sections, centred across at each of Centres (one hull, or the two of a catamaran).
void Sections(const TCorners& F, const TCorners& G, const std::vector<double>& Stations, std::mt19937& Random, TPolylineList& List,
              const std::vector<double>& Centres = {0}) {
    for (double X : Stations)
        for (double Yc : Centres) {
            std::vector<std::array<double, 2>> Loop;
            for (const auto& [Z, B] : G) Loop.push_back({Yc + At(F, X) * B, Z});
            for (auto K = G.rbegin(); K != G.rend(); ++K) Loop.push_back({Yc - At(F, X) * (*K)[1], (*K)[0]});
            AddLoopFromAnyCorner(Loop, X, Random, List);
        }
}

// Narrowing from 42.05 to 74.18 and widening again to its transom, the hull's sections at 42.05 and
// 119 are alike: read as one body drawn at 0 .. 42.05 and 119 and another between, the volume was
// 10 % over without a word.
TEST(RepeatedSections, LikeSectionsApartAreOneBody) {
    const TCorners F{{0, 0.87}, {42.0467, 0.82}, {74.1767, 0.54}, {119, 0.82}};
    const TCorners G{{0, 2.5075}, {2.795, 3.485}, {6.5, 4.25}};
    const std::vector<double> Stations{0, 13.2222, 26.4444, 39.6667, 42.0467, 52.8889, 66.1111, 74.1767, 119};
    std::mt19937 Random(1161);
    TPolylineList List;
    Sections(F, G, Stations, Random, List);
    for (double T : {2.275, 5.0}) {
        THydrostaticsData R;
        List.HydrostaticSummary(TMPlane{{0, 0, 1}, T}, R);
        const auto [V, Mx] = Exact(F, G, T);
        EXPECT_NEAR(R.Volume, V, 1e-4 * V) << "draught " << T << ": " << R.Note;
        EXPECT_NEAR(R.LCB, Mx / V, 1e-4 * 119) << "draught " << T;
    }
}

// Hulls whose half-breadth scale comes back to a value it had at a station before, with stations
// between: narrowing and widening again, or the other way round, or both, alone or as a catamaran's
// two, and the sections drawn at the corners and at even stations, each from any corner either way
// round. The volume and its
// centre are right to 0.1 % (of the length for the centre) or named.
TEST(RepeatedSections, HullsWhoseSectionsRepeatAreRightOrNamed) {
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    for (int Seed = 0; Seed < (Long ? 2000 : 60); ++Seed) {
        SCOPED_TRACE("seed " + std::to_string(Seed));
        std::mt19937 Random(static_cast<unsigned>(Seed) + 102001u);
        auto Uniform = [&Random](double Lo, double Hi, double Step) {
            return std::round(std::uniform_real_distribution<double>(Lo, Hi)(Random) / Step) * Step;
        };
        const double L = Uniform(30, 150, 0.5);
        const int Turns = 2 + static_cast<int>(Random() % 3);
        TCorners F{{0, Uniform(0.3, 1, 1e-4)}};
        for (int K = 1; K <= Turns; ++K) F.push_back({L * (K + Uniform(-0.3, 0.3, 0.01)) / (Turns + 1), Uniform(0.4, 1, 1e-4)});
        F.push_back({L, Uniform(0.3, 1, 1e-4)});
        // One corner takes the value of another two or more corners away; the corners between are
        // narrower (a waist) or as they come.
        const std::size_t From = Random() % (F.size() - 2), To = From + 2 + Random() % (F.size() - From - 2);
        F[To][1] = F[From][1];
        if (Random() % 2)
            for (std::size_t K = From + 1; K < To; ++K) F[K][1] = F[From][1] * Uniform(0.5, 0.95, 1e-4);
        const double Depth = Uniform(3, 9, 0.25), Half = Uniform(1.5, 5, 0.25);
        TCorners G{{0, Random() % 2 ? 0.0 : Uniform(0.3, 0.7, 0.01) * Half}};
        const int Chines = 1 + static_cast<int>(Random() % 2);
        for (int K = 1; K <= Chines; ++K) G.push_back({Depth * K / (Chines + 1), Half * Uniform(0.6 + 0.3 * K / (Chines + 1), 1, 0.01)});
        G.push_back({Depth, Half});
        std::vector<double> Stations;
        const int Even = 2 + static_cast<int>(Random() % 9);
        for (int I = 0; I <= Even; ++I) Stations.push_back(L * I / Even);
        for (const auto& C : F) Stations.push_back(C[0]);
        std::sort(Stations.begin(), Stations.end());
        Stations.erase(std::unique(Stations.begin(), Stations.end(), [](double A, double B) { return B - A < 1e-6; }), Stations.end());
        // One hull, or a catamaran's two.
        const std::vector<double> Centres = Random() % 2 ? std::vector<double>{0} : std::vector<double>{-3 * Half, 3 * Half};
        TPolylineList List;
        Sections(F, G, Stations, Random, List, Centres);
        for (double Part : {0.4, 0.9}) {
            const double T = std::round(Part * Depth * 1000) / 1000;
            THydrostaticsData R;
            List.HydrostaticSummary(TMPlane{{0, 0, 1}, T}, R);
            const auto [One, Moment] = Exact(F, G, T);
            const double V = One * Centres.size(), Mx = Moment * Centres.size();
            const bool Right = std::fabs(R.Volume - V) <= 1e-3 * V && std::fabs(R.LCB - Mx / V) <= 1e-3 * L;
            EXPECT_TRUE(Right || R.Note.find(VolumeNamed) != std::string::npos)
                << "draught " << T << ": volume " << R.Volume << " (" << V << ", " << 100 * (R.Volume / V - 1) << " %), LCB " << R.LCB
                << " (" << Mx / V << "): " << R.Note;
        }
    }
}

}  // namespace repeatedsections
}  // namespace sarnova
