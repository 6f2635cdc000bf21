// Coons patches standing in closed groups nested one, two and three deep (document/NestedPatchFiles.h),
// 1,000 and 3,000 of them, each patch in groups of its own or all in one nest, as the user meets them:
// File > Open then File > Save, and File > Open, Select All, Move X=1 then File > Save, in the program's
// document with its undo history. Depth 0 is the same patches at the top of the document.
// Counter x_flat: the case over the same work on the flat file of as many patches, the best of
// alternating rounds in the same run; nested groups should cost about what the flat file costs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BenchProgram.h"
#include "BenchRatio.h"
#include "document/GeoFace.h"
#include "document/NestedPatchFiles.h"
#include "foundation/VkMaths.h"

namespace sarnova::bench {
namespace {

std::filesystem::path NestedFile(int Depth, int Patches, bool OneNest = false) {
    const auto Dir = std::filesystem::temp_directory_path() / "sarnova-nested-groups-bench";
    std::filesystem::create_directories(Dir);
    const auto Path =
        Dir / ((OneNest ? "nest" : "depth") + std::to_string(Depth) + "-" + std::to_string(Patches) + ".geo");
    if (!std::filesystem::exists(Path))
        std::ofstream(Path, std::ios::binary) << test::NestedPatchDocument(Depth, Patches, OneNest);
    return Path;
}

// Opens File, moves everything when Move, saves, and closes the document.
void OpenMoveSave(const std::filesystem::path& File, bool Move) {
    auto Doc = std::make_unique<TGeometryInterface>();
    Doc->LoadFromFile(File);
    if (Move) {
        Doc->SelectAll();
        Doc->TransformSelected(MatrixTranslation(1, 0, 0), false);
    }
    Doc->TGeometryList::SaveToFile(NestedFile(0, 0).parent_path() / "saved.geo");
}

void Run(benchmark::State& State, bool Move) {
    PrepareProgram();
    const int Depth = static_cast<int>(State.range(0)), Patches = static_cast<int>(State.range(1));
    const auto File = NestedFile(Depth, Patches, State.range(2) != 0), Flat = NestedFile(0, Patches);
    for (auto _ : State) OpenMoveSave(File, Move);
    State.counters["x_flat"] = BestRatio([&] { OpenMoveSave(File, Move); }, [&] { OpenMoveSave(Flat, Move); }, 3);
    State.counters["patches"] = Patches;
}

void BM_OpenSaveNestedGroups(benchmark::State& State) { Run(State, false); }
void BM_MoveAllNestedGroups(benchmark::State& State) { Run(State, true); }

// The third argument: 1 for every patch in one nest.
void Depths(benchmark::internal::Benchmark* B) {
    for (const int Patches : {1000, 3000})
        for (const int Depth : {0, 1, 2, 3}) {
            B->Args({Depth, Patches, 0});
            if (Depth >= 2) B->Args({Depth, Patches, 1});
        }
    B->Iterations(1)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_OpenSaveNestedGroups)->Apply(Depths);
BENCHMARK(BM_MoveAllNestedGroups)->Apply(Depths);

}  // namespace
}  // namespace sarnova::bench
