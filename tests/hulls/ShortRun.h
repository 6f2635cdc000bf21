// How many of a slow test's cases a run takes. The sanitizer build runs the model several times
// slower, so there the slowest tests take a short set of their cases; SARNOVA_LONG=1 runs every case,
// and the long seeded sets, in either build.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <span>

namespace sarnova::test {

// Long walks and sweeps on demand.
inline bool LongRun() { return std::getenv("SARNOVA_LONG") != nullptr; }

// Whether this run takes the short set of a slow test's cases: under the sanitizers, unless asked
// for the long run.
inline bool ShortSet() {
#if defined(__SANITIZE_ADDRESS__)
    return !LongRun();
#else
    return false;
#endif
}

// The first Short cases of Cases in a short run, all of them otherwise.
template <class TCase, std::size_t N>
std::span<const TCase> CasesOfRun(const TCase (&Cases)[N], std::size_t Short) {
    return {Cases, ShortSet() ? std::min(Short, N) : N};
}

}  // namespace sarnova::test
