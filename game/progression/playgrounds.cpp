// Arena catalogue: singleton set-up and the chosen arena's preview.
#include "game/progression/playgrounds.h"

#include "engine/core/engine.h"
#include "game/app/game.h"

namespace game {

void Playgrounds::OnCreate() {
    if (Instance && Instance.Get() != this) {
        m_duplicate = true;
        GetEngine().Destroy(Object());
        return;
    }
    GetEngine().MarkPersistent(Object());
    Instance = this;
    Initialize();
}

void Playgrounds::OnFirstTick() {
    if (m_duplicate)
        return;
    if (Game::Instance)
        templateId = Game::Instance->ChosenPlaygroundID();
}

void Playgrounds::OnDestroy() {
    if (!m_duplicate && Instance.Get() == this)
        Instance = nullptr;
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
