// Pure menu logic: the carousel step arithmetic and spin, the scoreboard's order, the gift's
// countdown text and the input script's parser.
#include "game/tools/input_script.h"
#include "game/ui/carousel_math.h"
#include "game/ui/match_summary.h"
#include "game/ui/reward_gift.h"
#include "game/ui/ui_tuning.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace game;

TEST(CarouselMathTest, StepsWrapAtBothEnds) {
    struct Case {
        int32_t index, count, next, previous;
    };
    // At index 8 of 9 the next step wraps to 0, and at index 0 the previous step wraps to 8. A
    // list of one stays on 0 both ways, and in a list of two both steps from 1 land on 0.
    for (const Case c : {Case{0, 9, 1, 8}, Case{8, 9, 0, 7}, Case{0, 1, 0, 0}, Case{1, 2, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.index << " of " << c.count);
        EXPECT_EQ(carousel::StepNext(c.index, c.count), c.next);
        EXPECT_EQ(carousel::StepPrevious(c.index, c.count), c.previous);
    }
}

TEST(CarouselMathTest, TheSpinJumpsToHalfSpeedThenSettlesOnTheRestingHeading) {
    float speed = ui_tuning::kRestRotationSpeed, top = ui_tuning::kMaxRotationSpeed;
    float clock = ui_tuning::kRestRotationTime;
    bool up = true;
    // The spin state holds references to these locals, so each SpinFrame call below changes speed
    // and up directly.
    carousel::SpinFields spin{speed, top, clock, up};
    float yaw = 180.0f;
    EXPECT_EQ(carousel::SpinFrame(spin, yaw, 0.02f), carousel::SpinPhase::SpeedingUp);
    EXPECT_FLOAT_EQ(speed, 1005.0f);
    // The yaw moves by the speed already raised in this frame: 1005 * 0.02 is 20.1 degrees, from
    // 180 to 200.1.
    EXPECT_NEAR(yaw, 180.0f + 1005.0f * 0.02f, 1e-3f);

    // Starts at 1 because the call above was already a frame; the cap of 1000 ends the loop if up
    // never drops.
    int frames = 1;
    while (up && frames < 1000) {
        carousel::SpinFrame(spin, yaw, 0.02f);
        ++frames;
    }
    EXPECT_FLOAT_EQ(speed, top);
    EXPECT_LT(frames, 60) << "full speed within about 0.7 s";
    bool settled = false;
    for (int i = 0; i < 500 && !settled; ++i) {
        carousel::SpinFrame(spin, yaw, 0.02f);
        // fmod keeps the sign of its input, so the second pass brings a negative yaw into 0 to
        // 360: -540 becomes -180, then 180.
        settled = carousel::IsSettled(std::fmod(std::fmod(yaw, 360.0f) + 360.0f, 360.0f));
    }
    EXPECT_TRUE(settled);
    EXPECT_FLOAT_EQ(carousel::LerpAngle(170.0f, -540.0f, 1.0f), 180.0f);
    // -540 is the same heading as 180. From 350 the short way there is -170 degrees, and half of
    // that gives 265.
    EXPECT_FLOAT_EQ(carousel::LerpAngle(350.0f, -540.0f, 0.5f), 265.0f) << "turns the short way";
}

TEST(MatchSummaryTest, TheWinnerComesFirstThenTheStandingThenTheLastToFall) {
    std::vector<FighterEntry> entries(5);
    const char* names[] = {"first out", "winner", "second out", "standing", "third out"};
    for (int i = 0; i < 5; ++i)
        entries[i].nickname = names[i];
    entries[0].alive = false, entries[0].fallOrder = 1;
    entries[1].winner = true, entries[1].kills = 1;
    // The kills are set against the expected order: three kills still rank fourth, behind the
    // winner with one.
    entries[2].alive = false, entries[2].fallOrder = 2, entries[2].kills = 3;
    entries[3].kills = 2;
    entries[4].alive = false, entries[4].fallOrder = 3;
    std::vector<std::string> order;
    for (const FighterEntry& e : RankFighters(entries))
        order.push_back(e.nickname);
    EXPECT_EQ(order,
              (std::vector<std::string>{"winner", "standing", "third out", "second out", "first out"}));

    FighterEntry look;
    look.character = 1;
    look.style = 2;
    EXPECT_EQ(LookName(look), "BULL NINJA");
    // No character has index 9, so the name is empty even though the style is still 2.
    look.character = 9;
    EXPECT_EQ(LookName(look), "");
}

TEST(RewardGiftTest, TheCountdownReadsHoursMinutesSecondsUntilTheGiftIsReady) {
    EXPECT_EQ(RewardGift::Countdown(0.0), "READY!");
    EXPECT_EQ(RewardGift::Countdown(-5.0), "READY!");
    // A started second counts as a whole one, so the text does not read 0:00:00 while time is
    // left.
    EXPECT_EQ(RewardGift::Countdown(0.2), "0:00:01");
    // 14400 - 61 is 14339 seconds: 3 hours, 58 minutes and 59 seconds.
    EXPECT_EQ(RewardGift::Countdown(4 * 3600.0 - 61.0), "3:58:59");
}

TEST(InputScriptTest, ParsesStepsAndRejectsWhatItCannotRun) {
    std::vector<InputScript::Step> steps;
    std::string error;
    ASSERT_TRUE(InputScript::Parse(
        "# a comment\n\nclick ShopButton 5\ntype NickInput Big Bear\nhold -0.5,1 2\n"
        "screenshot 01-main\nautopilot 10.5\nplay-until VictoryScreen|GameOverScreen 60\nquit\n",
        steps, error))
        << error;
    ASSERT_EQ(steps.size(), 7u);
    EXPECT_EQ(steps[0].line, 3);
    EXPECT_EQ(steps[1].args, (std::vector<std::string>{"NickInput", "Big", "Bear"}));

    struct Bad {
        const char* text;
        const char* why;
    };
    for (const Bad b :
         {Bad{"jump 3", "unknown command"}, Bad{"click", "needs more arguments"},
          Bad{"wait soon", "bad number"}, Bad{"hold sideways 2", "bad number or direction"},
          Bad{"autopilot -3", "bad number"}, Bad{"screenshot ../../etc/x", "screenshot names"}}) {
        SCOPED_TRACE(b.text);
        steps.clear();
        EXPECT_FALSE(InputScript::Parse(b.text, steps, error));
        EXPECT_NE(error.find(b.why), std::string::npos) << error;
        EXPECT_NE(error.find("line 1"), std::string::npos);
    }
}

} // namespace
