// Menu camera framing and the holder's sway.
#include "game/ui/menu_stage.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

namespace game {

void MenuStage::Frame() {
    auto* camera = Object().GetComponent<engine::render::Camera>();
    if (!camera)
        return;
    const float aspect = std::max(camera->Aspect(), 0.1f);
    const float halfFov = glm::radians(camera->FieldOfView() * 0.5f);
    // Pull back until keepWidth fits across a narrow screen.
    const float widthDistance = keepWidth * 0.5f / (std::tan(halfFov) * aspect);
    const float d = std::max(distance, widthDistance);
    const float rise = aspect < 1.0f ? portraitRise : landscapeRise;
    const float pitch = glm::radians(elevation);
    const engine::Vec3 back{0.0f, std::sin(pitch), -std::cos(pitch)};
    // Aim below the target so that it appears `rise` of the screen height above the centre.
    const float visibleHeight = 2.0f * d * std::tan(halfFov);
    const float drop = rise * visibleHeight;
    const float shift = aspect < 1.0f ? 0.0f : landscapeShift * visibleHeight * aspect;
    // The camera looks along +Z, so screen right is world +X.
    const engine::Vec3 aim = target - engine::Vec3(shift, drop, 0.0f);
    Object().SetPosition(target + back * d);
    Object().LookAt(aim);
}

void MenuStage::OnLateTick() {
    Frame();
    if (engine::SceneObject* h = holder.Get()) {
        const double t = GetEngine().GetTime().UnscaledNow();
        const float yaw = swayDegrees * static_cast<float>(std::sin(t * swaySpeed * 2.0 * 3.14159265358979));
        h->SetLocalEulerAngles({0.0f, yaw, 0.0f});
    }
}

} // namespace game
