// Internal: what the audio system plays through. The mixer device sounds through SDL2_mixer; the
// silent device only keeps time, so both report the same playing state.
#pragma once

#include <cstdint>
#include <memory>

namespace engine::audio {

class AudioClip;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual bool Silent() const = 0;
    /// Starts a sound on a free voice (or the oldest one-shot's); returns the voice index or -1.
    virtual int Play(const AudioClip& clip, float volume, float pitch, bool loop, double now) = 0;
    virtual void Stop(int voice) = 0;
    virtual bool IsPlaying(int voice, double now) const = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual void SetMasterVolume(float volume) = 0;
    virtual void Close() = 0;
};

/// The silent device: voices end after the clip's length divided by the pitch.
std::unique_ptr<AudioDevice> MakeSilentDevice(int voices);
/// Opens the default output through SDL2_mixer; null (with a log line) when there is none.
std::unique_ptr<AudioDevice> OpenMixerDevice(int voices, int sampleRate, int bufferFrames);

} // namespace engine::audio
