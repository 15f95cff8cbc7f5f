// Name labels above the fighters near the camera, in rooms only: a pool of five screen labels
// handed out to the fighters of the warriors list in order.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <vector>

namespace engine::ui {
class Text;
}
namespace engine::render {
class Camera;
}

namespace game {

class SceneController;

class PlayerNames : public engine::Component {
public:
    std::vector<engine::Ref<engine::ui::Text>> texts;
    int visibilityDistance = 30;
    engine::Ref<SceneController> sceneController;
    bool isInitialized = false;

    void OnFirstTick() override;
    void Initialize(int count);
    void OnFrameTick() override;

private:
    engine::Ref<engine::render::Camera> m_Camera;
};

} // namespace game
