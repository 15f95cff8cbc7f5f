// Tweens: animate a scene object's local scale (adding to it) or world position (moving to a
// point) over a duration, after a delay, along an easing curve. The curves are tweeny's.
//
//   fx::ScaleAdd(character, Vec3(0.3f), 0.6f).SetDelay(0.3f).SetEase(fx::Ease::ElasticOut);
//   fx::MoveTo(rig, goal, 1.0f).SetDelay(0.2f).SetEase(fx::Ease::QuadInOut);
//
// The tweens of an object live in a Tweener component that the first tween adds to it, so a tween
// ends quietly with its object. Timing is measured from the moment the tween is made, in scaled
// engine time, and applied in the frame ticks. Scale tweens add the change of the curve each frame
// to whatever the scale is, so several overlapping growths add up; a move starts from where the
// object is when its delay ends and ends exactly on the target.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine::fx {

enum class Ease {
    Linear,
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicInOut,
    SineInOut,
    BackOut,
    ElasticIn,
    ElasticOut,
    BounceOut,
};

/// The curve's value at t (clamped to 0..1): 0 at t = 0, 1 at t = 1; elastic and back curves
/// overshoot in between.
float Evaluate(Ease ease, float t);

class Tweener;

/// Refers to one tween; every setter may be chained and does nothing once the tween is gone.
class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(Tweener* owner, uint32_t id) : m_owner(owner), m_id(id) {}

    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetEase(Ease ease);
    /// Runs once after the last step, when the tween ran to its end (not when cancelled).
    TweenHandle& OnComplete(std::function<void()> done);
    void Cancel();
    /// The tween exists and has not ended.
    bool IsActive() const;

private:
    Ref<Tweener> m_owner;
    uint32_t m_id = 0;
};

class Tweener : public Component {
public:
    /// The object's tweener, added when it has none.
    static Tweener& Of(SceneObject& object);

    TweenHandle ScaleAdd(const Vec3& amount, float duration);
    TweenHandle MoveTo(const Vec3& worldTarget, float duration);
    /// Calls `apply` with the value going from `from` to `to` along the curve.
    TweenHandle Value(float from, float to, float duration, std::function<void(float)> apply);
    void CancelAll();
    /// Tweens not yet ended.
    size_t ActiveCount() const;

    void OnFrameTick() override;

private:
    friend class TweenHandle;
    enum class Kind { ScaleAdd, MoveTo, Value };
    struct Tween {
        uint32_t id = 0;
        Kind kind = Kind::Value;
        Vec3 vector{0.0f}; // scale amount or move target
        Vec3 start{0.0f};  // move start, taken when the delay ends
        float from = 0.0f, to = 0.0f;
        double created = 0.0; // scaled engine seconds
        float delay = 0.0f;
        float duration = 0.0f;
        Ease ease = Ease::Linear;
        bool started = false;
        bool done = false;
        float applied = 0.0f; // curve value applied so far (scale tweens add the difference)
        std::function<void(float)> apply;
        std::function<void()> onComplete;
    };
    TweenHandle Add(Tween tween);
    Tween* Find(uint32_t id);
    void Step(Tween& tween, double now);

    std::vector<Tween> m_tweens;
    uint32_t m_nextId = 1;
};

TweenHandle ScaleAdd(SceneObject& object, const Vec3& amount, float duration);
TweenHandle MoveTo(SceneObject& object, const Vec3& worldTarget, float duration);

} // namespace engine::fx
