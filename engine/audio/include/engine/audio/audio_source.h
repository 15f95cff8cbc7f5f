// An audio source on a scene object: one main sound (a clip that may loop) plus any number of
// overlapping one-shots. Volume changes apply at once to the main sound; pitch applies from the
// next sound started. Disabling or destroying the source stops its sounds.
//
//   auto& music = object.AddComponent<audio::AudioSource>();
//   music.SetClip(audio::FindClip(engine, "music"));
//   music.SetLoop(true);
//   music.SetVolume(0.3f);
//   music.Play();
//   effects.PlayOneShot(audio::FindClip(engine, "knock"));
#pragma once

#include "engine/audio/audio_system.h"
#include "engine/core/component.h"

#include <vector>

namespace engine::audio {

class AudioClip;

class AudioSource : public Component {
public:
    const AudioClip* Clip() const { return m_clip; }
    /// Changes the clip; a playing main sound keeps playing the old one until Play or Stop.
    void SetClip(const AudioClip* clip) { m_clip = clip; }
    bool Loop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }
    float Volume() const { return m_volume; }
    /// Clamped to 0..1; applies to the main sound at once.
    void SetVolume(float volume);
    float Pitch() const { return m_pitch; }
    /// Playback speed, clamped to 0.1..4; applies to sounds started afterwards.
    void SetPitch(float pitch);
    /// Plays the clip as soon as the source is enabled.
    bool playOnEnable = false;

    /// Starts the clip from the beginning as the main sound (stopping the previous one).
    void Play();
    /// Stops the main sound and every one-shot of this source.
    void Stop();
    /// Plays `clip` once over whatever plays, at Volume() x volumeScale and the current pitch.
    void PlayOneShot(const AudioClip* clip, float volumeScale = 1.0f);
    /// Whether the main sound is playing.
    bool IsPlaying() const;
    /// One-shots of this source still sounding.
    int PlayingOneShots() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    AudioSystem* System() const;
    const AudioClip* m_clip = nullptr;
    bool m_loop = false;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    VoiceId m_main;
    mutable std::vector<VoiceId> m_oneShots;
};

} // namespace engine::audio
