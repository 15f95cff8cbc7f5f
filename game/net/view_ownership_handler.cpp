// Ownership requests and their log lines.
#include "game/net/view_ownership_handler.h"

#include "engine/core/log.h"
#include "engine/core/object.h"

#include <string>

namespace game {

// Asks for ownership of a view this client does not hold and logs what the ownership callbacks
// report.
void ViewOwnershipHandler::Request() {
    auto* view = Object().GetComponent<net::NetworkView>();
    if (!view || view->IsMine())
        return;
    // IsMine is read afresh on each call, so the two lines show ownership just before and just
    // after the request.
    const auto line = [&] {
        engine::LogInfo(Object().Name() + " Request " + (view->IsMine() ? "True" : "False"));
    };
    line();
    view->RequestOwnership();
    line();
}

void ViewOwnershipHandler::OnOwnershipRequest(net::NetworkView& view, netservice::PlayerId requester) {
    engine::LogInfo(Object().Name() + " OnOwnershipRequest(): Player " + std::to_string(requester) +
                    " requests ownership of: " + std::to_string(view.ViewID()) + ".");
}

// NetSession sets the new owner on the view before it calls this, so the previous owner has to
// come from the argument.
void ViewOwnershipHandler::OnOwnershipTransferred(net::NetworkView& view, netservice::PlayerId newOwner,
                                                  netservice::PlayerId oldOwner) {
    engine::LogInfo(Object().Name() + " OnOwnershipTransfered() view " + std::to_string(view.ViewID()));
    engine::LogInfo(Object().Name() + " OnOwnershipTransfered() new owner " + std::to_string(newOwner));
    engine::LogInfo(Object().Name() + " OnOwnershipTransfered() old owner " + std::to_string(oldOwner));
}

} // namespace game
