#include "curvenet/XTFoldCheck.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "curvenet/XTPatchComplex.h"
#include "curvenet/XTPatchFace.h"
#include "foundation/Geom.h"
#include "foundation/GeomFacet.h"
#include "foundation/Polygon.h"
#include "surfaces/NPatchFootprint.h"
#include "surfaces/Surface.h"

namespace sarnova {

namespace {

constexpr int Steps = 4;  // intervals of the grid along each parameter
constexpr int Side = Steps + 1;
// Where the grid's samples lie along each parameter of the unit square.
double Sample(int K) { return 0.02 + 0.96 * K / Steps; }

// The first pair of neighbouring normals on the grid more than 90 degrees apart; Normal(A, B) gives
// the normal at grid sample (A, B) and Point the place.
bool FirstFold(const std::function<TMVector(double, double)>& Normal, const std::function<TMVector(double, double)>& Point,
               TMVector& Where) {
    std::array<TMVector, Side * Side> N;
    for (int A = 0; A < Side; ++A)
        for (int B = 0; B < Side; ++B) N[std::size_t(A * Side + B)] = Normal(Sample(A), Sample(B));
    for (int A = 0; A < Side; ++A)
        for (int B = 0; B < Side; ++B) {
            const TMVector& Here = N[std::size_t(A * Side + B)];
            const bool Across = A < Steps && VectorDot(Here, N[std::size_t((A + 1) * Side + B)]) < 0;
            const bool Along = B < Steps && VectorDot(Here, N[std::size_t(A * Side + B + 1)]) < 0;
            if (Across || Along) {
                Where = Point(Sample(A), Sample(B));
                return true;
            }
        }
    return false;
}

// The normal of a map of the unit square by forward differences (the grid keeps clear of the far
// sides).
TMVector DifferenceNormal(const std::function<TMVector(double, double)>& At, double U, double V) {
    constexpr double H = 1e-6;
    const TMVector Here = At(U, V);
    return VectorCross(VectorFromTo(Here, At(U + H, V)), VectorFromTo(Here, At(U, V + H)));
}

// The first two facets sharing a side whose normals are more than 90 degrees apart (a
// quadrilateral's normal across its diagonals); Where is the middle of that side.
bool FirstFacetFold(const TPolygonList& Facets, TMVector& Where) {
    using TKey = std::array<double, 3>;
    std::map<std::pair<TKey, TKey>, std::size_t> Sides;
    std::vector<TMVector> Normals;
    std::vector<TMVector> C;
    for (int I = 0; I < Facets.Count(); ++I) {
        const auto Facet = Facets.Polygon(I);
        const int Count = Facet->CornerCount();
        C.clear();
        for (int K = 0; K < Count; ++K) C.push_back(Facet->Corner(K)->Vector());
        Normals.push_back(Count == 4 ? VectorCross(VectorFromTo(C[0], C[2]), VectorFromTo(C[1], C[3]))
                                     : VectorCross(VectorFromTo(C[0], C[1]), VectorFromTo(C[0], C[2])));
        for (std::size_t K = 0; K < C.size(); ++K) {
            const TMVector& A = C[K];
            const TMVector& B = C[(K + 1) % C.size()];
            const auto [Place, Fresh] = Sides.try_emplace(std::minmax(TKey{A.X, A.Y, A.Z}, TKey{B.X, B.Y, B.Z}), Normals.size() - 1);
            if (!Fresh && VectorDot(Normals[Place->second], Normals.back()) < 0) {
                Where = VectorLerp(A, B, 0.5);
                return true;
            }
        }
    }
    return false;
}

}  // namespace

bool FindFold(TXTPatchFace& Face, TMVector& Where) {
    if (Face.SubdivisionPatch() != nullptr) return Face.Polygons() != nullptr && FirstFacetFold(*Face.Polygons(), Where);
    if (TSurface* S = Face.Surface()) {
        const auto U = [S](double A) { return S->MinU() + A * (S->MaxU() - S->MinU()); };
        const auto V = [S](double B) { return S->MinV() + B * (S->MaxV() - S->MinV()); };
        return FirstFold(
            [&](double A, double B) {
                const TSurfaceFirstDerivatives D = S->EvaluateFirstDerivatives(U(A), V(B));
                return VectorCross(D.Su, D.Sv);
            },
            [&](double A, double B) { return S->Evaluate(U(A), V(B)); }, Where);
    }
    TFootprintNPatch* P = Face.NPatch();
    if (P == nullptr || !P->FootprintValid()) return false;
    for (int K = 0; K < P->Edges().Count(); ++K) {
        auto* E = static_cast<TFootprintNPatchEdge*>(P->Edges().Items(K));
        const std::function<TMVector(double, double)> At = [E](double A, double B) { return E->EvaluateSector(A, B); };
        if (FirstFold([&At](double A, double B) { return DifferenceNormal(At, A, B); }, At, Where)) return true;
    }
    return false;
}

bool RefuseFoldedFace(IXTPatchFace& Face, const TXTReportRoutine& Report) {
    auto* Split = dynamic_cast<TXTPatchComplex*>(&Face);
    // A subdivision patch's facets are at hand: a face patched whole by one is looked at too.
    if (Split == nullptr || (Split->LocalManifold() == nullptr && Split->SubdivisionPatch() == nullptr)) return false;
    TFaces Leaves(nullptr);
    Split->CollectFaces(Leaves);
    TMVector Where;
    bool Folded = false;
    for (int I = 0; I < Leaves.Count() && !Folded; ++I)
        if (auto* Leaf = dynamic_cast<TXTPatchFace*>(Leaves.Face(I))) Folded = FindFold(*Leaf, Where);
    if (!Folded) return false;
    Split->FreePieces();
    Split->FreePatches();
    TInfoMessage M;
    M.Text = "Face whose patch folds over at " + VectorToStr(Where) + " has no patch: divide it by a curve near that point";
    M.Box = Split->GetExtents();
    if (Report) Report(M);
    return true;
}

}  // namespace sarnova
