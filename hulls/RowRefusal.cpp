#include "hulls/RowRefusal.h"

#include <algorithm>
#include <cmath>

#include "foundation/NumberText.h"
#include "hulls/Halvorn.h"

namespace sarnova {

std::optional<double> NearestBuildable(const TTypedRows& Others, int Index, double Value, const TRowTrials& Trials) {
    const std::optional<double> From = Trials.ValueWith(Others, Index);
    if (!From) return std::nullopt;
    TTypedRows Rows = Others;
    Rows.emplace_back(Index, 0.0);
    const auto Builds = [&](double V) {
        Rows.back().second = V;
        return Trials.BuildsSoon ? Trials.BuildsSoon(Rows) : Trials.Builds(Rows);
    };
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
    for (int I = 0; I < Trials.Halvings; ++I) {
        const double Middle = (Good + Bad) / 2;
        (Builds(Middle) ? Good : Bad) = Middle;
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
    std::string Rows, Nearest;
    for (const std::size_t I : Named) {
        const auto [Index, Value] = Typed[I];
        const std::string Name = Trials.Name(Index);
        Rows += (Rows.empty() ? "" : ", ") + Name + "=" + MessageNumber(Value);
        if (const std::optional<double> Near = NearestBuildable(Others, Index, Value, Trials))
            Nearest += "; the nearest " + Name + " that builds is " + MessageNumber(*Near);
    }
    return "Unable to build the hull with " + Rows + Nearest + " (" + Reason + ")";
}

}  // namespace sarnova
