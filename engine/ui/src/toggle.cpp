// Toggles and the exclusivity rules of toggle groups.
#include "engine/ui/toggle.h"

#include "engine/ui/graphic.h"

#include <algorithm>

namespace engine::ui {

// --- Toggle ---------------------------------------------------------------------------------------

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

// The result says whether the toggle accepted the click, not whether its value changed.
bool Toggle::Click() {
    if (!IsInteractable())
        return false;
    if (m_isOn) {
        const ToggleGroup* g = ActiveGroup();
        if (g && !g->allowSwitchOff)
            return true; // the one that is on stays on
    }
    Set(!m_isOn, true);
    return true;
}

// The group's rules hold only while both the group and this toggle are active; otherwise the
// toggle switches on its own.
ToggleGroup* Toggle::ActiveGroup() const {
    ToggleGroup* g = m_group.Get();
    if (!g || !g->IsActiveAndEnabled() || !IsActiveAndEnabled())
        return nullptr;
    return g;
}

void Toggle::Set(bool on, bool notify) {
    // Setting the current value again does nothing, so listeners hear about changes only.
    if (m_isOn == on)
        return;
    if (ToggleGroup* g = ActiveGroup()) {
        if (on) {
            // Set before the others go off, so their listeners already see this toggle on. When A
            // replaces B, B's listeners get false first, then A's get true.
            m_isOn = true;
            g->TurnOthersOff(*this, notify);
        } else {
            if (!g->allowSwitchOff && !g->AnyOtherOn(*this))
                return; // the last one on stays on
            m_isOn = false;
        }
    } else {
        m_isOn = on;
    }
    RefreshGraphic();
    if (notify)
        onValueChanged.Invoke(m_isOn);
}

void Toggle::RefreshGraphic() {
    if (Graphic* g = graphic.Get())
        g->SetEnabled(m_isOn);
}

void Toggle::SetGroup(ToggleGroup* group) {
    // The old group has to drop the toggle before m_group is overwritten. An inactive toggle only
    // stores the new group and joins it in OnEnable.
    if (ToggleGroup* old = m_group.Get())
        old->Unregister(*this);
    m_group = group;
    if (group && IsActiveAndEnabled())
        group->Register(*this);
}

void Toggle::OnCreate() {
    RefreshGraphic();
}

// A toggle made at run time ran OnCreate before its graphic was assigned.
void Toggle::OnFirstTick() {
    RefreshGraphic();
}

void Toggle::OnEnable() {
    if (ToggleGroup* g = m_group.Get())
        g->Register(*this);
}

// m_group is kept, so OnEnable can join the same group again.
void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* g = m_group.Get())
        g->Unregister(*this);
}

// --- ToggleGroup ----------------------------------------------------------------------------------

std::vector<Toggle*> ToggleGroup::Toggles() const {
    // Callers loop over this copy, so a listener that registers or unregisters toggles does not
    // disturb their iteration of m_toggles.
    std::vector<Toggle*> out;
    for (const auto& ref : m_toggles)
        if (Toggle* t = ref.Get())
            out.push_back(t);
    return out;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : Toggles())
        if (t->IsOn())
            out.push_back(t);
    return out;
}

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* t : Toggles())
        if (t->IsOn())
            return true;
    return false;
}

bool ToggleGroup::AnyOtherOn(const Toggle& except) const {
    for (Toggle* t : Toggles())
        if (t != &except && t->IsOn())
            return true;
    return false;
}

// Writes the state directly instead of going through Set, so all toggles go off even when
// allowSwitchOff is false.
void ToggleGroup::SetAllTogglesOff(bool notify) {
    for (Toggle* t : Toggles()) {
        if (!t->m_isOn)
            continue;
        t->m_isOn = false;
        t->RefreshGraphic();
        if (notify)
            t->onValueChanged.Invoke(false);
    }
}

void ToggleGroup::EnsureValidState() {
    if (allowSwitchOff || AnyTogglesOn())
        return;
    const auto toggles = Toggles();
    if (toggles.empty())
        return;
    // The toggle that registered earliest among those present is chosen, and its listeners are not
    // told.
    toggles.front()->m_isOn = true;
    toggles.front()->RefreshGraphic();
}

void ToggleGroup::OnEnable() {
    EnsureValidState();
}

// Registering twice has no effect. A newcomer that is on wins and the others go off silently; one
// that is off may be turned on to keep the group valid. Example without allowSwitchOff: A joins
// while off and is turned on, then B joins while on and A goes off.
void ToggleGroup::Register(Toggle& toggle) {
    std::erase_if(m_toggles, [](const Ref<Toggle>& r) { return r == nullptr; });
    for (const auto& ref : m_toggles)
        if (ref.Get() == &toggle)
            return;
    m_toggles.emplace_back(&toggle);
    if (toggle.IsOn())
        TurnOthersOff(toggle, false);
    else
        EnsureValidState();
}

void ToggleGroup::Unregister(Toggle& toggle) {
    // Leaving picks no replacement; EnsureValidState runs again when the group is enabled or
    // another toggle joins while off.
    std::erase_if(m_toggles, [&](const Ref<Toggle>& r) { return r == nullptr || r.Get() == &toggle; });
}

void ToggleGroup::TurnOthersOff(Toggle& keep, bool notify) {
    for (Toggle* t : Toggles()) {
        if (t == &keep || !t->m_isOn)
            continue;
        // State and graphic are updated before the listener runs, so it sees this toggle already
        // off.
        t->m_isOn = false;
        t->RefreshGraphic();
        if (notify)
            t->onValueChanged.Invoke(false);
    }
}

} // namespace engine::ui
