// An IGES file (fixed ASCII form) held in memory: the start text, the 24 global parameters, the
// terminate counts and one object per directory entry with its parameter records. Reads a whole file
// into this form, checking counts and pointers against the file, and writes it back as 80-column
// records. The entity classes that interpret the parameters are in IGESEntities.h.
#pragma once
#include <cstdint>
#include <cstddef>
#include <cstdio>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/Errors.h"

namespace sarnova {

class TIGESFile;
class TGeometryQueryItem;

// Unit flag = ordinal + 1.
enum TIGESUnits : std::uint8_t {
    iuInches,
    iuMillimetres,
    iuUserDefined,
    iuFeet,
    iuMiles,
    iuMetres,
    iuKilometres,
    iuMils,
    iuMicrons,
    iuCentimetres,
    iuMicroinches,
};

// "IN", "MM", "" (user defined), "FT", "MI", "M", "KM", "MIL", "UM", "CM", "UIN".
std::string IGESUnitName(TIGESUnits Units);
// The length of one unit in metres; 1 for user-defined units, which carry no scale.
double IGESUnitMetres(TIGESUnits Units);
// The text of a version flag 1 .. 9; "Unknown IGES version flag (n)" for any other.
std::string IGESVersionName(int Flag);

// A date and time as the global section holds it; all zero for "no date".
struct TIGESDateTime {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
    bool operator==(const TIGESDateTime&) const = default;
    static TIGESDateTime Now();
};

// Text to double: the first "D" becomes "E"; a text that is not a number gives 0. Never fails.
double IGESReal(std::string_view Text);
// "" for an empty text, else count, "H", text: "HELLO" -> "5HHELLO".
std::string MakeHollerith(std::string_view Text);
// The count characters after the first "H" of Token, at most 255.
std::string HollerithValue(std::string_view Token);
// The whole Hollerith token (count, "H", characters) at the front of Text. Throws EError
// "IGES Format Error: Badly formatted Hollerith String (<Text>)" for a count of more than four
// digits, a count that is not a number, or one that runs past the end of Text.
std::string ReadHollerith(std::string_view Text);
// "13H" yymmdd "." hhnnss.
std::string FormatIGESDate(const TIGESDateTime& D);
// Reads both the 13H (two-digit year) and 15H (four-digit year) forms; a two-digit year below 80 is
// in the 2000s. An impossible date or time gives the zero date.
TIGESDateTime ParseIGESDate(std::string_view Text);

struct TIGESTerminateSection {
    int StartCount = 0, GlobalCount = 0, DirectoryCount = 0, ParameterCount = 0;
    // "S%7dG%7dD%7dP%7d", 40 blanks, "T      1".
    std::string Record() const;
    // Throws EError "IGES Format Error (Terminate Section): ..." for a field without its letter or
    // with a count that is not a non-negative integer.
    void Read(std::string_view Record);
};

class TIGESGlobalSection {
public:
    char ParameterDelimiter = ',';
    char RecordDelimiter = ';';
    std::string SendingProductID;
    std::string FileName;
    std::string NativeSystemID;
    std::string PreprocessorVersion;
    int IntegerBits = 64;
    int SingleMaxPower = 38;
    int SingleDigits = 8;
    int DoubleMaxPower = 308;
    int DoubleDigits = 16;
    std::string ReceivingProductID;
    double ModelScale = 1.0;
    TIGESUnits Units = iuMetres;
    int UnitsFlag = 6;  // the flag as the file gives it; Units is iuUserDefined for any flag outside 1 to 11
    std::string UnitsName = "M";
    int LineWeightGradations = 3;
    double MaxLineWeight = 0.003;
    TIGESDateTime DateTime;
    double MinResolution = 0.001;
    double MaxCoordinate = 0.0;
    std::string Author;
    std::string Organisation;
    int IGESVersion = 9;
    int DraftingStandard = 0;

    // Records built by SaveToLines, columns 1 to 72.
    std::vector<std::string> Lines;

    TIGESGlobalSection() { SetDefaults(); }
    void SetDefaults();
    // The 24 parameters as records of at most 72 characters; Hollerith texts split at column 72, never
    // inside their count and "H".
    void SaveToLines();
    // Reads the parameters from the records' columns 1 to 72. Throws EError "IGES Format Error (Global
    // Section): <parameter> is badly formatted" naming the first parameter that cannot be read; a bad
    // date only goes to the console.
    void LoadFromLines(const std::vector<std::string>& Records);
};

// The four digits a file can give (0 to 5 each) held in a byte each: a large file has an entry per
// curve and surface.
struct TIGESEntityStatus {
    bool Blank = false;
    std::uint8_t Subordinate = 0;
    std::uint8_t EntityUse = 0;
    std::uint8_t Hierarchy = 0;
    // 8 blanks when the last three are 0, else "0b0s0u0h".
    std::string Text() const;
    void Read(std::string_view Field);
};

// One directory entry and its parameter records. Subclasses for the types the program exchanges
// convert the parameters to and from kernel objects.
class TIGESEntity {
public:
    explicit TIGESEntity(int AType = 0) : EntityType(AType) {}
    virtual ~TIGESEntity() = default;
    TIGESEntity(const TIGESEntity&) = delete;
    TIGESEntity& operator=(const TIGESEntity&) = delete;

    TIGESFile* File = nullptr;
    // Parameter records, columns 1 to 64.
    std::vector<std::string> Parameters;
    // The records of an entity read from a file, FileRecordCount of them from FirstFileRecord on in
    // the file's store of parameter records: used where Parameters is empty, so a large file is not
    // copied record by record.
    std::uint32_t FirstFileRecord = 0;
    std::uint32_t FileRecordCount = 0;
    int EntityType = 0;
    int ParameterPointer = 0;
    int Structure = 0;
    int LineFontPattern = 0;
    int Level = 0;
    int View = 0;
    int TransformationMatrix = 0;
    int LabelDisplay = 0;
    TIGESEntityStatus Status;
    int LineWeight = 0;
    int Color = 0;
    int ParameterLineCount = 0;
    int FormNumber = 0;
    std::string EntityLabel;
    int SubscriptNumber = 0;
    // 1-based directory sequence number of the entry (its first record), set when read or appended.
    int DirectorySequence = 0;
    // Whether the console was told that its weights are not used: once an entity, however often the
    // import decodes it (a composite's member is decoded in the composite and on its own).
    mutable bool WeightsSaid = false;
    // Damage is a parameter record the file lacks (set when the records are placed), not a value
    // that cannot be read.
    bool RecordsMissing = false;
    // Why the entity cannot be read ("parameter record 12 is missing", "directory field 3 is not an
    // integer (x)", "parameter line 8: '1.2.3' is not a number"); empty when it can. A value found
    // not to be a number when the parameters are read sets it then.
    mutable std::string Damage;

    // The entity of the class for the type in Text's first field (a plain TIGESEntity for types
    // without one), with its directory fields read. Throws as ReadDirectoryEntry does; with Lenient,
    // a field that is not a number reads as 0 and the first such field is named in Damage instead.
    static std::unique_ptr<TIGESEntity> CreateFromDirectory(std::string_view Text, TIGESFile* AFile, bool Lenient = false);

    // Fills the directory fields from the 160 characters of the two records. Throws EError naming the
    // field for an integer field that is not a number.
    void ReadDirectoryEntry(std::string_view Text) { ReadDirectoryEntry(Text, nullptr); }
    // Integer field N (from 1) of those records, 0 for a blank one, with the same error.
    static int DirectoryInteger(std::string_view Text, int N);
    // The 160 characters of the two records, each ending "D      1"; sets ParameterLineCount.
    std::string DirectoryText();
    // The parameter records: Parameters, or else the file's records (columns 1 to 64, without the
    // blanks that end them).
    std::size_t RecordCount() const { return Parameters.empty() ? FileRecordCount : Parameters.size(); }
    std::string_view Record(std::size_t I) const;

    // The parameter values; element 0 is the type. Throws EIGESDamagedRecords "<file>: directory
    // entry <n>, parameter line <m>: '<text>' is not a number" for a value that is not a number (the
    // entity is then damaged, and the console says so once); an empty value gives 0.
    std::vector<double> ReadParameters() const { return ReadParameters(SIZE_MAX); }
    // Throws EIGESDamagedRecords naming the damage of a damaged entity.
    void RequireUndamaged() const;
    // The same, stopping at the end of the record line that reaches Wanted values.
    std::vector<double> ReadParameters(std::size_t Wanted) const;
    void ClearParameters() {
        Parameters.clear();
        FileRecordCount = 0;
    }
    void AddIntegerParameter(long long Value);
    // General number text.
    void AddRealParameter(double Value);
    void EndParameters();
    char ParameterDelimiter() const;
    char RecordDelimiter() const;

    // Where errors of this entity point: "<file>: directory entry <n>".
    std::string Where() const;

private:
    void AddParameterText(const std::string& Text);
    // With Bad, a field that is not a number reads as 0 and the first such is named there.
    void ReadDirectoryEntry(std::string_view Text, std::string* Bad);
};

// An entity that cannot be read: records of its parameters the file lacks (Missing), or a damaged
// directory entry or parameter value. The entity, and what holds it, are left out.
class EIGESDamagedRecords : public EError {
public:
    EIGESDamagedRecords(const std::string& Message, bool AMissing, int AEntry)
        : EError(Message), Missing(AMissing), Entry(AEntry) {}
    ~EIGESDamagedRecords() override;
    bool Missing;
    // The directory entry of the damaged entity.
    int Entry;
};

// A record or entity read after the import gave it back: a fault of the import, not of the file.
class EIGESReleased : public EError {
public:
    using EError::EError;
    ~EIGESReleased() override;
};

// The properties the export asks the user to confirm. The GUI sets the dialog at start-up; without one
// the values stay as they are.
using TIGESPropertiesDialog = std::function<void(std::string& Author, std::string& Organisation, TIGESUnits& Units)>;
TIGESPropertiesDialog& IGESPropertiesDialog();

class TIGESFile {
public:
    std::vector<std::string> StartLines;
    TIGESGlobalSection GlobalSection;
    TIGESTerminateSection TerminateSection;
    // The name reads report in their errors.
    std::string SourceName;
    // AddGeometry multiplies coordinates by Scale: the document's length unit in the file's.
    double Scale = 1.0;

    TIGESFile() = default;
    TIGESFile(const TIGESFile&) = delete;
    TIGESFile& operator=(const TIGESFile&) = delete;

    // Reads a file of LF or CR LF records. Errors name the file and the line.
    void LoadFromFile(const std::filesystem::path& Name);
    // Reads records already split into lines (as LoadFromFile does after reading).
    void LoadFromLines(const std::vector<std::string>& Lines);
    // Parameter record K (0 for the first record of the parameter section) of what was read, columns 1
    // to 64 without the blanks that end them. Read from the file, the view is valid until the next
    // record is asked for.
    std::string_view ParameterRecord(std::size_t K) const {
        const std::uint64_t At = FRecordStarts[K];
        if (FSource) return RecordInFile(At, FRecordLengths[K]);
        const char* Block = FBlocks[At / RecordBlockBytes].get();
        if (!Block) RecordReleased(K);
        return {Block + At % RecordBlockBytes, FRecordLengths[K]};
    }
    // Gives back the memory of the parameter records before record K (0-based) that no other record
    // shares a block with: an import calls it for the entities it has converted. Reading a record
    // given back is an error that says so.
    void ReleaseParameterRecordsBefore(std::size_t K);
    // An import that reads the parameters of the entity at DirectorySequence in a composite curve
    // before the entity's own turn says so here: KeepValues then keeps what the composite reads for
    // that turn, which takes them with TakeKeptValues.
    void KeepValuesFor(int DirectorySequence);
    // Keeps the values read from all of E's parameters when they are to be kept for E, while the
    // values kept come to no more than KeptValuesLimit; true when they are kept.
    bool KeepValues(const TIGESEntity& E, std::vector<double>&& Values);
    // The values kept for E, which are then no longer kept nor to be kept; empty when there are
    // none.
    std::vector<double> TakeKeptValues(const TIGESEntity& E);
    static constexpr std::size_t KeptValuesLimit = std::size_t{1} << 17;
    // Writes the model through a temporary file renamed over the target.
    void SaveToFile(const std::filesystem::path& Name);
    // The records SaveToFile writes.
    std::vector<std::string> SaveToLines(const std::string& FileNameParameter);

    void Clear() { FItems.clear(); }
    int Count() const { return static_cast<int>(FItems.size()); }
    // The entity at Index; nullptr once it is given back (ReleaseEntity).
    TIGESEntity* Items(int Index) const { return FItems[static_cast<std::size_t>(Index)].get(); }
    // Gives back the entity at Index, which an import has converted and reads no more: the file's
    // entities and the document's made from them are not all held side by side. Its place stays
    // (Count and the directory entries of the others do not change); asking EntityByDE for it then
    // is an error that says so.
    void ReleaseEntity(int Index) { FItems[static_cast<std::size_t>(Index)].reset(); }
    // Drops the entities from index Count on (what a failed addition left).
    void Truncate(int Count) { FItems.resize(static_cast<std::size_t>(Count)); }
    // The entity whose directory entry starts at sequence number N, or nullptr when N is not the
    // first record of an entry of this file.
    TIGESEntity* EntityByDE(int N) const;
    int CountOfType(int Type) const;
    // Appends Entity, taking it over; returns it.
    TIGESEntity* Add(std::unique_ptr<TIGESEntity> Entity);
    // Appends the entities of one object a document query collected (IoIges.cpp): B-spline curves as
    // type 126, polylines and polyline lists as 106, planes as 108, arcs and circles as a 124 and a
    // 100, B-spline surfaces and surface lists as 128, meshes as order-2 surfaces and Gregory
    // surfaces as their 51 x 51 sample meshes. Other objects add nothing and give false.
    bool AddGeometry(const TGeometryQueryItem& Object);
    // Shows the properties dialog and takes author, organisation and units from it.
    void EditProperties();

    // The records before the terminate record counted by the section letter in column 73: S, G, D
    // and P. Marked is false unless every one carries one of them, the sections in that order.
    // Sequenced stays true while every record also carries its number in its section in columns
    // 74-80, counted from 1 without a gap: then no record is missing between the first and the last.
    struct TSectionMarks {
        std::array<std::size_t, 4> Count{};
        bool Marked = true;
        bool Sequenced = true;
        // The latest section seen so far (0 to 3 for S to P).
        std::size_t Latest = 0;
        void See(std::string_view Record);
    };
    // What a first look at the records finds: the first terminate record (the file ends there; what
    // follows, another model run on after it or stray text, is counted and not read) or, without
    // one, whether the last record is a terminate record cut short.
    struct TTerminateScan {
        // The 0-based record of the terminate record; the count of records when there is none (or
        // the place of the one cut short).
        std::size_t TLine = 0;
        // The terminate record, empty when there is no whole one.
        std::string TRecord;
        // The records before TLine.
        TSectionMarks Marks;
        bool Found = false;
        // The last record is a terminate record cut short (begun, with fewer than 73 columns).
        bool Cut = false;
        // There is no terminate record and the last record is cut short (fewer than 73 columns, so
        // without its section letter): TLine and Marks leave it out.
        bool CutRecord = false;
        // Records after the terminate record.
        std::size_t After = 0;
        // The first record is the flag record of the compressed form ('C' in column 73) or of the
        // binary form ('B' in column 1, binary bytes after it): 'C' or 'B', else 0.
        char Form = 0;
        void See(std::string_view Record);
        void Finish();

    private:
        std::size_t FTotal = 0;
        TSectionMarks FSeen, FBeforeLast;
        bool FLastCut = false;
        bool FLastShort = false;
    };

private:
    // Reads the records NextLine gives one after another (each valid until the next call), as Scan
    // found them. The parameter records are copied into the file's own store; where they come from
    // a file, LastOffset holds the place in the file of the record last given, and only their places
    // are kept. NextLine is called as bool(std::string_view&).
    template <class TNextLine>
    void LoadRecords(const TTerminateScan& Scan, const TNextLine& NextLine, const std::uint64_t* LastOffset = nullptr);
    // The parameter records read from Numbers.size() lines (the first at line FirstLine) put in the
    // order of their sequence numbers (0 for a line without one), Count of them, when the lines are
    // not simply those records in order; what is not a record, or a record again, is named, and so is
    // each entity whose records are missing. False when the lines are fewer than the records and do
    // not carry their numbers.
    bool PlaceParameterRecords(const std::vector<std::uint32_t>& Numbers, std::size_t Count, std::size_t FirstLine);

    std::vector<std::unique_ptr<TIGESEntity>> FItems;
    [[noreturn]] void RecordReleased(std::size_t K) const;
    [[noreturn]] void EntityReleased(int N) const;
    // The Length characters at At in the file, read through FWindow.
    std::string_view RecordInFile(std::uint64_t At, std::size_t Length) const;

    // A file read by LoadFromFile stays open while its entities are converted: its parameter records
    // (about two thirds of it) are read again from the file's pages in the system's cache, a window
    // at a time, instead of being held in memory of the import's own. FRecordStarts then holds each
    // record's place in the file. A file changed in the meantime is refused by the import.
    struct TCloseFile {
        void operator()(std::FILE* File) const { std::fclose(File); }
    };
    std::unique_ptr<std::FILE, TCloseFile> FSource;
    static constexpr std::size_t WindowBytes = std::size_t{1} << 16;
    mutable std::unique_ptr<char[]> FWindow;
    mutable std::uint64_t FWindowStart = 0;
    mutable std::size_t FWindowLength = 0;
    // Where the file's next read goes on: the end of the window when it was filled last.
    mutable std::uint64_t FFilePosition = SIZE_MAX;

    // The parameter records read, one after another, in blocks of RecordBlockBytes that no record
    // crosses: about two thirds of the file's size for a file of full records. Record K starts at
    // FRecordStarts[K] (block number times RecordBlockBytes plus the place in the block) and holds
    // FRecordLengths[K] characters. A block given back is null.
    static constexpr std::size_t RecordBlockBytes = std::size_t{1} << 18;
    std::vector<std::unique_ptr<char[]>> FBlocks;
    std::vector<std::uint64_t> FRecordStarts;
    std::vector<std::uint8_t> FRecordLengths;
    // The blocks before this one are given back.
    std::size_t FReleasedBlocks = 0;
    // Values kept by KeepValues, by directory sequence number, and their count; an entity whose
    // values are to be kept stands here from KeepValuesFor on, with none until they are read.
    std::unordered_map<int, std::vector<double>> FKept;
    std::size_t FKeptCount = 0;
};

inline std::string_view TIGESEntity::Record(std::size_t I) const {
    return Parameters.empty() ? File->ParameterRecord(FirstFileRecord + I) : std::string_view(Parameters[I]);
}

}  // namespace sarnova
