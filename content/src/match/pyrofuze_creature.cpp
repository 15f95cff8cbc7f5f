// The PYROFUZE creature: a small lava dragon on a rock beside the island that now and then shoots
// a short volley of fireballs across the island and breathes fire. The fireballs only burst on
// fighters (their layer touches nothing else) and fizzle out after a few seconds otherwise.
#include "match/pyrofuze_creature.h"
#include "game/base/layers.h"

#include "content/arenas.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "game/props/drago_fire.h"
#include "game/props/fireball.h"

namespace content::match {

namespace {

namespace render = engine::render;
namespace physics = engine::physics;
using engine::Vec3;

// Registers three fire templates and puts the attacking dragon beside the arena. Control starts in
// FireAttackTimer, whose routine calls FireAttack on the creature's DragoFire component; that
// component is given the fire point and the paths of the fireball and breath templates, and the
// fireball in turn is given the path of the explosion. Since these links are plain paths,
// RegisterFireTemplates has to run before anything is instantiated from them. Fireball and breath
// share one collision layer, which AddPyrofuzeCreature restricts to the fighters' layer.
constexpr const char* kFireballTemplate = "Props/Fireball";
constexpr const char* kBreathTemplate = "Props/FireBreath";
constexpr const char* kExplosionTemplate = "Props/FireballExplosion";
/// Layer of the fireballs: it meets only the fighters' layer.
constexpr int kFireballLayer = 9;

/// Removes a fireball that has hit nothing after a while.
class Fizzle : public engine::Component {
public:
    float lifetime = 4.0f;
    // The lifetime is read once, on the first tick, so a later change does not move the removal.
    void OnFirstTick() override { GetEngine().Destroy(Object(), lifetime); }
};

/// The scene's timer behind the creature: a volley, a pause, a breath, a pause, and again.
class FireAttackTimer : public engine::Component {
public:
    engine::Ref<game::DragoFire> creature;
    float firstDelay = 12.0f;
    float volleySeconds = 1.6f;
    float breathSeconds = 2.5f;
    float pause = 14.0f;

    void OnFirstTick() override { StartRoutine(Run()); }

private:
    // With the default times the volley runs from 12 s to 13.6, the breath from 27.6 to 30.1, and
    // the next volley starts at 44.1, a cycle of 32.1 s. The creature may go away during a wait,
    // so the reference is tested again after each one before it is used.
    engine::Routine Run() {
        co_await engine::WaitSeconds(firstDelay);
        while (creature) {
            creature->FireAttack(1);
            co_await engine::WaitSeconds(volleySeconds);
            if (creature)
                creature->FireAttack(4);
            co_await engine::WaitSeconds(pause);
            if (!creature)
                break;
            creature->FireAttack(2);
            co_await engine::WaitSeconds(breathSeconds);
            if (creature)
                creature->FireAttack(3);
            co_await engine::WaitSeconds(pause);
        }
    }
};

// Shared base of the three effects, scaled by size: 0.7 gives particles of 0.49 to 0.7 born within
// a radius of 0.21. Callers override what differs.
render::ParticleSettings FireGlow(float size, float rate) {
    render::ParticleSettings s;
    s.rateOverTime = rate;
    s.startLifetimeMin = 0.25f;
    s.startLifetimeMax = 0.45f;
    s.startSpeedMin = 0.2f;
    s.startSpeedMax = 0.8f;
    s.startSizeMin = size * 0.7f;
    s.startSizeMax = size;
    s.startColorA = render::Rgb(0xffd23f);
    s.startColorB = render::Rgb(0xff5a1f);
    s.endSize = 0.3f;
    s.shape = render::EmitterShape::Sphere;
    s.shapeRadius = size * 0.3f;
    s.blend = render::ParticleBlend::Additive;
    return s;
}

void BuildFireball(engine::SceneObject& root) {
    root.SetLayer(kFireballLayer);
    auto& body = root.AddComponent<physics::RigidBody>(1.0f);
    body.SetUseGravity(false);
    root.AddComponent<physics::SphereCollider>(0.35f).SetTrigger(true);
    root.AddComponent<game::Fireball>().explotion = kExplosionTemplate;
    root.AddComponent<render::ParticleSystem>(FireGlow(0.7f, 60.0f));
    root.AddComponent<Fizzle>();
}

void BuildBreath(engine::SceneObject& root) {
    root.SetLayer(kFireballLayer);
    auto& box = root.AddComponent<physics::BoxCollider>(Vec3(1.2f, 1.2f, 4.0f));
    // Moved ahead by half its length of 4, the box begins at the root and covers the flames' path:
    // at speed 9 for 0.45 s they travel about 4.05.
    box.SetCenter({0.0f, 0.0f, 2.0f});
    box.SetTrigger(true);
    render::ParticleSettings s = FireGlow(0.9f, 0.0f);
    s.shape = render::EmitterShape::Cone;
    s.shapeAngle = 12.0f;
    s.startSpeedMin = 6.0f;
    s.startSpeedMax = 9.0f;
    s.maxParticles = 512;
    engine::SceneObject& stream = root.GetEngine().CreateObject("Flames", &root);
    // The cone opens along +Y: turn it to blow along the fire point's forward.
    stream.SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    stream.AddComponent<render::ParticleSystem>(s);
}

void BuildExplosion(engine::SceneObject& root) {
    // A single puff: no steady rate and no loop, just 40 particles at time 0.
    render::ParticleSettings s = FireGlow(1.0f, 0.0f);
    s.looping = false;
    s.duration = 0.6f;
    s.bursts = {{0.0f, 40}};
    s.startSpeedMin = 2.0f;
    s.startSpeedMax = 6.0f;
    root.AddComponent<render::ParticleSystem>(s);
}

// The model faces +Z, and its rock reaches from -1.5 up to 0.1. The fire point in
// AddPyrofuzeCreature is set by hand to match the head, so moving one means moving the other.
render::MeshPtr DragonMesh() {
    render::MeshBuilder mb;
    const render::Color body = render::Rgb(0xc0392b), belly = render::Rgb(0xffb347),
                        dark = render::Rgb(0x5a1f2e);
    mb.Sphere({0.0f, 1.2f, 0.0f}, {1.0f, 0.9f, 1.3f}, body);
    mb.Sphere({0.0f, 1.0f, 0.35f}, {0.75f, 0.6f, 0.9f}, belly);
    mb.Capsule({0.0f, 1.7f, 0.6f}, {0.0f, 2.6f, 1.0f}, 0.35f, body);
    mb.Sphere({0.0f, 2.8f, 1.25f}, {0.55f, 0.45f, 0.7f}, body);
    mb.Sphere({0.18f, 3.05f, 1.55f}, {0.1f, 0.12f, 0.1f}, dark);
    mb.Sphere({-0.18f, 3.05f, 1.55f}, {0.1f, 0.12f, 0.1f}, dark);
    mb.Cylinder({0.25f, 3.1f, 1.0f}, 0.1f, 0.0f, 0.5f, dark);
    mb.Cylinder({-0.25f, 3.1f, 1.0f}, 0.1f, 0.0f, 0.5f, dark);
    mb.Box({0.95f, 1.9f, -0.2f}, {0.9f, 0.05f, 0.5f}, dark);
    mb.Box({-0.95f, 1.9f, -0.2f}, {0.9f, 0.05f, 0.5f}, dark);
    mb.Capsule({0.0f, 0.8f, -1.1f}, {0.0f, 0.4f, -2.3f}, 0.25f, body);
    mb.Cylinder({0.0f, -1.5f, 0.0f}, 1.6f, 1.2f, 1.6f, render::Rgb(0x3d2a26));
    return mb.Build();
}

} // namespace

void RegisterFireTemplates(engine::Engine& engine) {
    engine.GetTemplates().Register(kFireballTemplate, BuildFireball);
    engine.GetTemplates().Register(kBreathTemplate, BuildBreath);
    engine.GetTemplates().Register(kExplosionTemplate, BuildExplosion);
}

void AddPyrofuzeCreature(engine::Engine& engine, engine::SceneObject& root, const ArenaInfo& arena) {
    physics::PhysicsWorld& world = physics::PhysicsWorld::Of(engine);
    // Goes through every layer, the fireballs' own included, so that no pair is left at an earlier
    // setting.
    for (int layer = 0; layer < engine::Layers::kCount; ++layer)
        world.SetLayerCollision(kFireballLayer, layer, layer == game::kFightLayer);
    engine::SceneObject& creature = engine.CreateObject("Drago", &root);
    creature.SetPosition({0.0f, -0.4f, arena.radius + 4.5f});
    creature.SetRotation(engine::QuatLookRotation({0.0f, 0.0f, -1.0f}));
    creature.AddComponent<render::MeshRenderer>(DragonMesh(), render::Material("Drago"));
    engine::SceneObject& mouth = engine.CreateObject("FirePoint", &creature);
    // Just past the snout, which ends at z = 1.25 + 0.7 = 1.95. With the root at the origin the
    // point is 2.4 high; tilted 6 degrees down, the line of fire drops about 1.3 over 12.5, the
    // way to the centre of an island of radius 10.
    mouth.SetLocalPosition({0.0f, 2.8f, 2.0f});
    // Aim a little down so the fire crosses the island at the fighters' height.
    mouth.SetLocalEulerAngles({6.0f, 0.0f, 0.0f});
    auto& fire = creature.AddComponent<game::DragoFire>();
    fire.FirePoint = &mouth;
    fire.FireBall = kFireballTemplate;
    fire.FireBreath = kBreathTemplate;

    engine::SceneObject& timer = engine.CreateObject("FireTimer", &root);
    // The timer hangs under the root, not the creature, so its routine can outlast the creature
    // and needs the checks in Run.
    timer.AddComponent<FireAttackTimer>().creature = &fire;
}

} // namespace content::match
