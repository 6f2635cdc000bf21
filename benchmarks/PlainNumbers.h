// The plain reference of the document benchmarks: every number of the lines that start like a number,
// read into one array with std::from_chars; the other lines are passed over.
#pragma once
#include <charconv>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sarnova::bench {

// A file's text whole, as a plain reader takes it.
inline std::string ReadWholeFile(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::string Text(static_cast<std::size_t>(std::filesystem::file_size(Path)), '\0');
    In.read(Text.data(), static_cast<std::streamsize>(Text.size()));
    return Text;
}

// Reserve is the room the array takes at once, so that a benchmark can keep it from growing.
inline std::vector<double> PlainNumbers(const std::string& Text, std::size_t Reserve) {
    std::vector<double> Numbers;
    Numbers.reserve(Reserve);
    const char* P = Text.data();
    const char* End = P + Text.size();
    while (P < End) {
        const char* LineEnd = static_cast<const char*>(std::memchr(P, '\n', static_cast<std::size_t>(End - P)));
        if (LineEnd == nullptr) LineEnd = End;
        if (*P == ' ' || *P == '-' || (*P >= '0' && *P <= '9'))
            while (P < LineEnd) {
                while (P < LineEnd && *P == ' ') ++P;
                if (P == LineEnd) break;
                double V = 0;
                P = std::from_chars(P, LineEnd, V).ptr;
                Numbers.push_back(V);
            }
        P = LineEnd + 1;
    }
    return Numbers;
}

}  // namespace sarnova::bench
