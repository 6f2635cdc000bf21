// Seeded sweeps over the ship generator as its frame drives it: several rows typed,
// then Update. Each hull built is measured by a B-spline evaluation of this file's own, has no skin
// that doubles back, and reopens from its saved document as the same hull byte for byte; each refusal
// names a row that cannot be met by itself (when one can't), and leaves the document and the values
// typed as they were. SARNOVA_LONG=1 runs many more seeds; SARNOVA_SEED_BASE moves them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "entities/EntityFixtures.h"
#include "foundation/Errors.h"
#include "hulls/GCorvane.h"
#include "hulls/GHalvorn.h"
#include "hulls/GTarvoHull.h"
#include "naval/VkHydro.h"
#include "hulls/HullEditWalk.h"
#include "hulls/OwnNet.h"

namespace sarnova::test {
namespace {

// ---- The oracle: Cox-de Boor on the net as it stands (OwnNet.h), nothing of the program's evaluation ----

// How often the waterline at height Z turns the other way (its curvature, where more than 1e-3 per
// metre, changes sign): each section's lowest crossing of Z, from the transom to the stem.
int WaterlineInflections(const TBSplineSurface& S, double Z) {
    const double U0 = S.KnotU(S.OrderU()), U1 = S.KnotU(S.NumU() + 1), V0 = S.KnotV(S.OrderV()), V1 = S.KnotV(S.NumV() + 1);
    constexpr int Sections = 1000, Steps = 100;
    std::vector<TOwnPoint> Line;
    for (int A = 0; A <= Sections; ++A) {
        const double Tu = U0 + (U1 - U0) * A / Sections;
        double Low = V0;
        TOwnPoint Below = NetPoint(S, Tu, Low);
        for (int B = 1; B <= Steps; ++B) {
            const double High = V0 + (V1 - V0) * B / Steps;
            const TOwnPoint Above = NetPoint(S, Tu, High);
            if ((Below.Z - Z) * (Above.Z - Z) <= 0 && Below.Z != Above.Z) {
                double L = Low, H = High;
                for (int K = 0; K < 30; ++K) {
                    const double M = (L + H) / 2;
                    const TOwnPoint At = NetPoint(S, Tu, M);
                    ((Below.Z - Z) * (At.Z - Z) <= 0 ? H : L) = M;
                    if (L == M) Below = At;
                }
                Line.push_back(NetPoint(S, Tu, (L + H) / 2));
                break;
            }
            Low = High;
            Below = Above;
        }
    }
    int Turns = 0;
    double Last = 0;
    for (std::size_t I = 1; I + 1 < Line.size(); ++I) {
        const double AX = Line[I].X - Line[I - 1].X, AY = Line[I].Y - Line[I - 1].Y, BX = Line[I + 1].X - Line[I].X, BY = Line[I + 1].Y - Line[I].Y;
        const double LA = std::hypot(AX, AY), LB = std::hypot(BX, BY);
        if (LA < 1e-9 || LB < 1e-9) continue;
        const double K = 2 * (AX * BY - AY * BX) / (LA * LB * (LA + LB));
        if (std::fabs(K) <= 1e-3) continue;
        if (Last != 0 && (K > 0) != (Last > 0)) ++Turns;
        Last = K;
    }
    return Turns;
}


struct TOwnMeasure {
    double MinX = 1e30, MaxX = -1e30, MinY = 1e30, MaxY = -1e30, MinZ = 1e30, MaxZ = -1e30;
    // Neighbouring cells whose normals turn by more than 120 degrees, however small the cells.
    int Folds = 0;
    std::string FoldsAt;
};

TOwnMeasure Measure(const TBSplineSurface& S, int N = 120) {
    const std::vector<TOwnPoint> P = SampleNet(S, N);
    TOwnMeasure M;
    for (const TOwnPoint& Q : P) {
        M.MinX = std::min(M.MinX, Q.X), M.MaxX = std::max(M.MaxX, Q.X);
        M.MinY = std::min(M.MinY, Q.Y), M.MaxY = std::max(M.MaxY, Q.Y);
        M.MinZ = std::min(M.MinZ, Q.Z), M.MaxZ = std::max(M.MaxZ, Q.Z);
    }
    const auto At = [&](int A, int C) { return P[static_cast<std::size_t>(A * (N + 1) + C)]; };
    std::vector<TOwnPoint> Normal(static_cast<std::size_t>(N * N));
    std::vector<double> Length(Normal.size());
    for (int A = 0; A < N; ++A)
        for (int C = 0; C < N; ++C) {
            const TOwnPoint D1{At(A + 1, C + 1).X - At(A, C).X, At(A + 1, C + 1).Y - At(A, C).Y, At(A + 1, C + 1).Z - At(A, C).Z};
            const TOwnPoint D2{At(A, C + 1).X - At(A + 1, C).X, At(A, C + 1).Y - At(A + 1, C).Y, At(A, C + 1).Z - At(A + 1, C).Z};
            const TOwnPoint X{D1.Y * D2.Z - D1.Z * D2.Y, D1.Z * D2.X - D1.X * D2.Z, D1.X * D2.Y - D1.Y * D2.X};
            const std::size_t K = static_cast<std::size_t>(A * N + C);
            Length[K] = std::sqrt(X.X * X.X + X.Y * X.Y + X.Z * X.Z);
            Normal[K] = Length[K] > 0 ? TOwnPoint{X.X / Length[K], X.Y / Length[K], X.Z / Length[K]} : TOwnPoint{0, 0, 0};
        }
    std::vector<double> Sorted = Length;
    std::nth_element(Sorted.begin(), Sorted.begin() + static_cast<std::ptrdiff_t>(Sorted.size() / 2), Sorted.end());
    const double Least = 1e-12 * Sorted[Sorted.size() / 2];
    const auto Check = [&](std::size_t K, std::size_t L, int A, int C) {
        if (Length[K] > Least && Length[L] > Least &&
            Normal[K].X * Normal[L].X + Normal[K].Y * Normal[L].Y + Normal[K].Z * Normal[L].Z < -0.5) {
            if (M.Folds++ == 0) {
                const TOwnPoint Q = At(A, C);
                char Text[80];
                std::snprintf(Text, sizeof Text, "x %.2f y %.2f z %.2f", Q.X, Q.Y, Q.Z);
                M.FoldsAt = Text;
            }
        }
    };
    for (int A = 0; A < N; ++A)
        for (int C = 0; C < N; ++C) {
            const std::size_t K = static_cast<std::size_t>(A * N + C);
            if (A + 1 < N) Check(K, K + static_cast<std::size_t>(N), A, C);
            if (C + 1 < N) Check(K, K + 1, A, C);
        }
    return M;
}

// ---- What the frames do ----

// The rows of a generator's table: the ship's depend on its bow, the yacht's are fixed.
template <class TGenerator>
int RowCount(const TGenerator& G) {
    if constexpr (requires { G.ParameterCount(); })
        return G.ParameterCount();
    else
        return TGenerator::ParameterCount;
}

class HullUpdateSweep : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestClasses(); }

    static int Seeds() { return LongRun() ? 150 : 5; }
    static unsigned SeedBase() {
        const char* Base = std::getenv("SARNOVA_SEED_BASE");
        return Base != nullptr ? static_cast<unsigned>(std::atoi(Base)) : 1u;
    }
    // A value for a row now at Current, over the whole of what a user might type, to the three
    // decimals the frame shows.
    static double AnyValue(std::mt19937& Random, double Current) {
        const double Base = Current != 0 ? Current : 1;
        return std::round(1000 * Base * std::uniform_real_distribution<double>(0.3, 2.2)(Random)) / 1000;
    }

    // The document saved, read into a new one and updated there gives the saved bytes again.
    static void ExpectReopensAsTheSameHull(TGeometryInterface& Doc, const std::string& Trace) {
        const std::string Saved = DocumentBytes(Doc);
        TGeometryInterface Other;
        TTextReader In(Saved);
        Other.LoadFromText(In);
        ASSERT_EQ(Other.Count(), 1);
        auto* Hull = dynamic_cast<TGeoHullLines*>(&Other.Items(0));
        ASSERT_NE(Hull, nullptr);
        EXPECT_TRUE(Hull->Generated()) << Trace;
        // Update as the frame's button makes it, whatever the generator thinks of its net.
        Hull->SetUngenerated();
        EXPECT_NO_THROW(Hull->Generate()) << Trace;
        EXPECT_EQ(FirstDifference(DocumentBytes(Other), Saved), "") << Trace;
    }

    // The rows a refusal names: "with A=1, B=2; ..." up to the first ";" or " (".
    static std::vector<std::string> NamedRows(const std::string& Text) {
        std::vector<std::string> Names;
        const std::size_t From = Text.find(" with ");
        if (From == std::string::npos) return Names;
        const std::size_t To = std::min(Text.find(';', From), Text.find(" (", From));
        const std::string Rows = Text.substr(From + 6, To - From - 6);
        std::size_t At = 0;
        while (At < Rows.size()) {
            const std::size_t Eq = Rows.find('=', At);
            if (Eq == std::string::npos) break;
            Names.push_back(Rows.substr(At, Eq - At));
            const std::size_t Comma = Rows.find(", ", Eq);
            At = Comma == std::string::npos ? Rows.size() : Comma + 2;
        }
        return Names;
    }

    // The values a refusal names as the nearest that build: "; the nearest A that builds is 1.5".
    static std::vector<std::pair<std::string, double>> NearestValues(const std::string& Text) {
        std::vector<std::pair<std::string, double>> Found;
        const std::string Key = "; the nearest ", Builds = " that builds is ";
        for (std::size_t At = Text.find(Key); At != std::string::npos; At = Text.find(Key, At + 1)) {
            const std::size_t Is = Text.find(Builds, At);
            if (Is == std::string::npos) break;
            Found.emplace_back(Text.substr(At + Key.size(), Is - At - Key.size()), std::stod(Text.substr(Is + Builds.size())));
        }
        return Found;
    }

    // One to three rows typed into a new hull's table with Interactive update off (rows out of their
    // domain are refused at once), then Update. A hull built is measured by Dimensions and must not
    // fold, and reopens as itself; a refusal leaves the document and the rows typed, names only rows
    // that cannot be met alone, when there are such rows, and names nearest values of rows named
    // that, typed with the rows not named, build together.
    // Under the sanitizer a sweep whose hulls are slow to build takes its first ShortSeeds seeds only
    // (one updated in place and, from two on, one saved and reopened first).
    template <class TEntity, class TTrial>
    void SweepRowsTypedThenUpdate(const char* What, const std::function<void(TEntity&, std::mt19937&)>& Start,
                                  const std::function<void(const TTrial&, const TOwnMeasure&)>& Dimensions,
                                  int ShortSeeds = 5) {
        const int Count = ShortSet() ? std::min(ShortSeeds, Seeds()) : Seeds();
        for (int Seed = 0; Seed < Count; ++Seed) {
            std::mt19937 Random(SeedBase() + static_cast<unsigned>(Seed));
            Doc.Clear();
            auto* H = static_cast<TEntity*>(Doc.Add(std::make_unique<TEntity>()));
            Start(*H, Random);
            H->Generate();
            TTrial From;
            From.Assign(H->Generator());
            std::vector<std::pair<int, double>> Typed;
            std::string Trace = "seed " + std::to_string(SeedBase() + static_cast<unsigned>(Seed)) + ":";
            const int Rows = 1 + static_cast<int>(Random() % 3);
            for (int K = 0; K < Rows; ++K) {
                const int Row = static_cast<int>(Random() % static_cast<unsigned>(RowCount(H->Generator())));
                const double Value = AnyValue(Random, H->Generator().Parameter(Row));
                try {
                    H->EditParameter(Row, Value, false);
                    std::erase_if(Typed, [Row](const auto& T) { return T.first == Row; });
                    Typed.emplace_back(Row, Value);
                    Trace += " " + H->Generator().ParameterName(Row) + "=" + std::to_string(Value);
                } catch (const EGeometryError&) {
                }
            }
            // Every other seed saves the document with the rows typed and reopens it before Update:
            // the document reopened is refused, or builds, as the one kept would be.
            if (Seed % 2 == 1) {
                const std::string Saved = DocumentBytes(Doc);
                Doc.Clear();
                TTextReader In(Saved);
                Doc.LoadFromText(In);
                H = dynamic_cast<TEntity*>(&Doc.Items(0));
                ASSERT_NE(H, nullptr);
                Trace += " (saved and reopened)";
            }
            SCOPED_TRACE(Trace);
            auto& G = H->Generator();
            // Every row typed holds the value typed, whatever was typed after it.
            for (const auto& [Row, Value] : Typed)
                EXPECT_NEAR(G.Parameter(Row), Value, 1e-9 * std::max(1.0, std::fabs(Value))) << G.ParameterName(Row);
            const std::string Before = DocumentBytes(Doc);
            std::vector<double> Values;
            for (int I = 0; I < RowCount(G); ++I) Values.push_back(G.Parameter(I));
            try {
                H->Generate();
            } catch (const EGeometryError& E) {
                ++Refused;
                const std::string Text = E.what();
                EXPECT_EQ(FirstDifference(DocumentBytes(Doc), Before), "") << Text;
                for (int I = 0; I < RowCount(G); ++I) EXPECT_EQ(G.Parameter(I), Values[static_cast<std::size_t>(I)]) << I;
                // Whether the hull the typing started from builds with Rows typed.
                const auto Builds = [&From](const std::vector<std::pair<int, double>>& Rows) {
                    TTrial Trial;
                    Trial.Assign(From);
                    try {
                        for (const auto& [Row, Value] : Rows) Trial.SetParameter(Row, Value);
                        Trial.Generate();
                        return true;
                    } catch (const EGeometryError&) {
                        return false;
                    }
                };
                // The rows that cannot be met alone.
                std::vector<std::string> Alone;
                for (const auto& Row : Typed)
                    if (!Builds({Row})) Alone.push_back(G.ParameterName(Row.first));
                const std::vector<std::string> Named = NamedRows(Text);
                ASSERT_FALSE(Named.empty()) << Text;
                if (!Alone.empty()) {
                    for (const std::string& Name : Named) EXPECT_NE(std::find(Alone.begin(), Alone.end(), Name), Alone.end()) << Text;
                }
                const auto Nearest = NearestValues(Text);
                ++Refusals[Nearest.empty() ? 0 : 1];
                if (Nearest.empty()) continue;
                // The nearest values, typed in the order named after the rows the refusal does not
                // name, build together.
                std::vector<std::pair<int, double>> Rows;
                for (const auto& Row : Typed)
                    if (std::find(Named.begin(), Named.end(), G.ParameterName(Row.first)) == Named.end()) Rows.push_back(Row);
                for (const auto& [Name, Value] : Nearest)
                    for (const auto& Row : Typed)
                        if (G.ParameterName(Row.first) == Name) Rows.emplace_back(Row.first, Value);
                EXPECT_TRUE(Builds(Rows)) << Text;
                continue;
            }
            ++Built;
            const TOwnMeasure M = Measure(G);
            EXPECT_GE(M.MinY, -1e-9);
            Dimensions(G, M);
            EXPECT_EQ(M.Folds, 0) << M.FoldsAt;
            Folded += M.Folds > 0;
            ExpectReopensAsTheSameHull(Doc, Trace);
        }
        std::printf("%s: built %d (folded %d), refused %d (%d without a nearest value)\n", What, Built, Folded, Refused, Refusals[0]);
    }

    TGeometryInterface Doc;
    int Built = 0, Refused = 0, Folded = 0;
    // Refusals without and with a nearest value.
    int Refusals[2] = {0, 0};
};

TEST_F(HullUpdateSweep, ShipRowsTypedThenUpdate) {
    SweepRowsTypedThenUpdate<TGeoHalvorn, THalvorn>(
        "ships", [](TGeoHalvorn& H, std::mt19937& Random) { H.Generator().SetBowShape(static_cast<std::uint8_t>(Random() % 2)); },
        [](const THalvorn& G, const TOwnMeasure& M) {
            const THalvornParameters& P = G.Parameters();
            EXPECT_GE(M.MinZ, -0.005 * P.Depth);
            EXPECT_NEAR(2 * M.MaxY, P.Beam, 0.0015 * P.Beam);
            EXPECT_NEAR(M.MaxZ, P.Depth, 0.0015 * P.Depth);
            EXPECT_NEAR(M.MinX, -P.TransomBehindAP, 0.0015 * P.Lbp);
            EXPECT_GE(M.MaxX, P.Lbp + P.ForeOverHang - 0.0015 * P.Lbp);
        });
}

// The yacht: overall length, greatest beam and canoe-body draught within 0.15 %.
TEST_F(HullUpdateSweep, YachtRowsTypedThenUpdate) {
    SweepRowsTypedThenUpdate<TGeoCorvane, TCorvane>(
        "yachts", [](TGeoCorvane&, std::mt19937&) {},
        [](const TCorvane& G, const TOwnMeasure& M) {
            const double Loa = G.Parameter(TCorvane::pLoa), BMax = G.Parameter(TCorvane::pBMax), Tc = G.Parameter(TCorvane::pTc);
            EXPECT_NEAR(M.MaxX - M.MinX, Loa, 0.0015 * Loa);
            EXPECT_NEAR(2 * M.MaxY, BMax, 0.0015 * BMax);
            EXPECT_NEAR(M.MinZ, 0, 0.0015 * Tc);
        },
        2);
}

// A new length scales every length, the stern's knuckle too: the document reopens as that hull.
TEST_F(HullUpdateSweep, ShipReopensAfterANewLength) {
    for (const double Lbp : {20.0, 61.5, 88.0, 143.0, 230.0, 260.0}) {
        const std::string Trace = "Lbp " + std::to_string(Lbp);
        Doc.Clear();
        auto* H = static_cast<TGeoHalvorn*>(Doc.Add(std::make_unique<TGeoHalvorn>()));
        H->Generate();
        ASSERT_NO_THROW(H->EditParameter(0, Lbp, true)) << Trace;
        ExpectReopensAsTheSameHull(Doc, Trace);
    }
}

// Rows typed that leave the yacht a transom angle of its own deriving, which fifteen digits do not
// write whole: the document reopens as that hull.
TEST_F(HullUpdateSweep, YachtReopensWithTheTransomAngleItDerived) {
    auto* H = static_cast<TGeoCorvane*>(Doc.Add(std::make_unique<TGeoCorvane>()));
    H->Generate();
    H->EditParameter(TCorvane::pTransomAngle, 50.716, false);
    H->EditParameter(TCorvane::pTc, 0.382, false);
    H->EditParameter(TCorvane::pBwl, 2.633, false);
    ASSERT_NO_THROW(H->Generate());
    ExpectReopensAsTheSameHull(Doc, "TransomAngle 50.716, Tc 0.382, Bwl 2.633");
}

// Two rows typed, then Update: the refusal names the row that cannot be met, whichever was typed
// last, and the document and the rows typed stay.
TEST_F(HullUpdateSweep, ShipRefusalNamesTheRowThatBinds) {
    const struct {
        int FirstRow;
        double First;
        int SecondRow;
        double Second;
        const char* Says;
    } Cases[] = {{1, 9.0, 9, 2.4, "Unable to build the hull with Draught=9; the nearest Draught that builds is "},
                 {9, 2.4, 1, 9.0, "Unable to build the hull with Draught=9; the nearest Draught that builds is "},
                 {3, 6.0, 2, 22.0, "Unable to build the hull with Depth=6; the nearest Depth that builds is "}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Says);
        Doc.Clear();
        auto* H = static_cast<TGeoHalvorn*>(Doc.Add(std::make_unique<TGeoHalvorn>()));
        H->Generate();
        H->EditParameter(C.FirstRow, C.First, false);
        H->EditParameter(C.SecondRow, C.Second, false);
        const std::string Before = DocumentBytes(Doc);
        std::string Text;
        try {
            H->Generate();
        } catch (const EGeometryError& E) {
            Text = E.what();
        }
        EXPECT_EQ(Text.rfind(C.Says, 0), 0u) << Text;
        EXPECT_EQ(FirstDifference(DocumentBytes(Doc), Before), "");
        EXPECT_DOUBLE_EQ(H->Generator().Parameter(C.FirstRow), C.First);
        EXPECT_DOUBLE_EQ(H->Generator().Parameter(C.SecondRow), C.Second);
        // The nearest value named builds with the other row as typed.
        const std::size_t At = Text.find(" builds is ");
        ASSERT_NE(At, std::string::npos);
        const int Named = Text.find("Draught=") != std::string::npos ? 1 : 3;
        H->EditParameter(Named, std::stod(Text.substr(At + 11)), false);
        EXPECT_NO_THROW(H->Generate());
    }
}

// One row typed that cannot be met, over each generator's rows and the whole of what a user might
// type: the nearest value the refusal names builds, and no value that builds lies nearer the one typed
// by more than a sixteenth of the way back to the value the row had, by a walk of this test's own in
// 24 steps (each value typed into a new hull). The buildable values need not form one run: the yacht
// builds with a greatest beam of 3.82 m and of 4.41 m but not between.
TEST_F(HullUpdateSweep, TheNearestValueNamedIsTheNearestThatBuilds) {
    // Some forty hulls built for one case: too slow for the sanitizer, whose other refusal tests run
    // the same search.
    if (ShortSet()) GTEST_SKIP() << "run in the plain build or with SARNOVA_LONG=1";
    int Checked = 0;
    const auto Check = [&](auto* Made, int Row, double Value) {
        using TEntity = std::remove_pointer_t<decltype(Made)>;
        const auto Fresh = [](TGeometryInterface& D) {
            auto* H = static_cast<TEntity*>(D.Add(std::make_unique<TEntity>()));
            H->Generate();
            return H;
        };
        const auto Builds = [&](double V) {
            TGeometryInterface D;
            try {
                Fresh(D)->EditParameter(Row, V, true);
                return true;
            } catch (const EGeometryError&) {
                return false;
            }
        };
        TGeometryInterface D;
        auto* H = Fresh(D);
        const double Had = H->Generator().Parameter(Row);
        SCOPED_TRACE(H->Generator().ParameterName(Row) + "=" + std::to_string(Value) + " (had " + std::to_string(Had) + ")");
        std::string Text;
        try {
            H->EditParameter(Row, Value, true);
            return;
        } catch (const EGeometryError& E) {
            Text = E.what();
        }
        const auto Nearest = NearestValues(Text);
        if (Nearest.empty()) return;
        ++Checked;
        const double Named = Nearest[0].second;
        EXPECT_TRUE(Builds(Named)) << Text;
        constexpr int Steps = 24;
        for (int K = 1; K < Steps; ++K) {
            const double V = Value + (Had - Value) * K / Steps;
            if (!Builds(V)) continue;
            EXPECT_LE(std::fabs(Named - Value), std::fabs(V - Value) + std::fabs(Had - Value) / 16) << Text << "; " << V << " builds";
            break;
        }
    };
    Check(static_cast<TGeoCorvane*>(nullptr), TCorvane::pBMax, 4.6);
    std::mt19937 Random(SeedBase() + 103);
    const int Cases = LongRun() ? 60 : 4;
    for (int K = 0; K < Cases; ++K) {
        const bool Yacht = Random() % 2 == 0;
        TGeometryInterface D;
        if (Yacht) {
            auto* H = static_cast<TGeoCorvane*>(D.Add(std::make_unique<TGeoCorvane>()));
            const int Row = static_cast<int>(Random() % static_cast<unsigned>(TCorvane::ParameterCount));
            Check(static_cast<TGeoCorvane*>(nullptr), Row, AnyValue(Random, H->Generator().Parameter(Row)));
        } else {
            auto* H = static_cast<TGeoHalvorn*>(D.Add(std::make_unique<TGeoHalvorn>()));
            const int Row = static_cast<int>(Random() % static_cast<unsigned>(H->Generator().ParameterCount()));
            Check(static_cast<TGeoHalvorn*>(nullptr), Row, AnyValue(Random, H->Generator().Parameter(Row)));
        }
    }
    EXPECT_GE(Checked, 1);
}

// A draught of 1.75 m leaves the overhang of 2 m outside what it allows, and a beam of 48 m folds the
// stem with any overhang short of some 1.13 m: the refusal of 0.4 still names the nearest overhang
// that builds, found on the way back from the value refused.
TEST_F(HullUpdateSweep, ShipRefusalFindsANearestValueWhereTheOldOneNoLongerFits) {
    auto* H = static_cast<TGeoHalvorn*>(Doc.Add(std::make_unique<TGeoHalvorn>()));
    H->Generate();
    H->EditParameter(2, 48, true);
    H->EditParameter(1, 1.75, true);
    std::string Text;
    try {
        H->EditParameter(12, 0.4, true);
    } catch (const EGeometryError& E) {
        Text = E.what();
    }
    const auto Nearest = NearestValues(Text);
    ASSERT_EQ(Nearest.size(), 1u) << Text;
    EXPECT_EQ(Nearest[0].first, "ForeOverHang");
    EXPECT_GT(Nearest[0].second, 0.4);
    EXPECT_LE(Nearest[0].second, 1.75);
    EXPECT_NO_THROW(H->EditParameter(12, Nearest[0].second, true)) << Text;
    EXPECT_EQ(Measure(H->Generator(), 400).Folds, 0);
}

// Ships whose skin came close to folding in the stern: a pleat where the rows crowd together and the
// normal turns about over a strip a few centimetres wide, though it never quite vanishes. Each is
// refused naming the place, with the document as it was, or builds with no skin that doubles back by
// this file's measure, finely sampled; the nearest value a refusal offers builds without a fold too.
TEST_F(HullUpdateSweep, ShipsNearAFoldAreRefusedOrBuildFair) {
    const struct {
        std::vector<std::pair<int, double>> Rows;  // typed in turn, Interactive update on
    } Cases[] = {{{{16, 2.3}}}, {{{0, 129.2174}, {16, 3.1287}}}, {{{0, 60.4322}, {21, 0.9729}}}, {{{16, 2.382}}}, {{{16, 4.172}}}};
    for (const auto& C : CasesOfRun(Cases, 3)) {
        std::string Trace;
        for (const auto& [Row, Value] : C.Rows) Trace += " " + std::to_string(Row) + "=" + std::to_string(Value);
        SCOPED_TRACE(Trace);
        Doc.Clear();
        auto* H = static_cast<TGeoHalvorn*>(Doc.Add(std::make_unique<TGeoHalvorn>()));
        H->Generate();
        for (const auto& [Row, Value] : C.Rows) {
            const std::string Before = DocumentBytes(Doc);
            try {
                H->EditParameter(Row, Value, true);
            } catch (const EGeometryError& E) {
                const std::string Text = E.what();
                EXPECT_EQ(FirstDifference(DocumentBytes(Doc), Before), "") << Text;
                const auto Nearest = NearestValues(Text);
                if (Nearest.empty()) continue;
                EXPECT_NO_THROW(H->EditParameter(Row, Nearest[0].second, true)) << Text;
            }
            const TOwnMeasure M = Measure(H->Generator(), 401);
            EXPECT_EQ(M.Folds, 0) << M.FoldsAt;
        }
    }
}

// A length so short that every other length, scaled with it, comes to nothing is refused like any
// hull that does not build: the row named with the nearest length that builds, the document as it
// was, and later edits and undo work; so is a length that does build the curves but not the hull.
TEST_F(HullUpdateSweep, ShipLengthThatScalesEverythingToNothingIsRefused) {
    const bool Ways[] = {false, true};
    for (const bool Interactive : CasesOfRun(Ways, 1)) {
        SCOPED_TRACE(Interactive ? "interactive" : "batch");
        Doc.Clear();
        auto* H = static_cast<TGeoHalvorn*>(Doc.Add(std::make_unique<TGeoHalvorn>()));
        H->Generate();
        H->EditParameter(2, 21, true);
        const std::string Before = DocumentBytes(Doc);
        std::string Text;
        try {
            H->EditParameter(0, 1e-10, Interactive);
        } catch (const EGeometryError& E) {
            Text = E.what();
        }
        EXPECT_EQ(Text.rfind("Unable to build the hull with Lbp=", 0), 0u) << Text;
        EXPECT_EQ(FirstDifference(DocumentBytes(Doc), Before), "") << Text;
        EXPECT_NO_THROW(H->EditParameter(0, 90, true));
        EXPECT_NEAR(H->Generator().Parameter(2), 21 * 90 / 100.0, 1e-3);
        EXPECT_NO_THROW(Doc.Undo());
        EXPECT_EQ(FirstDifference(DocumentBytes(Doc), Before), "");
    }
    // A length a hundred million times shorter is typed and kept with Interactive update off, its
    // Update refused; the next length typed is taken from the hull the typing started from.
    Doc.Clear();
    auto* H = static_cast<TGeoHalvorn*>(Doc.Add(std::make_unique<TGeoHalvorn>()));
    H->Generate();
    H->EditParameter(0, 1e-8, false);
    EXPECT_THROW(H->Generate(), EGeometryError);
    EXPECT_NO_THROW(H->EditParameter(0, 90, true));
    EXPECT_NEAR(H->Generator().Parameters().Beam, 0.9 * 20, 1e-9);
}

// A length typed orders of magnitude off, either way: the refusal names a nearest length that is
// not the one the hull has, and that length, typed, builds.
TEST_F(HullUpdateSweep, LengthOrdersOfMagnitudeOffIsRefusedWithALengthThatBuilds) {
    const auto Check = [&](auto* H, int Row, double Value) {
        SCOPED_TRACE(H->Generator().ParameterName(Row) + "=" + std::to_string(Value));
        H->Generate();
        const double Had = H->Generator().Parameter(Row);
        std::string Text;
        try {
            H->EditParameter(Row, Value, true);
        } catch (const EGeometryError& E) {
            Text = E.what();
        }
        const auto Nearest = NearestValues(Text);
        ASSERT_EQ(Nearest.size(), 1u) << Text;
        EXPECT_NE(Nearest[0].second, Had) << Text;
        EXPECT_LT(std::fabs(std::log(Nearest[0].second / Value)), std::fabs(std::log(Had / Value))) << Text;
        EXPECT_NO_THROW(H->EditParameter(Row, Nearest[0].second, true)) << Text;
    };
    const double Lengths[] = {1e20, 1e-10};
    for (const double Lbp : CasesOfRun(Lengths, 1)) {
        Doc.Clear();
        Check(static_cast<TGeoHalvorn*>(Doc.Add(std::make_unique<TGeoHalvorn>())), 0, Lbp);
    }
    Doc.Clear();
    Check(static_cast<TGeoCorvane*>(Doc.Add(std::make_unique<TGeoCorvane>())), TCorvane::pLoa, 1e20);
}

// Values far out that the generators' own construction cannot draw: the refusal names the row and
// gives its reason in a naval architect's words, never the inside of the program.
TEST_F(HullUpdateSweep, RefusalsFarOutGiveTheirReasonInPlainWords) {
    const auto Check = [&](auto* H, int Row, double Value) {
        const std::string Typed = H->Generator().ParameterName(Row) + "=" + MessageNumber(Value);
        SCOPED_TRACE(Typed);
        H->Generate();
        std::string Text;
        try {
            H->EditParameter(Row, Value, true);
        } catch (const EGeometryError& E) {
            Text = E.what();
        }
        EXPECT_EQ(Text.rfind("Unable to build the hull with " + Typed, 0), 0u) << Text;
        const std::size_t Open = Text.rfind(" (");
        ASSERT_NE(Open, std::string::npos) << Text;
        const std::string Reason = Text.substr(Open + 2);
        EXPECT_TRUE(Reason.rfind("the hull", 0) == 0 || Reason.find(" cannot be met") != std::string::npos ||
                    Reason.find(" must ") != std::string::npos)
            << Text;
    };
    const struct {
        int Row;
        double Value;
    } Ships[] = {{0, 1e-9}, {3, 1e9}, {1, 1e-9}}, Yachts[] = {{TCorvane::pLoa, 1e9}, {TCorvane::pBMax, 1e9}};
    for (const auto& C : CasesOfRun(Ships, 2)) {
        Doc.Clear();
        Check(static_cast<TGeoHalvorn*>(Doc.Add(std::make_unique<TGeoHalvorn>())), C.Row, C.Value);
    }
    for (const auto& C : CasesOfRun(Yachts, 1)) {
        Doc.Clear();
        Check(static_cast<TGeoCorvane*>(Doc.Add(std::make_unique<TGeoCorvane>())), C.Row, C.Value);
    }
}

// The parametric hull's figures after a new draught, with and without the bulb (whose height follows
// the draught): the table and the saved document give the Hydrostatics window's displacement and
// block coefficient at that draught.
TEST_F(HullUpdateSweep, ParametricHullFiguresFollowTheDraught) {
    const bool Bulbs[] = {true, false};
    const double Draughts[] = {2.75, 4.6, 2.4, 3.9};
    for (const bool Bulb : Bulbs)
        for (const double Draught : CasesOfRun(Draughts, 1)) {
            SCOPED_TRACE(std::string(Bulb ? "bulb, " : "") + "draught " + std::to_string(Draught));
            Doc.LoadFromFile(SARNOVA_SOURCE_DIR "/tests/golden/tarvo-hull-create/expected.geo");
            auto* H = dynamic_cast<TGeoTarvoHull*>(Doc.FindByName("TarvoHull1"));
            ASSERT_NE(H, nullptr);
            if (Bulb) H->SetApplyBulb(true);
            TFTParameters& P = H->Hull().Parameters();
            H->SetParameter(P.IndexOf("DRAUGHT"), Draught);
            H->Hull().Update();
            const THydrostaticsData W = H->Hull().WindowHydrostatics();
            EXPECT_NEAR(P.GetValue("DISP"), W.Displacement, 2e-4 * W.Displacement);
            EXPECT_NEAR(P.GetValue("CB"), W.CB, 2e-4);
            const std::string Saved = DocumentBytes(Doc);
            const std::size_t At = Saved.find("\nDISP=");
            ASSERT_NE(At, std::string::npos);
            EXPECT_NEAR(std::stod(Saved.substr(At + 6)), W.Displacement, 2e-4 * W.Displacement);
        }
}

// The parametric hull reshaped over its main dimensions, draught and parallel body, then the bulb
// grafted on. Where the hull without the bulb does not fold, the grafted one does not either (looked
// at finely enough to see the flat bottom behind the bulb) and is not refused; its deck line keeps the
// beam; its waterline at half draught turns no more often than before, but for the two turns into
// the bulb's neck and out. Three hulls whose graft folded at the top of the bulb, or bulged the deck
// line and folded above the waterline, come first.
TEST_F(HullUpdateSweep, BulbGraftedOnAReshapedHullDoesNotFold) {
    int Grafted = 0, Refused = 0;
    const auto Graft = [&](const std::vector<std::pair<const char*, double>>& Rows, const std::string& Trace) {
        SCOPED_TRACE(Trace);
        Doc.LoadFromFile(SARNOVA_SOURCE_DIR "/tests/golden/tarvo-hull-create/expected.geo");
        auto* H = dynamic_cast<TGeoTarvoHull*>(Doc.FindByName("TarvoHull1"));
        ASSERT_NE(H, nullptr);
        H->Hull().Update();
        TFTParameters& P = H->Hull().Parameters();
        for (const auto& [Name, Value] : Rows) {
            try {
                H->SetParameter(P.IndexOf(Name), Value);
            } catch (const EGeometryError&) {
            }
        }
        H->Hull().Update();
        const TOwnMeasure Plain = Measure(H->Hull().Surface(), 301);
        if (Plain.Folds > 0) return;
        const double HalfDraught = P.GetValue("Draught") / 2;
        const int Turns = WaterlineInflections(H->Hull().Surface(), HalfDraught);
        const std::string Before = DocumentBytes(Doc);
        try {
            H->SetApplyBulb(true);
        } catch (const EGeometryError& E) {
            const std::string Text = E.what();
            ADD_FAILURE() << Text;
            EXPECT_EQ(Text.rfind("Unable to apply the bulb: the hull would fold at x ", 0), 0u) << Text;
            EXPECT_FALSE(H->Hull().ApplyBulb());
            EXPECT_EQ(FirstDifference(DocumentBytes(Doc), Before), "") << Text;
            ++Refused;
            return;
        }
        H->Hull().Update();
        ++Grafted;
        const TOwnMeasure M = Measure(H->Hull().Surface(), 301);
        EXPECT_EQ(M.Folds, 0) << M.FoldsAt;
        Folded += M.Folds > 0;
        EXPECT_LE(M.MaxY, Plain.MaxY * (1 + 1e-9));
        EXPECT_LE(WaterlineInflections(H->Hull().Surface(), HalfDraught), Turns + 2);
    };
    Graft({{"LBP", 136.92}, {"BWL", 21.48}, {"D", 6.75}, {"Draught", 5.01}}, "folded at the top of the bulb");
    Graft({{"LBP", 137.07}, {"BWL", 13.4}, {"D", 6.61}, {"PMB", 4.22}}, "folded above the waterline");
    Graft({{"LBP", 137.07}, {"BWL", 18.66}, {"D", 7.51}, {"Draught", 3.25}, {"PMB", 0.2}}, "bulged the deck line by a fifth");
    for (int Seed = 0; Seed < (ShortSet() ? 1 : Seeds()); ++Seed) {
        std::mt19937 Random(SeedBase() + static_cast<unsigned>(Seed));
        const auto Uniform = [&Random](double From, double To) {
            return std::round(100 * std::uniform_real_distribution<double>(From, To)(Random)) / 100;
        };
        std::vector<std::pair<const char*, double>> Rows = {{"LBP", Uniform(70, 140)}, {"BWL", Uniform(12, 22)}, {"D", Uniform(6.5, 11)}};
        if (Uniform(0, 1) < 0.5) Rows.emplace_back("Draught", Uniform(2.5, 5.5));
        if (Uniform(0, 1) < 0.3) Rows.emplace_back("PMB", Uniform(0, 35));
        std::string Trace = "seed " + std::to_string(SeedBase() + static_cast<unsigned>(Seed)) + ":";
        for (const auto& [Name, Value] : Rows) Trace += " " + std::string(Name) + "=" + std::to_string(Value);
        Graft(Rows, Trace);
    }
    std::printf("bulbs: grafted %d (folded %d), refused %d\n", Grafted, Folded, Refused);
}

}  // namespace
}  // namespace sarnova::test
