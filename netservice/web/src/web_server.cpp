// The web port's server: the listening socket with the connection caps and the descriptor budget,
// the epoll set the relay's loop waits on, dispatching readiness to each connection's HTTP or
// WebSocket session, the timers, and the public calls. A finished connection is kept until the end
// of the current Poll() or Flush(), so nothing that is running on it outlives it.
#include "netservice/web/web_server.h"

#include "http_session.h"
#include "ws_session.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_map>

namespace netservice::web {

namespace {
// Runs each TCP connection through one state machine, on one io_context that advances inside
// Poll() and Shutdown(). Admit creates a Conn, ReadRequest and WriteResponse alternate for page
// requests, and Upgrade passes the connection to OpenSocket, after which ReadFrames and TakeFrames
// feed the handler. Outgoing frames gather in the Conn through Queue, and Flush starts the writes,
// so Send() alone puts nothing on the wire. Tick enforces the deadlines, and both kinds of
// connection end in Finish, which undoes what Admit counted and registered.
std::uint64_t SteadyMs() {
    using namespace std::chrono;
    // The steady clock does not follow changes of the system time, so deadlines and quiet times
    // measured with it cannot jump.
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

constexpr std::size_t kReadChunk = 65536;     // the shared read buffer
constexpr std::uint64_t kTickMs = 100;        // timers
constexpr int kAcceptsPerPoll = 64;           // so a flood of connections cannot hold up the loop
constexpr std::uint64_t kAcceptPauseMs = 100; // after an accept failed for want of descriptors
constexpr std::size_t kEventsPerWait = 256;
// Rounds of events handled per Poll() while they keep coming: under load, the more messages a
// socket collects before the next Flush(), the fewer writes (and segments) carry them.
constexpr int kWaitRounds = 16;

// The peer's address without the port; an IPv4-mapped IPv6 address as plain IPv4, so both kinds
// of a client's connections count against the same per-address limits.
std::string AddressText(const sockaddr_storage& a) {
    char text[INET6_ADDRSTRLEN] = "";
    if (a.ss_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(a).sin_addr, text, sizeof text);
    } else if (a.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(a).sin6_addr;
        if (IN6_IS_ADDR_V4MAPPED(&in6))
            inet_ntop(AF_INET, in6.s6_addr + 12, text, sizeof text);
        else
            inet_ntop(AF_INET6, &in6, text, sizeof text);
    }
    return text;
}

// Descriptors this process has open now.
int OpenDescriptors() {
    DIR* d = ::opendir("/proc/self/fd");
    if (!d)
        return 32;
    int n = 0;
    while (::readdir(d))
        ++n;
    ::closedir(d);
    return std::max(0, n - 3); // ".", ".." and the directory's own descriptor
}

// Raises the soft descriptor limit to the hard one; returns the limit now in force.
int DescriptorLimit() {
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) != 0)
        return 1024;
    if (lim.rlim_cur < lim.rlim_max) {
        rlimit raised = lim;
        raised.rlim_cur = lim.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            lim = raised;
    }
    return lim.rlim_cur > 1u << 30 ? 1 << 30 : static_cast<int>(lim.rlim_cur);
}
} // namespace

struct WebServer::Impl {
    struct Conn {
        SocketId id = 0;
        int fd = -1;
        std::string address;
        std::uint32_t armed = 0; // epoll events asked for
        bool done = false;
        bool inDirty = false;
        std::unique_ptr<HttpSession> http; // until the upgrade
        std::unique_ptr<WsSession> ws;     // after it
    };

    Impl(WebSettings s, SocketHandler& h) : cfg(std::move(s)), handler(h), scratch(kReadChunk) {}
    ~Impl() { CloseAll(); }

    WebSettings cfg;
    SocketHandler& handler;
    int ep = -1;       // the epoll set
    int listener = -1; // the listening socket
    bool listening = false;
    std::uint64_t acceptPausedUntil = 0;
    std::uint16_t port = 0;
    bool running = false;
    SocketId nextId = 1;
    std::unordered_map<SocketId, std::unique_ptr<Conn>> conns;
    std::unordered_map<std::string, int> perAddress;
    std::vector<Conn*> dirty;                          // sockets with frames not yet written
    std::vector<std::unique_ptr<Conn>> finished;       // freed at the end of Poll() or Flush()
    std::vector<std::pair<SocketId, SocketEnd>> ended; // WebSockets gone, for the handler
    std::vector<std::uint8_t> scratch;                 // every read goes here first
    Descriptors fds;
    std::size_t cap = 0; // connections allowed
    std::uint64_t nextTickMs = 0;
    WebStats stats;

    // --- the epoll set ---
    void Arm(Conn& c) {
        std::uint32_t want = 0;
        if (c.http) {
            want = (c.http->WantsRead() ? EPOLLIN : 0u) | (c.http->WantsWrite() ? EPOLLOUT : 0u);
        } else if (c.ws) {
            want = (c.ws->WantsRead() ? EPOLLIN : 0u) | (c.ws->WantsWrite() ? EPOLLOUT : 0u);
        }
        if (want == c.armed)
            return;
        epoll_event ev{};
        ev.events = want;
        ev.data.ptr = &c;
        epoll_ctl(ep, EPOLL_CTL_MOD, c.fd, &ev);
        c.armed = want;
    }

    void Listen(bool on) {
        if (listening == on)
            return;
        epoll_event ev{};
        ev.events = on ? EPOLLIN : 0u;
        ev.data.ptr = nullptr; // the listener
        epoll_ctl(ep, EPOLL_CTL_MOD, listener, &ev);
        listening = on;
    }

    // After a session ran: what it wants next, and whether it has frames for the next flush.
    void Settle(Conn& c) {
        if (c.done)
            return;
        if (c.ws && c.ws->HasUnsent() && !c.inDirty) {
            c.inDirty = true;
            dirty.push_back(&c);
        }
        Arm(c);
    }

    // --- accepting ---
    void AcceptSome(std::uint64_t now) {
        for (int i = 0; i < kAcceptsPerPoll; ++i) {
            sockaddr_storage addr{};
            socklen_t len = sizeof addr;
            int fd =
                ::accept4(listener, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO)
                    continue;
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    // Accepting again at once would fail again at once: pause on a timer.
                    ++stats.acceptErrors;
                    Listen(false);
                    acceptPausedUntil = now + kAcceptPauseMs;
                }
                return;
            }
            Admit(fd, AddressText(addr), now);
        }
    }

    void Admit(int fd, std::string addr, std::uint64_t now) {
        int& n = perAddress[addr];
        if (conns.size() >= cap || !fds.Room() || n >= cfg.maxConnectionsPerAddress) {
            if (n == 0)
                perAddress.erase(addr);
            ++stats.connectionsRefused;
            ::close(fd);
            return;
        }
        ++n;
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto c = std::make_unique<Conn>();
        c->id = nextId++;
        c->fd = fd;
        c->address = std::move(addr);
        c->http = std::make_unique<HttpSession>(cfg, stats, fds, now);
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.ptr = c.get();
        if (epoll_ctl(ep, EPOLL_CTL_ADD, fd, &ev) != 0) {
            ::close(fd);
            if (--perAddress[c->address] <= 0)
                perAddress.erase(c->address);
            return;
        }
        c->armed = EPOLLIN;
        ++fds.conns;
        conns.emplace(c->id, std::move(c));
    }

    // --- one connection's readiness ---
    void Handle(Conn& c, std::uint32_t events, std::uint64_t now) {
        bool readable = events & (EPOLLIN | EPOLLHUP | EPOLLERR);
        if (c.http) {
            if ((events & (EPOLLHUP | EPOLLERR)) && !c.http->WantsRead())
                return Finish(c);
            HttpSession::Step s = HttpSession::Step::Go;
            if (readable && c.http->WantsRead())
                s = c.http->OnReadable(c.fd, scratch, now);
            if (s == HttpSession::Step::Go && (events & EPOLLOUT))
                s = c.http->OnWritable(c.fd, now);
            if (s == HttpSession::Step::End)
                return Finish(c);
            if (s == HttpSession::Step::Upgrade)
                return OpenSocket(c, now);
            return Settle(c);
        }
        if (!c.ws)
            return;
        if ((events & (EPOLLHUP | EPOLLERR)) && !c.ws->WantsRead())
            return Finish(c);
        if (readable && c.ws->WantsRead() && c.ws->OnReadable(c.fd, scratch, now) == WsSession::Step::End)
            return Finish(c);
        if (!c.done && (events & EPOLLOUT) && c.ws->Write(c.fd, now) == WsSession::Step::End)
            return Finish(c);
        Settle(c);
    }

    void OpenSocket(Conn& c, std::uint64_t now) {
        std::string early = c.http->TakeLeftover();
        c.http.reset();
        c.ws = std::make_unique<WsSession>(c.id, cfg, stats, handler, now);
        ++stats.upgrades;
        ++stats.sockets;
        handler.OnSocketOpen(c.id, c.address);
        if (c.done)
            return;
        // Frames the client sent right behind its request came with it.
        auto bytes = std::span(reinterpret_cast<std::uint8_t*>(early.data()), early.size());
        if (c.ws->Feed(bytes, now) == WsSession::Step::End)
            return Finish(c);
        Settle(c);
    }

    // Ends a connection; for a WebSocket the handler hears of it from Poll().
    void Finish(Conn& c) {
        if (c.done)
            return;
        c.done = true;
        if (c.ws) {
            --stats.sockets;
            ended.emplace_back(c.id, c.ws->End());
            c.ws->MarkFinished();
        }
        c.http.reset(); // closes a file it was sending
        epoll_ctl(ep, EPOLL_CTL_DEL, c.fd, nullptr);
        ::close(c.fd);
        --fds.conns;
        auto it = perAddress.find(c.address);
        if (it != perAddress.end() && --it->second <= 0)
            perAddress.erase(it);
        auto node = conns.find(c.id);
        if (node != conns.end()) {
            finished.push_back(std::move(node->second));
            conns.erase(node);
        }
    }

    // --- timers ---
    void Tick(std::uint64_t now) {
        if (!listening && now >= acceptPausedUntil)
            Listen(true);
        std::vector<Conn*> late;
        for (auto& [id, c] : conns) {
            if (c->http && c->http->Expired(now)) {
                if (c->http->AwaitingRequest())
                    ++stats.handshakeTimeouts;
                late.push_back(c.get());
            } else if (c->ws) {
                if (c->ws->Tick(now) == WsSession::Step::End)
                    late.push_back(c.get());
                else
                    Settle(*c); // a ping to send
            }
        }
        for (Conn* c : late)
            Finish(*c);
    }

    void DeliverEnded() {
        while (!ended.empty()) {
            auto list = std::move(ended);
            ended.clear();
            for (auto [id, how] : list)
                handler.OnSocketClosed(id, how);
        }
    }

    void Poll() {
        if (!running)
            return;
        std::uint64_t now = SteadyMs();
        DeliverEnded();
        if (now >= nextTickMs) {
            nextTickMs = now + kTickMs;
            Tick(now);
        }
        epoll_event events[kEventsPerWait];
        for (int round = 0; round < kWaitRounds; ++round) {
            int n = epoll_wait(ep, events, static_cast<int>(kEventsPerWait), 0);
            for (int i = 0; i < n; ++i) {
                auto* c = static_cast<Conn*>(events[i].data.ptr);
                if (!c)
                    AcceptSome(now);
                else if (!c->done)
                    Handle(*c, events[i].events, now);
            }
            if (n < static_cast<int>(kEventsPerWait))
                break;
        }
        DeliverEnded();
        finished.clear();
    }

    void Flush() {
        std::uint64_t now = SteadyMs();
        auto list = std::move(dirty);
        dirty.clear();
        for (Conn* c : list) {
            c->inDirty = false;
            if (c->done || !c->ws)
                continue;
            if (c->ws->Write(c->fd, now) == WsSession::Step::End)
                Finish(*c);
            else
                Arm(*c);
        }
        finished.clear();
    }

    void Send(SocketId id, const SharedFrame& frame, std::uint64_t streamKey) {
        auto it = conns.find(id);
        if (it == conns.end() || !it->second->ws)
            return;
        Conn& c = *it->second;
        if (!c.ws->Send(frame, streamKey)) {
            // A reader this slow cannot keep up with the room: drop it as a lost connection.
            ++stats.queueOverflows;
            return Finish(c);
        }
        Settle(c);
    }

    void Close(SocketId id, std::uint16_t code, std::string_view reason) {
        auto it = conns.find(id);
        if (it == conns.end() || !it->second->ws)
            return;
        it->second->ws->Close(code, reason, SteadyMs());
        Settle(*it->second);
    }

    void CloseAll() {
        for (auto& [id, c] : conns) {
            if (c->fd >= 0)
                ::close(c->fd);
            c->http.reset();
        }
        conns.clear();
        finished.clear();
        dirty.clear();
        ended.clear();
        perAddress.clear();
        fds.conns = 0;
        if (listener >= 0)
            ::close(listener);
        if (ep >= 0)
            ::close(ep);
        listener = ep = -1;
    }
};

WebServer::WebServer(WebSettings settings, SocketHandler& handler)
    : impl_(std::make_unique<Impl>(std::move(settings), handler)) {}

WebServer::~WebServer() {
    // Does nothing after an explicit Shutdown, or when the server was not started, since running
    // is then false.
    Shutdown(close_code::GoingAway, "server stopped");
}

bool WebServer::Start() {
    Impl& m = *impl_;
    if (m.running)
        return true;
    sockaddr_storage addr{};
    socklen_t len = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&addr);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&addr);
    if (inet_pton(AF_INET, m.cfg.bindAddress.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(m.cfg.port);
        len = sizeof *v4;
    } else if (inet_pton(AF_INET6, m.cfg.bindAddress.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(m.cfg.port);
        len = sizeof *v6;
    } else {
        return false;
    }
    int limit = DescriptorLimit();
    m.ep = epoll_create1(EPOLL_CLOEXEC);
    m.listener = ::socket(addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int one = 1;
    bool ok = m.ep >= 0 && m.listener >= 0 &&
              setsockopt(m.listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) == 0 &&
              ::bind(m.listener, reinterpret_cast<sockaddr*>(&addr), len) == 0 &&
              ::listen(m.listener, SOMAXCONN) == 0;
    sockaddr_storage bound{};
    socklen_t boundLen = sizeof bound;
    ok = ok && getsockname(m.listener, reinterpret_cast<sockaddr*>(&bound), &boundLen) == 0;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.ptr = nullptr;
    ok = ok && epoll_ctl(m.ep, EPOLL_CTL_ADD, m.listener, &ev) == 0;
    if (!ok) {
        m.CloseAll();
        return false;
    }
    m.port = ntohs(bound.ss_family == AF_INET ? reinterpret_cast<sockaddr_in&>(bound).sin_port
                                              : reinterpret_cast<sockaddr_in6&>(bound).sin6_port);
    m.listening = true;
    // What the process holds now and a reserve stay out of the port's budget.
    m.fds.budget = std::max(1, limit - OpenDescriptors() - std::max(0, m.cfg.descriptorReserve));
    m.cap = static_cast<std::size_t>(std::max(1, std::min(m.cfg.maxConnections, m.fds.budget)));
    m.stats.connectionCap = m.cap;
    m.running = true;
    m.nextTickMs = SteadyMs() + kTickMs;
    return true;
}

// Stays 0 until Start has bound a port.
std::uint16_t WebServer::Port() const {
    return impl_->port;
}

void WebServer::AddWaitFds(std::vector<pollfd>& fds) const {
    if (impl_->running)
        fds.push_back({impl_->ep, POLLIN, 0});
}

void WebServer::Poll() {
    impl_->Poll();
}

void WebServer::Flush() {
    impl_->Flush();
}

SharedFrame WebServer::MakeFrame(std::span<const std::uint8_t> message) {
    auto f = std::make_shared<std::vector<std::uint8_t>>();
    // An unmasked frame header takes at most 10 bytes, 2 plus 8 for the longest length form, so
    // one allocation is enough.
    f->reserve(message.size() + 10);
    AppendFrame(*f, Opcode::Binary, message);
    return f;
}

void WebServer::Send(SocketId id, const SharedFrame& frame, std::uint64_t streamKey) {
    impl_->Send(id, frame, streamKey);
}

std::size_t WebServer::Buffered(SocketId id) const {
    auto it = impl_->conns.find(id);
    return it == impl_->conns.end() || !it->second->ws ? 0 : it->second->ws->Buffered();
}

void WebServer::Close(SocketId id, std::uint16_t code, std::string_view reason) {
    impl_->Close(id, code, reason);
}

void WebServer::Shutdown(std::uint16_t code, std::string_view reason) {
    Impl& m = *impl_;
    if (!m.running)
        return;
    // Say goodbye to every socket with what its buffer takes now, then close all. Nothing here
    // reaches the handler: the caller is going away.
    std::uint64_t now = SteadyMs();
    for (auto& [id, c] : m.conns)
        if (c->ws && !c->done) {
            c->ws->Close(code, reason, now);
            c->ws->Write(c->fd, now);
        }
    m.running = false;
    m.CloseAll();
    m.stats.sockets = 0;
}

WebStats WebServer::Stats() const {
    WebStats s = impl_->stats;
    // Taken from the map at the moment of the call, while sockets is kept up to date by OpenSocket
    // and Finish.
    s.connections = impl_->conns.size();
    return s;
}

} // namespace netservice::web
