// Log lines through spdlog, plus the in-memory capture used by tests.
#include "engine/core/log.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {

namespace {
// The log is the process's, like the stderr it writes to: one capture chain, one level, one
// logger shared by every engine, and engines run on several threads at once (a relay's match
// hosts). The mutex guards the logger's making and replacing and the captures; a line holds its
// logger while it writes, so a logger replaced meanwhile is not freed under it.
std::mutex g_mutex;
LogCapture* g_capture = nullptr;
std::atomic<LogLevel> g_level{LogLevel::Info};
std::shared_ptr<spdlog::logger> g_logger;

std::shared_ptr<spdlog::logger> MakeLogger(const std::string& name) {
    auto logger =
        std::make_shared<spdlog::logger>(name, std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    // The logger lets everything through, so g_level is the only filter.
    logger->set_level(spdlog::level::trace);
    return logger;
}

std::shared_ptr<spdlog::logger> Logger() {
    std::lock_guard lock(g_mutex);
    if (!g_logger)
        g_logger = MakeLogger("log");
    return g_logger;
}
} // namespace

void SetLogLevel(LogLevel level) {
    g_level = level;
}

void ConfigureLog(const AppInfo& app) {
    auto logger = MakeLogger(app.name);
    {
        std::lock_guard lock(g_mutex);
        g_logger.swap(logger);
    }
    const char* env = app.logLevelVariable.empty() ? nullptr : std::getenv(app.logLevelVariable.c_str());
    if (env && std::string_view(env) == "debug")
        g_level = LogLevel::Debug;
    else if (env && std::string_view(env) == "error")
        g_level = LogLevel::Error;
}

void LogAt(LogLevel level, std::string_view message) {
    {
        std::lock_guard lock(g_mutex);
        if (g_capture)
            g_capture->m_lines.push_back({level, std::string(message)});
    }
    if (level < g_level.load(std::memory_order_relaxed))
        return;
    const std::shared_ptr<spdlog::logger> logger = Logger();
    switch (level) {
    case LogLevel::Debug:
        logger->debug("{}", message);
        break;
    case LogLevel::Info:
        logger->info("{}", message);
        break;
    case LogLevel::Warning:
        logger->warn("{}", message);
        break;
    case LogLevel::Error:
        logger->error("{}", message);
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

LogCapture::LogCapture() {
    std::lock_guard lock(g_mutex);
    m_previous = g_capture;
    g_capture = this;
}
LogCapture::~LogCapture() {
    std::lock_guard lock(g_mutex);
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
