// Measuring for the benchmarks: wall-clock time since a start point in the unit a figure is
// given in, the median and percentiles of a set of samples, the median of repeated runs, and the
// "FIGURE <name> <value> <unit>" line that bench/run-all collects.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start);
double MsSince(Clock::time_point start);
double UsSince(Clock::time_point start);
double NsSince(Clock::time_point start);

/// The sample at fraction `q` (0 to 1) of the sorted samples, at index floor(q * (n - 1)); zero
/// for no samples.
template <class T> T Percentile(std::vector<T> samples, double q) {
    if (samples.empty())
        return T{};
    const auto k = static_cast<std::ptrdiff_t>(q * static_cast<double>(samples.size() - 1));
    std::nth_element(samples.begin(), samples.begin() + k, samples.end());
    return samples[static_cast<std::size_t>(k)];
}

/// The middle sample (the upper one of an even count); zero for no samples.
template <class T> T Median(std::vector<T> samples) {
    if (samples.empty())
        return T{};
    const auto k = static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), samples.begin() + k, samples.end());
    return samples[static_cast<std::size_t>(k)];
}

/// The median and the 95th percentile of a set of samples, such as frame times.
struct Spread {
    double median = 0.0;
    double p95 = 0.0;
};
Spread SpreadOf(const std::vector<double>& samples);

/// Calls `run(i)` for i = 0 .. runs - 1, each returning one sample, and gives their median.
template <class Run> double MedianOfRuns(int runs, Run&& run) {
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(std::max(runs, 0)));
    for (int i = 0; i < runs; ++i)
        samples.push_back(static_cast<double>(run(i)));
    return Median(std::move(samples));
}

/// `value / baseline`, or zero when the baseline is not positive (nothing was measured).
double Ratio(double value, double baseline);

/// Prints "FIGURE <name> <value> <unit>" with `decimals` digits after the point.
void Figure(std::string_view name, double value, std::string_view unit, int decimals);

} // namespace bench
