// The SDL2_mixer device: clips converted to the device's rate, channel count and sample format on
// first use (one converted copy per pitch, since the mixer itself cannot change pitch), played on
// mixer channels.
#include "audio_device.h"

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace engine::audio {

namespace {

/// One clip converted for the device at one pitch.
struct Converted {
    int pitchKey = 0;
    std::vector<uint8_t> bytes; // the chunk's memory, owned here
    // Points into bytes and must be freed before them; Mix_FreeChunk leaves the sample memory of a
    // chunk made by Mix_QuickLoad_RAW alone.
    Mix_Chunk* chunk = nullptr;
};

// Maps each voice index to the mixer channel of the same number. Play gets a converted chunk from
// ChunkFor, which calls Convert when the clip has none at that pitch, and starts it on a free
// channel or on the one of the oldest one-shot. The cache is keyed by the clip's address, so a
// clip has to stay where it is while the device is open.
class MixerDevice final : public AudioDevice {
public:
    MixerDevice(int voices, int rate, Uint16 format, int channels)
        : m_rate(rate), m_format(format), m_channels(channels), m_loops(size_t(voices), false),
          m_starts(size_t(voices), 0.0) {
        // One channel per voice, matching the size of m_loops and m_starts, which are indexed by
        // channel.
        Mix_AllocateChannels(voices);
    }
    ~MixerDevice() override { Close(); }

    bool Silent() const override { return false; }

    int Play(const AudioClip& clip, float volume, float pitch, bool loop, double now) override {
        if (!m_open)
            return -1;
        Mix_Chunk* chunk = ChunkFor(clip, pitch);
        if (!chunk)
            return -1;
        // Channel -1 lets the mixer pick a free one; a loop count of -1 repeats without end and 0
        // plays once.
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0) {
            // All busy: the oldest one-shot makes room.
            int oldest = -1;
            // Loops are never cut off, so if every channel loops the new sound is refused. On
            // equal start times the lowest channel is taken, because the comparison is strict.
            for (size_t i = 0; i < m_loops.size(); ++i)
                if (!m_loops[i] && (oldest < 0 || m_starts[i] < m_starts[size_t(oldest)]))
                    oldest = int(i);
            if (oldest < 0)
                return -1;
            Mix_HaltChannel(oldest);
            channel = Mix_PlayChannel(oldest, chunk, loop ? -1 : 0);
        }
        if (channel < 0 || size_t(channel) >= m_loops.size())
            return -1;
        // Set for every sound, since a channel keeps the volume its previous sound left on it.
        Mix_Volume(channel, ToMixVolume(volume));
        m_loops[size_t(channel)] = loop;
        m_starts[size_t(channel)] = now;
        return channel;
    }
    void Stop(int voice) override {
        if (m_open)
            Mix_HaltChannel(voice);
    }
    // The mixer knows when a channel ends, so the passed time is not needed.
    bool IsPlaying(int voice, double) const override { return m_open && Mix_Playing(voice) != 0; }
    void SetVolume(int voice, float volume) override {
        if (m_open)
            Mix_Volume(voice, ToMixVolume(volume));
    }
    void SetMasterVolume(float volume) override {
        if (m_open)
            Mix_MasterVolume(ToMixVolume(volume));
    }
    void Close() override {
        // Makes repeated calls harmless: the audio system may close the device more than once, and
        // the destructor calls this again.
        if (!m_open)
            return;
        // The order matters: channels stop reading before their chunks are freed, chunks go before
        // the cached bytes they point into, and all of it happens while the mixer is still open.
        Mix_HaltChannel(-1);
        for (auto& [clip, list] : m_cache)
            for (Converted& c : list)
                Mix_FreeChunk(c.chunk);
        m_cache.clear();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_open = false;
    }

private:
    static int ToMixVolume(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

    // Asks the mixer about each channel, because freeing a chunk that is sounding would cut the
    // sound off.
    bool ChunkInUse(const Mix_Chunk* chunk) const {
        for (int ch = 0; ch < int(m_loops.size()); ++ch)
            if (Mix_Playing(ch) && Mix_GetChunk(ch) == chunk)
                return true;
        return false;
    }

    Mix_Chunk* ChunkFor(const AudioClip& clip, float pitch) {
        // Pitch 1.003 gives 200.6, rounded to key 201, and is converted at 201 / 200 = 1.005.
        // Near-equal pitches therefore share one copy.
        const int key = int(std::lround(pitch * 200.0f)); // pitch in steps of 0.005
        auto& list = m_cache[&clip];
        for (Converted& c : list)
            if (c.pitchKey == key)
                return c.chunk;
        // Keep a few pitches per clip; drop one that is not sounding to make room.
        constexpr size_t kMaxPitches = 8;
        if (list.size() >= kMaxPitches) {
            // Picks the oldest conversion that is not sounding. If all eight are sounding none is
            // dropped, and the list grows past the limit.
            auto idle = std::find_if(list.begin(), list.end(),
                                     [&](const Converted& c) { return !ChunkInUse(c.chunk); });
            if (idle != list.end()) {
                Mix_FreeChunk(idle->chunk);
                list.erase(idle);
            }
        }
        Converted c;
        c.pitchKey = key;
        // Uses the rounded pitch, not the requested one, so the copy is the same whichever pitch
        // first asked for this key.
        Convert(clip, float(key) / 200.0f, c.bytes);
        if (c.bytes.empty())
            return nullptr;
        // The mixer plays straight from this buffer without copying it, which is why Convert has
        // to write the device's exact format.
        c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), Uint32(c.bytes.size()));
        if (!c.chunk) {
            LogWarning(Str("audio: cannot load ", clip.Name(), " (", Mix_GetError(), ")"));
            return nullptr;
        }
        // Moving the vector hands over its heap buffer, so the chunk's pointer into it stays
        // valid, also when the list later grows or shifts.
        list.push_back(std::move(c));
        return list.back().chunk;
    }

    /// Resamples (linear interpolation; a loop wraps around) and writes device frames.
    void Convert(const AudioClip& clip, float pitch, std::vector<uint8_t>& out) const {
        const size_t inFrames = clip.Frames();
        if (inFrames == 0)
            return;
        const double step =
            double(clip.SampleRate()) * pitch / double(m_rate); // input frames per output frame
        // A 44100 Hz clip at pitch 2 on a 44100 Hz device has step 2, so 44100 frames become
        // 22050. The minimum of one keeps a tiny clip at a high pitch from becoming empty.
        const size_t outFrames = std::max<size_t>(1, size_t(std::floor(double(inFrames) / step)));
        const int inCh = clip.Channels();
        const std::vector<float>& in = clip.Samples();
        const bool f32 = m_format == AUDIO_F32SYS;
        const size_t bytesPerSample = f32 ? 4 : 2;
        out.resize(outFrames * size_t(m_channels) * bytesPerSample);
        auto sampleAt = [&](size_t frame, int ch) {
            // A mono clip has only channel 0, so the minimum sends it to both left and right.
            return in[frame * size_t(inCh) + size_t(std::min(ch, inCh - 1))];
        };
        uint8_t* dst = out.data();
        for (size_t i = 0; i < outFrames; ++i) {
            const double pos = double(i) * step;
            // Guards against rounding that would put the position past the last frame.
            const size_t i0 = std::min(inFrames - 1, size_t(pos));
            const size_t i1 = (i0 + 1) % inFrames;
            const float t = float(pos - double(i0));
            for (int ch = 0; ch < m_channels; ++ch) {
                float v = 0.0f;
                // Channels beyond the first two stay silent on a surround device.
                if (ch < 2) {
                    // Averages both sides for a mono device, so nothing panned to one side is lost
                    // and the sum cannot exceed the louder side.
                    if (m_channels == 1 && inCh == 2)
                        v = 0.5f * ((sampleAt(i0, 0) + (sampleAt(i1, 0) - sampleAt(i0, 0)) * t) +
                                    (sampleAt(i0, 1) + (sampleAt(i1, 1) - sampleAt(i0, 1)) * t));
                    else
                        v = sampleAt(i0, ch) + (sampleAt(i1, ch) - sampleAt(i0, ch)) * t;
                }
                // Needed before the 16-bit conversion: 1.2 would scale to 39320, which does not
                // fit in int16_t, while 1.0 gives 32767.
                v = std::clamp(v, -1.0f, 1.0f);
                if (f32) {
                    // The output is a plain byte buffer, so samples are copied in rather than
                    // written through a cast pointer.
                    std::memcpy(dst, &v, 4);
                    dst += 4;
                } else {
                    const auto s = int16_t(std::lround(v * 32767.0f));
                    std::memcpy(dst, &s, 2);
                    dst += 2;
                }
            }
        }
    }

    int m_rate;
    Uint16 m_format;
    int m_channels;
    bool m_open = true;
    // This and m_starts describe the last sound started on each channel. They may be out of date
    // once it ends, but Play reads them only when no channel is free.
    std::vector<bool> m_loops;
    std::vector<double> m_starts;
    std::unordered_map<const AudioClip*, std::vector<Converted>> m_cache;
};

} // namespace

std::unique_ptr<AudioDevice> OpenMixerDevice(int voices, int sampleRate, int bufferFrames) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogWarning(Str("audio: no audio subsystem (", SDL_GetError(), "), using the silent device"));
        return nullptr;
    }
    // On failure the audio subsystem stays initialised: quitting it waits about 100 ms for SDL's
    // device-detection thread, which start-up should not pay for.
    if (Mix_OpenAudio(sampleRate, AUDIO_S16SYS, 2, bufferFrames) != 0) {
        LogWarning(Str("audio: no audio device (", Mix_GetError(), "), using the silent device"));
        return nullptr;
    }
    // The device may open with another rate or channel count than requested, so clips are
    // converted to what is reported here.
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // Convert writes only these two sample formats, and it divides by the rate.
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || rate <= 0 || channels <= 0 ||
        (format != AUDIO_S16SYS && format != AUDIO_F32SYS)) {
        LogWarning("audio: the device opened with an unusable format, using the silent device");
        Mix_CloseAudio();
        return nullptr;
    }
    LogInfo(Str("audio: device open at ", rate, " Hz, ", channels, " channels"));
    return std::make_unique<MixerDevice>(voices, rate, format, channels);
}

} // namespace engine::audio
