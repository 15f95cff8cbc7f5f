// Wall-clock timing, ratios and FIGURE lines for the benchmarks.
#include "measure.h"

#include <cstdio>

namespace bench {

namespace {

// Period is the unit's length in seconds, so std::milli turns 1.5 ms into 1.5 with the fraction
// kept.
template <class Period> double Since(Clock::time_point start) {
    return std::chrono::duration<double, Period>(Clock::now() - start).count();
}

} // namespace

double SecondsSince(Clock::time_point start) {
    return Since<std::ratio<1>>(start);
}

double MsSince(Clock::time_point start) {
    return Since<std::milli>(start);
}

double UsSince(Clock::time_point start) {
    return Since<std::micro>(start);
}

double NsSince(Clock::time_point start) {
    return Since<std::nano>(start);
}

Spread SpreadOf(const std::vector<double>& samples) {
    // Both helpers take their own copy to reorder, so the caller's samples keep their order. For
    // 300 samples these are sorted indexes 150 and 284.
    return {Median(samples), Percentile(samples, 0.95)};
}

double Ratio(double value, double baseline) {
    return baseline > 0.0 ? value / baseline : 0.0;
}

void Figure(std::string_view name, double value, std::string_view unit, int decimals) {
    // A string_view need not end in a null, so the precision bounds each read.
    std::printf("FIGURE %.*s %.*f %.*s\n", static_cast<int>(name.size()), name.data(), decimals, value,
                static_cast<int>(unit.size()), unit.data());
}

} // namespace bench
