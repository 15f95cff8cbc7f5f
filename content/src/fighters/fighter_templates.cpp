// Registers the 36 fighter templates: root (collider, animator, motion, blob shadow) -> "Mesh"
// (the visible mesh, animated) -> "LK Head" (the head bone the victory crown sits on).
#include "content/fighters.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/mesh_renderer.h"
#include "fighters/fighter_collider.h"
#include "fighters/fighter_design.h"
#include "fighters/fighter_mesh.h"
#include "fighters/fighter_motion.h"

#include <array>
#include <string>

namespace content {

using namespace engine;
using engine::anim::Animator;
using engine::anim::AnimatorController;
using engine::anim::Clip;
using engine::anim::ClipKind;

namespace {

/// The fighters' shared state machine: idle and run by the "Running" bool, the store's "onBuy0".."onBuy2"
/// celebrations, "dead" and "win".
anim::ControllerPtr FighterController() {
    // The one-shot reactions and Pop name Idle as the state that follows them, while Dead and Win
    // name none. The running bool is tied only to Idle and Run, so a fighter moving during a Hop
    // reaches Run by way of Idle.
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Pop", {ClipKind::Pop, 0.45f, false, 1.0f}, "Idle")
        .AddState("Idle", {ClipKind::Idle, 1.6f, true, 1.0f})
        .AddState("Run", {ClipKind::Run, 0.34f, true, 1.0f})
        .AddState("Hop", {ClipKind::Hop, 0.7f, false, 1.0f}, "Idle")
        .AddState("Spin", {ClipKind::Spin, 0.8f, false, 1.0f}, "Idle")
        .AddState("Wobble", {ClipKind::Wobble, 0.8f, false, 1.0f}, "Idle")
        .AddState("Dead", {ClipKind::Sink, 1.4f, false, 1.0f})
        .AddState("Win", {ClipKind::Celebrate, 1.4f, true, 1.0f});
    c->OnTrigger("", "dead", "Dead")
        .OnTrigger("", "win", "Win")
        .OnTrigger("", "onBuy0", "Hop")
        .OnTrigger("", "onBuy1", "Spin")
        .OnTrigger("", "onBuy2", "Wobble")
        .OnBool("Idle", fighters::FighterMotion::kRunningBool, true, "Run")
        .OnBool("Run", fighters::FighterMotion::kRunningBool, false, "Idle");
    return c;
}

render::Material FighterMaterial(std::string name) {
    render::Material m(std::move(name));
    m.SetOutlineWidth(0.028f);
    m.SetRimStrength(0.45f);
    return m;
}

} // namespace

// Builds each character and style mesh up front, then registers a factory that assembles the
// object tree on a given root. The factories hold shared pointers to the mesh and controller,
// which keeps both alive after this function returns.
void RegisterFighters(Engine& engine) {
    // The index ch picks both the design here and the row in kFighterTemplates, so the two orders
    // must agree. If kCharacterCount grows without a new entry, the last design is
    // value-initialised and its features pointer is null, which BuildFighterMesh would call.
    const std::array<fighters::AnimalDesign, kCharacterCount> designs = {
        fighters::BearDesign(),   fighters::BullDesign(),    fighters::BunnyDesign(),
        fighters::GingerDesign(), fighters::GorillaDesign(), fighters::KittyDesign(),
        fighters::LeoDesign(),    fighters::PuppyDesign(),   fighters::RonnyDesign()};
    const anim::ControllerPtr controller = FighterController();
    for (size_t ch = 0; ch < kCharacterCount; ++ch)
        for (size_t st = 0; st < kStyleCount; ++st) {
            // Built once here and shared by every copy of the template.
            render::MeshPtr mesh = fighters::BuildFighterMesh(designs[ch], fighters::Style(st));
            const std::string path(kFighterTemplates[ch][st]);
            // Keeps what follows the first slash: "Group/Name" gives "Name". Without a slash, find
            // returns npos, adding 1 wraps it to 0, and the whole path is used.
            const std::string materialName = path.substr(path.find('/') + 1);
            engine.GetTemplates().Register(path, [mesh, controller, materialName](SceneObject& root) {
                Engine& e = root.GetEngine();
                fighters::AddFighterCollider(root);
                root.AddComponent<render::BlobShadow>(kFighterRadius * 1.05f, 0.42f);
                // The animator is given the child's name rather than the object, which is only
                // created further down; both places must use kMeshChild.
                root.AddComponent<Animator>(controller, std::string(kMeshChild));
                root.AddComponent<fighters::FighterMotion>();
                SceneObject& meshObject = e.CreateObject(std::string(kMeshChild), &root);
                meshObject.AddComponent<render::MeshRenderer>(mesh, FighterMaterial(materialName));
                // Parented to the mesh object rather than the root, so the head bone follows the
                // motion the animator gives the mesh.
                SceneObject& head = e.CreateObject(std::string(kHeadBone), &meshObject);
                head.SetLocalPosition(Vec3(0.0f, kFighterHeight - 0.08f, 0.0f));
            });
        }
}

} // namespace content
