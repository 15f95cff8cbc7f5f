// FlushStorage: the page's IndexedDB copy in the browser (engine/core/web/storage.js), nothing
// on the desktop.
#include "storage_flush.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

void FlushStorage() {
#ifdef __EMSCRIPTEN__
    EM_ASM({
        if (Module.splashFlushStorage)
            Module.splashFlushStorage();
    });
#endif
}

} // namespace engine
