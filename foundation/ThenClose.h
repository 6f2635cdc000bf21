// Runs a body and then what closes the bracket it runs in, also when the body throws.
#pragma once

namespace sarnova {

// Body, then Close, which runs also when Body throws: then quietly, as the body's error is the one to
// report.
template <class F, class C>
void ThenClose(F&& Body, C&& Close) {
    try {
        Body();
    } catch (...) {
        try {
            Close();
        } catch (...) {
        }
        throw;
    }
    Close();
}

}  // namespace sarnova
