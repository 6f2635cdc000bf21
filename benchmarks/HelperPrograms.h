// The helper programs the build puts beside the benchmark binaries (a fresh process for a first
// table, import or analysis), found in the folder of the binary that runs: a copy of the benchmarks
// taken with its helpers to another folder runs those helpers, not the ones of the tree it was built in.
#pragma once
#include <unistd.h>

#include <string>

namespace sarnova::bench {

// The program Name in the folder of the running binary (the working folder, when that cannot be read).
inline std::string HelperProgram(const std::string& Name) {
    char Path[4096];
    const ssize_t Length = readlink("/proc/self/exe", Path, sizeof Path - 1);
    const std::string Self = Length > 0 ? std::string(Path, static_cast<std::size_t>(Length)) : std::string();
    const std::size_t Slash = Self.rfind('/');
    return (Slash == std::string::npos ? std::string(".") : Self.substr(0, Slash)) + "/" + Name;
}

}  // namespace sarnova::bench
