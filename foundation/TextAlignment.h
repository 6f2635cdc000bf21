// The horizontal alignment of a text in its space: a grid cell, a status bar panel.
#pragma once
#include <cstdint>

namespace sarnova {

enum TAlignment : std::uint8_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

}  // namespace sarnova
