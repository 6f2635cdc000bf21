// The data lines of a block's list: every line whose words are all numbers counts, the first other
// line ends the list.
#include "foundation/BlockCount.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "foundation/NumberText.h"
#include "foundation/TextFile.h"

namespace sarnova {
namespace {

long long Counted(const std::string& Text) {
    TTextReader In(Text);
    return CountDataLines(In, TListCount{});
}

TEST(CountDataLines, CountsTheLinesOfNumbersUpToTheFirstOtherLine) {
    struct TCase {
        const char* Line;
        bool Number;
    };
    const TCase Cases[] = {{"1 2 3", true},          {" -1.5\t2.25  -0.000 ", true}, {"5. -.5 .5 -0", true},
                           {"123456789012345678901234", true}, {"1e3 -2.5E-2", true},  {"1,5 2", false},
                           {"+1 2", true},            {"- 1", false},               {". 1", false},
                           {"1.2.3", false},          {"--1", false},               {"1 x", false},
                           {"Name=A", false},         {"[TMesh]", false}};
    for (const TCase& C : Cases) {
        // The line between two lines of numbers: counted, or ending the list after the first.
        EXPECT_EQ(Counted(std::string("0 0 0\n") + C.Line + "\n1 1 1\n"), C.Number ? 3 : 1) << C.Line;
    }
    // Generated plain decimals are numbers to the list exactly when they are to the number reader.
    std::mt19937 Random(88);
    const char Alphabet[] = "0123456789.-";
    for (int K = 0; K < 2000; ++K) {
        std::string Word;
        const int Length = 1 + static_cast<int>(Random() % 26);
        for (int I = 0; I < Length; ++I) Word += Alphabet[Random() % 12];
        double Value = 0;
        EXPECT_EQ(Counted("0\n" + Word + "\n"), TryStrToFloat(Word, Value) ? 2 : 1) << Word;
    }
}

}  // namespace
}  // namespace sarnova
