// The first hydrostatic table after the program starts, in a fresh process: the heap set up as the
// program sets it, no memory of an earlier hull object to reuse, as at the user's first table. The
// hydrostatics benchmark starts it once per round.
//   sarnova_table_process KIND SCALE   KIND 0-4 as bench::THullKind, SCALE 1, 4 or 16: the hull is
//                                      built untimed; prints the processor seconds of the table (the
//                                      hull object made and asked 50 draughts from the keel to the
//                                      design draught), its page faults, and the processor seconds
//                                      of 50 plain passes at the same draughts after it; exit status
//                                      0 on success
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "../BenchRatio.h"
#include "../PlainHydrostatics.h"
#include "foundation/LargeBlocks.h"
#include "naval/HullHydrostatics.h"
#include "naval/VkHydro.h"

using namespace sarnova;
using namespace sarnova::bench;

namespace {

long Faults() {
    rusage U{};
    getrusage(RUSAGE_SELF, &U);
    return U.ru_minflt + U.ru_majflt;
}

}  // namespace

int main(int argc, char** argv) {
    KeepFreedHeapMemory();
    if (argc != 3) return 2;
    const int Kind = std::atoi(argv[1]), Scale = std::atoi(argv[2]);
    if (Kind < 0 || Kind > 4 || (Scale != 1 && Scale != 4 && Scale != 16)) return 2;
    try {
        const auto [Mesh, Design] = HullScaled(Scale, static_cast<THullKind>(Kind));
        const std::vector<double> Corners = PlainCorners(Mesh);
        double Sum = 0;
        const long StartFaults = Faults();
        const double Start = ThreadSeconds();
        {
            const THullHydrostatics Hull(&Mesh, "Hull");
            for (int I = 1; I <= 50; ++I) {
                THydrostaticsData R;
                Hull.AtDraught(Design * I / 50, R);
                Sum += R.Volume;
            }
        }
        const double Table = ThreadSeconds() - Start;
        const long TableFaults = Faults() - StartFaults;
        const double PlainStart = ThreadSeconds();
        double PlainSum = 0;
        for (int I = 1; I <= 50; ++I) PlainSum += PlainPass(Corners, Design * I / 50).V;
        const double Plain = ThreadSeconds() - PlainStart;
        std::printf("%.9f %ld %.9f\n", Table, TableFaults, Plain);
        // A table of no figures times nothing worth comparing.
        return Sum > 0 && PlainSum != 0 ? 0 : 1;
    } catch (const std::exception& E) {
        std::fprintf(stderr, "%s\n", E.what());
        return 1;
    }
}
