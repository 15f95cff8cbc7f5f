// A fighter's kill count and death flag: credits the killer when the fighter dies, makes the
// killer grow, puts the victory crown on the winner and links the fighter to the referee.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/match/istats.h"
#include "game/match/roster.h"

#include <string>
#include <string_view>

namespace engine::render {
class ParticleSystem;
}

namespace game {

class Bump;
class Character;
class Match;
class PlayerKills;
class SceneController;

class Stats : public engine::Component, public IStats {
public:
    static constexpr const char* kCrownTemplate = "VictoryCrown";
    static constexpr const char* kHeadBone = "LK Head";

    bool isBot = false;
    engine::Ref<SceneController> sceneController;
    std::string victoryCrownTemplate;
    engine::ObjectRef victoryCrown;
    engine::Ref<engine::render::ParticleSystem> crownEffect;
    bool isInitialized = false;
    int kills = 0;
    engine::Ref<Bump> bump;
    engine::Ref<Character> character;
    engine::Ref<PlayerKills> playerKills;

    bool IsDead() const { return _isDead; }

    void OnFirstTick() override;
    void Initialize();
    void AddKill(engine::SceneObject* killed, float killedSize, int killedKills);
    /// In a room the host keeps every fighter's kill count: a player's game takes the count the
    /// host streams onto the roster and into `kills`, so every scoreboard agrees; a rise of its
    /// own fighter's count shows on its kill label and pays the XP of each kill.
    void TakeHostKills(int hostKills);
    void SetDead(bool value);
    void NotifyKiller();
    void Victory(bool showLabel);
    void Victory() override;
    void GameOver() override;
    void VictoryCrown();
    void PlayAnim(std::string_view trigger);
    static engine::SceneObject* GetChildSceneObject(engine::SceneObject& from, std::string_view withName);

private:
    /// The match's roster, or null in a world without a match.
    Roster* Fighters();
    engine::Ref<Match> m_Match;
    bool _isDead = false;
};

} // namespace game
