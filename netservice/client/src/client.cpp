// The client's public calls on rooms, networked objects, views, remote calls and room
// properties: each checks the local copy of the room, sends its request and, where the call says
// so, applies its local side at once.
#include "client_impl.h"

namespace netservice {

// On(LevelLoaded) reads this flag when a level message arrives, so switching it on later does not
// replay a level that was already announced.
void Client::SetAutomaticallySyncScene(bool on) {
    impl_->autoSync = on;
}

// True means that the request was sent, not that a room was joined. As with CreateRoom() and
// JoinRoom(), the outcome reaches the listener later as OnJoinedRoom or OnJoinFailed.
bool Client::JoinRandomRoom() {
    if (!IsConnected())
        return false;
    impl_->SendMsg(msg::JoinRandom{});
    return true;
}

bool Client::CreateRoom(const std::string& name, const RoomOptions& options) {
    if (!IsConnected())
        return false;
    impl_->SendMsg(msg::CreateRoom{name, options});
    return true;
}

bool Client::JoinRoom(const std::string& name) {
    if (!IsConnected())
        return false;
    impl_->SendMsg(msg::JoinRoom{name});
    return true;
}

// The token comes from the last Joined message and outlives a dropped connection, since neither
// Teardown() nor ResetRoom() clears it. After LeaveRoom() this returns false until a join supplies
// a new one.
bool Client::RejoinRoom() {
    Impl& I = *impl_;
    if (!IsConnected() || I.inRoom || I.rejoinToken.empty())
        return false;
    I.SendMsg(msg::RejoinRoom{I.rejoinRoom, I.rejoinToken});
    return true;
}

bool Client::LeaveRoom() {
    Impl& I = *impl_;
    // Cleared before the room check, so a place kept from a dropped connection is given up even
    // when the client is in no room.
    I.rejoinToken.clear();
    if (!I.inRoom)
        return false;
    I.SendMsg(msg::LeaveRoom{});
    // The local room is emptied at once, but OnLeftRoom waits for the server's Left. Until then
    // the leaving flag makes Dispatch() drop the old room's late traffic and join outcomes.
    I.ResetRoom();
    I.leaving = true;
    return true;
}

bool Client::SetRoomOpen(bool open) {
    Impl& I = *impl_;
    if (!I.inRoom)
        return false;
    // The local options.open keeps its value until a SetRoomOpen message from the server changes
    // it.
    I.SendMsg(msg::SetRoomOpen{open});
    return true;
}

bool Client::InRoom() const {
    return impl_->inRoom;
}
const std::string& Client::RoomName() const {
    return impl_->roomName;
}
const RoomOptions& Client::CurrentRoomOptions() const {
    return impl_->options;
}
const std::vector<Player>& Client::Players() const {
    return impl_->players;
}
// The pointer leads into the live player list, so don't keep it across Service() or a leave.
// Players marked inactive are found too.
const Player* Client::FindPlayer(PlayerId id) const {
    for (const auto& p : impl_->players)
        if (p.id == id)
            return &p;
    return nullptr;
}
PlayerId Client::LocalPlayer() const {
    return impl_->me;
}
PlayerId Client::MasterClient() const {
    return impl_->master;
}
bool Client::IsMasterClient() const {
    // The room check matters: after ResetRoom() both ids are kNoPlayer and would compare equal.
    return impl_->inRoom && impl_->master == impl_->me;
}

void Client::LoadLevel(const std::string& name) {
    Impl& I = *impl_;
    I.level = name;
    // Only the master tells the room, but the local listener is asked to load in either case,
    // whatever the sync flag says.
    if (IsMasterClient())
        I.SendMsg(msg::LoadLevel{name});
    I.listener->OnLevelLoadRequested(name);
}

const std::string& Client::CurrentLevel() const {
    return impl_->level;
}

ViewId Client::Impl::Create(bool room, const std::string& templ, Vec3 pos, Quat rot, const Values& data,
                            const InstantiateOptions& opt) {
    Impl& I = *this;
    // Refused before anything is sent or stored. Room objects can be created only by the master,
    // which alone draws on the room's id counter.
    if (!I.inRoom || opt.viewCount < 1 || opt.viewCount > 8 || (room && I.master != I.me))
        return kNoView;
    msg::Instantiate m;
    m.templateName = templ;
    m.position = pos;
    m.rotation = rot;
    m.group = opt.group;
    m.ownership = opt.ownership;
    m.roomObject = room;
    m.data = data;
    for (int i = 0; i < opt.viewCount; ++i) {
        // The ids picked so far are passed along because they are not in views until AddObject()
        // runs; without them one object could get the same id twice.
        ViewId id = I.AllocateViewId(room, m.viewIds);
        if (id == kNoView)
            return kNoView;
        m.viewIds.push_back(id);
    }
    ObjectInfo o;
    o.templateName = templ;
    o.position = pos;
    o.rotation = rot;
    o.group = opt.group;
    o.viewIds = m.viewIds;
    o.creator = room ? kRoomOwner : I.me;
    // One owner per view, in the order of viewIds: AddObject() pairs the two lists by index. A
    // room object with two views gets {kRoomOwner, kRoomOwner}.
    o.owners.assign(m.viewIds.size(), o.creator);
    o.ownership = opt.ownership;
    o.data = data;
    I.SendMsg(m);
    // The object is stored before the listener hears of it, so the callback can already use
    // FindObject() or Rpc() on its views.
    I.AddObject(o);
    I.listener->OnObjectCreated(o);
    return o.viewIds[0];
}

ViewId Client::Instantiate(const std::string& templateName, Vec3 position, Quat rotation, const Values& data,
                           const InstantiateOptions& options) {
    return impl_->Create(false, templateName, position, rotation, data, options);
}

ViewId Client::InstantiateRoomObject(const std::string& templateName, Vec3 position, Quat rotation,
                                     const Values& data, const InstantiateOptions& options) {
    return impl_->Create(true, templateName, position, rotation, data, options);
}

// Any view of an object will do: the view's entry leads to the object's key, and the whole object
// goes with all its views. It is removed here without waiting for the server.
bool Client::Destroy(ViewId view) {
    Impl& I = *impl_;
    auto v = I.views.find(view);
    if (!I.inRoom || v == I.views.end() || !I.Controls(v->second))
        return false;
    I.SendMsg(msg::Destroy{view});
    if (auto o = I.RemoveObject(v->second.object))
        I.listener->OnObjectDestroyed(*o);
    return true;
}

// Goes from the view to its object's key, then to the object, so a second or later view id works
// as well. The pointer holds until that object is removed or the room is reset.
const ObjectInfo* Client::FindObject(ViewId view) const {
    auto v = impl_->views.find(view);
    if (v == impl_->views.end())
        return nullptr;
    auto o = impl_->objects.find(v->second.object);
    return o == impl_->objects.end() ? nullptr : &o->second;
}

// Gives kRoomOwner for a view the room owns and kNoPlayer for an unknown view. For the right to
// control a view use IsMine(), which also counts the master's hold on room views.
PlayerId Client::Owner(ViewId view) const {
    auto v = impl_->views.find(view);
    return v == impl_->views.end() ? kNoPlayer : v->second.owner;
}

bool Client::IsMine(ViewId view) const {
    const Impl& I = *impl_;
    auto v = I.views.find(view);
    if (!I.inRoom || v == I.views.end())
        return false;
    return I.Controls(v->second);
}

void Client::RequestOwnership(ViewId view) {
    // Nothing changes locally: the owner is updated when OwnershipTransferred arrives. A view this
    // client already controls needs no request.
    if (impl_->inRoom && impl_->views.count(view) && !IsMine(view))
        impl_->SendMsg(msg::RequestOwnership{view});
}

void Client::TransferOwnership(ViewId view, PlayerId newOwner) {
    if (impl_->inRoom && impl_->views.count(view))
        impl_->SendMsg(msg::TransferOwnership{view, newOwner});
}

bool Client::Rpc(ViewId view, const std::string& name, RpcTarget target, bool buffered, const Values& args) {
    Impl& I = *impl_;
    if (!I.inRoom || !I.views.count(view))
        return false;
    // For All the local handler runs inside this call, before the message is sent, so an Rpc()
    // made from that handler goes out ahead of this one. Other targets cause no local call here.
    if (target == RpcTarget::All)
        I.listener->OnRpc(view, name, args, I.me);
    I.SendMsg(msg::Rpc{view, name, target, buffered, args});
    return true;
}

void Client::SetRoomProperty(const std::string& key, const std::string& value) {
    Impl& I = *impl_;
    if (!I.inRoom)
        return;
    // The new value is readable at once, without an OnRoomPropertyChanged call from here. A later
    // PropertyChanged message overwrites both the value and its setter.
    I.props[key] = value;
    I.propSetters[key] = I.me;
    I.SendMsg(msg::SetProperty{key, value});
}

// kNoPlayer can also mean that the key is not set at all; RoomProperty() tells the two cases
// apart.
PlayerId Client::RoomPropertySetter(const std::string& key) const {
    auto it = impl_->propSetters.find(key);
    return it == impl_->propSetters.end() ? kNoPlayer : it->second;
}

std::optional<std::string> Client::RoomProperty(const std::string& key) const {
    auto it = impl_->props.find(key);
    if (it == impl_->props.end())
        return std::nullopt;
    return it->second;
}

// ---------------------------------------------------------------------------------------------
// Hosted matches
// ---------------------------------------------------------------------------------------------

bool Client::RoomHosted() const {
    return impl_->inRoom && impl_->hosted;
}

bool Client::IsHost() const {
    return impl_->inRoom && impl_->host;
}

bool Client::SendHostHello(std::span<const std::uint8_t> proof) {
    if (!IsConnected())
        return false;
    // SendNow() encodes the message before returning, so the caller's bytes need to last only for
    // this call.
    impl_->SendMsg(msg::HostHello{proof});
    return true;
}

bool Client::HostRoom(const std::string& name) {
    if (!IsConnected() || impl_->inRoom)
        return false;
    impl_->SendMsg(msg::HostRoom{name});
    return true;
}

bool Client::Steer(ViewId view, std::uint32_t tick, std::span<const std::uint8_t> inputs, bool boost) {
    Impl& I = *impl_;
    // Inputs come as two bytes per tick: 6 bytes cover three ticks, while 5 are refused. The host
    // is refused too, since it receives steering through OnPlayerSteer.
    if (!I.inRoom || !I.hosted || I.host || inputs.size() % 2 != 0 || inputs.size() > 2 * kMaxSteerTicks)
        return false;
    // Sent unreliably on the stream channel, so true does not promise arrival.
    I.SendMsg(msg::Steer{view, tick, inputs, boost}, kChannelStream, false);
    return true;
}

bool Client::SendProfile(const std::string& nickname, const std::string& look) {
    Impl& I = *impl_;
    // Stored before the connection check: a profile set while offline returns false here, yet
    // On(Welcome) sends it once the client connects.
    I.hasProfile = true;
    I.nickname = nickname;
    I.look = look;
    if (!IsConnected())
        return false;
    I.SendMsg(msg::Profile{nickname, look});
    return true;
}

bool Client::StartMatch() {
    Impl& I = *impl_;
    if (!I.inRoom || !I.hosted || I.host)
        return false;
    I.SendMsg(msg::StartMatch{});
    return true;
}

double Client::SecondsSinceReceive() const {
    const Impl& I = *impl_;
    // Zero marks that nothing has been received since the last teardown, and without this case the
    // result would be the whole local clock reading. Last received at 12.0 and now 14.5 gives 2.5.
    return I.lastReceive == 0 ? 0.0 : detail::LocalSeconds() - I.lastReceive;
}

} // namespace netservice
