// The kill label of the arena HUD: after each kill by the own player it shows "+" and the player's
// new kill count (the number the scoreboard shows) above the player's head and plays a short
// animation.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine::anim {
class Animator;
}
namespace engine::render {
class Camera;
}
namespace engine::ui {
class Text;
class RectTransform;
} // namespace engine::ui

namespace game {

class Character;
class Match;

class PlayerKills : public engine::Component {
public:
    /// The label's object in the HUD; its first child carries the animation controller.
    engine::ObjectRef killLabel;
    bool isInitialized = false;
    engine::ObjectRef player;
    engine::Ref<Character> playerCharacter;
    engine::Ref<engine::ui::Text> text;
    engine::Ref<engine::anim::Animator> animator;
    engine::Ref<engine::ui::RectTransform> rect;

    void OnFirstTick() override;
    void OnFrameTick() override;
    /// Shows "+<kills>": `kills` is the own fighter's count with this kill.
    void Display(int kills);
    engine::Routine Start_late();
    engine::Routine DisplayForWhile(float delay, float duration);
    /// The world point the label sits on for a player at `position` with vertical scale `scaleY`.
    static engine::Vec3 AnchorPoint(const engine::Vec3& position, float scaleY, bool multiplayer);

private:
    /// The main camera, looked up again only when it goes away (the lookup walks every object).
    engine::Ref<engine::render::Camera> m_Camera;
    engine::Ref<Match> m_Match;
};

} // namespace game
