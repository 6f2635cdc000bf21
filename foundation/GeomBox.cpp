// Boxes and plane routines.
#include "foundation/GeomBox.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/Errors.h"
#include "foundation/Geom.h"
#include "foundation/NumberText.h"
#include "foundation/VkMathsIntersect.h"
#include "foundation/VkMathsSolvers.h"

namespace sarnova {

namespace {

// The empty box has every Max below its Min, so any axis with Max < Min marks a box that holds no
// point yet.
bool BoxIsEmpty(const TMBox& B) { return B.Max.X < B.Min.X || B.Max.Y < B.Min.Y || B.Max.Z < B.Min.Z; }

// Bit 0 of the index picks Max.X over Min.X, bit 1 Max.Y and bit 2 Max.Z; index 5 (binary 101),
// for example, gives (Max.X, Min.Y, Max.Z).
std::array<TMVector, 8> BoxCorners(const TMBox& B) {
    std::array<TMVector, 8> C;
    for (int I = 0; I < 8; ++I)
        C[I] = {(I & 1) ? B.Max.X : B.Min.X, (I & 2) ? B.Max.Y : B.Min.Y, (I & 4) ? B.Max.Z : B.Min.Z};
    return C;
}

// Centroid G of the points, and the eigenvalues D and eigenvectors (columns of V) of the scatter
// matrix of their deviations from G.
void PrincipalFrame(const TRPoints& Points, TMVector& G, std::array<double, 4>& D, TMMatrix& V) {
    const int N = Points.Count();
    G = ZeroVector;
    for (int I = 0; I < N; ++I) G = VectorAdd(G, Points.Point(I)->Vector());
    // Divides by the count with no check; both callers throw on an empty list before reaching
    // here.
    G = VectorScale(G, 1.0 / N);
    // S sums the outer product of each deviation with itself, so it is symmetric and its
    // eigenvectors are the directions of greatest and least spread.
    TMMatrix S = ZeroMatrix;
    for (int I = 0; I < N; ++I) {
        const TMVector Dev = VectorFromTo(G, Points.Point(I)->Vector());
        const double C[3] = {Dev.X, Dev.Y, Dev.Z};
        for (int R = 0; R < 3; ++R)
            for (int K = 0; K < 3; ++K) S[R][K] += C[R] * C[K];
    }
    int NRot = 0;
    Jacobi(S, 3, D, V, NRot);
}

TMVector MatrixColumn(const TMMatrix& M, int Column) { return {M[0][Column], M[1][Column], M[2][Column]}; }

// Solves the normal equations of F = a + b U + c V. The inverse of the normal matrix is taken as
// before, but a singular or numerically singular system is refused instead of silently giving the
// zero solution.
std::array<double, 3> FitLinear(const TRPoints& Points, int FAxis, int UAxis, int VAxis) {
    // Each point adds the row (1, u, v) times its transpose to N and the row times f to R, which
    // builds the normal equations of the least-squares fit.
    TMMatrix N = ZeroMatrix;  // the 3x3 system inside a 4x4 identity
    // The unit in the corner keeps the 4x4 matrix invertible whenever its 3x3 block is; only that
    // block's inverse is used below.
    N[3][3] = 1;
    double R[3] = {0, 0, 0};
    for (int I = 0; I < Points.Count(); ++I) {
        const TRPoint& P = *Points.Point(I);
        const double Row[3] = {1, PointCoordinate(P, static_cast<std::uint8_t>(UAxis)),
                               PointCoordinate(P, static_cast<std::uint8_t>(VAxis))};
        const double F = PointCoordinate(P, static_cast<std::uint8_t>(FAxis));
        for (int R0 = 0; R0 < 3; ++R0) {
            for (int C0 = 0; C0 < 3; ++C0) N[R0][C0] += Row[R0] * Row[C0];
            R[R0] += Row[R0] * F;
        }
    }
    // The normal matrix is symmetric positive semi-definite, so its determinant is at most the
    // product of its diagonal; their ratio does not depend on the scale of the coordinates.
    const double Det = N[0][0] * (N[1][1] * N[2][2] - N[1][2] * N[2][1]) -
                       N[0][1] * (N[1][0] * N[2][2] - N[1][2] * N[2][0]) +
                       N[0][2] * (N[1][0] * N[2][1] - N[1][1] * N[2][0]);
    // If every point has the same u, the u column repeats the constant column up to a factor, Det
    // is 0 and the fit is refused.
    const double DiagonalProduct = N[0][0] * N[1][1] * N[2][2];
    const TMMatrix Inv = MatrixInverse(N);
    // Written as negations so that a NaN diagonal or determinant also fails the test; a zero
    // inverse is refused as well.
    if (!(DiagonalProduct > 0) || !(Det > 1e-12 * DiagonalProduct) || Inv == ZeroMatrix)
        throw EGeometryError("Geom.FitPlaneToPoints - The points do not determine a plane");
    std::array<double, 3> Coef{};
    // The coefficients are the inverse applied to R: a, b and c of F = a + b U + c V.
    for (int R0 = 0; R0 < 3; ++R0) Coef[R0] = Inv[R0][0] * R[0] + Inv[R0][1] * R[1] + Inv[R0][2] * R[2];
    return Coef;
}

}  // namespace

// ---- TRPoint and boxes ----

void TRPoint::AddToBox(TMBox& B) const { ExtendBoxXYZ(B, X, Y, Z); }

bool TRPoint::InsideBox(const TMBox& B) const { return VectorInBox(Vector(), B); }

TMBox InitEmptyBox(TMBox& B) {
    B = EmptyBox;
    return B;
}

TMBox MakeBox(double MinX, double MinY, double MinZ, double MaxX, double MaxY, double MaxZ) {
    // TMBox is stored Max first, then Min, which is why the arguments appear reversed here.
    return {{MaxX, MaxY, MaxZ}, {MinX, MinY, MinZ}};
}

void ExtendBoxByVector(const TMVector& V, TMBox& B) { ExtendBoxXYZ(B, V.X, V.Y, V.Z); }

TMBox UniteBoxes(const TMBox& A, const TMBox& B) {
    return {{std::max(A.Max.X, B.Max.X), std::max(A.Max.Y, B.Max.Y), std::max(A.Max.Z, B.Max.Z)},
            {std::min(A.Min.X, B.Min.X), std::min(A.Min.Y, B.Min.Y), std::min(A.Min.Z, B.Min.Z)}};
}

bool IntersectBoxes(const TMBox& A, const TMBox& B, TMBox& R) {
    // Boxes meet when they overlap on each axis; equal bounds count, so boxes that touch give a
    // flat or point overlap.
    const bool Meet = A.Max.X >= B.Min.X && A.Max.Y >= B.Min.Y && A.Max.Z >= B.Min.Z &&
                      B.Max.X >= A.Min.X && B.Max.Y >= A.Min.Y && B.Max.Z >= A.Min.Z;
    if (!Meet) {
        InitEmptyBox(R);
        return false;
    }
    // The overlap takes the smaller of the two Max values and the larger of the two Min values on
    // each axis.
    R = {{std::min(A.Max.X, B.Max.X), std::min(A.Max.Y, B.Max.Y), std::min(A.Max.Z, B.Max.Z)},
         {std::max(A.Min.X, B.Min.X), std::max(A.Min.Y, B.Min.Y), std::max(A.Min.Z, B.Min.Z)}};
    return true;
}

bool VectorInBox(const TMVector& V, const TMBox& B) {
    return B.Min.X <= V.X && V.X <= B.Max.X && B.Min.Y <= V.Y && V.Y <= B.Max.Y && B.Min.Z <= V.Z &&
           V.Z <= B.Max.Z;
}

double BoxMaxSize(const TMBox& B) {
    return std::max({B.Max.X - B.Min.X, B.Max.Y - B.Min.Y, B.Max.Z - B.Min.Z});
}

TMVector BoxCentre(const TMBox& B) { return VectorMidpoint(B.Max, B.Min); }

void ScaleBox(TMBox& B, double F) {
    const TMVector C = BoxCentre(B);
    // Half is the full diagonal scaled by F/2; with Min 0, Max 4 and F = 2 it is 4, giving Max 6
    // and Min -2 about the centre 2.
    const TMVector Half = VectorScale(VectorFromTo(B.Min, B.Max), F / 2);
    B.Max = VectorAdd(C, Half);
    B.Min = VectorFromTo(Half, C);
}

void TransformBox(TMBox& B, const TMMatrix& M) {
    // Carrying only the two stored corners fails under a rotation (Max can end below Min and the
    // box no longer holds the object), so every corner is carried and boxed again.
    if (BoxIsEmpty(B)) return;
    TMBox R = EmptyBox;
    for (const TMVector& C : BoxCorners(B)) ExtendBoxByVector(MatrixTransformPoint(M, C), R);
    B = R;
}

TMBox CopyBoxSymmetricY(const TMBox& B) {
    TMBox R = B;
    // Only the side nearer zero moves: with Min.Y -1 and Max.Y 3, Min.Y becomes -3; equal
    // magnitudes leave the box as it is.
    if (std::fabs(B.Max.Y) > std::fabs(B.Min.Y))
        R.Min.Y = -B.Max.Y;
    else if (std::fabs(B.Max.Y) < std::fabs(B.Min.Y))
        R.Max.Y = -B.Min.Y;
    return R;
}

namespace {

// The coordinate as a file writes it, a negative zero as zero.
std::string WrittenCoordinate(double Value, int Decimals) {
    std::string Text;
    AppendFixed(Text, Value, 0, Decimals);
    // A text that starts with '-' but has no non-zero digit, such as "-0.000", is a zero that
    // rounded from a negative value, so the sign is dropped.
    if (!Text.empty() && Text[0] == '-' && Text.find_first_of("123456789") == std::string::npos) Text.erase(0, 1);
    return Text;
}

}  // namespace

bool BoxIsOnePlaceAsWritten(const TMBox& B, int Decimals) {
    const double Low[] = {B.Min.X, B.Min.Y, B.Min.Z}, High[] = {B.Max.X, B.Max.Y, B.Max.Z};
    // Checked first so that the empty box, which has Max below Min, and infinite or NaN sides are
    // rejected before any text is formed.
    for (int Axis = 0; Axis < 3; ++Axis)
        if (!std::isfinite(Low[Axis]) || !std::isfinite(High[Axis]) || High[Axis] < Low[Axis]) return false;
    for (int Axis = 0; Axis < 3; ++Axis)
        if (WrittenCoordinate(Low[Axis], Decimals) != WrittenCoordinate(High[Axis], Decimals)) return false;
    return true;
}

bool BoxHasArea(const TMBox& B) {
    // Each comparison counts as 0 or 1: a flat box in the XY plane scores 2 and has area, while a
    // segment along one axis scores 1.
    const int Extended = (B.Max.X - B.Min.X > 1e-30) + (B.Max.Y - B.Min.Y > 1e-30) + (B.Max.Z - B.Min.Z > 1e-30);
    return Extended >= 2;
}

TMRect2D MakeRealRect(double A, double B, double C, double D) { return {A, B, C, D}; }

// ---- Planes ----

bool PlaneCutsBox(const TMPlane& Plane, const TMBox& B) {
    const auto Corners = BoxCorners(B);
    // PlaneSide is given a tolerance of 0; the box is cut as soon as any corner falls on a
    // different side from corner 0.
    const int First = PlaneSide(Plane, Corners[0], 0);
    for (const TMVector& C : Corners)
        if (PlaneSide(Plane, C, 0) != First) return true;
    return false;
}

void ProjectPointsOntoPlane(TRPoints& Points, const TMPlane& Plane, std::uint8_t Direction) {
    // Any value of Direction above 2 projects along the plane's own normal.
    const TMVector D = Direction == 0   ? XAxisVector
                       : Direction == 1 ? YAxisVector
                       : Direction == 2 ? ZAxisVector
                                        : Plane.Normal;
    // Tested once for the whole list, so a parallel direction throws before any point has moved.
    if (std::fabs(VectorDot(D, Plane.Normal)) < 1e-30)
        throw EGeometryError("Geom.ProjectPointsOntoPlane - Projection is Parallel to Plane");
    for (int I = 0; I < Points.Count(); ++I) {
        TRPoint& P = *Points.Point(I);
        P.SetVector(IntersectionPointOfLineAndPlane(LineFromPointAndDirection(P.Vector(), D), Plane));
    }
}

TMRect2D PlaneExtents(const TMPlane& Plane, const TMBox& B) {
    TMRect2D R{1e33, 1e33, -1e33, -1e33};
    // The origin of the plane's U and V axes; each corner's U and V are its parameters along the
    // lines through it.
    const TMVector C = VectorScale(Plane.Normal, Plane.Distance);
    TMVector U, V;
    PlaneAxes(Plane.Normal, U, V);
    const TMLine LU = LineFromPointAndDirection(C, U);
    const TMLine LV = LineFromPointAndDirection(C, V);
    const auto LineT = [](const TMLine& L, const TMVector& K) {
        if (!(VectorLength(L.Direction) > 0))
            throw EGeometryError("Geom.PlaneExtents.LineT - Line has zero magnitude direction vector");
        // The parameter of the foot of the perpendicular from K onto L, (K - P)·D / (D·D), which
        // is the coordinate of K along D when D is a unit vector.
        return (VectorDot(K, L.Direction) - VectorDot(L.Point, L.Direction)) / VectorDot(L.Direction, L.Direction);
    };
    for (const TMVector& K : BoxCorners(B)) {
        const double TU = LineT(LU, K);
        const double TV = LineT(LV, K);
        R.MinU = std::min(R.MinU, TU);
        R.MaxU = std::max(R.MaxU, TU);
        R.MinV = std::min(R.MinV, TV);
        R.MaxV = std::max(R.MaxV, TV);
    }
    return R;
}

std::array<TMVector, 4> PlaneBoxRectangle(const TMPlane& Plane, const TMBox& B) {
    return PlaneRectangleCorners(Plane, PlaneExtents(Plane, B));
}

void FitPlaneToPoints(const TRPoints& Points, std::uint8_t Mode, TMPlane& Plane) {
    // Mode 3 takes the orthogonal fit; Modes 0 to 2 take the linear fit below.
    if (Mode > 3) return;
    if (Points.Count() <= 0) throw EGeometryError("Geom.FitPlaneToPoints - no points");
    if (Mode == 3) {
        TMVector G;
        std::array<double, 4> D{};
        TMMatrix V;
        PrincipalFrame(Points, G, D, V);
        for (int I = 0; I < 3; ++I) {
            // Picks the eigenvector whose eigenvalue is strictly below both others; the plane
            // through the centroid G uses it as its normal.
            if (D[I] < D[(I + 1) % 3] && D[I] < D[(I + 2) % 3]) {
                Plane.Normal = MatrixColumn(V, I);
                Plane.Distance = VectorDot(Plane.Normal, G);
                return;
            }
        }
        return;  // the smallest spread is shared: no single plane
    }
    // Mode 0 fits x over (y, z), Mode 1 y over (x, z), Mode 2 z over (x, y).
    static constexpr int Axes[3][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}};
    // Row A holds the fitted axis, then the two axes it is fitted over.
    const auto& A = Axes[Mode];
    const auto [CoefA, CoefB, CoefC] = FitLinear(Points, A[0], A[1], A[2]);
    // F - bU - cV = a turns into the normal (1, -b, -c) and the distance a, both divided by L to
    // make the normal a unit vector; for z = 2 this gives normal (0, 0, 1) and distance 2.
    const double L = std::sqrt(1 + CoefB * CoefB + CoefC * CoefC);
    double N[3];
    N[A[0]] = 1 / L;
    N[A[1]] = -CoefB / L;
    N[A[2]] = -CoefC / L;
    Plane.Normal = {N[0], N[1], N[2]};
    Plane.Distance = CoefA / L;
}

TMOrientedBox PrincipalAxes(const TRPoints& Points) {
    if (Points.Count() <= 0) throw EGeometryError("Geom.PrincipalAxes - no points");
    TMVector G;
    std::array<double, 4> D{};
    TMMatrix V;
    PrincipalFrame(Points, G, D, V);
    // Decreasing spread; of equal ones the lower-numbered eigenvector first.
    std::array<int, 3> Order{0, 1, 2};
    std::stable_sort(Order.begin(), Order.end(), [&D](int I, int J) { return D[I] > D[J]; });
    TMOrientedBox R;
    R.Axis1 = MatrixColumn(V, Order[0]);
    R.Axis2 = MatrixColumn(V, Order[1]);
    R.Axis3 = MatrixColumn(V, Order[2]);
    // The box is built in the principal frame around the centroid, so its X, Y and Z are the
    // extents along Axis1, Axis2 and Axis3.
    TMBox Local = EmptyBox;
    for (int I = 0; I < Points.Count(); ++I) {
        const TMVector P = VectorFromTo(G, Points.Point(I)->Vector());
        ExtendBoxXYZ(Local, VectorDot(R.Axis1, P), VectorDot(R.Axis2, P), VectorDot(R.Axis3, P));
    }
    R.Size1 = Local.Max.X - Local.Min.X;
    R.Size2 = Local.Max.Y - Local.Min.Y;
    R.Size3 = Local.Max.Z - Local.Min.Z;
    // The local box centre need not be at G, so it is carried back to world coordinates through
    // the frame made of the axes and G.
    R.Centre = MatrixTransformPoint(MatrixFromAxes(R.Axis1, R.Axis2, R.Axis3, G), BoxCentre(Local));
    return R;
}

}  // namespace sarnova
