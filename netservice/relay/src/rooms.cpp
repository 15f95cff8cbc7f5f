// Relay server: room membership, master client, level, networked objects and views, remote
// calls, streams, ownership and room properties. Every request is checked against the sender's
// membership and rights before it changes anything; a refused one is counted (Server::Refuse).
#include "server_internal.h"

#include "netservice/wire/log_internal.h"

#include <algorithm>
#include <cstdio>

namespace netservice::detail {

namespace {
// Both ends are excluded. If kViewIdBlock were 1000, player 2 would own 2001 to 2999, while 2000
// and 3000 would belong to nobody. Ids below the first block's end are for room objects (see
// Instantiate).
bool InPlayerBlock(ViewId id, PlayerId p) {
    return id > p * kViewIdBlock && id < (p + 1) * kViewIdBlock;
}
} // namespace

// Picks the handler from the message's type at compile time, so a new client message without an On
// overload does not build. A handler that also accepts the payload is preferred: that is how
// Stream gets the received message to pass on.
void Server::Handle(Session& s, const Message& m, Payload& message) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // Messages meant for clients share the variant, so one sent to the server still
            // arrives here; it is counted as refused and has no handler.
            if constexpr (T::kDirection == Direction::ToClient)
                Refuse(s, Reject::WrongDirection);
            else if constexpr (requires { On(s, v, message); })
                On(s, v, message);
            else
                On(s, v);
        },
        m);
}

void Server::On(Session& s, const msg::Hello& m) {
    if (s.helloDone)
        return Refuse(s, Reject::WrongDirection); // one hello per connection
    // The version is part of each room's key and of the random pick, which keeps clients of
    // different versions apart; without one the connection is ended.
    if (m.gameVersion.empty()) {
        Refuse(s, Reject::Malformed);
        return Kick(s, DisconnectCause::BadInput);
    }
    s.helloDone = true;
    s.version = m.gameVersion;
    // The id comes from the server's own counter, not from the client, so it differs for each
    // connection this server greets.
    s.userId = "u" + std::to_string(nextUser_++);
    Send(s, msg::Welcome{s.userId, NowSeconds()});
}

// Echoes the client's own time beside the server's, so the client can measure the round trip. Sent
// unreliably, as a resent pong would carry an outdated time.
void Server::On(Session& s, const msg::Ping& m) {
    Payload p = Encoded(msg::Pong{m.clientTime, NowSeconds()}, false);
    SendPayload(s, kChannelClock, p);
}

// ---------------------------------------------------------------------------------------------
// Joining and leaving
// ---------------------------------------------------------------------------------------------

void Server::JoinFailed(Session& s, JoinKind kind, JoinError e) {
    Send(s, msg::JoinFailed{kind, e});
}

// Gathers all rooms that could take the client and picks one with equal chance. Rooms on this node
// come first; the cluster is asked only when none fits.
void Server::On(Session& s, const msg::JoinRandom&) {
    if (s.room)
        return JoinFailed(s, JoinKind::Random, JoinError::AlreadyInRoom);
    std::vector<Room*> open;
    // Member numbers are not reused, so a room with free places can still have run out of numbers;
    // the last condition leaves such a room out.
    for (auto& [key, r] : rooms_)
        if (r->version == s.version && r->options.open && r->options.visible &&
            r->PlayerCount() < r->options.capacity && r->nextPlayer <= kMaxPlayerId)
            open.push_back(r.get());
    if (open.empty()) {
        if (Clustered() && RedirectRandomJoin(s))
            return;
        return JoinFailed(s, JoinKind::Random, JoinError::NoOpenRoom);
    }
    // Both bounds are inclusive. The list is not empty here; with an empty one size() - 1 would
    // wrap around.
    std::uniform_int_distribution<std::size_t> pick(0, open.size() - 1);
    AddMember(*open[pick(rng_)], s);
}

// Refuses negative values and too large a capacity, reads capacity 0 as the maximum, and silently
// shortens long lifetimes. With limits of 20 players and 60000 ms, capacity 0 becomes 20, 21 is
// refused, and a lifetime of 90000 becomes 60000. The casts of these lifetimes to unsigned
// elsewhere rely on the refusal of negatives.
bool Server::ResolveOptions(RoomOptions& o) const {
    if (o.capacity < 0 || o.capacity > cfg_.maxRoomCapacity || o.emptyRoomTtlMs < 0 || o.playerTtlMs < 0)
        return false;
    if (o.capacity == 0)
        o.capacity = cfg_.maxRoomCapacity;
    o.emptyRoomTtlMs = std::min(o.emptyRoomTtlMs, cfg_.maxEmptyRoomTtlMs);
    o.playerTtlMs = std::min(o.playerTtlMs, cfg_.maxPlayerTtlMs);
    return true;
}

// The checks run from the request itself to the node: options, name, limits, placement in the
// cluster, and draining last. Nothing is stored until CreateLocalRoom, so a refusal at any step
// has no room to undo.
void Server::On(Session& s, const msg::CreateRoom& m) {
    if (s.room)
        return JoinFailed(s, JoinKind::Create, JoinError::AlreadyInRoom);
    RoomOptions o = m.options;
    if (!ResolveOptions(o))
        return JoinFailed(s, JoinKind::Create, JoinError::InvalidOptions);
    std::string name = m.name;
    bool generated = name.empty();
    if (generated) {
        // A client may have named a room the same way itself. If room-7 is taken, the counter
        // moves on and room-8 is tried.
        do
            name = "room-" + std::to_string(nextRoomName_++);
        while (rooms_.count(LocalRoomKey(s.version, name)));
    }
    if (rooms_.count(LocalRoomKey(s.version, name)))
        return JoinFailed(s, JoinKind::Create, JoinError::RoomExists);
    // roomsCreated counts the client's rooms that still exist here, as DeleteRoom takes them off
    // again. The test comes before placement, so a client at its limit is not sent on to another
    // node either.
    if (static_cast<int>(rooms_.size()) >= cfg_.maxRooms || s.roomsCreated >= cfg_.maxRoomsPerClient)
        return JoinFailed(s, JoinKind::Create, JoinError::TooManyRooms);
    // Comes before the draining test, so a draining node can still have the room placed elsewhere
    // and refuses only when that did not happen.
    if (Clustered() && PlaceNewRoom(s, name, generated, o))
        return;
    if (Draining())
        return JoinFailed(s, JoinKind::Create, JoinError::TooManyRooms);
    CreateLocalRoom(s, name, o);
}

// The key must be free, which CreateRoom has checked: if emplace found it taken, the new room
// would not be stored and r would refer to nothing.
void Server::CreateLocalRoom(Session& s, const std::string& name, const RoomOptions& o) {
    std::string key = LocalRoomKey(s.version, name);
    auto room = std::make_unique<Room>();
    room->key = key;
    room->name = name;
    room->version = s.version;
    room->options = o;
    // Kept as an id, not a pointer, because the creator's session may end before the room does.
    room->creatorSession = s.id;
    // Fixed for the room's whole life. Without a secret no connection can prove itself a host, so
    // such a room would wait for one in vain.
    room->hosted = provider_ && !cfg_.hostSecret.empty();
    ++s.roomsCreated;
    // Taken before the pointer is moved into the map. The Room itself does not move, so this
    // reference and the sessions' room pointers hold until DeleteRoom.
    Room& r = *room;
    rooms_.emplace(key, std::move(room));
    Log(LogLevel::Debug, "relay: room '", name, "' created by client ", s.id, r.hosted ? " (hosted)" : "");
    AddMember(r, s);
}

// Visibility is not tested, so an unlisted room can be joined by whoever knows its name.
void Server::On(Session& s, const msg::JoinRoom& m) {
    if (s.room)
        return JoinFailed(s, JoinKind::Named, JoinError::AlreadyInRoom);
    auto it = rooms_.find(LocalRoomKey(s.version, m.name));
    if (it == rooms_.end()) {
        if (Clustered() && RedirectNamedJoin(s, m.name))
            return;
        return JoinFailed(s, JoinKind::Named, JoinError::RoomNotFound);
    }
    Room& r = *it->second;
    if (!r.options.open)
        return JoinFailed(s, JoinKind::Named, JoinError::RoomClosed);
    // Running out of member numbers is reported as a full room as well.
    if (r.PlayerCount() >= r.options.capacity || r.nextPlayer > kMaxPlayerId)
        return JoinFailed(s, JoinKind::Named, JoinError::RoomFull);
    AddMember(r, s);
}

// Gives a dropped player its kept place back, found by its token. The open flag and the capacity
// are not tested, as the member is still on the room's list. A wrong token gets the same answer as
// a missing room.
void Server::On(Session& s, const msg::RejoinRoom& m) {
    if (s.room)
        return JoinFailed(s, JoinKind::Named, JoinError::AlreadyInRoom);
    auto it = rooms_.find(LocalRoomKey(s.version, m.name));
    Member* mem = nullptr;
    // An empty token must never match, because a host's member entry carries none.
    if (it != rooms_.end())
        for (auto& cand : it->second->members)
            if (!cand.Active() && !m.token.empty() && cand.rejoinToken == m.token)
                mem = &cand;
    if (!mem)
        return JoinFailed(s, JoinKind::Named, JoinError::RoomNotFound);
    Room& r = *it->second;
    // The place comes back with its number, objects and views; the user id is the new
    // connection's, as the server assigns one per connection.
    mem->session = &s;
    mem->inactiveUntilMs = 0;
    mem->userId = s.userId;
    r.emptySinceMs = 0;
    s.room = &r;
    s.player = mem->id;
    // Settled before SendRoomState, so that Joined already names this player as master; the
    // MasterChanged below then goes to the others only.
    bool needMaster = r.master == kNoPlayer && !r.hosted; // players never master a hosted room
    if (needMaster)
        r.master = mem->id;
    SendRoomState(r, s, *mem);
    Player back{mem->id, r.options.publishUserId ? mem->userId : std::string(), false};
    Broadcast(r, msg::PlayerEntered{back}, &s);
    if (needMaster)
        Broadcast(r, msg::MasterChanged{mem->id}, &s);
    TakeProfile(r, s, *mem);
    AskForHost(r);
}

// The caller must have checked that the session is in no room and that the room has a place and a
// number left. The room's state goes to the newcomer before the others hear of it.
void Server::AddMember(Room& r, Session& s) {
    Member mem;
    // Numbers only go up, so view ids and buffered calls of a player who left can never be taken
    // for a newcomer's.
    mem.id = r.nextPlayer++;
    mem.session = &s;
    mem.userId = s.userId;
    char token[17];
    // The first draw fills the upper 32 bits and the second the lower: draws of 1 and 2 give
    // 0000000100000002. That is always 16 digits, and the array has one more for the terminator.
    unsigned long long bits = (static_cast<unsigned long long>(entropy_()) << 32) ^ entropy_();
    std::snprintf(token, sizeof token, "%016llx", bits);
    mem.rejoinToken = token;
    r.members.push_back(mem);
    r.emptySinceMs = 0;
    s.room = &r;
    s.player = mem.id;
    // Must come before SendRoomState, which tells the newcomer who the master is.
    if (!r.hosted && (r.master == kNoPlayer || !r.FindMember(r.master) || !r.FindMember(r.master)->Active()))
        r.master = mem.id;
    SendRoomState(r, s, r.members.back());
    Player announced{mem.id, r.options.publishUserId ? mem.userId : std::string(), false};
    Broadcast(r, msg::PlayerEntered{announced}, &s);
    TakeProfile(r, s, r.members.back());
    // Comes after the member is added, because AskForHost does nothing for a room without players.
    AskForHost(r);
    if (Clustered())
        PublishRoom(r);
}

// Brings one session up to date. Joined goes first, since the messages after it only make sense to
// a client that knows its room and number.
void Server::SendRoomState(Room& r, Session& s, const Member& mem) {
    msg::Joined j;
    j.roomName = r.name;
    j.localPlayer = mem.id;
    j.master = r.master;
    j.options = r.options;
    for (const auto& other : r.members) {
        if (other.host)
            continue; // the host is the master, not a player
        Player p{other.id, other.userId, !other.Active()};
        // With user ids unpublished, a player still sees its own.
        if (!r.options.publishUserId && other.id != mem.id)
            p.userId.clear();
        j.players.push_back(std::move(p));
    }
    j.rejoinToken = mem.rejoinToken;
    j.hosted = r.hosted;
    Send(s, j);
    // A later joiner catches up: properties, the level, then creations and buffered calls in
    // the order they happened (creations carry the views' current owners).
    for (const auto& [k, v] : r.properties)
        Send(s, msg::PropertyChanged{k, v, kNoPlayer});
    if (!r.level.empty())
        Send(s, msg::LevelLoaded{r.level});
    for (const auto& item : r.buffered) {
        // Creations and calls share one list so that a call is replayed after the creation of the
        // object it was made on.
        if (item.creation) {
            auto it = r.objects.find(item.object);
            if (it == r.objects.end())
                continue;
            msg::Created c{it->second};
            // The stored object has the owners from its creation, so the copy takes the current
            // ones from the views. If player 3 took over a view player 2 made, the newcomer is
            // told 3. The lookup finds each id because Instantiate and DestroyObject keep objects
            // and views in step.
            for (std::size_t i = 0; i < c.object.viewIds.size(); ++i)
                c.object.owners[i] = r.views[c.object.viewIds[i]].owner;
            Send(s, c);
        } else {
            // The payload only refers to the bytes, which stay in the room's buffer throughout the
            // send.
            Payload p(item.bytes, true);
            SendPayload(s, kChannelReliable, p);
        }
    }
}

void Server::On(Session& s, const msg::LeaveRoom&) {
    if (!s.room)
        return Refuse(s, Reject::NotInRoom);
    // Leaving on purpose is not a drop, so no place is kept, whatever the player time-to-live.
    LeaveRoom(s, false);
    Send(s, msg::Left{});
}

// Takes the session out of its room. A dropped player's place may be kept for RejoinRoom;
// otherwise the member is removed for good. The room may be deleted at the end, so callers must
// not use it afterwards.
void Server::LeaveRoom(Session& s, bool dropped) {
    Room* r = s.room;
    if (!r)
        return;
    PlayerId id = s.player;
    // Cleared first, so that DeleteRoom does not take the session for one still inside and send it
    // a Left of its own.
    s.room = nullptr;
    s.player = kNoPlayer;
    Member* m = r->FindMember(id);
    if (!m)
        return;
    if (dropped && r->options.playerTtlMs > 0 && !m->host) {
        // The place, the objects and the views are kept for the player time-to-live.
        m->session = nullptr;
        // Dropped at 100000 with a time-to-live of 60000, the place is kept until CheckRooms runs
        // at 160000 or later.
        m->inactiveUntilMs = NowMs() + static_cast<std::uint64_t>(r->options.playerTtlMs);
        Broadcast(*r, msg::PlayerLeft{id, true}, nullptr);
        // A dropped master loses the role at once; on its return it gets it back only if the room
        // has no master.
        if (r->master == id)
            PickMaster(*r);
    } else {
        RemoveMember(*r, id);
    }
    // Set only when not already running, so a later departure does not restart the wait.
    if (r->ActiveCount() == 0 && r->emptySinceMs == 0)
        r->emptySinceMs = NowMs();
    if (r->PlayerCount() == 0 && r->options.emptyRoomTtlMs == 0)
        DeleteRoom(*r);
}

// The steps build on each other: the player's objects go first, so the views it still owns belong
// to others' objects; then the buffer is cleared, the member erased, and only then a master
// picked. Erasing shifts the list, so a Member pointer held from before is no longer valid.
void Server::RemoveMember(Room& r, PlayerId id) {
    // Objects the player created go with the player; views of other objects it had taken over
    // return to the room (room objects) or to their creator.
    std::vector<ViewId> own;
    // Keys are gathered first because DestroyObject erases from the map being walked. Sorting
    // makes the order of the messages independent of the map's.
    for (const auto& [key, obj] : r.objects)
        if (obj.creator == id)
            own.push_back(key);
    std::sort(own.begin(), own.end());
    for (ViewId key : own)
        DestroyObject(r, key, nullptr);
    std::vector<std::pair<ViewId, PlayerId>> reverted;
    for (auto& [vid, view] : r.views)
        if (view.owner == id) {
            auto obj = r.objects.find(view.object);
            // The creator is still a member, as its objects would otherwise have gone with it. A
            // room object's creator is kRoomOwner, so its views fall back to the room.
            PlayerId back = obj != r.objects.end() ? obj->second.creator : kRoomOwner;
            reverted.emplace_back(vid, back);
            view.owner = back;
        }
    std::sort(reverted.begin(), reverted.end());
    for (auto [vid, back] : reverted)
        Broadcast(r, msg::OwnershipTransferred{vid, back, id}, nullptr);
    // A player who left has no say in the room any more: its buffered calls go with it, so no
    // later joiner replays them. What it said as master about room objects stays (a later master
    // carries the room on from there), and so do the room objects it created.
    std::erase_if(r.buffered, [&](const BufferedItem& b) {
        return !b.creation && !b.roomAnnouncement && b.sender == id;
    });
    // What remains are room objects and announcements; they no longer count against any member,
    // and EraseBuffered has no count to lower for them.
    for (auto& item : r.buffered)
        if (item.sender == id)
            item.sender = kNoPlayer;
    bool wasHost = r.host == id;
    r.members.erase(
        std::remove_if(r.members.begin(), r.members.end(), [&](const Member& m) { return m.id == id; }),
        r.members.end());
    // A host was never announced as a player, so its going is not announced as one either.
    // Clearing hostAsked lets AskForHost request a replacement below.
    if (wasHost) {
        r.host = kNoPlayer;
        r.hostAsked = false;
    } else {
        Broadcast(r, msg::PlayerLeft{id, false}, nullptr);
    }
    if (r.master == id)
        PickMaster(r);
    if (wasHost)
        AskForHost(r);
    if (Clustered())
        PublishRoom(r);
}

// An unhosted room takes the lowest-numbered active member: with 2 dropped and 3 and 5 present, 3
// becomes master. The caller must already have removed or deactivated the old master, or it could
// be picked again.
void Server::PickMaster(Room& r) {
    if (r.hosted) {
        // Only the host masters a hosted room; without it the room has no master until the next.
        PlayerId next = r.host;
        if (next != r.master) {
            r.master = next;
            Broadcast(r, msg::MasterChanged{next}, nullptr);
        }
        return;
    }
    PlayerId next = kNoPlayer;
    for (const auto& m : r.members)
        if (m.Active() && (next == kNoPlayer || m.id < next))
            next = m.id;
    r.master = next;
    if (next != kNoPlayer)
        Broadcast(r, msg::MasterChanged{next}, nullptr);
}

// The periodic pass: removes members whose kept place has run out, then deletes rooms that have
// been empty long enough. Both are gathered first, since removing either changes the container
// being walked.
void Server::CheckRooms(std::uint64_t nowMs) {
    std::vector<Room*> done;
    for (auto& [key, room] : rooms_) {
        Room& r = *room;
        std::vector<PlayerId> expired;
        for (const auto& m : r.members)
            if (!m.Active() && nowMs >= m.inactiveUntilMs)
                expired.push_back(m.id);
        for (PlayerId id : expired)
            RemoveMember(r, id);
        if (r.ActiveCount() == 0 && r.emptySinceMs == 0)
            r.emptySinceMs = nowMs;
        // 0 in emptySinceMs means the wait is not running. A room empty since 5000 with a
        // time-to-live of 10000 goes at the first pass at 15000 or later.
        if (r.PlayerCount() == 0 && r.emptySinceMs != 0 &&
            nowMs - r.emptySinceMs >= static_cast<std::uint64_t>(r.options.emptyRoomTtlMs))
            done.push_back(&r);
    }
    for (Room* r : done)
        DeleteRoom(*r);
}

void Server::DeleteRoom(Room& r) {
    // Gives the creator its allowance for one room back, if it is still connected.
    auto creator = sessions_.find(r.creatorSession);
    if (creator != sessions_.end())
        --creator->second->roomsCreated;
    Log(LogLevel::Debug, "relay: room '", r.name, "' closed");
    // Only a host can still be in a room that closes: it hears that it is out.
    for (auto& m : r.members)
        if (Session* in = m.session; in && in->room == &r) {
            // Cleared before the room is destroyed, as the session would otherwise keep a pointer
            // to a room that is gone.
            in->room = nullptr;
            in->player = kNoPlayer;
            Send(*in, msg::Left{});
        }
    if (Clustered())
        UnpublishRoom(r);
    rooms_.erase(r.key); // destroys r
}

// ---------------------------------------------------------------------------------------------
// Rights
// ---------------------------------------------------------------------------------------------

Member* Server::SenderMember(Session& s) {
    // The member must also point back at this very session, so a session can act only for the
    // place it holds. On null the refusal is already counted and the caller just returns.
    Member* m = s.room ? s.room->FindMember(s.player) : nullptr;
    if (!m || m->session != &s) {
        Refuse(s, Reject::NotInRoom);
        return nullptr;
    }
    return m;
}

// Finds the sender and a view of its room in one step, setting mem on the way. On null the refusal
// is already counted. The pointer holds only until the view is erased, as DestroyObject does.
ViewRec* Server::SenderView(Session& s, ViewId id, Member*& mem) {
    mem = SenderMember(s);
    if (!mem)
        return nullptr;
    auto it = s.room->views.find(id);
    if (it == s.room->views.end()) {
        Refuse(s, Reject::NoSuchView);
        return nullptr;
    }
    return &it->second;
}

// Views owned by the room are controlled by whoever is master at the moment, so control passes on
// with the role.
bool Server::Controls(const Room& r, PlayerId p, const ViewRec& v) const {
    return v.owner == p || (v.owner == kRoomOwner && p == r.master);
}

// A Takeover view may be handed on by any member, since any member could take it first anyway.
bool Server::MayTransfer(const Room& r, PlayerId p, const ViewRec& v) const {
    return Controls(r, p, v) || v.option == OwnershipOption::Takeover;
}

// Two caps apply: one on the room's whole buffer and one on the member's own share, so that one
// member alone need not fill the room. Callers must ask before they store or send anything.
bool Server::MayBuffer(Session& s, Room& r, Member& m) {
    if (static_cast<int>(r.buffered.size()) >= cfg_.maxBufferedPerRoom ||
        m.buffered >= cfg_.maxBufferedPerClient) {
        Refuse(s, Reject::BufferFull);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Level, objects, calls, streams
// ---------------------------------------------------------------------------------------------

void Server::On(Session& s, const msg::LoadLevel& m) {
    if (PlayerRefused(s))
        return;
    Member* mem = SenderMember(s);
    if (!mem)
        return;
    Room& r = *s.room;
    if (r.master != mem->id)
        return Refuse(s, Reject::NotMaster);
    // A hosted room's next level (a friends' room back in its lobby, or its rematch) starts with
    // none of the last one's objects: the host makes its own again, and a later joiner must not
    // build the old ones.
    if (r.hosted && !r.level.empty()) {
        std::vector<ViewId> keys;
        for (const auto& [key, obj] : r.objects)
            keys.push_back(key);
        std::sort(keys.begin(), keys.end());
        // No session is left out, so the host too is told to remove its old objects.
        for (ViewId key : keys)
            DestroyObject(r, key, nullptr);
    }
    r.level = m.name;
    Broadcast(r, msg::LevelLoaded{m.name}, &s);
}

// Stores a new object with its views, buffers the creation for later joiners and announces it. The
// first view id serves as the object's key, so the message must carry at least one.
void Server::On(Session& s, const msg::Instantiate& m) {
    Member* mem = SenderMember(s);
    if (!mem)
        return;
    Room& r = *s.room;
    // The creator made its copy already; when a creation it could not have known to be refused
    // (the master moved meanwhile, a buffer filled up) is refused, it is told to remove it.
    auto refuseCreation = [&](Reject why) {
        // Destroyed names an object by its first view id. If any of these ids is in use, the
        // message could remove a living object from the client, so it is then not sent.
        bool idsFree =
            std::none_of(m.viewIds.begin(), m.viewIds.end(), [&](ViewId id) { return r.views.count(id); });
        Refuse(s, why);
        // The room is compared again after Refuse, so only a session still in it is told.
        if (idsFree && s.room == &r)
            Send(s, msg::Destroyed{m.viewIds.front()});
    };
    if (r.hosted && !IsRoomHost(s))
        return refuseCreation(Reject::HostOnly);
    if (m.roomObject && r.master != mem->id)
        return refuseCreation(Reject::NotMaster);
    for (std::size_t i = 0; i < m.viewIds.size(); ++i) {
        ViewId id = m.viewIds[i];
        bool inBlock = m.roomObject ? (id > 0 && id < kViewIdBlock) : InPlayerBlock(id, mem->id);
        // Searches the ids before this one: with 2001, 2002, 2001 the third is found at index 0
        // and the creation is refused. All ids are checked before any is stored.
        bool repeated = std::find(m.viewIds.begin(), m.viewIds.begin() + i, id) != m.viewIds.begin() + i;
        if (!inBlock || repeated || r.views.count(id))
            return Refuse(s, Reject::BadViewId);
    }
    // The same caps as MayBuffer, tested here so that the refusal also tells the creator to remove
    // its copy.
    if (static_cast<int>(r.buffered.size()) >= cfg_.maxBufferedPerRoom ||
        mem->buffered >= cfg_.maxBufferedPerClient)
        return refuseCreation(Reject::BufferFull);
    ObjectInfo o;
    o.templateName = m.templateName;
    o.position = m.position;
    o.rotation = m.rotation;
    o.group = m.group;
    o.viewIds = m.viewIds;
    // With the room as creator, the object outlives the member who made it.
    o.creator = m.roomObject ? kRoomOwner : mem->id;
    o.owners.assign(m.viewIds.size(), o.creator);
    o.ownership = m.ownership;
    o.data = m.data;
    ViewId key = m.viewIds.front();
    for (ViewId id : m.viewIds)
        r.views[id] = ViewRec{o.creator, m.ownership, key};
    // The sender is the maker even for a room object, so the entry counts against that member's
    // share.
    r.buffered.push_back(BufferedItem{true, key, mem->id, {}});
    ++mem->buffered;
    msg::Created c{std::move(o)};
    Broadcast(r, c, &s);
    // Must follow the broadcast, as the object is moved out of the message here.
    r.objects.emplace(key, std::move(c.object));
}

// Drops the creation of an object and all buffered calls on it, and gives each sender its share
// back. The test lowers the count as it goes, which is sound because remove_if applies it exactly
// once to each item.
void Server::EraseBuffered(Room& r, ViewId object) {
    auto gone = [&](const BufferedItem& b) {
        if (b.object != object)
            return false;
        if (Member* m = r.FindMember(b.sender))
            --m->buffered;
        return true;
    };
    r.buffered.erase(std::remove_if(r.buffered.begin(), r.buffered.end(), gone), r.buffered.end());
}

// Removes the object, its views and its buffered items together, so a later joiner is sent no
// trace of it. An unknown key does nothing and sends nothing.
void Server::DestroyObject(Room& r, ViewId key, const Session* except) {
    auto it = r.objects.find(key);
    if (it == r.objects.end())
        return;
    for (ViewId id : it->second.viewIds)
        r.views.erase(id);
    r.objects.erase(it);
    EraseBuffered(r, key);
    Broadcast(r, msg::Destroyed{key}, except);
}

void Server::On(Session& s, const msg::Destroy& m) {
    if (PlayerRefused(s))
        return;
    Member* mem = nullptr;
    ViewRec* v = SenderView(s, m.viewId, mem);
    if (!v)
        return;
    Room& r = *s.room;
    // Control of any one of its views is enough to destroy the whole object.
    if (!Controls(r, mem->id, *v))
        return Refuse(s, Reject::NotOwner);
    DestroyObject(r, v->object, &s);
}

// Relays a call on a view to the others in the room. Control of the view is not needed, unlike for
// Stream and Destroy. A buffered call that finds no space is dropped entirely rather than sent
// without being kept.
void Server::On(Session& s, const msg::Rpc& m) {
    if (PlayerRefused(s))
        return;
    Member* mem = nullptr;
    ViewRec* v = SenderView(s, m.viewId, mem);
    if (!v)
        return;
    Room& r = *s.room;
    if (m.buffered && !MayBuffer(s, r, *mem))
        return;
    // The sender's number comes from its membership, not from the message, so a client cannot
    // speak as another.
    msg::RpcEvent ev{m.viewId, m.name, mem->id, m.args};
    if (m.buffered) {
        BufferedItem item{false, v->object, mem->id, {}};
        // Decided at the time of the call: a later change of owner or master does not alter
        // whether it survives the sender's leaving.
        item.roomAnnouncement = v->owner == kRoomOwner && r.master == mem->id;
        Encode(ev, item.bytes);
        r.buffered.push_back(std::move(item));
        ++mem->buffered;
    }
    Broadcast(r, ev, &s);
}

void Server::On(Session& s, const msg::Stream& m, Payload& message) {
    if (PlayerRefused(s))
        return;
    Member* mem = nullptr;
    ViewRec* v = SenderView(s, m.viewId, mem);
    if (!v)
        return;
    Room& r = *s.room;
    // Only the view's controller may stream its state, so receivers do not get competing updates.
    // Nothing is kept for later joiners here.
    if (!Controls(r, mem->id, *v))
        return Refuse(s, Reject::NotOwner);
    ForwardStream(r, s, message);
}

// ---------------------------------------------------------------------------------------------
// Ownership and properties
// ---------------------------------------------------------------------------------------------

void Server::On(Session& s, const msg::RequestOwnership& m) {
    if (PlayerRefused(s))
        return;
    Member* mem = nullptr;
    ViewRec* found = SenderView(s, m.viewId, mem);
    if (!found)
        return;
    Room& r = *s.room;
    ViewRec& v = *found;
    if (v.owner == mem->id)
        return; // already the owner: nothing to do
    switch (v.option) {
    case OwnershipOption::Fixed:
        return Refuse(s, Reject::BadTarget);
    // Takes effect at once without asking the owner, who learns of it from the broadcast like the
    // others.
    case OwnershipOption::Takeover: {
        PlayerId old = v.owner;
        v.owner = mem->id;
        return Broadcast(r, msg::OwnershipTransferred{m.viewId, mem->id, old}, nullptr);
    }
    case OwnershipOption::Request: {
        // For a view owned by the room the master is the one to ask. The relay changes nothing
        // itself; the controller answers with TransferOwnership. If it is away, or is the
        // requester itself, the request is dropped without an answer.
        PlayerId controller = v.owner == kRoomOwner ? r.master : v.owner;
        Member* owner = r.FindMember(controller);
        if (owner && owner->session && owner->id != mem->id)
            Send(*owner->session, msg::OwnershipRequest{m.viewId, mem->id});
        return;
    }
    }
}

void Server::On(Session& s, const msg::TransferOwnership& m) {
    if (PlayerRefused(s))
        return;
    Member* mem = nullptr;
    ViewRec* found = SenderView(s, m.viewId, mem);
    if (!found)
        return;
    Room& r = *s.room;
    ViewRec& v = *found;
    if (!MayTransfer(r, mem->id, v))
        return Refuse(s, Reject::NotOwner);
    if (m.newOwner == kRoomOwner) {
        // Only views of room objects can go back to the room; a player's object must keep an owner
        // among the players.
        auto obj = r.objects.find(v.object);
        if (obj == r.objects.end() || obj->second.creator != kRoomOwner)
            return Refuse(s, Reject::BadTarget);
    } else {
        Member* target = r.FindMember(m.newOwner);
        // A dropped player whose place is still kept cannot be given a view.
        if (!target || !target->Active())
            return Refuse(s, Reject::BadTarget);
    }
    if (m.newOwner == v.owner)
        return;
    PlayerId old = v.owner;
    v.owner = m.newOwner;
    Broadcast(r, msg::OwnershipTransferred{m.viewId, m.newOwner, old}, nullptr);
}

void Server::On(Session& s, const msg::SetProperty& m) {
    if (PlayerRefused(s))
        return;
    Member* mem = SenderMember(s);
    if (!mem)
        return;
    Room& r = *s.room;
    auto it = std::find_if(r.properties.begin(), r.properties.end(),
                           [&](const auto& p) { return p.first == m.key; });
    if (it != r.properties.end()) {
        it->second = m.value;
    } else {
        // The cap counts keys, so an existing property can still be changed when the room is full
        // of them.
        if (static_cast<int>(r.properties.size()) >= cfg_.maxPropertiesPerRoom)
            return Refuse(s, Reject::PropertyLimit);
        r.properties.emplace_back(m.key, m.value);
    }
    // The sender gets the change back too, so every client applies changes in the relay's order.
    Broadcast(r, msg::PropertyChanged{m.key, m.value, mem->id}, nullptr);
}

// Any member may close the room: the winner's owner, who need not be the master, closes it when
// the match is decided. Opening it again lets newcomers into a match the others may have ended,
// so only the master may do that.
void Server::On(Session& s, const msg::SetRoomOpen& m) {
    if (PlayerRefused(s))
        return;
    Member* mem = SenderMember(s);
    if (!mem)
        return;
    Room& r = *s.room;
    if (m.open && r.master != mem->id)
        return Refuse(s, Reject::NotMaster);
    // Closing a closed room is not an error, but it is neither announced nor published again.
    if (r.options.open == m.open)
        return;
    r.options.open = m.open;
    Broadcast(r, msg::SetRoomOpen{m.open}, nullptr);
    // The cluster's entry for the room must follow the open flag, which new joins are tested
    // against.
    if (Clustered())
        PublishRoom(r);
}

} // namespace netservice::detail
