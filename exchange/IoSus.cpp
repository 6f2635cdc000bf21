/*
 * Moves hulls and compartments between the document and the SUS file model. Import runs through
 * RunImport. It makes a polyline entity of the margin line when one was read and a polyline-list
 * entity of each record, then reports on the console the lines the reader passed over. Export
 * warns about sections that stand too close and copies a margin line found by name and every
 * polyline list into records. It takes the main dimensions from their extents and writes only
 * after the properties hook agrees.
 */
#include "exchange/IoSus.h"

#include "document/GPline.h"
#include "document/GeometryList.h"
#include "exchange/ExportItems.h"
#include "exchange/IoImport.h"
#include "exchange/SusFile.h"
#include "foundation/TextUtils.h"
#include "foundation/Console.h"
#include "foundation/PolyList.h"
#include "foundation/PolylineResample.h"
#include "naval/GPList.h"
#include "foundation/UserDialogs.h"

namespace sarnova {

// Set by the GUI to show the properties window; while it is empty, EditProperties returns true and
// export goes on without asking.
std::function<bool(TSusFile& File)> GShowSusProperties;

bool TSusFile::EditProperties() { return GShowSusProperties ? GShowSusProperties(*this) : true; }

void ImportSus(const std::string& FileName, TGeometryList& Document) {
    RunImport("SUS", FileName, Document, [&](TImportedEntities& Entities) {
        TSusFile File;
        File.LoadFromFile(FileName);
        // Both the flag and the line are tested, since a margin block of zero points resets the
        // line and clears the flag.
        if ((File.Flags & susMarginLine) && File.MarginLine) {
            auto Margin = std::make_unique<TGeoPline>();
            Margin->Polyline().AddCopies(*File.MarginLine);
            Margin->SetName("Margin Line");
            Entities.push_back(std::move(Margin));
        }
        for (int I = 0; I < File.Count(); ++I) {
            TSus& Record = *File.Items(I);
            auto List = std::make_unique<TGeoPList>();
            // The file's sections move over rather than being copied (TakeFrom hands them over in
            // reverse order, so twice keeps it).
            TPolylineList Reversed;
            Reversed.TakeFrom(Record.Sections);
            List->Polylines().TakeFrom(Reversed);
            List->SetName(Record.Name);
            // Record 0 is the hull, whose header carries no permeability, so it comes in with a
            // permeability of 1.
            List->SetPermeability(I == 0 ? 1.0 : Record.Permeability);
            List->SetMirrored(Record.Mirrored);
            Entities.push_back(std::move(List));
        }
        if (File.UnreadLines > 0 && GConsole)
            GConsole->WriteLine("SUS import of " + FileName + ": not imported: " + std::to_string(File.UnreadLines) +
                                (File.UnreadLines == 1 ? " line that starts" : " lines that start") +
                                " no block (from line " + std::to_string(File.FirstUnreadLine) + ")");
    });
}

bool CheckSectionSpacing(TGeometryList& Document) {
    for (TGeoPList* List : PolylineListsOf(Document)) {
        const TPolylineList& Sections = List->Polylines();
        const TMBox Box = Sections.Extents();
        // The limit is taken per list from its own x extent: sections spanning 0 to 80 give 0.2,
        // so stations 10.0 and 10.15 are flagged.
        const double Tolerance = 0.0025 * (Box.Max.X - Box.Min.X);
        for (int K = 1; K < Sections.Count(); ++K) {
            // Sections out of order give a negative gap and are flagged as too close as well,
            // while a NaN gap is passed over.
            if (!(Sections.Items(K)->GetStation() - Sections.Items(K - 1)->GetStation() < Tolerance)) continue;
            IUserDialogs* Dialogs = GExceptionHandler ? GExceptionHandler->UserDialogs : nullptr;
            // Without a dialog service, close sections are let through without a question.
            if (!Dialogs) continue;
            const std::string Text =
                Format("Sections %d and %d are too close together, Continue?\r\n", {K - 1, K}) +
                "(Section spacing should be greater that 0.25% of the length of the hull)";
            // Every close pair asks again, and any answer but Yes cancels the export before
            // anything is written.
            if (Dialogs->MessageBox("Warning", Text, TMsgDlgType::mtWarning, mbYes | mbNo) != TModalResult::mrYes)
                return false;
        }
    }
    return true;
}

TGeoPline* FindMarginLine(TGeometryList& Document) {
    TGeometry* Found = Document.FindByName("MarginLine");
    if (!Found) Found = Document.FindByName("Margin Line");
    return dynamic_cast<TGeoPline*>(Found);
}

void AddSusRecords(TGeometryList& Document, TSusFile& File, bool ReduceCompartments) {
    for (TGeoPList* List : PolylineListsOf(Document)) {
        auto Record = std::make_unique<TSus>();
        // Compartments are written with 20 points a section; the hull keeps its own.
        const bool Reduce = ReduceCompartments && File.Count() > 0;
        for (int K = 0; K < List->Polylines().Count(); ++K) {
            auto Section = List->Polylines().Items(K)->Clone();
            if (Reduce && Section->Count() > 20) ReducePointsToCount(20, *Section);
            Section->RemoveDuplicatePoints();
            Record->Sections.Add(std::move(Section));
        }
        Record->Name = List->GetName();
        Record->Permeability = List->GetPermeability();
        Record->Mirrored = List->Mirrored();
        File.Add(std::move(Record));
    }
    // Mirrored records are widened to both sides first, so a half hull spanning y 0 to 5 gives a
    // beam of 10.
    const TMBox Box = File.Extents();
    File.Length = Box.Max.X - Box.Min.X;
    File.Beam = Box.Max.Y - Box.Min.Y;
    File.Depth = Box.Max.Z - Box.Min.Z;
}

void ExportSus(const std::string& FileName, TGeometryList& Document) {
    if (!CheckSectionSpacing(Document)) return;
    TSusFile File;
    if (TGeoPline* Margin = FindMarginLine(Document)) {
        File.MarginLine = std::make_unique<TPolyline>();
        File.MarginLine->AddCopies(Margin->Polyline());
        File.Flags |= susMarginLine;
    }
    AddSusRecords(Document, File, true);
    // Always set, so an A block is written even without a margin line, then holding a count of 0.
    File.Flags |= susHydrostatics;
    if (!File.EditProperties()) return;
    File.SaveToFile(FileName);
}

}  // namespace sarnova
