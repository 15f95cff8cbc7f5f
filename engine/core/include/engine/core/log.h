// The engine's leveled log (spdlog behind a thin string interface so that callers do not pull in
// its headers). `Str(...)` concatenates printable values for a message. Tests capture lines with
// `LogCapture`.
#pragma once

#include "engine/core/app_info.h"

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

void LogDebug(std::string_view message);
void LogInfo(std::string_view message);
void LogWarning(std::string_view message);
void LogError(std::string_view message);
void LogAt(LogLevel level, std::string_view message);
/// Lines below this level are not written (default Info).
void SetLogLevel(LogLevel level);
/// Names the log after the app and reads the level from the app's log-level variable, if set.
/// The log is the process's: call it from the app, before the first line. Any thread may log.
void ConfigureLog(const AppInfo& app);

/// Concatenates its arguments with operator<<.
template <typename... Args> std::string Str(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    return out.str();
}

/// While alive, records every log line (at any level, from any thread) in memory, in order.
/// Read it once the threads that log have stopped.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return m_lines; }
    /// True when some line contains `text`.
    bool Contains(std::string_view text) const;
    /// Number of lines that contain `text`.
    int Count(std::string_view text) const;
    void Clear() { m_lines.clear(); }

private:
    friend void LogAt(LogLevel, std::string_view);
    std::vector<Line> m_lines;
    LogCapture* m_previous = nullptr;
};

} // namespace engine
