// TransformInterpolation: keeps the copies of a networked fighter on a player's game moving
// smoothly. The room's host streams every fighter's position and heading (MatchState); each copy
// keeps the last 20 samples and shows the object 0.15 s in the past, interpolating between the
// two samples around that moment, or easing toward the newest one when even that is older. The
// player's own fighter is predicted instead (OwnPrediction).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/netview/network_view.h"

#include <array>
#include <cstdint>
#include <string>

namespace game {

class TransformInterpolation : public engine::Component {
public:
    struct State {
        double timestamp = 0.0; ///< send time on the shared clock, seconds
        engine::Vec3 pos{0.0f};
        engine::Quat rot = engine::IdentityQuat();
        std::string name;
    };
    static constexpr int kBufferSize = 20;

    std::string tempName = "player default";
    std::array<State, kBufferSize> m_BufferedState{};
    int32_t m_TimestampCount = 0;
    double InterpolationDelay = 0.15;

    void OnCreate() override;
    void OnFrameTick() override;

    /// The frame-tick step with an explicit shared-clock time and frame duration (seconds).
    void Interpolate(double sharedTime, float frameSeconds);
    /// Stores one received sample (newest first) and logs send-time inversions.
    void Push(double sendTime, const engine::Vec3& pos, const engine::Quat& rot);

private:
    engine::Ref<net::NetworkView> m_View;
};

} // namespace game
