// IGES against OpenCASCADE: files it writes are imported with every coordinate and knot it put in and
// nothing it did not; files we write it reads with the knots and poles we wrote.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "ExchangeFixtures.h"
#include "IgesPeer.h"
#include "document/GBSpline.h"
#include "document/GPline.h"
#include "entities/GArc.h"
#include "entities/GBSurf.h"
#include "entities/GCircle.h"
#include "entities/GMesh.h"
#include "entities/GPlane.h"
#include "foundation/Arc.h"
#include "foundation/BSpline.h"
#include "document/Settings.h"
#include "foundation/Plane.h"
#include "surfaces/BSurface.h"

using namespace sarnova;
using namespace sarnova::test;

namespace {

using TIgesDifferential = TExchangeTest;

// A curve or surface as the peer prints it: degrees, flat knot vectors, poles.
struct TPeerSpline {
    // A curve leaves DegreeV at -1 and NumV at 1, so NumU * NumV is the pole count for a curve and
    // for a surface alike.
    int DegreeU = 0, DegreeV = -1;
    std::vector<double> KnotsU, KnotsV;
    int NumU = 0, NumV = 1;
    std::vector<TMVector> Poles;
};

// Reads one spline in a fixed order: degree U, then degree V for a surface, each knot vector as a
// count followed by that many values, the pole counts, then NumU * NumV poles as x y z triples in
// one flat list.
TPeerSpline ParseSpline(std::istringstream& In, bool Surface) {
    TPeerSpline S;
    In >> S.DegreeU;
    if (Surface) In >> S.DegreeV;
    const auto Knots = [&](std::vector<double>& K) {
        std::size_t N = 0;
        In >> N;
        K.resize(N);
        for (double& X : K) In >> X;
    };
    Knots(S.KnotsU);
    if (Surface) Knots(S.KnotsV);
    In >> S.NumU;
    if (Surface) In >> S.NumV;
    // For a curve this is NumU poles; a 5 by 4 surface gives 20.
    S.Poles.resize(static_cast<std::size_t>(S.NumU * S.NumV));
    for (TMVector& P : S.Poles) In >> P.X >> P.Y >> P.Z;
    return S;
}

// What the peer printed when it wrote a file.
struct TPeerWrote {
    std::vector<TPeerSpline> Curves, Surfaces;
    std::vector<TMPlane> Planes;
    TMBox Box;
};

// Runs the peer's write command on File and parses each printed line by its first word (curve,
// surface, plane or box); lines with any other first word are ignored. Everything read is then
// scaled into document units.
TPeerWrote PeerWrite(const std::string& Mode, const std::string& File) {
    int Status = 0;
    // A nonzero status fails the test, but parsing goes on with whatever was printed.
    std::istringstream Out(RunCommand(std::string("'") + SARNOVA_IGES_PEER + "' write " + Mode + " '" + File + "'", Status));
    EXPECT_EQ(Status, 0);
    TPeerWrote W;
    for (std::string Line; std::getline(Out, Line);) {
        std::istringstream In(Line);
        std::string Key;
        In >> Key;
        if (Key == "curve") W.Curves.push_back(ParseSpline(In, false));
        else if (Key == "surface") W.Surfaces.push_back(ParseSpline(In, true));
        else if (Key == "plane") {
            TMPlane P;
            In >> P.Normal.X >> P.Normal.Y >> P.Normal.Z >> P.Distance;
            W.Planes.push_back(P);
        } else if (Key == "box") In >> W.Box.Min.X >> W.Box.Min.Y >> W.Box.Min.Z >> W.Box.Max.X >> W.Box.Max.Y >> W.Box.Max.Z;
    }
    // OpenCASCADE takes shapes in millimetres and writes the file in the unit asked for: the
    // document holds them in its own unit.
    const double S = 0.001 / MetresPerDesignUnit();
    for (auto* List : {&W.Curves, &W.Surfaces})
        for (TPeerSpline& Spline : *List)
            for (TMVector& P : Spline.Poles) P = VectorScale(P, S);
    // Only lengths are scaled: a plane's distance changes, its normal is a direction and stays as
    // printed.
    for (TMPlane& P : W.Planes) P.Distance *= S;
    W.Box.Min = VectorScale(W.Box.Min, S);
    W.Box.Max = VectorScale(W.Box.Max, S);
    // Control points may lie off the shapes, outside the box round them.
    for (auto* List : {&W.Curves, &W.Surfaces})
        for (const TPeerSpline& Spline : *List)
            for (const TMVector& P : Spline.Poles) W.Box = UniteBoxes(W.Box, {.Max = P, .Min = P});
    return W;
}

// The test is per axis, not a distance: each coordinate may differ by Tol, so points off along a
// diagonal may be up to Tol times the square root of 3 apart.
bool Near(const TMVector& A, const TMVector& B, double Tol = 1e-9) {
    return std::fabs(A.X - B.X) <= Tol && std::fabs(A.Y - B.Y) <= Tol && std::fabs(A.Z - B.Z) <= Tol;
}

// Each face gets 1e-9 of slack so that points lying on the bound still count after the rounding
// from unit scaling.
bool Inside(const TMBox& B, const TMVector& P) {
    const double T = 1e-9;
    return P.X >= B.Min.X - T && P.X <= B.Max.X + T && P.Y >= B.Min.Y - T && P.Y <= B.Max.Y + T && P.Z >= B.Min.Z - T &&
           P.Z <= B.Max.Z + T;
}

// Knots and poles the same, knots to 1e-12, poles to Tol.
void ExpectCurve(TBSpline& Ours, const TPeerSpline& Peer, double Tol, const std::string& Where) {
    // Order, pole count and knot count are checked with ASSERT, which returns from this function
    // on failure, so the loops below never index past either list.
    Ours.UpdateKnots();
    ASSERT_EQ(Ours.GetOrder(), Peer.DegreeU + 1) << Where;
    ASSERT_EQ(Ours.Count(), Peer.NumU) << Where;
    // A curve has poles plus order knots: for example, 6 poles of order 4 give 10.
    ASSERT_EQ(static_cast<int>(Peer.KnotsU.size()), Ours.Count() + Ours.GetOrder()) << Where;
    for (int I = 0; I < Peer.NumU; ++I)
        EXPECT_TRUE(Near(Ours.Point(I)->Vector(), Peer.Poles[static_cast<std::size_t>(I)], Tol)) << Where << " pole " << I;
    for (std::size_t K = 0; K < Peer.KnotsU.size(); ++K)
        EXPECT_NEAR(Ours.Knot(static_cast<int>(K) + 1), Peer.KnotsU[K], 1e-12) << Where << " knot " << K;
}

// Works like ExpectCurve over two directions. Pole (I, J) is read from the peer's flat list at I *
// NumV + J, so in a 5 by 4 surface pole (1, 2) is at 6.
void ExpectSurface(TBSplineSurface& Ours, const TPeerSpline& Peer, double Tol, const std::string& Where) {
    Ours.UpdateKnots();
    ASSERT_EQ(Ours.OrderU(), Peer.DegreeU + 1) << Where;
    ASSERT_EQ(Ours.OrderV(), Peer.DegreeV + 1) << Where;
    ASSERT_EQ(Ours.NumU(), Peer.NumU) << Where;
    ASSERT_EQ(Ours.NumV(), Peer.NumV) << Where;
    for (int I = 0; I < Peer.NumU; ++I)
        for (int J = 0; J < Peer.NumV; ++J)
            EXPECT_TRUE(Near(Ours.Point(I, J).Vector(), Peer.Poles[static_cast<std::size_t>(I * Peer.NumV + J)], Tol))
                << Where << " pole " << I << " " << J;
    for (std::size_t K = 0; K < Peer.KnotsU.size(); ++K) EXPECT_NEAR(Ours.KnotU(static_cast<int>(K) + 1), Peer.KnotsU[K], 1e-12) << Where;
    for (std::size_t K = 0; K < Peer.KnotsV.size(); ++K) EXPECT_NEAR(Ours.KnotV(static_cast<int>(K) + 1), Peer.KnotsV[K], 1e-12) << Where;
}

// Every position an imported entity holds.
std::vector<TMVector> PositionsOf(TGeometry& E) {
    // Gathers the positions that the import test must find inside the peer's box. Planes and any
    // type not listed give an empty list, so they are not checked here.
    std::vector<TMVector> P;
    if (auto* S = dynamic_cast<TGeoBSpline*>(&E)) {
        // Points on the curve: a fitted curve's control points may stand off the shapes.
        const std::unique_ptr<TPolyline> On = S->Spline().Digitise();
        for (int I = 0; I < On->Count(); ++I) P.push_back(On->Point(I)->Vector());
    } else if (auto* L = dynamic_cast<TGeoPline*>(&E))
        for (int I = 0; I < L->Polyline().Count(); ++I) P.push_back(L->Polyline().Point(I)->Vector());
    else if (auto* B = dynamic_cast<TGeoBSurf*>(&E))
        for (int I = 0; I < B->Surface().NumU(); ++I)
            for (int J = 0; J < B->Surface().NumV(); ++J) P.push_back(B->Surface().Point(I, J).Vector());
    else if (auto* A = dynamic_cast<TGeoArc*>(&E))
        for (int I = 0; I < 3; ++I) P.push_back(A->Arc().GetPoint(I)->Vector());
    else if (auto* C = dynamic_cast<TGeoCircle*>(&E))
        P.push_back(C->Circle().Frame().Centre);
    return P;
}

}  // namespace

// For each output mode the peer writes a file and reports what it put in. Our import must place
// every position inside the reported box, reproduce the one curve exactly, bring the one surface
// in twice, and give only planes that the peer wrote.
TEST_F(TIgesDifferential, WhatOpenCascadeWritesArrivesWholeAndNothingElse) {
    if (!HavePeer()) GTEST_SKIP() << "OpenCASCADE is not installed";
    for (const std::string Mode : {"faces", "brep"}) {
        const std::string File = TempFile("occ-" + Mode + ".igs").string();
        const TPeerWrote Wrote = PeerWrite(Mode, File);
        ASSERT_EQ(Wrote.Curves.size(), 1u);
        ASSERT_EQ(Wrote.Surfaces.size(), 1u);
        TGeometryInterface D;
        ImportIGES(File, D);
        int Curves = 0, Surfaces = 0;
        for (int I = 0; I < D.Count(); ++I) {
            TGeometry& E = D.Items(I);
            for (const TMVector& P : PositionsOf(E)) EXPECT_TRUE(Inside(Wrote.Box, P)) << Mode << " " << E.ClassName() << " invented at " << P.X << " " << P.Y << " " << P.Z;
            // Only splines with as many poles as the peer's curve are compared. Other splines need
            // only lie inside the box.
            if (auto* S = dynamic_cast<TGeoBSpline*>(&E); S && S->Spline().Count() == Wrote.Curves[0].NumU) {
                ExpectCurve(S->Spline(), Wrote.Curves[0], 1e-12, Mode);
                ++Curves;
            }
            if (auto* B = dynamic_cast<TGeoBSurf*>(&E)) {
                // Both imported surfaces are compared with the same peer surface, so the trimmed
                // face must keep the base surface's poles and knots.
                ExpectSurface(B->Surface(), Wrote.Surfaces[0], 1e-12, Mode);
                ++Surfaces;
            }
            if (auto* Pl = dynamic_cast<TGeoPlane*>(&E)) {
                const TMPlane& Ours = Pl->Plane().Plane();
                bool Found = false;
                for (const TMPlane& P : Wrote.Planes) {
                    const TMVector On = VectorScale(P.Normal, P.Distance);
                    // Planes match when the normals are parallel, in either sign, and the peer's
                    // point Normal * Distance lies on ours. This takes the peer's normal as unit
                    // length. For example, ours (0,0,2) at 6 against the peer's (0,0,-1) at -3:
                    // |dot| is 2, equal to our length, and On is (0,0,3), whose dot with ours
                    // gives 6.
                    Found = Found || (std::fabs(std::fabs(VectorDot(Ours.Normal, P.Normal)) - VectorLength(Ours.Normal)) < 1e-9 &&
                                      std::fabs(VectorDot(Ours.Normal, On) - Ours.Distance) < 1e-9);
                }
                EXPECT_TRUE(Found) << Mode << " plane " << Ours.Normal.X << " " << Ours.Normal.Y << " " << Ours.Normal.Z << " "
                                   << Ours.Distance;
            }
        }
        EXPECT_EQ(Curves, 1) << Mode;
        EXPECT_EQ(Surfaces, 2) << Mode << ": the whole face and the trimmed one";
    }
}

// Builds two B-spline curves, a polyline, a surface and a mesh, and exports them in metres. The
// peer then reports what it read, and its knots and poles are compared with ours. Finally the file
// is read back through our own importer.
TEST_F(TIgesDifferential, OpenCascadeReadsTheKnotsAndPolesWeWrite) {
    if (!HavePeer()) GTEST_SKIP() << "OpenCASCADE is not installed";
    // A curve with open knots, one with custom knots and a range, a polyline, an arc, a circle, a
    // plane, a surface and a mesh.
    auto Open = std::make_unique<TGeoBSpline>();
    for (int I = 0; I < 6; ++I) Open->Spline().AddPoint(I, std::sin(I), 0.1 * I * I);
    auto Custom = std::make_unique<TGeoBSpline>();
    TBSpline& C = Custom->Spline();
    for (int I = 0; I < 5; ++I) C.AddPoint(I, 2 + std::cos(I), 1);
    // Order 3 with 5 poles needs 8 knots. A triple 0 and a triple 2 clamp the ends, and 0.25 and
    // 1.5 lie inside.
    C.SetOrder(3);
    C.KnotType = ktCustom;
    const double Knots[] = {0, 0, 0, 0.25, 1.5, 2, 2, 2};
    for (int K = 0; K < 8; ++K) C.SetKnot(K + 1, Knots[K]);
    // Its limits stand the kernel's hair outside its knots' ends: it runs over their whole range.
    C.MinTParameter = -1e-6;
    C.MaxTParameter = 2 + 1e-6;
    auto Line = std::make_unique<TGeoPline>();
    Line->Polyline().AddPoint(0, -1, 0);
    Line->Polyline().AddPoint(3, -1, 2);
    auto Surface = std::make_unique<TGeoBSurf>();
    TBSplineSurface& S = Surface->Surface();
    // 5 by 4 poles of orders 4 and 3 give 9 knots in U and 7 in V.
    S.SetSize(5, 4);
    S.SetOrderU(4);
    S.SetOrderV(3);
    for (int I = 0; I < 5; ++I)
        for (int J = 0; J < 4; ++J) S.Point(I, J).SetXYZ(I, 10 + J, 0.1 * I * J);
    auto Mesh = std::make_unique<TGeoMesh>();
    for (int I = 0; I < 4; ++I)
        for (int J = 0; J < 4; ++J) Mesh->Net().Point(I, J).SetXYZ(20 + I, J, 0.5 * J);
    Doc.Add(std::move(Open));
    Doc.Add(std::move(Custom));
    Doc.Add(std::move(Line));
    Doc.Add(std::move(Surface));
    Doc.Add(std::move(Mesh));
    const std::string File = TempFile("ours.igs").string();
    {
        // Metres lives only inside this block, so it covers the export and is gone before the peer
        // reads the file.
        TUnitsAnswer Metres(iuMetres);
        ExportIGES(File, Doc);
    }
    const auto Report = PeerReport(File);
    ASSERT_EQ(Report.at("status"), "0");
    EXPECT_EQ(Report.at("valid"), "1");
    // The three curves are the two splines and the polyline. The two faces are the surface and the
    // mesh.
    EXPECT_EQ(Report.at("bsplinecurves"), "3");
    EXPECT_EQ(Report.at("bsplinefaces"), "2");
    // The peer's curves and faces in the order written (the polyline among the curves, as one of
    // degree 1), in millimetres.
    const auto Peer = [&](const std::string& Key, bool IsSurface) {
        std::istringstream In(Report.at(Key));
        TPeerSpline S = ParseSpline(In, IsSurface);
        // Same scaling as in PeerWrite: the peer reports millimetres, and the comparison is made
        // in document units.
        for (TMVector& P : S.Poles) P = VectorScale(P, 0.001 / MetresPerDesignUnit());
        return S;
    };
    ExpectCurve(dynamic_cast<TGeoBSpline&>(Doc.Items(0)).Spline(), Peer("bcurve0", false), 1e-12, "open curve");
    ExpectCurve(dynamic_cast<TGeoBSpline&>(Doc.Items(1)).Spline(), Peer("bcurve1", false), 1e-12, "custom curve");
    const TPeerSpline Straight = Peer("bcurve2", false);
    EXPECT_EQ(Straight.DegreeU, 1);
    // The polyline's last pole must be its second point, compared with Near's default tolerance.
    EXPECT_TRUE(Near(Straight.Poles.back(), {3, -1, 2}));
    ExpectSurface(dynamic_cast<TGeoBSurf&>(Doc.Items(3)).Surface(), Peer("bsurface0", true), 1e-12, "surface");
    const TPeerSpline MeshFace = Peer("bsurface1", true);
    EXPECT_EQ(MeshFace.DegreeU, 1);
    // With 4 poles to a row, index 5 is I = 1, J = 1, where the mesh put (20 + 1, 1, 0.5 * 1).
    EXPECT_TRUE(Near(MeshFace.Poles[5], {21, 1, 0.5}));

    // Our own reader gives the same knots and coordinates back.
    TGeometryInterface Back;
    ImportIGES(File, Back);
    // One item comes back for each item written, in the same order, so indices 1 and 3 again hold
    // the custom curve and the surface.
    ASSERT_EQ(Back.Count(), Doc.Count());
    ExpectCurve(dynamic_cast<TGeoBSpline&>(Back.Items(1)).Spline(), Peer("bcurve1", false), 1e-12, "custom curve back");
    // It comes back on the range it had.
    EXPECT_NEAR(dynamic_cast<TGeoBSpline&>(Back.Items(1)).Spline().MinT(), C.MinT(), 1e-15);
    EXPECT_NEAR(dynamic_cast<TGeoBSpline&>(Back.Items(1)).Spline().MaxT(), C.MaxT(), 1e-15);
    ExpectSurface(dynamic_cast<TGeoBSurf&>(Back.Items(3)).Surface(), Peer("bsurface0", true), 1e-12, "surface back");
}
