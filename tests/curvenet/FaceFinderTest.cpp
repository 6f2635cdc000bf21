#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "curvenet/FaceFinder.h"
#include "foundation/Console.h"
#include "foundation/Errors.h"

using namespace sarnova;

namespace {

// Vertices at Points and an edge per index pair, with no faces: what a surface hands the finder.
void BuildGraph(TManifold& M, const std::vector<TMVector>& Points, const std::vector<std::pair<int, int>>& Edges) {
    std::vector<TVertex*> V;
    for (const TMVector& P : Points) V.push_back(M.AddVertex(P));
    for (auto [A, B] : Edges) M.AddEdge(V[static_cast<std::size_t>(A)], V[static_cast<std::size_t>(B)]);
}

// The vertex indices of a face's loop, as a set.
std::set<int> Corners(const TFace* F) {
    std::set<int> S;
    for (const TFin* Fin : F->Fins()) S.insert(Fin->GetVertex()->Index());
    return S;
}

// Every edge has a face on each side, and every loop is closed and consistent.
void ExpectClosed(TManifold& M) {
    for (int I = 0; I < M.Edges().Count(); ++I) {
        const TEdge* E = M.Edges().Edge(I);
        EXPECT_NE(E->Fin1()->GetFace(), nullptr) << I;
        EXPECT_NE(E->Fin2()->GetFace(), nullptr) << I;
        EXPECT_NE(E->Fin1()->GetFace(), E->Fin2()->GetFace()) << I;
    }
    for (int I = 0; I < M.Faces().Count(); ++I) {
        const TFace* F = M.Faces().Face(I);
        for (const TFin* Fin : F->Fins()) {
            EXPECT_EQ(Fin->NextFin->PrevFin, Fin);
            EXPECT_EQ(Fin->NextFin->GetFace(), F);
            // The next fin leaves the vertex this one arrives at.
            EXPECT_EQ(Fin->NextFin->GetEdge()->OtherVertex(Fin->NextFin->GetVertex()), Fin->GetVertex());
        }
    }
}

int ExteriorCount(TManifold& M) {
    int N = 0;
    for (int I = 0; I < M.Faces().Count(); ++I) N += M.Faces().Face(I)->IsExterior();
    return N;
}

}  // namespace

TEST(FindFaces, SquareGivesOneFaceAndTheExteriorAndSavesThem) {
    TManifold M;
    BuildGraph(M, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}});
    EXPECT_FALSE(FindFaces(M, true));
    ASSERT_EQ(M.Faces().Count(), 2);
    EXPECT_FALSE(M.Faces().Face(0)->IsExterior());
    EXPECT_TRUE(M.Faces().Face(1)->IsExterior());
    EXPECT_EQ(M.Faces().Face(0)->FinCount(), 4);
    ExpectClosed(M);
    EXPECT_NEAR(std::fabs(M.Vertices().Vertex(0)->Normal.Z), 1.0, 1e-9);

    const auto Path = std::filesystem::temp_directory_path() / "quillmoor-square.txt";
    M.SaveToFile(Path);
    std::ifstream In(Path);
    std::string Line;
    int V = 0, E = 0, F = 0;
    while (std::getline(In, Line)) {
        V += Line.rfind("V ", 0) == 0;
        E += Line.rfind("E ", 0) == 0;
        F += Line.rfind("F", 0) == 0;
    }
    std::filesystem::remove(Path);
    EXPECT_EQ(V, 4);
    EXPECT_EQ(E, 4);
    EXPECT_EQ(F, 2);
}

TEST(FindFaces, DiagonalSplitsTheSquareIntoTwoTrianglesInSeedOrder) {
    TManifold M;
    // A B C D, sides first, then the diagonal AC.
    BuildGraph(M, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}});
    EXPECT_FALSE(FindFaces(M, true));
    ASSERT_EQ(M.Faces().Count(), 3);
    EXPECT_EQ(Corners(M.Faces().Face(0)), (std::set<int>{0, 1, 2}));
    EXPECT_EQ(Corners(M.Faces().Face(1)), (std::set<int>{0, 2, 3}));
    EXPECT_TRUE(M.Faces().Face(2)->IsExterior());
    EXPECT_EQ(Corners(M.Faces().Face(2)), (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(ExteriorCount(M), 1);
    ExpectClosed(M);
}

TEST(FindFaces, GridOfTwoByTwoSquaresGivesFourFacesAndTheExterior) {
    TManifold M;
    std::vector<TMVector> P;
    std::vector<std::pair<int, int>> E;
    for (int J = 0; J < 3; ++J)
        for (int I = 0; I < 3; ++I) P.push_back({double(I), double(J), 0});
    for (int J = 0; J < 3; ++J)
        for (int I = 0; I < 3; ++I) {
            if (I < 2) E.push_back({J * 3 + I, J * 3 + I + 1});
            if (J < 2) E.push_back({J * 3 + I, J * 3 + I + 3});
        }
    BuildGraph(M, P, E);
    EXPECT_FALSE(FindFaces(M, true));
    ASSERT_EQ(M.Faces().Count(), 5);
    EXPECT_EQ(ExteriorCount(M), 1);
    for (int I = 0; I < 5; ++I)
        EXPECT_EQ(M.Faces().Face(I)->FinCount(), M.Faces().Face(I)->IsExterior() ? 8 : 4) << I;
    ExpectClosed(M);
}

// Larger uneven grids, some cells cut by a diagonal: every cell becomes its own face (a quad, or two
// triangles), with one exterior face round the border, on grids long and wide.
TEST(FindFaces, UnevenGridsWithDiagonalsGiveEveryCellItsFaces) {
    struct TCase {
        int Columns, Rows;
        bool Diagonals;
    };
    for (const TCase Case : {TCase{12, 12, false}, TCase{9, 7, true}, TCase{30, 4, true}}) {
        TManifold M;
        std::vector<TMVector> P;
        std::vector<std::pair<int, int>> E;
        const int W = Case.Columns + 1, H = Case.Rows + 1;
        for (int J = 0; J < H; ++J)
            for (int I = 0; I < W; ++I)
                P.push_back({I + 0.2 * std::sin(1.7 * I + J), J + 0.2 * std::cos(0.9 * J + I), 0.1 * I * J / W});
        int Triangles = 0;
        for (int J = 0; J < H; ++J)
            for (int I = 0; I < W; ++I) {
                if (I + 1 < W) E.push_back({J * W + I, J * W + I + 1});
                if (J + 1 < H) E.push_back({J * W + I, J * W + I + W});
                if (Case.Diagonals && I + 1 < W && J + 1 < H && (I * 7 + J * 3) % 5 == 0) {
                    E.push_back({J * W + I, J * W + I + W + 1});
                    Triangles += 2;
                }
            }
        BuildGraph(M, P, E);
        const std::string Name = std::to_string(Case.Columns) + " x " + std::to_string(Case.Rows);
        EXPECT_FALSE(FindFaces(M, true)) << Name;
        const int Cells = Case.Columns * Case.Rows;
        EXPECT_EQ(M.Faces().Count(), Cells + Triangles / 2 + 1) << Name;
        EXPECT_EQ(ExteriorCount(M), 1) << Name;
        int Three = 0;
        for (int I = 0; I < M.Faces().Count(); ++I) {
            const TFace* F = M.Faces().Face(I);
            if (F->IsExterior()) continue;
            EXPECT_LE(F->FinCount(), 4) << Name;
            Three += F->FinCount() == 3;
        }
        EXPECT_EQ(Three, Triangles) << Name;
        ExpectClosed(M);
    }
}

TEST(FindFaces, DanglingEdgeIsRefusedBeforeAnyChange) {
    TManifold M;
    BuildGraph(M, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 2, 0}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {2, 4}});
    try {
        FindFaces(M, true);
        ADD_FAILURE();
    } catch (const EGeometryError& E) {
        EXPECT_STREQ(E.what(), "TQuillmoor.CheckForStruts - Manifold Contains Struts, Cannot generate faces");
    }
    EXPECT_EQ(M.Faces().Count(), 0);
    EXPECT_EQ(M.Edges().Count(), 5);
}

TEST(FindFaces, TooFewEdgesEndWithoutFacesAndValidationNamesTheGaps) {
    TManifold M;
    BuildGraph(M, {{0, 0, 0}, {1, 0, 0}}, {{0, 1}, {1, 0}});
    EXPECT_FALSE(FindFaces(M, true));
    EXPECT_EQ(M.Faces().Count(), 0);

    std::vector<std::string> Console;
    GConsole->OnLine = [&](const std::string& Line) { Console.push_back(Line); };
    M.AddVertex({5, 5, 5});
    const bool Failed = TQuillmoor::ValidateManifold(M);
    GConsole->OnLine = nullptr;
    EXPECT_TRUE(Failed);
    const std::vector<std::string> Expected = {
        "TQuillmoor.ValidateManifold - Vertex 2 has less than two edges",
        "TQuillmoor.ValidateManifold - Fin1 of Edge 0 has no previous edge in a face cycle",
        "TQuillmoor.ValidateManifold - Fin1 of Edge 0 has no subsequent edge in a face cycle",
        "TQuillmoor.ValidateManifold - Fin1 of Edge 0 has no face",
        "TQuillmoor.ValidateManifold - Fin2 of Edge 0 has no previous edge in a face cycle",
        "TQuillmoor.ValidateManifold - Fin2 of Edge 0 has no subsequent edge in a face cycle",
        "TQuillmoor.ValidateManifold - Fin2 of Edge 0 has no face"};
    ASSERT_EQ(Console.size(), 2 * Expected.size() - 1);
    for (std::size_t I = 0; I < Expected.size(); ++I) EXPECT_EQ(Console[I], Expected[I]);
}

namespace {

// Each face as the finder left it: exterior or not, then its fins as their edges' numbers, negative
// for a second fin.
std::vector<std::vector<int>> FaceNumbers(TManifold& M) {
    std::vector<std::vector<int>> Faces;
    for (int I = 0; I < M.Faces().Count(); ++I) {
        const TFace* F = M.Faces().Face(I);
        Faces.push_back({F->IsExterior() ? 1 : 0});
        for (const TFin* Fin : F->Fins())
            Faces.back().push_back((Fin == Fin->GetEdge()->Fin1() ? 1 : -1) * (Fin->GetEdge()->Index() + 1));
    }
    return Faces;
}

// A tube of Rings rings of Around vertices each, jittered, with edges round the rings and along the
// tube, and a diagonal across some cells: which loops are shortest hangs on the lengths.
struct TTubeGraph {
    std::vector<TMVector> Points;
    std::vector<std::pair<int, int>> Edges;
};

// Closed, the rings run round a torus, the last joined to the first: few rings of few points, whose
// short loops round the tube or along it vie with the cells.
TTubeGraph TubeGraph(std::mt19937& Random, bool Closed) {
    const auto Uniform = [&Random](double A, double B) { return std::uniform_real_distribution<double>(A, B)(Random); };
    const int Rings = std::uniform_int_distribution<int>(Closed ? 3 : 2, Closed ? 4 : 5)(Random);
    const int Around = std::uniform_int_distribution<int>(3, Closed ? 4 : 8)(Random);
    const double Pitch = Uniform(0.3, 3), Major = Uniform(1.5, 4);
    TTubeGraph G;
    for (int R = 0; R < Rings; ++R)
        for (int A = 0; A < Around; ++A) {
            const double Angle = 2 * std::numbers::pi * (A + Uniform(-0.2, 0.2)) / Around, Radius = Uniform(0.8, 1.2);
            const double Along = R + Uniform(-0.2, 0.2);
            if (!Closed) {
                G.Points.push_back({Radius * std::cos(Angle), Radius * std::sin(Angle), Pitch * Along});
                continue;
            }
            const double Turn = 2 * std::numbers::pi * Along / Rings, Out = Major + Radius * std::cos(Angle);
            G.Points.push_back({Out * std::cos(Turn), Out * std::sin(Turn), Radius * std::sin(Angle)});
        }
    for (int R = 0; R < Rings; ++R)
        for (int A = 0; A < Around; ++A) {
            const int Here = R * Around + A, Next = R * Around + (A + 1) % Around;
            G.Edges.push_back({Here, Next});
            if (R + 1 < Rings || Closed) {
                const int Up = (R + 1) % Rings * Around;
                G.Edges.push_back({Here, Up + A});
                if (Uniform(0, 1) < 0.3) G.Edges.push_back({Here, Up + (A + 1) % Around});
            }
        }
    return G;
}

}  // namespace

// Tubes of the test's own making, each point then moved a little or a lot (from nothing to more than
// an edge), one at a time: wherever the witness of the finder's run on the tube says a run on the
// moved tube would repeat it, the finder run there finds the very faces it found, in the same order,
// from the same fins. Points moved by nothing or a hair are said to repeat on most tubes; moves of
// an edge's length change the faces of some, and those are never said to repeat.
TEST(FindFaces, AWitnessSaysARunRepeatsOnlyWhereItFindsTheSameFaces) {
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    std::mt19937 Random(107);
    const double Moves[] = {0, 1e-12, 1e-9, 1e-6, 1e-3, 0.05, 0.3, 1.2, 3, 8};
    int Repeated[std::size(Moves)] = {}, Tried[std::size(Moves)] = {}, Changed = 0;
    for (int Case = 0; Case < (Long ? 200 : 12); ++Case) {
        const TTubeGraph G = TubeGraph(Random, Case % 2 == 1);
        TManifold A;
        BuildGraph(A, G.Points, G.Edges);
        TFinderWitness Witness;
        if (FindFaces(A, true, &Witness)) continue;
        const std::vector<std::vector<int>> Found = FaceNumbers(A);
        for (std::size_t K = 0; K < std::size(Moves); ++K) {
            const int Moved = std::uniform_int_distribution<int>(0, int(G.Points.size()) - 1)(Random);
            TMVector Step{std::normal_distribution<double>()(Random), std::normal_distribution<double>()(Random),
                          std::normal_distribution<double>()(Random)};
            Step = VectorScale(Step, Moves[K] / std::max(VectorLength(Step), 1e-9));
            std::vector<TMVector> P = G.Points;
            P[std::size_t(Moved)] = VectorAdd(P[std::size_t(Moved)], Step);
            TManifold B;
            BuildGraph(B, P, G.Edges);
            const bool Repeats = FinderWouldRepeat(B, Witness);
            const std::string Where = "case " + std::to_string(Case) + ", point " + std::to_string(Moved) + " moved " + std::to_string(Moves[K]);
            bool Failed = false;
            try {
                Failed = FindFaces(B, true);
            } catch (const EGeometryError&) {
                Failed = true;
            }
            const bool Same = !Failed && FaceNumbers(B) == Found;
            Changed += !Same;
            if (Repeats) EXPECT_TRUE(Same) << Where;
            ++Tried[K];
            Repeated[K] += Repeats;
        }
    }
    EXPECT_GT(Repeated[0], Tried[0] / 2);
    EXPECT_GT(Repeated[2], Tried[2] / 2);
    EXPECT_GT(Changed, 0);
}

// Loops handed to the finder stand in for its own trace: on sheets of the test's own making (a
// jittered, bumpy grid of 2 to 6 by 2 to 6 cells, some cells cut by a diagonal), handed the loops
// the sheet's shape gives, it finds the faces, in the same order and from the same fins, and keeps
// the witness a run that traces them finds and keeps; handed loops that name an edge the sheet does
// not have, it traces the loops itself and finds the same again.
TEST(FindFaces, LoopsHandedOverStandInForTheFindersOwnTrace) {
    std::mt19937 Random(1104);
    const auto Uniform = [&Random](double A, double B) { return std::uniform_real_distribution<double>(A, B)(Random); };
    int Traced = 0;
    for (int Case = 0; Case < 16; ++Case) {
        const int Columns = std::uniform_int_distribution<int>(2, 6)(Random), Rows = std::uniform_int_distribution<int>(2, 6)(Random);
        std::vector<TMVector> Points;
        std::vector<std::pair<int, int>> Edges;
        for (int J = 0; J <= Rows; ++J)
            for (int I = 0; I <= Columns; ++I) {
                const double X = I + Uniform(-0.2, 0.2), Y = J + Uniform(-0.2, 0.2);
                Points.push_back({X, Y, 0.3 * std::sin(X) * std::cos(0.7 * Y)});
            }
        const auto At = [Columns](int I, int J) { return J * (Columns + 1) + I; };
        for (int J = 0; J <= Rows; ++J)
            for (int I = 0; I <= Columns; ++I) {
                if (I < Columns) Edges.push_back({At(I, J), At(I + 1, J)});
                if (J < Rows) Edges.push_back({At(I, J), At(I, J + 1)});
                if (I < Columns && J < Rows && Uniform(0, 1) < 0.2) Edges.push_back({At(I, J), At(I + 1, J + 1)});
            }
        TManifold Plain, Handed, Stray;
        for (TManifold* M : {&Plain, &Handed, &Stray}) BuildGraph(*M, Points, Edges);
        const TLoopNumbers Loops = TraceLoopNumbers(Handed);
        Traced += Loops.Traced;
        TLoopNumbers Wrong = Loops;
        Wrong.Traced = true;
        Wrong.Loops.push_back({static_cast<int>(Edges.size()) + 1});
        TFinderWitness A, B, C;
        const std::string Where = "case " + std::to_string(Case);
        ASSERT_FALSE(FindFaces(Plain, true, &A)) << Where;
        ASSERT_FALSE(FindFaces(Handed, true, &B, &Loops)) << Where;
        ASSERT_FALSE(FindFaces(Stray, true, &C, &Wrong)) << Where;
        EXPECT_EQ(FaceNumbers(Handed), FaceNumbers(Plain)) << Where;
        EXPECT_EQ(FaceNumbers(Stray), FaceNumbers(Plain)) << Where;
        for (const TFinderWitness* W : {&B, &C}) {
            EXPECT_EQ(W->Traced, A.Traced) << Where;
            EXPECT_EQ(W->Margin, A.Margin) << Where;
            EXPECT_EQ(W->Numbering, A.Numbering) << Where;
        }
        EXPECT_TRUE(TracedAsWitnessed(Loops, A)) << Where;
    }
    EXPECT_GT(Traced, 12);
}
