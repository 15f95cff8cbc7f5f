// The fixed frame order: hooks, systems and routine resumptions in their documented steps.
#include "recorder.h"
#include "support/harness.h"

#include <gtest/gtest.h>

namespace {

using engine::Routine;
using test::Recorder;

// Steps a harness-owned engine frame by frame and checks the order in which its stages run.
// Systems and components append short strings from their hooks to a log owned by the test, so the
// log read front to back is the order of the frame. A test builds its objects, clears the log
// where setup entries would get in the way, calls Step, then compares the log or counts entries in
// it. Routines started in a first tick show where each kind of wait resumes.
struct StageSystem : engine::EngineSystem {
    explicit StageSystem(std::vector<std::string>& log) : log(log) {}
    void OnInput(engine::Engine&) override { log.push_back("sys:input"); }
    void OnPhysicsStep(engine::Engine&, float) override { log.push_back("sys:physics"); }
    void OnFrameUpdate(engine::Engine&, float) override { log.push_back("sys:frame"); }
    void OnLateUpdate(engine::Engine&, float) override { log.push_back("sys:late"); }
    void OnRender(engine::Engine&) override { log.push_back("sys:render"); }
    void OnPresent(engine::Engine&) override { log.push_back("sys:present"); }
    std::vector<std::string>& log;
};

class Waiter : public Recorder {
public:
    using Recorder::Recorder;
    void OnFirstTick() override {
        // The base hook writes the "a:first" entry that the expected log needs.
        Recorder::OnFirstTick();
        StartRoutine(WaitFrame());
        StartRoutine(WaitPhysics());
        StartRoutine(WaitEnd());
    }
    Routine WaitFrame() {
        // This wait never ends here: the test steps one frame and WaitEnd destroys the object at
        // its end, so the expected log has no entry from this routine.
        co_await engine::NextFrame();
        Add("routine:frame");
    }
    Routine WaitPhysics() {
        co_await engine::NextPhysicsStep();
        Add("routine:physics");
    }
    Routine WaitEnd() {
        co_await engine::EndOfFrame();
        Add("routine:end");
        Destroy();
    }
    void Destroy() { GetEngine().Destroy(Object()); }
};

TEST(FrameOrder, StagesRunInTheDocumentedOrder) {
    std::vector<std::string> log; // outlives the engine, whose shutdown still logs
    test::Harness h;
    h.engine.AddSystem<StageSystem>(log);
    h.engine.CreateObject("A").AddComponent<Waiter>(log, "a");
    // Creation and enabling run inside AddComponent, before a step is taken; the first tick waits
    // for the first frame.
    EXPECT_EQ(log, (std::vector<std::string>{"a:create", "a:enable"}));
    log.clear();

    h.Step(1, 0.02f); // first frame: first tick, then one physics step
    const std::vector<std::string> first = {
        "sys:input", "a:first",    "a:physics",   "sys:physics",   "a:frame",   "sys:frame", "a:late",
        "sys:late",  "sys:render", "sys:present", "a:routine:end", "a:disable", "a:destroy"};
    // Routines started in the first tick wait for this frame's physics step; the end-of-frame
    // wait resumes after rendering, and the destroy it asks for runs last.
    std::vector<std::string> expected = first;
    // Index 4 is "a:frame", so the routine's entry lands between it and "sys:physics" at index 3.
    expected.insert(expected.begin() + 4, "a:routine:physics");
    EXPECT_EQ(log, expected);
}

TEST(FrameOrder, FrameWaitResumesAfterFrameTicksOfTheNextFrame) {
    std::vector<std::string> log; // outlives the engine, whose shutdown still logs
    test::Harness h;
    struct NextFrameWaiter : Recorder {
        using Recorder::Recorder;
        void OnFirstTick() override {
            // The lambda captures nothing and takes self as a parameter: parameters are copied
            // into the coroutine frame, while captures would die with the temporary lambda before
            // the routine resumes.
            StartRoutine([](NextFrameWaiter* self) -> Routine {
                co_await engine::NextFrame();
                self->Add("resumed");
            }(this));
        }
        // Empty overrides keep physics and late entries out of the log, so the second frame can be
        // compared exactly.
        void OnPhysicsTick() override {}
        void OnLateTick() override {}
    };
    h.engine.CreateObject("A").AddComponent<NextFrameWaiter>(log, "a");
    h.Step(1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "a:resumed"), 0);
    log.clear();
    h.Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:frame", "a:resumed"}));
}

TEST(FrameOrder, PhysicsStepsFollowTheFixedRate) {
    std::vector<std::string> log; // outlives the engine, whose shutdown still logs
    test::Harness h;
    h.engine.CreateObject("A").AddComponent<Recorder>(log, "a");
    h.Step(1, 0.05f); // 2 steps, 0.01 s left over
    h.Step(1, 0.01f); // the leftover completes a third step
    EXPECT_EQ(std::count(log.begin(), log.end(), "a:physics"), 3);
    EXPECT_EQ(h.engine.GetTime().PhysicsStepCount(), 3);
    EXPECT_FLOAT_EQ(h.engine.GetTime().FixedDeltaTime(), 0.02f);

    h.engine.GetTime().SetTimeScale(0.0f); // paused: no physics
    // At normal scale these five frames of 0.02 s would add five steps; the count has to stay at
    // 3.
    h.Step(5, 0.02f);
    EXPECT_EQ(h.engine.GetTime().PhysicsStepCount(), 3);
}

TEST(FrameOrder, ComponentAddedDuringATickStartsNextFrame) {
    std::vector<std::string> log; // outlives the engine, whose shutdown still logs
    test::Harness h;
    auto& obj = h.engine.CreateObject("A");
    struct Adder : engine::Component {
        explicit Adder(std::vector<std::string>& log) : log(log) {}
        void OnFrameTick() override {
            // The tick runs again in the second step, which without the flag would add another
            // Recorder.
            if (!done) {
                done = true;
                Object().AddComponent<Recorder>(log, "b");
            }
        }
        std::vector<std::string>& log;
        bool done = false;
    };
    obj.AddComponent<Adder>(log);
    h.Step(1);
    // Exact comparison also shows that the new component gets no late tick in the frame that added
    // it.
    EXPECT_EQ(log, (std::vector<std::string>{"b:create", "b:enable"}));
    log.clear();
    h.Step(1);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "b:first");
    EXPECT_EQ(log[1], "b:physics");
}

} // namespace

namespace {

TEST(FrameOrder, ASystemAddedFromASystemHookJoinsSafely) {
    test::Harness h;
    std::vector<std::string> log;
    struct Late : engine::EngineSystem {
        explicit Late(std::vector<std::string>& log) : log(log) {}
        void OnFrameUpdate(engine::Engine&, float) override { log.push_back("late-system"); }
        std::vector<std::string>& log;
    };
    struct Adder : engine::EngineSystem {
        explicit Adder(std::vector<std::string>& log) : log(log) {}
        void OnInput(engine::Engine& e) override {
            for (int i = 0; i < 16 && !added; ++i) // enough to make the list reallocate
                e.AddSystem<Late>(log);
            added = true;
        }
        std::vector<std::string>& log;
        bool added = false;
    };
    h.engine.AddSystem<Adder>(log);
    h.Step(1);
    // Input comes before the frame update, so the 16 systems added there each log once within the
    // same frame.
    EXPECT_EQ(log.size(), 16u);
    EXPECT_NE(h.engine.GetSystem<Late>(), nullptr);
}

} // namespace
