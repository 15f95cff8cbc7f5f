// The match of one arena.
#include "game/match/match.h"

#include "engine/core/engine.h"
#include "game/app/game.h"
#include "game/match/net_rules.h"
#include "game/match/scene_controller.h"
#include "game/progression/inventory.h"

namespace game {

Match& Match::Make(engine::SceneObject& holder) {
    if (Match* match = holder.GetComponent<Match>())
        return *match;
    return holder.AddComponent<Match>();
}

namespace {
/// The engine's current match.
struct CurrentMatch {
    engine::Ref<Match> match;
};
} // namespace

Match* Match::Of(engine::Engine& engine) {
    return engine.Local<CurrentMatch>().match.Get();
}

void Match::OnDestroy() {
    engine::Ref<Match>& current = GetEngine().Local<CurrentMatch>().match;
    if (current.Get() == this)
        current = nullptr;
}

void Match::OnCreate() {
    GetEngine().Local<CurrentMatch>().match = this;
    const std::optional<PlayMode> chosen =
        Game::Instance ? PlayModeNamed(Game::Instance->ChosenSceneMode()) : std::nullopt;
    m_Mode = chosen.value_or(PlayMode::Singleplayer);
    m_ModeChosen = chosen.has_value();
}

net::NetSession* Match::Session() const {
    return InRoom() ? match::RoomSession(GetEngine()) : nullptr;
}

Inventory* Match::Rewards() const {
    return Inventory::Instance.Get();
}

SceneController* Match::Referee() const {
    return Object().GetComponent<SceneController>();
}

engine::SceneObject* Match::OwnFighter() const {
    const RosterEntry* own = m_Fighters.Own();
    return own ? own->fighter.Get() : nullptr;
}

void Match::SetOwnFighter(engine::SceneObject& fighter, const std::string& nickname) {
    m_Fighters.Add(fighter, false);
    m_Fighters.SetOwn(fighter);
    m_OwnNickname = nickname;
    if (!nickname.empty())
        m_Fighters.SetNickname(fighter, nickname);
}

void Match::NameFighter(const engine::SceneObject& fighter, const std::string& name) {
    const RosterEntry* entry = m_Fighters.Find(fighter);
    if (entry && entry->own && !m_OwnNickname.empty())
        return;
    m_Fighters.SetNickname(fighter, name);
}

} // namespace game
