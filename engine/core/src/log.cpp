// Log lines through spdlog, plus the in-memory capture used by tests.
#include "engine/core/log.h"

#include <cstdlib>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {

namespace {
// The log is the process's, like the stderr it writes to: one capture chain, one level, one
// logger shared by every engine.
LogCapture* g_capture = nullptr;
// Filters only what reaches stderr; a capture receives lines of every level.
LogLevel g_level = LogLevel::Info;
std::shared_ptr<spdlog::logger> g_logger;

std::shared_ptr<spdlog::logger> MakeLogger(const std::string& name) {
    auto logger =
        std::make_shared<spdlog::logger>(name, std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    // The logger lets everything through, so g_level is the only filter.
    logger->set_level(spdlog::level::trace);
    return logger;
}

spdlog::logger& Logger() {
    // Lines logged before ConfigureLog still need a logger, so one is made on first use.
    if (!g_logger)
        g_logger = MakeLogger("log");
    return *g_logger;
}
} // namespace

void SetLogLevel(LogLevel level) {
    g_level = level;
}

void ConfigureLog(const AppInfo& app) {
    g_logger = MakeLogger(app.name);
    const char* env = app.logLevelVariable.empty() ? nullptr : std::getenv(app.logLevelVariable.c_str());
    // Any other value, or an unset variable, leaves the level as it was.
    if (env && std::string_view(env) == "debug")
        g_level = LogLevel::Debug;
    else if (env && std::string_view(env) == "error")
        g_level = LogLevel::Error;
}

void LogAt(LogLevel level, std::string_view message) {
    // Captured before the level test, so a test can find a debug line that is not printed.
    if (g_capture)
        g_capture->m_lines.push_back({level, std::string(message)});
    if (level < g_level)
        return;
    switch (level) {
    case LogLevel::Debug:
        // The message is passed as an argument, not as the format, so braces in it are printed as
        // they are.
        Logger().debug("{}", message);
        break;
    case LogLevel::Info:
        Logger().info("{}", message);
        break;
    case LogLevel::Warning:
        Logger().warn("{}", message);
        break;
    case LogLevel::Error:
        Logger().error("{}", message);
        break;
    }
}

void LogDebug(std::string_view message) {
    LogAt(LogLevel::Debug, message);
}
void LogInfo(std::string_view message) {
    LogAt(LogLevel::Info, message);
}
void LogWarning(std::string_view message) {
    LogAt(LogLevel::Warning, message);
}
void LogError(std::string_view message) {
    LogAt(LogLevel::Error, message);
}

// Captures nest: the newest one takes the lines until it ends, and the outer ones miss them. They
// must end in reverse order of creation, or g_capture is left pointing at a dead one.
LogCapture::LogCapture() : m_previous(g_capture) {
    g_capture = this;
}
LogCapture::~LogCapture() {
    g_capture = m_previous;
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

int LogCapture::Count(std::string_view text) const {
    int n = 0;
    // Adds one per matching line, however often the text occurs in it.
    for (const auto& line : m_lines)
        n += line.text.find(text) != std::string::npos;
    return n;
}

} // namespace engine
