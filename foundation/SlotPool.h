// Fixed-size slots carved from large blocks, for the small objects the program makes by the million
// (points, facets): no allocator header per object, and objects made one after another lie side by
// side in memory.
#pragma once
#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "foundation/LargeBlocks.h"

namespace sarnova {

// Bytes of the pools of this thread: slots handed out, and blocks taken from the heap for them. Heap
// measurements count the slots in use rather than the blocks: a freed slot is used again.
struct TSlotPoolBytes {
    std::size_t InUse = 0;
    std::size_t Reserved = 0;
};

inline TSlotPoolBytes& SlotPoolBytes() {
    thread_local TSlotPoolBytes Bytes;
    return Bytes;
}

// Blocks of slots handed out one by one; freed slots wait in a list for the next request. The blocks
// stay for the life of the program (reachable from here), as a heap would keep them too. The first
// blocks are small ones from the heap; a pool that has grown to a few large pages takes blocks of large
// pages (LargeBlocks.h), made in one go: a file of a million points or a hull of a million facets
// would otherwise wait for the system to fault its memory in 4 KB at a time. The last block's unused
// room is then at most a large page, a quarter of the pool at most.
template <std::size_t Size, std::size_t Align>
class TSlotPool {
public:
    // One pool per thread (an object freed on another thread than it was made on only changes
    // pools), never destroyed: objects held by static objects are freed after every thread-local is
    // gone.
    static TSlotPool& Local() {
        thread_local TSlotPool* Pool = new TSlotPool;
        return *Pool;
    }

    void* Take() {
        TSlot* Slot = FFree;
        if (Slot != nullptr) {
            FFree = Slot->Next;
        } else {
            // Slots never handed out come from the newest block in order, untouched until taken.
            if (FFresh == FFreshEnd) NewBlock();
            if (FFresh == FMade) MakeNextPages();
            Slot = FFresh++;
        }
        SlotPoolBytes().InUse += sizeof(TSlot);
        return Slot;
    }

    void Give(void* P) noexcept {
        auto* Slot = static_cast<TSlot*>(P);
        Slot->Next = FFree;
        FFree = Slot;
        SlotPoolBytes().InUse -= sizeof(TSlot);
    }

private:
    union TSlot {
        TSlot* Next;
        alignas(Align) unsigned char Storage[Size];
    };
    static constexpr std::size_t BlockSlots = 4096;
    static constexpr std::size_t LargeSlots = LargeBlockBytes / sizeof(TSlot);
    static_assert(alignof(TSlot) <= alignof(std::max_align_t));

    // The pages of the next MadeBytes of the newest block, made in one call as the first slot in them
    // is taken: the slots are taken in order, each written at once.
    void MakeNextPages() {
        const std::size_t Left = static_cast<std::size_t>(FFreshEnd - FFresh);
        const std::size_t Slots = std::min(Left, MadeBytes / sizeof(TSlot));
        MakePages(FFresh, Slots * sizeof(TSlot));
        FMade = FFresh + Slots;
    }

    // A block's slots are left uninitialised: each slot is written when taken.
    void NewBlock() {
        const bool Large = FReserved >= 4 * LargeBlockBytes;
        const std::size_t Slots = Large ? LargeSlots : BlockSlots;
        auto* Block = static_cast<TSlot*>(Large ? AllocateBlock(LargeBlockBytes) : ::operator new(Slots * sizeof(TSlot)));
        FBlocks.push_back(Block);
        FReserved += Slots * sizeof(TSlot);
        SlotPoolBytes().Reserved += Slots * sizeof(TSlot);
        FFresh = Block;
        FFreshEnd = Block + Slots;
        // A block of large pages is made whole when it is taken. The pages of a pool's first block
        // come as they are touched: a document of a few points takes no more than it fills.
        FMade = Large || FBlocks.size() == 1 ? FFreshEnd : Block;
    }

    TSlot* FFree = nullptr;
    TSlot* FFresh = nullptr;
    TSlot* FFreshEnd = nullptr;
    // The slots of the newest block before this one lie in pages already made.
    TSlot* FMade = nullptr;
    static constexpr std::size_t MadeBytes = std::size_t{64} << 10;
    // Never given back: the pool lives as long as the program.
    std::vector<TSlot*> FBlocks;
    std::size_t FReserved = 0;
};

// The class-specific operator new and delete of T through the pool of its size; objects of another
// size (descendants with fields of their own) go to the global heap. Under the address sanitizer
// every object goes to the heap, so that a use after free is caught.
template <class T>
void* PooledNew(std::size_t Size) {
#if defined(__SANITIZE_ADDRESS__)
    return ::operator new(Size);
#else
    if (Size != sizeof(T)) return ::operator new(Size);
    return TSlotPool<sizeof(T), alignof(T)>::Local().Take();
#endif
}

template <class T>
void PooledDelete(void* P, std::size_t Size) noexcept {
    if (P == nullptr) return;
#if defined(__SANITIZE_ADDRESS__)
    ::operator delete(P, Size);
#else
    if (Size != sizeof(T))
        ::operator delete(P, Size);
    else
        TSlotPool<sizeof(T), alignof(T)>::Local().Give(P);
#endif
}

}  // namespace sarnova
