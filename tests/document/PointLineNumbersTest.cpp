// A point line that gained a number (a blank turned into a digit) is said and its block kept as it
// stands, wherever the block is: read on, every number after it would shift into the wrong place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/DocumentFixture.h"
#include "document/GeoFace.h"
#include "foundation/TextFile.h"

namespace sarnova::test {
namespace {

// Each case reads a document, saves it, and writes "0 " in front of one point line of that save;
// it then reads the result again and expects it back unchanged, with a single warning.
class PointLineNumbers : public TDocumentFixture {
protected:
    // Loads Text into a new document, puts the lines it said into Said, and returns the document's
    // own save.
    std::string Reread(const std::string& Text, std::vector<std::string>& Said) {
        TGeometryInterface Doc;
        Said = LinesSaid([&] {
            TTextReader In(Text);
            Doc.LoadFromText(In);
        });
        return this->Text(Doc);
    }
};

TEST_F(PointLineNumbers, ALineWithANumberTooManyKeepsItsBlockAndIsSaid) {
    struct TCase {
        const char* What;
        std::string Text;
        // The line number is counted in the program's own save of Text, starting at 1.
        int Line;  // the point line that gains a number in front
    };
    const std::string Polyline = "[TPolyline]\nNumPoints=3\n     0.000      1.000      0.500\n"
                                 "     2.000      1.000      1.200\n     4.000      1.000      0.500\nName=Rail\n\n";
    const std::string Surface =
        "[TBSplineSurface]\nOrderU=2\nOrderV=2\nNumU=2\nNumV=2\n"
        "     0.000000      0.000000      1.200000      1.000\n     0.000000      1.500000      1.400000      1.000\n"
        "     2.000000      0.000000      0.300000      1.000\n     2.000000      1.500000      0.500000      1.000\n"
        "Name=Plate\nDrawParameters=TRUE\nDrawOutline=FALSE\n\n";
    const std::string Spline = "[TBSpline]\nOrder=2\nNumPoints=2\n  0.000000   0.000000   1.000000\n"
                               "  5.000000   0.000000   1.000000\nName=C1\n\n";
    const TCase Cases[] = {
        {"polyline", Polyline, 4},
        {"polyline in a closed group", "[TClosedGroup]\nName=Pontoon\nNumParameters=0\n\n" + Polyline + "[End Group]\n\n", 8},
        {"B-spline surface", Surface, 8},
        {"B-spline curve", Spline, 4},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        std::vector<std::string> Said;
        // The changed line is counted in Own, so its number matches what the reader sees in the
        // second pass.
        const std::string Own = Reread(C.Text, Said);
        std::vector<std::string> Lines;
        // Splits at each newline; anything after the last newline is dropped.
        for (std::size_t I = 0, J; (J = Own.find('\n', I)) != std::string::npos; I = J + 1) Lines.push_back(Own.substr(I, J - I));
        ASSERT_GT(Lines.size(), static_cast<std::size_t>(C.Line));
        std::string Changed;
        for (std::size_t I = 0; I < Lines.size(); ++I)
            Changed += (I + 1 == static_cast<std::size_t>(C.Line) ? "0 " : "") + Lines[I] + "\n";

        // The block that gained a number must be written back exactly as it was changed.
        EXPECT_EQ(Reread(Changed, Said), Changed);
        const std::string Named = "Point line " + std::to_string(C.Line) + " holds more than";
        int Warnings = 0;
        // Only warnings that say "damaged" and name this line's number are counted, so each case
        // expects exactly one.
        for (const std::string& L : Said) Warnings += L.find("damaged") != std::string::npos && L.find(Named) != std::string::npos;
        EXPECT_EQ(Warnings, 1) << ::testing::PrintToString(Said) << "\n" << Changed;
    }
}

}  // namespace
}  // namespace sarnova::test
