// "Gallery": all 36 fighter models in a grid (a column per character, a row per style) on a
// sunny lawn, each idling and now and then doing one of its store celebrations, so anyone can look
// at the whole cast.
#include "content/fighters.h"
#include "content/scenes.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"

namespace content {

using namespace engine;
using render::Rgb;

namespace {

/// Makes the models of the gallery celebrate in turn.
class GalleryShow : public Component {
public:
    void OnFrameTick() override {
        m_clock += GetEngine().GetTime().DeltaTime();
        if (m_clock < 0.5f)
            return;
        m_clock = 0.0f;
        auto animators = GetEngine().FindObjectsOfType<anim::Animator>();
        if (animators.empty())
            return;
        m_next = (m_next + 7) % animators.size();
        static const char* const kTriggers[] = {"onBuy0", "onBuy1", "onBuy2"};
        animators[m_next]->SetTrigger(kTriggers[m_next % 3]);
    }

private:
    float m_clock = 0.0f;
    size_t m_next = 0;
};

constexpr float kSpacingX = 2.1f; // between characters
constexpr float kSpacingZ = 3.0f; // between styles

} // namespace

void BuildGallery(Engine& engine, Scene&) {
    SceneObject& light = engine.CreateObject("Directional Light");
    light.SetEulerAngles(Vec3(50.0f, -30.0f, 0.0f));
    light.AddComponent<render::DirectionalLight>(Rgb(0xfff3dc), 1.0f, Rgb(0x93a8cc));

    // Lawn.
    render::MeshBuilder mb;
    for (int x = -6; x < 6; ++x)
        for (int z = -7; z < 7; ++z)
            mb.Box(Vec3(float(x) * 2.0f + 1.0f, -0.1f, float(z) * 2.0f + 1.0f), Vec3(1.0f, 0.1f, 1.0f),
                   (x + z) % 2 == 0 ? Rgb(0x7ed957) : Rgb(0x6cc94a));
    SceneObject& lawn = engine.CreateObject("Lawn");
    lawn.AddComponent<render::MeshRenderer>(mb.Build(), render::Material("Lawn"));

    // Grid: a column per character (BEAR on the left), a row per style (normal in front); the
    // fighters face the camera, which looks along +Z.
    const float x0 = -kSpacingX * float(kCharacterCount - 1) * 0.5f;
    const float z0 = -kSpacingZ * float(kStyleCount - 1) * 0.5f;
    for (size_t c = 0; c < kCharacterCount; ++c)
        for (size_t s = 0; s < kStyleCount; ++s) {
            Vec3 at(x0 + kSpacingX * float(c), 0.0f, z0 + kSpacingZ * float(s));
            engine.Instantiate(kFighterTemplates[c][s], at, QuatFromEuler(Vec3(0.0f, 180.0f, 0.0f)));
        }

    SceneObject& rig = engine.CreateObject("CameraRig");
    SceneObject& cam = engine.CreateObject("Main Camera", &rig);
    cam.SetLocalPosition(Vec3(0.0f, 10.5f, z0 - 13.0f));
    cam.SetLocalEulerAngles(Vec3(31.0f, 0.0f, 0.0f));
    auto& camera = cam.AddComponent<render::Camera>();
    camera.SetFieldOfView(42.0f);
    camera.SetSky(Rgb(0x4aa8ff), Rgb(0xd2f0ff));
    camera.SetFog(60.0f, 160.0f);
    rig.AddComponent<GalleryShow>();
}

} // namespace content
