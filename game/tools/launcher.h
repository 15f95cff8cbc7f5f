// Starts the game: builds the engine with the systems the options ask for, registers the
// content, loads the start-up scene and runs frames until the player quits (or --frames runs out).
#pragma once

#include "engine/core/app_info.h"
#include "game/netview/relay_address.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace game {

struct LaunchOptions {
    engine::AppInfo app;          // the app's name: window title, preference folder, log
    bool headless = false;        // no window, no audio device
    int frames = -1;              // quit after this many frames (-1: run until quit)
    std::string prefsPath;        // "" = the per-user preference folder
    std::optional<uint64_t> seed; // seeds every random draw
    std::string startScene;       // "" = the start-up scene
    std::string screenshotPath;   // "" = none; else a PNG of the last frame (needs a window)
    std::string inputScript;      // "" = none; else scripted input for end-to-end runs
    std::string screenshotDir;    // where the input script writes its screenshots ("" = its folder)
    int windowWidth = 1280;       // window size in screen coordinates
    int windowHeight = 720;
    int matches = 0;               // > 0: play this many headless matches with the autopilot, then quit
    std::vector<float> arenaRadii; // island radius per arena id, for the autopilot
    int onlineMatches = 0;         // > 0: play this many headless online matches, then quit
    net::RelayAddress relay;       // where the relay is (the embedded default unless given)
    std::string nick;              // "" = the stored nickname
    std::string room;              // "" = none; else a friends' room code to open (join, or create headless)
    int roomPlayers = 2;           // headless in a friends' room: its leader starts once this many are in
    double onlineTimeLimit = 240;  // seconds an online arena may last before the runner leaves it
    bool checkLayout = false;      // audit every screen's layout headless, then quit
    std::vector<std::string> layoutSizes; // "WxH" sizes of the layout check ("" = the default list)
    bool houseAds = false;                // the built-in house advert is the advert provider
    bool debugKeys = false;               // the developers' keys of a match work (off in a game people play)
};

/// Runs the app; returns the process exit code.
int Launch(const LaunchOptions& options, const std::function<void(engine::Engine&)>& registerContent);

} // namespace game
