#include "foundation/LargeBlocks.h"

#include <sys/mman.h>

#include <cstdlib>

namespace sarnova {

namespace {

constexpr std::size_t LargePage = std::size_t{2} << 20;

std::size_t RoundedToPages(std::size_t Bytes) { return (Bytes + LargePage - 1) / LargePage * LargePage; }

}  // namespace

void* AllocateBlock(std::size_t Bytes) {
    if (Bytes < LargeBlockBytes) return ::operator new(Bytes);
    // Whole large pages, so that every page of the block can be one; the advice is only a wish, and a
    // system without large pages gives ordinary ones.
    const std::size_t Rounded = RoundedToPages(Bytes);
    void* P = std::aligned_alloc(LargePage, Rounded);
    if (P == nullptr) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(P, Rounded, MADV_HUGEPAGE);
#endif
    return P;
}

void FreeBlock(void* P, std::size_t Bytes) noexcept {
    if (P == nullptr) return;
    if (Bytes < LargeBlockBytes)
        ::operator delete(P);
    else
        std::free(P);
}

}  // namespace sarnova
