/*
 * Keeps the undo history as records on two stacks, with groups that make one step of many records
 * and a map from the addresses records name objects by to the objects re-created since. A new
 * action enters through AddUndo. Undo and Redo switch the mode, open a bracket and let ExecuteTop
 * pop and execute the top record. That record hands its inverse through PushInverse and AddInverse
 * into the bracket, which EndUndo then stores on the opposite stack. Relocations made by undos
 * stay pending until the next recorded step freezes them into its first member.
 */
#include "document/Undo.h"

#include <cinttypes>
#include <cstdio>
#include <stdexcept>

#include "foundation/Errors.h"
#include "foundation/UserDialogs.h"

namespace sarnova {

// ---- Records ----

TUndo::~TUndo() = default;

std::string TUndo::Description() const { return "TUndo"; }

void TUndo::Dump(std::vector<std::string>& Lines) const { Lines.push_back(Description()); }

void TUndo::PushInverse(std::unique_ptr<TUndo> Record) {
    if (Manager != nullptr) Manager->AddInverse(std::move(Record));
}

void TUndoStack::Push(std::unique_ptr<TUndo> Record) {
    if (Record) Records.push_back(std::move(Record));
}

std::unique_ptr<TUndo> TUndoStack::Pop() {
    if (Records.empty()) return nullptr;
    std::unique_ptr<TUndo> Record = std::move(Records.back());
    Records.pop_back();
    return Record;
}

TUndo& TUndoStack::Items(int Index) const {
    if (Index < 0 || Index >= Count()) throw EError("List index out of bounds (" + std::to_string(Index) + ")");
    return *Records[static_cast<std::size_t>(Index)];
}

void TUndoStack::Dump(std::vector<std::string>& Lines) const {
    Lines.clear();
    for (const auto& Record : Records) Record->Dump(Lines);
}

// ---- Relocation map ----

const TPointerRelocationMap::TPair& TPointerRelocationMap::Items(int Index) const {
    if (Index < 0 || Index >= LiveCount) throw std::out_of_range("TPointerRelocationMap::Items");
    // Compaction runs lazily, only when holes remain, so that Index counts live pairs in the order
    // they were added. With pairs A, B, C and B removed, Slots still holds three; Items(1) first
    // compacts to A, C and then returns C.
    if (Slots.size() != static_cast<std::size_t>(LiveCount)) Compact();
    return Slots[static_cast<std::size_t>(Index)].Pair;
}

// Appending at Last keeps each chain in the order added, so the First that Relocate and Original
// read is the earliest live pair for that address.
void TPointerRelocationMap::Chain(std::uint32_t Slot) const {
    // The slot goes at the end of its key's chain in one table.
    const auto Append = [&](TAddressTable& Table, void* Key, std::uint32_t TSlot::*Next) {
        TAddressTable::TEntry& Entry = Table.Insert(Key);
        // An empty chain (First None) starts with this slot; otherwise the former tail links on to
        // it.
        if (Entry.First == TAddressTable::None)
            Entry.First = Slot;
        else
            Slots[Entry.Last].*Next = Slot;
        Entry.Last = Slot;
    };
    Append(ByOld, Slots[Slot].Pair.OldObject, &TSlot::NextByOld);
    Append(ByNew, Slots[Slot].Pair.NewObject, &TSlot::NextByNew);
}

void TPointerRelocationMap::Add(void* OldObject, void* NewObject) {
    if (OldObject == nullptr || NewObject == nullptr) return;
    const auto Slot = static_cast<std::uint32_t>(Slots.size());
    Slots.push_back({{NewObject, OldObject}, TAddressTable::None, TAddressTable::None, true});
    Chain(Slot);
    ++LiveCount;
}

namespace {

// Unlinks from Entry's chain (linked through Next) every slot that Drop picks; the entry goes when
// its chain is left empty.
template <class TSlots, class TNext, class TDrop>
void Unchain(TAddressTable& Table, TAddressTable::TEntry* Entry, TSlots& Slots, TNext Next, TDrop Drop) {
    // Previous is the last slot kept, so a dropped head moves First and a dropped middle slot is
    // bridged. With chain 4, 7, 9 and 9 dropped, Slots[7] links on to None and Last falls back to
    // 7.
    std::uint32_t Previous = TAddressTable::None;
    for (std::uint32_t Slot = Entry->First; Slot != TAddressTable::None;) {
        const std::uint32_t Following = Slots[Slot].*Next;
        if (Drop(Slots[Slot])) {
            if (Previous == TAddressTable::None)
                Entry->First = Following;
            else
                Slots[Previous].*Next = Following;
            if (Entry->Last == Slot) Entry->Last = Previous;
        } else {
            Previous = Slot;
        }
        Slot = Following;
    }
    // An entry is never left with an empty chain, because Relocate and Original index Slots by
    // First without checking it.
    if (Entry->First == TAddressTable::None) Table.Erase(Entry);
}

}  // namespace

void TPointerRelocationMap::Remove(void* OldObject, void* NewObject) {
    TAddressTable::TEntry* Old = ByOld.Find(OldObject);
    if (Old == nullptr) return;
    const int Before = LiveCount;
    // Only pairs whose NewObject matches as well are marked dead, and LiveCount falls with each
    // one.
    Unchain(ByOld, Old, Slots, &TSlot::NextByOld, [&](TSlot& Slot) {
        if (Slot.Pair.NewObject != NewObject) return false;
        Slot.Live = false;
        --LiveCount;
        return true;
    });
    if (LiveCount == Before) return;
    // The pairs just dropped are the dead ones of NewObject's chain.
    if (TAddressTable::TEntry* New = ByNew.Find(NewObject))
        Unchain(ByNew, New, Slots, &TSlot::NextByNew, [](const TSlot& Slot) { return !Slot.Live; });
    if (LiveCount == 0) {
        Clear();
        return;
    }
    // Holes are reclaimed once they outnumber the pairs, so that memory stays proportional.
    if (Slots.size() > 64 && Slots.size() > 2 * static_cast<std::size_t>(LiveCount)) Compact();
}

// Const because Items compacts on demand. Live pairs are copied in their order with fresh links,
// and both tables are rebuilt by chaining each slot anew. Every slot index may change, but the
// order of the pairs and of each chain is kept.
void TPointerRelocationMap::Compact() const {
    std::vector<TSlot> Kept;
    Kept.reserve(static_cast<std::size_t>(LiveCount));
    for (const TSlot& Slot : Slots)
        if (Slot.Live) Kept.push_back({Slot.Pair, TAddressTable::None, TAddressTable::None, true});
    Slots = std::move(Kept);
    ByOld.Clear();
    ByNew.Clear();
    ByOld.Reserve(Slots.size());
    ByNew.Reserve(Slots.size());
    for (std::size_t I = 0; I < Slots.size(); ++I) Chain(static_cast<std::uint32_t>(I));
}

// One step only: with pairs A to B and B to C, Relocate(A) is B, not C.
void* TPointerRelocationMap::Relocate(void* P) const {
    const TAddressTable::TEntry* Found = ByOld.Find(P);
    return Found == nullptr ? P : Slots[Found->First].Pair.NewObject;
}

void* TPointerRelocationMap::Original(void* P) const {
    const TAddressTable::TEntry* Found = ByNew.Find(P);
    return Found == nullptr ? P : Slots[Found->First].Pair.OldObject;
}

void TPointerRelocationMap::Clear() {
    // Swapping with an empty vector gives back the capacity, which clear would keep.
    std::vector<TSlot>().swap(Slots);
    ByOld.Clear();
    ByNew.Clear();
    LiveCount = 0;
}

void TPointerRelocationMap::Reserve(std::size_t Count) {
    Slots.reserve(Slots.size() + Count);
    ByOld.Reserve(static_cast<std::size_t>(LiveCount) + Count);
    ByNew.Reserve(static_cast<std::size_t>(LiveCount) + Count);
}

// Re-adding through Add rebuilds the chains for the swapped roles; live pairs hold no null object,
// so none is lost.
TPointerRelocationMap TPointerRelocationMap::Inverted() const {
    TPointerRelocationMap Result;
    Result.Reserve(static_cast<std::size_t>(LiveCount));
    for (const TSlot& Slot : Slots)
        if (Slot.Live) Result.Add(Slot.Pair.NewObject, Slot.Pair.OldObject);
    return Result;
}

void TUndoPRMOperation::Execute() {
    if (Manager != nullptr) Manager->MergeRelocations(Map);
    // The inverse is made from Map as frozen, not from the merged result, so executing it merges
    // the swapped pairs and undoes this merge.
    PushInverse(CreateInverted(Map));
}

void TUndoPRMOperation::Dump(std::vector<std::string>& Lines) const {
    for (int I = 0; I < Map.Count(); ++I) {
        char Line[64];
        std::snprintf(Line, sizeof Line, "PRM %08" PRIXPTR " -> %08" PRIXPTR,
                      reinterpret_cast<std::uintptr_t>(Map.Items(I).OldObject),
                      reinterpret_cast<std::uintptr_t>(Map.Items(I).NewObject));
        Lines.push_back(Line);
    }
}

// ---- Groups ----

std::string TUndoGroup::Description() const { return "UndoGroup(" + std::to_string(Members.Count()) + ")"; }

void TUndoGroup::Execute() {
    // The members' inverses collect in a new group, which EndUndo stores on the opposite stack.
    Manager->BeginUndo();
    // Members run from the top, last recorded first. On failure the bracket is still closed, so
    // the inverses of the members that ran are stored before the exception passes on, while
    // ExecuteTop has already put the failed member back into Members.
    try {
        while (Members.Count() > 0) Manager->ExecuteTop(Members);
    } catch (...) {
        Manager->EndUndo();
        throw;
    }
    Manager->EndUndo();
}

// Members are listed from the first recorded; a nested group's lines, already indented once, gain
// three more blanks at each level.
void TUndoGroup::Dump(std::vector<std::string>& Lines) const {
    Lines.push_back(Description());
    std::vector<std::string> MemberLines;
    for (int I = 0; I < Members.Count(); ++I) Members.Items(I).Dump(MemberLines);
    for (const std::string& Line : MemberLines) Lines.push_back("   " + Line);
}

// ---- Object records ----

void TUndoObject::Capture(void*) {}

void* TUndoObject::CurrentObject() const { return Manager != nullptr ? Manager->Relocate(Subject) : Subject; }

void TUndoCreateObject::Execute() {
    // Gone already in this step: its deletion is recorded.
    if (Manager != nullptr && Manager->IsGone(Subject)) return;
    // The inverse first, so that it captures the object while it still exists.
    PushInverse(CreateInverse());
    void* Current = CurrentObject();
    // Deleting is set around Apply and the outer value is restored on both paths, so a nested
    // deletion sees its own object and a failure leaves the value as it was.
    void* Outer = Manager != nullptr ? Manager->GetDeleting() : nullptr;
    if (Manager != nullptr) Manager->SetDeleting(Current);
    try {
        Apply(Current);
    } catch (...) {
        if (Manager != nullptr) Manager->SetDeleting(Outer);
        throw;
    }
    if (Manager != nullptr) {
        Manager->SetDeleting(Outer);
        // The pair that led from Subject to the object just freed goes with it; where there is no
        // such pair, Remove finds nothing.
        Manager->RemoveRelocation(Subject, Current);
        // Records of this step that named it by its present address do nothing now.
        if (Current != Subject) Manager->ObjectGone(Current);
    }
}

// Same order as a create record: the inverse captures the state before Apply replaces it, and a
// subject gone in this step is skipped.
void TUndoModifyObject::Execute() {
    if (Manager != nullptr && Manager->IsGone(Subject)) return;
    PushInverse(CreateInverse());
    Apply(CurrentObject());
}

void TUndoDestroyObject::Execute() {
    // Apply comes first here: the inverse made by CreateFrom captures CurrentObject, which
    // resolves Subject to the re-created object only through the pair added just before.
    void* Recreated = Apply(CurrentObject());
    if (Recreated == nullptr) return;
    if (Manager != nullptr) {
        // Both addresses come off the gone list, so later records of this step about the object
        // run again.
        Manager->ObjectBack(Subject);
        Manager->ObjectBack(Recreated);
        Manager->AddRelocation(Subject, Recreated);
    }
    PushInverse(CreateInverse());
}

// ---- Manager ----

TUndoManager::TUndoManager() = default;

TUndoManager::~TUndoManager() = default;

void TUndoManager::SetEnabled(bool Value) {
    if (Value == Enabled) return;
    Enabled = Value;
    Clear();
}

void TUndoManager::Clear() {
    Relocations.Clear();
    UndoStack.Clear();
    RedoStack.Clear();
}

void TUndoManager::PushTo(std::unique_ptr<TUndo> Record, TUndoStack& Stack) {
    if (!Record) return;
    Record->Manager = this;
    Stack.Push(std::move(Record));
}

void TUndoManager::AddUndo(std::unique_ptr<TUndo> Record) {
    // Nothing is recorded while disabled or while a record executes; inverses made then go through
    // AddInverse.
    if (!Record || !Enabled || Mode != TUndoMode::Editing) return;
    if (GroupDepth > 0) {
        PushTo(std::move(Record), GetUndoGroup()->Members);
        return;
    }
    if (Relocations.Empty()) {
        PushTo(std::move(Record), UndoStack);
        RedoStack.Clear();
        return;
    }
    // The pending relocations are frozen into a group with the action, as its first member.
    BeginUndo();
    try {
        AddUndo(std::move(Record));
    } catch (...) {
        EndUndo();
        throw;
    }
    EndUndo();
}

void TUndoManager::AddInverse(std::unique_ptr<TUndo> Record) {
    if (!Record || !Enabled) return;
    if (GroupDepth > 0 && Mode != TUndoMode::Editing) {
        PushTo(std::move(Record), GetUndoGroup()->Members);
    } else if (Mode == TUndoMode::Undoing) {
        PushTo(std::move(Record), RedoStack);
    } else if (Mode == TUndoMode::Redoing) {
        PushTo(std::move(Record), UndoStack);
    }
}

TUndoStack* TUndoManager::InverseTarget() {
    if (!Enabled) return nullptr;
    if (GroupDepth > 0 && CurrentGroup) return &CurrentGroup->Members;
    if (Mode == TUndoMode::Undoing) return &RedoStack;
    if (Mode == TUndoMode::Redoing) return &UndoStack;
    return nullptr;
}

void TUndoManager::BeginUndo() {
    if (GroupDepth > 0) {
        ++GroupDepth;
        return;
    }
    CurrentGroup = std::make_unique<TUndoGroup>();
    CurrentGroup->Manager = this;
    GroupDepth = 1;
    FirstMemberIsFrozenMap = false;
    // Undoing and redoing leave pending relocations in place, since the step's own records resolve
    // their subjects through them.
    if (Mode != TUndoMode::Editing || Relocations.Empty()) return;
    // While editing, the relocations made by earlier undos are frozen into this step.
    if (Enabled) {
        PushTo(std::make_unique<TUndoPRMOperation>(std::move(Relocations)), CurrentGroup->Members);
        FirstMemberIsFrozenMap = true;
    }
    // While disabled, the pending relocations are dropped rather than frozen; Clear also gives the
    // moved-from map a defined empty state.
    Relocations.Clear();
}

void TUndoManager::BeginUndoJoiningLast() {
    const bool Join =
        GroupDepth == 0 && Enabled && Mode == TUndoMode::Editing && Relocations.Empty() && UndoStack.Count() > 0;
    // With Relocations empty, BeginUndo freezes nothing, so the popped step becomes the group's
    // first member. If nothing joins it, EndUndo hands it on alone, back onto the undo stack,
    // which also empties the redo stack.
    std::unique_ptr<TUndo> Last = Join ? UndoStack.Pop() : nullptr;
    BeginUndo();
    if (Last) PushTo(std::move(Last), CurrentGroup->Members);
}

void TUndoManager::EndUndo() {
    if (GroupDepth == 0) throw EError("TUndoManager.EndUndo - EndUndo without BeginUndo");
    if (--GroupDepth > 0 || !CurrentGroup) return;
    std::unique_ptr<TUndoGroup> Group = std::move(CurrentGroup);
    if (FirstMemberIsFrozenMap && Group->Members.Count() == 1) {
        // Nothing happened in this bracket beyond freezing the relocations: recording them alone would
        // make a step that undoes nothing and would empty the redo stack, so that a bracket as harmless
        // as a click (or the validation that follows every undo) would make an undone deletion
        // impossible to redo. The relocations stay pending for the next real action instead.
        auto& Frozen = static_cast<TUndoPRMOperation&>(Group->Members.Items(0)).Map;
        // Relocations made during the bracket go after the frozen ones, so the earliest pair for
        // an address stays first for Relocate.
        for (int I = 0; I < Relocations.Count(); ++I)
            Frozen.Add(Relocations.Items(I).OldObject, Relocations.Items(I).NewObject);
        Relocations = std::move(Frozen);
        return;
    }
    if (Group->Members.Count() == 0) return;
    if (Group->Members.Count() == 1) {
        // A lone member is stored unwrapped; with GroupDepth back at 0, HandOn puts it straight
        // onto its stack.
        HandOn(Group->Members.Pop());
        return;
    }
    HandOn(std::move(Group));
}

void TUndoManager::WithdrawLastStep() {
    std::unique_ptr<TUndo> Last = UndoStack.Pop();
    auto* Group = dynamic_cast<TUndoGroup*>(Last.get());
    // Any other top, whether a single record or a group without a frozen map, is freed on return,
    // and nothing becomes pending again.
    if (Group == nullptr || Group->Members.Count() == 0) return;
    auto* Frozen = dynamic_cast<TUndoPRMOperation*>(&Group->Members.Items(0));
    if (Frozen == nullptr) return;
    // Those made since come after them, as EndUndo keeps a bracket's that recorded nothing.
    for (int I = 0; I < Relocations.Count(); ++I)
        Frozen->Map.Add(Relocations.Items(I).OldObject, Relocations.Items(I).NewObject);
    Relocations = std::move(Frozen->Map);
}

void TUndoManager::HandOn(std::unique_ptr<TUndo> Record) {
    if (Mode == TUndoMode::Editing)
        AddUndo(std::move(Record));
    else
        AddInverse(std::move(Record));
}

TUndoGroup* TUndoManager::GetUndoGroup() const {
    if (GroupDepth <= 0) return nullptr;
    if (!CurrentGroup)
        throw EError("TUndoManager.GetUndoGroup - In group undo mode but not TUndoGroup available");
    return CurrentGroup.get();
}

void TUndoManager::ExecuteTop(TUndoStack& Stack) {
    std::unique_ptr<TUndo> Record = Stack.Pop();
    if (!Record) return;
    if (Record->Manager == nullptr) Record->Manager = this;
    TUndoStack* Target = InverseTarget();
    // Mark is the target's height before the record runs, so the inverses of a failed single
    // record can be popped back down to it.
    const int Mark = Target != nullptr ? Target->Count() : 0;
    try {
        Record->Execute();
    } catch (...) {
        // The record goes back, so that the history still describes the document. A group has already
        // recorded the inverses of the members that ran and keeps only those that did not.
        auto* Group = dynamic_cast<TUndoGroup*>(Record.get());
        // A group is not unwound here: its own EndUndo has already stored the inverses of the
        // members that ran, and a group with no members left is dropped.
        if (Group == nullptr) {
            while (Target != nullptr && Target->Count() > Mark) Target->Pop();
            Stack.Push(std::move(Record));
        } else if (Group->Members.Count() > 0) {
            Stack.Push(std::move(Record));
        }
        throw;
    }
}

void TUndoManager::Run(TUndoStack& Stack, TUndoMode AMode, const char* Message) {
    if (Mode != TUndoMode::Editing) throw EError(Message);
    // The mode changes before BeginUndo, so the bracket freezes no relocations and the record's
    // inverse reaches the opposite stack through AddInverse, on its own if it is the only one.
    Mode = AMode;
    // One bracket round the step, so that what it sets off (an entity deleted or changed along with
    // the one the record restores) lands in the same step as the record's own inverse.
    BeginUndo();
    try {
        ExecuteTop(Stack);
        if (OnStepExecuted) OnStepExecuted();
    } catch (...) {
        try {
            EndUndo();
        } catch (...) {
        }
        Mode = TUndoMode::Editing;
        Gone.Clear();
        // Deleting is reset only on failure; on success each create record has restored it itself.
        Deleting = nullptr;
        throw;
    }
    EndUndo();
    Mode = TUndoMode::Editing;
    Gone.Clear();
}

void TUndoManager::Undo() {
    Run(UndoStack, TUndoMode::Undoing, "TUndoManager.Undo - Unable to Undo, not in editing mode");
}

void TUndoManager::Redo() {
    Run(RedoStack, TUndoMode::Redoing, "TUndoManager.Redo - Unable to Redo, not in editing mode");
}

bool TUndoManager::UndoTopIsGroup() const { return dynamic_cast<TUndoGroup*>(UndoStack.Top()) != nullptr; }

bool TUndoManager::RedoTopIsGroup() const { return dynamic_cast<TUndoGroup*>(RedoStack.Top()) != nullptr; }

void TUndoManager::AddRelocation(void* OldObject, void* NewObject) {
    if (OldObject == NewObject || OldObject == nullptr || NewObject == nullptr) return;
    Relocations.Add(OldObject, NewObject);
}

void TUndoManager::RemoveRelocation(void* OldObject, void* NewObject) { Relocations.Remove(OldObject, NewObject); }

// Merged is filled first and added after the loop, so pairs taken from Other are not resolved
// again by later pairs of Other. With the map holding B to C and Other holding A to B: B resolves
// to C, A to C is kept and B to C is removed. Merging the inverse, B to A, resolves A to C, keeps
// B to C and removes A to C, which restores the map.
void TUndoManager::MergeRelocations(const TPointerRelocationMap& Other) {
    TPointerRelocationMap Merged;
    for (int I = 0; I < Other.Count(); ++I) {
        void* Old = Other.Items(I).OldObject;
        void* Current = Other.Items(I).NewObject;
        void* Resolved = Relocations.Relocate(Current);
        if (Old != Resolved) Merged.Add(Old, Resolved);
        if (Resolved != Current) Relocations.Remove(Current, Resolved);
    }
    for (int I = 0; I < Merged.Count(); ++I) Relocations.Add(Merged.Items(I).OldObject, Merged.Items(I).NewObject);
}

void TUndoManager::ShowInformationForm(IUserDialogs& Dialogs, const std::string& Caption) const {
    Dialogs.MessageBox(Caption, "TUndoManager.ShowInformationForm - Undo Debug Form Diabled", TMsgDlgType::mtInformation,
                       mbOK);
}

}  // namespace sarnova
