// Named delayed calls: once, repeating, cancellation by name, pending checks, owner destruction.
#include "support/harness.h"

#include <gtest/gtest.h>

namespace {

struct Host : engine::Component {};

TEST(DelayedCalls, RunOnceAfterTheirDelay) {
    test::Harness h;
    auto& host = h.engine.CreateObject("H").AddComponent<Host>();
    int calls = 0;
    host.Invoke("ResetJoinedLabel", 0.1, [&] { ++calls; });
    EXPECT_TRUE(host.IsInvoking("ResetJoinedLabel"));
    EXPECT_FALSE(host.IsInvoking("Other"));
    // A step is 0.02 s, so four steps reach 0.08 s and the fifth reaches the 0.1 s delay.
    h.Step(4);
    EXPECT_EQ(calls, 0);
    h.Step(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(host.IsInvoking("ResetJoinedLabel"));
    h.Step(10);
    EXPECT_EQ(calls, 1);
}

TEST(DelayedCalls, RepeatUntilCancelledByName) {
    test::Harness h;
    auto& host = h.engine.CreateObject("H").AddComponent<Host>();
    int fire = 0, keep = 0;
    host.InvokeRepeating("Fire", 0.0, 0.1, [&] { ++fire; });
    host.InvokeRepeating("Keep", 0.0, 0.1, [&] { ++keep; });
    h.Step(30); // 0.6 s
    // Calls fall due at 0, 0.1 and so on up to 0.5 s, which makes six; the one due at 0.6 s lands
    // on the last step and may go either way with rounding.
    EXPECT_GE(fire, 6);
    EXPECT_LE(fire, 7);
    host.CancelInvoke("Fire");
    const int fired = fire;
    h.Step(30);
    EXPECT_EQ(fire, fired);
    EXPECT_GT(keep, fired);
    // Without a name, every pending call of the component is cancelled, here the remaining "Keep".
    host.CancelInvoke();
    EXPECT_FALSE(host.IsInvoking());
}

TEST(DelayedCalls, CancelAndRescheduleFromInsideACall) {
    test::Harness h;
    auto& host = h.engine.CreateObject("H").AddComponent<Host>();
    int calls = 0;
    // A named std::function lets the lambda schedule itself again. It is captured by reference, so
    // it has to outlive the steps below. Cancelling its own name while running must not disturb
    // the call scheduled right after under that name.
    std::function<void()> again = [&] {
        ++calls;
        host.CancelInvoke("Tick");
        if (calls < 3)
            host.Invoke("Tick", 0.02, again);
    };
    host.Invoke("Tick", 0.0, again);
    h.Step(20);
    EXPECT_EQ(calls, 3);
}

TEST(DelayedCalls, EndWithTheirOwner) {
    test::Harness h;
    auto& obj = h.engine.CreateObject("H");
    auto& host = obj.AddComponent<Host>();
    int calls = 0;
    host.InvokeRepeating("Fire", 0.0, 0.02, [&] { ++calls; });
    h.Step(2);
    // The count is taken before the destroy, so the check depends only on what the next five
    // frames add.
    const int before = calls;
    h.engine.Destroy(obj);
    h.Step(5);
    EXPECT_EQ(calls, before + 1); // the frame of the (deferred) destroy still runs its call
}

} // namespace
