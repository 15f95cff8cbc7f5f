// The object templates of a match: the local player's body "Player", the bot "Bot" and the
// on-screen joystick "Joystick".
#pragma once

namespace engine {
class Engine;
}

namespace content::match {

void RegisterMatchTemplates(engine::Engine& engine);

} // namespace content::match
