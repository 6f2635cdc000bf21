// Opening a document that holds a large mesh, as the user does: the file read from disk by the
// document's own reader (TGeometryList::LoadFromFile: the text, every block, the update bracket that
// validates the entities). Facet meshes ("[TPolygonList]", triangles of a hull-like grid) and point
// nets ("[TMesh]") at x1, x4 and x16.
// Counters, from alternating rounds in the same run (BenchRatio.h):
//   x_plain_parse  over a plain reader of the same file: its text read whole and every number of its
//                  point lines parsed into one array;
//   MB_heap        the heap the loaded document keeps; x_indexed (facet meshes) that heap over the raw
//                  bytes of an indexed mesh of the same triangles (each vertex once, three 4-byte
//                  numbers a triangle).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchProgram.h"
#include "BenchRatio.h"
#include "PlainNumbers.h"
#include "document/GeometryList.h"
#include "foundation/TextUtils.h"

namespace sarnova::bench {
namespace {

std::string MeshFile(const std::string& Name) {
    const auto Dir = std::filesystem::temp_directory_path() / "sarnova-mesh-document-bench";
    std::filesystem::create_directories(Dir);
    return (Dir / Name).string();
}

// A hull-like grid: NX x NZ cells.
void GridPoint(int I, int J, int NX, int NZ, double& X, double& Y, double& Z) {
    const double U = static_cast<double>(I) / NX, V = static_cast<double>(J) / NZ;
    X = 100 * U;
    Y = 10 * (1 - (2 * U - 1) * (2 * U - 1)) * (1 - V * V) + 0.01 * std::sin(7 * U + 3 * V);
    Z = 6.25 * V;
}

// The sides of the grid for Facets triangles (two a cell) or Facets / 2 points, 4:1.
void GridSides(long Count, int& NX, int& NZ) {
    NZ = static_cast<int>(std::lround(std::sqrt(static_cast<double>(Count) / 4)));
    NX = static_cast<int>(Count / NZ);
}

// The document as the program writes it: one "[TPolygonList]" block of NX x NZ x 2 triangles.
std::string FacetDocument(int Triangles) {
    const std::string Path = MeshFile("facets-" + std::to_string(Triangles) + ".geo");
    if (std::filesystem::exists(Path)) return Path;
    int NX = 0, NZ = 0;
    GridSides(Triangles / 2, NX, NZ);
    std::FILE* F = std::fopen(Path.c_str(), "wb");
    std::fprintf(F, "[TPolygonList]\nNumberofPolygons=%d\n", 2 * NX * NZ);
    double P[4][3];
    for (int J = 0; J < NZ; ++J)
        for (int I = 0; I < NX; ++I) {
            GridPoint(I, J, NX, NZ, P[0][0], P[0][1], P[0][2]);
            GridPoint(I + 1, J, NX, NZ, P[1][0], P[1][1], P[1][2]);
            GridPoint(I + 1, J + 1, NX, NZ, P[2][0], P[2][1], P[2][2]);
            GridPoint(I, J + 1, NX, NZ, P[3][0], P[3][1], P[3][2]);
            std::fprintf(F, "3 %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f\n", P[0][0], P[0][1], P[0][2], P[1][0], P[1][1],
                         P[1][2], P[2][0], P[2][1], P[2][2]);
            std::fprintf(F, "3 %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f\n", P[0][0], P[0][1], P[0][2], P[2][0], P[2][1],
                         P[2][2], P[3][0], P[3][1], P[3][2]);
        }
    std::fprintf(F, "Name=Hull\n\n$SARNOVAVERSION 8.0.3.120\n");
    std::fclose(F);
    return Path;
}

// One "[TMesh]" block of a Points-point net.
std::string NetDocument(int Points) {
    const std::string Path = MeshFile("net-" + std::to_string(Points) + ".geo");
    if (std::filesystem::exists(Path)) return Path;
    int NX = 0, NZ = 0;
    GridSides(Points, NX, NZ);
    std::FILE* F = std::fopen(Path.c_str(), "wb");
    std::fprintf(F, "[TMesh]\nNumU=%d\nNumV=%d\n", NX, NZ);
    for (int J = 0; J < NZ; ++J)
        for (int I = 0; I < NX; ++I) {
            double X, Y, Z;
            GridPoint(I, J, NX - 1, NZ - 1, X, Y, Z);
            std::fprintf(F, "%14.6f%14.6f%14.6f%10.3f\n", X, Y, Z, 1.0);
        }
    std::fprintf(F, "Name=Net\n\n$SARNOVAVERSION 8.0.3.120\n");
    std::fclose(F);
    return Path;
}

void OpenCase(benchmark::State& State, const std::string& Path, double IndexedBytes) {
    // The plain reader: the file's text whole, then every number of the lines that start like a number
    // into one array.
    const TOpenFigures Figures = TimeDocumentOpen(State, Path, [&] {
        const std::string Text = ReadWholeFile(Path);
        benchmark::DoNotOptimize(PlainNumbers(Text, Text.size() / 2).data());  // two characters a number at least: never grown
    });
    State.counters["open_ms"] = 1e3 * Figures.OpenSeconds;
    State.counters["plain_ms"] = 1e3 * Figures.PlainSeconds;
    State.counters["x_plain_parse"] = Figures.OpenSeconds / Figures.PlainSeconds;
    State.counters["MB_heap"] = Figures.Heap / 1e6;
    if (IndexedBytes > 0) State.counters["x_indexed"] = Figures.Heap / IndexedBytes;
    State.counters["MB_file"] = static_cast<double>(std::filesystem::file_size(Path)) / 1e6;
}

void BM_OpenFacetMeshDocument(benchmark::State& State) {
    const int Triangles = 50000 * static_cast<int>(State.range(0));
    int NX = 0, NZ = 0;
    GridSides(Triangles / 2, NX, NZ);
    const double Indexed = (NX + 1.0) * (NZ + 1.0) * 3 * sizeof(double) + 2.0 * NX * NZ * 3 * 4;
    OpenCase(State, FacetDocument(Triangles), Indexed);
    State.counters["facets"] = 2.0 * NX * NZ;
}
BENCHMARK(BM_OpenFacetMeshDocument)->Arg(1)->Arg(4)->Arg(16)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_OpenPointNetDocument(benchmark::State& State) {
    const int Points = 50000 * static_cast<int>(State.range(0));
    OpenCase(State, NetDocument(Points), 0);
    State.counters["points"] = Points;
}
BENCHMARK(BM_OpenPointNetDocument)->Arg(1)->Arg(4)->Arg(16)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sarnova::bench
