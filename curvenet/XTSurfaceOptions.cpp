/*
 * Converts surface options and draw-option sets to and from text, and defines the named option
 * presets. Draw options and patch types are written from name tables indexed by enum value and
 * read back by substring search. TextToSurfaceOptions reads by position the ten comma fields that
 * SurfaceOptionsToText writes. ReadSurfaceOptions adds a clamp on the iteration count, and
 * SurfaceOptionsFieldNotRead finds fields the reader would silently turn into defaults.
 * SameSurfaceOptions is the exact equality behind the preset caption lookup.
 */
#include "curvenet/XTSurfaceOptions.h"

#include <algorithm>
#include <iterator>

#include "foundation/TextUtils.h"
#include "foundation/Console.h"
#include "foundation/NumberText.h"

namespace sarnova {

namespace {

// Indexed by TXTSurfaceDrawOption value, both when writing and when reading, so the entries must
// stay in enum order.
constexpr const char* DrawOptionNames[15] = {
    "sdoVertices",          "sdoEdges",                "sdoEdgeTangents",       "sdoVertexNormals",
    "sdoEdgeSurfaceTangents", "sdoEdgeSurfaceNormals", "sdoGlobalFacePolygons", "sdoSurfaces",
    "sdoSurfacePolygons",   "sdoSurfaceNormals",       "sdoLocalEdges",         "sdoLocalEdgeTangents",
    "sdoLocalEdgeDerivatives", "sdoLocalEdgeNormals",  "sdoLocalFacePolygons"};

// The order the names are written in: the global products, the local ones, then the surface's own.
constexpr int DrawOptionTextOrder[15] = {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 8, 9};

// Indexed directly by TXTPatchType value by both the writer and the reader, so the entries must
// stay in enum order.
constexpr const char* PatchTypeNames[10] = {
    "sptLinearCoonsBezier", "sptCubicCoonsBezier", "sptCoons",          "sptGregory",        "sptCoonsBrown",
    "sptCoonsGregory",      "sptSubdivision",      "sptLSqrsNPatch_C0", "sptLSqrsNPatch_C1", "sptGregoryNPatch"};

// A name that contains a shorter one comes first ("sptGregoryNPatch" before "sptGregory",
// "sptCoonsGregory" and "sptCoonsBrown" before "sptCoons").
constexpr TXTPatchType PatchTypeSearchOrder[10] = {
    sptLinearCoonsBezier, sptCubicCoonsBezier, sptGregoryNPatch, sptGregory,        sptCoonsBrown,
    sptCoonsGregory,      sptCoons,            sptSubdivision,   sptLSqrsNPatch_C0, sptLSqrsNPatch_C1};

// Fields not passed keep the TXTSurfaceOptions defaults: JoinAdjacentEdges false, both subdivision
// switches true, LinearTangentInterpolation false and a one-degree angle.
constexpr TXTSurfaceOptions MakePreset(TXTPatchType Type, bool ForceBezierEdges, bool AllowTrianglePatches,
                                       int SubdivisionIterations, bool ForceTwistCompatibility) {
    TXTSurfaceOptions O;
    O.PatchType = Type;
    O.ForceBezierEdges = ForceBezierEdges;
    O.AllowTrianglePatches = AllowTrianglePatches;
    O.SubdivisionIterations = SubdivisionIterations;
    O.ForceTwistCompatibility = ForceTwistCompatibility;
    return O;
}

const char* BoolText(bool B) { return B ? "True" : "False"; }
// Any text but "true" in some letter case reads false, including "", "1" and "yes".
bool TextToBool(const std::string& Text) { return UpperCase(Text) == "TRUE"; }

}  // namespace

constexpr TXTSurfaceOptions soBilinearBezierBlend = MakePreset(sptLinearCoonsBezier, false, true, 0, false);
constexpr TXTSurfaceOptions soBicubicBezierBlend = MakePreset(sptCubicCoonsBezier, false, true, 0, false);
constexpr TXTSurfaceOptions soBicubicBezierTwistCorrection = MakePreset(sptCubicCoonsBezier, false, true, 0, true);
constexpr TXTSurfaceOptions soCoonsBezier = MakePreset(sptCoons, true, false, 0, false);
constexpr TXTSurfaceOptions soGregoryBezier = MakePreset(sptGregory, true, false, 0, false);
constexpr TXTSurfaceOptions soCoonsBrownTwist = MakePreset(sptCoonsBrown, false, false, 0, false);
constexpr TXTSurfaceOptions soCoonsGregoryTwist = MakePreset(sptCoonsGregory, false, false, 0, false);
// The only preset with a nonzero iteration count.
constexpr TXTSurfaceOptions soSubdivision = MakePreset(sptSubdivision, false, true, 5, false);

// No two entries are equal, so the order only decides the sequence in which
// SurfaceOptionsPresetCaption tries them.
const std::array<TXTSurfaceOptionsPreset, 8> SurfaceOptionsPresets = {{
    {"Bi-Linear Bezier Blend", soBilinearBezierBlend},
    {"Bi-Cubic Bezier Blend", soBicubicBezierBlend},
    {"Bi-Cubic Bezier with Twist Correction", soBicubicBezierTwistCorrection},
    {"Coons Blend with Browns Square Twist", soCoonsBrownTwist},
    {"Coons Blend with Gregory Square Twist", soCoonsGregoryTwist},
    {"Coons Bezier", soCoonsBezier},
    {"Gregory Bezier", soGregoryBezier},
    {"Subdivision - Brennick", soSubdivision},
}};

std::string SurfaceOptionsPresetCaption(const TXTSurfaceOptions& Options) {
    // The comparison includes the exact angle, so options whose angle differs only in the last bit
    // get "Customised".
    for (const auto& P : SurfaceOptionsPresets)
        if (SameSurfaceOptions(P.Options, Options)) return P.Caption;
    return "Customised";
}

std::string DrawOptionsToText(TXTSurfaceDrawOptions Options) {
    std::string Names;
    // Walking the text order instead of bits 0 to 14 puts the surface's own products last:
    // sdoSurfacePolygons with sdoLocalEdges writes "[sdoLocalEdges, sdoSurfacePolygons]".
    for (int Bit : DrawOptionTextOrder)
        if (Options.Has(static_cast<TXTSurfaceDrawOption>(Bit))) {
            if (!Names.empty()) Names += ", ";
            Names += DrawOptionNames[Bit];
        }
    return "[" + Names + "]";
}

TXTSurfaceDrawOptions TextToDrawOptions(std::string_view Text) {
    // No name is contained in another (letter case counted), so a plain search suffices.
    TXTSurfaceDrawOptions Result;
    // Each name is looked up on its own, so the order of the names in Text does not matter, and
    // unknown words are ignored.
    for (int Bit = 0; Bit < 15; ++Bit)
        if (Text.find(DrawOptionNames[Bit]) != std::string_view::npos)
            Result.Include(static_cast<TXTSurfaceDrawOption>(Bit));
    return Result;
}

std::string SurfacePatchTypeToText(TXTPatchType Type) {
    // An out-of-range value falls back to index 0 rather than reading past the table.
    return Type <= sptGregoryNPatch ? PatchTypeNames[Type] : PatchTypeNames[sptLinearCoonsBezier];
}

TXTPatchType TextToSurfacePatchType(std::string_view Text) {
    // The first hit wins: "sptGregoryNPatch" is tested before "sptGregory", so it reads as 9, not
    // 3.
    for (TXTPatchType Type : PatchTypeSearchOrder)
        if (Text.find(PatchTypeNames[Type]) != std::string_view::npos) return Type;
    return sptLinearCoonsBezier;
}

std::string SurfaceOptionsToText(const TXTSurfaceOptions& O) {
    std::string Text = SurfacePatchTypeToText(O.PatchType);
    // Fields 2 to 7 in this order, then the count in field 8, the twist flag in 9 and the angle in
    // 10. TextToSurfaceOptions reads these same indices.
    for (bool B : {O.JoinAdjacentEdges, O.ForceBezierEdges, O.AllowTrianglePatches, O.UseRegularSubdivision,
                   O.UseIrregularSubdivision, O.LinearTangentInterpolation}) {
        Text += ',';
        Text += BoolText(B);
    }
    Text += ',' + IntToStr(O.SubdivisionIterations);
    Text += ',';
    Text += BoolText(O.ForceTwistCompatibility);
    // Full precision: with fewer digits a reloaded surface would be patched with another tolerance.
    Text += ',' + FloatToStrF(O.TwistCompatibilityAngle, ffGeneral, 17, 0);
    return Text;
}

TXTSurfaceOptions TextToSurfaceOptions(std::string_view Text) {
    // A field beyond the end of Text reads as "", so a short line yields false switches and
    // sptLinearCoonsBezier.
    auto Field = [&](int N) { return CommaFieldCount(Text) >= N ? ExtractCommaField(Text, N) : std::string(); };
    // Every field is reassigned below, so the defaults never survive. For example,
    // UseRegularSubdivision becomes false when field 5 is missing.
    TXTSurfaceOptions O;
    O.PatchType = TextToSurfacePatchType(Field(1));
    O.JoinAdjacentEdges = TextToBool(Field(2));
    O.ForceBezierEdges = TextToBool(Field(3));
    O.AllowTrianglePatches = TextToBool(Field(4));
    O.UseRegularSubdivision = TextToBool(Field(5));
    O.UseIrregularSubdivision = TextToBool(Field(6));
    O.LinearTangentInterpolation = TextToBool(Field(7));
    O.SubdivisionIterations = StrToInt(Field(8));
    O.ForceTwistCompatibility = TextToBool(Field(9));
    O.TwistCompatibilityAngle = ParseFloat(Field(10));
    return O;
}

TXTSurfaceOptions ReadSurfaceOptions(std::string_view Text, std::string_view SurfaceName) {
    TXTSurfaceOptions O = TextToSurfaceOptions(Text);
    // Only counts above the maximum change: 12 becomes 8, while negative values pass through as
    // read.
    if (O.SubdivisionIterations > MaxSubdivisionIterations) {
        // Without a console the message is dropped, but the clamp still applies.
        if (GConsole)
            GConsole->WriteLine("Surface " + std::string(SurfaceName) + ": SubdivisionIterations " +
                                IntToStr(O.SubdivisionIterations) + " reduced to the maximum of " +
                                IntToStr(MaxSubdivisionIterations));
        O.SubdivisionIterations = MaxSubdivisionIterations;
    }
    return O;
}

std::string SurfaceOptionsFieldNotRead(std::string_view Text) {
    const int Count = CommaFieldCount(Text);
    // Field 8 is skipped because it holds a number, and field 10 (the angle) is never examined.
    // Blank fields are skipped because they read as the default.
    for (int N = 1; N <= std::min(Count, 9); ++N) {
        const std::string Field = ExtractCommaField(Text, N);
        if (Trim(Field).empty() || N == 8) continue;
        // Field 1 passes when any patch name occurs in it, so the table order does not matter
        // here. Every other field must be TRUE or FALSE in some letter case, so "Flase" is
        // returned.
        if (N == 1 ? std::none_of(std::begin(PatchTypeNames), std::end(PatchTypeNames),
                                  [&](const char* Name) { return Field.find(Name) != std::string::npos; })
                   : UpperCase(Field) != "TRUE" && UpperCase(Field) != "FALSE")
            return Field;
    }
    return {};
}

bool SameSurfaceOptions(const TXTSurfaceOptions& A, const TXTSurfaceOptions& B) {
    // All ten fields must match. The angle uses ==, which is why SurfaceOptionsToText writes it
    // with 17 significant digits.
    return A.PatchType == B.PatchType && A.JoinAdjacentEdges == B.JoinAdjacentEdges &&
           A.ForceBezierEdges == B.ForceBezierEdges && A.AllowTrianglePatches == B.AllowTrianglePatches &&
           A.UseRegularSubdivision == B.UseRegularSubdivision &&
           A.UseIrregularSubdivision == B.UseIrregularSubdivision &&
           A.SubdivisionIterations == B.SubdivisionIterations &&
           A.LinearTangentInterpolation == B.LinearTangentInterpolation &&
           A.ForceTwistCompatibility == B.ForceTwistCompatibility &&
           A.TwistCompatibilityAngle == B.TwistCompatibilityAngle;
}

}  // namespace sarnova
