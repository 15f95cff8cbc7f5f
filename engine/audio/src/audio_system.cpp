// The audio system: device or silent fallback, the clip library, voices and their history.
#include "engine/audio/audio_system.h"

#include "audio_device.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

namespace {
// Plays clips through a device and gives each sound an id made of an index and a generation.
// Indices below kVoices are device voices; higher ones are slots for sounds whose clip is still
// being made. OnInput sets the clock once a frame and then starts the waiting sounds whose clips
// have become ready. Stop, SetVolume and IsPlaying first try an id as a waiting slot, then as a
// voice, and ignore ids whose generation is out of date.
bool Current(const uint32_t* gens, size_t count, uint32_t index, uint32_t generation) {
    return generation != 0 && index < count && gens[index] == generation;
}
// Skips 0 on overflow, so UINT32_MAX is followed by 1, because Current rejects generation 0 as an
// id that names no sound.
uint32_t NextGeneration(uint32_t& gen) {
    gen = gen == UINT32_MAX ? 1 : gen + 1;
    return gen;
}
} // namespace

AudioSystem::AudioSystem(AudioOptions options) : m_options(options) {
    if (!m_options.silent)
        m_device = OpenMixerDevice(kVoices, m_options.sampleRate, m_options.bufferFrames);
    // Also reached when the mixer device fails to open, so the rest of the class has a device to
    // time sounds with either way.
    if (!m_device)
        m_device = MakeSilentDevice(kVoices);
}

AudioSystem::~AudioSystem() {
    m_synthesis.clear(); // waits for the workers: they write into clips of the library
    if (m_device)
        m_device->Close();
}

// The worker is kept only if some clips were left to the background; otherwise they are all in the
// library by now.
void AudioSystem::AddClips(std::span<const ClipRecipe> recipes) {
    if (auto worker = audio::AddClips(m_clips, recipes, m_options.background))
        m_synthesis.push_back(std::move(worker));
}

// Only waits for the samples. Sounds already queued on these clips start at the next OnInput.
void AudioSystem::WaitForClips() {
    for (auto& worker : m_synthesis)
        worker->Wait();
}

bool AudioSystem::IsSilent() const {
    return !m_device || m_device->Silent();
}

VoiceId AudioSystem::PlayNow(const AudioClip& clip, float volume, float pitch, bool loop) {
    // The device may have cut off an older one-shot to free this voice. The generation step below
    // then makes that sound's id stale.
    const int index = m_device->Play(clip, volume, pitch, loop, m_now);
    if (index < 0 || index >= kVoices)
        return {};
    // A new generation per sound, so the id of a finished sound never touches a newer one.
    return {uint32_t(index), NextGeneration(m_generations[size_t(index)])};
}

VoiceId AudioSystem::Play(const AudioClip& clip, float volume, float pitch, bool loop) {
    if (!m_device || clip.Frames() == 0)
        return {};
    const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    const float p = std::isfinite(pitch) ? std::clamp(pitch, 0.1f, 4.0f) : 1.0f;
    VoiceId id;
    if (clip.Ready() || m_device->Silent()) { // the silent device only needs the clip's length
        id = PlayNow(clip, v, p, loop);
    } else {
        // Takes the first free slot. If all are taken the sound is dropped, and the empty id keeps
        // it out of the history.
        for (size_t i = 0; i < m_waiting.size(); ++i) {
            if (m_waiting[i].clip)
                continue;
            m_waiting[i] = {&clip, v, p, loop, {}};
            // The slot number is shifted past the voices: with 32 voices, slot 2 would get index
            // 34, which cannot be mistaken for a voice.
            id = {uint32_t(kVoices + int(i)), NextGeneration(m_waitingGenerations[i])};
            break;
        }
    }
    if (!id)
        return {};
    m_history.push_back({clip.Name(), v, p, loop, m_now});
    while (m_history.size() > kHistory)
        m_history.pop_front();
    return id;
}

// Returns null for a device voice, a stale id or a slot that was cancelled, so callers can go on
// to treat the id as a voice.
AudioSystem::Waiting* AudioSystem::WaitingFor(VoiceId voice) {
    if (voice.index < uint32_t(kVoices))
        return nullptr;
    const uint32_t slot = voice.index - uint32_t(kVoices);
    if (!Current(m_waitingGenerations.data(), m_waitingGenerations.size(), slot, voice.generation))
        return nullptr;
    Waiting& w = m_waiting[slot];
    return w.clip ? &w : nullptr;
}

const AudioSystem::Waiting* AudioSystem::WaitingFor(VoiceId voice) const {
    // Shares one lookup between both overloads; the non-const one changes nothing itself.
    return const_cast<AudioSystem*>(this)->WaitingFor(voice);
}

void AudioSystem::StartWaiting() {
    // A started slot keeps its clip, so the id the caller got from Play still leads to the real
    // voice through w.started. Volume changes made while waiting are already in w.volume.
    for (Waiting& w : m_waiting)
        if (w.clip && !w.started && w.clip->Ready())
            if (!(w.started = PlayNow(*w.clip, w.volume, w.pitch, w.loop)))
                w.clip = nullptr; // no voice free: dropped like any sound that cannot play
}

void AudioSystem::Stop(VoiceId voice) {
    if (!m_device)
        return;
    if (Waiting* w = WaitingFor(voice)) {
        // The nested call goes no deeper, since a started id is a voice with an index below
        // kVoices. Clearing the clip cancels a sound that has not started yet.
        Stop(w->started);
        w->clip = nullptr;
        return;
    }
    if (Current(m_generations.data(), m_generations.size(), voice.index, voice.generation))
        m_device->Stop(int(voice.index));
}

void AudioSystem::StopAll() {
    if (!m_device)
        return;
    // Without this, sounds still waiting for their clip would start on a later frame, after
    // everything was meant to be quiet.
    for (Waiting& w : m_waiting)
        w.clip = nullptr;
    for (int i = 0; i < kVoices; ++i)
        m_device->Stop(i);
}

bool AudioSystem::IsPlaying(VoiceId voice) const {
    if (!m_device)
        return false;
    // A waiting sound counts as playing from the moment Play accepted it, so callers need not know
    // whether its clip was ready.
    if (const Waiting* w = WaitingFor(voice))
        return !w->started || IsPlaying(w->started);
    return Current(m_generations.data(), m_generations.size(), voice.index, voice.generation) &&
           m_device->IsPlaying(int(voice.index), m_now);
}

void AudioSystem::SetVolume(VoiceId voice, float volume) {
    if (!m_device)
        return;
    const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (Waiting* w = WaitingFor(voice)) {
        // Stored for a sound yet to start, and passed on below for one that has.
        w->volume = v;
        SetVolume(w->started, v);
        return;
    }
    if (Current(m_generations.data(), m_generations.size(), voice.index, voice.generation))
        m_device->SetVolume(int(voice.index), v);
}

int AudioSystem::PlayingCount() const {
    int n = 0;
    for (int i = 0; m_device && i < kVoices; ++i)
        n += m_device->IsPlaying(i, m_now);
    // Slots that have started are left out, because their voice was counted in the loop above.
    for (const Waiting& w : m_waiting)
        n += w.clip && !w.started;
    return n;
}

void AudioSystem::SetMasterVolume(float volume) {
    // An invalid master volume falls back to full, whereas an invalid volume for a single sound
    // becomes silence.
    m_master = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    if (m_device)
        m_device->SetMasterVolume(m_master);
}

void AudioSystem::OnInput(Engine& engine) {
    // Read before StartWaiting, so a delayed sound is timed from when it really starts. All sounds
    // played until the next OnInput share this time.
    m_now = engine.GetTime().UnscaledNow();
    StartWaiting();
}

void AudioSystem::OnShutdown(Engine&) {
    // Waits for the workers, as the destructor does. Closing the device here and again there
    // relies on Close accepting repeated calls.
    m_synthesis.clear();
    if (m_device)
        m_device->Close();
}

AudioSystem* FindAudioSystem(Engine& engine) {
    return engine.GetSystem<AudioSystem>();
}

const AudioClip* FindClip(Engine& engine, std::string_view name) {
    const AudioSystem* system = FindAudioSystem(engine);
    return system ? system->Clip(name) : nullptr;
}

} // namespace engine::audio
