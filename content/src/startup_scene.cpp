// The start-up scene "Boot": the long-lived singletons of the game (director, light keeper,
// character and arena catalogues, inventory, HUD, sound manager) and a loader that opens the main
// menu once their first ticks have run.
#include "content/app_scenes.h"
#include "content/sounds.h"

#include "content/arenas.h"
#include "content/fighters.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/render/color.h"
#include "engine/services/timed_rewards.h"
#include "engine/ui/ui.h"
#include "game/app/game.h"
#include "game/app/hud_controller.h"
#include "game/app/light_keeper.h"
#include "game/app/sound_manager.h"
#include "game/app/standalone_game.h"
#include "game/progression/characters.h"
#include "game/progression/inventory.h"
#include "game/progression/playgrounds.h"
#include "game/progression/timed_reward_hook.h"
#include "game/ui/gain_pop.h"

namespace content {

namespace ui = engine::ui;

namespace {

/// Opens the main menu at the end of the first frame, after every singleton's first tick.
class StartupLoader : public engine::Component {
public:
    void OnFirstTick() override { GetEngine().Scenes().Load(game::Game::MAIN_SCENE); }
};

void BuildCharacters(engine::Engine& engine) {
    auto& c = engine.CreateObject("Characters").AddComponent<game::Characters>();
    std::vector<std::string>* sets[] = {&c.Bear,  &c.Bull, &c.Bunny, &c.Ginger, &c.Gorilla,
                                        &c.Kitty, &c.Leo,  &c.Puppy, &c.Ronny};
    for (size_t id = 0; id < kCharacterCount; ++id)
        for (std::string_view path : kFighterTemplates[id])
            sets[id]->emplace_back(path);
}

void BuildPlaygrounds(engine::Engine& engine) {
    auto& p = engine.CreateObject("Playgrounds").AddComponent<game::Playgrounds>();
    for (const ArenaInfo& arena : kArenas) {
        p.templates.emplace_back(arena.preview);
        p.materials.push_back(engine::render::Rgba(arena.previewColor));
        p.materialsDark.push_back(engine::render::Rgba(arena.previewDarkColor));
    }
}

/// A label with a picture before it, pinned to the top left of the panel, and its gain pop.
ui::Text& Counter(engine::Engine& engine, engine::SceneObject& panel, const char* name, float y,
                  ui::Shape icon, ui::Color tint, game::GainPop::Kind kind) {
    // On a dark plate, so the counter reads over a bright sky or sea.
    engine::SceneObject& row = engine.CreateObject(name, &panel);
    row.AddComponent<ui::RectTransform>().Place({0.0f, 0.0f}, {20.0f, y}, {200.0f, 56.0f});
    auto& plate = row.AddComponent<ui::Image>();
    plate.SetPicture(ui::Picture::Rounded(0.5f));
    plate.color = ui::ColorFromBytes(22, 36, 84, 170);
    plate.raycastTarget = false;
    engine::SceneObject& picture = engine.CreateObject("Icon", &row);
    picture.AddComponent<ui::RectTransform>().Place({0.0f, 0.5f}, {6.0f, 0.0f}, {44.0f, 44.0f});
    auto& image = picture.AddComponent<ui::Image>();
    image.SetPicture(ui::Picture::Icon(icon, name));
    image.color = tint;
    engine::SceneObject& label = engine.CreateObject("Value", &row);
    label.AddComponent<ui::RectTransform>().Stretch(60.0f, 0.0f, 10.0f, 0.0f);
    auto& text = label.AddComponent<ui::Text>();
    text.alignment = ui::TextAlign::MiddleLeft;
    text.SetFontSize(40.0f);
    text.outlineWidth = 2.5f;
    // The "+25" of a gain, just after the value's digits.
    engine::SceneObject& gain = engine.CreateObject("Gain", &row);
    gain.AddComponent<ui::RectTransform>().Place({0.0f, 0.5f}, {210.0f, 0.0f}, {150.0f, 50.0f});
    auto& gainText = gain.AddComponent<ui::Text>();
    gainText.alignment = ui::TextAlign::MiddleLeft;
    gainText.SetFontSize(34.0f);
    gainText.color = tint;
    gainText.outlineWidth = 2.5f;
    auto& pop = gain.AddComponent<game::GainPop>();
    pop.kind = kind;
    pop.value = &text;
    return text;
}

void BuildHud(engine::Engine& engine) {
    engine::SceneObject& root = engine.CreateObject("HUD");
    auto& canvas = root.AddComponent<ui::Canvas>();
    canvas.sortOrder = 10;
    canvas.scaleMode = ui::CanvasScaleMode::FitReference;
    auto& hud = root.AddComponent<game::HudController>();
    engine::SceneObject& panel = engine.CreateObject("HudHolder", &root);
    panel.AddComponent<ui::RectTransform>().Stretch();
    hud.hudHolder = &panel;
    hud.coins = &Counter(engine, panel, "Coins", 20.0f, ui::Shape::Coin, ui::ColorFromBytes(255, 205, 60),
                         game::GainPop::Kind::Coins);
    hud.xp = &Counter(engine, panel, "XP", 84.0f, ui::Shape::Star, ui::ColorFromBytes(120, 220, 255),
                      game::GainPop::Kind::XP);

    // The boost slot: a grey ring saying "NO BOOST" when empty, the rocket icon over it and
    // "BOOST READY" under it when a boost is owned.
    engine::SceneObject& slot = engine.CreateObject("Boost", &panel);
    slot.AddComponent<ui::RectTransform>().Place({1.0f, 0.0f}, {-24.0f, 20.0f}, {72.0f, 72.0f});
    engine::SceneObject& off = engine.CreateObject("BoostInactive", &slot);
    off.AddComponent<ui::RectTransform>().Stretch();
    auto& ring = off.AddComponent<ui::Image>();
    ring.SetPicture(ui::Picture::Icon(ui::Shape::Ring, "boost slot"));
    ring.color = ui::Color(1.0f, 1.0f, 1.0f, 0.45f);
    // Says what the ring is for: boosts are bought in the store.
    engine::SceneObject& caption = engine.CreateObject("Caption", &off);
    // Under the ring, held to the screen's edge on the right.
    caption.AddComponent<ui::RectTransform>().Place({1.0f, 1.0f}, {0.0f, 32.0f}, {150.0f, 32.0f});
    auto& captionText = caption.AddComponent<ui::Text>();
    captionText.SetText(game::HudController::kNoBoost);
    captionText.SetFontSize(26.0f);
    captionText.fitWidth = true;
    captionText.alignment = ui::TextAlign::MiddleRight;
    captionText.color = ui::Color(1.0f, 1.0f, 1.0f, 0.8f);
    captionText.outlineWidth = 2.0f;
    engine::SceneObject& on = engine.CreateObject("BoostActive", &slot);
    on.AddComponent<ui::RectTransform>().Stretch(10.0f, 10.0f, 10.0f, 10.0f);
    auto& rocket = on.AddComponent<ui::Image>();
    rocket.SetPicture(ui::Picture::Icon(ui::Shape::Play, "boost"));
    rocket.color = ui::ColorFromBytes(255, 120, 60);
    on.SetActive(false);
    hud.boostActive = &on;
    hud.boostInactive = &off;
    hud.boostCaption = &captionText;
}

/// The keeper holds no light of its own here: the renderer lights a frame with the first light it
/// finds, persistent objects first, so a kept light would replace each arena's own sun and palette.
void BuildLightKeeper(engine::Engine& engine) {
    engine.CreateObject("LightKeeper").AddComponent<game::LightKeeper>();
}

/// The sound manager over the synthesised clips of the audio system (none without one: silent).
void BuildSoundManager(engine::Engine& engine) {
    namespace audio = engine::audio;
    engine::SceneObject& root = engine.CreateObject("SoundManager");
    auto& sound = root.AddComponent<game::SoundManager>();
    sound.efxSource = &engine.CreateObject("Effects", &root).AddComponent<audio::AudioSource>();
    sound.musicSource = &engine.CreateObject("Music", &root).AddComponent<audio::AudioSource>();
    auto group = [&engine](const char* name) {
        game::SoundManager::Clips clips;
        if (const audio::AudioClip* clip = audio::FindClip(engine, name))
            clips.push_back(clip);
        return clips;
    };
    sound.menuClips = group(sounds::kMenuMusic);
    sound.ambientClips = group(sounds::kMatchAmbience);
    sound.splashClips = group(sounds::kSplash);
    sound.victoryClips = group(sounds::kVictory);
    sound.uiClips = group(sounds::kUiClick);
    sound.bump = audio::FindClip(engine, sounds::kBump);
}

} // namespace

void BuildSingletons(engine::Engine& engine, bool standalone) {
    // Creation order is first-tick order: the director applies its start values before the
    // inventory loads the stored settings (the inventory also makes sure of it itself).
    engine::SceneObject& director = engine.CreateObject("Game");
    if (standalone)
        director.AddComponent<game::StandaloneGame>();
    else
        director.AddComponent<game::Game>();
    BuildLightKeeper(engine);
    BuildCharacters(engine);
    BuildPlaygrounds(engine);
    BuildSoundManager(engine);
    BuildHud(engine);
    engine::SceneObject& inventory = engine.CreateObject("Inventory");
    inventory.AddComponent<game::Inventory>();
    // The timed rewards ride on the inventory's object, which lives as long as the app.
    auto& rewards = inventory.AddComponent<engine::rewards::TimedRewards>();
    rewards.rewards = {{"coins", 25, "ui/coins"}, {"coins", 50, "ui/coin-stack"}, {"coins", 100, "ui/chest"}};
    inventory.AddComponent<game::TimedRewardHook>();
    inventory.AddComponent<game::RewardClaimed>();
}

void RegisterStartupScene(engine::Engine& engine) {
    sounds::RegisterSounds(engine); // what the sound manager plays
    engine.Scenes().Register(game::kStartupScene, [](engine::Engine& e, engine::Scene&) {
        BuildSingletons(e);
        e.CreateObject("StartupLoader").AddComponent<StartupLoader>();
    });
}

} // namespace content
