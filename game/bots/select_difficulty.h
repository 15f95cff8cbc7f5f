// Switches three difficulty toggles of a menu exclusively; the choice is not stored and no bot
// behaviour depends on it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class SelectDifficulty : public engine::Component {
public:
    void SelectEasy(engine::SceneObject* easy, engine::SceneObject* med, engine::SceneObject* hard);
    void SelectMed(engine::SceneObject* easy, engine::SceneObject* med, engine::SceneObject* hard);
    void SelectHard(engine::SceneObject* easy, engine::SceneObject* med, engine::SceneObject* hard);
};

} // namespace game
