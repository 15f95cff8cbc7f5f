// FriendsInvite: the room code a link (?room=CODE) or --room CODE brings, held until the friends'
// lobby takes it. The main menu opens the lobby while one is waiting.
#pragma once

#include "engine/core/system.h"

#include <optional>
#include <string>
#include <utility>

namespace engine {
class Engine;
}

namespace game {

class FriendsInvite : public engine::EngineSystem {
public:
    static FriendsInvite& Of(engine::Engine& engine);
    /// `createIfMissing` makes the room under that code when none exists (the headless runner's way).
    void Set(std::string code, bool createIfMissing = false);
    bool Pending() const { return !m_Code.empty(); }
    /// The invitation (code, createIfMissing), once: it is cleared as it is taken.
    std::optional<std::pair<std::string, bool>> Take();

private:
    std::string m_Code;
    bool m_Create = false;
};

} // namespace game
