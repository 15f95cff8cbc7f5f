// The load-job pipeline: the runner's weighted progress, the loading bar over the standard and the
// standalone queues, the order of the controller's steps, and the failure paths.
#include "app_world.h"
#include "engine/core/log.h"
#include "game/app/load_jobs.h"
#include "game/app/standalone_game.h"

#include <gtest/gtest.h>

namespace {

using apptest::AppWorld;
using apptest::Journal;
using game::Game;

// A job that reports a fixed list of progress values, one per frame.
class ScriptedJob : public Game::LoadJob {
public:
    // The weight goes to the base class, where the runner finds it; the list of reports stays here
    // for Execute.
    ScriptedJob(float weight, std::vector<float> reports) : LoadJob(weight), m_reports(std::move(reports)) {}
    // Yields a frame after each report, so no two values fall in the same frame. The last report
    // is followed by a yield too, so the job ends one frame after it.
    engine::Routine Execute() override {
        for (float r : m_reports) {
            Setm_Progress(r);
            co_await engine::NextFrame{};
        }
    }

private:
    std::vector<float> m_reports;
};

// Has no behaviour of its own; it is there because a routine is started on a component.
class Driver : public engine::Component {};

// Collapses runs of nearly equal values into one, because the bar is sampled each frame and often
// stands still. Only neighbours are merged: 0, 0, 0.3, 0.3, 0 becomes 0, 0.3, 0, so a bar that
// jumped back would still show up.
std::vector<float> Distinct(const std::vector<float>& values) {
    std::vector<float> out;
    for (float v : values)
        if (out.empty() || std::abs(out.back() - v) > 1e-5f)
            out.push_back(v);
    return out;
}

// The size check comes first because the loop indexes both lists by the length of the first. A
// failed assertion leaves only this helper, and the calling test goes on.
void ExpectValues(const std::vector<float>& actual, const std::vector<float>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "value " << i;
}

TEST(ProcessLoadJob, TurnsEachJobsProgressIntoItsWeightedShare) {
    test::Harness h;
    auto& driver = h.engine.CreateObject("Driver").AddComponent<Driver>();
    Game::ProcessLoadJob runner;
    std::vector<float> seen;
    runner.Progress = [&](float p) { seen.push_back(p); };
    // The weights add up to 0 + 2 + 1 + 0 + 0 = 3, so one part is 1/3. Weightless jobs sit before
    // and after the weighted ones to show that they run and report without moving the total.
    Game::ProcessLoadJob::Queue queue;
    queue.push_back(std::make_unique<ScriptedJob>(0.0f, std::vector<float>{0.5f, 1.0f}));
    // With two parts of three, the reports 0, 0.45, 0.9 and 1 become 0, 0.3, 0.6 and 2/3. The next
    // job starts from that 2/3, which is why the value appears twice in the expected list.
    queue.push_back(std::make_unique<ScriptedJob>(2.0f, std::vector<float>{0.0f, 0.45f, 0.9f, 1.0f}));
    queue.push_back(std::make_unique<ScriptedJob>(1.0f, std::vector<float>{0.0f, 1.0f}));
    queue.push_back(std::make_unique<ScriptedJob>(0.0f, std::vector<float>{0.0f, 0.5f, 1.0f}));
    queue.push_back(std::make_unique<ScriptedJob>(0.0f, std::vector<float>{0.3f}));
    // The jobs are held by unique pointers, so the queue has to be moved into the routine, which
    // owns them from then on.
    const auto handle = driver.StartRoutine(runner.Execute(std::move(queue)));
    h.StepUntil([&] { return !driver.IsRunning(handle); });

    // One part is 1/3: nothing from the first job, 0..2/3 from the arena, 2/3..1, then 1 whatever
    // the weightless jobs report.
    ExpectValues(seen, {0, 0, 0, 0.3f, 0.6f, 2.0f / 3, 2.0f / 3, 1, 1, 1, 1, 1});
    EXPECT_NEAR(runner.m_OneProgressPart, 1.0f / 3, 1e-6f);
    EXPECT_NEAR(runner.m_CompletedProgress, 1.0f, 1e-6f);
}

TEST(LoadPipeline, StandardQueueMovesTheBarThroughTheWeightedValues) {
    AppWorld w;
    w.game->SetChosenSceneMode(Game::SINGLEPLAYER_SCENE);
    w.game->Play();
    std::vector<float> fills;
    bool sawLoading = false;
    // Runs until the play lock is released; the cap of 100 frames turns a stuck load into a failed
    // check below instead of an endless loop.
    for (int frame = 0; frame < 100 && w.game->m_MissionPlayLock; ++frame) {
        w.h.Step();
        if (game::LoadingGuiScreen* screen = w.Screen()) {
            sawLoading = true;
            // The arena carries two of the three weight parts, so its own 0.3, 0.6 and 0.9 appear
            // on the bar as 0.2, 0.4 and 0.6; the remaining third takes the bar from 2/3 to 1.
            fills.push_back(screen->LoadingBar->Fill());
        }
    }
    ASSERT_TRUE(sawLoading);
    EXPECT_FALSE(w.game->m_MissionPlayLock);
    // The arena's asynchronous load moves in three steps (0.3, 0.6, 0.9 of its own progress).
    ExpectValues(Distinct(fills), {0.0f, 0.2f, 0.4f, 0.6f, 2.0f / 3, 1.0f});
    // Loading is gone, the arena stays loaded and active.
    EXPECT_EQ(w.Loaded(Game::LOADING_SCENE), nullptr);
    ASSERT_NE(w.Loaded("Level0"), nullptr);
    EXPECT_EQ(w.h.engine.Scenes().ActiveScene()->Name(), "Level0");
}

TEST(LoadPipeline, SingleplayerKeepsOnlyItsControllerWhichInitsInTheActiveArenaThenStarts) {
    AppWorld w;
    w.game->SetChosenSceneMode(Game::SINGLEPLAYER_SCENE);
    w.game->SetChosenPlaygroundID(3);
    w.game->Play();
    ASSERT_TRUE(w.RunPlayRequest());
    // Each entry names the controller, the step and a scene. Comparing the whole list checks the
    // order, the arena chosen by id 3 and that the multiplayer controller ran neither step.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"SingleplayerScene.Init@Level3",
                                                   "SingleplayerScene.StartScene@Level3"}));
    engine::SceneObject* holder = w.h.engine.FindObject(Game::kSceneObjectName);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetComponent<apptest::MultiplayerScene>(), nullptr);
    EXPECT_EQ(w.game->Scene.Get(), holder->GetComponent<apptest::SingleplayerScene>());
}

TEST(LoadPipeline, ControllerKeptDependsOnThePlayMode) {
    struct Case {
        const char* mode;
        bool keepsSingle;
        bool keepsMulti;
        const char* initialised;
    };
    const Case cases[] = {
        {Game::SINGLEPLAYER_SCENE, true, false, "SingleplayerScene"},
        {Game::MULTIPLAYER_SCENE, false, true, "MultiplayerScene"},
        {"", true, true, "SingleplayerScene"}, // no mode: nothing removed, the first one found
    };
    for (const Case& c : cases) {
        // Each mode gets a new world, so controllers removed for one case cannot affect the next.
        AppWorld w;
        w.game->SetChosenSceneMode(c.mode);
        w.game->Play();
        ASSERT_TRUE(w.RunPlayRequest()) << c.mode;
        engine::SceneObject* holder = w.h.engine.FindObject(Game::kSceneObjectName);
        EXPECT_EQ(holder->GetComponent<apptest::SingleplayerScene>() != nullptr, c.keepsSingle) << c.mode;
        EXPECT_EQ(holder->GetComponent<apptest::MultiplayerScene>() != nullptr, c.keepsMulti) << c.mode;
        ASSERT_NE(w.game->Scene.Get(), nullptr);
        EXPECT_EQ(w.game->Scene->TypeName(), c.initialised) << c.mode;
    }
}

TEST(LoadPipeline, PlayAgainFinishesTheLiveControllerFirst) {
    AppWorld w;
    w.game->SetChosenSceneMode(Game::SINGLEPLAYER_SCENE);
    w.game->Play();
    ASSERT_TRUE(w.RunPlayRequest());
    // Drops the first run's entries, so index 0 below is the first step taken by the replay.
    Journal().clear();
    w.game->PlayAgain();
    ASSERT_TRUE(w.RunPlayRequest());
    ASSERT_GE(Journal().size(), 3u);
    // The finish step still names the old arena, so it ran before the replace load took that arena
    // away.
    EXPECT_EQ(Journal()[0], "SingleplayerScene.FinishScene@Level0");
    EXPECT_EQ(Journal()[1], "SingleplayerScene.Init@Level0");
    // The old arena went with the replace load of "Loading": one arena scene is loaded.
    int arenas = 0;
    for (size_t i = 0; i < w.h.engine.Scenes().LoadedCount(); ++i)
        arenas += w.h.engine.Scenes().LoadedAt(i)->Name() == "Level0";
    EXPECT_EQ(arenas, 1);
}

TEST(LoadPipeline, MissingLoadingScreenIsLoggedAndTheLoadGoesOn) {
    // Created before the world, so messages logged while the world is being set up are captured as
    // well.
    engine::LogCapture log;
    AppWorld w(/*withLoadingScreen=*/false);
    w.game->SetChosenSceneMode(Game::SINGLEPLAYER_SCENE);
    w.game->Play();
    ASSERT_TRUE(w.RunPlayRequest());
    EXPECT_EQ(log.Count("LoadingGuiScreen object is missing in LoadingScene."), 1);
    // The two entries are the controller's init and start, so the load ran to its end without a
    // screen to draw on.
    EXPECT_EQ(Journal().size(), 2u);
}

TEST(LoadPipeline, ArenaWithoutControllerIsLoggedAndTheQueueEnds) {
    engine::LogCapture log;
    AppWorld w;
    w.h.engine.Scenes().Register("Empty", [](engine::Engine&, engine::Scene&) {});
    w.game->Play("Empty");
    ASSERT_TRUE(w.RunPlayRequest());
    EXPECT_TRUE(log.Contains("Scene object is missing in scene"));
    EXPECT_EQ(w.game->Scene.Get(), nullptr);
    // The arena stays loaded even though no controller was found in it; only the controller steps
    // drop out.
    EXPECT_NE(w.Loaded("Empty"), nullptr);
}

TEST(LoadPipeline, UnknownArenaEndsThePlayRequestInsteadOfLockingPlayForever) {
    AppWorld w;
    // No scene is registered under this name, so the arena load cannot succeed, but the request
    // must still end and release the lock.
    w.game->Play("Level99");
    EXPECT_TRUE(w.RunPlayRequest());
    w.game->Play(); // the lock is free again
    // A locked state right after the call shows that this second request was accepted, and the
    // loaded "Level0" below that it finished its work.
    EXPECT_TRUE(w.game->m_MissionPlayLock);
    EXPECT_TRUE(w.RunPlayRequest());
    EXPECT_NE(w.Loaded("Level0"), nullptr);
}

TEST(LoadPipeline, SceneInitIsSkippedDuringTheNetworkStartPhase) {
    engine::LogCapture log;
    AppWorld w;
    w.h.engine.Scenes().LoadNow(Game::SEARCHING_PLAYERS);
    w.game->SetChosenSceneMode(Game::MULTIPLAYER_SCENE);
    // Runs the init step alone, outside the queue, with the player search scene loaded.
    const auto handle = w.game->StartRoutine(w.game->SceneInit());
    w.h.StepUntil([&] { return !w.game->IsRunning(handle); });
    EXPECT_TRUE(log.Contains("Game scene init skipped during the network start phase"));
    EXPECT_TRUE(Journal().empty());
}

TEST(StandaloneGame, StartsTheOpenedArenaThroughTheShortQueue) {
    test::Harness h;
    // The journal is shared between tests and this one builds no AppWorld, so entries from earlier
    // tests are cleared by hand.
    Journal().clear();
    apptest::RegisterScenes(h.engine);
    h.LoadScene("Level2", [](engine::Engine& e, engine::Scene&) {
        engine::SceneObject& holder = e.CreateObject(Game::kSceneObjectName);
        holder.AddComponent<apptest::SingleplayerScene>();
        e.CreateObject("Director").AddComponent<game::StandaloneGame>();
    });
    std::vector<float> fills;
    for (int frame = 0; frame < 60; ++frame) {
        h.Step();
        // The screen exists only while the loading scene is up, so frames before and after it add
        // no sample.
        if (auto* screen = h.engine.FindObjectOfType<game::LoadingGuiScreen>())
            fills.push_back(screen->LoadingBar->Fill());
    }
    EXPECT_EQ(Journal(), (std::vector<std::string>{"SingleplayerScene.Init@Level2",
                                                   "SingleplayerScene.StartScene@Level2"}));
    // The arena is already open, so there is no arena load to report partial values and the bar
    // goes from 0 straight to 1.
    ExpectValues(Distinct(fills), {0.0f, 1.0f});
    EXPECT_EQ(h.engine.Scenes().GetSceneByName(Game::LOADING_SCENE), nullptr);
    // This path leaves the settings' start values unapplied.
    EXPECT_FALSE(Game::Instance->MusicIsOn());
}

TEST(StandaloneGame, DoesNothingWithoutAController) {
    test::Harness h;
    apptest::RegisterScenes(h.engine);
    h.LoadScene("Bare", [](engine::Engine& e, engine::Scene&) {
        e.CreateObject("Director").AddComponent<game::StandaloneGame>();
    });
    // There is no event to wait for when nothing should happen, so a fixed number of frames gives
    // the director time to act.
    h.Step(30);
    EXPECT_EQ(h.engine.Scenes().GetSceneByName(Game::LOADING_SCENE), nullptr);
    EXPECT_EQ(Game::Instance->Scene.Get(), nullptr);
}

} // namespace
