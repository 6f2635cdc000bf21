// The fit of the parametric hull's fullness swept over seeded targets: a target met is met by the
// Hydrostatics window's own figures of the finished hull, and a refusal states the range the
// fullness truly reaches, so that a target just inside it is met.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "document/CurveFixtures.h"
#include "document/GeoFace.h"
#include "foundation/Errors.h"
#include "hulls/GTarvoHull.h"
#include "hulls/HullEditWalk.h"
#include "naval/HullHydrostatics.h"
#include "naval/VkHydro.h"

namespace sarnova::test {
namespace {

// The figures the Hydrostatics window shows for the hull entity at its draught.
THydrostaticsData WindowFigures(TGeoTarvoHull& H) {
    const THullHydrostatics Window(THullObject{static_cast<TSurface*>(&H.Hull().Surface())}, H.GetName());
    THydrostaticsData R;
    ResetHydrostatics(R);
    Window.AtDraught(H.Hull().Parameters().GetValue("Draught"), R);
    return R;
}

void ExpectMet(TGeoTarvoHull& H, double D, double L) {
    const THydrostaticsData W = WindowFigures(H);
    EXPECT_LE(std::fabs(W.Displacement - D), std::min(1.0, 0.0005 * D)) << "DISP " << D << " window " << W.Displacement;
    EXPECT_LE(std::fabs(W.LCB - L), 0.001 * W.LWL) << "LCB " << L << " window " << W.LCB;
    // The hull's own figures are the window's.
    EXPECT_NEAR(H.Hull().Parameters().GetValue("DISP"), W.Displacement, 1e-6);
}

TEST(TarvoFitSweep, MetByTheWindowAndRefusedOnlyOutsideTheTrueRange) {
    RegisterTestClasses();
    TGeometryInterface Doc;
    Doc.LoadFromFile(SARNOVA_SOURCE_DIR "/tests/golden/tarvo-hull-fit/input.geo");
    auto* H = dynamic_cast<TGeoTarvoHull*>(Doc.FindByName("TarvoHull1"));
    ASSERT_NE(H, nullptr);
    H->Hull().Update();
    // The calibrated range of this hull: displacement 3912 to 4316 t, LCB 43.6 to 47.0.
    std::mt19937 Random(7);
    const int Targets = LongRun() ? 40 : 1;
    int Met = 0, Refused = 0;
    for (int K = 0; K < Targets; ++K) {
        const double D = std::uniform_real_distribution<double>(3930, 4300)(Random);
        const double L = std::uniform_real_distribution<double>(43.7, 46.9)(Random);
        SCOPED_TRACE("DISP " + std::to_string(D) + " LCB " + std::to_string(L));
        try {
            H->Hull().FitHydrostatics(D, L);
            ExpectMet(*H, D, L);
            ++Met;
        } catch (const EGeometryError& E) {
            ++Refused;
            const std::string Text = E.what();
            const std::size_t At = Text.find("at that displacement they reach LCB ");
            ASSERT_NE(At, std::string::npos) << Text;
            double Aftmost = 0, Foremost = 0;
            ASSERT_EQ(std::sscanf(Text.c_str() + At, "at that displacement they reach LCB %lf to %lf", &Aftmost, &Foremost), 2) << Text;
            // Just inside the stated range, on the side of the refused target.
            const double Inside = L < Aftmost ? Aftmost + 0.005 : Foremost - 0.005;
            SCOPED_TRACE(Text);
            EXPECT_NO_THROW(H->Hull().FitHydrostatics(D, Inside));
            ExpectMet(*H, D, Inside);
        }
        if (::testing::Test::HasFailure()) break;
    }
    if (LongRun()) std::printf("met %d, refused %d\n", Met, Refused);
    // Targets a little past the LCB range the linear model gives at their displacement, met by the
    // fullness at the end of that range.
    for (const auto& [D, L] : {std::pair{3932.75, 44.0016}, std::pair{4295.45, 46.522}}) {
        SCOPED_TRACE("DISP " + std::to_string(D) + " LCB " + std::to_string(L));
        EXPECT_NO_THROW(H->Hull().FitHydrostatics(D, L));
        ExpectMet(*H, D, L);
    }
}

}  // namespace
}  // namespace sarnova::test
