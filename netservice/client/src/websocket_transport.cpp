// The client's WebSocket transport over a WebSocketPort, with the latest-sample hold of state
// streams.
#include "websocket_transport.h"

#include "netservice/web/ws_frame.h"
#include "netservice/wire/protocol.h"
#include "netservice/wire/stream_view.h"

#include <algorithm>

namespace netservice::detail {

namespace {

// Turns a polled WebSocketPort into the transport's Connected, Received and Disconnected events.
// Poll() works in rounds: the first call polls the port, and later calls hand out messages until
// none is left. Send() drops data until Connected has been reported, and stream samples may wait
// in held_ until Flush() finds the socket drained. Disconnect causes travel as close codes, which
// Disconnect() encodes and CauseOf() decodes.
DisconnectCause CauseOf(std::uint16_t code) {
    if (code == web::close_code::Normal)
        return DisconnectCause::ClientQuit;
    // AppBase + 3 gives the cause with value 3, while AppBase itself and AppBase + 11 fall through
    // to None.
    if (code > web::close_code::AppBase && code <= web::close_code::AppBase + 10)
        return static_cast<DisconnectCause>(code - web::close_code::AppBase);
    return DisconnectCause::None;
}

class WebSocketTransport final : public ClientTransport {
public:
    WebSocketTransport(std::unique_ptr<WebSocketPort> port, std::string path)
        : port_(std::move(port)), path_(std::move(path)) {}
    ~WebSocketTransport() override { Close(DisconnectCause::None); }

    Start Connect(const std::string& host, std::uint16_t port, int /*peerTimeoutMs*/) override {
        // Drops an earlier connection without an event, so held samples and round state do not
        // leak into the new one.
        Close(DisconnectCause::None);
        if (!port_->Open(host, port, path_))
            return Start::BadAddress;
        open_ = true;
        connected_ = false;
        return Start::Started;
    }

    bool Open() const override { return open_; }

    void Send(std::uint8_t channel, std::span<const std::uint8_t> bytes, bool /*reliable*/) override {
        if (!open_ || !connected_)
            return;
        if (channel == kChannelStream) {
            auto view = StreamViewOf(bytes);
            // The held_ test matters even when the buffer is empty: a fresh sample sent directly
            // would be followed by older held ones at the next Flush(). Stream messages without a
            // readable view id are sent at once.
            if (view && (port_->BufferedAmount() > 0 || !held_.empty()))
                return Hold(*view, bytes);
        }
        port_->Send(bytes);
    }

    bool Poll(Event& event) override {
        if (!open_)
            return false;
        if (!inRound_) {
            inRound_ = true;
            state_ = port_->Poll();
        }
        event = {};
        // Connected is handed out before any message. The round stays open, so the next call goes
        // on to Receive() without polling the port again.
        if (state_ != WebSocketPort::State::Connecting && !connected_ &&
            state_ == WebSocketPort::State::Open) {
            connected_ = true;
            event.type = Event::Type::Connected;
            return true;
        }
        // Messages are drained before Closed is looked at, so those that arrived ahead of the
        // close are still delivered. All of them are reported on the reliable channel, whichever
        // one they were sent on.
        if (port_->Receive(received_)) {
            event.type = Event::Type::Received;
            event.channel = kChannelReliable;
            event.bytes = received_;
            return true;
        }
        inRound_ = false;
        // A connection attempt that fails also ends here, with Disconnected and no Connected
        // before it.
        if (state_ == WebSocketPort::State::Closed) {
            open_ = false;
            held_.clear();
            event.type = Event::Type::Disconnected;
            event.cause = CauseOf(port_->CloseCode());
            return true;
        }
        return false;
    }

    void Flush() override {
        if (!open_)
            return;
        if (!held_.empty() && port_->BufferedAmount() == 0) {
            for (auto& [view, bytes] : held_)
                port_->Send(bytes);
            held_.clear();
        }
        // Moves the port along now, so what was just queued need not wait for the next round.
        port_->Poll();
    }

    // Leaves open_ set, so Poll() keeps running until the port reports Closed and Disconnected can
    // be handed out.
    void Disconnect(DisconnectCause cause) override {
        if (!open_)
            return;
        port_->Close(
            cause == DisconnectCause::ClientQuit
                ? web::close_code::Normal
                : static_cast<std::uint16_t>(web::close_code::AppBase + static_cast<std::uint32_t>(cause)),
            ToString(cause));
    }

    void Close(DisconnectCause cause) override {
        if (open_) {
            if (cause == DisconnectCause::None) {
                port_->Abort();
            } else {
                Disconnect(cause);
                port_->Poll(); // the close frame goes out now; the connection ends with the port
                port_->Abort();
            }
        }
        // Clearing inRound_ makes the first Poll() after a reconnect ask the port again instead of
        // using the old state_.
        open_ = connected_ = inRound_ = false;
        held_.clear();
    }

private:
    // Keeps the latest sample of a view until the socket has drained.
    void Hold(ViewId view, std::span<const std::uint8_t> bytes) {
        // Overwrites in place, so there is at most one entry per view: three samples of one view
        // leave only the third, in the first one's position.
        for (auto& [v, b] : held_)
            if (v == view) {
                b.assign(bytes.begin(), bytes.end());
                return;
            }
        held_.emplace_back(view, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }

    std::unique_ptr<WebSocketPort> port_;
    std::string path_;
    bool open_ = false;
    bool connected_ = false;
    bool inRound_ = false;
    WebSocketPort::State state_ = WebSocketPort::State::Closed;
    std::vector<std::uint8_t> received_; // the message the last Received event points into
    std::vector<std::pair<ViewId, std::vector<std::uint8_t>>> held_;
};

} // namespace

std::unique_ptr<ClientTransport> MakeWebSocketTransport(std::unique_ptr<WebSocketPort> port,
                                                        std::string path) {
    return std::make_unique<WebSocketTransport>(std::move(port), std::move(path));
}

} // namespace netservice::detail
