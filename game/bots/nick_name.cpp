// Fighter nicknames.
#include "game/bots/nick_name.h"

#include "engine/core/engine.h"
#include "game/bots/nick_names_list.h"
#include "game/match/match.h"
#include "game/netview/net_checks.h"
#include "game/netview/network_view.h"

namespace game {

NickName::NickName() : nickNames(NickNamesList()) {}

void NickName::Rename(const std::string& name) {
    Object().SetName(name);
    if (Match* match = Match::Of(GetEngine()))
        match->NameFighter(Object(), name);
}

void NickName::OnFirstTick() {
    // Only a player's fighter of a match the director started against bots.
    const Match* match = Match::Of(GetEngine());
    if (!isBot && match && match->Mode() == PlayMode::Singleplayer && match->ModeChosen())
        Rename(GetRandom());
}

std::string NickName::GetRandom() {
    return nickNames[static_cast<size_t>(
        GetEngine().GetRandom().Range(0, static_cast<int>(nickNames.size())))];
}

void NickName::OnCreate() {
    auto* view = Object().GetComponent<net::NetworkView>();
    if (!view)
        return;
    engine::Ref<NickName> self(*this);
    // A nickname from a peer names an object and a label: it is cut and cleaned first.
    view->RegisterRpc(kNickChangeCall, *this, net::RpcPolicy::OwnerOnly,
                      [self](const netservice::Values& args, const net::RpcInfo&) {
                          const std::string* name = net::Arg<std::string>(args, 0);
                          const std::int32_t* id = net::Arg<std::int32_t>(args, 1);
                          if (self && name && id)
                              self->OnNickChange(net::CleanNickname(*name), *id);
                      });
}

void NickName::SetMyNameRandomly() {
    Rename(GetRandom());
}

void NickName::SetMyNameAndNotifyRemote(const std::string& newName) {
    // The room sees the name as every peer would clean it.
    const std::string name = net::CleanNickname(newName);
    Rename(name);
    OnNickChange(name, kLocalCallId);
}

void NickName::SetMyNameRandomlyAndNotifyRemote() {
    const std::string name = GetRandom();
    Rename(name);
    OnNickChange(name, kLocalCallId);
}

void NickName::OnNickChange(const std::string& s, int32_t id) {
    // Without a room this client owns every fighter: the name was set by the caller and there is
    // nobody to tell (the view sends nothing then).
    auto* view = Object().GetComponent<net::NetworkView>();
    if (!view)
        return;
    if (view->IsMine()) {
        view->Rpc(kNickChangeCall, netservice::RpcTarget::Others, true, {s, view->ViewID()});
        return;
    }
    if (id != kLocalCallId && id == view->ViewID())
        SetRemoteNick(s);
}

void NickName::SetRemoteNick(const std::string& s) {
    Rename(s);
}

} // namespace game
