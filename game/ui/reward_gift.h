// The main menu's gift: the timed reward of the timed-rewards package. While the waiting time runs
// the gift shows the time left and cannot be pressed; once it has passed, a press claims the
// reward and pays its coins into the inventory through RewardClaimed; the label then shows the
// amount paid ("+25") for a moment.
#pragma once

#include "engine/core/object.h"
#include "game/ui/ui_base.h"

#include <cstdint>
#include <string>

namespace engine::ui {
class Button;
class Text;
} // namespace engine::ui

namespace game {

class RewardGift : public UIBase {
public:
    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::ui::Text> label;
    /// The reward of the package's list this gift claims.
    int32_t rewardIndex = 0;

    /// Seconds the amount paid shows after a claim.
    static constexpr double kPaidSeconds = 2.0;

    /// "READY!" or the time left as "H:MM:SS".
    static std::string Countdown(double secondsLeft);
    /// Claims the reward and pays it; false when it is not time yet or nothing can pay.
    bool Claim();

    void OnFirstTick() override;
    void OnFrameTick() override;

private:
    int32_t m_paid = 0;
    double m_paidAt = 0.0; // unscaled seconds of the last claim
};

} // namespace game
