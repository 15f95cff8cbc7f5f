// The system clipboard: text a player copies to paste elsewhere (a room's code or link). On the
// desktop through SDL; in the browser through the page's clipboard, which may refuse without a
// user gesture (then nothing is copied, and the text stays on the screen to copy by hand).
#pragma once

#include <string>

namespace engine::ui {

/// Puts the text on the clipboard; false when the platform refused (or there is no display).
bool CopyToClipboard(const std::string& text);

} // namespace engine::ui
