// Haptic feedback: four kinds of pulse (light impact, medium impact, success, failure), each a
// short pattern of rumble steps. The Haptics system plays them through a backend: SDL game
// controller rumble or an SDL haptic device when one is present, or nothing at all. Every pulse is
// also recorded (the last 256), so tests and headless runs can check what would have been felt.
//
//   engine.AddSystem<engine::fx::Haptics>(engine::fx::Haptics::OpenDeviceBackend()); // a device
//   engine.AddSystem<engine::fx::Haptics>();                                      // record only
//   engine::fx::Vibrate(engine, engine::fx::HapticKind::LightImpact);
//
// The game decides whether vibration is switched on; this module plays whatever it is asked to.
#pragma once

#include "engine/core/system.h"

#include <deque>
#include <memory>
#include <span>
#include <vector>

namespace engine {
class Engine;
}

namespace engine::fx {

enum class HapticKind { LightImpact, MediumImpact, Success, Failure };

const char* HapticName(HapticKind kind);

/// One step of a pattern: after `delay` seconds, run the low- and high-frequency motors at
/// `low` / `high` (0..1) for `duration` seconds.
struct RumbleStep {
    float delay;
    float low;
    float high;
    float duration;
};

/// The pattern of a kind: light and medium impacts are single taps, success is two rising taps,
/// failure three strong buzzes.
std::span<const RumbleStep> HapticPattern(HapticKind kind);

class HapticBackend {
public:
    virtual ~HapticBackend() = default;
    /// Runs the motors now for `seconds`.
    virtual void Rumble(float low, float high, float seconds) = 0;
    /// Whether a device would actually rumble.
    virtual bool HasDevice() const = 0;
    virtual void Close() {}
};

/// A backend for tests: records every rumble step with the time it was started.
class RecordingHapticBackend : public HapticBackend {
public:
    struct Entry {
        double time;
        float low;
        float high;
        float duration;
    };
    void Rumble(float low, float high, float seconds) override {
        entries.push_back({now, low, high, seconds});
    }
    bool HasDevice() const override { return false; }

    std::vector<Entry> entries;
    double now = 0.0; // set by the Haptics system before each step
};

class Haptics : public EngineSystem {
public:
    static constexpr size_t kHistory = 256;

    /// With no backend the pulses are only recorded.
    explicit Haptics(std::unique_ptr<HapticBackend> backend = nullptr);
    ~Haptics() override;
    Haptics(const Haptics&) = delete;
    Haptics& operator=(const Haptics&) = delete;

    /// SDL controller rumble and haptic devices (looked for again as devices come and go); null
    /// when SDL has no haptic support at all.
    static std::unique_ptr<HapticBackend> OpenSdlBackend();
    /// The platform's haptics: the SDL backend on the desktop, the page's navigator.vibrate in
    /// the browser (null, pulses only recorded, where the browser has no vibration).
    static std::unique_ptr<HapticBackend> OpenDeviceBackend();

    /// Plays one pulse: its first step at once, the rest as their delays pass.
    void Play(HapticKind kind);
    void LightImpact() { Play(HapticKind::LightImpact); }
    void MediumImpact() { Play(HapticKind::MediumImpact); }
    void Success() { Play(HapticKind::Success); }
    void Failure() { Play(HapticKind::Failure); }

    /// Pulses played, oldest first (the last kHistory).
    const std::deque<HapticKind>& Pulses() const { return m_pulses; }
    int Count(HapticKind kind) const;
    void ClearPulses() { m_pulses.clear(); }
    bool HasDevice() const { return m_backend && m_backend->HasDevice(); }
    HapticBackend* Backend() const { return m_backend.get(); }

    void OnInput(Engine& engine) override;
    void OnShutdown(Engine& engine) override;

private:
    struct Pending {
        double due;
        RumbleStep step;
    };
    void RunDue();
    std::unique_ptr<HapticBackend> m_backend;
    std::deque<HapticKind> m_pulses;
    std::vector<Pending> m_pending;
    double m_now = 0.0;
};

/// Plays a pulse on the engine's Haptics system; does nothing when it has none.
void Vibrate(Engine& engine, HapticKind kind);

} // namespace engine::fx
