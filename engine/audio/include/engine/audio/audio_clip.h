// Audio clips: interleaved float samples (-1..1) at a sample rate, with a name. Clips are owned by
// the clip library of the audio system and live until it shuts down, so sources and sound groups
// may keep plain pointers to them.
//
// A clip may be announced before its samples exist (a slow recipe made on a worker thread at
// start-up): its name, rate, channels and length are known at once, Ready() turns true
// when the samples are in, and only then may Samples() be read.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

namespace engine::audio {

class AudioClip {
public:
    /// `samples` are interleaved frames of `channels` (1 or 2) values each.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);
    /// A clip of `frames` silent frames that is not ready until Publish().
    AudioClip(std::string name, int sampleRate, int channels, size_t frames);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    /// Whether the samples are in (always, except for a clip still being synthesised).
    bool Ready() const { return m_ready.load(std::memory_order_acquire); }
    /// Copies the samples in and marks the clip ready; a count other than Frames() x Channels()
    /// is refused. Safe to call from another thread while this one reads the clip's shape.
    bool Publish(const std::vector<float>& samples);

    const std::string& Name() const { return m_name; }
    int SampleRate() const { return m_sampleRate; }
    int Channels() const { return m_channels; }
    size_t Frames() const { return m_channels > 0 ? m_samples.size() / size_t(m_channels) : 0; }
    /// Length in seconds at pitch 1.
    double Length() const { return m_sampleRate > 0 ? double(Frames()) / m_sampleRate : 0.0; }
    /// The samples; read them only when Ready().
    const std::vector<float>& Samples() const { return m_samples; }
    /// Largest absolute sample value (0 while not ready).
    float Peak() const;

private:
    std::string m_name;
    int m_sampleRate;
    int m_channels;
    std::vector<float> m_samples;
    std::atomic<bool> m_ready{true};
};

} // namespace engine::audio
