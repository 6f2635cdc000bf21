// The rotate dialog's transform: the selection turned about a typed origin by three angles.
#pragma once
#include "foundation/VkMaths.h"

namespace sarnova {

// M applied about the point Origin instead of the world origin: Origin stays where it is.
TMMatrix TransformAboutPoint(const TMMatrix& M, const TMVector& Origin);

// An angle in degrees, 0 where it is a whole number of turns: a turn by 360 degrees leaves every point
// where it was, which the sine of 2 pi, not quite 0, would not.
double WithoutWholeTurns(double Degrees);

// MatrixFromRotationAngles of the angles, given in degrees, about Origin; whole turns turn nothing.
TMMatrix RotateTransform(double AngleX, double AngleY, double AngleZ, const TMVector& Origin);

}  // namespace sarnova
