// The system clipboard.
#include "engine/ui/clipboard.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace {
// clang-format off
EM_JS(int, PageCopy, (const char* text), {
    if (!navigator.clipboard || !navigator.clipboard.writeText) return 0;
    navigator.clipboard.writeText(UTF8ToString(text)).catch(function () {});
    return 1;
});
// clang-format on
} // namespace

namespace engine::ui {
bool CopyToClipboard(const std::string& text) {
    return PageCopy(text.c_str()) != 0;
}
} // namespace engine::ui

#else
#include <SDL.h>

namespace engine::ui {
bool CopyToClipboard(const std::string& text) {
    // SDL needs its video part for the clipboard; headless games have none.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    return SDL_SetClipboardText(text.c_str()) == 0;
}
} // namespace engine::ui
#endif
