// The median and the longest of a run's match durations, for the runners' summary lines.
#pragma once

#include <vector>

namespace game {

struct SecondsSpread {
    double median = 0.0;
    double max = 0.0;
};

// Both 0 for no matches; an even count takes the mean of the two middle values.
SecondsSpread SpreadOf(std::vector<double> seconds);

} // namespace game
