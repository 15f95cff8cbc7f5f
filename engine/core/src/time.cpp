// Time: the time-scale setter.
#include "engine/core/time.h"

#include <cmath>

namespace engine {

void Time::SetTimeScale(float scale) {
    if (std::isfinite(scale) && scale >= 0.0f)
        m_timeScale = scale;
}

} // namespace engine
