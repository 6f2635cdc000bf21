// Whether a hull's skin folds back on itself: neighbouring cells of an even sampling whose normals
// point apart. Shading, offsets and exported meshes all see such a fold, however thin it is.
#pragma once

#include <optional>
#include <string>

#include "foundation/VkMaths.h"

namespace sarnova {

class TSurface;

// Samples S on Cells x Cells even cells of its parameter rectangle and gives the middle of the first
// pair of neighbouring cells that turn their backs on each other (normals more than a right angle apart). Only cells with no area to speak of
// (a row collapsed to a point at a keel, a stem or a transom) have no direction of their own and are
// left out; a sliver of a cell has one and counts.
std::optional<TMVector> SkinFoldAt(const TSurface& S, int Cells = 60);
bool SkinFolds(const TSurface& S, int Cells = 60);

// "the hull would fold at x 99.91, y 0.24, z 1.81": where a refusal says the fold is.
std::string FoldPlace(const TMVector& At);

}  // namespace sarnova
