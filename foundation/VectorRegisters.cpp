#include "foundation/VectorRegisters.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace sarnova {

#if defined(__x86_64__) || defined(__i386__)

namespace {

[[gnu::target("avx")]] void ZeroUpperHalves() noexcept { _mm256_zeroupper(); }

}  // namespace

void ClearUpperVectorHalves() noexcept {
    // The instruction exists only where the processor has the wide registers (and the system keeps
    // them).
    static const bool Wide = (__builtin_cpu_init(), __builtin_cpu_supports("avx"));
    if (Wide) ZeroUpperHalves();
}

#else

void ClearUpperVectorHalves() noexcept {}

#endif

}  // namespace sarnova
