// What the benchmarks that work on documents need of the program's start, and the plain pass that
// stands beside the facet-mesh actions as their reference.
#pragma once
#include "document/Settings.h"
#include "foundation/Polygon.h"
#include "foundation/TextUtils.h"
#include "foundation/VkMaths.h"
#include "startup/RegisterClasses.h"

namespace sarnova::bench {

// The program's folders, its settings and every entity class, once.
inline void PrepareProgram() {
    static const bool Done = [] {
        InitializeProgramFolders("");
        InitializeSettings();
        RegisterGeometryClasses();
        return true;
    }();
    (void)Done;
}

// The cheapest look at every facet of a mesh: its corners read and placed against one plane. Gives
// the facets the plane cuts.
inline int PlainPlanePass(const TPolygonList& Mesh, const TMPlane& Plane) {
    int Straddling = 0;
    for (int I = 0; I < Mesh.Count(); ++I) {
        const TFacetRef F = Mesh.Polygon(I);
        int Below = 0;
        for (int K = 0; K < F.CornerCount(); ++K)
            Below += VectorDot(Plane.Normal, F.Corner(K)->Vector()) < Plane.Distance;
        Straddling += Below > 0 && Below < F.CornerCount();
    }
    return Straddling;
}

}  // namespace sarnova::bench
