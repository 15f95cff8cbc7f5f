// The HUD: the player's coin balance, XP total and boost icon over the match. A singleton of the
// start-up scene; after every scene load it hides its panel on the menu scenes and shows it
// elsewhere. It holds no numbers of its own: it shows every new balance the inventory raises
// through ProgressEvents.
#pragma once

#include "engine/core/component.h"
#include "engine/core/instance.h"
#include "engine/core/object.h"
#include "game/app/game.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace engine {
class Scene;
enum class LoadMode;
namespace ui {
class Text;
}
} // namespace engine

namespace game {

class HudController : public engine::Component {
public:
    static inline engine::EngineInstance<HudController> Instance;

    /// Scenes on which the panel is hidden (names compared exactly).
    static constexpr std::array<std::string_view, 5> kHiddenOn = {Game::MAIN_SCENE, Game::MULTIPLAYER_SCENE,
                                                                  Game::OPTIONS, Game::NOCONNECTION_SCENE,
                                                                  Game::SEARCHING_PLAYERS};

    /// Root of the panel, shown or hidden as a whole.
    engine::ObjectRef hudHolder;
    /// Icon of an owned boost, and the icon for none (the latter is not switched by code).
    engine::ObjectRef boostActive;
    engine::ObjectRef boostInactive;
    /// The words under the boost slot: what the player holds (kNoBoost, or kBoostReady).
    engine::Ref<engine::ui::Text> boostCaption;
    static constexpr const char* kNoBoost = "NO BOOST";
    static constexpr const char* kBoostReady = "BOOST READY";
    engine::Ref<engine::ui::Text> coins;
    engine::Ref<engine::ui::Text> xp;

    void SetXP(int32_t value);
    void SetCoins(int32_t value);
    /// Shows the boost icon when `flag` is true and hides it otherwise; the caption says the same.
    void SetBoost(bool flag);
    void Display(bool flag);
    /// Shows or hides the panel by the loaded scene's name.
    void OnLevelLoaded(engine::Scene& scene, engine::LoadMode mode);
    /// True when the panel is hidden on a scene of this name.
    static bool HiddenOn(std::string_view sceneName);

    void OnCreate() override;
    void OnFirstTick() override;
    void OnDestroy() override;

private:
    bool m_duplicate = false;
    int m_LoadedHandler = 0;
    int m_CoinsHandler = 0;
    int m_XPHandler = 0;
    int m_BoostHandler = 0;
};

} // namespace game
