// The browser page's safe-area insets (the notch, rounded corners, the home bar of a phone), as
// the page's CSS env(safe-area-inset-*) gives them through Module.splashSafeArea.
#pragma once

#include "engine/ui/ui_system.h"

#include <optional>

namespace engine::ui {

/// The page's insets in CSS pixels (the UI's screen pixels); nothing on the desktop or when the
/// page does not tell.
std::optional<SafeArea> ReadPageSafeArea();

} // namespace engine::ui
