// Animator: a small state machine whose states play procedural clips (hop, spin, squash, sink,
// pop...) on a target object's local transform, relative to the pose the target had when the
// animator started. States change through named triggers (kept until a transition uses them, or
// until reset) and bool parameters; a one-shot state may hand over to a next state when it ends.
// Controllers are shared, immutable descriptions; each Animator keeps its own parameters.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::anim {

enum class ClipKind {
    Idle,      // slow breathing (scale pulse)
    Run,       // quick bounce with a sway
    Hop,       // one jump with squash on landing
    Spin,      // a full turn about the up axis
    Squash,    // squash and stretch, once
    Sink,      // topples over and sinks (held at the end)
    Pop,       // grows from nothing with an overshoot
    Wobble,    // rocks from side to side, dying out
    Celebrate, // hops, every other one with a spin
    Nod,       // a short bow forward
};

struct Clip {
    ClipKind kind = ClipKind::Idle;
    float duration = 1.0f; // seconds
    bool loop = false;
    float amount = 1.0f; // strength multiplier
};

/// A local pose offset produced by a clip: added position, applied rotation, multiplied scale.
struct PoseOffset {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
};

/// Samples a clip at `time` seconds since it started (loops wrap, one-shots hold the end).
PoseOffset SampleClip(const Clip& clip, float time);

class AnimatorController {
public:
    struct State {
        std::string name;
        Clip clip;
        std::string next;   // for one-shot clips: the state entered when the clip ends ("" = hold)
        int nextIndex = -1; // `next` looked up (-1: hold)
    };
    struct Transition {
        std::string from; // "" = from any state
        std::string to;
        std::string trigger;  // fires on this trigger, or
        std::string boolName; // when this bool has the value `boolValue`
        bool boolValue = true;
        // The names above looked up once, so a frame's update compares numbers only.
        int fromIndex = kAnyState; // kAnyState, a state index, or kNoState for an unknown name
        int toIndex = -1;
        int triggerId = -1; // Animator::StringToHash(trigger), -1 without one
        int boolId = -1;
    };
    static constexpr int kAnyState = -1;
    static constexpr int kNoState = -2;

    /// The first state added is the entry state.
    AnimatorController& AddState(std::string name, Clip clip, std::string next = "");
    AnimatorController& OnTrigger(std::string from, std::string trigger, std::string to);
    AnimatorController& OnBool(std::string from, std::string boolName, bool value, std::string to);

    const std::vector<State>& States() const { return m_states; }
    const std::vector<Transition>& Transitions() const { return m_transitions; }
    int FindState(std::string_view name) const;

private:
    void Resolve(); // refreshes the looked-up indices after a change

    std::vector<State> m_states;
    std::vector<Transition> m_transitions;
};

using ControllerPtr = std::shared_ptr<const AnimatorController>;

class Animator : public Component {
public:
    /// `targetPath` names the animated child ("a/b" of direct children); "" animates the first
    /// child, or this object when it has none.
    explicit Animator(ControllerPtr controller, std::string targetPath = "");

    /// Stable id of a parameter name (the same for every animator).
    static int StringToHash(std::string_view name);

    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const;
    bool GetBool(int id) const;

    /// Name of the current state ("" without a controller).
    const std::string& CurrentState() const;
    float StateTime() const { return m_stateTime; }
    /// Enters a state at once (unknown names are ignored).
    void Play(std::string_view state);
    /// Advances the machine and poses the target; the frame tick calls it with the frame time.
    void Update(float dt);

    SceneObject* Target() const { return m_target.Get(); }

    void OnFirstTick() override;
    void OnFrameTick() override;
    void OnDisable() override;

private:
    void Bind();
    void Enter(int state);
    bool TryTransitions();
    void ApplyPose();

    ControllerPtr m_controller;
    std::string m_targetPath;
    ObjectRef m_target; // a descendant (or self)
    bool m_bound = false;
    Vec3 m_restPosition{0.0f};
    Quat m_restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 m_restScale{1.0f};
    int m_state = -1;
    float m_stateTime = 0.0f;
    std::vector<int> m_triggers; // ids of set triggers
    std::vector<std::pair<int, bool>> m_bools;
};

} // namespace engine::anim
