// One import in a fresh process, as File > Import runs it: the program's start-up (the heap set to
// keep what is freed, as the program sets it, the class registry, folders), a document, the format's
// import into it. The exchange benchmark starts it once per round and times it from outside, beside
// the peer programs reading the same file.
//   sarnova_import_process FORMAT FILE      prints the entity count; exit status 0 on success
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "document/GeoFace.h"
#include "exchange/IoAnsys.h"
#include "exchange/IoCSV.h"
#include "exchange/IoDxf.h"
#include "exchange/IoGF.h"
#include "exchange/IoIges.h"
#include "exchange/IoSTL.h"
#include "exchange/IoSrf.h"
#include "exchange/IoSus.h"
#include "foundation/LargeBlocks.h"
#include "foundation/TextUtils.h"
#include "startup/RegisterClasses.h"

using namespace sarnova;

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const struct {
        const char* Name;
        void (*Import)(const std::string&, TGeometryList&);
    } Formats[] = {{"dxf", ImportDXF}, {"stl", ImportSTL}, {"iges", ImportIGES}, {"csv", ImportCSVPolylines},
                   {"ansys", ImportAnsys}, {"sus", ImportSus}, {"gf", ImportGF}, {"srf", ImportSrf}};
    // The program asks this first of all: freed heap memory stays for the next blocks, rather than
    // being given back and faulted in again.
    KeepFreedHeapMemory();
    InitializeProgramFolders("");
    RegisterGeometryClasses();
    for (const auto& F : Formats) {
        if (std::strcmp(F.Name, argv[1]) != 0) continue;
        try {
            TGeometryInterface Document;
            F.Import(argv[2], Document);
            std::printf("%d\n", Document.Count());
            // The document is left to the system, as a program that is closed leaves it.
            std::fflush(stdout);
            std::_Exit(0);
        } catch (const std::exception& E) {
            std::fprintf(stderr, "%s\n", E.what());
            return 1;
        }
    }
    return 2;
}
