// The arena screen's carousels. PlaygroundCategory shows the six arenas as spinning previews with
// XP locks: an arena unlocks by itself once the XP total is above its threshold; a locked one shows
// a dark preview and its XP progress ("10 / 200"), an unlocked one its own colours, a tick and the
// play button, and showing it makes it the arena to play. PlaygroundCanvas is a plain preview with
// two step buttons that makes every arena it shows the one to play, without locks.
#pragma once

#include "game/ui/carousel.h"

namespace game {

class Playgrounds;

class PlaygroundCategory : public Carousel {
public:
    static constexpr int32_t kThresholds[] = {0, 200, 300, 400, 500, 600};

    /// Uniform preview scale of an arena in this carousel (arena 0's for any other index).
    static float GetDisplaySize(int32_t index);

    PlaygroundCategory();
    /// Also logs the change.
    void OnActiveStateChange() override;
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
