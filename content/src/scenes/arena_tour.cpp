// "ArenaTour": the six arenas side by side along +X; the camera circles one arena for a few
// seconds, then glides on to the next, with a fighter of each character standing on it.
#include "arenas/arena_scene.h"
#include "content/fighters.h"
#include "content/scenes.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"

#include <cmath>

namespace content {

using namespace engine;
using render::Rgb;

namespace {

constexpr float kArenaSpacing = 140.0f;
constexpr float kSecondsPerArena = 6.0f;

arenas::ArenaDesign Design(int id) {
    switch (id) {
    case 0:
        return arenas::Level0Design();
    case 1:
        return arenas::Level1Design();
    case 2:
        return arenas::Level2Design();
    case 3:
        return arenas::Level3Design();
    case 4:
        return arenas::Level4Design();
    default:
        return arenas::Level5Design();
    }
}

/// Moves the camera round the arena of the moment and sets the sky to its palette.
class TourGuide : public Component {
public:
    void OnFrameTick() override {
        m_time += GetEngine().GetTime().DeltaTime();
        const int arena = int(m_time / kSecondsPerArena) % int(kArenas.size());
        const float local = std::fmod(m_time, kSecondsPerArena) / kSecondsPerArena;
        const float angle = (-0.6f + local * 1.2f); // radians of the orbit
        const Vec3 centre(kArenaSpacing * float(arena), 0.0f, 0.0f);
        const float dist = kArenas[size_t(arena)].radius * 2.2f;
        const Vec3 eye = centre + Vec3(std::sin(angle) * dist, kArenas[size_t(arena)].radius * 1.1f,
                                       -std::cos(angle) * dist);
        Object().SetPosition(eye);
        Object().LookAt(centre + Vec3(0.0f, -1.0f, 0.0f));
        if (auto* camera = Object().GetComponent<render::Camera>()) {
            const ArenaPalette& p = kArenas[size_t(arena)].palette;
            camera->SetSky(Rgb(p.skyTop), Rgb(p.skyHorizon));
        }
    }

private:
    float m_time = 0.0f;
};

} // namespace

void BuildArenaTour(Engine& engine, Scene&) {
    for (int id = 0; id < int(kArenas.size()); ++id) {
        const Vec3 origin(kArenaSpacing * float(id), 0.0f, 0.0f);
        arenas::BuildArena(engine, Design(id), origin, false);
        // Five fighters on the waypoints, as at the start of a match.
        for (int f = 0; f < 5; ++f) {
            float a = float(f) * 1.2566f + 0.4f;
            float r = f == 0 ? 0.0f : kArenas[size_t(id)].radius * 0.5f;
            const auto& path =
                kFighterTemplates[size_t((id * 5 + f) % kCharacterCount)][size_t((id + f) % kStyleCount)];
            engine.Instantiate(path, origin + Vec3(std::cos(a) * r, 0.0f, std::sin(a) * r),
                               QuatFromEuler(Vec3(0.0f, float(f) * 72.0f + 180.0f, 0.0f)));
        }
    }
    SceneObject& rig = engine.CreateObject("CameraRig");
    SceneObject& cam = engine.CreateObject("Main Camera", &rig);
    auto& camera = cam.AddComponent<render::Camera>();
    camera.SetFieldOfView(50.0f);
    camera.SetClipPlanes(0.3f, 260.0f);
    camera.SetFog(45.0f, 150.0f);
    cam.AddComponent<TourGuide>();
}

} // namespace content
