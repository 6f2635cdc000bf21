#include "exchange/ExchangeText.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "foundation/Errors.h"
#include "foundation/NumberText.h"
#include "foundation/TextFile.h"

namespace sarnova {

namespace {

// The length of the UTF-8 sequence starting at S[I], 0 when it is none.
std::size_t Utf8Length(std::string_view S, std::size_t I) {
    const auto B = static_cast<unsigned char>(S[I]);
    const std::size_t N = B < 0x80 ? 1 : (B & 0xE0) == 0xC0 && B >= 0xC2 ? 2 : (B & 0xF0) == 0xE0 ? 3
                                       : (B & 0xF8) == 0xF0 && B <= 0xF4 ? 4 : 0;
    if (N == 0 || I + N > S.size()) return 0;
    for (std::size_t K = 1; K < N; ++K)
        if ((static_cast<unsigned char>(S[I + K]) & 0xC0) != 0x80) return 0;
    return N;
}

// The number of bytes C in [Begin, Begin + N), eight at a time: a byte of X ^ C is zero where C
// stands, and ~(((Y & 7F..) + 7F..) | Y | 7F..) has the top bit of exactly those bytes set.
std::size_t CountOf(const char* Begin, std::size_t N, char C) {
    constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7FULL;
    const std::uint64_t Pattern = 0x0101010101010101ULL * static_cast<unsigned char>(C);
    constexpr std::uint64_t Ones = 0x0101010101010101ULL;
    std::size_t Total = 0, I = 0;
    for (; I + 8 <= N; I += 8) {
        std::uint64_t X;
        std::memcpy(&X, Begin + I, 8);
        const std::uint64_t Y = X ^ Pattern;
        // The top bits moved to the bottom of their bytes and summed by one multiplication: a
        // population count would be a library call on processors without the instruction.
        Total += static_cast<std::size_t>(((~(((Y & Low7) + Low7) | Y | Low7) >> 7) * Ones) >> 56);
    }
    for (; I < N; ++I) Total += Begin[I] == C;
    return Total;
}

// The line ends in [B, B + N), N > 0: every LF, and every CR that no LF follows. On entry CRBefore
// says that the byte before B was a CR (a lone one unless B starts with LF); on return, that B's last
// byte is a CR, which is left for the caller to count once it knows what follows.
std::size_t CountLineEnds(const char* B, std::size_t N, bool& CRBefore) {
    std::size_t Total = CountOf(B, N, '\n');
    if (CRBefore && B[0] != '\n') ++Total;
    CRBefore = false;
    for (const char* P = B; (P = static_cast<const char*>(std::memchr(P, '\r', static_cast<std::size_t>(B + N - P)))); ++P) {
        if (P + 1 == B + N) CRBefore = true;
        else if (P[1] != '\n') ++Total;
    }
    return Total;
}

}  // namespace

TTextLines::TTextLines(std::string_view Text) : FText(Text), FHasCR(Text.find('\r') != Text.npos) {
    // A line ends at LF, at CR LF or at a lone CR; a last line without an end counts too.
    if (Text.empty()) return;
    if (FHasCR) {
        bool CRAtEnd = false;
        FTotal = CountLineEnds(Text.data(), Text.size(), CRAtEnd);
        FTotal += CRAtEnd;
    } else {
        FTotal = CountOf(Text.data(), Text.size(), '\n');
    }
    if (Text.back() != '\n' && Text.back() != '\r') ++FTotal;
}

std::string_view TTextLines::Next() {
    const std::size_t N = FText.size();
    if (FPos >= N) return {};
    std::size_t End = N;
    if (!FHasCR) {
        if (const void* Q = std::memchr(FText.data() + FPos, '\n', N - FPos))
            End = static_cast<std::size_t>(static_cast<const char*>(Q) - FText.data());
    } else {
        End = FPos;
        while (End < N && FText[End] != '\n' && FText[End] != '\r') ++End;
    }
    const std::string_view Line = FText.substr(FPos, End - FPos);
    if (End < N && FText[End] == '\r' && End + 1 < N && FText[End + 1] == '\n') ++End;
    FPos = End + 1;
    ++FTaken;
    return Line;
}

std::vector<std::string_view> SplitLineViews(std::string_view Text) {
    TTextLines Lines(Text);
    std::vector<std::string_view> Result;
    Result.reserve(Lines.Total());
    while (!Lines.Eof()) Result.push_back(Lines.Next());
    return Result;
}

std::string PrintableText(std::string_view Text, std::size_t MaxLength) {
    std::string R;
    std::size_t Shown = 0;
    for (std::size_t I = 0; I < Text.size();) {
        if (Shown == MaxLength) return R + "...";
        const auto B = static_cast<unsigned char>(Text[I]);
        const std::size_t N = Utf8Length(Text, I);
        if (N == 0 || (B < 0x20 && B != '\t' && B != '\n' && B != '\r') || B == 0x7F) {
            static const char Hex[] = "0123456789ABCDEF";
            R += "\\x";
            R += Hex[B >> 4];
            R += Hex[B & 15];
            ++I;
        } else {
            R.append(Text.substr(I, N));
            I += N;
        }
        ++Shown;
    }
    return R;
}

std::FILE* OpenFileToRead(const std::string& FileName) {
    // A pipe would make the open wait for a writer, and a device may never end: anything but a
    // regular file gets the program's reader's refusal.
    std::error_code Error;
    if (!std::filesystem::is_regular_file(FileName, Error)) {
        ReadFileText(FileName);
        throw EInOutError("Cannot open file \"" + FileName + "\". Not a regular file");
    }
    std::FILE* File = std::fopen(FileName.c_str(), "rb");
    if (!File) {
        // The program's reader gives the reason in its own words (not found, a folder, no access).
        ReadFileText(FileName);
        throw EInOutError("Cannot open file \"" + FileName + "\"");
    }
    return File;
}

TFileLines::TFileLines(const std::string& FileName, std::size_t BlockSize) : FBlock(BlockSize) {
    FFile = OpenFileToRead(FileName);
    std::error_code Ignored;
    FSize = std::filesystem::file_size(FileName, Ignored);
    if (!Ignored) FBlock = ReadBufferBytes(FSize, FBlock);
    Fill();
    FHead.assign(FBuffer.get(), std::min<std::size_t>(FEnd, 1024));
}

TFileLines::~TFileLines() {
    if (FFile) std::fclose(FFile);
}

bool TFileLines::Fill() {
    if (FEof) return false;
    // The unread rest moves to the front and the block is filled up behind it: the same pages serve
    // the whole file. A line longer than half the block makes room for itself, doubling the buffer so
    // that a file of one long line (fixed records without line ends) is read in a few refills.
    const std::size_t Rest = FEnd - FPos;
    FConsumed += FPos;
    if (FPos > 0) std::memmove(FBuffer.get(), FBuffer.get() + FPos, Rest);
    FPos = 0;
    FEnd = Rest;
    if (FCapacity < Rest + FBlock / 2 + 1) {
        const std::size_t Capacity = std::max(Rest + FBlock, 2 * FCapacity);
        auto Larger = std::make_unique_for_overwrite<char[]>(Capacity);
        if (Rest > 0) std::memcpy(Larger.get(), FBuffer.get(), Rest);
        FBuffer = std::move(Larger);
        FCapacity = Capacity;
    }
    const std::size_t Got = std::fread(FBuffer.get() + FEnd, 1, FCapacity - FEnd, FFile);
    FEnd += Got;
    // Most files hold no CR at all: their line ends are found a block at a time.
    FNoCR = !std::memchr(FBuffer.get(), '\r', FEnd);
    if (Got == 0) FEof = true;
    return Got > 0;
}

bool TFileLines::Next(std::string_view& Line) { return Take<false>(Line); }

bool TFileLines::NextPiece(std::string_view& Line) { return Take<true>(Line); }

template <bool Pieces>
bool TFileLines::Take(std::string_view& Line) {
    for (;;) {
        const char* Base = FBuffer.get();
        // In pieces the line end is looked for past what an earlier piece of this line looked at.
        std::size_t P = FPos;
        if constexpr (Pieces) P = FScanned > FPos ? FScanned : FPos;
        if (FNoCR) {
            const void* LF = std::memchr(Base + P, '\n', FEnd - P);
            P = LF ? static_cast<std::size_t>(static_cast<const char*>(LF) - Base) : FEnd;
        } else {
            while (P < FEnd && Base[P] != '\n' && Base[P] != '\r') ++P;
        }
        if constexpr (Pieces) {
            // More than a piece before the line end (or the end of what is read): a piece, the
            // rest of the line after it.
            if (P - FPos > FPieceLength) {
                FScanned = P;
                Line = std::string_view(Base + FPos, FPieceLength);
                FPos += FPieceLength;
                FGoesOn = true;
                return true;
            }
            FGoesOn = false;
        }
        // A line end found, unless it is a CR at the block's end whose LF may follow in the next block.
        if (P < FEnd && !(Base[P] == '\r' && P + 1 == FEnd && !FEof)) {
            Line = std::string_view(Base + FPos, P - FPos);
            FPos = P + 1 + (Base[P] == '\r' && P + 1 < FEnd && Base[P + 1] == '\n');
            ++FCount;
            return true;
        }
        FScanned = 0;
        if (!Fill()) {
            if (FPos >= FEnd) return false;
            // The last line: without a line end, or ended by a CR that is the file's last byte.
            const bool CR = FBuffer[FEnd - 1] == '\r';
            Line = std::string_view(FBuffer.get() + FPos, FEnd - FPos - CR);
            FPos = FEnd;
            ++FCount;
            return true;
        }
    }
}

std::size_t CountFileLines(const std::string& FileName, std::size_t BlockSize) {
    std::FILE* File = std::fopen(FileName.c_str(), "rb");
    if (!File) throw EInOutError("Cannot open file \"" + FileName + "\"");
    std::error_code Unknown;
    const std::uint64_t Size = std::filesystem::file_size(FileName, Unknown);
    std::vector<char> Block(Unknown ? std::max<std::size_t>(BlockSize, 1) : ReadBufferBytes(Size, std::max<std::size_t>(BlockSize, 1)));
    std::size_t Total = 0;
    // A CR that ended the block before: a lone one unless the next block starts with LF.
    bool CRBefore = false;
    char Last = '\n';
    for (;;) {
        const std::size_t Got = std::fread(Block.data(), 1, Block.size(), File);
        if (Got == 0) break;
        Total += CountLineEnds(Block.data(), Got, CRBefore);
        Last = Block[Got - 1];
    }
    const bool Failed = std::ferror(File) != 0;
    std::fclose(File);
    if (Failed) throw EInOutError("Cannot read file \"" + FileName + "\"");
    if (CRBefore) ++Total;
    if (Last != '\n' && Last != '\r') ++Total;
    return Total;
}

TCountedFileLines::TCountedFileLines(const std::string& FileName, std::size_t BlockSize)
    : FLines(FileName, BlockSize), FTotal(CountFileLines(FileName, BlockSize)) {}

std::string_view TCountedFileLines::Next() {
    std::string_view Line;
    if (Eof()) return {};
    // A file cut short since it was counted ends where it ends.
    if (!FLines.Next(Line)) FTotal = Taken();
    return Line;
}

bool TryNumber(std::string_view Text, double& Value) {
    const char* const End = Text.data() + Text.size();
    // A short decimal has at most 15 digits, a point and a sign.
    if (const char* P = Text.data(); Text.size() <= 17 && ScanShortDecimal(P, End, Value) && P == End) return true;
    const std::size_t First = !Text.empty() && Text[0] == '-' ? 1 : 0;
    if (First < Text.size() && ((Text[First] >= '0' && Text[First] <= '9') || Text[First] == '.')) {
        double Read = 0;
        const auto Converted = std::from_chars(Text.data(), End, Read);
        if (Converted.ec == std::errc() && Converted.ptr == End) {
            Value = Read;
            return true;
        }
    }
    return TryStrToFloat(Text, Value);
}

bool TryParseFloat(std::string_view Text, double& Value) {
    if (Text.find(',') == std::string_view::npos) return TryNumber(Text, Value);
    std::string Pointed(Text);
    std::replace(Pointed.begin(), Pointed.end(), ',', '.');
    return TryStrToFloat(Pointed, Value);
}

std::string_view Utf8Prefix(std::string_view Text, std::size_t MaxBytes) {
    if (Text.size() <= MaxBytes) return Text;
    std::size_t End = MaxBytes;
    // Back over continuation bytes to the start of the character that does not fit.
    while (End > 0 && (static_cast<unsigned char>(Text[End]) & 0xC0) == 0x80) --End;
    return Text.substr(0, End);
}

}  // namespace sarnova
