// The relay's operator endpoint over HTTP: GET /metrics (Prometheus text) and GET /healthz
// (200 "ok", 503 "draining"). Serves on a thread of its own from the latest published text.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

class MetricsHttp {
public:
    MetricsHttp();
    ~MetricsHttp();
    // Binds address:port (0 picks a free port) and starts serving. False when it cannot bind.
    bool Start(const std::string& address, int port);
    int Port() const { return port_; }
    void Publish(std::string text, bool healthy);
    void Stop();

private:
    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::string text_;
    std::atomic<bool> healthy_{true};
};
