#include "document/GeometryReference.h"

#include <algorithm>

#include "document/GeoFace.h"
#include "document/GeometryList.h"
#include "document/MemberLists.h"
#include "document/UndoStep.h"
#include "foundation/TextUtils.h"
#include "foundation/Errors.h"

namespace sarnova {

namespace {
// Calls a copy of Event, so that an event that frees its reference does not destroy itself mid-call.
void Fire(const std::function<void(TGeometry*)>& Event, TGeometry* Target) {
    if (!Event) return;
    const auto Call = Event;
    Call(Target);
}
}  // namespace

// ---- TGeometryReference ----

TGeometryReference::TGeometryReference(TGeometry* AOwner) : Owner(AOwner) {
    if (Owner != nullptr) Owner->AddReference(this);
}

TGeometryReference::~TGeometryReference() {
    *Alive = false;
    // The events belong to the holder, which may be half destroyed already.
    OnModified = nullptr;
    Detach();
    if (Owner != nullptr) Owner->RemoveReference(this);
}

std::string TGeometryReference::GetName() const {
    if (Target != nullptr) TargetName = Target->GetName();
    return TargetName;
}

TGeometry* TGeometryReference::GetGeometry() {
    if (Target != nullptr) {
        TargetName = Target->GetName();
        return Target;
    }
    if (TargetName.empty()) return nullptr;
    TGeometry* Found = FindGeometry(TargetName);
    if (Found != nullptr) SetGeometry(Found);
    return Found;
}

void TGeometryReference::SetName(const std::string& Given) {
    // As entity names are stored: the holder writes the name into the document file.
    const std::string Name = NameWithoutControls(Given);
    if (Name == TargetName) return;
    TargetName = Name;
    if (Owner != nullptr) NameHeardAroundGroup(*Owner, TargetName);
    if (Name.empty()) {
        SetGeometry(nullptr);
    } else if (TGeometry* Found = FindGeometry(Name)) {
        SetGeometry(Found);
    }
}

void TGeometryReference::SetGeometry(TGeometry* Entity) {
    if (Entity == Target) return;
    Detach();
    Attach(Entity);
}

TGeometry* TGeometryReference::FindGeometry(const std::string& Name) const {
    if (Owner == nullptr || Owner->GetOwnerList() == nullptr) return nullptr;
    if (Kind != nullptr) return FindByNameOfKind(*Owner->GetOwnerList(), Name, Kind, false);
    // While a file is read, a name borne twice in it, or in another letter case, means the block that gave
    // exactly this name (a later one, renamed as it was added), as a reference of one kind finds it.
    return FindByNameOfKind(*Owner->GetOwnerList(), Name, [](const TGeometry&) { return true; }, false);
}

TGeometry* TGeometryReference::FindGeometryOutward(const std::string& Name) const {
    if (Owner == nullptr || Owner->GetOwnerList() == nullptr) return nullptr;
    if (Kind != nullptr) return FindByNameOfKind(*Owner->GetOwnerList(), Name, Kind, true);
    if (TGeometry* Found = FindByNameOutward(*Owner->GetOwnerList(), Name)) return Found;
    return FindByNameBlanksAside(*Owner->GetOwnerList(), Name, nullptr, true);
}

bool TGeometryReference::UnlinkedNaming(std::string_view Key) const {
    if (Target != nullptr) return false;
    // Without a copy: asked of every patch in a closed group for every named entity marked changed.
    const std::string_view Name = TrimmedView(TargetName);
    return Name.size() == Key.size() && std::equal(Name.begin(), Name.end(), Key.begin(), [](char A, char B) {
               return (A >= 'a' && A <= 'z' ? static_cast<char>(A - 'a' + 'A') : A) == B;
           });
}

void TGeometryReference::Assign(const TGeometryReference& Other) {
    TargetName = Other.GetName();
    if (Owner != nullptr) NameHeardAroundGroup(*Owner, TargetName);
}

void TGeometryReference::Bind() {
    if (Target != nullptr || TargetName.empty()) return;
    TGeometry* Found = FindGeometry(TargetName);
    // A name a list of a file read holds whole is kept as the entity whose block gave it is named, which
    // alone it means (found here, or around a closed group later); one that names no entity is kept as
    // the entity's would be: cut.
    if (TargetName.size() > MaxNameLength && EveryBlockRead() && (Found == nullptr || NameGivenWhole(TargetName))) {
        const bool GivenWhole = NameGivenWhole(TargetName);
        TargetName = NameAsBound(TargetName);
        if (!GivenWhole) Found = FindGeometry(TargetName);
    }
    // Only the exact name: a link would write the target's spelling of it.
    // A later bearer of the name in a file being read, which a reference of one kind takes when a twin of
    // another kind before it kept the name, is linked under the name it was given (the rename was said).
    if (Found == nullptr || Found == Owner || (Found->GetName() != TargetName && UpperCase(Found->GetName()) == UpperCase(TargetName)))
        return;
    Target = Found;
    Found->AddObserver(this);
}

void TGeometryReference::Attach(TGeometry* Entity) {
    if (Entity == nullptr) return;
    Target = Entity;
    TargetName = Entity->GetName();
    Entity->AddObserver(this);
    Modified();
}

void TGeometryReference::Detach() {
    if (Target == nullptr) return;
    Target->RemoveObserver(this);
    Target = nullptr;
    TargetName.clear();
    Modified();
}

void TGeometryReference::DoChanging() { Fire(OnChanging, Target); }
void TGeometryReference::Modified() { DoModified(); }
void TGeometryReference::DoChanged() { Fire(OnChanged, Target); }
void TGeometryReference::DoModified() { Fire(OnModified, Target); }
void TGeometryReference::DoDestroyed() { Fire(OnDestroyed, Target); }

void TGeometryReference::TargetDestroyed() {
    // The holder loses the reference now: its undo snapshot, taken first, keeps it, so that undoing
    // the deletion gives the reference back with the entity.
    if (Owner != nullptr) Owner->RecordChange();
    // Gone as part of an undo or redo step (the copies that Explode put out taken back), the entity
    // leaves the name as it was before the step linked it, and the holder hears nothing: the step's own
    // records change or delete the holder where the edit did, and nothing else may lose the name, a
    // member of a group or the group's patch outside it.
    if (InUndoOrRedoStep(Owner != nullptr ? Owner->GetOwnerList() : nullptr)) {
        Release();
        return;
    }
    const std::shared_ptr<bool> StillAlive = Alive;
    try {
        DoDestroyed();
    } catch (...) {
        // Never left pointing at an entity that is going away.
        if (*StillAlive) SetGeometry(nullptr);
        throw;
    }
    if (*StillAlive) SetGeometry(nullptr);
}

void TGeometryReference::NamedTargetDeleted(TGeometry& Deleted) {
    if (Target != nullptr) return;
    const std::shared_ptr<bool> StillAlive = Alive;
    Fire(OnDestroyed, &Deleted);
    if (!*StillAlive || TargetName.empty()) return;
    TargetName.clear();
    Modified();
}

void TGeometryReference::Release() {
    if (Target == nullptr) return;
    const std::string Name = Target->GetName();
    Detach();
    TargetName = Name;
    if (Owner != nullptr) NameHeardAroundGroup(*Owner, TargetName);
}

// ---- TGeometryReferences ----

TGeometryReferences::~TGeometryReferences() = default;

void TGeometryReferences::Add(TGeometryReference* Reference) {
    References.push_back(Reference);
    DoChange();
}

bool TGeometryReferences::Take(TGeometryReference* Reference) {
    const auto Found = std::find(References.begin(), References.end(), Reference);
    if (Found == References.end()) return false;
    References.erase(Found);
    return true;
}

void TGeometryReferences::Remove(TGeometryReference* Reference) {
    Take(Reference);
    DoChange();
}

void TGeometryReferences::Clear() {
    References.clear();
    DoChange();
}

TGeometryReference& TGeometryReferences::Items(int Index) const {
    if (Index < 0 || Index >= Count()) throw EError("List index out of bounds (" + std::to_string(Index) + ")");
    return *References[static_cast<std::size_t>(Index)];
}

int TGeometryReferences::IndexOfName(const std::string& Name) const {
    const std::string Wanted = UpperCase(Name);
    for (int I = 0; I < Count(); ++I)
        if (UpperCase(References[static_cast<std::size_t>(I)]->GetName()) == Wanted) return I;
    return -1;
}

TGeometryReference* TGeometryReferences::FindByName(const std::string& Name) const {
    const int Index = IndexOfName(Name);
    return Index >= 0 ? References[static_cast<std::size_t>(Index)] : nullptr;
}

int TGeometryReferences::IndexOfGeometry(const TGeometry* Entity) const {
    if (Entity == nullptr) return -1;
    // Resolving may link a reference, which fires its events; walk a copy.
    const std::vector<TGeometryReference*> Walk = References;
    for (std::size_t I = 0; I < Walk.size(); ++I)
        if (Walk[I]->GetGeometry() == Entity) {
            const auto Found = std::find(References.begin(), References.end(), Walk[I]);
            if (Found != References.end()) return static_cast<int>(Found - References.begin());
        }
    return -1;
}

void TGeometryReferences::DoChange() {
    if (OnChange) OnChange(*this);
}

// ---- TGeometryReferencesList ----

TGeometryReferencesList::~TGeometryReferencesList() {
    OnChange = nullptr;
    TGeometryReferencesList::Clear();
}

void TGeometryReferencesList::Free(TGeometryReference* Reference) {
    const auto Found = std::find_if(Owned.begin(), Owned.end(), [&](const auto& R) { return R.get() == Reference; });
    if (Found == Owned.end()) return;
    // Out of the owned list before it is freed: its destructor unlinks it, which may call back here.
    const std::unique_ptr<TGeometryReference> Doomed = std::move(*Found);
    Owned.erase(Found);
}

void TGeometryReferencesList::Remove(TGeometryReference* Reference) {
    Take(Reference);
    Free(Reference);
    DoChange();
}

void TGeometryReferencesList::Clear() {
    while (!References.empty()) {
        TGeometryReference* Reference = References.back();
        References.pop_back();
        Free(Reference);
    }
    DoChange();
}

TGeometryReference* TGeometryReferencesList::AddOwned(std::unique_ptr<TGeometryReference> Reference) {
    TGeometryReference* Added = Reference.get();
    // The reference told is the one removed, so that every reference to a freed target goes, however
    // many there are.
    Added->OnDestroyed = [this, Added](TGeometry*) { Remove(Added); };
    Owned.push_back(std::move(Reference));
    Add(Added);
    return Added;
}

TGeometryReference* TGeometryReferencesList::AddName(const std::string& Name, TEntityKindTest Kind) {
    auto Reference = std::make_unique<TGeometryReference>(Owner);
    Reference->SetKind(Kind);
    Reference->SetName(Name);
    return AddOwned(std::move(Reference));
}

TGeometryReference* TGeometryReferencesList::AddGeometry(TGeometry* Entity) {
    auto Reference = std::make_unique<TGeometryReference>(Owner);
    Reference->SetGeometry(Entity);
    return AddOwned(std::move(Reference));
}

void TGeometryReferencesList::RemoveGeometry(const TGeometry* Entity) {
    const int Index = IndexOfGeometry(Entity);
    if (Index >= 0) Remove(References[static_cast<std::size_t>(Index)]);
}

void TGeometryReferencesList::Assign(const TGeometryReferencesList& Other) {
    if (&Other == this) return;
    std::vector<std::string> Names;
    for (int I = 0; I < Other.Count(); ++I) Names.push_back(Other.Items(I).GetName());
    Clear();
    for (const std::string& Name : Names) AddName(Name);
}

}  // namespace sarnova
