/*
 * Finds the single hull object that an entity, or a document's single selected entity, answers the
 * hull query with, and turns it into the kernel object the section and hydrostatics makers take. A
 * counting hull query only tells whether an entity qualifies. A collecting query hands out its one
 * item, whose stored type HullObjectOf matches exactly before casting to the polyline-list,
 * polygon-list or surface alternative. The entity and selection functions return nullptr when the
 * query answers other than once.
 */
#include "naval/HullSelection.h"

#include <typeinfo>

#include "document/Geometry.h"
#include "document/GeometryList.h"
#include "foundation/PolyList.h"
#include "foundation/Polygon.h"
#include "surfaces/BSurface.h"
#include "surfaces/Gregory.h"
#include "surfaces/SurfaceList.h"

namespace sarnova {

namespace {

template <class... T>
bool IsOneOf(const std::type_info& Type) {
    // True if Type is exactly one of the listed types; a typeid comparison matches no base or
    // derived class.
    return ((Type == typeid(T)) || ...);
}

}  // namespace

std::unique_ptr<TGeometryQuery> HullQuery() {
    auto Query = std::make_unique<TGeometryQuery>();
    Query->Kinds = HullQueryKinds;
    return Query;
}

bool IsHullObject(TGeometry& Entity) {
    const auto Query = HullQuery();
    // Counting only: the answers are tallied, not kept, and exactly one answer makes the entity a
    // hull, while none or several do not.
    Query->CountOnly = true;
    Entity.Query(*Query);
    return Query->Count() == 1;
}

TGeometry* SelectedHull(TGeometryList* Document) {
    if (Document == nullptr || Document->SelectedCount() != 1) return nullptr;
    const auto Query = HullQuery();
    Query->CountOnly = true;
    Document->Query(*Query, true);
    return Query->Count() == 1 ? Document->SingleSelection() : nullptr;
}

bool DocumentHasSelectedHull(TGeometryList* Document) { return SelectedHull(Document) != nullptr; }

THullObject HullObjectOfItem(const TGeometryQueryItem& Item) { return HullObjectOf(Item.Instance); }

std::string KernelClassName(const std::type_info& Type) {
    const std::pair<const std::type_info*, const char*> Names[] = {
        {&typeid(TPolylineList), "TPolylineList"},   {&typeid(TBSplineList), "TBSplineList"},
        {&typeid(TCalculationSections), "TCalculationSections"}, {&typeid(TPolygonList), "TPolygonList"},
        {&typeid(TSurfaces), "TSurfaces"},           {&typeid(TBSplineSurfaces), "TBSplineSurfaces"},
        {&typeid(TBSplineSurfaceList), "TBSplineSurfaceList"},     {&typeid(TBSplineSurface), "TBSplineSurface"},
        {&typeid(TMesh), "TMesh"},                   {&typeid(TGregorySurface), "TGregorySurface"}};
    // A linear search of the table; a type not in it returns {}, an empty string.
    for (auto [T, Name] : Names)
        if (*T == Type) return Name;
    return {};
}

THullObject HullObjectOf(const TDataObject& Data) {
    // An empty data object gives the empty alternative, as does any type that none of the checks
    // below matches.
    if (!Data) return {};
    const std::type_info& Type = *Data.Type;
    if (IsOneOf<TPolylineList, TBSplineList, TCalculationSections>(Type))
        return static_cast<const TPolylineList*>(static_cast<TPolylineList*>(Data.Object));
    if (Type == typeid(TPolygonList)) return static_cast<const TPolygonList*>(static_cast<TPolygonList*>(Data.Object));
    if (IsOneOf<TSurfaces, TBSplineSurfaces, TBSplineSurfaceList>(Type))
        return static_cast<TSurfaces*>(Data.Object);
    // The object was stored as its own class: cast back to it before converting to the base.
    if (Type == typeid(TBSplineSurface)) return static_cast<TSurface*>(static_cast<TBSplineSurface*>(Data.Object));
    if (Type == typeid(TMesh)) return static_cast<TSurface*>(static_cast<TMesh*>(Data.Object));
    if (Type == typeid(TGregorySurface)) return static_cast<TSurface*>(static_cast<TGregorySurface*>(Data.Object));
    // A patch of a class of its own (a network surface's Coons or Coons-Gregory patches) handed out
    // as a surface.
    if (Data.HeldAs != nullptr && *Data.HeldAs == typeid(TSurface)) return static_cast<TSurface*>(Data.Object);
    return {};
}

std::unique_ptr<TPolylineList> CalculationSectionsOfEntity(TGeometry& Entity, std::vector<TOpenEnd>* OpenEnds) {
    // Cleared first, so a caller never finds open ends from an earlier call, even when nullptr is
    // returned.
    if (OpenEnds) OpenEnds->clear();
    const auto Query = HullQuery();
    Entity.Query(*Query);
    // A collecting query, unlike IsHullObject's, so that its single item can be read.
    if (Query->Count() != 1) return nullptr;
    return CalculationSectionsOf(HullObjectOfItem(Query->Item(0)), OpenEnds);
}

std::unique_ptr<THullHydrostatics> HullHydrostaticsOfEntity(TGeometry& Entity, std::optional<double> FirstDraught) {
    const auto Query = HullQuery();
    Entity.Query(*Query);
    if (Query->Count() != 1) return nullptr;
    const THullObject Hull = HullObjectOfItem(Query->Item(0));
    // An item of a type HullObjectOf does not map gives no hydrostatics rather than an empty hull.
    if (std::holds_alternative<std::monostate>(Hull)) return nullptr;
    return std::make_unique<THullHydrostatics>(Hull, Entity.GetName(), FirstDraught);
}

std::unique_ptr<TPolylineList> CalculationSectionsOfSelection(TGeometryList* Document, std::vector<TOpenEnd>* OpenEnds) {
    if (OpenEnds) OpenEnds->clear();
    if (Document == nullptr || Document->SelectedCount() != 1) return nullptr;
    TGeometry* Entity = Document->SingleSelection();
    return Entity ? CalculationSectionsOfEntity(*Entity, OpenEnds) : nullptr;
}

}  // namespace sarnova
