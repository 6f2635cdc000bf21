// A document of curve-network curves and one surface resting on them, for the tests.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "curvenet/XTSurface.h"
#include "tests/curvenet/CurveDocument.h"

namespace sarnova::test {

// Curves and one curve-network surface of a document; the surface goes first, as it rests on the
// curves, and a sender's messages go when it clears them.
class TSurfaceDocument : public TCurveDocument {
public:
    std::unique_ptr<TXTSurface> Surface;

    explicit TSurfaceDocument(const std::string& Name = "Surf", std::unique_ptr<TXTSurface> S = std::make_unique<TXTSurface>())
        : Surface(std::move(S)) {
        Surface->SetName(Name);
        Surface->Manager = this;
    }
    ~TSurfaceDocument() override { Surface.reset(); }
    void ClearInfoMessages(const void* Sender) override {
        std::erase_if(Messages, [Sender](const TInfoMessage& M) { return M.Sender == Sender; });
    }
    // The surface made by the patch scheme Type from now on, with Bezier edges under the default as
    // the program's default has them.
    void SetScheme(int Type) {
        TXTSurfaceOptions O = Surface->Options();
        O.PatchType = static_cast<TXTPatchType>(Type);
        O.ForceBezierEdges = O.PatchType == sptGregory;
        Surface->SetOptions(O);
    }
    // The surface brought up to date, and the faces of its manifold but the exterior.
    std::vector<TFace*> InteriorFaces() {
        Surface->Regenerate();
        std::vector<TFace*> Faces;
        TManifold& M = Surface->Manifold();
        for (int I = 0; I < M.Faces().Count(); ++I)
            if (TFace* F = M.Faces().Face(I); F != nullptr && !F->IsExterior()) Faces.push_back(F);
        return Faces;
    }
    // A curve through the points, in the surface.
    TXTCurve* Curve(const std::string& Name, const std::vector<TMVector>& Points) {
        TXTCurve* C = Add(Name, Points);
        Surface->Curves().Add(C);
        return C;
    }
};

}  // namespace sarnova::test
