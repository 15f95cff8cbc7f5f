// Fighter stats: kills, death, growth of the killer, the crown.
#include "game/match/stats.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/particles.h"
#include "game/app/game.h"
#include "game/base/config.h"
#include "game/match/bump.h"
#include "game/match/character.h"
#include "game/match/match.h"
#include "game/match/match_services.h"
#include "game/match/net_rules.h"
#include "game/match/player_kills.h"
#include "game/match/scene_controller.h"
#include "game/progression/inventory.h"

namespace game {

// One fighter's kills and death are kept here and passed on to the roster, the bump, the kill
// label and the rewards. A death runs from SetDead through NotifyKiller into AddKill on the
// killer's Stats, while TakeHostKills sets the total from the host's number instead. Victory and
// GameOver hand the end of the match to the referee, and call Initialize themselves if the first
// tick has not done so yet.
void Stats::OnFirstTick() {
    Initialize();
    if (!isBot) {
        for (PlayerKills* label : GetEngine().FindObjectsOfType<PlayerKills>()) {
            if (label->IsActiveAndEnabled()) {
                playerKills = label;
                break;
            }
        }
    }
}

void Stats::Initialize() {
    if (engine::SceneObject* holder = GetEngine().FindObject(Game::kSceneObjectName))
        sceneController = holder->GetComponent<SceneController>();
    bump = Object().GetComponent<Bump>();
    character = Object().GetComponent<Character>();
    isInitialized = true;
}

void Stats::AddKill(engine::SceneObject* /*killed*/, float killedSize, int killedKills) {
    // A dead fighter is credited with nothing: if two knock each other out, the one marked dead
    // first gets no kill for the other's fall.
    if (_isDead)
        return;
    ++kills;
    Bump* b = bump.Get();
    if (b)
        b->SetSize(killedSize);
    // Written after SetSize so that the roster takes the size this kill has just changed.
    if (Roster* fighters = Fighters())
        fighters->SetKills(Object(), kills, b ? b->Size() : match_tuning::kStartSize);
    if (Character* c = character.Get())
        c->SetSize(killedKills);
    if (isBot || !playerKills)
        return;
    // Only a kill by this game's own fighter shows on its kill label and pays its XP (a room's
    // host credits the kills and the players' games hear of them: TakeHostKills).
    if (!match::IsOwnFighter(Object()))
        return;
    playerKills->Display(kills);
    if (Inventory* rewards = m_Match ? m_Match->Rewards() : Inventory::Instance.Get())
        rewards->AddXP(Config::XP_ON_KILL);
}

void Stats::TakeHostKills(int hostKills) {
    // A repeated total changes nothing, so hearing the same number twice pays no XP twice.
    if (hostKills < 0 || hostKills == kills)
        return;
    // Going from 2 to 5 gives 3: the label shows "+5" and XP is paid three times. Going from 5 to
    // 3 gives -2: the count and the roster are corrected, but nothing is shown or paid.
    const int gained = hostKills - kills;
    kills = hostKills;
    Roster* fighters = Fighters();
    const RosterEntry* entry = fighters ? fighters->Find(Object()) : nullptr;
    // SetKills writes kills and size together, so the entry's present size is handed back to keep
    // it unchanged.
    if (entry)
        fighters->SetKills(Object(), hostKills, entry->size);
    if (gained <= 0 || isBot || !match::IsOwnFighter(Object()))
        return;
    if (playerKills)
        playerKills->Display(hostKills);
    if (Inventory* rewards = m_Match ? m_Match->Rewards() : Inventory::Instance.Get())
        rewards->AddXP(Config::XP_ON_KILL * gained);
}

Roster* Stats::Fighters() {
    if (!m_Match)
        m_Match = Match::Of(GetEngine());
    return m_Match ? &m_Match->Fighters() : nullptr;
}

void Stats::SetDead(bool value) {
    _isDead = value;
    // The roster is told before the killer is credited, so whoever listens to the kill already
    // finds this fighter's new state there.
    if (Roster* fighters = Fighters())
        fighters->SetAlive(Object(), !value);
    PlayAnim("dead");
    NotifyKiller();
}

void Stats::NotifyKiller() {
    // A death can come before Initialize has filled bump, so the component is then looked up
    // directly.
    Bump* b = bump ? bump.Get() : Object().GetComponent<Bump>();
    if (!b)
        return;
    // The kill goes to the last enemy this fighter collided with; without one, nobody is credited.
    engine::SceneObject* killer = b->LastCollidedEnemy();
    if (!killer)
        return;
    if (Stats* killerStats = killer->GetComponent<Stats>())
        killerStats->AddKill(&Object(), b->Size(), kills);
}

void Stats::Victory(bool showLabel) {
    if (!isInitialized)
        Initialize();
    // The crown and the animation are for every winner, bots included; showLabel matters only to
    // the referee.
    VictoryCrown();
    PlayAnim("win");
    if (SceneController* referee = sceneController.Get())
        referee->Victory(showLabel);
}

void Stats::Victory() {
    engine::LogError(Describe() + " Victory() not implemented");
}

void Stats::GameOver() {
    if (!isInitialized)
        Initialize();
    // A bot's fall must not bring up the game-over screen, so it never reaches the referee.
    if (isBot)
        return;
    if (SceneController* referee = sceneController.Get())
        referee->GameOver();
}

void Stats::VictoryCrown() {
    // A fighter wears one crown at most, however often Victory is called.
    if (victoryCrown)
        return;
    engine::Engine& eng = GetEngine();
    victoryCrownTemplate = kCrownTemplate;
    engine::SceneObject* crown = eng.Instantiate(victoryCrownTemplate);
    if (!crown)
        return;
    victoryCrown = crown;
    engine::SceneObject* parent = GetChildSceneObject(Object(), kHeadBone);
    // A model without an active head bone of that name carries the crown on the fighter's own
    // object.
    if (!parent)
        parent = &Object();
    crown->SetParent(parent, false);
    // Set after the parent, so these values count from the bone and not from the world.
    crown->SetLocalPosition(engine::Vec3(0.0f));
    crown->SetLocalScale(engine::Vec3(1.0f));
    crown->SetLocalEulerAngles(engine::Vec3(0.0f, 0.0f, 90.0f));
    crownEffect = crown->GetComponentInChildren<engine::render::ParticleSystem>(true);
    if (crownEffect)
        crownEffect->Play();
}

void Stats::PlayAnim(std::string_view trigger) {
    match::SetAnimTrigger(Object(), trigger);
}

engine::SceneObject* Stats::GetChildSceneObject(engine::SceneObject& from, std::string_view withName) {
    // The search starts with the object itself and goes depth first, so the first active match
    // wins; an inactive object is passed over even if its name fits.
    if (from.ActiveInHierarchy() && from.Name() == withName)
        return &from;
    for (size_t i = 0; i < from.ChildCount(); ++i)
        if (engine::SceneObject* found = GetChildSceneObject(*from.Child(i), withName))
            return found;
    return nullptr;
}

} // namespace game
