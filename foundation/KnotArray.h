// The knot vector of B-spline curves and surfaces: u[1] .. u[MaxKnots] as an array of that length
// whose values are 0 until written. Only the front that has been written is stored, so a curve of
// ten knots holds ten values rather than the whole room: documents and imports hold curves by the
// ten thousand.
#pragma once
#include <compare>
#include <cstddef>
#include <iterator>
#include <vector>

namespace sarnova {

// Room of the knot vector. n control points of order k need n + k knots, so an order-4 curve holds
// at most 495 control points. Every way in (reading, setting, evaluating) refuses more.
inline constexpr int MaxKnots = 499;

// Knots u[1] .. u[499]; u[i] sits at index i - 1. Reading past the written front gives 0, as the
// array always did; writing there stores the values up to it (0 before it).
class TKnotArray {
public:
    // Walks the MaxKnots values by index: reading through a const array gives values, writing
    // through a mutable one stores them.
    template <class Array, class Reference>
    class TIterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = double;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Reference;

        TIterator() = default;
        TIterator(Array* A, difference_type I) : FArray(A), FIndex(I) {}
        Reference operator*() const { return (*FArray)[static_cast<std::size_t>(FIndex)]; }
        Reference operator[](difference_type N) const { return *(*this + N); }
        TIterator& operator++() { ++FIndex; return *this; }
        TIterator operator++(int) { TIterator Old = *this; ++FIndex; return Old; }
        TIterator& operator--() { --FIndex; return *this; }
        TIterator operator--(int) { TIterator Old = *this; --FIndex; return Old; }
        TIterator& operator+=(difference_type N) { FIndex += N; return *this; }
        TIterator& operator-=(difference_type N) { FIndex -= N; return *this; }
        friend TIterator operator+(TIterator A, difference_type N) { return A += N; }
        friend TIterator operator+(difference_type N, TIterator A) { return A += N; }
        friend TIterator operator-(TIterator A, difference_type N) { return A -= N; }
        friend difference_type operator-(const TIterator& A, const TIterator& B) { return A.FIndex - B.FIndex; }
        friend bool operator==(const TIterator& A, const TIterator& B) { return A.FIndex == B.FIndex; }
        friend auto operator<=>(const TIterator& A, const TIterator& B) { return A.FIndex <=> B.FIndex; }

    private:
        Array* FArray = nullptr;
        difference_type FIndex = 0;
    };
    using iterator = TIterator<TKnotArray, double&>;
    using const_iterator = TIterator<const TKnotArray, double>;

    TKnotArray() = default;

    static constexpr std::size_t size() { return MaxKnots; }
    double operator[](std::size_t I) const { return I < FValues.size() ? FValues[I] : 0.0; }
    double& operator[](std::size_t I) {
        if (I >= FValues.size()) Extend(I + 1);
        return FValues[I];
    }
    iterator begin() { return {this, 0}; }
    iterator end() { return {this, MaxKnots}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, MaxKnots}; }
    double back() const { return (*this)[size() - 1]; }
    // How many values are stored (the rest read 0).
    std::size_t Stored() const { return FValues.size(); }
    // Room for N values, so that writing them front to back allocates once.
    void Reserve(std::size_t N);
    // Every value 0 again.
    void Clear() { FValues.clear(); }
    // Values From .. From + N - 1 in a row: the stored ones in place when they hold the whole run,
    // otherwise copied into Scratch (room for N values) with 0 where nothing is stored.
    const double* Run(std::size_t From, std::size_t N, double* Scratch) const;
    // Values 0 .. N - 1 as they stand, N at most MaxKnots.
    std::vector<double> Front(std::size_t N) const;
    // u[1 ..] := Values, every later knot 0. At most MaxKnots values.
    void Assign(const double* Values, std::size_t N);
    // Shifts the values from index J on one place back, the last of the MaxKnots falling off, and
    // puts V at J.
    void InsertAt(std::size_t J, double V);
    // Equal as whole arrays of MaxKnots values.
    friend bool operator==(const TKnotArray& A, const TKnotArray& B);

private:
    // Stores values up to index N - 1, the new ones 0; throws std::out_of_range past MaxKnots.
    void Extend(std::size_t N);

    std::vector<double> FValues;
};

}  // namespace sarnova
