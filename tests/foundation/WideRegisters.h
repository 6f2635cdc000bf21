// What the processor says of its 256-bit vector registers, for the tests of the code that clears
// their upper halves: whether it can say it, whether those halves are in use, and code that leaves
// them in use as some libraries built for them do.
#pragma once

#if defined(__x86_64__)
#include <cpuid.h>

namespace sarnova::test {

// Whether the processor has the wide registers and tells which parts of its state are in use
// (XGETBV with ECX = 1).
inline bool SaysWhatRegistersAreInUse() {
    unsigned A = 0, B = 0, C = 0, D = 0;
    if (!__get_cpuid(1, &A, &B, &C, &D) || !(C & bit_OSXSAVE) || !(C & bit_AVX)) return false;
    if (!__get_cpuid_count(0xD, 1, &A, &B, &C, &D)) return false;
    return (A & (1u << 2)) != 0;
}

// The upper halves of the 256-bit registers are in use (bit 2 of the state in use).
inline bool UpperHalvesInUse() {
    unsigned Low = 0, High = 0;
    __asm__ volatile("xgetbv" : "=a"(Low), "=d"(High) : "c"(1));
    return (Low & 4u) != 0;
}

// Fills a 256-bit register and leaves it so.
inline void LeaveUpperHalvesInUse() { __asm__ volatile("vpcmpeqb %%ymm1, %%ymm1, %%ymm1" ::: "xmm1"); }

}  // namespace sarnova::test

#define SARNOVA_WIDE_REGISTERS 1
#endif
