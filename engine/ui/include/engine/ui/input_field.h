// Single-line text input. A click focuses the field; typed text, Backspace, Delete, the arrows,
// Home and End edit it; Enter or a click elsewhere ends the edit (onEndEdit), Escape too. Every
// edit raises onValueChanged with the new text. While a field is focused the UI system turns on
// SDL text input, which brings up the on-screen keyboard on touch devices.
//
// The field draws its own text (or the placeholder when empty) and caret inside its rectangle,
// shrinking a long text to fit before it scrolls, and with showCount the count against the limit
// at its right end; put an Image on the same object for the background.
//
// A default the player is meant to change (replaceOnFocus) is selected whole when the field gains
// focus while holding it: typing replaces it, Backspace or Delete clears it, a caret move keeps it.
#pragma once

#include "engine/core/utf8.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine::ui {

class InputField : public Selectable {
public:
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    std::string placeholder;
    /// Most code points the field holds; 0 means no limit.
    int characterLimit = 0;
    float fontSize = 32.0f; // canvas units
    Color textColor{0.12f, 0.12f, 0.16f, 1.0f};
    Color placeholderColor{0.45f, 0.45f, 0.5f, 0.8f};
    Color caretColor{0.1f, 0.35f, 0.9f, 1.0f};
    float padding = 16.0f; // canvas units, left and right
    TextAlign alignment = TextAlign::MiddleLeft;
    /// Characters (code points) it returns false for are refused as they are typed; null: all.
    std::function<bool(uint32_t)> acceptCharacter;
    /// A text that, held when the field gains focus, is selected whole (see above); "" for none.
    std::string replaceOnFocus;
    /// Draws "n / limit" at the right end (with a characterLimit), at countScale of fontSize.
    bool showCount = false;
    float countScale = 0.55f;
    /// A long text shrinks down to this share of fontSize to fit before it scrolls.
    float minFitScale = 0.65f;

    const std::string& GetText() const { return m_text; }
    /// Replaces the text and raises onValueChanged (also when the text is the same: code that
    /// writes a value counts as an edit). A handler that sets the text again does not re-raise.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);

    bool IsFocused() const { return m_focused; }
    /// Whether the whole text is selected (the next typing replaces it).
    bool AllSelected() const { return m_allSelected; }
    /// "n / limit", or "" without a limit.
    std::string CountLabel() const;
    void Focus();
    /// Ends the edit: raises onEndEdit if the field was focused.
    void Unfocus();

    // Editing at the caret (the UI system feeds keyboard input here; tests may call these).
    /// Inserts UTF-8 text; control characters and broken sequences are dropped, the limit holds.
    void InsertText(std::string_view utf8);
    /// Replaces the whole text with what an editor outside the game holds (the browser page's
    /// text input, which a soft keyboard edits), through the same checks as typed text; the caret
    /// goes to the end. Raises onValueChanged only when the text changes.
    void ReplaceText(std::string_view utf8);
    void Backspace();
    void Delete();
    void MoveCaretLeft();
    void MoveCaretRight();
    void MoveCaretHome() {
        m_allSelected = false;
        m_caret = 0;
    }
    void MoveCaretEnd() {
        m_allSelected = false;
        m_caret = m_text.size();
    }
    /// Caret position as a byte offset into the text (always on a code point boundary).
    size_t Caret() const { return m_caret; }

    void OnPointerClick() override { Focus(); }
    void PaintOverlay(const PaintContext& ctx) const override;
    void OnDisable() override;

private:
    void Changed();
    /// Empties a selected text ahead of an edit; true if there was one.
    bool ClearSelection();

    std::string m_text;
    size_t m_caret = 0;
    bool m_focused = false;
    bool m_allSelected = false;
    bool m_notifying = false;
    double m_focusTime = 0.0;
};

// The text helpers the field edits with, where its callers have always found them.
using engine::CountCodePoints;
using engine::SanitizeTextInput;

} // namespace engine::ui
