// The desktop's WebSocketPort: the native WebSocket client socket (POSIX TCP).
#include "websocket_transport.h"

#include "netservice/web/ws_client_socket.h"

namespace netservice::detail {

namespace {

// Adapts the native client socket to the port interface that the WebSocket transport drives. Calls
// go straight to the one socket it owns; only Poll() adds something, as it first moves the socket
// along and then folds the socket's finer states into the port's three.
class NativeWebSocketPort final : public WebSocketPort {
public:
    bool Open(const std::string& host, std::uint16_t port, const std::string& path) override {
        return socket_.Open(host, port, path);
    }
    State Poll() override {
        socket_.Poll();
        switch (socket_.GetState()) {
        case web::WsClientSocket::State::Connecting:
        case web::WsClientSocket::State::Handshaking:
            return State::Connecting;
        case web::WsClientSocket::State::Open:
        // A closing socket still counts as open, so the transport goes on polling and receiving,
        // and reads the close code only at Closed.
        case web::WsClientSocket::State::Closing:
            return State::Open;
        case web::WsClientSocket::State::Closed:
            break;
        }
        return State::Closed;
    }
    bool Receive(std::vector<std::uint8_t>& message) override { return socket_.Receive(message); }
    void Send(std::span<const std::uint8_t> message) override { socket_.Send(message); }
    std::size_t BufferedAmount() const override { return socket_.BufferedAmount(); }
    void Close(std::uint16_t code, std::string_view reason) override { socket_.Close(code, reason); }
    void Abort() override { socket_.Abort(); }
    std::uint16_t CloseCode() const override { return socket_.CloseCode(); }

private:
    web::WsClientSocket socket_{1 << 20};
};

} // namespace

std::unique_ptr<WebSocketPort> MakePlatformWebSocketPort() {
    return std::make_unique<NativeWebSocketPort>();
}

} // namespace netservice::detail
