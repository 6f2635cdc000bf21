#include "foundation/LargeBlocks.h"

#include <sys/mman.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <bit>
#include <cstdint>
#include <mutex>
#include <vector>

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

// The room a block of Bytes takes: from half a large page on, whole large pages (a block made in
// ordinary pages costs a fault each, which can take longer than the large page's clearing); below,
// rounded up to an eighth of its power of two and to whole pages. Tables of about the same size, as
// the same work done again makes them, so take the same room and can take each other's.
std::size_t RoomOf(std::size_t Bytes) {
    if (Bytes >= LargePage / 2) return RoundedUp(Bytes, LargePage);
    return RoundedUp(Bytes, std::max(SystemPage(), std::bit_floor(Bytes) / 8));
}

// Blocks given back are kept mapped for the next block of the same room, up to KeptAtMost bytes in
// all, the oldest unmapped first: memory the process has touched once costs nothing to fill again,
// where fresh memory costs the system a fault a page (or the clearing of large ones), which for work
// done again and again on the same data (a hull object made anew at every edit) can cost more than the
// work itself.
constexpr std::size_t KeptAtMost = std::size_t{128} << 20;

class TKeptBlocks {
public:
    void* Take(std::size_t Room) {
        const std::lock_guard<std::mutex> Lock(Guard);
        for (std::size_t I = Blocks.size(); I-- > 0;)
            if (Blocks[I].Room == Room) {
                void* P = Blocks[I].Start;
                Blocks.erase(Blocks.begin() + static_cast<std::ptrdiff_t>(I));
                Bytes -= Room;
                return P;
            }
        return nullptr;
    }
    // Keeps the block at P, unmapping the oldest kept ones beyond the limit (P itself when it is larger).
    void Keep(void* P, std::size_t Room) noexcept {
        const std::lock_guard<std::mutex> Lock(Guard);
        if (Room > KeptAtMost) {
            munmap(P, Room);
            return;
        }
        while (Bytes + Room > KeptAtMost) {
            munmap(Blocks.front().Start, Blocks.front().Room);
            Bytes -= Blocks.front().Room;
            Blocks.erase(Blocks.begin());
        }
        try {
            Blocks.push_back({P, Room});
            Bytes += Room;
        } catch (...) {
            munmap(P, Room);
        }
    }

private:
    struct TBlock {
        void* Start;
        std::size_t Room;
    };
    std::mutex Guard;
    std::vector<TBlock> Blocks;
    std::size_t Bytes = 0;
};

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
// The heap likewise keeps what is given back, up to 64 MB at its end, and takes tables under 32 MB
// from itself: by default it hands memory back from 128 KB on, so that a table made again after its
// like was freed is faulted in afresh page by page. (The default lets these limits grow with the
// largest block freed, to the same 32 MB; but blocks kept here are never freed to the heap.)
const bool HeapKept = [] {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    return true;
}();
#endif

TKeptBlocks& Kept() {
    // Never destroyed: a block may be given back while the program ends.
    static auto* Blocks = new TKeptBlocks;
    return *Blocks;
}

}  // namespace

void* AllocateBlock(std::size_t Bytes) {
    if (!Mapped || Bytes < LargeBlockBytes) return ::operator new(Bytes);
    const std::size_t Size = RoomOf(Bytes);
    if (void* P = Kept().Take(Size)) return P;
    // Mapped on a large-page boundary and cut to the block's own room: its whole large pages can be
    // large ones, the tail of a small block stays in ordinary pages. The advice is only a wish; a
    // system without large pages gives ordinary ones.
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

void FreeBlock(void* P, std::size_t Bytes) noexcept {
    if (P == nullptr) return;
    if (!Mapped || Bytes < LargeBlockBytes)
        ::operator delete(P);
    else
        Kept().Keep(P, RoomOf(Bytes));
}

}  // namespace sarnova
