// Light keeper: singleton set-up and the light's intensity.
#include "game/app/light_keeper.h"
#include "game/base/singleton.h"

#include "engine/core/engine.h"
#include "engine/render/light.h"
#include "game/base/config.h"

namespace game {

void LightKeeper::OnCreate() {
    m_duplicate = !ClaimSingleton(*this);
    // A duplicate never looks up its light, so its reference stays empty and the intensity is left
    // alone.
    if (m_duplicate)
        return;
    light = Object().GetComponent<engine::render::DirectionalLight>();
    // Without a directional light on the same object the keeper still holds the singleton, with
    // nothing to adjust.
    if (engine::render::DirectionalLight* l = light.Get())
        l->SetIntensity(Config::LIGHT_DEVICE);
}

void LightKeeper::OnDestroy() {
    ReleaseSingleton(*this);
}

} // namespace game
