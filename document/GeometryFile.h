// The document file ".geo": a sequence of entity blocks, each opened by the class keyword in square
// brackets and closed by an empty line, followed by the line "$SARNOVAVERSION <file version>". The
// list reads and writes the file as a whole (TGeometryList::SaveToFile, LoadFromFile); every entity
// class writes and reads its own block. This module gives the classes the common keys of a block.
#pragma once
#include <string>
#include <string_view>

#include "document/Geometry.h"
#include "foundation/BlockCount.h"

namespace sarnova {

// One line of an entity block: the trimmed text before the first "=" (upper-cased) and the text after
// it (at most 255 characters, trimmed; a name as written, NameAsWritten). A line without "=" has an empty
// key.
struct TBlockLine {
    std::string Key;
    std::string Value;
};

// Reads the next line of a block; false when its key is empty, which ends the block (the empty
// closing line, or the end of the file).
// The value of a key line as the readers keep it: its first 255 bytes, never cut inside a character.
std::string_view KeyValueText(std::string_view Text);
// A name as a file holds it, after a key's "=" or on a line of a list of names: as written, blanks at its
// ends too (a name of blanks alone is a name), cut as a key's value is. Every reader of a name takes it so,
// so that an entity and every list that names it read one name.
std::string NameAsWritten(std::string_view Text);
// NameAsWritten without the cut.
std::string WholeNameAsWritten(std::string_view Text);
// A name on a line of a list of names (a patch's curves, a group's members, an opening's ends): as
// NameAsWritten, but whole while a document's file is read, so that two names alike up to the cut still
// mean the two entities whose blocks gave them (NameAsBound).
std::string ListedNameAsWritten(std::string_view Text);
// Whether the lists read their names whole (ListedNameAsWritten): while a document's file is read. The
// kinds whose own names keep every character of their line read their lists' lines so, whole.
bool ListNamesReadWhole();
// Says on the console that the name of line LineNumber was cut to Name when it was read.
void SayNameCut(int LineNumber, const std::string& Name);
// While a document's file is read: "Warning: line <LineNumber> of <file> holds " and What on the
// console. Nothing otherwise (a copy read from the clipboard, an undo step).
void SayLineHolds(int LineNumber, const std::string& What);
bool ReadBlockLine(TTextReader& In, TBlockLine& Line);

// Whether Text can be a document: no NUL byte, and its first line that is not blank opens a block
// ("[...]") or is the version line. Empty text is an empty document.
bool HasDocumentShape(std::string_view Text);

// A reading error in words for the user: the reader's "I/O Result 100" (the text ended) and "I/O
// Result 106" (a word that is not a number) say what was expected; other messages stay as they are.
std::string ReadErrorInWords(const std::string& Message);

// The state that TGeometry holds which a class keeps in its block.
inline constexpr unsigned ckName = 1;
inline constexpr unsigned ckMirrored = 2;
inline constexpr unsigned ckColor = 4;

// Whether the list reader is reading the members of a group (of a file or of a text).
bool ReadingGroupMembers();

// While a file is read: says each name of the list ahead (after SkipLines lines, the count line
// "Key=N", then N names one a line) that stands in it a second time. The reader is left where it was.
void SayNamesListedTwice(TTextReader& In, int SkipLines);

// Says that the key line just read from In (a file being opened) is none its block reads: the line is
// passed over, and the save will not write it.
void SayKeyPassedOver(const TTextReader& In, const TBlockLine& Line);
// Notes that a block's reader said the key line just read from In in words of its own: the reader of
// the file does not say it again.
void NoteKeyLineSaid(const TTextReader& In);

// Writes, after a class's own data, "Name=" (when not empty), "Mirrored=TRUE" (when mirrored) and
// "Color=" (when it differs from the settings' DrawColor, as a colour constant name or "$" and eight
// hexadecimal digits), each only when asked for in Keys.
void WriteCommonKeys(TTextWriter& Out, const TGeometry& Entity, unsigned Keys);
// Applies a NAME, MIRRORED or COLOR line to Entity; false for any other key. A colour that is not
// one throws EConvertError.
bool ReadCommonKey(TGeometry& Entity, const TBlockLine& Line);
// Reads the lines after a class's own data up to the first empty one (or the end of the file): the key
// "Name", exactly so, renames Entity, a key "COLOR" in any case recolours it, and every other line, also
// one without "=", is passed over. With Trimmed the key and a colour are trimmed; without, they stand
// as written. A name is read as written either way. The value is at most 255 characters. Without
// WithColor a "COLOR" line is passed over too.
void ReadNameAndColorLines(TTextReader& In, TGeometry& Entity, bool Trimmed, bool WithColor = true);

}  // namespace sarnova
