#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <random>

#include "ExchangeFixtures.h"
#include "exchange/ExchangeText.h"
#include "foundation/Errors.h"
#include "foundation/NumberText.h"

using namespace sarnova;
using namespace sarnova::test;

namespace {

TEST(ExchangeText, FileLinesReadInBlocksSplitAsTheWholeText) {
    std::vector<std::string> Texts = {
        "", "a", "a\n", "a\r\nbb\r\n", "a\rb\r\rc", "\n\n", "one\r\ntwo\rthree\nfour", std::string(50, 'x') + "\r\ny",
        "a\r", "\r", "\r\n\r", "x\n\ry", "\n\r\n",
    };
    // And seeded texts of line ends in every order.
    std::mt19937 Random(86);
    for (int K = 0; K < 60; ++K) {
        std::string T(Random() % 24, 'a');
        for (char& C : T) C = "a\r\n"[Random() % 3];
        Texts.push_back(T);
    }
    // Longer ones where a CR is rare: blocks and stretches of eight bytes without one.
    for (int K = 0; K < 12; ++K) {
        std::string T(Random() % 300, 'a');
        for (char& C : T) C = Random() % 40 == 0 ? '\r' : Random() % 9 == 0 ? '\n' : 'a';
        Texts.push_back(T);
    }
    // Files about the size of the smallest buffer a file smaller than its block is read with, ending
    // with and without a line end and with a CR at the last byte.
    for (const std::size_t Size : {4095, 4096, 4097, 9000}) {
        for (const char* End : {"", "\n", "\r"}) {
            std::string T(Size, 'a');
            for (std::size_t At = 70; At < Size; At += 71) T[At] = At % 3 ? '\n' : '\r';
            T.replace(Size - std::string_view(End).size(), std::string_view(End).size(), End);
            Texts.push_back(T);
        }
    }
    for (const std::string& Text : Texts) {
        const std::string Path = WriteTemp("lines.txt", Text);
        std::vector<std::string> Expected;
        for (std::string_view L : SplitLineViews(Text)) Expected.emplace_back(L);
        // Blocks of one byte put every CR at a block's end, before its LF.
        for (const std::size_t Block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{64}, std::size_t{4096},
                                        std::size_t{1} << 18}) {
            TFileLines Lines(Path, Block);
            std::vector<std::string> Got;
            std::string_view L;
            while (Lines.Next(L)) Got.emplace_back(L);
            EXPECT_EQ(Got, Expected) << "block " << Block << ": " << Text;
            EXPECT_EQ(Lines.Count(), Expected.size());
            // Counted ahead, the same lines: the count a reader checks against is the text's own.
            TCountedFileLines Counted(Path, Block);
            EXPECT_EQ(Counted.Total(), Expected.size()) << "block " << Block << ": " << Text;
            Got.clear();
            while (!Counted.Eof()) Got.emplace_back(Counted.Next());
            EXPECT_EQ(Got, Expected) << "block " << Block << ": " << Text;
            EXPECT_TRUE(Counted.Next().empty());
            // In pieces: each line cut every Length characters, the last piece of a line the one
            // that does not go on.
            for (const std::size_t Length : {std::size_t{1}, std::size_t{3}, std::size_t{80}}) {
                if (Length == 1 && Text.size() > 400) continue;
                std::vector<std::pair<std::string, bool>> Pieces, Cut;
                for (const std::string& Whole : Expected)
                    for (std::size_t At = 0; At == 0 || At < Whole.size(); At += Length)
                        Pieces.emplace_back(Whole.substr(At, Length), At + Length < Whole.size());
                TFileLines InPieces(Path, Block);
                InPieces.SetPieceLength(Length);
                while (InPieces.NextPiece(L)) Cut.emplace_back(std::string(L), InPieces.LineGoesOn());
                EXPECT_EQ(Cut, Pieces) << "block " << Block << ", pieces of " << Length << ": " << Text;
                EXPECT_EQ(InPieces.Count(), Expected.size());
            }
        }
    }
}

// Numbers read in place: the values (sign of zero included) and the refusals of the general
// readers, TryStrToFloat and ParseFloat (which copies every text and turns its commas into points),
// on a table of forms and on seeded numbers printed the ways files print them.
TEST(ExchangeText, NumbersReadAsTheGeneralReadersReadThem) {
    std::vector<std::string> Texts = {"1", "-0.000", "12.345678", "1,5", "-2,25e3", "1.5e-320", "1e999", ".5", "5.",
                                      "+3", " 7 ", "0x1A", "inf", "nan", "-inf", "1,2,3", "", ",", "1e", "--1", "1.2.3",
                                      "12345678901234567.5", "1d3", "-.5", "0.1234567890123456789", "4E+02", "-", "."};
    std::mt19937 Random(86);
    for (int K = 0; K < 300; ++K) {
        const double V = std::ldexp(double(Random()) / 4294967296.0 - 0.5, int(Random() % 80) - 40);
        static const char* const Forms[] = {"%.17g", "%.6f", "%g", "%.3e", " %.4f", "%.2f ", "%+.5f", "%.15g"};
        char Text[64];
        std::snprintf(Text, sizeof Text, Forms[Random() % std::size(Forms)], V);
        Texts.push_back(Text);
    }
    for (const std::string& Text : Texts) {
        double Got = 0, Expected = 0;
        ASSERT_EQ(TryNumber(Text, Got), TryStrToFloat(Text, Expected)) << Text;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(Got), std::bit_cast<std::uint64_t>(Expected)) << Text;
        bool Refused = false;
        try {
            Expected = ParseFloat(Text);
        } catch (const EConvertError&) {
            Refused = true;
        }
        ASSERT_EQ(TryParseFloat(Text, Got), !Refused) << Text;
        if (!Refused) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(Got), std::bit_cast<std::uint64_t>(Expected)) << Text;
        }
    }
}

TEST(ExchangeText, PlainIntegersReadAsTheGeneralReaderReadsThem) {
    for (const char* Text : {"0", "7", "-0", "-12", "010", "123456789", "-999999999", "1234567890", "2147483647",
                             "-2147483648", "2147483648", "", "-", "+5", " 5", "5 ", "0x1A", "$1A", "1.0", "1e3", "--1"}) {
        int Got = 0, Expected = 0;
        const bool Plain = TryPlainInt(Text, Got);
        const bool General = TryStrToInt(Text, Expected);
        // Plain text is a case of the general reader's, with the same value; the rest is left to it.
        if (Plain) {
            EXPECT_TRUE(General) << Text;
            EXPECT_EQ(Got, Expected) << Text;
        }
        EXPECT_EQ(Plain, std::string_view(Text).find_first_not_of("-0123456789") == std::string_view::npos && General &&
                             std::string_view(Text).size() - (Text[0] == '-') <= 9)
            << Text;
    }
}

TEST(ExchangeText, PrintableTextAndUtf8Prefix) {
    EXPECT_EQ(PrintableText("ab\x01\xff" "c\t\xc3\x85"), "ab\\x01\\xFFc\t\xc3\x85");
    EXPECT_EQ(PrintableText("abcdef", 3), "abc...");
    EXPECT_EQ(Utf8Prefix("ab\xc3\x85", 3), "ab");
    EXPECT_EQ(Utf8Prefix("ab\xc3\x85", 4), "ab\xc3\x85");
    EXPECT_EQ(Utf8Prefix("\xe2\x82\xac\xe2\x82\xac", 5), "\xe2\x82\xac");
}

}  // namespace
