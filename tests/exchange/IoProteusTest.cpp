/*
 * Exercises the Proteus DAM exchange: a document of compartments, groups and an opening is built,
 * exported to a .dam file with its .sus companion, matched against exact output lines, then
 * imported into a fresh TGeometryInterface and compared. The helpers must run in this order:
 * compartments first, because groups hold pointers to them, then groups and openings, because
 * openings refer to groups by name. Other tests drive TProteusGFile directly for parsing and
 * saving. They also check that a bad file changes nothing in the document, and that a failed
 * export leaves neither file on disk.
 */
#include <gtest/gtest.h>

#include "ExchangeFixtures.h"
#include "exchange/IoProteus.h"
#include "exchange/ProteusFile.h"
#include "foundation/TextUtils.h"
#include "foundation/Errors.h"
#include "naval/GGroup.h"
#include "naval/GOpening.h"
#include "naval/GPList.h"

using namespace sarnova;
using namespace sarnova::test;

namespace {

using TIoProteus = TExchangeTest;

// A closed square section at X, drawn counter-clockwise in (y, z) unless Clockwise.
std::unique_ptr<TPolyline> Square(double X, bool Clockwise) {
    // Five points, the last repeating the first, so the section is closed; Clockwise walks the
    // same table backwards, e.g. I = 1 gives K = 3, the point (X, 0, 1).
    auto S = std::make_unique<TPolyline>();
    const double Y[] = {0, 2, 2, 0, 0}, Z[] = {0, 0, 1, 1, 0};
    for (int I = 0; I < 5; ++I) {
        const int K = Clockwise ? 4 - I : I;
        S->AddPoint(X, Y[K], Z[K]);
    }
    return S;
}

// Only the first section at X = 1 can be clockwise; the second at X = 2 is always
// counter-clockwise. The returned pointer is the object the document now holds, so groups can name
// it as a member.
TGeometry* AddCompartment(TGeometryList& Doc, const std::string& Name, double Permeability, bool Clockwise) {
    auto List = std::make_unique<TGeoPList>();
    List->Polylines().Add(Square(1, Clockwise));
    List->Polylines().Add(Square(2, false));
    List->SetName(Name);
    List->SetPermeability(Permeability);
    return Doc.Add(std::move(List));
}

// The owner list is set before members are added; every group gets InitialWater=2.5, which is the
// 2.500 column of the exported GROUP lines.
void AddGroup(TGeometryList& Doc, const std::string& Name, std::initializer_list<TGeometry*> Members) {
    auto Group = std::make_unique<TGeoOpenGroup>();
    Group->SetName(Name);
    Group->SetOwnerList(&Doc);
    for (TGeometry* M : Members) Group->AddMember(M);
    Group->Parameters.push_back("InitialWater=2.5");
    Doc.Add(std::move(Group));
}

// Hull is not numbered as a DAM: Hold A is DAM 1, Tank DAM 2 and Door DAM 3, as the GROUP and
// OPENING lines show.
TEST_F(TIoProteus, ExportWritesBothFilesAndImportRebuildsTheModel) {
    AddCompartment(Doc, "Hull", 1.0, false);
    TGeometry* Hold = AddCompartment(Doc, "Hold A", 0.95, true);
    TGeometry* Tank = AddCompartment(Doc, "Tank", 0.6, false);
    AddGroup(Doc, "Hold 1 Fwd", {Hold});
    AddGroup(Doc, "GROUP2", {Tank});
    auto Door = std::make_unique<TGeoOpening>();
    Door->SetName("Door");
    Door->SetOwnerList(&Doc);
    Door->Sections().Add(Square(3, true));
    Door->Connection().SetEndA("GROUP2");
    Door->Connection().SetEndB("SEA");
    Door->Connection().Direction = 0;
    Door->Connection().HeadOfWater = 1.5;
    Doc.Add(std::move(Door));

    // The .sus file is deleted first so that the existence check below proves this export wrote
    // it.
    const auto Base = TempFile("ship.dam");
    std::filesystem::remove(TempFile("ship.sus"));
    ExportProteusDam(Base.string(), Doc);
    const std::string Text = ReadText(Base.string());
    EXPECT_NE(Text.find("GROUP    1    1      2.500 Hold 1 Fwd (1)\nGROUP    2    2      2.500 GROUP2 (2)\n"),
              std::string::npos)
        << Text;
    // The reader test below shows a negative DAM value such as -0.9500 is read back with Mirrored
    // set.
    EXPECT_NE(Text.find("OPENING    3    0    2      1.500 1 0              // Sea -> GROUP2 (Door)\n"),
              std::string::npos)
        << Text;
    // The clockwise section of Hold A is written reversed, its numbers counting down; the opening is not.
    EXPECT_NE(Text.find("#IOPROTEUSNAME Hold A\nDAM 1    -0.9500\n#1\n4         1.000      0.000      0.000\n"
                        "3         1.000      2.000      0.000\n"),
              std::string::npos)
        << Text;
    EXPECT_NE(Text.find("#IOPROTEUSNAME Door\nDAM\n#1\n0         3.000      0.000      0.000\n1         3.000      0.000"),
              std::string::npos)
        << Text;
    EXPECT_TRUE(std::filesystem::exists(TempFile("ship.sus")));

    TGeometryInterface Other;
    // The first console line shows the importer found the .sus file next to the .dam file and
    // loaded the hull from it.
    const auto Console = ConsoleLinesOf([&] { ImportProteusDam(Base.string(), Other); });
    EXPECT_EQ(Console.front(), "SUS File Found (" + TempFile("ship.sus").string() + "), Loading Hull...");
    // Hull, two compartments, two groups, one opening.
    ASSERT_EQ(Other.Count(), 6);
    auto& ReadHold = dynamic_cast<TGeoPList&>(Other.Items(1));
    EXPECT_EQ(ReadHold.GetName(), "Hold A");
    EXPECT_DOUBLE_EQ(ReadHold.GetPermeability(), 0.95);
    auto& Fwd = dynamic_cast<TGeoOpenGroup&>(Other.Items(3));
    EXPECT_EQ(Fwd.GetName(), "Hold 1 Fwd");
    ASSERT_EQ(Fwd.GetMemberCount(), 1);
    // The imported group's member is the imported compartment itself, compared by address.
    EXPECT_EQ(Fwd.GetMember(0), &ReadHold);
    EXPECT_EQ(Fwd.ParameterValue("InitialWater"), "2.5");
    EXPECT_EQ(Other.Items(4).GetName(), "GROUP2");
    auto& ReadDoor = dynamic_cast<TGeoOpening&>(Other.Items(5));
    EXPECT_EQ(ReadDoor.Connection().GetEndA(), "GROUP2");
    // EndB is compared upper-cased because the file spells it Sea while the document used SEA.
    EXPECT_EQ(UpperCase(ReadDoor.Connection().GetEndB()), "SEA");
    EXPECT_EQ(ReadDoor.Connection().Direction, 0);
}

// A document of a hull alone writes a DAM file of comments and its closing END: it reads back as
// the hull, not as a file that is no DAM file.
TEST_F(TIoProteus, AHullAloneReadsBack) {
    AddCompartment(Doc, "Hull", 1.0, false);
    const auto Base = TempFile("hull.dam");
    std::filesystem::remove(TempFile("hull.sus"));
    ExportProteusDam(Base.string(), Doc);
    // Even with no DAM entries the file still closes with END, which lets the import accept it.
    ASSERT_NE(ReadText(Base.string()).find("\nEND\n"), std::string::npos);
    TGeometryInterface Other;
    ImportProteusDam(Base.string(), Other);
    ASSERT_EQ(Other.Count(), 1);
    EXPECT_EQ(Other.Items(0).GetName(), "Hull");
    EXPECT_EQ(dynamic_cast<TGeoPList&>(Other.Items(0)).Polylines().Count(), 2);
}

// Shows the parser ignoring trailing // and # text and taking a bare "#2" as the start of a second
// section. A DAM line with no values is read as an opening, and a keyword inside a group name
// stays part of the name. On save, the // text is rebuilt from the group and DAM names rather than
// copied from the file.
TEST_F(TIoProteus, ReaderKeepsCommentsOutOfTheKeywordsAndWords) {
    const std::string Path = WriteTemp("read.dam", JoinLines({
        "Title",
        "GROUP 1 1 0.000 OPENING Deck (1)",
        "OPENING 2 0 1 0.500 1 1 // GROUP2 <-> Sea (Vent)",
        "#IOPROTEUSNAME Store",
        "DAM 2 -0.5000 # a comment",
        "1 1 0 0",
        "2 1 1 0",
        "#2",
        "1 2 0 0",
        "",
        "",
        "#IOPROTEUSNAME Vent",
        "DAM",
        "0 5 0 0",
        "END",
    }));
    TProteusGFile F;
    F.LoadFromFile(Path);
    ASSERT_EQ(F.Dams.size(), 2u);
    EXPECT_FALSE(F.Dams[0]->IsOpening);
    EXPECT_TRUE(F.Dams[0]->Mirrored);
    EXPECT_EQ(F.Dams[0]->DamValue, -0.5);
    EXPECT_EQ(F.Dams[0]->Name, "Store");
    EXPECT_EQ(F.Dams[0]->Count(), 2);
    EXPECT_EQ(F.Dams[0]->Items(0)->Count(), 2);
    EXPECT_TRUE(F.Dams[1]->IsOpening);
    ASSERT_EQ(F.Groups.size(), 1u);
    EXPECT_EQ(F.Groups[0].Name, "OPENING Deck");
    ASSERT_EQ(F.Openings.size(), 1u);
    EXPECT_EQ(F.Openings[0].Direction, 2);
    EXPECT_EQ(F.Openings[0].OpeningTime, 0.0);
    EXPECT_NE(F.SaveToText().find("OPENING    2    0    1      0.500 1 1              // Sea <-> OPENING Deck (Vent)\n"),
              std::string::npos);
}

// Lines after END are not read: the single section keeps 2 points, and "1 9 9 9" is dropped. The
// fourth number of a point line becomes Z.
TEST_F(TIoProteus, KeywordsInAnyCaseAndTabsBetweenWords) {
    const std::string Path =
        WriteTemp("tabs.dam", "T\ngroup\t1 1\t2.5 Fore\tPeak\nDam\t1 -0.9\n\t0\t1 2\t3\n1 1 2 3\nend\n1 9 9 9\n");
    TProteusGFile F;
    F.LoadFromFile(Path);
    ASSERT_EQ(F.Dams.size(), 1u);
    EXPECT_EQ(F.Dams[0]->DamValue, -0.9);
    ASSERT_EQ(F.Dams[0]->Count(), 1);
    EXPECT_EQ(F.Dams[0]->Items(0)->Count(), 2);
    EXPECT_EQ(F.Dams[0]->Items(0)->Point(0)->Z, 3);
    ASSERT_EQ(F.Groups.size(), 1u);
    EXPECT_EQ(F.Groups[0].Name, "Fore Peak");
    EXPECT_EQ(F.Groups[0].InitialWater, 2.5);
}

// Each message gives the line number and, where shown, the offending file line. The document still
// holds only the Existing compartment afterwards, so a failed import adds nothing.
TEST_F(TIoProteus, BadFilesNameTheLineAndAddNothing) {
    const std::pair<const char*, const char*> Cases[] = {
        {"T\nGROUP 1 3 0 Hold\nDAM 1 -1\n0 1 0 0\nEND\n", ": DAM 3 does not exist\r\nLine: 2\r\nFile Line: GROUP 1 3 0 Hold"},
        {"T\nOPENING 4 0 1 0 1 0\n", ": DAM 4 does not exist\r\nLine: 2"},
        {"T\nDAM 1 -1\n0 1 0\n", "Invalid Data: Expected at least 4 Numbers\r\nLine: 3\r\nFile Line: 0 1 0"},
        {"T\nGROUP 1 x 0 Hold\n", "Invalid Data: Unable to convert string to Integer (x)\r\nLine: 2"},
    };
    AddCompartment(Doc, "Existing", 1.0, false);
    // Removing bad.sus keeps a stale hull file from being loaded into the document alongside the
    // DAM data.
    std::filesystem::remove(TempFile("bad.sus"));
    for (auto [Text, Message] : Cases) {
        const std::string Path = WriteTemp("bad.dam", Text);
        const std::string Error = ErrorOf([&] { ImportProteusDam(Path, Doc); });
        EXPECT_NE(Error.find(Message), std::string::npos) << Error;
        EXPECT_EQ(Doc.Count(), 1) << Text;
    }
}

// EndA names a group the export never writes. The export throws before creating either file, and
// deleting both files first makes their absence meaningful.
TEST_F(TIoProteus, AnOpeningOfAnUnexportedGroupWritesNeitherFile) {
    AddCompartment(Doc, "Hull", 1.0, false);
    auto Door = std::make_unique<TGeoOpening>();
    Door->SetName("Door");
    Door->SetOwnerList(&Doc);
    Door->Sections().Add(Square(3, false));
    Door->Connection().SetEndA("Nowhere");
    Door->Connection().SetEndB("SEA");
    Doc.Add(std::move(Door));
    const auto Base = TempFile("lost.dam");
    std::filesystem::remove(Base);
    std::filesystem::remove(TempFile("lost.sus"));
    EXPECT_EQ(ErrorOf([&] { ExportProteusDam(Base.string(), Doc); }), "Proteus Group Nowhere not found");
    EXPECT_FALSE(std::filesystem::exists(Base));
    EXPECT_FALSE(std::filesystem::exists(TempFile("lost.sus")));
}

}  // namespace
