#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "ExchangeFixtures.h"
#include "PlainBasis.h"
#include "document/GBSpline.h"
#include "document/GPline.h"
#include "exchange/IGESEntities.h"
#include "exchange/IoIges.h"
#include "foundation/NumberText.h"

using namespace sarnova;
using namespace sarnova::test;

namespace {

// Appends an entity of Type (its own class) whose parameters are Type and Values.
template <class T = TIGESEntity>
T& AddEntity(TIGESFile& F, int Type, const std::vector<double>& Values, int Matrix = 0) {
    auto E = TIGESEntity::CreateFromDirectory(Format("%8d", {Type}) + std::string(152, ' '), &F);
    E->TransformationMatrix = Matrix;
    E->AddIntegerParameter(Type);
    for (double V : Values) E->AddRealParameter(V);
    E->EndParameters();
    auto* Result = dynamic_cast<T*>(F.Add(std::move(E)));
    EXPECT_NE(Result, nullptr);
    return *Result;
}

void ExpectPoint(const TRPoint& P, double X, double Y, double Z) {
    EXPECT_NEAR(P.X, X, 1e-12);
    EXPECT_NEAR(P.Y, Y, 1e-12);
    EXPECT_NEAR(P.Z, Z, 1e-12);
}

// Parameters of a type 126 curve of N points (x = i) with the given knots and range.
std::vector<double> CurveParameters(int N, int Degree, const std::vector<double>& Knots, double V0, double V1) {
    std::vector<double> P = {double(N - 1), double(Degree), 0, 0, 1, 0};
    P.insert(P.end(), Knots.begin(), Knots.end());
    for (int I = 0; I < N; ++I) P.push_back(1);
    for (int I = 0; I < N; ++I) P.insert(P.end(), {double(I), double(I % 2), 0});
    P.insert(P.end(), {V0, V1, 0, 0, 1});
    return P;
}

}  // namespace

TEST(IGESEntities, CircularArcs) {
    TIGESFile F;
    // Quarter arc about (1, 1) at z = 2, radius 1, from 0 to 90 degrees.
    auto& Quarter = AddEntity<TIGESEntity100>(F, 100, {2, 1, 1, 2, 1, 1, 2});
    EXPECT_FALSE(Quarter.IsFullCircle());
    const TPolyline& Q = Quarter.GetPolyline();
    ASSERT_EQ(Q.Count(), 91);
    ExpectPoint(*const_cast<TPolyline&>(Q).Point(45), 1 + std::cos(std::numbers::pi / 4), 1 + std::sin(std::numbers::pi / 4), 2);
    const TMArc A = Quarter.GetArc().Frame();
    EXPECT_NEAR(A.Radius, 1, 1e-12);
    EXPECT_NEAR(A.Sweep, std::numbers::pi / 2, 1e-12);
    // The arc's middle point lies on the counter-clockwise quarter.
    ExpectPoint(*Quarter.GetArc().GetPoint(1), 1 + std::cos(std::numbers::pi / 4), 1 + std::sin(std::numbers::pi / 4), 2);

    auto& Full = AddEntity<TIGESEntity100>(F, 100, {0, 0, 0, 3, 0, 3, 0});
    EXPECT_TRUE(Full.IsFullCircle());
    EXPECT_EQ(Full.GetPolyline().Count(), 361);
    EXPECT_NEAR(Full.GetCircle().Radius(), 3, 1e-12);

    // Placed by a matrix: a translation by (10, 0, 0).
    AddEntity<TIGESEntity124>(F, 124, {1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0});
    auto& Moved = AddEntity<TIGESEntity100>(F, 100, {0, 0, 0, 1, 0, 0, 1}, 5);
    ExpectPoint(*Moved.GetArc().GetPoint(0), 11, 0, 0);
    ExpectPoint(*Moved.GetPolyline().Point(90), 10, 1, 0);
}

TEST(IGESEntities, CopiousData) {
    TIGESFile F;
    const TPolyline& Pairs = AddEntity<TIGESEntity106>(F, 106, {1, 3, 7, 0, 0, 1, 0, 1, 1}).GetPolyline();
    ASSERT_EQ(Pairs.Count(), 3);
    ExpectPoint(*const_cast<TPolyline&>(Pairs).Point(2), 1, 1, 7);
    const TPolyline& Sextuples = AddEntity<TIGESEntity106>(F, 106, {3, 2, 1, 2, 3, 9, 9, 9, 4, 5, 6, 9, 9, 9}).GetPolyline();
    ASSERT_EQ(Sextuples.Count(), 2);
    ExpectPoint(*const_cast<TPolyline&>(Sextuples).Point(1), 4, 5, 6);
    // A count that the parameters do not hold is refused before anything is made.
    auto& Huge = AddEntity<TIGESEntity106>(F, 106, {2, 1e8, 0, 0, 0});
    EXPECT_NE(ErrorOf([&] { Huge.GetPolyline(); }).find("directory entry 5: copious data points need"), std::string::npos);
    auto& Negative = AddEntity<TIGESEntity106>(F, 106, {2, -3});
    EXPECT_NE(ErrorOf([&] { Negative.GetPolyline(); }).find("is not a valid count"), std::string::npos);
}

TEST(IGESEntities, CompositeCurves) {
    TIGESFile F;
    AddEntity(F, 110, {0, 0, 0, 1, 0, 0});       // DE 1
    AddEntity(F, 110, {1, 0, 0, 1, 1, 0});       // DE 3, touching
    AddEntity(F, 110, {1, 1.5, 0, 0, 1.5, 0});   // DE 5, after a gap
    AddEntity(F, 104, {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0});  // DE 7, a conic
    EXPECT_EQ(AddEntity<TIGESEntity102>(F, 102, {2, 1, 3}).GetPolyline().Count(), 3);
    EXPECT_EQ(AddEntity<TIGESEntity102>(F, 102, {2, 1, 5}).GetPolyline().Count(), 4);
    auto& Conic = AddEntity<TIGESEntity102>(F, 102, {2, 1, 7});
    EXPECT_EQ(ErrorOf([&] { Conic.GetPolyline(); }), "Entity 104 not supported in Composite Curve Entity");
    auto& Dangling = AddEntity<TIGESEntity102>(F, 102, {1, 99});
    EXPECT_NE(ErrorOf([&] { Dangling.GetPolyline(); }).find("member 99 is not a directory entry"), std::string::npos);
    // Pieces whose ends differ by rounding only meet at one point; a real gap, however small, stays.
    AddEntity(F, 106, {2, 2, 0, 0, 0, 100, 0, 0});        // DE 17
    AddEntity(F, 106, {2, 2, 100, 0, 1e-24, 100, 5, 0});  // DE 19
    AddEntity(F, 106, {2, 2, 100, 0, 1e-6, 100, 5, 0});   // DE 21
    EXPECT_EQ(AddEntity<TIGESEntity102>(F, 102, {2, 17, 19}).GetPolyline().Count(), 3);
    EXPECT_EQ(AddEntity<TIGESEntity102>(F, 102, {2, 17, 21}).GetPolyline().Count(), 4);
}

// Lines written from their end to their start, first, in the middle, last or after an arc, come in
// turned: the composite runs through each corner once, as it was drawn. A line that meets the
// composite at neither end follows it across the gap.
TEST(IGESEntities, CompositeTurnsLinesWrittenEndToStart) {
    TIGESFile F;
    const TMVector A{0, 0, 0}, B{1, 0, 0}, C{1, 1, 0}, D{0, 1, 0};
    const auto Line = [&](const TMVector& S, const TMVector& E) { AddEntity(F, 110, {S.X, S.Y, S.Z, E.X, E.Y, E.Z}); };
    Line(A, B);  // DE 1
    Line(B, A);  // DE 3
    Line(B, C);  // DE 5
    Line(C, B);  // DE 7
    Line(C, D);  // DE 9
    Line(D, C);  // DE 11
    Line(A, D);  // DE 13
    AddEntity(F, 100, {0, 0, 0, 1, 0, 0, 1});  // DE 15: a quarter circle from B to D
    struct TCase {
        std::vector<double> Members;
        std::vector<TMVector> Points;
    };
    const TCase Cases[] = {
        {{1, 5}, {A, B, C}},
        {{3, 5}, {A, B, C}},
        {{1, 7}, {A, B, C}},
        {{3, 7}, {A, B, C}},
        {{1, 7, 9}, {A, B, C, D}},
        {{1, 5, 11}, {A, B, C, D}},
        {{3, 7, 11}, {A, B, C, D}},
        {{1, 5, 9, 13}, {A, B, C, D, A}},
        {{1, 9}, {A, B, C, D}},
        {{1, 11}, {A, B, D, C}},
    };
    for (const TCase& K : Cases) {
        std::vector<double> Members = K.Members;
        Members.insert(Members.begin(), double(Members.size()));
        TPolyline& Got = AddEntity<TIGESEntity102>(F, 102, Members).GetPolyline();
        ASSERT_EQ(Got.Count(), static_cast<int>(K.Points.size())) << ::testing::PrintToString(K.Members);
        for (int I = 0; I < Got.Count(); ++I)
            ExpectPoint(*Got.Point(I), K.Points[std::size_t(I)].X, K.Points[std::size_t(I)].Y, K.Points[std::size_t(I)].Z);
    }
    // After an arc: the arc's 91 points, then the line's far end.
    TPolyline& Arc = AddEntity<TIGESEntity102>(F, 102, {2, 15, 9}).GetPolyline();
    ASSERT_EQ(Arc.Count(), 92);
    ExpectPoint(*Arc.Point(90), D.X, D.Y, D.Z);
    ExpectPoint(*Arc.Point(91), C.X, C.Y, C.Z);
}

// Generated composites of copious-data pieces and lines, a piece's end now and then on an end of what
// came before (either way round), against a plain join of point lists: each piece goes on at the
// nearest pair of ends (the first of equals in the order first-first, last-first, first-last,
// last-last), turned as needed, a shared end point once; a line goes on at the end, turned when its
// end meets the end, or turns what came before when it meets only the start. Long composites show
// whether a join costs what came before.
TEST(IGESEntities, CompositeJoinsEachPieceAtTheNearestEnds) {
    using TPoints = std::vector<TMVector>;
    const auto Plain = [](TPoints A, TPoints B) {
        if (A.empty()) return B;
        const auto Dist = [](const TMVector& P, const TMVector& Q) { return VectorLength(VectorFromTo(P, Q)); };
        const double D[4] = {Dist(A.front(), B.front()), Dist(A.back(), B.front()), Dist(A.front(), B.back()), Dist(A.back(), B.back())};
        const int Case = static_cast<int>(std::min_element(D, D + 4) - D);
        const std::size_t S = D[Case] == 0 ? 1 : 0;
        TPoints R;
        switch (Case) {
            case 0:  // A turned, then B
                R.assign(A.rbegin(), A.rend());
                R.insert(R.end(), B.begin() + S, B.end());
                break;
            case 1:  // A, then B
                R = A;
                R.insert(R.end(), B.begin() + S, B.end());
                break;
            case 2:  // B, then A
                R = B;
                R.insert(R.end(), A.begin() + S, A.end());
                break;
            default:  // B, then A turned
                R.assign(B.begin(), B.end() - S);
                R.insert(R.end(), A.rbegin(), A.rend());
                break;
        }
        return R;
    };
    for (int Seed = 1; Seed <= 40; ++Seed) {
        std::mt19937 Random(static_cast<unsigned>(Seed));
        auto Pick = [&](int N) { return static_cast<int>(Random() % static_cast<unsigned>(N)); };
        TIGESFile F;
        TPoints Expected;
        std::vector<double> Members;
        const int Pieces = Seed == 1 ? 3000 : 1 + Pick(12);
        for (int K = 0; K < Pieces; ++K) {
            if (Pick(5) == 0 && !Expected.empty()) {
                // A line from or to an end of what came before, or from somewhere else.
                TMVector S{double(Pick(9)), double(Pick(9)), 0}, E{double(Pick(9)), double(Pick(9)), 1};
                const TMVector End = Pick(2) ? Expected.back() : Expected.front();
                if (const int Way = Pick(3); Way < 2) (Way == 0 ? S : E) = End;
                AddEntity(F, 110, {S.X, S.Y, S.Z, E.X, E.Y, E.Z});
                if (Expected.back() != S && Expected.back() == E) {
                    Expected.push_back(S);
                } else if (Expected.back() != S && (Expected.front() == S || Expected.front() == E)) {
                    std::reverse(Expected.begin(), Expected.end());
                    const TMVector Far = Expected.back() == S ? E : S;
                    if (Expected.back() != Far) Expected.push_back(Far);
                } else {
                    if (Expected.back() != S) Expected.push_back(S);
                    if (Expected.back() != E) Expected.push_back(E);
                }
            } else {
                TPoints Piece;
                for (int I = 1 + Pick(4); I > 0; --I) Piece.push_back({double(Pick(9)), double(Pick(9)), double(Pick(3))});
                if (!Expected.empty() && Pick(2)) (Pick(2) ? Piece.front() : Piece.back()) = Pick(2) ? Expected.front() : Expected.back();
                std::vector<double> Values = {2, double(Piece.size())};
                for (const TMVector& V : Piece) Values.insert(Values.end(), {V.X, V.Y, V.Z});
                AddEntity(F, 106, Values);
                Expected = Plain(Expected, Piece);
            }
            Members.push_back(2 * K + 1);
        }
        Members.insert(Members.begin(), double(Members.size()));
        TPolyline& Got = const_cast<TPolyline&>(AddEntity<TIGESEntity102>(F, 102, Members).GetPolyline());
        ASSERT_EQ(Got.Count(), static_cast<int>(Expected.size())) << Seed;
        for (int I = 0; I < Got.Count(); ++I)
            ASSERT_EQ(Got.Point(I)->Vector(), Expected[static_cast<std::size_t>(I)]) << Seed << " point " << I;
    }
}

// A composite that reads a B-spline member whose values are to be kept for its own turn keeps the
// values it read for that turn, and the curve it decoded from them, once; another member's are not
// kept, nor values past the limit.
TEST(IGESEntities, CompositeKeepsTheValuesOfAMemberReadAgainLater) {
    TIGESFile F;
    auto& Composite = AddEntity<TIGESEntity102>(F, 102, {2, 3, 5});
    auto& Marked = AddEntity<TIGESEntity126>(F, 126, CurveParameters(4, 3, {0, 0, 0, 0, 1, 1, 1, 1}, 0, 1));
    auto& Plain = AddEntity<TIGESEntity126>(F, 126, CurveParameters(5, 2, {0, 0, 0, 1, 2, 3, 3, 3}, 0, 3));
    F.KeepValuesFor(Marked.DirectorySequence);
    const std::vector<double> Read = Marked.ReadParameters();
    EXPECT_GT(Composite.GetPolyline().Count(), 8);
    // The curve it decoded is kept with the values, and only with them.
    EXPECT_TRUE(Marked.Decoded);
    EXPECT_FALSE(Plain.Decoded);
    // The member's records changed since: its turn takes what the composite kept, a later reading
    // the records.
    Marked.Parameters = {"126,0;"};
    EXPECT_EQ(TIGESParameters(Marked, F.TakeKeptValues(Marked)).Values, Read);
    EXPECT_EQ(TIGESParameters(Marked, F.TakeKeptValues(Marked)).Values, (std::vector<double>{126, 0}));
    EXPECT_TRUE(F.TakeKeptValues(Plain).empty());
    F.KeepValuesFor(Marked.DirectorySequence);
    F.KeepValues(Marked, std::vector<double>(TIGESFile::KeptValuesLimit + 1, 1.0));
    EXPECT_TRUE(F.TakeKeptValues(Marked).empty());
}

// B-spline members that come in on their own as well as in their composite come in alike whether
// the composite stands before them (and reads them first) or after them; a member whose weights are not
// used is said once.
TEST_F(TExchangeTest, CompositeBeforeOrAfterItsMembersImportsAlike) {
    const auto Imported = [](bool CompositeFirst) {
        TIGESFile F;
        F.StartLines = {"test"};
        std::vector<double> A = CurveParameters(5, 3, {0, 0, 0, 0, 0.3, 1, 1, 1, 1}, 0, 1);
        for (std::size_t I = 15; I < 20; ++I) A[I] = 2;  // weights alike: the curve is not rational
        std::vector<double> B = CurveParameters(4, 2, {0, 0, 0, 0.5, 1, 1, 1}, 0, 1);
        for (std::size_t I = 17; I < 29; I += 3) B[I] += 4;  // the second piece after the first
        if (CompositeFirst) AddEntity<TIGESEntity102>(F, 102, {2, 3, 5});
        AddEntity<TIGESEntity126>(F, 126, A);
        AddEntity<TIGESEntity126>(F, 126, B);
        if (!CompositeFirst) AddEntity<TIGESEntity102>(F, 102, {2, 1, 3});
        const std::string Path = TempFile(CompositeFirst ? "composite-first.igs" : "composite-last.igs").string();
        F.SaveToFile(Path);
        TGeometryInterface D;
        std::string Said;
        int WeightsSaid = 0;
        for (const std::string& L : ConsoleLinesOf([&] { ImportIGES(Path, D); })) {
            if (L.find("come in twice") != std::string::npos) Said = L.substr(L.find(": ") + 2);
            WeightsSaid += L.find("has weights other than 1") != std::string::npos;
        }
        // Each entity as its class and points, in the order of the members.
        std::vector<std::string> Entities;
        for (int I = 0; I < D.Count(); ++I) {
            std::string Text = D.Items(I).ClassName();
            TPolyline* P = nullptr;
            if (auto* S = dynamic_cast<TGeoBSpline*>(&D.Items(I))) {
                P = &S->Spline();
                for (int K = 1; K <= S->Spline().KnotCount(); ++K) Text += " " + FloatToStrWithPoint(S->Spline().Knot(K));
            } else if (auto* L = dynamic_cast<TGeoPline*>(&D.Items(I))) {
                P = &L->Polyline();
            }
            for (int K = 0; P && K < P->Count(); ++K)
                Text += " " + FloatToStrWithPoint(P->Point(K)->X) + "," + FloatToStrWithPoint(P->Point(K)->Y);
            Entities.push_back(Text);
        }
        std::sort(Entities.begin(), Entities.end());
        Entities.push_back(Said);
        Entities.push_back("weights said " + std::to_string(WeightsSaid));
        return Entities;
    };
    const std::vector<std::string> First = Imported(true);
    ASSERT_EQ(First.size(), 5u);
    EXPECT_EQ(First.back(), "weights said 1");
    EXPECT_EQ(First[3], "2 curve(s) come in twice: on their own and as members of composite curves");
    EXPECT_EQ(First, Imported(false));
}

TEST(IGESEntities, BSplineCurveKnots) {
    TIGESFile F;
    // Five points of order 4: clamped unit knots on [0, 2] are what an Open curve has.
    auto& Open = AddEntity<TIGESEntity126>(F, 126, CurveParameters(5, 3, {0, 0, 0, 0, 1, 2, 2, 2, 2}, 0, 2));
    EXPECT_TRUE(Open.IsSupported());
    TBSpline& S = Open.GetSpline();
    EXPECT_EQ(S.KnotType, ktOpen);
    EXPECT_EQ(S.Count(), 5);
    EXPECT_EQ(S.GetOrder(), 4);
    ExpectPoint(*S.Point(3), 3, 1, 0);

    // Other knots over their whole range keep that range to its ends, however short the parameter
    // runs (one writer's knots run 0 .. 1.5e-5 on a curve of 15 um); a range the file narrows is
    // kept as the curve's limits.
    auto& Scaled = AddEntity<TIGESEntity126>(F, 126, CurveParameters(5, 3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}, 0, 1));
    TBSpline& C = Scaled.GetSpline();
    EXPECT_EQ(C.KnotType, ktNonUniform);
    EXPECT_DOUBLE_EQ(C.Knot(5), 0.5);
    EXPECT_EQ(C.MinT(), 0);
    EXPECT_EQ(C.MaxT(), 1);
    const double Tiny = 1.5e-5;
    auto& Short = AddEntity<TIGESEntity126>(F, 126, CurveParameters(5, 3, {0, 0, 0, 0, Tiny / 2, Tiny, Tiny, Tiny, Tiny}, 0, Tiny));
    TBSpline& T = Short.GetSpline();
    EXPECT_EQ(T.KnotType, ktNonUniform);
    EXPECT_EQ(T.EvaluatePoint(T.MinT()), T.Point(0)->Vector());
    EXPECT_EQ(T.EvaluatePoint(T.MaxT()), T.Point(4)->Vector());
    // A range the file narrows, by much or by a hair, on knots spanning 1 or 1e-5: the curve runs
    // from V0 to V1, not a hair inside them.
    std::vector<TBSpline*> Narrowed;
    for (const double Span : {1.0, 1e-5})
        for (const auto& [V0, V1] : {std::pair{0.25, 1.0}, {0.1, 0.9}, {0.0, 1 - 1e-9}, {0.01, 0.19}}) {
            auto& E = AddEntity<TIGESEntity126>(F, 126, CurveParameters(5, 3, {0, 0, 0, 0, Span / 2, Span, Span, Span, Span}, V0 * Span, V1 * Span));
            TBSpline& N = E.GetSpline();
            EXPECT_EQ(N.KnotType, ktCustom);
            EXPECT_NEAR(N.MinT(), V0 * Span, 1e-15 * Span) << Span << " " << V0;
            EXPECT_NEAR(N.MaxT(), V1 * Span, 1e-15 * Span) << Span << " " << V1;
            Narrowed.push_back(&N);
        }

    // Written and read again, all keep their knots, range and shape.
    std::vector<TBSpline*> Curves = {&S, &C, &T};
    Curves.insert(Curves.end(), Narrowed.begin(), Narrowed.end());
    for (TBSpline* Curve : Curves) {
        auto& Copy = static_cast<TIGESEntity126&>(*F.Add(std::make_unique<TIGESEntity126>()));
        Copy.SetSpline(*Curve);
        TBSpline& Back = Copy.GetSpline();
        EXPECT_EQ(Back.KnotType, Curve->KnotType);
        EXPECT_NEAR(Back.MinT(), Curve->MinT(), 1e-15 * Curve->ParameterRange());
        EXPECT_NEAR(Back.MaxT(), Curve->MaxT(), 1e-15 * Curve->ParameterRange());
        for (double At : {0.1, 0.5, 0.9}) {
            const double U = Curve->MinT() + At * (Curve->MaxT() - Curve->MinT());
            const TMVector A = Back.EvaluatePoint(U), B = Curve->EvaluatePoint(U);
            EXPECT_NEAR(A.X, B.X, 1e-12);
            EXPECT_NEAR(A.Y, B.Y, 1e-12);
        }
    }

    // A short parameter list is refused naming the entry; a very long curve is not supported.
    auto& Cut = AddEntity<TIGESEntity126>(F, 126, {100000, 3, 0, 0, 1, 0});
    EXPECT_NE(ErrorOf([&] { Cut.ControlPolygon(); }).find("B-spline curve points need"), std::string::npos);
    EXPECT_FALSE(AddEntity<TIGESEntity126>(F, 126, {599, 3}).IsSupported());
}

TEST(IGESEntities, BSplineSurfaces) {
    TIGESFile F;
    // A 3 x 2 net of orders 3 and 2 with the knots an Open surface has.
    std::vector<double> P = {2, 1, 2, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1};
    for (int I = 0; I < 6; ++I) P.push_back(1);
    for (int J = 0; J < 2; ++J)
        for (int I = 0; I < 3; ++I) P.insert(P.end(), {double(I), double(J), double(I * J)});
    P.insert(P.end(), {0, 1, 0, 1});
    auto& E = AddEntity<TIGESEntity128>(F, 128, P);
    EXPECT_TRUE(E.IsSupported());
    TBSplineSurface& S = E.GetSurface();
    EXPECT_EQ(S.NumU(), 3);
    EXPECT_EQ(S.NumV(), 2);
    EXPECT_EQ(S.OrderU(), 3);
    EXPECT_EQ(S.OrderV(), 2);
    EXPECT_EQ(S.KnotType, ktOpen);
    ExpectPoint(S.Point(2, 1), 2, 1, 2);
    // Bilinear surfaces are left to the mesh representation.
    EXPECT_FALSE(AddEntity<TIGESEntity128>(F, 128, {1, 1, 1, 1}).IsSupported());
    auto& Short = AddEntity<TIGESEntity128>(F, 128, {400, 400, 3, 3});
    EXPECT_NE(ErrorOf([&] { Short.GetSurface(); }).find("directory entry 5: B-spline surface knots, weights and points need"),
              std::string::npos);
}

TEST_F(TExchangeTest, WeightsOtherThanOneAreReported) {
    // A whole circle of radius 35 as a rational quadratic in four quarters (weights 1 and 1 / sqrt 2),
    // as writers give it: its points are on the circle, not on the polynomial curve of the same
    // points, which bulges out to 43.7.
    const double R = 35, W = std::sqrt(0.5);
    const double Corners[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
    std::vector<double> P = {8, 2, 1, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4};
    for (int I = 0; I < 9; ++I) P.push_back(I % 2 ? W : 1);
    for (const auto& C : Corners) P.insert(P.end(), {R * C[0], R * C[1], 0});
    P.insert(P.end(), {0, 4, 0, 0, 1});
    TIGESFile F;
    F.StartLines = {"test"};
    AddEntity<TIGESEntity126>(F, 126, P).FormNumber = 2;
    const std::string Path = TempFile("rational-circle.igs").string();
    F.SaveToFile(Path);
    const auto Lines = ConsoleLinesOf([&] { ImportIGES(Path, Doc); });
    std::string Said;
    for (const std::string& L : Lines) Said += L + "\n";
    EXPECT_NE(Said.find("IGES import of " + Path + ": 1 rational B-spline curve(s) come in as polylines through points on them"),
              std::string::npos) << Said;
    EXPECT_EQ(Said.find("weights other than 1"), std::string::npos) << Said;
    ASSERT_EQ(Doc.Count(), 1);
    auto* Circle = dynamic_cast<TGeoPline*>(&Doc.Items(0));
    ASSERT_NE(Circle, nullptr);
    TPolyline& On = Circle->Polyline();
    ASSERT_GE(On.Count(), 33);
    // In the document's unit, whatever it is: every point as far from the centre as the first.
    const double Radius = std::hypot(On.Point(0)->X, On.Point(0)->Y);
    double Far = 0;
    for (int I = 0; I < On.Count(); ++I) {
        EXPECT_NEAR(std::hypot(On.Point(I)->X, On.Point(I)->Y), Radius, 1e-9 * Radius) << I;
        Far = std::max({Far, std::fabs(On.Point(I)->X), std::fabs(On.Point(I)->Y)});
    }
    EXPECT_NEAR(Far, Radius, 1e-9 * Radius);
    EXPECT_TRUE(On.Point(0)->IsEqual(*On.Point(On.Count() - 1)));
}

namespace {

// Steps parameters in each interval between distinct knots of the range, the ends included.
std::vector<double> PlainSamples(const std::vector<double>& Knots, int Degree, int Steps) {
    const double Low = Knots[static_cast<std::size_t>(Degree)], High = Knots[Knots.size() - 1 - Degree];
    std::vector<double> T{Low};
    double From = Low;
    for (const double K : Knots) {
        if (K <= From || K > High) continue;
        for (int J = 1; J <= Steps; ++J) T.push_back(From + (K - From) * J / Steps);
        From = K;
    }
    return T;
}

}  // namespace

TEST(IGESEntities, RationalSurfacePointsLieOnTheSurface) {
    // Nets of random points and weights, sampled as the import samples a rational surface, against
    // the quotient of the weighted sums worked out plainly: bicubic patches (one and several spans),
    // the quadratic-by-linear nets of cylinders and cones, and orders that differ.
    const struct {
        int NU, NV, OrderU, OrderV;
    } Cases[] = {{4, 4, 4, 4}, {7, 5, 4, 4}, {11, 5, 3, 2}, {6, 4, 5, 3}, {3, 9, 2, 4}};
    const int Seeds = std::getenv("SARNOVA_LONG") ? 200 : 4;
    for (const auto& C : Cases)
        for (int Seed = 0; Seed < Seeds; ++Seed) {
            std::mt19937 Random(static_cast<unsigned>(Seed * 97 + C.NU * 7 + C.OrderU));
            std::uniform_real_distribution<double> Coordinate(-50, 50), Weight(0.25, 4);
            TBSplineSurface S(C.NU, C.NV);
            S.SetOrderU(C.OrderU);
            S.SetOrderV(C.OrderV);
            std::vector<double> Weights;
            std::vector<TMVector> Net;
            for (int J = 0; J < C.NV; ++J)
                for (int I = 0; I < C.NU; ++I) {
                    const TMVector P{Coordinate(Random), Coordinate(Random), Coordinate(Random)};
                    S.Point(I, J).SetXYZ(P.X, P.Y, P.Z);
                    Net.push_back(P);
                    Weights.push_back(Weight(Random));
                }
            S.UpdateKnots();
            std::vector<double> KU, KV;
            for (int I = 1; I <= C.NU + C.OrderU; ++I) KU.push_back(S.KnotU(I));
            for (int I = 1; I <= C.NV + C.OrderV; ++I) KV.push_back(S.KnotV(I));
            const int Steps = 3;
            const std::unique_ptr<TBSplineSurface> Out = TIGESEntity128::RationalPoints(S, Weights, Steps);
            const std::vector<double> U = PlainSamples(KU, C.OrderU - 1, Steps), V = PlainSamples(KV, C.OrderV - 1, Steps);
            ASSERT_EQ(Out->NumU(), static_cast<int>(U.size()));
            ASSERT_EQ(Out->NumV(), static_cast<int>(V.size()));
            for (std::size_t A = 0; A < U.size(); ++A)
                for (std::size_t B = 0; B < V.size(); ++B) {
                    const std::vector<double> BU = PlainBasis(KU, C.OrderU - 1, U[A]), BV = PlainBasis(KV, C.OrderV - 1, V[B]);
                    TMVector Sum{0, 0, 0};
                    double W = 0;
                    for (int J = 0; J < C.NV; ++J)
                        for (int I = 0; I < C.NU; ++I) {
                            const std::size_t K = static_cast<std::size_t>(I + C.NU * J);
                            const double F = BU[static_cast<std::size_t>(I)] * BV[static_cast<std::size_t>(J)] * Weights[K];
                            Sum = VectorAdd(Sum, VectorScale(Net[K], F));
                            W += F;
                        }
                    const TRPoint& Q = Out->Point(static_cast<int>(A), static_cast<int>(B));
                    const TMVector Want = VectorScale(Sum, 1 / W);
                    ASSERT_LT(VectorLength(VectorFromTo(Q.Vector(), Want)), 1e-10)
                        << C.NU << " x " << C.NV << " of orders " << C.OrderU << ", " << C.OrderV << ", seed " << Seed << " at ("
                        << U[A] << ", " << V[B] << ")";
                }
        }
}
