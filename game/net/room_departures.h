// RoomDepartures: what the others of a room see when a player goes. A player who leaves, or drops
// (its connection stops answering), is named in a short notice ("ANNA left") and its fighter is
// out of the match at once: the copy goes from this arena and the referee counts again. A drop is
// noticed here as soon as the fighter's state stream has been silent for kSilentSeconds, long
// before the relay gives the player up; nothing changes once the match is decided, when everyone
// leaves in turn.
#pragma once

#include "engine/core/component.h"
#include "netservice/wire/types.h"

#include <map>
#include <string>

namespace game {

class RoomDepartures : public engine::Component {
public:
    /// Seconds without a state sample after which another player's fighter counts as dropped
    /// (its owner streams 20 samples a second).
    static constexpr double kSilentSeconds = 2.0;
    static constexpr const char* kLeftText = " left";
    static constexpr const char* kDroppedText = " dropped out";

    void OnFirstTick() override;
    void OnFrameTick() override;
    void OnDestroy() override;

private:
    void Departed(netservice::PlayerId player, const char* what);
    /// Takes the copy of another player's fighter out of the match here.
    void TakeOut(engine::SceneObject& fighter);
    bool MatchDecided() const;

    /// The nickname of each other player's fighter, by owner: a leaver's fighter is gone before
    /// the room says who left.
    std::map<netservice::PlayerId, std::string> m_Names;
    std::map<netservice::PlayerId, bool> m_Told;
    int m_Handlers[2] = {};
};

} // namespace game
