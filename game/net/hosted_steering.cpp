// The host's side of a player's steering.
#include "game/net/hosted_steering.h"

#include "engine/core/engine.h"
#include "game/match/bump.h"
#include "game/match/net_rules.h"
#include "game/match/player.h"
#include "game/net/steering.h"
#include "game/netview/net_session.h"
#include "game/netview/network_view.h"

#include <algorithm>

namespace game {

void HostedSteering::OnFirstTick() {
    m_Player = Object().GetComponent<Player>();
    if (Player* p = m_Player.Get())
        p->tempEnabled = false; // still until its player's steering starts
    net::NetSession* session = net::NetSession::Find(GetEngine());
    if (!session)
        return;
    engine::Ref<HostedSteering> self(*this);
    m_Handler = session->playerSteer.Add([self](netservice::PlayerId from, netservice::ViewId view,
                                                std::uint32_t tick, std::span<const std::uint8_t> inputs,
                                                bool boost) {
        if (self && from == self->player)
            self->Take(from, view, tick, inputs, boost, self->GetEngine().GetTime().UnscaledNow());
    });
}

void HostedSteering::OnDestroy() {
    if (net::NetSession* session = net::NetSession::Find(GetEngine()))
        session->playerSteer.Remove(m_Handler);
}

bool HostedSteering::Take(netservice::PlayerId from, netservice::ViewId view, std::uint32_t tick,
                          std::span<const std::uint8_t> inputs, bool boost, double now) {
    const net::NetworkView* own = match::ViewOf(Object());
    const std::size_t count = inputs.size() / 2;
    const bool wellFormed = inputs.size() % 2 == 0 && count > 0 && count <= steering::kTicksPerMessage * 2 &&
                            tick >= count && std::none_of(inputs.begin(), inputs.end(), [](std::uint8_t b) {
                                return static_cast<std::int8_t>(b) == -128;
                            });
    m_Tokens = std::min(kBurst, m_Tokens + (now - m_TokensAt) * kMessagesPerSecond);
    m_TokensAt = now;
    if (from != player || !own || view != own->ViewID() || !wellFormed || m_Tokens < 1.0) {
        ++m_Ignored;
        return false;
    }
    m_Tokens -= 1.0;
    // A far jump ahead of what was received is no honest game's: its ticks run at 50 a second.
    if (m_Newest != 0 && tick > m_Newest + kSlots) {
        ++m_Ignored;
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t t = tick - static_cast<std::uint32_t>(count - 1 - i);
        if (m_Next != 0 && t < m_Next)
            continue; // played already (with a guess)
        Tick& slot = m_Ticks[t % kSlots];
        slot.tick = t;
        slot.intent = {steering::FromByte(static_cast<std::int8_t>(inputs[2 * i])),
                       steering::FromByte(static_cast<std::int8_t>(inputs[2 * i + 1]))};
    }
    m_Newest = std::max(m_Newest, tick);
    m_Boost = boost;
    return true;
}

void HostedSteering::OnPhysicsTick() {
    // Runs after the fighter's own physics tick, which has just turned and driven it.
    m_Moved = m_Applied;
}

void HostedSteering::OnFrameTick() {
    Player* p = m_Player.Get();
    if (!p || m_Newest == 0)
        return;
    if (m_Next == 0) {
        // The fighter starts with the player's first tick, once a few are buffered.
        const std::uint32_t first = m_Newest > 2 * steering::kTicksPerMessage ? m_Newest - kLead : 1;
        if (m_Newest < first + kLead - 1)
            return;
        m_Next = first;
        p->tempEnabled = true;
    }
    // Keep about kLead ticks in hand: skip one when the player's ticks run ahead (its clock is a
    // little fast, or a burst came after a stall), wait one when they fall behind.
    if (m_Newest > m_Next + 3 * kLead)
        m_Next = m_Newest - kLead;
    else if (m_Newest + 2 < m_Next)
        return;
    const Tick& slot = m_Ticks[m_Next % kSlots];
    if (slot.tick == m_Next)
        m_Last = slot.intent;
    p->MoveIntent = m_Last;
    m_Applied = m_Next;
    ++m_Next;
    if (Bump* bump = Object().GetComponent<Bump>())
        bump->steeringBoost = m_Boost;
}

} // namespace game
