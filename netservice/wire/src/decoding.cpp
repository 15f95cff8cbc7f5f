// Names of decoding outcomes, for logs.
#include "netservice/wire/decoding.h"

namespace netservice {

// Maps each decoding outcome to a fixed text for logs, with no state and no allocation.
const char* ToString(DecodeStatus s) {
    switch (s) {
    case DecodeStatus::Ok:
        return "ok";
    case DecodeStatus::TooShort:
        return "too short";
    case DecodeStatus::BadMagic:
        return "bad magic";
    case DecodeStatus::BadVersion:
        return "protocol version mismatch";
    case DecodeStatus::UnknownType:
        return "unknown message type";
    case DecodeStatus::Malformed:
        return "malformed";
    case DecodeStatus::LimitExceeded:
        return "limit exceeded";
    case DecodeStatus::OutOfRange:
        return "value out of range";
    }
    // A status cast from a number outside the enum ends here, so the result is never null.
    return "?";
}

} // namespace netservice
