// NetworkView: the component that ties a scene object to its network view in a room. It knows the
// view id and the owner, answers IsMine(), streams the state of the components it observes, and
// hands remote calls by name to the handlers the object's components registered, with the sender.
// Without a room a view belongs to this client: IsMine() is true and calls to All run locally.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "netservice/wire/stream.h"
#include "netservice/wire/types.h"
#include "netservice/wire/value.h"

#include <functional>
#include <string>
#include <vector>

namespace game::net {

class NetSession;
class NetworkView;

/// Who may send a remote call to a view.
enum class RpcPolicy {
    AnyMember, ///< every room member (pushes, requests)
    OwnerOnly, ///< only the view's owner (announcements of its own fighter)
};

/// What a handler learns about a call besides its arguments.
struct RpcInfo {
    netservice::PlayerId sender = netservice::kNoPlayer;
    bool local = false; ///< run on this client by its own call (offline, or target All)
};

using RpcHandler = std::function<void(const netservice::Values& args, const RpcInfo& info)>;

/// A component whose state the view streams: the owner writes, the others read.
class StreamObserver {
public:
    virtual ~StreamObserver() = default;
    virtual void OnStreamWrite(netservice::StreamWriter& out) = 0;
    /// `sendTime` is the owner's shared-clock time of the sample, in seconds.
    virtual void OnStreamRead(netservice::StreamReader& in, double sendTime) = 0;
};

/// A component told about ownership events of its object's views.
class OwnershipCallbacks {
public:
    virtual ~OwnershipCallbacks() = default;
    virtual void OnOwnershipRequest(NetworkView& /*view*/, netservice::PlayerId /*requester*/) {}
    virtual void OnOwnershipTransferred(NetworkView& /*view*/, netservice::PlayerId /*newOwner*/,
                                        netservice::PlayerId /*oldOwner*/) {}
};

class NetworkView : public engine::Component {
public:
    /// The view id in the room; kNoView until the session binds the view.
    netservice::ViewId ViewID() const { return m_ViewId; }
    /// The owning player, kRoomOwner for a room object (controlled by the master client).
    netservice::PlayerId Owner() const { return m_Owner; }
    /// True when this client controls the view: it owns it, the room owns it and this is the
    /// master client, or the view is not in a room at all.
    bool IsMine() const;
    /// The player who controls the view now (the master client for a room object).
    netservice::PlayerId Controller() const;
    /// Data given at networked creation.
    const netservice::Values& InstantiationData() const { return m_Data; }

    // --- state stream --------------------------------------------------------------------------
    /// Adds a component (a StreamObserver) to the stream; items are written and read in order.
    void Observe(engine::Component& observer);
    void WriteStream(netservice::StreamWriter& out);
    void ReadStream(netservice::StreamReader& in, double sendTime);

    // --- remote calls --------------------------------------------------------------------------
    /// Registers `handler` of `owner` (a component of this object) for calls named `name`. A
    /// later registration of the same name replaces it.
    void RegisterRpc(std::string name, engine::Component& owner, RpcPolicy policy, RpcHandler handler);
    /// Sends a remote call through this view. Without a room, target All runs the handler here.
    bool Rpc(const std::string& name, netservice::RpcTarget target, bool buffered, netservice::Values args);
    /// Runs the handler of a call that arrived (or a local one); false when it was not accepted.
    bool Dispatch(const std::string& name, const netservice::Values& args, const RpcInfo& info);
    /// Whether `sender` may send owner-only calls to this view: the controller, the creator, an
    /// earlier controller seen here, or for a room object the master client or a player who has
    /// left the room (the relay kept that call from an earlier master).
    bool AcceptsOwnerCallFrom(netservice::PlayerId sender) const;

    // --- ownership -----------------------------------------------------------------------------
    void RequestOwnership();
    void TransferOwnership(netservice::PlayerId newOwner);

    // --- binding by the session ----------------------------------------------------------------
    void Bind(NetSession& session, netservice::ViewId id, netservice::PlayerId owner,
              netservice::PlayerId creator, netservice::Values data);
    void SetOwner(netservice::PlayerId owner);
    /// The room is gone (left or disconnected): the view keeps answering IsMine() as it did with
    /// `localPlayer` and `master` of the room it was in.
    void Freeze(netservice::PlayerId localPlayer, netservice::PlayerId master);
    NetSession* Session() const;

    void OnCreate() override;
    void OnDestroy() override;

private:
    struct Entry {
        std::string name;
        engine::Ref<engine::Component> owner;
        RpcPolicy policy;
        RpcHandler handler;
    };
    netservice::ViewId m_ViewId = netservice::kNoView;
    netservice::PlayerId m_Owner = netservice::kNoPlayer;
    netservice::PlayerId m_Creator = netservice::kNoPlayer;
    std::vector<netservice::PlayerId> m_PastControllers;
    netservice::Values m_Data;
    std::vector<engine::Ref<engine::Component>> m_Observed;
    std::vector<Entry> m_Rpcs;
    NetSession* m_Session = nullptr; // the engine's session; lives as long as the engine
    bool m_Frozen = false;
    bool m_FrozenMine = false;
};

/// True when this client controls the object: its NetworkView is mine, or it has none.
bool IsMine(const engine::SceneObject& object);
/// True when the engine's session is in a room.
bool InRoom(const engine::Engine& engine);

} // namespace game::net
