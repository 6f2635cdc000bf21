// How far two surfaces built on one network lie apart, patch by patch.
#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "curvenet/XTPatchFace.h"
#include "curvenet/XTSurface.h"
#include "foundation/VkMaths.h"
#include "surfaces/NPatchFootprint.h"
#include "surfaces/Surface.h"
#include "tests/curvenet/CurveDocument.h"
#include "tests/curvenet/FaceLoopNumbers.h"

namespace sarnova::test {

// The largest distance between the patches of Kept and those of Built, each patch taken as a map of
// the unit square (the surface, or each sector of an N-sided patch) and compared on a 5 x 5 grid
// with the map of Built whose middle lies nearest its own; -1 when they have not as many maps.
inline double WidestPatchGap(TXTSurface& Kept, TXTSurface& Built) {
    struct TMap {
        std::function<TMVector(double, double)> At;
        TMVector Middle;
    };
    const auto Maps = [](TXTSurface& S) {
        std::vector<TMap> M;
        const TXTPatchFaces& Leaves = S.GetPatchFaces();
        for (int F = 0; F < Leaves.Count(); ++F)
            if (TSurface* P = Leaves.Face(F)->Surface())
                M.push_back({[P](double U, double V) { return P->Evaluate(U, V); }, P->Evaluate(0.5, 0.5)});
            else if (TFootprintNPatch* P = Leaves.Face(F)->NPatch(); P != nullptr && P->FootprintValid())
                for (TFootprintNPatchEdge* E : P->Loop())
                    M.push_back({[E](double U, double V) { return E->EvaluateSector(U, V); }, E->EvaluateSector(0.5, 0.5)});
        return M;
    };
    const std::vector<TMap> From = Maps(Kept), To = Maps(Built);
    if (From.size() != To.size()) return -1;
    double Widest = 0;
    for (const TMap& Map : From) {
        const TMap& Same = *std::min_element(To.begin(), To.end(), [&Map](const TMap& X, const TMap& Y) {
            return VectorDistance(X.Middle, Map.Middle) < VectorDistance(Y.Middle, Map.Middle);
        });
        for (int I = 0; I <= 4; ++I)
            for (int J = 0; J <= 4; ++J)
                Widest = std::max(Widest, VectorDistance(Map.At(I / 4.0, J / 4.0), Same.At(I / 4.0, J / 4.0)));
    }
    return Widest;
}

// What tells Kept, brought up to date after edits, from a surface built from scratch on the same
// curves with the same options in Doc: whether it generated, its faces (loops, order, first fins),
// vertex normals (to 1e-11), messages, leaves, and patches (to Tolerance); empty when nothing does.
// The new surface's messages leave Doc with it.
inline std::string DifferenceFromScratch(TXTSurface& Kept, TCurveDocument& Doc, double Tolerance) {
    Kept.Regenerate();
    const auto TextsOf = [&Doc](const void* Sender) {
        std::vector<std::string> T;
        for (const TInfoMessage& M : Doc.Messages)
            if (M.Sender == Sender) T.push_back(M.Text);
        return T;
    };
    auto Fresh = std::make_unique<TXTSurface>();
    Fresh->SetName(Kept.GetName());
    Fresh->Manager = &Doc;
    Fresh->SetOptions(Kept.Options());
    for (int I = 0; I < Kept.Curves().Count(); ++I) Fresh->Curves().Add(Kept.Curves().Curve(I));
    Fresh->Regenerate();
    std::string Out;
    const auto Say = [&Out](const std::string& What) { Out += (Out.empty() ? "" : "; ") + What; };
    if (Kept.Generated() != Fresh->Generated()) Say("generated " + std::to_string(Kept.Generated()));
    if (FaceLoopNumbers(Kept.Manifold()) != FaceLoopNumbers(Fresh->Manifold())) Say("other faces");
    TVertices& A = Kept.Manifold().Vertices();
    TVertices& B = Fresh->Manifold().Vertices();
    if (A.Count() != B.Count()) Say("other vertices");
    for (int I = 0; I < A.Count() && I < B.Count(); ++I)
        if (!(VectorDistance(A.Vertex(I)->Normal, B.Vertex(I)->Normal) <= 1e-11)) Say("normal of vertex " + std::to_string(I));
    const std::vector<std::string> Said = TextsOf(&Kept), New = TextsOf(Fresh.get());
    if (Said != New) Say("messages " + std::to_string(Said.size()) + " against " + std::to_string(New.size()) +
                         (New.empty() ? std::string() : ": " + New.front()));
    if (Kept.GetPatchFaces().Count() != Fresh->GetPatchFaces().Count()) Say("other leaves");
    const double Gap = WidestPatchGap(Kept, *Fresh);
    if (!(Gap >= 0 && Gap <= Tolerance)) Say("patches " + std::to_string(Gap) + " apart");
    const void* Gone = Fresh.get();
    Fresh.reset();
    std::erase_if(Doc.Messages, [Gone](const TInfoMessage& M) { return M.Sender == Gone; });
    return Out;
}

}  // namespace sarnova::test
