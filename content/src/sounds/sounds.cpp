// The recipes of the game's sounds: short effects rendered once, and two seamless loops.
#include "content/sounds.h"

#include "engine/audio/audio_system.h"
#include "engine/audio/synth_kit.h"
#include "engine/core/engine.h"

#include <array>

namespace content::sounds {

using engine::audio::AudioClip;
namespace synth = engine::audio::synth;

namespace {
// Lengths of the short effects, seconds.
constexpr double kBumpSeconds = 0.4;
constexpr double kSplashSeconds = 1.2;
constexpr double kUiClickSeconds = 0.07;
} // namespace

namespace {

using synth::Envelope;
using synth::MidiHz;
using synth::Noise;
using synth::Sin01;
using synth::Track;

/// Decay multiplier per sample for a time constant in seconds.
float DecayStep(float seconds, int rate) {
    return std::exp(-1.0f / (seconds * float(rate)));
}

/// A struck bar or bell: a few partials under one exponential decay.
struct Bell {
    float inc, amp, overtone, overtoneRatio, k, rise;
    float phase = 0.0f, env = 1.0f, attack = 0.0f;
    Bell(float f, float a, float d, float o, float ratio, int r)
        : inc(f / float(r)), amp(a), overtone(o), overtoneRatio(ratio), k(DecayStep(d, r)),
          rise(1.0f / (0.003f * float(r))) {}
    float operator()(float) {
        attack = std::min(1.0f, attack + rise);
        env *= k;
        phase += inc; // unwrapped: Sin01 takes any phase, and wrapping would lengthen the loop's chain
        const float fast = env * env * env; // the overtone dies quicker
        return amp * attack * env * (Sin01(phase) + overtone * fast * Sin01(phase * overtoneRatio));
    }
};

/// A soft brass-like tone: six harmonics at 1/n with a swell and a late vibrato.
struct Brass {
    float freq, amp, length;
    int rate;
    float phase = 0.0f, bloom = 1.0f;
    float inc = freq / float(rate);
    float operator()(float t) {
        const float vib = t > 0.25f ? 0.004f * Sin01(5.5f * t) : 0.0f;
        phase += inc * (1.0f + vib);
        const float s = Sin01(phase) + 0.5f * Sin01(phase * 2.0f) + 0.3333f * Sin01(phase * 3.0f) +
                        0.25f * Sin01(phase * 4.0f) + 0.2f * Sin01(phase * 5.0f) +
                        0.1667f * Sin01(phase * 6.0f);
        const float attack = std::min(1.0f, t * 50.0f);
        const float release = std::clamp((length - t) * 4.0f, 0.0f, 1.0f);
        bloom *= 0.99985f; // about 0.15 s at 44.1 kHz
        return amp * s * attack * release * (0.75f + 0.25f * bloom);
    }
};

/// A kick drum: a sine falling from 130 Hz to 45 Hz.
struct Kick {
    float amp;
    int rate;
    float phase = 0.0f, sweep = 1.0f;
    Envelope env{0.002f, 0.12f, rate};
    float sweepStep = std::exp(-1.0f / (0.035f * float(rate)));
    float invRate = 1.0f / float(rate);
    float operator()(float) {
        sweep *= sweepStep;
        phase += (45.0f + 85.0f * sweep) * invRate;
        return amp * env.Next() * Sin01(phase);
    }
};

/// Noise through a band pass with an envelope: snares, shakers, hats, cymbals.
struct NoiseHit {
    float amp, damping;
    int mode; // 1 band, 2 high
    Noise rng;
    synth::Svf svf;
    Envelope env;
    NoiseHit(float amp, float cutoff, float damping, float attack, float decay, int mode, int rate, Noise rng)
        : amp(amp), damping(damping), mode(mode), rng(rng), env(attack, decay, rate) {
        svf.SetCutoff(cutoff, rate);
    }
    float operator()(float) {
        float lo, bp, hp;
        svf.Step(rng.Bipolar(), damping, lo, bp, hp);
        return amp * env.Next() * (mode == 1 ? bp : hp);
    }
};

std::unique_ptr<AudioClip> Finish(const char* name, Track& track) {
    return std::make_unique<AudioClip>(name, track.rate, track.channels, std::move(track.data));
}

// --- effects --------------------------------------------------------------------------------------

} // namespace

std::unique_ptr<AudioClip> SynthesiseBump() {
    const int rate = kSynthRate;
    Track track(rate, 1, kBumpSeconds, false);
    // The body: a rubbery thud that drops in pitch.
    track.Add(0.0, 0.4, 0.0f, [phase = 0.0f, env = Envelope(0.002f, 0.11f, kSynthRate)](float t) mutable {
        phase += (55.0f + 130.0f * std::exp(-t / 0.06f)) / float(kSynthRate);
        const float boing = 0.25f * std::exp(-t / 0.05f) * Sin01(phase * 2.02f + 0.3f * Sin01(7.0f * t));
        return env.Next() * (Sin01(phase) + boing);
    });
    // The slap of the contact.
    track.Add(0.0, 0.05, 0.0f, NoiseHit{0.9f, 1400.0f, 1.2f, 0.0005f, 0.012f, 1, rate, Noise(17)});
    track.Normalize(0.9f);
    track.FadeOut(0.02);
    return Finish(kBump, track);
}

std::unique_ptr<AudioClip> SynthesiseSplash() {
    const int rate = kSynthRate;
    Track track(rate, 1, kSplashSeconds, false);
    // The crash of water: noise whose band falls from bright to dull.
    track.Add(0.0, 1.2, 0.0f, [rng = Noise(5), svf = synth::Svf{}](float t) mutable {
        float lo, bp, hp;
        svf.SetCutoff(600.0f + 3000.0f * std::exp(-t / 0.25f), kSynthRate);
        svf.Step(rng.Bipolar(), 0.9f, lo, bp, hp);
        const float env =
            std::min(1.0f, t / 0.004f) * (0.7f * std::exp(-t / 0.12f) + 0.3f * std::exp(-t / 0.45f));
        return env * (bp + 0.3f * lo);
    });
    // Bubbles: short rising blips.
    Noise rng(99);
    for (int i = 0; i < 14; ++i) {
        const float start = rng.Range(0.08f, 0.9f);
        const float f0 = rng.Range(350.0f, 700.0f);
        const float amp = 0.28f * (1.0f - start);
        track.Add(start, 0.12, 0.0f,
                  [phase = 0.0f, env = Envelope(0.002f, 0.03f, kSynthRate), f0, amp](float t) mutable {
                      phase += f0 * (1.0f + 1.2f * std::min(1.0f, t / 0.06f)) / float(kSynthRate);
                      return amp * env.Next() * Sin01(phase);
                  });
    }
    track.Normalize(0.8f);
    track.FadeOut(0.05);
    return Finish(kSplash, track);
}

std::unique_ptr<AudioClip> SynthesiseVictory() {
    const int rate = kSynthRate;
    Track track(rate, 2, kVictorySeconds, false);
    // A rising arpeggio, then the full chord with a cymbal and some sparkle.
    const float arpeggio[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        const double start = 0.11 * i;
        track.Add(start, 0.5, -0.3f + 0.2f * float(i),
                  Bell(MidiHz(arpeggio[i]), 0.5f, 0.25f, 0.5f, 2.0f, rate));
        track.Add(start, 0.16, 0.0f, Brass{MidiHz(arpeggio[i]), 0.18f, 0.16f, rate});
    }
    const float chord[] = {60, 64, 67, 72, 76};
    for (int i = 0; i < 5; ++i)
        track.Add(0.48, 2.0, -0.4f + 0.2f * float(i), Brass{MidiHz(chord[i]), 0.16f, 2.0f, rate});
    track.Add(0.48, 2.0, 0.0f, Brass{MidiHz(48), 0.22f, 2.0f, rate});
    track.Add(0.48, 1.6, 0.0f, NoiseHit{0.35f, 7000.0f, 0.7f, 0.002f, 0.4f, 2, rate, Noise(23)});
    track.Add(0.48, 0.3, 0.0f, Kick{0.8f, rate});
    Noise rng(7);
    const float sparkle[] = {96, 91, 100, 96, 103, 98};
    for (int i = 0; i < 6; ++i)
        track.Add(0.65 + 0.17 * i + rng.Range(0.0f, 0.05f), 0.6, rng.Range(-0.8f, 0.8f),
                  Bell(MidiHz(sparkle[i]), 0.12f, 0.18f, 0.3f, 2.76f, rate));
    track.Normalize(0.85f);
    track.FadeOut(0.15);
    return Finish(kVictory, track);
}

std::unique_ptr<AudioClip> SynthesiseUiClick() {
    const int rate = kSynthRate;
    Track track(rate, 1, kUiClickSeconds, false);
    track.Add(0.0, 0.07, 0.0f, [phase = 0.0f, env = Envelope(0.0008f, 0.012f, kSynthRate)](float t) mutable {
        phase += (1200.0f + 900.0f * std::exp(-t / 0.006f)) / float(kSynthRate);
        return env.Next() * Sin01(phase);
    });
    track.Add(0.0, 0.01, 0.0f, NoiseHit{0.3f, 5000.0f, 1.0f, 0.0002f, 0.0015f, 2, rate, Noise(3)});
    track.Normalize(0.7f);
    track.FadeOut(0.01);
    return Finish(kUiClick, track);
}

// --- loops ----------------------------------------------------------------------------------------

namespace {

struct Note {
    float beat;
    float note;
    float beats;
};

/// A pad voice: a band-limited saw through a soft low pass, swelling in and out over `length`.
struct Pad {
    float freq, amp, length;
    int rate;
    float phase = 0.0f, lp = 0.0f;
    float dt = freq / float(rate);
    float operator()(float t) {
        phase += dt;
        phase = synth::Wrap01(phase);
        float saw = 2.0f * phase - 1.0f;
        // polyBLEP removes the aliasing of the jump.
        if (phase < dt) {
            const float x = phase / dt;
            saw -= x + x - x * x - 1.0f;
        } else if (phase > 1.0f - dt) {
            const float x = (phase - 1.0f) / dt;
            saw -= x * x + x + x + 1.0f;
        }
        lp += 0.12f * (saw - lp);
        const float swell = std::min(1.0f, t / 0.3f) * std::clamp((length - t) / 0.3f, 0.0f, 1.0f);
        return amp * swell * lp;
    }
};

} // namespace

std::unique_ptr<AudioClip> SynthesiseMenuMusic() {
    const int rate = kSynthRate;
    constexpr double kBeat = 0.5; // 120 beats per minute
    constexpr int kBars = 10;     // 40 beats = 20 s
    static_assert(kBars * 4 * kBeat == kMenuMusicSeconds);
    Track track(rate, 2, kMenuMusicSeconds, true);

    // I V vi IV I V IV V vi V: the last bar leads back into the first.
    const float roots[kBars] = {48, 43, 45, 41, 48, 43, 41, 43, 45, 43};
    const float chords[kBars][3] = {{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69}, {60, 64, 67},
                                    {59, 62, 67}, {60, 65, 69}, {59, 62, 67}, {60, 64, 69}, {59, 62, 67}};
    const std::vector<std::vector<Note>> melody = {
        {{0, 76, .5f}, {.5f, 79, .5f}, {1, 76, .5f}, {2, 72, 1}, {3, 74, .5f}, {3.5f, 76, .5f}},
        {{0, 74, 1}, {1, 71, .5f}, {1.5f, 74, .5f}, {2, 79, 1.5f}},
        {{0, 72, .5f}, {.5f, 76, .5f}, {1, 81, 1}, {2, 79, .5f}, {2.5f, 76, .5f}, {3, 72, 1}},
        {{0, 77, 1}, {1, 76, .5f}, {1.5f, 74, .5f}, {2, 72, 2}},
        {{0, 76, .5f}, {.5f, 79, .5f}, {1, 76, .5f}, {2, 72, 1}, {3, 74, .5f}, {3.5f, 76, .5f}},
        {{0, 74, .5f}, {.5f, 79, .5f}, {1, 83, 1}, {2, 81, .5f}, {2.5f, 79, .5f}, {3, 74, 1}},
        {{0, 81, 1}, {1, 79, .5f}, {1.5f, 77, .5f}, {2, 76, 1}, {3, 74, 1}},
        {{0, 74, .5f}, {.5f, 76, .5f}, {1, 79, 2}},
        {{0, 76, .5f}, {.5f, 72, .5f}, {1, 69, 1}, {2, 72, 1}, {3, 76, 1}},
        {{0, 79, 1.5f}, {1.5f, 77, .5f}, {2, 74, 1}, {3, 71, .5f}, {3.5f, 74, .5f}},
    };

    Noise rng(2024);
    for (int bar = 0; bar < kBars; ++bar) {
        const double t0 = bar * 4 * kBeat;
        const float root = roots[bar];
        // Bass: root, a pickup, the fifth, the octave.
        const Note bass[] = {{0, 0, .9f}, {1.5f, 0, .4f}, {2, 7, .9f}, {3.5f, 12, .4f}};
        for (const Note& n : bass)
            track.Add(
                t0 + n.beat * kBeat, n.beats * kBeat + 0.15, 0.0f,
                [phase = 0.0f, env = Envelope(0.005f, 0.25f, rate), inc = MidiHz(root + n.note) / float(rate),
                 len = float(n.beats * kBeat)](float t) mutable {
                    phase += inc;
                    const float body = Sin01(phase) + 0.3f * Sin01(2.0f * phase) + 0.1f * Sin01(3.0f * phase);
                    return 0.34f * body * env.Next() * std::clamp((len + 0.15f - t) / 0.15f, 0.0f, 1.0f);
                });
        // Off-beat marimba stabs of the chord.
        for (int k = 0; k < 4; ++k)
            for (int v = 0; v < 3; ++v)
                track.Add(t0 + (k + 0.5) * kBeat, 0.3, (k % 2 ? 0.35f : -0.35f) + 0.1f * float(v - 1),
                          Bell(MidiHz(chords[bar][v]), 0.09f, 0.1f, 0.4f, 4.0f, rate));
        // A soft pad under it all, spread left, centre, right.
        for (int v = 0; v < 3; ++v)
            track.Add(t0, 4 * kBeat + 0.3, -0.6f + 0.6f * float(v),
                      Pad{MidiHz(chords[bar][v] - 12) * (1.0f + 0.002f * float(v - 1)), 0.06f,
                          float(4 * kBeat + 0.3), rate});
        // Lead bells.
        for (const Note& n : melody[size_t(bar)])
            track.Add(t0 + n.beat * kBeat, n.beats * kBeat + 0.5, 0.2f,
                      Bell(MidiHz(n.note), 0.22f, 0.35f, 0.35f, 2.0f, rate));
        // Drums: kick on 1 and 3, snare on 2 and 4, hats on every eighth.
        for (int k : {0, 2})
            track.Add(t0 + k * kBeat, 0.3, 0.0f, Kick{0.75f, rate});
        if (bar % 2 == 1)
            track.Add(t0 + 2.5 * kBeat, 0.3, 0.0f, Kick{0.5f, rate});
        for (int k : {1, 3})
            track.Add(t0 + k * kBeat, 0.25, 0.05f,
                      NoiseHit{0.45f, 1800.0f, 1.1f, 0.001f, 0.07f, 1, rate, Noise(rng.Next())});
        for (int k = 0; k < 8; ++k)
            track.Add(
                t0 + k * 0.5 * kBeat, 0.06, -0.3f,
                NoiseHit{k % 2 ? 0.16f : 0.09f, 8000.0f, 0.8f, 0.0005f, 0.018f, 2, rate, Noise(rng.Next())});
    }
    track.Normalize(0.8f);
    return Finish(kMenuMusic, track);
}

std::unique_ptr<AudioClip> SynthesiseMatchAmbience() {
    const int rate = kSynthRate;
    constexpr double kBeat = 0.6; // 100 beats per minute, 40 beats
    Track track(rate, 2, kMatchAmbienceSeconds, true);

    // Surf: a wave every 6 s, the right ear slightly behind the left; everything divides 24 s.
    auto swell = [](float t, float offset) {
        const float s = 0.5f - 0.5f * Sin01((t - offset) / 6.0f + 0.25f);
        return s * s;
    };
    for (int ch = 0; ch < 2; ++ch) {
        const float offset = ch == 0 ? 0.0f : 0.4f;
        const auto surf = synth::NoiseLoop(
            track.frames, rate, 11u + uint32_t(ch), 0, 0.8f,
            [&](float t) { return 300.0f + 1200.0f * swell(t, offset); },
            [&](float t) { return 0.12f + 0.55f * swell(t, offset); });
        track.AddSignal(surf, ch, 1.0f);
    }
    // Wind: a band of noise drifting over 12 s and 24 s cycles.
    const auto wind = synth::NoiseLoop(
        track.frames, rate, 31u, 1, 0.5f, [](float t) { return 500.0f + 200.0f * Sin01(t / 12.0f); },
        [](float t) { return 0.1f * (0.6f + 0.4f * Sin01(t / 24.0f)); });
    track.AddSignal(wind, -1, 1.0f);

    // Gulls far off: two cries each.
    const double gulls[] = {3.0, 11.5, 17.2};
    for (int i = 0; i < 3; ++i)
        for (int cry = 0; cry < 2; ++cry)
            track.Add(gulls[i] + 0.45 * cry, 0.4, i == 1 ? 0.5f : -0.5f,
                      [phase = 0.0f, env = Envelope(0.02f, 0.12f, kSynthRate)](float t) mutable {
                          const float f = t < 0.1f ? 1100.0f + 5000.0f * t : 1600.0f - 1750.0f * (t - 0.1f);
                          phase += (f + 25.0f * Sin01(30.0f * t)) / float(kSynthRate);
                          return 0.06f * env.Next() * Sin01(phase);
                      });

    // A soft marimba figure over C, A minor, F, G and C again, eight beats each.
    const float shift[] = {0, -3, -7, -5, 0};
    const float figure[] = {72, 79, 76, 79, 74, 79, 76, 72};
    Noise rng(77);
    for (int part = 0; part < 5; ++part)
        for (int beat = 0; beat < 8; ++beat)
            for (int half = 0; half < 2; ++half) {
                const double start = (part * 8 + beat + 0.5 * half) * kBeat;
                const float note = figure[size_t((beat * 2 + half) % 8)] + shift[part];
                track.Add(start, 0.5, half ? 0.3f : -0.3f,
                          Bell(MidiHz(note), 0.05f, 0.14f, 0.5f, 4.0f, rate));
                track.Add(start, 0.05, 0.2f,
                          NoiseHit{0.05f, 9000.0f, 0.9f, 0.001f, 0.02f, 2, rate, Noise(rng.Next())});
            }
    // A low drum every two bars.
    for (int k = 0; k < 5; ++k)
        track.Add(k * 8 * kBeat, 0.4, 0.0f, Kick{0.35f, rate});

    track.Normalize(0.75f);
    return Finish(kMatchAmbience, track);
}

std::vector<engine::audio::ClipRecipe> Recipes() {
    return {
        {kBump, kSynthRate, 1, kBumpSeconds, SynthesiseBump, false},
        {kSplash, kSynthRate, 1, kSplashSeconds, SynthesiseSplash, false},
        {kUiClick, kSynthRate, 1, kUiClickSeconds, SynthesiseUiClick, false},
        {kMenuMusic, kSynthRate, 2, kMenuMusicSeconds, SynthesiseMenuMusic, true},
        {kMatchAmbience, kSynthRate, 2, kMatchAmbienceSeconds, SynthesiseMatchAmbience, true},
        {kVictory, kSynthRate, 2, kVictorySeconds, SynthesiseVictory, true},
    };
}

void RegisterSounds(engine::Engine& engine) {
    engine::audio::AudioSystem* audio = engine::audio::FindAudioSystem(engine);
    if (!audio || audio->Clip(kBump))
        return;
    const std::vector<engine::audio::ClipRecipe> recipes = Recipes();
    audio->AddClips(recipes);
}

} // namespace content::sounds
