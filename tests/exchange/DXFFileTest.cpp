/*
 * Tests the DXF group reader and writer, the helpers that turn numbers, colours and entity names
 * into DXF terms, and the conversion of a polygon mesh to polygons. A loaded file is a list of
 * lines read two at a time, a code line and then a value line, with LineIndex as the cursor.
 * ReadGroup and the NextEntity calls move the cursor, while the Peek and AtEntityStart calls only
 * look ahead. Read errors are caught as text through ErrorOf and start with the file name and a
 * 1-based line number. Two tests change process-wide state, the C locale and the GConsole progress
 * callback, and each restores it before returning.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <random>

#include "ExchangeFixtures.h"
#include "exchange/DXFFile.h"
#include "exchange/ExchangeText.h"
#include "exchange/PolyMesh.h"
#include "foundation/Colors.h"
#include "foundation/Polygon.h"
#include "foundation/TextUtils.h"

using namespace sarnova;
using namespace sarnova::test;

namespace {

// The lines to read, as a loaded file of that text.
void Load(TDXFFile& F, std::initializer_list<const char*> Lines) {
    std::string Text;
    // Every line gets an LF, the last one included, so a case with N lines loads as exactly N
    // lines.
    for (const char* L : Lines) (Text += L) += '\n';
    F.LoadFromText(Text);
    // The error cases expect messages that start with "t.dxf(line)", so every file loaded here
    // gets that name.
    F.FileName = "t.dxf";
}

}  // namespace

// Codes are right-aligned as written here ("  0", " 10", and " 210" for a three-digit code).
// BeginSection writes a 0 SECTION group and a 2 group with the name in upper case. BeginEntity
// writes only the 0 group, also in upper case.
TEST(DXFFile, WritersFormatCodesAndValues) {
    TDXFFile F;
    F.WriteString(0, "LINE");
    F.WriteString(10, "x");
    F.WriteInteger(62, 7);
    F.WriteInteger(210, -1);
    F.WriteFloat(10, 0.5);
    F.BeginSection("entities");
    F.BeginEntity("vertex");
    const std::vector<std::string> Expected = {"  0", "LINE", " 10", "x",   " 62",     "7",        " 210", "-1",
                                               " 10", "0.5",  "  0", "SECTION", "  2", "ENTITIES", "  0",  "VERTEX"};
    EXPECT_EQ(F.Lines(), Expected);
}

TEST(DXFFile, NumberTextIsGeneralWithAPointWhateverTheLocale) {
    const char* Saved = std::setlocale(LC_ALL, nullptr);
    // setlocale may reuse the storage behind the returned pointer on the next call, so the name is
    // copied before the locale changes.
    const std::string Restore = Saved ? Saved : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    // Under a locale whose decimal mark is a comma, the text must still use a point. Values below
    // 1E-4 switch to an E form with no "+" and no leading zeros in the exponent. 1E15 is written
    // as "1E15", while the 15-digit 123456789012345 stays plain.
    const std::pair<double, const char*> Cases[] = {{0.0001, "0.0001"}, {0.00001, "1E-5"}, {1e20, "1E20"},
                                                     {1.5, "1.5"},       {0, "0"},           {-2.25, "-2.25"},
                                                     {1e15, "1E15"},     {123456789012345.0, "123456789012345"}};
    for (auto [Value, Text] : Cases) EXPECT_EQ(DXFNumberText(Value), Text) << Value;
    std::setlocale(LC_ALL, Restore.c_str());
}

TEST(DXFFile, ColorIndexNamedAndNearest) {
    // Exact colours give their own index, for example pure red gives 1. Colours near one of them
    // give the nearest index: (250,0,0) still gives 1, and (255,127,127) gives 11. Black gives 18,
    // the same as (76,0,0).
    const std::pair<TColor, int> Cases[] = {
        {RGBColor(255, 0, 0), 1},     {RGBColor(250, 0, 0), 1},       {RGBColor(255, 255, 0), 2},
        {RGBColor(0, 0, 255), 5},     {RGBColor(255, 255, 255), 7},   {RGBColor(128, 128, 128), 8},
        {RGBColor(192, 192, 192), 9}, {RGBColor(0, 0, 0), 18},        {RGBColor(76, 0, 0), 18},
        {RGBColor(51, 51, 51), 250},  {RGBColor(255, 127, 127), 11}};
    for (auto [Colour, Index] : Cases) EXPECT_EQ(DXFColorIndex(Colour), Index) << std::hex << Colour;
}

TEST(DXFFile, EntityKindsIgnoreCaseAndBlanks) {
    // Names are trimmed and compared without case. Names with no kind of their own, such as
    // ELLIPSE, give dekOther.
    const std::pair<const char*, TDXFEntityKind> Cases[] = {
        {"POLYLINE", dekPolyline}, {"LWPOLYLINE", dekLWPolyline}, {"3dface", dek3DFace},
        {" Line ", dekLine},       {"ELLIPSE", dekOther},         {"SeqEnd", dekSeqEnd}};
    for (auto [Name, Kind] : Cases) EXPECT_EQ(DXFEntityKindOf(Name), Kind) << Name;
}

TEST(DXFFile, ReadsGroupsWithBlanksAroundCodes) {
    TDXFFile F;
    // Codes " 0 " and " 10" show that blanks around a code are ignored. The value " 1,5 " tests a
    // comma as the decimal mark.
    Load(F, {"  0", "LINE", "0", "ARC", " 0 ", "CIRCLE", " 10", " 1,5 ", "0", "EOF"});
    EXPECT_EQ(F.NextEntityName(), "LINE");
    EXPECT_TRUE(F.AtEntityStart());
    // NextEntityName consumed the LINE group, which leaves the cursor at 2. NextEntityKind
    // consumes ARC, leaving it at 4. PeekEntityIs then matches CIRCLE without moving the cursor.
    EXPECT_EQ(F.NextEntityKind(), dekArc);
    EXPECT_TRUE(F.PeekEntityIs("CIRCLE"));
    EXPECT_EQ(F.LineIndex, 4);
    F.ReadGroup();
    EXPECT_EQ(F.ReadCode(), 10);
    // Value is the raw line, blanks included. ValueAsFloat trims it and reads the comma as a
    // decimal point.
    EXPECT_EQ(F.Value(), " 1,5 ");
    EXPECT_DOUBLE_EQ(F.ValueAsFloat(), 1.5);
    // ReadCode consumed the 10 group, so the cursor now stands on the final 0 group.
    EXPECT_TRUE(F.AtEntityStart());
}

TEST(DXFFile, GroupCodesReadAsTheIntegerReaderReadsThem) {
    // Codes as files write them, and the forms only the general reader takes or refuses.
    const char* Codes[] = {"0",   "  0", " 10", "10 ",  "1071", " 1071 ", "010", "0000", "12345", "\t8",
                           "8\t", "+10", "-1",  "$A",   "0x1A", "1 0",    "",    "  ",   "1x",    "99999999999"};
    for (const char* Code : Codes) {
        TDXFFile F;
        Load(F, {Code, "V"});
        int Expected = 0;
        // The expected result comes from the general integer reader on the trimmed text. The test
        // therefore follows that reader for forms like "+10", "0x1A" or "99999999999" rather than
        // fixing an answer for each.
        const bool Valid = TryStrToInt(TrimmedView(Code), Expected);
        const std::string Error = ErrorOf([&] { F.ReadGroup(); });
        if (Valid) {
            EXPECT_EQ(Error, "") << '"' << Code << '"';
            EXPECT_EQ(F.GroupCode, Expected) << '"' << Code << '"';
        } else {
            EXPECT_EQ(Error, "t.dxf(1): '" + std::string(TrimmedView(Code)) + "' is not a valid group code");
        }
    }
}

TEST(DXFFile, SectionSearchAndPeekCase) {
    TDXFFile F;
    Load(F, {"0", "SECTION", "2", "HEADER", "0", "ENDSEC", "0", "section", "2", "entities", "0", "LINE",
                         "0", "endsec", "0", "ENDSEC", "0", "EOF"});
    EXPECT_TRUE(F.FindEntitiesSection());
    EXPECT_EQ(F.LineIndex, 10);
    F.NextEntityName();
    // Only an exact "ENDSEC" ends a section.
    EXPECT_FALSE(F.NextIsEndSec());
    F.NextEntityName();
    EXPECT_TRUE(F.NextIsEndSec());

    TDXFFile NoEntities;
    Load(NoEntities, {"0", "SECTION", "2", "HEADER", "0", "ENDSEC", "0", "EOF"});
    // When no entities section exists, the search returns false and leaves the cursor at the
    // start.
    EXPECT_FALSE(NoEntities.FindEntitiesSection());
    EXPECT_EQ(NoEntities.LineIndex, 0);
}

TEST(DXFFile, ReadErrorsNameFileAndLine) {
    struct TCase {
        std::vector<const char*> Lines;
        void (*Read)(TDXFFile&);
        const char* Message;
    };
    const TCase Cases[] = {
        {{"0", "LINE", "10"}, [](TDXFFile& F) { F.ReadUntilCode(5); }, "t.dxf(4): Unexpected end of file"},
        {{"0", "LINE", "1x", "A"}, [](TDXFFile& F) { F.ReadUntilCode(5); }, "t.dxf(3): '1x' is not a valid group code"},
        {{"10", "abc"}, [](TDXFFile& F) { F.ReadGroup(), F.ValueAsFloat(); },
         "t.dxf(2): Unable to convert string to number (abc)"},
        {{"70", "1.5"}, [](TDXFFile& F) { F.ReadGroup(), F.ValueAsInteger(); },
         "t.dxf(2): '1.5' is not a valid integer value"},
        {{"10", "1", "20"}, [](TDXFFile& F) { F.ReadGroup(), F.NextIsSeqEnd(); }, "t.dxf(4): Unexpected end of file"},
    };
    for (const TCase& C : Cases) {
        TDXFFile F;
        F.FileName = "t.dxf";
        std::string Text;
        for (const char* L : C.Lines) (Text += L) += '\n';
        F.LoadFromText(Text);
        EXPECT_EQ(ErrorOf([&] { C.Read(F); }), C.Message);
    }
}

TEST(DXFFile, SavesWithCrLfAndLoadsLf) {
    TDXFFile F;
    F.WriteString(0, "EOF");
    const std::string Path = TempFile("crlf.dxf").string();
    F.SaveToFile(Path);
    // Saving ends each line with CR LF.
    EXPECT_EQ(ReadText(Path), "  0\r\nEOF\r\n");
    TDXFFile G;
    const auto Lines = ConsoleLinesOf([&] { G.LoadFromFile(WriteTemp("lf.dxf", "0\nEOF\n")); });
    // Loading from a file prints this single progress line. The LF-only text must read the same as
    // CR LF text.
    EXPECT_EQ(Lines, std::vector<std::string>{"DXF: Reading file to memory..."});
    EXPECT_EQ(G.NextEntityName(), "EOF");
}

TEST(DXFFile, LinesEndAtLfCrLfOrALoneCr) {
    // A lone CR, an LF, or a CR LF each end one line, and CR LF counts as a single end. In
    // "0\r\rA", the second CR ends an empty line. A last line without an end still counts. Empty
    // text gives no lines, and "\n" gives one empty line.
    const std::pair<const char*, std::vector<std::string>> Cases[] = {
        {"0\nA\n", {"0", "A"}},
        {"0\r\nA\r\n", {"0", "A"}},
        {"0\rA\r", {"0", "A"}},
        {"0\r\n\r\nB", {"0", "", "B"}},
        {"0\r\rA\n\r\n", {"0", "", "A", ""}},
        {"", {}},
        {"\n", {""}},
        {" 10 \n1.5", {" 10 ", "1.5"}},
    };
    for (const auto& [Text, Lines] : Cases) {
        TDXFFile F;
        F.LoadFromText(Text);
        std::vector<std::string> Got;
        for (int I = 0; I < F.LineCount(); ++I) Got.emplace_back(F.LineAt(I));
        EXPECT_EQ(Got, Lines) << PrintableText(Text);
    }
}

// A file is read a block (64 KB) at a time: generated texts of several blocks, with every
// kind of line end and an EOF group somewhere, give the lines a plain split gives, in order, out of
// order and back again, the same as the text held whole; the group read stays readable while lines
// far ahead are looked at. SARNOVA_LONG=1 runs more seeds.
TEST(DXFFile, FileReadInBlocksGivesTheLinesOfItsText) {
    const int Seeds = std::getenv("SARNOVA_LONG") ? 40 : 3;
    for (int Seed = 1; Seed <= Seeds; ++Seed) {
        std::mt19937 Random(static_cast<unsigned>(Seed));
        auto Pick = [&](int N) { return static_cast<int>(Random() % static_cast<unsigned>(N)); };
        const char* Ends[] = {"\n", "\r\n", "\r"};
        const int Mix = Pick(4);  // 0..2 one kind of line end, 3 all kinds mixed
        std::string Text;
        std::vector<std::string> Expected;
        // 60000 to 99999 lines, mostly short, so the text spans several 64 KB blocks.
        const int Lines = 60000 + Pick(40000);
        // EofAt is even, so the "0" of the EOF group falls on a code line, as it would in a real
        // file. -1 means there is no EOF group.
        const int EofAt = Pick(3) == 0 ? 2 * Pick(Lines / 2) : -1;
        for (int I = 0; I < Lines; ++I) {
            // Mostly short lines, now and then one longer than a block.
            std::string L = I == EofAt ? "  0" : I == EofAt + 1 ? "EOF " : std::to_string(Pick(1000));
            const bool Eof = I == EofAt || I == EofAt + 1;
            // About one line in 20000 gets 300000 extra characters, making it longer than a block.
            // The EOF lines never do, so the EOF group stays recognisable.
            if (Pick(20000) == 0 && !Eof) L.append(300000, 'x');
            if (Pick(50) == 0 && !Eof) L.clear();
            // An empty line after a lone CR ends with a CR too: an LF there would make one CR LF of them.
            const bool AfterCr = !Text.empty() && Text.back() == '\r' && L.empty();
            Text += L;
            // Lines after the EOF group are left out of Expected, because loading stops there.
            if (EofAt < 0 || I <= EofAt + 1) Expected.push_back(L);
            // The last line ends with a line end only half the time.
            if (I + 1 < Lines || Pick(2)) Text += AfterCr ? "\r" : Ends[Mix == 3 ? Pick(3) : Mix];
        }
        const std::string Path = WriteTemp("blocks.dxf", Text);
        TDXFFile File, Held;
        File.LoadFromFile(Path);
        Held.LoadFromText(Text);
        std::vector<std::string> Got;
        for (int I = 0; I < File.LineCount(); ++I) Got.emplace_back(File.LineAt(I));
        ASSERT_EQ(Got.size(), Expected.size()) << Seed;
        EXPECT_TRUE(Got == Expected) << Seed;
        // The text loaded whole stops at the same EOF group.
        ASSERT_EQ(Held.LineCount(), static_cast<int>(Expected.size())) << Seed;
        // Out of order, backwards across the marks, and the group read kept meanwhile.
        for (int K = 0; K < 300; ++K) {
            const int I = Pick(File.LineCount());
            ASSERT_EQ(File.LineAt(I), Expected[static_cast<std::size_t>(I)]) << Seed << " line " << I;
            ASSERT_EQ(Held.LineAt(I), Expected[static_cast<std::size_t>(I)]) << Seed << " line " << I;
            if (I + 2 > File.LineCount()) continue;
            File.LineIndex = I & ~1;
            const std::string Code(TrimmedView(File.LineAt(File.LineIndex)));
            // Empty or long lines at the chosen index are not valid codes, so those picks are
            // skipped.
            if (int C = 0; !TryStrToInt(Code, C)) continue;
            File.ReadGroup();
            // Fetching distant lines can move which block is held. The value read before must
            // survive that, as the next check shows.
            File.LineAt(Pick(File.LineCount()));
            File.LineAt(File.LineCount() - 1);
            EXPECT_EQ(File.Value(), Expected[static_cast<std::size_t>((I & ~1) + 1)]) << Seed;
        }
        // Asking for the line just past the end fails the same way reading past the end does.
        EXPECT_EQ(ErrorOf([&] { File.LineAt(File.LineCount()); }).find("Unexpected end of file") != std::string::npos, true);
    }
}

TEST(DXFFile, ProgressFollowsTheCursor) {
    TDXFFile F;
    // Eight lines make four groups, so progress rises in steps of 2/8 = 25%.
    Load(F, {"0", "A", "0", "B", "0", "C", "0", "D"});
    std::vector<int> Seen;
    GConsole->OnProgress = [&](int P) { Seen.push_back(P); };
    while (!F.Eof()) F.ReadGroup();
    // The callback captures Seen, which goes out of scope here, so it is cleared before the test
    // ends.
    GConsole->OnProgress = nullptr;
    EXPECT_EQ(Seen, (std::vector<int>{25, 50, 75, 100}));
}

TEST(PolyMesh, VerticesSortedAndFacesConverted) {
    TPolyMesh M;
    // Ids are added out of order. The vertex list stays sorted by Id, so Items(0) is Id 1 and
    // Items(2) is Id 3.
    M.AddVertexXYZ(3, 1, 1, 0);
    M.AddVertexXYZ(1, 0, 0, 0);
    M.AddVertexXYZ(2, 1, 0, 0);
    M.AddVertexXYZ(4, 0, 1, 0);
    EXPECT_EQ(M.Vertices.Items(0)->Id, 1);
    EXPECT_EQ(M.Vertices.Items(2)->Id, 3);
    EXPECT_EQ(M.Vertices.IndexOfId(5), -1);
    // A duplicate Id raises this message and leaves the count at 4.
    EXPECT_EQ(ErrorOf([&] { M.AddVertex(2); }), "TPolyMesh.AddVertex - PolyMesh already contains Vertex Id 2");
    EXPECT_EQ(M.Vertices.Count(), 4);

    TPolygonList List;
    List.Add(TriangleFromVectors({}, {}, {}));
    // With no faces, the conversion clears the list, so the triangle added above is gone.
    M.ToPolygonList(List);
    EXPECT_EQ(List.Count(), 0);

    // Only three polygons result: the triangle, the quad, and the face naming the unknown vertex
    // 9. The two-vertex face and the closed five-vertex face give none.
    const std::vector<std::vector<int>> Faces = {{1, 2, 3}, {1, 2}, {1, 2, 3, 4}, {1, 2, 3, 4, 1}, {1, 9, 2, 3}};
    for (const auto& Ids : Faces) {
        TPolyMeshFace* F = M.AddFace();
        for (int Id : Ids) F->AddVertexId(Id);
    }
    M.ToPolygonList(List);
    // The face naming vertex 9 keeps its three known vertices.
    ASSERT_EQ(List.Count(), 3);
    EXPECT_EQ(List.Polygon(0)->CornerCount(), 3);
    EXPECT_EQ(List.Polygon(1)->CornerCount(), 4);
    // Corner 2 of the quad is vertex 3, which sits at (1,1,0).
    EXPECT_EQ(List.Polygon(1)->Corner(2)->Vector(), (TMVector{1, 1, 0}));
    EXPECT_EQ(List.Polygon(2)->CornerCount(), 3);
}
