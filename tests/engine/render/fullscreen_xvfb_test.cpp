// Under a bare X server (Xvfb, no window manager): full screen covers the display for real, so the
// frame is drawn for the window the player sees, and leaving it gives the window back its size.
// The window's size is read from the X server itself, not from what SDL believes.
#include "engine/core/engine.h"
#include "engine/render/window.h"

#include <gtest/gtest.h> // before Xlib, whose macros (None, Bool) clash with it

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

/// The window's size as the X server has it.
glm::ivec2 ServerSize(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return {-1, -1};
    XSync(info.info.x11.display, False);
    XWindowAttributes attributes{};
    XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes);
    return {attributes.width, attributes.height};
}

TEST(Fullscreen, CoversTheDisplayWithoutAWindowManagerAndASecondToggleRestores) {
    engine::Engine eng;
    engine::render::WindowOptions options;
    options.width = 640;
    options.height = 360;
    options.vsync = false;
    auto& window = eng.AddSystem<engine::render::WindowSystem>(options);
    ASSERT_TRUE(window.Open()) << "no display: run this test under xvfb-run";
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    const auto settle = [&] {
        for (int i = 0; i < 20; ++i) {
            window.OnInput(eng);
            SDL_Delay(5);
        }
    };
    settle();
    EXPECT_EQ(ServerSize(window.Window()), glm::ivec2(640, 360));

    window.ToggleFullscreen();
    settle();
    EXPECT_TRUE(window.Fullscreen());
    EXPECT_EQ(ServerSize(window.Window()), glm::ivec2(display.w, display.h)) << "the window really covers it";
    EXPECT_EQ(window.DrawableSize(), glm::ivec2(display.w, display.h)) << "and the frame is drawn for it";

    window.ToggleFullscreen();
    settle();
    EXPECT_FALSE(window.Fullscreen());
    EXPECT_EQ(ServerSize(window.Window()), glm::ivec2(640, 360));
    EXPECT_EQ(window.DrawableSize(), glm::ivec2(640, 360));
    eng.Shutdown();
}

} // namespace
