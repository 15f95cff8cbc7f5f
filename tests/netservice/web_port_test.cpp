// The relay's web port on its own: the browser build's files (types, cache headers, validators,
// precompressed copies, nothing outside the web root), the WebSocket checks (text, fragmented,
// oversized and broken frames, upgrades that never finish, connection caps) and the send queue of
// a socket that does not keep up. A real server on 127.0.0.1, driven by the test's own loop.
#include "web_port_fixture.h"

namespace {
using namespace webtest;
using WebPort = WebPortFixture;

TEST_F(WebPort, TheBrowserBuildIsServedWithItsMediaTypesAndCacheHeaders) {
    Start();
    struct Case {
        const char* target;
        const char* type;
        const char* cache;
        const char* body;
    } cases[] = {
        {"/", "text/html; charset=utf-8", "no-cache", "<html>splash</html>"},
        {"/index.html?relay=10.0.0.2:17777", "text/html; charset=utf-8", "no-cache", "<html>splash</html>"},
        {"/game.js", "text/javascript; charset=utf-8", "no-cache", "var game;"},
        {"/game.wasm", "application/wasm", "no-cache", nullptr},
        {"/assets/icon.png", "image/png", "public, max-age=86400", "PNG"},
        // A name that carries a content hash changes with the content: kept for a year.
        {"/game.3fa9c0d1.js", "text/javascript; charset=utf-8", "public, max-age=31536000, immutable", "v2"},
        {"/game.3fa9c0d.js", "text/javascript; charset=utf-8", "no-cache", "v1"}, // 7 digits: no hash
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        Response r = Get(c.target);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.headers["content-type"], c.type);
        EXPECT_EQ(r.headers["cache-control"], c.cache);
        EXPECT_FALSE(r.headers["etag"].empty());
        if (c.body) {
            EXPECT_EQ(r.body, c.body);
        }
    }
    EXPECT_EQ(Get("/game.wasm").body.size(), 8u);
    // A browser that has the file revalidates it by its ETag and gets no body.
    Response first = Get("/game.js");
    Response again = Get("/game.js", "If-None-Match: " + first.headers["etag"] + "\r\n");
    EXPECT_EQ(again.status, 304);
    EXPECT_TRUE(again.body.empty());
    EXPECT_EQ(again.headers["etag"], first.headers["etag"]);
    for (std::string inm :
         {"\"other\", " + first.headers["etag"], "W/" + first.headers["etag"], std::string("*")})
        EXPECT_EQ(Get("/game.js", "If-None-Match: " + inm + "\r\n").status, 304) << inm;
    EXPECT_EQ(Get("/game.js", "If-None-Match: \"other\"\r\n").status, 200);
    // A copy has a tag of its own: the file's tag does not validate it.
    Response gz = Get("/game.wasm", "Accept-Encoding: gzip\r\n");
    EXPECT_NE(gz.headers["etag"], Get("/game.wasm").headers["etag"]);
    EXPECT_EQ(
        Get("/game.wasm", "Accept-Encoding: gzip\r\nIf-None-Match: " + gz.headers["etag"] + "\r\n").status,
        304);
    Response head = Get("/game.js", "", "HEAD");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.headers["content-length"], "9");
    EXPECT_TRUE(head.body.empty());
    EXPECT_EQ(Get("/missing.js").status, 404);
    EXPECT_EQ(Get("/game.js", "", "POST").status, 405);
}

TEST_F(WebPort, APrecompressedCopyGoesToABrowserThatAcceptsItsEncoding) {
    Start();
    struct Case {
        const char* target;
        const char* accept; // Accept-Encoding, or null for none
        const char* encoding;
        const char* body;
    } cases[] = {
        {"/game.wasm", "gzip, deflate", "gzip", "GZ-COPY"},
        {"/game.data", "gzip, deflate, br", "br", "BR-DATA"},
        {"/game.data", "gzip", "gzip", "GZ-DATA"},
        {"/game.data", "br;q=0, gzip", "gzip", "GZ-DATA"},
        {"/game.data", "gzip;q=0", "", "DATA"},
        {"/game.data", nullptr, "", "DATA"},
        {"/game.js", "gzip, br", "", "var game;"}, // no copy: the file itself
    };
    // br wins where both encodings are accepted, although gzip is named first. q=0 rules an
    // encoding out, so the answer falls back to the other copy or to the plain file.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " / " + (c.accept ? c.accept : "(none)"));
        Response r = Get(c.target, c.accept ? std::string("Accept-Encoding: ") + c.accept + "\r\n" : "");
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.headers["content-encoding"], c.encoding);
        EXPECT_EQ(r.body, c.body);
        // Expected even where the plain file is sent, so that a cache does not hand one browser's
        // answer to another that accepts different encodings.
        EXPECT_EQ(r.headers["vary"], "Accept-Encoding");
    }
    // The copy carries the type of what it holds.
    EXPECT_EQ(Get("/game.wasm", "Accept-Encoding: gzip\r\n").headers["content-type"], "application/wasm");
}

TEST_F(WebPort, NothingOutsideTheWebRootIsServed) {
    Start();
    // Tried are dot-dot plain and percent-encoded, an encoded slash and backslash, the link from
    // SetUp, a zero byte, a broken escape, a target without a leading slash and one with two.
    for (const char* target :
         {"/../secret.txt", "/%2e%2e/secret.txt", "/assets/../../secret.txt", "/%2F..%2Fsecret.txt",
          "/..%5Csecret.txt", "/up/secret.txt", "/game.js%00.png", "/%zz", "secret.txt", "//etc/passwd"}) {
        SCOPED_TRACE(target);
        Response r = Get(target);
        EXPECT_NE(r.status, 200);
        // The body of a refusal must not carry the secret either.
        EXPECT_EQ(r.body.find("top secret"), std::string::npos);
    }
    // A dot-dot that stays inside is no way out either: it is refused all the same.
    EXPECT_EQ(Get("/assets/../game.js").status, 404);
}

TEST_F(WebPort, RefusedFramesCloseTheSocketWithACodeThatSaysWhy) {
    settings.maxMessageBytes = 1024;
    Start();
    const std::uint8_t mask[4] = {1, 2, 3, 4};
    // Builds frames by hand so that they can break a rule. The length gets a single byte, so a
    // payload must stay below 126 bytes. For {1, 2} with a mask that byte is 0x80 | 2 = 0x82.
    auto frame = [&](std::uint8_t first, std::vector<std::uint8_t> payload, bool masked = true) {
        std::vector<std::uint8_t> f;
        f.push_back(first);
        f.push_back(static_cast<std::uint8_t>((masked ? 0x80 : 0) | payload.size()));
        for (std::size_t i = 0; masked && i < 4; ++i)
            f.push_back(mask[i]);
        // The four mask bytes repeat along the payload: byte 5 uses mask[5 & 3], which is mask[1].
        for (std::size_t i = 0; i < payload.size(); ++i)
            f.push_back(masked ? payload[i] ^ mask[i & 3] : payload[i]);
        return f;
    };
    // Just the header and the mask are sent, 14 bytes in all, so the refusal has to come from the
    // announced length and not from data received.
    std::vector<std::uint8_t> huge{0x82, 0xff, 0, 0, 0, 0, 0, 1, 0, 0, 1, 2, 3, 4}; // 64 KiB announced
    // In a first byte, 0x80 marks the final frame, 0x40 is a reserved bit and the low four bits
    // are the opcode. So 0x02 is a binary frame with more to follow, and 0xc2 a final one with a
    // reserved bit set.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::uint16_t code;
    } cases[] = {
        {"a text frame", frame(0x81, {'h', 'i'}), close_code::Unsupported},
        {"the first frame of a fragmented message", frame(0x02, {1, 2}), close_code::Policy},
        {"a continuation frame", frame(0x80, {1, 2}), close_code::Policy},
        {"a frame over the size limit", huge, close_code::TooBig},
        {"an unmasked frame", frame(0x82, {1, 2}, false), close_code::ProtocolError},
        {"a reserved bit", frame(0xc2, {1, 2}), close_code::ProtocolError},
        {"an unknown opcode", frame(0x83, {1, 2}), close_code::ProtocolError},
        {"a fragmented ping", frame(0x09, {1}), close_code::ProtocolError},
    };
    std::uint64_t refused = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A refusal closes the socket, so each row opens a new one.
        WsClientSocket ws;
        OpenSocket(ws);
        std::size_t closedBefore = echo.closed.size();
        ws.SendRaw(c.bytes);
        ASSERT_TRUE(PumpUntil([&] {
            ws.Poll();
            return ws.GetState() == WsClientSocket::State::Closed && echo.closed.size() == closedBefore + 1;
        }));
        EXPECT_EQ(ws.CloseCode(), c.code);
        EXPECT_EQ(echo.closed.back().second, SocketEnd::Refused);
        // Goes up by one with each row, from 1 after the first to 8 after the last.
        EXPECT_EQ(server->Stats().framesRefused, ++refused);
    }
    // What is allowed goes through: a binary message at the limit, and a ping is answered.
    WsClientSocket ws;
    OpenSocket(ws);
    std::vector<std::uint8_t> big(1024, 0x5a), got;
    ws.Send(big);
    ASSERT_TRUE(PumpUntil([&] {
        ws.Poll();
        // PumpUntil calls this again after it was true. Without the check of got, the second call
        // would ask for another message, find none and turn the success into a failure.
        return !got.empty() || ws.Receive(got);
    }));
    EXPECT_EQ(got, big);
    ws.Close();
    ASSERT_TRUE(PumpUntil([&] {
        ws.Poll();
        // Eight refused sockets and this one make nine closings.
        return ws.GetState() == WsClientSocket::State::Closed && echo.closed.size() == std::size(cases) + 1;
    }));
    EXPECT_EQ(ws.CloseCode(), close_code::Normal);
    EXPECT_EQ(echo.closed.back().second, SocketEnd::Quit); // a clean close
}

TEST_F(WebPort, AnUpgradeThatNeverFinishesIsClosedAfterTheHandshakeTime) {
    settings.handshakeTimeoutMs = 300;
    Start();
    int fd = Dial();
    auto start = Clock::now();
    // The blank line that ends a request is missing, so the server keeps waiting for the rest.
    std::string got = Exchange(fd, "GET /relay HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\n");
    double waited = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_TRUE(got.empty());
    // 50 ms less than the set time leaves room for differences between clocks and timers.
    EXPECT_GE(waited, 0.25);
    // Exchange would also come back empty after its own 3 s, so this count is what shows that the
    // server closed the connection.
    EXPECT_EQ(server->Stats().handshakeTimeouts, 1u);
    EXPECT_EQ(echo.opened, 0);
    // A plain request for the socket path without the upgrade is told what it needs.
    EXPECT_EQ(Get("/relay").status, 426);
}

TEST_F(WebPort, ConnectionsFromOneAddressAreCapped) {
    settings.maxConnectionsPerAddress = 3;
    Start();
    WsClientSocket a, b, c, d;
    OpenSocket(a);
    OpenSocket(b);
    OpenSocket(c);
    // Open succeeds even for the connection over the cap; the refusal shows later, when the state
    // becomes Closed.
    ASSERT_TRUE(d.Open("127.0.0.1", server->Port()));
    ASSERT_TRUE(PumpUntil([&] {
        d.Poll();
        return d.GetState() == WsClientSocket::State::Closed;
    }));
    EXPECT_EQ(server->Stats().connectionsRefused, 1u);
    EXPECT_EQ(echo.opened, 3);
    // A place that frees up can be taken again.
    a.Close();
    // Waits for the server's report of the close and not for a's own state, since the place has to
    // be free on the server before e asks for it.
    ASSERT_TRUE(PumpUntil([&] {
        a.Poll();
        return echo.closed.size() == 1;
    }));
    WsClientSocket e;
    OpenSocket(e);
    EXPECT_EQ(echo.opened, 4);
}

TEST_F(WebPort, ASlowSocketGetsTheLatestSampleOfEachStreamAndABacklogDropsIt) {
    settings.maxQueuedBytes = 256 * 1024;
    Start();
    WsClientSocket slow;
    OpenSocket(slow);
    ASSERT_EQ(echo.ids.size(), 1u);
    SocketId id = echo.ids[0];
    // The client reads nothing: the kernel's buffers fill, then samples wait in the server, one
    // per stream, however many are sent.
    std::vector<std::uint8_t> sample(1024, 1);
    // slow is not polled from here on, so it takes nothing out of its socket. The changing first
    // byte tells neighbouring samples apart.
    for (int i = 0; i < 40000; ++i) {
        sample[0] = static_cast<std::uint8_t>(i);
        // Keys 1 to 4 stand for four streams. A newer sample takes the place of a waiting one with
        // the same key, so four of them, about 4 KiB, can wait at a time.
        server->Send(id, WebServer::MakeFrame(sample), 1 + static_cast<std::uint64_t>(i % 4));
        if (i % 64 == 0)
            Pump();
    }
    Pump();
    EXPECT_TRUE(echo.closed.empty());
    EXPECT_LT(server->Stats().queueOverflows, 1u);
    // Whatever is held or in flight is a few batches of four samples, not the 40 MB sent.
    EXPECT_LE(server->Buffered(id), 256u * 1024);
    // Messages that must all arrive pile up instead (the kernel takes a few MB), and past the cap
    // the socket is dropped.
    for (int i = 0; i < 40000 && echo.closed.empty(); ++i) {
        // Sent without a key, so nothing is replaced and the queue grows by more than 1 KiB a
        // message once the kernel takes no more.
        server->Send(id, WebServer::MakeFrame(sample));
        if (i % 64 == 0)
            Pump();
    }
    // The close may be reported a turn after the send that went over the cap.
    ASSERT_TRUE(PumpUntil([&] { return !echo.closed.empty(); }));
    // Dropped sets this apart from Refused, the end after a bad frame, and Quit, the end after a
    // clean close.
    EXPECT_EQ(echo.closed[0].second, SocketEnd::Dropped);
    EXPECT_EQ(server->Stats().queueOverflows, 1u);
}

} // namespace
