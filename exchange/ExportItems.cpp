/*
 * Prepares document items for the exchange writers and records what an export leaves out. A
 * periodic B-spline surface gets a custom-knot copy, polyline lists are gathered through nested
 * closed groups, and near-zero coordinates are snapped to zero. Left-out entries are name and
 * reason pairs kept in order of adding. Report writes them to the console.
 */
#include "exchange/ExportItems.h"

#include <algorithm>
#include <cmath>

#include "document/Geometry.h"
#include "document/GeometryList.h"
#include "document/GeometryQuery.h"
#include "foundation/Console.h"
#include "naval/GGroup.h"
#include "naval/GPList.h"
#include "surfaces/BSurface.h"

namespace sarnova {

// Null for any surface that is not periodic. Otherwise the copy keeps the mesh, orders, knots and
// line counts with a custom knot type. Its parameter range runs from knot OrderU to knot NumU + 1,
// and likewise in V. UpdateKnots comes last, once all of these are set.
std::unique_ptr<TBSplineSurface> WritableEquivalent(const TBSplineSurface& S) {
    if (S.KnotType != ktPeriodic) return nullptr;
    auto R = std::make_unique<TBSplineSurface>(S.NumU(), S.NumV());
    R->TMesh::Assign(S);
    R->SetOrderU(S.OrderU());
    R->SetOrderV(S.OrderV());
    R->KnotType = ktCustom;
    R->SetKnotsU(S.KnotsU());
    R->SetKnotsV(S.KnotsV());
    R->MinUParameter = S.KnotU(S.OrderU());
    R->MaxUParameter = S.KnotU(S.NumU() + 1);
    R->MinVParameter = S.KnotV(S.OrderV());
    R->MaxVParameter = S.KnotV(S.NumV() + 1);
    R->SetNumULine(S.NumULine());
    R->SetNumVLine(S.NumVLine());
    R->UpdateKnots();
    return R;
}

namespace {

// Depth-first in list order: a closed group adds its members' lists, not itself.
void CollectPolylineLists(TGeometryList& List, std::vector<TGeoPList*>& Found) {
    for (int I = 0; I < List.Count(); ++I) {
        TGeometry& E = List.Items(I);
        if (auto* L = dynamic_cast<TGeoPList*>(&E)) Found.push_back(L);
        else if (auto* G = dynamic_cast<TGeoClosedGroup*>(&E)) CollectPolylineLists(G->Members(), Found);
    }
}

}  // namespace

std::vector<TGeoPList*> PolylineListsOf(TGeometryList& Document) {
    std::vector<TGeoPList*> Found;
    CollectPolylineLists(Document, Found);
    return Found;
}

// Zero when |Value| <= 1e-12 * Size: with Size 10, 5e-12 becomes 0 and 2e-11 stays.
double WithoutNoise(double Value, double Size) { return std::fabs(Value) <= 1e-12 * Size ? 0.0 : Value; }

TMVector WithoutNoise(const TMVector& V, double Size) {
    return {WithoutNoise(V.X, Size), WithoutNoise(V.Y, Size), WithoutNoise(V.Z, Size)};
}

void TLeftOut::Add(const std::string& Name, const std::string& Reason) { FItems.emplace_back(Name, Reason); }

namespace {

// Counts by class name, in first-seen order, the entities that answer none of the Asked kinds but
// at least one other. Entities answering no kind at all are not counted.
void CountNotAsked(TGeometryList& List, std::uint32_t Asked, std::vector<std::pair<std::string, int>>& Counts) {
    // Every kind an entity can answer.
    constexpr std::uint32_t AllKinds = (std::uint32_t{1} << 14) - 1;
    for (int I = 0; I < List.Count(); ++I) {
        TGeometry& E = List.Items(I);
        if (auto* G = dynamic_cast<TGeoClosedGroup*>(&E)) {
            CountNotAsked(G->Members(), Asked, Counts);
            continue;
        }
        // A count-only query: whether the entity has any item of Kinds.
        const auto Answers = [&](std::uint32_t Kinds) {
            TGeometryQuery Q;
            Q.Kinds = Kinds;
            Q.CountOnly = true;
            E.Query(Q);
            return Q.Count() > 0;
        };
        if (Answers(Asked) || !Answers(AllKinds & ~Asked)) continue;
        const std::string Kind = E.ClassName();
        const auto Seen = std::find_if(Counts.begin(), Counts.end(), [&](const auto& C) { return C.first == Kind; });
        if (Seen == Counts.end()) Counts.emplace_back(Kind, 1);
        else ++Seen->second;
    }
}

}  // namespace

// Three entities of one class give one entry, "3 <class> entities".
void TLeftOut::AddNotAsked(TGeometryList& Document, std::uint32_t Asked, const std::string& Reason) {
    std::vector<std::pair<std::string, int>> Counts;
    CountNotAsked(Document, Asked, Counts);
    for (const auto& [Kind, Count] : Counts)
        Add(std::to_string(Count) + " " + Kind + (Count == 1 ? " entity" : " entities"), Reason);
}

void TLeftOut::Add(const TGeometryQueryItem& Item, int Index, const std::string& Reason) {
    if (!Item.Name.empty()) return Add(Item.Name, Reason);
    // Index is 0-based; the name numbers from 1.
    std::string Name = "unnamed item " + std::to_string(Index + 1);
    if (Item.Instance.Type) Name += " (" + ClassNameOf(*Item.Instance.Type) + ")";
    Add(Name, Reason);
}

void TLeftOut::Report(const char* Format, const std::string& FileName) const {
    // Without a console nothing is written; each item takes one line headed by Format.
    if (!GConsole) return;
    for (const auto& [Name, Reason] : FItems)
        GConsole->WriteLine(std::string(Format) + " export to " + FileName + ": " + Name +
                            " left out: " + Reason);
}

}  // namespace sarnova
