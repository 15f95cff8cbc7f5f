// Light keeper: singleton set-up and the light's intensity.
#include "game/app/light_keeper.h"

#include "engine/core/engine.h"
#include "engine/render/light.h"
#include "game/app/config.h"

namespace game {

void LightKeeper::OnCreate() {
    if (Instance && Instance.Get() != this) {
        m_duplicate = true;
        GetEngine().Destroy(Object());
        return;
    }
    GetEngine().MarkPersistent(Object());
    Instance = this;
    light = Object().GetComponent<engine::render::DirectionalLight>();
    if (engine::render::DirectionalLight* l = light.Get())
        l->SetIntensity(Config::LIGHT_DEVICE);
}

void LightKeeper::OnDestroy() {
    if (!m_duplicate && Instance.Get() == this)
        Instance = nullptr;
}

} // namespace game
