// Steering bytes.
#include "game/net/steering.h"

#include <algorithm>
#include <cmath>

namespace game::steering {

std::int8_t ToByte(float axis) {
    if (!std::isfinite(axis))
        return 0;
    // Halves round away from zero: 0.5 gives 63.5 and so 64, which FromByte reads back as about
    // 0.504, the value both sides then use.
    return static_cast<std::int8_t>(std::lround(std::clamp(axis, -1.0f, 1.0f) * 127.0f));
}

float FromByte(std::int8_t b) {
    return b == -128 ? 0.0f : static_cast<float>(b) / 127.0f;
}

engine::Vec2 Quantised(engine::Vec2 intent) {
    return {FromByte(ToByte(intent.x)), FromByte(ToByte(intent.y))};
}

} // namespace game::steering
