// NetworkView: ownership, the state stream of the observed components, and remote calls.
#include "game/netview/network_view.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/netview/net_session.h"

#include <algorithm>

namespace game::net {

using netservice::PlayerId;

// Prefers the session handed over by Bind and falls back to the engine lookup, so an unbound view
// can still find one. The result is null when the engine has no session, and callers must check
// for that.
NetSession* NetworkView::Session() const {
    return m_Session ? m_Session : NetSession::Find(GetEngine());
}

bool NetworkView::IsMine() const {
    // The frozen answer has to come first. Once the room is gone InRoom() is false, and the next
    // test would turn every other player's view into this client's own.
    if (m_Frozen)
        return m_FrozenMine;
    NetSession* session = Session();
    if (m_ViewId == netservice::kNoView || !session || !session->InRoom())
        return true; // not in a room: everything here is this client's own
    return session->GetClient().IsMine(m_ViewId);
}

PlayerId NetworkView::Controller() const {
    NetSession* session = Session();
    // The controller of a room object is looked up on each call, so it follows a change of master
    // without m_Owner changing. With no session the result is kRoomOwner itself.
    if (m_Owner == netservice::kRoomOwner && session)
        return session->MasterClient();
    return m_Owner;
}

void NetworkView::Observe(engine::Component& observer) {
    // WriteStream and ReadStream use the result of this same cast without a null test, so only
    // components that pass it may enter m_Observed.
    if (!dynamic_cast<StreamObserver*>(&observer)) {
        engine::LogError(Describe() + " Observe(): " + observer.Describe() + " does not stream");
        return;
    }
    m_Observed.emplace_back(observer);
}

// Nothing is written between the observers' items to separate them. The reading side therefore
// needs the same observers, added in the same order, each reading exactly what its counterpart
// wrote.
void NetworkView::WriteStream(netservice::StreamWriter& out) {
    for (const auto& ref : m_Observed)
        if (engine::Component* c = ref.Get())
            dynamic_cast<StreamObserver*>(c)->OnStreamWrite(out);
}

void NetworkView::ReadStream(netservice::StreamReader& in, double sendTime) {
    for (const auto& ref : m_Observed)
        if (engine::Component* c = ref.Get())
            dynamic_cast<StreamObserver*>(c)->OnStreamRead(in, sendTime);
}

void NetworkView::RegisterRpc(std::string name, engine::Component& owner, RpcPolicy policy,
                              RpcHandler handler) {
    for (Entry& e : m_Rpcs)
        if (e.name == name) {
            e = Entry{std::move(name), owner, policy, std::move(handler)};
            return;
        }
    m_Rpcs.push_back(Entry{std::move(name), owner, policy, std::move(handler)});
}

bool NetworkView::Rpc(const std::string& name, netservice::RpcTarget target, bool buffered,
                      netservice::Values args) {
    NetSession* session = Session();
    if (m_Frozen)
        return false;
    // Offline there is nobody to send to, so buffered has no effect and only target All does
    // anything. The handler then sees kNoPlayer as sender and local set, which lets it past the
    // owner check in Dispatch.
    if (m_ViewId == netservice::kNoView || !session || !session->InRoom()) {
        if (target == netservice::RpcTarget::All)
            Dispatch(name, args, RpcInfo{netservice::kNoPlayer, true});
        return target == netservice::RpcTarget::All;
    }
    // With target All the client runs the local call at once, through the session's OnRpc.
    return session->GetClient().Rpc(m_ViewId, name, target, buffered, args);
}

bool NetworkView::AcceptsOwnerCallFrom(PlayerId sender) const {
    if (sender == netservice::kNoPlayer)
        return false;
    if (sender == Controller() || sender == m_Owner)
        return true;
    if (m_Creator != netservice::kRoomOwner && sender == m_Creator)
        return true;
    // A call sent before an ownership change can arrive after it, so players who controlled the
    // view earlier remain accepted.
    if (std::find(m_PastControllers.begin(), m_PastControllers.end(), sender) != m_PastControllers.end())
        return true;
    // A room object's announcements come from whoever was master when they were made. A client
    // that joins later knows only the master of now; calls kept for it by the relay from a player
    // who has left since (an earlier master) are accepted too.
    NetSession* session = Session();
    if (m_Creator != netservice::kRoomOwner || !session)
        return false;
    // Example for a room object: player 1 was master and left, player 2 is master now, and player
    // 3 joins. A kept call from 1 passes because FindPlayer(1) finds nobody, while one from player
    // 4, still a member and never a controller seen here, is refused.
    return sender == session->MasterClient() || !session->GetClient().FindPlayer(sender);
}

bool NetworkView::Dispatch(const std::string& name, const netservice::Values& args, const RpcInfo& info) {
    auto it = std::find_if(m_Rpcs.begin(), m_Rpcs.end(), [&](const Entry& e) { return e.name == name; });
    NetSession* session = Session();
    if (it == m_Rpcs.end() || !it->owner) {
        if (session && !info.local)
            session->CountDropped(Dropped::UnknownCall);
        return false;
    }
    if (!info.local && it->policy == RpcPolicy::OwnerOnly && !AcceptsOwnerCallFrom(info.sender)) {
        if (session)
            session->CountDropped(Dropped::NotOwner);
        engine::LogWarning(Describe() + " dropped \"" + name + "\" from player " +
                           std::to_string(info.sender) + ", who does not own view " +
                           std::to_string(m_ViewId));
        return false;
    }
    // RegisterRpc can overwrite this entry or reallocate m_Rpcs while the handler runs, so the
    // call goes through a copy, and neither the iterator nor any member is touched afterwards.
    RpcHandler handler = it->handler; // the handler may register or destroy
    handler(args, info);
    return true;
}

// Only sends the request; m_Owner stays as it is until SetOwner is called.
void NetworkView::RequestOwnership() {
    NetSession* session = Session();
    if (session && session->InRoom() && m_ViewId != netservice::kNoView)
        session->GetClient().RequestOwnership(m_ViewId);
}

void NetworkView::TransferOwnership(PlayerId newOwner) {
    NetSession* session = Session();
    if (session && session->InRoom() && m_ViewId != netservice::kNoView)
        session->GetClient().TransferOwnership(m_ViewId, newOwner);
}

void NetworkView::Bind(NetSession& session, netservice::ViewId id, PlayerId owner, PlayerId creator,
                       netservice::Values data) {
    m_Session = &session;
    m_ViewId = id;
    m_Owner = owner;
    m_Creator = creator;
    m_Data = std::move(data);
}

void NetworkView::SetOwner(PlayerId owner) {
    // Must be read before m_Owner changes. Going from owner 2 to 3 and back to 2 leaves 2 and 3 in
    // the list, each once; for a room object the master of the moment is recorded.
    const PlayerId before = Controller();
    if (before != netservice::kNoPlayer &&
        std::find(m_PastControllers.begin(), m_PastControllers.end(), before) == m_PastControllers.end())
        m_PastControllers.push_back(before);
    m_Owner = owner;
}

void NetworkView::Freeze(PlayerId localPlayer, PlayerId master) {
    // With local player 3, a view owned by 3 stays mine, and a room object stays mine only if the
    // master was also 3.
    m_FrozenMine = m_Owner == localPlayer || (m_Owner == netservice::kRoomOwner && master == localPlayer);
    m_Frozen = true;
}

void NetworkView::OnCreate() {
    // m_Session is still null here because Bind sets it, so the session is looked up through the
    // engine.
    if (NetSession* session = NetSession::Find(GetEngine()))
        session->ClaimPendingBinding(*this);
}

void NetworkView::OnDestroy() {
    // The session keeps plain pointers to its views, so a bound view must take itself out before
    // it goes. An unbound one has no m_Session and skips this.
    if (m_Session)
        m_Session->Unregister(*this);
}

bool IsMine(const engine::SceneObject& object) {
    const NetworkView* view = object.GetComponent<NetworkView>();
    return !view || view->IsMine();
}

bool InRoom(const engine::Engine& engine) {
    // Find does not add a session, so asking has no side effect and an engine without one answers
    // false.
    const NetSession* session = NetSession::Find(engine);
    return session && session->InRoom();
}

} // namespace game::net
