// The document file: blocks found through the registry, unknown and damaged blocks kept verbatim
// (groups of kinds not built yet with all their members), the version line, group ends, unique names,
// and saves that fail without harming the file on disk.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <limits>
#include <filesystem>

#include <unistd.h>
#include <fstream>
#include <map>
#include <sstream>

#include "document/GCBSpline.h"
#include "document/GCSpline.h"
#include "document/GPline.h"
#include "document/GUnknown.h"
#include "document/GeoFace.h"
#include "document/GeometryClasses.h"
#include "document/GeometryFile.h"
#include "document/GeometryList.h"
#include "document/TestPoint.h"  // the test entity and the registration of every class
#include "foundation/TextUtils.h"
#include "foundation/Console.h"
#include "foundation/CSpline.h"
#include "foundation/Curve.h"
#include "foundation/NumberText.h"
#include "foundation/Errors.h"
#include "foundation/Polyline.h"
#include "foundation/TextFile.h"
#include "platform/Menu.h"
#include "platform/ScriptedUserDialogs.h"

namespace sarnova {
namespace {

// An entity with a keyed block: "X=" and the common keys. It can be told to fail while writing,
// after it has written part of its block.
class TTestMarker : public TGeometry {
public:
    TTestMarker() { SetCapabilities(GetCapabilities() | cpUndoable); }
    const TGeometryClass& GetClass() const override { return GeometryClassOf<TTestMarker>(); }
    static std::string GetKeyword() { return "TTestMarker"; }
    TMBox CalculateExtents() override { return Empty ? EmptyBox : MakeBox(X, 0, 0, X + 1, 1, 1); }
    void Recalculate() override {
        if (Broken) throw EError("cannot be built");
        TGeometry::Recalculate();
    }

    void SaveToText(TTextWriter& Out) override {
        Out.WriteLine("[" + GetKeyword() + "]");
        Out.WriteLine("X=" + FloatToStr(X));
        if (!FailSave.empty()) throw EError(FailSave);
        WriteCommonKeys(Out, *this, ckName | ckMirrored | ckColor);
        Out.WriteLine("");
    }
    void LoadFromText(TTextReader& In) override {
        TBlockLine Line;
        while (ReadBlockLine(In, Line))
            if (Line.Key == "X")
                X = ParseFloat(Line.Value);
            else if (Line.Key == "BROKEN")
                Broken = true;
            else if (Line.Key == "EMPTY")
                Empty = true;
            else if (Line.Key == "REALS")
                for (int I = StrToInt(Line.Value); I > 0; --I) X = In.ReadReal();
            else
                ReadCommonKey(*this, Line);
    }

    double X = 0;
    std::string FailSave;
    bool Broken = false;
    bool Empty = false;
};

std::string ReadFile(const std::filesystem::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::stringstream Text;
    Text << In.rdbuf();
    return Text.str();
}

void WriteFile(const std::filesystem::path& Path, const std::string& Text) {
    std::ofstream(Path, std::ios::binary) << Text;
}

std::string ProgramVersion() {
    std::string Version;
    GetVersionInfoValue(2, Version);
    return Version;
}

class GeometryFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool Registered = [] {
            RegisterGeometryClass(GeometryClassOf<TTestMarker>());
            return true;
        }();
        (void)Registered;
        Folder = std::filesystem::temp_directory_path() /
                 ("geo-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                  std::to_string(::getpid()));
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
        SavedDialogs = GExceptionHandler->UserDialogs;
        GExceptionHandler->UserDialogs = &Dialogs;
        GConsole->OnLine = [this](const std::string& Line) { Console.push_back(Line); };
    }
    void TearDown() override {
        GConsole->OnLine = nullptr;
        GExceptionHandler->UserDialogs = SavedDialogs;
        std::filesystem::remove_all(Folder);
    }

    // Loads Text from a file into a fresh list.
    void Load(const std::string& Text) {
        WriteFile(Folder / "in.geo", Text);
        List.LoadFromFile(Folder / "in.geo");
    }
    TTestMarker* AddMarker(const std::string& Name, double X) {
        auto Marker = std::make_unique<TTestMarker>();
        Marker->SetName(Name);
        Marker->X = X;
        return static_cast<TTestMarker*>(List.Add(std::move(Marker)));
    }
    std::vector<std::string> Keywords() const {
        std::vector<std::string> Result;
        for (int I = 0; I < List.Count(); ++I) {
            auto* Unknown = dynamic_cast<TGeoUnknown*>(&List.Items(I));
            Result.push_back(Unknown ? "?" + Unknown->BlockKeyword : List.Items(I).GetName());
        }
        return Result;
    }

    std::filesystem::path Folder;
    TGeometryList List;
    TScriptedUserDialogs Dialogs;
    IUserDialogs* SavedDialogs = nullptr;
    std::vector<std::string> Console;
};

TEST_F(GeometryFileTest, UnknownBlockSurvivesLoadAndSaveInItsPlace) {
    const std::string Text =
        "[TTestMarker]\nX=1\nName=A\n\n"
        "[TFoo]\nSome = line\n   \n  indented=1\nName=Foo\n\n"
        "[TTestMarker]\nX=2\nName=B\nColor=clRed\n\n"
        "$SARNOVAVERSION " + ProgramVersion() + "\n";
    Load(Text);
    EXPECT_EQ(Keywords(), (std::vector<std::string>{"A", "?TFoo", "B"}));
    EXPECT_EQ(List.Items(2).GetColor(), clRed);
    EXPECT_EQ(Console, (std::vector<std::string>{"Warning: Unknow Object loaded TFoo, object will be stored"}));
    // The placeholder is no entity the user can edit: its menu offers the attributes only.
    TMenuItem* Popup = List.Items(1).PopupMenu();
    ASSERT_NE(Popup, nullptr);
    EXPECT_EQ(Popup->Caption, "Unknown Data");
    ASSERT_EQ(Popup->Count(), 1);
    EXPECT_EQ(Popup->Items(0).Caption, "Show Attributes...");
    EXPECT_FALSE(List.Updating());

    List.SaveToFile(Folder / "out.geo");
    EXPECT_EQ(ReadFile(Folder / "out.geo"), Text);
    EXPECT_TRUE(Dialogs.Shown.empty());
}

TEST_F(GeometryFileTest, ReadsCrLfFilesAndWritesLf) {
    Load("[TTestMarker]\r\nX=3\r\nName=A\r\n\r\n[TFoo]\r\nK=1\r\n\r\n[TTestMarker]\r\nX=4\r\n\r\n");
    ASSERT_EQ(List.Count(), 3);
    EXPECT_EQ(static_cast<TTestMarker&>(List.Items(2)).X, 4);
    List.SaveToFile(Folder / "out.geo");
    EXPECT_EQ(ReadFile(Folder / "out.geo"), "[TTestMarker]\nX=3\nName=A\n\n[TFoo]\nK=1\n\n[TTestMarker]\nX=4\n\n"
                                            "$SARNOVAVERSION " + ProgramVersion() + "\n");
}

TEST_F(GeometryFileTest, NewerVersionIsAnnouncedOnceAndReadingGoesOn) {
    const std::pair<std::string, bool> Cases[] = {
        {"9.0.0.0", true},    {ProgramVersion(), false}, {"8.0.9.120", false}, {"7.9.9.999", false},
        {"8.x.3.120", false}, {"", false},               {"99", false}};
    for (const auto& [Version, Announced] : Cases) {
        List.Clear();
        Dialogs.Shown.clear();
        Load("$SARNOVAVERSION " + Version + "\n[TTestMarker]\nX=1\n\n");
        EXPECT_EQ(List.Count(), 1) << Version;
        ASSERT_EQ(Dialogs.Shown.size(), Announced ? 1u : 0u) << Version;
        if (Announced) {
            EXPECT_EQ(Dialogs.Shown[0].Text, "This file was written using a more recent version of sarnova (9.0.0.0)");
            EXPECT_EQ(Dialogs.Shown[0].Icon, TMsgDlgType::mtInformation);
            EXPECT_EQ(Dialogs.Shown[0].Buttons, mbOK);
        }
    }
}

TEST_F(GeometryFileTest, BlockLinesFindTheirClass) {
    // Keywords in another letter case find the class; empty and blank keywords are unknown blocks.
    Load("[ttestmarker]\nName=A\n\n[]\nk\n\n[ ]\n\n  [TTESTMARKER]  \nName=B\n\nstray text\n");
    // Text outside every block is kept as it stands (the remains of a block whose keyword line was
    // damaged), and named.
    EXPECT_EQ(Keywords(), (std::vector<std::string>{"A", "?", "? ", "B", "?"}));
    EXPECT_TRUE(dynamic_cast<TGeoUnknown&>(List.Items(2)).StoredLines.empty());
    EXPECT_EQ(dynamic_cast<TGeoUnknown&>(List.Items(4)).StoredLines, (std::vector<std::string>{"stray text"}));
    // The text ends without the empty line that closes a block: it says so after the stray lines.
    ASSERT_GE(Console.size(), 2u);
    EXPECT_EQ(Console[Console.size() - 2], "Warning: line 12 of " + (Folder / "in.geo").string() +
                                               " stands outside any block, kept as it was");
    EXPECT_NE(Console.back().find("ends after line 12,"), std::string::npos) << Console.back();
    TTextWriter Out;
    List.SaveToText(Out);
    EXPECT_TRUE(Out.Text().ends_with("Name=B\n\nstray text\n")) << Out.Text();
}

TEST_F(GeometryFileTest, AFileCutInsideABlockLineNamesThatLine) {
    // Cut in the middle of the keyword line of its last block, without a line end: the one line is named.
    Load("[TTestMarker]\nName=A\n\n[TTestMa");
    ASSERT_EQ(List.Count(), 2);
    EXPECT_EQ(dynamic_cast<TGeoUnknown&>(List.Items(1)).StoredLines, (std::vector<std::string>{"[TTestMa"}));
    ASSERT_FALSE(Console.empty());
    const auto Said = std::find_if(Console.begin(), Console.end(),
                                   [](const std::string& L) { return L.find("outside any block") != std::string::npos; });
    ASSERT_NE(Said, Console.end());
    EXPECT_EQ(*Said, "Warning: line 4 of " + (Folder / "in.geo").string() + " stands outside any block, kept as it was");
}

TEST_F(GeometryFileTest, LinesEndInLfCrLfOrCr) {
    for (const char* End : {"\n", "\r\n", "\r"}) {
        List.Clear();
        std::string Text = "[TTestMarker]\nName=A\nX=2\n\n[TTestMarker]\nName=B\nReals=2\n3\n4\n\n";
        for (std::size_t At = Text.find('\n'); At != std::string::npos; At = Text.find('\n', At + std::strlen(End)))
            Text.replace(At, 1, End);
        Load(Text);
        ASSERT_EQ(Keywords(), (std::vector<std::string>{"A", "B"})) << End;
        EXPECT_EQ(static_cast<TTestMarker&>(List.Items(0)).X, 2);
        EXPECT_EQ(static_cast<TTestMarker&>(List.Items(1)).X, 4);
    }
}

// A file that is no document is refused before anything is read from it, so that it is neither opened
// as an empty document nor, at the next save, replaced by one.
TEST_F(GeometryFileTest, FilesThatAreNoDocumentAreRefused) {
    const std::string NotDocuments[] = {
        std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10),
        "\x89PNG\r\n\x1a\n",
        "hello\n[No Such Kind]\nName=A\n\n",
        "NumPoints=1\n1 2 3\n",
        // A text in UTF-16 has NUL bytes in its first line.
        std::string("[\0T\0]\0\n\0", 8),
    };
    AddMarker("Kept", 1);
    for (const std::string& Text : NotDocuments) {
        WriteFile(Folder / "in.geo", Text);
        try {
            List.LoadFromFile(Folder / "in.geo");
            ADD_FAILURE() << Text;
        } catch (const EInOutError& E) {
            EXPECT_EQ(std::string(E.what()), "not a document: " + (Folder / "in.geo").string());
        }
        EXPECT_EQ(Keywords(), (std::vector<std::string>{"Kept"}));
        EXPECT_EQ(ReadFile(Folder / "in.geo"), Text);
    }
    // What a document may begin with.
    const std::string Documents[] = {"", "\n \n", "$SARNOVAVERSION 8.0.3.120\n", "\r\n  [TTestMarker]\r\nName=B\r\n\r\n",
                                     "[Unknown Kind]\n\f\n\n\x1a", "\xEF\xBB\xBF[TTestMarker]\nName=C\n\n",
                                     // A damaged first line, or text in front, before a block the program knows.
                                     "hello\n[TTestMarker]\nName=F\n\n"};
    for (const std::string& Text : Documents) EXPECT_NO_THROW(Load(Text)) << Text;
    EXPECT_EQ(Keywords(), (std::vector<std::string>{"Kept", "B", "?Unknown Kind", "C", "?", "F"}));
    // A NUL byte past the first line costs only its block, which is kept as it was read.
    const std::string WithNul = "[TTestMarker]\nName=D\n\n[TTestMarker]\nName=E" + std::string(1, '\0') + "\n\n";
    Console.clear();
    Load(WithNul);
    EXPECT_EQ(Keywords(), (std::vector<std::string>{"Kept", "B", "?Unknown Kind", "C", "?", "F", "D", "?TTestMarker"}));
    ASSERT_EQ(Console.size(), 1u);
    EXPECT_NE(Console[0].find("line 5 holds a NUL byte"), std::string::npos) << Console[0];
    // Only regular files are read: a pipe would block, /dev/zero never end.
    const auto Fifo = Folder / "pipe.geo";
    ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
    for (const std::filesystem::path& Name : {Fifo, std::filesystem::path("/dev/zero")})
        EXPECT_THROW(List.LoadFromFile(Name), EInOutError) << Name;
}

// A block that cannot be read is kept as it was; the warning names the file and the block's line and
// says in words what was wrong.
TEST_F(GeometryFileTest, ReadErrorsNameTheFileAndLine) {
    const std::pair<std::string, std::string> Cases[] = {
        {"[TTestMarker]\nName=A\n\n[TTestMarker]\nReals=3\n1 2\n", "line 4 of %: the file ends where a number was expected"},
        {"[TTestMarker]\nReals=3\n1 2", "line 1 of %: the file ends where a number was expected"},
        {"[TTestMarker]\nReals=2\n1\n  x 2\n\n", "line 1 of %: a number was expected"},
        {"[TTestMarker]\rName=A\r\r[TTestMarker]\rX=abc\r\r", "line 4 of %: Unable to convert string to number (abc)"},
        {"[TTestMarker]\nX=abc\n", "line 1 of %: Unable to convert string to number (abc)"},
    };
    for (const auto& [Text, Expected] : Cases) {
        List.Clear();
        Console.clear();
        EXPECT_NO_THROW(Load(Text)) << Text;
        std::string Message = Expected;
        Message.replace(Message.find('%'), 1, (Folder / "in.geo").string());
        // A text that does not end with the empty line that closes a block was cut, inside its last line
        // or after it, and says so after the block.
        const bool Inside = Text.back() != '\n' && Text.back() != '\r';
        const bool Cut = !Text.ends_with("\n\n") && !Text.ends_with("\r\r");
        ASSERT_EQ(Console.size(), Cut ? 2u : 1u) << Text;
        if (Cut) { EXPECT_NE(Console[1].find(Inside ? "ends inside line" : "ends after line"), std::string::npos) << Console[1]; }
        EXPECT_EQ(Console[0], "Warning: damaged [TTestMarker] block on " + Message + ", object will be stored unchanged");
        EXPECT_EQ(Keywords().back(), "?TTestMarker") << Text;
        EXPECT_FALSE(List.Updating());
    }
}

TEST_F(GeometryFileTest, DuplicateNamesBecomeUnique) {
    Load("[TTestMarker]\nName=Hull\n\n[TTestMarker]\nName=hull\n\n[TTestMarker]\nName=Hull\n\n");
    EXPECT_EQ(Keywords(), (std::vector<std::string>{"Hull", "hull1", "Hull2"}));
}

TEST_F(GeometryFileTest, DamagedBlockIsKeptAsItWasAndTheLoadGoesOn) {
    // Read again from its start as an unknown block, whatever its reader had consumed when it failed.
    const std::string Text = "[TTestMarker]\nX=0\nName=A\n\n[TTestMarker]\nX=abc\nName=A\n\n[TTestMarker]\nX=0\nName=C\n\n"
                             "$SARNOVAVERSION " + ProgramVersion() + "\n";
    Load(Text);
    EXPECT_EQ(Keywords(), (std::vector<std::string>{"A", "?TTestMarker", "C"}));
    ASSERT_EQ(Console.size(), 1u);
    EXPECT_EQ(Console[0].rfind("Warning: damaged [TTestMarker] block on line 5 of " + (Folder / "in.geo").string() + ": ", 0), 0u)
        << Console[0];
    EXPECT_FALSE(List.Updating());
    List.SaveToFile(Folder / "out.geo");
    EXPECT_EQ(ReadFile(Folder / "out.geo"), Text);

    EXPECT_THROW(List.LoadFromFile(Folder / "missing.geo"), EInOutError);
    EXPECT_EQ(List.Count(), 3);
}

TEST_F(GeometryFileTest, GroupBlocksLoadWithTheirMembersAndDamagedOnesAreKeptWhole) {
    RegisterGeometryClasses();
    // Closed groups nest, old-style closed groups hold members without an empty line before them, an
    // old-style open group names its members; known blocks inside a group stay part of it. The old
    // blocks are written back in the present form.
    const std::string Version = "$SARNOVAVERSION " + ProgramVersion() + "\n";
    Load("[TClosedGroup]\nName=G1\nNumParameters=0\n\n"
         "[TTestMarker]\nX=1\nName=Inside\n\n"
         "[tclosedgroup]\nName=G2\nNumParameters=0\n\n[TFoo]\nK=1\n\n[End Group]\n\n"
         "[TGroup]\nName=Old\nClosed\n0\n[TTestMarker]\nX=2\n\n[END GROUP]\n\n"
         "[End Group]\n\n"
         "[TGroup]\nName=OldOpen\nOpen\n0\n1\nInside\n\n"
         "[TTestMarker]\nX=3\nName=After\n\n" +
         Version);
    EXPECT_EQ(Keywords(), (std::vector<std::string>{"G1", "OldOpen", "After"}));
    List.SaveToFile(Folder / "out.geo");
    EXPECT_EQ(ReadFile(Folder / "out.geo"),
              "[TClosedGroup]\nName=G1\nNumParameters=0\n\n[TTestMarker]\nX=1\nName=Inside\n\n"
              "[TClosedGroup]\nName=G2\nNumParameters=0\n\n[TFoo]\nK=1\n\n[End Group]\n\n"
              "[TClosedGroup]\nName=Old\nNumParameters=0\n\n[TTestMarker]\nX=2\n\n[End Group]\n\n"
              "[End Group]\n\n"
              "[TOpenGroup]\nName=OldOpen\nNumParameters=0\nNumObjects=1\nInside\n\n"
              "[TTestMarker]\nX=3\nName=After\n\n" +
                  Version);

    // A group block that cannot be read is kept whole, nested groups and members included.
    List.Clear();
    const std::string Damaged = "[TClosedGroup]\nName=D\nNumParameters=x\n\n"
                                "[TTestMarker]\nX=1\nName=Inside\n\n"
                                "[tclosedgroup]\nName=G2\nNumParameters=0\n\n[TFoo]\nK=1\n\n[End Group]\n\n"
                                "[TGroup]\nName=Old\nClosed\n0\n[TTestMarker]\nX=2\n\n[END GROUP]\n\n"
                                "[End Group]\n\n"
                                "[TTestMarker]\nX=3\nName=After\n\n" +
                                Version;
    Load(Damaged);
    EXPECT_EQ(Keywords(), (std::vector<std::string>{"?TClosedGroup", "After"}));
    List.SaveToFile(Folder / "out.geo");
    EXPECT_EQ(ReadFile(Folder / "out.geo"), Damaged);

    // A damaged group that no end line of a whole file closes takes no block after it: its own lines are
    // kept, and the blocks after it are read as they stand.
    List.Clear();
    Console.clear();
    const std::string Unended = "[TTestMarker]\nX=0\nName=A\n\n[TClosedGroup]\nName=G\n\n[TTestMarker]\nX=0\nName=B\n\n";
    Load(Unended);
    EXPECT_EQ(Keywords(), (std::vector<std::string>{"A", "?TClosedGroup", "B"}));
    EXPECT_NE(Console.back().find("damaged [TClosedGroup] block on line 5"), std::string::npos) << Console.back();
    EXPECT_NE(Console.back().find("no [End Group] line of the file is its own"), std::string::npos) << Console.back();
    List.SaveToFile(Folder / "out.geo");
    EXPECT_EQ(ReadFile(Folder / "out.geo"), Unended + Version);
}

TEST_F(GeometryFileTest, NamesWithControlCharactersAreWrittenSoThatTheFileOpensAgain) {
    // As an older save wrote a name taken from an imported file; the name is found by either form.
    Load("[TTestMarker]\nX=1\nName=St\x1bore\n\n");
    EXPECT_EQ(List.Items(0).GetName(), "St_ore");
    EXPECT_EQ(List.FindByName("st\x1bore"), &List.Items(0));
    AddMarker("A\tB\x7f", 2);
    List.SaveToFile(Folder / "out.geo");
    const std::string Saved = ReadFile(Folder / "out.geo");
    EXPECT_EQ(Saved, "[TTestMarker]\nX=1\nName=St_ore\n\n[TTestMarker]\nX=2\nName=A_B_\n\n$SARNOVAVERSION " +
                         ProgramVersion() + "\n");
    List.Clear();
    List.LoadFromFile(Folder / "out.geo");
    List.SaveToFile(Folder / "again.geo");
    EXPECT_EQ(ReadFile(Folder / "again.geo"), Saved);
}

TEST_F(GeometryFileTest, EntitiesThatCannotBeBuiltOrShowNothingAreKeptAsTheyWereRead) {
    // Read without fault, then failing at their first regeneration, or about to leave the document
    // for having nothing to show: kept as blocks, the entity, line and reason named; the others open.
    const std::string Text = "[TTestMarker]\nX=1\nName=A\n\n[TTestMarker]\nBroken=1\nName=B\n\n"
                             "[TTestMarker]\nEmpty=1\nName=C\n\n[TTestMarker]\nX=2\nName=D\n\n"
                             "$SARNOVAVERSION " + ProgramVersion() + "\n";
    Load(Text);
    EXPECT_EQ(Keywords(), (std::vector<std::string>{"A", "?TTestMarker", "?TTestMarker", "D"}));
    const std::string Path = (Folder / "in.geo").string();
    EXPECT_EQ(Console, (std::vector<std::string>{
                           "Warning: damaged [TTestMarker] block B on line 5 of " + Path +
                               ": cannot be built, object will be stored unchanged",
                           "Warning: damaged [TTestMarker] block C on line 9 of " + Path +
                               ": nothing to show, object will be stored unchanged"}));
    EXPECT_FALSE(List.Updating());
    List.SaveToFile(Folder / "out.geo");
    EXPECT_EQ(ReadFile(Folder / "out.geo"), Text);
}

TEST_F(GeometryFileTest, GroupsOfUnknownKindsKeepTheirMembersAndReadingGoesOn) {
    RegisterGeometryClasses();
    const std::string Version = "$SARNOVAVERSION " + ProgramVersion() + "\n";
    const std::string Group = "[TFutureGroup]\nName=G\n\n[TTestMarker]\nX=1\nName=Inside\n\n[End Group]\n\n";
    const std::pair<std::string, std::vector<std::string>> Cases[] = {
        // At the top level.
        {"[TTestMarker]\nX=0\nName=Before\n\n" + Group + "[TTestMarker]\nX=0\nName=After\n\n" + Version,
         {"Before", "?TFutureGroup", "After"}},
        // Among a closed group's members, after a plain block of an unknown kind.
        {"[TClosedGroup]\nName=Outer\nNumParameters=0\n\n[TFutureThing]\nA=1\n\n" + Group +
             "[End Group]\n\n[TTestMarker]\nX=0\nName=After\n\n" + Version,
         {"Outer", "After"}},
    };
    for (const auto& [Text, Expected] : Cases) {
        List.Clear();
        Console.clear();
        Load(Text);
        EXPECT_EQ(Keywords(), Expected) << Text;
        for (const std::string& Line : Console) EXPECT_EQ(Line.find("[End Group] without a group"), std::string::npos) << Line;
        List.SaveToFile(Folder / "out.geo");
        EXPECT_EQ(ReadFile(Folder / "out.geo"), Text);
    }
}

TEST_F(GeometryFileTest, EndLinesWithoutAGroupAreKeptAndNamed) {
    // First, between blocks, and right after a block without its empty line: every block is read, and
    // each end line is written back where it stood.
    Load("[End Group]\n[TTestMarker]\nX=0\nName=A\n\n[End Group]\n\n[TTestMarker]\nX=0\nName=B\n[end group]\n\n");
    EXPECT_EQ(Keywords(), (std::vector<std::string>{"?", "A", "?", "B", "?"}));
    List.SaveToFile(Folder / "out.geo");
    EXPECT_EQ(ReadFile(Folder / "out.geo"), "[End Group]\n[TTestMarker]\nX=0\nName=A\n\n[End Group]\n\n[TTestMarker]\nX=0\nName=B\n\n"
                                            "[end group]\n\n$SARNOVAVERSION " + ProgramVersion() + "\n");
    const std::string Of = " of " + (Folder / "in.geo").string() + " closes no group, kept as it was";
    EXPECT_EQ(Console, (std::vector<std::string>{"Warning: [End Group] without a group on line 1" + Of,
                                                 "Warning: [End Group] without a group on line 6" + Of,
                                                 "Warning: [End Group] without a group on line 11" + Of}));
}

TEST_F(GeometryFileTest, UnknownBlocksAreCopiedWhole) {
    Load("[TFoo]\nName=F\nK=1\n\n");
    std::unique_ptr<TGeometry> Copy = List.Items(0).Clone();
    ASSERT_NE(Copy, nullptr);
    TTextWriter Original, Copied;
    List.Items(0).SaveToText(Original);
    Copy->SaveToText(Copied);
    EXPECT_EQ(Copied.Text(), Original.Text());
}

TEST_F(GeometryFileTest, AnEntityThatCannotBeWrittenIsWrittenAsItsLastGoodBlock) {
    // Read with CR LF line ends and its last block without an empty line: the kept block is written as
    // the writer writes blocks.
    Load("[TTestMarker]\r\nX=1\r\nName=A\r\n\r\n[TTestMarker]\r\nX=2\r\nName=B");
    auto& B = static_cast<TTestMarker&>(List.Items(1));
    B.X = 5;
    B.FailSave = "Cannot write INF: not a finite number";
    AddMarker("New", 3)->FailSave = "Cannot write New";
    AddMarker("C", 4);
    Console.clear();
    List.SaveToFile(Folder / "doc.geo");
    EXPECT_EQ(ReadFile(Folder / "doc.geo"), "[TTestMarker]\nX=1\nName=A\n\n[TTestMarker]\nX=2\nName=B\n\n"
                                            "[TTestMarker]\nX=4\nName=C\n\n$SARNOVAVERSION " + ProgramVersion() + "\n");
    EXPECT_EQ(Console, (std::vector<std::string>{
                           "Warning: " + B.GetDescription() + " B cannot be written (Cannot write INF: not a finite "
                           "number), its last good block was written",
                           "Warning: " + B.GetDescription() + " New cannot be written (Cannot write New), it is not "
                           "in the file"}));

    // A block written whole becomes the one kept: a later failure writes that one.
    B.FailSave.clear();
    TTextWriter First;
    List.SaveToText(First);
    B.X = 7;
    B.FailSave = "Cannot write B";
    TTextWriter Second;
    List.SaveToText(Second);
    EXPECT_EQ(Second.Text(), First.Text());
}

TEST_F(GeometryFileTest, APolylineThatCannotBeWrittenIsWrittenAsBeforeItsChange) {
    // A polyline keeps no copy of its block: the block of the state before its first change since a
    // read or a whole write is what a failing save writes. An undo back to an unwritable state takes
    // the block of the state it leaves.
    test::RegisterTestClasses();
    TGeometryInterface Doc;
    WriteFile(Folder / "in.geo", "[TPolyline]\nNumPoints=2\n     1.000      2.000      3.000\n"
                                 "     4.000      5.000      6.000\nName=P\n\n");
    Doc.LoadFromFile(Folder / "in.geo");
    ASSERT_EQ(Doc.Count(), 1);
    auto& P = dynamic_cast<TGeoPline&>(Doc.Items(0));
    const auto Save = [&Doc] {
        TTextWriter Out;
        Doc.SaveToText(Out);
        return Out.Text();
    };
    const double Inf = std::numeric_limits<double>::infinity();
    const std::string Read = Save();

    P.SetPointCoordinate(0, 0, Inf);
    Console.clear();
    EXPECT_EQ(Save(), Read);
    EXPECT_EQ(Console, (std::vector<std::string>{"Warning: " + P.GetDescription() + " P cannot be written (Cannot write "
                                                 "INF: not a finite number), its last good block was written"}));
    EXPECT_EQ(Save(), Read) << "a failed save keeps the block it wrote";

    P.SetPointCoordinate(0, 0, 7);
    const std::string Mended = Save();
    EXPECT_NE(Mended, Read);
    Doc.Undo();
    EXPECT_EQ(P.Polyline().Point(0)->X, Inf);
    EXPECT_EQ(Save(), Mended);

    P.SetPointCoordinate(0, 1, Inf);  // no good state since the read: nothing to write
    auto Fresh = std::make_unique<TGeoPline>();
    Fresh->Polyline().AddPoint(Inf, 0, 0);
    Fresh->SetName("Q");
    Doc.Add(std::move(Fresh));
    Console.clear();
    EXPECT_EQ(Save(), Mended);
    ASSERT_EQ(Console.size(), 2u);
    EXPECT_NE(Console[1].find("Q cannot be written"), std::string::npos);
    EXPECT_NE(Console[1].find("it is not in the file"), std::string::npos);
}

TEST_F(GeometryFileTest, SplineCurvesKeepNoCopyOfTheirBlockYetAFailedSaveWritesTheBlockRead) {
    // Cubic and continuous B-spline curves write their blocks from their points and settings alone,
    // so a read keeps no text of them; the state before their first change is what a failing save
    // writes.
    test::RegisterTestClasses();
    const auto Save = [](TGeometryList& List) {
        TTextWriter Out;
        List.SaveToText(Out);
        return Out.Text();
    };
    {
        TGeometryInterface Made;
        auto C = std::make_unique<TGeoCSpline>();
        auto B = std::make_unique<TGeoCBSpline>();
        for (int I = 0; I < 4; ++I) {
            C->Spline().AddPoint(I, I * I, 0);
            B->Spline().AddPoint(I, 0, I * I);
        }
        B->SetContinuity(scFirstOrder);  // not the default, so the settings are part of what is kept
        C->SetName("C");
        B->SetName("B");
        Made.Add(std::move(C));
        Made.Add(std::move(B));
        WriteFile(Folder / "in.geo", Save(Made));
    }
    TGeometryInterface Doc;
    Doc.LoadFromFile(Folder / "in.geo");
    ASSERT_EQ(Doc.Count(), 2);
    const std::string Read = Save(Doc);
    for (int I = 0; I < 2; ++I) {
        auto& Curve = dynamic_cast<TGeoCustomPLine&>(Doc.Items(I));
        EXPECT_TRUE(Curve.LastGoodBlock().empty()) << Curve.GetName();
        Curve.SetPointCoordinate(1, 0, std::numeric_limits<double>::infinity());
    }
    Console.clear();
    EXPECT_EQ(Save(Doc), Read);
    EXPECT_EQ(Console.size(), 2u);
}

// The documents of the golden cases read and write back byte for byte: what the writer makes of a
// file is the file itself. A hand-written document in another layout is listed with what a save
// makes of it.
// The text with CR LF and lone CR line ends made LF, as the writer writes them.
std::string WithLF(const std::string& Text) {
    std::string Result;
    for (std::size_t I = 0; I < Text.size(); ++I) {
        if (Text[I] != '\r') {
            Result += Text[I];
        } else {
            Result += '\n';
            if (I + 1 < Text.size() && Text[I + 1] == '\n') ++I;
        }
    }
    return Result;
}

TEST_F(GeometryFileTest, GoldenDocumentsSaveAsTheyWereRead) {
    test::RegisterTestClasses();
    std::map<std::string, std::string> Rewritten = {
        {"polyline-load-save/input.geo",
         "[TPolyline]\nNumPoints=3\n     0.000      0.000      0.000\n     1.500      2.250     -3.000\n"
         "    10.000      0.000      0.000\nName=Hull line\nColor=clBlue\n\n"
         "[TPolyline]\nNumPoints=2\n     0.000      0.000      0.000\n     1.000      0.000      0.000\n"
         "Name=Keel\n\nStray line\nName=Ignored\n\n$SARNOVAVERSION " + ProgramVersion() + "\n"},
        {"polygonlist-load-save/input.geo",
         "[TPolygonList]\nNumberofPolygons=2\n3 0.000 0.000 -1.000 1.000 0.000 -1.000 0.000 1.000 1.000\n"
         "4 0.000 0.000 -2.000 2.000 0.000 -2.000 2.000 2.000 2.000 0.000 2.000 2.000\nName=Hull\nColor=clRed\n\n"
         "[TPolygonList]\nNumberofPolygons=1\n3 5.000 0.000 0.000 6.000 0.000 0.000 5.000 1.000 0.000\n"
         "Color=clBlue\n\n$SARNOVAVERSION " + ProgramVersion() + "\n"},
        {"imageplane-load-save/input.geo",
         "[TImagePlane]\nPlaneNormal=(1,0,0)\nPlaneOffset=-0.25\nLockAspectRatio=TRUE\nMinV=-3.5\n"
         "MinV=0\nMaxV=12\nMaxV=4.125\nWidth=3\nHeight=2\nCount=3\n010000ff000000ff02ff0000\n"
         "Name=Body plan\n\n[TImagePlane]\nPlaneNormal=(0,0,1)\nPlaneOffset=0\n"
         "LockAspectRatio=FALSE\nMinV=0\nMinV=0\nMaxV=1\nMaxV=1\nWidth=0\nHeight=0\nCount=0\n\n"
         "$SARNOVAVERSION " + ProgramVersion() + "\n"},
    };
    const auto Root = std::filesystem::path(SARNOVA_SOURCE_DIR) / "tests" / "golden";
    // Keys it does not know, a comma decimal and a block without its empty line, as its case shows.
    Rewritten.emplace("polylinelist-load-save/input.geo", ReadFile(Root / "polylinelist-load-save" / "expected.geo"));
    // A name key in lower case is dropped and short numbers are written with six decimals.
    Rewritten.emplace("pressurefield-vectorlist-load-save/input.geo",
                      ReadFile(Root / "pressurefield-vectorlist-load-save" / "expected.geo"));
    // An older curve section is read as a Tarvo curve, and written as one.
    {
        const std::string Text = ReadFile(Root / "tarvo-curves-load-move-save" / "input.geo");
        const std::string Head = "[TCurve]\nOrder=4\nNumPoints=4\n";
        const std::size_t Old = Text.find(Head);
        const std::size_t Points = Old + Head.size();
        Rewritten.emplace("tarvo-curves-load-move-save/input.geo",
                          Text.substr(0, Old) +
                              "[TTarvoCurve]\nName=OldSheer\nSurfaceOperation=Control\nNumConstraints=1\n"
                              "TBlendConstraint\n FirstIndex=0\n LastIndex=3\nOrder=4\nNumPoints=4\n" +
                              Text.substr(Points, Text.find("NumConstraints", Points) - Points) + "\n$SARNOVAVERSION " +
                              ProgramVersion() + "\n");
    }
    int Files = 0;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(Root)) {
        if (Entry.path().extension() != ".geo") continue;
        const std::string Name = Entry.path().lexically_relative(Root).generic_string();
        TGeometryInterface Doc;
        Doc.LoadFromFile(Entry.path());
        Doc.SaveToFile(Folder / "saved.geo");
        const auto Found = Rewritten.find(Name);
        EXPECT_EQ(ReadFile(Folder / "saved.geo"), Found != Rewritten.end() ? Found->second : WithLF(ReadFile(Entry.path())))
            << Name;
        ++Files;
    }
    EXPECT_GT(Files, 30);
}

}  // namespace
}  // namespace sarnova
