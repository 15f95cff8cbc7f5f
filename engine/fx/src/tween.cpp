// Tweens on tweeny's easing curves: scale additions, moves and plain values, stepped in the frame
// ticks of the tweened object's Tweener.
#include "engine/fx/tween.h"

#include "engine/core/engine.h"

#include <algorithm>
#include <cmath>
#include <tweeny/easing.h>

namespace engine::fx {

// Runs time-based animations of an object's scale, its position or a plain number. Add stamps a
// tween with an id and the engine time and stores it in m_tweens. OnFrameTick passes each
// unfinished one to Step, which turns elapsed time into progress, eases it with Evaluate and
// applies the result. Handles keep the id and look the tween up on every call, so they do nothing
// once it has ended. Finished and cancelled tweens are only marked done, then erased at the end of
// a tick.
float Evaluate(Ease ease, float t) {
    // Non-finite progress counts as finished. Only the input is clamped: back and elastic curves
    // still overshoot 0..1 on the way.
    t = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 1.0f;
    using namespace tweeny;
    switch (ease) {
    case Ease::Linear:
        return easing::linear.run(t, 0.0f, 1.0f);
    case Ease::QuadIn:
        return easing::quadraticIn.run(t, 0.0f, 1.0f);
    case Ease::QuadOut:
        return easing::quadraticOut.run(t, 0.0f, 1.0f);
    case Ease::QuadInOut:
        return easing::quadraticInOut.run(t, 0.0f, 1.0f);
    case Ease::CubicInOut:
        return easing::cubicInOut.run(t, 0.0f, 1.0f);
    case Ease::SineInOut:
        return easing::sinusoidalInOut.run(t, 0.0f, 1.0f);
    case Ease::BackOut:
        return easing::backOut.run(t, 0.0f, 1.0f);
    case Ease::ElasticIn:
        return easing::elasticIn.run(t, 0.0f, 1.0f);
    case Ease::ElasticOut:
        return easing::elasticOut.run(t, 0.0f, 1.0f);
    case Ease::BounceOut:
        return easing::bounceOut.run(t, 0.0f, 1.0f);
    }
    return t;
}

// --- handle ---------------------------------------------------------------------------------------

TweenHandle& TweenHandle::SetDelay(float seconds) {
    // The delay counts from the tween's creation, not from this call: created at 10.0 s with a
    // delay of 0.5, it starts at 10.5 s.
    if (Tweener* owner = m_owner.Get())
        if (Tweener::Tween* t = owner->Find(m_id))
            t->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (Tweener* owner = m_owner.Get())
        if (Tweener::Tween* t = owner->Find(m_id))
            t->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> done) {
    if (Tweener* owner = m_owner.Get())
        if (Tweener::Tween* t = owner->Find(m_id))
            t->onComplete = std::move(done);
    return *this;
}

// Leaves the object as the last step set it and does not run the completion handler.
void TweenHandle::Cancel() {
    if (Tweener* owner = m_owner.Get())
        if (Tweener::Tween* t = owner->Find(m_id))
            t->done = true;
}

bool TweenHandle::IsActive() const {
    Tweener* owner = m_owner.Get();
    return owner && owner->Find(m_id) != nullptr;
}

// --- tweener --------------------------------------------------------------------------------------

Tweener& Tweener::Of(SceneObject& object) {
    if (Tweener* t = object.GetComponent<Tweener>())
        return *t;
    return object.AddComponent<Tweener>();
}

TweenHandle Tweener::Add(Tween tween) {
    tween.id = m_nextId++;
    tween.created = GetEngine().GetTime().Now();
    // An invalid or negative duration becomes 0, which finishes the tween in its first step after
    // the delay.
    tween.duration = std::isfinite(tween.duration) ? std::max(0.0f, tween.duration) : 0.0f;
    m_tweens.push_back(std::move(tween));
    return TweenHandle(this, m_tweens.back().id);
}

TweenHandle Tweener::ScaleAdd(const Vec3& amount, float duration) {
    Tween t;
    t.kind = Kind::ScaleAdd;
    // A non-finite amount adds nothing, but the tween still runs its time and calls its completion
    // handler.
    t.vector = IsFinite(amount) ? amount : Vec3(0.0f);
    t.duration = duration;
    return Add(std::move(t));
}

TweenHandle Tweener::MoveTo(const Vec3& worldTarget, float duration) {
    Tween t;
    t.kind = Kind::MoveTo;
    t.vector = IsFinite(worldTarget) ? worldTarget : Object().Position();
    t.duration = duration;
    return Add(std::move(t));
}

TweenHandle Tweener::Value(float from, float to, float duration, std::function<void(float)> apply) {
    Tween t;
    t.kind = Kind::Value;
    t.from = from;
    t.to = to;
    t.duration = duration;
    t.apply = std::move(apply);
    return Add(std::move(t));
}

void Tweener::CancelAll() {
    for (Tween& t : m_tweens)
        t.done = true;
}

size_t Tweener::ActiveCount() const {
    // Cancelled tweens stay in the list until the tick's clean-up, so the list's size would count
    // too many.
    return size_t(std::count_if(m_tweens.begin(), m_tweens.end(), [](const Tween& t) { return !t.done; }));
}

// The pointer is good only until m_tweens changes; callers use it at once and don't keep it.
Tweener::Tween* Tweener::Find(uint32_t id) {
    for (Tween& t : m_tweens)
        if (t.id == id && !t.done)
            return &t;
    return nullptr;
}

void Tweener::Step(Tween& t, double now) {
    const double elapsed = now - t.created - double(t.delay);
    if (elapsed < 0.0)
        return;
    SceneObject& o = Object();
    // The start is read when the delay is over, not at creation, so a delayed move begins from
    // wherever the object is by then.
    if (!t.started) {
        t.started = true;
        t.start = o.Position();
    }
    // The test avoids dividing by a zero duration. With a duration of 2 s, 0.5 s elapsed gives
    // 0.25.
    const float progress = t.duration > 0.0f ? float(std::min(1.0, elapsed / double(t.duration))) : 1.0f;
    const float e = Evaluate(t.ease, progress);
    switch (t.kind) {
    case Kind::ScaleAdd:
        // Adds only the change since the last step, so overlapping scale tweens and other scale
        // changes add up. With an amount of 1, easing from 0.25 to 0.6 adds 0.35.
        o.SetLocalScale(o.LocalScale() + t.vector * (e - t.applied));
        break;
    case Kind::MoveTo:
        // The last step sets the target itself, so easing and rounding leave no offset.
        o.SetPosition(progress >= 1.0f ? t.vector : t.start + (t.vector - t.start) * e);
        break;
    case Kind::Value:
        if (t.apply)
            t.apply(t.from + (t.to - t.from) * e);
        break;
    }
    t.applied = e;
    if (progress >= 1.0f) {
        // Set before the handler runs, so inside it the handle already reads as inactive.
        t.done = true;
        if (t.onComplete) {
            auto done = std::move(t.onComplete); // may add tweens and move m_tweens
            // Nothing may use t after this call, since the reference may no longer be valid.
            done();
        }
    }
}

void Tweener::OnFrameTick() {
    // Read once, so all tweens in this tick are stepped to the same time.
    const double now = GetEngine().GetTime().Now();
    // Index loop: a completion handler may add tweens.
    for (size_t i = 0; i < m_tweens.size(); ++i) {
        if (m_tweens[i].done)
            continue;
        Step(m_tweens[i], now);
        // A callback may have destroyed the object; the remaining tweens must not touch it.
        if (Object().IsDestroyed())
            return;
    }
    // Erasing waits until the loop is over, because removing elements earlier would shift the
    // indices.
    std::erase_if(m_tweens, [](const Tween& t) { return t.done; });
}

TweenHandle ScaleAdd(SceneObject& object, const Vec3& amount, float duration) {
    return Tweener::Of(object).ScaleAdd(amount, duration);
}

TweenHandle MoveTo(SceneObject& object, const Vec3& worldTarget, float duration) {
    return Tweener::Of(object).MoveTo(worldTarget, duration);
}

} // namespace engine::fx
