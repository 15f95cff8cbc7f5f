// The browser page's text input for soft keyboards (page_text_input.h); nothing on the desktop.
#include "page_text_input.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>
#include <vector>

namespace {

// clang-format off
EM_JS(void, PageInputStart, (float x, float y, float w, float h, const char* text, int selected), {
    var state = Module.splashTextInput;
    if (!state) {
        var input = document.createElement('input');
        input.type = 'text';
        input.id = 'splash-text';
        input.autocomplete = 'off';
        input.autocapitalize = 'characters';
        input.spellcheck = false;
        input.setAttribute('autocorrect', 'off');
        input.setAttribute('enterkeyhint', 'done');
        input.setAttribute('aria-label', 'text');
        // 16 px keeps phones from zooming into the field; it is seen through the game's drawing.
        input.style.cssText = 'position:fixed;opacity:0;border:0;padding:0;margin:0;font-size:16px;' +
            'background:transparent;color:transparent;caret-color:transparent;pointer-events:none;';
        document.body.appendChild(input);
        state = Module.splashTextInput = {input: input, active: false, changed: false, composing: false};
        input.addEventListener('input', function() { if (state.active) state.changed = true; });
        input.addEventListener('compositionstart', function() { state.composing = true; });
        input.addEventListener('compositionend', function() { state.composing = false; state.changed = true; });
        // The input edits itself; only the keys that end or leave an edit go on to the game.
        var passed = {Enter: 1, Escape: 1, Tab: 1};
        ['keydown', 'keyup', 'keypress'].forEach(function(type) {
            input.addEventListener(type, function(e) { if (!passed[e.key]) e.stopPropagation(); });
        });
        // A click on the canvas while typing keeps the focus here (the game decides the edit's end).
        Module.canvas.addEventListener('mousedown', function(e) { if (state.active) e.preventDefault(); });
    }
    var input = state.input;
    input.style.left = x + 'px';
    input.style.top = y + 'px';
    input.style.width = Math.max(1, w) + 'px';
    input.style.height = Math.max(1, h) + 'px';
    input.value = UTF8ToString(text);
    state.active = true;
    state.changed = false;
    input.focus({preventScroll: true});
    if (selected) input.select(); else input.setSelectionRange(input.value.length, input.value.length);
});

EM_JS(void, PageInputStop, (), {
    var state = Module.splashTextInput;
    if (!state || !state.active) return;
    state.active = false;
    state.changed = false;
    state.input.blur();
    Module.canvas.focus();
});

// When the value changed: writes it to out (cut to size - 1 bytes on a character boundary) and
// returns the bytes written; else -1.
EM_JS(int, PageInputTake, (char* out, int size), {
    var state = Module.splashTextInput;
    if (!state || !state.active || !state.changed || state.composing) return -1;
    state.changed = false;
    return stringToUTF8(state.input.value, out, size);
});

EM_JS(void, PageInputShow, (const char* text), {
    var state = Module.splashTextInput;
    if (!state || !state.active || state.composing) return;
    var value = UTF8ToString(text);
    if (state.input.value !== value) state.input.value = value;
});
// clang-format on

constexpr int kMaxBytes = 4096; // a pasted novel is cut here; the field's own limit cuts further

} // namespace

namespace engine::ui {

void PageTextInputStart(const Rect& screen, std::string_view text, bool selected) {
    const std::string copy(text);
    PageInputStart(screen.min.x, screen.min.y, screen.Width(), screen.Height(), copy.c_str(),
                   selected ? 1 : 0);
}

void PageTextInputStop() {
    PageInputStop();
}

std::optional<std::string> PageTextInputTake() {
    std::vector<char> buffer(kMaxBytes + 1);
    const int length = PageInputTake(buffer.data(), int(buffer.size()));
    if (length < 0)
        return std::nullopt;
    return std::string(buffer.data(), size_t(length));
}

void PageTextInputShow(std::string_view text) {
    const std::string copy(text);
    PageInputShow(copy.c_str());
}

} // namespace engine::ui

#else

namespace engine::ui {

void PageTextInputStart(const Rect&, std::string_view, bool) {}
void PageTextInputStop() {}
std::optional<std::string> PageTextInputTake() {
    return std::nullopt;
}
void PageTextInputShow(std::string_view) {}

} // namespace engine::ui

#endif
