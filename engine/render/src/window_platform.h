// What the window does differently by platform: the GL context asked for, the back buffer's
// size, and the browser page's visibility.
#pragma once

namespace engine {
class Engine;
}

namespace engine::render {

/// Name of the context SetContextAttributes asks for, for log lines.
extern const char* const kContextName;

/// SDL GL attributes of the context: OpenGL 3.3 core, or OpenGL ES 3.0 (WebGL 2) in the browser.
void SetContextAttributes();

/// Browser: a hidden page pauses the app (Engine::NotifyAppPause, at once, so progress is saved
/// while the page may still go away) and a shown one resumes it. Nothing on the desktop, where
/// SDL's background events do this.
void WatchPageVisibility(Engine& engine);

/// The device's pixel ratio the render scale starts from: the page's in the browser, 1 on the
/// desktop (where the window's own high-DPI size is left as it is).
float DevicePixelRatio();

/// Browser: the canvas's back buffer at `scale` pixels per CSS pixel from now on. Nothing on the
/// desktop.
void ApplyRenderScale(float scale);

/// Browser: tells the page whether a match is played (the screen kept awake, the full-screen
/// button out of the thumb's way). Nothing on the desktop.
void TellPagePlaying(bool playing);

/// Browser: whether the page shows its full-screen button (on a screen with room for it).
/// Nothing on the desktop, where F11 does it.
void OfferPageFullscreen(bool offered);

} // namespace engine::render
