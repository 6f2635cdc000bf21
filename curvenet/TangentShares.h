#pragma once

// Cross derivatives solved in terms of a side's tangent and its ribbon.

#include "foundation/VkMaths.h"
#include "foundation/VkMathsSolvers.h"

namespace sarnova {

// In as S A + T R, A a side's tangent (a length, which goes with the unit the network is drawn in) and
// R its ribbon's cross tangent (a direction at any size). Solved with A and In as shares of A's
// length: the solvers' tolerances are lengths, and the same drawing in millimetres would be solved
// otherwise than in metres. In the plane of A and R (Solve3DPlaneEquation), or from the first pair of
// components that determines them (Solve3DLinearEquation, InPlane false). True when it fails, S and T
// then as the solver leaves them.
inline bool SolveInTangentShares(const TMVector& A, const TMVector& R, const TMVector& In, double& S, double& T,
                                 bool InPlane = true) {
    const double L = VectorLength(A);
    const double Unit = L > 0 ? 1 / L : 1;
    const TMVector a = VectorScale(A, Unit), in = VectorScale(In, Unit);
    const bool Failed = InPlane ? Solve3DPlaneEquation(a, R, in, S, T, false) : Solve3DLinearEquation(a, R, in, S, T, false);
    if (!Failed) T /= Unit;
    return Failed;
}

}  // namespace sarnova
