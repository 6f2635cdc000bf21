// Series as text blocks, series files and XML.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/Errors.h"
#include "foundation/TextFile.h"
#include "controls/VkGraphCore.h"
#include "controls/XML.h"
#include "controls/XMLStream.h"

namespace sarnova {
namespace {

std::filesystem::path TempFile(const std::string& Name) {
    // Builds a path in the system temp directory with a shared prefix, so every test file can be
    // found again by name and removed at the end of its test.
    return std::filesystem::temp_directory_path() / ("sarnova-series-" + Name);
}

std::string ReadFile(const std::filesystem::path& Path) {
    // Reads in binary mode, so CR LF pairs come back unchanged and can be compared byte for byte
    // with the expected text.
    std::ifstream In(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& Path, const std::string& Text) {
    // Writes in binary mode, so a test's bare "\n" line ends reach the file as given and are not
    // turned into CR LF.
    std::ofstream(Path, std::ios::binary) << Text;
}

// Gives every field the text block stores a value other than its default, with a negative
// fractional X and a large Y, so each line of HullBlock checks its own formatting.
void FillHull(TVkSeries& S) {
    S.SetName("Hull");
    S.Tag = 3;
    S.SetColor(clBtnFace);
    S.SetLineWidth(2);
    S.SetPointType(ptCircle);
    S.AddXY(1.5, -2.25);
    S.AddXY(0, 1000000);
}

// The exact output of SaveToText for FillHull's series: one Key=Value line each for name, tag,
// color, line width, point type and point count, then one "X Y" line per point with six decimals,
// every line ending in CR LF.
const char* const HullBlock =
    "Name=Hull\r\nTag=3\r\nColor=-16777201\r\nLineWidth=2\r\nPointType=1\r\nNumPoints=2\r\n"
    "1.500000 -2.250000\r\n0.000000 1000000.000000\r\n";

TEST(SeriesText, BlockIsWrittenExactly) {
    TVkSeries S;
    FillHull(S);
    TTextWriter Out;
    S.SaveToText(Out);
    EXPECT_EQ(Out.Text(), HullBlock);
}

TEST(SeriesText, ReadsByLineOrderWithLfOrCrLf) {
    std::string Lf = HullBlock;
    // Drops the CR of each CR LF pair to make an LF-only copy; both forms must load to the same
    // series and save back to the CR LF block.
    for (std::size_t P; (P = Lf.find("\r\n")) != std::string::npos;) Lf.erase(P, 1);
    for (const std::string& Text : {std::string(HullBlock), Lf}) {
        TVkSeriesList List;
        TVkSeries& S = List.AddNew("S");
        // This extra point must not survive the load: the saved block lists just the two points
        // read.
        S.AddXY(7, 7);
        TTextReader In(Text);
        S.LoadFromText(In);
        TTextWriter Out;
        S.SaveToText(Out);
        EXPECT_EQ(Out.Text(), HullBlock);
        // The extents come from the loaded points alone, X over 0 .. 1.5 and Y over -2.25 ..
        // 1000000.
        EXPECT_EQ(S.GetExtents(), (TGraphExtents{0, -2.25, 1.5, 1000000}));
    }
    // The keys are not compared; a name keeps everything after the first "=", cut to 255 bytes.
    const std::string Long(300, 'n');
    // "a=b" survives whole because only the first "=" splits key from value, and the 300-byte name
    // comes back as its first 255 bytes.
    const std::pair<std::string, std::string> Names[] = {{"a=b", "a=b"}, {Long, Long.substr(0, 255)}};
    for (const auto& [Written, Read] : Names) {
        // Every key differs from the written ones and the point line has trailing words; reading
        // goes by line position, so 255 is taken as the color and only the first two numbers of
        // the point line count.
        TTextReader In("Label=" + Written + "\nT=0\nC=255\nW=1\nP=0\nN=1\n4 5 rest of line\n");
        TVkSeries S;
        S.LoadFromText(In);
        EXPECT_EQ(S.GetName(), Read);
        EXPECT_EQ(S.GetColor(), clRed);
        EXPECT_EQ(S.GetPoint(0).GetY(), 5);
    }
}

TEST(SeriesText, DamagedBlocksChangeNothing) {
    struct Case {
        const char* Text;
        const char* Message;
    };
    // The cases break a block at different stages: a non-numeric tag, a non-numeric coordinate, a
    // point count beyond the lines present, and a block that ends after two lines; each must throw
    // EError with its message.
    const Case Cases[] = {
        {"Name=X\nTag=x\nColor=0\nLineWidth=0\nPointType=0\nNumPoints=0\n", "'x' is not a valid integer value"},
        {"Name=X\nTag=0\nColor=0\nLineWidth=0\nPointType=0\nNumPoints=2\n1 2\n3 abc\n", "I/O Result 106"},
        {"Name=X\nTag=0\nColor=0\nLineWidth=0\nPointType=0\nNumPoints=2000000000\n1 2\n", "I/O Result 100"},
        {"Name=X\nTag=0\n", "'' is not a valid integer value"},
    };
    for (const Case& C : Cases) {
        TVkSeriesList List;
        TVkSeries& S = List.AddNew("Keep");
        S.AddXY(1, 1);
        TTextReader In(C.Text);
        try {
            S.LoadFromText(In);
            // Reached only when LoadFromText did not throw, which fails the case.
            ADD_FAILURE() << C.Text;
        } catch (const EError& E) {
            EXPECT_EQ(std::string(E.what()), C.Message);
        }
        // After each failure the series keeps its earlier name and its single point, so a load
        // must change nothing until the whole block has been read.
        EXPECT_EQ(S.GetName(), "Keep");
        EXPECT_EQ(S.Count(), 1);
    }
}

TEST(SeriesFile, RoundTripAndHeader) {
    const auto Path = TempFile("round.txt");
    TVkSeries S;
    FillHull(S);
    S.SaveToFile(Path);
    // SaveToFile writes the "[TVkSeries]" header line and then the same block SaveToText gives.
    EXPECT_EQ(ReadFile(Path), std::string("[TVkSeries]\r\n") + HullBlock);

    TVkSeriesList List;
    TVkSeries& Back = List.AddNew("Other");
    // Loading into a series that belongs to a list also updates the list's extents, as MaxY shows.
    Back.LoadFromFile(Path);
    EXPECT_EQ(Back.Tag, 3);
    EXPECT_EQ(Back.GetColor(), clBtnFace);
    EXPECT_EQ(Back.GetPointType(), ptCircle);
    EXPECT_EQ(List.GetExtents().MaxY, 1000000);
    const auto Again = TempFile("again.txt");
    Back.SaveToFile(Again);
    // Saving the loaded series must give the identical file, so no field is lost or reformatted on
    // the way.
    EXPECT_EQ(ReadFile(Again), ReadFile(Path));

    // The header's letter case does not matter; its text does.
    WriteFile(Path, "[tvkseries]\nName=Lower\nTag=0\nColor=0\nLineWidth=0\nPointType=0\nNumPoints=0\n");
    Back.LoadFromFile(Path);
    EXPECT_EQ(Back.GetName(), "Lower");
    // A header naming another class is refused with an EError that names the file, and the series
    // keeps the name from the previous load.
    WriteFile(Path, "[TVkAxis]\nName=Wrong\n");
    try {
        Back.LoadFromFile(Path);
        ADD_FAILURE();
    } catch (const EError& E) {
        EXPECT_EQ(std::string(E.what()), "File " + Path.string() + " does not contain a TVkSeries");
    }
    EXPECT_EQ(Back.GetName(), "Lower");
    std::filesystem::remove(Path);
    std::filesystem::remove(Again);
    // With the file removed, loading must throw EInOutError rather than return quietly.
    EXPECT_THROW(Back.LoadFromFile(Path), EInOutError);
}

// Only upper-case SERIES elements become series, while DATAPOINT is matched in any case and NOTE
// and comments are passed over; "1,5" reads as 1.5, a missing Name gives "ASeries", and
// "BigSquare" and "x" map to the square and to no marker.
const char* const ChartXml = R"(<?xml version="1.0"?>
<CHART>
  <SERIES Name="A" Tag="4" Color="clRed" LineWidth="2" Marker="circle">
    <DATAPOINT X="1,5" Y="2"/>
    <!-- lower-case points count -->
    <datapoint x="3" y="-4.25"/>
    <NOTE X="9" Y="9"/>
  </SERIES>
  <series Name="skipped"/>
  <SERIES Marker="BigSquare" Color="$00FF8000"/>
  <SERIES Marker="x"/>
</CHART>
)";

TEST(SeriesXml, ListReadsSeriesChildren) {
    TXMLDocument Document;
    Document.LoadXML(ChartXml);
    TVkGraphCore Graph;
    // The "Old" series must be gone afterwards: the load replaces the list's content, leaving
    // exactly the three series read.
    Graph.GetSeriesList().AddNew("Old");
    TXMLElement Root(*Document.GetDocumentElement());
    Graph.GetSeriesList().LoadFromXML(Root);
    const TVkSeriesList& List = Graph.GetSeriesList();
    ASSERT_EQ(List.Count(), 3);
    const TVkSeries& A = List.GetSeries(0);
    EXPECT_EQ(A.GetName(), "A");
    EXPECT_EQ(A.Tag, 4);
    EXPECT_EQ(A.GetColor(), clRed);
    EXPECT_EQ(A.GetLineWidth(), 2);
    EXPECT_EQ(A.GetPointType(), ptCircle);
    ASSERT_EQ(A.Count(), 2);
    EXPECT_EQ(A.GetPoint(0).GetX(), 1.5);
    EXPECT_EQ(A.GetPoint(1).GetY(), -4.25);
    EXPECT_EQ(List.GetSeries(1).GetPointType(), ptSquare);
    EXPECT_EQ(List.GetSeries(1).GetColor(), 0x00FF8000);
    EXPECT_EQ(List.GetSeries(2).GetPointType(), ptNone);
    EXPECT_EQ(List.GetSeries(2).GetName(), "ASeries");
    // No update bracket is left open, and the Y axis already holds the smallest loaded Y.
    EXPECT_FALSE(List.GetUpdating());
    EXPECT_EQ(Graph.GetYAxis().DataMin, -4.25);
}

TEST(SeriesXml, DamagedSeriesLeaveTheListAsItWas) {
    // A DATAPOINT without Y, a Y that is not a number, and a fractional Tag; each must throw
    // EError with the message given.
    const std::pair<const char*, const char*> Cases[] = {
        {R"(<C><SERIES Name="N"><DATAPOINT X="1"/></SERIES></C>)", "XMLStream.AttibuteByName - Attibute Y not found"},
        {R"(<C><SERIES><DATAPOINT X="1" Y="one"/></SERIES></C>)", "Unable to convert string to number (one)"},
        {R"(<C><SERIES Tag="1.5"/></C>)", "'1.5' is not a valid integer value"},
    };
    for (auto [Xml, Message] : Cases) {
        TXMLDocument Document;
        Document.LoadXML(Xml);
        TVkSeriesList List;
        List.AddNew("Kept").AddXY(1, 2);
        TXMLElement Root(*Document.GetDocumentElement());
        try {
            List.LoadFromXML(Root);
            ADD_FAILURE() << Xml;
        } catch (const EError& E) {
            EXPECT_EQ(std::string(E.what()), Message);
        }
        // The list still holds just its earlier series, so a failed load leaves neither a
        // half-read list nor an open bracket.
        ASSERT_EQ(List.Count(), 1);
        EXPECT_EQ(List.GetSeries(0).GetName(), "Kept");
        EXPECT_FALSE(List.GetUpdating());
    }
}

TEST(SeriesXml, WritesAttributesOnlyWhereSet) {
    TVkSeries Plain;
    TXMLOutputStream Out;
    Plain.SaveToXML(Out);
    // Only attributes follow, each led by a space, for a tag the caller opens; tag, line width and
    // marker are left out at their defaults.
    EXPECT_EQ(Out.Text(), R"( Name="ASeries" Color="clBlack")");
    TVkSeries Full;
    FillHull(Full);
    TXMLOutputStream FullOut;
    Full.SaveToXML(FullOut);
    EXPECT_EQ(FullOut.Text(), R"( Name="Hull" Tag="3" Color="clBtnFace" LineWidth="2" Marker="Circle")");
}

TEST(SeriesXml, ListRoundTripsByteForByte) {
    TVkSeriesList List;
    // The name holds every character XML must escape, and the points need exponent form and twelve
    // integer digits, so the round trip covers escaping and number text.
    TVkSeries& A = List.AddNew("Area <m2> & \"x\"");
    A.SetColor(RGBColor(1, 2, 3));
    A.SetPointType(ptTriangle);
    A.AddXY(0.1, 1e-7);
    A.AddXY(-2.5, 123456789012.5);
    List.AddNew("B");
    TXMLOutputStream Out;
    Out.Write("<CHART>\n");
    List.SaveToXML(Out);
    Out.Write("</CHART>\n");
    // A color with no constant name is written in hex, RGBColor(1, 2, 3) as "$00030201", and a
    // series without points closes its tag with "/>".
    EXPECT_EQ(Out.Text(),
              "<CHART>\n"
              "<SERIES Name=\"Area &lt;m2&gt; &amp; &quot;x&quot;\" Color=\"$00030201\" Marker=\"Triangle\">\n"
              "  <DATAPOINT X=\"0.1\" Y=\"1E-7\"/>\n"
              "  <DATAPOINT X=\"-2.5\" Y=\"123456789012.5\"/>\n"
              "</SERIES>\n"
              "<SERIES Name=\"B\" Color=\"clBlack\"/>\n"
              "</CHART>\n");

    const auto Path = TempFile("chart.xml");
    // Through a file and a fresh list, the saved XML must load and write again to the identical
    // text.
    Out.SaveToFile(Path);
    TXMLDocument Document;
    Document.Load(Path);
    std::filesystem::remove(Path);
    TVkSeriesList Back;
    TXMLElement Root(*Document.GetDocumentElement());
    Back.LoadFromXML(Root);
    TXMLOutputStream Again;
    Again.Write("<CHART>\n");
    Back.SaveToXML(Again);
    Again.Write("</CHART>\n");
    EXPECT_EQ(Again.Text(), Out.Text());
}

TEST(XmlElement, ReadsAttributesAndRebindsItsChildReader) {
    TXMLDocument Document;
    Document.LoadXML("<R a='1' B=\"2\"><First/><Second/></R>");
    TXMLElement Root(*Document.GetDocumentElement());
    EXPECT_EQ(Root.GetTagName(), "R");
    // Attribute names match without regard to case: "b" finds "B" and "A" finds "a".
    EXPECT_TRUE(Root.HasAttribute("b"));
    EXPECT_FALSE(Root.HasAttribute("c"));
    EXPECT_EQ(AttibuteByName(Root, "A").Value, "1");
    // Attributes are indexed from 0 in written order, so index 2 of two throws.
    EXPECT_EQ(Root.GetAttribute(1).Name, "B");
    EXPECT_THROW(Root.GetAttribute(2), EError);
    // GetChild returns one shared child reader that each call rebinds, so Child shows "Second"
    // after GetChild(1).
    TXMLElement& Child = Root.GetChild(0);
    EXPECT_EQ(Child.GetTagName(), "First");
    Root.GetChild(1);
    EXPECT_EQ(Child.GetTagName(), "Second");
    EXPECT_THROW(Root.GetChild(2), EError);
}

TEST(XmlDocument, RefusesMalformedText) {
    std::string Nested;
    for (int I = 0; I < 300; ++I) Nested += "<a>";
    // Mismatched tags, plain text, empty text and 300 nested opening tags must all be refused.
    for (const std::string& Text : {std::string("<a><b></a>"), std::string("no xml"), std::string(""), Nested}) {
        TXMLDocument Document;
        try {
            Document.LoadXML(Text);
            ADD_FAILURE() << Text;
        } catch (const EError& E) {
            // rfind at position 0 tests only that the message starts with the prefix.
            EXPECT_EQ(std::string(E.what()).rfind("XML.LoadXML - ", 0), 0u) << E.what();
        }
        // A refused text leaves the document without a root element.
        EXPECT_EQ(Document.GetDocumentElement(), nullptr);
    }
}

}  // namespace
}  // namespace sarnova
