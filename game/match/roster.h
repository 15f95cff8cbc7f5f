// The roster of a match: one entry per fighter, player or bot, with what the screens and the
// referee show and decide by: nickname, look, kills, bump size, alive or out, and whether it is
// this client's own fighter. The fighters' parts write their entry as things happen (a name set, a
// look put on, a kill credited, a fall); labels, end screens, runners and the referee read it and
// may listen to `changed`.
#pragma once

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/match/match_tuning.h"

#include <string>
#include <vector>

namespace game {

struct RosterEntry {
    engine::ObjectRef fighter;
    /// The name shown over the fighter and on the scoreboard.
    std::string nickname;
    /// The fighter model's template name ("" until a look is put on).
    std::string look;
    int kills = 0;
    /// The bump size: the start size plus the size of every victim.
    float size = match_tuning::kStartSize;
    bool alive = true;
    bool own = false;
    bool bot = false;
};

class Roster {
public:
    using Entries = std::vector<RosterEntry>;

    /// Raised after an entry came, changed or went (for a removal, with the entry as it was).
    engine::Event<const RosterEntry&> changed;

    /// Lists `fighter` (its nickname starts as the object's name); an already listed fighter keeps
    /// its entry. Returns the entry.
    RosterEntry& Add(engine::SceneObject& fighter, bool bot);
    /// Takes `fighter` off the roster; true when it was listed.
    bool Remove(const engine::SceneObject& fighter);
    /// Drops the entries whose fighter no longer exists; returns how many went.
    int Prune();

    RosterEntry* Find(const engine::SceneObject& fighter);
    const RosterEntry* Find(const engine::SceneObject& fighter) const;
    /// This client's own fighter, or null.
    const RosterEntry* Own() const;
    /// How many listed fighters still exist and are alive.
    int AliveCount() const;

    void SetNickname(const engine::SceneObject& fighter, std::string nickname);
    void SetLook(const engine::SceneObject& fighter, std::string look);
    void SetKills(const engine::SceneObject& fighter, int kills, float size);
    void SetAlive(const engine::SceneObject& fighter, bool alive);
    /// Marks `fighter` as this client's own (and no other entry).
    void SetOwn(const engine::SceneObject& fighter);

    size_t size() const { return m_Entries.size(); }
    bool empty() const { return m_Entries.empty(); }
    const RosterEntry& operator[](size_t i) const { return m_Entries[i]; }
    Entries::const_iterator begin() const { return m_Entries.begin(); }
    Entries::const_iterator end() const { return m_Entries.end(); }

private:
    template <typename F> void Change(const engine::SceneObject& fighter, F&& change);
    Entries m_Entries;
};

} // namespace game
