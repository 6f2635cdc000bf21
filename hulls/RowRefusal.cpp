#include "hulls/RowRefusal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "foundation/NumberText.h"
#include "hulls/Halvorn.h"

namespace sarnova {

std::string BuildFailure(const std::exception& E) {
    if (dynamic_cast<const EHullRefusal*>(&E) != nullptr) return E.what();
    return "the hull's curves cannot be drawn with these values";
}

std::optional<double> NearestBuildable(const TTypedRows& Others, int Index, double Value, const TRowTrials& Trials) {
    const std::optional<double> From = Trials.ValueWith(Others, Index);
    if (!From) return std::nullopt;
    TTypedRows Rows = Others;
    Rows.emplace_back(Index, 0.0);
    // Each value is tried once; what its trial measured is kept with it.
    std::map<double, std::pair<bool, double>> Tried;
    const auto Try = [&](double V) {
        if (const auto Found = Tried.find(V); Found != Tried.end()) return Found->second;
        Rows.back().second = V;
        double Miss = std::numeric_limits<double>::quiet_NaN();
        const bool Built = Trials.MeasuredSoon ? Trials.MeasuredSoon(Rows, Miss)
                                               : Trials.BuildsSoon ? Trials.BuildsSoon(Rows) : Trials.Builds(Rows);
        return Tried[V] = {Built, Miss};
    };
    const auto Builds = [&](double V) { return Try(V).first; };
    double Good = *From, Bad = Value;
    if (Good == Bad) return std::nullopt;
    const bool FromBuilds = Builds(Good);
    if (!FromBuilds) {
        // The value the row has may no longer build with the other rows (it lies outside the domain
        // they leave it, say): the first of a few points on the way back to it from the value
        // refused that builds stands in.
        constexpr int Points = 8;
        int K = 1;
        while (K < Points && !Builds(Value + (*From - Value) * K / Points)) ++K;
        if (K == Points) return std::nullopt;
        Good = Value + (*From - Value) * K / Points;
    }
    // A value orders of magnitude away from one that builds (a length typed as 1e20, or 1e-10) is
    // closed in on by its logarithm first: halving the way itself would come no nearer than a
    // 4096th of 1e20, and leave the value the row has as the nearest.
    // The values that build need not form one run between the two (a ship builds 1e5 m and 5e8 m
    // long but not between): the way is first walked from the value typed by equal ratios, and the
    // first value that builds, nearest the one typed, closes the bracket.
    if (const double Ratio = Bad / Good; Good != 0 && (Ratio > 4 || (Ratio > 0 && Ratio < 0.25))) {
        constexpr int Steps = 16;
        const double From = Bad;
        for (int K = 1; K < Steps; ++K) {
            const double V = From * std::pow(Good / From, double(K) / Steps);
            if (Builds(V)) {
                Good = V;
                break;
            }
            Bad = V;
        }
    }
    // Nearer by: the values that build between the two need not form one run either (a yacht builds
    // with a greatest beam of 3.82 m and of 4.41 m but not between): the way is walked from the
    // value typed in equal steps, and the first value that builds closes the bracket, so that the
    // value named is the nearest to the one typed to a sixteenth of the way.
    if (const double Ratio = Good != 0 ? Bad / Good : 0; Ratio > 0 && Ratio <= 4 && Ratio >= 0.25) {
        constexpr int Steps = 16;
        const double Typed = Bad, Had = Good;
        for (int K = 1; K < Steps; ++K) {
            const double V = Typed + (Had - Typed) * K / Steps;
            if (Builds(V)) {
                Good = V;
                break;
            }
            Bad = V;
        }
    }
    for (int I = 0; I < 64 && Good != 0; ++I) {
        const double Ratio = Bad / Good;
        if (!(Ratio > 4 || (Ratio > 0 && Ratio < 0.25))) break;
        const double Middle = Good * std::sqrt(Ratio);
        (Builds(Middle) ? Good : Bad) = Middle;
    }
    if (!Trials.MeasuredSoon) {
        for (int I = 0; I < Trials.Halvings; ++I) {
            const double Middle = (Good + Bad) / 2;
            (Builds(Middle) ? Good : Bad) = Middle;
        }
    } else {
        // As near as the halvings would come, in fewer trials: where both ends have a measured miss
        // the next value is where the misses, taken as linear between them, cross nought, and it is
        // followed by one a step of that precision further, which closes the bracket when the misses
        // were near enough linear. Where that did not halve the bracket, or a miss is unknown, the
        // way is halved.
        const double Precision = std::fabs(Bad - Good) / std::ldexp(1.0, Trials.Halvings);
        double GoodMiss = Try(Good).second, BadMiss = std::numeric_limits<double>::quiet_NaN();
        int Probe = 0;  // after a step by the misses: +1 one step on from Good, -1 one step back from Bad
        double SteeredFrom = 0;  // the bracket's width before the last step by the misses
        bool Halve = false;
        for (int I = 0; I < 2 * Trials.Halvings && std::fabs(Bad - Good) > Precision * (1 + 1e-9); ++I) {
            const double Toward = Bad > Good ? 1 : -1;
            double Next = (Good + Bad) / 2;
            bool ByMisses = false;
            if (Probe > 0) {
                Next = Good + Toward * Precision;
            } else if (Probe < 0) {
                Next = Bad - Toward * Precision;
            } else if (!Halve && GoodMiss < 0 && BadMiss > 0) {
                Next = Good + (Bad - Good) * (-GoodMiss / (BadMiss - GoodMiss));
                // Never nearer either end than the precision: the step must gain something.
                const double Low = std::min(Good, Bad) + Precision, High = std::max(Good, Bad) - Precision;
                Next = Low < High ? std::clamp(Next, Low, High) : (Good + Bad) / 2;
                ByMisses = true;
                SteeredFrom = std::fabs(Bad - Good);
            }
            // Values the message can show are tried where there is one inside the bracket: the value
            // shown at the end is then one tried already.
            {
                const double Step = Trials.Step(Next);
                const double Shown = ParseFloat(MessageNumber(Toward > 0 ? std::floor(Next / Step) * Step : std::ceil(Next / Step) * Step));
                const double Beyond = ParseFloat(MessageNumber(Toward > 0 ? std::ceil(Next / Step) * Step : std::floor(Next / Step) * Step));
                if ((Shown - Good) * Toward > 0 && (Bad - Shown) * Toward > 0)
                    Next = Shown;
                else if ((Beyond - Good) * Toward > 0 && (Bad - Beyond) * Toward > 0)
                    Next = Beyond;
                else
                    break;  // no value the message can show lies between: the bracket is as tight as it shows
            }
            const bool Probed = Probe != 0;
            Halve = false;
            const auto [Built, Miss] = Try(Next);
            if (Built) {
                Good = Next;
                GoodMiss = Miss;
            } else {
                Bad = Next;
                BadMiss = Miss;
            }
            Probe = ByMisses ? (Built ? 1 : -1) : 0;
            if (Probed && std::fabs(Bad - Good) > SteeredFrom / 2) Halve = true;
        }
    }
    // The value as the message writes it, rounded away from the one refused, is the one a user types
    // next: it must build as well. Where it does not, points each halfway back to the value the row
    // had are tried.
    constexpr int Tries = 3;
    for (int K = 0; K < Tries; ++K, Good = (Good + *From) / 2) {
        const double Step = Trials.Step(Good);
        const double Shown = ParseFloat(MessageNumber(Bad > Good ? std::floor(Good / Step) * Step : std::ceil(Good / Step) * Step));
        if ((Shown == *From && FromBuilds) || Builds(Shown)) return Shown;
    }
    return std::nullopt;
}

std::string RowRefusal(const TTypedRows& Typed, const TRowTrials& Trials, const std::string& Reason) {
    if (Typed.empty()) return "Unable to build the hull with these parameters (" + Reason + ")";
    std::vector<std::size_t> Named;
    for (std::size_t I = 0; I < Typed.size(); ++I)
        if (Typed.size() == 1 || !Trials.Builds({Typed[I]})) Named.push_back(I);
    if (Named.empty())
        for (std::size_t I = 0; I < Typed.size(); ++I) {
            TTypedRows Rest = Typed;
            Rest.erase(Rest.begin() + static_cast<std::ptrdiff_t>(I));
            if (Trials.Builds(Rest)) Named.push_back(I);
        }
    if (Named.empty())
        for (std::size_t I = 0; I < Typed.size(); ++I) Named.push_back(I);
    // The other rows, as typed, for the nearest value of each row named.
    TTypedRows Others;
    for (std::size_t I = 0; I < Typed.size(); ++I)
        if (std::find(Named.begin(), Named.end(), I) == Named.end()) Others.push_back(Typed[I]);
    // Each row named after the first is searched with the nearest values found before it set, so
    // that the values the message gives, typed in its order, build together.
    std::string Rows, Nearest;
    for (const std::size_t I : Named) {
        const auto [Index, Value] = Typed[I];
        const std::string Name = Trials.Name(Index);
        Rows += (Rows.empty() ? "" : ", ") + Name + "=" + MessageNumber(Value);
        if (const std::optional<double> Near = NearestBuildable(Others, Index, Value, Trials)) {
            Nearest += "; the nearest " + Name + " that builds is " + MessageNumber(*Near);
            Others.emplace_back(Index, *Near);
        }
    }
    return "Unable to build the hull with " + Rows + Nearest + " (" + Reason + ")";
}

}  // namespace sarnova
