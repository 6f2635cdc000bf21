#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>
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

// Blocks of a pool hold their contents apart across several large blocks; a store dropped and built
// again takes the blocks it gave back (no more large blocks held), and once every block is back only
// the spare large blocks stay held. Under the address sanitizer every block is a heap block (no large
// blocks held), whose bounds the sanitizer checks.
TEST(LargeBlocksTest, PoolBlocksAreReusedAndLargeBlocksBeyondTheSpareGoBack) {
    constexpr std::size_t Bytes = 300000, Blocks = 40, Spare = 2;
    TBlockPool Pool(Bytes, Spare);
    const bool Large = [&] {
        void* P = Pool.Take();
        const bool Held = Pool.LargeBlocksHeld() > 0;
        Pool.Give(P);
        return Held;
    }();
    std::vector<void*> Taken;
    const auto Fill = [&] {
        for (std::size_t K = 0; K < Blocks; ++K) {
            Taken.push_back(Pool.Take());
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(Taken.back()) % alignof(std::max_align_t), 0u);
            auto* Words = static_cast<std::uint64_t*>(Taken.back());
            Words[0] = Words[Bytes / 8 - 1] = K * 2654435761u;
        }
        for (std::size_t K = 0; K < Blocks; ++K) {
            const auto* Words = static_cast<const std::uint64_t*>(Taken[K]);
            ASSERT_EQ(Words[0], K * 2654435761u);
            ASSERT_EQ(Words[Bytes / 8 - 1], K * 2654435761u);
        }
    };
    Fill();
    const std::size_t Held = Pool.LargeBlocksHeld();
    // Every other block back, then taken again: the same large blocks serve.
    for (std::size_t K = 0; K < Blocks; K += 2) Pool.Give(Taken[K]);
    for (std::size_t K = 0; K < Blocks; K += 2) Taken[K] = Pool.Take();
    EXPECT_EQ(Pool.LargeBlocksHeld(), Held);
    for (void* P : Taken) Pool.Give(P);
    Taken.clear();
    Fill();
    EXPECT_EQ(Pool.LargeBlocksHeld(), Held);
    for (void* P : Taken) Pool.Give(P);
    if (Large) {
        EXPECT_GE(Held, Blocks * Bytes / LargeBlockBytes);
        EXPECT_EQ(Pool.LargeBlocksHeld(), Spare);
    } else {
        EXPECT_EQ(Held, 0u);
    }
    Pool.Give(nullptr);
}
