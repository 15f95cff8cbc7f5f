// The audio system: opens the audio device through SDL2_mixer, or falls back to a silent device
// that keeps the same timing (headless runs, tests, machines without sound). Never a start-up
// failure. It owns the clip library, makes the clips the game's content gives it as recipes, and
// plays voices for the audio sources. Add it once:
//
//   engine.AddSystem<engine::audio::AudioSystem>();                 // device, or silent
//   engine.AddSystem<engine::audio::AudioSystem>(AudioOptions{.silent = true}); // tests
//
// Playback history (the last 256 plays) is kept for tests and the debug GUI.
#pragma once

#include "engine/audio/clip_library.h"
#include "engine/audio/clip_synthesis.h"
#include "engine/core/system.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::audio {

class AudioClip;
class AudioDevice;

struct AudioOptions {
    bool silent = false; // never open a device
#ifdef __EMSCRIPTEN__
    bool background = false; // the browser build has no threads: every clip is made at start-up
#else
    bool background = true; // make the slow clip recipes on a worker thread (start-up does not wait)
#endif
    int sampleRate = 44100;  // requested device rate
    int bufferFrames = 1024; // device buffer, frames (latency vs. underruns)
};

/// A playing sound. Stale once the sound ended or its channel was reused.
struct VoiceId {
    uint32_t index = 0;
    uint32_t generation = 0; // 0: none
    explicit operator bool() const { return generation != 0; }
    bool operator==(const VoiceId&) const = default;
};

struct PlayRecord {
    std::string clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    double time = 0.0; // unscaled engine seconds
};

class AudioSystem : public EngineSystem {
public:
    /// Voices that can sound at once; the oldest one-shot makes room for a new sound.
    static constexpr int kVoices = 32;
    static constexpr size_t kHistory = 256;

    explicit AudioSystem(AudioOptions options = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// True when no device is open (sounds are timed but not heard).
    bool IsSilent() const;
    ClipLibrary& Clips() { return m_clips; }
    const ClipLibrary& Clips() const { return m_clips; }
    /// The clip with this name, or null.
    const AudioClip* Clip(std::string_view name) const { return m_clips.Find(name); }

    /// Adds the clips of `recipes` to the library (slow ones on a worker with the background option).
    void AddClips(std::span<const ClipRecipe> recipes);
    /// Blocks until every clip made from recipes is ready.
    void WaitForClips();

    /// Starts a sound: volume 0..1, pitch as playback speed 0.1..4. Returns a null id when the
    /// sound cannot play (no clip, shut down). A clip still being synthesised starts sounding as
    /// soon as it is ready; it counts as playing from now.
    VoiceId Play(const AudioClip& clip, float volume, float pitch, bool loop);
    void Stop(VoiceId voice);
    void StopAll();
    bool IsPlaying(VoiceId voice) const;
    void SetVolume(VoiceId voice, float volume);
    /// Voices sounding now.
    int PlayingCount() const;
    /// Scales every voice, 0..1.
    void SetMasterVolume(float volume);
    float MasterVolume() const { return m_master; }

    const std::deque<PlayRecord>& History() const { return m_history; }
    void ClearHistory() { m_history.clear(); }

    void OnInput(Engine& engine) override;
    void OnShutdown(Engine& engine) override;

private:
    static constexpr int kWaiting = 8; // sounds that wait for their clip
    struct Waiting {
        const AudioClip* clip = nullptr; // null: slot free
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        VoiceId started;
    };
    VoiceId PlayNow(const AudioClip& clip, float volume, float pitch, bool loop);
    void StartWaiting();
    Waiting* WaitingFor(VoiceId voice);
    const Waiting* WaitingFor(VoiceId voice) const;

    AudioOptions m_options;
    ClipLibrary m_clips;
    std::unique_ptr<AudioDevice> m_device;
    std::vector<std::unique_ptr<BackgroundSynthesis>> m_synthesis;
    std::array<Waiting, kWaiting> m_waiting{};
    std::array<uint32_t, kWaiting> m_waitingGenerations{};
    std::deque<PlayRecord> m_history;
    std::array<uint32_t, kVoices> m_generations{}; // current sound's generation per voice
    double m_now = 0.0;
    float m_master = 1.0f;
};

/// The engine's audio system, or null.
AudioSystem* FindAudioSystem(Engine& engine);
/// A clip of the engine's audio system by name, or null.
const AudioClip* FindClip(Engine& engine, std::string_view name);

} // namespace engine::audio
