// The layout check (see layout_check.h).
#include "game/tools/layout_check.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/layout_audit.h"
#include "engine/ui/ui_system.h"
#include "game/app/game.h"
#include "game/bots/bot_controller.h"
#include "game/match/net_rules.h"
#include "game/match/scene_controller.h"
#include "game/progression/inventory.h"
#include "game/tools/headless_runner.h"
#include "game/ui/pause_menu.h"
#include "game/ui/ui_tuning.h"

#include <cstdio>
#include <ostream>

namespace game {

namespace {

/// The menu screens, opened as the director opens them (by scene name).
constexpr const char* kMenuScreens[] = {
    Game::MAIN_SCENE, Game::SHOP_SCREEN,        Game::CHARACTER_SCREEN,  Game::PLAYGROUND_SCREEN,
    Game::OPTIONS,    Game::NOCONNECTION_SCENE, Game::SEARCHING_PLAYERS, match::kFriendsLobbyScene,
};

/// A long name of wide letters, as a player may type it: the end screens must hold it.
constexpr const char* kWideNick = "WWWWWWWWWWWWWWWW";

struct Checker {
    engine::Engine& engine;
    HeadlessRunner& runner;
    engine::ui::UiSystem& ui;
    std::ostream& out;
    int failures = 0;

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            runner.Frame();
    }

    void Audit(const std::string& screen, engine::Vec2 size) {
        ui.SetScreenSize(size);
        Frames(2); // placements follow the screen's shape at the next frame
        const engine::ui::LayoutReport report = engine::ui::AuditLayout(ui);
        out << "layout " << screen << ' ' << int(size.x) << 'x' << int(size.y)
            << " overlaps=" << report.overlaps.size() << " offscreen=" << report.offscreen.size();
        for (const auto& [a, b] : report.overlaps)
            out << " overlap:" << a << '+' << b;
        for (const std::string& name : report.offscreen)
            out << " offscreen:" << name;
        out << '\n';
        if (!report.overlaps.empty() || !report.offscreen.empty())
            ++failures;
    }
};

} // namespace

std::vector<engine::Vec2> DefaultLayoutSizes() {
    return {{360, 640},  {390, 844},  {540, 960},  {720, 1280},  {800, 600},
            {1024, 768}, {1280, 720}, {1600, 500}, {1920, 1080}, {2560, 1080}};
}

bool ParseLayoutSize(const std::string& text, engine::Vec2& size) {
    int w = 0;
    int h = 0;
    char end = 0;
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &end) != 2 || w < 240 || h < 240 || w > 8192 || h > 8192)
        return false;
    size = {float(w), float(h)};
    return true;
}

int RunLayoutCheck(const std::vector<engine::Vec2>& sizes,
                   const std::function<void(engine::Engine&)>& registerContent, std::ostream& out) {
    engine::SetLogLevel(engine::LogLevel::Warning);
    engine::Engine eng;
    eng.GetRandom().Seed(1);
    SetUpHeadlessEngine(eng);
    registerContent(eng);
    HeadlessRunner runner(eng, HeadlessOptions{});
    engine::EngineScope scope(eng);
    auto* ui = eng.GetSystem<engine::ui::UiSystem>();
    if (!ui || !runner.Boot()) {
        engine::LogError("Layout check: the start-up scene did not bring up the director");
        return 1;
    }
    Checker check{eng, runner, *ui, out};
    if (Inventory* inventory = Inventory::Instance.Get())
        inventory->SetChosenPlayerNickName(kWideNick);

    for (const char* screen : kMenuScreens) {
        eng.Scenes().LoadNow(screen);
        // The searching screen stays as it first shows: no relay is asked for a room.
        if (engine::SceneObject* manager = eng.FindObject("MatchmakingManager"))
            eng.DestroyImmediate(*manager);
        check.Frames(2);
        for (const engine::Vec2 size : sizes)
            check.Audit(screen, size);
    }

    // The end screens, over a match that stands still: the player (with its long name) and a bot
    // have fallen, so their lines say so.
    ui->SetScreenSize(engine::ui::UiSystem::kDefaultScreenSize);
    engine::SceneObject* player = runner.StartMatch(0, true);
    const std::vector<SceneController*> referees = eng.FindObjectsOfType<SceneController>();
    SceneController* referee = referees.empty() ? nullptr : referees.front();
    if (!player || !referee) {
        engine::LogError("Layout check: the match did not start");
        return 1;
    }
    // The match as it is played, then with its pause panel open.
    for (const engine::Vec2 size : sizes)
        check.Audit("Match", size);
    if (PauseMenu* pause = eng.FindObjectOfType<PauseMenu>()) {
        pause->Open();
        for (const engine::Vec2 size : sizes)
            check.Audit("PausePanel", size);
        pause->Resume();
    }
    ui->SetScreenSize(engine::ui::UiSystem::kDefaultScreenSize);

    // Off the island's edge: they fall into the water.
    const auto overboard = [](engine::SceneObject& fighter) {
        fighter.SetPosition({60.0f, fighter.Position().y, 0.0f});
    };
    overboard(*player);
    const std::vector<BotController*> bots = eng.FindObjectsOfType<BotController>();
    if (!bots.empty())
        overboard(bots.front()->Object());
    check.Frames(100);
    eng.GetTime().SetTimeScale(0.0f);
    engine::SceneObject* screens[] = {referee->victoryScreen.Get(), referee->gameoverScreen.Get(),
                                      referee->tooLateScreen.Get()};
    for (engine::SceneObject* shown : screens) {
        if (!shown)
            continue;
        for (engine::SceneObject* other : screens)
            if (other)
                other->SetActive(other == shown);
        check.Frames(int(ui_tuning::kBoardDelay / kHeadlessFrameTime) + 5); // the board comes up
        for (const engine::Vec2 size : sizes)
            check.Audit(shown->Name(), size);
    }
    eng.GetTime().SetTimeScale(1.0f);
    eng.Shutdown();
    return check.failures == 0 ? 0 : 1;
}

} // namespace game
