// Two doubles side by side, for inner loops that work on two points at a time: each arithmetic
// operation on a pair is the same IEEE operation on each of its two numbers, so each gets the very
// bits it gets alone.
#pragma once

namespace sarnova {

typedef double TDoublePair __attribute__((vector_size(16)));

}  // namespace sarnova
