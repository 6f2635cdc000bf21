/*
 * Builds and edits openings, which are stacks of section polylines that carry a flow connection
 * between two named ends. TExtent and TRectangleExtents describe a rectangle that is flat along
 * one axis. CreateOpeningFromBoundary cuts that rectangle's outline with evenly spaced planes to
 * make the sections, then turns them all one way and orients the normal. TGeoOpening owns the
 * sections and a TReferenceConnection whose two references turn end names into groups. Its edits
 * run between BeginChange and EndChange, some also inside Undraw/Redraw. SaveToText writes a block
 * that LoadFromText reads back, and the block must hold a Connection line.
 */
#include "naval/GOpening.h"

#include <cmath>
#include <filesystem>
#include <string_view>
#include <utility>

#include "document/GeometryFile.h"
#include "document/GeometryList.h"
#include "document/GeometryReference.h"
#include "document/Settings.h"
#include "foundation/Graphics.h"
#include "foundation/TextUtils.h"
#include "foundation/DesktopRects.h"
#include "foundation/NumberText.h"
#include "foundation/Errors.h"
#include "foundation/GeomBox.h"
#include "foundation/MacroFile.h"
#include "foundation/PolylineOps.h"
#include "foundation/TextFile.h"
#include "foundation/VkMaths.h"
#include "naval/GGroup.h"
#include "naval/GPList.h"
#include "platform/Menu.h"
#include "foundation/AxisCoordinate.h"

namespace sarnova {

namespace {

// The length given to a section of one point, along its neighbour.
constexpr double SinglePointSectionLength = 0.005;

// Returns the chord from the first point to the last, scaled to length one. If the two points
// coincide, the zero chord comes back unscaled. The polyline must hold at least one point, because
// First and Last are dereferenced.
TMVector UnitDirection(const TPolyline& P) {
    const TMVector D = VectorFromTo(P.First()->Vector(), P.Last()->Vector());
    const double L = VectorLength(D);
    return L > 0 ? VectorScale(D, 1 / L) : D;
}

// Mirrors every point in place by negating Y. CreateOpeningFromBoundary calls it for a reflected
// opening.
void NegateY(TPolylineList& List) {
    for (int I = 0; I < List.Count(); ++I)
        for (int J = 0; J < List.Items(I)->Count(); ++J) List.Items(I)->Point(J)->Y *= -1;
}

}  // namespace

// ---- TExtent ----

void TExtent::SetExtentType(std::uint8_t T) {
    // ExtentType is 0 while unset, 1 once set by location/extent and 2 once set by min/max.
    // Setting again in the same mode is allowed, but switching modes throws.
    if (ExtentType != 0 && ExtentType != T)
        throw EGeometryError(ExtentType == 1 ? "TExtent.SetExtentType - Extent is already set using Location/Extent"
                                             : "TExtent.SetExtentType - Extent is already set using Min/Max");
    ExtentType = T;
}

void TExtent::SetLocation(double V) {
    SetExtentType(1);
    // Extent() is read before Min changes, so the width comes from the old pair; with Extent() 4,
    // SetLocation(10) gives Min 8 and Max 12.
    const double E = Extent();
    Min = V - E / 2;
    Max = V + E / 2;
}

void TExtent::SetExtent(double E) {
    SetExtentType(1);
    // Location() is read before Min changes; with Location() 10, SetExtent(6) gives Min 7 and Max
    // 13.
    const double L = Location();
    Min = L - E / 2;
    Max = L + E / 2;
}

// In min/max mode each side is set on its own, with no check that Min stays below Max.
void TExtent::SetMin(double V) {
    SetExtentType(2);
    Min = V;
}

void TExtent::SetMax(double V) {
    SetExtentType(2);
    Max = V;
}

// ---- TRectangleExtents ----

bool TRectangleExtents::CheckValidity(bool Raise) const {
    // A valid rectangle has no negative extent and exactly one zero extent. Extents 0, 2, 3 pass;
    // 0, 0, 3 (a line) and 1, 2, 3 (a box) fail. With Raise set, a failure throws and a negative
    // extent names its axis; otherwise the call returns false.
    const TExtent* Axes[] = {&X, &Y, &Z};
    const char* Names[] = {"X", "Y", "Z"};
    for (int I = 0; I < 3; ++I)
        if (Axes[I]->Extent() < 0) {
            if (Raise)
                throw EGeometryError(std::string("TRectangleExtents.CheckValidity - ") + Names[I] +
                                     " Extents are negative");
            return false;
        }
    int Zero = 0;
    for (const TExtent* A : Axes) Zero += A->Extent() == 0 ? 1 : 0;
    if (Zero != 1) {
        if (Raise)
            throw EGeometryError("TRectangleExtents.CheckValidity - There should be only one set of extents which is zero");
        return false;
    }
    return true;
}

int TRectangleExtents::FlatAxis() const {
    // Throws on invalid extents, so an index is only chosen for a rectangle flat along exactly one
    // axis.
    CheckValidity(true);
    if (X.Extent() == 0) return 0;
    if (Y.Extent() == 0) return 1;
    if (Z.Extent() == 0) return 2;
    return 4;
}

// Builds a closed outline of five points, the last repeating the first. It lies in the plane of
// the flat axis at that axis's location and walks min/min, max/min, max/max, min/max over the
// other two axes.
std::unique_ptr<TPolyline> TRectangleExtents::Boundary() const {
    auto P = std::make_unique<TPolyline>();
    switch (FlatAxis()) {
        case 0: {
            const double L = X.Location();
            P->AddPoint(L, Y.Min, Z.Min);
            P->AddPoint(L, Y.Max, Z.Min);
            P->AddPoint(L, Y.Max, Z.Max);
            P->AddPoint(L, Y.Min, Z.Max);
            P->AddPoint(L, Y.Min, Z.Min);
            break;
        }
        case 1: {
            const double L = Y.Location();
            P->AddPoint(X.Min, L, Z.Min);
            P->AddPoint(X.Max, L, Z.Min);
            P->AddPoint(X.Max, L, Z.Max);
            P->AddPoint(X.Min, L, Z.Max);
            P->AddPoint(X.Min, L, Z.Min);
            break;
        }
        case 2: {
            const double L = Z.Location();
            P->AddPoint(X.Min, Y.Min, L);
            P->AddPoint(X.Max, Y.Min, L);
            P->AddPoint(X.Max, Y.Max, L);
            P->AddPoint(X.Min, Y.Max, L);
            P->AddPoint(X.Min, Y.Min, L);
            break;
        }
        default:
            return nullptr;
    }
    return P;
}

// ---- TConnection ----

void TConnection::Assign(const TConnection& Other) {
    // Copies through the virtual getters and setters, so a derived connection stores the ends its
    // own way.
    SetEndA(Other.GetEndA());
    SetEndB(Other.GetEndB());
    Direction = Other.Direction;
    OpeningTime = Other.OpeningTime;
    HeadOfWater = Other.HeadOfWater;
}

std::string TConnection::DirectionText() const {
    // 0 is A to B and 1 is B to A; any other value is shown as both ways.
    switch (Direction) {
        case 0: return "->";
        case 1: return "<-";
        default: return "<->";
    }
}

// Gives, for example, "A1 -> B1", with the blanks around the arrow that Parse looks for on reading
// back.
std::string TConnection::Text() const { return GetEndA() + " " + DirectionText() + " " + GetEndB(); }

void TConnection::Parse(const std::string& Text, bool AsWritten) {
    // As Text writes it: the ends either side of the direction between blanks, so that an end whose
    // name holds "-" reads back whole. A file's ends keep the blanks at their ends, as names do.
    for (const auto& [Separator, Way] : {std::pair<const char*, int>{" <-> ", 2}, {" -> ", 0}, {" <- ", 1}}) {
        // The bracketed separators are tried first; if none is found, the loose reading below is
        // used.
        const std::size_t At = Text.find(Separator);
        if (At == std::string::npos) continue;
        const std::size_t After = At + std::string_view(Separator).size();
        Direction = Way;
        SetEndA(AsWritten ? ListedNameAsWritten(std::string_view(Text).substr(0, At)) : Trim(Text.substr(0, At)));
        // Outside the as-written form, the B end is cut to at most 255 characters before trimming.
        SetEndB(AsWritten ? ListedNameAsWritten(std::string_view(Text).substr(After)) : Trim(Text.substr(After, 255)));
        return;
    }
    const auto Dash = Text.find('-');
    if (Dash == std::string::npos) throw EGeometryError("Connection argument is not one of <-, ->, <->");
    // The text is split at the first dash, and a '<' left of it or a '>' right of it is dropped.
    // "A<->B" gives the ends "A" and "B".
    std::string A = Trim(Text.substr(0, Dash));
    if (!A.empty() && A.back() == '<') A = Trim(A.substr(0, A.size() - 1));
    std::string B = Trim(Text.substr(Dash + 1, 255));
    if (!B.empty() && B.front() == '>') B = Trim(B.substr(1));
    // These checks run in order, so each later match overrides the one before. "<->" contains both
    // "<-" and "->" but ends with Direction 2.
    if (Text.find("<-") != std::string::npos) Direction = 1;
    if (Text.find("->") != std::string::npos) Direction = 0;
    if (Text.find("<->") != std::string::npos) Direction = 2;
    SetEndA(A);
    SetEndB(B);
}

bool TConnection::Involves(const std::string& Name) const {
    // The comparison ignores case.
    const std::string U = UpperCase(Name);
    return U == UpperCase(GetEndA()) || U == UpperCase(GetEndB());
}

// ---- TReferenceConnection ----

TReferenceConnection::TReferenceConnection(TGeometry* Owner)
    : RefA(std::make_unique<TGeometryReference>(Owner)), RefB(std::make_unique<TGeometryReference>(Owner)) {
    // An end is a group (or the sea, which no entity is): an entity of another kind that bears the name
    // is passed over.
    for (TGeometryReference* Ref : {RefA.get(), RefB.get()})
        Ref->SetKind([](const TGeometry& Entity) { return dynamic_cast<const TGeoGroup*>(&Entity) != nullptr; });
}

TReferenceConnection::~TReferenceConnection() = default;

TGeometry* TReferenceConnection::GroupA() { return RefA->GetGeometry(); }
TGeometry* TReferenceConnection::GroupB() { return RefB->GetGeometry(); }
// A name that resolves shows the entity's own name.
std::string TReferenceConnection::GetEndA() const {
    // The lookup's result is discarded; the call only runs so the reference resolves before its
    // name is read.
    RefA->GetGeometry();
    return RefA->GetName();
}

std::string TReferenceConnection::GetEndB() const {
    RefB->GetGeometry();
    return RefB->GetName();
}

namespace {
// A linked reference keeps its link when the new name names nothing; an end that now names the sea
// or a group still to come must let go of the old one.
void SetReferenceName(TGeometryReference& Ref, const std::string& Name) {
    // An empty name skips the lookup, so the old link stays while the name is cleared.
    if (!Name.empty() && Ref.FindGeometry(Name) == nullptr) Ref.SetGeometry(nullptr);
    Ref.SetName(Name);
}
}  // namespace

void TReferenceConnection::SetEndA(const std::string& Name) { SetReferenceName(*RefA, Name); }
void TReferenceConnection::SetEndB(const std::string& Name) { SetReferenceName(*RefB, Name); }

void TReferenceConnection::Assign(const TConnection& Other) {
    // When the other object is a reference connection, each end is re-linked by name through this
    // connection's own references.
    if (const auto* R = dynamic_cast<const TReferenceConnection*>(&Other)) {
        SetReferenceName(*RefA, R->GetEndA());
        SetReferenceName(*RefB, R->GetEndB());
        Direction = Other.Direction;
        OpeningTime = Other.OpeningTime;
        HeadOfWater = Other.HeadOfWater;
        return;
    }
    TConnection::Assign(Other);
}

// ---- TOpening ----

TPolyline* TOpening::GetBoundary() {
    // The outline is rebuilt from Extents on every call and owned by Boundary. The returned
    // pointer lasts only until the next call replaces it.
    Boundary = Extents.Boundary();
    return Boundary.get();
}

// ---- Constructions ----

std::unique_ptr<TGeoOpening> CreateOpeningFromBoundary(TBoundaryOpening& Description) {
    const int N = Description.SectionCount;
    // At least two sections are needed so that N - 1 is never zero in the spacing below.
    if (N < 2) throw EGeometryError("Opening " + Description.Name + ", Number of sections is less than 2");
    TPolyline* Boundary = Description.GetBoundary();
    if (Boundary == nullptr || Boundary->Count() == 0)
        throw EGeometryError("Opening " + Description.Name + ", Boundary has less than 4 points");
    const TMBox Box = Boundary->Extents();
    const int Axis = Description.SearchAxis;
    const double Lo = AxisCoordinate(Box.Min, Axis);
    const double Hi = AxisCoordinate(Box.Max, Axis);

    auto Opening = std::make_unique<TGeoOpening>();
    Opening->SetName(Description.Name);
    for (int I = 0; I < N; ++I) {
        // Planes are spaced evenly from Lo to Hi, and the two end planes are pulled inward by
        // DefaultTolerance so they cut the outline rather than graze its edge. With N 3, Lo 0 and
        // Hi 2, the positions are 0 + tolerance, 1 and 2 - tolerance.
        double P = Lo + static_cast<double>(I) / (N - 1) * (Hi - Lo);
        if (I == 0) P += DefaultTolerance;
        if (I == N - 1) P -= DefaultTolerance;
        // The search axis index is shifted by three to pick the plane direction.
        const TMPlane Plane = PlaneFromDirection(static_cast<TPlaneDirection>(3 + Axis), P);
        std::unique_ptr<TPolyline> Cut = CurvePlaneIntersections(Plane, *Boundary);
        // A plane that misses the boundary gives no section.
        if (Cut && Cut->Count() > 0) Opening->Sections().Add(std::move(Cut));
    }
    if (Opening->Sections().Count() == 0)
        throw EGeometryError("Opening " + Description.Name + ", No section cuts the boundary");
    // Reflection comes before unifying, and unifying before orienting. Normal() reads the end
    // points of the first and last sections, which only agree once every section runs the same
    // way.
    Opening->Connection().Assign(Description.Connection);
    if (Description.Reflect) NegateY(Opening->Sections());
    Opening->UnifySections();
    if (Description.Normal) Opening->OrientToNormal(Description.Normal->Vector());
    return Opening;
}

// Trims a section where it meets the boundary, comparing coordinates along the axis chosen by
// AxisCode. With one crossing and Side 1, leading points below the crossing are dropped and the
// crossing put first. With Side -1, trailing points beyond it are dropped and it is appended. No
// crossing, or another Side, leaves the section as it is.
void CutToBoundary(TPolyline& Section, TPolyline& Boundary, int Side, int AxisCode) {
    const int PlaneCode = AxisCode == 2 ? 2 : 0;
    const auto Axis = static_cast<std::uint8_t>(AxisCode == 2 ? 2 : AxisCode == 1 ? 1 : 0);
    std::unique_ptr<TPolyline> Crossings = CurveCurveIntersections(Section, Boundary, PlaneCode);
    if (Crossings->Count() == 1) {
        const TRPoint& P = *Crossings->First();
        const double C = PointCoordinate(P, Axis);
        if (Side == 1) {
            while (Section.Count() > 0 && C > PointCoordinate(*Section.First(), Axis)) Section.Delete(0);
            Section.Insert(0, P.Clone());
        } else if (Side == -1) {
            while (Section.Count() > 0 && C < PointCoordinate(*Section.Last(), Axis)) Section.Delete(Section.Count() - 1);
            Section.Add(P.Clone());
        }
    } else if (Crossings->Count() > 1) {
        // Before throwing, the section, the boundary and the crossings are written to the
        // temporary folder so they can be inspected.
        const std::filesystem::path Folder(GTempDir);
        Section.SaveToFile(Folder / "Line.geo");
        Boundary.SaveToFile(Folder / "Boundary.geo");
        Crossings->SaveToFile(Folder / "CutError.geo");
        throw EGeometryError("GOpening:CutToBoundary - Multiple intersections");
    }
}

// ---- TGeoOpening ----

TGeoOpening::TGeoOpening()
    : FSections(std::make_unique<TPolylineList>()), FConnection(std::make_unique<TReferenceConnection>(this)) {
    // Connection edits are undone like any other change of the document.
    SetCapabilities(GetCapabilities() | cpUndoable);
}

TGeoOpening::~TGeoOpening() = default;

// Wraps an edit so the old picture is erased before the geometry changes and redrawn after it, all
// inside one change.
template <class F>
void TGeoOpening::Change(F Body) {
    BeginChange();
    Undraw();
    Body();
    Redraw();
    EndChange();
}

TPolyline* TGeoOpening::Current() const {
    // Returns null for any index outside the list, including when the list is empty.
    if (CurrentSection < 0 || CurrentSection >= FSections->Count()) return nullptr;
    return FSections->Items(CurrentSection);
}

void TGeoOpening::SetCurrentSection(int Index) {
    // Out-of-range indexes are ignored; a valid one refreshes the frame.
    if (Index < 0 || Index >= FSections->Count()) return;
    CurrentSection = Index;
    UpdateFrame();
}

void TGeoOpening::SetShowNormal(bool Value) {
    Undraw();
    ShowNormal = Value;
    Redraw();
}

// Makes each section run the same way as the one before it, and stretches any one-point section
// into two points along its neighbour's direction. Sections with no points are left alone.
void TGeoOpening::UnifySections() {
    TPolylineList& S = *FSections;
    if (S.Count() == 0) return;
    // A one-point first section has no section before it, so it borrows the direction of the
    // second section.
    if (S.First()->Count() < 2) {
        if (S.Count() < 2 || S.Items(1)->Count() < 2)
            throw EGeometryError("Unable to unify opening sections, lines 1 and 2 \r\nhave less than two points");
        const TMVector U = UnitDirection(*S.Items(1));
        S.First()->AddVector(VectorAdd(S.First()->First()->Vector(), VectorScale(U, SinglePointSectionLength)));
    }
    for (int K = 1; K < S.Count(); ++K) {
        TPolyline& P = *S.Items(K);
        // Each section is compared with the previous one after that one may have been reversed, so
        // the direction carries down the whole stack.
        const TMVector U = UnitDirection(*S.Items(K - 1));
        if (P.Count() > 1) {
            // For unit vectors, a sum shorter than sqrt(2) means they are more than 90 degrees
            // apart. Opposite directions sum to zero and are reversed; a right angle sums to
            // exactly sqrt(2) and is kept.
            if (VectorLength(VectorAdd(UnitDirection(P), U)) < std::sqrt(2.0)) P.Reverse();
        } else if (P.Count() == 1) {
            P.AddVector(VectorAdd(P.First()->Vector(), VectorScale(U, SinglePointSectionLength)));
        }
    }
}

// Takes the cross product of the two diagonals of the quadrilateral formed by the end points of
// the first and last sections, normalised. An empty list, an empty end section or parallel
// diagonals give an unscaled result, which is zero when a section is missing.
TMVector TGeoOpening::Normal() const {
    if (FSections->Count() == 0) return {};
    const TPolyline& A = *FSections->Items(0);
    const TPolyline& B = *FSections->Items(FSections->Count() - 1);
    if (A.Count() == 0 || B.Count() == 0) return {};
    const TMVector D1 = VectorFromTo(A.First()->Vector(), B.Last()->Vector());
    const TMVector D2 = VectorFromTo(A.Last()->Vector(), B.First()->Vector());
    const TMVector N = VectorCross(D2, D1);  // D1 x D2
    const double L = VectorLength(N);
    return L > 0 ? VectorScale(N, 1 / L) : N;
}

void TGeoOpening::FlipNormal() {
    // The normal turns with the order of the sections: one section alone has no other order, and
    // flipping it is no change to undo.
    if (FSections->Count() < 2) return;
    Change([this] {
        auto Reversed = std::make_unique<TPolylineList>();
        // Only the order of the sections is reversed, not their points. Swapping the first and
        // last sections turns D1 into -D2 and D2 into -D1, which negates the cross product.
        for (int I = FSections->Count() - 1; I >= 0; --I) Reversed->Add(FSections->Items(I)->Clone());
        FSections = std::move(Reversed);
    });
}

void TGeoOpening::OrientToNormal(const TMVector& Wanted) {
    // Uses the same sqrt(2) test as UnifySections: for a unit Wanted, the normal is flipped when
    // it lies more than 90 degrees away.
    if (VectorLength(VectorAdd(Wanted, Normal())) < std::sqrt(2.0)) FlipNormal();
}

void TGeoOpening::DrawNormal(IGraphics& View) {
    const TMBox Box = FSections->Extents();
    // The arrow starts at the centre of the sections' box and is half the box's largest size long.
    View.Vector(BoxCentre(Box), Normal(), 0.5 * BoxMaxSize(Box), true);
}

// Replaces this opening in its list with a polyline list holding the same sections. An opening
// with no owner list is left as it is.
void TGeoOpening::ConvertToPolylineList() {
    TGeometryList* List = GetOwnerList();
    if (List == nullptr) return;
    auto PList = std::make_unique<TGeoPList>();
    PList->Polylines().Assign(*FSections);
    TGeometry* Added = nullptr;
    List->BeginUpdate(ufEndEditing | ufHourGlass);
    try {
        DeleteFromList();
        Added = List->Add(std::move(PList));
    } catch (...) {
        // EndUpdate runs on the failure path as well, so the list's update bracket is always
        // closed before the error is passed on.
        List->EndUpdate();
        throw;
    }
    List->EndUpdate();
    if (Added != nullptr) Added->Redraw();
}

// ---- Connection and section edits ----

void TGeoOpening::SetEndA(const std::string& Name) {
    // Unlike the value setters below, an end name is recorded as a change even when it is
    // unchanged.
    BeginChange();
    FConnection->SetEndA(Name);
    EndChange();
}

void TGeoOpening::SetEndB(const std::string& Name) {
    BeginChange();
    FConnection->SetEndB(Name);
    EndChange();
}

void TGeoOpening::SetDirection(std::uint8_t Value) {
    // An equal value records no change.
    if (FConnection->Direction == Value) return;
    BeginChange();
    FConnection->Direction = Value;
    EndChange();
}

void TGeoOpening::SetHeadOfWater(double Value) {
    if (FConnection->HeadOfWater == Value) return;
    BeginChange();
    FConnection->HeadOfWater = Value;
    EndChange();
}

void TGeoOpening::SetOpeningTime(double Value) {
    if (FConnection->OpeningTime == Value) return;
    BeginChange();
    FConnection->OpeningTime = Value;
    EndChange();
}

void TGeoOpening::DeleteCurrentSection() {
    // At least three sections are kept. Doomed is taken before the index moves back, so removing
    // the last section leaves CurrentSection on the new last one.
    if (FSections->Count() < 4) return;
    Change([this] {
        const int Doomed = CurrentSection;
        if (CurrentSection == FSections->Count() - 1) --CurrentSection;
        FSections->Delete(Doomed);
    });
}

void TGeoOpening::SetSectionPoint(int Index, int Coordinate, double Value) {
    TPolyline* P = Current();
    // Coordinate 0, 1 or 2 picks the axis. Anything else, a bad point index or no current section,
    // is ignored without a change.
    if (P == nullptr || Index < 0 || Index >= P->Count() || Coordinate < 0 || Coordinate > 2) return;
    Change([&] {
        TRPoint& Q = *P->Point(Index);
        AxisCoordinate(Q, Coordinate) = Value;
    });
}

void TGeoOpening::InsertPointBefore(int Index) {
    TPolyline* P = Current();
    if (P == nullptr || P->Count() < 2 || Index < 0 || Index >= P->Count()) return;
    Change([&] {
        // Before the first point, the new point is the second point mirrored through the first:
        // with P0 at (1,0,0) and P1 at (2,0,0) it is (0,0,0). Elsewhere it is the midpoint with
        // the previous point.
        const TMVector New = Index == 0 ? VectorFromTo(P->Point(1)->Vector(), VectorScale(P->Point(0)->Vector(), 2))
                                        : VectorMidpoint(P->Point(Index - 1)->Vector(), P->Point(Index)->Vector());
        P->InsertVector(Index, New);
    });
}

void TGeoOpening::InsertPointAfter(int Index) {
    TPolyline* P = Current();
    if (P == nullptr || P->Count() < 2 || Index < 0 || Index >= P->Count()) return;
    Change([&] {
        const int Last = P->Count() - 1;
        // After the last point, the new point is the one before it mirrored through the last.
        // Elsewhere it is the midpoint with the next point.
        const TMVector New = Index == Last
                                 ? VectorFromTo(P->Point(Last - 1)->Vector(), VectorScale(P->Point(Last)->Vector(), 2))
                                 : VectorMidpoint(P->Point(Index)->Vector(), P->Point(Index + 1)->Vector());
        P->InsertVector(Index + 1, New);
    });
}

void TGeoOpening::DeleteSectionPoint(int Index) {
    TPolyline* P = Current();
    // A section keeps at least two points.
    if (P == nullptr || P->Count() <= 2 || Index < 0 || Index >= P->Count()) return;
    Change([&] { P->Delete(Index); });
}

// ---- Entity operations ----

TMBox TGeoOpening::CalculateExtents() { return FSections->Extents(); }

void TGeoOpening::Assign(const TGeometry& Source) {
    TGeometry::Assign(Source);
    // The sections and connection are copied only from another opening; any other source gives
    // just the base fields.
    if (const auto* Other = dynamic_cast<const TGeoOpening*>(&Source)) {
        FSections->Assign(*Other->FSections);
        FConnection->Assign(*Other->FConnection);
    }
}

void TGeoOpening::Transform(const TMMatrix& M) {
    BeginChange();
    // The list is replaced by a transformed copy without the Undraw/Redraw that Change adds.
    FSections = FSections->Transformed(M);
    EndChange();
}

double TGeoOpening::DistanceToPoint(TPoint ScreenPoint, IGraphics& View) {
    // 1e33 stands for far away. It is returned for a hidden opening and also when there are no
    // points.
    if (IsHidden()) return 1e33;
    double Best = 1e33;
    // Only section vertices are measured, not the segments between them.
    for (int I = 0; I < FSections->Count(); ++I)
        for (int J = 0; J < FSections->Items(I)->Count(); ++J)
            Best = std::min(Best, PixelDistance(ScreenPoint, View.WorldToScreenPoint(*FSections->Items(I)->Point(J))));
    return Best;
}

bool TGeoOpening::InRect(const TRect& Rect, IGraphics& View) {
    if (IsHidden()) return false;
    for (int I = 0; I < FSections->Count(); ++I)
        for (int J = 0; J < FSections->Items(I)->Count(); ++J) {
            const TPoint P = View.WorldToScreenPoint(*FSections->Items(I)->Point(J));
            // A vertex inside the rectangle is enough; the right and bottom edges are excluded.
            if (P.X >= Rect.Left && P.X < Rect.Right && P.Y >= Rect.Top && P.Y < Rect.Bottom) return true;
        }
    return false;
}

void TGeoOpening::Draw(IGraphics& View) {
    FSections->Draw(View);
    if (ShowNormal) {
        View.SetLineColor(GSettings ? GSettings->OpeningNormalVectorColor : clRed);
        DrawNormal(View);
    }
    TGeometryList* List = GetOwnerList();
    // The end groups' members are highlighted only when this opening is the single selected
    // entity. End A and end B get different colours, and ends that are not open groups are
    // skipped.
    if (!GetSelected() || List == nullptr || List->SelectedCount() != 1) return;
    auto DrawMembers = [&](TGeometry* End, TColor Colour) {
        auto* Group = dynamic_cast<TGeoOpenGroup*>(End);
        if (Group == nullptr) return;
        for (int I = 0; I < Group->GetMemberCount(); ++I)
            if (TGeometry* Member = Group->GetMember(I)) Member->DrawInColor(Colour, View);
    };
    DrawMembers(FConnection->GroupA(), 255);
    DrawMembers(FConnection->GroupB(), 16711680);
}

void TGeoOpening::DrawOutline(IGraphics& View) {
    FSections->DrawOutlines(View);
    if (ShowNormal) DrawNormal(View);
}

void TGeoOpening::DrawSimplified(IGraphics& View) { DrawOutline(View); }

void TGeoOpening::HandleMessage(TGeoMessage& Message) {
    TGeometry::HandleMessage(Message);
    // The base handles the message first, and a select-openings message then selects this opening.
    if (dynamic_cast<TGeoSelectOpenings*>(&Message) != nullptr) SetSelected(true);
}

IGeometryFrame* TGeoOpening::CreateFrame(void* Owner) {
    if (IGeometryFrame* Frame = CreateGeometryFrame(OpeningFrameName, *this, Owner)) return Frame;
    return TGeometry::CreateFrame(Owner);
}

void TGeoOpening::UpdateFrame() {
    // A custom frame is refreshed directly; the default frame is left to the base.
    if (IGeometryFrame* Frame = GetFrame(); Frame != nullptr && !Frame->IsDefaultFrame())
        Frame->Refresh();
    else
        TGeometry::UpdateFrame();
}

void TGeoOpening::AddMenuItems(TMenuItem& Root) {
    TGeometry::AddMenuItems(Root);
    Root.Add("-");
    AddMenuItem("Flip Normal", [this](TMenuItem&) { FlipNormal(); });
    Root.Add("-");
    AddMenuItem("Convert to PolyLine List", [this](TMenuItem&) { ConvertToPolylineList(); });
    Root.Add("-");
    AddMenuItem("Show Normal", [this](TMenuItem&) { ToggleShowNormal(); });
}

void TGeoOpening::UpdateMenuItems(TMenuItem& Root) {
    TGeometry::UpdateMenuItems(Root);
    // The item is found by its caption, so it must match the text given in AddMenuItems.
    if (TMenuItem* Item = Root.Find("Show Normal")) Item->Checked = ShowNormal;
}

void TGeoOpening::AddSelectionMenuItems(TMenuItem& Menu, TGeometryList& List) {
    // Items are offered only when every selected entity is an opening; one selected entity of
    // another kind means no items at all.
    std::vector<TGeoOpening*> Selected;
    for (int I = 0; I < List.Count(); ++I) {
        TGeometry& G = List.Items(I);
        if (!G.GetSelected()) continue;
        auto* Opening = dynamic_cast<TGeoOpening*>(&G);
        if (Opening == nullptr) return;
        Selected.push_back(Opening);
    }
    if (Selected.empty()) return;
    if (Menu.Count() > 0) Menu.Add("-");
    TGeometryList* Document = &List;
    // The actions look up the selection again when chosen, rather than using the entities
    // collected above.
    auto SetAll = [Document](bool Value) {
        for (int I = 0; I < Document->Count(); ++I)
            if (auto* O = dynamic_cast<TGeoOpening*>(&Document->Items(I)); O != nullptr && O->GetSelected())
                O->SetShowNormal(Value);
    };
    Menu.Add("Show Openings Normals", [SetAll](TMenuItem&) { SetAll(true); });
    Menu.Add("Hide Openings Normals", [SetAll](TMenuItem&) { SetAll(false); });
}

bool TGeoOpening::ExecuteMacroCommand(TMacroFile& Macro) {
    const std::string& Line = Macro.GetCurrentLine();
    const std::string U = UpperCase(Line);
    // A line containing OPENINGTIME, in any case, sets the opening time; one containing
    // COLLAPSEHEAD sets the head of water; anything else goes to the base. A line without '='
    // yields an empty value.
    const bool Time = U.find("OPENINGTIME") != std::string::npos;
    if (!Time && U.find("COLLAPSEHEAD") == std::string::npos) return TGeometry::ExecuteMacroCommand(Macro);
    const auto Equals = Line.find('=');
    const std::string Value = Equals == std::string::npos ? std::string() : Trim(Line.substr(Equals + 1));
    // With an owner list, the value goes through its macro number evaluation; otherwise it is
    // parsed as a plain number.
    double V = GetOwnerList() ? GetOwnerList()->EvaluateMacroNumber(Value, Macro) : ParseFloat(Value);
    if (Time)
        SetOpeningTime(V);
    else
        SetHeadOfWater(V);
    return true;
}

// The block ends with an empty line, which is where LoadFromText stops reading keys.
void TGeoOpening::SaveToText(TTextWriter& Out) {
    Out.WriteLine("[" + GetKeyword() + "]");
    FSections->SaveToText(Out);
    Out.WriteLine("Connection=" + FConnection->Text());
    Out.WriteLine("OpeningTime=" + FormatDefaultReal(FConnection->OpeningTime));
    Out.WriteLine("HeadOfWater=" + FormatDefaultReal(FConnection->HeadOfWater));
    if (!GetName().empty()) Out.WriteLine("Name=" + GetName());
    Out.WriteLine("");
}

void TGeoOpening::LoadFromText(TTextReader& In) {
    // Reads key lines until an empty line, the end of the file or the next block's keyword line. A
    // missing Connection line throws.
    FSections->LoadFromText(In);
    // Keys of later versions are passed over, so that what follows is still read; but an opening without
    // its connection (the line lost or misspelt) would connect nothing: the block is kept as it was.
    bool Connected = false;
    while (!In.Eof()) {
        // The mark lets a keyword line be handed back so the next block's reader sees it.
        const TTextReader::TMark Start = In.Mark();
        const std::string Line = In.ReadLine();
        const std::string Trimmed = Trim(Line);
        if (Trimmed.empty()) break;
        // The next block's keyword line, the empty line before it lost.
        if (Trimmed.size() >= 2 && Trimmed.front() == '[' && Trimmed.back() == ']') {
            In.Restore(Start);
            break;
        }
        const auto Equals = Line.find('=');
        const std::string Key = Equals == std::string::npos ? std::string() : UpperCase(Trim(Line.substr(0, Equals)));
        const std::string Value =
            Equals == std::string::npos ? std::string() : std::string(KeyValueText(std::string_view(Line).substr(Equals + 1)));
        // Two names of up to 255 characters each and the direction: the line is read whole, as written.
        if (Key == "CONNECTION") {
            FConnection->Parse(Line.substr(Equals + 1), true);
            Connected = true;
        } else if (Key == "HEADOFWATER") {
            FConnection->HeadOfWater = ParseFloat(Trim(Value));
        } else if (Key == "OPENINGTIME") {
            FConnection->OpeningTime = ParseFloat(Trim(Value));
        } else if (Key == "NAME") {
            // A name that KeyValueText shortened is reported before the shortened name is kept.
            if (Trim(Line.substr(Equals + 1)).size() > Trim(Value).size()) SayNameCut(In.LastLineNumber(), Trim(Value));
            SetName(Value);
        } else {
            SayKeyPassedOver(In, {Key.empty() ? Trim(Line) : Key, Value});
        }
    }
    if (!Connected) throw EGeometryError("the opening has no Connection= line");
}

}  // namespace sarnova
