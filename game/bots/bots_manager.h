// The bot spawner and enemy registry on the arena's object "Scene": creates the bots of a match
// on the first waypoints, keeps the list of them, answers which other bot is closest, and after
// every death prunes the list at the end of the frame and asks the referee to count again.
#pragma once

#include "engine/core/object.h"
#include "game/match/enemy_registry.h"
#include "netservice/wire/types.h"

#include <string>
#include <vector>

namespace game {

class SceneController;

class BotsManager : public EnemyRegistry {
public:
    static constexpr const char* kBotTemplate = "Bot";
    static constexpr const char* kNetworkBotTemplate = "BotMP";

    /// Fixed points of the arena; bot i spawns at waypoint i, patrolling walks between them.
    std::vector<engine::ObjectRef> waypoints;
    /// Every bot of this match, in creation order; may hold destroyed entries until pruned.
    std::vector<engine::ObjectRef> enemies;
    /// Set at construction, so Initialize works even before the first tick.
    std::string botTemplate = kBotTemplate;
    engine::Ref<SceneController> sceneController;

    int EnemiesCount() const { return static_cast<int>(enemies.size()); }

    void OnFirstTick() override;
    /// Single-player: creates `count` bots.
    void Initialize(int count);
    void CreateBots(int count);
    /// Multiplayer: on the master client creates `count` networked bots; elsewhere nothing (the
    /// bots add themselves through AddBot). The room name and options are not used.
    void Initialize(const std::string& roomName, const netservice::RoomOptions& room, int count);
    void CreateNetworkBots(int count);
    void AddBot(engine::SceneObject& bot) { enemies.emplace_back(bot); }
    void UpdateEnemyList() override;
    engine::Routine UpdateEnemyList_delayed();
    engine::SceneObject* GetMyClosestEnemy(const engine::SceneObject& me) const;
};

} // namespace game
