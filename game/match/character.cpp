// The fighter base.
#include "game/match/character.h"

#include "engine/core/engine.h"
#include "engine/fx/tween.h"
#include "engine/physics/rigid_body.h"
#include "game/app/game.h"
#include "game/match/match_services.h"
#include "game/match/scene_controller.h"

namespace game {

void Character::OnCreate() {
    sceneController = FindSceneController();
}

SceneController* Character::FindSceneController() {
    engine::SceneObject* holder = GetEngine().FindObject(Game::kSceneObjectName);
    return holder ? holder->GetComponent<SceneController>() : nullptr;
}

engine::physics::RigidBody* Character::Body() {
    if (!m_Body)
        m_Body = Object().GetComponent<engine::physics::RigidBody>();
    return m_Body.Get();
}

void Character::SetSize(int kills) {
    const float a = GrowthFor(kills);
    engine::fx::ScaleAdd(Object(), engine::Vec3(a), kGrowthDuration)
        .SetDelay(kGrowthDelay)
        .SetEase(engine::fx::Ease::ElasticOut);
    VibrateOnSizeChange();
}

void Character::StopMovementImmediately() {
    f = 0.0f;
    if (engine::physics::RigidBody* body = Body())
        body->SetVelocity(engine::Vec3(0.0f));
}

void Character::Victory() {
    if (isWinner)
        return;
    // In multiplayer the owner of this fighter announces the victory to the room; that arrives
    // with the multiplayer scene.
    isWinner = true;
    if (SceneController* referee = sceneController.Get())
        referee->SetMatchFinished(true);
    StopMovementImmediately();
}

void Character::CapSpeed() {
    engine::physics::RigidBody* body = Body();
    if (!body)
        return;
    const engine::Vec3 v = body->Velocity();
    const float speed = engine::Length(v);
    if (speed > vMax && speed > 0.0f)
        body->SetVelocity(v * (vMax / speed));
}

} // namespace game
