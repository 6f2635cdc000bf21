// A point net's block as the program writes it (TMesh::SaveToText), read in one pass.
#pragma once

namespace sarnova {

class TMesh;
class TTextReader;

// Into Mesh, an object of exactly the class TMesh that holds no points yet: counts of plain digits, one line of four short
// decimals a point (i outer, j inner), and no line of numbers after them. The net is then what the
// count check and TMesh::LoadFromText would give. False for any other text or class: Mesh and the
// reader are left as they were.
bool LoadPlainMeshLines(TTextReader& In, TMesh& Mesh);

}  // namespace sarnova
