// Menu widgets: the click and the haptic pulse of the options switches, opening the options, the
// tab looks, the nickname field and the home button.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/ui/input_field.h"
#include "game/app/sound_manager.h"
#include "game/ui/haptics.h"
#include "game/ui/main_menu.h"
#include "game/ui/menu_buttons.h"
#include "game/ui/options_canvas.h"
#include "game/ui/toggle_button.h"
#include "menu_world.h"

#include "engine/ui/canvas.h"
#include "game/ui/button_row.h"

#include <gtest/gtest.h>

namespace {

using namespace menutest;
using game::ui::PulseCount;
using game::ui::PulseKind;

// The clip is registered under this name and the play history is searched by it, so both sides
// have to use this one constant.
constexpr const char* kClick = "test-click";

/// A menu world with a silent audio system and a sound manager whose click is `kClick`.
struct SoundWorld : MenuWorld {
    // The audio system comes first because the scene's sound manager needs a clip that this
    // system's library holds. The closing step runs a frame with the manager in place before a
    // test loads its own scene.
    SoundWorld() {
        audio = &h.engine.AddSystem<engine::audio::AudioSystem>(engine::audio::AudioOptions{.silent = true});
        // 441 samples at 44100 per second on one channel make a 10 ms clip.
        const engine::audio::AudioClip* clip = audio->Clips().Add(
            std::make_unique<engine::audio::AudioClip>(kClick, 44100, 1, std::vector<float>(441, 0.1f)));
        // The lambda copies the clip pointer, so it doesn't depend on the constructor's local
        // variable.
        h.LoadScene("Sound", [clip](engine::Engine& e, engine::Scene&) {
            engine::SceneObject& root = e.CreateObject("SoundManager");
            auto& sound = root.AddComponent<game::SoundManager>();
            sound.efxSource = &e.CreateObject("Effects", &root).AddComponent<engine::audio::AudioSource>();
            sound.musicSource = &e.CreateObject("Music", &root).AddComponent<engine::audio::AudioSource>();
            sound.uiClips = {clip};
        });
        h.Step();
    }
    // Counts over the whole history, which is not reset between actions, so tests take the count
    // before an action and compare the difference.
    int Clicks() const {
        int n = 0;
        for (const auto& record : audio->History())
            n += record.clip == kClick;
        return n;
    }
    // Points at the system the engine holds, for reading its history; it is not owned here.
    engine::audio::AudioSystem* audio = nullptr;
};

// The parts of one built switch. The pointers refer to components of the loaded scene and stay
// null until BuildSwitch has run.
struct Switch {
    game::ToggleButton* toggle = nullptr;
    engine::ui::Button* on = nullptr;
    engine::ui::Button* off = nullptr;
};

// Each button gets a holder of its own under the switch's root, so a button may be hidden through
// its holder; tests therefore ask for ActiveInHierarchy. The callback is the name of a handler on
// the listener, here the object that carries OptionsCanvas.
Switch BuildSwitch(engine::Engine& e, engine::SceneObject& parent, const char* name, const char* callback,
                   engine::SceneObject& listener) {
    engine::SceneObject& root = e.CreateObject(name, &parent);
    Switch s;
    s.toggle = &root.AddComponent<game::ToggleButton>();
    s.on = &e.CreateObject("On", &e.CreateObject("OnHolder", &root)).AddComponent<engine::ui::Button>();
    s.off = &e.CreateObject("Off", &e.CreateObject("OffHolder", &root)).AddComponent<engine::ui::Button>();
    s.toggle->on = s.on;
    s.toggle->off = s.off;
    s.toggle->callback = callback;
    s.toggle->listener = &listener;
    return s;
}

class OptionsTest : public ::testing::Test {
protected:
    // Kept out of the fixture's set-up so that a test can change settings first and see the screen
    // open with them. The switches are wired to the canvas inside the scene builder, before the
    // step that runs its first frame.
    void Open() {
        world.h.LoadScene("Options", [this](engine::Engine& e, engine::Scene&) {
            engine::SceneObject& root = e.CreateObject("Options");
            options = &root.AddComponent<game::OptionsCanvas>();
            music = BuildSwitch(e, root, "Music", "MusicToggleOnChange", root);
            sound = BuildSwitch(e, root, "Sound", "SoundToggleOnChange", root);
            vibrations = BuildSwitch(e, root, "Vibrations", "VibrationsToggleOnChange", root);
            options->music = music.toggle;
            options->sound = sound.toggle;
            options->vibrations = vibrations.toggle;
        });
        world.h.Step();
    }
    /// Presses whichever button of the switch is shown.
    void Press(const Switch& s) { (s.toggle->IsOn() ? s.on : s.off)->Click(); }

    SoundWorld world;
    game::OptionsCanvas* options = nullptr;
    Switch music, sound, vibrations;
};

// One setting is off and two are on, so a switch that showed a neighbour's setting or a fixed
// state would fail. Both counts are taken before opening, which puts the whole start of the screen
// under the check.
TEST_F(OptionsTest, OpeningShowsTheSettingsAndNeitherClicksNorVibrates) {
    world.director().SetSoundIsOn(false);
    const int clicks = world.Clicks();
    const int pulses = PulseCount(world.h.engine, PulseKind::MediumImpact);
    Open();
    EXPECT_TRUE(music.toggle->IsOn());
    EXPECT_FALSE(sound.toggle->IsOn());
    EXPECT_TRUE(vibrations.toggle->IsOn());
    EXPECT_TRUE(music.on->Object().ActiveInHierarchy());
    EXPECT_FALSE(music.off->Object().ActiveInHierarchy());
    EXPECT_FALSE(sound.on->Object().ActiveInHierarchy());
    EXPECT_TRUE(sound.off->Object().ActiveInHierarchy());
    EXPECT_EQ(world.Clicks(), clicks);
    EXPECT_EQ(PulseCount(world.h.engine, PulseKind::MediumImpact), pulses);
    // The settings are read again because showing a state must not write back through the change
    // handlers.
    EXPECT_TRUE(world.director().MusicIsOn());
    EXPECT_FALSE(world.director().SoundIsOn());
    EXPECT_TRUE(world.director().VibrationIsOn());
}

// The first press goes to the shown on button and the second to the off button, since Press picks
// by the state at that moment. Switching sound off still has to click, so the count rises by one
// each way.
TEST_F(OptionsTest, TheSoundSwitchClicksBothWays) {
    Open();
    const int before = world.Clicks();
    Press(sound);
    EXPECT_FALSE(world.director().SoundIsOn());
    EXPECT_EQ(world.Clicks(), before + 1) << "the click sounds although sound was just switched off";
    Press(sound);
    EXPECT_TRUE(world.director().SoundIsOn());
    EXPECT_EQ(world.Clicks(), before + 2);
    EXPECT_TRUE(sound.on->Object().ActiveInHierarchy());
}

// The expected count is before + 1 after both presses: the first adds the pulse, the second adds
// none.
TEST_F(OptionsTest, SwitchingVibrationsOffPulsesOnceAndOnNotAtAll) {
    Open();
    const int before = PulseCount(world.h.engine, PulseKind::MediumImpact);
    Press(vibrations);
    EXPECT_FALSE(world.director().VibrationIsOn());
    EXPECT_EQ(PulseCount(world.h.engine, PulseKind::MediumImpact), before + 1);
    Press(vibrations);
    EXPECT_TRUE(world.director().VibrationIsOn());
    EXPECT_EQ(PulseCount(world.h.engine, PulseKind::MediumImpact), before + 1);
}

// The sound setting governs the click of the other switches too: the music setting changes while
// the click count stays put.
TEST_F(OptionsTest, WithSoundOffTheMusicSwitchIsSilentAndStopsTheMusic) {
    world.director().SetSoundIsOn(false);
    Open();
    const int before = world.Clicks();
    Press(music);
    EXPECT_FALSE(world.director().MusicIsOn());
    EXPECT_EQ(world.Clicks(), before);
}

TEST_F(OptionsTest, ASwitchWhoseListenerLacksTheHandlerOnlyLogs) {
    Open();
    // The name is replaced after the screen has opened and still takes effect, so the handler is
    // looked up when the switch changes.
    music.toggle->callback = "NoSuchHandler";
    // The capture has to exist before the press, or the message would be missed.
    engine::LogCapture log;
    Press(music);
    EXPECT_FALSE(music.toggle->IsOn()) << "the switch still flips";
    EXPECT_TRUE(world.director().MusicIsOn()) << "no setting changes";
    EXPECT_TRUE(log.Contains("NoSuchHandler"));
}

TEST(TabLookTest, TheSelectedTabIsWhiteTallAndOnTopAndOnlyAPlayersChoiceClicks) {
    SoundWorld world;
    engine::SceneObject* tabs[2] = {};
    world.h.LoadScene("Tabs", [&](engine::Engine& e, engine::Scene&) {
        engine::SceneObject& row = e.CreateObject("Tabs");
        auto& group = row.AddComponent<engine::ui::ToggleGroup>();
        tabs[0] = &BuildTab(e, row, "A", group, true);
        tabs[1] = &BuildTab(e, row, "B", group, false);
        for (engine::SceneObject* tab : tabs) {
            auto* look = tab->GetComponent<game::ToggleTabController>();
            // The listener drops the new value and passes false for both tabs, so the look has to
            // learn from elsewhere whether its tab is on. The pointer is captured by copy because
            // it is local to the loop.
            tab->GetComponent<engine::ui::Toggle>()->onValueChanged.AddListener(
                [look](bool) { look->OnValueChange(false); });
        }
    });
    // Taken before the first step, so a click made while the tabs start up would show in the
    // comparison below.
    const int before = world.Clicks();
    world.h.Step();
    const auto color = [&](int i) { return tabs[i]->GetComponent<engine::ui::Image>()->color; };
    const auto height = [&](int i) { return tabs[i]->GetComponent<engine::ui::RectTransform>()->Height(); };
    EXPECT_EQ(color(0), engine::ui::kWhite);
    EXPECT_EQ(color(1), engine::ui::ColorFromBytes(141, 141, 141));
    EXPECT_FLOAT_EQ(height(0), 120.0f);
    EXPECT_FLOAT_EQ(height(1), 100.0f);
    EXPECT_EQ(world.Clicks(), before) << "the set-up is silent";

    tabs[1]->GetComponent<engine::ui::Toggle>()->Click();
    EXPECT_EQ(color(1), engine::ui::kWhite);
    // No frame is stepped after the click, so the group's switching off of the first tab must
    // restyle it within the same call.
    EXPECT_FLOAT_EQ(height(0), 100.0f);
    // Index 1 is the last of the two siblings, the one drawn on top.
    EXPECT_EQ(tabs[1]->SiblingIndex(), 1);
    EXPECT_EQ(world.Clicks(), before + 1) << "one click for the tab that turned on, none for the other";
}

TEST(MainMenuTest, TheNicknameFieldShowsTheStoredNickAndStoresEveryEditAsItStandsAndNothingAsTheDefault) {
    MenuWorld world;
    // Stored before the menu loads, because the field takes its text from the inventory as the
    // menu starts.
    world.inventory().SetChosenPlayerNickName("PIP");
    engine::ui::InputField* field = nullptr;
    world.h.LoadScene("Main", [&](engine::Engine& e, engine::Scene&) {
        engine::SceneObject& root = e.CreateObject("Menu");
        field = &e.CreateObject("Nick", &root).AddComponent<engine::ui::InputField>();
        root.AddComponent<game::MainMenu>().nickInput = field;
    });
    world.h.Step();
    EXPECT_EQ(field->GetText(), "PIP");
    // The surrounding spaces must survive: an edit is stored untrimmed, and at once, with no step
    // in between.
    field->SetText("  Brawler ");
    EXPECT_EQ(world.inventory().ChosenPlayerNickName(), "  Brawler ");
    field->SetText("");
    EXPECT_EQ(world.inventory().ChosenPlayerNickName(), game::Inventory::kDefaultNick);
}

TEST(MainMenuTest, TheModeButtonsSetThePlayModeAndLoadTheirScreens) {
    MenuWorld world;
    // Empty scenes under the names the menu loads give the buttons somewhere to lead without
    // building the real screens.
    for (const char* scene : {"Playground", "SearchingPlayers"})
        world.h.engine.Scenes().Register(scene, [](engine::Engine&, engine::Scene&) {});
    engine::ui::Button* single = nullptr;
    engine::ui::Button* multi = nullptr;
    world.h.LoadScene("Main", [&](engine::Engine& e, engine::Scene&) {
        engine::SceneObject& root = e.CreateObject("Menu");
        single = &e.CreateObject("Single", &root).AddComponent<engine::ui::Button>();
        multi = &e.CreateObject("Multi", &root).AddComponent<engine::ui::Button>();
        auto& menu = root.AddComponent<game::MainMenu>();
        menu.singleplayerButton = single;
        menu.multiplayerButton = multi;
    });
    world.h.Step();
    single->Click();
    EXPECT_EQ(world.director().ChosenSceneMode(), "Singleplayer");
    world.h.Step(); // the screen loads 0.1 s later
    EXPECT_EQ(world.h.engine.Scenes().GetSceneByName("Playground"), nullptr);
    // A step is 0.02 s. The single step above leaves the 0.1 s delay running; these five bring the
    // total to 0.12 s, past it.
    world.h.Step(5);
    EXPECT_NE(world.h.engine.Scenes().GetSceneByName("Playground"), nullptr);

    world.h.LoadScene("Main", [&](engine::Engine& e, engine::Scene&) {
        engine::SceneObject& root = e.CreateObject("Menu");
        // The pointer is set anew because the earlier button belonged to the previous menu. The
        // single-player button stays unset, which the menu has to accept.
        multi = &e.CreateObject("Multi", &root).AddComponent<engine::ui::Button>();
        root.AddComponent<game::MainMenu>().multiplayerButton = multi;
    });
    world.h.Step();
    multi->Click();
    EXPECT_EQ(world.director().ChosenSceneMode(), "Multiplayer");
    world.h.Step(); // at once, with no screen delay
    EXPECT_NE(world.h.engine.Scenes().GetSceneByName("SearchingPlayers"), nullptr);
}

TEST(HomeButtonTest, HidesItselfInMultiplayerEachTimeItIsEnabled) {
    MenuWorld world;
    engine::SceneObject* home = nullptr;
    world.h.LoadScene("End", [&](engine::Engine& e, engine::Scene&) {
        // The button gets a parent so that the test can disable and enable it without touching the
        // button's own flag.
        home = &e.CreateObject("Home", &e.CreateObject("Screen"));
        home->AddComponent<game::HomeButton>();
    });
    world.h.Step();
    EXPECT_TRUE(home->ActiveSelf()) << "no mode yet";
    world.director().SetChosenSceneMode("Multiplayer");
    // Turning the parent off and on enables the button again while its own flag stays true, so a
    // false flag afterwards must come from the button hiding itself.
    home->Parent()->SetActive(false);
    home->Parent()->SetActive(true);
    EXPECT_FALSE(home->ActiveSelf());
    world.director().SetChosenSceneMode("Singleplayer");
    // Once its own flag is off, the parent can't bring the button back; it has to be activated
    // directly, after the mode has changed, since the mode is checked on enabling.
    home->SetActive(true);
    EXPECT_TRUE(home->ActiveSelf());
}

TEST(EndScreenButtons, StayCentredWhateverIsShown) {
    MenuWorld world;
    engine::SceneObject* home = nullptr;
    engine::SceneObject* next = nullptr;
    world.h.LoadScene("End", [&](engine::Engine& e, engine::Scene&) {
        engine::SceneObject& screen = e.CreateObject("Screen");
        screen.AddComponent<engine::ui::Canvas>();
        home = &e.CreateObject("HomeButton", &screen);
        // With widths of 320 and centres at -170 and 170, the buttons span -330 to -10 and 10 to
        // 330, leaving a gap of 20 around the middle.
        home->AddComponent<engine::ui::RectTransform>().Place({0.5f, 1.0f}, {-170.0f, -24.0f},
                                                              {320.0f, 100.0f});
        home->AddComponent<game::HomeButton>();
        next = &e.CreateObject("Continue", &screen);
        next->AddComponent<engine::ui::RectTransform>().Place({0.5f, 1.0f}, {170.0f, -24.0f},
                                                              {320.0f, 100.0f});
        screen.AddComponent<game::ButtonRow>().buttons = {home, next};
    });
    world.h.Step();
    const auto x = [](engine::SceneObject* o) {
        return o->GetComponent<engine::ui::RectTransform>()->anchoredPosition.x;
    };
    // Both side by side, the pair centred.
    EXPECT_FLOAT_EQ(x(home), -170.0f);
    EXPECT_FLOAT_EQ(x(next), 170.0f);
    // Online HOME hides itself: CONTINUE alone stands in the middle.
    world.director().SetChosenSceneMode("Multiplayer");
    // The mode alone hides nothing. The button must go off first so that the next call really
    // enables it and makes it check the mode.
    home->SetActive(false);
    home->SetActive(true);
    ASSERT_FALSE(home->ActiveSelf());
    // The row is laid out again during a frame, so the new position can be read after this step.
    world.h.Step();
    EXPECT_FLOAT_EQ(x(next), 0.0f);
    world.director().SetChosenSceneMode("Singleplayer");
    home->SetActive(true);
    world.h.Step();
    EXPECT_FLOAT_EQ(x(home), -170.0f);
    EXPECT_FLOAT_EQ(x(next), 170.0f);
}

} // namespace
