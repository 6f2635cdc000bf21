// A patch's boundary curve turned end for end (Reverse Points Order) and a neighbouring curve moved
// before the patch is drawn again, as a macro does them: the move pulls the curve ends that met the
// moved curve's ends and nothing else.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "document/CurveFixtures.h"
#include "document/GBSpline.h"
#include "document/GCustomPline.h"
#include "foundation/BSpline.h"

namespace sarnova::test {

// MakeLoop makes a fresh document's loop of curves and the patch on them, drawn once. For every curve
// turned and every other curve then moved by Shift: the moved curve's old ends, wherever another
// curve's end stood on one, have that end with them; every other point stays where it stood; one undo
// gives back the document as the turn left it and a second the document as made.
inline void ExpectTurnThenMovePullsOnlyTheMovedCorners(
    const std::function<std::vector<TGeoBSpline*>(TGeometryInterface&)>& MakeLoop) {
    const TMVector Shift{0.5, 0.25, 1};
    const auto Points = [](const TGeoBSpline& Curve) {
        std::vector<TMVector> Result;
        for (int I = 0; I < Curve.Spline().Count(); ++I) Result.push_back(Curve.Spline().Point(I)->Vector());
        return Result;
    };
    const auto Near = [](const TMVector& A, const TMVector& B) {
        return std::abs(A.X - B.X) < 1e-9 && std::abs(A.Y - B.Y) < 1e-9 && std::abs(A.Z - B.Z) < 1e-9;
    };
    const std::size_t Count = [&] {
        TGeometryInterface Doc;
        return MakeLoop(Doc).size();
    }();
    for (std::size_t Turned = 0; Turned < Count; ++Turned)
        for (std::size_t Moved = 0; Moved < Count; ++Moved) {
            if (Moved == Turned) continue;
            SCOPED_TRACE("curve " + std::to_string(Turned + 1) + " turned, curve " + std::to_string(Moved + 1) + " moved");
            TGeometryInterface Doc;
            const std::vector<TGeoBSpline*> Curves = MakeLoop(Doc);
            Doc.GetUndoManager().Clear();
            const std::string Made = SavedText(Doc);
            Curves[Turned]->ReversePoints();
            const std::string AfterTurn = SavedText(Doc);

            std::vector<std::vector<TMVector>> Expected;
            for (const TGeoBSpline* Curve : Curves) Expected.push_back(Points(*Curve));
            const std::vector<TMVector> Ends = {Expected[Moved].front(), Expected[Moved].back()};
            for (std::vector<TMVector>& Curve : Expected)
                for (TMVector& P : Curve) {
                    const bool IsEnd = &P == &Curve.front() || &P == &Curve.back();
                    if (&Curve == &Expected[Moved] || (IsEnd && (Near(P, Ends[0]) || Near(P, Ends[1]))))
                        P = {P.X + Shift.X, P.Y + Shift.Y, P.Z + Shift.Z};
                }
            TGeoBSpline& Curve = *Curves[Moved];
            const std::vector<TMVector> Old = Points(Curve);
            InListUpdate(Doc, [&] {
                for (int I = 0; I < static_cast<int>(Old.size()); ++I) {
                    const TMVector& P = Old[static_cast<std::size_t>(I)];
                    Curve.SetPointCoordinate(I, 0, P.X + Shift.X);
                    Curve.SetPointCoordinate(I, 1, P.Y + Shift.Y);
                    Curve.SetPointCoordinate(I, 2, P.Z + Shift.Z);
                }
            });
            Doc.ApplyChanges();
            for (std::size_t K = 0; K < Curves.size(); ++K) {
                const std::vector<TMVector> Now = Points(*Curves[K]);
                ASSERT_EQ(Now.size(), Expected[K].size());
                for (std::size_t I = 0; I < Now.size(); ++I)
                    EXPECT_TRUE(Near(Now[I], Expected[K][I]))
                        << "curve " << K + 1 << " point " << I << ": " << Now[I].X << ", " << Now[I].Y << ", " << Now[I].Z;
            }
            Doc.Undo();
            EXPECT_EQ(SavedText(Doc), AfterTurn);
            Doc.Undo();
            EXPECT_EQ(SavedText(Doc), Made);
        }
}

}  // namespace sarnova::test
