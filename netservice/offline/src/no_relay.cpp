// The relay of a build without ENet (the browser build): it never binds, so no relay starts
// inside the game there.
#include "netservice/relay/server.h"

namespace netservice {

struct RelayServer::Impl {};

RelayServer::RelayServer(ServerSettings settings) : settings_(std::move(settings)) {}
RelayServer::~RelayServer() = default;
bool RelayServer::Start() {
    return false;
}
std::uint16_t RelayServer::Port() const {
    return settings_.port;
}
std::uint16_t RelayServer::WebPort() const {
    return 0;
}
void RelayServer::Poll(int) {}
void RelayServer::RunOnThread() {}
void RelayServer::Stop() {}
void RelayServer::BeginDrain() {}
ServerStats RelayServer::Stats() const {
    return {};
}
void RelayServer::SetHostProvider(MatchHostProvider*) {}
// Nothing is hosted here: there is no relay to prove anything to.
std::vector<std::uint8_t> HostProof(const std::string&, const std::string&) {
    return {};
}
std::string NewHostSecret() {
    return {};
}

} // namespace netservice
