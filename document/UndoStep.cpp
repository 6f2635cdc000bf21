/*
 * Answers, for any geometry list, whether its document is in an undo or redo step. It walks up
 * from the list through the groups that own it to the first list that is a document, then asks
 * that document's undo manager for its mode.
 */
#include "document/UndoStep.h"

#include "document/GeoFace.h"
#include "document/GeometryList.h"
#include "document/MemberLists.h"
#include "document/Undo.h"

namespace sarnova {

namespace {

// The document that holds List, directly or through the closed groups around it; nullptr when none does.
TGeometryInterface* DocumentHolding(const TGeometryList* List) {
    // The walk stops after 64 levels and gives nullptr then, just as it does when a list has no
    // owning group.
    for (int Depth = 0; List != nullptr && Depth < 64; ++Depth) {
        if (auto* Document = dynamic_cast<TGeometryInterface*>(const_cast<TGeometryList*>(List))) return Document;
        const TGeometry* Group = GroupOfMemberList(*List);
        List = Group != nullptr ? Group->GetOwnerList() : nullptr;
    }
    return nullptr;
}

}  // namespace

bool InUndoOrRedoStep(const TGeometryList* List) {
    TGeometryInterface* Document = DocumentHolding(List);
    return Document != nullptr && Document->GetUndoManager().GetMode() != TUndoMode::Editing;
}

bool InOrSettlingUndoStep(const TGeometryList* List) {
    TGeometryInterface* Document = DocumentHolding(List);
    // IsRestoring keeps the answer true after the manager has gone back to Editing, while the
    // document is still settling what the step gave back.
    return Document != nullptr && (Document->IsRestoring() || Document->GetUndoManager().GetMode() != TUndoMode::Editing);
}

}  // namespace sarnova
