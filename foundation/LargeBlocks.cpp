#include "foundation/LargeBlocks.h"

#include <sys/mman.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <utility>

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

// Mapped blocks given back lately, their pages made, for the next blocks of about their size (a
// hull object's tables, made again for the next hull or edit): a few, up to KeptMost bytes in all,
// the oldest given up first.
constexpr std::size_t KeptMost = std::size_t{256} << 20;
struct TKeptBlock {
    void* At = nullptr;
    std::size_t Size = 0;
};
std::mutex KeptLock;
std::array<TKeptBlock, 4> Kept;

// The least kept block of Size bytes or up to twice as many, cut to Size; nullptr when there is none.
// The least, so that a block kept for a larger table of the same maker is there when it asks for it.
void* TakeKept(std::size_t Size) {
    const std::lock_guard<std::mutex> Lock(KeptLock);
    TKeptBlock* Best = nullptr;
    for (TKeptBlock& K : Kept)
        if (K.At && K.Size >= Size && K.Size / 2 <= Size && (!Best || K.Size < Best->Size)) Best = &K;
    if (!Best) return nullptr;
    void* const At = Best->At;
    if (Best->Size > Size) munmap(static_cast<char*>(At) + Size, Best->Size - Size);
    *Best = {};
    return At;
}

// Keeps the block At of Size bytes for later, giving up the oldest ones past the room.
void Keep(void* At, std::size_t Size) {
    const std::lock_guard<std::mutex> Lock(KeptLock);
    if (Size > KeptMost) {
        munmap(At, Size);
        return;
    }
    // The newest first: the last one shifted out.
    TKeptBlock Next{At, Size};
    std::size_t Total = 0;
    for (TKeptBlock& K : Kept) {
        std::swap(K, Next);
        if (K.At && Total + K.Size > KeptMost) {
            munmap(K.At, K.Size);
            K = {};
        }
        Total += K.Size;
    }
    if (Next.At) munmap(Next.At, Next.Size);
}

}  // namespace

void* AllocateBlock(std::size_t Bytes, std::size_t From) {
    if (!Mapped || Bytes < std::max(From, LargeBlockBytes)) return ::operator new(Bytes);
    // Mapped on a large-page boundary and cut to the block's own pages: its whole large pages can be
    // large ones, its tail stays in ordinary pages, and it takes no more memory than it asks for. The
    // advice is only a wish; a system without large pages gives ordinary ones.
    const std::size_t Size = RoundedUp(Bytes, SystemPage());
    if (void* const Again = TakeKept(Size)) return Again;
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

void MakePages(void* P, std::size_t Bytes) noexcept {
#if defined(MADV_POPULATE_WRITE) && !defined(__SANITIZE_ADDRESS__)
    if (Bytes == 0) return;
    const auto From = reinterpret_cast<std::uintptr_t>(P) / SystemPage() * SystemPage();
    const std::uintptr_t To = RoundedUp(reinterpret_cast<std::uintptr_t>(P) + Bytes, SystemPage());
    madvise(reinterpret_cast<void*>(From), To - From, MADV_POPULATE_WRITE);
#else
    (void)P;
    (void)Bytes;
#endif
}

void FreeBlock(void* P, std::size_t Bytes, std::size_t From) noexcept {
    if (P == nullptr) return;
    if (!Mapped || Bytes < std::max(From, LargeBlockBytes))
        ::operator delete(P);
    else
        Keep(P, RoundedUp(Bytes, SystemPage()));
}

namespace {
bool HeapKeepsFreed = false;
}

void KeepFreedHeapMemory() {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(HeapBlockBytes));
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    HeapKeepsFreed = true;
#endif
}

void PrepareHeap(std::size_t Bytes) noexcept {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && defined(MADV_HUGEPAGE)
    if (!HeapKeepsFreed) return;
    Bytes = std::min(Bytes, std::size_t{128} << 20);
    // In pieces the heap serves itself, which lie one after another at its end; given back the last
    // first, they join its free end again, which the heap keeps (well under the 256 MB it trims at).
    // The large page where one piece meets the next holds the heap's note of the next and is made
    // in small pages.
    constexpr std::size_t Piece = HeapBlockBytes - LargePage;
    std::array<void*, 8> Pieces{};
    std::size_t Taken = 0;
    for (std::size_t Left = Bytes; Left >= LargePage && Taken < Pieces.size(); ++Taken) {
        const std::size_t Size = std::min(Left, Piece);
        Pieces[Taken] = std::malloc(Size);
        if (!Pieces[Taken]) break;
        Left -= Size;
        // The whole large pages inside the piece; its untouched pages are not made by the advice.
        const auto First = reinterpret_cast<std::uintptr_t>(Pieces[Taken]);
        const std::uintptr_t Start = RoundedUp(First, LargePage), End = (First + Size) / LargePage * LargePage;
        if (End > Start) madvise(reinterpret_cast<void*>(Start), End - Start, MADV_HUGEPAGE);
    }
    while (Taken > 0) std::free(Pieces[--Taken]);
#else
    (void)Bytes;
#endif
}

}  // namespace sarnova
