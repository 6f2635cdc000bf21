#include "exchange/IoIges.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <filesystem>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "document/GBSpline.h"
#include "document/GPline.h"
#include "document/GeometryList.h"
#include "document/GeometryQuery.h"
#include "document/Settings.h"
#include "entities/GArc.h"
#include "entities/GBSurf.h"
#include "entities/GCircle.h"
#include "entities/GMesh.h"
#include "entities/GPlane.h"
#include "exchange/IGESEntities.h"
#include "exchange/IGESFile.h"
#include "exchange/ExchangeText.h"
#include "exchange/ExportItems.h"
#include "exchange/IoImport.h"
#include "foundation/TextUtils.h"
#include "foundation/Console.h"
#include "foundation/Errors.h"
#include "foundation/LargeBlocks.h"
#include "foundation/Plane.h"
#include "foundation/PolyList.h"
#include "naval/CalcSections.h"
#include "platform/LoginName.h"
#include "surfaces/Gregory.h"
#include "surfaces/SurfaceList.h"

namespace sarnova {

namespace {

// A X B, right-handed.
TMVector Cross(const TMVector& A, const TMVector& B) { return VectorCross(B, A); }

// The document's design unit expressed in the file's unit; user-defined units carry no scale.
double FileUnitsPerDesignUnit(TIGESUnits Units) {
    return Units == iuUserDefined ? 1.0 : MetresPerDesignUnit() / IGESUnitMetres(Units);
}

// The unit a unit name gives: the short names of the unit flags and the words writers spell out in
// their place ("MILLIMETER", "FEET"); nullopt for any other name.
std::optional<TIGESUnits> UnitOfName(const std::string& Given) {
    const std::string Name = UpperCase(Trim(Given));
    if (Name.empty()) return std::nullopt;
    for (int U = iuInches; U <= iuMicroinches; ++U)
        if (U != iuUserDefined && IGESUnitName(static_cast<TIGESUnits>(U)) == Name) return static_cast<TIGESUnits>(U);
    static const std::pair<const char*, TIGESUnits> Words[] = {
        {"INCH", iuInches}, {"INCHES", iuInches}, {"MILLIMETER", iuMillimetres}, {"MILLIMETRE", iuMillimetres},
        {"MILLIMETERS", iuMillimetres}, {"MILLIMETRES", iuMillimetres}, {"FOOT", iuFeet}, {"FEET", iuFeet},
        {"MILE", iuMiles}, {"MILES", iuMiles}, {"METER", iuMetres}, {"METRE", iuMetres}, {"METERS", iuMetres},
        {"METRES", iuMetres}, {"KILOMETER", iuKilometres}, {"KILOMETRE", iuKilometres}, {"KILOMETERS", iuKilometres},
        {"KILOMETRES", iuKilometres}, {"MILS", iuMils}, {"MICRON", iuMicrons}, {"MICRONS", iuMicrons},
        {"MICROMETER", iuMicrons}, {"MICROMETRE", iuMicrons}, {"MICROMETERS", iuMicrons}, {"MICROMETRES", iuMicrons},
        {"CENTIMETER", iuCentimetres}, {"CENTIMETRE", iuCentimetres}, {"CENTIMETERS", iuCentimetres},
        {"CENTIMETRES", iuCentimetres}, {"MICROINCH", iuMicroinches}, {"MICROINCHES", iuMicroinches}};
    for (const auto& [Word, U] : Words)
        if (Name == Word) return U;
    return std::nullopt;
}

// Whether the file's unit comes from its unit name rather than its flag: flag 3 (the unit is named) or
// a flag that names no unit. Our own exports in a unit without a flag are written as flag 3 without a
// name and keep the document's unit.
bool UnitFromName(const TIGESGlobalSection& G) {
    return G.Units == iuUserDefined && !(G.UnitsFlag == 3 && Trim(G.UnitsName).empty());
}

// The unit a file's coordinates are in: its flag's, or for flag 3 or a flag naming no unit the unit its
// name gives. A name that gives none is taken as millimetres, the unit most writers mean, and a flag
// naming no unit without a name as inches, the unit IGES gives a file that names none: as other
// readers take them. User-defined, the coordinates taken as they are, for our own exports without a
// unit.
TIGESUnits ImportedUnits(const TIGESGlobalSection& G) {
    if (G.Units != iuUserDefined) return G.Units;
    if (!UnitFromName(G)) return iuUserDefined;
    if (Trim(G.UnitsName).empty()) return iuInches;
    return UnitOfName(G.UnitsName).value_or(iuMillimetres);
}

// The unit in words, for the console.
const char* UnitWords(TIGESUnits U) {
    switch (U) {
        case iuInches: return "inches";
        case iuMillimetres: return "millimetres";
        case iuFeet: return "feet";
        case iuMiles: return "miles";
        case iuMetres: return "metres";
        case iuKilometres: return "kilometres";
        case iuMils: return "mils";
        case iuMicrons: return "microns";
        case iuCentimetres: return "centimetres";
        case iuMicroinches: return "microinches";
        default: return "the document's unit";
    }
}

class TIgesWriter {
public:
    explicit TIgesWriter(TIGESFile& AFile)
        : F(AFile), Scale(MatrixScaling(AFile.Scale, AFile.Scale, AFile.Scale)), Scaled(AFile.Scale != 1.0) {}

    // False for an object IGES export has no form for.
    bool Object(const TGeometryQueryItem& Item) {
        if (auto* S = Item.As<TBSpline>()) Spline(*S);
        else if (auto* P = Item.As<TPolyline>()) Polyline(*P);
        else if (auto* Pl = Item.As<TPlane>()) Plane(Pl->Plane());
        else if (auto* A = Item.As<TArc>()) ArcOrCircle(*A);
        else if (auto* C = Item.As<TCircle>()) ArcOrCircle(*C);
        else if (auto* G = Item.As<TGregorySurface>()) Mesh(*G->CreateMeshSized(50, 50));
        else if (auto* L = AsPolylineList(Item)) {
            for (int I = 0; I < L->Count(); ++I) Curve(*L->Items(I));
        } else if (auto* B = Item.As<TBSplineSurface>()) Surface(*B);
        else if (auto* M = Item.As<TMesh>()) Mesh(*M);
        else if (auto* SL = AsSurfaces(Item)) {
            for (int I = 0; I < SL->Count(); ++I)
                if (TBSplineSurface* B = SL->BSplineSurface(I)) Surface(*B);
        } else {
            return false;
        }
        return true;
    }

private:
    static TPolylineList* AsPolylineList(const TGeometryQueryItem& Item) {
        if (auto* L = Item.As<TPolylineList>()) return L;
        if (auto* L = Item.As<TCalculationSections>()) return L;
        return Item.As<TBSplineList>();
    }
    static TSurfaces* AsSurfaces(const TGeometryQueryItem& Item) {
        if (auto* L = Item.As<TBSplineSurfaces>()) return L;
        return Item.As<TBSplineSurfaceList>();
    }

    template <class T>
    T& Add() {
        return static_cast<T&>(*F.Add(std::make_unique<T>()));
    }

    // A list's B-spline items stay B-splines.
    void Curve(TPolyline& P) {
        if (auto* S = dynamic_cast<TBSpline*>(&P)) Spline(*S);
        else Polyline(P);
    }

    void Spline(const TBSpline& S) {
        if (Scaled) Add<TIGESEntity126>().SetSpline(*S.Transformed(Scale));
        else Add<TIGESEntity126>().SetSpline(S);
    }

    void Polyline(const TPolyline& P) {
        if (Scaled) Add<TIGESEntity106>().SetPolyline(*P.Transformed(Scale));
        else Add<TIGESEntity106>().SetPolyline(P);
    }

    void Plane(TMPlane P) {
        P.Distance *= F.Scale;
        Add<TIGESEntity108>().SetPlane(P);
    }

    // A matrix entity placing the arc's plane, then the arc in that plane about the origin.
    void PlacedArc(TMVector Centre, TMVector X, TMVector Y, const TMVector& Start, const TMVector& End) {
        // Numbers that are only rounding noise are written as 0, so that the arc read back gives the
        // same file again.
        const double Radius = VectorLength(VectorFromTo(Centre, Start));
        X = WithoutNoise(X, 1.0);
        Y = WithoutNoise(Y, 1.0);
        Centre = WithoutNoise(Centre, Radius + VectorLength(Centre));
        const TMMatrix M = MatrixFromAxes(X, Y, WithoutNoise(Cross(X, Y), 1.0), Centre);
        const TMMatrix Inverse = MatrixInverse(M);
        Add<TIGESEntity124>().SetMatrix(M);
        const int MatrixDE = 2 * F.Count() - 1;
        auto& A = Add<TIGESEntity100>();
        A.StartPoint = TRPoint(WithoutNoise(MatrixTransformPoint(Inverse, Start), Radius));
        A.EndPoint = TRPoint(WithoutNoise(MatrixTransformPoint(Inverse, End), Radius));
        A.Centre = TRPoint(WithoutNoise(MatrixTransformPoint(Inverse, Centre), Radius));
        A.TransformationMatrix = MatrixDE;
        A.EncodeParameters();
    }

    TMVector Place(const TMVector& V) const { return Scaled ? MatrixTransformPoint(Scale, V) : V; }

    void Arc(const TArc& A) {
        const TMArc Frame = A.Frame();
        PlacedArc(Place(Frame.Centre), Frame.XAxis, Frame.YAxis, Place(A.GetPoint(0)->Vector()),
                  Place(A.GetPoint(2)->Vector()));
    }

    void Circle(const TCircle& C) {
        const TMCircle Frame = C.Frame();
        const TMVector Start = Place(VectorAdd(Frame.Centre, VectorScale(Frame.XAxis, Frame.Radius)));
        PlacedArc(Place(Frame.Centre), Frame.XAxis, Frame.YAxis, Start, Start);
    }

    // An arc or a circle read from a file and not changed since is written with the values it was
    // read with, carried into this file's unit if that differs, so that a file read and written again
    // gives the same records; working its plane out again from its points would move them in the
    // last digits.
    template <class Shape>
    void ArcOrCircle(const Shape& Given) {
        const std::optional<TPlacedArcValues> Read = Given.PlacedValues(TPlacedArcFormat::IGES);
        if (!Read) {
            if constexpr (std::is_same_v<Shape, TArc>) Arc(Given);
            else Circle(Given);
            return;
        }
        const double K = F.Scale / Read->UnitsPerDesignUnit;
        const auto InUnit = [&](double V) { return K == 1 ? V : V * K; };
        TMMatrix M = Read->Placement;
        for (int R = 0; R < 3; ++R) M[R][3] = InUnit(M[R][3]);
        Add<TIGESEntity124>().SetMatrix(M);
        const int MatrixDE = 2 * F.Count() - 1;
        auto& A = Add<TIGESEntity100>();
        const double Z = InUnit(Read->Centre.Z);
        A.Centre = TRPoint(TMVector{InUnit(Read->Centre.X), InUnit(Read->Centre.Y), Z});
        A.StartPoint = TRPoint(TMVector{InUnit(Read->Start.X), InUnit(Read->Start.Y), Z});
        A.EndPoint = TRPoint(TMVector{InUnit(Read->End.X), InUnit(Read->End.Y), Z});
        A.TransformationMatrix = MatrixDE;
        A.EncodeParameters();
    }

    void Surface(const TBSplineSurface& Given) {
        const std::unique_ptr<TBSplineSurface> Equivalent = WritableEquivalent(Given);
        const TBSplineSurface& S = Equivalent ? *Equivalent : Given;
        if (Scaled) Add<TIGESEntity128>().SetSurface(*S.CreateTransformed(Scale));
        else Add<TIGESEntity128>().SetSurface(S);
    }

    // A bilinear B-spline surface through the mesh points.
    void Mesh(const TMesh& M) {
        TBSplineSurface S(M.NumU(), M.NumV());
        S.TMesh::Assign(M);
        S.SetOrderU(2);
        S.SetOrderV(2);
        S.UpdateKnots();
        Surface(S);
    }

    TIGESFile& F;
    TMMatrix Scale;
    bool Scaled;
};

class TIgesReader {
public:
    TIgesReader(TIGESFile& AFile, TImportedEntities& AEntities) : F(AFile), Entities(AEntities) {}

    void Run() {
        const double S = 1.0 / FileUnitsPerDesignUnit(ImportedUnits(F.GlobalSection));
        Scale = MatrixScaling(S, S, S);
        Scaled = S != 1.0;
        UnitScale = S;
        const std::unordered_set<int> ParameterCurves = ParameterSpaceCurves();
        const std::unordered_set<int> DefiningCurves = SurfaceDefiningCurves(ParameterCurves);
        Placements = MemberPlacements();
        // Composites that model-space composites list: each comes in as part of them, not on its own
        // as well, so that what it holds comes in once more than on its own, however deep it is
        // nested (as a member of one composite does). Whether a composite listing it came in is
        // known after that composite's turn: it is converted then, when none did.
        const std::unordered_map<int, std::vector<int>> Listers = CompositeMembers(ParameterCurves, DefiningCurves);
        const std::vector<int> LastRead = LastStepReading(Listers);
        const std::vector<std::size_t> Needed = RecordsNeededAfter(LastRead);
        // The entities a step after their own reads, in the order of the last step that does.
        std::vector<int> ReadLater;
        for (int J = 0; J < F.Count(); ++J)
            if (LastRead[static_cast<std::size_t>(J)] > J) ReadLater.push_back(J);
        std::stable_sort(ReadLater.begin(), ReadLater.end(), [&](int A, int B) {
            return LastRead[static_cast<std::size_t>(A)] < LastRead[static_cast<std::size_t>(B)];
        });
        auto NextLater = ReadLater.begin();
        FMembers.clear();
        FRead.clear();
        CameIn.assign(static_cast<std::size_t>(F.Count()), false);
        // The nested composites by directory entry: 0 while waiting, 1 in a composite that came in,
        // 2 converted on their own.
        std::unordered_map<int, char> Nested;
        std::vector<int> Waiting;
        for (int I = 0; I < F.Count(); ++I) {
            // What the entities converted so far alone read is given back, their records and the
            // entities themselves: the file's text, the file's entities and the document's entities
            // are not held whole side by side.
            if (I > 0) {
                const int Done = I - 1;
                F.ReleaseParameterRecordsBefore(Needed[static_cast<std::size_t>(Done)]);
                if (LastRead[static_cast<std::size_t>(Done)] == Done) F.ReleaseEntity(Done);
                for (; NextLater != ReadLater.end() && LastRead[static_cast<std::size_t>(*NextLater)] == Done; ++NextLater)
                    F.ReleaseEntity(*NextLater);
            }
            TIGESEntity& E = *F.Items(I);
            if (ParameterCurves.contains(E.DirectorySequence)) {
                Skipped.Add("parameter-space curve");
                continue;
            }
            if (DefiningCurves.contains(E.DirectorySequence)) {
                Skipped.Add("curve defining a surface");
                continue;
            }
            if (Listers.contains(E.DirectorySequence)) {
                Nested.emplace(E.DirectorySequence, 0);
                Waiting.push_back(E.DirectorySequence);
                continue;
            }
            Convert(E);
        }
        // A composite listing a nested one came in (1), did not (0), or is not settled yet (-1).
        const auto Listed = [&](int DE) {
            const auto Found = Nested.find(DE);
            if (Found == Nested.end() || Found->second == 2) return CameInAt(DE) ? 1 : 0;
            return Found->second == 1 ? 1 : -1;
        };
        // Outermost first: a writer puts the composites that list others after them.
        for (bool Settled = true; Settled;) {
            Settled = false;
            for (auto At = Waiting.rbegin(); At != Waiting.rend(); ++At) {
                char& State = Nested[*At];
                if (State != 0) continue;
                int Outcome = 0;
                for (const int L : Listers.at(*At)) {
                    const int Of = Listed(L);
                    Outcome = Of == 1 ? 1 : std::min(Outcome, Of);
                    if (Outcome == 1) break;
                }
                if (Outcome < 0) continue;
                Settled = true;
                State = Outcome == 1 ? 1 : 2;
                if (State == 2) Convert(*F.EntityByDE(*At));
            }
        }
        // Those left list one another in a loop, or are listed only by such: none came in.
        for (const int DE : Waiting)
            if (char& State = Nested[DE]; State == 0) {
                State = 2;
                Convert(*F.EntityByDE(DE));
            }
        for (const auto& [DE, State] : Nested) NestedIn += State == 1;
        CountMembersAgain();
    }

    TSkippedKinds Skipped;
    // Rational B-spline curves, come in as polylines through points on them.
    int RationalCurves = 0;
    // Periodic B-spline curves whose range runs on round their seam, drawn on their knots alone.
    int CutAtSeam = 0;
    // Those of the rational curves that jump, and the polylines their pieces come in as.
    int RationalJumps = 0;
    int RationalJumpPieces = 0;
    // Rational B-spline surfaces, come in as meshes through points on them.
    int RationalSurfaces = 0;
    // Bounded and trimmed surfaces and B-rep faces whose surface comes in whole, without their bounds.
    TSkippedKinds Unbounded;
    // Curves that came in on their own and as (part of) members of composite curves that came in,
    // by the number of times they are in the document: MembersAgain[K] curves are there K times (K
    // from 2 on; 2 for a curve in one composite, listed once).
    std::map<long long, int> MembersAgain;
    // Composite curves that came in as part of the composites listing them, not on their own.
    int NestedIn = 0;
    // Composite curves that came in with members that do not meet, farther apart than the file's
    // resolution; the widest such gap (in the file's unit) and the composite it is in.
    int GapComposites = 0;
    double WidestGap = 0;
    int WidestGapAt = 0;

private:
    // Converts one entity of the file into the document's entities, or names it as left out.
    void Convert(TIGESEntity& E) {
        // The file lacks records of its parameters, or its entry or a value is damaged: the console
        // has named it.
        if (!E.Damage.empty()) {
            Skipped.Add(DamagedName(E.EntityType) + (E.RecordsMissing ? " whose parameter records are missing" : " whose records are damaged"));
            return;
        }
        const std::size_t Before = Entities.size();
        try {
            if ((E.EntityType == 143 || E.EntityType == 144 || E.EntityType == 510) && BaseSurfaceImported(E)) {
                Unbounded.Add(KindName(E.EntityType));
                return;
            }
            Reading = ShownKindName(E.EntityType);
            const auto Placed = Placements.empty() ? Placements.end() : Placements.find(E.DirectorySequence);
            Placement = Placed == Placements.end() ? nullptr : &Placed->second;
            if (!Entity(E)) Skipped.Add(KindName(E.EntityType));
            if (Entities.size() > Before) CameIn[static_cast<std::size_t>((E.DirectorySequence - 1) / 2)] = true;
            // Values kept for a member whose turn did not take them are dropped; a composite
            // after this one reads the member's records again itself.
            F.TakeKeptValues(E);
        } catch (const EIGESDamagedRecords& Err) {
            // It is one of those (a value found not to be a number as it was read), or a member or
            // matrix it reads is.
            Entities.resize(Before);
            if (!E.Damage.empty()) {
                Skipped.Add(DamagedName(E.EntityType) + " whose records are damaged");
            } else {
                Skipped.Add(ShownOrKindName(E.EntityType) +
                            (Err.Missing ? " reading an entity whose parameter records are missing" : " reading an entity whose records are damaged"));
                // Named by place too, the first of them: the damaged entity itself was named.
                if (GConsole && ++DependentsNamed <= 20)
                    GConsole->WriteLine(F.SourceName + ": directory entry " + std::to_string(E.DirectorySequence) + " (type " +
                                        std::to_string(E.EntityType) + ") is left out: it reads directory entry " +
                                        std::to_string(Err.Entry) + ", which cannot be read");
            }
            F.TakeKeptValues(E);
        } catch (const EIGESCompositeMember& Err) {
            // The one composite is left out and named; its members come in on their own.
            Skipped.Add(std::string("composite curve (type 102)") +
                        (Err.MemberType == 0 ? std::string(" in a loop of members")
                                             : " with a " + KindName(Err.MemberType) + " member"));
            F.TakeKeptValues(E);
        } catch (const EIGESReleased&) {
            throw;
        } catch (const EInOutError&) {
            // The file itself cannot be read (changed while it was read).
            throw;
        } catch (const EError& Err) {
            // Parameters that make no entity of their type (a count past the values, a member that
            // is no directory entry): that entity is damaged. It is named and left out, with what
            // it gave already; the rest of the file comes in. Messages of the entity classes that
            // do not say where they arose are given the file and the entity's place.
            Entities.resize(Before);
            std::string Message = Err.what();
            if (Message.find("directory entry") == std::string::npos || Message.find(F.SourceName) == std::string::npos)
                Message = F.SourceName + ": directory entry " + std::to_string(E.DirectorySequence) + " (type " +
                          std::to_string(E.EntityType) + "): " + Message;
            if (GConsole) GConsole->WriteLine(PrintableText(Message, 300));
            Skipped.Add(DamagedName(E.EntityType) + " whose records are damaged");
            F.TakeKeptValues(E);
        }
    }

    // How often the curves that came in on their own are in the document as well: in the polyline of
    // each composite that came in listing them, as often as it lists them, and in each copy of a
    // composite that holds such a composite, however deep.
    void CountMembersAgain() {
        if (MemberOf.empty()) return;
        std::unordered_map<int, std::vector<int>> Listing;
        for (const auto& [Inner, Outer] : NestedOf) Listing[Inner].push_back(Outer);
        // Copies of each composite: once when it came in on its own, and once for each copy of each
        // listing of it. Worked out depth first without recursion; a loop of composites is not gone
        // round (none of them comes in).
        std::unordered_map<int, long long> Copies;
        std::unordered_set<int> Open;
        const auto CopiesOf = [&](int Start) {
            if (const auto Found = Copies.find(Start); Found != Copies.end()) return Found->second;
            std::vector<std::pair<int, std::size_t>> Stack{{Start, 0}};
            std::vector<long long> Sum{CameInAt(Start) ? 1 : 0};
            Open.insert(Start);
            while (!Stack.empty()) {
                const int DE = Stack.back().first;
                const auto Up = Listing.find(DE);
                bool Deeper = false;
                for (std::size_t& Next = Stack.back().second; Up != Listing.end() && Next < Up->second.size(); ++Next) {
                    const int Outer = Up->second[Next];
                    if (const auto Found = Copies.find(Outer); Found != Copies.end()) {
                        Sum.back() += Found->second;
                        continue;
                    }
                    if (Open.contains(Outer)) continue;
                    Deeper = true;
                    Stack.emplace_back(Outer, 0);
                    Sum.push_back(CameInAt(Outer) ? 1 : 0);
                    Open.insert(Outer);
                    break;
                }
                if (Deeper) continue;
                Copies[DE] = Sum.back();
                Open.erase(DE);
                Stack.pop_back();
                Sum.pop_back();
            }
            return Copies[Start];
        };
        std::unordered_map<int, long long> Again;
        for (const auto& [Member, Composite] : MemberOf)
            if (CameInAt(Member)) Again[Member] += CopiesOf(Composite);
        for (const auto& [Member, Times] : Again)
            if (Times > 0) ++MembersAgain[Times + 1];
    }

    // Asked of entities given back too: their place alone tells.
    bool CameInAt(int DE) const {
        return DE >= 1 && DE % 2 == 1 && (DE - 1) / 2 < F.Count() && CameIn[static_cast<std::size_t>((DE - 1) / 2)];
    }

    // Curves in a surface's parameter space (u, v), not in model space: those a curve on a surface
    // (142), a boundary (141) or a loop (508) names as parameter-space curves, those whose use flag
    // says so, and the members of composite curves among them, whatever their own flags. An entity a
    // model-space composite or curve on a surface also uses stays a model-space curve.
    std::unordered_set<int> ParameterSpaceCurves() const {
        std::vector<int> Roots, ModelRoots;
        // Whether a damaged entity may have named (u, v) curves that cannot be told now.
        bool Unnamed = false;
        for (int I = 0; I < F.Count(); ++I) {
            const TIGESEntity& E = *F.Items(I);
            if (E.Status.EntityUse == 5 && IsCurve(E.EntityType)) Roots.push_back(E.DirectorySequence);
            // An entity of a type that cannot be read may have been any that names (u, v) curves.
            Unnamed = Unnamed || (E.EntityType == 0 && !E.Damage.empty());
            if (E.EntityType == 142) {
                const std::vector<double>& P = ReadOnce(E, 5);
                if (P.size() > 3) Roots.push_back(Pointer(P[3]));
                if (P.size() > 4) ModelRoots.push_back(Pointer(P[4]));
                // A damaged curve on a surface still names its (u, v) curve where that can be read;
                // else every curve its records name is taken as in (u, v).
                if (!E.Damage.empty()) {
                    const std::vector<std::optional<int>> V = ValuesOfDamaged(E);
                    if (V.size() > 3 && V[3]) Roots.push_back(*V[3]);
                    else Unnamed = true;
                }
            }
            if (E.EntityType == 141) {
                BoundaryParameterCurves(E, Roots, ModelRoots);
                if (!E.Damage.empty()) {
                    std::vector<int> Unused;
                    BoundaryParameterCurves(ReadablePart(ValuesOfDamaged(E)), Roots, Unused);
                    Unnamed = true;
                }
            }
            if (E.EntityType == 508) {
                if (E.Damage.empty()) try {
                    LoopParameterCurves(E, Roots);
                } catch (const EIGESDamagedRecords&) {
                    // Named, and left out in its turn.
                }
                if (!E.Damage.empty()) {
                    LoopParameterCurves(ReadablePart(ValuesOfDamaged(E)), Roots);
                    Unnamed = true;
                }
            }
        }
        std::unordered_set<int> Parameter = CompositeClosure(Roots, true);
        for (const int DE : Parameter) {
            const TIGESEntity* E = F.EntityByDE(DE);
            Unnamed = Unnamed || (E && E->EntityType == 102 && !E->Damage.empty());
        }
        // A (u, v) curve the damage hid: a curve that depends on another entity, which no entity that
        // can be read names. It is taken as one of the lost (u, v) curves, not brought into the model.
        if (Unnamed) {
            std::unordered_set<int> Named;
            for (int I = 0; I < F.Count(); ++I) {
                const TIGESEntity& E = *F.Items(I);
                if (!E.Damage.empty()) continue;
                for (const std::optional<int>& V : ValuesOfDamaged(E))
                    if (V) Named.insert(*V);
            }
            std::vector<int> Hidden;
            for (int I = 0; I < F.Count(); ++I) {
                const TIGESEntity& E = *F.Items(I);
                if ((E.Status.Subordinate & 1) && IsCurve(E.EntityType) && !Named.contains(E.DirectorySequence)) Hidden.push_back(E.DirectorySequence);
            }
            for (const int DE : CompositeClosure(Hidden, true)) Parameter.insert(DE);
        }
        // Nothing to keep out: the composites' members need not be walked.
        if (Parameter.empty()) return Parameter;
        for (int I = 0; I < F.Count(); ++I) {
            const TIGESEntity& E = *F.Items(I);
            if (E.EntityType == 102 && !Parameter.contains(E.DirectorySequence)) ModelRoots.push_back(E.DirectorySequence);
        }
        for (const int DE : CompositeClosure(ModelRoots)) Parameter.erase(DE);
        return Parameter;
    }

    // Curves that only define a surface this import does not read: the rails of a ruled surface
    // (118), the axis and generatrix of a surface of revolution (120), the directrix of a tabulated
    // cylinder (122), and the members of composites among them. They are the surface's, not curves of
    // the model: the directrix of a trimmed cylinder reaches out past the face. One that a model-space
    // composite or a curve on a surface (its model-space curve) also uses stays.
    std::unordered_set<int> SurfaceDefiningCurves(const std::unordered_set<int>& Parameter) const {
        std::vector<int> Roots, ModelRoots;
        for (int I = 0; I < F.Count(); ++I) {
            const TIGESEntity& E = *F.Items(I);
            const int Count = E.EntityType == 118 || E.EntityType == 120 ? 2 : E.EntityType == 122 ? 1 : 0;
            if (Count > 0 && E.Damage.empty()) try {
                const std::vector<double> P = E.ReadParameters(Count + 1);
                for (int K = 1; K <= Count && K < static_cast<int>(P.size()); ++K) Roots.push_back(Pointer(P[K]));
            } catch (const EIGESDamagedRecords&) {
            }
            if (E.EntityType == 142) {
                const std::vector<double>& P = ReadOnce(E, 5);
                if (P.size() > 4) ModelRoots.push_back(Pointer(P[4]));
            }
            if (E.EntityType == 141) {
                std::vector<int> Unused;
                BoundaryParameterCurves(E, Unused, ModelRoots);
            }
        }
        std::unordered_set<int> Defining = CompositeClosure(Roots);
        for (const int DE : Parameter) Defining.erase(DE);
        if (Defining.empty()) return Defining;
        for (int I = 0; I < F.Count(); ++I) {
            const TIGESEntity& E = *F.Items(I);
            if (E.EntityType == 102 && !Defining.contains(E.DirectorySequence) && !Parameter.contains(E.DirectorySequence))
                ModelRoots.push_back(E.DirectorySequence);
        }
        for (const int DE : CompositeClosure(ModelRoots)) Defining.erase(DE);
        std::erase_if(Defining, [&](int DE) {
            const TIGESEntity* E = F.EntityByDE(DE);
            return !E || !IsCurve(E->EntityType);
        });
        return Defining;
    }

    // The entity's matrix; none when the matrix's records are missing (the entity is then left out
    // by name when it is read).
    static std::optional<TMMatrix> OwnMatrix(const TIGESEntity& E) {
        try {
            return IGESTransformation(E);
        } catch (const EIGESDamagedRecords&) {
            return std::nullopt;
        }
    }

    // Where the composites that reach an entity put it: the matrix of the composite that lists it,
    // then that of the composite listing that one, and so on out, so that a member coming in on its
    // own stands where the outermost composite puts it, its own matrix applied first. An entity that
    // several composites list takes the first of them, in the file's order, that places it anywhere;
    // a composite in a loop of composites is not gone round.
    std::unordered_map<int, TMMatrix> MemberPlacements() const {
        std::unordered_map<int, TMMatrix> Placed;
        bool AnyMatrix = false;
        for (int I = 0; I < F.Count() && !AnyMatrix; ++I)
            AnyMatrix = F.Items(I)->EntityType == 102 && OwnMatrix(*F.Items(I));
        if (!AnyMatrix) return Placed;
        // The composites listing each entity, in the file's order, and each composite's own matrix.
        std::unordered_map<int, std::vector<int>> Parents;
        std::unordered_map<int, std::optional<TMMatrix>> Own;
        for (int I = 0; I < F.Count(); ++I) {
            const TIGESEntity& E = *F.Items(I);
            if (E.EntityType != 102) continue;
            Own.emplace(E.DirectorySequence, OwnMatrix(E));
            for (const int DE : MembersOf(E)) {
                std::vector<int>& List = Parents[DE];
                if (List.empty() || List.back() != E.DirectorySequence) List.push_back(E.DirectorySequence);
            }
        }
        // Worked out depth first without recursion: a file may nest composites deeply.
        std::unordered_map<int, std::optional<TMMatrix>> Done;
        std::unordered_set<int> Open;
        const auto Resolve = [&](int Start) {
            std::vector<std::pair<int, std::size_t>> Stack{{Start, 0}};
            Open.insert(Start);
            while (!Stack.empty()) {
                const int DE = Stack.back().first;
                const auto Listed = Parents.find(DE);
                std::optional<TMMatrix> Found;
                bool Deeper = false;
                for (std::size_t& Next = Stack.back().second; Listed != Parents.end() && Next < Listed->second.size(); ++Next) {
                    const int C = Listed->second[Next];
                    if (Open.contains(C)) continue;
                    const auto Outer = Done.find(C);
                    if (Outer == Done.end()) {
                        Deeper = true;
                        Stack.emplace_back(C, 0);
                        Open.insert(C);
                        break;
                    }
                    const std::optional<TMMatrix>& Mine = Own[C];
                    if (Mine && Outer->second) Found = MatrixMultiply(*Outer->second, *Mine);
                    else Found = Mine ? Mine : Outer->second;
                    if (Found) break;
                }
                if (Deeper) continue;
                Done[DE] = Found;
                Open.erase(DE);
                Stack.pop_back();
            }
        };
        for (const auto& [DE, Unused] : Parents) {
            if (!Done.contains(DE)) Resolve(DE);
            if (const std::optional<TMMatrix>& M = Done[DE]) Placed.emplace(DE, *M);
        }
        return Placed;
    }

    // The composites that composites of the model list, each with those listing it; the other
    // members go to MemberOf, each with the composite listing it. The file keeps the values of a
    // B-spline member after its composite: the composite reads its parameters first and the
    // member's own turn takes what it read.
    std::unordered_map<int, std::vector<int>> CompositeMembers(const std::unordered_set<int>& Parameter,
                                                               const std::unordered_set<int>& Defining) {
        std::unordered_map<int, std::vector<int>> Listers;
        for (int I = 0; I < F.Count(); ++I) {
            const TIGESEntity& E = *F.Items(I);
            if (E.EntityType != 102 || Parameter.contains(E.DirectorySequence) || Defining.contains(E.DirectorySequence))
                continue;
            for (const int DE : MembersOf(E)) {
                TIGESEntity* Member = F.EntityByDE(DE);
                if (!Member || Parameter.contains(DE) || Defining.contains(DE)) continue;
                if (Member->EntityType == 102) {
                    std::vector<int>& L = Listers[DE];
                    if (L.empty() || L.back() != E.DirectorySequence) L.push_back(E.DirectorySequence);
                    NestedOf.emplace_back(DE, E.DirectorySequence);
                } else {
                    MemberOf.emplace_back(DE, E.DirectorySequence);
                }
                if (Member->EntityType == 126 && DE > E.DirectorySequence) F.KeepValuesFor(DE);
            }
        }
        return Listers;
    }

    // For each entity, the last step of the loop over the entities that reads it: a step reads the
    // entity's own records and its matrix's, a composite's step its members' and their matrices',
    // and a bounded or trimmed surface's or a face's step the kind of its surface.
    std::vector<int> LastStepReading(const std::unordered_map<int, std::vector<int>>& Nested) const {
        const int N = F.Count();
        std::vector<int> LastRead(static_cast<std::size_t>(N));
        for (int I = 0; I < N; ++I) LastRead[static_cast<std::size_t>(I)] = I;
        const auto ReadAt = [&](int DE, int Step) {
            if (!F.EntityByDE(DE)) return;
            int& Last = LastRead[static_cast<std::size_t>((DE - 1) / 2)];
            Last = std::max(Last, Step);
        };
        for (int I = 0; I < N; ++I) {
            const TIGESEntity& E = *F.Items(I);
            ReadAt(E.TransformationMatrix, I);
            if ((E.EntityType == 143 || E.EntityType == 144 || E.EntityType == 510) && E.Damage.empty()) {
                // Read as BaseSurfaceImported reads it; a value that cannot be read fails the step
                // itself.
                try {
                    const std::vector<double> P = E.ReadParameters(3);
                    if (const std::size_t At = E.EntityType == 143 ? 2 : 1; P.size() > At) ReadAt(Pointer(P[At]), I);
                } catch (const EError&) {
                }
            }
            if (E.EntityType != 102) continue;
            bool Nested = false;
            for (const int DE : MembersOf(E)) {
                ReadAt(DE, I);
                if (const TIGESEntity* Member = F.EntityByDE(DE)) {
                    ReadAt(Member->TransformationMatrix, I);
                    Nested = Nested || Member->EntityType == 102;
                }
            }
            // The members of composites among the members are read at this step too.
            if (Nested)
                for (const int DE : CompositeClosure({E.DirectorySequence})) {
                    ReadAt(DE, I);
                    if (const TIGESEntity* Member = F.EntityByDE(DE)) ReadAt(Member->TransformationMatrix, I);
                }
        }
        // A nested composite may be converted after the last step, when none listing it came in.
        if (!Nested.empty()) {
            std::vector<int> From;
            for (const auto& [DE, Unused] : Nested) From.push_back(DE);
            for (const int DE : CompositeClosure(From)) {
                ReadAt(DE, N - 1);
                if (const TIGESEntity* Member = F.EntityByDE(DE)) ReadAt(Member->TransformationMatrix, N - 1);
            }
        }
        return LastRead;
    }

    // For each step of the loop over the entities, the first parameter record a later step may read,
    // from the last step reading each entity (LastStepReading).
    std::vector<std::size_t> RecordsNeededAfter(const std::vector<int>& LastRead) const {
        const int N = F.Count();
        // The first record of the entities last read at each step.
        std::vector<std::size_t> FirstAt(static_cast<std::size_t>(N), SIZE_MAX);
        for (int J = 0; J < N; ++J) {
            const TIGESEntity& E = *F.Items(J);
            if (!E.Parameters.empty() || E.FileRecordCount == 0) continue;
            std::size_t& First = FirstAt[static_cast<std::size_t>(LastRead[static_cast<std::size_t>(J)])];
            First = std::min<std::size_t>(First, E.FirstFileRecord);
        }
        std::vector<std::size_t> Needed(static_cast<std::size_t>(N));
        std::size_t Later = SIZE_MAX;
        for (std::size_t I = Needed.size(); I-- > 0;) {
            Needed[I] = Later;
            Later = std::min(Later, FirstAt[I]);
        }
        return Needed;
    }

    // The members a composite curve lists, read from the file once: the passes before the
    // conversion ask for them again and again, and a file's composites lie all over it.
    const std::vector<int>& MembersOf(const TIGESEntity& Composite) const {
        const auto [Found, New] = FMembers.try_emplace(Composite.DirectorySequence);
        if (!New) return Found->second;
        try {
            const std::vector<double> P = Composite.ReadParameters();
            const double N = P.size() > 1 ? P[1] : 0;
            for (std::size_t K = 2; K < P.size() && static_cast<double>(K) < N + 2; ++K) Found->second.push_back(Pointer(P[K]));
        } catch (const EIGESDamagedRecords&) {
            // Its records are missing: it lists none (and is left out by name).
        } catch (...) {
            FMembers.erase(Found);
            throw;
        }
        return Found->second;
    }

    // E.ReadParameters(Wanted), read from the file once, for the entities more than one pass reads.
    const std::vector<double>& ReadOnce(const TIGESEntity& E, std::size_t Wanted) const {
        const auto [Found, New] = FRead.try_emplace(E.DirectorySequence);
        if (!New) return Found->second;
        try {
            Found->second = E.ReadParameters(Wanted);
        } catch (const EIGESDamagedRecords&) {
        } catch (...) {
            FRead.erase(Found);
            throw;
        }
        return Found->second;
    }

    static int Pointer(double V) { return std::fabs(V) < 1e9 ? static_cast<int>(std::fabs(V)) : 0; }

    // The entities From names and, through composite curves, their members, at any depth. With
    // Damaged, a damaged composite reaches every curve its records still name: they are parts of it
    // (in the same space) whatever else was lost.
    std::unordered_set<int> CompositeClosure(const std::vector<int>& From, bool Damaged = false) const {
        std::unordered_set<int> Found;
        std::vector<int> Open = From;
        while (!Open.empty()) {
            const int DE = Open.back();
            Open.pop_back();
            if (DE <= 0 || !Found.insert(DE).second) continue;
            const TIGESEntity* E = F.EntityByDE(DE);
            if (!E || E->EntityType != 102) continue;
            for (const int Member : MembersOf(*E)) Open.push_back(Member);
            if (Damaged && !E->Damage.empty()) CurvesAmong(ValuesOfDamaged(*E), 2, Open);
        }
        return Found;
    }

    // The values of a damaged entity's records, each a whole number or none (a value that is not
    // one); element 0 is the type. They end before a record the file lacks: the places of those after
    // it are not known.
    static std::vector<std::optional<int>> ValuesOfDamaged(const TIGESEntity& E) {
        std::vector<std::optional<int>> Values;
        const char D = E.ParameterDelimiter(), R = E.RecordDelimiter();
        for (std::size_t L = 0; L < E.RecordCount(); ++L) {
            const std::string_view Text = E.Record(L);
            if (Text.empty()) break;
            std::size_t Start = 0;
            for (std::size_t At = 0; At <= Text.size(); ++At) {
                if (At < Text.size() && Text[At] != D && Text[At] != R) continue;
                if (At == Text.size() && Start == At) break;
                std::string_view Field = Text.substr(Start, At - Start);
                while (!Field.empty() && static_cast<unsigned char>(Field.front()) <= ' ') Field.remove_prefix(1);
                while (!Field.empty() && static_cast<unsigned char>(Field.back()) <= ' ') Field.remove_suffix(1);
                int V = 0;
                const auto [End, Error] = std::from_chars(Field.data(), Field.data() + Field.size(), V);
                Values.push_back(Error == std::errc() && End == Field.data() + Field.size() && !Field.empty() ? std::optional<int>(V)
                                                                                                             : std::nullopt);
                if (At < Text.size() && Text[At] == R) return Values;
                Start = At + 1;
            }
        }
        return Values;
    }

    // The values before the first that is not a whole number.
    static std::vector<double> ReadablePart(const std::vector<std::optional<int>>& Values) {
        std::vector<double> P;
        for (std::size_t K = 0; K < Values.size() && Values[K]; ++K) P.push_back(*Values[K]);
        return P;
    }

    // The curves (and composites) among Values from place First on, by directory entry.
    void CurvesAmong(const std::vector<std::optional<int>>& Values, std::size_t First, std::vector<int>& Found) const {
        for (std::size_t K = First; K < Values.size(); ++K) {
            if (!Values[K] || *Values[K] <= 0) continue;
            const TIGESEntity* E = F.EntityByDE(*Values[K]);
            if (E && IsCurve(E->EntityType)) Found.push_back(*Values[K]);
        }
    }

    // A boundary lists, per curve, the model-space curve, its sense and the count of its
    // parameter-space curves, then those.
    void BoundaryParameterCurves(const TIGESEntity& Boundary, std::vector<int>& Found, std::vector<int>& Model) const {
        BoundaryParameterCurves(ReadOnce(Boundary, SIZE_MAX), Found, Model);
    }
    static void BoundaryParameterCurves(const std::vector<double>& P, std::vector<int>& Found, std::vector<int>& Model) {
        if (P.size() < 5) return;
        std::size_t At = 5;
        for (double C = 0; C < P[4] && At + 2 < P.size(); ++C) {
            Model.push_back(Pointer(P[At]));
            const double K = P[At + 2];
            At += 3;
            for (double J = 0; J < K && At < P.size(); ++J) Found.push_back(Pointer(P[At++]));
        }
    }

    // The base surface of a bounded (143) or trimmed (144) surface, or the surface of a B-rep face
    // (510), is one this import reads.
    bool BaseSurfaceImported(const TIGESEntity& E) const {
        const std::vector<double> P = E.ReadParameters(3);
        const std::size_t At = E.EntityType == 143 ? 2 : 1;
        const TIGESEntity* Base = P.size() > At ? F.EntityByDE(Pointer(P[At])) : nullptr;
        return Base && (Base->EntityType == 128 || Base->EntityType == 108) && Base->Damage.empty();
    }

    // Whether a surface's knots decrease, read from its parameters up to its knots alone.
    static bool SurfaceKnotsDecrease(const TIGESEntity128& S) {
        const TIGESParameters Head(S, 5);
        const long long Knots = 10LL + Head.Count(1, "B-spline surface upper index in U") + Head.Count(3, "B-spline surface degree in U") +
                                Head.Count(2, "B-spline surface upper index in V") + Head.Count(4, "B-spline surface degree in V") + 4;
        return TIGESEntity128::KnotsDecrease(TIGESParameters(S, static_cast<std::size_t>(Knots)));
    }

    // The entity in the document's unit; false, and named, when it has nothing to show.
    bool Add(std::unique_ptr<TGeometry> E) {
        if (Placement) E->Transform(*Placement);
        if (Scaled) E->Transform(Scale);
        if (Reading && !FirstPointsApart(*E) && LeftOutEmpty(*E, Reading, Skipped)) return false;
        Entities.push_back(std::move(E));
        return true;
    }

    // A polyline whose first two points stand apart has something to show: its box, which the
    // document makes when the import ends, is not made a first time for that.
    static bool FirstPointsApart(const TGeometry& E) {
        const auto* Pline = dynamic_cast<const TGeoPline*>(&E);
        if (!Pline || Pline->Polyline().Count() < 2) return false;
        const TRPoint &A = *Pline->Polyline().First(), &B = *std::as_const(Pline->Polyline()).Point(1);
        return A.X < B.X || A.X > B.X || A.Y < B.Y || A.Y > B.Y || A.Z < B.Z || A.Z > B.Z;
    }

    void AddPolyline(const TPolyline& P) {
        auto E = std::make_unique<TGeoPline>();
        E->Polyline().AddCopies(P);
        Add(std::move(E));
    }

    // The points themselves, not copies: Points is left empty. It holds no more room than points.
    void AddPolylineTaking(TPolyline& Points) {
        auto E = std::make_unique<TGeoPline>();
        E->Polyline().AdoptPoints(Points);
        Add(std::move(E));
    }

    // The entity as the class its type number names; a mismatch is refused rather than misread.
    template <class T>
    static T& Of(TIGESEntity& E) {
        if (auto* Typed = dynamic_cast<T*>(&E)) return *Typed;
        throw EError("IGES directory entry " + std::to_string(E.DirectorySequence) + " of type " +
                     std::to_string(E.EntityType) + " could not be read as that type");
    }

    // A loop of a B-rep face lists, per edge, its type, edge list, index, orientation and the count
    // of its curves in the face's parameter space, each after an isoparametric flag.
    static void LoopParameterCurves(const TIGESEntity& Loop, std::vector<int>& Found) { LoopParameterCurves(Loop.ReadParameters(), Found); }
    static void LoopParameterCurves(const std::vector<double>& P, std::vector<int>& Found) {
        std::size_t At = 1;
        const auto Take = [&]() -> std::optional<double> {
            if (At >= P.size()) return std::nullopt;
            return P[At++];
        };
        const std::optional<double> Edges = Take();
        for (double E = 0; Edges && E < *Edges; ++E) {
            At += 4;
            const std::optional<double> Curves = Take();
            if (!Curves) return;
            for (double K = 0; K < *Curves && At + 1 < P.size(); ++K, At += 2)
                Found.push_back(Pointer(P[At + 1]));
        }
    }

    static bool IsCurve(int Type) {
        switch (Type) {
            case 100: case 102: case 104: case 106: case 110: case 112: case 126: return true;
            default: return false;
        }
    }

    // A damaged entity by its kind; by no type when its type is not known.
    static std::string DamagedName(int Type) { return Type == 0 ? std::string("entity") : ShownOrKindName(Type); }

    static std::string ShownOrKindName(int Type) {
        const char* Shown = ShownKindName(Type);
        return Shown ? std::string(Shown) : KindName(Type);
    }

    // The name an entity of a type this import reads is left out under when it has nothing to show;
    // nullptr for a plane, which always has.
    static const char* ShownKindName(int Type) {
        switch (Type) {
            case 100: return "circular arc (type 100)";
            case 102: return "composite curve (type 102)";
            case 106: return "copious data entity (type 106)";
            case 110: return "line (type 110)";
            case 126: return "B-spline curve (type 126)";
            case 128: return "B-spline surface (type 128)";
            default: return nullptr;
        }
    }

    // The kinds this import leaves out, by the names a user of other programs knows them by; a type
    // no program is known to write is named by its number.
    static std::string KindName(int Type) {
        const char* Name = nullptr;
        switch (Type) {
            case 104: Name = "conic arc"; break;
            case 112: Name = "parametric spline curve"; break;
            case 114: Name = "parametric spline surface"; break;
            case 116: Name = "point"; break;
            case 118: Name = "ruled surface"; break;
            case 120: Name = "surface of revolution"; break;
            case 122: Name = "tabulated cylinder"; break;
            case 123: Name = "direction"; break;
            case 125: Name = "flash"; break;
            case 130: Name = "offset curve"; break;
            case 132: Name = "connect point"; break;
            case 134: Name = "node"; break;
            case 136: Name = "finite element"; break;
            case 140: Name = "offset surface"; break;
            case 141: Name = "boundary"; break;
            case 142: Name = "curve on a surface"; break;
            case 143: Name = "bounded surface"; break;
            case 144: Name = "trimmed surface"; break;
            case 150: Name = "block"; break;
            case 152: Name = "right angular wedge"; break;
            case 154: Name = "right circular cylinder"; break;
            case 156: Name = "right circular cone frustum"; break;
            case 158: Name = "sphere"; break;
            case 160: Name = "torus"; break;
            case 162: Name = "solid of revolution"; break;
            case 164: Name = "solid of linear extrusion"; break;
            case 168: Name = "ellipsoid"; break;
            case 180: Name = "boolean tree"; break;
            case 184: Name = "solid assembly"; break;
            case 186: Name = "B-rep solid"; break;
            case 190: Name = "plane surface"; break;
            case 192: Name = "right circular cylindrical surface"; break;
            case 194: Name = "right circular conical surface"; break;
            case 196: Name = "spherical surface"; break;
            case 198: Name = "toroidal surface"; break;
            case 202: Name = "angular dimension"; break;
            case 206: Name = "diameter dimension"; break;
            case 208: Name = "flag note"; break;
            case 210: Name = "general label"; break;
            case 212: Name = "general note"; break;
            case 214: Name = "leader"; break;
            case 216: Name = "linear dimension"; break;
            case 218: Name = "ordinate dimension"; break;
            case 222: Name = "radius dimension"; break;
            case 228: Name = "general symbol"; break;
            case 230: Name = "sectioned area"; break;
            case 302: Name = "associativity definition"; break;
            case 304: Name = "line font definition"; break;
            case 308: Name = "subfigure definition"; break;
            case 310: Name = "text font definition"; break;
            case 312: Name = "text display template"; break;
            case 314: Name = "colour definition"; break;
            case 316: Name = "units data"; break;
            case 322: Name = "attribute table definition"; break;
            case 402: Name = "associativity instance"; break;
            case 404: Name = "drawing"; break;
            case 406: Name = "property"; break;
            case 408: Name = "subfigure instance"; break;
            case 410: Name = "view"; break;
            case 412: Name = "rectangular array instance"; break;
            case 414: Name = "circular array instance"; break;
            case 416: Name = "external reference"; break;
            case 430: Name = "solid instance"; break;
            case 502: Name = "vertex list"; break;
            case 504: Name = "edge list"; break;
            case 508: Name = "loop"; break;
            case 510: Name = "face"; break;
            case 514: Name = "shell"; break;
            default: break;
        }
        return Name ? std::string(Name) + " (type " + std::to_string(Type) + ")" : "type " + std::to_string(Type) + " entity";
    }

    // The values the arc was read with (its parameters decoded), which the writer writes back.
    TPlacedArcValues PlacedValues(const TIGESEntity100& A) const {
        TPlacedArcValues V;
        V.Format = TPlacedArcFormat::IGES;
        V.Placement = IGESTransformation(A).value_or(IdentityMatrix);
        if (Placement) V.Placement = MatrixMultiply(*Placement, V.Placement);
        V.Centre = A.Centre.Vector();
        V.Start = A.StartPoint.Vector();
        V.End = A.EndPoint.Vector();
        V.UnitsPerDesignUnit = FileUnitsPerDesignUnit(ImportedUnits(F.GlobalSection));
        return V;
    }

    // False for an entity this import does not read.
    bool Entity(TIGESEntity& E) {
        switch (E.EntityType) {
            case 100: {
                // Decoded once; the file's entity keeps no copy of the arc once it is in the document.
                auto& A = Of<TIGESEntity100>(E);
                if (A.IsFullCircle()) {
                    auto G = std::make_unique<TGeoCircle>();
                    G->Circle().Assign(*A.Circle);
                    TCircle& Placed = G->Circle();
                    if (Add(std::move(G))) Placed.SetPlacedValues(PlacedValues(A));
                } else {
                    auto G = std::make_unique<TGeoArc>();
                    G->Arc().Assign(*A.Arc);
                    TArc& Placed = G->Arc();
                    if (Add(std::move(G))) Placed.SetPlacedValues(PlacedValues(A));
                }
                A.Arc.reset();
                A.Circle.reset();
                break;
            }
            case 102:
            case 106: {
                // The file's entity gives its points up once they are in the document: a composite
                // of many sampled curves is not held twice.
                auto& Curve = Of<TIGESPolylineEntity>(E);
                AddPolylineTaking(Curve.GetPolyline());
                Curve.Polyline.reset();
                if (const auto* Composite = dynamic_cast<const TIGESEntity102*>(&Curve)) {
                    if (Composite->PointMembers > 0)
                        Skipped.Add("point (type 116) as a member of a composite curve", Composite->PointMembers);
                    // Members that do not meet are joined by a straight segment; a gap wider than the
                    // file's resolution is no rounding of the writer's, and is said. One of the
                    // resolution itself, to the last digits, is a writer's tolerance met.
                    const double Resolution = F.GlobalSection.MinResolution > 0 ? F.GlobalSection.MinResolution : 1e-4;
                    if (Composite->WidestGap > Resolution * (1 + 1e-6)) {
                        ++GapComposites;
                        if (Composite->WidestGap > WidestGap) {
                            WidestGap = Composite->WidestGap;
                            WidestGapAt = E.DirectorySequence;
                        }
                    }
                }
                break;
            }
            case 108: {
                auto G = std::make_unique<TGeoPlane>();
                // In the form a document reads it back in. The unit scales the distance alone, as
                // the export does: a plane transformed by the scaling would work out its normal
                // again and move it in the last digits at every trip.
                TMPlane P = PlaneOfUnitNormal(Of<TIGESEntity108>(E).GetPlane());
                P.Distance *= UnitScale;
                G->Plane().SetPlane(P);
                Entities.push_back(std::move(G));
                // Forms 1 and -1 bound the plane by a closed curve (a piece of it, or a hole); the
                // document's plane has no bound.
                if (E.FormNumber != 0) Unbounded.Add("bounded plane (type 108)");
                break;
            }
            case 110: {
                auto& L = Of<TIGESEntity110>(E);
                L.DecodeParameters();
                TPolyline P;
                P.Reserve(2);
                P.AddPointCopy(&L.StartPoint);
                P.AddPointCopy(&L.EndPoint);
                AddPolylineTaking(P);
                break;
            }
            case 126: {
                auto& C = Of<TIGESEntity126>(E);
                // A composite before this curve may have read its values already, and decoded the
                // curve from them.
                std::vector<double> Kept = F.TakeKeptValues(C);
                std::unique_ptr<TGeoBSpline> Decoded = Kept.empty() ? nullptr : std::move(C.Decoded);
                C.Decoded.reset();
                const TIGESParameters P(C, std::move(Kept));
                if (TIGESEntity126::KnotsDecrease(P)) {
                    Skipped.Add("B-spline curve (type 126) whose knots decrease");
                } else if (C.IsSupported(P)) {
                    std::unique_ptr<TGeoBSpline> G = std::move(Decoded);
                    if (!G) {
                        G = std::make_unique<TGeoBSpline>();
                        C.DecodeInto(G->Spline(), P);
                    }
                    const bool Drawn = TIGESEntity126::HasRange(G->Spline());
                    // A periodic curve whose range goes on past the end of its knots (round its
                    // seam) is drawn on its knots: it is said, not cut silently.
                    if (Drawn && TIGESEntity126::RangeRunsRoundSeam(P)) ++CutAtSeam;
                    if (!Drawn) {
                        Skipped.Add("B-spline curve (type 126) of an empty range");
                    } else if (const std::vector<double> W = TIGESEntity126::RationalWeights(P); !W.empty()) {
                        // Our splines have no weights: a rational curve (a circle, a conic) comes in
                        // as points on it, a polyline for each piece of one that jumps.
                        const auto Pieces = TIGESEntity126::RationalPoints(G->Spline(), W, 8 * G->Spline().GetOrder());
                        for (const auto& Piece : Pieces) AddPolylineTaking(*Piece);
                        ++RationalCurves;
                        if (Pieces.size() > 1) {
                            ++RationalJumps;
                            RationalJumpPieces += static_cast<int>(Pieces.size());
                        }
                    } else {
                        Add(std::move(G));
                    }
                } else {
                    AddPolyline(*C.ControlPolygon(P));
                    if (GConsole) GConsole->WriteLine("Info: BSpline has too many points, polyline representation created");
                }
                break;
            }
            case 128: {
                auto& S = Of<TIGESEntity128>(E);
                if (SurfaceKnotsDecrease(S)) {
                    Skipped.Add("B-spline surface (type 128) whose knots decrease");
                } else if (S.IsSupported()) {
                    TBSplineSurface& Given = S.GetSurface();
                    if (!S.Weights.empty()) {
                        // Our surfaces have no weights: a rational one (a cylinder, a cone, a
                        // sphere) comes in as a mesh through points on it.
                        Given.UpdateKnots();
                        const int Spans = std::max(Given.NumU() - Given.OrderU() + 1, Given.NumV() - Given.OrderV() + 1);
                        const int Steps = std::clamp(120 / std::max(Spans, 1), 2, 2 * std::max(Given.OrderU(), Given.OrderV()));
                        auto G = std::make_unique<TGeoMesh>();
                        G->Net().TakeGrid(*TIGESEntity128::RationalPoints(Given, S.Weights, Steps));
                        S.Surface.reset();
                        S.Weights.clear();
                        Add(std::move(G));
                        ++RationalSurfaces;
                        break;
                    }
                    // The file's surface gives its points up to the document's: not copied.
                    auto G = std::make_unique<TGeoBSurf>();
                    G->Surface().TakeSurface(Given);
                    S.Surface.reset();
                    Add(std::move(G));
                } else {
                    // The net where the entity's matrix places it, as a curve's control polygon is;
                    // a bilinear surface on its range.
                    auto G = std::make_unique<TGeoMesh>();
                    G->Net().Assign(*S.BilinearNet());
                    if (const auto M = IGESTransformation(S)) G->Transform(*M);
                    Add(std::move(G));
                    if (GConsole)
                        GConsole->WriteLine("Info: BSpline Surface has too many points, Mesh representation created");
                }
                break;
            }
            case 124: break;  // matrices are read through the entities that use them
            default: return false;
        }
        return true;
    }

    TIGESFile& F;
    TImportedEntities& Entities;
    // What the passes before the conversion read (MembersOf, ReadOnce), by directory sequence number.
    mutable std::unordered_map<int, std::vector<int>> FMembers;
    mutable std::unordered_map<int, std::vector<double>> FRead;
    // Entities left out because one they read is damaged, named so far.
    int DependentsNamed = 0;
    // The name of the kind of entity being read, for one left out with nothing to show.
    const char* Reading = nullptr;
    // The matrix of the composite whose member is being read, applied after the member's own.
    const TMMatrix* Placement = nullptr;
    std::unordered_map<int, TMMatrix> Placements;
    // By item: the entity gave the document at least one entity.
    std::vector<bool> CameIn;
    // The members of model-space composites but composites, each with a composite listing it, once
    // for each listing; and the composites among them, each with a composite listing it, likewise.
    std::vector<std::pair<int, int>> MemberOf;
    std::vector<std::pair<int, int>> NestedOf;
    TMMatrix Scale = IdentityMatrix;
    bool Scaled = false;
    double UnitScale = 1.0;
};

}  // namespace

bool TIGESFile::AddGeometry(const TGeometryQueryItem& Object) { return TIgesWriter(*this).Object(Object); }

void ImportIGES(const std::string& FileName, TGeometryList& Document) {
    RunImport("IGES", FileName, Document, [&](TImportedEntities& Entities) {
        // Room for as many bytes as the file: the file model and the entities made from it take
        // more than that (about twice the file for trimmed surfaces and composite curves), and the
        // rest comes in small pages. Room readied past what they fill would leave a large page at
        // its end made whole for a part of it.
        std::error_code NoSize;
        if (const std::uintmax_t Bytes = std::filesystem::file_size(FileName, NoSize); !NoSize)
            PrepareHeap(static_cast<std::size_t>(std::min<std::uintmax_t>(Bytes, SIZE_MAX)));
        TIGESFile File;
        File.LoadFromFile(FileName);
        TIgesReader Reader(File, Entities);
        Reader.Run();
        Reader.Skipped.Report("IGES", FileName);
        if (Reader.RationalCurves > 0 && GConsole)
            GConsole->WriteLine("IGES import of " + FileName + ": " + std::to_string(Reader.RationalCurves) +
                                " rational B-spline curve(s) come in as polylines through points on them");
        if (Reader.RationalJumps > 0 && GConsole)
            GConsole->WriteLine("IGES import of " + FileName + ": " + std::to_string(Reader.RationalJumps) +
                                " of them jump where a knot repeats as often as the order: their pieces come in as " +
                                std::to_string(Reader.RationalJumpPieces) + " polylines, one for each");
        if (Reader.CutAtSeam > 0 && GConsole)
            GConsole->WriteLine("IGES import of " + FileName + ": " + std::to_string(Reader.CutAtSeam) +
                                " periodic B-spline curve(s) come in cut at the end of their knots: their range runs on "
                                "round the seam, which is not followed");
        if (Reader.RationalSurfaces > 0 && GConsole)
            GConsole->WriteLine("IGES import of " + FileName + ": " + std::to_string(Reader.RationalSurfaces) +
                                " rational B-spline surface(s) come in as meshes through points on them");
        for (const auto& [Times, Curves] : Reader.MembersAgain)
            if (GConsole)
                GConsole->WriteLine("IGES import of " + FileName + ": " + std::to_string(Curves) + " curve(s) come in " +
                                    (Times == 2 ? std::string("twice") : std::to_string(Times) + " times") +
                                    ": on their own and as members of composite curves");
        if (Reader.NestedIn > 0 && GConsole)
            GConsole->WriteLine("IGES import of " + FileName + ": " + std::to_string(Reader.NestedIn) +
                                " composite curve(s) listed by others come in as part of those, not on their own");
        if (Reader.GapComposites > 0 && GConsole) {
            const TIGESGlobalSection& G = File.GlobalSection;
            const std::string Unit = Trim(G.UnitsName).empty() ? std::string() : " " + Trim(G.UnitsName);
            GConsole->WriteLine("IGES import of " + FileName + ": " + std::to_string(Reader.GapComposites) +
                                " composite curve(s) have members that do not meet, up to " +
                                FloatToStrF(Reader.WidestGap, ffGeneral, 6, 0) + Unit + " apart (directory entry " +
                                std::to_string(Reader.WidestGapAt) + "), more than " +
                                (G.MinResolution > 0 ? "the file's resolution of " + FloatToStrF(G.MinResolution, ffGeneral, 6, 0) + Unit
                                                     : "1E-4" + Unit + " (the file gives no resolution)") +
                                ": their members are joined by straight segments");
        }
        if (!Reader.Unbounded.Empty() && GConsole)
            GConsole->WriteLine("IGES import of " + FileName + ": bounds not applied: " + Reader.Unbounded.Text() +
                                "; their base surfaces come in whole");
        // A unit taken from the unit name is said by name, the more so when the name gives none.
        if (const TIGESGlobalSection& G = File.GlobalSection; UnitFromName(G) && GConsole)
            GConsole->WriteLine("IGES import of " + FileName + ": unit flag " + std::to_string(G.UnitsFlag) +
                                (Trim(G.UnitsName).empty() ? std::string() : " \"" + G.UnitsName + "\"") +
                                (UnitOfName(G.UnitsName) ? std::string() : " names no unit this import knows") +
                                ": coordinates taken in " + UnitWords(ImportedUnits(G)));
        if (Reader.Skipped.Text().find("subfigure instance") != std::string::npos && GConsole)
            GConsole->WriteLine("IGES import of " + FileName +
                                ": subfigure instances are not placed; what their definitions hold comes in once, where "
                                "the definitions put it");
        if (Entities.empty()) ThrowNothingImported(FileName, Reader.Skipped.Empty() ? "the file holds no entities"
                                                                                   : "not imported: " + Reader.Skipped.Text());
        if (!GConsole) return;
        const TIGESGlobalSection& G = File.GlobalSection;
        for (const std::string& Line :
             {std::string(" "), std::string("IGES Global Header:"), "  Filename : " + G.FileName,
              "  System ID : " + G.NativeSystemID, "  Preprocessor Version : " + G.PreprocessorVersion,
              "  Units : " + G.UnitsName, "  Author : " + G.Author, "  Organisation : " + G.Organisation,
              "  IGESVersion  : " + IGESVersionName(G.IGESVersion), std::string("IGES Importing Complete"),
              std::string(" ")})
            GConsole->WriteLine(Line);
    });
}

void ExportIGES(const std::string& FileName, TGeometryList& Document) {
    TIGESFile File;
    File.StartLines = {"Sarnova IGES File"};
    TIGESGlobalSection& G = File.GlobalSection;
    std::string Product, Version, Legal, Company;
    GetVersionInfoValue(6, Product);
    GetVersionInfoValue(2, Version);
    GetVersionInfoValue(4, Legal);
    GetVersionInfoValue(0, Company);
    G.NativeSystemID = Product + " " + Version + " " + Legal;
    G.Author = GetLoginName();
    G.Organisation = Company;
    File.EditProperties();
    File.Scale = FileUnitsPerDesignUnit(G.Units);
    TGeometryQuery Query;
    Query.Kinds = 0x1ADE;
    Document.Query(Query, false);
    TLeftOut LeftOut;
    LeftOut.AddNotAsked(Document, Query.Kinds, "IGES export has no form for them");
    for (int I = 0; I < Query.Count(); ++I) {
        const int Mark = File.Count();
        try {
            if (!File.AddGeometry(Query.Item(I))) LeftOut.Add(Query.Item(I), I, "IGES export has no form for it");
        } catch (const std::exception& E) {
            File.Truncate(Mark);
            LeftOut.Add(Query.Item(I), I, E.what());
        }
    }
    File.SaveToFile(FileName);
    LeftOut.Report("IGES", FileName);
}

}  // namespace sarnova
