// The "Player", "Bot", "BotMP" and "Joystick" templates. A fighter's root is on the layer "Fight"
// and carries the rigid body, a ball collider, its fighter component, Bump, Stats and NickName; its
// one child is a placeholder look that the spawner or the bot hides when the real model arrives.
// The networked fighters ("Player", "BotMP") also carry a network view, the transform sync of
// their copies and the skin sync; they and the host's "MatchState" are all that may be created
// through the relay.
#include "match/match_templates.h"
#include "game/base/layers.h"

#include "engine/core/engine.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/canvas.h"
#include "engine/ui/joystick.h"
#include "game/bots/agent.h"
#include "game/bots/bot_controller.h"
#include "game/bots/bots_manager.h"
#include "game/bots/nick_name.h"
#include "game/match/bump.h"
#include "game/match/player.h"
#include "game/match/stats.h"
#include "game/net/match_state.h"
#include "game/net/player_skin.h"
#include "game/net/transform_interpolation.h"
#include "game/netview/net_session.h"
#include "game/netview/network_view.h"
#include "match/match_tuning.h"

namespace content::match {

namespace {

namespace physics = engine::physics;

/// The network view (first, so it is bound before the other parts' creation hooks), the
/// transform sync it observes and the skin sync.
void AddNetworking(engine::SceneObject& root) {
    root.AddComponent<game::net::NetworkView>();
    root.AddComponent<game::TransformInterpolation>();
    root.AddComponent<game::PlayerSkin>();
}

void AddBody(engine::SceneObject& root) {
    root.SetLayer(game::kFightLayer);
    auto& body = root.AddComponent<physics::RigidBody>(kFighterMass);
    body.SetDrag(kFighterDrag);
    body.SetAngularDrag(0.0f);
    body.SetFriction(kFighterFriction);
    body.SetBounciness(kFighterBounciness);
    // Fighters stay upright; their facing is set by the game, never by collisions.
    body.SetConstraints(physics::kFreezeRotation);
    // A ball at the feet: fighters meet on one flat floor, so a ball bumps as a capsule would,
    // and a ball against the floor's box and triangles costs a fraction of a capsule.
    auto& ball = root.AddComponent<physics::SphereCollider>(kFighterRadius);
    ball.SetCenter({0.0f, kFighterRadius, 0.0f});
    engine::SceneObject& placeholder = root.GetEngine().CreateObject("Placeholder", &root);
    placeholder.SetLayer(game::kFightLayer);
}

template <typename Fighter> void AddFighterParts(engine::SceneObject& root, Fighter& fighter, bool isBot) {
    auto& bump = root.AddComponent<game::Bump>();
    bump.isBot = isBot;
    bump.character = &fighter;
    root.AddComponent<game::Stats>().isBot = isBot;
}

void BuildPlayer(engine::SceneObject& root) {
    AddNetworking(root);
    AddBody(root);
    auto& player = root.AddComponent<game::Player>();
    AddFighterParts(root, player, false);
    // The spawner names the local player; a random nickname would replace it.
    root.AddComponent<game::NickName>().isBot = true;
}

void BuildBot(engine::SceneObject& root) {
    AddBody(root);
    auto& nav = root.AddComponent<engine::nav::NavAgent>();
    nav.SetSpeed(kAgentSpeed);
    nav.SetAcceleration(kAgentAcceleration);
    nav.SetStoppingDistance(kAgentStoppingDistance);
    nav.SetRadius(kAgentRadius);
    nav.SetHeight(kFighterHeight);
    auto& bot = root.AddComponent<game::BotController>();
    root.AddComponent<game::Agent>();
    AddFighterParts(root, bot, true);
    root.AddComponent<game::NickName>().isBot = false;
}

void BuildNetworkBot(engine::SceneObject& root) {
    AddNetworking(root);
    BuildBot(root);
}

/// The host's stream of the whole match: a network view and what it observes.
void BuildMatchState(engine::SceneObject& root) {
    root.AddComponent<game::net::NetworkView>();
    root.AddComponent<game::MatchState>();
}

void BuildJoystick(engine::SceneObject& root) {
    root.AddComponent<engine::ui::Canvas>();
    root.AddComponent<engine::ui::Joystick>();
}

} // namespace

void RegisterMatchTemplates(engine::Engine& engine) {
    engine.GetTemplates().Register("Player", BuildPlayer);
    engine.GetTemplates().Register("Bot", BuildBot);
    engine.GetTemplates().Register(game::BotsManager::kNetworkBotTemplate, BuildNetworkBot);
    auto& session = game::net::NetSession::Of(engine);
    session.RegisterTemplate("Player");
    session.RegisterTemplate(game::BotsManager::kNetworkBotTemplate);
    engine.GetTemplates().Register(game::MatchState::kTemplate, BuildMatchState);
    session.RegisterTemplate(game::MatchState::kTemplate);
    engine.GetTemplates().Register("Joystick", BuildJoystick);
}

} // namespace content::match
