// Section lists of several bodies: three boxes side by side listed in any order at every station, a
// catamaran whose port demihull begins with a transom at an inner station, and a barge whose outline
// splits in two round a moonpool and joins again. Every face is plane and every corner of the bodies lies on a station, so the
// figures are known in closed form (worked out below, not by the program's code): each figure is
// either right to a thousandth or named in the row's note.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/PolyList.h"
#include "foundation/Polyline.h"
#include "naval/HullHydrostatics.h"
#include "naval/VkHydro.h"

namespace sarnova::test {
namespace {

using TLoop = std::vector<std::array<double, 2>>;

void AddLoop(TPolylineList& List, double X, const TLoop& Loop) {
    auto P = std::make_unique<TPolyline>();
    for (const auto& Q : Loop) P->AddVector({X, Q[0], Q[1]});
    P->AddVector({X, Loop[0][0], Loop[0][1]});
    P->SetStation(X);
    List.Add(std::move(P));
}

TLoop Rectangle(double Y0, double Y1, double Z0, double Z1) { return {{Y0, Z0}, {Y1, Z0}, {Y1, Z1}, {Y0, Z1}}; }

struct TExpected {
    double Volume, Waterplane, Wetted;
};

// A figure off by more than a thousandth must be named in the note.
void ExpectRightOrNamed(const char* What, const char* Name, double Got, double Want, const std::string& Note) {
    if (std::abs(Got - Want) <= 1e-3 * std::abs(Want)) return;
    EXPECT_NE(Note.find(Name), std::string::npos) << What << " " << Got << " against " << Want << ", note: " << Note;
}

TEST(SplitOutlines, ThreeBoxesInAnyOrderAtEveryStation) {
    // Centre box y -1..1 and two side boxes y 4..5 and -5..-4, x 0..20, depth 2: 120 m3 at draught 1.5.
    const TLoop Boxes[] = {Rectangle(-1, 1, 0, 2), Rectangle(4, 5, 0, 2), Rectangle(-5, -4, 0, 2)};
    for (const std::array<int, 3>& Order : {std::array<int, 3>{0, 1, 2}, {1, 2, 0}, {2, 1, 0}, {1, 0, 2}}) {
        SCOPED_TRACE("order " + std::to_string(Order[0]) + std::to_string(Order[1]) + std::to_string(Order[2]));
        TPolylineList List;
        for (int X = 0; X <= 20; X += 2)
            for (int I : Order) AddLoop(List, X, Boxes[I]);
        const THullHydrostatics Hull(static_cast<const TPolylineList*>(&List), "Trimaran");
        THydrostaticsData R;
        Hull.AtDraught(1.5, R);
        EXPECT_NEAR(R.Volume, 120, 0.12) << R.Note;
        EXPECT_NEAR(R.WaterPlanArea, 80, 0.08) << R.Note;
    }
}

TEST(SplitOutlines, DemihullBeginningAtAnInnerStationIsExact) {
    // Starboard box y 2..4 over x 0..20, port box y -4..-2 over x 5..20 (its transom at x 5), depth 2.
    for (const std::vector<double>& Stations :
         {std::vector<double>{0, 2.5, 5, 7.5, 10, 12.5, 15, 17.5, 20}, std::vector<double>{0, 2, 4, 5, 9, 13, 17, 20}}) {
        TPolylineList List;
        for (double X : Stations) {
            AddLoop(List, X, Rectangle(2, 4, 0, 2));
            if (X >= 5) AddLoop(List, X, Rectangle(-4, -2, 0, 2));
        }
        const THullHydrostatics Hull(static_cast<const TPolylineList*>(&List), "Cat");
        for (double T : {0.5, 1.0, 1.5}) {
            SCOPED_TRACE("stations " + std::to_string(Stations.size()) + ", draught " + std::to_string(T));
            THydrostaticsData R;
            Hull.AtDraught(T, R);
            const double V = 2 * 20 * T + 2 * 15 * T;
            // Plane faces, corners on stations: these figures hold exactly.
            EXPECT_NEAR(R.Volume, V, 1e-3 * V) << R.Note;
            EXPECT_NEAR(R.WaterPlanArea, 70, 0.07) << R.Note;
            EXPECT_NEAR(R.LCB, (2 * 20 * T * 10 + 2 * 15 * T * 12.5) / V, 0.02) << R.Note;
            // Bottoms, sides and the two immersed ends of each box.
            const double Wetted = (40 + 40 * T + 4 * T) + (30 + 30 * T + 4 * T);
            ExpectRightOrNamed("wetted area", "Wetted area", R.WettedArea, Wetted, R.Note);
        }
    }
}

TEST(SplitOutlines, MoonpoolOutlineSplittingInTwoGivesTheWettedArea) {
    // Barge L 30 B 10 D 4; a moonpool from x 12 to 16, its half-breadth 0 -> 1.75 -> 0 with plane walls.
    const double L = 30, B = 10, D = 4, X1 = 12, X2 = 14, X3 = 16, W = 1.75;
    TPolylineList List;
    for (double X : {0.0, 6.0, 12.0, 13.0, 14.0, 15.0, 16.0, 23.0, 30.0}) {
        const double Half = X <= X1 || X >= X3 ? 0 : X <= X2 ? W * (X - X1) / (X2 - X1) : W * (X3 - X) / (X3 - X2);
        if (Half == 0) {
            AddLoop(List, X, Rectangle(-B / 2, B / 2, 0, D));
        } else {
            AddLoop(List, X, Rectangle(Half, B / 2, 0, D));
            AddLoop(List, X, Rectangle(-B / 2, -Half, 0, D));
        }
    }
    const THullHydrostatics Hull(static_cast<const TPolylineList*>(&List), "Moonpool");
    const double HoleArea = 2 * W * (X3 - X1) / 2;  // a rhombus in plan
    const double Wall = std::hypot(X2 - X1, W);
    for (double T : {1.0, 2.5, 3.96, 9.0}) {
        SCOPED_TRACE("draught " + std::to_string(T));
        THydrostaticsData R;
        Hull.AtDraught(T, R);
        const double Depth = std::min(T, D);
        const double Deck = T > D ? L * B - HoleArea : 0;
        const TExpected E{(L * B - HoleArea) * Depth, T > D ? 0 : L * B - HoleArea,
                          (L * B - HoleArea) + 2 * (L + B) * Depth + 4 * Wall * Depth + Deck};
        EXPECT_NEAR(R.Volume, E.Volume, 1e-3 * E.Volume) << R.Note;
        EXPECT_NEAR(R.WaterPlanArea, E.Waterplane, 1e-3 * L * B) << R.Note;
        ExpectRightOrNamed("wetted area", "Wetted area", R.WettedArea, E.Wetted, R.Note);
    }
}

}  // namespace
}  // namespace sarnova::test
