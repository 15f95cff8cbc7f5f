// Log lines through spdlog, plus the in-memory capture used by tests.
#include "engine/core/log.h"

#include <cstdlib>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {

namespace {
LogCapture* g_capture = nullptr;

LogLevel InitialLevel() {
    const char* env = std::getenv("SPLASH_LOG");
    if (env && std::string_view(env) == "debug")
        return LogLevel::Debug;
    if (env && std::string_view(env) == "error")
        return LogLevel::Error;
    return LogLevel::Info;
}
LogLevel g_level = InitialLevel();

spdlog::logger& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = spdlog::stderr_color_mt("splash");
        l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        l->set_level(spdlog::level::trace);
        return l;
    }();
    return *logger;
}
} // namespace

void SetLogLevel(LogLevel level) {
    g_level = level;
}

void LogAt(LogLevel level, std::string_view message) {
    if (g_capture)
        g_capture->m_lines.push_back({level, std::string(message)});
    if (level < g_level)
        return;
    switch (level) {
    case LogLevel::Debug:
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
    for (const auto& line : m_lines)
        n += line.text.find(text) != std::string::npos;
    return n;
}

} // namespace engine
