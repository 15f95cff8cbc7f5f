// Interpolated transform sync of remote copies.
#include "game/net/transform_interpolation.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "game/match/character.h"
#include "game/match/match.h"
#include "game/match/match_tuning.h"
#include "game/match/stats.h"
#include "game/netview/net_checks.h"
#include "game/netview/net_session.h"

#include <SDL_timer.h>
#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace game {

// Passes a fighter's transform through a short history of samples. Observing the view connects the
// stream hooks: the writing side sends the current transform, the reading side checks each sample
// and pushes it to the front of m_BufferedState. On each frame in a room, a copy is then placed
// from that history at a moment InterpolationDelay behind the session's clock. The check, the push
// and the placement share the buffer and its count, and rely on index 0 being the latest arrival.
void TransformInterpolation::OnCreate() {
    m_View = Object().GetComponent<net::NetworkView>();
    if (net::NetworkView* view = m_View.Get())
        view->Observe(*this);
}

void TransformInterpolation::OnStreamWrite(netservice::StreamWriter& out) {
    const engine::SceneObject& o = Object();
    // OnStreamRead takes the items in this same order, so a change here needs the same change
    // there.
    out << net::ToNet(o.LocalPosition()) << net::ToNet(o.LocalRotation()) << tempName
        << static_cast<std::int32_t>(SDL_GetTicks());
    // After the four items every reader knows: the fighter's kill count, kept by its controller.
    if (const Stats* stats = o.GetComponent<Stats>())
        out << static_cast<std::int32_t>(stats->kills);
}

void TransformInterpolation::OnStreamRead(netservice::StreamReader& in, double sendTime) {
    const auto pos = in.Read<netservice::Vec3>(netservice::Vec3{});
    const auto rot = in.Read<netservice::Quat>(netservice::Quat{});
    engine::Vec3 p(0.0f);
    engine::Quat q = engine::IdentityQuat();
    if (!net::ToEngineChecked(pos, p) || !net::ToEngineChecked(rot, q) || !std::isfinite(sendTime) ||
        !PlausibleSample(sendTime, p)) {
        // A refused sample leaves m_LastSampleAt as it was, so an owner who sends nothing but bad
        // samples counts as silent for RoomDepartures.
        if (net::NetSession* session = net::NetSession::Find(GetEngine()))
            session->CountDropped(net::Dropped::BadStream);
        return;
    }
    Push(sendTime, p, q);
    if (const net::NetSession* session = net::NetSession::Find(GetEngine()))
        m_LastSampleAt = session->Time();
    // These two reads discard their values; they move the reader on to the kill count.
    in.Read<std::string>(std::string()); // the label
    in.Read<std::int32_t>(0);            // the tick count
    const std::int32_t kills = in.Read<std::int32_t>(kNoKills);
    if (Stats* stats = Object().GetComponent<Stats>(); stats && kills != kNoKills)
        stats->TakeControllersKills(kills);
}

bool TransformInterpolation::PlausibleSample(double sendTime, const engine::Vec3& pos) const {
    const Match* match = Match::Of(GetEngine());
    if (!match)
        return true; // no arena: nothing to measure against
    const engine::Vec3 centre = match->Object().Position();
    const engine::Vec3 off = pos - centre;
    if (off.x * off.x + off.z * off.z > match_tuning::kArenaReach * match_tuning::kArenaReach ||
        std::fabs(off.y) > match_tuning::kArenaDepth)
        return false;
    // The first sample has no predecessor to measure a speed from, so the arena bounds alone
    // decide.
    if (m_TimestampCount == 0)
        return true;
    // A push raises the pushed fighter's cap by the pusher's size: allow the biggest one here.
    float biggest = match_tuning::kStartSize;
    for (const RosterEntry& entry : match->Fighters())
        biggest = std::max(biggest, entry.size);
    const Character* character = Object().GetComponent<Character>();
    const float cap =
        std::max(character ? character->vMax : match_tuning::kDefaultVMax, match_tuning::kDefaultVMax) +
        biggest;
    const State& newest = m_BufferedState[0];
    // The absolute value lets a sample with an earlier send time be measured like a later one.
    const double dt = std::fabs(sendTime - newest.timestamp);
    const engine::Vec3 d = pos - newest.pos;
    // At 20 samples a second dt is about 0.05 s, so the first term allows a twentieth of a second
    // of travel. The slack still permits a small move when dt is close to zero.
    const float reach =
        cap * match_tuning::kStreamSpeedMargin * static_cast<float>(dt) + match_tuning::kStreamSlack;
    // Height is left out, so falling is not held to the ground speed cap.
    return d.x * d.x + d.z * d.z <= reach * reach;
}

void TransformInterpolation::Push(double sendTime, const engine::Vec3& pos, const engine::Quat& rot) {
    // Shifting from the back copies each entry before it is overwritten; once the buffer is full,
    // the oldest sample drops out.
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
    if (!view || view->IsMine() || !session || !session->InRoom())
        return;
    Interpolate(session->Time(), GetEngine().GetTime().DeltaTime());
}

// Example: at shared time 10.00 the target t is 9.85; with samples at 9.90 and 9.80, f is 0.05 /
// 0.10 = 0.5, halfway between them.
void TransformInterpolation::Interpolate(double sharedTime, float frameSeconds) {
    if (m_TimestampCount == 0)
        return;
    engine::SceneObject& o = Object();
    const double t = sharedTime - InterpolationDelay;
    if (m_BufferedState[0].timestamp <= t) {
        // A 60 Hz frame closes about a third of the gap; a frame of 0.05 s or longer closes it
        // fully.
        const float f = std::min(frameSeconds * 20.0f, 1.0f);
        o.SetLocalPosition(glm::mix(o.LocalPosition(), m_BufferedState[0].pos, f));
        o.SetLocalRotation(m_BufferedState[0].rot);
        return;
    }
    int i = 0;
    while (i < m_TimestampCount && m_BufferedState[i].timestamp > t)
        ++i;
    // With all samples newer than t, the oldest is used: f comes out negative and is clamped to 0.
    // A single sample pairs with itself, and its zero span also gives 0.
    if (i >= m_TimestampCount)
        i = m_TimestampCount - 1;
    const State& newer = m_BufferedState[std::max(i - 1, 0)];
    const State& older = m_BufferedState[i];
    const double span = newer.timestamp - older.timestamp;
    float f = span > 0.0001 ? static_cast<float>((t - older.timestamp) / span) : 0.0f;
    f = std::clamp(f, 0.0f, 1.0f);
    o.SetLocalPosition(glm::mix(older.pos, newer.pos, f));
    o.SetLocalRotation(glm::slerp(older.rot, newer.rot, f));
}

} // namespace game
