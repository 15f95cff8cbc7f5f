// The advert panel and the advert switch of the options screen.
#include "game/ui/ad_interstitial.h"

#include "engine/core/engine.h"
#include "engine/services/ads.h"
#include "engine/ui/ui.h"
#include "game/app/game.h"
#include "game/match/character.h"
#include "game/ui/toggle_button.h"

namespace game {

namespace ui = engine::ui;

// Puts the advertising service and its panel on one persistent object and keeps the two in step
// through the service's signals. Ensure gives the service two questions to ask: PlayRuns, whether
// a living fighter is in play, and ArenaShows, whether an arena or its loading screen is loaded.
// The panel builds itself hidden, then appears on shown and hides on dismissed; its close button
// asks the service to dismiss and leaves the hiding to that signal. AdsSetting copies the
// service's enabled state into a toggle and writes changes of the toggle back.
void AdInterstitial::Ensure(engine::Engine& engine) {
    if (engine::ads::AdService::Instance())
        return;
    engine::SceneObject& root = engine.CreateObject("Ads");
    engine.MarkPersistent(root);
    auto& service = root.AddComponent<engine::ads::AdService>();
    engine::Engine* eng = &engine;
    service.playInProgress = [eng] { return PlayRuns(*eng); };
    service.mustStayInView = [eng] { return ArenaShows(*eng); };
    if (engine.GetSystem<HouseAds>())
        service.SetProvider(kHouseProvider);
    // Added after the service, because OnCreate looks for the service on this same object.
    root.AddComponent<AdInterstitial>();
}

bool AdInterstitial::PlayRuns(engine::Engine& engine) {
    const engine::Scene* active = engine.Scenes().ActiveScene();
    // rfind with position 0 can match only at the start, so this is a prefix test.
    const bool inArena = active && active->Name().rfind(Game::kLevelPrefix, 0) == 0;
    const engine::SceneObject* player = Game::Instance ? Game::Instance->Player() : nullptr;
    if (!inArena || !player || !player->ActiveInHierarchy() || player->IsDestroyPending())
        return false;
    const Character* fighter = player->GetComponent<Character>();
    // A player object without a Character counts as alive.
    return !(fighter && fighter->IsDead());
}

// Looks through the loaded scenes, not just the active one, and ignores the fighter, so it stays
// true on the scoreboard after a death, when PlayRuns is already false.
bool AdInterstitial::ArenaShows(engine::Engine& engine) {
    engine::SceneManager& scenes = engine.Scenes();
    for (size_t i = 0; i < scenes.LoadedCount(); ++i)
        if (const engine::Scene* scene = scenes.LoadedAt(i)) {
            const std::string& name = scene->Name();
            if (name.rfind(Game::kLevelPrefix, 0) == 0 || name == Game::LOADING_SCENE)
                return true;
        }
    return false;
}

void AdInterstitial::OnCreate() {
    // Built before the listeners are added, so overlay is set by the time a signal arrives.
    Build();
    auto* service = Object().GetComponent<engine::ads::AdService>();
    if (!service)
        return;
    m_shown = service->shown.Add([this] {
        if (overlay)
            overlay->SetActive(true);
    });
    m_dismissed = service->dismissed.Add([this] {
        if (overlay)
            overlay->SetActive(false);
    });
}

// The listeners capture this, so they must leave the service before the panel goes; the service
// may already be gone from the object, hence the check.
void AdInterstitial::OnDestroy() {
    if (auto* service = Object().GetComponent<engine::ads::AdService>()) {
        service->shown.Remove(m_shown);
        service->dismissed.Remove(m_dismissed);
    }
}

// Canvas, dimmed backdrop and card are nested in that order, with the backdrop as overlay, so
// switching that one object shows or hides the whole advert.
void AdInterstitial::Build() {
    engine::Engine& e = GetEngine();
    engine::SceneObject& canvas = e.CreateObject("AdCanvas", &Object());
    auto& surface = canvas.AddComponent<ui::Canvas>();
    surface.sortOrder = 100;
    surface.scaleMode = ui::CanvasScaleMode::FitReference;
    engine::SceneObject& dim = e.CreateObject("AdOverlay", &canvas);
    dim.AddComponent<ui::RectTransform>().Stretch();
    dim.AddComponent<ui::Image>().color = ui::Color(0.02f, 0.04f, 0.12f, 0.82f);
    overlay = &dim;

    engine::SceneObject& card = e.CreateObject("AdCard", &dim);
    card.AddComponent<ui::RectTransform>().Place({0.5f, 0.5f}, {0.0f, 0.0f}, {620.0f, 500.0f});
    auto& face = card.AddComponent<ui::Image>();
    face.SetPicture(ui::Picture::Rounded(0.1f));
    face.color = ui::ColorFromBytes(255, 248, 228);
    face.outlineWidth = 5.0f;
    face.outlineColor = ui::ColorFromBytes(34, 40, 74);

    const auto text = [&e](engine::SceneObject& parent, const char* name, const char* value, float y,
                           float size, ui::Color color) {
        engine::SceneObject& o = e.CreateObject(name, &parent);
        // The box is 1.6 times the font size high: size 60 gives 96 units.
        o.AddComponent<ui::RectTransform>().Place({0.5f, 0.0f}, {0.0f, y}, {560.0f, size * 1.6f});
        auto& t = o.AddComponent<ui::Text>();
        t.SetText(value);
        t.SetFontSize(size);
        t.color = color;
        t.wrap = true;
    };
    text(card, "AdTag", "SPONSORED", 40.0f, 26.0f, ui::ColorFromBytes(120, 120, 140));
    text(card, "AdHeadline", "NEW STYLES!", 96.0f, 60.0f, ui::ColorFromBytes(255, 112, 102));
    text(card, "AdBody", "Ninja, zombie and clothed looks for every fighter, now in the store.", 200.0f,
         30.0f, ui::ColorFromBytes(34, 40, 74));
    engine::SceneObject& star = e.CreateObject("AdStar", &card);
    star.AddComponent<ui::RectTransform>().Place({0.5f, 0.0f}, {0.0f, 335.0f}, {130.0f, 130.0f});
    auto& starImage = star.AddComponent<ui::Image>();
    starImage.SetPicture(ui::Picture::Icon(ui::Shape::Star, "advert"));
    starImage.color = ui::ColorFromBytes(255, 196, 40);
    starImage.raycastTarget = false;

    engine::SceneObject& close = e.CreateObject(kCloseButton, &card);
    // Anchored to the card's top right corner and moved 16 units inwards on both axes.
    close.AddComponent<ui::RectTransform>().Place({1.0f, 0.0f}, {-16.0f, 16.0f}, {84.0f, 84.0f});
    auto& closeFace = close.AddComponent<ui::Image>();
    closeFace.SetPicture(ui::Picture::Icon(ui::Shape::Circle));
    closeFace.color = ui::ColorFromBytes(34, 40, 74);
    auto& button = close.AddComponent<ui::Button>();
    engine::SceneObject& cross = e.CreateObject("Cross", &close);
    cross.AddComponent<ui::RectTransform>().Stretch(22.0f, 22.0f, 22.0f, 22.0f);
    auto& crossImage = cross.AddComponent<ui::Image>();
    crossImage.SetPicture(ui::Picture::Icon(ui::Shape::Cross, "close"));
    // The cross lies over the button's face and must not take the press meant for it.
    crossImage.raycastTarget = false;
    closeButton = &button;
    button.onClick.AddListener([this] {
        ButtonSfx();
        if (auto* service = Object().GetComponent<engine::ads::AdService>())
            service->Dismiss();
    });
    dim.SetActive(false);
}

void AdsSetting::OnCreate() {
    OnMessage("AdsToggleOnChange", [this](const std::any&) {
        // The service is looked up at each change, so it may be created after this component.
        if (auto* service = engine::ads::AdService::Instance(); service && toggle)
            service->SetEnabled(toggle->IsOn());
    });
}

void AdsSetting::OnFirstTick() {
    if (auto* service = engine::ads::AdService::Instance(); service && toggle)
        toggle->SetIsOn(service->Enabled());
}

} // namespace game
