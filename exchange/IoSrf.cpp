/*
 * Reads and writes SRF surface files as text: a title, a surface count, then for each surface a
 * name, a line the reader skips, the knot type, the orders, the point counts, two knot lines and
 * one "x, y, z, w" line per point. Import runs TSrfReader inside RunImport, which makes one
 * TGeoBSurf per surface; z is multiplied by a sign taken from an .aux companion, -1 unless that
 * file sets positive z up. Export collects the document's B-spline surfaces, meshes and surface
 * lists and writes each into a body buffer, taking back the text of any that fails. The header
 * with the final count is written only when at least one surface went in, and export always writes
 * -z.
 */
#include "exchange/IoSrf.h"

#include <filesystem>

#include "document/GeometryList.h"
#include "document/GeometryQuery.h"
#include "entities/GBSurf.h"
#include "exchange/ExportItems.h"
#include "exchange/IoImport.h"
#include "foundation/TextUtils.h"
#include "foundation/Errors.h"
#include "foundation/Geom.h"
#include "foundation/TextFile.h"
#include "surfaces/BSurface.h"
#include "surfaces/SurfaceList.h"

namespace sarnova {

namespace {

// The largest count of points of a direction whose knots fit the knot vector with order 2.
constexpr int MaxPoints = MaxKnots - 2;

// Parses one file into entities appended to the caller's list; every error goes through
// TImportLines, which names the file and line.
class TSrfReader {
public:
    TSrfReader(const std::string& FileName, TImportedEntities& Entities) : F(FileName), FEntities(Entities) {}

    void Read(double ZSign) {
        // The title line is read and ignored.
        Next();
        const int Count = Integer(Next());
        // Each surface takes at least eight lines.
        if (Count < 0 || static_cast<std::size_t>(Count) > Remaining() / 8 + 1) Fail("bad number of surfaces");
        for (int S = 0; S < Count; ++S) Surface(ZSign);
    }

private:
    std::size_t Remaining() const { return F.Remaining(); }
    std::string_view Next() { return F.Next(); }
    [[noreturn]] void Fail(const std::string& What) const { F.Fail(What); }
    int Integer(std::string_view Text) const { return F.Integer(Text); }
    double Real(std::string_view Text) const { return F.Real(Text); }
    // The first two comma-separated fields (the second up to a further comma).
    std::pair<std::string_view, std::string_view> Pair(std::string_view Line) {
        const std::size_t C = Line.find(',');
        if (C == Line.npos) Fail("two values separated by a comma expected");
        std::string_view Second = Line.substr(C + 1);
        // "3, 4, x" gives "3" and " 4"; Integer trims the blanks.
        Second = Second.substr(0, Second.find(','));
        return {Line.substr(0, C), Second};
    }
    // Count reals separated by commas.
    void Reals(std::string_view Line, double* Values, int Count) {
        for (int I = 0; I < Count; ++I) {
            const std::size_t C = Line.find(',');
            // The last value may end without a comma, but a missing comma before it means too few
            // values: with Count 4, "1,2,3" fails at the third field, while "1,2,3,4" reads all
            // four; fields beyond Count are ignored.
            if (C == Line.npos && I < Count - 1) Fail(std::to_string(Count) + " values expected");
            Values[I] = Real(Line.substr(0, C));
            Line = C == Line.npos ? std::string_view() : Line.substr(C + 1);
        }
    }
    void Knots(std::string_view Line, int Count, bool Keep, void (TBSplineSurface::*Set)(int, double), TBSplineSurface& S) {
        // The caller's Next() has already consumed the knot line, so for a uniform surface the
        // line is skipped, not read as knots.
        if (!Keep) return;
        std::vector<double> Values(static_cast<std::size_t>(Count));
        Reals(Line, Values.data(), Count);
        // Knot positions are set 1-based.
        for (int K = 0; K < Count; ++K) (S.*Set)(K + 1, Values[static_cast<std::size_t>(K)]);
    }

    void Surface(double ZSign) {
        const std::string Name(TrimmedView(Next()));
        Next();
        // Any knot-type line holding NONUNIFORM, in any letter case, makes the knot lines count;
        // anything else leaves the surface's knot type as it is.
        const bool NonUniform = UpperCase(Next()).find("NONUNIFORM") != std::string::npos;
        const auto [OU, OV] = Pair(Next());
        const int OrderU = Integer(OU), OrderV = Integer(OV);
        const auto [CU, CV] = Pair(Next());
        const int NU = Integer(CU), NV = Integer(CV);
        // MaxPoints leaves room for order 2, and the order check keeps points plus order, the knot
        // count, within MaxKnots.
        if (NU < 1 || NV < 1 || NU > MaxPoints || NV > MaxPoints) Fail("bad numbers of points");
        if (OrderU < 1 || OrderV < 1 || NU + OrderU > MaxKnots || NV + OrderV > MaxKnots) Fail("bad orders");
        // The product is taken in size_t so it cannot overflow int; the +2 covers the two knot
        // lines: 10 by 10 points need 102 lines left.
        if (static_cast<std::size_t>(NU) * static_cast<std::size_t>(NV) + 2 > Remaining())
            Fail("the file ends before the surface's " + std::to_string(NU * NV) + " points");
        auto E = std::make_unique<TGeoBSurf>();
        TBSplineSurface& S = E->Surface();
        S.SetSize(NU, NV);
        S.SetOrderU(OrderU);
        S.SetOrderV(OrderV);
        if (NonUniform) S.KnotType = ktNonUniform;
        Knots(Next(), NU + OrderU, NonUniform, &TBSplineSurface::SetKnotU, S);
        Knots(Next(), NV + OrderV, NonUniform, &TBSplineSurface::SetKnotV, S);
        for (int I = 0; I < NU; ++I)
            for (int J = 0; J < NV; ++J) {
                double V[4];
                Reals(Next(), V, 4);
                TRPoint& P = S.Point(I, J);
                P.X = V[0];
                P.Y = V[1];
                // ZSign flips z when it is -1, as export writes -z.
                P.Z = ZSign * V[2];
                P.W = V[3];
            }
        // Knots are updated only once the points and any given knots are in place.
        S.UpdateKnots();
        E->SetName(Name);
        FEntities.push_back(std::move(E));
    }

    TImportLines F;
    TImportedEntities& FEntities;
};

double ZSignOf(const std::string& FileName) {
    const std::filesystem::path Aux = std::filesystem::path(FileName).replace_extension(".aux");
    // Without an .aux file, or without a line that says UP, z is negated.
    double Sign = -1;
    std::error_code Ec;
    if (!std::filesystem::exists(Aux, Ec)) return Sign;
    for (const std::string& Line : ReadFileLines(Aux)) {
        const std::string L = UpperCase(TrimmedView(Line));
        if (L.find("SET-POSITIVE-Z") == std::string::npos) continue;
        // The last SET-POSITIVE-Z line with DOWN or UP decides; DOWN is checked first, so a line
        // holding both gives -1.
        if (L.find("DOWN") != std::string::npos) Sign = -1;
        else if (L.find("UP") != std::string::npos) Sign = 1;
    }
    return Sign;
}

// The surface with its knots as they are in use: a surface read from a document works its knots
// out only when first evaluated, so its stored vector may still be all zeros. A surface whose knots
// do not fit a knot vector throws the kernel's error, so that the caller can leave it out.
void WriteSurface(TTextWriter& Out, const TBSplineSurface& Given, const std::string& Name) {
    // The surface is copied so that UpdateKnots changes the copy and never the document's surface.
    TBSplineSurface S(Given.NumU(), Given.NumV());
    S.Assign(Given);
    S.UpdateKnots();
    const auto Knots = [&](const TKnotArray& K, int Count) {
        std::string Line;
        for (int I = 0; I < Count; ++I)
            Line += FormatWithPoint(I < Count - 1 ? "%g, " : "%g", {K[static_cast<std::size_t>(I)]});
        Out.WriteLine(Line);
    };
    // Every knot type other than open is written as nonuniform, so the reader takes these knots
    // back rather than skipping them.
    const char* Type = S.KnotType == ktOpen ? "open" : "nonuniform";
    Out.WriteLine(Name);
    Out.WriteLine("nonrational, nonrational");
    Out.WriteLine(FormatWithPoint("%s, %s", {Type, Type}));
    Out.WriteLine(FormatWithPoint("%d, %d", {S.OrderU(), S.OrderV()}));
    Out.WriteLine(FormatWithPoint("%d, %d", {S.NumU(), S.NumV()}));
    Knots(S.KnotsU(), S.NumU() + S.OrderU());
    Knots(S.KnotsV(), S.NumV() + S.OrderV());
    for (int I = 0; I < S.NumU(); ++I)
        for (int J = 0; J < S.NumV(); ++J) {
            const TRPoint& P = S.Point(I, J);
            // Z is negated, matching the import's -1 default when no .aux file is present.
            Out.WriteLine(FormatWithPoint("%g, %g, %g, %g", {P.X, P.Y, -P.Z, P.W}));
        }
}

TSurfaces* AsSurfaces(const TGeometryQueryItem& Item) {
    if (auto* L = Item.As<TBSplineSurfaces>()) return L;
    // Null when the item is neither kind of surface list.
    return Item.As<TBSplineSurfaceList>();
}

}  // namespace

void ImportSrf(const std::string& FileName, TGeometryList& Document) {
    RunImport("SRF", FileName, Document,
              [&](TImportedEntities& Entities) { TSrfReader(FileName, Entities).Read(ZSignOf(FileName)); });
}

void ExportSrf(const std::string& FileName, TGeometryList& Document) {
    TGeometryQuery Query;
    Query.Kinds = 0x280;
    Document.Query(Query, false);
    TTextWriter Body;
    TLeftOut LeftOut;
    int Count = 0, Unnamed = 0;
    // One surface, or the item named and left out with the reason, the text written for it taken back.
    const auto Write = [&](const std::string& Name, const auto& Surface) {
        // Mark is the body length before this surface; on failure Truncate removes any partial
        // text and the item is listed with the error.
        const std::size_t Mark = Body.Text().size();
        try {
            WriteSurface(Body, Surface(), Name);
            ++Count;
        } catch (const std::exception& E) {
            Body.Truncate(Mark);
            LeftOut.Add(Name, E.what());
        }
    };
    std::unique_ptr<TBSplineSurface> Bilinear;
    for (int I = 0; I < Query.Count(); ++I) {
        const TGeometryQueryItem& Item = Query.Item(I);
        // Unnamed counts every item, named or not, so an unnamed third item becomes "Surface2".
        const std::string Name = Item.Name.empty() ? "Surface" + std::to_string(Unnamed) : Item.Name;
        ++Unnamed;
        if (auto* S = Item.As<TBSplineSurface>()) {
            Write(Name, [&]() -> const TBSplineSurface& { return *S; });
        } else if (auto* M = Item.As<TMesh>()) {
            // A bilinear surface through the mesh points.
            Write(Name, [&]() -> const TBSplineSurface& {
                // Built inside the lambda so that any failure here is caught by Write like a
                // writing error; Bilinear keeps the surface alive while it is written.
                Bilinear = std::make_unique<TBSplineSurface>(M->NumU(), M->NumV());
                Bilinear->TMesh::Assign(*M);
                Bilinear->SetOrderU(2);
                Bilinear->SetOrderV(2);
                return *Bilinear;
            });
        } else if (TSurfaces* L = AsSurfaces(Item)) {
            int K = 0;
            for (int J = 0; J < L->Count(); ++J)
                if (TBSplineSurface* B = L->BSplineSurface(J))
                    Write(Name + "/Surf" + std::to_string(K++), [&]() -> const TBSplineSurface& { return *B; });
        }
    }
    // With nothing written and nothing left out, no file is written and only information is shown.
    if (Count == 0 && LeftOut.Empty()) {
        ShowExchangeInformation("There are no entities that can be exported to this surface file format");
        return;
    }
    if (Count > 0) {
        TTextWriter Out;
        // The count is written after the bodies are built, so surfaces that were left out are not
        // counted.
        Out.WriteLine("Untitled       ~None available");
        Out.WriteLine(std::to_string(Count));
        Out.Write(Body.Text());
        Out.SaveToFile(FileName);
    }
    LeftOut.Report("SRF", FileName);
    // When every surface was left out, no file exists; the console report comes first, then the
    // information box.
    if (Count == 0) ShowExchangeInformation("No file was written: no surface of the document fits this surface file format");
}

}  // namespace sarnova
