// What the exchange benchmarks share: files written once to a temporary folder, and an import timed
// over its file with the bytes read per second.
#pragma once
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "document/GeometryList.h"
#include "startup/RegisterClasses.h"
#include "foundation/TextUtils.h"
#include "foundation/VkMaths.h"

namespace sarnova::bench {

inline std::string BenchFile(const char* Name) {
    const auto Dir = std::filesystem::temp_directory_path() / "sarnova-exchange-bench";
    std::filesystem::create_directories(Dir);
    return (Dir / Name).string();
}

inline void Prepare() {
    InitializeProgramFolders("");
    RegisterGeometryClasses();
}

template <class W>
std::string WriteFile(const char* Name, W Write) {
    const std::string Path = BenchFile(Name);
    std::FILE* F = std::fopen(Path.c_str(), "wb");
    Write(F);
    std::fclose(F);
    return Path;
}

// A point of a hull-like surface: I along its length, J round its sections, N the steps of each.
inline TMVector HullPoint(int I, int J, int N) {
    const double U = double(I) / N, V = double(J) / N;
    return {120 * U, 9 * std::sin(3 * V) * (1 - U * U), 12 * std::cos(3 * V) + 0.1 * U * V};
}

// An ENTITIES section of Count 3DFACE entities on the hull, lines ended by Eol.
inline void WriteDxfFaces(std::FILE* F, int Count, const char* Eol) {
    std::fprintf(F, "  0%sSECTION%s  2%sENTITIES%s", Eol, Eol, Eol, Eol);
    for (int I = 0; I < Count; ++I) {
        std::fprintf(F, "  0%s3DFACE%s  8%s0%s", Eol, Eol, Eol, Eol);
        for (int K = 0; K < 4; ++K) {
            const TMVector V = HullPoint(I % 500 + K % 2, I / 500 + K / 2, 500);
            std::fprintf(F, " %d%s%.6f%s %d%s%.6f%s %d%s%.6f%s", 10 + K, Eol, V.X, Eol, 20 + K, Eol, V.Y, Eol, 30 + K, Eol,
                         V.Z, Eol);
        }
    }
    std::fprintf(F, "  0%sENDSEC%s  0%sEOF%s", Eol, Eol, Eol, Eol);
}

// An ASCII STL solid of Count facets on the hull.
inline void WriteStlFacets(std::FILE* F, int Count) {
    std::fputs("solid hull\n", F);
    for (int I = 0; I < Count; ++I) {
        std::fputs("  facet normal 0.000000e+00 0.000000e+00 1.000000e+00\n    outer loop\n", F);
        for (int K = 0; K < 3; ++K) {
            const TMVector V = HullPoint(I % 500 + K % 2, I / 500 + K / 2, 500);
            std::fprintf(F, "      vertex %e %e %e\n", V.X, V.Y, V.Z);
        }
        std::fputs("    endloop\n  endfacet\n", F);
    }
    std::fputs("endsolid hull\n", F);
}

template <class R>
void ReadBench(benchmark::State& State, const std::string& Path, R Read) {
    Prepare();
    for (auto _ : State) {
        TGeometryList Doc;
        Read(Path, Doc);
        benchmark::DoNotOptimize(Doc.Count());
    }
    const double Bytes = double(std::filesystem::file_size(Path));
    State.SetBytesProcessed(static_cast<int64_t>(Bytes) * State.iterations());
    State.counters["MB"] = Bytes / 1e6;
}

}  // namespace sarnova::bench
