// Round bodies handed to the section road as the sections a user draws of them: bodies of revolution
// and fuller superellipse sections, entrances and runs from elliptic to cusped, ending in points or
// cut off by transoms, one body or two side by side, drawn from any point of the outline either way
// round and moved up or down, at draughts from barely touching the water to wholly immersed. Each
// figure must be that of the body the sections cut (from the closed-form reference in
// SweptSectionOracle.h) to a thousandth, or the note must name it: where the sections are too far
// apart for the shape under the water, no figure is given as surer than it is.
//
// A short seeded set runs by default; SARNOVA_LONG=1 runs the long one, SARNOVA_SEED=n another.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "SweptSectionOracle.h"
#include "foundation/PolyList.h"
#include "foundation/Polyline.h"
#include "naval/VkHydro.h"

namespace sarnova::test {
namespace {

// How the body is drawn and where it lies.
struct TDrawing {
    sweptoracle::Body Body;
    int Stations = 41;
    // Two bodies, at Body.Dy and -Body.Dy.
    bool Twin = false;
    // The outline's first point and the way round.
    int Start = 0;
    bool Reversed = false;
    // The whole drawing moved up.
    double Dz = 0;
};

std::unique_ptr<TPolylineList> Draw(const TDrawing& D) {
    const sweptoracle::Body& H = D.Body;
    const double X0 = H.From, X1 = H.To < 0 ? H.L : H.To;
    auto List = std::make_unique<TPolylineList>();
    for (int I = 0; I < D.Stations; ++I) {
        const double X = X0 + (X1 - X0) * I / (D.Stations - 1);
        for (int Side = 0; Side < (D.Twin ? 2 : 1); ++Side) {
            sweptoracle::Body Placed = H;
            if (Side == 1) Placed.Dy = -H.Dy;
            const auto Outline = Placed.Section(X);
            const int N = static_cast<int>(Outline.size());
            auto P = std::make_unique<TPolyline>();
            for (int K = 0; K < N; ++K) {
                const int J = D.Reversed ? (D.Start - K + 2 * N) % N : (D.Start + K) % N;
                P->AddPoint(X, Outline[static_cast<std::size_t>(J)][0], Outline[static_cast<std::size_t>(J)][1] + D.Dz);
            }
            P->SetClosed(true);
            List->Add(std::move(P));
        }
    }
    return List;
}

// The reference at the draught T above the body's keel, its VCB where the drawing lies.
sweptoracle::Figures Oracle(const TDrawing& D, double T) {
    sweptoracle::Body Port = D.Body;
    Port.Dy = -D.Body.Dy;
    sweptoracle::Figures W = D.Twin ? sweptoracle::Together(sweptoracle::Hydrostatics(D.Body, T), sweptoracle::Hydrostatics(Port, T))
                                    : sweptoracle::Hydrostatics(D.Body, T);
    W.VCB += D.Dz;
    return W;
}

// The section road's figures of the drawn sections at the draught T above the body's keel.
THydrostaticsData Summary(TPolylineList& List, const TDrawing& D, double T) {
    THydrostaticsData R;
    ResetHydrostatics(R);
    List.HydrostaticSummary({{0, 0, 1}, T + D.Dz}, R);
    return R;
}

TDrawing Generate(std::mt19937& Rng) {
    auto U = [&Rng](double A, double B) { return std::uniform_real_distribution<double>(A, B)(Rng); };
    auto Chance = [&U](double P) { return U(0, 1) < P; };
    TDrawing D;
    sweptoracle::Body& H = D.Body;
    H.L = U(20, 150);
    H.Ln = U(0.1, 0.45) * H.L;
    H.Lt = U(0.1, 0.5) * H.L;
    H.Qn = U(0.5, 1.5);
    H.Qt = U(0.5, 2);
    H.A = H.L / U(5, 20);
    H.B = H.A * U(0.5, 1.5);
    H.Zc = H.B;
    H.P = Chance(0.4) ? 2 : U(2, 5);
    H.N = 2 * static_cast<int>(U(8, 24));
    if (Chance(0.25)) H.From = U(0.05, 0.6) * H.Ln;
    if (Chance(0.25)) H.To = H.L - U(0.05, 0.6) * H.Lt;
    if (Chance(0.2)) {
        D.Twin = true;
        H.Dy = H.A * U(1.2, 3);
    }
    D.Stations = static_cast<int>(U(15, 82));
    D.Start = static_cast<int>(U(0, H.N));
    D.Reversed = Chance(0.5);
    D.Dz = Chance(0.3) ? U(-2, 2) * H.B : 0;
    return D;
}

// Every figure of R against the reference W, or named in R's note.
void ExpectRightOrNamed(const THydrostaticsData& R, const sweptoracle::Figures& W, double Length, double Depth) {
    auto Named = [&R](const char* Group) { return R.Note.find(Group) != std::string::npos; };
    auto Check = [](const char* Figure, bool IsNamed, double Got, double Want, double Scale) {
        if (!IsNamed) {
            EXPECT_NEAR(Got, Want, 1e-3 * Scale) << Figure;
        }
    };
    const bool Body = Named("Volume, centre of buoyancy, metacentres, CB, CM and CP not to 0.1 %");
    Check("volume", Body, R.Volume, W.Volume, W.Volume);
    Check("LCB", Body, R.LCB, W.LCB, Length);
    Check("VCB", Body, R.VCB, W.VCB, Depth);
    if (W.WaterplaneArea > 0) {
        const bool Plane = Named("Waterplane area, centre of flotation and metacentres not to 0.1 %");
        Check("waterplane area", Plane, R.WaterPlanArea, W.WaterplaneArea, W.WaterplaneArea);
        Check("LCF", Plane, R.LCF, W.LCF, Length);
        Check("BMT", Plane, R.BMT, W.BMT, W.BMT);
        Check("BML", Plane, R.BML, W.BML, W.BML);
    } else {
        EXPECT_EQ(R.Note.rfind("The hull is wholly immersed: it has no waterplane", 0), 0u) << R.Note;
    }
    Check("wetted area", Named("Wetted area not to 0.1 %"), R.WettedArea, W.WettedArea, W.WettedArea);
    // Named or not, a figure is a figure of this body.
    EXPECT_GT(R.Volume, 0.5 * W.Volume);
    EXPECT_LT(R.Volume, 1.5 * W.Volume);
}

TEST(SectionSampling, EveryFigureIsRightOrNamed) {
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    std::mt19937 Rng(std::getenv("SARNOVA_SEED") ? std::atoi(std::getenv("SARNOVA_SEED")) : 20261213);
    const int Bodies = Long ? 400 : 12;
    for (int Case = 0; Case < Bodies; ++Case) {
        const TDrawing D = Generate(Rng);
        const auto List = Draw(D);
        const double Depth = 2 * D.Body.B;
        // Barely touching the water up to wholly immersed at two depths.
        for (double Fraction : {0.01, 0.03, 0.1, 0.3, 0.6, 0.95, 1.3, 3.0}) {
            const double T = Fraction * Depth;
            SCOPED_TRACE("body " + std::to_string(Case) + " (" + std::to_string(D.Stations) + " stations" +
                         (D.Twin ? ", twin" : "") + "), draught at " + std::to_string(Fraction) + " of the depth");
            ExpectRightOrNamed(Summary(*List, D, T), Oracle(D, T), D.Body.L, Depth);
        }
    }
}

// The body of revolution of the first reports (L 50, radius 2.6, elliptic nose, parabolic tail)
// barely immersed: with 21 or 41 sections its volume is off by 3 % or 0.6 % and must be named; with
// 161 it is right.
TEST(SectionSampling, ABarelyImmersedRoundBottomIsNamed) {
    for (int Stations : {21, 41, 161}) {
        TDrawing D;
        D.Stations = Stations;
        const auto List = Draw(D);
        SCOPED_TRACE(std::to_string(Stations) + " stations");
        THydrostaticsData R;
        ResetHydrostatics(R);
        List->HydrostaticSummary({{0, 0, 1}, 0.052}, R);
        const sweptoracle::Figures W = Oracle(D, 0.052);
        ExpectRightOrNamed(R, W, 50, 5.2);
        if (Stations < 100) {
            EXPECT_NE(R.Note.find("Volume, centre of buoyancy, metacentres, CB, CM and CP not to 0.1 %: the sections lie too far apart"),
                      std::string::npos)
                << R.Note;
        } else {
            EXPECT_NEAR(R.Volume, W.Volume, 1e-3 * W.Volume);
        }
    }
}

// Bodies whose sections give the volume and its centre to a tenth of the tolerance: the note must
// not call them unsure (the torpedo above, a fuller one with a blunter entrance, and a flatter one).
TEST(SectionSampling, AVolumeTheSectionsGiveIsNotNamed) {
    TDrawing Torpedo;
    TDrawing Full = Torpedo;
    sweptoracle::Body& F = Full.Body;
    F.P = 3.5, F.Qn = 0.85, F.Qt = 1.5, F.Ln = 12.6, F.A = F.B = F.Zc = 4.1, F.N = 44;
    TDrawing Flat = Torpedo;
    sweptoracle::Body& G = Flat.Body;
    G.Qn = 0.87, G.Qt = 1.67, G.Ln = 21, G.A = 4, G.B = G.Zc = 3, G.N = 46;
    const struct {
        const char* Name;
        TDrawing D;
        int Stations;
        std::vector<double> Fractions;
    } Cases[] = {{"torpedo", Torpedo, 36, {0.3}},     {"torpedo", Torpedo, 41, {0.3}},
                 {"full", Full, 36, {0.3, 0.95, 1.3}}, {"flat", Flat, 36, {0.3, 0.6}}};
    for (const auto& C : Cases) {
        TDrawing D = C.D;
        D.Stations = C.Stations;
        const auto List = Draw(D);
        const double Depth = 2 * D.Body.B;
        for (double Fraction : C.Fractions) {
            SCOPED_TRACE(std::string(C.Name) + ", " + std::to_string(C.Stations) + " stations, draught at " +
                         std::to_string(Fraction) + " of the depth");
            const double T = Fraction * Depth;
            THydrostaticsData R;
            ResetHydrostatics(R);
            List->HydrostaticSummary({{0, 0, 1}, T}, R);
            const sweptoracle::Figures W = Oracle(D, T);
            ASSERT_NEAR(R.Volume, W.Volume, 1e-4 * W.Volume);
            ASSERT_NEAR(R.LCB, W.LCB, 1e-4 * D.Body.L);
            ASSERT_NEAR(R.VCB, W.VCB, 1e-4 * Depth);
            EXPECT_EQ(R.Note.find("Volume, centre of buoyancy, metacentres, CB, CM and CP"), std::string::npos) << R.Note;
        }
    }
}

// Coarse outlines (18 or 20 corners on a full superellipse) whose corners reach the water between
// stations, where the waterline turns a corner, and waterlines that end above a body going on under
// the water: above the axis the waterplane's figures must be right, not only named. A body cut off by a transom, a
// twin and one drawn from another corner the other way round are among them.
TEST(SectionSampling, CornersReachingTheWaterBetweenStationsKeepTheWaterplane) {
    TDrawing Coarse;
    sweptoracle::Body& C = Coarse.Body;
    C.L = 107.3, C.Ln = 26.6, C.Lt = 30.5, C.Qn = 0.625, C.Qt = 1.69, C.A = 9.39, C.B = C.Zc = 14.02, C.P = 3.43;
    C.N = 18, C.To = 95.7;
    Coarse.Stations = 68;
    TDrawing Round = Coarse;
    Round.Body.P = 2, Round.Body.N = 20, Round.Body.To = -1, Round.Stations = 61;
    TDrawing Twin = Round;
    Twin.Twin = true, Twin.Body.Dy = 2 * Twin.Body.A, Twin.Start = 7, Twin.Reversed = true;
    // Cut off by transoms in the entrance and the run, both wet: the corners turn far from the centre
    // of flotation, and the longitudinal metacentre was 0.15 % off without a word.
    TDrawing Cut;
    sweptoracle::Body& K = Cut.Body;
    K.L = 106.9, K.Ln = 34.36, K.Lt = 25.1, K.Qn = 0.617, K.Qt = 1.73, K.A = 7.23, K.B = K.Zc = 7.03, K.P = 2;
    K.N = 24, K.From = 18.2, K.To = 97.79;
    Cut.Stations = 49;
    const struct {
        const char* Name;
        TDrawing D;
    } Cases[] = {{"coarse with a transom", Coarse}, {"round", Round}, {"twin", Twin}, {"cut off at both ends", Cut}};
    for (const auto& Case : Cases) {
        const auto List = Draw(Case.D);
        const double Depth = 2 * Case.D.Body.B;
        for (double Fraction : {0.3, 0.6, 0.95}) {
            SCOPED_TRACE(std::string(Case.Name) + ", draught at " + std::to_string(Fraction) + " of the depth");
            const double T = Fraction * Depth;
            THydrostaticsData R;
            ResetHydrostatics(R);
            List->HydrostaticSummary({{0, 0, 1}, T}, R);
            const sweptoracle::Figures W = Oracle(Case.D, T);
            // Below the axis the keel's corners leave the water close together near the ends, where
            // the stations cannot follow them: there a figure may be named instead.
            if (Fraction < 0.5) {
                ExpectRightOrNamed(R, W, Case.D.Body.L, Depth);
                continue;
            }
            EXPECT_NEAR(R.WaterPlanArea, W.WaterplaneArea, 1e-3 * W.WaterplaneArea);
            EXPECT_NEAR(R.LCF, W.LCF, 1e-3 * Case.D.Body.L);
            EXPECT_NEAR(R.BMT, W.BMT, 1e-3 * W.BMT);
            EXPECT_NEAR(R.BML, W.BML, 1e-3 * W.BML);
        }
    }
}


// A keel that curves up from a flat middle body to the water, barely immersed and drawn with 15 to 18
// stations: the waterline's breadths turn a corner where the flat begins, and the body beyond it is
// the middle section lifted along the keel, not a straight rake meeting the flat. Named or not, the
// figures must stay near: BMT was 13 to 34 % off, the volume 6 %.
TEST(SectionSampling, AKeelCurvingIntoAFlatMiddleStaysNearAtShallowDraughts) {
    auto Make = [](double L, double Ln, double Lt, double Qn, double Qt, double A, double B, double P, int N, double To,
                   int Stations, double Dz) {
        TDrawing D;
        sweptoracle::Body& H = D.Body;
        H.L = L, H.Ln = Ln, H.Lt = Lt, H.Qn = Qn, H.Qt = Qt, H.A = A, H.B = H.Zc = B, H.P = P, H.N = N, H.To = To;
        D.Stations = Stations;
        D.Dz = Dz;
        return D;
    };
    const TDrawing Cases[] = {
        Make(106.983, 17.625, 44.1487, 1.07391, 1.16287, 13.7866, 8.26945, 2, 42, -1, 15, 0),
        Make(142.409, 43.265, 35.7626, 0.646426, 1.87141, 7.79004, 9.69888, 2.4072, 46, -1, 18, 0),
        Make(83.7536, 15.2648, 29.7856, 0.824052, 1.3571, 10.5418, 8.74359, 2, 38, 75.9669, 16, 0),
        Make(82.496, 12.7599, 16.5609, 1.39454, 0.815291, 11.4537, 13.1579, 3.19699, 24, 80.6892, 17, 22.7827)};
    for (const TDrawing& D : Cases) {
        const auto List = Draw(D);
        const double Depth = 2 * D.Body.B;
        for (double Fraction : {0.01, 0.03}) {
            SCOPED_TRACE("body of length " + std::to_string(D.Body.L) + ", draught at " + std::to_string(Fraction) +
                         " of the depth");
            const double T = Fraction * Depth;
            const THydrostaticsData R = Summary(*List, D, T);
            const sweptoracle::Figures W = Oracle(D, T);
            ExpectRightOrNamed(R, W, D.Body.L, Depth);
            EXPECT_NEAR(R.BMT, W.BMT, 0.015 * W.BMT);
            EXPECT_NEAR(R.Volume, W.Volume, 0.03 * W.Volume);
        }
    }
}


// Two floats beside a longer middle hull, each beginning and ending with a transom on a station
// inside the list (and drawn before the middle hull at each station, whose outline lies within the
// box of the two of them): at those stations the floats' areas, waterlines and girths begin and stop
// at once, and each figure must be that of the three bodies together. A polynomial through the joined
// sections put the volume 7 to 13 % off, and a middle hull taken for a second section at the same
// station moved it with the order the loops were drawn in.
TEST(SectionSampling, FloatsBeginningAndEndingBesideAnotherHullKeepTheirTransoms) {
    sweptoracle::Body Main;
    Main.L = 40, Main.Ln = 10, Main.Lt = 14, Main.A = 2, Main.B = Main.Zc = 2, Main.P = 3, Main.N = 24;
    sweptoracle::Body Starboard = Main;
    Starboard.A = 0.6, Starboard.B = 0.8, Starboard.Zc = 1.5, Starboard.From = 10, Starboard.To = 30, Starboard.Dy = 5;
    sweptoracle::Body Port = Starboard;
    Port.Dy = -5;
    TPolylineList List;
    for (int I = 0; I <= 40; ++I) {
        const double X = I;
        for (const sweptoracle::Body* H : {&Port, &Starboard, &Main}) {
            if (X < H->From || (H->To >= 0 && X > H->To)) continue;
            auto P = std::make_unique<TPolyline>();
            for (const auto& C : H->Section(X)) P->AddPoint(X, C[0], C[1]);
            P->SetClosed(true);
            List.Add(std::move(P));
        }
    }
    for (double T : {1.0, 1.6}) {
        SCOPED_TRACE("draught " + std::to_string(T));
        THydrostaticsData R;
        ResetHydrostatics(R);
        List.HydrostaticSummary({{0, 0, 1}, T}, R);
        const sweptoracle::Figures W = sweptoracle::Together(
            sweptoracle::Together(sweptoracle::Hydrostatics(Main, T), sweptoracle::Hydrostatics(Starboard, T)),
            sweptoracle::Hydrostatics(Port, T));
        ExpectRightOrNamed(R, W, Main.L, 2 * Main.B);
        EXPECT_NEAR(R.Volume, W.Volume, 3e-3 * W.Volume);
        EXPECT_NEAR(R.LCB, W.LCB, 1e-3 * Main.L);
        EXPECT_NEAR(R.WaterPlanArea, W.WaterplaneArea, 3e-3 * W.WaterplaneArea);
        EXPECT_NEAR(R.BMT, W.BMT, 3e-3 * W.BMT);
        EXPECT_NEAR(R.WettedArea, W.WettedArea, 1e-2 * W.WettedArea);
    }
}

}  // namespace
}  // namespace sarnova::test
