// The client's local copy of its room: players, master, level, objects and their views, room
// properties. Each server message the room sends is applied by its own On() and then told to the
// listener.
#include "client_impl.h"

#include <algorithm>

namespace netservice {

// Runs on leaving, on teardown and at the start of each join. The rejoin place, the leaving flag
// and autoSync are left alone because they must outlast the room.
void Client::Impl::ResetRoom() {
    inRoom = false;
    roomName.clear();
    options = {};
    players.clear();
    hosted = host = false;
    me = master = kNoPlayer;
    level.clear();
    objects.clear();
    views.clear();
    props.clear();
    propSetters.clear();
    // Stream writers are keyed by view id, and the next room may use the same ids for other
    // objects.
    observed.clear();
    nextRoomView = nextOwnSuffix = 1;
}

bool Client::Impl::Controls(const ViewState& v) const {
    // Room-owned views follow the master: with me 2 and master 2 the client controls them, with
    // master 3 it does not. The kNoPlayer test keeps a reset client, whose two ids are equal, from
    // passing as master.
    return v.owner == me || (v.owner == kRoomOwner && master == me && me != kNoPlayer);
}

// Expects at least one view id and an owner for each. The first id becomes the object's key, and
// every view stores that key.
void Client::Impl::AddObject(const ObjectInfo& o) {
    for (std::size_t i = 0; i < o.viewIds.size(); ++i)
        views[o.viewIds[i]] = ViewState{o.owners[i], o.viewIds[0]};
    objects[o.viewIds[0]] = o;
}

std::optional<ObjectInfo> Client::Impl::RemoveObject(ViewId key) {
    auto it = objects.find(key);
    if (it == objects.end())
        return std::nullopt;
    // Moved out before the erase so that callers can still hand the object to the listener once
    // the maps no longer hold it.
    ObjectInfo o = std::move(it->second);
    objects.erase(it);
    for (ViewId v : o.viewIds) {
        views.erase(v);
        // Ends the stream writing for a view that is gone.
        observed.erase(v);
    }
    return o;
}

// Each player draws ids from a block of its own, so clients can allocate without asking the
// server. If kViewIdBlock were 1000, player 2 would get 2001 to 2999, and the room 1 to 999.
ViewId Client::Impl::AllocateViewId(bool room, const std::vector<ViewId>& taken) {
    ViewId& next = room ? nextRoomView : nextOwnSuffix;
    ViewId base = room ? 0 : me * kViewIdBlock;
    for (int tries = 0; tries < kViewIdBlock - 1; ++tries) {
        ViewId id = base + next;
        // Steps from 1 to kViewIdBlock - 1 and back to 1, skipping 0. The loop tries each suffix
        // once, so kNoView means the whole block is in use.
        next = next % (kViewIdBlock - 1) + 1;
        if (!views.count(id) && std::find(taken.begin(), taken.end(), id) == taken.end())
            return id;
    }
    return kNoView;
}

void Client::Impl::On(const msg::Left&) {
    // LeaveRoom() has already emptied the room, so this confirmation just lets room traffic and
    // join outcomes through again.
    if (leaving) {
        leaving = false;
        listener->OnLeftRoom();
    } else if (inRoom) {
        // The server closed the room under this client (a host whose players are all gone).
        ResetRoom();
        rejoinToken.clear();
        listener->OnLeftRoom();
    }
}

void Client::Impl::On(const msg::JoinFailed& f) {
    listener->OnJoinFailed(f.kind, f.error);
}

void Client::Impl::On(const msg::Joined& j) {
    // Clears whatever an earlier room left before the new values go in; it must come first, as it
    // would wipe them.
    ResetRoom();
    inRoom = true;
    roomName = j.roomName;
    options = j.options;
    players = j.players;
    me = j.localPlayer;
    master = j.master;
    hosted = j.hosted;
    // Players are never the master of a hosted room: its master is its host.
    host = j.hosted && j.master == j.localPlayer && j.localPlayer != kNoPlayer;
    rejoinRoom = j.roomName;
    rejoinToken = j.rejoinToken;
    listener->OnJoinedRoom();
}

void Client::Impl::On(const msg::PlayerEntered& e) {
    auto it =
        std::find_if(players.begin(), players.end(), [&](const Player& p) { return p.id == e.player.id; });
    if (it != players.end())
        *it = e.player; // a dropped player who came back
    else
        players.push_back(e.player);
    listener->OnPlayerEntered(e.player);
}

void Client::Impl::On(const msg::PlayerLeft& l) {
    auto it = std::find_if(players.begin(), players.end(), [&](const Player& p) { return p.id == l.player; });
    if (it == players.end())
        return;
    if (l.inactive) {
        // An inactive player stays in the list, so its entry can be replaced in place if it
        // returns.
        it->inactive = true;
        return listener->OnPlayerInactive(*it);
    }
    // Copied first, because the erase invalidates the iterator and the listener still needs the
    // player.
    Player gone = *it;
    players.erase(it);
    listener->OnPlayerLeft(gone);
}

void Client::Impl::On(const msg::MasterChanged& m) {
    // No view needs a new owner: Controls() compares against master, so control of room-owned
    // views moves with this assignment.
    master = m.master;
    listener->OnMasterClientSwitched(master);
}

void Client::Impl::On(const msg::LevelLoaded& l) {
    // Recorded even with autoSync off, so CurrentLevel() stays right for a game that loads levels
    // itself.
    level = l.name;
    if (autoSync)
        listener->OnLevelLoadRequested(level);
}

void Client::Impl::On(const msg::Created& c) {
    // All ids are checked before anything is stored, so an object that overlaps a known one is
    // dropped whole rather than taking over some of its views.
    for (ViewId v : c.object.viewIds)
        if (views.count(v))
            return; // a duplicate id: keep the object we know
    AddObject(c.object);
    listener->OnObjectCreated(c.object);
}

void Client::Impl::On(const msg::Destroyed& d) {
    // Looks up by the object's first view id. An object that Destroy() already removed is not
    // found, so the listener is not told twice.
    if (auto o = RemoveObject(d.viewId))
        listener->OnObjectDestroyed(*o);
}

void Client::Impl::On(const msg::RpcEvent& r) {
    // A call may still be on its way when its object is destroyed locally; it is then dropped.
    if (views.count(r.viewId))
        listener->OnRpc(r.viewId, r.name, r.args, r.sender);
}

void Client::Impl::On(const msg::Stream& s) {
    auto v = views.find(s.viewId);
    // Samples for a view this player owns are ignored, so they cannot override its local state.
    if (v == views.end() || v->second.owner == me)
        return;
    StreamReader reader(s.payload);
    listener->OnStreamSample(s.viewId, s.sendTime, reader);
}

void Client::Impl::On(const msg::OwnershipRequest& q) {
    if (views.count(q.viewId))
        listener->OnOwnershipRequest(q.viewId, q.requester);
}

void Client::Impl::On(const msg::OwnershipTransferred& t) {
    auto v = views.find(t.viewId);
    if (v == views.end())
        return;
    // The owner is kept both with the view and in the object's list, and both must change
    // together. With viewIds {11, 12}, moving view 12 to player 3 sets owners[1] to 3.
    v->second.owner = t.newOwner;
    auto o = objects.find(v->second.object);
    if (o != objects.end())
        for (std::size_t i = 0; i < o->second.viewIds.size(); ++i)
            if (o->second.viewIds[i] == t.viewId)
                o->second.owners[i] = t.newOwner;
    listener->OnOwnershipTransferred(t.viewId, t.newOwner, t.oldOwner);
}

void Client::Impl::On(const msg::SetRoomOpen& o) {
    options.open = o.open;
}

void Client::Impl::On(const msg::PropertyChanged& p) {
    props[p.key] = p.value;
    // Set along with the value so that RoomPropertySetter() names whoever wrote the current one.
    propSetters[p.key] = p.sender;
    listener->OnRoomPropertyChanged(p.key, p.value);
}

void Client::Impl::On(const msg::PlayerSteer& m) {
    // Steering and profiles concern the host alone; other clients ignore them.
    if (host)
        listener->OnPlayerSteer(m.player, m.viewId, m.tick, m.inputs, m.boost);
}

void Client::Impl::On(const msg::PlayerProfile& m) {
    if (host)
        listener->OnPlayerProfile(m.player, m.nickname, m.look);
}

} // namespace netservice
