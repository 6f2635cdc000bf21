/*
 * Circles and arcs held as editable control points: five for a circle (the centre, then four
 * quadrant handles) and three for an arc (start, middle, end). Their frames of centre, axes,
 * radius and sweep are worked out from the points on each query. Boxes, sampled polylines and
 * drawing all use 101 points along the frame. A circle also keeps the radius and normal it last
 * read from text, and both shapes keep values from a DXF or IGES placement, handing them back only
 * while every point still stands where it stood when they were kept.
 */
#include "foundation/Arc.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "foundation/Graphics.h"
#include "foundation/NumberText.h"
#include "foundation/Errors.h"
#include "foundation/GeomBox.h"
#include "foundation/Plane.h"
#include "foundation/Polyline.h"
#include "foundation/TextFile.h"

namespace sarnova {

namespace {

// 100 steps give 101 points; for a full turn the first and last stand at angles 0 and 2 pi.
constexpr int SweepSteps = 100;

// The point of a frame at angle A.
TMVector FramePoint(const TMVector& Centre, const TMVector& XAxis, const TMVector& YAxis, double Radius,
                    double A) {
    return VectorSum3(Centre, VectorScale(XAxis, Radius * std::cos(A)), VectorScale(YAxis, Radius * std::sin(A)));
}

// The SweepSteps + 1 points from angle 0 to Sweep. A full turn of 2 pi gives exactly the angles
// i pi / 50, since doubling is exact.
std::array<TMVector, SweepSteps + 1> SweepPoints(const TMVector& Centre, const TMVector& XAxis,
                                                 const TMVector& YAxis, double Radius, double Sweep) {
    std::array<TMVector, SweepSteps + 1> Points;
    for (int I = 0; I <= SweepSteps; ++I) Points[I] = FramePoint(Centre, XAxis, YAxis, Radius, I * Sweep / SweepSteps);
    return Points;
}

// Cosine and sine of the angles of a full turn, I 2 pi / SweepSteps, worked out once: every circle's
// points stand at those angles, and a document of circles asks for its boxes again and again.
struct TFullTurn {
    std::array<double, SweepSteps + 1> Cos, Sin;
};

const TFullTurn& FullTurn() {
    // A function-local static, built once on first use.
    static const TFullTurn Table = [] {
        TFullTurn T;
        const double Sweep = 2 * std::numbers::pi;
        for (int I = 0; I <= SweepSteps; ++I) {
            const double A = I * Sweep / SweepSteps;
            T.Cos[I] = std::cos(A);
            T.Sin[I] = std::sin(A);
        }
        return T;
    }();
    return Table;
}

// The points SweepPoints gives for a full turn, to the last bit.
std::array<TMVector, SweepSteps + 1> CirclePoints(const TMCircle& F) {
    const TFullTurn& T = FullTurn();
    std::array<TMVector, SweepSteps + 1> Points;
    for (int I = 0; I <= SweepSteps; ++I)
        Points[I] = VectorSum3(F.Centre, VectorScale(F.XAxis, F.Radius * T.Cos[I]), VectorScale(F.YAxis, F.Radius * T.Sin[I]));
    return Points;
}

std::array<TMVector, SweepSteps + 1> ArcPoints(const TMArc& F) {
    return SweepPoints(F.Centre, F.XAxis, F.YAxis, F.Radius, F.Sweep);
}

// Boxes of circles and arcs are asked for again and again (on every change and extents query of a
// document): the sides grow in registers.
template <std::size_t N>
TMBox BoxOf(const std::array<TMVector, N>& Points) {
    // Starts from the empty box and grows by every sample, so this is the box of the samples, not
    // of the exact curve, and a tilted circle's box can fall just short of its true extremes.
    TMBox B;
    InitEmptyBox(B);
    TBoxSides Sides(B);
    for (const auto& P : Points) Sides.Take(P.X, P.Y, P.Z);
    return Sides.Box();
}

template <std::size_t N>
std::unique_ptr<TPolyline> PolylineOf(const std::array<TMVector, N>& Points) {
    auto Result = std::make_unique<TPolyline>();
    for (const auto& P : Points) Result->AddVector(P);
    return Result;
}

template <std::size_t N>
void DrawStrip(const std::array<TMVector, N>& Points, IGraphics& View) {
    // An open strip through every point in order; a circle closes only by its last sample coming
    // back round to angle 2 pi.
    View.LineStartVector(Points[0]);
    for (std::size_t I = 1; I < N; ++I) View.LineNextVector(Points[I]);
    View.LineFinish();
}

// Centre, centre + r X, centre + r Y, centre - r X, centre - r Y.
std::array<TMVector, 5> QuadrantPoints(const TMCircle& F) {
    const TMVector X = VectorScale(F.XAxis, F.Radius);
    const TMVector Y = VectorScale(F.YAxis, F.Radius);
    // The order is that of a circle's points, so index 1 faces 3 and index 2 faces 4.
    return {F.Centre, VectorAdd(F.Centre, X), VectorAdd(F.Centre, Y), VectorFromTo(X, F.Centre),
            VectorFromTo(Y, F.Centre)};
}

[[noreturn]] void ThrowIndex(const char* Routine, int Index, int Last) {
    throw EError(std::string(Routine) + " - Index " + std::to_string(Index) + " out of bounds, only 0.." +
                 std::to_string(Last) + " allowed");
}

}  // namespace

// ---- TCircle ----

void TCircle::Assign(const TCircle& Other) {
    for (std::size_t I = 0; I < FPoints.size(); ++I) FPoints[I].Assign(Other.FPoints[I]);
    FRead = Other.FRead;
    FPlaced.Assign(Other.FPlaced);
}

std::unique_ptr<TCircle> TCircle::Transformed(const TMMatrix& M) const {
    auto Result = std::make_unique<TCircle>();
    // Only the points are carried over: the result keeps no read values and no placement.
    for (std::size_t I = 0; I < FPoints.size(); ++I) Result->FPoints[I].Assign(*FPoints[I].Transformed(M));
    return Result;
}

TMCircle TCircle::Frame() const {
    return CircleFromCentreAndPoints(FPoints[1].Vector(), FPoints[2].Vector(), FPoints[0].Vector());
}

// The radius is the distance from handle 1 to the centre; the other handles are not consulted.
double TCircle::Radius() const { return FPoints[1].Distance(FPoints[0]); }

TMVector TCircle::Normal() const { return Frame().Normal; }

TRPoint* TCircle::Point(int Index) {
    if (Index < 0 || Index > 4) ThrowIndex("TCircle.Point", Index, 4);
    return &FPoints[static_cast<std::size_t>(Index)];
}

const TRPoint* TCircle::Point(int Index) const { return const_cast<TCircle*>(this)->Point(Index); }

// The centre and any index outside 1 to 4 give -1.
int TCircle::OppositePoint(int Index) const {
    switch (Index) {
        case 1: return 3;
        case 2: return 4;
        case 3: return 1;
        case 4: return 2;
        default: return -1;
    }
}

void TCircle::SetFrame(const TMCircle& F) {
    const auto P = QuadrantPoints(F);
    for (std::size_t I = 0; I < FPoints.size(); ++I) FPoints[I].SetVector(P[I]);
}

TMCircle TCircle::PlacedFrame() const {
    // Frame() reports the normal of (P2 - P0) x (P1 - P0); laying the points from that normal would
    // turn the circle over and swap two handles on every edit.
    const TMCircle F = Frame();
    return MakeCircle(F.Centre, VectorNegate(F.Normal), F.Radius);
}

// A negative radius is taken by its size, so -3 lays the handles at 3. All four handles are laid
// again about the same centre and turn.
void TCircle::SetRadius(double R) {
    TMCircle F = PlacedFrame();
    F.Radius = std::fabs(R);
    SetFrame(F);
}

void TCircle::SetPoint(int Index, const TMVector& V) {
    // Moving the centre carries every handle with it, keeping radius and turn. Moving a handle
    // moves it alone, and since Frame reads only points 0, 1 and 2, handles 3 and 4 then no longer
    // shape the circle.
    if (Index == 0) {
        TMCircle F = PlacedFrame();
        F.Centre = V;
        SetFrame(F);
    } else {
        Point(Index)->SetVector(V);
    }
}

TMBox TCircle::Extents() const { return BoxOf(CirclePoints(Frame())); }

std::unique_ptr<TPolyline> TCircle::AsPolyline() const { return PolylineOf(CirclePoints(Frame())); }

std::unique_ptr<TPolyline> TCircle::ControlPolyline() const {
    auto Result = std::make_unique<TPolyline>();
    for (const auto& P : FPoints) Result->AddVector(P.Vector());
    return Result;
}

void TCircle::SaveToText(TTextWriter& Out) const {
    double R = Radius();
    TMVector N = PlacedFrame().Normal;
    bool AsRead = false;
    // The read values are written back only when laying them at the current centre puts every
    // handle exactly where it is, so an unedited circle saves the text it was loaded from. Any
    // edit falls back to the derived radius and normal.
    if (FRead) {
        const auto Laid = QuadrantPoints(MakeCircle(FPoints[0].Vector(), FRead->Normal, FRead->Radius));
        bool Same = true;
        for (std::size_t I = 0; I < FPoints.size(); ++I) Same = Same && FPoints[I].Vector() == Laid[I];
        if (Same) {
            R = FRead->Radius;
            N = FRead->Normal;
            AsRead = true;
        }
    }
    // A reader takes the normal as a direction only: it is written as a unit vector. One read as a unit
    // vector is written as read: dividing it by its length again would change its last digit.
    if (const double Length = VectorLength(N); Length > 0 && !AsRead) N = VectorScale(N, 1.0 / Length);
    Out.WriteLine(ValueLineText("Radius", R));
    Out.WriteLine(VectorLineText("Centre", FPoints[0].Vector()));
    Out.WriteLine(VectorLineText("Normal", N));
}

void TCircle::LoadFromText(TTextReader& In) {
    // All three lines are read before any check, so a bad radius still consumes the centre and
    // normal lines.
    const double R = ParseValueLine(In.ReadLine());
    const TMVector C = ParseVectorLine(In.ReadLine());
    const TMVector N = ParseVectorLine(In.ReadLine());
    if (!std::isfinite(R)) throw EGeometryError("Circle radius is not a number");
    // A radius of 0 is accepted.
    if (R < 0) throw EGeometryError("Circle radius " + FloatToStr(R) + " is negative");
    const double Length = VectorLength(N);
    if (!(Length > 0) || !std::isfinite(Length)) throw EGeometryError("Circle normal is not a direction");
    SetFrame(MakeCircle(C, N, R));
    // A normal within 1e-12 of unit length is kept as read; otherwise it is scaled, so (0, 0, 2)
    // is kept as (0, 0, 1).
    FRead = TReadValues{R, std::fabs(Length - 1) <= 1e-12 ? N : VectorScale(N, 1.0 / Length)};
}

template <std::size_t N>
TKeptPlacement<N>::~TKeptPlacement() = default;

namespace {

// A record of placed values of either format, with what both hold: the points they gave, the centre
// and the unit.
template <class Record, std::size_t N>
std::unique_ptr<Record> NewRecord(const TPlacedArcValues& Values, const std::array<TRPoint, N>& Points) {
    auto R = std::make_unique<Record>();
    // Gave holds where the points stood at keeping, and Still compares against it.
    for (std::size_t I = 0; I < N; ++I) R->Gave[I] = Points[I].Vector();
    R->Centre = Values.Centre;
    R->UnitsPerDesignUnit = Values.UnitsPerDesignUnit;
    return R;
}

// The values of Format that both records hold, Gave among them.
template <class Record>
TPlacedArcValues ValuesOfRecord(const Record& R, TPlacedArcFormat Format) {
    TPlacedArcValues V;
    V.Format = Format;
    V.Centre = R.Centre;
    V.UnitsPerDesignUnit = R.UnitsPerDesignUnit;
    V.Gave.assign(R.Gave.begin(), R.Gave.end());
    return V;
}

}  // namespace

template <std::size_t N>
void TKeptPlacement<N>::Keep(TPlacedArcValues Values, const std::array<TRPoint, N>& Points) {
    // Only one format is kept at a time: keeping either drops both records first, and any format
    // but DXF is kept as IGES.
    FDxf.reset();
    FIges.reset();
    if (Values.Format == TPlacedArcFormat::DXF) {
        FDxf = NewRecord<TDxf>(Values, Points);
        FDxf->Extrusion = Values.Extrusion;
        FDxf->Radius = Values.Radius;
        FDxf->StartAngle = Values.StartAngle;
        FDxf->EndAngle = Values.EndAngle;
        return;
    }
    FIges = NewRecord<TIges>(Values, Points);
    FIges->Start = Values.Start;
    FIges->End = Values.End;
    // Compared bit for bit: a matrix of negative zeros is kept as it was given.
    if (std::memcmp(&Values.Placement, &IdentityMatrix, sizeof(TMMatrix)) != 0)
        FIges->Placement = std::make_unique<TMMatrix>(Values.Placement);
}

template <std::size_t N>
std::optional<TPlacedArcValues> TKeptPlacement<N>::Still(TPlacedArcFormat Format, const std::array<TRPoint, N>& Points) const {
    const auto Same = [&](const auto& Gave) {
        for (std::size_t I = 0; I < N; ++I)
            if (!(Points[I].Vector() == Gave[I])) return false;
        return true;
    };
    if (FDxf && Format == TPlacedArcFormat::DXF && Same(FDxf->Gave)) {
        TPlacedArcValues V = ValuesOfRecord(*FDxf, Format);
        V.Extrusion = FDxf->Extrusion;
        V.Radius = FDxf->Radius;
        V.StartAngle = FDxf->StartAngle;
        V.EndAngle = FDxf->EndAngle;
        return V;
    }
    if (FIges && Format == TPlacedArcFormat::IGES && Same(FIges->Gave)) {
        TPlacedArcValues V = ValuesOfRecord(*FIges, Format);
        V.Placement = FIges->Placement ? *FIges->Placement : IdentityMatrix;
        V.Start = FIges->Start;
        V.End = FIges->End;
        return V;
    }
    return std::nullopt;
}

template <std::size_t N>
void TKeptPlacement<N>::Assign(const TKeptPlacement& Other) {
    // Deep copies: the DXF record through its copy constructor, and the IGES record field by field
    // with its own copy of the matrix, since its owning pointer cannot be copied.
    FDxf = Other.FDxf ? std::make_unique<TDxf>(*Other.FDxf) : nullptr;
    FIges.reset();
    if (Other.FIges) {
        const TIges& O = *Other.FIges;
        FIges.reset(new TIges{O.Gave, O.Centre, O.Start, O.End, O.UnitsPerDesignUnit,
                              O.Placement ? std::make_unique<TMMatrix>(*O.Placement) : nullptr});
    }
}

// The member templates are defined in this file, so the two sizes used, three points for arcs and
// five for circles, are made here.
template class TKeptPlacement<3>;
template class TKeptPlacement<5>;

void TCircle::SetPlacedValues(TPlacedArcValues Values) { FPlaced.Keep(std::move(Values), FPoints); }

std::optional<TPlacedArcValues> TCircle::PlacedValues(TPlacedArcFormat Format) const {
    return FPlaced.Still(Format, FPoints);
}

// ---- TArc ----

void TArc::SetPlacedValues(TPlacedArcValues Values) { FPlaced.Keep(std::move(Values), FPoints); }

std::optional<TPlacedArcValues> TArc::PlacedValues(TPlacedArcFormat Format) const {
    return FPlaced.Still(Format, FPoints);
}

void TArc::Assign(const TArc& Other) {
    for (std::size_t I = 0; I < FPoints.size(); ++I) FPoints[I].Assign(Other.FPoints[I]);
    FPlaced.Assign(Other.FPlaced);
}

// Points are mapped through M; the kept placement is not carried over.
std::unique_ptr<TArc> TArc::Transformed(const TMMatrix& M) const {
    auto Result = std::make_unique<TArc>();
    for (std::size_t I = 0; I < FPoints.size(); ++I)
        Result->FPoints[I].SetVector(MatrixTransformPoint(M, FPoints[I].Vector()));
    return Result;
}

// Index 0 is the start, 1 the middle and 2 the end.
TRPoint* TArc::GetPoint(int Index) {
    if (Index < 0 || Index > 2) ThrowIndex("TArc.GetPoint", Index, 2);
    return &FPoints[static_cast<std::size_t>(Index)];
}

const TRPoint* TArc::GetPoint(int Index) const { return const_cast<TArc*>(this)->GetPoint(Index); }

TMArc TArc::Frame() const {
    return ArcThroughPoints(FPoints[0].Vector(), FPoints[1].Vector(), FPoints[2].Vector());
}

// The middle point is laid at half the sweep, so a quarter turn puts it at pi / 4 from the start.
void TArc::SetFrame(const TMArc& F) {
    const auto At = [&F](double A) { return FramePoint(F.Centre, F.XAxis, F.YAxis, F.Radius, A); };
    FPoints[0].SetVector(At(0));
    FPoints[1].SetVector(At(F.Sweep / 2));
    FPoints[2].SetVector(At(F.Sweep));
}

// The box of the 101 samples along the arc.
TMBox TArc::Extents() const { return BoxOf(ArcPoints(Frame())); }

std::unique_ptr<TPolyline> TArc::AsPolyline() const { return PolylineOf(ArcPoints(Frame())); }

std::unique_ptr<TPolyline> TArc::ControlPolyline() const {
    auto Result = std::make_unique<TPolyline>();
    for (const auto& P : FPoints) Result->AddPointCopy(&P);
    return Result;
}

// Written start, middle, end, the order in which LoadFromText reads them back.
void TArc::SaveToText(TTextWriter& Out) const {
    Out.WriteLine(VectorLineText("StartPoint", FPoints[0].Vector()));
    Out.WriteLine(VectorLineText("MidPoint", FPoints[1].Vector()));
    Out.WriteLine(VectorLineText("EndPoint", FPoints[2].Vector()));
}

void TArc::LoadFromText(TTextReader& In) {
    // Reads three vector lines into the points in order, with no check on them.
    for (auto& P : FPoints) P.SetVector(ParseVectorLine(In.ReadLine()));
}

// ---- Drawing ----

void DrawCircle(const TMCircle& F, IGraphics& View) { DrawStrip(CirclePoints(F), View); }

void DrawArc(const TMArc& F, IGraphics& View) { DrawStrip(ArcPoints(F), View); }

}  // namespace sarnova
