// The client's WebSocket transport over a scripted socket: state-stream samples wait while the
// socket still has bytes to send and only the latest one of each view goes out once it drains,
// while everything else goes out at once and in order; the server's close code becomes the cause.
#include "websocket_transport.h"

#include "netservice/web/ws_frame.h"
#include "netservice/wire/protocol.h"

#include <gtest/gtest.h>

#include <deque>

namespace {
using namespace netservice;
using netservice::detail::ClientTransport;
using netservice::detail::WebSocketPort;

// A socket whose backlog and state the test sets, recording what was sent.
struct ScriptedPort : WebSocketPort {
    std::size_t buffered = 0;
    State state = State::Open;
    std::uint16_t closeCode = 0;
    std::vector<std::vector<std::uint8_t>>* sent;
    std::deque<std::vector<std::uint8_t>> inbox;
    explicit ScriptedPort(std::vector<std::vector<std::uint8_t>>* s) : sent(s) {}
    bool Open(const std::string&, std::uint16_t, const std::string&) override { return true; }
    State Poll() override { return state; }
    bool Receive(std::vector<std::uint8_t>& m) override {
        if (inbox.empty())
            return false;
        m = inbox.front();
        inbox.pop_front();
        return true;
    }
    void Send(std::span<const std::uint8_t> m) override { sent->emplace_back(m.begin(), m.end()); }
    std::size_t BufferedAmount() const override { return buffered; }
    void Close(std::uint16_t code, std::string_view) override { closeCode = code; }
    void Abort() override { state = State::Closed; }
    std::uint16_t CloseCode() const override { return closeCode; }
};

std::vector<std::uint8_t> Bytes(const Message& m) {
    std::vector<std::uint8_t> b;
    Encode(m, b);
    return b;
}

struct Transport : ::testing::Test {
    std::vector<std::vector<std::uint8_t>> sent;
    ScriptedPort* port = nullptr;
    std::unique_ptr<ClientTransport> t;
    void SetUp() override {
        auto p = std::make_unique<ScriptedPort>(&sent);
        port = p.get();
        t = detail::MakeWebSocketTransport(std::move(p), "/relay");
        ASSERT_EQ(t->Connect("127.0.0.1", 8080, 1000), ClientTransport::Start::Started);
        ClientTransport::Event ev;
        ASSERT_TRUE(t->Poll(ev));
        EXPECT_EQ(ev.type, ClientTransport::Event::Type::Connected);
        EXPECT_FALSE(t->Poll(ev));
    }
    void Stream(ViewId v, std::uint8_t sample) {
        const std::uint8_t payload[] = {sample};
        t->Send(kChannelStream, Bytes(msg::Stream{v, 1.0, payload}), false);
    }
};

TEST_F(Transport, ABackedUpSocketGetsOnlyTheLatestSampleOfEachViewOnceItDrains) {
    port->buffered = 5000; // the socket still has bytes to send
    Stream(7, 1);
    Stream(700, 1);
    Stream(7, 2);
    auto call = Bytes(msg::Rpc{7, "TakeDamage", RpcTarget::Others, false, {}});
    t->Send(kChannelReliable, call, true); // a call is never held back
    Stream(7, 3);
    Stream(700, 2);
    t->Flush();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], call);
    port->buffered = 0;
    t->Flush();
    const std::uint8_t s3[] = {3}, s2[] = {2};
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1], Bytes(msg::Stream{7, 1.0, s3}));
    EXPECT_EQ(sent[2], Bytes(msg::Stream{700, 1.0, s2}));
    // With nothing waiting, a sample goes out at once.
    Stream(7, 4);
    EXPECT_EQ(sent.size(), 4u);
}

TEST_F(Transport, TheServersCloseCodeBecomesTheDisconnectCause) {
    struct Case {
        std::uint16_t code;
        DisconnectCause cause;
    } cases[] = {
        {web::close_code::AppBase + static_cast<std::uint16_t>(DisconnectCause::BadInput),
         DisconnectCause::BadInput},
        {web::close_code::AppBase + static_cast<std::uint16_t>(DisconnectCause::ServerShutdown),
         DisconnectCause::ServerShutdown},
        {web::close_code::Normal, DisconnectCause::ClientQuit},
        {1006, DisconnectCause::None}, // the connection vanished
        {web::close_code::TooBig, DisconnectCause::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        port->inbox.push_back(Bytes(msg::Pong{1.0, 2.0}));
        port->state = WebSocketPort::State::Closed;
        port->closeCode = c.code;
        ClientTransport::Event ev;
        ASSERT_TRUE(t->Poll(ev)); // what came before the close is handed out first
        EXPECT_EQ(ev.type, ClientTransport::Event::Type::Received);
        ASSERT_TRUE(t->Poll(ev));
        EXPECT_EQ(ev.type, ClientTransport::Event::Type::Disconnected);
        EXPECT_EQ(ev.cause, c.cause);
        EXPECT_FALSE(t->Open());
        // Open again for the next case.
        port->state = WebSocketPort::State::Open;
        ASSERT_EQ(t->Connect("127.0.0.1", 8080, 1000), ClientTransport::Start::Started);
        ASSERT_TRUE(t->Poll(ev));
        ASSERT_EQ(ev.type, ClientTransport::Event::Type::Connected);
        EXPECT_FALSE(t->Poll(ev));
    }
}

} // namespace
