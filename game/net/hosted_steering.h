// HostedSteering: on the host of a room, drives one player's fighter with the steering that player
// sends. Steering arrives a few ticks at a time, late and out of step; this keeps it in a small
// buffer by the player's own tick numbers and hands the fighter one tick of it per physics tick,
// a few ticks behind the newest, so that jitter rarely leaves it without one. A tick that never
// came is played with the last direction known. The tick last played is what the snapshot tells
// the player, who compares its own prediction of that tick with the host's result.
//
// Steering is ignored when it is malformed, for a fighter that is not the sender's, older than
// what was played, or more frequent than an honest game sends it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "netservice/wire/types.h"

#include <array>
#include <cstdint>
#include <span>

namespace game {

class Player;

class HostedSteering : public engine::Component {
public:
    /// Ticks the fighter is driven behind the newest steering received.
    static constexpr std::uint32_t kLead = 4;
    /// Steering messages a second a player may send (an honest game sends about 17), and the
    /// burst allowed on top after a stall of its link.
    static constexpr double kMessagesPerSecond = 40.0;
    static constexpr double kBurst = 20.0;

    /// The player whose fighter this is.
    netservice::PlayerId player = netservice::kNoPlayer;

    void OnFirstTick() override;
    void OnDestroy() override;
    /// Hands the fighter the next tick of steering (before the physics tick that uses it).
    void OnFrameTick() override;
    /// Notes which tick's steering the physics step now under way moves the fighter with.
    void OnPhysicsTick() override;

    /// Takes one steering message (the relay stamped `from`); false when it was ignored.
    bool Take(netservice::PlayerId from, netservice::ViewId view, std::uint32_t tick,
              std::span<const std::uint8_t> inputs, bool boost, double now);
    /// The player's tick whose steering the fighter moved with in the last physics step (so its
    /// state now is the host's result of that tick); 0 before any.
    std::uint32_t AppliedTick() const { return m_Moved; }
    /// The player holds a boost for its fighter's first hit.
    bool BoostHeld() const { return m_Boost; }
    /// Steering messages ignored so far.
    std::uint64_t Ignored() const { return m_Ignored; }

private:
    struct Tick {
        std::uint32_t tick = 0; ///< 0: empty slot
        engine::Vec2 intent{0.0f};
    };
    static constexpr std::size_t kSlots = 64;

    engine::Ref<Player> m_Player;
    std::array<Tick, kSlots> m_Ticks{};
    std::uint32_t m_Newest = 0; ///< newest tick received
    std::uint32_t m_Next = 0;   ///< tick handed to the fighter next; 0 until steering starts
    std::uint32_t m_Applied = 0; ///< tick handed to the fighter for its next physics step
    std::uint32_t m_Moved = 0;   ///< tick the last physics step used
    engine::Vec2 m_Last{0.0f};
    bool m_Boost = false;
    double m_Tokens = kBurst;
    double m_TokensAt = 0.0;
    std::uint64_t m_Ignored = 0;
    int m_Handler = 0;
};

} // namespace game
