/*
 * Builds the rotate dialog's matrix: whole turns are zeroed in each angle, the angles go from
 * degrees to radians, and the rotation they make is wrapped between a translation to Origin and
 * its inverse, so it turns about Origin.
 */
#include "document/RotateDlg.h"

#include <cmath>
#include <numbers>

namespace sarnova {

TMMatrix TransformAboutPoint(const TMMatrix& M, const TMVector& Origin) {
    const TMMatrix ToOrigin = MatrixTranslation(-Origin.X, -Origin.Y, -Origin.Z);
    const TMMatrix Back = MatrixInverse(ToOrigin);
    return MatrixMultiply(Back, MatrixMultiply(M, ToOrigin));
}

// fmod keeps the sign, so -720 also gives 0, while 370 stays 370 rather than becoming 10.
double WithoutWholeTurns(double Degrees) { return std::fmod(Degrees, 360.0) == 0 ? 0 : Degrees; }

TMMatrix RotateTransform(double AngleX, double AngleY, double AngleZ, const TMVector& Origin) {
    constexpr double Radians = std::numbers::pi / 180;
    return TransformAboutPoint(MatrixFromRotationAngles(WithoutWholeTurns(AngleX) * Radians,
                                                        WithoutWholeTurns(AngleY) * Radians,
                                                        WithoutWholeTurns(AngleZ) * Radians),
                               Origin);
}

}  // namespace sarnova
