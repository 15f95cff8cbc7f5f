// What an app tells the engine about itself: its name (window title, preference folder, log
// name), the organisation its preference folder sits under, and the environment variable that sets
// the log level. The engine has no name of its own beyond neutral fallbacks.
#pragma once

#include <string>

namespace engine {

struct AppInfo {
    std::string name = "app";
    std::string organisation;     ///< "" = the same as name
    std::string logLevelVariable; ///< "" = none; its value "debug" or "error" sets the log level
};

} // namespace engine
