#include "foundation/TextFile.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "foundation/NumberText.h"
#include "foundation/Errors.h"

namespace sarnova {

namespace {

// Blanks, tabs, line ends and every other control character separate numbers.
bool IsSeparator(char C) { return static_cast<unsigned char>(C) <= ' '; }

// True for a word of eight characters that holds a CR or an LF: the bytes equal to either are
// made zero, and a zero byte shows in the high bits of (x - 0x01..) & ~x.
bool HoldsLineEnd(std::uint64_t Word) {
    constexpr std::uint64_t Ones = 0x0101010101010101ULL, Highs = 0x8080808080808080ULL;
    const std::uint64_t LF = Word ^ (Ones * '\n'), CR = Word ^ (Ones * '\r');
    return (((LF - Ones) & ~LF) | ((CR - Ones) & ~CR)) & Highs;
}

// Where the line that holds Pos ends: its CR or LF, or the end of Whole. Documents are mostly long
// lines of numbers: passed over eight characters at a time.
std::size_t LineEndFrom(const std::string& Whole, std::size_t Pos) {
    const char* const Text = Whole.data();
    const std::size_t Size = Whole.size();
    for (std::uint64_t Word = 0; Pos <= Size && Size - Pos >= 8; Pos += 8) {
        std::memcpy(&Word, Text + Pos, 8);
        if (HoldsLineEnd(Word)) break;
    }
    while (Pos < Size && Text[Pos] != '\n' && Text[Pos] != '\r') ++Pos;
    return Pos;
}

}  // namespace

TTextReader::TTextReader(std::string Text) : FText(std::move(Text)) {}

TTextReader TTextReader::FromFile(const std::filesystem::path& FileName) {
    return TTextReader(ReadFileText(FileName));
}

bool TTextReader::SkipLineEnd() {
    if (FPos >= FText.size()) return false;
    if (FText[FPos] == '\r') {
        ++FPos;
        if (FPos < FText.size() && FText[FPos] == '\n') ++FPos;
    } else if (FText[FPos] == '\n') {
        ++FPos;
    } else {
        return false;
    }
    ++FLine;
    return true;
}

std::string TTextReader::ReadLine() { return std::string(ReadLineView()); }

std::string_view TTextReader::ReadLineView() {
    FLastLine = FLine;
    const std::size_t Start = FPos;
    const std::size_t End = LineEndFrom(FText, FPos);
    FPos = End;
    SkipLineEnd();
    return std::string_view(FText).substr(Start, End - Start);
}

void TTextReader::SkipLine() { ReadLineView(); }

double TTextReader::ReadReal() {
    const char* const Begin = FText.data();
    const char* const End = Begin + FText.size();
    // Blanks run before most numbers, a varying number of them: passed over eight at a time.
    const char* P = Begin + FPos;
    if constexpr (std::endian::native == std::endian::little) {
        for (; End - P >= 8; P += 8) {
            std::uint64_t Word = 0;
            std::memcpy(&Word, P, 8);
            if (const std::uint64_t NotBlank = Word ^ 0x2020202020202020ULL) {
                P += std::countr_zero(NotBlank) / 8;
                break;
            }
        }
    }
    FPos = static_cast<std::size_t>(P - Begin);
    for (;;) {
        while (FPos < FText.size() && FText[FPos] == ' ') ++FPos;
        if (!(FPos < FText.size() && IsSeparator(FText[FPos]))) break;
        if (!SkipLineEnd()) ++FPos;
    }
    FLastLine = FLine;
    if (FPos >= FText.size()) throw EInOutError("I/O Result 100");
    // Most numbers of a document are plain decimals, read in one pass; any other word goes the
    // general way.
    double Quick = 0;
    if (P = Begin + FPos; ScanShortDecimal(P, End, Quick) && (P == End || IsSeparator(*P))) {
        FPos = static_cast<std::size_t>(P - Begin);
        return Quick;
    }
    const std::size_t Start = FPos;
    while (FPos < FText.size() && !IsSeparator(FText[FPos])) ++FPos;
    double Value = 0;
    if (!TryStrToFloat(std::string_view(FText).substr(Start, FPos - Start), Value))
        throw EInOutError("I/O Result 106");
    return Value;
}

void TTextWriter::SaveToFile(const std::filesystem::path& FileName) const {
    ReplaceFileText(FileName, FText, "Cannot write file \"" + FileName.string() + "\"");
}

}  // namespace sarnova
