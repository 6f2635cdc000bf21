/*
 * Imports and exports ANSYS command scripts through TAnsysFile. On import, inside RunImport, lines
 * become two-point polylines, arcs are built from two ends and a centre, and 3- or 4-node elements
 * go into one shared facet list; skipped commands and a script with no end command are reported on
 * the console. On export, the document is queried and each item goes to AddItem, which picks a
 * helper by kind: chains of lines, arcs cut into parts of at most a quarter turn, quad elements
 * from meshes, or elements from facets. An item that throws has its partial entities removed
 * before the file is saved.
 */
#include "exchange/IoAnsys.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "document/GPline.h"
#include "document/GeometryList.h"
#include "document/GeometryQuery.h"
#include "entities/GArc.h"
#include "entities/GGonList.h"
#include "entities/PressureField.h"
#include "exchange/AnsysFile.h"
#include "exchange/ExportItems.h"
#include "exchange/IoImport.h"
#include "foundation/Arc.h"
#include "foundation/BSpline.h"
#include "foundation/Curve.h"
#include "foundation/Console.h"
#include "foundation/GeomFacet.h"
#include "foundation/PolyList.h"
#include "foundation/Polygon.h"
#include "foundation/Polyline.h"
#include "foundation/VkMathsIntersect.h"
#include "surfaces/BSurface.h"
#include "surfaces/SurfaceList.h"

namespace sarnova {

void ImportAnsys(const std::string& FileName, TGeometryList& Document) {
    RunImport("Ansys", FileName, Document, [&](TImportedEntities& Entities) {
        TAnsysFile File;
        File.LoadFromFile(FileName);
        TGeoPGonlist* Facets = nullptr;
        TSkippedKinds Skipped;
        // Commands the loader could not use are counted with this pass's own skips, so one report
        // covers both.
        if (File.Malformed > 0) Skipped.Add("geometry command (wrong number of fields)", File.Malformed);
        if (File.Unresolved > 0) Skipped.Add("geometry command (naming an undefined point)", File.Unresolved);
        // Key looks an entity's points up among the key points, Node among the nodes: lines and
        // arcs here name key points, elements name nodes.
        const auto Key = [&](const TAnsysEntity& E, int I) { return File.KeyPoints[static_cast<std::size_t>(E.Points[I])]; };
        const auto Node = [&](const TAnsysEntity& E, int I) { return File.Nodes[static_cast<std::size_t>(E.Points[I])]; };
        for (const TAnsysEntity& E : File.Entities) {
            switch (E.Kind) {
            case TAnsysKind::akLine: {
                auto G = std::make_unique<TGeoPline>();
                const TMVector A = Key(E, 0), B = Key(E, 1);
                G->Polyline().AddPoint(A.X, A.Y, A.Z);
                G->Polyline().AddPoint(B.X, B.Y, B.Z);
                Entities.push_back(std::move(G));
                break;
            }
            case TAnsysKind::akArc: {
                auto G = std::make_unique<TGeoArc>();
                // The three key points are passed as the arc's two ends and then its centre.
                G->Arc().SetFrame(ArcFromEndsAndCentre(Key(E, 0), Key(E, 1), Key(E, 2)));
                Entities.push_back(std::move(G));
                break;
            }
            case TAnsysKind::akElement: {
                // Only triangles and quads become facets; an element of any other node count is
                // skipped and counted.
                if (E.Points.size() != 3 && E.Points.size() != 4) {
                    Skipped.Add("element (not of 3 or 4 nodes)");
                    break;
                }
                // The one facet list is created at the first element and pushed to Entities then,
                // so it keeps that place in the order; Facets stays valid because the object is
                // moved into Entities, not destroyed.
                if (!Facets) {
                    auto G = std::make_unique<TGeoPGonlist>();
                    Facets = G.get();
                    Entities.push_back(std::move(G));
                }
                Facets->Facets().Add(E.Points.size() == 3 ? TriangleFromVectors(Node(E, 0), Node(E, 1), Node(E, 2))
                                                          : QuadFromVectors(Node(E, 0), Node(E, 1), Node(E, 2), Node(E, 3)));
                break;
            }
            }
        }
        Skipped.Report("Ansys", FileName);
        // A script without a finishing command is still imported; the warning is only written when
        // a console exists.
        if (!File.Finished && GConsole)
            GConsole->WriteLine("Ansys import of " + FileName +
                                ": warning: the script ends without FINISH, SAVE or /EXIT, so it may be cut short; "
                                "what it holds was imported");
    });
}

namespace {

// Each pair of consecutive points becomes one line, so N points give N-1 lines and a polyline of 0
// or 1 point gives none.
void AddChain(TAnsysFile& File, TPolyline& P) {
    for (int K = 1; K < P.Count(); ++K) File.AddLine(P.Point(K - 1)->Vector(), P.Point(K)->Vector());
}

// A NumU x NumV grid gives (NumU-1)(NumV-1) quad elements, each cell's corners taken round it in
// order (A-1,B-1), (A,B-1), (A,B), (A-1,B); a 3 x 4 grid gives 6.
void AddMesh(TAnsysFile& File, const TMesh& M) {
    for (int A = 1; A < M.NumU(); ++A)
        for (int B = 1; B < M.NumV(); ++B)
            File.AddQuadElement(M.Point(A - 1, B - 1).Vector(), M.Point(A, B - 1).Vector(), M.Point(A, B).Vector(),
                                M.Point(A - 1, B).Vector());
}

void AddArc(TAnsysFile& File, const TArc& Arc, const std::string& Name) {
    const TMArc F = Arc.Frame();
    // The negated comparisons also reject a NaN sweep or radius.
    if (!(F.Sweep > 0) || !(F.Radius > 0)) {
        GConsole->WriteLine("Ansys export: arc " + Name + " skipped, its sweep is not positive");
        return;
    }
    // Parts is the sweep in quarter turns rounded up, the 1e-12 keeping an exact multiple from
    // gaining one more part: a sweep of pi gives 2 parts, pi + 0.1 gives 3, so no part spans more
    // than 90 degrees.
    const int Parts = static_cast<int>(std::ceil(F.Sweep / (std::numbers::pi / 2) - 1e-12));
    // At gives the point at Angle from the frame's XAxis towards its YAxis, at the frame's radius
    // about its centre.
    const auto At = [&](double Angle) {
        const double C = F.Radius * std::cos(Angle), S = F.Radius * std::sin(Angle);
        return TMVector{F.Centre.X + C * F.XAxis.X + S * F.YAxis.X, F.Centre.Y + C * F.XAxis.Y + S * F.YAxis.Y,
                        F.Centre.Z + C * F.XAxis.Z + S * F.YAxis.Z};
    };
    // The first part starts at the arc's own first point and each later one where the part before
    // ended, so neighbouring parts share their ends exactly.
    TMVector Start = Arc.GetPoint(0)->Vector();
    for (int P = 1; P <= Parts; ++P) {
        // Rounding noise written as 0, so that the arc read back gives the same script again.
        const TMVector End = WithoutNoise(At(P * F.Sweep / Parts), F.Radius + VectorLength(F.Centre));
        File.AddArc(Start, End, F.Centre, F.Radius);
        Start = End;
    }
}

// Facet lists (pressure fields among them): an element a facet, as the import reads them.
TPolygonList* AsFacets(const TGeometryQueryItem& Item) {
    if (auto* L = Item.As<TPolygonList>()) return L;
    return Item.As<TPressureField>();
}

void AddFacets(TAnsysFile& File, const TPolygonList& Facets) {
    for (int I = 0; I < Facets.Count(); ++I) {
        const TFacetRef F = Facets.Polygon(I);
        TMVector Corners[4];
        // Corners past the fourth are dropped: a five-corner facet is written with its first four.
        const int N = std::min(F.CornerCount(), 4);
        for (int K = 0; K < N; ++K) Corners[K] = F.Corner(K)->Vector();
        File.AddElement(Corners, N);
    }
}

void AddSurface(TAnsysFile& File, TBSplineSurface& B) {
    // When WritableEquivalent yields a surface, its mesh is written in place of B's; otherwise B's
    // own mesh is.
    const std::unique_ptr<TBSplineSurface> Equivalent = WritableEquivalent(B);
    AddMesh(File, *(Equivalent ? Equivalent.get() : &B)->CreateMesh());
}

// False for an object the script has no form for.
bool AddItem(TAnsysFile& File, const TGeometryQueryItem& Item) {
    // The tests run in order and the first match writes the item, so a type that would pass more
    // than one test takes the earliest; splines and generated curves are digitised and written as
    // chains of lines.
    if (auto* S = Item.As<TBSpline>()) AddChain(File, *S->Digitise());
    else if (auto* G = Item.As<TGeneratedCurve>()) AddChain(File, *G->Digitise());
    else if (auto* P = Item.As<TPolyline>()) AddChain(File, *P);
    else if (auto* L = Item.As<TPolylineList>()) {
        for (int K = 0; K < L->Count(); ++K) AddChain(File, *L->Items(K));
    } else if (auto* A = Item.As<TArc>()) AddArc(File, *A, Item.Name);
    else if (auto* SL = Item.As<TBSplineSurfaces>()) {
        for (int K = 0; K < SL->Count(); ++K)
            if (TBSplineSurface* B = SL->BSplineSurface(K)) AddSurface(File, *B);
    } else if (auto* B = Item.As<TBSplineSurface>()) AddSurface(File, *B);
    else if (auto* M = Item.As<TMesh>()) AddMesh(File, *M);
    else if (auto* Facets = AsFacets(Item)) AddFacets(File, *Facets);
    else return false;
    return true;
}

}  // namespace

void ExportAnsys(const std::string& FileName, TGeometryList& Document) {
    TGeometryQuery Query;
    // The elements' kinds and facet lists, which the import reads back as elements.
    Query.Kinds = 0x22D6 | QueryKinds({qkPolygonList});
    Document.Query(Query, false);
    TAnsysFile File;
    TLeftOut LeftOut;
    for (int I = 0; I < Query.Count(); ++I) {
        const TGeometryQueryItem& Item = Query.Item(I);
        // Mark is the entity count before this item: on an exception the file is cut back to it,
        // dropping the item's partial output, and later items still go in.
        const std::size_t Mark = File.Entities.size();
        try {
            if (!AddItem(File, Item)) LeftOut.Add(Item, I, "the Ansys script has no form for it");
        } catch (const std::exception& E) {
            File.Entities.resize(Mark);
            LeftOut.Add(Item, I, E.what());
        }
    }
    // The file is saved even when items were left out; the report comes after the save.
    File.SaveToFile(FileName);
    LeftOut.Report("Ansys", FileName);
}

}  // namespace sarnova
