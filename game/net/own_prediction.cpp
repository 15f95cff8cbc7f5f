// The own fighter predicted from the player's steering and corrected toward the host's state.
#include "game/net/own_prediction.h"

#include "engine/core/engine.h"
#include "engine/physics/rigid_body.h"
#include "game/match/net_rules.h"
#include "game/match/player.h"
#include "game/net/steering.h"
#include "game/netview/net_session.h"
#include "game/netview/network_view.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace game {

void OwnPrediction::OnCreate() {
    m_Player = Object().GetComponent<Player>();
    // The host moves the fighter with the steering as it travels: so does the prediction.
    if (Player* p = m_Player.Get())
        p->beforeDrive = [](Player& player) { player.MoveIntent = steering::Quantised(player.MoveIntent); };
}

void OwnPrediction::OnFirstTick() {
    if (!m_Player)
        m_Player = Object().GetComponent<Player>();
}

void OwnPrediction::OnDestroy() {
    if (Player* p = m_Player.Get())
        p->beforeDrive = nullptr;
}

void OwnPrediction::OnPhysicsTick() {
    Player* player = m_Player.Get();
    engine::physics::RigidBody* body = player ? player->Body() : nullptr;
    if (!body)
        return;
    const std::uint32_t t = ++m_Tick;
    // The state this tick starts from is where the last one left the fighter.
    Past& before = m_Past[(t - 1) % kHistory];
    before.tick = t - 1;
    before.position = Object().Position();
    before.velocity = body->Velocity();
    Past& now = m_Past[t % kHistory];
    now = Past{};
    now.tick = t;
    now.intent = player->MoveIntent;
    // A part of the error the host's last word showed, taken out before this tick's step.
    const float remaining = engine::Length(m_Pending);
    if (remaining > 1e-5f) {
        const engine::Vec3 step = remaining >= kSnapDistance ? m_Pending : m_Pending * kBlendPerTick;
        m_Pending -= step;
        Object().SetPosition(Object().Position() + step);
        now.corrected = step;
    }
    if (t % steering::kSendEveryTicks == 0)
        SendSteering();
}

void OwnPrediction::SendSteering() {
    net::NetSession* session = net::NetSession::Find(GetEngine());
    const net::NetworkView* view = match::ViewOf(Object());
    if (!session || !view || !session->InRoom())
        return;
    const std::uint32_t count = std::min<std::uint32_t>(m_Tick, steering::kTicksPerMessage);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(2 * count);
    for (std::uint32_t k = m_Tick - count + 1; k <= m_Tick; ++k) {
        const engine::Vec2 intent = m_Past[k % kHistory].intent;
        bytes.push_back(static_cast<std::uint8_t>(steering::ToByte(intent.x)));
        bytes.push_back(static_cast<std::uint8_t>(steering::ToByte(intent.y)));
    }
    session->GetClient().Steer(view->ViewID(), m_Tick, bytes, boostHeld);
}

void OwnPrediction::OnHostState(std::uint16_t tick16, const engine::Vec3& position,
                                const engine::Vec3& velocity, float vMax) {
    Player* player = m_Player.Get();
    engine::physics::RigidBody* body = player ? player->Body() : nullptr;
    if (!body || tick16 == 0 || m_Tick < 2)
        return;
    // The player's tick the host names: the one nearest below the current tick with these low bits.
    std::uint32_t a = (m_Tick & ~0xFFFFu) | tick16;
    if (a > m_Tick)
        a -= 0x10000u;
    if (a >= m_Tick || m_Tick - a >= kHistory - 1 || a <= m_LastHostTick || m_Past[a % kHistory].tick != a)
        return;
    m_LastHostTick = a;
    const Past& then = m_Past[a % kHistory];
    // The errors at tick a, less what was taken out since; a velocity error also moved the fighter
    // off for every tick it lasted.
    const float dt = GetEngine().GetTime().FixedDeltaTime();
    engine::Vec3 positionError = position - then.position;
    engine::Vec3 velocityError = velocity - then.velocity;
    for (std::uint32_t k = a + 1; k <= m_Tick; ++k) {
        const Past& p = m_Past[k % kHistory];
        positionError += velocityError * dt - p.corrected;
        velocityError -= p.velocityCorrected;
    }
    m_Pending = positionError;
    body->SetVelocity(body->Velocity() + velocityError);
    m_Past[m_Tick % kHistory].velocityCorrected += velocityError;
    player->vMax = std::max(vMax, player->vMaxDefault);
    if (onCorrection)
        onCorrection(engine::Length(m_Pending));
}

} // namespace game
