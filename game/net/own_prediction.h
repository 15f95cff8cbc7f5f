// OwnPrediction: this game's own fighter in a room whose match a host runs. The fighter is moved
// here at once by the player's own steering, with the match's movement code (so it turns in the
// frame of the input), while the same steering goes to the host, a few ticks of it in each
// message. The host's snapshots say where the fighter really was after one of the player's ticks;
// the difference to where the prediction had it then is taken out smoothly over a few ticks (at
// once when it is too large to hide), and the velocity is set to the host's: the host's result
// always stands.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace game {

class Player;

class OwnPrediction : public engine::Component {
public:
    /// Share of the remaining position error taken out each physics tick.
    static constexpr float kBlendPerTick = 0.3f;
    /// An error of this many metres or more is taken out at once.
    static constexpr float kSnapDistance = 2.0f;

    /// The player holds a boost for its fighter's first hit (told to the host with the steering).
    bool boostHeld = false;

    void OnCreate() override;
    void OnFirstTick() override;
    void OnDestroy() override;
    void OnPhysicsTick() override;

    /// The host's state of the fighter after the player's tick `tick` (its low 16 bits), with the
    /// host's speed cap: corrects the prediction toward it.
    void OnHostState(std::uint16_t tick, const engine::Vec3& position, const engine::Vec3& velocity,
                     float vMax);
    /// The player's physics ticks so far.
    std::uint32_t Tick() const { return m_Tick; }
    /// Called with each correction's size in metres (benchmarks and tests hook in here).
    std::function<void(float metres)> onCorrection;

private:
    struct Past {
        std::uint32_t tick = 0;
        engine::Vec3 position{0.0f};
        engine::Vec3 velocity{0.0f};
        /// Corrections made after the state of the tick before was noted and before this one's:
        /// of the position (in this physics tick) and of the velocity (on a host state).
        engine::Vec3 corrected{0.0f};
        engine::Vec3 velocityCorrected{0.0f};
        engine::Vec2 intent{0.0f};
    };
    static constexpr std::size_t kHistory = 128;
    void SendSteering();

    engine::Ref<Player> m_Player;
    std::array<Past, kHistory> m_Past{};
    std::uint32_t m_Tick = 0;
    engine::Vec3 m_Pending{0.0f};
    std::uint32_t m_LastHostTick = 0;
};

} // namespace game
