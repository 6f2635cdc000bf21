// Text helpers of the exchange formats: a file's lines as views into one string, text from a file
// made fit for a message, and names cut without splitting a UTF-8 character.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sarnova {

// The lines of Text (ended by LF, CR LF or a lone CR) as views into it: a file read once and parsed
// in place, without a string for every line.
std::vector<std::string_view> SplitLineViews(std::string_view Text);

// The same lines taken one after another, without a list of them: a large file costs its text only.
class TTextLines {
public:
    explicit TTextLines(std::string_view Text);
    // The number of lines, as SplitLineViews counts them.
    std::size_t Total() const { return FTotal; }
    // The lines taken so far.
    std::size_t Taken() const { return FTaken; }
    bool Eof() const { return FTaken >= FTotal; }
    // The next line; an empty view at the end.
    std::string_view Next();

private:
    std::string_view FText;
    bool FHasCR;
    std::size_t FPos = 0, FTotal = 0, FTaken = 0;
};

// Text from a file made fit for a message: control characters (but tab and line ends) and bytes that are no UTF-8 shown as
// "\xNN", cut after MaxLength characters with "...".
std::string PrintableText(std::string_view Text, std::size_t MaxLength = 80);

// The file opened for reading in binary; anything but a regular file, or one that cannot be opened,
// raises the error of the program's file reader.
std::FILE* OpenFileToRead(const std::string& FileName);

// The bytes of the buffer for reading a file of FileSize bytes in blocks of Block: a file smaller
// than a block takes a buffer of its own size (at least 4 KB), so that a small import neither makes
// nor clears the pages of a whole block. A size not known (a file that cannot be sized) takes Block.
inline std::size_t ReadBufferBytes(std::uint64_t FileSize, std::size_t Block) {
    return FileSize < Block ? std::max<std::size_t>(static_cast<std::size_t>(FileSize) + 1, 4096) : Block;
}

// The number of lines of a regular file, counted as TTextLines counts them in its text, a block of
// BlockSize bytes at a time.
std::size_t CountFileLines(const std::string& FileName, std::size_t BlockSize = std::size_t{1} << 18);

// The lines of a file (ended by LF, CR LF or a lone CR) read block by block: a large file is parsed
// without being held whole. Each line is a view valid until the next call of Next.
class TFileLines {
public:
    // Opens the file; one that cannot be opened raises the error of the program's file reader.
    explicit TFileLines(const std::string& FileName, std::size_t BlockSize = std::size_t{1} << 18);
    ~TFileLines();
    TFileLines(const TFileLines&) = delete;
    TFileLines& operator=(const TFileLines&) = delete;

    // The next line; false at the end of the file.
    bool Next(std::string_view& Line);
    // The next line, or the next piece of one longer than the piece length: pieces of that length,
    // the last one shorter or as long. A file of one long line (records of fixed length without
    // line ends) is so read without being held whole.
    bool NextPiece(std::string_view& Line);
    void SetPieceLength(std::size_t Length) { FPieceLength = Length; }
    // The line that NextPiece gave a piece of last goes on in the next piece.
    bool LineGoesOn() const { return FGoesOn; }
    // The lines returned so far: the 1-based number of the last one.
    std::size_t Count() const { return FCount; }
    // The file's first bytes (up to 1024) and its size, to tell what kind of file it is.
    std::string_view Head() const { return FHead; }
    std::uint64_t Size() const { return FSize; }
    // The place in the file of Line's first character, for a line that Next gave last.
    std::uint64_t Offset(std::string_view Line) const { return FConsumed + static_cast<std::uint64_t>(Line.data() - FBuffer.get()); }

private:
    // Reads more after the unread rest; false when the file has nothing more.
    bool Fill();
    template <bool Pieces>
    bool Take(std::string_view& Line);

    std::FILE* FFile = nullptr;
    // Left uncleared: only what is read into it is looked at.
    std::unique_ptr<char[]> FBuffer;
    std::size_t FCapacity = 0;
    // The bytes of the file before the buffer's first.
    std::uint64_t FConsumed = 0;
    std::size_t FPos = 0, FEnd = 0, FBlock;
    bool FEof = false;
    // The buffer holds no CR.
    bool FNoCR = false;
    std::size_t FCount = 0;
    std::size_t FPieceLength = SIZE_MAX;
    // No line end stands in the buffer from FPos up to here (when it is beyond FPos).
    std::size_t FScanned = 0;
    bool FGoesOn = false;
    std::string FHead;
    std::uint64_t FSize = 0;
};

// The lines of a file read block by block, as TFileLines gives them, with their number known from
// the start as TTextLines counts it (a first pass counts the line ends): a reader that checks counts
// against the lines left without holding the file's text. Blocks of a quarter megabyte are small
// beside the files these readers take and large enough to read fast.
class TCountedFileLines {
public:
    explicit TCountedFileLines(const std::string& FileName, std::size_t BlockSize = std::size_t{1} << 18);

    std::size_t Total() const { return FTotal; }
    std::size_t Taken() const { return FLines.Count(); }
    bool Eof() const { return Taken() >= FTotal; }
    // The next line, valid until the next call; an empty view at the end.
    std::string_view Next();

private:
    TFileLines FLines;
    std::size_t FTotal;
};

// An integer written plainly (an optional "-" and one to nine decimal digits), read without the
// general reader; false for any other text, which the general reader (TryStrToInt) then takes.
inline bool TryPlainInt(std::string_view Text, int& Value) {
    const bool Negative = !Text.empty() && Text[0] == '-';
    const std::size_t N = Text.size() - Negative;
    if (N == 0 || N > 9) return false;
    int Magnitude = 0;
    for (std::size_t I = Negative; I < Text.size(); ++I) {
        const unsigned Digit = static_cast<unsigned char>(Text[I]) - unsigned{'0'};
        if (Digit > 9) return false;
        Magnitude = 10 * Magnitude + static_cast<int>(Digit);
    }
    Value = Negative ? -Magnitude : Magnitude;
    return true;
}

// TryStrToFloat's value and refusals; its first two tries (a short decimal, then the exact
// conversion of a plain decimal) made here on text without blanks round it, before the general
// reader is asked.
bool TryNumber(std::string_view Text, double& Value);

// Text to a number as ParseFloat reads it (every decimal comma a point first), false where
// ParseFloat would raise its error; text without a comma is read in place, without a copy.
bool TryParseFloat(std::string_view Text, double& Value);

// The longest start of Text of at most MaxBytes bytes that does not end inside a UTF-8 character.
std::string_view Utf8Prefix(std::string_view Text, std::size_t MaxBytes);

}  // namespace sarnova
