// An IGES file whose unit flag is 3 names its unit in the next global parameter; the coordinates are
// in that unit. A name that gives no unit is taken as millimetres, a flag that names none without a name
// as inches (as other readers take them), and the console says which unit was taken.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "ExchangeFixtures.h"
#include "document/GPline.h"
#include "document/Settings.h"
#include "exchange/IoIges.h"

using namespace sarnova;
using namespace sarnova::test;

namespace {

std::string Record(const std::string& Text, char Section, int Seq) {
    char Tail[16];
    std::snprintf(Tail, sizeof Tail, "%c%7d", Section, Seq);
    std::string R = Text;
    R.resize(72, ' ');
    return R + Tail + "\n";
}

// One line (type 110) from (1000, 0, 0) to (1000, 2000, 0) in a file of the given unit flag and name.
std::string LineFile(int Flag, const std::string& Name) {
    const std::string Hol = Name.empty() ? std::string() : std::to_string(Name.size()) + "H" + Name;
    const std::string G = "1H,,1H;,2Hrv,4Hx.ig,2Hrv,3H1.0,32,38,6,308,15,2Hrv,1.0," + std::to_string(Flag) + "," + Hol +
                          ",1,0.0,15H20261213.090000,1E-06,10000.0,2Hrv,2Hrv,11,0,15H20261213.090000;";
    std::string Out = Record("unit test", 'S', 1);
    int Gn = 0;
    for (std::size_t I = 0; I < G.size(); I += 72) Out += Record(G.substr(I, 72), 'G', ++Gn);
    char D1[81], D2[81];
    std::snprintf(D1, sizeof D1, "%8d%8d%8d%8d%8d%8d%8d%8d%8s", 110, 1, 0, 0, 0, 0, 0, 0, "00000000");
    std::snprintf(D2, sizeof D2, "%8d%8d%8d%8d%8d%24s%8d", 110, 0, 0, 1, 0, "", 0);
    Out += Record(D1, 'D', 1) + Record(D2, 'D', 2);
    std::string P = "110,1000.0,0.0,0.0,1000.0,2000.0,0.0;";
    P.resize(64, ' ');
    Out += Record(P + "       1", 'P', 1);
    char T[73];
    std::snprintf(T, sizeof T, "S%7dG%7dD%7dP%7d", 1, Gn, 2, 1);
    Out += Record(T, 'T', 1);
    return Out;
}

}  // namespace

TEST_F(TExchangeTest, IgesUnitNamedByFlagThreeScalesTheCoordinates) {
    // Document in metres: the line's far end lies at y = 2000 file units.
    struct TCase { std::string Name; double Metres; };
    const std::vector<TCase> Cases = {{"MM", 0.001}, {"IN", 0.0254}, {"FT", 0.3048}, {"M", 1.0}, {"CM", 0.01}};
    for (const TCase& C : Cases) {
        const auto Path = TempFile("flag3-" + C.Name + ".igs");
        std::ofstream(Path) << LineFile(3, C.Name);
        TGeometryInterface Doc;
        ImportIGES(Path.string(), Doc);
        ASSERT_EQ(Doc.Count(), 1) << C.Name;
        auto& L = dynamic_cast<TGeoPline&>(Doc.Items(0)).Polyline();
        EXPECT_NEAR(L.Point(1)->Vector().Y * MetresPerDesignUnit(), 2000.0 * C.Metres, 1e-9) << C.Name;
    }
}

TEST_F(TExchangeTest, IgesUnitNamesSpelledOutOrUnknownAreTakenAndSaidByName) {
    // Document in metres: the line's far end lies at y = 2000 file units.
    struct TCase {
        int Flag;
        std::string Name;
        double Metres;
        std::string Said;  // empty: no console line about the unit
    };
    const std::vector<TCase> Cases = {
        {3, "MILLIMETER", 0.001, "\"MILLIMETER\": coordinates taken in millimetres"},
        {3, "Feet", 0.3048, "\"Feet\": coordinates taken in feet"},
        {3, "INCHES", 0.0254, "coordinates taken in inches"},
        {3, "metre", 1.0, "coordinates taken in metres"},
        {3, "MM", 0.001, "unit flag 3 \"MM\": coordinates taken in millimetres"},
        {3, "FURLONG", 0.001, "\"FURLONG\" names no unit this import knows: coordinates taken in millimetres"},
        {0, "FT", 0.3048, "unit flag 0 \"FT\": coordinates taken in feet"},
        {0, "", 0.0254, "unit flag 0 names no unit this import knows: coordinates taken in inches"},
        {12, "", 0.0254, "unit flag 12 names no unit this import knows: coordinates taken in inches"},
        // Our own export in a unit without a flag: the document's unit, as written.
        {3, "", 1.0, ""},
        // A flag that names a unit wins over the name.
        {2, "FOOT", 0.001, ""},
    };
    for (const TCase& C : Cases) {
        const std::string Label = std::to_string(C.Flag) + " " + C.Name;
        const auto Path = TempFile("units-" + std::to_string(C.Flag) + "-" + C.Name + ".igs");
        std::ofstream(Path) << LineFile(C.Flag, C.Name);
        TGeometryInterface Doc;
        const std::vector<std::string> Lines = ConsoleLinesOf([&] { ImportIGES(Path.string(), Doc); });
        ASSERT_EQ(Doc.Count(), 1) << Label;
        auto& L = dynamic_cast<TGeoPline&>(Doc.Items(0)).Polyline();
        EXPECT_NEAR(L.Point(1)->Vector().Y * MetresPerDesignUnit(), 2000.0 * C.Metres, 1e-9) << Label;
        std::string UnitLine;
        for (const std::string& Line : Lines)
            if (Line.find("coordinates taken") != std::string::npos) UnitLine = Line;
        if (C.Said.empty()) {
            EXPECT_EQ(UnitLine, "") << Label;
        } else {
            EXPECT_NE(UnitLine.find(C.Said), std::string::npos) << Label << ": " << UnitLine;
            EXPECT_NE(UnitLine.find(Path.string()), std::string::npos) << Label << ": " << UnitLine;
        }
    }
}

TEST_F(TExchangeTest, IgesUnitFlagNamingNoUnitIsSaid) {
    const auto Path = TempFile("flag0.igs");
    std::ofstream(Path) << LineFile(0, "");
    TGeometryInterface Doc;
    const std::vector<std::string> Lines = ConsoleLinesOf([&] { ImportIGES(Path.string(), Doc); });
    bool Said = false;
    for (const std::string& L : Lines)
        if (L.find("unit") != std::string::npos && L.find(Path.string()) != std::string::npos) Said = true;
    EXPECT_TRUE(Said) << "no console line names the missing unit";
}
