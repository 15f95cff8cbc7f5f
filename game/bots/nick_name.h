// A fighter's nickname: a random entry of the built-in list, or the player's chosen nickname in a
// room, announced to the other clients there. It names the fighter's scene object and its entry on
// the match's roster.
#pragma once

#include "engine/core/component.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace game {

class NickName : public engine::Component {
public:
    /// Marks a call made on this client rather than one that arrived from the room.
    static constexpr int32_t kLocalCallId = std::numeric_limits<int32_t>::min();
    static constexpr const char* kNickChangeCall = "OnNickChange";

    bool isBot = false;
    /// The built-in list (shared, never copied).
    const std::vector<std::string>& nickNames;

    NickName();

    void OnCreate() override;
    void OnFirstTick() override;
    std::string GetRandom();
    void SetMyNameRandomly();
    void SetMyNameAndNotifyRemote(const std::string& newName);
    void SetMyNameRandomlyAndNotifyRemote();
    void OnNickChange(const std::string& s, int32_t id);
    void SetRemoteNick(const std::string& s);

private:
    /// Names the object and the fighter's roster entry.
    void Rename(const std::string& name);
};

} // namespace game
