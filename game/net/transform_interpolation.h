// TransformInterpolation: keeps the copies of a networked fighter on the other clients moving
// smoothly. The owner streams the local position and rotation (with a label and a tick count, and
// after them the fighter's kill count, which the copies take for the scoreboard); every other
// client keeps the last 20 samples and shows the object 0.15 s in the past, interpolating between
// the two samples around that moment, or easing toward the newest one when even that is older.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/netview/network_view.h"

#include <array>
#include <cstdint>
#include <string>

namespace game {

class TransformInterpolation : public engine::Component, public net::StreamObserver {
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
    void OnStreamWrite(netservice::StreamWriter& out) override;
    void OnStreamRead(netservice::StreamReader& in, double sendTime) override;

    /// The frame-tick step with an explicit shared-clock time and frame duration (seconds).
    void Interpolate(double sharedTime, float frameSeconds);
    /// Stores one received sample (newest first) and logs send-time inversions.
    void Push(double sendTime, const engine::Vec3& pos, const engine::Quat& rot);
    /// Whether a received position can be where the owner really had its fighter: within the
    /// arena's bounds, and no farther from the newest kept sample than the fighter's speed cap
    /// (with a margin for lag and pushes) covers between the two send times.
    bool PlausibleSample(double sendTime, const engine::Vec3& pos) const;
    /// This client's shared-clock time when the last sample arrived here, or -1 before the first:
    /// how long the owner has been silent, whatever the owner's own clock says.
    double LastSampleAt() const { return m_LastSampleAt; }

private:
    /// A sample without the kill count (a sender that streams only the four items).
    static constexpr std::int32_t kNoKills = -1;
    engine::Ref<net::NetworkView> m_View;
    double m_LastSampleAt = -1.0;
};

} // namespace game
