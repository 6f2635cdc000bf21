// Lists of numbers as the program writes them, read in one pass. A list's block is otherwise checked
// line by line before it is read (BlockCount.h) and then read word by word; a block the program wrote
// itself needs neither, and the readers here take it when every line is in the form the writer gives
// it. Each gives what the checked read would give, or leaves the block to it untouched.
#pragma once
#include <string_view>

namespace sarnova {

class TPolygonList;
class TTextReader;

// A count line as the program writes it: the text after its first "=" is one to nine digits and
// nothing else, so that every reader of counts takes it for the same number, Count.
bool ReadPlainCount(std::string_view Line, int& Count);

// Lines of numbers as the program writes them, read straight from a reader's text: each number is
// read where it stands and the line end found after it, instead of the line's end being sought
// first and the line read after. A line as the writer gives it holds short decimals (as
// ScanShortDecimal reads them) with blanks before, between and after them.
class TPlainLines {
public:
    explicit TPlainLines(TTextReader& In);
    // Nothing left to read.
    bool AtEnd() const { return FPos == FEnd; }
    // A line that starts (after blanks) with a lone digit and a blank: that digit, and the rest of
    // the line is left to Decimals; -1 for any other line, nothing read.
    int LeadingDigit();
    // The numbers of the rest of the line, read into Values, and moves past its line end; -1 (the
    // place then undefined) for a line that holds anything else or more than Max numbers.
    int Decimals(double* Values, int Max);
    // The reader moves past the lines read.
    void Finish();

private:
    TTextReader& FIn;
    const char* FBegin;
    const char* FPos;
    const char* FEnd;
    int FLines = 0;  // line ends passed
};

// A facet list's block (TPolygonList::SaveToText) into an empty List: a plain count, that many lines
// of a lone "3" or "4" and its corners' short decimals, and no line of numbers after them. The facets
// are then what the count check and TPolygonList::LoadFromText would give. False for any other text,
// or a list that holds facets: List and the reader are left as they were.
bool LoadPlainFacetLines(TTextReader& In, TPolygonList& List);

}  // namespace sarnova
