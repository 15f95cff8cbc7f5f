// The layout check (see layout_check.h).
#include "game/tools/layout_check.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_audit.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_system.h"
#include "game/app/game.h"
#include "game/base/config.h"
#include "game/bots/bot_controller.h"
#include "game/bots/bot_tuning.h"
#include "game/bots/player_names.h"
#include "game/match/match.h"
#include "game/match/net_rules.h"
#include "game/match/scene_controller.h"
#include "game/net/friends_lobby.h"
#include "game/progression/characters.h"
#include "game/progression/inventory.h"
#include "game/tools/headless_runner.h"
#include "game/ui/lobby_stands.h"
#include "game/ui/main_menu.h"
#include "game/ui/nick_prompt.h"
#include "game/ui/pause_menu.h"
#include "game/ui/ui_tuning.h"

#include <cmath>
#include <cstdio>
#include <ostream>

namespace game {

namespace {

/// The menu screens, opened as the director opens them (by scene name).
constexpr const char* kMenuScreens[] = {
    Game::MAIN_SCENE, Game::SHOP_SCREEN,        Game::CHARACTER_SCREEN,  Game::PLAYGROUND_SCREEN,
    Game::OPTIONS,    Game::NOCONNECTION_SCENE, Game::SEARCHING_PLAYERS, match::kFriendsLobbyScene,
};

/// A long name of wide letters, as a player may type it: the end screens must hold it.
constexpr const char* kWideNick = "WWWWWWWWWWWWWWWW";

// --- name labels of a crowded spawn ----------------------------------------------------------------

/// The match's name labels as a room shows them (a single-player match builds none), with every
/// fighter named with wide letters.
void ShowNameLabels(engine::Engine& engine, SceneController& referee) {
    PlayerNames* names = engine.FindObjectOfType<PlayerNames>();
    if (!names)
        return;
    if (!names->isInitialized) {
        names->sceneController = &referee;
        names->Initialize(bot_tuning::kLabelCopies);
    }
    if (Match* match = Match::Of(engine))
        for (const RosterEntry& entry : referee.AllWarriors())
            if (engine::SceneObject* fighter = entry.fighter.Get(); fighter && !entry.own)
                match->Fighters().SetNickname(*fighter, "MMMMMMMMMMMM" + std::to_string(entry.kills));
}

/// Every fighter a step from the island's centre, at rest: their labels all want one place. The
/// match time stands still meanwhile, so nobody is bumped away.
void CrowdTheSpawn(engine::Engine& engine, SceneController& referee) {
    engine.GetTime().SetTimeScale(0.0f);
    int i = 0;
    for (const RosterEntry& entry : referee.AllWarriors())
        if (engine::SceneObject* fighter = entry.fighter.Get()) {
            const float a = 1.25f * float(i++);
            fighter->SetPosition({1.6f * std::cos(a), fighter->Position().y, 1.6f * std::sin(a)});
            if (auto* body = fighter->GetComponent<engine::physics::RigidBody>())
                body->SetVelocity(engine::Vec3(0.0f));
        }
    ShowNameLabels(engine, referee);
}

/// Name labels that cover each other, a blocker (the hint, the pause card, ...) or the screen's
/// edge, each pair or label once.
int CountLabelOverlaps(engine::Engine& engine, engine::Vec2 screen) {
    const PlayerNames* names = engine.FindObjectOfType<PlayerNames>();
    if (!names)
        return 0;
    const std::vector<engine::ui::Rect> labels = names->ShownLabelBoxes();
    const std::vector<engine::ui::Rect> blocked = names->BlockedBoxes();
    int count = 0;
    for (size_t a = 0; a < labels.size(); ++a) {
        for (size_t b = a + 1; b < labels.size(); ++b)
            count += engine::ui::BoxesOverlap(labels[a], labels[b]);
        for (const engine::ui::Rect& other : blocked)
            count += engine::ui::BoxesOverlap(labels[a], other);
        const engine::ui::Rect& box = labels[a];
        count += box.min.x < 0.0f || box.min.y < 0.0f || box.max.x > screen.x || box.max.y > screen.y;
    }
    return count;
}

// --- small text and small targets at phone sizes ------------------------------------------------

// What a thumb and an eye need on a phone, in CSS pixels (the UI's screen pixels): the height of
// a capital letter (the UI font's caps are 0.73 of its size) and a tap target's sides.
constexpr float kMinCapHeight = 9.0f;
constexpr float kCapShare = 0.73f;
constexpr float kMinTarget = 44.0f;

/// Visits every active object under the active canvases with its resolved layout.
template <typename Visit> void EachLaidOut(const engine::ui::UiSystem& ui, Visit&& visit) {
    const auto walk = [&](const auto& self, const engine::SceneObject& o,
                          const engine::ui::Layout& layout) -> void {
        visit(o, layout);
        for (size_t i = 0; i < o.ChildCount(); ++i) {
            const engine::SceneObject& child = *o.Child(i);
            if (child.ActiveInHierarchy())
                self(self, child,
                     engine::ui::LayoutChild(layout, child.GetComponent<engine::ui::RectTransform>(), child));
        }
    };
    for (engine::ui::Canvas* canvas : ui.Canvases())
        if (canvas->Object().ActiveInHierarchy())
            walk(walk, canvas->Object(), engine::ui::ResolveLayout(canvas->Object()));
}

/// Texts (labels, a field's text and count) whose capitals stand under kMinCapHeight; their names.
std::vector<std::string> SmallTexts(const engine::ui::UiSystem& ui) {
    std::vector<std::string> small;
    EachLaidOut(ui, [&](const engine::SceneObject& o, const engine::ui::Layout& layout) {
        const float scale = layout.canvasScale * layout.scale.y;
        const float width = layout.ScreenRect().Width() / std::max(scale, 1e-4f);
        const std::string name = o.Parent() ? o.Parent()->Name() + "/" + o.Name() : o.Name();
        const auto check = [&](float size, const char* what) {
            if (size * kCapShare < kMinCapHeight)
                small.push_back(name + what);
        };
        if (const auto* t = o.GetComponent<engine::ui::Text>();
            t && t->IsActiveAndEnabled() && !t->text.empty() && t->color.a > 0.05f)
            check(t->FittedFontSize(width) * scale, "");
        // A field's text at its smallest fit, and its count.
        if (const auto* f = o.GetComponent<engine::ui::InputField>(); f && f->IsActiveAndEnabled()) {
            check(f->fontSize * scale * f->minFitScale, "");
            if (f->showCount && f->characterLimit > 0)
                check(f->fontSize * scale * f->countScale, "(count)");
        }
    });
    return small;
}

/// Widgets that take a tap in a rectangle under kMinTarget either way; their names.
std::vector<std::string> SmallTargets(const engine::ui::UiSystem& ui) {
    std::vector<std::string> small;
    EachLaidOut(ui, [&](const engine::SceneObject& o, const engine::ui::Layout& layout) {
        const auto* s = o.GetComponent<engine::ui::Selectable>();
        if (!s || !s->IsActiveAndEnabled() || !s->IsInteractable())
            return;
        const engine::ui::Rect r = layout.ScreenRect();
        if (r.Width() < kMinTarget - 0.5f || r.Height() < kMinTarget - 0.5f)
            small.push_back(o.Name());
    });
    return small;
}

// --- the fighters of a friends' room's lobby ---------------------------------------------------------

/// The screen boxes the stands' fighter models cover, as elements of `report`: a model that covers
/// a widget, a text, another model or the screen's edge is reported as any element would be.
void AuditModels(const LobbyStands& stands, engine::Vec2 screen, engine::ui::LayoutReport& report) {
    std::vector<engine::ui::AuditElement> models;
    for (size_t i = 0; i < stands.Shown().size(); ++i)
        if (const engine::SceneObject* model = stands.ModelOf(stands.Shown()[i].player))
            models.push_back({"Stand" + std::to_string(i) + "/Model", stands.CoveredBox(*model), model});
    for (size_t a = 0; a < models.size(); ++a) {
        const engine::ui::Rect& box = models[a].box;
        if (box.min.x < 0.0f || box.min.y < 0.0f || box.max.x > screen.x || box.max.y > screen.y)
            report.offscreen.push_back(models[a].name);
        for (size_t b = a + 1; b < models.size(); ++b)
            if (engine::ui::BoxesOverlap(box, models[b].box))
                report.overlaps.emplace_back(models[a].name, models[b].name);
        for (const engine::ui::AuditElement& element : report.elements)
            if (engine::ui::BoxesOverlap(box, element.box))
                report.overlaps.emplace_back(models[a].name, element.name);
    }
}

struct Checker {
    engine::Engine& engine;
    HeadlessRunner& runner;
    engine::ui::UiSystem& ui;
    std::ostream& out;
    int failures = 0;

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            runner.Frame();
    }

    /// Set for the match screens: the fighters are crowded again before each size.
    SceneController* crowd = nullptr;
    /// Set for a friends' room's lobby: its fighters are audited as widgets.
    LobbyStands* stands = nullptr;

    void Audit(const std::string& screen, engine::Vec2 size) {
        ui.SetScreenSize(size);
        if (crowd)
            CrowdTheSpawn(engine, *crowd);
        // Headless cameras keep their size: the menu camera takes the screen's, as a window gives it.
        if (engine::render::Camera* camera = engine::render::Camera::Main(engine))
            camera->SetPixelSize(size);
        Frames(2); // placements follow the screen's shape at the next frame
        engine::ui::LayoutReport report = engine::ui::AuditLayout(ui);
        if (stands)
            AuditModels(*stands, size, report);
        const int labelOverlaps = CountLabelOverlaps(engine, size);
        const std::vector<std::string> smallText = SmallTexts(ui);
        const std::vector<std::string> smallTargets = SmallTargets(ui);
        out << "layout " << screen << ' ' << int(size.x) << 'x' << int(size.y)
            << " overlaps=" << report.overlaps.size() << " offscreen=" << report.offscreen.size()
            << " label_overlaps=" << labelOverlaps << " small_text=" << smallText.size()
            << " small_targets=" << smallTargets.size();
        for (const auto& [a, b] : report.overlaps)
            out << " overlap:" << a << '+' << b;
        for (const std::string& name : report.offscreen)
            out << " offscreen:" << name;
        for (const std::string& name : smallText)
            out << " small_text:" << name;
        for (const std::string& name : smallTargets)
            out << " small_target:" << name;
        out << '\n';
        if (!report.overlaps.empty() || !report.offscreen.empty() || labelOverlaps > 0 ||
            !smallText.empty() || !smallTargets.empty())
            ++failures;
    }
};

// --- a friends' room's lobby ----------------------------------------------------------------------

/// The lobby of a friends' room as its leader sees it, every name long and wide: the code, the
/// longest thing SHARE shows (a LAN party's address), the state, START and LEAVE, and five
/// fighters of different builds on the stands (then two of them).
void AuditFriendsRoom(engine::Engine& engine, Checker& check, const std::vector<engine::Vec2>& sizes) {
    engine.Scenes().LoadNow(match::kFriendsLobbyScene);
    check.Frames(2);
    FriendsLobby* lobby = engine.FindObjectOfType<FriendsLobby>();
    engine::SceneObject* choose = lobby ? lobby->choosePanel.Get() : nullptr;
    engine::SceneObject* room = lobby ? lobby->lobbyPanel.Get() : nullptr;
    if (!choose || !room || !Characters::Instance)
        return;
    choose->SetActive(false);
    room->SetActive(true);
    for (const auto& [text, value] :
         {std::pair{lobby->codeText, "WWWWW"},
          std::pair{lobby->shareText, "COPIED: http://192.168.1.20:17777/?room=WWWWW"},
          std::pair{lobby->statusText, "PRESS START WHEN EVERYONE IS IN"}})
        if (engine::ui::Text* t = text.Get())
            t->SetText(value);
    if (engine::SceneObject* start = lobby->startButton.Get())
        start->SetActive(true);
    LobbyStands* stands = engine.FindObjectOfType<LobbyStands>();
    if (!stands)
        return;
    std::vector<LobbyStands::Stand> five;
    const auto& catalogue = Characters::Instance->characters;
    for (int i = 0; i < Config::PLAYERS_COUNT && !catalogue.empty(); ++i) {
        const auto& styles = catalogue[size_t(i * 2) % catalogue.size()];
        five.push_back({i + 1, kWideNick, styles.empty() ? std::string() : styles[size_t(i) % styles.size()],
                        i == 0, i == 0});
    }
    // Full, and with two players, who stand larger.
    for (const size_t count : {five.size(), size_t(2)}) {
        stands->Show({five.begin(), five.begin() + std::ptrdiff_t(std::min(count, five.size()))});
        check.Frames(120); // the models' spin in
        check.stands = stands;
        for (const engine::Vec2 size : sizes)
            check.Audit(count == 2 ? "FriendsRoomOfTwo" : "FriendsRoom", size);
        check.stands = nullptr;
    }
}

// --- the store's boosts tab ------------------------------------------------------------------------

/// The store on its boosts tab, where each item has its line of text under the price.
void AuditStoreBoosts(engine::Engine& engine, Checker& check, const std::vector<engine::Vec2>& sizes) {
    engine.Scenes().LoadNow(Game::SHOP_SCREEN);
    check.Frames(2);
    engine::SceneObject* tab = engine.FindObject("BoostTab");
    auto* toggle = tab ? tab->GetComponent<engine::ui::Toggle>() : nullptr;
    if (!toggle)
        return;
    toggle->SetIsOn(true);
    check.Frames(30); // the model swap and its spin
    for (const engine::Vec2 size : sizes)
        check.Audit("ShopBoosts", size);
}

} // namespace

std::vector<engine::Vec2> DefaultLayoutSizes() {
    return {{360, 640},  {390, 844},  {540, 960},  {720, 1280},  {844, 390},  {800, 600},
            {1024, 768}, {1280, 720}, {1600, 500}, {1920, 1080}, {2560, 1080}};
}

bool ParseLayoutSize(const std::string& text, engine::Vec2& size) {
    int w = 0;
    int h = 0;
    char end = 0;
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &end) != 2 || w < 240 || h < 240 || w > 8192 || h > 8192)
        return false;
    size = {float(w), float(h)};
    return true;
}

int RunLayoutCheck(const std::vector<engine::Vec2>& sizes,
                   const std::function<void(engine::Engine&)>& registerContent, std::ostream& out) {
    engine::SetLogLevel(engine::LogLevel::Warning);
    engine::Engine eng;
    eng.GetRandom().Seed(1);
    SetUpHeadlessEngine(eng);
    registerContent(eng);
    HeadlessRunner runner(eng, HeadlessOptions{});
    engine::EngineScope scope(eng);
    auto* ui = eng.GetSystem<engine::ui::UiSystem>();
    if (!ui || !runner.Boot()) {
        engine::LogError("Layout check: the start-up scene did not bring up the director");
        return 1;
    }
    Checker check{eng, runner, *ui, out};
    if (Inventory* inventory = Inventory::Instance.Get())
        inventory->SetChosenPlayerNickName(kWideNick);

    for (const char* screen : kMenuScreens) {
        eng.Scenes().LoadNow(screen);
        // The searching screen stays as it first shows: no relay is asked for a room.
        if (engine::SceneObject* manager = eng.FindObject("MatchmakingManager"))
            eng.DestroyImmediate(*manager);
        check.Frames(2);
        for (const engine::Vec2 size : sizes)
            check.Audit(screen, size);
    }

    AuditStoreBoosts(eng, check, sizes);
    AuditFriendsRoom(eng, check, sizes);
    // The main menu's name prompt, as a player without a name sees it on going online.
    eng.Scenes().LoadNow(Game::MAIN_SCENE);
    check.Frames(2);
    const MainMenu* menu = eng.FindObjectOfType<MainMenu>();
    if (NickPrompt* prompt = menu ? menu->nickPrompt.Get() : nullptr) {
        // The card covers the menu (its dimmed screen takes every press): only the card is audited.
        std::vector<engine::SceneObject*> hidden;
        if (engine::SceneObject* canvas = prompt->Object().Parent())
            for (size_t i = 0; i < canvas->ChildCount(); ++i)
                if (engine::SceneObject* child = canvas->Child(i);
                    child != &prompt->Object() && child->ActiveSelf()) {
                    child->SetActive(false);
                    hidden.push_back(child);
                }
        prompt->Open();
        for (const engine::Vec2 size : sizes)
            check.Audit("NickPrompt", size);
        prompt->Close();
        for (engine::SceneObject* child : hidden)
            child->SetActive(true);
    }

    // The end screens, over a match that stands still: the player (with its long name) and a bot
    // have fallen, so their lines say so.
    ui->SetScreenSize(engine::ui::UiSystem::kDefaultScreenSize);
    engine::SceneObject* player = runner.StartMatch(0, true);
    const std::vector<SceneController*> referees = eng.FindObjectsOfType<SceneController>();
    SceneController* referee = referees.empty() ? nullptr : referees.front();
    if (!player || !referee) {
        engine::LogError("Layout check: the match did not start");
        return 1;
    }
    // The match as it is played, then with its pause panel open, with the name labels of a
    // crowded spawn.
    ShowNameLabels(eng, *referee);
    check.crowd = referee;
    for (const engine::Vec2 size : sizes)
        check.Audit("Match", size);
    if (PauseMenu* pause = eng.FindObjectOfType<PauseMenu>()) {
        pause->Open();
        for (const engine::Vec2 size : sizes)
            check.Audit("PausePanel", size);
        pause->Resume();
    }
    check.crowd = nullptr;
    eng.GetTime().SetTimeScale(1.0f);
    ui->SetScreenSize(engine::ui::UiSystem::kDefaultScreenSize);

    // Off the island's edge: they fall into the water.
    const auto overboard = [](engine::SceneObject& fighter) {
        fighter.SetPosition({60.0f, fighter.Position().y, 0.0f});
    };
    overboard(*player);
    const std::vector<BotController*> bots = eng.FindObjectsOfType<BotController>();
    if (!bots.empty())
        overboard(bots.front()->Object());
    check.Frames(100);
    eng.GetTime().SetTimeScale(0.0f);
    engine::SceneObject* screens[] = {referee->victoryScreen.Get(), referee->gameoverScreen.Get(),
                                      referee->tooLateScreen.Get()};
    for (engine::SceneObject* shown : screens) {
        if (!shown)
            continue;
        for (engine::SceneObject* other : screens)
            if (other)
                other->SetActive(other == shown);
        check.Frames(int(ui_tuning::kBoardDelay / kHeadlessFrameTime) + 5); // the board comes up
        for (const engine::Vec2 size : sizes)
            check.Audit(shown->Name(), size);
    }
    eng.GetTime().SetTimeScale(1.0f);
    eng.Shutdown();
    return check.failures == 0 ? 0 : 1;
}

} // namespace game
