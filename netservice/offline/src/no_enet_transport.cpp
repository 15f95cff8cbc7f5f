// The ENet transport of a build without ENet (the browser build, which has no UDP): it never
// starts, so a client asked for ENet fails to connect at once; WebSocket clients are unaffected.
#include "transport.h"

#include "netservice/wire/log_internal.h"

namespace netservice::detail {

namespace {

class NoEnetTransport final : public ClientTransport {
public:
    Start Connect(const std::string& host, std::uint16_t port, int) override {
        Log(LogLevel::Warn, "client: no UDP in this build; ", host, ":", port,
            " needs a WebSocket (TransportKind::WebSocket)");
        return Start::Failed;
    }
    bool Open() const override { return false; }
    void Send(std::uint8_t, std::span<const std::uint8_t>, bool) override {}
    bool Poll(Event&) override { return false; }
    void Flush() override {}
    void Disconnect(DisconnectCause) override {}
    void Close(DisconnectCause) override {}
};

} // namespace

std::unique_ptr<ClientTransport> MakeEnetTransport() {
    return std::make_unique<NoEnetTransport>();
}

} // namespace netservice::detail
