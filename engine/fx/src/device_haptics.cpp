// The platform's haptic backend: SDL rumble on the desktop; in the browser the page's
// navigator.vibrate, one pulse of the stronger motor's length (phones have one motor).
#include "engine/fx/haptics.h"

#ifdef __EMSCRIPTEN__
#include <algorithm>
#include <cmath>
#include <emscripten.h>
#endif

namespace engine::fx {

#ifdef __EMSCRIPTEN__

namespace {

// clang-format off
EM_JS(int, PageCanVibrate, (), {
    return typeof navigator !== 'undefined' && 'vibrate' in navigator ? 1 : 0;
});
EM_JS(void, PageVibrate, (int ms), {
    try {
        navigator.vibrate(ms);
    } catch (e) {
        // Browsers refuse vibration before the first touch; the pulse is simply not felt.
    }
});
// clang-format on

class VibrateBackend final : public HapticBackend {
public:
    void Rumble(float low, float high, float seconds) override {
        if (std::max(low, high) <= 0.0f)
            return;
        PageVibrate(int(std::lround(std::max(1.0f, seconds * 1000.0f))));
    }
    bool HasDevice() const override { return true; }
};

} // namespace

std::unique_ptr<HapticBackend> Haptics::OpenDeviceBackend() {
    if (!PageCanVibrate())
        return nullptr;
    return std::make_unique<VibrateBackend>();
}

#else

std::unique_ptr<HapticBackend> Haptics::OpenDeviceBackend() {
    return OpenSdlBackend();
}

#endif

} // namespace engine::fx
