/*
 * Stores only the written front of the knot vector in FValues and treats the unstored tail, up to
 * MaxKnots, as zeros; writes past the front go through Extend, which zero-fills up to the written
 * index.
 */
#include "foundation/KnotArray.h"

#include <algorithm>
#include <stdexcept>

namespace sarnova {

void TKnotArray::Extend(std::size_t N) {
    if (N > size()) throw std::out_of_range("knot index outside the knot array");
    // Knots are mostly written front to back: grow in steps, not by one.
    if (N > FValues.capacity()) FValues.reserve(std::min(size(), std::max({N, 2 * FValues.size(), std::size_t{8}})));
    // One more, the usual step, without the general resize's work.
    if (N == FValues.size() + 1)
        FValues.push_back(0.0);
    else
        FValues.resize(N, 0.0);
}

void TKnotArray::Reserve(std::size_t N) { FValues.reserve(std::min(N, size())); }

const double* TKnotArray::Run(std::size_t From, std::size_t N, double* Scratch) const {
    if (From + N <= FValues.size()) return FValues.data() + From;
    for (std::size_t I = 0; I < N; ++I) Scratch[I] = (*this)[From + I];
    return Scratch;
}

std::vector<double> TKnotArray::Front(std::size_t N) const {
    std::vector<double> Result(std::min(N, size()), 0.0);
    std::copy_n(FValues.begin(), std::min(Result.size(), FValues.size()), Result.begin());
    return Result;
}

void TKnotArray::Assign(const double* Values, std::size_t N) {
    if (N > size()) throw std::out_of_range("more knots than the knot array holds");
    FValues.assign(Values, Values + N);
}

void TKnotArray::InsertAt(std::size_t J, double V) {
    if (J >= size()) return;
    if (J < FValues.size()) {
        // A full array drops its last value first, so at most MaxKnots stay stored.
        if (FValues.size() == size()) FValues.pop_back();
        FValues.insert(FValues.begin() + static_cast<std::ptrdiff_t>(J), V);
    } else {
        (*this)[J] = V;
    }
}

bool operator==(const TKnotArray& A, const TKnotArray& B) {
    // Past both fronts every value reads 0, so stored trailing zeros never make two arrays
    // unequal.
    const std::size_t N = std::max(A.Stored(), B.Stored());
    for (std::size_t I = 0; I < N; ++I)
        if (A[I] != B[I]) return false;
    return true;
}

}  // namespace sarnova
