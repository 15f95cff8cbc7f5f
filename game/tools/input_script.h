// Scripted input for end-to-end runs (`splashbrawl --input-script FILE`): a text file of steps,
// one per line, run in order over the frames. Blank lines and lines starting with '#' are skipped.
//
//   wait SECONDS                     let time pass
//   wait-scene NAME [TIMEOUT]        until the scene NAME is loaded
//   wait-object NAME[|NAME...] [TIMEOUT]   until an object of one of these names is active
//   click NAME [TIMEOUT]             press and release the pointer on the centre of the widget
//                                    named NAME, once it is shown and nothing covers it
//   click-if NAME [TIMEOUT]          the same, skipped when the widget does not show in time
//   type NAME TEXT...                click the input field NAME, erase it, type TEXT, press Enter
//   hold DIRECTION SECONDS           drag the on-screen joystick: left, right, up, down or X,Y
//   play-until NAME[|NAME...] [TIMEOUT]    steer the joystick up, left, down and right in turn,
//                                    4 s each, until an object of one of these names is active
//   autopilot [EDGE] [TIMEOUT]       the headless matches' autopilot plays the player's fighter
//                                    from now on (EDGE: the island's radius, default 10 m)
//   expect-text NAME TEXT...         the label NAME shows TEXT (checked until the timeout)
//   key NAME                         press and release a key: escape, back (a phone's), an arrow
//                                    (left, right, up, down), or v (the win key of --debug-keys)
//   fullscreen                       what F11 does: full screen, or back to the window
//   screenshot NAME                  write the next frame to <screenshot dir>/NAME.png
//   log TEXT...                      write TEXT to the log
//   quit                             quit as closing the window does (also at the end)
//
// TIMEOUT is in seconds (default 15). A step that cannot complete logs an error naming its line
// and quits the app; Failed() then tells the launcher to exit with an error code. The script drives
// the same engine input the window feeds, so a click reaches a button the way a player's does.
#pragma once

#include "engine/core/math.h"
#include "engine/core/system.h"

#include <string>
#include <vector>

namespace game {

class InputScript : public engine::EngineSystem {
public:
    struct Step {
        int line = 0;
        std::string command;
        std::vector<std::string> args;
    };

    /// Parses the script text; false (with `error` set) on an unknown command or missing arguments.
    static bool Parse(const std::string& text, std::vector<Step>& steps, std::string& error);

    /// Reads and parses FILE; false when it cannot be read or parsed (the error is logged).
    bool Load(const std::string& path);
    /// Folder the screenshots are written to (created if missing).
    void SetScreenshotDir(std::string dir) { m_screenshotDir = std::move(dir); }

    bool Failed() const { return m_failed; }

    void OnInput(engine::Engine& engine) override;

private:
    /// Runs the current step for one frame; true when it is done.
    bool RunStep(engine::Engine& engine, const Step& step);
    bool Click(engine::Engine& engine, const Step& step, bool optional);
    bool Type(engine::Engine& engine, const Step& step);
    bool Hold(engine::Engine& engine, const Step& step);
    bool PlayUntil(engine::Engine& engine, const Step& step);
    bool Autopilot(engine::Engine& engine, const Step& step);
    /// Presses the pointer where the joystick rests and drags it toward `dir` (x right, y up).
    void Drag(engine::Engine& engine, engine::Vec2 dir, bool press);
    bool Screenshot(engine::Engine& engine, const Step& step);
    void Fail(engine::Engine& engine, const Step& step, const std::string& why);
    double Timeout(const Step& step, size_t index) const;
    double Elapsed(engine::Engine& engine) const;

    std::vector<Step> m_steps;
    size_t m_current = 0;
    double m_stepStart = -1.0; // unscaled time the current step began
    int m_phase = 0;           // progress inside a multi-frame step
    engine::Vec2 m_point{0.0f};
    std::string m_screenshotDir = ".";
    std::vector<std::string> m_written;
    bool m_failed = false;
    bool m_finished = false;
};

} // namespace game
