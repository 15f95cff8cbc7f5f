// Fighter nicknames.
#include "game/bots/nick_name.h"

#include "engine/core/engine.h"
#include "game/bots/nick_names_list.h"
#include "game/match/match_services.h"

namespace game {

NickName::NickName() : nickNames(NickNamesList()) {}

void NickName::OnFirstTick() {
    if (!isBot && match::IsSingleplayer())
        Object().SetName(GetRandom());
}

std::string NickName::GetRandom() {
    return nickNames[static_cast<size_t>(
        GetEngine().GetRandom().Range(0, static_cast<int>(nickNames.size())))];
}

void NickName::SetMyNameRandomly() {
    Object().SetName(GetRandom());
}

void NickName::SetMyNameAndNotifyRemote(const std::string& newName) {
    Object().SetName(newName);
    OnNickChange(newName, kLocalCallId);
}

void NickName::SetMyNameRandomlyAndNotifyRemote() {
    const std::string name = GetRandom();
    Object().SetName(name);
    OnNickChange(name, kLocalCallId);
}

void NickName::OnNickChange(const std::string& /*s*/, int32_t /*id*/) {
    // Without a room this client owns every fighter: the name was set by the caller and there is
    // nobody to tell. The room's side of the call arrives with the multiplayer scene.
}

void NickName::SetRemoteNick(const std::string& s) {
    Object().SetName(s);
}

} // namespace game
