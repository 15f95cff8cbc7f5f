// Buttons and toggles: click dispatch through hit testing and from code, what blocks a press, and
// the exclusivity rules of toggle groups.
#include "ui_fixture.h"

#include <SDL_keycode.h>
#include <string>
#include <vector>

namespace uitest {
namespace {

using ButtonTest = UiFixture;

TEST_F(ButtonTest, ATapRunsTheClickHandlersInOrderAndRemoveAllStopsThem) {
    ui::Button& button = MakeButton("Play", {640, 360});
    Settle();
    std::vector<std::string> calls;
    button.onClick.AddListener([&] { calls.push_back("a"); });
    button.onClick.AddListener([&] { calls.push_back("b"); });

    EXPECT_EQ(ui.Tap({640, 360}), &button);
    // The 200 x 80 button spans x 540 to 740 and y 320 to 400, so this tap at (739, 400) lies
    // right on the bottom edge.
    EXPECT_EQ(ui.Tap({639 + 100, 360 + 40}), &button); // the bottom-right edge counts
    EXPECT_EQ(ui.Tap({900, 360}), nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a", "b"}));

    // The button still takes the tap after this, but no handler runs, so calls keeps its four
    // entries.
    button.onClick.RemoveAllListeners();
    ui.Tap({640, 360});
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(button.onClick.ListenerCount(), 0u);
}

TEST_F(ButtonTest, HiddenDisabledOrNonInteractableButtonsTakeNoClick) {
    ui::Button& button = MakeButton("Play", {640, 360});
    Settle();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });

    // Both routes are checked for a blocked button: Click() from code returns false, and the
    // pointer finds no target.
    button.interactable = false;
    EXPECT_FALSE(button.Click());
    EXPECT_EQ(ui.Tap({640, 360}), nullptr);
    button.interactable = true;

    // Deactivating works at once. The hit test misses the button without a frame in between.
    button.Object().SetActive(false);
    EXPECT_FALSE(button.Click());
    EXPECT_EQ(ui.HitTest({640, 360}), nullptr);
    button.Object().SetActive(true);

    EXPECT_TRUE(button.Click());
    // A count of one shows that the blocked attempts neither ran the handler nor were kept for
    // later.
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, LabelsLetPressesThroughButImagesOnTopBlockThem) {
    ui::Button& button = MakeButton("Play", {640, 360});
    // Positions are relative to the parent, so (100, 40) is the middle of the 200 x 80 button and
    // lands on screen point (640, 360), where the taps go.
    SceneObject& label = Box(button.Object(), "Label", {100, 40}, {180, 60});
    label.AddComponent<ui::Text>().text = "PLAY";
    Settle();
    EXPECT_EQ(ui.Tap({640, 360}), &button); // the text child is not a pointer target

    SceneObject& icon = Box(button.Object(), "Icon", {100, 40}, {40, 40});
    icon.AddComponent<ui::Image>(); // a child image is a target, and the press bubbles up
    // HitTest returns the topmost object under the point, while Tap returns the button that took
    // the click. Here these differ: the icon is hit and its parent button is clicked.
    EXPECT_EQ(ui.HitTest({640, 360}), &icon);
    EXPECT_EQ(ui.Tap({640, 360}), &button);

    // The cover's parent is the canvas, so a press on it has no button to bubble up to and ends
    // there. Clearing raycastTarget takes the image out of hit testing though it stays visible,
    // and the button below is reached again.
    SceneObject& cover = Box("Cover", {640, 360}, {50, 50}); // a sibling drawn over the button
    cover.AddComponent<ui::Image>();
    EXPECT_EQ(ui.Tap({640, 360}), nullptr);
    cover.GetComponent<ui::Image>()->raycastTarget = false;
    EXPECT_EQ(ui.Tap({640, 360}), &button);
}

TEST_F(ButtonTest, AClickNeedsThePressAndTheReleaseOnTheSameButton) {
    ui::Button& a = MakeButton("A", {300, 300});
    ui::Button& b = MakeButton("B", {900, 300});
    Settle();
    int clicksA = 0, clicksB = 0;
    a.onClick.AddListener([&] { ++clicksA; });
    b.onClick.AddListener([&] { ++clicksB; });

    // The press belongs to A. Releasing over B clicks neither: A was left, and B never got the
    // press.
    ui.PointerDown({300, 300});
    EXPECT_TRUE(a.IsPressed());
    ui.PointerMove({900, 300});
    EXPECT_FALSE(a.IsPressed()); // dragged off: shown released
    ui.PointerUp({900, 300});
    EXPECT_EQ(clicksA + clicksB, 0);

    // Leaving the button does not cancel the press. Coming back before the release makes it count
    // again, and B, crossed on the way, gets nothing.
    ui.PointerDown({300, 300});
    ui.PointerMove({900, 300});
    ui.PointerMove({310, 300}); // back onto the button before letting go
    ui.PointerUp({310, 300});
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clicksB, 0);
}

// Here the pointer goes through the engine's input instead of straight to the UI system, so each
// event takes effect in the next Step.
TEST_F(ButtonTest, PressesFedThroughEngineInputClickAcrossFrames) {
    ui::Button& button = MakeButton("Play", {640, 360});
    Settle();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    auto& input = h.engine.GetInput();
    input.PointerDown({640, 360});
    h.Step();
    EXPECT_TRUE(button.IsPressed());
    EXPECT_TRUE(ui.PointerOnUi());
    // The release is 5 pixels right and 2 down from the press. A small drift inside the button
    // still clicks.
    input.PointerUp({645, 362});
    h.Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.IsPressed());
}

TEST_F(ButtonTest, AHandlerMayRemoveItselfOrDestroyTheButtonWhileRunning) {
    ui::Button& button = MakeButton("Play", {640, 360});
    Settle();
    int once = 0, always = 0;
    int id = 0;
    // AddListener returns the id only after the lambda is built, so id is captured by reference
    // and read when the tap runs the handler.
    id = button.onClick.AddListener([&] {
        ++once;
        button.onClick.RemoveListener(id);
    });
    button.onClick.AddListener([&] { ++always; });
    // The first tap runs both handlers, the second just the remaining one. A removal during
    // dispatch must not skip the listener after it, or always would end at 1.
    ui.Tap({640, 360});
    ui.Tap({640, 360});
    EXPECT_EQ(once, 1);
    EXPECT_EQ(always, 2);

    // The handler destroys the button whose click is still being dispatched. After the step below
    // the button reference is dangling, so the test goes on through screen coordinates alone.
    button.onClick.AddListener([&] { h.engine.Destroy(button.Object()); });
    ui.Tap({640, 360});
    h.Step(); // destroyed at the end of the frame
    EXPECT_EQ(ui.Tap({640, 360}), nullptr);
}

// Queued keys are handled during a frame, so each one is followed by a Step before the selection
// is read. The draw order here is the creation order: First, Hidden, Last.
TEST_F(ButtonTest, TabSelectsButtonsInDrawOrderAndEnterPressesTheSelectedOne) {
    ui::Button& first = MakeButton("First", {300, 300});
    ui::Button& hidden = MakeButton("Hidden", {600, 300});
    ui::Button& last = MakeButton("Last", {900, 300});
    hidden.Object().SetActive(false);
    Settle();
    int clicks = 0;
    last.onClick.AddListener([&] { ++clicks; });

    ui.QueueKey(SDLK_TAB);
    h.Step();
    EXPECT_EQ(ui.SelectedWidget(), &first);
    ui.QueueKey(SDLK_TAB);
    h.Step();
    EXPECT_EQ(ui.SelectedWidget(), &last); // skips the hidden one
    ui.QueueKey(SDLK_RETURN);
    h.Step();
    EXPECT_EQ(clicks, 1);
    // Going back skips the hidden button too, from Last straight to First.
    ui.QueueKey(SDLK_TAB, true); // Shift+Tab goes back
    h.Step();
    EXPECT_EQ(ui.SelectedWidget(), &first);
    ui.QueueKey(SDLK_ESCAPE);
    h.Step();
    EXPECT_EQ(ui.SelectedWidget(), nullptr);
}

// --- toggles ---------------------------------------------------------------------------------------

class ToggleGroupTest : public UiFixture {
protected:
    // Builds a row of toggles in one group, with the given start states, and runs a frame. Call it
    // once at the start of a test: toggles is appended to and group is replaced.
    void Build(bool allowSwitchOff, std::initializer_list<bool> initial) {
        SceneObject& holder = Box("Tabs", {640, 100}, {900, 120});
        group = &holder.AddComponent<ui::ToggleGroup>();
        group->allowSwitchOff = allowSwitchOff;
        int i = 0;
        for (bool on : initial) {
            // Tab centres are 300 apart at 150, 450 and 750 inside the 900 wide holder. With a
            // width of 280 this leaves gaps of 20, so a tap on one centre cannot hit a neighbour.
            SceneObject& o = Box(holder, ("Tab" + std::to_string(i)).c_str(),
                                 {150.0f + 300.0f * float(i), 60}, {280, 100});
            o.AddComponent<ui::Image>();
            auto& t = o.AddComponent<ui::Toggle>();
            // The state is set before the toggle joins, so the group meets toggles that are
            // already on and has to settle the conflict itself.
            t.SetIsOnWithoutNotify(on);
            t.SetGroup(group);
            // Each listener needs its own copy of the number, because i goes on counting after the
            // lambda is made.
            const int index = i++;
            t.onValueChanged.AddListener(
                [this, index](bool v) { log += std::to_string(index) + (v ? "+" : "-") + " "; });
            toggles.push_back(&t);
        }
        Settle();
        // Drops whatever was logged while building, so a test's log starts with its own actions.
        log.clear();
    }
    // One digit per toggle in tab order: "010" means that the middle one alone is on.
    std::string States() const {
        std::string s;
        for (const ui::Toggle* t : toggles)
            s += t->IsOn() ? '1' : '0';
        return s;
    }

    ui::ToggleGroup* group = nullptr;
    std::vector<ui::Toggle*> toggles;
    std::string log;
};

// The steps run on one group, so each row starts from the states the row before left. The first
// starts from "100".
TEST_F(ToggleGroupTest, ExactlyOneStaysOnThroughClicksAndCode) {
    struct Step {
        const char* action; // "click N", "on N", "off N"
        const char* states;
        const char* events;
    };
    const Step steps[] = {
        {"click 1", "010", "0- 1+ "}, // the old one reports off before the new one reports on
        {"click 1", "010", ""},       // clicking the one that is on changes nothing
        {"off 1", "010", ""},         // the last one on cannot be turned off
        {"on 2", "001", "1- 2+ "},    {"click 0", "100", "2- 0+ "},
    };
    Build(false, {true, false, false});
    for (const Step& s : steps) {
        SCOPED_TRACE(s.action);
        log.clear();
        const std::string a = s.action;
        // The last character of the action is the toggle's index, '1' - '0' = 1, which limits the
        // table to single digits.
        ui::Toggle& t = *toggles[size_t(a.back() - '0')];
        // Clicks go through hit testing at the tab's centre, the other actions call SetIsOn. "off
        // 1" does not start with "on", so it passes false.
        if (a.starts_with("click"))
            ui.Tap(t.Object().GetComponent<ui::RectTransform>()->ScreenRect().Center());
        else
            t.SetIsOn(a.starts_with("on"));
        EXPECT_EQ(States(), s.states);
        EXPECT_EQ(log, s.events);
        EXPECT_EQ(group->ActiveToggles().size(), 1u);
    }
}

TEST_F(ToggleGroupTest, SetUpWithNoneOnSilentlyTurnsTheFirstOn) {
    Build(false, {false, false, false});
    EXPECT_EQ(States(), "100");
    EXPECT_EQ(log, "");
}

// Toggles 0 and 2 both start on. Toggle 2 joins later and wins, which turns 0 off.
TEST_F(ToggleGroupTest, SetUpWithSeveralOnSilentlyKeepsTheLastToJoin) {
    Build(false, {true, false, true});
    EXPECT_EQ(States(), "001");
    EXPECT_EQ(log, "");
}

TEST_F(ToggleGroupTest, AllowSwitchOffLetsTheLastOneGoButStaysExclusive) {
    Build(true, {false, true, false});
    // Clicking the toggle that is on may leave the group empty here. Turning on 0 and then 2 still
    // switches 0 off, so the result is "001" and not "101".
    toggles[1]->Click();
    EXPECT_EQ(States(), "000");
    EXPECT_EQ(log, "1- ");
    toggles[0]->Click();
    toggles[2]->Click();
    EXPECT_EQ(States(), "001");
}

TEST_F(ToggleGroupTest, AToggleLeavingTheGroupIsNoLongerSwitchedByIt) {
    Build(false, {true, false, false});
    toggles[2]->Object().SetActive(false); // inactive toggles leave the group
    // Toggle 2 is outside the group at this point, so turning it on leaves toggle 0 on. The
    // conflict is settled when it rejoins on the next line.
    toggles[2]->SetIsOnWithoutNotify(true);
    toggles[2]->Object().SetActive(true); // ...and rejoining while on turns the others off
    EXPECT_EQ(States(), "001");
    toggles[1]->SetGroup(nullptr);
    // Having left the group, toggle 1 can be on beside toggle 2, which gives "011".
    toggles[1]->SetIsOn(true);
    EXPECT_EQ(States(), "011");
}

// There is no canvas or rectangle here, so the toggle is driven through Click() and not by taps.
TEST(Toggle, WithoutAGroupAClickFlipsItAndShowsTheCheckGraphic) {
    test::Harness h;
    h.engine.AddSystem<ui::UiSystem>();
    SceneObject& o = h.engine.CreateObject("Switch");
    auto& toggle = o.AddComponent<ui::Toggle>();
    SceneObject& check = h.engine.CreateObject("Check", &o);
    // The graphic is linked before the first frame, which then hides it to match the toggle's off
    // state.
    toggle.graphic = &check.AddComponent<ui::Image>();
    h.Step();
    EXPECT_FALSE(toggle.graphic->Enabled());
    std::vector<bool> seen;
    toggle.onValueChanged.AddListener([&](bool v) { seen.push_back(v); });
    toggle.Click();
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_TRUE(toggle.graphic->Enabled());
    toggle.Click();
    toggle.SetIsOn(false); // no change, no event
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(toggle.graphic->Enabled());
}

} // namespace
} // namespace uitest
