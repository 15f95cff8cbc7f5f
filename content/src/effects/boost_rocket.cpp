// "fx/Toon Rocket 04 PS 1": the boost puff behind a fighter: a burst of round orange-yellow
// flames shooting backwards with a trail of grey smoke. The fighter scales its start size and
// speed by its own size and plays it on each boost.
#include "content/props.h"
#include "engine/core/engine.h"
#include "engine/render/particles.h"

namespace content {

using namespace engine;
using render::Rgb;

namespace {

render::ParticleSettings Flames() {
    render::ParticleSettings s;
    s.duration = 0.5f;
    s.looping = false;
    s.playOnAwake = false;
    s.startLifetimeMin = 0.25f;
    s.startLifetimeMax = 0.5f;
    s.startSpeedMin = s.startSpeedMax = 1.0f; // scaled by the fighter
    s.startSizeMin = s.startSizeMax = 1.0f;
    s.startColorA = Rgb(0xffe066);
    s.startColorB = Rgb(0xff7b00);
    s.drag = 2.0f;
    s.rateOverTime = 40.0f;
    s.bursts = {{0.0f, 14}};
    s.shape = render::EmitterShape::Cone;
    s.shapeAngle = 18.0f;
    s.shapeRadius = 0.15f;
    s.axis = Vec3(0.0f, 0.3f, -1.0f); // backwards and a little up
    s.endColor = render::Color(1.0f, 0.3f, 0.1f, 0.0f);
    s.endSize = 0.35f;
    s.blend = render::ParticleBlend::Additive;
    s.sprite = render::ParticleSprite::Soft;
    s.maxParticles = 64;
    return s;
}

render::ParticleSettings Smoke() {
    render::ParticleSettings s = Flames();
    s.startLifetimeMin = 0.5f;
    s.startLifetimeMax = 0.9f;
    s.startColorA = Rgb(0xf2f2f2);
    s.startColorB = Rgb(0xbdbdbd);
    s.rateOverTime = 24.0f;
    s.bursts = {{0.05f, 6}};
    s.startSizeMin = 0.35f;
    s.startSizeMax = 0.6f;
    s.startSpeedMin = 0.5f;
    s.startSpeedMax = 0.9f;
    s.gravity = -0.6f;
    s.endSize = 1.8f;
    s.endColor = render::Color(1.0f, 1.0f, 1.0f, 0.0f);
    s.blend = render::ParticleBlend::Alpha;
    return s;
}

} // namespace

void RegisterBoostEffect(Engine& engine) {
    engine.GetTemplates().Register(kBoostEffect, [](SceneObject& root) {
        Engine& e = root.GetEngine();
        root.AddComponent<render::ParticleSystem>(Flames());
        SceneObject& smoke = e.CreateObject("Smoke", &root);
        smoke.AddComponent<render::ParticleSystem>(Smoke());
    });
}

} // namespace content
