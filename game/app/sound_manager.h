// Music and sound effects. A singleton of the start-up scene with two audio sources: the music
// source plays one looping clip at a time (menu music or the match ambience), the effects source
// plays short one-shots over each other. Each kind of sound is a group of clips and a call picks
// one at random. Game's MusicIsOn and SoundIsOn decide which calls are heard.
#pragma once

#include "engine/core/component.h"
#include "engine/core/instance.h"
#include "engine/core/object.h"

#include <vector>

namespace engine::audio {
class AudioSource;
class AudioClip;
} // namespace engine::audio

namespace game {

class SoundManager : public engine::Component {
public:
    /// A clip of the audio system's library (which owns it).
    using Clip = const engine::audio::AudioClip*;
    using Clips = std::vector<Clip>;

    static inline engine::EngineInstance<SoundManager> Instance;

    engine::Ref<engine::audio::AudioSource> efxSource;
    engine::Ref<engine::audio::AudioSource> musicSource;
    /// Pitch range of RandomizeSfx, both ends included.
    float lowPitchRange = 0.95f;
    float highPitchRange = 1.05f;
    Clips menuClips;
    Clips splashClips;
    Clips victoryClips;
    Clips ambientClips;
    Clips uiClips;
    Clip bump;
    /// Volume of every one-shot.
    float shotsVolume = 1.0f;
    /// Volume of the music source, set on every loop start.
    float ambientVolume = 0.3f;

    /// Menu music (music setting on).
    void PlayMenu();
    void StopMenu();
    /// Match ambience (music setting on).
    void PlayAmbient();
    void StopAmbient();
    /// Puts `clip` on the music source at ambientVolume, looping, from the start.
    void PlaySingle(Clip clip);
    /// Effects gated by the sound setting.
    void PlayBump();
    void PlaySplash();
    /// Plays even with the sound setting off.
    void PlayVictory();
    /// The button click; plays with the sound setting off only when forced.
    void PlayUI(bool forcedPlay = false);
    /// A random clip of the group, once, on the effects source at shotsVolume (nothing if empty).
    void PlayOneShot(const Clips& clips);
    /// A random clip of the group on the effects source at a random pitch that stays set.
    void RandomizeSfx(const Clips& clips);

    void OnCreate() override;
    void OnDestroy() override;

private:
    bool MusicOn() const;
    bool SoundOn() const;
    /// A uniformly drawn clip of the group; null for an empty group.
    Clip Pick(const Clips& clips);

    bool m_duplicate = false;
};

} // namespace game
