// The first curvature analysis after the program starts, in a fresh process: no memory of an earlier
// analysis to reuse, as at the user's first click. The curvature benchmark starts it once per round,
// beside OpenCASCADE's pass on the same surface in a fresh process of its own.
//   sarnova_curvature_process ours|occt N   prints the processor seconds of the N x N analysis alone
//                                           (the surface is built untimed), the page faults and the
//                                           growth of the resident size in bytes during it; exit
//                                           status 0 on success
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "../CurvatureBenchSurface.h"

using namespace sarnova;
using namespace sarnova::bench;

namespace {

double ThreadSeconds() {
    timespec T{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
    return static_cast<double>(T.tv_sec) + 1e-9 * static_cast<double>(T.tv_nsec);
}

long Faults() {
    rusage U{};
    getrusage(RUSAGE_SELF, &U);
    return U.ru_minflt + U.ru_majflt;
}

double ResidentBytes() {
    long Size = 0, Resident = 0;
    if (std::FILE* F = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(F, "%ld %ld", &Size, &Resident) != 2) Resident = 0;
        std::fclose(F);
    }
    return static_cast<double>(Resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// What a timed pass cost: processor seconds, faults, resident growth.
struct TMeter {
    double Start = ThreadSeconds();
    long StartFaults = Faults();
    double StartResident = ResidentBytes();
    void Print() const {
        const double Seconds = ThreadSeconds() - Start;
        std::printf("%.9f %ld %.0f\n", Seconds, Faults() - StartFaults, ResidentBytes() - StartResident);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const int N = std::atoi(argv[2]);
    if (N < 2) return 2;
    try {
        auto S = WavySurface();
        if (std::strcmp(argv[1], "ours") == 0) {
            auto Analysis = std::make_unique<TSurfaceAnalysis>();
            const TMeter Meter;
            const int Count = AnalyseAndShow(*Analysis, *S, N);
            Meter.Print();
            if (Count != N * N) return 1;
        } else if (std::strcmp(argv[1], "occt") == 0) {
#ifdef SARNOVA_BENCH_OCCT
            const Handle(Geom_BSplineSurface) Peer = PeerSurface(*S);
            const std::vector<double> U = Samples(S->MinU(), S->MaxU(), N), V = Samples(S->MinV(), S->MaxV(), N);
            std::vector<TPeerPoint> Points;
            const TMeter Meter;
            PeerPass(Peer, U, V, Points);
            Meter.Print();
            if (Points.size() != static_cast<std::size_t>(N) * N) return 1;
#else
            return 3;
#endif
        } else {
            return 2;
        }
        // What the analysis holds is left to the system, as a program that is closed leaves it.
        std::fflush(stdout);
        std::_Exit(0);
    } catch (const std::exception& E) {
        std::fprintf(stderr, "%s\n", E.what());
        return 1;
    }
}
