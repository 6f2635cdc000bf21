// Blocks of many megabytes that the program fills at once (the samples of a curvature analysis).
// Memory the process touches for the first time costs the system a fault for every 4 KB page, which on
// a large block takes longer than filling it; such blocks are asked for in 2 MB pages where the system
// offers them, one fault per 2 MB, and their pages are made in one call when the block is taken (its
// user fills it at once, so no page is made in vain). Smaller blocks come from the ordinary heap.
#pragma once
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace sarnova {

// Bytes from which a block is asked for in large pages.
inline constexpr std::size_t LargeBlockBytes = std::size_t{2} << 20;

// The most the heap serves itself once KeepFreedHeapMemory asked it to: larger blocks it maps anew
// every time, a page fault for every 4 KB.
inline constexpr std::size_t HeapBlockBytes = std::size_t{32} << 20;

// Room for Bytes, in large pages from From bytes on; throws std::bad_alloc when there is none. Freed by
// FreeBlock with the same Bytes and From. A few blocks in large pages given back lately (up to 256 MB
// in all) are kept, their pages made, for the next blocks of their size or up to half less, which
// need not be faulted in and cleared again.
void* AllocateBlock(std::size_t Bytes, std::size_t From = LargeBlockBytes);
void FreeBlock(void* P, std::size_t Bytes, std::size_t From = LargeBlockBytes) noexcept;

// Makes the pages of the Bytes at P that are not made yet, in one call, for a user about to fill them:
// the system faults a page in at a time otherwise, which costs more than the filling. A hint: where
// the system cannot, the pages are made as they are touched, as before.
void MakePages(void* P, std::size_t Bytes) noexcept;

// The allocator of vectors whose room may grow to many megabytes. Items a vector makes without a value
// (resize, emplace_back()) are default-initialised: a store about to be overwritten is not zeroed first,
// and a class's own initialisers still run. Blocks from From bytes on come in large pages: for tables
// made again and again, HeapBlockBytes leaves those the heap keeps to the heap, which has them at hand.
template <typename T, std::size_t From = LargeBlockBytes>
class TLargeBlockAllocator {
public:
    using value_type = T;
    template <typename U>
    struct rebind {
        using other = TLargeBlockAllocator<U, From>;
    };
    TLargeBlockAllocator() = default;
    template <typename U>
    TLargeBlockAllocator(const TLargeBlockAllocator<U, From>&) noexcept {}

    T* allocate(std::size_t N) {
        if (N > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(AllocateBlock(N * sizeof(T), From));
    }
    void deallocate(T* P, std::size_t N) noexcept { FreeBlock(P, N * sizeof(T), From); }

    template <typename U>
    void construct(U* P) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(P)) U;
    }
    template <typename U, typename... TArgs>
    void construct(U* P, TArgs&&... Args) {
        ::new (static_cast<void*>(P)) U(std::forward<TArgs>(Args)...);
    }

    template <typename U>
    bool operator==(const TLargeBlockAllocator<U, From>&) const noexcept {
        return true;
    }
};

template <typename T, std::size_t From = LargeBlockBytes>
using TLargeVector = std::vector<T, TLargeBlockAllocator<T, From>>;

// Asks the heap to keep what it is given back, up to 256 MB at its end, and to serve blocks under 32 MB
// itself, so that tables made again after their like was freed (a hull object made anew at every edit
// of its hull, or for the next hull a window is given) find memory already made, instead of being
// faulted in afresh a page at a time (the system's heap returns memory from 128 KB on, and maps each
// block from 128 KB on anew, until the first large block it maps is freed). The hull object of a mesh
// of 400,000 facets holds some 70 to 90 MB, and takes some 140 MB while it is made: all of it is
// given back at once when it goes. The program asks once, as it starts.
void KeepFreedHeapMemory();

// Readies the heap for about Bytes of small blocks to come, a file's worth of entities: the room is
// taken at its end at once and given back, its pages asked for as large pages, so that the blocks
// that follow fill pages that the system makes 2 MB at a time, on first touch, instead of faulting
// each 4 KB in. Nothing is made before it is touched, so the memory in use is what it would have been.
// Only once the program asked for KeepFreedHeapMemory, which keeps that room for the heap; a hint
// otherwise, and up to 128 MB.
void PrepareHeap(std::size_t Bytes) noexcept;

}  // namespace sarnova
