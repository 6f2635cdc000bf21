// A test-only peer built on OpenCASCADE, so that the exchange tests check IGES files against a program
// we did not write:
//   iges-peer FILE                 reads FILE and prints what it found, one "key value" line each, with
//                                  every B-spline curve and surface ("bcurve<n>", "bsurface<n>"), and
//                                  the length and box of the curves outside faces ("freelength",
//                                  "freebox"), of every edge once but those of unbounded surfaces
//                                  ("edgelength"), and the count and
//                                  length of the members of the model's composite curves, each read
//                                  alone and counted once however often it is listed, those of a
//                                  composite member in its place ("composites", "members",
//                                  "memberlength"; "listedlength" once per listing; the wires of
//                                  the composites, "wirelength" and their edges by kind
//                                  "wirelines", "wirecircles", "wirebsplinecurves", and the
//                                  members' "memberlines", "membercircles", "memberbsplinecurves";
//                                  "compositelengths":
//                                  each composite's directory entry and its members' length); the B-spline
//                                  curves (type 126) outside faces, free, in groups or members of
//                                  composites: their count, that of the rational ones and the pieces
//                                  the rational ones fall into at their kinks (knots as many as the
//                                  degree), which the reader makes edges of ("splines126",
//                                  "rationals126", "rationalpieces126"). Lengths are integrated to
//                                  1e-9 of each edge;
//   iges-peer transfer FILE        reads FILE and transfers it into shapes, printing only their count
//                                  (for the exchange benchmark);
//   iges-peer faces FILE           reads FILE without splitting surfaces at their kinks and prints each
//                                  face ("face<n>"): its surface's kind, the face's area and the whole
//                                  surface's (0 but for a B-spline surface); a plane then as "<nx ny nz
//                                  d>" with n.p = d, a B-spline surface as "<degree u> <degree v>
//                                  <knots u> <knots v> <poles u> <poles v>" and "<x y z weight>" of each
//                                  pole, the poles of each u in turn;
//   iges-peer write MODE FILE      writes FILE (MODE "faces": trimmed surfaces, "brep": B-rep solids)
//                                  and prints what it put in: "curve", "surface" and "plane" lines and
//                                  the "box" round everything; MODE "wires" writes free wires (composite
//                                  curves) instead and prints their box.
// Curves print as "<degree> <knot count> <knots...> <pole count> <x y z...>", surfaces as "<degree u>
// <degree v> <knots u> <knots v> <poles u> <poles v> <x y z...>" with the poles of each u in turn, knots
// repeated by their multiplicity. Exit status 0 on success.
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Interface_Static.hxx>
#include <BRepLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GCE2d_MakeCircle.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESControl_Writer.hxx>
#include <IGESBasic_Group.hxx>
#include <IGESData_IGESModel.hxx>
#include <IGESGeom_Boundary.hxx>
#include <IGESGeom_BSplineCurve.hxx>
#include <IGESGeom_CompositeCurve.hxx>
#include <IGESGeom_CurveOnSurface.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pln.hxx>

#include <cstdio>
#include <cstring>
#include <array>
#include <set>
#include <vector>
#include <string>

namespace {

std::string Knots(const TColStd_Array1OfReal& K, const TColStd_Array1OfInteger& M) {
    std::string Flat;
    int Count = 0;
    for (int I = K.Lower(); I <= K.Upper(); ++I)
        for (int R = 0; R < M(I); ++R, ++Count) {
            char T[32];
            std::snprintf(T, sizeof T, " %.17g", K(I));
            Flat += T;
        }
    char Head[32];
    std::snprintf(Head, sizeof Head, "%d", Count);
    return Head + Flat;
}

std::string Point(const gp_Pnt& P) {
    char T[96];
    std::snprintf(T, sizeof T, " %.17g %.17g %.17g", P.X(), P.Y(), P.Z());
    return T;
}

std::string CurveText(const Geom_BSplineCurve& C) {
    TColStd_Array1OfReal K(1, C.NbKnots());
    TColStd_Array1OfInteger M(1, C.NbKnots());
    C.Knots(K);
    C.Multiplicities(M);
    std::string T = std::to_string(C.Degree()) + " " + Knots(K, M) + " " + std::to_string(C.NbPoles());
    for (int I = 1; I <= C.NbPoles(); ++I) T += Point(C.Pole(I));
    return T;
}

std::string SurfaceText(const Geom_BSplineSurface& S) {
    TColStd_Array1OfReal KU(1, S.NbUKnots()), KV(1, S.NbVKnots());
    TColStd_Array1OfInteger MU(1, S.NbUKnots()), MV(1, S.NbVKnots());
    S.UKnots(KU);
    S.UMultiplicities(MU);
    S.VKnots(KV);
    S.VMultiplicities(MV);
    std::string T = std::to_string(S.UDegree()) + " " + std::to_string(S.VDegree()) + " " + Knots(KU, MU) + " " +
                    Knots(KV, MV) + " " + std::to_string(S.NbUPoles()) + " " + std::to_string(S.NbVPoles());
    for (int I = 1; I <= S.NbUPoles(); ++I)
        for (int J = 1; J <= S.NbVPoles(); ++J) T += Point(S.Pole(I, J));
    return T;
}

// An edge's length, integrated closely enough to compare with any sampling of it (the default
// tolerance falls 7 % short on a rational edge of eight spans).
double Length(const BRepAdaptor_Curve& C) { return GCPnts_AbscissaPoint::Length(C, 1e-9); }

// The pieces a B-spline curve falls into at its kinks: the knots inside its range repeated as often as
// its degree.
int Pieces(const IGESGeom_BSplineCurve& C) {
    int Pieces = 1;
    const int Degree = C.Degree();
    for (int I = -Degree; I <= C.UpperIndex() + 1;) {
        int J = I;
        while (J <= C.UpperIndex() + 1 && C.Knot(J) == C.Knot(I)) ++J;
        if (J - I >= Degree && C.Knot(I) > C.UMin() && C.Knot(I) < C.UMax()) ++Pieces;
        I = J;
    }
    return Pieces;
}

void PrintBox(const Bnd_Box& Box) {
    if (Box.IsVoid()) return;
    double X0, Y0, Z0, X1, Y1, Z1;
    Box.Get(X0, Y0, Z0, X1, Y1, Z1);
    std::printf("box %.9g %.9g %.9g %.9g %.9g %.9g\n", X0, Y0, Z0, X1, Y1, Z1);
}

int Read(const char* File) {
    IGESControl_Reader Reader;
    if (Reader.ReadFile(File) != IFSelect_RetDone) {
        std::printf("read failed\n");
        return 1;
    }
    Reader.TransferRoots();
    std::printf("shapes %d\n", Reader.NbShapes());
    int Lines = 0, Circles = 0, BSplineCurves = 0, Others = 0, BSplineFaces = 0, Planes = 0, Faces = 0;
    bool Valid = true;
    Bnd_Box Box, FreeBox;
    double FreeLength = 0;
    for (int I = 1; I <= Reader.NbShapes(); ++I) {
        const TopoDS_Shape Shape = Reader.Shape(I);
        if (!BRepCheck_Analyzer(Shape).IsValid()) Valid = false;
        BRepBndLib::Add(Shape, Box);
        for (TopExp_Explorer E(Shape, TopAbs_EDGE, TopAbs_FACE); E.More(); E.Next()) {
            const BRepAdaptor_Curve C(TopoDS::Edge(E.Current()));
            // The curves outside faces: their length and their tight box.
            FreeLength += Length(C);
            BRepBndLib::AddOptimal(E.Current(), FreeBox, false, false);
            switch (C.GetType()) {
                case GeomAbs_Line: ++Lines; break;
                case GeomAbs_Circle: ++Circles; break;
                case GeomAbs_BSplineCurve:
                    std::printf("bcurve%d %s\n", BSplineCurves, CurveText(*C.BSpline()).c_str());
                    ++BSplineCurves;
                    break;
                default: ++Others; break;
            }
        }
        for (TopExp_Explorer E(Shape, TopAbs_FACE); E.More(); E.Next()) {
            const BRepAdaptor_Surface S(TopoDS::Face(E.Current()));
            if (S.GetType() == GeomAbs_BSplineSurface) {
                std::printf("bsurface%d %s\n", BSplineFaces, SurfaceText(*S.BSpline()).c_str());
                ++BSplineFaces;
            } else if (S.GetType() == GeomAbs_Plane) {
                ++Planes;
            }
            ++Faces;
        }
    }
    std::printf("lines %d\ncircles %d\nbsplinecurves %d\nothercurves %d\n", Lines, Circles, BSplineCurves, Others);
    std::printf("faces %d\nbsplinefaces %d\nplanes %d\nvalid %d\n", Faces, BSplineFaces, Planes, Valid ? 1 : 0);
    PrintBox(Box);
    std::printf("freelength %.17g\n", FreeLength);
    if (!FreeBox.IsVoid()) {
        double X0, Y0, Z0, X1, Y1, Z1;
        FreeBox.Get(X0, Y0, Z0, X1, Y1, Z1);
        std::printf("freebox %.17g %.17g %.17g %.17g %.17g %.17g\n", X0, Y0, Z0, X1, Y1, Z1);
    }
    // The length of every edge, in faces or not, each once, but for the bounds of surfaces the file
    // leaves unbounded (which no curve of the file draws): each other root transferred alone.
    IGESControl_Reader Roots;
    Roots.ReadFile(File);
    TopTools_IndexedMapOfShape Edges;
    for (int I = 1; I <= Roots.NbRootsForTransfer(); ++I) {
        const Handle(IGESData_IGESEntity) Root = Handle(IGESData_IGESEntity)::DownCast(Roots.RootForTransfer(I));
        const int Type = Root.IsNull() ? 0 : Root->TypeNumber();
        if (Type == 108 || Type == 114 || Type == 118 || Type == 120 || Type == 122 || Type == 128 || Type == 140 ||
            (Type >= 190 && Type <= 198))
            continue;
        const int Before = Roots.NbShapes();
        if (Roots.TransferEntity(Root) && Roots.NbShapes() > Before) TopExp::MapShapes(Roots.Shape(Roots.NbShapes()), TopAbs_EDGE, Edges);
    }
    double EdgeLength = 0;
    for (int I = 1; I <= Edges.Extent(); ++I)
        if (!BRep_Tool::Degenerated(TopoDS::Edge(Edges(I))))
            EdgeLength += Length(BRepAdaptor_Curve(TopoDS::Edge(Edges(I))));
    std::printf("edgelength %.17g\n", EdgeLength);
    // The members of the composite curves of the model (free, in a group, or the model-space curve of
    // a curve on a surface or of a boundary), each transferred alone in a reader that has transferred nothing
    // else.
    const Handle(IGESData_IGESModel) Model = Handle(IGESData_IGESModel)::DownCast(Reader.Model());
    std::set<int> Composites;
    const auto Note = [&](const Handle(Standard_Transient)& E) {
        if (!Handle(IGESGeom_CompositeCurve)::DownCast(E).IsNull()) Composites.insert(Model->Number(E));
    };
    // Roots, and what the groups among them hold, at any depth.
    std::vector<Handle(Standard_Transient)> Open;
    std::set<int> Seen;
    for (int I = 1; I <= Reader.NbRootsForTransfer(); ++I) Open.push_back(Reader.RootForTransfer(I));
    while (!Open.empty()) {
        const Handle(Standard_Transient) E = Open.back();
        Open.pop_back();
        if (E.IsNull() || !Seen.insert(Model->Number(E)).second) continue;
        Note(E);
        if (const auto G = Handle(IGESBasic_Group)::DownCast(E); !G.IsNull())
            for (int K = 1; K <= G->NbEntities(); ++K) Open.push_back(G->Entity(K));
    }
    for (int I = 1; I <= Model->NbEntities(); ++I) {
        if (const auto S = Handle(IGESGeom_CurveOnSurface)::DownCast(Model->Value(I)); !S.IsNull()) Note(S->Curve3D());
        if (const auto B = Handle(IGESGeom_Boundary)::DownCast(Model->Value(I)); !B.IsNull())
            for (int K = 1; K <= B->NbModelSpaceCurves(); ++K) Note(B->ModelSpaceCurve(K));
    }
    IGESControl_Reader Alone;
    Alone.ReadFile(File);
    const Handle(IGESData_IGESModel) AloneModel = Handle(IGESData_IGESModel)::DownCast(Alone.Model());
    int Members = 0;
    double MemberLength = 0;
    // Each composite's directory entry and the length of its members.
    std::string Each;
    // The members of a composite, those of a composite among them in its place, at any depth (each
    // composite once on the way down).
    const auto Leaves = [&](int N) {
        std::vector<int> Found;
        std::set<int> Open{N};
        std::vector<std::pair<Handle(IGESGeom_CompositeCurve), int>> Stack{
            {Handle(IGESGeom_CompositeCurve)::DownCast(Model->Value(N)), 1}};
        while (!Stack.empty()) {
            auto& [C, J] = Stack.back();
            if (J > C->NbCurves()) {
                Open.erase(Model->Number(C));
                Stack.pop_back();
                continue;
            }
            const Handle(IGESData_IGESEntity) M = C->Curve(J++);
            const auto Inner = Handle(IGESGeom_CompositeCurve)::DownCast(M);
            if (Inner.IsNull()) Found.push_back(Model->Number(M));
            else if (Open.insert(Model->Number(Inner)).second) Stack.emplace_back(Inner, 1);
        }
        return Found;
    };
    // A curve the file holds once counts once among the members, however many composites list it
    // and however often. The wires the reader makes of the composites, each read alone, are measured
    // too ("wirelength", their edges by kind "wirelines", "wirecircles", "wirebsplinecurves"), as are
    // the members ("memberlines", "membercircles", "memberbsplinecurves") and the members of each
    // composite, once per listing ("listedlength"): the reader may drop a member listed again in
    // one wire, and holds one listed by two composites in both wires.
    IGESControl_Reader Wires;
    Wires.ReadFile(File);
    const Handle(IGESData_IGESModel) WiresModel = Handle(IGESData_IGESModel)::DownCast(Wires.Model());
    std::set<int> Counted;
    std::array<int, 3> WireKinds{}, MemberKinds{};
    double WireLength = 0, ListedLength = 0;
    const auto Kind = [](const BRepAdaptor_Curve& C) {
        return C.GetType() == GeomAbs_Line ? 0 : C.GetType() == GeomAbs_Circle ? 1 : C.GetType() == GeomAbs_BSplineCurve ? 2 : -1;
    };
    for (const int N : Composites) {
        double Own = 0;
        for (const int M : Leaves(N)) {
            const bool First = Counted.insert(M).second;
            const int Before = Alone.NbShapes();
            if (First) ++Members;
            if (!Alone.TransferEntity(AloneModel->Entity(M)) || Alone.NbShapes() == Before) continue;
            for (TopExp_Explorer E(Alone.Shape(Alone.NbShapes()), TopAbs_EDGE); E.More(); E.Next()) {
                const BRepAdaptor_Curve C(TopoDS::Edge(E.Current()));
                const double L = Length(C);
                Own += L;
                if (!First) continue;
                MemberLength += L;
                if (const int K = Kind(C); K >= 0) ++MemberKinds[K];
            }
        }
        ListedLength += Own;
        const int Before = Wires.NbShapes();
        if (Wires.TransferEntity(WiresModel->Entity(N)) && Wires.NbShapes() > Before)
            for (TopExp_Explorer E(Wires.Shape(Wires.NbShapes()), TopAbs_EDGE); E.More(); E.Next()) {
                const BRepAdaptor_Curve C(TopoDS::Edge(E.Current()));
                WireLength += Length(C);
                if (const int K = Kind(C); K >= 0) ++WireKinds[K];
            }
        char T[64];
        std::snprintf(T, sizeof T, " %d %.17g", 2 * N - 1, Own);
        Each += T;
    }
    std::printf("composites %d\nmembers %d\nmemberlength %.17g\n", static_cast<int>(Composites.size()), Members, MemberLength);
    std::printf("listedlength %.17g\nwirelength %.17g\n", ListedLength, WireLength);
    std::printf("wirelines %d\nwirecircles %d\nwirebsplinecurves %d\n", WireKinds[0], WireKinds[1], WireKinds[2]);
    std::printf("memberlines %d\nmembercircles %d\nmemberbsplinecurves %d\n", MemberKinds[0], MemberKinds[1], MemberKinds[2]);
    std::printf("compositelengths%s\n", Each.c_str());
    // The B-spline curves among the roots, in their groups and in the composites.
    std::set<int> Splines;
    for (const int N : Seen)
        if (!Handle(IGESGeom_BSplineCurve)::DownCast(Model->Value(N)).IsNull()) Splines.insert(N);
    for (const int N : Composites)
        for (const int M : Leaves(N))
            if (!Handle(IGESGeom_BSplineCurve)::DownCast(Model->Value(M)).IsNull()) Splines.insert(M);
    int Rationals = 0, RationalPieces = 0;
    for (const int N : Splines) {
        const Handle(IGESGeom_BSplineCurve) C = Handle(IGESGeom_BSplineCurve)::DownCast(Model->Value(N));
        if (C->IsPolynomial()) continue;
        ++Rationals;
        RationalPieces += Pieces(*C);
    }
    std::printf("splines126 %d\nrationals126 %d\nrationalpieces126 %d\n", static_cast<int>(Splines.size()), Rationals, RationalPieces);
    return 0;
}

// Writes the file and prints the box round what it holds; exit status 1 when it cannot be written.
int Finish(IGESControl_Writer& Writer, const char* File, const Bnd_Box& Box) {
    Writer.ComputeModel();
    if (!Writer.Write(File)) {
        std::printf("write failed\n");
        return 1;
    }
    PrintBox(Box);
    return 0;
}

int Write(const char* Mode, const char* File) {
    IGESControl_Controller::Init();
    IGESControl_Writer Writer("M", std::strcmp(Mode, "brep") == 0 ? 1 : 0);
    Bnd_Box Box;
    const auto Add = [&](const TopoDS_Shape& Shape) {
        BRepBndLib::Add(Shape, Box);
        Writer.AddShape(Shape);
    };

    // A cubic with an inner knot off the middle, as a free edge.
    TColgp_Array1OfPnt CurvePoles(1, 5);
    const double CP[5][3] = {{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 1, 2}, {4, 0, 0.5}};
    for (int I = 0; I < 5; ++I) CurvePoles(I + 1) = gp_Pnt(CP[I][0], CP[I][1], CP[I][2]);
    TColStd_Array1OfReal CK(1, 3);
    TColStd_Array1OfInteger CM(1, 3);
    CK(1) = 0, CK(2) = 0.3, CK(3) = 1;
    CM(1) = 4, CM(2) = 1, CM(3) = 4;
    Handle(Geom_BSplineCurve) Curve = new Geom_BSplineCurve(CurvePoles, CK, CM, 3);
    std::printf("curve %s\n", CurveText(*Curve).c_str());
    Add(BRepBuilderAPI_MakeEdge(Curve).Edge());

    // A surface of 4 x 3 poles, degrees 3 and 2: once whole, once trimmed by a circle in its
    // parameter space.
    TColgp_Array2OfPnt SurfacePoles(1, 4, 1, 3);
    for (int I = 1; I <= 4; ++I)
        for (int J = 1; J <= 3; ++J) SurfacePoles(I, J) = gp_Pnt(I - 1, 20 + (J - 1) * 1.5, 0.25 * (I - 1) * (J - 1));
    TColStd_Array1OfReal UK(1, 2), VK(1, 2);
    TColStd_Array1OfInteger UM(1, 2), VM(1, 2);
    UK(1) = 0, UK(2) = 1, VK(1) = 0, VK(2) = 1;
    UM(1) = UM(2) = 4;
    VM(1) = VM(2) = 3;
    Handle(Geom_BSplineSurface) Surface = new Geom_BSplineSurface(SurfacePoles, UK, VK, UM, VM, 3, 2);
    std::printf("surface %s\n", SurfaceText(*Surface).c_str());
    Add(BRepBuilderAPI_MakeFace(Surface, 1e-7).Face());
    Handle(Geom2d_Circle) Loop = GCE2d_MakeCircle(gp_Pnt2d(0.5, 0.5), 0.3).Value();
    TopoDS_Edge Edge = BRepBuilderAPI_MakeEdge(Loop, Surface).Edge();
    BRepLib::BuildCurves3d(Edge);
    TopoDS_Face Trimmed = BRepBuilderAPI_MakeFace(Surface, BRepBuilderAPI_MakeWire(Edge).Wire()).Face();
    BRepLib::BuildCurves3d(Trimmed);
    Add(Trimmed);

    // A plane face, and a box whose six faces are planes.
    const gp_Pln Plane(gp_Pnt(0, 0, 1.5), gp_Dir(0, 0, 1));
    std::printf("plane 0 0 1 1.5\n");
    Add(BRepBuilderAPI_MakeFace(Plane, -2, 2, -1, 1).Face());
    Add(BRepPrimAPI_MakeBox(gp_Pnt(10, 0, 0), 1, 2, 3).Shape());
    for (const char* P : {"1 0 0 10", "1 0 0 11", "0 1 0 0", "0 1 0 2", "0 0 1 0", "0 0 1 3"}) std::printf("plane %s\n", P);

    return Finish(Writer, File, Box);
}

// Free wires, each written as a composite curve: an open one of a line, an arc and a cubic, and a
// closed square of four lines.
int WriteWires(const char* File) {
    IGESControl_Controller::Init();
    IGESControl_Writer Writer("MM", 0);
    Bnd_Box Box;
    BRepBuilderAPI_MakeWire Open;
    Open.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(100, 0, 0)).Edge());
    const gp_Circ Circle(gp_Ax2(gp_Pnt(100, 20, 0), gp_Dir(0, 0, 1)), 20);
    Open.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(Circle, gp_Pnt(100, 0, 0), gp_Pnt(120, 20, 0), true).Value()).Edge());
    TColgp_Array1OfPnt Poles(1, 4);
    const double P[4][3] = {{120, 20, 0}, {120, 40, 5}, {140, 30, 10}, {150, 50, 0}};
    for (int I = 0; I < 4; ++I) Poles(I + 1) = gp_Pnt(P[I][0], P[I][1], P[I][2]);
    TColStd_Array1OfReal K(1, 2);
    TColStd_Array1OfInteger M(1, 2);
    K(1) = 0, K(2) = 1, M(1) = M(2) = 4;
    Open.Add(BRepBuilderAPI_MakeEdge(new Geom_BSplineCurve(Poles, K, M, 3)).Edge());
    const TopoDS_Shape Square =
        BRepBuilderAPI_MakePolygon(gp_Pnt(0, 60, 0), gp_Pnt(30, 60, 0), gp_Pnt(30, 90, 0), gp_Pnt(0, 90, 0), true).Wire();
    for (const TopoDS_Shape& Shape : {TopoDS_Shape(Open.Wire()), Square}) {
        BRepBndLib::Add(Shape, Box);
        Writer.AddShape(Shape);
    }
    return Finish(Writer, File, Box);
}

}  // namespace

namespace {

const char* SurfaceKind(GeomAbs_SurfaceType T) {
    switch (T) {
        case GeomAbs_Plane: return "plane";
        case GeomAbs_Cylinder: return "cylinder";
        case GeomAbs_Cone: return "cone";
        case GeomAbs_Sphere: return "sphere";
        case GeomAbs_Torus: return "torus";
        case GeomAbs_BezierSurface: return "bezier";
        case GeomAbs_BSplineSurface: return "bspline";
        case GeomAbs_SurfaceOfRevolution: return "revolution";
        case GeomAbs_SurfaceOfExtrusion: return "extrusion";
        case GeomAbs_OffsetSurface: return "offset";
        default: return "other";
    }
}

double Area(const TopoDS_Shape& Face) {
    GProp_GProps Props;
    BRepGProp::SurfaceProperties(Face, Props);
    return Props.Mass();
}

int Faces(const char* File) {
    IGESControl_Controller::Init();
    Interface_Static::SetIVal("read.iges.bspline.continuity", 0);
    IGESControl_Reader Reader;
    if (Reader.ReadFile(File) != IFSelect_RetDone) {
        std::printf("read failed\n");
        return 1;
    }
    Reader.TransferRoots();
    int N = 0;
    for (int I = 1; I <= Reader.NbShapes(); ++I)
        for (TopExp_Explorer E(Reader.Shape(I), TopAbs_FACE); E.More(); E.Next(), ++N) {
            const TopoDS_Face& Face = TopoDS::Face(E.Current());
            const BRepAdaptor_Surface S(Face);
            std::printf("face%d %s %.17g", N, SurfaceKind(S.GetType()), Area(Face));
            if (S.GetType() == GeomAbs_Plane) {
                const gp_Pln P = S.Plane();
                const gp_Dir D = P.Axis().Direction();
                std::printf(" 0 %.17g %.17g %.17g %.17g\n", D.X(), D.Y(), D.Z(), D.XYZ().Dot(P.Location().XYZ()));
                continue;
            }
            if (S.GetType() != GeomAbs_BSplineSurface) {
                std::printf(" 0\n");
                continue;
            }
            // A periodic surface as the same surface with clamped knots.
            const Handle(Geom_BSplineSurface) B = Handle(Geom_BSplineSurface)::DownCast(S.BSpline()->Copy());
            if (B->IsUPeriodic()) B->SetUNotPeriodic();
            if (B->IsVPeriodic()) B->SetVNotPeriodic();
            std::printf(" %.17g", Area(BRepBuilderAPI_MakeFace(B, 1e-7).Face()));
            TColStd_Array1OfReal KU(1, B->NbUKnots()), KV(1, B->NbVKnots());
            TColStd_Array1OfInteger MU(1, B->NbUKnots()), MV(1, B->NbVKnots());
            B->UKnots(KU);
            B->UMultiplicities(MU);
            B->VKnots(KV);
            B->VMultiplicities(MV);
            std::printf(" %d %d %s %s %d %d", B->UDegree(), B->VDegree(), Knots(KU, MU).c_str(), Knots(KV, MV).c_str(),
                        B->NbUPoles(), B->NbVPoles());
            // (A surface made not periodic keeps no weights when it had none.)
            const bool Rational = B->IsURational() || B->IsVRational();
            for (int U = 1; U <= B->NbUPoles(); ++U)
                for (int V = 1; V <= B->NbVPoles(); ++V)
                    std::printf("%s %.17g", Point(B->Pole(U, V)).c_str(), Rational ? B->Weight(U, V) : 1.0);
            std::printf("\n");
        }
    std::printf("faces %d\n", N);
    return 0;
}

}  // namespace

int Transfer(const char* File) {
    IGESControl_Reader Reader;
    if (Reader.ReadFile(File) != IFSelect_RetDone) return 1;
    Reader.TransferRoots();
    std::printf("shapes %d\n", Reader.NbShapes());
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 2) return Read(argv[1]);
    if (argc == 3 && std::strcmp(argv[1], "transfer") == 0) return Transfer(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "faces") == 0) return Faces(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "write") == 0 && std::strcmp(argv[2], "wires") == 0) return WriteWires(argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "write") == 0) return Write(argv[2], argv[3]);
    return 2;
}
