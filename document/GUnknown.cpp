#include "document/GUnknown.h"

#include "document/GeometryClasses.h"
#include "document/GeometryFile.h"
#include "foundation/BlockCount.h"
#include "foundation/TextUtils.h"
#include "foundation/Console.h"
#include "foundation/TextFile.h"

namespace sarnova {

namespace {

bool IsBlockLine(const std::string& Trimmed) {
    return Trimmed.size() >= 2 && Trimmed.front() == '[' && Trimmed.back() == ']';
}

}  // namespace

bool BlockHoldsMembers(const std::string& Keyword, TTextReader& In) {
    const std::string Key = UpperCase(Keyword);
    if (Key == "TCLOSEDGROUP") return true;
    if (Key != "TGROUP") return false;
    const TTextReader::TMark Start = In.Mark();
    In.ReadLine();
    const bool Open = UpperCase(In.ReadLine()).find("OPEN") != std::string::npos;
    In.Restore(Start);
    return !Open;
}

namespace {

// Whether the end lines ahead close more groups than are open around a block of an unknown kind that
// ended just before: then that block is a group of a kind this version does not know, and its members
// run to the first end line too many. The look stops at the next block of an unknown kind, which may be
// the group instead.
bool ClosesUnknownGroup(TTextReader& In, int EnclosingGroups) {
    const TTextReader::TMark Start = In.Mark();
    int Balance = 0;
    bool Closes = false;
    while (!In.Eof()) {
        const std::string Trimmed = Trim(In.ReadLine());
        if (!IsBlockLine(Trimmed)) continue;
        if (UpperCase(Trimmed) == "[END GROUP]") {
            if (--Balance < -EnclosingGroups) {
                Closes = true;
                break;
            }
            continue;
        }
        const std::string Keyword = Trimmed.substr(1, Trimmed.size() - 2);
        if (&FindGeometryClass(Keyword) == &GeometryClassOf<TGeoUnknown>()) break;
        if (BlockHoldsMembers(Keyword, In)) ++Balance;
    }
    In.Restore(Start);
    return Closes;
}

}  // namespace

TGeoUnknown::TGeoUnknown() { SetCapabilities(GetCapabilities() | cpUndoable); }

void TGeoUnknown::LoadFromText(TTextReader& In) {
    if (GConsole) GConsole->WriteLine("Warning: Unknow Object loaded " + BlockKeyword + ", object will be stored");
    ReadLines(In, true);
}

void TGeoUnknown::ReadLines(TTextReader& In, bool MayHoldMembers) {
    StoredLines.clear();
    EndsWithEmptyLine = true;
    const int FirstLine = In.LineNumber() - 1;
    int Depth = BlockHoldsMembers(BlockKeyword, In) ? 1 : 0;
    // A closed group's own lines run to its first empty line, before its members: a keyword line there
    // is a stray line of them and starts no member (whose end line would then close a group around).
    bool InHeader = Depth > 0 && UpperCase(BlockKeyword) == "TCLOSEDGROUP";
    while (!In.Eof()) {
        const TTextReader::TMark At = In.Mark();
        std::string Line = In.ReadLine();
        // The version line that ends the file stands outside every block (the writer adds its own):
        // kept in a block that runs to the end of the file, it would be written once more at every save.
        const bool Version = Line.find(VersionMarker) != std::string::npos && OnlyBlankLinesFollow(In);
        if (Version || (Depth == 0 && IsBlockLine(Trim(Line)))) {
            In.Restore(At);
            EndsWithEmptyLine = false;
            if (Version && Depth > 0) break;
            return;
        }
        // Only a line of length 0 ends a plain block: a line of blanks is part of it.
        if (Depth == 0 && Line.empty()) {
            if (!MayHoldMembers || !ClosesUnknownGroup(In, EnclosingGroups)) return;
            // A group of an unknown kind: its members and its end line are kept with it.
            MayHoldMembers = false;
            Depth = 1;
            StoredLines.push_back(std::move(Line));
            continue;
        }
        const std::string Trimmed = Trim(Line);
        if (InHeader && Line.empty()) InHeader = false;
        const bool Nests = Depth > 0 && IsBlockLine(Trimmed) && (!InHeader || UpperCase(Trimmed) == "[END GROUP]");
        StoredLines.push_back(std::move(Line));
        if (!Nests) continue;
        if (UpperCase(Trimmed) != "[END GROUP]") {
            // A group of a kind this version does not know holds members too when the end lines ahead
            // close more groups than are open around it.
            const std::string Keyword = Trimmed.substr(1, Trimmed.size() - 2);
            if (BlockHoldsMembers(Keyword, In) || (&FindGeometryClass(Keyword) == &GeometryClassOf<TGeoUnknown>() &&
                                                   ClosesUnknownGroup(In, Depth + EnclosingGroups)))
                ++Depth;
        } else if (--Depth == 0) {
            // The group's own end line; the empty line after it closes the block and is written back
            // by SaveToText.
            const TTextReader::TMark After = In.Mark();
            if (!In.ReadLine().empty()) In.Restore(After);
            return;
        }
    }
    if (Depth == 0) return;
    if (GConsole)
        GConsole->WriteLine("Warning: " + BlockKeyword + " block of line " + std::to_string(FirstLine) +
                            " has no [End Group] line, kept to the end of the file");
    // The file was cut inside the group: the block is kept closed, as the program writes groups, so that
    // the next reading does not take the end line of a group around it for its own.
    for (; Depth > 0; --Depth) {
        if (!StoredLines.empty() && !StoredLines.back().empty()) StoredLines.emplace_back();
        StoredLines.emplace_back("[End Group]");
        if (Depth > 1) StoredLines.emplace_back();
    }
    EndsWithEmptyLine = true;
}

bool TGeoUnknown::ReadStrayLines(TTextReader& In) {
    StoredLines.clear();
    StrayText = true;
    EndsWithEmptyLine = false;
    while (!In.Eof()) {
        const TTextReader::TMark At = In.Mark();
        std::string Line = In.ReadLine();
        if (IsBlockLine(Trim(Line)) || Line.find(VersionMarker) != std::string::npos) {
            In.Restore(At);
            break;
        }
        StoredLines.push_back(std::move(Line));
    }
    return !StoredLines.empty();
}

void TGeoUnknown::Assign(const TGeometry& Source) {
    TGeometry::Assign(Source);
    if (const auto* Other = dynamic_cast<const TGeoUnknown*>(&Source)) {
        BlockKeyword = Other->BlockKeyword;
        StoredLines = Other->StoredLines;
        EndsWithEmptyLine = Other->EndsWithEmptyLine;
        StrayText = Other->StrayText;
    }
}

bool TGeoUnknown::HoldsName(const std::string& Name) const {
    for (const std::string& Line : StoredLines) {
        const std::string Trimmed = Trim(Line);
        // A member's block starts: its name is the member's.
        if (IsBlockLine(Trimmed)) break;
        if (Trimmed.size() > 5 && UpperCase(Trimmed.substr(0, 5)) == "NAME=") return Trim(Trimmed.substr(5)) == Name;
    }
    return false;
}

void TGeoUnknown::SaveToText(TTextWriter& Out) {
    if (!StrayText) Out.WriteLine("[" + BlockKeyword + "]");
    for (const std::string& Line : StoredLines) Out.WriteLine(Line);
    if (EndsWithEmptyLine) Out.WriteLine("");
}

IGeometryFrame* TGeoUnknown::CreateFrame(void* Owner) { return CreateGeometryFrame(GUnknownFrameName, *this, Owner); }

void TGeoUnknown::UpdateFrame() {
    TGeometry::UpdateFrame();
    if (IGeometryFrame* Frame = GetFrame(); Frame != nullptr && !Frame->IsDefaultFrame()) Frame->Refresh();
}

}  // namespace sarnova
