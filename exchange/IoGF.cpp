/*
 * Moves GF hull geometry between files and the document. ImportGF gets its options from a
 * replaceable dialog, then, inside RunImport, turns each component of each part into a polyline
 * list: x optionally negated, sections sorted, permeability copied and a "part\component" name.
 * ExportGF goes the other way. It fills the options with a title and the model's extents, needs a
 * dialog that returns true, and writes each polyline list as a component. Names split at the first
 * backslash and side 0 for mirrored lists let an imported file be written back with the same parts
 * and components.
 */
#include "exchange/IoGF.h"

#include <algorithm>

#include "exchange/ExportItems.h"
#include "exchange/GFFile.h"
#include "exchange/IoImport.h"
#include "naval/GPList.h"
#include "document/GeometryList.h"
#include "foundation/Box.h"
#include "foundation/Console.h"
#include "foundation/Geom.h"
#include "foundation/Polyline.h"

namespace sarnova {

// A function-local static, so the GUI's assignment at start-up and every later call share one
// dialog object.
TGFImportDialog& GFImportDialog() {
    static TGFImportDialog Dialog;
    return Dialog;
}

void ImportGF(const std::string& FileName, TGeometryList& Document) {
    TGFImportOptions Options;
    // With no dialog set, the test is false and the default options hold. A set dialog that
    // returns false ends the import before the file is opened.
    if (GFImportDialog() && !GFImportDialog()(Options)) return;
    RunImport("GF", FileName, Document, [&](TImportedEntities& Entities) {
        TGFFile File;
        File.LoadFromFile(FileName);
        // -1 when the document's x is to run from stern to bow, since the file's x runs from bow
        // to stern.
        const double XSign = Options.SternToBowPositiveX ? -1.0 : 1.0;
        for (const auto& P : File.Parts)
            for (const TGFComponent* C : P->Components) {
                auto E = std::make_unique<TGeoPList>();
                std::unique_ptr<TPolylineList> Geometry = C->Geometry();
                for (int K = 0; K < Geometry->Count(); ++K) {
                    TPolyline& S = *Geometry->Items(K);
                    // The component's own point objects are changed before they are moved into the
                    // list, so no copy is made.
                    for (int J = 0; J < S.Count(); ++J) S.Point(J)->X *= XSign;
                }
                E->Polylines().TakeFrom(*Geometry);
                E->SortSections();
                // A side of 0 marks a centre-line component. ExportGF writes side 0 back for a
                // mirrored list, so the flag survives a round trip.
                if (C->Side() == 0) E->SetMirrored(true);
                E->SetPermeability(C->Permeability);
                // ExportGF splits this name at its first backslash to rebuild the part and
                // component names.
                E->SetName(P->Name() + "\\" + C->Name());
                Entities.push_back(std::move(E));
            }
        if (GConsole)
            GConsole->WriteLine("GF import of " + FileName +
                                (Options.SternToBowPositiveX
                                     ? ": x mirrored, so that the model runs from stern to bow in positive x (the file's x runs from bow to stern)"
                                     : ": x as in the file, the model running from stern to bow in negative x"));
    });
}

double GFModelMetres(const TGFExportOptions& Options) {
    // Indexed by the clamped SourceUnits: 0 gives 1, 1 (millimetres) gives 0.001, 2 (feet) gives
    // 1/3.2808399. An out-of-range value such as 5 is treated as 2.
    static constexpr double SourceMetres[] = {1.0, 0.001, 1 / 3.2808399};
    return SourceMetres[std::clamp(Options.SourceUnits, 0, 2)];
}

double GFFileUnitsPerModelUnit(const TGFExportOptions& Options) {
    // For example, a millimetre document written in feet gives 0.001 × 3.2808399 = 0.0032808399
    // file units per document unit.
    return GFModelMetres(Options) * (Options.FileUnits == 1 ? 3.2808399 : 1.0);
}

TGFExportDialog& GFExportDialog() {
    static TGFExportDialog Dialog;
    return Dialog;
}

void ExportGF(const std::string& FileName, TGeometryList& Document) {
    TGFExportOptions Options;
    Options.Title = FileName;
    Options.Reference = "Reference";
    const std::vector<TGeoPList*> Lists = PolylineListsOf(Document);
    // Each pass overwrites the extents, so the options hold those of the last list, or stay 0 when
    // the document has none.
    for (TGeoPList* L : Lists) {
        const TMBox B = L->Polylines().Extents();
        Options.ModelLength = B.Max.X - B.Min.X;
        Options.ModelBeam = B.Max.Y - B.Min.Y;
    }
    Options.Length = Options.ModelLength * GFFileUnitsPerModelUnit(Options);
    Options.Beam = Options.ModelBeam * GFFileUnitsPerModelUnit(Options);
    // Unlike the import, an unset dialog cancels the export.
    if (!GFExportDialog() || !GFExportDialog()(Options)) return;

    TGFFile File;
    File.Title = Options.Title;
    File.Reference = Options.Reference;
    File.Units = Options.FileUnits == 1 ? 1 : 0;
    File.ModelMetres = GFModelMetres(Options);
    if (Options.IncludeLength) File.Length = Options.Length;
    if (Options.IncludeBeam) File.Beam = Options.Beam;
    TGFPart* Part = nullptr;
    for (TGeoPList* E : Lists) {
        const std::string Name = E->GetName();
        const std::size_t Slash = Name.find('\\');
        // Negative permeability attaches the list to the previous part. Any other list, or the
        // first list, opens a new part.
        if (!Part || E->GetPermeability() >= 0) {
            const bool First = File.Parts.empty();
            Part = &File.AddPart();
            // Unnamed parts: the first is "HULL", and later ones use the part count after AddPart,
            // so the second becomes "P2".
            Part->SetName(Slash != std::string::npos ? Name.substr(0, Slash)
                          : First                    ? "HULL"
                                                     : "P" + std::to_string(File.Parts.size()));
        }
        // Copies of the points are built, so the document's own lists keep their x and their
        // order.
        TPolylineList Sections;
        for (int K = 0; K < E->Polylines().Count(); ++K) {
            const TPolyline& S = *E->Polylines().Items(K);
            auto P = std::make_unique<TPolyline>();
            for (int J = 0; J < S.Count(); ++J) {
                const TRPoint& Q = *S.Point(J);
                P->AddPoint(Options.SternToBowPositiveX ? -Q.X : Q.X, Q.Y, Q.Z);
            }
            Sections.Add(std::move(P));
        }
        Sections.SortByStation();
        // Read before AddComponent, so a later unnamed component gets the count including itself,
        // for example "C2" for the second.
        const bool FirstComponent = File.Components.empty();
        TGFComponent& C = Part->AddComponent(Sections);
        C.SetName(Slash != std::string::npos ? Name.substr(Slash + 1)
                  : !Name.empty()            ? Name
                  : FirstComponent           ? "HULL"
                                             : "C" + std::to_string(File.Components.size()));
        if (E->Mirrored()) C.SetSide(0);
        C.Permeability = E->GetPermeability();
    }
    File.SaveToFile(FileName);
}

}  // namespace sarnova
