// Arena catalogue: singleton set-up and the chosen arena's preview.
#include "game/progression/playgrounds.h"
#include "game/app/singleton.h"

#include "engine/core/engine.h"
#include "game/app/game.h"

namespace game {

void Playgrounds::OnCreate() {
    m_duplicate = !ClaimSingleton(*this, Instance);
    if (m_duplicate)
        return;
    Initialize();
}

void Playgrounds::OnFirstTick() {
    if (m_duplicate)
        return;
    if (Game::Instance)
        templateId = Game::Instance->ChosenPlaygroundID();
}

void Playgrounds::OnDestroy() {
    ReleaseSingleton(*this, Instance);
}

void Playgrounds::Initialize() {
    playgrounds = templates;
}

Playgrounds::Template Playgrounds::GetLastSetTemplate() const {
    const int32_t id = Game::Instance ? Game::Instance->ChosenPlaygroundID() : 0;
    if (id < 0 || id >= static_cast<int32_t>(playgrounds.size()))
        return {};
    return playgrounds[id];
}

} // namespace game
