// The bot spawner and enemy registry.
#include "game/bots/bots_manager.h"

#include "engine/core/engine.h"
#include "game/match/scene_controller.h"
#include "game/netview/net_session.h"

#include <limits>

namespace game {

void BotsManager::OnFirstTick() {
    // The registry and the template are ready from construction: the single-player start may ask
    // for bots in the same frame as this first tick.
    sceneController = GetEngine().FindObjectOfType<SceneController>();
}

void BotsManager::Initialize(int count) {
    CreateBots(count);
}

void BotsManager::CreateBots(int count) {
    engine::Engine& eng = GetEngine();
    for (int i = 0; i < count; ++i) {
        engine::SceneObject* bot = eng.Instantiate(botTemplate);
        if (!bot)
            continue;
        if (static_cast<size_t>(i) < waypoints.size() && waypoints[static_cast<size_t>(i)]) {
            const engine::Vec3 p = waypoints[static_cast<size_t>(i)]->Position();
            bot->SetPosition({p.x, 0.0f, p.z});
        }
        enemies.emplace_back(*bot);
    }
}

void BotsManager::Initialize(const std::string& /*roomName*/, const netservice::RoomOptions& /*room*/,
                             int count) {
    net::NetSession& session = net::NetSession::Of(GetEngine());
    if (session.IsMasterClient())
        CreateNetworkBots(count);
}

void BotsManager::CreateNetworkBots(int count) {
    net::NetSession& session = net::NetSession::Of(GetEngine());
    const netservice::Values data{
        netservice::Value::Array({netservice::Value("BotAndData" + std::to_string(Object().InstanceId()))})};
    for (int i = 0; i < count; ++i) {
        // Made at its waypoint: every peer builds its copy where the creation says, and a copy at
        // the origin would stand on the master's fighter until the first sample.
        engine::Vec3 place(0.0f);
        if (static_cast<size_t>(i) < waypoints.size() && waypoints[static_cast<size_t>(i)]) {
            const engine::Vec3 p = waypoints[static_cast<size_t>(i)]->Position();
            place = {p.x, 0.0f, p.z};
        }
        // Room objects stay with the room's host, which moves them.
        engine::SceneObject* bot = session.InstantiateRoomObject(
            kNetworkBotTemplate, place, engine::IdentityQuat(), data, netservice::OwnershipOption::Fixed);
        if (!bot)
            continue;
        bot->SetName(kNetworkBotTemplate);
        bot->SetPosition(place);
        enemies.emplace_back(*bot);
    }
}

void BotsManager::UpdateEnemyList() {
    if (!sceneController)
        sceneController = GetEngine().FindObjectOfType<SceneController>();
    StartRoutine(UpdateEnemyList_delayed());
}

engine::Routine BotsManager::UpdateEnemyList_delayed() {
    co_await engine::EndOfFrame{};
    std::erase_if(enemies, [](const engine::ObjectRef& e) { return !e; });
    if (SceneController* referee = sceneController.Get())
        referee->OnCharacterDead();
}

engine::SceneObject* BotsManager::GetMyClosestEnemy(const engine::SceneObject& me) const {
    engine::SceneObject* result = nullptr;
    float best = std::numeric_limits<float>::infinity();
    const engine::Vec3 mine = me.Position();
    for (const engine::ObjectRef& entry : enemies) {
        engine::SceneObject* e = entry.Get();
        if (!e || e == &me)
            continue;
        const engine::Vec3 d = e->Position() - mine;
        const float sq = d.x * d.x + d.y * d.y + d.z * d.z;
        if (sq < best) {
            best = sq;
            result = e;
        }
    }
    return result;
}

} // namespace game
