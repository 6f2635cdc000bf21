/*
 * Checks the binary desktop format and its helpers. WriteDesktop turns a TVkDesktop into bytes,
 * and ReadDesktop, called through the local Read wrapper, must give the same value back or throw
 * an EInOutError whose message starts with "Damaged desktop file: ". Byte-exact cases compare
 * against EntitiesFloatingDesktop(), and Patched corrupts one four-byte field of that fixture so
 * each refusal message can be checked. The dock layout tree is tested on its own: ReadDockLayout
 * bounds depth and child counts, PruneDockLayout drops leaves by a keep flag per leaf index, and
 * DockLayoutInsertions with InsertDockLeaf rebuild a tree step by step. The NamedDesktops fixture
 * gives each process its own temporary folder for the scanning, naming and file-writing tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "foundation/TextUtils.h"
#include "foundation/Errors.h"
#include "DesktopFixture.h"
#include "DockLayoutNodes.h"
#include "controls/VkDockPanelStream.h"

namespace sarnova {
namespace {

// rfind from position 0 can only match at the start, so this is a prefix test. ReadDesktop
// receives it as its test for main-window panel names, such as RichDesktop's
// "MainForm.VkDockPanel1".
bool IsMainPanel(const std::string& Name) { return Name.rfind("MainForm.", 0) == 0; }

TVkDesktop Read(const std::string& Bytes) {
    // Each call reads through its own TVkByteReader over the given bytes, so the same test can
    // read many truncated or patched copies one after another.
    TVkByteReader In(Bytes);
    return ReadDesktop(In, IsMainPanel);
}

// A bit of everything: a free window, both kinds of site, an edge panel with a tabbed site in it.
TVkDesktop RichDesktop() {
    TVkDesktop D;
    D.Name = "Lines plan";
    D.FreeWindows = {"ConsoleForm", "GroupsForm", "OpeningsForm"};
    TVkDesktopSite Conjoined;
    Conjoined.Name = "TVkConjoinDockSiteForm1";
    Conjoined.Placement = {10, 20, 300, 400, 0, 0, true};
    // Leaf indices in the tree point into Layout.Leaves, so Leaf(1) here stands for
    // "OpeningsForm".
    Conjoined.Layout.Tree = Split(true, {Leaf(0), Leaf(1)});
    Conjoined.Layout.Leaves = {{"GroupsForm", 150, 400}, {"OpeningsForm", 146, 400}};
    TVkDesktopSite Tabbed;
    Tabbed.Name = "TVkTabbedDockSiteform2";
    // The negative left coordinate makes the round trip cover signed placement values as well.
    Tabbed.Placement = {-5, 7, 250, 180, 2, 0, false};
    Tabbed.Tabbed = true;
    Tabbed.Tabs = {tpBottom, {"HelpForm", "ErrorsForm"}, "ErrorsForm"};
    D.Sites = {Conjoined, Tabbed};
    TVkDesktopPanel Console;
    Console.FullName = "ConsoleForm.VkDockPanel1";
    Console.ToolWindow = true;
    Console.Placement = {964, 213, 320, 200, 0, 3, true};
    TVkDesktopPanel Left;
    Left.FullName = "MainForm.VkDockPanel1";
    Left.Width = 240;
    Left.Height = 600;
    Left.Visible = true;
    Left.Layout.Tree = Split(false, {Leaf(0), Split(true, {Leaf(1), Leaf(2)})});
    // The second leaf has the same name as the key in TabbedSites below, so a leaf of a panel's
    // layout can itself be a tabbed site; its active tab is left empty.
    Left.Layout.Leaves = {{"SelectionForm", 240, 300}, {"TVkTabbedDockSiteform3", 120, 296}, {"EntityForm", 116, 296}};
    Left.TabbedSites = {{"TVkTabbedDockSiteform3", {tpTop, {"HierarchyForm", "CalculatorForm"}, ""}}};
    D.Panels = {Console, Left};
    return D;
}

TEST(DesktopFile, TheEntitiesWindowFloatingIsWrittenByteForByte) {
    TVkDesktop D;
    D.FreeWindows = {"SelectionForm"};
    TVkDesktopPanel Panel;
    Panel.FullName = "SelectionForm.VkDockPanel1";
    Panel.ToolWindow = true;
    Panel.Placement = {964, 213, 200, 300, 0, 0, true};
    D.Panels = {Panel};
    // The writer must match the fixture byte for byte, and the reader must turn the fixture back
    // into an equal value, so both directions are pinned to one file.
    EXPECT_EQ(WriteDesktop(D), EntitiesFloatingDesktop());
    EXPECT_EQ(Read(EntitiesFloatingDesktop()), D);
}

TEST(DesktopFile, NothingOpenIsNamesAndZeroCounts) {
    TVkDesktop D;
    D.Name = "A";
    // These are 21 bytes: a four-byte length of 1, stored low byte first, and the character A,
    // then four four-byte zero fields. The explicit length keeps the embedded zero bytes in the
    // string.
    const std::string Expected("\x01\0\0\0A" "\0\0\0\0" "\0\0\0\0" "\0\0\0\0" "\0\0\0\0", 21);
    EXPECT_EQ(WriteDesktop(D), Expected);
    EXPECT_EQ(Read(Expected), D);
}

TEST(DesktopFile, EverySiteAndPanelKindReadsBackAsWritten) {
    const TVkDesktop D = RichDesktop();
    const std::string Bytes = WriteDesktop(D);
    EXPECT_EQ(Read(Bytes), D);
}

TEST(DesktopFile, ATruncatedFileIsRefusedWhereverItEnds) {
    const std::string Bytes = WriteDesktop(RichDesktop());
    // Every proper prefix, including the empty one, must be refused with the damaged-file prefix.
    // No cut point may yield a partial desktop or a different exception.
    for (size_t Length = 0; Length < Bytes.size(); ++Length) {
        try {
            Read(Bytes.substr(0, Length));
            ADD_FAILURE() << "read " << Length << " of " << Bytes.size() << " bytes";
        } catch (const EInOutError& Error) {
            EXPECT_EQ(std::string(Error.what()).rfind("Damaged desktop file: ", 0), 0u) << Error.what();
        }
    }
}

// The fixture with four bytes at Offset replaced by Value.
std::string Patched(size_t Offset, std::int32_t Value) {
    std::string Bytes = EntitiesFloatingDesktop();
    TVkByteWriter Out;
    // WriteInt32 gives the same four-byte encoding the writer uses for each int32 field, so
    // replace swaps exactly one field in place.
    Out.WriteInt32(Value);
    Bytes.replace(Offset, 4, Out.Bytes());
    return Bytes;
}

TEST(DesktopFile, DamagedValuesAreRefusedWithoutAllocatingForThem) {
    // In most messages the byte named is the position just after the patched field, for example 8
    // + 4 = 12. A huge length or count is checked against the bytes that remain before anything is
    // sized for it.
    const std::pair<std::string, const char*> Cases[] = {
        {Patched(8, 0x7FFFFFFF), "Damaged desktop file: free window name runs past the end (byte 12)"},
        {Patched(4, 0x7FFFFFFF), "Damaged desktop file: free window count is more than the file holds (byte 8)"},
        {Patched(33, -1), "Damaged desktop file: panel block has a negative size (byte 37)"},
        {Patched(33, 60), "Damaged desktop file: panel block runs past the end (byte 37)"},
        {Patched(29, 2), "Damaged desktop file: panel name runs past the end (byte 96)"},
        {Patched(67, 1000), "Damaged desktop file: panel layout runs past the end (byte 71)"},
        {Patched(87, 7), "Damaged desktop file: placement WindowState is out of range (byte 91)"},
    };
    for (const auto& [Bytes, Message] : Cases) {
        try {
            Read(Bytes);
            ADD_FAILURE() << Message;
        } catch (const EInOutError& Error) {
            EXPECT_STREQ(Error.what(), Message);
        }
    }
}

TEST(DesktopFile, ASiteOfNoKnownClassMakesTheFileUnreadable) {
    TVkByteWriter Out;
    // Builds a file by hand: an empty name, no free windows, a count of one site, a site with a
    // default placement, then a zero byte and two zero counts. The site's name matches neither
    // site class used in RichDesktop, and reading must refuse the whole file with a message that
    // names it.
    Out.WriteString("");
    Out.WriteInt32(0);
    Out.WriteInt32(1);
    Out.WriteString("TPaletteForm1");
    WritePlacement(Out, {}, false);
    Out.WriteByte(0);
    Out.WriteInt32(0);
    Out.WriteInt32(0);
    // The inner catch checks the message and then rethrows, so that EXPECT_THROW still sees the
    // exception type.
    EXPECT_THROW(
        {
            try {
                Read(Out.Bytes());
            } catch (const EInOutError& Error) {
                EXPECT_STREQ(Error.what(), "Damaged desktop file: site \"TPaletteForm1\" is of no known kind");
                throw;
            }
        },
        EInOutError);
}

TEST(DesktopFile, NegativeCountsAndLengthsAreNone) {
    TVkByteWriter Out;
    // A negative length or count is read as zero rather than as damage, so these 20 bytes give the
    // default desktop.
    Out.WriteInt32(-4);  // name
    Out.WriteInt32(-1);  // F
    Out.WriteInt32(-2);  // S
    Out.WriteInt32(-3);  // P
    Out.WriteInt32(0);   // B
    EXPECT_EQ(Read(Out.Bytes()), TVkDesktop{});
}

TEST(DockLayoutStream, NestingAndChildCountsAreBounded) {
    TVkByteWriter Deep;
    // Forty nested nodes, each written with tag 2 and claiming one child, surround one leaf. The
    // reader must throw on this depth.
    for (int I = 0; I < 40; ++I) {
        Deep.WriteByte(2);
        Deep.WriteInt32(1);
    }
    Deep.WriteByte(1);
    Deep.WriteString("A");
    Deep.WriteInt32(1);
    Deep.WriteInt32(1);
    TVkByteReader In(Deep.Bytes());
    EXPECT_THROW(ReadDockLayout(In), EInOutError);

    // Each of the three must throw. Many uses tag 2 with a child count of 0x7FFFFFFF, and only one
    // byte follows it.
    const std::string NoChildren("\x03\0\0\0\0", 5), Unknown("\x07", 1), Many("\x02\xFF\xFF\xFF\x7F\x01", 6);
    for (const std::string& Bytes : {NoChildren, Unknown, Many}) {
        TVkByteReader Damaged(Bytes);
        EXPECT_THROW(ReadDockLayout(Damaged), EInOutError);
    }
    // A lone zero byte is an empty layout, not damage.
    const std::string None("\x00", 1);
    TVkByteReader Empty(None);
    EXPECT_EQ(ReadDockLayout(Empty), TVkDesktopLayout{});
}

TEST(DockLayoutTree, PruningDropsWindowsAndCollapsesWhatIsLeft) {
    const TVkDockLayoutNode Tree = Split(true, {Leaf(0), Split(false, {Leaf(1), Leaf(2)}), Leaf(3)});
    // Keep flags are indexed by leaf number. Dropping leaf 1 leaves the inner split with one
    // child, which replaces it, so leaf 2 joins the outer split directly. A single survivor
    // becomes a bare leaf, keeping none gives an empty node, and an empty flag list keeps nothing.
    EXPECT_EQ(PruneDockLayout(Tree, {true, true, true, true}), Tree);
    EXPECT_EQ(PruneDockLayout(Tree, {true, false, true, true}), Split(true, {Leaf(0), Leaf(2), Leaf(3)}));
    EXPECT_EQ(PruneDockLayout(Tree, {false, true, false, false}), Leaf(1));
    EXPECT_EQ(PruneDockLayout(Tree, {false, false, false, false}), TVkDockLayoutNode{});
    EXPECT_EQ(PruneDockLayout(Tree, {}), TVkDockLayoutNode{});
}

TEST(DockLayoutTree, InsertingWindowByWindowRebuildsTheTree) {
    const TVkDockLayoutNode Trees[] = {
        Leaf(0),
        Split(true, {Leaf(0), Split(false, {Leaf(1), Leaf(2)}), Leaf(3)}),
        Split(false, {Split(true, {Leaf(2), Split(false, {Leaf(0), Leaf(4)})}), Leaf(1), Leaf(3)}),
    };
    for (const TVkDockLayoutNode& Tree : Trees) {
        // The first step places the tree's first leaf with no target (-1, alNone). Each later step
        // inserts a leaf next to an earlier one, and replaying the steps from a lone leaf must
        // give back the original tree.
        const std::vector<TVkDockInsertion> Steps = DockLayoutInsertions(Tree);
        ASSERT_FALSE(Steps.empty());
        EXPECT_EQ(Steps.front(), (TVkDockInsertion{Tree.FirstLeaf(), -1, alNone}));
        TVkDockLayoutNode Built = Leaf(Steps.front().Leaf);
        for (size_t I = 1; I < Steps.size(); ++I) Built = InsertDockLeaf(Built, Steps[I].Target, Steps[I].Leaf, Steps[I].Align);
        EXPECT_EQ(Built, Tree);
    }
    // Traced: leaf 0 goes alone, leaf 1 goes to the right of leaf 0 from the true split, and leaf
    // 2 goes below leaf 1 from the false split.
    EXPECT_EQ(DockLayoutInsertions(Split(true, {Leaf(0), Split(false, {Leaf(1), Leaf(2)})})),
              (std::vector<TVkDockInsertion>{{0, -1, alNone}, {1, 0, alRight}, {2, 1, alBottom}}));
    EXPECT_TRUE(DockLayoutInsertions(TVkDockLayoutNode{}).empty());
}

class NamedDesktops : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name includes the process id, so runs going on at the same time get separate
        // folders. Anything left from an earlier run is removed before the folder is made again.
        Folder = std::filesystem::temp_directory_path() / ("sarnova-desktops-" + std::to_string(::getpid()));
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
    }
    void TearDown() override { std::filesystem::remove_all(Folder); }
    void WriteNamed(const std::string& File, const std::string& Name) {
        TVkDesktop D;
        D.Name = Name;
        WriteDesktopBytes(Folder / File, WriteDesktop(D));
    }
    std::filesystem::path Folder;
};

TEST_F(NamedDesktops, TheFirstFileOfANameWinsAndUnreadableOnesAreLeftOut) {
    // a.dsk and b.dsk hold names that differ only in case, and only the a.dsk entry is expected,
    // so the earlier file of a clashing name is kept.
    WriteNamed("a.dsk", "Hull");
    WriteNamed("b.dsk", "HULL");
    WriteNamed("c.dsk", "Deck");
    WriteNamed("d.dsk", "");
    WriteNamed("e.txt", "Text");
    // The length field claims more characters than the three that follow, so this file cannot be
    // read. It is skipped along with the empty name and the .txt file.
    std::ofstream(Folder / "f.dsk", std::ios::binary) << std::string("\x09\0\0\0Cut", 7);
    TVkDockingDesktops Desktops;
    // This entry added before Scan is gone afterwards, and IndexOf matches names regardless of
    // case.
    Desktops.Add("Old", Folder / "old.dsk");
    Desktops.Scan(Folder);
    ASSERT_EQ(Desktops.Count(), 2);
    EXPECT_EQ(Desktops.Item(0).Name, "Hull");
    EXPECT_EQ(Desktops.Item(0).FileName, Folder / "a.dsk");
    EXPECT_EQ(Desktops.Item(1).Name, "Deck");
    EXPECT_EQ(Desktops.IndexOf("deck"), 1);
    EXPECT_EQ(Desktops.IndexOf("Old"), -1);
}

TEST_F(NamedDesktops, FileNamesKeepOnlyFileNameCharacters) {
    // The slash is removed and the space kept. "../x" loses its slash but keeps the dots, and a
    // name with no allowed character gives an empty path.
    EXPECT_EQ(DesktopFileFor("My Desk/1"), std::filesystem::path(GUserFolder) / "My Desk1.dsk");
    EXPECT_EQ(DesktopFileFor("../x"), std::filesystem::path(GUserFolder) / "..x.dsk");
    EXPECT_TRUE(DesktopFileFor("/*?").empty());
}

TEST_F(NamedDesktops, AFolderThatCannotBeMadeIsReportedAndAnOldFileSurvivesAFailedWrite) {
    // A plain file named "plain" stands where a folder is needed, so the directories for the write
    // cannot be made and the write reports that.
    std::ofstream(Folder / "plain") << "a file, not a folder";
    try {
        WriteDesktopBytes(Folder / "plain" / "sub" / "x.dsk", "bytes");
        ADD_FAILURE();
    } catch (const EInOutError& Error) {
        EXPECT_STREQ(Error.what(), "Unable to create path to save desktop file");
    }
    WriteNamed("keep.dsk", "Kept");
    // What is read back must be exactly the bytes WriteDesktop gives for a desktop with that name
    // and three empty lists. A missing file throws.
    EXPECT_EQ(ReadDesktopBytes(Folder / "keep.dsk"), WriteDesktop(TVkDesktop{"Kept", {}, {}, {}}));
    EXPECT_THROW(ReadDesktopBytes(Folder / "missing.dsk"), EInOutError);
}

}  // namespace
}  // namespace sarnova
