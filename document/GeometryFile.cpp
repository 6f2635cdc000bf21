// The ".geo" reader and writer of TGeometryList, and the common keys of entity blocks.
#include "document/GeometryFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "document/GCustomPline.h"
#include "document/GUnknown.h"
#include "document/GeometryClasses.h"
#include "document/GeometryList.h"
#include "document/GeometryReference.h"
#include "document/MemberLists.h"
#include "document/Settings.h"
#include "foundation/BlockCount.h"
#include "foundation/TextUtils.h"
#include "foundation/ColorNames.h"
#include "foundation/Console.h"
#include "foundation/NumberText.h"
#include "foundation/Errors.h"
#include "foundation/TextFile.h"
#include "platform/FileStamp.h"
#include "platform/Screen.h"
#include "foundation/UserDialogs.h"

namespace sarnova {

namespace {

void ShowInformation(const std::string& Text) {
    if (GExceptionHandler && GExceptionHandler->UserDialogs != nullptr)
        GExceptionHandler->UserDialogs->MessageBox("Information", Text, TMsgDlgType::mtInformation, mbOK);
    else
        std::fprintf(stderr, "%s\n", Text.c_str());
}

// A version line outside the blocks: a newer file is announced and read all the same. A version
// that is no version (damaged, empty) counts as unknown and is passed over.
void CheckFileVersion(std::string_view Line) {
    const std::string_view Marker = VersionMarker;
    const std::string Version = Trim(Line.substr(Line.find(Marker) + Marker.size(), 255));
    if (Version.empty()) return;
    int Comparison = 1;
    try {
        Comparison = CompareProgramVersion(Version);
    } catch (const EConvertError&) {
        return;
    }
    if (Comparison == 2) ShowInformation("This file was written using a more recent version of sarnova (" + Version + ")");
}

// Raises the exception being handled again with the message Text, keeping its kind.
[[noreturn]] void RethrowWithText(const std::string& Text) {
    try {
        throw;
    } catch (const EConvertError&) {
        throw EConvertError(Text);
    } catch (const EGeometryError&) {
        throw EGeometryError(Text);
    } catch (const EInOutError&) {
        throw EInOutError(Text);
    } catch (...) {
        throw EError(Text);
    }
}

// The file being read and how deep in groups the list reader is: the warnings name the file, and a
// block of an unknown kind asks how many groups are open around it.
std::string GReadingPath;
// While a file is read: the names its blocks give (the document's NamesOfFile), which the lists of
// closed groups' members pass over too when they make a twin's name unique.
const std::unordered_set<std::string>* GNamesOfReadFile = nullptr;
// While a file is read: its whole text, and every text its lines may hold as a name, upper-cased (made
// when a twin first needs a name of its own, NameListedInReadFile), with the names given to twins.
std::string_view GTextOfReadFile;
std::unique_ptr<std::unordered_set<std::string>> GNamesListedInReadFile;
// While a file is read: for a name (upper-cased) borne by more than one of its blocks, the name each later
// bearer's block gave and the name it was given as it was added, in the order of the file.
std::unordered_map<std::string, std::vector<std::pair<std::string, std::string>>>* GLaterBearersOfReadFile = nullptr;
// While a file is read: for a name (upper-cased) whose first bearer was kept as its block stands once the
// later bearers had been renamed, the name as that block gave it and an empty entity of its kind, which
// tells the lists that could take it.
struct TKeptFirstBearer {
    std::string Name;
    std::unique_ptr<TGeometry> Kind;
};
std::unordered_map<std::string, TKeptFirstBearer>* GKeptFirstBearersOfReadFile = nullptr;
// While a file is read: for each name a block gave that the cut reaches or nearly, the name as written,
// whole, and the name its entity was given as it was added (the cut one, or the new name of a twin the cut
// made). The lists read their names whole, so that two names alike up to the cut still mean two entities,
// and a name written exactly as the cut left another means the block that gave it so.
struct TWholeNames {
    // The whole name as written (without control characters at its ends) -> the name given; the first
    // block to give a name keeps it.
    std::unordered_map<std::string, std::string> Exactly;
    // The same upper-cased: a list may spell a name in another case, as lists may anywhere.
    std::unordered_map<std::string, std::string> AnyCase;
    // Each block that gave one, with the lists being read around it (the document's first): a list of
    // a closed group finds names outward, so that a twin the cut made there and one in a list around it
    // (or inside it) would mean one entity.
    struct TGiven {
        std::string WholeUpper;
        std::vector<const TGeometryList*> Lists;
    };
    std::unordered_map<std::string, std::vector<TGiven>> ByGivenUpper;
};
TWholeNames* GWholeNamesOfReadFile = nullptr;
// The lists whose blocks are being read, the document's first and the innermost last.
std::vector<const TGeometryList*> GListsBeingRead;
int GReadingDepth = 0;
// Whether the file being read ends as the program ends its files (not cut short).
bool GFileEndsWhole = true;

// One level of the list reader, for as long as one list reads its blocks.
struct TReadingLevel {
    explicit TReadingLevel(const TGeometryList& List) {
        ++GReadingDepth;
        GListsBeingRead.push_back(&List);
    }
    ~TReadingLevel() {
        --GReadingDepth;
        GListsBeingRead.pop_back();
    }
    TReadingLevel(const TReadingLevel&) = delete;
    TReadingLevel& operator=(const TReadingLevel&) = delete;
    // The groups whose members are being read around this level.
    int EnclosingGroups() const { return GReadingDepth - 1; }
};

const std::string& ReadingPath() { return GReadingPath; }

}  // namespace

namespace {
// While the blocks of a document's own list are settled, every block of the file read.
bool GSettlingWholeFile = false;
}  // namespace

bool EveryBlockRead() { return GReadingDepth == 0 || GSettlingWholeFile; }

const std::vector<const TGeometryList*>& ListsBeingRead() { return GListsBeingRead; }

namespace {
// While a file is read: the name given to the entity whose block gave Name whole, exactly or else in
// another case; nullptr when no block gave it.
const std::string* NameGivenForWhole(std::string_view Name) {
    if (GWholeNamesOfReadFile == nullptr) return nullptr;
    // Control characters at the ends are no part of a name (a line end's CR, a tab), whatever list holds it.
    const std::string Written = WholeNameAsWritten(Name);
    if (const auto Found = GWholeNamesOfReadFile->Exactly.find(Written); Found != GWholeNamesOfReadFile->Exactly.end())
        return &Found->second;
    if (const auto Found = GWholeNamesOfReadFile->AnyCase.find(UpperCase(Written)); Found != GWholeNamesOfReadFile->AnyCase.end())
        return &Found->second;
    return nullptr;
}
}  // namespace

bool NameGivenWhole(const std::string& Name) { return Name.size() + 4 > MaxNameLength && NameGivenForWhole(Name) != nullptr; }

std::string NameAsBound(const std::string& Name) {
    if (Name.size() + 4 <= MaxNameLength) return Name;
    if (GWholeNamesOfReadFile != nullptr) {
        if (const std::string* Given = NameGivenForWhole(Name)) return *Given;
        // A block further on may still give the name whole: nothing is meant before every block is read.
        if (!EveryBlockRead()) return Name;
    }
    return Name.size() <= MaxNameLength ? Name : std::string(KeyValueText(Name));
}

bool FirstBearerKeptFor(const std::string& Name, TEntityKindTest Fits) {
    if (GKeptFirstBearersOfReadFile == nullptr) return false;
    const auto Found = GKeptFirstBearersOfReadFile->find(UpperCase(Name));
    if (Found == GKeptFirstBearersOfReadFile->end() || (Fits != nullptr && !Fits(*Found->second.Kind))) return false;
    // A later block that gave the name exactly as written goes before one that gave it in another case.
    return Found->second.Name == Name || NamesGivenToLaterBearers(Name, true).empty();
}

std::vector<std::string> NamesGivenToLaterBearers(const std::string& Name, bool Exactly) {
    if (GLaterBearersOfReadFile == nullptr) return {};
    const auto Found = GLaterBearersOfReadFile->find(UpperCase(Name));
    if (Found == GLaterBearersOfReadFile->end()) return {};
    std::vector<std::string> Given;
    for (const auto& [Written, Unique] : Found->second)
        if (!Exactly || Written == Name) Given.push_back(Unique);
    return Given;
}

namespace {

// A block as the writer writes it: the keyword line, then the lines read, with LF line ends.
std::string BlockText(const std::string& Keyword, std::string_view Lines) {
    std::string Text = "[" + Keyword + "]\n";
    Text.reserve(Text.size() + Lines.size() + 1);
    for (std::size_t I = 0; I < Lines.size(); ++I) {
        if (Lines[I] != '\r') {
            Text += Lines[I];
        } else {
            Text += '\n';
            if (I + 1 < Lines.size() && Lines[I + 1] == '\n') ++I;
        }
    }
    // A block that ends the file without its empty line gets one, as the writer ends every block.
    if (!Text.ends_with("\n\n")) Text += Text.back() == '\n' ? "\n" : "\n\n";
    return Text;
}

// The names the blocks of Text give on their "Name=" lines, upper-cased.
std::unordered_set<std::string> NamesInText(std::string_view Text) {
    std::unordered_set<std::string> Names;
    for (std::size_t Start = 0; Start < Text.size();) {
        const std::size_t End = std::min(Text.find_first_of("\r\n", Start), Text.size());
        const std::string_view Line = TrimmedView(Text.substr(Start, End - Start));
        if (Line.size() > 5 && UpperCase(Line.substr(0, 5)) == "NAME=")
            Names.insert(UpperCase(NameWithoutControls(std::string(TrimmedView(Line.substr(5, 255))))));
        Start = End + 1;
    }
    return Names;
}

// Whether a line of the file being read may hold Name as a name: a block's name, a name a list holds
// (one a line: the members of a group, the curves of a patch or a network), a key's value (a ruled
// surface's curve), an end of an opening's connection, the curve a bead or a vertex rests on. A twin
// given a new name passes over every such name, so that no reference of the file that named no entity,
// or another, comes to name the twin. Taking a few texts too many costs a twin only a higher number.
bool NameListedInReadFile(const std::string& Name) {
    if (GTextOfReadFile.empty()) return false;
    if (!GNamesListedInReadFile) {
        auto Names = std::make_unique<std::unordered_set<std::string>>();
        const auto Add = [&](std::string_view Text) {
            for (const std::string& Form : {WholeNameAsWritten(Text), Trim(Text)}) {
                Names->insert(UpperCase(Form));
                Names->insert(UpperCase(std::string(KeyValueText(Form))));
            }
        };
        const std::string_view Text = GTextOfReadFile;
        for (std::size_t Start = 0; Start < Text.size();) {
            const std::size_t End = std::min(Text.find_first_of("\r\n", Start), Text.size());
            const std::string_view Line = Text.substr(Start, End - Start);
            Start = End + 1;
            if (TrimmedView(Line).empty()) continue;
            Add(Line);
            const std::size_t Equals = Line.find('=');
            const std::string_view Value = Equals == std::string_view::npos ? Line : Line.substr(Equals + 1);
            if (Equals != std::string_view::npos) Add(Value);
            // Each end of a connection ("Tank-1 <-> Hold").
            for (std::size_t From = 0; From <= Value.size();) {
                const std::size_t Arrow = std::min(Value.find("<->", From), Value.size());
                if (From > 0 || Arrow < Value.size()) Add(Value.substr(From, Arrow - From));
                From = Arrow + 3;
            }
            // "... on Curve Rib1)": the name runs to the last bracket.
            if (const std::size_t On = Line.find(" on Curve "); On != std::string_view::npos) {
                std::string_view Rest = Line.substr(On + 10);
                Add(Rest);
                if (const std::size_t Close = Rest.rfind(')'); Close != std::string_view::npos) Add(Rest.substr(0, Close));
            }
        }
        GNamesListedInReadFile = std::move(Names);
    }
    return GNamesListedInReadFile->contains(UpperCase(Name));
}

// Claims Name, the new name of a twin, for the rest of the file being read: a twin of another list (a
// closed group's) is given another, so that a name that reaches past its own list never means two.
void ClaimNameInReadFile(const std::string& Name) {
    if (GTextOfReadFile.empty()) return;
    NameListedInReadFile(Name);
    GNamesListedInReadFile->insert(UpperCase(Name));
}

}  // namespace

struct TGeometryList::TReadBlock {
    TGeometry* Entity;
    std::string Keyword;
    int Line;
    TTextReader::TMark Body;
    // Where the entity's reading ended: lines after it up to the block's empty line were read as text
    // on their own.
    TTextReader::TMark End;
};

namespace {

// Whether a line from From on starts a block of a kind the program knows or is the program's version
// line (a file of one block whose keyword line was damaged ends with it).
bool DocumentLineAfter(std::string_view Text, std::size_t From) {
    for (std::size_t Start = From; Start < Text.size();) {
        const std::size_t End = std::min(Text.find_first_of("\r\n", Start), Text.size());
        const std::string_view Line = TrimmedView(Text.substr(Start, End - Start));
        if (Line.size() > 2 && Line.front() == '[' && Line.back() == ']' &&
            &FindGeometryClass(std::string(Line.substr(1, Line.size() - 2))) != &GeometryClassOf<TGeoUnknown>())
            return true;
        if (Line.starts_with(VersionMarker)) return true;
        Start = End + 1;
    }
    return false;
}

}  // namespace

bool HasDocumentShape(std::string_view Text) {
    // The first line that is not blank names a block or the version. A binary file (or a text in
    // UTF-16) has NUL bytes there, which no text has. A NUL byte further on costs only the block that
    // holds it, which is kept as it was read. Other control characters are taken as text: older saves
    // wrote them in names (an escape from an imported file), and such a file must open again.
    for (std::size_t Start = 0; Start < Text.size();) {
        const std::size_t End = std::min(Text.find_first_of("\r\n", Start), Text.size());
        const std::string Line = Trim(Text.substr(Start, End - Start));
        if (!Line.empty()) {
            // A NUL byte makes a file binary, unless a later line starts a block or is the version line:
            // then only the first line was damaged, and it is kept as text as other damage of it is.
            if (Line.find('\0') != std::string::npos) return DocumentLineAfter(Text, End);
            if ((Line.size() >= 2 && Line.front() == '[' && Line.back() == ']') ||
                Line.find(VersionMarker) != std::string::npos)
                return true;
            // A first line damaged (or a line of text put in front): the file is a document when a later
            // line starts a block of a kind the program knows or is the version line, and the damaged
            // lines are kept as text.
            return DocumentLineAfter(Text, End);
        }
        Start = End + 1;
    }
    return true;
}

std::string ReadErrorInWords(const std::string& Message) {
    if (Message == "I/O Result 100") return "the file ends where a number was expected";
    if (Message == "I/O Result 106") return "a number was expected";
    if (Message == "TXTReferencePoint.ValidateReferences - Point Reference could not be resolved")
        return "a point of the curve rests on a curve that the document does not hold";
    // The routine that raised it ("TXTReferencePoint.ValidateReferences - ...") tells the user nothing.
    const std::size_t Dash = Message.find(" - ");
    if (Dash != std::string::npos && Message.size() > 1 && Message[0] == 'T') {
        const std::string_view Routine = std::string_view(Message).substr(0, Dash);
        const std::size_t Dot = Routine.find('.');
        const auto Word = [](std::string_view W) {
            return !W.empty() && std::all_of(W.begin(), W.end(), [](char C) { return std::isalnum(static_cast<unsigned char>(C)) != 0; });
        };
        if (Dot != std::string_view::npos && Word(Routine.substr(0, Dot)) && Word(Routine.substr(Dot + 1)))
            return Message.substr(Dash + 3);
    }
    return Message;
}

// ---- Common keys ----

namespace {
// The name of a "Name=" line as the program writes it, blanks at its ends too (NameAsWritten). A line set
// out by hand with a blank before the "=" ("name = Hull line") reads as any key line: trimmed.
std::string NameOfLine(std::string_view Line, std::size_t Equals) {
    const std::string_view Value = Line.substr(Equals + 1);
    if (Equals > 0 && (Line[Equals - 1] == ' ' || Line[Equals - 1] == '\t'))
        return std::string(TrimmedView(KeyValueText(TrimmedView(Value))));
    return NameAsWritten(Value);
}
}  // namespace

namespace {
// The name of a block's first "Name=" line that was cut to Given, as written there, whole; empty when none
// is longer than Given (the name was not cut). A group's own name comes before its members' blocks.
std::string WholeNameOfBlock(std::string_view Lines, const std::string& Given) {
    for (std::size_t At = 0; At < Lines.size();) {
        // Any line end: a file may end its lines with CR alone.
        std::size_t End = Lines.find_first_of("\r\n", At);
        if (End == std::string_view::npos) End = Lines.size();
        const std::string_view Line = Lines.substr(At, End - At);
        At = End + 1;
        const std::size_t Equals = Line.find('=');
        if (Equals == std::string_view::npos || UpperCase(TrimmedView(Line.substr(0, Equals))) != "NAME") continue;
        // Given as the lists look it up: without control characters at its ends (the CR of a CR LF line end
        // among them), or trimmed where the kind trims its name.
        const std::string_view Raw = Line.substr(Equals + 1);
        const std::string Whole = WholeNameAsWritten(Raw);
        for (const std::string_view Written : {Raw, std::string_view(Whole)})
            if (Written.size() > Given.size() && Written.starts_with(Given) && Whole.size() > Given.size()) return Whole;
        if (const std::string_view Trimmed = TrimmedView(Whole); Trimmed.size() > Given.size() && Trimmed.starts_with(Given))
            return std::string(Trimmed);
    }
    return {};
}
}  // namespace

namespace {
// A block kept damaged, as the file wrote it, lists names as written: one longer than a file keeps that a
// block gave whole is written as its entity is named now (cut, or a twin the cut made renamed), so that
// the block still means that entity when the save is reopened. Its own name stays as written.
void NameKeptBlocksAsBound(TGeometryList& List) {
    for (int I = 0; I < List.Count(); ++I) {
        auto* Kept = dynamic_cast<TGeoUnknown*>(&List.Items(I));
        if (Kept == nullptr || Kept->StrayText) continue;
        for (std::string& Line : Kept->StoredLines) {
            if (Line.size() <= MaxNameLength) continue;
            const std::size_t Equals = Line.find('=');
            const bool Keyed = Equals != std::string::npos && UpperCase(TrimmedView(std::string_view(Line).substr(0, Equals))) != "NAME";
            const std::string Whole = WholeNameAsWritten(Keyed ? std::string_view(Line).substr(Equals + 1) : std::string_view(Line));
            if (Whole.size() <= MaxNameLength || (Equals != std::string::npos && !Keyed)) continue;
            if (const std::string* Bound = NameGivenForWhole(Whole)) Line = Keyed ? Line.substr(0, Equals + 1) + *Bound : *Bound;
        }
    }
}
}  // namespace

bool ReadBlockLine(TTextReader& In, TBlockLine& Line) {
    // Views into the reader's text: every entity reads its keys through here, so nothing is copied
    // but the key and the value themselves.
    const std::string_view Written = In.ReadLineView();
    const std::string_view Text = TrimmedView(Written);
    const std::size_t Equals = Text.find('=');
    if (Equals == std::string_view::npos) {
        Line.Key.clear();
        Line.Value.clear();
        return false;
    }
    Line.Key = UpperCase(TrimmedView(Text.substr(0, Equals)));
    if (Line.Key == "NAME") {
        // A name keeps the blanks at its ends: the lists that name the entity write them too.
        const std::size_t At = Written.find('=');
        Line.Value = NameOfLine(Written, At);
        if (TrimmedView(Written.substr(At + 1)).size() > TrimmedView(Line.Value).size()) SayNameCut(In.LastLineNumber(), Line.Value);
        return true;
    }
    Line.Value.assign(TrimmedView(KeyValueText(Text.substr(Equals + 1))));
    return !Line.Key.empty();
}

std::string WholeNameAsWritten(std::string_view Text) {
    // Blanks at the ends belong to the name; a tab or another control character there does not (the
    // program never writes one, and an entity's name and the lists that name it must read alike).
    const auto Control = [](char C) { return static_cast<unsigned char>(C) < ' ' || C == '\x7f'; };
    while (!Text.empty() && Control(Text.front())) Text.remove_prefix(1);
    while (!Text.empty() && Control(Text.back())) Text.remove_suffix(1);
    return std::string(Text);
}

std::string NameAsWritten(std::string_view Text) { return std::string(KeyValueText(WholeNameAsWritten(Text))); }

std::string ListedNameAsWritten(std::string_view Text) {
    return GWholeNamesOfReadFile != nullptr ? WholeNameAsWritten(Text) : NameAsWritten(Text);
}

bool ListNamesReadWhole() { return GWholeNamesOfReadFile != nullptr; }

std::string_view KeyValueText(std::string_view Text) {
    if (Text.size() <= MaxNameLength) return Text;
    std::size_t Cut = MaxNameLength;
    while (Cut > 0 && (static_cast<unsigned char>(Text[Cut]) & 0xC0) == 0x80) --Cut;
    return Text.substr(0, Cut);
}

void SayLineHolds(int LineNumber, const std::string& What) {
    if (ReadingPath().empty() || !GConsole) return;
    GConsole->WriteLine("Warning: line " + std::to_string(LineNumber) + " of " + ReadingPath() + " holds " + What);
}

namespace {
// The lines whose name a reader said it cut, while a file is read: the list reader does not say them again.
std::unordered_set<int> GNameLinesSaid;
}  // namespace

void SayNameCut(int LineNumber, const std::string& Name) {
    if (ReadingPath().empty() || !GConsole) return;
    GNameLinesSaid.insert(LineNumber);
    GConsole->WriteLine("Warning: line " + std::to_string(LineNumber) + " of " + ReadingPath() +
                        " holds a name longer than the " + std::to_string(MaxNameLength) +
                        " bytes a file keeps: it is cut to " + NameWithoutControls(Name));
}

void WriteCommonKeys(TTextWriter& Out, const TGeometry& Entity, unsigned Keys) {
    if (Keys & ckName) {
        const std::string Name = Entity.GetName();
        if (!Name.empty()) {
            Out.Write("Name=");
            Out.WriteLine(Name);
        }
    }
    if ((Keys & ckMirrored) && Entity.Mirrored()) Out.WriteLine("Mirrored=TRUE");
    if ((Keys & ckColor) && Entity.GetColor() != CurrentSettings().DrawColor)
        Out.WriteLine("Color=" + ColorToString(Entity.GetColor()));
}

namespace {
// Keys passed over since the program started: a trial reading tells from it whether every line of the
// block was taken.
long long GKeysPassedOver = 0;
}  // namespace

namespace {
// The lines whose key a block's reader said it passed over, while a file is read: said once.
std::unordered_set<int> GLinesPassedOver;
}  // namespace

void NoteKeyLineSaid(const TTextReader& In) {
    if (!ReadingPath().empty()) GLinesPassedOver.insert(In.LastLineNumber());
}

void SayKeyPassedOver(const TTextReader& In, const TBlockLine& Line) {
    ++GKeysPassedOver;
    if (ReadingPath().empty() || !GConsole) return;
    GLinesPassedOver.insert(In.LastLineNumber());
    GConsole->WriteLine("Warning: line " + std::to_string(In.LastLineNumber()) + " of " + ReadingPath() + " holds the key " +
                        Line.Key + "=, which its block does not have: the line is passed over");
}

bool ReadCommonKey(TGeometry& Entity, const TBlockLine& Line) {
    if (Line.Key == "NAME")
        Entity.SetName(Line.Value);
    else if (Line.Key == "MIRRORED")
        Entity.SetMirrored(UpperCase(Line.Value) == "TRUE");
    else if (Line.Key == "COLOR")
        Entity.SetColor(StringToColor(Line.Value));
    else
        return false;
    return true;
}

void ReadNameAndColorLines(TTextReader& In, TGeometry& Entity, bool Trimmed, bool WithColor) {
    for (std::string Line = In.ReadLine(); !Trim(Line).empty(); Line = In.ReadLine()) {
        const std::size_t Equals = Line.find('=');
        if (Equals == std::string::npos || Trim(Line.substr(0, Equals)).empty()) {
            // A line of text among the keys: its block is kept as the file has it (the next save would lose it).
            // (The next block's keyword line, its empty line lost, is no line of this block.)
            const std::string Text = Trim(Line);
            if (Text.size() >= 2 && Text.front() == '[' && Text.back() == ']') continue;
            ++GKeysPassedOver;
            if (!ReadingPath().empty() && GConsole) GLinesPassedOver.insert(In.LastLineNumber());
            continue;
        }
        std::string Key = Line.substr(0, Equals);
        std::string Value(KeyValueText(std::string_view(Line).substr(Equals + 1)));
        if (Trimmed) Key = Trim(Key);
        if (Key == "Name") {
            // Read as written, blanks at its ends too, as every name is.
            const std::string Name = NameOfLine(Line, Equals);
            if (Trim(Line.substr(Equals + 1)).size() > Trim(Name).size()) SayNameCut(In.LastLineNumber(), Name);
            Entity.SetName(Name);
            continue;
        }
        if (WithColor && UpperCase(Key) == "COLOR") ReadCommonKey(Entity, {"COLOR", Trimmed ? Trim(Value) : Value});
    }
}

// ---- Writing ----

void TGeometryList::SaveToFile(const std::filesystem::path& Path) {
    THourGlassCursor Cursor;
    TTextWriter Out;
    SaveToText(Out);
    std::string Version;
    GetVersionInfoValue(2, Version);
    if (!Version.empty()) Out.WriteLine(std::string(VersionMarker) + " " + Version);
    // Written in full beside the target before it replaces it: a failure leaves the old file as it was.
    Out.SaveToFile(Path);
}

void TGeometryList::SaveToText(TTextWriter& Out) {
    // An entity that cannot be written whole leaves no half block: what it wrote is taken back, its
    // last good block is written in its place, and the console names it. The save goes on.
    for (int I = 0; I < Count(); ++I) {
        TGeometry& Entity = Items(I);
        const std::size_t Start = Out.Text().size();
        try {
            Entity.SaveToText(Out);
        } catch (const std::exception& E) {
            Out.Truncate(Start);
            if (GConsole)
                GConsole->WriteLine("Warning: " + Entity.DescribedName() + " cannot be written (" + E.what() + "), " +
                                    (Entity.LastGoodBlock().empty() ? "it is not in the file"
                                                                    : "its last good block was written"));
            Out.Write(Entity.LastGoodBlock());
            continue;
        }
        Entity.KeepLastGoodBlock(std::string_view(Out.Text()).substr(Start));
    }
}

// ---- Reading ----

void TGeometryList::LoadFromFile(const std::filesystem::path& Path) {
    const TFileStamp Stamp = FileStampOf(Path);
    std::string Text = ReadFileText(Path);
    // Part of a file that another program is writing, or was cutting short, is not the document.
    CheckFileUnchanged(Path, Stamp);
    if (Text.starts_with("\xEF\xBB\xBF")) Text.erase(0, 3);  // the byte-order mark of editors on Windows
    // Opened as an empty document, such a file would be replaced by one line at the next save.
    if (!HasDocumentShape(Text)) throw EInOutError("not a document: " + Path.string());
    const bool EndsWithLineEnd = !Text.empty() && (Text.back() == '\n' || Text.back() == '\r');
    // The program ends every file it writes with the version line, or with the empty line that closes
    // every block, and a line end: a last line without one is where the file was cut (what that line
    // holds may be shortened), and so is a last line other than those.
    const std::string_view Body =
        std::string_view(Text).substr(0, Text.size() - (!EndsWithLineEnd ? 0 : Text.ends_with("\r\n") ? 2 : 1));
    const std::size_t LastEnd = Body.find_last_of("\r\n");
    const std::string_view Last = Body.substr(LastEnd == std::string::npos ? 0 : LastEnd + 1);
    int CutLine = 0;
    // A version line without its line end is whole when it holds a version of four numbers (an editor
    // may leave the last line end out); cut inside it, the version is shorter.
    const auto WholeVersion = [](std::string_view Line) {
        const std::size_t At = Line.find(VersionMarker);
        const std::string_view Version = TrimmedView(Line.substr(At + std::string_view(VersionMarker).size()));
        int Numbers = 0;
        for (std::size_t I = 0; I < Version.size(); ++Numbers) {
            std::size_t Digits = 0;
            while (I + Digits < Version.size() && std::isdigit(static_cast<unsigned char>(Version[I + Digits]))) ++Digits;
            if (Digits == 0) return false;
            I += Digits;
            if (I < Version.size() && (Version[I] != '.' || ++I == Version.size())) return false;
        }
        return Numbers == 4;
    };
    const bool InVersionLine = Last.find(VersionMarker) != std::string_view::npos;
    if ((!EndsWithLineEnd && !(InVersionLine && WholeVersion(Last))) ||
        (EndsWithLineEnd && !TrimmedView(Last).empty() && !InVersionLine))
        for (std::size_t I = 0, N = Body.size(); I <= N; ++I)
            if (I == N || Body[I] == '\n' || (Body[I] == '\r' && (I + 1 == N || Body[I + 1] != '\n'))) ++CutLine;
    NamesOfFile = NamesInText(Text);
    std::unordered_map<std::string, std::vector<std::pair<std::string, std::string>>> LaterBearers;
    std::unordered_map<std::string, TKeptFirstBearer> KeptFirstBearers;
    TWholeNames WholeNames;
    TTextReader In(std::move(Text));
    GTextOfReadFile = In.Between({}, {std::string_view::npos, 0});
    GNamesListedInReadFile.reset();
    BeginUpdate(ufEndEditing | ufHourGlass);
    GReadingPath = Path.string();
    GNamesOfReadFile = &NamesOfFile;
    GLaterBearersOfReadFile = &LaterBearers;
    GKeptFirstBearersOfReadFile = &KeptFirstBearers;
    GWholeNamesOfReadFile = &WholeNames;
    GFileEndsWhole = CutLine == 0;
    GNameLinesSaid.clear();
    GLinesPassedOver.clear();
    try {
        LoadFromText(In);
        SayNamesOnlyGroupsApartHold();
        if (CutLine > 0 && GConsole)
            GConsole->WriteLine("Warning: the file " + Path.string() +
                                (EndsWithLineEnd ? " ends after line " + std::to_string(CutLine) +
                                                       ", without the empty line that closes every block"
                                                 : " ends inside line " + std::to_string(CutLine) +
                                                       ", without the line end every saved file has") +
                                ": it may have been cut short there");
        // Every name a list holds whole is bound while it still leads to the block that wrote it; one
        // that names no entity is cut, as the entity's name would have been.
        if (!WholeNames.Exactly.empty()) {
            NameKeptBlocksAsBound(*this);
            BindReferences();
            for (const TGeometryList* Members : MemberListsWithin(*this)) const_cast<TGeometryList*>(Members)->BindReferences();
        }
        GReadingPath.clear();
        GNamesOfReadFile = nullptr;
        GLaterBearersOfReadFile = nullptr;
        GKeptFirstBearersOfReadFile = nullptr;
        GWholeNamesOfReadFile = nullptr;
        GFileEndsWhole = true;
        GTextOfReadFile = {};
        GNamesListedInReadFile.reset();
        NamesOfFile.clear();
    } catch (const std::exception& E) {
        GReadingPath.clear();
        GNamesOfReadFile = nullptr;
        GLaterBearersOfReadFile = nullptr;
        GKeptFirstBearersOfReadFile = nullptr;
        GWholeNamesOfReadFile = nullptr;
        GFileEndsWhole = true;
        GTextOfReadFile = {};
        GNamesListedInReadFile.reset();
        NamesOfFile.clear();
        EndUpdateQuietly();
        // At the end of the text the fault is on its last line, which the reader has left when it ends
        // with a line end.
        const int Line = In.Eof() ? In.LineNumber() - (EndsWithLineEnd ? 1 : 0) : In.LastLineNumber();
        RethrowWithText(Path.string() + ", line " + IntToStr(Line) + ": " + ReadErrorInWords(E.what()));
    } catch (...) {
        GReadingPath.clear();
        GNamesOfReadFile = nullptr;
        GLaterBearersOfReadFile = nullptr;
        GKeptFirstBearersOfReadFile = nullptr;
        GWholeNamesOfReadFile = nullptr;
        GFileEndsWhole = true;
        GTextOfReadFile = {};
        GNamesListedInReadFile.reset();
        NamesOfFile.clear();
        EndUpdateQuietly();
        throw;
    }
    EndUpdate();
}

namespace {

// The first "Name=" line of the block whose lines run from Body to End (a group's own name comes before
// its members' blocks): its number and what follows its "=", as written; no line, 0.
struct TNameLine {
    int Line = 0;
    std::string_view Value;
};

TNameLine NameLineOf(const TTextReader& In, TTextReader::TMark Body, TTextReader::TMark End) {
    const std::string_view Lines = In.Between(Body, End);
    int Number = Body.Line;
    for (std::size_t At = 0; At < Lines.size(); ++Number) {
        std::size_t Stop = Lines.find_first_of("\r\n", At);
        if (Stop == std::string_view::npos) Stop = Lines.size();
        const std::string_view Line = Lines.substr(At, Stop - At);
        At = Stop + (Lines.compare(Stop, 2, "\r\n") == 0 ? 2 : 1);
        if (Line.empty()) break;
        const std::size_t Equals = Line.find('=');
        if (Equals != std::string_view::npos && UpperCase(TrimmedView(Line.substr(0, Equals))) == "NAME")
            return {Number, Line.substr(Equals + 1)};
    }
    return {};
}

bool HasControl(std::string_view Text) {
    return std::any_of(Text.begin(), Text.end(), [](char C) { return static_cast<unsigned char>(C) < ' ' || C == '\x7f'; });
}

}  // namespace

// Says what the name of a block read from a file lost to be kept as Given, when its own reader did not:
// the cut to the length a file keeps, a tab or another control character kept as "_". A name the file
// could not give back (CheckTypedName) is made usable (UsableName) and said; the name to give is returned.
static std::string NameKeptFromLine(const TTextReader& In, TTextReader::TMark Body, TTextReader::TMark End,
                                    const std::string& Given) {
    if (ReadingPath().empty() || Given.empty()) return Given;
    const TNameLine Line = NameLineOf(In, Body, End);
    if (Line.Line == 0) return Given;
    const std::string Whole = WholeNameAsWritten(Line.Value);
    // Some kinds hold the name as read until the list stores it: without control characters.
    const std::string Name = NameWithoutControls(Given);
    if (!GNameLinesSaid.contains(Line.Line)) {
        // Blanks past the cut are the name's too: losing them is a cut as well.
        if (Whole.size() > MaxNameLength && Name.size() <= MaxNameLength && Name.size() < Whole.size())
            SayNameCut(Line.Line, Name);
        else if (HasControl(Whole))
            SayLineHolds(Line.Line, "a name with a tab or another control character, which a name cannot keep: it is kept as " + Name);
    }
    const std::string Usable = UsableName(Name);
    if (Usable == Name) return Name;
    std::string Reason;
    try {
        CheckTypedName(Name);
    } catch (const EError& E) {
        Reason = E.what();
        if (const std::size_t At = Reason.find(" cannot be used: "); At != std::string::npos) Reason.erase(0, At + 17);
    }
    SayLineHolds(Line.Line, "the name " + Name + ", which cannot be used: " + Reason + ": the entity is named " + Usable);
    return Usable;
}

void TGeometryList::SayNamesOnlyGroupsApartHold() {
    if (!GConsole || ReadingPath().empty()) return;
    const std::vector<const TGeometryList*> Lists = MemberListsWithin(*this);
    if (Lists.empty()) return;
    // The bearer of Name in any list of the document, the document's own first.
    const auto Bearer = [&](const std::string& Name) -> const TGeometry* {
        if (const TGeometry* Found = FindByName(Name)) return Found;
        for (const TGeometryList* List : Lists)
            if (const TGeometry* Found = List->FindByName(Name)) return Found;
        return nullptr;
    };
    for (const TGeometryList* List : Lists) {
        const TGeometry* Group = GroupOfMemberList(*List);
        for (int I = 0; I < List->Count(); ++I) {
            const TGeometry& Holder = List->Items(I);
            // Every kind that names other entities finds them in its own list, some in those around it
            // too; none in a closed group beside its own. A name only such a group holds is said once.
            std::vector<std::string> Unfound;
            if (Holder.Rare)
                for (const TGeometryReference* Reference : Holder.Rare->References)
                    if (const std::string Name = Reference->GetName();
                        !Reference->Assigned() && !Name.empty() && Reference->FindGeometryOutward(Name) == nullptr)
                        Unfound.push_back(Name);
            for (const std::string& Name : Holder.UnfoundNamesListed())
                if (!Name.empty() && FindByNameOutward(*List, Name) == nullptr) Unfound.push_back(Name);
            std::unordered_set<std::string> Said;
            for (const std::string& Name : Unfound) {
                const TGeometry* Found = Bearer(Name);
                const TGeometry* Apart = Found != nullptr && Found->GetOwnerList() != nullptr ? GroupOfMemberList(*Found->GetOwnerList()) : nullptr;
                if (Apart == nullptr || !Said.insert(UpperCase(Name)).second) continue;
                GConsole->WriteLine("Warning: the [" + Holder.GetClass().GetKeyword() + "] block" +
                                    (Holder.GetName().empty() ? "" : " " + Holder.GetName()) + " in the closed group " +
                                    (Group != nullptr ? Group->GetName() : std::string()) + " of " + ReadingPath() + " names " + Name +
                                    ", which only the closed group " + Apart->GetName() +
                                    " holds, apart from it: the name is kept as it stands and means no entity");
            }
        }
    }
}

void TGeometryList::JoinFile(const std::filesystem::path& Path, TGeometryList& Read) {
    std::unordered_map<const TGeometry*, int> Lines;
    Read.BlockLines = &Lines;
    std::exception_ptr Failure;
    try {
        Read.LoadFromFile(Path);
    } catch (...) {
        // The entities read before the failure join the list all the same.
        Failure = std::current_exception();
    }
    Read.BlockLines = nullptr;
    // The names this list or the file claim otherwise: a name that a list of either holds for no entity,
    // or that a member of a closed group bears, which a new bearer around it would take over.
    const std::function<bool(const std::string&)> ClaimedHere = ClaimedElsewhere(), ClaimedThere = Read.ClaimedElsewhere();
    std::unordered_set<std::string> Chosen;
    std::vector<std::pair<TGeometry*, std::string>> Renames;
    for (int I = 0; I < Read.Count(); ++I) {
        TGeometry& Entity = Read.Items(I);
        const std::string Given = Entity.GetName();
        if (Given.empty() || !ContainsName(Given)) continue;
        const std::string Free = UniqueNameAvoiding(Given, [&](const std::string& Candidate) {
            return Read.ContainsName(Candidate) || Chosen.contains(UpperCase(Candidate)) || ClaimedHere(Candidate) ||
                   ClaimedThere(Candidate);
        });
        Chosen.insert(UpperCase(Free));
        Renames.emplace_back(&Entity, Free);
    }
    // Inside an update bracket a name is stored as given (no typed name's checks), and every list of the
    // file that names the entity follows it, as the entity tree's rename makes them follow.
    if (!Renames.empty()) {
        Read.BeginUpdate(0);
        try {
            for (const auto& [Entity, Free] : Renames) {
                const std::string Given = Entity->GetName();
                try {
                    Entity->SetName(Free);
                } catch (const EError&) {
                    // A kind that keeps its name (the contour set) is named as it joins, as an Add names it.
                    continue;
                }
                if (GConsole && Entity->GetName() != Given) {
                    const auto Line = Lines.find(Entity);
                    GConsole->WriteLine("Warning: the name " + Given + " of the [" + Entity->GetClass().GetKeyword() + "] block" +
                                        (Line == Lines.end() ? "" : " on line " + std::to_string(Line->second)) + " of " +
                                        Path.string() + " is borne by an entity of the document, the imported entity is named " +
                                        Entity->GetName());
                }
            }
        } catch (...) {
            Read.EndUpdateQuietly();
            throw;
        }
        Read.EndUpdate();
    }
    // Every entity read joins this list in the file's order, with the messages tracked for it.
    std::vector<std::unique_ptr<TGeometry>> Joining;
    for (int I = Read.Count() - 1; I >= 0; --I) {
        std::unique_ptr<TGeometry> Entity = Read.Extract(I);
        if (Read.EditedGeometry == Entity.get()) Read.EditedGeometry = nullptr;
        if (Read.HighlightedGeometry == Entity.get()) Read.HighlightedGeometry = nullptr;
        Joining.push_back(std::move(Entity));
    }
    Read.Changed = true;
    BeginUpdate(ufEndEditing | ufHourGlass);
    try {
        for (auto It = Joining.rbegin(); It != Joining.rend(); ++It) {
            std::unique_ptr<TObjectInfo> Messages = Read.Tracker.ExtractInfo(It->get());
            Add(std::move(*It));
            Tracker.AdoptInfo(std::move(Messages));
        }
        BindReferences();
    } catch (...) {
        EndUpdateQuietly();
        throw;
    }
    EndUpdate();
    if (Failure) std::rethrow_exception(Failure);
}

// The entity reads its block, which must end where the block ends: a count that took lines of the next
// block, or left lines of its own unread, makes the block damaged. A group's block holds its members'
// blocks, which its own reader bounds.
namespace {
void GiveBackLineThatEndedReading(TGeometry& Entity, const std::string& Keyword, TTextReader& In, TTextReader::TMark Body);
}  // namespace

static void LoadBoundedBlock(TGeometry& Entity, const std::string& Keyword, TTextReader& In) {
    if (BlockHoldsMembers(Keyword, In)) return Entity.LoadFromText(In);
    const TTextReader::TMark Body = In.Mark();
    const TBlockBounds Bounds(In);
    Bounds.CheckText(In);
    Entity.LoadFromText(In);
    Bounds.CheckReadTo(In);
    GiveBackLineThatEndedReading(Entity, Keyword, In, Body);
}

bool ReadingGroupMembers() { return GReadingDepth > 1; }

void SayNamesListedTwice(TTextReader& In, int SkipLines) {
    if (ReadingPath().empty() || !GConsole) return;
    const TTextReader::TMark Resume = In.Mark();
    for (int I = 0; I < SkipLines && !In.Eof(); ++I) In.ReadLineView();
    const std::string_view CountLine = TrimmedView(In.ReadLineView());
    const std::size_t Equals = CountLine.find('=');
    int Count = 0;
    if (Equals != std::string_view::npos && !TryStrToInt(std::string(TrimmedView(CountLine.substr(Equals + 1))), Count)) Count = 0;
    std::unordered_set<std::string> Listed;
    for (int I = 0; I < Count && !In.Eof(); ++I) {
        const int Line = In.LineNumber();
        // Names as written: " Stn1" and "Stn1" are two names.
        const std::string_view Written = In.ReadLineView();
        // Whole while the file is read: two names alike up to the cut are two names.
        const std::string Name = ListedNameAsWritten(Written);
        if (!Written.empty() && !Listed.insert(UpperCase(Name)).second)
            GConsole->WriteLine("Warning: line " + std::to_string(Line) + " of " + ReadingPath() + " lists " + Name +
                                " a second time in the list of its block: the name is kept as it stands");
    }
    In.Restore(Resume);
}

namespace {

bool IsMarkerLine(std::string_view Trimmed) { return Trimmed.size() >= 2 && Trimmed.front() == '[' && Trimmed.back() == ']'; }

// Whether the end lines from the reader's place on close a group opened just before, and the
// Enclosing groups around it, counting the groups opened on the way. The reader is left where it was.
bool EndLinesCloseGroup(TTextReader& In, int Enclosing) {
    const TTextReader::TMark Resume = In.Mark();
    int Needed = 1 + Enclosing, Opened = 0;
    while (Needed > 0 && !In.Eof()) {
        const std::string_view Trimmed = TrimmedView(In.ReadLineView());
        if (!IsMarkerLine(Trimmed)) continue;
        if (UpperCase(Trimmed) == "[END GROUP]") {
            if (Opened > 0)
                --Opened;
            else
                --Needed;
        } else if (BlockHoldsMembers(std::string(Trimmed.substr(1, Trimmed.size() - 2)), In)) {
            ++Opened;
        }
    }
    In.Restore(Resume);
    return Needed <= 0;
}

// A keyword line that stands inside a block, with lines of the block after it.
struct TMarkerInBlock {
    TTextReader::TMark Marker;  // the start of the marker's line
    TTextReader::TMark End;     // past the block's empty line, or at the next keyword or version line or the end
    bool EndsWithEmptyLine = false;
};

// The marker line at Marker, and the lines of the block after it: up to the first empty line (taken),
// the next keyword or version line, or the end of the text. False when no line of the block follows.
bool BlockGoesOnAfter(TTextReader& In, TTextReader::TMark Marker, TMarkerInBlock& Found) {
    const TTextReader::TMark Resume = In.Mark();
    In.Restore(Marker);
    In.ReadLineView();
    bool Lines = false;
    Found = {Marker, In.Mark(), false};
    while (!In.Eof()) {
        const TTextReader::TMark At = In.Mark();
        const std::string_view Line = In.ReadLineView();
        if (Line.empty()) {
            Found.End = In.Mark();
            Found.EndsWithEmptyLine = true;
            break;
        }
        const std::string_view Trimmed = TrimmedView(Line);
        if (IsMarkerLine(Trimmed) || Line.find(VersionMarker) != std::string_view::npos) {
            Found.End = At;
            break;
        }
        Lines = Lines || !Trimmed.empty();
        Found.End = In.Mark();
    }
    In.Restore(Resume);
    return Lines;
}

// Whether the line before At is a line of the block whose lines start at Body, or its keyword line (no
// empty line between).
bool FollowsBlockLine(const TTextReader& In, TTextReader::TMark Body, TTextReader::TMark At) {
    std::string_view Before = In.Between(Body, At);
    if (Before.empty()) return true;
    if (Before.ends_with("\r\n"))
        Before.remove_suffix(2);
    else if (Before.ends_with('\n') || Before.ends_with('\r'))
        Before.remove_suffix(1);
    else
        return false;
    return !Before.empty() && !Before.ends_with('\n') && !Before.ends_with('\r');
}

// The first keyword line of the block whose lines start at Body, before its empty line; an end line
// ends a group's members, no block.
bool MarkerInBlock(TTextReader& In, TTextReader::TMark Body, TMarkerInBlock& Found) {
    const TTextReader::TMark Resume = In.Mark();
    In.Restore(Body);
    bool Marker = false;
    while (!In.Eof()) {
        const TTextReader::TMark At = In.Mark();
        const std::string_view Line = In.ReadLineView();
        if (Line.empty()) break;
        const std::string_view Trimmed = TrimmedView(Line);
        if (IsMarkerLine(Trimmed)) {
            Marker = UpperCase(Trimmed) != "[END GROUP]" && BlockGoesOnAfter(In, At, Found);
            break;
        }
        if (Line.find(VersionMarker) != std::string_view::npos) break;
    }
    In.Restore(Resume);
    return Marker;
}

// Whether Trial reads Text, the lines of a block of Keyword after its keyword line, whole: every line
// taken, what is left is the block's empty line at most. The trial says nothing.
bool TrialReadsWhole(TGeometry& Trial, const std::string& Keyword, std::string Text) {
    TTextReader Reader(std::move(Text));
    std::unique_ptr<TConsole> Muted;
    std::swap(Muted, GConsole);
    const long long PassedOver = GKeysPassedOver;
    bool Whole = false;
    try {
        LoadBoundedBlock(Trial, Keyword, Reader);
        Whole = GKeysPassedOver == PassedOver;
        while (Whole && !Reader.Eof()) Whole = TrimmedView(Reader.ReadLineView()).empty();
    } catch (const std::exception&) {
    }
    std::swap(Muted, GConsole);
    return Whole;
}

// Whether the block of Keyword whose lines start at Body reads whole, every line taken, when the marker
// line is left out: the marker then stands inside it, and what follows the marker is the block's own.
// The trial says nothing.
bool ReadsWholeWithoutMarker(TTextReader& In, const std::string& Keyword, TTextReader::TMark Body,
                             const TMarkerInBlock& Marker) {
    std::unique_ptr<TGeometry> Trial = FindGeometryClass(Keyword).Create();
    if (Trial == nullptr || dynamic_cast<TGeoUnknown*>(Trial.get()) != nullptr) return false;
    const TTextReader::TMark Resume = In.Mark();
    In.Restore(Marker.Marker);
    In.ReadLineView();
    const TTextReader::TMark AfterMarker = In.Mark();
    In.Restore(Resume);
    std::string Text(In.Between(Body, Marker.Marker));
    Text += In.Between(AfterMarker, Marker.End);
    if (!Marker.EndsWithEmptyLine) Text += Text.ends_with('\n') || Text.ends_with('\r') ? "\n" : "\n\n";
    return TrialReadsWhole(*Trial, Keyword, std::move(Text));
}

// Whether every key of the lines of Text is a key of the block Entity writes.
bool WritesEveryKeyOf(TGeometry& Entity, const std::string& Text) {
    TTextWriter Out;
    Entity.SaveToText(Out);
    const auto KeyOf = [](std::string_view Line) { return UpperCase(TrimmedView(Line.substr(0, Line.find('=')))); };
    std::unordered_set<std::string> Written;
    TTextReader Block(Out.Text());
    while (!Block.Eof())
        if (const std::string_view Line = Block.ReadLineView(); Line.find('=') != std::string_view::npos) Written.insert(KeyOf(Line));
    TTextReader Read(Text);
    while (!Read.Eof())
        if (const std::string_view Line = Read.ReadLineView(); Line.find('=') != std::string_view::npos && !Written.contains(KeyOf(Line)))
            return false;
    return true;
}

// Whether the keyword line at Marker, which stands right after a line of a damaged block, starts a block
// of its own: an end line, a group's keyword line, or a block of a known kind that reads whole up to its
// empty line. Any other is a stray line of the damaged block. The reader is left where it was; the
// trial says nothing.
bool StartsBlockOfItsOwn(TTextReader& In, TTextReader::TMark Marker) {
    const TTextReader::TMark Resume = In.Mark();
    In.Restore(Marker);
    const std::string_view Trimmed = TrimmedView(In.ReadLineView());
    const TTextReader::TMark Body = In.Mark();
    const std::string Keyword(Trimmed.substr(1, Trimmed.size() - 2));
    bool Own = UpperCase(Trimmed) == "[END GROUP]" || BlockHoldsMembers(Keyword, In);
    std::unique_ptr<TGeometry> Trial = Own ? nullptr : FindGeometryClass(Keyword).Create();
    if (Trial != nullptr && dynamic_cast<TGeoUnknown*>(Trial.get()) == nullptr) {
        // Its lines up to its empty line, the next keyword line or the end of the text.
        TTextReader::TMark End = Body;
        bool EndsWithEmptyLine = false;
        while (!In.Eof()) {
            const std::string_view Line = In.ReadLineView();
            if (Line.empty()) {
                EndsWithEmptyLine = true;
                End = In.Mark();
                break;
            }
            if (IsMarkerLine(TrimmedView(Line)) || Line.find(VersionMarker) != std::string_view::npos) break;
            End = In.Mark();
        }
        std::string Text(In.Between(Body, End));
        if (!EndsWithEmptyLine) Text += Text.ends_with('\n') || Text.ends_with('\r') ? "\n" : "\n\n";
        const std::string Lines = Text;
        Own = TrialReadsWhole(*Trial, Keyword, std::move(Text));
        // A curve's reader passes over keys of other writers without a word, and takes any line for its
        // name: one that read no point of its own, or would drop a key line, is no block.
        if (Own && dynamic_cast<TGeoCustomPLine*>(Trial.get()) != nullptr)
            Own = !Trial->HasNothingToShow() && WritesEveryKeyOf(*Trial, Lines);
    }
    In.Restore(Resume);
    return Own;
}

// The block of Keyword whose lines start at Body, with the marker line inside it and the lines after
// that, kept as the file has them.
std::unique_ptr<TGeometry> KeepBlockAroundMarker(TTextReader& In, const std::string& Keyword,
                                                                const std::string& Name, int LineNumber,
                                                                TTextReader::TMark Body, const TTextReader::TMark& MarkerAt,
                                                                const TTextReader::TMark& End, bool EndsWithEmptyLine) {
    In.Restore(MarkerAt);
    const std::string Marker = Trim(In.ReadLine());
    In.Restore(Body);
    auto Kept = std::make_unique<TGeoUnknown>();
    Kept->BlockKeyword = Keyword;
    Kept->EnclosingGroups = GReadingDepth - 1;
    while (In.Mark().Pos < End.Pos) Kept->StoredLines.push_back(In.ReadLine());
    Kept->EndsWithEmptyLine = EndsWithEmptyLine;
    if (EndsWithEmptyLine && !Kept->StoredLines.empty() && Kept->StoredLines.back().empty()) Kept->StoredLines.pop_back();
    if (GConsole)
        GConsole->WriteLine("Warning: damaged [" + Keyword + "] block" + (Name.empty() ? "" : " " + Name) + " on line " +
                            std::to_string(LineNumber) + (ReadingPath().empty() ? "" : " of " + ReadingPath()) +
                            ": line " + std::to_string(MarkerAt.Line) + " holds \"" + Marker +
                            "\" inside the block, object will be stored unchanged");
    return Kept;
}

}  // namespace

namespace {
// Whether one of two chains of lists read (the document's first) holds the other: a list finds names in
// the lists around it.
bool OneHoldsTheOther(const std::vector<const TGeometryList*>& A, const std::vector<const TGeometryList*>& B) {
    const std::size_t Common = std::min(A.size(), B.size());
    return std::equal(A.begin(), A.begin() + static_cast<std::ptrdiff_t>(Common), B.begin());
}

// An entity of a list read around the one being read, or inside it, given Name; for another whole name
// than WholeUpper when one is given.
bool GivenAround(const std::string& Name, const std::string* WholeUpper = nullptr) {
    const auto Found = GWholeNamesOfReadFile->ByGivenUpper.find(UpperCase(Name));
    if (Found == GWholeNamesOfReadFile->ByGivenUpper.end()) return false;
    return std::any_of(Found->second.begin(), Found->second.end(), [&](const TWholeNames::TGiven& Other) {
        return OneHoldsTheOther(Other.Lists, GListsBeingRead) && (WholeUpper == nullptr || Other.WholeUpper != *WholeUpper);
    });
}

// Whether a block of the list being read that gave Whole, cut to Given, and that its own list names
// Unique, is a twin all the same: an entity of a list around it, or inside it, was given that name for
// another whole name (twins made by the cut, which a list of the inner one would take for one entity).
// True duplicates, one name as written, stay as they are.
bool TwinAroundTheList(const std::string& Given, const std::string& Unique, const std::string& Whole) {
    const std::string WholeUpper = UpperCase(Whole);
    // Renamed in its own list already, the new name passes over those around as well.
    return Unique == Given ? GivenAround(Given, &WholeUpper) : GivenAround(Unique);
}
}  // namespace

void TGeometryList::LoadFromText(TTextReader& In) { ReadBlocks(In, false); }

void TGeometryList::LoadMembersFromText(TTextReader& In) { ReadBlocks(In, true); }

void TGeometryList::ReadBlocks(TTextReader& In, bool Members) {
    // While a file is read: one bracket around the blocks of this list, so that a group's members are
    // settled together and none is applied or validated before all of them were read. A text read on
    // its own leaves its entities to the caller, changes pending.
    const bool Settling = !GReadingPath.empty();
    if (Settling) BeginUpdate(0);
    const TReadingLevel Level(*this);
    std::vector<TReadBlock> Read;
    const int FirstLine = In.LineNumber();
    bool Ended = false;
    try {
        while (!In.Eof()) {
            const int LineNumber = In.LineNumber();
            const TTextReader::TMark Start = In.Mark();
            // A view into the reader's text: most lines are passed over or name a block.
            const std::string_view Line = TrimmedView(In.ReadLineView());
            if (Line.size() >= 2 && Line.front() == '[' && Line.back() == ']') {
                // Ends a group's members. Anywhere else it closes nothing, and the blocks after it are
                // read all the same: a stray line must not cost the rest of the file. It is kept as it
                // stands, with its empty line, so that the save gives the file back: mending the header
                // it lost by hand then gives the group back whole.
                if (Line.size() == 11 && UpperCase(Line) == "[END GROUP]") {
                    if (Members) {
                        Ended = true;
                        break;
                    }
                    if (GConsole)
                        GConsole->WriteLine("Warning: [End Group] without a group on line " + std::to_string(LineNumber) +
                                            (ReadingPath().empty() ? "" : " of " + ReadingPath()) +
                                            " closes no group, kept as it was");
                    In.Restore(Start);
                    auto Stray = std::make_unique<TGeoUnknown>();
                    Stray->StrayText = true;
                    Stray->StoredLines.push_back(In.ReadLine());
                    const TTextReader::TMark After = In.Mark();
                    Stray->EndsWithEmptyLine = !In.Eof() && In.ReadLine().empty();
                    if (!Stray->EndsWithEmptyLine) In.Restore(After);
                    Add(std::move(Stray));
                    continue;
                }
                const std::string Keyword(Line.substr(1, Line.size() - 2));
                const TTextReader::TMark Body = In.Mark();
                std::unique_ptr<TGeometry> Entity = FindGeometryClass(Keyword).Create();
                // A keyword line right after a line of the block before, which reads whole with the lines
                // after it: a stray line inside that block. The block is kept as the file has it.
                const auto InsideBlockBefore = [&] {
                    TMarkerInBlock Marker;
                    if (Read.empty() || Read.back().End.Pos != Start.Pos || !FollowsBlockLine(In, Read.back().Body, Start) ||
                        !BlockGoesOnAfter(In, Start, Marker) || !ReadsWholeWithoutMarker(In, Read.back().Keyword, Read.back().Body, Marker))
                        return false;
                    const TReadBlock Before = Read.back();
                    Read.pop_back();
                    Replace(IndexOf(Before.Entity),
                            KeepBlockAroundMarker(In, Before.Keyword, Before.Entity->GetName(), Before.Line, Before.Body, Start,
                                                  Marker.End, Marker.EndsWithEmptyLine));
                    In.Restore(Marker.End);
                    return true;
                };
                if (auto* Unknown = dynamic_cast<TGeoUnknown*>(Entity.get())) {
                    if (InsideBlockBefore()) continue;
                    Unknown->BlockKeyword = Keyword;
                    Unknown->EnclosingGroups = Level.EnclosingGroups();
                    Unknown->LoadFromText(In);
                    Add(std::move(Entity));
                    continue;
                }
                try {
                    LoadBoundedBlock(*Entity, Keyword, In);
                } catch (const std::exception& E) {
                    // A block that cannot make a valid entity is kept as it was, so that nothing of the
                    // file is lost and a save writes it back unchanged.
                    Entity.reset();
                    In.Restore(Body);
                    if (InsideBlockBefore()) continue;
                    // A keyword line inside this block, which cut it short: the block, the line and the
                    // lines after it are kept as one.
                    TMarkerInBlock Marker;
                    if (!BlockHoldsMembers(Keyword, In) && MarkerInBlock(In, Body, Marker) &&
                        ReadsWholeWithoutMarker(In, Keyword, Body, Marker)) {
                        Add(KeepBlockAroundMarker(In, Keyword, "", LineNumber, Body, Marker.Marker, Marker.End,
                                                  Marker.EndsWithEmptyLine));
                        In.Restore(Marker.End);
                        continue;
                    }
                    In.Restore(Body);
                    Add(KeepDamagedBlock(In, Keyword, "", LineNumber, E.what()));
                    continue;
                }
                if (Entity->WritesItsBlockFromState())
                    Entity->KeepLastGoodBlock({});
                else
                    Entity->KeepLastGoodBlock(BlockText(Keyword, In.Between(Body, In.Mark())));
                // Asked before the Add, which names it so: a block may hand itself over as it is added.
                if (const std::string Read = Entity->GetName(), Kept = NameKeptFromLine(In, Body, In.Mark(), Read); Kept != Read) {
                    Entity->NameOnAdd(Kept);
                    // A name made usable is found by the lists that name it as written, as a twin's new name is.
                    if (Kept != NameWithoutControls(Read) && GLaterBearersOfReadFile != nullptr)
                        (*GLaterBearersOfReadFile)[UpperCase(Read)].emplace_back(Read, Kept);
                }
                const std::string Given = Entity->GetName();
                // A twin among a closed group's members passes over every name of the file as well, as
                // one at the top does: a name a later member bears would rename that one in turn.
                // And every twin passes over the names the file's lists hold (NameListedInReadFile).
                std::function<bool(const std::string&)> LaterNames;
                if (GNamesOfReadFile != nullptr)
                    LaterNames = [Members = GNamesOfReadFile != &NamesOfFile](const std::string& Name) {
                        return (Members && GNamesOfReadFile->contains(UpperCase(Name))) || NameListedInReadFile(Name);
                    };
                // A name the cut reaches: as written, whole, to bind the lists that hold it so.
                const bool Long = GWholeNamesOfReadFile != nullptr && Given.size() + 4 > MaxNameLength;
                std::string Whole = Long ? WholeNameOfBlock(In.Between(Body, In.Mark()), Given) : std::string();
                if (Whole.empty()) Whole = Given;
                std::string Unique = Given.empty() || !ContainsName(Given) ? Given : UniqueNameAvoiding(Given, LaterNames);
                // Another name the cut made this one, borne in a list around this one or inside it: a twin too.
                if (Long && TwinAroundTheList(Given, Unique, Whole))
                    Unique = UniqueNameAvoiding(Given, [&](const std::string& Name) {
                        return Name == Given || GivenAround(Name) || (LaterNames && LaterNames(Name));
                    });
                if (Unique != Given) Entity->NameOnAdd(Unique);
                TGeometry* Added = Add(std::move(Entity));
                if (Unique != Given && GConsole)
                    GConsole->WriteLine("Warning: the name " + Given + " of the [" + Keyword + "] block on line " +
                                        std::to_string(LineNumber) +
                                        (ReadingPath().empty() ? "" : " of " + ReadingPath()) +
                                        " is borne by an entity before it, the entity is named " + Unique);
                if (Unique != Given && GLaterBearersOfReadFile != nullptr)
                    (*GLaterBearersOfReadFile)[UpperCase(Given)].emplace_back(Given, Unique);
                if (Unique != Given) ClaimNameInReadFile(Unique);
                // The first block to give a name whole keeps it (a true duplicate's twin is renamed).
                if (Long) {
                    GWholeNamesOfReadFile->Exactly.emplace(Whole, Unique);
                    GWholeNamesOfReadFile->AnyCase.emplace(UpperCase(Whole), Unique);
                    GWholeNamesOfReadFile->ByGivenUpper[UpperCase(Unique)].push_back({UpperCase(Whole), GListsBeingRead});
                }
                if (BlockLines != nullptr && GReadingDepth == 1) (*BlockLines)[Added] = LineNumber;
                Read.push_back({Added, Keyword, LineNumber, Body, In.Mark()});
            } else if (Line.find(VersionMarker) != std::string::npos) {
                CheckFileVersion(Line);
            } else if (!Line.empty()) {
                // Text outside every block: what is left of a block whose keyword line was damaged. It is
                // kept as it stands, so that the next save writes it back.
                In.Restore(Start);
                auto Stray = std::make_unique<TGeoUnknown>();
                Stray->ReadStrayLines(In);
                // Counted from the lines kept: a last line without its line end leaves the reader on it.
                const int Last = LineNumber + std::max<int>(1, static_cast<int>(Stray->StoredLines.size())) - 1;
                const std::string Of = ReadingPath().empty() ? "" : " of " + ReadingPath();
                if (GConsole)
                    GConsole->WriteLine(Last == LineNumber
                                            ? "Warning: line " + std::to_string(LineNumber) + Of +
                                                  " stands outside any block, kept as it was"
                                            : "Warning: lines " + std::to_string(LineNumber) + " to " +
                                                  std::to_string(Last) + Of + " stand outside any block, kept as they were");
                Add(std::move(Stray));
            }
        }
        // A file cut short inside a group: its members are those read, and the user is told.
        if (Members && !Ended && GConsole)
            GConsole->WriteLine("Warning: the file" + (ReadingPath().empty() ? "" : " " + ReadingPath()) +
                                " ends before the [End Group] line of the group whose members start on line " +
                                std::to_string(FirstLine));
        if (Settling) SettleReadEntities(In, Read);
    } catch (...) {
        if (Settling) EndUpdateQuietly();
        throw;
    }
    if (Settling) EndUpdate();
}

std::unique_ptr<TGeometry> TGeometryList::KeepDamagedBlock(TTextReader& In, const std::string& Keyword,
                                                           const std::string& Name, int LineNumber,
                                                           const std::string& Reason) {
    auto Kept = std::make_unique<TGeoUnknown>();
    Kept->BlockKeyword = Keyword;
    // A group of an unknown kind among its lines closes no group around it.
    Kept->EnclosingGroups = GReadingDepth - 1;
    // A group whose end line the file does not hold, in a file that ends whole: the keyword line stands
    // there on its own (a stray line), and taking the blocks after it up to an end line would take that
    // of a group around it. Only its own lines are kept; the blocks after it are read as they stand.
    const bool Stray = BlockHoldsMembers(Keyword, In) && GFileEndsWhole && !EndLinesCloseGroup(In, GReadingDepth - 1);
    if (GConsole)
        GConsole->WriteLine("Warning: damaged [" + Keyword + "] block" + (Name.empty() ? "" : " " + Name) + " on line " +
                            std::to_string(LineNumber) + (ReadingPath().empty() ? "" : " of " + ReadingPath()) + ": " +
                            ReadErrorInWords(Reason) +
                            (Stray ? ", and no [End Group] line of the file is its own: its lines up to the next block are kept"
                                   : "") +
                            ", object will be stored unchanged");
    if (!Stray) {
        Kept->ReadLines(In);
        // A keyword line before the block's empty line that starts no block of its own is a stray line
        // of this block: it and the lines after it stay with the block, up to its empty line.
        while (!Kept->EndsWithEmptyLine && !BlockHoldsMembers(Keyword, In) && !In.Eof()) {
            const TTextReader::TMark At = In.Mark();
            const bool Marker = IsMarkerLine(TrimmedView(In.ReadLineView()));
            In.Restore(At);
            if (!Marker || StartsBlockOfItsOwn(In, At)) break;
            Kept->StoredLines.push_back(In.ReadLine());
            TGeoUnknown After;
            After.ReadLines(In);
            for (std::string& Line : After.StoredLines) Kept->StoredLines.push_back(std::move(Line));
            Kept->EndsWithEmptyLine = After.EndsWithEmptyLine;
        }
        return Kept;
    }
    Kept->EndsWithEmptyLine = false;
    while (!In.Eof()) {
        const TTextReader::TMark At = In.Mark();
        std::string Line = In.ReadLine();
        if (Line.empty()) {
            Kept->EndsWithEmptyLine = true;
            break;
        }
        if (IsMarkerLine(TrimmedView(Line)) || Line.find(VersionMarker) != std::string::npos) {
            In.Restore(At);
            break;
        }
        Kept->StoredLines.push_back(std::move(Line));
    }
    return Kept;
}

namespace {

// The line of the block whose lines run from Body to End that names Name: as a whole line, as a key's value, or
// within a line (the ends of a connection); the block's own line when none does. The last one of two
// that name it the same way.
int LineNaming(TTextReader& In, TTextReader::TMark Body, TTextReader::TMark End, int BlockLine, const std::string& Name) {
    const TTextReader::TMark Resume = In.Mark();
    const std::string Wanted = UpperCase(Name);
    int Whole = 0, Within = 0, Count = 0;
    In.Restore(Body);
    while (In.Mark().Pos < End.Pos && !In.Eof()) {
        const int Line = In.LineNumber();
        const std::string Text = UpperCase(TrimmedView(In.ReadLineView()));
        const std::size_t Equals = Text.find('=');
        if (Text == Wanted || (Equals != std::string::npos && Trim(Text.substr(Equals + 1)) == Wanted)) {
            Whole = Line;
            if (++Count == 2) break;
        } else if (Within == 0 && Text.find(Wanted) != std::string::npos) {
            Within = Line;
        }
    }
    In.Restore(Resume);
    return Whole > 0 ? Whole : Within > 0 ? Within : BlockLine;
}

// The first regeneration of a read entity, and the box that the list's checks ask for next.
void Regenerate(TGeometry& Entity) {
    Entity.ApplyChange();
    Entity.GetExtents();
}

}  // namespace

namespace {

// A "Key=value" line of a block: the key as written, upper-cased, and the value.
struct TKeyLine {
    std::string Key, Upper, Value;
    int Line;
};

// Visits the lines of Text (LF line ends), trimmed, each with its number, the first numbered FirstLine,
// until Visit gives false.
template <class TVisit>
void VisitNumberedLines(std::string_view Text, int FirstLine, TVisit&& Visit) {
    int Number = FirstLine;
    for (std::size_t Start = 0; Start < Text.size(); ++Number) {
        const std::size_t End = std::min(Text.find('\n', Start), Text.size());
        if (!Visit(Number, TrimmedView(Text.substr(Start, End - Start)))) return;
        Start = End + 1;
    }
}

std::vector<TKeyLine> KeyLinesOf(std::string_view Text, int FirstLine) {
    std::vector<TKeyLine> Lines;
    VisitNumberedLines(Text, FirstLine, [&](int Number, std::string_view Line) {
        const std::size_t Equals = Line.find('=');
        if (Equals == std::string_view::npos || IsMarkerLine(Line)) return true;
        const std::string_view Key = TrimmedView(Line.substr(0, Equals));
        if (Key.empty()) return true;
        Lines.push_back({std::string(Key), UpperCase(Key), std::string(TrimmedView(Line.substr(Equals + 1))), Number});
        return true;
    });
    return Lines;
}

// For each block keyword, the keys the program writes in such a block, each with the most times one
// block held it (an image writes MinV= twice).
using TKeysWritten = std::unordered_map<std::string, int>;
std::unordered_map<std::string, TKeysWritten> GKeysWrittenOf;
// For each block keyword, the keys as the program spells them.
std::unordered_map<std::string, std::unordered_set<std::string>> GKeySpellingsOf;

// For each block keyword, the keys the program writes TRUE or FALSE, and for each key it writes as a set
// of option names ("[coFitChordLength]") the names written, as far as blocks written so far show them.
std::unordered_map<std::string, std::unordered_set<std::string>> GSwitchKeysOf;
std::unordered_map<std::string, std::unordered_map<std::string, std::unordered_set<std::string>>> GSetMembersOf;

// The names of a set value, trimmed, empty ones left out.
std::vector<std::string_view> SetMembers(std::string_view Value) {
    std::vector<std::string_view> Members;
    Value = Value.substr(1, Value.size() - 2);
    for (std::size_t Start = 0; Start <= Value.size();) {
        const std::size_t Comma = std::min(Value.find(',', Start), Value.size());
        if (const std::string_view Member = TrimmedView(Value.substr(Start, Comma - Start)); !Member.empty()) Members.push_back(Member);
        Start = Comma + 1;
    }
    return Members;
}

// Whether Value is a set of names in brackets ("[eoRotateWithPath, eoScaleShape]", "[]"); a knot
// vector is none.
bool IsSetValue(std::string_view Value) {
    if (Value.size() < 2 || Value.front() != '[' || Value.back() != ']') return false;
    const auto Letter = [](char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); };
    const std::vector<std::string_view> Members = SetMembers(Value);
    return std::all_of(Members.begin(), Members.end(), [&](std::string_view Member) {
        return Letter(Member.front()) &&
               std::all_of(Member.begin(), Member.end(), [&](char C) { return Letter(C) || (C >= '0' && C <= '9') || C == '_'; });
    });
}

void NoteValuesWritten(const std::string& Keyword, const std::vector<TKeyLine>& Written) {
    for (const TKeyLine& W : Written) {
        // A name is any text.
        if (W.Upper == "NAME") continue;
        if (const std::string Value = UpperCase(W.Value); Value == "TRUE" || Value == "FALSE") GSwitchKeysOf[Keyword].insert(W.Upper);
        if (IsSetValue(W.Value))
            for (const std::string_view Member : SetMembers(W.Value)) GSetMembersOf[Keyword][W.Upper].emplace(Member);
    }
}

bool IsSwitchKey(const std::string& Keyword, const std::string& UpperKey) {
    if (UpperKey == "MIRRORED") return true;
    const auto Found = GSwitchKeysOf.find(Keyword);
    return Found != GSwitchKeysOf.end() && Found->second.contains(UpperKey);
}

// Whether the value of L, a switch, is one a reader reads as written: TRUE, FALSE, or none at all.
bool IsSwitchValue(const TKeyLine& L) {
    const std::string Value = UpperCase(L.Value);
    return Value.empty() || Value == "TRUE" || Value == "FALSE";
}

// Whether every switch and every set of the lines Read holds only values the program writes for a block of
// Keyword: such a block is passed quickly.
bool ValuesAsWritten(const std::string& Keyword, const std::vector<TKeyLine>& Read) {
    const auto Sets = GSetMembersOf.find(Keyword);
    for (const TKeyLine& L : Read) {
        if (L.Upper == "NAME") continue;
        if (!IsSwitchValue(L) && IsSwitchKey(Keyword, L.Upper)) return false;
        if (!IsSetValue(L.Value)) continue;
        const auto Members = Sets == GSetMembersOf.end() ? nullptr : &Sets->second[L.Upper];
        for (const std::string_view Member : SetMembers(L.Value))
            if (Members == nullptr || !Members->contains(std::string(Member))) return false;
    }
    return true;
}

// The fault of the line L of a block of Keyword, read as W (the same key's line of the block written, null
// when it writes none), when it would write a switch or a set otherwise than the file means it: a switch
// read FALSE that does not say so (FALS, Flase, TRU), a set with a name the reader does not know, whose bit
// is lost. Empty when there is none.
std::string SwitchOrSetFault(const std::string& Keyword, const TKeyLine& L, const TKeyLine* W) {
    if (L.Upper == "NAME") return {};
    const std::string Quoted = "line " + std::to_string(L.Line) + " holds \"" + L.Key + "=" + L.Value.substr(0, 60) + "\"";
    // (A key the block writes otherwise than TRUE or FALSE is no switch in it.)
    if (!IsSwitchValue(L) && IsSwitchKey(Keyword, L.Upper) && (W == nullptr || UpperCase(W->Value) == "FALSE"))
        return Quoted + ", which is neither TRUE nor FALSE";
    if (!IsSetValue(L.Value) || (W != nullptr && !IsSetValue(W->Value))) return {};
    const std::vector<std::string_view> Known = W == nullptr ? std::vector<std::string_view>() : SetMembers(W->Value);
    // The readers find a name within the text: a member holding one is read.
    for (const std::string_view Member : SetMembers(L.Value))
        if (std::none_of(Known.begin(), Known.end(), [&](std::string_view Name) { return Member.find(Name) != std::string_view::npos; }))
            return Quoted + ", where " + std::string(Member.substr(0, 60)) + " names no option of the block";
    return {};
}

void AddKeysWritten(TKeysWritten& Known, const std::vector<TKeyLine>& Lines) {
    TKeysWritten Here;
    for (const TKeyLine& L : Lines) ++Here[L.Upper];
    for (const auto& [Key, Times] : Here) Known[Key] = std::max(Known[Key], Times);
}

bool Fits(const TKeysWritten& Known, const TKeysWritten& Read) {
    for (const auto& [Key, Times] : Read) {
        const auto Found = Known.find(Key);
        if (Found == Known.end() || Found->second < Times) return false;
    }
    return true;
}

// The text Entity writes for its block (its lines after the keyword line); empty when it cannot write.
std::string WrittenBlock(TGeometry& Entity) {
    try {
        TTextWriter Out;
        Entity.SaveToText(Out);
        return Out.Text();
    } catch (const std::exception&) {
        return {};
    }
}

// The block Text (its lines after the keyword line) as an entity of Keyword read on its own writes it; empty
// when it cannot be read or written. Nothing is said.
std::string WrittenAsReadAlone(const std::string& Keyword, std::string Text) {
    std::unique_ptr<TGeometry> Trial = FindGeometryClass(Keyword).Create();
    if (Trial == nullptr || dynamic_cast<TGeoUnknown*>(Trial.get()) != nullptr) return {};
    std::unique_ptr<TConsole> Muted;
    std::swap(Muted, GConsole);
    std::string Written;
    try {
        TTextReader Reader(std::move(Text));
        Trial->LoadFromText(Reader);
        Written = WrittenBlock(*Trial);
    } catch (const std::exception&) {
    }
    std::swap(Muted, GConsole);
    return Written;
}

// Whether Line holds numbers only, blanks between, or numbers and a text in brackets after them (what a
// point rests on).
bool LooksLikeNumbers(std::string_view Line) {
    Line = TrimmedView(Line);
    if (Line.ends_with(')') && Line.find('(') != std::string_view::npos) Line = TrimmedView(Line.substr(0, Line.find('(')));
    return std::any_of(Line.begin(), Line.end(), [](char C) { return C >= '0' && C <= '9'; }) &&
           std::all_of(Line.begin(), Line.end(), [](char C) { return (C >= '0' && C <= '9') || std::string_view("+-.eE \t").find(C) != std::string_view::npos; });
}

// What a block's reader makes of its line Line, the block's lines being Lines (the first numbered
// FirstLine): nothing (the block read without it writes the same), a line it cannot do without (read in
// the place of one of its own: the block cannot be read without it), or a line it reads.
enum class TLineUse { PassedOver, InPlaceOfItsOwn, Read };
TLineUse UseOfLine(const std::string& Keyword, std::string_view Lines, int FirstLine, int Line) {
    std::string Without;
    int Number = FirstLine;
    for (std::size_t At = 0; At < Lines.size(); ++Number) {
        std::size_t Stop = Lines.find('\n', At);
        Stop = Stop == std::string_view::npos ? Lines.size() : Stop + 1;
        if (Number != Line) Without += Lines.substr(At, Stop - At);
        At = Stop;
    }
    if (Number <= Line) return TLineUse::Read;
    const std::string With = WrittenAsReadAlone(Keyword, std::string(Lines) + "\n");
    if (With.empty()) return TLineUse::Read;
    const std::string WrittenWithout = WrittenAsReadAlone(Keyword, Without + "\n");
    return WrittenWithout == With ? TLineUse::PassedOver : WrittenWithout.empty() ? TLineUse::InPlaceOfItsOwn : TLineUse::Read;
}

// Whether the block's reader makes something of the text of its line Line (one it cannot do without): the
// block read with that text changed writes otherwise, or cannot be read. A line of data in a layout the
// reader accepts (a curve listed with its continuity, a constraint under an older name) is such a line;
// one it takes only for its place (a key line that lost its key) is not, and the save would lose it.
bool TextOfLineRead(const std::string& Keyword, std::string_view Lines, int FirstLine, int Line) {
    const std::string With = WrittenAsReadAlone(Keyword, std::string(Lines) + "\n");
    for (int Variant = 0; Variant < 3; ++Variant) {
        std::string Changed;
        int Number = FirstLine;
        for (std::size_t At = 0; At < Lines.size(); ++Number) {
            std::size_t Stop = Lines.find('\n', At);
            Stop = Stop == std::string_view::npos ? Lines.size() : Stop + 1;
            if (Number != Line) {
                Changed += Lines.substr(At, Stop - At);
            } else {
                const std::string_view Text = TrimmedView(Lines.substr(At, Stop - At));
                Changed += Variant == 0 ? "x" + std::string(Text) : Variant == 1 ? std::string(Text) + "x" : std::string("?");
                Changed += '\n';
            }
            At = Stop;
        }
        if (WrittenAsReadAlone(Keyword, Changed + "\n") != With) return true;
    }
    return false;
}

// A line of text in the place of a block's empty line (or before more lines of the block), which the
// block's reader took for the end of its keys, is no line of the block: the block neither reads nor
// writes it. It is given back to the list's reader, which keeps it as text outside any block and says so,
// rather than the save losing it. A line the block reads as data (the last of its points or names, the
// block's empty line lost) stays taken: the block read without it, the line left empty in its place,
// would write otherwise. Blocks that end at their empty line are passed at once.
void GiveBackLineThatEndedReading(TGeometry& Entity, const std::string& Keyword, TTextReader& In, TTextReader::TMark Body) {
    const TTextReader::TMark Stop = In.Mark();
    std::string_view Read = In.Between(Body, Stop);
    if (Read.ends_with("\r\n"))
        Read.remove_suffix(2);
    else if (Read.ends_with('\n') || Read.ends_with('\r'))
        Read.remove_suffix(1);
    else if (!In.Eof() || Read.empty())
        return;  // (a last line without its line end, where the file was cut, is taken as one with it)
    const std::size_t LastEnd = Read.find_last_of("\r\n");
    const std::size_t LineStart = LastEnd == std::string_view::npos ? 0 : LastEnd + 1;
    const std::string_view Last = TrimmedView(Read.substr(LineStart));
    const std::size_t Equals = Last.find('=');
    if (Last.empty() || IsMarkerLine(Last) || (Equals != std::string_view::npos && !TrimmedView(Last.substr(0, Equals)).empty())) return;
    // A line of numbers before the block's empty line: the last of the block's data (a reader of data
    // alone stops after it). After a line of other text (a key) it may be the one point a count asked
    // for, or a line the block never reads, which the save would lose: the trial below tells them apart,
    // and such a line keeps its block as the file has it, as a stray line among its data would. Runs of
    // data cost no trial.
    bool LastOfData = false;
    if (!In.Eof() && LooksLikeNumbers(Last)) {
        const bool Empty = TrimmedView(In.ReadLineView()).empty();
        In.Restore(Stop);
        const std::string_view Before = Read.substr(0, LineStart == 0 ? 0 : LineStart - 1);
        const std::size_t BeforeEnd = Before.find_last_of("\r\n");
        const std::string_view Previous = TrimmedView(Before.substr(BeforeEnd == std::string_view::npos ? 0 : BeforeEnd + 1));
        if (Empty && (LineStart == 0 || LooksLikeNumbers(Previous))) return;
        LastOfData = Empty;
    }
    const std::string Written = WrittenBlock(Entity);
    if (!Written.empty() && Written == WrittenAsReadAlone(Keyword, std::string(Read.substr(0, LineStart)) + "\n"))
    {
        // The line's number: one for each line end before it, a CR LF counting once.
        int Line = Body.Line;
        for (std::size_t I = 0; I < LineStart; ++I)
            Line += Read[I] == '\n' || (Read[I] == '\r' && (I + 1 == LineStart || Read[I + 1] != '\n'));
        if (LastOfData)
            throw EGeometryError("line " + std::to_string(Line) + " holds \"" + std::string(Last.substr(0, 60)) +
                                 "\", which the block does not read");
        In.Restore({Body.Pos + LineStart, Line});
    }
}

// Keys whose value a block replaces on reading when it cannot keep it: a limit of a surface's parameters
// outside the range of its knots, a choice among a few (the bow's shape).
bool IsReplacedOnReading(const std::string& UpperKey) {
    static const std::unordered_set<std::string> Keys = {"MINUPARAMETER", "MINVPARAMETER", "MAXUPARAMETER",
                                                         "MAXVPARAMETER", "BOWSHAPE"};
    return Keys.contains(UpperKey);
}

// Says line L, the Nth of its key in the block read, when the block writes another number in its place.
void SayValueReplaced(const TKeyLine& L, int Nth, const std::vector<TKeyLine>& Written, const std::string& Where,
                      const std::string& Block) {
    for (const TKeyLine& W : Written) {
        if (W.Upper != L.Upper || Nth-- > 0) continue;
        double Given = 0, Kept = 0;
        if (!TryStrToFloat(L.Value, Given) || !TryStrToFloat(W.Value, Kept)) return;
        if (std::abs(Given - Kept) <= 1e-9 * std::max({1.0, std::abs(Given), std::abs(Kept)})) return;
        GConsole->WriteLine("Warning: line " + std::to_string(L.Line) + Where + " holds " + L.Key + "=" + L.Value +
                            ", which the " + Block + " cannot keep: it is read as " + W.Key + "=" + W.Value);
        return;
    }
}

// Says the key lines of a block just read that its next save will not keep as they stand: a key the
// block does not have (misspelt: read in its place as the block's own key, or passed over), and a key
// given more times than the block has it (one value is kept). The reading itself is lenient and stays
// so. Blocks whose keys are all ones the program writes, as often, are passed quickly.
// The keys the program is known to write in a block of Keyword, as a block of it first asks: those an
// empty one writes with a name and a colour.
std::unordered_map<std::string, TKeysWritten>::iterator KnownKeysOf(const std::string& Keyword) {
    auto [Known, New] = GKeysWrittenOf.try_emplace(Keyword);
    std::unordered_set<std::string>& Spellings = GKeySpellingsOf[Keyword];
    if (New)
        if (std::unique_ptr<TGeometry> Empty = FindGeometryClass(Keyword).Create()) {
            // An entity writes its name and colour only when it has them: give the empty one both, so
            // that a block holding them is passed quickly too rather than written out whole to be
            // compared (a mesh of 400,000 facets took a quarter of its reading that way).
            try {
                Empty->SetName("N");
                Empty->SetColor(CurrentSettings().DrawColor == clBlack ? clWhite : clBlack);
            } catch (const std::exception&) {
            }
            const std::vector<TKeyLine> Lines = KeyLinesOf(WrittenBlock(*Empty), 0);
            AddKeysWritten(Known->second, Lines);
            NoteValuesWritten(Keyword, Lines);
            for (const TKeyLine& L : Lines) Spellings.insert(L.Key);
        }
    return Known;
}

// Whether the upper-cased Key is one of Keys with one letter changed, put in, left out or two swapped
// ("NAM" for "NAME"): a key line damaged, rather than a key of another writer ("SMOOTH"). Keys of one
// or two letters are too short to tell.
bool NearKeyOf(const std::string& Key, const TKeysWritten& Keys) {
    const auto Near = [](std::string_view A, std::string_view B) {
        if (A.size() > B.size()) std::swap(A, B);
        if (A.size() < 3 || B.size() - A.size() > 1 || A == B) return false;
        std::size_t I = 0;
        while (I < A.size() && A[I] == B[I]) ++I;
        if (A.size() < B.size()) return A.substr(I) == B.substr(I + 1);
        if (A.substr(I + 1) == B.substr(I + 1)) return true;
        return I + 1 < A.size() && A[I] == B[I + 1] && A[I + 1] == B[I] && A.substr(I + 2) == B.substr(I + 2);
    };
    return std::any_of(Keys.begin(), Keys.end(), [&](const auto& Known) { return Near(Key, Known.first); });
}

// The first line of text of the block Lines (the first numbered FirstLine) that is neither a key line nor
// numbers, which Entity, read from it, does not write (in any case, nor within a line: a name read whole),
// and which it passes over (the block read without it writes the same) or reads in the place of a line of
// its own (a key line that lost its key: the block cannot be read without it): in words for the user.
// Empty when there is none.
std::string TextLineNotKept(TGeometry& Entity, const std::string& Keyword, std::string_view Lines, int FirstLine) {
    std::string Written, Reason;
    VisitNumberedLines(Lines, FirstLine, [&](int Number, std::string_view Line) {
        const std::size_t Equals = Line.find('=');
        if (Line.empty() || IsMarkerLine(Line) || Line.find(VersionMarker) != std::string_view::npos || LooksLikeNumbers(Line) ||
            (Equals != std::string_view::npos && !TrimmedView(Line.substr(0, Equals)).empty()))
            return true;
        if (Written.empty()) Written = UpperCase(WrittenBlock(Entity));
        if (Written.empty()) return false;
        if (Written.find(UpperCase(Line)) != std::string::npos) return true;
        const TLineUse Use = UseOfLine(Keyword, Lines, FirstLine, Number);
        const std::string Quoted = "line " + std::to_string(Number) + " holds \"" + std::string(Line.substr(0, 60)) + "\"";
        if (Use == TLineUse::PassedOver) Reason = Quoted + ", which the block does not read";
        // (A name longer than a file keeps is written cut, and said so.)
        if (Use == TLineUse::InPlaceOfItsOwn && Line.size() <= MaxNameLength && !HasControl(Line) &&
            !TextOfLineRead(Keyword, Lines, FirstLine, Number))
            Reason = Quoted + " in the place of a line of its own";
        return Reason.empty();
    });
    return Reason;
}

// Without Say, nothing is said: the first key line that the block neither has nor reads as a key of its
// own is given, in words for the user ("line 5 holds the key Nam=, which the block does not have"); the
// next save would lose it. Empty when there is none.
std::string SayKeysNotKept(TGeometry& Entity, const std::string& Keyword, int BlockLine, std::string_view Lines, int FirstLine,
                           bool Say = true) {
    const std::vector<TKeyLine> Read = KeyLinesOf(Lines, FirstLine);
    TKeysWritten ReadKeys;
    for (const TKeyLine& L : Read) ++ReadKeys[L.Upper];
    const auto Known = KnownKeysOf(Keyword);
    std::unordered_set<std::string>& Spellings = GKeySpellingsOf[Keyword];
    const bool Spelled = std::all_of(Read.begin(), Read.end(), [&](const TKeyLine& L) { return Spellings.contains(L.Key); });
    const bool Checked = std::any_of(Read.begin(), Read.end(), [](const TKeyLine& L) { return IsReplacedOnReading(L.Upper); });
    // A Color= line any block may hold, read by a reader that takes its lines in their order in the place
    // of one of its own (Color=2 where NumPoints=2 stands), leaves the entity's colour as it was.
    const auto ReadAsColor = [&](const TKeyLine& L) {
        TColor Given = clBlack;
        try {
            Given = StringToColor(L.Value);
        } catch (const EConvertError&) {
            return false;
        }
        return Given == Entity.GetColor();
    };
    const bool Colored = std::all_of(Read.begin(), Read.end(), [&](const TKeyLine& L) { return L.Upper != "COLOR" || ReadAsColor(L); });
    if (Spelled && !Checked && Colored && Fits(Known->second, ReadKeys) && ValuesAsWritten(Keyword, Read)) return {};
    const std::string Text = WrittenBlock(Entity);
    if (Text.empty()) return {};
    const std::vector<TKeyLine> Written = KeyLinesOf(Text, 0);
    AddKeysWritten(Known->second, Written);
    NoteValuesWritten(Keyword, Written);
    for (const TKeyLine& L : Written) Spellings.insert(L.Key);
    TKeysWritten WrittenKeys;
    for (const TKeyLine& L : Written) ++WrittenKeys[L.Upper];
    const std::string Where = " of " + ReadingPath();
    const std::string Block = "[" + Keyword + "] block" + (Entity.GetName().empty() ? "" : " " + Entity.GetName()) +
                              " on line " + std::to_string(BlockLine);
    std::unordered_set<std::string> SaidTwice;
    // How many lines of each key came before, to pair the n-th read with the n-th written.
    std::unordered_map<std::string, int> Before;
    for (const TKeyLine& L : Read) {
        const int Nth = Before[L.Upper]++;
        if (GLinesPassedOver.contains(L.Line)) continue;
        if (Say && IsReplacedOnReading(L.Upper)) SayValueReplaced(L, Nth, Written, Where, Block);
        if (!Say) {
            const TKeyLine* W = nullptr;
            int Skip = Nth;
            for (const TKeyLine& Other : Written)
                if (Other.Upper == L.Upper && Skip-- == 0) {
                    W = &Other;
                    break;
                }
            if (std::string Fault = SwitchOrSetFault(Keyword, L, W); !Fault.empty()) return Fault;
        }
        // Its value then went to that key: the save would write it under the other key.
        if (!Say && L.Upper == "COLOR" && !ReadAsColor(L) && UseOfLine(Keyword, Lines, FirstLine, L.Line) == TLineUse::InPlaceOfItsOwn)
            return "line " + std::to_string(L.Line) + " holds \"" + L.Key + "=" + L.Value.substr(0, 60) + "\" in the place of a line of its own";
        const auto Found = WrittenKeys.find(L.Upper);
        // A key of the block that its writer leaves out at its default value (Mirrored=FALSE, the
        // drawing colour) is read all the same.
        const bool Default = (L.Upper == "MIRRORED" && UpperCase(L.Value) == "FALSE") ||
                             (L.Upper == "COLOR" && L.Value == ColorToString(CurrentSettings().DrawColor));
        if (Found == WrittenKeys.end() && (Default || Known->second.contains(L.Upper))) continue;
        if (Found == WrittenKeys.end()) {
            // The block's own key that took the value in this line's place, when one did.
            std::string Took;
            for (const TKeyLine& W : Written)
                if (W.Value == L.Value && !ReadKeys.contains(W.Upper)) {
                    Took = W.Key;
                    break;
                }
            // Read in the place of a key of the block's own (a reader that takes its keys in their order,
            // whatever their spelling): the key at its place took it.
            if (Took.empty() && Read.size() == Written.size() && UseOfLine(Keyword, Lines, FirstLine, L.Line) == TLineUse::InPlaceOfItsOwn)
                Took = Written[static_cast<std::size_t>(&L - Read.data())].Key;
            if (!Say) {
                // A key line damaged (one letter off a key of the block) that is passed over, or another
                // key read in the place of one of the block's own: the save would lose it, or write its
                // value under the other key. A key of another writer is passed over and said.
                const bool Near = NearKeyOf(L.Upper, Known->second);
                const TLineUse Use = UseOfLine(Keyword, Lines, FirstLine, L.Line);
                if (Use == TLineUse::PassedOver && Near && Took.empty())
                    return "line " + std::to_string(L.Line) + " holds the key " + L.Key + "=, which the block does not have";
                if (Use == TLineUse::InPlaceOfItsOwn && !Near)
                    return "line " + std::to_string(L.Line) + " holds the key " + L.Key + "=, which the block does not have, in the place of a line of its own";
                continue;
            }
            GConsole->WriteLine("Warning: line " + std::to_string(L.Line) + Where + " holds the key " + L.Key +
                                "=, which the " + Block + " does not have: " +
                                (Took.empty() ? "the line is passed over" : "it is read as " + Took + "="));
        } else if (!Say) {
            continue;
        } else if (std::none_of(Written.begin(), Written.end(), [&](const TKeyLine& W) { return W.Key == L.Key; })) {
            // The same key in other letters: read as the block's own, written as the block spells it.
            std::string Spelt;
            for (const TKeyLine& W : Written)
                if (W.Upper == L.Upper) {
                    Spelt = W.Key;
                    break;
                }
            GConsole->WriteLine("Warning: line " + std::to_string(L.Line) + Where + " holds the key " + L.Key +
                                "=, which the " + Block + " writes as " + Spelt + "=");
        } else if (ReadKeys[L.Upper] > Found->second && SaidTwice.insert(L.Upper).second) {
            std::string Lines;
            for (const TKeyLine& Other : Read)
                if (Other.Upper == L.Upper) Lines += (Lines.empty() ? "" : ", ") + std::to_string(Other.Line);
            std::string Kept;
            for (const TKeyLine& W : Written)
                if (W.Upper == L.Upper) Kept += (Kept.empty() ? "" : ", ") + W.Key + "=" + W.Value;
            GConsole->WriteLine("Warning: the key " + L.Key + "= stands more than once in the " + Block + Where +
                                " (lines " + Lines + "): the block keeps " + Kept);
        }
    }
    return {};
}

}  // namespace

void TGeometryList::SettleReadEntities(TTextReader& In, const std::vector<TReadBlock>& Read) {
    if (Read.empty()) return;
    struct TWholeFile {
        bool Was = GSettlingWholeFile;
        TWholeFile() { GSettlingWholeFile = Was || GReadingDepth == 1; }
        ~TWholeFile() { GSettlingWholeFile = Was; }
    } const WholeFile;
    // A reference standing in a closed group names the curves around the group without a link: a name
    // the file gave twice (in another case too) that the reader made unique for a later bearer is written
    // into it as a link at the top writes it, so that it goes on meaning that bearer once the file is read.
    // Only in the groups this file gave: one the document held before keeps its names.
    const auto ReadHere = [&](const TGeometry& Holder) {
        const TGeometry* Group = GroupOfMemberList(*Holder.GetOwnerList());
        for (int Depth = 0; Group != nullptr && Group->GetOwnerList() != this && Depth < 64; ++Depth)
            Group = Group->GetOwnerList() != nullptr ? GroupOfMemberList(*Group->GetOwnerList()) : nullptr;
        return Group != nullptr && std::any_of(Read.begin(), Read.end(), [&](const TReadBlock& Block) { return Block.Entity == Group; });
    };
    if (GReadingDepth == 1)
        for (TGeometry* Holder : NameHearersWithin(*this)) {
            if (!Holder->Rare) continue;
            const std::vector<TGeometryReference*> References = Holder->Rare->References;
            for (TGeometryReference* Reference : References) {
                const std::string Name = Reference->GetName();
                if (Reference->Assigned() || Name.empty()) continue;
                const std::vector<std::string> Later = NamesGivenToLaterBearers(Name);
                if (Later.empty()) continue;
                const TGeometry* Meant = Reference->FindGeometryOutward(Name);
                if (Meant != nullptr && Meant->GetName() != Name && std::find(Later.begin(), Later.end(), Meant->GetName()) != Later.end() &&
                    ReadHere(*Holder))
                    Reference->SetName(Meant->GetName());
            }
        }
    const TTextReader::TMark Resume = In.Mark();
    // Entities are only ever replaced here, never freed by a reaction (Replace releases the references
    // to the one it takes out), so the pointers stay good.
    std::unordered_set<const TGeometry*> Replaced;  // freed: compared, never followed
    auto KeepBlock = [&](const TReadBlock& Block, const std::string& Reason) {
        Replaced.insert(Block.Entity);
        In.Restore(Block.Body);
        const bool Members = BlockHoldsMembers(Block.Keyword, In);
        std::unique_ptr<TGeometry> Kept = KeepDamagedBlock(In, Block.Keyword, Block.Entity->GetName(), Block.Line, Reason);
        // The lines after where the entity stopped were kept on their own already: the block keeps only
        // its own, so that no line is written twice.
        auto* Unknown = static_cast<TGeoUnknown*>(Kept.get());
        const TTextReader::TMark Stop = In.Mark();
        const bool LinesAfterEnd =
            Stop.Pos > Block.End.Pos &&
            In.Between(Block.End, Stop).find_first_not_of(" \t\r\n") != std::string_view::npos;
        if (LinesAfterEnd && !Members) {
            In.Restore(Block.Body);
            Unknown->StoredLines.clear();
            while (In.Mark().Pos < Block.End.Pos) Unknown->StoredLines.push_back(In.ReadLine());
            Unknown->EndsWithEmptyLine = !Unknown->StoredLines.empty() && Unknown->StoredLines.back().empty();
            if (Unknown->EndsWithEmptyLine) Unknown->StoredLines.pop_back();
        }
        // A twin renamed as it was read, kept now as its block stands (under the name the file gave it): the
        // lists that followed its new name go back to the name they hold in the file, rather than naming
        // one that no block bears once the file is written.
        std::string Given;
        const std::string Renamed = Block.Entity->GetName();
        if (GLaterBearersOfReadFile != nullptr && !Renamed.empty())
            for (auto& [Upper, Bearers] : *GLaterBearersOfReadFile)
                for (auto It = Bearers.begin(); It != Bearers.end(); ++It)
                    if (It->second == Renamed && It->first != Renamed) {
                        Given = It->first;
                        Bearers.erase(It);
                        break;
                    }
        // The first bearer of a name that later blocks gave too (renamed as they were added): the lists that
        // named it keep naming it, rather than a later bearer they never meant.
        if (Given.empty() && !Renamed.empty() && GLaterBearersOfReadFile != nullptr && GKeptFirstBearersOfReadFile != nullptr &&
            GLaterBearersOfReadFile->contains(UpperCase(Renamed)))
            if (std::unique_ptr<TGeometry> Kind = FindGeometryClass(Block.Keyword).Create())
                GKeptFirstBearersOfReadFile->try_emplace(UpperCase(Renamed), TKeptFirstBearer{Renamed, std::move(Kind)});
        std::vector<TGeometryReference*> Following;
        if (!Given.empty() && Block.Entity->Rare)
            for (TGeometryObserver* Observer : Block.Entity->Rare->Observers)
                if (auto* Reference = dynamic_cast<TGeometryReference*>(Observer)) Following.push_back(Reference);
        Replace(IndexOf(Block.Entity), std::move(Kept));
        if (Given.empty()) return;
        if (GReadingDepth == 1)
            for (TGeometry* Holder : NameHearersWithin(*this))
                if (Holder->Rare)
                    for (TGeometryReference* Reference : Holder->Rare->References)
                        if (!Reference->Assigned()) Following.push_back(Reference);
        for (TGeometryReference* Reference : Following)
            if (!Reference->Assigned() && Reference->GetName() == Renamed) Reference->SetName(Given);
    };
    // The lines of a block that are its own: a group's run to its first empty line, its members were read
    // in their own list.
    const auto OwnLines = [&](const TReadBlock& Block) {
        In.Restore(Block.Body);
        std::string_view Lines = In.Between(Block.Body, Block.End);
        if (BlockHoldsMembers(Block.Keyword, In)) {
            const std::size_t Empty = Lines.find("\n\n");
            Lines = Lines.substr(0, Empty == std::string_view::npos ? 0 : Empty + 1);
        }
        return Lines;
    };
    // Before any entity is built, so that those whose points rest on it are kept with their lines too. A
    // line that its block passes over (a key the block does not have and that no key of its own took,
    // or a line its reader does not read) would be lost by the next save, with its value: the block is
    // kept as the file has it, as a block that cannot be read is, and the line can be mended by hand.
    if (GNamesOfReadFile != nullptr)
        for (const TReadBlock& Block : Read) {
            if (Replaced.contains(Block.Entity)) continue;
            // One line end a line, as the trials read them: a file may end its lines with CR alone.
            std::string_view Lines = OwnLines(Block);
            std::string WithLf;
            if (Lines.find('\r') != std::string_view::npos) {
                WithLf = BlockText(Block.Keyword, Lines);
                Lines = std::string_view(WithLf).substr(WithLf.find('\n') + 1);
            }
            std::string Reason;
            if (!GLinesPassedOver.empty()) VisitNumberedLines(Lines, Block.Body.Line, [&](int Number, std::string_view Text) {
                if (GLinesPassedOver.contains(Number)) {
                    // Said by the reader: kept when it is a line of text or a key of the block's damaged, a
                    // key of another writer is passed over.
                    const std::size_t Equals = Text.find('=');
                    const std::string Key = Equals == std::string_view::npos ? std::string() : UpperCase(TrimmedView(Text.substr(0, Equals)));
                    if (Key.empty()) {
                        Reason = "line " + std::to_string(Number) + " holds \"" + std::string(Text.substr(0, 60)) + "\", which the block does not read";
                    } else {
                        TKeysWritten Keys = KnownKeysOf(Block.Keyword)->second;
                        AddKeysWritten(Keys, KeyLinesOf(WrittenBlock(*Block.Entity), 0));
                        if (NearKeyOf(Key, Keys))
                            Reason = "line " + std::to_string(Number) + " holds the key " + std::string(TrimmedView(Text.substr(0, Equals))) +
                                     "=, which the block does not have";
                    }
                }
                return Reason.empty();
            });
            // A group's members are read in their own list, and the group without them: only what its
            // reader said it passed over.
            In.Restore(Block.Body);
            if (Reason.empty() && !Block.Entity->ReadFromOlderLayout() && !BlockHoldsMembers(Block.Keyword, In)) {
                Reason = TextLineNotKept(*Block.Entity, Block.Keyword, Lines, Block.Body.Line);
                if (Reason.empty()) Reason = SayKeysNotKept(*Block.Entity, Block.Keyword, Block.Line, Lines, Block.Body.Line, false);
            }
            if (!Reason.empty()) KeepBlock(Block, Reason);
        }
    std::vector<const TReadBlock*> Failed;
    for (const TReadBlock& Block : Read) {
        if (Replaced.contains(Block.Entity)) continue;
        try {
            Regenerate(*Block.Entity);
        } catch (const std::exception&) {
            Failed.push_back(&Block);
        }
    }
    // An entity may fail for another's fault (a plane fitted to the extents of a surface that cannot be
    // built): each is tried again once those after it, where dependents stand, were dealt with.
    for (auto It = Failed.rbegin(); It != Failed.rend(); ++It) {
        try {
            (*It)->Entity->MarkChanged();
            Regenerate(*(*It)->Entity);
        } catch (const std::exception& E) {
            KeepBlock(**It, E.what());
        }
    }
    // An entity that would leave the document for having nothing to show is kept as it was read too:
    // the list's check runs now, with its deletions turned into kept blocks.
    std::unordered_map<const TGeometry*, const TReadBlock*> Blocks;
    for (const TReadBlock& Block : Read)
        if (!Replaced.contains(Block.Entity)) Blocks.emplace(Block.Entity, &Block);
    KeepInsteadOfDeleting = [&](TGeometry& Entity) {
        const auto Found = Blocks.find(&Entity);
        if (Found == Blocks.end()) return false;
        const TReadBlock& Block = *Found->second;
        Blocks.erase(Found);
        KeepBlock(Block, "nothing to show");
        return true;
    };
    try {
        for (const TReadBlock& Block : Read) {
            if (!Blocks.contains(Block.Entity)) continue;
            // One whose entities were kept as text just now (a surface whose curves rest on a damaged
            // one) has that change pending: it is applied first, so that the check sees what is left.
            if (Block.Entity->IsChangePending()) {
                try {
                    Regenerate(*Block.Entity);
                } catch (const std::exception& E) {
                    Blocks.erase(Block.Entity);
                    KeepBlock(Block, E.what());
                    continue;
                }
            }
            Block.Entity->AfterListChange();
        }
    } catch (...) {
        KeepInsteadOfDeleting = nullptr;
        In.Restore(Resume);
        throw;
    }
    KeepInsteadOfDeleting = nullptr;
    // A name that no block of the file bears, that an entity of another kind than the one it can use
    // bears, or that stands twice in one block, is kept as it stands and said.
    std::unordered_set<const TGeometry*> Held;  // an entity's check may have deleted it: compared, never followed
    if (GNamesOfReadFile != nullptr)
        for (const auto& Entity : Entities()) Held.insert(Entity.get());
    if (GNamesOfReadFile != nullptr)
        for (const TReadBlock& Block : Read) {
            if (!Blocks.contains(Block.Entity) || !Held.contains(Block.Entity) || !Block.Entity->Rare) continue;
            std::unordered_set<std::string> Named;
            const auto Say = [&](const std::string& Name, const std::string& Fault) {
                if (Fault.empty() || !GConsole) return;
                GConsole->WriteLine("Warning: the [" + Block.Keyword + "] block" +
                                    (Block.Entity->GetName().empty() ? "" : " " + Block.Entity->GetName()) + " on line " +
                                    std::to_string(Block.Line) + (ReadingPath().empty() ? "" : " of " + ReadingPath()) +
                                    " names " + Name + Fault + " (line " + std::to_string(LineNaming(In, Block.Body, Block.End, Block.Line, Name)) +
                                    "): the name is kept as it stands");
            };
            // A copy: nothing here links or frees a reference, but the list is the entity's.
            const std::vector<TGeometryReference*> References = Block.Entity->Rare->References;
            for (TGeometryReference* Reference : References) {
                const std::string Name = Reference->GetName();
                // The sea, an end of an opening, is no entity.
                if (Name.empty() || UpperCase(Name) == "SEA") continue;
                // Linked now, while the file's later bearers of a name are known: a reference of one kind
                // whose name a twin of another kind took finds its entity only so.
                if (!Reference->Assigned()) Reference->Bind();
                std::string Fault;
                if (!Named.insert(UpperCase(Name)).second) {
                    Fault = " twice";
                } else if (!Reference->Assigned() && Reference->FindGeometry(Name) == nullptr) {
                    if (const TGeometry* Other = FindByName(Name))
                        Fault = ", which is a " + Other->GetDescription() + " and not of a kind the block can use";
                    // A list reads its names whole while the file is read: one a block gave whole is
                    // borne (around a closed group, found once the group stands in its list).
                    else if (!NameGivenWhole(Name) && !GNamesOfReadFile->contains(UpperCase(KeyValueText(Name))))
                        Fault = ", which no block of the file bears";
                }
                Say(Name, Fault);
            }
            // The lists held without a reference give the names that found no entity, cut as a block's
            // name is (a list reads its names whole while the file is read).
            for (const std::string& Whole : Block.Entity->OtherNamesListed())
                if (const std::string Name(KeyValueText(Whole)); !Name.empty() && !GNamesOfReadFile->contains(UpperCase(Name)))
                    Say(Name, ", which no block of the file bears");
        }
    // Key lines the next save will not keep as they stand.
    if (GNamesOfReadFile != nullptr && GConsole)
        for (const TReadBlock& Block : Read) {
            if (!Blocks.contains(Block.Entity) || !Held.contains(Block.Entity)) continue;
            SayKeysNotKept(*Block.Entity, Block.Keyword, Block.Line, OwnLines(Block), Block.Body.Line);
        }
    // The lines of the whole file: a closed group's members are settled before the blocks around it.
    if (GReadingDepth == 1) GLinesPassedOver.clear();
    In.Restore(Resume);
}

}  // namespace sarnova
