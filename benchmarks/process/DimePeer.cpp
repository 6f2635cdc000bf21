// A benchmark-only peer built on libdime, the DXF library the exchange benchmark compares with:
//   dime-peer FILE          reads FILE into a model, as a program opening a drawing does
//   dime-peer write IN OUT  reads IN, then writes the model to OUT and prints the seconds the write took
// Exit status 0 on success.
#include <dime/Input.h>
#include <dime/Model.h>
#include <dime/Output.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[1], "write") == 0)) return 2;
    dimeInput In;
    if (!In.setFile(argc == 2 ? argv[1] : argv[2])) return 1;
    dimeModel Model;
    if (!Model.read(&In)) return 1;
    if (argc == 4) {
        const auto Start = std::chrono::steady_clock::now();
        {
            // Timed until the output is closed and its last bytes written.
            dimeOutput Out;
            if (!Out.setFilename(argv[3]) || !Model.write(&Out)) return 1;
        }
        std::printf("%.6f\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count());
    }
    std::fflush(stdout);
    // The model is left to the system, as the import process leaves its document.
    std::_Exit(0);
}
