// Keeps the start-up scene's main light alive across scene loads and sets its intensity from
// Config; a light keeper met later (its scene loaded again) removes its own object.
#pragma once

#include "engine/core/component.h"
#include "engine/core/instance.h"
#include "engine/core/object.h"

namespace engine::render {
class DirectionalLight;
}

namespace game {

class LightKeeper : public engine::Component {
public:
    static inline engine::EngineInstance<LightKeeper> Instance;

    /// The light on the keeper's own object.
    engine::Ref<engine::render::DirectionalLight> light;

    void OnCreate() override;
    void OnDestroy() override;

private:
    bool m_duplicate = false;
};

} // namespace game
