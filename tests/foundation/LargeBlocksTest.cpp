#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "foundation/LargeBlocks.h"

using namespace sarnova;

// A vector grows through ordinary and large blocks, is moved and swapped between them and shrinks
// back: every value stays, and each block goes back the way it came (the sanitised build checks that).
TEST(LargeBlocksTest, VectorsKeepTheirValuesAcrossOrdinaryAndLargeBlocks) {
    const std::size_t Large = 3 * LargeBlockBytes / sizeof(std::uint64_t);
    TLargeVector<std::uint64_t> A;
    for (std::uint64_t K = 0; K < Large; ++K) A.push_back(K * 2654435761u);
    TLargeVector<std::uint64_t> Small(10, 7);
    std::swap(A, Small);
    ASSERT_EQ(Small.size(), Large);
    for (std::uint64_t K = 0; K < Large; K += 4093) ASSERT_EQ(Small[K], K * 2654435761u);
    EXPECT_EQ(A, TLargeVector<std::uint64_t>(10, 7));
    Small.resize(100);
    Small.shrink_to_fit();
    EXPECT_EQ(Small.back(), std::uint64_t{99} * 2654435761u);
    A = std::move(Small);
    EXPECT_EQ(A.size(), 100u);
    // A block just below and just at the size from which large pages are asked for.
    for (const std::size_t Bytes : {LargeBlockBytes - 8, LargeBlockBytes}) {
        TLargeVector<char> B(Bytes, 'x');
        EXPECT_EQ(B.front(), 'x');
        EXPECT_EQ(B.back(), 'x');
    }
}
