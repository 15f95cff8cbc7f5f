// Coin and XP gains beside their counters (see gain_pop.h).
#include "game/ui/gain_pop.h"

#include "engine/core/engine.h"
#include "engine/ui/layout_audit.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/progression/inventory.h"

#include <algorithm>
#include <string>

namespace game {

int32_t GainPop::Balance() const {
    const Inventory* inventory = Inventory::Instance.Get();
    if (!inventory)
        return 0;
    return kind == Kind::Coins ? inventory->Coins() : inventory->XP();
}

void GainPop::OnFirstTick() {
    if (auto* rect = Object().GetComponent<engine::ui::RectTransform>())
        m_home = rect->anchoredPosition;
    m_known = Inventory::Instance.Get() != nullptr;
    m_last = Balance();
    Show(GainPop::kSeconds);
}

void GainPop::OnFrameTick() {
    const double now = GetEngine().GetTime().UnscaledNow();
    if (!Inventory::Instance) {
        m_known = false;
        return;
    }
    const int32_t balance = Balance();
    if (!m_known) {
        m_known = true; // the first look at a balance is no gain
    } else if (balance > m_last) {
        // A second payment while one shows adds to it.
        m_gain = (now - m_since < kSeconds ? m_gain : 0) + (balance - m_last);
        m_since = now;
    }
    m_last = balance;
    Show(now - m_since);
}

void GainPop::Show(double elapsed) {
    auto* text = Object().GetComponent<engine::ui::Text>();
    if (!text)
        return;
    if (m_gain <= 0 || elapsed >= kSeconds) {
        m_gain = 0;
        text->SetText("");
        return;
    }
    const float t = static_cast<float>(elapsed / kSeconds);
    text->SetText("+" + std::to_string(m_gain) + (kind == Kind::XP ? " XP" : ""));
    text->color.a = std::clamp(2.0f * (1.0f - t), 0.0f, 1.0f); // full, then fading over the second half
    auto* rect = Object().GetComponent<engine::ui::RectTransform>();
    if (!rect)
        return;
    engine::Vec2 at = m_home - engine::Vec2(0.0f, kRise * t);
    if (const engine::ui::Text* number = value.Get(); number && number->IsActiveAndEnabled()) {
        // In canvas units: where the pop's left edge stands at its home, and where it should.
        const engine::ui::Layout here = engine::ui::ResolveLayout(Object());
        const float homeLeft = here.rect.min.x - (rect->anchoredPosition.x - m_home.x);
        const float wanted = engine::ui::InkBoxOf(*number).max.x / std::max(here.canvasScale, 1e-4f) + kGap;
        at.x = m_home.x + wanted - homeLeft;
    }
    rect->anchoredPosition = at;
}

} // namespace game
