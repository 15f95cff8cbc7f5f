// The median and longest match duration the runners print in their summary lines.
#include "game/tools/seconds_spread.h"

#include <gtest/gtest.h>

namespace {

struct SpreadCase {
    std::vector<double> seconds;
    double median;
    double max;
};

TEST(SecondsSpread, MedianAndLongestOfUnsortedDurations) {
    // Sorted, 40, 10, 30 and 20 have 20 and 30 in the middle, so the median is 25. The single 90
    // among fives moves only the maximum, and an empty list gives 0 for both.
    const SpreadCase cases[] = {
        {{}, 0.0, 0.0},
        {{42.5}, 42.5, 42.5},
        {{30.0, 10.0, 20.0}, 20.0, 30.0},
        {{40.0, 10.0, 30.0, 20.0}, 25.0, 40.0},
        {{5.0, 5.0, 90.0, 5.0}, 5.0, 90.0},
    };
    for (const SpreadCase& c : cases) {
        const game::SecondsSpread s = game::SpreadOf(c.seconds);
        EXPECT_DOUBLE_EQ(s.median, c.median) << "case with " << c.seconds.size() << " durations";
        EXPECT_DOUBLE_EQ(s.max, c.max) << "case with " << c.seconds.size() << " durations";
    }
}

} // namespace
