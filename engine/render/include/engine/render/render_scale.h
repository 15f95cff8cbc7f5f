// The render scale: back-buffer pixels per window coordinate. The device's pixel ratio capped at
// 2 (a phone at 3 draws 2.25 times the pixels of 2 for a picture few can tell apart); while a
// match is played it is lowered in steps when frames run long and raised again when they
// recover; menus always get the cap. The governor only decides: the window applies its choice
// (in the browser, the canvas size).
#pragma once

namespace engine::render {

class RenderScaleGovernor {
public:
    static constexpr float kCap = 2.0f;
    static constexpr float kFloor = 1.0f;
    static constexpr float kStep = 0.25f;
    static constexpr float kLongFrameMs = 24.0f;   // a mean above this (under ~42 fps) is long
    static constexpr float kSmoothFrameMs = 18.5f; // a mean under this holds 60 fps (with slack)
    static constexpr double kLowerAfterS = 1.0;    // seconds of long frames before a step down
    static constexpr double kRaiseAfterS = 4.0;    // seconds of smooth frames before a step up

    /// The device's pixel ratio (>= 1 is assumed, NaN or less counts as 1).
    void SetDeviceRatio(float ratio);
    /// Whether a match is played (adapting) or not (the cap, at once).
    void SetPlaying(bool playing);
    /// One frame of `ms` milliseconds (start to start). Returns true when Scale() changed.
    bool AddFrame(double ms);
    /// The scale to draw at now.
    float Scale() const;

private:
    float Ceiling() const;

    float m_device = 1.0f;
    float m_scale = kCap; // while playing: the adapted scale
    bool m_playing = false;
    double m_windowMs = 0.0; // frames of the current judgement window
    int m_windowFrames = 0;
    double m_smoothS = 0.0;             // how long frames have been smooth
    double m_raiseWaitS = kRaiseAfterS; // doubled when a raise turned out too much
    double m_sinceRaiseS = 1e9;
};

} // namespace engine::render
