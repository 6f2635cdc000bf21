// Which entities a list is moving together, while it moves its selection.
#pragma once

namespace sarnova {

class TGeometry;

// While a list transforms its selected entities themselves (TransformSelected without copies): whether
// Entity is one of them. An entity resting on another asks it to tell whether that one moves with it.
bool MovesWithSelection(const TGeometry& Entity);

}  // namespace sarnova
