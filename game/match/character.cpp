// The fighter base.
#include "game/match/character.h"

#include "engine/core/engine.h"
#include "engine/fx/tween.h"
#include "engine/physics/rigid_body.h"
#include "game/app/game.h"
#include "game/match/match.h"
#include "game/match/match_services.h"
#include "game/match/net_rules.h"
#include "game/match/scene_controller.h"
#include "game/netview/net_session.h"
#include "game/netview/network_view.h"

namespace game {

// Holds what both kinds of fighter share: growth, the speed cap, stopping and the victory step.
// Victory runs once per fighter; in a room the owner's copy also announces it, and the receiving
// copies pass the claim to their referee instead of crowning the fighter themselves. The match and
// the rigid body are looked up on first use and then kept, while the referee is looked up at
// creation and may be null.
void Character::OnCreate() {
    sceneController = FindSceneController();
    // The room's host names the winner; the referee here crowns it.
    if (net::NetworkView* view = match::ViewOf(Object()))
        view->RegisterRpc("Victory", *this, net::RpcPolicy::OwnerOnly,
                          [this](const netservice::Values&, const net::RpcInfo&) {
                              if (SceneController* referee = sceneController.Get())
                                  referee->OnVictoryClaim(*this);
                          });
}

SceneController* Character::FindSceneController() {
    engine::SceneObject* holder = GetEngine().FindObject(Game::kSceneObjectName);
    return holder ? holder->GetComponent<SceneController>() : nullptr;
}

Match* Character::CurrentMatch() {
    // A failed search is not remembered, so a match that appears later is still found.
    if (!m_Match)
        m_Match = Match::Of(GetEngine());
    return m_Match.Get();
}

bool Character::InRoom() {
    const Match* match = CurrentMatch();
    return match && match->InRoom();
}

engine::physics::RigidBody* Character::Body() {
    if (!m_Body)
        m_Body = Object().GetComponent<engine::physics::RigidBody>();
    return m_Body.Get();
}

void Character::SetSize(int kills) {
    // A victim without kills still gives one growth step, and one with 3 kills gives four. The
    // growth is added to the current scale.
    const float a = GrowthFor(kills);
    engine::fx::ScaleAdd(Object(), engine::Vec3(a), match_tuning::kGrowthDuration)
        .SetDelay(match_tuning::kGrowthDelay)
        .SetEase(engine::fx::Ease::ElasticOut);
    VibrateOnSizeChange();
}

// The drive factor is cleared even when there is no body to stop.
void Character::StopMovementImmediately() {
    f = 0.0f;
    if (engine::physics::RigidBody* body = Body())
        body->SetVelocity(engine::Vec3(0.0f));
}

void Character::Victory() {
    if (isWinner)
        return;
    // In a room the host names the winner to the players, marks the match finished and closes the
    // room to joining.
    SceneController* referee = sceneController.Get();
    // InRoom is true only with a match present, which makes the dereference of CurrentMatch below
    // valid. Copies that are not owned here, and a player who joined too late, skip the
    // announcement but still do the local steps.
    if (InRoom() && net::IsMine(Object()) && !(referee && referee->JoinedTooLate()))
        if (net::NetSession* session = CurrentMatch()->Session()) {
            // Sent to the others only, because this client carries out its own victory below.
            if (net::NetworkView* view = match::ViewOf(Object()))
                view->Rpc("Victory", netservice::RpcTarget::Others, true, {});
            session->SetRoomProperty(match::kFinishedProperty, match::kFinishedValue);
            // Nobody new is sent into a decided match; one whose join was already under way
            // meets the too-late screen.
            session->SetRoomOpen(false);
        }
    isWinner = true;
    if (referee)
        referee->SetMatchFinished(true);
    StopMovementImmediately();
}

void Character::CapSpeed() {
    engine::physics::RigidBody* body = Body();
    if (!body)
        return;
    const engine::Vec3 v = body->Velocity();
    const float speed = engine::Length(v);
    // Scaling the whole vector keeps its direction: at speed 20 with a cap of 15 it is multiplied
    // by 0.75. Vertical speed counts too. The second test prevents a division by zero should the
    // cap be negative.
    if (speed > vMax && speed > 0.0f)
        body->SetVelocity(v * (vMax / speed));
}

} // namespace game
