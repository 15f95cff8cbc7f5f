// The look of the arena's kill label: the "+N" text pops up when its animator gets the trigger
// "Play", holds for a moment and fades out, so each kill shows briefly and the label then clears.
#pragma once

namespace engine {
class SceneObject;
}

namespace content::match {

/// Seconds of each phase after "Play": the pop (growth with an overshoot), the hold, the fade.
inline constexpr float kKillPopSeconds = 0.35f;
inline constexpr float kKillHoldSeconds = 0.6f;
inline constexpr float kKillFadeSeconds = 0.4f;

/// Builds the label under `canvas`: the object "KillLabel" (screen rectangle) with its first child
/// "Pop", which carries the text, the animator that takes "Play" and the fade of the text.
engine::SceneObject& AddKillLabel(engine::SceneObject& canvas);

} // namespace content::match
