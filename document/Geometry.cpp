#include "document/Geometry.h"

#include "foundation/BlockCount.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>

#include "document/GeometryClasses.h"
#include "document/GeoFace.h"
#include "document/GeometryFile.h"
#include "document/GeometryList.h"
#include "document/GeometryReference.h"
#include "document/GeometryRepresentation.h"
#include "document/MemberLists.h"
#include "document/Settings.h"
#include "foundation/BlockCount.h"
#include "foundation/Box.h"
#include "foundation/TextUtils.h"
#include "foundation/Console.h"
#include "foundation/ColorNames.h"
#include "foundation/Errors.h"
#include "foundation/Geom.h"
#include "foundation/GeomBox.h"
#include "foundation/MacroFile.h"
#include "foundation/Polygon.h"
#include "foundation/Polyline.h"
#include "foundation/TextFile.h"
#include "platform/Menu.h"

namespace sarnova {

TGeometryList* GClipboard = nullptr;

std::string ClassNameOf(const std::type_info& Type) {
    // Asked for every undo record: each type is demangled once. Never freed, so that a name is still
    // found while static objects are destroyed at exit.
    static auto& Known = *new std::unordered_map<std::type_index, std::string>;
    const auto Found = Known.find(Type);
    if (Found != Known.end()) return Found->second;
    int Status = 0;
    std::unique_ptr<char, void (*)(void*)> Demangled(
        abi::__cxa_demangle(Type.name(), nullptr, nullptr, &Status), std::free);
    std::string Name = (Status == 0 && Demangled) ? Demangled.get() : Type.name();
    const auto Colon = Name.rfind("::");
    return Known.emplace(Type, Colon == std::string::npos ? Name : Name.substr(Colon + 2)).first->second;
}

TGeoMessage::~TGeoMessage() = default;

TMBox TGeoMessage::ListExtents() {
    if (!FListExtents) FListExtents = List != nullptr ? List->GetExtents() : EmptyBox;
    return *FListExtents;
}
TGeometryObserver::~TGeometryObserver() = default;
IGeometryFrame::~IGeometryFrame() = default;
TPointInfo::~TPointInfo() = default;
TGeometryClass::~TGeometryClass() = default;

// ---- Frames ----

namespace {
std::map<std::string, TFrameCreator>& FrameCreators() {
    static std::map<std::string, TFrameCreator> Creators;
    return Creators;
}
}  // namespace

void RegisterGeometryFrame(const std::string& FrameName, TFrameCreator Creator) {
    FrameCreators()[FrameName] = std::move(Creator);
}

IGeometryFrame* CreateGeometryFrame(const std::string& FrameName, TGeometry& Geometry, void* Owner) {
    const auto Found = FrameCreators().find(FrameName);
    if (Found == FrameCreators().end() || !Found->second) return nullptr;
    return Found->second(Geometry, Owner);
}

// ---- Colours ----

const TSarnovaSettings& CurrentSettings() {
    if (GSettings) return *GSettings;
    static const TSarnovaSettings Defaults = [] {
        TSarnovaSettings S;
        S.SetDefaults();
        return S;
    }();
    return Defaults;
}

TColor TGeometryColors::DrawColor() const {
    if (Geometry.SelectedOrHighlighted() && !Geometry.Editing()) return SelectColor();
    const TGeometryList* List = Geometry.GetOwnerList();
    if (Geometry.Editing() || List == nullptr || List->GetEditedGeometry() == nullptr) return Geometry.GetColor();
    return NonEditColor();
}

TColor TGeometryColors::BackColor() const { return CurrentSettings().BackColor; }
TColor TGeometryColors::ControlPolygonColor() const { return CurrentSettings().ControlPolygonColor; }
TColor TGeometryColors::StartColor() const { return CurrentSettings().StartColor; }
TColor TGeometryColors::SelectColor() const { return CurrentSettings().SelectColor; }
TColor TGeometryColors::NonEditColor() const { return CurrentSettings().NonEditColor; }

// ---- Point handles ----

void TPointInfo::SetPoint(const TMVector& APoint, bool ASelected, bool AVisible, IGraphics* View) {
    Point = APoint;
    Selected = ASelected;
    Visible = AVisible;
    if (View != nullptr) ScreenPoint = View->WorldToScreenVector(APoint);
}

void TRPointInfo::SetSelected(bool Value) {
    if (RPoint != nullptr) RPoint->Marked = Value;
}

void TRPointInfo::SetRPoint(TRPoint* APoint, IGraphics* View, bool AVisible) {
    RPoint = APoint;
    if (APoint != nullptr)
        SetPoint(APoint->Vector(), APoint->Marked, AVisible, View);
    else
        SetPoint(ZeroVector, false, false, View);
}

// ---- Classes ----

std::string DescriptionFromKeyword(const std::string& Keyword) {
    if (Keyword.size() < 2) return Keyword;
    std::string Text = Keyword.substr(1, 255);
    auto IsUpper = [](char C) { return C >= 'A' && C <= 'Z'; };
    auto IsLower = [](char C) { return C >= 'a' && C <= 'z'; };
    for (std::size_t I = Text.size() - 1; I >= 1; --I)
        if (IsUpper(Text[I]) && IsLower(Text[I - 1])) Text.insert(I, " ");
    return Text;
}

std::string TGeometryClass::GetDescription() const { return DescriptionFromKeyword(GetKeyword()); }

// ---- The entity ----

TGeometry::TGeometry() : Extents(EmptyBox), Color(CurrentSettings().DrawColor) {}

TGeometry::~TGeometry() {
    if (!Rare) return;
    // A reference the entity does not hold as a member may outlive it: it forgets its owner.
    for (TGeometryReference* Reference : Rare->References) Reference->OwnerFreed();
    Rare->References.clear();
    Rare->Renderer.reset();
    if (Rare->Frame != nullptr) Rare->Frame->GeometryDestroyed();
    NotifyFreeing();
}

TGeometry::TRareParts::TRareParts() = default;
TGeometry::TRareParts::~TRareParts() = default;

TGeometry::TRareParts& TGeometry::MakeRare() {
    if (!Rare) Rare = std::make_unique<TRareParts>();
    return *Rare;
}

TGeometry::TSubclassPart* TGeometry::FindPart(TPartSlot Slot) const {
    return Rare ? Rare->SubclassParts[static_cast<std::size_t>(Slot)].get() : nullptr;
}

TGeometry::TSubclassPart& TGeometry::KeepPart(TPartSlot Slot, std::unique_ptr<TSubclassPart> Part) {
    std::unique_ptr<TSubclassPart>& Kept = MakeRare().SubclassParts[static_cast<std::size_t>(Slot)];
    Kept = std::move(Part);
    return *Kept;
}

void TGeometry::DropPart(TPartSlot Slot) noexcept {
    if (Rare) Rare->SubclassParts[static_cast<std::size_t>(Slot)].reset();
}

void TGeometry::NotifyFreeing() {
    // Each reference unlinks itself (or is freed by its list), which takes it off Observers. A holder
    // whose reaction fails cannot keep the entity alive: the others are told all the same, and this
    // may run in a destructor, which must not throw.
    NotifyObservers([](TGeometryObserver& O) {
        try {
            O.TargetDestroyed();
        } catch (...) {
        }
    });
    if (Rare) Rare->Observers.clear();
}

template <class F>
void TGeometry::NotifyObservers(F Call) {
    if (!Rare || Rare->Observers.empty()) return;
    // A call may unregister or free observers; only those still registered are called.
    const std::vector<TGeometryObserver*> Snapshot = Rare->Observers;
    for (auto It = Snapshot.rbegin(); It != Snapshot.rend(); ++It) {
        const std::vector<TGeometryObserver*>& Now = Rare->Observers;
        if (std::find(Now.begin(), Now.end(), *It) != Now.end()) Call(**It);
    }
}

const TGeometryClass& TGeometry::GetClass() const { return GeometryClassOf<TGeometry>(); }

std::uint8_t TGeometry::GetEditorFlags() {
    std::uint8_t Flags = 0;
    if (Capabilities & (cpClickPick | cpRectPick)) Flags |= efSelectPoints;
    if (Capabilities & cpPointEditing) Flags |= efDragMoves;
    if (Capabilities & cpAllMouseMoves) Flags |= efAllMoves;
    if (Capabilities & (cpKeys | cpInsertPointKey | cpInsertKnotKey)) Flags |= efKeys;
    if (State & (gsInsertPoint | gsInsertKnot)) {
        Flags &= static_cast<std::uint8_t>(~efSelectPoints);
        Flags |= efAllMoves;
    }
    return Flags;
}

void TGeometry::BeginEdit() {
    if (Editing() || !HasCapability(cpPointEditing) || OwnerList == nullptr) return;
    State |= gsEditing;
    if (DisplayState != dsNormal) {
        DisplayState = dsNormal;
        FreeRenderer();
    }
    StoreSelected(true);
    if (TMenuItem* Root = PopupMenu(); Root != nullptr && Root->Count() > 0) Root->Items(0).Caption = "Finish Editing";
}

void TGeometry::EndEdit() {
    if (!Editing()) return;
    if (TMenuItem* Root = GetPopupRoot(); Root != nullptr && Root->Count() > 0) Root->Items(0).Caption = "Edit";
    State &= static_cast<std::uint16_t>(~gsEditing);
}

std::string TGeometry::GetName() const { return Name.Text(); }

const std::string& TEntityName::NoText() {
    static const std::string None;
    return None;
}

std::string TGeometry::DescribedName() const {
    const std::string Named = GetName();
    return GetDescription() + (Named.empty() ? "" : " " + Named);
}

std::string NameWithoutControls(std::string Name) {
    for (char& C : Name)
        if (static_cast<unsigned char>(C) < ' ' || C == '\x7f') C = '_';
    return Name;
}

std::string TypedName(const std::string& Given) {
    // As the readers read a name back: without blanks at its ends, and no longer than a key's value.
    std::string Name = Trim(NameWithoutControls(Given));
    if (Name.size() > MaxNameLength) {
        // Not in the middle of a character of several bytes.
        std::size_t Cut = MaxNameLength;
        while (Cut > 0 && (static_cast<unsigned char>(Name[Cut]) & 0xC0) == 0x80) --Cut;
        Name = Trim(Name.substr(0, Cut));
    }
    return Name;
}

void CheckTypedName(const std::string& Name) {
    const std::string Trimmed = Trim(Name);
    if (Trimmed.size() >= 2 && Trimmed.front() == '[' && Trimmed.back() == ']')
        throw EError("The name " + Trimmed +
                     " cannot be used: a name may not begin with \"[\" and end with \"]\", as the lines that "
                     "start a block do");
    // An opening writes the two names it connects either side of one of these: a name holding one
    // would read back split in the wrong place.
    for (const char* Arrow : {" <-> ", " -> ", " <- "})
        if (Trimmed.find(Arrow) != std::string::npos)
            throw EError("The name " + Trimmed + " cannot be used: a name may not hold \"" + Trim(Arrow) +
                         "\" between blanks, as an opening's connection of two names does");
    // Nor begin or end with one beside a blank: next to the connection's own arrow it would read back as
    // part of the other name.
    for (const std::string Arrow : {"<->", "->", "<-"})
        if (Trimmed.starts_with(Arrow + " ") || Trimmed.ends_with(" " + Arrow))
            throw EError("The name " + Trimmed + " cannot be used: a name may not begin or end with \"" + Arrow +
                         "\" and a blank, as an opening's connection writes its two names either side of one");
    // The lists of names end at the document's version line: a name holding its marker would end them too.
    if (Trimmed.find(VersionMarker) != std::string::npos)
        throw EError("The name " + Trimmed + " cannot be used: a name may not hold \"" + VersionMarker +
                     "\", as the line that ends a document does");
    // Written in a list of names (a patch's curves, a group's members), such a name would end the list.
    if (NameReadsAsListKey(Trimmed))
        throw EError("The name " + Trimmed + " cannot be used: a name may not begin with \"" +
                     Trim(Trimmed.substr(0, Trimmed.find('='))) + "=\", as a line of the block that lists it does");
}

std::string UsableName(std::string Name) {
    for (int Pass = 0; Pass < 5; ++Pass) {
        try {
            CheckTypedName(Name);
            return Name;
        } catch (const EError&) {
        }
        const std::size_t First = Name.find_first_not_of(' '), Last = Name.find_last_not_of(' ');
        if (First != std::string::npos && Last > First && Name[First] == '[' && Name[Last] == ']') {
            Name[First] = '_';
            continue;
        }
        // Every arrow an opening's connection could take for its own loses its dash.
        bool Arrow = false;
        for (std::size_t I = 0; I < Name.size(); ++I)
            if (Name[I] == '-' && ((I > 0 && Name[I - 1] == '<') || (I + 1 < Name.size() && Name[I + 1] == '>'))) {
                Name[I] = '_';
                Arrow = true;
            }
        if (Arrow) continue;
        // The version line's marker loses its "$".
        bool Marker = false;
        for (std::size_t At = Name.find(VersionMarker); At != std::string::npos; At = Name.find(VersionMarker, At)) {
            Name[At] = '_';
            Marker = true;
        }
        if (Marker) continue;
        if (const std::size_t Equals = Name.find('='); Equals != std::string::npos) Name[Equals] = '_';
    }
    return Name;
}

namespace {

// Tells whether an entity was freed while it was watched: the list's reaction to a change may delete
// the entity that changed (a contour set left with nothing to show).
class TFreedWatch final : public TGeometryObserver {
public:
    explicit TFreedWatch(TGeometry& Target) : FTarget(&Target) { Target.AddObserver(this); }
    ~TFreedWatch() override {
        if (!Freed) FTarget->RemoveObserver(this);
    }
    TFreedWatch(const TFreedWatch&) = delete;
    TFreedWatch& operator=(const TFreedWatch&) = delete;
    void DoChanging() override {}
    void Modified() override {}
    void DoChanged() override {}
    void TargetDestroyed() override { Freed = true; }
    bool Freed = false;

private:
    TGeometry* FTarget;
};

}  // namespace

std::string TGeometry::NamedBy() const {
    if (!Rare) return {};
    for (TGeometryObserver* Observer : Rare->Observers)
        if (const auto* Reference = dynamic_cast<const TGeometryReference*>(Observer);
            Reference != nullptr && Reference->GetOwner() != nullptr && Reference->GetOwner() != this)
            return Reference->GetOwner()->DescribedName();
    return {};
}

namespace {

std::string NameCutText(const std::string& Name) {
    return "The name given is longer than the " + std::to_string(MaxNameLength) + " bytes a file keeps: it is cut to " +
           Name;
}

// Says what a name given lost to be kept as Kept: the blanks at its ends, the control characters in it
// (each kept as "_"). Nothing when it lost neither, or when nothing is kept.
void SayNameMended(std::string_view Given, const std::string& Kept) {
    while (!Given.empty() && (Given.back() == '\r' || Given.back() == '\n')) Given.remove_suffix(1);
    if (Kept.empty() || Given.empty() || !GConsole) return;
    // A tab is kept as "_" like any control character, at the ends too: only blanks are taken off.
    const bool EndBlanks = Given.front() == ' ' || Given.back() == ' ';
    const bool Controls = std::any_of(Given.begin(), Given.end(), [](char C) {
        return static_cast<unsigned char>(C) < ' ' || C == '\x7f';
    });
    if (!EndBlanks && !Controls) return;
    std::string What = EndBlanks ? "has blanks at its ends" : "";
    if (Controls) What += std::string(EndBlanks ? " and " : "") + "holds a tab or another control character";
    GConsole->WriteLine("The name given " + What + ", which a name cannot keep: it is kept as " + Kept);
}

}  // namespace

std::string TGeometry::NameToStore(const std::string& Given) const {
    // A name typed for an entity of a document: it must read back from the document's lists of names, and
    // be borne by no other entity.
    const bool Typed = OwnerList != nullptr && !OwnerList->Updating();
    if (!Typed) return NameWithoutControls(Given);
    CheckTypedName(Given);
    CheckNameKept(Given);
    const std::string Name = TypedName(Given);
    SayNameMended(Given, Name);
    if (Name.size() < Trim(NameWithoutControls(Given)).size() && GConsole)
        GConsole->WriteLine(NameCutText(Name));
    return Name.empty() ? Name : FreeNameFor(Name);
}

std::string TGeometry::FreeNameFor(const std::string& Name) const {
    const std::string Free = OwnerList->UniqueNameFor(*this, Name);
    if (Free != NameWithoutControls(Name) && GConsole)
        GConsole->WriteLine("The name " + Name + " is in use, " + (GetName().empty() ? GetDescription() : GetName()) +
                            " is named " + Free);
    return Free;
}

void TGeometry::NamesStandingFor(const TGeometry& Target, const std::string& Named, std::vector<TNameStanding>& Names) {
    if (!Rare || Named.empty()) return;
    for (TGeometryReference* Reference : Rare->References)
        if (!Reference->Assigned() && UpperCase(Reference->GetName()) == UpperCase(Named) &&
            Reference->FindGeometryOutward(Reference->GetName()) == &Target)
            Names.push_back({[Reference](const std::string& New) { Reference->SetName(New); },
                             [Reference](TGeometry& Deleted) { Reference->NamedTargetDeleted(Deleted); }});
}

namespace {

using THolders = std::vector<std::pair<TGeometry*, std::vector<TGeometry::TNameStanding>>>;

// The entities of a document that hold a name standing for Target which a rename or a deletion of Target
// would not reach by itself, each with those names (NamesStandingFor): in the lists of the closed groups
// at any depth, and in the document's own list too unless OnlyInGroups.
THolders HoldersOfNameOf(TGeometry& Target, const std::string& Named, bool OnlyInGroups = false) {
    THolders Holders;
    const TGeometryList* Root = OutermostList(Target.GetOwnerList());
    if (Root == nullptr || Named.empty()) return Holders;
    std::vector<const TGeometryList*> Lists = MemberListsWithin(*Root);
    if (!OnlyInGroups) Lists.insert(Lists.begin(), Root);
    for (const TGeometryList* List : Lists)
        for (int I = 0; I < List->Count(); ++I) {
            TGeometry& Entity = List->Items(I);
            if (&Entity == &Target) continue;
            std::vector<TGeometry::TNameStanding> Names;
            Entity.NamesStandingFor(Target, Named, Names);
            if (!Names.empty()) Holders.emplace_back(&Entity, std::move(Names));
        }
    return Holders;
}

}  // namespace

bool TGeometry::VisitEntitiesMadeOnThis(const std::function<bool(const TGeometry*)>& Visit) const {
    if (Rare)
        for (TGeometryObserver* Observer : Rare->Observers)
            if (const auto* Reference = dynamic_cast<const TGeometryReference*>(Observer);
                Reference != nullptr && Reference->MeansOneKind() && Reference->GetOwner() != nullptr &&
                Reference->GetOwner() != this && Visit(Reference->GetOwner()))
                return true;
    const TGeometryList* Root = OutermostList(GetOwnerList());
    if (Root == nullptr || GetName().empty()) return false;
    for (const TGeometryList* List : MemberListsWithin(*Root))
        for (int I = 0; I < List->Count(); ++I) {
            const TGeometry& Holder = List->Items(I);
            if (&Holder == this || !Holder.Rare) continue;
            for (const TGeometryReference* Reference : Holder.Rare->References)
                if (Reference->MeansOneKind() && !Reference->Assigned() &&
                    UpperCase(Reference->GetName()) == UpperCase(GetName()) &&
                    Reference->FindGeometryOutward(Reference->GetName()) == this) {
                    if (Visit(&Holder)) return true;
                    break;
                }
        }
    return false;
}

std::vector<const TGeometry*> TGeometry::EntitiesMadeOnThis() const {
    std::vector<const TGeometry*> Holders;
    VisitEntitiesMadeOnThis([&Holders](const TGeometry* Holder) {
        if (std::find(Holders.begin(), Holders.end(), Holder) == Holders.end()) Holders.push_back(Holder);
        return false;
    });
    return Holders;
}

bool TGeometry::FindsEveryEntityItIsMadeOn() const {
    if (Rare)
        for (const TGeometryReference* Reference : Rare->References)
            if (Reference->MeansOneKind() && !Reference->Assigned() && !Reference->GetName().empty() &&
                Reference->FindGeometryOutward(Reference->GetName()) == nullptr)
                return false;
    return true;
}

std::vector<const TGeometry*> TGeometry::EntitiesItIsMadeOn() const {
    std::vector<const TGeometry*> Found;
    if (Rare)
        for (const TGeometryReference* Reference : Rare->References) {
            if (!Reference->MeansOneKind()) continue;
            const TGeometry* Target = Reference->Linked();
            if (Target == nullptr && !Reference->GetName().empty()) Target = Reference->FindGeometryOutward(Reference->GetName());
            if (Target != nullptr && std::find(Found.begin(), Found.end(), Target) == Found.end()) Found.push_back(Target);
        }
    return Found;
}

const TGeometry* TGeometry::EntityMadeOnThis() const {
    // The first found: the search ends there.
    const TGeometry* First = nullptr;
    VisitEntitiesMadeOnThis([&First](const TGeometry* Holder) {
        First = Holder;
        return true;
    });
    return First;
}

void TGeometry::CheckNameKept(const std::string& Given) const {
    if (!Trim(NameWithoutControls(Given)).empty() || GetName().empty()) return;
    std::string Holder = NamedBy();
    // A holder inside a closed group is not linked, and names it only by its name.
    if (Holder.empty())
        if (const THolders Held = HoldersOfNameOf(const_cast<TGeometry&>(*this), GetName(), true); !Held.empty())
            Holder = Held.front().first->DescribedName();
    if (!Holder.empty())
        throw EError("The name " + GetName() + " cannot be cleared: " + Holder + " names it in its block");
}

void TGeometry::SetName(const std::string& Given) { Rename(Given, false); }

void TGeometry::Rename(const std::string& Given, bool SnapshotTaken, const std::function<void(const std::string&)>& StoreOwn) {
    const std::string Value = NameToStore(Given);
    if (Value == Name.Text() || Renaming) return;
    Renaming = true;
    const TFreedWatch Watch(*this);
    try {
        // Found under the name the list knows the entity by until now.
        const auto Holders = HoldersOfNameOf(*this, Name.Text());
        if (SnapshotTaken)
            NotifyObservers([](TGeometryObserver& O) { O.DoChanging(); });
        else
            BeginChange();
        // In the same step: an undo gives every holder its name back with the entity's. Each is recorded
        // before the entity takes its new name: a closed group recorded for a holder keeps its other
        // members too, and one linked to the entity (a surface listing a Tarvo curve) shows the new name
        // as soon as the entity bears it.
        for (const auto& Held : Holders) Held.first->RecordFollowingChange();
        StoreName(Value);
        if (StoreOwn) StoreOwn(Value);
        for (const auto& Held : Holders)
            for (const TNameStanding& Named : Held.second) Named.Rename(Value);
        RefreshFrame();
        NotifyOwner();
        if (Watch.Freed) return;
        if (OwnerList != nullptr && !OwnerList->Updating()) SendMessage(std::make_unique<TGeoGeometryChange>());
    } catch (...) {
        if (!Watch.Freed) Renaming = false;
        throw;
    }
    if (!Watch.Freed) Renaming = false;
}

std::function<void()> TGeometry::NamesLettingGo() {
    const TGeometryList* Root = OutermostList(GetOwnerList());
    if (Root == nullptr || NamesHandedOn || Root == GClipboard || GroupOfMemberList(*Root) != nullptr) return {};
    if (auto* Document = dynamic_cast<TGeometryInterface*>(const_cast<TGeometryList*>(Root));
        Document != nullptr && Document->GetUndoManager().GetMode() != TUndoMode::Editing)
        return {};
    // In the document's own list the holders are linked, and hear of the deletion themselves.
    THolders Holders = HoldersOfNameOf(*this, Name.Text(), true);
    // Inside a closed group it is named from around the group by its name alone (an open group listing a
    // member of a closed group): when no other entity of the document bears the name, the name goes
    // with it, as it goes from the holders of an entity of the document's own list.
    if (OwnerList != Root && !Name.empty()) {
        const std::string Upper = UpperCase(Name.Text());
        std::vector<const TGeometryList*> All = MemberListsWithin(*Root);
        All.insert(All.begin(), Root);
        bool Borne = false;
        for (const TGeometryList* List : All)
            for (int I = 0; I < List->Count() && !Borne; ++I)
                Borne = &List->Items(I) != this && UpperCase(List->Items(I).GetName()) == Upper;
        for (const TGeometryList* List : All)
            for (int I = 0; I < List->Count() && !Borne; ++I) {
                TGeometry& Holder = List->Items(I);
                if (&Holder == this || !Holder.Rare) continue;
                std::vector<TNameStanding> Names;
                // Those that find it from where they stand are among the holders already.
                for (TGeometryReference* Reference : Holder.Rare->References)
                    if (!Reference->Assigned() && UpperCase(Reference->GetName()) == Upper &&
                        Reference->FindGeometryOutward(Reference->GetName()) != this)
                        Names.push_back({nullptr, [Reference](TGeometry& Deleted) { Reference->NamedTargetDeleted(Deleted); }});
                if (!Names.empty()) Holders.emplace_back(&Holder, std::move(Names));
            }
    }
    // A closed group's members at any depth go with it: a name that only one of them bears, held
    // around the group without a link (an opening's end naming a group inside it), is let go too.
    const auto Within = [this](const TGeometryList* List) {
        for (int Depth = 0; List != nullptr && Depth < 64; ++Depth) {
            const TGeometry* Group = GroupOfMemberList(*List);
            if (Group == nullptr) return false;
            if (Group == this) return true;
            List = Group->GetOwnerList();
        }
        return false;
    };
    std::vector<const TGeometryList*> Inside, Around{Root};
    for (const TGeometryList* List : MemberListsWithin(*Root)) (Within(List) ? Inside : Around).push_back(List);
    if (!Inside.empty()) {
        std::unordered_set<std::string> BorneAround;
        for (const TGeometryList* List : Around)
            for (int I = 0; I < List->Count(); ++I)
                if (&List->Items(I) != this) BorneAround.insert(UpperCase(List->Items(I).GetName()));
        std::unordered_map<std::string, TGeometry*> Going;
        for (const TGeometryList* List : Inside)
            for (int I = 0; I < List->Count(); ++I)
                if (const std::string Upper = UpperCase(List->Items(I).GetName()); !Upper.empty() && !BorneAround.contains(Upper))
                    Going.emplace(Upper, &List->Items(I));
        for (const TGeometryList* List : Around)
            for (int I = 0; I < List->Count() && !Going.empty(); ++I) {
                TGeometry& Holder = List->Items(I);
                if (&Holder == this) continue;
                std::vector<TNameStanding> Names;
                if (Holder.Rare)
                    for (TGeometryReference* Reference : Holder.Rare->References)
                        if (!Reference->Assigned())
                            if (const auto Found = Going.find(UpperCase(Reference->GetName())); Found != Going.end())
                                Names.push_back({nullptr, [Reference, Member = Found->second](TGeometry&) {
                                                     Reference->NamedTargetDeleted(*Member);
                                                 }});
                // The names it lists otherwise (a Tarvo surface's curves), each once: a name that finds no
                // entity from where the holder stands means the one inside the group that bears it.
                std::vector<std::string> Listed = Holder.OtherNamesListed();
                std::sort(Listed.begin(), Listed.end());
                Listed.erase(std::unique(Listed.begin(), Listed.end()), Listed.end());
                for (const std::string& Name : Listed)
                    if (const auto Found = Going.find(UpperCase(Name)); Found != Going.end() && Found->second->GetName() == Name)
                        Holder.NamesStandingFor(*Found->second, Name, Names);
                if (!Names.empty()) Holders.emplace_back(&Holder, std::move(Names));
            }
    }
    if (Holders.empty()) return {};
    // A holder may let go of itself (a patch goes with its boundary) and take others with it. Watched
    // from now on: the let-go of another entity deleted with this one (both curves of a patch, deleted
    // at once) may free a holder before this let-go runs.
    auto Watches = std::make_shared<std::vector<std::unique_ptr<TFreedWatch>>>();
    for (const auto& Held : Holders) Watches->push_back(std::make_unique<TFreedWatch>(*Held.first));
    return [this, Holders = std::move(Holders), Watches = std::move(Watches)] {
        for (std::size_t I = 0; I < Holders.size(); ++I) {
            if ((*Watches)[I]->Freed) continue;
            Holders[I].first->RecordFollowingChange();
            for (const TNameStanding& Named : Holders[I].second) {
                if ((*Watches)[I]->Freed) break;
                if (Named.LetGo) Named.LetGo(*this);
            }
        }
    };
}

void TGeometry::NameOnAdd(const std::string& Value) {
    // Detached while it is renamed, whatever list a caller attached it to before the Add: that list
    // would otherwise record a change of, or broadcast, an entity it does not hold.
    TGeometryList* const Attached = OwnerList;
    OwnerList = nullptr;
    try {
        SetName(Value);
    } catch (...) {
        OwnerList = Attached;
        throw;
    }
    OwnerList = Attached;
}

void TGeometry::SetOwnerList(TGeometryList* List) { OwnerList = List; }

void TGeometry::SetColor(TColor Value) {
    // The colour is kept in the file, so a new one is an undoable change like any other.
    if (Value != Color) BeginChange();
    Color = Value;
    Redraw();
    EndChange();
}

void TGeometry::SetCapabilities(std::uint16_t Value) { Capabilities = Value; }

TDataObject TGeometry::GetDataObject() { return {}; }

std::unique_ptr<TPointInfo> TGeometry::CreatePointInfo() { return std::make_unique<TRPointInfo>(this); }

void TGeometry::GetPointInfo(int Index, TPointInfo& Info, IGraphics* View) {
    if (auto* R = dynamic_cast<TRPointInfo*>(&Info)) R->SetRPoint(GetPoint(Index), View, true);
}

void TGeometry::UpdateMenuItems(TMenuItem&) {}
void TGeometry::AddMenuItems(TMenuItem&) {}
int TGeometry::GetPointCount() { return 0; }
TRPoint* TGeometry::GetPoint(int) { return nullptr; }
std::uint8_t TGeometry::GetSelectionType() { return 0; }

void TGeometry::SetSelected(bool Value) {
    if (Value == Selected || DisplayState == dsHidden) return;
    if (!Value && Editing()) SetEditing(false);
    StoreSelected(Value);
    if (!Value) FreePopupMenu();
    Redraw();
    NotifyOwner();
}

void TGeometry::SetDisplayState(std::uint8_t Value) {
    if (Value == dsRendered && !HasCapability(cpRenderable)) Value = dsNormal;
    if (Value == DisplayState) return;
    bool NeedsRefresh = false;
    bool NeedsRedraw = false;
    if (DisplayState == dsNormal || DisplayState == dsBox) {
        Undraw();
    } else if (DisplayState == dsRendered) {
        FreeRenderer();
        NeedsRefresh = true;
    }
    DisplayState = Value;
    if (Value == dsNormal || Value == dsBox) {
        NeedsRedraw = true;
    } else if (Value == dsHidden) {
        StoreSelected(false);
        FreePopupMenu();
    } else if (Value == dsRendered) {
        CreateRenderer();
        NeedsRefresh = true;
    }
    if (NeedsRefresh)
        InvalidateViews();
    else if (NeedsRedraw)
        Redraw();
    NotifyOwner();
}

namespace {

// Whether List is the member list of a closed group whose members are kept as they are when they show
// nothing: the group, or one that holds it, is in no list (an undo record's copy, a group being built)
// or on the clipboard, where the members cannot reach the entities around the group that they name; or
// its document is taking an undo or redo step, which gives back what the document held (the document's
// own list keeps its entities then too).
bool KeepsMembersAsTheyAre(const TGeometryList& List) {
    const TGeometryList* At = &List;
    for (int Depth = 0; Depth < 64; ++Depth) {
        const TGeometry* Group = GroupOfMemberList(*At);
        if (Group == nullptr) {
            if (At == &List) return false;
            auto* Document = dynamic_cast<TGeometryInterface*>(const_cast<TGeometryList*>(At));
            return At == GClipboard || (Document != nullptr && Document->GetUndoManager().GetMode() != TUndoMode::Editing);
        }
        At = Group->GetOwnerList();
        if (At == nullptr) return true;
    }
    return true;
}

}  // namespace

void TGeometry::AfterListChange() {
    if (ChangePending || (OwnerList != nullptr && OwnerList == GClipboard)) return;
    // A member of a group outside the document (an undo record's copy of the group) is kept as it is:
    // away from the entities it rests on it may show nothing, or not be made at all, and the copy must
    // give it back whole. So is one an undo or redo step gives back.
    if (OwnerList != nullptr && KeepsMembersAsTheyAre(*OwnerList)) return;
    if (!HasNothingToShow()) return;
    if (KeptAsReadInstead() || (OwnerList != nullptr && OwnerList->KeepsEntities())) return;
    // Said on the console, so that an entity an edit or a transform flattened does not vanish unnoticed.
    if (GConsole && OwnerList != nullptr)
        GConsole->WriteLine("Warning: " + DescribedName() + " has nothing left to show and was removed");
    DeleteFromList();
}

bool TGeometry::HasNothingToShow() {
    // An empty box or a single point.
    const TMBox B = GetExtents();
    return B.Max.X <= B.Min.X && B.Max.Y <= B.Min.Y && B.Max.Z <= B.Min.Z;
}

void TGeometry::Recalculate() { UpdateRenderer(); }
void TGeometry::InvalidateRepresentations() {
    if (Rare && Rare->ContourRepresentation) Rare->ContourRepresentation->Invalidate();
}
void TGeometry::AddSnapPoints(TGeometrySnapInfo&) {}

TMBox TGeometry::GetSelectionExtents(IGraphics& View) {
    TMBox B = EmptyBox;
    for (int I = 0; I < GetPointCount(); ++I) {
        const TPointInfo& Info = PointInfo(I, &View);
        if (Info.IsSelected()) ExtendBoxByVector(Info.GetPoint(), B);
    }
    return B;
}

TMBox TGeometry::CalculateExtents() { return EmptyBox; }

IGeometryFrame* TGeometry::CreateFrame(void* Owner) { return CreateGeometryFrame(DefaultGeometryFrameName, *this, Owner); }

std::string MacroCommandKey(const std::string& Line) {
    const auto Dot = Line.find('.');
    if (Dot == std::string::npos) return {};
    const auto Equals = Line.find('=', Dot + 1);
    return UpperCase(Trim(Line.substr(Dot + 1, Equals == std::string::npos ? std::string::npos : Equals - Dot - 1)));
}

bool TGeometry::ExecuteMacroCommand(TMacroFile& Macro) {
    const std::string& Line = Macro.GetCurrentLine();
    const std::string Key = MacroCommandKey(Line);
    // The text after the first "=" (the whole line when there is none), as the command's value.
    const auto Equals = Line.find('=');
    const std::size_t Start = Equals == std::string::npos ? 0 : Equals + 1;
    const std::string Value = Start < Line.size() ? Trim(std::string(KeyValueText(std::string_view(Line).substr(Start)))) : std::string();
    if (Key == "COLOR") {
        TColor NewColor = Color;
        if (!ColorNameToColor(Value, NewColor))
            Macro.Error(Value + " is not a valid color description does not have any associated funtions");
        SetColor(NewColor);
    } else if (Key == "NAME") {
        // Blanks off before the cut, as a name typed in the tree: a blank in front costs no character.
        const std::string Named = Start < Line.size() ? std::string(KeyValueText(Trim(Line.substr(Start)))) : std::string();
        // A name that would break the lists that hold it is refused here as when typed (inside a macro
        // the list is updating, and SetName takes any name).
        try {
            CheckTypedName(Named);
            CheckNameKept(Named);
        } catch (const EError& E) {
            Macro.Error(E.what());
        }
        // Unique in the document, as an added entity's name is: a name borne twice would be renamed by
        // the next reopen, or by an undo that adds one of the two again.
        if (Start < Line.size()) SayNameMended(KeyValueText(std::string_view(Line).substr(Start)), NameWithoutControls(Named));
        if (Start < Line.size() && Trim(Line.substr(Start)).size() > Named.size() && GConsole)
            GConsole->WriteLine(NameCutText(Named));
        const std::string Kept = NameWithoutControls(Named);
        SetName(OwnerList != nullptr && !Kept.empty() ? FreeNameFor(Kept) : Kept);
    } else {
        Macro.Error(GetDescription() + " (" + GetName() + ") does not have any associated funtions");
    }
    return true;
}

void TGeometry::Transform(const TMMatrix&) {}

void TGeometry::Assign(const TGeometry& Source) {
    if (LastGoodBlockDeferred) TakeLastGoodBlock();
    // A hidden entity stays unselected (an undo of an edit made before it was hidden brings back the
    // selection it had then): nothing could deselect it, and it would go with the next deletion unseen.
    StoreSelected(Source.Selected && DisplayState != dsHidden);
    Color = Source.Color;
    StoreName(Source.Name.Text());
    if (Source.DrawContours())
        Contours().SetVisible(true);
    else if (DrawContours())
        Contours().SetVisible(false);
    // A copy or an undo snapshot keeps everything the entity's block keeps.
    SetMirrored(Source.Mirrored());
}

void TGeometry::SelectAllPoints() {
    if (!Editing()) return;
    for (int I = 0; I < GetPointCount(); ++I) PointInfo(I, nullptr).SetSelected(true);
    Redraw();
}

double TGeometry::DistanceToPoint(TPoint ScreenPoint, IGraphics& View) {
    double Best = 1e33;
    if (DisplayState == dsHidden) return Best;
    for (int I = 0; I < GetPointCount(); ++I) {
        const TPoint P = PointInfo(I, &View).GetScreenPoint();
        Best = std::min(Best, std::hypot(double(P.X) - ScreenPoint.X, double(P.Y) - ScreenPoint.Y));
    }
    return Best;
}

bool TGeometry::InRect(const TRect& Rect, IGraphics& View) {
    if (DisplayState == dsHidden) return false;
    for (int I = 0; I < GetPointCount(); ++I) {
        const TPoint P = PointInfo(I, &View).GetScreenPoint();
        if (P.X >= Rect.Left && P.X < Rect.Right && P.Y >= Rect.Top && P.Y < Rect.Bottom) return true;
    }
    return false;
}



std::unique_ptr<TPolyline> TGeometry::IntersectPlane(const TMPlane&) { return nullptr; }

namespace {
bool ListAccepts(const TGeometryList* List) { return List != nullptr && !List->Updating(); }
}  // namespace

void TGeometry::Redraw() {
    if (!ListAccepts(OwnerList)) return;
    if (DisplayState == dsRendered)
        OwnerList->InvalidateGeometry(*this);
    else
        OwnerList->DrawGeometry(*this);
}

void TGeometry::DrawInColor(TColor Colour, IGraphics& View) {
    if (!ListAccepts(OwnerList)) return;
    const TColor Own = Color;
    Color = Colour;
    try {
        View.SetLineColor(Colour);
        Draw(View);
    } catch (...) {
        Color = Own;
        throw;
    }
    Color = Own;
}

void TGeometry::DrawHighlighted(IGraphics&) {}

void DrawHighlightOverlay(const TGeometry& Entity, IGraphics& View, const std::function<void()>& Draw) {
    struct TWidthReset {
        IGraphics& View;
        ~TWidthReset() { View.SetLineWidth(1); }
    };
    View.SetLineWidth(3);
    const TWidthReset Reset{View};
    View.SetLineColor(Entity.Colors().DrawColor());
    Draw();
}

void TGeometry::Undraw() {
    if (ListAccepts(OwnerList) && DisplayState != dsRendered) OwnerList->EraseGeometry(*this);
}

void TGeometry::RedrawView() {
    if (!ListAccepts(OwnerList)) return;
    if (RedrawingView) {
        // The list passed the request back (its view draws an overlay): rendering now would tear the
        // overlay and asking again would never end, so the views repaint when they are next idle.
        OwnerList->InvalidateViews();
        return;
    }
    RedrawingView = true;
    try {
        OwnerList->InvalidateGeometry(*this);
    } catch (...) {
        RedrawingView = false;
        throw;
    }
    RedrawingView = false;
}

void TGeometry::Draw(IGraphics&) {}
void TGeometry::DrawOutline(IGraphics&) {}
void TGeometry::DrawSimplified(IGraphics&) {}

void TGeometry::DrawBox(IGraphics& View) {
    const TMBox B = GetExtents();
    if (BoxHasArea(B)) DrawBoxEdges(B, View);
}

void TGeometry::SaveToText(TTextWriter&) {}
void TGeometry::LoadFromText(TTextReader&) {}
std::unique_ptr<TPolygonList> TGeometry::CreatePolygonRepresentation(std::uint8_t) { return nullptr; }


double TGeometry::Expression(const std::string&) {
    throw EError("Entry into TGeometry.Expression, This should not happen");
}

void TGeometry::DeleteSelectedPoints() {}

void TGeometry::FreeFrame() {
    if (!Rare) return;
    delete Rare->Frame;
    Rare->Frame = nullptr;
}

void TGeometry::UpdateFrame() {
    if (IGeometryFrame* Frame = GetFrame(); Frame != nullptr && Frame->IsDefaultFrame()) Frame->Refresh();
}

void TGeometry::CreateRenderer() {}

void TGeometry::DrawRendered(IGraphics& View) {
    IShadedRenderer* Renderer = GetRenderer();
    if (Renderer == nullptr) {
        Draw(View);
        return;
    }
    Renderer->SetMaterial(Color, clWhite, 110);
    View.RenderObject(*Renderer);
}

void TGeometry::FreeRenderer() {
    if (Rare) Rare->Renderer.reset();
}

void TGeometry::UpdateRenderer() {
    IShadedRenderer* Renderer = GetRenderer();
    if (Renderer == nullptr) return;
    Renderer->SetMirrored(Mirrored());
    Renderer->Rebuild();
}

void TGeometry::Query(TGeometryQuery&) {}
void TGeometry::HandleMessage(TGeoMessage&) {}

void TGeometry::SetRenderer(std::unique_ptr<IShadedRenderer> Value) {
    if (Value || Rare) MakeRare().Renderer = std::move(Value);
}

void TGeometry::SetHighlighted(bool Value) {
    if (Value == Highlighted) return;
    Highlighted = Value;
    Redraw();
}

void TGeometry::SetEditing(bool Value) {
    if (OwnerList == nullptr) return;
    if (Value && !Editing())
        OwnerList->SetEditedGeometry(this);
    else if (!Value && Editing())
        OwnerList->SetEditedGeometry(nullptr);
}

void TGeometry::SetMirrored(bool Value) {
    if (Value == Mirrored()) return;
    RecordChange();
    // The mirrored copy must disappear from the views while it is still drawn.
    if (Mirrored()) Undraw();
    if (Value)
        State |= gsMirrored;
    else
        State &= static_cast<std::uint16_t>(~gsMirrored);
    MarkChanged();
    Redraw();
}

TGeometryContours& TGeometry::Contours() {
    TRareParts& R = MakeRare();
    if (!R.ContourRepresentation) R.ContourRepresentation = std::make_unique<TGeometryContours>(*this);
    return *R.ContourRepresentation;
}

bool TGeometry::DrawContours() const {
    return Rare && Rare->ContourRepresentation && Rare->ContourRepresentation->GetVisible();
}

void TGeometry::SetDrawContours(bool Value) {
    TGeometryContours& C = Contours();
    if (C.GetVisible() == Value) return;
    RecordChange();
    if (Value)
        State |= gsContours;
    else
        State &= static_cast<std::uint16_t>(~gsContours);
    C.SetVisible(Value);
    InvalidateViews();
    RefreshFrame();
}

TPointInfo& TGeometry::PointInfo(int Index, IGraphics* View) {
    // Made on first use rather than in the constructor, so that a derived class's handle type is used.
    TRareParts& R = MakeRare();
    if (!R.SharedPointInfo) R.SharedPointInfo = CreatePointInfo();
    R.SharedPointInfo->Index = Index;
    GetPointInfo(Index, *R.SharedPointInfo, View);
    return *R.SharedPointInfo;
}

TMBox TGeometry::GetExtents() {
    if (!BoxHasArea(Extents)) UpdateExtents();
    return Extents;
}

void TGeometry::UpdateExtents() {
    // Entities on the clipboard are never drawn; their extents stay as they came.
    if (OwnerList != nullptr && OwnerList == GClipboard) return;
    Extents = CalculateExtents();
}

TMBox TGeometry::GetFocusExtents(IGraphics& View) {
    const TMBox B = GetSelectionExtents(View);
    return BoxHasArea(B) ? B : GetExtents();
}

void TGeometry::BeginChange() {
    RecordChange();
    NotifyObservers([](TGeometryObserver& O) { O.DoChanging(); });
}

void TGeometry::RecordChange() {
    if (LastGoodBlockDeferred) TakeLastGoodBlock();
    if (OwnerList != nullptr && HasCapability(cpUndoable)) OwnerList->BeforeChange(*this);
}

const std::string& TGeometry::LastGoodBlock() const {
    static const std::string None;
    return Rare ? Rare->KeptBlock : None;
}

void TGeometry::KeepLastGoodBlock(std::string_view Block) {
    LastGoodBlockDeferred = WritesItsBlockFromState();
    if (!LastGoodBlockDeferred)
        MakeRare().KeptBlock.assign(Block);
    else if (Rare)
        std::string().swap(Rare->KeptBlock);
}

void TGeometry::TakeLastGoodBlock() {
    LastGoodBlockDeferred = false;
    TTextWriter Out;
    try {
        SaveToText(Out);
    } catch (const std::exception&) {
        // It was written whole when last read or saved and has not changed since: only a change that
        // bypassed RecordChange gets here, and then there is no good block to keep.
        return;
    }
    MakeRare().KeptBlock = Out.Text();
}

void TGeometry::RecordFollowingChange() {
    if (LastGoodBlockDeferred) TakeLastGoodBlock();
    if (OwnerList != nullptr && HasCapability(cpUndoable)) OwnerList->BeforeFollowingChange(*this);
}

void TGeometry::MarkChanged() {
    if (ChangePending) return;
    ChangePending = true;
    if (HoldingList != nullptr) HoldingList->ChangesWaiting = true;
    if (OwnerList != nullptr) OwnerList->SetChanged();
    InvalidateRepresentations();
    NotifyObservers([](TGeometryObserver& O) { O.Modified(); });
    // The entities inside closed groups that name it have no link to hear it by.
    if (!Name.empty() && OwnerList != nullptr) TellNamedTargetModified(*this);
}

void TGeometry::EndChange() {
    MarkChanged();
    if (ListAccepts(OwnerList)) ApplyChange();
}

void TGeometry::ApplyChange() {
    if (!ChangePending || (State & (gsDragging | gsKeyMoving))) return;
    ChangePending = false;
    Recalculate();
    UpdateExtents();
    if (ListAccepts(OwnerList)) SendMessage(std::make_unique<TGeoGeometryChange>());
    if (GetFrame() != nullptr) UpdateFrame();
    NotifyObservers([](TGeometryObserver& O) { O.DoChanged(); });
}

void TGeometry::NotifyOwner() {
    if (OwnerList != nullptr) OwnerList->NotifyChange();
}

void TGeometry::RefreshFrame() {
    if (GetFrame() != nullptr) UpdateFrame();
}

void TGeometry::BeginListUpdate(std::uint8_t Flags) {
    if (OwnerList != nullptr) OwnerList->BeginUpdate(Flags);
}

void TGeometry::EndListUpdate() {
    if (OwnerList != nullptr) OwnerList->EndUpdate();
}

void TGeometry::SendMessage(std::unique_ptr<TGeoMessage> Message) {
    if (!Message) return;
    Message->SenderGeometry = this;
    Message->SenderList = nullptr;
    if (OwnerList != nullptr) OwnerList->SendMessage(std::move(Message));
}

void TGeometry::AddObserver(TGeometryObserver* Observer) {
    if (Observer != nullptr) MakeRare().Observers.push_back(Observer);
}

void TGeometry::RemoveObserver(TGeometryObserver* Observer) {
    if (!Rare) return;
    std::vector<TGeometryObserver*>& Observers = Rare->Observers;
    const auto Found = std::find(Observers.begin(), Observers.end(), Observer);
    if (Found != Observers.end()) Observers.erase(Found);
}

void TGeometry::AddReference(TGeometryReference* Reference) { MakeRare().References.push_back(Reference); }

void TGeometry::RemoveReference(TGeometryReference* Reference) {
    if (!Rare) return;
    // From the back: a list of references frees them last first.
    std::vector<TGeometryReference*>& References = Rare->References;
    const auto Found = std::find(References.rbegin(), References.rend(), Reference);
    if (Found != References.rend()) References.erase(std::next(Found).base());
}

void TGeometry::BindReferences() {
    if (!Rare || OwnerList == nullptr) return;
    // Linking fires no event and leaves this list as it is; the walk by index stays safe all the same.
    for (std::size_t I = 0; I < Rare->References.size(); ++I) Rare->References[I]->Bind();
}

void TGeometry::AddInfoMessage(TInfoMessage Message) {
    if (OwnerList == nullptr) return;
    Message.Sender = this;
    OwnerList->AddInfoMessage(Message);
    if (TObjectInfo* Info = OwnerList->GetTracker().FindInfo(this)) Info->Name = GetName();
}

void TGeometry::ClearInfoMessages() {
    if (OwnerList != nullptr) OwnerList->ClearInfoMessages(*this);
}

bool TGeometry::KeptAsReadInstead() {
    return OwnerList != nullptr && OwnerList->KeepInsteadOfDeleting && OwnerList->KeepInsteadOfDeleting(*this);
}

void TGeometry::DeleteFromList() {
    if (OwnerList == nullptr || OwnerList->KeepsEntities()) return;
    OwnerList->DeleteGeometry(this);
}

std::unique_ptr<TGeometry> TGeometry::Clone() const {
    if (!HasCapability(cpUndoable) || !GGeometryClasses) return nullptr;
    return GGeometryClasses->Clone(*this);
}

bool TGeometry::CanPick(int Mode) const {
    if (DisplayState == dsHidden) return false;
    if (Mode == 0) return HasCapability(cpClickPick);
    if (Mode == 1) return HasCapability(cpRectPick);
    return false;
}

void TGeometry::DrawEntity(IGraphics& View) {
    if (!ListAccepts(OwnerList)) return;
    // Drawing always shows the present state.
    ApplyChange();
    View.SetLineColor(Colors().DrawColor());
    switch (DisplayState) {
        case dsNormal:
            Draw(View);
            break;
        case dsBox:
            DrawBox(View);
            break;
        case dsRendered:
            // An entity without extents of its own (a plane) marks its selection itself.
            if (Selected && GetExtents().Max.X >= GetExtents().Min.X) DrawBoxCorners(GetExtents(), View);
            DrawRendered(View);
            break;
        default:
            break;
    }
    View.SetLineColor(Colors().DrawColor());
}

void TGeometry::Erase(IGraphics& View) {
    if (!ListAccepts(OwnerList)) return;
    View.SetLineColor(Colors().BackColor());
    if (DisplayState == dsNormal)
        DrawOutline(View);
    else if (DisplayState == dsBox)
        DrawBox(View);
    View.SetLineColor(Colors().DrawColor());
}

void TGeometry::DrawPreview(IGraphics& View) {
    if (!ListAccepts(OwnerList)) return;
    // Points are quick only for small documents; beyond 500 entities every entity shows its box.
    if (DisplayState == dsNormal) {
        if (OwnerList->Count() <= 500)
            DrawSimplified(View);
        else
            DrawBox(View);
    } else if (DisplayState == dsBox || DisplayState == dsRendered) {
        DrawBox(View);
    }
}

void TGeometry::InvalidateViews() {
    if (ListAccepts(OwnerList)) OwnerList->InvalidateViews();
}

void TGeometry::OfferSnapPoints(TGeometrySnapInfo& Request) {
    if (DisplayState != dsHidden) AddSnapPoints(Request);
}

TMenuItem* TGeometry::PopupMenu() {
    if (GetPopupRoot() == nullptr) {
        CreatePopupMenu();
    } else {
        SendMessage(std::make_unique<TGeoClearSarnovaPopup>());
        if (TMenuItem* Root = GetPopupRoot()) UpdateMenuItems(*Root);
    }
    return GetPopupRoot();
}

void TGeometry::CreatePopupMenu() {
    if (GetPopupRoot() != nullptr) return;
    TRareParts& R = MakeRare();
    R.PopupRoot = std::make_unique<TMenuItem>(GetDescription());
    R.LastMenuItem = nullptr;
    if (HasCapability(cpPointEditing)) AddMenuItem("Edit", [this](TMenuItem&) { ToggleEditing(); });
    AddMenuItem("Show Attributes...", [this](TMenuItem&) { ShowAttributes(); });
    AddMenuItems(*R.PopupRoot);
    if (R.PopupRoot->Count() == 0) {
        FreePopupMenu();
        return;
    }
    R.PopupRoot->Items(0).Default = true;
    R.PopupRoot->ImageIndex = GetClass().GetImageIndex();
}

void TGeometry::FreePopupMenu() {
    if (!Rare) return;
    Rare->PopupRoot.reset();
    Rare->LastMenuItem = nullptr;
}

std::function<void(TMenuItem&)> TGeometry::RefusableCommand(std::function<void(TMenuItem&)> OnClick) {
    if (!OnClick) return OnClick;
    // The list is looked up when the item is clicked: the entity may have moved since the menu was
    // made. The command may free the entity (a conversion replaces it), so nothing of it is used after.
    return [this, Command = std::move(OnClick)](TMenuItem& Item) {
        TGeometryList* List = OwnerList;
        if (List == nullptr)
            Command(Item);
        else
            List->RunRefusable([&] { Command(Item); });
    };
}

TMenuItem* TGeometry::AddMenuItem(const std::string& Caption, std::function<void(TMenuItem&)> OnClick) {
    TMenuItem* Root = GetPopupRoot();
    if (Root == nullptr) return nullptr;
    Rare->LastMenuItem = &Root->Add(Caption, RefusableCommand(std::move(OnClick)));
    return Rare->LastMenuItem;
}

TMenuItem* TGeometry::AddSubMenuItem(const std::string& Caption, std::function<void(TMenuItem&)> OnClick) {
    if (!Rare || Rare->LastMenuItem == nullptr) return nullptr;
    return &Rare->LastMenuItem->Add(Caption, RefusableCommand(std::move(OnClick)));
}

void TGeometry::ShowAttributes() { SendMessage(std::make_unique<TGeoShowAttributesPanel>()); }

IGeometryFrame* TGeometry::CreateFrameFor(void* Owner) {
    IGeometryFrame* Frame = CreateFrame(Owner);
    if (Frame != nullptr || Rare) MakeRare().Frame = Frame;
    return Frame;
}

void TGeometry::StoreName(const std::string& Value) {
    // The list finds the entity under the name it indexed it by.
    if (HoldingList != nullptr) HoldingList->UnindexName(*this);
    Name = Value;
    if (HoldingList != nullptr) HoldingList->IndexName(*this);
}

void TGeometry::StoreSelected(bool Value) {
    if (Selected == Value) return;
    Selected = Value;
    if (HoldingList != nullptr) HoldingList->SelectionChanged(*this);
}

}  // namespace sarnova
