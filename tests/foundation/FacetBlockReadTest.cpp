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

// Meshes of a few thousand facets whose corners are shared (a grid of triangles and quadrilaterals,
// with zeros of both signs, a few loose facets, the facets maybe twice over): the one-pass read numbers every corner as the
// checked read does, and the list it leaves finds its positions as the other list does when more
// facets come.
TEST(FacetBlockRead, SharedCornersAreNumberedAsTheCheckedReadNumbersThem) {
    std::mt19937 Random(4);
    for (int Case = 0; Case < 6; ++Case) {
        const int NX = 10 + static_cast<int>(Random() % 60), NZ = 5 + static_cast<int>(Random() % 40);
        std::vector<std::string> Points;
        for (int I = 0; I <= NX; ++I)
            for (int J = 0; J <= NZ; ++J) {
                char Text[96];
                std::snprintf(Text, sizeof Text, "%.3f %s %.3f", 0.5 * I, J == 0 ? (I % 2 ? "-0.000" : "0.000") : std::to_string(J).c_str(),
                              std::uniform_real_distribution<double>(-1, 1)(Random));
                Points.emplace_back(Text);
            }
        auto At = [&](int I, int J) { return Points[static_cast<std::size_t>(I * (NZ + 1) + J)]; };
        std::vector<std::string> Lines;
        for (int I = 0; I < NX; ++I)
            for (int J = 0; J < NZ; ++J) {
                if (Random() % 3 == 0) {
                    Lines.push_back("4 " + At(I, J) + " " + At(I + 1, J) + " " + At(I + 1, J + 1) + " " + At(I, J + 1));
                } else {
                    Lines.push_back("3 " + At(I, J) + " " + At(I + 1, J) + " " + At(I + 1, J + 1));
                    Lines.push_back("3 " + At(I, J) + " " + At(I + 1, J + 1) + " " + At(I, J + 1));
                }
                if (Random() % 50 == 0) Lines.push_back("3 " + Number(Random, false) + " 1.000 2.000 3.000 4.000 5.000 6.000 7.000 8.000");
            }
        // Every facet twice in half the cases: far fewer positions than a closed mesh of that many
        // facets has.
        const int Times = 1 + Case % 2;
        std::string Text = "NumberofPolygons=" + std::to_string(Times * Lines.size()) + "\n";
        for (const std::string& Line : Lines)
            for (int T = 0; T < Times; ++T) Text += Line + "\n";
        Text += "Name=Hull\n";
        TTextReader Quick(Text), Checked(Text);
        TPolygonList QuickList, CheckedList;
        ASSERT_TRUE(LoadPlainFacetLines(Quick, QuickList));
        CheckedList.LoadFromText(Checked);
        // More facets after the read: corners met before and new ones.
        TPolygon F(0);
        for (int K = 0; K < 500; ++K) {
            for (int C = 0; C < 3; ++C) {
                const TFacetRef From = CheckedList.Polygon(static_cast<int>(Random() % static_cast<unsigned>(CheckedList.Count())));
                const TFacetCorner& P = From.StoredCorner(C);
                F.Corner(C)->SetXYZ(P.X, K % 2 ? P.Y : P.Y + 0.25, P.Z);
            }
            QuickList.Add(F);
            CheckedList.Add(F);
        }
        ASSERT_EQ(QuickList.Count(), CheckedList.Count());
        ASSERT_EQ(QuickList.VertexCount(), CheckedList.VertexCount());
        for (int I = 0; I < QuickList.Count(); ++I)
            for (int C = 0; C < 4; ++C)
                ASSERT_EQ(QuickList.Polygon(I).VertexNumber(C), CheckedList.Polygon(I).VertexNumber(C)) << I << " " << C;
        for (int V = 0; V < QuickList.VertexCount(); ++V) {
            EXPECT_EQ(Bits(QuickList.Vertex(V).X), Bits(CheckedList.Vertex(V).X));
            EXPECT_EQ(Bits(QuickList.Vertex(V).Y), Bits(CheckedList.Vertex(V).Y));
        }
    }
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
