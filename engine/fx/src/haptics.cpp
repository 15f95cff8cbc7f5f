// The Haptics system: pulse patterns, their timing, and the record of pulses played.
#include "engine/fx/haptics.h"

#include "engine/core/engine.h"

#include <algorithm>
#include <array>

namespace engine::fx {

namespace {
// Turns a pulse into timed rumble steps. Play records the pulse, queues the steps of its pattern
// with absolute due times and runs those already due; the input tick then updates the clock and
// runs the rest as they fall due. Without a backend nothing is queued and only the record grows,
// up to its limit.
constexpr std::array<RumbleStep, 1> kLight{{{0.0f, 0.15f, 0.35f, 0.025f}}};
constexpr std::array<RumbleStep, 1> kMedium{{{0.0f, 0.4f, 0.55f, 0.04f}}};
constexpr std::array<RumbleStep, 2> kSuccess{{{0.0f, 0.25f, 0.45f, 0.04f}, {0.11f, 0.45f, 0.75f, 0.06f}}};
constexpr std::array<RumbleStep, 3> kFailure{
    {{0.0f, 0.8f, 0.5f, 0.06f}, {0.1f, 0.8f, 0.5f, 0.06f}, {0.2f, 0.9f, 0.6f, 0.09f}}};
} // namespace

const char* HapticName(HapticKind kind) {
    switch (kind) {
    case HapticKind::LightImpact:
        return "light impact";
    case HapticKind::MediumImpact:
        return "medium impact";
    case HapticKind::Success:
        return "success";
    case HapticKind::Failure:
        return "failure";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

std::span<const RumbleStep> HapticPattern(HapticKind kind) {
    switch (kind) {
    case HapticKind::LightImpact:
        return kLight;
    case HapticKind::MediumImpact:
        return kMedium;
    case HapticKind::Success:
        return kSuccess;
    case HapticKind::Failure:
        return kFailure;
    }
    return {};
}

Haptics::Haptics(std::unique_ptr<HapticBackend> backend) : m_backend(std::move(backend)) {}

Haptics::~Haptics() {
    if (m_backend)
        m_backend->Close();
}

void Haptics::Play(HapticKind kind) {
    m_pulses.push_back(kind);
    while (m_pulses.size() > kHistory)
        m_pulses.pop_front();
    if (!m_backend)
        return;
    // Due times count from the clock of the last input tick: a failure pulse at 10.0 is due at
    // about 10.0, 10.1 and 10.2.
    for (const RumbleStep& step : HapticPattern(kind))
        m_pending.push_back({m_now + step.delay, step});
    RunDue(); // the first step at once
}

int Haptics::Count(HapticKind kind) const {
    return int(std::count(m_pulses.begin(), m_pulses.end(), kind));
}

void Haptics::RunDue() {
    if (!m_backend)
        return;
    auto* recorder = dynamic_cast<RecordingHapticBackend*>(m_backend.get());
    for (size_t i = 0; i < m_pending.size();) {
        // The small margin keeps rounding in the sum from holding a step back one more tick.
        if (m_pending[i].due <= m_now + 1e-9) {
            // Copied before the erase, which destroys the entry; the next one then moves into
            // place i, so i stays.
            const RumbleStep s = m_pending[i].step;
            m_pending.erase(m_pending.begin() + std::ptrdiff_t(i));
            if (recorder)
                recorder->now = m_now;
            m_backend->Rumble(s.low, s.high, s.duration);
        } else {
            ++i;
        }
    }
}

void Haptics::OnInput(Engine& engine) {
    m_now = engine.GetTime().UnscaledNow();
    RunDue();
}

void Haptics::OnShutdown(Engine&) {
    // Dropped so that no queued step reaches the backend after it is closed. The destructor calls
    // Close again, so a backend must accept a second call.
    m_pending.clear();
    if (m_backend)
        m_backend->Close();
}

void Vibrate(Engine& engine, HapticKind kind) {
    if (Haptics* h = engine.GetSystem<Haptics>())
        h->Play(kind);
}

} // namespace engine::fx
