// Audio clips and the clip library.
#include "engine/audio/audio_clip.h"

#include "engine/audio/clip_library.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

// Holds sampled clips and the library that owns them by name. A clip is either complete from its
// constructor, or announced at its final length as silence, marked not ready, and filled once by
// Publish. ClipLibrary takes ownership through Add and hands out plain pointers, which Find looks
// up again by name.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : m_name(std::move(name)), m_sampleRate(std::max(1, sampleRate)), m_channels(std::clamp(channels, 1, 2)),
      m_samples(std::move(samples)) {
    // Five samples in stereo become four, so indexing by frame and channel stays inside the
    // buffer.
    m_samples.resize(m_samples.size() - m_samples.size() % size_t(m_channels)); // whole frames only
    for (float& s : m_samples)
        if (!std::isfinite(s))
            s = 0.0f;
}

// Fixes the length before any sound exists, so code that needs only the duration can already use
// the clip.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, size_t frames)
    : m_name(std::move(name)), m_sampleRate(std::max(1, sampleRate)), m_channels(std::clamp(channels, 1, 2)),
      m_samples(frames * size_t(m_channels), 0.0f) {
    m_ready.store(false, std::memory_order_release);
}

bool AudioClip::Publish(const std::vector<float>& samples) {
    // A second fill or a different sample count is refused and changes nothing, so the announced
    // length holds for good.
    if (Ready() || samples.size() != m_samples.size())
        return false;
    std::copy(samples.begin(), samples.end(), m_samples.begin());
    for (float& s : m_samples)
        if (!std::isfinite(s))
            s = 0.0f;
    // Set last and with release order, so a thread that sees the flag through an acquire load also
    // sees the finished samples.
    m_ready.store(true, std::memory_order_release);
    return true;
}

float AudioClip::Peak() const {
    // Until the clip is ready another thread may be writing the samples, so they are not read.
    if (!Ready())
        return 0.0f;
    float peak = 0.0f;
    for (float s : m_samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

const AudioClip* ClipLibrary::Add(std::unique_ptr<AudioClip> clip) {
    if (!clip)
        return nullptr;
    // The first clip keeps the name; a rejected one is destroyed when this call returns.
    if (Find(clip->Name())) {
        LogWarning(Str("audio: a clip named \"", clip->Name(), "\" already exists; the new one is dropped"));
        return nullptr;
    }
    m_clips.push_back(std::move(clip));
    return m_clips.back().get();
}

const AudioClip* ClipLibrary::Find(std::string_view name) const {
    for (const auto& c : m_clips)
        if (c->Name() == name)
            return c.get();
    return nullptr;
}

std::vector<std::string> ClipLibrary::Names() const {
    std::vector<std::string> out;
    for (const auto& c : m_clips)
        out.push_back(c->Name());
    return out;
}

} // namespace engine::audio
