// The Coons patch entity: made from selected B-spline curves, regenerated as they move, gone with a
// deleted curve, and one undo step for each of those.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "EntityFixtures.h"
#include "TurnedBoundaryCurve.h"
#include "document/CurveFixtures.h"
#include "document/GBSpline.h"
#include "document/GCustomPline.h"
#include "entities/GCoonsPatch.h"
#include "foundation/Errors.h"
#include "platform/Menu.h"
#include "surfaces/BSurface.h"
#include "surfaces/CoonsPatch.h"

namespace sarnova::test {
namespace {

// The four sides of a square of 10 with a raised middle, as B-splines meeting at the corners.
const std::vector<std::vector<TMVector>> Sides = {
    {{0, 0, 0}, {3, 0, 1}, {7, 0, 1}, {10, 0, 0}},
    {{10, 0, 0}, {10, 3, 1}, {10, 7, 1}, {10, 10, 0}},
    {{10, 10, 0}, {7, 10, 1}, {3, 10, 1}, {0, 10, 0}},
    {{0, 10, 0}, {0, 7, 1}, {0, 3, 1}, {0, 0, 0}},
};

class CoonsPatchTest : public TCurveDocumentTest<TGeoBSpline> {
protected:
    std::vector<TGeoBSpline*> AddSides() {
        std::vector<TGeoBSpline*> Curves;
        for (std::size_t I = 0; I < Sides.size(); ++I) Curves.push_back(Add(Sides[I], "Side" + std::to_string(I + 1)));
        return Curves;
    }
    void SelectOnly(const std::vector<TGeometry*>& Entities) {
        for (int I = 0; I < Doc.Count(); ++I) Doc.Items(I).SetSelected(false);
        for (TGeometry* G : Entities) G->SetSelected(true);
    }
    TMenuItem* CoonsItem() {
        Menu = std::make_unique<TMenuItem>();
        GGeometryClasses->AddGroupMenuItems(*Menu, Doc);
        return Menu->Find("Coons Patch");
    }
    TGeoCoonsPatch* Patch() {
        const auto Found = EntitiesOf<TGeoCoonsPatch>(Doc);
        return Found.size() == 1 ? Found.front() : nullptr;
    }
    // The patch's net, or nothing when it shows nothing.
    std::vector<TMVector> Net() {
        Doc.ApplyChanges();
        std::vector<TMVector> Points;
        TGeoCoonsPatch* P = Patch();
        auto* S = P != nullptr ? dynamic_cast<TBSplineSurface*>(P->GetSurface()) : nullptr;
        if (S == nullptr) return Points;
        for (int J = 0; J < S->NumV(); ++J)
            for (int I = 0; I < S->NumU(); ++I) Points.push_back(S->Point(I, J).Vector());
        return Points;
    }

    std::unique_ptr<TMenuItem> Menu;
};

bool Contains(const std::vector<TMVector>& Points, const TMVector& P) {
    for (const TMVector& Q : Points)
        if (VectorDistance(Q, P) < 1e-9) return true;
    return false;
}

TEST_F(CoonsPatchTest, OfferedForCurvesThatCloseAPatchOnly) {
    std::vector<TGeoBSpline*> Curves = AddSides();
    TGeoPline* Line = AddPline(Doc, {{20, 0, 0}, {30, 0, 0}}, "Line");
    SelectOnly({Curves[0], Curves[1], Curves[2], Curves[3], Line});
    EXPECT_EQ(CoonsItem(), nullptr) << "a polyline selected too";
    SelectOnly({Curves[0], Curves[1], Curves[2]});
    EXPECT_EQ(CoonsItem(), nullptr) << "an open chain";
    // Two curves joined at both ends make a two-sided patch; two apart do not.
    TGeoBSpline* Arch = Add({{0, 0, 0}, {3, -4, 0}, {7, -4, 0}, {10, 0, 0}}, "Arch");
    SelectOnly({Curves[0], Arch});
    EXPECT_NE(CoonsItem(), nullptr);
    SelectOnly({Curves[0], Curves[2]});
    EXPECT_EQ(CoonsItem(), nullptr);

    Curves[3]->SetName("");
    SelectOnly({Curves[0], Curves[1], Curves[2], Curves[3]});
    ASSERT_NE(CoonsItem(), nullptr);
    CoonsItem()->Click();
    ASSERT_NE(Patch(), nullptr);
    EXPECT_EQ(Curves[3]->GetName(), "Curve1");
    const std::vector<TMVector> Points = Net();
    ASSERT_FALSE(Points.empty());
    for (const auto& Side : Sides) EXPECT_TRUE(Contains(Points, Side.front()));
    EXPECT_NE(SavedText(Doc).find("[TCoonsPatch]\nInterpolationMethod=cpBiLinear\nNumCurves=4\n"
                                  "Side1\nSide2\nSide3\nCurve1\nDrawParameters=TRUE\n\n"),
              std::string::npos);
}

TEST_F(CoonsPatchTest, MovingAnEndRegeneratesAndOneUndoPutsEverythingBack) {
    std::vector<TGeoBSpline*> Curves = AddSides();
    SelectOnly({Curves[0], Curves[1], Curves[2], Curves[3]});
    CoonsItem()->Click();
    const std::vector<TMVector> Before = Net();
    ASSERT_FALSE(Before.empty());
    const std::string Saved = SavedText(Doc);

    // The corner shared by the bottom and the left side moves down: in an update bracket, as a macro
    // moves it, and on its own, as the frame does, the patch then regenerating when next drawn.
    for (const bool Bracketed : {true, false}) {
        SCOPED_TRACE(Bracketed ? "bracketed" : "on its own");
        Doc.GetUndoManager().Clear();
        const auto Move = [&] { Curves[0]->SetPointCoordinate(0, 2, -2.0); };
        if (Bracketed)
            InListUpdate(Doc, Move);
        else
            Move();
        const std::vector<TMVector> After = Net();
        EXPECT_TRUE(Contains(After, {0, 0, -2})) << "the patch follows the curve";
        EXPECT_EQ(Curves[3]->Spline().Point(3)->Vector(), (TMVector{0, 0, -2})) << "the adjoining end meets it";

        Doc.Undo();
        EXPECT_EQ(SavedText(Doc), Saved);
        EXPECT_EQ(Curves[3]->Spline().Point(3)->Vector(), (TMVector{0, 0, 0}));
        EXPECT_EQ(Net(), Before);
        EXPECT_FALSE(Doc.CanUndo()) << "one step";
    }
}

TEST_F(CoonsPatchTest, DeletingACurveDeletesThePatchAndOneUndoBringsBothBack) {
    std::vector<TGeoBSpline*> Curves = AddSides();
    SelectOnly({Curves[0], Curves[1], Curves[2], Curves[3]});
    CoonsItem()->Click();
    const std::vector<TMVector> Before = Net();
    Doc.GetUndoManager().Clear();
    const std::string Saved = SavedText(Doc);

    SelectOnly({Curves[1]});
    Doc.DeleteSelected();
    EXPECT_EQ(Patch(), nullptr);
    EXPECT_EQ(Doc.Count(), 3);

    Doc.Undo();
    EXPECT_EQ(SavedText(Doc), Saved);
    ASSERT_NE(Patch(), nullptr);
    EXPECT_EQ(Net(), Before);
}

// Side1 lifted off the corners it shares, and a patch on the four sides, which shows nothing. Lowered
// back, the curves meet and the patch shows, as the same document reopened shows it. Deleting Side3
// takes the patch; undoing the deletion, then the lowering, gives every curve back where it stood: the
// neighbours' ends stay apart from Side1's, as they stood before.
TEST_F(CoonsPatchTest, CurvesThatComeToMeetMakeThePatchAndUndoPullsNoEnd) {
    std::vector<TGeoBSpline*> Curves = AddSides();
    for (int I = 0; I < 4; ++I) Curves[0]->SetPointCoordinate(I, 2, Sides[0][static_cast<std::size_t>(I)].Z + 1);
    LoadDocumentText(Doc, "[TCoonsPatch]\nInterpolationMethod=cpBiLinear\nNumCurves=4\nSide1\nSide2\nSide3\nSide4\n"
                          "Name=Deck\nDrawParameters=TRUE\n\n");
    EXPECT_TRUE(Net().empty());
    Doc.GetUndoManager().Clear();
    const std::string Apart = SavedText(Doc);

    InListUpdate(Doc, [&] {
        for (int I = 0; I < 4; ++I) Curves[0]->SetPointCoordinate(I, 2, Sides[0][static_cast<std::size_t>(I)].Z);
    });
    EXPECT_FALSE(Net().empty()) << "the curves meet";
    const std::string Met = SavedText(Doc);
    SelectOnly({Doc.FindByName("Side3")});
    Doc.DeleteSelected();
    ASSERT_EQ(Patch(), nullptr);
    const std::string Deleted = SavedText(Doc);

    Doc.Undo();
    EXPECT_EQ(SavedText(Doc), Met);
    Doc.Undo();
    EXPECT_EQ(SavedText(Doc), Apart);
    Doc.Redo();
    EXPECT_EQ(SavedText(Doc), Met);
    Doc.Redo();
    EXPECT_EQ(SavedText(Doc), Deleted);
}

// The four sides head to tail, and again with two of them laid backwards, which the patch runs along
// the other way.
TEST_F(CoonsPatchTest, ACurveTurnedThenANeighbourMovedPullsOnlyTheMovedCorners) {
    for (const bool Backwards : {false, true}) {
        SCOPED_TRACE(Backwards ? "two sides laid backwards" : "head to tail");
        ExpectTurnThenMovePullsOnlyTheMovedCorners([&](TGeometryInterface& Doc) {
            std::vector<TGeoBSpline*> Curves;
            for (std::size_t I = 0; I < Sides.size(); ++I) {
                std::vector<TMVector> Points = Sides[I];
                if (Backwards && I >= 2) std::reverse(Points.begin(), Points.end());
                Curves.push_back(AddCurve<TGeoBSpline>(Doc, Points, "Side" + std::to_string(I + 1)));
            }
            LoadDocumentText(Doc, "[TCoonsPatch]\nInterpolationMethod=cpBiLinear\nNumCurves=4\nSide1\nSide2\nSide3\n"
                                  "Side4\nName=Deck\n\n");
            Doc.ApplyChanges();
            return Curves;
        });
    }
}

// The blocks that fill a cell, by kind.
const std::vector<std::string> CellKinds = {"[TCoonsPatch]\nInterpolationMethod=cpBiLinear\n",
                                            "[TCoonsPatch]\nInterpolationMethod=cpBiCubic\n",
                                            "[TN-SidedPatch]\nPatchType=ptWeightedG0\n",
                                            "[TN-SidedPatch]\nPatchType=ptWeightedG1\n"};

// Four cells of 10 by 10 in a square, each filled by a patch of the kind Kind gives it (row by row),
// every inner curve shared by two patches: H<row><col> run from (10 col, 10 row) along X, V<row><col> from
// there along Y, each with a raised middle; the curves whose bits Backwards sets are laid backwards.
// Made and drawn once; the curves in the order named.
std::vector<TGeoBSpline*> AddCells(TGeometryInterface& Doc, const int (&Kind)[4], unsigned Backwards) {
    std::vector<TGeoBSpline*> Curves;
    const auto Add = [&](const std::string& Name, const TMVector& A, const TMVector& B) {
        std::vector<TMVector> Points;
        for (const double T : {0.0, 0.3, 0.7, 1.0})
            Points.push_back({A.X + T * (B.X - A.X), A.Y + T * (B.Y - A.Y), T > 0 && T < 1 ? 1.0 + 0.1 * Curves.size() : 0.0});
        if (Backwards & (1u << Curves.size())) std::reverse(Points.begin(), Points.end());
        Curves.push_back(AddCurve<TGeoBSpline>(Doc, Points, Name));
    };
    for (int R = 0; R <= 2; ++R)
        for (int C = 0; C < 2; ++C)
            Add("H" + std::to_string(R) + std::to_string(C), {10.0 * C, 10.0 * R, 0}, {10.0 * C + 10, 10.0 * R, 0});
    for (int R = 0; R < 2; ++R)
        for (int C = 0; C <= 2; ++C)
            Add("V" + std::to_string(R) + std::to_string(C), {10.0 * C, 10.0 * R, 0}, {10.0 * C, 10.0 * R + 10, 0});
    std::string Text;
    for (int R = 0; R < 2; ++R)
        for (int C = 0; C < 2; ++C) {
            const std::string Row = std::to_string(R), Col = std::to_string(C);
            Text += CellKinds[static_cast<std::size_t>(Kind[2 * R + C])] + "NumCurves=4\nH" + Row + Col + "\nV" + Row +
                    std::to_string(C + 1) + "\nH" + std::to_string(R + 1) + Col + "\nV" + Row + Col + "\nName=Cell" + Row +
                    Col + "\n\n";
        }
    LoadDocumentText(Doc, Text);
    Doc.ApplyChanges();
    return Curves;
}

const struct {
    int Kind[4];
    unsigned Backwards;
} CellCases[] = {{{0, 0, 0, 0}, 0}, {{1, 1, 1, 1}, 0x0a5}, {{2, 2, 2, 2}, 0x35a}, {{0, 1, 2, 3}, 0x6c3}, {{3, 0, 2, 1}, 0x918}};

std::string KindsOf(const int (&Kind)[4]) {
    return "kinds " + std::to_string(Kind[0]) + std::to_string(Kind[1]) + std::to_string(Kind[2]) + std::to_string(Kind[3]);
}

// Every inner curve is shared by two patches: a turned curve is heard by both, so a neighbour moved
// afterwards pulls only the corners it left in either.
TEST_F(CoonsPatchTest, ACurveTwoPatchesShareTurnedThenANeighbourMovedPullsOnlyTheMovedCorners) {
    for (const auto& Case : CellCases) {
        SCOPED_TRACE(KindsOf(Case.Kind));
        ExpectTurnThenMovePullsOnlyTheMovedCorners(
            [&](TGeometryInterface& Doc) { return AddCells(Doc, Case.Kind, Case.Backwards); });
    }
}

// The ends of the curves of every patch left in Doc that meet no end of another curve of that patch
// (a corner left open), read from the curves' own points.
int OpenCorners(TGeometryInterface& Doc) {
    int Open = 0;
    for (int I = 0; I < Doc.Count(); ++I) {
        auto* Patch = dynamic_cast<TGeoCurveLoopSurface*>(&Doc.Items(I));
        if (Patch == nullptr) continue;
        std::vector<std::vector<TMVector>> Ends;
        for (TGeoBSpline* Curve : Patch->CurveEntities()) {
            const TBSpline& S = Curve->Spline();
            Ends.push_back({S.Point(0)->Vector(), S.Point(S.Count() - 1)->Vector()});
        }
        for (std::size_t A = 0; A < Ends.size(); ++A)
            for (const TMVector& P : Ends[A]) {
                bool Met = false;
                for (std::size_t B = 0; B < Ends.size(); ++B)
                    for (const TMVector& Q : Ends[B]) Met = Met || (A != B && VectorDistance(P, Q) < 1e-6);
                Open += Met ? 0 : 1;
            }
    }
    return Open;
}

// Two curves meeting at a corner, each moved by a command of one macro, also beside a deleted cell
// (where the corner joins through the patches around it) and with the second command, or both, in
// INCLUDEd macros at any depth: every curve ends where the same commands as two macros of their own leave
// it, no patch is left with an open corner, and one undo gives back what undoing both macros gives.
// SARNOVA_LONG=1 runs every ordered pair of them.
TEST_F(CoonsPatchTest, CurvesMovedByOneMacroEndAsByMacrosOfTheirOwn) {
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    const std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("coons-macros-" + std::to_string(getpid()));
    std::filesystem::create_directories(Dir);
    const auto Write = [&](const std::string& Name, const std::string& Text) {
        std::ofstream(Dir / Name) << Text;
        return (Dir / Name).string();
    };
    std::mt19937 Rng(101);
    const auto Shift = [&] { return std::to_string(std::uniform_int_distribution<int>(-4, 4)(Rng) / 2.0); };
    int Pairs = 0, Separate = 0;
    for (const auto& Case : CellCases)
        for (const int Deleted : {-1, 0, 1, 2, 3}) {
            const std::string Delete = Deleted < 0 ? "" : "DELETE Cell" + std::to_string(Deleted / 2) + std::to_string(Deleted % 2) + "\n";
            SCOPED_TRACE(KindsOf(Case.Kind) + " " + Delete);
            TGeometryInterface Probe;
            const std::vector<TGeoBSpline*> Curves = AddCells(Probe, Case.Kind, Case.Backwards);
            std::vector<std::pair<std::string, std::string>> Moved;
            const auto Ends = [](const TGeoBSpline* C) {
                return std::vector<TMVector>{C->Spline().Point(0)->Vector(), C->Spline().Point(C->Spline().Count() - 1)->Vector()};
            };
            for (const TGeoBSpline* A : Curves)
                for (const TGeoBSpline* B : Curves) {
                    bool Meet = false;
                    for (const TMVector& P : Ends(A))
                        for (const TMVector& Q : Ends(B)) Meet = Meet || VectorDistance(P, Q) < 1e-9;
                    if (A != B && Meet) Moved.emplace_back(A->GetName(), B->GetName());
                }
            std::shuffle(Moved.begin(), Moved.end(), Rng);
            if (!Long) Moved.resize(2);
            for (const auto& [A, B] : Moved) {
                const std::string First = "SELECT NONE\nSELECT " + A + "\nMOVE X=" + Shift() + " Y=" + Shift() + " Z=" + Shift() + "\n";
                const std::string Second = "SELECT NONE\nSELECT " + B + "\nMOVE X=" + Shift() + " Y=" + Shift() + " Z=" + Shift() + "\n";
                const std::string Inner = Write("second.cmd", Second);
                const std::string Both = Write("both.cmd", First + "INCLUDE " + Inner + "\n");
                TGeometryInterface Two;
                AddCells(Two, Case.Kind, Case.Backwards);
                if (!Delete.empty()) RunMacroText(Two, Delete);
                const std::string Before = SavedText(Two);
                RunMacroText(Two, First);
                RunMacroText(Two, Second);
                const std::string After = SavedText(Two);
                Two.Undo();
                Two.Undo();
                ASSERT_EQ(SavedText(Two), Before);
                Separate += OpenCorners(Two);
                for (const std::string& Form : {First + Second, First + "INCLUDE " + Inner + "\n", "INCLUDE " + Both + "\n"}) {
                    SCOPED_TRACE(Form);
                    TGeometryInterface One;
                    AddCells(One, Case.Kind, Case.Backwards);
                    if (!Delete.empty()) RunMacroText(One, Delete);
                    RunMacroText(One, Form);
                    EXPECT_EQ(SavedText(One), After);
                    EXPECT_EQ(OpenCorners(One), 0);
                    One.Undo();
                    EXPECT_EQ(SavedText(One), Before);
                    ++Pairs;
                }
            }
        }
    std::filesystem::remove_all(Dir);
    EXPECT_EQ(Separate, 0) << "macros of their own left corners open";
    EXPECT_GT(Pairs, 0);
}

TEST_F(CoonsPatchTest, CurvesThatFormNoPatchShowAndAnswerNothing) {
    AddSides();
    Add({{50, 0, 0}, {60, 0, 0}}, "Apart");
    LoadDocumentText(Doc, "[TCoonsPatch]\nInterpolationMethod=cpBiLinear\nNumCurves=2\nSide1\nApart\n\n"
                          "[TCoonsPatch]\nInterpolationMethod=cpBiLinear\nNumCurves=2\nSide1\nMissing\n\n");
    Doc.ApplyChanges();
    const auto Patches = EntitiesOf<TGeoCoonsPatch>(Doc);
    ASSERT_EQ(Patches.size(), 2u);
    for (TGeoCoonsPatch* P : Patches) {
        EXPECT_FALSE(P->IsValid());
        EXPECT_EQ(P->GetSurface(), nullptr);
        EXPECT_FALSE(P->GetDataObject());
        EXPECT_EQ(P->CreatePolygonRepresentation(4), nullptr);
    }
    EXPECT_EQ(QueryOf(Doc, {qkSurface, qkSampledMesh, qkPolygonList}, true)->Count(), 0);
}

TEST_F(CoonsPatchTest, CommandsOnASurfaceTheCurvesDoNotFormRefuseInWordsAndChangeNothing) {
    const char* const Coons = "[TCoonsPatch]\nInterpolationMethod=cpBiCubic\nNumCurves=4\n";
    const char* const NSided = "[TN-SidedPatch]\nPatchType=ptGregory\nNumCurves=4\n";
    const struct {
        const char* Head;
        const char* Curves;
        const char* Why;
    } Cases[] = {
        {Coons, "Side1\nSide2\nGap\nSide4\n", "its boundary curves do not meet at every corner"},
        {Coons, "Side1\nSide2\nGone\nSide4\n", "a curve it is bounded by is not in the document"},
        {NSided, "Side1\nSide2\nGap\nSide4\n", "no surface could be made from its boundary curves"},
        {NSided, "Side1\nSide2\nGone\nSide4\n", "a curve it is bounded by is not in the document"},
    };
    const std::pair<const char*, const char*> Items[] = {{"Convert to BSpline Surface", "cannot be converted"},
                                                         {"Convert to Mesh", "cannot be converted"},
                                                         {"Generate Polygon Mesh", "cannot make a polygon mesh"},
                                                         {"Extract Contours", "has no contours to extract"}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Head) + Case.Curves);
        Doc.Clear();
        AddSides();
        // Side 3 again, its first end 0.5 off the corner it should share with side 2.
        Add({{10, 10.5, 0}, {7, 10, 1}, {3, 10, 1}, {0, 10, 0}}, "Gap");
        LoadDocumentText(Doc, std::string(Case.Head) + Case.Curves + "Name=Deck\nDrawContours=TRUE\n\n");
        Doc.ApplyChanges();
        TGeometry* Deck = Doc.FindByName("Deck");
        ASSERT_NE(Deck, nullptr);
        const std::string Saved = SavedText(Doc);
        for (const auto& [Caption, Refusal] : Items) {
            TMenuItem* Menu = Deck->PopupMenu();
            TMenuItem* Item = Menu != nullptr ? Menu->Find(Caption) : nullptr;
            // The N-sided patch offers no mesh of itself.
            if (Item == nullptr || !Item->OnClick) continue;
            SCOPED_TRACE(Caption);
            try {
                Item->Click();
                ADD_FAILURE() << "done without a word";
            } catch (const EError& E) {
                EXPECT_EQ(std::string(E.what()), Deck->DescribedName() + " " + Refusal + ": " + Case.Why);
            }
            EXPECT_EQ(SavedText(Doc), Saved);
        }
    }
}

TEST_F(CoonsPatchTest, BlockKeepsMethodCurvesAndSwitches) {
    AddSides();
    const std::pair<const char*, std::uint8_t> Methods[] = {
        {"InterpolationMethod=cpBiCubic", cpBiCubic}, {"InterpolationMethod=bicubic", cpBiCubic},
        {"Method=BICUBIC please", cpBiCubic},         {"InterpolationMethod=", cpBiLinear},
        {"InterpolationMethod=cpBiLinear", cpBiLinear}};
    for (auto [Line, Method] : Methods) {
        auto P = std::make_unique<TGeoCoonsPatch>();
        TTextReader In(std::string(Line) + "\nNumCurves=4\nSide1\nSide2\nSide3\nSide4\nDrawParameters=FALSE\n\n");
        P->LoadFromText(In);
        EXPECT_EQ(P->GetCoonsMethod(), Method) << Line;
        EXPECT_EQ(P->Curves().Count(), 4);
        EXPECT_FALSE(P->GetDrawParameters());
    }
    const std::string Block = "[TCoonsPatch]\nInterpolationMethod=cpBiCubic\nNumCurves=4\nSide1\nSide2\nSide3\nSide4\n"
                              "Name=Deck\nDrawParameters=FALSE\nNumULine=8\n\n";
    LoadDocumentText(Doc, Block);
    Doc.ApplyChanges();
    ASSERT_NE(Patch(), nullptr);
    EXPECT_TRUE(Patch()->IsValid());
    EXPECT_EQ(Patch()->Patch().GeneratedMethod(), cpBiCubic);
    EXPECT_NE(SavedText(Doc).find(Block), std::string::npos);
    // A count beyond the names that follow is refused before any name is taken.
    TGeoCoonsPatch Short;
    TTextReader In("InterpolationMethod=cpBiLinear\nNumCurves=2000000000\nSide1\n");
    EXPECT_THROW(Short.LoadFromText(In), EGeometryError);
    EXPECT_EQ(Short.Curves().Count(), 0);
}

}  // namespace
}  // namespace sarnova::test
