// The fit of the parametric hull's fullness swept over seeded targets on several hulls: a target met
// is met by the Hydrostatics window's own figures of the finished hull, and a refusal states the LCB
// range the fullness truly reaches: a target just inside it is met, one past it by more than the
// tolerance is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>

#include "document/CurveFixtures.h"
#include "document/GeoFace.h"
#include "foundation/Errors.h"
#include "hulls/GTarvoHull.h"
#include "hulls/HullEditWalk.h"
#include "hulls/TarvoHullFixture.h"
#include "naval/HullHydrostatics.h"
#include "naval/VkHydro.h"

namespace sarnova::test {
namespace {

// The figures the Hydrostatics window shows for the hull at its draught.
THydrostaticsData WindowFigures(TTarvoHull& H) {
    const THullHydrostatics Window(THullObject{static_cast<TSurface*>(&H.Surface())}, H.Name);
    THydrostaticsData R;
    ResetHydrostatics(R);
    Window.AtDraught(H.Parameters().GetValue("Draught"), R);
    return R;
}

void ExpectMet(TTarvoHull& H, double D, double L) {
    const THydrostaticsData W = WindowFigures(H);
    EXPECT_LE(std::fabs(W.Displacement - D), std::min(1.0, 0.0005 * D)) << "DISP " << D << " window " << W.Displacement;
    EXPECT_LE(std::fabs(W.LCB - L), 0.001 * W.LWL) << "LCB " << L << " window " << W.LCB;
    // The hull's own figures are the window's.
    EXPECT_NEAR(H.Parameters().GetValue("DISP"), W.Displacement, 1e-6);
}

// Two numbers after Key in a refusal.
bool ReadPair(const std::string& Text, const std::string& Key, double& A, double& B) {
    const std::size_t At = Text.find(Key);
    return At != std::string::npos && std::sscanf(Text.c_str() + At + Key.size(), "%lf to %lf", &A, &B) == 2;
}

// The range a hull's fullness reaches, from the refusal of a displacement far out of it.
void OuterRange(TTarvoHull& H, double& DLow, double& DHigh, double& LAft, double& LFore) {
    try {
        H.FitHydrostatics(1e9, H.Parameters().GetValue("LCB"));
        FAIL() << "no refusal";
    } catch (const EGeometryError& E) {
        const std::string Text = E.what();
        ASSERT_TRUE(ReadPair(Text, "they reach DISP ", DLow, DHigh)) << Text;
        ASSERT_TRUE(ReadPair(Text, "(LCB ", LAft, LFore)) << Text;
    }
}

// Seeded targets over the hull's reach and a little past its LCB ends.
void Sweep(TTarvoHull& H, int Seed, int Targets) {
    double DLow = 0, DHigh = 0, LAft = 0, LFore = 0;
    OuterRange(H, DLow, DHigh, LAft, LFore);
    if (::testing::Test::HasFatalFailure()) return;
    std::mt19937 Random(static_cast<unsigned>(Seed));
    const double Margin = 0.02 * (DHigh - DLow);
    int Met = 0, Refused = 0;
    for (int K = 0; K < Targets; ++K) {
        const double D = std::uniform_real_distribution<double>(DLow + Margin, DHigh - Margin)(Random);
        const double L = std::uniform_real_distribution<double>(LAft - 0.2, LFore + 0.2)(Random);
        SCOPED_TRACE("DISP " + std::to_string(D) + " LCB " + std::to_string(L));
        try {
            H.FitHydrostatics(D, L);
            ExpectMet(H, D, L);
            ++Met;
        } catch (const EGeometryError& E) {
            ++Refused;
            const std::string Text = E.what();
            SCOPED_TRACE(Text);
            double Aftmost = 0, Foremost = 0;
            ASSERT_TRUE(ReadPair(Text, "at that displacement they reach LCB ", Aftmost, Foremost));
            EXPECT_TRUE(L < Aftmost || L > Foremost) << "refused inside its own range";
            const double Tolerance = 0.001 * WindowFigures(H).LWL;
            const bool Aft = L < Aftmost;
            // Just inside the stated range, on the side of the refused target: met.
            const double Inside = Aft ? Aftmost + 0.005 : Foremost - 0.005;
            EXPECT_NO_THROW(H.FitHydrostatics(D, Inside)) << "LCB " << Inside;
            ExpectMet(H, D, Inside);
            // Past the stated end by more than the tolerance: refused.
            const double Outside = Aft ? Aftmost - 1.5 * Tolerance : Foremost + 1.5 * Tolerance;
            EXPECT_THROW(H.FitHydrostatics(D, Outside), EGeometryError) << "LCB " << Outside;
        }
        if (::testing::Test::HasFailure()) break;
    }
    if (LongRun()) std::printf("%s: met %d, refused %d\n", H.Name.c_str(), Met, Refused);
}

struct THullCase {
    const char* Name;
    std::function<void(const std::function<void(TTarvoHull&)>&)> With;
};

const THullCase HullCases[] = {
    {"the golden ship",
     [](const std::function<void(TTarvoHull&)>& Run) {
         RegisterTestClasses();
         TGeometryInterface Doc;
         Doc.LoadFromFile(SARNOVA_SOURCE_DIR "/tests/golden/tarvo-hull-fit/input.geo");
         auto* H = dynamic_cast<TGeoTarvoHull*>(Doc.FindByName("TarvoHull1"));
         ASSERT_NE(H, nullptr);
         H->Hull().Update();
         Run(H->Hull());
     }},
    {"the box-sectioned test hull",
     [](const std::function<void(TTarvoHull&)>& Run) {
         TTestHull T;
         T.Hull->Update();
         Run(*T.Hull);
     }},
    {"the test hull with its bulb",
     [](const std::function<void(TTarvoHull&)>& Run) {
         TTestHull T;
         T.Hull->SetApplyBulb(true);
         T.Hull->Update();
         Run(*T.Hull);
     }},
};

TEST(TarvoFitSweep, MetByTheWindowAndRefusedOnlyOutsideTheTrueRange) {
    int Seed = 7;
    for (const THullCase& C : HullCases) {
        SCOPED_TRACE(C.Name);
        C.With([&](TTarvoHull& H) { Sweep(H, Seed++, LongRun() ? 25 : 1); });
        if (HasFailure()) break;
    }
}

// Targets a little past the LCB range the linear model gives at their displacement, met by the
// fullness at the measured end of the range.
TEST(TarvoFitSweep, TargetsJustPastTheModelsRangeAreMetAtItsEnd) {
    HullCases[0].With([](TTarvoHull& H) {
        for (const auto& [D, L] : {std::pair{3932.75, 44.0016}, std::pair{4295.45, 46.522}}) {
            SCOPED_TRACE("DISP " + std::to_string(D) + " LCB " + std::to_string(L));
            EXPECT_NO_THROW(H.FitHydrostatics(D, L));
            ExpectMet(H, D, L);
        }
    });
}

}  // namespace
}  // namespace sarnova::test
