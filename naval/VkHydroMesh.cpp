// Hydrostatics of a facet mesh of the immersed body: every facet bounds a vertical prism up to the
// waterplane, and the prisms add up to the body (the ones under the bottom count positive, the ones
// over a lid or overhang negative).
#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/Console.h"
#include "foundation/Polygon.h"
#include "naval/MeshSums.h"
#include "naval/VkHydro.h"

namespace sarnova {

void TMeshSums::Negate() {
    Aw = -Aw;
    Mx = -Mx;
    My = -My;
    Ixx = -Ixx;
    Iyy = -Iyy;
    std::swap(AxFore, AxAft);
    V = -V;
    Vx = -Vx;
    Vy = -Vy;
    Vz = -Vz;
}

// Everything it calls worked in: the corners then stay where the compiler put them, rather than
// being read again after every sum added (which, through references, could have been one of them).
[[gnu::flatten]] void TMeshSummer::Add(const TFacetRef& F) {
    // The stored corners are what PolygonCornerOrOrigin gives for corners 0 to 3, read without a call.
    const TMVector P0 = F.StoredCorner(0).Vector();
    const TMVector P1 = F.StoredCorner(1).Vector();
    const TMVector P2 = F.StoredCorner(2).Vector();
    if (F.GetShape() == 1) {
        const TMVector P3 = F.StoredCorner(3).Vector();
        AddCorners(P0, P1, P2, &P3);
    } else {
        AddCorners(P0, P1, P2, nullptr);
    }
}

void TMeshSummer::Add(const TMeshSummer& Other) {
    Box = UniteBoxes(Box, Other.Box);
    S.SA += Other.S.SA;
    S.Aw += Other.S.Aw;
    S.Mx += Other.S.Mx;
    S.My += Other.S.My;
    S.Ixx += Other.S.Ixx;
    S.Iyy += Other.S.Iyy;
    S.AxFore += Other.S.AxFore;
    S.AxAft += Other.S.AxAft;
    S1 += Other.S1;
    S2 += Other.S2;
    Sx1 += Other.Sx1;
    Sy1 += Other.Sy1;
}

TMeshSums TMeshSummer::Sums() const {
    TMeshSums R = S;
    R.X0 = X0;
    R.Y0 = Y0;
    // The prism of each facet reaches from its centre up to the top: height D - h.
    const double D = Box.Max.Z - Z0;
    R.V = D * S.Aw - S1;
    R.Vx = D * S.Mx - Sx1;
    R.Vy = D * S.My - Sy1;
    R.Vz = (D * D * S.Aw - 2 * D * S1 + S2) / 2;
    return R;
}

void AddSectionSteps(const TSectionPiece (&Pieces)[2], int Count, double Top, std::vector<TSectionStep>& Steps,
                     std::vector<TSteepStep>* Steep) {
    double V, S, K;
    bool Joined = false;
    for (int I = 0; I < Count; ++I) {
        const TSectionPiece& P = Pieces[I];
        if (Steep && IsSteep(P)) {
            AddSteepSteps(P, Top, *Steep);
            Joined = false;
            continue;
        }
        P.At(0, Top, V, S, K);
        // The first piece's end and the second's start at the same x are one step.
        if (Joined && Steps.back().X == P.From) {
            Steps.back().V += V;
            Steps.back().S += S;
            Steps.back().K += K;
        } else {
            Steps.push_back({P.From, V, S, K});
        }
        P.At(P.To - P.From, Top, V, S, K);
        Steps.push_back({P.To, -V, -S, -K});
        Joined = true;
    }
}

void TSectionWalk::Keep(double Area, double X) {
    int At = FCount;
    while (At > 0 && Area > FBest[At - 1].Area) --At;
    if (At >= Kept) return;
    for (int I = std::min(FCount, Kept - 1); I > At; --I) FBest[I] = FBest[I - 1];
    FBest[At] = {Area, FX, X};
    FCount = std::min(FCount + 1, Kept);
}

void TStretchArea::Add(const TMVector& P0, const TMVector& P1, const TMVector& P2) {
    TSectionPiece Pieces[2];
    const int N = SectionPiecesOf(P0, P1, P2, Narrow, Pieces);
    const double Middle = From + (To - From) / 2;
    for (int I = 0; I < N; ++I)
        if (Pieces[I].From < Middle && Middle < Pieces[I].To) {
            double PV, PS, PK;
            Pieces[I].At(From - Pieces[I].From, Top, PV, PS, PK);
            V += PV, S += PS, K += PK;
        }
}

double TStretchArea::Largest(double Sign) const { return QuadraticLargest(Sign * V, Sign * S, Sign * K, To - From); }

double LargestSectionOfTriangles(const TPolygonList& Mesh, double Top, double Sign, double Narrow) {
    std::vector<TSectionStep> Steps;
    std::vector<TSteepStep> Steep;
    // Each triangle gives up to two pieces of two steps each.
    Steps.reserve(8 * static_cast<std::size_t>(Mesh.Count()));
    TSectionPiece Pieces[2];
    auto ForEachTriangle = [&Mesh](auto&& Take) {
        for (int I = 0; I < Mesh.Count(); ++I) {
            const TFacetRef F(Mesh, I);
            const TMVector P0 = PolygonCornerOrOrigin(F, 0).Vector(), P2 = PolygonCornerOrOrigin(F, 2).Vector();
            Take(P0, PolygonCornerOrOrigin(F, 1).Vector(), P2);
            if (F.CornerCount() == 4) Take(P0, P2, PolygonCornerOrOrigin(F, 3).Vector());
        }
    };
    ForEachTriangle([&](const TMVector& P0, const TMVector& P1, const TMVector& P2) {
        AddSectionSteps(Pieces, SectionPiecesOf(P0, P1, P2, Narrow, Pieces), Top, Steps, &Steep);
    });
    std::stable_sort(Steps.begin(), Steps.end(), [](const TSectionStep& P, const TSectionStep& Q) { return P.X < Q.X; });
    std::stable_sort(Steep.begin(), Steep.end(), [](const TSteepStep& P, const TSteepStep& Q) { return P.X < Q.X; });
    TSectionWalk Walk(Narrow);
    for (std::size_t I = 0, J = 0; I < Steps.size() || J < Steep.size();) {
        const double X = J == Steep.size() || (I < Steps.size() && Steps[I].X < Steep[J].X) ? Steps[I].X : Steep[J].X;
        Walk.MoveTo(X);
        for (; I < Steps.size() && Steps[I].X == X; ++I) Walk.Step(Sign * Steps[I].V, Sign * Steps[I].S, Sign * Steps[I].K);
        for (; J < Steep.size() && Steep[J].X == X; ++J) Walk.SteepStep(Sign * Steep[J].V, Sign * Steep[J].S, Sign * Steep[J].K, Steep[J].Opens);
        // A step at an x that is no number ends the walk.
        if (!(X == X)) break;
    }
    // The best stretches measured again from the triangles across them.
    double Best = 0;
    for (int C = 0; C < Walk.Count(); ++C) {
        TStretchArea Stretch{Walk.Stretch(C).From, Walk.Stretch(C).To, Top, Narrow};
        ForEachTriangle([&Stretch](const TMVector& P0, const TMVector& P1, const TMVector& P2) { Stretch.Add(P0, P1, P2); });
        Best = std::max(Best, Stretch.Largest(Sign));
    }
    return Best;
}

TMPlane WaterplaneAtDraught(double Draught) { return {{0, 0, 1}, Draught}; }

void MeshHydrostatics(const TPolygonList& Mesh, THydrostaticsData& R, bool Whole) {
    if (Mesh.Count() == 0) return;
    // One pass over the facets, the prism heights taken from a reference level and turned into
    // heights below the top once the top is known, so the mesh is read only once.
    // The moments along and across about the first corner, too, which lies on the body: about the
    // origin, a body far from it would lose the digits of its second moments to their cancelling.
    const TFacetCorner& First = PolygonCornerOrOrigin(Mesh.Polygon(0), 0);
    TMeshSummer Summer(First.Z, First.X, First.Y);
    for (int I = 0; I < Mesh.Count(); ++I) Summer.Add(Mesh.Polygon(I));
    const TMBox& Box = Summer.GetBox();
    // The largest section of the immersed body, below the top of its facets (the transverse
    // projection that the sums give is larger wherever the sections change shape along the length).
    const double Cut = LargestSectionOfTriangles(Mesh, Box.Max.Z, Summer.Sums().V < 0 ? -1 : 1, 1e-9 * (Box.Max.X - Box.Min.X));
    HydrostaticsFromSums(Summer.Sums(), Box, Cut, R, Whole);
}

void HydrostaticsFromSums(TMeshSums S, const TMBox& Box, double LargestCut, THydrostaticsData& R, bool Whole) {
    if (S.V < 0) {
        // Normals pointing into the body would turn every figure negative.
        S.Negate();
        if (GConsole) GConsole->WriteLine("MeshHydrostatics - the mesh normals point inwards, computed with them flipped");
    }
    // A half body lies against the centre plane on either side.
    const bool Starboard = !Whole && std::fabs(Box.Min.Y) <= DefaultTolerance;
    const bool Port = !Whole && !Starboard && std::fabs(Box.Max.Y) <= DefaultTolerance;
    const bool Half = Starboard || Port;
    const double Sides = Half ? 2 : 1;
    const double Aw = S.Aw;

    R.MinCorner = Starboard ? TMVector{Box.Min.X, -Box.Max.Y, Box.Min.Z} : Box.Min;
    R.MaxCorner = Port ? TMVector{Box.Max.X, -Box.Min.Y, Box.Max.Z} : Box.Max;
    R.LWL = Box.Max.X - Box.Min.X;
    R.BWL = R.MaxCorner.Y - R.MinCorner.Y;
    R.Draught = Box.Max.Z - Box.Min.Z;
    R.Volume = Sides * S.V;
    R.Displacement = R.Volume * SeaWaterDensity / 1000;
    // Centres about (X0, Y0) first, a body far from the origin keeping their digits.
    const double Xb = S.Vx / S.V, Xf = S.Mx / Aw, Yf = S.My / Aw;
    R.LCB = S.X0 + Xb;
    R.LCBPercent = (R.LCB - Box.Min.X) / R.LWL * 100;
    R.TCB = Half ? 0 : S.Y0 + S.Vy / S.V;
    R.VCB = Box.Max.Z - S.Vz / S.V;
    R.WettedArea = Sides * S.SA;
    R.WaterPlanArea = Sides * Aw;
    R.TPC = 0.01 * Aw * SeaWaterDensity * Sides / 1000;
    R.CB = R.Volume / (R.LWL * R.BWL * R.Draught);
    R.LCF = S.X0 + Xf;
    R.LCFPercent = (R.LCF - Box.Min.X) / R.LWL * 100;
    if (Whole) {
        // The centre of flotation across, which a body off the centre plane has off it; rounding noise
        // of a symmetric body is no figure.
        R.TCF = S.Y0 + Yf;
        if (std::fabs(R.TCF) < 1e-12 * (Box.Max.Y - Box.Min.Y)) R.TCF = 0;
    }
    // The transverse projection of the facets is the largest section only where every section lies
    // inside it; the cut finds the largest where the sections change shape along the length.
    R.MaxSectionArea = Sides * (LargestCut > 0 ? LargestCut : S.AxAft);
    R.CM = R.MaxSectionArea / (R.BWL * R.Draught);
    R.CP = R.Volume / (R.LWL * R.MaxSectionArea);
    R.CWP = R.WaterPlanArea / (R.LWL * R.BWL);
    // Both sides double the second moments and the volume alike, so the radii are those of one side;
    // a half body's transverse moment is about the centre plane, where the whole body's centre lies.
    R.BML = (S.Ixx - Xf * Xf * Aw) / S.V;
    // About the waterplane's centre, or the centre plane y = 0 for a half body.
    R.BMT = (Half ? S.Iyy + 2 * S.Y0 * S.My + S.Y0 * S.Y0 * Aw : S.Iyy - Yf * Yf * Aw) / S.V;
    R.KMT = R.VCB + R.BMT;
    R.KML = R.VCB + R.BML;
    R.GMT = R.KMT - R.KG;
    R.GML = R.KML - R.KG;
    // A closed body below the water has no waterplane: its projections cancel to rounding, and the
    // figures of the waterplane (a centre of flotation divided by nothing) are none.
    if (std::fabs(Aw) <= 1e-12 * R.LWL * R.BWL) SetWhollyImmersed(R, true);
    // The centre of gravity KG stands above the keel, as on the section road and for the hull object,
    // so that the moment to trim does not change when the body is moved up or down.
    R.MCT = R.Displacement * (R.GML - Box.Min.Z) / (100 * R.LWL);
}

}  // namespace sarnova
