// The browser build's WebSocketPort: the browser's own WebSocket object, through
// <emscripten/websocket.h>. Its events arrive between frames on the page's one thread and are
// queued here until the transport polls. A page served over https may only open wss:// sockets,
// so the scheme follows the page's.
#include "websocket_transport.h"

#include <emscripten.h>
#include <emscripten/websocket.h>

#include <deque>

namespace netservice::detail {

namespace {

// The code a socket reports when its connection ended without a close frame.
constexpr std::uint16_t kNoCloseFrame = 1006;

// clang-format off
EM_JS(int, PageIsSecure, (), { return location.protocol === 'https:' ? 1 : 0; });
// clang-format on

class BrowserWebSocketPort final : public WebSocketPort {
public:
    ~BrowserWebSocketPort() override { Release(); }

    bool Open(const std::string& host, std::uint16_t port, const std::string& path) override {
        Release();
        received_.clear();
        closeCode_ = kNoCloseFrame;
        state_ = State::Connecting;
        if (!emscripten_websocket_is_supported())
            return false;
        const std::string url =
            std::string(PageIsSecure() ? "wss://" : "ws://") + host + ":" + std::to_string(port) + path;
        EmscriptenWebSocketCreateAttributes attributes;
        emscripten_websocket_init_create_attributes(&attributes);
        attributes.url = url.c_str();
        attributes.protocols = nullptr;
        attributes.createOnMainThread = EM_TRUE;
        const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attributes);
        if (socket <= 0) { // a malformed address throws in the browser
            state_ = State::Closed;
            return false;
        }
        socket_ = socket;
        emscripten_websocket_set_onopen_callback(socket_, this, OnOpen);
        emscripten_websocket_set_onmessage_callback(socket_, this, OnMessage);
        emscripten_websocket_set_onerror_callback(socket_, this, OnError);
        emscripten_websocket_set_onclose_callback(socket_, this, OnClose);
        return true;
    }

    State Poll() override { return state_; }

    bool Receive(std::vector<std::uint8_t>& message) override {
        if (received_.empty())
            return false;
        message = std::move(received_.front());
        received_.pop_front();
        return true;
    }

    void Send(std::span<const std::uint8_t> message) override {
        if (state_ == State::Open)
            emscripten_websocket_send_binary(socket_, const_cast<std::uint8_t*>(message.data()),
                                             static_cast<std::uint32_t>(message.size()));
    }

    std::size_t BufferedAmount() const override {
        unsigned long long amount = 0;
        if (socket_ > 0)
            emscripten_websocket_get_buffered_amount(socket_, &amount);
        return static_cast<std::size_t>(amount);
    }

    void Close(std::uint16_t code, std::string_view reason) override {
        if (socket_ <= 0 || state_ == State::Closed)
            return;
        // The browser takes 1000 and 3000-4999 from a page, and a reason of at most 123 bytes.
        const std::string text(reason.substr(0, 123));
        emscripten_websocket_close(socket_, code, text.c_str());
    }

    void Abort() override {
        if (socket_ > 0 && state_ != State::Closed)
            emscripten_websocket_close(socket_, 0, nullptr);
        Release();
        state_ = State::Closed;
    }

    std::uint16_t CloseCode() const override { return closeCode_; }

private:
    // Forgets the socket: its events no longer reach this object.
    void Release() {
        if (socket_ > 0)
            emscripten_websocket_delete(socket_);
        socket_ = 0;
    }

    static EM_BOOL OnOpen(int, const EmscriptenWebSocketOpenEvent*, void* self) {
        static_cast<BrowserWebSocketPort*>(self)->state_ = State::Open;
        return EM_TRUE;
    }
    static EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* event, void* self) {
        if (!event->isText) // the relay sends only binary messages
            static_cast<BrowserWebSocketPort*>(self)->received_.emplace_back(event->data,
                                                                             event->data + event->numBytes);
        return EM_TRUE;
    }
    static EM_BOOL OnError(int, const EmscriptenWebSocketErrorEvent*, void*) {
        return EM_TRUE; // a close event follows with its code
    }
    static EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent* event, void* self) {
        auto* port = static_cast<BrowserWebSocketPort*>(self);
        port->closeCode_ = event->code != 0 ? event->code : kNoCloseFrame;
        port->state_ = State::Closed;
        return EM_TRUE;
    }

    EMSCRIPTEN_WEBSOCKET_T socket_ = 0;
    State state_ = State::Closed;
    std::deque<std::vector<std::uint8_t>> received_;
    std::uint16_t closeCode_ = kNoCloseFrame;
};

} // namespace

std::unique_ptr<WebSocketPort> MakePlatformWebSocketPort() {
    return std::make_unique<BrowserWebSocketPort>();
}

} // namespace netservice::detail
