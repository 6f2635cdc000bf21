#include "document/UndoStep.h"

#include "document/GeoFace.h"
#include "document/GeometryList.h"
#include "document/MemberLists.h"
#include "document/Undo.h"

namespace sarnova {

bool InUndoOrRedoStep(const TGeometryList* List) {
    for (int Depth = 0; List != nullptr && Depth < 64; ++Depth) {
        if (auto* Document = dynamic_cast<TGeometryInterface*>(const_cast<TGeometryList*>(List)))
            return Document->GetUndoManager().GetMode() != TUndoMode::Editing;
        const TGeometry* Group = GroupOfMemberList(*List);
        List = Group != nullptr ? Group->GetOwnerList() : nullptr;
    }
    return false;
}

bool InOrSettlingUndoStep(const TGeometryList* List) {
    for (int Depth = 0; List != nullptr && Depth < 64; ++Depth) {
        if (auto* Document = dynamic_cast<TGeometryInterface*>(const_cast<TGeometryList*>(List)))
            return Document->IsRestoring() || Document->GetUndoManager().GetMode() != TUndoMode::Editing;
        const TGeometry* Group = GroupOfMemberList(*List);
        List = Group != nullptr ? Group->GetOwnerList() : nullptr;
    }
    return false;
}

}  // namespace sarnova
