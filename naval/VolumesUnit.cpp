/*
 * Builds the rows of the volumes and extents reports from a document's entities.
 * CompartmentVolumes walks the document in order and sends each polyline-list entity through
 * CompartmentInfo, which integrates its calculation sections. It sends each group through
 * GroupInfo, which runs CompartmentInfo on the group's compartment members and combines their
 * signed volumes and moments. EntityExtents lays each entity's box out in the order ExtentsHeader
 * gives for the same ByAxis flag, so the two must be called with the same flag.
 */
#include "naval/VolumesUnit.h"

#include <cmath>

#include "document/GeometryList.h"
#include "foundation/Errors.h"
#include "foundation/GeomBox.h"
#include "naval/CalcSections.h"
#include "naval/GGroup.h"
#include "naval/GPList.h"
#include "naval/SectionHydrostatics.h"
#include "naval/VkHydro.h"

namespace sarnova {

namespace {

// An entity with an empty name still gets a readable row label.
std::string ShownName(const TGeometry& Entity) {
    const std::string Name = Entity.GetName();
    return Name.empty() ? "unnamed" : Name;
}

}  // namespace

TVolumeInformation CompartmentInfo(TGeoPList& Compartment) {
    TVolumeInformation Info;
    Info.Name = ShownName(Compartment);
    // When no sections can be made, Volume, Centre and Note keep their defaults, but the
    // permeability is still read and NetVolume comes out zero.
    const std::unique_ptr<TCalculationSections> Sections =
        CreateCalculationSections(THullObject(static_cast<const TPolylineList*>(&Compartment.Polylines())));
    if (Sections) {
        try {
            const TVolumeAndCentre V = Sections->SectionsVolume();
            Info.Volume = V.Volume;
            Info.Centre[0] = V.X;
            Info.Centre[1] = V.Y;
            Info.Centre[2] = V.Z;
            Info.Note = SectionsVolumeNote(*Sections);
        } catch (const EError& E) {
            // A failed integration makes every figure NaN, so NetVolume below is NaN too, and the
            // error text becomes the note.
            Info.Volume = Info.Centre[0] = Info.Centre[1] = Info.Centre[2] = std::nan("");
            Info.Note = E.what();
        }
    }
    Info.Permeability = Compartment.GetPermeability();
    Info.NetVolume = Info.Volume * Info.Permeability;
    return Info;
}

TVolumeInformation GroupInfo(TGeoGroup& Group) {
    TVolumeInformation Info;
    Info.Name = ShownName(Group);
    Info.IsGroup = true;
    double Total = 0, Net = 0;
    double Moment[3] = {0, 0, 0};
    bool Blank = false;
    for (int I = 0; I < Group.GetMemberCount(); ++I) {
        auto* Member = dynamic_cast<TGeoPList*>(Group.GetMember(I));
        if (Member == nullptr) continue;
        // The group's note is taken from the first member that has one. It is replaced once by the
        // note of the first member whose volume is NaN, so a blank group names the member that
        // blanked it.
        const TVolumeInformation M = CompartmentInfo(*Member);
        // A member that cannot be measured leaves the group's sums blank too; what a member's figures
        // are not sure of, the group's are not either.
        if (!M.Note.empty() && (Info.Note.empty() || (std::isnan(M.Volume) && !Blank))) Info.Note = M.Name + ": " + M.Note;
        Blank = Blank || std::isnan(M.Volume);
        // Walled-off spaces carry a negative permeability and take their volume out of the space
        // around them.
        const double W = M.Permeability > 0 ? 1.0 : M.Permeability < 0 ? -1.0 : 0.0;
        // For example, members of 10 at permeability 0.9 and of 2 at -1 give Total 8 and Net 9 - 2
        // = 7. A member of zero permeability adds nothing to either.
        Total += W * M.Volume;
        for (int A = 0; A < 3; ++A) Moment[A] += W * M.Volume * M.Centre[A];
        Net += M.NetVolume;
    }
    // A blank member wins over any sum. Totals that cancel (5 and -5) leave the zero defaults
    // rather than dividing by zero.
    if (Blank) {
        Info.Volume = Info.NetVolume = Info.Centre[0] = Info.Centre[1] = Info.Centre[2] = std::nan("");
    } else if (Total != 0) {
        Info.Volume = Total;
        for (int A = 0; A < 3; ++A) Info.Centre[A] = Moment[A] / Total;
        Info.NetVolume = Net;
    }
    return Info;
}

std::vector<TVolumeInformation> CompartmentVolumes(TGeometryList& Document) {
    std::vector<TVolumeInformation> Rows;
    for (int I = 0; I < Document.Count(); ++I) {
        TGeometry& E = Document.Items(I);
        // Entities of neither kind get no row.
        if (auto* Compartment = dynamic_cast<TGeoPList*>(&E))
            Rows.push_back(CompartmentInfo(*Compartment));
        else if (auto* Group = dynamic_cast<TGeoGroup*>(&E))
            Rows.push_back(GroupInfo(*Group));
    }
    return Rows;
}

std::array<const char*, 6> ExtentsHeader(bool ByAxis) {
    if (ByAxis) return {"Minimum X", "Maximum X", "Minimum Y", "Maximum Y", "Minimum Z", "Maximum Z"};
    return {"Minimum X", "Minimum Y", "Minimum Z", "Maximum X", "Maximum Y", "Maximum Z"};
}

std::vector<TExtentsRow> EntityExtents(TGeometryList& Document, bool ByAxis) {
    std::vector<TExtentsRow> Rows;
    // Every entity gets a row, even one without area.
    Rows.reserve(static_cast<std::size_t>(Document.Count()));
    for (int I = 0; I < Document.Count(); ++I) {
        TGeometry& E = Document.Items(I);
        TExtentsRow Row;
        Row.Name = ShownName(E);
        const TMBox B = E.GetExtents();
        // A row without area keeps its six zero values, and the form shows dashes instead.
        Row.HasArea = BoxHasArea(B);
        if (Row.HasArea) {
            if (ByAxis)
                Row.Values = {B.Min.X, B.Max.X, B.Min.Y, B.Max.Y, B.Min.Z, B.Max.Z};
            else
                Row.Values = {B.Min.X, B.Min.Y, B.Min.Z, B.Max.X, B.Max.Y, B.Max.Z};
        }
        Rows.push_back(Row);
    }
    return Rows;
}

}  // namespace sarnova
