// Registers the menu scenes and the models only the menus show.
#include "content/menus.h"
#include "menu_scenes.h"

namespace content {

void RegisterMenus(engine::Engine& engine) {
    menus::RegisterBoostModels(engine);
    menus::RegisterMainScene(engine);
    menus::RegisterShopScene(engine);
    menus::RegisterCharacterScene(engine);
    menus::RegisterPlaygroundScene(engine);
    menus::RegisterOptionsScene(engine);
    menus::RegisterNoConnectionScene(engine);
    menus::RegisterSearchingPlayersScene(engine);
    menus::RegisterFriendsLobbyScene(engine);
}

} // namespace content
