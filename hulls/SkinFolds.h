// Whether a hull's skin folds back on itself: neighbouring cells of an even sampling whose normals
// point apart. Shading, offsets and exported meshes all see such a fold.
#pragma once

namespace sarnova {

class TSurface;

// Samples S on Cells x Cells even cells of its parameter rectangle. Cells with less than a hundredth
// of the median cell's area (rows collapsed at a keel, a stem or a transom) have no direction of their
// own and are left out.
bool SkinFolds(const TSurface& S, int Cells = 60);

}  // namespace sarnova
