// Random walks of parameter edits over each generator entity, as the property frames make them
// (interactive update on): each edit gives the hull asked for or is refused without a trace, and
// the whole walk undoes and redoes byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "document/CurveFixtures.h"
#include "entities/EntityFixtures.h"
#include "foundation/Errors.h"
#include "foundation/NumberText.h"
#include "hulls/GCorvane.h"
#include "hulls/GHalvorn.h"
#include "hulls/GTarvoHull.h"
#include "hulls/HullEditWalk.h"
#include "hulls/HullFigures.h"

namespace sarnova::test {
namespace {

class HullEditWalk : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestClasses(); }
    TGeometryInterface Doc;
};

// Within 0.15 % of what was asked.
void ExpectDimension(const char* Name, double Built, double Asked, int Step) {
    EXPECT_LE(std::fabs(Built - Asked), 0.0015 * std::fabs(Asked))
        << Name << " " << Built << " asked " << Asked << ", step " << Step;
}

TEST_F(HullEditWalk, ShipHull) {
    auto* H = static_cast<TGeoHalvorn*>(Doc.Add(std::make_unique<TGeoHalvorn>()));
    H->Generate();
    Doc.GetUndoManager().Clear();
    const int Seeds = LongRun() ? 6 : 1, Edits = LongRun() ? 60 : 10;
    for (int Seed = 1; Seed <= Seeds; ++Seed) {
        std::mt19937 Random(static_cast<unsigned>(Seed));
        SCOPED_TRACE("seed " + std::to_string(Seed));
        THalvornVisual& G = H->Generator();
        std::string Last;
        RunEditWalk(
            Doc, Edits,
            [&](int) {
                if (std::uniform_int_distribution<int>(0, 7)(Random) == 0) {
                    const std::uint8_t Shape = G.BowShape() == 1 ? 0 : 1;
                    H->BeginChange();
                    G.SetBowShape(Shape);
                    Last = "BowShape=" + std::to_string(Shape);
                    H->EndChange();
                    try {
                        H->Generate();
                        return true;
                    } catch (const EGeometryError&) {
                        // The shape change itself stays, with the last hull shown.
                        return true;
                    }
                }
                const int Row = std::uniform_int_distribution<int>(0, G.ParameterCount() - 1)(Random);
                const double Value = WalkValue(Random, G.Parameter(Row));
                Last = G.ParameterName(Row) + "=" + std::to_string(Value);
                try {
                    H->EditParameter(Row, Value, true);
                    return true;
                } catch (const EGeometryError& E) {
                    const std::string Text = E.what();
                    EXPECT_NE(Text.find(G.ParameterName(Row)), std::string::npos) << Text;
                    // The nearest value named builds, without a fold, on the hull the refusal kept.
                    const std::size_t At = Text.find(" that builds is ");
                    if (At != std::string::npos) {
                        THalvorn Trial;
                        Trial.Assign(G);
                        Trial.SetParameter(Row, std::stod(Text.substr(At + 16)));
                        EXPECT_NO_THROW(Trial.Generate()) << Text;
                        EXPECT_EQ(FlippedNormalPairs(Trial), 0) << Text;
                    }
                    return false;
                }
            },
            [&](int Step) {
                SCOPED_TRACE(Last);
                ASSERT_TRUE(H->Generated());
                const THalvornParameters& P = G.Parameters();
                const THullFigures F = MeasureHull(G, P.Draught);
                EXPECT_GE(F.MinY, 0) << "step " << Step;
                ExpectDimension("beam", F.MaxBeam, P.Beam, Step);
                ExpectDimension("depth", F.MaxZ, P.Depth, Step);
                EXPECT_EQ(FlippedNormalPairs(G), 0) << "step " << Step;
            });
    }
}

TEST_F(HullEditWalk, YachtHull) {
    auto* H = static_cast<TGeoCorvane*>(Doc.Add(std::make_unique<TGeoCorvane>()));
    H->Generate();
    TCorvane& G = H->Generator();
    const int Seeds = LongRun() ? 4 : 1, Edits = LongRun() ? 40 : ShortSet() ? 2 : 3;
    for (int Seed = 1; Seed <= Seeds; ++Seed) {
        std::mt19937 Random(static_cast<unsigned>(100 + Seed));
        SCOPED_TRACE("seed " + std::to_string(Seed));
        std::string Last;
        RunEditWalk(
            Doc, Edits,
            [&](int) {
                const int Row = std::uniform_int_distribution<int>(0, TCorvane::ParameterCount - 1)(Random);
                const double Value = WalkValue(Random, G.Parameter(Row));
                Last = TCorvane::ParameterName(Row) + "=" + std::to_string(Value);
                try {
                    H->EditParameter(Row, Value, true);
                    return true;
                } catch (const EGeometryError& E) {
                    // A hull named as the nearest one builds when typed; the refusal itself is undone.
                    const std::string Text = E.what();
                    const std::size_t At = Text.find("the nearest hull that builds has Cp ");
                    if (At != std::string::npos) {
                        double Cp = 0, LCB = 0, Cm = 0;
                        EXPECT_EQ(std::sscanf(Text.c_str() + At, "the nearest hull that builds has Cp %lf with LCB %lf and Cm %lf", &Cp, &LCB, &Cm), 3) << Text;
                        const std::string Before = DocumentBytes(Doc);
                        // With the value refused, which the refusal took back.
                        Doc.GetUndoManager().BeginUndo();
                        H->EditParameter(Row, Value, false);
                        H->EditParameter(TCorvane::pCp, Cp, false);
                        H->EditParameter(TCorvane::pLCB, LCB, false);
                        H->EditParameter(TCorvane::pCm, Cm, false);
                        Doc.GetUndoManager().EndUndo();
                        EXPECT_NO_THROW(H->Generate()) << Text;
                        Doc.Undo();
                        EXPECT_EQ(FirstDifference(DocumentBytes(Doc), Before), "");
                    }
                    return false;
                }
            },
            [&](int Step) {
                SCOPED_TRACE(Last);
                ASSERT_TRUE(H->Generated());
                const double Tc = G.Parameter(TCorvane::pTc);
                const THullFigures F = MeasureHull(G, Tc);
                EXPECT_GE(F.MinY, 0) << "step " << Step;
                ExpectDimension("BMax", F.MaxBeam, G.Parameter(TCorvane::pBMax), Step);
                ExpectDimension("Bwl", F.H.BWL, G.Parameter(TCorvane::pBwl), Step);
                ExpectDimension("Loa", F.Length, G.Parameter(TCorvane::pLoa), Step);
                ExpectDimension("Lwl", F.H.LWL, G.Parameter(TCorvane::pLwl), Step);
                ExpectDimension("Tc", Tc - F.MinZ, Tc, Step);
                EXPECT_NEAR(F.H.CM, G.Parameter(TCorvane::pCm), 0.002) << "step " << Step;
                EXPECT_EQ(FlippedNormalPairs(G), 0) << "step " << Step;
            });
    }
}

// Edits that cannot be built on the default ship: refused with the value as typed and the nearest
// value that builds (a rudder root raised above the transom's bottom would fold the skin), and the
// document keeps its bytes, net included.
TEST_F(HullEditWalk, RefusedShipEditsKeepTheHull) {
    auto* H = static_cast<TGeoHalvorn*>(Doc.Add(std::make_unique<TGeoHalvorn>()));
    H->Generate();
    const struct {
        int Row;
        double Value;
        const char* Says;
    } Cases[] = {{7, 100, "Unable to build the hull with ParallelDeckF=100; the nearest ParallelDeckF that builds is "},
                 {17, 4.942, "Unable to build the hull with StRootHeight=4.942; the nearest StRootHeight that builds is "},
                 {7, 101.2, "Unable to build the hull with ParallelDeckF=101.2; the nearest ParallelDeckF that builds is "}};
    // Under the sanitizer the first two: a row past what the deck allows, and one that would fold.
    for (const auto& C : CasesOfRun(Cases, 2)) {
        SCOPED_TRACE(C.Says);
        const std::string Before = DocumentBytes(Doc);
        std::string Text;
        try {
            H->EditParameter(C.Row, C.Value, true);
        } catch (const EGeometryError& E) {
            Text = E.what();
        }
        EXPECT_EQ(Text.rfind(C.Says, 0), 0u) << Text;
        EXPECT_TRUE(H->Generated());
        EXPECT_EQ(DocumentBytes(Doc), Before);
        // The nearest value named builds.
        const std::size_t At = Text.find(" builds is ") + 11;
        const double Nearest = std::stod(Text.substr(At));
        H->EditParameter(C.Row, Nearest, true);
        EXPECT_EQ(FlippedNormalPairs(H->Generator()), 0);
        Doc.Undo();
        EXPECT_EQ(DocumentBytes(Doc), Before);
    }
}

// Each edit of the parametric hull's main figures and bulb is one step of the history that gives the
// document back byte for byte, curves included.
TEST_F(HullEditWalk, ParametricHullEditsUndoWhole) {
    Doc.LoadFromFile(SARNOVA_SOURCE_DIR "/tests/golden/tarvo-hull-fit/input.geo");
    auto* H = dynamic_cast<TGeoTarvoHull*>(Doc.FindByName("TarvoHull1"));
    ASSERT_NE(H, nullptr);
    H->Hull().Update();
    H->SetApplyBulb(true);
    Doc.GetUndoManager().Clear();
    TFTParameters& P = H->Hull().Parameters();
    const struct {
        const char* Name;
        double Value;
    } Edits[] = {{"LBP", 104}, {"BWL", 16.8}, {"D", 8.6}, {"PMB", 24}};
    // Under the sanitizer each edit is made one way only, in the frame and by macro in turn.
    int Made = 0;
    for (const bool ByMacro : {false, true})
        for (const auto& E : Edits) {
            if (ShortSet() && (Made++ % 2 == 0) == ByMacro) continue;
            SCOPED_TRACE(std::string(E.Name) + (ByMacro ? " by macro" : " in the frame"));
            const std::string Before = DocumentBytes(Doc);
            if (ByMacro)
                RunMacroText(Doc, "TarvoHull1." + std::string(E.Name) + "=" + std::to_string(E.Value) + "\n", "walk.cmd");
            else
                H->SetParameter(P.IndexOf(E.Name), E.Value);
            const std::string After = DocumentBytes(Doc);
            EXPECT_NE(After, Before);
            Doc.Undo();
            EXPECT_EQ(FirstDifference(DocumentBytes(Doc), Before), "");
            Doc.Redo();
            EXPECT_EQ(FirstDifference(DocumentBytes(Doc), After), "");
            Doc.Undo();
        }
    // A value the hull refuses leaves the document as it was, also from a macro.
    const std::string Kept = DocumentBytes(Doc);
    EXPECT_THROW(H->SetParameter(P.IndexOf("BWL"), -16), EGeometryError);
    EXPECT_NE(MacroError(Doc, "TarvoHull1.D=0\n", "walk.cmd").find("D must be greater than 0"), std::string::npos);
    EXPECT_EQ(FirstDifference(DocumentBytes(Doc), Kept), "");
    const std::string Before = DocumentBytes(Doc);
    H->SetBulbDimension(&TTarvoBulb::SetBeam, 3.9);
    H->UpdateBulbSurface();
    while (Doc.CanUndo()) Doc.Undo();
    EXPECT_EQ(DocumentBytes(Doc), Before);
}

// A row set by a macro line meets the same checks as one typed into the frame: a value that folds the
// hull is refused with the frame's own words, the row and its nearest value named, and the document
// and its history stay as they were.
TEST_F(HullEditWalk, ParametricHullRowByMacroIsRefusedAsInTheFrame) {
    Doc.LoadFromFile(SARNOVA_SOURCE_DIR "/tests/golden/tarvo-hull-create/expected.geo");
    auto* H = dynamic_cast<TGeoTarvoHull*>(Doc.FindByName("TarvoHull1"));
    ASSERT_NE(H, nullptr);
    H->Hull().Update();
    Doc.GetUndoManager().Clear();
    TFTParameters& P = H->Hull().Parameters();
    const struct {
        const char* Row;
        const char* Value;
    } Cases[] = {{"LBP", "1"}, {"BWL", "1e7"}, {"PDF", "1e9"}};
    for (const auto& C : CasesOfRun(Cases, 1)) {
        SCOPED_TRACE(std::string(C.Row) + "=" + C.Value);
        const std::string Before = DocumentBytes(Doc);
        std::string Frame;
        try {
            H->SetParameter(P.IndexOf(C.Row), std::stod(C.Value));
        } catch (const EGeometryError& E) {
            Frame = E.what();
        }
        ASSERT_NE(Frame.find(std::string("Unable to build the hull with ") + C.Row + "="), std::string::npos) << Frame;
        EXPECT_EQ(DocumentBytes(Doc), Before);
        EXPECT_FALSE(Doc.CanUndo());
        const std::string Macro = MacroError(Doc, "TarvoHull1." + std::string(C.Row) + "=" + C.Value + "\n", "rows.cmd");
        EXPECT_NE(Macro.find(Frame), std::string::npos) << Macro;
        EXPECT_EQ(FirstDifference(DocumentBytes(Doc), Before), "");
        EXPECT_FALSE(Doc.CanUndo());
    }
}

// Edits of every parameter of the parametric hull, past either end too: each is refused without a
// trace or gives a hull on its side of the centre plane, and each is one step of the history.
TEST_F(HullEditWalk, ParametricHull) {
    Doc.LoadFromFile(SARNOVA_SOURCE_DIR "/tests/golden/tarvo-hull-fit/input.geo");
    auto* H = dynamic_cast<TGeoTarvoHull*>(Doc.FindByName("TarvoHull1"));
    ASSERT_NE(H, nullptr);
    H->Hull().Update();
    TFTParameters& P = H->Hull().Parameters();
    const int Seeds = LongRun() ? 4 : 1, Edits = LongRun() ? 40 : 5;
    for (int Seed = 1; Seed <= Seeds; ++Seed) {
        std::mt19937 Random(static_cast<unsigned>(200 + Seed));
        SCOPED_TRACE("seed " + std::to_string(Seed));
        std::string Last;
        RunEditWalk(
            Doc, Edits,
            [&](int) {
                const int Row = std::uniform_int_distribution<int>(0, P.Count() - 1)(Random);
                const double Value = WalkValue(Random, P.Items(Row).GetValue());
                Last = P.Items(Row).Name + "=" + std::to_string(Value);
                try {
                    H->SetParameter(Row, Value);
                    return true;
                } catch (const EGeometryError& E) {
                    const std::string Text = E.what();
                    if (Text.find("would fold") != std::string::npos) {
                        EXPECT_NE(Text.find(P.Items(Row).Name + "="), std::string::npos) << Text;
                    }
                    return false;
                }
            },
            [&](int Step) {
                SCOPED_TRACE(Last);
                const THullFigures F = MeasureHull(H->Hull().Surface(), P.GetValue("Draught"));
                EXPECT_GE(F.MinY, -1e-9) << "step " << Step;
                EXPECT_EQ(FlippedNormalPairs(H->Hull().Surface()), 0) << "step " << Step;
            });
    }
}

// Values that fold the parametric hull, at either end of a parameter and inside its range: refused
// with the value typed and the nearest value that builds without a fold, the document keeping its
// bytes, curves included; the nearest value builds a hull without a fold.
TEST_F(HullEditWalk, FoldingParametricHullEditsAreRefused) {
    Doc.LoadFromFile(SARNOVA_SOURCE_DIR "/tests/golden/tarvo-hull-fit/input.geo");
    auto* H = dynamic_cast<TGeoTarvoHull*>(Doc.FindByName("TarvoHull1"));
    ASSERT_NE(H, nullptr);
    H->Hull().Update();
    Doc.GetUndoManager().Clear();
    TFTParameters& P = H->Hull().Parameters();
    const struct {
        const char* Name;
        double Value;
    } Cases[] = {{"PMBF", 95}, {"TangentF%", 100}, {"PMBA", 5}, {"PDF", 30}, {"PMB", 90}};
    for (const auto& C : CasesOfRun(Cases, 2)) {
        // The place of the fold is named between the two.
        const std::string Says = "Unable to build the hull with " + std::string(C.Name) + "=" + FormatWithPoint("%g", {C.Value}) +
                                 ": the hull would fold at x ";
        const std::string Builds = "; the nearest " + std::string(C.Name) + " that builds is ";
        SCOPED_TRACE(Says);
        const std::string Before = DocumentBytes(Doc);
        std::string Text;
        try {
            H->SetParameter(P.IndexOf(C.Name), C.Value);
        } catch (const EGeometryError& E) {
            Text = E.what();
        }
        ASSERT_EQ(Text.rfind(Says, 0), 0u) << Text;
        const std::size_t At = Text.find(Builds);
        ASSERT_NE(At, std::string::npos) << Text;
        EXPECT_EQ(FirstDifference(DocumentBytes(Doc), Before), "");
        const double Nearest = std::stod(Text.substr(At + Builds.size()));
        const double Old = P.GetValue(C.Name);
        EXPECT_GT((Nearest - Old) * (C.Value - Old), 0) << "the nearest value lies on the way to the one typed";
        H->SetParameter(P.IndexOf(C.Name), Nearest);
        EXPECT_EQ(FlippedNormalPairs(H->Hull().Surface()), 0);
        Doc.Undo();
        EXPECT_EQ(FirstDifference(DocumentBytes(Doc), Before), "");
    }
    // A forward tangent at 40 % turns the skin tightly near the bow without folding it (a sampling of
    // 60 x 60 cells sees two cells astride the turn point apart): it builds.
    EXPECT_NO_THROW(H->SetParameter(P.IndexOf("TangentF%"), 40));
    EXPECT_EQ(FlippedNormalPairs(H->Hull().Surface()), 0);
}

// The parametric hull reshaped by its main rows and then a forward tangent, each typed as in the
// frame: every value either builds a skin whose sampled normals never point apart, or is refused with
// the fold's place named and the document as it was. The first case folds the flat side in a thin
// curl where the normal turns about without vanishing.
TEST_F(HullEditWalk, ReshapedParametricHullsBuildWithoutFoldsOrAreRefused) {
    std::vector<std::vector<std::pair<const char*, double>>> Hulls = {
        {{"LBP", 104.5}, {"BWL", 23.8}, {"D", 9.49}, {"Draught", 5.86}, {"TangentF%", 47.43}}};
    std::mt19937 Random(7103);
    const auto Draw = [&](double Low, double High) { return std::uniform_real_distribution<double>(Low, High)(Random); };
    for (int K = LongRun() ? 60 : 3; K > 0; --K)
        Hulls.push_back({{"LBP", Draw(60, 140)}, {"BWL", Draw(12, 25)}, {"D", Draw(6.5, 12)}, {"Draught", Draw(2.5, 6)},
                         {"TangentF%", Draw(5, 60)}});
    for (const auto& Rows : Hulls) {
        TGeometryInterface Ship;
        Ship.LoadFromFile(SARNOVA_SOURCE_DIR "/tests/golden/tarvo-hull-create/expected.geo");
        auto* H = dynamic_cast<TGeoTarvoHull*>(Ship.FindByName("TarvoHull1"));
        ASSERT_NE(H, nullptr);
        H->Hull().Update();
        for (const auto& [Name, Value] : Rows) {
            const std::string Typed = std::string(Name) + "=" + FormatWithPoint("%g", {Value});
            SCOPED_TRACE(Typed);
            const std::string Before = DocumentBytes(Ship);
            try {
                H->SetParameter(H->Hull().Parameters().IndexOf(Name), Value);
            } catch (const EGeometryError& E) {
                const std::string Text = E.what();
                EXPECT_EQ(Text.rfind("Unable to build the hull with " + Typed + ": the hull would fold at x ", 0), 0u) << Text;
                EXPECT_EQ(FirstDifference(DocumentBytes(Ship), Before), "");
                continue;
            }
            EXPECT_EQ(FlippedNormalPairs(H->Hull().Surface(), 401), 0);
        }
    }
}

// A bulb grafted on the hull leaves the skin as fair as the hull's: no neighbouring samples whose
// normals point apart, with the default bulb and with bulbs longer, wider and narrower.
TEST_F(HullEditWalk, AGraftedHullIsAsFairAsItsHost) {
    Doc.LoadFromFile(SARNOVA_SOURCE_DIR "/tests/golden/tarvo-hull-fit/input.geo");
    auto* H = dynamic_cast<TGeoTarvoHull*>(Doc.FindByName("TarvoHull1"));
    ASSERT_NE(H, nullptr);
    H->Hull().Update();
    ASSERT_EQ(FlippedNormalPairs(H->Hull().Surface()), 0);
    H->SetApplyBulb(true);
    const struct {
        void (TTarvoBulb::*Set)(double);
        double Value;
    } Bulbs[] = {{&TTarvoBulb::SetBeam, 4.8}, {&TTarvoBulb::SetBeam, 3.9}, {&TTarvoBulb::SetBeam, 6},
                 {&TTarvoBulb::SetBulbLength, 4.5}, {&TTarvoBulb::SetTailLength, 20}};
    for (const auto& B : Bulbs) {
        H->SetBulbDimension(B.Set, B.Value);
        H->UpdateBulbSurface();
        H->Hull().Update();
        EXPECT_EQ(FlippedNormalPairs(H->Hull().Surface()), 0) << B.Value;
    }
}

}  // namespace
}  // namespace sarnova::test
