// The layout check: opens every menu screen, the searching and no-connection screens and each end
// screen of a match, headless, at each of a list of screen sizes, audits what would be drawn
// (engine::ui::AuditLayout) and prints one line per screen and size:
//
//   layout <screen> <W>x<H> overlaps=<n> offscreen=<n> label_overlaps=<n> [overlap:<a>+<b> ...]
//          [offscreen:<c> ...]
//
// label_overlaps counts the fighters' name labels (shown on the match screens as a room shows them,
// every fighter crowded round the spawn) that cover each other, the hint, the pause card or the
// screen's edge. It fails (non-zero exit) when any screen at any size has an overlap, an element
// off-screen or a label overlap.
#pragma once

#include "engine/core/math.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace game {

/// From the smallest phone held upright to a wide desktop monitor.
std::vector<engine::Vec2> DefaultLayoutSizes();
/// Parses "WxH"; false when it is not two whole numbers from 240 to 8192.
bool ParseLayoutSize(const std::string& text, engine::Vec2& size);

/// Checks every screen at every size; returns the exit code (0: every screen fits).
int RunLayoutCheck(const std::vector<engine::Vec2>& sizes,
                   const std::function<void(engine::Engine&)>& registerContent, std::ostream& out);

} // namespace game
