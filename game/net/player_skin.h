// PlayerSkin: tells the other clients which fighter model hangs under a networked fighter. The
// owner sends the model template's name in the buffered remote call "OnSkinChange"; each receiver
// builds that model under its copy (a later look replaces it) and hides the neutral body's
// placeholder.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "netservice/wire/types.h"

#include <cstdint>
#include <string>

namespace game {

class PlayerSkin : public engine::Component {
public:
    static constexpr const char* kSkinChangeCall = "OnSkinChange";
    static constexpr int32_t kLocalCallId = netservice::kLocalCallId;

    bool skinIsSet = false;

    void OnCreate() override;
    /// Owner: announces `s` to the others (buffered). Others: builds `s` when `id` is this view's.
    void OnSkinChange(const std::string& s, int32_t id);
    /// Builds the named model under this object in place of one built before; nothing for an
    /// unknown name or the model it wears.
    void SetRemoteSkin(const std::string& templateName);

private:
    engine::ObjectRef m_Model;
    std::string m_ModelTemplate;
};

} // namespace game
