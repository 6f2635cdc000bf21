#include <gtest/gtest.h>

#include "WideRegisters.h"
#include "foundation/VectorRegisters.h"

namespace sarnova::test {
namespace {

// Upper halves another library left in use are cleared, and clearing clear ones changes nothing.
TEST(VectorRegistersTest, UpperHalvesLeftInUseAreCleared) {
#if defined(SARNOVA_WIDE_REGISTERS)
    if (!SaysWhatRegistersAreInUse()) GTEST_SKIP() << "the processor does not say which registers are in use";
    LeaveUpperHalvesInUse();
    ASSERT_TRUE(UpperHalvesInUse());
    ClearUpperVectorHalves();
    EXPECT_FALSE(UpperHalvesInUse());
    ClearUpperVectorHalves();
    EXPECT_FALSE(UpperHalvesInUse());
#else
    ClearUpperVectorHalves();
#endif
}

}  // namespace
}  // namespace sarnova::test
