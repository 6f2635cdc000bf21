// Lines that a block reads by their place, not by a key: point lines, the value lines of planes,
// circles, arcs and images, and the values of a curve's or patch's kind. A line put in among them, a
// number lost or gained, or a value the program does not know would shift or change what is read
// without a word; instead the block is kept as the file has it and a warning names it. Damages are
// generated from a seed on program-written documents; SARNOVA_LONG runs many more, SARNOVA_SEED
// another set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "document/DocumentFixture.h"

namespace sarnova::test {
namespace {

class LinesReadByPlace : public TDocumentFixture {
protected:
    std::string DocumentText(const std::string& Name) const {
        std::ifstream In(std::filesystem::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files" / Name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    }
    // The numbers after "line " or "lines " in the warnings said.
    static std::vector<int> WarnedLines(const std::vector<std::string>& Said) {
        std::vector<int> Named;
        static const std::regex Number(R"(lines? (\d+))");
        for (const std::string& L : Said)
            if (L.rfind("Warning", 0) == 0 && L.find("damaged") != std::string::npos)
                for (auto It = std::sregex_iterator(L.begin(), L.end(), Number); It != std::sregex_iterator(); ++It)
                    Named.push_back(std::stoi((*It)[1]));
        return Named;
    }
};

TEST_F(LinesReadByPlace, ADamagedLineKeepsItsBlockAsTheFileHasItAndIsSaid) {
    // Lines of numbers only (points, vectors, contours), value lines read by place, values of a kind.
    static const std::regex PointLine(R"(^\s*-?\d+(\.\d+)?(\s+-?\d+(\.\d+)?)+\s*$)");
    static const std::regex ValueLine(R"(^(Normal|Centre|StartPoint|MidPoint|EndPoint|PlaneNormal)=\(.*|^(Radius|Offset|PlaneOffset|MinU|MinV|MaxU|MaxV)=.*)");
    static const std::regex KindLine(R"(^(SurfaceOperation|TangentRibbon|InterpolationMethod)=(.*))");
    const std::vector<std::string> Documents = {"rich-document.geo", "every-count-kind.geo", "coons-bicubic.geo",
                                                "small-network.geo", "tarvo-curve-in-closed-group.geo"};
    enum TDamage { ZeroBefore, NumberLost, NumberGained, KindChanged, KindReplaced };
    static const char* const DamageNames[] = {"a \"0\" line before it", "its last number lost", "a number gained",
                                              "its value changed", "replaced by \"0\""};
    const int Rounds = std::getenv("SARNOVA_LONG") ? 2000 : 40;
    std::mt19937 Rng(std::getenv("SARNOVA_SEED") ? static_cast<unsigned>(std::atoi(std::getenv("SARNOVA_SEED"))) : 1);
    for (int Round = 0; Round < Rounds; ++Round) {
        const std::string& Name = Documents[Rng() % Documents.size()];
        std::vector<std::string> Lines;
        std::istringstream Document(DocumentText(Name));
        for (std::string L; std::getline(Document, L);) Lines.push_back(L);
        struct TTarget {
            std::size_t Line;
            TDamage Damage;
        };
        std::vector<TTarget> Targets;
        for (std::size_t I = 1; I < Lines.size(); ++I) {
            const bool Points = std::regex_match(Lines[I], PointLine);
            if (Points || std::regex_match(Lines[I], ValueLine)) Targets.push_back({I, ZeroBefore});
            if (Points) {
                Targets.push_back({I, NumberLost});
                Targets.push_back({I, NumberGained});
            }
            if (std::regex_match(Lines[I], KindLine)) {
                Targets.push_back({I, KindChanged});
                Targets.push_back({I, KindReplaced});
            }
        }
        ASSERT_FALSE(Targets.empty()) << Name;
        const TTarget T = Targets[Rng() % Targets.size()];
        std::string& Line = Lines[T.Line];
        std::size_t Damaged = T.Line;  // 0-based line of the damage in the damaged file
        switch (T.Damage) {
            case ZeroBefore: Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(T.Line), "0"); break;
            case NumberLost: Line.erase(Line.find_last_not_of(" \t\r") + 1).erase(Line.find_last_of(" \t") + 1); break;
            case NumberGained: Line += " 1.5"; break;
            case KindChanged: {
                // One of the value's last three letters turned into another character: no value the
                // reader knows holds the rest.
                const std::size_t Equals = Line.find('=');
                const std::size_t At = Line.size() - 1 - Rng() % std::min<std::size_t>(3, Line.size() - Equals - 1);
                Line[At] = "-9_"[Rng() % 3];
                break;
            }
            case KindReplaced: Line = "0"; break;
        }
        std::size_t Head = Damaged;
        while (Head > 0 && Lines[Head].rfind("[T", 0) != 0) --Head;
        std::string Text;
        for (const std::string& L : Lines) Text += L + "\n";
        SCOPED_TRACE(Name + ", line " + std::to_string(Damaged + 1) + " (" + Lines[Damaged] + "): " + DamageNames[T.Damage]);

        const auto [Saved, Said] = OpenedAndSaved(Text);
        EXPECT_EQ(Saved, Text);
        bool Named = false;
        for (const int N : WarnedLines(Said)) Named |= N >= static_cast<int>(Head) + 1 && N <= static_cast<int>(Damaged) + 1;
        EXPECT_TRUE(Named) << ::testing::PrintToString(Said);
    }
}

}  // namespace
}  // namespace sarnova::test
