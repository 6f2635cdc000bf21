/*
 * Tests the offset constraint on curves: adding and removing it, saving, reading back and copying
 * it, how its effective direction depends on the offset-from curve, and how vertices of the
 * constrained curve keep their attachments. Each test builds a TCurveDocument, adds an offset-from
 * curve and a constrained curve, attaches a TXTOffsetConstraint, then regenerates and checks
 * vertex positions or saved text. OffsetOf and AddPlane are shared helpers: the first finds the
 * constraint, the second adds a plane constraint.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "curvenet/XTCurve.h"
#include "foundation/TextFile.h"
#include "tests/curvenet/CurveDocument.h"

using namespace sarnova;
using sarnova::test::Saved;
using sarnova::test::TCurveDocument;

namespace {

// Scans C's constraints in order and returns the first offset constraint, or nullptr when there is
// none.
TXTOffsetConstraint* OffsetOf(TXTCurve& C) {
    for (int I = 0; I < C.Constraints().Count(); ++I)
        if (auto* O = dynamic_cast<TXTOffsetConstraint*>(C.Constraints().Items(I))) return O;
    return nullptr;
}

// Appends a plane constraint with the given direction. In the first test this makes an offset
// constraint not allowed on the curve; in the second it gives Planar its plane.
void AddPlane(TXTCurve& C, std::uint8_t Direction) {
    auto P = std::make_unique<TXTPlaneConstraint>();
    P->Direction = Direction;
    C.Constraints().Add(std::move(P));
}

}  // namespace

TEST(XTOffsetConstraint, RecordsAddRemoveAndCopies) {
    TCurveDocument Doc;
    TXTCurve* From = Doc.Add("Sheer(2)", {{0, 0, 0}, {5, 1, 0}, {10, 0, 0}});
    TXTCurve* C = Doc.Add("Deck", {{0, 0, 1}, {10, 0, 1}}, false);

    EXPECT_EQ(TXTOffsetConstraint::OffsetConstraintState(*C), csAbsent);
    AddOffsetConstraint(*C);
    // A second call must not add a duplicate, so the constraint count stays 1.
    AddOffsetConstraint(*C);
    EXPECT_EQ(C->Constraints().Count(), 1);
    EXPECT_EQ(TXTOffsetConstraint::OffsetConstraintState(*C), csPresent);
    TXTOffsetConstraint* O = OffsetOf(*C);
    ASSERT_NE(O, nullptr);
    // A fresh constraint saves with direction NONE and an empty curve name.
    EXPECT_NE(Saved(*C).find("NumConstraints=1\nTXTOffsetConstraint\n OffsetDirection=NONE\n OffsetFromCurve=\n"),
              std::string::npos);

    O->OffsetDirection = odZ;
    O->SetOffsetCurve(From);
    EXPECT_TRUE(C->HasInput(From));
    const std::string Text = Saved(*C);
    EXPECT_NE(Text.find("TXTOffsetConstraint\n OffsetDirection=Z\n OffsetFromCurve=Sheer(2)\n"), std::string::npos)
        << Text;

    // Read back, and copied: both keep the direction and the curve.
    TXTCurve* Read = Doc.Add("", {}, false);
    TTextReader R(Text);
    Read->LoadFromText(R);
    TXTCurve* Copy = Doc.Add("", {}, false);
    Copy->Assign(*C);
    // Both the reader and Assign must restore the direction, the curve and the input link.
    for (TXTCurve* K : {Read, Copy}) {
        TXTOffsetConstraint* KO = OffsetOf(*K);
        ASSERT_NE(KO, nullptr);
        EXPECT_EQ(KO->EffectiveDirection(), odZ);
        EXPECT_EQ(KO->OffsetCurve(), From);
        EXPECT_TRUE(K->HasInput(From));
    }

    RemoveOffsetConstraint(*C);
    EXPECT_EQ(C->Constraints().Count(), 0);
    // With the offset constraint removed, a Z plane constraint on C reports csNotAllowed for a new
    // offset constraint.
    AddPlane(*C, pdZ);
    EXPECT_EQ(TXTOffsetConstraint::OffsetConstraintState(*C), csNotAllowed);
}

TEST(XTOffsetConstraint, EffectiveDirectionFollowsTheOffsetFromCurve) {
    TCurveDocument Doc;
    TXTCurve* Planar = Doc.Add("Planar", {{0, 0, 0}, {5, 1, 0}, {10, 0, 0}});
    AddPlane(*Planar, pdZ);
    TXTCurve* Bent = Doc.Add("Bent", {{0, 0, 0}, {5, 1, 1}, {10, 0, 0}});
    TXTCurve* C = Doc.Add("C", {{0, 0, 1}, {10, 0, 1}}, false);
    auto Owned = std::make_unique<TXTOffsetConstraint>(C);
    TXTOffsetConstraint* O = static_cast<TXTOffsetConstraint*>(C->Constraints().Add(std::move(Owned)));

    O->OffsetDirection = odY;
    EXPECT_EQ(O->EffectiveDirection(), odNone);  // no curve yet
    EXPECT_EQ(O->OffsetDirection, odY);           // but the user's direction stays for when it comes
    O->OffsetDirection = odY;
    // Planar carries a Z plane, so its plane normal takes over from the user's odY and the
    // effective direction becomes odNormal.
    O->SetOffsetCurve(Planar);
    EXPECT_EQ(O->EffectiveDirection(), odNormal);
    EXPECT_EQ(O->OffsetPlane().Normal, (TMVector{0, 0, 1}));
    O->SetOffsetCurve(Bent);
    EXPECT_EQ(O->EffectiveDirection(), odNone);
    O->OffsetDirection = odX;
    EXPECT_EQ(O->EffectiveDirection(), odX);
    EXPECT_EQ(O->OffsetPlane().Normal, (TMVector{1, 0, 0}));
}

TEST(XTOffsetConstraint, VerticesKeepTheirOffsetsAsTheOtherCurveMoves) {
    struct TCase {
        std::uint8_t Direction;
        TMVector Expected;  // where vertex 1 lands on the straight offset-from curve y = 0
    };
    // From lies on y = 0, z = 0, and C starts at y = 3, z = 2. The direction names the axis along
    // which C keeps its distance. With odZ, y drops to 0 and z stays 2; with odY, z drops to 0 and
    // y stays 3.
    const TCase Cases[] = {
        {odNone, {4, 0, 0}},  // onto the curve
        {odZ, {4, 0, 2}},     // over its place, 2 above
        {odY, {4, 3, 0}},
    };
    for (const TCase& K : Cases) {
        TCurveDocument Doc;
        TXTCurve* From = Doc.Add("From", {{0, 0, 0}, {4, 0, 0}, {8, 0, 0}});
        TXTCurve* C = Doc.Add("C", {{0, 3, 2}, {4, 3, 2}, {8, 3, 2}}, false);
        auto O = std::make_unique<TXTOffsetConstraint>(C, From);
        O->OffsetDirection = K.Direction;
        C->Constraints().Add(std::move(O));
        C->Regenerate();
        const TMVector P = C->PointAt(1)->GetPosition();
        // X is checked only to 1e-3, while the other coordinates are checked to 1e-9.
        EXPECT_NEAR(P.X, K.Expected.X, 1e-3) << int(K.Direction);
        EXPECT_NEAR(P.Y, K.Expected.Y, 1e-9) << int(K.Direction);
        EXPECT_NEAR(P.Z, K.Expected.Z, 1e-9) << int(K.Direction);

        // The other curve moves up by 1: every vertex follows with its kept attachment.
        for (int I = 0; I < From->PointCount(); ++I) {
            TMVector V = From->PointAt(I)->GetPosition();
            V.Z += 1;
            From->PointAt(I)->SetPosition(V);
        }
        C->Regenerate();
        EXPECT_NEAR(C->PointAt(1)->GetPosition().Z, K.Expected.Z + 1, 1e-9) << int(K.Direction);
        // X must not change at all: the kept attachment is reused rather than searched for again.
        EXPECT_NEAR(C->PointAt(1)->GetPosition().X, P.X, 1e-12) << int(K.Direction);
        // The last vertex, over the other curve's end, keeps its offset as the others do.
        const TMVector End = C->PointAt(2)->GetPosition();
        EXPECT_NEAR(End.Y, K.Expected.Y, 1e-9) << int(K.Direction);
        EXPECT_NEAR(End.Z, K.Expected.Z + 1, 1e-9) << int(K.Direction);
    }
}

TEST(XTOffsetConstraint, VertexDroppedNearASpanEndAttachesThere) {
    TCurveDocument Doc;
    // A knuckle at x = 4 makes two spans.
    TXTCurve* From = Doc.Add("From", {{0, 0, 0}, {4, 0, 0}, {8, 0, 0}}, false);
    auto K = std::make_unique<TXTKnuckleConstraint>();
    K->Vertex = 1;
    From->Constraints().Add(std::move(K));
    // Vertex 1 at x = 2 lies over the first span, segment 0.
    TXTCurve* C = Doc.Add("C", {{0, 0, 1}, {2, 0, 1}, {8, 0, 1}}, false);
    auto O = std::make_unique<TXTOffsetConstraint>(C, From);
    O->OffsetDirection = odZ;
    C->Constraints().Add(std::move(O));
    C->Regenerate();
    ASSERT_EQ(From->Segments().Count(), 2);
    EXPECT_EQ(C->PointAt(1)->OffsetAttachment.Address.SegmentIndex, 0);

    // Dropped just short of the knuckle: attached at the start of the second span, exactly over it.
    C->PointAt(1)->SetPosition({3.99, 0, 1.5});
    C->Regenerate();
    const TXTOffsetAttachment& A = C->PointAt(1)->OffsetAttachment;
    EXPECT_EQ(A.Address, MakeBeadAddress(1, 0.0));
    EXPECT_NEAR(A.Distance, 1.5, 1e-12);
    EXPECT_NEAR(C->PointAt(1)->GetPosition().X, 4, 1e-12);
}

// A deck line offset straight up from a rising sheer keeps its points when the attachments are
// found again from the points alone, as after saving and reopening.
TEST(XTOffsetConstraint, FindingTheAttachmentsAgainMovesNoPoint) {
    TCurveDocument Doc;
    TXTCurve* From = Doc.Add("Sheer", {{0, 0, 1}, {5, 2, 1.6}, {10, 2.5, 2.8}, {15, 2, 4.5}});
    TXTCurve* C = Doc.Add("Deck", {{1, 0.5, 2}, {6, 2, 2.5}, {11, 2.5, 3.5}, {14, 2.2, 5}}, false);
    AddOffsetConstraint(*C);
    TXTOffsetConstraint* O = OffsetOf(*C);
    O->SetOffsetCurve(From);
    O->OffsetDirection = odZ;
    C->Regenerate();
    std::vector<TMVector> Placed;
    for (int I = 0; I < C->PointCount(); ++I) Placed.push_back(C->PointAt(I)->GetPosition());
    // Each of the three rounds clears every attachment, as reopening would, and finds them again
    // from the points alone. Every point must stay within 1e-9 of where it was first placed, so
    // repeated rounds cannot drift.
    for (int Reopen = 0; Reopen < 3; ++Reopen) {
        for (int I = 0; I < C->PointCount(); ++I) C->PointAt(I)->OffsetAttachment = {};
        O->ApplyToPositions();
        for (int I = 0; I < C->PointCount(); ++I)
            EXPECT_LT(VectorDistance(C->PointAt(I)->GetPosition(), Placed[static_cast<std::size_t>(I)]), 1e-9)
                << "point " << I << " after " << Reopen + 1;
    }
}
