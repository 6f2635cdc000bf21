// Transformations that flatten Tarvo curves to nothing. A curve that others rest on (a curve offset from
// it, a Tarvo surface or hull listing it, at the top or in closed groups, nested or side by side) is not
// lost with them: the transformation is refused in words naming the curve and what rests on it, and
// changes nothing. A curve that nothing rests on leaves and the console says so. Whatever goes through
// undoes and redoes to the bytes and reads back the same. SARNOVA_LONG runs more seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "document/DocumentFixture.h"
#include "document/GeoFace.h"

namespace sarnova::test {
namespace {

struct TPoint3 {
    double X, Y, Z;
};

// Where the surface, the hull and the last curve of the chain stand.
enum TPlacement { AllAtTop, OwnersInOneGroup, HullInANestedGroup, OwnersInSiblingGroups, LastCurveInAGroup };

// A chain of Tarvo curves Frame1..FrameN, each but the first offset in X from the one before (and
// maybe lying in a yaw plane), with the surface Shell and the hull Barge on all of them when present.
struct TChain {
    std::vector<std::vector<TPoint3>> Curves;
    std::vector<bool> Yaw;
    bool Surface = false, Hull = false;
    TPlacement Placement = AllAtTop;
    // A curve Loose that nothing rests on, after the chain's curves at the top.
    std::vector<TPoint3> Loose;
    // Curves left out of the text, with the offsets from them and their places in the lists: the
    // document as it stands after they were deleted.
    std::set<int> Deleted;

    int Count() const { return static_cast<int>(Curves.size()); }
    static std::string CurveName(int K) { return "Frame" + std::to_string(K + 1); }

    std::string CurveBlock(int K) const {
        std::ostringstream Out;
        if (K == Count()) return "[TTarvoCurve]\nName=Loose\nSurfaceOperation=Control\nNumConstraints=0\nOrder=4\n" + PointLines(Loose);
        if (Deleted.contains(K)) return "";
        const bool Offset = K > 0 && !Deleted.contains(K - 1);
        Out << "[TTarvoCurve]\nName=" << CurveName(K) << "\nSurfaceOperation=Control\n";
        Out << "NumConstraints=" << Offset + (K > 0 && Yaw[static_cast<std::size_t>(K)]) << "\n";
        if (Offset) Out << "TOffsetConstraint\n ReferenceCurve=" << CurveName(K - 1) << "\n Axis=X\n";
        if (K > 0 && Yaw[static_cast<std::size_t>(K)]) Out << "TPlaneConstraint\n Direction=YAW\n Parameter=1.4000000000\n";
        return Out.str() + "Order=4\n" + PointLines(Curves[static_cast<std::size_t>(K)]);
    }
    static std::string PointLines(const std::vector<TPoint3>& Points) {
        std::string Lines = "NumPoints=" + std::to_string(Points.size()) + "\n";
        for (const TPoint3& P : Points) {
            char Line[96];
            std::snprintf(Line, sizeof Line, "%10.6f %10.6f %10.6f\n", P.X, P.Y, P.Z);
            Lines += Line;
        }
        return Lines + "\n";
    }
    std::string Listed() const {
        std::string Names = "NumCurves=" + std::to_string(Count() - static_cast<int>(Deleted.size())) + "\n";
        for (int K = 0; K < Count(); ++K)
            if (!Deleted.contains(K)) Names += CurveName(K) + "\n";
        return Names;
    }
    // With every curve deleted the surface and the hull have nothing left to show, and go too.
    bool Emptied() const { return static_cast<int>(Deleted.size()) == Count(); }
    std::string SurfaceBlock() const { return Surface && !Emptied() ? "[TTarvoSurface]\nName=Shell\n" + Listed() + "\n" : ""; }
    std::string HullBlock() const {
        if (!Hull || Emptied()) return "";
        return "[TTarvoHull]\nVersion=TarvoHull2S\nName=Barge\n" + Listed() +
               "NumParameters=10\nDraught=1.2;\nLOA=16;\nDWL=16;\nLBP=20;\nBWL=2.97904441565201;\nD=3;\n"
               "DISP=32.8984097531393;\nCB=0.561142074106049;\nCP=0.940930261546131;\nLCB=11.7911986979141;\n"
               "ApplyBulb=False\nDrawParameters=TRUE\n\n";
    }
    // A closed group whose members all went goes with them.
    static std::string Group(const std::string& Name, const std::string& Members) {
        if (Members.empty()) return "";
        return "[TClosedGroup]\nName=" + Name + "\nNumParameters=0\n\n" + Members + "[End Group]\n\n";
    }

    std::string Text() const {
        std::string Curves;
        const int AtTop = Placement == LastCurveInAGroup ? Count() - 1 : Count();
        for (int K = 0; K < AtTop; ++K) Curves += CurveBlock(K);
        if (!Loose.empty()) Curves += CurveBlock(Count());
        std::string Rest;
        switch (Placement) {
            case AllAtTop:
                Rest = SurfaceBlock() + HullBlock();
                break;
            case OwnersInOneGroup:
                Rest = Group("G", SurfaceBlock() + HullBlock());
                break;
            case HullInANestedGroup:
                Rest = Group("G", SurfaceBlock() + Group("H", HullBlock()));
                break;
            case OwnersInSiblingGroups:
                Rest = Group("G", SurfaceBlock()) + Group("H", HullBlock());
                break;
            case LastCurveInAGroup:
                Rest = Group("G", CurveBlock(Count() - 1) + SurfaceBlock() + HullBlock());
                break;
        }
        return Curves + Rest + "$SARNOVAVERSION 8.0.3.120\n";
    }

    // What rests on curve K: the curve offset from it, the surface and the hull, as described names.
    std::set<std::string> RestingOn(int K) const {
        std::set<std::string> On;
        if (K + 1 < Count()) On.insert("TarvoCurve " + CurveName(K + 1));
        if (Surface) On.insert("TarvoSurface Shell");
        if (Hull) On.insert("TarvoHull Barge");
        return On;
    }
};

// The chain the review broke the program with: three frames, the second offset from the first in a yaw
// plane, the third from the second.
TChain ReviewedChain(bool Surface, bool Hull, TPlacement Placement) {
    TChain Chain;
    Chain.Curves = {{{4, 0, 0}, {4, 1.2, 0.6}, {4, 1.8, 1.6}, {4, 2, 3}},
                    {{12, 0, 0}, {12.206972, 1.2, 0.6}, {12.310458, 1.8, 1.6}, {12.344953, 2, 3}},
                    {{20, 0, 0}, {20, 1.2, 0.6}, {20, 1.8, 1.6}, {20, 2, 3}}};
    Chain.Yaw = {false, true, false};
    Chain.Loose = {{-4, 0, 0}, {-4, 1, 0.5}, {-4, 1.5, 1.5}, {-4, 1.7, 2.5}};
    Chain.Surface = Surface;
    Chain.Hull = Hull;
    Chain.Placement = Placement;
    return Chain;
}

// A chain of 2 to 4 frames of 4 points, each at its own x, rising in y and z from the keel; some chains
// lie flat at one height (a scale of y to 0 leaves them a point); maybe a loose curve of the same shape.
// The placements that need owners get them; a flat chain gets none, a chain of two no hull.
TChain RandomChain(std::mt19937& Rng) {
    const auto Pick = [&](int N) { return std::uniform_int_distribution<int>(0, N - 1)(Rng); };
    const auto Step = [&] { return 0.2 * (1 + Pick(10)); };
    TChain Chain;
    const int Count = 2 + Pick(3);
    const bool Flat = Pick(3) == 0;
    std::vector<TPoint3> Reference;
    double Y = 0, Z = Flat ? Step() : 0;
    for (int I = 0; I < 4; ++I) {
        Reference.push_back({0, Y, Z});
        Y += Step();
        if (!Flat) Z += Step();
    }
    for (int K = 0; K < Count; ++K) {
        std::vector<TPoint3> Points = Reference;
        for (TPoint3& P : Points) P.X = 4 + 8 * K;
        Chain.Curves.push_back(Points);
        Chain.Yaw.push_back(K > 0 && Pick(3) == 0);
    }
    if (Pick(2) == 0) {
        Chain.Loose = Reference;
        for (TPoint3& P : Chain.Loose) P.X = -4;
    }
    // A surface and a hull need frames that rise: flat ones have no body to loft; a hull needs three.
    const bool HullFits = !Flat && Count >= 3;
    Chain.Placement = Flat ? (Pick(2) == 0 ? AllAtTop : LastCurveInAGroup) : static_cast<TPlacement>(Pick(HullFits ? 5 : 3));
    if (!HullFits && Chain.Placement == HullInANestedGroup) Chain.Placement = LastCurveInAGroup;
    // A frame in a yaw plane inside a group, offset from one outside it, makes the surface fail as the
    // file is read: the frame in a group stands in no plane.
    if (Chain.Placement == LastCurveInAGroup) Chain.Yaw.back() = false;
    Chain.Surface = !Flat && (Chain.Placement != AllAtTop || Pick(2) == 0);
    Chain.Hull = HullFits && (Chain.Placement == HullInANestedGroup || Chain.Placement == OwnersInSiblingGroups || Pick(2) == 0);
    return Chain;
}

struct TScale {
    const char* Macro;
    double X, Y, Z;
};
const TScale Scales[] = {{"SCALE 0", 0, 0, 0},
                         {"SCALE X=1 Y=1 Z=0", 1, 1, 0},
                         {"SCALE X=1 Y=0 Z=1", 1, 0, 1},
                         {"SCALE X=0 Y=1 Z=1", 0, 1, 1}};

// The control points of the Tarvo curve Name as Text writes them.
std::vector<TPoint3> PointsOf(const std::string& Text, const std::string& Name) {
    std::vector<TPoint3> Points;
    const std::size_t At = Text.find("\nName=" + Name + "\n");
    if (At == std::string::npos) return Points;
    std::istringstream In(Text.substr(Text.find("NumPoints=", At) + 10));
    int Count = 0;
    In >> Count;
    for (int I = 0; I < Count; ++I) {
        TPoint3 P{};
        In >> P.X >> P.Y >> P.Z;
        Points.push_back(P);
    }
    return Points;
}

// Whether Points scaled about the origin by S all fall on one point.
bool ScaledToAPoint(const std::vector<TPoint3>& Points, const TScale& S) {
    return std::all_of(Points.begin(), Points.end(), [&](const TPoint3& P) {
        return P.X * S.X == Points[0].X * S.X && P.Y * S.Y == Points[0].Y * S.Y && P.Z * S.Z == Points[0].Z * S.Z;
    });
}

// Text without the block of the entity Name.
std::string WithoutBlock(const std::string& Text, const std::string& Name) {
    const std::size_t At = Text.find("\nName=" + Name + "\n");
    if (At == std::string::npos) return Text;
    const std::size_t Start = Text.rfind('[', At);
    return Text.substr(0, Start) + Text.substr(Text.find("\n\n", At) + 2);
}

class FlattenedOffsetChain : public TDocumentFixture {
protected:
    std::filesystem::path Write(const std::string& Name, const std::string& Text) {
        std::ofstream(Dir / Name, std::ios::binary) << Text;
        return Dir / Name;
    }

    // Loads Chain, selects the curve Selection (or "ALL") and scales by S, then checks the outcome
    // against what rests on the curves the scale may leave as a point.
    void Check(const TChain& Chain, const std::string& Selection, const TScale& S) {
        SCOPED_TRACE("SELECT " + Selection + ";" + S.Macro + " on\n" + Chain.Text());
        TGeometryInterface Doc;
        std::vector<std::string> Said = LinesSaid([&] { Doc.LoadFromFile(Write("chain.geo", Chain.Text())); });
        for (const std::string& Line : Said) ASSERT_EQ(Line.find("Warning"), std::string::npos) << Line;
        const std::string Before = Text(Doc);
        // The oracle. Each frame stands at one x, and an offset frame takes y and z from the one before:
        // when Frame1 is left with one y and one z, every frame becomes a point, and the refusal names
        // Frame1, the first in the document. An offset frame the scale makes a point by itself may be
        // brought back by its offset before it is checked, or leave: what rests on it then refuses the
        // scale in its name, and it leaves alone when nothing does. Loose leaves alone.
        const auto Selected = [&](const std::string& Name) { return Selection == "ALL" || Selection == Name; };
        const std::vector<TPoint3> First = PointsOf(Before, "Frame1");
        ASSERT_TRUE(ScaledToAPoint(First, {"", 1, 0, 0}));
        const bool ChainGoes = Selected("Frame1") && ScaledToAPoint(First, S);
        std::set<std::string> MayGo;
        if (!Chain.Loose.empty() && Selected("Loose") && ScaledToAPoint(PointsOf(Before, "Loose"), S)) MayGo.insert("Loose");
        for (int K = 1; K < Chain.Count(); ++K)
            if (Selected(TChain::CurveName(K)) && ScaledToAPoint(PointsOf(Before, TChain::CurveName(K)), S))
                MayGo.insert(TChain::CurveName(K));

        const int Steps = Doc.GetUndoManager().GetUndoStack().Count();
        const bool Modified = Doc.GetModified();
        std::string Error;
        Said = LinesSaid([&] {
            try {
                RunMacro(Doc, "SELECT NONE\nSELECT " + Selection + "\n" + S.Macro);
            } catch (const std::exception& E) {
                Error = E.what();
            }
        });
        const std::string After = Text(Doc);
        const auto ExpectNothingChanged = [&] {
            EXPECT_EQ(After, Before);
            EXPECT_EQ(Doc.GetUndoManager().GetUndoStack().Count(), Steps);
            EXPECT_EQ(Doc.GetModified(), Modified);
        };
        // The frames drawn together at one x leave the hull without a length: refused, as before.
        if (Chain.Hull && Error == "The transformation cannot be applied: it would leave TarvoHull Barge without values "
                                   "that can be written (Cannot write NAN: not a finite number)") {
            EXPECT_FALSE(ChainGoes);
            ExpectNothingChanged();
            return;
        }
        if (ChainGoes || !Error.empty()) {
            // Refused in words that name the curve and what rests on it; nothing changed.
            const std::string Head = "The transformation cannot be applied: it would leave TarvoCurve ";
            const std::string Tail = " is made on it";
            ASSERT_EQ(Error.rfind(Head, 0), 0u) << Error;
            const std::size_t With = Error.find(" with nothing to show, and ", Head.size());
            ASSERT_NE(With, std::string::npos) << Error;
            ASSERT_GE(Error.size(), With + 27 + Tail.size());
            const std::string Curve = Error.substr(Head.size(), With - Head.size());
            const std::string Holder = Error.substr(With + 27, Error.size() - With - 27 - Tail.size());
            EXPECT_EQ(Error.substr(Error.size() - Tail.size()), Tail);
            if (ChainGoes) EXPECT_EQ(Curve, "Frame1");
            else EXPECT_TRUE(MayGo.contains(Curve)) << Error;
            const int K = std::stoi(Curve.substr(5)) - 1;
            EXPECT_TRUE(Chain.RestingOn(K).contains(Holder)) << Error;
            ExpectNothingChanged();
            return;
        }
        // Gone through: each entity that left may leave, nothing rests on it, and the console says so;
        // every other block keeps its names, constraints and lists.
        std::string Left = Before;
        for (const std::string& Name : NamesIn(Before))
            if (!NamesIn(After).contains(Name)) {
                EXPECT_TRUE(MayGo.contains(Name) && (Name == "Loose" || Chain.RestingOn(std::stoi(Name.substr(5)) - 1).empty()))
                    << Name << " left";
                EXPECT_NE(std::find(Said.begin(), Said.end(), "Warning: TarvoCurve " + Name + " has nothing left to show and was removed"),
                          Said.end())
                    << Name << " left without a word";
                Left = WithoutBlock(Left, Name);
            }
        EXPECT_EQ(StructureOf(After), StructureOf(Left));
        if (After == Before) return;
        Doc.Undo();
        EXPECT_EQ(Text(Doc), Before);
        Doc.Redo();
        EXPECT_EQ(Text(Doc), After);
        TGeometryInterface Again;
        Again.LoadFromFile(Write("after.geo", After));
        EXPECT_EQ(Text(Again), After);
    }

    // Loads Chain and deletes the curves Doomed (at the top) by Macro ("DELETE" and the names, or
    // "DELETE SELECTED" after selecting them). What rested on them lets go, as it does at the top: the
    // curve offset from one keeps its points and its other constraints, the surface and the hull list
    // the others; every other block stays as it was. The edit is one undo step that undoes and redoes
    // to the bytes (back and forth, three times), and the document reads back as written, without a word.
    void CheckDelete(const TChain& Chain, const std::set<int>& Doomed, bool Selected) {
        // SELECT takes names apart at commas, DELETE at blanks.
        std::string Names, Listed;
        for (const int K : Doomed) {
            Names += " " + TChain::CurveName(K);
            Listed += (Listed.empty() ? "" : ",") + TChain::CurveName(K);
        }
        const std::string Macro = Selected ? "SELECT " + Listed + "\nDELETE SELECTED" : "DELETE" + Names;
        SCOPED_TRACE(Macro + " on\n" + Chain.Text());
        TGeometryInterface Doc;
        Doc.LoadFromFile(Write("chain.geo", Chain.Text()));
        const std::string Before = Text(Doc);
        const int Steps = Doc.GetUndoManager().GetUndoStack().Count();
        const std::vector<std::string> Said = LinesSaid([&] { RunMacro(Doc, Macro); });
        const std::string After = Text(Doc);
        TChain Left = Chain;
        Left.Deleted = Doomed;
        std::set<std::string> Removed;
        if (Left.Emptied() && Chain.Surface) Removed.insert("Warning: TarvoSurface Shell has nothing left to show and was removed");
        if (Left.Emptied() && Chain.Hull) Removed.insert("Warning: TarvoHull Barge has nothing left to show and was removed");
        for (const std::string& Line : Said)
            if (Line.find("Warning") != std::string::npos) EXPECT_EQ(Removed.erase(Line), 1u) << Line;
        EXPECT_TRUE(Removed.empty()) << *Removed.begin() << " not said";
        EXPECT_EQ(StructureOf(After), StructureOf(Left.Text()));
        for (int K = 0; K < Chain.Count(); ++K)
            if (!Doomed.contains(K)) {
                const std::vector<TPoint3> Was = PointsOf(Before, TChain::CurveName(K)), Is = PointsOf(After, TChain::CurveName(K));
                ASSERT_EQ(Is.size(), Was.size()) << TChain::CurveName(K);
                for (std::size_t I = 0; I < Is.size(); ++I)
                    EXPECT_TRUE(Is[I].X == Was[I].X && Is[I].Y == Was[I].Y && Is[I].Z == Was[I].Z) << TChain::CurveName(K) << " point " << I;
            }
        EXPECT_EQ(Doc.GetUndoManager().GetUndoStack().Count(), Steps + 1);
        // Undo and redo go back and forth to the bytes however often they are repeated.
        for (int Round = 1; Round <= 3; ++Round) {
            SCOPED_TRACE("undo and redo, round " + std::to_string(Round));
            ASSERT_NO_THROW(Doc.Undo());
            EXPECT_EQ(Text(Doc), Before);
            ASSERT_NO_THROW(Doc.Redo());
            EXPECT_EQ(Text(Doc), After);
        }
        // An empty document writes nothing here (a file holds the version line): nothing to read back.
        if (After.empty()) return;
        TGeometryInterface Again;
        for (const std::string& Line : LinesSaid([&] { Again.LoadFromFile(Write("after.geo", After)); }))
            EXPECT_EQ(Line.find("Warning"), std::string::npos) << Line;
        EXPECT_EQ(Text(Again), After);
    }

    // The names of the blocks of Text.
    static std::set<std::string> NamesIn(const std::string& Text) {
        std::set<std::string> Names;
        std::istringstream In(Text);
        for (std::string Line, Last; std::getline(In, Line); Last = Line)
            if (Line.rfind("Name=", 0) == 0 && !Last.empty() && Last[0] == '[') Names.insert(Line.substr(5));
        return Names;
    }

    // The lines of Text that say what stands where and what names what: the block heads, names,
    // counts and listed names, without the points and figures.
    static std::vector<std::string> StructureOf(const std::string& Text) {
        std::vector<std::string> Kept;
        std::istringstream In(Text);
        for (std::string Line; std::getline(In, Line);)
            if (!Line.empty() && Line[0] != ' ' && Line.find(';') == std::string::npos && Line.find('.') == std::string::npos)
                Kept.push_back(Line);
        return Kept;
    }
};

TEST_F(FlattenedOffsetChain, TheReviewedShapes) {
    const struct {
        bool Surface, Hull;
        TPlacement Placement;
    } Shapes[] = {{false, false, AllAtTop},          {true, true, OwnersInOneGroup},   {true, true, OwnersInSiblingGroups},
                  {true, true, HullInANestedGroup}, {false, false, LastCurveInAGroup}, {true, false, LastCurveInAGroup},
                  {true, true, LastCurveInAGroup}};
    for (const auto& Shape : Shapes) {
        const TChain Chain = ReviewedChain(Shape.Surface, Shape.Hull, Shape.Placement);
        for (const char* Selection : {"Frame1", "Frame2", "ALL", "Loose"}) Check(Chain, Selection, Scales[0]);
    }
}

// Deleting a curve others rest on: each curve of the chain, a curve with the one offset from it, by
// name and as the selection, with the owners at the top, in one closed group, in two, and nested.
TEST_F(FlattenedOffsetChain, DeletingACurveOthersRestOn) {
    const struct {
        bool Surface, Hull;
        TPlacement Placement;
    } Shapes[] = {{true, true, AllAtTop},           {true, true, OwnersInOneGroup},  {true, true, OwnersInSiblingGroups},
                  {true, true, HullInANestedGroup}, {true, true, LastCurveInAGroup}, {false, false, AllAtTop}};
    const std::set<int> Deletions[] = {{0}, {1}, {0, 1}};
    for (const auto& Shape : Shapes)
        for (const std::set<int>& Doomed : Deletions)
            for (const bool Selected : {false, true}) {
                CheckDelete(ReviewedChain(Shape.Surface, Shape.Hull, Shape.Placement), Doomed, Selected);
                if (HasFatalFailure()) return;
            }
}

TEST_F(FlattenedOffsetChain, DeletingFromRandomChains) {
    const int Seeds = std::getenv("SARNOVA_LONG") != nullptr ? 300 : 16;
    for (int Seed = 1; Seed <= Seeds; ++Seed) {
        SCOPED_TRACE("seed " + std::to_string(Seed));
        std::mt19937 Rng(static_cast<unsigned>(Seed) + 1000);
        const TChain Chain = RandomChain(Rng);
        const int AtTop = Chain.Placement == LastCurveInAGroup ? Chain.Count() - 1 : Chain.Count();
        // One curve of those at the top, or two of them.
        std::set<int> Doomed{std::uniform_int_distribution<int>(0, AtTop - 1)(Rng)};
        if (AtTop > 1 && std::uniform_int_distribution<int>(0, 2)(Rng) == 0) Doomed.insert(std::uniform_int_distribution<int>(0, AtTop - 1)(Rng));
        CheckDelete(Chain, Doomed, std::uniform_int_distribution<int>(0, 1)(Rng) == 1);
        if (HasFatalFailure()) return;
    }
}

TEST_F(FlattenedOffsetChain, RandomChains) {
    const int Seeds = std::getenv("SARNOVA_LONG") != nullptr ? 400 : 24;
    for (int Seed = 1; Seed <= Seeds; ++Seed) {
        SCOPED_TRACE("seed " + std::to_string(Seed));
        std::mt19937 Rng(static_cast<unsigned>(Seed));
        const TChain Chain = RandomChain(Rng);
        const int AtTop = Chain.Placement == LastCurveInAGroup ? Chain.Count() - 1 : Chain.Count();
        const int K = std::uniform_int_distribution<int>(-1, AtTop)(Rng);
        const TScale& S = Scales[std::uniform_int_distribution<std::size_t>(0, std::size(Scales) - 1)(Rng)];
        Check(Chain, K < 0 ? "ALL" : K < AtTop ? TChain::CurveName(K) : Chain.Loose.empty() ? "Frame1" : "Loose", S);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace sarnova::test
