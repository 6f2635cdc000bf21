// A coordinate of a point or vector chosen by its axis number.
#pragma once

namespace sarnova {

// The coordinate on Axis (0 X, 1 Y, any other Z) of anything with X, Y and Z; of a point that may
// change, the coordinate itself.
template <class TXYZ>
constexpr double AxisCoordinate(const TXYZ& P, int Axis) {
    return Axis == 0 ? P.X : Axis == 1 ? P.Y : P.Z;
}
template <class TXYZ>
constexpr double& AxisCoordinate(TXYZ& P, int Axis) {
    return Axis == 0 ? P.X : Axis == 1 ? P.Y : P.Z;
}

}  // namespace sarnova
