// Routines: every kind of wait, nested waits, waiting on a started routine, and routines ended by
// stopping, deactivation or the destruction of their component.
#include "support/harness.h"

#include <gtest/gtest.h>

namespace {

using engine::Routine;

// Checks when routines run, wait and end by having them append to the log of the Host that starts
// them, or change a local variable passed by reference. A test starts a routine, which runs at
// once up to its first wait, then advances the harness frame by frame and compares what was
// recorded. Outer awaits Inner, so the two together show control passing into a nested routine and
// back. Where a test checks for leftovers, it asks the engine for its count of running routines,
// which must return to zero.
struct Host : engine::Component {
    std::vector<std::string> log;
};

Routine Seconds(Host& h, double s) {
    co_await engine::WaitSeconds(s);
    h.log.push_back("seconds");
}

Routine Inner(Host& h) {
    h.log.push_back("inner:start");
    co_await engine::NextFrame();
    h.log.push_back("inner:end");
}

// Leaves one log entry on each side of each wait, so the log shows how far it got. It waits twice:
// one frame inside Inner, then 0.1 s of its own.
Routine Outer(Host& h) {
    h.log.push_back("outer:start");
    co_await Inner(h);
    h.log.push_back("outer:after-inner");
    co_await engine::WaitSeconds(0.1);
    h.log.push_back("outer:end");
}

TEST(Routines, WaitSecondsUsesScaledTime) {
    test::Harness h;
    auto& host = h.engine.CreateObject("H").AddComponent<Host>();
    h.Step(1, 0.1f);
    host.StartRoutine(Seconds(host, 0.5));
    // Four frames of 0.1 s leave the 0.5 s wait unfinished at 0.4 s; the fifth completes it.
    h.Step(4, 0.1f);
    EXPECT_TRUE(host.log.empty());
    h.Step(1, 0.1f);
    EXPECT_EQ(host.log, std::vector<std::string>{"seconds"});

    host.log.clear();
    h.engine.GetTime().SetTimeScale(0.5f); // 0.5 s of scaled time now takes 1 s
    host.StartRoutine(Seconds(host, 0.5));
    // At half speed nine frames add only 0.45 s of scaled time; the tenth reaches 0.5 s.
    h.Step(9, 0.1f);
    EXPECT_TRUE(host.log.empty());
    h.Step(1, 0.1f);
    EXPECT_EQ(host.log, std::vector<std::string>{"seconds"});
}

TEST(Routines, RunSynchronouslyUntilTheFirstWait) {
    test::Harness h;
    auto& host = h.engine.CreateObject("H").AddComponent<Host>();
    host.StartRoutine(Outer(host));
    EXPECT_EQ(host.log, (std::vector<std::string>{"outer:start", "inner:start"}));
}

TEST(Routines, NestedRoutineResumesItsParentWhenItEnds) {
    test::Harness h;
    auto& host = h.engine.CreateObject("H").AddComponent<Host>();
    const auto handle = host.StartRoutine(Outer(host));
    // One frame ends Inner and also carries Outer on to its next wait: the parent resumes in the
    // frame its child ends, not one later.
    h.Step(1);
    EXPECT_EQ(host.log,
              (std::vector<std::string>{"outer:start", "inner:start", "inner:end", "outer:after-inner"}));
    EXPECT_TRUE(host.IsRunning(handle));
    // Five default frames of 0.02 s cover the remaining 0.1 s wait.
    h.Step(5);
    EXPECT_EQ(host.log.back(), "outer:end");
    EXPECT_FALSE(host.IsRunning(handle));
}

TEST(Routines, AwaitingAStartedRoutineResumesAfterItEnded) {
    test::Harness h;
    auto& host = h.engine.CreateObject("H").AddComponent<Host>();
    const auto first = host.StartRoutine(Seconds(host, 0.1));
    // The lambda captures nothing and takes what it needs as parameters. Parameters are kept in
    // the coroutine frame, while captures would live in the temporary lambda object, gone before
    // the first resume.
    host.StartRoutine([](Host& hh, engine::RoutineHandle other) -> Routine {
        co_await other;
        hh.log.push_back("after-other");
    }(host, first));
    h.Step(10);
    EXPECT_EQ(host.log, (std::vector<std::string>{"seconds", "after-other"}));
}

TEST(Routines, EndWithTheirComponentOrObject) {
    // A deferred destroy lets the routine run once more in that frame; the others end it at once.
    struct Case {
        const char* name;
        // Expected resumes in total: two from the frames before the end action, plus one more
        // where the destroy is deferred.
        int finalCount;
        std::function<void(test::Harness&, engine::SceneObject&, Host&, engine::RoutineHandle)> end;
    };
    const Case cases[] = {
        {"destroy object", 3,
         [](test::Harness& h, engine::SceneObject& o, Host&, engine::RoutineHandle) { h.engine.Destroy(o); }},
        {"destroy component", 3,
         [](test::Harness& h, engine::SceneObject&, Host& c, engine::RoutineHandle) { h.engine.Destroy(c); }},
        {"deactivate object", 2,
         [](test::Harness&, engine::SceneObject& o, Host&, engine::RoutineHandle) { o.SetActive(false); }},
        {"stop handle", 2,
         [](test::Harness&, engine::SceneObject&, Host& c, engine::RoutineHandle r) { c.StopRoutine(r); }},
        {"stop all", 2,
         [](test::Harness&, engine::SceneObject&, Host& c, engine::RoutineHandle) { c.StopAllRoutines(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Harness h;
        int resumed = 0;
        auto& obj = h.engine.CreateObject("H");
        auto& host = obj.AddComponent<Host>();
        const auto handle = host.StartRoutine([](int& n) -> Routine {
            for (;;) {
                co_await engine::NextFrame();
                ++n;
            }
        }(resumed));
        // Starting the routine only reaches the first NextFrame and counts nothing, so two frames
        // give exactly two resumes.
        h.Step(2);
        EXPECT_EQ(resumed, 2);
        c.end(h, obj, host, handle);
        h.Step(3);
        EXPECT_EQ(resumed, c.finalCount);
        // An unchanged counter could also mean a routine that is still held but idle; this shows
        // it was removed.
        EXPECT_EQ(h.engine.Routines().RunningCount(), 0u);
    }
}

TEST(Routines, DisablingTheComponentDoesNotStopItsRoutines) {
    test::Harness h;
    auto& host = h.engine.CreateObject("H").AddComponent<Host>();
    host.StartRoutine(Seconds(host, 0.05));
    // Disabled while the wait is still pending: 0.05 s ends in the third of the five 0.02 s frames
    // below, with the component disabled throughout.
    host.SetEnabled(false);
    h.Step(5);
    EXPECT_EQ(host.log, std::vector<std::string>{"seconds"});
}

TEST(Routines, ARoutineCanDestroyItsOwnObjectImmediately) {
    test::Harness h;
    auto& obj = h.engine.CreateObject("H");
    auto& host = obj.AddComponent<Host>();
    // Lives outside the object, so it can still be read after obj and host have become dangling
    // references. The checks after the step use only this flag and the engine.
    bool after = false;
    host.StartRoutine([](engine::Engine& e, engine::SceneObject& o, bool& flag) -> Routine {
        co_await engine::NextFrame();
        e.DestroyImmediate(o); // frees the component; the routine must not resume again
        co_await engine::NextFrame();
        flag = true;
    }(h.engine, obj, after));
    h.Step(3);
    EXPECT_FALSE(after);
    EXPECT_EQ(h.engine.Routines().RunningCount(), 0u);
}

TEST(Routines, ByNameAndUnknownName) {
    test::Harness h;
    auto& host = h.engine.CreateObject("H").AddComponent<Host>();
    // The registered function is a plain lambda that calls Seconds and returns its routine, so the
    // coroutine holds the host reference itself and does not depend on this capture.
    host.RegisterRoutine("Wait", [&host] { return Seconds(host, 0.0); });
    EXPECT_TRUE(static_cast<bool>(host.StartRoutine("Wait")));
    engine::LogCapture capture;
    // An unknown name yields a handle that converts to false and a log message, not an exception.
    EXPECT_FALSE(static_cast<bool>(host.StartRoutine("Missing")));
    EXPECT_TRUE(capture.Contains("has no routine named Missing"));
    h.Step(1);
    EXPECT_EQ(host.log, std::vector<std::string>{"seconds"});
}

TEST(Routines, ThousandsOfNestedWaitsDoNotLeak) {
    test::Harness h;
    auto& host = h.engine.CreateObject("H").AddComponent<Host>();
    for (int i = 0; i < 1000; ++i)
        host.StartRoutine(Outer(host));
    // Ten frames are 0.2 s, enough for the one-frame wait in Inner and the 0.1 s wait in Outer.
    h.Step(10);
    EXPECT_EQ(h.engine.Routines().RunningCount(), 0u);
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "outer:end"), 1000);
}

} // namespace
