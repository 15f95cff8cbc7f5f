// The game's sounds, synthesised in code at start-up (no audio files): a bump thud, a splash, a
// victory jingle, a UI click, and two loops of at least 20 s, menu music and match ambience, built
// so their last sample runs into their first without a click. Deterministic: the same samples on
// every run and platform.
#pragma once

#include "engine/audio/audio_clip.h"

#include <atomic>
#include <memory>
#include <thread>

namespace engine::audio {

class ClipLibrary;

/// Names of the synthesised clips in the clip library.
namespace clips {
inline constexpr const char* kBump = "bump";
inline constexpr const char* kSplash = "splash";
inline constexpr const char* kVictory = "victory";
inline constexpr const char* kUiClick = "ui_click";
inline constexpr const char* kMenuMusic = "menu_music";
inline constexpr const char* kMatchAmbience = "match_ambience";
} // namespace clips

/// Sample rate of every synthesised clip.
inline constexpr int kSynthRate = 44100;
/// Lengths of the clips that take long to make; all three are stereo.
inline constexpr double kVictorySeconds = 2.6;
inline constexpr double kMenuMusicSeconds = 20.0;
inline constexpr double kMatchAmbienceSeconds = 24.0;

std::unique_ptr<AudioClip> SynthesiseBump();
std::unique_ptr<AudioClip> SynthesiseSplash();
std::unique_ptr<AudioClip> SynthesiseVictory();
std::unique_ptr<AudioClip> SynthesiseUiClick();
/// 20 s at 120 beats per minute, stereo.
std::unique_ptr<AudioClip> SynthesiseMenuMusic();
/// 24 s of surf, wind, gulls and a soft marimba figure, stereo.
std::unique_ptr<AudioClip> SynthesiseMatchAmbience();

/// A worker thread that fills announced clips; waits for it when destroyed.
class BackgroundSynthesis {
public:
    explicit BackgroundSynthesis(std::thread worker) : m_worker(std::move(worker)) {}
    ~BackgroundSynthesis() { Wait(); }
    BackgroundSynthesis(const BackgroundSynthesis&) = delete;
    BackgroundSynthesis& operator=(const BackgroundSynthesis&) = delete;
    /// Blocks until every clip is ready.
    void Wait() {
        if (m_worker.joinable())
            m_worker.join();
    }

private:
    std::thread m_worker;
};

/// Adds all six clips to the library. With `background`, the short effects are made at once and
/// the victory jingle and both loops (most of the work) are announced and filled by a worker
/// thread, so start-up does not wait for them; the returned object owns that thread. Without it,
/// everything is made before the call returns and the result is null.
std::unique_ptr<BackgroundSynthesis> AddSynthesisedClips(ClipLibrary& library, bool background = false);

} // namespace engine::audio
