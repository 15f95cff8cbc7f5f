// Particle simulation: emission by rate and bursts over a cycle, motion with gravity and drag,
// colour and size over the lifetime. Randomness comes from a per-system generator so effects never
// consume the game's random draws.
#include "engine/render/particles.h"

#include "engine/core/engine.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {
// Holds a pool of particles and advances it by the frame's delta time. PlaySelf resets the cycle
// clock, the emission carry, the burst index and the delay. On a tick, Simulate first ages and
// moves what is alive, then walks the cycle and emits through Emit and SpawnOne. World-space
// spawns use m_lastWorld, which PlaySelf and Simulate refresh, so one of them must have run
// before. Stopping without clear ends emission but lets live particles finish.
constexpr float kPi = 3.14159265358979f;
}

ParticleSystem::ParticleSystem(ParticleSettings settings) : m_settings(std::move(settings)) {}

float ParticleSystem::RandomRange(float a, float b) {
    // xorshift64*
    m_rng ^= m_rng >> 12;
    m_rng ^= m_rng << 25;
    m_rng ^= m_rng >> 27;
    uint64_t r = m_rng * 2685821657736338717ull;
    float u = float(r >> 40) / float(1ull << 24);
    return a + (b - a) * u;
}

void ParticleSystem::OnCreate() {
    // Mixes the object's id in, so systems on different objects that start from the same state
    // draw different numbers.
    m_rng ^= uint64_t(Object().InstanceId()) * 0x2545F4914F6CDD1Dull;
    // Without a window nothing shows particles: the cycle keeps its timing, but none are made.
    m_shown = !GetEngine().Headless();
    if (m_shown)
        m_particles.reserve(size_t(std::max(1, m_settings.maxParticles)));
}

void ParticleSystem::OnEnable() {
    if (m_settings.playOnAwake && !m_playing)
        PlaySelf();
}

void ParticleSystem::Play(bool withChildren) {
    if (!withChildren) {
        PlaySelf();
        return;
    }
    for (ParticleSystem* ps : Object().GetComponentsInChildren<ParticleSystem>(true))
        ps->PlaySelf();
}

void ParticleSystem::Stop(bool clear, bool withChildren) {
    if (!withChildren) {
        StopSelf(clear);
        return;
    }
    for (ParticleSystem* ps : Object().GetComponentsInChildren<ParticleSystem>(true))
        ps->StopSelf(clear);
}

void ParticleSystem::PlaySelf() {
    // Simulate moves m_nextBurst forward and stops at the first burst still to come, so in an
    // unsorted list a late burst would hold back earlier ones behind it.
    std::sort(m_settings.bursts.begin(), m_settings.bursts.end(),
              [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
    m_lastWorld = Object().LocalToWorld();
    m_playing = true;
    m_time = 0.0f;
    m_emitCarry = 0.0f;
    m_nextBurst = 0;
    m_delayLeft = m_settings.startDelay;
}

void ParticleSystem::StopSelf(bool clear) {
    m_playing = false;
    if (clear)
        m_particles.clear();
}

void ParticleSystem::Emit(int count) {
    if (!m_shown)
        return;
    for (int i = 0; i < count; ++i)
        SpawnOne();
}

void ParticleSystem::SpawnOne() {
    // At the cap the spawn is dropped; a cap of zero or less counts as 1.
    if (int(m_particles.size()) >= std::max(1, m_settings.maxParticles))
        return;
    const ParticleSettings& s = m_settings;
    Vec3 dir(0.0f, 1.0f, 0.0f);
    Vec3 offset(0.0f);
    switch (s.shape) {
    case EmitterShape::Point:
        dir = Normalized(Vec3(RandomRange(-1, 1), RandomRange(-1, 1), RandomRange(-1, 1)));
        break;
    case EmitterShape::Sphere:
    case EmitterShape::Hemisphere: {
        float z = RandomRange(s.shape == EmitterShape::Hemisphere ? 0.0f : -1.0f, 1.0f);
        float a = RandomRange(0.0f, 2.0f * kPi);
        float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dir = Vec3(r * std::cos(a), z, r * std::sin(a));
        // The cube root fills the volume evenly: a draw of 0.125 gives half the radius, which
        // encloses an eighth of the volume.
        offset = dir * s.shapeRadius * std::cbrt(RandomRange(0.0f, 1.0f));
        break;
    }
    case EmitterShape::Cone: {
        float a = RandomRange(0.0f, 2.0f * kPi);
        float spread = std::tan(s.shapeAngle * kPi / 180.0f) * std::sqrt(RandomRange(0.0f, 1.0f));
        dir = Normalized(Vec3(std::cos(a) * spread, 1.0f, std::sin(a) * spread));
        float rr = s.shapeRadius * std::sqrt(RandomRange(0.0f, 1.0f));
        offset = Vec3(std::cos(a) * rr, 0.0f, std::sin(a) * rr);
        // Turn the cone from +Y onto the configured axis.
        Vec3 axis = Normalized(s.axis);
        // An axis close to +Y needs no turn; close to -Y the cross product vanishes, so a fixed
        // half turn about kRight takes its place.
        if (glm::dot(axis, axis) > 0.5f && axis.y < 0.9999f) {
            Quat turn = axis.y < -0.9999f
                            ? QuatAngleAxis(180.0f, kRight)
                            : QuatAngleAxis(glm::degrees(std::acos(std::clamp(axis.y, -1.0f, 1.0f))),
                                            glm::cross(kUp, axis));
            dir = turn * dir;
            offset = turn * offset;
        }
        break;
    }
    case EmitterShape::Circle: {
        float a = RandomRange(0.0f, 2.0f * kPi);
        dir = Vec3(std::cos(a), 0.0f, std::sin(a));
        offset = dir * s.shapeRadius;
        break;
    }
    }
    Particle p;
    float speed = RandomRange(s.startSpeedMin, s.startSpeedMax);
    if (s.worldSpace) {
        p.position = Vec3(m_lastWorld * Vec4(offset, 1.0f));
        // The 3x3 part leaves out the translation, so the system's place does not add to the
        // velocity; its rotation and scale still apply.
        p.velocity = glm::mat3(m_lastWorld) * (dir * speed);
    } else {
        p.position = offset;
        p.velocity = dir * speed;
    }
    p.lifetime = std::max(0.01f, RandomRange(s.startLifetimeMin, s.startLifetimeMax));
    p.size = RandomRange(s.startSizeMin, s.startSizeMax);
    p.color = Mix(s.startColorA, s.startColorB, RandomRange(0.0f, 1.0f));
    p.rotation = RandomRange(0.0f, 360.0f);
    p.spin = s.spin * (RandomRange(0.0f, 1.0f) < 0.5f ? -1.0f : 1.0f);
    m_particles.push_back(p);
}

void ParticleSystem::OnFrameTick() {
    Simulate(GetEngine().GetTime().DeltaTime());
}

void ParticleSystem::Simulate(float dt) {
    if (!(dt > 0.0f))
        return;
    if (m_shown)
        m_lastWorld = Object().LocalToWorld();
    const ParticleSettings& s = m_settings;
    // Age and move the live particles; dead ones are swapped out (order does not matter).
    const float dragFactor = std::max(0.0f, 1.0f - s.drag * dt);
    for (size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The index stays put, so the particle moved in from the back is aged in this same
            // pass.
            p = m_particles.back();
            m_particles.pop_back();
            continue;
        }
        p.velocity.y -= s.gravity * dt;
        p.velocity *= dragFactor;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
        ++i;
    }
    if (!m_playing)
        return;
    if (m_delayLeft > 0.0f) {
        m_delayLeft -= dt;
        if (m_delayLeft > 0.0f)
            return;
        // Time left over after the delay goes to emission: a delay of 0.05 and a dt of 0.08 leave
        // 0.03.
        dt = -m_delayLeft;
        m_delayLeft = 0.0f;
    }
    float remaining = dt;
    // Splits dt at the cycle's end: with duration 1, m_time 0.9 and dt 0.25, a looping system runs
    // 0.1 to the end, then 0.15 of the next cycle.
    while (remaining > 0.0f && m_playing) {
        float cycleLeft = std::max(0.0f, s.duration - m_time);
        float step = std::min(remaining, cycleLeft);
        float end = m_time + step;
        while (m_nextBurst < s.bursts.size() && s.bursts[m_nextBurst].time <= end) {
            Emit(s.bursts[m_nextBurst].count);
            ++m_nextBurst;
        }
        // Fractions carry over between steps: 0.6 emits none, another 0.6 makes 1.2, which emits
        // one and keeps 0.2.
        m_emitCarry += s.rateOverTime * step;
        int n = int(m_emitCarry);
        m_emitCarry -= float(n);
        Emit(n);
        m_time = end;
        remaining -= step;
        if (m_time >= s.duration) {
            if (s.looping) {
                m_time = 0.0f;
                m_nextBurst = 0;
            } else {
                m_playing = false;
            }
        }
        if (step <= 0.0f && remaining > 0.0f && !s.looping)
            break;
        // Without a duration the step is 0 and remaining does not shrink, so a looping system
        // would spin here forever.
        if (s.duration <= 0.0f)
            break;
    }
}

} // namespace engine::render
