// The arena catalogue: the six arena preview templates shown in the arena menu (by arena ID:
// DISCORD, MORTIS, MASSA, TERRA, VITAL, PYROFUZE) with the normal and the dark colour of each
// preview's material. The arena to play is not kept here: its holder (the director) answers
// ProgressEvents::ChosenPlaygroundWanted.
#pragma once

#include "engine/core/component.h"
#include "engine/core/instance.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace game {

class Playgrounds : public engine::Component {
public:
    /// An object template, named by its resource path.
    using Template = std::string;

    static inline engine::EngineInstance<Playgrounds> Instance;

    static constexpr std::array<const char*, 6> playgroundNames = {"DISCORD", "MORTIS", "MASSA",
                                                                   "TERRA",   "VITAL",  "PYROFUZE"};

    /// Preview templates by arena ID; set by the scene.
    std::vector<Template> templates;
    /// Copy of `templates`, built at creation.
    std::vector<Template> playgrounds;
    /// By arena ID: the "_Color" of the preview's material when unlocked, and when locked.
    std::vector<engine::Vec4> materials;
    std::vector<engine::Vec4> materialsDark;
    /// Arena ID last set from the menus; -1 while none is.
    int32_t templateId = -1;

    void OnCreate() override;
    void OnFirstTick() override;
    void OnDestroy() override;
    void Initialize();

    std::vector<Template> GetPlaygrounds() const { return templates; }
    /// Preview of the arena chosen to play ("" when the chosen ID is outside the catalogue).
    Template GetLastSetTemplate() const;
    void SetLevelId(int32_t value) { templateId = value; }
    int32_t GetTemplateID() const { return templateId == -1 ? 0 : templateId; }

private:
    bool m_duplicate = false;
};

} // namespace game
