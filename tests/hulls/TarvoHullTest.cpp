#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "document/Settings.h"
#include "foundation/Console.h"
#include "foundation/Errors.h"
#include "foundation/NumberText.h"
#include "foundation/TextFile.h"
#include "hulls/HalfBreadthFit.h"
#include "hulls/GraftSurface.h"
#include "hulls/HullFigures.h"
#include "hulls/OwnNet.h"
#include "hulls/ShortRun.h"
#include "hulls/TarvoHullFixture.h"
#include "document/Settings.h"
#include "naval/CalcSections.h"
#include "naval/VkHydro.h"
#include "foundation/Polygon.h"

using namespace sarnova;
using sarnova::test::TTestHull;

namespace {

std::vector<std::string> NamesOf(TFTParameters& P) {
    std::vector<std::string> N;
    for (int I = 0; I < P.Count(); ++I) N.push_back(P.Items(I).Name);
    return N;
}

// The console lines written while it lives.
class TConsoleLines {
public:
    std::vector<std::string> Lines;
    TConsoleLines() {
        GConsole->OnLine = [this](const std::string& Line) { Lines.push_back(Line); };
    }
    ~TConsoleLines() { GConsole->OnLine = nullptr; }
    int CountStartingWith(const std::string& Prefix) const {
        int N = 0;
        for (const std::string& L : Lines) N += L.rfind(Prefix, 0) == 0;
        return N;
    }
};

}  // namespace

TEST(TarvoHull, ParametersFollowTheLayout) {
    TConsoleLines Console;
    TTestHull Three;
    Three.Hull->Update();
    TFTParameters& P = Three.Hull->Parameters();
    EXPECT_EQ(NamesOf(P), (std::vector<std::string>{"Draught", "LOA", "DWL", "LBP", "BWL", "D", "DISP", "CB", "CP",
                                                    "LCB", "PDF", "PDA", "PD", "PMBF", "PMBA", "PMB", "TangentF%",
                                                    "TangentA%", "VolumeF%", "VolumeA%"}));
    // A draught of 0.4 the depth; the lengths of the fixture; the hydrostatics of its body.
    const std::pair<const char*, double> Expected[] = {
        {"Draught", 3.2}, {"LOA", 100}, {"D", 8},     {"PDF", 70.5},     {"PDA", 29.5},     {"PD", 41},
        {"PMBF", 60},     {"PMBA", 40}, {"PMB", 20},  {"TangentF%", 20}, {"VolumeF%", 50},
    };
    for (const auto& [Name, Value] : Expected) EXPECT_NEAR(P.GetValue(Name), Value, 1e-6) << Name;
    EXPECT_NEAR(P.GetValue("DWL"), 100, 1e-3);
    EXPECT_NEAR(P.GetValue("BWL"), 16, 1e-3);
    EXPECT_NEAR(P.GetValue("LBP"), 100, 1e-3);
    // Displacement, block and prismatic coefficient agree with one another: a facing error of the
    // closed stern would spoil the section area and so CP.
    const THydrostaticsData& H = Three.Hull->Hydrostatics();
    EXPECT_NEAR(P.GetValue("CB"), H.Volume / (100 * 16 * 3.2), 1e-4);
    EXPECT_GT(P.GetValue("CP"), P.GetValue("CB"));
    EXPECT_LT(P.GetValue("CP"), 1);
    EXPECT_GT(P.GetValue("DISP"), 3000);
    EXPECT_EQ(Console.CountStartingWith("MeshHydrostatics"), 0);
    EXPECT_EQ(Console.CountStartingWith("Generating Curves"), 1);

    // The generated curves sit where the layout wants them: the flat-tangent controls next to the
    // boundaries, the volume controls inside the end bodies.
    TTarvoHull& Hull = *Three.Hull;
    ASSERT_NE(Hull.ForeFlatTangentControl(), nullptr);
    ASSERT_NE(Hull.AftFlatTangentControl(), nullptr);
    EXPECT_EQ(Hull.ForeFlatTangentControl()->Name, "FlatTangentControl for ForeBoundary");
    EXPECT_GT(Hull.ForeFlatTangentControl()->Point(8)->X, 60);
    EXPECT_LT(Hull.ForeFlatTangentControl()->Point(8)->X, 70);
    ASSERT_NE(Hull.ForeVolumeControl(), nullptr);
    ASSERT_NE(Hull.AftVolumeControl(), nullptr);
    EXPECT_GT(Hull.ForeVolumeControl()->Last()->X, 64);
    EXPECT_LT(Hull.AftVolumeControl()->Last()->X, 36);
    EXPECT_EQ(Hull.MidshipCurve(), &Three.Curve("Midship"));

    // Two panels: only the always-written ones.
    TTestHull Two(2);
    Two.Hull->Update();
    EXPECT_EQ(NamesOf(Two.Hull->Parameters()),
              (std::vector<std::string>{"Draught", "LOA", "DWL", "LBP", "BWL", "D", "DISP", "CB", "CP", "LCB"}));
    EXPECT_EQ(Two.Hull->ForeVolumeControl(), nullptr);
}

TEST(TarvoHull, ACurveDeletedUnderTheControlCurvesLeavesAHullThatRebuilds) {
    TTestHull T;
    T.Hull->Update();
    // The stem is the end curve of the fore flat-tangent control and a neighbour of the volume one.
    auto Stem = std::find_if(T.Curves.begin(), T.Curves.end(), [](auto& C) { return C->Name == "Stem"; });
    T.Curves.erase(Stem);
    EXPECT_FALSE(T.Hull->IsValid());
    T.Hull->Update();
    EXPECT_EQ(T.Hull->ReferenceCurves().Count(), 6);
    EXPECT_NEAR(T.Hull->Parameters().GetValue("LOA"), 92, 1e-6);
}

TEST(TarvoHull, ParameterLookupsIgnoreCaseAndCreateMissingOnes) {
    TFTParameters P;
    P.Add("Draught").StoreValue(3);
    P.Add("DRAUGHT").StoreValue(4);
    EXPECT_EQ(P.IndexOf("draught"), 0);
    EXPECT_EQ(P.GetValue("dRaUgHt"), 3);
    EXPECT_FALSE(P.Exists("PMB"));
    EXPECT_EQ(P.GetValue("PMB"), 0);
    EXPECT_EQ(P.IndexOf("PMB"), 2);
    P.Remove("draught");
    EXPECT_EQ(P.GetValue("Draught"), 4);
}

TEST(TarvoHull, ParameterBlockRoundTripsAndBadBlocksAddNothing) {
    TFTParameters P;
    P.Add("Draught").StoreValue(3.8);
    P.Add("DISP").StoreValue(12345.678901234567);
    P.Items(1).Description = "tonnes; sea water";
    TTextWriter W;
    P.SaveToText(W);
    EXPECT_EQ(W.Text(), "NumParameters=2\nDraught=3.8;\nDISP=12345.6789012346;tonnes; sea water\n");

    TFTParameters Read;
    TTextReader R(W.Text() + "Draught=1,5;, typed\n");
    Read.LoadFromText(R);
    ASSERT_EQ(Read.Count(), 2);
    EXPECT_EQ(Read.Items(1).Description, "tonnes; sea water");
    EXPECT_EQ(Read.Items(1).GetValue(), 12345.6789012346);
    // "," is taken as a decimal point, and the list is not cleared first.
    TTextReader Again("NumParameters=1\nDraught=1,5;, typed\n");
    Read.LoadFromText(Again);
    ASSERT_EQ(Read.Count(), 3);
    EXPECT_EQ(Read.Items(2).GetValue(), 1.5);
    EXPECT_EQ(Read.Items(2).Description, ", typed");

    // A description keeps at most 255 characters.
    TTextReader Long("NumParameters=1\nLOA=1;" + std::string(300, 'x') + "\n");
    Read.LoadFromText(Long);
    EXPECT_EQ(Read.Items(3).Description, std::string(255, 'x'));
    Read.Delete(3);

    // A first line without the count ends the block; it is consumed.
    TTextReader None("ApplyBulb=False\nnext\n");
    Read.LoadFromText(None);
    EXPECT_EQ(None.ReadLine(), "next");

    const char* Bad[] = {
        "NumParameters=x\n",
        "NumParameters=-1\n",
        "NumParameters=2\nA=1;\n",
        "NumParameters=2\nA=1;\nB=2\n",     // no ";": an empty value
        "NumParameters=2\nA=1;\nB=two;\n",
    };
    for (const char* Text : Bad) {
        TTextReader B(Text);
        EXPECT_THROW(Read.LoadFromText(B), EError) << Text;
        EXPECT_EQ(Read.Count(), 3) << Text;
    }
    try {
        TTextReader B("NumParameters=1\nB=two;\n");
        Read.LoadFromText(B);
    } catch (const EError& E) {
        EXPECT_STREQ(E.what(), "Unable to convert string to number (two)");
    }
}

TEST(TarvoHull, SettingAParameterDispatchesOnlyRealChanges) {
    TTestHull T;
    T.Hull->Update();
    TFTParameters& P = T.Hull->Parameters();
    // The same value: nothing is dispatched, so no fit starts.
    {
        TConsoleLines Console;
        P.SetValue("CB", P.GetValue("CB"));
        P.SetValue("DISP", P.GetValue("DISP"));
        P.SetValue("LBP", P.GetValue("LBP"));
        EXPECT_TRUE(Console.Lines.empty());
        EXPECT_TRUE(T.Hull->IsValid());
    }
    // While the hull is not valid, a change is only stored.
    T.Hull->Invalidate(true);
    P.SetValue("LBP", 120);
    EXPECT_EQ(P.GetValue("LBP"), 120);
    EXPECT_EQ(T.Curve("Stem").Last()->X, 100);
}

TEST(TarvoHull, LengthChangesStretchOrCloseTheParallelBody) {
    struct Case {
        double NewLBP;
        double Stem, Fore, Aft, Stern;
    };
    // Fore body moves by the change while the parallel body can take it; beyond that the parallel
    // body closes (fore boundary on the aft one) and the remaining length scales.
    const Case Cases[] = {
        {110, 110, 70, 40, 0},
        {90, 90, 50, 40, 0},
        {60, 60, 30, 30, 0},
    };
    for (const Case& C : Cases) {
        TTestHull T;
        T.Hull->Update();
        T.Hull->Parameters().SetValue("LBP", C.NewLBP);
        SCOPED_TRACE(C.NewLBP);
        EXPECT_NEAR(T.Curve("Stem").Last()->X, C.Stem, 1e-6);
        EXPECT_NEAR(T.Curve("ForeBoundary").Extents().Min.X, C.Fore, 1e-6);
        EXPECT_NEAR(T.Curve("AftBoundary").Extents().Max.X, C.Aft, 1e-6);
        EXPECT_NEAR(T.Curve("Stern").Last()->X, C.Stern, 1e-6);
        EXPECT_FALSE(T.Hull->IsValid());
        T.Hull->Update();
        EXPECT_NEAR(T.Hull->Parameters().GetValue("LBP"), C.NewLBP, 1e-3);
    }
    // Outside the standard layout the whole hull scales, and "PMB" appears as 0.
    TTestHull Two(2);
    Two.Hull->Update();
    Two.Hull->Parameters().SetValue("LBP", 50);
    EXPECT_NEAR(Two.Curve("Stem").Last()->X, 50, 1e-6);
    EXPECT_NEAR(Two.Curve("ForeBoundary").Extents().Min.X, 30, 1e-6);
    EXPECT_EQ(Two.Hull->Parameters().GetValue("PMB"), 0);
}

TEST(TarvoHull, ParallelBodyAndDeckHandlersMoveTheBoundaries) {
    TTestHull T;
    T.Hull->Update();
    TFTParameters& P = T.Hull->Parameters();
    // The midship station lies in the middle: both ends move apart by half the change.
    P.SetValue("PMB", 30);
    EXPECT_NEAR(T.Curve("ForeBoundary").Extents().Min.X, 65, 1e-6);
    T.Hull->Update();
    EXPECT_NEAR(T.Curve("AftBoundary").Extents().Max.X, 35, 1e-6);
    EXPECT_NEAR(P.GetValue("PMB"), 30, 1e-6);
    P.SetValue("PMBA", 30);
    T.Hull->Update();
    EXPECT_NEAR(P.GetValue("PMB"), 35, 1e-6);
    // The deck: "PD" moves both ends about the middle of the hull's length.
    P.SetValue("PD", 45);
    T.Hull->Update();
    EXPECT_NEAR(P.GetValue("PD"), 45, 1e-6);

    // Deck points of the aft boundary and the stern at one half-breadth: no "PDA", and "PD" runs to
    // the stern and cannot be changed.
    TTestHull Wide;
    for (int I = 0; I < Wide.Curve("Stern").Count(); ++I) Wide.Curve("Stern").Point(I)->Y /= 0.7;
    Wide.Hull->Update();
    TFTParameters& W = Wide.Hull->Parameters();
    EXPECT_FALSE(W.Exists("PDA"));
    EXPECT_NEAR(W.GetValue("PD"), 70.5, 1e-6);
    W.SetValue("PD", 30);
    EXPECT_TRUE(Wide.Hull->IsValid());
}

TEST(TarvoHull, BreadthAndDepthHandlersReshapeEverySection) {
    TTestHull T;
    T.Hull->Update();
    TFTParameters& P = T.Hull->Parameters();
    P.SetValue("BWL", 20);
    T.Hull->Update();
    EXPECT_NEAR(P.GetValue("BWL"), 20, 1e-3);
    EXPECT_NEAR(T.Curve("Midship").Last()->Y, 10, 1e-3);
    // The stem lies in the centre plane and stays there.
    EXPECT_EQ(T.Curve("Stem").Last()->Y, 0);
    P.SetValue("D", 10);
    T.Hull->Update();
    EXPECT_NEAR(P.GetValue("D"), 10, 1e-6);
    EXPECT_NEAR(T.Curve("Midship").First()->Z, 0, 1e-9);
}

TEST(TarvoHull, ControlParametersSurviveTheRebuild) {
    TTestHull T;
    T.Hull->Update();
    TFTParameters& P = T.Hull->Parameters();
    const double Fore = T.Hull->ForeVolumeControl()->Point(8)->X;
    const double Disp = P.GetValue("DISP");
    P.SetValue("VolumeF%", 90);
    EXPECT_FALSE(T.Hull->IsValid());
    T.Hull->Update();
    EXPECT_EQ(T.Hull->ForeVolumeControl()->Fraction(), 0.9);
    EXPECT_EQ(P.GetValue("VolumeF%"), 90);
    EXPECT_GT(P.GetValue("DISP"), Disp);
    EXPECT_NE(T.Hull->ForeVolumeControl()->Point(8)->X, Fore);
    // At the deck the control lies the percentage's share of the way from the boundary (x 29.5).
    const double Twenty = 29.5 - T.Hull->AftFlatTangentControl()->Last()->X;
    EXPECT_GT(Twenty, 1);
    P.SetValue("TangentA%", 40);
    T.Hull->Update();
    EXPECT_EQ(T.Hull->AftFlatTangentControl()->Percent(), 40);
    EXPECT_NEAR(29.5 - T.Hull->AftFlatTangentControl()->Last()->X, 2 * Twenty, 1e-6);
}

TEST(TarvoHull, BlockRoundTripsAndTheOldLayoutReads) {
    TTestHull T;
    T.Hull->Update();
    T.Hull->Parameters().SetValue("Draught", 3.8);
    T.Hull->SetApplyBulb(false);
    TTextWriter W;
    T.Hull->SaveToText(W);
    const std::string Text = W.Text();
    EXPECT_EQ(Text.rfind("Version=TarvoHull2S\nName=Hull\nNumCurves=7\nStem\n", 0), 0u);
    EXPECT_NE(Text.find("\nNumParameters=20\nDraught=3.8;\n"), std::string::npos);
    EXPECT_EQ(Text.substr(Text.size() - 16), "ApplyBulb=False\n");

    TTestHull Other;
    TTextReader R(Text);
    Other.Hull->LoadFromText(R);
    TTextWriter Again;
    Other.Hull->SaveToText(Again);
    EXPECT_EQ(Again.Text(), Text);
    Other.Hull->Update();
    EXPECT_NEAR(Other.Hull->Parameters().GetValue("Draught"), 3.8, 1e-12);

    // A damaged block changes nothing.
    std::string Damaged = Text;
    Damaged.replace(Damaged.find("Draught=3.8"), 11, "Draught=x");
    TTextReader D(Damaged);
    EXPECT_THROW(Other.Hull->LoadFromText(D), EError);
    EXPECT_EQ(Other.Hull->Parameters().Count(), 20);

    // The old layout: fractions, curve lines with their continuity, an unused line, no bulb.
    TTestHull Old;
    Old.Hull->ReferenceCurves().Clear();
    TTextReader O(
        "ForeFraction=0.3\nAftFraction=0.6\nNumCurves=3\nStem\nMidship,ctFlat,Left,25\nStern,ctTangent\n"
        "Unused=1\nBulb=False\n");
    Old.Hull->LoadFromText(O);
    EXPECT_TRUE(Old.Hull->HasPendingContinuity());
    TFTParameters& P = Old.Hull->Parameters();
    EXPECT_EQ(NamesOf(P), (std::vector<std::string>{"TangentF%", "TangentA%", "VolumeF%", "VolumeA%"}));
    EXPECT_EQ(P.GetValue("TangentF%"), 25);
    EXPECT_EQ(P.GetValue("TangentA%"), 20);
    EXPECT_NEAR(P.GetValue("VolumeF%"), 30, 1e-12);
    EXPECT_NEAR(P.GetValue("VolumeA%"), 60, 1e-12);
    EXPECT_FALSE(Old.Hull->ApplyBulb());
    Old.Hull->Update();
    EXPECT_FALSE(Old.Hull->HasPendingContinuity());
    EXPECT_EQ(Old.Curve("Midship").GetSurfaceOperation(), soPanelBreak);
    EXPECT_EQ(Old.Curve("Stern").GetSurfaceOperation(), soTangent);
}

TEST(TarvoHull, ReadingKeepsTheStoredFiguresUntilAnEdit) {
    TTestHull T;
    T.Hull->Update();
    TTextWriter W;
    T.Hull->SaveToText(W);
    const double Disp = T.Hull->Parameters().GetValue("DISP");
    // Figures another faceting (or a net stored to six decimals) gave.
    std::string Text = W.Text();
    for (const char* Key : {"\nBWL=", "\nDISP=", "\nLCB=", "\nPMB="}) {
        const std::size_t At = Text.find(Key) + std::string(Key).size();
        Text.replace(At, Text.find(';', At) - At, "12.5");
    }

    TTestHull Other;
    TTextReader R(Text);
    Other.Hull->LoadFromText(R);
    Other.Hull->Update();
    TTextWriter Again;
    Other.Hull->SaveToText(Again);
    EXPECT_EQ(Again.Text(), Text);
    // The hydrostatics are there for what comes next all the same.
    EXPECT_NEAR(Other.Hull->Hydrostatics().Displacement, Disp, 1e-9);

    // Any later rebuild measures the hull again.
    TFTParameters& P = Other.Hull->Parameters();
    P.SetValue("VolumeF%", 60);
    Other.Hull->Update();
    EXPECT_GT(P.GetValue("DISP"), Disp);
    EXPECT_NEAR(P.GetValue("BWL"), 16, 1e-3);
    EXPECT_NEAR(P.GetValue("PMB"), 20, 1e-9);
    EXPECT_NE(P.GetValue("LCB"), 12.5);
}

// The displacement and LCB of the hull's surface faceted far finer than the fit's own mesh.
THydrostaticsData FineHydrostatics(TTarvoHull& Hull) {
    THydrostaticsData H;
    MeshHydrostatics(*Hull.CreateUnderwaterMesh(32), H);
    return H;
}

TEST(TarvoHull, FitMeetsReachableTargetsByTheSurfacesOwnHydrostatics) {
    TTestHull T;
    T.Hull->Update();
    TFTParameters& P = T.Hull->Parameters();
    // Inside the range the fixture's fractions reach (displacement 3913 to 4316, LCB 43.6 to 47).
    // Through the parameters: a new displacement, then a new LCB, each fitted.
    P.SetValue("DISP", 4090);
    P.SetValue("LCB", 45);
    EXPECT_NEAR(P.GetValue("DISP"), 4090, 0.0005 * 4090);
    EXPECT_NEAR(P.GetValue("LCB"), 45, 0.05);
    struct TTarget {
        double D, L;
    };
    for (const TTarget& Target : {TTarget{3950, 44.2}, TTarget{4250, 46.2}, TTarget{4090, 45}}) {
        SCOPED_TRACE(Target.D);
        TConsoleLines Console;
        T.Hull->FitHydrostatics(Target.D, Target.L);
        EXPECT_NEAR(P.GetValue("DISP"), Target.D, 0.0005 * Target.D);
        EXPECT_NEAR(P.GetValue("LCB"), Target.L, 0.05);
        const THydrostaticsData Fine = FineHydrostatics(*T.Hull);
        EXPECT_NEAR(Fine.Displacement, Target.D, 0.001 * Target.D);
        EXPECT_NEAR(Fine.LCB, Target.L, 0.001 * 100);
        // The parameters show the fitted fractions.
        EXPECT_NEAR(P.GetValue("VolumeF%"), 100 * T.Hull->ForeVolumeControl()->Fraction(), 1e-9);
        EXPECT_EQ(Console.CountStartingWith("Hull Hydrostatics Extreme Range:"), 1);
        EXPECT_EQ(Console.CountStartingWith("   Displacement ["), 1);
        EXPECT_EQ(Console.CountStartingWith("   LCB          ["), 1);
        EXPECT_GE(Console.CountStartingWith("  Hydrostatics Iteration; F="), 5);
    }
    // The sections of the fitted surface, integrated the other way, agree.
    const std::unique_ptr<TPolylineList> Sections = CalculationSectionsOf(THullObject(&T.Hull->Surface()));
    ASSERT_NE(Sections, nullptr);
    THydrostaticsData H;
    Sections->HydrostaticSummary(WaterplaneAtDraught(P.GetValue("Draught")), H);
    EXPECT_NEAR(H.Displacement, 4090, 0.01 * 4090);
    // A new "CB" sets "DISP" and fits to it.
    const double CB = P.GetValue("CB");
    P.SetValue("CB", CB - 0.005);
    EXPECT_NEAR(P.GetValue("CB"), CB - 0.005, 0.0005);
}

TEST(TarvoHull, FitRefusesTargetsOutOfReachWithTheRangeAndKeepsTheHull) {
    TTestHull T;
    T.Hull->Update();
    TFTParameters& P = T.Hull->Parameters();
    const double Disp = P.GetValue("DISP"), LCB = P.GetValue("LCB");
    struct TCase {
        const char* Name;
        double D, L;
        const char* Says;
    };
    const TCase Cases[] = {
        {"ten times the displacement", 10 * Disp, LCB, "they reach DISP 3912.6 to 4315.6"},
        {"a third less", Disp * 2 / 3, LCB, "they reach DISP 3912.6 to 4315.6"},
        {"LCB far forward", Disp, LCB + 3, "at that displacement they reach LCB"},
        {"LCB far aft", Disp, LCB - 3, "at that displacement they reach LCB"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        try {
            T.Hull->FitHydrostatics(C.D, C.L);
            ADD_FAILURE() << "no refusal";
        } catch (const EGeometryError& E) {
            EXPECT_NE(std::string(E.what()).find("cannot give DISP="), std::string::npos) << E.what();
            EXPECT_NE(std::string(E.what()).find(C.Says), std::string::npos) << E.what();
        }
        // The hull keeps its fractions and its figures.
        EXPECT_EQ(T.Hull->ForeVolumeControl()->Fraction(), 0.5);
        EXPECT_EQ(T.Hull->AftVolumeControl()->Fraction(), 0.5);
        EXPECT_EQ(P.GetValue("VolumeA%"), 50);
        EXPECT_NEAR(P.GetValue("DISP"), Disp, 1e-9);
        EXPECT_NEAR(P.GetValue("LCB"), LCB, 1e-9);
    }
    // A coefficient the fullness cannot give is named as typed, with the displacement it asks for.
    for (const auto& [Name, Value] : {std::pair{"CB", 0.95}, std::pair{"CP", 0.3}}) {
        SCOPED_TRACE(Name);
        const double Was = P.GetValue(Name);
        try {
            P.SetValue(Name, Value);
            ADD_FAILURE() << "no refusal";
        } catch (const EGeometryError& E) {
            const std::string Says = "cannot give " + std::string(Name) + "=" + Format("%0.3f", {Value}) + " (DISP=";
            EXPECT_NE(std::string(E.what()).find(Says), std::string::npos) << E.what();
        }
        EXPECT_NEAR(P.GetValue(Name), Was, 1e-9);
        EXPECT_NEAR(P.GetValue("DISP"), Disp, 1e-9);
    }
}

TEST(TarvoHull, FitNeedsBothVolumeControls) {
    TTestHull Two(2);
    Two.Hull->Update();
    const double Disp = Two.Hull->Parameters().GetValue("DISP");
    TConsoleLines Console;
    try {
        Two.Hull->Parameters().SetValue("DISP", 1000);
        ADD_FAILURE() << "no error";
    } catch (const EGeometryError& E) {
        EXPECT_NE(std::string(E.what()).find("volume control"), std::string::npos);
    }
    EXPECT_EQ(Console.CountStartingWith("  Hydrostatics Iteration"), 0);
    // The parameters show the hull as it is, not the target it could not reach.
    EXPECT_EQ(Two.Hull->Parameters().GetValue("DISP"), Disp);
}

TEST(TarvoHull, BulbIsGraftedOnlyWhenLocated) {
    TTestHull T;
    T.Hull->SetApplyBulb(true);
    TConsoleLines Console;
    T.Hull->Update();
    EXPECT_TRUE(T.Hull->Bulb().IsLocated());
    EXPECT_NEAR(T.Hull->Bulb().Height(), 3.2, 1e-12);
    // The graft reaches out in front of the stem.
    EXPECT_GT(T.Hull->Surface().GetExtents().Max.X, 100);
    EXPECT_EQ(Console.CountStartingWith("  Bulb not applied"), 0);

    // A bulb above the stem's top is not located: the surface stays as lofted and the console says so.
    T.Hull->Parameters().SetValue("Draught", 20);
    T.Hull->Invalidate(true);
    T.Hull->Update();
    EXPECT_FALSE(T.Hull->Bulb().IsLocated());
    EXPECT_NEAR(T.Hull->Surface().GetExtents().Max.X, 100, 1e-9);
    EXPECT_EQ(Console.CountStartingWith("  Bulb not applied"), 1);
}

// The grafted bulb adds to the hull what the bulb has outside it, at sizes around the default: the
// added underwater volume is within 5 % of the volume between the hull's and the union's
// half-breadths, and the skin stays on its side of the centre plane.
TEST(TarvoHull, GraftedBulbAddsItsOwnVolumeAtEverySize) {
    TTestHull Plain;
    Plain.Hull->Update();
    const double Draught = Plain.Hull->Parameters().GetValue("Draught");
    const double PlainVolume = sarnova::test::MeasureHull(Plain.Hull->Surface(), Draught).H.Volume;
    for (const double Scale : {0.5, 0.75, 1.0, 1.25, 1.5}) {
        TTestHull T;
        T.Hull->SetApplyBulb(true);
        TTarvoBulb& B = T.Hull->Bulb();
        B.SetBeam(B.Beam() * Scale);
        B.SetBulbLength(B.BulbLength() * Scale);
        B.SetTailBeam(B.TailBeam() * Scale);
        T.Hull->Update();
        ASSERT_TRUE(B.IsLocated()) << Scale;
        const sarnova::test::THullFigures F = sarnova::test::MeasureHull(T.Hull->Surface(), Draught);
        EXPECT_GE(F.MinY, -1e-9) << Scale;
        EXPECT_GE(F.MinControlY, 0) << Scale;
        // Half-breadths of the hull alone and of hull and bulb together, over the side, below the
        // waterline; both sides count.
        const TMBox E = B.Surface().GetExtents();
        const double Step = 0.02, X0 = E.Min.X - 2, X1 = E.Max.X + 1;
        THalfBreadthRaster Hull(X0, X1, 0, Draught, Step), Union(X0, X1, 0, Draught, Step);
        Hull.Add(Plain.Hull->Surface(), 16);
        Union.Add(Plain.Hull->Surface(), 16);
        Union.Add(B.Surface(), 16);
        double Outside = 0;
        for (double X = X0 + Step / 2; X < X1; X += Step)
            for (double Z = Step / 2; Z < Draught; Z += Step) Outside += 2 * (Union.At(X, Z) - Hull.At(X, Z)) * Step * Step;
        ASSERT_GT(Outside, 0) << Scale;
        EXPECT_NEAR((F.H.Volume - PlainVolume) / Outside, 1, 0.05) << Scale << ": adds " << F.H.Volume - PlainVolume
                                                                    << " m3 of " << Outside;
    }
}

// The fit of a grafted bulb draws its rows towards fair (a plain fit rings against the corner where
// bulb and hull meet), and that moves volume along the hull but never away: below the waterline
// the skin holds what the plain fit gives it, by a volume of the test's own, at a small bulb and a
// large one. The plain fit is made here from the same pieces the hull grafts.
TEST(TarvoHull, FairBulbFitKeepsThePlainFitsVolume) {
    TTestHull Plain;
    Plain.Hull->Update();
    const double Draught = Plain.Hull->Parameters().GetValue("Draught");
    const double Scales[] = {1.5, 0.5};
    for (const double Scale : sarnova::test::CasesOfRun(Scales, 1)) {
        TTestHull T;
        T.Hull->SetApplyBulb(true);
        TTarvoBulb& B = T.Hull->Bulb();
        B.SetBeam(B.Beam() * Scale);
        B.SetBulbLength(B.BulbLength() * Scale);
        B.SetTailBeam(B.TailBeam() * Scale);
        T.Hull->Update();
        ASSERT_TRUE(B.IsLocated()) << Scale;
        const TMBox E = B.Surface().GetExtents();
        const std::unique_ptr<TBSplineSurface> Host = CloneBSplineSurface(Plain.Hull->Surface());
        RefineRowsForward(*Host, E.Min.X, E.Max.Z, 6);
        const std::unique_ptr<TBSplineSurface> Unfaired = GraftSurface(*Host, B.Surface());
        const double Reach = 0.2 * ((E.Max.X - E.Min.X) + 2);
        THalfBreadthRaster Outline(E.Min.X - Reach, E.Max.X + 0.5, std::min(0.0, E.Min.Z) - 0.5, E.Max.Z + 0.25 * (E.Max.Z - E.Min.Z), 0.05);
        Outline.Add(Plain.Hull->Surface(), 8);
        Outline.Add(B.Surface(), 8);
        FitHalfBreadths(*Unfaired, Outline, Draught, 0);
        // Nothing moves aft of the outline: the volumes ahead of it are compared.
        const double From = E.Min.X - Reach - 1, Hull = sarnova::test::OwnVolume(Plain.Hull->Surface(), Draught, From, 1000);
        const double Added = sarnova::test::OwnVolume(T.Hull->Surface(), Draught, From, 1000) - Hull, Before = sarnova::test::OwnVolume(*Unfaired, Draught, From, 1000) - Hull;
        ASSERT_GT(Before, 0) << Scale;
        EXPECT_NEAR(Added / Before, 1, 0.005) << Scale << ": the fair fit adds " << Added << " m3, the plain one " << Before;
        // And the fairing did move the rows.
        double Moved = 0;
        for (int K = 0; K < Unfaired->PointCount(); ++K) Moved = std::max(Moved, std::fabs(Unfaired->PointByIndex(K).Y - T.Hull->Surface().PointByIndex(K).Y));
        EXPECT_GT(Moved, 0.01) << Scale;
    }
}

// Targets over a grid of displacement and LCB around the hull's own: each one the fullness can reach
// is met by the finely faceted surface within 0.1 %, each other one is refused with the range. CI
// runs a small grid; SARNOVA_FULL_SWEEP=1 runs the whole one (displacement -30 .. +30 % in 11 steps,
// LCB -3 .. +3 % of the length in 7) and prints its table.
TEST(TarvoHull, FitGridEitherMeetsOrRefuses) {
    const bool Full = std::getenv("SARNOVA_FULL_SWEEP") != nullptr;
    TTestHull T;
    T.Hull->Update();
    TFTParameters& P = T.Hull->Parameters();
    const double D0 = P.GetValue("DISP"), L0 = P.GetValue("LCB"), Length = P.GetValue("DWL");
    struct TGrid {
        std::vector<double> DSteps, LSteps;
    };
    std::vector<TGrid> Grids = {{{-2, 6}, {-1, 0}}};
    // The whole grid, then a finer one inside the reach of the fullness.
    if (Full)
        Grids = {{{-30, -24, -18, -12, -6, 0, 6, 12, 18, 24, 30}, {-3, -2, -1, 0, 1, 2, 3}},
                 {{-5, -4, -3, -2, -1, 1, 2, 3, 4}, {-1, -0.5, 0, 0.5, 1}}};
    int Met = 0, Refused = 0;
    double Worst = 0;
    for (const TGrid& G : Grids)
    for (double DS : G.DSteps)
        for (double LS : G.LSteps) {
            const double D = D0 * (1 + DS / 100), L = L0 + LS / 100 * Length;
            SCOPED_TRACE(std::to_string(DS) + "% " + std::to_string(LS) + "%");
            std::string Result;
            try {
                T.Hull->FitHydrostatics(D, L);
                const THydrostaticsData Fine = FineHydrostatics(*T.Hull);
                const double Error = std::fabs(Fine.Displacement - D) / D;
                Worst = std::max(Worst, Error);
                EXPECT_LT(Error, 0.001);
                EXPECT_LT(std::fabs(Fine.LCB - L), 0.001 * Length);
                ++Met;
                Result = "met, displacement off by " + std::to_string(100 * Error) + " %";
            } catch (const EGeometryError& E) {
                EXPECT_NE(std::string(E.what()).find("they reach"), std::string::npos) << E.what();
                ++Refused;
                Result = E.what();
            }
            if (Full) std::printf("DISP %+5.0f %%  LCB %+4.1f %% L: %s\n", DS, LS, Result.c_str());
        }
    if (Full) std::printf("met %d, refused %d, worst displacement error %.4f %%\n", Met, Refused, 100 * Worst);
    EXPECT_GT(Met, 0);
}

// The hull weighs its volume with the settings' water, in its figures, its form-coefficient handlers
// and its fit.
TEST(TarvoHull, OneWaterDensityInEveryFigure) {
    const double Saved = GWaterDensity;
    GWaterDensity = 1000;
    TTestHull T;
    T.Hull->Update();
    TFTParameters& P = T.Hull->Parameters();
    const THydrostaticsData& H = T.Hull->Hydrostatics();
    EXPECT_NEAR(P.GetValue("DISP"), H.Volume, 1e-9);
    // "CB" sets the displacement of the block at that coefficient, in fresh water.
    const double CB = P.GetValue("CB");
    P.SetValue("CB", CB + 0.002);
    EXPECT_NEAR(P.GetValue("DISP"), P.GetValue("DWL") * P.GetValue("CB") * P.GetValue("BWL") * P.GetValue("Draught"),
                0.001 * P.GetValue("DISP"));
    EXPECT_NEAR(P.GetValue("DISP"), T.Hull->Hydrostatics().Volume, 1e-9);
    GWaterDensity = Saved;
}
