// Who wins a match played in a room. Every client's referee decides from what it sees itself,
// and a member's word ("Victory") counts only where it agrees with that:
//
//  - A fighter is out here when it drowned here, for the fighters this client moves (its own, the
//    bots it controls), or when its owner announced its death, for everyone else's: a copy shown
//    here a little in the past never drowns by itself.
//  - A fighter this client moves wins when it is the last one alive here; this client then claims
//    the victory to the room ("Victory" and the property "finished").
//  - Another client's fighter wins here on its owner's claim, honoured when that fighter is not
//    out here and every other fighter is out here, at once or within kClaimGrace seconds of the
//    claim (the others' owners' announcements may arrive a moment after it). A claim that does
//    not come true so is logged and ignored; so is every claim once the match has its winner.
//  - The last fighter alive here that another client moves is crowned without a claim after
//    kClaimWait seconds, so that a lost or withheld claim does not hold the match up.
//  - Nobody left alive here and no winner: a draw, back to the menu, as in single-player.
//
// Honest owners never claim two fighters: owner 1 claims W1 while W1 stands, after W2's death
// announcement, which owner 2 sent when W2 fell; owner 2 would have to claim W2 while W2 stood,
// after W1's announcement, sent when W1 fell, after W1's claim. Each claim would come before the
// other. Two last fighters that fall about together on their owners' clients (each before the
// other's announcement arrives) bring no claim at all: every client then counts nobody alive, a
// draw everywhere. A late crowning without a claim happens only when the fighter still stands
// here kClaimWait seconds on, long after any announcement of its fall would have come.
#pragma once

#include "engine/core/object.h"
#include "game/match/roster.h"

#include <functional>
#include <string>

namespace game {

class RoomVerdict {
public:
    enum class Decision { None, Crown, Draw };
    struct Outcome {
        Decision decision = Decision::None;
        engine::SceneObject* winner = nullptr;
        /// Why a claim was set aside now ("" when none was).
        std::string ignoredClaim;
    };
    /// Which fighters this client moves.
    using MovedHere = std::function<bool(const engine::SceneObject&)>;

    /// The owner of `claimant` claimed its victory; `now` in seconds of the match's clock.
    void Claim(engine::SceneObject& claimant, double now);
    /// What the referee does at `now` with the fighters of `roster` as they stand here.
    Outcome Decide(const Roster& roster, double now, const MovedHere& movedHere);
    /// True while a claim or the last fighter's owner is waited for (the referee asks again).
    bool Waiting() const { return m_ClaimDeadline > 0.0 || m_Lone; }

private:
    engine::ObjectRef m_Claimant;
    double m_ClaimDeadline = 0.0;
    engine::ObjectRef m_Lone;
    double m_LoneSince = 0.0;
};

} // namespace game
