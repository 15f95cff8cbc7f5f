// "AppIcon": the installed web app's icon, the bear's head and shoulders close up against the
// game's sky, square in any window. The browser build renders it to PNGs (scripts/web/render-icons.mjs).
#include "content/fighters.h"
#include "content/scenes.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"

namespace content {

using namespace engine;
using render::Rgb;

void BuildAppIcon(Engine& engine, Scene&) {
    SceneObject& light = engine.CreateObject("Directional Light");
    light.SetEulerAngles(Vec3(40.0f, -25.0f, 0.0f));
    light.AddComponent<render::DirectionalLight>(Rgb(0xfff3dc), 1.1f, Rgb(0x9fb4d8));

    // The fighter faces the camera, which looks along +Z at its upper body.
    engine.Instantiate(kFighterTemplates[0][0], Vec3(0.0f), QuatFromEuler(Vec3(0.0f, 200.0f, 0.0f)));
    SceneObject& rig = engine.CreateObject("CameraRig");
    SceneObject& cam = engine.CreateObject("Main Camera", &rig);
    cam.SetLocalPosition(Vec3(0.0f, 1.8f, -2.7f));
    cam.SetLocalEulerAngles(Vec3(6.0f, 0.0f, 0.0f));
    auto& camera = cam.AddComponent<render::Camera>();
    camera.SetFieldOfView(34.0f);
    camera.SetSky(Rgb(0x1d6fb8), Rgb(0x8fd3ff));
}

} // namespace content
