// Relay server, hosted matches: the host's proof of the node's secret, a host taking its room,
// and what players send for their room's host (steering and profile).
#include "server_internal.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace netservice {

namespace {
// What the proof covers besides the user id, so that it is no other HMAC of the same secret.
constexpr char kHostTag[] = "splashbrawl-host\n";
} // namespace

std::vector<std::uint8_t> HostProof(const std::string& secret, const std::string& userId) {
    std::string data = kHostTag + userId;
    std::vector<std::uint8_t> out(EVP_MAX_MD_SIZE);
    unsigned int len = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(data.data()), data.size(), out.data(), &len);
    out.resize(len);
    return out;
}

namespace detail {

void Server::On(Session& s, const msg::HostHello&) {
    Refuse(s, Reject::HostOnly);
}

void Server::On(Session& s, const msg::HostRoom&) {
    JoinFailed(s, JoinKind::Named, JoinError::RoomNotFound);
}

void Server::On(Session& s, const msg::Steer&) {
    Refuse(s, Reject::HostOnly);
}

void Server::On(Session&, const msg::Profile&) {}

} // namespace detail
} // namespace netservice
