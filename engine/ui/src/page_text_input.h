// The browser page's own text input, for touch screens' soft keyboards: a hidden <input> over the
// focused field, focused while the field is, whose whole value the UI system reads back each
// frame (typed, pasted, autocorrected or deleted text alike) and feeds through the field's checks.
// Keys that end or leave an edit (Enter, Escape, Tab) still reach the game as keys. On the
// desktop every call does nothing and Take() has nothing: SDL's text input serves there.
#pragma once

#include "engine/ui/rect_transform.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine::ui {

/// Focuses the page's input over `screen` (CSS pixels) holding `text`, all of it selected when
/// `selected` (typing then replaces it).
void PageTextInputStart(const Rect& screen, std::string_view text, bool selected);
/// Blurs it and gives the focus back to the canvas.
void PageTextInputStop();
/// The input's whole value, when it changed since the last call while started.
std::optional<std::string> PageTextInputTake();
/// Shows `text` in the input when it differs (the field refused part of an edit, or changed by
/// keys), unless an input method is composing there.
void PageTextInputShow(std::string_view text);

} // namespace engine::ui
