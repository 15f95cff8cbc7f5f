// The winner rule of a room's match, step by step over a roster of three fighters: the one this
// client moves ("own"), and two moved elsewhere ("x", "y"); claims come from their owners.
#include "game/match/match_tuning.h"
#include "game/match/room_verdict.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using game::RoomVerdict;
using Decision = RoomVerdict::Decision;
// The steps take their times from the tuning values, so the boundaries move with them: a claim
// made at 1.0 can still come true at 1.0 + kGrace - 0.1 and is set aside at 1.0 + kGrace exactly.
// The grace case also falls at 1.5 before its last step, so its times stay in order only while
// kGrace is above 0.6.
constexpr double kGrace = game::match_tuning::kClaimGrace;
// The wait runs from the fall that leaves one fighter: y goes out at 1.1, so x is still uncrowned
// at 1.1 + kWait - 0.1 and crowned at 1.1 + kWait.
constexpr double kWait = game::match_tuning::kClaimWait;

/// One step: at `time`, fighter `falls` goes out or `claims` is claimed ("" for neither); then
/// the verdict is asked, and gives `decision` (crowning `winner`) and sets a claim aside or not.
struct Step {
    double time;
    std::string falls, claims;
    Decision decision;
    std::string winner;
    // True only for the step at which the claim is dropped; the steps after it expect false, so a
    // dropped claim is reported once.
    bool ignored = false;
};

struct VerdictCase {
    const char* what;
    std::vector<Step> steps;
};

TEST(RoomVerdict, CrownsOnlyWhatThisClientSeesAndClaimsThatComeTrue) {
    const VerdictCase cases[] = {
        {"the own fighter last alive here wins at once",
         {{1.0, "x", "", Decision::None, ""}, {2.0, "y", "", Decision::Crown, "own"}}},
        {"a claim for a fighter with the others out here is honoured at once",
         {{1.0, "own", "", Decision::None, ""},
          {1.1, "y", "", Decision::None, ""},
          {1.2, "", "x", Decision::Crown, "x"}}},
        {"a claim comes true when the others go out within the grace",
         {{1.0, "", "x", Decision::None, ""},
          {1.5, "own", "", Decision::None, ""},
          {1.0 + kGrace - 0.1, "y", "", Decision::Crown, "x"}}},
        {"a claim while others stand beyond the grace is ignored, and crowns nothing later",
         {{1.0, "", "x", Decision::None, ""},
          {1.0 + kGrace, "", "", Decision::None, "", true},
          {1.0 + kGrace + 1.0, "own", "", Decision::None, ""},
          {1.0 + kGrace + 1.5, "y", "", Decision::None, ""}}},
        {"a claim for a fighter out here is ignored",
         {{1.0, "x", "", Decision::None, ""}, {1.1, "", "x", Decision::None, "", true}}},
        {"another client's last fighter waits for its owner's claim, then is crowned anyway",
         {{1.0, "own", "", Decision::None, ""},
          {1.1, "y", "", Decision::None, ""},
          {1.1 + kWait - 0.1, "", "", Decision::None, ""},
          {1.1 + kWait, "", "", Decision::Crown, "x"}}},
        {"nobody left alive is a draw",
         {{1.0, "own", "", Decision::None, ""},
          {1.1, "x", "", Decision::None, ""},
          {1.2, "y", "", Decision::Draw, ""}}},
        {"a claimant that goes out before the others is set aside",
         {{1.0, "own", "", Decision::None, ""},
          {1.1, "", "x", Decision::None, ""},
          {1.2, "x", "", Decision::None, "", true}}},
    };
    for (const VerdictCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new engine, roster and verdict, because a verdict carries claims and
        // waiting times from one step to the next.
        test::Harness h;
        game::Roster roster;
        std::map<std::string, engine::SceneObject*> fighters;
        for (const char* name : {"own", "x", "y"})
            roster.Add(*(fighters[name] = &h.engine.CreateObject(name)), false);
        RoomVerdict verdict;
        // Decides by address which fighter needs no claim: "own" is crowned as soon as it is last,
        // while "x" needs a claim or the full wait.
        const auto movedHere = [&](const engine::SceneObject& f) { return &f == fighters["own"]; };
        for (const Step& s : c.steps) {
            SCOPED_TRACE("at " + std::to_string(s.time));
            if (!s.falls.empty())
                roster.SetAlive(*fighters[s.falls], false);
            if (!s.claims.empty())
                verdict.Claim(*fighters[s.claims], s.time);
            // Asked at every step, even when nothing happened. SetAlive takes no time, so the
            // verdict can date a fall only by the call that follows it.
            const RoomVerdict::Outcome out = verdict.Decide(roster, s.time, movedHere);
            EXPECT_EQ(out.decision, s.decision);
            // None and Draw must both leave the winner null.
            EXPECT_EQ(out.winner, s.winner.empty() ? nullptr : fighters[s.winner]);
            EXPECT_EQ(!out.ignoredClaim.empty(), s.ignored) << out.ignoredClaim;
        }
    }
}

} // namespace
