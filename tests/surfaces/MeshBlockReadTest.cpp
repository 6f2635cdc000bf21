// A point net's block as the program writes it is read in one pass; any other text is refused by that
// pass and read the checked way. Where the one-pass read takes a generated block, the checked read
// (the count check, then the net's own reader) takes it too, with the same points bit for bit.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "foundation/BlockCount.h"
#include "foundation/OnePassReadChecks.h"
#include "foundation/TextFile.h"
#include "surfaces/PlainMeshText.h"
#include "surfaces/Surface.h"

namespace sarnova {
namespace {

std::string PointLine(std::mt19937& Random, bool Spoil) {
    char Text[96];
    std::uniform_real_distribution<double> Value(-1000, 1000);
    std::snprintf(Text, sizeof Text, "%13.6f %13.6f %13.6f %10.3f", Value(Random), Value(Random), Value(Random), 1.0);
    std::string Line = Text;
    if (!Spoil) return Line;
    switch (Random() % 8) {
        case 0: return Line + " 4.0";                  // a fifth number
        case 1: return Line.substr(0, Line.rfind(' '));  // three numbers
        case 2: return Line + "\t";
        case 3: return "1e3 2 3 1";
        case 4: return Line + " x";
        case 6: return "1.5-2.5 3 1";  // two numbers run together
        case 5: return "12345678901.123456 1 2 1";  // more digits than a short decimal holds
        default: return "-0.000 -0 0 1";
    }
}

TEST(MeshBlockRead, OnePassGivesWhatTheCheckedReadGivesOrLeavesTheBlockToIt) {
    std::mt19937 Random(88);
    TOnePassTally Tally;
    for (int Case = 0; Case < 1500; ++Case) {
        const int NU = static_cast<int>(Random() % 4), NV = static_cast<int>(Random() % 4);
        const int Spoilt = Random() % 3 == 0 ? static_cast<int>(Random() % (NU * NV + 2)) : -1;
        const int Shift = Random() % 6 == 0 ? static_cast<int>(Random() % 3) - 1 : 0;
        const char* Ends[] = {"\n", "\r\n", "\r"};
        const std::string End = Ends[Random() % 3];
        const bool SpacedCount = Random() % 8 == 0;
        std::string Text = "NumU=" + std::to_string(NU + Shift) + End + (SpacedCount ? "NumV= " : "NumV=") +
                           std::to_string(NV) + End;
        for (int K = 0; K < NU * NV; ++K) Text += PointLine(Random, K == Spoilt) + End;
        const char* After[] = {"Name=Net", "", "[TBox]", "1 2 3 1", "DrawParameters=FALSE"};
        const int AfterWay = static_cast<int>(Random() % 6);
        if (AfterWay < 5) Text += std::string(After[AfterWay]) + End;
        const bool Plain = Spoilt < 0 && Shift == 0 && !SpacedCount && AfterWay != 3;
        SCOPED_TRACE(Text);

        TTextReader Quick(Text), Checked(Text);
        TMesh QuickMesh(7, 5), CheckedMesh(7, 5);
        const bool QuickTook = LoadPlainMeshLines(Quick, QuickMesh);
        if (!QuickTook) {
            // Refused: the net as it was.
            EXPECT_EQ(QuickMesh.NumU(), 7);
            EXPECT_EQ(QuickMesh.NumV(), 5);
        }
        bool CheckedTook = true;
        try {
            CheckListCount(Checked, {.CountLines = 2});
            CheckedMesh.LoadFromText(Checked);
        } catch (const std::exception&) {
            CheckedTook = false;
        }
        if (!Tally.BothTook(Plain, QuickTook, CheckedTook, QuickMesh.PointCount(), Quick, Checked)) continue;
        ASSERT_EQ(QuickMesh.NumU(), CheckedMesh.NumU());
        ASSERT_EQ(QuickMesh.NumV(), CheckedMesh.NumV());
        ASSERT_EQ(QuickMesh.PointCount(), CheckedMesh.PointCount());
        for (int K = 0; K < QuickMesh.PointCount(); ++K) {
            const TRPoint &A = QuickMesh.PointByIndex(K), &B = CheckedMesh.PointByIndex(K);
            for (const auto& [P, Q] : {std::pair{A.X, B.X}, {A.Y, B.Y}, {A.Z, B.Z}, {A.W, B.W}})
                EXPECT_EQ(std::bit_cast<std::uint64_t>(P), std::bit_cast<std::uint64_t>(Q)) << K;
        }
    }
    Tally.ExpectBothWaysWalked(300);
}

// A subclass reads its own header first: the one-pass read is never its way.
TEST(MeshBlockRead, OnlyAPlainMeshIsReadInOnePass) {
    struct TOwnMesh : TMesh {
        TOwnMesh() : TMesh(0, 0) {}
    };
    TOwnMesh Mesh;
    TTextReader In("NumU=1\nNumV=1\n1.0 2.0 3.0 1.0\n\n");
    EXPECT_FALSE(LoadPlainMeshLines(In, Mesh));
    EXPECT_EQ(In.Mark().Pos, 0u);
}

}  // namespace
}  // namespace sarnova
