// ParticleSystem: camera-facing billboards simulated on the CPU. Settings follow the usual
// vocabulary: a duration (one cycle), looping, start lifetime/speed/size/colour, gravity,
// emission rate over time plus timed bursts, an emitter shape, colour and size over the lifetime,
// and alpha or additive blending. Particles live in a fixed pool (no allocation while playing).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/color.h"

#include <cstdint>
#include <vector>

namespace engine::render {

enum class ParticleBlend { Alpha, Additive };
enum class ParticleSprite { Soft, Star, Ring, Spark };
enum class EmitterShape { Point, Sphere, Hemisphere, Cone, Circle };

struct ParticleBurst {
    float time = 0.0f; // seconds into the cycle
    int count = 10;
};

struct ParticleSettings {
    float duration = 1.0f; // seconds per cycle
    bool looping = true;
    bool playOnAwake = true;
    float startDelay = 0.0f;
    float startLifetimeMin = 1.0f, startLifetimeMax = 1.0f;
    float startSpeedMin = 1.0f, startSpeedMax = 1.0f;
    float startSizeMin = 0.3f, startSizeMax = 0.3f;
    Color startColorA = Color(1.0f), startColorB = Color(1.0f); // each particle picks between these
    float gravity = 0.0f;                                       // world units / s^2 downwards
    float drag = 0.0f;                                          // fraction of speed lost per second
    bool worldSpace = true;     // particles stay where they were emitted when the object moves
    float rateOverTime = 10.0f; // particles per second while playing
    std::vector<ParticleBurst> bursts;
    EmitterShape shape = EmitterShape::Cone;
    float shapeRadius = 0.1f;
    float shapeAngle = 25.0f;                       // cone half angle, degrees
    Vec3 axis{0.0f, 1.0f, 0.0f};                    // the cone's opening direction in the object's space
    Color endColor = Color(1.0f, 1.0f, 1.0f, 0.0f); // colour multiplier at the end of life
    float endSize = 1.0f;                           // size multiplier at the end of life
    float spin = 0.0f;                              // degrees per second, random sign
    ParticleBlend blend = ParticleBlend::Alpha;
    ParticleSprite sprite = ParticleSprite::Soft;
    int maxParticles = 256;
};

struct Particle {
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    Color color{1.0f};
    float size = 1.0f;
    float age = 0.0f;
    float lifetime = 1.0f;
    float rotation = 0.0f;
    float spin = 0.0f;
};

class ParticleSystem : public Component {
public:
    ParticleSystem() = default;
    explicit ParticleSystem(ParticleSettings settings);

    ParticleSettings& Settings() { return m_settings; }
    const ParticleSettings& Settings() const { return m_settings; }

    // Shortcuts for the settings gameplay changes at run time.
    void SetStartSize(float size) { m_settings.startSizeMin = m_settings.startSizeMax = size; }
    void SetStartSpeed(float speed) { m_settings.startSpeedMin = m_settings.startSpeedMax = speed; }
    void SetRateOverTime(float rate) { m_settings.rateOverTime = rate; }
    float RateOverTime() const { return m_settings.rateOverTime; }

    /// Starts (or restarts after Stop) emitting from the beginning of a cycle; with `withChildren`
    /// the particle systems on descendant objects start too.
    void Play(bool withChildren = true);
    /// Stops emitting; live particles finish their lives unless `clear`. Children as for Play.
    void Stop(bool clear = false, bool withChildren = true);
    void Clear() { m_particles.clear(); }
    bool IsPlaying() const { return m_playing; }
    /// Emitting or still showing particles.
    bool IsAlive() const { return m_playing || !m_particles.empty(); }
    /// Emits `count` particles now (none on a headless engine, where nothing would show them).
    void Emit(int count);
    /// Seconds into the current cycle.
    float Time() const { return m_time; }

    const std::vector<Particle>& Particles() const { return m_particles; }
    /// Advances the simulation by dt seconds (the frame tick calls it with the frame time).
    void Simulate(float dt);

    void OnCreate() override;
    void OnEnable() override;
    void OnFrameTick() override;

private:
    float RandomRange(float a, float b);
    void PlaySelf();
    void StopSelf(bool clear);
    void SpawnOne();

    ParticleSettings m_settings;
    std::vector<Particle> m_particles;
    bool m_playing = false;
    float m_time = 0.0f;
    float m_delayLeft = 0.0f;
    float m_emitCarry = 0.0f;
    size_t m_nextBurst = 0;
    uint64_t m_rng = 0x9e3779b97f4a7c15ull;
    Mat4 m_lastWorld{1.0f};
    bool m_shown = true; // false on a headless engine: nothing is emitted
};

} // namespace engine::render
