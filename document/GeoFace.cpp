#include "document/GeoFace.h"

#include "document/GContours.h"
#include "document/GCustomPline.h"
#include "document/GeometryClasses.h"
#include "document/GFrames.h"
#include "document/MemberLists.h"
#include "foundation/ViewContract.h"
#include "foundation/Console.h"
#include "document/Frames.h"
#include "platform/Menu.h"
#include "foundation/Errors.h"
#include "foundation/ThenClose.h"
#include "foundation/ExactReals.h"
#include "foundation/TextFile.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace sarnova {

namespace {

TGeometry* AsGeometry(void* Object) { return static_cast<TGeometry*>(Object); }

std::string RecordName(const char* Action, const TGeometry& Entity) {
    return std::string(Action) + Entity.ClassName() + "." + Entity.GetName();
}

constexpr double PickTolerance = 30.0;

// A record of what the undo or redo step under way set off, naming the entity by the address the
// step's records name it by.
template <class T>
std::unique_ptr<T> SideEffectRecord(TUndoManager& Manager, TGeometry& Entity) {
    auto Record = std::make_unique<T>();
    Record->Manager = &Manager;
    Record->Subject = Manager.Original(&Entity);
    Record->Capture(&Entity);
    return Record;
}

}  // namespace

// ---- Entity records ----

namespace {

// The class names records name, each held once.
const std::string* KeptClassName(const std::string& Name) {
    static std::mutex Guard;
    static std::unordered_set<std::string> Names;
    const std::lock_guard<std::mutex> Lock(Guard);
    return &*Names.insert(Name).first;
}

}  // namespace

std::string TUndoCreateObjectGeometry::Description() const {
    return Class ? "Create " + *Class + "." + DescriptionText : DescriptionText;
}

void TUndoCreateObjectGeometry::Capture(void* Object) {
    TGeometry* Entity = AsGeometry(Object);
    OwnerList = Entity->GetOwnerList();
    Class = KeptClassName(Entity->ClassName());
    DescriptionText = Entity->GetName();
}

std::unique_ptr<TUndo> TUndoCreateObjectGeometry::CreateInverse() {
    return CreateFrom<TUndoDestroyObjectGeometry>(*this);
}

void TUndoCreateObjectGeometry::Apply(void* Object) {
    if (OwnerList != nullptr) OwnerList->DeleteGeometry(AsGeometry(Object));
}

std::string TUndoCreateObjectsGeometry::Description() const {
    return "UndoGroup(" + std::to_string(Subjects.size() + static_cast<std::size_t>(Members.Count())) + ")";
}

void TUndoCreateObjectsGeometry::Add(void* Subject, const std::string* Class) {
    if (Classes.empty() || Classes.back().second != Class) Classes.emplace_back(Subjects.size(), Class);
    Subjects.push_back(Subject);
}

void TUndoCreateObjectsGeometry::Dump(std::vector<std::string>& Lines) const {
    if (Subjects.empty()) {
        TUndoGroup::Dump(Lines);
        return;
    }
    Lines.push_back(Description());
    std::size_t Run = 0;
    for (std::size_t I = 0; I < Subjects.size(); ++I) {
        if (Run + 1 < Classes.size() && Classes[Run + 1].first == I) ++Run;
        Lines.push_back("   Create " + *Classes[Run].second);
    }
}

void TUndoCreateObjectsGeometry::Execute() {
    // The records the entities' creations would have had, in the order they were made; a group that
    // fails part-way keeps those that did not run.
    std::size_t Run = 0;
    for (std::size_t I = 0; I < Subjects.size(); ++I) {
        if (Run + 1 < Classes.size() && Classes[Run + 1].first == I) ++Run;
        auto Record = std::make_unique<TUndoCreateObjectGeometry>();
        Record->Subject = Subjects[I];
        Record->Class = Classes[Run].second;
        Record->OwnerList = OwnerList;
        Manager->PushTo(std::move(Record), Members);
    }
    Subjects.clear();
    Subjects.shrink_to_fit();
    Classes.clear();
    Classes.shrink_to_fit();
    TUndoGroup::Execute();
}

void TUndoModifyObjectGeometry::Capture(void* Object) {
    TGeometry* Entity = AsGeometry(Object);
    Snapshot = Entity->Clone();
    if (Snapshot) Snapshot->TakeUnwrittenState(*Entity);
    DescriptionText = RecordName("Change ", *Entity);
}

std::unique_ptr<TUndo> TUndoModifyObjectGeometry::CreateInverse() {
    return CreateFrom<TUndoModifyObjectGeometry>(*this);
}

void TUndoModifyObjectGeometry::Apply(void* Object) {
    TGeometry* Entity = AsGeometry(Object);
    if (!Snapshot || Entity == nullptr) return;
    TGeometryList* List = Entity->GetOwnerList();
    if (List != nullptr && List->GetEditedGeometry() != Entity) List->SetEditedGeometry(nullptr);
    Entity->Assign(*Snapshot);
    Entity->TakeUnwrittenState(*Snapshot);
    Entity->MarkChanged();
}

void TUndoDestroyObjectGeometry::Capture(void* Object) {
    TGeometry* Entity = AsGeometry(Object);
    OwnerList = Entity->GetOwnerList();
    if (OwnerList != nullptr) Index = OwnerList->IndexOf(Entity);
    Snapshot = Entity->Replica();
    if (Snapshot) Snapshot->TakeUnwrittenState(*Entity);
    DescriptionText = RecordName("Delete ", *Entity);
}

std::unique_ptr<TUndo> TUndoDestroyObjectGeometry::CreateInverse() {
    return CreateFrom<TUndoCreateObjectGeometry>(*this);
}

void* TUndoDestroyObjectGeometry::Apply(void*) {
    if (!Snapshot || OwnerList == nullptr) return nullptr;
    TGeometry* Restored = OwnerList->Add(std::move(Snapshot));
    if (Restored != nullptr && Index >= 0 && Index < OwnerList->Count() - 1) OwnerList->MoveTo(Index, Restored);
    return Restored;
}

// ---- Construction ----

TGeometryInterface::TGeometryInterface()
    : UndoManager(std::make_unique<TUndoManager>()),
      MultipleSelectionMenu(std::make_unique<TMenuItem>("Multiple Selection")) {
    SetProjectOptions(poObjectSnap | po3DEditing);
    // Entities regenerate what the step gave back before the step closes: a curve resting on a
    // restored one follows it now, as part of the step, not as a new action that would end redo.
    UndoManager->OnStepExecuted = [this] { RebuildAfterStep(SteppingForward); };
}

TGeometryInterface::~TGeometryInterface() {
    // The history goes first: its snapshots are not in the list, and nothing may be recorded while
    // the list frees its entities.
    UndoManager.reset();
    OnInvalidate = nullptr;
    OnModifiedChange = nullptr;
    View = nullptr;
}

void TGeometryInterface::SetModified(bool Value) {
    Modified = Value;
    if (OnModifiedChange) OnModifiedChange(this);
}

// ---- Overrides of the list ----

void TGeometryInterface::SetEditedGeometry(TGeometry* Entity) {
    TGeometryList::SetEditedGeometry(Entity);
    if (View != nullptr) View->SetEditorInterface(GetEditedGeometry());
}

TFrames* TGeometryInterface::GetFrames() {
    // The class exactly: a class derived from it is not the document's frame numbering.
    for (int I = 0; I < Count(); ++I)
        if (auto* Frames = dynamic_cast<TGeoFrames*>(&Items(I)); Frames && Frames->ClassName() == "TGeoFrames")
            return &Frames->Frames();
    auto* Added = static_cast<TGeoFrames*>(Add(std::make_unique<TGeoFrames>()));
    return &Added->Frames();
}

TContours* TGeometryInterface::GetContours() { return ListContours(*this); }

bool TGeometryInterface::Recording() const {
    return UndoManager && UndoManager->GetEnabled() && UndoManager->GetMode() == TUndoMode::Editing;
}

void TGeometryInterface::RecordUndo(std::unique_ptr<TUndo> Record) {
    if (UndoManager) UndoManager->AddUndo(std::move(Record));
}

void TGeometryInterface::BeforeChange(TGeometry& Entity) {
    // Only an entity the document holds: one on its way in is recorded by its creation, one on its
    // way out (freed after its deletion was recorded) must not be named by a later record.
    if (!UndoManager || !UndoManager->GetEnabled() || IndexOf(&Entity) < 0) return;
    if (UndoManager->GetMode() == TUndoMode::Editing) {
        RecordUndo(TUndoObject::Create<TUndoModifyObjectGeometry>(&Entity));
        // A change worth a step back is a change of the document, also one (a display switch that
        // the file keeps) that sends no change message.
        if (!Modified) SetModified(true);
        return;
    }
    if (&Entity == UndoManager->GetDeleting()) return;
    // A side effect of the record that runs (a group letting go of a member a redo deletes): the
    // step's inverse keeps the entity as it was, under the address the step's records name it by.
    UndoManager->AddInverse(SideEffectRecord<TUndoModifyObjectGeometry>(*UndoManager, Entity));
}

void TGeometryInterface::BeforeFollowingChange(TGeometry& Entity) {
    // What an undo or redo step sets off once its records ran (a curve brought up to date for a surface
    // in a closed group that names it) follows what the step gave back: recorded, it would join the step
    // before, or make a step of its own and take away the redo. While the records run, it joins the step.
    if (!UndoManager || (Restoring && UndoManager->GetMode() == TUndoMode::Editing)) return;
    UndoManager->BeginUndoJoiningLast();
    try {
        BeforeChange(Entity);
    } catch (...) {
        UndoManager->EndUndo();
        throw;
    }
    UndoManager->EndUndo();
}

void TGeometryInterface::Added(TGeometry& Entity) {
    if (InBatch && BatchLeft > 0) --BatchLeft;
    if (!Entity.HasCapability(cpUndoable) || !Recording()) {
        TGeometryList::Added(Entity);
        return;
    }
    // The creation is recorded before the list hears of it, in a group with what the notification
    // records: the validation that follows may delete the entity again (a second frames entity
    // does), and that deletion must come after the creation, in the same step.
    std::unique_ptr<TUndoCreateObjectGeometry> Record;
    if (!InBatch) {
        Record = TUndoObject::Create<TUndoCreateObjectGeometry>(&Entity);
        Record->OwnerList = this;
    }
    UndoManager->BeginUndo();
    try {
        if (Record) RecordUndo(std::move(Record));
        else RecordBatchCreation(Entity);
        TGeometryList::Added(Entity);
    } catch (...) {
        UndoManager->EndUndo();
        throw;
    }
    UndoManager->EndUndo();
}

void TGeometryInterface::AddBatch(std::vector<std::unique_ptr<TGeometry>>& Entities) {
    BatchLeft = Entities.size();
    InBatch = true;
    try {
        TGeometryList::AddBatch(Entities);
    } catch (...) {
        InBatch = false;
        throw;
    }
    InBatch = false;
}

void TGeometryInterface::RecordBatchCreation(TGeometry& Entity) {
    TUndoGroup* Group = UndoManager->GetUndoGroup();
    auto* Batch = Group && Group->Members.Count() > 0 ? dynamic_cast<TUndoCreateObjectsGeometry*>(Group->Members.Top())
                                                       : nullptr;
    if (Batch == nullptr || Batch->OwnerList != this) {
        auto Record = std::make_unique<TUndoCreateObjectsGeometry>();
        Record->OwnerList = this;
        Record->Reserve(BatchLeft + 1);
        Batch = Record.get();
        RecordUndo(std::move(Record));
    }
    Batch->Add(&Entity, KeptClassName(Entity.ClassName()));
}

void TGeometryInterface::Removed(TGeometry& Entity) {
    TGeometryList::Removed(Entity);
    if (!Entity.HasCapability(cpUndoable) || !UndoManager || !UndoManager->GetEnabled()) return;
    if (UndoManager->GetMode() == TUndoMode::Editing) {
        auto Record = TUndoObject::Create<TUndoDestroyObjectGeometry>(&Entity);
        // The entity has left the list already; the list says where it stood.
        Record->Index = RemovedFrom;
        RecordUndo(std::move(Record));
        return;
    }
    if (&Entity == UndoManager->GetDeleting()) return;
    // A side effect of the record that runs (a patch going with its boundary curve): its deletion is
    // recorded in the same step, under the address the step's records name it by, and their later
    // records about it do nothing.
    auto Record = SideEffectRecord<TUndoDestroyObjectGeometry>(*UndoManager, Entity);
    Record->Index = RemovedFrom;
    void* Subject = Record->Subject;
    UndoManager->RemoveRelocation(Subject, &Entity);
    UndoManager->ObjectGone(Subject);
    UndoManager->AddInverse(std::move(Record));
}

void TGeometryInterface::Clear() {
    // Entities are freed without Removed, so the records about them must go first.
    if (UndoManager) UndoManager->Clear();
    TGeometryList::Clear();
}

void TGeometryInterface::BeginUpdate(std::uint8_t Flags) {
    if (UndoManager) UndoManager->BeginUndo();
    try {
        TGeometryList::BeginUpdate(Flags);
    } catch (...) {
        if (UndoManager) UndoManager->EndUndo();
        throw;
    }
}

void TGeometryInterface::EndUpdate() {
    const int Depth = GetUpdateCount();
    try {
        TGeometryList::EndUpdate();
    } catch (...) {
        // The list closes its bracket even when applying the changes fails; the undo group follows it.
        if (UndoManager && GetUpdateCount() < Depth) {
            try {
                UndoManager->EndUndo();
            } catch (...) {
            }
        }
        throw;
    }
    if (UndoManager) UndoManager->EndUndo();
}

double TGeometryInterface::EvaluateMacroNumber(const std::string& Text, TMacroFile& Macro) {
    return sarnova::EvaluateMacroNumber(*this, Text, Macro);
}

double TGeometryInterface::EvaluateNumber(const std::string& Text) { return sarnova::EvaluateNumber(*this, Text); }

void TGeometryInterface::InvalidateViews() {
    if (OnInvalidate) OnInvalidate(this);
}

void TGeometryInterface::RefreshViews() {
    if (View != nullptr) View->ZoomAll();
}

void TGeometryInterface::ResetLineColor() { View->SetLineColor(CurrentSettings().DrawColor); }

void TGeometryInterface::InvalidateGeometry(TGeometry& Entity) {
    if (View == nullptr) return;
    if (!View->IsOverlayDrawing()) {
        View->Render();
    } else if (HandingBack) {
        // Asked again from inside the hand-off: the views repaint once the overlay is over.
        InvalidateViews();
    } else {
        // A render now would tear the overlay: the entity is asked to redraw itself instead.
        HandingBack = true;
        try {
            Entity.RedrawView();
        } catch (...) {
            HandingBack = false;
            throw;
        }
        HandingBack = false;
    }
    ResetLineColor();
}

template <class F>
void TGeometryInterface::InOverlay(F Paint) {
    if (View == nullptr) return;
    const bool Began = !View->IsOverlayDrawing();
    if (Began) View->BeginOverlayDraw();
    try {
        Paint(*View);
    } catch (...) {
        if (Began) View->EndOverlayDraw();
        ResetLineColor();
        throw;
    }
    if (Began) View->EndOverlayDraw();
    ResetLineColor();
}

void TGeometryInterface::DrawGeometry(TGeometry& Entity) {
    InOverlay([&](IGraphics& Target) { Entity.DrawEntity(Target); });
}

void TGeometryInterface::EraseGeometry(TGeometry& Entity) {
    InOverlay([&](IGraphics& Target) { Entity.Erase(Target); });
}

void TGeometryInterface::DispatchMessage(TGeoMessage& Message) {
    if (dynamic_cast<TGeoGeometryChange*>(&Message) != nullptr || dynamic_cast<TGeoListChange*>(&Message) != nullptr)
        SetModified(true);
    TGeometryList::DispatchMessage(Message);
}

void TGeometryInterface::LoadFromText(TTextReader& In) {
    if (View != nullptr) View->MakeCurrent();
    TGeometryList::LoadFromText(In);
}

// ---- Files ----

void TGeometryInterface::SaveToFile(const std::filesystem::path& Name) {
    if (GConsole) GConsole->WriteLine("Saving " + Name.string() + "...");
    TGeometryList::SaveToFile(Name);
    FileName = Name.string();
    UndoManager->Clear();
    SetModified(false);
}

void TGeometryInterface::LoadFromFile(const std::filesystem::path& Name) {
    Clear();
    UndoManager->SetEnabled(false);
    try {
        LoadText(Name);
    } catch (...) {
        // Part of a file under the previous file's name would be saved over that file: the document
        // is left empty and untitled instead.
        UndoManager->SetEnabled(true);
        try {
            Clear();
        } catch (...) {
        }
        FileName.clear();
        SetModified(false);
        throw;
    }
    UndoManager->SetEnabled(true);
    FileName = Name.string();
    SetModified(false);
}

void TGeometryInterface::LoadText(const std::filesystem::path& Name) {
    if (GConsole) GConsole->WriteLine("Loading " + Name.string() + "...");
    if (Count() == 0) return TGeometryList::LoadFromFile(Name);
    // Into a document that holds entities, the file is read on its own first (JoinFile).
    TGeometryInterface Read;
    Read.UndoManager->SetEnabled(false);
    JoinFile(Name, Read);
}

// ---- Undo ----

// The records have put back what each entity held. What is rebuilt from that must not fail the step:
// the step is done and recorded either way, and the next undo must be able to go on.
void TGeometryInterface::RebuildAfterStep(bool Forward) {
    const char* Action = Forward ? "redo" : "undo";
    // Restored snapshots name their targets: linked now, they follow the renames of later steps.
    BindReferences();
    ApplyChanges([Action](TGeometry& Entity, const std::exception& E) {
        if (GConsole)
            GConsole->WriteLine(std::string("Warning: ") + Entity.DescribedName() + " cannot be rebuilt after the " +
                                Action + " (" + E.what() + "), it keeps its restored state");
    });
}

void TGeometryInterface::Step(bool Forward) {
    SteppingForward = Forward;
    Restoring = true;
    struct TRestored {
        bool& Flag;
        ~TRestored() { Flag = false; }
    } Restored{Restoring};
    // The list's own bracket: undoing must not open an undo group of its own.
    const bool Group = Forward ? UndoManager->RedoTopIsGroup() : UndoManager->UndoTopIsGroup();
    TGeometryList::BeginUpdate(Group ? ufEndEditing | ufHourGlass : ufHourGlass);
    try {
        if (Forward)
            UndoManager->Redo();
        else
            UndoManager->Undo();
        NotifyChange();
        InvalidateViews();
    } catch (...) {
        try {
            TGeometryList::EndUpdate();
        } catch (...) {
            // The record's own failure is the one to report.
        }
        throw;
    }
    if (GetUpdateCount() == 1) RebuildAfterStep(Forward);
    try {
        TGeometryList::EndUpdate();
    } catch (const std::exception& E) {
        if (GConsole)
            GConsole->WriteLine(std::string("Warning: the document cannot be rebuilt after the ") +
                                (Forward ? "redo" : "undo") + " (" + E.what() + "), it keeps its restored state");
    }
}

void TGeometryInterface::Undo() { Step(false); }

namespace {

// While it lives, what is written to the console goes nowhere.
struct TQuietConsole {
    std::unique_ptr<TConsole> Saved = std::exchange(GConsole, std::make_unique<TConsole>());
    ~TQuietConsole() { GConsole = std::move(Saved); }
};

// The objects the records of Record (a group's members among them) are about, as they stand now.
void CollectSubjects(const TUndo& Record, std::unordered_set<const void*>& Subjects) {
    if (const auto* Group = dynamic_cast<const TUndoGroup*>(&Record)) {
        for (int I = 0; I < Group->Members.Count(); ++I) CollectSubjects(Group->Members.Items(I), Subjects);
    } else if (const auto* Object = dynamic_cast<const TUndoObject*>(&Record)) {
        Subjects.insert(Object->CurrentObject());
    }
}

}  // namespace

void TGeometryInterface::CheckLastStepWritable() {
    std::unordered_set<const void*> Subjects;
    if (const TUndo* Top = UndoManager->GetUndoStack().Top()) CollectSubjects(*Top, Subjects);
    // Only entities the list holds: a record may name one the step made and freed again.
    for (int I = 0; I < Count() && !Subjects.empty(); ++I) {
        TGeometry& Entity = Items(I);
        if (!Subjects.contains(&Entity)) continue;
        TTextWriter Out;
        try {
            Entity.SaveToText(Out);
        } catch (const std::exception& E) {
            throw EError("The edit cannot be applied: it would leave " + Entity.DescribedName() +
                         " without values that can be written (" + E.what() + ")");
        }
    }
}

namespace {

// How many reals the first look at two states writes of each: enough to reach past the first points
// of a curve or a mesh, which nearly every real change moves.
constexpr long long FirstLookReals = 256;

// The entity's block with every real written exactly: two states give the same text only when every
// value is alike bit for bit. With a limit, the block stops at the real past it (Whole false), and
// Reals holds the reals written till then (the text may not have been handed to the writer yet).
// Nothing when the entity cannot be written.
struct TExactState {
    std::string Text;
    bool Whole = true;
    std::string Reals;
    bool operator==(const TExactState&) const = default;
};

std::optional<TExactState> ExactState(TGeometry& Entity, long long Limit = -1) {
    const TExactReals Exact(Limit);
    TTextWriter Out;
    try {
        Entity.SaveToText(Out);
    } catch (const TExactRealsSpent&) {
        return TExactState{Out.Text(), false, Exact.Seen()};
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return TExactState{Out.Text(), true, {}};
}

// Adds the changes that Record records (a group's members among them) to Changes; false when it
// records anything else (a creation, a deletion). Relocations frozen into a step are no change.
bool CollectChanges(TUndo& Record, std::vector<TUndoModifyObjectGeometry*>& Changes) {
    if (dynamic_cast<const TUndoPRMOperation*>(&Record) != nullptr) return true;
    if (auto* Change = dynamic_cast<TUndoModifyObjectGeometry*>(&Record)) {
        Changes.push_back(Change);
        return true;
    }
    const auto* Group = dynamic_cast<const TUndoGroup*>(&Record);
    if (Group == nullptr || dynamic_cast<const TUndoCreateObjectsGeometry*>(Group) != nullptr) return false;
    for (int I = 0; I < Group->Members.Count(); ++I)
        if (!CollectChanges(Group->Members.Items(I), Changes)) return false;
    return true;
}

}  // namespace

bool TGeometryInterface::LastStepChangesNothing() {
    TUndo* Top = UndoManager->GetUndoStack().Top();
    std::vector<TUndoModifyObjectGeometry*> Changes;
    if (Top == nullptr || !CollectChanges(*Top, Changes)) return false;
    std::unordered_map<const void*, std::vector<TUndoModifyObjectGeometry*>> BySubject;
    for (TUndoModifyObjectGeometry* Change : Changes) {
        if (!Change->Snapshot) return false;
        BySubject[Change->CurrentObject()].push_back(Change);
    }
    // Only entities the list holds: a record may name one the step made and freed again.
    std::size_t Compared = 0;
    for (int I = 0; I < Count() && Compared < Changes.size(); ++I) {
        TGeometry& Entity = Items(I);
        const auto Found = BySubject.find(&Entity);
        if (Found == BySubject.end()) continue;
        // What the file does not keep is compared too: how the entity is shown. A first look at the
        // start of both states settles nearly every real change; only states alike there are written whole.
        const std::optional<TExactState> Now = ExactState(Entity, FirstLookReals);
        if (!Now) return false;
        std::optional<TExactState> WholeNow;
        for (TUndoModifyObjectGeometry* Change : Found->second) {
            TGeometry& Was = *Change->Snapshot;
            if (Was.GetDisplayState() != Entity.GetDisplayState() || Was.GetColor() != Entity.GetColor()) return false;
            const std::optional<TExactState> WasStart = ExactState(Was, FirstLookReals);
            if (WasStart != Now) return false;
            if (!Now->Whole) {
                if (!WholeNow) WholeNow = ExactState(Entity);
                const std::optional<TExactState> WasWhole = ExactState(Was);
                if (!WholeNow || !WasWhole || WasWhole->Text != WholeNow->Text) return false;
            }
            ++Compared;
        }
    }
    return Compared == Changes.size();
}

void TGeometryInterface::Refusable(const std::function<void()>& Edit, const std::function<bool()>& MayTakeBack,
                                   bool CheckWritable) {
    if (!UndoManager || UndoManager->GetGroupDepth() != 0 || !Recording()) {
        Edit();
        return;
    }
    const TUndoStack& Stack = UndoManager->GetUndoStack();
    const int Steps = Stack.Count();
    const TUndo* Top = Stack.Top();
    const bool WasModified = Modified;
    // Recording the edit's step empties the redo stack: it is kept aside until the edit stands.
    TUndoStack Redo = UndoManager->TakeRedo();
    const auto NothingRecorded = [&] { return Stack.Count() == Steps && Stack.Top() == Top; };
    // An edit that stands, but would leave an entity of its step that cannot be written, is refused
    // whole (a macro too): the entity would be lost from the file.
    bool Unwritable = false;
    // Whatever the edit records is one step: a command that names a curve before it builds on it, or
    // adds two entities, is undone whole by one Undo.
    UndoManager->BeginUndo();
    bool Open = true;
    const auto Close = [&] {
        if (!Open) return;
        Open = false;
        UndoManager->EndUndo();
    };
    try {
        Edit();
        Close();
        if (CheckWritable && UndoManager->GetGroupDepth() == 0 && Stack.Count() == Steps + 1) {
            Unwritable = true;
            CheckLastStepWritable();
            Unwritable = false;
        }
    } catch (...) {
        Close();
        if (UndoManager->GetGroupDepth() == 0 && Stack.Count() == Steps + 1 &&
            (Unwritable || !MayTakeBack || MayTakeBack())) {
            // Taking the step back is no step of the user's: what it rebuilds says nothing.
            const TQuietConsole Quiet;
            Step(false);
            UndoManager->DropRedoTop();
        }
        if (NothingRecorded()) {
            UndoManager->PutBackRedo(std::move(Redo));
            if (Modified != WasModified) SetModified(WasModified);
        }
        throw;
    }
    // An edit that leaves every entity it touched as it was, every value bit for bit (a mirror in the
    // plane a curve lies in, a turn by 360 degrees, the reversal of one point), is no step: an Undo
    // after it would show nothing, and the redo history would be lost.
    if (UndoManager->GetGroupDepth() == 0 && Stack.Count() == Steps + 1 && LastStepChangesNothing()) {
        UndoManager->WithdrawLastStep();
        if (Modified != WasModified) SetModified(WasModified);
    }
    if (NothingRecorded()) UndoManager->PutBackRedo(std::move(Redo));
}

void TGeometryInterface::RunRefusable(const std::function<void()>& Command) { Refusable(Command); }

int TGeometryInterface::OpenGroupRecords() const {
    const TUndoGroup* Group = UndoManager && UndoManager->GetGroupDepth() > 0 ? UndoManager->GetUndoGroup() : nullptr;
    return Group != nullptr ? Group->Members.Count() : 0;
}

namespace {

// A matrix that can collapse a direction, carry figures past the largest number or holds no numbers
// may leave the transformed entities, or those derived from them, without finite values: only such
// transformations are checked entity by entity.
bool MayDegenerate(const TMMatrix& M) {
    for (const auto& Row : M.M)
        for (double V : Row)
            if (!std::isfinite(V) || std::abs(V) > 1e15) return true;
    const auto Minor = [&](int R1, int R2, int C1, int C2) { return M[R1][C1] * M[R2][C2] - M[R1][C2] * M[R2][C1]; };
    const double Det = M[0][0] * Minor(1, 2, 1, 2) - M[0][1] * Minor(1, 2, 0, 2) + M[0][2] * Minor(1, 2, 0, 1);
    return !std::isfinite(Det) || std::abs(Det) < 1e-12;
}

// Where Entity stands: the names of the closed groups around it, outermost first, then its own; the
// same in a document and in a copy of it.
std::string PlaceOf(const TGeometry& Entity) {
    std::string Place = Entity.GetName();
    for (const TGeometryList* List = Entity.GetOwnerList(); List != nullptr;) {
        const TGeometry* Group = GroupOfMemberList(*List);
        if (Group == nullptr) break;
        Place = Group->GetName() + '\n' + Place;
        List = Group->GetOwnerList();
    }
    return Place;
}

// Every list of Root's entities: Root's own, then the members of its closed groups at any depth.
std::vector<const TGeometryList*> ListsWithin(const TGeometryList& Root) {
    std::vector<const TGeometryList*> Lists = MemberListsWithin(Root);
    Lists.insert(Lists.begin(), &Root);
    return Lists;
}

}  // namespace

void TGeometryInterface::TransformSelected(const TMMatrix& M, bool Copy) {
    // The identity, bit for bit, moves nothing: no change, and no step to undo.
    if (!Copy && std::memcmp(&M, &IdentityMatrix, sizeof M) == 0) return;
    if (MayDegenerate(M)) {
        // Tried first on copies of the whole document, so that a refusal changes nothing: an entity
        // derived from the transformed ones (a hull fitted to its curves) follows them there too.
        // The trial says nothing: what it finds is said by the refusal, or by the transformation.
        const TQuietConsole Quiet;
        TGeometryList Trial;
        // The copies keep the selection.
        Trial.TransferFrom(*this, 0, false);
        // Inside one bracket, so that the members of closed groups that follow the transformed curves
        // are brought up to date before the list is checked, as those of the document are while the
        // transform records them: a curve the check then removes (flattened to a point) leaves them
        // with what the transform made of them, as at the top.
        InListUpdate(Trial, [&] {
            Trial.TGeometryList::TransformSelected(M, Copy);
            for (const TGeometryList* List : MemberListsWithin(Trial))
                for (int I = 0; I < List->Count(); ++I)
                    if (TGeometry& Member = List->Items(I); Member.IsChangePending()) Member.ApplyChange();
        });
        // A curve flattened to nothing leaves the document; one that others rest on (a curve offset
        // from it, a surface or hull listing it, here or in a closed group) would take them with it, or
        // leave them without it, a loss the user did not ask for: refused, as its conversion is.
        std::unordered_set<std::string> Left;
        for (const TGeometryList* List : ListsWithin(Trial))
            for (int I = 0; I < List->Count(); ++I) Left.insert(PlaceOf(List->Items(I)));
        for (const TGeometryList* List : ListsWithin(*this))
            for (int I = 0; I < List->Count(); ++I) {
                const TGeometry& Entity = List->Items(I);
                if (Entity.GetName().empty() || Left.contains(PlaceOf(Entity))) continue;
                if (const TGeometry* Holder = Entity.EntityRestingOnThis())
                    throw EError("The transformation cannot be applied: it would leave " + Entity.DescribedName() +
                                 " with nothing to show, and " + Holder->DescribedName() + " is made on it");
            }
        // The members of closed groups too, at any depth (a hull in a group follows the curves around
        // it): a group writes a member that fails as it was, which would hide the failure here.
        for (const TGeometryList* List : ListsWithin(Trial))
            for (int I = 0; I < List->Count(); ++I) {
                TTextWriter Out;
                try {
                    List->Items(I).SaveToText(Out);
                } catch (const std::exception& E) {
                    throw EError("The transformation cannot be applied: it would leave " + List->Items(I).DescribedName() +
                                 " without values that can be written (" + E.what() + ")");
                }
            }
    }
    // Checked above where it can fail; each moved entity written again would cost more than the move.
    Refusable([&] { TGeometryList::TransformSelected(M, Copy); }, {}, false);
}

void TGeometryInterface::Redo() { Step(true); }

template <class F>
void TGeometryInterface::InBracket(std::uint8_t Flags, F Body) {
    BeginUpdate(Flags);
    ThenClose(Body, [this] { EndUpdate(); });
}

// ---- Selection ----

TMenuItem* TGeometryInterface::SelectionPopupMenu() {
    if (Count() == 0 || SelectedCount() == 0) return nullptr;
    if (TGeometry* Single = SingleSelection()) return Single->PopupMenu();
    SendMessage(std::make_unique<TGeoClearSarnovaPopup>());
    for (int I = MultipleSelectionMenu->Count() - 1; I >= 0; --I) MultipleSelectionMenu->Delete(I);
    if (GGeometryClasses) GGeometryClasses->AddGroupMenuItems(*MultipleSelectionMenu, *this);
    if (MultipleSelectionMenu->Count() == 0) MultipleSelectionMenu->Add("No Actions").Enabled = false;
    return MultipleSelectionMenu.get();
}

template <class TMessage>
void TGeometryInterface::SelectKind() {
    InBracket(ufEndEditing | ufHourGlass, [&] { SendMessage(std::make_unique<TMessage>()); });
}

void TGeometryInterface::SelectPolylines() { SelectKind<TGeoSelectPolylines>(); }
void TGeometryInterface::SelectArcs() { SelectKind<TGeoSelectArcs>(); }
void TGeometryInterface::SelectCircles() { SelectKind<TGeoSelectCircles>(); }
void TGeometryInterface::SelectPlanes() { SelectKind<TGeoSelectPlanes>(); }
void TGeometryInterface::SelectPolyLists() { SelectKind<TGeoSelectPolyLists>(); }
void TGeometryInterface::SelectBSplines() { SelectKind<TGeoSelectBSplines>(); }
void TGeometryInterface::SelectCurves() { SelectKind<TGeoSelectCurves>(); }
void TGeometryInterface::SelectMeshes() { SelectKind<TGeoSelectMeshes>(); }
void TGeometryInterface::SelectBSplineSurfaces() { SelectKind<TGeoSelectBSplineSurfaces>(); }
void TGeometryInterface::SelectSurfaces() { SelectKind<TGeoSelectSurfaces>(); }
void TGeometryInterface::SelectPolygons() { SelectKind<TGeoSelectPolygons>(); }
void TGeometryInterface::SelectPrimitives() { SelectKind<TGeoSelectPrimitives>(); }
void TGeometryInterface::SelectOpenGroups() { SelectKind<TGeoSelectOpenGroups>(); }
void TGeometryInterface::SelectClosedGroups() { SelectKind<TGeoSelectClosedGroups>(); }
void TGeometryInterface::SelectOpenings() { SelectKind<TGeoSelectOpenings>(); }

// ---- Picking ----

namespace {

bool ClickPickable(const TGeometry& Entity) { return Entity.HasCapability(cpClickPick) && !Entity.IsHidden(); }

}  // namespace

TGeometry* TGeometryInterface::Nearest(TPoint Point, IGraphics& AView, double Tolerance, bool HighlightableOnly) {
    const THighlightGroups Groups = CurrentSettings().HighlightGroups;
    TGeometry* Nearest = nullptr;
    double Best = Tolerance;
    for (int I = 0; I < Count(); ++I) {
        TGeometry& Entity = Items(I);
        if (!ClickPickable(Entity)) continue;
        if (HighlightableOnly) {
            const unsigned Type = Entity.GetSelectionType();
            if (Type >= 16 || (Groups & (1u << Type)) == 0) continue;
        }
        const double Distance = Entity.DistanceToPoint(Point, AView);
        if (Distance < Best) {
            Best = Distance;
            Nearest = &Entity;
        }
    }
    return Nearest;
}

TGeometry* TGeometryInterface::PickNearest(TPoint Point, IGraphics& AView, double Tolerance) {
    return Nearest(Point, AView, Tolerance, false);
}

TGeometry* TGeometryInterface::PickNearestHighlightable(TPoint Point, IGraphics& AView, double Tolerance) {
    return Nearest(Point, AView, Tolerance, true);
}

std::string TGeometryInterface::EntityHintAt(TPoint Point, IGraphics& AView) {
    TGeometry* Entity = PickNearest(Point, AView, PickTolerance);
    if (Entity == nullptr) return {};
    return Entity->GetDescription() + ":" + Entity->GetName();
}

void TGeometryInterface::UpdateHighlight(TPoint Point, IGraphics& AView) {
    TGeometry* Entity = PickNearestHighlightable(Point, AView, PickTolerance);
    if (Entity == GetHighlightedGeometry()) return;
    SetHighlightedGeometry(Entity);
    InvalidateViews();
}

void TGeometryInterface::SelectInRect(const TRect& Rect, IGraphics& AView, TShiftState Shift) {
    const bool Adding = (Shift & ssCtrl) != 0;
    InBracket(ufEndEditing, [&] {
        for (int I = 0; I < Count(); ++I) {
            TGeometry& Entity = Items(I);
            if (!Adding && Entity.HasCapability(cpRectPick)) Entity.SetSelected(false);
            if (Entity.HasCapability(cpRectPick) && !Entity.IsHidden() && Entity.InRect(Rect, AView))
                Entity.SetSelected(!Entity.GetSelected());
        }
    });
}

bool TGeometryInterface::SelectAtPoint(TPoint Point, IGraphics& AView, TShiftState Shift) {
    const bool Adding = (Shift & ssCtrl) != 0;
    bool Result = false;
    InBracket(ufEndEditing, [&] {
        double Best = PickTolerance;
        TGeometry* Single = SingleSelection();
        TGeometry* Highlighted = GetHighlightedGeometry();
        TGeometry* Found = nullptr;
        if (Highlighted != nullptr && Highlighted != Single) {
            if (ClickPickable(*Highlighted) && Highlighted->DistanceToPoint(Point, AView) < PickTolerance) {
                if (!Adding)
                    for (int I = 0; I < Count(); ++I) Items(I).SetSelected(false);
                Highlighted->SetSelected(true);
                Found = Highlighted;
                Result = true;
            }
        } else if (Single != nullptr) {
            Best = Single->DistanceToPoint(Point, AView);
            if (Best > PickTolerance && !Adding) {
                Best = PickTolerance;
                Single->SetSelected(false);
            }
        }
        if (Found == nullptr) {
            for (int I = 0; I < Count(); ++I) {
                TGeometry& Entity = Items(I);
                if (!ClickPickable(Entity)) {
                    Entity.SetSelected(false);
                    continue;
                }
                const double Distance = Entity.DistanceToPoint(Point, AView);
                if (Best > Distance) {
                    Best = Distance;
                    Found = &Entity;
                    if (Single != nullptr && Single != &Entity && !Adding) Single->SetSelected(false);
                } else if (!Adding && &Entity != Single) {
                    Entity.SetSelected(false);
                }
            }
            if (Found != nullptr) {
                Found->SetSelected(true);
                Result = true;
            }
        }
    });
    return Result;
}

// ---- Names in numbers ----

bool TGeometryInterface::FramesDefined() {
    const TFrames* Frames = GetFrames();
    return Frames != nullptr && Frames->Count() > 0;
}

double TGeometryInterface::FramePosition(double Frame) {
    const TFrames* Frames = GetFrames();
    return Frames != nullptr ? Frames->FramePosition(Frame) : -1;
}

std::optional<double> TGeometryInterface::EntityExpression(const std::string& Entity, const std::string& Property) {
    TGeometry* Found = FindByName(Entity);
    if (Found == nullptr) return std::nullopt;
    return Found->Expression(Property);
}

}  // namespace sarnova
