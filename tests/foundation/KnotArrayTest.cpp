#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "foundation/BSpline.h"

using namespace sarnova;

namespace {

// The array reads as MaxKnots values, 0 where nothing was written, whatever it stores.
TEST(KnotArray, ReadsAsTheWholeArray) {
    TKnotArray K;
    EXPECT_EQ(K.Stored(), 0u);
    EXPECT_EQ(K.size(), std::size_t(MaxKnots));
    K[4] = 2.5;
    const TKnotArray& C = K;
    EXPECT_EQ(C[0], 0.0);
    EXPECT_EQ(C[4], 2.5);
    EXPECT_EQ(C[MaxKnots - 1], 0.0);
    EXPECT_EQ(C.back(), 0.0);
    // Equal as arrays: a stored 0 and a value never written are the same.
    TKnotArray Longer;
    Longer[4] = 2.5;
    Longer[20] = 0.0;
    EXPECT_TRUE(K == Longer);
    Longer[20] = 1.0;
    EXPECT_FALSE(K == Longer);
    EXPECT_THROW(K[MaxKnots] = 1.0, std::out_of_range);
    // A run that reaches past the stored values comes out padded with 0.
    double Scratch[4];
    const double* Run = C.Run(3, 4, Scratch);
    EXPECT_EQ(Run[0], 0.0);
    EXPECT_EQ(Run[1], 2.5);
    EXPECT_EQ(Run[3], 0.0);
    // Inserting shifts the rest back; the last of the whole array falls off.
    TKnotArray Full;
    for (std::size_t I = 0; I < Full.size(); ++I) Full[I] = double(I);
    Full.InsertAt(1, 0.5);
    EXPECT_EQ(Full[1], 0.5);
    EXPECT_EQ(Full[2], 1.0);
    EXPECT_EQ(Full.back(), MaxKnots - 2);
    EXPECT_EQ(Full.Stored(), std::size_t(MaxKnots));
}

// Curves hold the knots they use, not the whole room, through building, evaluating, copying and
// editing: a document of many curves would otherwise carry kilobytes of zeros for each.
TEST(KnotArray, CurvesStoreTheKnotsTheyUse) {
    std::mt19937 Random(86);
    const TKnotType Types[] = {ktOpen, ktPeriodic, ktNonUniform, ktCustom};
    for (int Case = 0; Case < 60; ++Case) {
        const int N = std::uniform_int_distribution<int>(2, 40)(Random);
        const int Order = std::uniform_int_distribution<int>(2, std::min(N, 6))(Random);
        TBSpline S(Order);
        for (int I = 0; I < N; ++I) S.AddPoint(I, std::sin(I * 0.7), 0.1 * I);
        S.SetOrder(Order);
        S.KnotType = Types[Case % 4];
        if (S.KnotType >= ktNonUniform) {
            for (int I = 1; I <= N + Order; ++I) S.SetKnot(I, std::max(0, std::min(I - Order, N - Order + 1)));
            S.MinTParameter = 0.1;
            S.MaxTParameter = N - Order + 0.9;
        }
        S.UpdateKnots();
        for (int I = 0; I <= 20; ++I) {
            const double T = S.MinT() + (S.MaxT() - S.MinT()) * I / 20;
            S.EvaluatePoint(T);
            S.Derivatives(T);
            S.FirstDerivatives(T);
        }
        S.Digitise();
        const std::size_t Used = std::size_t(N + Order);
        EXPECT_LE(S.Knots().Stored(), Used) << "case " << Case;
        TBSpline Copy;
        Copy.Assign(S);
        EXPECT_LE(Copy.Knots().Stored(), Used) << "case " << Case;
        EXPECT_TRUE(Copy.Knots() == S.Knots());
        S.Reverse();
        EXPECT_LE(S.Knots().Stored(), Used) << "case " << Case;
    }
}

}  // namespace
