// Scripted end-to-end input (see input_script.h).
#include "game/tools/input_script.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/window.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/match/player.h"
#include "game/tools/autopilot.h"
#include "game/ui/pause_menu.h"

#include <SDL_keycode.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace game {

namespace {

// Seconds a step may wait for what it needs when its line gives no timeout of its own.
constexpr double kDefaultTimeout = 15.0;

// minArgs is the least number of words after the command. Extra words pass, which is how an
// optional timeout gets through: "click Play 30" has two arguments where one is required.
struct CommandInfo {
    size_t minArgs;
};
// Parse() checks each script line against this table, and RunStep() holds the matching branches,
// so a new command needs an entry in both.
const std::map<std::string, CommandInfo, std::less<>>& Commands() {
    static const std::map<std::string, CommandInfo, std::less<>> commands = {
        {"wait", {1}}, {"wait-scene", {1}}, {"wait-object", {1}}, {"click", {1}},      {"click-if", {1}},
        {"type", {1}}, {"hold", {2}},       {"expect-text", {2}}, {"play-until", {1}}, {"screenshot", {1}},
        {"log", {0}},  {"quit", {0}},       {"autopilot", {0}},   {"key", {1}},        {"fullscreen", {0}},
    };
    return commands;
}

// KeyNames() sends SDL's codes while the pause panel compares with constants of its own. If the
// two drifted apart, "key escape" would no longer reach the panel, so the build stops instead.
static_assert(game::PauseMenu::kEscapeKey == SDLK_ESCAPE && game::PauseMenu::kBackKey == SDLK_AC_BACK,
              "the pause panel's keys are SDL's Escape and back keys");

/// Keycodes (SDL's) of the keys a script may press.
const std::map<std::string, engine::KeyCode, std::less<>>& KeyNames() {
    static const std::map<std::string, engine::KeyCode, std::less<>> keys = {
        {"escape", SDLK_ESCAPE}, {"back", SDLK_AC_BACK}, {"left", SDLK_LEFT},
        {"right", SDLK_RIGHT},   {"up", SDLK_UP},        {"down", SDLK_DOWN},
        {"v", SDLK_v}, // the developers' win key (--debug-keys)
    };
    return keys;
}

// Puts the words back together with one space between them. Parse() splits on whitespace, so a run
// of several spaces in a script's text comes out as a single one.
std::string JoinFrom(const std::vector<std::string>& args, size_t first) {
    std::string out;
    for (size_t i = first; i < args.size(); ++i)
        out += (i > first ? " " : "") + args[i];
    return out;
}

// The whole text must be a finite number: "1.5" passes, while "1.5s" fails because reading stops
// before the end of the text.
bool ParseNumber(const std::string& text, double& value) {
    std::istringstream in(text);
    in >> value;
    return !in.fail() && in.eof() && std::isfinite(value);
}

/// Direction of a joystick hold: a name or "X,Y" (x right, y up the screen).
bool ParseDirection(const std::string& text, engine::Vec2& dir) {
    if (text == "left")
        dir = {-1.0f, 0.0f};
    else if (text == "right")
        dir = {1.0f, 0.0f};
    else if (text == "up")
        dir = {0.0f, 1.0f};
    else if (text == "down")
        dir = {0.0f, -1.0f};
    else {
        const size_t comma = text.find(',');
        double x = 0.0, y = 0.0;
        if (comma == std::string::npos || !ParseNumber(text.substr(0, comma), x) ||
            !ParseNumber(text.substr(comma + 1), y))
            return false;
        dir = {static_cast<float>(x), static_cast<float>(y)};
        // Only directions longer than 1 are shortened, so a partial push stays partial: "3,4" has
        // length 5 and becomes (0.6, 0.8), while "0.3,0.4" has length 0.5 and is kept.
        const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y);
        if (length > 1.0f)
            dir /= length;
    }
    return true;
}

/// Centre of a UI object in screen pixels.
engine::Vec2 CentreOf(const engine::SceneObject& object) {
    return engine::ui::ResolveLayout(object).ScreenRect().Center();
}

// Null covers three cases alike: no object of that name, an object without a Selectable, and a
// widget that is not interactable at the moment. Callers simply try again next frame.
engine::ui::Selectable* ShownWidget(engine::Engine& engine, const std::string& name) {
    engine::SceneObject* object = engine.FindObject(name);
    if (!object)
        return nullptr;
    auto* widget = object->GetComponent<engine::ui::Selectable>();
    return widget && widget->IsInteractable() ? widget : nullptr;
}

} // namespace

// Checks the script as a whole before anything runs, so RunStep() can index the required arguments
// and look up keys without testing them again. Steps are appended to what the vector holds, and on
// false the lines accepted before the bad one remain in it.
bool InputScript::Parse(const std::string& text, std::vector<Step>& steps, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in a message matches the line in an
        // editor.
        ++number;
        std::istringstream words(line);
        Step step;
        step.line = number;
        // A comment is recognised only by the first word of a line; a '#' further on is an
        // ordinary argument.
        if (!(words >> step.command) || step.command[0] == '#')
            continue;
        for (std::string word; words >> word;)
            step.args.push_back(word);
        const auto found = Commands().find(step.command);
        if (found == Commands().end()) {
            error = "line " + std::to_string(number) + ": unknown command '" + step.command + "'";
            return false;
        }
        if (step.args.size() < found->second.minArgs) {
            error = "line " + std::to_string(number) + ": '" + step.command + "' needs more arguments";
            return false;
        }
        double seconds = 0.0;
        engine::Vec2 dir;
        // The arguments are parsed here only to reject bad ones, and the results are dropped; the
        // steps parse them again when they run. An autopilot edge radius may be left out, but one
        // that is given must be above zero.
        if ((step.command == "wait" && !ParseNumber(step.args[0], seconds)) ||
            (step.command == "autopilot" && !step.args.empty() &&
             (!ParseNumber(step.args[0], seconds) || seconds <= 0.0)) ||
            (step.command == "hold" &&
             (!ParseDirection(step.args[0], dir) || !ParseNumber(step.args[1], seconds)))) {
            error = "line " + std::to_string(number) + ": bad number or direction";
            return false;
        }
        if (step.command == "key" && !KeyNames().contains(step.args[0])) {
            error = "line " + std::to_string(number) + ": unknown key '" + step.args[0] + "'";
            return false;
        }
        // Screenshot names become file names in the screenshot folder, nothing more.
        if (step.command == "screenshot" &&
            step.args[0].find_first_not_of(
                "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") != std::string::npos) {
            error = "line " + std::to_string(number) + ": screenshot names use letters, digits, '_' and '-'";
            return false;
        }
        steps.push_back(std::move(step));
    }
    return true;
}

bool InputScript::Load(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        engine::LogError("Input script: cannot read " + path);
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    std::string error;
    // Parse() appends, so steps of an earlier load have to go first.
    m_steps.clear();
    if (!Parse(text.str(), m_steps, error)) {
        engine::LogError("Input script " + path + ": " + error);
        return false;
    }
    return true;
}

// Seconds since the current step began, on the unscaled clock, so a changed game time scale does
// not stretch or freeze waits and timeouts. Valid only once OnInput() has set m_stepStart.
double InputScript::Elapsed(engine::Engine& engine) const {
    return engine.GetTime().UnscaledNow() - m_stepStart;
}

// index is the place of the optional timeout among the arguments; a step with fewer arguments gets
// the default.
double InputScript::Timeout(const Step& step, size_t index) const {
    double seconds = kDefaultTimeout;
    if (index < step.args.size())
        ParseNumber(step.args[index], seconds);
    return seconds;
}

// Ends the script, but does not leave the step that called it: the caller still returns, and
// OnInput() then stops because m_finished is set.
void InputScript::Fail(engine::Engine& engine, const Step& step, const std::string& why) {
    engine::LogError("Input script: line " + std::to_string(step.line) + " (" + step.command + "): " + why);
    m_failed = true;
    m_finished = true;
    engine.Quit();
}

// Runs once a frame and carries on from the step it left. Steps that complete at once follow each
// other within the same frame; one that returns false keeps m_stepStart and m_phase and is called
// again next frame. After the last step the engine is asked to quit.
void InputScript::OnInput(engine::Engine& engine) {
    if (m_finished)
        return;
    while (m_current < m_steps.size()) {
        const Step& step = m_steps[m_current];
        // A negative start marks a step not yet begun. The phase is reset here, so no step
        // inherits the progress of the one before.
        if (m_stepStart < 0.0) {
            m_stepStart = engine.GetTime().UnscaledNow();
            m_phase = 0;
            engine::LogInfo("Input script: line " + std::to_string(step.line) + ": " + step.command + " " +
                            JoinFrom(step.args, 0));
        }
        // m_finished is tested as well because "quit" returns true, and without the test the loop
        // would go on to the next step.
        if (!RunStep(engine, step) || m_finished)
            return; // continues next frame (or failed)
        ++m_current;
        m_stepStart = -1.0;
    }
    m_finished = true;
    engine::LogInfo("Input script: done");
    engine.Quit();
}

// True means the step is complete, false that it wants another call next frame. Steps spanning
// several frames keep their place in m_phase.
bool InputScript::RunStep(engine::Engine& engine, const Step& step) {
    const std::string& c = step.command;
    if (c == "wait") {
        double seconds = 0.0;
        ParseNumber(step.args[0], seconds);
        return Elapsed(engine) >= seconds;
    }
    if (c == "play-until")
        return PlayUntil(engine, step);
    if (c == "autopilot")
        return Autopilot(engine, step);
    if (c == "wait-scene" || c == "wait-object") {
        bool found = false;
        if (c == "wait-scene") {
            const engine::Scene* scene = engine.Scenes().GetSceneByName(step.args[0]);
            // A loaded scene is not enough: the step also waits until the scene manager is no
            // longer busy.
            found = scene && scene->IsLoaded() && !engine.Scenes().Busy();
        } else {
            // Names parted by '|' are alternatives, and one of them is enough: "Win|Lose" is met
            // by either object.
            std::istringstream names(step.args[0]);
            for (std::string name; std::getline(names, name, '|');)
                found = found || engine.FindObject(name) != nullptr;
        }
        if (!found && Elapsed(engine) > Timeout(step, 1))
            Fail(engine, step, step.args[0] + " did not appear");
        return found;
    }
    if (c == "click" || c == "click-if")
        return Click(engine, step, c == "click-if");
    if (c == "type")
        return Type(engine, step);
    if (c == "hold")
        return Hold(engine, step);
    if (c == "expect-text") {
        engine::SceneObject* object = engine.FindObject(step.args[0]);
        auto* label = object ? object->GetComponent<engine::ui::Text>() : nullptr;
        const std::string want = JoinFrom(step.args, 1);
        if (label && label->GetText() == want)
            return true;
        // The default timeout is used here because all words after the label's name belong to the
        // expected text.
        if (Elapsed(engine) > kDefaultTimeout)
            Fail(engine, step,
                 "label " + step.args[0] + " shows '" + (label ? label->GetText() : std::string("<none>")) +
                     "', not '" + want + "'");
        return false;
    }
    if (c == "screenshot")
        return Screenshot(engine, step);
    if (c == "fullscreen") {
        // What F11 does: full screen, or back to the window.
        if (auto* window = engine.GetSystem<engine::render::WindowSystem>(); window && window->IsOpen())
            window->ToggleFullscreen();
        // Also done when there is no open window, so the same script can go on without one.
        return true;
    }
    if (c == "key") {
        // Down in this frame's input step, up in the next one.
        const engine::KeyCode key = KeyNames().find(step.args[0])->second;
        // Press and release need separate calls, so this step takes two frames.
        if (m_phase == 0) {
            engine.GetInput().KeyDown(key);
            m_phase = 1;
            return false;
        }
        engine.GetInput().KeyUp(key);
        return true;
    }
    if (c == "log") {
        engine::LogInfo("Input script: " + JoinFrom(step.args, 0));
        return true;
    }
    if (c == "quit") {
        m_finished = true;
        engine::LogInfo("Input script: quit");
        engine.Quit();
        return true;
    }
    // Reached only by a command listed in Commands() that has no branch above; it would pass
    // without doing anything.
    return true;
}

// Presses in one frame and releases in the next. Type() runs its first two phases through here, so
// phases 0 and 1 must keep their meaning.
bool InputScript::Click(engine::Engine& engine, const Step& step, bool optional) {
    engine::ui::UiSystem* ui = engine::ui::FindUiSystem(engine);
    engine::Input& input = engine.GetInput();
    if (m_phase == 1) {
        // The release goes to the point stored at the press, even if the widget has moved or
        // vanished since.
        input.PointerUp(m_point);
        return true;
    }
    engine::ui::Selectable* widget = ShownWidget(engine, step.args[0]);
    // The press must reach this very widget: nothing may cover it.
    if (widget && ui) {
        const engine::Vec2 centre = CentreOf(widget->Object());
        if (ui->SelectableAt(centre) == widget) {
            m_point = centre;
            input.PointerMove(centre);
            input.PointerDown(centre);
            m_phase = 1;
            return false;
        }
    }
    // Reached only while no press has been made. With click-if, running out of time counts as
    // done, for panels that may or may not appear.
    if (Elapsed(engine) > Timeout(step, 1)) {
        if (optional) {
            engine::LogInfo("Input script: " + step.args[0] + " not shown, skipped");
            return true;
        }
        Fail(engine, step, widget ? step.args[0] + " is covered" : step.args[0] + " is not shown");
    }
    return false;
}

// Phases 0 and 1 are the click, 2 waits for the field to take focus, and 3 means the text has been
// queued.
bool InputScript::Type(engine::Engine& engine, const Step& step) {
    engine::ui::UiSystem* ui = engine::ui::FindUiSystem(engine);
    if (m_phase < 2) {
        const bool clicked = Click(engine, step, false);
        if (clicked)
            m_phase = 2;
        return false;
    }
    if (m_phase == 3)
        return true; // the text and Enter went in last frame
    engine::SceneObject* object = engine.FindObject(step.args[0]);
    auto* field = object ? object->GetComponent<engine::ui::InputField>() : nullptr;
    if (!field || !ui || !field->IsFocused()) {
        // The UI takes the click in its own input step, which may come a frame later.
        if (Elapsed(engine) > kDefaultTimeout)
            Fail(engine, step, step.args[0] + " is not a focused input field");
        return false;
    }
    // The old text is cleared first, from its end, with one backspace per code point rather than
    // per byte: "Zoë" is four bytes in UTF-8 but needs three.
    ui->QueueKey(SDLK_END);
    for (size_t i = 0; i < engine::ui::CountCodePoints(field->GetText()); ++i)
        ui->QueueKey(SDLK_BACKSPACE);
    ui->QueueText(JoinFrom(step.args, 1));
    ui->QueueKey(SDLK_RETURN);
    m_phase = 3;
    return false;
}

bool InputScript::Autopilot(engine::Engine& engine, const Step& step) {
    Player* player = engine.FindObjectOfType<Player>();
    if (!player) {
        // The fighter may not exist yet, so its absence is an error only after the timeout, which
        // is the second argument; the first is the edge radius.
        if (Elapsed(engine) > Timeout(step, 1))
            Fail(engine, step, "no player's fighter to hand to the autopilot");
        return false;
    }
    double edge = game::Autopilot::kDefaultEdgeRadius;
    if (!step.args.empty())
        ParseNumber(step.args[0], edge); // checked when parsed
    game::Autopilot::TakeOver(player->Object(), static_cast<float>(edge));
    return true;
}

bool InputScript::Hold(engine::Engine& engine, const Step& step) {
    engine::Vec2 dir;
    double seconds = 0.0;
    ParseDirection(step.args[0], dir);
    ParseNumber(step.args[1], seconds);
    // The press and the first move go into separate frames. The hold time counts from the start of
    // the step, so these frames are part of it.
    if (m_phase < 2) {
        Drag(engine, dir, m_phase == 0);
        ++m_phase;
        return false;
    }
    if (Elapsed(engine) < seconds)
        return false;
    engine.GetInput().PointerUp(m_point);
    return true;
}

// With press set, puts the pointer down low in the middle of the screen and ignores dir; otherwise
// moves it. m_point stays at the press, so each move is measured from there and does not add to
// the last.
void InputScript::Drag(engine::Engine& engine, engine::Vec2 dir, bool press) {
    engine::ui::UiSystem* ui = engine::ui::FindUiSystem(engine);
    const engine::Vec2 screen = ui ? ui->ScreenSize() : engine::ui::UiSystem::kDefaultScreenSize;
    engine::Input& input = engine.GetInput();
    if (press) {
        m_point = {screen.x * 0.5f, screen.y * 0.8f};
        input.PointerMove(m_point);
        input.PointerDown(m_point);
        return;
    }
    // Full deflection: well past the stick's travel, screen y grows downward.
    const float reach = 0.2f * std::min(screen.x, screen.y);
    // On a 1000 by 500 screen the press is at (500, 400) and the reach is 100, so "right" moves to
    // (600, 400) and "up" to (500, 300).
    input.PointerMove(m_point + engine::Vec2(dir.x, -dir.y) * reach);
}

bool InputScript::PlayUntil(engine::Engine& engine, const Step& step) {
    static constexpr engine::Vec2 kTurns[] = {{0.0f, 1.0f}, {-1.0f, 0.0f}, {0.0f, -1.0f}, {1.0f, 0.0f}};
    constexpr double kTurnSeconds = 4.0;
    bool found = false;
    std::istringstream names(step.args[0]);
    for (std::string name; std::getline(names, name, '|');)
        found = found || engine.FindObject(name) != nullptr;
    if (found || Elapsed(engine) > Timeout(step, 1)) {
        // The pointer is down only from phase 1 on; it is released on success and on timeout
        // alike, so no press is left over for the next step.
        if (m_phase > 0)
            engine.GetInput().PointerUp(m_point);
        if (!found)
            Fail(engine, step, step.args[0] + " did not appear");
        return found;
    }
    if (m_phase == 0) {
        Drag(engine, {}, true);
        m_phase = 1;
        return false;
    }
    // Each direction lasts four seconds, in the order up, left, down, right, then over again: at 9
    // s the index is 2 (down), at 17 s it is back to 0 (up).
    const size_t turn = static_cast<size_t>(Elapsed(engine) / kTurnSeconds) % std::size(kTurns);
    Drag(engine, kTurns[turn], false);
    return false;
}

bool InputScript::Screenshot(engine::Engine& engine, const Step& step) {
    auto* window = engine.GetSystem<engine::render::WindowSystem>();
    if (!window || !window->IsOpen()) {
        engine::LogInfo("Input script: no window, screenshot " + step.args[0] + " skipped");
        return true;
    }
    if (m_phase == 0) {
        std::error_code ignored;
        std::filesystem::create_directories(m_screenshotDir, ignored);
        const std::string path = (std::filesystem::path(m_screenshotDir) / (step.args[0] + ".png")).string();
        // A picture left from an earlier run would satisfy the existence check below before the
        // new one is written.
        std::filesystem::remove(path, ignored);
        window->RequestScreenshot(path);
        m_written.push_back(path);
        m_phase = 1;
        return false;
    }
    // The last entry is this step's own file, since phase 1 is reached only after adding it.
    if (std::filesystem::exists(m_written.back()))
        return true;
    if (Elapsed(engine) > kDefaultTimeout)
        Fail(engine, step, "the screenshot was not written");
    return false;
}

} // namespace game
