// The menu scenes and the models only the menus show.
#pragma once

namespace engine {
class Engine;
}

namespace content::menus {

/// Template paths of the store's boost models, in boost order.
inline constexpr const char* kBoostModels[] = {"Boosts/Rocket", "Boosts/PowerPunch"};

void RegisterBoostModels(engine::Engine& engine);
void RegisterMainScene(engine::Engine& engine);
void RegisterShopScene(engine::Engine& engine);
void RegisterCharacterScene(engine::Engine& engine);
void RegisterPlaygroundScene(engine::Engine& engine);
void RegisterOptionsScene(engine::Engine& engine);
void RegisterNoConnectionScene(engine::Engine& engine);
void RegisterSearchingPlayersScene(engine::Engine& engine);
void RegisterFriendsLobbyScene(engine::Engine& engine);

} // namespace content::menus
