// Real files other programs wrote, read by the program and by a peer (ezdxf for DXF, OpenCASCADE for
// IGES): what the peer finds arrives, or the console names what was left out and how many; nothing
// arrives that the peer does not find; an export is read back whole by the peer and by the program,
// and a second export gives the same records; every IGES surface lies on a face the peer reads, and
// a face the peer bounds whose surface comes in whole is said to. A short set runs in CI;
// SARNOVA_CORPUS names a folder of the whole corpus (dxf/, iges/ and stl/ in it) for the long run;
// admesh is the peer for STL.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <limits>
#include <map>
#include <numbers>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "ExchangeFixtures.h"
#include "IgesPeer.h"
#include "PlainBasis.h"
#include "document/GBSpline.h"
#include "document/GPline.h"
#include "document/Settings.h"
#include "entities/GArc.h"
#include "entities/GBSurf.h"
#include "entities/GCircle.h"
#include "entities/GGonList.h"
#include "entities/GMesh.h"
#include "entities/GPlane.h"
#include "entities/GPointList.h"
#include "exchange/IGESEntities.h"
#include "exchange/IoDxf.h"
#include "exchange/IoSTL.h"
#include "foundation/Arc.h"
#include "foundation/BSpline.h"
#include "foundation/Polygon.h"
#include "surfaces/BSurface.h"

using namespace sarnova;
using namespace sarnova::test;

namespace {

using TCorpusDifferential = TExchangeTest;

// The files of one kind: the whole corpus when SARNOVA_CORPUS names it, else the short set.
std::vector<std::string> CorpusFiles(const char* Kind) {
    const char* Whole = std::getenv("SARNOVA_CORPUS");
    const std::filesystem::path Dir = Whole ? std::filesystem::path(Whole) / Kind
                                            : std::filesystem::path(SARNOVA_SOURCE_DIR) / "tests/exchange/corpus" / Kind;
    std::vector<std::string> Files;
    for (const auto& E : std::filesystem::directory_iterator(Dir))
        if (E.is_regular_file()) Files.push_back(E.path().string());
    std::sort(Files.begin(), Files.end());
    return Files;
}

bool Holds(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

std::string Joined(const std::vector<std::string>& Lines) {
    std::string T;
    for (const std::string& L : Lines) T += L + "\n";
    return T;
}

// "<n> <Kind>" as a count of the console's "not imported" line for File.
bool NamedAsLeftOut(const std::string& Console, const std::string& File, int N, const std::string& Kind) {
    const std::string Head = "import of " + File + ": not imported: ";
    const std::size_t At = Console.find(Head);
    if (At == std::string::npos) return false;
    const std::string Line = Console.substr(At + Head.size(), Console.find('\n', At) - At - Head.size());
    const std::string Item = std::to_string(N) + " " + Kind;
    std::istringstream Items(Line);
    for (std::string Part; std::getline(Items, Part, ',');) {
        while (!Part.empty() && Part[0] == ' ') Part.erase(0, 1);
        if (Part == Item) return true;
    }
    return false;
}

// Whether the console's "not imported" line names a kind of type number for which Which holds.
template <class F>
bool LeftOutTypeNamed(const std::string& Console, F Which) {
    const std::size_t At = Console.find(": not imported: ");
    if (At == std::string::npos) return false;
    const std::string Line = Console.substr(At, Console.find('\n', At) - At);
    static const std::regex Type("\\(type ([0-9]+)\\)|type ([0-9]+) entit");
    for (auto I = std::sregex_iterator(Line.begin(), Line.end(), Type); I != std::sregex_iterator(); ++I)
        if (Which(std::stoi((*I)[1].matched ? (*I)[1].str() : (*I)[2].str()))) return true;
    return false;
}

// Every position a curve holds; none for surfaces (a bounded surface's base may reach past the
// bounds the peer applies).
std::vector<TMVector> CurvePositions(TGeometry& E) {
    std::vector<TMVector> P;
    if (auto* S = dynamic_cast<TGeoBSpline*>(&E)) {
        const std::unique_ptr<TPolyline> On = S->Spline().Digitise();
        for (int I = 0; I < On->Count(); ++I) P.push_back(On->Point(I)->Vector());
    } else if (auto* L = dynamic_cast<TGeoPline*>(&E)) {
        for (int I = 0; I < L->Polyline().Count(); ++I) P.push_back(L->Polyline().Point(I)->Vector());
    } else if (auto* A = dynamic_cast<TGeoArc*>(&E)) {
        for (int I = 0; I < 3; ++I) P.push_back(A->Arc().GetPoint(I)->Vector());
    } else if (auto* C = dynamic_cast<TGeoCircle*>(&E)) {
        for (int I = 1; I < 5; ++I) P.push_back(C->Circle().Point(I)->Vector());
    }
    return P;
}


// What ezdxf measures in a drawing (see ezdxf_kinds.py), or the program in a document: the length of
// the curves and the box round what shows, leaving out what is drawn through control points.
struct TDrawingMeasure {
    double Length = 0;
    TMBox Box{.Max = {-1e300, -1e300, -1e300}, .Min = {1e300, 1e300, 1e300}};
    bool HasBox = false;
    // How far short of the curves they sample the chords measured may fall in length, and the box
    // the curves may reach: each chord's box grown by how far the curve may stand off it.
    double Slack = 0;
    // The gaps B-splines jump where a knot is repeated as often as the order: a peer may join the
    // pieces there its own way.
    double Jumps = 0;
    TMBox Outer{.Max = {-1e300, -1e300, -1e300}, .Min = {1e300, 1e300, 1e300}};
};

// The corners of a box: its least x, y, z, then its greatest.
std::array<double, 6> Corners(const TMBox& B) { return {B.Min.X, B.Min.Y, B.Min.Z, B.Max.X, B.Max.Y, B.Max.Z}; }

// How far the curves may reach past corner K of M's box (nothing when only the box is known).
double Reach(const TDrawingMeasure& M, std::size_t K) {
    if (!M.HasBox || M.Outer.Min.X > M.Outer.Max.X) return 0;
    return std::fabs(Corners(M.Outer)[K] - Corners(M.Box)[K]);
}

TMBox Joined(const TMBox& A, const TMBox& B) {
    return {.Max = {std::max(A.Max.X, B.Max.X), std::max(A.Max.Y, B.Max.Y), std::max(A.Max.Z, B.Max.Z)},
            .Min = {std::min(A.Min.X, B.Min.X), std::min(A.Min.Y, B.Min.Y), std::min(A.Min.Z, B.Min.Z)}};
}

// A chord from A to B of a curve that stands at most Off from it: its ends join M's box, and the box
// round them grown by Off its outer box.
void AddChord(TDrawingMeasure& M, const TMVector& A, const TMVector& B, double Off) {
    const TMBox Ends{.Max = {std::max(A.X, B.X), std::max(A.Y, B.Y), std::max(A.Z, B.Z)},
                     .Min = {std::min(A.X, B.X), std::min(A.Y, B.Y), std::min(A.Z, B.Z)}};
    M.Box = Joined(M.Box, Ends);
    M.Outer = Joined(M.Outer, TMBox{.Max = VectorAdd(Ends.Max, {Off, Off, Off}), .Min = VectorAdd(Ends.Min, {-Off, -Off, -Off})});
    M.HasBox = true;
}

TDrawingMeasure Measured(TGeometryList& D) {
    TDrawingMeasure M;
    for (int I = 0; I < D.Count(); ++I) {
        TGeometry& E = D.Items(I);
        if (dynamic_cast<TGeoBSpline*>(&E) || dynamic_cast<TGeoBSurf*>(&E)) continue;
        if (auto* L = dynamic_cast<TGeoPline*>(&E)) M.Length += L->Polyline().Length();
        if (auto* A = dynamic_cast<TGeoArc*>(&E)) M.Length += A->Arc().Frame().Radius * std::fabs(A->Arc().Frame().Sweep);
        M.Box = Joined(M.Box, E.CalculateExtents());
        M.HasBox = true;
    }
    return M;
}

// The peer's figures for each file of its output: "length", "box", "inexact", "scale", "unmeasured".
std::map<std::string, std::map<std::string, std::string>> PeerFigures(const std::string& Output) {
    std::map<std::string, std::map<std::string, std::string>> Figures;
    std::istringstream Out(Output);
    std::string Current;
    for (std::string Line; std::getline(Out, Line);) {
        const std::size_t Blank = Line.find(' ');
        const std::string Key = Line.substr(0, Blank), Rest = Blank == std::string::npos ? "" : Line.substr(Blank + 1);
        if (Key == "file") Current = Rest;
        else if (Key != "kind" && Key != "repeated") Figures[Current][Key] = Rest;
    }
    return Figures;
}

TDrawingMeasure PeerMeasure(std::map<std::string, std::string>& Peer, double Scale) {
    TDrawingMeasure M;
    M.Length = std::stod(Peer["length"].empty() ? "0" : Peer["length"]) * Scale;
    if (!Peer["box"].empty()) {
        std::istringstream In(Peer["box"]);
        In >> M.Box.Min.X >> M.Box.Min.Y >> M.Box.Min.Z >> M.Box.Max.X >> M.Box.Max.Y >> M.Box.Max.Z;
        M.Box.Min = VectorScale(M.Box.Min, Scale);
        M.Box.Max = VectorScale(M.Box.Max, Scale);
        M.HasBox = true;
    }
    return M;
}

// A B-spline's length and box: the pieces of each span between distinct knots halved until halving
// lengthens their chords by less than 1e-5 of them, the last halving's gain counted a third again (the
// chords' shortfall falls fourfold with each halving, so what is left is of a higher order: below 1e-8
// of the length on the files we tried). The curve stands off each half-chord by about a quarter of how far the mid
// point stands off the whole chord: that whole distance bounds it. A kink at a knot falls between
// spans.
void AddSpline(TBSpline& B, TDrawingMeasure& M) {
    B.UpdateKnots();
    std::vector<double> Breaks{B.MinT()};
    for (int K = 1; K <= B.KnotCount(); ++K)
        if (B.Knot(K) > Breaks.back() && B.Knot(K) < B.MaxT()) Breaks.push_back(B.Knot(K));
    Breaks.push_back(B.MaxT());
    const auto Piece = [&](auto&& Self, double A, const TMVector& PA, double C, const TMVector& PC, int Depth) -> double {
        const double Mid = (A + C) / 2;
        const TMVector PM = B.EvaluatePoint(Mid);
        const TMVector AC = VectorFromTo(PA, PC), AM = VectorFromTo(PA, PM);
        const double Chord = VectorLength(AC);
        const double Halves = VectorLength(AM) + VectorLength(VectorFromTo(PM, PC));
        if (Depth >= 30 || Halves - Chord <= 1e-5 * Halves) {
            const double Along = Chord > 0 ? std::clamp(VectorDot(AM, AC) / (Chord * Chord), 0.0, 1.0) : 0.0;
            const double Off = VectorLength(VectorFromTo(VectorAdd(PA, VectorScale(AC, Along)), PM));
            AddChord(M, PA, PM, Off);
            AddChord(M, PM, PC, Off);
            return Halves + (Halves - Chord) / 3;
        }
        return Self(Self, A, PA, Mid, PM, Depth + 1) + Self(Self, Mid, PM, C, PC, Depth + 1);
    };
    // Each span starts from its share of max(200, 40 x poles) even pieces, and at least four for each
    // order: a curve may wiggle within a span by less than coarser chords show (on one file, chords
    // that halving lengthened by less than 1e-5 stood for a curve 3e-5 longer).
    const double Range = B.MaxT() - B.MinT();
    const int Pieces = std::max(200, 40 * B.Count());
    for (std::size_t S = 0; S + 1 < Breaks.size(); ++S) {
        const double Share = Range > 0 ? (Breaks[S + 1] - Breaks[S]) / Range : 1;
        const int N = std::max(4 * B.GetOrder(), static_cast<int>(std::ceil(Pieces * Share)));
        TMVector Last = B.EvaluatePoint(S == 0 ? Breaks[S] : std::nextafter(Breaks[S], Breaks[S + 1]));
        if (S > 0) M.Jumps += VectorLength(VectorFromTo(B.EvaluatePoint(std::nextafter(Breaks[S], Breaks[S - 1])), Last));
        for (int Q = 1; Q <= N; ++Q) {
            const double A = Breaks[S] + (Breaks[S + 1] - Breaks[S]) * (Q - 1) / N;
            // A span runs from just past its first knot to just short of its last: where a knot is
            // repeated as often as the order the curve jumps there, and the jump is no length of the
            // curve.
            const double C = Q == N ? std::nextafter(Breaks[S + 1], Breaks[S]) : Breaks[S] + (Breaks[S + 1] - Breaks[S]) * Q / N;
            const TMVector P = B.EvaluatePoint(C);
            M.Length += Piece(Piece, A, Last, C, P, 0);
            Last = P;
        }
    }
}

// An arc's box: its ends and, along each axis, the angles where it turns back, if it reaches them.
TMBox ArcBox(const TMArc& F) {
    const auto At = [&](double A) {
        return VectorAdd(F.Centre, VectorAdd(VectorScale(F.XAxis, F.Radius * std::cos(A)), VectorScale(F.YAxis, F.Radius * std::sin(A))));
    };
    TMBox Box{.Max = At(0), .Min = At(0)};
    const auto Add = [&](double A) { const TMVector P = At(A); Box = Joined(Box, TMBox{.Max = P, .Min = P}); };
    Add(F.Sweep);
    const std::array<std::pair<double, double>, 3> Axes = {
        std::pair{F.XAxis.X, F.YAxis.X}, std::pair{F.XAxis.Y, F.YAxis.Y}, std::pair{F.XAxis.Z, F.YAxis.Z}};
    const double Lo = std::min(0.0, F.Sweep), Hi = std::max(0.0, F.Sweep);
    for (const auto& [X, Y] : Axes)
        for (double A = std::atan2(Y, X) - 4 * std::numbers::pi; A <= Hi; A += std::numbers::pi)
            if (A >= Lo) Add(A);
    return Box;
}

// How far short of the curves it samples a polyline may fall: a chord on which the curve turns by an
// angle a falls short of it by a^2/24 of its length and stands a/8 of its length inside it, the
// turning at either end of the chord counted twice over. A turn of more than half a radian is a corner
// drawn as such (a composite's joint), not a sample.
void AddSampled(const TPolyline& L, TDrawingMeasure& M) {
    const int N = L.Count();
    std::vector<double> Turn(static_cast<std::size_t>(std::max(N, 0)), 0.0);
    for (int I = 1; I + 1 < N; ++I) {
        const TMVector A = VectorFromTo(L.Point(I - 1)->Vector(), L.Point(I)->Vector());
        const TMVector B = VectorFromTo(L.Point(I)->Vector(), L.Point(I + 1)->Vector());
        const double LA = VectorLength(A), LB = VectorLength(B);
        if (LA == 0 || LB == 0) continue;
        const double T = std::acos(std::clamp(VectorDot(A, B) / (LA * LB), -1.0, 1.0));
        Turn[I] = T < 0.5 ? T : 0;
    }
    for (int I = 0; I + 1 < N; ++I) {
        const double T = 2 * std::max(Turn[I], Turn[I + 1]);
        const TMVector A = L.Point(I)->Vector(), B = L.Point(I + 1)->Vector();
        const double Chord = VectorLength(VectorFromTo(A, B));
        M.Slack += Chord * T * T / 24;
        AddChord(M, A, B, Chord * T / 8);
    }
    if (N == 1) AddChord(M, L.Point(0)->Vector(), L.Point(0)->Vector(), 0);
}

// The curves of an IGES import: their length and box, and how far short of the curves they stand for
// the polylines may fall. Lines, arcs and circles are measured exactly.
TDrawingMeasure CurveMeasure(TGeometryList& D) {
    TDrawingMeasure M;
    const auto AddBox = [&](const TMBox& Box) {
        M.Box = Joined(M.Box, Box);
        M.Outer = Joined(M.Outer, Box);
        M.HasBox = true;
    };
    for (int I = 0; I < D.Count(); ++I) {
        TGeometry& E = D.Items(I);
        if (auto* S = dynamic_cast<TGeoBSpline*>(&E)) {
            AddSpline(S->Spline(), M);
        } else if (auto* L = dynamic_cast<TGeoPline*>(&E)) {
            M.Length += L->Polyline().Length();
            AddSampled(L->Polyline(), M);
        } else if (auto* A = dynamic_cast<TGeoArc*>(&E)) {
            M.Length += A->Arc().Frame().Radius * std::fabs(A->Arc().Frame().Sweep);
            AddBox(ArcBox(A->Arc().Frame()));
        } else if (auto* C = dynamic_cast<TGeoCircle*>(&E)) {
            const TMCircle F = C->Circle().Frame();
            M.Length += 2 * std::numbers::pi * F.Radius;
            AddBox(ArcBox(TMArc{.Centre = F.Centre, .XAxis = F.XAxis, .YAxis = F.YAxis, .Normal = F.Normal, .Radius = F.Radius,
                                .Sweep = 2 * std::numbers::pi}));
        }
    }
    return M;
}

// The B-spline curves and the pieces their kinks (knots inside the range as many as the degree) cut
// them into.
int SplinePieces(TGeometryList& D) {
    int Pieces = 0;
    for (int I = 0; I < D.Count(); ++I)
        if (auto* S = dynamic_cast<TGeoBSpline*>(&D.Items(I))) {
            TBSpline& B = S->Spline();
            B.UpdateKnots();
            ++Pieces;
            for (int K = 1; K <= B.KnotCount();) {
                int J = K;
                while (J <= B.KnotCount() && B.Knot(J) == B.Knot(K)) ++J;
                if (J - K >= B.GetOrder() - 1 && B.Knot(K) > B.MinT() && B.Knot(K) < B.MaxT()) ++Pieces;
                K = J;
            }
        }
    return Pieces;
}

// What OpenCASCADE measures of the curves outside faces ("freelength", "freebox", in millimetres),
// in the document's unit.
TDrawingMeasure FreeCurves(std::map<std::string, std::string>& Peer) {
    const double S = 0.001 / MetresPerDesignUnit();
    std::map<std::string, std::string> Figures = {{"length", Peer["freelength"]}, {"box", Peer["freebox"]}};
    return PeerMeasure(Figures, S);
}

// The program's measure against the peer's: lengths within LengthTol of the peer's (relative), boxes
// within BoxTol of its diagonal and the sag of sampled curves. A DXF circle comes in as a polygon of 99
// chords: 1.7e-4 short of its length, 5.1e-4 of its radius inside its box.
void ExpectSameGeometry(const TDrawingMeasure& Ours, const TDrawingMeasure& Peer, double LengthTol, double BoxTol,
                        const std::string& What) {
    EXPECT_NEAR(Ours.Length, Peer.Length, LengthTol * Peer.Length + 1e-9) << What;
    EXPECT_EQ(Ours.HasBox, Peer.HasBox) << What;
    if (!Ours.HasBox || !Peer.HasBox) return;
    const double Tol = BoxTol * VectorLength(VectorFromTo(Peer.Box.Min, Peer.Box.Max)) + 1e-9;
    const std::array<double, 6> A = Corners(Ours.Box), B = Corners(Peer.Box);
    for (std::size_t K = 0; K < 6; ++K)
        EXPECT_NEAR(A[K], B[K], Tol + Reach(Ours, K) + Reach(Peer, K)) << What << ": box corner " << K;
}

// A face as the peer reads it (see "iges-peer faces"), in the document's unit: the kind of its
// surface, its area and the whole surface's; a plane; a B-spline surface's degrees, knots, poles and
// weights (the poles of each u in turn).
struct TPeerFace {
    std::string Kind;
    double Area = 0, WholeArea = 0;
    TMPlane Plane;
    int DegreeU = 0, DegreeV = 0, PolesU = 0, PolesV = 0;
    std::vector<double> KnotsU, KnotsV, Weights;
    std::vector<TMVector> Poles;
    TMBox Box{.Max = {-1e300, -1e300, -1e300}, .Min = {1e300, 1e300, 1e300}};
};

std::vector<TPeerFace> PeerFaces(const std::string& File) {
    std::vector<TPeerFace> Faces;
#ifdef SARNOVA_IGES_PEER
    int Status = 0;
    std::istringstream Out(RunCommand(std::string("'") + SARNOVA_IGES_PEER + "' faces '" + File + "'", Status));
    const double S = 0.001 / MetresPerDesignUnit();
    const auto ReadKnots = [](std::istream& In, std::vector<double>& K) {
        int N = 0;
        In >> N;
        K.resize(static_cast<std::size_t>(std::max(N, 0)));
        for (double& V : K) In >> V;
    };
    for (std::string Line; std::getline(Out, Line);) {
        if (!Line.starts_with("face") || Line.starts_with("faces")) continue;
        std::istringstream In(Line);
        std::string Key;
        TPeerFace F;
        In >> Key >> F.Kind >> F.Area >> F.WholeArea;
        F.Area *= S * S;
        F.WholeArea *= S * S;
        if (F.Kind == "plane") {
            In >> F.Plane.Normal.X >> F.Plane.Normal.Y >> F.Plane.Normal.Z >> F.Plane.Distance;
            F.Plane.Distance *= S;
        } else if (F.Kind == "bspline") {
            In >> F.DegreeU >> F.DegreeV;
            ReadKnots(In, F.KnotsU);
            ReadKnots(In, F.KnotsV);
            In >> F.PolesU >> F.PolesV;
            for (int K = 0; K < F.PolesU * F.PolesV; ++K) {
                TMVector P;
                double W = 1;
                In >> P.X >> P.Y >> P.Z >> W;
                F.Poles.push_back(VectorScale(P, S));
                F.Weights.push_back(W);
                F.Box = Joined(F.Box, TMBox{.Max = F.Poles.back(), .Min = F.Poles.back()});
            }
        }
        Faces.push_back(F);
    }
#else
    (void)File;
#endif
    return Faces;
}

// The peer's rational surface at (U, V).
TMVector PeerPoint(const TPeerFace& F, double U, double V) {
    const std::vector<double> BU = PlainBasis(F.KnotsU, F.DegreeU, U), BV = PlainBasis(F.KnotsV, F.DegreeV, V);
    TMVector Sum{0, 0, 0};
    double Weight = 0;
    for (int I = 0; I < F.PolesU; ++I)
        for (int J = 0; J < F.PolesV; ++J) {
            const std::size_t K = static_cast<std::size_t>(I) * F.PolesV + J;
            const double W = BU[I] * BV[J] * F.Weights[K];
            Sum = VectorAdd(Sum, VectorScale(F.Poles[K], W));
            Weight += W;
        }
    return VectorScale(Sum, 1 / Weight);
}

// How far P lies from the peer's surface: the nearest of a grid over its knots' range, the grid
// drawn closer round the nearest again and again.
double DistanceToPeerSurface(const TPeerFace& F, const TMVector& P) {
    double U0 = F.KnotsU[F.DegreeU], U1 = F.KnotsU[F.KnotsU.size() - 1 - F.DegreeU];
    double V0 = F.KnotsV[F.DegreeV], V1 = F.KnotsV[F.KnotsV.size() - 1 - F.DegreeV];
    double Best = std::numeric_limits<double>::infinity(), BU = U0, BV = V0;
    int Steps = 40;
    for (int Round = 0; Round < 30; ++Round) {
        const double DU = (U1 - U0) / Steps, DV = (V1 - V0) / Steps;
        for (int A = 0; A <= Steps; ++A)
            for (int B = 0; B <= Steps; ++B) {
                const double D = VectorLength(VectorFromTo(P, PeerPoint(F, U0 + DU * A, V0 + DV * B)));
                if (D < Best) Best = D, BU = U0 + DU * A, BV = V0 + DV * B;
            }
        const double Lo = F.KnotsU[F.DegreeU], Hi = F.KnotsU[F.KnotsU.size() - 1 - F.DegreeU];
        const double VLo = F.KnotsV[F.DegreeV], VHi = F.KnotsV[F.KnotsV.size() - 1 - F.DegreeV];
        U0 = std::max(Lo, BU - DU), U1 = std::min(Hi, BU + DU), V0 = std::max(VLo, BV - DV), V1 = std::min(VHi, BV + DV);
        Steps = 8;
    }
    return Best;
}

double Spread(const std::vector<TMVector>& P) {
    TMBox Box{.Max = P[0], .Min = P[0]};
    for (const TMVector& V : P) Box = Joined(Box, TMBox{.Max = V, .Min = V});
    return VectorLength(VectorFromTo(Box.Min, Box.Max));
}

// 5 x 5 points of an imported surface: at even steps of a B-spline surface's parameters, or of a
// mesh's rows.
std::vector<TMVector> SurfacePoints(TGeometry& E) {
    std::vector<TMVector> P;
    if (auto* B = dynamic_cast<TGeoBSurf*>(&E)) {
        TBSplineSurface& S = B->Surface();
        S.UpdateKnots();
        for (int A = 0; A <= 4; ++A)
            for (int C = 0; C <= 4; ++C) P.push_back(S.Evaluate(S.MinU() + S.URange() * A / 4, S.MinV() + S.VRange() * C / 4));
    } else if (auto* M = dynamic_cast<TGeoMesh*>(&E)) {
        const TMesh& Net = M->Net();
        for (int A = 0; A <= 4; ++A)
            for (int C = 0; C <= 4; ++C) P.push_back(Net.Point((Net.NumU() - 1) * A / 4, (Net.NumV() - 1) * C / 4).Vector());
    }
    return P;
}

// The sum of the "<n> <kind>" counts on the console line holding Head.
int CountNamed(const std::string& Console, const std::string& Head) {
    const std::size_t At = Console.find(Head);
    if (At == std::string::npos) return 0;
    const std::string Line = Console.substr(At + Head.size(), Console.find('\n', At) - At - Head.size());
    int Sum = 0;
    std::istringstream Items(Line);
    for (std::string Part; std::getline(Items, Part, ',');) {
        std::istringstream Item(Part);
        int N = 0;
        if (Item >> N) Sum += N;
    }
    return Sum;
}

}  // namespace

TEST_F(TCorpusDifferential, IgesSurfacesLieOnTheFacesOpenCascadeReads) {
    if (!HavePeer()) GTEST_SKIP() << "OpenCASCADE is not installed";
    for (const std::string& File : CorpusFiles("iges")) {
        TGeometryInterface D;
        std::string Console;
        const std::string Error = ErrorOf([&] { Console = Joined(ConsoleLinesOf([&] { ImportIGES(File, D); })); });
        if (!Error.empty()) continue;
        // A file without a unit is read in the document's, the peer's in inches.
        TIGESFile Header;
        Header.LoadFromFile(File);
        if (Header.GlobalSection.Units == iuUserDefined) continue;
        // The file's least distance that matters, in the document's unit.
        const double Resolution =
            Header.GlobalSection.MinResolution * IGESUnitMetres(Header.GlobalSection.Units) / MetresPerDesignUnit();
        const std::vector<TPeerFace> Faces = PeerFaces(File);
        std::vector<int> MatchedBy(Faces.size(), -1);
        std::set<int> Trimmed;
        std::vector<std::string> Strays;
        for (int I = 0; I < D.Count(); ++I) {
            if (auto* P = dynamic_cast<TGeoPlane*>(&D.Items(I))) {
                const TMPlane Ours = P->Plane().Plane();
                bool Found = false;
                for (std::size_t K = 0; K < Faces.size(); ++K) {
                    const TMPlane& T = Faces[K].Plane;
                    const double Same = VectorDot(Ours.Normal, T.Normal);
                    if (Faces[K].Kind != "plane" || std::fabs(std::fabs(Same) - 1) > 1e-9 ||
                        std::fabs(Ours.Distance - (Same < 0 ? -T.Distance : T.Distance)) > 1e-9 * (1 + std::fabs(T.Distance)))
                        continue;
                    Found = true;
                    MatchedBy[K] = I;
                    Trimmed.insert(I);
                }
                EXPECT_TRUE(Found) << File << ": plane " << I << " is no face the peer reads";
                continue;
            }
            const std::vector<TMVector> Ours = SurfacePoints(D.Items(I));
            if (Ours.empty()) continue;
            const double Tol = std::max(1e-6 * Spread(Ours), Resolution) + 1e-9;
            bool Found = false;
            for (std::size_t K = 0; K < Faces.size(); ++K) {
                const TPeerFace& F = Faces[K];
                if (F.Kind != "bspline") continue;
                bool On = true;
                double Far = 0;
                for (const TMVector& P : Ours) {
                    On = P.X >= F.Box.Min.X - Tol && P.X <= F.Box.Max.X + Tol && P.Y >= F.Box.Min.Y - Tol &&
                         P.Y <= F.Box.Max.Y + Tol && P.Z >= F.Box.Min.Z - Tol && P.Z <= F.Box.Max.Z + Tol;
                    if (!On) break;
                    Far = std::max(Far, DistanceToPeerSurface(F, P));
                }
                On = On && Far <= Tol;
                if (!On) continue;
                Found = true;
                MatchedBy[K] = I;
                if (F.Area < F.WholeArea * (1 - 1e-6)) Trimmed.insert(I);
            }
            if (!Found) Strays.push_back(D.Items(I).ClassName() + " " + std::to_string(I));
        }
        // A surface the peer does not find is one only a curve on a surface outside any face names
        // (the peer reads such a curve alone), or one of a subfigure whose instances are named as not
        // placed.
        std::map<int, int> Types;
        for (int K = 0; K < Header.Count(); ++K) ++Types[Header.Items(K)->EntityType];
        const bool Instances = Holds(Console, "subfigure instance");
        if (!Instances) {
            EXPECT_LE(static_cast<int>(Strays.size()), std::max(0, Types[142] - Types[144] - Types[143]))
                << File << ": on no face the peer reads: " << Joined(Strays);
        }
        // A face the peer reads that nothing of ours lies on is of a kind the console names as left
        // out.
        int Unmatched = 0;
        for (std::size_t K = 0; K < Faces.size(); ++K) Unmatched += MatchedBy[K] < 0;
        const bool Named = Instances || Holds(Console, "surface (type 14") || Holds(Console, "face (type 510)") ||
                           LeftOutTypeNamed(Console, [](int T) {
                               // Kinds of surface and curve the import does not read at all.
                               static const std::set<int> Read = {100, 102, 106, 108, 110, 124, 126, 128, 141, 142, 186};
                               return T >= 100 && T < 200 && !Read.contains(T);
                           });
        EXPECT_TRUE(Unmatched == 0 || Named) << File << ": " << Unmatched << " faces the peer reads are missing\n" << Console;
        // Every surface of ours that the peer bounds came in whole, as the console says.
        EXPECT_LE(static_cast<int>(Trimmed.size()), CountNamed(Console, "bounds not applied: ")) << File << "\n" << Console;
    }
}

TEST_F(TCorpusDifferential, DrawingsGiveWhatEzdxfFindsOrNameWhatIsLeftOut) {
    if (!HavePythonModule("ezdxf")) GTEST_SKIP() << "ezdxf is not installed";
    const std::vector<std::string> Files = CorpusFiles("dxf");
    std::string Command = Python() + " '" + SARNOVA_SOURCE_DIR + "/tests/exchange/peers/ezdxf_kinds.py'";
    for (const std::string& F : Files) Command += " '" + F + "'";
    int Status = 0;
    const std::string Output = RunCommand(Command, Status);
    ASSERT_EQ(Status, 0);
    std::map<std::string, std::map<std::string, std::string>> Figures = PeerFigures(Output);
    std::istringstream Out(Output);
    std::map<std::string, std::map<std::string, int>> Kinds;
    std::map<std::string, std::string> PeerErrors;
    std::set<std::string> Repeated;
    std::string Current;
    for (std::string Line; std::getline(Out, Line);) {
        std::istringstream In(Line);
        std::string Key;
        In >> Key;
        if (Key == "file") Current = Line.substr(5);
        else if (Key == "error") PeerErrors[Current] = Line.substr(6);
        else if (Key == "kind" || Key == "repeated") {
            if (Key == "repeated") Repeated.insert(Current);
            // Entities ezdxf drops for a repeated handle are the file's all the same: the program
            // reads them.
            std::string Kind;
            int N = 0;
            In >> Kind >> N;
            Kinds[Current][Kind] += N;
        }
    }
    // The kinds the import reads: curves one entity each, faces gathered in one, points in one.
    const std::vector<std::string> Curves = {"LINE", "ARC", "CIRCLE", "LWPOLYLINE", "POLYLINE"};
    for (const std::string& File : Files) {
        TGeometryInterface D;
        std::string Console;
        const std::string Error = ErrorOf([&] { Console = Joined(ConsoleLinesOf([&] { ImportDXF(File, D); })); });
        std::map<std::string, int>& Peer = Kinds[File];
        int Expected = 0;
        for (const std::string& K : Curves) Expected += Peer[K];
        Expected += Peer["3DFACE"] > 0;
        const bool Binary = ReadText(File).starts_with("AutoCAD Binary DXF");
        if (!Error.empty()) {
            EXPECT_TRUE(Holds(Error, File)) << Error;
            if (Binary) {
                EXPECT_TRUE(Holds(Error, "binary DXF is not supported")) << Error;
            } else if (!PeerErrors.contains(File)) {
                EXPECT_EQ(Expected + Peer["POINT"], 0) << File << ": " << Error;
            }
            continue;
        }
        if (PeerErrors.contains(File)) continue;
        // Entities with nothing to show are named by kind with the file, not dropped by the document.
        EXPECT_FALSE(Holds(Console, "nothing left to show")) << File << "\n" << Console;
        int Removed = 0;
        std::map<std::string, int> Left;
        for (const std::string& K : Curves)
            for (int N = 1; N <= Peer[K]; ++N)
                if (NamedAsLeftOut(Console, File, N, K + " (nothing to show)")) Removed += N, Left[K] += N;
        int Points = 0;
        for (int I = 0; I < D.Count(); ++I) Points += dynamic_cast<TGeoPointList*>(&D.Items(I)) != nullptr;
        EXPECT_EQ(D.Count() - Points + Removed, Expected) << File << "\n" << Console;
        // By kind: an ARC is an arc, the other curves polylines.
        int Arcs = 0;
        for (int I = 0; I < D.Count(); ++I) Arcs += dynamic_cast<TGeoArc*>(&D.Items(I)) != nullptr;
        EXPECT_EQ(Arcs, Peer["ARC"] - Left["ARC"]) << File << "\n" << Console;
        if (Peer["POINT"] > 0 && Points == 0) {
            EXPECT_TRUE(NamedAsLeftOut(Console, File, Peer["POINT"], "POINT (all at one place: nothing to show)")) << File << "\n" << Console;
        }
        for (const auto& [Kind, N] : Peer) {
            if (std::count(Curves.begin(), Curves.end(), Kind) || Kind == "3DFACE" || Kind == "POINT") continue;
            EXPECT_TRUE(NamedAsLeftOut(Console, File, N, Kind)) << File << ": " << N << " " << Kind << "\n" << Console;
        }
        // Where the drawing came in, its curves are as long as ezdxf measures them and it fills the
        // same box (in the document's unit). Entities ezdxf drops for a repeated handle it cannot
        // measure, and one with nothing to show still widens its box.
        std::map<std::string, std::string>& Measure = Figures[File];
        const TDrawingMeasure Ours = Measured(D);
        if (!Repeated.contains(File) && Measure["unmeasured"].empty()) {
            const double Scale = Measure["scale"].empty() ? 1.0 : std::stod(Measure["scale"]) / MetresPerDesignUnit();
            TDrawingMeasure Theirs = PeerMeasure(Measure, Scale);
            TDrawingMeasure Compared = Ours;
            if (Removed > 0) Theirs.HasBox = Compared.HasBox = false;
            ExpectSameGeometry(Compared, Theirs, 2e-4, 6e-4, File);
        }
        // The export: ezdxf reads it without error and measures what the document holds, the program
        // reads it back the same, and a second export gives the same bytes.
        const std::string First = TempFile("corpus-first.dxf").string(), Second = TempFile("corpus-second.dxf").string();
        ExportDXF(First, D);
        int PeerStatus = 0;
        const std::string Back = RunCommand(Python() + " '" + SARNOVA_SOURCE_DIR + "/tests/exchange/peers/ezdxf_kinds.py' '" + First + "'", PeerStatus);
        ASSERT_EQ(PeerStatus, 0);
        std::map<std::string, std::string> BackFigures = PeerFigures(Back)[First];
        EXPECT_TRUE(BackFigures["error"].empty()) << File << ": " << BackFigures["error"];
        // ezdxf bounds an arc by a point every degree, the program by 101 points along it.
        ExpectSameGeometry(PeerMeasure(BackFigures, 1.0), Ours, 1e-12, 6e-4, File + " exported, read by ezdxf");
        TGeometryInterface Again;
        ImportDXF(First, Again);
        ExpectSameGeometry(Measured(Again), Ours, 1e-12, 1e-12, File + " exported, read back");
        ExportDXF(Second, Again);
        EXPECT_TRUE(ReadText(Second) == ReadText(First)) << File << ": the second export differs";
    }
}

// A free composite curve of lines and half circles end to end along x, with composites nested in it
// Depth deep; its members flagged dependent as writers flag them. Written record by record.
std::string NestedCompositesFile(int Depth, unsigned Seed) {
    std::mt19937 Random(Seed);
    std::vector<std::string> Parameters, Types, Status;
    double X = 0;
    const auto Add = [&](int Type, const std::string& P, bool Root) {
        Types.push_back(std::to_string(Type));
        Parameters.push_back(std::to_string(Type) + "," + P + ";");
        Status.push_back(Root ? "00000000" : "00010000");
        return static_cast<int>(2 * Types.size() - 1);
    };
    const auto Number = [](double V) { return std::to_string(V); };
    const auto Composite = [&](auto& Self, int Level) -> int {
        std::vector<int> Members;
        for (int K = 0, N = 2 + static_cast<int>(Random() % 3); K < N; ++K) {
            if (Level < Depth && (K == 1 || Random() % 3 == 0)) {
                Members.push_back(Self(Self, Level + 1));
            } else if (Random() % 2 == 0) {
                Members.push_back(Add(110, Number(X) + ",0.0,0.0," + Number(X + 10) + ",0.0,0.0", false));
                X += 10;
            } else {
                // From (X, 0) round under its centre to (X + 10, 0).
                Members.push_back(Add(100, "0.0," + Number(X + 5) + ",0.0," + Number(X) + ",0.0," + Number(X + 10) + ",0.0", false));
                X += 10;
            }
        }
        std::string P = std::to_string(Members.size());
        for (const int M : Members) P += "," + std::to_string(M);
        return Add(102, P, Level == 1);
    };
    Composite(Composite, 1);
    const auto Record = [](std::string Text, char Section, std::size_t N) {
        Text.resize(72, ' ');
        std::string Number = std::to_string(N);
        return Text + Section + std::string(7 - Number.size(), ' ') + Number + "\n";
    };
    const auto Field = [](const std::string& V) { return std::string(8 - V.size(), ' ') + V; };
    std::string Text = Record("nested composite curves", 'S', 1);
    const char* Global[] = {"1H,,1H;,4Htest,8Htest.igs,4Htest,3H1.0,32,38,6,308,15,4Htest,1.0,2,",
                            "2HMM,1,1.0,15H20261217.120000,1.0D-6,10000.0,4Htest,4Htest,11,0,",
                            "15H20261217.120000;"};
    for (std::size_t I = 0; I < 3; ++I) Text += Record(Global[I], 'G', I + 1);
    for (std::size_t I = 0; I < Types.size(); ++I) {
        const std::string T = Field(Types[I]);
        Text += Record(T + Field(std::to_string(I + 1)) + Field("0") + Field("0") + Field("0") + Field("0") + Field("0") + Field("0") +
                           Status[I], 'D', 2 * I + 1);
        Text += Record(T + Field("0") + Field("0") + Field("1") + Field("0") + std::string(24, ' ') + Field("0"), 'D', 2 * I + 2);
    }
    for (std::size_t I = 0; I < Parameters.size(); ++I) {
        std::string P = Parameters[I];
        P.resize(64, ' ');
        Text += Record(P + Field(std::to_string(2 * I + 1)), 'P', I + 1);
    }
    Text += Record("S      1G      3D" + Field(std::to_string(2 * Types.size())).substr(1) + "P" +
                       Field(std::to_string(Types.size())).substr(1),
                   'T', 1);
    return WriteTemp("nested-composites-" + std::to_string(Depth) + "-" + std::to_string(Seed) + ".igs", Text);
}

TEST_F(TCorpusDifferential, IgesInventsNothingOpenCascadeDoesNotFindAndItsExportsComeBack) {
    if (!HavePeer()) GTEST_SKIP() << "OpenCASCADE is not installed";
    TUnitsAnswer Answer(iuMillimetres);
    // Beside the corpus, free wires the peer writes as composite curves (the corpus has none).
    std::vector<std::string> Files = CorpusFiles("iges");
    Files.push_back(TempFile("peer-wires.igs").string());
    int Written = 0;
    RunCommand(std::string("'") + SARNOVA_IGES_PEER + "' write wires '" + Files.back() + "'", Written);
    ASSERT_EQ(Written, 0);
    // Composites nested in composites (the peer writes none): a review's free one holding a composite
    // of two lines, and generated ones two and three deep. Each member comes in on its own once.
    // A review's files: an inner composite two free composites list; a line one composite lists
    // three times; a composite left out for its conic member, whose inner composite comes in alone;
    // a face bounded by a parameter-space curve alone beside a free composite.
    for (const char* Name : {"iges-free-composite-in-composite.igs", "iges-shared-inner-composite.igs", "iges-member-listed-thrice.igs",
                             "iges-composite-left-out-inner-alone.igs", "iges-face-bound-by-pcurve-only.igs"})
        Files.push_back(std::string(SARNOVA_SOURCE_DIR) + "/tests/exchange/files/" + Name);
    for (const unsigned Seed : std::getenv("SARNOVA_LONG") ? std::vector<unsigned>{1, 2, 3, 4, 5, 6} : std::vector<unsigned>{1})
        for (const int Depth : {2, 3}) Files.push_back(NestedCompositesFile(Depth, Seed));
    for (const std::string& File : Files) {
        TGeometryInterface D;
        std::string Console;
        const std::string Error = ErrorOf([&] { Console = Joined(ConsoleLinesOf([&] { ImportIGES(File, D); })); });
        std::map<std::string, std::string> Peer = PeerReport(File);
        if (!Error.empty()) {
            EXPECT_TRUE(Holds(Error, File)) << Error;
            continue;
        }
        // A file whose unit flag names no unit may be read in another unit than the peer's (our own
        // exports without a unit keep the document's): its box says nothing of ours.
        TIGESFile Header;
        Header.LoadFromFile(File);
        if (Header.GlobalSection.Units == iuUserDefined) Peer.erase("box");
        // The peer's box is in millimetres.
        std::istringstream BoxText(Peer["box"]);
        TMBox Box;
        BoxText >> Box.Min.X >> Box.Min.Y >> Box.Min.Z >> Box.Max.X >> Box.Max.Y >> Box.Max.Z;
        const double S = 0.001 / MetresPerDesignUnit();
        Box.Min = VectorScale(Box.Min, S);
        Box.Max = VectorScale(Box.Max, S);
        // The peer bounds its own approximation of the shapes, within the files' resolution.
        const double Tol = 1e-4 * VectorLength(VectorFromTo(Box.Min, Box.Max)) + 1e-9;
        if (!Peer["box"].empty())
            for (int I = 0; I < D.Count(); ++I)
                for (const TMVector& P : CurvePositions(D.Items(I))) {
                    const bool In = P.X >= Box.Min.X - Tol && P.X <= Box.Max.X + Tol && P.Y >= Box.Min.Y - Tol &&
                                    P.Y <= Box.Max.Y + Tol && P.Z >= Box.Min.Z - Tol && P.Z <= Box.Max.Z + Tol;
                    EXPECT_TRUE(In) << File << ": " << D.Items(I).ClassName() << " at " << P.X << " " << P.Y << " " << P.Z;
                    if (!In) break;
                }
        // Each composite curve is as long as its members, which the peer measures each read alone:
        // a member written from its end to its start must not run the composite back along itself
        // (that keeps the box, and where there are faces only the lengths of the composites show
        // it; one writer's closing line, turned, made a composite 12 % longer). Gaps between
        // members add their width: up to 0.16 % of a composite of B-splines in the corpus.
        if (Header.GlobalSection.Units != iuUserDefined) {
            const double ToMillimetres = IGESUnitMetres(Header.GlobalSection.Units) * 1000;
            std::istringstream Each(Peer["compositelengths"]);
            for (double DE = 0, Theirs = 0; Each >> DE >> Theirs;) {
                auto* Composite = dynamic_cast<TIGESEntity102*>(Header.EntityByDE(static_cast<int>(DE)));
                ASSERT_NE(Composite, nullptr) << File << ": " << DE;
                double Ours = 0;
                if (!ErrorOf([&] { Ours = Composite->GetPolyline().Length() * ToMillimetres; }).empty()) continue;
                EXPECT_LE(Ours, Theirs * (1 + 1e-2) + 1e-9) << File << ": composite curve " << DE;
            }
        }
        // A file of curves alone: they are as long as the peer measures them, in the same box.
        // Where there are faces, the program keeps the curves that bound them as curves of their
        // own, which the peer holds as the faces' edges: the box above bounds them.
        // The members of a composite come in on their own too, as the console says: the peer reads
        // them once, in their composite's wire.
        const TDrawingMeasure Curves = CurveMeasure(D);
        // Each member once, however often it is listed; each composite as long as its members in
        // every listing, where the peer's wire of it may drop one listed again.
        const double Members = (std::stod(Peer["memberlength"]) + std::stod(Peer["listedlength"]) - std::stod(Peer["wirelength"])) * S;
        const auto Edges = [&](const std::string& Kind) {
            return std::stoi(Peer[Kind]) - std::stoi(Peer["wire" + Kind]) + std::stoi(Peer["member" + Kind]);
        };
        // The curves said to come in more than once, twice or more often (a member of a composite
        // that two composites list, or listed twice).
        int NamedTwice = 0;
        const std::regex SaidAgain(": ([0-9]+) curve\\(s\\) come in (twice|[0-9]+ times): on their own and as members of composite curves");
        for (auto M = std::sregex_iterator(Console.begin(), Console.end(), SaidAgain); M != std::sregex_iterator(); ++M)
            NamedTwice += std::stoi((*M)[1]);
        // Subfigure instances (which the peer places) and curves of kinds this import does not read
        // are named as left out.
        const bool LeftOut = Holds(Console, "subfigure instance") ||
                             LeftOutTypeNamed(Console, [](int T) { return T == 104 || T == 112 || T == 130; });
        if (Peer["faces"] == "0") {
            // Both sides measure their curves to 1e-7 or better; the peer's edges may differ from the
            // file's curves by its precision (up to 2e-7 of the length on the files we tried). Our
            // polylines may fall short of the curves they sample.
            TDrawingMeasure Theirs = FreeCurves(Peer);
            Theirs.Length += Members;
            const double Slack = Curves.Slack / std::max(Theirs.Length, 1e-300);
            if (!LeftOut) ExpectSameGeometry(Curves, Theirs, 1e-6 + Slack, 1e-6, File);
            EXPECT_LE(Curves.Length, Theirs.Length * (1 + 1e-6) + 1e-9) << File << ": curves the peer does not find\n" << Console;
            // A member of a kind left out, or of a composite left out, does not come in twice.
            if (LeftOut) {
                EXPECT_LE(NamedTwice, std::stoi(Peer["members"])) << File << "\n" << Console;
            } else {
                EXPECT_EQ(NamedTwice, std::stoi(Peer["members"])) << File << "\n" << Console;
            }
            // Counts by kind: the peer's circles and arcs are ours, the file's B-spline curves ours
            // or (rational) polylines through points on them, the peer's lines our lines, beside
            // which each composite is a polyline of ours. The peer makes an edge of each piece of a
            // B-spline between its kinks: ours have as many. The peer's edges of its composites'
            // wires stand for the members, each once.
            std::map<std::string, int> Kinds;
            for (int I = 0; I < D.Count(); ++I) ++Kinds[D.Items(I).ClassName()];
            std::smatch Rational;
            const int Rationals = std::regex_search(Console, Rational, std::regex(": ([0-9]+) rational B-spline curve")) ? std::stoi(Rational[1]) : 0;
            if (!LeftOut) {
                EXPECT_EQ(Kinds["TGeoArc"] + Kinds["TGeoCircle"], Edges("circles")) << File;
                EXPECT_EQ(Kinds["TGeoBSpline"] + Rationals, std::stoi(Peer["splines126"])) << File;
                EXPECT_EQ(Rationals, std::stoi(Peer["rationals126"])) << File;
                EXPECT_EQ(SplinePieces(D) + std::stoi(Peer["rationalpieces126"]), Edges("bsplinecurves")) << File;
                EXPECT_EQ(Kinds["TGeoPline"] - Rationals, Edges("lines") + std::stoi(Peer["composites"])) << File;
            }
        } else if (!Peer["box"].empty()) {
            // Where there are faces, the curves are as long as the edges the peer draws, those of
            // surfaces the file leaves unbounded left out, and the members again. Edges the peer
            // works out from a face's parameter-space curves may differ from the file's model-space
            // curve by a little: 1.1 % on one writer's file. The curves fall short only where the
            // console names what is left out or a face came in without any curve of its bounds
            // (a curve on a surface named as not imported: it had no model-space curve we read).
            EXPECT_LE(NamedTwice, std::stoi(Peer["members"])) << File << "\n" << Console;
            const double Theirs = std::stod(Peer["edgelength"]) * S + Members;
            EXPECT_LE(Curves.Length, Theirs * (1 + 2e-2) + 1e-9) << File << ": curves the peer does not find\n" << Console;
            const bool BoundsLeftOut = LeftOutTypeNamed(Console, [](int T) { return T == 142; });
            if (!LeftOut && !BoundsLeftOut && Curves.Length > 0) {
                EXPECT_GE(Curves.Length, Theirs * (1 - 2e-2) - 1e-9) << File << ": curves the peer finds are missing\n" << Console;
            }
        }
        // The export: the peer reads it whole, the program reads back as many entities, and writing
        // what was read back gives the same records.
        const std::string First = TempFile("corpus-first.igs").string(), Second = TempFile("corpus-second.igs").string();
        ExportIGES(First, D);
        std::map<std::string, std::string> Back = PeerReport(First);
        EXPECT_EQ(Back["status"], "0") << File;
        EXPECT_EQ(Back["valid"], "1") << File;
        TGeometryInterface Again;
        ImportIGES(First, Again);
        EXPECT_EQ(Again.Count(), D.Count()) << File;
        // The peer measures what was written as the curves we measure, but where a curve jumps at a
        // knot repeated as often as the order: the peer joins the pieces its own way (one writer's
        // curve jumps 1.7 um there, and the peer's measure of our export is 1.6 um short).
        ExpectSameGeometry(FreeCurves(Back), Curves, 1e-6 + 2 * Curves.Jumps / std::max(Curves.Length, 1e-300), 1e-6,
                           File + " exported, read by the peer");
        ExpectSameGeometry(CurveMeasure(Again), Curves, 1e-9, 1e-9, File + " exported, read back");
        ExportIGES(Second, Again);
        EXPECT_EQ(EntityRecords(Second), EntityRecords(First)) << File;
    }
}

// admesh reads a mesh as it stands (exact edge check only, nothing repaired): the file's facet count,
// its box (six decimals) and its volume (in single precision).
TEST_F(TCorpusDifferential, StlGivesTheFacetsAdmeshReads) {
    if (!HaveProgram("admesh")) GTEST_SKIP() << "admesh is not installed";
    for (const std::string& File : CorpusFiles("stl")) {
        int Status = 0;
        // admesh loops for ever on some files (an STL whose lines end in CR alone): a run is cut at a minute.
        const std::string Report = RunCommand("timeout 60 admesh -e '" + File + "'", Status);
        const auto Figure = [&](const std::string& Name) {
            const std::size_t At = Report.find(Name);
            if (At == std::string::npos) return std::nan("");
            std::istringstream In(Report.substr(Report.find_first_of("=:", At + Name.size()) + 1));
            double V = std::nan("");
            In >> V;
            return V;
        };
        double Facets = Figure("Number of facets");
        const bool Binary = Holds(Report, "Binary STL file");
        bool AdmeshReads = !std::isnan(Facets);
        if (!Binary) {
            // admesh reads one solid only: the facets of all, counted in the text.
            std::string Text = ReadText(File);
            std::transform(Text.begin(), Text.end(), Text.begin(), [](unsigned char C) { return std::tolower(C); });
            const std::regex Loop("outer[ \t]+loop");
            const double InText = static_cast<double>(std::distance(std::sregex_iterator(Text.begin(), Text.end(), Loop), std::sregex_iterator()));
            if (!AdmeshReads || InText > Facets) Facets = InText, AdmeshReads = false;
        }
        TGeometryInterface D;
        const std::string Error = ErrorOf([&] { ImportSTL(File, D); });
        if (!Error.empty() || D.Count() == 0) {
            // The program reads ASCII files: a binary one is refused by name, and only a file
            // without a facet comes in empty.
            EXPECT_TRUE(Holds(Error, File)) << File << ": " << Error;
            if (Binary) EXPECT_TRUE(Holds(Error, "is a binary STL file")) << File << ": " << Error;
            else EXPECT_TRUE(std::isnan(Facets) || Facets == 0) << File << ": " << Error;
            continue;
        }
        ASSERT_EQ(D.Count(), 1) << File;
        const TPolygonList& List = dynamic_cast<TGeoPGonlist&>(D.Items(0)).Facets();
        EXPECT_EQ(List.Count(), Facets) << File;
        if (!AdmeshReads) continue;
        TMBox Box{.Max = {-1e300, -1e300, -1e300}, .Min = {1e300, 1e300, 1e300}};
        double Volume = 0;
        for (int F = 0; F < List.Count(); ++F) {
            const TFacetRef Facet = List.Polygon(F);
            std::array<TMVector, 3> C;
            for (int K = 0; K < 3; ++K) {
                C[K] = Facet.Corner(K)->Vector();
                Box = Joined(Box, TMBox{.Max = C[K], .Min = C[K]});
            }
            Volume += (C[0].X * (C[1].Y * C[2].Z - C[1].Z * C[2].Y) - C[0].Y * (C[1].X * C[2].Z - C[1].Z * C[2].X) +
                       C[0].Z * (C[1].X * C[2].Y - C[1].Y * C[2].X)) / 6;
        }
        const std::array<double, 6> Ours = {Box.Min.X, Box.Max.X, Box.Min.Y, Box.Max.Y, Box.Min.Z, Box.Max.Z};
        const std::array<const char*, 6> Names = {"Min X", "Max X", "Min Y", "Max Y", "Min Z", "Max Z"};
        for (std::size_t K = 0; K < 6; ++K)
            EXPECT_NEAR(Ours[K], Figure(Names[K]), 5e-7 + 1e-7 * std::fabs(Ours[K])) << File << ": " << Names[K];
        // admesh gives no volume for some meshes it finds open, and one of others that depends on
        // where the origin is; it sums in single precision about the origin, which far from it
        // (beyond a hundred times the mesh's size) leaves no figure to compare.
        const double TheirVolume = Figure("Volume");
        const double Far = std::max({std::fabs(Box.Min.X), std::fabs(Box.Max.X), std::fabs(Box.Min.Y), std::fabs(Box.Max.Y),
                                     std::fabs(Box.Min.Z), std::fabs(Box.Max.Z)});
        if (TheirVolume != 0 && Figure("Total disconnected facets") == 0 && Far < 100 * VectorLength(VectorFromTo(Box.Min, Box.Max))) {
            EXPECT_NEAR(Volume, TheirVolume, 1e-5 * std::fabs(TheirVolume)) << File;
        }
    }
}
