// The networking service's log hook: the library writes nothing itself, it hands each line to
// the callback the application installs (the game routes it to its own log).
#pragma once

#include <functional>
#include <string_view>

namespace netservice {

enum class LogLevel { Debug, Info, Warn, Error };
using LogCallback = std::function<void(LogLevel, std::string_view)>;

// Installs the process-wide log callback (nullptr silences the library). Not thread-safe: set
// it before starting clients or servers.
void SetLogCallback(LogCallback cb);

} // namespace netservice
