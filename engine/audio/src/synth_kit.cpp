// The sine table behind synth::Sin01, computed at compile time.
#include "engine/audio/synth_kit.h"

namespace engine::audio::synth {

namespace {
/// sin(x) for x in [-pi, pi] by its Taylor series, at compile time.
constexpr double TaylorSin(double x) {
    double term = x, sum = x;
    for (int n = 1; n < 20; ++n) {
        term *= -x * x / double((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}
struct SineTable {
    float values[kSineSize + 1];
};
constexpr SineTable MakeSineTable() {
    SineTable t{};
    constexpr double kPi = 3.14159265358979323846;
    for (int i = 0; i <= kSineSize; ++i) {
        double x = 2.0 * kPi * double(i) / double(kSineSize);
        if (x > kPi)
            x -= 2.0 * kPi;
        t.values[i] = float(TaylorSin(x));
    }
    return t;
}
constexpr SineTable kTable = MakeSineTable();
} // namespace

const float (&kSineTableRef)[kSineSize + 1] = kTable.values;

} // namespace engine::audio::synth
