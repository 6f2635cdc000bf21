#include "document/MemberLists.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "document/Geometry.h"
#include "document/GeometryList.h"
#include "document/UndoStep.h"
#include "foundation/TextUtils.h"

namespace sarnova {

namespace {

std::unordered_map<const TGeometryList*, TGeometry*>& Groups() {
    static std::unordered_map<const TGeometryList*, TGeometry*> Map;
    return Map;
}

// For each group of Groups(), its members and the list it was last placed in; and for each list, the
// groups placed in it, by the count at which they came: the member lists within a list are found by
// walking down from it, not by asking every group of every document.
struct TGroupPlace {
    const TGeometryList* Members = nullptr;
    const TGeometryList* Owner = nullptr;
    std::uint64_t Came = 0;
};

std::unordered_map<const TGeometry*, TGroupPlace>& GroupPlaces() {
    static std::unordered_map<const TGeometry*, TGroupPlace> Map;
    return Map;
}

std::unordered_map<const TGeometryList*, std::map<std::uint64_t, const TGeometry*>>& GroupsPlacedIn() {
    static std::unordered_map<const TGeometryList*, std::map<std::uint64_t, const TGeometry*>> Map;
    return Map;
}

void Unplace(const TGroupPlace& Place) {
    if (Place.Owner == nullptr) return;
    const auto Placed = GroupsPlacedIn().find(Place.Owner);
    if (Placed == GroupsPlacedIn().end()) return;
    Placed->second.erase(Place.Came);
    if (Placed->second.empty()) GroupsPlacedIn().erase(Placed);
}

std::unordered_set<const TGeometryList*>& Held() {
    static std::unordered_set<const TGeometryList*> Set;
    return Set;
}

// The entities standing in closed groups that name entities around them, in the order they came, and
// for each name they hold (trimmed, upper-cased) the ones that hold it: a named entity marked changed
// finds the few that may name it without asking the others. A key left after the holder's reference lost
// or changed the name costs a look, never a wrong match: the holder checks the name it holds.
struct THearers {
    // By the count at which each came, so that one that stops hearing leaves at once.
    std::map<std::uint64_t, TGeometry*> InOrder;
    std::uint64_t Came = 0;
    std::unordered_map<const TGeometry*, std::uint64_t> CameAt;
    std::unordered_map<const TGeometry*, std::vector<std::string>> KeysOf;
    std::unordered_map<std::string, std::vector<TGeometry*>> ByKey;
};

THearers& Hearers() {
    static THearers Index;
    return Index;
}

void AddKey(THearers& Index, TGeometry& Holder, std::vector<std::string>& Keys, std::string_view Name) {
    std::string Key = UpperCase(TrimmedView(Name));
    if (Key.empty() || std::find(Keys.begin(), Keys.end(), Key) != Keys.end()) return;
    Index.ByKey[Key].push_back(&Holder);
    Keys.push_back(std::move(Key));
}

}  // namespace

void HoldGroupRecords(const TGeometryList& Members, bool Holding) {
    if (Holding)
        Held().insert(&Members);
    else
        Held().erase(&Members);
}

bool GroupRecordsHeld(const TGeometryList& Members) { return !Held().empty() && Held().contains(&Members); }

void RegisterMemberList(const TGeometryList& Members, TGeometry& Group) {
    Groups()[&Members] = &Group;
    TGroupPlace& Place = GroupPlaces()[&Group];
    Place.Members = &Members;
    MemberListPlaced(Group, Group.GetOwnerList());
}

void MemberListPlaced(const TGeometry& Group, const TGeometryList* Owner) {
    const auto Found = GroupPlaces().find(&Group);
    if (Found == GroupPlaces().end() || Found->second.Owner == Owner) return;
    Unplace(Found->second);
    static std::uint64_t Came = 0;
    Found->second.Owner = Owner;
    Found->second.Came = ++Came;
    if (Owner != nullptr) GroupsPlacedIn()[Owner].emplace(Came, &Group);
}

void UnregisterMemberList(const TGeometryList& Members) {
    const auto Found = Groups().find(&Members);
    if (Found == Groups().end()) return;
    if (const auto Place = GroupPlaces().find(Found->second); Place != GroupPlaces().end()) {
        Unplace(Place->second);
        GroupPlaces().erase(Place);
    }
    Groups().erase(Found);
}

TGeometry* GroupOfMemberList(const TGeometryList& List) {
    const auto Found = Groups().find(&List);
    return Found == Groups().end() ? nullptr : Found->second;
}

TGeometryList* OutermostList(TGeometryList* List) {
    // Bounded: a group never holds the list it is held in, but a damaged chain must not loop.
    for (int Depth = 0; List != nullptr && Depth < 64; ++Depth) {
        const TGeometry* Group = GroupOfMemberList(*List);
        if (Group == nullptr || Group->GetOwnerList() == nullptr) break;
        List = Group->GetOwnerList();
    }
    return List;
}

const TGeometryList* OutermostList(const TGeometryList* List) {
    return OutermostList(const_cast<TGeometryList*>(List));
}

bool StandsInADocument(const TGeometryList& List) {
    const TGeometryList* Root = OutermostList(&List);
    return GroupOfMemberList(*Root) == nullptr && Root != GClipboard;
}

void HearNamesAroundGroup(TGeometry& Holder, bool Hears, const std::vector<std::string>& Names) {
    THearers& Index = Hearers();
    const auto Found = Index.KeysOf.find(&Holder);
    if (Hears && Found == Index.KeysOf.end()) {
        std::vector<std::string>& Keys = Index.KeysOf[&Holder];
        for (const std::string& Name : Names) AddKey(Index, Holder, Keys, Name);
        Index.CameAt[&Holder] = ++Index.Came;
        Index.InOrder.emplace(Index.Came, &Holder);
    } else if (!Hears && Found != Index.KeysOf.end()) {
        for (const std::string& Key : Found->second) {
            const auto Bucket = Index.ByKey.find(Key);
            if (Bucket == Index.ByKey.end()) continue;
            std::erase(Bucket->second, &Holder);
            if (Bucket->second.empty()) Index.ByKey.erase(Bucket);
        }
        Index.KeysOf.erase(Found);
        if (const auto At = Index.CameAt.find(&Holder); At != Index.CameAt.end()) {
            Index.InOrder.erase(At->second);
            Index.CameAt.erase(At);
        }
    }
}

void NameHeardAroundGroup(TGeometry& Holder, std::string_view Name) {
    THearers& Index = Hearers();
    if (Index.KeysOf.empty()) return;
    if (const auto Found = Index.KeysOf.find(&Holder); Found != Index.KeysOf.end()) AddKey(Index, Holder, Found->second, Name);
}

void TellNamedTargetModified(TGeometry& Target) {
    THearers& Index = Hearers();
    if (Index.KeysOf.empty()) return;
    const std::string Key = UpperCase(TrimmedView(Target.GetName()));
    const auto Bucket = Index.ByKey.find(Key);
    if (Bucket == Index.ByKey.end()) return;
    // A copy: a holder told may stop hearing (it leaves its group, or goes) while the others are told.
    const std::vector<TGeometry*> Told = Bucket->second;
    for (TGeometry* Holder : Told)
        if (Holder != &Target && Index.KeysOf.contains(Holder)) Holder->NamedTargetModified(Target, Key);
}

std::vector<TGeometry*> NameHearersWithin(const TGeometryList& Root) {
    std::vector<TGeometry*> Within;
    for (const auto& [Came, Holder] : Hearers().InOrder)
        if (Holder->GetOwnerList() != nullptr && OutermostList(Holder->GetOwnerList()) == &Root) Within.push_back(Holder);
    return Within;
}

TGeometry* FindByNameOutward(const TGeometryList& List, const std::string& Asked) {
    // A name the cut reaches, as a list of a file being read holds it, means the entity whose block gave it.
    std::string Bound;
    const std::string& Name = Asked.size() + 4 > MaxNameLength ? (Bound = NameAsBound(Asked)) : Asked;
    if (Name.size() > MaxNameLength) return nullptr;
    // Bounded: a group never holds the list it is held in, but a damaged chain must not loop.
    const TGeometryList* At = &List;
    for (int Depth = 0; At != nullptr && Depth < 64; ++Depth) {
        if (TGeometry* Found = At->FindByName(Name)) return Found;
        const TGeometry* Group = GroupOfMemberList(*At);
        At = Group != nullptr ? Group->GetOwnerList() : nullptr;
    }
    return nullptr;
}

namespace {

TGeometry* FittingBearer(const TGeometryList& List, const std::string& Name, TEntityKindTest Fits, bool Outward) {
    const TGeometryList* At = &List;
    for (int Depth = 0; At != nullptr && Depth < 64; ++Depth) {
        if (TGeometry* Found = At->FindByName(Name); Found != nullptr && Fits(*Found)) return Found;
        if (!Outward) break;
        const TGeometry* Group = GroupOfMemberList(*At);
        At = Group != nullptr ? Group->GetOwnerList() : nullptr;
    }
    return nullptr;
}

bool AnyEntity(const TGeometry&) { return true; }

}  // namespace

TGeometry* FindByNameBlanksAside(const TGeometryList& List, const std::string& Name, TEntityKindTest Fits, bool Outward) {
    const std::string Key = UpperCase(Trim(Name));
    // A name of blanks alone means the entity named so and no other.
    if (Key.empty() || !EveryBlockRead() || InUndoOrRedoStep(&List)) return nullptr;
    const bool NameBlankEnded = Name.front() == ' ' || Name.back() == ' ';
    // Never in place of the entity named exactly so around a closed group, nor while the group is not
    // in a list yet (a file read gives its members first): what stands around it is not known.
    const TEntityKindTest Kind = Fits != nullptr ? Fits : +[](const TGeometry&) { return true; };
    const TGeometryList* Around = &List;
    for (int Depth = 0; Around != nullptr && Depth < 64; ++Depth) {
        if (FittingBearer(*Around, Name, Kind, false)) return nullptr;
        const TGeometry* Group = GroupOfMemberList(*Around);
        if (Group != nullptr && Group->GetOwnerList() == nullptr) return nullptr;
        Around = Group != nullptr ? Group->GetOwnerList() : nullptr;
    }
    const TGeometryList* At = &List;
    for (int Depth = 0; At != nullptr && Depth < 64; ++Depth) {
        if (At->HoldsBlankEndedNames()) {
            TGeometry* Found = nullptr;
            for (int I = 0; I < At->Count(); ++I) {
                TGeometry& Entity = At->Items(I);
                if ((Fits != nullptr && !Fits(Entity)) || UpperCase(Trim(Entity.GetName())) != Key) continue;
                // Two that differ by their blanks only: neither is meant more than the other.
                if (Found != nullptr) return nullptr;
                Found = &Entity;
            }
            if (Found != nullptr) return Found;
        } else if (NameBlankEnded) {
            if (TGeometry* Found = At->FindByName(Trim(Name)); Found != nullptr && (Fits == nullptr || Fits(*Found)))
                return Found;
        }
        if (!Outward) break;
        const TGeometry* Group = GroupOfMemberList(*At);
        At = Group != nullptr ? Group->GetOwnerList() : nullptr;
    }
    return nullptr;
}

TGeometry* FindByNameOfKind(const TGeometryList& List, const std::string& Asked, TEntityKindTest Fits, bool Outward) {
    // A name the cut reaches, as a list of a file being read holds it, means the entity whose block gave it.
    std::string Bound;
    const std::string& Name = Asked.size() + 4 > MaxNameLength ? (Bound = NameAsBound(Asked)) : Asked;
    if (Name.size() > MaxNameLength) return nullptr;
    TGeometry* Found = FittingBearer(List, Name, Fits, Outward);
    // A name a block gave whole means that block's entity alone, while it is not reached yet too; where it
    // stands and is of a kind the list does not take, the list takes a later bearer as for any other name.
    if (NameGivenWhole(Asked) && (Found != nullptr || FittingBearer(List, Name, AnyEntity, Outward) == nullptr))
        return Found;
    // While a file is read, a first bearer kept as its block stands is the one meant, not a later bearer.
    if (Found == nullptr && FirstBearerKeptFor(Name, Fits)) return nullptr;
    // While a file is read, the block that gave exactly this name goes before an entity that bears it in
    // another case only (one before it in the file, which kept the name).
    if (Found == nullptr || Found->GetName() != Name)
        for (const std::string& Given : NamesGivenToLaterBearers(Name, true))
            if (TGeometry* Exact = FittingBearer(List, Given, Fits, Outward)) return Exact;
    if (Found != nullptr) return Found;
    for (const std::string& Given : NamesGivenToLaterBearers(Name))
        if (TGeometry* Found = FittingBearer(List, Given, Fits, Outward)) return Found;
    return FindByNameBlanksAside(List, Name, Fits, Outward);
}

std::vector<const TGeometryList*> MemberListsWithin(const TGeometryList& List) {
    std::vector<const TGeometryList*> Found;
    if (Groups().empty()) return Found;
    // A list shorter than the document's count of groups that holds none (a group's members, say) is
    // told at once, without a walk through every group.
    if (static_cast<std::size_t>(List.Count()) < Groups().size()) {
        bool HoldsGroup = false;
        for (int I = 0; I < List.Count() && !HoldsGroup; ++I) HoldsGroup = GroupPlaces().contains(&List.Items(I));
        if (!HoldsGroup) return Found;
    }
    // Breadth first from List, through the groups placed in each list that still stand in it; bounded as
    // above.
    std::vector<const TGeometryList*> Around{&List};
    for (int Depth = 0; !Around.empty() && Depth < 64; ++Depth) {
        std::vector<const TGeometryList*> Next;
        for (const TGeometryList* Outer : Around) {
            const auto Placed = GroupsPlacedIn().find(Outer);
            if (Placed == GroupsPlacedIn().end()) continue;
            for (const auto& [Came, Group] : Placed->second)
                if (Group->GetOwnerList() == Outer) Next.push_back(GroupPlaces().at(Group).Members);
        }
        Found.insert(Found.end(), Next.begin(), Next.end());
        Around = std::move(Next);
    }
    return Found;
}

}  // namespace sarnova
