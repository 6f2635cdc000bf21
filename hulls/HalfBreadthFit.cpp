#include "hulls/HalfBreadthFit.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/BSpline.h"
#include "foundation/Polygon.h"
#include "surfaces/BSurface.h"

namespace sarnova {

namespace {

constexpr double MaxRasterCells = 4e6;

// The net's points, j * NU + i for point (i, j), and a symmetric matrix over them that couples each
// point only to those at most RU columns and RV rows away.
class TNetMatrix {
public:
    TNetMatrix(int NU, int NV, int RU, int RV)
        : FNU(NU), FNV(NV), FRU(RU), FRV(RV), FA(static_cast<std::size_t>(NU) * NV * Width(), 0.0) {}
    // The entry of points (I, J) and (K, L); they lie within reach of each other.
    double& At(int I, int J, int K, int L) {
        const std::size_t Row = static_cast<std::size_t>(J) * FNU + I;
        return FA[Row * Width() + static_cast<std::size_t>((K - I + FRU) * (2 * FRV + 1) + (L - J + FRV))];
    }
    double Diagonal(std::size_t P) const { return FA[P * Width() + static_cast<std::size_t>(FRU * (2 * FRV + 1) + FRV)]; }
    // Y = M X.
    void Multiply(const std::vector<double>& X, std::vector<double>& Y) const {
        for (int J = 0; J < FNV; ++J)
            for (int I = 0; I < FNU; ++I) {
                const std::size_t Row = static_cast<std::size_t>(J) * FNU + I;
                const double* A = &FA[Row * Width()];
                double Sum = 0;
                for (int K = std::max(0, I - FRU); K <= std::min(FNU - 1, I + FRU); ++K)
                    for (int L = std::max(0, J - FRV); L <= std::min(FNV - 1, J + FRV); ++L)
                        Sum += A[(K - I + FRU) * (2 * FRV + 1) + (L - J + FRV)] * X[static_cast<std::size_t>(L) * FNU + K];
                Y[Row] = Sum;
            }
    }

private:
    std::size_t Width() const { return static_cast<std::size_t>((2 * FRU + 1) * (2 * FRV + 1)); }
    int FNU, FNV, FRU, FRV;
    std::vector<double> FA;
};

// One linear condition on the half-breadths: Weight . y = Target.
struct TCondition {
    std::vector<double> Weight;
    double Target = 0;
    double Of(const std::vector<double>& Y) const {
        double Sum = 0;
        for (std::size_t P = 0; P < Y.size(); ++P) Sum += Weight[P] * Y[P];
        return Sum;
    }
};

// Makes Y (the half-breadths at the points where Free is set; the others stay) minimise
// 1/2 y'Hy - G'y while every condition holds, by conjugate gradients kept inside the conditions:
// each step is projected onto them in the metric of H's diagonal. A condition that no free point
// moves, or that repeats those before it, is left out.
void SolveUnderConditions(const TNetMatrix& H, const std::vector<double>& G, const std::vector<TCondition>& Conditions,
                          const std::vector<char>& Free, std::vector<double>& Y) {
    const std::size_t N = Y.size(), R = Conditions.size();
    std::vector<double> InvD(N, 0.0);
    for (std::size_t P = 0; P < N; ++P)
        if (Free[P]) InvD[P] = 1 / H.Diagonal(P);
    // K = C D^-1 C' over the free points, factored L Pivot L' in order.
    std::vector<double> K(R * R, 0.0), Pivot(R, 0.0);
    std::vector<char> Kept(R, 0);
    for (std::size_t A = 0; A < R; ++A)
        for (std::size_t B = A; B < R; ++B) {
            double Sum = 0;
            for (std::size_t P = 0; P < N; ++P) Sum += Conditions[A].Weight[P] * InvD[P] * Conditions[B].Weight[P];
            K[A * R + B] = K[B * R + A] = Sum;
        }
    for (std::size_t A = 0; A < R; ++A) {
        const double Own = K[A * R + A];
        double D = Own;
        for (std::size_t B = 0; B < A; ++B)
            if (Kept[B]) D -= K[A * R + B] * K[A * R + B] * Pivot[B];
        if (!(D > 1e-10 * Own)) continue;
        Kept[A] = 1;
        Pivot[A] = D;
        for (std::size_t C = A + 1; C < R; ++C) {
            double S = K[C * R + A];
            for (std::size_t B = 0; B < A; ++B)
                if (Kept[B]) S -= K[C * R + B] * K[A * R + B] * Pivot[B];
            K[C * R + A] = S / D;
        }
    }
    // X += Sign D^-1 C' K^-1 E: with E what each condition misses, the least change (in the metric
    // of D) that meets them.
    const auto Correct = [&](std::vector<double>& X, std::vector<double> E, double Sign) {
        for (std::size_t A = 0; A < R; ++A) {
            if (!Kept[A]) E[A] = 0;
            for (std::size_t B = 0; B < A && Kept[A]; ++B)
                if (Kept[B]) E[A] -= K[A * R + B] * E[B];
        }
        for (std::size_t A = 0; A < R; ++A)
            if (Kept[A]) E[A] /= Pivot[A];
        for (std::size_t A = R; A-- > 0;)
            for (std::size_t C = A + 1; C < R && Kept[A]; ++C)
                if (Kept[C]) E[A] -= K[C * R + A] * E[C];
        for (std::size_t A = 0; A < R; ++A)
            for (std::size_t P = 0; P < N; ++P) X[P] += Sign * InvD[P] * Conditions[A].Weight[P] * E[A];
    };
    const auto Misses = [&](const std::vector<double>& X) {
        std::vector<double> E(R);
        for (std::size_t A = 0; A < R; ++A) E[A] = Conditions[A].Target - Conditions[A].Of(X);
        return E;
    };
    // Z: the residual, preconditioned, with what would leave the conditions taken out.
    const auto Project = [&](const std::vector<double>& Residual, std::vector<double>& Z) {
        for (std::size_t P = 0; P < N; ++P) Z[P] = InvD[P] * Residual[P];
        std::vector<double> E(R);
        for (std::size_t A = 0; A < R; ++A) E[A] = Conditions[A].Of(Z);
        Correct(Z, E, -1);
    };
    Correct(Y, Misses(Y), 1);
    std::vector<double> Residual(N), Z(N), Dir(N), HDir(N);
    H.Multiply(Y, Residual);
    for (std::size_t P = 0; P < N; ++P) Residual[P] = Free[P] ? G[P] - Residual[P] : 0;
    Project(Residual, Z);
    Dir = Z;
    double RZ = 0;
    for (std::size_t P = 0; P < N; ++P) RZ += Residual[P] * Z[P];
    const double First = RZ;
    for (std::size_t Step = 0; Step < 4 * N && RZ > 1e-20 * First; ++Step) {
        H.Multiply(Dir, HDir);
        double DHD = 0;
        for (std::size_t P = 0; P < N; ++P) DHD += Dir[P] * HDir[P];
        if (!(DHD > 0)) break;
        const double Alpha = RZ / DHD;
        for (std::size_t P = 0; P < N; ++P)
            if (Free[P]) {
                Y[P] += Alpha * Dir[P];
                Residual[P] -= Alpha * HDir[P];
            }
        Project(Residual, Z);
        double Next = 0;
        for (std::size_t P = 0; P < N; ++P) Next += Residual[P] * Z[P];
        for (std::size_t P = 0; P < N; ++P) Dir[P] = Z[P] + Next / RZ * Dir[P];
        RZ = Next;
    }
    // Rounding drifts off the conditions a little over many steps.
    Correct(Y, Misses(Y), 1);
}

// The weights of the cubic through the points two and one before a point of a row and one and two
// after it (X[-2] .. X[2] their x, X[0] the point's own) at the point's own x; false where the five x
// do not run one way, which is where the cubic would not be a fair value but a reach outside.
bool FairRowWeights(const double* X, double Weights[4]) {
    const double Sign = X[2] > X[-2] ? 1 : -1;
    for (int K = -2; K < 2; ++K)
        if (!(Sign * (X[K + 1] - X[K]) > 1e-9)) return false;
    const double Near[4] = {X[-2], X[-1], X[1], X[2]};
    for (int A = 0; A < 4; ++A) {
        double L = 1;
        for (int B = 0; B < 4; ++B)
            if (B != A) L *= (X[0] - Near[B]) / (Near[A] - Near[B]);
        Weights[A] = L;
    }
    return true;
}

// Gauss-Legendre points over [-1, 1] and their weights.
constexpr double Six[6][2] = {{-0.9324695142031521, 0.1713244923791704}, {-0.6612093864662645, 0.3607615730481386},
                              {-0.2386191860831969, 0.4679139345726910}, {0.2386191860831969, 0.4679139345726910},
                              {0.6612093864662645, 0.3607615730481386}, {0.9324695142031521, 0.1713244923791704}};
constexpr double Three[3][2] = {{-0.7745966692414834, 5.0 / 9}, {0, 8.0 / 9}, {0.7745966692414834, 5.0 / 9}};

// The volume the skin holds below the waterline (Volumes[0]) and above it (Volumes[1]), up to a
// common factor, as linear functions of the points' y: the side-view integral of the half-breadth,
// by Gauss points over each knot span, which is exact for the polynomial pieces. A span the
// waterline may cross is halved about it down to a 128th each way, and the smallest cells it
// crosses are cut where it passes (z taken as linear across them), so that no row of cells along
// a level waterline counts the same sliver wrongly all along the hull.
void AddVolumeWeights(TBSplineSurface& S, double Waterline, std::vector<TCondition>& Volumes) {
    const int NU = S.NumU(), NV = S.NumV(), KU = S.OrderU(), KV = S.OrderV();
    const auto Spans = [](auto Knot, int Count, double Min, double Max) {
        std::vector<std::pair<double, double>> Out;
        for (int k = 1; k < Count; ++k) {
            const double A = std::max(Min, Knot(k)), B = std::min(Max, Knot(k + 1));
            if (B > A) Out.emplace_back(A, B);
        }
        return Out;
    };
    TBasisValues Nu, Nv;
    // Gauss points of the rectangle, all counted on one side of the waterline.
    const auto Integrate = [&](const auto& Rule, double U0, double U1, double V0, double V1, int Side) {
        TCondition& C = Volumes[static_cast<std::size_t>(Side)];
        for (const auto& [A, WA] : Rule)
            for (const auto& [B, WB] : Rule) {
                const double U = U0 + (U1 - U0) * (A + 1) / 2, V = V0 + (V1 - V0) * (B + 1) / 2;
                const TSurfaceFirstDerivatives D = S.EvaluateFirstDerivatives(U, V);
                int FU = 0, LU = 0, FV = 0, LV = 0;
                CoxDeBoorBasis(NU, KU, S.KnotsU(), true, U, Nu, FU, LU);
                CoxDeBoorBasis(NV, KV, S.KnotsV(), true, V, Nv, FV, LV);
                const double W = WA * WB * (U1 - U0) * (V1 - V0) / 4 * (D.Su.Z * D.Sv.X - D.Su.X * D.Sv.Z);
                for (int i = FU; i <= LU; ++i)
                    for (int j = FV; j <= LV; ++j)
                        C.Weight[static_cast<std::size_t>(j - 1) * NU + static_cast<std::size_t>(i - 1)] +=
                            W * Nu[static_cast<std::size_t>(i)] * Nv[static_cast<std::size_t>(j)];
            }
    };
    const auto Z = [&S](double U, double V) { return S.Evaluate(U, V).Z; };
    constexpr int Deepest = 7;
    const auto Cell = [&](auto&& Self, double U0, double U1, double V0, double V1, int Depth) -> void {
        const double UM = (U0 + U1) / 2, VM = (V0 + V1) / 2;
        const double Zs[5] = {Z(U0, V0), Z(U1, V0), Z(U0, V1), Z(U1, V1), Z(UM, VM)};
        const bool AllAbove = std::all_of(std::begin(Zs), std::end(Zs), [&](double X) { return X > Waterline; });
        const bool AllBelow = std::all_of(std::begin(Zs), std::end(Zs), [&](double X) { return X <= Waterline; });
        if (AllAbove || AllBelow) return Integrate(Three, U0, U1, V0, V1, AllAbove ? 1 : 0);
        if (Depth < Deepest) {
            Self(Self, U0, UM, V0, VM, Depth + 1);
            Self(Self, UM, U1, V0, VM, Depth + 1);
            Self(Self, U0, UM, VM, V1, Depth + 1);
            Self(Self, UM, U1, VM, V1, Depth + 1);
            return;
        }
        // Cut across the direction z changes most in, where z (linear between the edges' middles)
        // meets the waterline.
        const double ZU0 = Z(U0, VM), ZU1 = Z(U1, VM), ZV0 = Z(UM, V0), ZV1 = Z(UM, V1);
        const bool AlongU = std::fabs(ZU1 - ZU0) >= std::fabs(ZV1 - ZV0);
        const double Z0 = AlongU ? ZU0 : ZV0, Z1 = AlongU ? ZU1 : ZV1;
        const double T = Z1 != Z0 ? std::clamp((Waterline - Z0) / (Z1 - Z0), 0.0, 1.0) : 0.5;
        const int First = Z0 > Waterline ? 1 : 0, Second = Z1 > Waterline ? 1 : 0;
        if (AlongU) {
            Integrate(Three, U0, U0 + T * (U1 - U0), V0, V1, First);
            Integrate(Three, U0 + T * (U1 - U0), U1, V0, V1, Second);
        } else {
            Integrate(Three, U0, U1, V0, V0 + T * (V1 - V0), First);
            Integrate(Three, U0, U1, V0 + T * (V1 - V0), V1, Second);
        }
    };
    for (const auto& [U0, U1] : Spans([&S](int k) { return S.KnotU(k); }, NU + KU, S.MinU(), S.MaxU()))
        for (const auto& [V0, V1] : Spans([&S](int k) { return S.KnotV(k); }, NV + KV, S.MinV(), S.MaxV())) {
            // The span's points bound its skin: the waterline crosses it only if it passes between them.
            int FU = 0, LU = 0, FV = 0, LV = 0;
            CoxDeBoorBasis(NU, KU, S.KnotsU(), true, (U0 + U1) / 2, Nu, FU, LU);
            CoxDeBoorBasis(NV, KV, S.KnotsV(), true, (V0 + V1) / 2, Nv, FV, LV);
            double Low = HUGE_VAL, High = -HUGE_VAL;
            for (int i = FU; i <= LU; ++i)
                for (int j = FV; j <= LV; ++j) {
                    Low = std::min(Low, S.Point(i - 1, j - 1).Z);
                    High = std::max(High, S.Point(i - 1, j - 1).Z);
                }
            if (Low > Waterline || High <= Waterline)
                Integrate(Six, U0, U1, V0, V1, Low > Waterline ? 1 : 0);
            else
                Cell(Cell, U0, U1, V0, V1, 0);
        }
}

}  // namespace

THalfBreadthRaster::THalfBreadthRaster(double X0, double X1, double Z0, double Z1, double Step)
    : FX0(X0), FZ0(Z0),
      FStep(std::max(Step, std::sqrt(std::max(0.0, (X1 - X0) * (Z1 - Z0)) / MaxRasterCells))),
      FNX(static_cast<int>(std::max(0.0, X1 - X0) / FStep) + 2), FNZ(static_cast<int>(std::max(0.0, Z1 - Z0) / FStep) + 2),
      FY(static_cast<std::size_t>(FNX) * FNZ, -1.0) {}

void THalfBreadthRaster::AddTriangle(const TMVector& A, const TMVector& B, const TMVector& C) {
    const double D = (B.X - A.X) * (C.Z - A.Z) - (C.X - A.X) * (B.Z - A.Z);
    if (std::fabs(D) < 1e-14) return;  // seen edge-on from the side
    const int I0 = std::max(0, static_cast<int>(std::floor((std::min({A.X, B.X, C.X}) - FX0) / FStep)));
    const int I1 = std::min(FNX - 1, static_cast<int>(std::ceil((std::max({A.X, B.X, C.X}) - FX0) / FStep)));
    const int K0 = std::max(0, static_cast<int>(std::floor((std::min({A.Z, B.Z, C.Z}) - FZ0) / FStep)));
    const int K1 = std::min(FNZ - 1, static_cast<int>(std::ceil((std::max({A.Z, B.Z, C.Z}) - FZ0) / FStep)));
    for (int I = I0; I <= I1; ++I)
        for (int K = K0; K <= K1; ++K) {
            const double X = FX0 + I * FStep, Z = FZ0 + K * FStep;
            const double Wb = ((X - A.X) * (C.Z - A.Z) - (C.X - A.X) * (Z - A.Z)) / D;
            const double Wc = ((B.X - A.X) * (Z - A.Z) - (X - A.X) * (B.Z - A.Z)) / D;
            const double Wa = 1 - Wb - Wc;
            if (Wa < -1e-9 || Wb < -1e-9 || Wc < -1e-9) continue;
            double& Y = Cell(I, K);
            Y = std::max(Y, std::fabs(Wa * A.Y + Wb * B.Y + Wc * C.Y));
        }
}

void THalfBreadthRaster::Add(TBSplineSurface& Surface, int Density) {
    const std::unique_ptr<TPolygonList> Facets =
        Surface.CreatePolygonsSized(Density * Surface.NumU(), Density * Surface.NumV());
    for (int p = 0; p < Facets->Count(); ++p) {
        const TFacetRef P = Facets->Polygon(p);
        for (int t = 1; t + 1 < P.CornerCount(); ++t)
            AddTriangle(P.Corner(0)->Vector(), P.Corner(t)->Vector(), P.Corner(t + 1)->Vector());
    }
}

double THalfBreadthRaster::At(double X, double Z) const {
    const double Fi = (X - FX0) / FStep, Fk = (Z - FZ0) / FStep;
    const int I = static_cast<int>(std::floor(Fi)), K = static_cast<int>(std::floor(Fk));
    if (I < 0 || K < 0 || I + 1 >= FNX || K + 1 >= FNZ) return -1;
    const double A = Fi - I, B = Fk - K;
    const auto Y = [&](int i, int k) { return std::max(0.0, Cell(i, k)); };
    return (1 - A) * (1 - B) * Y(I, K) + A * (1 - B) * Y(I + 1, K) + (1 - A) * B * Y(I, K + 1) + A * B * Y(I + 1, K + 1);
}

void RefineRowsForward(TBSplineSurface& S, double XFrom, double ZTo, int Parts) {
    S.UpdateKnots();
    int Last = -1;
    for (int i = 0; i < S.NumU(); ++i)
        for (int j = 0; j < S.NumV(); ++j)
            if (S.Point(i, j).X >= XFrom && S.Point(i, j).Z <= ZTo) Last = std::max(Last, i);
    if (Last < 0 || Parts < 2) return;
    // The row's Greville abscissa: where along u it pulls the surface most.
    const int K = S.OrderU();
    double Until = 0;
    for (int k = Last + 2; k <= Last + K; ++k) Until += S.KnotU(k);
    Until /= K - 1;
    std::vector<double> Distinct;
    for (int k = 1; k <= S.NumU() + K; ++k)
        if (const double T = S.KnotU(k); Distinct.empty() || T > Distinct.back() + 1e-9) Distinct.push_back(T);
    std::vector<double> New;
    for (std::size_t d = 0; d + 1 < Distinct.size() && Distinct[d] < Until; ++d)
        for (int m = 1; m < Parts; ++m) New.push_back(Distinct[d] + (Distinct[d + 1] - Distinct[d]) * m / Parts);
    // Leave the graft room for its own knots; a net that long is fine enough as it is.
    if (S.NumU() + K + static_cast<int>(New.size()) > MaxKnots / 2) return;
    for (const double T : New) {
        S.InsertKnotU(T);
        S.UpdateKnots();
    }
}

void FitHalfBreadths(TBSplineSurface& S, const THalfBreadthRaster& Outline, double Waterline, double Fairing,
                     const std::vector<char>& Held) {
    S.UpdateKnots();
    const int NU = S.NumU(), NV = S.NumV(), KU = S.OrderU(), KV = S.OrderV();
    if (NU < KU || NV < KV) return;
    // Eight samples per control span each way, each weighed by the side-view area it stands for.
    // Only y moves, so where a sample lies in the side view, its target, area and basis values stay
    // the same while the fit runs, and the surface's half-breadth there is linear in the points' y.
    constexpr int PerSpan = 8;
    const int SU = PerSpan * NU, SV = PerSpan * NV;
    const auto Index = [NU](int I, int J) { return static_cast<std::size_t>(J) * NU + I; };
    struct TSample {
        double Target, Area;
        int FU, LU, FV, LV;
        std::size_t Basis;  // Nu[FU .. LU] then Nv[FV .. LV] in Bases
    };
    std::vector<TSample> Samples;
    std::vector<double> Bases;
    std::vector<char> Fixed(static_cast<std::size_t>(NU) * NV, 0);
    if (Held.size() == Fixed.size()) Fixed = Held;
    TBasisValues Nu, Nv;
    for (int a = 0; a <= SU; ++a)
        for (int b = 0; b <= SV; ++b) {
            const double U = S.MinU() + S.URange() * a / SU, V = S.MinV() + S.VRange() * b / SV;
            const TSurfaceFirstDerivatives D = S.EvaluateFirstDerivatives(U, V);
            TSample Sample{Outline.At(D.S.X, D.S.Z), std::fabs(D.Su.Z * D.Sv.X - D.Su.X * D.Sv.Z), 0, 0, 0, 0, Bases.size()};
            CoxDeBoorBasis(NU, KU, S.KnotsU(), true, U, Nu, Sample.FU, Sample.LU);
            CoxDeBoorBasis(NV, KV, S.KnotsV(), true, V, Nv, Sample.FV, Sample.LV);
            if (Sample.FU > Sample.LU || Sample.FV > Sample.LV) continue;
            if (Sample.Target < 0) {
                // A point that also shapes the skin off the outline stays where it is.
                for (int i = Sample.FU; i <= Sample.LU; ++i)
                    for (int j = Sample.FV; j <= Sample.LV; ++j)
                        if (Nu[static_cast<std::size_t>(i)] * Nv[static_cast<std::size_t>(j)] > 0) Fixed[Index(i - 1, j - 1)] = 1;
                continue;
            }
            for (int i = Sample.FU; i <= Sample.LU; ++i) Bases.push_back(Nu[static_cast<std::size_t>(i)]);
            for (int j = Sample.FV; j <= Sample.LV; ++j) Bases.push_back(Nv[static_cast<std::size_t>(j)]);
            Samples.push_back(Sample);
        }
    // A flat seen edge-on from the side has no outline of its own to meet: the points inside a run
    // of a column's points in one horizontal plane are moved only by the samples of the curved skin
    // beyond the run's end, by as much as they move the points there, and would crowd out to the
    // flat's edge and fold it. They stay; the run's ends are fitted.
    const TMBox Box = S.GetExtents();
    const double Same = 1e-9 * std::max({1.0, Box.Max.X - Box.Min.X, Box.Max.Z - Box.Min.Z});
    for (int i = 0; i < NU; ++i)
        for (int j = 1; j + 1 < NV; ++j)
            if (std::fabs(S.Point(i, j).Z - S.Point(i, j - 1).Z) <= Same && std::fabs(S.Point(i, j + 1).Z - S.Point(i, j).Z) <= Same)
                Fixed[Index(i, j)] = 1;
    // Calls F(Sample, i, j, Nu_i Nv_j) for each point (0-based) a sample's half-breadth depends on.
    const auto ForEachPoint = [&Bases](const TSample& Sample, auto&& F) {
        const double* Bu = &Bases[Sample.Basis];
        const double* Bv = Bu + (Sample.LU - Sample.FU + 1);
        for (int i = Sample.FU; i <= Sample.LU; ++i)
            for (int j = Sample.FV; j <= Sample.LV; ++j) F(i - 1, j - 1, Bu[i - Sample.FU] * Bv[j - Sample.FV]);
    };

    // First the least-squares fit by passes, each moving every point by the basis-weighted mean of
    // the misses it influences. That converges to the least-squares fit, so the misses over and
    // under the outline balance and the volume comes out right.
    std::vector<double> Miss(Fixed.size()), Weight(Fixed.size());
    for (int Pass = 0; Pass < 20; ++Pass) {
        std::fill(Miss.begin(), Miss.end(), 0.0);
        std::fill(Weight.begin(), Weight.end(), 0.0);
        for (const TSample& Sample : Samples) {
            double Y = 0;
            ForEachPoint(Sample, [&](int i, int j, double B) { Y += B * S.Point(i, j).Y; });
            const double R = Sample.Target - Y;
            ForEachPoint(Sample, [&](int i, int j, double B) {
                Miss[Index(i, j)] += Sample.Area * B * R;
                Weight[Index(i, j)] += Sample.Area * B;
            });
        }
        for (int j = 0; j < NV; ++j)
            for (int i = 0; i < NU; ++i) {
                TRPoint& P = S.Point(i, j);
                if (Fixed[Index(i, j)] || Weight[Index(i, j)] <= 0 || P.Y < 1e-9) continue;
                P.Y = std::max(0.0, P.Y + Miss[Index(i, j)] / Weight[Index(i, j)]);
            }
    }

    // That fit rings along the rows where the outline has a corner (where a bulb meets the hull),
    // and the waterlines behind the bulb wave. So it is made again as the least squares of the
    // misses and of each free point's distance from the cubic through the two points each side of
    // it in its row (weighed by Fairing against the point's own samples), under the condition that
    // the skin holds the volume the first fit gave it below the waterline, and above it: the
    // fairing moves volume along the hull, never away. (Holding each station's area would hold the
    // ring as well: the first fit's sectional areas wave with it.)
    KeepFlatsInOrder(S);
    if (Fairing <= 0) return;
    TNetMatrix H(NU, NV, std::max(KU - 1, 2), KV - 1);
    std::vector<double> G(Fixed.size(), 0.0), Y(Fixed.size());
    std::vector<TCondition> Volumes(2, TCondition{std::vector<double>(Fixed.size(), 0.0), 0});
    for (const TSample& Sample : Samples)
        ForEachPoint(Sample, [&](int i, int j, double B) {
            const double W = Sample.Area * B;
            G[Index(i, j)] += W * Sample.Target;
            ForEachPoint(Sample, [&](int k, int l, double BB) { H.At(i, j, k, l) += W * BB; });
        });
    AddVolumeWeights(S, Waterline, Volumes);
    std::vector<char> Free(Fixed.size(), 0);
    for (int j = 0; j < NV; ++j)
        for (int i = 0; i < NU; ++i) {
            Y[Index(i, j)] = S.Point(i, j).Y;
            Free[Index(i, j)] = !Fixed[Index(i, j)] && H.Diagonal(Index(i, j)) > 0 && Y[Index(i, j)] >= 1e-9;
        }
    for (TCondition& C : Volumes) C.Target = C.Of(Y);
    std::vector<double> RowX(static_cast<std::size_t>(NU));
    for (int j = 0; j < NV; ++j) {
        for (int i = 0; i < NU; ++i) RowX[static_cast<std::size_t>(i)] = S.Point(i, j).X;
        for (int i = 2; i + 2 < NU; ++i) {
            double L[4];
            if (!Free[Index(i, j)] || !FairRowWeights(&RowX[static_cast<std::size_t>(i)], L)) continue;
            const int At[5] = {i, i - 2, i - 1, i + 1, i + 2};
            const double C[5] = {1, -L[0], -L[1], -L[2], -L[3]};
            const double W = Fairing * H.Diagonal(Index(i, j));
            for (int A = 0; A < 5; ++A)
                for (int B = 0; B < 5; ++B) H.At(At[A], j, At[B], j) += W * C[A] * C[B];
        }
    }
    // A point the fair fit would take across the centre plane is held on it, and a point of a flat
    // where KeepFlatsInOrder puts it; the others are fitted again, so the volumes still hold.
    const std::vector<char> Moves = Free;
    for (int Round = 0; Round < 4; ++Round) {
        SolveUnderConditions(H, G, Volumes, Free, Y);
        for (int j = 0; j < NV; ++j)
            for (int i = 0; i < NU; ++i)
                if (Moves[Index(i, j)]) S.Point(i, j).Y = std::max(0.0, Y[Index(i, j)]);
        KeepFlatsInOrder(S);
        bool Held = false;
        for (int j = 0; j < NV; ++j)
            for (int i = 0; i < NU; ++i)
                if (const std::size_t P = Index(i, j); Free[P] && S.Point(i, j).Y != Y[P]) {
                    Y[P] = S.Point(i, j).Y;
                    Free[P] = 0;
                    Held = true;
                }
        if (!Held) break;
    }
}

void KeepFlatsInOrder(TBSplineSurface& S) {
    // A flat seen edge-on from the side (a flat bottom) has one half-breadth target for all its
    // points, and the fit may leave them out of order across it: the skin would fold back on itself.
    // Each run of points of a column in one horizontal plane keeps the order of its ends.
    const TMBox Box = S.GetExtents();
    const double Same = 1e-9 * std::max({1.0, Box.Max.X - Box.Min.X, Box.Max.Z - Box.Min.Z});
    for (int i = 0; i < S.NumU(); ++i) {
        int First = 0;
        for (int j = 1; j <= S.NumV(); ++j) {
            if (j < S.NumV() && std::fabs(S.Point(i, j).Z - S.Point(i, j - 1).Z) <= Same) continue;
            // Points First .. j - 1 lie in one plane.
            if (j - 1 - First >= 2) {
                const bool Outward = S.Point(i, j - 1).Y >= S.Point(i, First).Y;
                for (int k = First + 1; k < j; ++k) {
                    double& Y = S.Point(i, k).Y;
                    const double Before = S.Point(i, k - 1).Y;
                    Y = Outward ? std::max(Y, Before) : std::min(Y, Before);
                }
            }
            First = j;
        }
    }
}

}  // namespace sarnova
