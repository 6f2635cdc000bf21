// A plain, exact reference for the hydrostatics of a closed polyhedron, written for the tests and
// sharing nothing with the program: plain arrays, its own clipping and its own integration.
//
// The body is a closed surface of planar polygons whose vertices run counter-clockwise seen from
// outside (normals out). It is clipped at the waterplane z = T and every figure comes from the
// divergence theorem over the clipped facets alone:
//  - volume and first moments use fields that vanish on z = T, so the waterplane cap adds nothing:
//      V   = sum  int (z - T) n_z dA
//      Mx  = sum  int x (z - T) n_z dA,   My likewise with y,
//      Mz  = sum  int (z^2 - T^2) / 2 n_z dA;
//  - the waterplane (the cap) follows from divergence-free fields (0, 0, f(x, y)): its integral of f
//    is minus the sum over the clipped facets of int f n_z dA.
// All integrands are polynomials of degree <= 2 over triangles, which the edge-midpoint rule
// integrates exactly; a polygon is split into a fan, which is exact for any planar polygon (convex or
// not) because the pieces are signed. T-junctions, facets cut any way and several bodies are fine.
//
// Points exactly at z = T count as dry (the figures are the limit from below): a deck lying in the
// waterplane is neither wetted nor part of the waterplane, and a body whose highest point is below T
// is wholly immersed (waterplane area 0).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace polyoracle {

using Pt = std::array<double, 3>;

struct Body {
    std::vector<Pt> Points;
    // Vertex indices of each facet, counter-clockwise from outside.
    std::vector<std::vector<int>> Facets;

    int AddPoint(double X, double Y, double Z) {
        Points.push_back({X, Y, Z});
        return static_cast<int>(Points.size()) - 1;
    }
    void AddFacet(std::vector<int> F) { Facets.push_back(std::move(F)); }
    // Appends another body (a second hull, a keel) as it is.
    void Append(const Body& B) {
        const int Base = static_cast<int>(Points.size());
        Points.insert(Points.end(), B.Points.begin(), B.Points.end());
        for (auto F : B.Facets) {
            for (int& I : F) I += Base;
            Facets.push_back(std::move(F));
        }
    }
};

// Every figure of the body below z = T. Centres are absolute coordinates; the second moments of the
// waterplane are about axes through its centroid (IT about the line parallel to x, IL about the line
// parallel to y). Figures that do not exist (the centre of a body or waterplane of no size) are NaN;
// a body wholly under water has waterplane area, IT, IL, BMT and BML 0.
struct Figures {
    double Volume = 0;
    double LCB = 0, TCB = 0, VCB = 0;
    double WaterplaneArea = 0;
    double LCF = 0, TCF = 0;
    double IT = 0, IL = 0;
    double BMT = 0, BML = 0;
    double KMT = 0, KML = 0;  // VCB + BM: measured from z = 0
    double WettedArea = 0;    // immersed facets, the waterplane itself left out
    // Extents of the waterline (points in z = T bounding the wetted facets) and of the immersed body.
    double WaterlineXMin = 0, WaterlineXMax = 0, WaterlineYMin = 0, WaterlineYMax = 0;
    double LWL = 0, BWL = 0;
    double XMin = 0, XMax = 0, YMin = 0, YMax = 0, ZMin = 0;
    bool Immersed = false;        // some of the body lies below T
    bool WhollyImmersed = false;  // all of the body lies below T
};

namespace detail {

struct Sums {
    double V = 0, Mx = 0, My = 0, Mz = 0;  // volume and its first moments
    double A = 0, Ax = 0, Ay = 0, Axx = 0, Ayy = 0;  // waterplane (before the sign flip)
    double Wet = 0;  // wetted area
};

inline Pt Lerp(const Pt& A, const Pt& B, double T) {
    const double S = (T - A[2]) / (B[2] - A[2]);
    return {A[0] + S * (B[0] - A[0]), A[1] + S * (B[1] - A[1]), T};
}

// The part of a planar polygon with z < T (Sutherland-Hodgman against one plane). Crossing points
// get z = T exactly.
inline std::vector<Pt> ClipBelow(const std::vector<Pt>& Poly, double T) {
    std::vector<Pt> Out;
    const size_t N = Poly.size();
    for (size_t I = 0; I < N; ++I) {
        const Pt& A = Poly[I];
        const Pt& B = Poly[(I + 1) % N];
        const bool InA = A[2] < T;
        const bool InB = B[2] < T;
        if (InA) Out.push_back(A);
        if (InA != InB) Out.push_back(Lerp(A, B, T));
    }
    return Out;
}

// Adds one triangle: the vector area's z part times the exact integrals of the polynomials.
inline void AddTriangle(const Pt& P, const Pt& Q, const Pt& R, double T, Sums& S) {
    const double Ux = Q[0] - P[0], Uy = Q[1] - P[1];
    const double Wx = R[0] - P[0], Wy = R[1] - P[1];
    const double Nz = Ux * Wy - Uy * Wx;
    const double Az = 0.5 * Nz;  // int n_z dA over the triangle
    if (Az == 0) return;
    // Edge midpoints: exact for degree 2 over a triangle.
    const Pt M[3] = {{(P[0] + Q[0]) / 2, (P[1] + Q[1]) / 2, (P[2] + Q[2]) / 2},
                     {(Q[0] + R[0]) / 2, (Q[1] + R[1]) / 2, (Q[2] + R[2]) / 2},
                     {(R[0] + P[0]) / 2, (R[1] + P[1]) / 2, (R[2] + P[2]) / 2}};
    double V = 0, Mx = 0, My = 0, Mz = 0, A = 0, Ax = 0, Ay = 0, Axx = 0, Ayy = 0;
    for (const Pt& C : M) {
        const double X = C[0], Y = C[1], Z = C[2];
        const double D = Z - T;
        V += D;
        Mx += X * D;
        My += Y * D;
        Mz += (Z * Z - T * T) / 2;
        A += 1;
        Ax += X;
        Ay += Y;
        Axx += X * X;
        Ayy += Y * Y;
    }
    const double K = Az / 3;
    S.V += K * V;
    S.Mx += K * Mx;
    S.My += K * My;
    S.Mz += K * Mz;
    S.A += K * A;
    S.Ax += K * Ax;
    S.Ay += K * Ay;
    S.Axx += K * Axx;
    S.Ayy += K * Ayy;
}

}  // namespace detail

// The figures of the body below the waterplane z = T.
inline Figures Hydrostatics(const Body& B, double T) {
    detail::Sums S;
    Figures F;
    constexpr double Inf = std::numeric_limits<double>::infinity();
    double WxMin = Inf, WxMax = -Inf, WyMin = Inf, WyMax = -Inf;
    double XMin = Inf, XMax = -Inf, YMin = Inf, YMax = -Inf, ZMin = Inf;
    bool AllBelow = !B.Points.empty();
    for (const Pt& P : B.Points)
        if (!(P[2] < T)) AllBelow = false;
    std::vector<Pt> Poly;
    for (const auto& Facet : B.Facets) {
        Poly.clear();
        for (int I : Facet) Poly.push_back(B.Points[static_cast<size_t>(I)]);
        const std::vector<Pt> C = detail::ClipBelow(Poly, T);
        if (C.size() < 3) continue;
        for (size_t I = 1; I + 1 < C.size(); ++I) detail::AddTriangle(C[0], C[I], C[I + 1], T, S);
        // The area of a planar polygon is the length of its vector area (the fan's pieces signed).
        double Ax = 0, Ay = 0, Az = 0;
        for (size_t I = 0; I < C.size(); ++I) {
            const Pt& P = C[I];
            const Pt& Q = C[(I + 1) % C.size()];
            Ax += P[1] * Q[2] - P[2] * Q[1];
            Ay += P[2] * Q[0] - P[0] * Q[2];
            Az += P[0] * Q[1] - P[1] * Q[0];
        }
        S.Wet += 0.5 * std::sqrt(Ax * Ax + Ay * Ay + Az * Az);
        for (const Pt& P : C) {
            XMin = std::min(XMin, P[0]);
            XMax = std::max(XMax, P[0]);
            YMin = std::min(YMin, P[1]);
            YMax = std::max(YMax, P[1]);
            ZMin = std::min(ZMin, P[2]);
            if (P[2] == T) {
                WxMin = std::min(WxMin, P[0]);
                WxMax = std::max(WxMax, P[0]);
                WyMin = std::min(WyMin, P[1]);
                WyMax = std::max(WyMax, P[1]);
            }
        }
    }
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    F.Volume = S.V;
    F.Immersed = S.V > 0;
    F.WhollyImmersed = AllBelow;
    F.LCB = S.V > 0 ? S.Mx / S.V : NaN;
    F.TCB = S.V > 0 ? S.My / S.V : NaN;
    F.VCB = S.V > 0 ? S.Mz / S.V : NaN;
    // The cap's outward normal is +z, so its integrals are minus those of the clipped facets.
    // A body wholly under water has no waterplane (its sums cancel but for rounding): its
    // metacentres lie in its centre of buoyancy, and the centre of flotation does not exist.
    const double A = AllBelow ? 0 : -S.A;
    F.WaterplaneArea = A;
    F.LCF = A > 0 ? -S.Ax / A : NaN;
    F.TCF = A > 0 ? -S.Ay / A : NaN;
    F.IT = A > 0 ? -S.Ayy - A * F.TCF * F.TCF : AllBelow ? 0 : NaN;
    F.IL = A > 0 ? -S.Axx - A * F.LCF * F.LCF : AllBelow ? 0 : NaN;
    F.BMT = S.V > 0 ? F.IT / S.V : NaN;
    F.BML = S.V > 0 ? F.IL / S.V : NaN;
    F.KMT = F.VCB + F.BMT;
    F.KML = F.VCB + F.BML;
    F.WettedArea = S.Wet;
    const bool HasWaterline = WxMin <= WxMax;
    F.WaterlineXMin = HasWaterline ? WxMin : NaN;
    F.WaterlineXMax = HasWaterline ? WxMax : NaN;
    F.WaterlineYMin = HasWaterline ? WyMin : NaN;
    F.WaterlineYMax = HasWaterline ? WyMax : NaN;
    F.LWL = HasWaterline ? WxMax - WxMin : 0;
    F.BWL = HasWaterline ? WyMax - WyMin : 0;
    const bool Any = XMin <= XMax;
    F.XMin = Any ? XMin : NaN;
    F.XMax = Any ? XMax : NaN;
    F.YMin = Any ? YMin : NaN;
    F.YMax = Any ? YMax : NaN;
    F.ZMin = Any ? ZMin : NaN;
    return F;
}

// ---- Building bodies ----

// The body moved by (Dx, Dy, Dz) and then scaled by K about the origin.
inline Body Transformed(const Body& B, double Dx, double Dy, double Dz, double K = 1) {
    Body R = B;
    for (Pt& P : R.Points) P = {(P[0] + Dx) * K, (P[1] + Dy) * K, (P[2] + Dz) * K};
    return R;
}

// A box [X0, X1] x [Y0, Y1] x [Z0, Z1].
inline Body Box(double X0, double X1, double Y0, double Y1, double Z0, double Z1) {
    Body B;
    for (int I = 0; I < 8; ++I)
        B.AddPoint(I & 1 ? X1 : X0, I & 2 ? Y1 : Y0, I & 4 ? Z1 : Z0);
    B.AddFacet({0, 2, 3, 1});  // bottom, -z
    B.AddFacet({4, 5, 7, 6});  // top, +z
    B.AddFacet({0, 1, 5, 4});  // -y
    B.AddFacet({2, 6, 7, 3});  // +y
    B.AddFacet({0, 4, 6, 2});  // -x
    B.AddFacet({1, 3, 7, 5});  // +x
    return B;
}

// A body lofted through stations: Sections[i] is a closed outline in (y, z) at x = Stations[i],
// counter-clockwise seen from +x (y to the right, z up), every outline with the same number of
// points. Neighbouring outlines are joined by triangles (each quad split along the diagonal from
// point j of station i to point j + 1 of station i + 1) and the two ends are closed by their
// outlines, which must be planar and may be concave. Lines running to a point (a sharp end) are
// allowed: degenerate triangles add nothing.
inline Body Loft(const std::vector<double>& Stations,
                 const std::vector<std::vector<std::array<double, 2>>>& Sections) {
    Body B;
    const size_t S = Stations.size();
    const size_t N = Sections.front().size();
    for (size_t I = 0; I < S; ++I)
        for (const auto& P : Sections[I]) B.AddPoint(Stations[I], P[0], P[1]);
    auto Id = [N](size_t I, size_t J) { return static_cast<int>(I * N + J % N); };
    for (size_t I = 0; I + 1 < S; ++I)
        for (size_t J = 0; J < N; ++J) {
            // Seen from outside the side runs from station I to I + 1 with the outline's direction
            // turning the normal outwards.
            B.AddFacet({Id(I, J), Id(I + 1, J + 1), Id(I + 1, J)});
            B.AddFacet({Id(I, J), Id(I, J + 1), Id(I + 1, J + 1)});
        }
    std::vector<int> Aft, Fore;
    for (size_t J = 0; J < N; ++J) {
        Aft.push_back(Id(0, N - 1 - J));  // seen from -x: reversed
        Fore.push_back(Id(S - 1, J));
    }
    B.AddFacet(Aft);
    B.AddFacet(Fore);
    return B;
}

}  // namespace polyoracle
