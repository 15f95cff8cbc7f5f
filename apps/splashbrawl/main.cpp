// splashbrawl: parses the command line and launches the game.
#include "content/arenas.h"
#include "content/register.h"
#include "engine/render/window.h"
#include "game/tools/launcher.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

/// The browser build's page beside this executable: web/ next to it, or build-web/page/ of the
/// source tree it was built in (build/bin/splashbrawl); empty when neither holds an index.html.
std::string BrowserBuildBesideExecutable() {
    std::error_code error;
    // The error_code overload reports failure instead of throwing, so a system without /proc
    // simply yields no folder.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    // The installed layout is tried first. For /src/build/bin/splashbrawl the candidates are
    // /src/build/bin/web and then, three parents up from the file, /src/build-web/page. A missing
    // folder is not an error here, only a candidate that does not match.
    for (const std::filesystem::path& dir :
         {self.parent_path() / "web", self.parent_path().parent_path().parent_path() / "build-web" / "page"})
        if (std::filesystem::is_regular_file(dir / "index.html", error))
            return dir.lexically_normal().string();
    return {};
}

} // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Splashbrawl: bump the other fighters off the island."};
    game::LaunchOptions options;
    options.app = {.name = "Splashbrawl", .organisation = "Splashbrawl", .logLevelVariable = "SPLASH_LOG"};
    uint64_t seed = 0;
    cli.add_flag("--headless", options.headless, "Run without a window or audio device");
    cli.add_option("--frames", options.frames, "Run this many frames, then quit as closing the window does")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--prefs", options.prefsPath, "Preference file (default: the per-user preference folder)");
    cli.add_option("--scene", options.startScene,
                   "Open this registered scene directly (e.g. Level0, Gallery)");
    cli.add_option("--screenshot", options.screenshotPath,
                   "Write the last frame to this PNG (with --frames N)");
    cli.add_option(
           "--matches", options.matches,
           "Play this many whole single-player matches headless with the autopilot, print the results")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--input-script", options.inputScript,
                   "Run the steps of this file (clicks, typing, joystick, screenshots), then quit");
    cli.add_option("--screenshot-dir", options.screenshotDir, "Folder of the input script's screenshots");
    cli.add_flag("--debug-keys", options.debugKeys,
                 "Turn on the developers' keys of a match (V: win at once)");
    // Zero or more sizes are allowed, so the option may stand alone. An empty list then looks the
    // same as the option not being given, which is why its count is checked after parsing.
    cli.add_option("--check-layout", options.layoutSizes,
                   "Check every screen's layout headless at these sizes (WIDTHxHEIGHT ...; none: a list "
                   "from 360x640 to 2560x1080), print a line per screen and size, fail on overlaps")
        ->expected(0, -1);
    cli.add_flag("--house-ads", options.houseAds,
                 "Show the built-in house advert (off: no advert provider, no adverts)");
    std::string windowSize;
    cli.add_option("--window", windowSize, "Window size WIDTHxHEIGHT, e.g. 720x1280 (portrait)");
    // The option is kept so that its count can tell --seed 0, a valid fixed seed, from no seed at
    // all.
    auto* seedOption = cli.add_option("--seed", seed, "Seed of every random draw");
    cli.add_option("--online-matches", options.onlineMatches,
                   "Play this many online matches headless with the autopilot, print the results")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--online-time-limit", options.onlineTimeLimit,
                   "Seconds an online arena may last before the headless player leaves it")
        ->check(CLI::PositiveNumber);
    std::string relay;
    cli.add_option(
        "--relay", relay,
        "Relay HOST:PORT (else $SPLASHBRAWL_RELAY, else 127.0.0.1:17777, started in this process when "
        "nobody runs one there)");
    bool hostLan = false;
    cli.add_flag("--host-lan", hostLan,
                 "The relay started in this process listens on every interface (LAN games)");
    std::string webRoot;
    cli.add_option("--web-root", webRoot,
                   "The browser build that the relay started in this process serves on the TCP port of "
                   "its number (default: web/ beside this program, or the source tree's build-web/page/)");
    // CLI11 takes an empty string from a check as success and any other text as the error message.
    // The limit counts bytes, not characters: 30 characters of three bytes each make 90 and are
    // refused.
    cli.add_option("--nick", options.nick, "Nickname for online play")->check([](const std::string& s) {
        return s.size() > 64 ? std::string("at most 64 bytes") : std::string();
    });
    cli.add_option("--room", options.room,
                   "Open the lobby of this friends' room code (with --online-matches: join it, or make it "
                   "when none exists)");
    cli.add_option("--room-players", options.roomPlayers,
                   "With --online-matches and --room: as the room's leader, start once this many are in")
        ->check(CLI::Range(2, 5));
    // Leaves main on --help or a bad argument, so the code below sees only values that passed
    // their checks.
    CLI11_PARSE(cli, argc, argv);
    if (cli.count("--check-layout") > 0)
        options.checkLayout = true;
    // An empty string means the option was not given, and the default size stays. sscanf has to
    // come first because the range tests read what it stored: "720x" fills one number and fails,
    // while "200x800" fills both and fails on the width.
    if (!windowSize.empty() &&
        (std::sscanf(windowSize.c_str(), "%dx%d", &options.windowWidth, &options.windowHeight) != 2 ||
         options.windowWidth < 240 || options.windowHeight < 240 || options.windowWidth > 8192 ||
         options.windowHeight > 8192)) {
        std::fprintf(stderr, "--window wants WIDTHxHEIGHT between 240 and 8192, e.g. 720x1280\n");
        return 2;
    }
    std::string relayError;
    // Takes the option, the environment value and the LAN flag together, so the order of
    // precedence is decided in one place. When it yields nothing, relayError holds the message for
    // the user.
    const auto chosen = game::net::ChooseRelay(relay, std::getenv(game::net::kRelayEnvironmentVariable),
                                               hostLan, &relayError);
    if (!chosen) {
        std::fprintf(stderr, "%s\n", relayError.c_str());
        return 2;
    }
    options.relay = *chosen;
    // The web folder matters only for a relay that this process may start itself. With any other
    // relay --web-root has no effect, and the search beside the executable is skipped.
    if (options.relay.embeddedDefault)
        options.relay.webRoot = webRoot.empty() ? BrowserBuildBesideExecutable() : webRoot;
    // Copied only when given; otherwise options.seed keeps its own default instead of becoming 0.
    if (seedOption->count() > 0)
        options.seed = seed;
    // Done after parsing so that --headless skips the display query altogether.
    if (!options.headless && !engine::render::DisplayAvailable())
        options.headless = true; // no display: run the simulation only
    // Appended in the order of kArenas, so a position in arenaRadii is the same arena's position
    // in that table.
    for (const content::ArenaInfo& arena : content::kArenas)
        options.arenaRadii.push_back(arena.radius);
    // RegisterAll is passed as a function, not called here, so Launch decides when the content is
    // registered. Its result becomes the exit code.
    return game::Launch(options, content::RegisterAll);
}
