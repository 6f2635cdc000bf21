// The fold test on small nets whose folds, creases and tight turns are known by construction,
// among them a fold far thinner than any even sampling of the net would resolve.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <memory>
#include <vector>

#include "hulls/SkinFolds.h"
#include "surfaces/BSurface.h"

namespace sarnova::test {
namespace {

// A cubic net of NU x NV points, Open knots, each point given by Point(i, j).
std::shared_ptr<TBSplineSurface> Net(int NU, int NV, const std::function<TMVector(int, int)>& Point) {
    auto Made = std::make_shared<TBSplineSurface>(NU, NV);
    TBSplineSurface& S = *Made;
    S.SetSize(NU, NV);
    for (int I = 0; I < NU; ++I)
        for (int J = 0; J < NV; ++J) {
            const TMVector P = Point(I, J);
            TRPoint Q;
            Q.SetXYZ(P.X, P.Y, P.Z);
            S.SetPoint(I, J, Q);
        }
    S.UpdateKnots();
    return Made;
}

// A strip along x of 100 columns whose section in y and z is the cross-section polyline, the
// same at every column.
std::shared_ptr<TBSplineSurface> Strip(const std::vector<TMVector>& Section) {
    return Net(100, static_cast<int>(Section.size()), [&](int I, int J) {
        const TMVector& P = Section[static_cast<std::size_t>(J)];
        return TMVector{double(I), P.Y, P.Z};
    });
}

TEST(SkinFolds, FoldsCreasesAndTurnsOfKnownShape) {
    const struct {
        const char* What;
        std::shared_ptr<TBSplineSurface> Surface;
        bool Folds;
        double FromX, ToX;
    } Cases[] = {
        {"a flat sheet", Net(7, 5, [](int I, int J) { return TMVector{double(I), double(J), 0}; }), false, 0, 0},
        // One column pulled back 1.5 behind the one before: the sheet doubles back over half a span,
        // a hundredth of its length, between the samples of any 60 x 60 sampling.
        {"a thin fold", Net(100, 5, [](int I, int J) { return TMVector{I == 50 ? 47.5 : double(I), double(J), 0}; }), true, 46, 50},
        // The section bends back through some 177 degrees and runs back over itself half a unit
        // above: the skin doubles back, though its tangent never vanishes nor comes parallel to the
        // other.
        {"a hairpin turn", Strip({{0, 0, 0}, {0, 5, 0}, {0, 10, 0}, {0, 0, 0.5}, {0, -5, 1}}), true, 0, 99},
        // A round nose: the section turns back through 180 degrees with its two sides as far apart
        // as the turn is wide.
        {"a round nose", Strip({{0, 0, 0}, {0, 5, 0}, {0, 8, 0}, {0, 10, 1}, {0, 10, 3}, {0, 8, 4}, {0, 5, 4}, {0, 0, 4}}), false, 0, 0},
        // Three equal points make a knuckle of the section: across it the sides meet at 45 degrees,
        // or at 135 degrees, turning their backs on each other.
        {"a knuckle of 45 degrees", Strip({{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 2, 0}, {0, 2, 0}, {0, 3, 1}, {0, 4, 2}}), false, 0, 0},
        {"a knuckle turned back", Strip({{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 2, 0}, {0, 2, 0}, {0, 1, 1}, {0, 0, 2}}), true, 0, 99},
        // A cone: every column meets at the apex, where there is no normal.
        {"a cone", Net(9, 4,
                       [](int I, int J) {
                           const double A = I * 0.3, R = J / 3.0;
                           return TMVector{R * std::cos(A), R * std::sin(A), 1 - R};
                       }),
         false, 0, 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        const std::optional<TMVector> At = SkinFoldAt(*C.Surface);
        ASSERT_EQ(At.has_value(), C.Folds);
        if (At) {
            EXPECT_GE(At->X, C.FromX);
            EXPECT_LE(At->X, C.ToX);
        }
    }
}

// A rational sheet folds where its weights pull it back along the backward step of its net, though
// the polynomial sheet over the same net does not: x runs 0, 1, 0.5, 2 along u, each column with
// its own weight, y along v. The oracle: the sheet lies in z = 0 with y = v, so it folds exactly
// where x, evaluated here as the weighted Bezier cubic it is, runs backwards. A weight that is not
// positive sends the skin through infinity: no verdict of "no fold" is given there.
TEST(SkinFolds, RationalSheetsAreJudgedByTheirWeights) {
    const double X[4] = {0, 1, 0.5, 2};
    const auto RunsBack = [&X](const std::vector<double>& W) {
        double Last = 0;
        for (int K = 0; K <= 10000; ++K) {
            const double T = K / 10000.0, B[4] = {(1 - T) * (1 - T) * (1 - T), 3 * T * (1 - T) * (1 - T), 3 * T * T * (1 - T), T * T * T};
            double Sum = 0, Weight = 0;
            for (int I = 0; I < 4; ++I) Sum += B[I] * W[static_cast<std::size_t>(I)] * X[I], Weight += B[I] * W[static_cast<std::size_t>(I)];
            if (K > 0 && Sum / Weight < Last - 1e-12) return true;
            Last = Sum / Weight;
        }
        return false;
    };
    const std::vector<std::vector<double>> Weights = {{1, 1, 1, 1}, {2, 2, 2, 2}, {1, 10, 10, 1}, {1, 3, 3, 1},
                                                      {1, 4, 4, 1}, {5, 1, 1, 5}, {1, 0.2, 5, 1}, {1, 40, 1, 1}};
    int Folding = 0;
    for (const std::vector<double>& W : Weights) {
        SCOPED_TRACE(::testing::PrintToString(W));
        auto S = Net(4, 4, [&X](int I, int J) { return TMVector{X[I], double(J), 0}; });
        for (int I = 0; I < 4; ++I)
            for (int J = 0; J < 4; ++J) S->Point(I, J).W = W[static_cast<std::size_t>(I)];
        const bool Expected = RunsBack(W);
        Folding += Expected;
        const std::optional<TMVector> At = SkinFoldAt(*S);
        ASSERT_EQ(At.has_value(), Expected);
        if (At) {  // where x runs back, between the pulled points
            EXPECT_GE(At->X, 0.4);
            EXPECT_LE(At->X, 1.1);
        }
    }
    EXPECT_GE(Folding, 2);  // the table holds sheets of both kinds
    EXPECT_LT(Folding, static_cast<int>(Weights.size()));
    auto Broken = Net(4, 4, [&X](int I, int J) { return TMVector{X[I], double(J), 0}; });
    Broken->Point(1, 2).W = 0;
    EXPECT_TRUE(SkinFolds(*Broken));
}

}  // namespace
}  // namespace sarnova::test
