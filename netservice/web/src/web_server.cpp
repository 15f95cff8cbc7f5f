// The web port on Boost.Asio and Boost.Beast's HTTP parser: accepting with the connection caps,
// serving files, the WebSocket upgrade, frame reading and batched writing, and the timers. This is
// the only file that includes Beast, which compiles slowly.
#include <utility> // before asio: GCC 12 in C++20 mode needs it first

#include "netservice/web/web_server.h"

#include "netservice/web/static_files.h"
#include "netservice/web/ws_frame.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <unordered_map>

namespace netservice::web {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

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

// The address without the port as text; an IPv4-mapped IPv6 address as plain IPv4, so both kinds
// of a client's connections count against the same per-address limits.
std::string AddressText(const asio::ip::address& a) {
    if (a.is_v6() && a.to_v6().is_v4_mapped())
        return asio::ip::make_address_v4(asio::ip::v4_mapped, a.to_v6()).to_string();
    return a.to_string();
}

// Borrows the characters without copying them, so the text must outlive the returned view.
beast::string_view BV(std::string_view s) {
    return {s.data(), s.size()};
}

// Compares whole list entries without regard to case: "keep-alive, Upgrade" contains "upgrade",
// while "upgrades" does not. A Connection header may hold several entries, so plain equality would
// refuse valid upgrades.
bool HasToken(std::string_view header, std::string_view token) {
    while (!header.empty()) {
        auto comma = header.find(',');
        std::string_view item = header.substr(0, comma);
        header = comma == std::string_view::npos ? std::string_view{} : header.substr(comma + 1);
        while (!item.empty() && (item.front() == ' ' || item.front() == '\t'))
            item.remove_prefix(1);
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t'))
            item.remove_suffix(1);
        if (beast::iequals(BV(item), BV(token)))
            return true;
    }
    return false;
}

// Caps the request header in the parser and also the buffer it is read into.
constexpr std::size_t kHeaderLimit = 8192;
constexpr std::size_t kReadChunk = 65536;
// The pause between two runs of Tick; a deadline may be noticed about this much late, or later
// still if Poll() is not called.
constexpr int kTickMs = 100;
// A batch of more frames than this skips the direct write and goes to Asio as a whole.
constexpr std::size_t kMaxIov = 64;           // frames handed to one direct write
constexpr std::uint64_t kCloseGraceMs = 1000; // a closing socket's last chance to take its close frame
} // namespace

// Holds all state of the port. Its asynchronous handlers capture this, so the Impl must outlive
// them; Shutdown runs the cancelled ones before the destructor frees it.
struct WebServer::Impl {
    struct Conn;
    using ConnPtr = std::shared_ptr<Conn>;

    // The work guard keeps the io_context from stopping when it has nothing pending. A failed
    // epoll_create1 leaves readable at -1, which Start checks.
    Impl(WebSettings s, SocketHandler& h)
        : cfg(std::move(s)), handler(h), acceptor(io), timer(io), guard(asio::make_work_guard(io)),
          readable(epoll_create1(EPOLL_CLOEXEC)) {}
    ~Impl() {
        if (readable >= 0)
            ::close(readable);
    }

    // The loop waits on one descriptor for the whole port: an epoll set of the listening socket
    // and every connection, readable while any of them is (level-triggered), so the wait costs
    // the same for ten sockets or ten thousand. Writes that wait for room are finished by Asio
    // whenever the loop comes round.
    void WatchReadable(int fd) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = fd;
        epoll_ctl(readable, EPOLL_CTL_ADD, fd, &ev);
    }
    void UnwatchReadable(int fd) { epoll_ctl(readable, EPOLL_CTL_DEL, fd, nullptr); }

    WebSettings cfg;
    // Held by reference, so the handler must outlive the server.
    SocketHandler& handler;
    // Declared ahead of the acceptor, the timer and conns, which use it: members are destroyed in
    // reverse order, so the context goes after them.
    asio::io_context io{BOOST_ASIO_CONCURRENCY_HINT_UNSAFE}; // one thread only: no locking
    tcp::acceptor acceptor;
    asio::steady_timer timer;
    asio::executor_work_guard<asio::io_context::executor_type> guard;
    std::uint16_t port = 0;
    bool running = false;
    // Ids count up and are not reused, so a call with the id of a finished connection finds
    // nothing instead of reaching a newer client.
    SocketId nextId = 1;
    std::unordered_map<SocketId, ConnPtr> conns;
    // Open connections by address text. Admit counts up and Finish counts down; an entry at zero
    // is erased, so the map does not grow with every address ever seen.
    std::unordered_map<std::string, int> perAddress;
    std::vector<ConnPtr> dirty; // sockets with queued frames not yet being written
    WebStats stats;
    int readable; // the epoll set the loop waits on (see WatchReadable)

    // One TCP connection from Admit to Finish. Pending handlers hold a ConnPtr, so its buffers
    // stay alive until the last of them has run, even after Finish has taken it out of conns.
    struct Conn : std::enable_shared_from_this<Conn> {
        // Http becomes Socket when the 101 answer is written, and Socket becomes Closing when a
        // close frame is queued; each of them can also go straight to Done. There is no way back.
        // Handlers test the phase because it may have changed while they waited.
        enum class Phase { Http, Socket, Closing, Done };
        Impl& srv;
        SocketId id;
        tcp::socket sock;
        std::string address;
        Phase phase = Phase::Http;
        std::uint64_t deadlineMs = 0; // Http: request or upgrade due; Closing: give up waiting
        // Time of the last received bytes of any kind; Tick measures a socket's silence from it.
        std::uint64_t lastHeardMs = 0;
        std::uint64_t lastPingMs = 0;
        SocketEnd end = SocketEnd::Dropped; // what OnSocketClosed will say
        bool peerClosed = false;            // the client's close frame came
        beast::flat_buffer httpBuf{kHeaderLimit};
        std::optional<http::request_parser<http::empty_body>> parser;
        FrameReader reader;
        std::vector<std::uint8_t> discard; // input read and dropped after a refused frame
        // Frames sent in order and not replaced by later ones; pings, pongs and the close frame go
        // here too.
        std::deque<SharedFrame> queue;
        // Holds at most one waiting frame for each stream key; a newer sample takes the place of
        // the older one.
        std::vector<std::pair<std::uint64_t, SharedFrame>> streams;
        std::size_t queuedBytes = 0;
        // Frames of the write in progress. Asio's buffers point into them, so they are kept
        // unchanged until WriteDone.
        std::vector<SharedFrame> writing;
        std::size_t writingBytes = 0;
        // True while Asio has an unfinished write; a second one started meanwhile could mix its
        // bytes into the first.
        bool writeBusy = false;
        bool inDirty = false;
        bool closeAfterWrite = false;

        // The reader is told to expect masked frames, as RFC 6455 demands of clients.
        Conn(Impl& s, SocketId i, tcp::socket&& so)
            : srv(s), id(i), sock(std::move(so)), reader(s.cfg.maxMessageBytes, true) {}
    };

    // The setting is raised to at least 1 ms, so a negative value cannot turn into a huge unsigned
    // wait.
    std::uint64_t HandshakeDeadline() const {
        return SteadyMs() + static_cast<std::uint64_t>(std::max(1, cfg.handshakeTimeoutMs));
    }

    // --- accepting ---
    void Accept() {
        acceptor.async_accept([this](error_code ec, tcp::socket sock) {
            // Shutdown clears running before it closes the acceptor, so the aborted accept ends
            // the chain here instead of starting another.
            if (!running)
                return;
            if (!ec)
                Admit(std::move(sock));
            // Each accept takes one connection and then starts the next; a failed one does not
            // stop the port from accepting.
            Accept();
        });
    }

    void Admit(tcp::socket sock) {
        error_code ec;
        // Fails when the peer is already gone. Nothing has been counted yet, and the socket closes
        // as it leaves scope.
        auto remote = sock.remote_endpoint(ec);
        if (ec)
            return;
        std::string addr = AddressText(remote.address());
        // operator[] adds a zero entry for a new address, which a refusal below removes again.
        // With the default of 72, an address's 73rd open connection finds n at 72 and is refused.
        int& n = perAddress[addr];
        if (static_cast<int>(conns.size()) >= cfg.maxConnections || n >= cfg.maxConnectionsPerAddress) {
            if (n == 0)
                perAddress.erase(addr);
            ++stats.connectionsRefused;
            sock.close(ec);
            return;
        }
        ++n;
        // Small frames leave at once instead of being held back by Nagle's algorithm.
        sock.set_option(tcp::no_delay(true), ec);
        // Must come before the move below, which leaves sock without its descriptor.
        WatchReadable(sock.native_handle());
        auto c = std::make_shared<Conn>(*this, nextId++, std::move(sock));
        c->address = std::move(addr);
        c->deadlineMs = HandshakeDeadline();
        conns.emplace(c->id, c);
        ReadRequest(c);
    }

    // --- HTTP ---
    void ReadRequest(const ConnPtr& c) {
        // A Beast parser handles a single message, so each request gets a fresh one. Bytes
        // received beyond the request stay in httpBuf for the next round or for OpenSocket.
        c->parser.emplace();
        c->parser->header_limit(kHeaderLimit);
        // A request that carries a body fails the read, which ends the connection.
        c->parser->body_limit(0);
        http::async_read(c->sock, c->httpBuf, *c->parser, [this, c](error_code ec, std::size_t) {
            // Tick or Shutdown may have finished the connection in the meantime; the aborted read
            // still arrives here and must not act on it.
            if (c->phase != Conn::Phase::Http)
                return;
            if (ec)
                return Finish(c);
            ++stats.httpRequests;
            OnRequest(c, c->parser->get());
        });
    }

    // Sends a response and, if the connection stays open, goes back to waiting for a request. The
    // lambda holds res because Asio reads from it until the write completes, after this method has
    // returned.
    template <class Response>
    void WriteResponse(const ConnPtr& c, std::shared_ptr<Response> res, bool keepAlive) {
        res->keep_alive(keepAlive);
        res->prepare_payload();
        http::async_write(c->sock, *res, [this, c, res, keepAlive](error_code ec, std::size_t) {
            if (c->phase != Conn::Phase::Http)
                return;
            if (ec || !keepAlive)
                return Finish(c);
            // The idle time starts anew after each answer; this also replaces the 60 seconds that
            // a file transfer was given.
            c->deadlineMs = HandshakeDeadline();
            ReadRequest(c);
        });
    }

    void Status(const ConnPtr& c, const http::request<http::empty_body>& req, http::status st,
                std::string_view text) {
        auto res = std::make_shared<http::response<http::string_body>>(st, req.version());
        res->set(http::field::content_type, "text/plain; charset=utf-8");
        res->set(http::field::cache_control, "no-store");
        // An answer to HEAD must not carry a body.
        if (req.method() != http::verb::head)
            res->body() = std::string(text) + "\n";
        WriteResponse(c, res, req.keep_alive());
    }

    // req lives in the connection's parser and stays valid until ReadRequest replaces it or
    // OpenSocket drops it. Both happen after the response is written, so the write handlers use
    // copied values instead of req.
    void OnRequest(const ConnPtr& c, const http::request<http::empty_body>& req) {
        std::string_view target(req.target().data(), req.target().size());
        std::string_view path = target.substr(0, target.find('?'));
        // Compared without the query and without percent-decoding, ahead of the file lookup; a
        // plain request for a file of that name therefore goes to Upgrade.
        if (path == cfg.socketPath)
            return Upgrade(c, req);
        if (req.method() != http::verb::get && req.method() != http::verb::head) {
            auto res = std::make_shared<http::response<http::string_body>>(http::status::method_not_allowed,
                                                                           req.version());
            res->set(http::field::allow, "GET, HEAD");
            return WriteResponse(c, res, false);
        }
        std::optional<std::filesystem::path> file;
        if (!cfg.webRoot.empty())
            file = ResolveTarget(cfg.webRoot, target);
        if (!file) {
            ++stats.notFound;
            return Status(c, req, http::status::not_found, "not found");
        }
        auto accept = req[http::field::accept_encoding];
        // From here on rep.file is what is measured and sent, while the uncompressed name in file
        // decides the media type and the cache rule.
        Representation rep = ChooseRepresentation(*file, {accept.data(), accept.size()});
        struct stat st {};
        if (::stat(rep.file.c_str(), &st) != 0) {
            ++stats.notFound;
            return Status(c, req, http::status::not_found, "not found");
        }
        // A Brotli copy of 1234 bytes changed at second 1700000000 gets the tag
        // "1234-1700000000-br", quotes included. The suffix keeps the codings of one file apart
        // even when size and time agree.
        std::string etag = "\"" + std::to_string(st.st_size) + "-" + std::to_string(st.st_mtime) +
                           (rep.encoding.empty() ? "" : "-" + std::string(rep.encoding)) + "\"";
        auto setHeaders = [&](auto& res) {
            res.set(http::field::content_type, BV(MediaType(*file)));
            res.set(http::field::cache_control, BV(CacheControl(*file)));
            res.set(http::field::etag, etag);
            // Tells caches that the answer depends on Accept-Encoding, so a Brotli copy is not
            // handed to a client that cannot read it.
            res.set(http::field::vary, "Accept-Encoding");
            res.set("X-Content-Type-Options", "nosniff");
            if (!rep.encoding.empty())
                res.set(http::field::content_encoding, BV(rep.encoding));
        };
        auto inm = req[http::field::if_none_match];
        // Matches when the browser returns exactly this one tag; a list of tags or the weak W/
        // form counts as changed and gets the file again.
        if (!inm.empty() && std::string_view(inm.data(), inm.size()) == etag) {
            auto res =
                std::make_shared<http::response<http::empty_body>>(http::status::not_modified, req.version());
            setHeaders(*res);
            ++stats.filesServed;
            return WriteResponse(c, res, req.keep_alive());
        }
        if (req.method() == http::verb::head) {
            auto res = std::make_shared<http::response<http::empty_body>>(http::status::ok, req.version());
            setHeaders(*res);
            // HEAD reports the size that GET would send, though no bytes follow.
            res->content_length(static_cast<std::uint64_t>(st.st_size));
            ++stats.filesServed;
            res->keep_alive(req.keep_alive());
            // prepare_payload() would reset the length of an empty body.
            http::async_write(c->sock, *res,
                              [this, c, res, keep = req.keep_alive()](error_code ec, std::size_t) {
                                  if (c->phase != Conn::Phase::Http)
                                      return;
                                  if (ec || !keep)
                                      return Finish(c);
                                  c->deadlineMs = HandshakeDeadline();
                                  ReadRequest(c);
                              });
            return;
        }
        auto res = std::make_shared<http::response<http::file_body>>(http::status::ok, req.version());
        beast::error_code fec;
        res->body().open(rep.file.c_str(), beast::file_mode::scan, fec);
        // The file may have vanished since stat() or may be unreadable. Nothing has been sent yet,
        // so a 404 is still possible.
        if (fec) {
            ++stats.notFound;
            return Status(c, req, http::status::not_found, "not found");
        }
        setHeaders(*res);
        ++stats.filesServed;
        // A large file may take longer than the idle time to send.
        c->deadlineMs = SteadyMs() + 60000;
        WriteResponse(c, res, req.keep_alive());
    }

    // A request that passes the checks gets a 101 answer and becomes a WebSocket once that is
    // written; any other gets 426 and the connection ends.
    void Upgrade(const ConnPtr& c, const http::request<http::empty_body>& req) {
        auto field = [&](http::field f) {
            auto v = req[f];
            return std::string_view(v.data(), v.size());
        };
        std::string_view key = field(http::field::sec_websocket_key);
        // The key is 16 bytes in Base64, which makes 24 characters; its length is tested, not its
        // content. Version 11 is HTTP/1.1, the lowest that allows this upgrade.
        bool ok = req.method() == http::verb::get && req.version() == 11 &&
                  HasToken(field(http::field::connection), "upgrade") &&
                  HasToken(field(http::field::upgrade), "websocket") &&
                  field(http::field::sec_websocket_version) == "13" && key.size() == 24;
        if (!ok) {
            auto res = std::make_shared<http::response<http::string_body>>(http::status::upgrade_required,
                                                                           req.version());
            res->set(http::field::upgrade, "websocket");
            res->set(http::field::sec_websocket_version, "13");
            res->body() = "WebSocket only\n";
            return WriteResponse(c, res, false);
        }
        auto res = std::make_shared<http::response<http::empty_body>>(http::status::switching_protocols, 11);
        res->set(http::field::upgrade, "websocket");
        res->set(http::field::connection, "Upgrade");
        res->set(http::field::sec_websocket_accept, AcceptKey(key));
        // OpenSocket waits for the end of this write, so no frame can get ahead of the 101 answer.
        http::async_write(c->sock, *res, [this, c, res](error_code ec, std::size_t) {
            if (c->phase != Conn::Phase::Http)
                return;
            if (ec)
                return Finish(c);
            OpenSocket(c);
        });
    }

    // --- WebSocket ---
    void OpenSocket(const ConnPtr& c) {
        // Set before OnSocketOpen is called, because Queue drops frames in any other phase and the
        // handler may send its first message from there.
        c->phase = Conn::Phase::Socket;
        c->lastHeardMs = c->lastPingMs = SteadyMs();
        ++stats.upgrades;
        ++stats.sockets;
        // Frames the client sent right behind its request are already in the HTTP buffer.
        auto left = c->httpBuf.data();
        std::size_t have = left.size();
        auto room = c->reader.Space(have);
        std::size_t n = std::min(have, room.size());
        asio::buffer_copy(asio::buffer(room.data(), n), left);
        c->reader.Commit(n);
        c->httpBuf.consume(c->httpBuf.size());
        c->parser.reset();
        handler.OnSocketOpen(c->id, c->address);
        if (c->phase != Conn::Phase::Socket)
            return;
        TakeFrames(c);
        if (c->phase == Conn::Phase::Socket || (c->phase == Conn::Phase::Closing && !c->peerClosed))
            ReadFrames(c);
    }

    // Keeps one read pending for the socket; its handler decides by the phase whether to start the
    // next. The bytes land in the reader's own memory, so the reader must not be used between
    // Space() and Commit().
    void ReadFrames(const ConnPtr& c) {
        // After a refused frame nothing more can be parsed: what still comes is read and dropped,
        // so the close frame reaches the client before the connection ends.
        bool discard = c->reader.CloseCode() != 0;
        if (discard && c->discard.empty())
            c->discard.resize(4096);
        auto room = discard ? std::span<std::uint8_t>(c->discard) : c->reader.Space(kReadChunk);
        c->sock.async_read_some(
            asio::buffer(room.data(), room.size()), [this, c, discard](error_code ec, std::size_t n) {
                if (c->phase != Conn::Phase::Socket && c->phase != Conn::Phase::Closing)
                    return;
                // The end of the stream arrives as an error too. Without a close frame before it,
                // end still says Dropped.
                if (ec)
                    return Finish(c);
                c->lastHeardMs = SteadyMs();
                if (discard)
                    return ReadFrames(c);
                c->reader.Commit(n);
                if (c->phase == Conn::Phase::Closing) {
                    // Waiting for the client's close frame; anything else is ignored.
                    Frame f;
                    // A refused frame also ends this loop. CloseCode() is then set, and the next
                    // ReadFrames switches to discarding.
                    while (c->reader.Next(f) == FrameReader::Status::Ok)
                        if (f.op == Opcode::Close)
                            return Finish(c);
                    return ReadFrames(c);
                }
                TakeFrames(c);
                // A closing socket is still read, for the client's answer to our close frame.
                if (c->phase == Conn::Phase::Socket || (c->phase == Conn::Phase::Closing && !c->peerClosed))
                    ReadFrames(c);
            });
    }

    // Hands every whole frame to the handler. False when the socket is closing now.
    bool TakeFrames(const ConnPtr& c) {
        Frame f;
        for (;;) {
            auto st = c->reader.Next(f);
            if (st == FrameReader::Status::NeedMore)
                return true;
            if (st == FrameReader::Status::Refused) {
                ++stats.framesRefused;
                // Stays Refused even if the client answers our close frame with code 1000, since a
                // frame read while Closing does not change end.
                c->end = SocketEnd::Refused;
                CloseSocket(c, c->reader.CloseCode(), "refused frame");
                return false;
            }
            switch (f.op) {
            case Opcode::Binary:
                // The payload points into the reader's buffer, so the handler must copy whatever
                // it wants to keep.
                handler.OnSocketMessage(c->id, f.payload);
                // The handler may have closed this socket during the call; the frames behind this
                // one are then not handed to it.
                if (c->phase != Conn::Phase::Socket)
                    return false;
                break;
            case Opcode::Ping: {
                std::vector<std::uint8_t> pong;
                // A pong has to return the ping's payload. No mask is given, since a server's
                // frames go out plain.
                AppendFrame(pong, Opcode::Pong, f.payload);
                Queue(c, std::make_shared<const std::vector<std::uint8_t>>(std::move(pong)), 0);
                break;
            }
            case Opcode::Close: {
                // The code comes high byte first: 0x03 0xE8 gives 3 * 256 + 232 = 1000, a clean
                // quit. Any other code leaves end at Dropped.
                std::uint16_t code = f.payload.size() >= 2
                                         ? static_cast<std::uint16_t>(f.payload[0] << 8 | f.payload[1])
                                         : close_code::NoStatus;
                if (code == close_code::Normal)
                    c->end = SocketEnd::Quit;
                // Lets WriteDone finish the connection right after the answer, with no wait for
                // another close frame. 1005 just marks a missing code and may not be sent, hence
                // the answer 1000 in that case.
                c->peerClosed = true;
                // Answer with the same code, then end the connection.
                CloseSocket(c, code == close_code::NoStatus ? close_code::Normal : code, "");
                return false;
            }
            default:
                break; // pongs only prove the peer is there
            }
        }
    }

    void CloseSocket(const ConnPtr& c, std::uint16_t code, std::string_view reason) {
        // The first close wins: a later call finds the phase changed and cannot replace the code
        // or the reason. A connection still speaking HTTP is left alone as well.
        if (c->phase != Conn::Phase::Socket)
            return;
        c->phase = Conn::Phase::Closing;
        c->deadlineMs = SteadyMs() + kCloseGraceMs;
        // Waiting samples are dropped, while frames already in queue stay ahead of the close
        // frame. The new phase makes Queue turn away whatever comes later.
        c->streams.clear();
        std::vector<std::uint8_t> frame;
        AppendFrame(frame, Opcode::Close, ClosePayload(code, reason));
        c->queue.push_back(std::make_shared<const std::vector<std::uint8_t>>(std::move(frame)));
        c->closeAfterWrite = true;
        MarkDirty(c);
    }

    // Adds a frame to what the next write takes, for Send as well as for pings and pongs. The
    // frame is shared and not copied, so one frame can wait at many sockets at once.
    void Queue(const ConnPtr& c, const SharedFrame& frame, std::uint64_t streamKey) {
        if (c->phase != Conn::Phase::Socket)
            return;
        if (streamKey != 0) {
            for (auto& [key, f] : c->streams)
                if (key == streamKey) {
                    // Replacing a sample of 100 bytes by one of 120 raises queuedBytes by 20. A
                    // sample already moved to writing is no longer in streams, so it still goes
                    // out and the new one follows it.
                    c->queuedBytes += frame->size();
                    c->queuedBytes -= f->size();
                    f = frame;
                    return MarkDirty(c);
                }
            c->streams.emplace_back(streamKey, frame);
        } else {
            c->queue.push_back(frame);
        }
        c->queuedBytes += frame->size();
        // Bytes of an unfinished write count too: with the default limit of 1048576, 1000000 bytes
        // being written and 48577 waiting are one byte too many.
        if (c->queuedBytes + c->writingBytes > cfg.maxQueuedBytes) {
            // A reader this slow cannot keep up with the room: drop it as a lost connection.
            ++stats.queueOverflows;
            return Finish(c);
        }
        MarkDirty(c);
    }

    void MarkDirty(const ConnPtr& c) {
        // Keeps a socket in the list once, however many frames it gets before the next Flush.
        if (!c->inDirty) {
            c->inDirty = true;
            dirty.push_back(c);
        }
    }

    void StartWrite(const ConnPtr& c) {
        // While a write is in progress new frames stay where they are. WriteDone calls back here
        // for them, which is why Flush may forget the socket.
        if (c->writeBusy || c->phase == Conn::Phase::Done || c->phase == Conn::Phase::Http)
            return;
        if (c->queue.empty() && c->streams.empty())
            return;
        // Reliable messages first, in order, then the latest sample of each stream.
        for (auto& f : c->queue)
            c->writing.push_back(std::move(f));
        for (auto& [key, f] : c->streams)
            c->writing.push_back(std::move(f));
        c->queue.clear();
        c->streams.clear();
        c->writingBytes = c->queuedBytes;
        c->queuedBytes = 0;
        // Nearly always the kernel takes everything at once: one plain non-blocking write, and only
        // what it leaves goes to Asio to finish when the socket has room.
        std::size_t sent = 0;
        if (c->writing.size() <= kMaxIov) {
            iovec iov[kMaxIov];
            for (std::size_t i = 0; i < c->writing.size(); ++i)
                iov[i] = {const_cast<std::uint8_t*>(c->writing[i]->data()), c->writing[i]->size()};
            msghdr msg{};
            msg.msg_iov = iov;
            msg.msg_iovlen = c->writing.size();
            // MSG_NOSIGNAL turns a broken connection into an error instead of a SIGPIPE for the
            // whole process, and MSG_DONTWAIT keeps the call from blocking the relay's loop.
            ssize_t n = ::sendmsg(c->sock.native_handle(), &msg, MSG_NOSIGNAL | MSG_DONTWAIT);
            // A full socket buffer or an interrupted call is no reason to drop the client; sent is
            // then 0.
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                return Finish(c);
            sent = n > 0 ? static_cast<std::size_t>(n) : 0;
            if (sent == c->writingBytes)
                return WriteDone(c);
        }
        std::vector<asio::const_buffer> bufs;
        bufs.reserve(c->writing.size());
        // Leaves out what the direct write took: with frames of 100, 200 and 300 bytes and sent at
        // 250, the first is skipped, the second keeps its last 50 bytes and the third goes whole.
        for (const auto& f : c->writing) {
            std::size_t skip = std::min(sent, f->size());
            sent -= skip;
            if (skip < f->size())
                bufs.emplace_back(f->data() + skip, f->size() - skip);
        }
        c->writeBusy = true;
        asio::async_write(c->sock, bufs, [this, c](error_code ec, std::size_t) {
            // Cleared first, since WriteDone may start the next write at once and StartWrite
            // refuses while this is set.
            c->writeBusy = false;
            if (c->phase == Conn::Phase::Done)
                return;
            if (ec)
                return Finish(c);
            WriteDone(c);
        });
    }

    // What was being written is out.
    void WriteDone(const ConnPtr& c) {
        c->writing.clear();
        c->writingBytes = 0;
        // A close frame may have been queued while this write ran. queue is then not empty, and
        // StartWrite has to take it before the connection may end.
        if (c->closeAfterWrite && c->queue.empty()) {
            if (c->peerClosed)
                return Finish(c);
            // Our close frame is out: stop sending and wait briefly for the client's.
            error_code ignored;
            c->sock.shutdown(tcp::socket::shutdown_send, ignored);
            return;
        }
        StartWrite(c);
    }

    // Ends a connection and, for a WebSocket, tells the handler from a later turn of the loop.
    void Finish(const ConnPtr& c) {
        // A timer, a failed read and a failed write can each arrive here for the same connection;
        // the first does the work and the rest return.
        if (c->phase == Conn::Phase::Done)
            return;
        // Read before the phase is overwritten. A connection that did not get past Http was not
        // announced to the handler, so it gets no OnSocketClosed either.
        bool wasSocket = c->phase == Conn::Phase::Socket || c->phase == Conn::Phase::Closing;
        c->phase = Conn::Phase::Done;
        if (wasSocket)
            --stats.sockets;
        error_code ec;
        // Done while the descriptor is still open: once it is closed, its number can be given to a
        // new connection.
        UnwatchReadable(c->sock.native_handle());
        c->sock.shutdown(tcp::socket::shutdown_both, ec);
        c->sock.close(ec);
        // writing is left alone, since a pending Asio write may still point into its frames.
        c->queue.clear();
        c->streams.clear();
        auto it = perAddress.find(c->address);
        if (it != perAddress.end() && --it->second <= 0)
            perAddress.erase(it);
        conns.erase(c->id);
        if (wasSocket)
            asio::post(io, [this, id = c->id, end = c->end] {
                // Ends still waiting here once Shutdown has cleared running are not reported.
                if (running)
                    handler.OnSocketClosed(id, end);
            });
    }

    // --- timers ---
    void Tick() {
        // The handler does the work and then calls Tick again, so the period is 100 ms plus the
        // time the work takes.
        timer.expires_after(std::chrono::milliseconds(kTickMs));
        timer.async_wait([this](error_code ec) {
            if (ec || !running)
                return;
            std::uint64_t now = SteadyMs();
            // Collected first and acted on after the loop: Finish erases from conns, which would
            // break the iteration, and Queue can end in Finish too.
            std::vector<ConnPtr> late, quiet;
            auto peerTimeout = static_cast<std::uint64_t>(std::max(100, cfg.peerTimeoutMs));
            for (auto& [id, c] : conns) {
                switch (c->phase) {
                case Conn::Phase::Http:
                    // Covers an unfinished request, upgrade or response and also an idle page
                    // connection; all of them count as handshakeTimeouts.
                    if (now > c->deadlineMs) {
                        ++stats.handshakeTimeouts;
                        late.push_back(c);
                    }
                    break;
                case Conn::Phase::Socket:
                    // With the default of 5000 ms a silent socket is pinged after about 1.7 and
                    // 3.4 seconds (5000 / 3 = 1666) and dropped after about 5. lastPingMs keeps it
                    // from being pinged on every tick.
                    if (now - c->lastHeardMs > peerTimeout) {
                        ++stats.peerTimeouts;
                        late.push_back(c);
                    } else if (now - c->lastHeardMs > peerTimeout / 3 &&
                               now - c->lastPingMs > peerTimeout / 3) {
                        c->lastPingMs = now;
                        quiet.push_back(c);
                    }
                    break;
                case Conn::Phase::Closing:
                    if (now > c->deadlineMs)
                        late.push_back(c);
                    break;
                case Conn::Phase::Done:
                    break;
                }
            }
            for (auto& c : late)
                Finish(c);
            // A quiet socket is asked for a sign of life (browsers answer pings by themselves).
            std::vector<std::uint8_t> ping;
            AppendFrame(ping, Opcode::Ping, {});
            auto frame = std::make_shared<const std::vector<std::uint8_t>>(std::move(ping));
            for (auto& c : quiet)
                Queue(c, frame, 0);
            // Also starts pongs, close frames and messages that were queued since the last tick
            // without a call of Flush().
            Flush();
            Tick();
        });
    }

    void Flush() {
        // Taken out first, so a socket marked while the loop runs lands in a fresh list. A
        // moved-from vector has no guaranteed content, hence the clear().
        auto list = std::move(dirty);
        dirty.clear();
        for (auto& c : list) {
            // Reset before the write, so frames queued from here on mark the socket again.
            c->inDirty = false;
            StartWrite(c);
        }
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
    error_code ec;
    auto address = asio::ip::make_address(m.cfg.bindAddress, ec);
    if (ec)
        return false;
    tcp::endpoint ep(address, m.cfg.port);
    // Each step runs if the one before it succeeded, so ec reaches the check below with the first
    // failure.
    m.acceptor.open(ep.protocol(), ec);
    // Lets the port be bound again soon after a restart, while connections of the earlier run
    // linger in TIME_WAIT.
    if (!ec)
        m.acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec)
        m.acceptor.bind(ep, ec);
    if (!ec)
        m.acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        m.acceptor.close(ec);
        return false;
    }
    // Asked of the socket itself, because a configured port of 0 leaves the choice to the system.
    m.port = m.acceptor.local_endpoint(ec).port();
    if (m.readable < 0) {
        m.acceptor.close(ec);
        return false;
    }
    m.WatchReadable(m.acceptor.native_handle());
    // Set before any handler can run, since the accept and timer chains end when they find it
    // false.
    m.running = true;
    m.Accept();
    m.Tick();
    return true;
}

// Stays 0 until Start has bound a port.
std::uint16_t WebServer::Port() const {
    return impl_->port;
}

void WebServer::AddWaitFds(std::vector<pollfd>& fds) const {
    Impl& m = *impl_;
    if (!m.running)
        return;
    fds.push_back({m.readable, POLLIN, 0});
}

void WebServer::Poll() {
    Impl& m = *impl_;
    // A stopped io_context runs nothing until restart() is called.
    if (m.io.stopped())
        m.io.restart();
    m.io.poll();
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
    // An unknown or finished id is ignored, as is one still speaking HTTP, which Queue turns away.
    // The frame then waits for Flush() or the next tick.
    auto it = impl_->conns.find(id);
    if (it != impl_->conns.end())
        impl_->Queue(it->second, frame, streamKey);
}

std::size_t WebServer::Buffered(SocketId id) const {
    auto it = impl_->conns.find(id);
    return it == impl_->conns.end() ? 0 : it->second->queuedBytes + it->second->writingBytes;
}

void WebServer::Close(SocketId id, std::uint16_t code, std::string_view reason) {
    // The close frame waits for Flush() or the next tick as well.
    auto it = impl_->conns.find(id);
    if (it != impl_->conns.end())
        impl_->CloseSocket(it->second, code, reason);
}

void WebServer::Shutdown(std::uint16_t code, std::string_view reason) {
    Impl& m = *impl_;
    if (!m.running)
        return;
    // Say goodbye to every socket, give the close frames a moment to go out, then close all.
    std::vector<Impl::ConnPtr> all;
    // Copied because Finish erases from conns while the last loop runs; the copies also keep each
    // Conn alive through the steps below.
    for (auto& [id, c] : m.conns)
        all.push_back(c);
    for (auto& c : all)
        m.CloseSocket(c, code, reason);
    // One round of writes and one pass over the ready handlers, without waiting: what the kernel
    // has not taken by then is lost.
    m.Flush();
    m.io.poll();
    // Cleared before the connections are finished, so the application's handler hears nothing
    // about the sockets closed below.
    m.running = false;
    error_code ec;
    m.acceptor.close(ec);
    m.timer.cancel();
    for (auto& c : all)
        m.Finish(c);
    m.io.poll(); // runs the cancelled handlers
}

WebStats WebServer::Stats() const {
    WebStats s = impl_->stats;
    // Taken from the map at the moment of the call, while sockets is kept up to date by OpenSocket
    // and Finish.
    s.connections = impl_->conns.size();
    return s;
}

} // namespace netservice::web
