// "VictoryCrown": a gold crown with five points and gems, built upright along +Y but authored to
// be worn with a 90 degree roll (the head bone cancels it), with a sparkle effect on a child.
#include "content/props.h"
#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"

#include <cmath>

namespace content {

using namespace engine;
using render::Rgb;

namespace {

render::MeshPtr CrownMesh() {
    render::MeshBuilder mb;
    const render::Color gold = Rgb(0xffc83d), goldDark = Rgb(0xe8a317);
    const float r = 0.36f;
    mb.Cylinder(Vec3(0.0f), r, r * 1.08f, 0.18f, gold, 16, true);
    mb.Torus(Vec3(0.0f, 0.02f, 0.0f), r * 1.02f, 0.035f, goldDark, 20, 5);
    for (int i = 0; i < 5; ++i) {
        float a = float(i) / 5.0f * 6.2831853f;
        Vec3 base(std::sin(a) * r * 0.95f, 0.16f, std::cos(a) * r * 0.95f);
        mb.Cylinder(base, 0.1f, 0.0f, 0.22f, gold, 5, true);
        mb.Sphere(base + Vec3(0.0f, 0.24f, 0.0f), Vec3(0.04f), Rgb(0xfff3b0), 6, 4);
        const uint32_t gems[] = {0xe63946, 0x2f80ed, 0x27ae60, 0x9b51e0, 0xe63946};
        mb.Sphere(Vec3(std::sin(a + 0.63f) * r * 1.07f, 0.09f, std::cos(a + 0.63f) * r * 1.07f),
                  Vec3(0.045f, 0.05f, 0.045f), Rgb(gems[i]), 6, 4);
    }
    return mb.Build();
}

render::ParticleSettings Sparkle() {
    render::ParticleSettings s;
    s.duration = 1.0f;
    s.looping = true;
    s.startLifetimeMin = 0.5f;
    s.startLifetimeMax = 0.9f;
    s.startSpeedMin = 0.3f;
    s.startSpeedMax = 0.8f;
    s.startSizeMin = 0.12f;
    s.startSizeMax = 0.25f;
    s.startColorA = Rgb(0xfff6b0);
    s.startColorB = Rgb(0xffffff);
    s.rateOverTime = 14.0f;
    s.bursts = {{0.0f, 12}};
    s.shape = render::EmitterShape::Sphere;
    s.shapeRadius = 0.35f;
    s.endColor = render::Color(1.0f, 0.9f, 0.5f, 0.0f);
    s.endSize = 0.3f;
    s.spin = 180.0f;
    s.blend = render::ParticleBlend::Additive;
    s.sprite = render::ParticleSprite::Star;
    s.playOnAwake = false; // the winner's crown plays it when it is put on
    s.maxParticles = 64;
    return s;
}

} // namespace

void RegisterVictoryCrown(Engine& engine) {
    render::MeshPtr mesh = CrownMesh();
    engine.GetTemplates().Register(kVictoryCrown, [mesh](SceneObject& root) {
        Engine& e = root.GetEngine();
        SceneObject& model = e.CreateObject("Crown", &root);
        // Upright when the crown's root is rolled by +90 degrees.
        model.SetLocalEulerAngles(Vec3(0.0f, 0.0f, -90.0f));
        model.SetLocalPosition(Vec3(0.0f, 0.0f, 0.0f));
        render::Material gold("Crown");
        gold.SetOutlineWidth(0.015f);
        gold.SetRimStrength(0.8f);
        gold.SetEmission(0.15f);
        model.AddComponent<render::MeshRenderer>(mesh, gold);
        SceneObject& sparkle = e.CreateObject("Sparkle", &model);
        sparkle.SetLocalPosition(Vec3(0.0f, 0.3f, 0.0f));
        sparkle.AddComponent<render::ParticleSystem>(Sparkle());
    });
}

} // namespace content
