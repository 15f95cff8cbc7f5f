// The app's run loop: engine set-up from the launch options, the frame loop, and quitting the way
// closing the window does (quit notification, then shutdown).
#include "game/tools/launcher.h"

#include "engine/core/page_origin.h"
#include "game/app/friends_invite.h"
#include "game/tools/host_pool.h"
#include "netservice/wire/room_code.h"

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/fx/haptics.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"
#include "engine/ui/ui_system.h"
#include "game/app/game.h"
#include "game/match/debug_keys.h"
#include "game/netview/net_session.h"
#include "game/tools/fighter_report.h"
#include "game/tools/headless_runner.h"
#include "game/tools/input_script.h"
#include "game/tools/layout_check.h"
#include "game/tools/online_runner.h"
#include "game/ui/ad_interstitial.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>

namespace game {

// Turns the launch options into one of four runs and returns the process exit code. The layout
// check, the online matches and the headless matches are tested in that order, and the first one
// asked for returns before the engine below is built. Otherwise the window is tried first, because
// the systems after it depend on whether it opened; then come the content, the room code and the
// start scene. Frames run until a quit or the frame limit, then the engine shuts down. In this
// last run, 2 means an unusable script or scene, 1 a screenshot that failed and 3 a failed script.
int Launch(const LaunchOptions& options, const std::function<void(engine::Engine&)>& registerContent) {
    engine::ConfigureLog(options.app);
    if (options.checkLayout) {
        std::vector<engine::Vec2> sizes;
        for (const std::string& text : options.layoutSizes) {
            // Empty entries are skipped, so a list holding only "" leaves sizes empty and the
            // default list is used below.
            if (text.empty())
                continue;
            engine::Vec2 size;
            // The whole text must match: 360x640 passes, while 360x640x is refused for its
            // trailing character and 200x640 for a side under 240.
            if (!ParseLayoutSize(text, size)) {
                std::cerr << "--check-layout wants sizes WIDTHxHEIGHT between 240 and 8192, not " << text
                          << '\n';
                return 2;
            }
            sizes.push_back(size);
        }
        return RunLayoutCheck(sizes.empty() ? DefaultLayoutSizes() : sizes, registerContent, std::cout);
    }
    if (options.onlineMatches > 0) {
        OnlineOptions online;
        online.matches = options.onlineMatches;
        // Without a given seed each online run draws a new one, unlike the headless matches below,
        // which fall back to seed 1 so that repeated runs start alike.
        online.seed = options.seed.value_or(std::random_device{}());
        online.relay = options.relay;
        online.nick = options.nick;
        online.room = netservice::ReadRoomCode(options.room);
        online.roomPlayers = options.roomPlayers;
        // An empty result alone does not tell a missing room from an unreadable one, so the
        // option's own text is tested too. A bad code ends the run here; the windowed path further
        // down only warns and carries on.
        if (!options.room.empty() && online.room.empty()) {
            std::cerr << "--room wants a room code of " << netservice::kRoomCodeLength
                      << " letters and digits\n";
            return 2;
        }
        online.prefsPath = options.prefsPath;
        online.arenaRadii = options.arenaRadii;
        online.matchTimeLimit = options.onlineTimeLimit;
        return RunOnlineMatches(online, registerContent, std::cout);
    }
    if (options.matches > 0) {
        HeadlessOptions headless;
        headless.matches = options.matches;
        headless.seed = options.seed.value_or(1);
        headless.arenaRadii = options.arenaRadii;
        return RunHeadlessMatches(headless, registerContent);
    }
    engine::Engine eng;
    eng.SetHeadless(options.headless);
    const uint64_t seed = options.seed ? *options.seed : std::random_device{}();
    eng.GetRandom().Seed(seed);
    eng.GetPrefs().Open(options.prefsPath.empty() ? engine::Prefs::DefaultPath(options.app)
                                                  : options.prefsPath);

    // The window and renderer; without a display the null renderer keeps cameras sized.
    engine::render::WindowSystem* window = nullptr;
    if (!options.headless) {
        engine::render::WindowOptions windowOptions;
        windowOptions.title = options.app.name;
        windowOptions.width = options.windowWidth;
        windowOptions.height = options.windowHeight;
        auto& w = eng.AddSystem<engine::render::WindowSystem>(windowOptions);
        // When the window does not open, the pointer stays null and the engine turns headless.
        // Code after this must ask eng.Headless() or test window, since options.headless still
        // says false in that case.
        if (w.Open())
            window = &w;
        else
            eng.SetHeadless(true);
    }
    eng.AddSystem<engine::render::RenderSystem>(window);
    // Sound (the silent device when headless or without an audio device), haptic pulses
    // (controller rumble with a window, only recorded otherwise) and the UI, which draws over the
    // renderer's frame and so comes after it.
    eng.AddSystem<engine::audio::AudioSystem>(engine::audio::AudioOptions{.silent = eng.Headless()});
    eng.AddSystem<engine::fx::Haptics>(eng.Headless() ? nullptr : engine::fx::Haptics::OpenDeviceBackend());
    eng.AddSystem<engine::ui::UiSystem>();
    if (options.debugKeys)
        eng.AddSystem<DebugKeys>();
    if (options.houseAds)
        eng.AddSystem<HouseAds>();
    // Tested only now because window is null both when headless was asked for and when opening
    // failed.
    if (!options.screenshotPath.empty() && !window) {
        engine::LogError("A screenshot needs a window: run under a display (xvfb-run -a ...)");
        return 1;
    }

    // Scripted input for end-to-end runs: it feeds the engine input as the window does.
    InputScript* script = nullptr;
    if (!options.inputScript.empty()) {
        script = &eng.AddSystem<InputScript>();
        if (!script->Load(options.inputScript))
            return 2;
        // By default the pictures land beside the script: tests/menu.txt writes into tests.
        script->SetScreenshotDir(options.screenshotDir.empty()
                                     ? std::filesystem::path(options.inputScript).parent_path().string()
                                     : options.screenshotDir);
    }

    registerContent(eng);
    net::NetSession::Of(eng).SetRelay(options.relay);
#ifndef __EMSCRIPTEN__
    HostEmbeddedMatches(eng, registerContent);
#endif
    PublishFighterReport(eng);
    // A friends' room to open: --room, or the page's ?room= in the browser.
    const std::string room = options.room.empty() ? engine::PageParameter("room").value_or("") : options.room;
    // The invite is set before the start scene loads, so it is already in place when that scene's
    // objects come up.
    if (!room.empty()) {
        if (const std::string code = netservice::ReadRoomCode(room); !code.empty())
            FriendsInvite::Of(eng).Set(code);
        else
            engine::LogWarning("No room code: " + room);
    }
    const std::string start = options.startScene.empty() ? kStartupScene : options.startScene;
    if (!eng.Scenes().IsRegistered(start)) {
        engine::LogError("Unknown scene: " + start);
        return 2;
    }
    eng.Scenes().LoadNow(start);

    using Clock = std::chrono::steady_clock;
    // The clock starts after the scene has loaded, so the load time does not count in the first
    // frame's dt.
    auto last = Clock::now();
    // A screenshot without a frame limit would otherwise wait for a last frame that never comes,
    // so the run gets 30 frames. An explicit limit is kept.
    const int frames = options.frames < 0 && !options.screenshotPath.empty() ? 30 : options.frames;
    int frame = 0;
    int status = 0;
    engine::RunFrameLoop(
        [&] {
            // Checked before each frame, so a quit requested during eng.Frame, as a failing script
            // step does, ends the loop before another frame runs.
            if (eng.QuitRequested())
                return false;
            // With a limit of 3, frames 0, 1 and 2 run and the fourth call quits; -1 never gets
            // past the first test.
            if (frames >= 0 && frame >= frames) {
                eng.Quit();
                return false;
            }
            // Asked for before eng.Frame, so that the last frame to run is the one captured: with
            // 30 frames, the one numbered 29.
            if (window && !options.screenshotPath.empty() && frame == std::max(0, frames - 1))
                window->RequestScreenshot(options.screenshotPath);
            // Headless frames all advance by this fixed step, however long they really take; only
            // a windowed run measures the clock.
            float dt = kHeadlessFrameTime;
            if (!eng.Headless()) {
                const auto now = Clock::now();
                dt = std::chrono::duration<float>(now - last).count();
                last = now;
            }
            StampFighterReport(eng);
            eng.Frame(dt);
            ++frame;
            return true;
        },
        [&] {
            eng.Shutdown();
            // A failed script outranks a missing screenshot: if both happen the exit code is 3,
            // not 1.
            if (script && script->Failed())
                status = 3;
            else if (window && !options.screenshotPath.empty() && !window->ScreenshotWritten())
                status = 1;
        });
    return status;
}

} // namespace game
