// Point lines of a block: a fixed number of numbers on one line, read by position.
#pragma once
#include <span>

namespace sarnova {

class TTextReader;

// The numbers of one point line, one per value: the line the read starts on must hold them all, and
// no further number may follow them (the rest of the line is passed over). A line that lost or gained
// a number, or an empty line among the points, would shift every number read after it: EGeometryError
// "Point line N is empty", "Point line N holds fewer than three numbers" or "Point line N holds more
// than three numbers" (the count in words) instead. The reader's own errors pass on.
void ReadPointLine(TTextReader& In, std::span<double> Values);

}  // namespace sarnova
