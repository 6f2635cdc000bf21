#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

#include "foundation/ChunkedArray.h"

namespace sarnova {
namespace {

// Growing past the small blocks and into full ones neither moves an element nor changes one; cutting
// back to any size and growing again reads as a plain vector would.
TEST(ChunkedArrayTest, ElementsStayInPlaceThroughSmallAndFullBlocks) {
    TChunkedArray<std::size_t> A;
    std::vector<const std::size_t*> Address;
    const std::size_t Count = 3 * TChunkedArray<std::size_t>::BlockSize + 7;
    for (std::size_t I = 0; I < Count; ++I) {
        A.push_back(I * 7 + 1);
        Address.push_back(&A[I]);
    }
    ASSERT_EQ(A.size(), Count);
    for (std::size_t I = 0; I < Count; ++I) {
        ASSERT_EQ(A[I], I * 7 + 1) << I;
        ASSERT_EQ(&A[I], Address[I]) << I;
    }
    for (std::size_t Cut : {std::size_t{2500}, std::size_t{1025}, std::size_t{1024}, std::size_t{1023}, std::size_t{512},
                            std::size_t{33}, std::size_t{32}, std::size_t{17}, std::size_t{16}, std::size_t{15}, std::size_t{0}}) {
        A.resize_down(Cut);
        ASSERT_EQ(A.size(), Cut);
        for (std::size_t I = 0; I < Cut; ++I) ASSERT_EQ(A[I], I * 7 + 1) << Cut << " " << I;
        for (std::size_t I = Cut; I < Cut + 40; ++I) A.push_back(I * 7 + 1);
        for (std::size_t I = 0; I < Cut + 40; ++I) ASSERT_EQ(A[I], I * 7 + 1) << Cut << " " << I;
        A.resize_down(Cut);
    }
    EXPECT_TRUE(A.empty());
}

TEST(ChunkedArrayTest, EraseAndCopyAcrossTheFirstFullBlock) {
    TChunkedArray<int> A;
    std::vector<int> Oracle;
    for (int I = 0; I < 1100; ++I) {
        A.push_back(I);
        Oracle.push_back(I);
    }
    for (std::size_t At : {std::size_t{1050}, std::size_t{1023}, std::size_t{16}, std::size_t{0}}) {
        A.erase(At);
        Oracle.erase(Oracle.begin() + static_cast<std::ptrdiff_t>(At));
    }
    const TChunkedArray<int> Copy = A;
    ASSERT_EQ(Copy.size(), Oracle.size());
    for (std::size_t I = 0; I < Oracle.size(); ++I) ASSERT_EQ(Copy[I], Oracle[I]) << I;
    // Copies of arrays ending in every kind of block, grown again past their last block: each
    // holds what its source holds, and the source keeps it.
    for (const std::size_t Count : {0, 1, 16, 17, 48, 1023, 1024, 1025, 2048, 3001}) {
        TChunkedArray<int> Source;
        for (std::size_t I = 0; I < Count; ++I) Source.push_back(static_cast<int>(I));
        TChunkedArray<int> Grown;
        Grown.push_back(-1);
        Grown = Source;
        for (int I = 0; I < 1100; ++I) Grown.push_back(static_cast<int>(Count) + I);
        ASSERT_EQ(Grown.size(), Count + 1100) << Count;
        for (std::size_t I = 0; I < Grown.size(); ++I) ASSERT_EQ(Grown[I], static_cast<int>(I)) << Count << " at " << I;
        ASSERT_EQ(Source.size(), Count);
        for (std::size_t I = 0; I < Count; ++I) ASSERT_EQ(Source[I], static_cast<int>(I)) << Count;
    }
}

// Moving hands the blocks over and leaves the source empty and fit to fill again (a moved-from array
// that kept its count would read and write through blocks it no longer has); moving an array onto
// itself keeps it.
TEST(ChunkedArrayTest, MovedFromArrayIsEmptyAndFitToFillAgain) {
    auto Filled = [](std::size_t Count) {
        TChunkedArray<int> A;
        for (std::size_t I = 0; I < Count; ++I) A.push_back(static_cast<int>(I));
        return A;
    };
    auto Holds = [](const TChunkedArray<int>& A, std::size_t Count, int From) {
        if (A.size() != Count) return false;
        for (std::size_t I = 0; I < Count; ++I)
            if (A[I] != From + static_cast<int>(I)) return false;
        return true;
    };
    for (const std::size_t Count : {std::size_t{0}, std::size_t{5}, std::size_t{40}, std::size_t{1500}}) {
        TChunkedArray<int> Source = Filled(Count);
        TChunkedArray<int> Moved(std::move(Source));
        EXPECT_TRUE(Holds(Moved, Count, 0)) << Count;
        EXPECT_TRUE(Source.empty()) << Count;
        for (int I = 0; I < 1100; ++I) Source.push_back(7 + I);
        EXPECT_TRUE(Holds(Source, 1100, 7)) << Count;

        TChunkedArray<int> Target = Filled(30);
        Target = std::move(Moved);
        EXPECT_TRUE(Holds(Target, Count, 0)) << Count;
        EXPECT_TRUE(Moved.empty()) << Count;
        Moved.push_back(3);
        EXPECT_TRUE(Holds(Moved, 1, 3)) << Count;

        TChunkedArray<int>& Same = Target;
        Target = std::move(Same);
        EXPECT_TRUE(Holds(Target, Count, 0)) << Count;
    }
}

}  // namespace
}  // namespace sarnova
