// The "fighters" page report (engine/ui/page_report.h): what this copy shows of the arena, for
// tests and benchmarks that drive the browser build. JSON: the room, the shared clock as the last
// frame began (the time the fighters' positions were shown for) and whether it is synchronised,
// and each fighter's nickname, view id, whether it is this copy's, position, and whether it is
// out or the winner.
#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace game {

std::string FighterReport(engine::Engine& engine);

/// Registers FighterReport of `engine` as the page report "fighters".
void PublishFighterReport(engine::Engine& engine);

/// Notes the shared clock as a frame of `engine` begins.
void StampFighterReport(const engine::Engine& engine);

} // namespace game
