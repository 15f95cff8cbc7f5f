// The web port's test fixture: a real WebServer on 127.0.0.1 over a small web root, driven by the
// test's own loop, with an echoing handler that records what happened, raw HTTP exchanges and
// native WebSocket clients.
#pragma once

#include "netservice/web/web_server.h"
#include "netservice/web/ws_client_socket.h"
#include "netservice/web/ws_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace webtest {
using namespace netservice::web;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Echoes every message back and records what happened.
struct Echo : SocketHandler {
    WebServer* server = nullptr;
    int opened = 0;
    std::vector<std::pair<SocketId, SocketEnd>> closed;
    std::vector<SocketId> ids;
    void OnSocketOpen(SocketId id, const std::string&) override {
        ++opened;
        ids.push_back(id);
    }
    void OnSocketMessage(SocketId id, std::span<const std::uint8_t> m) override {
        server->Send(id, WebServer::MakeFrame(m));
    }
    void OnSocketClosed(SocketId id, SocketEnd how) override { closed.emplace_back(id, how); }
    void OnSocketControl(SocketId) override { ++controls; }
    int controls = 0;
};

struct Response {
    int status = 0;
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
};

class WebPortFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        root = fs::temp_directory_path() / ("splash_web_" + std::to_string(getpid()) + "_" + name);
        fs::remove_all(root);
        fs::create_directories(root / "site" / "assets");
        Write(root / "secret.txt", "top secret");
        Write(root / "site" / "index.html", "<html>splash</html>");
        Write(root / "site" / "game.js", "var game;");
        Write(root / "site" / "game.wasm", std::string("\0asm\1\0\0\0", 8));
        Write(root / "site" / "game.wasm.gz", "GZ-COPY");
        Write(root / "site" / "game.data", "DATA");
        Write(root / "site" / "game.data.gz", "GZ-DATA");
        Write(root / "site" / "game.data.br", "BR-DATA");
        Write(root / "site" / "assets" / "icon.png", "PNG");
        Write(root / "site" / "game.3fa9c0d1.js", "v2");
        Write(root / "site" / "game.3fa9c0d.js", "v1");
        fs::create_directory_symlink(root, root / "site" / "up");
        settings.webRoot = (root / "site").string();
    }
    void TearDown() override {
        server.reset();
        fs::remove_all(root);
    }
    static void Write(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

    void Start() {
        server = std::make_unique<WebServer>(settings, echo);
        echo.server = server.get();
        ASSERT_TRUE(server->Start());
    }
    void Pump() {
        std::vector<pollfd> fds;
        server->AddWaitFds(fds);
        ::poll(fds.data(), fds.size(), 1);
        server->Poll();
        server->Flush();
    }
    template <class Pred> bool PumpUntil(Pred pred, int ms = 3000) {
        auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (!pred() && Clock::now() < end)
            Pump();
        return pred();
    }
    int Dial() {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(server->Port());
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        return fd;
    }
    // Sends raw bytes on fd and reads until the server closes the connection.
    std::string Exchange(int fd, const std::string& bytes) {
        std::size_t sent = 0;
        std::string got;
        bool open = true;
        PumpUntil([&] {
            if (sent < bytes.size()) {
                ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                if (n > 0)
                    sent += static_cast<std::size_t>(n);
            }
            char buf[4096];
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n > 0)
                got.append(buf, static_cast<std::size_t>(n));
            else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                open = false;
            return !open;
        });
        ::close(fd);
        return got;
    }
    Response Get(const std::string& target, const std::string& extraHeaders = "",
                 const char* method = "GET") {
        std::string raw = Exchange(Dial(), std::string(method) + " " + target + " HTTP/1.1\r\nHost: x\r\n" +
                                               extraHeaders + "Connection: close\r\n\r\n");
        Response r;
        auto end = raw.find("\r\n\r\n");
        if (raw.size() < 12 || end == std::string::npos)
            return r;
        r.status = std::stoi(raw.substr(9, 3));
        std::size_t at = raw.find("\r\n") + 2;
        while (at < end) {
            auto eol = raw.find("\r\n", at);
            auto colon = raw.find(':', at);
            std::string name = raw.substr(at, colon - at);
            for (auto& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            r.headers[name] = raw.substr(colon + 2, eol - colon - 2);
            at = eol + 2;
        }
        r.body = raw.substr(end + 4);
        return r;
    }
    // Opens a WebSocket and waits until it is open.
    void OpenSocket(WsClientSocket& ws) {
        ASSERT_TRUE(ws.Open("127.0.0.1", server->Port()));
        ASSERT_TRUE(PumpUntil([&] {
            ws.Poll();
            return ws.GetState() == WsClientSocket::State::Open;
        }));
    }

    fs::path root;
    WebSettings settings;
    Echo echo;
    std::unique_ptr<WebServer> server;
};

} // namespace webtest
