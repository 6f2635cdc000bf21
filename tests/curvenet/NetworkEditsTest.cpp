// Edits a designer makes to a whole curve network or to a host under beads: moving or scaling every
// curve together, sliding a host's vertex, opening a file whose host points lie unevenly, undoing
// vertex moves. The networks are generated here as document text; positions are checked against
// plain arithmetic on the numbers of that text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "curvenet/GXTCurve.h"
#include "curvenet/GXTSurface.h"
#include "curvenet/XTPatchFace.h"
#include "curvenet/XTSurface.h"
#include "document/GeoFace.h"
#include "foundation/Errors.h"
#include "foundation/TextFile.h"
#include "surfaces/NPatchFootprint.h"
#include "surfaces/Surface.h"
#include "tests/curvenet/FaceLoopNumbers.h"
#include "tests/entities/EntityFixtures.h"

namespace sarnova::test {
namespace {

const bool Long = std::getenv("SARNOVA_LONG") != nullptr;

struct P3 {
    double X, Y, Z;
};

double Distance(const P3& A, const P3& B) { return std::hypot(A.X - B.X, A.Y - B.Y, A.Z - B.Z); }

std::string Point(double X, double Y, double Z) {
    char B[96];
    std::snprintf(B, sizeof B, "%.6f %.6f %.6f", X, Y, Z);
    return B;
}

std::string CurveBlock(const std::string& Name, const std::vector<std::string>& Lines) {
    std::string S = "[TXTCurve]\nName=" + Name +
                    "\nCurveOptions=[]\nTangentRibbon=None\nNumConstraints=1\nTXTCubicSplineConstraint\nNumPoints=" +
                    std::to_string(Lines.size()) + "\n";
    for (const std::string& L : Lines) S += L + "\n";
    return S + "\n";
}

// NU curves along x and NV across them on a gently curved deck, spaced unevenly by the seed; every
// point of a cross curve repeats a vertex of a long curve.
std::string DeckText(int NU, int NV, unsigned Seed) {
    std::mt19937 Rng(Seed);
    std::uniform_real_distribution<double> Gap(1.5, 4.0);
    std::vector<double> Xs{0}, Ys{0};
    for (int I = 1; I < NV; ++I) Xs.push_back(Xs.back() + Gap(Rng));
    for (int J = 1; J < NU; ++J) Ys.push_back(Ys.back() + Gap(Rng));
    auto Z = [](double X, double Y) { return 0.3 * std::sin(0.3 * X) * std::cos(0.2 * Y) + 0.01 * X * X; };
    std::string Text, Names;
    for (int J = 0; J < NU; ++J) {
        std::vector<std::string> L;
        for (int I = 0; I < NV; ++I) L.push_back(Point(Xs[I], Ys[J], Z(Xs[I], Ys[J])));
        Text += CurveBlock("U" + std::to_string(J), L);
        Names += "U" + std::to_string(J) + "\n";
    }
    for (int I = 0; I < NV; ++I) {
        std::vector<std::string> L;
        for (int J = 0; J < NU; ++J)
            L.push_back(Point(Xs[I], Ys[J], Z(Xs[I], Ys[J])) + " (Vertex " + std::to_string(I) + " on Curve U" +
                        std::to_string(J) + ")");
        Text += CurveBlock("V" + std::to_string(I), L);
        Names += "V" + std::to_string(I) + "\n";
    }
    return Text + "[TXTSurface]\nName=Deck\nOptions=sptGregory,False,True,False,True,True,False,0,False,0.017453292519943295\n" +
           "NumCurves=" + std::to_string(NU + NV) + "\n" + Names + "DrawParameters=TRUE\n\n";
}

std::string Saved(TGeometryInterface& Doc) {
    TTextWriter Out;
    Doc.SaveToText(Out);
    return Out.Text();
}

void Load(TGeometryInterface& Doc, const std::string& Text) {
    TTextReader In(Text);
    Doc.LoadFromText(In);
}

// The point lines of a document text: the three numbers, and what follows them (a reference text).
struct TPointLine {
    P3 P;
    std::string Rest;
};

std::vector<TPointLine> PointLines(const std::string& Text) {
    std::vector<TPointLine> Out;
    std::istringstream In(Text);
    std::string Line;
    bool InPoints = false;
    int Left = 0;
    while (std::getline(In, Line)) {
        if (Line.rfind("NumPoints=", 0) == 0) {
            Left = std::stoi(Line.substr(10));
            InPoints = Left > 0;
            continue;
        }
        if (!InPoints) continue;
        TPointLine L;
        std::istringstream Numbers(Line);
        Numbers >> L.P.X >> L.P.Y >> L.P.Z;
        std::getline(Numbers, L.Rest);
        Out.push_back(L);
        InPoints = --Left > 0;
    }
    return Out;
}

TGeoXTSurface* FirstSurface(TGeometryInterface& Doc) {
    for (int I = 0; I < Doc.Count(); ++I)
        if (auto* S = dynamic_cast<TGeoXTSurface*>(&Doc.Items(I))) return S;
    return nullptr;
}

// 5 x 5 points of every patch (or N-patch sector), in the order the surface holds them.
std::vector<P3> PatchPoints(TGeoXTSurface& G) {
    std::vector<P3> Out;
    G.Surface().GetPatchFaces();
    TManifold& M = G.Surface().Manifold();
    const auto Add = [&](const TMVector& V) { Out.push_back({V.X, V.Y, V.Z}); };
    for (int F = 0; F < M.Faces().Count(); ++F) {
        auto* C = dynamic_cast<TXTPatchFace*>(M.Faces().Face(F));
        if (!C || C->IsExterior()) continue;
        TXTPatchFaces List;
        C->CollectFaces(List);
        for (int I = 0; I < List.Count(); ++I) {
            TXTPatchFace* P = List.Face(I);
            if (!P) continue;
            for (int A = 0; A <= 4; ++A)
                for (int B = 0; B <= 4; ++B)
                    if (TSurface* S = P->Surface())
                        Add(S->Evaluate(S->MinU() + A / 4.0 * (S->MaxU() - S->MinU()), S->MinV() + B / 4.0 * (S->MaxV() - S->MinV())));
                    else if (P->NPatch() && P->NPatch()->FootprintValid())
                        for (auto* E : P->NPatch()->Loop()) Add(E->EvaluateSector(A / 4.0, B / 4.0));
        }
    }
    return Out;
}

double Size(const std::vector<P3>& Points) {
    P3 Lo{1e300, 1e300, 1e300}, Hi{-1e300, -1e300, -1e300};
    for (const P3& P : Points) {
        Lo = {std::min(Lo.X, P.X), std::min(Lo.Y, P.Y), std::min(Lo.Z, P.Z)};
        Hi = {std::max(Hi.X, P.X), std::max(Hi.Y, P.Y), std::max(Hi.Z, P.Z)};
    }
    return Distance(Lo, Hi);
}

class NetworkEditsTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestClasses(); }
};

// Select all, then a similarity S p + D: every point of every curve goes to S p + D, points resting on
// others keep resting on the same vertex, the surface keeps its patches and is the first one moved;
// one undo gives back the text.
TEST_F(NetworkEditsTest, NetworkMovedOrScaledWholeKeepsItsJointsAndItsSurface) {
    struct TCase {
        int NU, NV;
        double S, DX, DY, DZ;
    };
    std::vector<TCase> Cases{{2, 2, 1, 10, -3, 1}, {3, 4, 1, -250, 40, 3}, {3, 3, 2, 0, 0, 0}, {4, 3, 0.5, -2, 7, 0.25}};
    std::mt19937 Rng(104);
    for (int I = 0; I < (Long ? 40 : 4); ++I)
        Cases.push_back({2 + int(Rng() % 3), 2 + int(Rng() % 4), std::ldexp(1.0, int(Rng() % 5) - 2), double(int(Rng() % 200) - 100),
                         double(int(Rng() % 200) - 100), double(int(Rng() % 20) - 10)});
    for (std::size_t K = 0; K < Cases.size(); ++K) {
        const TCase& C = Cases[K];
        SCOPED_TRACE("case " + std::to_string(K) + ": " + std::to_string(C.NU) + "x" + std::to_string(C.NV) + " scale " +
                     std::to_string(C.S));
        TGeometryInterface Doc;
        Load(Doc, DeckText(C.NU, C.NV, unsigned(K)));
        TGeoXTSurface* G = FirstSurface(Doc);
        ASSERT_NE(G, nullptr);
        const std::vector<P3> Before = PatchPoints(*G);
        ASSERT_FALSE(Before.empty());
        const std::string Text = Saved(Doc);
        const std::vector<TPointLine> Lines = PointLines(Text);
        Doc.SelectAll();
        Doc.TransformSelected(MatrixMultiply(MatrixTranslation(C.DX, C.DY, C.DZ), MatrixUniformScaling(C.S)), false);
        const auto Moved = [&](const P3& P) { return P3{C.S * P.X + C.DX, C.S * P.Y + C.DY, C.S * P.Z + C.DZ}; };

        const std::vector<TPointLine> After = PointLines(Saved(Doc));
        ASSERT_EQ(After.size(), Lines.size());
        for (std::size_t I = 0; I < After.size(); ++I) {
            EXPECT_EQ(After[I].Rest, Lines[I].Rest) << "point line " << I;
            EXPECT_LE(Distance(After[I].P, Moved(Lines[I].P)), 1.5e-6) << "point line " << I;
        }
        const std::vector<P3> Surface = PatchPoints(*G);
        ASSERT_EQ(Surface.size(), Before.size()) << "the same patches";
        double Worst = 0;
        for (std::size_t I = 0; I < Surface.size(); ++I) Worst = std::max(Worst, Distance(Surface[I], Moved(Before[I])));
        // A move gives the moved surface to rounding; the patches' cross-boundary tangents do not
        // scale exactly with the network (a few 1e-7 of its size).
        EXPECT_LE(Worst, (C.S == 1 ? 1e-9 : 1e-5) * Size(Surface));

        Doc.Undo();
        EXPECT_EQ(Saved(Doc), Text) << "one undo gives back the network";
    }
}

// A scale that would bring neighbouring points closer than a file keeps apart is refused with a
// message, and the document stays as it was.
TEST_F(NetworkEditsTest, ScaleThatWouldMergeNeighbouringPointsIsRefusedAndChangesNothing) {
    TGeometryInterface Doc;
    Load(Doc, DeckText(3, 3, 7));
    // One long curve gets a point 1e-4 beside another, as designers bunch them.
    std::string Text = Saved(Doc);
    const std::string Pair = CurveBlock("Bunched", {Point(0, -5, 0), Point(2, -5, 0), Point(2.0001, -5, 0), Point(6, -5, 0)});
    Doc.Clear();
    Load(Doc, Text + Pair);
    Text = Saved(Doc);
    Doc.SelectAll();
    try {
        Doc.TransformSelected(MatrixUniformScaling(0.001), false);
        FAIL() << "the scale was applied";
    } catch (const EError& E) {
        EXPECT_NE(std::string(E.what()).find("cannot be applied"), std::string::npos) << E.what();
        EXPECT_NE(std::string(E.what()).find("Bunched"), std::string::npos) << E.what();
    }
    EXPECT_EQ(Saved(Doc), Text);
    // A scale that keeps them apart goes through.
    Doc.TransformSelected(MatrixUniformScaling(0.1), false);
    EXPECT_NE(Saved(Doc), Text);
}

// A straight keel with unevenly spaced points and a station resting on it by a bead. Keel vertices
// slide along the keel in small random steps (the keel stays the same line): the foot stays between the
// two keel points its address lies between and follows without jumping, though the keel's spacing
// crosses from even to uneven and back (and the keel is fitted at other parameters).
TEST_F(NetworkEditsTest, BeadFollowsItsHostWithoutJumpingWhileHostVerticesSlide) {
    std::mt19937 Rng(31);
    for (int Round = 0; Round < (Long ? 30 : 3); ++Round) {
        SCOPED_TRACE("round " + std::to_string(Round));
        std::vector<double> Xs{0};
        for (int I = 1; I < 7; ++I) Xs.push_back(Xs.back() + 1 + (Rng() % 600) / 100.0);
        std::vector<std::string> Keel;
        for (double X : Xs) Keel.push_back(Point(X, 0, 0));
        const double T = 2.5;
        std::string Text = CurveBlock("Keel", Keel);
        Text += CurveBlock("St1", {Point(0.5 * (Xs[2] + Xs[3]), 0, 0) + " (Bead at Address 0:2.500000 on Curve Keel)",
                                   Point(0.5 * (Xs[2] + Xs[3]), 1, 0.5), Point(0.5 * (Xs[2] + Xs[3]), 2, 2)});
        TGeometryInterface Doc;
        Load(Doc, Text);
        auto* K = dynamic_cast<TGeoXTCurve*>(Doc.FindByName("Keel"));
        auto* Station = dynamic_cast<TGeoXTCurve*>(Doc.FindByName("St1"));
        ASSERT_NE(K, nullptr);
        ASSERT_NE(Station, nullptr);
        const auto Foot = [&] {
            Station->Curve().Regenerate();
            const TMVector P = Station->Curve().PointAt(0)->GetPosition();
            return P3{P.X, P.Y, P.Z};
        };
        P3 Last = Foot();
        for (int Step = 0; Step < 40; ++Step) {
            // A vertex next to the bead's span, kept between its neighbours.
            const int V = 2 + int(Rng() % 2);
            const double Lo = Xs[V - 1] + 0.3, Hi = Xs[V + 1] - 0.3;
            Xs[V] = std::clamp(Xs[V] + ((Rng() % 2) ? 0.05 : -0.05), Lo, Hi);
            K->SetVertexCoordinate(V, 0, Xs[V]);
            const P3 P = Foot();
            EXPECT_NEAR(P.Y, 0, 1e-9);
            EXPECT_NEAR(P.Z, 0, 1e-9);
            // On its span, between the two keel points its address lies between.
            EXPECT_GE(P.X, Xs[int(T)] - 1e-6);
            EXPECT_LE(P.X, Xs[int(T) + 1] + 1e-6);
            // No jump: a slide moves the foot by less than a quarter of the gap it rests in.
            EXPECT_LE(Distance(P, Last), 0.25 * (Xs[int(T) + 1] - Xs[int(T)]))
                << "a 5 cm slide of keel vertex " << V << " moved the foot by " << Distance(P, Last);
            Last = P;
        }
    }
}

// A file whose keel points lie unevenly, with a bead written where the keel is (a straight keel: any
// fit of it is the same line): the bead is read where the file puts it, and the document saved and
// read again gives the same text.
TEST_F(NetworkEditsTest, BeadsOfAFileWithUnevenHostPointsStayWhereTheFilePutsThem) {
    std::mt19937 Rng(5);
    for (int Round = 0; Round < (Long ? 50 : 6); ++Round) {
        SCOPED_TRACE("round " + std::to_string(Round));
        std::vector<double> Xs{0};
        for (int I = 1; I < 8; ++I) Xs.push_back(Xs.back() + ((Rng() % 3) ? 0.05 + (Rng() % 100) / 100.0 : 4 + Rng() % 6));
        std::vector<std::string> Keel;
        for (double X : Xs) Keel.push_back(Point(X, 0, 0));
        std::string Text = CurveBlock("Keel", Keel);
        std::vector<double> Feet;
        for (int S = 0; S < 3; ++S) {
            const double X = Xs.front() + (Xs.back() - Xs.front()) * (0.2 + 0.3 * S + (Rng() % 100) / 1000.0);
            Feet.push_back(X);
            char Address[64];
            std::snprintf(Address, sizeof Address, "%.6f", 1.0 + (Rng() % 5000) / 1000.0);
            Text += CurveBlock("St" + std::to_string(S), {Point(X, 0, 0) + " (Bead at Address 0:" + Address + " on Curve Keel)",
                                                          Point(X, 1, 0.5), Point(X, 2, 2)});
        }
        TGeometryInterface Doc;
        Load(Doc, Text);
        for (int S = 0; S < 3; ++S) {
            auto* Station = dynamic_cast<TGeoXTCurve*>(Doc.FindByName("St" + std::to_string(S)));
            ASSERT_NE(Station, nullptr);
            Station->Curve().Regenerate();
            const TMVector P = Station->Curve().PointAt(0)->GetPosition();
            EXPECT_LE(std::hypot(P.X - Feet[S], P.Y, P.Z), 1e-5) << "station " << S;
        }
        const std::string First = Saved(Doc);
        TGeometryInterface Again;
        Load(Again, First);
        EXPECT_EQ(Saved(Again), First);
    }
}

// A hull-like network read from the program's own text (station feet are beads on a curved keel, the
// chine rests on the stations' vertices); random vertex moves of every curve. A move of a free point
// is one undo step; a move of a chine point, which repeats a station's vertex, changes nothing and is
// no step. Undo gives back the text before each step and redo the text after it, byte for byte.
TEST_F(NetworkEditsTest, UndoAndRedoOfVertexMovesGiveBackTheTextWhereFeetAreBeads) {
    std::string Text = CurveBlock("Keel", {Point(0, 0, 0.6), Point(3, 0, 0.2), Point(3.0001, 0, 0.2), Point(9, 0, 0), Point(14, 0, 0.1),
                                           Point(18, 0, 0.9), Point(20, 0, 2.5)});
    const double Addresses[] = {1.437211, 2.518349, 3.650017, 4.702263};
    for (int S = 0; S < 4; ++S) {
        const double X = 2.5 + 4.2 * S;
        char Line[64];
        std::snprintf(Line, sizeof Line, " (Bead at Address 0:%.6f on Curve Keel)", Addresses[S]);
        Text += CurveBlock("St" + std::to_string(S), {Point(X, 0, 0) + Line, Point(X, 0.8, 0.3), Point(X, 1.6, 1.1), Point(X, 2.0, 2.4)});
    }
    std::vector<std::string> Chine;
    for (int S = 0; S < 4; ++S) Chine.push_back(Point(2.5 + 4.2 * S, 1.6, 1.1) + " (Vertex 2 on Curve St" + std::to_string(S) + ")");
    Text += CurveBlock("Chine", Chine);
    Text += "[TXTSurface]\nName=Bottom\nOptions=sptGregory,False,True,False,True,True,False,0,False,0.017453292519943295\n"
            "NumCurves=6\nKeel\nSt0\nSt1\nSt2\nSt3\nChine\nDrawParameters=TRUE\n\n";
    TGeometryInterface First;
    Load(First, Text);
    // Feet slid along the keel by the designer: addresses with more figures than the file keeps.
    for (int S = 0; S < 4; ++S)
        dynamic_cast<TGeoXTCurve&>(*First.FindByName("St" + std::to_string(S))).SetVertexCoordinate(0, 0, 2.5 + 4.2 * S + 0.0123457 * (S + 1));
    TGeometryInterface Doc;
    Load(Doc, Saved(First));
    ASSERT_NE(FirstSurface(Doc), nullptr);
    // The surface is made after every step, as the view does: its curves are rebuilt again. It is
    // looked up each time, so that a wrong step (the surface undone away) fails instead of crashing.
    const auto Shown = [&]() -> std::string {
        TGeoXTSurface* G = FirstSurface(Doc);
        if (G == nullptr) return "(no surface)";
        G->Surface().GetPatchFaces();
        return Saved(Doc);
    };
    const auto Steps = [&] { return Doc.GetUndoManager().GetUndoStack().Count(); };
    const int Loaded = Steps();
    std::mt19937 Rng(17);
    std::vector<std::string> States{Shown()};
    const char* Names[] = {"Keel", "St0", "St1", "St2", "St3", "Chine"};
    for (int M = 0; M < (Long ? 60 : 24); ++M) {
        const std::string Name = Names[Rng() % 6];
        auto* C = dynamic_cast<TGeoXTCurve*>(Doc.FindByName(Name));
        ASSERT_NE(C, nullptr);
        const int N = C->Curve().PointCount();
        const int V = 1 + int(Rng() % (N - 2 > 0 ? N - 2 : 1));
        const int Axis = int(Rng() % 3);
        const TMVector P = C->Curve().PointAt(V)->GetPosition();
        const double Was = Axis == 0 ? P.X : Axis == 1 ? P.Y : P.Z;
        const int Before = Steps();
        C->SetVertexCoordinate(V, Axis, Was + ((Rng() % 2) ? 0.01 : -0.013));
        const std::string Now = Shown();
        const std::string Where = "move " + std::to_string(M + 1) + " of " + Name + " vertex " + std::to_string(V);
        if (Name == "Chine") {
            EXPECT_EQ(Now, States.back()) << Where;
            EXPECT_EQ(Steps(), Before) << Where;
            continue;
        }
        EXPECT_NE(Now, States.back()) << Where;
        ASSERT_EQ(Steps(), Before + 1) << Where;
        States.push_back(Now);
    }
    for (std::size_t M = States.size() - 1; M >= 1; --M) {
        Doc.Undo();
        EXPECT_EQ(Shown(), States[M - 1]) << "undo of step " << M;
    }
    EXPECT_EQ(Steps(), Loaded);
    for (std::size_t M = 1; M < States.size(); ++M) {
        Doc.Redo();
        EXPECT_EQ(Shown(), States[M]) << "redo of step " << M;
    }
}

// A K-sided face (K from 3 to 8) in a ring of K four-sided faces on a bent sheet: K inner sides, K
// outer sides and K spokes, each a straight curve of two points. Each corner is a point of one side
// (both of the first side's, the end of each other side); the other curves there repeat it.
struct TRing {
    int K;
    std::vector<P3> In, Out;
    std::string Type;
    // The curve and vertex that hold corner I of the ring named Ring ("In" or "Out").
    std::pair<std::string, int> Owner(const std::string& Ring, int I) const {
        return I == 0 ? std::pair{Ring + "0", 0} : std::pair{Ring + std::to_string(I - 1), 1};
    }
    std::string Text() const {
        std::string T, Names;
        const auto Curve = [&](const std::string& Name, const std::vector<std::string>& Lines) {
            T += CurveBlock(Name, Lines);
            Names += Name + "\n";
        };
        const auto At = [this](const std::string& Ring, int I, bool Held) {
            const P3& P = (Ring == "In" ? In : Out)[std::size_t(I)];
            if (Held) return Point(P.X, P.Y, P.Z);
            const auto [Name, Vertex] = Owner(Ring, I);
            return Point(P.X, P.Y, P.Z) + " (Vertex " + std::to_string(Vertex) + " on Curve " + Name + ")";
        };
        for (const std::string Ring : {"In", "Out"})
            for (int I = 0; I < K; ++I)
                Curve(Ring + std::to_string(I), {At(Ring, I, I == 0), At(Ring, (I + 1) % K, I + 1 < K)});
        for (int I = 0; I < K; ++I) Curve("Spoke" + std::to_string(I), {At("In", I, false), At("Out", I, false)});
        return T + "[TXTSurface]\nName=Ring\nOptions=" + Type +
               ",False,False,False,True,True,False,0,False,0.017453292519943295\nNumCurves=" + std::to_string(3 * K) +
               "\n" + Names + "DrawParameters=TRUE\n\n";
    }
    // The sides as corner pairs: inner side I is edge I, outer side I edge K + I, spoke I edge 2K + I.
    std::pair<P3, P3> Side(int E) const {
        const int I = E % K, J = (I + 1) % K;
        return E < K ? std::pair{In[I], In[J]} : E < 2 * K ? std::pair{Out[I], Out[J]} : std::pair{In[I], Out[I]};
    }
    int Shortest() const {
        int Best = 0;
        for (int E = 1; E < 3 * K; ++E)
            if (Distance(Side(E).first, Side(E).second) < Distance(Side(Best).first, Side(Best).second)) Best = E;
        return Best;
    }
};

// Rings whose corners are moved, one at a time, so that a side other than the shortest becomes the
// shortest: after each move the surface brought up to date is the surface of the saved file read
// again (the same faces, each from the same fin and the same way round, the same vertex normals and
// patches), and that file saves the same bytes. The short set runs to round 8, whose pentagon's
// outline the finder leaves open after its third move where the faces kept before had it opened as
// a flat sheet that no longer is one.
TEST_F(NetworkEditsTest, ARingMovedSoThatAnotherSideIsShortestReopensToTheSameFacesAndNormals) {
    std::mt19937 Rng(33);
    const auto Uniform = [&Rng](double A, double B) { return std::uniform_real_distribution<double>(A, B)(Rng); };
    const double Pi = std::acos(-1.0);
    for (int Round = 0; Round < (Long ? 36 : 9); ++Round) {
        TRing R{3 + Round % 6, {}, {}, Round % 2 == 0 ? "sptGregory" : "sptGregoryNPatch"};
        for (int I = 0; I < R.K; ++I) {
            const double A = 2 * Pi * (I + Uniform(-0.2, 0.2)) / R.K;
            const double Inner = Uniform(1.5, 2.5), Outer = Uniform(4.5, 6);
            R.In.push_back({Inner * std::cos(A), Inner * std::sin(A), 0.3 * std::sin(A) + 0.05 * Inner * Inner});
            R.Out.push_back({Outer * std::cos(A), Outer * std::sin(A), 0.3 * std::sin(A) + 0.05 * Outer * Outer});
        }
        TGeometryInterface Doc;
        Load(Doc, R.Text());
        TGeoXTSurface* G = FirstSurface(Doc);
        ASSERT_NE(G, nullptr);
        ASSERT_FALSE(PatchPoints(*G).empty());
        for (int Move = 0; Move < 4; ++Move) {
            const std::string Where = "ring of " + std::to_string(R.K) + " under " + R.Type + ", round " +
                                      std::to_string(Round) + ", move " + std::to_string(Move);
            // A side away from the shortest one, shrunk to a share of the shortest length by moving one
            // of its corners (an inner or outer side's first corner, a spoke's outer corner).
            const int Old = R.Shortest();
            const double Least = Distance(R.Side(Old).first, R.Side(Old).second);
            int E = 0;
            P3* Corner = nullptr;
            const P3* Towards = nullptr;
            std::pair<std::string, int> Holder;
            do {
                E = int(Rng() % unsigned(3 * R.K));
                const int I = E % R.K, J = (I + 1) % R.K;
                Towards = E < R.K ? &R.In[J] : E < 2 * R.K ? &R.Out[J] : &R.In[I];
                Corner = E < R.K ? &R.In[I] : &R.Out[I];
                Holder = R.Owner(E < R.K ? "In" : "Out", I);
            } while (E == Old || [&] {
                const auto [A, B] = R.Side(Old);
                return Distance(A, *Corner) == 0 || Distance(B, *Corner) == 0;
            }());
            const double Share = Uniform(0.4, 0.7) * Least / Distance(*Corner, *Towards);
            // At figures the file keeps, as a designer types them: the file read again is the network.
            const auto Kept = [](double V) { return std::stod(Point(V, 0, 0).substr(0, Point(V, 0, 0).find(' '))); };
            *Corner = {Kept(Towards->X + Share * (Corner->X - Towards->X)), Kept(Towards->Y + Share * (Corner->Y - Towards->Y)),
                       Kept(Towards->Z + Share * (Corner->Z - Towards->Z) + Uniform(-0.1, 0.1) * Least)};
            auto* C = dynamic_cast<TGeoXTCurve*>(Doc.FindByName(Holder.first));
            ASSERT_NE(C, nullptr) << Where;
            C->SetVertexCoordinate(Holder.second, 0, Corner->X);
            C->SetVertexCoordinate(Holder.second, 1, Corner->Y);
            C->SetVertexCoordinate(Holder.second, 2, Corner->Z);
            ASSERT_NE(R.Shortest(), Old) << Where;

            const std::vector<P3> Moved = PatchPoints(*G);
            ASSERT_FALSE(Moved.empty()) << Where;
            const std::string Text = Saved(Doc);
            TGeometryInterface Again;
            Load(Again, Text);
            TGeoXTSurface* H = FirstSurface(Again);
            ASSERT_NE(H, nullptr) << Where;
            const std::vector<P3> Read = PatchPoints(*H);
            EXPECT_EQ(Saved(Again), Text) << Where;
            TManifold& A = G->Surface().Manifold();
            TManifold& B = H->Surface().Manifold();
            EXPECT_EQ(FaceLoopNumbers(A), FaceLoopNumbers(B)) << Where;
            ASSERT_EQ(A.Vertices().Count(), B.Vertices().Count()) << Where;
            for (int I = 0; I < A.Vertices().Count(); ++I)
                EXPECT_LE(VectorDistance(A.Vertices().Vertex(I)->Normal, B.Vertices().Vertex(I)->Normal), 1e-11)
                    << Where << ", vertex " << I;
            ASSERT_EQ(Moved.size(), Read.size()) << Where;
            double Worst = 0;
            for (std::size_t I = 0; I < Moved.size(); ++I) Worst = std::max(Worst, Distance(Moved[I], Read[I]));
            EXPECT_LE(Worst, 1e-11 * Size(Moved)) << Where;
        }
    }
}

}  // namespace
}  // namespace sarnova::test
