// ViewOwnershipHandler: asks the relay for ownership of its object's network view and logs the
// ownership requests and transfers it hears of. It grants nothing itself: the view's ownership
// option decides.
#pragma once

#include "engine/core/component.h"
#include "game/netview/network_view.h"

namespace game {

class ViewOwnershipHandler : public engine::Component, public net::OwnershipCallbacks {
public:
    void Request();
    void OnOwnershipRequest(net::NetworkView& view, netservice::PlayerId requester) override;
    void OnOwnershipTransferred(net::NetworkView& view, netservice::PlayerId newOwner,
                                netservice::PlayerId oldOwner) override;
};

} // namespace game
