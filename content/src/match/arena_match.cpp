// Builds the match objects of an arena scene.
#include "match/arena_match.h"

#include "content/app_scenes.h"
#include "content/arenas.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/app/game.h"
#include "game/base/layers.h"
#include "game/bots/bots_manager.h"
#include "game/bots/navigation_baker.h"
#include "game/bots/player_names.h"
#include "game/match/follow_target.h"
#include "game/match/player_kills.h"
#include "game/match/scene_controller.h"
#include "game/net/multiplayer_scene.h"
#include "game/net/room_departures.h"
#include "game/scenes/singleplayer_scene.h"
#include "game/ui/first_match_hint.h"
#include "game/ui/match_summary.h"
#include "game/ui/orientation_layout.h"
#include "game/ui/own_fighter_marker.h"
#include "game/ui/room_notices.h"
#include "match/end_banners.h"
#include "match/island_floor.h"
#include "match/kill_pop.h"
#include "match/match_tuning.h"
#include "match/pause_panel.h"
#include "match/pyrofuze_creature.h"

#include <cmath>
#include <string>

namespace content::match {

namespace {

namespace ui = engine::ui;

/// Waypoints of the arena ("Waypoints"/"Waypoint<i>"); a ring of six when the arena has fewer
/// than four.
std::vector<engine::ObjectRef> CollectWaypoints(engine::Engine& engine, engine::SceneObject& root,
                                                const ArenaInfo& arena) {
    std::vector<engine::ObjectRef> points;
    if (engine::SceneObject* holder = engine.FindObject("Waypoints"))
        for (size_t i = 0; i < holder->ChildCount(); ++i)
            points.emplace_back(holder->Child(i));
    if (points.size() >= 4) {
        // Patrols cross the middle: the waypoints after the four spawn points are drawn in toward
        // the centre, so two bots walking their rounds keep meeting there.
        for (size_t i = 4; i < points.size(); ++i) {
            engine::SceneObject* p = points[i].Get();
            const engine::Vec3 local = p->LocalPosition();
            const float r = std::sqrt(local.x * local.x + local.z * local.z);
            if (r > kInnerWaypointRadius)
                p->SetLocalPosition(
                    {local.x * kInnerWaypointRadius / r, local.y, local.z * kInnerWaypointRadius / r});
        }
        return points;
    }
    points.clear();
    engine::SceneObject& holder = engine.CreateObject("Waypoints", &root);
    const float r = arena.radius * 0.55f;
    for (int i = 0; i < 6; ++i) {
        const float a = static_cast<float>(i) * 6.2831853f / 6.0f;
        engine::SceneObject& p = engine.CreateObject("Waypoint" + std::to_string(i), &holder);
        p.SetPosition({r * std::sin(a), 0.0f, r * std::cos(a)});
        points.emplace_back(p);
    }
    return points;
}

void AddWaterCollider(engine::Engine& engine, engine::SceneObject& root, const ArenaInfo& arena) {
    engine::SceneObject* water = nullptr;
    engine.ForEachObject([&](engine::SceneObject& o) {
        if (!water && o.Layer() == game::kWaterLayer)
            water = &o;
    });
    if (!water) {
        water = &engine.CreateObject("Water", &root);
        water->SetLayer(game::kWaterLayer);
        water->SetPosition({0.0f, -arena.waterDepth, 0.0f});
    }
    if (water->GetComponent<engine::Collider>())
        return;
    // A wide slab whose top is the water surface: whoever falls in touches it at once.
    engine::SceneObject& slab = engine.CreateObject("WaterVolume", water);
    slab.SetLayer(game::kWaterLayer);
    slab.SetLocalPosition({0.0f, -1.0f, 0.0f});
    const engine::Vec3 s = water->LossyScale();
    slab.SetLocalScale({1.0f / s.x, 1.0f / s.y, 1.0f / s.z});
    slab.AddComponent<engine::physics::BoxCollider>(engine::Vec3(400.0f, 2.0f, 400.0f));
}

engine::SceneObject& Panel(engine::Engine& engine, engine::SceneObject& canvas, const char* name,
                           const char* title, ui::Color tint, game::SceneController& referee, bool leave) {
    engine::SceneObject& screen = engine.CreateObject(name, &canvas);
    screen.AddComponent<ui::RectTransform>().Stretch();
    screen.AddComponent<ui::Image>().color = ui::Color(0.0f, 0.0f, 0.0f, 0.35f);

    engine::SceneObject& heading = engine.CreateObject("Title", &screen);
    heading.AddComponent<ui::RectTransform>();
    // Narrow enough upright that the banners beside it stay on the screen.
    auto& headingLayout = heading.AddComponent<game::OrientationLayout>();
    headingLayout.portrait = game::Placement::At({0.5f, 0.3f}, {0.0f, 0.0f}, {520.0f, 140.0f});
    headingLayout.landscape = game::Placement::At({0.5f, 0.3f}, {0.0f, 0.0f}, {900.0f, 140.0f});
    headingLayout.Apply();
    auto& text = heading.AddComponent<ui::Text>();
    text.fitWidth = true;
    text.SetText(title);
    text.SetFontSize(110.0f);
    text.color = tint;
    text.outlineWidth = 5.0f;
    AddEndBanners(heading);

    engine::SceneObject& button = engine.CreateObject("Continue", &screen);
    button.AddComponent<ui::RectTransform>().Place({0.5f, 0.72f}, {0.0f, 0.0f}, {360.0f, 110.0f});
    button.AddComponent<ui::Image>().color = ui::ColorFromBytes(255, 196, 40);
    auto& click = button.AddComponent<ui::Button>();
    engine::Ref<game::SceneController> ref(referee);
    if (leave)
        click.onClick.AddListener([ref] {
            if (ref)
                ref->LeaveOnJoinedTooLate();
        });
    else
        click.onClick.AddListener([ref] {
            if (ref)
                ref->ContinueOnClick();
        });
    engine::SceneObject& label = engine.CreateObject("Label", &button);
    label.AddComponent<ui::RectTransform>().Stretch();
    auto& caption = label.AddComponent<ui::Text>();
    caption.SetText(leave ? "LEAVE" : "CONTINUE");
    caption.SetFontSize(52.0f);
    caption.color = ui::ColorFromBytes(60, 30, 10);

    // Online, the seconds until the menu comes by itself (empty otherwise), just under the title,
    // clear of the buttons wherever their row stands.
    engine::SceneObject& countdown = engine.CreateObject("Countdown", &heading);
    countdown.AddComponent<ui::RectTransform>().Place({0.5f, 1.0f}, {0.0f, 14.0f}, {480.0f, 44.0f});
    auto& seconds = countdown.AddComponent<ui::Text>();
    seconds.SetFontSize(36.0f);
    seconds.color = ui::ColorFromBytes(255, 248, 228);
    seconds.outlineWidth = 3.0f;
    referee.countdownTexts.emplace_back(seconds);

    screen.SetActive(false);
    return screen;
}

void AddHud(engine::Engine& engine, engine::SceneObject& root, game::SceneController& referee,
            const ArenaInfo& arena) {
    engine::SceneObject& canvas = engine.CreateObject("MatchCanvas", &root);
    auto& surface = canvas.AddComponent<ui::Canvas>();
    surface.sortOrder = 5;
    surface.scaleMode = ui::CanvasScaleMode::FitReference;

    engine::SceneObject& killLabel = AddKillLabel(canvas);
    canvas.AddComponent<game::PlayerKills>().killLabel = &killLabel;

    // The fighters' name labels: one label placed here, copied for every fighter when the pool is
    // built. They show in rooms; a single-player match leaves the pool unbuilt and the label hidden.
    engine::SceneObject& names = engine.CreateObject("PlayerNames", &canvas);
    names.AddComponent<ui::RectTransform>().Stretch();
    engine::SceneObject& nameLabel = engine.CreateObject("NameLabel", &names);
    // Centred on its point, as the pool's copies are: the label stands centred above a fighter.
    nameLabel.AddComponent<ui::RectTransform>().Place({0.5f, 0.5f}, {0.0f, 0.0f}, {320.0f, 48.0f});
    auto& nameText = nameLabel.AddComponent<ui::Text>();
    nameText.color = ui::ColorFromBytes(255, 255, 255);
    nameText.outlineWidth = 3.0f;
    nameText.fitWidth = true; // a long name of wide letters stays inside its box
    nameLabel.SetActive(false);
    auto& nameLabels = names.AddComponent<game::PlayerNames>();

    referee.victoryScreen =
        &Panel(engine, canvas, "VictoryScreen", "VICTORY!", ui::ColorFromBytes(255, 220, 60), referee, false);
    referee.gameoverScreen = &Panel(engine, canvas, "GameOverScreen", "SPLASHED!",
                                    ui::ColorFromBytes(120, 200, 255), referee, false);
    referee.tooLateScreen =
        &Panel(engine, canvas, "TooLateScreen", "TOO LATE", ui::ColorFromBytes(255, 140, 90), referee, true);
    // Online, out while the others play on: the arena stays in view until the host names the winner.
    engine::SceneObject& watching = Panel(engine, canvas, "WatchingScreen", "SPLASHED!",
                                          ui::ColorFromBytes(120, 200, 255), referee, true);
    if (auto* backdrop = watching.GetComponent<ui::Image>())
        backdrop->color = ui::Color(0.0f, 0.0f, 0.0f, 0.1f);
    // LEAVE low on the screen, where the stick was: the fighters play on in the middle.
    if (engine::SceneObject* leave = watching.FindChild("Continue"))
        leave->GetComponent<ui::RectTransform>()->Place({0.5f, 1.0f}, {0.0f, -110.0f}, {320.0f, 100.0f});
    referee.watchingScreen = &watching;
    // The newcomer's hint, over the joystick's place: two centred lines, each shrunk to fit.
    engine::SceneObject& hint = engine.CreateObject("FirstMatchHint", &canvas);
    hint.AddComponent<ui::RectTransform>().Place({0.5f, 1.0f}, {0.0f, -300.0f}, {640.0f, 100.0f});
    const auto hintLine = [&](const char* name, float top) -> ui::Text& {
        engine::SceneObject& line = engine.CreateObject(name, &hint);
        line.AddComponent<ui::RectTransform>().SetAnchors({0.0f, top}, {1.0f, top + 0.5f}).sizeDelta = {0.0f,
                                                                                                        0.0f};
        auto& text = line.AddComponent<ui::Text>();
        text.SetFontSize(34.0f);
        text.fitWidth = true;
        text.color = ui::ColorFromBytes(255, 248, 228);
        text.outlineWidth = 3.0f;
        return text;
    };
    auto& hintLogic = hint.AddComponent<game::FirstMatchHint>();
    hintLogic.controlsLine = &hintLine("Controls", 0.0f);
    hintLogic.goalLine = &hintLine("Goal", 0.5f);
    hintLogic.sea = std::string(arena.sea);

    game::AddMatchSummary(engine, referee);
    AddPausePanel(engine, canvas, referee);
    // No name label covers the hint, the pause card, the kill pop or the room's notices (added
    // below).
    nameLabels.blockers = {&hint, &killLabel};
    if (engine::SceneObject* card = canvas.FindChild("PausePanel/Card"))
        nameLabels.blockers.emplace_back(*card);
    // Nor the HUD's counters and boost slot, nor the pause button.
    if (engine::SceneObject* hud = engine.FindObject("HudHolder", true))
        for (size_t i = 0; i < hud->ChildCount(); ++i)
            nameLabels.blockers.emplace_back(*hud->Child(i));
    if (engine::SceneObject* pause = canvas.FindChild("PauseButton"))
        nameLabels.blockers.emplace_back(*pause);

    // Notices about the room, over everything else of the match screen.
    engine::SceneObject& notices = engine.CreateObject("RoomNotices", &canvas);
    notices.AddComponent<ui::RectTransform>().Place({0.5f, 0.0f}, {0.0f, 170.0f}, {620.0f, 68.0f});
    auto& noticeBacking = notices.AddComponent<ui::Image>();
    noticeBacking.SetPicture(ui::Picture::Rounded(0.4f));
    noticeBacking.color = ui::Color(0.09f, 0.11f, 0.22f, 0.7f);
    noticeBacking.raycastTarget = false;
    noticeBacking.SetEnabled(false);
    auto& noticeText = notices.AddComponent<ui::Text>();
    noticeText.SetFontSize(40.0f);
    noticeText.fitWidth = true;
    noticeText.color = ui::ColorFromBytes(255, 248, 228);
    noticeText.outlineWidth = 4.0f;
    noticeText.outlineColor = ui::ColorFromBytes(34, 40, 74);
    notices.AddComponent<game::RoomNotices>();
    nameLabels.blockers.emplace_back(notices);
    canvas.AddComponent<game::OwnFighterMarker>();
}

void AddFollowCamera(engine::Engine& engine, float islandRadius) {
    engine::render::Camera* camera = engine::render::Camera::Main(engine);
    engine::SceneObject* rig = camera ? camera->Object().Parent() : nullptr;
    if (!rig) {
        engine::LogError("Arena has no camera rig: the follow camera is missing");
        return;
    }
    auto& follow = rig->AddComponent<game::FollowTarget>();
    follow.tilt = rig->EulerAngles();
    follow.islandHalfWidth = islandRadius * 1.08f; // the rim and a little water either side
    if (const engine::SceneObject* island = engine.FindObject("Island"))
        follow.islandCenter = island->Position();
}

void AddNavigation(engine::Engine& engine, engine::SceneObject& root) {
    engine::SceneObject& nav = engine.CreateObject("Navigation", &root);
    auto& surface = nav.AddComponent<engine::nav::NavMeshSurface>();
    engine::nav::NavMeshSettings settings;
    settings.agentRadius = kNavAgentRadius;
    settings.agentHeight = kFighterHeight;
    surface.SetSettings(settings);
    // Everything static but the sea (the water's slab would be walkable) and the screens.
    surface.SetLayerMask(
        ~(engine::Layers::Bit(game::kWaterLayer) | engine::Layers::Bit(engine::Layers::kUI)));
    nav.AddComponent<game::NavigationBaker>();
}

/// Wires the match objects that need the rest of the arena (waypoints, camera rig, water) once
/// the whole scene has been built.
class MatchSceneBinder : public engine::Component {
public:
    const ArenaInfo* arena = nullptr;

    void OnCreate() override {
        engine::Engine& engine = GetEngine();
        // Everything goes under the "Scene" object, so it lives in the arena's own scene whatever
        // scene is active while the arena loads.
        engine::SceneObject& root = Object();
        if (engine::SceneObject* island = engine.FindObject("Island"))
            UseBoxAndRimFloor(*island);
        AddWaterCollider(engine, root, *arena);
        AddNavigation(engine, root);
        if (auto* bots = root.GetComponent<game::BotsManager>())
            bots->waypoints = CollectWaypoints(engine, root, *arena);
        AddFollowCamera(engine, arena->radius);
        if (auto* referee = root.GetComponent<game::SceneController>())
            AddHud(engine, root, *referee, *arena);
        if (arena->shape == IslandShape::Star)
            AddPyrofuzeCreature(engine, root, *arena);
    }
};

} // namespace

void AddMatchObjects(engine::SceneObject& holder, const ArenaInfo& arena) {
    // An arena opened directly (--scene Level3) has no start-up scene before it: it brings the
    // long-lived singletons itself (catalogues for the fighters' models, inventory, HUD, sound),
    // with the director that starts the match. In a normal run they already exist.
    if (!game::Game::Instance)
        content::BuildSingletons(holder.GetEngine(), true);
    holder.AddComponent<game::SingleplayerScene>();
    holder.AddComponent<game::MultiplayerScene>();
    holder.AddComponent<game::RoomDepartures>();
    holder.AddComponent<game::BotsManager>();
    holder.AddComponent<game::SceneController>();
    holder.AddComponent<MatchSceneBinder>().arena = &arena;
}

} // namespace content::match
