// Time: the time-scale setter and the default monotonic wall clock.
#include "engine/core/time.h"

#include <chrono>
#include <cmath>

namespace engine {

void Time::SetTimeScale(float scale) {
    if (std::isfinite(scale) && scale >= 0.0f)
        m_timeScale = scale;
}

double Time::DefaultWallClock() {
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

} // namespace engine
