// Flooding openings: extents and connections, sections cut from a boundary and made to run one way,
// profile cuts, the macro blocks and the entity's text block and commands, and openings cut out of a
// hull.
#include "naval/GOpening.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "document/GPline.h"
#include "document/GeoFace.h"
#include "startup/RegisterClasses.h"
#include "entities/EntityFixtures.h"
#include "entities/GGonList.h"
#include "foundation/TextUtils.h"
#include "foundation/Console.h"
#include "foundation/Errors.h"
#include "foundation/MacroFile.h"
#include "foundation/TextFile.h"
#include "foundation/VkMaths.h"
#include "naval/GGroup.h"
#include "naval/GPList.h"
#include "naval/HullMeshes.h"
#include "platform/Menu.h"

namespace sarnova::test {
namespace {

// Runs F and returns the text of any std::exception it throws, or an empty string when it returns
// normally. The tests can then compare exact error messages and read "" as success. Exceptions not
// derived from std::exception are not caught.
std::string ErrorOf(const std::function<void()>& F) {
    try {
        F();
    } catch (const std::exception& E) {
        return E.what();
    }
    return {};
}

// The extent given as a width is split evenly about the location: location 5 and extent 2 give Min
// 5 - 1 = 4 and Max 5 + 1 = 6, whichever of the two is set first.
TEST(OpeningExtents, LocationAndExtentOrMinAndMaxNeverMixed) {
    TExtent A, B;
    A.SetLocation(5);
    A.SetExtent(2);
    B.SetExtent(2);
    B.SetLocation(5);
    for (const TExtent* E : {&A, &B}) {
        EXPECT_DOUBLE_EQ(E->Min, 4);
        EXPECT_DOUBLE_EQ(E->Max, 6);
    }
    // A was set through Location/Extent, so setting Min/Max afterwards raises, and the message
    // names the style already in use.
    EXPECT_EQ(ErrorOf([&] { A.SetMin(1); }), "TExtent.SetExtentType - Extent is already set using Location/Extent");
    // Setting Max alone is enough to fix C in the Min/Max style, so a later SetLocation is
    // refused.
    TExtent C;
    C.SetMax(3);
    EXPECT_EQ(ErrorOf([&] { C.SetLocation(1); }), "TExtent.SetExtentType - Extent is already set using Min/Max");
}

// X has a location but no extent, so its width is zero and X (axis 0) is the flat axis. Y and Z
// run from 0 to their Max of 1. The boundary walks Y, then Z, and repeats the first corner to
// close.
TEST(OpeningExtents, ValidityAndBoundary) {
    TRectangleExtents R;
    R.X.SetLocation(3);
    R.Y.SetMax(1);
    R.Z.SetMax(1);
    EXPECT_EQ(R.FlatAxis(), 0);
    // The boundary comes back as a pointer that the caller holds, with five points for the four
    // corners.
    const auto B = R.Boundary();
    const double Expected[5][3] = {{3, 0, 0}, {3, 1, 0}, {3, 1, 1}, {3, 0, 1}, {3, 0, 0}};
    ASSERT_EQ(B->Count(), 5);
    for (int I = 0; I < 5; ++I)
        EXPECT_EQ(B->Point(I)->Vector(), (TMVector{Expected[I][0], Expected[I][1], Expected[I][2]})) << I;

    // Only X is sized and Y and Z are left unset. This rectangle fails the one-zero-extent rule.
    TRectangleExtents Two;
    Two.X.SetMax(1);
    // With false, CheckValidity reports the fault by its return value. FlatAxis runs the same
    // check and raises its message instead.
    EXPECT_FALSE(Two.CheckValidity(false));
    EXPECT_EQ(ErrorOf([&] { Two.FlatAxis(); }),
              "TRectangleExtents.CheckValidity - There should be only one set of extents which is zero");
    // Negative extents are reported before the count of zero extents.
    TRectangleExtents Negative;
    // Min 2 above Max 1 makes a negative X width. This is reported even though Y and Z, both
    // unset, would also break the zero-extent count.
    Negative.X.SetMin(2);
    Negative.X.SetMax(1);
    EXPECT_EQ(ErrorOf([&] { Negative.Boundary(); }), "TRectangleExtents.CheckValidity - X Extents are negative");
}

// Direction 0 is "->", 1 is "<-" and 2 is "<->". Spaces around the arrow are optional when
// reading. The written form always puts one space on each side, so an empty end leaves a bare
// space, as in " -> SEA".
TEST(OpeningConnection, ParsesAndWritesTheArrows) {
    struct Case {
        const char* Text;
        const char* A;
        const char* B;
        int Direction;
        const char* Written;
    };
    const Case Cases[] = {
        {"Hold1 <-> SEA", "Hold1", "SEA", 2, "Hold1 <-> SEA"},
        {"A->B", "A", "B", 0, "A -> B"},
        {"A <- B", "A", "B", 1, "A <- B"},
        {"-> SEA", "", "SEA", 0, " -> SEA"},
        {"Hold1 <-", "Hold1", "", 1, "Hold1 <- "},
    };
    for (const Case& C : Cases) {
        TConnection K;
        K.Parse(C.Text);
        EXPECT_EQ(K.GetEndA(), C.A) << C.Text;
        EXPECT_EQ(K.GetEndB(), C.B) << C.Text;
        EXPECT_EQ(K.Direction, C.Direction) << C.Text;
        EXPECT_EQ(K.Text(), C.Written) << C.Text;
    }
    TConnection K;
    // Two words with no arrow between them are rejected outright.
    EXPECT_EQ(ErrorOf([&] { K.Parse("A B"); }), "Connection argument is not one of <-, ->, <->");
    // Involves compares names without regard to case, so "hold1" as read matches "HOLD1".
    K.Parse("hold1 <-> Sea");
    EXPECT_TRUE(K.Involves("HOLD1"));
    EXPECT_FALSE(K.Involves("Hold2"));
}

// A square boundary in the plane x = 2 from y 0..1 and z 0..1.
std::unique_ptr<TPolyline> Square() {
    // The first corner is repeated at the end, so the polyline closes on itself as a boundary.
    auto P = std::make_unique<TPolyline>();
    for (auto [Y, Z] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}, {0.0, 0.0}}) P->AddPoint(2, Y, Z);
    return P;
}

// Search axis 2 stacks the sections along Z. The first and last sections are set 1e-4 inside the
// boundary's Z range of 0..1, so that no section lies on the boundary's top or bottom edge.
TEST(OpeningFromBoundary, SectionsStackedInsideTheBoundaryAndReflected) {
    TBoundaryOpening D;
    D.Boundary = Square();
    D.SearchAxis = 2;
    D.SectionCount = 7;
    D.Name = "O1";
    auto O = CreateOpeningFromBoundary(D);
    ASSERT_EQ(O->Sections().Count(), 7);
    EXPECT_NEAR(O->Sections().First()->First()->Z, 1e-4, 1e-12);
    EXPECT_NEAR(O->Sections().Last()->First()->Z, 1 - 1e-4, 1e-12);
    // Each section crosses the square once, giving two points. All of them are made to run in the
    // same Y direction as the first.
    for (int I = 0; I < 7; ++I) {
        const TPolyline& S = *O->Sections().Items(I);
        ASSERT_EQ(S.Count(), 2);
        // All run the same way as the first.
        EXPECT_EQ(S.First()->Y > S.Last()->Y, O->Sections().First()->First()->Y > O->Sections().First()->Last()->Y) << I;
    }
    EXPECT_EQ(O->GetName(), "O1");

    // Reflecting mirrors the square's Y range of 0..1 to -1..0 and leaves X at 2. The given normal
    // then fixes which way the opening faces.
    D.Reflect = true;
    D.Normal = NewRPoint(-1, 0, 0);
    auto R = CreateOpeningFromBoundary(D);
    const TMBox Box = R->Sections().Extents();
    EXPECT_NEAR(Box.Min.Y, -1, 1e-12);
    EXPECT_NEAR(Box.Max.Y, 0, 1e-12);
    EXPECT_DOUBLE_EQ(Box.Min.X, 2);
    EXPECT_NEAR(R->Normal().X, -1, 1e-12);

    // Fewer than two sections cannot make an opening, and the message names the opening.
    D.SectionCount = 1;
    EXPECT_EQ(ErrorOf([&] { CreateOpeningFromBoundary(D); }), "Opening O1, Number of sections is less than 2");
}

// Sections with one point are grown into two points along the direction of a neighbouring
// two-point section. Sections that run backwards are turned round to match the others.
TEST(OpeningSections, UnifyNormalAndFlip) {
    TGeoOpening O;
    auto Line = [&](std::initializer_list<TMVector> Points) {
        auto P = std::make_unique<TPolyline>();
        for (const TMVector& V : Points) P->AddVector(V);
        O.Sections().Add(std::move(P));
    };
    Line({{0, 0, 0}});  // one point: grows along the second section
    Line({{0, 0, 1}, {0, 1, 1}});
    Line({{0, 1, 2}, {0, 0, 2}});  // runs the other way
    Line({{0, 0.5, 3}});
    O.UnifySections();
    const TPolylineList& S = O.Sections();
    // Section 0 was the single point (0,0,0). It grows by 0.005 in the direction of section 1 (Y 0
    // to 1), ending at Y 0.005.
    EXPECT_EQ(S.Items(0)->Count(), 2);
    EXPECT_NEAR(S.Items(0)->Last()->Y, 0.005, 1e-12);
    // Section 2 ran from Y 1 to Y 0 and has been reversed, so it now starts at Y 0.
    EXPECT_EQ(S.Items(2)->First()->Y, 0);
    // Section 3 grows from Y 0.5 to Y 0.505. Worked example of the normal: B1 - A0 = (0,0.505,3)
    // and B0 - A1 = (0,0.495,3). Their cross product has X = 0.505*3 - 3*0.495 = 0.03 and zero Y
    // and Z, which normalises to X = 1.
    EXPECT_NEAR(S.Items(3)->Last()->Y, 0.505, 1e-12);
    // (B1 - A0) x (B0 - A1) with A the first and B the last section.
    EXPECT_NEAR(O.Normal().X, 1, 1e-9);
    // Turning the opening to face -X reverses the order of the sections, so the former last
    // section (at Z 3) now comes first.
    O.OrientToNormal({-1, 0, 0});
    EXPECT_NEAR(O.Normal().X, -1, 1e-9);
    EXPECT_DOUBLE_EQ(O.Sections().First()->First()->Z, 3);
    // This normal already points mostly along -X, so the opening is left as it was.
    O.OrientToNormal({-0.9, 0.1, 0});
    EXPECT_NEAR(O.Normal().X, -1, 1e-9);

    // Both sections are the same single point. Neither has a direction the other could grow along,
    // so unifying fails, and the message names both lines by their 1-based numbers.
    TGeoOpening Bad;
    Bad.Sections().Add(std::make_unique<TPolyline>());
    Bad.Sections().First()->AddPoint(0, 0, 0);
    Bad.Sections().Add(Bad.Sections().First()->Clone());
    EXPECT_EQ(ErrorOf([&] { Bad.UnifySections(); }),
              "Unable to unify opening sections, lines 1 and 2 \r\nhave less than two points");
}

// Each section is a vertical line at x = 5 running from Z 0 to 3, and the profile is level at Z
// 1.5. With side 1 the part below the profile is cut away, giving 1.5, 2, 3. With -1 the part
// above goes, giving 0, 1, 1.5.
TEST(OpeningSections, CutAtAProfile) {
    auto Section = [] {
        TPolyline P;
        for (double Z : {0.0, 1.0, 2.0, 3.0}) P.AddPoint(5, 0, Z);
        return P.Clone();
    };
    TPolyline Level;
    Level.AddPoint(0, 0, 1.5);
    Level.AddPoint(10, 0, 1.5);
    auto Bottom = Section();
    CutToBoundary(*Bottom, Level, 1, 2);
    ASSERT_EQ(Bottom->Count(), 3);
    EXPECT_DOUBLE_EQ(Bottom->First()->Z, 1.5);
    auto Top = Section();
    CutToBoundary(*Top, Level, -1, 2);
    ASSERT_EQ(Top->Count(), 3);
    EXPECT_DOUBLE_EQ(Top->Last()->Z, 1.5);

    // A profile that crosses the section twice leaves the evidence behind.
    TPolyline Wavy;
    // The profile rises to Z 2.5 at x = 5 and falls again. It therefore crosses both legs of the
    // U-shaped Vertical line, which gives more than one intersection.
    for (auto [X, Z] : {std::pair{0.0, 0.5}, {5.0, 2.5}, {5.0, 2.5}, {10.0, 0.5}}) Wavy.AddPoint(X, 0, Z);
    TPolyline Vertical;
    Vertical.AddPoint(4, 0, 0);
    Vertical.AddPoint(4, 0, 3);
    Vertical.AddPoint(6, 0, 3);
    Vertical.AddPoint(6, 0, 0);
    // GTempDir is joined directly to file names, so it needs the trailing separator.
    GTempDir = std::filesystem::temp_directory_path().string() + "/";
    // The files are removed first, so the checks below can only find files written by this failing
    // cut.
    for (const char* F : {"Line.geo", "Boundary.geo", "CutError.geo"}) std::filesystem::remove(GTempDir + F);
    // On failure the line keeps all four of its points. The line, the profile and the cut are
    // written to GTempDir as polyline blocks.
    EXPECT_EQ(ErrorOf([&] { CutToBoundary(Vertical, Wavy, 1, 2); }), "GOpening:CutToBoundary - Multiple intersections");
    EXPECT_EQ(Vertical.Count(), 4);
    for (const char* F : {"Line.geo", "Boundary.geo", "CutError.geo"}) {
        std::ifstream In(GTempDir + F);
        std::string First;
        std::getline(In, First);
        EXPECT_EQ(First, "[TPolyline]") << F;
    }
}

// The fixture registers the entity classes and collects console lines. Run writes the macro to a
// file named test.cmd and returns either the error that stopped it or "".
class OpeningMacroTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGeometryClasses();
        GConsole->OnLine = [this](const std::string& Line) { Console.push_back(Line); };
    }
    void TearDown() override { GConsole->OnLine = nullptr; }

    std::string Run(const std::string& Text) {
        // The fixed file name makes the error messages, which quote the path and a line number,
        // comparable once the path is shortened.
        const auto Path = std::filesystem::temp_directory_path() / "test.cmd";
        std::ofstream(Path) << Text;
        TMacroFile Macro;
        Macro.LoadFromFile(Path);
        std::string Message;
        try {
            Doc.RunMacro(Macro);
        } catch (const std::exception& E) {
            Message = E.what();
            // Only the first occurrence of the full temporary path is shortened to "test.cmd". The
            // warning loop below does the same.
            if (const auto At = Message.find(Path.string()); At != std::string::npos)
                Message.replace(At, Path.string().size(), "test.cmd");
        }
        // Warnings are collected after the run, whether or not it failed, so a test can check both
        // the error and the warnings.
        Warnings = Macro.GetMessages();
        for (std::string& W : Warnings)
            if (const auto At = W.find(Path.string()); At != std::string::npos) W.replace(At, Path.string().size(), "test.cmd");
        return Message;
    }
    // Returns null both for a missing name and for an entity that is not an opening.
    TGeoOpening* Opening(const std::string& Name) { return dynamic_cast<TGeoOpening*>(Doc.FindByName(Name)); }
    // A half box hull, open along the centre plane and at the deck: x 0..100, y 0..10, z 0..10; or
    // the whole box, both sides, open at the deck.
    void AddBoxHull(bool Whole = false) {
        // The hull's facets are a triangulated copy of the box mesh. With Whole, the box spans Y
        // -10..10 instead of 0..10.
        auto Hull = std::make_unique<TGeoPGonlist>();
        Hull->Facets().Assign(*BoxMesh(0, 100, Whole ? -10 : 0, 10, 0, 10, false, !Whole)->TriangulatedCopy());
        Hull->SetName("Hull");
        Doc.Add(std::move(Hull));
    }

    TGeometryInterface Doc;
    std::vector<std::string> Console, Warnings;
};

const char* const SquareBlock = "BOUNDARY BEGIN\n2 0 0\n2 1 0\n2 1 1\n2 0 1\n2 0 0\n";
// The square x 0..1, z 0..1 in the plane y = 0.
const char* const XSquareBlock = "BOUNDARY BEGIN\n0 0 0\n1 0 0\n1 0 1\n0 0 1\n0 0 0\n";

// The boundary braces hold five points. SEARCH Z 4 makes four sections, and the NORMAL of [-2,0,0]
// is normalised to X = -1. REFLECT moves the sections to negative Y.
TEST_F(OpeningMacroTest, BoundaryBlocks) {
    EXPECT_EQ(Run(std::string("BOUNDARYOPENING O1\nBOUNDARY {\n2 0 0\n2 1 0\n2 1 1\n2 0 1\n2 0 0\n}\n"
                              "SEARCH Z 4\nOPENINGTIME 30\nCOLLAPSEHEAD 1.5\nREFLECT\nEND OF SHAPE\nNORMAL [-2, 0,0]\nEND\n")),
              "");
    TGeoOpening* O = Opening("O1");
    ASSERT_NE(O, nullptr);
    EXPECT_EQ(O->Sections().Count(), 4);
    EXPECT_DOUBLE_EQ(O->Connection().OpeningTime, 30);
    EXPECT_DOUBLE_EQ(O->Connection().HeadOfWater, 1.5);
    EXPECT_LT(O->Sections().Extents().Min.Y, -0.5);
    EXPECT_NEAR(O->Normal().X, -1, 1e-12);
    EXPECT_NE(std::find(Console.begin(), Console.end(), "Creating Opening O1..."), Console.end());

    // A points block closed by END closes the opening there: what follows is read as plain macro lines.
    EXPECT_EQ(Run(std::string("BOUNDARYOPENING O2\n") + XSquareBlock + "END\nO2.NAME=Closed\n"), "");
    ASSERT_NE(Opening("Closed"), nullptr);
    EXPECT_EQ(Opening("Closed")->Sections().Count(), 7);
    EXPECT_EQ(Run(std::string("BOUNDARYOPENING O3\n") + XSquareBlock + "END\nREFLECT\nEND\n"),
              "Error: test.cmd(9): Command not found REFLECT");
}

// XLOCATION with no extent makes X the flat axis. Y spans 0..2 and Z spans 1..2, so a search along
// X, the flat axis, is incompatible.
TEST_F(OpeningMacroTest, ExtentsBlocksAndTheSearchAxis) {
    const std::string Rect = "OPENING O1\nXLOCATION 10\nYMIN 0\nYMAX 2\nZMIN 1\nZMAX 2\n";
    // No SEARCH line: the block's own line.
    EXPECT_EQ(Run(Rect + "END\n"), "Error: test.cmd(1): Opening O1, Search direction is incompatible with boundary definition");
    EXPECT_EQ(Run(Rect + "SEARCH X 5\nEND\n"),
              "Error: test.cmd(7): Opening O1, Search direction is incompatible with boundary definition");
    // A block that fails adds no opening, even though all its lines were read.
    EXPECT_EQ(Opening("O1"), nullptr);
    // Searching along Z gives five sections at x = 10, each crossing the full 2-unit Y span.
    EXPECT_EQ(Run(Rect + "SEARCH Z 5\nEND\n"), "");
    TGeoOpening* O = Opening("O1");
    ASSERT_NE(O, nullptr);
    ASSERT_EQ(O->Sections().Count(), 5);
    for (int I = 0; I < 5; ++I) {
        const TPolyline& S = *O->Sections().Items(I);
        EXPECT_DOUBLE_EQ(S.First()->X, 10);
        EXPECT_DOUBLE_EQ(S.Last()->X, 10);
        EXPECT_NEAR(std::abs(S.Last()->Y - S.First()->Y), 2, 1e-12);
    }
}

// The polyline "Open" has only two points. BOUNDARY OPEN finds it without regard to case and then
// fails the four-point check, and HULL OPEN finds it but it is no surface.
TEST_F(OpeningMacroTest, BlockErrorsAddNothing) {
    auto* Line = static_cast<TGeoPline*>(Doc.Add(std::make_unique<TGeoPline>()));
    Line->SetName("Open");
    Line->Polyline().AddPoint(0, 0, 0);
    Line->Polyline().AddPoint(1, 0, 0);
    const std::pair<std::string, const char*> Cases[] = {
        {std::string("BOUNDARYOPENING B\n") + SquareBlock + "}\nSEARCH W 4\nEND\n", "Error: test.cmd(9): Unknown search direction"},
        {"BOUNDARYOPENING B\nFOO 1\nEND\n", "Error: test.cmd(2): Unknown Command FOO"},
        {"BOUNDARYOPENING B\nBOUNDARY NONE\nEND\n", "Error: test.cmd(2): Polyline Boundary NONE not found"},
        {"BOUNDARYOPENING B\nBOUNDARY OPEN\nEND\n", "Error: test.cmd(2): Opening B, Boundary has less than 4 points"},
        {"BOUNDARYOPENING B\nBOUNDARY {\n0 0\n1 0\n1 1\n0 2\n}\nEND\n", "Error: test.cmd(2): Opening B, Boundary is not closed"},
        {std::string("BOUNDARYOPENING B\n") + SquareBlock + "}\nSEARCH Z 1\nEND\n",
         "Error: test.cmd(9): Opening B, Number of sections is less than 2"},
        {"BOUNDARYOPENING B\nNORMAL Q+\nEND\n", "Error: test.cmd(2): Q+ is an invalid normal specification"},
        {"BOUNDARYOPENING B\nCONNECT A B\nEND\n", "Error: test.cmd(2): Connection argument is not one of <-, ->, <->"},
        {"OPENING B\nXLOCATION 1\nXMIN 0\nEND\n",
         "Error: test.cmd(3): TExtent.SetExtentType - Extent is already set using Location/Extent"},
        {"OPENING B\nXMAX 1\nSEARCH Z 3\nEND\n",
         "Error: test.cmd(2): TRectangleExtents.CheckValidity - There should be only one set of extents "
         "which is zero"},
        {"BOUNDARYOPENING B\nREFLECT\n", "Error: test.cmd(2): No END for Opening B"},
        {"RECTANGLEOPENING B\nLOCATION 5\nEND\n", "Error: test.cmd(1): No Hull Entity"},
        {"RECTANGLEOPENING B\nHULL NOTHING\nEND\n", "Error: test.cmd(2): NOTHING not found"},
        {"RECTANGLEOPENING B\nHULL OPEN\nEND\n", "Error: test.cmd(2): OPEN is not a surface entity"},
    };
    // Every case runs against the same document, so each must leave no entity named B for the
    // next.
    for (const auto& [Text, Message] : Cases) {
        EXPECT_EQ(Run(Text), Message) << Text;
        EXPECT_EQ(Doc.FindByName("B"), nullptr) << Text;
    }
}

// A rectangle that is not flat is reported with the extents' own message, at the extents line that
// made it so.
TEST_F(OpeningMacroTest, InvalidExtentsNameTheirLine) {
    // Each case is written as "line|reason". The % becomes the line number, and an empty reason
    // stands for the zero-count message.
    const std::string Routine = "Error: test.cmd(%): TRectangleExtents.CheckValidity - ";
    const std::string NotOneZero = "There should be only one set of extents which is zero";
    const std::pair<std::string, std::string> Cases[] = {
        {"OPENING Vent 1\nXLOCATION 60\nXEXTENTS 1\nYLOCATION 2\nYEXTENTS 1\nZLOCATION 5\nZEXTENTS 0.5\nEND\n", "7|"},
        // The negative axis is named at its own line, though another line came last.
        {"OPENING B\nXMIN 2\n// a comment\nXMAX 1\nYEXTENTS 1\nZEXTENTS 1\nEND\n", "4|X Extents are negative"},
        {"OPENING B\nZEXTENTS 1\nYEXTENTS 0\nEND\n", "3|"},
        // The line at fault, not the last extents line: the second zero extent, or the last of three
        // extents that are none of them zero, whatever location lines follow.
        {"OPENING H\nZEXTENTS 0\nYEXTENTS 1.2\nXEXTENTS 0\nXLOCATION 40\nYLOCATION 1.5\nZLOCATION 7\nEND\n", "4|"},
        {"OPENING H\nXEXTENTS 0\nZMIN 2\nXLOCATION 40\nZMAX 3\nYEXTENTS 0\nYLOCATION 7\nEND\n", "6|"},
        {"OPENING H\nXEXTENTS 1\nYEXTENTS 2\nZEXTENTS 1\nXLOCATION 40\nYLOCATION 1.5\nZLOCATION 1\nEND\n", "4|"},
        // A negative extent is the fault of the line that sized the axis, not of a location line after it.
        {"OPENING H\nXEXTENTS -2\nYEXTENTS 1.2\nZEXTENTS 0\nXLOCATION 40\nYLOCATION 1.5\nZLOCATION 7\nEND\n",
         "2|X Extents are negative"},
        // No extents line at all: the block's own line, whatever lines follow it.
        {"OPENING B\nSEARCH Z 3\nEND\n", "1|"},
        {"OPENING Hatch\n// no sizes at all\n\nYLOCATION 1.5\nXLOCATION 40\nEND\n", "1|"},
        // Extents that no line gives have no line of their own: the last line that sized another axis,
        // not the last location line.
        {"OPENING H\nXEXTENTS 2\nXLOCATION 40\nYLOCATION 1.5\nZLOCATION 7\nEND\n", "2|"},
        {"OPENING H\nXMIN 1\nYLOCATION 2\nXMAX 3\nZLOCATION 7\nEND\n", "4|"},
    };
    // For example, "4|X Extents are negative" becomes "Error: test.cmd(4):
    // TRectangleExtents.CheckValidity - X Extents are negative".
    for (const auto& [Text, Expected] : Cases) {
        const auto Bar = Expected.find('|');
        std::string Message = Routine;
        Message.replace(Message.find('%'), 1, Expected.substr(0, Bar));
        const std::string Why = Expected.substr(Bar + 1);
        EXPECT_EQ(Run(Text), Message + (Why.empty() ? NotOneZero : Why)) << Text;
        // No entity is added before or during these runs, so any entity left over would come from
        // a failed block.
        EXPECT_EQ(Doc.Count(), 0) << Text;
    }
}

TEST_F(OpeningMacroTest, ConnectNamesGroupsAndWarnsOfTheRest) {
    auto* Line = static_cast<TGeoPline*>(Doc.Add(std::make_unique<TGeoPline>()));
    Line->SetName("Rail");
    Line->Polyline().AddPoint(0, 0, 0);
    Line->Polyline().AddPoint(1, 0, 0);
    ASSERT_EQ(Run("OPENGROUP Hold1\nRail\nEND\n"), "");
    EXPECT_EQ(Run(std::string("BOUNDARYOPENING O1\n") + SquareBlock + "}\nCONNECT Hold1 -> Sea\nSEARCH Z 3\nEND\n"
                  "BOUNDARYOPENING O2\n" + SquareBlock + "}\nCONNECT Rail <-> Nowhere\nSEARCH Z 3\nEND\n"),
              "");
    // Names in the warnings are put in upper case. Rail exists but is a polyline, so it is refused
    // as a connection end.
    EXPECT_EQ(Warnings, (std::vector<std::string>{"Warning: test.cmd(20): RAIL is not a group",
                                                  "Warning: test.cmd(20): Connection Object NOWHERE not found"}));
    TGeoOpening* O = Opening("O1");
    ASSERT_NE(O, nullptr);
    EXPECT_EQ(O->Connection().Text(), "Hold1 -> SEA");
    // A named group end is linked to the group entity itself. The sea is written as SEA, while the
    // group keeps its own spelling.
    EXPECT_EQ(O->Connection().GroupA(), Doc.FindByName("Hold1"));
    EXPECT_TRUE(O->ConnectsGroup("hold1"));

    // Only the first word opens a block: this is an open group named OPENING.
    EXPECT_EQ(Run("OPENGROUP OPENING\nRail\nEND\n"), "");
    EXPECT_NE(dynamic_cast<TGeoOpenGroup*>(Doc.FindByName("OPENING")), nullptr);

    // The group renamed shows under its new name; freed, it leaves the end empty.
    Doc.FindByName("Hold1")->SetName("Forehold");
    EXPECT_EQ(O->Connection().GetEndA(), "Forehold");
    Doc.DeleteGeometry(Doc.FindByName("Forehold"));
    EXPECT_EQ(O->Connection().GetEndA(), "");

    // Entity commands.
    EXPECT_EQ(Run("O1.OPENINGTIME = 2 * 6\nO1.COLLAPSEHEAD=0.75\nO1.NAME=Door\n"), "");
    EXPECT_DOUBLE_EQ(Opening("Door")->Connection().OpeningTime, 12);
    EXPECT_DOUBLE_EQ(Opening("Door")->Connection().HeadOfWater, 0.75);
}

// Both groups lose their only member. Only the one that an opening connects survives validation,
// as an empty space.
TEST_F(OpeningMacroTest, AnEmptyGroupStaysWhileAnOpeningConnectsIt) {
    auto* Line = static_cast<TGeoPline*>(Doc.Add(std::make_unique<TGeoPline>()));
    Line->SetName("Rail");
    Line->Polyline().AddPoint(0, 0, 0);
    Line->Polyline().AddPoint(1, 0, 0);
    ASSERT_EQ(Run("OPENGROUP Hold1\nRail\nEND\nOPENGROUP Hold2\nRail\nEND\n"), "");
    ASSERT_EQ(Run(std::string("BOUNDARYOPENING O1\n") + SquareBlock + "}\nCONNECT Hold1 -> Sea\nSEARCH Z 3\nEND\n"), "");
    // The last member goes: the connected group stays a space, the other one leaves.
    Doc.DeleteGeometry(Doc.FindByName("Rail"));
    Doc.ValidateEntities();  // the next list change
    EXPECT_NE(Doc.FindByName("Hold1"), nullptr);
    EXPECT_EQ(Doc.FindByName("Hold2"), nullptr);
    EXPECT_EQ(Opening("O1")->Connection().GetEndA(), "Hold1");
    // Once nothing connects it, it leaves too.
    Doc.DeleteGeometry(Opening("O1"));
    Doc.ValidateEntities();
    EXPECT_EQ(Doc.FindByName("Hold1"), nullptr);
}

// The written form has the keys in a fixed order. The numbers use a fixed exponent format, and the
// connection has spaces around its arrow.
TEST_F(OpeningMacroTest, TextBlockReadsKeysInAnyOrder) {
    const std::string Sections = "[TOpening]\nNumPolylines=1\nNumPoints=2\n     1.000      0.000      0.000\n"
                                 "     1.000      1.000      0.000\n";
    const std::string Written = Sections +
                                "Connection=Hold1 -> SEA\nOpeningTime= 0.00000000000000E+0000\n"
                                "HeadOfWater= 1.50000000000000E+0000\nName=O1\n\n";
    ExpectLoadsAndSavesUnchanged(Written);

    TGeometryInterface Shuffled;
    // The keys are shuffled, an unknown key (Future) is present, a decimal comma is used and the
    // arrow has no spaces. It must still save back as exactly Written.
    LoadDocumentText(Shuffled, Sections + "Name=O1\nHeadOfWater=1,5\nFuture=3\nConnection=Hold1->SEA\nOpeningTime=0\n\n");
    auto Read = EntitiesOf<TGeoOpening>(Shuffled);
    ASSERT_EQ(Read.size(), 1u);
    TTextWriter Out;
    Read[0]->SaveToText(Out);
    EXPECT_EQ(Out.Text(), Written);
}

// The clone keeps the connection text and the head of water. Moving the original from x = 2 to x =
// 3 leaves the clone at 2, so the clone has sections of its own.
TEST_F(OpeningMacroTest, CopiesAndMovesKeepTheConnection) {
    AddBoxHull();
    ASSERT_EQ(Run(std::string("OPENGROUP Hold1\nHull\nEND\nBOUNDARYOPENING O1\n") + SquareBlock +
                  "}\nSEARCH Z 3\nCONNECT Hold1 <- SEA\nCOLLAPSEHEAD 2\nEND\n"),
              "");
    TGeoOpening* O = Opening("O1");
    const std::unique_ptr<TGeometry> Copy = O->Clone();
    auto* C = dynamic_cast<TGeoOpening*>(Copy.get());
    ASSERT_NE(C, nullptr);
    EXPECT_EQ(C->Connection().Text(), "Hold1 <- SEA");
    EXPECT_DOUBLE_EQ(C->Connection().HeadOfWater, 2);
    EXPECT_EQ(C->Sections().Count(), 3);
    O->Transform(MatrixTranslation(1, 0, 0));
    EXPECT_DOUBLE_EQ(O->Sections().Extents().Min.X, 3);
    EXPECT_DOUBLE_EQ(O->GetExtents().Max.X, 3);
    EXPECT_DOUBLE_EQ(C->Sections().Extents().Min.X, 2);
}

TEST_F(OpeningMacroTest, SelectedAloneItShowsTheGroupsItJoins) {
    AddBoxHull();
    ASSERT_EQ(Run(std::string("OPENGROUP Hold1\nHull\nEND\nOPENGROUP Hold2\nHull\nEND\nBOUNDARYOPENING O1\n") +
                  SquareBlock + "}\nSEARCH Z 3\nCONNECT Hold1 <-> Hold2\nEND\n"),
              "");
    TGeoOpening* O = Opening("O1");
    // A fresh fake view for each call records only the colours set while the opening draws.
    auto Colours = [&] {
        TFakeView View;
        O->Draw(View);
        std::vector<TColor> C;
        for (const TFakeDraw& D : View.Drawn)
            if (D.Name == "SetLineColor") C.push_back(D.Color);
        return C;
    };
    // Only while the opening is the sole selection does it colour the members of each connected
    // group, one colour per end.
    Doc.SelectOnly(O);
    // The members of end A in red, those of end B in blue.
    EXPECT_EQ(Colours(), (std::vector<TColor>{255, 16711680}));
    Doc.FindByName("Hold2")->SetSelected(true);
    EXPECT_TRUE(Colours().empty());
}

// The selection menu's normals item turns on ShowNormal for the selected opening. The popup menu's
// check mark then follows it, and Flip Normal negates the normal.
TEST_F(OpeningMacroTest, MenusAndConversion) {
    ASSERT_EQ(Run(std::string("BOUNDARYOPENING O1\n") + SquareBlock + "}\nSEARCH Z 3\nEND\n"), "");
    TGeoOpening* O = Opening("O1");
    O->SetSelected(true);
    TMenuItem Menu;
    TGeoOpening::AddSelectionMenuItems(Menu, Doc);
    ASSERT_NE(Menu.Find("Show Openings Normals"), nullptr);
    Menu.Find("Show Openings Normals")->Click();
    EXPECT_TRUE(O->GetShowNormal());
    TMenuItem* Root = O->PopupMenu();
    ASSERT_NE(Root, nullptr);
    O->UpdateMenuItems(*Root);
    EXPECT_TRUE(Root->Find("Show Normal")->Checked);
    const double Before = O->Normal().X;
    Root->Find("Flip Normal")->Click();
    EXPECT_NEAR(O->Normal().X, -Before, 1e-12);
    // Converting replaces the opening with a polyline list that holds its three sections.
    Root->Find("Convert to PolyLine List")->Click();
    EXPECT_TRUE(EntitiesOf<TGeoOpening>(Doc).empty());
    auto Lists = EntitiesOf<TGeoPList>(Doc);
    ASSERT_EQ(Lists.size(), 1u);
    EXPECT_EQ(Lists[0]->Polylines().Count(), 3);
}

TEST_F(OpeningMacroTest, ConnectionEditsAreChangesThatUndo) {
    AddBoxHull();
    ASSERT_EQ(Run(std::string("OPENGROUP Hold1\nHull\nEND\nBOUNDARYOPENING O1\n") + SquareBlock +
                  "}\nSEARCH Z 3\nCONNECT SEA -> SEA\nEND\n"),
              "");
    TGeoOpening* O = Opening("O1");
    // The document is marked changed and the undo history is cleared first, so the checks below
    // see only what SetEndA records.
    Doc.SetChanged();
    Doc.GetUndoManager().Clear();
    // Setting an end is a recorded change, and Undo brings back the previous end, SEA.
    O->SetEndA("Hold1");
    EXPECT_EQ(O->Connection().GetEndA(), "Hold1");
    EXPECT_TRUE(Doc.IsChanged());
    Doc.Undo();
    EXPECT_EQ(Opening("O1")->Connection().GetEndA(), "SEA");
    // Choosing the sea lets go of a group chosen before.
    Opening("O1")->SetEndA("Hold1");
    // Choosing the sea after a group drops the link to the group. The end keeps the spelling it
    // was given.
    Opening("O1")->SetEndA("Sea");
    EXPECT_EQ(Opening("O1")->Connection().GroupA(), nullptr);
    EXPECT_EQ(Opening("O1")->Connection().GetEndA(), "Sea");
}

// ---- Openings on the hull ----

TEST_F(OpeningMacroTest, RectangleOpeningStationsAndProfiles) {
    // The half hull, and a whole hull of both sides: the opening is in the starboard shell of both.
    for (bool Whole : {false, true}) {
        SCOPED_TRACE(Whole ? "whole hull" : "half hull");
        // Each round starts from an empty document with one hull.
        Doc.Clear();
        AddBoxHull(Whole);
        ASSERT_EQ(Run("RECTANGLEOPENING R1\nHULL Hull\nLOCATION 50\nLENGTH 10\nBOTTOM 2\nTOP 8\nEND\n"), "");
        TGeoOpening* R = Opening("R1");
        ASSERT_NE(R, nullptr);
        // Seven stations spread over a length of 10 around 50 lie 10/6 = 1.667 apart, from 45 to
        // 55.
        const double Stations[] = {45, 46.667, 48.333, 50, 51.667, 53.333, 55};
        ASSERT_EQ(R->Sections().Count(), 7);
        for (int I = 0; I < 7; ++I) {
            const TPolyline& S = *R->Sections().Items(I);
            EXPECT_NEAR(S.First()->X, Stations[I], 2e-3) << I;
            // The bottom at 2 and the top at 8 are each moved 0.001 inwards, giving Z 2.001 and
            // 7.999. Every section lies on the shell at Y = 10.
            EXPECT_NEAR(S.First()->Z, 2.001, 1e-9) << I;
            EXPECT_NEAR(S.Last()->Z, 7.999, 1e-9) << I;
            EXPECT_NEAR(S.First()->Y, 10, 1e-9) << I;
            EXPECT_NEAR(S.Extents().Min.Y, 10, 1e-9) << I;
        }
    }

    // A hull far from the origin: its own extents bound the location, not a box that starts at zero.
    auto Far = std::make_unique<TGeoPGonlist>();
    Far->Facets().Assign(*BoxMesh(200, 300, 0, 10, 0, 10, false, true)->TriangulatedCopy());
    Far->SetName("Far");
    Doc.Add(std::move(Far));
    const std::pair<const char*, const char*> Cases[] = {
        {"RECTANGLEOPENING B\nHULL Far\n// where\nLOCATION 100\nLENGTH 10\nEND\n",
         "Error: test.cmd(4): Opening location is outside the longitudinal extents of the hull"},
        {"RECTANGLEOPENING B\nHULL Hull\nLOCATION 120\nLENGTH 10\nEND\n",
         "Error: test.cmd(3): Opening location is outside the longitudinal extents of the hull"},
        {"RECTANGLEOPENING B\nHULL Hull\nLOCATION 50\nLENGTH 81\nEND\n",
         "Error: test.cmd(4): Opening Length is greater then 80% of the length of the hull"},
        {"SOLASOPENING B\nHULL Hull\nLOCATION 50\nLENGTH 10\nPENETRATION 2\nEND\n",
         "Error: test.cmd(1): Draught is undefined or to close to minimum Z extent of Hull"},
        {"SOLASOPENING B\nHULL Hull\nLOCATION 50\nLENGTH 10\nDRAUGHT 4\nTOP NOLINE\nEND\n",
         "Error: test.cmd(6): Polyline Boundary NOLINE not found"},
        {"SOLASOPENING B\nHULL Hull\nLOCATION 95\nLENGTH 20\nDRAUGHT 4\nPENETRATION 2\nEND\n",
         "Error: test.cmd(1): GOpening:CreateSolasOpening - The waterline does not reach x = 105.000"},
        {"RECTANGLEOPENING B\nHULL Hull\nLOCATION 50\nLENGTH 10\nBOTTOM {\n40 0 2\n60 0 2\n40 0 6\n60 0 6\n}\nEND\n",
         "Error: test.cmd(1): GOpening:CutToBoundary - Multiple intersections"},
    };
    // Every failing case must leave the document without B.
    for (auto [Text, Message] : Cases) {
        EXPECT_EQ(Run(Text), Message) << Text;
        EXPECT_EQ(Doc.FindByName("B"), nullptr) << Text;
    }
}

// The hull name is matched without regard to case. Each opening is deleted after its case, so the
// name P can be used again.
TEST(OpeningProfiles, ProfileLinesReachAlongTheShip) {
    RegisterGeometryClasses();
    TGeometryInterface Doc;
    auto Hull = std::make_unique<TGeoPGonlist>();
    Hull->Facets().Assign(*BoxMesh(0, 100, 0, 10, 0, 10, false, true)->TriangulatedCopy());
    Hull->SetName("Hull");
    Doc.Add(std::move(Hull));
    // With bottom profiles of one level the first section starts at that level plus the offset.
    const std::pair<const char*, double> Cases[] = {
        {"BOTTOM 2", 2.001},
        {"BOTTOM {\n10 0 3\n90 0 3\n}", 3.001},
        {"BOTTOM BEGIN\n10 0\n90 0\n}", 0.001},
        {"BOTTOM 1 + 2", 1.001},
        {"BOTTOM 2*1.5", 3.001},
    };
    for (auto [Line, Z] : Cases) {
        RunMacroText(Doc, std::string("RECTANGLEOPENING P\nHULL HULL\nLOCATION 50\nLENGTH 10\nSECTIONS 3\n") + Line + "\nEND\n");
        auto* O = dynamic_cast<TGeoOpening*>(Doc.FindByName("P"));
        ASSERT_NE(O, nullptr) << Line;
        for (int I = 0; I < O->Sections().Count(); ++I) {
            const TPolyline& S = *O->Sections().Items(I);
            // The lowest point of the cut section is at the profile.
            EXPECT_NEAR(std::min(S.First()->Z, S.Last()->Z), Z, 1e-9) << Line;
        }
        Doc.DeleteGeometry(O);
    }
}

TEST_F(OpeningMacroTest, SolasOpeningOnABox) {
    // The half hull, and a whole hull of both sides: the same damage in the starboard shell.
    for (bool Whole : {false, true}) {
        SCOPED_TRACE(Whole ? "whole hull" : "half hull");
        Doc.Clear();
        Console.clear();
        AddBoxHull(Whole);
        // B5 takes one fifth of the whole breadth of 20 at the waterline, on the half hull as on
        // the whole one. That gives a penetration of 4, measured inboard from Y 10 to Y 6.
        ASSERT_EQ(Run("SOLASOPENING S1\nHULL Hull\nDRAUGHT 4\nLOCATION 50\nLENGTH 10\nSECTIONS 5\nPENETRATION B5\n"
                      "CONNECT Hull <-> SEA\nEND\n"),
                  "");
        // B5 of the whole breadth on the waterline, on either hull.
        EXPECT_NE(std::find(Console.begin(), Console.end(), " Penetration: 4.000"), Console.end());
        EXPECT_NE(std::find(Console.begin(), Console.end(), " Location:    50.000"), Console.end());
        TGeoOpening* S = Opening("S1");
        ASSERT_NE(S, nullptr);
        ASSERT_EQ(S->Sections().Count(), 5);
        double Top = 0;
        for (int I = 0; I < 5; ++I) {
            const TPolyline& P = *S->Sections().Items(I);
            // Each section's upper end is taken whichever way it runs. Without a top profile, this
            // is the deck at Z 10.
            const double Up = std::max(P.First()->Z, P.Last()->Z);
            if (I == 0) Top = Up;
            // Without a top profile every section ends at the top of the wedge.
            EXPECT_DOUBLE_EQ(Up, Top) << I;
            // Nothing lies inboard of the penetration line.
            EXPECT_GE(P.Extents().Min.Y, 6 - 0.001 - 1e-9) << I;
            EXPECT_LT(P.Extents().Min.Z, 4) << I;
        }
        EXPECT_DOUBLE_EQ(Top, 10);
    }

    EXPECT_EQ(Run("SOLASOPENING B\nHULL Hull\nDRAUGHT 4\nLOCATION 50\nLENGTH 10\nPENETRATION X\nEND\n"),
              "Error: test.cmd(6): Unable to convert string to number (X)");
}

}  // namespace
}  // namespace sarnova::test
