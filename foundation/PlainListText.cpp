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

TPlainLines::TPlainLines(TTextReader& In) : FIn(In) {
    const TTextReader::TMark Here = In.Mark();
    const std::string_view Rest = In.Between(Here, {Here.Pos + In.Remaining(), Here.Line});
    FBegin = FPos = Rest.data();
    FEnd = FBegin + Rest.size();
}

int TPlainLines::LeadingDigit() {
    const char* P = FPos;
    while (P < FEnd && *P == ' ') ++P;
    if (FEnd - P < 2 || static_cast<unsigned char>(*P - '0') > 9 || P[1] != ' ') return -1;
    FPos = P + 2;
    return *P - '0';
}

int TPlainLines::Decimals(double* Values, int Max) {
    for (int Count = 0;; ++Count) {
        while (FPos < FEnd && *FPos == ' ') ++FPos;
        if (FPos == FEnd) return Count;
        if (*FPos == '\n' || *FPos == '\r') {
            // A line end is LF, CR LF or a lone CR.
            if (*FPos++ == '\r' && FPos < FEnd && *FPos == '\n') ++FPos;
            ++FLines;
            return Count;
        }
        if (Count == Max || !ScanShortDecimal(FPos, FEnd, Values[Count])) return -1;
        if (FPos < FEnd && *FPos != ' ' && *FPos != '\n' && *FPos != '\r') return -1;
    }
}

void TPlainLines::Finish() {
    const TTextReader::TMark Here = FIn.Mark();
    FIn.Restore({Here.Pos + static_cast<std::size_t>(FPos - FBegin), Here.Line + FLines});
    FBegin = FPos;
    FLines = 0;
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
    TPlainLines Lines(In);
    for (int I = 0; I < N; ++I) {
        if (Lines.AtEnd()) return Refuse();
        // The corner count is a lone digit, which reads as the same integer whatever reads it.
        const int Corners = Lines.LeadingDigit();
        if ((Corners != 3 && Corners != 4) || Lines.Decimals(Values.data(), 12) != 3 * Corners) return Refuse();
        // As a facet reads its line: fresh corners of the shape, then their values.
        List.AddFresh(Corners, Values.data());
    }
    Lines.Finish();
    if (CountDataLines(In, {}) != 0) return Refuse();
    if (Expected) List.FitFacets();
    return true;
}

}  // namespace sarnova
