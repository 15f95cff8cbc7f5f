// Who wins a match played in a room.
#include "game/match/room_verdict.h"

#include "game/match/match_tuning.h"

#include <vector>

namespace game {

// Decides a room match from the roster and the clock. Claim stores a claimant with a deadline;
// Decide judges that claim first, then goes by how many fighters are alive. Both need the same
// clock, because stored times are compared with a later `now`.
void RoomVerdict::Claim(engine::SceneObject& claimant, double now) {
    // A newer claim replaces a pending one; each is judged on its own grace.
    m_Claimant = claimant;
    m_ClaimDeadline = now + match_tuning::kClaimGrace;
}

RoomVerdict::Outcome RoomVerdict::Decide(const Roster& roster, double now, const MovedHere& movedHere) {
    Outcome out;
    std::vector<engine::SceneObject*> alive;
    for (const RosterEntry& entry : roster)
        if (entry.alive && entry.fighter)
            alive.push_back(entry.fighter.Get());

    // The deadline alone keeps a claim pending when its object has gone, so it is still reported
    // and cleared.
    if (m_ClaimDeadline > 0.0 || m_Claimant) {
        engine::SceneObject* claimant = m_Claimant.Get();
        const RosterEntry* entry = claimant ? roster.Find(*claimant) : nullptr;
        if (!entry || !entry->alive) {
            out.ignoredClaim = "its fighter is out here";
        } else if (alive.size() == 1 && alive[0] == claimant) {
            out.decision = Decision::Crown;
            out.winner = claimant;
        } else if (now >= m_ClaimDeadline) {
            // The claimant is itself in `alive` and is not alone there, so the size is at least 2;
            // three standing fighters give "2 other fighters".
            out.ignoredClaim = std::to_string(alive.size() - 1) + " other fighters still stand here";
        }
        if (out.decision == Decision::Crown || !out.ignoredClaim.empty()) {
            m_Claimant = nullptr;
            m_ClaimDeadline = 0.0;
        }
        if (out.decision == Decision::Crown)
            return out;
    }

    if (alive.empty()) {
        out.decision = Decision::Draw;
        return out;
    }
    if (alive.size() > 1) {
        // Forgetting the lone fighter makes its wait start afresh if only one is left again.
        m_Lone = nullptr;
        return out;
    }
    engine::SceneObject* last = alive[0];
    if (movedHere(*last)) {
        out.decision = Decision::Crown;
        out.winner = last;
        return out;
    }
    if (m_Lone.Get() != last) {
        m_Lone = last;
        m_LoneSince = now;
    }
    if (now >= m_LoneSince + match_tuning::kClaimWait) {
        out.decision = Decision::Crown;
        out.winner = last;
    }
    return out;
}

} // namespace game
