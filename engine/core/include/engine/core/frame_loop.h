// The application's frame loop, the one part of running that differs by platform: on the desktop
// a plain loop; in the browser the page's animation frames drive it (so a hidden tab pauses).
#pragma once

#include <functional>

namespace engine {

/// Calls `frame` once per display frame until it returns false, then `done` once. On the desktop
/// both run inside this call, which then returns. In the browser this call returns at once
/// without unwinding its callers' stack (their locals stay alive for the callbacks), never to
/// the caller's next statement: put what follows the loop in `done`.
void RunFrameLoop(std::function<bool()> frame, std::function<void()> done);

} // namespace engine
