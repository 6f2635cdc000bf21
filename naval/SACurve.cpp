#include "naval/SACurve.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "foundation/PolyList.h"
#include "naval/VkHydro.h"

namespace sarnova {

namespace {

// Records and sections meet at the same station within this.
constexpr double StationTolerance = 1e-4;

double FunctionValue(const TSectionProperties& R, double MaxArea, TSectionAreaFunction Function) {
    switch (Function) {
        case safHalfArea:
            return R.Area / 2;
        case safFullArea:
            return R.Area;
        case safAreaRatio:
            return MaxArea > 0 ? R.Area / MaxArea : 0;
        case safLocalCoefficient:
            return R.Breadth != 0 && R.Height != 0 ? R.Area / (R.Breadth * R.Height) : 0;
    }
    return 0;
}

}  // namespace

TSectionAreaCurve SectionAreaCurve(TPolylineList& Sections, double Draught, TSectionAreaFunction Function) {
    TSectionAreaCurve Curve;
    const auto Summary = Sections.SectionsSummary(WaterplaneAtDraught(Draught));
    double MaxArea = 0;
    for (int I = 0; I < Summary->Count(); ++I) MaxArea = std::max(MaxArea, Summary->Items(I).Area);

    // The sections by station, so that each record finds its section without a scan of the list.
    std::vector<std::pair<double, int>> ByStation;
    for (int I = 0; I < Sections.Count(); ++I) ByStation.emplace_back(Sections.Items(I)->GetStation(), I);
    std::sort(ByStation.begin(), ByStation.end());
    Curve.SectionValues.assign(static_cast<std::size_t>(Sections.Count()), 0.0);
    std::vector<bool> Wet(static_cast<std::size_t>(Sections.Count()), false);

    for (int I = 0; I < Summary->Count(); ++I) {
        const TSectionProperties& R = Summary->Items(I);
        const double V = FunctionValue(R, MaxArea, Function);
        Curve.Points.push_back({R.Station, V});
        auto At = std::lower_bound(ByStation.begin(), ByStation.end(), std::make_pair(R.Station - StationTolerance, -1));
        for (; At != ByStation.end() && At->first <= R.Station + StationTolerance; ++At) {
            const auto Index = static_cast<std::size_t>(At->second);
            if (Wet[Index]) continue;
            Wet[Index] = true;
            Curve.SectionValues[Index] = V;
            break;
        }
    }
    // A section left over at a station the curve has a point at is part of that station's section
    // (one hull of a catamaran, a keel drawn beside the hull): it shows the station's value and is no
    // dry point of the curve.
    std::vector<TSectionAreaPoint> ByPoint = Curve.Points;
    std::stable_sort(ByPoint.begin(), ByPoint.end(), [](const TSectionAreaPoint& A, const TSectionAreaPoint& B) { return A.Station < B.Station; });
    for (std::size_t I = 0; I < Wet.size(); ++I) {
        if (Wet[I]) continue;
        const double X = Sections.Items(static_cast<int>(I))->GetStation();
        auto At = std::upper_bound(ByPoint.begin(), ByPoint.end(), X + StationTolerance,
                                   [](double S, const TSectionAreaPoint& P) { return S < P.Station; });
        if (At != ByPoint.begin() && std::prev(At)->Station >= X - StationTolerance) {
            Curve.SectionValues[I] = std::prev(At)->Value;
        } else if (At != ByPoint.begin() && At != ByPoint.end()) {
            // A station between the curve's points that the figures pass without a section of their
            // own (a tank drawn inside the hull, which adds nothing to it): the curve there, as drawn.
            const TSectionAreaPoint& Aft = *std::prev(At);
            const double V = Aft.Value + (X - Aft.Station) / (At->Station - Aft.Station) * (At->Value - Aft.Value);
            Curve.SectionValues[I] = V;
            Curve.Points.push_back({X, V});
        } else {
            Curve.Points.push_back({X, 0});
        }
    }
    // A dry section beyond a body that ends in a face under the water (a pod under a dry hull): the
    // curve steps down to 0 at the face, not sloping to the dry station.
    if (!ByPoint.empty()) {
        const TSectionAreaPoint First = ByPoint.front(), Last = ByPoint.back();
        bool Before = false, After = false;
        for (const TSectionAreaPoint& P : Curve.Points) {
            Before = Before || P.Station < First.Station - StationTolerance;
            After = After || P.Station > Last.Station + StationTolerance;
        }
        if (Before && First.Value != 0) Curve.Points.insert(Curve.Points.begin(), {First.Station, 0});
        if (After && Last.Value != 0) Curve.Points.push_back({Last.Station, 0});
    }
    std::stable_sort(Curve.Points.begin(), Curve.Points.end(),
                     [](const TSectionAreaPoint& A, const TSectionAreaPoint& B) { return A.Station < B.Station; });
    return Curve;
}

}  // namespace sarnova
