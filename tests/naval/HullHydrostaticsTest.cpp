// The three roads to a hull's hydrostatics, on the hulls of the golden cases "hydrostatics-wigley" (the
// Wigley hull as an exact bicubic surface, L 100, B 10, T 6.25), "hydrostatics-halvorn" (the ship
// hull-lines generator's default hull), "tarvo-hull-create" (the fitted parametric hull it saves) and
// "xtsurface-hull" (a curve-network surface on stations, keel, stem, sternpost and sheer, as loaded, so
// that the hull queries generate it): from the calculation sections, through the hydrostatic table,
// and from the facets below each waterplane, checked against each other and, for the Wigley hull,
// against its closed form at the design draught.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "document/GeoFace.h"
#include "startup/RegisterClasses.h"
#include "foundation/PolyList.h"
#include "foundation/Polygon.h"
#include "foundation/VkMaths.h"
#include "platform/Menu.h"
#include "naval/GPList.h"
#include "naval/HullMeshes.h"
#include "naval/HullSelection.h"
#include "naval/LargestSectionOracle.h"
#include "naval/MeshDraughts.h"
#include "naval/HydroTable.h"
#include "naval/VkHydro.h"

namespace sarnova::test {
namespace {

constexpr double L = 100, B = 10, T = 6.25;

// The hull NAME of the golden case's document (input.geo unless named), selected, with the facets its
// sections are cut from.
class GoldenHull {
public:
    GoldenHull(const std::string& Case, const std::string& Name, const std::string& File = "input.geo") {
        RegisterGeometryClasses();
        Doc.LoadFromFile(std::filesystem::path(SARNOVA_SOURCE_DIR) / "tests" / "golden" / Case / File);
        TGeometry* Hull = Doc.FindByName(Name);
        if (Hull == nullptr) return;
        Hull->SetSelected(true);
        Query = HullQuery();
        Hull->Query(*Query);
        if (Query->Count() == 1) Facets = HullSurfaceFacets(HullObjectOfItem(Query->Item(0)));
    }

    TGeometryInterface Doc;
    std::unique_ptr<TGeometryQuery> Query;
    std::unique_ptr<TPolygonList> Facets;
};

void ExpectWithin(double Got, double Want, double Fraction, const std::string& What, double Draught) {
    EXPECT_NEAR(Got, Want, std::fabs(Want) * Fraction) << What << " at draught " << Draught;
}

// The sections through HydrostaticSummary, the hydrostatic table's rows and the facets below each
// waterplane, from light to deep. The wetted area and the coefficients are left out: the sections take
// the area from their girths, which leave out the hull's slope along its length, and each road has its
// own waterline length.
TEST(HullHydrostatics, SectionsTableAndMeshAgreeFromLightToDeep) {
    const struct {
        const char* Case;
        const char* Name;
        const char* Draughts;
        const char* File;
    } Hulls[] = {{"hydrostatics-wigley", "Wigley", "(1.25, 6.25, 1.25)", "input.geo"},
                 {"hydrostatics-halvorn", "Ship", "(1, 6, 1), 4.172", "input.geo"},
                 {"tarvo-hull-create", "TarvoHull1", "(0.8, 4.8, 0.8)", "expected.geo"},
                 {"xtsurface-hull", "XTSurface1", "(1, 5, 1)", "expected.geo"}};
    for (const auto& H : Hulls) {
        SCOPED_TRACE(H.Case);
        GoldenHull Hull(H.Case, H.Name, H.File);
        ASSERT_NE(Hull.Facets, nullptr);
        const std::unique_ptr<TPolylineList> Sections = CalculationSectionsOfSelection(&Hull.Doc);
        ASSERT_NE(Sections, nullptr);
        // The facets are the starboard half; with their mirror image the mesh road gives the
        // metacentric radii too.
        TPolygonList Whole;
        Whole.AddCopies(Hull.Facets.get());
        auto Port = Hull.Facets->Transformed(MirrorXZMatrix);
        Port->FlipNormals();
        Whole.AddCopies(Port.get());

        const std::vector<double> Draughts = DraughtsFromText(H.Draughts);
        ASSERT_GE(Draughts.size(), 5u);
        THydrostaticsTable Table;
        Table.Reset();
        for (double D : Draughts) {
            THydrostaticsData FromSections;
            ResetHydrostatics(FromSections);
            Sections->HydrostaticSummary(WaterplaneAtDraught(D), FromSections);
            THydrostaticsData Row;
            HydrostaticsAtDraught(*Sections, D, Row);
            Table.AddRecord(Row);
            THydrostaticsData FromMesh;
            ResetHydrostatics(FromMesh);
            MeshHydrostatics(*ClipPolygonsByPlane(Whole, 0, WaterplaneAtDraught(D)), FromMesh);

            EXPECT_NEAR(FromSections.Draught, D, 1e-9);
            // A hull that answers with no facets would agree with itself at nothing.
            EXPECT_GT(FromSections.Volume, 0) << "at draught " << D;
            const std::pair<double THydrostaticsData::*, const char*> Compared[] = {
                {&THydrostaticsData::Volume, "volume"},    {&THydrostaticsData::Displacement, "displacement"},
                {&THydrostaticsData::LCB, "LCB"},          {&THydrostaticsData::VCB, "VCB"},
                {&THydrostaticsData::BMT, "BMT"},          {&THydrostaticsData::BML, "BML"},
                {&THydrostaticsData::WaterPlanArea, "WPA"}, {&THydrostaticsData::LCF, "LCF"}};
            for (auto [Field, What] : Compared) {
                ExpectWithin(FromMesh.*Field, FromSections.*Field, 0.01, What, D);
                EXPECT_EQ(Row.*Field, FromSections.*Field) << What << " in the table at draught " << D;
            }
        }
        // One row per draught after the labels, the draught first.
        ASSERT_EQ(Table.RowCount(), static_cast<int>(Draughts.size()) + 1);
        for (std::size_t I = 0; I < Draughts.size(); ++I)
            EXPECT_EQ(Table.GetCellValue(0, static_cast<int>(I) + 1), TCellValue(Draughts[I]));
    }
}

TEST(HullHydrostatics, WigleyHullAtItsDesignDraughtMatchesTheClosedForm) {
    GoldenHull Hull("hydrostatics-wigley", "Wigley");
    ASSERT_NE(Hull.Facets, nullptr);
    const std::unique_ptr<TPolylineList> Sections = CalculationSectionsOfSelection(&Hull.Doc);
    THydrostaticsData R;
    HydrostaticsAtDraught(*Sections, T, R);
    ExpectWithin(R.Volume, 4 * L * B * T / 9, 0.005, "V = 4LBT/9", T);
    ExpectWithin(R.VCB, 5 * T / 8, 0.005, "KB = 5T/8", T);
    ExpectWithin(R.BMT, 3 * B * B / (35 * T), 0.005, "BMt = 3B^2/(35T)", T);
    ExpectWithin(R.CB, 4.0 / 9, 0.005, "CB", T);
    for (double C : {R.CP, R.CWP}) ExpectWithin(C, 2.0 / 3, 0.005, "CP and CWP", T);
    EXPECT_NEAR(R.LCB, L / 2, 0.05);

    THydrostaticsData M;
    ResetHydrostatics(M);
    MeshHydrostatics(*ClipPolygonsByPlane(*Hull.Facets, 0, WaterplaneAtDraught(T)), M);
    ExpectWithin(M.Volume, 4 * L * B * T / 9, 0.005, "mesh V", T);
    ExpectWithin(M.VCB, 5 * T / 8, 0.005, "mesh KB", T);
}

// The triangles of a facet list, a quadrilateral as its triangles 0 1 2 and 0 2 3.
TTriangles TrianglesOf(const TPolygonList& M) {
    TTriangles R;
    for (int I = 0; I < M.Count(); ++I) {
        const TFacetRef F(M, I);
        auto C = [&F](int K) { return PolygonCornerOrOrigin(F, K).Vector(); };
        R.push_back({C(0), C(1), C(2)});
        if (F.CornerCount() == 4) R.push_back({C(0), C(2), C(3)});
    }
    return R;
}

// Every corner moved by 1e-12 of its place, by its own amount along each axis (drawn from Seed and the
// corner, so that corners the triangles share stay shared), as another evaluation of the same surface
// at the level of rounding moves it.
TTriangles Jiggled(TTriangles Body, std::uint64_t Seed) {
    auto Mix = [](std::uint64_t Z) {
        Z = (Z ^ (Z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        Z = (Z ^ (Z >> 27)) * 0x94d049bb133111ebULL;
        return Z ^ (Z >> 31);
    };
    auto Bits = [](double D) {
        std::uint64_t B;
        std::memcpy(&B, &D, sizeof B);
        return B;
    };
    for (auto& Tri : Body)
        for (TMVector& P : Tri) {
            std::uint64_t H = Mix(Seed + Mix(Bits(P.X) + Mix(Bits(P.Y) + Mix(Bits(P.Z)))));
            for (double* C : {&P.X, &P.Y, &P.Z}) {
                H = Mix(H);
                *C *= 1 + 1e-12 * (static_cast<double>(H % 2000001) / 1e6 - 1);
            }
        }
    return Body;
}

std::unique_ptr<TPolygonList> MeshOf(const TTriangles& Body) {
    auto M = std::make_unique<TPolygonList>();
    for (const auto& Tri : Body) M->Add(TriangleFromVectors(Tri[0], Tri[1], Tri[2]));
    return M;
}

// A Wigley hull 60 long whose rows of corners up the side lean to and fro along the length by up to
// 0.02 mm: the edges up its side run nearly, not quite, across the ship, as those of a
// curve-network surface do between its stations.
TTriangles LeaningWigley() {
    constexpr double L = 60, B = 8, T = 5;
    constexpr int NX = 30, NZ = 12;
    auto P = [&](int I, int J, double Side) {
        const double Z = T * J / NZ, U = 2 * (I / double(NX)) - 1, W = (Z - T) / T;
        const double Lean = I == 0 || I == NX ? 0 : 2e-5 * std::sin(1.7 * J + 0.9 * I);
        return TMVector{L / 2 * U + Lean, Side * B / 2 * (1 - U * U) * (1 - W * W), Z};
    };
    TTriangles R;
    for (double Side : {1.0, -1.0})
        for (int I = 0; I < NX; ++I)
            for (int J = 0; J < NZ; ++J) {
                TMVector A = P(I, J, Side), B1 = P(I, J + 1, Side), C = P(I + 1, J + 1, Side), D = P(I + 1, J, Side);
                if (Side < 0) std::swap(B1, D);
                R.push_back({A, B1, C});
                R.push_back({A, C, D});
            }
    return R;
}

// A hull's corners moved at the level of rounding move its largest section, CM and CP at that level
// only, on both facet roads (the hull object's draught tables and the facets clipped at the
// waterplane), and the
// largest section stays the largest of the body's sections, against a plain measure of them. The
// curve-network hull's facets run nearly across the ship between its stations: there a rounding-level
// change once moved its CM from 0.521 to 0.927.
TEST(HullHydrostatics, TheLargestSectionHoldsWhenTheCornersMoveAtRounding) {
    struct TKind {
        const char* Name;
        TTriangles Body;
        std::vector<double> Draughts;
    };
    GoldenHull Surface("xtsurface-hull", "XTSurface1", "expected.geo");
    ASSERT_NE(Surface.Facets, nullptr);
    // The surface is the starboard half: with its mirror image, the whole body.
    TTriangles Whole = TrianglesOf(*Surface.Facets);
    for (std::size_t I = 0, N = Whole.size(); I < N; ++I) {
        auto [A, B1, C] = Whole[I];
        for (TMVector* P : {&A, &B1, &C}) P->Y = -P->Y;
        Whole.push_back({A, C, B1});
    }
    const TKind Kinds[] = {{"curve-network surface hull", Whole, {1, 3}},
                           {"leaning Wigley hull", LeaningWigley(), {0.7, 3.1}},
                           {"flared hull", FlaredHullTriangles(24, 21), {2.0137, 6.0137}}};
    for (const TKind& Kind : Kinds) {
        SCOPED_TRACE(Kind.Name);
        std::vector<THydrostaticsData> First;
        for (const std::uint64_t Seed : {0, 1, 2}) {
            const TTriangles Body = Seed == 0 ? Kind.Body : Jiggled(Kind.Body, Seed);
            const auto Mesh = MeshOf(Body);
            // The draught tables of the hull object, on the facets as they stand.
            const TMeshDraughts Table(*Mesh, true);
            for (std::size_t D = 0; D < Kind.Draughts.size(); ++D) {
                const double Draught = Kind.Draughts[D];
                THydrostaticsData R;
                ASSERT_TRUE(Table.AtDraught(Draught, R));
                const double Want = SweptLargestSection(Body, Draught);
                EXPECT_NEAR(R.MaxSectionArea, Want, 1e-9 * Want) << "seed " << Seed << " at " << Draught;
                // The facets clipped take the top of what they keep for the waterplane.
                const auto Clipped = ClipPolygonsByPlane(*Mesh, 0, WaterplaneAtDraught(Draught));
                THydrostaticsData C;
                ResetHydrostatics(C);
                MeshHydrostatics(*Clipped, C);
                const double WantClipped = SweptLargestSection(TrianglesOf(*Clipped), Clipped->Extents().Max.Z);
                EXPECT_NEAR(C.MaxSectionArea, WantClipped, 1e-9 * WantClipped) << "clipped, seed " << Seed << " at " << Draught;
                if (Seed == 0) {
                    First.push_back(R);
                    continue;
                }
                for (auto [Field, What] : {std::pair{&THydrostaticsData::MaxSectionArea, "largest section"},
                                           std::pair{&THydrostaticsData::CM, "CM"}, std::pair{&THydrostaticsData::CP, "CP"}})
                    EXPECT_NEAR(R.*Field, First[D].*Field, 1e-9 * First[D].*Field) << What << ", seed " << Seed << " at " << Draught;
            }
        }
    }
}

// The curve-network hull's popup command adds its sections to the document, and these sections, chosen
// as the hull, give the hydrostatics of the surface.
TEST(HullHydrostatics, CurveNetworkHullSectionsFromItsPopupMenuAnswerAsTheHull) {
    GoldenHull Hull("xtsurface-hull", "XTSurface1", "expected.geo");
    ASSERT_NE(Hull.Facets, nullptr);
    const std::unique_ptr<TPolylineList> FromSurface = CalculationSectionsOfSelection(&Hull.Doc);
    ASSERT_NE(FromSurface, nullptr);
    const int Before = Hull.Doc.Count();
    TMenuItem* Item = Hull.Doc.SingleSelection()->PopupMenu()->Find("Create Calculation Sections");
    ASSERT_NE(Item, nullptr);
    Item->Click();
    ASSERT_EQ(Hull.Doc.Count(), Before + 1);
    auto* Sections = dynamic_cast<TGeoPList*>(&Hull.Doc.Items(Before));
    ASSERT_NE(Sections, nullptr);

    Hull.Doc.ClearSelection();
    Sections->SetSelected(true);
    const std::unique_ptr<TPolylineList> FromList = CalculationSectionsOfSelection(&Hull.Doc);
    ASSERT_NE(FromList, nullptr);
    for (double D : {1.0, 4.0}) {
        THydrostaticsData Want, Got;
        HydrostaticsAtDraught(*FromSurface, D, Want);
        HydrostaticsAtDraught(*FromList, D, Got);
        ASSERT_GT(Want.Volume, 0);
        ExpectWithin(Got.Volume, Want.Volume, 0.01, "volume", D);
        ExpectWithin(Got.LCB, Want.LCB, 0.01, "LCB", D);
        ExpectWithin(Got.VCB, Want.VCB, 0.01, "VCB", D);
        ExpectWithin(Got.BMT, Want.BMT, 0.01, "BMT", D);
    }
}

}  // namespace
}  // namespace sarnova::test
