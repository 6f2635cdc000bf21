// Continuity of generated curve-network surfaces, measured: every seam between two patches is
// sampled for the gap and the angle between the patches' normals, every curve of the network for its
// distance from the nearest patch boundary, and every patch for folds (neighbouring normals that
// turn back). Networks a designer builds: a grid, a hull-like net, caps round 3, 5 and 6-sided
// holes (one of them irregular), a T-junction and a knuckle line; every patch scheme.
#include <array>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "curvenet/XTCoonsGregoryPatch.h"
#include "curvenet/XTCurve.h"
#include "curvenet/XTEdges.h"
#include "curvenet/XTPatchFace.h"
#include "curvenet/XTReferencePoints.h"
#include "curvenet/XTSurface.h"
#include "foundation/BSpline.h"
#include "foundation/Console.h"
#include "foundation/GeomBox.h"
#include "foundation/PolyList.h"
#include "foundation/Polygon.h"
#include "surfaces/NPatchFootprint.h"
#include "surfaces/Surface.h"
#include "surfaces/SurfaceList.h"
#include "tests/curvenet/CurveDocument.h"
#include "tests/curvenet/SurfaceDocument.h"

using namespace sarnova;

namespace {

constexpr double Pi = 3.14159265358979323846;

struct TNet : test::TSurfaceDocument {
    std::vector<std::string> Knuckles;  // curves along which the surface may crease
};

// Point Index of Holder becomes a bead on Host at Host's place nearest to it.
void BeadOn(TXTCurve& Holder, int Index, TXTCurve& Host) {
    Host.Regenerate();
    TXTSnapTarget S;
    S.Curve = &Host;
    S.Point = Holder.PointAt(Index);
    S.WorldPosition = Holder.PointAt(Index)->GetPosition();
    Host.NearestAddress(S.WorldPosition, S.Address);
    S.Kind = skCurve;
    Holder.ApplySnap(S);
}

// Where the points of longitudinal J lie along it, as fractions of its length; evenly by default.
using TSpacing = std::function<double(int J, double T)>;

// Points crowding towards one end of some longitudinals (up to a hundred to one in spacing) and
// into three knots along others, as points placed by hand near a crossing often are.
double Clustered(int J, double T) {
    switch (J % 3) {
        case 0: return std::pow(T, 3);
        case 1: return 1 - std::pow(1 - T, 3);
        default: return T + 0.95 * std::sin(6 * Pi * T) / (6 * Pi);
    }
}

// Longitudinals along x and stations along y over Shape, every crossing a bead of the station.
// A station listed in Short stops at the middle longitudinal: a T-junction.
void Grid(TNet& N, int Columns, int Rows, int Points, const std::function<TMVector(double, double)>& Shape,
          int Short = -1, const TSpacing& Spacing = nullptr) {
    std::vector<TXTCurve*> Long;
    for (int J = 0; J < Rows; ++J) {
        std::vector<TMVector> P;
        for (int I = 0; I < Points; ++I) {
            const double T = double(I) / (Points - 1);
            P.push_back(Shape((Spacing ? Spacing(J, T) : T) * (Columns - 1), J));
        }
        Long.push_back(N.Curve("L" + std::to_string(J), P));
    }
    for (int I = 0; I < Columns; ++I) {
        const int Last = I == Short ? Rows / 2 : Rows - 1;
        std::vector<TMVector> P;
        for (int J = 0; J <= Last; ++J) P.push_back(Shape(I, J));
        TXTCurve* S = N.Curve("S" + std::to_string(I), P);
        for (int J = 0; J <= Last; ++J) BeadOn(*S, J, *Long[static_cast<std::size_t>(J)]);
    }
}

// A cap on a dome: an N-sided face whose sides run straight in plan between its corners, ringed by
// N quads out to an N-sided rim; every curve of Points points. The corners are evenly spaced round
// the dome's axis, or at the given angles (degrees).
void Cap(TNet& N, int Sides, int Points, const std::vector<double>& Degrees = {}) {
    const auto Dome = [](double X, double Y) { return TMVector{X, Y, 0.3 * (4 - X * X - Y * Y)}; };
    const auto Corner = [Sides, Degrees](double R, int K) {
        const double A = Degrees.empty() ? 2 * Pi * (K % Sides) / Sides + 0.1 : Degrees[std::size_t(K % Sides)] * Pi / 180;
        return TMVector{R * std::cos(A), R * std::sin(A), 0};
    };
    const auto Along = [&](const TMVector& A, const TMVector& B, double T) {
        return Dome(A.X + T * (B.X - A.X), A.Y + T * (B.Y - A.Y));
    };
    for (int K = 0; K < Sides; ++K) {
        std::vector<TMVector> Inner, Outer, Radial;
        for (int I = 0; I < Points; ++I) {
            const double T = double(I) / (Points - 1);
            Inner.push_back(Along(Corner(1, K), Corner(1, K + 1), T));
            Outer.push_back(Along(Corner(2, K), Corner(2, K + 1), T));
            Radial.push_back(Along(Corner(1, K), Corner(2, K), T));
        }
        N.Curve("Inner" + std::to_string(K), Inner);
        N.Curve("Outer" + std::to_string(K), Outer);
        N.Curve("Radial" + std::to_string(K), Radial);
    }
}

// A hull-like network drawn at random from Seed: 3 to 6 stations across 3 to 5 longitudinals, each
// longitudinal of 5 to 25 points spaced evenly, crowding to an end, into knots or at random, each
// station with up to three more points between the longitudinals it rests on.
void RandomStations(TNet& N, unsigned Seed) {
    std::mt19937 Random(Seed);
    const auto Uniform = [&Random](double A, double B) { return std::uniform_real_distribution<double>(A, B)(Random); };
    const auto Whole = [&Random](int A, int B) { return std::uniform_int_distribution<int>(A, B)(Random); };
    const int Stations = Whole(3, 6), Rows = Whole(3, 5);
    const double Length = Uniform(20, 80), Sheer = Uniform(0.5, 1.5);
    const auto Hull = [&](double X, double J) {
        const double U = 2 * X / Length - 1;
        return TMVector{X, (1 + J) * (1 - 0.5 * U * U), Sheer * J * J / Rows};
    };
    std::vector<TXTCurve*> Long;
    for (int J = 0; J < Rows; ++J) {
        const int Points = Whole(5, 25), Kind = Whole(0, 3);
        std::vector<double> T;
        for (int I = 0; I < Points; ++I) T.push_back(double(I) / (Points - 1));
        if (Kind == 3) {
            for (int I = 1; I + 1 < Points; ++I) T[std::size_t(I)] = Uniform(0.02, 0.98);
            std::sort(T.begin(), T.end());
        } else if (Kind > 0) {
            for (double& X : T) X = Clustered(Kind - 1, X);
        }
        std::vector<TMVector> P;
        for (double X : T) P.push_back(Hull(X * Length, J));
        Long.push_back(N.Curve("L" + std::to_string(J), P));
    }
    for (int I = 0; I < Stations; ++I) {
        // The first and last stations close the longitudinals' ends.
        const double X = I == 0 ? 0 : I + 1 == Stations ? Length : Length * (I + Uniform(-0.3, 0.3)) / (Stations - 1);
        // A longitudinal of few points strays from the hull's shape between its points: the station
        // runs through where each longitudinal really crosses it, and its points between follow the
        // hull shifted by the strays on either side, as a station drawn through the crossings would
        // (points on the hull itself would double back a few centimetres from a crossing).
        std::vector<TMVector> Stray;
        for (int J = 0; J < Rows; ++J) {
            TXTCurve& Host = *Long[std::size_t(J)];
            Host.Regenerate();
            TBeadAddress Address;
            TMVector Crossing;
            Host.NearestAddress(Hull(X, J), Address);
            Host.F(Address, Crossing);
            Stray.push_back(VectorFromTo(Hull(X, J), Crossing));
        }
        std::vector<TMVector> P;
        std::vector<int> Beads;
        for (int J = 0; J < Rows; ++J) {
            Beads.push_back(static_cast<int>(P.size()));
            P.push_back(VectorAdd(Hull(X, J), Stray[std::size_t(J)]));
            if (J + 1 < Rows) {
                std::vector<double> Between(static_cast<std::size_t>(Whole(0, 3)));
                for (double& F : Between) F = Uniform(0.05, 0.95);
                std::sort(Between.begin(), Between.end());
                for (double F : Between)
                    P.push_back(VectorAdd(Hull(X, J + F), VectorLerp(Stray[std::size_t(J)], Stray[std::size_t(J) + 1], F)));
            }
        }
        TXTCurve* S = N.Curve("S" + std::to_string(I), P);
        for (int J = 0; J < Rows; ++J) BeadOn(*S, Beads[std::size_t(J)], *Long[std::size_t(J)]);
    }
}

// A sheet of Columns x Rows cells over Shape, every side of every cell a curve of its own of Points
// points ("H<column>_<row line>" along x, "V<column line>_<row>" along y); the sides listed in Left
// are left out, so that their cells join into one face.
void Cells(TNet& N, int Columns, int Rows, int Points, const std::function<TMVector(double, double)>& Shape,
           const std::vector<std::string>& Left) {
    const auto Side = [&](const std::string& Name, double X0, double Y0, double DX, double DY) {
        if (std::find(Left.begin(), Left.end(), Name) != Left.end()) return;
        std::vector<TMVector> P;
        for (int I = 0; I < Points; ++I) {
            const double T = double(I) / (Points - 1);
            P.push_back(Shape(X0 + T * DX, Y0 + T * DY));
        }
        N.Curve(Name, P);
    };
    for (int J = 0; J <= Rows; ++J)
        for (int I = 0; I < Columns; ++I)
            Side("H" + std::to_string(I) + "_" + std::to_string(J), I, J, 1, 0);
    for (int I = 0; I <= Columns; ++I)
        for (int J = 0; J < Rows; ++J)
            Side("V" + std::to_string(I) + "_" + std::to_string(J), I, J, 0, 1);
}

// Cells over Shape drawn as a designer draws them: lines at y = J (XLines[J]) and at x = I
// (YLines[I]) in pieces {from, to} running on through the crossings, PerCell points to a cell;
// every crossing a bead of the y-line on the x-line.
using TPieces = std::vector<std::vector<std::pair<int, int>>>;
void Strokes(TNet& N, const TPieces& XLines, const TPieces& YLines, const std::function<TMVector(double, double)>& Shape,
             int PerCell = 4) {
    std::vector<std::vector<std::pair<std::pair<int, int>, TXTCurve*>>> Along(XLines.size());
    for (std::size_t J = 0; J < XLines.size(); ++J)
        for (const auto& [A, B] : XLines[J]) {
            std::vector<TMVector> P;
            for (int K = 0; K <= PerCell * (B - A); ++K) P.push_back(Shape(A + double(K) / PerCell, double(J)));
            Along[J].push_back({{A, B}, N.Curve("X" + std::to_string(J) + "_" + std::to_string(A), P)});
        }
    for (std::size_t I = 0; I < YLines.size(); ++I)
        for (const auto& [A, B] : YLines[I]) {
            std::vector<TMVector> P;
            for (int K = 0; K <= PerCell * (B - A); ++K) P.push_back(Shape(double(I), A + double(K) / PerCell));
            TXTCurve* Y = N.Curve("Y" + std::to_string(I) + "_" + std::to_string(A), P);
            for (int J = A; J <= B; ++J)
                for (const auto& [Range, X] : Along[std::size_t(J)])
                    if (Range.first <= int(I) && int(I) <= Range.second) BeadOn(*Y, PerCell * (J - A), *X);
        }
}

// A sheet of Size x Size cells drawn at random from Seed, with curves running through the
// crossings: a random bend, two to six points to a cell, and cells joined into an L (three cells
// round a corner) or a U (five cells round two sides of one) at a random place and turn.
void RandomInwardCorners(TNet& N, unsigned Seed) {
    std::mt19937 Random(Seed);
    const auto Uniform = [&Random](double A, double B) { return std::uniform_real_distribution<double>(A, B)(Random); };
    const auto Whole = [&Random](int A, int B) { return std::uniform_int_distribution<int>(A, B)(Random); };
    const int Size = 4;
    const double A = Uniform(-0.1, 0.1), B = Uniform(-0.1, 0.1), C = Uniform(-0.05, 0.05), Stretch = Uniform(0.5, 2);
    const auto Shape = [=](double X, double Y) { return TMVector{X, Stretch * Y, A * X * X + B * Y * Y + C * X * Y}; };
    // The cells joined, as pairs of neighbours, in the sheet's frame turned by Turn quarters.
    const int Turn = Whole(0, 3);
    const auto Turned = [&](int I, int J) {
        for (int K = 0; K < Turn; ++K) std::tie(I, J) = std::pair(Size - 1 - J, I);
        return std::pair(I, J);
    };
    std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> Joined;
    if (Whole(0, 1) == 0) {
        const int I = Whole(0, Size - 2), J = Whole(0, Size - 2);
        Joined = {{{I, J}, {I + 1, J}}, {{I, J}, {I, J + 1}}};
    } else {
        const int I = Whole(0, Size - 3), J = Whole(0, Size - 2);
        Joined = {{{I, J}, {I + 1, J}}, {{I + 1, J}, {I + 2, J}}, {{I, J}, {I, J + 1}}, {{I + 2, J}, {I + 2, J + 1}}};
    }
    // The side between two joined cells is left out: a unit piece of an x-line or a y-line.
    std::vector<std::vector<bool>> XKept(Size + 1, std::vector<bool>(Size, true)), YKept = XKept;
    for (const auto& [P, Q] : Joined) {
        const auto [I0, J0] = Turned(P.first, P.second);
        const auto [I1, J1] = Turned(Q.first, Q.second);
        if (I0 == I1)
            XKept[std::size_t(std::max(J0, J1))][std::size_t(I0)] = false;
        else
            YKept[std::size_t(std::max(I0, I1))][std::size_t(J0)] = false;
    }
    const auto Runs = [](const std::vector<std::vector<bool>>& Kept) {
        TPieces Lines(Kept.size());
        for (std::size_t L = 0; L < Kept.size(); ++L)
            for (int K = 0; K < int(Kept[L].size());) {
                if (!Kept[L][std::size_t(K)]) {
                    ++K;
                    continue;
                }
                int End = K;
                while (End < int(Kept[L].size()) && Kept[L][std::size_t(End)]) ++End;
                Lines[L].push_back({K, End});
                K = End;
            }
        return Lines;
    };
    Strokes(N, Runs(XKept), Runs(YKept), Shape, Whole(2, 6));
}

// A tube round the z axis: Rings closed rings of Around points, joined by Around / 2 generators
// running through the rings' points (beads on them); every ring leans and swells a little.
void Tube(TNet& N, int Rings, int Around) {
    const auto At = [](double A, int Ring) {
        const double R = 2 + 0.6 * std::sin(1.3 * Ring);
        return TMVector{R * std::cos(A), R * std::sin(A), 2.5 * Ring + 0.2 * std::cos(A)};
    };
    std::vector<TXTCurve*> Ring;
    for (int K = 0; K < Rings; ++K) {
        std::vector<TMVector> P;
        for (int I = 0; I <= Around; ++I) P.push_back(At(2 * Pi * (I % Around) / Around, K));
        Ring.push_back(N.Curve("Ring" + std::to_string(K), P));
    }
    for (int G = 0; G < Around; G += 2) {
        std::vector<TMVector> P;
        for (int K = 0; K < Rings; ++K) P.push_back(At(2 * Pi * G / Around, K));
        TXTCurve* C = N.Curve("Gen" + std::to_string(G), P);
        for (int K = 0; K < Rings; ++K) BeadOn(*C, K, *Ring[static_cast<std::size_t>(K)]);
    }
}

// A patch as a map of the unit square: a surface's parameter rectangle, or one sector of an
// N-sided patch; with the leaf face it belongs to, and for a sector its number among the face's.
struct TPatchMap {
    std::function<TMVector(double, double)> At;
    TXTPatchFace* Face = nullptr;
    int Sector = -1;
    int Sectors = 0;
    TMVector Normal(double U, double V) const {
        const double H = 1e-6;
        const double U0 = std::max(0.0, U - H), U1 = std::min(1.0, U + H);
        const double V0 = std::max(0.0, V - H), V1 = std::min(1.0, V + H);
        const TMVector Du = VectorScale(VectorFromTo(At(U0, V), At(U1, V)), 1 / (U1 - U0));
        const TMVector Dv = VectorScale(VectorFromTo(At(U, V0), At(U, V1)), 1 / (V1 - V0));
        return VectorCross(Du, Dv);
    }
};

struct TBoundary {
    const TPatchMap* Map;
    int Side;
    std::vector<TMVector> Samples;
    TMBox Box;
    bool OnCurve = false;  // runs along a definition curve, not inside a face (split or N-sided)
    // What the side lies on, as the network knows it: the curve of its face's edge, the edge itself
    // where it was made inside a split face, or the face of an N-sided patch with the number of the
    // spoke between two of its sectors. Only sides on the same thing meet.
    const void* Carrier = nullptr;
    int Spoke = -1;
    double U(double T) const { return Side == 1 ? 1 : Side == 3 ? 0 : T; }
    double V(double T) const { return Side == 2 ? 1 : Side == 0 ? 0 : T; }
    TMVector At(double T) const { return Map->At(U(T), V(T)); }
    TMVector Normal(double T) const { return Map->Normal(U(T), V(T)); }
};

constexpr int BoundarySamples = 8;

// The nearest point of B to P: the nearest sample, then a golden-section search around it.
double Nearest(const TBoundary& B, const TMVector& P, double& T) {
    int Best = 0;
    for (int I = 1; I <= BoundarySamples; ++I)
        if (VectorDistance(B.Samples[std::size_t(I)], P) < VectorDistance(B.Samples[std::size_t(Best)], P)) Best = I;
    double Lo = std::max(0.0, (Best - 1.0) / BoundarySamples), Hi = std::min(1.0, (Best + 1.0) / BoundarySamples);
    const double G = (std::sqrt(5.0) - 1) / 2;
    for (int K = 0; K < 50; ++K) {
        const double A = Hi - G * (Hi - Lo), C = Lo + G * (Hi - Lo);
        if (VectorDistance(B.At(A), P) < VectorDistance(B.At(C), P)) Hi = C;
        else Lo = A;
    }
    T = (Lo + Hi) / 2;
    return VectorDistance(B.At(T), P);
}

double AngleDegrees(TMVector A, TMVector B) {
    const double LA = VectorLength(A), LB = VectorLength(B);
    if (LA < 1e-12 || LB < 1e-12) return 0;
    const double C = std::min(1.0, std::abs(VectorDot(A, B)) / (LA * LB));
    return std::acos(C) * 180 / Pi;
}

struct TMeasure {
    double Gap = 0;       // widest seam between two patches, relative to the network's size
    double Angle = 0;     // widest angle between the normals across a seam along a curve, degrees
    double MiddleAngle = 0;  // the same over the middle quarter of each patch's side along a curve
    double SplitAngle = 0;  // the same inside faces: between the pieces of a split face or the
                            // sectors of an N-sided patch
    double OffCurve = 0;  // farthest curve point from every patch boundary, relative
    int Folds = 0;        // neighbouring normal samples inside a patch more than 90 degrees apart
    int Patches = 0;
};

// Every patch of the surface as a map: the surfaces, then the sectors of the N-sided patches.
std::vector<TPatchMap> PatchMaps(TNet& N) {
    N.Surface->Regenerate();
    std::vector<TPatchMap> Maps;
    const TXTPatchFaces& Leaves = N.Surface->GetPatchFaces();
    for (int I = 0; I < Leaves.Count(); ++I)
        if (TXTPatchFace* F = Leaves.Face(I); F != nullptr && F->PatchSurface() != nullptr) {
            TSurface* S = F->PatchSurface();
            Maps.push_back({[S](double U, double V) {
                                return S->Evaluate(S->MinU() + U * (S->MaxU() - S->MinU()), S->MinV() + V * (S->MaxV() - S->MinV()));
                            },
                            F});
        }
    for (int I = 0; I < Leaves.Count(); ++I)
        if (TXTPatchFace* F = Leaves.Face(I); F != nullptr && F->NPatch() != nullptr) {
            TFootprintNPatch* P = F->NPatch();
            if (!P->FootprintValid()) continue;
            // Sector K's spoke 2 is sector K + 1's spoke 3 in the order of the patch's loop, which
            // need not be the order its sides were given in: paired by that order, the spokes of
            // a three-sided patch were taken for each other's seams.
            const std::vector<TFootprintNPatchEdge*>& Loop = P->Loop();
            for (std::size_t K = 0; K < Loop.size(); ++K) {
                TFootprintNPatchEdge* E = Loop[K];
                Maps.push_back({[E](double A, double B) { return E->EvaluateSector(A, B); }, F, int(K), int(Loop.size())});
            }
        }
    return Maps;
}

// The carrier of B (see TBoundary). A sector of an N-sided patch runs from the middle of its side
// (0, 0) to the corner after it (1, 0), on to the middle of the next side (1, 1) and in to the centre
// (0, 1): sides 0 and 1 lie on the face's edges, side 3 is spoke Sector and side 2 spoke Sector + 1.
// Any other side lies on the edge of its face nearest to its middle (none found: no carrier, and
// the side meets any other without one).
void FindCarrier(TBoundary& B) {
    const TPatchMap& Map = *B.Map;
    if (Map.Sector >= 0 && B.Side >= 2) {
        B.Carrier = Map.Face;
        B.Spoke = (Map.Sector + (B.Side == 2 ? 1 : 0)) % Map.Sectors;
        return;
    }
    const TMVector Middle = B.At(0.5);
    double Nearest = 1e300;
    for (const TFin* Fin : Map.Face->Fins()) {
        auto* E = dynamic_cast<TXTEdge*>(Fin->GetEdge());
        if (E == nullptr) continue;
        TBSpline& Spline = E->GetSpline().Spline();
        if (Spline.Count() < 2) continue;
        double T;
        if (const double D = VectorDistance(Spline.ClosestPoint(Middle, T), Middle); D < Nearest) {
            Nearest = D;
            B.Carrier = E->Curve != nullptr ? static_cast<const void*>(E->Curve) : E;
        }
    }
}

// Neighbouring normals more than 90 degrees apart on a 5 x 5 grid over the patch.
int Folds(const TPatchMap& Map) {
    constexpr int F = 4;
    std::vector<TMVector> Normal((F + 1) * (F + 1));
    for (int A = 0; A <= F; ++A)
        for (int B = 0; B <= F; ++B)
            Normal[std::size_t(A * (F + 1) + B)] = Map.Normal(0.02 + 0.96 * A / F, 0.02 + 0.96 * B / F);
    int Count = 0;
    for (int A = 0; A <= F; ++A)
        for (int B = 0; B <= F; ++B) {
            const TMVector& Here = Normal[std::size_t(A * (F + 1) + B)];
            if (A < F && VectorDot(Here, Normal[std::size_t((A + 1) * (F + 1) + B)]) < 0) ++Count;
            if (B < F && VectorDot(Here, Normal[std::size_t(A * (F + 1) + B + 1)]) < 0) ++Count;
        }
    return Count;
}

// A 10 x 10 grid; smaller in the sanitizer build, which runs some ten times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr int GridSize = 5;
#else
constexpr int GridSize = 10;
#endif

// The subdivision level the facets are checked at: 16 x 16 facets a face, 8 x 8 in the sanitizer
// build, and the preset's level 5 with SARNOVA_LONG=1 (every level quadruples the cost: at 5 the
// checks here take some 3 s).
const int FacetLevel = GridSize < 10 ? 3 : std::getenv("SARNOVA_LONG") != nullptr ? 5 : 4;

// The network's size: the diagonal of the box of its curves' points.
double NetworkSize(TNet& N) {
    TMBox All;
    InitEmptyBox(All);
    for (int I = 0; I < N.Surface->Curves().Count(); ++I) {
        TXTCurve* C = N.Surface->Curves().Curve(I);
        for (int P = 0; P < C->PointCount(); ++P) ExtendBoxByVector(C->PointAt(P)->GetPosition(), All);
    }
    return VectorDistance(All.Min, All.Max);
}

// The measure of a subdivision surface, which has facets, not patches. A face's facet sides used by
// one facet of it are its boundary, each on the nearest of the face's edges: on that edge's curve, or
// on the edge itself where it was cut inside a split face. Gap: where another face's boundary on the
// same curve runs past a boundary corner (the corner projects onto one of its sides, within 2e-3 of
// the size), the distance to that face's nearest corner there (neighbouring faces share their
// corners bit for bit; one face ending where another goes on along the curve is no seam).
// Off-curve: a boundary corner's distance from its curve. Folds: neighbouring facets of a face whose
// normals are more than 90 degrees apart. Patches counts the faces with facets; seams' angles are
// left at 0, as facets kink by design.
TMeasure MeasureFacets(TNet& N, bool Seams) {
    N.Surface->Regenerate();
    TMeasure R;
    const double Size = NetworkSize(N);
    using TKey = std::array<double, 3>;
    const auto Key = [](const TMVector& P) { return TKey{P.X, P.Y, P.Z}; };
    struct TSide {
        const TXTPatchFace* Face;
        TMVector P, Q;
    };
    std::map<const void*, std::vector<TSide>> OnCarrier;
    std::map<const void*, TBSpline> Curves;
    const TXTPatchFaces& Leaves = N.Surface->GetPatchFaces();
    for (int I = 0; I < Leaves.Count(); ++I) {
        TXTPatchFace* F = Leaves.Face(I);
        const TPolygonList* List = F != nullptr ? F->Polygons() : nullptr;
        if (List == nullptr || List->Count() == 0) continue;
        ++R.Patches;
        // Facets by their sides, each side keyed by its corners in order.
        std::map<std::pair<TKey, TKey>, std::vector<int>> Sides;
        std::vector<TMVector> Normals;
        for (int J = 0; J < List->Count(); ++J) {
            const auto Facet = List->Polygon(J);
            const int Count = Facet->CornerCount();
            std::vector<TMVector> C;
            for (int K = 0; K < Count; ++K) C.push_back(Facet->Corner(K)->Vector());
            Normals.push_back(Count == 4 ? VectorCross(VectorFromTo(C[0], C[2]), VectorFromTo(C[1], C[3]))
                                         : VectorCross(VectorFromTo(C[0], C[1]), VectorFromTo(C[0], C[2])));
            for (int K = 0; K < Count; ++K) {
                const TKey A = Key(C[std::size_t(K)]), B = Key(C[std::size_t((K + 1) % Count)]);
                Sides[std::minmax(A, B)].push_back(J);
            }
        }
        for (const auto& [Side, Facets] : Sides) {
            for (std::size_t A = 0; A < Facets.size(); ++A)
                for (std::size_t B = A + 1; B < Facets.size(); ++B)
                    R.Folds += VectorDot(Normals[std::size_t(Facets[A])], Normals[std::size_t(Facets[B])]) < 0;
            if (Facets.size() != 1 || !Seams) continue;
            const TMVector P{Side.first[0], Side.first[1], Side.first[2]}, Q{Side.second[0], Side.second[1], Side.second[2]};
            const TMVector Middle = VectorLerp(P, Q, 0.5);
            TXTEdge* Carrier = nullptr;
            double Nearest = 1e300;
            for (const TFin* Fin : F->Fins()) {
                auto* E = dynamic_cast<TXTEdge*>(Fin->GetEdge());
                if (E == nullptr || E->GetSpline().Spline().Count() < 2) continue;
                double T;
                if (const double D = VectorDistance(E->GetSpline().Spline().ClosestPoint(Middle, T), Middle); D < Nearest)
                    Nearest = D, Carrier = E;
            }
            if (Carrier == nullptr) continue;
            if (Carrier->Curve == nullptr) {
                OnCarrier[Carrier].push_back({F, P, Q});
                continue;
            }
            OnCarrier[Carrier->Curve].push_back({F, P, Q});
            auto [Place, Fresh] = Curves.try_emplace(Carrier->Curve);
            if (Fresh) Carrier->Curve->ToBSpline(Place->second);
            for (const TMVector& Corner : {P, Q}) {
                double T;
                R.OffCurve = std::max(R.OffCurve, VectorDistance(Place->second.ClosestPoint(Corner, T), Corner) / Size);
            }
        }
    }
    if (!Seams) return R;
    const double Reach = 2e-3 * Size;
    for (const auto& [Carrier, Sides] : OnCarrier)
        for (const TSide& Mine : Sides)
            for (const TMVector& Corner : {Mine.P, Mine.Q}) {
                // The other faces whose boundary runs past the corner, and their corners nearest it.
                std::set<const TXTPatchFace*> Past;
                std::map<const TXTPatchFace*, double> Nearest;
                for (const TSide& Other : Sides) {
                    if (Other.Face == Mine.Face) continue;
                    const TMVector Along = VectorFromTo(Other.P, Other.Q);
                    const double T = VectorDot(VectorFromTo(Other.P, Corner), Along) / VectorDot(Along, Along);
                    if (T >= 0 && T <= 1 && VectorDistance(VectorAdd(Other.P, VectorScale(Along, T)), Corner) < Reach)
                        Past.insert(Other.Face);
                    double& Best = Nearest.try_emplace(Other.Face, 1e300).first->second;
                    Best = std::min({Best, VectorDistance(Other.P, Corner), VectorDistance(Other.Q, Corner)});
                }
                for (const TXTPatchFace* Face : Past) R.Gap = std::max(R.Gap, Nearest[Face] / Size);
            }
    return R;
}

// Everything above for the network's surface; with Seams false only the folds.
TMeasure Measure(TNet& N, bool Seams = true) {
    if (N.Surface->Options().PatchType == sptSubdivision) return MeasureFacets(N, Seams);
    TMeasure R;
    const std::vector<TPatchMap> Maps = PatchMaps(N);
    R.Patches = static_cast<int>(Maps.size());
    const double Size = NetworkSize(N);
    std::vector<TBoundary> Boundaries;
    for (const TPatchMap& Map : Maps) {
        for (int Side = 0; Side < 4; ++Side) {
            TBoundary B{&Map, Side, {}, {}, false};
            InitEmptyBox(B.Box);
            for (int K = 0; K <= BoundarySamples; ++K) {
                B.Samples.push_back(B.At(double(K) / BoundarySamples));
                ExtendBoxByVector(B.Samples.back(), B.Box);
            }
            if (VectorDistance(B.Box.Min, B.Box.Max) <= 1e-9 * Size) continue;
            FindCarrier(B);
            Boundaries.push_back(std::move(B));
        }
        R.Folds += Folds(Map);
    }
    if (!Seams) return R;
    const auto Close = [&](const TMBox& Box, const TMVector& P, double Reach) {
        return P.X >= Box.Min.X - Reach && P.X <= Box.Max.X + Reach && P.Y >= Box.Min.Y - Reach &&
               P.Y <= Box.Max.Y + Reach && P.Z >= Box.Min.Z - Reach && P.Z <= Box.Max.Z + Reach;
    };
    // Which boundaries run along a curve: their middles lie on one (a curve lies in the box of its
    // control points).
    std::vector<std::pair<TBSpline, TMBox>> Curves(static_cast<std::size_t>(N.Surface->Curves().Count()));
    for (std::size_t I = 0; I < Curves.size(); ++I) {
        auto& [Spline, Box] = Curves[I];
        N.Surface->Curves().Curve(static_cast<int>(I))->ToBSpline(Spline);
        InitEmptyBox(Box);
        for (int K = 0; K < Spline.Count(); ++K) ExtendBoxByVector(Spline.Point(K)->Vector(), Box);
    }
    for (TBoundary& B : Boundaries) {
        const TMVector Middle = B.At(0.5);
        for (auto& [Spline, Box] : Curves) {
            double T;
            if (!B.OnCurve && Close(Box, Middle, 1e-9 * Size) &&
                VectorDistance(Spline.ClosestPoint(Middle, T), Middle) < 1e-9 * Size)
                B.OnCurve = true;
        }
    }
    std::vector<TMVector> KnucklePoints;
    for (const std::string& Name : N.Knuckles) {
        TBSpline Spline;
        static_cast<TXTCurve*>(N.FindNode(Name))->ToBSpline(Spline);
        for (int K = 0; K <= 200; ++K)
            KnucklePoints.push_back(Spline.EvaluatePoint(Spline.MinT() + (Spline.MaxT() - Spline.MinT()) * K / 200));
    }
    const auto OnKnuckle = [&](const TMVector& P) {
        return std::any_of(KnucklePoints.begin(), KnucklePoints.end(),
                           [&](const TMVector& K) { return VectorDistance(K, P) < 0.02 * Size; });
    };
    // Two boundaries along the same seam run the same way there.
    const auto Parallel = [](const TBoundary& A, double TA, const TBoundary& B, double TB) {
        const double H = 1e-4;
        const TMVector DA = VectorFromTo(A.At(std::max(0.0, TA - H)), A.At(std::min(1.0, TA + H)));
        const TMVector DB = VectorFromTo(B.At(std::max(0.0, TB - H)), B.At(std::min(1.0, TB + H)));
        return AngleDegrees(DA, DB) < 10;
    };
    // Seams: a boundary point with another patch's boundary on the same carrier passing within
    // 2e-3 of the size (not ending there: that is a patch across a corner). By position alone, a
    // sliver's sides were taken for the seam of the side they run close to.
    const double Reach = 2e-3 * Size;
    for (const TBoundary& A : Boundaries)
        for (int K = 1; K < BoundarySamples; ++K) {
            const double TA = double(K) / BoundarySamples;
            const TMVector P = A.At(TA);
            double Best = Reach, TB = 0;
            const TBoundary* Other = nullptr;
            for (const TBoundary& B : Boundaries) {
                if (B.Map == A.Map || B.Carrier != A.Carrier || B.Spoke != A.Spoke || !Close(B.Box, P, Reach)) continue;
                // Patches on one edge mostly share its parameter, one way or the other.
                double T = TA;
                double D = VectorDistance(B.At(T), P);
                if (D > 1e-11 * Size) {
                    T = 1 - TA;
                    D = VectorDistance(B.At(T), P);
                }
                if (D > 1e-11 * Size) D = Nearest(B, P, T);
                if (D < Best && T > 1e-3 && T < 1 - 1e-3 && Parallel(A, TA, B, T)) Best = D, TB = T, Other = &B;
            }
            if (Other == nullptr) continue;
            R.Gap = std::max(R.Gap, Best / Size);
            if (!N.Knuckles.empty() && OnKnuckle(P)) continue;
            double& Widest = A.OnCurve ? R.Angle : R.SplitAngle;
            const double Across = AngleDegrees(A.Normal(TA), Other->Normal(TB));
            Widest = std::max(Widest, Across);
            if (A.OnCurve && std::abs(TA - 0.5) <= 0.125) R.MiddleAngle = std::max(R.MiddleAngle, Across);
        }
    // Curves: every point of every curve on some patch boundary.
    for (int I = 0; I < N.Surface->Curves().Count(); ++I) {
        TBSpline Spline;
        N.Surface->Curves().Curve(I)->ToBSpline(Spline);
        for (int K = 0; K <= 16; ++K) {
            const TMVector P = Spline.EvaluatePoint(Spline.MinT() + (Spline.MaxT() - Spline.MinT()) * K / 16);
            double Best = 1e300;
            for (const TBoundary& B : Boundaries) {
                if (!Close(B.Box, P, std::min(Best, Reach))) continue;
                double T;
                Best = std::min(Best, Nearest(B, P, T));
            }
            R.OffCurve = std::max(R.OffCurve, std::min(Best, Reach) / Size);
        }
    }
    return R;
}

struct TNetworkCase {
    const char* Name;
    std::function<void(TNet&)> Build;
    // Schemes whose seams and boundaries this network defeats (kept out of the checks below): bits
    // by patch type.
    unsigned Gappy = 0;  // seams open, boundary off the curves
    // The curves meeting at some corners of the network leave one plane there: no surface is tangent
    // along them near those corners, so only the seams inside faces are held to the limit.
    bool CreasedCorners = false;
    unsigned Angular = 0;  // seams not tangent: the scheme promises no G1 on this network
    // A face the patch schemes refuse, named in the modelling errors by this text; the curves round
    // it then lie on no patch.
    const char* Refused = nullptr;
    // Degrees by which the pieces of a split face may meet at an angle; on a network with creased
    // corners, by which patches may meet along its curves when set.
    double SplitLimit = 0.01;
    double CreasedLimit = 0;
};

// The widest angle, in degrees, by which the curves meeting at a vertex of the network leave the
// plane of the two that open widest there.
double CornerCrease(TNet& N) {
    N.Surface->Regenerate();
    TManifold& M = N.Surface->Manifold();
    double Widest = 0;
    for (int I = 0; I < M.Vertices().Count(); ++I) {
        const TVertex* V = M.Vertices().Vertex(I);
        std::vector<TMVector> D;
        for (int K = 0; K < V->EdgeCount(); ++K) D.push_back(V->Edge(K)->GetFin(V)->Direction());
        TMVector Plane;
        for (std::size_t A = 0; A < D.size(); ++A)
            for (std::size_t B = A + 1; B < D.size(); ++B)
                if (const TMVector C = VectorCross(D[A], D[B]); VectorLength(C) > VectorLength(Plane)) Plane = C;
        if (VectorLength(Plane) < 1e-6) continue;
        for (const TMVector& E : D)
            Widest = std::max(Widest, std::asin(std::min(1.0, std::abs(VectorDot(VectorNormalise(Plane), E)))) * 180 / Pi);
    }
    return Widest;
}

// The widest angle, in degrees, between the corner planes (the planes of a face's two sides there)
// of two faces meeting at a vertex of the network. Every patch lies in its face's corner plane at
// the corner, so where these differ the patches round the vertex cannot meet tangentially near it,
// however smooth the scheme.
double CornerPlaneTurn(TNet& N) {
    N.Surface->Regenerate();
    TManifold& M = N.Surface->Manifold();
    std::vector<std::pair<const TVertex*, TMVector>> Planes;
    for (int I = 0; I < M.Faces().Count(); ++I) {
        const TFace* F = M.Faces().Face(I);
        if (F->IsExterior()) continue;
        for (const TFin* Fin : F->Fins()) {
            const TFin* Leaving = Fin->NextFin != nullptr ? Fin->NextFin->OtherFin() : nullptr;
            if (Leaving == nullptr) continue;
            // Sides running straight on make no plane.
            const TMVector Plane = VectorCross(Fin->Direction(), Leaving->Direction());
            if (VectorLength(Plane) > 1e-3) Planes.emplace_back(Fin->GetVertex(), Plane);
        }
    }
    double Widest = 0;
    for (std::size_t A = 0; A < Planes.size(); ++A)
        for (std::size_t B = A + 1; B < Planes.size(); ++B)
            if (Planes[A].first == Planes[B].first) Widest = std::max(Widest, AngleDegrees(Planes[A].second, Planes[B].second));
    return Widest;
}

constexpr unsigned Bit(int Type) { return 1u << Type; }

// Schemes that carry the cross-boundary tangents: their patches meet tangentially.
constexpr unsigned TangentSchemes =
    Bit(sptGregory) | Bit(sptCoonsBrown) | Bit(sptCoonsGregory) | Bit(sptLSqrsNPatch_C1) | Bit(sptGregoryNPatch);

// A gently curved sheet for the networks of single cells.
TMVector Sheet(double X, double Y) { return {X, Y, 0.08 * X * X - 0.05 * (Y - 1) * (Y - 1) + 0.02 * X * Y}; }

// One face on the sheet: a curve of nine points from each corner (x, y in plan) to the next.
void Outline(TNet& N, const std::vector<TMVector>& Corners) {
    for (std::size_t K = 0; K < Corners.size(); ++K) {
        const TMVector A = Corners[K], B = Corners[(K + 1) % Corners.size()];
        std::vector<TMVector> P;
        for (int I = 0; I <= 8; ++I) P.push_back(Sheet(A.X + I / 8.0 * (B.X - A.X), A.Y + I / 8.0 * (B.Y - A.Y)));
        N.Curve("Side" + std::to_string(K), P);
    }
}

const std::vector<TNetworkCase>& Networks() {
    // The schemes that take each edge as one cubic part from the caps' curves of several spans.
    constexpr unsigned CapGaps = Bit(sptCoons) | Bit(sptGregory);
    static const std::vector<TNetworkCase> List = {
        {"grid",
         [](TNet& N) {
             Grid(N, GridSize, GridSize, GridSize, [](double X, double Y) {
                 return TMVector{X, Y, 0.05 * (X - 4.5) * (X - 4.5) + 0.03 * Y * Y};
             });
         }},
        {"hull",
         [](TNet& N) {
             Grid(N, 6, 4, 9, [](double X, double J) {
                 const double U = (X - 2.5) / 2.5;
                 return TMVector{10 * X, (1 + J) * (1 - 0.5 * U * U), 0.8 * J * J / 3};
             });
         }},
        // Caps round 3, 5 and 6-sided holes, every curve of 25 points: the quads ringing the hole
        // take their corner twists from the curves' ends, and the hole is split into pieces round
        // a centre. The interpolated curves end with a zero second derivative, so on the dome
        // their end tangents leave its tangent plane by some tenths of a degree: the three curves
        // at each corner of the hole (and of the rim) cannot all lie in one tangent plane.
        {"cap3", [](TNet& N) { Cap(N, 3, 25); }, CapGaps, true},
        {"cap5", [](TNet& N) { Cap(N, 5, 25); }, CapGaps, true},
        {"cap6", [](TNet& N) { Cap(N, 6, 25); }, CapGaps, true},
        // A station ending on the middle longitudinal at one of its points (a knot of the curve):
        // the face above is five-sided.
        {"tjunction",
         [](TNet& N) {
             Grid(N, 3, 3, 9, [](double X, double Y) { return TMVector{X, Y, 0.1 * X * X + 0.05 * Y * Y}; }, 1);
         }},
        // A hard chine: the surface creases along L1, nowhere else.
        {"knuckle",
         [](TNet& N) {
             Grid(N, 4, 3, 7, [](double X, double J) {
                 const double Y = J == 0 ? 0 : J == 1 ? 1 : 1.3;
                 const double Z = J == 0 ? 0 : J == 1 ? 0.4 : 1.4;
                 return TMVector{2 * X, Y * (1 + 0.05 * X), Z};
             });
             N.Knuckles.push_back("L1");
         }},
        // A six-sided hole with two corners of 160 degrees: too far from a regular polygon for
        // pieces round a centre, it is cut into bands by planes.
        {"cut6", [](TNet& N) { Cap(N, 6, 25, {0, 20, 40, 120, 200, 280}); }, CapGaps, true},
        // T-junctions on a saddle and on a surface bent down.
        {"tjunctionOnSaddle",
         [](TNet& N) {
             Grid(N, 3, 3, 9, [](double X, double Y) { return TMVector{X, Y, 0.3 * (X - 1) * (X - 1) - 0.4 * Y * Y}; }, 1);
         }},
        {"tjunctionBentDown",
         [](TNet& N) {
             Grid(N, 3, 3, 9, [](double X, double Y) { return TMVector{X, Y, -0.3 * X * X - 0.2 * Y * Y}; }, 1);
         }},
        // Faces with inward corners: an L of three cells and a U round two, on a curved sheet, cut
        // from each inward corner into pieces. Every side of a cell is a curve of its own, so the
        // cuts end where two curves meet at an angle (some 0.6 degrees on this sheet): the patches
        // along the curves meet within that angle, and the pieces on either side of a cut turn
        // into their own corners only over the last sixteenth of it.
        {"lshape", [](TNet& N) { Cells(N, 3, 3, 9, Sheet, {"H1_1", "V1_1"}); }, 0, true, 0, nullptr, 0.01, 0.7},
        {"ushape", [](TNet& N) { Cells(N, 3, 3, 9, Sheet, {"H0_1", "H2_1", "H0_2", "H2_2", "V1_0", "V2_0"}); }, 0, true,
         0, nullptr, 0.01, 0.7},
        // Closed rings joined by generators: a tube, open at both ends.
        {"tube", [](TNet& N) { Tube(N, 3, 12); }},
        // Longitudinals whose points crowd together.
        {"clustered",
         [](TNet& N) {
             Grid(N, 4, 4, 14, [](double X, double Y) { return TMVector{X, Y, 0.1 * (X - 1.5) * (X - 1.5) - 0.05 * Y * Y}; },
                  -1, Clustered);
         }},
        {"cap4", [](TNet& N) { Cap(N, 4, 25); }, CapGaps, true},
        {"cap7", [](TNet& N) { Cap(N, 7, 25); }, CapGaps, true},
        {"cap8", [](TNet& N) { Cap(N, 8, 25); }, CapGaps, true},
        // A twisted strip (a helicoid): the stations are beads on the longitudinals, placed to some
        // 1e-9, so the curves' tangents at a crossing span their tangent plane only to that precision.
        {"twisted",
         [](TNet& N) {
             Grid(N, 4, 4, 4, [](double X, double Y) {
                 const double A = 0.5 * X;
                 return TMVector{X, (Y - 1.5) * std::cos(A), (Y - 1.5) * std::sin(A)};
             });
         }},
        // The L drawn with curves running on through the crossings: its cuts meet the curves where
        // they run smoothly, and the pieces meet tangentially.
        {"lstrokes",
         [](TNet& N) {
             Strokes(N, {{{0, 3}}, {{0, 1}, {2, 3}}, {{0, 3}}, {{0, 3}}}, {{{0, 3}}, {{0, 1}, {2, 3}}, {{0, 3}}, {{0, 3}}}, Sheet);
         }},
        // One face whose top turns inwards by some 44 degrees, cut once, down the corner's
        // bisector; a side of the left piece runs on straight where two curves meet, and the cut
        // across from there divides the first cut. The two curves of that side each end there with a
        // tangent of their own, and the pieces on either side of the cut follow one each there.
        {"widecorner",
         [](TNet& N) { Outline(N, {{0, 0, 0}, {3, 0, 0}, {3, 2, 0}, {1.5, 1.4, 0}, {0, 2, 0}, {0, 1, 0}}); }},
        // Four-sided faces with an inward corner (arrowheads), of 200, 235 and 248 degrees there.
        {"arrow200", [](TNet& N) { Outline(N, {{0, 0, 0}, {3, 1, 0}, {0, 2, 0}, {0.18, 1, 0}}); }},
        {"arrow235", [](TNet& N) { Outline(N, {{0, 0, 0}, {3, 1, 0}, {0, 2, 0}, {0.52, 1, 0}}); }},
        {"arrow248", [](TNet& N) { Outline(N, {{0, 0, 0}, {3, 1, 0}, {0, 2, 0}, {0.67, 1, 0}}); }},
        {"ustrokes",
         [](TNet& N) {
             Strokes(N, {{{0, 3}}, {{1, 2}}, {{1, 2}}, {{0, 3}}}, {{{0, 3}}, {{1, 3}}, {{1, 3}}, {{0, 3}}}, Sheet);
         }},
        // Stations 39 m apart on rows 0.6 to 1.2 m apart: faces of 30-70:1. Along a short station
        // the tangent plane turns unevenly from row to row; carried straight along the face, the
        // Gregory N-sided patch's ribbons there made ripples that folded it.
        // Subdivision facets started on one of these faces whole ripple across and fold at levels 3
        // and 4 (3 and 4 facet pairs turned back), not at the preset's 5: that face starts as strips.
        {.Name = "thinFaces", .Build = [](TNet& N) { RandomStations(N, 385); }},
        // A long flat face with a sliver outside its lower side, the sliver's apex 1 % of the side's
        // length off it: near the ends the sliver's outer sides run within the seam checker's reach
        // of that side, and were taken for its seam (gaps of 2e-3 of the size).
        {.Name = "sliverNotch",
         .Build = [](TNet& N) {
             const auto Line = [&N](const std::string& Name, TMVector A, TMVector B) {
                 std::vector<TMVector> P;
                 for (int I = 0; I <= 4; ++I) P.push_back(VectorLerp(A, B, I / 4.0));
                 N.Curve(Name, P);
             };
             const TMVector C0 = {0, 0, 0}, C1 = {10, 0, 0}, C2 = {10, 0.5, 0}, C3 = {0, 0.5, 0}, Apex = {5, -0.1, 0};
             Line("Side0", C0, C1);
             Line("Side1", C1, C2);
             Line("Side2", C2, C3);
             Line("Side3", C3, C0);
             Line("NotchA", C0, Apex);
             Line("NotchB", Apex, C1);
         }},
    };
    return List;
}

// Schemes that take each edge as one cubic: without Bezier edges they follow a curve of several
// spans only approximately.
constexpr unsigned SingleCubicSchemes = Bit(sptCoons) | Bit(sptGregory);

class XTSurfaceContinuity : public ::testing::TestWithParam<std::size_t> {};

TEST_P(XTSurfaceContinuity, SeamsAreClosedAndTangentAndPatchesFollowTheCurvesWithoutFolds) {
    const TNetworkCase& Case = Networks()[GetParam()];
    // The caps of seven and eight sides add nothing new for the sanitizer, which runs them slowly.
    if (GridSize < 10 && (std::string(Case.Name) == "cap7" || std::string(Case.Name) == "cap8")) GTEST_SKIP();
    if (Case.CreasedCorners) {
        TNet N;
        Case.Build(N);
        EXPECT_GT(CornerCrease(N), 0.01) << Case.Name;
    }
    for (int Type = 0; Type <= sptGregoryNPatch; ++Type) {
        TNet N;
        Case.Build(N);
        TXTSurfaceOptions O;
        O.PatchType = static_cast<TXTPatchType>(Type);
        O.SubdivisionIterations = FacetLevel;
        O.ForceBezierEdges = false;
        N.Surface->SetOptions(O);
        const TMeasure M = Measure(N, !(Case.Gappy & Bit(Type)));
        const std::string Name = std::string(Case.Name) + " type " + std::to_string(Type);
        ASSERT_GT(M.Patches, 0) << Name;
        EXPECT_EQ(M.Folds, 0) << Name;
        if (Case.Gappy & Bit(Type)) continue;
        EXPECT_LE(M.Gap, 1e-9) << Name;
        if (Case.Refused != nullptr) {
            EXPECT_TRUE(std::any_of(N.Messages.begin(), N.Messages.end(), [&](const TInfoMessage& Message) {
                return Message.Text.find(Case.Refused) != std::string::npos;
            })) << Name;
        } else if (!(SingleCubicSchemes & Bit(Type)) || std::string(Case.Name) == "grid") {
            EXPECT_LE(M.OffCurve, 1e-9) << Name;
        }
        if ((TangentSchemes & Bit(Type)) && !(Case.Angular & Bit(Type))) {
            EXPECT_LE(M.SplitAngle, Case.SplitLimit) << Name;
            if (!Case.CreasedCorners) {
                EXPECT_LE(M.Angle, 0.01) << Name;
            } else if (Case.CreasedLimit > 0) {
                EXPECT_LE(M.Angle, Case.CreasedLimit) << Name;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Networks, XTSurfaceContinuity, ::testing::Range<std::size_t>(0, Networks().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& I) { return std::string(Networks()[I.param].Name); });

// Networks drawn at random, as a designer might draw stations: every scheme lies on the curves,
// closes its seams and does not fold; the tangent schemes meet tangentially. By default seeds 1 and
// 2, two whose stations of crowded points across long faces folded the Gregory schemes, 39 and 72,
// and one where a Gregory patch took a cross derivative of degree five as a cubic, 128 (seeds 1 and
// 72 in the sanitizer build, for every other scheme); seeds 1 to 60 with SARNOVA_LONG=1, and First
// to Last with SARNOVA_SEEDS=First-Last (or 1 to N with SARNOVA_SEEDS=N).
TEST(XTSurfaceContinuityRandom, RandomStationsOfRandomPointsAndSpacing) {
    std::vector<unsigned> Seeds =
        GridSize < 10 ? std::vector<unsigned>{1, 72} : std::vector<unsigned>{1, 2, 39, 72, 128};
    const auto Range = [&Seeds](unsigned First, unsigned Last) {
        Seeds.clear();
        for (unsigned Seed = First; Seed <= Last; ++Seed) Seeds.push_back(Seed);
    };
    if (std::getenv("SARNOVA_LONG") != nullptr) Range(1, 60);
    if (const char* Text = std::getenv("SARNOVA_SEEDS"); Text != nullptr) {
        const std::string S = Text;
        const std::size_t Dash = S.find('-');
        const auto Last = static_cast<unsigned>(std::stoul(S.substr(Dash == std::string::npos ? 0 : Dash + 1)));
        Range(Dash == std::string::npos ? 1 : static_cast<unsigned>(std::stoul(S.substr(0, Dash))), Last);
    }
    for (const unsigned Seed : Seeds)
        for (int Type = 0; Type <= sptGregoryNPatch; ++Type) {
            // The sanitizer build takes every other scheme.
            if (GridSize < 10 && Type % 2 == 0) continue;
            // Bezier edges (the default) or the curves' own pieces, by turns.
            {
                const bool Bezier = (Seed + static_cast<unsigned>(Type)) % 2 == 0;
                TNet N;
                RandomStations(N, Seed);
                TXTSurfaceOptions O;
                O.PatchType = static_cast<TXTPatchType>(Type);
                O.SubdivisionIterations = FacetLevel;
                O.ForceBezierEdges = Bezier;
                N.Surface->SetOptions(O);
                const TMeasure M = Measure(N);
                const std::string Name = "seed " + std::to_string(Seed) + " type " + std::to_string(Type) +
                                         (Bezier ? " Bezier edges" : "");
                ASSERT_GT(M.Patches, 0) << Name;
                for (const TInfoMessage& Message : N.Messages) ADD_FAILURE() << Name << ": " << Message.Text;
                EXPECT_EQ(M.Folds, 0) << Name;
                EXPECT_LE(M.Gap, 1e-9) << Name;
                EXPECT_LE(M.OffCurve, 1e-9) << Name;
                if (TangentSchemes & Bit(Type)) {
                    EXPECT_LE(M.SplitAngle, 0.01) << Name;
                    EXPECT_LE(M.Angle, 0.01) << Name;
                }
            }
        }
}

// The random network in N patched by Type, with Bezier edges on every other seed and type, measured;
// Name says which.
TMeasure PatchedAtRandom(TNet& N, unsigned Seed, int Type, std::string& Name) {
    TXTSurfaceOptions O;
    O.PatchType = static_cast<TXTPatchType>(Type);
    O.SubdivisionIterations = FacetLevel;
    O.ForceBezierEdges = (Seed + static_cast<unsigned>(Type)) % 2 == 0;
    N.Surface->SetOptions(O);
    Name = "seed " + std::to_string(Seed) + " type " + std::to_string(Type) +
           (O.ForceBezierEdges ? " Bezier edges" : "");
    return Measure(N);
}

// Sheets with an L or a U face drawn at random: every scheme patches the face without folds, on
// its curves, with closed seams; the tangent schemes meet tangentially inside the face and along
// the curves. Two seeds by default (one in the sanitizer build), forty with SARNOVA_LONG=1.
TEST(XTSurfaceContinuityRandom, InwardCornersOnRandomSheets) {
    const unsigned Seeds = std::getenv("SARNOVA_LONG") != nullptr ? 40 : GridSize < 10 ? 1 : 2;
    for (unsigned Seed = 1; Seed <= Seeds; ++Seed)
        for (int Type = 0; Type <= sptGregoryNPatch; ++Type) {
            if (GridSize < 10 && Type % 2 == 0) continue;
            TNet N;
            RandomInwardCorners(N, Seed);
            std::string Name;
            const TMeasure M = PatchedAtRandom(N, Seed, Type, Name);
            const bool Bezier = N.Surface->Options().ForceBezierEdges;
            ASSERT_GT(M.Patches, 0) << Name;
            for (const TInfoMessage& Message : N.Messages) ADD_FAILURE() << Name << ": " << Message.Text;
            EXPECT_EQ(M.Folds, 0) << Name;
            // The curves cut where they cross miss each other at some corners by a few 1e-9 of the
            // size; each patch keeps to its own curves all the same.
            EXPECT_LE(M.Gap, 1e-9) << Name;
            if (Bezier || !(SingleCubicSchemes & Bit(Type))) {
                EXPECT_LE(M.OffCurve, 1e-9) << Name;
            }
            if (TangentSchemes & Bit(Type)) {
                EXPECT_LE(M.SplitAngle, 0.01) << Name;
                EXPECT_LE(M.Angle, 0.01) << Name;
            }
        }
}

using TPlan = std::pair<double, double>;
using TSheet = std::function<TMVector(double X, double Y)>;

// A sheet turned by a random angle in plan and bent by a random quadratic of the turned plan
// position: four draws from Random.
TSheet RandomBentSheet(std::mt19937& Random) {
    const auto Uniform = [&Random](double A, double B) { return std::uniform_real_distribution<double>(A, B)(Random); };
    const double A = Uniform(-0.15, 0.15), B = Uniform(-0.15, 0.15), C = Uniform(-0.1, 0.1), Turn = Uniform(0, 2 * Pi);
    return [=](double X, double Y) {
        const double U = X * std::cos(Turn) - Y * std::sin(Turn), V = X * std::sin(Turn) + Y * std::cos(Turn);
        return TMVector{U, V, A * U * U + B * V * V + C * U * V};
    };
}

// A curve on Sheet running straight in plan from From to To, through 4 to 12 evenly spaced points
// (one draw from Random).
void CurveOnSheet(TNet& N, std::mt19937& Random, const TSheet& Sheet, const std::string& Name, TPlan From, TPlan To) {
    const int Points = std::uniform_int_distribution<int>(4, 12)(Random);
    std::vector<TMVector> P;
    for (int I = 0; I < Points; ++I) {
        const double T = double(I) / (Points - 1);
        P.push_back(Sheet(From.first + T * (To.first - From.first), From.second + T * (To.second - From.second)));
    }
    N.Curve(Name, P);
}

// An arrowhead drawn at random from Seed on a randomly bent sheet: a four-sided face, tip ahead, whose
// back corner turns inwards by 200 to 320 degrees, its sides curves of 4 to 12 points; on odd seeds
// (corners up to 270 degrees) the notch behind it is closed by two more curves to a point behind the
// barbs, a four-sided face that shares the sides at the inward corner. Returns the inward corner's
// angle in plan, degrees.
double RandomArrowhead(TNet& N, unsigned Seed) {
    std::mt19937 Random(Seed);
    const auto Uniform = [&Random](double A, double B) { return std::uniform_real_distribution<double>(A, B)(Random); };
    const TSheet Sheet = RandomBentSheet(Random);
    const double Length = Uniform(1.5, 4), Width = Uniform(0.5, 1.5);
    // The inward corner on the arrowhead's axis, a little to one side.
    const double Angle = Uniform(200, Seed % 2 == 1 ? 270 : 320) * Pi / 180;
    const double Back = Width / std::tan((2 * Pi - Angle) / 2), Aside = Uniform(-0.2, 0.2) * Width;
    const std::vector<TPlan> Corners = {{0, -Width}, {Length, 0}, {0, Width}, {std::min(Back, 0.9 * Length), Aside}};
    const auto Side = [&](const std::string& Name, TPlan From, TPlan To) { CurveOnSheet(N, Random, Sheet, Name, From, To); };
    for (std::size_t K = 0; K < 4; ++K) Side("Side" + std::to_string(K), Corners[K], Corners[(K + 1) % 4]);
    if (Seed % 2 == 1) {
        const TPlan Behind = {std::min(0.0, Corners[3].first) - Width, Aside};
        Side("Back0", Corners[2], Behind);
        Side("Back1", Behind, Corners[0]);
    }
    // The notch behind the corner is the angle between its two sides there.
    const double X0 = Corners[0].first - Corners[3].first, Y0 = Corners[0].second - Corners[3].second;
    const double X2 = Corners[2].first - Corners[3].first, Y2 = Corners[2].second - Corners[3].second;
    return 360 - std::acos((X0 * X2 + Y0 * Y2) / std::hypot(X0, Y0) / std::hypot(X2, Y2)) * 180 / Pi;
}

// The seeds of a generated-input test: Sanitized under the sanitizer build, Plain otherwise, and 1 to
// 200 with SARNOVA_LONG=1.
std::vector<unsigned> ShortOrLongSeeds(std::vector<unsigned> Sanitized, std::vector<unsigned> Plain) {
    if (std::getenv("SARNOVA_LONG") == nullptr) return GridSize < 10 ? Sanitized : Plain;
    std::vector<unsigned> Seeds;
    for (unsigned Seed = 1; Seed <= 200; ++Seed) Seeds.push_back(Seed);
    return Seeds;
}

// Random arrowheads: no scheme folds, every one lies on the curves with closed seams, and the tangent
// schemes meet tangentially inside the face, and along the curves where the curves meeting at each
// corner lie in one plane. An arrowhead whose barbs are too thin to patch (an inward corner wider
// than 285 degrees, 250 for the N-sided patches of types 7 and 9, or nearly as deep as the tip) is
// refused in the modelling errors instead, by its inward corner or by the place its patch folds.
// Narrower ones are refused seldom: the slenderest, barbs some seven times as long as the arrowhead
// is wide (seeds 70, 125 and 149), fold under nearly every scheme and are refused by that place,
// and no scheme refuses more than one seed in forty. Seeds 1 to 8 by default and 188, whose struts
// carry cross derivatives of several spans (1 and 2 in the sanitizer build), 1 to 200 with
// SARNOVA_LONG=1.
TEST(XTSurfaceContinuityRandom, ArrowheadsOnRandomSheets) {
    const std::vector<unsigned> Seeds = ShortOrLongSeeds({1, 2}, {1, 2, 3, 4, 5, 6, 7, 8, 188});
    std::array<int, sptGregoryNPatch + 1> RefusedNarrow{};
    for (const unsigned Seed : Seeds)
        for (int Type = 0; Type <= sptGregoryNPatch; ++Type) {
            TNet N;
            const double Corner = RandomArrowhead(N, Seed);
            std::string Name;
            const TMeasure M = PatchedAtRandom(N, Seed, Type, Name);
            Name += ", corner " + std::to_string(Corner);
            EXPECT_EQ(M.Folds, 0) << Name;
            if (!N.Messages.empty()) {
                RefusedNarrow[std::size_t(Type)] += Corner <= 250;
                for (const TInfoMessage& Message : N.Messages)
                    EXPECT_TRUE(Message.Text.starts_with("Face with an inward corner at") ||
                                Message.Text.starts_with("Face whose patch folds over at"))
                        << Name << ": " << Message.Text;
                continue;
            }
            ASSERT_GT(M.Patches, 0) << Name;
            EXPECT_LE(M.Gap, 1e-9) << Name;
            EXPECT_LE(M.OffCurve, 1e-9) << Name;
            // Where the three curves at a barb leave one plane (few points on a bent sheet), the
            // patches along them cannot meet tangentially and the pieces next to them meet within
            // 0.02 degrees.
            if (TangentSchemes & Bit(Type)) {
                const bool Creased = Seed % 2 == 1 && CornerCrease(N) >= 0.01;
                EXPECT_LE(M.SplitAngle, Creased ? 0.02 : 0.01) << Name;
                if (!Creased) {
                    EXPECT_LE(M.Angle, 0.01) << Name;
                }
            }
        }
    for (int Type = 0; Type <= sptGregoryNPatch; ++Type) {
        EXPECT_LE(40 * RefusedNarrow[std::size_t(Type)], int(Seeds.size())) << "type " << Type;
    }
}

// A thin convex four-sided face drawn at random from Seed on a randomly bent sheet: 2 to 6 long, 4 to
// 25 times as long as it is wide, one corner of 50 to 65 degrees, its sides curves of 4 to 12
// points. Along some of its sides a sliver triangle stands outside it, a notch whose apex lies off
// the side by 2 to 15 % of the side's length. Returns the sharp corner's angle in plan, degrees.
double RandomThinFace(TNet& N, unsigned Seed) {
    std::mt19937 Random(Seed);
    const auto Uniform = [&Random](double A, double B) { return std::uniform_real_distribution<double>(A, B)(Random); };
    const TSheet Sheet = RandomBentSheet(Random);
    const double Length = Uniform(2, 6), Width = Length / Uniform(4, 25), Corner = Uniform(50, 65);
    const double Skew = Uniform(-0.5, 0.5) * Width;
    const std::vector<TPlan> Corners = {
        {0, 0}, {Length, 0}, {Length + Skew, Width}, {Width / std::tan(Corner * Pi / 180), Width}};
    const auto Side = [&](const std::string& Name, TPlan From, TPlan To) { CurveOnSheet(N, Random, Sheet, Name, From, To); };
    const int Notched = std::uniform_int_distribution<int>(1, 15)(Random);
    for (std::size_t K = 0; K < 4; ++K) {
        const TPlan From = Corners[K], To = Corners[(K + 1) % 4];
        Side("Side" + std::to_string(K), From, To);
        if (!(Notched & (1 << K))) continue;
        // Outwards is to the right of a side of the counter-clockwise outline.
        const double DX = To.first - From.first, DY = To.second - From.second, Along = 0.5 + Uniform(-0.3, 0.3);
        const double Off = Uniform(0.02, 0.15);
        const TPlan Apex = {From.first + Along * DX + Off * DY, From.second + Along * DY - Off * DX};
        Side("Notch" + std::to_string(K) + "a", From, Apex);
        Side("Notch" + std::to_string(K) + "b", Apex, To);
    }
    return Corner;
}

// Thin faces with sliver notches: no scheme folds, every one lies on the curves and closes its seams,
// and the tangent schemes' pieces meet tangentially inside the faces; or a notch whose patch would
// fold is refused in the modelling errors and keeps no patch. The notches' triangles have a corner of
// nearly a straight angle and two very sharp ones; split round one centre their pieces folded under
// every scheme. They still do in a few seeds, and in about one seed of eight under the least-squares
// N-sided patch without cross derivatives (type 7): refused. Along the curves the patches meet at up
// to 80 degrees and more wherever the faces at a corner take different planes there (every seed: a
// notch's sharp corners tilt their plane by many times what their curves leave the sheet's by): the
// cross tangents the two faces on a curve are given there differ by tens of degrees, so those seams
// are held only where no corner's planes differ. Seed 197's notch has a corner 5 degrees from straight whose sides have no ribbon there; its
// cut took the sliver's mean plane and its halves met at 3 degrees. Seed 102 split a notch's side a
// hair from a knot of its curve, and the pieces either side of the strut there met at 0.05 degrees.
// Seed 58's face, under the Gregory N-sided patch, turned its normal by 110 degrees across a
// quarter of a sector, spread over more cells of its facets than the fold check compared, and kept
// that patch without a word. Seeds 1, 3, 5, 58, 102 and 197 by default (3, every other scheme, in the sanitizer build), 1 to 200
// with SARNOVA_LONG=1.
TEST(XTSurfaceContinuityRandom, ThinFacesWithSliverNotches) {
    const std::vector<unsigned> Seeds = ShortOrLongSeeds({3}, {1, 3, 5, 58, 102, 197});
    std::array<int, sptGregoryNPatch + 1> RefusedSeeds{};
    for (const unsigned Seed : Seeds)
        for (int Type = 0; Type <= sptGregoryNPatch; ++Type) {
            if (GridSize < 10 && Type % 2 == 0) continue;
            TNet N;
            const double Corner = RandomThinFace(N, Seed);
            std::string Name;
            const TMeasure M = PatchedAtRandom(N, Seed, Type, Name);
            Name += ", corner " + std::to_string(Corner);
            ASSERT_GT(M.Patches, 0) << Name;
            EXPECT_EQ(M.Folds, 0) << Name;
            // A notch's curves drawn with few points on the bent sheet may leave their corner's plane
            // by a little: that is reported, and the faces are patched all the same.
            bool Refused = false;
            for (const TInfoMessage& Message : N.Messages) {
                const bool Folds = Message.Text.starts_with("Face whose patch folds over at");
                Refused = Refused || Folds;
                EXPECT_TRUE(Folds || Message.Text.find("Non-continuous tangent plane") != std::string::npos)
                    << Name << ": " << Message.Text;
            }
            // A refused notch leaves its outer curves without a patch. The subdivision patch cuts a
            // notch whose facets fold across from its flat corner, and refuses one seed in a hundred
            // at most (seed 176, with Bezier edges).
            RefusedSeeds[std::size_t(Type)] += Refused;
            if (Refused) continue;
            EXPECT_LE(M.OffCurve, 1e-9) << Name;
            EXPECT_LE(M.Gap, 1e-9) << Name;
            if (TangentSchemes & Bit(Type)) {
                EXPECT_LE(M.SplitAngle, 0.01) << Name;
                if (CornerPlaneTurn(N) < 0.01) {
                    EXPECT_LE(M.Angle, 0.01) << Name;
                }
            }
        }
    EXPECT_LE(100 * RefusedSeeds[sptSubdivision], int(Seeds.size()));
    // Refusing is the exception: over many seeds no scheme gives up a notch in more than one in six.
    if (Seeds.size() >= 100) {
        for (int Type = 0; Type <= sptGregoryNPatch; ++Type) {
            EXPECT_LE(6 * RefusedSeeds[std::size_t(Type)], int(Seeds.size())) << "type " << Type;
        }
    }
}

// The faces of the surface with no patch on any of their leaves (exterior faces left out).
int UnpatchedFaces(TNet& N) {
    N.Surface->Regenerate();
    int Count = 0;
    TFaces& Faces = N.Surface->Manifold().Faces();
    for (int I = 0; I < Faces.Count(); ++I) {
        auto* F = dynamic_cast<TXTPatchFace*>(Faces.Face(I));
        if (F == nullptr || F->IsExterior()) continue;
        TFaces Leaves(nullptr);
        F->CollectFaces(Leaves);
        bool Patched = false;
        for (int K = 0; K < Leaves.Count(); ++K)
            if (auto* L = dynamic_cast<TXTPatchFace*>(Leaves.Face(K));
                L->Surface() != nullptr || L->NPatch() != nullptr || (L->Polygons() != nullptr && L->Polygons()->Count() > 0))
                Patched = true;
        Count += !Patched;
    }
    return Count;
}

// A notch of seed 151 folds under the cubic Coons-Bezier patch, whole and split: that face alone is
// refused, with the place of the fold, again when the surface is generated anew; under a scheme whose
// patch does not fold it is patched again. The least-squares N-sided patch folds there too: the face
// is split, or takes four-sided Gregory patches where its pieces fold as well, and keeps a surface.
// The Coons patch stands up in a pleat along a side of the notch (its normal turns 63 degrees within
// a twentieth of the patch), and is refused as well.
TEST(XTSurfaceFoldCheck, AFaceWhosePatchFoldsIsRefusedAloneUntilASchemeFits) {
    TNet N;
    // Seed 3 folded so until the ribbons of a curve ending where another runs on took the plane of
    // the curve crossing there.
    RandomThinFace(N, 151);
    const auto Refusals = [&N] {
        return std::count_if(N.Messages.begin(), N.Messages.end(), [](const TInfoMessage& M) {
            return M.Text.starts_with("Face whose patch folds over at [") &&
                   M.Text.ends_with("] has no patch: divide it by a curve near that point");
        });
    };
    TXTSurfaceOptions O;
    O.PatchType = sptCubicCoonsBezier;
    N.Surface->SetOptions(O);
    EXPECT_EQ(UnpatchedFaces(N), 1);
    EXPECT_EQ(Refusals(), 1);
    EXPECT_EQ(Measure(N, false).Folds, 0);
    // Built again from what it kept, it says so again.
    N.Surface->Changed();
    EXPECT_EQ(UnpatchedFaces(N), 1);
    EXPECT_EQ(Refusals(), 1);
    for (const auto& [Type, Refused] : {std::pair{sptCoons, 1}, std::pair{sptLSqrsNPatch_C0, 0}}) {
        O.PatchType = Type;
        N.Surface->SetOptions(O);
        EXPECT_EQ(UnpatchedFaces(N), Refused) << "type " << int(Type);
        EXPECT_EQ(Refusals(), Refused) << "type " << int(Type);
        EXPECT_EQ(Measure(N, false).Folds, 0) << "type " << int(Type);
    }
}

// Subdivision facets folded in the sliver notches of these thin faces, split round their centre or
// whole, and in one face of the thin stations at levels 3 and 4, its 30-70:1 faces started whole
// rippling across: the slivers are cut across from their flat corner, the long face started as
// strips, and every face gets a surface on its curves with closed seams.
TEST(XTSurfaceFoldCheck, SubdivisionCutsFoldingSliversAndStartsFoldingLongFacesAsStrips) {
    const auto Check = [](TNet& N, int Level, bool Triangles, bool Bezier, const std::string& Name) {
        TXTSurfaceOptions O;
        O.PatchType = sptSubdivision;
        O.SubdivisionIterations = Level;
        O.AllowTrianglePatches = Triangles;
        O.ForceBezierEdges = Bezier;
        N.Surface->SetOptions(O);
        const TMeasure M = Measure(N);
        for (const TInfoMessage& Message : N.Messages)
            EXPECT_FALSE(Message.Text.starts_with("Face whose patch folds over at")) << Name << ": " << Message.Text;
        EXPECT_EQ(UnpatchedFaces(N), 0) << Name;
        EXPECT_EQ(M.Folds, 0) << Name;
        EXPECT_LE(M.Gap, 1e-9) << Name;
        EXPECT_LE(M.OffCurve, 1e-9) << Name;
    };
    // Seed 22 at level 3, split round its centre; seed 24 at level 3, whole as a triangle.
    for (const auto& [Seed, Triangles] : {std::pair{22u, false}, std::pair{24u, true}}) {
        TNet N;
        RandomThinFace(N, Seed);
        Check(N, 3, Triangles, true, "seed " + std::to_string(Seed) + (Triangles ? " whole" : " split"));
    }
    for (const TNetworkCase& Case : Networks())
        if (std::string(Case.Name) == "thinFaces") {
            TNet N;
            Case.Build(N);
            Check(N, 3, false, false, "thinFaces");
        }
}

// Seed 128 of the random stations has a face whose sides are single cubics but one of whose cross
// derivatives no Gregory patch carries: it is built by the Coons-Gregory scheme, and exports take the
// Gregory patch for it. A copy of the surface says so of the same faces.
TEST(XTSurfaceContinuityRandom, ACopyKnowsWhichFacesAGregoryPatchStandsFor) {
    TNet N;
    RandomStations(N, 128);
    TXTSurfaceOptions O;
    O.PatchType = sptGregory;
    N.Surface->SetOptions(O);
    N.Surface->Regenerate();
    TXTSurface Copy;
    Copy.Assign(*N.Surface);
    const TSurfaces& Made = N.Surface->Surfaces();
    ASSERT_EQ(Copy.Surfaces().Count(), Made.Count());
    int StandIns = 0;
    for (int I = 0; I < Made.Count(); ++I) {
        const auto* Original = dynamic_cast<const TXTCoonsGregoryPatch*>(Made.Surface(I));
        const auto* Copied = dynamic_cast<const TXTCoonsGregoryPatch*>(Copy.Surfaces().Surface(I));
        ASSERT_EQ(Original == nullptr, Copied == nullptr) << I;
        if (Original == nullptr) continue;
        StandIns += Original->GregoryStandsIn;
        EXPECT_EQ(Copied->GregoryStandsIn, Original->GregoryStandsIn) << I;
    }
    EXPECT_GT(StandIns, 0);
    Copy.Clear();
}

// A ring of faces round a 3, 5 or 6-sided hole on a dome, or a strongly twisted saddle, is a disc:
// its outer loop is where the surface ends, an exterior face that gets no patch, not a face lying
// over all the others. The faces of a closed box are all faces.
TEST(XTSurfaceOuterLoop, DiscLikeNetworksKeepTheirOuterLoopOpen) {
    const auto Saddle = [](double X, double Y) { return TMVector{X, Y, 0.8 * (X - 2) * (Y - 2)}; };
    const struct {
        const char* Name;
        std::function<void(TNet&)> Build;
        int Exterior, Interior;
    } Cases[] = {
        {"cap 3", [](TNet& N) { Cap(N, 3, 25); }, 1, 4},
        {"cap 5", [](TNet& N) { Cap(N, 5, 25); }, 1, 6},
        {"cap 6", [](TNet& N) { Cap(N, 6, 25); }, 1, 7},
        {"saddle", [&](TNet& N) { Grid(N, 5, 5, 5, Saddle); }, 1, 16},
        // An L face of three cells with six cells round it, a U face round two cells.
        {"L", [](TNet& N) { Cells(N, 3, 3, 9, Sheet, {"H1_1", "V1_1"}); }, 1, 7},
        {"U", [](TNet& N) { Cells(N, 3, 3, 9, Sheet, {"H0_1", "H2_1", "H0_2", "H2_2", "V1_0", "V2_0"}); }, 1, 3},
        // The U drawn with curves running on through the crossings.
        {"U strokes",
         [](TNet& N) { Strokes(N, {{{0, 3}}, {{1, 2}}, {{1, 2}}, {{0, 3}}}, {{{0, 3}}, {{1, 3}}, {{1, 3}}, {{0, 3}}}, Sheet); },
         1, 3},
        // A tube is open at both ends.
        {"tube", [](TNet& N) { Tube(N, 3, 12); }, 2, 12},
        {"box",
         [](TNet& N) {
             const auto C = [](int K) { return TMVector{double(K & 1), double(K >> 1 & 1), double(K >> 2 & 1)}; };
             for (int A = 0; A < 8; ++A)
                 for (const int Bit : {1, 2, 4})
                     if (!(A & Bit)) N.Curve("E" + std::to_string(A) + std::to_string(A | Bit), {C(A), C(A | Bit)});
         },
         0, 6},
    };
    for (const auto& Case : Cases) {
        TNet N;
        Case.Build(N);
        N.Surface->Regenerate();
        ASSERT_TRUE(N.Surface->Generated()) << Case.Name;
        TManifold& M = N.Surface->Manifold();
        int Exterior = 0, Interior = 0;
        for (int I = 0; I < M.Faces().Count(); ++I) (M.Faces().Face(I)->IsExterior() ? Exterior : Interior)++;
        EXPECT_EQ(Exterior, Case.Exterior) << Case.Name;
        EXPECT_EQ(Interior, Case.Interior) << Case.Name;
        // An outline patched over the others shows as folds.
        int Folded = 0;
        for (const TPatchMap& Map : PatchMaps(N)) Folded += Folds(Map);
        EXPECT_EQ(Folded, 0) << Case.Name;
    }
    // A ring of two arcs with a diameter: two half discs, the ring itself is the open boundary.
    TNet N;
    N.Curve("Upper", {{0, 0, 0}, {1, 1, 0.1}, {2, 0, 0}});
    N.Curve("Lower", {{0, 0, 0}, {1, -1, 0.1}, {2, 0, 0}});
    N.Curve("Diameter", {{0, 0, 0}, {2, 0, 0}});
    N.Surface->Regenerate();
    TManifold& M = N.Surface->Manifold();
    ASSERT_EQ(M.Faces().Count(), 3);
    int Exterior = 0;
    for (int I = 0; I < M.Faces().Count(); ++I) {
        const TFace* F = M.Faces().Face(I);
        Exterior += F->IsExterior();
        // The exterior face is the one of the two arcs.
        if (F->IsExterior()) {
            for (const TFin* Fin : F->Fins()) EXPECT_NE(static_cast<const TXTEdge*>(Fin->GetEdge())->Curve->GetName(), "Diameter");
        }
    }
    EXPECT_EQ(Exterior, 1);
}

}  // namespace

namespace {

// The default scheme stands for every edge by one cubic: where an edge's curve has several spans
// that cubic would leave it, so such faces follow their curves whole, and the seams stay closed
// and tangent.
TEST(XTSurfaceBezierEdges, TheDefaultSchemeLiesOnCurvesOfSeveralSpans) {
    TNet Wavy;  // the longitudinals wave between the stations
    Grid(Wavy, 3, 3, 13, [](double X, double Y) { return TMVector{X, Y, 0.02 * std::sin(3 * Pi * X) * (1 + Y)}; });
    const TMeasure M = Measure(Wavy);
    ASSERT_TRUE(Wavy.Surface->Generated());
    EXPECT_TRUE(Wavy.Messages.empty());
    EXPECT_EQ(M.Folds, 0);
    EXPECT_LE(M.OffCurve, 1e-9);
    EXPECT_LE(M.Gap, 1e-9);
    EXPECT_LE(M.Angle, 0.01);
}

}  // namespace

namespace {

// A 5 x 5 grid of samples of every patch of the surface (the surfaces, then the N-sided patches'
// sectors).
using TPatchSamples = std::array<std::array<TMVector, 5>, 5>;
std::vector<TPatchSamples> PatchSamples(TNet& N) {
    std::vector<TPatchSamples> Patches;
    for (const TPatchMap& Map : PatchMaps(N)) {
        TPatchSamples& P = Patches.emplace_back();
        for (int I = 0; I <= 4; ++I)
            for (int J = 0; J <= 4; ++J) P[I][J] = Map.At(I / 4.0, J / 4.0);
    }
    return Patches;
}

// How far the patch A lies from the nearest patch of List, the patches' parameters taken in any of
// the square's eight turns and flips: the face finder may start a face's loop at another side, or
// run it the other way, when the edges' lengths change.
double Twin(const TPatchSamples& A, const std::vector<TPatchSamples>& List) {
    double Best = 1e300;
    for (const TPatchSamples& B : List)
        for (int Turn = 0; Turn < 8; ++Turn) {
            double D = 0;
            for (int I = 0; I <= 4; ++I)
                for (int J = 0; J <= 4; ++J) {
                    int U = Turn & 1 ? 4 - I : I, V = Turn & 2 ? 4 - J : J;
                    if (Turn & 4) std::swap(U, V);
                    D = std::max(D, VectorDistance(A[I][J], B[U][V]));
                }
            Best = std::min(Best, D);
        }
    return Best;
}

// The surface's curve of that name, or nullptr.
TXTCurve* SurfaceCurve(TNet& N, const std::string& Name) {
    for (int I = 0; I < N.Surface->Curves().Count(); ++I)
        if (N.Surface->Curves().Curve(I)->GetName() == Name) return N.Surface->Curves().Curve(I);
    return nullptr;
}

// After a point of one curve moves, the surface keeps the patches of the faces the move leaves
// alone and rebuilds the others: the result is the surface a generation from scratch gives.
TEST(XTSurfaceRegenerationAfterAMove, KeepsUntouchedPatchesAndEqualsAFullGeneration) {
    const struct {
        std::size_t Network;
        TXTPatchType Type;
        const char* Moved;
    } Cases[] = {{0, sptCoonsGregory, "L2"}, {0, sptGregory, "S3"}, {3, sptGregoryNPatch, "Outer2"},
                 {2, sptLSqrsNPatch_C0, "Radial1"}, {5, sptLSqrsNPatch_C0, "L1"}, {5, sptLSqrsNPatch_C1, "L1"},
                 {5, sptGregory, "L1"}, {11, sptCoonsGregory, "H1_1"}, {12, sptGregoryNPatch, "Gen2"},
                 {13, sptGregory, "L1"}};
    for (const auto& C : Cases) {
        TNet N;
        Networks()[C.Network].Build(N);
        TXTSurfaceOptions O;
        O.PatchType = C.Type;
        N.Surface->SetOptions(O);
        N.Surface->Regenerate();
        TXTCurve* Moved = SurfaceCurve(N, C.Moved);
        ASSERT_NE(Moved, nullptr);
        TXTPoint* Point = Moved->PointAt(Moved->PointCount() / 2);
        const TMVector Home = Point->GetPosition();
        for (const double Lift : {0.05, 0.0}) {
            Point->SetPosition({Home.X, Home.Y, Home.Z + Lift});
            const std::string Name = std::string(Networks()[C.Network].Name) + " type " + std::to_string(C.Type) +
                                     " lift " + std::to_string(Lift);
            const auto Kept = PatchSamples(N);
            const auto From = [&N](const void* Sender) {
                std::vector<std::string> Texts;
                for (const TInfoMessage& M : N.Messages)
                    if (M.Sender == Sender) Texts.push_back(M.Text);
                return Texts;
            };
            const std::vector<std::string> KeptMessages = From(N.Surface.get());
            // A new surface on the same curves is generated from scratch.
            auto Fresh = std::make_unique<TXTSurface>();
            Fresh->SetName("Surf");
            Fresh->Manager = &N;
            for (int I = 0; I < N.Surface->Curves().Count(); ++I) Fresh->Curves().Add(N.Surface->Curves().Curve(I));
            Fresh->SetOptions(O);
            std::swap(Fresh, N.Surface);
            const auto Full = PatchSamples(N);
            std::swap(Fresh, N.Surface);
            ASSERT_EQ(Kept.size(), Full.size()) << Name;
            ASSERT_GT(Kept.size(), 0u) << Name;
            // Each patch has its twin, up to rounding: a patch built from another first side.
            double Worst = 0;
            for (const TPatchSamples& K : Kept) Worst = std::max(Worst, Twin(K, Full));
            EXPECT_LE(Worst, 1e-9) << Name;
            EXPECT_EQ(KeptMessages, From(Fresh.get())) << Name;
        }
    }
}

}  // namespace

namespace {

// On the twisted strip the curves' tangents at a crossing span one tangent plane only to the
// precision the stations' beads were placed with: no patch scheme may take that for a corner off its
// tangent plane and give up the plane along the whole side.
TEST(XTSurfaceCrossDerivatives, CornersOffTheTangentPlaneByATraceAreNoFailure) {
    std::vector<std::string> Lines;
    GConsole->OnLine = [&Lines](const std::string& L) {
        if (L.find("failed") != std::string::npos) Lines.push_back(L);
    };
    const auto Twisted = std::find_if(Networks().begin(), Networks().end(),
                                      [](const TNetworkCase& C) { return std::string(C.Name) == "twisted"; });
    ASSERT_NE(Twisted, Networks().end());
    for (const TXTPatchType Type : {sptCoonsBrown, sptSubdivision, sptLSqrsNPatch_C1, sptGregoryNPatch}) {
        TNet N;
        Twisted->Build(N);
        TXTSurfaceOptions O;
        O.PatchType = Type;
        N.Surface->SetOptions(O);
        N.Surface->Regenerate();
        EXPECT_TRUE(N.Surface->Generated()) << Type;
        EXPECT_EQ(Lines, std::vector<std::string>()) << Type;
        Lines.clear();
    }
    GConsole->OnLine = nullptr;
}

// An L-shaped face, and a rectangle, ringed by four-sided faces on a smooth deck, every curve a
// straight line in plan lifted onto the deck through 5 to 11 points: at each corner the curves' end
// tangents leave the deck's tangent plane by a tenth of a degree and more, as the splines follow
// the deck, and the planes of the faces there differ by a few degrees. That is no corner off its
// plane, and no solve fails: a cross derivative run straight between the corners left the tangent
// plane all along its side (4.8 degrees here, 12.5 along a spoke of a thin face), and each face
// taking the plane of its own curves at a corner creased the surface all along the curves from
// there (3.3 degrees). The faces either side of a curve share one plane at its ends: over the
// middle of each side they meet tangentially, the rectangle's within a hundredth of a degree. The
// L's pieces, cut from its inward corner, still meet the ring at up to 0.06 degrees there.
TEST(XTSurfaceCrossDerivatives, CurvesLiftedOntoASmoothDeckMeetWithoutACrease) {
    std::vector<std::string> Lines;
    GConsole->OnLine = [&Lines](const std::string& L) {
        if (L.find("failed") != std::string::npos) Lines.push_back(L);
    };
    const auto Deck = [](double X, double Y) { return TMVector{X, Y, 0.4 + 0.02 * X * X + 0.01 * X * Y + 0.03 * Y}; };
    const auto Lifted = [&Deck](TNet& N, const std::string& Name, TPlan From, TPlan To, int Points) {
        std::vector<TMVector> P;
        for (int K = 0; K < Points; ++K) {
            const double T = double(K) / (Points - 1);
            P.push_back(Deck(From.first + T * (To.first - From.first), From.second + T * (To.second - From.second)));
        }
        N.Curve(Name, P);
    };
    const struct {
        const char* Name;
        std::vector<TPlan> In, Out;
        double Middle;  // widest angle over the middle of the sides, degrees
    } Shapes[] = {
        {"L", {{0.5, -3.5}, {5.5, -3.5}, {5.5, -1.5}, {3.5, -1.5}, {3.5, 1.5}, {0.5, 1.5}},
         {{-1, -4.75}, {9, -4.75}, {9, -0.75}, {5, -0.75}, {5, 5.25}, {-1, 5.25}}, 0.1},
        {"rectangle", {{0.5, -3.5}, {5.5, -3.5}, {5.5, 1.5}, {0.5, 1.5}}, {{-1, -4.75}, {9, -4.75}, {9, 5.25}, {-1, 5.25}}, 0.01},
    };
    const int Points[6] = {11, 9, 5, 7, 8, 10};
    for (const auto& Shape : Shapes)
        for (const TXTPatchType Type : {sptGregory, sptCoonsBrown, sptCoonsGregory}) {
            const std::string Name = std::string(Shape.Name) + " type " + std::to_string(Type);
            TNet N;
            const std::size_t Sides = Shape.In.size();
            for (std::size_t K = 0; K < Sides; ++K) {
                const std::size_t Next = (K + 1) % Sides;
                Lifted(N, "In" + std::to_string(K), Shape.In[K], Shape.In[Next], Points[K]);
                Lifted(N, "Out" + std::to_string(K), Shape.Out[K], Shape.Out[Next], Points[5 - K] + 1);
                Lifted(N, "Sp" + std::to_string(K), Shape.In[K], Shape.Out[K], 6);
            }
            TXTSurfaceOptions O;
            O.PatchType = Type;
            O.ForceBezierEdges = Type == sptGregory;
            N.Surface->SetOptions(O);
            const TMeasure M = Measure(N);
            EXPECT_EQ(M.Folds, 0) << Name;
            EXPECT_LE(M.Angle, 1) << Name;
            EXPECT_LE(M.MiddleAngle, Shape.Middle) << Name;
            EXPECT_EQ(Lines, std::vector<std::string>()) << Name;
            Lines.clear();
        }
    GConsole->OnLine = nullptr;
}

}  // namespace

namespace {

// Every piece of the L and the U gets its subdivision patch, with nothing in the modelling errors.
// With both ways of splitting switched off the faces cannot be patched and are refused with their
// corner.
TEST(XTSurfaceInwardCorners, SubdivisionCoversTheLAndTheUAndUnsplitFacesAreRefused) {
    // Every cell of the L and the U, those the cuts recover too; the arrowhead's three pieces.
    for (const auto& [Name, Pieces] : {std::pair{"lshape", 9}, std::pair{"ushape", 9}, std::pair{"arrow248", 3}}) {
        const auto Case = std::find_if(Networks().begin(), Networks().end(),
                                       [&](const TNetworkCase& C) { return std::string(C.Name) == Name; });
        ASSERT_NE(Case, Networks().end());
        for (const bool Split : {true, false}) {
            TNet N;
            Case->Build(N);
            TXTSurfaceOptions O;
            O.PatchType = sptSubdivision;
            O.UseRegularSubdivision = O.UseIrregularSubdivision = Split;
            N.Surface->SetOptions(O);
            N.Surface->Regenerate();
            ASSERT_TRUE(N.Surface->Generated()) << Name;
            const TXTPatchFaces& Leaves = N.Surface->GetPatchFaces();
            int Patched = 0;
            for (int I = 0; I < Leaves.Count(); ++I) Patched += Leaves.Face(I)->SubdivisionPatch() != nullptr;
            if (Split) {
                EXPECT_EQ(Patched, Pieces) << Name;
                for (const TInfoMessage& M : N.Messages) ADD_FAILURE() << Name << ": " << M.Text;
            } else {
                ASSERT_EQ(N.Messages.size(), 1u) << Name;
                EXPECT_NE(N.Messages[0].Text.find("Face with an inward corner at ["), std::string::npos) << Name;
            }
        }
    }
}

}  // namespace

namespace {

// Two faces stacked on a smooth surface, each 1 high and much longer, the curve between them smooth in
// the network: across that curve the subdivision facets of the two faces may kink only as their
// sampling of the curve's bend explains: at most 0.3 times the curve's greatest turn over one facet,
// which halves with each level. On a cylinder of radius 5, 7.5 long round it (taking
// the curve points for control points in the edge points beside a side kinked them by 26 degrees at
// level 5, falling by less than a fifth a level); and on a blunt bow in small, 8 long, whose
// waterlines turn 37 degrees over their last 3, to a stem (started as one face, its long faces sagged
// at the stem end, which the coarse levels could not follow: 26 degrees at level 3, 7.2 at level 5,
// where the sampling explains 1).
TEST(XTSurfaceSubdivisionSeams, FacetsKinkAcrossASmoothCurveOnlyAsTheirSamplingOfItsBendExplains) {
    constexpr double Height = 1;
    const struct {
        const char* Name;
        std::function<TMVector(double U, double Z)> At;  // U in [0, 1] along the faces
    } Cases[] = {
        {"cylinder", [](double U, double Z) { return TMVector{5 * std::cos(1.5 * U), 5 * std::sin(1.5 * U), Z}; }},
        {"bow", [](double U, double Z) { return TMVector{8 * U, (1 + 0.5 * Z) * 1.5 * (1 - std::pow(U, 4)), Z}; }},
    };
    for (const auto& Case : Cases) {
        TNet N;
        for (int Row = 0; Row < 3; ++Row) {
            std::vector<TMVector> P;
            for (int I = 0; I <= 16; ++I) P.push_back(Case.At(I / 16.0, Height * Row));
            N.Curve("Long" + std::to_string(Row), P);
        }
        for (int End = 0; End < 2; ++End)
            for (int Row = 0; Row < 2; ++Row)
                N.Curve("Up" + std::to_string(End) + std::to_string(Row),
                        {Case.At(End, Height * Row), Case.At(End, Height * (Row + 0.5)), Case.At(End, Height * (Row + 1))});
        for (int Level = 3; Level <= 5; ++Level) {
            const std::string Name = std::string(Case.Name) + " level " + std::to_string(Level);
            TXTSurfaceOptions O;
            O.PatchType = sptSubdivision;
            O.SubdivisionIterations = Level;
            N.Surface->SetOptions(O);
            N.Surface->Regenerate();
            ASSERT_TRUE(N.Surface->Generated()) << Name;
            // Each facet side on the middle curve with the normals of the facets on it, face by face.
            std::vector<std::tuple<TMVector, TMVector, TMVector>> Below, Above;
            const TXTPatchFaces& Leaves = N.Surface->GetPatchFaces();
            int Patched = 0;
            for (int I = 0; I < Leaves.Count(); ++I) {
                const TPolygonList* List = Leaves.Face(I)->Polygons();
                if (List == nullptr) continue;
                ++Patched;
                for (int J = 0; J < List->Count(); ++J) {
                    std::array<TMVector, 4> C;
                    for (int K = 0; K < 4; ++K) C[std::size_t(K)] = List->Polygon(J)->Corner(K)->Vector();
                    const TMVector Normal = VectorCross(VectorFromTo(C[0], C[2]), VectorFromTo(C[1], C[3]));
                    for (std::size_t K = 0; K < 4; ++K) {
                        const TMVector &A = C[K], &B = C[(K + 1) % 4];
                        if (std::abs(A.Z - Height) > 1e-9 || std::abs(B.Z - Height) > 1e-9) continue;
                        const bool Forward = std::tie(A.X, A.Y) < std::tie(B.X, B.Y);
                        (VectorLerp(C[0], C[2], 0.5).Z < Height ? Below : Above)
                            .push_back({Forward ? A : B, Forward ? B : A, Normal});
                    }
                }
            }
            ASSERT_EQ(Patched, 2) << Name;
            ASSERT_EQ(Below.size(), Above.size()) << Name;
            ASSERT_EQ(Below.size(), std::size_t(1) << Level) << Name;
            double Kink = 0;
            for (const auto& [A, B, Normal] : Below) {
                const auto Match = std::find_if(Above.begin(), Above.end(), [&](const auto& T) {
                    return VectorDistance(std::get<0>(T), A) < 1e-9 && VectorDistance(std::get<1>(T), B) < 1e-9;
                });
                ASSERT_NE(Match, Above.end()) << Name;
                Kink = std::max(Kink, AngleDegrees(Normal, std::get<2>(*Match)));
            }
            // The curve's greatest turn from one facet side to the next.
            double TurnPerFacet = 0;
            for (const auto& [A, B, Normal] : Below)
                for (const auto& [C, D, Unused] : Below)
                    if (VectorDistance(B, C) < 1e-9) TurnPerFacet = std::max(TurnPerFacet, AngleDegrees(VectorFromTo(A, B), VectorFromTo(C, D)));
            EXPECT_LE(Kink, 0.3 * TurnPerFacet) << Name;
        }
    }
}

}  // namespace

namespace {

// Every corner of every subdivision facet, face by face, in order.
std::vector<std::vector<double>> FacetCorners(TXTSurface& S) {
    std::vector<std::vector<double>> Corners;
    const TXTPatchFaces& Leaves = S.GetPatchFaces();
    for (int I = 0; I < Leaves.Count(); ++I) {
        Corners.emplace_back();
        if (const TPolygonList* List = Leaves.Face(I)->Polygons())
            for (int J = 0; J < List->Count(); ++J)
                for (int K = 0; K < List->Polygon(J)->CornerCount(); ++K) {
                    const TMVector P = List->Polygon(J)->Corner(K)->Vector();
                    Corners.back().insert(Corners.back().end(), {P.X, P.Y, P.Z});
                }
    }
    return Corners;
}

// A subdivision surface keeps the faces a move leaves alone, as the other patch types do, and the
// result is the surface a generation from scratch gives, bit for bit: the kept faces' sides are
// re-parameterised as building them would, and each face's inputs are read before any patch
// re-parameterises the sides it shares.
TEST(XTSurfaceRegenerationAfterAMove, SubdivisionRebuildsOnlyTheFacesTheMoveChanges) {
    const struct {
        const char* Network;
        const char* Moved;
    } Cases[] = {{"cap5", "Outer2"}, {"lshape", "H1_2"}, {"ushape", "V3_1"}};
    for (const auto& C : Cases) {
        const auto Case = std::find_if(Networks().begin(), Networks().end(),
                                       [&C](const TNetworkCase& K) { return std::string(K.Name) == C.Network; });
        ASSERT_NE(Case, Networks().end());
        TNet N;
        Case->Build(N);
        TXTSurfaceOptions O;
        O.PatchType = sptSubdivision;
        O.SubdivisionIterations = 3;
        N.Surface->SetOptions(O);
        N.Surface->Regenerate();
        const int Patched = N.Surface->PatchesBuilt();
        TXTCurve* Moved = SurfaceCurve(N, C.Moved);
        ASSERT_NE(Moved, nullptr);
        TXTPoint* Point = Moved->PointAt(Moved->PointCount() / 2);
        const TMVector Home = Point->GetPosition();
        for (const double Lift : {0.05, 0.0}) {
            const std::string Name = std::string(C.Network) + " lift " + std::to_string(Lift);
            Point->SetPosition({Home.X, Home.Y, Home.Z + Lift});
            N.Surface->Regenerate();
            EXPECT_GT(N.Surface->PatchesBuilt(), 0) << Name;
            EXPECT_LT(N.Surface->PatchesBuilt(), Patched) << Name;
            const auto Kept = FacetCorners(*N.Surface);
            auto Scratch = std::make_unique<TXTSurface>();
            Scratch->SetName("Surf");
            Scratch->Manager = &N;
            for (int I = 0; I < N.Surface->Curves().Count(); ++I) Scratch->Curves().Add(N.Surface->Curves().Curve(I));
            Scratch->SetOptions(O);
            Scratch->Regenerate();
            EXPECT_EQ(Scratch->PatchesBuilt(), Patched) << Name;
            EXPECT_TRUE(Kept == FacetCorners(*Scratch)) << Name;
            // The sides read as building would leave them.
            TEdges& Kedges = N.Surface->Manifold().Edges();
            TEdges& Sedges = Scratch->Manifold().Edges();
            ASSERT_EQ(Kedges.Count(), Sedges.Count()) << Name;
            for (int I = 0; I < Kedges.Count(); ++I) {
                TXTBSpline& A = static_cast<TXTEdge*>(Kedges.Edge(I))->GetSpline();
                TXTBSpline& B = static_cast<TXTEdge*>(Sedges.Edge(I))->GetSpline();
                EXPECT_EQ(A.MinT(), B.MinT()) << Name;
                EXPECT_EQ(A.MaxT(), B.MaxT()) << Name;
            }
        }
    }
}

// A copy of a subdivision surface whose split faces meet whole ones gives the facets of the
// original, corners taken from the neighbours included.
TEST(XTSurfaceSubdivisionSeams, ACopyGivesTheFacetsOfTheOriginal) {
    TNet N;
    Cap(N, 5, 25);
    TXTSurfaceOptions O;
    O.PatchType = sptSubdivision;
    O.SubdivisionIterations = 2;
    N.Surface->SetOptions(O);
    TPolygonList Original;
    N.Surface->AddPolygons(Original, 0);
    TXTSurface Copy;
    Copy.Assign(*N.Surface);
    TPolygonList Copied;
    for (int I = 0; I < Copy.Manifold().Faces().Count(); ++I)
        dynamic_cast<TXTPatchFace*>(Copy.Manifold().Faces().Face(I))->AddPolygons(Copied, 0);
    ASSERT_EQ(Copied.Count(), Original.Count());
    for (int I = 0; I < Copied.Count(); ++I) {
        ASSERT_EQ(Copied.Polygon(I)->CornerCount(), Original.Polygon(I)->CornerCount());
        for (int K = 0; K < Copied.Polygon(I)->CornerCount(); ++K)
            EXPECT_EQ(VectorDistance(Copied.Polygon(I)->Corner(K)->Vector(), Original.Polygon(I)->Corner(K)->Vector()), 0);
    }
    Copy.Clear();
}

}  // namespace
