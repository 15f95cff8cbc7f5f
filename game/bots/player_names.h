// Name labels above the fighters near the camera, in rooms only: a pool of five screen labels
// handed out to the fighters of the warriors list, nearest to the camera first. The own fighter has
// none (its ring marks it). A label never covers another one, a blocker (the newcomer's hint, the
// pause card, the room's notices) or the screen's edge: it is kept inside the screen, nudged up
// above a nearer label it would cover, and left out when it still covers something.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

#include <vector>

namespace engine::ui {
class Text;
}

namespace game {

class SceneController;

class PlayerNames : public engine::Component {
public:
    std::vector<engine::Ref<engine::ui::Text>> texts;
    int visibilityDistance = 30;
    engine::Ref<SceneController> sceneController;
    bool isInitialized = false;
    /// Screen elements no label may cover while they show: a blocker with an image covers its
    /// rectangle, one without covers the letters of its texts and the pictures in it.
    std::vector<engine::ObjectRef> blockers;

    void OnFirstTick() override;
    void Initialize(int count);
    void OnFrameTick() override;

    /// The boxes (screen pixels) the shown blockers cover now.
    std::vector<engine::ui::Rect> BlockedBoxes() const;
    /// The letters' boxes of the labels shown now (screen pixels).
    std::vector<engine::ui::Rect> ShownLabelBoxes() const;
};

} // namespace game
