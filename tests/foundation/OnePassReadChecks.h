// The checks of a one-pass reader of a block against the checked read of the same text: where the
// one-pass read took the block, the checked read takes it too and stops at the same place; where it
// refused the block, it left it untouched; a block as the program writes it is always taken.
#pragma once
#include <gtest/gtest.h>

#include "foundation/TextFile.h"

namespace sarnova {

struct TOnePassTally {
    int PlainBlocks = 0, Taken = 0;

    // True when both reads took the block, for the caller to compare what they made. QuickItems is
    // what the one-pass read's target holds.
    bool BothTook(bool Plain, bool QuickTook, bool CheckedTook, int QuickItems, const TTextReader& Quick,
                  const TTextReader& Checked) {
        PlainBlocks += Plain;
        EXPECT_TRUE(!Plain || QuickTook) << "a block as the program writes it";
        if (!QuickTook) {
            EXPECT_EQ(QuickItems, 0);
            EXPECT_EQ(Quick.Mark().Pos, 0u);
            return false;
        }
        ++Taken;
        EXPECT_TRUE(CheckedTook);
        EXPECT_EQ(Quick.Mark().Pos, Checked.Mark().Pos);
        EXPECT_EQ(Quick.LineNumber(), Checked.LineNumber());
        return CheckedTook;
    }

    // Both ways were walked often.
    void ExpectBothWaysWalked(int Least) const {
        EXPECT_GT(PlainBlocks, Least);
        EXPECT_GT(Taken, PlainBlocks);
    }
};

}  // namespace sarnova
