// Scenes: replace loads keep persistent objects and drop the rest, additive loads, asynchronous
// progress over frames, loaded/unloaded notifications, unknown names.
#include "recorder.h"
#include "support/harness.h"

#include <gtest/gtest.h>

namespace {

using test::Recorder;

// Runs scene loads and unloads against four small registered scenes and checks what they leave
// behind. Building a scene creates one root object, named after the scene, whose Recorder writes
// lifecycle hooks to log, while the loaded and unloaded callbacks write to events. The tests
// compare these two lists with the objects that can still be found and with the active scene.
// SetUp only registers, so a test must load a scene before it has an active one to look at.
class ScenesTest : public testing::Test {
protected:
    void SetUp() override {
        // The order matters, as build indices count up from 0 in it: Boot is 0 and Level0 is 3.
        // The builders keep the name pointer beyond this loop, which works because it points at
        // string literals.
        for (const char* name : {"Boot", "Main", "Loading", "Level0"})
            h.engine.Scenes().Register(name, [this, name](engine::Engine& e, engine::Scene&) {
                e.CreateObject(std::string(name) + "Root").AddComponent<Recorder>(log, name);
            });
        h.engine.Scenes().sceneLoaded.Add([this](engine::Scene& s, engine::LoadMode m) {
            // The trailing "+" marks an additive load, so "loaded:Level0+" and "loaded:Level0"
            // tell the two modes apart.
            events.push_back("loaded:" + s.Name() + (m == engine::LoadMode::Additive ? "+" : ""));
        });
        h.engine.Scenes().sceneUnloaded.Add(
            [this](engine::Scene& s) { events.push_back("unloaded:" + s.Name()); });
    }
    std::vector<std::string> log; // outlives the engine, whose shutdown still logs
    test::Harness h;
    std::vector<std::string> events;
};

TEST_F(ScenesTest, BuildIndicesFollowRegistration) {
    EXPECT_EQ(h.engine.Scenes().BuildIndexOf("Boot"), 0);
    EXPECT_EQ(h.engine.Scenes().BuildIndexOf("Level0"), 3);
    EXPECT_EQ(h.engine.Scenes().BuildIndexOf("Nope"), -1);
}

TEST_F(ScenesTest, ReplaceLoadKeepsPersistentObjectsAndDropsTheRest) {
    h.engine.Scenes().LoadNow("Boot");
    auto* singleton = h.engine.FindObject("BootRoot");
    ASSERT_NE(singleton, nullptr);
    h.engine.MarkPersistent(*singleton);
    // Drops the entry from loading Boot, so the final comparison sees only the replace load.
    events.clear();
    h.engine.CreateObject("Loose"); // belongs to Boot, goes with it

    h.engine.Scenes().Load("Main");
    EXPECT_EQ(h.engine.Scenes().ActiveScene()->Name(), "Boot"); // takes effect at the end of the frame
    h.Step(1);
    EXPECT_EQ(h.engine.Scenes().ActiveScene()->Name(), "Main");
    EXPECT_NE(h.engine.FindObject("BootRoot"), nullptr);
    EXPECT_EQ(h.engine.FindObject("Loose"), nullptr);
    EXPECT_NE(h.engine.FindObject("MainRoot"), nullptr);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Boot:destroy"), 0);
    // The order is part of the check: the old scene is reported unloaded before the new one is
    // reported loaded.
    EXPECT_EQ(events, (std::vector<std::string>{"unloaded:Boot", "loaded:Main"}));
}

TEST_F(ScenesTest, AsyncLoadReportsProgressOverFramesThenNotifies) {
    h.engine.Scenes().LoadNow("Main");
    events.clear();
    auto op = h.engine.Scenes().LoadAsync("Level0", engine::LoadMode::Additive);
    std::vector<float> progress;
    while (!op->IsDone()) {
        // Sampled before each step, so the first value is the progress before any frame has run;
        // the final 1.0 is read after the loop.
        progress.push_back(op->Progress());
        h.Step(1);
        // Also bounds the loop: a load that never finishes fails the test at the tenth sample
        // instead of hanging it.
        ASSERT_LT(progress.size(), 10u);
    }
    EXPECT_EQ(progress.front(), 0.0f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GT(progress.size(), 2u); // spread over several frames
    EXPECT_EQ(op->Progress(), 1.0f);
    EXPECT_EQ(events, std::vector<std::string>{"loaded:Level0+"});
    EXPECT_EQ(h.engine.Scenes().ActiveScene()->Name(), "Main"); // additive does not switch
    // Level0 becomes active before Main is unloaded, so the active scene is not the one being
    // removed.
    EXPECT_TRUE(h.engine.Scenes().SetActiveScene(h.engine.Scenes().GetSceneByName("Level0")));

    auto unload = h.engine.Scenes().UnloadAsync("Main");
    h.Step(1);
    EXPECT_TRUE(unload->IsDone());
    EXPECT_EQ(events.back(), "unloaded:Main");
    EXPECT_EQ(h.engine.FindObject("MainRoot"), nullptr);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Main:destroy"), 1);
}

TEST_F(ScenesTest, UnknownSceneLogsAndCompletesAsANoOp) {
    h.engine.Scenes().LoadNow("Main");
    engine::LogCapture capture;
    auto op = h.engine.Scenes().LoadAsync("Level9");
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(capture.Contains("Scene 'Level9' is not registered"));
    h.engine.Scenes().Load("Level9");
    // Load normally takes effect at the end of a frame, so frames must pass before an unchanged
    // active scene proves anything.
    h.Step(2);
    EXPECT_EQ(h.engine.Scenes().ActiveScene()->Name(), "Main");
    EXPECT_TRUE(h.engine.Scenes().UnloadAsync("Level9")->IsDone());
    EXPECT_FALSE(h.engine.Scenes().Busy());
}

TEST_F(ScenesTest, SceneObjectsGetCreationHooksAfterTheBuildAndFirstTicksNextFrame) {
    h.engine.Scenes().LoadNow("Main");
    // Both hooks have run by the time LoadNow returns, without a frame; the first tick is the
    // third entry and needs the step below.
    EXPECT_EQ(log, (std::vector<std::string>{"Main:create", "Main:enable"}));
    h.Step(1);
    EXPECT_EQ(log[2], "Main:first");
}

TEST_F(ScenesTest, ObjectsMadeByCreationHooksDuringALoadBelongToTheLoadedScene) {
    // Creates its object without naming a scene, so the engine has to choose the owner while the
    // load is still in progress.
    struct MakesChildObject : engine::Component {
        void OnCreate() override { GetEngine().CreateObject("MadeInHook"); }
    };
    h.engine.Scenes().Register("Arena", [](engine::Engine& e, engine::Scene&) {
        e.CreateObject("ArenaRoot").AddComponent<MakesChildObject>();
    });
    h.engine.Scenes().LoadNow("Main");
    // Being additive makes the check meaningful: the active scene and the scene being loaded
    // differ, so an object wrongly given to the active one would report "Main".
    h.engine.Scenes().LoadNow("Arena", engine::LoadMode::Additive); // "Main" stays active
    auto* made = h.engine.FindObject("MadeInHook");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetScene()->Name(), "Arena");
    h.engine.CreateObject("Later"); // outside a load: the active scene
    EXPECT_EQ(h.engine.FindObject("Later")->GetScene()->Name(), "Main");
}

} // namespace
