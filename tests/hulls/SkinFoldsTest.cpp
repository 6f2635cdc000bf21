// The fold test on small nets whose folds, creases and tight turns are known by construction,
// among them a fold far thinner than any even sampling of the net would resolve.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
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
        // The section bends back through some 177 degrees, tightly, but its tangent never vanishes.
        {"a hairpin turn", Strip({{0, 0, 0}, {0, 5, 0}, {0, 10, 0}, {0, 0, 0.5}, {0, -5, 1}}), false, 0, 0},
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

}  // namespace
}  // namespace sarnova::test
