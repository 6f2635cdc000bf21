// An array kept in fixed blocks: it grows without moving what it holds (addresses of its elements
// stay valid while it grows) and without the spare room of a doubling vector, which for a mesh of
// millions of facets would be as large as the mesh itself. The first block's worth of places comes
// in smaller blocks that double from 16 places: a mesh of a few facets (one small patch of thousands
// in a surface) holds a few hundred bytes instead of whole blocks it barely uses.
#pragma once
#include <algorithm>
#include <bit>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace sarnova {

template <class T, std::size_t BlockBits = 10>
class TChunkedArray {
public:
    static constexpr std::size_t BlockSize = std::size_t{1} << BlockBits;

    TChunkedArray() = default;
    TChunkedArray(const TChunkedArray& Other) { assign(Other); }
    TChunkedArray& operator=(const TChunkedArray& Other) {
        if (&Other != this) assign(Other);
        return *this;
    }
    // The array moved from is left empty.
    TChunkedArray(TChunkedArray&& Other) noexcept { swap(Other); }
    TChunkedArray& operator=(TChunkedArray&& Other) noexcept {
        if (&Other != this) {
            clear();
            swap(Other);
        }
        return *this;
    }

    std::size_t size() const noexcept { return FSize; }
    bool empty() const noexcept { return FSize == 0; }
    T& operator[](std::size_t I) noexcept { return At(I); }
    const T& operator[](std::size_t I) const noexcept { return At(I); }
    T& back() noexcept { return (*this)[FSize - 1]; }

    void push_back(const T& V) { append() = V; }
    // A new last element, left as the block's memory holds it: the caller writes it whole. A place is
    // written before it is read, so a new block is not cleared first (for a list of a few facets
    // clearing the block cost more than the facets).
    T& append() {
        if (FSize == FCapacity) [[unlikely]] {
            FCapacity = Capacity(FBlocks.size() + 1);
            FBlocks.push_back(std::make_unique_for_overwrite<T[]>(FCapacity - FSize));
        }
        return (*this)[FSize++];
    }
    // Drops the elements from N on; blocks no longer needed are freed.
    void resize_down(std::size_t N) noexcept {
        if (N >= FSize) return;
        FSize = N;
        FBlocks.resize(N == 0 ? 0 : BlockOf(N - 1) + 1);
        FCapacity = Capacity(FBlocks.size());
    }
    // Removes element I, moving the later ones down one place.
    void erase(std::size_t I) {
        for (std::size_t K = I + 1; K < FSize; ++K) (*this)[K - 1] = std::move((*this)[K]);
        resize_down(FSize - 1);
    }
    // Becomes a copy of Other, in blocks like Other's (as many as its elements fill), copied block by
    // block.
    void assign(const TChunkedArray& Other) {
        clear();
        const std::size_t Blocks = Other.FSize == 0 ? 0 : BlockOf(Other.FSize - 1) + 1;
        FBlocks.reserve(Blocks);
        for (std::size_t B = 0; B < Blocks; ++B) {
            const std::size_t First = Capacity(B), Places = Capacity(B + 1) - First;
            FBlocks.push_back(std::make_unique_for_overwrite<T[]>(Places));
            const T* From = Other.FBlocks[B].get();
            std::copy(From, From + std::min(Places, Other.FSize - First), FBlocks.back().get());
        }
        FSize = Other.FSize;
        FCapacity = Capacity(Blocks);
    }
    void clear() noexcept {
        FBlocks.clear();
        FSize = 0;
        FCapacity = 0;
    }
    void swap(TChunkedArray& Other) noexcept {
        FBlocks.swap(Other.FBlocks);
        std::swap(FSize, Other.FSize);
        std::swap(FCapacity, Other.FCapacity);
    }

private:
    // Blocks 0 and 1 hold 2^SmallBits places each, every further small block twice the one before,
    // up to SmallBlocks blocks that together hold BlockSize places; full blocks follow.
    static constexpr std::size_t SmallBits = BlockBits < 4 ? BlockBits : 4;
    static constexpr std::size_t SmallBlocks = BlockBits - SmallBits + 1;

    static std::size_t BlockOf(std::size_t I) noexcept {
        return I >= BlockSize ? (I >> BlockBits) + SmallBlocks - 1 : std::bit_width(I >> SmallBits);
    }
    // The places held by the first N blocks.
    static std::size_t Capacity(std::size_t N) noexcept {
        if (N == 0) return 0;
        return N <= SmallBlocks ? std::size_t{1} << (SmallBits + N - 1) : (N - SmallBlocks + 1) << BlockBits;
    }
    T& At(std::size_t I) const noexcept {
        if (I >= BlockSize) [[likely]]
            return FBlocks[(I >> BlockBits) + SmallBlocks - 1][I & (BlockSize - 1)];
        const std::size_t K = std::bit_width(I >> SmallBits);
        return FBlocks[K][K == 0 ? I : I - (std::size_t{1} << (SmallBits + K - 1))];
    }

    std::vector<std::unique_ptr<T[]>> FBlocks;
    std::size_t FSize = 0;
    std::size_t FCapacity = 0;
};

}  // namespace sarnova
