// A DXF drawing exchange file read as its text lines: a forward reader of group-code and value pairs
// with a line cursor, for the DXF import, and writers that append groups, for the DXF export and the
// lines plan. A file is read a block at a time, not held whole. Knows nothing of the document.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Colors.h"

namespace sarnova {

enum TDXFEntityKind : std::uint8_t {
    dekSection,
    dekEndSec,
    dekTable,
    dekLine,
    dekPolyline,
    dekLWPolyline,
    dekCircle,
    dekArc,
    dekText,
    dekInsert,
    dekVertex,
    dekSeqEnd,
    dekLayer,
    dekBlock,
    dek3DFace,
    dekSolid,
    dekPoint,
    dekOther,
};

// The kind of a group-0 value, compared trimmed and upper-cased.
TDXFEntityKind DXFEntityKindOf(std::string_view Name);

// The number of the AutoCAD Color Index nearest to Colour (red in the low byte): the nine named
// colours exactly, any other the nearest of the 255-entry palette, ties to the lower number.
int DXFColorIndex(TColor Colour);

// The general number text of the exchange writers: up to 15 significant digits, no trailing zeros,
// "." always; plain for decimal exponents -3 .. 15, else mantissa "E" exponent (1E-5, 1E20).
std::string DXFNumberText(double Value);

class TDXFFile {
public:
    TDXFFile() = default;
    // The lines read are views into the text the file keeps: not copied or moved.
    TDXFFile(const TDXFFile&) = delete;
    ~TDXFFile();
    TDXFFile& operator=(const TDXFFile&) = delete;

    // The text written, every line ended by CR LF: one string, not a string per line (exports write
    // millions of lines).
    std::string Written;
    // The lines of Written, without their line ends.
    std::vector<std::string> Lines() const;
    // 0-based index of the next line to read.
    int LineIndex = 0;
    // Code and value (untrimmed) of the group read last; the value stays valid until the next group
    // is read, whatever lines are looked at meanwhile.
    int GroupCode = 0;
    std::string_view GroupValue;
    // The name the read errors give; set by LoadFromFile.
    std::string FileName;

    // Console line "DXF: Reading file to memory...", then the file opened and its lines (LF, CR LF or
    // a lone CR) counted. Its text is read a block at a time as the lines are asked for: a drawing of
    // many entities costs a window of its text, not the whole of it.
    void LoadFromFile(const std::filesystem::path& Name);
    // Text to read, held whole, lines as LoadFromFile gives them; the cursor goes to the first line.
    void LoadFromText(std::string Text);
    // The number of lines to read. The drawing ends at its EOF group: once the reading has passed it,
    // the lines after it (a plotter's note, mail text) are no longer counted.
    int LineCount() const { return FTotal; }
    // Line Index (0-based) to read; outside the lines the error "Unexpected end of file". The view is
    // valid until the next line is asked for (GroupValue apart).
    std::string_view LineAt(int Index) {
        if (Index < 0 || Index >= FTotal) FailPastEnd();
        const std::size_t K = static_cast<std::size_t>(Index - FFirst);
        if (Index < FFirst || K + 1 >= FLineStarts.size()) Bring(Index);
        return LineView(static_cast<std::size_t>(Index - FFirst));
    }
    // The text written, through a temporary file renamed over the target.
    void SaveToFile(const std::filesystem::path& Name) const;

    // ---- Reading ----
    // Errors name the file and the 1-based line: "<file>(<line>): <what>", for reading past the last
    // line, a code line that is not an integer and a value that is not a number.

    // The group at LineIndex; LineIndex advances by 2; progress goes to the console.
    void ReadGroup();
    int ReadCode();
    // ReadGroup until the code is Code (at least one group); returns the value.
    std::string_view ReadUntilCode(int Code);
    std::string_view NextEntityName() { return ReadUntilCode(0); }
    TDXFEntityKind NextEntityKind();
    TDXFEntityKind EntityKind() const { return DXFEntityKindOf(GroupValue); }
    // Group-0 values until one equals Name (letter case ignored): true; false at the end of the file.
    bool FindValue(std::string_view Name);
    // The SECTION whose name group equals Name (letter case ignored); with FirstOnly, only when that
    // is the next section.
    bool FindSection(std::string_view Name, bool FirstOnly = false);
    // FindSection "ENTITIES"; without one the cursor goes back to the first line.
    bool FindEntitiesSection();
    // Without moving: the next group-0 line's value is Name (exact case).
    bool PeekEntityIs(std::string_view Name);
    // Without moving: the next group-0 line's value, trimmed; none when the lines end after a whole
    // group before one (a file that ends without its EOF group). Lines that end inside a group raise
    // "Unexpected end of file".
    std::optional<std::string_view> PeekEntityName();
    // A read went past the last line ("Unexpected end of file" was raised).
    bool RanPastEnd() const { return FRanPastEnd; }
    bool NextIsSeqEnd() { return PeekEntityIs("SEQEND"); }
    bool NextIsEndSec() { return PeekEntityIs("ENDSEC"); }
    // Without moving, just after an entity's group 0: its common groups (those before its first
    // coordinate) hold 67 = 1, the entity lies in paper space.
    bool InPaperSpace();
    // Without moving, just after an entity's group 0: its handle (group 5 among its common groups),
    // trimmed; empty when it has none. Valid as LineAt's lines are.
    std::string_view EntityHandle();
    // Without moving: Word stands anywhere in the text (a search of its bytes, quicker than going
    // through its lines).
    bool HoldsText(std::string_view Word);
    // Without moving: the line at LineIndex is a group code 0.
    bool AtEntityStart();
    bool Eof() const { return LineIndex >= LineCount(); }
    void Reset() { LineIndex = 0; }
    std::string_view Value() const { return GroupValue; }
    double ValueAsFloat() const;
    int ValueAsInteger() const;

    // ---- Writing ----
    // Code "%3d", then Text.
    void WriteString(int Code, std::string_view Text);
    // A blank and the code, then the value.
    void WriteInteger(int Code, int Value);
    void WriteFloat(int Code, double Value);
    void WriteColor(int Code, TColor Colour) { WriteInteger(Code, DXFColorIndex(Colour)); }
    void BeginEntity(std::string_view Name);
    void BeginSection(std::string_view Name);
    void EndSection() { WriteString(0, "ENDSEC"); }
    void WriteEOF() { WriteString(0, "EOF"); }

private:
    [[noreturn]] void Fail(int Line, const std::string& What) const;
    // "Unexpected end of file", naming the line after the last one: where the file ended too early.
    [[noreturn]] void FailPastEnd() const;
    // Line K of the window, without its end.
    std::string_view LineView(std::size_t Index) const {
        std::size_t Start = FLineStarts[Index], End = FLineStarts[Index + 1];
        // Without its end: LF, CR LF or a lone CR (none after the last line).
        if (End > Start && FText[End - 1] == '\n') --End;
        if (End > Start && FText[End - 1] == '\r') --End;
        return std::string_view(FText.data() + Start, End - Start);
    }
    void WriteCode(int Code, bool Padded);
    void WriteLine(std::string_view Text);
    void WriteUpperCaseLine(std::string_view Text);
    void ReportProgress();

    // Brings line Index (within the lines) into the window: the window moves on through the file,
    // or goes back to the nearest mark before the line.
    void Bring(int Index);
    // Appends the next block of the file to the window, dropping the lines before its last complete
    // one; false at the end of the file.
    bool ReadBlock();
    // Finds the line ends in the window's text not searched yet.
    void FindLines();
    // Notes the lines from Known up to the window's last: their marks, and an EOF group's end.
    void NoteNewLines(std::size_t From);
    // GroupValue held apart from the window's text, which is about to change.
    void KeepGroupValue();

    struct TCloseFile {
        void operator()(std::FILE* F) const { std::fclose(F); }
    };

    int LastProgress = -1;
    // Lines [ProgressFrom, ProgressUntil) give LastProgress: no need to work it out again there.
    int ProgressFrom = 0, ProgressUntil = 0;
    // The window: bytes [FTextAt, FTextAt + FText.size()) of the text, the whole of it for a text
    // loaded as such; of a file, a block or two.
    std::string FText;
    std::uint64_t FTextAt = 0;
    mutable bool FRanPastEnd = false;
    // The file whose text the window shows; null for a text held whole.
    std::unique_ptr<std::FILE, TCloseFile> FFile;
    // The window reaches the end of the text.
    bool FAtEnd = true;
    // The bytes read at a time: a block, or the file's size when it is smaller.
    std::size_t FBlockBytes = std::size_t{1} << 16;
    // The number of the window's first line, where each of its complete lines starts in FText, and
    // where the last of them ends (line end included): four bytes a line, where a view of each would
    // take sixteen (most lines of a drawing are shorter than that).
    int FFirst = 0;
    std::vector<std::uint32_t> FLineStarts{0};
    int FTotal = 0;
    // The lines whose starts have been found once (marked, searched for the EOF group): the window
    // goes back over them without doing that again.
    int FKnown = 0;
    // Where line k * MarkStep starts in the text, for the lines found so far: the window goes back
    // to the mark before the line asked for.
    static constexpr int MarkStep = 4096;
    std::vector<std::uint64_t> FMarks;
    // GroupValue's text once the window has moved on from it.
    std::string FHeldValue;
};

}  // namespace sarnova
