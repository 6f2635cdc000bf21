// The first curvature analysis after the program starts, in a fresh process: no memory of an earlier
// analysis to reuse, as at the user's first click. The curvature benchmark starts it once per round,
// beside OpenCASCADE's pass on the same surface in a fresh process of its own.
//   sarnova_curvature_process ours|occt N   prints the processor seconds of the N x N analysis alone
//                                           (the surface is built untimed); exit status 0 on success
#include <time.h>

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const int N = std::atoi(argv[2]);
    if (N < 2) return 2;
    try {
        auto S = WavySurface();
        if (std::strcmp(argv[1], "ours") == 0) {
            auto Analysis = std::make_unique<TSurfaceAnalysis>();
            const double Start = ThreadSeconds();
            const int Count = AnalyseAndShow(*Analysis, *S, N);
            const double Seconds = ThreadSeconds() - Start;
            if (Count != N * N) return 1;
            std::printf("%.9f\n", Seconds);
        } else if (std::strcmp(argv[1], "occt") == 0) {
#ifdef SARNOVA_BENCH_OCCT
            const Handle(Geom_BSplineSurface) Peer = PeerSurface(*S);
            const std::vector<double> U = Samples(S->MinU(), S->MaxU(), N), V = Samples(S->MinV(), S->MaxV(), N);
            std::vector<TPeerPoint> Points;
            const double Start = ThreadSeconds();
            PeerPass(Peer, U, V, Points);
            const double Seconds = ThreadSeconds() - Start;
            if (Points.size() != static_cast<std::size_t>(N) * N) return 1;
            std::printf("%.9f\n", Seconds);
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
