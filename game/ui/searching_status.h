// What the searching screen says while the player goes online: "CONNECTING..." (and no player
// count) until this client is in a room of the relay, then "SEARCHING PLAYERS" with the count the
// matchmaking manager keeps. A relay that is down never shows a search that is not running.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine::ui {
class Text;
}

namespace game {

class SearchingStatus : public engine::Component {
public:
    static constexpr const char* kConnecting = "CONNECTING...";
    static constexpr const char* kConnectingMessage = "Reaching the game server...";
    static constexpr const char* kSearching = "SEARCHING PLAYERS";
    static constexpr const char* kSearchingMessage = "Looking for other players to bump off the island...";

    engine::Ref<engine::ui::Text> heading;
    engine::Ref<engine::ui::Text> message;
    /// The "n / 4" count, shown only while searching.
    engine::ObjectRef count;

    /// Whether the screen says it is searching (this client is in a room).
    bool Searching() const { return m_Searching; }

    void OnFirstTick() override { Show(false); }
    void OnFrameTick() override;

private:
    void Show(bool searching);
    bool m_Searching = false;
};

} // namespace game
