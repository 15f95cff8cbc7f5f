// The host's snapshot of the match.
#include "game/net/match_state.h"

#include "engine/core/engine.h"
#include "engine/physics/rigid_body.h"
#include "game/match/bump.h"
#include "game/match/character.h"
#include "game/match/match.h"
#include "game/match/net_rules.h"
#include "game/match/stats.h"
#include "game/net/hosted_steering.h"
#include "game/net/own_prediction.h"
#include "game/net/transform_interpolation.h"
#include "game/netview/net_session.h"
#include "game/progression/inventory.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace game {

namespace {

// Fixed-point units of the packed entries.
constexpr float kPositionUnit = 1.0f / 256.0f; // metres: +-128 m
// The value of one step: Packer divides by the unit and rounds, Unpacker multiplies by the same
// unit, so both sides must be built with equal units. A speed of 3.3 m/s becomes 211 steps and is
// read back as 3.296875.
constexpr float kVelocityUnit = 1.0f / 64.0f;  // metres a second: +-512 m/s
constexpr float kScaleUnit = 1.0f / 32.0f;     // up to 8
constexpr float kSpeedCapUnit = 0.5f;          // metres a second: up to 127
// A full turn split into 256 steps of about 1.4 degrees, so a heading fills one byte and wraps
// round exactly where the byte does.
constexpr float kYawUnit = 6.2831853f / 256.0f;

// Bits of the flags byte. kPlayer also decides the layout: when it is set, the tick, velocity and
// speed cap follow the byte, so Pack and Unpack must agree on it.
enum Flag : std::uint8_t { kAlive = 1, kPlayer = 2, kBoostSpent = 4 };

struct Packer {
    std::string& out;
    void U8(std::uint8_t v) { out.push_back(static_cast<char>(v)); }
    // Low byte first, whatever the machine's own byte order; Unpacker::U16 reads them back in that
    // order.
    void U16(std::uint16_t v) {
        U8(static_cast<std::uint8_t>(v & 0xff));
        U8(static_cast<std::uint8_t>(v >> 8));
    }
    // Rounds to the nearest step and stops at the ends of the range instead of wrapping. A
    // position of 1.5 m is 384 steps, sent as the bytes 0x80 0x01; 200 m is held at 32767 steps,
    // just under 128 m. NaN and infinity become 0, since lround has no defined result for them.
    void I16(float v, float unit) {
        const long q = std::lround(std::clamp(std::isfinite(v) ? v / unit : 0.0f, -32767.0f, 32767.0f));
        U16(static_cast<std::uint16_t>(static_cast<std::int16_t>(q)));
    }
    // The unsigned one-byte form: negative values become 0 and large ones stop at 255 steps.
    void U8Of(float v, float unit) {
        U8(static_cast<std::uint8_t>(
            std::lround(std::clamp(std::isfinite(v) ? v / unit : 0.0f, 0.0f, 255.0f))));
    }
};

// Reads what Packer wrote. Once the bytes run out, ok stays false and further reads give 0, so a
// caller can read a whole entry and test ok once at the end. It holds a reference, so the string
// must outlive it.
struct Unpacker {
    const std::string& in;
    std::size_t at = 0;
    bool ok = true;
    std::uint8_t U8() {
        if (at >= in.size()) {
            ok = false;
            return 0;
        }
        return static_cast<std::uint8_t>(in[at++]);
    }
    std::uint16_t U16() {
        // Read in a statement of its own: C++ does not fix which operand of | is evaluated first,
        // and the two bytes could otherwise be swapped.
        const std::uint16_t lo = U8();
        return static_cast<std::uint16_t>(lo | (U8() << 8));
    }
    float I16(float unit) { return static_cast<float>(static_cast<std::int16_t>(U16())) * unit; }
};

/// Heading of a rotation about the vertical, radians in [0, 2 pi).
float YawOf(const engine::Quat& q) {
    const engine::Vec3 f = q * engine::kForward;
    // x before z makes 0 point along +z and a quarter turn along +x. atan2 answers from -pi to pi,
    // so the negative half is moved up: -pi/2 becomes 3 pi/2, which Pack stores as 192.
    float yaw = std::atan2(f.x, f.z);
    return yaw < 0.0f ? yaw + 6.2831853f : yaw;
}

} // namespace

// One count byte, then 12 bytes for a fighter or 21 for a player's one; four players make 85
// bytes. The field order is the format: a change here needs the same change in Unpack.
std::string MatchState::Pack(const std::vector<Entry>& entries) {
    std::string out;
    Packer p{out};
    // The count must fit its byte, so entries past the 255th are left out.
    const std::size_t count = std::min<std::size_t>(entries.size(), 255);
    p.U8(static_cast<std::uint8_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& e = entries[i];
        p.U16(static_cast<std::uint16_t>(std::clamp(e.view, 0, 65535)));
        p.I16(e.position.x, kPositionUnit);
        p.I16(e.position.y, kPositionUnit);
        p.I16(e.position.z, kPositionUnit);
        // A heading just under a full turn can round up to 256; the mask turns that into 0, which
        // is the same direction.
        p.U8(static_cast<std::uint8_t>(std::lround(e.yaw / kYawUnit) & 0xff));
        p.U8Of(e.scale, kScaleUnit);
        p.U8(static_cast<std::uint8_t>(std::clamp(e.kills, 0, 255)));
        p.U8(static_cast<std::uint8_t>((e.alive ? kAlive : 0) | (e.player ? kPlayer : 0) |
                                       (e.boostSpent ? kBoostSpent : 0)));
        if (e.player) {
            p.U16(e.tick);
            p.I16(e.velocity.x, kVelocityUnit);
            p.I16(e.velocity.y, kVelocityUnit);
            p.I16(e.velocity.z, kVelocityUnit);
            p.U8Of(e.vMax, kSpeedCapUnit);
        }
    }
    return out;
}

// Mirrors Pack field by field. An empty string gives a count of 0 and so no entries.
std::vector<MatchState::Entry> MatchState::Unpack(const std::string& bytes) {
    Unpacker u{bytes};
    std::vector<Entry> entries;
    const std::uint8_t count = u.U8();
    for (std::uint8_t i = 0; i < count && u.ok; ++i) {
        Entry e;
        e.view = u.U16();
        e.position.x = u.I16(kPositionUnit);
        e.position.y = u.I16(kPositionUnit);
        e.position.z = u.I16(kPositionUnit);
        e.yaw = static_cast<float>(u.U8()) * kYawUnit;
        e.scale = static_cast<float>(u.U8()) * kScaleUnit;
        e.kills = u.U8();
        const std::uint8_t flags = u.U8();
        e.alive = (flags & kAlive) != 0;
        e.player = (flags & kPlayer) != 0;
        e.boostSpent = (flags & kBoostSpent) != 0;
        if (e.player) {
            e.tick = u.U16();
            e.velocity.x = u.I16(kVelocityUnit);
            e.velocity.y = u.I16(kVelocityUnit);
            e.velocity.z = u.I16(kVelocityUnit);
            e.vMax = static_cast<float>(u.U8()) * kSpeedCapUnit;
        }
        // An entry cut off by the end of the bytes was partly filled with zeros, so it is dropped;
        // the complete ones before it are kept.
        if (u.ok)
            entries.push_back(e);
    }
    return entries;
}

void MatchState::OnCreate() {
    if (net::NetworkView* view = Object().GetComponent<net::NetworkView>())
        view->Observe(*this);
}

std::vector<MatchState::Entry> MatchState::Capture() {
    std::vector<Entry> entries;
    const Match* match = Match::Of(GetEngine());
    if (!match)
        return entries;
    for (const RosterEntry& r : match->Fighters()) {
        engine::SceneObject* fighter = r.fighter.Get();
        const net::NetworkView* view = fighter ? match::ViewOf(*fighter) : nullptr;
        // Receivers find a fighter by its view id alone, so one without an id cannot be sent.
        if (!view || view->ViewID() == netservice::kNoView)
            continue;
        Entry e;
        e.view = view->ViewID();
        e.position = fighter->Position();
        e.yaw = YawOf(fighter->Rotation());
        // One axis stands for the whole size; Apply sets the same value on all three.
        e.scale = fighter->LocalScale().y;
        e.kills = r.kills;
        e.alive = r.alive;
        // HostedSteering, which MultiplayerScene::SpawnFor adds, is what marks a player's fighter
        // here.
        if (const HostedSteering* steering = fighter->GetComponent<HostedSteering>()) {
            e.player = true;
            // Just the low 16 bits travel, so the number starts again after 65535: tick 70000 is
            // sent as 4464.
            e.tick = static_cast<std::uint16_t>(steering->AppliedTick() & 0xffffu);
            if (const Character* c = fighter->GetComponent<Character>())
                e.vMax = c->vMax;
            if (const auto* body = fighter->GetComponent<engine::physics::RigidBody>())
                e.velocity = body->Velocity();
            if (const Bump* bump = fighter->GetComponent<Bump>())
                e.boostSpent = bump->boostSpent;
        }
        entries.push_back(e);
    }
    return entries;
}

void MatchState::OnStreamWrite(netservice::StreamWriter& out) {
    if (!match::IsRoomHost(GetEngine()))
        return;
    out << Pack(Capture());
}

void MatchState::OnStreamRead(netservice::StreamReader& in, double sendTime) {
    if (!std::isfinite(sendTime))
        return;
    Apply(Unpack(in.Read<std::string>(std::string())), sendTime);
}

void MatchState::Apply(const std::vector<Entry>& entries, double sendTime) {
    net::NetSession* session = net::NetSession::Find(GetEngine());
    if (!session)
        return;
    // Comes before the loop, so a sample without usable entries still counts as word from the
    // host.
    if (Match* match = Match::Of(GetEngine()))
        match->SetHostHeard();
    for (const Entry& e : entries) {
        net::NetworkView* view = session->FindView(e.view);
        // A sample can name a fighter that has no object here; its entry is skipped and the others
        // still apply.
        if (!view)
            continue;
        engine::SceneObject& fighter = view->Object();
        // The scale set is the rounded one from the sample, so an unchanged size compares equal
        // next time and is not set again. A scale under 1/64 is packed as 0 and is ignored here.
        if (fighter.LocalScale().y != e.scale && e.scale > 0.0f)
            fighter.SetLocalScale(engine::Vec3(e.scale));
        if (Stats* stats = fighter.GetComponent<Stats>())
            stats->TakeHostKills(e.kills);
        if (OwnPrediction* own = fighter.GetComponent<OwnPrediction>()) {
            if (e.player)
                own->OnHostState(e.tick, e.position, e.velocity, e.vMax);
            // boostHeld is cleared along with the removal: later samples may still carry the flag,
            // and without this each would take another boost from the inventory.
            if (e.boostSpent && own->boostHeld) {
                // The first hit used the boost the player held.
                own->boostHeld = false;
                if (Inventory::Instance)
                    Inventory::Instance->RemoveBoost(0);
            }
            // The own fighter is moved by its prediction, so its sample must not also go to an
            // interpolation.
            continue;
        }
        if (auto* copy = fighter.GetComponent<TransformInterpolation>())
            copy->Push(sendTime, e.position, glm::angleAxis(e.yaw, engine::Vec3(0.0f, 1.0f, 0.0f)));
    }
}

} // namespace game
