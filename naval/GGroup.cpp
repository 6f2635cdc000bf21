#include "naval/GGroup.h"

#include <algorithm>
#include <set>
#include <span>
#include <string_view>
#include <utility>

#include "curvenet/GXTSurface.h"
#include "curvenet/XTNode.h"
#include "entities/GImage.h"
#include "document/GeometryClasses.h"
#include "document/GeometryFile.h"
#include "document/GeometryList.h"
#include "document/MemberLists.h"
#include "document/GeometryQuery.h"
#include "document/GeometryReference.h"
#include "document/UndoStep.h"
#include "foundation/BlockCount.h"
#include "foundation/TextUtils.h"
#include "foundation/GeomBox.h"
#include "foundation/Errors.h"
#include "foundation/Console.h"
#include "foundation/NumberText.h"
#include "foundation/MacroFile.h"
#include "foundation/TextFile.h"
#include "foundation/ThenClose.h"
#include "naval/GOpening.h"
#include "platform/Menu.h"

namespace sarnova {

namespace {

void WriteConsole(const std::string& Text) {
    if (GConsole) GConsole->WriteLine(Text);
}

bool IsGroup(const TGeometry& Entity) { return dynamic_cast<const TGeoGroup*>(&Entity) != nullptr; }

// The selected entities of List that are not groups, in list order.
std::vector<TGeometry*> SelectedOtherThanGroups(TGeometryList& List) {
    std::vector<TGeometry*> Selected;
    for (int I = 0; I < List.Count(); ++I)
        if (TGeometry& E = List.Items(I); E.GetSelected() && !IsGroup(E)) Selected.push_back(&E);
    return Selected;
}

// The value of a block line read by position: the text after its first "=" (the whole line when it
// has none), at most 255 characters.
std::string PositionalValue(const std::string& Line) {
    const auto Equals = Line.find('=');
    return Trim(std::string(KeyValueText(std::string_view(Line).substr(Equals == std::string::npos ? 0 : Equals + 1))));
}

// A name line read by position: the text after its first "=" as written (NameAsWritten); a line set out
// by hand with a blank before the "=" is trimmed, as any key line.
std::string NameValue(const std::string& Line) {
    const auto Equals = Line.find('=');
    if (Equals != std::string::npos && Equals > 0 && (Line[Equals - 1] == ' ' || Line[Equals - 1] == '\t'))
        return PositionalValue(Line);
    return NameAsWritten(std::string_view(Line).substr(Equals == std::string::npos ? 0 : Equals + 1));
}

int ReadCount(TTextReader& In) { return StrToInt(PositionalValue(In.ReadLine())); }

// The keys of a group's header and of an open group's member count.
constexpr std::string_view GroupKeys[] = {"NAME", "NUMPARAMETERS", "NUMOBJECTS"};

int ReadCount(TTextReader& In, std::string_view Key) { return StrToInt(PositionalValue(ReadKeyLine(In, Key, GroupKeys))); }

// Count parameter lines as stored.
void ReadParameters(TTextReader& In, int Count, std::vector<std::string>& Parameters) {
    Parameters.clear();
    for (int I = 0; I < Count && !In.Eof(); ++I) Parameters.push_back(In.ReadLine());
}

// One bracket of List with flags 3 around Body, closed also when Body throws.
template <class F>
void InListUpdate(TGeometryList* List, F Body) {
    if (List == nullptr) {
        Body();
        return;
    }
    List->BeginUpdate(ufEndEditing | ufHourGlass);
    ThenClose(Body, [List] { List->EndUpdate(); });
}

// The same bracket whose close never fails: the rebuild as it closes meets failures that Body's own
// rebuild let pass, and what Body made is kept.
template <class F>
void InListUpdateClosingQuietly(TGeometryList& List, F Body) {
    List.BeginUpdate(ufEndEditing | ufHourGlass);
    ThenClose(Body, [&List] {
        try {
            List.EndUpdate();  // closes the bracket also when it fails
        } catch (...) {
        }
    });
}

// The group name of a CLOSEDGROUP or OPENGROUP line: the text one character past the keyword.
std::string GroupNameOf(const std::string& Line, const std::string& Keyword) {
    const std::string Start = Trim(Line);
    return Start.size() > Keyword.size() + 1 ? Trim(std::string(KeyValueText(std::string_view(Start).substr(Keyword.size() + 1))))
                                             : std::string();
}

// Reads the lines of a group block after its opening line up to "END": parameter lines go to the
// group, the other lines to Line (upper-cased). Raises "No END for GROUP <Name>" at BlockLine when
// the file ends first; a last line that is not "END" is not taken.
template <class F>
void ReadGroupBlock(TMacroFile& Macro, TGeoGroup& Group, const std::string& Name, F Line) {
    const int BlockLine = Macro.GetCursor();
    bool Ended = false;
    while (!Macro.Eof()) {
        const std::string Read = Macro.NextLine();
        const std::string U = UpperCase(Read);
        if (U == "END") {
            Ended = true;
            break;
        }
        if (Macro.Eof()) break;
        if (U.find('=') != std::string::npos)
            Group.Parameters.push_back(Read);
        else
            Line(U);
    }
    if (!Ended) Macro.ErrorAtLine("No END for GROUP " + Name, BlockLine);
}

// A new group of kind T named by the macro's current line when its first word is Keyword; nullptr
// for any other line.
template <class T>
std::unique_ptr<T> StartGroupBlock(TMacroFile& Macro, const std::string& Keyword, std::string& Name) {
    const std::string Line = Macro.GetCurrentLine();
    if (UpperCase(ExtractWord(Line, 1)) != Keyword) return nullptr;
    Name = GroupNameOf(Line, Keyword);
    // Refused before any member is named, as AddSayingRename would refuse it.
    CheckTypedName(Name);
    auto Group = std::make_unique<T>();
    Group->SetName(Name);
    WriteConsole("Creating Group " + Name + "...");
    return Group;
}

// What a copy of a network curve raises when a point of it rests on a curve it cannot find.
const std::string BeadUnresolved = "TXTReferencePoint.ValidateReferences - Point Reference could not be resolved";

// The refusal, in the user's words, of taking Entity into Group for Error, which its copy raised on
// joining the members (a point of a network curve resting on a curve outside the group).
std::string MemberRefusal(const TGeometry& Entity, const TGeometry& Group, const std::string& Error) {
    const bool Bead = Error == BeadUnresolved;
    return Entity.DescribedName() + " cannot be taken into group " + Group.GetName() + ": " +
           (Bead ? "a point of it rests on a curve that stays outside the group" : ReadErrorInWords(Error));
}

// Whether Entity is among Taken, or stands in Group or in a closed group among Taken, at any depth:
// where Taken goes into Group, it is inside Group.
bool EndsInside(const TGeometry& Entity, const TGeometry& Group, const std::vector<TGeometry*>& Taken) {
    const TGeometry* At = &Entity;
    for (int Depth = 0; Depth < 64 && At != nullptr; ++Depth) {
        if (At == &Group || std::find(Taken.begin(), Taken.end(), At) != Taken.end()) return true;
        const TGeometryList* List = At->GetOwnerList();
        At = List != nullptr ? GroupOfMemberList(*List) : nullptr;
    }
    return false;
}

// The network curve, not inside Group once Taken is (EndsInside), that a point of Entity's network
// curve rests on; nullptr when none does (a surface may be taken without its curves: it finds them
// around the group).
const TGeometry* HostOutside(TGeometry& Entity, const TGeometry& Group, const std::vector<TGeometry*>& Taken) {
    const TXTNode* Node = XTNodeOf(Entity, false);
    if (Node == nullptr || dynamic_cast<const TGeoXTSurface*>(&Entity) != nullptr) return nullptr;
    for (int I = 0; I < Node->Inputs().Count(); ++I) {
        const TXTReference* Reference = Node->Inputs().Items(I);
        const TXTNode* Input = Reference != nullptr ? Reference->CurrentTarget() : nullptr;
        const auto* Host = Input != nullptr ? dynamic_cast<const TGeometry*>(Input->Manager) : nullptr;
        if (Host != nullptr && Host != &Entity && !EndsInside(*Host, Group, Taken)) return Host;
    }
    return nullptr;
}

// The entity that keeps Entity's network curve out of Group when Taken goes in: one whose network
// curve rests on it, or whose network surface is made on it, that is not inside Group once Taken is
// (EndsInside); or a network surface made on it that stands in Group already, whose curves would lose
// it as it leaves for the group. nullptr when none does (or Entity holds no network node).
const TGeometry* RestingOutside(TGeometry& Entity, const TGeometry& Group, const std::vector<TGeometry*>& Taken) {
    const TXTNode* Node = XTNodeOf(Entity, false);
    if (Node == nullptr) return nullptr;
    for (int I = 0; I < Node->Dependents().Count(); ++I) {
        const TXTReference* Reference = Node->Dependents().Items(I);
        const TXTNode* Owner = Reference != nullptr ? Reference->GetOwner() : nullptr;
        const auto* Holder = Owner != nullptr ? dynamic_cast<const TGeometry*>(Owner->Manager) : nullptr;
        if (Holder == nullptr || Holder == &Entity) continue;
        if (!EndsInside(*Holder, Group, Taken)) return Holder;
        if (dynamic_cast<const TGeoXTSurface*>(Holder) != nullptr && EndsInside(*Holder, Group, {})) return Holder;
    }
    return nullptr;
}

// The entity made on Entity (a patch, ruled or extruded surface on its curve) that is not inside Group
// once Taken is (EndsInside): it names the curve from around the group, where the group's members cannot
// be found, and would lose its surface. nullptr when none is. One that misses another of its curves has
// no surface to lose; a group taken in is not looked at: what is made on one of its members already
// stands where it cannot reach it.
const TGeometry* MadeOnOutside(const TGeometry& Entity, const TGeometry& Group, const std::vector<TGeometry*>& Taken) {
    if (IsGroup(Entity)) return nullptr;
    for (const TGeometry* Holder : Entity.EntitiesMadeOnThis())
        if (!EndsInside(*Holder, Group, Taken) && Holder->FindsEveryEntityItIsMadeOn()) return Holder;
    return nullptr;
}

// What Entity is made on that is not inside Group once Taken is (EndsInside), where Entity finds what it
// is made on only beside it; nullptr when it reaches around its group or nothing stays out. One that
// misses a curve already has no surface to lose.
const TGeometry* MadeOnLeftOutside(const TGeometry& Entity, const TGeometry& Group, const std::vector<TGeometry*>& Taken) {
    if (!Entity.FindsWhatItIsMadeOnBesideItOnly() || !Entity.FindsEveryEntityItIsMadeOn()) return nullptr;
    for (const TGeometry* Target : Entity.EntitiesItIsMadeOn())
        if (!EndsInside(*Target, Group, Taken)) return Target;
    return nullptr;
}

// Taken in the order in which each network curve goes before the curves it rests on (the others keep
// their order): a curve that leaves for the group frees the points of those still outside that rest on it.
std::vector<TGeometry*> RestingFirst(const std::vector<TGeometry*>& Taken) {
    std::vector<std::pair<int, TGeometry*>> Ranked;
    for (TGeometry* Entity : Taken) {
        const TXTNode* Node = Entity != nullptr ? XTNodeOf(*Entity, false) : nullptr;
        int Hosts = 0;
        for (TGeometry* Other : Taken) {
            const TXTNode* Host = Node != nullptr && Other != Entity ? XTNodeOf(*Other, false) : nullptr;
            if (Host != nullptr && Host != Node && Host->HasDependent(Node)) ++Hosts;
        }
        Ranked.emplace_back(Hosts, Entity);
    }
    std::stable_sort(Ranked.begin(), Ranked.end(), [](const auto& A, const auto& B) { return A.first > B.first; });
    std::vector<TGeometry*> Result;
    for (const auto& [Hosts, Entity] : Ranked) Result.push_back(Entity);
    return Result;
}

TGeometry* FindMacroEntity(TMacroFile& Macro, TGeometryList& List, const std::string& Name) {
    TGeometry* Entity = List.FindByName(Name);
    if (Entity == nullptr) Macro.Error(Name + " not found");
    return Entity;
}

}  // namespace

// ---- TGeoGroup ----

TGeoGroup::TGeoGroup() { SetName("Group1"); }

TGeoGroup::~TGeoGroup() = default;

std::string TGeoGroup::ParameterName(int Index) const {
    if (Index < 0 || Index >= static_cast<int>(Parameters.size())) return {};
    const std::string& Line = Parameters[static_cast<std::size_t>(Index)];
    return Line.substr(0, Line.find('='));
}

std::string TGeoGroup::ParameterValue(const std::string& Name) const {
    const std::string Key = UpperCase(Name);
    for (const std::string& Line : Parameters) {
        const auto Equals = Line.find('=');
        if (Equals != std::string::npos && UpperCase(Line.substr(0, Equals)) == Key) return Line.substr(Equals + 1);
    }
    return {};
}

template <class F>
void TGeoGroup::InDocumentChange(F Body) {
    // The document's bracket, also for a group inside another: the change is one undo step.
    InListUpdate(OutermostList(GetOwnerList()), [&] {
        BeginChange();
        Body();
        EndChange();
    });
}

void TGeoGroup::AddMemberByName(const std::string& Name) {
    if (GetOwnerList() == nullptr) return;
    if (TGeometry* Entity = GetOwnerList()->FindByName(Name)) AddMember(Entity);
}

void TGeoGroup::RemoveMemberByName(const std::string& Name) {
    if (TGeometry* Entity = FindMember(Name)) RemoveMember(Entity);
}

void TGeoGroup::RemoveMembers(const std::vector<TGeometry*>& Members) {
    TGeometryList* Around = GetOwnerList();
    const bool Nested = Around != nullptr && GroupOfMemberList(*Around) != nullptr;
    // One step with the removal: a group inside another left empty leaves it, as one at the top leaves
    // the document (kept, it would be written as a block that every reading calls damaged).
    InListUpdate(OutermostList(Around), [&] {
        InDocumentChange([&] {
            for (TGeometry* Member : Members) {
                Member->SetSelected(false);
                RemoveMember(Member);
            }
        });
        if (Nested && GetMemberCount() == 0) DeleteFromList();
    });
}

void TGeoGroup::AddParameter() {
    BeginChange();
    Parameters.push_back("NewParameter" + std::to_string(Parameters.size() + 1) + "=");
    EndChange();
}

void TGeoGroup::DeleteParameter(int Index) {
    if (Index < 0 || Index >= static_cast<int>(Parameters.size())) return;
    BeginChange();
    Parameters.erase(Parameters.begin() + Index);
    EndChange();
}

void TGeoGroup::SetParameter(int Index, const std::string& Name, const std::string& Value) {
    if (Index < 0 || Index >= static_cast<int>(Parameters.size())) return;
    BeginChange();
    Parameters[static_cast<std::size_t>(Index)] = Name + "=" + Value;
    EndChange();
}

void TGeoGroup::Assign(const TGeometry& Source) {
    TGeometry::Assign(Source);
    if (const auto* Other = dynamic_cast<const TGeoGroup*>(&Source)) Parameters = Other->Parameters;
}

void TGeoGroup::AfterListChange() {
    if (GetOwnerList() == nullptr || GetOwnerList() == GClipboard) return;
    // A step of undo or redo gives a closed group's members back as the edit left them, an empty group
    // among them too (a file reads it back so).
    if (GroupOfMemberList(*GetOwnerList()) != nullptr && InUndoOrRedoStep(GetOwnerList())) return;
    if (GetMemberCount() == 0 && !KeptAsReadInstead()) {
        // The open groups beside it that held it: one it leaves empty goes as it goes, also when the
        // list has checked it already (an open group listed after its member is checked before it).
        TGeometryList* List = GetOwnerList();
        std::vector<TGeoOpenGroup*> Holders;
        for (int I = 0; I < List->Count(); ++I)
            if (auto* Open = dynamic_cast<TGeoOpenGroup*>(&List->Items(I)); Open != nullptr && Open != this)
                for (int M = 0; M < Open->GetMemberCount(); ++M)
                    if (Open->GetMember(M) == this) Holders.push_back(Open);
        DeleteFromList();
        for (TGeoOpenGroup* Open : Holders)
            if (List->IndexOf(Open) >= 0 && Open->GetMemberCount() == 0) Open->AfterListChange();
    }
}

IGeometryFrame* TGeoGroup::CreateFrame(void* Owner) {
    if (IGeometryFrame* Frame = CreateGeometryFrame(GroupFrameName, *this, Owner)) return Frame;
    return TGeometry::CreateFrame(Owner);
}

void TGeoGroup::UpdateFrame() {
    if (IGeometryFrame* Frame = GetFrame(); Frame != nullptr && !Frame->IsDefaultFrame())
        Frame->Refresh();
    else
        TGeometry::UpdateFrame();
}

void TGeoGroup::SaveHeader(TTextWriter& Out, const std::string& Keyword) {
    Out.WriteLine("[" + Keyword + "]");
    Out.WriteLine("Name=" + GetName());
    Out.WriteLine("NumParameters=" + std::to_string(Parameters.size()));
    for (const std::string& Line : Parameters) Out.WriteLine(Line);
}

void TGeoGroup::LoadHeader(TTextReader& In) {
    // The parameters run to the header's end (a closed group's empty line, or its first member when
    // the empty line was lost) or to an open group's member count: a wrong count would take a member
    // for parameters, or leave parameters to be read as the members.
    static constexpr std::string_view MemberCount[] = {"NUMOBJECTS"};
    const bool Open = dynamic_cast<TGeoOpenGroup*>(this) != nullptr;
    CheckListCount(In, {.SkipLines = 1, .Names = true, .EndKeys = Open ? MemberCount : std::span<const std::string_view>()});
    SetName(NameValue(ReadKeyLine(In, "Name", GroupKeys)));
    ReadParameters(In, ReadCount(In, "NumParameters"), Parameters);
}

void TGeoGroup::AddSelectionMenuItems(TMenuItem& Menu, TGeometryList& List) {
    if (List.SelectedCount() <= 1) return;
    // Both group classes are asked: the second finds the items of the first, whatever the groups'
    // names. An item of another class ("Create XTSurface Group" on network curves) keeps none out.
    if (Menu.Find("Create Closed Group") != nullptr) return;
    std::vector<TGeoClosedGroup*> Closed;
    for (int I = 0; I < List.Count(); ++I)
        if (auto* Group = dynamic_cast<TGeoClosedGroup*>(&List.Items(I)); Group != nullptr && Group->GetSelected())
            Closed.push_back(Group);
    if (!Closed.empty() && Menu.Find("Explode " + Closed.front()->GetName()) != nullptr) return;
    if (Menu.Count() > 0) Menu.Add("-");
    for (TGeoClosedGroup* Group : Closed) {
        Menu.Add("Explode " + Group->GetName(), [Group](TMenuItem&) { Group->Explode(); });
        Menu.Add("Edit " + Group->GetName(), [Group](TMenuItem&) { Group->ToggleEditing(); });
    }
    if (!Closed.empty()) return;
    Menu.Add(NewGMenuItem("Create Closed Group", &List, [](TMenuItem& Sender) {
        if (TGeometryList* Document = GeometryListOf(Sender)) TGeoClosedGroup::CreateClosedGroup(*Document);
    }));
    Menu.Add(NewGMenuItem("Create Open Group", &List, [](TMenuItem& Sender) {
        if (TGeometryList* Document = GeometryListOf(Sender)) TGeoOpenGroup::CreateOpenGroup(*Document);
    }));
}

// ---- TGeoClosedGroup ----

TGeoClosedGroup::TGeoClosedGroup() : FMembers(std::make_unique<TGeometryList>()) {
    SetCapabilities(GetCapabilities() | cpUndoable);
    RegisterMemberList(*FMembers, *this);
}

TGeoClosedGroup::~TGeoClosedGroup() { UnregisterMemberList(*FMembers); }

TGeometry* TGeoClosedGroup::GetMember(int Index) { return &FMembers->Items(Index); }

TGeometry* TGeoClosedGroup::FindMember(const std::string& Name) { return FMembers->FindByName(Name); }

int TGeoClosedGroup::GetMemberCount() { return FMembers->Count(); }

void TGeoClosedGroup::RefuseLeavingRestingEntities(const std::vector<TGeometry*>& Taken) const {
    for (TGeometry* Entity : Taken) {
        if (Entity == nullptr) continue;
        // A ruled or extruded surface finds its curves only beside it: taken without one, it would
        // show nothing in the group.
        if (const TGeometry* Left = MadeOnLeftOutside(*Entity, *this, Taken))
            throw EError(Entity->DescribedName() + " cannot be taken into group " + GetName() + ": it is made on " +
                         Left->DescribedName() + ", which stays outside the group");
        // Also where the group stands in the document, from where a copy would still find the curve.
        if (HostOutside(*Entity, *this, Taken) != nullptr) throw EError(MemberRefusal(*Entity, *this, BeadUnresolved));
        const TGeometry* Resting = RestingOutside(*Entity, *this, Taken);
        if (Resting == nullptr) Resting = MadeOnOutside(*Entity, *this, Taken);
        if (Resting != nullptr)
            throw EError(Entity->DescribedName() + " cannot be taken into group " + GetName() + ": " + Resting->DescribedName() +
                         (EndsInside(*Resting, *this, {}) ? ", a member of the group, rests on it and would lose it"
                                                          : " rests on it and stays outside the group"));
    }
}

void TGeoClosedGroup::AddMember(TGeometry* Entity) {
    if (Entity == nullptr) return;
    if (TGeometryList* From = Entity->GetOwnerList(); From != nullptr && !FTaking) {
        TakeIn(*From, {Entity});
        return;
    }
    std::unique_ptr<TGeometry> Copy = Entity->Clone();
    if (!Copy) {
        // Taking it in would lose it: it stays in the document.
        WriteConsole("Warning: " + Entity->DescribedName() + " cannot be copied into group " + GetName() +
                     " and stays in the document");
        return;
    }
    TGeometry* const Copied = Copy.get();
    try {
        FMembers->Add(std::move(Copy));
    } catch (const EError& E) {
        // The entity stays where it was, and the group holds no copy of it.
        try {
            FMembers->DeleteGeometry(Copied);
        } catch (...) {
            // The refusal is what the user is told.
        }
        throw EError(MemberRefusal(*Entity, *this, E.what()));
    }
    // An open group names entities of the document only: it stops naming one taken into the group, in
    // the same undo step.
    for (TGeoOpenGroup* Open : FOpenGroupsLeft)
        if (Open->References().IndexOfGeometry(Entity) >= 0) {
            Open->BeginChange();
            while (Open->References().IndexOfGeometry(Entity) >= 0) Open->RemoveMember(Entity);
            Open->EndChange();
        }
    // What else names it outside the group (a patch on it) keeps the name: the member is the same entity.
    TGeometryList::ReleaseReferencesTo(*Entity);
    Entity->DeleteFromList();
    MarkChanged();
}

void TGeoClosedGroup::TakeIn(TGeometryList& From, const std::vector<TGeometry*>& Taken) {
    RefuseLeavingRestingEntities(Taken);
    const TFlagScope Taking(FTaking);
    FOpenGroupsLeft.clear();
    for (int I = 0; I < From.Count(); ++I)
        if (auto* Open = dynamic_cast<TGeoOpenGroup*>(&From.Items(I));
            Open != nullptr && std::find(Taken.begin(), Taken.end(), Open) == Taken.end())
            FOpenGroupsLeft.push_back(Open);
    struct TForget {
        std::vector<TGeoOpenGroup*>& Groups;
        ~TForget() { Groups.clear(); }
    } const Forget{FOpenGroupsLeft};
    // The list they leave hears of it once all are in (a group's members around this group, which no
    // bracket of the document holds, would check the entities left in it after each).
    InListUpdate(&From, [&] {
        TakeTogether([&] {
            // A network curve goes before the curves it rests on: one that leaves first would free the
            // points still outside that rest on it.
            for (TGeometry* Entity : RestingFirst(Taken))
                if (From.IndexOf(Entity) >= 0) AddMember(Entity);
        });
    });
}

void TGeoClosedGroup::AddSelected() {
    TGeometryList* Document = GetOwnerList();
    if (Document == nullptr) return;
    const std::vector<TGeometry*> Taken = SelectedOtherThanGroups(*Document);
    // Nothing to take is no edit: no step to undo.
    if (Taken.empty()) return;
    // A refusal leaves the document as it was, whoever clicked.
    Document->RunRefusable([&] { InDocumentChange([&] { TakeIn(*Document, Taken); }); });
    RefreshFrame();
}

void TGeoClosedGroup::RemoveMember(TGeometry* Entity) {
    FMembers->DeleteGeometry(Entity);
    MarkChanged();
}

void TGeoClosedGroup::ClearMembers() {
    FMembers->Clear();
    MarkChanged();
}

void TGeoClosedGroup::Explode() {
    TGeometryList* Document = GetOwnerList();
    if (Document == nullptr) return;
    FMembers->ClearSelection();
    InListUpdate(Document, [&] {
        // A member whose name an entity around the group bears (a file may hold both) is renamed first,
        // inside the group, to a name no entity of the document bears: the references among the members
        // follow it, those around the group keep naming their own entity, and no other member is renamed
        // as the copies are added.
        for (int I = 0; I < FMembers->Count(); ++I) {
            TGeometry& Member = FMembers->Items(I);
            const std::string Was = Member.GetName();
            if (Was.empty() || FindByNameOutward(*Document, Was) == nullptr) continue;
            Member.SetName(Document->UnclaimedName(Was));
            WriteConsole("The name " + Was + " of a member of " + GetName() + " is in use, the member is named " +
                         Member.GetName());
        }
        for (int I = 0; I < FMembers->Count(); ++I) {
            std::unique_ptr<TGeometry> Copy = FMembers->Items(I).Clone();
            if (Copy) Copy->TakenOutOfGroup(FMembers->Items(I));
            Document->Add(std::move(Copy));
        }
        DeleteFromList();
    });
}

void TGeoClosedGroup::TakeTogether(const std::function<void()>& Take) {
    InListUpdate(FMembers.get(), [&] {
        Take();
        // Made before the bracket closes, so that a member that cannot stand in the group is named.
        const TGeometry* Failed = nullptr;
        std::string Error;
        FMembers->ApplyChanges([&](TGeometry& Member, const std::exception& E) {
            if (Failed != nullptr) return;
            Failed = &Member;
            Error = E.what();
        });
        if (Failed != nullptr) throw EError(MemberRefusal(*Failed, *this, Error));
    });
}

void TGeoClosedGroup::CreateClosedGroup(TGeometryList& Document) {
    // Last to first: the members stand in reverse document order.
    std::vector<TGeometry*> Taken;
    for (int I = Document.Count() - 1; I >= 0; --I)
        if (TGeometry& E = Document.Items(I); E.GetSelected() && !IsGroup(E) && E.HasCapability(cpUndoable))
            Taken.push_back(&E);
    // A group of nothing (groups alone selected) would go again at once: no change, no step to undo.
    if (Taken.empty()) return;
    InListUpdate(&Document, [&] {
        auto Group = std::make_unique<TGeoClosedGroup>();
        Group->TakeIn(Document, Taken);
        Document.Add(std::move(Group));
    });
}

bool TGeoClosedGroup::CreateFromMacro(TMacroFile& Macro, TGeometryList& List) {
    std::string Name;
    std::unique_ptr<TGeoClosedGroup> Group = StartGroupBlock<TGeoClosedGroup>(Macro, "CLOSEDGROUP", Name);
    if (!Group) return false;
    // The members are taken only once the whole block has been read: a block that fails leaves every
    // entity it named in the document.
    std::vector<TGeometry*> Named;
    ReadGroupBlock(Macro, *Group, Name, [&](const std::string& U) {
        TGeometry* Entity = FindMacroEntity(Macro, List, U);
        if (std::find(Named.begin(), Named.end(), Entity) == Named.end()) Named.push_back(Entity);
    });
    Group->TakeIn(List, Named);
    AddSayingRename(List, std::move(Group));
    return true;
}

void TGeoClosedGroup::Assign(const TGeometry& Source) {
    TGeoGroup::Assign(Source);
    const auto* Other = dynamic_cast<const TGeoClosedGroup*>(&Source);
    if (Other == nullptr) return;
    if (GetOwnerList() != nullptr) {
        // The record that assigns them holds the group as it was already.
        HoldGroupRecords(*FMembers, true);
        ThenClose([&] { FMembers->TransferFrom(*Other->FMembers, tmCopyAll, true); }, [&] { HoldGroupRecords(*FMembers, false); });
        return;
    }
    // A copy outside the document (an undo record) holds members that may rest on entities around the
    // source group, which it cannot reach: one that fails to regenerate there is copied as it is.
    // The bracket's own rebuild as it closes meets the same failures: the copy keeps what it was given.
    InListUpdateClosingQuietly(*FMembers, [&] {
        FMembers->TransferFrom(*Other->FMembers, tmCopyAll, true);
        FMembers->ApplyChanges([](TGeometry&, const std::exception&) {});
    });
}

namespace {

// Puts the members of a cloned group, and of the closed groups among them, back in the order the
// clone reversed.
void UndoCloneOrder(TGeometryList& Members) {
    Members.Reverse();
    for (int I = 0; I < Members.Count(); ++I)
        if (auto* Inner = dynamic_cast<TGeoClosedGroup*>(&Members.Items(I))) UndoCloneOrder(Inner->Members());
}

}  // namespace

std::unique_ptr<TGeometry> TGeoClosedGroup::Replica() const {
    std::unique_ptr<TGeometry> Copy = Clone();
    if (auto* Group = dynamic_cast<TGeoClosedGroup*>(Copy.get())) UndoCloneOrder(Group->Members());
    return Copy;
}

TMBox TGeoClosedGroup::CalculateExtents() { return FMembers->GetExtents(); }

bool TGeoClosedGroup::IgnoresTransform() const {
    for (int I = 0; I < FMembers->Count(); ++I)
        if (const TGeometry& Member = FMembers->Items(I); Member.GetSelected()) {
            const auto* Group = dynamic_cast<const TGeoClosedGroup*>(&Member);
            if (Group != nullptr ? !Group->IgnoresTransform()
                                 : dynamic_cast<const TGeoOpenGroup*>(&Member) == nullptr &&
                                       dynamic_cast<const TGeoImagePlane*>(&Member) == nullptr)
                return false;
        }
    return true;
}

void TGeoClosedGroup::Transform(const TMMatrix& M) {
    if (IgnoresTransform()) return;
    BeginChange();
    FMembers->TransformSelected(M, false);
    EndChange();
}

void TGeoClosedGroup::Draw(IGraphics& View) {
    for (int I = 0; I < FMembers->Count(); ++I) FMembers->Items(I).Draw(View);
}

void TGeoClosedGroup::DrawOutline(IGraphics& View) {
    for (int I = 0; I < FMembers->Count(); ++I) FMembers->Items(I).DrawOutline(View);
}

double TGeoClosedGroup::DistanceToPoint(TPoint ScreenPoint, IGraphics& View) {
    double Nearest = 1e33;
    for (int I = 0; I < FMembers->Count(); ++I)
        Nearest = std::min(Nearest, FMembers->Items(I).DistanceToPoint(ScreenPoint, View));
    return Nearest;
}

bool TGeoClosedGroup::InRect(const TRect& Rect, IGraphics& View) {
    for (int I = 0; I < FMembers->Count(); ++I)
        if (FMembers->Items(I).InRect(Rect, View)) return true;
    return false;
}

void TGeoClosedGroup::Query(TGeometryQuery& Query) { FMembers->Query(Query, false); }

namespace {

void FindSurroundings(TGeometryList& Members, bool Recorded = false) {
    // Each member brought up to date is heard by the others once for its kind, after the walk: one by
    // one, a group of many patches would tell each of them of every other.
    Members.HoldChangeMessages();
    ThenClose(
        [&] {
            for (int I = 0; I < Members.Count(); ++I) {
                TGeoSurroundingsFound Message;
                Message.Recorded = Recorded;
                Members.Items(I).HandleMessage(Message);
            }
        },
        [&] { Members.ReleaseChangeMessages(); });
}

}  // namespace

void TGeoClosedGroup::SetOwnerList(TGeometryList* List) {
    TGeoGroup::SetOwnerList(List);
    MemberListPlaced(*this, List);
    if (List != nullptr) FindSurroundings(*FMembers);
}

namespace {

// The members, at any depth, that a change around the group reached (a curve they rest on was deleted,
// so that they wait to be brought up to date) are brought up to date and checked as the entities beside
// the group are at a change of their list: one left with nothing to show is removed and said at once, as
// at the top, not at its group's next change. The other members are left as they are.
void CheckMembersReached(TGeometryList& Members) {
    // Looked for afresh after each one: a member's removal may take others with it.
    const auto NextReached = [&Members]() -> TGeometry* {
        std::vector<const TGeometryList*> Lists = MemberListsWithin(Members);
        Lists.insert(Lists.begin(), &Members);
        for (const TGeometryList* List : Lists)
            for (int I = 0; I < List->Count(); ++I)
                if (List->Items(I).IsChangePending()) return &List->Items(I);
        return nullptr;
    };
    for (int Guard = 0; Guard < 100000; ++Guard) {
        TGeometry* Member = NextReached();
        if (Member == nullptr) return;
        TGeometryList* List = Member->GetOwnerList();
        try {
            Member->ApplyChange();
        } catch (const std::exception& Error) {
            if (GConsole) GConsole->WriteLine(Member->DescribedName() + ": " + Error.what());
            continue;
        }
        // A member held where it is (one being dragged) waits for its own time.
        if (Member->IsChangePending()) return;
        if (List != nullptr && List->IndexOf(Member) >= 0) Member->AfterListChange();
    }
}

// The closed groups among Members, at any depth, that an edit outside them emptied (their last member
// went with a curve around them) go as an emptied group at the top goes, innermost first, so that a group
// holding nothing but the emptied one goes with it: the file never holds an empty group the edit made.
void RemoveEmptiedGroups(TGeometryList& Members) {
    for (int I = Members.Count() - 1; I >= 0; --I) {
        if (I >= Members.Count()) continue;
        auto* Inner = dynamic_cast<TGeoClosedGroup*>(&Members.Items(I));
        if (Inner == nullptr) continue;
        RemoveEmptiedGroups(Inner->Members());
        if (Inner->GetMemberCount() == 0) Inner->TGeoGroup::AfterListChange();
    }
}

}  // namespace

void TGeoClosedGroup::AfterListChange() {
    if (GetOwnerList() != nullptr) {
        // After an edit of the list around the group (an Explode beside it puts out the curves a member
        // names), not after a step of undo or redo, which gives back what the members held.
        FindSurroundings(*FMembers, !InOrSettlingUndoStep(GetOwnerList()));
        CheckMembersReached(*FMembers);
        if (GetOwnerList() != GClipboard) RemoveEmptiedGroups(*FMembers);
    }
    TGeoGroup::AfterListChange();
}

void TGeoClosedGroup::HandleMessage(TGeoMessage& Message) {
    TGeoGroup::HandleMessage(Message);
    if (dynamic_cast<TGeoSelectClosedGroups*>(&Message) != nullptr) SetSelected(true);
    // A group inside another one: the lists around its members grew too.
    if (auto* Found = dynamic_cast<TGeoSurroundingsFound*>(&Message)) FindSurroundings(*FMembers, Found->Recorded);
}

void TGeoClosedGroup::AddMenuItems(TMenuItem& Root) {
    TGeoGroup::AddMenuItems(Root);
    Root.Add("-");
    Root.Add("Explode", [this](TMenuItem&) { Explode(); });
}

void TGeoClosedGroup::SaveToText(TTextWriter& Out) {
    SaveHeader(Out, GetKeyword());
    Out.WriteLine("");
    FMembers->SaveToText(Out);
    Out.WriteLine("[End Group]");
    Out.WriteLine("");
}

void TGeoClosedGroup::LoadFromText(TTextReader& In) {
    LoadHeader(In);
    FMembers->LoadMembersFromText(In);
}

// ---- TGeoOpenGroup ----

TGeoOpenGroup::TGeoOpenGroup() : FReferences(std::make_unique<TGeometryReferencesList>(this)) {
    SetCapabilities(GetCapabilities() | cpUndoable);
}

TGeoOpenGroup::~TGeoOpenGroup() {
    // Only linked members: the document may be freeing its entities around this group.
    for (int I = 0; I < FReferences->Count(); ++I)
        if (FReferences->Items(I).Assigned()) FReferences->Items(I).GetGeometry()->SetHighlighted(false);
}

TGeometry* TGeoOpenGroup::GetMember(int Index) { return FReferences->Items(Index).GetGeometry(); }

TGeometry* TGeoOpenGroup::FindMember(const std::string& Name) {
    TGeometryReference* Reference = FReferences->FindByName(Name);
    return Reference != nullptr ? Reference->GetGeometry() : nullptr;
}

int TGeoOpenGroup::GetMemberCount() { return FReferences->Count(); }

TGeometry* TGeoOpenGroup::MemberLeadingTo(const TGeometry* Target) {
    if (FWalking) return nullptr;
    FWalking = true;
    TGeometry* Found = nullptr;
    for (int I = 0; I < GetMemberCount() && Found == nullptr; ++I) {
        TGeometry* Member = GetMember(I);
        if (Member == nullptr) continue;
        auto* Inner = dynamic_cast<TGeoOpenGroup*>(Member);
        if (Member == Target || (Inner != nullptr && Inner->MemberLeadingTo(Target) != nullptr)) Found = Member;
    }
    FWalking = false;
    return Found;
}

void TGeoOpenGroup::AddMember(TGeometry* Entity) {
    if (Entity == nullptr) return;
    if (auto* Inner = dynamic_cast<TGeoOpenGroup*>(Entity);
        Entity == this || (Inner != nullptr && Inner->MemberLeadingTo(this) != nullptr)) {
        WriteConsole("Warning: group " + GetName() + " cannot hold " +
                     (Entity == this ? "itself" : Entity->GetName() + ", which holds it"));
        return;
    }
    // Listed twice, the member would be written twice, and every reopen would warn of the block.
    for (int I = 0; I < GetMemberCount(); ++I)
        if (GetMember(I) == Entity) {
            WriteConsole("Warning: group " + GetName() + " holds " + Entity->GetName() + " already");
            return;
        }
    if (Entity->GetName().empty()) {
        const std::string Base = Entity->GetClass().GetKeyword().substr(1);
        Entity->SetName(GetOwnerList() != nullptr ? GetOwnerList()->UnclaimedName(Base) : Base);
    }
    FReferences->AddGeometry(Entity);
    MarkChanged();
}

void TGeoOpenGroup::AddSelected() {
    TGeometryList* Document = GetOwnerList();
    if (Document == nullptr) return;
    const std::vector<TGeometry*> Taken = SelectedOtherThanGroups(*Document);
    // Nothing to add is no edit: no step to undo.
    if (Taken.empty()) return;
    InDocumentChange([&] {
        for (TGeometry* Entity : Taken) AddMember(Entity);
    });
    RefreshFrame();
}

void TGeoOpenGroup::RemoveMember(TGeometry* Entity) {
    FReferences->RemoveGeometry(Entity);
    MarkChanged();
}

void TGeoOpenGroup::ClearMembers() { FReferences->Clear(); }

void TGeoOpenGroup::CreateOpenGroup(TGeometryList& Document) {
    // A group of nothing (groups alone selected) would go again at once: no change, no step to undo.
    bool Any = false;
    for (int I = 0; I < Document.Count() && !Any; ++I) Any = Document.Items(I).GetSelected() && !IsGroup(Document.Items(I));
    if (!Any) return;
    InListUpdate(&Document, [&] {
        auto Group = std::make_unique<TGeoOpenGroup>();
        // Attached first, so that unnamed members are named uniquely in the document.
        Group->SetOwnerList(&Document);
        for (int I = 0; I < Document.Count(); ++I) {
            TGeometry& E = Document.Items(I);
            if (E.GetSelected() && !IsGroup(E)) Group->AddMember(&E);
        }
        Document.Add(std::move(Group));
    });
}

bool TGeoOpenGroup::CreateFromMacro(TMacroFile& Macro, TGeometryList& List) {
    std::string Name;
    std::unique_ptr<TGeoOpenGroup> Group = StartGroupBlock<TGeoOpenGroup>(Macro, "OPENGROUP", Name);
    if (!Group) return false;
    Group->SetOwnerList(&List);
    ReadGroupBlock(Macro, *Group, Name, [&](const std::string& U) {
        if (U.find("SELECT") != std::string::npos) {
            for (int I = 0; I < List.Count(); ++I)
                if (List.Items(I).GetSelected()) Group->AddMember(&List.Items(I));
        } else {
            Group->AddMember(FindMacroEntity(Macro, List, U));
        }
    });
    AddSayingRename(List, std::move(Group));
    return true;
}

void TGeoOpenGroup::Assign(const TGeometry& Source) {
    TGeoGroup::Assign(Source);
    if (const auto* Other = dynamic_cast<const TGeoOpenGroup*>(&Source)) FReferences->Assign(*Other->FReferences);
}

void TGeoOpenGroup::SetSelected(bool Value) {
    for (int I = 0; I < GetMemberCount(); ++I)
        if (TGeometry* Member = GetMember(I)) Member->SetHighlighted(Value);
    TGeoGroup::SetSelected(Value);
}

void TGeoOpenGroup::SetDisplayState(std::uint8_t Value) {
    if (!FWalking) {
        FWalking = true;
        for (int I = 0; I < GetMemberCount(); ++I)
            if (TGeometry* Member = GetMember(I); Member != nullptr && !Member->GetSelected())
                Member->SetDisplayState(Value);
        FWalking = false;
    }
    TGeoGroup::SetDisplayState(Value);
}

TMBox TGeoOpenGroup::CalculateExtents() {
    TMBox Box;
    InitEmptyBox(Box);
    if (FWalking) return Box;
    FWalking = true;
    for (int I = 0; I < GetMemberCount(); ++I)
        if (TGeometry* Member = GetMember(I); Member != nullptr && Member != this)
            Box = UniteBoxes(Box, Member->GetExtents());
    FWalking = false;
    return Box;
}

void TGeoOpenGroup::AfterListChange() {
    if (TGeometry* Member = MemberLeadingTo(this)) {
        WriteConsole("Warning: group " + GetName() + " holds itself" +
                     (Member == this ? "" : " through " + Member->GetName()) + ": " +
                     (Member == this ? "it" : Member->GetName()) + " was taken out of it");
        RemoveMember(Member);
    }
    // An empty group that an opening connects stays: the opening in any list of the document, its own,
    // one around the closed groups that hold it, or one inside or beside them. A copy away from the
    // document (an undo record's) keeps it as it is.
    if (GetMemberCount() == 0 && !GetName().empty()) {
        const TGeometryList* Root = GetOwnerList();
        for (int Depth = 0; Root != nullptr && Depth < 64; ++Depth) {
            const TGeometry* Group = GroupOfMemberList(*Root);
            if (Group == nullptr) break;
            if (Group->GetOwnerList() == nullptr) return;
            Root = Group->GetOwnerList();
        }
        if (Root != nullptr) {
            std::vector<const TGeometryList*> Lists = MemberListsWithin(*Root);
            Lists.insert(Lists.begin(), Root);
            for (const TGeometryList* List : Lists)
                for (int I = 0; I < List->Count(); ++I)
                    if (const auto* Opening = dynamic_cast<const TGeoOpening*>(&List->Items(I));
                        Opening != nullptr && Opening->ConnectsGroup(GetName()))
                        return;
        }
    }
    TGeoGroup::AfterListChange();
}

void TGeoOpenGroup::HandleMessage(TGeoMessage& Message) {
    TGeoGroup::HandleMessage(Message);
    if (dynamic_cast<TGeoSelectOpenGroups*>(&Message) != nullptr) SetSelected(true);
}

bool TGeoOpenGroup::ExecuteMacroCommand(TMacroFile& Macro) {
    // The command is the word after the ".", whole: "G1.NAME=ADDER" renames, it adds nothing.
    const std::string Key = MacroCommandKey(Macro.GetCurrentLine());
    const std::string Command = ExtractWord(Key, 1);
    if (Command != "ADD" && Command != "DELETE") return TGeoGroup::ExecuteMacroCommand(Macro);
    const std::string Line = Macro.GetCurrentLine();
    const auto Blank = Line.find(' ');
    const std::string Names = Blank == std::string::npos ? std::string() : Trim(Line.substr(Blank + 1));
    // One change of the group, so that one undo takes it back.
    InDocumentChange([&] {
        for (int I = 1; I <= WordCount(Names); ++I) {
            if (Command == "ADD")
                AddMemberByName(ExtractWord(Names, I));
            else
                RemoveMemberByName(ExtractWord(Names, I));
        }
    });
    return true;
}

void TGeoOpenGroup::SaveToText(TTextWriter& Out) {
    SaveHeader(Out, GetKeyword());
    Out.WriteLine("NumObjects=" + std::to_string(FReferences->Count()));
    for (int I = 0; I < FReferences->Count(); ++I) Out.WriteLine(FReferences->Items(I).GetName());
    Out.WriteLine("");
}

void TGeoOpenGroup::LoadFromText(TTextReader& In) {
    LoadHeader(In);
    // Checked against the names that follow before any is taken: a count too small would drop member
    // names, one too large would take lines of the next block for names. The names run to the block's
    // end, and may hold "=".
    CheckListCount(In, {.Names = true});
    const int Count = ReadCount(In, "NumObjects");
    FReferences->Clear();
    for (int I = 0; I < Count && !In.Eof(); ++I) FReferences->AddName(ListedNameAsWritten(In.ReadLine()));
}

// ---- TGeoOldGroupLoader ----

TGeoOldGroupLoader::TGeoOldGroupLoader() = default;

TGeoOldGroupLoader::~TGeoOldGroupLoader() {
    // Said on the console rather than raised: a destructor must not throw.
    if (PendingOpen)
        WriteConsole("Old style OpenGroup not imported properly");
    else if (PendingClosed)
        WriteConsole("Old style ClosedGroup not imported properly");
}

void TGeoOldGroupLoader::LoadFromText(TTextReader& In) {
    // Both counts are checked against the lines that follow before anything is taken, as in the new
    // blocks: the parameters of a closed group run to its first member; those of an open group end at
    // the line of its member count, whose names run to the block's end.
    const TTextReader::TMark Start = In.Mark();
    In.SkipLine();
    const bool Open = UpperCase(In.ReadLine()).find("OPEN") != std::string::npos;
    In.Restore(Start);
    if (!Open) {
        CheckListCount(In, {.SkipLines = 2, .Names = true});
    } else {
        In.SkipLine();
        In.SkipLine();
        int Count = 0;
        const int CountLine = In.LineNumber();
        const std::string CountText = Trim(In.ReadLine());
        const bool Number = TryStrToInt(PositionalValue(CountText), Count);
        const long long Lines = CountDataLines(In, {.Names = true});
        // The line after the parameters must be the member count.
        bool Counted = false;
        if (Number && Count >= 0 && Count < Lines) {
            for (int I = 0; I < Count; ++I) In.SkipLine();
            int Members = 0;
            Counted = TryStrToInt(PositionalValue(In.ReadLine()), Members);
        }
        In.Restore(Start);
        if (Number && !Counted)
            throw EGeometryError(CountText + " on line " + std::to_string(CountLine) + " does not match the " +
                                 std::to_string(Lines) + " lines that follow");
        if (Number) CheckListCount(In, {.SkipLines = 3 + Count, .Names = true});
    }
    const std::string Name = NameValue(In.ReadLine());
    In.SkipLine();
    if (Open) {
        auto Group = std::make_unique<TGeoOpenGroup>();
        Group->SetName(Name);
        ReadParameters(In, ReadCount(In), Group->Parameters);
        const int Count = ReadCount(In);
        for (int I = 0; I < Count && !In.Eof(); ++I) Group->References().AddName(ListedNameAsWritten(In.ReadLine()));
        PendingOpen = std::move(Group);
        WriteConsole("Old Format Open Group Loaded");
    } else {
        auto Group = std::make_unique<TGeoClosedGroup>();
        Group->SetName(Name);
        ReadParameters(In, ReadCount(In), Group->Parameters);
        Group->Members().LoadMembersFromText(In);
        PendingClosed = std::move(Group);
        WriteConsole("Old Format Closed Group Loaded");
    }
}

void TGeoOldGroupLoader::SetOwnerList(TGeometryList* List) {
    TGeometry::SetOwnerList(List);
    if (List == nullptr) return;
    // Adding a group may validate the list, which frees this loader: nothing of it is used after that.
    std::unique_ptr<TGeoOpenGroup> Open = std::move(PendingOpen);
    std::unique_ptr<TGeoClosedGroup> Closed = std::move(PendingClosed);
    if (Open) {
        List->Add(std::move(Open));
        WriteConsole("Old Format Open Group Sucessfully imported");
    }
    if (Closed) {
        List->Add(std::move(Closed));
        WriteConsole("Old Format Closed Group Sucessfully imported");
    }
}

void TGeoOldGroupLoader::AfterListChange() {
    // Nothing of its own to show once the group is handed over; it leaves without the warning that an
    // emptied entity gets.
    if (GetOwnerList() != nullptr && GetOwnerList() != GClipboard) DeleteFromList();
}

}  // namespace sarnova
