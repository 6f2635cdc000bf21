#include "surfaces/GregoryNPatch.h"

#include <algorithm>
#include <cmath>

namespace sarnova {

namespace {

// A side this many times shorter than the sides running away from it is a thin face's short side.
constexpr double ThinFrom = 16;

// A / (A + B), 0 where both vanish.
double Ratio(double A, double B) { return A + B > 0 ? A / (A + B) : 0.0; }

}  // namespace

TGregoryNPatchEdge::TGregoryNPatchEdge(TGregoryNPatch& Owner) : TFootprintNPatchEdge(Owner) {}

void TGregoryNPatchEdge::PrepareCorner() {
    FNext = dynamic_cast<TGregoryNPatchEdge*>(NextEdge());
    FPrevious = dynamic_cast<TGregoryNPatchEdge*>(PreviousEdge());
    FNextNext = FNext != nullptr ? dynamic_cast<TGregoryNPatchEdge*>(FNext->NextEdge()) : nullptr;
    if (FNext == nullptr) return;
    // The corner where the boundary curves meet now (the vertex keeps where they met when it was
    // made, and curve ends may have been moved since).
    const TBSpline* W = WorkingCurve();
    FCorner = W != nullptr && W->Count() > 0 ? W->Last()->Vector() : EndVertex()->Position;
    FNextStartTangent = FNext->StartTangent();
    FEndTangent = EndTangent();
    FNextTwist = FNext->CrossDerivativeCurve() != nullptr ? CurveStartDerivative(*FNext->CrossDerivativeCurve()) : ZeroVector;
    FTwist = CrossDerivativeCurve() != nullptr ? CurveEndDerivativeBackwards(*CrossDerivativeCurve()) : ZeroVector;
    // How far the sides at either end run away from this one, against its own length: from 16 times
    // its length the ribbon starts to fade, from 32 times it fades fully.
    const double Away = FPrevious != nullptr ? 0.5 * (FPrevious->FLength + FNext->FLength) : 0;
    const double Thinness = FLength > 0 ? Away / FLength : 0.0;
    FFade = std::isfinite(Thinness) ? std::clamp((Thinness - ThinFrom) / ThinFrom, 0.0, 1.0) : 0.0;
}

void TGregoryNPatchEdge::MeasureLength() {
    FLength = 0;
    TBSpline* W = WorkingCurve();
    if (W == nullptr || W->Count() < 2) return;
    // Along the curve, not across its ends: a side that bows out is as long as it runs.
    constexpr int Steps = 32;
    TMVector Last = W->EvaluatePoint(W->MinT());
    for (int i = 1; i <= Steps; ++i) {
        const TMVector P = W->EvaluatePoint(W->MinT() + (W->MaxT() - W->MinT()) * i / Steps);
        FLength += VectorDistance(Last, P);
        Last = P;
    }
}

double TGregoryNPatchEdge::Reach(double u) const {
    if (FFade == 0) return u;
    const double f = 1 - FFade * u;
    return u * f * f;
}

TMVector TGregoryNPatchEdge::SideInterpolant(double, double) {
    TGregoryNPatchEdge* N = FNext;
    TGregoryNPatchEdge* P = FPrevious;
    TGregoryNPatchEdge* NN = FNextNext;
    if (N == nullptr || P == nullptr || NN == nullptr) return ZeroVector;
    const double u = Ratio(SideDistance, NN->SideDistance);   // 0 on this side
    const double v = Ratio(N->SideDistance, P->SideDistance);  // 0 on the next side

    TMVector WE, CE, WN, CN;
    PointAndCross(MaxT() - v, WE, CE);
    N->PointAndCross(u, WN, CN);
    // The ribbons are carried into the face over Reach, not the plain distance ratios; the corner
    // terms the same way, so that the interpolant still meets both sides and their cross derivatives.
    const double U = Reach(u), V = N->Reach(v);
    const TMVector A = VectorAdd(WE, VectorScale(CE, U));
    const TMVector B = VectorAdd(WN, VectorScale(CN, V));
    const TMVector K = VectorSum3(FCorner, VectorScale(FNextStartTangent, U), VectorScale(FEndTangent, V));
    // At the corner itself both twist terms reduce to K: half each.
    const double a = u + v > 0 ? v / (u + v) : 0.5;
    const double b = u + v > 0 ? u / (u + v) : 0.5;
    const TMVector KN = VectorAdd(K, VectorScale(FNextTwist, U * V));
    const TMVector KE = VectorAdd(K, VectorScale(FTwist, U * V));
    return VectorFromTo(VectorAdd(VectorScale(KN, a), VectorScale(KE, b)), VectorAdd(A, B));
}

std::unique_ptr<TNPatchEdge> TGregoryNPatch::NewEdge() { return std::make_unique<TGregoryNPatchEdge>(*this); }

void TGregoryNPatch::Build() {
    TFootprintNPatch::Build();
    GenerateCrossDerivatives();
    for (TFootprintNPatchEdge* E : Loop()) static_cast<TGregoryNPatchEdge*>(E)->MeasureLength();
    for (TFootprintNPatchEdge* E : Loop()) static_cast<TGregoryNPatchEdge*>(E)->PrepareCorner();
}

TMVector TGregoryNPatch::EvaluateDomainPoint(const TMVector& Q) { return EvaluateThroughSideCoordinates(Q); }

TMVector TGregoryNPatch::EvaluateAtSideCoordinates(const TMVector& Q) {
    // The sides that do not meet at the edge's end corner.
    return BlendSides(Q, [this](const TFootprintNPatchEdge& E) {
        const TFootprintNPatchEdge* Next = static_cast<const TGregoryNPatchEdge&>(E).FNext;
        double w = 1;
        for (const TFootprintNPatchEdge* F : Loop())
            if (F != &E && F != Next) w *= F->SideDistance * F->SideDistance;
        return w;
    });
}

}  // namespace sarnova
