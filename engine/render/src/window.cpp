// SDL2 window and OpenGL context, and the translation of SDL events into engine Input.
#include "engine/render/window.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/screenshot.h"
#include "window_platform.h"

#include <SDL.h>
#include <algorithm>

namespace engine::render {

// Owns the SDL window and its GL context, and carries events in and finished frames out. On each
// input pass queued events are drained: lifecycle events act on the engine, then listeners may
// consume the event, and what is left becomes key and pointer Input in window coordinates. At
// present time the gap since the last present feeds the render scale governor, a requested
// screenshot is read, and the buffers are swapped. Until Open succeeds, the size queries answer
// from the options and the per-frame work is skipped.
WindowSystem::WindowSystem(WindowOptions options) : m_options(std::move(options)) {}

WindowSystem::~WindowSystem() {
    Close();
}

// Returns true at once if a window exists. Each failure undoes the steps before it and returns
// false, so a later call starts afresh.
bool WindowSystem::Open() {
    if (m_window)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        LogWarning(Str("render: no video device (", SDL_GetError(), "), using the null renderer"));
        return false;
    }
    // GL attributes must be set before the window is created, because SDL chooses the window's
    // pixel format from them.
    SetContextAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= m_options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    m_window = SDL_CreateWindow(m_options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(1, m_options.width), std::max(1, m_options.height), flags);
    if (!m_window) {
        LogWarning(Str("render: cannot create a window (", SDL_GetError(), "), using the null renderer"));
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) {
        LogWarning(
            Str("render: no ", kContextName, " context (", SDL_GetError(), "), using the null renderer"));
        // Close copes with the missing context: it destroys the window and gives back the video
        // subsystem.
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(m_window, m_context);
    m_renderScale.SetDeviceRatio(DevicePixelRatio());
    // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(m_options.vsync ? 1 : 0);
    if (m_options.fullscreen)
        SetFullscreen(true);
    return true;
}

// The context goes before its window. Pointers are nulled and the subsystem is quit only along
// with a window, so a second call, such as the destructor's, does nothing.
void WindowSystem::Close() {
    if (m_context) {
        SDL_GL_DeleteContext(m_context);
        m_context = nullptr;
    }
    if (m_window) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

WindowSystem::ListenerId WindowSystem::AddEventListener(EventListener listener) {
    // Ids count up and are not reused after a removal, so removing a stale id leaves later
    // listeners alone.
    ListenerId id = m_nextListener++;
    m_listeners.push_back({id, std::move(listener)});
    return id;
}

void WindowSystem::RemoveEventListener(ListenerId id) {
    std::erase_if(m_listeners, [id](const Listener& l) { return l.id == id; });
}

glm::ivec2 WindowSystem::DrawableSize() const {
    if (!m_window)
        return {m_options.width, m_options.height};
    return DrawablePixels(m_window);
}

glm::ivec2 WindowSystem::WindowSize() const {
    if (!m_window)
        return {m_options.width, m_options.height};
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return {w, h};
}

// Combines the drawable-to-window ratio with the display's DPI relative to 96. The DPI part is
// divided by the pixel ratio first, so high-DPI scaling is not counted twice.
float WindowSystem::DpiScale() const {
    if (!m_window)
        return 1.0f;
    glm::ivec2 drawable = DrawableSize();
    glm::ivec2 window = WindowSize();
    float pixelRatio = window.x > 0 ? float(drawable.x) / float(window.x) : 1.0f;
    float ddpi = 0.0f;
    float displayScale = 1.0f;
    int display = SDL_GetWindowDisplayIndex(m_window);
    // Some drivers report absurd DPI values; only trust a plausible range.
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 48.0f &&
        ddpi < 600.0f)
        displayScale = ddpi / 96.0f / pixelRatio;
    // A 2560 pixel drawable in a 1280 wide window at 192 DPI gives 2 * max(1, 192 / 96 / 2) = 2.
    // At ratio 1, 144 DPI gives 1.5, while 72 DPI gives 0.75, which is raised to 1.
    return std::clamp(pixelRatio * std::max(1.0f, displayScale), 1.0f, 4.0f);
}

// Without a window only the flag changes.
void WindowSystem::SetFullscreen(bool fullscreen) {
    const bool was = m_fullscreen;
    m_fullscreen = fullscreen;
    if (!m_window)
        return;
    // A fullscreen request alone is carried out by the window manager; with none (a bare X
    // server, a kiosk) the window keeps its size while SDL reports the desktop's, and the frame is
    // drawn for a screen it does not have. So the window is also moved and sized over the display
    // by hand, borderless, and given back its place and size on the way out.
    if (fullscreen) {
        // The place and size are saved only when coming from windowed mode. A repeated request
        // would otherwise overwrite them with the fullscreen bounds.
        if (!was) {
            SDL_GetWindowPosition(m_window, &m_windowed.x, &m_windowed.y);
            SDL_GetWindowSize(m_window, &m_windowed.w, &m_windowed.h);
        }
        SDL_Rect bounds{};
        const int display = SDL_GetWindowDisplayIndex(m_window);
        if (display >= 0 && SDL_GetDisplayBounds(display, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
            SDL_SetWindowBordered(m_window, SDL_FALSE);
            SDL_SetWindowPosition(m_window, bounds.x, bounds.y);
            SDL_SetWindowSize(m_window, bounds.w, bounds.h);
        }
        SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        // Fullscreen is left first, so the border, size and position below apply to an ordinary
        // window.
        SDL_SetWindowFullscreen(m_window, 0);
        if (was && m_windowed.w > 0 && m_windowed.h > 0) {
            SDL_SetWindowBordered(m_window, SDL_TRUE);
            SDL_SetWindowSize(m_window, m_windowed.w, m_windowed.h);
            SDL_SetWindowPosition(m_window, m_windowed.x, m_windowed.y);
        }
    }
}

void WindowSystem::OnInput(Engine& engine) {
    if (!m_window)
        return;
    // Registered once, on the first input pass, where the engine is at hand.
    if (!m_watchingPage) {
        m_watchingPage = true;
        WatchPageVisibility(engine);
    }
    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(engine, event);
}

void WindowSystem::HandleEvent(Engine& engine, const SDL_Event& event) {
    // Application lifecycle and window events are never consumed by listeners.
    switch (event.type) {
    case SDL_QUIT:
        engine.Quit();
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        engine.NotifyAppPause(true);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        engine.NotifyAppPause(false);
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            engine.Quit();
        break;
    default:
        break;
    }
    // Listeners run in the order they were added. The first to return true ends the handling, so
    // Input never sees that event, and even F11 can be swallowed here.
    for (auto& listener : m_listeners)
        if (listener.callback && listener.callback(event))
            return;

    Input& input = engine.GetInput();
    glm::ivec2 window = WindowSize();
    switch (event.type) {
    case SDL_KEYDOWN:
        // Auto-repeat is dropped: a held key counts as one press, and holding F11 does not flip
        // the mode back and forth.
        if (event.key.repeat)
            break;
        if (event.key.keysym.sym == SDLK_F11)
            SetFullscreen(!m_fullscreen);
        input.KeyDown(event.key.keysym.sym);
        break;
    case SDL_KEYUP:
        input.KeyUp(event.key.keysym.sym);
        break;
    case SDL_MOUSEMOTION:
        // SDL also synthesises mouse events from touches. They are skipped here and for the
        // buttons because the finger cases below already handle them, and each touch would count
        // twice.
        if (event.motion.which != SDL_TOUCH_MOUSEID)
            input.PointerMove(Vec2(float(event.motion.x), float(event.motion.y)));
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
            input.PointerDown(Vec2(float(event.button.x), float(event.button.y)));
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
            input.PointerUp(Vec2(float(event.button.x), float(event.button.y)));
        break;
    // Touches arrive normalised to 0..1; the first finger down drives the pointer until it lifts.
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const int64_t finger = int64_t(event.tfinger.fingerId);
        // If finger 7 is down and finger 9 lands, the first test fails and the second breaks out,
        // so 9 is ignored. When 7 lifts, 9 still does not take over; the next finger to land does.
        if (event.type == SDL_FINGERDOWN && !m_fingerDown) {
            m_fingerDown = true;
            m_primaryFinger = finger;
        } else if (!m_fingerDown || finger != m_primaryFinger) {
            break;
        }
        // Scaled to the window size to match mouse coordinates: x 0.5 in a 1280 wide window
        // becomes 640.
        Vec2 p(event.tfinger.x * float(window.x), event.tfinger.y * float(window.y));
        if (event.type == SDL_FINGERDOWN) {
            input.PointerDown(p);
        } else if (event.type == SDL_FINGERUP) {
            input.PointerUp(p);
            m_fingerDown = false;
        } else {
            input.PointerMove(p);
        }
        break;
    }
    default:
        break;
    }
}

// Counts nested requests, and only the change between zero and above zero matters. After true,
// true, false the count is 1 and play goes on; a surplus false stays at 0.
void WindowSystem::SetPlaying(bool playing) {
    const bool was = m_playingCount > 0;
    m_playingCount = std::max(0, m_playingCount + (playing ? 1 : -1));
    const bool now = m_playingCount > 0;
    if (was == now || !m_window)
        return;
    // Starting play resets the governor to its ceiling, which is also the idle scale, so nothing
    // changes then. Ending play after the scale was lowered brings the ceiling back, and that must
    // be applied.
    const float before = m_renderScale.Scale();
    m_renderScale.SetPlaying(now);
    if (m_renderScale.Scale() != before)
        ApplyRenderScale(m_renderScale.Scale());
    TellPagePlaying(now);
}

void WindowSystem::SetFullscreenOffered(bool offered) {
    if (m_window)
        OfferPageFullscreen(offered);
}

void WindowSystem::OnPresent(Engine&) {
    if (!m_window)
        return;
    const auto now = std::chrono::steady_clock::now();
    // A default time point means nothing was presented yet, so the first frame has no interval to
    // measure.
    if (m_lastPresent != std::chrono::steady_clock::time_point{} &&
        m_renderScale.AddFrame(std::chrono::duration<double, std::milli>(now - m_lastPresent).count())) {
        LogInfo(Str("render: render scale ", m_renderScale.Scale()));
        ApplyRenderScale(m_renderScale.Scale());
    }
    m_lastPresent = now;
    // Read before the swap, since the back buffer's contents are undefined afterwards. The path is
    // cleared even on failure, so one request makes one attempt.
    if (!m_screenshotPath.empty()) {
        glm::ivec2 size = DrawableSize();
        m_screenshotWritten = WriteBackBufferPng(m_screenshotPath, size.x, size.y);
        if (m_screenshotWritten)
            LogInfo(Str("render: screenshot written to ", m_screenshotPath));
        m_screenshotPath.clear();
    }
    SDL_GL_SwapWindow(m_window);
}

void WindowSystem::OnShutdown(Engine&) {
    // The window and context stay until destruction: systems added later (renderer, UI) release
    // their GL objects in their own OnShutdown, which runs after this one.
}

} // namespace engine::render
