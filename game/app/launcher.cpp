// The app's run loop: engine set-up from the launch options, the frame loop, and quitting the way
// closing the window does (quit notification, then shutdown).
#include "game/app/launcher.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

#include <chrono>
#include <random>

namespace game {

int Launch(const LaunchOptions& options, const std::function<void(engine::Engine&)>& registerContent) {
    engine::Engine eng;
    eng.SetHeadless(options.headless);
    const uint64_t seed = options.seed ? *options.seed : std::random_device{}();
    eng.GetRandom().Seed(seed);
    eng.GetPrefs().Open(options.prefsPath.empty() ? engine::Prefs::DefaultPath() : options.prefsPath);

    registerContent(eng);
    const std::string start = options.startScene.empty() ? kStartupScene : options.startScene;
    if (!eng.Scenes().IsRegistered(start)) {
        engine::LogError("Unknown scene: " + start);
        return 2;
    }
    eng.Scenes().LoadNow(start);

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    for (int frame = 0; !eng.QuitRequested(); ++frame) {
        if (options.frames >= 0 && frame >= options.frames) {
            eng.Quit();
            break;
        }
        float dt = kHeadlessFrameTime;
        if (!options.headless) {
            const auto now = Clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        eng.Frame(dt);
    }
    eng.Shutdown();
    return 0;
}

} // namespace game
