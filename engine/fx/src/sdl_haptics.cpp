// The SDL haptic backend: rumble on every open game controller, or on SDL haptic devices (phones,
// joysticks) when there is no controller. Devices are looked for again when the number of
// joysticks changes.
#include "engine/core/log.h"
#include "engine/fx/haptics.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::fx {

namespace {

// Plays rumble through SDL and keeps the opened device handles between pulses. Each Rumble first
// calls Refresh, which compares SDL's device counts with the stored ones and, on a difference,
// closes and reopens everything. The class owns the handles in both lists, and Close releases
// them, also on destruction. Haptic devices are opened alongside controllers but played only while
// the controller list is empty.
class SdlHapticBackend final : public HapticBackend {
public:
    SdlHapticBackend() = default;
    ~SdlHapticBackend() override { Close(); }

    void Rumble(float low, float high, float seconds) override {
        Refresh();
        // At least 1 ms, so a zero or negative length still gives a valid duration; 0.25 s becomes
        // 250 ms.
        const Uint32 ms = Uint32(std::max(1.0f, seconds * 1000.0f));
        // Maps 0..1 to SDL's 16-bit motor range, clamped first so the cast cannot wrap: 0.5 gives
        // 32768.
        auto motor = [](float v) { return Uint16(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535.0f)); };
        for (SDL_GameController* c : m_controllers)
            SDL_GameControllerRumble(c, motor(low), motor(high), ms);
        // These devices take one strength, so the stronger motor decides: low 0.2 and high 0.7
        // play at 0.7.
        if (m_controllers.empty())
            for (SDL_Haptic* h : m_haptics)
                SDL_HapticRumblePlay(h, std::clamp(std::max(low, high), 0.0f, 1.0f), ms);
    }

    bool HasDevice() const override { return !m_controllers.empty() || !m_haptics.empty(); }

    void Close() override {
        for (SDL_GameController* c : m_controllers)
            SDL_GameControllerClose(c);
        for (SDL_Haptic* h : m_haptics)
            SDL_HapticClose(h);
        m_controllers.clear();
        m_haptics.clear();
        // No real count matches -1, so the next Rumble looks for devices again.
        m_joysticks = -1;
    }

private:
    void Refresh() {
        const int joysticks = SDL_NumJoysticks();
        const int haptics = SDL_WasInit(SDL_INIT_HAPTIC) ? SDL_NumHaptics() : 0;
        if (joysticks == m_joysticks && haptics == m_hapticCount)
            return;
        // Must come before the counts are stored, because Close resets m_joysticks.
        Close();
        m_joysticks = joysticks;
        m_hapticCount = haptics;
        for (int i = 0; i < joysticks; ++i)
            if (SDL_IsGameController(i))
                if (SDL_GameController* c = SDL_GameControllerOpen(i))
                    m_controllers.push_back(c);
        for (int i = 0; i < haptics; ++i) {
            SDL_Haptic* h = SDL_HapticOpen(i);
            if (!h)
                continue;
            // SDL_HapticRumblePlay needs a successful rumble init, so a device that fails it is
            // closed here and not listed.
            if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
                m_haptics.push_back(h);
            else
                SDL_HapticClose(h);
        }
    }

    std::vector<SDL_GameController*> m_controllers;
    std::vector<SDL_Haptic*> m_haptics;
    int m_joysticks = -1;
    int m_hapticCount = -1;
};

} // namespace

std::unique_ptr<HapticBackend> Haptics::OpenSdlBackend() {
    const bool controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    const bool haptic = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
    // One working subsystem is enough; Refresh counts no haptic devices if that one did not start.
    if (!controllers && !haptic) {
        LogWarning(Str("fx: no haptic support (", SDL_GetError(), "), pulses are only recorded"));
        return nullptr;
    }
    return std::make_unique<SdlHapticBackend>();
}

} // namespace engine::fx
