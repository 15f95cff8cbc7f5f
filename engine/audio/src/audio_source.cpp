// Audio sources: the main sound and overlapping one-shots of a scene object.
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

// Drives the sounds of one scene object through the AudioSystem, which it looks up afresh on each
// use and does without when there is none. One main sound is tracked by m_main and replaced by
// each Play, while PlayOneShot adds overlapping sounds whose ids collect in m_oneShots. Disabling
// the object stops both kinds.
AudioSystem* AudioSource::System() const {
    return FindAudioSystem(GetEngine());
}

// Reaches the main sound at once; one-shots keep the volume they were started with.
void AudioSource::SetVolume(float volume) {
    m_volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (AudioSystem* system = System())
        system->SetVolume(m_main, m_volume);
}

// Takes effect at the next Play or PlayOneShot, since a sounding voice has its pitch fixed at the
// start.
void AudioSource::SetPitch(float pitch) {
    m_pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.1f, 4.0f) : 1.0f;
}

void AudioSource::Play() {
    AudioSystem* system = System();
    if (!system)
        return;
    // Stopped before m_main is overwritten, because a looping sound whose id is lost could no
    // longer be stopped from here.
    system->Stop(m_main);
    m_main = m_clip ? system->Play(*m_clip, m_volume, m_pitch, m_loop) : VoiceId{};
}

void AudioSource::Stop() {
    AudioSystem* system = System();
    if (!system)
        return;
    system->Stop(m_main);
    m_main = {};
    for (VoiceId v : m_oneShots)
        system->Stop(v);
    m_oneShots.clear();
}

void AudioSource::PlayOneShot(const AudioClip* clip, float volumeScale) {
    AudioSystem* system = System();
    if (!system || !clip)
        return;
    // There is no upper limit here: volume 0.5 with scale 3 asks for 1.5, which AudioSystem::Play
    // clamps to 1.
    const float scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
    // Finished ids are removed on each new one-shot, so the list does not grow with every sound
    // ever played.
    std::erase_if(m_oneShots, [&](VoiceId v) { return !system->IsPlaying(v); });
    if (VoiceId v = system->Play(*clip, m_volume * scale, m_pitch, false))
        m_oneShots.push_back(v);
}

bool AudioSource::IsPlaying() const {
    const AudioSystem* system = System();
    return system && system->IsPlaying(m_main);
}

int AudioSource::PlayingOneShots() const {
    const AudioSystem* system = System();
    if (!system)
        return 0;
    // The count is exact because finished ids are dropped first, even though the method is const.
    std::erase_if(m_oneShots, [&](VoiceId v) { return !system->IsPlaying(v); });
    return int(m_oneShots.size());
}

void AudioSource::OnEnable() {
    if (playOnEnable)
        Play();
}

void AudioSource::OnDisable() {
    Stop();
}

} // namespace engine::audio
