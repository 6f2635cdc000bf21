#include "exchange/IGESEntities.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "document/GBSpline.h"
#include "foundation/Console.h"
#include "foundation/NumberText.h"
#include "foundation/Errors.h"
#include "foundation/VkMathsIntersect.h"

namespace sarnova {

// ---- Parameters ----

TIGESParameters::TIGESParameters(const TIGESEntity& AEntity, std::size_t Wanted)
    : Values(AEntity.ReadParameters(Wanted)), Entity(AEntity) {}

TIGESParameters::TIGESParameters(const TIGESEntity& AEntity, std::vector<double>&& Read)
    : Values(std::move(Read)), Entity(AEntity) {
    if (Values.empty()) Values = AEntity.ReadParameters();
}

int TIGESParameters::Count(long long I, const char* What) const {
    const double V = (*this)[I];
    const float F = static_cast<float>(V);
    if (!std::isfinite(F) || F < 0 || F > 1e9f)
        throw EError(Entity.Where() + ": " + What + " (" + FloatToStrWithPoint(V) + ") is not a valid count");
    return TruncSingle(V);
}

void TIGESParameters::Require(long long N, const char* What) const {
    if (static_cast<long long>(Values.size()) < N)
        throw EError(Entity.Where() + ": " + What + " need " + std::to_string(N) + " parameters, the entry holds " +
                     std::to_string(Values.size()));
}

std::optional<TMMatrix> IGESTransformation(const TIGESEntity& Entity) {
    if (Entity.TransformationMatrix == 0 || !Entity.File) return std::nullopt;
    TIGESEntity* Named = Entity.File->EntityByDE(Entity.TransformationMatrix);
    // A damaged matrix places nothing: what it places is left out with it.
    if (Named) Named->RequireUndamaged();
    auto* M = dynamic_cast<TIGESEntity124*>(Named);
    if (!M) return std::nullopt;
    return M->GetMatrix();
}

namespace {

TMVector PointOf(const TIGESParameters& P, long long I) { return {P[I], P[I + 1], P[I + 2]}; }

void TransformPoint(TRPoint& Point, const TMMatrix& M) {
    const TMVector V = MatrixTransformPoint(M, Point.Vector());
    Point.X = V.X;
    Point.Y = V.Y;
    Point.Z = V.Z;
}

void WarnWeights(const TIGESEntity& E, const TIGESParameters& P, long long From, long long Count) {
    if (E.WeightsSaid) return;
    for (long long I = From; I < From + Count; ++I)
        if (P[I] != 1.0) {
            if (GConsole)
                GConsole->WriteLine("Warning: " + E.Where() + " has weights other than 1; they are not used");
            E.WeightsSaid = true;
            return;
        }
}

}  // namespace

// ---- Polyline entities ----

TIGESPolylineEntity::TIGESPolylineEntity(int AType) : TIGESEntity(AType) {}

TPolyline& TIGESPolylineEntity::GetPolyline() {
    DecodeParameters();
    return *Polyline;
}

void TIGESPolylineEntity::SetPolyline(const TPolyline& P) {
    Polyline = P.Clone();
    EncodeParameters();
}

// ---- 100: circular arc ----

TIGESEntity100::TIGESEntity100() : TIGESPolylineEntity(100) {}

std::optional<TMMatrix> TIGESEntity100::DecodeValues() {
    const TIGESParameters P(*this);
    const double ZT = P[1];
    Centre = TRPoint(TMVector{P[2], P[3], ZT});
    StartPoint = TRPoint(TMVector{P[4], P[5], ZT});
    EndPoint = TRPoint(TMVector{P[6], P[7], ZT});
    return IGESTransformation(*this);
}

std::optional<TMMatrix> TIGESEntity100::DecodeArc() {
    std::optional<TMMatrix> M = DecodeValues();
    const TMArc Frame = ArcFromEndsCentreAndNormal(StartPoint.Vector(), EndPoint.Vector(), Centre.Vector(), {0, 0, -1});
    Arc = std::make_unique<TArc>();
    Circle = std::make_unique<TCircle>();
    Arc->SetFrame(Frame);
    Circle->SetFrame(MakeCircle(Frame.Centre, Frame.Normal, Frame.Radius));
    if (M) {
        Arc = Arc->Transformed(*M);
        Circle = Circle->Transformed(*M);
    }
    return M;
}

void TIGESEntity100::DecodeParameters() {
    // The points along the arc need its values alone, not the arc and circle made from them: a
    // composite of many arcs makes no arc and circle objects for its members.
    const std::optional<TMMatrix> M = DecodeValues();
    const double ZT = Centre.Z;
    Polyline = std::make_unique<TPolyline>();
    const double R = std::hypot(StartPoint.X - Centre.X, StartPoint.Y - Centre.Y);
    const double A1 = std::atan2(StartPoint.Y - Centre.Y, StartPoint.X - Centre.X);
    double A2 = std::atan2(EndPoint.Y - Centre.Y, EndPoint.X - Centre.X);
    while (A2 <= A1) A2 += 2 * std::numbers::pi;
    const int N = RoundToInteger(static_cast<float>((A2 - A1) * 180.0 / std::numbers::pi));
    Polyline->Reserve(N < 1 ? 2 : N + 1);
    if (N < 1) {
        Polyline->AddVector(StartPoint.Vector());
        Polyline->AddVector(EndPoint.Vector());
    } else {
        for (int I = 0; I <= N; ++I) {
            const double A = A1 + static_cast<double>(I) / N * (A2 - A1);
            Polyline->AddPoint(Centre.X + R * std::cos(A), Centre.Y + R * std::sin(A), ZT);
        }
    }
    // Placed where they stand: the points are not made a second time.
    if (M) Polyline->TransformPoints(*M);
}

void TIGESEntity100::EncodeParameters() {
    ClearParameters();
    AddIntegerParameter(100);
    AddRealParameter(Centre.Z);
    for (const TRPoint* Q : {&Centre, &StartPoint, &EndPoint}) {
        AddRealParameter(Q->X);
        AddRealParameter(Q->Y);
    }
    EndParameters();
}

TArc& TIGESEntity100::GetArc() {
    DecodeArc();
    return *Arc;
}

TCircle& TIGESEntity100::GetCircle() {
    DecodeArc();
    return *Circle;
}

bool TIGESEntity100::IsFullCircle() {
    DecodeArc();
    return VectorLength(VectorFromTo(StartPoint.Vector(), EndPoint.Vector())) < 1e-30;
}

// ---- 102: composite curve ----

namespace {

// A composite's points as its members join, each at the nearest pair of ends: a list open at both
// ends and read either way round, so that a join costs the member's points only, however many came
// before it. The points are held as plain values until the composite is whole; its polyline then
// takes room for them all at once and makes each point once, in order: no list of the document's is
// grown again and again as the members come, and no point is made and given back on the way.
class TJoinedPoints {
public:
    bool Empty() const { return FFront.empty() && FBack.empty(); }
    const TRPoint& Last() const { return FReversed ? Start() : End(); }
    void Append(const TRPoint& P) { FReversed ? PushStart(P) : PushEnd(P); }

    // A line joins at the end of the points so far where one of its ends meets it (within 1e-4 in
    // each coordinate), else at their start, the points so far then turned: a line written from its
    // end to its start comes in turned, not as a spike back along itself. Ends that meet are one
    // point; a line that meets neither end follows the points so far as written, a gap between.
    void JoinLine(const TRPoint& S, const TRPoint& E) {
        if (!Empty() && !Last().IsEqual(S)) {
            if (Last().IsEqual(E)) {
                Append(S);
                return;
            }
            const TRPoint& First = FReversed ? End() : Start();
            if (First.IsEqual(S)) {
                FReversed = !FReversed;
                if (!Last().IsEqual(E)) Append(E);
                return;
            }
            if (First.IsEqual(E)) {
                FReversed = !FReversed;
                Append(S);
                return;
            }
        }
        if (!Empty() && !Last().IsEqual(S)) Bridged(Last().Distance(S));
        if (Empty() || !Last().IsEqual(S)) Append(S);
        if (!Last().IsEqual(E)) Append(E);
    }

    // Piece joined at the pair of ends nearest to each other (the first pair of the nearest, in the
    // order first-first, last-first, first-last, last-last), the two turned as needed, a shared end
    // point kept once.
    template <class TPiece>
    void Join(const TPiece& Piece) {
        const int N = Count(Piece);
        if (N == 0) return;
        if (Empty()) {
            Put(FReversed ? FFront : FBack, Piece, 0, N, false);
            return;
        }
        const TRPoint& PieceFirst = At(Piece, 0);
        const TRPoint& PieceLast = At(Piece, N - 1);
        const TRPoint& First = FReversed ? End() : Start();
        const double D[4] = {First.Distance(PieceFirst), Last().Distance(PieceFirst), First.Distance(PieceLast),
                             Last().Distance(PieceLast)};
        int Case = 1;
        double Best = 1e33;
        for (int I = 0; I < 4; ++I)
            if (D[I] < Best) {
                Best = D[I];
                Case = I;
            }
        const int Skip = SamePlace(Best, PieceFirst, PieceLast) ? 1 : 0;
        if (Skip == 0) Bridged(Best);
        switch (Case) {
            case 0:  // the points so far turned, the piece after them
                FReversed = !FReversed;
                [[fallthrough]];
            case 1:
                Put(FReversed ? FFront : FBack, Piece, Skip, N, false);
                break;
            case 2:  // the piece before the points so far
                if (Skip) FReversed ? PopEnd() : PopStart();
                Put(FReversed ? FBack : FFront, Piece, 0, N, true);
                break;
            default:  // the piece, then the points so far turned
                FReversed = !FReversed;
                Put(FReversed ? FBack : FFront, Piece, 0, N - Skip, true);
                break;
        }
    }

    // The widest gap between members that a straight segment joins.
    double WidestGap = 0;

    // The points in order, in a polyline of room for them alone; the list is left empty.
    std::unique_ptr<TPolyline> Polyline() {
        auto Result = std::make_unique<TPolyline>();
        Result->Reserve(static_cast<int>(FFront.size() + FBack.size()));
        // Read forwards: FFront from its last to its first, then FBack; read backwards the other way.
        if (FReversed) {
            for (auto P = FBack.rbegin(); P != FBack.rend(); ++P) Result->Add(std::make_unique<TRPoint>(*P));
            for (const TRPoint& P : FFront) Result->Add(std::make_unique<TRPoint>(P));
        } else {
            for (auto P = FFront.rbegin(); P != FFront.rend(); ++P) Result->Add(std::make_unique<TRPoint>(*P));
            for (const TRPoint& P : FBack) Result->Add(std::make_unique<TRPoint>(P));
        }
        FFront.clear();
        FBack.clear();
        FReversed = false;
        return Result;
    }

private:
    void Bridged(double Gap) { WidestGap = std::max(WidestGap, Gap); }
    // The first and last point as the two lists hold them, whichever way they are read.
    const TRPoint& Start() const { return FFront.empty() ? FBack.front() : FFront.back(); }
    const TRPoint& End() const { return FBack.empty() ? FFront.front() : FBack.back(); }
    void PushStart(const TRPoint& P) { FFront.push_back(P); }
    void PushEnd(const TRPoint& P) { FBack.push_back(P); }
    void PopStart() {
        if (!FFront.empty()) FFront.pop_back();
        else FBack.erase(FBack.begin());
    }
    void PopEnd() {
        if (!FBack.empty()) FBack.pop_back();
        else FFront.erase(FFront.begin());
    }

    static int Count(const TPolyline& Piece) { return Piece.Count(); }
    static int Count(const std::vector<TRPoint>& Piece) { return static_cast<int>(Piece.size()); }
    static const TRPoint& At(const TPolyline& Piece, int I) { return *Piece.Point(I); }
    static const TRPoint& At(const std::vector<TRPoint>& Piece, int I) { return Piece[static_cast<std::size_t>(I)]; }
    // The piece's points From .. To - 1 put after List's last, in that order or the other way round.
    static void Put(std::vector<TRPoint>& List, const std::vector<TRPoint>& Piece, int From, int To, bool Backwards) {
        const int Size = static_cast<int>(Piece.size());
        if (Backwards) List.insert(List.end(), Piece.rbegin() + (Size - To), Piece.rbegin() + (Size - From));
        else List.insert(List.end(), Piece.begin() + From, Piece.begin() + To);
    }
    static void Put(std::vector<TRPoint>& List, const TPolyline& Piece, int From, int To, bool Backwards) {
        if (Backwards)
            for (int I = To - 1; I >= From; --I) List.push_back(*Piece.Point(I));
        else
            for (int I = From; I < To; ++I) List.push_back(*Piece.Point(I));
    }

    // Ends Gap apart are one point when they differ by rounding only: members placed by their own
    // matrices meet 1e-24 apart, and a segment that short is no curve (peers drop the polyline).
    static bool SamePlace(double Gap, const TRPoint& A, const TRPoint& B) {
        const double Size = std::max({std::fabs(A.X), std::fabs(A.Y), std::fabs(A.Z), std::fabs(B.X), std::fabs(B.Y),
                                      std::fabs(B.Z), 1.0});
        return Gap <= 1e-12 * Size;
    }

    // Read in order (FReversed false): FFront from its last to its first, then FBack.
    std::vector<TRPoint> FFront;
    std::vector<TRPoint> FBack;
    bool FReversed = false;
};

}  // namespace

EIGESCompositeMember::~EIGESCompositeMember() = default;

void TIGESEntity102::DecodeParameters() {
    // A composite reached again while it is being joined holds itself: it has no end.
    if (FDecoding)
        throw EIGESCompositeMember(Where() + ": composite curve holds itself among its members", 0);
    FDecoding = true;
    struct TDone {
        bool& Flag;
        ~TDone() { Flag = false; }
    } Done{FDecoding};
    PointMembers = 0;
    WidestGap = 0;
    const TIGESParameters P(*this);
    const int N = P.Count(1, "composite curve member count");
    P.Require(2LL + N, "composite curve members");
    TJoinedPoints Joined;
    const auto Join = [&](const auto& Piece) { Joined.Join(Piece); };
    // The samples of a B-spline member, in room kept from member to member.
    std::vector<TRPoint> Samples;
    for (int K = 2; K <= N + 1; ++K) {
        const int DE = TruncSingle(P[K]);
        TIGESEntity* Member = File ? File->EntityByDE(DE) : nullptr;
        if (!Member)
            throw EError(Where() + ": composite curve member " + std::to_string(DE) + " is not a directory entry");
        Member->RequireUndamaged();
        if (auto* Line = dynamic_cast<TIGESEntity110*>(Member)) {
            Line->DecodeParameters();
            Joined.JoinLine(Line->StartPoint, Line->EndPoint);
        } else if (Member->EntityType == 106 || Member->EntityType == 100) {
            // The member's points are decoded again when asked for: not held a second time here.
            auto* Piece = static_cast<TIGESPolylineEntity*>(Member);
            Join(Piece->GetPolyline());
            Piece->Polyline.reset();
        } else if (auto* Curve = dynamic_cast<TIGESEntity126*>(Member)) {
            // A rational member (an arc of a circle) joins as points on it; one of no range adds nothing.
            TIGESParameters MP(*Curve);
            if (Curve->IsSupported(MP)) {
                auto G = std::make_unique<TGeoBSpline>();
                TBSpline& S = G->Spline();
                Curve->DecodeInto(S, MP);
                if (!TIGESEntity126::HasRange(S)) continue;
                if (const std::vector<double> W = TIGESEntity126::RationalWeights(MP); !W.empty()) {
                    for (const auto& Piece : TIGESEntity126::RationalPoints(S, W, 8 * S.GetOrder())) Join(*Piece);
                } else {
                    S.DigitiseInto(Samples);
                    Join(Samples);
                }
                // A member that comes in on its own later is neither read nor decoded a second time
                // then: it takes the curve with the values.
                if (File && File->KeepValues(*Curve, std::move(MP.Values))) Curve->Decoded = std::move(G);
            } else {
                Curve->GetSpline().DigitiseInto(Samples);
                Join(Samples);
                Curve->Spline.reset();
            }
        } else if (auto* Inner = dynamic_cast<TIGESEntity102*>(Member)) {
            // A composite member is a curve like any other: its points join as one piece, placed by
            // its own matrix, and are not held a second time.
            Join(Inner->GetPolyline());
            Inner->Polyline.reset();
            PointMembers += Inner->PointMembers;
            Joined.WidestGap = std::max(Joined.WidestGap, Inner->WidestGap);
        } else if (Member->EntityType == 116) {
            // A point on the way adds nothing to the curve.
            ++PointMembers;
        } else {
            throw EIGESCompositeMember(
                "Entity " + std::to_string(Member->EntityType) + " not supported in Composite Curve Entity",
                Member->EntityType);
        }
    }
    WidestGap = Joined.WidestGap;
    Polyline = Joined.Polyline();
    if (const auto M = IGESTransformation(*this)) Polyline->TransformPoints(*M);
}

// ---- 106: copious data ----

void TIGESEntity106::DecodeParameters() {
    const TIGESParameters P(*this);
    const int IP = TruncSingle(P[1]);
    const int N = P.Count(2, "copious data point count");
    Polyline = std::make_unique<TPolyline>();
    long long First = 0, Step = 0;
    switch (IP) {
        case 1: First = 4, Step = 2; break;
        case 2: First = 3, Step = 3; break;
        case 3: First = 3, Step = 6; break;
        default: break;
    }
    if (Step > 0) {
        P.Require(First + Step * N, "copious data points");
        Polyline->Reserve(N);
        for (int I = 0; I < N; ++I) {
            const long long B = First + Step * I;
            Polyline->AddPoint(P[B], P[B + 1], IP == 1 ? P[3] : P[B + 2]);
        }
    }
    if (const auto M = IGESTransformation(*this)) Polyline->TransformPoints(*M);
}

void TIGESEntity106::EncodeParameters() {
    FormNumber = 12;
    ClearParameters();
    AddIntegerParameter(106);
    AddIntegerParameter(2);
    const int N = Polyline ? Polyline->Count() : 0;
    AddIntegerParameter(N);
    for (int I = 0; I < N; ++I) {
        const TRPoint* Q = Polyline->Point(I);
        AddRealParameter(Q->X);
        AddRealParameter(Q->Y);
        AddRealParameter(Q->Z);
    }
    EndParameters();
}

// ---- 108: plane ----

TMPlane TIGESEntity108::GetPlane() {
    const TIGESParameters P(*this);
    PlaneA = P[1];
    PlaneB = P[2];
    PlaneC = P[3];
    PlaneD = P[4];
    return {{PlaneA, PlaneB, PlaneC}, PlaneD};
}

void TIGESEntity108::SetPlane(const TMPlane& Plane) {
    PlaneA = Plane.Normal.X;
    PlaneB = Plane.Normal.Y;
    PlaneC = Plane.Normal.Z;
    PlaneD = Plane.Distance;
    ClearParameters();
    AddIntegerParameter(108);
    for (double V : {PlaneA, PlaneB, PlaneC, PlaneD}) AddRealParameter(V);
    AddIntegerParameter(0);
    for (int I = 0; I < 4; ++I) AddRealParameter(0.0);
    EndParameters();
}

// ---- 110: line ----

void TIGESEntity110::DecodeParameters() {
    const TIGESParameters P(*this);
    StartPoint = TRPoint(PointOf(P, 1));
    EndPoint = TRPoint(PointOf(P, 4));
    if (const auto M = IGESTransformation(*this)) {
        TransformPoint(StartPoint, *M);
        TransformPoint(EndPoint, *M);
    }
}

const TRPoint& TIGESEntity110::GetStartPoint() {
    DecodeParameters();
    return StartPoint;
}

const TRPoint& TIGESEntity110::GetEndPoint() {
    DecodeParameters();
    return EndPoint;
}

// ---- 124: transformation matrix ----

TIGESEntity124::TIGESEntity124() : TIGESEntity(124), Matrix(IdentityMatrix) {}

void TIGESEntity124::DecodeParameters() {
    const TIGESParameters P(*this);
    Matrix = IdentityMatrix;
    for (int R = 0; R < 3; ++R)
        for (int C = 0; C < 4; ++C) Matrix[R][C] = P[1 + 4 * R + C];
}

const TMMatrix& TIGESEntity124::GetMatrix() {
    DecodeParameters();
    return Matrix;
}

void TIGESEntity124::SetMatrix(const TMMatrix& M) {
    Matrix = M;
    ClearParameters();
    AddIntegerParameter(124);
    for (int R = 0; R < 3; ++R)
        for (int C = 0; C < 4; ++C) AddRealParameter(Matrix[R][C]);
    EndParameters();
}

// ---- 126: B-spline curve ----

TIGESEntity126::TIGESEntity126() : TIGESEntity(126) {}

TIGESEntity126::~TIGESEntity126() = default;

bool TIGESEntity126::IsSupported() const { return IsSupported(TIGESParameters(*this, 3)); }

bool TIGESEntity126::IsSupported(const TIGESParameters& P) { return P[1] + P[2] + 2 < MaxKnots; }

void TIGESEntity126::DecodeInto(TBSpline& S) const { DecodeInto(S, TIGESParameters(*this)); }

// How far inside its limits the kernel evaluates a Custom curve.
constexpr double CustomRangeInset = 1e-6;

void TIGESEntity126::DecodeInto(TBSpline& S, const TIGESParameters& P) const {
    const int K = P.Count(1, "B-spline curve upper index"), M = P.Count(2, "B-spline curve degree");
    if (K + M >= MaxKnots - 1)
        throw EError(Format("TIGESEntity126.UpdateCurve - Unable to support a BSpline with %d points", {K}));
    const long long C0 = 2LL * K + M + 10;
    P.Require(C0 + 3LL * (K + 1) + 2, "B-spline curve knots, weights and points");
    if (RationalWeights(P).empty()) WarnWeights(*this, P, K + M + 9, K + 1);
    S.SetOrder(M + 1);
    for (int I = 0; I <= K; ++I) S.AddVector(PointOf(P, C0 + 3LL * I));
    const double V0 = P[5LL * K + M + 13], V1 = P[5LL * K + M + 14];
    S.UpdateKnots();
    const int NKnots = K + M + 2;
    bool Same = S.MinT() == V0 && S.MaxT() == V1;
    for (int I = 1; Same && I <= NKnots; ++I) Same = S.Knot(I) == P[6 + I];
    if (!Same) {
        // A curve whose range is its knots' whole range (or empty, both ends 0 as some writers put
        // them: the curve the writer meant, not a point) keeps its knots as they stand, ends and all.
        // A range the file narrows is kept as limits, which the kernel evaluates a hair (1e-6) inside:
        // the limits stand that hair outside the file's range, so that the curve runs from V0 to V1.
        // Taken as they stand, they cut 2 um off each end of a 114 mm curve whose parameter runs in
        // metres, and a third of a curve whose knots span 1e-5.
        const bool Narrowed = V0 < V1 && (V0 != P[6 + M + 1] || V1 != P[6 + K + 2]);
        S.KnotType = Narrowed ? ktCustom : ktNonUniform;
        for (int I = 1; I <= NKnots; ++I) S.SetKnot(I, P[6 + I]);
        if (Narrowed) {
            S.MinTParameter = V0 - CustomRangeInset;
            S.MaxTParameter = V1 + CustomRangeInset;
        }
    }
    if (const auto Mx = IGESTransformation(*this)) S.Assign(*S.Transformed(*Mx));
}

std::vector<double> TIGESEntity126::RationalWeights(const TIGESParameters& P) {
    const int K = P.Count(1, "B-spline curve upper index"), M = P.Count(2, "B-spline curve degree");
    P.Require(K + M + 10LL + K, "B-spline curve weights");
    // Looked at in place: a curve of equal weights, nearly every one, takes no list.
    const long long First = K + M + 9LL;
    bool Differ = false;
    for (int I = 0; I <= K; ++I) {
        const double W = P[First + I];
        if (!(W > 0) || !std::isfinite(W)) return {};
        Differ = Differ || W != P[First];
    }
    if (!Differ) return {};
    const auto Begin = P.Values.begin() + First;
    return std::vector<double>(Begin, Begin + K + 1);
}

namespace {

// Weighted points (w x, w y, w z, w) of a rational curve, as de Boor's scheme combines them.
struct THomogeneous {
    double X = 0, Y = 0, Z = 0, W = 0;
};

// The rational curve at T, as the polynomial piece of knot span Span (U[Span] <= T <= U[Span + 1],
// the knots counted from 0) gives it: at the span's ends its own limits, whatever the next span
// holds, so that a curve that jumps at a knot ends each piece where that piece ends.
TMVector RationalPointOnSpan(const TBSpline& S, const std::vector<double>& Weights, int Span, double T,
                             std::vector<THomogeneous>& D) {
    const int P = S.GetOrder() - 1;
    const auto U = [&S](int I) { return S.Knot(I + 1); };
    D.resize(static_cast<std::size_t>(P) + 1);
    for (int J = 0; J <= P; ++J) {
        const int I = Span - P + J;
        const TRPoint* Q = S.Point(I);
        const double W = I < static_cast<int>(Weights.size()) ? Weights[static_cast<std::size_t>(I)] : 1.0;
        D[static_cast<std::size_t>(J)] = {Q->X * W, Q->Y * W, Q->Z * W, W};
    }
    for (int R = 1; R <= P; ++R)
        for (int J = P; J >= R; --J) {
            const double Low = U(Span - P + J), Width = U(Span + 1 + J - R) - Low;
            const double A = Width > 0 ? (T - Low) / Width : 0.0;
            THomogeneous& To = D[static_cast<std::size_t>(J)];
            const THomogeneous& From = D[static_cast<std::size_t>(J) - 1];
            To = {(1 - A) * From.X + A * To.X, (1 - A) * From.Y + A * To.Y, (1 - A) * From.Z + A * To.Z,
                  (1 - A) * From.W + A * To.W};
        }
    const THomogeneous& H = D[static_cast<std::size_t>(P)];
    return H.W > 0 ? TMVector{H.X / H.W, H.Y / H.W, H.Z / H.W} : TMVector{H.X, H.Y, H.Z};
}

// Two ends of pieces that differ by rounding only are one point.
bool SameEnd(const TMVector& A, const TMVector& B) {
    const double Size = std::max({std::fabs(A.X), std::fabs(A.Y), std::fabs(A.Z), std::fabs(B.X), std::fabs(B.Y),
                                  std::fabs(B.Z), 1.0});
    return std::fabs(A.X - B.X) <= 1e-12 * Size && std::fabs(A.Y - B.Y) <= 1e-12 * Size &&
           std::fabs(A.Z - B.Z) <= 1e-12 * Size;
}

}  // namespace

std::vector<std::unique_ptr<TPolyline>> TIGESEntity126::RationalPoints(const TBSpline& S, const std::vector<double>& Weights,
                                                                       int Steps) {
    std::vector<std::unique_ptr<TPolyline>> Pieces;
    const int N = S.Count(), P = S.GetOrder() - 1;
    if (N < P + 1 || P < 0) return Pieces;
    const double T0 = S.MinT(), T1 = S.MaxT();
    std::vector<double> Breaks{T0};
    for (int I = 1; I <= S.KnotCount(); ++I)
        if (const double K = S.Knot(I); K > Breaks.back() && K < T1) Breaks.push_back(K);
    Breaks.push_back(T1);
    std::vector<THomogeneous> D;
    for (std::size_t B = 0; B + 1 < Breaks.size(); ++B) {
        // The span that holds this interval: the last knot at or below its start, within the knots
        // that have a whole set of basis functions.
        int Span = P;
        while (Span < N - 1 && S.Knot(Span + 2) <= Breaks[B]) ++Span;
        for (int J = 0; J <= Steps; ++J) {
            const double T = J == Steps ? Breaks[B + 1] : Breaks[B] + (Breaks[B + 1] - Breaks[B]) * J / Steps;
            const TMVector Q = RationalPointOnSpan(S, Weights, Span, T, D);
            if (J == 0) {
                // Where the pieces meet, as they do but where a knot repeats as often as the order,
                // the point is there already; where they do not, the next piece starts on its own.
                if (!Pieces.empty() && SameEnd(Pieces.back()->Last()->Vector(), Q)) continue;
                Pieces.push_back(std::make_unique<TPolyline>());
                // Room for the points to the curve's end: all of them for a piece that runs there.
                Pieces.back()->Reserve(static_cast<int>((Breaks.size() - 1 - B) * static_cast<std::size_t>(Steps) + 1));
            }
            Pieces.back()->AddVector(Q);
        }
    }
    return Pieces;
}

namespace {

// Whether the Count values from First that the entity holds decrease anywhere (those it lacks are
// for the decoding to name).
bool Decrease(const TIGESParameters& P, long long First, long long Count) {
    const long long End = std::min(First + Count, static_cast<long long>(P.Values.size()));
    for (long long I = First + 1; I < End; ++I)
        if (P[I] < P[I - 1]) return true;
    return false;
}

}  // namespace

bool TIGESEntity126::KnotsDecrease(const TIGESParameters& P) {
    const int K = P.Count(1, "B-spline curve upper index"), M = P.Count(2, "B-spline curve degree");
    return Decrease(P, 7, K + M + 2LL);
}

bool TIGESEntity126::RangeRunsRoundSeam(const TIGESParameters& P) {
    const int K = P.Count(1, "B-spline curve upper index"), M = P.Count(2, "B-spline curve degree");
    const double V0 = P[5LL * K + M + 13], V1 = P[5LL * K + M + 14];
    return P[6] != 0 && V0 < V1 && (V0 < P[6LL + M + 1] || V1 > P[6LL + K + 2]);
}

bool TIGESEntity126::HasRange(const TBSpline& S) {
    return S.Count() >= S.GetOrder() && S.MinT() < S.MaxT();
}

void TIGESEntity126::DecodeParameters() {
    auto S = std::make_unique<TBSpline>(4);
    DecodeInto(*S);
    Spline = std::move(S);
}

TBSpline& TIGESEntity126::GetSpline() {
    DecodeParameters();
    return *Spline;
}

std::unique_ptr<TPolyline> TIGESEntity126::ControlPolygon() const { return ControlPolygon(TIGESParameters(*this)); }

std::unique_ptr<TPolyline> TIGESEntity126::ControlPolygon(const TIGESParameters& P) const {
    const int K = P.Count(1, "B-spline curve upper index"), M = P.Count(2, "B-spline curve degree");
    const long long C0 = 2LL * K + M + 10;
    P.Require(C0 + 3LL * (K + 1), "B-spline curve points");
    auto Result = std::make_unique<TPolyline>();
    for (int I = 0; I <= K; ++I) Result->AddVector(PointOf(P, C0 + 3LL * I));
    if (const auto Mx = IGESTransformation(*this)) Result = Result->Transformed(*Mx);
    return Result;
}

void TIGESEntity126::SetSpline(const TBSpline& Curve) {
    // Only the parameters are kept: a file of many curves would otherwise hold a copy of each.
    const auto Spline = std::make_unique<TBSpline>(4);
    Spline->Assign(Curve);
    Spline->UpdateKnots();
    const int N = Spline->Count(), Order = Spline->GetOrder();
    ClearParameters();
    AddIntegerParameter(126);
    AddIntegerParameter(N - 1);
    AddIntegerParameter(Order - 1);
    AddIntegerParameter(0);
    AddIntegerParameter(0);
    AddIntegerParameter(1);
    AddIntegerParameter(Spline->KnotType == ktPeriodic ? 1 : 0);
    for (int I = 1; I <= N + Order; ++I) AddRealParameter(Spline->Knot(I));
    // The kernel is polynomial: every weight is 1, as the flag above says.
    for (int I = 0; I < N; ++I) AddRealParameter(1.0);
    for (int I = 0; I < N; ++I) {
        const TRPoint* Q = Spline->Point(I);
        AddRealParameter(Q->X);
        AddRealParameter(Q->Y);
        AddRealParameter(Q->Z);
    }
    // The range the curve is evaluated on, which the reader gives back as it stands.
    AddRealParameter(Spline->MinT());
    AddRealParameter(Spline->MaxT());
    AddRealParameter(1.0);
    AddRealParameter(0.0);
    AddRealParameter(0.0);
    EndParameters();
}

// ---- 128: B-spline surface ----

TIGESEntity128::TIGESEntity128() : TIGESEntity(128) {}

bool TIGESEntity128::IsSupported() const {
    const TIGESParameters P(*this, 5);
    return P[1] + P[3] + 1 < MaxKnots && P[2] + P[4] + 1 < MaxKnots && !(P[3] == 1 && P[4] == 1);
}

namespace {

struct TSurfaceLayout {
    int K1, K2, M1, M2;
    long long Weights, Points, Count;
};

TSurfaceLayout SurfaceLayout(const TIGESParameters& P) {
    TSurfaceLayout L{};
    L.K1 = P.Count(1, "B-spline surface upper index in U");
    L.K2 = P.Count(2, "B-spline surface upper index in V");
    L.M1 = P.Count(3, "B-spline surface degree in U");
    L.M2 = P.Count(4, "B-spline surface degree in V");
    L.Weights = 14LL + L.K1 + L.K2 + L.M1 + L.M2;
    L.Count = (L.K1 + 1LL) * (L.K2 + 1LL);
    L.Points = L.Weights + L.Count;
    return L;
}

// The control points, U index fastest.
void FillNet(TBSplineSurface& S, const TIGESParameters& P, const TSurfaceLayout& L) {
    for (int J = 0; J <= L.K2; ++J)
        for (int I = 0; I <= L.K1; ++I) {
            const TMVector V = PointOf(P, L.Points + 3LL * (I + (L.K1 + 1LL) * J));
            TRPoint& Q = S.Point(I, J);
            Q.X = V.X;
            Q.Y = V.Y;
            Q.Z = V.Z;
        }
}

// The weights when they differ; else (or when one is not a positive number) none.
std::vector<double> RationalWeights(const TIGESParameters& P, const TSurfaceLayout& L) {
    std::vector<double> W;
    bool Differ = false;
    for (long long I = 0; I < L.Count; ++I) {
        W.push_back(P[L.Weights + I]);
        Differ = Differ || W.back() != W.front();
        if (!(W.back() > 0) || !std::isfinite(W.back())) return {};
    }
    if (!Differ) return {};
    return W;
}

}  // namespace

void TIGESEntity128::DecodeParameters() {
    const TIGESParameters P(*this);
    const TSurfaceLayout L = SurfaceLayout(P);
    if (L.K1 + L.M1 + 1 > MaxKnots || L.K2 + L.M2 + 1 > MaxKnots)
        throw EError(Format("TIGESEntity128.UpdateCurve - Unable to support a BSpline Surface with [%d,%d] points",
                            {L.K1 + 1, L.K2 + 1}));
    P.Require(L.Points + 3 * L.Count + 4, "B-spline surface knots, weights and points");
    Weights = RationalWeights(P, L);
    if (Weights.empty()) WarnWeights(*this, P, L.Weights, L.Count);
    auto S = std::make_unique<TBSplineSurface>(L.K1 + 1, L.K2 + 1);
    S->SetOrderU(L.M1 + 1);
    S->SetOrderV(L.M2 + 1);
    FillNet(*S, P, L);
    const long long Range = L.Points + 3 * L.Count;
    const double U0 = P[Range], U1 = P[Range + 1], V0 = P[Range + 2], V1 = P[Range + 3];
    const long long UFirst = 10, VFirst = 12LL + L.K1 + L.M1;
    const int NU = L.K1 + L.M1 + 2, NV = L.K2 + L.M2 + 2;
    S->UpdateKnots();
    bool Same = S->MinU() == U0 && S->MaxU() == U1 && S->MinV() == V0 && S->MaxV() == V1;
    for (int I = 1; Same && I <= NU; ++I) Same = S->KnotU(I) == P[UFirst + I - 1];
    for (int I = 1; Same && I <= NV; ++I) Same = S->KnotV(I) == P[VFirst + I - 1];
    if (!Same) {
        S->KnotType = ktCustom;
        for (int I = 1; I <= NU; ++I) S->SetKnotU(I, P[UFirst + I - 1]);
        for (int I = 1; I <= NV; ++I) S->SetKnotV(I, P[VFirst + I - 1]);
        S->MinUParameter = U0;
        S->MaxUParameter = U1;
        S->MinVParameter = V0;
        S->MaxVParameter = V1;
        if (S->MinU() >= S->MaxU() || S->MinV() >= S->MaxV()) S->KnotType = ktNonUniform;
    }
    if (const auto M = IGESTransformation(*this)) S = S->CreateTransformed(*M);
    Surface = std::move(S);
}

TBSplineSurface& TIGESEntity128::GetSurface() {
    DecodeParameters();
    return *Surface;
}

std::unique_ptr<TBSplineSurface> TIGESEntity128::ControlNet() const {
    const TIGESParameters P(*this);
    const TSurfaceLayout L = SurfaceLayout(P);
    P.Require(L.Points + 3 * L.Count, "B-spline surface points");
    auto S = std::make_unique<TBSplineSurface>(L.K1 + 1, L.K2 + 1);
    FillNet(*S, P, L);
    return S;
}

std::unique_ptr<TBSplineSurface> TIGESEntity128::BilinearNet() const {
    const TIGESParameters P(*this);
    const TSurfaceLayout L = SurfaceLayout(P);
    P.Require(L.Points + 3 * L.Count, "B-spline surface points");
    auto Net = ControlNet();
    if (L.M1 != 1 || L.M2 != 1) return Net;
    // Where each line of one direction stands, and the lines of the range: (line, share of the
    // next one) at its start, at each line inside it and at its end.
    const auto Cut = [&P](long long FirstKnot, int Lines, double A, double B) {
        std::vector<std::pair<int, double>> Kept;
        const auto At = [&](int I) { return P[FirstKnot + 1 + I]; };
        if (!(A < B) || !std::isfinite(A) || !std::isfinite(B) || (A <= At(0) && B >= At(Lines - 1))) {
            for (int I = 0; I < Lines; ++I) Kept.emplace_back(I, 0.0);
            return Kept;
        }
        A = std::max(A, At(0));
        B = std::min(B, At(Lines - 1));
        const auto Line = [&](double U) {
            int I = 0;
            while (I + 2 < Lines && At(I + 1) <= U) ++I;
            const double Width = At(I + 1) - At(I);
            return std::make_pair(I, Width > 0 ? std::clamp((U - At(I)) / Width, 0.0, 1.0) : 0.0);
        };
        Kept.push_back(Line(A));
        for (int I = 0; I < Lines; ++I)
            if (At(I) > A && At(I) < B) Kept.emplace_back(I, 0.0);
        Kept.push_back(Line(B));
        return Kept;
    };
    const long long Range = L.Points + 3 * L.Count;
    const auto U = Cut(10, L.K1 + 1, P[Range], P[Range + 1]);
    const auto V = Cut(12LL + L.K1 + L.M1, L.K2 + 1, P[Range + 2], P[Range + 3]);
    if (static_cast<int>(U.size()) == L.K1 + 1 && static_cast<int>(V.size()) == L.K2 + 1) {
        bool Whole = true;
        for (const auto& [I, T] : U) Whole = Whole && T == 0;
        for (const auto& [J, T] : V) Whole = Whole && T == 0;
        if (Whole) return Net;
    }
    const auto Mix = [](const TMVector& A, const TMVector& B, double T) {
        return T == 0 ? A : TMVector{A.X + (B.X - A.X) * T, A.Y + (B.Y - A.Y) * T, A.Z + (B.Z - A.Z) * T};
    };
    auto Out = std::make_unique<TBSplineSurface>(static_cast<int>(U.size()), static_cast<int>(V.size()));
    // Its points made at once, in the order of its list, rather than as the loop below first reaches them.
    Out->FillGrid();
    const auto Get = [&Net](int I, int J) { return static_cast<const TBSplineSurface&>(*Net).Point(I, J).Vector(); };
    for (std::size_t A = 0; A < U.size(); ++A)
        for (std::size_t B = 0; B < V.size(); ++B) {
            const auto [I, S] = U[A];
            const auto [J, T] = V[B];
            const int I1 = std::min(I + 1, L.K1), J1 = std::min(J + 1, L.K2);
            const TMVector Q = Mix(Mix(Get(I, J), Get(I1, J), S), Mix(Get(I, J1), Get(I1, J1), S), T);
            TRPoint& R = Out->Point(static_cast<int>(A), static_cast<int>(B));
            R.X = Q.X;
            R.Y = Q.Y;
            R.Z = Q.Z;
        }
    return Out;
}

namespace {

// The parameters at which a rational surface is sampled across one direction: Steps in each knot
// interval of [Low, High], the ends included.
std::vector<double> SampleParameters(double Low, double High, const std::vector<double>& Knots, int Steps) {
    std::vector<double> Breaks{Low};
    for (const double K : Knots)
        if (K > Breaks.back() && K < High) Breaks.push_back(K);
    Breaks.push_back(High);
    std::vector<double> T{Low};
    for (std::size_t B = 0; B + 1 < Breaks.size(); ++B)
        for (int J = 1; J <= Steps; ++J)
            T.push_back(J == Steps ? Breaks[B + 1] : Breaks[B] + (Breaks[B + 1] - Breaks[B]) * J / Steps);
    return T;
}

}  // namespace

std::unique_ptr<TBSplineSurface> TIGESEntity128::RationalPoints(const TBSplineSurface& S, const std::vector<double>& Weights,
                                                                int Steps) {
    // The surface is the surface of the weighted points divided by the surface of the weights: both
    // summed at once from the net's points in homogeneous form (x w, y w, z w, w), each sum in the
    // order the surface's own evaluation takes.
    const int NU = S.NumU(), NV = S.NumV();
    std::vector<THomogeneous> Net(static_cast<std::size_t>(std::max(NU, 0)) * static_cast<std::size_t>(std::max(NV, 0)));
    for (int J = 0; J < NV; ++J)
        for (int I = 0; I < NU; ++I) {
            const std::size_t K = static_cast<std::size_t>(I) + static_cast<std::size_t>(NU) * J;
            const double W = K < Weights.size() ? Weights[K] : 1.0;
            const TRPoint& Q = S.Point(I, J);
            Net[K] = {Q.X * W, Q.Y * W, Q.Z * W, W};
        }
    std::vector<double> KU, KV;
    for (int I = 1; I <= NU + S.OrderU(); ++I) KU.push_back(S.KnotU(I));
    for (int I = 1; I <= NV + S.OrderV(); ++I) KV.push_back(S.KnotV(I));
    const std::vector<double> U = SampleParameters(S.MinU(), S.MaxU(), KU, Steps);
    const std::vector<double> V = SampleParameters(S.MinV(), S.MaxV(), KV, Steps);
    auto Out = std::make_unique<TBSplineSurface>(static_cast<int>(U.size()), static_cast<int>(V.size()));
    // Its points made at once, in the order of its list, rather than as the loop below first reaches them.
    Out->FillGrid();
    // The basis functions of each u and each v serve all four sums.
    TBSplineSurface::TEvaluationBases Bu, Bv;
    S.EvaluationBases(0, U, Bu);
    S.EvaluationBases(1, V, Bv);
    // The four sums of the points Nu (CU of them from FirstU, 1-based) and Nv weigh, bases that are not
    // above 0 skipped; fixed counts (a bicubic patch) let the loops unroll, with the same arithmetic.
    THomogeneous Sum{};
    const auto SumWindow = [&]<int FixedU, int FixedV>(const double* Nu, int FirstU, int CountU, const double* Nv, int FirstV,
                                                      int CountV) {
        const int CU = FixedU > 0 ? FixedU : CountU, CV = FixedV > 0 ? FixedV : CountV;
        double X = 0, Y = 0, Z = 0, D = 0;
#pragma GCC unroll 8
        for (int B = 0; B < CV; ++B) {
            const double b = Nv[B];
            if (!(b > 0)) continue;
            const std::ptrdiff_t Row = static_cast<std::ptrdiff_t>(NU) * (FirstV + B - 1) + (FirstU - 1);
#pragma GCC unroll 8
            for (int A = 0; A < CU; ++A) {
                const double a = Nu[A];
                if (!(a > 0)) continue;
                const double c = a * b;
                const THomogeneous& H = Net[static_cast<std::size_t>(Row + A)];
                X += c * H.X;
                Y += c * H.Y;
                Z += c * H.Z;
                D += c * H.W;
            }
        }
        Sum = {X, Y, Z, D};
    };
    for (std::size_t I = 0; I < U.size(); ++I)
        for (std::size_t J = 0; J < V.size(); ++J) {
            const int FirstU = Bu.First[I], LastU = Bu.Last[I], FirstV = Bv.First[J], LastV = Bv.Last[J];
            Sum = {};
            if (FirstU <= LastU && FirstV <= LastV) {
                // A basis function past the net's edge names a point the net lacks: the net's own
                // error says so, as the first such point is reached.
                if (FirstU < 1 || LastU > NU || FirstV < 1 || LastV > NV)
                    for (int j = FirstV; j <= LastV; ++j)
                        for (int i = FirstU; i <= LastU; ++i)
                            if (Bu.Values[Bu.At[I] + static_cast<std::size_t>(i - FirstU)] > 0 &&
                                Bv.Values[Bv.At[J] + static_cast<std::size_t>(j - FirstV)] > 0 && (i < 1 || i > NU || j < 1 || j > NV))
                                S.Point(i - 1, j - 1);
                const double* Nu = Bu.Values.data() + Bu.At[I];
                const double* Nv = Bv.Values.data() + Bv.At[J];
                const int CU = LastU - FirstU + 1, CV = LastV - FirstV + 1;
                if (CU == 4 && CV == 4) SumWindow.template operator()<4, 4>(Nu, FirstU, CU, Nv, FirstV, CV);
                else SumWindow.template operator()<0, 0>(Nu, FirstU, CU, Nv, FirstV, CV);
            }
            TRPoint& Q = Out->GridPoint(static_cast<int>(I), static_cast<int>(J));
            const double D = Sum.W;
            if (D > 0) {
                Q.X = Sum.X * (1 / D);
                Q.Y = Sum.Y * (1 / D);
                Q.Z = Sum.Z * (1 / D);
            } else {
                Q.X = Sum.X;
                Q.Y = Sum.Y;
                Q.Z = Sum.Z;
            }
        }
    return Out;
}

bool TIGESEntity128::KnotsDecrease(const TIGESParameters& P) {
    const TSurfaceLayout L = SurfaceLayout(P);
    return Decrease(P, 10, L.K1 + L.M1 + 2LL) || Decrease(P, L.K1 + L.M1 + 12LL, L.K2 + L.M2 + 2LL);
}

void TIGESEntity128::SetSurface(const TBSplineSurface& Source) {
    // Only the parameters are kept, as for curves.
    const auto Surface = std::make_unique<TBSplineSurface>(4, 4);
    Surface->Assign(Source);
    TBSplineSurface& S = *Surface;
    S.UpdateKnots();
    const int NU = S.NumU(), NV = S.NumV(), OU = S.OrderU(), OV = S.OrderV();
    ClearParameters();
    AddIntegerParameter(128);
    for (int V : {NU - 1, NV - 1, OU - 1, OV - 1, 0, 0, 1, 0, 0}) AddIntegerParameter(V);
    for (int I = 1; I <= NU + OU; ++I) AddRealParameter(S.KnotU(I));
    for (int I = 1; I <= NV + OV; ++I) AddRealParameter(S.KnotV(I));
    // The kernel is polynomial: every weight is 1, as the flag above says.
    for (long long I = 0; I < static_cast<long long>(NU) * NV; ++I) AddRealParameter(1.0);
    for (int J = 0; J < NV; ++J)
        for (int I = 0; I < NU; ++I) {
            const TRPoint& Q = S.Point(I, J);
            AddRealParameter(Q.X);
            AddRealParameter(Q.Y);
            AddRealParameter(Q.Z);
        }
    AddRealParameter(S.MinU());
    AddRealParameter(S.MaxU());
    AddRealParameter(S.MinV());
    AddRealParameter(S.MaxV());
    EndParameters();
}

// ---- The virtual construction of the reader ----

std::unique_ptr<TIGESEntity> TIGESEntity::CreateFromDirectory(std::string_view Text, TIGESFile* AFile, bool Lenient) {
    // The class follows the type number exactly as the entry's reader takes it (blanks and control
    // characters round it ignored), so that the object always is of the class its number names. A
    // damaged entity is never decoded: a type that is not a number gives a plain one.
    std::string Bad;
    int Type = 0;
    if (!Lenient) Type = DirectoryInteger(Text, 1);
    else try {
        Type = DirectoryInteger(Text, 1);
    } catch (const EError&) {
    }
    std::unique_ptr<TIGESEntity> E;
    switch (Type) {
        case 100: E = std::make_unique<TIGESEntity100>(); break;
        case 102: E = std::make_unique<TIGESEntity102>(); break;
        case 106: E = std::make_unique<TIGESEntity106>(); break;
        case 108: E = std::make_unique<TIGESEntity108>(); break;
        case 110: E = std::make_unique<TIGESEntity110>(); break;
        case 124: E = std::make_unique<TIGESEntity124>(); break;
        case 126: E = std::make_unique<TIGESEntity126>(); break;
        case 128: E = std::make_unique<TIGESEntity128>(); break;
        default: E = std::make_unique<TIGESEntity>(); break;
    }
    E->File = AFile;
    E->ReadDirectoryEntry(Text, Lenient ? &Bad : nullptr);
    E->Damage = std::move(Bad);
    return E;
}

}  // namespace sarnova
