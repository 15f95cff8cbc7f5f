// Single-line text input: UTF-8 editing at a caret, change and end-of-edit events, drawing of the
// text, placeholder and caret.
#include "engine/ui/input_field.h"

#include "engine/core/engine.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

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
    if (m_notifying)
        return;
    m_notifying = true;
    const std::string copy = m_text; // handlers may edit the field
    onValueChanged.Invoke(copy);
    m_notifying = false;
}

void InputField::Focus() {
    if (m_focused || !IsInteractable())
        return;
    m_focused = true;
    m_caret = m_text.size();
    m_focusTime = GetEngine().GetTime().UnscaledNow();
    if (UiSystem* ui = FindUiSystem(GetEngine()))
        ui->SetFocusedField(this);
}

void InputField::Unfocus() {
    if (!m_focused)
        return;
    m_focused = false;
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
    size_t room = SIZE_MAX;
    if (characterLimit > 0) {
        const size_t have = CountCodePoints(m_text);
        room = have >= size_t(characterLimit) ? 0 : size_t(characterLimit) - have;
    }
    const std::string clean = SanitizeTextInput(utf8, room);
    if (clean.empty())
        return;
    m_caret = std::min(m_caret, m_text.size());
    m_text.insert(m_caret, clean);
    m_caret += clean.size();
    Changed();
}

void InputField::MoveCaretLeft() {
    if (m_caret == 0)
        return;
    --m_caret;
    while (m_caret > 0 && IsContinuation(static_cast<unsigned char>(m_text[m_caret])))
        --m_caret;
}

void InputField::MoveCaretRight() {
    if (m_caret >= m_text.size())
        return;
    ++m_caret;
    while (m_caret < m_text.size() && IsContinuation(static_cast<unsigned char>(m_text[m_caret])))
        ++m_caret;
}

void InputField::Backspace() {
    if (m_caret == 0)
        return;
    const size_t end = m_caret;
    MoveCaretLeft();
    m_text.erase(m_caret, end - m_caret);
    Changed();
}

void InputField::Delete() {
    if (m_caret >= m_text.size())
        return;
    const size_t start = m_caret;
    MoveCaretRight();
    m_text.erase(start, m_caret - start);
    m_caret = start;
    Changed();
}

void InputField::PaintOverlay(const PaintContext& ctx) const {
    Painter& p = ctx.painter;
    const float size = fontSize * ctx.scale;
    const float pad = padding * ctx.scale;
    const Rect inner{ctx.rect.min + Vec2(pad, 0.0f), ctx.rect.max - Vec2(pad, 0.0f)};
    if (inner.Width() <= 0.0f)
        return;
    const bool showPlaceholder = m_text.empty() && !m_focused;
    const std::string& shown = showPlaceholder ? placeholder : m_text;
    const float width = p.MeasureText(shown, size).x;

    // Horizontal origin by alignment; a focused text wider than the field scrolls to its end.
    const int column = int(alignment) % 3;
    float x = inner.min.x;
    if (column == 1)
        x = inner.Center().x - width * 0.5f;
    else if (column == 2)
        x = inner.max.x - width;
    if (width > inner.Width())
        x = m_focused ? inner.max.x - width : inner.min.x;

    TextStyle style;
    style.size = size;
    style.color = Multiply(showPlaceholder ? placeholderColor : textColor, Color(1, 1, 1, ctx.tint.a));
    style.align = TextAlign(int(alignment) - column); // the left variant of the row
    p.PushClip(ctx.rect);
    if (!shown.empty())
        p.Text(Rect{Vec2(x, inner.min.y), Vec2(std::max(x + width, inner.max.x), inner.max.y)}, shown, style);
    const double phase = std::fmod(std::max(0.0, ctx.time - m_focusTime), 1.0);
    if (m_focused && phase < 0.6) {
        const float caretX = x + p.MeasureText(std::string_view(m_text).substr(0, m_caret), size).x;
        const int row = int(alignment) / 3;
        const float h = size * 1.05f;
        float top = inner.Center().y - h * 0.5f;
        if (row == 0)
            top = inner.min.y;
        else if (row == 2)
            top = inner.max.y - h;
        const float w = std::max(2.0f, 2.5f * ctx.scale);
        p.FillRect(Rect{Vec2(caretX, top), Vec2(caretX + w, top + h)}, caretColor, 0.0f);
    }
    p.PopClip();
}

} // namespace engine::ui
