// A grafted bulb changes the bow: aft of it the sides stay where the plain hull has them and the hull
// stays within its waterline beam. Measured by the tests' own B-spline evaluation.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "OwnNet.h"
#include "document/GeoFace.h"
#include "document/GeometryList.h"
#include "hulls/GTarvoHull.h"
#include "startup/RegisterClasses.h"

namespace sarnova {
namespace {

using TRows = std::vector<std::pair<std::string, double>>;

// Greatest half-breadth in cells of (x, z) over the part of the skin aft of the given x.
std::map<std::pair<int, int>, double> AftHalfBreadths(const std::vector<test::TOwnPoint>& P, double AftOf, double Cell) {
    std::map<std::pair<int, int>, double> Out;
    for (const auto& Q : P)
        if (Q.X < AftOf) {
            double& Y = Out.try_emplace({static_cast<int>(std::floor(Q.X / Cell)), static_cast<int>(std::floor(Q.Z / Cell))}, 0.0).first->second;
            Y = std::max(Y, Q.Y);
        }
    return Out;
}

std::vector<test::TOwnPoint> Skin(const TRows& Rows, bool Bulb) {
    TGeometryInterface Doc;
    Doc.LoadFromFile(SARNOVA_SOURCE_DIR "/tests/golden/tarvo-hull-create/expected.geo");
    auto* H = dynamic_cast<TGeoTarvoHull*>(Doc.FindByName("TarvoHull1"));
    TFTParameters& P = H->Hull().Parameters();
    for (const auto& [Name, Value] : Rows)
        for (int I = 0; I < P.Count(); ++I)
            if (P.Items(I).Name == Name) H->SetParameter(I, Value);
    if (Bulb) H->SetApplyBulb(true);
    H->Hull().Update();
    return test::SampleNet(H->Hull().Surface(), 300);
}

TEST(TarvoBulbTopside, TheGraftLeavesTheSidesAftOfTheBowAlone) {
    RegisterGeometryClasses();
    const TRows Cases[] = {
        {{"LBP", 92.53}, {"BWL", 14.08}, {"D", 7.77}, {"Draught", 2.43}, {"PMB", 4.23}},  // a graft that holds
        {{"LBP", 61.7}, {"BWL", 19.95}, {"D", 9.14}, {"PMB", 23.31}, {"PDF", 68.82}},
        {{"LBP", 66.13}, {"BWL", 20.08}, {"D", 10.74}, {"Draught", 3.71}},
        {{"LBP", 61.52}, {"BWL", 24.83}, {"D", 11.88}, {"Draught", 4.8}, {"PMB", 17.65}, {"PDF", 78.63}},
    };
    for (const TRows& Rows : Cases) {
        const double Lbp = Rows[0].second, Bwl = Rows[1].second, Cell = Lbp / 100;
        const auto Plain = Skin(Rows, false), Grafted = Skin(Rows, true);
        double Widest = 0;
        for (const auto& Q : Grafted) Widest = std::max(Widest, Q.Y);
        EXPECT_LE(2 * Widest, Bwl * (1 + 1e-4)) << "LBP " << Lbp;
        const auto A = AftHalfBreadths(Plain, 0.7 * Lbp, Cell), B = AftHalfBreadths(Grafted, 0.7 * Lbp, Cell);
        double Moved = 0;
        for (const auto& [Key, Y] : A)
            if (auto It = B.find(Key); It != B.end()) Moved = std::max(Moved, std::abs(It->second - Y));
        EXPECT_LT(Moved, 0.01 * Bwl) << "LBP " << Lbp << ": a half-breadth aft of 0.7 LBP moved " << Moved << " m";
    }
}

}  // namespace
}  // namespace sarnova
