// Button holder animator (see menu_kit_anim.h).
#include "menu_kit_anim.h"

#include "engine/anim/animator.h"
#include "engine/core/object.h"

#include <memory>

namespace content::menus {

void AddShowAnimator(engine::SceneObject& holder) {
    using engine::anim::ClipKind;
    // The controller is built on the first call and then shared by every holder; a change to it
    // would affect all of them.
    static const engine::anim::ControllerPtr controller = [] {
        auto c = std::make_shared<engine::anim::AnimatorController>();
        // Pop plays once for 0.35 seconds and leads on to Breathe, which loops.
        c->AddState("Rest", {ClipKind::Idle, 2.0f, true, 0.0f})
            .AddState("Pop", {ClipKind::Pop, 0.35f, false, 1.0f}, "Breathe")
            .AddState("Breathe", {ClipKind::Idle, 1.3f, true, 2.5f});
        c->OnTrigger("", "True", "Pop").OnTrigger("", "False", "Rest");
        return c;
    }();
    holder.AddComponent<engine::anim::Animator>(controller);
}

} // namespace content::menus
