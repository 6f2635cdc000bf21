// The section road gives one hull the same figures whatever units it is drawn in and wherever along
// its length it lies: every figure scales with its power of the length, the notes stay the same.
// Round bodies from the section-sampling generator, and a tunnel hull whose legs end as plates of no
// thickness at a station (an outline whose area is rounding only, a girth that drops at once there).
#include <gtest/gtest.h>

#include <cmath>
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

using TOutline = std::vector<std::array<double, 2>>;
struct TStation {
    double X;
    TOutline Outline;
};

// The stations scaled by Scale about the origin, then moved by Dx along the length.
std::unique_ptr<TPolylineList> Drawn(const std::vector<TStation>& Stations, double Scale, double Dx) {
    auto List = std::make_unique<TPolylineList>();
    for (const TStation& S : Stations) {
        auto P = std::make_unique<TPolyline>();
        for (const auto& Point : S.Outline) P->AddPoint(S.X * Scale + Dx, Point[0] * Scale, Point[1] * Scale);
        P->SetClosed(true);
        List->Add(std::move(P));
    }
    return List;
}

THydrostaticsData At(TPolylineList& List, double Draught) {
    THydrostaticsData R;
    ResetHydrostatics(R);
    List.HydrostaticSummary(WaterplaneAtDraught(Draught), R);
    return R;
}

// Each drawing against the one in metres at the origin, draught by draught.
void ExpectTheSameInEveryDrawing(const std::vector<TStation>& Stations, const std::vector<double>& Draughts) {
    const auto Base = Drawn(Stations, 1, 0);
    for (const auto& [Scale, Dx] : std::vector<std::array<double, 2>>{{1000, 0}, {0.02, 0}, {1, 37.25}, {1000, -4250}}) {
        const auto List = Drawn(Stations, Scale, Dx);
        for (double T : Draughts) {
            SCOPED_TRACE("scale " + std::to_string(Scale) + ", moved " + std::to_string(Dx) + ", draught " + std::to_string(T));
            const THydrostaticsData A = At(*Base, T), B = At(*List, T * Scale);
            auto Same = [](const char* Figure, double Want, double Got, double Size) {
                EXPECT_NEAR(Got, Want, 1e-9 * Size) << Figure;
            };
            const double L = A.LWL;
            Same("volume", A.Volume * Scale * Scale * Scale, B.Volume, A.Volume * Scale * Scale * Scale);
            Same("LCB", A.LCB * Scale + Dx, B.LCB, L * Scale);
            Same("VCB", A.VCB * Scale, B.VCB, L * Scale);
            Same("waterplane area", A.WaterPlanArea * Scale * Scale, B.WaterPlanArea, (A.WaterPlanArea + L * L) * Scale * Scale);
            if (A.WaterPlanArea > 0) {
                Same("LCF", A.LCF * Scale + Dx, B.LCF, L * Scale);
                Same("BMT", A.BMT * Scale, B.BMT, A.BMT * Scale);
                Same("BML", A.BML * Scale, B.BML, A.BML * Scale);
            }
            Same("wetted area", A.WettedArea * Scale * Scale, B.WettedArea, A.WettedArea * Scale * Scale);
            EXPECT_EQ(B.Note, A.Note);
        }
    }
}

TEST(SectionUnits, RoundBodiesScaleExactlyAndKeepTheirNotes) {
    std::mt19937 Rng(4021);
    auto U = [&Rng](double A, double B) { return std::uniform_real_distribution<double>(A, B)(Rng); };
    for (int Case = 0; Case < 4; ++Case) {
        sweptoracle::Body H;
        H.L = U(20, 120);
        H.Ln = U(0.1, 0.45) * H.L;
        H.Lt = U(0.1, 0.5) * H.L;
        H.Qn = U(0.5, 1.5);
        H.Qt = U(0.5, 2);
        H.A = H.L / U(5, 20);
        H.B = H.A * U(0.5, 1.5);
        H.Zc = H.B;
        H.P = U(2, 5);
        H.N = 2 * static_cast<int>(U(8, 24));
        if (Case % 2 == 1) H.To = H.L - U(0.05, 0.6) * H.Lt;
        const int Count = static_cast<int>(U(15, 40));
        std::vector<TStation> Stations;
        const double X1 = H.To < 0 ? H.L : H.To;
        for (int I = 0; I < Count; ++I) {
            const double X = H.From + (X1 - H.From) * I / (Count - 1);
            TOutline Outline;
            for (const auto& P : H.Section(X)) Outline.push_back({P[0], P[1]});
            Stations.push_back({X, Outline});
        }
        SCOPED_TRACE("body " + std::to_string(Case));
        std::vector<double> Draughts;
        for (double F : {0.01, 0.1, 0.5, 0.97, 1.5}) Draughts.push_back(F * 2 * H.B);
        ExpectTheSameInEveryDrawing(Stations, Draughts);
    }
}

// L 20, B 5, deck at 2.8; a tunnel 1.6 wide up to 1.2 the whole length; the sides run in from x 14
// to a stem at 20, so that at x 18.08 they meet the tunnel's walls and the legs end as plates.
TEST(SectionUnits, LegsEndingAsPlatesScaleExactlyAndNameTheWettedArea) {
    const TOutline U{{0.8, 0}, {2.5, 0}, {2.5, 2.8}, {-2.5, 2.8}, {-2.5, 0}, {-0.8, 0}, {-0.8, 1.2}, {0.8, 1.2}};
    const TOutline Narrow{{1.7, 0}, {1.7, 2.8}, {-1.7, 2.8}, {-1.7, 0}, {-0.8, 0}, {-0.8, 1.2}, {0.8, 1.2}, {0.8, 0}};
    const TOutline Plates{{0.8, 0}, {0.8, 2.8}, {-0.8, 2.8}, {-0.8, 0}, {-0.8, 1.2}, {0.8, 1.2}};
    const TOutline AboveTunnel{{0.4, 2.8}, {-0.4, 2.8}, {-0.4, 1.2}, {0.4, 1.2}};
    const TOutline Stem{{0, 2.8}, {0, 1.2}};
    const std::vector<TStation> Stations{{0, U}, {7, U}, {14, U}, {16.04, Narrow}, {18.08, Plates}, {19.04, AboveTunnel}, {20, Stem}};
    ExpectTheSameInEveryDrawing(Stations, {0.5, 1.0, 1.19, 1.3, 2.0, 3.5});
    // Where the plates end, the girth drops at once: the wetted area under water is named.
    const auto List = Drawn(Stations, 1, 0);
    EXPECT_NE(At(*List, 3.5).Note.find("Wetted area not to 0.1 %: the outline ends in plates of no thickness at a station"),
              std::string::npos);
}

}  // namespace
}  // namespace sarnova::test
