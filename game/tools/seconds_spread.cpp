// The median and the longest of a run's match durations (see seconds_spread.h).
#include "game/tools/seconds_spread.h"

#include <algorithm>

namespace game {

SecondsSpread SpreadOf(std::vector<double> seconds) {
    SecondsSpread s;
    if (seconds.empty())
        return s;
    std::sort(seconds.begin(), seconds.end());
    const size_t n = seconds.size();
    s.median = n % 2 ? seconds[n / 2] : 0.5 * (seconds[n / 2 - 1] + seconds[n / 2]);
    s.max = seconds.back();
    return s;
}

} // namespace game
