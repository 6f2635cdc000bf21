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

#include "PrismUnionWetted.h"
#include "foundation/PolyList.h"
#include "naval/SectionHydrostatics.h"
#include "naval/VkHydro.h"

// Pods and keels in a row under a hull, with a gap between them, drawn as sections at stations of
// their own and of the hull: every figure is the union's within 0.1 % (its centres within 0.1 % of the
// length), or the note names it.

namespace sarnova {
namespace {

using TYZ = std::array<double, 2>;

// A body of constant section from X0 to X1: a closed convex loop across (the hull), or a box.
struct TPrism {
    double X0, X1;
    std::vector<TYZ> Loop;
    std::vector<double> Stations;  // where its outline is drawn
};

std::vector<TYZ> BoxLoop(double Y0, double Y1, double Z0, double Z1) { return {{Y0, Z0}, {Y1, Z0}, {Y1, Z1}, {Y0, Z1}}; }

// The least and greatest z of a convex loop at Y, false where the loop does not reach Y.
bool ZRange(const std::vector<TYZ>& Loop, double Y, double& Lo, double& Hi) {
    Lo = 1e300;
    Hi = -1e300;
    for (std::size_t I = 0; I < Loop.size(); ++I) {
        const TYZ& P = Loop[I];
        const TYZ& Q = Loop[(I + 1) % Loop.size()];
        if (Y < std::min(P[0], Q[0]) || Y > std::max(P[0], Q[0])) continue;
        for (double Z : P[0] == Q[0] ? std::vector<double>{P[1], Q[1]} : std::vector<double>{P[1] + (Q[1] - P[1]) * (Y - P[0]) / (Q[0] - P[0])}) {
            Lo = std::min(Lo, Z);
            Hi = std::max(Hi, Z);
        }
    }
    return Lo <= Hi;
}

// The union's figures below the waterplane z = T.
struct TFigures {
    double V = 0, LCB = 0, TCB = 0, WPA = 0, LCF = 0, TCF = 0, WSA = 0;
};

// The length of the union of runs along a line, and its first moment.
std::array<double, 2> UnionOfRuns(std::vector<std::array<double, 2>> Runs) {
    std::sort(Runs.begin(), Runs.end());
    std::array<double, 2> R{0, 0};
    double From = -1e300, To = -1e300;
    auto Flush = [&] {
        if (To > From) {
            R[0] += To - From;
            R[1] += (To * To - From * From) / 2;
        }
    };
    for (const auto& Run : Runs) {
        if (Run[0] > To) {
            Flush();
            From = Run[0];
            To = Run[1];
        } else {
            To = std::max(To, Run[1]);
        }
    }
    Flush();
    return R;
}

// Length, first moment in z and first moment in y of the union's vertical line at Y below T.
std::array<double, 3> LineBelow(const std::vector<const TPrism*>& There, double Y, double T) {
    std::vector<std::array<double, 2>> Runs;
    for (const TPrism* P : There) {
        double Lo, Hi;
        if (ZRange(P->Loop, Y, Lo, Hi) && Lo < T) Runs.push_back({Lo, std::min(Hi, T)});
    }
    const std::array<double, 2> U = UnionOfRuns(Runs);
    return {U[0], U[1], U[0] * Y};
}

// The union sliced at every body's end: within a slice every body there has one section, integrated
// across by two-point Gauss rules on fine steps between every corner's y (the integrand is piecewise
// linear, and steps where it is not are short).
TFigures UnionBelow(const std::vector<TPrism>& Bodies, double T) {
    std::vector<double> Xs;
    for (const TPrism& B : Bodies) Xs.insert(Xs.end(), {B.X0, B.X1});
    std::sort(Xs.begin(), Xs.end());
    Xs.erase(std::unique(Xs.begin(), Xs.end()), Xs.end());
    TFigures F;
    double Mx = 0, My = 0, WMx = 0, WMy = 0;
    for (std::size_t I = 0; I + 1 < Xs.size(); ++I) {
        const double X = (Xs[I] + Xs[I + 1]) / 2, DX = Xs[I + 1] - Xs[I];
        std::vector<const TPrism*> There;
        std::vector<double> Ys;
        for (const TPrism& B : Bodies)
            if (B.X0 < X && X < B.X1) {
                There.push_back(&B);
                for (const TYZ& Q : B.Loop) Ys.push_back(Q[0]);
            }
        std::sort(Ys.begin(), Ys.end());
        Ys.erase(std::unique(Ys.begin(), Ys.end()), Ys.end());
        double Area = 0, AreaY = 0;
        constexpr int Steps = 64;
        for (std::size_t J = 0; J + 1 < Ys.size(); ++J) {
            const double H = (Ys[J + 1] - Ys[J]) / Steps;
            for (int K = 0; K < Steps; ++K) {
                const double Mid = Ys[J] + (K + 0.5) * H, Off = H / (2 * std::sqrt(3.0));
                const auto A = LineBelow(There, Mid - Off, T), B = LineBelow(There, Mid + Off, T);
                Area += H / 2 * (A[0] + B[0]);
                AreaY += H / 2 * (A[2] + B[2]);
            }
        }
        // The waterline: where some body reaches from below T to above it.
        std::vector<std::array<double, 2>> Runs;
        for (const TPrism* P : There) {
            double Y0 = 1e300, Y1 = -1e300;
            for (std::size_t K = 0; K < P->Loop.size(); ++K) {
                const TYZ& A = P->Loop[K];
                const TYZ& B = P->Loop[(K + 1) % P->Loop.size()];
                if ((A[1] - T) * (B[1] - T) > 0 || A[1] == B[1]) continue;
                const double Y = A[0] + (B[0] - A[0]) * (T - A[1]) / (B[1] - A[1]);
                Y0 = std::min(Y0, Y);
                Y1 = std::max(Y1, Y);
            }
            if (Y1 > Y0) Runs.push_back({Y0, Y1});
        }
        const auto [Breadth, BreadthY] = UnionOfRuns(Runs);
        F.V += Area * DX;
        Mx += Area * DX * X;
        My += AreaY * DX;
        F.WPA += Breadth * DX;
        WMx += Breadth * DX * X;
        WMy += BreadthY * DX;
    }
    if (F.V > 0) {
        F.LCB = Mx / F.V;
        F.TCB = My / F.V;
    }
    if (F.WPA > 0) {
        F.LCF = WMx / F.WPA;
        F.TCF = WMy / F.WPA;
    }
    F.WSA = prismoracle::UnionWettedArea(Bodies, T);
    return F;
}

// The bodies' outlines at their stations, each loop from a point of its own and either way round, in
// a shuffled list.
void DrawShuffled(const std::vector<TPrism>& Bodies, std::mt19937& Random, TPolylineList& List) {
    std::vector<std::unique_ptr<TPolyline>> Outlines;
    for (const TPrism& B : Bodies)
        for (double X : B.Stations) {
            std::vector<TYZ> Loop = B.Loop;
            std::rotate(Loop.begin(), Loop.begin() + static_cast<std::ptrdiff_t>(Random() % Loop.size()), Loop.end());
            if (Random() % 2) std::reverse(Loop.begin(), Loop.end());
            auto P = std::make_unique<TPolyline>();
            for (const TYZ& Q : Loop) P->AddVector({X, Q[0], Q[1]});
            P->AddVector({X, Loop.front()[0], Loop.front()[1]});
            Outlines.push_back(std::move(P));
        }
    std::shuffle(Outlines.begin(), Outlines.end(), Random);
    for (auto& P : Outlines) List.Add(std::move(P));
}

std::string Drawing(const std::vector<TPrism>& Bodies) {
    std::string R;
    for (const TPrism& B : Bodies) {
        char Line[160];
        std::snprintf(Line, sizeof Line, "\n  x %g..%g, %zu corners from y %g z %g to y %g z %g, at", B.X0, B.X1, B.Loop.size(),
                      B.Loop.front()[0], B.Loop.front()[1], B.Loop[2][0], B.Loop[2][1]);
        R += Line;
        for (double X : B.Stations) R += " " + std::to_string(X);
    }
    return R;
}

constexpr const char* VolumeNamed = "Volume, centre of buoyancy, metacentres, CB, CM and CP not to 0.1 %";
constexpr const char* WaterplaneNamed = "Waterplane area, centre of flotation and metacentres not to 0.1 %";
constexpr const char* WettedNamed = "Wetted area not to 0.1 %";

struct TRows {
    int Right = 0, Named = 0, Refused = 0, Off = 0;
    int RightButNamed = 0;  // right, with a figure named all the same
};

// The list's figures at T against the union's: within 0.1 % (centres within 0.1 % of L), or named.
// Where Judged is false, the row is counted and nothing is expected of it.
void ExpectUnionOrNamed(TPolylineList& List, const std::vector<TPrism>& Bodies, double T, double L, TRows& Rows, bool Judged = true) {
    const TFigures U = UnionBelow(Bodies, T);
    if (!(U.V > 0)) return;
    SCOPED_TRACE("draught " + std::to_string(T));
    THydrostaticsData R;
    List.HydrostaticSummary(TMPlane{{0, 0, 1}, T}, R);
    if (std::isnan(R.Volume)) {
        ++Rows.Refused;
        EXPECT_EQ(R.Note.rfind("The sections cannot be measured: ", 0), 0u) << R.Note;
        return;
    }
    const double Within = 1e-3;
    const bool Volume = std::fabs(R.Volume - U.V) <= Within * U.V && std::fabs(R.LCB - U.LCB) <= Within * L &&
                        std::fabs(R.TCB - U.TCB) <= Within * L;
    const bool Waterplane = std::fabs(R.WaterPlanArea - U.WPA) <= Within * U.WPA + 1e-9 &&
                            (!(U.WPA > 0) || (std::fabs(R.LCF - U.LCF) <= Within * L && std::fabs(R.TCF - U.TCF) <= Within * L));
    const bool Wetted = std::fabs(R.WettedArea - U.WSA) <= Within * U.WSA;
    const bool Named = (Volume || R.Note.find(VolumeNamed) != std::string::npos) && (Waterplane || R.Note.find(WaterplaneNamed) != std::string::npos) &&
                       (Wetted || R.Note.find(WettedNamed) != std::string::npos);
    ++(Volume && Waterplane && Wetted ? Rows.Right : Named ? Rows.Named : Rows.Off);
    if (Volume && Waterplane && Wetted && R.Note.find(" not to 0.1 %") != std::string::npos) ++Rows.RightButNamed;
    if (Judged) {
        EXPECT_TRUE(Named) << "V " << R.Volume << " for " << U.V << ", LCB " << R.LCB << " for " << U.LCB << ", TCB " << R.TCB << " for "
                           << U.TCB << ", WPA " << R.WaterPlanArea << " for " << U.WPA << ", LCF " << R.LCF << " for " << U.LCF << ", TCF "
                           << R.TCF << " for " << U.TCF << ", WSA " << R.WettedArea << " for " << U.WSA << "; " << R.Note;
    }
}

// Pods in a row drawn at their ends, the second beyond the hull's end or the first before its start,
// with hull stations between them drawn without a pod: two pods, exact, and as one pod drawn at
// stations of its own passes the hull's, the note says they may as well be one (read as one they gave
// V +130 % at a shallow draught, without a word). With the hull's end station alone between them the gap
// may as well be a step of one pod, and the note names that gap, not the first pod's own span. Like
// keels each drawn at its ends between two hull stations, at the steps one keel would be, or one of
// them drawn closely at its end: the gap between them is named (V +0.3 %, silent or named elsewhere).
TEST(PodsInARow, GapsTheHullShowsAreExactAndOthersNamed) {
    const std::vector<TYZ> Pod = BoxLoop(-3, -2, -0.5, 0), Keel = BoxLoop(0.125, 0.75, -0.625, 0);
    const std::vector<TYZ> Deep = BoxLoop(0, 1.5, -1.75, -0.5), Narrow = BoxLoop(-2.25, -1.75, -1.25, 0),
                           Stubby = BoxLoop(0.125, 1.25, -1.125, -0.25);
    const struct {
        const char* Name;
        double L;
        std::vector<double> HullStations;
        std::vector<TPrism> Row;
        const char* Gap;  // the stations the note names
        bool Exact;       // read as two: the union's figures
    } Cases[] = {
        {"second pod beyond the end", 30, {0, 10, 20, 30}, {{12, 18, Pod, {12, 18}}, {31, 35, Pod, {31, 35}}}, "18 and 31", true},
        {"first pod before the start", 30, {0, 10, 20, 30}, {{-5, -1, Pod, {-5, -1}}, {12, 18, Pod, {12, 18}}}, "-1 and 12", true},
        {"the end station between", 30, {0, 10, 20, 30}, {{22, 28, Pod, {22, 28}}, {31, 40, Pod, {31, 40}}}, "28 and 31", false},
        {"the start station between", 30, {0, 10, 20, 30}, {{-10, -1, Pod, {-10, -1}}, {2, 8, Pod, {2, 8}}}, "-1 and 2", false},
        {"keels at like steps", 36, {0, 12, 24, 36}, {{13, 16.5, Keel, {13, 16.5}}, {20, 23, Keel, {20, 23}}}, "16.5 and 20", false},
        {"a keel drawn closely at its end", 36, {0, 12, 24, 36}, {{13, 16.5, Keel, {13, 16.375, 16.5}}, {20, 23, Keel, {20, 23}}}, "16.5 and 20", false},
        // Drawn at two stations close together, read as two in a row there: the gap is elsewhere.
        {"the second pod drawn closely at its start", 38, {0, 19, 38}, {{4, 12.875, Deep, {4, 12.875}}, {14.625, 26.75, Deep, {14.625, 14.875, 19, 26.75}}},
         "12.875 and 14.625", false},
        {"the first pod drawn just off a hull station", 26, {0, 5.2, 10.4, 15.6, 20.8, 26},
         {{1.625, 6.375, Narrow, {1.625, 5.2, 5.375, 6.375}}, {8.375, 19.625, Narrow, {8.375, 10.4, 15.6, 19.625}}}, "6.375 and 8.375", false},
        {"each drawn just off a hull station", 23, {0, 4.6, 9.2, 13.8, 18.4, 23},
         {{5.625, 9.25, Pod, {5.625, 8.375, 9.2, 9.25}}, {18.125, 23, Pod, {18.125, 18.375, 18.4, 23}}}, "9.25 and 18.125", false},
        // Short pods, two of them meeting at a station drawn twice.
        {"short pods at their ends", 26, {0, 11, 18.75, 26},
         {{3.5, 11.75, Stubby, {3.5, 11.75}}, {11.75, 13, Stubby, {11.75, 13}}, {14.5, 16, Stubby, {14.5, 16}}}, "13 and 14.5", false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        std::vector<TPrism> Bodies{{0, C.L, BoxLoop(-4, 4, 0, 3), C.HullStations}};
        Bodies.insert(Bodies.end(), C.Row.begin(), C.Row.end());
        std::mt19937 Random(5);
        TPolylineList List;
        DrawShuffled(Bodies, Random, List);
        for (double T : {-0.4, 1.5}) {
            SCOPED_TRACE("draught " + std::to_string(T));
            THydrostaticsData R;
            List.HydrostaticSummary(TMPlane{{0, 0, 1}, T}, R);
            const TFigures U = UnionBelow(Bodies, T);
            if (C.Exact) {
                EXPECT_NEAR(R.Volume, U.V, 1e-9 * U.V) << R.Note;
                EXPECT_NEAR(R.LCB, U.LCB, 1e-9 * C.L) << R.Note;
                EXPECT_NEAR(R.WaterPlanArea, U.WPA, 1e-9 * U.WPA) << R.Note;
                EXPECT_NEAR(R.WettedArea, U.WSA, 1e-9 * U.WSA) << R.Note;
            }
            // The gap among the pairs named.
            const std::size_t Named = R.Note.find(std::string(VolumeNamed) + ": a body drawn at stations ");
            const std::size_t Pairs = Named == std::string::npos ? Named : R.Note.find(" is taken", Named);
            const std::string Said = Pairs == std::string::npos ? std::string() : R.Note.substr(Named, Pairs - Named);
            EXPECT_NE(Said.find(C.Gap), std::string::npos) << R.Note;
            EXPECT_EQ(R.Note.find("stations 22 and 28"), std::string::npos) << R.Note;
        }
    }
}

// Rows the drawing cannot tell from one body going on: pods each drawn at its ends whose ends meet
// hull stations, a pod ending at the hull's end station, pods drawn closely at an end that lies at a
// hull station or closely at both facing ends, keels of two widths in a chain, a pod ahead of the hull
// drawn evenly and another at its ends, a pod drawn at its own stations then over one hull step to the
// next pod. Read as one, each gave figures off by 0.3 % to 100 % without a word; the note now names the
// step that may be the gap, and every figure is the union's or named.
TEST(PodsInARow, GapsMeetingHullStationsOrBesideCloseStationsAreNamed) {
    const std::vector<TYZ> Chined{{-4, 3}, {-4, 1}, {0, 0}, {4, 1}, {4, 3}}, Box = BoxLoop(-4, 4, 0, 3);
    auto Every = [](double L, int Steps) {
        std::vector<double> X;
        for (int I = 0; I <= Steps; ++I) X.push_back(L * I / Steps);
        return X;
    };
    const struct {
        const char* Name;
        std::vector<TPrism> Bodies;  // the hull first
        double Shallow, Deep;        // draughts within the row and at the hull
        const char* Gap;             // the stations the note names
    } Cases[] = {
        {"pods at their ends on hull stations 11 and 22",
         {{0, 33, Chined, Every(33, 3)}, {8.75, 11, BoxLoop(-0.5, 0.5, -1, 0), {8.75, 11}}, {22, 29.5, BoxLoop(-0.5, 0.5, -1, 0), {22, 29.5}}},
         -0.75, 2.34375, "11 and 22"},
        {"a pod following the hull over the gap alone",
         {{0, 33, Box, Every(33, 3)}, {0, 11, BoxLoop(-0.375, 0.375, -0.75, 0), {0, 1.125, 3.25, 5.875, 11}},
          {22, 30.125, BoxLoop(-0.375, 0.375, -0.75, 0), {22, 30.125}}},
         -0.1875, 0.40625, "11 and 22"},
        {"a pod ending at the hull's end station",
         {{0, 36, Chined, Every(36, 5)}, {6.375, 17, BoxLoop(-0.5, 0.5, -1.25, 0), {6.375, 17}}, {26.75, 36, BoxLoop(-0.5, 0.5, -1.25, 0), {26.75, 36}}},
         -0.8125, 2.21875, "17 and 26.75"},
        {"a pod drawn closely at its end on a hull station",
         {{0, 30, Chined, Every(30, 4)}, {4.875, 7.625, BoxLoop(0.25, 0.75, -1.875, -0.75), {4.875, 7.5, 7.625}},
          {15, 22.75, BoxLoop(0.25, 0.75, -1.875, -0.75), {15, 22.75}}},
         -1.25, 0.71875, "7.625 and 15"},
        {"the next pod drawn closely at its start on a hull station",
         {{0, 20, Box, Every(20, 4)}, {0, 5, BoxLoop(-0.375, 0.375, -1.125, 0), {0, 5}}, {10, 11.625, BoxLoop(-0.375, 0.375, -1.125, 0), {10, 10.125, 11.625}}},
         -0.9375, 2.46875, "5 and 10"},
        {"pods drawn closely at both facing ends",
         {{0, 28, Box, Every(28, 7)}, {0, 12, BoxLoop(-0.5, 0.5, -0.875, 0), {0, 11.875, 12}}, {20, 28, BoxLoop(-0.5, 0.5, -0.875, 0), {20, 20.125, 28}}},
         -0.5, 1.65625, "12 and 20"},
        {"keels of two widths, the first drawn closely at its end",
         {{0, 23, Chined, Every(23, 2)}, {1.25, 8.625, BoxLoop(-0.25, 0.25, -1.125, 0), {1.25, 8.5, 8.625}},
          {11.5, 18.75, BoxLoop(-0.625, 0.625, -1.125, 0), {11.5, 18.75}}},
         -0.5, 2.34375, "8.625 and 11.5"},
        {"a keel drawn closely at its end, the next of another depth beyond",
         {{0, 23, Box, Every(23, 2)}, {3, 7, BoxLoop(-0.5, 0.5, -0.5, 0), {3, 7}},
          {9.5, 13.25, BoxLoop(-0.625, 0.625, -0.625, 0), {9.5, 13.125, 13.25}}, {15.875, 18.125, BoxLoop(-0.625, 0.625, -1, 0), {15.875, 18.125}}},
         -0.8125, 0.5, "13.25 and 15.875"},
        {"a keel drawn closely at its start, the one before of another depth",
         {{0, 39, Box, Every(39, 3)}, {6.125, 8.625, BoxLoop(-0.25, 0.25, -1.125, 0), {6.125, 8.625}},
          {11.5, 22.125, BoxLoop(-0.25, 0.25, -0.875, 0), {11.5, 11.625, 22.125}}, {23.875, 30, BoxLoop(-0.375, 0.375, -0.75, 0), {23.875, 26, 30}}},
         -0.90625, 0.5, "8.625 and 11.5"},
        {"a pod ahead of the hull drawn evenly, the next at its ends",
         {{0, 20, Box, Every(20, 4)}, {-21.25, -14, BoxLoop(-2.5, -1, -1.125, -0.5), {-21.25, -19.4375, -17.625, -15.8125, -14}},
          {-1.125, 20.625, BoxLoop(-2.5, -1, -1.125, -0.5), {-1.125, 20.625}}},
         -0.5625, 1.03125, "-14 and -1.125"},
    };
    std::mt19937 Random(11);
    for (const auto& C : Cases) {
        TPolylineList List;
        DrawShuffled(C.Bodies, Random, List);
        SCOPED_TRACE(C.Name);
        TRows Rows;
        for (double T : {C.Shallow, C.Deep}) {
            THydrostaticsData R;
            List.HydrostaticSummary(TMPlane{{0, 0, 1}, T}, R);
            ExpectUnionOrNamed(List, C.Bodies, T, C.Bodies.front().X1, Rows);
            EXPECT_NE(R.Note.find(std::string(VolumeNamed) + ": a body drawn at stations "), std::string::npos) << "draught " << T << ": " << R.Note;
            EXPECT_NE(R.Note.find(C.Gap), std::string::npos) << "draught " << T << ": " << R.Note;
        }
        EXPECT_EQ(Rows.Off, 0);
    }
}

// Two pods or two keels in a row, of one section, under a box or chined hull 8 wide and 3 deep drawn at
// even stations: each drawn at its ends, at none or one station of its own between, and at none or
// the hull's stations within it; the gap between them anywhere, the pods also out of either end of
// the hull. Drawings shuffled, each loop from any point either way round.
TEST(PodsInARow, EveryFigureIsTheUnionsOrNamed) {
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    const int Cases = Long ? 20000 : 1000;
    TRows Rows, Others;
    for (int Seed = 0; Seed < Cases; ++Seed) {
        SCOPED_TRACE("seed " + std::to_string(Seed));
        std::mt19937 Random(static_cast<unsigned>(Seed) + 7001u);
        auto Uniform = [&Random](double Lo, double Hi, double Step) {
            return std::round(std::uniform_real_distribution<double>(Lo, Hi)(Random) / Step) * Step;
        };
        const double L = Uniform(20, 40, 1);
        const bool Chined = Random() % 2;
        const int Intervals = 2 + static_cast<int>(Random() % 4);
        std::vector<double> HullStations;
        for (int I = 0; I <= Intervals; ++I) HullStations.push_back(L * I / Intervals);
        std::vector<TPrism> Bodies;
        Bodies.push_back({0, L, Chined ? std::vector<TYZ>{{-4, 3}, {-4, 1}, {0, 0}, {4, 1}, {4, 3}} : BoxLoop(-4, 4, 0, 3), HullStations});
        // The row: pods apart under the bottom or against it, in one lane, or keels on the centre line.
        const bool Keels = Random() % 2;
        const double Y0 = Keels ? -Uniform(0.125, 0.5, 0.125) : Uniform(-3.5, 2, 0.25), Y1 = Keels ? -Y0 : Y0 + Uniform(0.5, 1.5, 0.25);
        const double Z1 = Keels || Random() % 2 ? 0 : -Uniform(0.25, 0.75, 0.25), Z0 = Z1 - Uniform(0.5, 1.25, 0.125);
        // Where the row lies: within the hull, or one pod out of either end.
        const int Where = Keels ? 0 : static_cast<int>(Random() % 3);
        const double From = Where == 1 ? -Uniform(2, 8, 0.5) : Uniform(0, L / 3, 0.125);
        const double To = Where == 2 ? L + Uniform(2, 8, 0.5) : Uniform(2 * L / 3, L, 0.125);
        const double Gap0 = Uniform(From + 1.5, (From + To) / 2, 0.125), Gap1 = Uniform(Gap0 + 0.25, To - 1.5, 0.125);
        // Every other drawing has each body drawn at its ends alone.
        const bool EndsOnly = Seed % 2 == 0;
        for (const auto& Span : {std::array<double, 2>{From, Gap0}, std::array<double, 2>{Gap1, To}}) {
            std::vector<double> S{Span[0]};
            if (Random() % 3 == 0 && !EndsOnly) S.push_back(Uniform(Span[0] + 0.25, Span[1] - 0.25, 0.125));
            if (Random() % 3 == 0 && !EndsOnly)
                for (double X : HullStations)
                    if (X > Span[0] && X < Span[1]) S.push_back(X);
            S.push_back(Span[1]);
            std::sort(S.begin(), S.end());
            S.erase(std::unique(S.begin(), S.end()), S.end());
            Bodies.push_back({Span[0], Span[1], BoxLoop(Y0, Y1, Z0, Z1), S});
        }
        SCOPED_TRACE(Drawing(Bodies));
        TPolylineList List;
        DrawShuffled(Bodies, Random, List);
        // Within the row, at the bottom, and at a draught.
        for (double T : {Z0 + Uniform(0.125, Z1 - Z0 - 0.0625, 0.0625), Uniform(0.25, 2.5, 0.0625) + 0.03125})
            ExpectUnionOrNamed(List, Bodies, T, L, EndsOnly ? Rows : Others);
    }
    if (Long)
        for (const TRows* R : {&Rows, &Others})
            std::printf("pods in a row %s: %d right (%d of them named), %d off and named, %d refused, %d off\n",
                        R == &Rows ? "at their ends" : "drawn otherwise", R->Right, R->RightButNamed, R->Named, R->Refused, R->Off);
    EXPECT_LT(Rows.Refused + Others.Refused, (Rows.Right + Rows.Named + Others.Right + Others.Named) / 10 + 1);
}

// Whether the row after the hull, read as one body, is drawn as one keel at stations of its own
// would be: its steps in order each within 4.8 times the next, none rising by more than a fifth after
// one fell by more than a fifth, and each gap within a fifth of the range of the steps beside it. The
// sections cannot tell such a row from one keel, and read it as one without a word.
bool DrawnAsOneKeel(const std::vector<TPrism>& Bodies) {
    std::vector<double> X;
    for (std::size_t K = 1; K < Bodies.size(); ++K) X.insert(X.end(), Bodies[K].Stations.begin(), Bodies[K].Stations.end());
    std::sort(X.begin(), X.end());
    X.erase(std::unique(X.begin(), X.end()), X.end());
    bool Fell = false;
    for (std::size_t K = 0; K + 2 < X.size(); ++K) {
        const double A = X[K + 1] - X[K], B = X[K + 2] - X[K + 1];
        if (std::max(A, B) > 4.8 * std::min(A, B) + 1e-9 || (Fell && B > 1.2 * A + 1e-9)) return false;
        Fell = Fell || B * 1.2 < A - 1e-9;
    }
    for (std::size_t K = 1; K + 1 < Bodies.size(); ++K) {
        const auto I = static_cast<std::size_t>(std::find(X.begin(), X.end(), Bodies[K].X1) - X.begin());
        if (I == 0 || I + 2 >= X.size()) return false;
        const double Gap = X[I + 1] - X[I], Before = X[I] - X[I - 1], After = X[I + 2] - X[I + 1];
        if (Gap < std::min(Before, After) / 1.2 - 1e-9 || Gap > std::max(Before, After) * 1.2 + 1e-9) return false;
    }
    return X.size() >= 3;
}

// Whether the row, or a run of two or more of its bodies in a row of one shape, is drawn as one keel
// at stations of its own would be (see DrawnAsOneKeel).
bool SomeRunDrawnAsOneKeel(const std::vector<TPrism>& Bodies) {
    if (DrawnAsOneKeel(Bodies)) return true;
    for (std::size_t K = 1; K + 1 < Bodies.size(); ++K) {
        std::size_t E = K + 1;
        while (E < Bodies.size() && Bodies[E].Loop == Bodies[K].Loop) ++E;
        std::vector<TPrism> Run{Bodies.front()};
        Run.insert(Run.end(), Bodies.begin() + static_cast<std::ptrdiff_t>(K), Bodies.begin() + static_cast<std::ptrdiff_t>(E));
        if (Run.size() >= 3 && Run.size() < Bodies.size() && DrawnAsOneKeel(Run)) return true;
    }
    return false;
}

// Pods each drawn at its ends, and at none or some stations between, whose ends lie on stations of a
// hull drawn evenly (one pod maybe ending at a station of its own); and keels of two widths in a row,
// and of three, drawn at their ends and at a station of their own close to an end, at even stations of
// their own or at the hull's. Every figure is the union's or named, but where the row is drawn as one
// keel at the hull's stations alone (as sure as the hull's own sections) or as one keel at stations of
// its own (or, of three, two of one shape in a row are).
TEST(PodsInARow, RowsMeetingHullStationsOrDrawnCloselyAreTheUnionsOrNamed) {
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    const int Cases = Long ? 20000 : 600;
    TRows Rows, AsOneKeel;
    for (int Seed = 0; Seed < Cases; ++Seed) {
        std::mt19937 Random(static_cast<unsigned>(Seed) + 52001u);
        // A uniform draw rounded to a step.
        auto Uniform = [&Random](double Lo, double Hi, double Step) { return std::round(std::uniform_real_distribution<double>(Lo, Hi)(Random) / Step) * Step; };
        SCOPED_TRACE("seed " + std::to_string(Seed));
        const double L = Uniform(20, 40, 1);
        const int Intervals = 2 + static_cast<int>(Random() % 6);
        std::vector<double> HullStations;
        for (int I = 0; I <= Intervals; ++I) HullStations.push_back(L * I / Intervals);
        const double Step = L / Intervals;
        std::vector<TPrism> Bodies{{0, L, Random() % 2 ? std::vector<TYZ>{{-4, 3}, {-4, 1}, {0, 0}, {4, 1}, {4, 3}} : BoxLoop(-4, 4, 0, 3), HullStations}};
        const bool OnHullStations = Seed % 2 == 0;
        double Y0 = -Uniform(0.125, 0.5, 0.125), Y1 = -Y0, Z0 = -Uniform(0.5, 1.25, 0.125);
        // Where a keel of the span is drawn, by the generator R.
        auto StationsOf = [&HullStations](const std::array<double, 2>& Span, std::mt19937& R) {
            std::vector<double> S{Span[0], Span[1]};
            switch (R() % 4) {
                case 0:  // closely at one end
                    S.push_back(R() % 2 ? Span[0] + 0.125 : Span[1] - 0.125);
                    break;
                case 1:  // at even stations of its own
                    for (int J = 1, M = 2 + static_cast<int>(R() % 3); J < M; ++J) S.push_back(Span[0] + (Span[1] - Span[0]) * J / M);
                    break;
                case 2:  // at the hull's stations within it
                    for (double X : HullStations)
                        if (X > Span[0] && X < Span[1]) S.push_back(X);
                    break;
                default:  // at its ends alone
                    break;
            }
            std::sort(S.begin(), S.end());
            S.erase(std::unique(S.begin(), S.end()), S.end());
            return S;
        };
        // The drawing judged, shuffled by R, at a draught within the row and one at the hull.
        auto Judge = [&](const std::vector<TPrism>& Bodies, std::mt19937& R) {
            auto Draught = [&R](double Lo, double Hi, double Step) { return std::round(std::uniform_real_distribution<double>(Lo, Hi)(R) / Step) * Step; };
            // Drawn at the hull's stations alone, every one of them within its length: the row is as
            // sure as the hull's own sections.
            bool AtHullStationsAlone = true;
            for (std::size_t K = 1; K < Bodies.size(); ++K)
                for (double X : Bodies[K].Stations) AtHullStationsAlone = AtHullStationsAlone && std::count(HullStations.begin(), HullStations.end(), X) > 0;
            for (double X : HullStations)
                AtHullStationsAlone = AtHullStationsAlone && (X <= Bodies[1].X0 || X >= Bodies.back().X1 ||
                                                              std::any_of(Bodies.begin() + 1, Bodies.end(), [X](const TPrism& B) {
                                                                  return std::count(B.Stations.begin(), B.Stations.end(), X) > 0;
                                                              }));
            if (AtHullStationsAlone) return;
            SCOPED_TRACE(Drawing(Bodies));
            TPolylineList List;
            DrawShuffled(Bodies, R, List);
            const bool OneKeel = SomeRunDrawnAsOneKeel(Bodies);
            // Within the row, clear of the keels' bottoms, and at a draught.
            double Deepest = 0;
            for (std::size_t K = 1; K < Bodies.size(); ++K) Deepest = std::min(Deepest, Bodies[K].Loop.front()[1]);
            for (double T : {Deepest + Draught(0.0625, -Deepest - 0.0625, 0.0625) + 0.03125, Draught(0.25, 2.5, 0.0625) + 0.03125})
                ExpectUnionOrNamed(List, Bodies, T, L, OneKeel ? AsOneKeel : Rows, !OneKeel);
        };
        std::vector<std::array<double, 2>> Spans;
        if (OnHullStations) {
            const int I0 = static_cast<int>(Random() % static_cast<unsigned>(Intervals - 1));
            const int I1 = I0 + 1 + static_cast<int>(Random() % 2), I2 = std::min(Intervals, I1 + 1 + static_cast<int>(Random() % 2));
            const int I3 = std::min(Intervals, I2 + 1 + static_cast<int>(Random() % 2));
            if (I2 >= I3) continue;
            Spans = {{HullStations[I0], HullStations[I1]}, {HullStations[I2], Random() % 2 ? HullStations[I3] : HullStations[I2] + Uniform(1, Step, 0.125)}};
        } else {
            const double X0 = Uniform(0, L / 4, 0.125), End0 = X0 + Uniform(1.5, L / 3, 0.125), X1 = End0 + Uniform(0.25, 3, 0.125);
            Spans = {{X0, End0}, {X1, std::min(L, X1 + Uniform(1.5, L / 3, 0.125))}};
        }
        for (std::size_t K = 0; K < Spans.size(); ++K) {
            const auto& Span = Spans[K];
            if (!OnHullStations && K > 0) {  // the second keel of a width and depth of its own
                Y1 = Uniform(0.125, 0.75, 0.125);
                Y0 = -Y1;
                Z0 = -Uniform(0.375, 1.25, 0.125);
            }
            Bodies.push_back({Span[0], Span[1], BoxLoop(Y0, Y1, Z0, 0), StationsOf(Span, Random)});
        }
        Judge(Bodies, Random);
        // Keels of their own widths in a chain of three: a third beyond the two, of its own width and
        // depth, from a generator of its own.
        if (OnHullStations) continue;
        std::mt19937 Third(static_cast<unsigned>(Seed) + 91009u);
        auto Draw = [&Third](double Lo, double Hi, double Step) { return std::round(std::uniform_real_distribution<double>(Lo, Hi)(Third) / Step) * Step; };
        const double X2 = Bodies.back().X1 + Draw(0.25, 3, 0.125), End2 = std::min(L, X2 + Draw(1.5, L / 3, 0.125));
        if (End2 - X2 < 1) continue;
        const double Half = Draw(0.125, 0.75, 0.125);
        Bodies.push_back({X2, End2, BoxLoop(-Half, Half, -Draw(0.375, 1.25, 0.125), 0), StationsOf({X2, End2}, Third)});
        Judge(Bodies, Third);
    }
    if (Long)
        for (const TRows* R : {&Rows, &AsOneKeel})
            std::printf("rows %s: %d right (%d of them named), %d off and named, %d refused, %d off\n", R == &Rows ? "judged" : "drawn as one keel",
                        R->Right, R->RightButNamed, R->Named, R->Refused, R->Off);
}

}  // namespace
}  // namespace sarnova
