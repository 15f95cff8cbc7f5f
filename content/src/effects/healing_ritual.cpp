// "fx/heailngRitual 1": the winner's glow: golden-green sparkles rising in a ring round the
// fighter, a soft ring pulsing on the ground and a few stars drifting up.
#include "content/props.h"
#include "engine/core/engine.h"
#include "engine/render/particles.h"

namespace content {

using namespace engine;
using render::Rgb;

namespace {

// Registers a looping glow made of three particle systems. The callback given to the template
// registry puts the sparkles on the root object and the ground ring and stars on child objects,
// which carry their own height offsets. Stars begins as a copy of these sparkle settings, so a
// change here also reaches the stars unless they override that field. Emission is in local space
// in all three, so the glow moves with the object it belongs to.
render::ParticleSettings RisingSparkles() {
    render::ParticleSettings s;
    s.duration = 2.0f;
    s.looping = true;
    s.startLifetimeMin = 1.0f;
    s.startLifetimeMax = 1.6f;
    s.startSpeedMin = 0.0f;
    s.startSpeedMax = 0.2f;
    s.startSizeMin = 0.12f;
    s.startSizeMax = 0.26f;
    s.startColorA = Rgb(0xb9ff8a);
    s.startColorB = Rgb(0xfff59d);
    s.gravity = -1.6f; // rises
    s.rateOverTime = 40.0f;
    s.shape = render::EmitterShape::Circle;
    s.shapeRadius = 0.9f;
    s.endColor = render::Color(1.0f, 1.0f, 0.8f, 0.0f);
    s.endSize = 0.4f;
    s.worldSpace = false;
    s.blend = render::ParticleBlend::Additive;
    s.sprite = render::ParticleSprite::Spark;
    // At 40 particles a second living at most 1.6 seconds, about 64 are alive at once, which
    // leaves room under this cap. Raise the cap along with the rate or lifetime.
    s.maxParticles = 96;
    return s;
}

render::ParticleSettings GroundRing() {
    render::ParticleSettings s;
    s.duration = 0.8f;
    s.looping = true;
    // The lifetime equals the loop duration, so each ring fades out just as the next burst emits
    // its successor, giving a steady pulse.
    s.startLifetimeMin = s.startLifetimeMax = 0.8f;
    s.startSpeedMin = s.startSpeedMax = 0.0f;
    s.startSizeMin = s.startSizeMax = 1.4f;
    s.startColorA = s.startColorB = render::Color(0.7f, 1.0f, 0.6f, 0.7f);
    // With no continuous rate, the single-particle burst at the start of each loop is the only
    // source of rings.
    s.rateOverTime = 0.0f;
    s.bursts = {{0.0f, 1}};
    s.shape = render::EmitterShape::Point;
    s.shapeRadius = 0.0f;
    s.endColor = render::Color(1.0f, 1.0f, 1.0f, 0.0f);
    s.endSize = 2.4f;
    s.worldSpace = false;
    s.blend = render::ParticleBlend::Additive;
    s.sprite = render::ParticleSprite::Ring;
    s.maxParticles = 4;
    return s;
}

render::ParticleSettings Stars() {
    // Circle shape, lifetimes, fade and additive blending are inherited; only what sets the stars
    // apart is changed below.
    render::ParticleSettings s = RisingSparkles();
    s.rateOverTime = 6.0f;
    s.startSizeMin = 0.25f;
    s.startSizeMax = 0.4f;
    s.gravity = -0.8f;
    s.startColorA = Rgb(0xffffff);
    s.startColorB = Rgb(0xffe066);
    s.spin = 120.0f;
    s.sprite = render::ParticleSprite::Star;
    s.maxParticles = 24;
    return s;
}

} // namespace

void RegisterHealingEffect(Engine& engine) {
    engine.GetTemplates().Register(kHealingEffect, [](SceneObject& root) {
        Engine& e = root.GetEngine();
        root.AddComponent<render::ParticleSystem>(RisingSparkles());
        SceneObject& ring = e.CreateObject("Ring", &root);
        ring.SetLocalPosition(Vec3(0.0f, 0.1f, 0.0f));
        ring.AddComponent<render::ParticleSystem>(GroundRing());
        SceneObject& stars = e.CreateObject("Stars", &root);
        stars.SetLocalPosition(Vec3(0.0f, 0.8f, 0.0f));
        stars.AddComponent<render::ParticleSystem>(Stars());
    });
}

} // namespace content
