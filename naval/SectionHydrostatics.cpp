// The section-hydrostatics queries of a polyline list (declared with the list in foundation/PolyList.h):
// each polyline is a closed transverse section, and the records, iterators and summaries that measure
// it are the naval calculations', so the queries are worked out here beside them.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "foundation/PolyList.h"
#include "foundation/Polyline.h"
#include "naval/VkHydro.h"

namespace sarnova {

namespace {

// The record of one section below the waterplane, with everything the hydrostatics pass reads.
TSectionProperties SectionRecord(const TMPlane& Plane, TPolyline& P) {
    TUnderwaterSectionIterator It(Plane, P);
    TSectionProperties Section;
    SectionAreaProperties(It, Section);
    Section.Station = P.GetStation();
    Section.Girth = SectionWettedGirth(It);
    Section.PlateGirth = SectionPlateGirth(It);
    Section.Depth = UnderwaterSectionDraught(It);
    if (Section.Area == 0 && Section.Depth <= 0) Section.Depth = DrySectionDepth(Plane, P);
    SectionWaterlineProperties(It, Section);
    SectionWettedOutline(It, Section);
    SectionKeelBreadth(Plane, P, Section);
    SectionWaterlineCrossings(Plane, P, Section);
    // A section without area under water is a line: a stem drawn on the centre plane is wet on both
    // its sides, its girth twice its wetted length; a section that only touches the water has none.
    if (Section.Area == 0 && !(Section.Depth > 0)) {
        Section.Girth = 0;
        Section.WettedOutlines.clear();
    }
    return Section;
}

// ---- The bodies a list of sections draws ----

using TAcross = std::array<double, 2>;  // y, z

// A section's whole outline across the ship, dry part included.
struct TOutlineAcross {
    std::vector<TAcross> Points;
    double MinY = 0, MaxY = 0, MinZ = 0, MaxZ = 0;
    double Area = 0;  // signed: positive counter-clockwise seen from +x
    // A point or a line (a stem, the tip of a body): no area of its own.
    bool Line = true;
};

TOutlineAcross OutlineOf(const TPolyline& P) {
    TOutlineAcross R;
    for (int I = 0; I < P.Count(); ++I) {
        const TRPoint* V = P.Point(I);
        if (!R.Points.empty() && R.Points.back()[0] == V->Y && R.Points.back()[1] == V->Z) continue;
        R.Points.push_back({V->Y, V->Z});
    }
    if (R.Points.size() > 1 && R.Points.back() == R.Points.front()) R.Points.pop_back();
    if (R.Points.empty()) return R;
    R.MinY = R.MaxY = R.Points[0][0];
    R.MinZ = R.MaxZ = R.Points[0][1];
    for (std::size_t I = 0; I < R.Points.size(); ++I) {
        const TAcross& A = R.Points[I];
        const TAcross& B = R.Points[(I + 1) % R.Points.size()];
        R.Area += (A[0] * B[1] - B[0] * A[1]) / 2;
        R.MinY = std::min(R.MinY, A[0]);
        R.MaxY = std::max(R.MaxY, A[0]);
        R.MinZ = std::min(R.MinZ, A[1]);
        R.MaxZ = std::max(R.MaxZ, A[1]);
    }
    const double Size = std::max(R.MaxY - R.MinY, R.MaxZ - R.MinZ);
    R.Line = R.Points.size() < 3 || !(std::fabs(R.Area) > 1e-9 * Size * Size);
    return R;
}

bool InsideOutline(const TOutlineAcross& O, const TAcross& Q) {
    bool In = false;
    const std::size_t N = O.Points.size();
    for (std::size_t I = 0, J = N - 1; I < N; J = I++) {
        const TAcross& A = O.Points[I];
        const TAcross& B = O.Points[J];
        if ((A[1] > Q[1]) != (B[1] > Q[1]) && Q[0] < A[0] + (B[0] - A[0]) * (Q[1] - A[1]) / (B[1] - A[1])) In = !In;
    }
    return In;
}

double DistanceToOutline(const TOutlineAcross& O, const TAcross& Q) {
    double Least = 1e300;
    const std::size_t N = O.Points.size();
    for (std::size_t I = 0; I < N; ++I) {
        const TAcross& A = O.Points[I];
        const TAcross& B = O.Points[(I + 1) % N];
        const double Dy = B[0] - A[0], Dz = B[1] - A[1], Length2 = Dy * Dy + Dz * Dz;
        double T = Length2 > 0 ? ((Q[0] - A[0]) * Dy + (Q[1] - A[1]) * Dz) / Length2 : 0;
        T = std::clamp(T, 0.0, 1.0);
        Least = std::min(Least, std::hypot(A[0] + T * Dy - Q[0], A[1] + T * Dz - Q[1]));
    }
    return Least;
}

// Inside the outline and further than Margin from it.
bool WellInside(const TOutlineAcross& O, const TAcross& Q, double Margin) {
    if (O.Line || Q[0] <= O.MinY + Margin || Q[0] >= O.MaxY - Margin || Q[1] <= O.MinZ + Margin || Q[1] >= O.MaxZ - Margin)
        return false;
    return InsideOutline(O, Q) && DistanceToOutline(O, Q) > Margin;
}

bool BoxesOverlap(const TOutlineAcross& A, const TOutlineAcross& B, double Margin) {
    return A.MaxY > B.MinY + Margin && B.MaxY > A.MinY + Margin && A.MaxZ > B.MinZ + Margin && B.MaxZ > A.MinZ + Margin;
}

// Whether the middles of two sides cross each other away from their ends.
bool SidesCross(const TAcross& P1, const TAcross& P2, const TAcross& Q1, const TAcross& Q2, double Margin) {
    auto Side = [Margin](const TAcross& A, const TAcross& B, const TAcross& C) {
        const double L = std::hypot(B[0] - A[0], B[1] - A[1]);
        if (!(L > 0)) return 0;
        const double D = ((B[0] - A[0]) * (C[1] - A[1]) - (B[1] - A[1]) * (C[0] - A[0])) / L;
        return D > Margin ? 1 : D < -Margin ? -1 : 0;
    };
    const int A = Side(Q1, Q2, P1), B = Side(Q1, Q2, P2), C = Side(P1, P2, Q1), D = Side(P1, P2, Q2);
    return A * B < 0 && C * D < 0;
}

// Whether two outlines with area share some of it: a corner of one, or a point just inside one of
// its sides, lies inside the other, or two sides cross. Outlines that only touch (a skeg drawn
// against the bottom it hangs from) share none.
bool OutlinesOverlap(const TOutlineAcross& A, const TOutlineAcross& B, double Margin) {
    if (A.Line || B.Line || !BoxesOverlap(A, B, Margin)) return false;
    for (const TAcross& Q : A.Points)
        if (WellInside(B, Q, Margin)) return true;
    for (const TAcross& Q : B.Points)
        if (WellInside(A, Q, Margin)) return true;
    // Points a little inside each side: outlines that coincide have no corner inside the other.
    auto InnerPointsInside = [Margin](const TOutlineAcross& O, const TOutlineAcross& Other) {
        const double Step = std::max(4 * Margin, 1e-3 * std::max(O.MaxY - O.MinY, O.MaxZ - O.MinZ));
        const double Turn = O.Area > 0 ? 1 : -1;
        const std::size_t N = O.Points.size();
        for (std::size_t I = 0; I < N; ++I) {
            const TAcross& P = O.Points[I];
            const TAcross& Q = O.Points[(I + 1) % N];
            const double L = std::hypot(Q[0] - P[0], Q[1] - P[1]);
            if (!(L > 0)) continue;
            const TAcross M{(P[0] + Q[0]) / 2 - Turn * (Q[1] - P[1]) / L * Step,
                            (P[1] + Q[1]) / 2 + Turn * (Q[0] - P[0]) / L * Step};
            if (WellInside(O, M, Step / 2) && WellInside(Other, M, Margin)) return true;
        }
        return false;
    };
    if (InnerPointsInside(A, B) || InnerPointsInside(B, A)) return true;
    const std::size_t N = A.Points.size(), M = B.Points.size();
    for (std::size_t I = 0; I < N; ++I)
        for (std::size_t J = 0; J < M; ++J)
            if (SidesCross(A.Points[I], A.Points[(I + 1) % N], B.Points[J], B.Points[(J + 1) % M], Margin)) return true;
    return false;
}

// How many points of the line L lie inside the outline O or on it.
int PointsCovered(const TOutlineAcross& L, const TOutlineAcross& O, double Margin) {
    if (O.Line) return 0;
    int Count = 0;
    for (const TAcross& Q : L.Points)
        if (Q[0] >= O.MinY - Margin && Q[0] <= O.MaxY + Margin && Q[1] >= O.MinZ - Margin && Q[1] <= O.MaxZ + Margin &&
            (InsideOutline(O, Q) || DistanceToOutline(O, Q) <= Margin))
            ++Count;
    return Count;
}

struct TSectionBodies {
    std::vector<std::vector<int>> Bodies;
    // Some body passes a station of the list without a section there: the sections of one station
    // are not the whole ship's section at that station.
    bool AtTheirOwnStations = false;
};

// The sections of the list grouped into the bodies they draw: a section belongs to the body of the
// nearest section along the length whose outline shares area with its own, and to that of one at its
// own station that does (a station drawn twice, a step). A section without area (a stem, the point a
// body ends in) belongs to the body whose nearest section covers the most of it. Each body lists its
// sections in the list's order.
TSectionBodies SectionBodies(const TPolylineList& List) {
    const int N = List.Count();
    std::vector<TOutlineAcross> Outlines;
    std::vector<double> Stations;
    TMBox Box = EmptyBox;
    for (int I = 0; I < N; ++I) {
        const TPolyline& P = *List.Items(I);
        Outlines.push_back(OutlineOf(P));
        Stations.push_back(P.GetStation());
        Box = UniteBoxes(Box, P.Extents());
    }
    if (N == 0) return {};
    const double Size = std::max({Box.Max.X - Box.Min.X, Box.Max.Y - Box.Min.Y, Box.Max.Z - Box.Min.Z});
    const double Tolerance = StationTolerancePerSize * Size;
    // The sections in order of station, in groups of one station.
    std::vector<int> Order(static_cast<std::size_t>(N));
    std::iota(Order.begin(), Order.end(), 0);
    std::stable_sort(Order.begin(), Order.end(), [&Stations](int A, int B) { return Stations[A] < Stations[B]; });
    std::vector<std::vector<int>> Groups;
    for (int I : Order) {
        if (Groups.empty() || Stations[I] - Stations[Groups.back().front()] > Tolerance) Groups.emplace_back();
        Groups.back().push_back(I);
    }
    std::vector<int> Parent(static_cast<std::size_t>(N));
    std::iota(Parent.begin(), Parent.end(), 0);
    auto Find = [&Parent](int I) {
        while (Parent[I] != I) I = Parent[I] = Parent[Parent[I]];
        return I;
    };
    auto Join = [&](int A, int B) { Parent[Find(A)] = Find(B); };
    const std::size_t G = Groups.size();
    for (std::size_t K = 0; K < G; ++K) {
        for (int A : Groups[K]) {
            if (Outlines[A].Line) {
                // The best cover among the nearest sections on either side that cover it at all.
                int Best = 0;
                std::vector<int> Covering;
                for (int Step : {-1, 1}) {
                    for (std::ptrdiff_t H = static_cast<std::ptrdiff_t>(K) + Step; H >= 0 && H < static_cast<std::ptrdiff_t>(G); H += Step) {
                        bool Found = false;
                        for (int B : Groups[static_cast<std::size_t>(H)]) {
                            const int Covered = PointsCovered(Outlines[A], Outlines[B], Tolerance);
                            if (Covered == 0) continue;
                            Found = true;
                            if (Covered > Best) Covering.clear();
                            if (Covered >= Best) {
                                Best = Covered;
                                Covering.push_back(B);
                            }
                        }
                        if (Found) break;
                    }
                }
                for (int B : Covering) Join(A, B);
                continue;
            }
            for (int B : Groups[K])
                if (B > A && OutlinesOverlap(Outlines[A], Outlines[B], Tolerance)) Join(A, B);
            for (std::size_t H = K + 1; H < G; ++H) {
                bool Found = false;
                for (int B : Groups[H]) {
                    // The line this body ends in is joined to it from the line's side.
                    if (Outlines[B].Line ? PointsCovered(Outlines[B], Outlines[A], Tolerance) > 0
                                         : OutlinesOverlap(Outlines[A], Outlines[B], Tolerance)) {
                        if (!Outlines[B].Line) Join(A, B);
                        Found = true;
                    }
                }
                if (Found) break;
            }
        }
    }
    // Each body's stations: the first and last, and every one it has a section at.
    std::map<int, std::vector<std::size_t>> StationsOf;
    for (std::size_t K = 0; K < G; ++K)
        for (int A : Groups[K]) {
            std::vector<std::size_t>& Own = StationsOf[Find(A)];
            if (Own.empty() || Own.back() != K) Own.push_back(K);
        }
    TSectionBodies R;
    // A body that begins or ends between the others' first and last stations (a pod or a keel bulb
    // drawn at some of the hull's stations) ends there: joined at each station, it would taper to
    // the next station beyond it, where it is not drawn.
    std::size_t First = G, Last = 0;
    for (const auto& [Root, Own] : StationsOf) {
        if (Own.back() - Own.front() + 1 != Own.size()) R.AtTheirOwnStations = true;
        First = std::min(First, Own.front());
        Last = std::max(Last, Own.back());
    }
    if (StationsOf.size() > 1)
        for (const auto& [Root, Own] : StationsOf)
            if (Own.front() != First || Own.back() != Last) R.AtTheirOwnStations = true;
    std::map<int, std::vector<int>> ByRoot;
    for (int I = 0; I < N; ++I) ByRoot[Find(I)].push_back(I);
    for (auto& [Root, Members] : ByRoot) R.Bodies.push_back(std::move(Members));
    std::sort(R.Bodies.begin(), R.Bodies.end(), [](const auto& A, const auto& B) { return A.front() < B.front(); });
    return R;
}

// The area of the prepared sections at station X, straight between them; 0 outside the body.
double AreaAt(const TSectionsSummary& S, double X) {
    double Best = 0;
    bool Inside = false;
    for (int I = 0; I < S.Count(); ++I) {
        const TSectionProperties& A = S.Items(I);
        if (A.Station == X) {
            Best = std::max(Best, A.Area);
            Inside = true;
        }
        if (I + 1 < S.Count()) {
            const TSectionProperties& B = S.Items(I + 1);
            if (A.Station < X && X < B.Station) {
                Best = std::max(Best, A.Area + (B.Area - A.Area) * (X - A.Station) / (B.Station - A.Station));
                Inside = true;
            }
        }
    }
    return Inside ? Best : 0;
}

// Where some bodies are dry, the note that the hull is wholly immersed says the wet part is.
void SayOnlyTheWetPartIsImmersed(std::string& Note) {
    const std::size_t At = Note.find(WhollyImmersedNote);
    if (At != std::string::npos) Note.replace(At, std::strlen(WhollyImmersedNote), WetPartImmersedNote);
}

void AddNotes(const std::string& Note, std::vector<std::string>& Notes) {
    std::size_t From = 0;
    while (From < Note.size()) {
        std::size_t To = Note.find("; ", From);
        if (To == std::string::npos) To = Note.size();
        const std::string One = Note.substr(From, To - From);
        if (!One.empty() && std::find(Notes.begin(), Notes.end(), One) == Notes.end()) Notes.push_back(One);
        From = To + 2;
    }
}

}  // namespace

TVolumeAndCentre TPolylineList::UnderwaterVolume(const TMPlane& Plane) {
    TSectionsSummary Summary(Plane);
    for (const auto& P : FItems) {
        TUnderwaterSectionIterator It(Plane, *P);
        TSectionProperties Section;
        SectionAreaProperties(It, Section);
        Section.Depth = UnderwaterSectionDraught(It);
        if (Section.Area == 0 && Section.Depth <= 0) Section.Depth = DrySectionDepth(Plane, *P);
        Section.Station = P->GetStation();
        SectionKeelBreadth(Plane, *P, Section);
        Summary.Add(Section);
    }
    TVolumeAndCentre R;
    Summary.VolumeAndCentroid(R);
    return R;
}

std::unique_ptr<TSectionsSummary> TPolylineList::SectionsSummary(const TMPlane& Plane) {
    auto Summary = TSectionsSummary::CreateForPlane(Plane);
    for (const auto& P : FItems) Summary->Add(SectionRecord(Plane, *P));
    // The pass prepares the records; its figures are not wanted here.
    THydrostaticsData Scratch;
    Summary->CheckSpacing(false);
    Summary->Hydrostatics(Scratch);
    Summary->CheckSpacing(true);
    return Summary;
}

void TPolylineList::HydrostaticSummary(const TMPlane& Plane, THydrostaticsData& R) {
    // Several bodies (the hulls of a catamaran, a skeg or a pod drawn as sections of their own) drawn
    // at stations of their own are each integrated along their own length, and their figures add up:
    // joined at each station, a body missing from a station it passes would count for nothing there.
    // Bodies that all have a section at every station they pass are joined at each station.
    const TSectionBodies Found = SectionBodies(*this);
    const std::vector<std::vector<int>>& Bodies = Found.Bodies;
    if (Bodies.size() < 2 || !Found.AtTheirOwnStations) {
        SectionsSummary(Plane)->Hydrostatics(R);
        return;
    }
    std::vector<std::unique_ptr<TSectionsSummary>> Wet;
    std::vector<THydrostaticsData> Figures;
    std::vector<const std::vector<int>*> WetBodies;
    auto BodySummary = [this, &Plane](const std::vector<int>& Body) {
        auto Summary = TSectionsSummary::CreateForPlane(Plane);
        for (int I : Body) Summary->Add(SectionRecord(Plane, *FItems[static_cast<std::size_t>(I)]));
        return Summary;
    };
    for (const std::vector<int>& Body : Bodies) {
        auto Summary = BodySummary(Body);
        THydrostaticsData F = R;
        F.Note.clear();
        // Whether the sections lie close enough together is judged against the whole, below.
        Summary->CheckSpacing(false);
        Summary->Hydrostatics(F);
        const TBodySums& S = Summary->Sums();
        if (!(S.Body.Volume > 0)) {
            // A section with area under the water and no other of its body: no length to integrate it
            // over, which the sections joined at their stations have.
            if (Summary->Count() == 1 && Summary->Items(0).Area > 0) {
                SectionsSummary(Plane)->Hydrostatics(R);
                return;
            }
            continue;
        }
        Wet.push_back(std::move(Summary));
        Figures.push_back(std::move(F));
        WetBodies.push_back(&Body);
    }
    if (Wet.empty()) {
        SectionsSummary(Plane)->Hydrostatics(R);
        return;
    }
    if (Wet.size() == 1) {
        // One body in the water: its figures are the whole's, judged as they are when it is alone.
        THydrostaticsData F = R;
        F.Note.clear();
        BodySummary(*WetBodies.front())->Hydrostatics(F);
        // The others are dry: what is wholly under water is not the whole hull.
        SayOnlyTheWetPartIsImmersed(F.Note);
        R = F;
        return;
    }
    TBodySums Whole;
    double Mx = 0, My = 0, Mz = 0;
    std::vector<double> Stations;
    for (const auto& Summary : Wet) {
        const TBodySums& S = Summary->Sums();
        Whole.Box = UniteBoxes(Whole.Box, S.Box);
        Whole.Body.Volume += S.Body.Volume;
        Mx += S.Body.Volume * S.Body.X;
        My += S.Body.Volume * S.Body.Y;
        Mz += S.Body.Volume * S.Body.Z;
        Whole.Aw += S.Aw;
        Whole.AwX += S.AwX;
        Whole.AwXX += S.AwXX;
        Whole.AwY += S.AwY;
        Whole.AwYY += S.AwYY;
        Whole.Wetted += S.Wetted;
        Whole.KeelDraught = std::max(Whole.KeelDraught, S.KeelDraught);
        for (int I = 0; I < Summary->Count(); ++I) Stations.push_back(Summary->Items(I).Station);
    }
    Whole.Body.X = Mx / Whole.Body.Volume;
    Whole.Body.Y = My / Whole.Body.Volume;
    Whole.Body.Z = Mz / Whole.Body.Volume;
    // The largest section of the whole: the bodies' sections at one station add up.
    for (double X : Stations) {
        double Area = 0;
        for (const auto& Summary : Wet) Area += AreaAt(*Summary, X);
        Whole.MaxArea = std::max(Whole.MaxArea, Area);
    }
    R.Note.clear();
    R.WaterPlane = Plane;
    R.MinCorner = Whole.Box.Min;
    R.MaxCorner = Whole.Box.Max;
    HydrostaticsFromSums(Plane, Whole, R);
    if (Wet.size() < Bodies.size()) SayOnlyTheWetPartIsImmersed(R.Note);
    // What a body's figures are not sure of, the whole's are not either, where the body's share of
    // them is large enough to move them by a thousandth; one body under the water does not put the
    // whole under it.
    THydrostaticsData Immersed;
    SetWhollyImmersed(Immersed);
    std::vector<std::string> Notes;
    AddNotes(R.Note, Notes);
    for (std::size_t K = 0; K < Wet.size(); ++K) {
        THydrostaticsData& F = Figures[K];
        const std::string Spacing = Wet[K]->SpacingNotes(F, R);
        if (!Spacing.empty()) F.Note += (F.Note.empty() ? "" : "; ") + Spacing;
        std::vector<std::string> Own;
        AddNotes(F.Note, Own);
        for (const std::string& One : Own)
            if (One != Immersed.Note && std::find(Notes.begin(), Notes.end(), One) == Notes.end()) Notes.push_back(One);
    }
    R.Note.clear();
    for (const std::string& One : Notes) R.Note += (R.Note.empty() ? "" : "; ") + One;
    NameWettedAreaUnderUnsureWaterline(R);
}

TVolumeAndCentre TPolylineList::SectionsVolume() {
    // Each body drawn at stations of its own is integrated along its own length, as in the
    // hydrostatics, and the volumes add up: joined at each station, a body missing from a station it
    // passes would count for nothing there (two tanks side by side gave the volume of one).
    auto BodyVolume = [this](const std::vector<int>* Body) {
        TSectionsSummary Summary;
        const int Count = Body ? static_cast<int>(Body->size()) : static_cast<int>(FItems.size());
        for (int K = 0; K < Count; ++K) {
            TPolyline& P = *FItems[static_cast<std::size_t>(Body ? (*Body)[static_cast<std::size_t>(K)] : K)];
            const auto It = P.Iterator();
            TSectionProperties Section;
            SectionAreaProperties(*It, Section);
            Section.Station = P.GetStation();
            Section.Depth = 1.0;
            Summary.Add(Section);
        }
        TVolumeAndCentre R;
        Summary.VolumeAndCentroid(R);
        return R;
    };
    const TSectionBodies Found = SectionBodies(*this);
    if (Found.Bodies.size() < 2 || !Found.AtTheirOwnStations) return BodyVolume(nullptr);
    TVolumeAndCentre Whole;
    double Mx = 0, My = 0, Mz = 0;
    for (const std::vector<int>& Body : Found.Bodies) {
        const TVolumeAndCentre V = BodyVolume(&Body);
        Whole.Volume += V.Volume;
        Mx += V.Volume * V.X;
        My += V.Volume * V.Y;
        Mz += V.Volume * V.Z;
    }
    if (Whole.Volume != 0) {
        Whole.X = Mx / Whole.Volume;
        Whole.Y = My / Whole.Volume;
        Whole.Z = Mz / Whole.Volume;
    }
    return Whole;
}

}  // namespace sarnova
