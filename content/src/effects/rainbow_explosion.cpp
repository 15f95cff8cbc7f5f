// "fx/RainbowExplosionBase 1": a victory burst of rainbow confetti and stars thrown up and
// raining down, repeated every few seconds.
#include "content/props.h"
#include "engine/core/engine.h"
#include "engine/render/particles.h"

namespace content {

using namespace engine;
using render::Rgb;

namespace {

// Registers a looping confetti effect built from three copies of one particle setup that differ
// only in colours and start delay. The root object fires first, and two child objects, placed one
// unit higher, follow shortly after, so the colours open in sequence.
render::ParticleSettings Confetti(uint32_t a, uint32_t b, float delay) {
    render::ParticleSettings s;
    s.duration = 3.0f;
    s.looping = true;
    s.startDelay = delay;
    s.startLifetimeMin = 1.4f;
    s.startLifetimeMax = 2.2f;
    s.startSpeedMin = 4.0f;
    s.startSpeedMax = 7.0f;
    s.startSizeMin = 0.14f;
    s.startSizeMax = 0.26f;
    s.startColorA = Rgb(a);
    s.startColorB = Rgb(b);
    s.gravity = 6.0f;
    s.drag = 1.2f;
    s.rateOverTime = 0.0f;
    // One burst per 3-second loop supplies all the particles. They live at most 2.2 seconds, so a
    // burst is gone before the next, and 40 stays under the cap of 64.
    s.bursts = {{0.0f, 40}};
    s.shape = render::EmitterShape::Cone;
    s.shapeAngle = 40.0f;
    s.shapeRadius = 0.3f;
    s.endColor = render::Color(1.0f, 1.0f, 1.0f, 0.0f);
    s.endSize = 0.8f;
    s.spin = 360.0f;
    s.blend = render::ParticleBlend::Alpha;
    s.sprite = render::ParticleSprite::Star;
    s.maxParticles = 64;
    return s;
}

} // namespace

void RegisterRainbowEffect(Engine& engine) {
    engine.GetTemplates().Register(kRainbowEffect, [](SceneObject& root) {
        Engine& e = root.GetEngine();
        root.AddComponent<render::ParticleSystem>(Confetti(0xff595e, 0xffca3a, 0.0f));
        const uint32_t pairs[][2] = {{0x8ac926, 0x1982c4}, {0x6a4c93, 0xff70a6}};
        int i = 0;
        for (const auto& p : pairs) {
            SceneObject& child = e.CreateObject("Burst" + std::to_string(i), &root);
            child.SetLocalPosition(Vec3(0.0f, 1.0f, 0.0f));
            // The counter is raised here, after it was used in the name, so Burst0 waits 0.15
            // seconds and Burst1 waits 0.3; a delay of 0 would coincide with the root.
            child.AddComponent<render::ParticleSystem>(Confetti(p[0], p[1], 0.15f * float(++i)));
        }
    });
}

} // namespace content
