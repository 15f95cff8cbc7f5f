// The render scale governor (render_scale.h).
#include "engine/render/render_scale.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

void RenderScaleGovernor::SetDeviceRatio(float ratio) {
    m_device = std::isfinite(ratio) && ratio > 1.0f ? ratio : 1.0f;
}

void RenderScaleGovernor::SetPlaying(bool playing) {
    if (playing == m_playing)
        return;
    m_playing = playing;
    m_scale = kCap; // every match starts sharp
    m_windowMs = 0.0;
    m_windowFrames = 0;
    m_smoothS = 0.0;
    m_raiseWaitS = kRaiseAfterS;
    m_sinceRaiseS = 1e9;
}

float RenderScaleGovernor::Ceiling() const {
    return std::min(m_device, kCap);
}

float RenderScaleGovernor::Scale() const {
    return m_playing ? std::min(m_scale, Ceiling()) : Ceiling();
}

bool RenderScaleGovernor::AddFrame(double ms) {
    if (!m_playing || !std::isfinite(ms) || ms <= 0.0 || ms > 1000.0)
        return false; // a stall (a hidden tab, a load) says nothing about drawing
    const float before = Scale();
    m_windowMs += ms;
    ++m_windowFrames;
    m_sinceRaiseS += ms / 1000.0;
    if (m_windowMs < kLowerAfterS * 1000.0)
        return false;
    const double mean = m_windowMs / m_windowFrames;
    const double seconds = m_windowMs / 1000.0;
    m_windowMs = 0.0;
    m_windowFrames = 0;
    if (mean > kLongFrameMs) {
        m_smoothS = 0.0;
        if (m_scale > kFloor) {
            // A step down soon after a step up: that step was too much, so wait longer next time.
            if (m_sinceRaiseS < 2.0 * kRaiseAfterS)
                m_raiseWaitS = std::min(m_raiseWaitS * 2.0, 120.0);
            m_scale = std::max(kFloor, std::min(m_scale, Ceiling()) - kStep);
        }
    } else if (mean < kSmoothFrameMs) {
        m_smoothS += seconds;
        if (m_smoothS >= m_raiseWaitS && m_scale < Ceiling()) {
            m_scale = std::min(Ceiling(), m_scale + kStep);
            m_smoothS = 0.0;
            m_sinceRaiseS = 0.0;
        }
    } else {
        m_smoothS = 0.0;
    }
    return Scale() != before;
}

} // namespace engine::render
