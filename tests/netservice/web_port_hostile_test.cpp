// The web port against hostile clients, one row per way a browser or raw TCP client could stall
// it, fill its memory or reach past its checks: descriptor exhaustion (the relay executable under
// a 64-descriptor limit, ENet still served; accepts that fail for want of descriptors), a ping flood on a
// socket that never reads, downloads that stop reading or half-close, a precompressed copy that is a link out
// of the web root, close codes, and requests with bodies the port does not take. Each row is bounded and on
// 127.0.0.1. Beside the table: the write queue's accounting, and a shutdown that reaches no handler.
#include "net_harness.h"
#include "processes.h"
#include "web_port_fixture.h"
#include "write_queue.h"

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>

namespace {
using namespace webtest;

class Hostile : public WebPortFixture {
protected:
    // Rounds of the loop (each waiting up to 10 ms) in which the port's descriptor was ready: a
    // port that has nothing it can do must not be.
    int ReadyRounds(int rounds) {
        int ready = 0;
        for (int i = 0; i < rounds; ++i) {
            std::vector<pollfd> fds;
            server->AddWaitFds(fds);
            ready += ::poll(fds.data(), fds.size(), 10) > 0 ? 1 : 0;
            server->Poll();
            server->Flush();
        }
        return ready;
    }
    // Sends all of bytes on a non-blocking socket, pumping the server while the kernel is full.
    void SendAll(int fd, const std::string& bytes) {
        std::size_t sent = 0;
        ASSERT_TRUE(PumpUntil([&] {
            ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n > 0)
                sent += static_cast<std::size_t>(n);
            return sent == bytes.size();
        }));
    }
    // A masked client frame.
    static std::string ClientFrame(std::uint8_t first, const std::vector<std::uint8_t>& payload) {
        std::string f;
        f += static_cast<char>(first);
        f += static_cast<char>(0x80 | payload.size());
        const char mask[4] = {7, 1, 2, 3};
        f.append(mask, 4);
        for (std::size_t i = 0; i < payload.size(); ++i)
            f += static_cast<char>(payload[i] ^ static_cast<std::uint8_t>(mask[i & 3]));
        return f;
    }
    // A raw TCP connection that has finished the upgrade; the server's id of it in id.
    int RawSocket(SocketId& id) {
        int fd = Dial();
        std::size_t before = echo.ids.size();
        std::string req = "GET /relay HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                          "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
        SendAll(fd, req);
        EXPECT_TRUE(PumpUntil([&] { return echo.ids.size() > before; }));
        id = echo.ids.empty() ? 0 : echo.ids.back();
        return fd;
    }

public:
    void DescriptorExhaustion();
    void AcceptFailures();
    void PingFlood();
    void StalledDownloads();
    void CompressedCopyOutsideTheRoot();
    void CloseCodes();
    void RequestBodies();
};

void Hostile::DescriptorExhaustion() {
    // The relay executable with 64 descriptors and a web port, flooded with far more connections
    // than it can hold, which are kept open.
    std::uint16_t webPort = nettest::FreePort(SOCK_STREAM);
    nettest::ChildProcess relay("prlimit",
                                {"--nofile=64:64", SPLASH_RELAY_EXE, "--bind", "127.0.0.1", "--port", "0",
                                 "--web-port", std::to_string(webPort), "--handshake-timeout-ms", "20000"});
    int port = nettest::AnnouncedPort(relay.Line());
    ASSERT_GT(port, 0);
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    auto dial = [&] {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(webPort);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        return fd;
    };
    std::vector<int> held;
    for (int i = 0; i < 300; ++i)
        held.push_back(dial());
    // While the flood holds on, a native client still gets in over ENet.
    nettest::Harness h;
    nettest::TestClient a;
    h.Add(a);
    netservice::ClientSettings cfg = h.ClientCfg();
    cfg.port = static_cast<std::uint16_t>(port);
    a->Connect(cfg);
    EXPECT_TRUE(h.PumpUntil([&] { return a->IsConnected(); }, 5000));
    // Once it ends, a browser gets in again.
    for (int fd : held)
        ::close(fd);
    WsClientSocket ws;
    ASSERT_TRUE(ws.Open("127.0.0.1", webPort));
    auto end = Clock::now() + std::chrono::seconds(5);
    while (ws.GetState() != WsClientSocket::State::Open && Clock::now() < end) {
        ws.Poll();
        h.PumpFor(5);
    }
    EXPECT_EQ(ws.GetState(), WsClientSocket::State::Open);
    int status = relay.Signal(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

void Hostile::AcceptFailures() {
    // With no descriptor left in the process, a waiting connection cannot be accepted: the port
    // pauses its listener instead of failing again at once, and takes the connection later.
    Start();
    int fd = Dial();
    rlimit saved{};
    getrlimit(RLIMIT_NOFILE, &saved);
    rlimit low = saved;
    low.rlim_cur = 256;
    setrlimit(RLIMIT_NOFILE, &low);
    std::vector<int> taken;
    for (int d; (d = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        taken.push_back(d);
    int ready = ReadyRounds(40); // 0.4 s: about four pauses
    EXPECT_GE(server->Stats().acceptErrors, 1u);
    EXPECT_LE(ready, 8);
    for (int d : taken)
        ::close(d);
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_TRUE(PumpUntil([&] { return server->Stats().connections == 1; }));
    ::close(fd);
}

void Hostile::PingFlood() {
    Start();
    SocketId id = 0;
    int fd = RawSocket(id);
    // 200,000 pings from a socket that never reads: only the latest is answered, so what waits
    // for it stays one small entry, and every ping reaches the handler for the message rate.
    std::string burst;
    for (int i = 0; i < 10000; ++i)
        burst += ClientFrame(0x89, {static_cast<std::uint8_t>(i), 2, 3, 4, 5, 6, 7, 8});
    std::size_t most = 0;
    for (int round = 0; round < 20; ++round) {
        SendAll(fd, burst);
        most = std::max(most, server->Buffered(id));
    }
    ASSERT_TRUE(PumpUntil([&] { return echo.controls == 200000; }, 10000));
    EXPECT_LE(most, 10 + WriteQueue::kEntryOverhead);
    EXPECT_LE(server->Buffered(id), 10 + WriteQueue::kEntryOverhead);
    EXPECT_TRUE(echo.closed.empty());
    ::close(fd);
}

void Hostile::StalledDownloads() {
    fs::resize_file(root / "site" / "game.data", 64u << 20); // more than the kernel buffers hold
    Start();
    // A download whose client half-closed its side, with a request it left unread behind it.
    int fd = Dial();
    SendAll(fd, "GET /game.data HTTP/1.1\r\nHost: x\r\n\r\nGET / HTTP/1.1\r\nHost: x\r\n\r\n");
    ::shutdown(fd, SHUT_WR);
    ASSERT_TRUE(PumpUntil([&] { return server->Stats().filesServed == 1; }));
    ReadyRounds(20); // the kernel's buffers fill
    EXPECT_LE(ReadyRounds(40), 4);
    // A WebSocket that stopped reading, past half its queue, that still has input waiting.
    SocketId id = 0;
    int ws = RawSocket(id);
    std::vector<std::uint8_t> big(60000, 1);
    auto frame = WebServer::MakeFrame(big);
    for (int i = 0; i < 2000 && server->Buffered(id) <= settings.maxQueuedBytes / 2 + 1; ++i) {
        server->Send(id, frame);
        server->Flush();
    }
    SendAll(ws, ClientFrame(0x82, {1, 2, 3}));
    ReadyRounds(5);
    EXPECT_GT(server->Buffered(id), settings.maxQueuedBytes / 2);
    EXPECT_LE(ReadyRounds(40), 4);
    EXPECT_TRUE(echo.closed.empty());
    ::close(ws);
    ::close(fd);
}

void Hostile::CompressedCopyOutsideTheRoot() {
    // game.js.gz is a link to a file outside the root; lib.js.gz a link to a copy inside it.
    fs::create_symlink(root / "secret.txt", root / "site" / "game.js.gz");
    fs::create_directories(root / "site" / "copies");
    Write(root / "site" / "lib.js", "var lib;");
    Write(root / "site" / "copies" / "lib.js.gz", "GZ-LIB");
    fs::create_symlink(root / "site" / "copies" / "lib.js.gz", root / "site" / "lib.js.gz");
    Start();
    Response out = Get("/game.js", "Accept-Encoding: gzip\r\n");
    EXPECT_EQ(out.status, 200);
    EXPECT_EQ(out.body, "var game;");
    EXPECT_EQ(out.headers.count("content-encoding"), 0u);
    Response in = Get("/lib.js", "Accept-Encoding: gzip\r\n");
    EXPECT_EQ(in.body, "GZ-LIB");
    EXPECT_EQ(in.headers["content-encoding"], "gzip");
}

void Hostile::CloseCodes() {
    Start();
    struct Case {
        std::vector<std::uint8_t> payload;
        std::uint16_t answer;
        SocketEnd end;
    } cases[] = {
        {{}, close_code::Normal, SocketEnd::Dropped},
        {{0x03, 0xe8}, 1000, SocketEnd::Quit},
        {{0x03, 0xe9}, 1001, SocketEnd::Dropped},
        {{0x0b, 0xb8}, 3000, SocketEnd::Dropped},
        {{0x13, 0x87, 'b', 'y', 'e'}, 4999, SocketEnd::Dropped},
        {{0x00, 0x00}, close_code::ProtocolError, SocketEnd::Refused}, // 0
        {{0x03, 0xe7}, close_code::ProtocolError, SocketEnd::Refused}, // 999
        {{0x03, 0xec}, close_code::ProtocolError, SocketEnd::Refused}, // 1004
        {{0x03, 0xed}, close_code::ProtocolError, SocketEnd::Refused}, // 1005
        {{0x03, 0xee}, close_code::ProtocolError, SocketEnd::Refused}, // 1006
        {{0x03, 0xf7}, close_code::ProtocolError, SocketEnd::Refused}, // 1015
        {{0x0b, 0xb7}, close_code::ProtocolError, SocketEnd::Refused}, // 2999
        {{0x13, 0x88}, close_code::ProtocolError, SocketEnd::Refused}, // 5000
        {{0x03}, close_code::ProtocolError, SocketEnd::Refused},       // one byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.payload));
        WsClientSocket ws;
        OpenSocket(ws);
        std::size_t closedBefore = echo.closed.size();
        auto frame = ClientFrame(0x88, c.payload);
        ws.SendRaw(std::span(reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size()));
        ASSERT_TRUE(PumpUntil([&] {
            ws.Poll();
            return ws.GetState() == WsClientSocket::State::Closed && echo.closed.size() == closedBefore + 1;
        }));
        EXPECT_EQ(ws.CloseCode(), c.answer);
        EXPECT_EQ(echo.closed.back().second, c.end);
    }
}

void Hostile::RequestBodies() {
    Start();
    const std::string get = "GET /game.js HTTP/1.1\r\nHost: x\r\n";
    const std::string hidden = "GET /secret HTTP/1.1\r\nHost: x\r\n\r\n";
    struct Case {
        const char* what;
        std::string request;
        int status;
    } cases[] = {
        {"a coding list not ending in chunked", get + "Transfer-Encoding: gzip\r\n\r\n" + hidden, 400},
        {"chunked, then another coding", get + "Transfer-Encoding: chunked, gzip\r\n\r\n" + hidden, 400},
        {"a chunked body", get + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n" + hidden, 413},
        {"a body by length", get + "Content-Length: 5\r\n\r\nhello" + hidden, 413},
        {"two lengths", get + "Content-Length: 0\r\nContent-Length: 5\r\n\r\n" + hidden, 400},
        {"a head past the limit", get + "X-Pad: " + std::string(9000, 'a') + "\r\n\r\n", 431},
        {"no request line", "\x01\x02 nonsense\r\n\r\n" + hidden, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string raw = Exchange(Dial(), c.request);
        ASSERT_GE(raw.size(), 12u) << raw;
        EXPECT_EQ(raw.substr(9, 3), std::to_string(c.status));
        EXPECT_NE(raw.find("Connection: close"), std::string::npos);
        EXPECT_EQ(raw.find("HTTP/1.1", 1), std::string::npos) << "a second answer: " << raw;
    }
    // Honest requests back to back on one connection are each answered.
    std::string raw = Exchange(Dial(), get + "\r\n" + get + "Connection: close\r\n\r\n");
    EXPECT_EQ(raw.substr(0, 12), "HTTP/1.1 200");
    auto second = raw.find("HTTP/1.1 200", 1);
    EXPECT_NE(second, std::string::npos) << raw;
}

struct Row {
    const char* name;
    void (Hostile::*run)();
};
const Row kRows[] = {
    {"DescriptorExhaustionLeavesEnetServed", &Hostile::DescriptorExhaustion},
    {"AcceptFailuresPauseTheListener", &Hostile::AcceptFailures},
    {"APingFloodOnASocketThatNeverReadsHoldsOnePong", &Hostile::PingFlood},
    {"StalledAndHalfClosedReadersLeaveTheLoopAsleep", &Hostile::StalledDownloads},
    {"APrecompressedCopyOutsideTheRootIsNotServed", &Hostile::CompressedCopyOutsideTheRoot},
    {"InvalidCloseCodesAreAnsweredAsProtocolErrors", &Hostile::CloseCodes},
    {"RequestBodiesAreRefusedWithAStatusAndAClose", &Hostile::RequestBodies},
};

class HostileClients : public Hostile, public ::testing::WithParamInterface<Row> {};

TEST_P(HostileClients, CannotStallOrReachPastThePort) {
    (this->*GetParam().run)();
}

INSTANTIATE_TEST_SUITE_P(WebPort, HostileClients, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

// What a write queue counts is what it still has to write, plus an entry's overhead for each
// entry, through partial writes, replaced samples, a close that drops what waits, and the end.
TEST(WriteQueue, CountsWhatItStillHasToWriteThroughPartialWritesAndTheClose) {
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, sv), 0);
    int small = 4096;
    setsockopt(sv[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    WriteQueue q;
    auto frame = [](std::size_t n, std::uint8_t fill) {
        std::vector<std::uint8_t> payload(n, fill), f;
        AppendFrame(f, Opcode::Binary, payload);
        return std::make_shared<const std::vector<std::uint8_t>>(std::move(f));
    };
    std::size_t read = 0;
    auto drain = [&] {
        char buf[65536];
        ssize_t n;
        while ((n = ::recv(sv[1], buf, sizeof buf, 0)) > 0)
            read += static_cast<std::size_t>(n);
    };
    for (int i = 0; i < 64; ++i)
        q.Push(frame(1000 + static_cast<std::size_t>(i), 1));
    EXPECT_EQ(q.WriteTo(sv[0]), WriteQueue::Io::Blocked); // stopped part way through a frame
    for (int i = 0; i < 50; ++i)
        q.PushSample(1 + static_cast<std::uint64_t>(i % 3), frame(300 + static_cast<std::size_t>(i), 2));
    q.SetPong(std::vector<std::uint8_t>{1, 2, 3});
    q.SetPing();
    q.Push(frame(700, 3));
    q.PushClose(close_code::Normal, "bye"); // drops the samples, the pong and the ping
    q.Push(frame(10, 4));                   // nothing after the close
    drain();                                // what was written so far is out of the kernel too
    std::size_t counted = q.Bytes(), entries = q.Entries(), readBefore = read;
    for (int i = 0; i < 10000 && !q.Drained(); ++i) {
        drain();
        ASSERT_NE(q.WriteTo(sv[0]), WriteQueue::Io::Failed);
    }
    drain();
    ASSERT_TRUE(q.CloseWritten());
    EXPECT_EQ(counted, read - readBefore + entries * WriteQueue::kEntryOverhead);
    EXPECT_EQ(q.Bytes(), 0u);
    EXPECT_EQ(q.Entries(), 0u);
    ::close(sv[0]);
    ::close(sv[1]);
}

// A shutdown says goodbye to every socket and calls no handler, even with an upgrade under way.
TEST_F(Hostile, AShutdownReachesNoHandler) {
    Start();
    WsClientSocket open, upgrading;
    OpenSocket(open);
    ASSERT_TRUE(upgrading.Open("127.0.0.1", server->Port()));
    for (int i = 0; i < 20; ++i)
        upgrading.Poll(); // the request is out, the server has not read it
    int opened = echo.opened;
    server->Shutdown(close_code::GoingAway, "server stopped");
    EXPECT_EQ(echo.opened, opened);
    EXPECT_TRUE(echo.closed.empty());
    auto end = Clock::now() + std::chrono::seconds(3);
    while (open.GetState() != WsClientSocket::State::Closed && Clock::now() < end)
        open.Poll();
    EXPECT_EQ(open.CloseCode(), close_code::GoingAway);
}

} // namespace
