// The match of one arena.
#include "game/match/match.h"

#include "engine/core/engine.h"
#include "game/app/game.h"
#include "game/match/net_rules.h"
#include "game/match/scene_controller.h"
#include "game/netview/net_checks.h"
#include "game/netview/network_view.h"
#include "game/progression/inventory.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace game {

// Ties an arena's object to its engine and settles the name each fighter shows. Make reuses or
// adds the component, which on creation puts itself in the engine's local slot that Of reads and
// takes its play mode from the Game instance. In a room, NameFighter records the name a fighter
// chose and ShowUniqueNames works out the shown names from those records. A fighter has to be on
// the roster before it is named, because NameFighter ignores one it cannot find.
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
    // A newer match may already have taken the slot, so only the match that still holds it clears
    // it.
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
    // The order matters: SetOwn and NameFighter need the roster entry, and NameFighter reads
    // m_OwnNickname in preference to the name passed to it.
    m_Fighters.Add(fighter, false);
    m_Fighters.SetOwn(fighter);
    m_OwnNickname = net::CleanNickname(nickname);
    if (!m_OwnNickname.empty())
        NameFighter(fighter, m_OwnNickname);
}

void Match::NameFighter(const engine::SceneObject& fighter, const std::string& name) {
    const RosterEntry* entry = m_Fighters.Find(fighter);
    if (!entry)
        return;
    const std::string chosen =
        entry->own && !m_OwnNickname.empty() ? m_OwnNickname : net::CleanNickname(name);
    if (!InRoom()) {
        m_Fighters.SetNickname(fighter, chosen);
        return;
    }
    // Entries whose fighter no longer exists go first, so the list does not grow as fighters
    // leave.
    std::erase_if(m_Chosen, [](const auto& c) { return !c.first; });
    std::string before;
    auto it = std::find_if(m_Chosen.begin(), m_Chosen.end(),
                           [&](const auto& c) { return c.first.Get() == &fighter; });
    if (it == m_Chosen.end()) {
        m_Chosen.emplace_back(engine::ObjectRef(const_cast<engine::SceneObject&>(fighter)), chosen);
    } else {
        before = it->second;
        it->second = chosen;
    }
    // The record has to be updated before this call, since ShowUniqueNames finds the holders of a
    // name in m_Chosen.
    ShowUniqueNames(chosen);
    if (!before.empty() && before != chosen)
        ShowUniqueNames(before); // a fighter that showed the old name with a suffix may lose it
}

void Match::ShowUniqueNames(const std::string& chosen) {
    std::vector<std::pair<std::int64_t, engine::SceneObject*>> holders;
    for (const auto& [fighter, name] : m_Chosen) {
        engine::SceneObject* object = fighter.Get();
        if (!object || name != chosen || !m_Fighters.Find(*object))
            continue;
        // A fighter without a view id gets the largest 64-bit value and sorts last, so it cannot
        // take the plain name from one that has an id.
        const net::NetworkView* view = match::ViewOf(*object);
        const std::int64_t order = view && view->ViewID() != netservice::kNoView
                                       ? static_cast<std::int64_t>(view->ViewID())
                                       : std::numeric_limits<std::int64_t>::max();
        holders.emplace_back(order, object);
    }
    // The stable sort keeps fighters without an id in the order they were named.
    std::stable_sort(holders.begin(), holders.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < holders.size(); ++i) {
        // Three fighters that chose ANNA, with view ids 5, 9 and 12, show as "ANNA", "ANNA 2" and
        // "ANNA 3".
        const std::string shown = i == 0 ? chosen : chosen + " " + std::to_string(i + 1);
        // A name that is already right is not set again.
        if (const RosterEntry* e = m_Fighters.Find(*holders[i].second); e && e->nickname != shown)
            m_Fighters.SetNickname(*holders[i].second, shown);
    }
}

} // namespace game
