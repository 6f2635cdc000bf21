#include "hulls/SkinFolds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/NumberText.h"
#include "foundation/VkMaths.h"
#include "surfaces/Surface.h"

namespace sarnova {

std::optional<TMVector> SkinFoldAt(const TSurface& S, int Cells) {
    const int N = std::max(Cells, 2);
    const auto Size = static_cast<std::size_t>(N + 1);
    std::vector<TMVector> Row(Size), Next(Size);
    const auto Sample = [&](int I, std::vector<TMVector>& Into) {
        const double U = S.MinU() + (S.MaxU() - S.MinU()) * I / N;
        for (int J = 0; J <= N; ++J) Into[static_cast<std::size_t>(J)] = S.Evaluate(U, S.MinV() + (S.MaxV() - S.MinV()) * J / N);
    };
    // Each cell's normal is the cross product of its mean edges in u and in v; its length is twice
    // the cell's area.
    std::vector<TMVector> Normal(static_cast<std::size_t>(N) * static_cast<std::size_t>(N)), Middle(Normal.size());
    std::vector<double> Area(Normal.size());
    Sample(0, Row);
    for (int I = 0; I < N; ++I) {
        Sample(I + 1, Next);
        for (int J = 0; J < N; ++J) {
            const auto J0 = static_cast<std::size_t>(J), J1 = J0 + 1;
            const TMVector AlongU{Next[J0].X + Next[J1].X - Row[J0].X - Row[J1].X, Next[J0].Y + Next[J1].Y - Row[J0].Y - Row[J1].Y,
                                  Next[J0].Z + Next[J1].Z - Row[J0].Z - Row[J1].Z};
            const TMVector AlongV{Row[J1].X + Next[J1].X - Row[J0].X - Next[J0].X, Row[J1].Y + Next[J1].Y - Row[J0].Y - Next[J0].Y,
                                  Row[J1].Z + Next[J1].Z - Row[J0].Z - Next[J0].Z};
            const auto K = static_cast<std::size_t>(I) * static_cast<std::size_t>(N) + J0;
            Normal[K] = VectorCross(AlongU, AlongV);
            Area[K] = std::sqrt(VectorDot(Normal[K], Normal[K]));
            Middle[K] = {(Row[J0].X + Row[J1].X + Next[J0].X + Next[J1].X) / 4, (Row[J0].Y + Row[J1].Y + Next[J0].Y + Next[J1].Y) / 4,
                         (Row[J0].Z + Row[J1].Z + Next[J0].Z + Next[J1].Z) / 4};
        }
        std::swap(Row, Next);
    }
    std::vector<double> Sorted = Area;
    const auto Median = Sorted.begin() + static_cast<std::ptrdiff_t>(Sorted.size() / 2);
    std::nth_element(Sorted.begin(), Median, Sorted.end());
    // A cell this small is a point or a line: its normal is rounding.
    const double Least = 1e-12 * *Median;
    const auto Apart = [&](std::size_t A, std::size_t B) {
        return Area[A] > Least && Area[B] > Least && VectorDot(Normal[A], Normal[B]) < 0;
    };
    for (int I = 0; I < N; ++I)
        for (int J = 0; J < N; ++J) {
            const auto K = static_cast<std::size_t>(I) * static_cast<std::size_t>(N) + static_cast<std::size_t>(J);
            if ((I + 1 < N && Apart(K, K + static_cast<std::size_t>(N))) || (J + 1 < N && Apart(K, K + 1))) return Middle[K];
        }
    return std::nullopt;
}

bool SkinFolds(const TSurface& S, int Cells) { return SkinFoldAt(S, Cells).has_value(); }

std::string FoldPlace(const TMVector& At) {
    return "the hull would fold at x " + FormatWithPoint("%.2f", {At.X}) + ", y " + FormatWithPoint("%.2f", {At.Y}) + ", z " +
           FormatWithPoint("%.2f", {At.Z});
}

}  // namespace sarnova
