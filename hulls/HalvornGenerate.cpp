// The ship hull-lines generator: the generation curves, the columns and the control net.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/BSplineInterpolate.h"
#include "foundation/TextUtils.h"
#include "foundation/Console.h"
#include "foundation/Errors.h"
#include "foundation/GeomFacet.h"
#include "foundation/PolylineOps.h"
#include "foundation/PolylineResample.h"
#include "hulls/Halvorn.h"
#include "hulls/RowRefusal.h"
#include "hulls/SkinFolds.h"
#include "hulls/SurfaceHydrostatics.h"

namespace sarnova {

namespace {

// A point a curve must have; a curve that misses it cannot make a hull.
std::unique_ptr<TRPoint> Need(std::unique_ptr<TRPoint> Point, const char* What) {
    // Every curve lookup in the generator passes through here, so a lookup that finds nothing
    // stops the build with a message naming the curve rather than dereferencing a null point.
    if (!Point) throw EGeometryError(std::string("THalvorn.Generate - no point found on ") + What);
    return Point;
}

// X of the straight line through the two points of Line at height Z.
double XAtHeight(const TPolyline& Line, double Z) {
    // Only the first two points of Line count, so Line needs at least two. Heights outside them
    // extrapolate, and a level line gives A's X. Example: A at X 10, Z 0 and B at X 20, Z 5 give X
    // 15 at Z 2.5.
    const TRPoint* A = Line.Point(0);
    const TRPoint* B = Line.Point(1);
    if (B->Z == A->Z) return A->X;
    return A->X + (Z - A->Z) * (B->X - A->X) / (B->Z - A->Z);
}

TRPoint At(double X, double Y, double Z) {
    TRPoint Point;
    Point.SetXYZ(X, Y, Z);
    return Point;
}

void AddXYZ(TPolyline& Curve, const TRPoint& Point) { Curve.AddPoint(Point.X, Point.Y, Point.Z); }

}  // namespace

// The column next to the stem follows the stem at the stem radius, widening above the waterline.
void THalvorn::BuildStemColumns() {
    // The stem column is a copy of the stem, and the column behind it reads its rows 0 to 11, so
    // the stem needs at least twelve points.
    TPolyline& S = Column(FColumnCount - 1);
    S.Clear();
    S.AddCopies(*FStem);
    TPolyline& Next = Column(FColumnCount - 2);
    const double D = P.Depth, T = P.Draught, SR = P.StemRadius;
    // k makes the widening reach half the deck's bow radius at the deck. With the defaults (D 9.5,
    // T 4.172, BowRadiusAtDeck 5.235), k is about 2.6175 / 28.39, or 0.092.
    const double k = (P.BowRadiusAtDeck / 2) / ((D - T) * (D - T));
    Next.Clear();
    Next.AddPointCopy(S.Point(0));
    for (int i = 1; i <= 11; ++i) {
        const TRPoint* Si = S.Point(i);
        // The choice goes by row index, not height. Rows 1 to 6 stay at the stem radius, and rows
        // 7 to 11 take the parabola in (Z - T) wherever they stand.
        const double Y = i <= 6 ? SR : SR + k * (Si->Z - T) * (Si->Z - T);
        Next.AddPoint(Si->X, Y, Si->Z);
    }
    // Without a bulb, the third column from the front is only a two-point foot on the base at stem
    // point 2's station. With a bulb, BuildBulb fills that column later.
    if (P.BowShape != 1) {
        TPolyline& Foot = Column(FColumnCount - 3);
        Foot.Clear();
        Foot.AddPoint(S.Point(2)->X, 0, 0);
        Foot.AddPoint(S.Point(2)->X, SR, 0);
    }
}

void THalvorn::BuildBowFullness() {
    const double L = P.Lbp, B = P.Beam, D = P.Depth, T = P.Draught, R = P.BilgeRadius, BRD = P.BowRadiusAtDeck,
                 PF = P.ParallelDeckF, XS = StemHeadX();
    // e is a fifth of the run from midships to the stem, less the stem radius and three bulb
    // lengths. X0 and Y0 anchor the plan line X = X0 + q(Y - Y0), which XOf evaluates.
    const double e = (L - P.StemRadius - 3 * P.BulbLength - FMidshipStation) / 5;
    const double X0 = (XS + PF + e) / 2, Y0 = (B + BRD) / 3;
    const double q = -((BRD + B) / 2) / (e + PF - XS);
    auto XOf = [&](double Y) { return X0 + q * (Y - Y0); };
    // Where the fullness plane meets the plan line of the flat's forward edge.
    const TRPoint* P6 = FBowFlatTangenet->Point(6);
    const TRPoint* P8 = FBowFlatTangenet->Point(8);
    const double dx = P8->X - P6->X, dy = P8->Y - P6->Y;
    // Solves the plan line against the line through points 6 and 8 of FBowFlatTangenet, written as
    // X = P6.X + (Y - P6.Y) dx / dy. Equating the two and multiplying by dy gives this breadth Yc.
    const double Yc = (-(X0 - q * Y0 - P6->X) * dy - P6->Y * dx) / (q * dy - dx);
    // A bulbous bow keeps the crossing breadth, and any other bow widens it by a third.
    FBowFullnessBreadth = P.BowShape == 1 ? Yc : Yc * 4 / 3;
    const double W = FBowFullnessBreadth, K = Y0 - 0.3 * BRD;
    TBSpline& C = *FBowFullness;
    C.Clear();
    // The control points run from just above the deck, through three copies at the deck, down to
    // two copies at breadth W on the base, then to the keel. The copies pull the curve toward the
    // deck and that corner. Point 6 is the first (W, 0) copy, which BuildBowBlenders takes for row
    // 2.
    C.AddPoint(X0, Y0, D + 0.1);
    for (int i = 0; i < 3; ++i) C.AddPoint(X0, Y0, D);
    C.AddPoint(XOf(K), K, D - 2 * (D - T) / 3);
    C.AddPoint(XOf(W + R), W + R, R);
    C.AddPoint(XOf(W), W, 0);
    C.AddPoint(XOf(W), W, 0);
    C.AddPoint(XOf(0), 0, 0);

    // The third point of each forward blender takes its station from this two-point line through
    // XAtHeight, from 0.1 above the deck to 0.1 below the base.
    FIXParamF.Clear();
    FIXParamF.AddPoint(PF + (XS - PF) / 3, B / 2, D + 0.1);
    FIXParamF.AddPoint(FBowFlatStation + (XS - PF) / 3, B / 2, -0.1);
}

// Builds one blender for each mid-section row from 1 to 11, stored at index row - 1. Each runs
// from the column behind the stem to where that row meets the bow flat. FillForwardColumns reads
// them by that index.
void THalvorn::BuildBowBlenders() {
    const TPolyline& Next = Column(FColumnCount - 2);
    const bool Bulb = P.BowShape == 1;
    const double W = FBowFullnessBreadth;
    FBowBlenders.clear();
    for (int k = 1; k <= 11; ++k) {
        const TRPoint* Mk = FMidSection->Point(k);
        auto C = std::make_unique<TBSpline>(k <= 2 ? 3 : 5);
        if (k <= 2) {
            if (Bulb) {
                // With a bulb, rows 1 and 2 start one row lower in that column. Their second point
                // then lies on the fullness curve: at half its breadth for row 1, and at its point
                // 6 on the base for row 2.
                C->AddPointCopy(Next.Point(k - 1));
                if (k == 1)
                    C->AddRPoint(Need(FBowFullness->PointAtY(W / 2), "BowFullness"));
                else
                    C->AddPointCopy(FBowFullness->Point(6));
            } else {
                C->AddPointCopy(Next.Point(k));
            }
            // Rows 1 and 2 end on the bow flat station at the mid-section's own breadth and
            // height.
            C->AddPoint(XAtHeight(FIXParamF, Mk->Z), Mk->Y, Mk->Z);
            C->AddPoint(FBowFlatStation, Mk->Y, Mk->Z);
        } else {
            // Rows 3 and 4 find their point on the flat's tangent by breadth and later rows by
            // height. Either way only the point's X is kept, since its Y and Z are set to the
            // mid-section row's.
            auto Q = Need(k <= 4 ? FBowFlatTangenet->PointAtY(Mk->Y) : FBowFlatTangenet->PointAtZ(Mk->Z),
                          "BowFlatTangenet");
            Q->Y = Mk->Y;
            Q->Z = Mk->Z;
            const TRPoint* First = Next.Point(k <= 4 ? k - 1 : k);
            C->AddPointCopy(First);
            // The second point doubles the first point's breadth at the same station and height,
            // which sets the blender's outward start.
            C->AddPoint(First->X, 2 * First->Y, First->Z);
            const TRPoint Fourth = At(XAtHeight(FIXParamF, Q->Z), Q->Y, Q->Z);
            // The fullness point is taken halfway in height between the second and fourth points.
            // For row 3 it is pressed onto the base.
            auto Full = Need(FBowFullness->PointAtZ((C->Point(1)->Z + Fourth.Z) / 2), "BowFullness");
            if (k == 3) Full->Z = 0;
            C->AddPointCopy(Full.get());
            C->AddPointCopy(&Fourth);
            C->AddPointCopy(Q.get());
            // With a bulb, row 3 takes the fullness point twice and both of its starting points
            // from row 3 of the column behind the stem.
            if (Bulb && k == 3) {
                C->InsertPoint(2, Full->X, Full->Y, Full->Z);
                C->SetPoint(0, *Next.Point(3));
                C->SetPoint(1, *Next.Point(3));
            }
        }
        C->SetForcedBezier(true);
        FBowBlenders.push_back(std::move(C));
    }
}

void THalvorn::FillForwardColumns() {
    // Each column forward of the first bow column is filled only from its current point count up
    // to row 11. Rows already present, such as the stem's and those set in BuildStemColumns, stay
    // as they are.
    for (int c = FFirstBowColumn + 1; c <= FColumnCount - 1; ++c) {
        TPolyline& Col = Column(c);
        const double s = Col.GetStation();
        for (int i = Col.Count(); i <= 11; ++i) {
            if (i == 0) {
                Col.SetPoint(0, At(s, 0, 0));
                continue;
            }
            TBSpline& Bi = *FBowBlenders[static_cast<std::size_t>(i - 1)];
            const TRPoint* First = Bi.First();
            const TRPoint* Last = Bi.Last();
            // Stations from midships to short of the blender's end take the mid-section row moved
            // to the station, so the body there stays parallel.
            if (s >= FMidshipStation && s < Last->X) {
                TRPoint M = *FMidSection->Point(i);
                M.X = s;
                Col.SetPoint(i, M);
            } else if (std::unique_ptr<TRPoint> On;
                       s >= std::min(First->X, Last->X) && s <= std::max(First->X, Last->X) && (On = Bi.PointAtX(s))) {
                Col.SetPoint(i, *On);
            } else {
                // Outside the blender's reach the nearest end of it stands in, not the origin.
                Col.SetPoint(i, std::fabs(s - First->X) < std::fabs(s - Last->X) ? *First : *Last);
            }
        }
    }
}

// Overwrites rows of the three columns behind the stem, so it must run after FillForwardColumns.
// The column behind the stem takes the stem's stations with half the bulb radius at rows 2 and 3.
// The next column stands one stem radius aft with the full bulb radius. The fourth stands three
// bulb lengths further aft, 5.4 with the default bulb length.
void THalvorn::BuildBulb() {
    const double SR = P.StemRadius, BR = P.BulbRadius;
    TPolyline& S = Column(FColumnCount - 1);
    TPolyline& Pc = Column(FColumnCount - 2);
    TPolyline& Q = Column(FColumnCount - 3);
    TPolyline& R4 = Column(FColumnCount - 4);
    Pc.SetPoint(0, *S.Point(0));
    for (int i : {1, 4, 5, 6}) Pc.SetPoint(i, At(S.Point(i)->X, SR, S.Point(i)->Z));
    for (int i : {2, 3}) Pc.SetPoint(i, At(S.Point(i)->X, BR / 2, S.Point(i)->Z));

    const double x1 = Pc.Point(1)->X - SR;
    Q.SetPoint(0, *Pc.Point(0));
    Q.SetPoint(1, *Pc.Point(1));
    Q.Point(1)->X = x1;
    for (int i : {2, 3}) Q.SetPoint(i, At(x1, BR, Pc.Point(i)->Z));
    for (int i : {4, 5, 6}) Q.SetPoint(i, At(x1, SR, Pc.Point(i)->Z));

    const double x2 = Q.Point(1)->X - 3 * P.BulbLength;
    for (int i : {0, 1}) {
        R4.SetPoint(i, *Q.Point(i));
        R4.Point(i)->X = x2;
    }
    for (int i : {2, 3}) R4.SetPoint(i, At(x2, BR, Q.Point(i)->Z));

    // H starts at row 3 of the fourth column and rises through a point one step of (row 3 minus
    // row 2) above it, which keeps the bulb's side upright there. It ends at row 11, and rows 7 to
    // 10 are moved onto it at their own heights.
    TBSpline H(3);
    const TRPoint P3 = *R4.Point(3);
    AddXYZ(H, P3);
    H.AddPoint(P3.X, P3.Y, P3.Z + (P3.Z - R4.Point(2)->Z));
    AddXYZ(H, *R4.Point(11));
    for (int i = 7; i <= 10; ++i) R4.SetPoint(i, *Need(H.PointAtZ(R4.Point(i)->Z), "the bulb's upper curve"));
    const double z3 = P3.Z, z7 = R4.Point(7)->Z;
    // Rows 4 to 6 share the gap above row 3 in quarters. With row 3 at Z 2 and row 7 at Z 6, they
    // land at 3, 4 and 5.
    for (int k = 1; k <= 3; ++k)
        R4.SetPoint(3 + k, *Need(H.PointAtZ(z3 + (z7 - z3) * k / 4), "the bulb's upper curve"));
}

void THalvorn::KeepBowBottomInOrder() {
    // The blenders of the rows that end on the flat of bottom do not keep their order across it near
    // the stem: a later row may pass inside the one before it, or the row that rises off the flat
    // inside the flat's edge, so the section would hook in under itself. Each column's run of points
    // on the base plane goes out from the keel in order of half-breadth, no wider than the section
    // where it leaves the base.
    const double Base = 1e-9 * std::max(1.0, P.Lbp);
    const auto OnBase = [Base](const TRPoint* Q) { return std::fabs(Q->Z) <= Base; };
    // Limiting to the column list's count keeps the loop within the columns that exist.
    const int Last = std::min(FColumnCount, ColumnListCount()) - 1;
    for (int c = FFirstBowColumn + 1; c <= Last; ++c) {
        TPolyline& Col = Column(c);
        std::vector<TRPoint> Run;
        for (int i = 0; i < Col.Count() && OnBase(Col.Point(i)); ++i) Run.push_back(*Col.Point(i));
        std::stable_sort(Run.begin(), Run.end(), [](const TRPoint& A, const TRPoint& B) { return A.Y < B.Y; });
        const int Rise = static_cast<int>(Run.size());
        // Points of the run are capped at the breadth of the first point off the base. Run
        // breadths 0, 3, 2 under a rising point at 2.5 become 0, 2, 2.5.
        if (Rise < Col.Count())
            for (TRPoint& Q : Run) Q.Y = std::min(Q.Y, Col.Point(Rise)->Y);
        for (std::size_t i = 0; i < Run.size(); ++i) Col.SetPoint(static_cast<int>(i), Run[i]);
    }
    // The stem's own points run forward along the keel before it rises, and the column behind it
    // stands at the front of that run: along a row the bottom would run forward and back again.
    // From the stem aft, no point of the base plane lies forward of its row's point in the column
    // ahead.
    for (int c = Last - 1; c > FFirstBowColumn; --c) {
        TPolyline& Col = Column(c);
        const TPolyline& Ahead = Column(c + 1);
        for (int i = 0; i < std::min(Col.Count(), Ahead.Count()); ++i) {
            TRPoint* Q = Col.Point(i);
            if (OnBase(Q) && OnBase(Ahead.Point(i))) Q->X = std::min(Q->X, Ahead.Point(i)->X);
        }
    }
}

void THalvorn::BuildProjection() {
    const double PA = P.ParallelDeckA, AP = P.TransomBehindAP, B = P.Beam, TB = P.TransomBeam, D = P.Depth,
                 SBR = P.StBossStart + P.StBossToRoot;
    const double x1 = PA - (PA + AP) / 3, y1 = B / 2;
    const double x2 = (PA - (PA + AP) / 3 - AP) / 2, y2 = (2 * B / 3 + TB / 3) / 2;
    // c is where the plan line through (x1, y1) and (x2, y2) reaches the centre plane. A level
    // line gives x1.
    const double c = y2 == y1 ? x1 : x1 - y1 * (x2 - x1) / (y2 - y1);
    const TRPoint* S2 = FStern->Point(2);
    // f is the height, at the boss root's station, of the line from (c, D) through stern point 2.
    const double f = S2->X == c ? S2->Z : D + (SBR - c) * (S2->Z - D) / (S2->X - c);
    FProjection->Clear();
    FProjection->AddPoint(c, 0, D);
    for (int i = 0; i < 3; ++i) FProjection->AddPoint(SBR, 0, f);
    // The projection ends on the base 0.012 Lbp forward of StFlatOfBottomStart. With the default
    // parameters that is 1.2 + 3.74 = 4.94.
    FProjection->AddPoint(0.012 * P.Lbp + P.StFlatOfBottomStart, 0, 0);

    FFullStern->Clear();
    // The full stern runs the stern backwards, holds its point 0 four times in all, and then
    // continues along the transom. RowBreadth reads it at any height.
    for (int i = FStern->Count() - 1; i >= 0; --i) FFullStern->AddPointCopy(FStern->Point(i));
    for (int i = 0; i < 3; ++i) FFullStern->AddPointCopy(FStern->Point(0));
    FFullStern->AddCopies(*FTransom);
}

// Builds centre-plane profiles for mid-section rows 3 to 11, so index b holds row b + 3. Each goes
// from midships through the aft flat tangent (three copies) and the FIXParamL station to the stern
// or transom. FVerts and BuildAfterColumns read them by that index.
void THalvorn::BuildAftBlenders() {
    const double PA = P.ParallelDeckA, AP = P.TransomBehindAP, D = P.Depth;
    FIXParamL.Clear();
    FIXParamL.AddPoint(PA - (PA + AP) / 3, 0, D + 0.1);
    FIXParamL.AddPoint(FAftFlatStation - 0.6 * (PA - AP) / 3, 0, -0.1);

    FAftBlenders.clear();
    for (int k = 3; k <= 11; ++k) {
        const TRPoint* Mk = FMidSection->Point(k);
        auto F = Need(FAftFlatTangent->PointAtZ(Mk->Z), "AftFlatTangent");
        F->Y = 0;
        auto C = std::make_unique<TBSpline>();
        C->AddPoint(FMidshipStation, 0, Mk->Z);
        for (int i = 0; i < 3; ++i) C->AddPointCopy(F.get());
        C->AddPoint(XAtHeight(FIXParamL, F->Z), 0, F->Z);
        // Row 3 ends on the base at stern point 4's station, and rows 4 to 6 end at stern points
        // 6, 3 and 2. Rows 7 to 11 end at the transom's point of the same number.
        const TRPoint* End = k == 3   ? nullptr
                             : k == 4 ? FStern->Point(6)
                             : k == 5 ? FStern->Point(3)
                             : k == 6 ? FStern->Point(2)
                                      : FTransom->Point(k);
        if (End)
            C->AddPoint(End->X, 0, End->Z);
        else
            C->AddPoint(FStern->Point(4)->X, 0, 0);
        FAftBlenders.push_back(std::move(C));
    }

    FVerts.clear();
    // Each of columns 4 to 8 gets a vertical guide in the centre plane, stored at index column -
    // 4. It starts where the row 7 profile (row 6 for column 8) meets the column's station. It
    // then runs to stern point column - 1, or for column 8 along the base to halfway between the
    // stations of columns 4 and 8. A point just above the deck is put first.
    for (int j = 4; j <= 8; ++j) {
        const double s = Column(j).GetStation();
        auto E = Need(FAftBlenders[j <= 7 ? 4 : 3]->PointAtX(s), "AftBlenders");
        E->Y = 0;
        TBSpline V(3);
        AddXYZ(V, *E);
        AddXYZ(V, *E);
        if (j <= 7) {
            const TRPoint* Third = FStern->Point(j - 1);
            V.Point(1)->Z = Third->Z;
            AddXYZ(V, *Third);
        } else {
            V.Point(1)->Z = 0;
            V.AddPoint((Column(4).GetStation() + Column(8).GetStation()) / 2, 0, 0);
        }
        std::unique_ptr<TPolyline> Digitised = V.Digitise();
        Digitised->InsertPoint(0, s, 0, D + 0.01);
        FVerts.push_back(std::move(Digitised));
    }
}

// Builds a plan curve at the point's height, from the mid-section through the aft flat tangent and
// the FIXParamL station. It passes a point on the line toward the projection, halfway in X to the
// full stern, and ends on the full stern. It returns that curve's breadth at the point's station.
// FBls owns each curve, so Curve stays valid after the move.
double THalvorn::RowBreadth(const TRPoint& Point) {
    const double Z = Point.Z;
    auto C = std::make_unique<TBSpline>();
    C->AddRPoint(Need(FMidSection->PointAtZ(Z), "MidSection"));
    auto F = Need(FAftFlatTangent->PointAtZ(Z), "AftFlatTangent");
    C->AddPointCopy(F.get());
    C->AddPointCopy(F.get());
    TRPoint A = *F;
    A.X = XAtHeight(FIXParamL, Z);
    C->AddPointCopy(&A);
    auto Pr = Need(FProjection->PointAtZ(Z), "Projection");
    auto Fs = Need(FFullStern->PointAtZ(Z), "FullStern");
    const double Xm = (A.X + Fs->X) / 2;
    // t places the halfway point on the line toward the projection. With A at X 10, the full stern
    // at 0 and the projection at 2, Xm is 5 and t is (5 - 10) / (2 - 10) = 0.625.
    const double t = Pr->X == A.X ? 0 : (Xm - A.X) / (Pr->X - A.X);
    C->AddPoint(Xm, A.Y + t * (Pr->Y - A.Y), A.Z + t * (Pr->Z - A.Z));
    C->AddPointCopy(Fs.get());
    TBSpline* Curve = C.get();
    FBls.push_back(std::move(C));
    // A failure here costs one point of the net, not the hull: it is logged and the generation goes on.
    try {
        if (auto On = Curve->PointAtX(Point.X)) return On->Y;
    } catch (const std::exception&) {
        if (GConsole) GConsole->WriteLine(FloatToStr(Point.X));
        // A thrown lookup falls back to the curve's point 4, the halfway point. A null one keeps
        // the point's own breadth.
        return Curve->Point(4)->Y;
    }
    if (GConsole)
        GConsole->WriteLine("Error: " + FloatToStr(Point.X) + " " + FloatToStr(Point.Y) + " " + FloatToStr(Point.Z));
    return Point.Y;
}

void THalvorn::BuildAfterColumns() {
    const double SRad = P.StBossRadius;
    // Columns aft of the first bow column are rebuilt from nothing. FillMesh reads rows 0 to 11 of
    // every column, so each must end with twelve points.
    for (int c = 0; c < FFirstBowColumn; ++c) Column(c).Clear();

    TPolyline SternFoot;
    for (int i = 0; i < 3; ++i) SternFoot.AddPointCopy(FStern->Point(i));
    for (int c = 0; c <= 3; ++c) {
        TPolyline& Col = Column(c);
        const double s = Col.GetStation();
        auto Foot = Need(SternFoot.PointAtX(s), "Stern");
        // Columns 0 to 3 collapse rows 0 to 6 onto the stern's foot at their station. Rows 7 to 11
        // come from the profiles at index 4 to 8, with their breadth from RowBreadth.
        for (int i = 0; i < 7; ++i) Col.AddPointCopy(Foot.get());
        for (int b = 4; b <= 8; ++b) {
            auto Point = Need(FAftBlenders[static_cast<std::size_t>(b)]->PointAtX(s), "AftBlenders");
            Point->Y = RowBreadth(*Point);
            Col.AddRPoint(std::move(Point));
        }
    }

    struct TBossColumn {
        // For each of columns 4 to 8, the table gives the stern point it starts from and the
        // profile index that cuts its guide (-1 for none). It also gives the first profile index
        // to cross and the count to resample the cut part to. Together these must give the twelve
        // rows FillMesh reads.
        int SternPoint, Cut, FirstCrossing, Resample;
    };
    const TBossColumn Boss[] = {{3, 3, 3, 6}, {4, 3, 3, 5}, {5, 2, 2, 4}, {6, 2, 2, 4}, {7, -1, 2, 0}};
    // Column 7 steps this much in both X and Z, half the boss radius along the diagonal.
    const double Diagonal = SRad / (2 * std::sqrt(2.0));
    for (int r = 4; r <= 8; ++r) {
        const TBossColumn& B = Boss[r - 4];
        TPolyline& Col = Column(r);
        TRPoint Point = *FStern->Point(B.SternPoint);
        Col.AddPointCopy(&Point);
        switch (r) {
            case 4:
                Point.Y = SRad / 4;
                Col.AddPointCopy(&Point);
                break;
            case 5:
            case 6:
                Point.Y = SRad;
                Col.AddPointCopy(&Point);
                Point.X += SRad;
                Col.AddPointCopy(&Point);
                break;
            case 7:
                Point.Y = SRad / 2;
                Col.AddPointCopy(&Point);
                Point.X += Diagonal;
                Point.Z += Diagonal;
                Col.AddPointCopy(&Point);
                break;
            default:
                Point.Y = SRad / 4;
                for (int i = 0; i < 4; ++i) Col.AddPointCopy(&Point);
                break;
        }
        TPolyline& Vert = *FVerts[static_cast<std::size_t>(r - 4)];
        if (B.Cut >= 0) {
            auto Cut = CurveCurveIntersections(Vert, *FAftBlenders[static_cast<std::size_t>(B.Cut)], 2);
            // The guide must cross the cutting profile exactly once. Below that height its points
            // are sorted and resampled, and only the inner ones are added, so the ends are not
            // doubled.
            if (Cut->Count() != 1) throw EGeometryError(std::to_string(Cut->Count()) + " intersection(s) found");
            auto Lower = Vert.ClipAtHeight(-1, false, Cut->Point(0)->Z);
            if (!Lower) throw EGeometryError("THalvorn.Generate - nothing below the cut of column " + std::to_string(r));
            Lower->SortPoints(0);
            ResampleKeepingKnuckles(B.Resample, *Lower);
            for (int i = 1; i + 1 < Lower->Count(); ++i) Col.AddPointCopy(Lower->Point(i));
        }
        for (int b = B.FirstCrossing; b <= 8; ++b) {
            TBSpline& Blender = *FAftBlenders[static_cast<std::size_t>(b)];
            auto Crossing = CurveCurveIntersections(Blender, Vert, 2);
            // Each crossing profile from the first one named to index 8 must meet the guide
            // exactly once. Otherwise both curves are written to the temporary directory before
            // the build fails.
            if (Crossing->Count() != 1) {
                const std::filesystem::path Temp = GTempDir.empty() ? std::filesystem::temp_directory_path()
                                                                    : std::filesystem::path(GTempDir);
                Blender.SaveToFile(Temp / "LiError1.geo");
                Vert.SaveToFile(Temp / "LiError2.geo");
                throw EGeometryError("Error in intersections");
            }
            Col.AddPointCopy(Crossing->Point(0));
        }
    }

    // Columns from 9 through the first bow column are the mid-section at their own station.
    for (int c = 9; c <= FFirstBowColumn; ++c) {
        TPolyline& Col = Column(c);
        const double s = Col.GetStation();
        Col.Clear();
        for (int i = 0; i < FMidSection->Count(); ++i) {
            const TRPoint* M = FMidSection->Point(i);
            Col.AddPoint(s, M->Y, M->Z);
        }
    }
}

void THalvorn::FillMesh() {
    Clear();
    // The net is the columns laid side by side, twelve rows each.
    SetSize(FColumnCount, 12);
    for (int i = 0; i < FColumnCount; ++i)
        for (int j = 0; j < 12; ++j) SetPoint(i, j, *Column(i).Point(j));
    auto Widen = [this](int FirstColumn, int LastColumn, int FirstRow, int LastRow) {
        for (int i = FirstColumn; i <= LastColumn; ++i)
            for (int j = FirstRow; j <= LastRow; ++j) Point(i, j).Y = RowBreadth(Point(i, j));
    };
    // The aft block, columns 4 to 8, takes its breadths from RowBreadth over shrinking ranges of
    // rows. Only each point's station and height feed the breadth.
    Widen(4, 8, 7, 11);
    Widen(4, 8, 7, 11);
    Widen(4, 8, 5, 6);
    Widen(4, 7, 3, 4);
    Widen(4, 4, 2, 2);
    // Rows 4 and 3 of column 8 move to halfway between columns 7 and 9. Their breadth is read from
    // a spline through columns 6, 7, 9 and 10 at that station, and stays as it was if none is
    // found.
    for (int j : {4, 3}) {
        TRPoint& Q = Point(8, j);
        Q.X = (Point(7, j).X + Point(9, j).X) / 2;
        TPolyline Row;
        for (int i : {6, 7, 9, 10}) Row.AddPointCopy(&Point(i, j));
        auto Through = InterpolateBSpline(4, Row);
        if (auto On = Through ? Through->PointAtX(Q.X) : nullptr) Q.Y = On->Y;
    }
}

void THalvorn::Generate() {
    // The net is copied before anything changes. Only when no hull has been built yet does a
    // failure put this copy back, and the parameters then stay as set.
    TBSplineSurface Net;
    Net.Assign(*this);
    std::string Reason;
    try {
        Build();
        CheckBuilt();
        KeepBuilt();
        GenerationFinished();
        ProgressText("\u00AB\u00AB Hull Complete \u00BB\u00BB");
        return;
    } catch (const std::exception& E) {
        // The refusal text is worked out while the failing parameters are still in place, before
        // the last built hull comes back.
        Reason = BuildFailure(E);
    }
    const std::string Text = RefusalText(Reason);
    // The last hull built comes back, parameters and net.
    if (FBuilt) {
        RestoreParameters(FBuilt->P);
        TBSplineSurface::Assign(*FBuilt->Net);
        FTyped.clear();
    } else {
        TBSplineSurface::Assign(Net);
    }
    throw EGeometryError(Text);
}

void THalvorn::KeepBuilt() {
    // The shared copy lets Generate put the net back without building it again.
    auto Kept = std::make_shared<TBSplineSurface>();
    Kept->Assign(*this);
    FBuilt = TBuilt{P, std::move(Kept)};
    FTyped.clear();
}

void THalvorn::CheckBuilt() {
    const double Half = P.Beam / 2;
    // The first pass refuses a hull that strays more than 2% of the half-breadth past the centre
    // plane or the side. With a beam of 20, that is below -0.2 or above 10.2.
    TMBox E = FineFacets(*this)->Extents();
    // Rows lofted through the stations overshoot a little near the ends; much more is a broken hull.
    constexpr double Stray = 0.02;
    if (E.Min.Y < -Stray * Half)
        throw EHullRefusal("the hull would cross the centre plane by " + MessageNumber(-E.Min.Y));
    if (E.Max.Y > (1 + Stray) * Half)
        throw EHullRefusal("the hull's beam would be " + MessageNumber(2 * E.Max.Y));
    // A net within the centre plane and the half-breadth keeps the skin within them.
    for (int K = 0; K < PointCount(); ++K) {
        TRPoint& Q = PointByIndex(K);
        Q.Y = std::clamp(double(Q.Y), 0.0, Half);
    }
    const std::unique_ptr<TPolygonList> Facets = FineFacets(*this);
    E = Facets->Extents();
    // The length runs from the transom to the stem head; a bulb may reach further forward below the
    // waterline.
    double Forward = E.Min.X;
    // The forward end is the largest X among facet corners at or above the draught. Starting from
    // the aft end means a hull with nothing above the draught measures zero length.
    for (int I = 0; I < Facets->Count(); ++I) {
        const TFacetRef F = Facets->Polygon(I);
        for (int J = 0; J < F.CornerCount(); ++J)
            if (F.StoredCorner(J).Z >= P.Draught) Forward = std::max(Forward, double(F.StoredCorner(J).X));
    }
    // The hull may dip below the base by half a percent of the depth, 0.0475 for a depth of 9.5.
    if (E.Min.Z < -0.005 * P.Depth)
        throw EHullRefusal("the hull would reach " + MessageNumber(-E.Min.Z) + " below the base line");
    struct TCheck {
        const char* Name;
        double Built, Asked;
    };
    const TCheck Checks[] = {{"beam", 2 * E.Max.Y, P.Beam},
                             {"depth", E.Max.Z, P.Depth},
                             {"length", Forward - E.Min.X, P.Lbp + P.ForeOverHang + P.TransomBehindAP}};
    // Each size must be within 0.15% of what was asked. The default length of 100 + 2 + 5 = 107
    // allows ±0.1605, and a NaN fails this test.
    for (const TCheck& C : Checks)
        if (!(std::fabs(C.Built - C.Asked) <= 0.0015 * C.Asked))
            throw EHullRefusal(std::string("the hull's ") + C.Name + " would be " + MessageNumber(C.Built));
    // A centre-line profile standing above the lowest row of the side beside it (a rudder root above
    // the transom's bottom, say) makes a skin that doubles back on itself: shading, offsets and
    // exported meshes would all show it.
    if (const auto At = SkinFoldAt(*this)) throw EHullRefusal(FoldPlace(*At));
}

void THalvorn::TrialFromTyped(THalvorn& Trial, const std::vector<std::pair<int, double>>& Rows) const {
    THalvornParameters From = FTypedFrom;
    // The hull type is no table row: it stays as it is now.
    From.BowShape = P.BowShape;
    // Rows are set through SetParameter, so a row it refuses throws to the caller.
    Trial.RestoreParameters(From);
    for (const auto& [Index, Value] : Rows) Trial.SetParameter(Index, Value);
}

bool THalvorn::BuildsWith(const std::vector<std::pair<int, double>>& Rows) const {
    // The trial is a separate hull, so this hull's parameters and net stay as they are. Any
    // exception from setting, building or checking counts as not building.
    try {
        THalvorn Trial;
        TrialFromTyped(Trial, Rows);
        Trial.Build();
        Trial.CheckBuilt();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string THalvorn::RefusalText(const std::string& Reason) const {
    TRowTrials Trials;
    Trials.Builds = [this](const TTypedRows& Rows) { return BuildsWith(Rows); };
    // The value a row takes once the other rows are set, or none when setting them is refused.
    Trials.ValueWith = [this](const TTypedRows& Others, int Index) -> std::optional<double> {
        try {
            THalvorn Trial;
            TrialFromTyped(Trial, Others);
            return Trial.Parameter(Index);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
    Trials.Name = [this](int Index) { return ParameterName(Index); };
    // Lengths in metres to a tenth of a millimetre.
    Trials.Step = [](double) { return 1e-4; };
    return RowRefusal(FTyped, Trials, Reason);
}

// Each step reads curves built by those before it. BuildBulb overwrites columns FillForwardColumns
// filled, and KeepBowBottomInOrder runs after both. BuildProjection reads the stern and transom
// built before it. BuildAfterColumns and FillMesh call RowBreadth, which needs the projection,
// full stern and FIXParamL. FBls is emptied first because every RowBreadth call adds a curve to
// it.
void THalvorn::Build() {
    FBls.clear();
    ProgressText("Creating Curves");
    Progress(0);
    ClampFlatOfSide();
    BuildColumnStations();
    Progress(10);
    BuildMidSection();
    Progress(15);
    BuildStem();
    Progress(17);
    BuildStemColumns();
    Progress(19);
    BuildBowFlatTangent();
    Progress(21);
    Progress(23);
    BuildBowFullness();
    Progress(25);
    BuildBowBlenders();
    Progress(27);
    FillForwardColumns();
    if (P.BowShape == 1) BuildBulb();
    KeepBowBottomInOrder();
    Progress(33);
    BuildStern();
    Progress(38);
    Progress(45);
    BuildTransom();
    Progress(50);
    BuildProjection();
    Progress(55);
    BuildAftFlatTangent();
    Progress(60);
    BuildAftBlenders();
    BuildDeck();
    Progress(66);
    ProgressText("Creating Columns");
    BuildAfterColumns();
    Progress(80);
    ProgressText("Creating Mesh");
    FillMesh();
    Progress(100);
}

}  // namespace sarnova
