// The roster of a match.
#include "game/match/roster.h"

#include <algorithm>

namespace game {

// Keeps the fighters in one vector and tells listeners of `changed` about additions, removals and
// edits made through the setters. Those go through Change, which finds the entry by its object and
// raises the event after the edit. Entries live inside the vector, so a pointer or reference to
// one must not be kept across a later Add, Remove or Prune.
RosterEntry& Roster::Add(engine::SceneObject& fighter, bool bot) {
    if (RosterEntry* known = Find(fighter))
        return *known;
    RosterEntry& entry = m_Entries.emplace_back();
    entry.fighter = &fighter;
    entry.nickname = fighter.Name();
    entry.bot = bot;
    changed.Raise(entry);
    return m_Entries.back();
}

bool Roster::Remove(const engine::SceneObject& fighter) {
    const auto it = std::find_if(m_Entries.begin(), m_Entries.end(),
                                 [&](const RosterEntry& e) { return e.fighter.Id() == fighter.Slot(); });
    if (it == m_Entries.end())
        return false;
    // Copied first because erase moves later entries down, and listeners must get the removed
    // entry, not its successor.
    const RosterEntry gone = *it;
    m_Entries.erase(it);
    changed.Raise(gone);
    return true;
}

// Raises no event, unlike Remove. The result is the difference in size: five entries cut to three
// return 2.
int Roster::Prune() {
    const size_t before = m_Entries.size();
    std::erase_if(m_Entries, [](const RosterEntry& e) { return !e.fighter; });
    return static_cast<int>(before - m_Entries.size());
}

RosterEntry* Roster::Find(const engine::SceneObject& fighter) {
    for (RosterEntry& e : m_Entries)
        if (e.fighter.Get() == &fighter)
            return &e;
    return nullptr;
}

const RosterEntry* Roster::Find(const engine::SceneObject& fighter) const {
    return const_cast<Roster*>(this)->Find(fighter);
}

const RosterEntry* Roster::Own() const {
    for (const RosterEntry& e : m_Entries)
        if (e.own)
            return &e;
    return nullptr;
}

int Roster::AliveCount() const {
    return static_cast<int>(std::count_if(m_Entries.begin(), m_Entries.end(),
                                          [](const RosterEntry& e) { return e.fighter && e.alive; }));
}

// An unlisted fighter is passed over without an event, so Add must come before any setter.
template <typename F> void Roster::Change(const engine::SceneObject& fighter, F&& change) {
    if (RosterEntry* e = Find(fighter)) {
        change(*e);
        changed.Raise(*e);
    }
}

void Roster::SetNickname(const engine::SceneObject& fighter, std::string nickname) {
    Change(fighter, [&](RosterEntry& e) { e.nickname = std::move(nickname); });
}

void Roster::SetLook(const engine::SceneObject& fighter, std::string look) {
    Change(fighter, [&](RosterEntry& e) { e.look = std::move(look); });
}

void Roster::SetKills(const engine::SceneObject& fighter, int kills, float size) {
    Change(fighter, [&](RosterEntry& e) {
        e.kills = kills;
        e.size = size;
    });
}

void Roster::SetAlive(const engine::SceneObject& fighter, bool alive) {
    Change(fighter, [&](RosterEntry& e) { e.alive = alive; });
}

// Clears the flag everywhere first, because Own() returns the first entry that has it; only the
// newly marked entry raises `changed`.
void Roster::SetOwn(const engine::SceneObject& fighter) {
    for (RosterEntry& e : m_Entries)
        e.own = false;
    Change(fighter, [](RosterEntry& e) { e.own = true; });
}

} // namespace game
