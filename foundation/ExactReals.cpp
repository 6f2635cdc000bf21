// Reals written exactly: the depth of the scopes that ask for them, what their limit leaves and
// where the reals written under it go.
#include "foundation/ExactReals.h"

namespace sarnova {

constinit thread_local int GExactRealsDepth = 0;
constinit thread_local long long GExactRealsLeft = -1;
constinit thread_local std::string* GExactRealsSeen = nullptr;

}  // namespace sarnova
