#include "hulls/SkinFolds.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/NumberText.h"
#include "surfaces/BSurface.h"

namespace sarnova {

namespace {

struct TV {
    double X = 0, Y = 0, Z = 0;
};

TV operator+(const TV& A, const TV& B) { return {A.X + B.X, A.Y + B.Y, A.Z + B.Z}; }
TV operator-(const TV& A, const TV& B) { return {A.X - B.X, A.Y - B.Y, A.Z - B.Z}; }
TV operator*(double F, const TV& A) { return {F * A.X, F * A.Y, F * A.Z}; }
double Dot(const TV& A, const TV& B) { return A.X * B.X + A.Y * B.Y + A.Z * B.Z; }
TV Cross(const TV& A, const TV& B) { return {A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X}; }
double Length(const TV& A) { return std::sqrt(Dot(A, A)); }

// Rows x Cols vectors, row by row.
struct TGrid {
    int Rows = 0, Cols = 0;
    std::vector<TV> V;
    TGrid() = default;
    TGrid(int R, int C) : Rows(R), Cols(C), V(static_cast<std::size_t>(R) * static_cast<std::size_t>(C)) {}
    TV& At(int I, int J) { return V[static_cast<std::size_t>(I) * static_cast<std::size_t>(Cols) + static_cast<std::size_t>(J)]; }
    const TV& At(int I, int J) const {
        return V[static_cast<std::size_t>(I) * static_cast<std::size_t>(Cols) + static_cast<std::size_t>(J)];
    }
    TGrid Transposed() const {
        TGrid T(Cols, Rows);
        for (int I = 0; I < Rows; ++I)
            for (int J = 0; J < Cols; ++J) T.At(J, I) = At(I, J);
        return T;
    }
};

// Inserts knots into the rows' direction of Net (Knots: Net.Rows + Order values) until every knot
// value of the parameter range has multiplicity Order - 1, so that each knot span is a Bezier
// segment of its own.
void ToBezierRows(std::vector<double>& Knots, int Order, TGrid& Net) {
    const int P = Order - 1;
    if (P < 1) return;
    const double First = Knots[static_cast<std::size_t>(P)], Last = Knots[static_cast<std::size_t>(Net.Rows)];
    std::vector<double> Values;
    for (const double T : Knots)
        if (T >= First && T <= Last && (Values.empty() || T != Values.back())) Values.push_back(T);
    for (const double T : Values) {
        while (std::count(Knots.begin(), Knots.end(), T) < P) {
            const int N = Net.Rows;
            // The span the knot goes into, within the range.
            int S = static_cast<int>(std::upper_bound(Knots.begin(), Knots.end(), T) - Knots.begin()) - 1;
            S = std::clamp(S, P, N - 1);
            TGrid Next(N + 1, Net.Cols);
            for (int I = 0; I <= N; ++I)
                for (int J = 0; J < Net.Cols; ++J) {
                    TV& Q = Next.At(I, J);
                    if (I <= S - P) {
                        Q = Net.At(I, J);
                    } else if (I > S) {
                        Q = Net.At(I - 1, J);
                    } else {
                        const double Span = Knots[static_cast<std::size_t>(I + P)] - Knots[static_cast<std::size_t>(I)];
                        const double A = Span > 0 ? (T - Knots[static_cast<std::size_t>(I)]) / Span : 0;
                        Q = A * Net.At(I, J) + (1 - A) * Net.At(I - 1, J);
                    }
                }
            Knots.insert(Knots.begin() + S + 1, T);
            Net = std::move(Next);
        }
    }
}

double Binomial(int N, int K) {
    double B = 1;
    for (int I = 1; I <= K; ++I) B = B * (N - K + I) / I;
    return B;
}

// The Bernstein coefficients of Su x Sv over one Bezier patch of degrees (P, Q), each derivative
// without its positive factor of degree over span length.
TGrid NormalCoefficients(const TGrid& Patch) {
    const int P = Patch.Rows - 1, Q = Patch.Cols - 1;
    TGrid N(2 * P, 2 * Q);
    for (int I = 0; I < P; ++I)
        for (int J = 0; J <= Q; ++J) {
            const TV Du = Patch.At(I + 1, J) - Patch.At(I, J);
            const double Wu = Binomial(P - 1, I) * Binomial(Q, J);
            for (int K = 0; K <= P; ++K)
                for (int L = 0; L < Q; ++L) {
                    const TV Dv = Patch.At(K, L + 1) - Patch.At(K, L);
                    const double W = Wu * Binomial(P, K) * Binomial(Q - 1, L);
                    N.At(I + K, J + L) = N.At(I + K, J + L) + W * Cross(Du, Dv);
                }
        }
    for (int A = 0; A < N.Rows; ++A)
        for (int B = 0; B < N.Cols; ++B) N.At(A, B) = (1 / (Binomial(2 * P - 1, A) * Binomial(2 * Q - 1, B))) * N.At(A, B);
    return N;
}

// The Bernstein coefficients of the product of two tensor-product Bernstein polynomials, each
// pair of coefficients combined by Combine (a scalar is kept in X).
template <class TCombine>
TGrid Product(const TGrid& A, const TGrid& B, TCombine Combine) {
    const int A1 = A.Rows - 1, A2 = A.Cols - 1, B1 = B.Rows - 1, B2 = B.Cols - 1;
    TGrid C(A1 + B1 + 1, A2 + B2 + 1);
    for (int I = 0; I <= A1; ++I)
        for (int J = 0; J <= A2; ++J)
            for (int K = 0; K <= B1; ++K)
                for (int L = 0; L <= B2; ++L) {
                    const double W = Binomial(A1, I) * Binomial(A2, J) * Binomial(B1, K) * Binomial(B2, L) /
                                     (Binomial(A1 + B1, I + K) * Binomial(A2 + B2, J + L));
                    C.At(I + K, J + L) = C.At(I + K, J + L) + W * Combine(A.At(I, J), B.At(K, L));
                }
    return C;
}

// The differences of a net along its rows (Along) or its columns: the derivative's Bernstein
// coefficients without its positive factor.
TGrid Differences(const TGrid& N, bool Along) {
    TGrid D(N.Rows - (Along ? 1 : 0), N.Cols - (Along ? 0 : 1));
    for (int I = 0; I < D.Rows; ++I)
        for (int J = 0; J < D.Cols; ++J) D.At(I, J) = (Along ? N.At(I + 1, J) : N.At(I, J + 1)) - N.At(I, J);
    return D;
}

// The same for a rational patch, given by its weighted points P (w times the point) and its
// weights W (in X), all weights positive: Su x Sv is w Pu x Pv + wv P x Pu + wu Pv x P over the
// cube of w, a positive factor.
TGrid RationalNormalCoefficients(const TGrid& P, const TGrid& W) {
    const TGrid Pu = Differences(P, true), Pv = Differences(P, false), Wu = Differences(W, true), Wv = Differences(W, false);
    const auto Crossed = [](const TV& A, const TV& B) { return Cross(A, B); };
    const auto Scaled = [](const TV& S, const TV& V) { return S.X * V; };
    TGrid N = Product(W, Product(Pu, Pv, Crossed), Scaled);
    const TGrid B = Product(Wv, Product(P, Pu, Crossed), Scaled), C = Product(Wu, Product(Pv, P, Crossed), Scaled);
    for (std::size_t K = 0; K < N.V.size(); ++K) N.V[K] = N.V[K] + B.V[K] + C.V[K];
    return N;
}

// The two halves of a Bernstein net along its rows (de Casteljau at the middle).
void SplitRows(const TGrid& C, TGrid& Low, TGrid& High) {
    const int N = C.Rows;
    Low = TGrid(N, C.Cols);
    High = TGrid(N, C.Cols);
    std::vector<TV> W(static_cast<std::size_t>(N));
    for (int J = 0; J < C.Cols; ++J) {
        for (int I = 0; I < N; ++I) W[static_cast<std::size_t>(I)] = C.At(I, J);
        for (int R = 0; R < N; ++R) {
            Low.At(R, J) = W[0];
            High.At(N - 1 - R, J) = W[static_cast<std::size_t>(N - 1 - R)];
            for (int I = 0; I + 1 < N - R; ++I)
                W[static_cast<std::size_t>(I)] = 0.5 * (W[static_cast<std::size_t>(I)] + W[static_cast<std::size_t>(I + 1)]);
        }
    }
}

// Pieces are halved this many times before a normal that will not settle counts as a fold: a
// piece is then a 256th of a knot span each way.
constexpr int Halvings = 8;

class TFoldSearch {
public:
    explicit TFoldSearch(double Tiny) : FTiny(Tiny) {}

    // The corners of the patch searched next whose normal is nought.
    void CollapsedCorners(const TGrid& C, double U0, double U1, double V0, double V1) {
        FCollapsed.clear();
        FNearU = (U1 - U0) / 16;
        FNearV = (V1 - V0) / 16;
        for (const int I : {0, C.Rows - 1})
            for (const int J : {0, C.Cols - 1})
                if (Length(C.At(I, J)) <= FTiny) FCollapsed.emplace_back(I == 0 ? U0 : U1, J == 0 ? V0 : V1);
    }

    // Whether every coefficient that is not nought lies on the positive side of one plane through
    // the origin: the normal then never vanishes inside the piece, nor turns about.
    bool OneSided(const std::vector<const TV*>& C) const {
        TV D;
        for (const TV* V : C)
            if (const double L = Length(*V); L > FTiny) D = D + (1 / L) * *V;
        for (const TV* V : C)
            if (Length(*V) > FTiny && !(Dot(*V, D) > 0)) return false;
        return true;
    }

    // A piece of a patch over [U0, U1] x [V0, V1] whose normal vanishes and turns about inside it;
    // false when there is none.
    bool Folds(const TGrid& C, int Depth, double U0, double U1, double V0, double V1, double& U, double& V) const {
        std::vector<const TV*> All;
        for (const TV& X : C.V) All.push_back(&X);
        if (OneSided(All)) return false;
        if (Depth == Halvings) {
            // Along an edge out of a corner with no normal (an edge collapsed up to there) the
            // normal may turn about within a strip narrower than any piece, however small: the
            // pieces on such an edge, up to a sixteenth of the span from the corner, are passed.
            for (const auto& [CU, CV] : FCollapsed)
                if (((U0 == CU || U1 == CU) && std::fabs((V0 + V1) / 2 - CV) <= FNearV) ||
                    ((V0 == CV || V1 == CV) && std::fabs((U0 + U1) / 2 - CU) <= FNearU))
                    return false;
            U = (U0 + U1) / 2;
            V = (V0 + V1) / 2;
            return true;
        }
        TGrid Low, High, LL, LH, HL, HH;
        SplitRows(C, Low, High);
        SplitRows(Low.Transposed(), LL, LH);
        SplitRows(High.Transposed(), HL, HH);
        const double UM = (U0 + U1) / 2, VM = (V0 + V1) / 2;
        return Folds(LL.Transposed(), Depth + 1, U0, UM, V0, VM, U, V) || Folds(LH.Transposed(), Depth + 1, U0, UM, VM, V1, U, V) ||
               Folds(HL.Transposed(), Depth + 1, UM, U1, V0, VM, U, V) || Folds(HH.Transposed(), Depth + 1, UM, U1, VM, V1, U, V);
    }

    // Across a span boundary: Low and High are the limits of the normal on its two sides, Bernstein
    // coefficients along the boundary over [T0, T1]. A fold where they point more than a right angle
    // apart somewhere.
    bool CreaseFolds(const std::vector<TV>& Low, const std::vector<TV>& High, int Depth, double T0, double T1, double& T) const {
        bool Apart = false;
        for (const TV& A : Low)
            for (const TV& B : High)
                if (Length(A) > FTiny && Length(B) > FTiny && !(Dot(A, B) > 0)) Apart = true;
        if (!Apart) return false;
        if (Depth == Halvings) {
            T = (T0 + T1) / 2;
            return true;
        }
        std::vector<TV> L0, L1, H0, H1;
        Halve(Low, L0, L1);
        Halve(High, H0, H1);
        const double TM = (T0 + T1) / 2;
        return CreaseFolds(L0, H0, Depth + 1, T0, TM, T) || CreaseFolds(L1, H1, Depth + 1, TM, T1, T);
    }

    // The first row of coefficients, from the given end, that is not nought throughout: the limit
    // of the normal at that edge of the patch, up to a positive factor.
    std::vector<TV> EdgeLimit(const TGrid& C, bool Last) const {
        for (int K = 0; K < C.Rows; ++K) {
            const int I = Last ? C.Rows - 1 - K : K;
            std::vector<TV> Row(C.V.begin() + static_cast<std::ptrdiff_t>(I) * C.Cols,
                                C.V.begin() + static_cast<std::ptrdiff_t>(I + 1) * C.Cols);
            if (std::any_of(Row.begin(), Row.end(), [this](const TV& X) { return Length(X) > FTiny; })) return Row;
        }
        return {};
    }

private:
    static void Halve(const std::vector<TV>& C, std::vector<TV>& Low, std::vector<TV>& High) {
        const auto N = C.size();
        Low.assign(N, {});
        High.assign(N, {});
        std::vector<TV> W = C;
        for (std::size_t R = 0; R < N; ++R) {
            Low[R] = W[0];
            High[N - 1 - R] = W[N - 1 - R];
            for (std::size_t I = 0; I + 1 < N - R; ++I) W[I] = 0.5 * (W[I] + W[I + 1]);
        }
    }

    double FTiny, FNearU = 0, FNearV = 0;
    std::vector<std::pair<double, double>> FCollapsed;
};


// One Bezier patch of the skin: its net (weighted points when Rational) and its weights (in X).
struct TBezierPatch {
    TGrid Net, Weights;
    bool Rational = false;
};

// The Bernstein polynomials of degree N at T, and their derivatives without the factor N.
void Bernstein(int N, double T, std::vector<double>& B, std::vector<double>& D) {
    B.assign(static_cast<std::size_t>(N + 1), 0.0);
    D.assign(static_cast<std::size_t>(N + 1), 0.0);
    std::vector<double> Low(static_cast<std::size_t>(N), 0.0);
    for (int I = 0; I < N; ++I) Low[static_cast<std::size_t>(I)] = Binomial(N - 1, I) * std::pow(T, I) * std::pow(1 - T, N - 1 - I);
    for (int I = 0; I <= N; ++I) {
        B[static_cast<std::size_t>(I)] = Binomial(N, I) * std::pow(T, I) * std::pow(1 - T, N - I);
        D[static_cast<std::size_t>(I)] = (I > 0 ? Low[static_cast<std::size_t>(I - 1)] : 0.0) - (I < N ? Low[static_cast<std::size_t>(I)] : 0.0);
    }
}

// The tangents of a patch at (S, T) in [0, 1] x [0, 1], each up to a positive factor, and the point
// there (times the weight of a polynomial net, alike over the skin).
struct TTangents {
    TV Su, Sv, At;
};

// The same from the Bernstein polynomials and their derivatives at S (BU, DU) and at T (BV, DV).
TTangents PatchTangents(const TBezierPatch& P, const std::vector<double>& BU, const std::vector<double>& DU, const std::vector<double>& BV,
                        const std::vector<double>& DV) {
    TV X, Xu, Xv;
    double W = 0, Wu = 0, Wv = 0;
    for (int I = 0; I < P.Net.Rows; ++I) {
        const auto UI = static_cast<std::size_t>(I);
        TV Row, RowV;
        double RowW = 0, RowWV = 0;
        for (int J = 0; J < P.Net.Cols; ++J) {
            const auto VJ = static_cast<std::size_t>(J);
            const TV& Q = P.Net.At(I, J);
            Row = Row + BV[VJ] * Q;
            RowV = RowV + DV[VJ] * Q;
            if (P.Rational) {
                RowW += BV[VJ] * P.Weights.At(I, J).X;
                RowWV += DV[VJ] * P.Weights.At(I, J).X;
            }
        }
        X = X + BU[UI] * Row;
        Xu = Xu + DU[UI] * Row;
        Xv = Xv + BU[UI] * RowV;
        W += BU[UI] * RowW;
        Wu += DU[UI] * RowW;
        Wv += BU[UI] * RowWV;
    }
    if (!P.Rational) return {Xu, Xv, X};
    // (X / W)' = (X' - (X / W) W') / W, and the positive 1 / W is dropped.
    const TV At = (1 / W) * X;
    return {Xu - Wu * At, Xv - Wv * At, At};
}

TTangents PatchTangents(const TBezierPatch& P, double S, double T) {
    std::vector<double> BU, DU, BV, DV;
    Bernstein(P.Net.Rows - 1, S, BU, DU);
    Bernstein(P.Net.Cols - 1, T, BV, DV);
    return PatchTangents(P, BU, DU, BV, DV);
}

// A pleat: the skin doubled back over a strip so thin that its normal need not vanish in exact
// arithmetic. Every span is sampled 16 times each way; two samples up to an eighth of a span apart,
// along u or along v, whose normals are more than 107 degrees apart (a margin below the 120 degrees
// at which a shaded skin shows a fold) are a pleat when, between them, the tangents come within 3
// degrees of parallel, or the line doubles back on itself: from a point between them both samples
// lie within 45 degrees of one direction. (A tight but fair turn keeps its tangents apart, and from
// any point of a circular turn of up to 253 degrees its ends lie more than 53 degrees apart.)
// Samples on the skin's outer edges, and where a tangent or the normal is all but nought (a
// collapsed edge or corner), are not judged. Patches column by column, Rows of them in each;
// returns the patch and the place in it.
std::optional<std::pair<int, std::pair<double, double>>> PleatAt(const std::vector<TBezierPatch>& Patches, int Columns, int Rows) {
    constexpr int M = 16, Reach = 2;
    constexpr double Apart = -0.3, Parallel = 0.05;
    if (Patches.empty()) return std::nullopt;
    const int GU = Columns * M + 1, GV = Rows * M + 1;
    struct TSample {
        TV N;
        double LU = 0, LV = 0, LN = 0;
    };
    std::vector<TSample> Grid(static_cast<std::size_t>(GU) * static_cast<std::size_t>(GV));
    const auto At = [&](int A, int B) -> TSample& { return Grid[static_cast<std::size_t>(A) * static_cast<std::size_t>(GV) + static_cast<std::size_t>(B)]; };
    double MaxU = 0, MaxV = 0, MaxN = 0;
    // The Bernstein polynomials at the samples, alike for every patch.
    std::vector<std::vector<double>> BU(M + 1), DU(M + 1), BV(M + 1), DV(M + 1);
    for (int K = 0; K <= M; ++K) {
        Bernstein(Patches.front().Net.Rows - 1, double(K) / M, BU[static_cast<std::size_t>(K)], DU[static_cast<std::size_t>(K)]);
        Bernstein(Patches.front().Net.Cols - 1, double(K) / M, BV[static_cast<std::size_t>(K)], DV[static_cast<std::size_t>(K)]);
    }
    for (int C = 0; C < Columns; ++C)
        for (int R = 0; R < Rows; ++R)
            for (int K = 0; K <= M; ++K)
                for (int L = 0; L <= M; ++L) {
                    const TTangents T = PatchTangents(Patches[static_cast<std::size_t>(C * Rows + R)], BU[static_cast<std::size_t>(K)],
                                                      DU[static_cast<std::size_t>(K)], BV[static_cast<std::size_t>(L)], DV[static_cast<std::size_t>(L)]);
                    TSample& X = At(C * M + K, R * M + L);
                    X.N = Cross(T.Su, T.Sv);
                    X.LU = Length(T.Su);
                    X.LV = Length(T.Sv);
                    X.LN = Length(X.N);
                    MaxU = std::max(MaxU, X.LU);
                    MaxV = std::max(MaxV, X.LV);
                    MaxN = std::max(MaxN, X.LN);
                }
    const auto Judged = [&](const TSample& X) { return X.LU > 1e-4 * MaxU && X.LV > 1e-4 * MaxV && X.LN > 1e-9 * MaxN; };
    // The place between two samples where the tangents come nearest to parallel, if within Parallel.
    const auto Nearest = [&](int A0, int B0, int A1, int B1) -> std::optional<std::pair<int, std::pair<double, double>>> {
        constexpr int Fine = 64;
        double Least = Parallel;
        std::optional<std::pair<int, std::pair<double, double>>> Found;
        for (int F = 0; F <= Fine; ++F) {
            const double GA = A0 + (A1 - A0) * double(F) / Fine, GB = B0 + (B1 - B0) * double(F) / Fine;
            const int C = std::min(static_cast<int>(GA / M), Columns - 1), R = std::min(static_cast<int>(GB / M), Rows - 1);
            const double FS = GA / M - C, FT = GB / M - R;
            const TTangents T = PatchTangents(Patches[static_cast<std::size_t>(C * Rows + R)], FS, FT);
            const double LU = Length(T.Su), LV = Length(T.Sv);
            if (!(LU > 0 && LV > 0)) continue;
            if (const double Sine = Length(Cross(T.Su, T.Sv)) / (LU * LV); Sine < Least) {
                Least = Sine;
                Found = std::pair{C * Rows + R, std::pair{FS, FT}};
            }
        }
        return Found;
    };
    // The place between two samples from which both lie within 45 degrees of one direction.
    const auto DoublesBack = [&](int A0, int B0, int A1, int B1) -> std::optional<std::pair<int, std::pair<double, double>>> {
        constexpr int Fine = 64;
        constexpr double Within = 0.7071;
        const auto Sample = [&](double GA, double GB) {
            const int C = std::min(static_cast<int>(GA / M), Columns - 1), R = std::min(static_cast<int>(GB / M), Rows - 1);
            const double FS = GA / M - C, FT = GB / M - R;
            return std::pair{C * Rows + R, std::pair{FS, FT}};
        };
        const auto Point = [&](const std::pair<int, std::pair<double, double>>& Q) {
            return PatchTangents(Patches[static_cast<std::size_t>(Q.first)], Q.second.first, Q.second.second).At;
        };
        const TV First = Point(Sample(A0, B0)), Last = Point(Sample(A1, B1));
        const double Tiny = 1e-9 * (Length(First) + Length(Last) + Length(Last - First));
        for (int F = 1; F < Fine; ++F) {
            const auto Q = Sample(A0 + (A1 - A0) * double(F) / Fine, B0 + (B1 - B0) * double(F) / Fine);
            const TV P = Point(Q), ToFirst = First - P, ToLast = Last - P;
            const double LF = Length(ToFirst), LL = Length(ToLast);
            if (LF > Tiny && LL > Tiny && Dot(ToFirst, ToLast) > Within * LF * LL) return Q;
        }
        return std::nullopt;
    };
    for (int A = 1; A + 1 < GU; ++A)
        for (int B = 1; B + 1 < GV; ++B) {
            const TSample& X = At(A, B);
            if (!Judged(X)) continue;
            for (int D = 1; D <= Reach; ++D)
                for (const bool AlongU : {true, false}) {
                    const int A1 = AlongU ? A + D : A, B1 = AlongU ? B : B + D;
                    if (A1 + 1 >= GU || B1 + 1 >= GV) continue;
                    const TSample& Y = At(A1, B1);
                    if (!Judged(Y) || !(Dot(X.N, Y.N) < Apart * X.LN * Y.LN)) continue;
                    if (const auto Found = Nearest(A, B, A1, B1)) return Found;
                    if (const auto Found = DoublesBack(A, B, A1, B1)) return Found;
                }
        }
    return std::nullopt;
}

}  // namespace

std::optional<TMVector> SkinFoldAt(const TBSplineSurface& S) {
    const int NU = S.NumU(), NV = S.NumV(), KU = S.OrderU(), KV = S.OrderV();
    if (KU < 2 || KV < 2 || NU < KU || NV < KV) return std::nullopt;
    // The net is a polynomial one as long as its weights are all alike; otherwise it is taken apart
    // in homogeneous form, weighted points and weights alike.
    TGrid Net(NU, NV), Weights(NU, NV);
    bool Rational = false;
    for (int I = 0; I < NU; ++I)
        for (int J = 0; J < NV; ++J) {
            const TRPoint& Q = S.Point(I, J);
            // A weight that is not positive puts the skin through infinity: no normal to judge by.
            if (!(Q.W > 0)) return TMVector{Q.X, Q.Y, Q.Z};
            Rational = Rational || Q.W != S.Point(0, 0).W;
            Net.At(I, J) = {Q.W * Q.X, Q.W * Q.Y, Q.W * Q.Z};
            Weights.At(I, J) = {Q.W, 0, 0};
        }
    std::vector<double> KnotsU, KnotsV;
    for (int I = 1; I <= NU + KU; ++I) KnotsU.push_back(S.KnotU(I));
    for (int I = 1; I <= NV + KV; ++I) KnotsV.push_back(S.KnotV(I));
    const auto ToBezier = [&](TGrid& N) {
        std::vector<double> U = KnotsU, V = KnotsV;
        ToBezierRows(U, KU, N);
        N = N.Transposed();
        ToBezierRows(V, KV, N);
        N = N.Transposed();
        return std::pair{U, V};
    };
    if (Rational) ToBezier(Weights);
    std::tie(KnotsU, KnotsV) = ToBezier(Net);

    // The patches, each with its parameter rectangle.
    struct TPatch {
        int Column, Row;
        double U0, U1, V0, V1;
        TGrid Normal;
        TBezierPatch Net;
    };
    const int PU = KU - 1, PV = KV - 1;
    std::vector<int> SpansU, SpansV;
    for (int I = PU; I + 1 < static_cast<int>(KnotsU.size()) - PU; ++I)
        if (KnotsU[static_cast<std::size_t>(I)] < KnotsU[static_cast<std::size_t>(I + 1)] && KnotsU[static_cast<std::size_t>(I + 1)] > S.MinU() &&
            KnotsU[static_cast<std::size_t>(I)] < S.MaxU())
            SpansU.push_back(I);
    for (int J = PV; J + 1 < static_cast<int>(KnotsV.size()) - PV; ++J)
        if (KnotsV[static_cast<std::size_t>(J)] < KnotsV[static_cast<std::size_t>(J + 1)] && KnotsV[static_cast<std::size_t>(J + 1)] > S.MinV() &&
            KnotsV[static_cast<std::size_t>(J)] < S.MaxV())
            SpansV.push_back(J);
    std::vector<TPatch> Patches;
    double Largest = 0;
    for (std::size_t A = 0; A < SpansU.size(); ++A)
        for (std::size_t B = 0; B < SpansV.size(); ++B) {
            const int SU = SpansU[A], SV = SpansV[B];
            TGrid Patch(KU, KV), PatchWeights(KU, KV);
            for (int I = 0; I < KU; ++I)
                for (int J = 0; J < KV; ++J) {
                    Patch.At(I, J) = Net.At(SU - PU + I, SV - PV + J);
                    if (Rational) PatchWeights.At(I, J) = Weights.At(SU - PU + I, SV - PV + J);
                }
            TPatch Made{static_cast<int>(A), static_cast<int>(B), KnotsU[static_cast<std::size_t>(SU)], KnotsU[static_cast<std::size_t>(SU + 1)],
                        KnotsV[static_cast<std::size_t>(SV)], KnotsV[static_cast<std::size_t>(SV + 1)],
                        Rational ? RationalNormalCoefficients(Patch, PatchWeights) : NormalCoefficients(Patch),
                        TBezierPatch{Patch, PatchWeights, Rational}};
            for (const TV& C : Made.Normal.V) Largest = std::max(Largest, Length(C));
            Patches.push_back(std::move(Made));
        }
    // A coefficient this small is rounding: the edge or corner it stands for is collapsed.
    TFoldSearch Search(1e-12 * Largest);
    const auto Place = [&S](double U, double V) -> std::optional<TMVector> {
        return S.Evaluate(std::clamp(U, S.MinU(), S.MaxU()), std::clamp(V, S.MinV(), S.MaxV()));
    };
    for (const TPatch& P : Patches) {
        double U = 0, V = 0;
        Search.CollapsedCorners(P.Normal, P.U0, P.U1, P.V0, P.V1);
        if (Search.Folds(P.Normal, 0, P.U0, P.U1, P.V0, P.V1, U, V)) return Place(U, V);
    }
    // The boundaries between neighbouring patches, across u and across v.
    const auto Rows = static_cast<std::size_t>(SpansV.size());
    for (std::size_t K = 0; K < Patches.size(); ++K) {
        const TPatch& P = Patches[K];
        double T = 0;
        if (static_cast<std::size_t>(P.Column) + 1 < SpansU.size()) {
            const TPatch& Next = Patches[K + Rows];
            if (Search.CreaseFolds(Search.EdgeLimit(P.Normal, true), Search.EdgeLimit(Next.Normal, false), 0, P.V0, P.V1, T))
                return Place(P.U1, T);
        }
        if (static_cast<std::size_t>(P.Row) + 1 < Rows) {
            const TPatch& Next = Patches[K + 1];
            if (Search.CreaseFolds(Search.EdgeLimit(P.Normal.Transposed(), true), Search.EdgeLimit(Next.Normal.Transposed(), false), 0,
                                   P.U0, P.U1, T))
                return Place(T, P.V1);
        }
    }
    std::vector<TBezierPatch> Nets;
    for (const TPatch& P : Patches) Nets.push_back(P.Net);
    if (const auto At = PleatAt(Nets, static_cast<int>(SpansU.size()), static_cast<int>(SpansV.size()))) return S.Evaluate(
        std::clamp(Patches[static_cast<std::size_t>(At->first)].U0 + At->second.first * (Patches[static_cast<std::size_t>(At->first)].U1 - Patches[static_cast<std::size_t>(At->first)].U0), S.MinU(), S.MaxU()),
        std::clamp(Patches[static_cast<std::size_t>(At->first)].V0 + At->second.second * (Patches[static_cast<std::size_t>(At->first)].V1 - Patches[static_cast<std::size_t>(At->first)].V0), S.MinV(), S.MaxV()));
    return std::nullopt;
}

bool SkinFolds(const TBSplineSurface& S) { return SkinFoldAt(S).has_value(); }

std::string FoldPlace(const TMVector& At) {
    return "the hull would fold at x " + FormatWithPoint("%.2f", {At.X}) + ", y " + FormatWithPoint("%.2f", {At.Y}) + ", z " +
           FormatWithPoint("%.2f", {At.Z});
}

}  // namespace sarnova
