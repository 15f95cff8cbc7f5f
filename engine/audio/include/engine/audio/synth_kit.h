// A small synthesiser for clips made in code (see clip_synthesis.h). A Track is a buffer of
// interleaved frames; notes are rendered into it by time, and on a looping track everything that
// runs past the end wraps around to the start, so the loop's end flows into its beginning.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::audio::synth {

inline constexpr float kTwoPi = 6.28318530718f;

/// Deterministic noise (xorshift32), the same on every platform.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    /// Uniform in [-1, 1).
    float Bipolar() { return float(Next() >> 8) * (2.0f / 16777216.0f) - 1.0f; }
    /// Uniform in [0, 1).
    float Unit() { return float(Next() >> 8) * (1.0f / 16777216.0f); }
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
};

/// The sine table behind Sin01: one cycle in kSineSize steps plus a guard entry.
inline constexpr int kSineSize = 4096;
extern const float (&kSineTableRef)[kSineSize + 1];

/// sin(2 pi x) from a table with linear interpolation, x in cycles (|x| below 500000).
inline float Sin01(float cycles) {
    const float x = cycles * float(kSineSize);
    int i = int(x);
    if (x < float(i))
        --i; // floor for negative phases
    const float f = x - float(i);
    i &= kSineSize - 1;
    return kSineTableRef[i] + (kSineTableRef[i + 1] - kSineTableRef[i]) * f;
}

/// The fractional part of a non-negative phase (an int cast: std::floor is a library call on
/// plain x86-64).
inline float Wrap01(float x) {
    return x - float(int(x));
}

inline float MidiHz(float note) {
    return 440.0f * std::exp2((note - 69.0f) / 12.0f);
}

/// Equal-power pan gains for pan -1 (left) .. 1 (right).
inline void PanGains(float pan, float& left, float& right) {
    const float a = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;
    left = std::cos(a) * 1.41421356f;
    right = std::sin(a) * 1.41421356f;
}

class Track {
public:
    Track(int rate, int channels, double seconds, bool loop)
        : rate(rate), channels(channels), frames(size_t(std::llround(seconds * rate))), loop(loop),
          data(frames * size_t(channels), 0.0f) {}

    /// Renders `voice(t)` (t in seconds since the note's start, one mono sample per call) from
    /// `start` for `duration` seconds at `pan`.
    template <typename Voice> void Add(double start, double duration, float pan, Voice&& voice) {
        float gl = 1.0f, gr = 1.0f;
        if (channels == 2)
            PanGains(pan, gl, gr);
        const long first = long(std::llround(start * rate));
        const long count = long(std::llround(duration * rate));
        const float dt = 1.0f / float(rate);
        const long n = long(frames);
        long f = loop ? ((first % n) + n) % n : first;
        for (long i = 0; i < count; ++i, ++f) {
            if (f >= n) {
                if (!loop)
                    break;
                f = 0; // wrap: the tail of a late note sounds at the loop's start
            }
            const float s = voice(float(i) * dt);
            if (f < 0)
                continue;
            float* out = &data[size_t(f) * size_t(channels)];
            if (channels == 2) {
                out[0] += s * gl;
                out[1] += s * gr;
            } else {
                out[0] += s;
            }
        }
    }

    /// Adds a whole-length signal to one channel (or every channel with ch = -1).
    void AddSignal(const std::vector<float>& signal, int ch, float gain) {
        for (size_t f = 0; f < frames && f < signal.size(); ++f)
            for (int c = 0; c < channels; ++c)
                if (ch < 0 || c == ch)
                    data[f * size_t(channels) + size_t(c)] += signal[f] * gain;
    }

    /// Scales so the largest sample is `peak`.
    void Normalize(float peak) {
        float m = 0.0f;
        for (float s : data)
            m = std::max(m, std::fabs(s));
        if (m > 0.0f)
            for (float& s : data)
                s *= peak / m;
    }

    /// Fades the last `seconds` of a one-shot to silence.
    void FadeOut(double seconds) {
        const size_t n = std::min(frames, size_t(seconds * rate));
        for (size_t i = 0; i < n; ++i) {
            const float g = float(i) / float(std::max<size_t>(1, n));
            const size_t f = frames - 1 - i;
            for (int c = 0; c < channels; ++c)
                data[f * size_t(channels) + size_t(c)] *= g;
        }
    }

    int rate;
    int channels;
    size_t frames;
    bool loop;
    std::vector<float> data;
};

/// Attack-then-exponential-decay envelope: rises linearly over `attack` s, then falls with time
/// constant `decay` s. Stepped once per sample (no exp per sample).
struct Envelope {
    float rise, fall, ramp = 0.0f, level = 1.0f;
    Envelope(float attack, float decay, int rate)
        : rise(attack > 0.0f ? 1.0f / (attack * float(rate)) : 2.0f),
          fall(std::exp(-1.0f / (decay * float(rate)))) {}
    float Next() {
        if (ramp < 1.0f) {
            ramp = std::min(1.0f, ramp + rise);
            return ramp;
        }
        level *= fall;
        return level;
    }
};

/// A state-variable filter (Chamberlin); cutoff in Hz, damping 0.1 (resonant) .. 2 (soft).
struct Svf {
    float low = 0.0f, band = 0.0f, f = 0.1f;
    void SetCutoff(float cutoff, int rate) {
        f = 2.0f * Sin01(std::min(cutoff, float(rate) / 6.0f) / (2.0f * float(rate)));
    }
    void Step(float x, float damping, float& lowOut, float& bandOut, float& highOut) {
        low += f * band;
        const float high = x - low - damping * band;
        band += f * high;
        lowOut = low;
        bandOut = band;
        highOut = high;
    }
};

/// Filtered noise as long as a loop and periodic with it: the filter first runs over the loop's
/// last half second to settle, so the kept lap starts in the state it ends in. `cutoff(t)` and
/// `gain(t)` take seconds in 0..length and are read every 32 samples. mode 0 = low pass,
/// 1 = band pass, 2 = high pass.
template <typename Cutoff, typename Gain>
std::vector<float> NoiseLoop(size_t frames, int rate, uint32_t seed, int mode, float damping, Cutoff&& cutoff,
                             Gain&& gain) {
    std::vector<float> noise(frames);
    Noise rng(seed);
    for (float& n : noise)
        n = rng.Bipolar();
    std::vector<float> out(frames);
    Svf svf;
    const size_t settle = std::min(frames, size_t(rate / 2));
    float g = 0.0f, gStep = 0.0f;
    for (size_t k = 0; k < settle + frames; ++k) {
        const size_t i = (k + frames - settle) % frames;
        if (k % 32 == 0 || i == 0) {
            const float t = float(i) / float(rate);
            svf.SetCutoff(cutoff(t), rate);
            const float next = gain(float((i + 32) % frames) / float(rate));
            g = gain(t);
            gStep = (next - g) / 32.0f;
        }
        float lo, bp, hp;
        svf.Step(noise[i], damping, lo, bp, hp);
        if (k >= settle)
            out[i] = (mode == 0 ? lo : mode == 1 ? bp : hp) * g;
        g += gStep;
    }
    return out;
}

} // namespace engine::audio::synth
