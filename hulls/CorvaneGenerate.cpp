// The yacht generator: its parameters, the chains that keep the form curves current, the fit to the
// hydrostatic targets and the lofted net.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

#include "foundation/BSplineInterpolate.h"
#include "foundation/Console.h"
#include "foundation/TextUtils.h"
#include "foundation/NumberText.h"
#include "foundation/Errors.h"
#include "foundation/TextFile.h"
#include "hulls/Halvorn.h"
#include "foundation/VkMathsSolvers.h"
#include "hulls/Corvane.h"
#include "hulls/RowRefusal.h"
#include "hulls/SkinFolds.h"
#include "hulls/SurfaceHydrostatics.h"

namespace sarnova {

namespace {

constexpr double Unlimited = std::numeric_limits<double>::infinity();
// Every principal dimension of a built hull is within this share of the one asked for.
constexpr double DimensionTolerance = 0.0015;

// A parameter's name, default and domain: Low and High, each included unless marked open.
struct TParameterInfo {
    const char* Name;
    double Default;
    double Low, High;
    bool LowOpen, HighOpen;
};

// Lengths, beams, the draught and the freeboards are positive; the overhang, transom beam and
// forefoot may be 0; coefficients lie between 0 and 1; percentages of Lwl between 0 and 100; the
// angles short of a right angle.
constexpr TParameterInfo Parameters[TCorvane::ParameterCount] = {
    {"Loa", 12, 0, Unlimited, true, true},       {"Lwl", 10, 0, Unlimited, true, true},
    {"Ovh", 0.9, 0, Unlimited, false, true},     {"BMax", 3.25, 0, Unlimited, true, true},
    {"Bwl", 3.17, 0, Unlimited, true, true},     {"BTransom", 2, 0, Unlimited, false, true},
    {"Tc", 0.57, 0, Unlimited, true, true},      {"Cp", 0.57, 0, 1, true, true},
    {"Cm", 0.752, 0, 1, true, false},            {"LCB", 53, 0, 100, true, true},
    {"Cwp", 0.73, 0, 1, true, false},            {"Lcf", 55, 0, 100, true, true},
    {"FreeBow", 1.5, 0, Unlimited, true, true},  {"FreeMid", 1.35, 0, Unlimited, true, true},
    {"FreeAft", 1.3, 0, Unlimited, true, true},  {"BowCurve", 0, -90, 90, true, true},
    {"ForeFoot", 0.2, 0, Unlimited, false, true}, {"TransomAngle", 30, 0, 90, false, true},
    {"FlareAngle", 0, -90, 90, true, true}};

void CheckIndex(int Index) {
    if (Index < 0 || Index >= TCorvane::ParameterCount)
        throw EError("Parameter Index out of bounds " + std::to_string(Index));
}

double SimpsonWeight(int I, int Last) { return I == 0 || I == Last ? 1.0 : I % 2 == 1 ? 4.0 : 2.0; }

}  // namespace

TCorvane::TCorvane() {
    for (int I = 0; I < SectionCount; ++I) {
        std::unique_ptr<TSection> S;
        if (I == 0)
            S = std::make_unique<TApSection>(I);
        else if (I == 5 || I == 15)
            S = std::make_unique<TQuarterSection>(I);
        else if (I == 10)
            S = std::make_unique<TMidSection>(I);
        else
            S = std::make_unique<TSection>(I);
        FSections.push_back(std::move(S));
    }
    auto Progress = [this](const std::string& Text) {
        if (OnProgressText) OnProgressText(Text);
    };
    for (TFormCurve* C : std::initializer_list<TFormCurve*>{&FProfile, &FSheerLine, &FWaterline, &FTransom,
                                                            FSections[0].get(), FSections[5].get(),
                                                            FSections[10].get(), FSections[15].get()})
        C->OnProgressText = Progress;
    SetDefaults();
}

TCorvane::~TCorvane() = default;

std::string TCorvane::ParameterName(int Index) {
    CheckIndex(Index);
    return Parameters[Index].Name;
}

double TCorvane::Parameter(int Index) const {
    CheckIndex(Index);
    return FP[Index];
}

std::string TCorvane::DomainError(int Index, double Value) {
    CheckIndex(Index);
    const TParameterInfo& I = Parameters[Index];
    const std::string Name = I.Name;
    if (std::isnan(Value)) return Name + " must be a number";
    const bool AboveLow = I.LowOpen ? Value > I.Low : Value >= I.Low;
    const bool BelowHigh = I.HighOpen ? Value < I.High : Value <= I.High;
    if (!AboveLow) return Name + " must be " + (I.LowOpen ? "greater than " : "at least ") + MessageNumber(I.Low);
    if (!BelowHigh) return Name + " must be " + (I.HighOpen ? "less than " : "at most ") + MessageNumber(I.High);
    return {};
}

void TCorvane::SetParameter(int Index, double Value) {
    const std::string Error = DomainError(Index, Value);
    if (!Error.empty()) throw EGeometryError(Error);
    if (FTyped.empty()) std::copy(std::begin(FP), std::end(FP), FTypedFrom);
    std::erase_if(FTyped, [Index](const std::pair<int, double>& Row) { return Row.first == Index; });
    FTyped.emplace_back(Index, Value);
    Store(Index, Value);
}

void TCorvane::Store(int Index, double Value) {
    if (FP[Index] == Value) return;
    FP[Index] = Value;
    FMidshipCm = 0;
    Changed(Index);
}

void TCorvane::SetMidshipCm(double Value) {
    if (Value == MidshipCm()) return;
    FMidshipCm = Value;
    Changed(pCm);
}

void TCorvane::SetAftQuarterCoefficient(double Value) {
    if (Value == FAftQuarterCoefficient) return;
    FAftQuarterCoefficient = Value;
    ConfigureSection(*FSections[5]);
    ResetDiagonals();
}

void TCorvane::SetForwardQuarterCoefficient(double Value) {
    if (Value == FForwardQuarterCoefficient) return;
    FForwardQuarterCoefficient = Value;
    ConfigureSection(*FSections[15]);
    ResetDiagonals();
}

void TCorvane::SetDefaults() {
    for (int I = 0; I < ParameterCount; ++I) SetParameter(I, Parameters[I].Default);
    FTyped.clear();
    FAftQuarterCoefficient = FForwardQuarterCoefficient = 0.75;
    for (TDiagonal& D : FDiagonals) D.Clear();
    Changed(pLoa);
}

void TCorvane::SetMirrored(bool Value) {
    FMirrored = Value;
    FSheerLine.Mirrored = FWaterline.Mirrored = FTransom.Mirrored = Value;
    for (auto& S : FSections) S->Mirrored = Value;
}

void TCorvane::ConfigureSection(TSection& S) {
    S.SetDiagonals(&FDiagonals[0], &FDiagonals[1], &FDiagonals[2]);
    S.SetTc(FP[pTc]);
    S.SetOvh(FP[pOvh]);
    S.SetLwl(FP[pLwl]);
    S.SetLoa(FP[pLoa]);
    if (auto* Ap = dynamic_cast<TApSection*>(&S)) Ap->SetFlareAngle(FP[pFlareAngle]);
    S.Invalidate();
}

void TCorvane::ConfigureTransom() {
    FTransom.SetDiagonals(&FDiagonals[0], &FDiagonals[1], &FDiagonals[2]);
    FTransom.SetTc(FP[pTc]);
    FTransom.SetFreeAft(FP[pFreeAft]);
    FTransom.SetBTransom(FP[pBTransom]);
    FTransom.SetTransomAngle(FP[pTransomAngle]);
}

// Ends every chain of changes: the diagonals' planes, the transom and the plain sections follow the
// parameters, and the net is due again.
void TCorvane::ResetDiagonals() {
    const double Tc = FP[pTc], Bwl = FP[pBwl];
    const double Heights[3] = {Tc, Tc + Bwl / 8, Tc + Bwl / 4};
    const double Angles[3] = {std::numbers::pi / 4, (std::numbers::pi / 4 + std::atan(2.0)) / 2, std::atan(2.0)};
    for (int I = 0; I < 3; ++I) {
        TDiagonal& D = FDiagonals[I];
        D.SetOriginZ(Heights[I]);
        D.SetAngle(Angles[I]);
        D.SetLwl(FP[pLwl]);
        D.SetLoa(FP[pLoa]);
        D.SetOvh(FP[pOvh]);
    }
    ConfigureTransom();
    for (int I = 0; I < SectionCount; ++I)
        if (I != 0 && I != 5 && I != 10 && I != 15) ConfigureSection(*FSections[static_cast<std::size_t>(I)]);
    FGenerated = false;
}

void TCorvane::Changed(int Index) {
    const bool Lengths = Index == pLoa || Index == pLwl || Index == pOvh;
    const bool Stem = Index == pBowCurve || Index == pForeFoot;
    if (Lengths || Index == pTc || Index == pFreeBow || Index == pFreeAft || Index == pTransomAngle || Stem)
        FProfile.Invalidate();
    if (Lengths || Index == pTc || Index == pFreeBow || Index == pFreeAft || Index == pTransomAngle ||
        Index == pBMax || Index == pBTransom || Index == pFreeMid)
        FSheerLine.Invalidate();
    if (Lengths || Index == pTc || Index == pBwl || Index == pCwp || Index == pLcf) FWaterline.Invalidate();
    if (Lengths || Stem)
        for (TDiagonal& D : FDiagonals) D.Clear();
    bool Ends = Index == pCm || Index == pFlareAngle;
    if (!FProfile.UpToDate() || !FSheerLine.UpToDate() || !FWaterline.UpToDate()) {
        // The midship section starts over: the quarter points it was solved with go.
        for (TDiagonal& D : FDiagonals) D.RemoveQuarterPoints();
        ConfigureSection(*FSections[10]);
        ConfigureSection(*FSections[0]);
        Ends = true;
    } else if (Index == pCm) {
        ConfigureSection(*FSections[10]);
    } else if (Index == pFlareAngle) {
        ConfigureSection(*FSections[0]);
    }
    if (Ends || Index == pCp || Index == pLCB) {
        ConfigureSection(*FSections[5]);
        ConfigureSection(*FSections[15]);
    }
    ResetDiagonals();
}

void TCorvane::ConfigureLongitudinal(TLongitudinalFormCurve& C) {
    C.SetLoa(FP[pLoa]);
    C.SetLwl(FP[pLwl]);
    C.SetOvh(FP[pOvh]);
    C.SetTc(FP[pTc]);
}

void TCorvane::FeedSection(TSection& S) {
    const int I = S.Station();
    const TMVector Keel = FProfile.StationPoint(I), Sheer = FSheerLine.StationPoint(I);
    S.SetKeelZ(Keel.Z);
    S.SetSheerZ(Sheer.Z);
    S.SetSheerHalfBreadth(Sheer.Y);
    S.SetWaterlineHalfBreadth(FWaterline.StationPoint(I).Y);
}

void TCorvane::UpdateAll() {
    const double Tc = FP[pTc];
    // 1. Breadth limits, which no user typed.
    if (FP[pBwl] > FP[pLwl] / 1.25) Store(pBwl, FP[pLwl] / 1.25);
    if (FP[pFreeAft] / 2 > FP[pBTransom])
        Store(pBTransom, FP[pFreeAft] / 2);
    else if (FP[pBTransom] > FP[pBwl])
        Store(pBTransom, FP[pBwl]);
    // 2. Profile.
    if (!FProfile.UpToDate()) {
        ConfigureLongitudinal(FProfile);
        FProfile.SetForeFoot(FP[pForeFoot]);
        FProfile.SetFreeBow(FP[pFreeBow]);
        FProfile.SetFreeAft(FP[pFreeAft]);
        FProfile.SetBowCurve(FP[pBowCurve]);
        FProfile.SetTransomAngle(FP[pTransomAngle]);
        FProfile.Update();
        const double Height = FProfile.GetTransomHeight();
        FSheerLine.SetTransomHeight(Height);
        FTransom.SetTransomHeight(Height);
        FDiagonals[0].SetOriginX(FP[pLoa] - FP[pOvh]);
        TBSpline Stem(4);
        TBSpline& P = FProfile.Curve();
        for (int I = P.Count() - 5; I < P.Count(); ++I) Stem.AddPointCopy(P.Point(I));
        Stem.UpdateKnots();
        for (int I = 1; I <= 2; ++I) {
            auto At = Stem.PointAtZ(FDiagonals[I].OriginZ());
            if (At) FDiagonals[I].SetOriginX(At->X);
        }
    }
    // 3. Sheer line.
    if (!FSheerLine.UpToDate()) {
        ConfigureLongitudinal(FSheerLine);
        FSheerLine.SetFreeBow(FP[pFreeBow]);
        FSheerLine.SetFreeMid(FP[pFreeMid]);
        FSheerLine.SetFreeAft(FP[pFreeAft]);
        FSheerLine.SetBMax(FP[pBMax]);
        FSheerLine.SetBTransom(FP[pBTransom]);
        FSheerLine.SetTransomAngle(FP[pTransomAngle]);
        FSheerLine.Update();
        // The sheer line may take the transom in or the greatest beam out: the row then holds what the
        // hull is drawn with, and the console says so.
        const double AskedBMax = FP[pBMax], AskedAngle = FP[pTransomAngle];
        FP[pBMax] = FSheerLine.BMax();
        FP[pTransomAngle] = FSheerLine.TransomAngle();
        FTransom.SetTransomAngle(FP[pTransomAngle]);
        const auto Moved = [](double Asked, double Now) { return std::fabs(Asked - Now) > 1e-9 * std::max(1.0, std::fabs(Asked)); };
        if (!FTrial && GConsole) {
            if (Moved(AskedAngle, FP[pTransomAngle]))
                GConsole->WriteLine("TransomAngle " + MessageNumber(AskedAngle) + " is reduced to " +
                                    MessageNumber(FP[pTransomAngle]) +
                                    ": the top of the transom would lie forward of the waterline's aft end");
            if (Moved(AskedBMax, FP[pBMax]))
                GConsole->WriteLine("BMax " + MessageNumber(AskedBMax) + " is raised to " + MessageNumber(FP[pBMax]) +
                                    ": the greatest beam is no less than BTransom");
        }
    }
    // 4. Waterline.
    if (!FWaterline.UpToDate()) {
        ConfigureLongitudinal(FWaterline);
        FWaterline.SetBwl(FP[pBwl]);
        FWaterline.SetLcf(FP[pLcf]);
        FWaterline.SetCwp(FP[pCwp]);
        FWaterline.Update();
    }
    // 5. Midship section.
    TSection& Mid = *FSections[10];
    if (!Mid.UpToDate()) {
        FeedSection(Mid);
        Mid.SetTargetArea(2 * Mid.WaterlineHalfBreadth() * (Tc - Mid.KeelZ()) * MidshipCm());
        Mid.Update();
    }
    // 6. Station 0.
    if (!FSections[0]->UpToDate()) {
        FeedSection(*FSections[0]);
        FSections[0]->Update();
    }
    // 7. Diagonals.
    for (TDiagonal& D : FDiagonals) D.Update();
    // 8, 9. Quarter sections.
    for (int I : {5, 15}) {
        TSection& Q = *FSections[static_cast<std::size_t>(I)];
        if (Q.UpToDate()) continue;
        double& Coefficient = I == 5 ? FAftQuarterCoefficient : FForwardQuarterCoefficient;
        FeedSection(Q);
        Q.SetTargetArea(2 * Q.WaterlineHalfBreadth() * (Tc - Q.KeelZ()) * Coefficient);
        Q.Update();
        Coefficient = Q.AreaCoefficient();
    }
    // 10. Diagonals again; 11. transom.
    for (TDiagonal& D : FDiagonals) D.Update();
    FTransom.Update();
    // 12. Plain sections.
    for (int I = 0; I < SectionCount; ++I) {
        TSection& S = *FSections[static_cast<std::size_t>(I)];
        if (S.UpToDate()) continue;
        FeedSection(S);
        S.Update();
    }
    // 13. Volume.
    MeasureVolume();
}

void TCorvane::MeasureVolume() {
    const double H = FP[pLwl] / 20, StartX = FP[pLoa] - (FP[pLwl] + FP[pOvh]);
    double S = 0, M = 0;
    for (int I = 0; I < SectionCount; ++I) {
        const double WA = SimpsonWeight(I, SectionCount - 1) * FSections[static_cast<std::size_t>(I)]->Area();
        S += WA;
        M += WA * (StartX + I * H);
    }
    FVolume = S * H / 3;
    FAchievedCp = FVolume / (FP[pLwl] * FP[pBwl] * FP[pTc] * MidshipCm());
    FLcbX = S != 0 ? M / S : StartX;
    FAchievedLcb = (1 - (FLcbX - StartX) / FP[pLwl]) * 100;
}

void TCorvane::QuarterAreas(double V, double X, double& A5, double& A15) {
    const double L = FP[pLwl], A10 = FSections[10]->Area();
    const double X5 = FWaterline.StationX(5), X10 = FWaterline.StationX(10), X15 = FWaterline.StationX(15);
    A5 = (6 / L * (V * X - V * X15) + A10 * (X15 - X10)) / (2 * (X5 - X15));
    A15 = (6 * V / L - A10 - 2 * A5) / 2;
}

void TCorvane::Fit(double Cp, double LCB) {
    constexpr int PassLimit = 50;
    const double StartX = FP[pLoa] - (FP[pLwl] + FP[pOvh]);
    const double VTarget = FP[pLwl] * FP[pTc] * FP[pBwl] * Cp * MidshipCm();
    const double XTarget = StartX + (1 - LCB / 100) * FP[pLwl];
    double V = VTarget, X = XTarget, AftMiss = 0, ForwardMiss = 0;
    int Misses = 0;
    for (int Pass = 0; Pass < PassLimit; ++Pass) {
        double A5, A15;
        QuarterAreas(V, X, A5, A15);
        TSection& Aft = *FSections[5];
        TSection& Fwd = *FSections[15];
        const double C5 = A5 / (2 * Aft.SheerHalfBreadth() * (FP[pTc] - Aft.KeelZ()));
        const double C15 = A15 / (2 * Fwd.SheerHalfBreadth() * (FP[pTc] - Fwd.KeelZ()));
        SetAftQuarterCoefficient(C5);
        SetForwardQuarterCoefficient(C15);
        UpdateAll();
        AftMiss = std::abs(C5 - FAftQuarterCoefficient);
        ForwardMiss = std::abs(C15 - FForwardQuarterCoefficient);
        Misses = AftMiss >= 0.0001 || ForwardMiss >= 0.0001 ? Misses + 1 : 0;
        if (Misses >= 5) break;
        V = VTarget - (FVolume - V);
        X = XTarget - (FLcbX - X);
        if (std::abs(VTarget - FVolume) < 0.0001 && std::abs(XTarget - FLcbX) < 0.0001) break;
        if (Pass == PassLimit - 1) Misses = 5;
    }
    if (Misses >= 5) {
        const bool TuneForward = AftMiss > ForwardMiss;
        Brent(0, 1, [&](double C) {
            if (TuneForward)
                SetForwardQuarterCoefficient(C);
            else
                SetAftQuarterCoefficient(C);
            UpdateAll();
            const double DCp = Cp - FAchievedCp, DLcb = LCB / 100 - FAchievedLcb / 100;
            return DCp * DCp + DLcb * DLcb;
        });
    }
    // The typed targets stay: the caller measures the surface against them.
}

void TCorvane::BuildNet() {
    constexpr int Columns = 7, Rows = 6;
    SetSize(Columns, Rows);
    TBSpline& Profile = FProfile.Curve();
    const int Stations[5] = {0, 5, 10, 15, 19};
    for (int R = 0; R < Rows; ++R) {
        TPolyline Through;
        Through.AddPointCopy(FTransom.Curve().Point(R));
        for (int S : Stations) Through.AddPointCopy(Section(S).Curve().Point(R));
        switch (R) {
            case 0: Through.AddPointCopy(Profile.Point(9)); break;
            case 1: Through.AddPointCopy(Profile.Point(12)); break;
            case 2: Through.AddPointCopy(Profile.Point(13)); break;
            case 3: Through.AddPoint(FDiagonals[1].OriginX(), 0, FDiagonals[1].OriginZ()); break;
            case 4: Through.AddPoint(FDiagonals[2].OriginX(), 0, FDiagonals[2].OriginZ()); break;
            default: Through.AddPointCopy(Profile.Point(Profile.Count() - 1)); break;
        }
        auto Row = InterpolateBSpline(4, Through);
        for (int C = 0; C < Columns; ++C) SetPoint(C, R, *Row->Point(C));
    }
}

namespace {

// The greatest half-breadth of the skin, sampled finer than the facets: the widest point of a flared
// topside lies between facet corners.
double GreatestHalfBreadth(const TBSplineSurface& S) {
    constexpr int N = 200;
    double Most = 0;
    for (int I = 0; I <= N; ++I)
        for (int J = 0; J <= N; ++J)
            Most = std::max(Most, double(S.Evaluate(S.MinU() + (S.MaxU() - S.MinU()) * I / N, S.MinV() + (S.MaxV() - S.MinV()) * J / N).Y));
    return Most;
}

}  // namespace

void TCorvane::MeetBeams() {
    constexpr int Rows = 6, Passes = 30;
    const int Columns = NumU();
    const double Tc = FP[pTc];
    for (int Pass = 0; Pass < Passes; ++Pass) {
        // A net on the positive side of the centre plane keeps the whole skin there: the rows
        // lofted through a few sections overshoot near the ends.
        for (int K = 0; K < PointCount(); ++K)
            if (PointByIndex(K).Y < 0) PointByIndex(K).Y = 0;
        // Of the hydrostatics only the waterline's beam, from the samples the facets would be made of.
        const TBeams Beams = MeshBeams(*FineMesh(*this), Tc);
        const double Bwl = Beams.Waterline, Beam = Beams.Greatest;
        if (!(Bwl > 0) || !(Beam > 0)) return;
        const double Waterline = FP[pBwl] / Bwl, Greatest = FP[pBMax] / Beam;
        if (std::fabs(Waterline - 1) < 1e-5 && std::fabs(Greatest - 1) < 1e-5) return;
        // Every half-breadth follows the waterline; the topsides then take the greatest beam, fully at
        // the sheer and less towards the waterline, so that the widest point meets BMax also where
        // it lies below the sheer.
        for (int C = 0; C < Columns; ++C) {
            const double SheerZ = Point(C, Rows - 1).Z;
            for (int R = 0; R < Rows; ++R) {
                TRPoint& P = Point(C, R);
                double Share = R == Rows - 1 ? 1.0 : 0.0;
                if (R < Rows - 1 && SheerZ > Tc && P.Z > Tc) Share = std::min(1.0, (P.Z - Tc) / (SheerZ - Tc));
                P.Y *= Waterline * (1 + (Greatest - 1) * Share);
            }
        }
    }
}

void TCorvane::LiftBottom() {
    // The rows carry the keel heights of the sections; lofted through five of them
    // they dip below the base line between the stations (6.5 cm at the defaults, a hull deeper than
    // Tc). The least change of a row's heights that brings its lowest point onto the base line is
    // applied until none dips.
    constexpr int Passes = 20;
    const int Columns = NumU();
    for (int R = 0; R < NumV(); ++R)
        for (int Pass = 0; Pass < Passes; ++Pass) {
            TBSpline Row(4);
            for (int C = 0; C < Columns; ++C) Row.AddPointCopy(&Point(C, R));
            Row.UpdateKnots();
            constexpr int Samples = 400;
            double Lowest = 0, At = 0;
            for (int I = 0; I <= Samples; ++I) {
                const double T = Row.MinT() + Row.ParameterRange() * I / Samples;
                const double Z = Row.EvaluatePoint(T).Z;
                if (Z < Lowest) {
                    Lowest = Z;
                    At = T;
                }
            }
            if (Lowest > -1e-6 * FP[pTc]) break;
            Row.ComputeBasis(At);
            double Sum = 0;
            for (int C = 0; C < Columns; ++C) Sum += Row.Basis(C + 1) * Row.Basis(C + 1);
            if (!(Sum > 0)) break;
            for (int C = 0; C < Columns; ++C) Point(C, R).Z -= Lowest * Row.Basis(C + 1) / Sum;
        }
}

double TCorvane::SurfaceLCB(const THydrostaticsData& H) const {
    return (FP[pLoa] - FP[pOvh] - H.LCB) / FP[pLwl] * 100;
}

std::string TCorvane::CombinationError() const {
    for (int I = 0; I < ParameterCount; ++I) {
        const std::string Error = DomainError(I, FP[I]);
        if (!Error.empty()) return Error;
    }
    if (FP[pLwl] + FP[pOvh] > FP[pLoa])
        return "Lwl + Ovh (" + MessageNumber(FP[pLwl] + FP[pOvh]) + ") must not exceed Loa (" + MessageNumber(FP[pLoa]) + ")";
    if (FP[pBwl] > FP[pBMax])
        return "Bwl (" + MessageNumber(FP[pBwl]) + ") must not exceed BMax (" + MessageNumber(FP[pBMax]) + ")";
    return {};
}

bool TCorvane::BuildsWith(const TTypedRows& Rows, int Passes, double* Miss) const {
    if (Miss != nullptr) *Miss = std::numeric_limits<double>::quiet_NaN();
    double P[ParameterCount];
    std::copy(std::begin(FTypedFrom), std::end(FTypedFrom), P);
    for (const auto& [Index, Value] : Rows) {
        if (!DomainError(Index, Value).empty()) return false;
        P[Index] = Value;
    }
    // The last hull built builds.
    if (FBuilt && std::equal(std::begin(P), std::end(P), std::begin(FBuilt->P))) return true;
    // As Generate builds: from the parameters alone.
    TCorvane Trial;
    Trial.FTrial = true;
    Trial.FPasses = Passes;
    Trial.ApplyParameters(P);
    bool Built = true;
    try {
        Trial.Build();
    } catch (const std::exception&) {
        Built = false;
    }
    if (Miss != nullptr) *Miss = Trial.FMiss;
    return Built;
}

std::string TCorvane::RefusalText(const std::string& Reason) const {
    TRowTrials Trials;
    Trials.Builds = [this](const TTypedRows& Rows) { return BuildsWith(Rows, FPasses); };
    // A build that meets its targets within a few passes of the fit meets them in a whole build, at
    // the same pass: a value found so builds, though one a little nearer may build too.
    Trials.BuildsSoon = [this](const TTypedRows& Rows) { return BuildsWith(Rows, 4); };
    Trials.MeasuredSoon = [this](const TTypedRows& Rows, double& Miss) { return BuildsWith(Rows, 4, &Miss); };
    Trials.ValueWith = [this](const TTypedRows&, int Index) -> std::optional<double> { return FTypedFrom[Index]; };
    Trials.Name = [](int Index) { return ParameterName(Index); };
    // Three figures.
    Trials.Step = [](double V) { return V != 0 && std::isfinite(V) ? std::pow(10.0, std::floor(std::log10(std::fabs(V))) - 2) : 1e-3; };
    // A trial is a build with its fit: a 64th of the way.
    Trials.Halvings = 6;
    return RowRefusal(FTyped, Trials, Reason);
}

void TCorvane::Build() {
    FMiss = std::numeric_limits<double>::quiet_NaN();
    const std::string Combination = CombinationError();
    if (!Combination.empty()) throw EHullRefusal(Combination);
    // The fit starts from these; a hull typed after a refusal does too.
    const double StartAft = FAftQuarterCoefficient, StartForward = FForwardQuarterCoefficient;
    UpdateAll();
    // The quarter sections are fitted to working targets that move by the surface's own miss, until
    // the surface lofted through the sections has the typed Cp and LCB.
    // The midship section is drawn to a working Cm the same way, until the surface's own Cm is the
    // typed one.
    const int Passes = FPasses;
    constexpr double CpTolerance = 0.002, LCBTolerance = 0.1, CmTolerance = 0.002;
    const double Cp = FP[pCp], LCB = FP[pLCB], Cm = FP[pCm];
    double WorkingCp = Cp, WorkingLCB = LCB, WorkingCm = Cm, SurfaceCp = 0, SurfaceLcb = 0, SurfaceCm = 0;
    bool Met = false;
    // Each build starts from the typed Cm.
    if (FMidshipCm > 0 && FMidshipCm != Cm) {
        FMidshipCm = 0;
        Changed(pCm);
    }
    FMidshipCm = 0;
    // The figures of the last net lofted: nothing after them changes the net.
    std::optional<THydrostaticsData> Lofted;
    for (int Pass = 0; Pass < Passes && !Met; ++Pass) {
        Fit(WorkingCp, WorkingLCB);
        BuildNet();
        LiftBottom();
        MeetBeams();
        const THydrostaticsData& H = Lofted.emplace(SurfaceHydrostatics(*this, FP[pTc]));
        SurfaceCp = H.CP;
        SurfaceLcb = SurfaceLCB(H);
        SurfaceCm = H.CM;
        Met = std::fabs(SurfaceCp - Cp) < CpTolerance && std::fabs(SurfaceLcb - LCB) < LCBTolerance &&
              std::fabs(SurfaceCm - Cm) < CmTolerance;
        if (Met) break;
        WorkingCp += Cp - SurfaceCp;
        WorkingLCB += LCB - SurfaceLcb;
        WorkingCm += Cm - SurfaceCm;
        if (!(WorkingCp > 0 && WorkingCp < 1) || !(WorkingCm > 0 && WorkingCm <= 1)) break;
        SetMidshipCm(WorkingCm);
    }
    // The principal dimensions of the surface itself.
    const THydrostaticsData H = Lofted ? *Lofted : SurfaceHydrostatics(*this, FP[pTc]);
    // The box of the facets' corners, which are the samples.
    const TMBox E = FineMesh(*this)->GetExtents();
    struct TCheck {
        const char* Name;
        double Built, Asked;
    };
    const TCheck Checks[] = {{"Loa", E.Max.X - E.Min.X, FP[pLoa]},
                             {"Lwl", H.LWL, FP[pLwl]},
                             {"Tc", FP[pTc] - E.Min.Z, FP[pTc]},
                             {"Bwl", H.BWL, FP[pBwl]},
                             {"BMax", 2 * GreatestHalfBreadth(*this), FP[pBMax]}};
    // How far the worst of the targets and the dimensions misses, for a search that steers by it.
    double Miss = std::max({std::fabs(SurfaceCp - Cp) / CpTolerance, std::fabs(SurfaceLcb - LCB) / LCBTolerance,
                            std::fabs(SurfaceCm - Cm) / CmTolerance});
    for (const TCheck& C : Checks) Miss = std::max(Miss, std::fabs(C.Built - C.Asked) / (DimensionTolerance * C.Asked));
    FMiss = Miss - 1;
    // The limit that binds is named, with what the hull would have.
    for (const TCheck& C : Checks)
        if (!(std::fabs(C.Built - C.Asked) <= DimensionTolerance * C.Asked))
            throw EHullRefusal(Format("%s %s cannot be met (the hull's would be %s)",
                                        {std::string(C.Name), MessageNumber(C.Asked), MessageNumber(C.Built)}));
    // A skin that doubles back, however thin the fold (a forefoot drawn too sharp, say), is no hull.
    if (const auto At = SkinFoldAt(*this)) {
        FMiss = std::numeric_limits<double>::quiet_NaN();
        throw EHullRefusal(FoldPlace(*At));
    }
    if (!Met) {
        struct TMiss {
            const char* Name;
            double Asked, Built, Tolerance;
            const char* Digits;
        };
        const TMiss Misses[] = {{"Cp", Cp, SurfaceCp, CpTolerance, "%0.3f"},
                                {"LCB", LCB, SurfaceLcb, LCBTolerance, "%0.2f"},
                                {"Cm", Cm, SurfaceCm, CmTolerance, "%0.3f"}};
        std::string Text;
        bool First = true;
        for (const TMiss& M : Misses)
            if (!(std::fabs(M.Built - M.Asked) < M.Tolerance)) {
                Text += (First ? "" : "; ") + Format("%s %s cannot be met (the hull's would be %s)",
                                                     {std::string(M.Name), MessageNumber(M.Asked), Format(M.Digits, {M.Built})});
                First = false;
            }
        // The hull the surface reached, rounded as shown, is named only when it builds itself.
        if (!FTrial) {
            TCorvane Trial;
            Trial.Assign(*this);
            Trial.FTrial = true;
            Trial.SetAftQuarterCoefficient(StartAft);
            Trial.SetForwardQuarterCoefficient(StartForward);
            const double Near[3] = {ParseFloat(Format("%0.3f", {SurfaceCp})), ParseFloat(Format("%0.2f", {SurfaceLcb})),
                                    ParseFloat(Format("%0.3f", {SurfaceCm}))};
            try {
                Trial.SetParameter(pCp, Near[0]);
                Trial.SetParameter(pLCB, Near[1]);
                Trial.SetParameter(pCm, Near[2]);
                Trial.Build();
                Text += Format("; the nearest hull that builds has Cp %s with LCB %s and Cm %s",
                               {MessageNumber(Near[0]), MessageNumber(Near[1]), MessageNumber(Near[2])});
            } catch (const std::exception&) {
            }
        }
        throw EHullRefusal(Text);
    }
    FAchievedCp = SurfaceCp;
    FAchievedLcb = SurfaceLcb;
}

void TCorvane::Generate() {
    TBSplineSurface Net;
    Net.Assign(*this);
    try {
        // Every build starts from the parameters alone, as the hull read from a file does: the quarter
        // sections' coefficients, the midship section and the form curves an earlier build left
        // behind play no part, so that a saved hull reopens and rebuilds as the same hull.
        TCorvane Fresh;
        Fresh.ApplyParameters(FP);
        Fresh.FTrial = FTrial;
        Fresh.FBuilt = FBuilt;
        Fresh.OnProgressText = OnProgressText;
        Fresh.SetMirrored(FMirrored);
        Fresh.Build();
        Assign(Fresh);
        FVolume = Fresh.FVolume;
        FLcbX = Fresh.FLcbX;
        FAchievedCp = Fresh.FAchievedCp;
        FAchievedLcb = Fresh.FAchievedLcb;
    } catch (const std::exception& E) {
        // The refusal names the rows typed that cannot be met, found by trial builds.
        if (!FTrial) ForgetReadHullIfUnbuilt();
        const std::string Text = FTrial ? std::string(E.what()) : RefusalText(BuildFailure(E));
        // The last hull built comes back, parameters and net; without one, the parameters stay as
        // typed and the hull is not generated.
        TBSplineSurface::Assign(Net);
        if (FBuilt) {
            for (int I = 0; I < ParameterCount; ++I) FP[I] = FBuilt->P[I];
            FMidshipCm = 0;
            FAftQuarterCoefficient = FBuilt->Aft;
            FForwardQuarterCoefficient = FBuilt->Forward;
            InvalidateAll();
            FTyped.clear();
            FGenerated = true;
        }
        throw EGeometryError(Text);
    }
    RememberBuilt();
    FTyped.clear();
}

void TCorvane::RememberBuilt() {
    FBuiltRead = false;
    FBuilt.emplace();
    for (int I = 0; I < ParameterCount; ++I) FBuilt->P[I] = FP[I];
    FBuilt->Aft = FAftQuarterCoefficient;
    FBuilt->Forward = FForwardQuarterCoefficient;
}

void TCorvane::GenerateIfNeeded() {
    if (FGenerated) return;
    Generate();
    FGenerated = true;
}

void TCorvane::Assign(const TCorvane& Source) {
    // A copy holds the source's values as they are, also those a user could not enter (a file may
    // hold them): an undo must give back what was there.
    bool Enterable = true;
    for (int I = 0; I < ParameterCount && Enterable; ++I) Enterable = DomainError(I, Source.FP[I]).empty();
    if (Enterable) {
        for (int I = 0; I < ParameterCount; ++I)
            if (I != pBowCurve) SetParameter(I, Source.FP[I]);
        SetParameter(pBowCurve, Source.FP[pBowCurve]);
    } else {
        ApplyParameters(Source.FP);
    }
    SetAftQuarterCoefficient(Source.FAftQuarterCoefficient);
    SetForwardQuarterCoefficient(Source.FForwardQuarterCoefficient);
    SetMirrored(Source.FMirrored);
    // The midship section as the source's last build drew it.
    if (Source.FMidshipCm > 0) SetMidshipCm(Source.FMidshipCm);
    TBSplineSurface::Assign(Source);
    FTyped = Source.FTyped;
    std::copy(std::begin(Source.FTypedFrom), std::end(Source.FTypedFrom), FTypedFrom);
    FBuilt = Source.FBuilt;
    FBuiltRead = Source.FBuiltRead;
}

void TCorvane::DrawFormCurves(IGraphics& G) {
    UpdateAll();
    for (TFormCurve* C : std::initializer_list<TFormCurve*>{&FProfile, &FSheerLine, &FWaterline, &FTransom})
        C->Draw(G);
    for (auto& S : FSections) {
        S->Curve().DisplaySegments = 100;
        S->Draw(G);
    }
}

void TCorvane::DrawFormCurvesOutline(IGraphics& G) {
    for (TFormCurve* C : std::initializer_list<TFormCurve*>{&FSheerLine, &FProfile, &FWaterline, FSections[0].get(),
                                                            FSections[10].get(), &FTransom}) {
        C->Curve().DrawControlPolygon(G);
        if (FMirrored) C->MirroredCurve()->DrawControlPolygon(G);
    }
}

std::unique_ptr<TPolyline> TCorvane::GetPickPoints() {
    auto Points = std::make_unique<TPolyline>();
    for (TFormCurve* C : std::initializer_list<TFormCurve*>{&FSheerLine, &FProfile, &FWaterline})
        Points->AddCopies(C->Curve());
    for (auto& S : FSections) Points->AddCopies(S->Curve());
    Points->AddCopies(FTransom.Curve());
    for (int K = 0; K < PointCount(); ++K) Points->AddPointCopy(&PointByIndex(K));
    return Points;
}

void TCorvane::InvalidateAll() {
    FProfile.Invalidate();
    FSheerLine.Invalidate();
    FWaterline.Invalidate();
    Changed(pLoa);
    for (auto& S : FSections) ConfigureSection(*S);
    FGenerated = false;
}

void TCorvane::ApplyParameters(const double (&Values)[ParameterCount]) {
    for (int I = 0; I < ParameterCount; ++I) FP[I] = Values[I];
    FTyped.clear();
    FMidshipCm = 0;
    InvalidateAll();
}

void TCorvane::SaveToText(TTextWriter& F) const {
    for (int I = 0; I < ParameterCount; ++I) F.WriteLine(std::string(Parameters[I].Name) + "=" + RecordNumber(FP[I]));
    TBSplineSurface::SaveToText(F);
}

void TCorvane::LoadFromText(TTextReader& F) {
    double Read[ParameterCount];
    for (double& Value : Read) Value = ParseFloat(Trim(RecordValue(F.ReadLineView())));
    TTextWriter OldSurface;
    TBSplineSurface::SaveToText(OldSurface);
    try {
        TBSplineSurface::LoadFromText(F);
    } catch (...) {
        TTextReader Back(OldSurface.Text());
        TBSplineSurface::LoadFromText(Back);
        throw;
    }
    ApplyParameters(Read);
    // A stored net is the hull these parameters built.
    FBuilt.reset();
    FBuiltRead = false;
    if (PointCount() > 0 && GetExtents().Max.X > GetExtents().Min.X) {
        RememberBuilt();
        FBuiltRead = true;
        return;
    }
    // A document saved with rows typed and no hull built since keeps no hull to tell which rows
    // were typed.
    TypedOverNewYacht(FP, {});
}

void TCorvane::TypedOverNewYacht(const double (&Values)[ParameterCount], std::vector<std::pair<int, double>> Rows) {
    // Each row that differs from a new yacht's counts as typed over the new yacht, so that a refusal
    // names the rows that cannot be met as it would have before the document was saved.
    std::vector<std::pair<int, double>> Typed;
    for (int I = 0; I < ParameterCount; ++I) {
        FTypedFrom[I] = Parameters[I].Default;
        const bool Later = std::any_of(Rows.begin(), Rows.end(), [I](const std::pair<int, double>& Row) { return Row.first == I; });
        if (!Later && Values[I] != FTypedFrom[I]) Typed.emplace_back(I, Values[I]);
    }
    Typed.insert(Typed.end(), Rows.begin(), Rows.end());
    FTyped = std::move(Typed);
}

void TCorvane::ForgetReadHullIfUnbuilt() {
    if (!FBuiltRead || !FBuilt) return;
    FBuiltRead = false;
    // A yacht keeps its net while rows are typed, and a file saved then holds the typed rows with
    // the older net: the parameters read are the hull's only if they build.
    TCorvane Trial;
    Trial.FTrial = true;
    Trial.FPasses = FPasses;
    Trial.ApplyParameters(FBuilt->P);
    try {
        Trial.Build();
        return;
    } catch (const std::exception&) {
    }
    double Read[ParameterCount];
    std::copy(std::begin(FBuilt->P), std::end(FBuilt->P), Read);
    FBuilt.reset();
    TypedOverNewYacht(Read, FTyped);
}

void TCorvane::ImportProject(const std::filesystem::path& FileName) {
    static constexpr TParameter Order[ParameterCount] = {
        pLoa, pLwl, pBMax, pBwl, pBTransom, pTc, pOvh, pFreeBow, pFreeMid, pFreeAft,
        pBowCurve, pForeFoot, pTransomAngle, pCp, pCm, pCwp, pLcf, pLCB, pFlareAngle};
    TTextReader F = TTextReader::FromFile(FileName);
    double Read[ParameterCount];
    for (int I = 0; I < ParameterCount; ++I) Read[I] = FP[I];
    for (TParameter Index : Order) {
        if (F.Eof()) throw EConvertError("The project file ends before its " + std::string(Parameters[Index].Name) + " value");
        Read[Index] = ParseFloat(Trim(RecordValue(F.ReadLineView())));
        const std::string Error = DomainError(Index, Read[Index]);
        if (!Error.empty()) throw EGeometryError(Error);
    }
    ApplyParameters(Read);
}

}  // namespace sarnova
