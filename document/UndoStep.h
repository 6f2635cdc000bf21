// Whether a document is taking an undo or redo step, asked from any list it holds.
#pragma once

namespace sarnova {

class TGeometryList;

// Whether the document that holds List, directly or through the closed groups around it, is undoing or
// redoing a step: what the step's records give back must then be taken as it is, not edited again.
// False for a list no document holds.
bool InUndoOrRedoStep(const TGeometryList* List);
// The same, or the step is over and the document settles what it gave back (its list change).
bool InOrSettlingUndoStep(const TGeometryList* List);

}  // namespace sarnova
