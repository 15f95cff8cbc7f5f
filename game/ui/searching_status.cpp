// The searching screen's words (see searching_status.h).
#include "game/ui/searching_status.h"

#include "engine/core/engine.h"
#include "engine/ui/text.h"
#include "game/netview/net_session.h"

namespace game {

// Polls the room state each frame but rewrites the widgets only when it differs from m_Searching,
// so leaving a room brings the connecting words back.
void SearchingStatus::OnFrameTick() {
    const bool inRoom = net::NetSession::Of(GetEngine()).InRoom();
    if (inRoom != m_Searching)
        Show(inRoom);
}

void SearchingStatus::Show(bool searching) {
    // Recorded even if a widget below is missing; one bound later keeps its old look until the
    // room state next changes.
    m_Searching = searching;
    if (engine::ui::Text* text = heading.Get())
        text->SetText(searching ? kSearching : kConnecting);
    if (engine::ui::Text* text = message.Get())
        text->SetText(searching ? kSearchingMessage : kConnectingMessage);
    if (engine::SceneObject* shown = count.Get())
        shown->SetActive(searching);
}

} // namespace game
