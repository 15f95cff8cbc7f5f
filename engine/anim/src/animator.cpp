// The animator state machine and its controller description.
#include "engine/anim/animator.h"

#include "engine/core/engine.h"

#include <algorithm>

namespace engine::anim {

// Builds a controller from chained calls, then runs it per animator. Each builder call appends a
// state or transition and resolves names to numbers again, so the frame path compares only
// integers. Once per frame Update binds the target if needed, takes transitions, advances the
// state's time, hands an ended one-shot to its next state and writes the pose sampled from the
// clip. Triggers and bools wait in small lists until an update reads them. The rest pose captured
// at binding is the base of every pose and is put back on disable.
AnimatorController& AnimatorController::AddState(std::string name, Clip clip, std::string next) {
    m_states.push_back({std::move(name), clip, std::move(next)});
    Resolve();
    return *this;
}

AnimatorController& AnimatorController::OnTrigger(std::string from, std::string trigger, std::string to) {
    m_transitions.push_back({std::move(from), std::move(to), std::move(trigger), "", true});
    Resolve();
    return *this;
}

AnimatorController& AnimatorController::OnBool(std::string from, std::string boolName, bool value,
                                               std::string to) {
    m_transitions.push_back({std::move(from), std::move(to), "", std::move(boolName), value});
    Resolve();
    return *this;
}

// Redoes every lookup, because a state may name one that is added later: a "next" of "idle" stays
// -1 until "idle" exists, then gets its index.
void AnimatorController::Resolve() {
    for (State& s : m_states)
        s.nextIndex = s.next.empty() ? -1 : FindState(s.next);
    for (Transition& t : m_transitions) {
        const int from = FindState(t.from);
        // An unknown source becomes kNoState (-2), which no m_state value equals, so a misspelt
        // name never matches instead of acting as "any state".
        t.fromIndex = t.from.empty() ? kAnyState : (from >= 0 ? from : kNoState);
        t.toIndex = FindState(t.to);
        t.triggerId = t.trigger.empty() ? -1 : Animator::StringToHash(t.trigger);
        t.boolId = t.boolName.empty() ? -1 : Animator::StringToHash(t.boolName);
    }
}

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < m_states.size(); ++i)
        if (m_states[i].name == name)
            return int(i);
    return -1;
}

Animator::Animator(ControllerPtr controller, std::string targetPath)
    : m_controller(std::move(controller)), m_targetPath(std::move(targetPath)) {}

int Animator::StringToHash(std::string_view name) {
    uint32_t h = 2166136261u; // FNV-1a
    for (char c : name) {
        h ^= uint8_t(c);
        h *= 16777619u;
    }
    // Dropping the top bit keeps ids non-negative, which leaves -1 free to mean "no parameter".
    return int(h & 0x7fffffff);
}

void Animator::SetTrigger(std::string_view name) {
    SetTrigger(StringToHash(name));
}

void Animator::SetTrigger(int id) {
    // An id is held at most once, so the single erase in TryTransitions uses up the trigger
    // however often it was set.
    if (std::find(m_triggers.begin(), m_triggers.end(), id) == m_triggers.end())
        m_triggers.push_back(id);
}

void Animator::ResetTrigger(std::string_view name) {
    std::erase(m_triggers, StringToHash(name));
}

bool Animator::IsTriggerSet(std::string_view name) const {
    return std::find(m_triggers.begin(), m_triggers.end(), StringToHash(name)) != m_triggers.end();
}

void Animator::SetBool(std::string_view name, bool value) {
    SetBool(StringToHash(name), value);
}

void Animator::SetBool(int id, bool value) {
    for (auto& [key, v] : m_bools)
        if (key == id) {
            v = value;
            return;
        }
    m_bools.emplace_back(id, value);
}

bool Animator::GetBool(std::string_view name) const {
    return GetBool(StringToHash(name));
}

bool Animator::GetBool(int id) const {
    for (const auto& [key, v] : m_bools)
        if (key == id)
            return v;
    return false;
}

const std::string& Animator::CurrentState() const {
    static const std::string kNone;
    if (!m_controller || m_state < 0)
        return kNone;
    return m_controller->States()[size_t(m_state)].name;
}

// Playing the current state restarts it. A state chosen before binding survives, since Bind enters
// state 0 only while m_state is negative.
void Animator::Play(std::string_view state) {
    if (!m_controller)
        return;
    int s = m_controller->FindState(state);
    if (s >= 0)
        Enter(s);
}

void Animator::Bind() {
    if (m_bound)
        return;
    m_bound = true;
    SceneObject& self = Object();
    SceneObject* target = m_targetPath.empty() ? self.Child(0) : self.FindChild(m_targetPath);
    if (!target)
        target = &self;
    m_target = target;
    // The rest pose is read once, before any clip has moved the target; reading it again later
    // would make offsets pile up.
    m_restPosition = target->LocalPosition();
    m_restRotation = m_target->LocalRotation();
    m_restScale = m_target->LocalScale();
    if (m_state < 0 && m_controller && !m_controller->States().empty())
        Enter(0);
}

void Animator::Enter(int state) {
    m_state = state;
    m_stateTime = 0.0f;
}

// Takes the first match in the order transitions were added, so earlier ones have priority. A
// trigger is consumed only when its transition is taken; otherwise it stays set for a later
// update.
bool Animator::TryTransitions() {
    for (const auto& t : m_controller->Transitions()) {
        if (t.fromIndex != AnimatorController::kAnyState && t.fromIndex != m_state)
            continue;
        const int to = t.toIndex;
        if (to < 0)
            continue;
        if (t.triggerId >= 0) {
            auto it = std::find(m_triggers.begin(), m_triggers.end(), t.triggerId);
            if (it == m_triggers.end())
                continue;
            m_triggers.erase(it);
            Enter(to);
            return true;
        }
        // Without the check against m_state, an any-state transition whose bool stays true would
        // re-enter its target on every update and hold its time at 0. Trigger transitions lack the
        // check, so they can restart the current state.
        if (t.boolId >= 0 && to != m_state && GetBool(t.boolId) == t.boolValue) {
            Enter(to);
            return true;
        }
    }
    return false;
}

void Animator::Update(float dt) {
    if (!m_controller || m_controller->States().empty())
        return;
    Bind();
    // A few transitions may chain in one update (a trigger into a state left by a bool), no more.
    for (int i = 0; i < 4 && TryTransitions(); ++i) {
    }
    m_stateTime += std::max(0.0f, dt);
    const auto& state = m_controller->States()[size_t(m_state)];
    // Enter resets the time, so the pose below already shows the next clip's start. With no next
    // state the time runs on and the clip holds its end.
    if (!state.clip.loop && m_stateTime >= state.clip.duration && state.nextIndex >= 0)
        Enter(state.nextIndex);
    ApplyPose();
}

void Animator::ApplyPose() {
    SceneObject* target = m_target.Get();
    if (!target || m_state < 0)
        return;
    const auto& state = m_controller->States()[size_t(m_state)];
    PoseOffset p = SampleClip(state.clip, m_stateTime);
    // The offset is scaled and turned by the rest pose, so clips work in the target's own axes and
    // size: a hop of 0.9 on a target at rest scale 2 rises 1.8.
    target->SetLocalPosition(m_restPosition + m_restRotation * (p.position * m_restScale));
    target->SetLocalRotation(m_restRotation * p.rotation);
    target->SetLocalScale(m_restScale * p.scale);
}

void Animator::OnFirstTick() {
    Bind();
}

void Animator::OnFrameTick() {
    Update(GetEngine().GetTime().DeltaTime());
}

void Animator::OnDisable() {
    // Leave the target at rest so a re-enabled or reused model does not keep a half pose.
    SceneObject* target = m_target.Get();
    // Before binding, the rest fields hold only defaults, and writing them would overwrite the
    // target's real pose.
    if (m_bound && target && !target->IsDestroyed()) {
        target->SetLocalPosition(m_restPosition);
        target->SetLocalRotation(m_restRotation);
        target->SetLocalScale(m_restScale);
    }
}

} // namespace engine::anim
