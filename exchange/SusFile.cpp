// The SUS file model, its line reader and its writer.
#include "exchange/SusFile.h"

#include <cmath>
#include <filesystem>

#include "exchange/ExchangeText.h"
#include "foundation/TextUtils.h"
#include "foundation/Errors.h"
#include "foundation/GeomBox.h"
#include "foundation/TextFile.h"

namespace sarnova {

// For a mirrored record the y side of larger magnitude is copied, negated, to the other: y from -1
// to 4 becomes -4 to 4, and equal magnitudes stay as they are.
void TSus::CalculateExtents() {
    Extents = Sections.Extents();
    if (!Mirrored) return;
    const double AbsMax = std::fabs(Extents.Max.Y);
    const double AbsMin = std::fabs(Extents.Min.Y);
    if (AbsMax > AbsMin)
        Extents.Min.Y = -Extents.Max.Y;
    else if (AbsMax < AbsMin)
        Extents.Max.Y = -Extents.Min.Y;
}

// Recalculated on every call, so sections changed after Add are seen.
const TMBox& TSus::GetExtents() {
    CalculateExtents();
    return Extents;
}

int TSus::ShipFlag() const {
    if (!Owner) return 0;
    // Index is that of the first record with this name, so a record named like an earlier one
    // takes that one's index. N is the record count of the ship numbered by ShipCount: with 10
    // records, ShipCount 2 and ShipTwoCount 3, records 7, 8 and 9 give 1, and a ShipCount outside
    // 1 to 3 gives 0.
    int Index = 0;
    for (int I = 0; I < Owner->Count(); ++I)
        if (Owner->Items(I)->Name == Name) {
            Index = I;
            break;
        }
    int N = 0;
    switch (Owner->ShipCount) {
        case 1: N = Owner->ShipOneCount; break;
        case 2: N = Owner->ShipTwoCount; break;
        case 3: N = Owner->ShipThreeCount; break;
        default: return 0;
    }
    return Index >= Owner->Count() - N ? 1 : 0;
}

TSus* TSusFile::Items(int Index) const {
    if (Index < 0 || Index >= Count()) throw EError("List index out of bounds (" + std::to_string(Index) + ")");
    return FItems[static_cast<std::size_t>(Index)].get();
}

TSus* TSusFile::Add(std::unique_ptr<TSus> Record) {
    Record->CalculateExtents();
    // The owner set here is what ShipFlag reads when the record is written.
    Record->Owner = this;
    FItems.push_back(std::move(Record));
    return FItems.back().get();
}

void TSusFile::Clear() { FItems.clear(); }

TMBox TSusFile::Extents() {
    // With no records the empty box itself comes back.
    TMBox Box = EmptyBox;
    for (auto& Record : FItems) Box = UniteBoxes(Box, Record->GetExtents());
    return Box;
}

namespace {

// Walks the lines of a file, keeping the owner's LineNumber, and raises the file's messages.
class TSusReader {
public:
    // The file's lines, read block by block.
    TSusReader(TSusFile& File, const std::string& FileName) : F(File), FLines(FileName) {}

    std::string_view ReadLine() {
        if (FLines.Eof()) {
            // The missing line is counted first, so the message names the line after the last one.
            ++F.LineNumber;
            throw EInOutError("SUSFILE ERROR: Unexpected end of File\r\nLine: " + std::to_string(F.LineNumber));
        }
        FText = FLines.Next();
        ++F.LineNumber;
        FWords.Split(FText);
        FWordCount = FWords.Count();
        // The words split from the trimmed line are the line's words unless what the trimming took
        // holds more than blanks and tabs (a control character counts as a word).
        const std::string_view Trimmed = TrimmedView(FText);
        const std::size_t Front = static_cast<std::size_t>(Trimmed.data() - FText.data());
        const auto Blanks = [](std::string_view Ends) {
            return Ends.find_first_not_of(" \t") == std::string_view::npos;
        };
        // When the trimmed-off ends hold anything besides blanks and tabs, Words() is recounted
        // over the whole line by WordCount, while Word(N) still comes from the split.
        if (!Blanks(FText.substr(0, Front)) || !Blanks(FText.substr(Front + Trimmed.size())))
            FWordCount = WordCount(FText);
        return FText;
    }
    bool Eof() const { return FLines.Eof(); }
    int Words() const { return FWordCount; }
    // Words are numbered from 1, as the readers below use them, with the count at 1 and the
    // station at 2.
    std::string Word(int N) const { return std::string(FWords.Word(N)); }

    // Every data error carries the line number and the text of the current line.
    [[noreturn]] void Invalid(const std::string& What) const {
        throw EConvertError("Invalid Data: " + What + "\r\nLine: " + Tail());
    }
    void Require(bool Ok, const char* What) const {
        if (!Ok) Invalid(What);
    }
    int Integer(int N) const {
        const std::string_view W = FWords.Word(N);
        int Value = 0;
        if (!TryStrToInt(W, Value)) Invalid("Unable to convert string to Integer (" + std::string(W) + ")");
        return Value;
    }
    double Real(int N) const {
        const std::string_view W = FWords.Word(N);
        double Value = 0;
        if (TryParseFloat(W, Value)) return Value;
        Invalid("Unable to convert string to float (" + std::string(W) + ")");
    }
    // A count of lines still to come: refused before anything is made for it when the file cannot
    // hold that many.
    int Count(int N) const {
        const int Value = Integer(N);
        if (Value < 0) Invalid("a count cannot be negative (" + std::to_string(Value) + ")");
        // Each counted item takes at least one line, so a count above the lines left is an early
        // end of file: a section claiming 1000 points with 50 lines left fails here, before
        // Reserve allocates for it.
        if (static_cast<std::size_t>(Value) > FLines.Total() - FLines.Taken())
            throw EInOutError("SUSFILE ERROR: Unexpected end of File\r\nLine: " + Tail());
        return Value;
    }

private:
    std::string Tail() const { return std::to_string(F.LineNumber) + "\r\nFile Line: " + std::string(FText); }

    TSusFile& F;
    TCountedFileLines FLines;
    // The current line, valid until the next is read, and its words.
    std::string_view FText;
    TLineWords FWords;
    int FWordCount = 0;
};

// Reads a section header (point count, station, symmetry code) and then its points, each a Y and a
// Z placed at the station's x.
void ReadSection(TSusReader& R, TSus& Record, TPolylineList& Into) {
    R.ReadLine();
    R.Require(R.Words() >= 3, "Expected at least 3 Numbers");
    const int Points = R.Count(1);
    const double Station = R.Real(2);
    int Code = 0;
    // The code may be written as a real: "1.0" fails as an integer and is truncated to 1, and a
    // real that cannot be truncated raises the float error.
    try {
        Code = R.Integer(3);
    } catch (const EConvertError&) {
        const double Value = R.Real(3);
        try {
            Code = TruncToInteger(Value);
        } catch (const EConvertError&) {
            R.Invalid("Unable to convert string to float (" + R.Word(3) + ")");
        }
    }
    // Any code but 1 means unmirrored, and each section overwrites the record's flag, so the last
    // section's code wins.
    Record.Mirrored = Code == 1;
    auto Section = std::make_unique<TPolyline>();
    Section->Reserve(Points);
    for (int I = 0; I < Points; ++I) {
        R.ReadLine();
        R.Require(R.Words() == 2, "Expected 2 Numbers");
        const double Y = R.Real(1);
        Section->AddPoint(Station, Y, R.Real(2));
    }
    Into.Add(std::move(Section));
}

std::unique_ptr<TSus> ReadRecord(TSusReader& R, const TSusFile& F) {
    auto Record = std::make_unique<TSus>();
    R.ReadLine();
    const bool IsHull = F.LineNumber == 3;
    if (IsHull)
        R.Require(R.Words() >= 1, "Expected 1 Number");
    else
        R.Require(R.Words() >= 3, "Expected at least 3 Numbers");
    const int SectionCount = R.Count(1);
    if (!IsHull) Record->Permeability = R.Real(2);
    std::string Name;
    // The name is every word from the fourth on, joined by single spaces, and Trim drops the
    // trailing one.
    for (int I = 4; I <= R.Words(); ++I) Name += R.Word(I) + " ";
    Record->Name = Trim(Name);
    for (int I = 0; I < SectionCount; ++I) ReadSection(R, *Record, Record->Sections);
    // The hull is always mirrored and named Hull, whatever its sections' codes and its header
    // words said.
    if (IsHull) {
        Record->Mirrored = true;
        Record->Name = "Hull";
    }
    return Record;
}

void ReadMarginLine(TSusReader& R, TSusFile& F) {
    R.ReadLine();
    const int Points = R.Count(1);
    // Set even for zero points, so a load followed by a save writes the A block again.
    F.Flags |= susHydrostatics;
    if (Points == 0) {
        F.MarginLine.reset();
        F.Flags &= ~susMarginLine;
        return;
    }
    F.MarginLine = std::make_unique<TPolyline>();
    for (int I = 0; I < Points; ++I) {
        R.ReadLine();
        R.Require(R.Words() == 3, "Expected 3 Numbers");
        const double X = R.Real(1), Y = R.Real(2);
        F.MarginLine->AddPoint(X, Y, R.Real(3));
    }
    F.Flags |= susMarginLine;
}

int ReadShipInformation(TSusReader& R, TSusFile& F) {
    R.ReadLine();
    R.Require(R.Words() > 0, "Expected Ship Information");
    const int Records = R.Count(1);
    // Ship information needs at least five words; otherwise the flag stays clear and the counts
    // stay 0 from the load's reset. Only the first ShipCount per-ship counts are read.
    if (R.Words() >= 5) {
        F.Flags |= susShipInfo;
        F.ShipCount = R.Integer(2);
        if (F.ShipCount > 0) F.ShipOneCount = R.Integer(3);
        if (F.ShipCount > 1) F.ShipTwoCount = R.Integer(4);
        if (F.ShipCount > 2) F.ShipThreeCount = R.Integer(5);
    }
    // The number of compartment records that follow the B line.
    return Records;
}

}  // namespace

void TSusFile::LoadFromFile(const std::filesystem::path& FileName) {
    if (!std::filesystem::exists(FileName)) throw EInOutError("Sus File: " + FileName.string() + " not found");
    // Every field the load sets is reset first, so a second load on the same object starts clean.
    Clear();
    Flags = 0;
    ShipCount = ShipOneCount = ShipTwoCount = ShipThreeCount = 0;
    MarginLine.reset();
    LineNumber = 0;
    UnreadLines = FirstUnreadLine = 0;
    TSusReader R(*this, FileName.string());
    try {
        Title = std::string(R.ReadLine());
        R.ReadLine();
        R.Require(R.Words() == 4, "Expected 4 Numbers");
        Length = R.Real(1);
        Beam = R.Real(2);
        Depth = R.Real(3);
        HeaderValue = R.Real(4);
        Add(ReadRecord(R, *this));
        while (!R.Eof()) {
            const std::string_view Line = R.ReadLine();
            // Block keys are compared untrimmed, so " A" starts no block and is counted as an
            // unread line. Each B appends its records after those already read.
            if (Line == "A") {
                ReadMarginLine(R, *this);
            } else if (Line == "B") {
                const int Records = ReadShipInformation(R, *this);
                for (int I = 0; I < Records; ++I) Add(ReadRecord(R, *this));
            } else if (Line == "C") {
                // The time simulation's blocks (C, D, E) follow: no geometry.
                Flags |= susTimeSimulation;
            } else if (!(Flags & susTimeSimulation) && !TrimmedView(Line).empty()) {
                // Once C is seen, other lines are no longer counted, though A and B still start
                // blocks, and blank lines are never counted. FirstUnreadLine takes the 1-based
                // number of the first counted line.
                if (UnreadLines++ == 0) FirstUnreadLine = LineNumber;
            }
        }
    } catch (...) {
        // On any failure the records read so far are dropped before the error passes on.
        Clear();
        throw;
    }
}

namespace {

// Writes the record header (section count, permeability, ship flag, name), then for each section
// its point count, station and symmetry code, then a Y and a Z per point. The numbers are fixed at
// width 10 with 3 decimals, and all sections share the record's code: 1 for mirrored, 2 otherwise.
void WriteRecord(std::string& Out, const TSus& Record) {
    Out += Format("%10d ", {Record.Sections.Count()});
    AppendFixed(Out, Record.Permeability, 10, 3);
    Out += " " + std::to_string(Record.ShipFlag()) + " " + Record.Name + "\n";
    const char* Symmetry = Record.Mirrored ? " 1\n" : " 2\n";
    for (int I = 0; I < Record.Sections.Count(); ++I) {
        const TPolyline& Section = *Record.Sections.Items(I);
        Out += Format("%10d ", {Section.Count()});
        AppendFixed(Out, Section.GetStation(), 10, 3);
        Out += Symmetry;
        for (int J = 0; J < Section.Count(); ++J) {
            const TRPoint& P = *Section.Point(J);
            AppendFixed(Out, P.Y, 10, 3);
            Out += ' ';
            AppendFixed(Out, P.Z, 10, 3);
            Out += '\n';
        }
    }
}

}  // namespace

std::string TSusFile::SaveToText() const {
    // Needs at least one record, since record 0 is written first as the hull; SaveToFile checks
    // this.
    std::string Out = Title + "\n";
    const double Header[] = {Length, Beam, Depth, HeaderValue};
    for (int I = 0; I < 4; ++I) {
        if (I > 0) Out += ' ';
        AppendFixed(Out, Header[I], 10, 3);
    }
    Out += '\n';
    WriteRecord(Out, *FItems.front());
    // The A block comes only with the hydrostatics flag; without a margin line it holds a count of
    // 0.
    if (Flags & susHydrostatics) {
        if ((Flags & susMarginLine) && MarginLine) {
            Out += "A\n" + std::to_string(MarginLine->Count()) + "\n";
            for (int I = 0; I < MarginLine->Count(); ++I) {
                const TRPoint& P = *MarginLine->Point(I);
                AppendFixed(Out, P.X, 10, 3);
                Out += ' ';
                AppendFixed(Out, P.Y, 10, 3);
                Out += ' ';
                AppendFixed(Out, P.Z, 10, 3);
                Out += '\n';
            }
        } else {
            Out += "A\n0\n";
        }
    }
    Out += "B\n";
    // The hull is not a compartment, so 5 records give 4.
    const int Compartments = Count() - 1;
    // With ship information the count line is unpadded and followed by the ship counts; otherwise
    // it is padded to width 10.
    if (Flags & susShipInfo)
        Out += Format("%d %d %d %d %d\n", {Compartments, ShipCount, ShipOneCount, ShipTwoCount, ShipThreeCount});
    else
        Out += Format("%10d\n", {Compartments});
    for (int I = 1; I < Count(); ++I) WriteRecord(Out, *FItems[static_cast<std::size_t>(I)]);
    // A fixed time-simulation block that carries no data of this model.
    if (Flags & susTimeSimulation) Out += "C\n0\nD\n1\n0.0 0.0\nE\n0.0\n1\n0.0 0.0\n";
    return Out;
}

void TSusFile::SaveToFile(const std::filesystem::path& FileName) const {
    if (FItems.empty()) return;
    ReplaceFileText(FileName, SaveToText(), "Cannot write file \"" + FileName.string() + "\"");
}

}  // namespace sarnova
