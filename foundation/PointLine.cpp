/*
 * Reads one point line number by number through the reader, using the line the reader reports for
 * each number to tell a short line. Afterwards the rest of the line is read off and must not start
 * with another number.
 */
#include "foundation/PointLine.h"

#include <iterator>
#include <string>
#include <string_view>

#include "foundation/Errors.h"
#include "foundation/NumberText.h"
#include "foundation/TextFile.h"

namespace sarnova {

void ReadPointLine(TTextReader& In, std::span<double> Values) {
    const int Line = In.LineNumber();
    const auto Refused = [&](std::string_view How) {
        static const char* const Words[] = {"no", "one", "two", "three", "four", "five", "six"};
        const std::size_t N = Values.size();
        return EGeometryError("Point line " + std::to_string(Line) + " holds " + std::string(How) + " " +
                              (N < std::size(Words) ? std::string(Words[N]) : std::to_string(N)) + " numbers");
    };
    for (std::size_t I = 0; I < Values.size(); ++I) {
        Values[I] = In.ReadReal();
        // A number found on a later line means this line ran out, so the whole line was empty if
        // it was the first, or short otherwise.
        if (In.LastLineNumber() == Line) continue;
        if (I == 0) throw EGeometryError("Point line " + std::to_string(Line) + " is empty");
        throw Refused("fewer than");
    }
    if (BeginsWithNumber(In.ReadLineView())) throw Refused("more than");
}

}  // namespace sarnova
