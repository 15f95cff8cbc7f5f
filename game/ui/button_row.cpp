// A centred row of buttons (see button_row.h).
#include "game/ui/button_row.h"

#include "engine/ui/rect_transform.h"
#include "game/ui/orientation_layout.h"

namespace game {

// Gathers the buttons that are active and have a RectTransform, then sets only their horizontal
// anchored positions, afresh on every late tick, so a button shown or hidden closes or opens its
// gap.
void ButtonRow::Arrange() {
    std::vector<engine::ui::RectTransform*> shown;
    for (const engine::ObjectRef& ref : buttons)
        if (engine::SceneObject* button = ref.Get(); button && button->ActiveSelf())
            if (auto* rect = button->GetComponent<engine::ui::RectTransform>())
                shown.push_back(rect);
    if (OrientationLayout::IsPortrait(GetEngine())) {
        for (engine::ui::RectTransform* rect : shown)
            rect->anchoredPosition.x = 0.0f;
        return;
    }
    float width = 0.0f;
    for (engine::ui::RectTransform* rect : shown)
        width += rect->Width();
    // Gaps lie only between buttons, and the empty case keeps size() - 1 from wrapping round.
    // Widths 100 and 200 with gap 20 give 320: x starts at -160 and the centres land at -110 and
    // 60.
    width += gap * static_cast<float>(shown.empty() ? 0 : shown.size() - 1);
    // Each button's pivot is its centre (Placement::At with a centred anchor).
    float x = -width * 0.5f;
    for (engine::ui::RectTransform* rect : shown) {
        rect->anchoredPosition.x = x + rect->Width() * 0.5f;
        x += rect->Width() + gap;
    }
}

} // namespace game
