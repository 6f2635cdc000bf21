#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/LargeBlocks.h"

#include <unistd.h>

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

// Large blocks given back are kept for later blocks of about their size, cut to it: blocks taken,
// given back and taken again in a mixed order, some smaller and some larger than those before them,
// are each wholly writable, and none reaches into another (each keeps its own pattern to the last
// byte while the others come and go).
TEST(LargeBlocksTest, BlocksGivenBackAndTakenAgainStayApart) {
    struct TBlock {
        char* At = nullptr;
        std::size_t Bytes = 0;
        char Mark = 0;
    };
    auto Take = [](std::size_t Bytes, char Mark) {
        TBlock B{static_cast<char*>(AllocateBlock(Bytes)), Bytes, Mark};
        std::fill(B.At, B.At + Bytes, Mark);
        return B;
    };
    auto Whole = [](const TBlock& B) {
        return std::all_of(B.At, B.At + B.Bytes, [&B](char C) { return C == B.Mark; });
    };
    const std::size_t Unit = LargeBlockBytes + 12345;
    std::vector<TBlock> Live;
    for (const std::size_t Times : {4, 3, 6, 2}) Live.push_back(Take(Times * Unit, static_cast<char>('a' + Live.size())));
    char Mark = 'k';
    // Each round gives back one block and takes two: one as large as it, one a little smaller.
    for (int Round = 0; Round < 6; ++Round) {
        const TBlock Gone = Live[static_cast<std::size_t>(Round) % Live.size()];
        Live.erase(Live.begin() + Round % static_cast<int>(Live.size()));
        FreeBlock(Gone.At, Gone.Bytes);
        Live.push_back(Take(Gone.Bytes, Mark++));
        Live.push_back(Take(Gone.Bytes * 3 / 4 + 8, Mark++));
        for (const TBlock& B : Live) ASSERT_TRUE(Whole(B)) << "block " << B.Mark << " in round " << Round;
        while (Live.size() > 5) {
            FreeBlock(Live.front().At, Live.front().Bytes);
            Live.erase(Live.begin());
        }
    }
    for (const TBlock& B : Live) FreeBlock(B.At, B.Bytes);
}

// Points come from a pool whose blocks are large ones once it has grown: points made past that, freed
// in a scattered order and made again, each keep their own values and lie apart from every other.
TEST(LargeBlocksTest, PooledPointsPastTheLargeBlocksStayWholeAndApart) {
    const int Count = static_cast<int>(6 * LargeBlockBytes / sizeof(TRPoint));
    std::vector<std::unique_ptr<TRPoint>> Points;
    const auto Make = [&Points](int K) {
        Points.push_back(std::make_unique<TRPoint>(TMVector{double(K), -double(K), 0.5 * K}));
        Points.back()->Tag = K;
    };
    for (int K = 0; K < Count; ++K) Make(K);
    for (std::size_t I = 0; I < Points.size(); I += 3) Points[I].reset();
    for (int K = Count; K < Count + Count / 3; ++K) Make(K);
    std::vector<std::uintptr_t> Places;
    for (const auto& P : Points) {
        if (!P) continue;
        const int K = P->Tag;
        ASSERT_TRUE(P->X == K && P->Y == -K && P->Z == 0.5 * K && P->W == 1.0) << "point " << K;
        Places.push_back(reinterpret_cast<std::uintptr_t>(P.get()));
    }
    std::sort(Places.begin(), Places.end());
    for (std::size_t I = 1; I < Places.size(); ++I) ASSERT_GE(Places[I] - Places[I - 1], sizeof(TRPoint));
}

// The heap readied for a file's worth of small blocks makes none of that room itself: memory comes
// as blocks fill it, and the blocks taken after it hold their values.
TEST(LargeBlocksTest, PreparedHeapMakesNoMemoryBeforeBlocksFillIt) {
    const auto Resident = [] {
        std::ifstream Statm("/proc/self/statm");
        long long Size = 0, Pages = -1;
        Statm >> Size >> Pages;
        return Pages * static_cast<long long>(sysconf(_SC_PAGESIZE));
    };
    if (Resident() < 0) GTEST_SKIP() << "no /proc/self/statm";
    KeepFreedHeapMemory();
    const long long MB = 1 << 20;
    const long long Before = Resident();
    PrepareHeap(96 * MB);
    EXPECT_LT(Resident() - Before, 4 * MB);
    using TBlock = std::array<std::uint64_t, 12>;
    std::vector<std::unique_ptr<TBlock>> Blocks(24 * MB / sizeof(TBlock));
    for (std::size_t K = 0; K < Blocks.size(); ++K) {
        Blocks[K] = std::make_unique<TBlock>();
        Blocks[K]->fill(K * 2654435761u);
    }
    for (std::size_t K = 0; K < Blocks.size(); ++K)
        ASSERT_TRUE(std::all_of(Blocks[K]->begin(), Blocks[K]->end(), [K](std::uint64_t V) { return V == K * 2654435761u; }));
    // The blocks' own memory with their headers and the list, not the room readied.
    EXPECT_LT(Resident() - Before, 64 * MB);
}
