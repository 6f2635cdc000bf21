// The sums that the hydrostatics of a facet mesh are made of, shared by the one-off calculation of
// an immersed mesh and the table of a hull at many draughts.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/GeomBox.h"
#include "foundation/VkMathsIntersect.h"

namespace sarnova {

class TPolygonList;
class TFacetRef;
struct THydrostaticsData;

// The sums over the facets. With n the inward unit normal and A the facet's area, A n is the facet's
// projected area on the three coordinate planes. The moments along and across are about the point
// (X0, Y0) of the plan, near the body, so that a body far from the origin keeps their digits.
struct TMeshSums {
    double X0 = 0, Y0 = 0;
    double SA = 0;                                    // wetted area
    double Aw = 0, Mx = 0, My = 0, Ixx = 0, Iyy = 0;  // waterplane: area, first moments, second moments
    double AxFore = 0, AxAft = 0;                     // transverse projection of the facets facing aft and fore
    double V = 0, Vx = 0, Vy = 0, Vz = 0;             // prisms: volume, moments, and depth moment below the top

    void Negate();
};

// Adds facets up. Every facet bounds a vertical prism up to the top of all the facets added, which is
// only known at the end: the heights are taken from the reference level Z0 until then, so that sums
// of different facets (with the same Z0) can be added together too. The moments along and across are
// taken about (X0, Y0) (the sums' X0 and Y0), which sums added together share as well.
class TMeshSummer {
public:
    explicit TMeshSummer(double AZ0 = 0, double AX0 = 0, double AY0 = 0) : Z0(AZ0), X0(AX0), Y0(AY0) {}
    void Add(const TFacetRef& F);
    // A triangle given by its corners.
    [[gnu::always_inline]] void Add(const TMVector& P0, const TMVector& P1, const TMVector& P2) { AddCorners(P0, P1, P2, nullptr); }
    void Add(const TMeshSummer& Other);
    // The box of the corners added.
    const TMBox& GetBox() const { return Box; }
    // The sums with the prisms reaching up to the top of the box.
    TMeshSums Sums() const;

private:
    // A triangle, or a quadrilateral when P3 is given. Inline: a draught adds up most of a hull's
    // facets, and a call for each would keep the sums in memory rather than in registers.
    [[gnu::always_inline]] inline void AddCorners(const TMVector& P0, const TMVector& P1, const TMVector& P2, const TMVector* P3);
    // The integrals over one triangle's vertical prism.
    [[gnu::always_inline]] inline void AddTriangle(const TMVector& P0, const TMVector& P1, const TMVector& P2);

    double Z0, X0, Y0;
    TMBox Box = EmptyBox;
    TMeshSums S;
    // Integrals of h, h^2, x h and y h over the plan, signed like Az, with h = z - Z0.
    double S1 = 0, S2 = 0, Sx1 = 0, Sy1 = 0;
};

void TMeshSummer::AddTriangle(const TMVector& P0, const TMVector& P1, const TMVector& P2) {
    // The plan area, signed like the inward normal's z.
    const double Az = -((P1.X - P0.X) * (P2.Y - P0.Y) - (P1.Y - P0.Y) * (P2.X - P0.X)) / 2;
    const double H0 = P0.Z - Z0, H1 = P1.Z - Z0, H2 = P2.Z - Z0;
    // The plan about (X0, Y0).
    const double X0s = P0.X - X0, X1s = P1.X - X0, X2s = P2.X - X0;
    const double Y0s = P0.Y - Y0, Y1s = P1.Y - Y0, Y2s = P2.Y - Y0;
    const double Sx = X0s + X1s + X2s, Sy = Y0s + Y1s + Y2s, Sh = H0 + H1 + H2;
    S.Aw += Az;
    S.Mx += Az * Sx / 3;
    S.My += Az * Sy / 3;
    S1 += Az * Sh / 3;
    // The means of the products of two linear functions over a triangle, exact: the first moments of
    // the volume do not depend on how the facets are cut.
    S2 += Az * (H0 * H0 + H1 * H1 + H2 * H2 + Sh * Sh) / 12;
    Sx1 += Az * (X0s * H0 + X1s * H1 + X2s * H2 + Sx * Sh) / 12;
    Sy1 += Az * (Y0s * H0 + Y1s * H1 + Y2s * H2 + Sy * Sh) / 12;
    // The second moments of the plan (the integrals of x^2 and y^2 over it), exact, so that a hull
    // of few large facets gets its metacentric radii right too.
    S.Ixx += Az * (X0s * X0s + X1s * X1s + X2s * X2s + X0s * X1s + X1s * X2s + X2s * X0s) / 6;
    S.Iyy += Az * (Y0s * Y0s + Y1s * Y1s + Y2s * Y2s + Y0s * Y1s + Y1s * Y2s + Y2s * Y0s) / 6;
}

void TMeshSummer::AddCorners(const TMVector& P0, const TMVector& P1, const TMVector& P2, const TMVector* P3) {
    ExtendBoxXYZ(Box, P0.X, P0.Y, P0.Z);
    ExtendBoxXYZ(Box, P1.X, P1.Y, P1.Z);
    ExtendBoxXYZ(Box, P2.X, P2.Y, P2.Z);
    // Twice the area along the outward normal, (B - A) x (C - A) (VectorCross(U, V) is V x U), as
    // PolygonNormal and TPolygon::Area measure a facet (a quadrilateral by its diagonals).
    TMVector N2;
    if (P3) {
        ExtendBoxXYZ(Box, P3->X, P3->Y, P3->Z);
        N2 = VectorCross({P3->X - P1.X, P3->Y - P1.Y, P3->Z - P1.Z}, {P2.X - P0.X, P2.Y - P0.Y, P2.Z - P0.Z});
    } else {
        N2 = VectorCross({P2.X - P0.X, P2.Y - P0.Y, P2.Z - P0.Z}, {P1.X - P0.X, P1.Y - P0.Y, P1.Z - P0.Z});
    }
    // A times the inward unit normal.
    const double Ax = -N2.X / 2;
    S.SA += std::sqrt(N2.X * N2.X + N2.Y * N2.Y + N2.Z * N2.Z) / 2;
    if (Ax > 0)
        S.AxAft += Ax;
    else
        S.AxFore -= Ax;
    // The integrals over a quadrilateral as over its triangles (0, 1, 2) and (0, 2, 3).
    AddTriangle(P0, P1, P2);
    if (P3) AddTriangle(P0, P2, *P3);
}

// The record of an immersed body from its sums, its box and the area of its largest section (0 or
// less when there is none, for the transverse projection to stand in). Sums of normals that point
// into the body are flipped, and the console says so. With Whole the facets are the whole body
// wherever they lie, and TCF is set too; without, a body against the centre plane is taken for its
// starboard or port half.
void HydrostaticsFromSums(TMeshSums S, const TMBox& Box, double LargestCut, THydrostaticsData& R, bool Whole = false);

// The area one triangle adds to the section x = const of a body below the waterplane z = Top: the
// section's area is the integral of (Top - z) dy round its outline, and the triangle's piece of the
// outline moves with x along straight edges, so that what it adds is a quadratic in x between the x
// of its corners. On the stretch From .. To it adds V + S u + K u^2 + Top (QV + QS u), u = x - From.
struct TSectionPiece {
    double From = 0, To = 0;
    double V = 0, S = 0, K = 0, QV = 0, QS = 0;
    // V, S and K at x = From + U for the waterplane Top.
    void At(double U, double Top, double& AV, double& AS, double& AK) const {
        AV = V + S * U + K * U * U + Top * (QV + QS * U);
        AS = S + 2 * K * U + Top * QS;
        AK = K;
    }
};

// The pieces of the triangle P0 P1 P2, whose corners turn about its normal out of the body: one for
// each stretch longer than Narrow between the x of its corners, in order along x (none for a
// triangle standing in a plane x = const, or whose corners are no numbers). Along a stretch no longer
// than Narrow the area changes at once, as across a face standing in the plane: the slopes of so
// short a piece would swamp the area followed along x with their rounding.
// Inline: a draught asks it for most of a hull's facets.
[[gnu::always_inline]] inline int SectionPiecesOf(const TMVector& P0, const TMVector& P1, const TMVector& P2, double Narrow, TSectionPiece (&Pieces)[2]) {
    // The normal's y and z: the outline runs round the section with the body on its left.
    const double Ny = (P1.Z - P0.Z) * (P2.X - P0.X) - (P1.X - P0.X) * (P2.Z - P0.Z);
    const double Nz = (P1.X - P0.X) * (P2.Y - P0.Y) - (P1.Y - P0.Y) * (P2.X - P0.X);
    // The corners by x: A aftmost, E foremost.
    const TMVector* C[3] = {&P0, &P1, &P2};
    if (C[1]->X < C[0]->X) std::swap(C[0], C[1]);
    if (C[2]->X < C[1]->X) std::swap(C[1], C[2]);
    if (C[1]->X < C[0]->X) std::swap(C[0], C[1]);
    const TMVector &A = *C[0], &B = *C[1], &E = *C[2];
    const double Length = E.X - A.X;
    if (!(Length > 0) || !std::isfinite(Length)) return 0;
    // The point Q of the edge A E at the x of B: the section through B runs from B to Q, along the
    // outline where Sign is 1, against it where it is -1.
    const double T = (B.X - A.X) / Length;
    const double QY = A.Y + T * (E.Y - A.Y), QZ = A.Z + T * (E.Z - A.Z);
    const double Turn = (QZ - B.Z) * Ny - (QY - B.Y) * Nz;
    if (!(Turn != 0)) return 0;
    const double Sign = Turn > 0 ? 1 : -1;
    const double DyAE = (E.Y - A.Y) / Length, DzAE = (E.Z - A.Z) / Length;
    // Along the stretch the segment runs from Y0 + Dy u, Z0 + Dz u (on A B or B E) to the point of A E;
    // with its width W = a + b u and mean height c + d u it adds Sign (Top - c - d u) (a + b u).
    auto Piece = [Sign](double From, double To, double A0, double B1, double C0, double D1) {
        return TSectionPiece{From, To, -Sign * C0 * A0, -Sign * (C0 * B1 + D1 * A0), -Sign * D1 * B1, Sign * A0, Sign * B1};
    };
    int Count = 0;
    if (B.X - A.X > Narrow) {
        const double W = B.X - A.X, DyAB = (B.Y - A.Y) / W, DzAB = (B.Z - A.Z) / W;
        Pieces[Count++] = Piece(A.X, B.X, 0, DyAE - DyAB, A.Z, (DzAB + DzAE) / 2);
    }
    if (E.X - B.X > Narrow) {
        const double W = E.X - B.X, DyBE = (E.Y - B.Y) / W, DzBE = (E.Z - B.Z) / W;
        Pieces[Count++] = Piece(B.X, E.X, QY - B.Y, DyAE - DyBE, (B.Z + QZ) / 2, (DzBE + DzAE) / 2);
    }
    return Count;
}

// Where the section's area changes its course along x: at X its value by V, its slope by S and its
// curvature by K.
struct TSectionStep {
    double X, V, S, K;
};

// A piece is steep where the area it adds bends by more than this over a unit of x (its edges run
// nearly across the ship: K is the product of two slopes): steep pieces are short, and a walk that
// carried their large terms along with the rest of the area would be left with their rounding long
// after they end, so it carries them by themselves and drops them to nothing once none is open.
constexpr double SteepPiece = 1e4;
inline bool IsSteep(const TSectionPiece& P) { return !(std::fabs(P.K) <= SteepPiece); }

// Where a steep piece begins (Opens 1), with V, S and K at its start, or ends (Opens -1), with them
// at its end taken off.
struct TSteepStep {
    double X, V, S, K;
    int Opens;
};

// The start and the end of the steep piece P below the waterplane Top, appended.
inline void AddSteepSteps(const TSectionPiece& P, double Top, std::vector<TSteepStep>& Steep) {
    double V, S, K;
    P.At(0, Top, V, S, K);
    Steep.push_back({P.From, V, S, K, 1});
    P.At(P.To - P.From, Top, V, S, K);
    Steep.push_back({P.To, -V, -S, -K, -1});
}

// The steps of the pieces of a triangle below the waterplane Top that are not steep, appended; the
// steep ones' starts and ends to Steep when given (else they count as ordinary steps too).
void AddSectionSteps(const TSectionPiece (&Pieces)[2], int Count, double Top, std::vector<TSectionStep>& Steps,
                     std::vector<TSteepStep>* Steep = nullptr);

// The largest of V + S u + K u^2 over 0 <= u <= W, as the limits at both ends count. Inline: the
// walk along a hull asks it at every step.
inline double QuadraticLargest(double V, double S, double K, double W) {
    double Best = std::max(V, V + S * W + K * W * W);
    if (K < 0) {
        const double U = -S / (2 * K);
        if (U > 0 && U < W) Best = std::max(Best, V + S * U + K * U * U);
    }
    return Best;
}

// Follows the section's area along x step by step, and keeps the stretches between steps where it
// comes nearest its largest: the area so followed gathers rounding from step to step, so the best
// few are measured again from their own triangles. The steep pieces are carried in a channel of
// their own with a count of those open, and the channel is set to exactly nothing whenever the
// count comes back to none, so that their rounding does not outlast them. A stretch no longer than
// Narrow is passed over: there the area changes at once (the pieces so short are left out), and the
// stretches on either side hold its values.
class TSectionWalk {
public:
    static constexpr int Kept = 4;
    explicit TSectionWalk(double ANarrow = 0) : Narrow(ANarrow) {}
    // The stretch the area is followed over next ends at X (not below the last X): its largest is
    // noted, and the area carried to X.
    void MoveTo(double X) {
        if (!FStarted) {
            FStarted = true;
            FX = X;
            return;
        }
        const double W = X - FX;
        if (!(W > 0)) return;
        const double SteepS = GS + GSLow, SteepK = GK + GKLow;
        if (W > Narrow) {
            const double Area = QuadraticLargest(FV + (GV + GVLow), FS + SteepS, FK + SteepK, W);
            // Kept among the best, an earlier stretch before a later one of the same area.
            if (FCount < Kept || Area > FBest[Kept - 1].Area) Keep(Area, X);
        }
        FV += FS * W + FK * W * W;
        FS += 2 * FK * W;
        if (FSteep != 0) {
            Carry(GV, GVLow, SteepS * W + SteepK * W * W);
            Carry(GS, GSLow, 2 * SteepK * W);
        }
        FX = X;
    }
    // The area changes its course at the place reached.
    void Step(double V, double S, double K) {
        FV += V;
        FS += S;
        FK += K;
    }
    // Steep pieces begin or end at the place reached: Opens more are open (fewer where it is below
    // 0), and V, S and K change by as much, each given in two parts (the second what the first
    // rounded off, or 0). Their terms are large (K up to the product of the slopes of edges running
    // nearly across the ship), and where many pieces overlap one another in a long run the rounding
    // of each taken off would stay with the channel until the run ends: the sums are kept in two
    // parts too, so that what a piece leaves behind once it has ended is far below its own terms.
    void SteepStep(double V, double S, double K, std::int64_t Opens, double VLow = 0, double SLow = 0, double KLow = 0) {
        FSteep += Opens;
        if (FSteep == 0) {
            GV = GS = GK = GVLow = GSLow = GKLow = 0;
            return;
        }
        Carry(GV, GVLow, V);
        Carry(GS, GSLow, S);
        Carry(GK, GKLow, K);
        GVLow += VLow;
        GSLow += SLow;
        GKLow += KLow;
    }
    // The stretches kept, the best first: Count of them.
    struct TStretch {
        double Area, From, To;
    };
    int Count() const { return FCount; }
    const TStretch& Stretch(int I) const { return FBest[I]; }

    // Sum + Add into Sum, and what the addition rounded off into Low (Sum + Add is exactly the new
    // Sum plus that).
    static void Carry(double& Sum, double& Low, double Add) {
        const double Total = Sum + Add;
        const double Back = Total - Sum;
        Low += (Sum - (Total - Back)) + (Add - Back);
        Sum = Total;
    }

private:
    void Keep(double Area, double X);
    double Narrow;
    double FX = 0, FV = 0, FS = 0, FK = 0;
    bool FStarted = false;
    int FCount = 0;
    TStretch FBest[Kept];
    // What the open steep pieces add at the place reached, carried along like the area in two parts,
    // and how many are open.
    double GV = 0, GS = 0, GK = 0, GVLow = 0, GSLow = 0, GKLow = 0;
    std::int64_t FSteep = 0;
};

// The area over one stretch From .. To between steps, added up from the triangles across it (each
// the piece that spans the stretch), measured from From.
struct TStretchArea {
    double From, To, Top, Narrow;
    double V = 0, S = 0, K = 0;
    void Add(const TMVector& P0, const TMVector& P1, const TMVector& P2);
    // The largest over the stretch, every area turned round where Sign is -1.
    double Largest(double Sign) const;
};

// The largest section below the waterplane z = Top of the triangles of Mesh (a quadrilateral counts
// as its triangles 0 1 2 and 0 2 3), whose normals point out of the body (Sign 1) or into it (Sign
// -1): the largest of the quadratics between the x of the corners, found exactly, stretches no
// longer than Narrow counting as steps. 0 for none.
double LargestSectionOfTriangles(const TPolygonList& Mesh, double Top, double Sign, double Narrow);

}  // namespace sarnova
