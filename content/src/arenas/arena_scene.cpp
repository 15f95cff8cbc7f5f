// Arena scenes and preview templates from an ArenaDesign.
#include "arenas/arena_scene.h"
#include "game/base/layers.h"

#include "arenas/island.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/water.h"

#include <cmath>
#include <string>

namespace content::arenas {

using namespace engine;
using render::Rgb;

namespace {
constexpr float kPi = 3.14159265358979f;
/// Preview models are authored Z-up and large: the menus scale them down (0.025 to 0.1) and pitch
/// them by -90 degrees. With this size each island is about 1.6 units across at its carousel scale.
constexpr float kCarouselScale[6] = {0.04f, 0.025f, 0.025f, 0.035f, 0.025f, 0.03f};
constexpr float kPreviewRadius = 1.6f;

/// Camera placement below the rig: behind and above, looking down on the fighter.
constexpr Vec3 kCameraOffset{0.0f, 6.0f, -10.0f};
constexpr float kCameraPitch = 28.0f;
} // namespace

render::ParticleSettings AmbientSpecks(const render::Color& a, const render::Color& b, float rise,
                                       render::ParticleBlend blend) {
    render::ParticleSettings s;
    s.duration = 4.0f;
    s.looping = true;
    s.startLifetimeMin = 3.0f;
    s.startLifetimeMax = 5.0f;
    s.startSpeedMin = 0.1f;
    s.startSpeedMax = 0.5f;
    s.startSizeMin = 0.12f;
    s.startSizeMax = 0.28f;
    s.startColorA = a;
    s.startColorB = b;
    s.gravity = -rise;
    s.rateOverTime = 14.0f;
    s.shape = render::EmitterShape::Sphere;
    s.shapeRadius = 13.0f;
    s.endColor = render::Color(1.0f, 1.0f, 1.0f, 0.0f);
    s.endSize = 0.6f;
    s.spin = 90.0f;
    s.blend = blend;
    s.sprite = render::ParticleSprite::Soft;
    s.maxParticles = 96;
    return s;
}

render::MeshPtr BuildArenaMesh(const ArenaDesign& design) {
    render::MeshBuilder mb;
    AddIsland(mb, *design.info);
    if (design.scenery)
        design.scenery(mb, *design.info);
    return mb.Build();
}

void BuildArena(Engine& engine, const ArenaDesign& design, const Vec3& origin, bool withCameraAndMatch) {
    const ArenaInfo& info = *design.info;
    const ArenaPalette& p = info.palette;

    SceneObject& sceneObject = engine.CreateObject("Scene");
    sceneObject.SetPosition(origin);
    if (withCameraAndMatch)
        AddMatchComponents(sceneObject, info);

    // The island with its scenery: one mesh; the collider covers the play surface only.
    SceneObject& island = engine.CreateObject("Island");
    island.SetLayer(Layers::kDefault);
    island.SetPosition(origin);
    render::Material ground(std::string(info.name) + " Island");
    ground.SetRimStrength(0.15f);
    island.AddComponent<render::MeshRenderer>(BuildArenaMesh(design), ground);
    AddIslandCollider(island, info);

    SceneObject& water = engine.CreateObject("Water");
    water.SetLayer(game::kWaterLayer);
    water.SetPosition(origin + Vec3(0.0f, -info.waterDepth, 0.0f));
    render::WaterStyle style = design.water;
    style.foamRadius = WaterlineRadius(info);
    water.AddComponent<render::WaterPlane>(220.0f, style);
    AddWaterCollider(water, info);

    SceneObject& light = engine.CreateObject("Directional Light");
    light.SetEulerAngles(design.lightEuler);
    light.AddComponent<render::DirectionalLight>(design.lightColor, design.lightIntensity, design.ambient);

    // Waypoints: a ring of eight at 60% of the island's reach; the first four are the bots' spawns.
    SceneObject& waypoints = engine.CreateObject("Waypoints");
    waypoints.SetPosition(origin);
    for (int i = 0; i < 8; ++i) {
        float a = (float(i % 4) * 90.0f + (i < 4 ? 45.0f : 0.0f)) * kPi / 180.0f;
        float r = OutlineRadius(info, a) * (i < 4 ? 0.58f : 0.42f);
        SceneObject& w = engine.CreateObject("Waypoint" + std::to_string(i), &waypoints);
        w.SetLocalPosition(Vec3(std::cos(a) * r, 0.0f, std::sin(a) * r));
    }

    if (design.ambientParticles) {
        SceneObject& ambience = engine.CreateObject("Ambience");
        ambience.SetPosition(origin + Vec3(0.0f, 2.5f, 0.0f));
        ambience.AddComponent<render::ParticleSystem>(design.ambience);
    }

    if (withCameraAndMatch) {
        // The rig starts where it frames the whole island; it follows the player once spawned.
        SceneObject& rig = engine.CreateObject("CameraRig");
        rig.SetPosition(origin + Vec3(0.0f, 3.5f, -info.radius * 0.9f));
        SceneObject& cam = engine.CreateObject("Main Camera", &rig);
        cam.SetLocalPosition(kCameraOffset);
        cam.SetLocalEulerAngles(Vec3(kCameraPitch, 0.0f, 0.0f));
        auto& camera = cam.AddComponent<render::Camera>();
        camera.SetFieldOfView(50.0f);
        camera.SetClipPlanes(0.3f, 260.0f);
        camera.SetSky(Rgb(p.skyTop), Rgb(p.skyHorizon));
        camera.SetFog(45.0f, 150.0f);
    }
}

void RegisterArena(Engine& engine, const ArenaDesign& design) {
    const ArenaInfo& info = *design.info;
    engine.Scenes().Register(std::string(info.scene), [design](Engine& e, Scene&) { BuildArena(e, design); });

    // Preview: first child the island model (Z-up, large), second child a water disc the menu hides.
    render::MeshBuilder mb;
    const float size = kPreviewRadius / kCarouselScale[info.id] / info.radius;
    mb.Push(Vec3(0.0f), QuatFromEuler(Vec3(90.0f, 0.0f, 0.0f)), Vec3(size));
    AddIsland(mb, info);
    mb.Pop();
    // No world-space checker on the small preview: plain ground reads better at that size.
    mb.Recolor(0,
               [](const Vec3&, const Vec3&, const render::Color& c) { return render::Color(Vec3(c), 1.0f); });
    render::MeshPtr previewMesh = mb.Build();
    render::MeshBuilder disc;
    disc.Push(Vec3(0.0f), QuatFromEuler(Vec3(90.0f, 0.0f, 0.0f)), Vec3(size));
    disc.Cylinder(Vec3(0.0f, -info.waterDepth - 0.3f, 0.0f), info.radius * 1.5f, info.radius * 1.5f, 0.3f,
                  Rgb(info.palette.water), 32);
    disc.Pop();
    render::MeshPtr discMesh = disc.Build();
    const std::string name(info.name);
    engine.GetTemplates().Register(
        std::string(info.preview), [previewMesh, discMesh, name](SceneObject& root) {
            Engine& e = root.GetEngine();
            SceneObject& model = e.CreateObject("Model", &root);
            model.AddComponent<render::MeshRenderer>(previewMesh, render::Material(name));
            SceneObject& stand = e.CreateObject("Stand", &root);
            stand.AddComponent<render::MeshRenderer>(discMesh, render::Material(name + " Water"));
        });
}

} // namespace content::arenas

namespace content {

void RegisterArenas(engine::Engine& engine) {
    for (const arenas::ArenaDesign& d :
         {arenas::Level0Design(), arenas::Level1Design(), arenas::Level2Design(), arenas::Level3Design(),
          arenas::Level4Design(), arenas::Level5Design()})
        arenas::RegisterArena(engine, d);
}

} // namespace content
