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

} // namespace engine::render
