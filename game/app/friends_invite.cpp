// The waiting invitation to a friends' room.
#include "game/app/friends_invite.h"

#include "engine/core/engine.h"

namespace game {

FriendsInvite& FriendsInvite::Of(engine::Engine& engine) {
    if (FriendsInvite* invite = engine.GetSystem<FriendsInvite>())
        return *invite;
    return engine.AddSystem<FriendsInvite>();
}

// A later call replaces an invitation not yet taken, and an empty code leaves nothing pending.
void FriendsInvite::Set(std::string code, bool createIfMissing) {
    m_Code = std::move(code);
    m_Create = createIfMissing;
}

std::optional<std::pair<std::string, bool>> FriendsInvite::Take() {
    if (m_Code.empty())
        return std::nullopt;
    std::pair<std::string, bool> out{std::move(m_Code), m_Create};
    // A moved-from string has unspecified contents, so this clear is what guarantees that
    // Pending() turns false and a second Take() returns nothing.
    m_Code.clear();
    m_Create = false;
    return out;
}

} // namespace game
