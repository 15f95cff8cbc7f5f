// Two whole games in one process and one thread, their frames interleaved one by one: each plays
// the seeded headless matches it plays alone, line for line, writes the same preference file it
// writes alone, and reaches only its own singletons and objects. Each game's runner runs on a fiber
// of its own (ucontext) that hands control back after every frame, so the runner's code is the
// same as in a normal run.
#include "content/arenas.h"
#include "content/register.h"
#include "engine/core/engine.h"
#include "game/app/game.h"
#include "game/app/hud_controller.h"
#include "game/app/light_keeper.h"
#include "game/app/sound_manager.h"
#include "game/progression/characters.h"
#include "game/progression/inventory.h"
#include "game/progression/playgrounds.h"
#include "game/tools/headless_runner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <ucontext.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kMatches = 8;

/// One headless game with its own engine, seed and preference file.
struct Session {
    Session(uint64_t seed, const fs::path& prefsPath) {
        engine.GetRandom().Seed(seed);
        engine.GetPrefs().Open(prefsPath.string());
        game::SetUpHeadlessEngine(engine);
        content::RegisterAll(engine);
        game::HeadlessOptions options;
        options.matches = kMatches;
        options.seed = seed;
        for (const content::ArenaInfo& arena : content::kArenas)
            options.arenaRadii.push_back(arena.radius);
        runner = std::make_unique<game::HeadlessRunner>(engine, options);
    }
    /// Boots and plays every match; the printed lines.
    std::string Play() {
        std::ostringstream out;
        if (!runner->Boot())
            return "boot failed";
        runner->PlayAll(out);
        return out.str();
    }
    engine::Engine engine;
    std::unique_ptr<game::HeadlessRunner> runner;
};

/// A body run on a stack of its own; Yield() (from inside it) hands control back to Resume().
class Fiber {
public:
    explicit Fiber(std::function<void()> body) : m_body(std::move(body)), m_stack(new char[kStackSize]) {
        getcontext(&m_self);
        m_self.uc_stack.ss_sp = m_stack.get();
        m_self.uc_stack.ss_size = kStackSize;
        m_self.uc_link = &m_caller;
        const auto bits = reinterpret_cast<uintptr_t>(this);
        makecontext(&m_self, reinterpret_cast<void (*)()>(&Fiber::Enter), 2, unsigned(bits >> 32),
                    unsigned(bits & 0xffffffffu));
    }
    /// Runs the body up to its next Yield() or its end; false once it has ended.
    bool Resume() {
        if (m_done)
            return false;
        swapcontext(&m_caller, &m_self);
        return !m_done;
    }
    void Yield() { swapcontext(&m_self, &m_caller); }

private:
    static constexpr size_t kStackSize = size_t(32) << 20; // committed only as it is touched
    static void Enter(unsigned hi, unsigned lo) {
        auto* fiber = reinterpret_cast<Fiber*>((uintptr_t(hi) << 32) | uintptr_t(lo));
        fiber->m_body();
        fiber->m_done = true;
    }
    std::function<void()> m_body;
    std::unique_ptr<char[]> m_stack;
    ucontext_t m_self{}, m_caller{};
    bool m_done = false;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Every long-lived singleton the current engine reaches belongs to `engine`.
void ExpectSingletonsOf(engine::Engine& engine) {
    engine::EngineScope scope(engine);
    const engine::Component* singletons[] = {
        game::Game::Instance.Get(),        game::LightKeeper::Instance.Get(),
        game::Characters::Instance.Get(),  game::Playgrounds::Instance.Get(),
        game::Inventory::Instance.Get(),   game::HudController::Instance.Get(),
        game::SoundManager::Instance.Get()};
    for (const engine::Component* s : singletons) {
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(&s->GetEngine(), &engine) << s->Describe();
    }
}

class TwoEngines : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("two_engines_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(TwoEngines, InterleavedFrameByFrameEachPlaysAsAloneAndKeepsToItsOwnState) {
    const uint64_t seeds[2] = {1, 3};
    std::string alone[2], alonePrefs[2];
    for (int i = 0; i < 2; ++i) {
        const fs::path prefs = dir / ("alone" + std::to_string(i) + ".json");
        {
            Session s(seeds[i], prefs);
            alone[i] = s.Play();
        }
        alonePrefs[i] = ReadFile(prefs);
    }
    ASSERT_NE(alone[0], alone[1]) << "the two seeds must play differently for the test to show a leak";
    ASSERT_NE(alonePrefs[0], alonePrefs[1]) << "each game stores its own progress";

    const fs::path prefsPaths[2] = {dir / "together0.json", dir / "together1.json"};
    std::string together[2];
    {
        Session a(seeds[0], prefsPaths[0]), b(seeds[1], prefsPaths[1]);
        Session* sessions[2] = {&a, &b};
        std::unique_ptr<Fiber> fibers[2];
        for (int i = 0; i < 2; ++i) {
            fibers[i] = std::make_unique<Fiber>([&, i] { together[i] = sessions[i]->Play(); });
            sessions[i]->runner->onFrame = [&, i] { fibers[i]->Yield(); };
        }
        int64_t turns = 0;
        bool running[2] = {true, true};
        while (running[0] || running[1])
            for (int i = 0; i < 2; ++i)
                if (running[i]) {
                    running[i] = fibers[i]->Resume();
                    ++turns;
                }
        EXPECT_GT(std::min(a.runner->frames, b.runner->frames), 1000) << "the frames were interleaved";
        for (Session* s : sessions)
            s->runner->onFrame = nullptr;
        ExpectSingletonsOf(a.engine);
        ExpectSingletonsOf(b.engine);
        engine::EngineScope scope(a.engine);
        EXPECT_NE(game::Game::Instance.Get(), b.engine.Singleton<game::Game>());
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(together[i], alone[i]) << "seed " << seeds[i];
        EXPECT_EQ(ReadFile(prefsPaths[i]), alonePrefs[i]) << "seed " << seeds[i];
    }
}

} // namespace
