// The desktop window: an SDL2 window with an OpenGL 3.3 core context (resizable, high-DPI, F11
// toggles fullscreen). As an engine system it pumps SDL events into Input in OnInput (keys, mouse
// and first touch as the pointer, window close -> Engine::Quit, app background/foreground ->
// Engine::NotifyAppPause) and swaps the back buffer in OnPresent, after every system rendered.
//
// Other systems (the UI) see every SDL event first through listeners: a listener that returns true
// consumes the event, so it does not reach Input (for example ImGui wanting the mouse).
#pragma once

#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/render/render_scale.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace engine::render {

struct WindowOptions {
    std::string title = "app"; // the launcher passes the app's name
    int width = 1280;          // window size in screen coordinates (not pixels on high-DPI screens)
    int height = 720;
    bool fullscreen = false;
    bool hidden = false; // create the window without showing it (off-screen screenshots)
    bool vsync = true;
};

/// Whether a window can be shown: a display server on the desktop ($DISPLAY or
/// $WAYLAND_DISPLAY), always in the browser (the page's canvas).
bool DisplayAvailable();

/// Size of a GL window's back buffer in pixels. In the browser SDL's drawable size is the canvas's
/// in CSS pixels; there it is the window size times the device pixel ratio.
glm::ivec2 DrawablePixels(SDL_Window* window);

class WindowSystem : public EngineSystem {
public:
    using EventListener = std::function<bool(const SDL_Event&)>;
    using ListenerId = int;

    explicit WindowSystem(WindowOptions options = {});
    ~WindowSystem() override;
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    /// Opens the window and its GL context. False (with a log line) when there is no display or
    /// no OpenGL 3.3 core context: the caller then falls back to the null renderer.
    bool Open();
    bool IsOpen() const { return m_window != nullptr; }

    /// Listeners see events in the order they were added; returning true consumes the event.
    ListenerId AddEventListener(EventListener listener);
    void RemoveEventListener(ListenerId id);

    SDL_Window* Window() const { return m_window; }
    /// The SDL_GLContext (a void* in SDL2).
    void* GLContext() const { return m_context; }
    /// Size of the back buffer in pixels (larger than the window size on high-DPI screens).
    glm::ivec2 DrawableSize() const;
    /// Size of the window in screen coordinates.
    glm::ivec2 WindowSize() const;
    /// Pixels per screen coordinate times the display's DPI relative to 96 (1 on a plain screen).
    float DpiScale() const;

    void SetFullscreen(bool fullscreen);
    void ToggleFullscreen() { SetFullscreen(!m_fullscreen); }
    bool Fullscreen() const { return m_fullscreen; }

    /// A match is played (true) or not: the render scale adapts to long frames only while one is,
    /// and the browser page keeps the screen awake.
    void SetPlaying(bool playing);
    /// Browser: the page shows its full-screen button while offered (a screen with room for it).
    void SetFullscreenOffered(bool offered);
    /// Back-buffer pixels per window coordinate the window asks for (render_scale.h).
    float RenderScale() const { return m_renderScale.Scale(); }

    /// Writes the next presented frame (3D scene and UI) to a PNG before it is shown.
    void RequestScreenshot(std::string path) { m_screenshotPath = std::move(path); }
    /// True once the last requested screenshot was written.
    bool ScreenshotWritten() const { return m_screenshotWritten; }

    void OnInput(Engine& engine) override;
    void OnPresent(Engine& engine) override;
    void OnShutdown(Engine& engine) override;

    /// Handles one event as OnInput does (listeners, then Input); public so tests can feed events.
    void HandleEvent(Engine& engine, const SDL_Event& event);

private:
    void Close();

    WindowOptions m_options;
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_fullscreen = false;
    struct {
        int x = 0, y = 0, w = 0, h = 0;
    } m_windowed; // the window's place and size before it went full screen
    struct Listener {
        ListenerId id;
        EventListener callback;
    };
    std::vector<Listener> m_listeners;
    ListenerId m_nextListener = 1;
    bool m_fingerDown = false;   // a touch is driving the pointer
    int64_t m_primaryFinger = 0; // the finger doing so
    std::string m_screenshotPath;
    bool m_screenshotWritten = false;
    bool m_watchingPage = false; // browser: page visibility reaches the engine as app pauses
    RenderScaleGovernor m_renderScale;
    int m_playingCount = 0; // arenas telling the window a match is played
    std::chrono::steady_clock::time_point m_lastPresent{};
};

} // namespace engine::render
