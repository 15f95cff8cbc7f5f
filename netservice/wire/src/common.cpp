// Small shared pieces of the service: value comparison, names of causes, the log hook.
#include "netservice/wire/log.h"
#include "netservice/wire/types.h"
#include "netservice/wire/value.h"

#include "netservice/wire/log_internal.h"

namespace netservice {

// Turns causes and errors into short texts, compares values, and owns the single log callback of
// the process. The texts are string literals, so callers may keep the pointers. The callback lives
// in one function-local static that SetLogCallback, LogEnabled and LogLine all reach through
// Callback(), so a newly set callback applies from the next line logged.
bool Value::operator==(const Value& o) const {
    return v_ == o.v_;
}

const char* ToString(JoinError e) {
    switch (e) {
    case JoinError::NoOpenRoom:
        return "no open room";
    case JoinError::RoomExists:
        return "room already exists";
    case JoinError::RoomNotFound:
        return "room not found";
    case JoinError::RoomFull:
        return "room full";
    case JoinError::RoomClosed:
        return "room closed";
    case JoinError::TooManyRooms:
        return "too many rooms";
    case JoinError::InvalidOptions:
        return "invalid room name or options";
    case JoinError::AlreadyInRoom:
        return "already in a room";
    case JoinError::NotConnected:
        return "not connected";
    case JoinError::BadTicket:
        return "redirect ticket refused";
    }
    // Reached only when e holds a number outside the listed errors; the switch has no default.
    return "?";
}

const char* ToString(DisconnectCause c) {
    switch (c) {
    case DisconnectCause::None:
        // None still gets a text: a connection that ended with no stated cause reads as lost.
        return "connection lost";
    case DisconnectCause::ClientQuit:
        return "client quit";
    case DisconnectCause::ProtocolMismatch:
        return "protocol version mismatch";
    case DisconnectCause::ServerFull:
        return "server full";
    case DisconnectCause::TooManyFromAddress:
        return "too many connections from this address";
    case DisconnectCause::ConnectFlood:
        return "too many connection attempts";
    case DisconnectCause::HandshakeTimeout:
        return "handshake timed out";
    case DisconnectCause::BadInput:
        return "too many invalid messages";
    case DisconnectCause::ServerShutdown:
        return "server shut down";
    case DisconnectCause::Unreachable:
        return "server unreachable";
    case DisconnectCause::BadAddress:
        return "bad server address";
    }
    return "?";
}

namespace {
// Built on first use, so code that logs or sets the callback during static initialisation finds it
// constructed.
LogCallback& Callback() {
    static LogCallback cb;
    return cb;
}
} // namespace

// Replaces the previous callback; an empty one turns logging off.
void SetLogCallback(LogCallback cb) {
    Callback() = std::move(cb);
}

namespace detail {
bool LogEnabled() {
    return static_cast<bool>(Callback());
}
// Without a callback the line is dropped, so callers need not ask LogEnabled first.
void LogLine(LogLevel level, std::string_view text) {
    if (Callback())
        Callback()(level, text);
}
} // namespace detail

} // namespace netservice
