// The ship hull-lines generator: stations and the curves drawn before generation.
#include "hulls/Halvorn.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/TextUtils.h"
#include "foundation/Errors.h"

namespace sarnova {

THalvorn::THalvorn()
    : TBSplineSurface(4, 4),
      FMidSection(std::make_unique<TBSpline>()),
      FStem(std::make_unique<TBSpline>()),
      FStern(std::make_unique<TBSpline>()),
      FSternSide(std::make_unique<TBSpline>()),
      FTransom(std::make_unique<TBSpline>()),
      FDeckLine(std::make_unique<TBSpline>()),
      FDeck(std::make_unique<TBSpline>()),
      FBowFlatTangenet(std::make_unique<TBSpline>()),
      FAftFlatTangent(std::make_unique<TBSpline>()),
      FBowFullness(std::make_unique<TBSpline>()),
      FProjection(std::make_unique<TBSpline>()),
      FFullStern(std::make_unique<TBSpline>()) {
    // SetDefaults is virtual. Called here in the constructor, it runs THalvorn's own version, even
    // when the object being built is a THalvornVisual.
    SetDefaults();
}

THalvorn::~THalvorn() = default;

// The check is against the list, not ColumnCount. The list holds ColumnCount + 2 columns, so
// indices up to ColumnCount + 1 pass.
TPolyline& THalvorn::Column(int I) {
    if (I < 0 || I >= ColumnListCount())
        throw EError("List index out of bounds (" + std::to_string(I) + ")");
    return *FColumns[static_cast<std::size_t>(I)];
}

// The rise is Depth - Draught over a run of ForeOverHang. With Depth 20, Draught 10 and overhang
// 5, the angle is atan2(10, 5), about 63.4 degrees.
double THalvorn::StemRakeAngle() const { return std::atan2(P.Depth - P.Draught, P.ForeOverHang); }

// The aft flat station lies 5/7 of the way from s to FOSAft. Here s is the transom, boss and
// boss-to-root lengths plus half the bilge radius. The bow flat station lies one fifth of that run
// past FOSBow, less R/2. Example: s 10, R 2, FOSAft 40 give an aft flat of 31.43 and a step of
// 4.29; FOSBow 60 then gives a bow flat of 63.29.
void THalvorn::ClampFlatOfSide() {
    const double M = FMidshipStation, R = P.BilgeRadius, L = P.Lbp;
    double Bow = P.FOSBow, Aft = P.FOSAft;
    // The aft end may not pass midships going forward, nor the bow end going aft.
    if (Aft > M) Aft = M;
    if (Bow < M) Bow = M;
    const double s = P.TransomBehindAP + P.StBossStart + P.StBossToRoot + R / 2;
    FAftFlatStation = s + (Aft - s) * 5 / 7;
    // Below 0.2 Lbp the station is pinned there and FOSAft is worked back through 7/5. With s 10
    // and Lbp 100, FOSAft becomes 24.
    if (0.2 * L > FAftFlatStation) {
        FAftFlatStation = 0.2 * L;
        Aft = s + (FAftFlatStation - s) * 7 / 5;
    }
    const double Step = (FAftFlatStation - s) / 5;
    FBowFlatStation = Bow + Step - R / 2;
    // The bow flat station is capped at 0.8 Lbp, and FOSBow is worked back from the cap.
    if (FBowFlatStation > 0.8 * L) {
        FBowFlatStation = 0.8 * L;
        Bow = FBowFlatStation - (Step - R / 2);
    }
    // With the ends held, only the stations are laid out, and P keeps the ends as they were set.
    if (FHoldFlatEnds) return;
    // Past a rounding error of the value, the end asked for is noted.
    const auto Moved = [](double Asked, double Now) { return std::fabs(Asked - Now) > 1e-9 * std::max(1.0, std::fabs(Asked)); };
    // Only the first value asked is noted. Later clamps leave that note in place until it is
    // cleared.
    if (!FClampedBow && Moved(P.FOSBow, Bow)) FClampedBow = P.FOSBow;
    if (!FClampedAft && Moved(P.FOSAft, Aft)) FClampedAft = P.FOSAft;
    P.FOSBow = Bow;
    P.FOSAft = Aft;
}

// Each bound inverts the clamp. AftLeast is the FOSAft that puts the aft flat station exactly at
// 0.2 Lbp. BowMost is the FOSBow that puts the bow flat station at 0.8 Lbp with the current step.
// AftMost uses step = (FOSAft - s) / 7 to find the FOSAft whose step brings the bow flat station
// to 0.8 Lbp.
THalvorn::TFlatReach THalvorn::FlatReach() const {
    const double R = P.BilgeRadius, L = P.Lbp;
    const double s = P.TransomBehindAP + P.StBossStart + P.StBossToRoot + R / 2;
    TFlatReach Reach;
    Reach.AftLeast = s + (0.2 * L - s) * 7 / 5;
    const double AftStation = std::max(s + (P.FOSAft - s) * 5 / 7, 0.2 * L);
    Reach.BowMost = 0.8 * L - ((AftStation - s) / 5 - R / 2);
    Reach.AftMost = s + 7 * (0.8 * L - P.FOSBow + R / 2);
    return Reach;
}

// Ten after columns run from the transom to two steps past the aft flat. Then come n columns over
// the middle body, then nine bow columns. The list ends with 12 + n + 9 entries, against a
// ColumnCount of n + 19.
void THalvorn::BuildColumnStations() {
    const double R = P.BilgeRadius, L = P.Lbp;
    FColumns.clear();
    auto AddColumns = [this](int N) {
        for (int i = 0; i < N; ++i) FColumns.push_back(std::make_unique<TPolyline>());
    };
    auto Station = [this](int I) { return Column(I).GetStation(); };
    AddColumns(12);
    Column(0).SetStation(-P.TransomBehindAP);
    Column(3).SetStation(P.StBossStart + P.StBossToRoot);
    // Column 2 lies as far aft of the boss start as column 3 lies forward of it.
    Column(2).SetStation(Station(3) - 2 * P.StBossToRoot);
    Column(1).SetStation((Station(0) + Station(2)) / 2);
    Column(8).SetStation(FAftFlatStation - R / 2);
    const double v = (Station(8) - Station(3)) / 5;
    // The loop rewrites column 8 with the same value (three plus five steps) and carries two steps
    // past it. That puts column 10 at A below.
    for (int i = 4; i <= 10; ++i) Column(i).SetStation(Station(3) + (i - 3) * v);

    const double A = FAftFlatStation - R / 2 + 2 * v;
    const double Gap = (FBowFlatStation + R / 2) - A;
    // A gap shorter than nothing adds no column, as a short one does.
    const int n = std::max(0, TruncSingle(Gap / v));
    if (n >= 1) {
        AddColumns(n);
        for (int k = 1; k <= n; ++k) Column(10 + k).SetStation(A + k * Gap / n);
    }

    // The last middle column is also the first bow column. The loop below sets it to J again,
    // which moves column 10 there when n is 0.
    FFirstBowColumn = n + 10;
    FColumnCount = n + 19;
    const double J = FBowFlatStation + R / 2;
    const double a = StemRakeAngle();
    // On a bulbous bow the forefoot is the stem radius aft of Lbp. Otherwise e is the raked stem's
    // run from base to deck, and Foot lies g/2 aft of StemFootX.
    double Foot = L - P.StemRadius;
    if (P.BowShape != 1) {
        const double e = P.ForeOverHang * P.Depth / (P.Depth - P.Draught);
        const double g = P.ForeFootRadius * std::tan(a / 2);
        Foot = L + P.ForeOverHang - e - g / 2;
    }
    double BulbStart = L - P.StemRadius - 3 * P.BulbLength;
    // Without a bulb (and with no bulb length to hold it back when there is no overhang) the column
    // where a bulb would begin may fall on or forward of the forefoot's: the sections would run
    // forward and back again. It stays at least half a step aft of the forefoot, a step being a
    // sixth of the run from the flat to the forefoot.
    const double HalfStep = (Foot - J) / 12;
    if (P.BowShape != 1 && BulbStart > Foot - HalfStep) BulbStart = Foot - HalfStep;
    const double K = (BulbStart - J) / 5;
    AddColumns(9);
    // The nine bow columns step by K from J. Offset 5 is set to BulbStart, offset 6 to the
    // forefoot, and offsets 7 and 8 keep J + 7K and J + 8K.
    for (int i = FFirstBowColumn; i < FColumnCount; ++i) {
        double X = J + (i - FFirstBowColumn) * K;
        if (i == FFirstBowColumn)
            X = J;
        else if (i == FColumnCount - 4)
            X = BulbStart;
        else if (i == FColumnCount - 3)
            X = Foot;
        Column(i).SetStation(X);
    }

    Clear();
    // The net gets ColumnCount columns of 12 rows each; the midship section below also has 12
    // points.
    SetSize(FColumnCount, 12);
    for (auto& C : FColumns) C->Clear();
}

double THalvorn::StemFootX() const {
    // This carries the raked stem down the full depth. Lbp 100, overhang 5, Depth 20 and Draught
    // 10 give 105 - 10 = 95.
    return StemHeadX() - P.Depth * P.ForeOverHang / (P.Depth - P.Draught);
}

void THalvorn::BuildMidSection() {
    const double M = FMidshipStation, B = P.Beam, R = P.BilgeRadius, D = P.Depth;
    const double f = B / 2 - R;
    TBSpline& C = *FMidSection;
    C.Clear();
    // Twelve points: five across the flat bottom (the last one R/2 into the bilge), two round the
    // bilge, and five up the side to the deck.
    for (double Y : {0.0, f / 3, 2 * f / 3, f, f + R / 2}) C.AddPoint(M, Y, 0);
    C.AddPoint(M, B / 2, R / 2);
    C.AddPoint(M, B / 2, R);
    for (int k = 1; k <= 4; ++k) C.AddPoint(M, B / 2, R + k * (D - R) / 5);
    C.AddPoint(M, B / 2, D);
}

void THalvorn::BuildBowFlatTangent() {
    const double B = P.Beam, R = P.BilgeRadius, D = P.Depth, PF = P.ParallelDeckF, BFS = FBowFlatStation;
    TBSpline& C = *FBowFlatTangenet;
    C.Clear();
    C.AddPoint(PF, B / 2, D);
    C.AddPoint(BFS + R / 2, B / 2, R);
    C.AddPoint(BFS, B / 2, R / 2);
    C.AddPoint(BFS, B / 2 - R / 2, 0);
    C.AddPoint(BFS, B / 2 - R, 0);
    C.AddPoint(BFS + R / 2, B / 2 - R, 0);
    C.AddPoint(PF, B / 2 - R, 0);
    // On a bulbous hull the keel end is the bulb-start column, when the list holds it; otherwise
    // it is the stem foot. The index check covers a list too short for that column.
    const double KeelX = P.BowShape == 1 && FColumnCount >= 4 && FColumnCount - 4 < ColumnListCount()
                             ? Column(FColumnCount - 4).GetStation()
                             : StemFootX();
    C.AddPoint((PF + KeelX) / 2, 2.0 / 3 * (B / 2 - R), 0);
    C.AddPoint(KeelX, 0, 0);
}

void THalvorn::BuildAftFlatTangent() {
    const double B = P.Beam, R = P.BilgeRadius, D = P.Depth, AFS = FAftFlatStation;
    TBSpline& C = *FAftFlatTangent;
    C.Clear();
    C.AddPoint(P.ParallelDeckA, B / 2, D);
    C.AddPoint(AFS - R / 2, B / 2, R);
    C.AddPoint(AFS, B / 2, R / 2);
    C.AddPoint(AFS, B / 2 - R / 2, 0);
    C.AddPoint(AFS, B / 2 - R, 0);
    // The curve ends with the midship section's first four bottom points in reverse, so
    // BuildMidSection must run first. Rebuild therefore also runs this whenever the section is
    // rebuilt.
    for (int k = 3; k >= 0; --k) {
        const TRPoint* Mk = FMidSection->Point(k);
        C.AddPoint(AFS, Mk->Y, Mk->Z);
    }
}

void THalvorn::BuildStem() {
    const double L = P.Lbp, T = P.Draught, D = P.Depth, FOH = P.ForeOverHang, SR = P.StemRadius;
    const double a = StemRakeAngle();
    const double m = std::hypot(FOH, D - T);
    const double c = std::numbers::pi / 2 - a;
    const double d = c * P.BowCurvature / 100;
    const double b = (a + d) / 2;
    // In the local frame, x runs up the raked stem from the waterline at Lbp and z runs across it.
    // d tilts the spans off the stem line: BowCurvature 0 gives a straight stem above water, and
    // 100 gives a tilt of c.
    const double e = P.BowShape == 1 ? std::tan(b) * T / 2 : std::tan(b) * P.ForeFootRadius;

    std::vector<std::pair<double, double>> Local;
    if (P.BowShape == 1) {
        Local.push_back({-(std::cos(d) - std::sin(d)) * SR, -(std::sin(d) + std::cos(d)) * SR});
        Local.push_back({-std::cos(d) * SR, -std::sin(d) * SR});
    } else {
        const double t0 = T / std::cos(c) - e;
        for (double t : {-(T / std::cos(c) - e / 2), -t0, -t0 / 2}) Local.push_back({t * std::cos(d), t * std::sin(d)});
    }
    const double h = m / 5;
    Local.push_back({0, 0});
    Local.push_back({h, h * std::tan(d)});
    Local.push_back({2 * h, h * (std::tan(d) + std::tan(d / 2))});
    Local.push_back({3 * h, h * (std::tan(d) + std::tan(d / 2))});
    Local.push_back({4 * h, h * std::tan(d)});
    // The last local point maps to (Lbp + ForeOverHang, Depth), the stem head, because m cos a =
    // ForeOverHang and m sin a = Depth - Draught. In either bow shape it is point 11 of 12, and
    // BuildDeck reads it there.
    Local.push_back({m, 0});

    TBSpline& C = *FStem;
    C.Clear();
    if (P.BowShape == 1) {
        C.AddPoint(StemFootX(), 0, 0);
        C.AddPoint(L, 0, 0);
        C.AddPoint(L + P.BulbLength, 0, T / 4);
        C.AddPoint(L + P.BulbLength, 0, 3 * T / 4);
    } else {
        const double X = L - std::tan(c - d) * T;
        for (double k : {1.5, 1.0, 0.5}) C.AddPoint(X - k * e, 0, 0);
    }
    // The local x axis runs up the raked stem line from the waterline at the forward perpendicular.
    for (const auto& [x, z] : Local)
        C.AddPoint(L + x * std::cos(a) - z * std::sin(a), 0, T + x * std::sin(a) + z * std::cos(a));
}

void THalvorn::BuildStern() {
    const double SB = P.StBossStart, SBR = P.StBossToRoot, RH = P.StRootHeight, SH = P.StShaftHeight,
                 SRad = P.StBossRadius, FOB = P.StFlatOfBottomStart;
    TBSpline& C = *FStern;
    C.Clear();
    C.AddPoint(-P.TransomBehindAP, 0, P.Draught - P.TransomImmersion);
    C.AddPoint((SB + SBR) / 2, 0, FSternKnuckleHeight);
    C.AddPoint(SB + SBR, 0, RH + 2 * (RH - SH) / 3);
    C.AddPoint(SB + SBR, 0, RH - (RH - SH) / 3);
    C.AddPoint(SB, 0, SH + SRad);
    C.AddPoint(SB, 0, SH - SRad);
    C.AddPoint(FOB, 0, 0);
    C.AddPoint(FOB + 0.012 * P.Lbp, 0, 0);
    C.AddPoint(FMidshipStation, 0, 0);

    TBSpline& S = *FSternSide;
    S.Assign(C);
    S.Point(3)->Y = SRad / 4;
    for (int i : {4, 5}) {
        S.Point(i)->Y = SRad;
        S.Point(i)->X += SRad;
    }
    // Point 6 moves SRad/2 along the 45-degree diagonal, which is SRad/(2√2) in x and again in z.
    const double Diagonal = SRad / (2 * std::sqrt(2.0));
    S.Point(6)->Y = SRad / 2;
    S.Point(6)->X += Diagonal;
    S.Point(6)->Z += Diagonal;
    S.Point(7)->Y = SRad / 4;
}

void THalvorn::BuildTransom() {
    const double Bottom = P.Draught - P.TransomImmersion;
    const double h = P.Depth - Bottom;
    const double g = std::hypot(P.TransomBeam / 2, h);
    const double ang = std::atan2(h, P.TransomBeam / 2);
    const double c = P.TransomCurvature / 100 * ang;
    const double s = g / 5, tc = std::tan(c), tc2 = std::tan(c / 2);
    // Seven points sit at the local origin, on the centre line at the transom bottom, then five
    // more run across. The last one maps to (TransomBeam/2, Depth).
    std::vector<std::pair<double, double>> Local(7, {0.0, 0.0});
    Local.push_back({s, -s * tc});
    Local.push_back({2 * s, -s * (tc + tc2)});
    Local.push_back({3 * s, -s * (tc + tc2)});
    Local.push_back({4 * s, -s * tc});
    Local.push_back({g, 0});
    TBSpline& C = *FTransom;
    C.Clear();
    for (const auto& [y, z] : Local)
        C.AddPoint(-P.TransomBehindAP, y * std::cos(ang) - z * std::sin(ang),
                   Bottom + y * std::sin(ang) + z * std::cos(ang));
}

void THalvorn::BuildDeck() {
    const double AP = P.TransomBehindAP, PA = P.ParallelDeckA, PF = P.ParallelDeckF, B = P.Beam, D = P.Depth,
                 TB = P.TransomBeam, L = P.Lbp, XS = StemHeadX();
    const double o = (AP + PA) / 3;
    TBSpline& DL = *FDeckLine;
    DL.Clear();
    DL.AddPoint(-AP, TB / 2, D);
    DL.AddPoint(o - AP, TB / 2 + (B - TB) / 3, D);
    DL.AddPoint(2 * o - AP, B / 2, D);
    for (int i = 0; i < 3; ++i) DL.AddPoint(PA, B / 2, D);
    DL.AddPoint(FMidshipStation, B / 2, D);

    TBSpline& C = *FDeck;
    C.Clear();
    C.AddCopies(DL);
    for (int i = 0; i < 3; ++i) C.AddPoint(PF, B / 2, D);
    // Without the stem's 12 points there is no stem head, so the deck stops at the forward
    // parallel deck end.
    if (FStem->Count() < 12) return;
    const TRPoint Head = *FStem->Point(11);
    const double e = (L - P.StemRadius - 3 * P.BulbLength - FMidshipStation) / 5;
    TBSpline Bow(5);
    Bow.AddPoint(PF, B / 2, D);
    Bow.AddPoint(PF + (XS - PF) / 3, B / 2, D);
    Bow.AddPoint((XS + PF + e) / 2, (B + P.BowRadiusAtDeck) / 3, D);
    Bow.AddPoint(Head.X, P.BowRadiusAtDeck, Head.Z);
    Bow.AddPoint(Head.X, P.BowRadiusAtDeck / 2, Head.Z);
    // One deck point is added per bow column, up to the forefoot column. It lies on the bow curve
    // when the column is at or forward of PF and PointAtX returns a point; otherwise it sits at
    // the full half-beam.
    for (int i = FFirstBowColumn; i <= FColumnCount - 3 && i < ColumnListCount(); ++i) {
        const double X = Column(i).GetStation();
        std::unique_ptr<TRPoint> At = X >= PF ? Bow.PointAtX(X) : nullptr;
        if (At)
            C.AddRPoint(std::move(At));
        else
            C.AddPoint(X, B / 2, D);
    }
    C.AddPointCopy(Bow.Last());
    C.AddPointCopy(&Head);
}

// The order follows the dependencies. Stations and flat stations come before the bow flat tangent
// and the deck, which read columns. The section comes before the aft flat tangent, and the stem
// before the deck, which takes the stem head.
void THalvorn::Rebuild(unsigned What) {
    if (What & rbStations) {
        ClampFlatOfSide();
        BuildColumnStations();
    }
    if (What & rbMidSection) BuildMidSection();
    if (What & rbBowFlat) BuildBowFlatTangent();
    if (What & (rbAftFlat | rbMidSection)) BuildAftFlatTangent();
    if (What & rbStem) BuildStem();
    if (What & rbStern) BuildStern();
    if (What & rbTransom) BuildTransom();
    if (What & (rbDeck | rbStem)) BuildDeck();
}

void THalvorn::UpdateCurves() { Rebuild(rbAll); }

void THalvorn::DeriveFromParameters() {
    FMidshipStation = P.Lbp / 2;
    FParallelDeckLength = P.ParallelDeckF - P.ParallelDeckA;
    // The record does not hold the knuckle: it follows the length, so that a hull read back is the
    // hull that was saved.
    FSternKnuckleHeight = 4.55 * (P.Lbp / 100);
}

void THalvorn::RestoreParameters(const THalvornParameters& Value) {
    P = Value;
    // The derived values come first because the curves read midships and the knuckle height.
    DeriveFromParameters();
    UpdateCurves();
}

void THalvorn::Assign(const THalvorn& Source) {
    P = Source.P;
    FMidshipStation = Source.FMidshipStation;
    FParallelDeckLength = Source.FParallelDeckLength;
    FAftFlatStation = Source.FAftFlatStation;
    FBowFlatStation = Source.FBowFlatStation;
    FBowFullnessBreadth = Source.FBowFullnessBreadth;
    FSternKnuckleHeight = Source.FSternKnuckleHeight;
    FTyped = Source.FTyped;
    FTypedFrom = Source.FTypedFrom;
    FBuilt = Source.FBuilt;
    // UpdateCurves empties the net, so the surface is copied after it; the reverse order would
    // lose Source's net.
    UpdateCurves();
    TBSplineSurface::Assign(Source);
}

}  // namespace sarnova
