#include "exchange/IoDxf.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <unordered_set>

#include "document/GBSpline.h"
#include "document/GPline.h"
#include "document/GeometryList.h"
#include "document/GeometryQuery.h"
#include "document/Settings.h"
#include "entities/GArc.h"
#include "entities/GBSurf.h"
#include "entities/GGonList.h"
#include "entities/GMesh.h"
#include "entities/GPointList.h"
#include "entities/PointList.h"
#include "entities/PressureField.h"
#include "exchange/DXFFile.h"
#include "exchange/ExchangeText.h"
#include "exchange/ExportItems.h"
#include "exchange/IoImport.h"
#include "exchange/PolyMesh.h"
#include "foundation/Arc.h"
#include "foundation/BSpline.h"
#include "foundation/TextUtils.h"
#include "foundation/Console.h"
#include "foundation/Errors.h"
#include "foundation/PolyList.h"
#include "foundation/Polygon.h"
#include "foundation/TextFile.h"
#include "foundation/VkMathsIntersect.h"
#include "naval/CalcSections.h"
#include "surfaces/BSurface.h"
#include "surfaces/Gregory.h"
#include "surfaces/SurfaceList.h"

namespace sarnova {

TMMatrix OCSMatrix(const TMVector& Extrusion) {
    const TMVector N = VectorNormalise({TruncateDecimals(Extrusion.X, 8), TruncateDecimals(Extrusion.Y, 8),
                                        TruncateDecimals(Extrusion.Z, 8)});
    const double Limit = 1.0 / 64.0;
    const TMVector W = std::fabs(N.X) < Limit && std::fabs(N.Y) < Limit ? TMVector{0, 1, 0} : TMVector{0, 0, 1};
    // VectorCross(A, B) is B x A.
    const TMVector Ax = VectorNormalise(VectorCross(N, W));
    const TMVector Ay = VectorNormalise(VectorCross(Ax, N));
    return MatrixFromAxes(Ax, Ay, N, {0, 0, 0});
}

// ---- Import ----

namespace {

constexpr double DegToRad = std::numbers::pi / 180.0;

// A file that holds nothing to read, with the reason.
struct ENothingInFile : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class TDxfReader {
public:
    TDxfReader(TDXFFile& AFile, TImportedEntities& AEntities) : F(AFile), Entities(AEntities) {}

    void Run() {
        ReadUnits();
        Linked = LinkedTextParts();
        const bool Sections = F.FindEntitiesSection();
        if (GConsole) GConsole->WriteLine("IoDXF: Reading entities...");
        ReadEntities(Sections);
        // Some writers put a drawing's entities in more than one ENTITIES section: all are read.
        while (Sections && NextEntitiesSection()) ReadEntities(true);
        if (Faces) {
            auto E = std::make_unique<TGeoPGonlist>();
            E->Facets().Assign(*Faces);
            Reading = "3DFACE";
            Add(std::move(E));
        }
        if (Points) {
            // One cloud of them all, a single point or points all at one place too: a cloud shows
            // its points wherever they stand.
            auto E = std::make_unique<TGeoPointList>();
            E->Cloud().Assign(*Points);
            Reading = "POINT";
            Add(std::move(E));
        }
        if (Bulges > 0) Skipped.Add("polyline bulge (drawn straight)", Bulges);
        if (Entities.empty() && !Sections &&
            [&] {
                for (int I = 0; I < F.LineCount(); ++I)
                    if (TrimmedView(F.LineAt(I)) == "SECTION") return true;
                return false;
            }())
            throw ENothingInFile("the file has no ENTITIES section");
    }

    // The entities up to the end of the section (of the file, for a file without sections). A
    // section the file ends in without ENDSEC (at its EOF group, or where its lines end) is read to
    // that end, and the console says so. Wherever the lines end, inside a code, a value or between
    // them, the entities before come in; the one the end may have cut short is left out, named.
    void ReadEntities(bool Sections) {
        // The line of the group 0 of the entity being read; -1 between entities.
        int EntityLine = -1;
        try {
            ReadEntitiesUntilEnd(Sections, EntityLine);
        } catch (const EInOutError&) {
            // Only the end of the lines: a fault before the last line refuses the file. On the last
            // line, a value cut to a sign or a code cut to its blanks is the cut, not a fault.
            const bool LastValue = F.LineIndex == F.LineCount();
            const bool LastCodeBlank = F.LineIndex == F.LineCount() - 1 && TrimmedView(F.LineAt(F.LineIndex)).empty();
            if (!F.RanPastEnd() && !LastValue && !LastCodeBlank) throw;
            if (Sections) SayEndsInSection();
            if (EntityLine >= 0) SayCutShort(EntityLine);
        }
    }

    void SayCutShort(int EntityLine) {
        Skipped.Add(PrintableText(UpperCase(Trim(F.LineAt(EntityLine + 1))), 32) + " (cut short by the end of the file)");
    }

    void SayEndsInSection() {
        if (GConsole) GConsole->WriteLine(F.FileName + ": the file ends inside the ENTITIES section (no ENDSEC): read up to its end");
    }

    void ReadEntitiesUntilEnd(bool Sections, int& EntityLine) {
        for (;;) {
            EntityLine = -1;
            const std::optional<std::string_view> Next = F.PeekEntityName();
            if (Next == "ENDSEC") return;
            if (!Next || Next == "EOF") {
                // A file without sections ends so.
                if (Sections) SayEndsInSection();
                return;
            }
            const TDXFEntityKind Kind = F.NextEntityKind();
            EntityLine = F.LineIndex - 2;
            // A text's further columns and frame are the text's: named with it.
            if (!Linked.empty() && Linked.contains(UpperCase(std::string(F.EntityHandle())))) {
                if (Kind == dekPolyline)
                    while (!F.NextIsSeqEnd()) F.NextEntityKind();
                continue;
            }
            // The sheet's border, title block and viewports belong to paper space, not to the model.
            if (F.InPaperSpace()) {
                Skipped.Add("paper-space entity");
                if (Kind == dekPolyline)
                    while (!F.NextIsSeqEnd()) F.NextEntityKind();
                continue;
            }
            switch (Kind) {
                case dekLine:
                    Reading = "LINE";
                    ReadLine();
                    break;
                case dekArc:
                    Reading = "ARC";
                    ReadArc();
                    break;
                case dekCircle:
                    Reading = "CIRCLE";
                    ReadCircle();
                    break;
                case dekLWPolyline:
                    Reading = "LWPOLYLINE";
                    ReadLWPolyline();
                    break;
                case dek3DFace: Read3DFace(); break;
                case dekPoint: ReadPoint(); break;
                case dekPolyline:
                    Reading = "POLYLINE";
                    ReadPolyline();
                    break;
                default:
                    // A file without sections is read from its start: its section and table records
                    // are no drawing entities left out.
                    // A name the lines end in may be a longer one cut short.
                    if (Sections && F.EntityKind() != dekSeqEnd) {
                        if (F.LineIndex == F.LineCount()) SayCutShort(EntityLine);
                        else Skipped.Add(PrintableText(UpperCase(Trim(F.Value())), 32));
                    }
                    break;
            }
        }
    }

    // The next ENTITIES section after the one read, its name group read; false when there is none.
    bool NextEntitiesSection() {
        bool Section = false;
        while (F.LineIndex + 1 < F.LineCount()) {
            F.ReadGroup();
            if (Section && F.GroupCode == 2 && TrimmedView(F.Value()) == "ENTITIES") return true;
            Section = F.GroupCode == 0 && TrimmedView(F.Value()) == "SECTION";
        }
        return false;
    }

    TSkippedKinds Skipped;
    std::unordered_set<std::string> Linked;
    // The DXF name of the entity being read.
    const char* Reading = "";
    // The drawing's unit in the document's, and its name; 1 and empty when the file gives none.
    double UnitScale = 1.0;
    std::string UnitName;
    // A $INSUNITS code that names no unit this import knows (0 when none).
    int UnknownUnit = 0;
    // The highest vertex each face of the polyface being read names.
    std::vector<int> FaceTops;

private:
    // The handles of the entities an MTEXT names as its further columns or as the lines of its frame
    // (in its ACAD extended data): parts of the text, not entities of their own.
    std::unordered_set<std::string> LinkedTextParts() const {
        std::unordered_set<std::string> Parts;
        if (!F.HoldsText("ACAD_MTEXT_")) return Parts;
        for (int I = 0; I < F.LineCount(); ++I) {
            const std::string_view V = TrimmedView(F.LineAt(I));
            if (V != "ACAD_MTEXT_COLUMNS_BEGIN" && V != "ACAD_MTEXT_TEXT_BORDERS_BEGIN") continue;
            const std::string_view End = V == "ACAD_MTEXT_COLUMNS_BEGIN" ? "ACAD_MTEXT_COLUMNS_END" : "ACAD_MTEXT_TEXT_BORDERS_END";
            for (I += 1; I + 1 < F.LineCount(); I += 2) {
                // One line at a time: the next may move the file's window on.
                const std::string_view Code = TrimmedView(F.LineAt(I));
                const bool EntityStart = Code == "0", Handle = Code == "1005";
                const std::string_view Value = TrimmedView(F.LineAt(I + 1));
                if (EntityStart || Value == End) break;
                if (Handle) Parts.insert(UpperCase(std::string(Value)));
            }
        }
        return Parts;
    }

    // $INSUNITS of the HEADER section, when there is one.
    void ReadUnits() {
        static const std::pair<const char*, double> Units[] = {
            {"", 0},           {"inches", 0.0254},      {"feet", 0.3048},      {"miles", 1609.344},
            {"millimetres", 0.001}, {"centimetres", 0.01}, {"metres", 1.0},    {"kilometres", 1000.0},
            {"microinches", 2.54e-8}, {"mils", 2.54e-5},  {"yards", 0.9144},   {"angstroms", 1e-10},
            {"nanometres", 1e-9}, {"microns", 1e-6},      {"decimetres", 0.1},  {"decametres", 10.0},
            {"hectometres", 100.0}, {"gigametres", 1e9},  {"astronomical units", 1.495978707e11},
            {"light years", 9.4607304725808e15}, {"parsecs", 3.0856775814913673e16},
            {"US survey feet", 1200.0 / 3937.0}, {"US survey inches", 100.0 / 3937.0},
            {"US survey yards", 3600.0 / 3937.0}, {"US survey miles", 6336000.0 / 3937.0}};
        F.Reset();
        // A drawing's HEADER section comes first; a file that names a unit and puts its HEADER
        // later (after its ENTITIES, say) is searched through for it.
        bool Header = F.FindSection("HEADER", true);
        if (!Header && F.HoldsText("$INSUNITS")) {
            F.Reset();
            Header = F.FindSection("HEADER", false);
        }
        if (Header) {
            // Header variables are groups 9 and their values, up to the section's end (group 0).
            while (F.ReadCode() != 0) {
                if (F.GroupCode != 9 || Trim(F.Value()) != "$INSUNITS") continue;
                const int Code = F.ReadCode() == 70 ? F.ValueAsInteger() : 0;
                if (Code > 0 && Code < static_cast<int>(std::size(Units))) {
                    UnitName = Units[Code].first;
                    UnitScale = Units[Code].second / MetresPerDesignUnit();
                } else if (Code != 0) {
                    UnknownUnit = Code;
                }
                break;
            }
        }
        F.Reset();
    }

    // Groups 10/20/30 + Offset into V; true when Code was one of them.
    bool Coordinate(int Code, int Offset, TMVector& V) {
        if (Code == 10 + Offset) V.X = F.ValueAsFloat();
        else if (Code == 20 + Offset) V.Y = F.ValueAsFloat();
        else if (Code == 30 + Offset) V.Z = F.ValueAsFloat();
        else return false;
        return true;
    }
    bool Extrusion(int Code, TMVector& V) {
        if (Code == 210) V.X = F.ValueAsFloat();
        else if (Code == 220) V.Y = F.ValueAsFloat();
        else if (Code == 230) V.Z = F.ValueAsFloat();
        else return false;
        return true;
    }

    // The entity in the document's unit; false, and named, when it has nothing to show.
    bool Add(std::unique_ptr<TGeometry> E) {
        if (UnitScale != 1.0) E->Transform(MatrixScaling(UnitScale, UnitScale, UnitScale));
        if (LeftOutEmpty(*E, Reading, Skipped)) return false;
        Entities.push_back(std::move(E));
        return true;
    }

    // The points themselves go into the entity, not copies: P is left empty.
    void AddPolyline(TPolyline& P, bool Closed, const TMMatrix* OCS) {
        auto E = std::make_unique<TGeoPline>();
        E->Polyline().AdoptPoints(P);
        if (Closed) E->Polyline().SetClosed(true);
        if (OCS) E->Transform(*OCS);
        Add(std::move(E));
    }

    void ReadLine() {
        TMVector A, B;
        while (!F.AtEntityStart()) {
            const int Code = F.ReadCode();
            if (!Coordinate(Code, 0, A)) Coordinate(Code, 1, B);
        }
        TPolyline P;
        P.Reserve(2);
        P.AddVector(A);
        P.AddVector(B);
        AddPolyline(P, false, nullptr);
    }

    void ReadArc() {
        TMVector Centre, Ext{0, 0, 1};
        double Radius = 0, Start = 0, End = 0;
        while (!F.AtEntityStart()) {
            const int Code = F.ReadCode();
            if (Coordinate(Code, 0, Centre) || Extrusion(Code, Ext)) continue;
            if (Code == 40) Radius = F.ValueAsFloat();
            else if (Code == 50) Start = F.ValueAsFloat();
            else if (Code == 51) End = F.ValueAsFloat();
        }
        const double GivenStart = Start, GivenEnd = End;
        // Whole turns at once: a loop adding 360 would not end for an angle of 1e300.
        if (End < Start) End += 360.0 * std::ceil((Start - End) / 360.0);
        if (End < Start) End += 360.0;
        // Angles name directions: an arc runs at most one turn from its start to its end (a span of
        // 655 degrees is the arc of 295). Left longer, the arc's frame would take the other side.
        if (const double Span = End - Start; Span > 360.0 && std::isfinite(Span)) {
            End -= 360.0 * std::ceil(Span / 360.0 - 1.0);
            if (End - Start > 360.0) End -= 360.0;
        }
        auto E = std::make_unique<TGeoArc>();
        E->Arc().SetFrame(ArcFromAngles(Centre, {0, 0, -1}, Radius, Start * DegToRad, End * DegToRad));
        E->Transform(OCSMatrix(Ext));
        TPlacedArcValues Read;
        Read.Format = TPlacedArcFormat::DXF;
        Read.Centre = Centre;
        Read.Extrusion = Ext;
        Read.Radius = Radius;
        Read.StartAngle = GivenStart;
        Read.EndAngle = GivenEnd;
        Read.UnitsPerDesignUnit = 1.0 / UnitScale;
        // Kept with the points as they stand in the document, the drawing's unit applied, so that an
        // export writes an unchanged arc back as it was read.
        TArc& Placed = E->Arc();
        if (Add(std::move(E))) Placed.SetPlacedValues(std::move(Read));
    }

    void ReadCircle() {
        TMVector Centre, Ext{0, 0, 1};
        double Radius = 0;
        while (!F.AtEntityStart()) {
            const int Code = F.ReadCode();
            if (Coordinate(Code, 0, Centre) || Extrusion(Code, Ext)) continue;
            if (Code == 40) Radius = F.ValueAsFloat();
        }
        // The same 100 angles for every circle: their cosines and sines are worked out once.
        static const auto Unit = [] {
            std::array<std::pair<double, double>, 100> U;
            for (int I = 0; I <= 99; ++I) {
                const double A = I / 99.0 * 2 * std::numbers::pi;
                U[static_cast<std::size_t>(I)] = {std::cos(A), std::sin(A)};
            }
            return U;
        }();
        TPolyline P;
        P.Reserve(100);
        for (const auto& [Cos, Sin] : Unit) P.AddPoint(Centre.X + Radius * Cos, Centre.Y + Radius * Sin, Centre.Z);
        const TMMatrix M = OCSMatrix(Ext);
        AddPolyline(P, false, &M);
    }

    void ReadLWPolyline() {
        TMVector Ext{0, 0, 1};
        double X = 0, Elevation = 0;
        int Flags = 0;
        // The vertices go straight into the entity: a long outline is never held twice.
        auto E = std::make_unique<TGeoPline>();
        TPolyline& P = E->Polyline();
        while (!F.AtEntityStart()) {
            const int Code = F.ReadCode();
            if (Extrusion(Code, Ext)) continue;
            if (Code == 10) X = F.ValueAsFloat();
            else if (Code == 20) P.AddPoint(X, F.ValueAsFloat(), 0);
            else if (Code == 38) Elevation = F.ValueAsFloat();
            else if (Code == 70) Flags = F.ValueAsInteger();
            else if (Code == 42 && F.ValueAsFloat() != 0) ++Bulges;
        }
        for (int I = 0; I < P.Count(); ++I) P.Point(I)->Z = Elevation;
        if (Flags & 1) P.SetClosed(true);
        E->Transform(OCSMatrix(Ext));
        Add(std::move(E));
    }

    void Read3DFace() {
        TMVector C[4];
        while (!F.AtEntityStart()) {
            const int Code = F.ReadCode();
            for (int K = 0; K < 4; ++K)
                if (Coordinate(Code, K, C[K])) break;
        }
        if (!Faces) Faces = std::make_unique<TPolygonList>();
        // A fourth corner on the third or on the first closes a triangle: writers use either form.
        if (C[2] != C[3] && C[0] != C[3])
            Faces->Add(QuadFromVectors(C[0], C[1], C[2], C[3]));
        else
            Faces->Add(TriangleFromVectors(C[0], C[1], C[2]));
    }

    void ReadPoint() {
        TMVector P;
        while (!F.AtEntityStart()) Coordinate(F.ReadCode(), 0, P);
        if (!Points) Points = std::make_unique<TPointCloud>();
        Points->AddXYZ(P.X, P.Y, P.Z);
    }

    // The POLYLINE header's groups, then its kind's reader.
    void ReadPolyline() {
        TMVector Ext{0, 0, 1};
        int Flags = 0, M = 0, N = 0, UDensity = 0, VDensity = 0, Type = 0;
        // A 2-D polyline's vertices lie in its plane at the height the header's point gives.
        double Elevation = 0;
        const int HeaderLine = F.LineIndex - 1;
        while (!F.AtEntityStart()) {
            const int Code = F.ReadCode();
            if (Extrusion(Code, Ext)) continue;
            switch (Code) {
                case 30: Elevation = F.ValueAsFloat(); break;
                case 70: Flags = F.ValueAsInteger(); break;
                case 71: M = F.ValueAsInteger(); break;
                case 72: N = F.ValueAsInteger(); break;
                case 73: UDensity = F.ValueAsInteger(); break;
                case 74: VDensity = F.ValueAsInteger(); break;
                case 75: Type = F.ValueAsInteger(); break;
                default: break;
            }
        }
        const TMMatrix OCS = OCSMatrix(Ext);
        const TMMatrix* Transform = (Flags & 8) ? nullptr : &OCS;
        if (!Transform) Elevation = 0;
        if (Flags & 64)
            ReadPolyface(Transform, HeaderLine);
        else if ((Flags & 16) && Type != 0)
            ReadSmoothedSurface(M, N, UDensity, VDensity, Type, HeaderLine);
        else if (Flags & 16)
            ReadPolygonMesh(Flags, M, N, HeaderLine);
        else if (Type != 0)
            ReadSplineFit(Type, Transform, Elevation);
        else
            ReadPlainPolyline((Flags & 1) != 0, Transform, Elevation);
    }

    // Calls Vertex for every VERTEX up to SEQEND with its groups; coordinates a vertex lacks keep the
    // values of the vertex before.
    struct TVertexGroups {
        TMVector Position;
        int Flags = 0;
        int Index[4] = {-1, -1, -1, -1};
        bool HasFlags = false;
    };
    template <class V>
    void ForEachVertex(V Vertex) {
        TVertexGroups G;
        while (!F.NextIsSeqEnd()) {
            if (F.NextEntityKind() != dekVertex) continue;
            G.HasFlags = false;
            for (int& I : G.Index) I = -1;
            while (!F.AtEntityStart()) {
                const int Code = F.ReadCode();
                if (Coordinate(Code, 0, G.Position)) continue;
                if (Code == 70) {
                    G.Flags = F.ValueAsInteger();
                    G.HasFlags = true;
                } else if (Code == 42) {
                    if (F.ValueAsFloat() != 0) ++Bulges;
                } else if (Code >= 71 && Code <= 74) {
                    // Negative indices mark invisible edges; the absolute value of the lowest integer does
                    // not fit, and names no vertex either way.
                    const long long Index = std::llabs(static_cast<long long>(F.ValueAsInteger()));
                    G.Index[Code - 71] = static_cast<int>(std::min<long long>(Index, INT_MAX));
                }
            }
            Vertex(G);
        }
    }

    // The vertices go straight into the entity: a drawing of lines holds little else.
    void ReadPlainPolyline(bool Closed, const TMMatrix* Transform, double Elevation) {
        auto E = std::make_unique<TGeoPline>();
        TPolyline& P = E->Polyline();
        // The vertices are gathered first, so that the point list is made at its size at once rather
        // than grown two or three times for a polyline of a few points; a long one goes on growing as
        // any list does once the first batch is in.
        const auto Flush = [&] {
            if (P.Count() == 0) P.Reserve(static_cast<int>(Vertices.size()));
            for (const TMVector& V : Vertices) P.AddVector(V);
            Vertices.clear();
        };
        Vertices.clear();
        ForEachVertex([&](const TVertexGroups& G) {
            Vertices.push_back(AtElevation(G.Position, Transform, Elevation));
            if (Vertices.size() == VertexBatch) Flush();
        });
        Flush();
        if (Closed) P.SetClosed(true);
        if (Transform) E->Transform(*Transform);
        Add(std::move(E));
    }

    // A vertex of a 2-D polyline (one with a plane) takes the polyline's elevation as its height.
    static TMVector AtElevation(TMVector V, const TMMatrix* Plane, double Elevation) {
        if (Plane) V.Z = Elevation;
        return V;
    }

    void ReadSplineFit(int Type, const TMMatrix* Transform, double Elevation) {
        TBSpline S(4);
        ForEachVertex(
            [&](const TVertexGroups& G) {
                if (G.HasFlags && (G.Flags & 16)) S.AddVector(AtElevation(G.Position, Transform, Elevation));
            });
        if (Type == 5) S.SetOrder(3);
        else if (Type == 6) S.SetOrder(4);
        else if (Type == 8) S.SetForcedBezier(true);
        auto E = std::make_unique<TGeoBSpline>();
        E->Spline().Assign(S);
        if (Transform) E->Transform(*Transform);
        Add(std::move(E));
    }

    void ReadPolyface(const TMMatrix* Transform, int HeaderLine) {
        TPolyMesh Mesh;
        int NextId = 1, Flags = 0;
        ForEachVertex(
            [&](const TVertexGroups& G) {
                if (G.HasFlags) Flags = G.Flags;
                if (Flags & 64) {
                    Mesh.AddVertexAt(NextId++, G.Position);
                    return;
                }
                TPolyMeshFace* Face = Mesh.AddFace();
                int Highest = 0;
                for (int I : G.Index)
                    if (I >= 0) {
                        Face->AddVertexId(I);
                        Highest = std::max(Highest, I);
                    }
                FaceTops.push_back(Highest);
            });
        // A face naming a vertex the mesh does not have is left out, and said.
        const auto Missing = std::count_if(FaceTops.begin(), FaceTops.end(), [&](int Top) { return Top >= NextId; });
        FaceTops.clear();
        if (Missing > 0 && GConsole)
            GConsole->WriteLine("DXF import of " + F.FileName + ": " + std::to_string(Missing) + " polyface face" +
                                (Missing == 1 ? "" : "s") + " of the POLYLINE on line " + std::to_string(HeaderLine + 1) +
                                (Missing == 1 ? " names" : " name") + " a vertex the mesh does not have: left out");
        auto E = std::make_unique<TGeoPGonlist>();
        Mesh.ToPolygonList(E->Facets());
        if (Transform) E->Transform(*Transform);
        Add(std::move(E));
    }

    // A net of NumU x NumV points must fit in what is left of the file: each point needs a VERTEX
    // record of at least two groups, so a damaged count cannot make us allocate without end.
    void CheckNet(int NumU, int NumV, int HeaderLine) const {
        const long long Room = (static_cast<long long>(F.LineCount()) - F.LineIndex) / 4 + 1;
        if (NumU < 1 || NumV < 1 || static_cast<long long>(NumU) * NumV > Room)
            throw EInOutError(F.FileName + "(" + std::to_string(HeaderLine + 1) + "): " +
                              Format("Mesh of %d x %d vertices does not fit in the file", {NumU, NumV}));
    }

    // Stores the vertices whose flags pass Take in Net, M (= NumU) rows of N (= NumV) as the file
    // lists them: vertex m N + n is point (m, n), the writer's order, so that U and V survive a round trip.
    template <class T>
    void ReadNet(TMesh& Net, T Take) {
        const long long N = Net.NumV(), Size = static_cast<long long>(Net.NumU()) * N;
        for (int K = 0; K < Size; ++K) Net.PointByIndex(K);
        long long K = 0;
        ForEachVertex(
            [&](const TVertexGroups& G) {
                const int Flags = G.HasFlags ? G.Flags : 0;
                if (!Take(Flags) || K >= Size) return;
                Net.Point(static_cast<int>(K / N), static_cast<int>(K % N)).SetVector(G.Position);
                ++K;
            });
    }

    void ReadPolygonMesh(int Flags, int M, int N, int HeaderLine) {
        CheckNet(M, N, HeaderLine);
        TMesh Net(M, N);
        ReadNet(Net, [](int VertexFlags) { return (VertexFlags & 27) == 0; });
        if (Flags & 1) {
            // Closed in the M direction: the first M line once more at the end.
            Net.AppendU();
            for (int J = 0; J < Net.NumV(); ++J) Net.SetPoint(Net.NumU() - 1, J, Net.Point(0, J));
        }
        if (Flags & 32) {
            Net.AppendV();
            for (int I = 0; I < Net.NumU(); ++I) Net.SetPoint(I, Net.NumV() - 1, Net.Point(I, 0));
        }
        auto E = std::make_unique<TGeoMesh>();
        E->Net().Assign(Net);
        Add(std::move(E));
    }

    void ReadSmoothedSurface(int M, int N, int UDensity, int VDensity, int Type, int HeaderLine);

    TDXFFile& F;
    TImportedEntities& Entities;
    std::unique_ptr<TPolygonList> Faces;
    std::unique_ptr<TPointCloud> Points;
    int Bulges = 0;
    // The vertices of the polyline being read, in batches of VertexBatch.
    static constexpr std::size_t VertexBatch = 4096;
    std::vector<TMVector> Vertices;
};

void TDxfReader::ReadSmoothedSurface(int M, int N, int UDensity, int VDensity, int Type, int HeaderLine) {
    CheckNet(M, N, HeaderLine);
    auto E = std::make_unique<TGeoBSurf>();
    TBSplineSurface& S = E->Surface();
    S.Clear();
    S.SetSize(M, N);
    if (Type == 5 || Type == 6) {
        S.SetOrderU(Type == 5 ? 3 : 4);
        S.SetOrderV(Type == 5 ? 3 : 4);
    } else if (Type == 8) {
        S.SetForcedBezier(true);
    }
    ReadNet(S, [](int VertexFlags) { return (VertexFlags & 16) != 0; });
    S.UpdateKnots();
    // The densities count vertices, one more than the intervals the line counts give (the export
    // writes them so); a density the file leaves out (or gives below 2) keeps the entity's own count.
    if (UDensity > 1) E->SetNumULine(UDensity - 1);
    if (VDensity > 1) E->SetNumVLine(VDensity - 1);
    Add(std::move(E));
}

}  // namespace

void ImportDXF(const std::string& FileName, TGeometryList& Document) {
    RunImport("DXF", FileName, Document, [&](TImportedEntities& Entities) {
        TDXFFile File;
        File.LoadFromFile(FileName);
        TDxfReader Reader(File, Entities);
        try {
            Reader.Run();
        } catch (const ENothingInFile& E) {
            ThrowNothingImported(FileName, E.what());
        }
        Reader.Skipped.Report("DXF", FileName);
        if (Entities.empty() && !Reader.Skipped.Empty())
            ThrowNothingImported(FileName, "not imported: " + Reader.Skipped.Text());
        if (Reader.UnknownUnit != 0 && GConsole)
            GConsole->WriteLine("DXF import of " + FileName + ": $INSUNITS " + std::to_string(Reader.UnknownUnit) +
                                " names no unit this import knows: coordinates taken as they are");
        if (!Reader.UnitName.empty() && GConsole)
            GConsole->WriteLine("DXF import of " + FileName + ": the drawing is in " + Reader.UnitName +
                                (Reader.UnitScale == 1.0 ? ", the document's unit"
                                                         : ", converted to the document's unit (scale " +
                                                               FloatToStrWithPoint(Reader.UnitScale) + ")"));
    });
}

// ---- Export ----

namespace {

class TDxfWriter {
public:
    explicit TDxfWriter(TDXFFile& AFile) : F(AFile) {}

    // False for an object DXF has no form for.
    bool Object(const TGeometryQueryItem& Item) {
        if (auto* S = Item.As<TBSpline>()) Spline(*S);
        else if (auto* A = Item.As<TArc>()) Arc(*A);
        else if (auto* C = Item.As<TCircle>()) Circle(*C);
        else if (auto* P = Item.As<TPointCloud>()) PointCloud(*P);
        else if (auto* L = Item.As<TPolyline>()) Polyline3D(*L);
        else if (auto* G = Item.As<TGregorySurface>()) PolygonMesh(*G->CreateMeshSized(50, 50));
        else if (auto* B = Item.As<TBSplineSurface>()) Surface(*B);
        else if (auto* M = Item.As<TMesh>()) PolygonMesh(*M);
        else if (auto* SL = AsSurfaces(Item)) {
            for (int I = 0; I < SL->Count(); ++I)
                if (TBSplineSurface* B = SL->BSplineSurface(I)) Surface(*B);
        } else if (auto* PL = AsPolylineList(Item)) {
            for (int I = 0; I < PL->Count(); ++I) Polyline3D(*PL->Items(I));
        } else if (auto* Facets = AsFacets(Item)) {
            for (int I = 0; I < Facets->Count(); ++I) Face(Facets->Polygon(I));
        } else {
            return false;
        }
        return true;
    }

    // Written as 3DFACEs, which a reader gathers into one facet list.
    static bool GathersFaces(const TGeometryQueryItem& Item) { return AsFacets(Item) != nullptr; }

private:
    // Facet lists, pressure fields among them (their facets carry pressures DXF cannot hold).
    static TPolygonList* AsFacets(const TGeometryQueryItem& Item) {
        if (auto* L = Item.As<TPolygonList>()) return L;
        return Item.As<TPressureField>();
    }
    static TSurfaces* AsSurfaces(const TGeometryQueryItem& Item) {
        if (auto* L = Item.As<TBSplineSurfaces>()) return L;
        return Item.As<TBSplineSurfaceList>();
    }
    static TPolylineList* AsPolylineList(const TGeometryQueryItem& Item) {
        if (auto* L = Item.As<TPolylineList>()) return L;
        if (auto* L = Item.As<TCalculationSections>()) return L;
        return Item.As<TBSplineList>();
    }

    void Begin(const char* Name) {
        F.BeginEntity(Name);
        F.WriteString(8, "0");
    }
    void Handle() { F.WriteString(5, Format("%.5x", {Handles++})); }
    void Coordinates(int Offset, const TMVector& V) {
        F.WriteFloat(10 + Offset, V.X);
        F.WriteFloat(20 + Offset, V.Y);
        F.WriteFloat(30 + Offset, V.Z);
    }
    void PolylineHeader() {
        F.WriteInteger(66, 1);
        F.WriteInteger(10, 0);
        F.WriteInteger(20, 0);
        F.WriteInteger(30, 0);
    }
    void Vertex(const TMVector& V, int Flags, bool WithHandle) {
        Begin("VERTEX");
        if (WithHandle) Handle();
        Coordinates(0, V);
        F.WriteInteger(70, Flags);
    }
    void SeqEnd() { F.WriteString(0, "SEQEND"); }

    void PointCloud(const TPointCloud& Cloud) {
        for (int I = 0; I < Cloud.Count(); ++I) {
            Begin("POINT");
            Coordinates(0, Cloud.Point(I)->Vector());
            ++Handles;
        }
    }

    void Polyline3D(const TPolyline& P) {
        Begin("POLYLINE");
        PolylineHeader();
        F.WriteInteger(70, 8);
        for (int I = 0; I < P.Count(); ++I) Vertex(P.Point(I)->Vector(), 32, false);
        SeqEnd();
    }

    void Face(const TFacetRef& Facet) {
        Begin("3DFACE");
        for (int K = 0; K < 3; ++K) Coordinates(K, Facet.Corner(K)->Vector());
        Coordinates(3, Facet.CornerCount() == 4 ? Facet.Corner(3)->Vector() : Facet.Corner(0)->Vector());
    }

    // An arc frame runs clockwise about its normal and a DXF arc counter-clockwise about its
    // extrusion: the extrusion is the normal reversed, and the arc runs from its start to its end, as
    // the import reads it, so that what is read back is the arc that was written.
    void Arc(const TArc& A) {
        if (const std::optional<TPlacedArcValues> Read = A.PlacedValues(TPlacedArcFormat::DXF)) return ArcAsRead(*Read);
        const TMArc Frame = A.Frame();
        const TMVector Extrusion = WithoutNoise(VectorScale(Frame.Normal, -1.0), 1.0);
        const TMMatrix OCS = OCSMatrix(Extrusion);
        const TMMatrix Inverse = MatrixInverse(OCS);
        const double Size = Frame.Radius + VectorLength(Frame.Centre);
        const TMVector Centre = WithoutNoise(MatrixTransformPoint(Inverse, Frame.Centre), Size);
        // Directions: the inverse without its translation (the OCS matrix has none). A component that
        // is only noise is 0 (+0: atan2 tells -0 from +0 on the negative x axis).
        const auto AngleOf = [&](const TRPoint* P) {
            const TMVector D = WithoutNoise(
                MatrixTransformPoint(Inverse, VectorNormalise(VectorFromTo(Frame.Centre, P->Vector()))), 1.0);
            return std::atan2(D.Y, D.X) / DegToRad;
        };
        Begin("ARC");
        Coordinates(0, Centre);
        F.WriteFloat(40, Frame.Radius);
        F.WriteFloat(50, AngleOf(A.GetPoint(0)));
        F.WriteFloat(51, AngleOf(A.GetPoint(2)));
        Coordinates(200, Extrusion);
    }

    // An arc read from a DXF file and not changed since is written with the values it was read with,
    // in the document's unit, so that a drawing read and written again gives the same groups; working
    // them out again from its points would move them in the last digits.
    void ArcAsRead(const TPlacedArcValues& Read) {
        const double K = 1.0 / Read.UnitsPerDesignUnit;
        const auto InUnit = [&](double V) { return K == 1 ? V : V * K; };
        Begin("ARC");
        Coordinates(0, {InUnit(Read.Centre.X), InUnit(Read.Centre.Y), InUnit(Read.Centre.Z)});
        F.WriteFloat(40, InUnit(Read.Radius));
        F.WriteFloat(50, Read.StartAngle);
        F.WriteFloat(51, Read.EndAngle);
        Coordinates(200, Read.Extrusion);
    }

    void Circle(const TCircle& C) {
        const TMCircle Frame = C.Frame();
        const TMMatrix Inverse = MatrixInverse(OCSMatrix(Frame.Normal));
        Begin("CIRCLE");
        Coordinates(0, WithoutNoise(MatrixTransformPoint(Inverse, Frame.Centre), Frame.Radius + VectorLength(Frame.Centre)));
        F.WriteFloat(40, Frame.Radius);
        Coordinates(200, WithoutNoise(Frame.Normal, 1.0));
    }

    // The point as a reader gets it back from the digits written.
    static void ToWrittenDigits(TRPoint& P) {
        for (double* V : {&P.X, &P.Y, &P.Z})
            if (double Read = 0; TryParseFloat(DXFNumberText(*V), Read)) *V = Read;
    }

    void Spline(TBSpline& S) {
        const int P = S.GetOrder(), N = S.Count();
        const bool Open = S.KnotType == ktOpen;
        int Type = 0;
        if (Open && P == 3) Type = 5;
        else if (Open && P == 4) Type = 6;
        else if (Open && N == P) Type = 8;
        Begin("POLYLINE");
        PolylineHeader();
        F.WriteInteger(70, Type != 0 ? 12 : 8);
        if (Type != 0) F.WriteInteger(75, Type);
        S.UpdateKnots();
        // The fit points of a curve whose control points are written are worked out from those
        // points as the file gives them, to the digits written: a reader working the curve out
        // again gets the same points, and a drawing read back and written again the same file.
        TBSpline AsWritten;
        if (Type != 0) {
            AsWritten.Assign(S);
            for (int I = 0; I < N; ++I) ToWrittenDigits(*AsWritten.Point(I));
            AsWritten.UpdateKnots();
        }
        TBSpline& Fit = Type != 0 ? AsWritten : S;
        const int Segments = S.DisplaySegments;
        for (int I = 0; I <= Segments; ++I) {
            const double T = Segments > 0 ? Fit.MaxT() * I / Segments : 0.0;
            Vertex(Fit.EvaluatePoint(T), Type != 0 ? 40 : 32, false);
        }
        if (Type != 0)
            for (int I = 0; I < N; ++I) Vertex(S.Point(I)->Vector(), 16, false);
        SeqEnd();
    }

    void PolygonMesh(const TMesh& M) {
        Begin("POLYLINE");
        Handle();
        PolylineHeader();
        F.WriteInteger(70, 16);
        F.WriteInteger(71, M.NumU());
        F.WriteInteger(72, M.NumV());
        for (int I = 0; I < M.NumU(); ++I)
            for (int J = 0; J < M.NumV(); ++J) Vertex(M.Point(I, J).Vector(), 64, true);
        SeqEnd();
    }

    void Surface(TBSplineSurface& Given) {
        const std::unique_ptr<TBSplineSurface> Equivalent = WritableEquivalent(Given);
        TBSplineSurface& S = Equivalent ? *Equivalent : Given;
        const bool Open = S.KnotType == ktOpen;
        const int OU = S.OrderU(), OV = S.OrderV(), NU = S.NumU(), NV = S.NumV();
        const int LU = S.NumULine(), LV = S.NumVLine();
        int Type = 0;
        if (Open && OU == 3 && OV == 3) Type = 5;
        else if (Open && OU == 4 && OV == 4) Type = 6;
        else if (Open && OU == NU && OV == NV) Type = 8;
        // A smoothed mesh can only say open knots of these orders; any other surface is written as
        // the mesh of its sampled points, which every reader takes as it is.
        const bool Smooth = Type != 0;
        Begin("POLYLINE");
        Handle();
        PolylineHeader();
        F.WriteInteger(70, Smooth ? 20 : 16);
        if (Smooth) {
            F.WriteInteger(71, NU);
            F.WriteInteger(72, NV);
            F.WriteInteger(73, LU + 1);
            F.WriteInteger(74, LV + 1);
        } else {
            F.WriteInteger(71, LU + 1);
            F.WriteInteger(72, LV + 1);
        }
        // A mesh without a smooth surface says no type: a reader takes it as the plain mesh it is,
        // which is written so.
        if (Smooth) F.WriteInteger(75, Type);
        S.UpdateKnots();
        // The points on a smooth surface are worked out from its control points to the digits
        // written, as a reader works them out (see Spline).
        std::unique_ptr<TBSplineSurface> AsWritten;
        if (Smooth) {
            AsWritten = CloneBSplineSurface(S);
            for (int I = 0; I < NU; ++I)
                for (int J = 0; J < NV; ++J) ToWrittenDigits(AsWritten->Point(I, J));
            AsWritten->UpdateKnots();
        }
        TBSplineSurface& Fit = Smooth ? *AsWritten : S;
        for (int I = 0; I <= LU; ++I)
            for (int J = 0; J <= LV; ++J) {
                const double U = LU > 0 ? Fit.MaxU() * I / LU : 0.0, V = LV > 0 ? Fit.MaxV() * J / LV : 0.0;
                Vertex(Fit.Evaluate(U, V), Smooth ? 72 : 64, true);
            }
        if (Smooth)
            for (int I = 0; I < NU; ++I)
                for (int J = 0; J < NV; ++J) Vertex(S.Point(I, J).Vector(), 80, true);
        SeqEnd();
    }

    TDXFFile& F;
    int Handles = 48;
};

}  // namespace

void ExportDXF(const std::string& FileName, TGeometryList& Document) {
    // The text goes to the file a few megabytes at a time, between objects: a drawing of a hundred
    // megabytes is never held whole, and the same pages of memory serve every part.
    constexpr std::size_t Part = std::size_t(4) << 20;
    TFileReplacement Out(FileName, "Cannot write file \"" + FileName + "\"");
    TDXFFile File;
    File.Written.reserve(Part + (Part >> 2));
    File.BeginSection("ENTITIES");
    TGeometryQuery Query;
    Query.Kinds = 0x3AD7;
    Document.Query(Query, false);
    TDxfWriter Writer(File);
    TLeftOut LeftOut;
    const auto Write = [&](int I) {
        const std::size_t Mark = File.Written.size();
        try {
            if (!Writer.Object(Query.Item(I))) LeftOut.Add(Query.Item(I), I, "DXF has no form for it");
        } catch (const std::exception& E) {
            File.Written.resize(Mark);
            LeftOut.Add(Query.Item(I), I, E.what());
        }
        if (File.Written.size() >= Part) {
            Out.Append(File.Written);
            File.Written.clear();
        }
    };
    // A reader gathers a drawing's 3DFACEs into one facet list and its POINTs into one point cloud,
    // and adds them after everything else, faces first. They are written in that place, so that a
    // drawing read back lists its entities in the order they were written, and writing it again gives
    // the same file.
    LeftOut.AddNotAsked(Document, Query.Kinds, "DXF has no form for them");
    std::vector<int> Faces, Points;
    for (int I = 0; I < Query.Count(); ++I) {
        if (TDxfWriter::GathersFaces(Query.Item(I))) Faces.push_back(I);
        else if (Query.Item(I).As<TPointCloud>()) Points.push_back(I);
        else Write(I);
    }
    for (const int I : Faces) Write(I);
    for (const int I : Points) Write(I);
    File.EndSection();
    File.WriteEOF();
    Out.Append(File.Written);
    Out.Commit();
    LeftOut.Report("DXF", FileName);
}

}  // namespace sarnova
