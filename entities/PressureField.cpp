/*
 * Reads, writes, copies and colours polygons that carry one pressure value each. TPressurePolygon
 * is a polygon with a pressure, written on one text line after its corners. TPressureField is a
 * polygon list that keeps a pressure for each facet index. It loads from a block whose head line
 * gives the facet count. After loading, CalculateRange sets both the data range and the colour
 * range, and ApplyColours paints every facet along a hue ramp between ColourMin and ColourMax;
 * SetColourRange replaces that range and repaints.
 */
#include "entities/PressureField.h"

#include <string>

#include "foundation/TextUtils.h"
#include "foundation/ColorNames.h"
#include "foundation/NumberText.h"
#include "foundation/Errors.h"
#include "foundation/TextFile.h"

namespace sarnova {

namespace {

// The hue at the start of the ramp, where a range without width shows its values.
constexpr int RampStartHue = 160;

// An empty line, a key line or a block head cannot be a facet: the block has ended.
bool EndsBlock(std::string_view Line) {
    const std::string_view T = TrimmedView(Line);
    // "Count=3" or "[Block]" ends the block, as does a blank line; a facet line holds only
    // numbers.
    return T.empty() || T.front() == '[' || T.find('=') != std::string_view::npos;
}

}  // namespace

TColor PressureRampColour(double Min, double Max, double Value) {
    // When all pressures are equal, say all 2.5, Min == Max == 2.5 and every facet gets the ramp's
    // start hue instead of going through LinearHueColor.
    if (Min == Max && Value == Min) return ColorHLSToRGB(RampStartHue, 120, 240);
    return LinearHueColor(Min, Max, Value);
}

// ---- TPressurePolygon ----

void TPressurePolygon::Assign(const TPolygon& F) {
    TPolygon::Assign(F);
    // Only a pressure polygon brings a pressure; assigning a plain polygon keeps the current one.
    if (const auto* P = dynamic_cast<const TPressurePolygon*>(&F)) Pressure = P->Pressure;
}

void TPressurePolygon::SaveToText(std::string& Text) const {
    // The count word, then x y z for each corner with six decimals and a point as separator, then
    // the pressure: a triangle's line holds 1 + 9 + 1 = 11 words.
    Text += CornerCount() == 4 ? "4" : "3";
    for (int I = 0; I < CornerCount(); ++I) {
        const TFacetCorner& P = PolygonCornerOrOrigin(*this, I);
        Text += FormatWithPoint(" %.6f %.6f %.6f", {P.X, P.Y, P.Z});
    }
    Text += FormatWithPoint(" %.6f", {Pressure});
    Text += '\n';
}

void TPressurePolygon::LoadFromText(std::string_view Line) {
    // The pressure follows the corners; it is read first, so that a damaged line changes nothing.
    int Count = 0;
    double Value = 0;
    // The pressure is word 2 + 3 * Count, as SaveToText writes it: word 11 for a triangle, word 14
    // for a quad.
    const bool CountRead = TryStrToInt(ExtractWord(Line, 1), Count) && (Count == 3 || Count == 4);
    if (!CountRead || !TryStrToFloat(ExtractWord(Line, 2 + 3 * Count), Value)) {
        // The corners' own error where they are at fault, else the pressure's.
        TPolygon Probe;
        // The probe throws its own message when the corners are at fault; when they load, the
        // throw below reports the pressure instead.
        Probe.LoadFromText(Line);
        throw EInOutError("TPressurePolygon.LoadFromText - Pressure missing or malformed in line " + QuotedLine(Line));
    }
    ReadCorners(Line, 1);
    Pressure = Value;
}

std::unique_ptr<TPressurePolygon> CopyPressurePolygon(const TPressurePolygon& F) {
    auto Copy = std::make_unique<TPressurePolygon>(F.GetShape());
    Copy->Assign(F);
    return Copy;
}

std::unique_ptr<TPressurePolygon> TransformedPressurePolygon(const TPressurePolygon& F, const TMMatrix& M) {
    auto Result = std::make_unique<TPressurePolygon>(F.GetShape());
    // The transformed corners go in through the polygon part alone, and the pressure is copied
    // from F unchanged by M.
    Result->TPolygon::Assign(*TransformedPolygon(F, M));
    Result->Pressure = F.Pressure;
    return Result;
}

// ---- TPressureField ----

std::unique_ptr<TPressurePolygon> TPressureField::PressurePolygon(int Index) const {
    auto F = std::make_unique<TPressurePolygon>();
    // The list keeps pressures apart from its facets, so the copy gets its pressure on its own.
    CopyInto(Index, *F);
    F->Pressure = Pressure(Index);
    return F;
}

int TPressureField::Add(const TPressurePolygon& F) {
    const int Index = TPolygonList::Add(F);
    // The base list stores only the corners; the pressure goes into the list's own per-index store
    // under the index the base returns.
    SetPressure(Index, F.Pressure);
    return Index;
}

void TPressureField::SaveFacet(int Index, std::string& Text) const { PressurePolygon(Index)->SaveToText(Text); }

void TPressureField::Assign(const TPressureField& Other) {
    // Without this guard, Clear would empty Other before anything was copied from it.
    if (&Other == this) return;
    Clear();
    ShowNormals = Other.ShowNormals;
    for (int I = 0; I < Other.Count(); ++I) {
        auto F = CopyPolygon(Other.Polygon(I));
        SetPressure(TPolygonList::Add(*F), Other.Pressure(I));
    }
}

std::unique_ptr<TPressureField> TPressureField::Transformed(const TMMatrix& M) const {
    auto Result = std::make_unique<TPressureField>();
    Result->ShowNormals = ShowNormals;
    for (int I = 0; I < Count(); ++I) Result->Add(TransformedPressurePolygon(*PressurePolygon(I), M));
    return Result;
}

void TPressureField::CalculateRange() {
    // Starting from the extremes lets the first pressure set both bounds; an empty field leaves
    // Max at -1.7e308 and Min at 1.7e308.
    MaxPressure = -1.7e308;
    MinPressure = 1.7e308;
    for (int I = 0; I < Count(); ++I) {
        const double P = Pressure(I);
        if (P > MaxPressure) MaxPressure = P;
        if (P < MinPressure) MinPressure = P;
    }
    // Any range given earlier through SetColourRange is replaced by the full data range.
    ColourMax = MaxPressure;
    ColourMin = MinPressure;
}

void TPressureField::ApplyColours() {
    for (int I = 0; I < Count(); ++I) {
        TFacetRef F = Polygon(I);
        const TColor C = PressureRampColour(ColourMin, ColourMax, Pressure(I));
        F.SetColor(C);
        // The edges get the face's colour, so a facet shows as one patch.
        F.SetEdgeColor(C);
    }
}

void TPressureField::SetColourRange(double Minimum, double Maximum) {
    ColourMin = Minimum;
    ColourMax = Maximum;
    ApplyColours();
}

void TPressureField::SplitQuads() { SplitQuadrilaterals(true); }

void TPressureField::LoadFromText(TTextReader& In) {
    const std::string Head = In.ReadLine();
    const std::size_t Equals = Head.find('=');
    // The count is read after the '=' of the head, or from the whole line when there is none: a
    // head ending in "=120" gives N = 120.
    const int N = StrToInt(std::string_view(Head).substr(Equals == std::string::npos ? 0 : Equals + 1, 255));
    // Facets are read line by line, never allocated ahead by the count, so a damaged count cannot
    // exhaust memory; one that runs past the block stops at the block's end.
    for (int I = 0; I < N; ++I) {
        const std::string What = "TPressureField.LoadFromText - Polygon " + std::to_string(I + 1) + " of " +
                                 std::to_string(N);
        if (In.Eof()) throw EInOutError(What + " is missing: the file ends at line " + std::to_string(In.LineNumber()));
        const std::string Line = In.ReadLine();
        // LastLineNumber is the line just read, while the end-of-file message above names
        // LineNumber.
        const std::string At = " at line " + std::to_string(In.LastLineNumber());
        if (EndsBlock(Line)) throw EInOutError(What + " is missing: the block ends" + At);
        auto F = std::make_unique<TPressurePolygon>();
        try {
            F->LoadFromText(Line);
        } catch (const std::exception& E) {
            throw EInOutError(What + At + ": " + E.what());
        }
        Add(std::move(F));
    }
    // Range and colours are set once, after all facets are in.
    CalculateRange();
    ApplyColours();
}

}  // namespace sarnova
