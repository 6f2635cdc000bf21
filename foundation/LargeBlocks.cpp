#include "foundation/LargeBlocks.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>

namespace sarnova {

namespace {

constexpr std::size_t LargePage = std::size_t{2} << 20;

std::size_t RoundedUp(std::size_t Bytes, std::size_t Unit) { return (Bytes + Unit - 1) / Unit * Unit; }

std::size_t SystemPage() {
    static const std::size_t Page = [] {
        const long Size = sysconf(_SC_PAGESIZE);
        return Size > 0 ? static_cast<std::size_t>(Size) : std::size_t{4096};
    }();
    return Page;
}

// Under the address sanitizer every block comes from the heap, so that its bounds are checked.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool Mapped = false;
#else
constexpr bool Mapped = true;
#endif

}  // namespace

void* AllocateBlock(std::size_t Bytes) {
    if (!Mapped || Bytes < LargeBlockBytes) return ::operator new(Bytes);
    // Mapped on a large-page boundary and cut to the block's own pages: its whole large pages can be
    // large ones, its tail stays in ordinary pages, and it takes no more memory than it asks for. The
    // advice is only a wish; a system without large pages gives ordinary ones.
    const std::size_t Size = RoundedUp(Bytes, SystemPage());
    const std::size_t Span = Size + LargePage;
    void* Map = mmap(nullptr, Span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (Map == MAP_FAILED) throw std::bad_alloc();
    const auto First = reinterpret_cast<std::uintptr_t>(Map);
    const std::uintptr_t Start = RoundedUp(First, LargePage), End = Start + Size;
    if (Start > First) munmap(Map, Start - First);
    if (First + Span > End) munmap(reinterpret_cast<void*>(End), First + Span - End);
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void*>(Start), Size, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    // Its pages made at once, in one call instead of one fault each: its user is about to fill it.
    madvise(reinterpret_cast<void*>(Start), Size, MADV_POPULATE_WRITE);
#endif
    return reinterpret_cast<void*>(Start);
}

// A large block's head, in its first bytes; its blocks follow.
struct TBlockPool::TLarge {
    TLarge* Next = nullptr;
    TLarge* Previous = nullptr;
    void* Free = nullptr;  // blocks given back, linked through their first bytes
    std::size_t Cut = 0;   // blocks cut so far
    std::size_t Used = 0;  // blocks taken and not given back
    bool Open = false;     // in the list of large blocks with a block to take
};

namespace {

constexpr std::size_t LargeHead = 64;
static_assert(sizeof(void*) <= LargeHead);

}  // namespace

TBlockPool::TBlockPool(std::size_t ABlockBytes, std::size_t Spare)
    : FBlockBytes(RoundedUp(std::max<std::size_t>(ABlockBytes, sizeof(void*)), alignof(std::max_align_t))),
      FBlocksPerLarge((LargePage - LargeHead) / FBlockBytes), FSpare(Spare) {}

void TBlockPool::Unlink(TLarge* L) noexcept {
    if (L->Previous != nullptr)
        L->Previous->Next = L->Next;
    else
        FOpen = L->Next;
    if (L->Next != nullptr) L->Next->Previous = L->Previous;
    L->Next = L->Previous = nullptr;
    L->Open = false;
}

void* TBlockPool::Take() {
    if (!Mapped || FBlocksPerLarge == 0) return ::operator new(FBlockBytes);
    if (FOpen == nullptr) {
        void* Room = AllocateBlock(LargePage);
        FOpen = ::new (Room) TLarge();
        FOpen->Open = true;
        ++FHeld;
        ++FEmpty;
    }
    TLarge* L = FOpen;
    if (L->Used == 0) --FEmpty;
    void* Block;
    if (L->Free != nullptr) {
        Block = L->Free;
        L->Free = *static_cast<void**>(Block);
    } else {
        Block = reinterpret_cast<char*>(L) + LargeHead + L->Cut * FBlockBytes;
        ++L->Cut;
    }
    ++L->Used;
    if (L->Free == nullptr && L->Cut == FBlocksPerLarge) Unlink(L);
    return Block;
}

void TBlockPool::Give(void* Block) noexcept {
    if (Block == nullptr) return;
    if (!Mapped || FBlocksPerLarge == 0) {
        ::operator delete(Block);
        return;
    }
    auto* L = reinterpret_cast<TLarge*>(reinterpret_cast<std::uintptr_t>(Block) & ~(std::uintptr_t{LargePage} - 1));
    *static_cast<void**>(Block) = L->Free;
    L->Free = Block;
    if (!L->Open) {
        L->Next = FOpen;
        if (FOpen != nullptr) FOpen->Previous = L;
        FOpen = L;
        L->Open = true;
    }
    if (--L->Used != 0) return;
    if (FEmpty < FSpare) {
        ++FEmpty;
        return;
    }
    Unlink(L);
    L->~TLarge();
    FreeBlock(L, LargePage);
    --FHeld;
}

void FreeBlock(void* P, std::size_t Bytes) noexcept {
    if (P == nullptr) return;
    if (!Mapped || Bytes < LargeBlockBytes)
        ::operator delete(P);
    else
        munmap(P, RoundedUp(Bytes, SystemPage()));
}

}  // namespace sarnova
