// The timed-reward gift of the main menu.
#include "game/ui/reward_gift.h"

#include "engine/core/engine.h"
#include "engine/services/timed_rewards.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/app/game.h"
#include "game/progression/timed_reward_hook.h"
#include "game/ui/haptics.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace game {

// Polls the timed-rewards service each frame to set the button and its label, and pays out on a
// press. A successful claim notes the amount and the unscaled time, which the frame tick reads to
// show the payment briefly before the countdown returns. The service, the reward and the payer are
// looked up anew on each use, so a missing one only disables the gift.
std::string RewardGift::Countdown(double secondsLeft) {
    // Written as a negated comparison so that NaN also ends here and never reaches the integer
    // cast.
    if (!(secondsLeft > 0.0))
        return "READY!";
    // Rounding up keeps the clock from showing zero early: 0.2 s gives "0:00:01", and 3661.5 s
    // becomes 3662, shown as "1:01:02".
    const long total = static_cast<long>(std::ceil(secondsLeft));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, (total / 60) % 60, total % 60);
    return text;
}

void RewardGift::OnFirstTick() {
    if (button)
        button->onClick.AddListener([this] { Claim(); });
    // Sets button and label at once, so they do not show their initial state until the next frame.
    OnFrameTick();
}

void RewardGift::OnFrameTick() {
    const engine::rewards::TimedRewards* rewards = engine::rewards::TimedRewards::Instance();
    const bool ready = rewards && rewards->CanClaim() && rewards->GetReward(rewardIndex);
    if (engine::ui::Button* b = button.Get())
        b->interactable = ready;
    engine::ui::Text* text = label.Get();
    if (!text)
        return;
    // Just claimed: the amount paid, then the countdown to the next gift.
    if (m_paid > 0 && GetEngine().GetTime().UnscaledNow() - m_paidAt < kPaidSeconds)
        text->SetText("+" + std::to_string(m_paid));
    else
        text->SetText(rewards ? Countdown(rewards->SecondsUntilClaim()) : "");
}

bool RewardGift::Claim() {
    engine::rewards::TimedRewards* rewards = engine::rewards::TimedRewards::Instance();
    if (!rewards)
        return false;
    const engine::rewards::Reward* reward = rewards->GetReward(rewardIndex);
    RewardClaimed* payer = rewards->Object().GetComponent<RewardClaimed>();
    // The payer is checked before claiming, so a reward is not used up when nothing can pay it
    // out.
    if (!reward || !payer)
        return false;
    // Read before the claim, so the payment does not depend on what the reward entry holds
    // afterwards.
    const int32_t amount = reward->amount;
    if (!rewards->Claim(rewardIndex))
        return false;
    payer->OnClaimed(amount);
    m_paid = amount;
    m_paidAt = GetEngine().GetTime().UnscaledNow();
    ButtonSfx();
    if (Game::Instance && Game::Instance->VibrationIsOn())
        ui::Pulse(GetEngine(), ui::PulseKind::Success);
    return true;
}

} // namespace game
