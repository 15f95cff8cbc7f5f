// The window system's event handling, fed synthetic SDL events without opening a window:
// listeners see events first and can consume them; keys, mouse and touches reach Input;
// closing the window quits and going to the background pauses.
#include "engine/render/window.h"

#include "support/harness.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

using engine::render::WindowSystem;

// Keeps each pause call in order, so a test can check the number of calls as well as their values.
struct PauseProbe : engine::Component {
    std::vector<bool> pauses;
    void OnAppPause(bool paused) override { pauses.push_back(paused); }
};

// The event starts zeroed, so every field other than the type and key symbol, such as modifiers
// and repeat, is 0.
SDL_Event Key(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    return e;
}

// SDL_Event is a union, so the coordinates must go into the member that matches the type. Any type
// other than motion is filled in as a left button event.
SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// The window is neither opened nor added to the engine. Tests pass events straight to HandleEvent
// and read the result from the harness engine, so no display is needed.
struct WindowFixture : ::testing::Test {
    test::Harness h;
    WindowSystem window{engine::render::WindowOptions{"t", 800, 600}};
    void SetUp() override {
        h.LoadScene("W", [](engine::Engine&, engine::Scene&) {});
    }
};

TEST_F(WindowFixture, KeysAndMouseReachInput) {
    window.HandleEvent(h.engine, Key(SDL_KEYDOWN, SDLK_a));
    EXPECT_TRUE(h.engine.GetInput().KeyHeld(SDLK_a));
    window.HandleEvent(h.engine, Key(SDL_KEYUP, SDLK_a));
    EXPECT_FALSE(h.engine.GetInput().KeyHeld(SDLK_a));
    window.HandleEvent(h.engine, Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
    EXPECT_TRUE(h.engine.GetInput().Pointer().down);
    window.HandleEvent(h.engine, Mouse(SDL_MOUSEMOTION, 150, 250));
    EXPECT_EQ(h.engine.GetInput().Pointer().position, engine::Vec2(150.0f, 250.0f));
    window.HandleEvent(h.engine, Mouse(SDL_MOUSEBUTTONUP, 150, 250));
    EXPECT_FALSE(h.engine.GetInput().Pointer().down);
}

// SDL gives finger positions as fractions of the window, while the pointer uses window
// coordinates. With the requested 800 by 600, (0.25, 0.5) becomes (200, 300).
TEST_F(WindowFixture, TouchesAreScaledToWindowCoordinates) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.5f;
    window.HandleEvent(h.engine, e);
    EXPECT_TRUE(h.engine.GetInput().Pointer().down);
    EXPECT_EQ(h.engine.GetInput().Pointer().position, engine::Vec2(200.0f, 300.0f));
    e.type = SDL_FINGERUP;
    window.HandleEvent(h.engine, e);
    EXPECT_FALSE(h.engine.GetInput().Pointer().down);
}

// The pointer belongs to the first finger down until that finger lifts. Finger 7 sets it to (400,
// 300); if finger 9 were followed, x would become 0.9 x 800 = 720.
TEST_F(WindowFixture, ASecondFingerNeitherMovesNorReleasesThePointer) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.5f;
    window.HandleEvent(h.engine, e);
    SDL_Event other = e;
    other.tfinger.fingerId = 9;
    other.tfinger.x = 0.9f;
    window.HandleEvent(h.engine, other);
    other.type = SDL_FINGERMOTION;
    window.HandleEvent(h.engine, other);
    other.type = SDL_FINGERUP;
    window.HandleEvent(h.engine, other);
    EXPECT_TRUE(h.engine.GetInput().Pointer().down);
    EXPECT_EQ(h.engine.GetInput().Pointer().position, engine::Vec2(400.0f, 300.0f));
    // This event still carries finger id 7, the one that owns the pointer, so this lift does
    // release it.
    e.type = SDL_FINGERUP;
    window.HandleEvent(h.engine, e);
    EXPECT_FALSE(h.engine.GetInput().Pointer().down);
}

TEST_F(WindowFixture, AConsumingListenerKeepsEventsFromInputButNotFromLaterRemovalOrQuit) {
    int seen = 0;
    // The return value decides consumption: true keeps the event from Input, false lets it
    // through. The counter rises either way, so it shows which events the listener was offered.
    auto id = window.AddEventListener([&](const SDL_Event& e) {
        ++seen;
        return e.type == SDL_MOUSEBUTTONDOWN; // wants the mouse
    });
    window.HandleEvent(h.engine, Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    EXPECT_FALSE(h.engine.GetInput().Pointer().down);
    window.HandleEvent(h.engine, Key(SDL_KEYDOWN, SDLK_w));
    EXPECT_TRUE(h.engine.GetInput().KeyHeld(SDLK_w)); // not consumed
    EXPECT_EQ(seen, 2);
    window.RemoveEventListener(id);
    window.HandleEvent(h.engine, Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    EXPECT_TRUE(h.engine.GetInput().Pointer().down);
    // The count stays at 2 because the listener was removed before this third event, which now
    // reaches Input.
    EXPECT_EQ(seen, 2);
    // Quitting is never swallowed by a listener.
    window.AddEventListener([](const SDL_Event&) { return true; });
    // The listener just added consumes everything, so the quit request can only come from the
    // window system handling SDL_QUIT regardless of that result.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    window.HandleEvent(h.engine, quit);
    EXPECT_TRUE(h.engine.QuitRequested());
}

TEST_F(WindowFixture, BackgroundAndForegroundPauseAndResume) {
    auto& probe = h.engine.CreateObject("Probe").AddComponent<PauseProbe>();
    SDL_Event e{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    window.HandleEvent(h.engine, e);
    e.type = SDL_APP_DIDENTERFOREGROUND;
    window.HandleEvent(h.engine, e);
    EXPECT_EQ(probe.pauses, (std::vector<bool>{true, false}));
}

TEST_F(WindowFixture, WithoutAWindowItReportsItsRequestedSizeAndScaleOne) {
    EXPECT_FALSE(window.IsOpen());
    EXPECT_EQ(window.DrawableSize(), glm::ivec2(800, 600));
    EXPECT_FLOAT_EQ(window.DpiScale(), 1.0f);
}

} // namespace
