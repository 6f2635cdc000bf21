// "Convert to BSpline Surface" on lofted Tarvo surfaces and hulls over curves of unequal point counts
// and orders, some named but not in the document: the copy reads back as written and holds the whole
// generated net, or the command is refused by name and the document stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "document/CurveFixtures.h"
#include "entities/GBSurf.h"
#include "foundation/Console.h"
#include "foundation/Errors.h"
#include "foundation/TextFile.h"
#include "hulls/GTarvoSurface.h"
#include "hulls/ShortRun.h"
#include "platform/Menu.h"
#include "surfaces/BSurface.h"

namespace sarnova::test {
namespace {

struct TLoftCurve {
    std::string Name;
    int Order = 4;
    std::vector<TMVector> Points;  // running upwards, at one station
};

std::string CurveBlock(const TLoftCurve& C) {
    std::string S = "[TTarvoCurve]\nName=" + C.Name + "\nSurfaceOperation=Control\nNumConstraints=0\nOrder=" +
                    std::to_string(C.Order) + "\nNumPoints=" + std::to_string(C.Points.size()) + "\n";
    char Line[96];
    for (const TMVector& P : C.Points) {
        std::snprintf(Line, sizeof Line, "%10.6f %10.6f %10.6f\n", P.X, P.Y, P.Z);
        S += Line;
    }
    return S + "\n";
}

// A surface or hull block over Names, in that order.
std::string LoftBlock(bool Hull, const std::vector<std::string>& Names) {
    std::string S = Hull ? "[TTarvoHull]\nVersion=TarvoHull2S\nName=Loft\n" : "[TTarvoSurface]\nName=Loft\n";
    S += "NumCurves=" + std::to_string(Names.size()) + "\n";
    for (const std::string& N : Names) S += N + "\n";
    if (Hull)
        S += "NumParameters=10\nDraught=0.7;\nLOA=7;\nDWL=0;\nLBP=0;\nBWL=0;\nD=1.8;\nDISP=0;\nCB=0;\nCP=0;\nLCB=0;\n"
             "ApplyBulb=False\n";
    return S + "\n";
}

std::vector<TMVector> NetOf(const TBSplineSurface& S) {
    std::vector<TMVector> Net;
    for (int i = 0; i < S.NumU(); ++i)
        for (int j = 0; j < S.NumV(); ++j) Net.push_back(S.Point(i, j).Vector());
    return Net;
}

// The warnings said while Text is read into Doc.
std::vector<std::string> LoadWarnings(TGeometryInterface& Doc, const std::string& Text) {
    std::vector<std::string> Console;
    GConsole->OnLine = [&](const std::string& Line) {
        if (Line.find("Warning") != std::string::npos) Console.push_back(Line);
    };
    TTextReader In(Text);
    Doc.LoadFromText(In);
    GConsole->OnLine = nullptr;
    return Console;
}

// Clicks "Convert to BSpline Surface" of Loft: the refusal's text, empty when it converted.
std::string Convert(TGeoTarvoSurface& Loft) {
    try {
        Loft.PopupMenu()->Find("Convert to BSpline Surface")->Click();
    } catch (const EError& E) {
        return E.what();
    }
    return {};
}

TEST(TarvoToBSplineSurface, CopyReadsBackWholeOrIsRefusedByName) {
    RegisterTestClasses();
    const int Rounds = LongRun() ? 5000 : 200;
    std::mt19937 Random(101);
    const auto Pick = [&](int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(Random); };
    int Converted = 0, Refused = 0;
    for (int Round = 0; Round < Rounds; ++Round) {
        SCOPED_TRACE("round " + std::to_string(Round));
        const bool Hull = Round % 2 == 1;
        // Curves at falling stations, so the loft keeps their order; now and then one is only named.
        std::vector<TLoftCurve> Curves;
        std::vector<std::string> Names;
        const int Count = Pick(1, 5);
        for (int c = 0; c < Count; ++c) {
            Names.push_back("C" + std::to_string(c));
            if (Pick(0, 5) == 0) continue;
            TLoftCurve C{Names.back(), 0, {}};
            const int Points = Pick(0, 4) == 0 ? Pick(2, 3) : Pick(4, 7);
            C.Order = Pick(2, std::min(Points, 5));
            for (int j = 0; j < Points; ++j) C.Points.push_back({20.0 - 4 * c, 0.5 + Pick(0, 20) / 8.0, 0.5 * j});
            Curves.push_back(C);
        }
        std::string Text;
        for (const TLoftCurve& C : Curves) Text += CurveBlock(C);
        Text += LoftBlock(Hull, Names);

        // Plain expectation: rows are the fewest points of a present curve and take order 4; columns
        // are the present curves and take the order of the named ones, at most 4.
        std::size_t Rows = 0;
        if (!Curves.empty()) Rows = Curves[0].Points.size();
        for (const TLoftCurve& C : Curves) Rows = std::min(Rows, C.Points.size());
        const int Columns = static_cast<int>(Curves.size());
        const bool Readable = Columns >= 2 && Rows >= 4 && Columns >= std::min(Count, 4);

        TGeometryInterface Doc;
        LoadWarnings(Doc, Text);
        auto* Loft = dynamic_cast<TGeoTarvoSurface*>(Doc.FindByName("Loft"));
        ASSERT_NE(Loft, nullptr) << Text;
        Loft->GetSurface();
        const std::vector<TMVector> Generated = NetOf(Loft->Surface().Surface());
        const std::string Before = SavedText(Doc);
        const std::string Refusal = Convert(*Loft);
        if (!Readable) {
            ++Refused;
            EXPECT_EQ(Refusal.rfind(std::string(Hull ? "TarvoHull" : "TarvoSurface") + " Loft cannot be converted: ", 0),
                      0u)
                << Refusal << "\n" << Text;
            EXPECT_EQ(SavedText(Doc), Before);
            continue;
        }
        ++Converted;
        ASSERT_EQ(Refusal, "") << Text;
        auto* B = dynamic_cast<TGeoBSurf*>(&Doc.Items(Doc.Count() - 1));
        ASSERT_NE(B, nullptr) << Text;
        EXPECT_EQ(B->Surface().NumU(), Columns);
        EXPECT_EQ(B->Surface().NumV(), static_cast<int>(Rows));
        EXPECT_EQ(NetOf(B->Surface()), Generated);
        if (!Hull) {
            // The outer columns carry the first and last present curves' own points.
            for (std::size_t j = 0; j < Rows; ++j) {
                EXPECT_EQ(B->Surface().Point(0, static_cast<int>(j)).Vector(), Curves.front().Points[j]);
                EXPECT_EQ(B->Surface().Point(Columns - 1, static_cast<int>(j)).Vector(), Curves.back().Points[j]);
            }
        }
        const std::string After = SavedText(Doc);
        TGeometryInterface Reopened;
        EXPECT_EQ(LoadWarnings(Reopened, After), std::vector<std::string>{}) << After;
        EXPECT_EQ(SavedText(Reopened), After);
    }
    // The set reaches both outcomes.
    EXPECT_GT(Converted, Rounds / 10);
    EXPECT_GT(Refused, Rounds / 10);
}

// A curve of the surface or hull taken into a closed group is out of its reach: the refusal names that
// curve and its group, wherever the curve stands in the list and whatever group it shares.
TEST(TarvoToBSplineSurface, ARefusalNamesTheCurveStandingInAClosedGroup) {
    RegisterTestClasses();
    const auto Curve = [](const std::string& Name, double X) {
        TLoftCurve C{Name, 4, {}};
        for (int j = 0; j < 5; ++j) C.Points.push_back({X, 0.5 + j / 4.0, 0.5 * j});
        return CurveBlock(C);
    };
    const struct {
        const char* Name;
        std::vector<std::string> Grouped;  // the curves the group Held takes, in the order they stand
        std::string Named;                 // the one the refusal names
    } Cases[] = {
        {"the middle curve", {"Mid"}, "Mid"},
        {"the last curve", {"Fwd"}, "Fwd"},
        {"two curves, the first named", {"Aft", "Fwd"}, "Aft"},
    };
    for (const bool Hull : {false, true})
        for (const auto& Case : Cases) {
            SCOPED_TRACE(std::string(Case.Name) + (Hull ? ", hull" : ", surface"));
            std::string Text, Held;
            const std::pair<const char*, double> All[] = {{"Aft", 20}, {"Mid", 16}, {"Fwd", 12}};
            for (const auto& [Name, X] : All)
                (std::find(Case.Grouped.begin(), Case.Grouped.end(), Name) != Case.Grouped.end() ? Held : Text) += Curve(Name, X);
            Text += "[TClosedGroup]\nName=Held\nNumParameters=0\n\n" + Held + "[End Group]\n\n" +
                    LoftBlock(Hull, {"Aft", "Mid", "Fwd"});
            TGeometryInterface Doc;
            LoadWarnings(Doc, Text);
            auto* Loft = dynamic_cast<TGeoTarvoSurface*>(Doc.FindByName("Loft"));
            ASSERT_NE(Loft, nullptr) << Text;
            const std::string Before = SavedText(Doc);
            const std::string Refusal = Convert(*Loft);
            EXPECT_EQ(Refusal, std::string(Hull ? "TarvoHull" : "TarvoSurface") + " Loft cannot be converted: its curve " +
                                   Case.Named + " stands in the closed group Held");
            EXPECT_EQ(SavedText(Doc), Before);
        }
}

}  // namespace
}  // namespace sarnova::test
