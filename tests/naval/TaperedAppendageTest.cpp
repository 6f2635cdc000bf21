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
#include "naval/SectionHydrostatics.h"
#include "naval/VkHydro.h"

#include "LoopFromAnyCorner.h"

// Appendages drawn at few stations: a skeg of box section tapering to a stem under a box hull's flat
// bottom, drawn at some of the hull's stations, and a fin of box section drawn at three stations only.
// Their figures come from closed forms written here (a box section whose half-breadth runs straight
// between the stations it turns at), sharing nothing with the program: every figure is right to 0.1 %
// or the note names it.

namespace sarnova {
namespace {

constexpr const char* VolumeNamed = "Volume, centre of buoyancy, metacentres, CB, CM and CP not to 0.1 %";
constexpr const char* WettedNamed = "Wetted area not to 0.1 %";
constexpr const char* StemNotDrawn = "a body ending in a stem is not drawn at the stations next to it";

// A box section from Z0 to Z1 whose half-breadth runs straight between (x, half-breadth) corners.
struct TTaperedBox {
    std::vector<std::array<double, 2>> Corners;
    double Z0, Z1;
    double Y = 0;  // the centre across
};

// Volume, its first moment along x, and the wetted area below z = T: bottom, sides and ends, not the
// top (the hull's is dry, the skeg's lies against the hull).
struct TExact {
    double V = 0, Mx = 0, WSA = 0;
};

TExact ExactBelow(const TTaperedBox& B, double T) {
    TExact R;
    const double H = std::clamp(T, B.Z0, B.Z1) - B.Z0;
    if (!(H > 0)) return R;
    for (std::size_t K = 0; K + 1 < B.Corners.size(); ++K) {
        const auto [X0, B0] = B.Corners[K];
        const auto [X1, B1] = B.Corners[K + 1];
        const double L = X1 - X0;
        // Breadth 2b, straight in x: area 2 H b, its integral and moment in closed form.
        R.V += 2 * H * L * (B0 + B1) / 2;
        R.Mx += 2 * H * L * (B0 * (2 * X0 + X1) + B1 * (X0 + 2 * X1)) / 6;
        // Bottom (wet), the two sides along their slope.
        R.WSA += L * (B0 + B1) + 2 * H * std::hypot(L, B1 - B0);
    }
    R.WSA += 2 * H * (B.Corners.front()[1] + B.Corners.back()[1]);
    return R;
}

double HalfBreadthAt(const TTaperedBox& B, double X) {
    for (std::size_t K = 0; K + 1 < B.Corners.size(); ++K) {
        const auto [X0, B0] = B.Corners[K];
        const auto [X1, B1] = B.Corners[K + 1];
        if (X >= X0 && X <= X1) return B0 + (B1 - B0) * (X - X0) / (X1 - X0);
    }
    return 0;
}

// The box's outline at X, from a random corner either way round; a stem (no breadth) is a line.
void Draw(const TTaperedBox& B, double X, std::mt19937& Random, TPolylineList& List) {
    const double Y = HalfBreadthAt(B, X);
    std::vector<std::array<double, 2>> Loop{{B.Y - Y, B.Z0}, {B.Y + Y, B.Z0}, {B.Y + Y, B.Z1}, {B.Y - Y, B.Z1}};
    if (Y == 0) Loop = {{B.Y, B.Z0}, {B.Y, B.Z1}};
    AddLoopFromAnyCorner(Loop, X, Random, List);
}

struct TTally {
    int Right = 0, Named = 0, Off = 0;
    // Wetted areas 0.1 to 0.5 % off and not named: the sides of a box tapering between stations
    // slope, its bottom does not, and the outlines' strips are paired by length around the corners.
    int WettedNear = 0;
};

// Each figure within 0.1 % of the sums of the bodies (LCB within 0.1 % of Length), or named; the
// wetted area within 0.5 % or named, and counted where it is not within 0.1 %.
void ExpectRightOrNamed(const THydrostaticsData& R, const std::vector<TTaperedBox>& Bodies, double T, double Length,
                        const double* SharedFace, TTally& Tally) {
    TExact E;
    for (const TTaperedBox& B : Bodies) {
        const TExact One = ExactBelow(B, T);
        E.V += One.V;
        E.Mx += One.Mx;
        E.WSA += One.WSA;
    }
    // The bottom under a skeg lying against it is not wetted.
    if (SharedFace != nullptr) E.WSA -= *SharedFace;
    const bool Volume = std::fabs(R.Volume - E.V) <= 1e-3 * E.V && std::fabs(R.LCB - E.Mx / E.V) <= 1e-3 * Length;
    const bool WettedClose = std::fabs(R.WettedArea - E.WSA) <= 1e-3 * E.WSA;
    const bool Wetted = std::fabs(R.WettedArea - E.WSA) <= 5e-3 * E.WSA;
    const bool VolumeSaid = R.Note.find(VolumeNamed) != std::string::npos, WettedSaid = R.Note.find(WettedNamed) != std::string::npos;
    if (Wetted && !WettedClose && !WettedSaid) ++Tally.WettedNear;
    EXPECT_TRUE(Volume || VolumeSaid) << "draught " << T << ": volume " << R.Volume << " (" << E.V << "), LCB " << R.LCB << " ("
                                      << E.Mx / E.V << "): " << R.Note;
    EXPECT_TRUE(Wetted || WettedSaid) << "draught " << T << ": wetted area " << R.WettedArea << " (" << E.WSA << "): " << R.Note;
    if (!(Volume || VolumeSaid) || !(Wetted || WettedSaid))
        ++Tally.Off;
    else if (Volume && WettedClose)
        ++Tally.Right;
    else
        ++Tally.Named;
}

// A seeded draw of numbers, each on a grid of Step.
struct TDraws {
    std::mt19937 Random;
    double Uniform(double Lo, double Hi, double Step) {
        return std::round(std::uniform_real_distribution<double>(Lo, Hi)(Random) / Step) * Step;
    }
};

// Body(seed, draws) for a short seeded set, or for Many seeds under SARNOVA_LONG; true for the long.
template <typename TBody>
bool ForSeeds(int Short, int Many, unsigned Base, TBody Body) {
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    for (int Seed = 0; Seed < (Long ? Many : Short); ++Seed) {
        SCOPED_TRACE("seed " + std::to_string(Seed));
        TDraws Draws{std::mt19937(static_cast<unsigned>(Seed) + Base)};
        Body(Seed, Draws);
    }
    return Long;
}

// A skeg from its transom at A back to a stem at S under a hull of box section from 0 to L, drawn at
// even stations: the skeg drawn at A and at the hull's stations from A on up to a last one, and its
// stem at S, at a hull station or one of its own. Where the skeg skips stations before its stem,
// joined at each station it counts for nothing there: the figures are right or named. Drawn at every
// station up to the stem, nothing says so.
TEST(TaperedAppendage, SkegEndingInAStemIsRightOrNamed) {
    TTally Skipping, Every;
    const bool Long = ForSeeds(150, 4000, 102001u, [&](int Seed, TDraws& Draws) {
        std::mt19937& Random = Draws.Random;
        auto Uniform = [&Draws](double Lo, double Hi, double Step) { return Draws.Uniform(Lo, Hi, Step); };
        const double L = Uniform(40, 120, 1), B = Uniform(3, 8, 0.25), Zb = Uniform(1, 4, 0.25), D = Zb + Uniform(3, 8, 0.25);
        const int Intervals = 8 + static_cast<int>(Random() % 17);
        std::vector<double> Hull;
        for (int I = 0; I <= Intervals; ++I) Hull.push_back(L * I / Intervals);
        // The skeg from a hull station A (or one of its own) to its stem S, at most a third of the
        // bottom's breadth at its transom, the stem pointing either way.
        const int First = 1 + static_cast<int>(Random() % static_cast<unsigned>(Intervals / 3));
        const int StemAt = First + 3 + static_cast<int>(Random() % static_cast<unsigned>(Intervals - First - 3));
        const double A = Random() % 2 ? Hull[static_cast<std::size_t>(First)] : Hull[static_cast<std::size_t>(First)] - L / Intervals / 2;
        const double S = Random() % 2 ? Hull[static_cast<std::size_t>(StemAt)] : Hull[static_cast<std::size_t>(StemAt)] - L / Intervals / 3;
        const double Half = Uniform(0.25, B / 3, 0.125);
        const bool Forward = Random() % 2;
        auto Mirror = [&](double X) { return Forward ? X : L - X; };
        TTaperedBox Skeg{{{Mirror(A), Half}, {Mirror(S), 0}}, 0, Zb};
        if (!Forward) std::reverse(Skeg.Corners.begin(), Skeg.Corners.end());
        const TTaperedBox HullBox{{{0, B}, {L, B}}, Zb, D};
        // Skipping: the skeg's last station before the stem lies one or more hull stations short.
        const bool Skips = Seed % 3 != 0;
        std::vector<double> SkegStations{A};
        for (double X : Hull)
            if (X > A && X < S && (!Skips || X < Hull[static_cast<std::size_t>(First + 1)] + 1e-9)) SkegStations.push_back(X);
        SkegStations.push_back(S);
        TPolylineList List;
        std::vector<std::pair<const TTaperedBox*, double>> Outlines;
        for (double X : Hull) Outlines.push_back({&HullBox, Mirror(X)});
        for (double X : SkegStations) Outlines.push_back({&Skeg, Mirror(X)});
        std::shuffle(Outlines.begin(), Outlines.end(), Random);
        for (const auto& [Body, X] : Outlines) Draw(*Body, X, Random, List);
        // The skeg's top lies against the bottom along its whole length.
        const double Shared = Half * (S - A);
        for (double T : {Zb / 2, Zb + Uniform(0.1, 1, 0.05), Zb + Uniform(1, D - Zb - 0.5, 0.25)}) {
            THydrostaticsData R;
            List.HydrostaticSummary(TMPlane{{0, 0, 1}, T}, R);
            ExpectRightOrNamed(R, {HullBox, Skeg}, T, L, T > Zb ? &Shared : nullptr, Skips ? Skipping : Every);
            // Drawn up to the stem, the note names the stem only where the volume is off indeed.
            if (!Skips && R.Note.find(StemNotDrawn) != std::string::npos) {
                const double V = ExactBelow(HullBox, T).V + ExactBelow(Skeg, T).V;
                EXPECT_GT(std::fabs(R.Volume - V), 1e-6 * V) << "draught " << T << ": " << R.Note;
            }
        }
    });
    if (Long)
        for (const TTally* T : {&Skipping, &Every})
            std::printf("skegs %s: %d right, %d named, %d off, %d wetted areas 0.1-0.5 %% off unnamed\n",
                        T == &Skipping ? "skipping stations" : "drawn at every station", T->Right, T->Named, T->Off, T->WettedNear);
}

// A fin of box section drawn at three stations, its ends blunt and widest at the middle one (or
// tapering straight through it), floating at draughts up to its depth. Three sections cannot tell a
// curve from a corner: the figures are right or named, and a straight taper is right.
TEST(TaperedAppendage, FinAtThreeStationsIsRightOrNamed) {
    TTally Cornered, Straight;
    const bool Long = ForSeeds(200, 4000, 102501u, [&](int Seed, TDraws& Draws) {
        std::mt19937& Random = Draws.Random;
        auto Uniform = [&Draws](double Lo, double Hi, double Step) { return Draws.Uniform(Lo, Hi, Step); };
        const double X0 = Uniform(-10, 30, 0.5), Run0 = Uniform(0.5, 10, 0.125), Run1 = Uniform(0.5, 10, 0.125);
        const double Depth = Uniform(1, 12, 0.25), Ends = Uniform(0.05, 0.3, 0.01);
        const bool Taper = Seed % 4 == 0;
        const double Middle = Taper ? Ends + (Uniform(0.05, 0.4, 0.01) - Ends) * Run0 / (Run0 + Run1) : Uniform(Ends + 0.05, 0.6, 0.01);
        // A straight taper runs from Ends to the far end's breadth through Middle.
        const double Far = Taper ? Ends + (Middle - Ends) * (Run0 + Run1) / Run0 : Uniform(0.05, 0.3, 0.01);
        const TTaperedBox Fin{{{X0, Ends}, {X0 + Run0, Middle}, {X0 + Run0 + Run1, Far}}, 0, Depth};
        TPolylineList List;
        std::vector<double> Stations{X0, X0 + Run0, X0 + Run0 + Run1};
        std::shuffle(Stations.begin(), Stations.end(), Random);
        for (double X : Stations) Draw(Fin, X, Random, List);
        for (double Part : {0.05, 0.4, 0.9}) {
            const double T = std::round(Part * Depth * 1000) / 1000;
            THydrostaticsData R;
            List.HydrostaticSummary(TMPlane{{0, 0, 1}, T}, R);
            ExpectRightOrNamed(R, {Fin}, T, Run0 + Run1, nullptr, Taper ? Straight : Cornered);
        }
    });
    if (Long)
        for (const TTally* T : {&Cornered, &Straight})
            std::printf("fins %s: %d right, %d named, %d off, %d wetted areas 0.1-0.5 %% off unnamed\n",
                        T == &Cornered ? "turning at the middle" : "tapering straight", T->Right, T->Named, T->Off, T->WettedNear);
    // A straight taper is a wedge the integration takes exactly.
    EXPECT_EQ(Straight.Named + Straight.Off, 0);
}

// A trimaran: a main hull of box section with transoms, and two floats of box section beside it,
// raised, their half-breadths turning at stations and ending in stems (or a transom aft), all three
// drawn at the same stations, every corner of every body among them. The floats alone are named
// where their sections cannot give them; with the main hull their error is diluted but not gone, and
// the whole's figures are right or named.
TEST(TaperedAppendage, TrimaranFloatsEndingInStemsAreRightOrNamed) {
    TTally Tally;
    const bool Long = ForSeeds(60, 2000, 103001u, [&](int, TDraws& Draws) {
        std::mt19937& Random = Draws.Random;
        const double L = Draws.Uniform(40, 100, 1), Bm = Draws.Uniform(2, 5, 0.25), D = Draws.Uniform(4, 10, 0.25);
        const TTaperedBox Main{{{0, Bm}, {L, Bm}}, 0, D};
        // The floats' corners: from a stem (or a transom) to a stem, two to four corners between.
        const double From = Draws.Uniform(0, L / 3, 0.5), To = Draws.Uniform(2 * L / 3, L, 0.5);
        const int Between = 2 + static_cast<int>(Random() % 3);
        std::vector<std::array<double, 2>> Corners{{From, Random() % 2 ? 0.0 : Draws.Uniform(0.2, 0.8, 0.05)}};
        for (int K = 1; K <= Between; ++K)
            Corners.push_back({From + (To - From) * (K + Draws.Uniform(-0.3, 0.3, 0.01)) / (Between + 1), Draws.Uniform(0.3, 1.5, 0.05)});
        Corners.push_back({To, 0});
        const double Yc = Bm + Draws.Uniform(3, 10, 0.25), Za = Draws.Uniform(0.5, D / 2, 0.25);
        const TTaperedBox Port{Corners, Za, D, Yc}, Starboard{Corners, Za, D, -Yc};
        std::vector<double> Stations;
        const int Intervals = 2 + static_cast<int>(Random() % 4);
        for (int I = 0; I <= Intervals; ++I) Stations.push_back(L * I / Intervals);
        for (const auto& C : Corners) Stations.push_back(C[0]);
        std::sort(Stations.begin(), Stations.end());
        Stations.erase(std::unique(Stations.begin(), Stations.end()), Stations.end());
        TPolylineList List;
        for (double X : Stations)
            for (const TTaperedBox* B : {&Main, &Port, &Starboard})
                if (X >= B->Corners.front()[0] && X <= B->Corners.back()[0]) Draw(*B, X, Random, List);
        // (Not over the deck: the tops are no part of these figures.)
        for (double T : {Za + Draws.Uniform(0.1, D - Za - 0.2, 0.05), D - Draws.Uniform(0.05, 0.2, 0.05)}) {
            THydrostaticsData R;
            List.HydrostaticSummary(TMPlane{{0, 0, 1}, T}, R);
            ExpectRightOrNamed(R, {Main, Port, Starboard}, T, L, nullptr, Tally);
        }
    });
    if (Long)
        std::printf("trimarans: %d right, %d named, %d off, %d wetted areas 0.1-0.5 %% off unnamed\n", Tally.Right, Tally.Named, Tally.Off,
                    Tally.WettedNear);
}

}  // namespace
}  // namespace sarnova
