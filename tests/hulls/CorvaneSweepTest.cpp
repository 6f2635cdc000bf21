// The yacht generator swept over each parameter: every hull it builds is the one asked for, every
// value it cannot build is refused by name, and a refusal leaves the last hull as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/Errors.h"
#include "foundation/TextFile.h"
#include "hulls/Corvane.h"
#include "hulls/Halvorn.h"
#include "hulls/HullFigures.h"
#include "hulls/ShortRun.h"

using namespace sarnova;
using sarnova::test::MeasureHull;
using sarnova::test::THullFigures;

namespace {

// The generated hull against its parameters; a text for the sweep table.
std::string CheckBuilt(TCorvane& C, double TypedCp, double TypedLCB) {
    const double Tc = C.Parameter(TCorvane::pTc), Lwl = C.Parameter(TCorvane::pLwl);
    const THullFigures M = MeasureHull(C, Tc);
    EXPECT_GE(M.MinControlY, 0);
    EXPECT_GE(M.MinY, 0);
    const auto Within = [](double Built, double Asked, const char* Name) {
        EXPECT_NEAR(Built, Asked, 0.0015 * Asked) << Name;
        return 100 * (Built / Asked - 1);
    };
    const double BMax = Within(M.MaxBeam, C.Parameter(TCorvane::pBMax), "BMax");
    const double Bwl = Within(M.H.BWL, C.Parameter(TCorvane::pBwl), "Bwl");
    const double Loa = Within(M.Length, C.Parameter(TCorvane::pLoa), "Loa");
    Within(M.H.LWL, Lwl, "Lwl");
    const double Draught = Within(Tc - M.MinZ, Tc, "Tc");
    // The table shows the typed Cp and LCB, and the surface has them.
    EXPECT_EQ(C.Parameter(TCorvane::pCp), TypedCp);
    EXPECT_EQ(C.Parameter(TCorvane::pLCB), TypedLCB);
    const double OwnLCB = (C.Parameter(TCorvane::pLoa) - C.Parameter(TCorvane::pOvh) - M.H.LCB) / Lwl * 100;
    EXPECT_NEAR(M.H.CP, TypedCp, 0.002);
    EXPECT_NEAR(OwnLCB, TypedLCB, 0.1);
    // And the typed Cm: its volume is Lwl Bwl Tc Cp Cm.
    EXPECT_NEAR(M.H.CM, C.Parameter(TCorvane::pCm), 0.002);
    char Text[300];
    std::snprintf(Text, sizeof Text,
                  "least y %.4f; BMax %+.2f %%, Bwl %+.2f %%, Loa %+.2f %%, Tc %+.2f %%; Cp shown %.3f own %.4f; "
                  "LCB shown %.2f own %.3f",
                  M.MinY, BMax, Bwl, Loa, Draught, TypedCp, M.H.CP, TypedLCB, OwnLCB);
    return Text;
}

}  // namespace

// Each parameter times a factor (a parameter whose default is 0 is set to 10 x factor - 10). CI takes
// every parameter past its lower end and every fourth one inside its domain (every eighth under the
// sanitizer); SARNOVA_FULL_SWEEP=1 runs every factor on every parameter and prints the table.
TEST(CorvaneSweep, EveryHullBuiltIsTheOneAskedForAndEveryRefusalNamesTheParameter) {
    const bool Full = std::getenv("SARNOVA_FULL_SWEEP") != nullptr;
    const int Inside = sarnova::test::ShortSet() ? 8 : 4;
    const std::vector<double> Factors = {-1, 0, 0.25, 0.5, 0.8, 0.9, 1, 1.1, 1.25, 1.5, 2, 4};
    int Built = 0, Refused = 0;
    for (int I = 0; I < TCorvane::ParameterCount; ++I)
        for (double F : Factors) {
            if (!Full && F != -1 && !(F == 1.25 && I % Inside == 0)) continue;
            TCorvane C;
            const double V = C.Parameter(I) == 0 ? 10 * F - 10 : C.Parameter(I) * F;
            const std::string Name = TCorvane::ParameterName(I);
            SCOPED_TRACE(Name + "=" + std::to_string(V));
            std::string Result;
            try {
                C.SetParameter(I, V);
                const double Cp = C.Parameter(TCorvane::pCp), LCB = C.Parameter(TCorvane::pLCB);
                C.Generate();
                Result = CheckBuilt(C, Cp, LCB);
                ++Built;
            } catch (const EGeometryError& E) {
                // Out of the domain, or not buildable: the parameter, or the figure the hull misses.
                const std::string Text = E.what();
                EXPECT_TRUE(Text.find(Name) != std::string::npos || Text.rfind("Unable to build the hull: ", 0) == 0) << Text;
                Result = std::string("refused: ") + E.what();
                ++Refused;
            }
            if (Full) std::printf("%-12s %9.4f  %s\n", Name.c_str(), V, Result.c_str());
        }
    if (Full) std::printf("built %d, refused %d\n", Built, Refused);
    EXPECT_GT(Built, 0);
}

TEST(CorvaneSweep, ARefusalKeepsTheLastHullAndTheTypedTargets) {
    TCorvane C;
    C.GenerateIfNeeded();
    TTextWriter Before;
    C.SaveToText(Before);
    struct TCase {
        int Index;
        double Value;
        const char* Says;
    };
    // Topsides too high for the sheer's beam; a Cp the quarter sections cannot reach; a length the
    // rows cannot be lofted through: the row typed is named with the nearest value that builds, and
    // why it does not.
    const TCase Cases[] = {{TCorvane::pFreeMid, 5.4, " (BMax 3.25 cannot be met (the hull's would be "},
                           {TCorvane::pCp, 0.7, " (Cp 0.7 cannot be met (the hull's would be "},
                           {TCorvane::pLoa, 24, " (the hull's curves cannot be drawn with these values)"}};
    // Under the sanitizer the first only: each refusal builds some ten trial hulls for its nearest value.
    for (const TCase& K : sarnova::test::CasesOfRun(Cases, 1)) {
        SCOPED_TRACE(K.Says);
        C.SetParameter(K.Index, K.Value);
        EXPECT_FALSE(C.Generated());
        try {
            C.GenerateIfNeeded();
            ADD_FAILURE() << "no refusal";
        } catch (const EGeometryError& E) {
            const std::string Text = E.what(), Name = TCorvane::ParameterName(K.Index);
            EXPECT_EQ(Text.rfind("Unable to build the hull with " + Name + "=" + MessageNumber(K.Value) + "; the nearest " + Name + " that builds is ", 0), 0u)
                << Text;
            EXPECT_NE(Text.find(K.Says), std::string::npos) << Text;
        }
        // The last hull is back, parameters and net, and counts as generated.
        TTextWriter After;
        C.SaveToText(After);
        EXPECT_EQ(After.Text(), Before.Text());
        EXPECT_TRUE(C.Generated());
    }
    // Out of its domain a value is refused at once, by name and limit.
    const struct {
        int Index;
        double Value;
        const char* Says;
    } Domains[] = {{TCorvane::pTc, -0.5, "Tc must be greater than 0"},
                   {TCorvane::pCm, 1.2, "Cm must be at most 1"},
                   {TCorvane::pFreeMid, 0, "FreeMid must be greater than 0"},
                   {TCorvane::pCp, std::nan(""), "Cp must be a number"}};
    for (const auto& K : Domains) {
        const double Old = C.Parameter(K.Index);
        try {
            C.SetParameter(K.Index, K.Value);
            ADD_FAILURE() << K.Says;
        } catch (const EGeometryError& E) {
            EXPECT_STREQ(E.what(), K.Says);
        }
        EXPECT_EQ(C.Parameter(K.Index), Old);
    }
    EXPECT_TRUE(C.Generated());
}

// A failure of the form curves names the parameter that causes it, not the one set last, with the
// nearest value of it that builds given the other: typed, that value gives a hull.
TEST(CorvaneSweep, AFormCurveRefusalNamesTheBindingParameterAndANearestValueThatBuilds) {
    TCorvane C;
    C.GenerateIfNeeded();
    C.SetParameter(TCorvane::pLoa, 24);
    C.SetParameter(TCorvane::pCp, 0.56);
    std::string Text;
    try {
        C.GenerateIfNeeded();
        FAIL() << "no refusal";
    } catch (const EGeometryError& E) {
        Text = E.what();
    }
    SCOPED_TRACE(Text);
    const std::string Key = "Unable to build the hull with Loa=24; the nearest Loa that builds is ";
    ASSERT_EQ(Text.rfind(Key, 0), 0u);
    EXPECT_NE(Text.find(" (the hull's curves cannot be drawn with these values)"), std::string::npos);
    const std::size_t At = 0;
    const double Nearest = std::stod(Text.substr(At + Key.size()));
    EXPECT_GT(Nearest, 12);
    EXPECT_LT(Nearest, 24);
    C.SetParameter(TCorvane::pLoa, Nearest);
    C.SetParameter(TCorvane::pCp, 0.56);
    EXPECT_NO_THROW(C.GenerateIfNeeded());
    EXPECT_EQ(C.Parameter(TCorvane::pLoa), Nearest);
}

