#include "exchange/DXFFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>

#include "exchange/ExchangeText.h"
#include "foundation/TextUtils.h"
#include "foundation/Console.h"
#include "foundation/Errors.h"
#include "foundation/TextFile.h"

namespace sarnova {

namespace {

bool SameText(std::string_view A, std::string_view B) {
    if (A.size() != B.size()) return false;
    for (std::size_t I = 0; I < A.size(); ++I) {
        char X = A[I], Y = B[I];
        if (X >= 'a' && X <= 'z') X = static_cast<char>(X - 32);
        if (Y >= 'a' && Y <= 'z') Y = static_cast<char>(Y - 32);
        if (X != Y) return false;
    }
    return true;
}

struct TRGB {
    int R, G, B;
};

// The AutoCAD Color Index: 1 to 9 named, 10 to 249 the hue wheel in 24 steps of 15 degrees, each a
// full and a half-tinted colour at five intensities, 250 to 255 greys. Entry 0 is unused.
std::array<TRGB, 256> MakePalette() {
    std::array<TRGB, 256> P{};
    const TRGB Named[] = {{0, 0, 0},     {255, 0, 0},   {255, 255, 0},   {0, 255, 0},     {0, 255, 255},
                          {0, 0, 255},   {255, 0, 255}, {255, 255, 255}, {128, 128, 128}, {192, 192, 192}};
    for (int I = 0; I < 10; ++I) P[static_cast<std::size_t>(I)] = Named[I];
    const int Intensity[] = {255, 204, 153, 127, 76};
    for (int Hue = 0; Hue < 24; ++Hue) {
        // Fractions of red, green and blue on the wheel: a ramp of quarter steps between primaries.
        const int Sector = Hue / 4, Step = Hue % 4;
        double F[3] = {0, 0, 0};
        const double Up = Step / 4.0, Down = 1.0 - Step / 4.0;
        switch (Sector) {
            case 0: F[0] = 1; F[1] = Up; break;    // red to yellow
            case 1: F[0] = Down; F[1] = 1; break;  // yellow to green
            case 2: F[1] = 1; F[2] = Up; break;    // green to cyan
            case 3: F[1] = Down; F[2] = 1; break;  // cyan to blue
            case 4: F[2] = 1; F[0] = Up; break;    // blue to magenta
            default: F[0] = 1; F[2] = Down; break; // magenta to red
        }
        for (int Level = 0; Level < 5; ++Level) {
            const int I = Intensity[Level];
            auto Full = [&](double X) { return static_cast<int>(I * X); };
            auto Tint = [&](double X) { return static_cast<int>(I * (0.5 + 0.5 * X)); };
            const std::size_t Index = static_cast<std::size_t>(10 + Hue * 10 + Level * 2);
            P[Index] = {Full(F[0]), Full(F[1]), Full(F[2])};
            P[Index + 1] = {Tint(F[0]), Tint(F[1]), Tint(F[2])};
        }
    }
    const int Greys[] = {51, 91, 132, 173, 214, 255};
    for (int I = 0; I < 6; ++I) P[static_cast<std::size_t>(250 + I)] = {Greys[I], Greys[I], Greys[I]};
    return P;
}

}  // namespace

TDXFEntityKind DXFEntityKindOf(std::string_view Name) {
    static const std::pair<const char*, TDXFEntityKind> Kinds[] = {
        {"SECTION", dekSection}, {"ENDSEC", dekEndSec}, {"TABLE", dekTable},   {"LINE", dekLine},
        {"POLYLINE", dekPolyline}, {"LWPOLYLINE", dekLWPolyline}, {"CIRCLE", dekCircle}, {"ARC", dekArc},
        {"TEXT", dekText},       {"INSERT", dekInsert},  {"VERTEX", dekVertex}, {"SEQEND", dekSeqEnd},
        {"LAYER", dekLayer},     {"BLOCK", dekBlock},    {"3DFACE", dek3DFace}, {"SOLID", dekSolid},
        {"POINT", dekPoint}};
    const std::string_view Trimmed = TrimmedView(Name);
    for (const auto& [Text, Kind] : Kinds)
        if (SameText(Trimmed, Text)) return Kind;
    return dekOther;
}

int DXFColorIndex(TColor Colour) {
    static const std::array<TRGB, 256> Palette = MakePalette();
    const auto C = static_cast<std::uint32_t>(Colour);
    const int R = static_cast<int>(C & 0xFF), G = static_cast<int>((C >> 8) & 0xFF),
              B = static_cast<int>((C >> 16) & 0xFF);
    for (int I = 1; I <= 9; ++I) {
        const TRGB& E = Palette[static_cast<std::size_t>(I)];
        if (E.R == R && E.G == G && E.B == B) return I;
    }
    double Best = 1e34;
    int Result = 7;
    for (int I = 1; I <= 255; ++I) {
        const TRGB& E = Palette[static_cast<std::size_t>(I)];
        const double D = double(E.R - R) * (E.R - R) + double(E.G - G) * (E.G - G) + double(E.B - B) * (E.B - B);
        if (D < Best) {
            Best = D;
            Result = I;
        }
    }
    return Result;
}

std::string DXFNumberText(double Value) { return FloatToStrWithPoint(Value); }

// ---- File ----

namespace {

// The file is read in blocks of this size: small beside the drawings that matter, large enough to
// read fast. The window holds up to two blocks and the starts of their lines while the drawing's
// entities are made: at 64 KB that is a few hundred KB less than larger blocks would hold, read as fast.
constexpr std::size_t DxfBlock = std::size_t{1} << 16;

// The UTF-8 byte-order mark some editors put at the start of a text file.
constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

}  // namespace

TDXFFile::~TDXFFile() = default;

void TDXFFile::LoadFromFile(const std::filesystem::path& Name) {
    if (GConsole) GConsole->WriteLine("DXF: Reading file to memory...");
    FileName = Name.string();
    FFile.reset(OpenFileToRead(FileName));
    std::error_code Ignored;
    const std::uint64_t Size = std::filesystem::file_size(Name, Ignored);
    if (Size >= UINT32_MAX) throw EInOutError(FileName + ": the file is too large to read (4 GB or more)");
    FBlockBytes = ReadBufferBytes(Size, DxfBlock);
    char Head[18] = {};
    const std::size_t Got = std::fread(Head, 1, sizeof Head, FFile.get());
    // Binary DXF opens with this sentinel (then CR LF, SUB and NUL).
    if (std::string_view(Head, Got) == "AutoCAD Binary DXF") throw EInOutError(FileName + ": binary DXF is not supported");
    const std::size_t Lines = CountFileLines(FileName, DxfBlock);
    if (Lines >= INT_MAX) throw EInOutError(FileName + ": the file is too large to read (4 GB or more)");
    // A UTF-8 byte-order mark before the first group code is no part of it.
    const std::size_t Bom = std::string_view(Head, Got).starts_with(Utf8Bom) ? Utf8Bom.size() : 0;
    if (std::fseek(FFile.get(), static_cast<long>(Bom), SEEK_SET) != 0) FailPastEnd();
    FText.clear();
    FTextAt = Bom;
    FAtEnd = false;
    FFirst = FKnown = 0;
    FLineStarts.assign(1, 0);
    FMarks.clear();
    FTotal = static_cast<int>(Lines);
    LineIndex = 0;
    LastProgress = -1;
    ProgressFrom = ProgressUntil = 0;
}

void TDXFFile::LoadFromText(std::string Text) {
    if (Text.size() >= UINT32_MAX) throw EInOutError(FileName + ": the file is too large to read (4 GB or more)");
    // Binary DXF opens with this sentinel (then CR LF, SUB and NUL).
    if (Text.starts_with("AutoCAD Binary DXF")) throw EInOutError(FileName + ": binary DXF is not supported");
    if (Text.starts_with(Utf8Bom)) Text.erase(0, Utf8Bom.size());
    FFile.reset();
    FText = std::move(Text);
    FTextAt = 0;
    FAtEnd = true;
    FFirst = FKnown = 0;
    FLineStarts.assign(1, 0);
    FMarks.clear();
    FTotal = INT_MAX;
    FindLines();
    FTotal = std::min(FTotal, static_cast<int>(FLineStarts.size()) - 1);
    LineIndex = 0;
    LastProgress = -1;
    ProgressFrom = ProgressUntil = 0;
}

void TDXFFile::FindLines() {
    const char* const Begin = FText.data();
    const std::size_t N = FText.size(), Before = FLineStarts.size();
    const std::size_t From = FLineStarts.back();
    // Lines ended by LF or CR LF, found a whole line at a time; a CR elsewhere (a lone CR ends a line
    // too, as old Macintosh files have it) sends the text to the byte-by-byte search below.
    std::size_t CrLfs = 0;
    for (const char* P = Begin + From;;) {
        const void* Lf = std::memchr(P, '\n', static_cast<std::size_t>(Begin + N - P));
        if (!Lf) break;
        const char* End = static_cast<const char*>(Lf);
        CrLfs += End > Begin + From && End[-1] == '\r';
        P = End + 1;
        FLineStarts.push_back(static_cast<std::uint32_t>(P - Begin));
    }
    const std::size_t Searched = FLineStarts.back();
    const bool LoneCr = std::memchr(Begin + From, '\r', Searched - From) &&
                        static_cast<std::size_t>(std::count(Begin + From, Begin + Searched, '\r')) != CrLfs;
    // A CR at the end of what the window holds: its LF, if any, is still in the file.
    const bool CrLast = N > Searched && Begin[N - 1] == '\r' && std::memchr(Begin + Searched, '\r', N - Searched) == Begin + N - 1;
    if (LoneCr || (std::memchr(Begin + Searched, '\r', N - Searched) && !CrLast)) {
        FLineStarts.resize(Before);
        for (std::size_t I = From; I < N; ++I) {
            const char C = Begin[I];
            if (C != '\n' && C != '\r') continue;
            if (C == '\r' && I + 1 == N && !FAtEnd) break;
            if (C == '\r' && I + 1 < N && Begin[I + 1] == '\n') ++I;
            FLineStarts.push_back(static_cast<std::uint32_t>(I + 1));
        }
    } else if (CrLast && FAtEnd) {
        FLineStarts.push_back(static_cast<std::uint32_t>(N));
    }
    // The last line of the text needs no end.
    if (FAtEnd && FLineStarts.back() < N) FLineStarts.push_back(static_cast<std::uint32_t>(N));
    NoteNewLines(Before - 1);
}

void TDXFFile::NoteNewLines(std::size_t From) {
    const std::size_t Lines = FLineStarts.size() - 1;
    for (std::size_t K = std::max<std::size_t>(From, static_cast<std::size_t>(FKnown - FFirst)); K < Lines; ++K) {
        const int Line = FFirst + static_cast<int>(K);
        if (Line % MarkStep == 0) FMarks.push_back(FTextAt + FLineStarts[K]);
        FKnown = Line + 1;
        // The drawing ends at its EOF group: whatever follows (a plotter's note, mail text) is no part of it.
        if (Line % 2 == 1 && K > 0 && TrimmedView(LineView(K)) == "EOF" && TrimmedView(LineView(K - 1)) == "0") {
            FTotal = std::min(FTotal, Line + 1);
            FAtEnd = true;
            return;
        }
    }
}

void TDXFFile::KeepGroupValue() {
    if (GroupValue.data() >= FText.data() && GroupValue.data() < FText.data() + FText.size()) {
        FHeldValue.assign(GroupValue);
        GroupValue = FHeldValue;
    }
}

bool TDXFFile::ReadBlock() {
    if (FAtEnd || !FFile) return false;
    KeepGroupValue();
    // The window keeps its last complete line (the EOF group is found across two lines) and what
    // follows it.
    const std::size_t Lines = FLineStarts.size() - 1;
    const std::size_t Keep = Lines > 0 ? Lines - 1 : 0;
    const std::uint32_t Drop = FLineStarts[Keep];
    FText.erase(0, Drop);
    FTextAt += Drop;
    FLineStarts.erase(FLineStarts.begin(), FLineStarts.begin() + static_cast<std::ptrdiff_t>(Keep));
    for (std::uint32_t& S : FLineStarts) S -= Drop;
    FFirst += static_cast<int>(Keep);
    const std::size_t Had = FText.size();
    FText.resize(Had + FBlockBytes);
    const std::size_t Got = std::fread(FText.data() + Had, 1, FBlockBytes, FFile.get());
    FText.resize(Had + Got);
    if (Got < FBlockBytes) FAtEnd = true;
    return true;
}

void TDXFFile::Bring(int Index) {
    if (Index < FFirst) {
        // Back to the mark before the line; its lines are found again from there.
        KeepGroupValue();
        const std::size_t Mark = static_cast<std::size_t>(Index / MarkStep);
        FTextAt = FMarks[Mark];
        FFirst = static_cast<int>(Mark) * MarkStep;
        FText.clear();
        FLineStarts.assign(1, 0);
        FAtEnd = false;
        if (std::fseek(FFile.get(), static_cast<long>(FTextAt), SEEK_SET) != 0) FailPastEnd();
    }
    while (static_cast<std::size_t>(Index - FFirst) + 1 >= FLineStarts.size()) {
        if (!ReadBlock()) {
            // The file ends before the lines counted at the start (it was cut meanwhile).
            FTotal = std::min(FTotal, FFirst + static_cast<int>(FLineStarts.size()) - 1);
            FailPastEnd();
        }
        FindLines();
        if (Index >= FTotal) FailPastEnd();
    }
}

void TDXFFile::SaveToFile(const std::filesystem::path& Name) const {
    ReplaceFileText(Name, Written, "Cannot write file \"" + Name.string() + "\"");
}

std::vector<std::string> TDXFFile::Lines() const {
    std::vector<std::string> Result;
    for (std::size_t Begin = 0; Begin < Written.size();) {
        const std::size_t End = std::min(Written.find("\r\n", Begin), Written.size());
        Result.emplace_back(Written, Begin, End - Begin);
        Begin = End + 2;
    }
    return Result;
}

// ---- Reading ----

void TDXFFile::Fail(int Line, const std::string& What) const {
    // What quotes the file, which may hold anything: printable text only.
    throw EInOutError(FileName + "(" + std::to_string(Line) + "): " + PrintableText(What, 200));
}

void TDXFFile::FailPastEnd() const {
    FRanPastEnd = true;
    Fail(LineCount() + 1, "Unexpected end of file");
}

void TDXFFile::ReportProgress() {
    if (!GConsole || LineCount() == 0) return;
    // The percentage grows with the line: it stays the same until a little before the next whole
    // percent (the margin covers the float rounding), so most groups skip the division.
    if (LineIndex >= ProgressFrom && LineIndex < ProgressUntil) return;
    const float Percent = static_cast<float>(LineIndex) / static_cast<float>(LineCount()) * 100.0f;
    const int Value = TruncSingle(Percent);
    ProgressFrom = LineIndex;
    ProgressUntil = static_cast<int>(double(Value + 1) * LineCount() / 100.0 * (1 - 1e-6)) - 2;
    // Only changes are passed on: a progress bar redrawn for every group would cost more than reading.
    if (Value == LastProgress) return;
    LastProgress = Value;
    GConsole->Progress(Value);
}

namespace {

// A group code as files write it, up to four digits with blanks around them, read without the
// general integer reader (signs, hexadecimal, tabs); anything else is left to that reader.
bool PlainGroupCode(std::string_view Line, int& Code) {
    const std::size_t N = Line.size();
    std::size_t I = 0;
    while (I < N && Line[I] == ' ') ++I;
    const std::size_t First = I;
    int Value = 0;
    while (I < N && I - First < 4 && Line[I] >= '0' && Line[I] <= '9') Value = Value * 10 + (Line[I++] - '0');
    if (I == First) return false;
    while (I < N && Line[I] == ' ') ++I;
    if (I != N) return false;
    Code = Value;
    return true;
}

}  // namespace

void TDXFFile::ReadGroup() {
    const std::string_view CodeLine = LineAt(LineIndex);
    int Code = 0;
    if (!PlainGroupCode(CodeLine, Code) && !TryStrToInt(TrimmedView(CodeLine), Code))
        Fail(LineIndex + 1, "'" + std::string(TrimmedView(CodeLine)) + "' is not a valid group code");
    // The value line may move the window on: the code line is read first.
    GroupValue = LineAt(LineIndex + 1);
    GroupCode = Code;
    LineIndex += 2;
    ReportProgress();
}

int TDXFFile::ReadCode() {
    ReadGroup();
    return GroupCode;
}

std::string_view TDXFFile::ReadUntilCode(int Code) {
    do ReadGroup();
    while (GroupCode != Code);
    return GroupValue;
}

TDXFEntityKind TDXFFile::NextEntityKind() {
    ReadUntilCode(0);
    return EntityKind();
}

bool TDXFFile::FindValue(std::string_view Name) {
    do {
        ReadUntilCode(0);
        if (SameText(TrimmedView(GroupValue), Name)) return true;
    } while (!Eof());
    return false;
}

bool TDXFFile::FindSection(std::string_view Name, bool FirstOnly) {
    if (GConsole) GConsole->WriteLine("DXF: Searching for " + std::string(Name) + " section...");
    while (!Eof()) {
        if (!FindValue("SECTION")) return false;
        ReadGroup();
        if (SameText(TrimmedView(GroupValue), Name)) return true;
        if (FirstOnly) return false;
    }
    return false;
}

bool TDXFFile::FindEntitiesSection() {
    const bool Found = FindSection("ENTITIES");
    if (Eof()) Reset();
    return Found;
}

bool TDXFFile::PeekEntityIs(std::string_view Name) {
    const std::optional<std::string_view> Next = PeekEntityName();
    if (!Next) FailPastEnd();
    return *Next == Name;
}

std::optional<std::string_view> TDXFFile::PeekEntityName() {
    int I = LineIndex;
    for (;; I += 2) {
        if (I == LineCount()) return std::nullopt;
        if (TrimmedView(LineAt(I)) == "0") break;
    }
    return TrimmedView(LineAt(I + 1));
}

namespace {

// The code of a line among an entity's common groups (before its first coordinate); -1 after them.
int CommonGroupCode(std::string_view Line) {
    int Code = 0;
    if (!TryStrToInt(TrimmedView(Line), Code) || Code == 0 || (Code >= 10 && Code < 60)) return -1;
    return Code;
}

}  // namespace

bool TDXFFile::InPaperSpace() {
    for (int I = LineIndex; I + 1 < LineCount(); I += 2) {
        const int Code = CommonGroupCode(LineAt(I));
        if (Code < 0) return false;
        if (Code == 67) return I + 1 < LineCount() && TrimmedView(LineAt(I + 1)) == "1";
    }
    return false;
}

std::string_view TDXFFile::EntityHandle() {
    for (int I = LineIndex; I + 1 < LineCount(); I += 2) {
        const int Code = CommonGroupCode(LineAt(I));
        if (Code < 0) return {};
        if (Code == 5) return I + 1 < LineCount() ? TrimmedView(LineAt(I + 1)) : std::string_view();
    }
    return {};
}

bool TDXFFile::HoldsText(std::string_view Word) {
    if (Word.empty()) return true;
    if (!FFile) return FText.find(Word) != std::string::npos;
    std::rewind(FFile.get());
    // Each block after the first starts with the last bytes of the one before: a word across the
    // border is found too.
    std::string Block(FBlockBytes + Word.size() - 1, '\0');
    std::size_t Have = 0;
    bool Found = false;
    for (;;) {
        const std::size_t Got = std::fread(Block.data() + Have, 1, FBlockBytes, FFile.get());
        Have += Got;
        if (std::string_view(Block.data(), Have).find(Word) != std::string_view::npos) {
            Found = true;
            break;
        }
        if (Got < FBlockBytes) break;
        const std::size_t Tail = std::min(Have, Word.size() - 1);
        std::memmove(Block.data(), Block.data() + Have - Tail, Tail);
        Have = Tail;
    }
    // The window reads on where it stopped.
    std::clearerr(FFile.get());
    if (std::fseek(FFile.get(), static_cast<long>(FTextAt + FText.size()), SEEK_SET) != 0) FailPastEnd();
    return Found;
}

bool TDXFFile::AtEntityStart() { return TrimmedView(LineAt(LineIndex)) == "0"; }

double TDXFFile::ValueAsFloat() const {
    const std::string_view Text = TrimmedView(GroupValue);
    double Value = 0;
    if (TryParseFloat(Text, Value)) return Value;
    try {
        // Raises the general reader's error, which the message quotes.
        return ParseFloat(Text);
    } catch (const EConvertError& E) {
        Fail(LineIndex, E.what());
    }
}

int TDXFFile::ValueAsInteger() const {
    int Value = 0;
    if (!TryStrToInt(TrimmedView(GroupValue), Value))
        Fail(LineIndex, "'" + Trim(GroupValue) + "' is not a valid integer value");
    return Value;
}

// ---- Writing ----

namespace {

// A group's code line at Out: Padded "%3d", right-aligned in three columns, else a blank and the
// code; then CR LF. Returns the end.
char* PutCode(char* Out, int Code, bool Padded) {
    char Digits[16];
    char* End = std::to_chars(Digits, Digits + sizeof Digits, Code).ptr;
    const auto Length = static_cast<std::size_t>(End - Digits);
    if (!Padded)
        *Out++ = ' ';
    else
        for (std::size_t I = Length; I < 3; ++I) *Out++ = ' ';
    std::memcpy(Out, Digits, Length);
    Out += Length;
    *Out++ = '\r';
    *Out++ = '\n';
    return Out;
}

char* PutLineEnd(char* Out) {
    *Out++ = '\r';
    *Out++ = '\n';
    return Out;
}

}  // namespace

// Each group goes into Written with as few appends as it can: an export writes tens of millions of
// lines.

void TDXFFile::WriteCode(int Code, bool Padded) {
    char Buffer[24];
    Written.append(Buffer, static_cast<std::size_t>(PutCode(Buffer, Code, Padded) - Buffer));
}

void TDXFFile::WriteLine(std::string_view Text) {
    Written += Text;
    Written += "\r\n";
}

void TDXFFile::WriteString(int Code, std::string_view Text) {
    WriteCode(Code, true);
    WriteLine(Text);
}

void TDXFFile::WriteInteger(int Code, int Value) {
    char Buffer[48];
    char* End = PutCode(Buffer, Code, false);
    End = PutLineEnd(std::to_chars(End, Buffer + sizeof Buffer, Value).ptr);
    Written.append(Buffer, static_cast<std::size_t>(End - Buffer));
}

void TDXFFile::WriteFloat(int Code, double Value) {
    char Buffer[72];
    char* End = PutCode(Buffer, Code, false);
    End = PutLineEnd(End + PutFloatTextWithPoint(Value, End));
    Written.append(Buffer, static_cast<std::size_t>(End - Buffer));
}

void TDXFFile::WriteUpperCaseLine(std::string_view Text) {
    const std::size_t Start = Written.size();
    WriteLine(Text);
    for (std::size_t I = Start; I < Start + Text.size(); ++I)
        if (Written[I] >= 'a' && Written[I] <= 'z') Written[I] = static_cast<char>(Written[I] - 32);
}

void TDXFFile::BeginEntity(std::string_view Name) {
    WriteCode(0, true);
    WriteUpperCaseLine(Name);
}

void TDXFFile::BeginSection(std::string_view Name) {
    WriteString(0, "SECTION");
    WriteCode(2, true);
    WriteUpperCaseLine(Name);
}

}  // namespace sarnova
