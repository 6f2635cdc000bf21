// A facet block as the program writes it is read in one pass; every other text is refused by that
// pass and read the checked way. Generated blocks, each line written well or spoilt one way, are read
// both ways: where the one-pass read takes a block, the checked read must take it too and give the
// same facets bit for bit and leave the reader at the same place.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "foundation/BlockCount.h"
#include "foundation/OnePassReadChecks.h"
#include "foundation/PlainListText.h"
#include "foundation/Polygon.h"
#include "foundation/TextFile.h"

namespace sarnova {
namespace {

// A number as the writer gives it, or spoilt in one of the ways damaged or hand-made files are.
std::string Number(std::mt19937& Random, bool Spoil) {
    char Text[64];
    const double Value = std::uniform_real_distribution<double>(-500, 500)(Random);
    std::snprintf(Text, sizeof Text, "%.3f", Value);
    if (!Spoil) return Text;
    switch (Random() % 9) {
        case 0: return "1.5e2";
        case 1: return ".5";
        case 2: return "5.";
        case 3: return "+1.25";
        case 4: return "123456789.1234567";  // more digits than a short decimal holds
        case 5: return "-0.000";
        case 6: return "abc";
        case 7: return std::string(Text) + ",";
        default: return "00012.5";
    }
}

// One facet line: its count word, its numbers and what separates them, each maybe spoilt.
std::string FacetLine(std::mt19937& Random, bool Spoil) {
    const int Corners = 3 + static_cast<int>(Random() % 2);
    const int Way = Spoil ? static_cast<int>(Random() % 9) : -1;
    std::string Line = Way == 0 ? "3.0" : Way == 1 ? "5" : Way == 2 ? "03" : std::to_string(Corners);
    const int Count = 3 * Corners + (Way == 3 ? 1 : Way == 4 || Way == 8 ? -1 : 0);
    for (int I = 0; I < Count; ++I) {
        Line += Way == 5 && I == 4 ? "\t" : Way == 6 && I == 2 ? "  " : " ";
        // Two numbers run together, one word short of the count.
        Line += Way == 8 && I == 0 ? "1.25-3.5" : Number(Random, Way == 7 && I == 5);
    }
    if (Spoil && Random() % 4 == 0) Line = "  " + Line + " ";
    return Line;
}

std::string Block(std::mt19937& Random, bool& Plain) {
    const int Facets = static_cast<int>(Random() % 6);
    const int Spoilt = Random() % 3 == 0 ? static_cast<int>(Random() % (Facets + 2)) : -1;
    const int Shift = Random() % 6 == 0 ? static_cast<int>(Random() % 3) - 1 : 0;  // a count one off
    const char* Ends[] = {"\n", "\r\n", "\r"};
    const std::string End = Ends[Random() % 3];
    const int CountWay = Random() % 8;
    std::string Text = CountWay == 0   ? "NumberofPolygons= " + std::to_string(Facets + Shift)
                       : CountWay == 1 ? "NumberofPolygons=x"
                                       : "NumberofPolygons=" + std::to_string(Facets + Shift);
    Text += End;
    for (int I = 0; I < Facets; ++I) Text += FacetLine(Random, I == Spoilt) + End;
    const char* After[] = {"Name=Hull", "", "[TBox]", "1.000 2.000 3.000", "3 1 2 3 4 5 6 7 8 9", "Color=255"};
    const int AfterWay = static_cast<int>(Random() % 7);
    if (AfterWay < 6) Text += std::string(After[AfterWay]) + End;
    Plain = Spoilt < 0 && Shift == 0 && CountWay >= 2 && AfterWay != 3 && AfterWay != 4;
    return Text;
}

std::uint64_t Bits(double V) { return std::bit_cast<std::uint64_t>(V); }

TEST(FacetBlockRead, OnePassGivesWhatTheCheckedReadGivesOrLeavesTheBlockToIt) {
    std::mt19937 Random(88);
    TOnePassTally Tally;
    for (int Case = 0; Case < 3000; ++Case) {
        bool Plain = false;
        const std::string Text = Block(Random, Plain);
        SCOPED_TRACE(Text);
        TTextReader Quick(Text), Checked(Text);
        TPolygonList QuickList, CheckedList;
        const bool QuickTook = LoadPlainFacetLines(Quick, QuickList);
        bool CheckedTook = true;
        try {
            CheckListCount(Checked);
            CheckedList.LoadFromText(Checked);
        } catch (const std::exception&) {
            CheckedTook = false;
        }
        if (!Tally.BothTook(Plain, QuickTook, CheckedTook, QuickList.Count(), Quick, Checked)) continue;
        ASSERT_EQ(QuickList.Count(), CheckedList.Count());
        for (int I = 0; I < QuickList.Count(); ++I) {
            const TFacetRef A = QuickList.Polygon(I), B = CheckedList.Polygon(I);
            ASSERT_EQ(A.CornerCount(), B.CornerCount());
            for (int C = 0; C < A.CornerCount(); ++C) {
                EXPECT_EQ(Bits(A.StoredCorner(C).X), Bits(B.StoredCorner(C).X));
                EXPECT_EQ(Bits(A.StoredCorner(C).Y), Bits(B.StoredCorner(C).Y));
                EXPECT_EQ(Bits(A.StoredCorner(C).Z), Bits(B.StoredCorner(C).Z));
            }
        }
        ASSERT_EQ(QuickList.VertexCount(), CheckedList.VertexCount());
    }
    Tally.ExpectBothWaysWalked(500);
}

// Lines end in LF, CR LF or a lone CR, wherever they fall against the reader's eight-character steps.
TEST(FacetBlockRead, LinesEndWhereverTheirEndFalls) {
    std::mt19937 Random(7);
    for (int Case = 0; Case < 300; ++Case) {
        std::string Text;
        std::vector<std::string> Lines;
        const int Count = static_cast<int>(Random() % 6);
        for (int I = 0; I < Count; ++I) {
            Lines.emplace_back(1 + Random() % 20, 'a' + static_cast<char>(I));
            const char* Ends[] = {"\n", "\r\n", "\r"};
            Text += Lines.back() + (I + 1 < Count || Random() % 2 ? Ends[Random() % 3] : "");
        }
        TTextReader In(Text);
        for (const std::string& Line : Lines) EXPECT_EQ(In.ReadLineView(), Line) << Case;
        EXPECT_TRUE(In.Eof());
    }
}

}  // namespace
}  // namespace sarnova
