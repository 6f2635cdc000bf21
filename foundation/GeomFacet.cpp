/*
 * Builds, edits, measures, cuts and reads and writes single triangle and quadrilateral facets, and
 * keeps two small lists of facets and line segments. A TPolygon keeps corners 0 to 2 inline and
 * makes the fourth slot and the parts (normals and per-corner weight, parameter and code) only
 * when first needed. Every corner edit goes through Slot, StoreValues, CopyExtras and DropCorner,
 * which keep the shape, the corner-present bits, the marks and the extras in step. The measures
 * and the plane cuts are templates in an anonymous namespace, which thin wrappers instantiate for
 * TPolygon and for a list's TFacetRef. The clip walks the triangle's edges once and hands each
 * kept point to a callback.
 */
#include "foundation/GeomFacet.h"

#include <bit>
#include <cmath>
#include <type_traits>
#include <utility>

#include "foundation/AxisCoordinate.h"
#include "foundation/NumberText.h"
#include "foundation/Polygon.h"
#include "foundation/Errors.h"
#include "foundation/GeomBox.h"
#include "foundation/SlotPool.h"
#include "foundation/VkMathsIntersect.h"

namespace sarnova {

namespace {

// Shared by TPolygons and TLines; it is noreturn, so callers need no value after it.
[[noreturn]] void ListIndexError(int Index) {
    throw EError("List index out of bounds (" + std::to_string(Index) + ")");
}

// Side of P: 1 above, -1 below, 0 within 1e-4 of the plane.
template <class TPoint>
int CornerSide(const TMPlane& Plane, const TPoint& P) {
    const double S = VectorDot(Plane.Normal, P.Vector()) - Plane.Distance;
    // A corner inside this band goes to both halves in the split and counts as kept in the clip,
    // so no crossing is computed for it.
    if (std::fabs(S) < DefaultTolerance) return 0;
    return S > 0 ? 1 : -1;
}

// Where the edge from A to B crosses the plane, a plain point; only asked for ends on opposite sides.
template <class TPoint>
TPoint EdgeCrossing(const TPoint& A, const TPoint& B, const TMPlane& Plane) {
    return TPoint(IntersectionOfPointsAndPlane(A.Vector(), B.Vector(), Plane));
}

// The points of a cut facet, gathered on the stack before the facet is made. A triangle cut by a
// plane leaves at most four points on either side.
struct TCutPoints {
    // Four is the most either side can get: at most two of the three edges cross. Example: sides
    // (1,-1,-1) give above A, X_AB, X_CA (three) and below X_AB, B, C, X_CA (four).
    std::array<TRPoint, 4> Points;
    int Count = 0;

    // A copy of Q's values, as a clone would be: the mark is not carried.
    void Add(const TRPoint& Q) { Points[static_cast<std::size_t>(Count++)].Assign(Q); }
};

// The facet of the collected points in order: a triangle for three, a quadrilateral for four.
std::unique_ptr<TPolygon> FacetOfPoints(const TCutPoints& Cut) {
    auto F = std::make_unique<TPolygon>();
    // The points are set in ascending order, so index 2 makes a triangle and a fourth point then
    // turns it into a quadrilateral.
    for (int I = 0; I < Cut.Count; ++I) F->SetCorner(I, Cut.Points[static_cast<std::size_t>(I)]);
    return F;
}


// The next word of Line from Pos on; words are separated by blanks, tabs and other control characters.
std::string_view NextWord(std::string_view Line, std::size_t& Pos) {
    while (Pos < Line.size() && static_cast<unsigned char>(Line[Pos]) <= ' ') ++Pos;
    // Pos is left just past the word, so repeated calls walk the line; past its end the word is
    // empty.
    const std::size_t Start = Pos;
    while (Pos < Line.size() && static_cast<unsigned char>(Line[Pos]) > ' ') ++Pos;
    return Line.substr(Start, Pos - Start);
}

// Half the cross product of the diagonals.
double QuadArea(const TMVector& A, const TMVector& B, const TMVector& C, const TMVector& D) {
    // Example: the unit square A(0,0), B(1,0), C(1,1), D(0,1) gives AC = (1,1,0) and BD =
    // (-1,1,0). Their cross product is (0,0,2), so the area is 2 / 2 = 1.
    return VectorLength(VectorCross(VectorFromTo(A, C), VectorFromTo(B, D))) / 2;
}

// The same double, bit for bit (so -0 and NaN count as given).
bool SameBits(double A, double B) { return std::bit_cast<std::uint64_t>(A) == std::bit_cast<std::uint64_t>(B); }

template <class TFacet>
double PolygonCoordinate(const TFacet& F, int Axis, int Mode) {
    const int N = F.CornerCount();
    double Result = 0;
    for (int I = 0; I < N; ++I) {
        const TFacetCorner* P = F.Corner(I);
        // Corner gives nullptr only for a corner the facet lacks; that corner counts as 0.
        const double V = P ? AxisCoordinate(*P, Axis) : 0;
        if (Mode == 2) {
            Result += V;
        } else if (I == 0 || (Mode == 1 ? V < Result : V > Result)) {
            Result = V;
        }
    }
    // N is 3 or 4, never zero, so the mean never divides by zero.
    return Mode == 2 ? Result / N : Result;
}

}  // namespace

std::string QuotedLine(std::string_view Line) {
    constexpr std::size_t Shown = 80;
    // Example: a 100-character line is shown as its first 80 characters followed by "..." inside
    // the quotes.
    if (Line.size() <= Shown) return "\"" + std::string(Line) + "\"";
    return "\"" + std::string(Line.substr(0, Shown)) + "...\"";
}

// ---- TFacetCorner ----

bool TFacetCorner::InsideBox(const TMBox& B) const { return AsPoint().InsideBox(B); }

// The comparison is TRPoint's, made on plain points at the two positions.
bool TFacetCorner::IsEqual(const TFacetCorner& B) const { return AsPoint().IsEqual(B.AsPoint()); }

void* TFacetCorner::operator new(std::size_t Size) { return PooledNew<TFacetCorner>(Size); }

void TFacetCorner::operator delete(void* P, std::size_t Size) noexcept { PooledDelete<TFacetCorner>(P, Size); }

// ---- TPolygon ----

const TFacetCorner TPolygon::NoCorner;

// SetShape throws before changing anything for a shape other than 0 or 1. It also sets Color to
// clNone, whereas a default-made facet has Color 0.
TPolygon::TPolygon(int Shape) {
    SetShape(Shape);
    OwnColor = false;
}

TPolygon::~TPolygon() = default;

void* TPolygon::operator new(std::size_t Size) { return PooledNew<TPolygon>(Size); }

void TPolygon::operator delete(void* P, std::size_t Size) noexcept { PooledDelete<TPolygon>(P, Size); }

// The fourth corner and the parts are copied deeply, so the copy shares no storage with F.
TPolygon::TPolygon(const TPolygon& F)
    : Color(F.Color), Group(F.Group), EdgeColor(F.EdgeColor), OwnColor(F.OwnColor), Selected(F.Selected),
      FShape(F.FShape), FMarks(F.FMarks), FCornerSet(F.FCornerSet), FCorners(F.FCorners),
      FCorner3(F.FCorner3 ? std::make_unique<TFacetCorner>(*F.FCorner3) : nullptr),
      FParts(F.FParts ? std::make_unique<TParts>(*F.FParts) : nullptr) {}

TPolygon& TPolygon::operator=(const TPolygon& F) {
    if (&F == this) return *this;
    Color = F.Color;
    Group = F.Group;
    EdgeColor = F.EdgeColor;
    OwnColor = F.OwnColor;
    Selected = F.Selected;
    FShape = F.FShape;
    FMarks = F.FMarks;
    FCornerSet = F.FCornerSet;
    FCorners = F.FCorners;
    // Slot(3) and MakeParts assign into the blocks this facet already has and make them only when
    // missing, so existing pooled storage is reused.
    if (F.FCorner3)
        Slot(3) = *F.FCorner3;
    else
        FCorner3.reset();
    if (F.FParts)
        MakeParts() = *F.FParts;
    else
        FParts.reset();
    return *this;
}

TFacetParts::TFacetParts(const TFacetParts& P)
    : Normal(P.Normal), NormalSet(P.NormalSet), Extras(P.Extras ? std::make_unique<TFacetCornerExtras>(*P.Extras) : nullptr) {}

// Extras are copied into an existing block when there is one, made when missing and freed when P
// has none.
TFacetParts& TFacetParts::operator=(const TFacetParts& P) {
    if (&P == this) return *this;
    Normal = P.Normal;
    NormalSet = P.NormalSet;
    if (!P.Extras)
        Extras.reset();
    else if (Extras)
        *Extras = *P.Extras;
    else
        Extras = std::make_unique<TFacetCornerExtras>(*P.Extras);
    return *this;
}

void* TPolygon::TParts::operator new(std::size_t Size) { return PooledNew<TParts>(Size); }

void TPolygon::TParts::operator delete(void* P, std::size_t Size) noexcept { PooledDelete<TParts>(P, Size); }

TPolygon::TParts& TPolygon::MakeParts() {
    // Made on first need; normals and extras both live here.
    if (!FParts) FParts = std::make_unique<TParts>();
    return *FParts;
}

TPolygon::TCornerExtras& TPolygon::MakeExtras() {
    TParts& P = MakeParts();
    // Making the extras makes the parts first when needed.
    if (!P.Extras) P.Extras = std::make_unique<TCornerExtras>();
    return *P.Extras;
}

// Any index of 3 or more yields the fourth slot. Making it does not set the corner's present bit;
// callers do that themselves.
TFacetCorner& TPolygon::Slot(int Index) {
    if (Index < 3) return FCorners[static_cast<std::size_t>(Index)];
    if (!FCorner3) FCorner3 = std::make_unique<TFacetCorner>();
    return *FCorner3;
}

void TPolygon::ClearExtras(int Index) {
    // Without an extras block every corner already reads as the defaults (ExtraOf), so nothing
    // needs clearing.
    if (TCornerExtras* E = Extras()) (*E)[static_cast<std::size_t>(Index)] = TCornerExtra{};
}

void TPolygon::StoreValues(int Index, const TRPoint& P) {
    Slot(Index) = TFacetCorner(P.Vector());
    const TCornerExtra Default;
    // Most corners carry nothing but their position: the extras are made for the first that does.
    if (!Extras() && SameBits(P.W, Default.W) && SameBits(P.T, Default.T) && P.Tag == Default.Tag) return;
    // Once the block exists, every stored corner writes its values, defaults included, so a value
    // left from an earlier corner is overwritten.
    MakeExtras()[static_cast<std::size_t>(Index)] = {P.W, P.T, P.Tag};
}

void TPolygon::CopyExtras(int Index, const TPolygon& F, int From) {
    const TCornerExtras* Source = F.Extras();
    if (!Source) {
        // F has no extras, so the target reads as the defaults.
        ClearExtras(Index);
        return;
    }
    // Read before the extras are made: F may be this facet.
    const TCornerExtra E = (*Source)[static_cast<std::size_t>(From)];
    MakeExtras()[static_cast<std::size_t>(Index)] = E;
}

TRPoint TPolygon::CornerPoint(int Index) const {
    TRPoint P;
    // An absent corner gives a default-made point and no mark.
    if (!HasCorner(Index)) return P;
    P.SetVector(StoredCorner(Index).Vector());
    const TCornerExtra E = ExtraOf(Index);
    P.W = E.W;
    P.T = E.T;
    P.Tag = E.Tag;
    // The mark comes from bit Index of FMarks; corner 2, for example, reads bit 0b0100.
    P.Marked = FMarks >> Index & 1;
    return P;
}

void TPolygon::SetCornerMarked(int Index, bool Value) noexcept {
    if (!HasCorner(Index)) return;
    const auto Bit = static_cast<std::uint8_t>(1u << Index);
    // Masking with 0xF keeps the value within the 4-bit field.
    FMarks = static_cast<std::uint8_t>(Value ? FMarks | Bit : FMarks & ~Bit) & 0xF;
}

void TPolygon::SetShape(int Shape) {
    // The check comes before any change, so a throw leaves the facet as it was.
    if (Shape != 0 && Shape != 1)
        throw EGeometryError("TPolygon.SetShape - Shape must be 0 (triangle) or 1 (quadrilateral)");
    FShape = static_cast<std::uint8_t>(Shape);
    FCorners = {};
    if (Shape == 1)
        Slot(3) = TFacetCorner();
    else
        FCorner3.reset();
    // Only the extras are dropped here; the normals in FParts stay.
    if (FParts) FParts->Extras.reset();
    FMarks = 0;
    // 0b0111 marks corners 0 to 2 present; 0b1111 adds corner 3.
    FCornerSet = Shape == 1 ? 0b1111 : 0b0111;
    EdgeColor = clWhite;
    Color = clNone;
}

void TPolygon::DropCorner(int Index) {
    // A dropped fourth corner gives its room back: a quadrilateral split in place becomes a plain
    // triangle.
    if (Index == 3)
        FCorner3.reset();
    else
        FCorners[static_cast<std::size_t>(Index)] = TFacetCorner();
    ClearExtras(Index);
    // The mark is cleared while the corner still counts as present, because SetCornerMarked
    // ignores absent corners.
    SetCornerMarked(Index, false);
    FCornerSet &= static_cast<std::uint8_t>(~(1u << Index));
}

void TPolygon::SetCorner(int Index, const TRPoint& P) {
    if (Index < 0 || Index > 3) return;
    StoreValues(Index, P);
    // The present bit is set before the mark, because SetCornerMarked ignores absent corners.
    FCornerSet |= static_cast<std::uint8_t>(1u << Index);
    SetCornerMarked(Index, P.Marked);
    if (Index == 2) {
        // Setting corner 2 again on a quadrilateral drops corner 3, so corners are given in
        // ascending order.
        FShape = 0;
        // A triangle has no fourth corner.
        if (HasCorner(3)) DropCorner(3);
    } else if (Index == 3) {
        FShape = 1;
    }
}

void TPolygon::AssignCorner(int Index, const TRPoint& P) {
    // Absent corners are skipped and FMarks is not touched, so the mark is not carried.
    if (HasCorner(Index)) StoreValues(Index, P);
}

void TPolygon::Assign(const TPolygon& F) {
    if (&F == this) return;
    FShape = F.FShape;
    // The shape is already set, and corners F lacks are dropped, so the present bits end as F's.
    // Marks are not copied.
    for (int I = 0; I < 4; ++I) {
        if (F.HasCorner(I)) {
            Slot(I) = F.StoredCorner(I);
            CopyExtras(I, F, I);
            FCornerSet |= static_cast<std::uint8_t>(1u << I);
        } else if (HasCorner(I)) {
            DropCorner(I);
        }
    }
    for (int I = 0; I < 3; ++I)
        if (F.HasNormal(I)) SetNormal(I, F.FParts->Normal[static_cast<std::size_t>(I)]);
    Color = F.Color;
    OwnColor = F.OwnColor;
    EdgeColor = F.EdgeColor;
    Selected = F.Selected;
}

void TPolygon::SetNormal(int Index, const TMVector& N) {
    // This also ignores the -1 of a failed corner search and a quadrilateral's corner 3, as
    // SetPolygonNormalAt may pass.
    if (Index < 0 || Index > 2) return;
    TParts& P = MakeParts();
    P.Normal[static_cast<std::size_t>(Index)] = N;
    P.NormalSet |= static_cast<std::uint8_t>(1u << Index);
}

TMTriangle TPolygon::Triangle() const {
    if (FShape != 0) throw EGeometryError("TPolygon.Triangle - Polygon is a Quadrilateral");
    return {FCorners[0].Vector(), FCorners[1].Vector(), FCorners[2].Vector()};
}

double TPolygon::Area() const {
    if (FShape == 1)
        return QuadArea(FCorners[0].Vector(), FCorners[1].Vector(), FCorners[2].Vector(), StoredCorner(3).Vector());
    return TriangleArea(FCorners[0].Vector(), FCorners[1].Vector(), FCorners[2].Vector());
}

void TPolygon::Insert(int Index, const TMVector& V) {
    if (Index < 0 || Index > 3)
        throw EGeometryError("TPolygon.Insert - Point index is outside range, expected [0, 3]");
    if (FShape != 0)
        throw EGeometryError("TPolygon.Insert - Point can only be inserted into a polygon with 3 points");
    // Example: on triangle A, B, C, Insert(0, V) gives A, B, C, V, while Insert(1, V) gives A, V,
    // B, C.
    if (Index == 0) Index = 3;
    // The fourth slot is made before anything changes, so a failure to make it leaves the facet.
    Slot(3);
    FCornerSet |= 0b1000;
    // Walking down moves each value before its slot is overwritten. Example: for Index 1, slot 3
    // takes C and then slot 2 takes B.
    for (int I = 2; I >= Index; --I) {
        Slot(I + 1) = FCorners[static_cast<std::size_t>(I)];
        // Reading from this same facet works because CopyExtras reads before it writes.
        CopyExtras(I + 1, *this, I);
    }
    // The new corner is a plain point at V; the moved values leave the marks where they were.
    Slot(Index) = TFacetCorner(V);
    ClearExtras(Index);
    SetCornerMarked(Index, false);
    FShape = 1;
}

void TPolygon::Delete(int Index) {
    if (Index < 0 || Index > 3)
        throw EGeometryError("TPolygon.Delete - Point index is outside range, expected [0, 3]");
    if (FShape != 1)
        throw EGeometryError("TPolygon.Delete - Point can only be deleted from a polygon with 4 points");
    // Walking up reads each source before it is overwritten. Example: Delete(1) on A, B, C, D
    // gives A, C, D, while Delete(3) only drops D.
    for (int I = Index; I < 3; ++I) {
        FCorners[static_cast<std::size_t>(I)] = StoredCorner(I + 1);
        CopyExtras(I, *this, I + 1);
    }
    // The fourth corner's mark is cleared; the marks of the shifted corners are not moved.
    DropCorner(3);
    FShape = 0;
}

void TPolygon::SwapCornerValues(int A, int B) {
    if (!HasCorner(A) || !HasCorner(B)) return;
    // Both corners are present, so Slot only hands out existing slots and makes nothing.
    std::swap(Slot(A), Slot(B));
    if (TCornerExtras* E = Extras()) std::swap((*E)[static_cast<std::size_t>(A)], (*E)[static_cast<std::size_t>(B)]);
}

void TPolygon::SaveToText(std::string& Text) const {
    // For a triangle StoredCorner(3) is the origin, which AppendFacetLine ignores.
    AppendFacetLine(Text, FShape, FCorners[0], FCorners[1], FCorners[2], StoredCorner(3));
}

void AppendFacetLine(std::string& Text, int Shape, const TFacetCorner& A, const TFacetCorner& B, const TFacetCorner& C,
                     const TFacetCorner& D) {
    // Any shape other than 1 writes a three-corner line and ignores D.
    if (Shape == 1) {
        Text += FormatWithPoint("4 %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f",
                                {A.X, A.Y, A.Z, B.X, B.Y, B.Z, C.X, C.Y, C.Z, D.X, D.Y, D.Z});
    } else {
        Text += FormatWithPoint("3 %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f",
                                {A.X, A.Y, A.Z, B.X, B.Y, B.Z, C.X, C.Y, C.Z});
    }
    Text += '\n';
}

void TPolygon::LoadFromText(std::string_view Line) { ReadCorners(Line, 0); }

void TPolygon::ReadCorners(std::string_view Line, int Trailing) {
    std::size_t Pos = 0;
    int Count = 0;
    if (!TryStrToInt(NextWord(Line, Pos), Count) || (Count != 3 && Count != 4))
        throw EInOutError("TPolygon.LoadFromText - Expected 3 or 4 corners in line " + QuotedLine(Line));
    // All numbers are read before anything changes, so a damaged line leaves the facet as it was.
    std::array<double, 12> Values;
    // Count is 3 or 4 here, so at most 12 values fill the array.
    for (int I = 0; I < Count * 3; ++I) {
        if (!TryStrToFloat(NextWord(Line, Pos), Values[static_cast<std::size_t>(I)]))
            throw EInOutError("TPolygon.LoadFromText - Error in formatted input in line " + QuotedLine(Line));
    }
    // A corner count one short would drop the last corner, and hand its x to what follows the corners.
    int Over = 0;
    // Counting stops at the first word that is not a number, so trailing words that are not
    // numbers are not counted. Example: 12 numbers after a count of 3 give Over = 3, which is
    // rejected when Trailing is 0.
    for (double Value = 0; TryStrToFloat(NextWord(Line, Pos), Value);) ++Over;
    if (Over != Trailing)
        throw EInOutError("TPolygon.LoadFromText - " + std::to_string(Over - Trailing) + " numbers past the " +
                          std::to_string(Count) + " corners in line " + QuotedLine(Line));
    // This also resets Color to clNone, EdgeColor to clWhite and the extras, and keeps the
    // normals.
    SetShape(Count - 3);
    for (int I = 0; I < Count; ++I) {
        const auto At = static_cast<std::size_t>(I) * 3;
        Slot(I).SetXYZ(Values[At], Values[At + 1], Values[At + 2]);
    }
}

// ---- Building ----

std::unique_ptr<TPolygon> NewTriangle(const TRPoint& A, const TRPoint& B, const TRPoint& C) {
    // AssignCorner needs the corners to be present already, which the shape constructor provides;
    // the points' marks are not carried.
    auto F = std::make_unique<TPolygon>(0);
    F->AssignCorner(0, A);
    F->AssignCorner(1, B);
    F->AssignCorner(2, C);
    return F;
}

std::unique_ptr<TPolygon> NewQuad(const TRPoint& A, const TRPoint& B, const TRPoint& C, const TRPoint& D) {
    auto F = std::make_unique<TPolygon>(1);
    F->AssignCorner(0, A);
    F->AssignCorner(1, B);
    F->AssignCorner(2, C);
    F->AssignCorner(3, D);
    return F;
}

std::unique_ptr<TPolygon> TriangleFromVectors(const TMVector& A, const TMVector& B, const TMVector& C) {
    auto F = std::make_unique<TPolygon>(0);
    // Corner is non-null here because the shape constructor marks corners 0 to 2 present; only
    // positions are set.
    F->Corner(0)->SetVector(A);
    F->Corner(1)->SetVector(B);
    F->Corner(2)->SetVector(C);
    return F;
}

std::unique_ptr<TPolygon> QuadFromVectors(const TMVector& A, const TMVector& B, const TMVector& C,
                                          const TMVector& D) {
    auto F = std::make_unique<TPolygon>(1);
    F->Corner(0)->SetVector(A);
    F->Corner(1)->SetVector(B);
    F->Corner(2)->SetVector(C);
    F->Corner(3)->SetVector(D);
    return F;
}

std::unique_ptr<TPolygon> CopyPolygon(const TPolygon& F) {
    // Assign copies neither Group nor the corner marks, so the copy has Group 0 and no marks.
    auto Copy = std::make_unique<TPolygon>(F.GetShape());
    Copy->Assign(F);
    return Copy;
}

namespace {

// ---- Attributes and measures ----

template <class TFacet>
const TFacetCorner& PolygonCornerOrOriginOf(const TFacet& F, int Index) {
    static const TFacetCorner Origin;
    // Only an index outside 0 to 3 reaches the static origin; an absent corner in range already
    // reads as the origin through StoredCorner.
    return Index >= 0 && Index < 4 ? F.StoredCorner(Index) : Origin;
}

template <class TFacet>
bool PolygonHasNormalsOf(const TFacet& F) { return F.Normal(0) && F.Normal(1) && F.Normal(2); }

template <class TFacet>
int PolygonCornerIndexOf(const TFacet& F, const TRPoint& P) {
    for (int I = 0; I < F.CornerCount(); ++I) {
        const TFacetCorner* C = F.Corner(I);
        if (C && C->AsPoint().IsEqual(P)) return I;
    }
    return -1;
}


template <class TFacet>
double PolygonXOf(const TFacet& F, int Mode) { return PolygonCoordinate(F, 0, Mode); }
template <class TFacet>
double PolygonYOf(const TFacet& F, int Mode) { return PolygonCoordinate(F, 1, Mode); }
template <class TFacet>
double PolygonZOf(const TFacet& F, int Mode) { return PolygonCoordinate(F, 2, Mode); }

template <class TFacet>
TMBox PolygonBoxOf(const TFacet& F) {
    // The box's first point is made of the maxima (Mode 0) and its second of the minima (Mode 1).
    return {{PolygonXOf(F, 0), PolygonYOf(F, 0), PolygonZOf(F, 0)}, {PolygonXOf(F, 1), PolygonYOf(F, 1), PolygonZOf(F, 1)}};
}

template <class TFacet>
TMVector PolygonCentroidOf(const TFacet& F) {
    // Mode 2 averages over CornerCount corners, so a quadrilateral's mean includes its fourth
    // corner.
    return {PolygonXOf(F, 2), PolygonYOf(F, 2), PolygonZOf(F, 2)};
}


template <class TFacet>
TMVector PolygonNormalOf(const TFacet& F) {
    auto At = [&F](int I) { return PolygonCornerOrOriginOf(F, I).Vector(); };
    const TMVector D = VectorFromTo(At(0), At(2));
    // Example: for the triangle A(0,0,0), B(1,0,0), C(0,1,0), D = (0,1,0) and V = A − B =
    // (−1,0,0), and D × V = (0,0,1). A quadrilateral uses its diagonals instead: D = C − A and V =
    // corner 3 − corner 1.
    const TMVector V = F.GetShape() == 1 ? VectorFromTo(At(1), At(3)) : VectorFromTo(At(1), At(0));
    // VectorCross(V, D) is D x V.
    return VectorNormalise(VectorCross(V, D));
}

template <class TFacet>
bool PolygonTouchesBoxOf(const TFacet& F, const TMBox& Box) {
    for (int I = 0; I < F.CornerCount(); ++I) {
        const TFacetCorner* P = F.Corner(I);
        // A single present corner inside the box is enough; edges crossing the box are not tested.
        if (P && P->InsideBox(Box)) return true;
    }
    return false;
}

// ---- Edits and transforms ----


template <class TFacet>
std::unique_ptr<TPolygon> TransformedPolygonOf(const TFacet& F, const TMMatrix& M) {
    auto Result = std::make_unique<TPolygon>(F.GetShape());
    for (int I = 0; I < F.CornerCount(); ++I) {
        // This skips corners F lacks; since Result has F's shape, AssignCorner finds every corner
        // that remains.
        if (!F.Corner(I)) continue;
        // What TRPoint::Transformed does (W and Tag go along, T does not), without a heap point.
        const TRPoint P = F.CornerPoint(I);
        TRPoint Q(MatrixTransformPoint(M, P.Vector()));
        Q.W = P.W;
        Q.Tag = P.Tag;
        Result->AssignCorner(I, Q);
    }
    // The linear part of M: a normal must not move with the translation.
    TMMatrix Linear = M;
    Linear[0][3] = Linear[1][3] = Linear[2][3] = 0;
    for (int I = 0; I < 3; ++I)
        if (const TMVector* N = F.Normal(I)) Result->SetNormal(I, VectorNormalise(MatrixTransformPoint(Linear, *N)));
    // SetColor makes OwnColor true even when F's was false.
    Result->SetColor(F.GetColor());
    Result->EdgeColor = F.GetEdgeColor();
    Result->Selected = F.GetSelected();
    return Result;
}

template <class TFacet>
void SplitTriangleByPlaneOf(const TFacet& F, const TMPlane& Plane, std::unique_ptr<TPolygon>& Above,
                          std::unique_ptr<TPolygon>& Below) {
    Above.reset();
    // Both are reset first, so an early return leaves both nullptr.
    Below.reset();
    if (!F.Corner(0) || !F.Corner(1) || !F.Corner(2)) return;
    const TRPoint P[3] = {F.CornerPoint(0), F.CornerPoint(1), F.CornerPoint(2)};
    const int Side[3] = {CornerSide(Plane, P[0]), CornerSide(Plane, P[1]), CornerSide(Plane, P[2])};
    TCutPoints Up, Down;
    for (int I = 0; I < 3; ++I) {
        const int J = (I + 1) % 3;
        if (Side[I] >= 0) Up.Add(P[I]);
        if (Side[I] <= 0) Down.Add(P[I]);
        if (Side[I] * Side[J] < 0) {
            const TRPoint X = EdgeCrossing(P[I], P[J], Plane);
            Up.Add(X);
            Down.Add(X);
        }
    }
    auto Keep = [](const TCutPoints& Cut) -> std::unique_ptr<TPolygon> {
        // Example: sides (0,-1,-1) leave only corner A above, so Above is nullptr. Sides (0,0,-1)
        // leave two points above and likewise give nullptr.
        if (Cut.Count <= 2) return nullptr;
        auto Part = FacetOfPoints(Cut);
        if (Part->Area() < 1e-10) return nullptr;
        return Part;
    };
    auto NewAbove = Keep(Up);
    auto NewBelow = Keep(Down);
    // Both parts are built before either output is set, so a throw while building Below leaves
    // both outputs nullptr.
    Above = std::move(NewAbove);
    Below = std::move(NewBelow);
}


// The corners of F on the negative side of Plane, the edge crossings between them, handed to Add in
// order. -1 when F lies wholly below (nothing is handed on), 0 when it lies wholly above or lacks a
// corner, else how many points were handed on. TPoint is TFacetCorner for the positions alone (the
// passes over whole meshes) or TRPoint for corners with everything they carry.
template <class TPoint, class TFacet, class TAdd>
int ClipTriangleCorners(const TFacet& F, const TMPlane& Plane, TAdd&& Add) {
    if (!F.Corner(0) || !F.Corner(1) || !F.Corner(2)) return 0;
    auto CornerOf = [&F](int I) -> TPoint {
        if constexpr (std::is_same_v<TPoint, TRPoint>)
            return F.CornerPoint(I);
        else
            return F.StoredCorner(I);
    };
    const TPoint P[3] = {CornerOf(0), CornerOf(1), CornerOf(2)};
    const int Side[3] = {CornerSide(Plane, P[0]), CornerSide(Plane, P[1]), CornerSide(Plane, P[2])};
    // No point is handed on for a triangle wholly below, so callers copy it themselves.
    if (Side[0] == -1 && Side[1] == -1 && Side[2] == -1) return -1;
    if (Side[0] == 1 && Side[1] == 1 && Side[2] == 1) return 0;
    // A triangle lying in the plane (all sides 0) passes both checks, and all three corners are
    // handed on.
    int Count = 0;
    auto AddPoint = [&](const TPoint& Q) {
        // By the count shown for TCutPoints, no more than four points can arrive here.
        if (Count == 4) throw EGeometryError("ClippedPolygonArea.AddPoint: Attempted to add more than 4 points");
        Add(Count++, Q);
    };
    for (int I = 0; I < 3; ++I) {
        const int J = (I + 1) % 3;
        if (Side[I] != 1) AddPoint(P[I]);
        if (Side[I] * Side[J] < 0) AddPoint(EdgeCrossing(P[I], P[J], Plane));
    }
    return Count;
}


template <class TFacet>
std::unique_ptr<TPolygon> ClippedPolygonAreaOf(const TFacet& F, const TMPlane& Plane) {
    TCutPoints Kept;
    const int Count = ClipTriangleCorners<TRPoint>(F, Plane, [&Kept](int, const TRPoint& Q) { Kept.Add(Q); });
    // Wholly below returns a full copy, including a quadrilateral's fourth corner and any normals.
    // A cut part is a new triangle or quadrilateral with no normals.
    if (Count < 0) return CopyPolygon(F);
    if (Count < 3) return nullptr;
    return FacetOfPoints(Kept);
}

template <class TFacet>
int ClippedPolygonCornersOf(const TFacet& F, const TMPlane& Plane, std::array<TMVector, 4>& Corners) {
    const int Count = ClipTriangleCorners<TFacetCorner>(F, Plane, [&Corners](int K, const TFacetCorner& Q) {
        Corners[static_cast<std::size_t>(K)] = Q.Vector();
    });
    if (Count < 0) {
        const int All = F.GetShape() == 1 ? 4 : 3;
        // When wholly below, all of F's corners are copied, including a quadrilateral's fourth.
        for (int K = 0; K < All; ++K) Corners[static_cast<std::size_t>(K)] = PolygonCornerOrOriginOf(F, K).Vector();
        return All;
    }
    // Fewer than three points means nothing lies below, reported as 0.
    return Count < 3 ? 0 : Count;
}

}  // namespace

// ---- The measures, for facet objects and (where passes over meshes need them) list facets ----

double TriangleAreaOfPoints(const TRPoint& A, const TRPoint& B, const TRPoint& C) {
    return TriangleArea(A.Vector(), B.Vector(), C.Vector());
}

double QuadAreaOfPoints(const TRPoint& A, const TRPoint& B, const TRPoint& C, const TRPoint& D) {
    return QuadArea(A.Vector(), B.Vector(), C.Vector(), D.Vector());
}

const TFacetCorner& PolygonCornerOrOrigin(const TPolygon& F, int Index) { return PolygonCornerOrOriginOf(F, Index); }
const TFacetCorner& PolygonCornerOrOrigin(const TFacetRef& F, int Index) { return PolygonCornerOrOriginOf(F, Index); }
bool PolygonHasNormals(const TPolygon& F) { return PolygonHasNormalsOf(F); }
bool PolygonHasNormals(const TFacetRef& F) { return PolygonHasNormalsOf(F); }
int PolygonCornerIndex(const TPolygon& F, const TRPoint& P) { return PolygonCornerIndexOf(F, P); }
int PolygonCornerIndex(const TFacetRef& F, const TRPoint& P) { return PolygonCornerIndexOf(F, P); }
double PolygonX(const TPolygon& F, int Mode) { return PolygonXOf(F, Mode); }
double PolygonY(const TPolygon& F, int Mode) { return PolygonYOf(F, Mode); }
double PolygonZ(const TPolygon& F, int Mode) { return PolygonZOf(F, Mode); }
TMBox PolygonBox(const TPolygon& F) { return PolygonBoxOf(F); }
TMVector PolygonCentroid(const TPolygon& F) { return PolygonCentroidOf(F); }
TMVector PolygonCentroid(const TFacetRef& F) { return PolygonCentroidOf(F); }
TMVector PolygonNormal(const TPolygon& F) { return PolygonNormalOf(F); }
TMVector PolygonNormal(const TFacetRef& F) { return PolygonNormalOf(F); }
bool PolygonTouchesBox(const TPolygon& F, const TMBox& Box) { return PolygonTouchesBoxOf(F, Box); }

void SetPolygonNormalAt(TPolygon& F, const TRPoint& P, const TMVector& N) {
    F.SetNormal(PolygonCornerIndexOf(F, P), N);
}

void FlipPolygon(TPolygon& F) { F.SwapCornerValues(0, 2); }

std::unique_ptr<TPolygon> TransformedPolygon(const TPolygon& F, const TMMatrix& M) { return TransformedPolygonOf(F, M); }

void SplitTriangleByPlane(const TPolygon& F, const TMPlane& Plane, std::unique_ptr<TPolygon>& Above,
                          std::unique_ptr<TPolygon>& Below) {
    SplitTriangleByPlaneOf(F, Plane, Above, Below);
}

std::unique_ptr<TPolygon> ClippedPolygonArea(const TPolygon& F, const TMPlane& Plane) { return ClippedPolygonAreaOf(F, Plane); }
std::unique_ptr<TPolygon> ClippedPolygonArea(const TFacetRef& F, const TMPlane& Plane) { return ClippedPolygonAreaOf(F, Plane); }

int ClippedPolygonCorners(const TPolygon& F, const TMPlane& Plane, std::array<TMVector, 4>& Corners) {
    return ClippedPolygonCornersOf(F, Plane, Corners);
}
int ClippedPolygonCorners(const TFacetRef& F, const TMPlane& Plane, std::array<TMVector, 4>& Corners) {
    return ClippedPolygonCornersOf(F, Plane, Corners);
}

// ---- Lists ----

void TPolygons::ThrowIndexError(int Index) { ListIndexError(Index); }

int TPolygons::Add(TPolygon* F) {
    // The list stores the pointer without owning it; the index returned is the new last position.
    FItems.push_back(F);
    return Count() - 1;
}

void TPolygons::Delete(int Index) {
    if (Index < 0 || Index >= Count()) ListIndexError(Index);
    // Only the reference is removed; the facet itself is not freed here.
    FItems.erase(FItems.begin() + Index);
}

int TLines::Add(std::unique_ptr<TRPoint> P1, std::unique_ptr<TRPoint> P2) {
    // The segment takes ownership of both points, and the list owns the segment.
    FLines.push_back(std::make_unique<TRLine>(std::move(P1), std::move(P2)));
    return Count() - 1;
}

TRLine* TLines::Line(int Index) const {
    if (Index < 0 || Index >= Count()) ListIndexError(Index);
    return FLines[static_cast<std::size_t>(Index)].get();
}

void TLines::Delete(int Index) {
    if (Index < 0 || Index >= Count()) ListIndexError(Index);
    // Erasing frees the segment and, through it, its points.
    FLines.erase(FLines.begin() + Index);
}

}  // namespace sarnova
