// What the browser page may ask the running program, for automated tests of the page: which
// scene is loaded and where a named UI object is. Nothing on the desktop, where tests drive the
// program through input scripts.
#pragma once

namespace engine {
class Engine;
}

namespace engine::ui {

/// Browser: publishes Module.splashProbe on the page, answering from `engine` (which must
/// outlive the page's program, as the one engine of a page does).
void PublishPageProbe(Engine& engine);

} // namespace engine::ui
