// The game's sounds, synthesised in code at start-up (no audio files): a bump thud, a splash, a
// victory jingle, a UI click, and two loops of at least 20 s, menu music and match ambience, built
// so their last sample runs into their first without a click. Deterministic: the same samples on
// every run and platform.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/clip_synthesis.h"

#include <memory>
#include <vector>

namespace engine {
class Engine;
}

namespace content::sounds {

/// Names of the game's clips in the clip library.
inline constexpr const char* kBump = "bump";
inline constexpr const char* kSplash = "splash";
inline constexpr const char* kVictory = "victory";
inline constexpr const char* kUiClick = "ui_click";
inline constexpr const char* kMenuMusic = "menu_music";
inline constexpr const char* kMatchAmbience = "match_ambience";

/// Sample rate of every clip.
inline constexpr int kSynthRate = 44100;
/// Lengths of the clips that take long to make; all three are stereo.
inline constexpr double kVictorySeconds = 2.6;
inline constexpr double kMenuMusicSeconds = 20.0;
inline constexpr double kMatchAmbienceSeconds = 24.0;

std::unique_ptr<engine::audio::AudioClip> SynthesiseBump();
std::unique_ptr<engine::audio::AudioClip> SynthesiseSplash();
std::unique_ptr<engine::audio::AudioClip> SynthesiseVictory();
std::unique_ptr<engine::audio::AudioClip> SynthesiseUiClick();
/// 20 s at 120 beats per minute, stereo.
std::unique_ptr<engine::audio::AudioClip> SynthesiseMenuMusic();
/// 24 s of surf, wind, gulls and a soft marimba figure, stereo.
std::unique_ptr<engine::audio::AudioClip> SynthesiseMatchAmbience();

/// The recipes of all six clips: the short effects quick, the victory jingle and both loops (most
/// of the work) slow.
std::vector<engine::audio::ClipRecipe> Recipes();

/// Gives the six clips to the engine's audio system (nothing without one; a second call adds none).
void RegisterSounds(engine::Engine& engine);

} // namespace content::sounds
