// A plain reference for the hydrostatics of round bodies given in closed form, written for the tests
// and sharing nothing with the program. The body's section at x is a convex polygon of N corners on a
// superellipse |y / a|^p + |(z - Zc) / b|^p = 1, its first corner at the keel, the half-axes a and b
// scaled along the length by a profile s(x): an entrance (1 - u^2)^Qn over the first Ln, a parallel
// middle, a run (1 - v^2)^Qt over the last Lt, with u and v going from 0 where the middle body ends to
// 1 at the tip. Each corner sweeps a smooth curve along x and the hull between two neighbouring
// corners is the straight line between them at every x, so the body is the one its sections at any
// stations describe, its ends points on the axis, and its keel rising to the axis at both ends. It
// may be cut off by transoms across it and moved off the centre plane; Together adds two bodies.
//
// Every figure is an integral along x of the section's exact clipped polygon (area, centroid, cut by
// the waterplane) or, for the wetted area, of the length of each side's immersed part times the
// slope of the ruled strip, integrated by Gauss-Legendre between the places where the integrands
// are not smooth (where the profile changes and where a corner reaches the waterplane), each
// interval stretched towards its ends so that the square roots there do no harm.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace sweptoracle {

struct Body {
    double L = 50;      // length; x from 0 to L
    double Ln = 9;      // length of the entrance
    double Lt = 17;     // length of the run
    double Qn = 0.5;    // power of the entrance (0.5 elliptic)
    double Qt = 1;      // power of the run
    double A = 2.6;     // half-breadth of the middle body
    double B = 2.6;     // half-depth of the middle body
    double Zc = 2.6;    // height of the axis
    double P = 2;       // superellipse power (2 an ellipse, larger fuller)
    int N = 36;         // corners of a section
    // The body may be cut off by flat ends across it (transoms) at these x; by default it runs to its
    // tips.
    double From = 0, To = -1;
    // The body moved across the ship, off the centre plane.
    double Dy = 0;

    // The profile and its slope.
    double Scale(double X) const {
        if (X < Ln) {
            const double U = (Ln - X) / Ln;
            return std::pow(std::max(0.0, 1 - U * U), Qn);
        }
        if (X > L - Lt) {
            const double V = (X - (L - Lt)) / Lt;
            return std::pow(std::max(0.0, 1 - V * V), Qt);
        }
        return 1;
    }
    double Slope(double X) const {
        if (X < Ln) {
            const double U = (Ln - X) / Ln, W = std::max(1e-300, 1 - U * U);
            return 2 * Qn * U * std::pow(W, Qn - 1) / Ln;
        }
        if (X > L - Lt) {
            const double V = (X - (L - Lt)) / Lt, W = std::max(1e-300, 1 - V * V);
            return -2 * Qt * V * std::pow(W, Qt - 1) / Lt;
        }
        return 0;
    }
    // Corner J of the unit shape: (y, z - Zc) for a = b = 1.
    std::array<double, 2> Unit(int J) const {
        const double T = -std::numbers::pi / 2 + 2 * std::numbers::pi * J / N;
        auto Power = [this](double C) { return std::copysign(std::pow(std::fabs(C), 2 / P), C); };
        // Exact zeros where the circle has them, so the keel and the sides' extremes are corners.
        const double C = std::fabs(std::cos(T)) < 1e-12 ? 0 : std::cos(T);
        const double S = std::fabs(std::sin(T)) < 1e-12 ? 0 : std::sin(T);
        return {Power(C), Power(S)};
    }
    // The section at x: its corners (y, z), counter-clockwise seen from +x.
    std::vector<std::array<double, 2>> Section(double X) const {
        const double K = Scale(X);
        std::vector<std::array<double, 2>> R;
        for (int J = 0; J < N; ++J) {
            const auto U = Unit(J);
            R.push_back({Dy + A * K * U[0], Zc + B * K * U[1]});
        }
        return R;
    }
};

struct Figures {
    double Volume = 0, LCB = 0, VCB = 0;
    double WaterplaneArea = 0, LCF = 0;
    double IT = 0, IL = 0, BMT = 0, BML = 0;
    double WettedArea = 0;
    // The integrals the figures come from: volume, its moments about x = 0 and z = 0, waterplane area
    // and its first and second moments about x = 0.
    std::array<double, 6> Moments{};
};

// The figures of two bodies together (a catamaran), each given on its own.
inline Figures Together(const Figures& P, const Figures& Q) {
    std::array<double, 6> M;
    for (std::size_t K = 0; K < 6; ++K) M[K] = P.Moments[K] + Q.Moments[K];
    Figures F;
    F.Moments = M;
    F.Volume = M[0];
    F.LCB = M[0] > 0 ? M[1] / M[0] : 0;
    F.VCB = M[0] > 0 ? M[2] / M[0] : 0;
    F.WaterplaneArea = M[3];
    F.LCF = M[3] > 0 ? M[4] / M[3] : 0;
    F.IT = P.IT + Q.IT;
    F.IL = M[3] > 0 ? M[5] - F.LCF * F.LCF * M[3] : 0;
    F.BMT = M[0] > 0 ? F.IT / M[0] : 0;
    F.BML = M[0] > 0 ? F.IL / M[0] : 0;
    F.WettedArea = P.WettedArea + Q.WettedArea;
    return F;
}

namespace detail {

// What one section gives at draught T.
struct Slice {
    double Area = 0, AreaZ = 0;  // area and its moment about z = 0
    double Breadth = 0, Inertia = 0;  // the cut by the waterplane, its second moment about y = 0
    double Wetted = 0;  // the immersed girth, each side weighted by the slope of its strip
};

inline Slice At(const Body& H, double X, double T) {
    Slice S;
    const auto P = H.Section(X);
    const double DK = H.Slope(X);
    const int N = static_cast<int>(P.size());
    // Clip below z = T (Sutherland-Hodgman), keeping the cut points for the waterline.
    std::vector<std::array<double, 2>> C;
    std::vector<double> Cuts;
    for (int I = 0; I < N; ++I) {
        const auto& A = P[static_cast<std::size_t>(I)];
        const auto& B = P[static_cast<std::size_t>((I + 1) % N)];
        const bool InA = A[1] < T, InB = B[1] < T;
        if (InA) C.push_back(A);
        if (InA != InB) {
            const double F = (T - A[1]) / (B[1] - A[1]);
            C.push_back({A[0] + F * (B[0] - A[0]), T});
            Cuts.push_back(A[0] + F * (B[0] - A[0]));
        }
        // The side's immersed part: the strip between the corners' curves, (x, y, z) = (x, (1 - t) A +
        // t B); its area element |(1, A' (1 - t) + B' t) x (0, B - A)| dt dx.
        const double Za = A[1], Zb = B[1];
        double T0 = 0, T1 = 1;
        if (Za >= T && Zb >= T) continue;
        if (Za >= T) T0 = (T - Za) / (Zb - Za);
        if (Zb >= T) T1 = (T - Za) / (Zb - Za);
        const auto Ua = H.Unit(I), Ub = H.Unit((I + 1) % N);
        // Slopes of the corners along x.
        const double Ya = H.A * DK * Ua[0], Yb = H.A * DK * Ub[0], Ha = H.B * DK * Ua[1], Hb = H.B * DK * Ub[1];
        const double Dy = B[0] - A[0], Dz = B[1] - A[1];
        static constexpr double G[4] = {0.3399810435848563, 0.8611363115940526, 0.6521451548625461, 0.3478548451374538};
        double Sum = 0;
        for (int Q = 0; Q < 4; ++Q) {
            const double Node = Q < 2 ? -G[Q] : G[Q - 2];
            const double Wt = Q % 2 == 0 ? G[2] : G[3];
            const double Tt = (T0 + T1) / 2 + (T1 - T0) / 2 * Node;
            const double Sy = Ya * (1 - Tt) + Yb * Tt, Sz = Ha * (1 - Tt) + Hb * Tt;
            const double Cx = Sy * Dz - Sz * Dy;
            Sum += Wt * (T1 - T0) / 2 * std::sqrt(Cx * Cx + Dy * Dy + Dz * Dz);
        }
        S.Wetted += Sum;
    }
    double Sa = 0, Sz = 0;
    for (std::size_t I = 0; I < C.size(); ++I) {
        const auto& A = C[I];
        const auto& B = C[(I + 1) % C.size()];
        const double Cr = A[0] * B[1] - B[0] * A[1];
        Sa += Cr;
        Sz += Cr * (A[1] + B[1]);
    }
    if (C.size() >= 3 && Sa != 0) {
        S.Area = Sa / 2;
        S.AreaZ = Sz / 6;
    }
    if (Cuts.size() == 2) {
        const double Y0 = std::min(Cuts[0], Cuts[1]), Y1 = std::max(Cuts[0], Cuts[1]);
        S.Breadth = Y1 - Y0;
        S.Inertia = (Y1 * Y1 * Y1 - Y0 * Y0 * Y0) / 3;
    }
    return S;
}

// Where Scale(x) = Target on [X0, X1], the profile monotonic there; NaN where it is not reached.
inline double ScaleRoot(const Body& H, double X0, double X1, double Target) {
    double F0 = H.Scale(X0) - Target, F1 = H.Scale(X1) - Target;
    if (F0 * F1 > 0 || F0 == F1) return std::nan("");
    for (int I = 0; I < 200; ++I) {
        const double M = (X0 + X1) / 2, F = H.Scale(M) - Target;
        if ((F > 0) == (F0 > 0)) {
            X0 = M;
            F0 = F;
        } else {
            X1 = M;
        }
    }
    return (X0 + X1) / 2;
}

}  // namespace detail

// The figures of the body below z = T; LCB and LCF from x = 0, VCB from z = 0, IT about the centre
// plane y = 0.
inline Figures Hydrostatics(const Body& H, double T, int Pieces = 48) {
    const double From = H.From, To = H.To < 0 ? H.L : H.To;
    std::vector<double> Breaks{From, To};
    for (double X : {H.Ln, H.L - H.Lt})
        if (X > From && X < To) Breaks.push_back(X);
    for (int J = 0; J < H.N; ++J) {
        const double Uz = H.Unit(J)[1];
        if (Uz == 0) continue;
        const double Target = (T - H.Zc) / (H.B * Uz);
        if (!(Target > 0 && Target < 1)) continue;
        for (const auto& [X0, X1] : {std::pair{0.0, H.Ln}, std::pair{H.L - H.Lt, H.L}}) {
            const double X = detail::ScaleRoot(H, X0, X1, Target);
            if (!std::isnan(X) && X > From && X < To) Breaks.push_back(X);
        }
    }
    std::sort(Breaks.begin(), Breaks.end());
    static constexpr double Nodes[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363};
    static constexpr double Weights[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};
    double V = 0, Vx = 0, Vz = 0, Aw = 0, Awx = 0, Awxx = 0, It = 0, Wet = 0;
    for (std::size_t K = 0; K + 1 < Breaks.size(); ++K) {
        const double X0 = Breaks[K], X1 = Breaks[K + 1];
        if (!(X1 > X0)) continue;
        for (int Piece = 0; Piece < Pieces; ++Piece) {
            const double T0 = double(Piece) / Pieces, T1 = double(Piece + 1) / Pieces;
            for (int Q = 0; Q < 8; ++Q) {
                const double Node = Q < 4 ? -Nodes[Q] : Nodes[Q - 4];
                const double Tt = (T0 + T1) / 2 + (T1 - T0) / 2 * Node;
                // x = X0 + (X1 - X0)(3t^2 - 2t^3): flat at both ends of the interval.
                const double X = X0 + (X1 - X0) * Tt * Tt * (3 - 2 * Tt);
                const double W = Weights[Q % 4] * (T1 - T0) / 2 * (X1 - X0) * 6 * Tt * (1 - Tt);
                const detail::Slice S = detail::At(H, X, T);
                V += W * S.Area;
                Vx += W * S.Area * X;
                Vz += W * S.AreaZ;
                Aw += W * S.Breadth;
                Awx += W * S.Breadth * X;
                Awxx += W * S.Breadth * X * X;
                It += W * S.Inertia;
                Wet += W * S.Wetted;
            }
        }
    }
    // A flat end is wetted where it is immersed.
    if (From > 0) Wet += detail::At(H, From, T).Area;
    if (To < H.L) Wet += detail::At(H, To, T).Area;
    Figures F;
    F.Volume = V;
    F.LCB = V > 0 ? Vx / V : 0;
    F.VCB = V > 0 ? Vz / V : 0;
    F.WaterplaneArea = Aw;
    F.LCF = Aw > 0 ? Awx / Aw : 0;
    F.IT = It;
    F.Moments = {V, Vx, Vz, Aw, Awx, Awxx};
    F.IL = Aw > 0 ? Awxx - F.LCF * F.LCF * Aw : 0;
    F.BMT = V > 0 ? F.IT / V : 0;
    F.BML = V > 0 ? F.IL / V : 0;
    F.WettedArea = Wet;
    return F;
}

}  // namespace sweptoracle
