// A refused purchase in the store (see purchase_refusal.h).
#include "game/ui/purchase_refusal.h"

#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/app/game.h"
#include "game/progression/progress_events.h"
#include "game/ui/haptics.h"

#include <cmath>
#include <numbers>

namespace game {

namespace {

constexpr engine::ui::Color kRefusedFace = engine::ui::ColorFromBytes(255, 112, 102);

// Finds the label by its child name, so renaming that child would silently drop the message. Null
// at any stage gives null, which the callers check.
engine::ui::Text* ActionLabel(engine::SceneObject* action) {
    engine::SceneObject* label = action ? action->FindChild("Label") : nullptr;
    return label ? label->GetComponent<engine::ui::Text>() : nullptr;
}

/// The coin before the button's words, hidden while the longer message shows.
void ShowActionIcon(engine::SceneObject* action, bool shown) {
    if (engine::SceneObject* icon = action ? action->FindChild("Icon") : nullptr)
        icon->SetActive(shown);
}

engine::ui::RectTransform* PriceRect(engine::ui::Text* price) {
    return price ? price->Object().GetComponent<engine::ui::RectTransform>() : nullptr;
}

} // namespace

void PurchaseRefusal::OnEnable() {
    // The handler captures this component, so it has to be removed in OnDisable before the
    // component can go away.
    m_Handler = ProgressEvents::Of(GetEngine()).CoinsRefused.Add([this](int32_t) { Refused(); });
}

void PurchaseRefusal::OnDisable() {
    if (ProgressEvents* events = GetEngine().GetSystem<ProgressEvents>())
        events->CoinsRefused.Remove(m_Handler);
    m_Handler = 0;
    // No frame ticks arrive while disabled, so a message still showing has to be taken down here
    // or the button would keep it.
    Restore();
}

void PurchaseRefusal::Refused() {
    if (!Showing()) {
        // Kept once, so a second refusal while the first shows does not keep the message's look.
        if (engine::ui::Text* label = ActionLabel(action.Get()))
            m_Caption = label->GetText();
        if (auto* face = action ? action->GetComponent<engine::ui::Image>() : nullptr)
            m_Face = face->color;
        if (engine::ui::RectTransform* rect = PriceRect(price.Get()))
            m_PriceHome = rect->anchoredPosition;
    }
    // Showing() turns true from here on, so the look must be kept before this line. A further
    // refusal passes through here again and restarts both the message time and the shake.
    m_since = GetEngine().GetTime().UnscaledNow();
    if (engine::ui::Text* label = ActionLabel(action.Get()))
        label->SetText(kMessage);
    ShowActionIcon(action.Get(), false);
    if (auto* face = action ? action->GetComponent<engine::ui::Image>() : nullptr)
        face->color = kRefusedFace;
    if (Game::Instance && Game::Instance->VibrationIsOn())
        ui::Pulse(GetEngine(), ui::PulseKind::Failure);
}

void PurchaseRefusal::OnFrameTick() {
    if (!Showing())
        return;
    // Unscaled time lets the message run out even when the game clock is stopped.
    const double elapsed = GetEngine().GetTime().UnscaledNow() - m_since;
    if (elapsed >= kMessageSeconds) {
        Restore();
        return;
    }
    if (engine::ui::RectTransform* rect = PriceRect(price.Get())) {
        // A swing that dies away over the shake's time.
        const float t = static_cast<float>(elapsed);
        // The fade falls evenly from 1 to 0 over kShakeSeconds, then stays 0. At 0.25 s it is 0.5
        // and the sine is at its peak of 1, so the price stands 14 * 0.5 * 1 = 7 units to the
        // right.
        const float fade = elapsed < kShakeSeconds ? 1.0f - t / static_cast<float>(kShakeSeconds) : 0.0f;
        const float swing = std::sin(2.0f * std::numbers::pi_v<float> * kShakeRate * t);
        // Offset from the kept home place, not from the last position, so the swings cannot add up
        // to a drift.
        rect->anchoredPosition = m_PriceHome + engine::Vec2(kShakeAmplitude * fade * swing, 0.0f);
    }
}

void PurchaseRefusal::Restore() {
    // Without a message there is nothing valid to give back: before the first refusal m_Caption is
    // empty, and OnDisable would blank the button with it.
    if (!Showing())
        return;
    m_since = -1.0;
    if (engine::ui::Text* label = ActionLabel(action.Get()))
        label->SetText(m_Caption);
    ShowActionIcon(action.Get(), true);
    if (auto* face = action ? action->GetComponent<engine::ui::Image>() : nullptr)
        face->color = m_Face;
    if (engine::ui::RectTransform* rect = PriceRect(price.Get()))
        rect->anchoredPosition = m_PriceHome;
}

} // namespace game
