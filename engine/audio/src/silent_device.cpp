// The silent audio device: keeps every voice's timing without a sound card.
#include "audio_device.h"

#include "engine/audio/audio_clip.h"

#include <limits>
#include <vector>

namespace engine::audio {

namespace {

// Imitates a mixer by bookkeeping alone: Play records when a voice starts and ends, and IsPlaying
// compares the end with the time the caller passes in. It has no clock of its own, so a voice
// finishes only as that time advances. Volumes have no effect.
class SilentDevice final : public AudioDevice {
public:
    explicit SilentDevice(int voices) : m_voices(size_t(voices)) {}

    bool Silent() const override { return true; }

    int Play(const AudioClip& clip, float, float pitch, bool loop, double now) override {
        int pick = -1;
        double oldest = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < m_voices.size(); ++i) {
            const Voice& v = m_voices[i];
            // Any idle voice wins at once, even if an older one-shot was noted before it.
            if (!Active(v, now)) {
                pick = int(i);
                break;
            }
            // Loops are passed over, so only a one-shot can be replaced.
            if (!v.loop && v.start < oldest) {
                oldest = v.start;
                pick = int(i);
            }
        }
        if (pick < 0)
            return -1; // every voice loops
        Voice& v = m_voices[size_t(pick)];
        v.loop = loop;
        v.start = now;
        // A 3 s clip at pitch 1.5 ends after 2 s. The pitch must be above zero, which
        // AudioSystem::Play ensures by clamping.
        v.end = loop ? std::numeric_limits<double>::infinity() : now + clip.Length() / double(pitch);
        v.stopped = false;
        return pick;
    }
    // The index is not checked here; callers pass one that Play returned or one below the voice
    // count.
    void Stop(int voice) override { m_voices[size_t(voice)].stopped = true; }
    bool IsPlaying(int voice, double now) const override { return Active(m_voices[size_t(voice)], now); }
    void SetVolume(int, float) override {}
    void SetMasterVolume(float) override {}
    // Resets every voice to idle but keeps their number, so indices remain valid afterwards.
    void Close() override { m_voices.assign(m_voices.size(), Voice{}); }

private:
    struct Voice {
        double start = 0.0;
        double end = -1.0;
        bool loop = false;
        // A fresh voice starts out stopped, so it counts as free whatever the time is.
        bool stopped = true;
    };
    static bool Active(const Voice& v, double now) { return !v.stopped && now < v.end; }
    std::vector<Voice> m_voices;
};

} // namespace

std::unique_ptr<AudioDevice> MakeSilentDevice(int voices) {
    return std::make_unique<SilentDevice>(voices);
}

} // namespace engine::audio
