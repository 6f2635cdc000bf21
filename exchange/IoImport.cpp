#include "exchange/IoImport.h"

#include "document/Geometry.h"
#include "document/GeometryList.h"
#include "foundation/TextUtils.h"
#include "foundation/Console.h"
#include "foundation/Errors.h"
#include "foundation/TextFile.h"
#include "foundation/UserDialogs.h"

namespace sarnova {

TImportLines::TImportLines(const std::string& FileName)
    : FName(FileName), FLines(FileName) {}

std::string_view TImportLines::Next(const char* Closing) {
    // At the end of the file the message carries the file's total line count, whereas Fail carries
    // the count of lines taken so far.
    if (FLines.Eof())
        throw EConvertError(FName + "(" + std::to_string(FLines.Total()) + "): " +
                            (Closing ? std::string("the file ends before \"") + Closing + "\"" : "unexpected end of file"));
    return FLines.Next();
}

void TImportLines::Fail(const std::string& What) const {
    // Taken is the number of lines handed out, so the error points at the line read last; What
    // goes through PrintableText with a limit of 200.
    throw EConvertError(FName + "(" + std::to_string(FLines.Taken()) + "): " + PrintableText(What, 200));
}

int TImportLines::Integer(std::string_view Text) const {
    Text = TrimmedView(Text);
    int V = 0;
    // Fail never returns, so the 0 in V is never handed back for bad text.
    if (!TryStrToInt(Text, V)) Fail("'" + std::string(Text) + "' is not a valid integer value");
    return V;
}

double TImportLines::Real(std::string_view Text) const {
    Text = TrimmedView(Text);
    double V = 0;
    if (!TryStrToFloat(Text, V)) Fail("Unable to convert string to number (" + std::string(Text) + ")");
    return V;
}

void TSkippedKinds::Add(const std::string& Kind, int Count) {
    for (auto& [Name, N] : FKinds)
        if (Name == Kind) {
            N += Count;
            return;
        }
    FKinds.emplace_back(Kind, Count);
}

namespace {

// "trimmed surface (type 144)" -> "trimmed surfaces (type 144)", "type 300 entity" -> "type 300
// entities", "curve on a surface" -> "curves on a surface", "surface of revolution" -> "surfaces of
// revolution"; names in capitals (the DXF entity names) stay as they are.
std::string Plural(const std::string& Name) {
    // Note marks the end of the noun, at " (" or the name's end: for "trimmed surface (type 144)"
    // it is 15, and "s" goes in there.
    std::size_t Note = std::min(Name.find(" ("), Name.size());
    // A name that goes on past its noun ("... on a ...", "... of ...") has the noun as its first word.
    if (const std::string Head = Name.substr(0, Note); Head.find(" a ") != std::string::npos || Head.find(" of ") != std::string::npos)
        Note = Name.find(' ');
    // An empty noun, or one ending in anything but a lower-case letter (such as "SPLINE"), is left
    // as it is.
    if (Note == 0 || Name[Note - 1] < 'a' || Name[Note - 1] > 'z') return Name;
    const bool Y = Name[Note - 1] == 'y';
    // "type 300 entity" ends in y, so one letter is dropped and "ies" added: "type 300 entities".
    return Name.substr(0, Note - Y) + (Y ? "ies" : "s") + Name.substr(Note);
}

}  // namespace

std::string TSkippedKinds::Text() const {
    std::string T;
    for (const auto& [Name, N] : FKinds) {
        if (!T.empty()) T += ", ";
        // The singular is kept for a count of one: "2 SPLINEs" is never written, capitals stay, "1
        // LINE".
        T += std::to_string(N) + " " + (N == 1 ? Name : Plural(Name));
    }
    return T;
}

void TSkippedKinds::Report(const char* Format, const std::string& FileName) const {
    if (!Empty() && GConsole) GConsole->WriteLine(std::string(Format) + " import of " + FileName + ": not imported: " + Text());
}

bool LeftOutEmpty(TGeometry& Entity, const std::string& Kind, TSkippedKinds& Skipped) {
    // The kind gets its own suffixed entry, so "LINE" and "LINE (nothing to show)" are counted
    // apart.
    if (!Entity.HasNothingToShow()) return false;
    Skipped.Add(Kind + " (nothing to show)");
    return true;
}

std::string NothingImportedReason(const std::string& FileName) {
    std::string Text;
    try {
        Text = ReadFileText(FileName);
    } catch (const std::exception& E) {
        // A file that cannot be read gives the read error's own message as the reason.
        return E.what();
    }
    if (Text.empty()) return "the file is empty";
    // Only the first 4096 bytes are looked at for binary content.
    const std::string_view Head(Text.data(), std::min<std::size_t>(Text.size(), 4096));
    std::size_t Odd = 0;
    for (char C : Head) {
        const auto B = static_cast<unsigned char>(C);
        if (B == 0) return "the file is binary, not text";
        Odd += B < 0x20 && B != '\t' && B != '\n' && B != '\r' && B != '\f';
    }
    // More than one odd control byte in twenty means binary: 205 odd bytes in 4096 gives 4100 >
    // 4096, while 204 gives 4080 and passes.
    if (Odd * 20 > Head.size()) return "the file is binary, not text";
    std::size_t Lines = 0;
    for (char C : Text) Lines += C == '\n';
    // Text is known not to be empty here; a last line without a newline still counts, so "a\nb" is
    // 2 lines.
    if (Text.back() != '\n') ++Lines;
    return "it holds nothing this import reads (" + std::to_string(Lines) + (Lines == 1 ? " line)" : " lines)");
}

void RethrowPrintable(const std::exception& E) {
    const std::string Message = E.what();
    const std::string Shown = PrintableText(Message, Message.size());
    // A bare throw rethrows the exception being handled, so this must run inside a catch handler.
    if (Shown == Message) throw;
    ThrowSameKind(E, Shown);
}

void ThrowSameKind(const std::exception& E, const std::string& Text) {
    // The kinds are tried in this order and the first match is thrown; any other exception becomes
    // EError.
    if (dynamic_cast<const EConvertError*>(&E)) throw EConvertError(Text);
    if (dynamic_cast<const EInOutError*>(&E)) throw EInOutError(Text);
    if (dynamic_cast<const EGeometryError*>(&E)) throw EGeometryError(Text);
    throw EError(Text);
}

void ThrowNothingImported(const std::string& FileName, const std::string& Reason) {
    // An empty Reason means the file is read again to work the reason out.
    throw EConvertError(FileName + ": nothing was imported: " + (Reason.empty() ? NothingImportedReason(FileName) : Reason));
}

void BeginImport(TGeometryList& Document) { Document.BeginUpdate(ufEndEditing | ufHourGlass); }

void EndImport(TGeometryList& Document, TImportedEntities* Entities) {
    if (Entities == nullptr) {
        try {
            Document.EndUpdate();
        } catch (...) {
            // The import's own failure is the one to report.
        }
        return;
    }
    try {
        // When adding fails, the bracket is still closed, its own error is ignored, and the add
        // error passes on.
        Document.AddBatch(*Entities);
    } catch (...) {
        try {
            Document.EndUpdate();
        } catch (...) {
        }
        throw;
    }
    // On success EndUpdate runs outside any handler, so its failure reaches the caller.
    Document.EndUpdate();
}

void ReportImportFailure(const char* Format, const std::string& FileName, const std::exception& E) {
    // The message goes through PrintableText with a limit of 400.
    if (GConsole) GConsole->WriteLine(std::string(Format) + " import of " + FileName + " failed: " + PrintableText(E.what(), 400));
}

void ShowExchangeInformation(const std::string& Text) {
    // The dialog is used when the handler has dialogs; otherwise the console; with neither,
    // nothing is shown.
    if (GExceptionHandler && GExceptionHandler->UserDialogs != nullptr)
        GExceptionHandler->UserDialogs->MessageBox("Information", Text, TMsgDlgType::mtInformation, mbOK);
    else if (GConsole)
        GConsole->WriteLine(Text);
}

}  // namespace sarnova
