// Seeded random walks of parameter edits on a hull entity in a document: after every edit the hull
// is the one asked for, or the edit was refused and the document's bytes did not change; undoing
// every edit gives back the first bytes and redoing them the last.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/GeoFace.h"
#include "foundation/TextFile.h"
#include "surfaces/BSurface.h"
#include "hulls/ShortRun.h"

namespace sarnova::test {

inline std::string DocumentBytes(TGeometryInterface& Doc) {
    TTextWriter Out;
    Doc.SaveToText(Out);
    return Out.Text();
}

// A value for a parameter now at Current: mostly near it, sometimes far past either end of any
// sensible range (negative, zero, many times larger).
inline double WalkValue(std::mt19937& Random, double Current) {
    const double Base = Current != 0 ? Current : 1;
    switch (std::uniform_int_distribution<int>(0, 9)(Random)) {
        case 0: return -std::fabs(Base);
        case 1: return 0;
        case 2: return Base * 4;
        case 3: return Base * std::uniform_real_distribution<double>(1.3, 2.0)(Random);
        default: return Base * std::uniform_real_distribution<double>(0.85, 1.15)(Random);
    }
}

// Pairs of neighbouring cells of an N x N sampling of S whose normals point apart: a skin that folds
// back on itself. Cells with less than a hundredth of the median cell's area (collapsed rows at a
// keel, stem or transom) have no direction of their own and are skipped. The sampling is fine enough
// that a tight turn of the skin (a rudder root, a forefoot) spans several cells: on a coarser one two
// cells astride such a turn point apart without any fold.
inline int FlippedNormalPairs(const TSurface& S, int N = 240) {
    std::vector<TMVector> P(static_cast<std::size_t>((N + 1) * (N + 1)));
    const auto At = [&](int I, int J) -> TMVector& { return P[static_cast<std::size_t>(I * (N + 1) + J)]; };
    for (int I = 0; I <= N; ++I)
        for (int J = 0; J <= N; ++J)
            At(I, J) = S.Evaluate(S.MinU() + (S.MaxU() - S.MinU()) * I / N, S.MinV() + (S.MaxV() - S.MinV()) * J / N);
    std::vector<TMVector> Normal(static_cast<std::size_t>(N * N));
    std::vector<double> Area(Normal.size());
    const auto Minus = [](const TMVector& U, const TMVector& W) { return TMVector{U.X - W.X, U.Y - W.Y, U.Z - W.Z}; };
    for (int I = 0; I < N; ++I)
        for (int J = 0; J < N; ++J) {
            const TMVector A = Minus(At(I + 1, J + 1), At(I, J)), B = Minus(At(I, J + 1), At(I + 1, J));
            const TMVector C{A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X};
            const std::size_t K = static_cast<std::size_t>(I * N + J);
            Area[K] = std::sqrt(C.X * C.X + C.Y * C.Y + C.Z * C.Z);
            if (Area[K] > 0) Normal[K] = {C.X / Area[K], C.Y / Area[K], C.Z / Area[K]};
        }
    std::vector<double> Sorted = Area;
    std::nth_element(Sorted.begin(), Sorted.begin() + static_cast<std::ptrdiff_t>(Sorted.size() / 2), Sorted.end());
    const double Least = 0.01 * Sorted[Sorted.size() / 2];
    int Flipped = 0;
    const auto Check = [&](std::size_t A, std::size_t B) {
        if (Area[A] > Least && Area[B] > Least &&
            Normal[A].X * Normal[B].X + Normal[A].Y * Normal[B].Y + Normal[A].Z * Normal[B].Z < 0)
            ++Flipped;
    };
    for (int I = 0; I < N; ++I)
        for (int J = 0; J < N; ++J) {
            const std::size_t K = static_cast<std::size_t>(I * N + J);
            if (I + 1 < N) Check(K, K + static_cast<std::size_t>(N));
            if (J + 1 < N) Check(K, K + 1);
        }
    return Flipped;
}

// Where two documents part: the first line that differs, with its number; empty when they agree.
inline std::string FirstDifference(const std::string& A, const std::string& B) {
    if (A == B) return {};
    std::size_t Line = 1, Start = 0;
    for (std::size_t I = 0; I < std::min(A.size(), B.size()) && A[I] == B[I]; ++I)
        if (A[I] == '\n') ++Line, Start = I + 1;
    const auto Rest = [Start](const std::string& S) { return S.substr(Start, S.find('\n', Start) - Start); };
    return "line " + std::to_string(Line) + ": '" + Rest(A) + "' against '" + Rest(B) + "'";
}

// One walk: Edit makes one random edit and returns false when it was refused; Check asserts the hull
// it asked for. A made edit is one step of the history: Undo gives the bytes before it and Redo
// those after it.
inline void RunEditWalk(TGeometryInterface& Doc, int Edits, const std::function<bool(int Step)>& Edit,
                        const std::function<void(int Step)>& Check) {
    Doc.GetUndoManager().Clear();
    const std::string First = DocumentBytes(Doc);
    int Refused = 0, Made = 0;
    for (int Step = 0; Step < Edits; ++Step) {
        const std::string Before = DocumentBytes(Doc);
        if (Edit(Step)) {
            Check(Step);
            ++Made;
            const std::string After = DocumentBytes(Doc);
            if (After != Before) {
                Doc.Undo();
                EXPECT_EQ(FirstDifference(DocumentBytes(Doc), Before), "") << "undo of step " << Step;
                Doc.Redo();
                EXPECT_EQ(FirstDifference(DocumentBytes(Doc), After), "") << "redo of step " << Step;
            }
        } else {
            EXPECT_EQ(FirstDifference(DocumentBytes(Doc), Before), "") << "a refused edit changed the document, step " << Step;
            ++Refused;
        }
        if (::testing::Test::HasFailure()) return;
    }
    const std::string Last = DocumentBytes(Doc);
    while (Doc.CanUndo()) Doc.Undo();
    EXPECT_EQ(FirstDifference(DocumentBytes(Doc), First), "") << "undo of every edit (" << Made << " made, " << Refused << " refused)";
    while (Doc.CanRedo()) Doc.Redo();
    EXPECT_EQ(FirstDifference(DocumentBytes(Doc), Last), "") << "redo of every edit";
}

}  // namespace sarnova::test
