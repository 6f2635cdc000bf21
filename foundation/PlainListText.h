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

// The numbers of a line as the program writes them: short decimals (as ScanShortDecimal reads them)
// with blanks before, between and after them. Their count, read into Values; -1 for a line that holds
// anything else, or more than Max numbers.
int ScanPlainDecimals(std::string_view Line, double* Values, int Max);

// A facet list's block (TPolygonList::SaveToText) into an empty List: a plain count, that many lines
// of a lone "3" or "4" and its corners' short decimals, and no line of numbers after them. The facets
// are then what the count check and TPolygonList::LoadFromText would give. False for any other text,
// or a list that holds facets: List and the reader are left as they were.
bool LoadPlainFacetLines(TTextReader& In, TPolygonList& List);

}  // namespace sarnova
