#include "foundation/Polygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "VkMathsExpect.h"
#include "foundation/Errors.h"
#include "foundation/GeomBox.h"
#include "foundation/TextFile.h"
#include "platform/RecordingGraphics.h"

using namespace sarnova;

namespace {

const TMVector A{0, 0, 0}, B{1, 0, 0}, C{1, 1, 0}, D{0, 1, 0};

std::vector<TMVector> CornersOf(const TPolygon& F) {
    std::vector<TMVector> Result;
    for (int I = 0; I < F.CornerCount(); ++I) Result.push_back(F.Corner(I)->Vector());
    return Result;
}

double TotalArea(const TPolygonList& Mesh) {
    double Sum = 0;
    for (int I = 0; I < Mesh.Count(); ++I) Sum += Mesh.Polygon(I)->Area();
    return Sum;
}

// A triangle whose first corner carries a weight, a parameter, a code and a mark, with a normal at
// corner 2, its own colour, an edge colour and the selection.
std::unique_ptr<TPolygon> RichTriangle() {
    auto F = std::make_unique<TPolygon>(0);
    TRPoint P(TMVector{1, 2, 3});
    P.W = 2.5;
    P.T = 0.75;
    P.Tag = 4;
    P.Marked = true;
    F->SetCorner(0, P);
    F->SetCorner(1, TRPoint(B));
    F->SetCorner(2, TRPoint(C));
    F->SetNormal(2, {0, 1, 1});
    F->SetColor(clRed);
    F->EdgeColor = clBlue;
    F->Selected = true;
    return F;
}

// A quadrilateral ABCD and the triangle (5, 5, 5), (6, 5, 5), (5, 6, 5).
void AddQuadAndTriangle(TPolygonList& Mesh) {
    Mesh.Add(QuadFromVectors(A, B, C, D));
    Mesh.Add(TriangleFromVectors({5, 5, 5}, {6, 5, 5}, {5, 6, 5}));
}

}  // namespace

TEST(TPolygonList, TriangulatedCopySplitsQuadrilateralsIntoFreshTriangles) {
    TPolygonList Mesh;
    AddQuadAndTriangle(Mesh);
    Mesh.ShowNormals = true;
    Mesh.Polygon(0)->SetSelected(true);
    Mesh.Polygon(0)->SetColor(clRed);
    Mesh.Polygon(1)->SetColor(clBlue);

    auto Copy = Mesh.TriangulatedCopy();
    ASSERT_EQ(Copy->Count(), 3);
    EXPECT_TRUE(Copy->ShowNormals);
    EXPECT_EQ(CornersOf(*Copy->Polygon(0)), (std::vector<TMVector>{A, B, C}));
    EXPECT_EQ(CornersOf(*Copy->Polygon(1)), (std::vector<TMVector>{A, C, D}));
    for (int I = 0; I < 2; ++I) {
        const TFacetRef T = Copy->Polygon(I);
        EXPECT_TRUE(T.GetSelected());
        EXPECT_FALSE(T.GetOwnColor());
        EXPECT_EQ(T.GetColor(), clNone);
    }
    // The triangle is copied unchanged, colour included; the original mesh is untouched.
    EXPECT_EQ(CornersOf(*Copy->Polygon(2)), CornersOf(*Mesh.Polygon(1)));
    EXPECT_EQ(Copy->Polygon(2)->GetColor(), clBlue);
    EXPECT_EQ(Mesh.Polygon(0)->GetShape(), 1);
}

TEST(TPolygonList, TriangulateWorksInPlace) {
    TPolygonList Mesh;
    AddQuadAndTriangle(Mesh);
    Mesh.Polygon(0)->SetNormal(0, {0, 0, 1});
    const std::vector<TMVector> Triangle = CornersOf(*Mesh.Polygon(1));

    Mesh.Triangulate();
    ASSERT_EQ(Mesh.Count(), 3);
    // The quadrilateral becomes the first triangle in its place and keeps its normal at corner 0.
    const TFacetRef Quad = Mesh.Polygon(0);
    EXPECT_EQ(CornersOf(*Quad), (std::vector<TMVector>{A, B, C}));
    ASSERT_NE(Quad->Normal(0), nullptr);
    EXPECT_EQ(CornersOf(*Mesh.Polygon(1)), (std::vector<TMVector>{A, C, D}));
    EXPECT_EQ(CornersOf(*Mesh.Polygon(2)), Triangle);

    Mesh.ReplaceByTriangles();
    EXPECT_EQ(Mesh.Count(), 3);
}

TEST(TPolygonList, TextBlockRoundTrips) {
    TPolygonList Mesh;
    Mesh.Add(TriangleFromVectors({0, 1.25, -2}, {1, 0, 0}, {0, 0, 1}));
    Mesh.Add(QuadFromVectors(A, B, C, D));
    TTextWriter Out;
    Mesh.SaveToText(Out);
    EXPECT_EQ(Out.Text(),
              "NumberofPolygons=2\n"
              "3 0.000 1.250 -2.000 1.000 0.000 0.000 0.000 0.000 1.000\n"
              "4 0.000 0.000 0.000 1.000 0.000 0.000 1.000 1.000 0.000 0.000 1.000 0.000\n");

    TTextReader In(Out.Text() + "next line\n");
    TPolygonList Loaded;
    Loaded.LoadFromText(In);
    ASSERT_EQ(Loaded.Count(), 2);
    EXPECT_EQ(CornersOf(*Loaded.Polygon(0)), CornersOf(*Mesh.Polygon(0)));
    EXPECT_EQ(CornersOf(*Loaded.Polygon(1)), CornersOf(*Mesh.Polygon(1)));
    EXPECT_EQ(In.ReadLine(), "next line");

    // Reading appends; the key is not checked.
    TTextReader Again("Whatever=1\r\n3 0 0 0 1 0 0 0 1 0\r\n");
    Loaded.LoadFromText(Again);
    EXPECT_EQ(Loaded.Count(), 3);
}

TEST(TPolygonList, DamagedTextBlocks) {
    struct TCase {
        const char* Text;
        int Facets;  // left in the mesh
        const char* Error;
    };
    const TCase Cases[] = {
        {"NumberofPolygons=0\n3 0 0 0 1 0 0 0 1 0\n", 0, nullptr},
        {"NumberofPolygons=-4\n", 0, nullptr},
        {"NumberofPolygons=two\n", 0, "EConvertError"},
        // A count far beyond the lines present ends at the end of the text, with what was read kept.
        {"NumberofPolygons=2000000000\n3 0 0 0 1 0 0 0 1 0\n", 1, "EInOutError"},
        {"NumberofPolygons=99999999999999\n", 0, "EConvertError"},
        {"NumberofPolygons=3\n3 0 0 0 1 0 0 0 1 0\n3 0 0 x\n3 0 0 0 1 0 0 0 1 0\n", 1, "EInOutError"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        TTextReader In(Case.Text);
        TPolygonList Mesh;
        std::string Raised;
        try {
            Mesh.LoadFromText(In);
        } catch (const EConvertError&) {
            Raised = "EConvertError";
        } catch (const EInOutError&) {
            Raised = "EInOutError";
        }
        EXPECT_EQ(Raised, Case.Error ? Case.Error : "");
        EXPECT_EQ(Mesh.Count(), Case.Facets);
    }
}

TEST(TPolygonList, ExtentsAndDrawingOfAnEmptyMesh) {
    TPolygonList Mesh;
    EXPECT_EQ(Mesh.Extents(), EmptyBox);
    Mesh.ShowNormals = true;
    TRecordingGraphics G;
    Mesh.Draw(G);
    Mesh.DrawFilled(G);
    EXPECT_TRUE(G.Calls.empty());
}

TEST(TPolygonList, DrawsEveryEdgeAndTheNormals) {
    TPolygonList Mesh;
    AddQuadAndTriangle(Mesh);
    EXPECT_EQ(Mesh.Extents(), MakeBox(0, 0, 0, 6, 6, 5));

    TRecordingGraphics G;
    Mesh.Draw(G);
    ASSERT_EQ(G.Calls.size(), 7u);
    const std::vector<std::vector<TMVector>> Edges = {
        {A, B}, {B, C}, {C, D}, {D, A}, {{5, 5, 5}, {6, 5, 5}}, {{6, 5, 5}, {5, 6, 5}}, {{5, 6, 5}, {5, 5, 5}}};
    for (std::size_t I = 0; I < Edges.size(); ++I) {
        EXPECT_EQ(G.Calls[I].Name, "Line");
        EXPECT_EQ(G.Calls[I].Points, Edges[I]);
    }

    // With normals: an arrow 1 % of the largest extent (6) long from each centroid, and the vertex
    // normals of a facet that has all three.
    Mesh.ShowNormals = true;
    for (int I = 0; I < 3; ++I) Mesh.Polygon(1)->SetNormal(I, {0, 0, -1});
    G.Calls.clear();
    Mesh.Draw(G);
    EXPECT_EQ(G.Names(), (std::vector<std::string>{"Line", "Line", "Line", "Line", "VectorPoints", "Line", "Line",
                                                   "Line", "VectorPoints", "Line", "Line", "Line"}));
    const TGraphicsCall& Arrow = G.Calls[4];
    EXPECT_EQ(Arrow.Points, (std::vector<TMVector>{{0.5, 0.5, 0}, {0, 0, 1}}));
    EXPECT_DOUBLE_EQ(Arrow.Size, 0.06);
    EXPECT_TRUE(Arrow.Flag);
    ExpectNear(G.Calls[9].Points[1], {5, 5, 4.94});

    G.Calls.clear();
    Mesh.DrawFilled(G);
    EXPECT_EQ(G.Names(), (std::vector<std::string>{"Polygon", "Polygon"}));
}

TEST(TPolygonList, DrawsEachSharedEdgeOnceAsTheFacetsFirstHaveIt) {
    using TLines = std::vector<std::vector<TMVector>>;
    const TMVector E{2, 1, 0}, F{0.5, -1, 0}, SignedZeroA{-0.0, 0, -0.0}, AlmostA{1e-12, 0, 0};
    struct TCase {
        const char* Name;
        TLines Facets;
        TLines Lines;
    };
    const TCase Cases[] = {
        {"shared the other way round", {{A, B, C, D}, {C, B, E}}, {{A, B}, {B, C}, {C, D}, {D, A}, {B, E}, {E, C}}},
        {"shared the same way round", {{A, B, C}, {A, B, F}}, {{A, B}, {B, C}, {C, A}, {B, F}, {F, A}}},
        {"a zero's sign does not count", {{A, B, C}, {C, B, SignedZeroA}}, {{A, B}, {B, C}, {C, A}}},
        {"positions apart however little", {{A, B, C}, {AlmostA, C, B}}, {{A, B}, {B, C}, {C, A}, {AlmostA, C}, {B, AlmostA}}},
        {"a collapsed edge once", {{A, A, B}, {B, A, A}}, {{A, A}, {A, B}}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TPolygonList Mesh;
        for (const auto& P : Case.Facets)
            Mesh.Add(P.size() == 4 ? QuadFromVectors(P[0], P[1], P[2], P[3]) : TriangleFromVectors(P[0], P[1], P[2]));
        TRecordingGraphics G;
        Mesh.DrawDistinctEdges(G);
        TLines Drawn;
        for (const TGraphicsCall& Call : G.Calls) {
            EXPECT_EQ(Call.Name, "Line");
            Drawn.push_back(Call.Points);
        }
        EXPECT_EQ(Drawn, Case.Lines);
    }

    // Many facets, beyond the first guess of the tables: a grid of N x N squares split along a diagonal
    // has N (N + 1) edges each way and N^2 diagonals, and loose triangles three edges each. A fan of
    // N triangles about one corner has N spokes and N rim edges, all the spokes meeting at the centre.
    const int N = 120;
    TPolygonList Grid, Loose, Fan;
    auto Rim = [](int K) { return TMVector{std::cos(K * 0.05), std::sin(K * 0.05), 1}; };
    for (int K = 0; K < N; ++K) Fan.Add(TriangleFromVectors({0, 0, 1}, Rim(K), Rim((K + 1) % N)));
    auto P = [](int I, int J) { return TMVector{0.1 * I, std::sin(0.05 * J), 0.3 * J}; };
    for (int I = 0; I < N; ++I)
        for (int J = 0; J < N; ++J) {
            Grid.Add(TriangleFromVectors(P(I, J), P(I + 1, J), P(I + 1, J + 1)));
            Grid.Add(TriangleFromVectors(P(I, J), P(I + 1, J + 1), P(I, J + 1)));
            Loose.Add(TriangleFromVectors(P(I, J), P(I + 1, J), {0.1 * I, 5, 0.3 * J}));
        }
    for (auto [Mesh, Count] : {std::pair{&Grid, 2 * N * (N + 1) + N * N}, std::pair{&Loose, 3 * N * N}, std::pair{&Fan, 2 * N}}) {
        TRecordingGraphics G;
        Mesh->DrawDistinctEdges(G);
        auto Key = [](const TMVector& V) { return std::tuple(V.X, V.Y, V.Z); };
        std::set<std::pair<std::tuple<double, double, double>, std::tuple<double, double, double>>> Edges;
        for (const TGraphicsCall& Call : G.Calls) Edges.insert(std::minmax(Key(Call.Points[0]), Key(Call.Points[1])));
        EXPECT_EQ(G.Calls.size(), std::size_t(Count));
        EXPECT_EQ(Edges.size(), std::size_t(Count));
    }

    TPolygonList Empty;
    TRecordingGraphics G;
    Empty.DrawDistinctEdges(G);
    EXPECT_TRUE(G.Calls.empty());
}

TEST(TPolygonList, CopiesMovesAndSelections) {
    TPolygonList Mesh;
    AddQuadAndTriangle(Mesh);
    Mesh.ShowNormals = true;

    auto Clone = Mesh.Clone();
    ASSERT_EQ(Clone->Count(), 2);
    EXPECT_TRUE(Clone->ShowNormals);
    EXPECT_EQ(CornersOf(*Clone->Polygon(0)), CornersOf(*Mesh.Polygon(0)));

    Clone->AddCopies(nullptr);
    Clone->AddCopies(Clone.get());
    EXPECT_EQ(Clone->Count(), 4);

    // TakeFrom moves the facets, last first.
    Clone->Polygon(3)->SetSelected(true);
    const std::vector<TMVector> First = CornersOf(*Clone->Polygon(0)), Last = CornersOf(*Clone->Polygon(3));
    TPolygonList Target;
    Target.Add(TriangleFromVectors(A, B, C));
    Target.TakeFrom(*Clone);
    EXPECT_EQ(Clone->Count(), 0);
    ASSERT_EQ(Target.Count(), 5);
    EXPECT_EQ(CornersOf(*Target.Polygon(1)), Last);
    EXPECT_TRUE(Target.Polygon(1)->GetSelected());
    EXPECT_EQ(CornersOf(*Target.Polygon(4)), First);

    EXPECT_EQ(Mesh.SelectedCount(), 0);
    EXPECT_TRUE(Mesh.SelectedIndices().empty());
    Mesh.Polygon(1)->SetSelected(true);
    EXPECT_EQ(Mesh.SelectedIndices(), std::vector<int>{1});
    EXPECT_EQ(Mesh.SelectedCount(), 1);
    EXPECT_EQ(Mesh.Polygon(1)->CornerCount(), 3);

    auto Moved = Mesh.Transformed(MatrixTranslation(0, 0, 2));
    EXPECT_TRUE(Moved->ShowNormals);
    EXPECT_EQ(Moved->Extents(), MakeBox(0, 0, 2, 6, 6, 7));

    Mesh.FlipNormals();
    EXPECT_EQ(CornersOf(*Mesh.Polygon(0)), (std::vector<TMVector>{C, B, A, D}));
}

TEST(ClipPolygonsByPlane, KeepsOneSideSplitIntoTriangles) {
    const TMPlane Z0{{0, 0, 1}, 0};
    TPolygonList Mesh;
    Mesh.Add(TriangleFromVectors({0, 0, -1}, {1, 0, -1}, {0, 0, 1}));

    auto Below = ClipPolygonsByPlane(Mesh, 0, Z0);
    ASSERT_EQ(Below->Count(), 2);  // a quadrilateral, split
    auto Above = ClipPolygonsByPlane(Mesh, 1, Z0);
    ASSERT_EQ(Above->Count(), 1);
    EXPECT_NEAR(TotalArea(*Below) + TotalArea(*Above), 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(Above->Extents().Min.Z, 0);
}

TEST(ClipPolygonsByPlane, ClipsAQuadrilateralAsBothItsTriangles) {
    const TMPlane Z0{{0, 0, 1}, 0};
    struct TCase {
        const char* Name;
        TMVector P0, P1, P2, P3;
        double AreaBelow;
    };
    const TCase Cases[] = {
        // A 1 x 2 upright rectangle cut across its middle.
        {"straddling", {0, 0, -1}, {1, 0, -1}, {1, 0, 1}, {0, 0, 1}, 1.0},
        // The first three corners below, the fourth above: kept only up to the plane.
        {"last corner above", {0, 0, -1}, {1, 0, -1}, {1, 0, -0.5}, {0, 0, 1}, 11.0 / 12.0},
        {"wholly below", {0, 0, -2}, {1, 0, -2}, {1, 0, -1}, {0, 0, -1}, 1.0},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TPolygonList Mesh;
        Mesh.Add(QuadFromVectors(Case.P0, Case.P1, Case.P2, Case.P3));
        auto Below = ClipPolygonsByPlane(Mesh, 0, Z0);
        EXPECT_NEAR(TotalArea(*Below), Case.AreaBelow, 1e-12);
        EXPECT_LE(Below->Extents().Max.Z, 0);
        for (int I = 0; I < Below->Count(); ++I) EXPECT_EQ(Below->Polygon(I)->GetShape(), 0);
    }
}

// The clip below a level takes a corner as on the level only to the rounding of its height: a
// corner a hair above is cut off wherever the facets lie and at any scale, so that the part below
// is the same moved 25 km or drawn at 1:1000 (a fixed 1e-4 would keep the whole of a small facet).
TEST(ClipPolygonsBelowLevel, ClipsToTheRoundingOfTheHeightsAtAnyPlaceAndScale) {
    // An upright triangle of base 1 and height 1 in the plane y = 0: below the level z = L its width
    // is 1 - z, and the area L - L^2 / 2.
    const struct {
        const char* Name;
        double Level;
    } Levels[] = {{"a hair below the top", 1 - 5e-5}, {"at a tenth of the top", 0.1}, {"at the top", 1}, {"at the base", 0}};
    const struct {
        double Dx, Dz, K;
    } Places[] = {{0, 0, 1}, {25000, -25000, 1}, {3, 2, 1e-3}, {-25000, 40, 1000}};
    for (const auto& L : Levels)
        for (const auto& P : Places) {
            SCOPED_TRACE(std::string(L.Name) + " moved " + std::to_string(P.Dx) + ", " + std::to_string(P.Dz) + " scaled " + std::to_string(P.K));
            auto At = [&P](double X, double Z) { return TMVector{(X + P.Dx) * P.K, 0, (Z + P.Dz) * P.K}; };
            TPolygonList Mesh;
            // The triangle, and as a quadrilateral with a corner on its slope.
            Mesh.Add(TriangleFromVectors(At(0, 0), At(1, 0), At(0, 1)));
            Mesh.Add(QuadFromVectors(At(0, 0), At(1, 0), At(0.5, 0.5), At(0, 1)));
            const double Level = (L.Level + P.Dz) * P.K;
            const auto Below = ClipPolygonsBelowLevel(Mesh, Level);
            const double Want = 2 * (L.Level - L.Level * L.Level / 2) * P.K * P.K;
            // The sliver above the level is (1 - L)^2 / 2 of each: 1.25e-9 a hair below the top.
            EXPECT_NEAR(TotalArea(*Below), Want, 1e-10 * P.K * P.K);
            for (int I = 0; I < Below->Count(); ++I) {
                EXPECT_EQ(Below->Polygon(I)->GetShape(), 0);
                EXPECT_LE(PolygonBox(*Below->Polygon(I)).Max.Z, Level);
            }
        }
}

TEST(TPolygonList, FacetsShareCornerPositionsButAnEditMovesOnlyItsFacet) {
    TPolygonList Mesh;
    Mesh.Add(TriangleFromVectors(A, B, C));
    Mesh.Add(TriangleFromVectors(A, C, D));
    // A -0 is a position of its own: corners are shared only when equal bit for bit.
    Mesh.Add(TriangleFromVectors({-0.0, 0, 0}, B, D));
    EXPECT_EQ(Mesh.VertexCount(), 5);

    const std::vector<TMVector> Second = CornersOf(*Mesh.Polygon(1)), Third = CornersOf(*Mesh.Polygon(2));
    struct TEdit {
        const char* What;
        void (*Apply)(TFacetRef F);
        std::vector<TMVector> Expected;
    };
    const TEdit Edits[] = {
        {"MoveCorner", [](TFacetRef F) { F.MoveCorner(0, {0, 0, 7}); }, {{0, 0, 7}, B, C}},
        {"SetCorner", [](TFacetRef F) { F.SetCorner(2, TRPoint(TMVector{1, 1, 7})); }, {A, B, {1, 1, 7}}},
        {"AssignCorner", [](TFacetRef F) { F.AssignCorner(0, TRPoint(TMVector{0, 0, 7})); }, {{0, 0, 7}, B, C}},
        {"Insert", [](TFacetRef F) { F.Insert(3, {0.5, 0.5, 7}); }, {A, B, C, {0.5, 0.5, 7}}},
        {"Swap", [](TFacetRef F) { F.SwapCornerValues(0, 2); }, {C, B, A}},
    };
    for (const TEdit& Edit : Edits) {
        SCOPED_TRACE(Edit.What);
        TPolygonList Copy;
        Copy.Assign(Mesh);
        Edit.Apply(Copy.Polygon(0));
        EXPECT_EQ(CornersOf(*Copy.Polygon(0)), Edit.Expected);
        EXPECT_EQ(CornersOf(*Copy.Polygon(1)), Second);
        EXPECT_EQ(CornersOf(*Copy.Polygon(2)), Third);
        EXPECT_TRUE(std::signbit(Copy.Polygon(2)->Corner(0)->X));
    }
}

// Triangles added with their corners' numbers kept by the caller, one by one or a whole mesh at once,
// are the triangles a fresh facet of those corners gives: the same positions, numbers, colours and
// flags, with positions equal bit for bit in two grid slots shared and a -0 kept apart; also after a
// facet already in the list holds one of those positions.
TEST(TPolygonList, TrianglesOfKnownCornerNumbersAreFreshTriangles) {
    const std::vector<TMVector> Grid = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                        {2, 1, 0}, {0, 0, 0}, {-0.0, 2, 0}, {0, 2, 0}};
    const std::uint32_t Triangles[][3] = {{0, 1, 4}, {0, 4, 3}, {1, 2, 5}, {1, 5, 4}, {3, 4, 8}, {6, 7, 3}, {4, 5, 8}};
    for (const bool Whole : {false, true})
        for (const bool Prefilled : {false, true}) {
            SCOPED_TRACE(std::string(Whole ? "whole mesh" : "one by one") + (Prefilled ? ", prefilled" : ""));
            TPolygonList Expected, Got;
            if (Prefilled)
                for (TPolygonList* L : {&Expected, &Got}) L->Add(TriangleFromVectors({5, 5, 5}, Grid[4], Grid[7]));
            for (const auto& T : Triangles) Expected.Add(TriangleFromVectors(Grid[T[0]], Grid[T[1]], Grid[T[2]]));
            if (Whole) {
                Got.AddFreshTriangles(Grid.data(), Grid.size(), &Triangles[0][0], std::size(Triangles));
            } else {
                std::vector<std::uint32_t> Numbers(Grid.size(), 0xFFFFFFFFu);
                int Count = Got.Count();
                for (const auto& T : Triangles) {
                    const TMVector* const Corners[3] = {&Grid[T[0]], &Grid[T[1]], &Grid[T[2]]};
                    std::uint32_t* const Slots[3] = {&Numbers[T[0]], &Numbers[T[1]], &Numbers[T[2]]};
                    EXPECT_EQ(Got.AddFreshTriangle(Corners, Slots), Count++);
                }
            }
            ASSERT_EQ(Got.Count(), Expected.Count());
            EXPECT_EQ(Got.VertexCount(), Expected.VertexCount());
            EXPECT_EQ(Got.VertexCount(), Prefilled ? 9 : 8);
            for (int i = 0; i < Got.Count(); ++i) {
                const TFacetRef F = Got.Polygon(i), E = Expected.Polygon(i);
                EXPECT_EQ(F.CornerCount(), 3);
                EXPECT_EQ(F.GetColor(), E.GetColor());
                EXPECT_EQ(F.GetEdgeColor(), E.GetEdgeColor());
                EXPECT_EQ(F.GetOwnColor(), E.GetOwnColor());
                EXPECT_EQ(F.GetSelected(), E.GetSelected());
                for (int c = 0; c < 3; ++c) {
                    EXPECT_EQ(F.VertexNumber(c), E.VertexNumber(c)) << "facet " << i << " corner " << c;
                    EXPECT_EQ(std::signbit(F.Corner(c)->X), std::signbit(E.Corner(c)->X)) << "facet " << i << " corner " << c;
                    EXPECT_EQ(F.Corner(c)->Vector(), E.Corner(c)->Vector());
                    EXPECT_EQ(F.Normal(c), nullptr);
                }
            }
        }
}

TEST(TPolygonList, MovedFacetsKeepEverythingTheyCarry) {
    // Normals, corner marks and extras, colours and selection travel with a facet between lists;
    // copies leave the marks behind, as CopyPolygon does.
    const auto F = RichTriangle();
    TPolygonList Source;
    Source.Add(TriangleFromVectors(A, B, D));
    Source.Add(*F);

    const auto Check = [](const TFacetRef& G, bool Marked) {
        EXPECT_EQ(G.CornerPoint(0).W, 2.5);
        EXPECT_EQ(G.CornerPoint(0).Tag, 4);
        EXPECT_EQ(G.CornerMarked(0), Marked);
        ASSERT_NE(G.Normal(2), nullptr);
        EXPECT_EQ(G.Normal(2)->Z, 1);
        EXPECT_EQ(G.Normal(0), nullptr);
        EXPECT_EQ(G.GetColor(), clRed);
        EXPECT_TRUE(G.GetOwnColor());
        EXPECT_EQ(G.GetEdgeColor(), clBlue);
        EXPECT_TRUE(G.GetSelected());
    };
    TPolygonList Copies, Moved, Taken;
    Copies.AddCopies(&Source);
    Check(Copies.Polygon(1), false);
    Source.MoveFacetsTo({false, true}, Moved);
    Check(Moved.Polygon(0), true);
    ASSERT_EQ(Source.Count(), 1);
    EXPECT_EQ(Source.Polygon(0)->Normal(2), nullptr);
    Taken.TakeFrom(Moved);
    Check(Taken.Polygon(0), true);
    EXPECT_EQ(Moved.Count(), 0);
}

TEST(TPolygonList, PositionsGivenUpByEditsAreDroppedInTime) {
    // Dragging corners over and over must not grow the mesh: positions no facet uses any more go.
    TPolygonList Mesh;
    for (int I = 0; I < 100; ++I) Mesh.Add(TriangleFromVectors({double(I), 0, 0}, {I + 1.0, 0, 0}, {double(I), 1, 0}));
    int Most = 0;
    for (int Step = 1; Step <= 200; ++Step) {
        for (int I = 0; I < Mesh.Count(); ++I) Mesh.Polygon(I).MoveCorner(2, {double(I), 1, 0.001 * Step});
        Most = std::max(Most, Mesh.VertexCount());
    }
    EXPECT_LT(Most, 4096 + 400);
    Mesh.Delete(0);
    for (int I = 0; I < Mesh.Count(); ++I)
        EXPECT_EQ(CornersOf(*Mesh.Polygon(I)),
                  (std::vector<TMVector>{{I + 1.0, 0, 0}, {I + 2.0, 0, 0}, {I + 1.0, 1, 0.2}}));
}

TEST(TPolygonList, TransformedGivesWhatEachFacetTransformedGives) {
    TPolygonList Mesh;
    Mesh.Add(RichTriangle());
    TPolygon OnlyParameter(0);
    TRPoint Q(TMVector{4, 5, 6});
    Q.T = 0.5;
    OnlyParameter.SetCorner(0, Q);
    OnlyParameter.SetCorner(1, TRPoint(D));
    OnlyParameter.SetCorner(2, TRPoint(C));
    Mesh.Add(OnlyParameter);
    Mesh.Add(QuadFromVectors(A, B, C, D));
    TPolygon Missing;  // no corners given: they count as the origin
    Mesh.Add(Missing);

    const TMMatrix M = MatrixMultiply(MatrixTranslation(1, -2, 3), MatrixRotationAboutAxis({0, 0, 1}, 0.3));
    const auto Moved = Mesh.Transformed(M);
    ASSERT_EQ(Moved->Count(), Mesh.Count());
    for (int I = 0; I < Mesh.Count(); ++I) {
        SCOPED_TRACE(I);
        const auto Expected = TransformedPolygon(*Mesh.Polygon(I), M);
        const TFacetRef Got = Moved->Polygon(I);
        ASSERT_EQ(Got.GetShape(), Expected->GetShape());
        for (int K = 0; K < 4; ++K) {
            ASSERT_EQ(Got.Corner(K) != nullptr, Expected->Corner(K) != nullptr);
            const TRPoint G = Got.CornerPoint(K), E = Expected->CornerPoint(K);
            EXPECT_EQ(G.Vector(), E.Vector());
            EXPECT_EQ(std::tie(G.W, G.T, G.Tag, G.Marked), std::tie(E.W, E.T, E.Tag, E.Marked));
        }
        for (int K = 0; K < 3; ++K) {
            ASSERT_EQ(Got.Normal(K) != nullptr, Expected->Normal(K) != nullptr);
            if (Got.Normal(K)) {
                EXPECT_EQ(*Got.Normal(K), *Expected->Normal(K));
            }
        }
        EXPECT_EQ(std::tuple(Got.GetColor(), Got.GetEdgeColor(), Got.GetOwnColor(), Got.GetSelected()),
                  std::tuple(Expected->Color, Expected->EdgeColor, Expected->OwnColor, Expected->Selected));
    }
    // The copy a mesh takes over keeps all of it but the corner marks.
    TPolygonList Copy;
    Copy.Assign(Mesh);
    EXPECT_FALSE(Copy.Polygon(0)->CornerMarked(0));
    EXPECT_EQ(Copy.Polygon(0)->CornerPoint(0).T, 0.75);
    EXPECT_EQ(CornersOf(*Copy.Polygon(2)), CornersOf(*Mesh.Polygon(2)));
}

TEST(TPolygonList, EveryFacetKeepsItsOwnColoursAmongThousands) {
    TPolygonList Mesh;
    for (int I = 0; I < 5000; ++I) {
        auto F = TriangleFromVectors({double(I), 0, 0}, {I + 1.0, 0, 0}, {double(I), 1, 0});
        F->SetColor(I);
        F->EdgeColor = 4999 - I % 7;
        Mesh.Add(F);
    }
    TPolygonList Copy;
    Copy.AddCopies(&Mesh);
    for (int I = 0; I < 5000; I += 997) {
        EXPECT_EQ(Copy.Polygon(I)->GetColor(), I);
        EXPECT_EQ(Copy.Polygon(I)->GetEdgeColor(), 4999 - I % 7);
    }
}

namespace {

// Whether the positions Mesh keeps are exactly the corners of its facets, judged from the facets:
// each has all its corners (a triangle no fourth), and every position is a corner of one of them.
bool PositionsAreCornersByTheFacets(const TPolygonList& Mesh) {
    std::vector<bool> Used(static_cast<std::size_t>(Mesh.VertexCount()), false);
    for (int I = 0; I < Mesh.Count(); ++I) {
        const TFacetRef F = Mesh.Polygon(I);
        if (F.CornerCount() == 3 && F.VertexNumber(3) >= 0) return false;
        for (int K = 0; K < F.CornerCount(); ++K) {
            if (F.VertexNumber(K) < 0) return false;
            Used[static_cast<std::size_t>(F.VertexNumber(K))] = true;
        }
    }
    return std::all_of(Used.begin(), Used.end(), [](bool U) { return U; });
}

// The box ExtendBoxXYZ gives corner by corner in the facets' order (a corner a facet lacks at the
// origin), and whether two boxes agree bit for bit (a zero's sign and a number that is none too).
TMBox BoxCornerByCorner(const TPolygonList& Mesh) {
    TMBox Box = EmptyBox;
    for (int I = 0; I < Mesh.Count(); ++I) {
        const TFacetRef F = Mesh.Polygon(I);
        for (int K = 0; K < F.CornerCount(); ++K) {
            const TMVector P = F.Corner(K) ? F.Corner(K)->Vector() : TMVector{0, 0, 0};
            ExtendBoxXYZ(Box, P.X, P.Y, P.Z);
        }
    }
    return Box;
}

bool SameBits(const TMBox& A, const TMBox& B) {
    const double Of[2][6] = {{A.Min.X, A.Min.Y, A.Min.Z, A.Max.X, A.Max.Y, A.Max.Z},
                             {B.Min.X, B.Min.Y, B.Min.Z, B.Max.X, B.Max.Y, B.Max.Z}};
    for (int I = 0; I < 6; ++I)
        if (std::bit_cast<std::uint64_t>(Of[0][I]) != std::bit_cast<std::uint64_t>(Of[1][I])) return false;
    return true;
}

}  // namespace

TEST(TPolygonList, SaysItsPositionsAreTheCornersOnlyWhenTheyAre) {
    // Random edits of small meshes on a coarse grid (so that facets share corners): whenever the list
    // says so, the facets agree; and lists built by adding facets say so. After every edit the box
    // is the corners' box.
    for (unsigned Seed = 1; Seed <= 12; ++Seed) {
        std::mt19937 Rng(Seed);
        auto Pick = [&Rng](int N) { return static_cast<int>(Rng() % static_cast<unsigned>(N)); };
        auto Point = [&] { return TMVector{double(Pick(4)), double(Pick(4)), Pick(3) - 1.0}; };
        auto Mesh = std::make_unique<TPolygonList>();
        for (int I = 0; I < 8; ++I) Mesh->Add(TriangleFromVectors(Point(), Point(), Point()));
        ASSERT_TRUE(Mesh->PositionsAreTheCorners());
        for (int Step = 0; Step < 150; ++Step) {
            const int Op = Pick(13);
            const int N = Mesh->Count();
            if (N == 0 || N > 40) {
                Mesh->Clear();
                for (int I = 0; I < 6; ++I) Mesh->Add(QuadFromVectors(Point(), Point(), Point(), Point()));
            } else if (Op == 0) {
                Mesh->Add(TriangleFromVectors(Point(), Point(), Point()));
            } else if (Op == 1) {
                Mesh->Add(QuadFromVectors(Point(), Point(), Point(), Point()));
            } else if (Op == 2) {
                Mesh->Delete(Pick(N));
            } else if (Op == 3) {
                Mesh->Polygon(Pick(N)).MoveCorner(Pick(3), Point());
            } else if (Op == 4) {
                Mesh->Polygon(Pick(N)).SetCorner(Pick(3), TRPoint(Point()));
            } else if (Op == 5) {
                Mesh->Triangulate();
            } else if (Op == 6) {
                auto Copy = std::make_unique<TPolygonList>();
                Copy->Assign(*Mesh);
                Mesh = std::move(Copy);
            } else if (Op == 7) {
                Mesh = Mesh->Transformed(MirrorXZMatrix);
            } else if (Op == 8) {
                std::vector<bool> Take(static_cast<std::size_t>(N));
                for (std::size_t I = 0; I < Take.size(); ++I) Take[I] = Pick(2) == 0;
                auto Target = std::make_unique<TPolygonList>();
                Mesh->MoveFacetsTo(Take, *Target);
                if (Pick(2) == 0) Mesh = std::move(Target);
            } else if (Op == 9) {
                auto Other = std::make_unique<TPolygonList>();
                Other->Add(TriangleFromVectors(Point(), Point(), Point()));
                Other->TakeFrom(*Mesh);
                Mesh = std::move(Other);
            } else if (Op == 10) {
                FlipPolygon(Mesh->Polygon(Pick(N)));
            } else if (Op == 11) {
                TPolygon Short;
                Short.SetCorner(0, TRPoint(Point()));
                Short.SetCorner(1, TRPoint(Point()));
                Mesh->Add(Short);
            } else {
                Mesh = ClipPolygonsByPlane(*Mesh, Pick(2), {{1, 0, 0}, 1.5});
            }
            if (Mesh->PositionsAreTheCorners()) {
                ASSERT_TRUE(PositionsAreCornersByTheFacets(*Mesh)) << "seed " << Seed << " step " << Step << " op " << Op;
            }
            ASSERT_TRUE(SameBits(Mesh->Extents(), BoxCornerByCorner(*Mesh))) << "seed " << Seed << " step " << Step << " op " << Op;
        }
    }
    TPolygonList Fresh;
    const TMVector Points[] = {A, B, C, D};
    const std::uint32_t Corners[] = {0, 1, 2, 0, 2, 3};
    Fresh.AddFreshTriangles(Points, 4, Corners, 2);
    const double XYZ[] = {0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
    Fresh.AddFresh(4, XYZ);
    EXPECT_TRUE(Fresh.PositionsAreTheCorners());
}

// The box of the corners wherever the list keeps its positions in another order than its facets
// reach them: which of two equal zeros a side keeps, and where a coordinate that is no number leaves
// it, are those of the corners taken in the facets' order.
TEST(TPolygonList, BoxIsTheCornersInTheFacetsOrder) {
    const double Nan = std::nan("");
    struct TCase {
        const char* Name;
        std::vector<TMVector> Points;
    };
    const std::vector<TCase> Cases = {
        {"plain", {{0, 0, 0}, {3, 1, 2}, {1, 4, -1}, {-2, 1, 5}, {2, -3, 1}, {1, 1, 1}}},
        {"zeros of both signs at a side", {{-0.0, 1, 0}, {1, -0.0, 0}, {1, 1, -0.0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}},
        {"zeros of both signs at the top", {{-1, 0, 0}, {-2, -0.0, -1}, {-1, -1, -0.0}, {-1, 1, 0}, {-2, 0, -1}, {0.0, 0, -2}}},
        {"a coordinate that is no number", {{0, 0, 0}, {1, Nan, 0}, {0, 1, 2}, {5, 0, 0}, {0, 6, 0}, {0, 0, 7}}},
        {"infinities", {{0, 0, 0}, {HUGE_VAL, 1, 0}, {0, -HUGE_VAL, 2}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TPolygonList InOrder;
        const std::uint32_t Corners[] = {0, 1, 2, 3, 4, 5};
        InOrder.AddFreshTriangles(Case.Points.data(), Case.Points.size(), Corners, 2);
        EXPECT_TRUE(SameBits(InOrder.Extents(), BoxCornerByCorner(InOrder)));
        // The same positions, the facets reaching them the other way round.
        const std::uint32_t Same[] = {0, 1, 2, 3, 4, 5}, Backwards[] = {5, 4, 3, 2, 1, 0};
        TPolygonList Reordered;
        Reordered.AssignTriangles(InOrder, Same, 6, Backwards, 2);
        ASSERT_TRUE(Reordered.PositionsAreTheCorners());
        EXPECT_TRUE(SameBits(Reordered.Extents(), BoxCornerByCorner(Reordered)));
    }
}

// Triangles made on another list's positions, renumbered: every position lands at its new number,
// a position no facet uses among them (so the list no longer says its positions are its corners),
// the triangles' corners are the numbers given, and a triangle added afterwards finds the positions
// it shares with them. Made from the list itself, the same.
TEST(TPolygonList, TrianglesOnAnotherListsPositionsRenumbered) {
    // A fan of six round a centre, and a spike with a corner of its own taken out again.
    TPolygonList Mesh;
    auto Ring = [](int K) { return TMVector{std::cos(K * 1.047), std::sin(K * 1.047), 0.1 * K}; };
    for (int K = 0; K < 6; ++K) Mesh.Add(TriangleFromVectors({0, 0, 0}, Ring(K), Ring((K + 1) % 6)));
    Mesh.Add(TriangleFromVectors({0, 0, 0}, Ring(0), {0, 0, 5}));
    Mesh.Delete(6);
    const int Positions = Mesh.VertexCount();
    ASSERT_EQ(Positions, 8);
    ASSERT_FALSE(Mesh.PositionsAreTheCorners());
    // Position V goes to 7 - V; each triangle turned to begin at its corner I % 3.
    std::vector<std::uint32_t> NewNumbers(8);
    for (std::uint32_t V = 0; V < 8; ++V) NewNumbers[V] = 7 - V;
    std::vector<std::uint32_t> Corners;
    for (int I = 0; I < 6; ++I)
        for (int K = 0; K < 3; ++K) Corners.push_back(NewNumbers[static_cast<std::size_t>(Mesh.Polygon(I).VertexNumber((I + K) % 3))]);
    for (const bool Itself : {false, true}) {
        TPolygonList Copy, Got;
        Copy.Assign(Mesh);
        TPolygonList& Made = Itself ? Copy : Got;
        Made.AssignTriangles(Copy, NewNumbers.data(), 8, Corners.data(), 6);
        ASSERT_EQ(Made.Count(), 6) << Itself;
        ASSERT_EQ(Made.VertexCount(), Positions) << Itself;
        for (int V = 0; V < Positions; ++V) EXPECT_EQ(Made.Vertex(7 - V).Vector(), Mesh.Vertex(V).Vector()) << V;
        EXPECT_FALSE(Made.PositionsAreTheCorners()) << Itself;
        for (int I = 0; I < 6; ++I) {
            const TFacetRef F = Made.Polygon(I);
            ASSERT_EQ(F.CornerCount(), 3);
            for (int K = 0; K < 3; ++K) {
                EXPECT_EQ(F.VertexNumber(K), static_cast<int>(Corners[static_cast<std::size_t>(3 * I + K)])) << I << " " << K;
                EXPECT_EQ(F.Corner(K)->Vector(), Mesh.Polygon(I).Corner((I + K) % 3)->Vector()) << I << " " << K;
            }
        }
        Made.Add(TriangleFromVectors(Ring(1), Ring(2), {2, 2, 2}));
        EXPECT_EQ(Made.VertexCount(), Positions + 1) << Itself;
        EXPECT_EQ(Made.Polygon(6).VertexNumber(0), Made.Polygon(0).VertexNumber(Made.Polygon(0).Corner(1)->Vector() == Ring(1) ? 1 : 2)) << Itself;
    }
}

// Positions alike bit for bit, given one number, are kept once: two triangles that share an edge
// each on positions of their own (flattened onto one plane) come out sharing two positions, and a
// triangle added at one of them finds it.
TEST(TPolygonList, TrianglesOnPositionsAlikeShareThem) {
    TPolygonList Apart;
    const double XYZ[2][9] = {{0, 0, 0, 1, 0, 0, 0, 1, 0}, {1, 0, 1, 1, 1, 0, 0, 1, 1}};
    for (const auto& T : XYZ) Apart.AddFresh(3, T);
    const auto Flat = Apart.Transformed(MatrixScaling(1, 1, 0));
    const TPolygonList& Mesh = *Flat;
    ASSERT_EQ(Mesh.VertexCount(), 6);
    // (1, 0, 0) and (0, 1, 0) are positions 1 and 3, and 2 and 5.
    const std::uint32_t NewNumbers[6] = {0, 1, 2, 1, 3, 2};
    const std::uint32_t Corners[6] = {0, 1, 2, 1, 3, 2};
    TPolygonList Made;
    Made.AssignTriangles(Mesh, NewNumbers, 4, Corners, 2);
    ASSERT_EQ(Made.Count(), 2);
    ASSERT_EQ(Made.VertexCount(), 4);
    for (int I = 0; I < 2; ++I)
        for (int K = 0; K < 3; ++K) EXPECT_EQ(Made.Polygon(I).Corner(K)->Vector(), Mesh.Polygon(I).Corner(K)->Vector()) << I << " " << K;
    Made.Add(TriangleFromVectors({1, 0, 0}, {2, 0, 0}, {1, 1, 0}));
    EXPECT_EQ(Made.VertexCount(), 5);
    EXPECT_EQ(Made.Polygon(2).VertexNumber(0), 1);
    EXPECT_EQ(Made.Polygon(2).VertexNumber(2), 3);
}
