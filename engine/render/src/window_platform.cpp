// The window's platform differences: desktop OpenGL 3.3 core, or the browser's WebGL 2 canvas.
#include "window_platform.h"

#include "engine/core/engine.h"
#include "engine/render/window.h"

#include <SDL.h>
#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

namespace engine::render {

#ifdef __EMSCRIPTEN__

// Supplies one set of platform functions twice, and the preprocessor picks the half to build. The
// browser half forwards calls to the page's JavaScript and turns visibility changes into app
// pauses; in the desktop half the page-related calls do nothing, so the window code needs no
// platform checks.
const char* const kContextName = "WebGL 2";

bool DisplayAvailable() {
    return true;
}

void SetContextAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
}

glm::ivec2 DrawablePixels(SDL_Window* window) {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window, &w, &h);
    return {w, h};
}

namespace {

// Runs from the browser's own event, outside SDL's queue. Returning EM_FALSE leaves the event
// unconsumed.
EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void* engine) {
    static_cast<Engine*>(engine)->NotifyAppPause(event->hidden != 0);
    return EM_FALSE;
}

} // namespace

void WatchPageVisibility(Engine& engine) {
    // The callback keeps this raw pointer, so the engine must outlive the registration.
    emscripten_set_visibilitychange_callback(&engine, EM_FALSE, OnVisibilityChange);
}

namespace {

// clang-format off
EM_JS(float, PageDeviceRatio, (), {
    return (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
});

// SDL reads the ratio again on a resize of the window (web/pixel_ratio.js gives it this scale).
EM_JS(void, PageRenderScale, (float scale), {
    Module['splashRenderScale'] = scale;
    window.dispatchEvent(new Event('resize'));
});

// The page's hook is optional: without such a function the call does nothing.
EM_JS(void, PagePlaying, (int playing), {
    if (typeof Module['splashPlaying'] == 'function') Module['splashPlaying'](playing !== 0);
});

EM_JS(void, PageOfferFullscreen, (int offered), {
    if (typeof Module['splashOfferFullscreen'] == 'function') Module['splashOfferFullscreen'](offered !== 0);
});
// clang-format on

} // namespace

float DevicePixelRatio() {
    return PageDeviceRatio();
}

// The scale is stored before the resize event is sent, because dispatchEvent runs its handlers
// before returning.
void ApplyRenderScale(float scale) {
    PageRenderScale(scale);
}

void TellPagePlaying(bool playing) {
    PagePlaying(playing ? 1 : 0);
}

void OfferPageFullscreen(bool offered) {
    PageOfferFullscreen(offered ? 1 : 0);
}

#else

const char* const kContextName = "OpenGL 3.3 core";

// Checks only that an X11 or Wayland variable is set; no connection is tried.
bool DisplayAvailable() {
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

void SetContextAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    // Forward-compatible contexts leave out deprecated features.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
}

glm::ivec2 DrawablePixels(SDL_Window* window) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return {w, h};
}

void WatchPageVisibility(Engine&) {}

// A ratio of 1 keeps the governor's ceiling at 1 or below.
float DevicePixelRatio() {
    return 1.0f;
}

void ApplyRenderScale(float) {}

void TellPagePlaying(bool) {}

void OfferPageFullscreen(bool) {}

#endif

} // namespace engine::render
