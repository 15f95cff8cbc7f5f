// The menu scene "Options": switches for music, sound effects, vibrations and adverts, and the
// back button.
#include "menu_kit.h"
#include "menu_scenes.h"

#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "game/app/game.h"
#include "game/ui/ad_interstitial.h"
#include "game/ui/options_canvas.h"
#include "game/ui/toggle_button.h"

namespace content::menus {

namespace ui = engine::ui;
using engine::SceneObject;

namespace {

/// One row: the setting's name and its switch; the buttons are named <name>On and <name>Off.
game::ToggleButton& Row(engine::Engine& e, SceneObject& panel, const std::string& name,
                        const std::string& label, const char* callback, SceneObject& listener, int index) {
    // Rows are 104 units tall and 20 apart. Index 3 covers 408 to 512 of the 540 unit panel; a
    // fifth row would start at 532 and run out of it, so the panel would have to grow.
    const float y = 36.0f + float(index) * 124.0f;
    SceneObject& row = Placed(e, panel, name + "Row", At(0.5f, 0.0f, 0.0f, y, 600.0f, 104.0f));
    AddPanel(row, ui::Color(1.0f, 1.0f, 1.0f, 0.12f), 0.4f);
    SceneObject& caption = e.CreateObject("Caption", &row);
    // The right inset of 260 keeps the caption off the switch, which takes 210 units plus its
    // margin of 14.
    caption.AddComponent<ui::RectTransform>().Stretch(28.0f, 0.0f, 260.0f, 0.0f);
    AddText(caption, label, 44.0f).alignment = ui::TextAlign::MiddleLeft;

    SceneObject& holderArea = e.CreateObject(name + "Switch", &row);
    holderArea.AddComponent<ui::RectTransform>().Place({1.0f, 0.5f}, {-14.0f, 0.0f}, {210.0f, 92.0f});
    auto& toggle = holderArea.AddComponent<game::ToggleButton>();
    // Both holders fill the same area, so the ON and OFF buttons lie exactly on top of each other
    // and one has to be hidden for the other to read properly.
    SceneObject& onHolder = Filled(e, holderArea, "OnHolder");
    SceneObject& on = Filled(e, onHolder, name + "On");
    toggle.on = &MakeButton(e, on, "ON", palette::kLeaf, 40.0f, ui::Shape::Check);
    SceneObject& offHolder = Filled(e, holderArea, "OffHolder");
    SceneObject& off = Filled(e, offHolder, name + "Off");
    toggle.off = &MakeButton(e, off, "OFF", ui::ColorFromBytes(150, 156, 176), 40.0f, ui::Shape::Cross);
    // The callback is passed as text, so the compiler does not notice a misspelt name.
    toggle.callback = callback;
    toggle.listener = &listener;
    return toggle;
}

void BuildOptions(engine::Engine& e) {
    MakeStage(e, engine::Vec3(0.0f, -3.0f, 0.0f), 6.0f, 20.0f, 2.0f, false);
    SceneObject& canvas = MakeCanvas(e, "OptionsCanvas");
    // Both settings components sit on the canvas because the rows name the canvas as their
    // listener. Moving one elsewhere means changing the listener of its rows too.
    auto& options = canvas.AddComponent<game::OptionsCanvas>();
    auto& ads = canvas.AddComponent<game::AdsSetting>();
    MakeTitle(e, canvas, "OPTIONS");
    SceneObject& panel = Placed(e, canvas, "Panel", At(0.5f, 0.5f, 0.0f, 40.0f, 660.0f, 540.0f),
                                At(0.5f, 0.5f, 0.0f, 30.0f, 660.0f, 540.0f));
    AddPanel(panel, palette::kPanel, 0.12f);
    options.music = &Row(e, panel, "Music", "MUSIC", "MusicToggleOnChange", canvas, 0);
    options.sound = &Row(e, panel, "Sound", "SOUND", "SoundToggleOnChange", canvas, 1);
    options.vibrations = &Row(e, panel, "Vibrations", "VIBRATIONS", "VibrationsToggleOnChange", canvas, 2);
    // This switch belongs to the adverts component, unlike the three above it.
    ads.toggle = &Row(e, panel, "Ads", "ADVERTS", "AdsToggleOnChange", canvas, 3);
    MakeBackButton(e, canvas);
}

} // namespace

void RegisterOptionsScene(engine::Engine& engine) {
    engine.Scenes().Register(game::Game::OPTIONS, [](engine::Engine& e, engine::Scene&) { BuildOptions(e); });
}

} // namespace content::menus
