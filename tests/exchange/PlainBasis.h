// B-spline basis functions worked out plainly, for tests that check the program's curves and
// surfaces against an evaluation that shares no code with it.
#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

namespace sarnova::test {

// The B-spline basis functions of Degree over Knots at T (Cox and de Boor's recursion, T held to
// the knots' range, the last interval closed): one value for each control point.
inline std::vector<double> PlainBasis(const std::vector<double>& Knots, int Degree, double T) {
    const int N = static_cast<int>(Knots.size()) - Degree - 1;
    T = std::clamp(T, Knots[static_cast<std::size_t>(Degree)], Knots[static_cast<std::size_t>(N)]);
    std::vector<double> B(Knots.size() - 1, 0.0);
    int Span = Degree;
    while (Span < N - 1 && !(T < Knots[static_cast<std::size_t>(Span) + 1])) ++Span;
    B[static_cast<std::size_t>(Span)] = 1;
    for (int D = 1; D <= Degree; ++D)
        for (std::size_t I = 0; I + D + 1 < Knots.size(); ++I) {
            double V = 0;
            if (Knots[I + D] > Knots[I]) V += (T - Knots[I]) / (Knots[I + D] - Knots[I]) * B[I];
            if (Knots[I + D + 1] > Knots[I + 1]) V += (Knots[I + D + 1] - T) / (Knots[I + D + 1] - Knots[I + 1]) * B[I + 1];
            B[I] = V;
        }
    B.resize(static_cast<std::size_t>(N));
    return B;
}

}  // namespace sarnova::test
