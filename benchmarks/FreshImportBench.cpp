// File > Import where the user waits: each import runs in a fresh process (start-up, document, the
// format's import until the document holds the entities), timed from outside, side by side with the
// peer programs that read the same file: libdime for the DXF files written here, ezdxf for the real
// drawings (libdime when no Python beside it has ezdxf), admesh for STL, OpenCASCADE for IGES.
// Counters: "MB/s" of the file, "peer_s" the peer's best time, "x_peer" ours over the peer's, and
// "mem_x_file" the largest resident size over the file's size (the peer's beside it); "cpu_MB/s" and
// "x_peer_cpu" the same from processor time, steadier than the wall clock on a busy machine.
// "mem_net_x_file" (and "peer_mem_net_x_file") leaves out what the process holds before it reads
// anything, its code and libraries ("startup_MB", measured on a file of one line): on a small file
// that fixed part is most of the figure. In the same way "net_cpu_MB/s" leaves out the processor time
// of that start ("startup_cpu_ms"), which the program pays once and not at every import.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "ExchangeBenchFiles.h"
#include "HelperPrograms.h"
#include "RealFileCopies.h"
#include "document/GBSpline.h"
#include "document/GeoFace.h"
#include "document/GPline.h"
#include "entities/GBSurf.h"
#include "entities/GPlane.h"
#include "exchange/IoDxf.h"
#include "exchange/IoIges.h"
#include "exchange/IoSrf.h"
#include "exchange/IGESFile.h"
#include "foundation/Polyline.h"
#include "surfaces/BSurface.h"

extern char** environ;

using namespace sarnova;
using namespace sarnova::bench;

namespace {

struct TRun {
    double Seconds = std::numeric_limits<double>::infinity();
    // Processor seconds (user and system): on a busy machine the steadier figure.
    double CpuSeconds = std::numeric_limits<double>::infinity();
    double ResidentBytes = 0;
    bool Ok = true;
};

double WallSeconds() {
    timespec T{};
    clock_gettime(CLOCK_MONOTONIC, &T);
    return double(T.tv_sec) + 1e-9 * double(T.tv_nsec);
}

// One run of a program, its output thrown away; the time from its start to its end, its processor
// time and its peak resident size, as the measuring helper reports them: neither the helper's own
// start nor this process's memory counts in them.
TRun RunOnce(const std::vector<std::string>& Program, const std::string& Output = "/dev/null") {
    static const std::string Measure = bench::HelperProgram(SARNOVA_MEASURE_PROCESS);
    // Named after this process: benchmarks run side by side share the folder.
    static const std::string Said = BenchFile(("measured-run-" + std::to_string(getpid()) + ".txt").c_str());
    std::vector<std::string> Args = {Measure, Said};
    Args.insert(Args.end(), Program.begin(), Program.end());
    std::vector<char*> Argv;
    for (const std::string& A : Args) Argv.push_back(const_cast<char*>(A.c_str()));
    Argv.push_back(nullptr);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 1, Output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
    TRun R;
    std::remove(Said.c_str());
    pid_t Pid = 0;
    if (posix_spawn(&Pid, Argv[0], &Actions, nullptr, Argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&Actions);
        R.Ok = false;
        return R;
    }
    posix_spawn_file_actions_destroy(&Actions);
    int Status = 0;
    waitpid(Pid, &Status, 0);
    R.Ok = WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
    double Kilobytes = 0, User = 0, System = 0, Wall = 0;
    std::FILE* F = std::fopen(Said.c_str(), "r");
    if (F && std::fscanf(F, "%lf %lf %lf %lf", &Kilobytes, &User, &System, &Wall) == 4) {
        R.ResidentBytes = Kilobytes * 1024;
        R.CpuSeconds = User + System;
        R.Seconds = Wall;
    } else {
        R.Ok = false;
    }
    if (F) std::fclose(F);
    return R;
}

std::string Which(const char* Program) {
    for (const char* Dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
        if (std::filesystem::exists(std::string(Dir) + Program)) return std::string(Dir) + Program;
    return {};
}

// Best times and the largest resident size of the runs so far.
void Keep(TRun& Best, const TRun& Run) {
    Best.Seconds = std::min(Best.Seconds, Run.Seconds);
    Best.CpuSeconds = std::min(Best.CpuSeconds, Run.CpuSeconds);
    Best.ResidentBytes = std::max(Best.ResidentBytes, Run.ResidentBytes);
}

// A program (Program, its arguments before the file) run on a file of one line of Format: what a
// fresh process holds and spends before the file's size counts, its largest resident size and its
// least processor time. Measured once for each program and format; nothing (0 bytes) for a format
// without such a file.
TRun StartupRun(const std::vector<std::string>& Program, const std::string& Format) {
    static std::map<std::string, TRun> Known;
    std::string Key = Format;
    for (const std::string& A : Program) Key += " " + A;
    if (const auto Found = Known.find(Key); Found != Known.end()) return Found->second;
    std::string File;
    if (Format == "dxf") {
        File = WriteFile("startup.dxf", [](std::FILE* F) {
            std::fputs("  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
                       " 11\n1.0\n 21\n1.0\n 31\n0.0\n  0\nENDSEC\n  0\nEOF\n", F);
        });
    } else if (Format == "iges") {
        Prepare();
        File = BenchFile("startup.igs");
        TGeometryInterface Doc;
        auto Line = std::make_unique<TGeoPline>();
        Line->Polyline().AddPoint(0, 0, 0);
        Line->Polyline().AddPoint(1, 1, 0);
        Doc.Add(std::move(Line));
        ExportIGES(File, Doc);
    } else if (Format == "stl") {
        File = WriteFile("startup.stl", [](std::FILE* F) { WriteStlFacets(F, 1); });
    }
    TRun Best;
    Best.Ok = !File.empty();
    if (Best.Ok) {
        std::vector<std::string> Run = Program;
        Run.push_back(File);
        // More rounds than for the resident size alone: the processor time of so short a run varies.
        for (int R = 0; R < 5; ++R) Keep(Best, RunOnce(Run));
    }
    return Known[Key] = Best;
}

double StartupBytes(const std::vector<std::string>& Program, const std::string& Format) {
    return StartupRun(Program, Format).ResidentBytes;
}

// The resident size over the file's size, less what the process held at its start.
double NetOfStartup(double Resident, double Startup, double Bytes) { return std::max(0.0, Resident - Startup) / Bytes; }

// Best of Rounds alternating runs of ours and the peer's (when there is one); SARNOVA_FRESH_ROUNDS
// asks for more (or fewer) on a busy machine. With SARNOVA_REFERENCE_IMPORT naming another build's
// sarnova_import_process, that one runs in each round too ("ref_s", "x_ref", "ref_mem_x_file"): before
// and after a change in one run, under one load.
void Compare(benchmark::State& State, const std::string& Format, const std::string& File,
             const std::vector<std::string>& Peer) {
    const char* Asked = std::getenv("SARNOVA_FRESH_ROUNDS");
    const int Rounds = Asked && std::atoi(Asked) > 0 ? std::atoi(Asked) : 3;
    const char* Reference = std::getenv("SARNOVA_REFERENCE_IMPORT");
    TRun Ours, Theirs, Before;
    for (auto _ : State) {
        for (int R = 0; R < Rounds; ++R) {
            const TRun A = RunOnce({bench::HelperProgram(SARNOVA_IMPORT_PROCESS), Format, File});
            if (!A.Ok) State.SkipWithError(("the import of " + File + " failed").c_str());
            Keep(Ours, A);
            if (Reference && *Reference) {
                const TRun C = RunOnce({Reference, Format, File});
                if (!C.Ok) State.SkipWithError(("the reference import of " + File + " failed").c_str());
                Keep(Before, C);
            }
            if (Peer.empty() || Peer[0].empty()) continue;
            const TRun B = RunOnce(Peer);
            if (!B.Ok) State.SkipWithError(("the peer failed on " + File).c_str());
            Keep(Theirs, B);
        }
        State.SetIterationTime(Ours.Seconds);
    }
    const double Bytes = double(std::filesystem::file_size(File));
    State.counters["MB"] = Bytes / 1e6;
    State.counters["MB/s"] = Bytes / 1e6 / Ours.Seconds;
    State.counters["mem_x_file"] = Ours.ResidentBytes / Bytes;
    State.counters["cpu_MB/s"] = Bytes / 1e6 / Ours.CpuSeconds;
    if (const TRun Startup = StartupRun({bench::HelperProgram(SARNOVA_IMPORT_PROCESS), Format}, Format);
        Startup.Ok && Startup.ResidentBytes > 0) {
        State.counters["startup_MB"] = Startup.ResidentBytes / 1e6;
        State.counters["mem_net_x_file"] = NetOfStartup(Ours.ResidentBytes, Startup.ResidentBytes, Bytes);
        // The import's own speed: the processor time of a fresh process that reads a file of one
        // line (the program's start, paid once and not at each import) left out.
        State.counters["startup_cpu_ms"] = Startup.CpuSeconds * 1e3;
        if (Ours.CpuSeconds > Startup.CpuSeconds) State.counters["net_cpu_MB/s"] = Bytes / 1e6 / (Ours.CpuSeconds - Startup.CpuSeconds);
    }
    if (std::isfinite(Theirs.Seconds)) {
        State.counters["x_peer_cpu"] = Ours.CpuSeconds / Theirs.CpuSeconds;
        State.counters["peer_s"] = Theirs.Seconds;
        State.counters["x_peer"] = Ours.Seconds / Theirs.Seconds;
        State.counters["peer_mem_x_file"] = Theirs.ResidentBytes / Bytes;
        const std::vector<std::string> PeerProgram(Peer.begin(), Peer.end() - 1);
        if (const double Startup = StartupBytes(PeerProgram, Format); Startup > 0)
            State.counters["peer_mem_net_x_file"] = NetOfStartup(Theirs.ResidentBytes, Startup, Bytes);
    }
    if (std::isfinite(Before.Seconds)) {
        State.counters["ref_s"] = Before.Seconds;
        State.counters["x_ref"] = Ours.Seconds / Before.Seconds;
        State.counters["x_ref_cpu"] = Ours.CpuSeconds / Before.CpuSeconds;
        State.counters["ref_mem_x_file"] = Before.ResidentBytes / Bytes;
        if (const double Startup = StartupBytes({Reference, Format}, Format); Startup > 0)
            State.counters["ref_mem_net_x_file"] = NetOfStartup(Before.ResidentBytes, Startup, Bytes);
        if (std::isfinite(Theirs.Seconds)) State.counters["ref_x_peer"] = Before.Seconds / Theirs.Seconds;
    }
}

TMVector Hull(int I, int J, int N) { return HullPoint(I, J, N); }

std::string Dime() {
#ifdef SARNOVA_DIME_PEER
    return SARNOVA_DIME_PEER;
#else
    return {};
#endif
}

// 200,000 3DFACE entities (a hull's facets).
void BM_FreshImportDXFFaces(benchmark::State& State) {
    static const std::string Path = WriteFile("fresh-faces.dxf", [](std::FILE* F) { WriteDxfFaces(F, 200000, "\n"); });
    Compare(State, "dxf", Path, {Dime(), Path});
}
BENCHMARK(BM_FreshImportDXFFaces)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// 100,000 POLYLINE entities of 10 VERTEX records each (the lines of a lines plan).
void BM_FreshImportDXFPolylines(benchmark::State& State) {
    static const std::string Path = WriteFile("fresh-polylines.dxf", [](std::FILE* F) {
        std::fputs("  0\nSECTION\n  2\nENTITIES\n", F);
        for (int E = 0; E < 100000; ++E) {
            std::fputs("  0\nPOLYLINE\n  8\n0\n 66\n1\n 70\n8\n", F);
            for (int K = 0; K < 10; ++K) {
                const TMVector V = Hull(E % 300, K + E / 300, 300);
                std::fprintf(F, "  0\nVERTEX\n  8\n0\n 10\n%.6f\n 20\n%.6f\n 30\n%.6f\n 70\n32\n", V.X, V.Y, V.Z);
            }
            std::fputs("  0\nSEQEND\n  8\n0\n", F);
        }
        std::fputs("  0\nENDSEC\n  0\nEOF\n", F);
    });
    Compare(State, "dxf", Path, {Dime(), Path});
}
BENCHMARK(BM_FreshImportDXFPolylines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FreshImportSTL(benchmark::State& State) {
    static const std::string Path = WriteFile("fresh-hull.stl", [](std::FILE* F) { WriteStlFacets(F, 300000); });
    // admesh reading only, without its checks and repairs.
    Compare(State, "stl", Path, {Which("admesh"), "--no-check", Path});
}
BENCHMARK(BM_FreshImportSTL)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Our import of an IGES file beside OpenCASCADE's transfer of it.
void CompareIges(benchmark::State& State, const std::string& Path) {
    std::string Peer;
#ifdef SARNOVA_IGES_PEER
    Peer = SARNOVA_IGES_PEER;
#endif
    Compare(State, "iges", Path, {Peer, "transfer", Path});
}

// 20,000 B-spline curves of 8 points and 200 surfaces of 20 x 20, as our export writes them.
void BM_FreshImportIGES(benchmark::State& State) {
    static const std::string Path = [] {
        Prepare();
        const std::string P = BenchFile("fresh.igs");
        TGeometryInterface Doc;
        Doc.BeginUpdate(3);
        for (int I = 0; I < 20000; ++I) {
            auto S = std::make_unique<TGeoBSpline>();
            for (int K = 0; K < 8; ++K) S->Spline().AddPoint(I * 0.01 + K, std::cos(K + I), K * 0.5);
            Doc.Add(std::move(S));
        }
        for (int I = 0; I < 200; ++I) {
            auto B = std::make_unique<TGeoBSurf>();
            B->Surface().SetSize(20, 20);
            for (int U = 0; U < 20; ++U)
                for (int V = 0; V < 20; ++V) B->Surface().Point(U, V).SetXYZ(U, V + 30 * I, std::sin(U * V + I));
            Doc.Add(std::move(B));
        }
        Doc.EndUpdate();
        ExportIGES(P, Doc);
        return P;
    }();
    CompareIges(State, Path);
}
BENCHMARK(BM_FreshImportIGES)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// A file of planes and lines, as a modeller's faces put them (a plane under each face): the import
// stays linear however many planes the document gets. Sizes 1,000, 4,000 and 16,000 of each.
void BM_FreshImportIGESPlanes(benchmark::State& State) {
    const int N = static_cast<int>(State.range(0));
    const std::string Path = [N] {
        Prepare();
        const std::string P = BenchFile(("fresh-planes-" + std::to_string(N) + ".igs").c_str());
        TGeometryInterface Doc;
        Doc.BeginUpdate(3);
        for (int I = 0; I < N; ++I) {
            auto Plane = std::make_unique<TGeoPlane>();
            Plane->Plane().SetPlane({{std::cos(I * 0.1), std::sin(I * 0.1), 0}, I * 0.01});
            Doc.Add(std::move(Plane));
            auto Line = std::make_unique<TGeoPline>();
            Line->Polyline().AddPoint(I * 0.01, 0, 0);
            Line->Polyline().AddPoint(I * 0.01, 1, 0.5);
            Doc.Add(std::move(Line));
        }
        Doc.EndUpdate();
        ExportIGES(P, Doc);
        return P;
    }();
    CompareIges(State, Path);
}
BENCHMARK(BM_FreshImportIGESPlanes)->Arg(1000)->Arg(4000)->Arg(16000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Real files other programs wrote, from the corpus folder SARNOVA_CORPUS names (dxf/, iges/ and stl/
// in it): OpenCASCADE's hammer (1 MB of trimmed B-spline surfaces, rational ones among them, and their
// curves: the largest IGES file), its spring (B-rep faces, planes, arcs), a B-rep of rational
// surfaces, CATIA's cylinder (composite outlines of arcs and lines), a CATIA trimmed face with
// composite curves and a surface of rational patches; ezdxf's maps of the US states (1 MB of LINE
// entities: the largest drawing that imports) and of the world, its text sample (circles and lines
// among texts) and a machined part trimesh keeps (lines, arcs and circles); the largest ASCII STL
// files, a tray (1.3 MB) and OpenCASCADE's shell, and a small part; each at x1 (the file as it is),
// x4 and x16 (its entities that many times over), beside OpenCASCADE's reader, ezdxf and admesh.
void RealFile(benchmark::State& State, const char* Kind, const char* Name, const std::vector<std::string>& Peer) {
    const char* Corpus = std::getenv("SARNOVA_CORPUS");
    if (!Corpus) {
        State.SkipWithError("SARNOVA_CORPUS names no corpus folder");
        return;
    }
    const std::string Source = std::string(Corpus) + "/" + Kind + "/" + Name;
    const int Times = static_cast<int>(State.range(0));
    std::string Path = Source;
    if (Times > 1) {
        std::FILE* In = std::fopen(Source.c_str(), "rb");
        std::string Text;
        for (char B[65536]; In;) {
            const std::size_t N = std::fread(B, 1, sizeof B, In);
            Text.append(B, N);
            if (N < sizeof B) break;
        }
        if (In) std::fclose(In);
        const std::string K = Kind;
        const std::string Copies = K == "iges" ? IgesTimes(Text, Times) : K == "stl" ? StlTimes(Text, Times) : DxfTimes(Text, Times);
        if (Copies.empty()) {
            State.SkipWithError(("cannot copy the entities of " + Source).c_str());
            return;
        }
        Path = WriteFile((std::to_string(Times) + "x-" + Name).c_str(), [&](std::FILE* F) { std::fwrite(Copies.data(), 1, Copies.size(), F); });
    }
    std::vector<std::string> Run = Peer;
    if (!Run.empty() && !Run[0].empty()) Run.push_back(Path);
    Compare(State, Kind, Path, Run);
    State.SetLabel(std::string(Name) + " x" + std::to_string(Times));
}

// A Python with ezdxf, asked once: SARNOVA_EZDXF_PYTHON, else the system's python3; empty when
// neither has it.
std::string EzdxfPython() {
    static const std::string Found = [] {
        std::vector<std::string> Candidates;
        if (const char* Asked = std::getenv("SARNOVA_EZDXF_PYTHON"); Asked && *Asked) Candidates.push_back(Asked);
        for (const char* Name : {"python3"})
            if (const std::string P = Which(Name); !P.empty()) Candidates.push_back(P);
        for (const std::string& P : Candidates)
            if (RunOnce({P, "-c", "import ezdxf"}).Ok) return P;
        return std::string();
    }();
    return Found;
}

// ezdxf reading the drawing whole (its entities, tables and blocks), as a Python program would.
std::vector<std::string> DxfPeer() {
    if (const std::string Python = EzdxfPython(); !Python.empty())
        return {Python, "-c", "import sys, ezdxf; ezdxf.readfile(sys.argv[1])"};
    return {Dime()};
}

// The peer that reads a real file of Kind, its arguments before the file.
std::vector<std::string> PeerFor(const std::string& Kind) {
    if (Kind == "dxf") return DxfPeer();
    // admesh reading only, as for the STL file above.
    if (Kind == "stl") return {Which("admesh"), "--no-check"};
#ifdef SARNOVA_IGES_PEER
    return {SARNOVA_IGES_PEER, "transfer"};
#else
    return {};
#endif
}

void BM_FreshImportRealFile(benchmark::State& State, const char* Kind, const char* Name) {
    RealFile(State, Kind, Name, PeerFor(Kind));
    if (std::string(Kind) == "dxf" && EzdxfPython().empty())
        State.SetLabel(std::string(Name) + " x" + std::to_string(State.range(0)) + " (peer libdime)");
}

// The import of the real file Name of Kind, its entities each time over of Times, as benchmark Title.
void RegisterRealFile(const std::string& Title, const std::string& Kind, const std::string& Name,
                      std::initializer_list<int> Times) {
    auto* B = benchmark::RegisterBenchmark(Title.c_str(), [Kind, Name](benchmark::State& State) {
        BM_FreshImportRealFile(State, Kind.c_str(), Name.c_str());
    });
    for (const int T : Times) B->Arg(T);
    B->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
}

const struct {
    const char* Label;
    const char* Kind;
    const char* Name;
} RealFiles[] = {
    {"iges_hammer", "iges", "occt_hammer.iges"},
    {"iges_spring", "iges", "occt_bug22869_Spring.igs"},
    {"iges_brep", "iges", "occt_occ22470.igs"},
    {"iges_cylinder", "iges", "occt_OCC8842_cylinder_CATIA.igs"},
    {"iges_trimmed_face", "iges", "occt_PRO20359-L1.igs"},
    {"iges_rational", "iges", "occt_OCC17026-1.igs"},
    {"dxf_us_states", "dxf", "ezdxf_examples_edgeminer_5_us_states.dxf"},
    {"dxf_world", "dxf", "ezdxf_examples_edgeminer_4_world.dxf"},
    {"dxf_circles", "dxf", "ezdxf_examples_dxf_text_fonts.dxf"},
    {"dxf_part", "dxf", "trimesh_2D_125_aluminum_srcMH.DXF"},
    {"stl_tray", "stl", "trimesh_1002_tray_bottom.STL"},
    {"stl_shell", "stl", "occt_sh1.stl"},
    {"stl_shape", "stl", "occt_shape.stl"},
};

// The files above at x1, x4 and x16; with SARNOVA_CORPUS naming the corpus, also every file of it of
// some size (20 kB and more) at x16, and every IGES file at x1, x4 and x16, beside its peer: which real
// files keep to the import's goals and which do not (--benchmark_filter=Corpus; a file the import
// refuses, or a binary STL, reports an error).
const int RealFilesRegistered = [] {
    for (const auto& F : RealFiles) RegisterRealFile(std::string("BM_FreshImportRealFile/") + F.Label, F.Kind, F.Name, {1, 4, 16});
    const char* Corpus = std::getenv("SARNOVA_CORPUS");
    if (!Corpus) return 0;
    std::error_code Error;
    for (const std::string Kind : {"dxf", "iges", "stl"}) {
        std::vector<std::string> Names;
        for (const auto& Entry : std::filesystem::directory_iterator(std::string(Corpus) + "/" + Kind, Error))
            if (Entry.is_regular_file() && (Kind == "iges" || Entry.file_size() >= 20000)) Names.push_back(Entry.path().filename().string());
        std::sort(Names.begin(), Names.end());
        for (const std::string& Name : Names)
            RegisterRealFile("BM_FreshImportCorpus/" + Kind + "/" + Name, Kind, Name, Kind == "iges" ? std::initializer_list<int>{1, 4, 16} : std::initializer_list<int>{16});
    }
    return 0;
}();

// The DXF export of the 100,000 polylines above (in this process, from the command to the file
// written), beside libdime writing the same drawing after reading it.
void BM_ExportDXFBesideLibdime(benchmark::State& State) {
    Prepare();
    const std::string Source = BenchFile("fresh-polylines.dxf");
    if (!std::filesystem::exists(Source) || Dime().empty()) {
        State.SkipWithError("needs BM_FreshImportDXFPolylines first, and libdime");
        return;
    }
    TGeometryInterface Doc;
    ImportDXF(Source, Doc);
    const std::string Ours = BenchFile("fresh-export.dxf"), Theirs = BenchFile("fresh-export-dime.dxf"),
                      Said = BenchFile("dime-write-seconds.txt");
    double Best = std::numeric_limits<double>::infinity(), PeerBest = Best;
    for (auto _ : State) {
        for (int R = 0; R < 3; ++R) {
            const double Start = WallSeconds();
            ExportDXF(Ours, Doc);
            Best = std::min(Best, WallSeconds() - Start);
            if (!RunOnce({Dime(), "write", Ours, Theirs}, Said).Ok) State.SkipWithError("libdime failed");
            if (std::FILE* F = std::fopen(Said.c_str(), "r")) {
                double Seconds = 0;
                if (std::fscanf(F, "%lf", &Seconds) == 1) PeerBest = std::min(PeerBest, Seconds);
                std::fclose(F);
            }
        }
        State.SetIterationTime(Best);
    }
    State.counters["entities"] = Doc.Count();
    State.counters["MB/s"] = double(std::filesystem::file_size(Ours)) / 1e6 / Best;
    State.counters["peer_s"] = PeerBest;
    State.counters["x_peer"] = Best / PeerBest;
}
BENCHMARK(BM_ExportDXFBesideLibdime)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The naval formats, without a peer: sections as CSV runs, an Ansys script of elements, a SUS hull
// and an SRF file of surfaces.
void BM_FreshImportCSV(benchmark::State& State) {
    static const std::string Path = WriteFile("fresh-sections.csv", [](std::FILE* F) {
        for (int I = 0; I < 3000; ++I) {
            for (int J = 0; J < 500; ++J) {
                const TMVector V = Hull(I, J, 3000);
                std::fprintf(F, "%.6f,%.6f,%.6f\n", V.X, V.Y, V.Z);
            }
            std::fputs("\n", F);
        }
    });
    Compare(State, "csv", Path, {});
}
BENCHMARK(BM_FreshImportCSV)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FreshImportAnsys(benchmark::State& State) {
    static const std::string Path = WriteFile("fresh-elements.ans", [](std::FILE* F) {
        std::fputs("/PREP7\n", F);
        const int N = 600;
        for (int I = 0; I <= N; ++I)
            for (int J = 0; J <= N; ++J) {
                const TMVector V = Hull(I, J, N);
                std::fprintf(F, "N,%d,%.6f,%.6f,%.6f\n", I * (N + 1) + J + 1, V.X, V.Y, V.Z);
            }
        for (int I = 0; I < N; ++I)
            for (int J = 0; J < N; ++J) {
                const int A = I * (N + 1) + J + 1;
                std::fprintf(F, "E,%d,%d,%d,%d\n", A, A + 1, A + N + 2, A + N + 1);
            }
        std::fputs("FINISH\n", F);
    });
    Compare(State, "ansys", Path, {});
}
BENCHMARK(BM_FreshImportAnsys)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FreshImportSUS(benchmark::State& State) {
    static const std::string Path = WriteFile("fresh-hull.sus", [](std::FILE* F) {
        const int Sections = 2000, Points = 400;
        std::fputs("Fresh hull\n   120.000     9.000    12.000     1.000\n", F);
        std::fprintf(F, "%10d\n", Sections);
        for (int S = 0; S < Sections; ++S) {
            std::fprintf(F, "%10d %10.3f 1\n", Points, 120.0 * S / Sections);
            for (int P = 0; P < Points; ++P) {
                const TMVector V = Hull(S, P, Points);
                std::fprintf(F, "%10.4f %10.4f\n", std::fabs(V.Y), V.Z);
            }
        }
    });
    Compare(State, "sus", Path, {});
}
BENCHMARK(BM_FreshImportSUS)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FreshImportSRF(benchmark::State& State) {
    static const std::string Path = [] {
        Prepare();
        const std::string P = BenchFile("fresh.srf");
        TGeometryInterface Doc;
        Doc.BeginUpdate(3);
        for (int I = 0; I < 100; ++I) {
            auto B = std::make_unique<TGeoBSurf>();
            B->Surface().SetSize(100, 100);
            for (int U = 0; U < 100; ++U)
                for (int V = 0; V < 100; ++V) B->Surface().Point(U, V).SetXYZ(U, V + 30 * I, std::sin(U * V + I));
            Doc.Add(std::move(B));
        }
        Doc.EndUpdate();
        ExportSrf(P, Doc);
        return P;
    }();
    Compare(State, "srf", Path, {});
}
BENCHMARK(BM_FreshImportSRF)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
