// The faces of a manifold as numbers, to compare two builds of one network face by face.
#pragma once
#include <vector>

#include "surfaces/Manifold.h"

namespace sarnova::test {

// Each face in order: its exterior flag, then its loop from its first fin, each fin as twice its
// edge's number plus one for an edge's first fin.
inline std::vector<std::vector<int>> FaceLoopNumbers(TManifold& M) {
    std::vector<std::vector<int>> L;
    for (int F = 0; F < M.Faces().Count(); ++F) {
        L.emplace_back(1, M.Faces().Face(F)->IsExterior());
        for (const TFin* Fin : M.Faces().Face(F)->Fins())
            L.back().push_back(2 * M.Edges().IndexOf(Fin->GetEdge()) + (Fin == Fin->GetEdge()->Fin1()));
    }
    return L;
}

}  // namespace sarnova::test
