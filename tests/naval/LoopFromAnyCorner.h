// A closed outline added to a section list from a corner drawn at random and either way round, as a
// user may draw it: the figures must not depend on either.
#pragma once

#include <array>
#include <memory>
#include <random>
#include <vector>

#include "foundation/PolyList.h"

namespace sarnova {

// The outline Loop (across, up) at station X, round the loop and back to its start; a line of two
// points runs out and back.
inline void AddLoopFromAnyCorner(const std::vector<std::array<double, 2>>& Loop, double X, std::mt19937& Random, TPolylineList& List) {
    const std::size_t N = Loop.size(), Start = Random() % N;
    const bool Back = Random() % 2;
    auto P = std::make_unique<TPolyline>();
    for (std::size_t K = 0; K <= N; ++K) {
        const auto& Q = Loop[(Start + (Back ? N - K % N : K)) % N];
        P->AddVector({X, Q[0], Q[1]});
    }
    List.Add(std::move(P));
}

}  // namespace sarnova
