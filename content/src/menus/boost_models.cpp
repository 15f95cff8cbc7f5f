// The store's boost models: a rocket for "boost" and a boxing glove for "power punch", low-poly and
// about as tall as a fighter, with the mesh on the first child like every model the store shows.
#include "menu_scenes.h"

#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace content::menus {

namespace render = engine::render;
using engine::Vec3;
using render::Rgb;

namespace {

// Builds the two boost meshes from primitives and registers each under its path in kBoostModels.
// Each mesh is built once, at registration; the template's builder then hangs a child with that
// shared mesh under the root of an instance. Cylinders are placed by their base: the rocket's body
// starts at 0.3 and is 1.1 high, so the nose cone starts at 1.4 and ends at 1.95. The rocket's
// window and the glove's highlight both face -Z.
render::MeshPtr RocketMesh() {
    render::MeshBuilder mb;
    mb.Cylinder(Vec3(0.0f, 0.3f, 0.0f), 0.42f, 0.42f, 1.1f, Rgb(0xf4f1ea), 16);
    mb.Cylinder(Vec3(0.0f, 1.4f, 0.0f), 0.42f, 0.0f, 0.55f, Rgb(0xff5a4e), 16);
    mb.Sphere(Vec3(0.0f, 0.95f, -0.38f), Vec3(0.17f), Rgb(0x5ac8fa), 12, 8);
    mb.Torus(Vec3(0.0f, 0.95f, -0.36f), 0.17f, 0.04f, Rgb(0x3c4a78), 14, 6);
    for (int i = 0; i < 3; ++i) {
        // Fins at 0, 120 and 240 degrees; the Pop keeps one turn from adding to the next.
        const float a = float(i) * 120.0f;
        mb.Push(Vec3(0.0f), engine::QuatAngleAxis(a, engine::kUp));
        mb.Box(Vec3(0.0f, 0.35f, 0.5f), Vec3(0.05f, 0.3f, 0.2f), Rgb(0xff5a4e), 0.02f);
        mb.Pop();
    }
    mb.Cylinder(Vec3(0.0f, 0.05f, 0.0f), 0.24f, 0.34f, 0.25f, Rgb(0x3c4a78), 12);
    mb.Cylinder(Vec3(0.0f, -0.05f, 0.0f), 0.05f, 0.26f, 0.12f, Rgb(0xffc428), 12);
    return mb.Build();
}

render::MeshPtr GloveMesh() {
    render::MeshBuilder mb;
    mb.Sphere(Vec3(0.0f, 1.05f, 0.0f), Vec3(0.55f, 0.6f, 0.5f), Rgb(0xe8382f), 16, 10);
    mb.Sphere(Vec3(0.42f, 0.95f, -0.12f), Vec3(0.22f, 0.3f, 0.24f), Rgb(0xe8382f), 12, 8);
    mb.Cylinder(Vec3(0.0f, 0.15f, 0.0f), 0.33f, 0.38f, 0.45f, Rgb(0xf4f1ea), 16);
    mb.Torus(Vec3(0.0f, 0.55f, 0.0f), 0.37f, 0.06f, Rgb(0xffc428), 16, 6);
    mb.Sphere(Vec3(-0.2f, 1.35f, -0.38f), Vec3(0.12f, 0.08f, 0.05f), Rgb(0xff9c92), 8, 6);
    return mb.Build();
}

void Register(engine::Engine& engine, const char* path, render::MeshPtr mesh) {
    // The lambda keeps its own copy of the mesh pointer, since the parameter is gone once Register
    // returns.
    engine.GetTemplates().Register(path, [mesh](engine::SceneObject& root) {
        engine::SceneObject& model = root.GetEngine().CreateObject("Mesh", &root);
        render::Material material("Boost");
        material.SetOutlineWidth(0.03f);
        model.AddComponent<render::MeshRenderer>(mesh, material);
    });
}

} // namespace

void RegisterBoostModels(engine::Engine& engine) {
    // The index ties path to model: 0 is the rocket, 1 the glove.
    Register(engine, kBoostModels[0], RocketMesh());
    Register(engine, kBoostModels[1], GloveMesh());
}

} // namespace content::menus
