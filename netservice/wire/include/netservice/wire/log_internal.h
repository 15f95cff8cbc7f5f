// Internal logging helpers: format a line only when a log callback is installed.
#pragma once

#include "netservice/wire/log.h"

#include <sstream>
#include <string_view>

namespace netservice::detail {

bool LogEnabled();
void LogLine(LogLevel level, std::string_view text);

template <class... A> void Log(LogLevel level, const A&... parts) {
    if (!LogEnabled())
        return;
    std::ostringstream s;
    (s << ... << parts);
    LogLine(level, s.str());
}

} // namespace netservice::detail
