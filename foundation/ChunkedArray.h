// An array kept in fixed blocks: it grows without moving what it holds (addresses of its elements
// stay valid while it grows) and without the spare room of a doubling vector, which for a mesh of
// millions of facets would be as large as the mesh itself. Its blocks come from a pool shared by all
// arrays of the type (TBlockPool), so arrays dropped and built anew reuse the same memory.
#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/LargeBlocks.h"

namespace sarnova {

template <class T, std::size_t BlockBits = 10>
class TChunkedArray {
    // Elements live in pooled memory, written before they are read and never destroyed one by one.
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    static constexpr std::size_t BlockSize = std::size_t{1} << BlockBits;

    TChunkedArray() = default;
    TChunkedArray(const TChunkedArray& Other) { assign(Other); }
    TChunkedArray& operator=(const TChunkedArray& Other) {
        if (&Other != this) assign(Other);
        return *this;
    }
    TChunkedArray(TChunkedArray&&) noexcept = default;
    TChunkedArray& operator=(TChunkedArray&&) noexcept = default;

    std::size_t size() const noexcept { return FSize; }
    bool empty() const noexcept { return FSize == 0; }
    T& operator[](std::size_t I) noexcept { return FBlocks[I >> BlockBits][I & (BlockSize - 1)]; }
    const T& operator[](std::size_t I) const noexcept { return FBlocks[I >> BlockBits][I & (BlockSize - 1)]; }
    T& back() noexcept { return (*this)[FSize - 1]; }

    void push_back(const T& V) { append() = V; }
    // A new last element, left as the block's memory holds it: the caller writes it whole. A place is
    // written before it is read, so a new block is not cleared first (for a list of a few facets
    // clearing the block cost more than the facets).
    T& append() {
        if ((FSize & (BlockSize - 1)) == 0 && (FSize >> BlockBits) == FBlocks.size())
            FBlocks.emplace_back(static_cast<T*>(Pool().Take()));
        return (*this)[FSize++];
    }
    // Drops the elements from N on; blocks no longer needed are given back.
    void resize_down(std::size_t N) noexcept {
        if (N >= FSize) return;
        FSize = N;
        FBlocks.resize((N + BlockSize - 1) >> BlockBits);
    }
    // Removes element I, moving the later ones down one place.
    void erase(std::size_t I) {
        for (std::size_t K = I + 1; K < FSize; ++K) (*this)[K - 1] = std::move((*this)[K]);
        resize_down(FSize - 1);
    }
    // Becomes a copy of Other.
    void assign(const TChunkedArray& Other) {
        clear();
        for (std::size_t I = 0; I < Other.size(); ++I) push_back(Other[I]);
    }
    void clear() noexcept {
        FBlocks.clear();
        FSize = 0;
    }
    void swap(TChunkedArray& Other) noexcept {
        FBlocks.swap(Other.FBlocks);
        std::swap(FSize, Other.FSize);
    }

private:
    // The pool of this type's blocks; never destroyed, so that arrays living until the program ends
    // can still give their blocks back.
    static TBlockPool& Pool() {
        static TBlockPool* const Blocks = new TBlockPool(sizeof(T) * BlockSize);
        return *Blocks;
    }
    struct TGiveBack {
        void operator()(T* Block) const noexcept { Pool().Give(Block); }
    };
    std::vector<std::unique_ptr<T[], TGiveBack>> FBlocks;
    std::size_t FSize = 0;
};

}  // namespace sarnova
