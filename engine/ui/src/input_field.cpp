// Single-line text input: UTF-8 editing at a caret, change and end-of-edit events, drawing of the
// text, placeholder and caret.
#include "engine/ui/input_field.h"

#include "engine/core/engine.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

// Edits one line of UTF-8 text held in m_text, with m_caret as a byte offset into it that the
// caret moves keep on character starts. Typing, Backspace and Delete first drop a selected
// default, then edit, then report through Changed(). Focus and Unfocus keep the field's own flag
// in step with the UI system's focused field. PaintOverlay draws from that state and changes none
// of it.
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

} // namespace

void InputField::SetText(std::string text) {
    SetTextWithoutNotify(std::move(text));
    Changed();
}

void InputField::SetTextWithoutNotify(std::string text) {
    m_text = std::move(text);
    m_caret = m_text.size();
}

void InputField::Changed() {
    // A handler that sets the text again from inside onValueChanged gets no second event, which
    // stops endless recursion.
    if (m_notifying)
        return;
    m_notifying = true;
    const std::string copy = m_text; // handlers may edit the field
    onValueChanged.Invoke(copy);
    m_notifying = false;
}

std::string InputField::CountLabel() const {
    if (characterLimit <= 0)
        return "";
    return std::to_string(CountCodePoints(m_text)) + " / " + std::to_string(characterLimit);
}

// The selection is all or nothing. This raises no event itself; the result tells the caller that
// the text was dropped and a change is due.
bool InputField::ClearSelection() {
    if (!m_allSelected)
        return false;
    m_allSelected = false;
    m_text.clear();
    m_caret = 0;
    return true;
}

void InputField::Focus() {
    if (m_focused || !IsInteractable())
        return;
    m_focused = true;
    m_caret = m_text.size();
    // Text still equal to the default is selected whole, so the first accepted character replaces
    // it instead of being added to it.
    m_allSelected = !replaceOnFocus.empty() && m_text == replaceOnFocus;
    m_focusTime = GetEngine().GetTime().UnscaledNow();
    if (UiSystem* ui = FindUiSystem(GetEngine()))
        ui->SetFocusedField(this);
}

void InputField::Unfocus() {
    if (!m_focused)
        return;
    // Cleared before the UI system is told, so an Unfocus coming back from there stops at the
    // guard above and onEndEdit fires once.
    m_focused = false;
    m_allSelected = false;
    // If another field already holds the focus, it keeps it.
    if (UiSystem* ui = FindUiSystem(GetEngine()); ui && ui->FocusedField() == this)
        ui->SetFocusedField(nullptr);
    const std::string copy = m_text;
    onEndEdit.Invoke(copy);
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    Unfocus();
}

void InputField::InsertText(std::string_view utf8) {
    std::string clean = SanitizeTextInput(utf8);
    if (acceptCharacter) {
        std::string kept;
        uint32_t cp = 0;
        for (size_t i = 0; i < clean.size();) {
            const size_t n = DecodeUtf8(clean, i, cp); // clean text: never 0
            if (acceptCharacter(cp))
                kept.append(clean, i, n);
            i += n;
        }
        clean = std::move(kept);
    }
    if (clean.empty())
        return; // a refused character leaves a selected default as it is
    // The selected text goes before room is counted: with limit 5 and "Guest" selected, typing
    // "Al" has room for 5 characters, not 0.
    const bool replaced = ClearSelection();
    if (characterLimit > 0) {
        const size_t have = CountCodePoints(m_text);
        // Both values are unsigned, so a text already over the limit must give 0 here; the plain
        // subtraction would wrap to a huge number.
        const size_t room = have >= size_t(characterLimit) ? 0 : size_t(characterLimit) - have;
        clean = SanitizeTextInput(clean, room);
    }
    if (clean.empty()) {
        if (replaced)
            Changed();
        return;
    }
    m_caret = std::min(m_caret, m_text.size());
    m_text.insert(m_caret, clean);
    m_caret += clean.size();
    Changed();
}

void InputField::ReplaceText(std::string_view utf8) {
    const std::string before = m_text;
    // The earlier flag is put back afterwards, so a call made from inside a change handler stays
    // silent.
    const bool notify = m_notifying;
    m_notifying = true; // one change, raised below
    m_text.clear();
    m_caret = 0;
    m_allSelected = false;
    InsertText(utf8);
    m_notifying = notify;
    if (m_text != before)
        Changed();
}

// Steps back one byte, then over continuation bytes to the start of the character: in "aé" the
// caret goes from 3 past 2 to 1.
void InputField::MoveCaretLeft() {
    m_allSelected = false;
    if (m_caret == 0)
        return;
    --m_caret;
    while (m_caret > 0 && IsContinuation(static_cast<unsigned char>(m_text[m_caret])))
        --m_caret;
}

void InputField::MoveCaretRight() {
    m_allSelected = false;
    if (m_caret >= m_text.size())
        return;
    ++m_caret;
    while (m_caret < m_text.size() && IsContinuation(static_cast<unsigned char>(m_text[m_caret])))
        ++m_caret;
}

void InputField::Backspace() {
    if (ClearSelection()) {
        Changed();
        return;
    }
    if (m_caret == 0)
        return;
    const size_t end = m_caret;
    // The caret move finds where the character starts, so all its bytes are erased together and
    // the text stays valid UTF-8.
    MoveCaretLeft();
    m_text.erase(m_caret, end - m_caret);
    Changed();
}

void InputField::Delete() {
    if (ClearSelection()) {
        Changed();
        return;
    }
    if (m_caret >= m_text.size())
        return;
    const size_t start = m_caret;
    MoveCaretRight();
    m_text.erase(start, m_caret - start);
    // MoveCaretRight was used just to find the character's end; the caret itself stays where it
    // was.
    m_caret = start;
    Changed();
}

void InputField::PaintOverlay(const PaintContext& ctx) const {
    Painter& p = ctx.painter;
    float size = fontSize * ctx.scale;
    const float pad = padding * ctx.scale;
    Rect inner{ctx.rect.min + Vec2(pad, 0.0f), ctx.rect.max - Vec2(pad, 0.0f)};
    p.PushClip(ctx.rect);
    if (showCount && characterLimit > 0) {
        // The count takes the right end; the text keeps to the rest.
        const std::string count = CountLabel();
        const float countSize = size * countScale;
        const float countWidth = p.MeasureText(count, countSize).x;
        TextStyle countStyle;
        countStyle.size = countSize;
        countStyle.color = Multiply(placeholderColor, Color(1, 1, 1, ctx.tint.a));
        countStyle.align = TextAlign::MiddleRight;
        p.Text(Rect{Vec2(inner.max.x - countWidth, inner.min.y), inner.max}, count, countStyle);
        inner.max.x -= countWidth + pad * 0.5f;
    }
    if (inner.Width() <= 0.0f) {
        // The clip pushed above must be popped on this early way out too.
        p.PopClip();
        return;
    }
    const bool showPlaceholder = m_text.empty() && !m_focused;
    const std::string& shown = showPlaceholder ? placeholder : m_text;
    float width = p.MeasureText(shown, size).x;
    if (width > inner.Width() && width > 0.0f) {
        // Shrink to fit, down to minFitScale; past that the text scrolls.
        const float fit = std::max(minFitScale, inner.Width() / width);
        // With 200 pixels of room and minFitScale 0.7, a 250 wide text shrinks by 0.8 and fits,
        // while a 400 wide one stops at 0.7 and is still 280 wide.
        size *= fit;
        width *= fit;
    }

    // Horizontal origin by alignment; a focused text wider than the field scrolls to its end.
    const int column = int(alignment) % 3;
    float x = inner.min.x;
    if (column == 1)
        x = inner.Center().x - width * 0.5f;
    else if (column == 2)
        x = inner.max.x - width;
    // Overflow overrides the alignment: a focused field shows the end of the text, an unfocused
    // one its start.
    if (width > inner.Width())
        x = m_focused ? inner.max.x - width : inner.min.x;

    const int row = int(alignment) / 3;
    const float h = size * 1.05f;
    float top = inner.Center().y - h * 0.5f;
    if (row == 0)
        top = inner.min.y;
    else if (row == 2)
        top = inner.max.y - h;
    if (m_allSelected && !shown.empty())
        p.FillRect(Rect{Vec2(x - 2.0f, top), Vec2(x + width + 2.0f, top + h)},
                   Color(caretColor.r, caretColor.g, caretColor.b, 0.3f), 3.0f * ctx.scale);

    // The text keeps inside its part of the field: a scrolled one never runs over the count or
    // through the border.
    p.PushClip(inner);
    TextStyle style;
    style.size = size;
    style.color = Multiply(showPlaceholder ? placeholderColor : textColor, Color(1, 1, 1, ctx.tint.a));
    // The column is already worked into x, so aligning again would shift the text away from the
    // caret; alignment 5 is row 1, column 2 and becomes 3.
    style.align = TextAlign(int(alignment) - column); // the left variant of the row
    if (!shown.empty())
        p.Text(Rect{Vec2(x, inner.min.y), Vec2(std::max(x + width, inner.max.x), inner.max.y)}, shown, style);
    // The blink counts from the moment of focus, so the caret shows at once: 2.3 seconds later the
    // phase is 0.3 and it is drawn, at 2.7 it is not.
    const double phase = std::fmod(std::max(0.0, ctx.time - m_focusTime), 1.0);
    if (m_focused && phase < 0.6) {
        // Measuring the text before the caret at the shrunken size keeps the caret on the drawn
        // glyphs.
        const float caretX = x + p.MeasureText(std::string_view(m_text).substr(0, m_caret), size).x;
        const float w = std::max(2.0f, 2.5f * ctx.scale);
        p.FillRect(Rect{Vec2(caretX, top), Vec2(caretX + w, top + h)}, caretColor, 0.0f);
    }
    p.PopClip();
    p.PopClip();
}

} // namespace engine::ui
