// The document's own steps on many entities, as the user meets them, with the program's entity
// classes: ten-point polylines (a hull's lines plan holds thousands of them) in documents of 50,000,
// 200,000 and 800,000 polylines for files (x1, x4, x16) and of 5,000, 20,000 and 80,000 for the list's
// name steps.
//   BM_OpenPolylineDocument   File > Open: TGeometryList::LoadFromFile of the file the program wrote;
//                             x_plain_read over a plain reader of the same file (its text read whole,
//                             every number of its point lines parsed into one array).
//   BM_SavePolylineDocument   File > Save: TGeometryList::SaveToFile; x_plain_write over a plain
//                             formatted writer of the same text to a file of its own.
//   BM_AddWithUniqueNames     entities that all ask for the name "Curve1" added in one update (as an
//                             import or a paste does), each given a name of its own; x_plain_names over
//                             the same names made unique with a plain hash set.
//   BM_RenameAll              every entity renamed in one update; x_plain_names over the same renames
//                             in a plain hash map of names.
//   BM_SelectByName           one entity selected by name (the macro's SELECT); x_plain_lookup over
//                             the name found in a plain hash map. Per call, in microseconds.
// Every ratio is the best of alternating rounds in the same run (BenchRatio.h). MB_heap is the heap an
// opened document keeps, bytes_per_polyline the same per polyline.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "BenchProgram.h"
#include "BenchRatio.h"
#include "PlainNumbers.h"
#include "document/GPline.h"
#include "document/GeometryList.h"
#include "foundation/Polyline.h"

namespace sarnova::bench {
namespace {

constexpr int PointsPerPolyline = 10;

// Coordinates of -1000 .. 1000 with three decimals, the same every run.
struct TCoordinates {
    unsigned Seed = 12345;
    double Next() {
        Seed = Seed * 1103515245u + 12345u;
        return static_cast<double>((Seed >> 8) % 2000000) / 1000.0 - 1000.0;
    }
};

std::unique_ptr<TGeoPline> PolylineEntity(TCoordinates& C, const std::string& Name) {
    auto Entity = std::make_unique<TGeoPline>();
    for (int P = 0; P < PointsPerPolyline; ++P) {
        const double X = C.Next(), Y = C.Next(), Z = C.Next();
        Entity->Polyline().AddPoint(X, Y, Z);
    }
    Entity->SetName(Name);
    return Entity;
}

// A document of Count polylines named "Polyline1" and on.
std::unique_ptr<TGeometryList> PolylineDocument(int Count) {
    PrepareProgram();
    auto Doc = std::make_unique<TGeometryList>();
    TCoordinates C;
    Doc->BeginUpdate(0);
    for (int I = 0; I < Count; ++I) Doc->Add(PolylineEntity(C, "Polyline" + std::to_string(I + 1)));
    Doc->EndUpdate();
    return Doc;
}

std::string BenchFile(const std::string& Name) {
    const auto Dir = std::filesystem::temp_directory_path() / "sarnova-document-bench";
    std::filesystem::create_directories(Dir);
    return (Dir / Name).string();
}

// The file the program writes for a document of Count polylines, written once.
std::string PolylineFile(int Count) {
    const std::string Path = BenchFile("polylines-" + std::to_string(Count) + ".geo");
    if (!std::filesystem::exists(Path)) PolylineDocument(Count)->SaveToFile(Path);
    return Path;
}

int FileCount(const benchmark::State& State) { return 50000 * static_cast<int>(State.range(0)); }

void BM_OpenPolylineDocument(benchmark::State& State) {
    const int Count = FileCount(State);
    const std::string Path = PolylineFile(Count);
    const TOpenFigures Figures = TimeDocumentOpen(State, Path, [&] {
        const std::string Text = ReadWholeFile(Path);
        benchmark::DoNotOptimize(PlainNumbers(Text, Text.size() / 11).data());  // eleven characters a number at least
    });
    State.counters["x_plain_read"] = Figures.OpenSeconds / Figures.PlainSeconds;
    State.counters["MB_heap"] = Figures.Heap / 1e6;
    State.counters["bytes_per_polyline"] = Figures.Heap / Count;
    State.counters["polylines"] = Count;
}
BENCHMARK(BM_OpenPolylineDocument)->Arg(1)->Arg(4)->Arg(16)->Iterations(2)->Unit(benchmark::kMillisecond);

// The plain formatted writer: the same text with snprintf, written to a file.
void PlainWrite(const TGeometryList& Doc, const std::string& Path) {
    std::string Text;
    char Line[128];
    for (int I = 0; I < Doc.Count(); ++I) {
        const TPolyline& P = static_cast<const TGeoPline&>(Doc.Items(I)).Polyline();
        Text += "[TPolyline]\n";
        Text.append(Line, static_cast<std::size_t>(std::snprintf(Line, sizeof Line, "NumPoints=%d\n", P.Count())));
        for (int K = 0; K < P.Count(); ++K) {
            const TMVector V = P.Point(K)->Vector();
            Text.append(Line, static_cast<std::size_t>(std::snprintf(Line, sizeof Line, "%10.3f %10.3f %10.3f\n", V.X, V.Y, V.Z)));
        }
        Text.append(Line, static_cast<std::size_t>(std::snprintf(Line, sizeof Line, "Name=Polyline%d\n\n", I + 1)));
    }
    std::FILE* F = std::fopen(Path.c_str(), "wb");
    std::fwrite(Text.data(), 1, Text.size(), F);
    std::fclose(F);
}

void BM_SavePolylineDocument(benchmark::State& State) {
    const int Count = FileCount(State);
    const auto Doc = PolylineDocument(Count);
    const std::string Path = BenchFile("saved.geo"), PlainPath = BenchFile("plain.geo");
    const auto Save = [&] { Doc->SaveToFile(Path); };
    for (auto _ : State) Save();
    State.counters["x_plain_write"] = BestRatio(Save, [&] { PlainWrite(*Doc, PlainPath); }, 3);
    State.counters["MB_file"] = static_cast<double>(std::filesystem::file_size(Path)) / 1e6;
}
BENCHMARK(BM_SavePolylineDocument)->Arg(1)->Arg(4)->Arg(16)->Iterations(2)->Unit(benchmark::kMillisecond);

int ListCount(const benchmark::State& State) { return 5000 * static_cast<int>(State.range(0)); }

// The names "Curve1" .. made unique as the list does it for a plain hash set: the next free number.
void PlainUniqueNames(int Count) {
    std::unordered_set<std::string> Names;
    Names.reserve(static_cast<std::size_t>(Count));
    int Next = 1;
    for (int I = 0; I < Count; ++I) {
        std::string Name = "Curve1";
        while (Names.contains(Name)) Name = "Curve" + std::to_string(++Next);
        Names.insert(std::move(Name));
    }
    benchmark::DoNotOptimize(Names.size());
}

void BM_AddWithUniqueNames(benchmark::State& State) {
    PrepareProgram();
    const int Count = ListCount(State);
    std::vector<std::unique_ptr<TGeoPline>> Made;
    std::unique_ptr<TGeometryList> Doc;
    // The entities made and the last document gone, untimed.
    const auto Make = [&] {
        Doc = std::make_unique<TGeometryList>();
        TCoordinates C;
        Made.clear();
        for (int I = 0; I < Count; ++I) Made.push_back(PolylineEntity(C, "Curve1"));
    };
    const auto Add = [&] {
        Doc->BeginUpdate(0);
        for (auto& Entity : Made) Doc->Add(std::move(Entity));
        Doc->EndUpdate();
        benchmark::DoNotOptimize(Doc->Count());
    };
    for (auto _ : State) {
        State.PauseTiming();
        Make();
        State.ResumeTiming();
        Add();
    }
    State.counters["x_plain_names"] = BestRatioAfter(Make, Add, [&] { PlainUniqueNames(Count); }, 3);
}
BENCHMARK(BM_AddWithUniqueNames)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_RenameAll(benchmark::State& State) {
    const int Count = ListCount(State);
    const auto Doc = PolylineDocument(Count);
    std::unordered_map<std::string, int> Plain;
    for (int I = 0; I < Count; ++I) Plain.emplace("Polyline" + std::to_string(I + 1), I);
    int Round = 0;
    const auto Rename = [&] {
        const std::string Prefix = "R" + std::to_string(Round++) + "_";
        Doc->BeginUpdate(0);
        for (int I = 0; I < Doc->Count(); ++I) Doc->Items(I).SetName(Prefix + std::to_string(I));
        Doc->EndUpdate();
    };
    int PlainRound = 0;
    const auto PlainRename = [&] {
        const std::string Prefix = "P" + std::to_string(PlainRound++) + "_";
        std::unordered_map<std::string, int> Renamed;
        Renamed.reserve(Plain.size());
        for (auto& [Name, I] : Plain) Renamed.emplace(Prefix + std::to_string(I), I);
        Plain.swap(Renamed);
    };
    for (auto _ : State) Rename();
    State.counters["x_plain_names"] = BestRatio(Rename, PlainRename, 3);
}
BENCHMARK(BM_RenameAll)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_SelectByName(benchmark::State& State) {
    const int Count = ListCount(State);
    const auto Doc = PolylineDocument(Count);
    std::unordered_map<std::string, int> Plain;
    for (int I = 0; I < Count; ++I) Plain.emplace("POLYLINE" + std::to_string(I + 1), I);
    int I = 0, J = 0;
    const auto Select = [&] {
        Doc->SelectByName("POLYLINE" + std::to_string(1 + I++ % Count));
        benchmark::DoNotOptimize(Doc->SingleSelection());
    };
    const auto PlainSelect = [&] {
        benchmark::DoNotOptimize(Plain.find("POLYLINE" + std::to_string(1 + J++ % Count)));
    };
    for (auto _ : State) Select();
    State.counters["x_plain_lookup"] = BestRatio(Select, PlainSelect, 21);
}
BENCHMARK(BM_SelectByName)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sarnova::bench
