// Interpolated transform sync of remote copies.
#include "game/net/transform_interpolation.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "game/match/net_rules.h"
#include "game/netview/net_session.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

namespace game {

void TransformInterpolation::OnCreate() {
    m_View = Object().GetComponent<net::NetworkView>();
}

void TransformInterpolation::Push(double sendTime, const engine::Vec3& pos, const engine::Quat& rot) {
    // Moves from the oldest end so that no sample is overwritten before it is copied; with a full
    // buffer the oldest one drops off.
    for (int i = kBufferSize - 1; i >= 1; --i)
        m_BufferedState[i] = m_BufferedState[i - 1];
    m_BufferedState[0] = State{sendTime, pos, rot, tempName};
    m_TimestampCount = std::min(m_TimestampCount + 1, kBufferSize);
    for (int i = 0; i < m_TimestampCount - 1; ++i)
        if (m_BufferedState[i].timestamp < m_BufferedState[i + 1].timestamp)
            engine::LogInfo("State inconsistent");
}

void TransformInterpolation::OnFrameTick() {
    net::NetworkView* view = m_View.Get();
    net::NetSession* session = net::NetSession::Find(GetEngine());
    // The own fighter is placed by its prediction, so writing samples over it here would pull it
    // back into the past.
    if (!view || view->IsMine() || !session || !session->InRoom() || match::IsOwnFighter(Object()))
        return;
    Interpolate(session->Time(), GetEngine().GetTime().DeltaTime());
}

void TransformInterpolation::Interpolate(double sharedTime, float frameSeconds) {
    if (m_TimestampCount == 0)
        return;
    engine::SceneObject& o = Object();
    const double t = sharedTime - InterpolationDelay;
    // Even the newest sample is older than the moment shown. The position closes a share of the
    // gap each frame, a third at 1/60 s and all of it from 0.05 s on, while the rotation is taken
    // over at once.
    if (m_BufferedState[0].timestamp <= t) {
        const float f = std::min(frameSeconds * 20.0f, 1.0f);
        o.SetLocalPosition(glm::mix(o.LocalPosition(), m_BufferedState[0].pos, f));
        o.SetLocalRotation(m_BufferedState[0].rot);
        return;
    }
    int i = 0;
    while (i < m_TimestampCount && m_BufferedState[i].timestamp > t)
        ++i;
    // All samples are later than t: the oldest is shown, since f then comes out negative or zero
    // and is clamped to 0.
    if (i >= m_TimestampCount)
        i = m_TimestampCount - 1;
    const State& newer = m_BufferedState[std::max(i - 1, 0)];
    const State& older = m_BufferedState[i];
    const double span = newer.timestamp - older.timestamp;
    // With samples at 10.00 and 10.10 and a shared time of 10.20, t is 10.05 and f is 0.5. A
    // single sample gives span 0, which must not be divided by.
    float f = span > 0.0001 ? static_cast<float>((t - older.timestamp) / span) : 0.0f;
    f = std::clamp(f, 0.0f, 1.0f);
    o.SetLocalPosition(glm::mix(older.pos, newer.pos, f));
    o.SetLocalRotation(glm::slerp(older.rot, newer.rot, f));
}

} // namespace game
