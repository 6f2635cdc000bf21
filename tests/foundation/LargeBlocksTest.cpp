#include <gtest/gtest.h>

#include <algorithm>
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

// A block given back is handed out again for a table of about its size: what the last user left in it
// never shows through a vector made with a value, and blocks of other sizes stay apart.
TEST(LargeBlocksTest, BlocksGivenBackComeBackWithTheValuesAskedFor) {
    for (const std::size_t Count : {LargeBlockBytes / 8, 3 * LargeBlockBytes / 8 + 5, std::size_t{5} << 20}) {
        const std::uint64_t* Place = nullptr;
        {
            TLargeVector<std::uint64_t> Used(Count, ~std::uint64_t{0});
            Place = Used.data();
        }
        TLargeVector<std::uint64_t> Again(Count, 0);
        TLargeVector<std::uint64_t> Other(Count / 2 + 1, 3);
        EXPECT_NE(static_cast<const void*>(Other.data()), static_cast<const void*>(Place));
        EXPECT_EQ(std::count(Again.begin(), Again.end(), 0u), static_cast<std::ptrdiff_t>(Count));
        EXPECT_EQ(std::count(Other.begin(), Other.end(), 3u), static_cast<std::ptrdiff_t>(Other.size()));
        // The tables of one size taken and given back in turn: each fills its own block.
        for (int Round = 0; Round < 3; ++Round) {
            TLargeVector<std::uint64_t> A(Count, Round), B(Count, Round + 10);
            ASSERT_NE(A.data(), B.data());
            EXPECT_EQ(A.back(), static_cast<std::uint64_t>(Round));
            EXPECT_EQ(B.front(), static_cast<std::uint64_t>(Round + 10));
        }
    }
}
