/*
 * Keeps the program-wide list of entity classes as pointers, sorted by a fixed keyword table so
 * that start-up order does not matter. A class is found in two ways: by its file keyword, ignoring
 * letter case, or by an entity's dynamic type. Lookups by type are cached in EntryOfType, and
 * every change to the list empties that cache. Cloning, menu building and macro dispatch all walk
 * the list in registration order, except the Create menu, which is sorted by menu order. Two free
 * helpers add a macro-made entity to a list and report on the console when the list renamed it.
 */
#include "document/GeometryClasses.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "document/GUnknown.h"
#include "document/GeometryList.h"
#include "foundation/TextUtils.h"
#include "foundation/Console.h"
#include "foundation/Errors.h"
#include "platform/Menu.h"

namespace sarnova {

std::unique_ptr<TGeometryClasses> GGeometryClasses;

namespace {

// The keywords of the entity classes in the order the program registers them. A constant table, so
// that registering works whenever it is called.
constexpr std::array<std::string_view, 38> RegistrationOrder = {
    "TFrames",          "TPolygonList",  "TBox",         "TMesh",          "TBSplineSurface", "TPlane",
    "TPointCloud",      "TBSplineSurfaceList",           "TGregorySurface", "TXTSurface",     "TXTCurve",
    "TPolyline",        "TCBSpline",     "TCSpline",     "TTarvoCurve",    "TCurve",          "TBSpline",
    "TExtrudedSurface", "TPolylineList", "TContours",    "TOpening",       "TOpenGroup",      "TClosedGroup",
    "TGroup",           "TArc",          "TCircle",      "TSetup",         "THalvorn",        "TVectorList",
    "TPressureField",   "TTarvoHull",    "TImagePlane",  "TTarvoSurface",  "TCorvane",        "TRuledSurface",
    "TCoonsPatch",      "TDimension",    "TN-SidedPatch"};

// Place of a class in RegistrationOrder; classes outside it come after all of them.
std::size_t RegistrationPlace(const TGeometryClass& Class) {
    // A keyword missing from the table yields end(), so its place is 38, past every listed place;
    // "TBox" yields 2.
    const auto Found = std::find(RegistrationOrder.begin(), RegistrationOrder.end(), Class.GetKeyword());
    return static_cast<std::size_t>(Found - RegistrationOrder.begin());
}
}  // namespace

void RegisterGeometryClass(const TGeometryClass& Class) {
    // Created on the first call, so any module may be the first to register.
    if (!GGeometryClasses) GGeometryClasses = std::make_unique<TGeometryClasses>();
    GGeometryClasses->Register(Class);
}

const TGeometryClass& FindGeometryClass(const std::string& Keyword) {
    // Before any registration, every keyword maps to the placeholder class.
    return GGeometryClasses ? GGeometryClasses->FindClass(Keyword) : GeometryClassOf<TGeoUnknown>();
}

void TGeometryClasses::AddClass(const TGeometryClass& Class) {
    Classes.push_back(&Class);
    // The cache may hold nullptr for a type that the new class now claims.
    EntryOfType.clear();
}

void TGeometryClasses::Register(const TGeometryClass& Class) {
    const std::size_t Place = RegistrationPlace(Class);
    // Finds the first class with a strictly greater place, so classes sharing a place keep their
    // registration order. Registering TMesh (3) into TFrames(0), TBox(2), TPlane(5) puts it before
    // TPlane.
    const auto Behind = std::find_if(Classes.begin(), Classes.end(),
                                     [&](const TGeometryClass* C) { return RegistrationPlace(*C) > Place; });
    Classes.insert(Behind, &Class);
    // An insertion can change which class comes first for a cached type.
    EntryOfType.clear();
}

const TGeometryClass& TGeometryClasses::ClassAt(int Index) const {
    if (Index < 0 || Index >= Count()) throw EError("List index out of bounds (" + std::to_string(Index) + ")");
    return *Classes[static_cast<std::size_t>(Index)];
}

bool TGeometryClasses::IsRegistered(const TGeometryClass& Class) const {
    return std::find(Classes.begin(), Classes.end(), &Class) != Classes.end();
}

const TGeometryClass& TGeometryClasses::FindClass(const std::string& Keyword) const {
    // Asked once per block of a document: compared letter by letter, without an upper-case copy of
    // every keyword.
    auto Upper = [](char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; };
    for (const TGeometryClass* Class : Classes) {
        const std::string Candidate = Class->GetKeyword();
        // The size test comes first, so std::equal never reads past Keyword's end. Upper folds
        // only the ASCII letters a to z.
        if (Candidate.size() == Keyword.size() &&
            std::equal(Candidate.begin(), Candidate.end(), Keyword.begin(), [&](char A, char B) { return Upper(A) == Upper(B); }))
            return *Class;
    }
    return GeometryClassOf<TGeoUnknown>();
}

const TGeometryClass* TGeometryClasses::FindEntry(const TGeometry& Entity) const {
    // Keyed by the exact dynamic type, so each subclass gets its own cache entry.
    const std::type_index Type(typeid(Entity));
    if (const auto Found = EntryOfType.find(Type); Found != EntryOfType.end()) return Found->second;
    const TGeometryClass* Entry = nullptr;
    for (const TGeometryClass* Class : Classes)
        if (Class->IsInstance(Entity)) {
            Entry = Class;
            break;
        }
    // A nullptr answer is cached too, so an unregistered type is scanned only once until the list
    // changes.
    EntryOfType.emplace(Type, Entry);
    return Entry;
}

std::unique_ptr<TGeometry> TGeometryClasses::Clone(const TGeometry& Entity) const {
    const TGeometryClass* Class = FindEntry(Entity);
    // The placeholder of unread blocks is never registered, yet it is copied and undone like the rest.
    if (Class == nullptr && dynamic_cast<const TGeoUnknown*>(&Entity) != nullptr) Class = &GeometryClassOf<TGeoUnknown>();
    if (Class == nullptr || !Entity.HasCapability(cpUndoable)) return nullptr;
    // Create makes a fresh entity of the found class, and Assign then copies Entity's state into
    // it.
    auto Copy = Class->Create();
    Copy->Assign(Entity);
    return Copy;
}

void TGeometryClasses::AddCreateMenuItems(TMenuItem& Menu, TGeometryList& Document) const {
    // A sorted copy leaves Classes in registration order. stable_sort keeps registration order
    // among equal menu orders.
    std::vector<const TGeometryClass*> Sorted = Classes;
    std::stable_sort(Sorted.begin(), Sorted.end(),
                     [](const TGeometryClass* A, const TGeometryClass* B) { return A->GetMenuOrder() < B->GetMenuOrder(); });
    int Group = 0;
    for (const TGeometryClass* Class : Sorted) {
        // A class that adds no item still opens its group.
        if (Group < Class->GetMenuOrder() / 10) {
            Menu.Add("-");
            Group = Class->GetMenuOrder() / 10;
        }
        Class->AddCreateMenuItems(Menu, Document);
    }
}

void TGeometryClasses::AddToolsMenuItems(TMenuItem& Menu, TGeometryList& Document) const {
    for (const TGeometryClass* Class : Classes) Class->AddToolsMenuItems(Menu, Document);
}

namespace {

// Item and the items under it run their commands through the list's RunRefusable.
void MakeRefusable(TMenuItem& Item, TGeometryList& Document) {
    // Only items that have a command are wrapped; their submenus are wrapped recursively.
    if (Item.OnClick)
        Item.OnClick = [&Document, Command = std::move(Item.OnClick)](TMenuItem& Clicked) {
            Document.RunRefusable([&] { Command(Clicked); });
        };
    for (int I = 0; I < Item.Count(); ++I) MakeRefusable(Item.Items(I), Document);
}

}  // namespace

void TGeometryClasses::AddGroupMenuItems(TMenuItem& Menu, TGeometryList& Document) const {
    // Only the items added below, from First onward, are wrapped; items already in Menu keep their
    // commands.
    const int First = Menu.Count();
    for (const TGeometryClass* Class : Classes) Class->AddSelectionMenuItems(Menu, Document);
    for (int I = First; I < Menu.Count(); ++I) MakeRefusable(Menu.Items(I), Document);
}

bool TGeometryClasses::ExecuteMacro(TMacroFile& Macro, TGeometryList& Document) const {
    for (const TGeometryClass* Class : Classes)
        if (Class->CreateFromMacro(Macro, Document)) return true;
    return false;
}

void TGeometryClasses::ListClasses() const {
    // Without a console, nothing is written.
    if (!GConsole) return;
    GConsole->WriteLine("Currently Supported Entities:-");
    for (const TGeometryClass* Class : Classes)
        GConsole->WriteLine(" " + Class->ClassName() + " Implementing " + Class->GetKeyword());
}

TGeometry* AddSayingRename(TGeometryList& List, std::unique_ptr<TGeometry> Entity) {
    // A null entity returns nullptr with no name check.
    if (!Entity) return nullptr;
    // The name is read before Add, because Add may change it.
    const std::string Given = Entity->GetName();
    // A name given on a block's keyword line must read back from the lists that will name the entity, as
    // a name typed or given by NAME= must.
    CheckTypedName(Given);
    TGeometry* Added = List.Add(std::move(Entity));
    // When Add returns nullptr, nothing is said.
    if (Added != nullptr) SayNameTaken(Given, *Added);
    return Added;
}

void SayNameTaken(const std::string& Given, const TGeometry& Added) {
    // An empty Given means no name was asked for. An unchanged name means the requested name was
    // kept.
    if (Given.empty() || Added.GetName() == Given || !GConsole) return;
    GConsole->WriteLine("The name " + Given + " is in use, the " + Added.GetDescription() + " is named " + Added.GetName());
}

}  // namespace sarnova
