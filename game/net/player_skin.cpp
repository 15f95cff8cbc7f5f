// Skin sync of networked fighters.
#include "game/net/player_skin.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "game/match/match.h"
#include "game/netview/net_checks.h"
#include "game/netview/network_view.h"
#include "game/progression/characters.h"

#include <any>

namespace game {

// Brings the fighter's chosen model from the owner's client to the copies. A local message and an
// incoming remote call both end in OnSkinChange, which branches on ownership: the owner's side
// sends, a copy's side goes on to SetRemoteSkin and builds. The id argument tells the two sources
// apart, and skinIsSet makes the first successful build final.
void PlayerSkin::OnCreate() {
    // Lower layers (the bot controller) announce a look as the named message, with the template.
    OnMessage(kSkinChangeCall, [this](const std::any& arg) {
        if (const auto* name = std::any_cast<std::string>(&arg))
            OnSkinChange(*name, kLocalCallId);
    });
    auto* view = Object().GetComponent<net::NetworkView>();
    if (!view)
        return;
    // The handler tests this reference before use, so a call that comes after the component is
    // gone does nothing.
    engine::Ref<PlayerSkin> self(*this);
    view->RegisterRpc(kSkinChangeCall, *this, net::RpcPolicy::OwnerOnly,
                      [self](const netservice::Values& args, const net::RpcInfo&) {
                          const std::string* name = net::Arg<std::string>(args, 0);
                          const std::int32_t* id = net::Arg<std::int32_t>(args, 1);
                          if (self && name && id)
                              self->OnSkinChange(*name, *id);
                      });
}

void PlayerSkin::OnSkinChange(const std::string& s, int32_t id) {
    auto* view = Object().GetComponent<net::NetworkView>();
    if (!view)
        return;
    if (view->IsMine()) {
        view->Rpc(kSkinChangeCall, netservice::RpcTarget::Others, true, {s, view->ViewID()});
        return;
    }
    // A local announcement carries kLocalCallId and ends here on a copy; a model is built just for
    // a remote call that names this very view.
    if (id != kLocalCallId && id == view->ViewID())
        SetRemoteSkin(s);
}

void PlayerSkin::SetRemoteSkin(const std::string& templateName) {
    if (!Characters::Instance)
        return;
    const std::string found = Characters::Instance->GetTemplateByName(templateName);
    if (found.empty() || (skinIsSet && found == m_ModelTemplate))
        return;
    engine::Engine& eng = GetEngine();
    // A host that made the fighter before its player told its look dressed it in the default one
    // first: the later look replaces that model.
    if (engine::SceneObject* old = m_Model.Get()) {
        old->SetActive(false);
        eng.Destroy(*old);
    }
    engine::SceneObject* model =
        eng.Instantiate(found, engine::Vec3(0.0f), engine::IdentityQuat(), &Object());
    if (!model)
        return;
    model->SetLocalPosition(engine::Vec3(0.0f));
    model->SetLocalRotation(engine::IdentityQuat());
    model->SetLayer(Object().Layer());
    if (Match* match = Match::Of(eng))
        match->Fighters().SetLook(Object(), found);
    // The owner's fighter is its ball alone (its look's collider is off): so is this copy.
    for (engine::Collider* collider : model->GetComponentsInChildren<engine::Collider>(true))
        collider->SetEnabled(false);
    if (engine::SceneObject* placeholder = Object().Child(0))
        placeholder->SetActive(false);
    m_Model = *model;
    m_ModelTemplate = found;
    skinIsSet = true;
}

} // namespace game
