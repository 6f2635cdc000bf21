#include "foundation/PlainListText.h"

#include <algorithm>
#include <array>
#include <string>

#include "foundation/BlockCount.h"
#include "foundation/GeomFacet.h"
#include "foundation/NumberText.h"
#include "foundation/Polygon.h"
#include "foundation/TextFile.h"

namespace sarnova {

bool ReadPlainCount(std::string_view Line, int& Count) {
    const std::size_t Equals = Line.find('=');
    if (Equals == std::string_view::npos) return false;
    const std::string_view Digits = Line.substr(Equals + 1);
    if (Digits.empty() || Digits.size() > 9) return false;
    Count = 0;
    for (const char C : Digits) {
        if (C < '0' || C > '9') return false;
        Count = 10 * Count + (C - '0');
    }
    return true;
}

int ScanPlainDecimals(std::string_view Line, double* Values, int Max) {
    const char* P = Line.data();
    const char* const End = P + Line.size();
    for (int Count = 0;; ++Count) {
        while (P < End && *P == ' ') ++P;
        if (P == End) return Count;
        if (Count == Max || !ScanShortDecimal(P, End, Values[Count]) || (P < End && *P != ' ')) return -1;
    }
}

bool LoadPlainFacetLines(TTextReader& In, TPolygonList& List) {
    if (List.Count() != 0) return false;
    const TTextReader::TMark Start = In.Mark();
    const auto Refuse = [&] {
        List.Clear();
        In.Restore(Start);
        return false;
    };
    int N = 0;
    if (!ReadPlainCount(In.ReadLineView(), N)) return Refuse();
    // No facet line is shorter than 20 characters, so a damaged count sizes nothing past the text.
    const bool Expected = List.ExpectFacets(static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(N), In.Remaining() / 20)));
    std::array<double, 12> Values;
    for (int I = 0; I < N; ++I) {
        if (In.Eof()) return Refuse();
        const std::string_view Line = In.ReadLineView();
        // The corner count is a lone digit, which reads as the same integer whatever reads it.
        const std::size_t First = Line.find_first_not_of(' ');
        if (First == std::string_view::npos || First + 1 >= Line.size() || Line[First + 1] != ' ') return Refuse();
        const int Corners = Line[First] - '0';
        if ((Corners != 3 && Corners != 4) ||
            ScanPlainDecimals(Line.substr(First + 2), Values.data(), 12) != 3 * Corners)
            return Refuse();
        // As a facet reads its line: fresh corners of the shape, then their values.
        List.AddFresh(Corners, Values.data());
    }
    if (CountDataLines(In, {}) != 0) return Refuse();
    if (Expected) List.FitFacets();
    return true;
}

}  // namespace sarnova
