// The processor's wide vector registers, as the program's own arithmetic meets them.
#pragma once

namespace sarnova {

// Clears the upper halves of the processor's 256-bit vector registers, where it has them, and does
// nothing elsewhere. The program's arithmetic is compiled to the 128-bit instructions; after code
// that used the wide registers and left their upper halves in use (some drawing and system libraries
// on the window's thread do), every such instruction waits on those halves. A pass over a hull's
// facets took 2 to 2.5 times as long on a thread left so. Called before the application hands on each
// event, and where a helper thread, or the window's thread, starts a long pass over a hull; it costs a
// few cycles.
void ClearUpperVectorHalves() noexcept;

}  // namespace sarnova
