// The client and relay of a build without a network transport (the browser build, which has no
// UDP): the client's API as the game uses it, where every connection attempt fails as an
// unreachable relay does (OnConnectFailed on the next Service()) and nothing is ever in a room;
// the relay never binds, so no relay starts inside the game.
#include "netservice/client/client.h"
#include "netservice/relay/server.h"

#include "netservice/wire/log_internal.h"

namespace netservice {

// Keeps just enough state for a connection attempt to begin and then fail: Connect moves
// Disconnected to Connecting, and the next Service moves it back and tells the listener. Apart
// from these two only Disconnect changes the state, and the room, object and ownership calls give
// fixed answers without reading it. The relay half holds nothing but its settings.
struct Client::Impl {
    Listener* listener = nullptr;
    ConnectionState state = ConnectionState::Disconnected;
    // UserId, RoomName and CurrentLevel return references to this string, so it has to live as
    // long as the client; a local would dangle.
    std::string empty;
    RoomOptions noRoom;
    std::vector<Player> noPlayers;
};

Client::Client() : impl_(std::make_unique<Impl>()) {}
Client::~Client() = default;

// Service reads the pointer when it reports, so a listener set after Connect still hears of the
// failure, and null silences it. The object isn't owned here and must stay alive while it is set.
void Client::SetListener(Listener* l) {
    impl_->listener = l;
}

// True means only that the attempt has begun. A second call before Service runs returns false and
// leaves the first one pending.
bool Client::Connect(const ClientSettings& settings) {
    if (impl_->state != ConnectionState::Disconnected)
        return false;
    detail::Log(LogLevel::Info, "client: no network transport in this build; ", settings.host, ":",
                settings.port, " is unreachable");
    impl_->state = ConnectionState::Connecting;
    return true;
}

// Between Connect and Service this drops the attempt without a callback, since Service then finds
// the state is not Connecting.
void Client::Disconnect() {
    impl_->state = ConnectionState::Disconnected;
}

ConnectionState Client::State() const {
    return impl_->state;
}

void Client::Service() {
    if (impl_->state != ConnectionState::Connecting)
        return;
    // Reset before the callback, so OnConnectFailed may call Connect again: that sets Connecting,
    // and the retry fails on the following Service. Resetting afterwards would wipe out the retry.
    impl_->state = ConnectionState::Disconnected;
    if (impl_->listener)
        impl_->listener->OnConnectFailed(DisconnectCause::Unreachable);
}

const std::string& Client::UserId() const {
    return impl_->empty;
}
void Client::SetMessageQueuePaused(bool) {}
void Client::SetAutomaticallySyncScene(bool) {}
bool Client::JoinRandomRoom() {
    return false;
}
bool Client::CreateRoom(const std::string&, const RoomOptions&) {
    return false;
}
bool Client::JoinRoom(const std::string&) {
    return false;
}
bool Client::RejoinRoom() {
    return false;
}
bool Client::LeaveRoom() {
    return false;
}
bool Client::SetRoomOpen(bool) {
    return false;
}
bool Client::InRoom() const {
    return false;
}
const std::string& Client::RoomName() const {
    return impl_->empty;
}
const RoomOptions& Client::CurrentRoomOptions() const {
    return impl_->noRoom;
}
const std::vector<Player>& Client::Players() const {
    return impl_->noPlayers;
}
const Player* Client::FindPlayer(PlayerId) const {
    return nullptr;
}
PlayerId Client::LocalPlayer() const {
    return kNoPlayer;
}
PlayerId Client::MasterClient() const {
    return kNoPlayer;
}
bool Client::IsMasterClient() const {
    return false;
}
void Client::LoadLevel(const std::string&) {}
const std::string& Client::CurrentLevel() const {
    return impl_->empty;
}
ViewId Client::Instantiate(const std::string&, Vec3, Quat, const Values&, const InstantiateOptions&) {
    return kNoView;
}
ViewId Client::InstantiateRoomObject(const std::string&, Vec3, Quat, const Values&,
                                     const InstantiateOptions&) {
    return kNoView;
}
bool Client::Destroy(ViewId) {
    return false;
}
const ObjectInfo* Client::FindObject(ViewId) const {
    return nullptr;
}
PlayerId Client::Owner(ViewId) const {
    return kNoPlayer;
}
bool Client::IsMine(ViewId) const {
    return false;
}
void Client::RequestOwnership(ViewId) {}
void Client::TransferOwnership(ViewId, PlayerId) {}
bool Client::Rpc(ViewId, const std::string&, RpcTarget, bool, const Values&) {
    return false;
}
void Client::ObserveView(ViewId, StreamWriteFn) {}
void Client::StopObserving(ViewId) {}
double Client::Time() const {
    return 0.0;
}
bool Client::ClockSynchronised() const {
    return false;
}
void Client::SetRoomProperty(const std::string&, const std::string&) {}
std::optional<std::string> Client::RoomProperty(const std::string&) const {
    return std::nullopt;
}

// impl_ stays null, as the constructor never fills it, but unique_ptr still needs the complete
// type where the destructor is defined.
struct RelayServer::Impl {};

RelayServer::RelayServer(ServerSettings settings) : settings_(std::move(settings)) {}
RelayServer::~RelayServer() = default;
bool RelayServer::Start() {
    return false;
}
// Gives the configured number, not a bound one: a setting of 0 comes back as 0.
std::uint16_t RelayServer::Port() const {
    return settings_.port;
}
void RelayServer::Poll(int) {}
void RelayServer::RunOnThread() {}
void RelayServer::Stop() {}
void RelayServer::BeginDrain() {}
ServerStats RelayServer::Stats() const {
    return {};
}

} // namespace netservice
