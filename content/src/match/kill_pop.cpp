// The kill label's pop-and-fade: an animator whose states follow one kill ("Hidden" until "Play",
// then "Pop", "Hold", "Fade" and back to "Hidden"), and a fade that sets the text's opacity from
// the animator's state each frame. The animator scales the text; the fade makes it vanish.
#include "match/kill_pop.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/ui/color.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <algorithm>
#include <memory>

namespace content::match {

namespace {

namespace anim = engine::anim;
namespace ui = engine::ui;

constexpr const char* kHidden = "Hidden";
constexpr const char* kPop = "Pop";
constexpr const char* kHold = "Hold";
constexpr const char* kFade = "Fade";

/// A clip that leaves the pose as it is for `seconds`.
anim::Clip Still(float seconds, bool loop = false) {
    return anim::Clip{anim::ClipKind::Idle, seconds, loop, 0.0f};
}

anim::ControllerPtr KillPopController() {
    auto c = std::make_shared<anim::AnimatorController>();
    c->AddState(kHidden, Still(1.0f, true))
        .AddState(kPop, anim::Clip{anim::ClipKind::Pop, kKillPopSeconds, false, 1.0f}, kHold)
        .AddState(kHold, Still(kKillHoldSeconds), kFade)
        .AddState(kFade, Still(kKillFadeSeconds), kHidden)
        // A kill during the show starts the pop again with the new number.
        .OnTrigger("", "Play", kPop);
    return c;
}

/// Sets the opacity of the text (and its outline) on this object from the animator's state:
/// nothing while hidden, full during the pop and the hold, falling to nothing over the fade.
class KillPopFade : public engine::Component {
public:
    void OnFirstTick() override {
        m_Text = Object().GetComponent<ui::Text>();
        m_Animator = Object().GetComponent<anim::Animator>();
        if (ui::Text* text = m_Text.Get()) {
            m_TextAlpha = text->color.a;
            m_OutlineAlpha = text->outlineColor.a;
        }
        Apply();
    }
    void OnLateTick() override { Apply(); }

private:
    float Opacity() const {
        const anim::Animator* animator = m_Animator.Get();
        if (!animator)
            return 1.0f;
        const std::string& state = animator->CurrentState();
        if (state == kPop || state == kHold)
            return 1.0f;
        if (state == kFade)
            return std::clamp(1.0f - animator->StateTime() / kKillFadeSeconds, 0.0f, 1.0f);
        return 0.0f;
    }
    void Apply() {
        ui::Text* text = m_Text.Get();
        if (!text)
            return;
        const float k = Opacity();
        text->color.a = m_TextAlpha * k;
        text->outlineColor.a = m_OutlineAlpha * k;
    }

    engine::Ref<ui::Text> m_Text;
    engine::Ref<anim::Animator> m_Animator;
    float m_TextAlpha = 1.0f;
    float m_OutlineAlpha = 1.0f;
};

} // namespace

engine::SceneObject& AddKillLabel(engine::SceneObject& canvas) {
    engine::Engine& engine = canvas.GetEngine();
    engine::SceneObject& label = engine.CreateObject("KillLabel", &canvas);
    // Centred on the point above the player's head that the kill label moves it to.
    label.AddComponent<ui::RectTransform>()
        .Place({0.0f, 0.0f}, {0.0f, 0.0f}, {200.0f, 90.0f})
        .SetPivot({0.5f, 0.5f});
    engine::SceneObject& pop = engine.CreateObject("Pop", &label);
    pop.AddComponent<ui::RectTransform>().Stretch();
    auto& text = pop.AddComponent<ui::Text>();
    text.color = ui::ColorFromBytes(255, 230, 70);
    text.outlineWidth = 4.0f;
    // The animator scales its own object: "Pop" has no children.
    pop.AddComponent<anim::Animator>(KillPopController());
    pop.AddComponent<KillPopFade>();
    return label;
}

} // namespace content::match
