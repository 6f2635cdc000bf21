#include <gtest/gtest.h>
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>

#include "ExchangeFixtures.h"
#include "exchange/ExchangeText.h"
#include "exchange/IGESEntities.h"
#include "exchange/IGESFile.h"
#include "foundation/NumberText.h"

using namespace sarnova;
using namespace sarnova::test;

namespace {

// A global section of one record: Text, padded to 72 columns.
TIGESGlobalSection GlobalFrom(const std::string& Text) {
    TIGESGlobalSection G;
    std::vector<std::string> Records;
    for (std::size_t I = 0; I < Text.size(); I += 72) Records.push_back(Text.substr(I, 72));
    G.LoadFromLines(Records);
    return G;
}

// Parameters 3 .. 24 of a plain global section.
const std::string Rest = "4HSHIP,8Hship.igs,3HSYS,3HPRE,32,38,6,308,15,,1.,2,2HMM,1,0.1,13H240315.142530,0.001,"
                         "100.,6HAuthor,3HOrg,11,0;";

}  // namespace

TEST(IGESFile, Hollerith) {
    EXPECT_EQ(MakeHollerith("HELLO"), "5HHELLO");
    EXPECT_EQ(MakeHollerith(""), "");
    EXPECT_EQ(ReadHollerith("5HHELLO,3HABC;"), "5HHELLO");
    EXPECT_EQ(HollerithValue("5HHELLO"), "HELLO");
    for (const char* Bad : {"12345H" "A", "XH,", "9HSHORT"})
        EXPECT_EQ(ErrorOf([&] { ReadHollerith(Bad); }),
                  std::string("IGES Format Error: Badly formatted Hollerith String (") + Bad + ")");
}

TEST(IGESFile, GlobalDelimiters) {
    const std::pair<std::string, std::pair<char, char>> Cases[] = {
        {"1H,,1H;,", {',', ';'}}, {",,", {',', ';'}}, {"1H//1H;/", {'/', ';'}}};
    for (const auto& [Head, Delimiters] : Cases) {
        std::string Body = Rest;
        if (Delimiters.first != ',') std::replace(Body.begin(), Body.end(), ',', Delimiters.first);
        const TIGESGlobalSection G = GlobalFrom(Head + Body);
        EXPECT_EQ(G.ParameterDelimiter, Delimiters.first) << Head;
        EXPECT_EQ(G.RecordDelimiter, Delimiters.second) << Head;
        EXPECT_EQ(G.FileName, "ship.igs") << Head;
        EXPECT_EQ(G.Units, iuMillimetres) << Head;
        EXPECT_EQ(G.UnitsName, "MM") << Head;
        EXPECT_EQ(G.Author, "Author") << Head;
        EXPECT_EQ(G.IGESVersion, 11) << Head;
        EXPECT_DOUBLE_EQ(G.MaxCoordinate, 100.0) << Head;
    }
    EXPECT_EQ(ErrorOf([] { GlobalFrom("2H//" + Rest); }),
              "IGES Format Error (Global Section): IGES File Parameter Separator is made up of more than one character");
    EXPECT_EQ(ErrorOf([] { GlobalFrom(",2H;;" + Rest); }),
              "IGES Format Error (Global Section): IGES File Record Separator is made up of more than one character");
    EXPECT_EQ(ErrorOf([] { GlobalFrom("1HHH1H;H" + Rest); }),
              "IGES Format Error (Global Section): IGES File Parameter Separator is 'H': a text parameter (nH...) cannot be "
              "told from numbers by it (IGES allows no H there)");
}

// Every byte as the parameter or the record separator of a whole file of numbers in the forms writers
// give them: the file is refused, saying which separator, or every number is read as written (the C
// library's reading of the text, a "D" exponent taken as "E"). A separator IGES allows is read, and so
// is any record separator but a blank or a control character (it only ends an entity's last record).
TEST(IGESFile, EverySeparatorIsReadRightOrRefusedByName) {
    std::mt19937 Random(1105);
    const auto Digits = [&](int N) {
        std::string D;
        for (int I = 0; I < N; ++I) D += static_cast<char>('0' + Random() % 10);
        return D;
    };
    std::vector<std::string> Texts;
    for (int K = 0; K < 48; ++K) {
        std::string T = Random() % 3 == 0 ? "-" : Random() % 5 == 0 ? "+" : "";
        T += Digits(1 + static_cast<int>(Random() % 6));
        if (Random() % 4 != 0) T += "." + Digits(static_cast<int>(Random() % 9));
        if (Random() % 2 == 0) T += std::string(1, "EeDd"[Random() % 4]) + (Random() % 2 ? "-" : "+") + Digits(1 + static_cast<int>(Random() % 2));
        Texts.push_back(T);
    }
    std::vector<double> Expected = {106};
    for (std::string T : Texts) {
        std::replace_if(T.begin(), T.end(), [](char C) { return C == 'D' || C == 'd'; }, 'E');
        Expected.push_back(std::strtod(T.c_str(), nullptr));
    }
    const auto Allowed = [](unsigned char B, int Role) {
        return B > ' ' && B != 0x7F && (Role == 1 || std::string_view("0123456789+-.DEdeH").find(static_cast<char>(B)) == std::string_view::npos);
    };
    int Refused = 0;
    for (int Role = 0; Role < 2; ++Role)
        for (int B = 0; B < 256; ++B) {
            const char C = static_cast<char>(B);
            TIGESFile File;
            File.StartLines = {"Separators"};
            File.GlobalSection.ParameterDelimiter = Role == 0 ? C : ',';
            File.GlobalSection.RecordDelimiter = Role == 1 ? C : ';';
            const char PD = File.GlobalSection.ParameterDelimiter;
            TIGESEntity& E = *File.Add(std::make_unique<TIGESEntity>(106));
            std::string Record = "106";
            for (const std::string& T : Texts) {
                if (Record.size() + T.size() + 1 > 63) {
                    E.Parameters.push_back(Record + PD);
                    Record.clear();
                } else {
                    Record += PD;
                }
                Record += T;
            }
            E.Parameters.push_back(Record + File.GlobalSection.RecordDelimiter);
            const std::vector<std::string> Lines = File.SaveToLines("d.igs");
            TIGESFile Back;
            Back.SourceName = "d.igs";
            const std::string Message = ErrorOf([&] { Back.LoadFromLines(Lines); });
            const std::string Which = Role == 0 ? "Parameter" : "Record";
            if (!Message.empty()) {
                ++Refused;
                EXPECT_FALSE(Allowed(static_cast<unsigned char>(B), Role)) << Which << " " << B << ": " << Message;
                EXPECT_TRUE(Message.starts_with("d.igs(2): IGES Format Error (Global Section): IGES File " + Which +
                                                " Separator is " + (B == ' ' ? std::string("a blank:") : "")))
                    << Which << " " << B << ": " << Message;
                EXPECT_FALSE(Message.ends_with("...")) << Message;
                EXPECT_EQ(std::count_if(Message.begin(), Message.end(), [](char M) { return static_cast<unsigned char>(M) < ' '; }), 0)
                    << Message;
                continue;
            }
            ASSERT_EQ(Back.Count(), 1) << Which << " " << B;
            std::vector<double> Read;
            EXPECT_EQ(ErrorOf([&] { Read = Back.Items(0)->ReadParameters(); }), "") << Which << " " << B;
            if (Read.size() != Expected.size()) {
                ADD_FAILURE() << Which << " " << B << ": " << Read.size() << " numbers read";
                continue;
            }
            for (std::size_t I = 0; I < Read.size(); ++I)
                if (std::bit_cast<std::uint64_t>(Read[I]) != std::bit_cast<std::uint64_t>(Expected[I])) {
                    ADD_FAILURE() << Which << " " << B << ": " << (I ? Texts[I - 1] : "106") << " read as " << Read[I];
                    break;
                }
        }
    EXPECT_GT(Refused, 0);
}

TEST(IGESFile, GlobalSectionErrors) {
    // Ends after the version: the drafting standard is missing and the version has no delimiter.
    EXPECT_EQ(ErrorOf([] { GlobalFrom(",," + Rest.substr(0, Rest.size() - 3) + ";"); }),
              "IGES Format Error (Global Section): IGES Version is badly formatted");
    std::string BadScale = ",," + Rest;
    BadScale.replace(BadScale.find(",1.,"), 4, ",x,");
    EXPECT_EQ(ErrorOf([&] { GlobalFrom(BadScale); }), "IGES Format Error (Global Section): Model Space Scale is badly formatted");
    // A bad date is only logged, and the rest is read.
    std::string BadDate = ",," + Rest;
    BadDate.replace(BadDate.find("240315"), 6, "241399");
    std::vector<std::string> Lines = ConsoleLinesOf([&] { EXPECT_EQ(GlobalFrom(BadDate).Author, "Author"); });
    EXPECT_EQ(Lines, std::vector<std::string>{"IGES Format Error (Global Section): Date and Time String is badly formatted"});
}

TEST(IGESFile, LongHollerithSplitsAtColumn72) {
    TIGESGlobalSection G;
    G.Author = std::string(100, 'A');
    G.Organisation = "Org";
    G.SaveToLines();
    std::string Joined;
    bool PrefixWhole = false;
    for (const std::string& L : G.Lines) {
        EXPECT_LE(L.size(), 72u);
        PrefixWhole |= L.find("100H") != std::string::npos;
        Joined += L;
    }
    EXPECT_TRUE(PrefixWhole);
    EXPECT_EQ(Joined.back(), ';');
    std::vector<std::string> Padded;
    for (const std::string& L : G.Lines) Padded.push_back(L + std::string(72 - L.size(), ' '));
    TIGESGlobalSection Back;
    Back.LoadFromLines(Padded);
    EXPECT_EQ(Back.Author, G.Author);
    EXPECT_EQ(Back.Organisation, "Org");
    EXPECT_EQ(Back.DateTime, G.DateTime);
    EXPECT_EQ(Back.PreprocessorVersion, "Tavik IGES Translator 2.0");
    EXPECT_DOUBLE_EQ(Back.MaxLineWeight, 0.003);
    EXPECT_NE(G.Lines[0].find("1.000,6,1HM,"), std::string::npos) << G.Lines[0];
}

TEST(IGESFile, Dates) {
    const std::pair<const char*, TIGESDateTime> Cases[] = {
        {"13H991231.235959", {1999, 12, 31, 23, 59, 59}},
        {"15H20240315.142530", {2024, 3, 15, 14, 25, 30}},
        {"13H791231.000000", {2079, 12, 31, 0, 0, 0}},
        {"13H990230.000000", {}},
        {"13H991231.245959", {}},
        {"13HGARBAGE", {}},
    };
    for (const auto& [Text, Date] : Cases) EXPECT_EQ(ParseIGESDate(Text), Date) << Text;
    EXPECT_EQ(FormatIGESDate({2024, 3, 15, 14, 25, 30}), "13H240315.142530");
}

TEST(IGESFile, ReadParameters) {
    TIGESFile File;
    File.SourceName = "x.igs";
    TIGESEntity& E = *File.Add(std::make_unique<TIGESEntity>(110));
    E.ParameterPointer = 7;
    E.Parameters = {"110,0.,0.,0.,1.,2.D0,3.;"};
    EXPECT_EQ(E.ReadParameters(), (std::vector<double>{110, 0, 0, 0, 1, 2, 3}));
    // Forms other writers use.
    E.Parameters = {"110,.5,-.5,1.E-3,+2,1.0D+00,1e5,  7 ;"};
    EXPECT_EQ(E.ReadParameters(), (std::vector<double>{110, 0.5, -0.5, 1e-3, 2, 1, 1e5, 7}));
    E.Parameters = {"110,,1.5E1,", "", "4;"};
    EXPECT_EQ(E.ReadParameters(), (std::vector<double>{110, 0, 15, 0, 4}));
    E.Parameters = {"110,1.,", "2.,1.2.3,4.;"};
    EXPECT_EQ(ErrorOf([&] { E.ReadParameters(); }),
              "x.igs: directory entry 1, parameter line 8: '1.2.3' is not a number");
}

// A record's last character ends its value, whatever it is, on a record of any length: records of
// 64 columns and the longer ones this program builds read alike.
TEST(IGESFile, RecordsEndAValueAtTheirLastCharacter) {
    TIGESFile File;
    TIGESEntity& E = *File.Add(std::make_unique<TIGESEntity>(110));
    for (const std::size_t Length : {9, 64, 120, 121, 122, 127, 128, 129, 130, 300}) {
        std::string Record = "110,";
        std::vector<double> Expected = {110};
        while (Record.size() + 3 + 2 <= Length) {
            Record += "1.,";
            Expected.push_back(1);
        }
        Record += std::string(Length - 2 - Record.size(), ' ') + "23";
        Expected.push_back(2);
        E.Parameters = {Record};
        EXPECT_EQ(E.ReadParameters(), Expected) << Length;
        // The same with the record ended as writers end it.
        E.Parameters = {Record.substr(0, Record.size() - 1) + ";"};
        EXPECT_EQ(E.ReadParameters(), Expected) << Length;
        // A long run of digits that ends just before the last character.
        std::string Long = "110,";
        std::vector<double> LongExpected = {110};
        for (; Long.size() + 3 + 14 <= Length; Long += "1.,") LongExpected.push_back(1);
        if (Long.size() + 14 <= Length) {
            E.Parameters = {Long + std::string(Length - 14 - Long.size(), ' ') + "1234567890123;"};
            LongExpected.push_back(1234567890123.0);
            EXPECT_EQ(E.ReadParameters(), LongExpected) << Length;
        }
    }
}

// Directory fields as writers fill them are read as the full conversion reads them; a field that
// is no integer is refused by number.
TEST(IGESFile, DirectoryFieldsReadAsIntegers) {
    const struct {
        const char* Field;
        int Value;  // or refused when Ok is false
        bool Ok;
    } Cases[] = {{"     128", 128, true}, {"128     ", 128, true}, {"00000007", 7, true}, {"      -3", -3, true},
                 {"-0000012", -12, true}, {"99999999", 99999999, true}, {"        ", 0, true}, {"      +5", 5, true},
                 {"     $1F", 31, true}, {"       -", 0, false}, {"   1 2  ", 0, false}, {"   --1  ", 0, false},
                 {"   1.   ", 0, false}, {"  -1-   ", 0, false}};
    for (const auto& C : Cases) {
        const std::string Entry = std::string(16, ' ') + C.Field + std::string(56, ' ');
        const std::string Error = ErrorOf([&] { EXPECT_EQ(TIGESEntity::DirectoryInteger(Entry, 3), C.Value) << C.Field; });
        EXPECT_EQ(Error.empty(), C.Ok) << C.Field << ": " << Error;
        if (!C.Ok) {
            EXPECT_NE(Error.find("IGES directory field 3 is not an integer"), std::string::npos) << Error;
        }
    }
}

// Numbers as writers give them, read to the same double the C library reads from the text (a "D"
// exponent taken as "E"), bit for bit: at the edges of the exactly held digits and powers of ten,
// and a seeded run of mantissas, points and exponents of every length.
TEST(IGESFile, ParameterNumbersReadAsTheLibraryReadsThem) {
    std::vector<std::string> Texts = {"9007199254740992", "9007199254740993", "9007199254740991.5", "-0.0E+00", "-0",
                                      "1.E22", "1.E23", "1.D-22", "1.D-23", "123456789012345678D-3", "12345678901234567890",
                                      "0.000000000000000000000123", ".5D-3", "-.25e+2", "1.e0", "7D9", "4.9406564584124654E-324",
                                      "1.7976931348623157D308", "0.1", "0.30000000000000004", "2.2250738585072014d-308"};
    std::mt19937 Random(105);
    const auto Digits = [&](int N) {
        std::string D;
        for (int I = 0; I < N; ++I) D += static_cast<char>('0' + Random() % 10);
        return D;
    };
    for (int K = 0; K < 4000; ++K) {
        std::string T = Random() % 3 == 0 ? "-" : "";
        const bool Point = Random() % 4 != 0;
        // Runs of digits from none to past the 19 an integer of 64 bits holds, in both parts.
        const int Whole = static_cast<int>(Random() % 21), Fraction = static_cast<int>(Random() % 22);
        T += Digits(Whole == 0 && (Fraction == 0 || !Point) ? 1 : Whole);
        if (Point) T += "." + Digits(Fraction);
        if (Random() % 2 == 0) {
            T += "EeDd"[Random() % 4];
            T += Random() % 2 ? (Random() % 2 ? "-" : "+") : "";
            T += Digits(1 + static_cast<int>(Random() % 2));
        }
        Texts.push_back(T);
    }
    TIGESFile File;
    TIGESEntity& E = *File.Add(std::make_unique<TIGESEntity>(106));
    std::string Record = "106,";
    for (const std::string& T : Texts) {
        if (Record.size() + T.size() + 1 > 64) {
            E.Parameters.push_back(Record);
            Record.clear();
        }
        Record += T + ",";
    }
    Record.back() = ';';
    E.Parameters.push_back(Record);
    const std::vector<double> Read = E.ReadParameters();
    ASSERT_EQ(Read.size(), Texts.size() + 1);
    for (std::size_t I = 0; I < Texts.size(); ++I) {
        std::string C = Texts[I];
        std::replace_if(C.begin(), C.end(), [](char Ch) { return Ch == 'D' || Ch == 'd'; }, 'E');
        const double Expected = std::strtod(C.c_str(), nullptr);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(Read[I + 1]), std::bit_cast<std::uint64_t>(Expected)) << Texts[I];
    }
}

TEST(IGESFile, ParameterRecordsWrapAt64) {
    TIGESFile File;
    TIGESEntity& E = *File.Add(std::make_unique<TIGESEntity>(106));
    E.AddIntegerParameter(106);
    for (int I = 0; I < 30; ++I) E.AddRealParameter(I + 0.123456789);
    E.EndParameters();
    ASSERT_GT(E.Parameters.size(), 1u);
    for (const std::string& L : E.Parameters) EXPECT_LE(L.size(), 64u);
    EXPECT_EQ(E.Parameters.back().back(), ';');
    const std::vector<double> P = E.ReadParameters();
    ASSERT_EQ(P.size(), 31u);
    EXPECT_DOUBLE_EQ(P[30], 29.123456789);
}

TEST(IGESFile, StatusAndDirectoryRoundTrip) {
    TIGESEntity E(126);
    E.ParameterPointer = 13;
    E.TransformationMatrix = 5;
    E.Status = {true, 2, 5, 1};
    E.Color = 4;
    E.FormNumber = 12;
    E.EntityLabel = "KEEL";
    E.Parameters = {"a", "b", "c"};
    const std::string T = E.DirectoryText();
    ASSERT_EQ(T.size(), 160u);
    EXPECT_EQ(T.substr(64, 16), "01020501D      1");
    TIGESEntity Back;
    Back.ReadDirectoryEntry(T);
    EXPECT_EQ(Back.EntityType, 126);
    EXPECT_EQ(Back.ParameterPointer, 13);
    EXPECT_EQ(Back.TransformationMatrix, 5);
    EXPECT_EQ(Back.ParameterLineCount, 3);
    EXPECT_EQ(Back.FormNumber, 12);
    EXPECT_EQ(Back.Color, 4);
    EXPECT_EQ(Back.EntityLabel, "KEEL");
    EXPECT_TRUE(Back.Status.Blank);
    EXPECT_EQ(Back.Status.Subordinate, 2);
    EXPECT_EQ(Back.Status.EntityUse, 5);
    EXPECT_EQ(Back.Status.Hierarchy, 1);
    EXPECT_EQ(TIGESEntityStatus{}.Text(), std::string(8, ' '));
}

namespace {

// A file of two entities (a line and a copious data curve), as records.
std::vector<std::string> SmallFile() {
    TIGESFile File;
    File.StartLines = {"Test"};
    auto& L = *File.Add(std::make_unique<TIGESEntity110>());
    for (double V : {110.0, 0.0, 0.0, 0.0, 1.0, 2.0, 3.0}) L.AddRealParameter(V);
    L.EndParameters();
    auto& C = static_cast<TIGESEntity106&>(*File.Add(std::make_unique<TIGESEntity106>()));
    TPolyline P;
    for (int I = 0; I < 10; ++I) P.AddPoint(I, I * I, 0.5);
    C.SetPolyline(P);
    return File.SaveToLines("small.igs");
}

}  // namespace

TEST(IGESFile, WritesEightyColumnRecordsAndReadsThemBack) {
    const std::vector<std::string> Lines = SmallFile();
    int Counts[5] = {};
    for (const std::string& L : Lines) {
        ASSERT_EQ(L.size(), 80u) << L;
        const auto Section = std::string("SGDPT").find(L[72]);
        ASSERT_NE(Section, std::string::npos) << L;
        ++Counts[Section];
    }
    EXPECT_EQ(Counts[4], 1);
    EXPECT_EQ(Lines.back(), Format("S%7dG%7dD%7dP%7d", {Counts[0], Counts[1], Counts[2], Counts[3]}) +
                                std::string(40, ' ') + "T      1");
    EXPECT_EQ(Lines[0].substr(72), "S      1");

    std::vector<std::string> WithBlanks = Lines;
    WithBlanks.push_back("");
    WithBlanks.push_back("   ");
    TIGESFile Back;
    Back.LoadFromLines(WithBlanks);
    ASSERT_EQ(Back.Count(), 2);
    EXPECT_EQ(Back.StartLines[0].substr(0, 4), "Test");
    EXPECT_EQ(Back.GlobalSection.FileName, "small.igs");
    EXPECT_EQ(Back.CountOfType(106), 1);
    EXPECT_EQ(Back.EntityByDE(3), Back.Items(1));
    EXPECT_EQ(Back.EntityByDE(2), nullptr);
    EXPECT_EQ(Back.EntityByDE(5), nullptr);
    EXPECT_EQ(Back.Items(1)->FormNumber, 12);
    const TPolyline& P = static_cast<TIGESEntity106*>(Back.Items(1))->GetPolyline();
    ASSERT_EQ(P.Count(), 10);
    EXPECT_DOUBLE_EQ(const_cast<TPolyline&>(P).Point(9)->Y, 81.0);
    auto* L = dynamic_cast<TIGESEntity110*>(Back.Items(0));
    ASSERT_NE(L, nullptr);
    EXPECT_DOUBLE_EQ(L->GetEndPoint().Z, 3.0);
}

// The parameter records are kept by the file: they outlive the text or lines they were read from,
// whatever the line ends, and write back as they were read (blanks ending a record included).
TEST(IGESFile, ParameterRecordsOutliveWhatTheyWereReadFrom) {
    const std::vector<std::string> Lines = SmallFile();
    // Records of 80 columns without line ends too: read from the file where each stands.
    for (const char* End : {"\n", "\r\n", ""}) {
        std::string Text;
        for (const std::string& L : Lines) (Text += L) += End;
        TIGESFile FromFile;
        const std::string Path = WriteTemp("records.igs", Text);
        FromFile.LoadFromFile(Path);
        EXPECT_EQ(FromFile.SaveToLines("small.igs"), Lines) << std::string_view(End).size();
        // Cut short once its records are counted, the file no longer holds what they were.
        TIGESFile Cut;
        Cut.LoadFromFile(Path);
        std::filesystem::resize_file(Path, Text.size() / 2);
        EXPECT_EQ(ErrorOf([&] { static_cast<TIGESEntity106*>(Cut.Items(1))->GetPolyline(); }),
                  Path + ": the file was changed while it was read");
    }
    TIGESFile FromLines;
    {
        const std::vector<std::string> Copy = Lines;
        FromLines.LoadFromLines(Copy);
    }
    ASSERT_EQ(FromLines.Count(), 2);
    const TPolyline& P = static_cast<TIGESEntity106*>(FromLines.Items(1))->GetPolyline();
    ASSERT_EQ(P.Count(), 10);
    EXPECT_DOUBLE_EQ(const_cast<TPolyline&>(P).Point(7)->Y, 49.0);
    EXPECT_EQ(FromLines.SaveToLines("small.igs"), Lines);
}

// A file of many records is read again a part at a time: records asked for in any order (on through
// the file, back through it, here and there) are those the file holds, and records past a cut made
// while they are read are refused, however the part before was read.
TEST(IGESFile, RecordsOfALargeFileReadInAnyOrder) {
    TIGESFile Model;
    for (int E = 0; E < 700; ++E) {
        auto& C = static_cast<TIGESEntity106&>(*Model.Add(std::make_unique<TIGESEntity106>()));
        TPolyline P;
        for (int I = 0; I < 12; ++I) P.AddPoint(E + I / 7.0, I * 1.25, E * 0.001);
        C.SetPolyline(P);
    }
    const std::vector<std::string> Lines = Model.SaveToLines("large.igs");
    std::string Text;
    for (const std::string& L : Lines) (Text += L) += "\n";
    const std::string Path = WriteTemp("large.igs", Text);
    TIGESFile Held;
    Held.LoadFromLines(Lines);
    const std::size_t N = static_cast<std::size_t>(Held.TerminateSection.ParameterCount);
    ASSERT_GT(N * 81, std::size_t{300000});
    std::vector<std::size_t> Forward(N), Backward(N), Scattered;
    for (std::size_t K = 0; K < N; ++K) Forward[K] = Backward[N - 1 - K] = K;
    for (std::size_t K = 0; K < N; K += 97) Scattered.insert(Scattered.end(), {K, N - 1 - K, K / 2});
    for (const auto* Order : {&Forward, &Backward, &Scattered}) {
        TIGESFile Read;
        Read.LoadFromFile(Path);
        for (const std::size_t K : *Order) ASSERT_EQ(Read.ParameterRecord(K), Held.ParameterRecord(K)) << K;
    }
    for (const auto* Order : {&Forward, &Backward}) {
        WriteTemp("large.igs", Text);
        TIGESFile Read;
        Read.LoadFromFile(Path);
        for (std::size_t K = 0; K < N / 2; ++K) ASSERT_EQ(Read.ParameterRecord((*Order)[K]), Held.ParameterRecord((*Order)[K]));
        std::filesystem::resize_file(Path, Text.size() * 3 / 4);
        std::string Error;
        for (std::size_t K = N / 2; K < N && Error.empty(); ++K) Error = ErrorOf([&] { Read.ParameterRecord((*Order)[K]); });
        // Going back, the records before the cut are still there; on through the file, one is not.
        if (Order == &Forward) EXPECT_EQ(Error, Path + ": the file was changed while it was read");
        else EXPECT_EQ(Error, "");
    }
}

// A parameter record left blank (the first above all, where the records' first block is taken) is
// read as blank, the records after it as they stand.
TEST(IGESFile, BlankParameterRecordsAreReadAsBlank) {
    const std::vector<std::string> Good = SmallFile();
    const auto FirstP = std::find_if(Good.begin(), Good.end(), [](const std::string& L) { return L[72] == 'P'; });
    ASSERT_NE(FirstP, Good.end());
    const auto P = static_cast<std::size_t>(FirstP - Good.begin());
    std::vector<std::string> Lines = Good;
    Lines[P].replace(0, 64, std::string(64, ' '));
    TIGESFile F;
    F.SourceName = "blank.igs";
    F.LoadFromLines(Lines);
    ASSERT_EQ(F.Count(), 2);
    EXPECT_EQ(F.Items(0)->Record(0), "");
    std::string_view Second = std::string_view(Good[P + 1]).substr(0, 64);
    while (!Second.empty() && Second.back() == ' ') Second.remove_suffix(1);
    EXPECT_EQ(F.Items(1)->Record(0), Second);
}

TEST(IGESFile, ReaderChecksCountsAndPointers) {
    const std::vector<std::string> Good = SmallFile();
    const std::size_t TLine = Good.size();
    // The message of the lines read as given, which reading them as a file (in blocks, LF or CR LF)
    // must repeat word for word.
    const auto Fails = [&](std::vector<std::string> Lines) {
        TIGESFile F;
        F.SourceName = "bad.igs";
        const std::string Message = ErrorOf([&] { F.LoadFromLines(Lines); });
        for (const char* End : {"\n", "\r\n"}) {
            std::string Text;
            for (const std::string& L : Lines) (Text += L) += End;
            const std::string Path = WriteTemp("bad.igs", Text);
            TIGESFile FromFile;
            std::string FileMessage = ErrorOf([&] { FromFile.LoadFromFile(Path); });
            if (FileMessage.starts_with(Path)) FileMessage.replace(0, Path.size(), "bad.igs");
            EXPECT_EQ(FileMessage, Message) << (End[0] == '\r' ? "CR LF" : "LF");
        }
        return Message;
    };
    {
        // One parameter record fewer than promised: the records carry their numbers, so the file
        // reads and the entity whose record is lost says so when its parameters are read. Without
        // the numbers which one is lost cannot be told, and the file is refused.
        std::vector<std::string> Lines = Good;
        Lines.erase(Lines.end() - 2);
        EXPECT_EQ(Fails(Lines), "");
        TIGESFile F;
        F.SourceName = "bad.igs";
        F.LoadFromLines(Lines);
        const TIGESEntity& Last = *F.Items(F.Count() - 1);
        const std::string Record = std::to_string(Last.ParameterPointer + Last.ParameterLineCount - 1);
        EXPECT_EQ(ErrorOf([&] { Last.ReadParameters(); }), "bad.igs: directory entry " + std::to_string(Last.DirectorySequence) +
                                                              " (type " + std::to_string(Last.EntityType) + "): parameter record " +
                                                              Record + " is missing");
        for (std::string& L : Lines)
            if (L.size() >= 80 && L[72] == 'P') L.replace(73, 7, 7, ' ');
        EXPECT_NE(Fails(Lines).find("bad.igs(" + std::to_string(TLine - 1) + "): IGES Format Error (Terminate Section)"),
                  std::string::npos)
            << Fails(Lines);
    }
    {
        // Without its terminate record the file is read as its records are marked, and the console
        // says so; cut anywhere inside its parameter section as well, it is refused.
        std::vector<std::string> Lines = Good;
        Lines.pop_back();
        TIGESFile F;
        const std::vector<std::string> Said = ConsoleLinesOf([&] { F.LoadFromLines(Lines); });
        EXPECT_EQ(F.Count(), 2);
        ASSERT_EQ(Said.size(), 1u);
        EXPECT_NE(Said[0].find("the file has no terminate record: read as the records are marked"), std::string::npos);
        for (Lines.pop_back(); !Lines.empty() && Lines.back()[72] == 'P'; Lines.pop_back())
            EXPECT_NE(Fails(Lines).find("IGES file ends inside its parameter section (no terminate record)"), std::string::npos)
                << Fails(Lines);
        EXPECT_EQ(Fails(Lines), "bad.igs(7): IGES file ends inside its directory entry section (no terminate record): the file "
                                "has 4 directory entry records and no parameter records");
        // The last entity's parameters not ended.
        Lines = Good;
        Lines.pop_back();
        ASSERT_LT(Lines.back().find(';'), 64u);
        Lines.back()[Lines.back().find(';')] = ',';
        EXPECT_NE(Fails(Lines).find("IGES file ends inside its parameter section"), std::string::npos) << Fails(Lines);
    }
    {
        // The second entry's parameter pointer runs past the parameter section.
        std::vector<std::string> Lines = Good;
        const std::size_t D2 = Lines.size() - 1 - 0;
        std::size_t Entry = 0;
        for (std::size_t I = 0; I < D2; ++I)
            if (Lines[I][72] == 'D' && Lines[I].substr(73) == "      3") Entry = I;
        Lines[Entry].replace(8, 8, "     999");
        // That entry alone is damaged: the file reads, the first entity whole.
        EXPECT_EQ(Fails(Lines), "");
        TIGESFile F;
        F.LoadFromLines(Lines);
        ASSERT_EQ(F.Count(), 2);
        EXPECT_EQ(F.Items(0)->ReadParameters().size(), 7u);
        EXPECT_EQ(F.Items(1)->Damage.substr(0, 47), "parameter pointer 999 and line count 2 run past");
        EXPECT_THROW(F.Items(1)->ReadParameters(), EIGESDamagedRecords);
    }
    {
        std::vector<std::string> Lines = Good;
        Lines.back().replace(0, 1, "X");
        EXPECT_NE(Fails(Lines).find("IGES Format Error (Terminate Section): \"Start\" Parameter not found("),
                  std::string::npos);
    }
    {
        // Blank and short records after the terminate record, and a directory field that is no number.
        std::vector<std::string> Lines = Good;
        Lines.insert(Lines.end(), {"", "  ", "T"});
        EXPECT_EQ(Fails(Lines), "");
        for (std::size_t I = 0; I < Lines.size(); ++I)
            if (Lines[I].size() > 72 && Lines[I][72] == 'D') {
                Lines[I].replace(16, 8, "   x    ");
                break;
            }
        // The entry is damaged, the file read: the entity is named, its neighbour whole.
        EXPECT_EQ(Fails(Lines), "");
        TIGESFile F;
        F.SourceName = "bad.igs";
        F.LoadFromLines(Lines);
        ASSERT_EQ(F.Count(), 2);
        EXPECT_EQ(F.Items(0)->Damage, "directory field 3 is not an integer (x)");
        EXPECT_EQ(ErrorOf([&] { F.Items(0)->ReadParameters(); }),
                  "bad.igs: directory entry 1 (type 110): directory field 3 is not an integer (x)");
        EXPECT_EQ(F.Items(1)->ReadParameters().size(), 33u);
    }
}

// A terminate record that counts a section wrong, while every record carries its section's letter,
// is read as the records are marked (from lines and from a file alike), and the console says so, in
// either direction while the records' own numbers show none missing; so is an entity whose parameter
// line count runs past the last record.
// The compressed and the binary form are named when refused, whether or not a terminate record
// follows; a start record that merely begins with a B is no binary flag.
TEST(IGESFile, CompressedAndBinaryFormsAreNamed) {
    const std::vector<std::string> Good = SmallFile();
    std::string Binary = "B";
    Binary += std::string(40, '\0') + "\x01\x02\x03";
    struct TCase {
        std::vector<std::string> Lines;
        const char* Message;
    };
    const TCase Cases[] = {
        {{std::string(72, ' ') + "C      1", "1H,,1H;,4Htest;"}, "f.igs: compressed IGES is not supported"},
        {{std::string(72, ' ') + "C      1", Good.back()}, "f.igs: compressed IGES is not supported"},
        {{Binary}, "f.igs: binary IGES is not supported"},
        {{Binary, Good.back()}, "f.igs: binary IGES is not supported"},
        {{"B" + Good[0].substr(1)}, "f.igs: Terminate section of IGES file not found"},
    };
    for (const TCase& C : Cases) {
        std::string Text;
        for (const std::string& L : C.Lines) (Text += L) += "\n";
        const std::string Path = WriteTemp("f.igs", Text);
        TIGESFile F;
        std::string Message = ErrorOf([&] { F.LoadFromFile(Path); });
        if (Message.starts_with(Path)) Message.replace(0, Path.size(), "f.igs");
        EXPECT_EQ(Message, C.Message);
        F.SourceName = "f.igs";
        EXPECT_EQ(ErrorOf([&] { F.LoadFromLines(C.Lines); }), C.Message);
    }
    // A file whose first start record begins with a B reads.
    std::vector<std::string> Lines = Good;
    Lines[0][0] = 'B';
    TIGESFile F;
    F.LoadFromLines(Lines);
    EXPECT_EQ(F.Count(), 2);
}

TEST(IGESFile, CountsAgainstTheRecordsThemselves) {
    const std::vector<std::string> Good = SmallFile();
    const std::string Counts = Good.back().substr(0, 32);
    const auto WithCounts = [&](int Field, int Value) {
        std::vector<std::string> Lines = Good;
        Lines.back().replace(8 * Field + 1, 7, Format("%7d", {Value}));
        return Lines;
    };
    const int Global = std::stoi(Counts.substr(9, 7)), Directory = std::stoi(Counts.substr(17, 7));
    for (const std::vector<std::string>& Lines : {WithCounts(1, Global - 1), WithCounts(2, Directory - 2), WithCounts(0, 0),
                                                  WithCounts(1, Global + 1), WithCounts(2, Directory + 2),
                                                  WithCounts(0, 9999999)}) {
        std::string Text;
        for (const std::string& L : Lines) (Text += L) += "\n";
        const std::string Path = WriteTemp("marks.igs", Text);
        TIGESFile FromLines, FromFile;
        const std::vector<std::string> Said = ConsoleLinesOf([&] {
            FromLines.LoadFromLines(Lines);
            FromFile.LoadFromFile(Path);
        });
        for (TIGESFile* F : {&FromLines, &FromFile}) {
            ASSERT_EQ(F->Count(), 2) << Lines.back();
            EXPECT_EQ(F->GlobalSection.FileName, "small.igs");
            EXPECT_EQ(F->CountOfType(106), 1);
        }
        ASSERT_EQ(Said.size(), 2u);
        EXPECT_NE(Said[1].find("the terminate record counts S"), std::string::npos) << Said[1];
        EXPECT_NE(Said[1].find(": read as the records are marked"), std::string::npos) << Said[1];
    }
    // Records lost between others (a gap in their numbers) under the old counts stay an error.
    std::vector<std::string> Lost = Good;
    const auto First = std::find_if(Lost.begin(), Lost.end(), [](const std::string& L) { return L[72] == 'D' && L.substr(73) == "      1"; });
    ASSERT_NE(First, Lost.end());
    Lost.erase(First, First + 2);
    TIGESFile Short;
    EXPECT_NE(ErrorOf([&] { Short.LoadFromLines(Lost); }).find("IGES Format Error (Terminate Section)"), std::string::npos);
    // A directory entry whose line count runs past the last parameter record is read to the last.
    std::vector<std::string> Lines = Good;
    for (std::string& L : Lines)
        if (L[72] == 'D' && L.substr(73) == "      2") L.replace(24, 8, "      99");
    TIGESFile Long;
    const std::vector<std::string> Said = ConsoleLinesOf([&] { Long.LoadFromLines(Lines); });
    ASSERT_EQ(Long.Count(), 2);
    EXPECT_EQ(Long.Items(0)->ReadParameters()[4], 1.0);
    ASSERT_EQ(Said.size(), 1u);
    EXPECT_NE(Said[0].find("IGES directory entry 1: parameter line count 99 runs past the"), std::string::npos) << Said[0];
}

// A file ends at its first terminate record: a second model run on after it, a stray terminate
// record or text after it is not read, and the console says how many records were left; a
// terminate record cut short is read as a file without one. The same from lines, from a file of
// LF lines and from a file of 80-column records without line ends.
TEST(IGESFile, TheFirstTerminateRecordEndsTheFile) {
    const std::vector<std::string> Small = SmallFile();
    TIGESFile Three;
    Three.StartLines = {"Other"};
    for (double X : {5.0, 6.0, 7.0}) {
        auto& L = *Three.Add(std::make_unique<TIGESEntity110>());
        for (double V : {110.0, X, 0.0, 0.0, X, 1.0, 0.0}) L.AddRealParameter(V);
        L.EndParameters();
    }
    const std::vector<std::string> Other = Three.SaveToLines("other.igs");
    const auto Joined = [](std::vector<std::string> A, const std::vector<std::string>& B) {
        A.insert(A.end(), B.begin(), B.end());
        return A;
    };
    const auto CutT = [&](std::size_t Columns) {
        std::vector<std::string> L = Small;
        L.back().resize(Columns);
        return L;
    };
    const std::string After = " record(s) after the terminate record (line " + std::to_string(Small.size());
    struct TCase {
        const char* What;
        std::vector<std::string> Lines;
        int Entities;  // 0: refused
        std::string Said;  // the console line holds it; empty: nothing said
    };
    const TCase Cases[] = {
        {"second model after", Joined(Small, Other), 2, std::to_string(Other.size()) + After},
        {"second model first", Joined(Other, Small), 3, std::to_string(Small.size()) + " record(s) after"},
        {"stray terminate record", Joined(Small, {Other.back()}), 2, "1" + After},
        {"text", Joined(Small, {"end of transfer"}), 2, "1" + After},
        {"end-of-file mark", Joined(Small, {"\x1a"}), 2, ""},
        {"T cut to 1", CutT(1), 2, "the terminate record is cut short: read as the records are marked"},
        {"T cut to 12", CutT(12), 2, "the terminate record is cut short"},
        {"T cut to 40", CutT(40), 2, "the terminate record is cut short"},
        {"T cut to 72", CutT(72), 2, "the terminate record is cut short"},
        {"T cut, not its fields", [&] { auto L = CutT(40); L.back()[8] = 'X'; return L; }(), 0, ""},
    };
    for (const TCase& C : Cases) {
        std::string Lf, Fixed;
        for (const std::string& L : C.Lines) {
            (Lf += L) += "\n";
            Fixed += L;
        }
        const std::string LfPath = WriteTemp("after.igs", Lf);
        const std::string FixedPath = WriteTemp("fixed.igs", Fixed);
        for (const std::string& From : {std::string("lines"), LfPath, FixedPath}) {
            TIGESFile F;
            std::string Error;
            const std::vector<std::string> Said = ConsoleLinesOf([&] {
                Error = ErrorOf([&] { From == "lines" ? F.LoadFromLines(C.Lines) : F.LoadFromFile(From); });
            });
            const std::string Where = std::string(C.What) + " from " + From;
            if (C.Entities == 0) {
                EXPECT_NE(Error.find("Terminate section of IGES file not found"), std::string::npos) << Where << ": " << Error;
                continue;
            }
            ASSERT_EQ(Error, "") << Where;
            ASSERT_EQ(F.Count(), C.Entities) << Where;
            EXPECT_EQ(F.StartLines[0].substr(0, 5), C.Entities == 2 ? "Test " : "Other") << Where;
            if (C.Said.empty()) {
                EXPECT_TRUE(Said.empty()) << Where << ": " << (Said.empty() ? "" : Said[0]);
            } else {
                ASSERT_EQ(Said.size(), 1u) << Where;
                EXPECT_NE(Said[0].find(C.Said), std::string::npos) << Where << ": " << Said[0];
            }
        }
    }
}

TEST(IGESFile, UnitsAndVersions) {
    EXPECT_EQ(IGESUnitName(iuMillimetres), "MM");
    EXPECT_EQ(IGESUnitName(iuUserDefined), "");
    EXPECT_EQ(IGESUnitName(iuMicroinches), "UIN");
    EXPECT_EQ(IGESVersionName(9), "IGES Version 5.1 [NIST91?]");
    EXPECT_EQ(IGESVersionName(12), "Unknown IGES version flag (12)");
    EXPECT_DOUBLE_EQ(IGESReal("2.5D2"), 250.0);
    EXPECT_DOUBLE_EQ(IGESReal("abc"), 0.0);
}

// A file cut short anywhere, at a record's end or inside one, gives the same outcome whatever its
// line ends (LF, CR LF, CR, none: 80-column records one after another) and read as lines: refused
// with a message that says where the file ends (by the records that are whole) and nothing else on
// the console, or read when only the terminate record is lost. The expected message is worked out
// from the directory's own columns.
TEST(IGESFile, ACutFileSaysWhereItEndsWhateverItsLineEnds) {
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    for (const unsigned Seed : Long ? std::vector<unsigned>{1, 2, 3, 4, 5, 6, 7, 8} : std::vector<unsigned>{1}) {
        std::mt19937 Random(Seed);
        TIGESFile File;
        File.StartLines = {"Cut"};
        const int Entities = 3 + static_cast<int>(Random() % 4);
        for (int K = 0; K < Entities; ++K) {
            if (Random() % 2 == 0) {
                auto& L = *File.Add(std::make_unique<TIGESEntity110>());
                for (double V : {110.0, 1.0 * K, 0.5, 0.25, K + 1.0, 2.0, 3.0}) L.AddRealParameter(V);
                L.EndParameters();
            } else {
                auto& C = static_cast<TIGESEntity106&>(*File.Add(std::make_unique<TIGESEntity106>()));
                TPolyline P;
                for (int I = 0, N = 1 + static_cast<int>(Random() % 12); I < N; ++I) P.AddPoint(I + 0.125, K * 1.5, I * 0.3);
                C.SetPolyline(P);
            }
        }
        const std::vector<std::string> Records = File.SaveToLines("cut.igs");
        std::size_t Count[4] = {};
        for (const std::string& R : Records)
            if (const std::size_t Section = std::string("SGDP").find(R[72]); Section != std::string::npos) ++Count[Section];
        const std::size_t S = Count[0], G = Count[1], D = Count[2];
        // Each entry's last parameter record, from columns 9-16 of its first record and 25-32 of its
        // second.
        std::vector<int> Ends;
        for (std::size_t I = S + G; I < S + G + D; I += 2)
            Ends.push_back(std::stoi(Records[I].substr(8, 8)) + std::stoi(Records[I + 1].substr(24, 8)) - 1);
        // Whole records, and whether a record cut short follows them.
        const auto Expected = [&](std::size_t Whole, bool Partial) -> std::string {
            const std::string At = "cut.igs(" + std::to_string(Whole) + "): IGES file ends ";
            if (Whole == 0 || (Whole <= S && !Partial)) return "cut.igs: Terminate section of IGES file not found";
            if (Whole <= S + G) return At + "before its directory entry section (no terminate record)";
            if (Whole <= S + G + D)
                return At + "inside its directory entry section (no terminate record): the file has " +
                       std::to_string(Whole - S - G) + " directory entry records and no parameter records";
            const int Has = static_cast<int>(Whole - S - G - D);
            for (std::size_t E = 0; E < Ends.size(); ++E)
                if (Ends[E] > Has)
                    return At + "inside its parameter section (no terminate record): directory entry " + std::to_string(2 * E + 1) +
                           " needs parameter records to " + std::to_string(Ends[E]) + ", the file has " + std::to_string(Has);
            return "";
        };
        const std::size_t Bytes = 80 * Records.size();
        std::vector<std::size_t> Cuts;
        for (std::size_t At = 0; At < Bytes; ++At)
            if (Long || At % 80 == 0 || At % 80 == 1 || At % 80 == 40 || At % 80 == 72 || At % 80 == 73 || At % 80 == 79) Cuts.push_back(At);
        for (const std::size_t Cut : Cuts) {
            std::vector<std::string> Lines(Records.begin(), Records.begin() + static_cast<std::ptrdiff_t>(Cut / 80));
            if (Cut % 80 > 0) Lines.push_back(Records[Cut / 80].substr(0, Cut % 80));
            TIGESFile FromLines;
            FromLines.SourceName = "cut.igs";
            std::string Message;
            const std::vector<std::string> Said = ConsoleLinesOf([&] { Message = ErrorOf([&] { FromLines.LoadFromLines(Lines); }); });
            // A refused file says nothing else.
            if (!Message.empty()) EXPECT_TRUE(Said.empty()) << Said[0];
            const std::string Where = "seed " + std::to_string(Seed) + ", cut at " + std::to_string(Cut);
            // Inside the columns of a record's section and number the record's text is whole; inside
            // the terminate record the file reads.
            if (Cut % 80 < 73 && Cut / 80 + 1 < Records.size()) {
                EXPECT_EQ(Message, Expected(Cut / 80, Cut % 80 > 0)) << Where;
                if (Message.empty()) EXPECT_EQ(FromLines.Count(), Entities) << Where;
            }
            if (Cut / 80 + 1 == Records.size()) EXPECT_EQ(Message, "") << Where;
            for (const char* End : {"\n", "\r\n", "\r", ""}) {
                std::string Text;
                for (std::size_t I = 0; I < Lines.size(); ++I) (Text += Lines[I]) += I + 1 < Lines.size() || Cut % 80 == 0 ? End : "";
                const std::string Path = WriteTemp("cut.igs", Text);
                TIGESFile FromFile;
                std::string FileMessage;
                std::vector<std::string> FileSaid =
                    ConsoleLinesOf([&] { FileMessage = ErrorOf([&] { FromFile.LoadFromFile(Path); }); });
                if (FileMessage.starts_with(Path)) FileMessage.replace(0, Path.size(), "cut.igs");
                for (std::string& L : FileSaid)
                    if (L.starts_with(Path)) L.replace(0, Path.size(), "cut.igs");
                EXPECT_EQ(FileMessage, Message) << Where << " line end \"" << PrintableText(End, 10) << "\"";
                EXPECT_EQ(FileSaid, Said) << Where << " line end \"" << PrintableText(End, 10) << "\"";
                if (FileMessage.empty() && Message.empty()) EXPECT_EQ(FromFile.Count(), FromLines.Count()) << Where;
            }
        }
    }
}

// A parameter record number given twice: the copy standing between the records numbered before and
// after it is read, the first when both do (or neither); the record whose own number was damaged is
// missing and the others read as written.
TEST(IGESFile, ARecordNumberGivenTwiceReadsTheCopyInSequence) {
    TIGESFile File;
    for (int E = 0; E < 6; ++E) {
        auto& L = *File.Add(std::make_unique<TIGESEntity110>());
        for (double V : {110.0, double(E), 0.0, 0.0, 1.0, 2.0, 3.0}) L.AddRealParameter(V);
        L.EndParameters();
    }
    const std::vector<std::string> Lines = File.SaveToLines("twice.igs");
    const std::size_t P0 = static_cast<std::size_t>(std::find_if(Lines.begin(), Lines.end(), [](const std::string& L) { return L[72] == 'P'; }) - Lines.begin());
    TIGESFile Held;
    Held.LoadFromLines(Lines);
    const auto Renumbered = [](std::string L, int N) {
        char Number[8];
        std::snprintf(Number, sizeof Number, "%7d", N);
        L.replace(73, 7, Number);
        return L;
    };
    const auto Changed = [](std::string L) {
        L[10] = L[10] == '9' ? '8' : '9';
        return L;
    };
    const struct {
        const char* What;
        std::function<void(std::vector<std::string>&)> Damage;
        int Lost;  // the record (from 0) the damage leaves missing, or -1
    } Cases[] = {
        {"first record again, changed", [&](auto& L) { L.insert(L.begin() + long(P0) + 1, Changed(L[P0])); }, -1},
        {"last record again, changed", [&](auto& L) { L.insert(L.begin() + long(P0) + 6, Changed(L[P0 + 5])); }, -1},
        {"record 2 numbered 4, before 4", [&](auto& L) { L[P0 + 1] = Renumbered(L[P0 + 1], 4); }, 1},
        {"record 5 numbered 2, after 2", [&](auto& L) { L[P0 + 4] = Renumbered(L[P0 + 4], 2); }, 4},
        {"record 1 numbered 6, before 6", [&](auto& L) { L[P0] = Renumbered(L[P0], 6); }, 0},
    };
    for (const auto& C : Cases) {
        std::vector<std::string> Damaged = Lines;
        C.Damage(Damaged);
        TIGESFile Read;
        ConsoleLinesOf([&] { Read.LoadFromLines(Damaged); });
        for (std::size_t K = 0; K < 6; ++K)
            if (int(K) == C.Lost) EXPECT_EQ(Read.ParameterRecord(K), "") << C.What;
            else EXPECT_EQ(Read.ParameterRecord(K), Held.ParameterRecord(K)) << C.What << ": record " << K + 1;
    }
}
