// Toggles and toggle groups. A toggle holds an on/off value, flips on a click and reports every
// change through onValueChanged. Toggles that share an active ToggleGroup are exclusive: turning
// one on turns the others off (their events run first), and unless allowSwitchOff is set exactly
// one stays on: clicking the one that is on does nothing, and turning it off from code is refused.
//
// Scene set-up never raises events: a toggle that joins a group while on silently turns the
// others off, and a group with no toggle on silently turns its first toggle on.
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

#include <vector>

namespace engine::ui {

class Graphic;
class ToggleGroup;

class Toggle : public Selectable {
public:
    UiEvent<bool> onValueChanged;
    /// Shown (enabled) while the toggle is on, hidden while it is off; optional.
    Ref<Graphic> graphic;

    bool IsOn() const { return m_isOn; }
    /// Sets the value and raises onValueChanged when it changed (a group may refuse, see above).
    void SetIsOn(bool on);
    /// Sets the value without raising onValueChanged; the group rules still apply.
    void SetIsOnWithoutNotify(bool on);
    /// Flips the value as a click does. Returns whether the click was taken.
    bool Click();

    void SetGroup(ToggleGroup* group);
    ToggleGroup* Group() const { return m_group.Get(); }

    void OnPointerClick() override { Click(); }
    void OnCreate() override;
    void OnFirstTick() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void RefreshGraphic();
    ToggleGroup* ActiveGroup() const;

    bool m_isOn = false;
    Ref<ToggleGroup> m_group;
};

class ToggleGroup : public Component {
public:
    /// Allows every toggle to be off; otherwise exactly one is on.
    bool allowSwitchOff = false;

    /// The toggles of the group that are on, in the order they joined.
    std::vector<Toggle*> ActiveToggles() const;
    bool AnyTogglesOn() const;
    /// The registered toggles, in the order they joined.
    std::vector<Toggle*> Toggles() const;
    /// Turns every toggle off: an explicit reset, allowed even without allowSwitchOff.
    void SetAllTogglesOff(bool notify = true);
    /// With allowSwitchOff unset and no toggle on, turns the first one on (silently).
    void EnsureValidState();

    void OnEnable() override;

private:
    friend class Toggle;
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    void TurnOthersOff(Toggle& keep, bool notify);
    bool AnyOtherOn(const Toggle& except) const;

    std::vector<Ref<Toggle>> m_toggles;
};

} // namespace engine::ui
