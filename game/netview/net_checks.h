// Checks on what arrives from peers (nothing from the network is trusted) and the conversions
// between the engine's and the wire's vectors: finite numbers within a range, typed arguments,
// nicknames cut to the nickname field's length and cleaned of control characters.
#pragma once

#include "engine/core/math.h"
#include "netservice/wire/types.h"
#include "netservice/wire/value.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace game::net {

/// Characters the nickname field takes; a received nickname is cut to this.
inline constexpr std::size_t kNicknameMaxChars = 16;
/// No position in an arena is farther from its centre than this, in metres.
inline constexpr float kMaxPositionMetres = 1000.0f;

inline netservice::Vec3 ToNet(const engine::Vec3& v) {
    return {v.x, v.y, v.z};
}
inline netservice::Quat ToNet(const engine::Quat& q) {
    return {q.x, q.y, q.z, q.w};
}

/// Every component finite and within +-limit.
bool FiniteWithin(const netservice::Vec3& v, float limit);
/// Converts a received position; false (and `out` untouched) unless finite and within range.
bool ToEngineChecked(const netservice::Vec3& v, engine::Vec3& out, float limit = kMaxPositionMetres);
/// Converts a received rotation, normalised; false unless finite and of a usable length.
bool ToEngineChecked(const netservice::Quat& q, engine::Quat& out);

/// Argument `i` of a call as T, or null when missing or of another type.
template <typename T> const T* Arg(const netservice::Values& args, std::size_t i) {
    return i < args.size() ? args[i].Get<T>() : nullptr;
}

/// A nickname from a peer made safe to name an object or a label: control characters (and
/// broken UTF-8) removed, then cut to `maxChars` characters on a character boundary.
std::string CleanNickname(std::string_view text, std::size_t maxChars = kNicknameMaxChars);

} // namespace game::net
