// The marker of the player's own fighter: a bright ring on the ground round it, in every match,
// so that among fighters of the same look the player sees at once which one is theirs. The ring
// is a child of the fighter (it follows it and grows with it) and goes when the fighter falls.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class OwnFighterMarker : public engine::Component {
public:
    static constexpr const char* kMarkerName = "OwnMarker";
    /// Ring size at the fighter's scale 1, metres: round the fighter's ball (0.65 m radius).
    static constexpr float kRadius = 0.9f;
    static constexpr float kThickness = 0.07f;
    /// Height of the ring's centre over the fighter's feet.
    static constexpr float kHeight = 0.05f;

    /// Puts the ring under `fighter` (it scales with it) and returns it.
    static engine::SceneObject& AddRing(engine::SceneObject& fighter);

    /// The ring on the fighter now, or null.
    engine::SceneObject* Marker() const { return m_Marker.Get(); }

    void OnFrameTick() override;

private:
    engine::ObjectRef m_Marker;
};

} // namespace game
