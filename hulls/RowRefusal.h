// The refusal of a hull whose parameter table rows, typed since the last hull built, cannot be built
// together: which rows it names, and the nearest value of each that builds given the other rows.
// The ship and the yacht generators share it; each brings its own trial build.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Errors.h"

namespace sarnova {

// A hull the generator drew that is not the hull asked for (a dimension missed, a fold, rows that
// contradict each other): the message says so in a user's words.
class EHullRefusal : public EGeometryError {
public:
    using EGeometryError::EGeometryError;
};

// Why a build failed, in a user's words: an EHullRefusal's message; any other failure of the
// generator's own construction means that the rows leave it no curve to draw.
std::string BuildFailure(const std::exception& E);

// Table rows as typed, in the order typed: row index and value.
using TTypedRows = std::vector<std::pair<int, double>>;

struct TRowTrials {
    // Whether the hull builds from the parameters the typing started from with Rows set in turn.
    std::function<bool(const TTypedRows& Rows)> Builds;
    // A cheaper trial for the search of a nearest value, when there is one: whatever it finds to
    // build, builds; it may miss a hull that builds.
    std::function<bool(const TTypedRows& Rows)> BuildsSoon;
    // The cheaper trial with how far it misses, where it can tell: Miss below nought when the hull
    // builds, above nought by how far the worst target or dimension misses (in its tolerances) when
    // it does not, NaN where there is no such measure (a fold, say). With it the search for a
    // nearest value steers by the misses instead of halving blindly, and needs fewer trials.
    std::function<bool(const TTypedRows& Rows, double& Miss)> MeasuredSoon;
    // The value row Index has once Others are set (a new length may scale it); empty when Others
    // cannot be set.
    std::function<std::optional<double>(const TTypedRows& Others, int Index)> ValueWith;
    std::function<std::string(int Index)> Name;
    // The step a value near V is shown to in the message.
    std::function<double(double V)> Step;
    // Halvings of the way from the value that builds to the one refused.
    int Halvings = 12;
};

// "Unable to build the hull with A=1, B=2; the nearest A that builds is 0.9 (Reason)". The rows
// named are those that cannot be met even alone; else those without whose own value the others
// build; else every row typed. The nearest value of each row named is found with the other rows as
// typed and the nearest values named before it: typed as the message gives them, they build
// together. Without rows typed: "Unable to build the hull with these parameters (Reason)".
std::string RowRefusal(const TTypedRows& Typed, const TRowTrials& Trials, const std::string& Reason);

// The nearest value of row Index between the one it has once Others are set and Value with which
// the hull builds, as the message shows it; empty when none is found.
std::optional<double> NearestBuildable(const TTypedRows& Others, int Index, double Value, const TRowTrials& Trials);

}  // namespace sarnova
