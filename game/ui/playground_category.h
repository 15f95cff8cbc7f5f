// The arena carousel of the arena screen, honouring the XP locks; and PlaygroundCanvas, a plain
// preview with two step buttons that makes every arena it shows the one to play, without locks.
#pragma once

#include "game/ui/playground_category_base.h"

namespace game {

class Playgrounds;

class PlaygroundCategory : public PlaygroundCategoryBase {
public:
    static constexpr int32_t kThresholds[] = {0, 200, 300, 400, 500, 600};

    void OnCreate() override;
    void Initialize() override;
    /// Unlocks the shown arena when the XP total is above its threshold, then shows its state.
    void CheckInventory() override;
};

class PlaygroundCanvas : public UIBase {
public:
    using Template = std::string;

    engine::Ref<engine::ui::Button> buttonPrevious;
    engine::Ref<engine::ui::Button> buttonNext;
    int32_t id = 0;
    std::vector<Template> templates;
    std::string templateName;
    bool isSpawning = false;
    engine::Ref<Playgrounds> playgrounds;
    engine::ObjectRef instance;

    /// Uniform preview scale of an arena here (arena 0's for any other index).
    static float GetDisplaySize(int32_t index);

    void Next();
    void Previous();
    void OnRotatingEnd() { isSpawning = false; }

    void OnFirstTick() override;

private:
    void Step(int direction);
    void Swap();
    void Place(engine::SceneObject& preview);
};

} // namespace game
