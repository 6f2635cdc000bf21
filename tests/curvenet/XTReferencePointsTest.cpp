/*
 * Tests reference points, which tie a point of one curve to another curve: a
 * TXTPointIndexReference follows a host vertex by index, and a TXTBead rests at a segment and
 * parameter address on the host. Each test builds a TCurveDocument, turns a holder point into a
 * reference with Snap, then edits the host or holder. It then checks position, point kind, dirty
 * level, inputs and exact error texts, mostly after Regenerate, which is the call that resolves
 * references and places the points. A later group reads and writes the curve text block, including
 * the bracketed reference suffixes, and checks that saved text survives a round trip.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "curvenet/XTCurve.h"
#include "curvenet/XTReferencePoints.h"
#include "tests/curvenet/CurveDocument.h"
#include "foundation/Errors.h"
#include "foundation/TextFile.h"

using namespace sarnova;
using sarnova::test::Saved;
using sarnova::test::TCurveDocument;

namespace {

std::vector<TMVector> Line(int N, double Y = 0.0) {
    std::vector<TMVector> P;
    for (int I = 0; I < N; ++I) P.push_back({static_cast<double>(I), Y, 0.0});
    return P;
}

// Makes point Index of Curve rest on Target: at Address for a curve snap, on vertex Vertex otherwise.
TXTReferencePoint* Snap(TXTCurve& Curve, int Index, TXTCurve& Target, std::uint8_t Kind, TBeadAddress Address,
                        int Vertex = -1) {
    // The world position is taken from the point itself, so the snap carries no move of its own;
    // the point at Index is read again after ApplySnap, so the result is whatever object sits
    // there now, and the dynamic_cast yields null when that is no reference point.
    TXTSnapTarget S;
    S.Curve = &Target;
    S.Point = Curve.PointAt(Index);
    S.WorldPosition = Curve.PointAt(Index)->GetPosition();
    S.Address = Address;
    S.VertexIndex = Vertex;
    S.Kind = Kind;
    Curve.ApplySnap(S);
    return dynamic_cast<TXTReferencePoint*>(Curve.PointAt(Index));
}

// Compares each coordinate within Tol and tags every failure with What, so a loop over cases shows
// which case failed.
void ExpectNear(const TMVector& A, const TMVector& B, double Tol, const std::string& What = "") {
    EXPECT_NEAR(A.X, B.X, Tol) << What;
    EXPECT_NEAR(A.Y, B.Y, Tol) << What;
    EXPECT_NEAR(A.Z, B.Z, Tol) << What;
}

}  // namespace

TEST(XTReferencePoints, VertexReferenceFollowsInsertedRemovedAndReversedHostPoints) {
    struct TCase {
        const char* What;
        std::function<void(TXTCurve&)> Edit;
        int Expected;  // -1: the reference became a plain point
    };
    // Holder point 1 refers to host vertex 3 of Line(10). Inserting at 2 or at 3 puts a point
    // before it, giving 4; inserting at 5 comes after it, keeping 3; removing 1 gives 2; removing
    // 4 keeps 3; removing 3 deletes the vertex itself; reversing ten points maps 3 to 10 - 1 - 3 =
    // 6.
    const TCase Cases[] = {
        {"insert at 2", [](TXTCurve& H) { H.InsertPointAt(2, {1.5, 1, 0}); }, 4},
        {"insert at 5", [](TXTCurve& H) { H.InsertPointAt(5, {4.5, 1, 0}); }, 3},
        {"insert at 3", [](TXTCurve& H) { H.InsertPointAt(3, {2.5, 1, 0}); }, 4},
        {"remove 1", [](TXTCurve& H) { H.DeletePoint(1); }, 2},
        {"remove 4", [](TXTCurve& H) { H.DeletePoint(4); }, 3},
        {"remove 3", [](TXTCurve& H) { H.DeletePoint(3); }, -1},
        {"reverse", [](TXTCurve& H) { H.ReversePoints(); }, 6},
    };
    // Each case starts from a fresh document, so no edit carries over into the next case.
    for (const TCase& C : Cases) {
        TCurveDocument Doc;
        TXTCurve* Host = Doc.Add("Host", Line(10));
        TXTCurve* Holder = Doc.Add("Holder", {{3, -1, 0}, {3, 0, 0}, {3, 1, 1}});
        auto* R = dynamic_cast<TXTPointIndexReference*>(Snap(*Holder, 1, *Host, skVertex, InvalidBeadAddress, 3));
        ASSERT_NE(R, nullptr) << C.What;
        // The holder point already lies on host vertex 3 at (3, 0, 0), so regeneration must leave
        // x at exactly 3.
        Holder->Regenerate();
        EXPECT_EQ(Holder->PointAt(1)->GetPosition().X, 3.0) << C.What;

        C.Edit(*Host);
        TXTPoint* P = Holder->PointAt(1);
        // With its vertex gone, the point keeps its last position, the holder is marked dirty at
        // span level and no longer lists the host as an input.
        if (C.Expected < 0) {
            EXPECT_FALSE(P->IsReferencePoint()) << C.What;
            ExpectNear(P->GetPosition(), {3, 0, 0}, 1e-12, C.What);
            EXPECT_EQ(Holder->DirtyLevel(), dlSpans) << C.What;
            EXPECT_FALSE(Holder->HasInput(Host)) << C.What;
        } else {
            ASSERT_TRUE(P->IsReferencePoint()) << C.What;
            EXPECT_EQ(static_cast<TXTPointIndexReference*>(P)->VertexIndex(), C.Expected) << C.What;
            // The new index is checked before regenerating; only after Regenerate is the position
            // compared exactly with the host vertex it now names.
            Holder->Regenerate();
            EXPECT_EQ(Holder->PointAt(1)->GetPosition(), Host->PointAt(C.Expected)->GetPosition()) << C.What;
        }
    }
}

// The host's inner points are free, and holder point 1 refers to vertex 2; all three bead address
// setters must throw, because a vertex reference has no settable address.
TEST(XTReferencePoints, VertexReferenceRefusesABeadAddressAndReportsAFreeVertex) {
    TCurveDocument Doc;
    TXTCurve* Host = Doc.Add("Host", Line(5), false);  // inner points free
    TXTCurve* Holder = Doc.Add("Holder", {{2, -1, 0}, {2, 0, 0}, {2, 1, 1}});
    TXTReferencePoint* R = Snap(*Holder, 1, *Host, skVertex, InvalidBeadAddress, 2);
    ASSERT_NE(R, nullptr);

    // Each pair holds one setter call and the exact EError text it must raise.
    const std::pair<std::function<void()>, const char*> Setters[] = {
        {[&] { R->SetBeadAddress({0, 0.5}); },
         "TXTPointIndexReference.SetBeadAddress - Cannot set the BeadAddress of a Point Index reference point"},
        {[&] { R->SetT(0.5); }, "TXTPointIndexReference.SetT - Cannot set the BeadAddress of a Point Index reference point"},
        {[&] { R->SetSegmentIndex(0); },
         "TXTPointIndexReference.SetSegmentIndex - Cannot set the BeadAddress of a Point Index reference point"},
    };
    // A setter that returns normally fails the case; a thrown EError must carry the expected text
    // exactly.
    for (const auto& [Set, Message] : Setters) {
        try {
            Set();
            ADD_FAILURE() << "no error: " << Message;
        } catch (const EError& E) {
            EXPECT_STREQ(E.what(), Message);
        }
    }

    // A free vertex is still followed, but the user is told.
    Holder->Regenerate();
    // The point still lands on vertex 2, and the document's newest message must be exactly this
    // text.
    EXPECT_EQ(Holder->PointAt(1)->GetPosition(), Host->PointAt(2)->GetPosition());
    ASSERT_FALSE(Doc.Messages.empty());
    EXPECT_EQ(Doc.Messages.back().Text, "Incorrect Referenced Control Point (Index: 1)");
    // It has no place on the host, so a paste check turns it into a plain point.
    TBeadAddress A;
    // A reference to a free vertex yields an invalid bead address, and CheckReferences then turns
    // the point into a plain one.
    R->GetBeadAddress(A);
    EXPECT_FALSE(IsValidAddress(A));
    Holder->CheckReferences();
    EXPECT_FALSE(Holder->PointAt(1)->IsReferencePoint());
}

// The host peaks at (2, 1, 0); the bead sits at segment 0, parameter 0.5, and Target, computed by
// F before snapping, is where regeneration must put it.
TEST(XTReferencePoints, BeadFollowsItsHostAndOutlivesIt) {
    TCurveDocument Doc;
    TXTCurve* Host = Doc.Add("Host", {{0, 0, 0}, {2, 1, 0}, {4, 0, 0}});
    TXTCurve* Holder = Doc.Add("Holder", {{1, -1, 0}, {1, 0, 0}, {1, 1, 1}});
    TMVector Target;
    Host->F({0, 0.5}, Target);
    TXTReferencePoint* B = Snap(*Holder, 1, *Host, skCurve, {0, 0.5});
    ASSERT_NE(dynamic_cast<TXTBead*>(B), nullptr);
    Holder->Regenerate();
    ExpectNear(Holder->PointAt(1)->GetPosition(), Target, 1e-12, "placed at its address");

    // Moving a host point keeps the address and moves the bead with the host.
    Host->PointAt(1)->SetPosition({2, 3, 0});
    Holder->Regenerate();
    // The pointer is fetched again from the holder after regeneration rather than reusing the one
    // from Snap.
    B = static_cast<TXTReferencePoint*>(Holder->PointAt(1));
    EXPECT_EQ(B->GetSegmentIndex(), 0);
    EXPECT_EQ(B->GetT(), 0.5);
    Host->F({0, 0.5}, Target);
    ExpectNear(B->GetPosition(), Target, 1e-12, "moved with the host");

    // Reversal and insertion re-address the bead to where it was, not to its old parameter.
    const TMVector Before = B->GetPosition();
    // After reversal the bead must stay within 1e-3 of where it was, and its parameter must come
    // out above 0.5.
    Host->ReversePoints();
    Holder->Regenerate();
    ExpectNear(Holder->PointAt(1)->GetPosition(), Before, 1e-3, "after reversal");
    EXPECT_GT(B->GetT(), 0.5);
    // After a point is inserted, the bead goes to the place of the new host nearest to where it was,
    // not to its old parameter.
    const double OldT = B->GetT();
    TMVector OnHost;
    Host->F({0, 0.25}, OnHost);
    Host->InsertPointAt(1, OnHost);
    Holder->Regenerate();
    EXPECT_GT(std::abs(B->GetT() - OldT), 0.05);
    TBeadAddress Nearest;
    // The expected place is the new host's nearest address to the position before reversal,
    // evaluated by F.
    Host->NearestAddress(Before, Nearest);
    Host->F(Nearest, OnHost);
    ExpectNear(Holder->PointAt(1)->GetPosition(), OnHost, 1e-3, "after insertion");

    // Deleting the host leaves a plain point where the bead was.
    const TMVector Last = Holder->PointAt(1)->GetPosition();
    // Deleting the host through the document leaves a plain point at its last position, marks the
    // holder span-dirty and empties its inputs; the final Regenerate must then succeed.
    Doc.Delete(Host);
    TXTPoint* P = Holder->PointAt(1);
    EXPECT_FALSE(P->IsReferencePoint());
    EXPECT_EQ(P->GetPosition(), Last);
    EXPECT_EQ(Holder->DirtyLevel(), dlSpans);
    EXPECT_EQ(Holder->Inputs().Count(), 0);
    Holder->Regenerate();
}

// The host runs straight along x from 0 to 8, so projecting onto it drops y and z: (3, 5, 5) lands
// on (3, 0, 0) and SetX(6) on (6, 0, 0).
TEST(XTReferencePoints, DraggedBeadSlidesAlongItsHost) {
    TCurveDocument Doc;
    TXTCurve* Host = Doc.Add("Host", {{0, 0, 0}, {4, 0, 0}, {8, 0, 0}});
    TXTCurve* Holder = Doc.Add("Holder", {{1, -1, 0}, {1, 0, 0}, {1, 1, 1}});
    TXTReferencePoint* B = Snap(*Holder, 1, *Host, skCurve, {0, 0.5});
    B->SetPosition({3, 5, 5});
    ExpectNear(B->GetPosition(), {3, 0, 0}, 1e-3, "nearest place");
    B->SetX(6);
    ExpectNear(B->GetPosition(), {6, 0, 0}, 1e-4, "where the host reaches x = 6");
    // Released, it goes where it is put; set back, it returns onto the host.
    B->ReleaseAt({6, 2, 0});
    EXPECT_EQ(B->GetPosition(), (TMVector{6, 2, 0}));
    B->SetReleased(false);
    ExpectNear(B->GetPosition(), {6, 0, 0}, 1e-3, "back on the host");
}

TEST(XTReferencePoints, MissingHostFailsRegenerationButNotAPasteCheck) {
    TCurveDocument Doc;
    TXTCurve* Holder = Doc.Add("Holder", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    // The bead is built directly and its reference read from text naming a curve that is not in
    // the document.
    auto Bead = std::make_unique<TXTBead>(Holder);
    Bead->SetPosition({1, 0, 0});
    Bead->ReadReferenceText("Bead at Address 0:0.250000 on Curve Missing");
    // Replace puts the bead at index 1 in place of the holder's plain point.
    Holder->Points().Replace(Holder->PointAt(1), std::move(Bead));
    // Regenerate must throw; CheckReferences then turns the unresolved bead into a plain point at
    // its stored (1, 0, 0), after which regeneration succeeds.
    try {
        Holder->Regenerate();
        ADD_FAILURE() << "regenerated without its host";
    } catch (const EError& E) {
        EXPECT_STREQ(E.what(), "TXTReferencePoint.ValidateReferences - Point Reference could not be resolved");
    }
    Holder->CheckReferences();
    EXPECT_FALSE(Holder->PointAt(1)->IsReferencePoint());
    EXPECT_EQ(Holder->PointAt(1)->GetPosition(), (TMVector{1, 0, 0}));
    Holder->Regenerate();
}

// Beads that would close a cycle (C on A, A on B, B on C) are refused; the message names the curves
// of the cycle in the order they would rest on each other.
TEST(XTReferencePoints, ACycleOfBeadsNamesItsCurves) {
    TCurveDocument Doc;
    TXTCurve* Curves[3] = {Doc.Add("A", Line(3)), Doc.Add("B", Line(3)), Doc.Add("C", Line(3))};
    // Puts a bead at point 1 of Holder with its reference read from text naming Host, at segment
    // 0, parameter 0.25.
    const auto BeadOn = [](TXTCurve* Holder, const std::string& Host) {
        auto Bead = std::make_unique<TXTBead>(Holder);
        Bead->SetPosition({1, 0, 0});
        Bead->ReadReferenceText("Bead at Address 0:0.250000 on Curve " + Host);
        Holder->Points().Replace(Holder->PointAt(1), std::move(Bead));
    };
    BeadOn(Curves[0], "B");
    BeadOn(Curves[1], "C");
    // A rests on B and B on C, which forms no cycle yet, so A regenerates; only C resting on A
    // closes the cycle.
    Curves[0]->Regenerate();
    BeadOn(Curves[2], "A");
    try {
        // Regenerating C must throw with the cycle named from C round to C again.
        Curves[2]->Regenerate();
        ADD_FAILURE() << "a cycle regenerated";
    } catch (const EError& E) {
        EXPECT_STREQ(E.what(), "TXTReferencePoint.ValidateReferences - Point Reference could not be resolved, "
                               "the curves would rest on each other: C -> A -> B -> C");
    }
}

// Holder point 1 refers to host vertex 1. It regenerates as interpolated, and once the host's
// ribbon is a knuckle the same point regenerates as a knuckle.
TEST(XTReferencePoints, PointOnAKnuckleLineIsAKnuckle) {
    TCurveDocument Doc;
    TXTCurve* Host = Doc.Add("Host", Line(3));
    TXTCurve* Holder = Doc.Add("Holder", {{1, -1, 0}, {1, 0, 0}, {1, 1, 1}}, false);
    Snap(*Holder, 1, *Host, skVertex, InvalidBeadAddress, 1);
    Holder->Regenerate();
    EXPECT_EQ(Holder->PointAt(1)->State, psInterpolated);
    Host->SetRibbonKind(rkKnuckle);
    Holder->Regenerate();
    EXPECT_EQ(Holder->PointAt(1)->State, psKnuckle);
}

// Holder point 1 refers to host vertex 1 at (2, 1, 0). A shift of 0.5 keeps it inside the host's
// box, where it becomes a bead on the host near x = 2.5; a shift of 20 puts it at (22, 1, 0),
// outside, where it becomes a plain point.
TEST(XTReferencePoints, TransformedVertexReferenceBecomesABeadInsideTheHostsBoxElsePlain) {
    for (const double Shift : {0.5, 20.0}) {
        TCurveDocument Doc;
        TXTCurve* Host = Doc.Add("Host", {{0, 0, 0}, {2, 1, 0}, {4, 0, 0}, {6, 1, 0}});
        TXTCurve* Holder = Doc.Add("Holder", {{2, -1, 0}, {2, 1, 0}, {2, 3, 1}});
        Snap(*Holder, 1, *Host, skVertex, InvalidBeadAddress, 1);
        Holder->Regenerate();
        Holder->Transform(MatrixTranslation(Shift, 0, 0));
        TXTPoint* P = Holder->PointAt(1);
        if (Shift < 1) {
            ASSERT_NE(dynamic_cast<TXTBead*>(P), nullptr);
            TBeadAddress A;
            static_cast<TXTBead*>(P)->GetBeadAddress(A);
            TMVector On;
            Host->F(A, On);
            ExpectNear(P->GetPosition(), On, 1e-9, "bead on the host");
            EXPECT_NEAR(P->GetPosition().X, 2.5, 0.1);
        } else {
            EXPECT_FALSE(P->IsReferencePoint());
            ExpectNear(P->GetPosition(), {22, 1, 0}, 1e-12, "plain point moved");
        }
    }
}

// A spans x 1 to 4 at z = 0 and B spans x 3 to 9 at z = 2, with a holder end point resting on
// each. The range of the x plane is where both are cut, [1, 4] and [3, 9] overlapping in [3, 4],
// and ClampToRange maps 8 to 4 and 0 to 3.
TEST(XTReferencePoints, PlaneConstraintRangeIsWhereEveryHostIsCut) {
    TCurveDocument Doc;
    TXTCurve* A = Doc.Add("A", {{1, 0, 0}, {2.5, 0, 0}, {4, 0, 0}});
    TXTCurve* B = Doc.Add("B", {{3, 0, 2}, {6, 0, 2}, {9, 0, 2}});
    TXTCurve* Holder = Doc.Add("Holder", {{3.5, 0, 0}, {3.5, 0, 1}, {3.5, 0, 2}});
    Snap(*Holder, 0, *A, skCurve, {0, 0.5});
    Snap(*Holder, 2, *B, skCurve, {0, 0.1});
    auto Plane = std::make_unique<TXTPlaneConstraint>();
    Plane->Direction = pdX;
    // Add takes ownership of the constraint and returns the stored object, kept here for the range
    // calls.
    TXTPlaneConstraint* P = static_cast<TXTPlaneConstraint*>(Holder->Constraints().Add(std::move(Plane)));
    Holder->Regenerate();
    // The range is updated after Regenerate has placed both beads on their hosts.
    P->UpdateRange();
    EXPECT_NEAR(P->RangeMin, 3, 1e-9);
    EXPECT_NEAR(P->RangeMax, 4, 1e-9);
    EXPECT_EQ(P->ClampToRange(8), P->RangeMax);
    EXPECT_EQ(P->ClampToRange(0), P->RangeMin);
    // Both beads sit where the plane cuts their hosts.
    P->SetParameterValue(7);
    Holder->Regenerate();
    EXPECT_NEAR(Holder->PointAt(0)->GetPosition().X, 4, 1e-5);
    EXPECT_NEAR(Holder->PointAt(2)->GetPosition().X, 4, 1e-5);
}

// ---- The text block ----

namespace {

// A saved curve: name, options, ribbon, constraint and point counts, then one line per point with
// x y z in six decimals and, for a reference point, a bracketed suffix with its address and host
// name.
const char* const ExampleBlock =
    "Name=XTCurve1\n"
    "CurveOptions=[coFitChordLength]\n"
    "TangentRibbon=None\n"
    "NumConstraints=0\n"
    "NumPoints=2\n"
    "0.000000 0.000000 0.000000\n"
    "1.000000 2.000000 0.500000 (Bead at Address 0:0.250000 on Curve XTCurve2)\n";

// Sets the numeric locale for one test; skips when the system does not have it.
struct TNumericLocale {
    // Keeps the current LC_NUMERIC name as a string, since later setlocale calls may overwrite
    // what the returned pointer shows; Ok is false when the requested locale is refused, and the
    // destructor restores the saved name.
    explicit TNumericLocale(const char* Name) : Old(std::setlocale(LC_NUMERIC, nullptr)) {
        Ok = std::setlocale(LC_NUMERIC, Name) != nullptr;
    }
    ~TNumericLocale() { std::setlocale(LC_NUMERIC, Old.c_str()); }
    std::string Old;
    bool Ok;
};

}  // namespace

TEST(XTCurveText, ExampleBlockReadsAndWritesBackUnchanged) {
    // Runs under "C" and a German locale whose decimal separator is a comma; a locale the system
    // lacks is skipped, and the text must still read and write with dots.
    for (const char* Locale : {"C", "de_DE.utf8"}) {
        TNumericLocale L(Locale);
        if (!L.Ok) continue;
        TCurveDocument Doc;
        // XTCurve2 is a straight line through the bead at its address.
        TMVector At;
        // The probe finds where a line of this shape is at address (0, 0.25); X0 shifts XTCurve2
        // so that this place lands at x = 1, the bead's stored position.
        Doc.Add("Probe", {{0, 2, 0.5}, {4, 2, 0.5}}, false)->F({0, 0.25}, At);
        const double X0 = 1 - At.X;
        TXTCurve* C2 = Doc.Add("XTCurve2", {{X0, 2, 0.5}, {X0 + 4, 2, 0.5}}, false);
        C2->Regenerate();
        TXTCurve* C1 = Doc.Add("", {}, false);
        TTextReader R(ExampleBlock);
        C1->LoadFromText(R);
        EXPECT_EQ(C1->GetName(), "XTCurve1");
        EXPECT_EQ(C1->Options(), coFitChordLength);
        ASSERT_EQ(C1->PointCount(), 2);
        auto* Bead = dynamic_cast<TXTBead*>(C1->PointAt(1));
        ASSERT_NE(Bead, nullptr);
        EXPECT_EQ(Bead->GetT(), 0.25);
        // The saved text must equal the block before and after Regenerate, so binding the host and
        // placing the bead leave the text unchanged.
        EXPECT_EQ(Saved(*C1), ExampleBlock) << Locale;
        C1->Regenerate();
        EXPECT_EQ(Bead->HostCurve(), C2);
        ExpectNear(Bead->GetPosition(), {1, 2, 0.5}, 1e-9, Locale);
        EXPECT_EQ(Saved(*C1), ExampleBlock) << Locale;
    }
}

// Read before XTCurve2 exists, the bead's reference has no current target; adding the curve and
// regenerating binds it and makes C2 an input of C1.
TEST(XTCurveText, BeadOnACurveReadLaterIsAttachedAtFirstUse) {
    TCurveDocument Doc;
    TXTCurve* C1 = Doc.Add("", {}, false);
    TTextReader R(ExampleBlock);
    C1->LoadFromText(R);
    auto* Bead = static_cast<TXTBead*>(C1->PointAt(1));
    EXPECT_EQ(Bead->Reference().CurrentTarget(), nullptr);
    TXTCurve* C2 = Doc.Add("XTCurve2", {{0, 2, 0.5}, {4, 2, 0.5}}, false);
    C1->Regenerate();
    EXPECT_EQ(Bead->HostCurve(), C2);
    EXPECT_TRUE(C1->HasInput(C2));
}

TEST(XTCurveText, ReadingAcceptsVariantsAndRefusesDamage) {
    // Ribbon lines, commas as decimal separators and a missing options line.
    TCurveDocument Doc;
    TXTCurve* C = Doc.Add("", {}, false);
    C->SetOptions(coSurfaceBoundary);
    // The reader must accept a name holding '=', commas as decimal separators and no CurveOptions
    // line, in which case the options set before reading stay.
    TTextReader R("Name=A=B\nTangentRibbon=TangentialToCurve\nNumConstraints=0\nNumPoints=2\n1,5 2,25 -3\n"
                  "0,5 0 0 (Bead at Address 1:0,375000 on Curve Elsewhere)\n");
    C->LoadFromText(R);
    auto* B = dynamic_cast<TXTBead*>(C->PointAt(1));
    ASSERT_NE(B, nullptr);
    EXPECT_EQ(B->GetSegmentIndex(), 1);
    EXPECT_EQ(B->GetT(), 0.375);
    EXPECT_EQ(B->Reference().GetName(), "Elsewhere");
    EXPECT_EQ(C->GetName(), "A=B");
    EXPECT_EQ(C->Options(), coSurfaceBoundary);
    EXPECT_EQ(C->GetRibbonKind(), rkTangentialToCurve);
    EXPECT_EQ(C->PointAt(0)->GetPosition(), (TMVector{1.5, 2.25, -3}));

    // Ribbon lines in other spellings: lower case with padding spaces, an empty value, and no '='
    // at all; each is read into a fresh curve.
    const std::pair<const char*, std::uint8_t> Ribbons[] = {
        {"TangentRibbon=X", rkX}, {"TangentRibbon=Knuckle", rkKnuckle}, {"TangentRibbon=", rkNone},
        {"tangentribbon = normaltocurve ", rkNormalToCurve}, {"TangentRibbon Z", rkZ}};
    for (const auto& [Line, Kind] : Ribbons) {
        TXTCurve Fresh;
        TTextReader F(std::string("Name=A\n") + Line + "\nNumConstraints=0\nNumPoints=0\n");
        Fresh.LoadFromText(F);
        EXPECT_EQ(Fresh.GetRibbonKind(), Kind) << Line;
    }

    // Each damaged text must throw EError with exactly this message: no ribbon line, an unknown
    // reference suffix, or a ribbon name that is not a kind, near misses included.
    const std::pair<const char*, const char*> Bad[] = {
        {"Name=A\nNumConstraints=0\nNumPoints=0\n", "old format curve file: Ribbon Tangent into not present"},
        {"Name=A\nTangentRibbon=None\nNumConstraints=0\nNumPoints=1\n0 0 0 (On Curve B)\n",
         "Unhandled reference point (On Curve B)"},
        {"Name=A\nTangentRibbon=Other\nNumConstraints=0\nNumPoints=0\n",
         "line 2 holds \"TangentRibbon=Other\", which names no ribbon kind"},
        // A misspelt kind is not taken for the axis whose letter it happens to hold.
        {"Name=A\nTangentRibbon=Knuckly\nNumConstraints=0\nNumPoints=0\n",
         "line 2 holds \"TangentRibbon=Knuckly\", which names no ribbon kind"},
        {"Name=A\nTangentRibbon=NoneX\nNumConstraints=0\nNumPoints=0\n",
         "line 2 holds \"TangentRibbon=NoneX\", which names no ribbon kind"},
    };
    for (const auto& [Text, Message] : Bad) {
        TXTCurve Fresh;
        TTextReader F(Text);
        try {
            Fresh.LoadFromText(F);
            ADD_FAILURE() << "read: " << Text;
        } catch (const EError& E) {
            EXPECT_STREQ(E.what(), Message);
        }
    }
    TXTCurve Fresh;
    TTextReader F("Name=A\nTangentRibbon=None\nNumConstraints=0\nNumPoints=1\n0 x 0\n");
    // A coordinate that is no number throws EConvertError rather than EError.
    EXPECT_THROW(Fresh.LoadFromText(F), EConvertError);
}

TEST(XTCurveText, HostNamesWithBracketsAndVertexReferencesSurviveARoundTrip) {
    TCurveDocument Doc;
    // The host's name holds brackets, so each saved suffix must end with the whole name and then
    // the closing bracket.
    TXTCurve* Host = Doc.Add("Hull(1)", Line(4));
    TXTCurve* Holder = Doc.Add("Holder", {{1, -1, 0}, {1, 0, 0}, {2, 0, 1}, {2, 1, 1}});
    Snap(*Holder, 1, *Host, skVertex, InvalidBeadAddress, 1);
    Snap(*Holder, 2, *Host, skCurve, {1, 0.5});
    Holder->Regenerate();
    const std::string Text = Saved(*Holder);
    EXPECT_NE(Text.find("(Vertex 1 on Curve Hull(1))\n"), std::string::npos) << Text;
    EXPECT_NE(Text.find(" on Curve Hull(1))\n"), std::string::npos) << Text;

    // The copy read from the saved text must save identically, and after Regenerate both
    // references bind to Host and the vertex index stays 1.
    TXTCurve* Copy = Doc.Add("", {}, false);
    TTextReader R(Text);
    Copy->LoadFromText(R);
    EXPECT_EQ(Copy->PointCount(), 4);
    EXPECT_EQ(Saved(*Copy), Text);
    Copy->Regenerate();
    EXPECT_EQ(static_cast<TXTReferencePoint*>(Copy->PointAt(1))->HostCurve(), Host);
    EXPECT_EQ(static_cast<TXTReferencePoint*>(Copy->PointAt(2))->HostCurve(), Host);
    EXPECT_EQ(static_cast<TXTPointIndexReference*>(Copy->PointAt(1))->VertexIndex(), 1);

    // A document read afresh: the paste check of the holding curve finds the host's vertex passed
    // through, although the host has not been rebuilt yet.
    TXTCurve* OnVertex = Doc.Add("OnVertex", {{2, -1, 0}, {2, 0, 0}}, false);
    Snap(*OnVertex, 1, *Host, skVertex, InvalidBeadAddress, 2);
    TCurveDocument Fresh;
    // Host and OnVertex are reloaded into a new document from their saved text, without
    // regenerating the host first.
    for (TXTCurve* Source : {Host, OnVertex}) {
        TTextReader F(Saved(*Source));
        Fresh.Add("", {}, false)->LoadFromText(F);
    }
    // The second curve added to Fresh is the reloaded OnVertex.
    TXTCurve* Read = Fresh.Curves[1].get();
    Read->CheckReferences();
    EXPECT_TRUE(Read->PointAt(1)->IsReferencePoint());
}

// The host bends in z = 0 with its peak at (1, 0.2, 0), where holder point 1 refers to host vertex
// 1; Out is the expected tangent leaving the bead.
TEST(XTReferencePoints, RibbonOfTheHostTurnsTheTangentsAtTheBead) {
    struct TCase {
        const char* What;
        std::uint8_t Ribbon;
        bool Override;
        TMVector Out;  // the tangent leaving the bead
    };
    // The host bends in z = 0; the holding curve leaves it up and outwards, along (0, 1, 1).
    const TCase Cases[] = {
        {"along the Z ribbon", rkZ, false, {0, 0, 1}},
        {"laid into the host's plane", rkTangentialToCurve, false, {0, 1, 0}},
        {"kept by the override", rkZ, true, {0, 1 / std::sqrt(2.0), 1 / std::sqrt(2.0)}},
    };
    for (const TCase& C : Cases) {
        TCurveDocument Doc;
        TXTCurve* Host = Doc.Add("Host", {{0, 0, 0}, {1, 0.2, 0}, {2, 0, 0}});
        Host->SetRibbonKind(C.Ribbon);
        TXTCurve* Holder = Doc.Add("Holder", {{1, -1, -1}, {1, 0.2, 0}, {1, 1.4, 1}}, false);
        Snap(*Holder, 1, *Host, skVertex, InvalidBeadAddress, 1);
        if (C.Override) {
            auto O = std::make_unique<TXTOverrideSurfaceTangentConstraint>();
            O->Vertex = 1;
            Holder->Constraints().Add(std::move(O));
        }
        Holder->Regenerate();
        const TXTPoint* P = Holder->PointAt(1);
        // With the override constraint on vertex 1 the point stays interpolated; otherwise it
        // becomes a break with direction tangents, the incoming one the negation of Out.
        EXPECT_EQ(P->State, C.Override ? psInterpolated : psBreak) << C.What;
        if (C.Override) continue;  // no tangent set: the spline decides
        EXPECT_EQ(P->OutTangent.GetKind(), tkDirection) << C.What;
        ExpectNear(P->OutTangent.GetVector(), C.Out, 1e-9, C.What);
        ExpectNear(P->InTangent.GetVector(), VectorNegate(C.Out), 1e-9, C.What);
    }
}

// The host runs along x and the holder along y, crossing at (2, 0, 0) with the bead at segment 0,
// parameter 0.5.
TEST(XTReferencePoints, CrossingPlaneHoldsBothCurvesTangents) {
    TCurveDocument Doc;
    TXTCurve* Host = Doc.Add("Host", {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
    TXTCurve* Holder = Doc.Add("Holder", {{2, -2, 0}, {2, 0, 0}, {2, 2, 0}});
    TXTReferencePoint* B = Snap(*Holder, 1, *Host, skCurve, {0, 0.5});
    Holder->Regenerate();
    TXTRibbonTangent R;
    // CrossingPlane fills R with a kind, the holder's own tangent, a plane through the origin with
    // normal own tangent x host tangent, (0, 1, 0) x (1, 0, 0) = (0, 0, -1), and the host's frame.
    B->CrossingPlane(R);
    EXPECT_EQ(R.Kind, 7);
    ExpectNear(R.Reference, {0, 1, 0}, 1e-9, "own tangent");
    ExpectNear(R.Plane.Normal, {0, 0, -1}, 1e-9, "Y x X");  // right-handed: own tangent x host's
    EXPECT_NEAR(R.Plane.Distance, 0, 1e-12);
    ExpectNear(R.Frame.Tangent, {1, 0, 0}, 1e-9, "host frame");

    // With both curves' ribbons set to knuckle, CrossingPlane reports no kind.
    Host->SetRibbonKind(rkKnuckle);
    Holder->SetRibbonKind(rkKnuckle);
    B->CrossingPlane(R);
    EXPECT_EQ(R.Kind, rkNone);
}

// A knuckle constraint at host vertex 2 splits the host into two segments; vertices 0 and 1 map to
// segment 0 and vertices 2 to 4 to segment 1, and F at each reference's address must return its
// vertex position.
TEST(XTReferencePoints, VertexReferenceAddressIsWhereTheHostPassesItsVertex) {
    TCurveDocument Doc;
    TXTCurve* Host = Doc.Add("Host", {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 2, 1}, {4, 0, 0}});
    auto K = std::make_unique<TXTKnuckleConstraint>();
    K->Vertex = 2;
    Host->Constraints().Add(std::move(K));
    TXTCurve* Holder = Doc.Add("Holder", Line(5, -3), false);
    // Holder point V refers to host vertex V for every V from 0 to 4.
    for (int V = 0; V < 5; ++V) Snap(*Holder, V, *Host, skVertex, InvalidBeadAddress, V);
    Holder->Regenerate();
    ASSERT_EQ(Host->Segments().Count(), 2);
    const std::pair<int, int> SpanOf[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}};
    for (const auto& [V, Span] : SpanOf) {
        TBeadAddress A;
        static_cast<TXTReferencePoint*>(Holder->PointAt(V))->GetBeadAddress(A);
        EXPECT_EQ(A.SegmentIndex, Span) << V;
        TMVector At;
        Host->F(A, At);
        ExpectNear(At, Host->PointAt(V)->GetPosition(), 1e-9, "vertex " + std::to_string(V));
    }
}

// Holder point 1 rests on Host; snapping Host's own point 1 onto Host itself or onto Holder must
// return null and leave it plain, and the holder must still regenerate.
TEST(XTReferencePoints, SnapOntoItsOwnCurveOrOneRestingOnItChangesNothing) {
    TCurveDocument Doc;
    TXTCurve* Host = Doc.Add("Host", Line(3));
    TXTCurve* Holder = Doc.Add("Holder", {{1, -1, 0}, {1, 0, 0}, {1, 1, 1}});
    Snap(*Holder, 1, *Host, skCurve, {0, 0.5});
    for (TXTCurve* Target : {Host, Holder}) {
        EXPECT_EQ(Snap(*Host, 1, *Target, skVertex, InvalidBeadAddress, 1), nullptr) << Target->GetName();
        EXPECT_FALSE(Host->PointAt(1)->IsReferencePoint());
    }
    Holder->Regenerate();
}
