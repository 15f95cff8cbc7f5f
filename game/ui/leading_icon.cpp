// Icon placement before a centred label's text.
#include "game/ui/leading_icon.h"

#include "engine/core/object.h"
#include "engine/ui/painter.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ui/ui_tuning.h"

#include <algorithm>

namespace game {

void LeadingIcon::OnLateTick() {
    engine::SceneObject* label = Object().Parent();
    auto* text = label ? label->GetComponent<engine::ui::Text>() : nullptr;
    auto* labelRect = label ? label->GetComponent<engine::ui::RectTransform>() : nullptr;
    auto* rect = Object().GetComponent<engine::ui::RectTransform>();
    if (!text || !labelRect || !rect)
        return;
    // The shared estimate is generous for digits and spaces, which is what these labels show.
    const float textWidth =
        ui_tuning::kDigitShare * engine::ui::EstimateTextSize(text->GetText(), text->fontSize).x;
    const float start = std::max(0.0f, (labelRect->Width() - textWidth) * 0.5f);
    rect->anchorMin = rect->anchorMax = {0.0f, 0.5f};
    rect->pivot = {1.0f, 0.5f};
    rect->anchoredPosition = {start - gap, 0.0f};
}

} // namespace game
