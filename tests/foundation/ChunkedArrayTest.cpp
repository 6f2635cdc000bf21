#include <gtest/gtest.h>

#include <cstddef>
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
}

}  // namespace
}  // namespace sarnova
