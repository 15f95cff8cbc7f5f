// Bumps in a hosted room: the host's fighters touch and push each other as in single-player. A
// fighter grown by a kill pushes as hard online as the same bump does in a single-player world,
// and one contact between two fighters is one push on the host, whatever the number of games in
// the room (the players' games never push: their fighters do not touch there).
#include "room_games.h"

#include "../match/match_fixture.h"
#include "game/match/character.h"
#include "game/match/stats.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace roomgames;
using engine::Vec3;

/// The pushes started on every fighter of a game (or the host), by view.
std::map<netservice::ViewId, int> Pushes(engine::Engine& e) {
    std::map<netservice::ViewId, int> out;
    for (game::Bump* b : e.FindObjectsOfType<game::Bump>())
        if (auto* v = b->Object().GetComponent<NetworkView>())
            out[v->ViewID()] = b->pushesStarted;
    return out;
}

engine::physics::RigidBody* BodyOf(engine::SceneObject& o) {
    return o.GetComponent<engine::physics::RigidBody>();
}

class HostedBumps : public RoomGames {
protected:
    /// On the host, the fighter of `victim` stands still `gap` metres to the +x side of the
    /// fighter of `pusher`, both facing +z (so that no ramming rule applies), and they touch: in a
    /// part of the island no other fighter's spawn is near, so that neither rolls into a third.
    void PlaceSideBySide(engine::SceneObject& pusher, engine::SceneObject& victim, float gap) {
        const Vec3 at(0.3f, pusher.Position().y, -2.2f);
        for (engine::SceneObject* o : {&pusher, &victim}) {
            o->SetRotation(engine::IdentityQuat());
            BodyOf(*o)->SetVelocity(Vec3(0.0f));
        }
        pusher.SetPosition(at);
        victim.SetPosition(at + Vec3(gap, 0.0f, 0.0f));
    }
};

/// The push the victim takes from `pusherSize` in a single-player world without gravity: the same
/// two fighters as on the host, side by side and still. Its force and the victim's velocity change.
struct SingleplayerPush {
    Vec3 force{0.0f};
    Vec3 velocityChange{0.0f};
};
SingleplayerPush PushInASingleplayerWorld(float pusherSize, float gap) {
    matchtest::WorldFixture w;
    engine::SceneObject& pusher = w.Spawn("Player", {0.0f, 5.0f, 0.0f});
    engine::SceneObject& victim = w.Spawn("Player", {gap, 5.0f, 0.0f});
    w.h.Step(25); // a fighter is held kinematic for its first moments
    for (engine::SceneObject* o : {&pusher, &victim}) {
        o->GetComponent<game::Character>()->isWinner = true; // no drive or turning of its own
        BodyOf(*o)->SetVelocity(Vec3(0.0f));
        o->SetRotation(engine::IdentityQuat());
    }
    BodyOf(pusher)->SetKinematic(true);
    pusher.GetComponent<game::Bump>()->size = pusherSize;
    auto* bump = victim.GetComponent<game::Bump>();
    bump->lastVelocity = Vec3(0.0f);
    pusher.GetComponent<game::Bump>()->lastVelocity = Vec3(0.0f);
    const Vec3 before = BodyOf(victim)->Velocity();
    bump->HandleBump(pusher);
    return {bump->force, BodyOf(victim)->Velocity() - before};
}

TEST_F(HostedBumps, AFighterGrownByAKillPushesAsHardOnlineAsInSingleplayer) {
    ASSERT_NO_FATAL_FAILURE(MeetInArena(2));
    Client &a = *clients[0], &b = *clients[1];
    const netservice::ViewId aId = a.OwnView()->ViewID(), bId = b.OwnView()->ViewID();
    engine::SceneObject* pusher = HostCopy(a, aId);
    engine::SceneObject* victim = HostCopy(a, bId);
    ASSERT_TRUE(pusher && victim);
    // a's fighter has drowned a size-2 fighter: it is size 4 with one kill, on the host and, by
    // the host's snapshots, on every screen.
    {
        engine::EngineScope scope(*HostOf(a));
        pusher->GetComponent<game::Stats>()->AddKill(nullptr, game::match_tuning::kStartSize, 0);
    }
    const float grown = pusher->GetComponent<game::Bump>()->Size();
    ASSERT_FLOAT_EQ(grown, 2.0f * game::match_tuning::kStartSize);
    ASSERT_TRUE(Pump([&] {
        return All([&](Client& c) { return c.Copy(aId)->GetComponent<game::Stats>()->kills == 1; });
    }));
    for (auto& c : clients)
        EXPECT_NEAR(c->Copy(aId)->LocalScale().x, pusher->LocalScale().x, 1e-3f) << c->nick;

    // They stand apart on the host until the victim's own game has it there, then touch: the
    // victim takes the grown fighter's push there.
    const float gap = 1.2f;
    PlaceSideBySide(*pusher, *victim, gap + 1.0f);
    ASSERT_TRUE(PlayFor(0.5));
    ASSERT_LT(Distance(b.Own()->Position(), victim->Position()), 0.1f);
    pusher->SetPosition(victim->Position() - Vec3(gap, 0.0f, 0.0f));
    auto* bump = victim->GetComponent<game::Bump>();
    const int pushes = bump->pushesStarted;
    const Vec3 before = BodyOf(*victim)->Velocity();
    ASSERT_TRUE(Pump([&] { return bump->pushesStarted > pushes; }, 3000)) << "no contact on the host";
    const Vec3 change = BodyOf(*victim)->Velocity() - before;

    const SingleplayerPush single = PushInASingleplayerWorld(grown, gap);
    const SingleplayerPush small = PushInASingleplayerWorld(game::match_tuning::kStartSize, gap);
    ASSERT_GT(engine::Length(single.force), 1.5f * engine::Length(small.force))
        << "a grown fighter pushes harder";
    EXPECT_NEAR(engine::Length(bump->force), engine::Length(single.force),
                0.05f * engine::Length(single.force));
    EXPECT_GT(bump->force.x, 0.0f) << "away from the pusher";
    // The same velocity change as the single-player bump (the host's floor takes a little).
    EXPECT_NEAR(change.x, single.velocityChange.x, 0.15f * single.velocityChange.x);
    EXPECT_NEAR(bump->lastPush.x, game::match_tuning::kSingleplayerWeight * bump->force.x, 1e-3f);

    // The pushed player's own game carries its fighter along with the push as far (before it
    // reaches the water); predicted ahead of the host's word, it may be up to a few ticks ahead.
    const Vec3 hostStart = victim->Position(), ownStart = b.Own()->Position();
    ASSERT_TRUE(PlayFor(0.4));
    const float onHost = victim->Position().x - hostStart.x, own = b.Own()->Position().x - ownStart.x;
    EXPECT_GT(onHost, 2.0f) << "pushed away on the host";
    EXPECT_GT(own, 0.8f * onHost);
    EXPECT_LT(own, onHost + 1.5f);
}

/// Rooms of two and three games: one contact is one push each, on the host alone.
class OneContactOnePush : public HostedBumps, public ::testing::WithParamInterface<int> {};

TEST_P(OneContactOnePush, WhateverTheNumberOfGamesInTheRoom) {
    ASSERT_NO_FATAL_FAILURE(MeetInArena(GetParam()));
    Client &a = *clients[0], &b = *clients[1];
    const netservice::ViewId aId = a.OwnView()->ViewID(), bId = b.OwnView()->ViewID();
    engine::SceneObject* pusher = HostCopy(a, aId);
    engine::SceneObject* victim = HostCopy(a, bId);
    ASSERT_TRUE(pusher && victim);
    engine::Engine& host = *HostOf(a);
    const auto hostBefore = Pushes(host);
    std::vector<std::map<netservice::ViewId, int>> gamesBefore;
    for (auto& c : clients)
        gamesBefore.push_back(Pushes(c->engine));
    PlaceSideBySide(*pusher, *victim, 1.2f);
    ASSERT_TRUE(PlayFor(0.8));
    const auto hostAfter = Pushes(host);
    for (const auto& [view, n] : hostAfter) {
        const int expected = view == aId || view == bId ? 1 : 0;
        EXPECT_EQ(n - hostBefore.at(view), expected) << "pushes on the host's view " << view;
    }
    for (size_t i = 0; i < clients.size(); ++i)
        EXPECT_EQ(Pushes(clients[i]->engine), gamesBefore[i])
            << clients[i]->nick << " pushed a fighter itself";
}

INSTANTIATE_TEST_SUITE_P(Games, OneContactOnePush, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Games";
                         });

} // namespace
