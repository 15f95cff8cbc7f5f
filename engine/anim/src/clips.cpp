// The procedural clips: closed-form curves of time, so any frame rate gives the same pose.
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

namespace engine::anim {

namespace {
// Turns a clip and a time into a pose offset, without keeping state between calls. Time is first
// reduced to a phase from 0 to 1, then one branch per clip kind shapes position, rotation and
// scale from that phase. Whatever a branch leaves untouched keeps the neutral offset, and most
// movements scale with the clip's amount.
constexpr float kPi = 3.14159265358979f;
// Fast at first, slowing to a stop: halfway through, the result is already 0.875.
float EaseOutCubic(float t) {
    float u = 1.0f - t;
    return 1.0f - u * u * u;
}
// Angles are in degrees, as the 360 for a full turn shows.
Quat Euler(float pitch, float yaw, float roll) {
    return QuatFromEuler(Vec3(pitch, yaw, roll));
}
} // namespace

PoseOffset SampleClip(const Clip& clip, float time) {
    // The floor keeps the divisions below valid for a zero duration.
    const float d = std::max(1e-3f, clip.duration);
    // With a duration of 2, time 5 gives 0.5 when looping and 1 when not.
    float t = clip.loop ? std::fmod(std::max(0.0f, time), d) / d : std::clamp(time / d, 0.0f, 1.0f);
    const float a = clip.amount;
    PoseOffset p;
    switch (clip.kind) {
    case ClipKind::Idle: {
        float s = std::sin(t * 2.0f * kPi);
        p.scale = Vec3(1.0f - 0.015f * s * a, 1.0f + 0.03f * s * a, 1.0f - 0.015f * s * a);
        break;
    }
    case ClipKind::Run: {
        // The absolute value gives two bounces per cycle against one full sway to both sides.
        float b = std::abs(std::sin(t * 2.0f * kPi));
        p.position.y = 0.12f * b * a;
        p.rotation = Euler(6.0f * a, 0.0f, 7.0f * a * std::sin(t * 2.0f * kPi));
        p.scale =
            Vec3(1.0f + 0.05f * (1.0f - b) * a, 1.0f - 0.06f * (1.0f - b) * a, 1.0f + 0.05f * (1.0f - b) * a);
        break;
    }
    case ClipKind::Hop: {
        // Crouch (0-0.15), flight (0.15-0.8), landing squash (0.8-1).
        if (t < 0.15f) {
            float k = std::sin(t / 0.15f * kPi * 0.5f);
            p.scale = Vec3(1.0f + 0.15f * k * a, 1.0f - 0.2f * k * a, 1.0f + 0.15f * k * a);
        } else if (t < 0.8f) {
            float u = (t - 0.15f) / 0.65f;
            // The parabola is 0 at both ends and peaks at 0.9 for u = 0.5, where the stretch has
            // also faded out.
            p.position.y = 4.0f * u * (1.0f - u) * 0.9f * a;
            float stretch = std::max(0.0f, 1.0f - 2.0f * u) * 0.15f * a;
            p.scale = Vec3(1.0f - stretch * 0.5f, 1.0f + stretch, 1.0f - stretch * 0.5f);
        } else {
            float k = std::sin((t - 0.8f) / 0.2f * kPi);
            p.scale = Vec3(1.0f + 0.18f * k * a, 1.0f - 0.22f * k * a, 1.0f + 0.18f * k * a);
        }
        break;
    }
    case ClipKind::Spin:
        p.rotation = Euler(0.0f, 360.0f * EaseOutCubic(t) * a, 0.0f);
        p.position.y = 0.25f * std::sin(t * kPi) * a;
        break;
    case ClipKind::Squash: {
        // Three half swings (wide, tall, wide) shrink to nothing at the end.
        float k = std::sin(t * kPi * 3.0f) * (1.0f - t);
        p.scale = Vec3(1.0f + 0.25f * k * a, 1.0f - 0.3f * k * a, 1.0f + 0.25f * k * a);
        break;
    }
    case ClipKind::Sink: {
        // The topple is complete at t = 0.4, while the sinking speeds up until the end. Amount
        // affects only the depth.
        float fall = EaseOutCubic(std::min(1.0f, t * 2.5f));
        p.rotation = Euler(-80.0f * fall, 0.0f, 10.0f * fall);
        p.position.y = -0.9f * t * t * a;
        float s = 1.0f - 0.3f * t;
        p.scale = Vec3(s);
        break;
    }
    case ClipKind::Pop: {
        // Elastic growth from zero.
        float s = t >= 1.0f ? 1.0f : 1.0f - std::exp(-7.0f * t) * std::cos(t * kPi * 4.5f);
        p.scale = Vec3(std::max(0.0f, s));
        break;
    }
    case ClipKind::Wobble: {
        float k = std::sin(t * kPi * 6.0f) * (1.0f - t);
        p.rotation = Euler(0.0f, 0.0f, 18.0f * k * a);
        break;
    }
    case ClipKind::Celebrate: {
        // Two hops per cycle; the second one spins.
        float h = std::fmod(t * 2.0f, 1.0f);
        p.position.y = 4.0f * h * (1.0f - h) * 0.6f * a;
        if (t >= 0.5f)
            p.rotation = Euler(0.0f, 360.0f * EaseOutCubic(h), 0.0f);
        // Nonzero only in the first and last eighth of a hop, and 1 at both ends, so the squash
        // carries over smoothly from one hop to the next.
        float land = std::max(0.0f, 1.0f - h * 8.0f) + std::max(0.0f, h * 8.0f - 7.0f);
        p.scale = Vec3(1.0f + 0.12f * land, 1.0f - 0.15f * land, 1.0f + 0.12f * land);
        break;
    }
    case ClipKind::Nod: {
        float k = std::sin(t * kPi);
        p.rotation = Euler(25.0f * k * a, 0.0f, 0.0f);
        break;
    }
    }
    return p;
}

} // namespace engine::anim
