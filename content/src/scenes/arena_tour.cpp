// "ArenaTour": the six arenas side by side along +X; the camera circles one arena for a few
// seconds through the match camera's framing, then moves on to the next. Five fighters stand on
// each, the middle one crowned.
#include "arenas/arena_scene.h"
#include "content/fighters.h"
#include "content/props.h"
#include "content/scenes.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"

#include <cmath>

namespace content {

using namespace engine;
using render::Rgb;

namespace {

constexpr float kArenaSpacing = 300.0f; // wider than a sea, so the seas never overlap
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
        // The match camera's own framing (above and behind, pitched down), swung round the island.
        const float yaw = -40.0f + local * 80.0f;
        const Vec3 centre(kArenaSpacing * float(arena), 0.0f, 0.0f);
        const Quat turn = QuatFromEuler(Vec3(0.0f, yaw, 0.0f));
        Object().SetPosition(centre + turn * Vec3(0.0f, 9.5f, -11.8f));
        Object().SetRotation(turn * QuatFromEuler(Vec3(28.0f, 0.0f, 0.0f)));
        if (auto* camera = Object().GetComponent<render::Camera>()) {
            const ArenaPalette& p = kArenas[size_t(arena)].palette;
            camera->SetSky(Rgb(p.skyTop), Rgb(p.skyHorizon));
        }
    }

private:
    float m_time = 0.0f;
};

/// Dresses its fighter as the winner the way the match does: the crown on the head bone with a
/// 90 degree roll, its sparkle playing, the "win" animation, and the two victory effects.
class Winner : public Component {
public:
    void OnFirstTick() override {
        Engine& e = GetEngine();
        SceneObject* head = Object().FindDescendant(kHeadBone);
        SceneObject* crown = e.Instantiate(kVictoryCrown, head ? head : &Object());
        if (crown) {
            crown->SetLocalPosition(Vec3(0.0f));
            crown->SetLocalScale(Vec3(1.0f));
            crown->SetLocalEulerAngles(Vec3(0.0f, 0.0f, 90.0f));
            if (auto* sparkle = crown->GetComponentInChildren<render::ParticleSystem>())
                sparkle->Play();
        }
        for (const char* fx : {kHealingEffect, kRainbowEffect})
            e.Instantiate(fx, &Object());
        if (auto* animator = Object().GetComponent<anim::Animator>())
            animator->SetTrigger("win");
    }
};

} // namespace

void BuildArenaTour(Engine& engine, Scene&) {
    for (int id = 0; id < int(kArenas.size()); ++id) {
        const Vec3 origin(kArenaSpacing * float(id), 0.0f, 0.0f);
        arenas::BuildArena(engine, Design(id), origin, false);
        // Five fighters; the one in the middle has won: crown on its head, glow and confetti.
        for (int f = 0; f < 5; ++f) {
            float a = float(f) * 1.2566f + 0.4f;
            float r = f == 0 ? 0.0f : kArenas[size_t(id)].radius * 0.5f;
            const auto& path =
                kFighterTemplates[size_t((id * 5 + f) % kCharacterCount)][size_t((id + f) % kStyleCount)];
            SceneObject* fighter =
                engine.Instantiate(path, origin + Vec3(std::cos(a) * r, 0.0f, std::sin(a) * r),
                                   QuatFromEuler(Vec3(0.0f, float(f) * 72.0f + 180.0f, 0.0f)));
            if (f == 0 && fighter)
                fighter->AddComponent<Winner>();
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
