#include "naval/Compartment.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "foundation/AxisCoordinate.h"
#include "curvenet/GBSurfL.h"
#include "document/GPline.h"
#include "document/GeometryList.h"
#include "document/GeometryQuery.h"
#include "document/Settings.h"
#include "entities/GGonList.h"
#include "entities/GMesh.h"
#include "foundation/Contours.h"
#include "foundation/TextUtils.h"
#include "foundation/Console.h"
#include "foundation/NumberText.h"
#include "foundation/Errors.h"
#include "foundation/MacroFile.h"
#include "foundation/PolyList.h"
#include "foundation/PolyListSections.h"
#include "foundation/Polygon.h"
#include "naval/GPList.h"
#include "surfaces/BSurface.h"
#include "surfaces/Surface.h"
#include "surfaces/SurfaceList.h"

namespace sarnova {
namespace {

// A boundary of one point: the constant Value in y (Axis 1) or z (Axis 2).
std::unique_ptr<TPolyline> ConstantCurve(double Value, int Axis) {
    auto P = std::make_unique<TPolyline>();
    P->AddPoint(0, Axis == 1 ? Value : 0, Axis == 2 ? Value : 0);
    return P;
}

// A copy of the B-spline surface a fit entity stands for: its data object when that is a B-spline
// surface, else the one surface it gives to a surface query, as a generated hull gives its surface
// (a hull generator is a B-spline surface of a class of its own); nullptr for anything else.
std::unique_ptr<TBSplineSurface> FitBSplineSurface(TGeometry& Entity) {
    const TDataObject Data = Entity.GetDataObject();
    if (Data && *Data.Type == typeid(TBSplineSurface))
        return CloneBSplineSurface(*static_cast<TBSplineSurface*>(Data.Object));
    TGeometryQuery Query;
    Query.Kinds = 1u << qkSurface;
    Entity.Query(Query);
    if (Query.Count() != 1) return nullptr;
    const TBSplineSurface* Surface = Query.Item(0).As<TBSplineSurface>();
    return Surface ? CloneBSplineSurface(*Surface) : nullptr;
}

}  // namespace

namespace compartment {

TCompartment::TCompartment()
    : Top(ConstantCurve(0, 2)), Bottom(ConstantCurve(0, 2)), Inside(ConstantCurve(0, 1)),
      Outside(ConstantCurve(0, 1)) {}

TCompartment::~TCompartment() = default;

void TCompartment::RaiseError(const std::string& Message) const {
    throw EError("Error: " + FileName + "(" + std::to_string(LineNumber - 1) + ") Compartment " + Name + " - " +
                 Message);
}

double TCompartment::Interpolate(const TPolyline& Curve, const std::string& Boundary, double X, int Axis) const {
    const int N = Curve.Count();
    const auto Fail = [&] { RaiseError("Unable to interpolate " + Boundary + " polyline boundary"); };
    if (N == 0) Fail();
    const auto P = [&](int I) -> const TRPoint& { return *Curve.Point(I); };
    if (N == 1) return AxisCoordinate(P(0), Axis);
    const auto Along = [&](int A, int B) {
        if (P(A).X == P(B).X) Fail();
        return AxisCoordinate(P(A), Axis) +
               (X - P(A).X) / (P(B).X - P(A).X) * (AxisCoordinate(P(B), Axis) - AxisCoordinate(P(A), Axis));
    };
    if (X < P(0).X) return Along(0, 1);
    if (X > P(N - 1).X) return Along(N - 2, N - 1);
    double Value = 0;
    for (int I = 1; I < N; ++I)
        if (P(I - 1).X <= X && X <= P(I).X) Value = Along(I - 1, I);
    return Value;
}

double TCompartment::InterpolateY(const TPolyline& Curve, const std::string& Boundary, double X) const {
    return Interpolate(Curve, Boundary, X, 1);
}

double TCompartment::InterpolateZ(const TPolyline& Curve, const std::string& Boundary, double X) const {
    return Interpolate(Curve, Boundary, X, 2);
}

double TCompartment::Station(int K) const {
    return Back + static_cast<double>(K) / (Sections - 1) * (Front - Back);
}

void TCompartment::Build(TGeometryList& List) {
    TGeoPList* Made = (FitName != "NONEFFFF" && !FitName.empty()) ? BuildFitted(List) : BuildBox(List);
    if (ReflectName != "NONAME") BuildReflection(List, *Made);
}

TGeoPList* TCompartment::AddEntity(TGeometryList& List, const TPolylineList& Sections, bool Sort) {
    auto Entity = std::make_unique<TGeoPList>();
    Entity->Polylines().Assign(Sections);
    if (Sort) Entity->Polylines().SortByStation();
    Entity->SetPermeability(Perm);
    Entity->SetName(Name);
    Entity->SetMirrored(Mirrored);
    Entity->SetShowAsCompartment(true);
    return static_cast<TGeoPList*>(List.Add(std::move(Entity)));
}

TGeoPList* TCompartment::BuildBox(TGeometryList& List) {
    auto Result = std::make_unique<TPolylineList>();
    for (int K = 0; K < Sections; ++K) {
        const double X = Station(K);
        const double Yi = InterpolateY(*Inside, "Inside", X);
        const double Yo = InterpolateY(*Outside, "Outside", X);
        const double Zt = InterpolateZ(*Top, "Top", X);
        const double Zb = InterpolateZ(*Bottom, "Bottom", X);
        auto P = std::make_unique<TPolyline>();
        P->AddPoint(X, Yi, Zb);
        P->AddPoint(X, Yo, Zb);
        P->AddPoint(X, Yo, Zt);
        P->AddPoint(X, Yi, Zt);
        if (!Mirrored) P->AddPoint(X, Yi, Zb);
        Result->Add(std::move(P));
    }
    return AddEntity(List, *Result, false);
}

std::unique_ptr<TPolylineList> TCompartment::ContourFacets(const TPolygonList* Facets) {
    TContours Stations;
    for (int K = 0; K < Sections; ++K) Stations.AddContour(0, Station(K));
    std::unique_ptr<TPolylineList> Result = ContoursFromPolygons(Facets, Stations, ContourColors());
    if (!Result) return std::make_unique<TPolylineList>();
    try {
        for (int I = 0; I < Result->Count(); ++I) {
            TPolyline& P = *Result->Items(I);
            if (P.Count() == 0) continue;
            if (P.Point(P.Count() - 1)->Y < P.Point(0)->Y) P.Reverse();
            const TRPoint First = *P.Point(0);
            if (First.Y > 0) P.InsertPoint(0, First.X, 0, First.Z);
            const TRPoint Last = *P.Point(P.Count() - 1);
            if (Last.Y > 0) P.AddPoint(Last.X, 0, Last.Z);
        }
    } catch (const std::exception&) {
        RaiseError("Unable to contour " + FitName);
    }
    return Result;
}

namespace {

// The hull's section at X between the two neighbouring sections that bracket it. Sections drawn with
// the same number of points are joined point by point, which is the hull the sections describe
// between them: a chine stays a chine. Others are joined by the nearest points (InterpolateSection).
std::unique_ptr<TPolyline> HullSectionAt(const TPolylineList& List, double X) {
    for (int I = 1; I < List.Count(); ++I) {
        const TPolyline& A = *List.Items(I - 1);
        const TPolyline& B = *List.Items(I);
        if (A.Count() == 0 || B.Count() == 0) continue;
        const double XA = A.First()->X, XB = B.First()->X;
        if (!(std::min(XA, XB) <= X && X <= std::max(XA, XB))) continue;
        if (A.Count() != B.Count() || XA == XB) return InterpolateSectionAt(List, X);
        const double F = (X - XA) / (XB - XA);
        auto Section = std::make_unique<TPolyline>();
        for (int K = 0; K < A.Count(); ++K) {
            const TRPoint& P = *A.Point(K);
            const TRPoint& Q = *B.Point(K);
            Section->AddPoint(X, P.Y + F * (Q.Y - P.Y), P.Z + F * (Q.Z - P.Z));
        }
        return Section;
    }
    return nullptr;
}

// The four boundary lines of a compartment at one station.
struct TBoxCut {
    double Yi, Yo, Zb, Zt;

    // The points where the segment from A to B crosses the lines y = Yi, y = Yo, z = Zb and z = Zt,
    // strictly between its ends, in order from A (x is left to the caller).
    void Crossings(const TRPoint& A, const TRPoint& B, std::vector<TMVector>& Out) const {
        std::vector<std::pair<double, TMVector>> Found;
        for (double Y : {Yo, Yi})
            if (A.Y != B.Y) {
                const double T = (Y - A.Y) / (B.Y - A.Y);
                if (T > 0 && T < 1) Found.push_back({T, {0, Y, A.Z + T * (B.Z - A.Z)}});
            }
        for (double Z : {Zb, Zt})
            if (A.Z != B.Z) {
                const double T = (Z - A.Z) / (B.Z - A.Z);
                if (T > 0 && T < 1) Found.push_back({T, {0, A.Y + T * (B.Y - A.Y), Z}});
            }
        std::stable_sort(Found.begin(), Found.end(), [](const auto& L, const auto& R) { return L.first < R.first; });
        Out.clear();
        for (const auto& F : Found) Out.push_back(F.second);
    }
};

// Whether the outline, taken as a loop, encloses no area: all it has is what rounding leaves of the
// sum (about its first point, as the sections' areas are measured).
bool EnclosesNothing(const TPolyline& P) {
    if (P.Count() < 3) return true;
    const TRPoint& O = *P.Point(0);
    double Sum = 0, Rounding = 0;
    for (int I = 0; I < P.Count(); ++I) {
        const TRPoint& A = *P.Point(I);
        const TRPoint& B = *P.Point((I + 1) % P.Count());
        const double Y0 = A.Y - O.Y, Z0 = A.Z - O.Z, Y1 = B.Y - O.Y, Z1 = B.Z - O.Z;
        Sum += Y0 * Z1 - Y1 * Z0;
        Rounding += std::fabs(Y0 * Z1) + std::fabs(Y1 * Z0);
    }
    return std::fabs(Sum) <= 64 * std::numeric_limits<double>::epsilon() * Rounding;
}

// Takes away what the outline runs out along and back again, as it does along a side of the box
// where the hull lies outside it: a point where the outline turns back along a level or upright line
// goes, with its second neighbour where both neighbours are one point. An outline that is all such
// runs goes down to a point. The outline is taken as a loop.
void RemoveSpurs(TPolyline& P) {
    const bool Closed = P.IsClosed();
    if (Closed) P.Delete(P.Count() - 1);
    for (int I = 0; P.Count() >= 3 && I < P.Count();) {
        const int N = P.Count();
        const int Next = (I + 1) % N;
        const TRPoint &A = *P.Point((I + N - 1) % N), &B = *P.Point(I), &C = *P.Point(Next);
        if (A.Y == C.Y && A.Z == C.Z) {
            P.Delete(std::max(I, Next));
            P.Delete(std::min(I, Next));
        } else if ((A.Z == B.Z && B.Z == C.Z && (A.Y - B.Y) * (C.Y - B.Y) > 0) ||
                   (A.Y == B.Y && B.Y == C.Y && (A.Z - B.Z) * (C.Z - B.Z) > 0)) {
            P.Delete(I);
        } else {
            ++I;
            continue;
        }
        I = std::max(0, std::min(I, P.Count()) - 1);
    }
    if (P.Count() == 2 && P.Point(0)->Y == P.Point(1)->Y && P.Point(0)->Z == P.Point(1)->Z) P.Delete(1);
    if (Closed) P.SetClosed(true);
}

// A half section opens where its mirror image joins it, on the centre plane: a loop that runs along
// the centre plane is restarted after such a run, which the open section then leaves out. (Opened
// anywhere else, the join to the mirror image cut across the space.) A loop that keeps off the centre
// plane (a wing tank beside a tunnel) is reached from it along one level, from its innermost point
// and back: what the join adds there encloses nothing.
void OpenOnTheCentrePlane(TPolyline& P) {
    const bool Loop = P.IsClosed();
    P.SetClosed(false);
    const int N = P.Count();
    if (!Loop || N < 3) return;
    const auto OnPlane = [&P](int I) { return P.Point(I)->Y == 0; };
    if (OnPlane(N - 1) && OnPlane(0)) return;
    int Innermost = 0;
    for (int K = 0; K < N; ++K) {
        if (OnPlane(K) && OnPlane((K + 1) % N)) {
            P.RotateStart(K + 1);
            return;
        }
        if (P.Point(K)->Y < P.Point(Innermost)->Y) Innermost = K;
    }
    if (!(P.Point(Innermost)->Y > 0)) return;
    P.RotateStart(Innermost);
    const TRPoint Inner = *P.First();
    P.AddPoint(Inner.X, Inner.Y, Inner.Z);
    P.InsertPoint(0, Inner.X, 0, Inner.Z);
}

}  // namespace

std::unique_ptr<TPolylineList> TCompartment::FitSections(TGeometry& Fit) {
    if (auto* List = dynamic_cast<TGeoPList*>(&Fit)) {
        auto Result = std::make_unique<TPolylineList>();
        for (int K = 0; K < Sections; ++K) {
            const double X = Station(K);
            std::unique_ptr<TPolyline> Section = HullSectionAt(List->Polylines(), X);
            if (!Section) {
                const TMBox E = List->Polylines().Extents();
                RaiseError("Section not obtained for X=" + FormatWithPoint("%.3f", {X}) + " - " + FitName +
                           " Limits [" + FormatWithPoint("%.3f", {E.Min.X}) + "," +
                           FormatWithPoint("%.3f", {E.Max.X}) + "]");
            }
            Section->OrientSection();
            // An open half section from the keel to the deck edge bounds the hull together with the
            // centre plane: closed along it, the cut to the boundaries keeps the space inboard of it.
            if (!Section->IsClosed() && Section->Count() >= 2 && std::fabs(Section->First()->Y) <= DefaultTolerance) {
                const TRPoint Edge = *Section->Last();
                if (std::fabs(Edge.Y) > DefaultTolerance) Section->AddPoint(Edge.X, 0, Edge.Z);
                Section->SetClosed(true);
            }
            Result->Add(std::move(Section));
        }
        return Result;
    }
    if (auto* Mesh = dynamic_cast<TGeoMesh*>(&Fit)) return ContourFacets(Mesh->Net().CreatePolygons().get());
    if (auto* SurfList = dynamic_cast<TGeoBSurfList*>(&Fit))
        return ContourFacets(SurfList->Surfaces().CreatePolygons().get());
    if (auto* Gons = dynamic_cast<TGeoPGonlist*>(&Fit)) return ContourFacets(&Gons->Facets());
    if (std::unique_ptr<TBSplineSurface> Copy = FitBSplineSurface(Fit)) {
        Copy->SetNumULine(40);
        Copy->SetNumVLine(40);
        return ContourFacets(Copy->CreatePolygons().get());
    }
    RaiseError("Fit entity " + FitName + " not found");
}

TGeoPList* TCompartment::BuildFitted(TGeometryList& List) {
    TGeometry* Fit = List.FindByName(FitName);
    if (Fit == nullptr) RaiseError("The longitudinal extends are outside that of " + FitName);
    const TMBox E = Fit->GetExtents();
    if (!(Back >= E.Min.X && Front <= E.Max.X)) RaiseError("The longitudinal extends are outside that of " + FitName);
    std::unique_ptr<TPolylineList> Found = FitSections(*Fit);

    const TPolyline* In = Inside.get();
    const TPolyline* Out = Outside.get();
    if (In->Count() > 0 && Out->Count() > 0 && In->Point(0)->Y > Out->Point(0)->Y) {
        // A space on the negative side: the hull's half sections are turned over to meet it. Only a
        // first section with a third point can tell which side the hull was drawn on.
        if (Found->Count() > 0 && Found->Items(0)->Count() >= 3 && Found->Items(0)->Point(2)->Y > 0)
            Found = Found->Transformed(MirrorXZMatrix);
        std::swap(Inside, Outside);
    }

    std::vector<bool> Empty(static_cast<std::size_t>(Found->Count()), false);
    for (int S = 0; S < Found->Count(); ++S) {
        TPolyline& P = *Found->Items(S);
        if (P.Count() == 0) continue;
        const double X = P.Point(0)->X;
        const double Yo = InterpolateY(*Outside, "Outside", X);
        const double Yi = InterpolateY(*Inside, "Inside", X);
        const double Zt = InterpolateZ(*Top, "Top", X);
        const double Zb = InterpolateZ(*Bottom, "Bottom", X);
        // Every segment is cut where it crosses one of the four boundary lines, the closing segment of
        // an open section too, so that each piece lies wholly on one side of each line. Moving the
        // points outside onto the boundaries then moves every piece as a whole, and the section becomes
        // the hull's section cut by the box: where the box reaches out past the hull, the hull's outline
        // runs along the box's sides and back again, enclosing nothing. (One crossing a segment, as
        // before, let a piece that crossed two lines cut off a corner of the box outside the hull.)
        const TBoxCut Cut{Yi, Yo, Zb, Zt};
        std::vector<TMVector> Crossings;
        for (int I = 1; I < P.Count(); ++I) {
            Cut.Crossings(*P.Point(I - 1), *P.Point(I), Crossings);
            for (const TMVector& C : Crossings) P.InsertPoint(I++, X, C.Y, C.Z);
        }
        if (P.Count() >= 2 && !P.IsClosed()) {
            Cut.Crossings(*P.Last(), *P.First(), Crossings);
            for (const TMVector& C : Crossings) P.AddPoint(X, C.Y, C.Z);
        }
        for (int J = 0; J < P.Count(); ++J)
            if (P.Point(J)->Z > Zt) P.Point(J)->Z = Zt;
        for (int J = 0; J < P.Count(); ++J)
            if (P.Point(J)->Z < Zb) P.Point(J)->Z = Zb;
        for (int J = 0; J < P.Count(); ++J)
            if (P.Point(J)->Y > Yo) P.Point(J)->Y = Yo;
        for (int J = 0; J < P.Count(); ++J)
            if (P.Point(J)->Y < Yi) P.Point(J)->Y = Yi;
        P.RemoveDuplicatePoints();
        // An outline that encloses nothing (a stem, or a hull that misses the box here) keeps its
        // line; others lose the runs along the box's sides and back.
        Empty[static_cast<std::size_t>(S)] = EnclosesNothing(P);
        if (!Empty[static_cast<std::size_t>(S)]) RemoveSpurs(P);
        P.RemoveCollinearPoints();
        if (!Empty[static_cast<std::size_t>(S)]) RemoveSpurs(P);
        // A mirrored space is its half sections, open at the centreline, also where the fit entity's
        // sections were closed whole ones: a closed half would be measured as the whole space.
        if (Mirrored)
            OpenOnTheCentrePlane(P);
        else
            P.SetClosed(true);
    }
    // Sections that enclose nothing go: a closed one of three points or fewer, an open half of two
    // (three points and the centre plane are a triangle). But where the space closes to a line at its
    // own limit (the stem or stern of a fine-ended hull) that line stays as its end, of no area, so
    // that its volume runs to the limit and does not stop a station short.
    const auto Degenerate = [&](int S) {
        return Empty[static_cast<std::size_t>(S)] || Found->Items(S)->Count() <= (Mirrored ? 2 : 3);
    };
    const auto ClosesAt = [&](int S, int Inner, double Limit) {
        const TPolyline& P = *Found->Items(S);
        return Degenerate(S) && P.Count() >= 2 && !Degenerate(Inner) &&
               std::fabs(P.Point(0)->X - Limit) < DefaultTolerance;
    };
    const int Count = Found->Count();
    const bool KeepFirst = Count >= 2 && ClosesAt(0, 1, Back);
    const bool KeepLast = Count >= 2 && ClosesAt(Count - 1, Count - 2, Front);
    // Where the hull leaves the box between two stations, the first station past it (a line of no
    // area along the box) stays as the space's end too, so that the space tapers to it rather than
    // stopping at the last station with area.
    std::vector<bool> Keep(static_cast<std::size_t>(Count), false);
    int Ends = KeepFirst + KeepLast;
    for (int S = 0; S < Count; ++S) {
        const bool BesideArea = (S > 0 && !Degenerate(S - 1)) || (S + 1 < Count && !Degenerate(S + 1));
        Keep[static_cast<std::size_t>(S)] = (S == 0 && KeepFirst) || (S == Count - 1 && KeepLast) ||
                                            (Empty[static_cast<std::size_t>(S)] && Found->Items(S)->Count() >= 2 && BesideArea);
        if (Keep[static_cast<std::size_t>(S)] && Degenerate(S) && !(S == 0 && KeepFirst) && !(S == Count - 1 && KeepLast)) ++Ends;
    }
    for (int S = Count - 1; S >= 0; --S)
        if (Degenerate(S) && !Keep[static_cast<std::size_t>(S)]) {
            Found->Delete(S);
            Empty.erase(Empty.begin() + S);
        }
    if (Found->Count() - Ends < 2)
        RaiseError("Compartment " + Name + " was not created, Check to see if it is inside " + FitName);

    return AddEntity(List, *Found, true);
}

void TCompartment::BuildReflection(TGeometryList& List, TGeoPList& Source) {
    auto Twin = std::make_unique<TGeoPList>();
    Twin->Polylines().Assign(*Source.Polylines().Transformed(MirrorXZMatrix));
    Twin->SetName(ReflectName);
    Twin->SetMirrored(Source.Mirrored());
    Twin->SetShowAsCompartment(true);
    Twin->SetPermeability(Source.GetPermeability());
    List.Add(std::move(Twin));
}

}  // namespace compartment

namespace {

using compartment::TCompartment;

// The rest of Line after its first blank, trimmed.
std::string AfterFirstBlank(const std::string& Line) {
    const auto Blank = Line.find(' ');
    return Blank == std::string::npos ? std::string() : Trim(Line.substr(Blank + 1));
}

// Reads the boundary of a TOP, BOTTOM, INSIDE or OUTSIDE line (Axis 1 for y, 2 for z). Returns true
// when a point list was closed by "END", which closes the whole block too.
bool ReadBoundary(TMacroFile& Macro, TGeometryList& List, const std::string& Line, int Axis,
                  std::unique_ptr<TPolyline>& Curve, bool& AtEnd) {
    const std::string Form = ExtractWord(Line, 2);
    if (Form == "BEGIN" || Form == "{") {
        Curve = std::make_unique<TPolyline>();
        while (!Macro.Eof()) {
            const std::string U = UpperCase(Macro.NextLine());
            if (U.empty() && Macro.Eof()) break;
            if (U == "END") return true;
            if (U == "}") return false;
            const double X = List.EvaluateMacroNumber(ExtractWord(U, 1), Macro);
            const double V = List.EvaluateMacroNumber(ExtractWord(U, 2), Macro);
            Curve->AddPoint(X, Axis == 1 ? V : 0, Axis == 2 ? V : 0);
        }
        AtEnd = true;
        return false;
    }
    if (IsNumber(Form)) {
        Curve = ConstantCurve(List.EvaluateMacroNumber(Form, Macro), Axis);
        return false;
    }
    if (auto* Pline = dynamic_cast<TGeoPline*>(List.FindByName(AfterFirstBlank(Line)))) {
        Curve = Pline->Polyline().Clone();
        return false;
    }
    Curve = ConstantCurve(List.EvaluateMacroNumber(Form, Macro), Axis);
    return false;
}

bool IsFitable(TGeometry& Entity) {
    if (dynamic_cast<TGeoPList*>(&Entity) || dynamic_cast<TGeoBSurfList*>(&Entity) ||
        dynamic_cast<TGeoMesh*>(&Entity) || dynamic_cast<TGeoPGonlist*>(&Entity))
        return true;
    return FitBSplineSurface(Entity) != nullptr;
}

}  // namespace

bool TGeoPList::CreateFromMacro(TMacroFile& Macro, TGeometryList& List) {
    const std::string Word = UpperCase(ExtractWord(Macro.GetCurrentLine(), 1));
    if (Word == "COMPARTMENT" || Word == "POLYLIST")
        ReadCompartmentMacro(Macro, List);
    else if (Word == "CMIRROR")
        ReadMirrorMacro(Macro, List);
    else
        return false;
    return true;
}

void TGeoPList::ReadCompartmentMacro(TMacroFile& Macro, TGeometryList& List) {
    TCompartment C;
    C.LineNumber = Macro.GetCursor();
    C.FileName = Macro.GetFileName();
    C.Name = AfterFirstBlank(Trim(Macro.GetCurrentLine()));
    bool Ended = false;
    bool AtEnd = false;
    while (!Ended && !AtEnd && !Macro.Eof()) {
        const std::string U = UpperCase(Macro.NextLine());
        if (U.empty() && Macro.Eof()) break;
        // The command is the line's first word, so that a FIT naming an entity called TOP stays a FIT.
        const std::string Command = ExtractWord(U, 1);
        const auto Number = [&] { return List.EvaluateMacroNumber(ExtractWord(U, 2), Macro); };
        if (Command == "PERM")
            C.Perm = Number();
        else if (Command == "FRONT")
            C.Front = Number();
        else if (Command == "BACK")
            C.Back = Number();
        else if (Command == "TOP")
            Ended = ReadBoundary(Macro, List, U, 2, C.Top, AtEnd);
        else if (Command == "BOTTOM")
            Ended = ReadBoundary(Macro, List, U, 2, C.Bottom, AtEnd);
        else if (Command == "INSIDE")
            Ended = ReadBoundary(Macro, List, U, 1, C.Inside, AtEnd);
        else if (Command == "OUTSIDE")
            Ended = ReadBoundary(Macro, List, U, 1, C.Outside, AtEnd);
        else if (Command == "FIT") {
            C.FitName = AfterFirstBlank(U);
            TGeometry* Fit = List.FindByName(C.FitName);
            if (Fit == nullptr) Macro.Error(C.FitName + " not found");
            if (!IsFitable(*Fit)) Macro.Error(C.FitName + " is not a fitable entity");
        } else if (Command == "REFLECT")
            C.ReflectName = AfterFirstBlank(U);
        else if (Command == "SECTIONS") {
            C.Sections = StrToInt(ExtractWord(U, 2));
            // Fewer than two sections give no spacing between stations.
            if (C.Sections < 2) Macro.Error("Compartment " + C.Name + " needs at least 2 sections");
        } else if (Command == "MIRRORED")
            C.Mirrored = true;
        else if (Command == "END")
            Ended = U == "END";
        else
            Macro.Error("Unknown Command " + Command);
    }
    if (!Ended) Macro.ErrorAtLine("No END for Compartment " + C.Name, C.LineNumber);
    if (!(C.Front - C.Back > 0)) Macro.ErrorAtLine("Compartment " + C.Name + " has no Length", C.LineNumber);
    const double Interval = (C.Front - C.Back) / C.Sections;
    if (Interval > 4.5)
        Macro.WarningAtLine("Compartment section interval is less than 4.5, suggest " +
                                IntToStr(static_cast<std::int64_t>(std::ceil((C.Front - C.Back) / 4.5))) +
                                " sections",
                            C.LineNumber);
    if (GConsole) GConsole->WriteLine("Creating Compartment " + C.Name + "...");
    C.Build(List);
}

void TGeoPList::ReadMirrorMacro(TMacroFile& Macro, TGeometryList& List) {
    const int BlockLine = Macro.GetCursor();
    const std::string Name = AfterFirstBlank(Trim(Macro.GetCurrentLine()));
    TGeoPList* Source = nullptr;
    bool HasPerm = false;
    double Perm = 0;
    bool Ended = false;
    while (!Ended && !Macro.Eof()) {
        const std::string U = UpperCase(Macro.NextLine());
        if (U.empty() && Macro.Eof()) break;
        const std::string Command = ExtractWord(U, 1);
        if (Command == "SOURCE") {
            const std::string SourceName = AfterFirstBlank(U);
            TGeometry* Found = List.FindByName(SourceName);
            if (Found == nullptr) Macro.Error(SourceName + " not found");
            Source = dynamic_cast<TGeoPList*>(Found);
            if (Source == nullptr) Macro.Error(SourceName + " is not a Polylist Compartment");
        } else if (Command == "PERM") {
            Perm = List.EvaluateMacroNumber(ExtractWord(U, 2), Macro);
            HasPerm = true;
        } else if (Command == "END")
            Ended = U == "END";
        else
            Macro.Error("Unknown Command " + Command);
    }
    if (!Ended) Macro.ErrorAtLine("No END for CMirror " + Name, BlockLine);
    if (Source == nullptr) Macro.ErrorAtLine("CMirror " + Name + " has no SOURCE", BlockLine);
    if (GConsole) GConsole->WriteLine("Creating Compartment " + Name + "...");
    std::unique_ptr<TGeometry> Copy = Source->Clone();
    auto* Twin = static_cast<TGeoPList*>(Copy.get());
    Twin->Transform(MirrorXZMatrix);
    Twin->SetName(Name);
    Twin->SetShowAsCompartment(true);
    if (HasPerm) Twin->SetPermeability(Perm);
    List.Add(std::move(Copy));
}

}  // namespace sarnova
