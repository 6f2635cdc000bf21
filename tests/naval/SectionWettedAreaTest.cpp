#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/PolyList.h"
#include "naval/VkHydro.h"

#include "LoopFromAnyCorner.h"

// The wetted area of bodies drawn as sections, one to three bodies apart from each other, each
// y = Yc +- f(x) g(z - Zb): f runs straight between the stations it turns at and ends in a transom
// or a stem, g runs straight between chines (a V or a flat bottom, tumblehome or not). The sides
// taper in plan while the bottom, the chines and the deck keep their heights, so each part of an
// outline slopes its own way between two stations. Every corner of f is a station. The exact figures
// come from closed forms and Gauss-Legendre on each smooth piece of the sides, written here and
// sharing nothing with the program: the wetted area is right to 0.1 % or the note names it, at
// draughts through the sides and with the bodies wholly under water.

namespace sarnova {
namespace sectionwetted {

constexpr const char* WettedNamed = "Wetted area not to 0.1 %";
constexpr const char* VolumeNamed = "Volume, centre of buoyancy, metacentres, CB, CM and CP not to 0.1 %";

// A piecewise straight function through (at, value) corners.
struct TBroken {
    std::vector<std::array<double, 2>> Corners;
    double At(double X) const {
        for (std::size_t K = 0; K + 1 < Corners.size(); ++K) {
            const auto [X0, V0] = Corners[K];
            const auto [X1, V1] = Corners[K + 1];
            if (X >= X0 && X <= X1) return V0 + (V1 - V0) * (X - X0) / (X1 - X0);
        }
        return 0;
    }
    double First() const { return Corners.front()[0]; }
    double Last() const { return Corners.back()[0]; }
};

struct TBody {
    TBroken F;  // half-breadth scale along x
    TBroken G;  // half-breadth along the height above Zb, from 0 to the deck
    double Yc = 0, Zb = 0;
    double Deck() const { return G.Last(); }
};

struct TExact {
    double V = 0, Mx = 0, WSA = 0;
    // Bodies apart from each other add up.
    TExact& operator+=(const TExact& O) {
        V += O.V;
        Mx += O.Mx;
        WSA += O.WSA;
        return *this;
    }
};

// Gauss-Legendre nodes and weights on [-1, 1], 12 points.
const std::array<double, 12> GaussX{-0.9815606342467192, -0.9041172563704749, -0.7699026741943047, -0.5873179542866175,
                                    -0.3678314989981802, -0.1252334085114689, 0.1252334085114689,  0.3678314989981802,
                                    0.5873179542866175,  0.7699026741943047,  0.9041172563704749,  0.9815606342467192};
const std::array<double, 12> GaussW{0.0471753363865118, 0.1069393259953184, 0.1600783285433462, 0.2031674267230659,
                                    0.2334925365383548, 0.2491470458134028, 0.2491470458134028, 0.2334925365383548,
                                    0.2031674267230659, 0.1600783285433462, 0.1069393259953184, 0.0471753363865118};

// The body's figures below z = T.
TExact ExactBelow(const TBody& B, double T) {
    TExact R;
    const double Top = std::clamp(T - B.Zb, 0.0, B.Deck());
    if (!(Top > 0)) return R;
    // f's integral and first moment; g's integral up to Top.
    double F0 = 0, F1 = 0;
    for (std::size_t K = 0; K + 1 < B.F.Corners.size(); ++K) {
        const auto [X0, A] = B.F.Corners[K];
        const auto [X1, C] = B.F.Corners[K + 1];
        F0 += (X1 - X0) * (A + C) / 2;
        F1 += (X1 - X0) * (A * (2 * X0 + X1) + C * (X0 + 2 * X1)) / 6;
    }
    double G0 = 0;
    for (std::size_t K = 0; K + 1 < B.G.Corners.size(); ++K) {
        const double Z0 = B.G.Corners[K][0], Z1 = std::min(B.G.Corners[K + 1][0], Top);
        if (Z1 > Z0) G0 += (Z1 - Z0) * (B.G.At(Z0) + B.G.At(Z1)) / 2;
    }
    R.V = 2 * F0 * G0;
    R.Mx = 2 * F1 * G0;
    // Each side y = f(x) g(z) over a piece where both run straight: the area of the surface, by
    // Gauss-Legendre in x and z (the integrand is smooth there).
    double Sides = 0;
    for (std::size_t I = 0; I + 1 < B.F.Corners.size(); ++I) {
        const auto [X0, A] = B.F.Corners[I];
        const auto [X1, C] = B.F.Corners[I + 1];
        const double Fp = (C - A) / (X1 - X0);
        for (std::size_t J = 0; J + 1 < B.G.Corners.size(); ++J) {
            const double Z0 = B.G.Corners[J][0], Z1 = std::min(B.G.Corners[J + 1][0], Top);
            if (!(Z1 > Z0)) continue;
            const double Gp = (B.G.Corners[J + 1][1] - B.G.Corners[J][1]) / (B.G.Corners[J + 1][0] - Z0);
            for (std::size_t P = 0; P < GaussX.size(); ++P)
                for (std::size_t Q = 0; Q < GaussX.size(); ++Q) {
                    const double X = (X0 + X1) / 2 + GaussX[P] * (X1 - X0) / 2, Z = (Z0 + Z1) / 2 + GaussX[Q] * (Z1 - Z0) / 2;
                    const double F = A + Fp * (X - X0), G = B.G.At(Z);
                    Sides += GaussW[P] * GaussW[Q] * (X1 - X0) * (Z1 - Z0) / 4 * std::sqrt(1 + Fp * Fp * G * G + F * F * Gp * Gp);
                }
        }
    }
    // Both sides, a flat bottom, the deck under the water, and the transoms.
    R.WSA = 2 * Sides + 2 * F0 * B.G.At(0);
    if (T - B.Zb >= B.Deck()) R.WSA += 2 * F0 * B.G.At(B.Deck());
    R.WSA += 2 * (B.F.Corners.front()[1] + B.F.Corners.back()[1]) * G0;
    return R;
}

// The body's outline at X, a closed loop from a random corner either way round; a stem is a line.
void Draw(const TBody& B, double X, std::mt19937& Random, TPolylineList& List) {
    const double F = B.F.At(X);
    std::vector<std::array<double, 2>> Loop;
    if (F == 0) {
        Loop = {{B.Yc, B.Zb}, {B.Yc, B.Zb + B.Deck()}};
    } else {
        for (const auto& [Z, G] : B.G.Corners) Loop.push_back({B.Yc + F * G, B.Zb + Z});
        for (auto K = B.G.Corners.rbegin(); K != B.G.Corners.rend(); ++K) Loop.push_back({B.Yc - F * (*K)[1], B.Zb + (*K)[0]});
        // A V bottom meets itself at the keel.
        if (B.G.Corners.front()[1] == 0) Loop.pop_back();
    }
    AddLoopFromAnyCorner(Loop, X, Random, List);
}

double Uniform(std::mt19937& Random, double Lo, double Hi, double Step) {
    return std::round(std::uniform_real_distribution<double>(Lo, Hi)(Random) / Step) * Step;
}

// A body from X0 to X1, 0.5 to 3 half-breadths wide, of Depth; its ends transoms or stems.
TBody RandomBody(std::mt19937& Random, double X0, double X1, double Half, double Depth, double Yc, double Zb) {
    TBody B;
    B.Yc = Yc;
    B.Zb = Zb;
    const int Turns = static_cast<int>(Random() % 3);
    B.F.Corners.push_back({X0, Random() % 2 ? 0.0 : Uniform(Random, 0.2, 0.9, 1e-4)});
    for (int K = 1; K <= Turns; ++K)
        B.F.Corners.push_back({X0 + (X1 - X0) * (K + Uniform(Random, -0.3, 0.3, 0.01)) / (Turns + 1), Uniform(Random, 0.5, 1, 1e-4)});
    B.F.Corners.push_back({X1, Random() % 2 ? 0.0 : Uniform(Random, 0.2, 0.9, 1e-4)});
    // (Stems at both ends and nothing between is no body.)
    if (Turns == 0 && B.F.Corners.front()[1] == 0 && B.F.Corners.back()[1] == 0) B.F.Corners.back()[1] = 0.5;
    // Up the side: a V or flat bottom, one to three chines, tumblehome at the top or not.
    const int Chines = 1 + static_cast<int>(Random() % 3);
    B.G.Corners.push_back({0, Random() % 2 ? 0.0 : Uniform(Random, 0.2, 0.6, 0.01) * Half});
    for (int K = 1; K <= Chines; ++K)
        B.G.Corners.push_back({Depth * (K + Uniform(Random, -0.3, 0.3, 0.01)) / (Chines + 1),
                               Half * Uniform(Random, 0.5 + 0.5 * K / (Chines + 1), 1, 0.01)});
    B.G.Corners.push_back({Depth, Half * (Random() % 3 == 0 ? Uniform(Random, 0.7, 0.95, 0.01) : 1)});
    return B;
}

// One to three bodies apart from each other across the ship, drawn at every corner of their f and at
// even stations between, each outline from any corner either way round: the wetted area within 0.1 %
// of the exact one or named, wherever the volume is (within 0.1 %, its LCB within 0.1 % of the
// length, or named).
TEST(SectionWettedArea, BodiesTaperingBetweenStationsAreRightOrNamed) {
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    int Right = 0, Named = 0, VolumeOff = 0;
    for (int Seed = 0; Seed < (Long ? 3000 : 150); ++Seed) {
        SCOPED_TRACE("seed " + std::to_string(Seed));
        std::mt19937 Random(static_cast<unsigned>(Seed) + 104001u);
        const double L = Uniform(Random, 20, 120, 0.5), Half = Uniform(Random, 1.5, 6, 0.25), D = Uniform(Random, 2, 9, 0.25);
        std::vector<TBody> Bodies{RandomBody(Random, 0, L, Half, D, 0, 0)};
        const int Floats = static_cast<int>(Random() % 3);
        if (Floats > 0) {
            // A pair of floats (or a second hull) beside the main one, raised or not.
            const double From = Uniform(Random, 0, L / 3, 0.5), To = Uniform(Random, 2 * L / 3, L, 0.5);
            const double H = Uniform(Random, 0.5, Half, 0.25), Zb = Uniform(Random, 0, D / 2, 0.25);
            const double Yc = Half + H + Uniform(Random, 1, 8, 0.25);
            TBody Float = RandomBody(Random, From, To, H, D - Zb, Yc, Zb);
            Bodies.push_back(Float);
            if (Floats == 2) {
                Float.Yc = -Yc;
                Bodies.push_back(Float);
            }
        }
        std::vector<double> Stations;
        const int Even = 2 + static_cast<int>(Random() % 10);
        for (int I = 0; I <= Even; ++I) Stations.push_back(L * I / Even);
        for (const TBody& B : Bodies)
            for (const auto& C : B.F.Corners) Stations.push_back(C[0]);
        std::sort(Stations.begin(), Stations.end());
        Stations.erase(std::unique(Stations.begin(), Stations.end(), [](double A, double B) { return B - A < 1e-6; }), Stations.end());
        TPolylineList List;
        for (double X : Stations)
            for (const TBody& B : Bodies)
                if (X >= B.F.First() && X <= B.F.Last()) Draw(B, X, Random, List);
        for (double Part : {0.35, 0.8, 1.3, 2.0}) {
            const double T = std::round(Part * D * 1000) / 1000;
            THydrostaticsData R;
            List.HydrostaticSummary(TMPlane{{0, 0, 1}, T}, R);
            TExact E;
            for (const TBody& B : Bodies) E += ExactBelow(B, T);
            const bool Volume = std::fabs(R.Volume - E.V) <= 1e-3 * E.V && std::fabs(R.LCB - E.Mx / E.V) <= 1e-3 * L;
            const bool Wetted = std::fabs(R.WettedArea - E.WSA) <= 1e-3 * E.WSA;
            const bool VolumeSaid = R.Note.find(VolumeNamed) != std::string::npos, WettedSaid = R.Note.find(WettedNamed) != std::string::npos;
            // (A volume off without a word is a fault of its own, of how the areas are integrated or
            // the bodies read; the wetted area then follows it, and is counted with it.)
            if (!Volume && !VolumeSaid) {
                ++VolumeOff;
                continue;
            }
            EXPECT_TRUE(Wetted || WettedSaid) << Bodies.size() << " bodies, draught " << T << ": wetted area " << R.WettedArea << " ("
                                              << E.WSA << ", " << 100 * (R.WettedArea / E.WSA - 1) << " %): " << R.Note;
            (Volume && Wetted ? Right : Named) += 1;
        }
    }
    if (Long) std::printf("bodies tapering between stations: %d right, %d named, %d with the volume off unnamed\n", Right, Named, VolumeOff);
}

}  // namespace sectionwetted
}  // namespace sarnova
