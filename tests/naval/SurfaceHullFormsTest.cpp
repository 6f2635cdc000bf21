// Hulls drawn as one B-spline surface that is exactly a polyhedron: hard-chine sections of straight
// spans, the chines either knots of full multiplicity less one or knuckles of coincident control
// points, the ends transoms raked either way or upright and left open, the deck open and the centre
// plane open (a starboard half). Both roads the program takes from a surface, its facets and its
// calculation sections, are held against the exact figures of the closed polyhedron from the plain
// reference in PolyhedronOracle.h: the facets must follow every crease and close each transom by its
// plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "PolyhedronOracle.h"
#include "foundation/Errors.h"
#include "foundation/PolyList.h"
#include "naval/CalcSections.h"
#include "naval/HullHydrostatics.h"
#include "naval/VkHydro.h"
#include "surfaces/BSurface.h"
#include "surfaces/SurfaceList.h"

namespace sarnova::test {
namespace {

using TCorner = std::array<double, 2>;  // (y, z) of a half section, keel first

enum class TCrease { DoubleKnot, Knuckle };

struct TSurfaceHull {
    std::string Name;
    // Keel on the centre plane, chines, sheer: straight spans between them.
    std::vector<TCorner> Half;
    TCrease Crease;
    // The ends: x = Aft + AftRake z and x = Fore + ForeRake z; a row at Middle between them.
    double Aft, AftRake, Middle, Fore, ForeRake;
    // The figures the calculation sections cannot give to 0.1 % although no note names them, with
    // the reason: held only to a few per cent.
    std::vector<std::string> SectionsUnsure = {};
    std::string Why = {};
};

double XAt(double X0, double Rake, double Z) { return X0 + Rake * Z; }

using TRow = std::array<double, 2>;  // x = [0] + [1] z

// The surface: across (u) the half section, quadratic with straight spans; along (v) the rows (by
// default the three of the hull) of order 2.
std::unique_ptr<TBSplineSurface> Surface(const TSurfaceHull& H, std::vector<TRow> Rows = {}) {
    if (Rows.empty()) Rows = {{H.Aft, H.AftRake}, {H.Middle, 0}, {H.Fore, H.ForeRake}};
    const int NV = static_cast<int>(Rows.size());
    std::vector<TCorner> U;
    const std::size_t M = H.Half.size() - 1;  // spans
    auto Mid = [](const TCorner& A, const TCorner& B) { return TCorner{(A[0] + B[0]) / 2, (A[1] + B[1]) / 2}; };
    U.push_back(H.Half[0]);
    for (std::size_t K = 0; K < M; ++K) {
        U.push_back(Mid(H.Half[K], H.Half[K + 1]));
        U.push_back(H.Half[K + 1]);
        // A knuckle is the corner's control point twice over.
        if (H.Crease == TCrease::Knuckle && K + 1 < M) U.push_back(H.Half[K + 1]);
    }
    const int NU = static_cast<int>(U.size());
    auto S = std::make_unique<TBSplineSurface>(NU, NV);
    S->SetSize(NU, NV);
    S->SetOrderU(3);
    S->SetOrderV(2);
    for (int I = 0; I < NU; ++I)
        for (int J = 0; J < NV; ++J)
            S->Point(I, J).SetXYZ(XAt(Rows[static_cast<std::size_t>(J)][0], Rows[static_cast<std::size_t>(J)][1],
                                      U[static_cast<std::size_t>(I)][1]),
                                  U[static_cast<std::size_t>(I)][0], U[static_cast<std::size_t>(I)][1]);
    S->UpdateKnots();
    if (H.Crease == TCrease::DoubleKnot) {
        // 0 0 0, each corner twice, the end three times.
        S->KnotType = ktNonUniform;
        std::vector<double> Knots{0, 0, 0};
        for (std::size_t K = 1; K < M; ++K) Knots.insert(Knots.end(), {double(K), double(K)});
        Knots.insert(Knots.end(), {double(M), double(M), double(M)});
        for (std::size_t K = 0; K < Knots.size(); ++K) S->SetKnotU(static_cast<int>(K) + 1, Knots[K]);
        for (int K = 0; K < NV + 2; ++K) S->SetKnotV(K + 1, std::clamp(K - 1, 0, NV - 1));
        S->UpdateKnots();
    }
    return S;
}

// The closed polyhedron of a whole section (anticlockwise seen from forward) on three rows, the sides
// joined as PolyhedronOracle's Loft joins them, each end closed by its plane outline.
polyoracle::Body OracleOf(const std::vector<TCorner>& Whole, const std::array<TRow, 3>& Rows) {
    const std::size_t N = Whole.size();
    polyoracle::Body B;
    for (const auto& Row : Rows)
        for (const TCorner& P : Whole) B.AddPoint(XAt(Row[0], Row[1], P[1]), P[0], P[1]);
    auto Id = [N](std::size_t I, std::size_t J) { return static_cast<int>(I * N + J % N); };
    for (std::size_t I = 0; I < 2; ++I)
        for (std::size_t J = 0; J < N; ++J) {
            B.AddFacet({Id(I, J), Id(I + 1, J + 1), Id(I + 1, J)});
            B.AddFacet({Id(I, J), Id(I, J + 1), Id(I + 1, J + 1)});
        }
    std::vector<int> AftEnd, ForeEnd;
    for (std::size_t J = 0; J < N; ++J) {
        AftEnd.push_back(Id(0, N - 1 - J));
        ForeEnd.push_back(Id(2, J));
    }
    B.AddFacet(AftEnd);
    B.AddFacet(ForeEnd);
    return B;
}

// The hull's: the whole section starboard up, across the deck, port down.
polyoracle::Body Oracle(const TSurfaceHull& H) {
    std::vector<TCorner> Whole = H.Half;
    for (std::size_t K = H.Half.size() - 1; K >= 1; --K) Whole.push_back({-H.Half[K][0], H.Half[K][1]});
    return OracleOf(Whole, {TRow{H.Aft, H.AftRake}, TRow{H.Middle, 0}, TRow{H.Fore, H.ForeRake}});
}

std::vector<TSurfaceHull> Hulls() {
    return {
        // A barge with a deadrise of 12 degrees, its chine a double knot, the transom raked aft.
        {"one chine as a double knot, transom raked aft",
         {{0, 0}, {4.5, 0.957}, {4.5, 4.5}},
         TCrease::DoubleKnot,
         0,
         -0.6,
         18,
         36,
         0,
         {"BML"},
         "at 1 % of the depth the waterplane's ends lie between stations: -0.11 %"},
        // Two chines, an undercut transom and a raked bow.
        {"two chines as double knots, transom raked forward, bow raked",
         {{0, 0}, {2.2, 0.5}, {3.6, 1.6}, {4, 3.5}},
         TCrease::DoubleKnot,
         2,
         0.8,
         15,
         28,
         1.2,
         {}},
        // The chine a knuckle of coincident control points, upright ends.
        {"one knuckle line, upright ends", {{0, 0}, {3, 1.1}, {3.4, 3}}, TCrease::Knuckle, 0, 0, 12, 24, 0},
        // Two knuckles, rakes of 1.5 aft and 0.4 under the bow.
        {"two knuckle lines, steep rake aft, bow raked back",
         {{0, 0}, {1.5, 0.2}, {3.2, 1.4}, {3.2, 3.2}},
         TCrease::Knuckle,
         0,
         -1.5,
         14,
         30,
         -0.4,
         {}},
    };
}

struct TRoad {
    const char* Name;
    bool Sections;
};

// A hull's surface with both roads the program takes from it, and the polyhedron it is.
struct TRoads {
    explicit TRoads(const TSurfaceHull& H)
        : Drawn(Surface(H)), Body(Oracle(H)), Facets(THullObject{static_cast<TSurface*>(Drawn.get())}, "Hull"),
          Cut(CalculationSectionsOf(THullObject{static_cast<TSurface*>(Drawn.get())})) {}
    std::unique_ptr<TBSplineSurface> Drawn;
    polyoracle::Body Body;
    THullHydrostatics Facets;
    std::unique_ptr<TPolylineList> Cut;
};

TEST(SurfaceHullForms, CreasesAndOpenTransomsGiveThePolyhedronsFigures) {
    for (const TSurfaceHull& H : Hulls()) {
        const TRoads Roads(H);
        const polyoracle::Body& Body = Roads.Body;
        const THullHydrostatics& Facets = Roads.Facets;
        TPolylineList* Cut = Roads.Cut.get();
        ASSERT_NE(Cut, nullptr);
        const TMBox Box = Facets.Extents();
        const double L = Box.Max.X - Box.Min.X, D = Box.Max.Z - Box.Min.Z;
        for (double Fraction : {0.01, 0.2, 0.5, 0.9}) {
            const double T = Box.Min.Z + Fraction * D;
            const polyoracle::Figures W = polyoracle::Hydrostatics(Body, T);
            for (const TRoad Road : {TRoad{"facets", false}, TRoad{"sections", true}}) {
                SCOPED_TRACE(H.Name + ", " + Road.Name + ", draught at " + std::to_string(Fraction) + " of the depth");
                THydrostaticsData R;
                ResetHydrostatics(R);
                if (Road.Sections)
                    Cut->HydrostaticSummary({{0, 0, 1}, T}, R);
                else
                    Facets.AtDraught(T, R);
                // The facets are the polyhedron itself; the sections are cut from them at stations
                // of their own, and a figure they cannot give to a thousandth is named in the note
                // or in the row.
                const double Tight = Road.Sections ? 1e-3 : 1e-6;
                auto Within = [&](const char* Figure, const char* NoteWord) {
                    if (!Road.Sections) return Tight;
                    const bool Named = R.Note.find(NoteWord) != std::string::npos ||
                                       std::find(H.SectionsUnsure.begin(), H.SectionsUnsure.end(), Figure) !=
                                           H.SectionsUnsure.end();
                    return Named ? 0.15 : Tight;
                };
                EXPECT_NEAR(R.Volume, W.Volume, Within("volume", "Volume") * W.Volume) << "volume";
                EXPECT_NEAR(R.LCB, W.LCB, Within("LCB", "Volume") * L) << "LCB";
                EXPECT_NEAR(R.VCB, W.VCB, Within("VCB", "Volume") * D) << "VCB";
                EXPECT_NEAR(R.WaterPlanArea, W.WaterplaneArea, Within("WPA", "Waterplane") * W.WaterplaneArea) << "WPA";
                EXPECT_NEAR(R.LCF, W.LCF, Within("LCF", "Waterplane") * L) << "LCF";
                EXPECT_NEAR(R.BMT, W.BMT, Within("BMT", "Waterplane") * W.BMT) << "BMT";
                EXPECT_NEAR(R.BML, W.BML, Within("BML", "Waterplane") * W.BML) << "BML";
                EXPECT_NEAR(R.WettedArea, W.WettedArea, Within("wetted area", "Wetted area") * W.WettedArea)
                    << "wetted area";
            }
        }
    }
}

// The same hulls drawn as a list of B-spline surfaces, the length cut into two or three pieces: the seams are shared and stay as they are, the
// transoms no other surface meets are closed by their planes, and the facets give the polyhedron's
// figures.
TEST(SurfaceHullForms, AHullOfSeveralSurfacesHasItsOpenEndsClosedButNotItsSeams) {
    for (const TSurfaceHull& H : Hulls())
        for (int Pieces : {2, 3}) {
            SCOPED_TRACE(H.Name + ", " + std::to_string(Pieces) + " surfaces");
            // Rows between the ends lie on the straight lines from the aft end to the middle row
            // and from the middle row to the fore end.
            auto Row = [&H](double T) -> TRow {
                if (T <= 0.5) return {H.Aft + (H.Middle - H.Aft) * 2 * T, H.AftRake * (1 - 2 * T)};
                return {H.Middle + (H.Fore - H.Middle) * (2 * T - 1), H.ForeRake * (2 * T - 1)};
            };
            const std::vector<std::vector<double>> Cuts =
                Pieces == 2 ? std::vector<std::vector<double>>{{0, 0.5}, {0.5, 1}}
                            : std::vector<std::vector<double>>{{0, 0.25, 0.5}, {0.5, 0.75}, {0.75, 1}};
            TBSplineSurfaceList List;
            for (const auto& Piece : Cuts) {
                std::vector<TRow> Rows;
                for (double T : Piece) Rows.push_back(Row(T));
                List.AddSurface(Surface(H, Rows));
            }
            const polyoracle::Body Body = Oracle(H);
            TSurfaces* Object = &List;
            const THullHydrostatics Facets(THullObject{Object}, "Hull");
            const TMBox Box = Facets.Extents();
            const double L = Box.Max.X - Box.Min.X, D = Box.Max.Z - Box.Min.Z;
            for (double Fraction : {0.2, 0.9}) {
                const double T = Box.Min.Z + Fraction * D;
                const polyoracle::Figures W = polyoracle::Hydrostatics(Body, T);
                THydrostaticsData R;
                Facets.AtDraught(T, R);
                EXPECT_NEAR(R.Volume, W.Volume, 1e-6 * W.Volume) << "volume at " << Fraction;
                EXPECT_NEAR(R.LCB, W.LCB, 1e-6 * L) << "LCB at " << Fraction;
                EXPECT_NEAR(R.WaterPlanArea, W.WaterplaneArea, 1e-6 * W.WaterplaneArea) << "WPA at " << Fraction;
                EXPECT_NEAR(R.WettedArea, W.WettedArea, 1e-6 * W.WettedArea) << "wetted area at " << Fraction;
            }
        }
}

// An open end that no plane closes (a transom bent in plan, or one swept so that its plane does not
// stand across the ship) is not integrated as if the water stopped at its edge: every draught that
// puts it under water is refused, naming the end.
TEST(SurfaceHullForms, AnOpenEndNoPlaneClosesIsRefusedByName) {
    struct TCase {
        const char* Name;
        bool AftEnd;
        // The end's x moves by Bend y^2 + Sweep y.
        double Bend, Sweep;
        const char* Named;
    };
    const TCase Cases[] = {
        {"aft end bent", true, 0.3, 0, "its aft end at x "},
        {"fore end bent back", false, -0.5, 0, "its fore end at x "},
        {"aft end swept in plan", true, 0, 0.4, "its aft end at x "},
    };
    const TSurfaceHull Base = Hulls()[0];
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const std::unique_ptr<TBSplineSurface> S = Surface(Base);
        const int Row = C.AftEnd ? 0 : S->NumV() - 1;
        for (int I = 0; I < S->NumU(); ++I) {
            TRPoint& P = S->Point(I, Row);
            P.SetXYZ(P.X + C.Bend * P.Y * P.Y + C.Sweep * P.Y, P.Y, P.Z);
        }
        TSurface* Object = S.get();
        const THullHydrostatics Facets(THullObject{Object}, "Hull");
        for (double T : {0.05, 1.0, 4.0}) {
            THydrostaticsData R;
            try {
                Facets.AtDraught(T, R);
                ADD_FAILURE() << "draught " << T << " gave figures: volume " << R.Volume;
            } catch (const EError& E) {
                const std::string What = E.what();
                EXPECT_EQ(What.rfind("Hull: the hull is not closed: ", 0), 0u) << What;
                EXPECT_NE(What.find(C.Named), std::string::npos) << What;
                EXPECT_NE(What.find("is open below the waterline and does not lie in one plane"), std::string::npos) << What;
            }
        }
    }
}

// Every figure of a surface hull's facets against the polyhedron's, to Within of each.
void ExpectPolyhedron(const THullHydrostatics& Hull, const polyoracle::Body& Body, double T, double Within,
                      const std::string& What) {
    const TMBox Box = Hull.Extents();
    const double L = Box.Max.X - Box.Min.X;
    const polyoracle::Figures W = polyoracle::Hydrostatics(Body, T);
    THydrostaticsData R;
    Hull.AtDraught(T, R);
    SCOPED_TRACE(What + " at " + std::to_string(T));
    EXPECT_NEAR(R.Volume, W.Volume, Within * W.Volume) << "volume";
    EXPECT_NEAR(R.LCB, W.LCB, Within * L) << "LCB";
    EXPECT_NEAR(R.WettedArea, W.WettedArea, Within * W.WettedArea) << "wetted area";
    if (W.WhollyImmersed) return;
    EXPECT_NEAR(R.WaterPlanArea, W.WaterplaneArea, Within * W.WaterplaneArea) << "WPA";
    EXPECT_NEAR(R.BMT, W.BMT, Within * W.BMT) << "BMT";
    EXPECT_NEAR(R.BML, W.BML, Within * W.BML) << "BML";
}

// Demihulls drawn whole (both sides of each) off the centre plane, open at the deck and at their plane
// ends: each end is closed by what its own edge encloses, not by a lid running to the centre plane;
// ends that pinch to a stem off the centre plane need no lid at all.
TEST(SurfaceHullForms, DemihullsOffTheCentrePlaneAreClosedByTheirOwnEnds) {
    // Inner deck, chine, keel, chine, outer deck: anticlockwise seen from forward.
    const std::vector<TCorner> Section = {{1.8, 2.5}, {2.2, 0.6}, {3, 0}, {3.8, 0.6}, {4.2, 2.5}};
    std::vector<TCorner> PortSection;
    for (auto K = Section.rbegin(); K != Section.rend(); ++K) PortSection.push_back({-(*K)[0], (*K)[1]});
    const std::array<TRow, 3> Rows = {TRow{0, -0.4}, TRow{10, 0}, TRow{20, 0.3}};
    auto Demihull = [&](const std::vector<TCorner>& Whole, bool Stems) {
        TSurfaceHull H{"demihull", Whole, TCrease::DoubleKnot, Rows[0][0], Rows[0][1], Rows[1][0], Rows[2][0], Rows[2][1]};
        auto S = Surface(H);
        // A stem: the end rows drawn onto the vertical line under the keel.
        if (Stems)
            for (int J : {0, S->NumV() - 1})
                for (int I = 0; I < S->NumU(); ++I) {
                    TRPoint& P = S->Point(I, J);
                    P.SetXYZ(P.X, Whole[2][0], P.Z);
                }
        return S;
    };
    auto Oracle = [&](const std::vector<TCorner>& Whole, bool Stems) {
        if (!Stems) return OracleOf(Whole, Rows);
        // Between a stem and the middle row the surface is ruled, not flat: each patch between two
        // corners and two rows cut into M x M pieces on its own bilinear map. The stems enclose nothing.
        constexpr int M = 64;
        const std::size_t N = Whole.size();
        auto Corner = [&](std::size_t Row, std::size_t J) {
            const TCorner& C = Whole[J % N];
            return polyoracle::Pt{XAt(Rows[Row][0], Rows[Row][1], C[1]), Row == 1 ? C[0] : Whole[2][0], C[1]};
        };
        polyoracle::Body B;
        for (std::size_t Row = 0; Row < 2; ++Row)
            for (std::size_t J = 0; J < N; ++J) {
                const polyoracle::Pt P00 = Corner(Row, J), P01 = Corner(Row, J + 1), P10 = Corner(Row + 1, J),
                                     P11 = Corner(Row + 1, J + 1);
                auto At = [&](int A, int C) {
                    const double S = double(A) / M, T = double(C) / M;
                    polyoracle::Pt P;
                    for (int K = 0; K < 3; ++K)
                        P[K] = (1 - S) * ((1 - T) * P00[K] + T * P01[K]) + S * ((1 - T) * P10[K] + T * P11[K]);
                    return B.AddPoint(P[0], P[1], P[2]);
                };
                for (int A = 0; A < M; ++A)
                    for (int C = 0; C < M; ++C) {
                        const int Q00 = At(A, C), Q01 = At(A, C + 1), Q10 = At(A + 1, C), Q11 = At(A + 1, C + 1);
                        B.AddFacet({Q00, Q11, Q10});
                        B.AddFacet({Q00, Q01, Q11});
                    }
            }
        return B;
    };
    for (const bool Stems : {false, true}) {
        const std::string Ends = Stems ? "stems" : "raked transoms";
        const auto One = Demihull(Section, Stems);
        TSurface* Object = One.get();
        const THullHydrostatics Alone(THullObject{Object}, "Demihull");
        TBSplineSurfaceList Pair;
        Pair.AddSurface(Demihull(Section, Stems));
        Pair.AddSurface(Demihull(PortSection, Stems));
        TSurfaces* Both = &Pair;
        const THullHydrostatics Catamaran(THullObject{Both}, "Catamaran");
        polyoracle::Body Two = Oracle(Section, Stems);
        Two.Append(Oracle(PortSection, Stems));
        for (double T : {0.3, 1.5, 2.4}) {
            if (!Stems) {
                ExpectPolyhedron(Alone, Oracle(Section, Stems), T, 1e-6, "one demihull with " + Ends);
                ExpectPolyhedron(Catamaran, Two, T, 1e-6, "two demihulls with " + Ends);
                continue;
            }
            // The stems' oracle is a fine mesh of the ruled surface: the patches between a stem and the
            // middle row are twisted although their parameter lines run straight, and the facets
            // follow the twist.
            ExpectPolyhedron(Alone, Oracle(Section, Stems), T, 1e-3, "one demihull with " + Ends);
            ExpectPolyhedron(Catamaran, Two, T, 1e-3, "two demihulls with " + Ends);
        }
    }
}

// An open sheer that dips below the top of the hull is no lid: the hull is given while the water lies
// below its sheer and refused by name once it is over it. A level sheer is closed by the water above,
// and under water its undrawn deck is wetted.
TEST(SurfaceHullForms, ASheerUnderWaterIsRefusedByName) {
    const TSurfaceHull H = Hulls()[2];
    const auto Level = Surface(H);
    auto Dipped = Surface(H);
    // The aft end of the sheer 0.4 lower.
    TRPoint& Aft = Dipped->Point(Dipped->NumU() - 1, 0);
    Aft.SetXYZ(Aft.X, Aft.Y, Aft.Z - 0.4);
    struct TCase {
        const char* Name;
        TBSplineSurface* Surface;
        double Below;
        std::vector<double> Over;
    };
    {
        TSurface* Object = Level.get();
        const THullHydrostatics Hull(THullObject{Object}, "Hull");
        ExpectPolyhedron(Hull, Oracle(H), 2.9, 1e-6, "level sheer");
        // Wholly under water the deck the sheer leaves undrawn is wet too.
        for (double T : {3.4, 50.0}) {
            THydrostaticsData R;
            Hull.AtDraught(T, R);
            const polyoracle::Figures W = polyoracle::Hydrostatics(Oracle(H), T);
            EXPECT_NEAR(R.Volume, W.Volume, 1e-6 * R.Volume) << T;
            EXPECT_NEAR(R.WettedArea, W.WettedArea, 1e-6 * W.WettedArea) << T;
        }
    }
    for (const TCase& C : {TCase{"dipped sheer", Dipped.get(), 2.55, {2.7, 3.4, 50}}}) {
        SCOPED_TRACE(C.Name);
        TSurface* Object = C.Surface;
        const THullHydrostatics Hull(THullObject{Object}, "Hull");
        THydrostaticsData R;
        Hull.AtDraught(C.Below, R);
        EXPECT_GT(R.Volume, 0);
        for (double T : C.Over) {
            try {
                Hull.AtDraught(T, R);
                ADD_FAILURE() << "draught " << T << " gave figures: volume " << R.Volume;
            } catch (const EError& E) {
                EXPECT_STREQ(E.what(), "Hull: the hull is not closed: its sheer at x 0.000 is under water") << T;
            }
        }
        // The highest draught offered is the sheer's lowest point, and it gives figures; in a list, a
        // draught over it gives a row of blanks that says why, and the others their figures.
        EXPECT_NEAR(Hull.MaxDraught(), H.Half.back()[1] - 0.4, 1e-4) << "top " << Hull.Extents().Max.Z;
        const std::vector<double> List{C.Below, 2.7, Hull.MaxDraught()};
        std::vector<THydrostaticsData> Rows(List.size());
        for (std::size_t I = 0; I < List.size(); ++I) Hull.RowAtDraught(List[I], Rows[I]);
        for (std::size_t I : {0u, 2u}) {
            EXPECT_GT(Rows[I].Volume, 0) << List[I];
            EXPECT_EQ(Rows[I].Note, "") << List[I];
        }
        EXPECT_EQ(Rows[1].Draught, 2.7);
        EXPECT_TRUE(std::isnan(Rows[1].Volume) && std::isnan(Rows[1].WettedArea) && std::isnan(Rows[1].KMT));
        EXPECT_EQ(Rows[1].Note, "Hull: the hull is not closed: its sheer at x 0.000 is under water");
    }
    {
        TSurface* Object = Level.get();
        EXPECT_EQ(THullHydrostatics(THullObject{Object}, "Hull").MaxDraught(), H.Half.back()[1]) << "level sheer";
    }
}

// What a surface hull's facets call closed does not hang on the last digit: a keel row a tenth of a
// millimetre off the centre plane of a 24 m hull, or a transom bent by a millimetre, give the figures of
// the hull drawn exactly; a real gap at the keel is refused, naming the edge along the ship.
TEST(SurfaceHullForms, NearlyClosedIsClosedAndAGapIsNamed) {
    const TSurfaceHull H = Hulls()[2];
    struct TCase {
        const char* Name;
        double KeelOff, Bend;
        const char* Refusal;  // null: the figures of the exact hull
    };
    const TCase Cases[] = {
        {"keel row 0.1 mm off", 1e-4, 0, nullptr},
        {"keel row 0.1 mm off to port", -1e-4, 0, nullptr},
        {"transom bent 1 mm", 0, 1e-4, nullptr},
        {"keel row 1 cm off", 0.01, 0,
         "Hull: the hull is not closed: its edge from x 0.000 to x 24.000 lies up to 0.010 off the centre plane and is "
         "open below the waterline"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto S = Surface(H);
        for (int J = 0; J < S->NumV(); ++J) {
            TRPoint& K = S->Point(0, J);
            K.SetXYZ(K.X, K.Y + C.KeelOff, K.Z);
        }
        for (int I = 0; I < S->NumU(); ++I) {
            TRPoint& P = S->Point(I, 0);
            P.SetXYZ(P.X + C.Bend * P.Y * P.Y, P.Y, P.Z);
        }
        TSurface* Object = S.get();
        const THullHydrostatics Hull(THullObject{Object}, "Hull");
        for (double T : {0.5, 2.0}) {
            if (!C.Refusal) {
                ExpectPolyhedron(Hull, Oracle(H), T, 3e-4, C.Name);
                continue;
            }
            THydrostaticsData R;
            try {
                Hull.AtDraught(T, R);
                ADD_FAILURE() << "draught " << T << " gave figures: volume " << R.Volume;
            } catch (const EError& E) {
                EXPECT_STREQ(E.what(), C.Refusal);
            }
        }
    }
}

// A round bottom's facets lie inside its surface by a little of the hull's size: at a shallow draught
// that is much of the body under the water. A prism whose half section is the parabola z = K y^2 (one
// quadratic span, exactly), figures in closed form: every figure is right to 0.1 % or its row names
// it, and in deep water no row names anything.
TEST(SurfaceHullForms, ShallowWaterOnARoundBottomIsRightOrNamed) {
    struct TShape {
        double L, Y, K;
    };
    for (const TShape& P : {TShape{40, 4, 0.25}, TShape{12, 3, 1}}) {
        auto S = std::make_unique<TBSplineSurface>();
        S->SetSize(2, 3);
        S->Clear();
        for (int I = 0; I < 2; ++I) {
            S->Point(I, 0).SetXYZ(P.L * I, 0, 0);
            S->Point(I, 1).SetXYZ(P.L * I, P.Y / 2, 0);
            S->Point(I, 2).SetXYZ(P.L * I, P.Y, P.K * P.Y * P.Y);
        }
        S->SetOrderU(2);
        S->SetOrderV(3);
        TSurface* Object = S.get();
        const THullHydrostatics Hull(THullObject{Object}, "Hull");
        const double Top = P.K * P.Y * P.Y;
        for (double Part : {0.002, 0.008, 0.03, 0.1, 0.25, 0.6, 0.98}) {
            const double T = Part * Top;
            SCOPED_TRACE("L " + std::to_string(P.L) + " at " + std::to_string(T));
            const double B = std::sqrt(T / P.K);
            const double Volume = 4.0 / 3 * B * T * P.L;
            const double Arc = (B * std::sqrt(1 + 4 * P.K * P.K * B * B) + std::asinh(2 * P.K * B) / (2 * P.K)) / 2;
            THydrostaticsData R;
            Hull.AtDraught(T, R);
            auto Off = [](double Got, double Want, double Scale) { return std::fabs(Got - Want) > 1e-3 * Scale; };
            const bool Body = Off(R.Volume, Volume, Volume) || Off(R.LCB, P.L / 2, P.L);
            const bool Plane = Off(R.WaterPlanArea, 2 * B * P.L, 2 * B * P.L) || Off(R.BMT, 1 / (2 * P.K), 1 / (2 * P.K)) ||
                               Off(R.BML, P.L * P.L / (8 * T), P.L * P.L / (8 * T));
            const double Wetted = 2 * P.L * Arc + 2 * 4.0 / 3 * B * T;
            EXPECT_TRUE(!Body || R.Note.find("Volume") != std::string::npos) << R.Volume << " against " << Volume;
            EXPECT_TRUE(!Plane || R.Note.find("Waterplane area") != std::string::npos) << R.BMT << " " << R.BML;
            EXPECT_TRUE(!Off(R.WettedArea, Wetted, Wetted) || R.Note.find("Wetted area") != std::string::npos)
                << R.WettedArea << " against " << Wetted;
            if (Part >= 0.1) {
                EXPECT_EQ(R.Note, "");
            }
        }
    }
}

// An end raked so little that only one calculation section lies on the rake, cut flat across its
// bottom, the next full: the sectional area rises from one to the other at once where the rake meets
// the keel. An end raked over the top of a body under water turns the same corner where the cut
// meets the deck. The sections' volume and wetted area are within 0.1 % of the polyhedron's or the
// note names them: the end section shows only part of the end face.
TEST(SurfaceHullForms, ARakedEndTheSectionsStepOverGivesTheVolumeAndWettedAreaOrNamesThem) {
    struct TCase {
        TSurfaceHull Hull;
        double Draught;
    };
    const std::vector<TCase> Cases{
        {{"transom raked by a hair, water near the sheer",
          {{0, 0}, {2.045, 0.276}, {2.912, 1.123}, {3.585, 2.342}},
          TCrease::DoubleKnot,
          0,
          -0.006,
          15.1,
          36.79,
          0},
         2.262},
        {{"flat bottom, transom raked over the body, wholly under water",
          {{0, 0}, {1.725, 0}, {1.657, 1.591}},
          TCrease::DoubleKnot,
          0,
          0.995,
          5.834,
          11.279,
          0},
         3.2},
        {{"flat bottom, bow raked back a little, water a hair over the cut top of the last section",
          {{0, 0}, {1.261, 0}, {1.055, 0.564}, {0.99, 0.6125}, {0.898, 0.929}},
          TCrease::DoubleKnot,
          0,
          0,
          6.236,
          11.583,
          -0.09625},
         0.01982},
        {{"knuckles, tumblehome, bow raked by a hair",
          {{0, 0}, {3.522064, 0.505686}, {3.164265, 3.276045}, {3.629152, 3.404768}, {3.139017, 4.057553}},
          TCrease::Knuckle,
          0,
          0,
          15.007024,
          31.348578,
          0.000312},
         1.586064},
        {{"transom raked aft by a hair",
          {{0, 0}, {1.724415, 0.857792}, {1.613854, 1.302914}},
          TCrease::DoubleKnot,
          0,
          -0.001389,
          4.993268,
          10.976593,
          0},
         1.029125},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Hull.Name);
        const TRoads Roads(C.Hull);
        ASSERT_NE(Roads.Cut, nullptr);
        const polyoracle::Figures W = polyoracle::Hydrostatics(Roads.Body, C.Draught);
        THydrostaticsData R;
        ResetHydrostatics(R);
        Roads.Cut->HydrostaticSummary({{0, 0, 1}, C.Draught}, R);
        if (R.Note.find("Volume, centre of buoyancy") == std::string::npos)
            EXPECT_NEAR(R.Volume, W.Volume, 1e-3 * W.Volume) << R.Note;
        if (R.Note.find("Wetted area not to 0.1 %") == std::string::npos)
            EXPECT_NEAR(R.WettedArea, W.WettedArea, 1e-3 * W.WettedArea) << R.Note;
    }
}

// A hard-chine hull drawn from a seeded generator: a keel, one to three chines (some flaring, some
// with tumblehome, the first span flat or rising), a sheer, creases as double knots or knuckles, each
// end raked either way or upright, at draughts from 1 % of the depth to wholly under water. The
// facets give every figure of the closed polyhedron. The calculation sections give every figure to
// 0.1 % of it (LCB and LCF to 0.1 % of the length) or the note names it; the long run prints the
// worst. SARNOVA_HARD_CHINE_FROM sets the first seed, to measure on hulls the test was not written
// against.
TEST(SurfaceHullForms, GeneratedHardChineHullsGiveThePolyhedronsFiguresOrNameThem) {
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    const char* const Base = std::getenv("SARNOVA_HARD_CHINE_FROM");
    const int From = Base ? static_cast<int>(std::strtol(Base, nullptr, 10)) : 0;
    const int Cases = Long ? 400 : 16;
    int SectionRows = 0, SectionsNamed = 0, BodyUnnamed = 0;
    double WorstFacets = 0, WorstWetted = 0, WorstBody = 0, WorstWettedNamed = 0;
    for (int Seed = From; Seed < From + Cases; ++Seed) {
        std::mt19937 Random(static_cast<unsigned>(Seed) + 30517u);
        auto U = [&Random](double Lo, double Hi) { return std::uniform_real_distribution<double>(Lo, Hi)(Random); };
        TSurfaceHull H;
        H.Name = "seed " + std::to_string(Seed);
        const double Beam = U(2, 6), Depth = U(0.4, 0.9) * Beam;
        const int Chines = 1 + static_cast<int>(Random() % 3);
        // Up the side: the first span may be flat, the later ones rise; the half-breadth grows, or
        // shrinks a little above the first chine (tumblehome).
        std::vector<double> Heights;
        for (int K = 0; K < Chines; ++K) Heights.push_back(U(0.05, 0.9) * Depth);
        std::sort(Heights.begin(), Heights.end());
        if (Random() % 4 == 0) Heights[0] = 0;
        H.Half.push_back({0, 0});
        double Y = 0;
        for (int K = 0; K < Chines; ++K) {
            Y = K == 0 ? U(0.4, 0.9) * Beam : std::max(0.3 * Beam, Y + U(-0.15, 0.35) * Beam);
            H.Half.push_back({Y, Heights[static_cast<std::size_t>(K)]});
        }
        H.Half.push_back({std::max(0.3 * Beam, Y + U(-0.1, 0.2) * Beam), Depth});
        H.Crease = Random() % 2 ? TCrease::DoubleKnot : TCrease::Knuckle;
        const double L = U(4, 10) * Beam;
        H.Aft = 0;
        H.AftRake = Random() % 3 == 0 ? 0 : U(-1.5, 1.2);
        H.Middle = U(0.4, 0.6) * L;
        H.Fore = L;
        H.ForeRake = Random() % 3 == 0 ? 0 : U(-0.6, 1.5);
        // The rakes keep the ends apart from the middle row.
        const double Reach = 0.8 * std::min(H.Middle, L - H.Middle) / Depth;
        H.AftRake = std::clamp(H.AftRake, -Reach, Reach);
        H.ForeRake = std::clamp(H.ForeRake, -Reach, Reach);
        std::string Drawn;
        for (const TCorner& C : H.Half) Drawn += " (" + std::to_string(C[0]) + ", " + std::to_string(C[1]) + ")";
        SCOPED_TRACE(H.Name + (H.Crease == TCrease::DoubleKnot ? ", double knots," : ", knuckles,") + Drawn + ", ends x = " +
                     std::to_string(H.AftRake) + " z and " + std::to_string(L) + " + " + std::to_string(H.ForeRake) + " z, middle " +
                     std::to_string(H.Middle));
        const TRoads Roads(H);
        ASSERT_NE(Roads.Cut, nullptr);
        for (double Fraction : {U(0.01, 0.05), U(0.1, 0.5), U(0.5, 0.98), U(1.05, 3)}) {
            const double T = Fraction * Depth;
            const polyoracle::Figures W = polyoracle::Hydrostatics(Roads.Body, T);
            for (const bool Sections : {false, true}) {
                SCOPED_TRACE(std::string(Sections ? "sections" : "facets") + ", draught " + std::to_string(T));
                THydrostaticsData R;
                ResetHydrostatics(R);
                if (Sections)
                    Roads.Cut->HydrostaticSummary({{0, 0, 1}, T}, R);
                else
                    Roads.Facets.AtDraught(T, R);
                auto Named = [&](const char* Group) { return Sections && R.Note.find(Group) != std::string::npos; };
                auto Off = [](double Got, double Want, double Scale) { return std::fabs(Got - Want) / Scale; };
                // The facets are the polyhedron (but for rounding where the deck is wetted).
                const double Within = Sections ? 1e-3 : 1e-5;
                const bool Body_ = Named("Volume, centre of buoyancy");
                const bool Plane = Named("Waterplane area, centre of flotation");
                std::vector<std::pair<const char*, double>> Figures{
                    {"volume", Off(R.Volume, W.Volume, W.Volume)}, {"LCB", Off(R.LCB, W.LCB, L)}, {"VCB", Off(R.VCB, W.VCB, Depth)}};
                if (!W.WhollyImmersed) {
                    Figures.insert(Figures.end(), {{"waterplane area", Off(R.WaterPlanArea, W.WaterplaneArea, W.WaterplaneArea)},
                                                   {"LCF", Off(R.LCF, W.LCF, L)},
                                                   {"BMT", Off(R.BMT, W.BMT, W.BMT)},
                                                   {"BML", Off(R.BML, W.BML, W.BML)}});
                } else {
                    EXPECT_EQ(R.Note.rfind("The hull is wholly immersed: it has no waterplane", 0), 0u) << R.Note;
                }
                bool Unnamed = false;
                for (std::size_t K = 0; K < Figures.size(); ++K) {
                    const auto& [Figure, Error] = Figures[K];
                    // The metacentres are named with either group.
                    if (K < 3 ? Body_ : Plane || (K >= 5 && Body_)) continue;
                    if (!Sections) WorstFacets = std::max(WorstFacets, Error);
                    if (Sections) {
                        Unnamed = Unnamed || Error > Within;
                        WorstBody = std::max(WorstBody, Error);
                    }
                    EXPECT_LE(Error, Within) << Figure << "; " << R.Note;
                }
                // The wetted area: to a thousandth, or named.
                const double Wetted = Off(R.WettedArea, W.WettedArea, W.WettedArea);
                if (Sections) WorstWettedNamed = std::max(WorstWettedNamed, Wetted);
                if (!Named("Wetted area not to 0.1 %")) {
                    EXPECT_LE(Wetted, Within) << "wetted area " << R.WettedArea << " for " << W.WettedArea << "; " << R.Note;
                    (Sections ? WorstWetted : WorstFacets) = std::max(Sections ? WorstWetted : WorstFacets, Wetted);
                }
                if (Sections) {
                    ++SectionRows;
                    BodyUnnamed += Unnamed;
                    if (R.Note.find(" not to 0.1 %") != std::string::npos) ++SectionsNamed;
                }
            }
        }
    }
    if (Long)
        std::printf("generated hard-chine hulls: worst unnamed figure of the facets %.2g; of the sections: wetted area %.2g (named or "
                    "not %.2g), others %.2g (%d rows off unnamed); %d of %d section rows name a figure\n",
                    WorstFacets, WorstWetted, WorstWettedNamed, WorstBody, BodyUnnamed, SectionsNamed, SectionRows);
}

// A plain Cox-de Boor evaluation of a B-spline surface of its own, for the reference below: Net[i][j]
// the control points (i across, j along), the knot vectors clamped.
struct TPlainSpline {
    int OrderU = 3, OrderV = 3;
    std::vector<double> KnotsU, KnotsV;
    std::vector<std::vector<polyoracle::Pt>> Net;
};

std::vector<double> PlainBases(const std::vector<double>& Knots, int Order, int Count, double T) {
    // The last span holds its end.
    int Span = Order - 1;
    while (Span + 1 < Count && Knots[static_cast<std::size_t>(Span + 1)] <= T) ++Span;
    std::vector<double> N(static_cast<std::size_t>(Count), 0);
    N[static_cast<std::size_t>(Span)] = 1;
    for (int K = 2; K <= Order; ++K)
        for (int I = std::max(0, Span - K + 1); I <= Span; ++I) {
            auto Kn = [&](int A) { return Knots[static_cast<std::size_t>(A)]; };
            double Value = 0;
            if (Kn(I + K - 1) > Kn(I)) Value += (T - Kn(I)) / (Kn(I + K - 1) - Kn(I)) * N[static_cast<std::size_t>(I)];
            if (I + 1 < Count && Kn(I + K) > Kn(I + 1))
                Value += (Kn(I + K) - T) / (Kn(I + K) - Kn(I + 1)) * N[static_cast<std::size_t>(I + 1)];
            N[static_cast<std::size_t>(I)] = Value;
        }
    return N;
}

polyoracle::Pt PlainPoint(const TPlainSpline& S, double U, double V) {
    const int NU = static_cast<int>(S.Net.size()), NV = static_cast<int>(S.Net[0].size());
    const std::vector<double> A = PlainBases(S.KnotsU, S.OrderU, NU, U), B = PlainBases(S.KnotsV, S.OrderV, NV, V);
    polyoracle::Pt P{0, 0, 0};
    for (int I = 0; I < NU; ++I)
        for (int J = 0; J < NV; ++J)
            for (int K = 0; K < 3; ++K)
                P[static_cast<std::size_t>(K)] += A[static_cast<std::size_t>(I)] * B[static_cast<std::size_t>(J)] *
                                                  S.Net[static_cast<std::size_t>(I)][static_cast<std::size_t>(J)][static_cast<std::size_t>(K)];
    return P;
}

// The closed body of a starboard half (u from the keel in the centre plane to the sheer, v from stem
// to stem in the centre plane) and its mirror image, lidded at the plane sheer: every knot span cut
// into Per x Per cells. With Below, only the cells that reach under z = Below and those around them,
// each cut again into Split x Split: what is left out is dry at that draught and adds nothing.
polyoracle::Body PlainHalfHull(const TPlainSpline& S, int Per, double Below = std::numeric_limits<double>::infinity(),
                               int Split = 1) {
    auto Cuts = [Per](const std::vector<double>& Knots) {
        std::vector<double> T;
        for (std::size_t K = 0; K + 1 < Knots.size(); ++K)
            if (Knots[K + 1] > Knots[K])
                for (int I = 0; I < Per; ++I) T.push_back(Knots[K] + (Knots[K + 1] - Knots[K]) * I / Per);
        T.push_back(Knots.back());
        return T;
    };
    std::vector<double> U = Cuts(S.KnotsU), V = Cuts(S.KnotsV);
    const bool Whole = std::isinf(Below);
    if (!Whole) {
        std::size_t I0 = U.size(), I1 = 0, J0 = V.size(), J1 = 0;
        for (std::size_t I = 0; I < U.size(); ++I)
            for (std::size_t J = 0; J < V.size(); ++J)
                if (PlainPoint(S, U[I], V[J])[2] < Below) {
                    I0 = std::min(I0, I), I1 = std::max(I1, I);
                    J0 = std::min(J0, J), J1 = std::max(J1, J);
                }
        auto Within = [Split](const std::vector<double>& T, std::size_t From, std::size_t To) {
            From = From >= 2 ? From - 2 : 0;
            To = std::min(T.size() - 1, To + 2);
            std::vector<double> Out;
            for (std::size_t K = From; K < To; ++K)
                for (int I = 0; I < Split; ++I) Out.push_back(T[K] + (T[K + 1] - T[K]) * I / Split);
            Out.push_back(T[To]);
            return Out;
        };
        U = Within(U, I0, I1);
        V = Within(V, J0, J1);
    }
    const std::size_t NU = U.size(), NV = V.size();
    polyoracle::Body B;
    for (int Side : {1, -1})
        for (std::size_t I = 0; I < NU; ++I)
            for (std::size_t J = 0; J < NV; ++J) {
                const polyoracle::Pt P = PlainPoint(S, U[I], V[J]);
                B.AddPoint(P[0], Side * P[1], P[2]);
            }
    auto Id = [&](int Side, std::size_t I, std::size_t J) { return static_cast<int>((Side > 0 ? 0 : NU * NV) + I * NV + J); };
    // Which way the starboard cells run to face out (+y at the middle of the side).
    const polyoracle::Pt& A = B.Points[static_cast<std::size_t>(Id(1, NU / 2, NV / 2))];
    const polyoracle::Pt& C = B.Points[static_cast<std::size_t>(Id(1, NU / 2 + 1, NV / 2))];
    const polyoracle::Pt& D = B.Points[static_cast<std::size_t>(Id(1, NU / 2, NV / 2 + 1))];
    const double Facing = (C[2] - A[2]) * (D[0] - A[0]) - (C[0] - A[0]) * (D[2] - A[2]);
    for (int Side : {1, -1}) {
        const bool Flip = (Facing < 0) != (Side < 0);
        for (std::size_t I = 0; I + 1 < NU; ++I)
            for (std::size_t J = 0; J + 1 < NV; ++J) {
                std::vector<int> F{Id(Side, I, J), Id(Side, I + 1, J), Id(Side, I + 1, J + 1), Id(Side, I, J + 1)};
                if (Flip) std::reverse(F.begin(), F.end());
                B.AddFacet({F[0], F[1], F[2]});
                B.AddFacet({F[0], F[2], F[3]});
            }
    }
    if (!Whole) return B;
    // The lid: the starboard sheer forward, the port one back, facing up.
    std::vector<int> Lid;
    for (std::size_t J = 0; J < NV; ++J) Lid.push_back(Id(1, NU - 1, J));
    for (std::size_t J = NV; J-- > 0;) Lid.push_back(Id(-1, NU - 1, J));
    double Up = 0;
    for (std::size_t K = 0; K < Lid.size(); ++K) {
        const polyoracle::Pt& P = B.Points[static_cast<std::size_t>(Lid[K])];
        const polyoracle::Pt& Q = B.Points[static_cast<std::size_t>(Lid[(K + 1) % Lid.size()])];
        Up += (P[0] - Q[0]) * (P[1] + Q[1]);
    }
    if (Up < 0) std::reverse(Lid.begin(), Lid.end());
    B.AddFacet(Lid);
    return B;
}

// Round-bilged half hulls from a seeded generator, curved along and across (orders 3 and 4, knots of
// any multiplicity up to a crease), stems at both ends, the keel rising to them, some drawn trimmed
// by up to 2 degrees so that at a shallow draught only a sliver of the keel is wet; from a model to
// a ship. Every figure the facets give is within 0.1 % of the surface's own (LCB and LCF within 0.1 %
// of the length, VCB of the depth) or the row names it. The surface's figures come from a plain
// evaluation of the surface cut ever finer, extrapolated; rows where that reference has not settled
// to a tenth of the tolerance are left out and counted. The long run prints the worst unnamed figure.
TEST(SurfaceHullForms, GeneratedCurvedHullsAreRightOrNamed) {
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    const int Cases = Long ? 120 : 8;
    int Rows = 0, Unsettled = 0, Named = 0;
    double Worst = 0;
    std::string WorstWhere;
    for (int Seed = 0; Seed < Cases; ++Seed) {
        std::mt19937 Random(static_cast<unsigned>(Seed) * 7727u + 101u);
        auto R = [&Random](double Lo, double Hi) { return std::uniform_real_distribution<double>(Lo, Hi)(Random); };
        TPlainSpline S;
        S.OrderU = 3 + static_cast<int>(Random() % 2);
        S.OrderV = 3 + static_cast<int>(Random() % 2);
        const int NU = S.OrderU + 1 + static_cast<int>(Random() % 3), NV = S.OrderV + 2 + static_cast<int>(Random() % 4);
        // Clamped knots whose inner ones come once, twice or as a crease.
        auto Knots = [&Random](int Count, int Order) {
            std::vector<double> K(static_cast<std::size_t>(Order), 0);
            int Value = 0;
            while (static_cast<int>(K.size()) < Count) {
                const int Left = Count - static_cast<int>(K.size());
                int Times = Random() % 4 == 0 ? Order - 1 : Random() % 3 == 0 ? 2 : 1;
                Times = std::min({Times, Left, Order - 1});
                ++Value;
                K.insert(K.end(), static_cast<std::size_t>(Times), Value);
            }
            K.insert(K.end(), static_cast<std::size_t>(Order), Value + 1);
            return K;
        };
        S.KnotsU = Knots(NU, S.OrderU);
        S.KnotsV = Knots(NV, S.OrderV);
        const double Scale = std::pow(10.0, R(-0.5, 2.3));
        const double L = Scale, B = R(0.15, 0.35) * L, D = R(0.4, 0.8) * B;
        std::vector<double> Y(static_cast<std::size_t>(NU)), Z(static_cast<std::size_t>(NU));
        for (int I = 0; I < NU; ++I) {
            const double A = M_PI / 2 * I / (NU - 1);
            Y[static_cast<std::size_t>(I)] = B / 2 * std::min(1.0, std::sin(A) * R(0.9, 1.2));
            Z[static_cast<std::size_t>(I)] = I == 0 ? 0 : std::max(Z[static_cast<std::size_t>(I - 1)] + 0.02 * D, D * (1 - std::cos(A)) * R(0.8, 1));
        }
        Z.back() = std::max(Z.back(), D);
        const double Top = Z.back();
        const double Trim = Random() % 2 ? R(-2, 2) * M_PI / 180 : 0;
        S.Net.assign(static_cast<std::size_t>(NU), std::vector<polyoracle::Pt>(static_cast<std::size_t>(NV)));
        for (int J = 0; J < NV; ++J) {
            const double T = static_cast<double>(J) / (NV - 1);
            const double Width = J == 0 || J == NV - 1 ? 0 : R(0.6, 1.0) * std::sin(M_PI * T);
            const double Rise = Top * 0.4 * std::pow(std::fabs(2 * T - 1), 3) * R(0.3, 1);
            for (int I = 0; I < NU; ++I) {
                const double X = L * T, Zs = Rise + Z[static_cast<std::size_t>(I)] / Top * (Top - Rise);
                S.Net[static_cast<std::size_t>(I)][static_cast<std::size_t>(J)] = {
                    X * std::cos(Trim) + Zs * std::sin(Trim), Width * Y[static_cast<std::size_t>(I)], -X * std::sin(Trim) + Zs * std::cos(Trim)};
            }
        }
        auto Surface = std::make_unique<TBSplineSurface>(NU, NV);
        Surface->SetSize(NU, NV);
        Surface->SetOrderU(S.OrderU);
        Surface->SetOrderV(S.OrderV);
        for (int I = 0; I < NU; ++I)
            for (int J = 0; J < NV; ++J) {
                const polyoracle::Pt& P = S.Net[static_cast<std::size_t>(I)][static_cast<std::size_t>(J)];
                Surface->Point(I, J).SetXYZ(P[0], P[1], P[2]);
            }
        Surface->UpdateKnots();
        Surface->KnotType = ktNonUniform;
        for (std::size_t K = 0; K < S.KnotsU.size(); ++K) Surface->SetKnotU(static_cast<int>(K) + 1, S.KnotsU[K]);
        for (std::size_t K = 0; K < S.KnotsV.size(); ++K) Surface->SetKnotV(static_cast<int>(K) + 1, S.KnotsV[K]);
        Surface->UpdateKnots();
        TSurface* Object = Surface.get();
        const THullHydrostatics Hull(THullObject{Object}, "Hull");
        std::vector<polyoracle::Body> Cut;
        Cut.push_back(PlainHalfHull(S, 24));
        Cut.push_back(PlainHalfHull(S, 48));
        double Low = std::numeric_limits<double>::infinity(), Sheer = Low;
        for (const polyoracle::Pt& P : Cut[1].Points) Low = std::min(Low, P[2]);
        for (int J = 0; J <= 64; ++J) Sheer = std::min(Sheer, PlainPoint(S, S.KnotsU.back(), S.KnotsV.back() * J / 64)[2]);
        const double Depth = Sheer - Low;
        for (double Fraction : {0.01, R(0.02, 0.06), R(0.1, 0.4), R(0.5, 0.9)}) {
            const double T = Low + Fraction * Depth;
            const std::string Where = "seed " + std::to_string(Seed) + ", orders " + std::to_string(S.OrderU) + "x" +
                                      std::to_string(S.OrderV) + ", trim " + std::to_string(Trim * 180 / M_PI) + " deg, L " +
                                      std::to_string(L) + ", draught at " + std::to_string(Fraction) + " of the depth";
            SCOPED_TRACE(Where);
            // Each figure from the cuts, extrapolated from the last two; how far it has settled from the
            // two before (or from the last of them where the water is deep).
            // Where the water is shallow, the cells that reach under it cut finer still: a sliver of the
            // keel lies in a few of them.
            const bool Shallow = Fraction < 0.1;
            std::vector<polyoracle::Figures> Of;
            if (Shallow)
                for (int Split : {2, 4, 8}) Of.push_back(polyoracle::Hydrostatics(PlainHalfHull(S, 48, T, Split), T));
            else
                for (const polyoracle::Body& Body : Cut) Of.push_back(polyoracle::Hydrostatics(Body, T));
            THydrostaticsData Got;
            Hull.AtDraught(T, Got);
            struct TFigure {
                const char* Name;
                double Got;
                double polyoracle::Figures::*Field;
                double Scale;
                const char* Group;
            };
            const TFigure Figures[] = {
                {"volume", Got.Volume, &polyoracle::Figures::Volume, 0, "Volume, centre of buoyancy"},
                {"LCB", Got.LCB, &polyoracle::Figures::LCB, L, "Volume, centre of buoyancy"},
                {"VCB", Got.VCB, &polyoracle::Figures::VCB, Depth, "Volume, centre of buoyancy"},
                {"waterplane area", Got.WaterPlanArea, &polyoracle::Figures::WaterplaneArea, 0, "Waterplane area"},
                {"LCF", Got.LCF, &polyoracle::Figures::LCF, L, "Waterplane area"},
                {"BMT", Got.BMT, &polyoracle::Figures::BMT, 0, "metacentres"},
                {"BML", Got.BML, &polyoracle::Figures::BML, 0, "metacentres"},
                {"wetted area", Got.WettedArea, &polyoracle::Figures::WettedArea, 0, "Wetted area"},
            };
            for (const TFigure& F : Figures) {
                auto Settled = [&](std::size_t K) { return Of[K + 1].*F.Field + (Of[K + 1].*F.Field - Of[K].*F.Field) / 3; };
                const double Exact = Settled(Of.size() - 2);
                const double Unsure = Shallow ? std::fabs(Exact - Settled(0)) : std::fabs(Of[1].*F.Field - Of[0].*F.Field) / 3;
                const double Scale = F.Scale > 0 ? F.Scale : std::fabs(Exact);
                if (!(Unsure <= 1e-4 * Scale)) {
                    ++Unsettled;
                    continue;
                }
                ++Rows;
                const double Error = std::fabs(F.Got - Exact) / Scale;
                if (Got.Note.find(F.Group) != std::string::npos) {
                    ++Named;
                    continue;
                }
                if (Error > Worst) {
                    Worst = Error;
                    WorstWhere = Where + ", " + F.Name;
                }
                EXPECT_LE(Error, 1e-3) << F.Name << " " << F.Got << " for " << Exact << "; " << Got.Note;
            }
        }
    }
    // The reference settles on nearly every figure.
    EXPECT_LT(Unsettled, Rows / 3) << Unsettled << " of " << Rows + Unsettled;
    if (Long)
        std::printf("generated curved hulls: %d figures (%d named, %d left out unsettled), worst unnamed %.3g %% (%s)\n", Rows, Named,
                    Unsettled, 100 * Worst, WorstWhere.c_str());
}

}  // namespace
}  // namespace sarnova::test
