// The web port's HTTP connections: request heads through Beast's parser (the only file that
// includes Beast, which compiles slowly), answers written by hand, files sent with sendfile().
#include <utility> // before Boost: GCC 12 in C++20 mode needs it first

#include "http_session.h"

#include "netservice/web/static_files.h"
#include "netservice/web/ws_frame.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace netservice::web {

namespace http = boost::beast::http;

namespace {
// Carries one connection through its life: a request head is read and parsed, one answer is built
// and written, and then the session reads the next request, lingers until the client has closed,
// or reports that the connection is now a WebSocket. OnReadable() and OnWritable() drive it; both
// end in Parse(), Respond() and WriteOut(), which move state_ along. Requests are answered
// strictly one at a time: bytes that arrive behind one wait in in_ until its answer is out. Each
// state sets its own deadlineMs_, which the owner tests through Expired(). The connection's
// descriptor is passed in by the caller and not closed here; only the file being sent belongs to
// the session.
constexpr std::size_t kHeaderLimit = 8192;   // one request head, bytes
constexpr std::uint64_t kSendIdleMs = 30000; // a response that makes no progress this long is dropped
constexpr std::uint64_t kLingerMs = 1000;    // after a refusal, time for the client to read it
constexpr std::size_t kFileChunk = 1 << 20;  // one sendfile() call

// A setting of zero or less counts as 1 ms. Without the max a negative value would wrap to a huge
// unsigned number in the cast.
std::uint64_t HandshakeDeadline(const WebSettings& cfg, std::uint64_t nowMs) {
    return nowMs + static_cast<std::uint64_t>(std::max(1, cfg.handshakeTimeoutMs));
}

std::string_view View(boost::beast::string_view s) {
    return {s.data(), s.size()};
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The sizes are compared first because std::equal with three iterators reads as many characters of
// b as a has. The casts matter too: tolower is undefined for negative char values.
bool IEquals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Whether a comma-separated header names the token, in any case and at any position: "keep-alive,
// Upgrade" has the token "upgrade", but "upgrade-x" alone does not.
bool HasToken(std::string_view header, std::string_view token) {
    while (!header.empty()) {
        auto comma = header.find(',');
        if (IEquals(Trim(header.substr(0, comma)), token))
            return true;
        header = comma == std::string_view::npos ? std::string_view{} : header.substr(comma + 1);
    }
    return false;
}

// The last coding of a Transfer-Encoding header.
std::string_view LastCoding(std::string_view header) {
    // "gzip, chunked;x=1" gives "chunked": the part after the last comma, cut at its parameters,
    // then trimmed.
    auto comma = header.rfind(',');
    std::string_view last = comma == std::string_view::npos ? header : header.substr(comma + 1);
    return Trim(last.substr(0, last.find(';')));
}

// The text serves twice, in the status line and as the default body of a refusal. A status newly
// used in Parse() needs a case here, or clients see "Error" in both.
const char* Reason(int status) {
    switch (status) {
    case 101:
        return "Switching Protocols";
    case 200:
        return "OK";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Content Too Large";
    case 426:
        return "Upgrade Required";
    case 431:
        return "Request Header Fields Too Large";
    case 503:
        return "Service Unavailable";
    default:
        return "Error";
    }
}
} // namespace

// A response to write: the status, its headers, a short body or a file.
struct HttpSession::Answer {
    int status = 200;
    std::string headers; // "Name: value\r\n" lines
    std::string body;
    bool head = false;        // a HEAD request: the length of what GET would send, no body
    std::uint64_t length = 0; // with head or a file
    // A plain descriptor that Answer does not close. Once opened it must reach Respond(), which
    // hands it to the session.
    int file = -1;            // sent after the head
    bool close = false;       // the connection ends after it
    bool upgrade = false;

    void Add(std::string_view name, std::string_view value) {
        headers.append(name).append(": ").append(value).append("\r\n");
    }
};

// cfg, stats and fds are kept as references and must outlive the session. The clock starts here,
// so a client that connects and says nothing expires as well.
HttpSession::HttpSession(const WebSettings& cfg, WebStats& stats, Descriptors& fds, std::uint64_t nowMs)
    : cfg_(cfg), stats_(stats), fds_(fds), deadlineMs_(HandshakeDeadline(cfg, nowMs)) {}

// A connection dropped in the middle of a file still gives back its descriptor and its place in
// the shared count.
HttpSession::~HttpSession() {
    CloseFile();
}

// Pairs with the open and the ++fds_.files in Parse(). Setting file_ to -1 makes a second call
// harmless; without that, the count would drop twice and a reused descriptor number could be
// closed.
void HttpSession::CloseFile() {
    if (file_ >= 0) {
        ::close(file_);
        file_ = -1;
        --fds_.files;
    }
}

// Moves the buffer out, so it is meant to be taken once, after Step::Upgrade. Parse() has already
// erased the request itself.
std::string HttpSession::TakeLeftover() {
    return std::move(in_);
}

HttpSession::Step HttpSession::OnReadable(int fd, std::span<std::uint8_t> scratch, std::uint64_t nowMs) {
    if (state_ == State::Lingering) {
        // The refusal is out; what the client still sends is dropped until it closes.
        for (;;) {
            // The bytes go into scratch and are not kept. The deadline is not moved either, so a
            // client that keeps sending cannot stretch the linger time.
            ssize_t n = ::recv(fd, scratch.data(), scratch.size(), 0);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
                return Step::End;
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return Step::Go;
            }
        }
    }
    while (state_ == State::Reading) {
        // Keeps in_ at no more than kHeaderLimit + 1 bytes. With 8192 bytes held, want is 1; that
        // one further byte without an end of head makes Parse() answer 431. The inner min keeps
        // the subtraction from wrapping.
        std::size_t want = std::min(scratch.size(), kHeaderLimit + 1 - std::min(in_.size(), kHeaderLimit));
        ssize_t n = ::recv(fd, scratch.data(), want, 0);
        if (n == 0)
            return Step::End;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno == EAGAIN || errno == EWOULDBLOCK ? Step::Go : Step::End;
        }
        in_.append(reinterpret_cast<const char*>(scratch.data()), static_cast<std::size_t>(n));
        // Received bytes do not extend deadlineMs_: a head that trickles in must be complete
        // within the one request timeout. If the answer blocks, state_ is Writing and the loop
        // ends, leaving further requests in the kernel.
        Step s = Parse(fd, nowMs);
        if (s != Step::Go)
            return s;
        if (static_cast<std::size_t>(n) < want)
            break;
    }
    return Step::Go;
}

// Answers every complete head held in in_, one after the other, as long as each answer goes out in
// full and the connection stays open. Go means that more bytes or a writable socket are needed.
HttpSession::Step HttpSession::Parse(int fd, std::uint64_t nowMs) {
    while (state_ == State::Reading) {
        auto end = in_.find("\r\n\r\n", scanFrom_);
        if (end == std::string::npos) {
            if (in_.size() > kHeaderLimit) {
                Answer a;
                a.status = 431;
                a.close = true;
                Respond(a, nowMs);
                return WriteOut(fd, nowMs);
            }
            // The four-byte end mark may be split between reads, so the last three bytes are
            // searched again. With 50 bytes held, the next search starts at 47 and finds a mark of
            // which three bytes were already there.
            scanFrom_ = in_.size() < 3 ? 0 : in_.size() - 3;
            return Step::Go;
        }
        std::size_t headBytes = end + 4;
        scanFrom_ = 0;
        ++stats_.httpRequests;
        Answer a;
        http::request_parser<http::empty_body> p;
        p.header_limit(kHeaderLimit);
        p.body_limit(0);
        boost::system::error_code ec;
        p.put(boost::asio::buffer(in_.data(), headBytes), ec);
        // The parser keeps its own copies of the fields, so the head can go now. What stays in in_
        // is the next request or, after an upgrade, the client's first frames. The views made by
        // field() live as long as p.
        in_.erase(0, headBytes);
        const auto& req = p.get();
        auto field = [&](http::field f) { return View(req[f]); };
        if (ec || !p.is_header_done()) {
            a.status = ec == http::error::header_limit ? 431 : ec == http::error::body_limit ? 413 : 400;
            a.close = true;
        } else if (req.count(http::field::transfer_encoding) > 0) {
            // A coding list that does not end in chunked gives no way to find the body's end; a
            // chunked body is a body, and the port takes none.
            a.status = IEquals(LastCoding(field(http::field::transfer_encoding)), "chunked") ? 413 : 400;
            a.close = true;
        } else if (p.content_length() && *p.content_length() > 0) {
            a.status = 413;
            a.close = true;
        } else {
            std::string_view target = View(req.target());
            // The socket path is compared as sent, without percent-decoding and without the query.
            // It is tested before the files, so a file of the same name cannot be reached.
            std::string_view path = target.substr(0, target.find('?'));
            bool keepAlive = p.keep_alive();
            bool head = req.method() == http::verb::head;
            if (path == cfg_.socketPath) {
                std::string_view key = field(http::field::sec_websocket_key);
                // A key is 16 random bytes in Base64, which is always 24 characters; only the
                // length is checked here.
                bool ok = req.method() == http::verb::get && req.version() == 11 &&
                          HasToken(field(http::field::connection), "upgrade") &&
                          HasToken(field(http::field::upgrade), "websocket") &&
                          field(http::field::sec_websocket_version) == "13" && key.size() == 24;
                if (ok) {
                    a.status = 101;
                    a.Add("Upgrade", "websocket");
                    a.Add("Connection", "Upgrade");
                    a.Add("Sec-WebSocket-Accept", AcceptKey(key));
                    a.upgrade = true;
                } else {
                    a.status = 426;
                    a.Add("Upgrade", "websocket");
                    a.Add("Sec-WebSocket-Version", "13");
                    a.body = "WebSocket only\n";
                    a.close = true;
                }
            } else if (req.method() != http::verb::get && !head) {
                a.status = 405;
                a.Add("Allow", "GET, HEAD");
                a.close = true;
            } else {
                a.head = head;
                a.close = !keepAlive;
                std::optional<std::filesystem::path> file;
                // An empty webRoot leaves file unset, so a port without files answers 404.
                if (!cfg_.webRoot.empty())
                    file = ResolveTarget(cfg_.webRoot, target);
                Representation rep;
                struct stat st {};
                if (file) {
                    rep = ChooseRepresentation(cfg_.webRoot, *file, field(http::field::accept_encoding));
                    // Size and time come from the copy that will be sent, not from the plain file:
                    // a .br copy has its own length and its own tag.
                    if (::stat(rep.file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
                        file.reset();
                }
                if (!file) {
                    ++stats_.notFound;
                    a.status = 404;
                    a.Add("Cache-Control", "no-store");
                    a.body = "not found\n";
                } else {
                    // Nanoseconds let two versions of equal size written within the same second
                    // get different tags.
                    std::int64_t mtimeNs =
                        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
                    std::string etag =
                        EntityTag(static_cast<std::uint64_t>(st.st_size), mtimeNs, rep.encoding);
                    // The type and the cache policy follow the requested file's name; the name of
                    // a .br or .gz copy would give application/octet-stream.
                    a.Add("Content-Type", MediaType(*file));
                    a.Add("Cache-Control", CacheControl(*file));
                    a.Add("ETag", etag);
                    a.Add("Vary", "Accept-Encoding");
                    a.Add("X-Content-Type-Options", "nosniff");
                    if (!rep.encoding.empty())
                        a.Add("Content-Encoding", rep.encoding);
                    a.length = static_cast<std::uint64_t>(st.st_size);
                    // Tested before the file is opened, so a 304 takes no descriptor and is
                    // answered even when the budget is used up.
                    if (NoneMatchHits(field(http::field::if_none_match), etag)) {
                        a.status = 304;
                    } else if (!head) {
                        // Each file being sent holds a descriptor: within the port's budget only.
                        if (fds_.Room())
                            a.file = ::open(rep.file.c_str(), O_RDONLY | O_CLOEXEC);
                        if (a.file < 0) {
                            // Starts afresh to drop the ETag, type, encoding and cache headers
                            // already added, which describe the file and not this refusal.
                            a = Answer{};
                            a.status = 503;
                            a.Add("Retry-After", "1");
                            a.close = true;
                        } else {
                            ++fds_.files;
                        }
                    }
                    // HEAD and 304 answers count as served files too.
                    if (a.status != 503)
                        ++stats_.filesServed;
                }
            }
        }
        Respond(a, nowMs);
        Step s = WriteOut(fd, nowMs);
        if (s != Step::Go)
            return s;
    }
    return Step::Go;
}

// Turns the answer into out_ and the file fields, and takes over a.file. The previous answer must
// be finished, since file_ is overwritten without being closed; WriteOut() sees to that before it
// returns to Reading.
void HttpSession::Respond(const Answer& a, std::uint64_t nowMs) {
    out_ = "HTTP/1.1 " + std::to_string(a.status) + " " + Reason(a.status) + "\r\n";
    out_ += a.headers;
    bool refusal = a.status >= 400;
    if (refusal) {
        out_ += "Content-Type: text/plain; charset=utf-8\r\n";
        // A 404 brings its own Cache-Control and body from Parse(); adding them here would send
        // the header twice.
        if (a.status != 404)
            out_ += "Cache-Control: no-store\r\n";
    }
    // A refusal without a body gets its reason as text: a 405 sends "Method Not Allowed" and a
    // newline, with Content-Length 19.
    std::string body =
        a.body.empty() && refusal && a.status != 404 ? std::string(Reason(a.status)) + "\n" : a.body;
    if (a.status != 101 && a.status != 304)
        out_ += "Content-Length: " + std::to_string(a.file >= 0 || a.head ? a.length : body.size()) + "\r\n";
    if (a.close)
        out_ += "Connection: close\r\n";
    out_ += "\r\n";
    if (!a.head && a.file < 0)
        out_ += body;
    outSent_ = 0;
    file_ = a.file;
    fileAt_ = 0;
    fileLeft_ = a.file >= 0 ? static_cast<std::size_t>(a.length) : 0;
    closeAfter_ = a.close;
    upgradeAfter_ = a.upgrade;
    state_ = State::Writing;
    blocked_ = false;
    deadlineMs_ = nowMs + kSendIdleMs;
}

HttpSession::Step HttpSession::OnWritable(int fd, std::uint64_t nowMs) {
    if (state_ != State::Writing)
        return Step::Go;
    Step s = WriteOut(fd, nowMs);
    // Requests already in in_ cause no further readable event, so they must be parsed as soon as
    // the answer before them is out.
    return s == Step::Go && state_ == State::Reading ? Parse(fd, nowMs) : s; // requests that came behind
}

// Sends as much as the socket takes and can be called again at any point: outSent_, fileAt_ and
// fileLeft_ remember the position. Go with blocked_ set asks the owner, through WantsWrite(), to
// wait until the socket is writable.
HttpSession::Step HttpSession::WriteOut(int fd, std::uint64_t nowMs) {
    blocked_ = false;
    while (outSent_ < out_.size()) {
        ssize_t n = ::send(fd, out_.data() + outSent_, out_.size() - outSent_, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                return Step::End;
            blocked_ = true;
            return Step::Go;
        }
        outSent_ += static_cast<std::size_t>(n);
        deadlineMs_ = nowMs + kSendIdleMs;
    }
    while (fileLeft_ > 0) {
        // sendfile() advances fileAt_ itself, so only fileLeft_ is counted down here. A file of
        // 2.5 MiB needs at least three calls. A file that has grown since stat() is still cut at
        // the announced length.
        ssize_t n = ::sendfile(fd, file_, &fileAt_, std::min(fileLeft_, kFileChunk));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                return Step::End;
            blocked_ = true;
            return Step::Go;
        }
        if (n == 0)
            return Step::End; // the file became shorter than announced
        fileLeft_ -= static_cast<std::size_t>(n);
        deadlineMs_ = nowMs + kSendIdleMs;
    }
    // Also reached for an empty file, where the loop above never ran but the descriptor is open.
    CloseFile();
    out_.clear();
    outSent_ = 0;
    // Tested before the state changes: in_ is left alone for TakeLeftover(), and the session reads
    // nothing more.
    if (upgradeAfter_)
        return Step::Upgrade;
    if (closeAfter_) {
        // Stop sending, and read until the client closes, so the answer is not lost to a reset.
        ::shutdown(fd, SHUT_WR);
        state_ = State::Lingering;
        deadlineMs_ = nowMs + kLingerMs;
        return Step::Go;
    }
    state_ = State::Reading;
    // A kept connection gets the same time for its next request as a new one for its first.
    deadlineMs_ = HandshakeDeadline(cfg_, nowMs);
    return Step::Go;
}

} // namespace netservice::web
