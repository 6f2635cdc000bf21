// The program's own files with one byte changed, as a disk or an editor may leave them: the reader never
// fails, and nothing is lost beyond the changed line. Every other line of the file comes back in the
// next save (the program wrote them, so a block read whole writes them again; a damaged one is kept as
// it was). SARNOVA_LONG=1 runs many more changes than the short seeded set CI runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "document/DocumentFixture.h"
#include "document/GeoFace.h"
#include "foundation/Console.h"
#include "foundation/Errors.h"

namespace sarnova::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> LinesOf(const std::string& Text) {
    std::vector<std::string> Lines;
    std::size_t Start = 0;
    for (std::size_t End; (End = Text.find('\n', Start)) != std::string::npos; Start = End + 1)
        Lines.push_back(Text.substr(Start, End - Start));
    if (Start < Text.size()) Lines.push_back(Text.substr(Start));
    return Lines;
}

bool IsNumbers(const std::string& Line) {
    return !Line.empty() && Line.find_first_not_of(" 0123456789.-+eE") == std::string::npos;
}

class OneByteChange : public TDocumentFixture {};

TEST_F(OneByteChange, CostsNoMoreThanTheChangedLine) {
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    const fs::path Sources[] = {
        fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / "rich-document.geo",
        fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / "network-hull-compartments.geo",
    };
    const char Bytes[] = {'\0', '=', '[', '\n'};
    std::mt19937 Rng(82);
    for (const fs::path& Source : Sources) {
        // The program's own file: what it writes for the document it read.
        std::string Own;
        {
            TGeometryInterface Doc;
            Doc.LoadFromFile(Source);
            Doc.SaveToFile(Dir / "own.geo");
            std::ifstream In(Dir / "own.geo", std::ios::binary);
            Own.assign(std::istreambuf_iterator<char>(In), {});
        }
        const std::vector<std::string> OwnLines = LinesOf(Own);
        // Every byte of the first line, where the file's kind is told, then bytes anywhere.
        const std::size_t FirstLine = Own.find('\n') + 1;
        const int Changes = static_cast<int>(FirstLine) + (Long ? 1500 : 24);
        for (int Change = 0; Change < Changes; ++Change) {
            const bool InFirst = Change < static_cast<int>(FirstLine);
            const std::size_t At = InFirst ? static_cast<std::size_t>(Change)
                                           : std::uniform_int_distribution<std::size_t>(0, Own.size() - 1)(Rng);
            const char Byte = InFirst ? Bytes[Change % 4] : Bytes[std::uniform_int_distribution<int>(0, 3)(Rng)];
            if (Own[At] == Byte) continue;
            std::string Changed = Own;
            Changed[At] = Byte;
            const int ChangedLine = static_cast<int>(std::count(Own.begin(), Own.begin() + static_cast<long>(At), '\n'));
            SCOPED_TRACE(Source.filename().string() + ": byte " + std::to_string(int(Byte)) + " at " + std::to_string(At) + ", line " +
                         std::to_string(ChangedLine + 1) + " (" + OwnLines[static_cast<std::size_t>(ChangedLine)] + ")");
            {
                std::ofstream Out(Dir / "changed.geo", std::ios::binary);
                Out << Changed;
            }
            TGeometryInterface Doc;
            std::vector<std::string> Console;
            GConsole->OnLine = [&](const std::string& Line) { Console.push_back(Line); };
            try {
                Doc.LoadFromFile(Dir / "changed.geo");
            } catch (const EInOutError& E) {
                // Not even a first line that no longer names a block makes the file no document.
                ADD_FAILURE() << "refused: " << E.what();
                continue;
            }
            std::string Saved;
            ASSERT_NO_THROW(Saved = Text(Doc));
            GConsole->OnLine = nullptr;
            // A line of numbers broken in two changes values rather than losing them (numbers are read
            // across line ends): what is built on them (a hull fitted to its curves) follows the change.
            if (Byte == '\n' && IsNumbers(OwnLines[static_cast<std::size_t>(ChangedLine)])) continue;
            // Every line but the changed one comes back, as often as the file had it.
            std::map<std::string, int> Back;
            for (const std::string& Line : LinesOf(Saved)) ++Back[Line];
            // A changed line end joins its line to the next, and a new one splits the line: both lines
            // are the changed line (numbers are read across line ends, so a point broken in two takes
            // its last number from the line after it).
            const int Joined = Own[At] == '\n' || Byte == '\n' ? ChangedLine + 1 : ChangedLine;
            for (std::size_t I = 0; I < OwnLines.size(); ++I) {
                const int Line = static_cast<int>(I);
                if (Line == ChangedLine || Line == Joined || OwnLines[I].find("$SARNOVAVERSION") == 0) continue;
                EXPECT_GT(Back[OwnLines[I]]--, 0) << "line " << I + 1 << " lost: " << OwnLines[I];
            }
        }
    }
}

}  // namespace
}  // namespace sarnova::test
