// Tweens: the growth after a kill (scale added after a delay with an elastic overshoot), the
// winner glide (a quadratic move after a delay), overlapping and chained tweens, and tweens whose
// object goes away.
#include "engine/fx/tween.h"
#include "support/harness.h"

#include <gtest/gtest.h>

namespace {

namespace fx = engine::fx;
using engine::Vec3;

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Easing, EveryCurveRunsFromZeroToOne) {
    const fx::Ease all[] = {fx::Ease::Linear,     fx::Ease::QuadIn,    fx::Ease::QuadOut, fx::Ease::QuadInOut,
                            fx::Ease::CubicInOut, fx::Ease::SineInOut, fx::Ease::BackOut, fx::Ease::ElasticIn,
                            fx::Ease::ElasticOut, fx::Ease::BounceOut};
    for (fx::Ease e : all) {
        SCOPED_TRACE(int(e));
        EXPECT_NEAR(fx::Evaluate(e, 0.0f), 0.0f, 1e-5f);
        EXPECT_NEAR(fx::Evaluate(e, 1.0f), 1.0f, 1e-5f);
        EXPECT_NEAR(fx::Evaluate(e, 2.0f), 1.0f, 1e-5f); // clamped
    }
    EXPECT_NEAR(fx::Evaluate(fx::Ease::QuadInOut, 0.25f), 0.125f, 1e-5f);
    EXPECT_NEAR(fx::Evaluate(fx::Ease::QuadInOut, 0.5f), 0.5f, 1e-5f);
    EXPECT_NEAR(fx::Evaluate(fx::Ease::QuadInOut, 0.75f), 0.875f, 1e-5f);
    float peak = 0.0f;
    for (int i = 0; i <= 100; ++i)
        peak = std::max(peak, fx::Evaluate(fx::Ease::ElasticOut, float(i) / 100.0f));
    EXPECT_GT(peak, 1.1f); // the overshoot that makes a fighter wobble as it grows
}

TEST(ScaleTween, WaitsForItsDelayOvershootsAndEndsExactlyOnTheSum) {
    for (float dt : {0.02f, 1.0f / 60.0f, 0.1f}) {
        SCOPED_TRACE(dt);
        test::Harness h;
        auto& fighter = h.engine.CreateObject("Fighter");
        fighter.SetLocalScale(Vec3(1.0f));
        fx::ScaleAdd(fighter, Vec3(0.3f), 0.6f).SetDelay(0.3f).SetEase(fx::Ease::ElasticOut);
        float largest = 1.0f;
        double t = 0.0;
        while (t < 1.2) {
            h.Step(1, dt);
            t += dt;
            const float s = fighter.LocalScale().x;
            if (t < 0.3 - 1e-6) {
                EXPECT_FLOAT_EQ(s, 1.0f) << "before the delay, t=" << t;
            }
            largest = std::max(largest, s);
        }
        ExpectNear(fighter.LocalScale(), Vec3(1.3f));
        if (dt < 0.05f) {
            EXPECT_GT(largest, 1.33f); // it overshot on the way
        }
        EXPECT_EQ(fighter.GetComponent<fx::Tweener>()->ActiveCount(), 0u);
    }
}

TEST(ScaleTween, OverlappingGrowthsAddUp) {
    test::Harness h;
    auto& fighter = h.engine.CreateObject("Fighter");
    fx::ScaleAdd(fighter, Vec3(0.3f), 0.6f).SetDelay(0.3f).SetEase(fx::Ease::ElasticOut);
    h.Step(20); // 0.4 s: the first growth is under way
    fx::ScaleAdd(fighter, Vec3(0.6f), 0.6f).SetDelay(0.3f).SetEase(fx::Ease::ElasticOut);
    h.Step(100);
    ExpectNear(fighter.LocalScale(), Vec3(1.9f));
}

TEST(MoveTween, GlidesFromWhereTheDelayEndsToTheGoal) {
    test::Harness h;
    auto& rig = h.engine.CreateObject("Rig");
    rig.SetPosition({0, 3.5f, -1.8f});
    const Vec3 goal{2.0f, 2.4f, 6.4f};
    bool done = false;
    fx::MoveTo(rig, goal, 1.0f).SetDelay(0.2f).SetEase(fx::Ease::QuadInOut).OnComplete([&] { done = true; });
    h.Step(5); // 0.1 s into the delay, something else still moves the rig
    rig.SetPosition({1.0f, 3.5f, -1.8f});
    h.Step(5);  // the delay ends: the glide starts from here
    h.Step(25); // half way
    ExpectNear(rig.Position(), (Vec3(1.0f, 3.5f, -1.8f) + goal) * 0.5f, 0.02f);
    EXPECT_FALSE(done);
    h.Step(30);
    ExpectNear(rig.Position(), goal);
    EXPECT_TRUE(done);
}

TEST(Tweens, FollowScaledTimeAndMayBeCancelledOrChained) {
    test::Harness h;
    auto& o = h.engine.CreateObject("Box");
    h.engine.GetTime().SetTimeScale(0.5f);
    auto slow = fx::MoveTo(o, {10, 0, 0}, 1.0f);
    h.Step(50); // one real second is half a second of game time
    EXPECT_TRUE(slow.IsActive());
    h.Step(55);
    EXPECT_FALSE(slow.IsActive());
    h.engine.GetTime().SetTimeScale(1.0f);

    auto cancelled = fx::ScaleAdd(o, Vec3(5.0f), 0.5f);
    bool completed = false;
    cancelled.OnComplete([&] { completed = true; });
    h.Step(10);
    cancelled.Cancel();
    const Vec3 held = o.LocalScale();
    h.Step(50);
    EXPECT_EQ(o.LocalScale(), held);
    EXPECT_FALSE(completed);

    // A completion handler starting the next tween on the same object.
    std::vector<float> values;
    auto& tweener = fx::Tweener::Of(o);
    tweener.Value(0, 1, 0.1f, [&](float v) { values.push_back(v); }).OnComplete([&] {
        tweener.Value(1, 2, 0.0f, [&](float v) { values.push_back(v); });
    });
    h.Step(10);
    ASSERT_GE(values.size(), 2u);
    EXPECT_FLOAT_EQ(values.back(), 2.0f);
}

TEST(Tweens, EndQuietlyWithTheirObject) {
    test::Harness h;
    auto& fighter = h.engine.CreateObject("Fighter");
    auto grow = fx::ScaleAdd(fighter, Vec3(0.3f), 0.6f).SetDelay(0.3f);
    h.Step(20);
    h.engine.Destroy(fighter);
    h.Step(50);
    EXPECT_FALSE(grow.IsActive());
    grow.SetDelay(1.0f).SetEase(fx::Ease::QuadIn).Cancel(); // a stale handle does nothing
    auto& other = h.engine.CreateObject("Other");
    auto destroyOnDone = fx::MoveTo(other, {1, 0, 0}, 0.1f);
    destroyOnDone.OnComplete([&] { h.engine.Destroy(other); });
    h.Step(20);
    EXPECT_FALSE(destroyOnDone.IsActive());
}

} // namespace
