// The fit of the parametric hull's fore and aft fullness to a displacement and a centre of buoyancy.
#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/TextUtils.h"
#include "foundation/Console.h"
#include "foundation/NumberText.h"
#include "foundation/Errors.h"
#include "hulls/TarvoHull.h"
#include "naval/HullHydrostatics.h"

namespace sarnova {

namespace {

void Say(const std::string& Text) {
    if (GConsole) GConsole->WriteLine(Text);
}

// Clamped to 0 .. 1; a value that does not compare as at least 0 (also an undefined one) becomes 0.
double ClampFraction(double F) {
    if (!(F >= 0)) return 0;
    return F > 1 ? 1 : F;
}

}  // namespace

void TTarvoHull::SetFullness(double Fore, double Aft) {
    THullVolumeControlCurve* F = ForeVolumeControl();
    THullVolumeControlCurve* A = AftVolumeControl();
    if (F == nullptr || A == nullptr) throw EGeometryError("TarvoHull - the hull has no fore and aft volume control curves");
    F->SetFraction(Fore);
    A->SetFraction(Aft);
    F->Update();
    A->Update();
    Loft();
    PostProcess();
    CalculateHydrostatics();
    Say(Format("  Hydrostatics Iteration; F=%0.3f; A=%0.3f; Displacement: %0.3f; LCB: %0.3f",
               {Fore, Aft, FHydrostatics.Displacement, FHydrostatics.LCB}));
    // Each trial is a full loft; the window stays alive between them.
    if (GProcessMessages) GProcessMessages();
}

THydrostaticsData TTarvoHull::WindowHydrostatics() {
    THydrostaticsData R;
    ResetHydrostatics(R);
    TBSplineSurface& S = Surface();
    if (S.NumU() < 2 || S.NumV() < 2) return R;
    const THullHydrostatics Window(THullObject{static_cast<TSurface*>(&S)}, Name);
    Window.AtDraught(FParameters->GetValue("Draught"), R);
    return R;
}

void TTarvoHull::FitHydrostatics(double Displacement, double LCB) {
    if (ForeVolumeControl() == nullptr || AftVolumeControl() == nullptr) {
        UpdateParameters(false);
        throw EGeometryError(
            "Unable to fit the hydrostatics: the hull needs a fore and an aft volume control curve (three "
            "panels with room for them)");
    }
    const double Fore = ForeVolumeControl()->Fraction(), Aft = AftVolumeControl()->Fraction();
    EnsureHydrostatics();
    const THydrostaticsData Before = FHydrostatics;
    try {
        TTarvoHullHydrostaticsModel Model(*this);
        Model.Solve(Displacement, LCB);
    } catch (...) {
        // A target out of reach leaves the hull as it was, and the parameters show it so.
        try {
            SetFullness(Fore, Aft);
            // The same hull again: its figures as they were, also when a fit had left the window's.
            FHydrostatics = Before;
        } catch (...) {
        }
        UpdateParameters(false);
        throw;
    }
    UpdateParameters(false);
}

// ---- The model ----

TTarvoHullHydrostaticsModel::TTarvoHullHydrostaticsModel(TTarvoHull& AHull) : Hull(AHull) { Calibrate(); }

void TTarvoHullHydrostaticsModel::Calibrate() {
    Hull.SetFullness(0, 0);
    const double D00 = GetHydrostatics().Displacement, L00 = GetHydrostatics().LCB;
    BaseDisplacement = MinDisplacement = D00;
    BaseLCB = L00;
    Hull.SetFullness(0, 1);
    const double D01 = GetHydrostatics().Displacement, L01 = GetHydrostatics().LCB;
    AftIncrement = D01 - D00;
    AftCentroid = (L01 * D01 - D00 * L00) / AftIncrement;
    AftmostLCB = L01;
    Hull.SetFullness(1, 0);
    const double D10 = GetHydrostatics().Displacement, L10 = GetHydrostatics().LCB;
    ForeIncrement = D10 - D00;
    ForeCentroid = (L10 * D10 - D00 * L00) / ForeIncrement;
    ForemostLCB = L10;
    Hull.SetFullness(1, 1);
    MaxDisplacement = GetHydrostatics().Displacement;
    Say(" ");
    Say("Hull Hydrostatics Extreme Range:");
    Say(Format("   Displacement [%0.3f, %0.3f]", {MinDisplacement, MaxDisplacement}));
    Say(Format("   LCB          [%0.3f, %0.3f]", {AftmostLCB, ForemostLCB}));
    Say(" ");
}

void TTarvoHullHydrostaticsModel::SolveFractions(double D, double L, double& Fore, double& Aft) const {
    Fore = (D * L - BaseDisplacement * BaseLCB - (D - BaseDisplacement) * AftCentroid) /
           ((ForeCentroid - AftCentroid) * ForeIncrement);
    Aft = (D - Fore * ForeIncrement - BaseDisplacement) / AftIncrement;
}

bool TTarvoHullHydrostaticsModel::LCBRangeAt(double D, double& Aftmost, double& Foremost) const {
    // The fractions that give D lie on a line; its ends on the edges of the unit square give the
    // extreme moments, the model being linear.
    const double R = D - BaseDisplacement;
    const double Candidates[4][2] = {{0, R / AftIncrement},
                                     {1, (R - ForeIncrement) / AftIncrement},
                                     {R / ForeIncrement, 0},
                                     {(R - AftIncrement) / ForeIncrement, 1}};
    constexpr double Slack = 1e-9;
    bool Any = false;
    for (const auto& C : Candidates) {
        const double f = C[0], a = C[1];
        if (!(f >= -Slack && f <= 1 + Slack && a >= -Slack && a <= 1 + Slack) || D == 0) continue;
        const double L = (BaseDisplacement * BaseLCB + f * ForeIncrement * ForeCentroid + a * AftIncrement * AftCentroid) / D;
        if (!Any || L < Aftmost) Aftmost = L;
        if (!Any || L > Foremost) Foremost = L;
        Any = true;
    }
    return Any;
}

bool TTarvoHullHydrostaticsModel::Met(const THydrostaticsData& H, double D, double L, double Share) {
    const double DTolerance = Share * std::min(1.0, 0.0005 * std::fabs(D));
    const double LTolerance = Share * 0.001 * std::fabs(H.LWL);
    return std::fabs(D - H.Displacement) < DTolerance && std::fabs(L - H.LCB) < LTolerance;
}

std::string TTarvoHullHydrostaticsModel::OutOfReach(double D, double L) const {
    const std::string Asked = Hull.FFitAsked.empty() ? Format("DISP=%0.1f", {D}) : Format("%s (DISP=%0.1f)", {Hull.FFitAsked, D});
    std::string Text = Format("The fore and aft fullness cannot give %s with LCB=%0.3f: ", {Asked, L});
    double Aftmost = 0, Foremost = 0;
    const double Low = std::min(MinDisplacement, MaxDisplacement), High = std::max(MinDisplacement, MaxDisplacement);
    if (RangeMeasured)
        return Text + Format("at that displacement they reach LCB %0.3f to %0.3f", {MeasuredAftmost, MeasuredForemost});
    if (D >= Low && D <= High && LCBRangeAt(D, Aftmost, Foremost))
        return Text + Format("at that displacement they reach LCB %0.3f to %0.3f", {Aftmost, Foremost});
    return Text + Format("they reach DISP %0.1f to %0.1f (LCB %0.3f to %0.3f)", {Low, High, AftmostLCB, ForemostLCB});
}

THydrostaticsData TTarvoHullHydrostaticsModel::MeasureWindow() {
    const double Trial = Hull.FHydrostatics.Displacement;
    const THydrostaticsData Window = Hull.WindowHydrostatics();
    Hull.FWindowOffset = Window.Displacement - Trial;
    return Window;
}

bool TTarvoHullHydrostaticsModel::CorrectByWindow(double D, double L) {
    // The trials measure a coarser mesh than the window does; the difference is small and changes
    // little with the fullness, so a round aims at targets moved by the window's last miss.
    constexpr int Rounds = 3;
    double WorkingD = D - Hull.FWindowOffset, WorkingL = L;
    for (int Round = 0; Round < Rounds; ++Round) {
        if (!Correct(WorkingD, WorkingL)) return false;
        const THydrostaticsData Window = MeasureWindow();
        // Met by half the tolerances, so that an edit after this fit does not drift away from what
        // was typed before; by the whole in the last round.
        if (Met(Window, D, L, Round + 1 < Rounds ? 0.5 : 1)) {
            Hull.FHydrostatics = Window;
            return true;
        }
        WorkingD -= Window.Displacement - D;
        WorkingL -= Window.LCB - L;
    }
    return false;
}

namespace {

// The fractions at T (0..2) along the edge of the unit square from the corner (0, 0): the first
// fraction from 0 to 1, then the other.
void EdgeFractions(bool ForeFirst, double T, double& Fore, double& Aft) {
    const double First = std::clamp(T, 0.0, 1.0), Second = std::clamp(T - 1, 0.0, 1.0);
    Fore = ForeFirst ? First : Second;
    Aft = ForeFirst ? Second : First;
}

}  // namespace

double TTarvoHullHydrostaticsModel::DisplacementOnEdge(bool ForeFirst, double T) {
    double Fore = 0, Aft = 0;
    EdgeFractions(ForeFirst, T, Fore, Aft);
    Hull.SetFullness(Fore, Aft);
    return GetHydrostatics().Displacement;
}

THydrostaticsData TTarvoHullHydrostaticsModel::MeasureEnd(bool ForeFirst, double D) {
    // With the displacement growing along the edge, the calibration's trials at (0, 0), at the
    // corner after the first fraction and at (1, 1) bracket the point that has D; false position
    // (Illinois) finds it on the trials' figures moved by the window's offset, and the window
    // confirms it.
    const double Corner = BaseDisplacement + (ForeFirst ? ForeIncrement : AftIncrement);
    const double Tolerance = std::min(1.0, 0.0005 * std::fabs(D));
    constexpr int Rounds = 3, Steps = 12;
    THydrostaticsData Window;
    for (int Round = 0; Round < Rounds; ++Round) {
        const double Aim = D - Hull.FWindowOffset;
        const bool Second = Aim > Corner;
        double Lo = Second ? 1 : 0, Hi = Second ? 2 : 1;
        double GLo = (Second ? Corner : BaseDisplacement) - Aim, GHi = (Second ? MaxDisplacement : Corner) - Aim;
        if (!(GLo <= 0 && GHi >= 0 && GHi > GLo)) {
            // Not bracketed (fractions that take displacement away): the nearer corner.
            DisplacementOnEdge(ForeFirst, std::fabs(GLo) < std::fabs(GHi) ? Lo : Hi);
        } else {
            int Side = 0;
            for (int Step = 0; Step < Steps; ++Step) {
                const double T = Lo - GLo * (Hi - Lo) / (GHi - GLo);
                const double G = DisplacementOnEdge(ForeFirst, T) - Aim;
                if (std::fabs(G) < 0.25 * Tolerance || !std::isfinite(G)) break;
                if (G < 0) {
                    Lo = T;
                    GLo = G;
                    if (Side < 0) GHi /= 2;
                    Side = -1;
                } else {
                    Hi = T;
                    GHi = G;
                    if (Side > 0) GLo /= 2;
                    Side = 1;
                }
            }
        }
        Window = MeasureWindow();
        if (!(std::fabs(Window.Displacement - D) >= 0.5 * Tolerance)) break;
    }
    return Window;
}

void TTarvoHullHydrostaticsModel::Solve(double D, double L) {
    RangeMeasured = false;
    const auto Done = [&](const THydrostaticsData& Window) {
        Hull.FHydrostatics = Window;
        TargetDisplacement = D;
        TargetLCB = L;
    };
    const double Slack = std::min(1.0, 0.0005 * std::fabs(D));
    if (!(D >= std::min(MinDisplacement, MaxDisplacement) - Slack && D <= std::max(MinDisplacement, MaxDisplacement) + Slack))
        throw EGeometryError(OutOfReach(D, L));
    double Aftmost = 0, Foremost = 0;
    const bool Modelled = LCBRangeAt(D, Aftmost, Foremost);
    const bool InsideModel = Modelled && L >= Aftmost && L <= Foremost;
    if (InsideModel && CorrectByWindow(D, L)) return Done(Hull.FHydrostatics);
    // The linear model's range is only near the true one: the ends at D are measured on the hull,
    // the one on the target's side first, since a target a little past the model's range may be
    // met there.
    const bool AftFirst = Modelled ? L < 0.5 * (Aftmost + Foremost) : true;
    double EndLCB[2] = {0, 0};
    for (int K = 0; K < 2; ++K) {
        // Along the aft fraction first, the fore fraction stays 0 as long as it can: the aft end.
        const bool ForeFirst = AftFirst == (K == 1);
        const THydrostaticsData Window = MeasureEnd(ForeFirst, D);
        if (Met(Window, D, L)) return Done(Window);
        EndLCB[K] = Window.LCB;
    }
    RangeMeasured = true;
    MeasuredAftmost = std::min(EndLCB[0], EndLCB[1]);
    MeasuredForemost = std::max(EndLCB[0], EndLCB[1]);
    if (!InsideModel && L > MeasuredAftmost && L < MeasuredForemost && CorrectByWindow(D, L)) return Done(Hull.FHydrostatics);
    TargetDisplacement = D;
    TargetLCB = L;
    throw EGeometryError(OutOfReach(D, L));
}

bool TTarvoHullHydrostaticsModel::Correct(double D, double L) {
    TargetDisplacement = D;
    TargetLCB = L;
    // A later call starts where the last one's working targets ended: the non-linearity they absorbed
    // is nearly the same for a target moved a little.
    double wD = D + CarriedD, wL = L + CarriedL;
    int OutOfRange = 0;
    // Passes are capped: a hull whose response the linear model cannot follow would otherwise go
    // round for ever.
    for (int Pass = 0; Pass < MaxPasses; ++Pass) {
        double Fore = 0, Aft = 0;
        SolveFractions(wD, wL, Fore, Aft);
        const bool Inside = Fore >= 0 && Fore <= 1 && Aft >= 0 && Aft <= 1;
        OutOfRange = Inside ? 0 : OutOfRange + 1;
        Hull.SetFullness(ClampFraction(Fore), ClampFraction(Aft));
        if (Met()) {
            if (Inside) {
                CarriedD = wD - D;
                CarriedL = wL - L;
            }
            return true;
        }
        if (OutOfRange == OutOfRangePasses) return false;
        // Each working target moves by the error of the trial, which absorbs the non-linearity of
        // the real hull.
        const THydrostaticsData H = GetHydrostatics();
        wD = D - (H.Displacement - wD);
        wL = L - (H.LCB - wL);
    }
    return false;
}

}  // namespace sarnova
