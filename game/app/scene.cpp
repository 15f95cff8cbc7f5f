// Arena scene controller base: the default steps of the load sequence and the joystick.
#include "game/app/scene.h"

#include "engine/core/engine.h"

namespace game {

engine::Routine Scene::Init() {
    LoadJoystick();
    co_await engine::NextFrame{};
}

engine::Routine Scene::StartScene() {
    co_await engine::NextFrame{};
}

engine::Routine Scene::FinishScene() {
    co_await engine::NextFrame{};
}

void Scene::LoadJoystick() {
    m_JoystickGO = GetEngine().Instantiate(kJoystickTemplate);
}

} // namespace game
