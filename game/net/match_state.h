// MatchState: the host's word on every fighter of a hosted room, one state-stream sample for the
// whole match (a room object the host makes at the start). Each sample packs, per fighter, its
// view id, position, heading, scale, kills and flags in a dozen bytes, and for a player's fighter
// also the player's tick it last moved with, its velocity and speed cap, which that player's
// prediction is corrected with. Other clients feed the positions to each copy's interpolation
// and the kills and scale to its stats: every screen shows the host's sizes and counts.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/netview/network_view.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class MatchState : public engine::Component, public net::StreamObserver {
public:
    static constexpr const char* kTemplate = "MatchState";

    /// One fighter as the sample carries it.
    struct Entry {
        netservice::ViewId view = netservice::kNoView;
        engine::Vec3 position{0.0f};
        float yaw = 0.0f; ///< radians, 0 facing +z
        float scale = 1.0f;
        int kills = 0;
        bool alive = true;
        bool boostSpent = false;
        bool player = false; ///< a player's fighter: the three below are set
        std::uint16_t tick = 0;
        engine::Vec3 velocity{0.0f};
        float vMax = 0.0f;
    };

    /// Packs and unpacks entries (the unpacking stops at the first entry that does not fit).
    static std::string Pack(const std::vector<Entry>& entries);
    static std::vector<Entry> Unpack(const std::string& bytes);

    void OnCreate() override;
    void OnStreamWrite(netservice::StreamWriter& out) override;
    void OnStreamRead(netservice::StreamReader& in, double sendTime) override;

    /// The host: the entries of the match's fighters as they stand now.
    std::vector<Entry> Capture();
    /// A client: puts one sample's entries onto the fighters here.
    void Apply(const std::vector<Entry>& entries, double sendTime);
};

} // namespace game
