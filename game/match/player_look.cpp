// Dressing a freshly created player object (see player_look.h).
#include "game/match/player_look.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "game/match/match.h"
#include "game/progression/characters.h"

namespace game {

// Swaps the placeholder body for the chosen fighter model and records the choice in the match's
// roster. With an empty template path the object is still named and its placeholder hidden, but no
// model is created.
std::string DressPlayerObject(engine::Engine& eng, engine::SceneObject& playerObject,
                              const std::string& name) {
    // Done before the model is instantiated under the same parent, while the first child is still
    // the placeholder.
    if (engine::SceneObject* placeholder = playerObject.Child(0))
        placeholder->SetActive(false);
    playerObject.SetName(name);

    const std::string model =
        Characters::Instance ? Characters::Instance->GetPlayerTemplate() : std::string();
    if (engine::SceneObject* look = model.empty() ? nullptr
                                                  : eng.Instantiate(model, engine::Vec3(0.0f),
                                                                    engine::IdentityQuat(), &playerObject)) {
        // Placed in world space by the instantiation; the look sits exactly on its player.
        look->SetLocalPosition(engine::Vec3(0.0f));
        if (auto* collider = look->GetComponent<engine::Collider>())
            collider->SetEnabled(false);
        look->SetLayer(playerObject.Layer());
        look->SetActive(true);
    }
    // SetLook only edits an existing entry, so the fighter must already be listed for its look to
    // be recorded.
    if (Match* match = Match::Of(eng))
        match->Fighters().SetLook(playerObject, model);
    return model;
}

} // namespace game
